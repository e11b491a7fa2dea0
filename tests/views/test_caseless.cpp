// Names and places read from a file keep their case. Everything that compares, searches, groups
// or sorts them must find the same persons as when every name was stored in capitals: each
// probe runs on a tree of mixed case (as files write names) and on its twin in the capitals of
// the same case rules (as names were stored before), and both must give the same persons.

#include "gallery.h"
#include "personcommit.h"
#include "personpicker.h"
#include "printlist.h"
#include "scriptedmessenger.h"
#include "textrules.h"
#include "treenotation.h"

#include <QCollator>
#include <QtTest>

using namespace norvel;

namespace {

enum class Probe { PickerSearch, SurnameScope, SortAd, SortSoyad, SortDogYer, SameNameQuestion, GalleryByName };

// Persons of mixed and of upper case, with twins that differ in case alone.
FamilyTree mixedTree(Language lang)
{
    FamilyTree t = notation::build("KEKEKE");
    const QStringList rows[] = {
        {"Victoria", "MCDONALD", "KENSINGTON, LONDON"},
        {"Ali", "Kaya", "izmir"},
        {"zeynep", "Kaya", ""},
        {"Işık", "McDonald", "Kensington, London"},
        {"ALİ", "KAYA", "İZMİR"},
        {"victoria", "van der Berg", "Berlin"},
    };
    for (size_t k = 0; k < t.IndiList.size(); ++k) {
        t.IndiList[k].Ad = rows[k].at(0);
        t.IndiList[k].Soyad = rows[k].at(1);
        t.IndiList[k].DogYer = rows[k].at(2);
    }
    t.Lang = lang;
    return t;
}

// The same tree with every name and place in capitals, as the reader used to store them.
FamilyTree capitalsOf(FamilyTree t)
{
    for (TTreeData &p : t.IndiList) {
        p.Ad = UpCaseTr(p.Ad, t.Lang);
        p.Soyad = UpCaseTr(p.Soyad, t.Lang);
        p.DogYer = UpCaseTr(p.DogYer, t.Lang);
    }
    return t;
}

QList<int32_t> run(const FamilyTree &tree, Probe probe, const QString &arg)
{
    const QLocale locale = tree.Lang == Language::Turkish ? QLocale(QLocale::Turkish, QLocale::Turkey)
                                                          : QLocale(QLocale::English, QLocale::UnitedKingdom);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<int32_t> out;
    switch (probe) {
    case Probe::PickerSearch: {
        PersonPicker picker;
        picker.prepare(tree);
        std::vector<int32_t> rows;
        picker.filtrele(tree, EditMode::Browsing, 1, arg, rows);
        out = QList<int32_t>(rows.begin(), rows.end());
        break;
    }
    case Probe::SurnameScope: {
        PrintList l(tree);
        l.applyScope(PrintScope::Soyadi, PrintScopeContextFor(tree, arg.toInt()));
        for (int32_t n = 1; n <= tree.personCount(); ++n) {
            if (l.isChecked(n))
                out << n;
        }
        break;
    }
    case Probe::SortAd:
    case Probe::SortSoyad:
    case Probe::SortDogYer: {
        PrintList l(tree);
        const int column = probe == Probe::SortAd ? 1 : probe == Probe::SortSoyad ? 2 : 3;
        l.sort(column, arg == "desc" ? Qt::DescendingOrder : Qt::AscendingOrder, collator);
        out = QList<int32_t>(l.rows().begin(), l.rows().end());
        break;
    }
    case Probe::SameNameQuestion: {
        // Adding a person typed as "given/surname" asks text 83 when someone has that name.
        FamilyTree copy = tree;
        ScriptedMessenger msg;
        msg.answer(ResYes);
        PersonFields f;
        f.ad = arg.section(u'/', 0, 0);
        f.soyad = arg.section(u'/', 1, 1);
        CommitEdit(copy, EditMode::AddingFirst, f, nullptr, notation::fakeTexts(), msg);
        out << int32_t(msg.questions.size());
        break;
    }
    case Probe::GalleryByName: {
        std::vector<TImgData> entries;
        for (int32_t n = tree.personCount(); n >= 1; --n) {
            TImgData e;
            e.IndiID = n;
            entries.push_back(e);
        }
        SortImages(entries, tree, ImageOrder::PersonName, locale);
        for (const TImgData &e : entries)
            out << e.IndiID;
        break;
    }
    }
    return out;
}

}  // namespace

class TestCaseless : public QObject {
    Q_OBJECT
private slots:
    void sameAsInCapitals_data();
    void sameAsInCapitals();
};

void TestCaseless::sameAsInCapitals_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<int>("probe");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QList<int32_t>>("expected");
    const int tr = int(Language::Turkish), en = int(Language::English);
    using L = QList<int32_t>;
    // With Turkish rules "Ali" is "ALİ"; with the general rules it is "ALI", another name.
    QTest::newRow("picker, Turkish i") << tr << int(Probe::PickerSearch) << "ali kaya" << L{2, 5};
    QTest::newRow("picker, general i") << en << int(Probe::PickerSearch) << "ali kaya" << L{2};
    QTest::newRow("picker, dotless ı") << tr << int(Probe::PickerSearch) << "ışık" << L{4};
    QTest::newRow("picker, surname twins") << en << int(Probe::PickerSearch) << "mcdonald" << L{1, 4};
    QTest::newRow("picker, small particle") << tr << int(Probe::PickerSearch) << "VAN DER" << L{6};
    QTest::newRow("surname scope, twins") << tr << int(Probe::SurnameScope) << "4" << L{1, 4};
    QTest::newRow("surname scope, three") << en << int(Probe::SurnameScope) << "5" << L{2, 3, 5};
    QTest::newRow("sort given names, Turkish") << tr << int(Probe::SortAd) << "asc" << L{2, 5, 4, 1, 6, 3};
    QTest::newRow("sort given names, English") << en << int(Probe::SortAd) << "asc" << L{2, 5, 4, 1, 6, 3};
    QTest::newRow("sort surnames, descending") << tr << int(Probe::SortSoyad) << "desc" << L{6, 1, 4, 2, 3, 5};
    QTest::newRow("sort places") << tr << int(Probe::SortDogYer) << "asc" << L{3, 6, 2, 5, 1, 4};
    QTest::newRow("sort places, English") << en << int(Probe::SortDogYer) << "asc" << L{3, 6, 2, 5, 1, 4};
    QTest::newRow("same name asked, Turkish") << tr << int(Probe::SameNameQuestion) << "ali/kaya" << L{1};
    QTest::newRow("same name asked, English") << en << int(Probe::SameNameQuestion) << "ali/kaya" << L{1};
    QTest::newRow("same name asked, mixed surname") << en << int(Probe::SameNameQuestion) << "ışık/mcdonald" << L{1};
    QTest::newRow("no such name") << tr << int(Probe::SameNameQuestion) << "victoria/kaya" << L{0};
    QTest::newRow("gallery by name") << tr << int(Probe::GalleryByName) << "" << L{2, 5, 4, 1, 6, 3};
}

void TestCaseless::sameAsInCapitals()
{
    QFETCH(int, lang);
    QFETCH(int, probe);
    QFETCH(QString, arg);
    QFETCH(QList<int32_t>, expected);
    const FamilyTree mixed = mixedTree(Language(lang));
    QCOMPARE(run(mixed, Probe(probe), arg), run(capitalsOf(mixed), Probe(probe), arg));
    QCOMPARE(run(mixed, Probe(probe), arg), expected);
}

QTEST_GUILESS_MAIN(TestCaseless)
#include "test_caseless.moc"
