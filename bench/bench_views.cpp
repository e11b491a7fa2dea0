// Timings of the views on a generated tree of 1 000 000 persons (or the number given as the
// first argument) and on a tree of cousin marriages over 40 generations: entering the generation
// table at limit 99 (build, row count, the person's branch and the first screen of texts),
// opening a branch, "expand all" up to its bound, the pedigree page of a person, opening and
// sorting the print list, and exporting 100 000 visible rows to each format.

#include "exportsources.h"
#include "generator.h"
#include "messenger.h"
#include "reader.h"
#include "generationtablemodel.h"
#include "pedigree.h"
#include "printlistmodel.h"
#include "tableexport.h"
#include "testtrees.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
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

// width couples per generation over `generations` generations; every couple of one generation
// is the son of couple i and the daughter of couple i + 1 of the generation above, so everyone
// descends from everyone a few generations up and the lines double with each generation.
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
    std::vector<int> above;  // family numbers of the generation above
    for (int g = 0; g < generations; ++g) {
        std::vector<int> families;
        for (int i = 0; i < width; ++i) {
            const int fatherFamc = above.empty() ? 0 : above[size_t(i)];
            const int motherFamc = above.empty() ? 0 : above[size_t((i + 1) % width)];
            const int man = addPerson(u'E', fatherFamc);
            const int woman = addPerson(u'K', motherFamc);
            TFamData f = NewFamily(t.familyCount() + 1);
            f.Baba = man;
            f.Anne = woman;
            t.FamList.push_back(f);
            t.IndiList[size_t(man - 1)].Fams.append(f.ID);
            t.IndiList[size_t(woman - 1)].Fams.append(f.ID);
            families.push_back(f.ID);
            for (int who : {man, woman}) {
                if (const int famc = t.IndiList[size_t(who - 1)].Famc)
                    t.FamList[size_t(famc - 1)].Cocuklari.append(who);
            }
        }
        above = families;
    }
    addPerson(u'E', above.front());  // the bottom person
    t.FamList[size_t(above.front() - 1)].Cocuklari.append(t.personCount());
    return t;
}

void tableFigures(const char *label, const FamilyTree &tree, int32_t person)
{
    GenerationTableModel model;
    uint64_t rows = 0;
    const double enter = median(5, [&] {
        model.rebuild(tree, person, 99);
        rows = model.table()->totalRows();
        const QModelIndex self = model.indexOfRow(model.table()->personRow());
        const int children = model.rowCount(self);
        // The first screen: the top rows and the person's children, every column.
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < kGenColumnCount; ++c)
                (void)model.index(r, c).data();
        }
        for (int r = 0; r < std::min(children, 40); ++r) {
            for (int c = 0; c < kGenColumnCount; ++c)
                (void)model.index(r, c, self).data();
        }
    });
    // Opening a branch: the rows of a top-level ancestor row, or of the first child.
    double expand = 0;
    for (int top = 0; top < model.rowCount(); ++top) {
        const QModelIndex i = model.index(top, 0);
        if (!model.hasChildren(i))
            continue;
        QElapsedTimer t;
        t.start();
        const int n = model.rowCount(i);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < kGenColumnCount; ++c)
                (void)model.index(r, c, i).data();
        }
        expand = std::max(expand, ms(t));
    }
    QElapsedTimer t;
    t.start();
    const ExpandAllResult all = model.table()->expandAll();
    const double expandAll = ms(t);
    std::printf("| %s | %d | %llu | %.2f | %.3f | %.1f (%lld rows%s) |\n", label, person,
                static_cast<unsigned long long>(rows), enter, expand, expandAll,
                static_cast<long long>(all.rows), all.stopped ? ", stopped" : "");
}

