// Files of other programs through a load and a save: what arrives must come back.

#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "writer.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace norvel;

namespace {

struct Loaded {
    FamilyTree tree;
    LoadResult result;
};

Loaded load(const QByteArray &bytes, const QString &path)
{
    static const LangTextList texts = LoadLangTexts(Language::English);
    Loaded l;
    l.tree.Lang = Language::English;
    l.tree.GedFile = path;
    ScriptedMessenger messenger;
    LoadContext ctx;
    ctx.texts = &texts;
    l.result = LoadGedcomBytes(l.tree, bytes, ctx, messenger);
    return l;
}

QByteArray save(const FamilyTree &tree)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveContext ctx;
    ctx.today = QDate(2026, 3, 5);
    if (!SaveGedcom(tree, buffer, ctx))
        return {};
    return buffer.data();
}

QString personKey(const FamilyTree &t, int32_t n)
{
    const TTreeData *p = t.person(n);
    if (!p)
        return QStringLiteral("-");
    return QStringLiteral("%1 /%2/ %3.%4.%5")
        .arg(p->Ad, p->Soyad)
        .arg(p->DogTarih.Day)
        .arg(p->DogTarih.Month)
        .arg(p->DogTarih.Year);
}

// Every family as its father, mother and children, by name and birth (numbers change).
QStringList familyLinks(const FamilyTree &t)
{
    QStringList out;
    for (const TFamData &f : t.FamList) {
        QStringList children;
        for (const int32_t c : f.Cocuklari)
            children << personKey(t, c);
        out << personKey(t, f.Baba) + " + " + personKey(t, f.Anne) + " : " + children.join(", ");
    }
    out.sort();
    return out;
}

// A person's own view of the links: the parents through its family, the spouses it names.
QStringList personLinks(const FamilyTree &t)
{
    QStringList out;
    for (const TTreeData &p : t.IndiList) {
        QStringList spouses;
        for (const int32_t f : p.Fams) {
            const TFamData *fam = t.family(f);
            spouses << (fam ? personKey(t, p.isMale() ? fam->Anne : fam->Baba) : "?");
        }
        const TFamData *origin = t.family(p.Famc);
        out << personKey(t, p.ID) + " of " +
                   (origin ? personKey(t, origin->Baba) + " + " + personKey(t, origin->Anne) : "-") +
                   " with " + spouses.join(", ");
    }
    out.sort();
    return out;
}

}  // namespace

class TestSamples : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
};

void TestSamples::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    const QDir samples(QStringLiteral(NORVEL_SAMPLES));
    for (const QString &name : samples.entryList({"*.ged"}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << samples.filePath(name);
}

void TestSamples::roundTrip()
{
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const Loaded first = load(f.readAll(), file);
    if (!first.result.ok)
        QSKIP("the reader refuses this file");
    const QByteArray written = save(first.tree);
    QVERIFY(!written.isEmpty());
    const Loaded second = load(written, file);
    QVERIFY(second.result.ok);
    QCOMPARE(second.tree.personCount(), first.tree.personCount());
    QCOMPARE(second.tree.familyCount(), first.tree.familyCount());
    QCOMPARE(familyLinks(second.tree), familyLinks(first.tree));
    QCOMPARE(personLinks(second.tree), personLinks(first.tree));
    // A second save of what was read back gives the same bytes.
    QCOMPARE(save(second.tree), written);

    // What other programs expect of a GEDCOM 5.5 file: dates in the standard's form, the
    // header's version and form, a picture's real kind.
    static const QRegularExpression date(
        "^((\\d{1,2} )?(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC) )?\\d{3,4}$");
    FamilyTree asUtf8 = second.tree;
    asUtf8.Encoding = EncodingChoice::UTF8;
    const QStringList lines = QString::fromUtf8(save(asUtf8)).split("\r\n");
    QVERIFY(lines.contains("2 VERS 5.5"));
    QVERIFY(lines.contains("2 FORM LINEAGE-LINKED"));
    for (const QString &l : lines) {
        if (l.startsWith("2 DATE "))
            QVERIFY2(date.match(l.mid(7)).hasMatch(), qPrintable(l));
        if (l.startsWith("2 FORM ") && l != "2 FORM LINEAGE-LINKED")
            QVERIFY2(QStringList({"jpeg", "png", "gif", "bmp", "tiff"}).contains(l.mid(7)), qPrintable(l));
        QVERIFY2(!l.contains("@F0@") && !l.contains("@I0@"), qPrintable(l));
    }
}

QTEST_GUILESS_MAIN(TestSamples)
#include "test_samples.moc"
