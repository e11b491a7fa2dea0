// Timings of the structure check and the repair on a large generated tree with 1 % of its links
// broken. Prints the figures; takes the person count as an optional argument.

#include "langtexts.h"
#include "structurecheck.h"
#include "structurerepair.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace norvel;

namespace {

// Couples of persons 2k+1 (man) and 2k+2 (woman), two in three married, with up to three
// children each taken from the later persons.
FamilyTree Generate(int persons, std::mt19937 &rng)
{
    FamilyTree t;
    t.IndiList.resize(size_t(persons));
    for (int i = 0; i < persons; ++i) {
        t.IndiList[size_t(i)].ID = i + 1;
        t.IndiList[size_t(i)].Cinsiyet = i % 2 == 0 ? u'E' : u'K';
        t.IndiList[size_t(i)].Ad = QStringLiteral("AD");
    }
    int nextChild = 3;
    for (int man = 1; man + 1 <= persons; man += 2) {
        if (rng() % 3 == 0)
            continue;
        TFamData f = NewFamily(t.familyCount() + 1);
        f.Baba = man;
        f.Anne = man + 1;
        nextChild = std::max(nextChild, man + 2);
        for (int c = int(rng() % 4); c > 0 && nextChild <= persons; --c, ++nextChild) {
            f.Cocuklari.append(nextChild);
            t.IndiList[size_t(nextChild - 1)].Famc = f.ID;
        }
        t.IndiList[size_t(man - 1)].Fams.append(f.ID);
        t.IndiList[size_t(man)].Fams.append(f.ID);
        t.FamList.push_back(std::move(f));
    }
    return t;
}

qint64 CountLinks(const FamilyTree &t)
{
    qint64 links = 0;
    for (const TTreeData &p : t.IndiList)
        links += (p.Famc != 0) + p.Fams.size();
    for (const TFamData &f : t.FamList)
        links += (f.Anne != 0) + (f.Baba != 0) + f.Cocuklari.size();
    return links;
}

// Breaks `count` links at random: a number that names the wrong record or none in range, a
// link dropped on one side, a wrong sex, a family left with one parent.
void Break(FamilyTree &t, qint64 count, std::mt19937 &rng)
{
    const int persons = t.personCount();
    const int families = t.familyCount();
    auto anyPerson = [&] { return int(1 + rng() % unsigned(persons)); };
    auto anyFamily = [&] { return int(1 + rng() % unsigned(families)); };
    for (qint64 i = 0; i < count; ++i) {
        TTreeData &p = t.IndiList[size_t(anyPerson() - 1)];
        TFamData &f = t.FamList[size_t(anyFamily() - 1)];
        switch (rng() % 8) {
        case 0: p.Famc = anyFamily(); break;
        case 1: p.Fams.append(anyFamily()); break;
        case 2: p.Cinsiyet = p.isMale() ? u'K' : u'E'; break;
        case 3: p.Famc = families + 1 + int(rng() % 5); break;
        case 4: f.Cocuklari.append(anyPerson()); break;
        case 5:
            if (!f.Cocuklari.isEmpty())
                f.Cocuklari.removeLast();
            break;
        case 6: f.Anne = persons + 3; break;
        default:
            if (!p.Fams.isEmpty())
                p.Fams.removeFirst();
            break;
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const int persons = argc > 1 ? std::atoi(argv[1]) : 1000000;
    std::mt19937 rng(42);
    QElapsedTimer timer;

    timer.start();
    FamilyTree tree = Generate(persons, rng);
    const qint64 links = CountLinks(tree);
    std::printf("tree: %d persons, %d families, %lld links, generated in %lld ms\n", tree.personCount(),
                tree.familyCount(), links, timer.elapsed());

    timer.restart();
    std::size_t findings = CheckStructure(tree).size();
    std::printf("check, sound tree: %zu lines in %lld ms\n", findings, timer.elapsed());

    Break(tree, links / 100, rng);
    std::printf("broke %lld links (1 %%)\n", links / 100);

    timer.restart();
    findings = CheckStructure(tree).size();
    std::printf("check, broken tree: %zu lines in %lld ms\n", findings, timer.elapsed());

    timer.restart();
    const auto lines = ReportLines(CheckStructure(tree), LoadLangTexts(Language::English));
    std::printf("check with report texts: %lld lines in %lld ms\n", qint64(lines.size()), timer.elapsed());

    qint64 total = 0;
    for (int round = 1; round <= 5; ++round) {
        timer.restart();
        const int changes = RepairStructure(tree);
        const qint64 ms = timer.elapsed();
        total += ms;
        std::printf("repair round %d: %d changes in %lld ms\n", round, changes, ms);
        if (changes == 0)
            break;
    }
    std::printf("repair total: %lld ms\n", total);

    timer.restart();
    findings = CheckStructure(tree).size();
    std::printf("check, repaired tree: %zu lines in %lld ms, %s\n", findings, timer.elapsed(),
                NumberingHolds(tree) ? "numbering holds" : "NUMBERING BROKEN");
    return 0;
}
