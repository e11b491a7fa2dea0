// Timings of the find page's search on a generated tree of 1 000 000 persons (or the number
// given as the first argument): making the keys (on the first search after a load), the sound
// and text keys (on the first search that needs them), each query of the table with the result
// list sorted by surname (the page's order), the worst of them from a keystroke to the result
// on the window's thread through the search service, and renewing the keys after an edit.

#include "findindex.h"
#include "findservice.h"
#include "testtrees.h"
#include "treedocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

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
double median(int runs, F f)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(ms(t));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Row {
    const char *title;
    FindQuery query;
};

std::vector<Row> table()
{
    std::vector<Row> rows;
    auto add = [&](const char *title, auto set) {
        FindQuery q;
        set(q);
        rows.push_back({title, q});
    };
    add("one letter of the name (nearly all)", [](FindQuery &q) { q.name = QStringLiteral("a"); });
    add("name part", [](FindQuery &q) { q.name = QStringLiteral("ism"); });
    add("given and surname", [](FindQuery &q) { q.given = QStringLiteral("ahmet"); q.surname = QStringLiteral("yil"); });
    add("sounds like", [](FindQuery &q) { q.surname = QStringLiteral("Mueller"); q.soundsLike = true; });
    add("born 1850-1900", [](FindQuery &q) { q.born = {1850, 1900}; });
    add("place part", [](FindQuery &q) { q.place = QStringLiteral("ist"); });
    add("sex, no parents, no spouse", [](FindQuery &q) { q.sex = SexFilter::Female; q.noParents = true; q.noSpouse = true; });
    add("free text", [](FindQuery &q) { q.text = QStringLiteral("ikinci"); });
    add("all together", [](FindQuery &q) {
        q.name = QStringLiteral("a");
        q.born = {1800, 1950};
        q.place = QStringLiteral("i");
        q.hasNotes = true;
    });
    return rows;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;
    std::printf("find: %d persons, %u cores\n", persons, std::thread::hardware_concurrency());
    const FamilyTree tree = GenerateTree(persons);

    FindIndex index;
    QElapsedTimer t;
    t.start();
    index.build(tree);
    std::printf("  keys made                    %8.1f ms\n", ms(t));
    FindQuery sound;
    sound.surname = QStringLiteral("x");
    sound.soundsLike = true;
    t.restart();
    index.prepare(tree, sound);
    std::printf("  sound keys made              %8.1f ms\n", ms(t));
    FindQuery text;
    text.text = QStringLiteral("x");
    t.restart();
    index.prepare(tree, text);
    std::printf("  text keys made               %8.1f ms\n", ms(t));

    const std::vector<Row> rows = table();
    double worst = 0;
    size_t worstRow = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        size_t found = 0;
        const double m = median(5, [&] { found = index.search(rows[k].query, FindColumn::Surname).size(); });
        std::printf("  %-36s %8.1f ms  (%zu found)\n", rows[k].title, m, found);
        if (m > worst) {
            worst = m;
            worstRow = k;
        }
    }
    FindQuery byNumber = rows[worstRow].query;
    std::printf("  worst, in number order       %8.1f ms\n",
                median(5, [&] { index.search(byNumber, FindColumn::Number); }));

    // From the keystroke to the result on the window's thread, through the service, typing the
    // worst query; the first request makes the keys.
    TreeDocument doc;
    doc.reload([&](FamilyTree &tr) {
        tr = tree;
        return true;
    });
    FindService service(doc);
    QEventLoop loop;
    QObject::connect(&service, &FindService::found, &loop, &QEventLoop::quit);
    auto ask = [&](const FindQuery &q) {
        QElapsedTimer w;
        w.start();
        const double posted = [&] {
            service.request(q, FindColumn::Surname);
            return ms(w);
        }();
        loop.exec();
        return std::pair{posted, ms(w)};
    };
    const auto first = ask(rows[worstRow].query);
    std::printf("  first request (keys made)    %8.1f ms, window's thread busy %.1f ms\n", first.second,
                first.first);
    double keystroke = 0, busy = 0;
    std::vector<double> times;
    for (int k = 0; k < 5; ++k) {
        const auto r = ask(rows[worstRow].query);
        times.push_back(r.second);
        busy = std::max(busy, r.first);
    }
    std::sort(times.begin(), times.end());
    keystroke = times[times.size() / 2];
    std::printf("  keystroke to result (worst)  %8.1f ms, window's thread busy %.1f ms\n", keystroke, busy);

    // An edit of one person, then the next keystroke renews its keys.
    doc.edit([](FamilyTree &tr) {
        tr.person(7)->Soyad = QStringLiteral("YENİ");
        return true;
    });
    const auto afterEdit = ask(rows[worstRow].query);
    std::printf("  keystroke after an edit      %8.1f ms, window's thread busy %.1f ms\n", afterEdit.second,
                afterEdit.first);
    return 0;
}
