// Undo on a generated tree of 1 000 000 persons (or the number given as the first argument):
// deleting a person through the document (the deletion and the recording of its step), taking
// it back and repeating it, and what the steps hold.

#include "deletion.h"
#include "structurerepair.h"
#include "testtrees.h"
#include "treedocument.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace norvel;

namespace {

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Times {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    void print(const char *what)
    {
        std::sort(v.begin(), v.end());
        std::printf("%-44s median %7.1f ms, worst %7.1f ms\n", what, v[v.size() / 2], v.back());
    }
};

}  // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    TreeDocument doc;
    doc.adopt(GenerateTree(n, 1));
    std::printf("tree: %d persons, %d families\n", doc.tree().personCount(), doc.tree().familyCount());

    // The deletion alone, on a copy, to show what the recording of a step adds.
    {
        FamilyTree bare = doc.tree();
        Times alone;
        for (int k = 0; k < 20; ++k) {
            const int32_t x = 1 + int32_t((uint64_t(k) * 48271u + 12345u) % uint64_t(bare.personCount()));
            QElapsedTimer t;
            t.start();
            DeletePerson(bare, x);
            alone.add(ms(t));
        }
        alone.print("deletion alone (20 persons)");
    }

    Times edit, undo, redo;
    for (int k = 0; k < 20; ++k) {
        const int32_t x = 1 + int32_t((uint64_t(k) * 48271u + 12345u) % uint64_t(doc.tree().personCount()));
        QElapsedTimer t;
        t.start();
        doc.edit([x](FamilyTree &tree) { return DeletePerson(tree, x); });
        edit.add(ms(t));
        t.restart();
        doc.undo();
        undo.add(ms(t));
        t.restart();
        doc.redo();
        redo.add(ms(t));
    }
    edit.print("deletion through the document (20 persons)");
    undo.print("undo of the deletion");
    redo.print("redo of the deletion");
    // The last step is a deletion.
    std::printf("deletion step holds %zu bytes\n", doc.lastStep()->bytes());

    // A repair of 1 % broken links: a person in a hundred names a family that does not exist.
    doc.edit([](FamilyTree &tree) {
        for (int32_t i = 0; i < tree.personCount(); i += 100)
            tree.person(i + 1)->Famc = tree.familyCount() + 5;
        return true;
    });
    QElapsedTimer t;
    {
        FamilyTree bare = doc.tree();
        t.start();
        RepairStructure(bare);
        std::printf("repair alone: %.1f ms\n", ms(t));
    }
    t.restart();
    doc.edit([](FamilyTree &tree) { return RepairStructure(tree) > 0; });
    std::printf("repair through the document: %.1f ms, step holds %zu bytes\n", ms(t),
                doc.lastStep()->bytes());
    t.restart();
    doc.undo();
    std::printf("undo of the repair: %.1f ms\n", ms(t));
    return NumberingHolds(doc.tree()) ? 0 : 1;
}
