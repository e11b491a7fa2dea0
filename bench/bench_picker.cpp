// Timings of the person picker's window on a generated tree of 1 000 000 persons (or the
// number given as the first argument): opening (search index, filter, model reset, focus and
// scroll, first paint), one search keystroke, header sorts by name (the first one ranks the
// names), and the same sorts when every given name is different.

#include "personpickerdialog.h"
#include "personpickermodel.h"
#include "testtrees.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace norvel;

namespace {

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

template <typename F>
double timed(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return ms(t);
}

template <typename F>
double median(int runs, F f)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k)
        times.push_back(timed(f));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void run(const char *title, const FamilyTree &tree)
{
    TForm_ListeDlg d;
    d.setCollationLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    d.relabel(QStringList(200, QStringLiteral("x")));
    d.setSource(&tree, EditMode::Browsing, tree.personCount() / 2);
    const double open = timed([&] {
        d.show();
        d.grab();  // the first paint of the focused rows
    });
    const double reopen = median(5, [&] {
        d.FormActivate();
        d.grab();
    });
    const double key = median(9, [&] {
        d.Edit_Find->setText(QStringLiteral("AH"));
        d.Filtrele();
    });
    const double keyAll = median(9, [&] {
        d.Edit_Find->setText(QString());
        d.Filtrele();
    });
    d.FormActivate();
    const double firstSortAd = timed([&] { emit d.VST_Liste->horizontalHeader()->sectionClicked(1); });
    const double reverseAd = median(5, [&] { emit d.VST_Liste->horizontalHeader()->sectionClicked(1); });
    const double firstSortSoyad = timed([&] { emit d.VST_Liste->horizontalHeader()->sectionClicked(2); });
    const double sortNumber = median(5, [&] { emit d.VST_Liste->horizontalHeader()->sectionClicked(0); });
    const double paintFar = median(5, [&] {
        d.VST_Liste->scrollTo(d.model()->index(d.model()->rowCount() - 1, 0));
        d.grab();
        d.VST_Liste->scrollToTop();
    });
    std::printf("%s (%d persons)\n", title, tree.personCount());
    std::printf("  opening (show, filter, reset, focus, paint) first %8.1f ms, again %8.1f ms\n", open, reopen);
    std::printf("  keystroke: search AH %8.1f ms, empty search (all rows) %8.1f ms\n", key, keyAll);
    std::printf("  sort by Ad first %8.1f ms, reversed %8.1f ms; Soyad first %8.1f ms; number %8.1f ms\n",
                firstSortAd, reverseAd, firstSortSoyad, sortNumber);
    std::printf("  jump to the last row and paint %8.1f ms\n", paintFar);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    FamilyTree tree = GenerateTree(n, 7);
    run("generated names", tree);
    // Every given name different: the distinct names are as many as the persons.
    for (int k = 0; k < n; ++k)
        tree.IndiList[size_t(k)].Ad = QStringLiteral("AD%1").arg((k * 7919) % n);
    run("all given names distinct", tree);
    return 0;
}
