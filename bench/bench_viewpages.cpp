// The generation table page and the pedigree page in the window, painted offscreen: entering the
// table at limit 99 (click on SB_TView, build, count, the first screen painted), opening a
// branch, "expand all" up to its bound, and entering the pedigree page, on the tests' tree of
// 1 000 000 persons (or the number given as the first argument) and on a tree of cousin marriages
// over 40 generations.

#include "generationtablemodel.h"
#include "mainwindow.h"
#include "messenger.h"
#include "testtrees.h"
#include "pedigreepage.h"
#include "generationtablepage.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QToolButton>

#include <cstdio>

using namespace norvel;

namespace {

// width couples per generation; each couple is the son of couple i and the daughter of couple
// i + 1 of the generation above, so the lines of descent double with every generation.
FamilyTree CousinTree(int generations, int width)
{
    FamilyTree t;
    auto addPerson = [&](QChar sex, int famc) {
        TTreeData p;
        p.ID = t.personCount() + 1;
        p.Ad = QStringLiteral("KİŞİ%1").arg(p.ID);
        p.Soyad = QStringLiteral("SOY%1").arg(p.ID % 97);
        p.Cinsiyet = sex;
        p.Famc = famc;
        t.IndiList.push_back(p);
        return p.ID;
    };
    std::vector<int> above;
    for (int g = 0; g < generations; ++g) {
        std::vector<int> families;
        for (int i = 0; i < width; ++i) {
            const int man = addPerson(u'E', above.empty() ? 0 : above[size_t(i)]);
            const int woman = addPerson(u'K', above.empty() ? 0 : above[size_t((i + 1) % width)]);
            TFamData f = NewFamily(t.familyCount() + 1);
            f.Baba = man;
            f.Anne = woman;
            t.FamList.push_back(f);
            t.IndiList[size_t(man - 1)].Fams.append(f.ID);
            t.IndiList[size_t(woman - 1)].Fams.append(f.ID);
            families.push_back(f.ID);
            for (int who : {man, woman})
                if (const int famc = t.IndiList[size_t(who - 1)].Famc)
                    t.FamList[size_t(famc - 1)].Cocuklari.append(who);
        }
        above = families;
    }
    addPerson(u'E', above.front());
    t.FamList[size_t(above.front() - 1)].Cocuklari.append(t.personCount());
    return t;
}

double msOf(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

void figures(const char *label, FamilyTree tree, int32_t person)
{
    SilentMessenger silent;
    MainOptions o;
    o.messenger = &silent;
    o.systemLanguage = QLocale::English;
    TForm_Main w(o);
    tree.RecNoMain = person;
    w.adoptTree(std::move(tree));
    w.show();
    QApplication::processEvents();
    TabSheet_TView *p = w.tviewPage();
    p->askText = [](const QString &, const QString &, const QString &) { return QStringLiteral("99"); };
    w.SB_TView->click();
    const double enter15 = msOf([&] { w.SB_TView->click(); p->VST->viewport()->repaint(); });
    const double enter99 = msOf([&] { p->BitBtn_Nesil->click(); p->VST->viewport()->repaint(); });
    const QModelIndex father = p->model()->index(0, 0);
    const double branch = msOf([&] { p->VST->expand(father); p->VST->viewport()->repaint(); });
    const double all = msOf([&] { p->HepsiniA1->trigger(); p->VST->viewport()->repaint(); });
    const double pedigree = msOf([&] { w.SB_Tree->click(); w.treePage()->repaint(); });
    std::printf("%-28s enter (15) %7.2f ms  enter (99) %7.2f ms  branch %6.2f ms  expand all %8.1f ms "
                "(%lld rows)  pedigree %6.2f ms\n",
                label, enter15, enter99, branch, all, (long long)p->model()->table()->createdRows(), pedigree);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("NORVEL_SETTINGS_FILE", "/tmp/norvel-bench-viewpages.ini");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const FamilyTree big = GenerateTree(n, 1);
    figures("1 M persons, middle person", big, n / 2);
    figures("1 M persons, last person", big, n);
    const FamilyTree cousins = CousinTree(40, 500);
    figures("cousins, bottom person", cousins, cousins.personCount());
    figures("cousins, top person", cousins, 1);
    return 0;
}