void pedigreeFigures(const char *label, const FamilyTree &tree)
{
    std::mt19937 rng(7);
    std::vector<double> times;
    for (int k = 0; k < 2000; ++k) {
        const int32_t p = int32_t(rng() % unsigned(tree.personCount())) + 1;
        QElapsedTimer t;
        t.start();
        const PedigreeData d = BuildPedigree(tree, p);
        times.push_back(ms(t));
        (void)d;
    }
    std::sort(times.begin(), times.end());
    std::printf("| %s | %.4f | %.4f | %.4f |\n", label, times[times.size() / 2],
                times[times.size() * 99 / 100], times.back());
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QElapsedTimer t;
    t.start();
    const FamilyTree tree = GenerateTree(n, 1);
    std::printf("generated tree: %d persons, %d families in %.0f ms\n", tree.personCount(),
                tree.familyCount(), ms(t));
    t.restart();
    const FamilyTree cousins = CousinTree(40, 500);
    std::printf("cousin tree: %d persons, %d families, 40 generations in %.0f ms\n\n", cousins.personCount(),
                cousins.familyCount(), ms(t));

    // The person of the generated tree with the most rows among a sample, and its last person.
    int32_t widest = 1;
    uint64_t most = 0;
    for (int32_t p = 1; p <= tree.personCount(); p += std::max(1, tree.personCount() / 200)) {
        const uint64_t rows = GenerationTable(tree, p, 99).totalRows();
        if (rows > most) {
            most = rows;
            widest = p;
        }
    }
    std::printf("Generation table, limit 99 (median of 5 entries; ms)\n\n");
    std::printf("| tree | person | rows | enter | open a branch | expand all |\n|---|---:|---:|---:|---:|---:|\n");
    tableFigures("generated, first person", tree, 1);
    tableFigures("generated, most rows of a sample", tree, widest);
    tableFigures("generated, last person", tree, tree.personCount());
    tableFigures("cousins, bottom person", cousins, cousins.personCount());
    tableFigures("cousins, top person", cousins, 1);
    tableFigures("cousins, middle", cousins, cousins.personCount() / 2);

    // The file generator's tree: families founded generation after generation, as another
    // program would write them, read through the reader.
    FamilyTree deep;
    {
        QTemporaryDir dir;
        bench::GeneratorOptions go;
        go.persons = n;
        const QString path = dir.filePath(QStringLiteral("deep.ged"));
        bench::GeneratedFile info;
        if (bench::generateGedcom(go, path, &info)) {
            deep.GedFile = path;
            LoadContext ctx;
            SilentMessenger m;
            LoadGedcom(deep, ctx, m);
        }
    }
    if (deep.personCount() > 0) {
        int32_t deepest = 1;
        uint64_t deepMost = 0;
        for (int32_t p = 1; p <= deep.personCount(); p += std::max(1, deep.personCount() / 200)) {
            const uint64_t rows = GenerationTable(deep, p, 99).totalRows();
            if (rows > deepMost) {
                deepMost = rows;
                deepest = p;
            }
        }
        tableFigures("file generator, first person", deep, 1);
        tableFigures("file generator, most rows of a sample", deep, deepest);
        tableFigures("file generator, last person", deep, deep.personCount());
    }

    std::printf("\nPedigree page of 2000 random persons (ms)\n\n| tree | median | 99%% | max |\n|---|---:|---:|---:|\n");
    pedigreeFigures("generated", tree);
    pedigreeFigures("cousins", cousins);
    if (deep.personCount() > 0)
        pedigreeFigures("file generator", deep);

    std::printf("\nPrint list of %d persons (ms)\n\n", tree.personCount());
    PrintListModel list;
    const double open = median(5, [&] {
        list.reset(tree);
        list.applyScope(PrintScope::Ailesi, PrintScopeContextFor(tree, 1));
        (void)list.list()->checkedCount();
    });
    QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    list.setCollator(collator);
    std::printf("| step | ms |\n|---|---:|\n| open with the family scope | %.1f |\n", open);
    list.applyScope(PrintScope::Tamami, {});
    std::printf("| scope Tamamı | %.1f |\n", median(3, [&] { list.applyScope(PrintScope::Tamami, {}); }));
    std::printf("| Gizle, then Göster | %.1f |\n", median(3, [&] {
                    list.setShowMode(PrintShowMode::Hide);
                    list.setShowMode(PrintShowMode::Show);
                }));
    for (int c : {1, 2, 3, 0}) {
        QElapsedTimer s;
        s.start();
        list.sort(c, Qt::AscendingOrder);
        const double asc = ms(s);
        s.restart();
        list.sort(c, Qt::DescendingOrder);
        std::printf("| sort column %d ascending / descending | %.0f / %.0f |\n", c, asc, ms(s));
    }

    {
        // Every given name different: the worst case for a sort by name.
        FamilyTree distinct = tree;
        for (TTreeData &p : distinct.IndiList)
            p.Ad = QStringLiteral("AD%1").arg(quint64(p.ID) * 2654435761u % 1000003u);
        PrintListModel unique;
        unique.setCollator(collator);
        unique.reset(distinct);
        QElapsedTimer s;
        s.start();
        unique.sort(1, Qt::AscendingOrder);
        std::printf("| sort column 1 when every given name differs | %.0f |\n", ms(s));
    }

    const int exportRows = std::min(100000, tree.personCount());
    const FamilyTree small = GenerateTree(exportRows, 2);
    PrintListModel exportList;
    exportList.reset(small);
    PrintColumnsShown shown{};
    shown.fill(true);
    const ExportSource source = PrintListExportSource(exportList, PrintListExportColumns(shown));
    QTemporaryDir dir;
    std::printf("\nExport of %d visible rows of the print list, every column, through a save file (ms)\n\n",
                exportRows);
    std::printf("| format | ms | MB |\n|---|---:|---:|\n");
    const char *names[] = {"", "HTML", "UTF-16 text", "RTF", "CSV (ANSI)", "plain text (ANSI)"};
    for (int f = 1; f <= 5; ++f) {
        const QString path = dir.filePath(QStringLiteral("export%1").arg(f));
        ExportOptions o;
        o.ansiCodePage = 1254;
        const double time = median(3, [&] { ExportTableToFile(path, ExportFormat(f), source, o); });
        std::printf("| %s | %.0f | %.1f |\n", names[f], time, QFileInfo(path).size() / 1048576.0);
    }
    // The generation table's export after "expand all" on the cousin tree (200 000 rows).
    GenerationTableModel cousinsModel;
    cousinsModel.rebuild(cousins, cousins.personCount(), 99);
    const ExpandAllResult all = cousinsModel.table()->expandAll();
    const ExportSource table = GenerationExportSource(cousinsModel, all.expanded);
    const QString path = dir.filePath(QStringLiteral("table.html"));
    const double time = median(3, [&] { ExportTableToFile(path, ExportFormat::Html, table, {}); });
    std::printf("| HTML of the generation table after expand all (%lld rows) | %.0f | %.1f |\n",
                static_cast<long long>(all.rows), time, QFileInfo(path).size() / 1048576.0);
    return 0;
}
