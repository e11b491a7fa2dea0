// Files of other programs through a load and a save: what arrives must come back.

#include "dates.h"
#include "encodings.h"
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

Loaded load(const QByteArray &bytes, const QString &path, Language lang = Language::English)
{
    static const LangTextList texts = LoadLangTexts(Language::English);
    Loaded l;
    l.tree.Lang = lang;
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

// The lines of a file's records as (record kind, tag path, value), with CONC and CONT joined
// into their line, pointers blanked (numbers change) and the forms the program writes in its
// own way made equal: capitals, spacing, a date's written form, a picture kind's name. The
// header is the program's own and is left out.
QHash<QString, int> recordLines(const QString &text)
{
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+)\\s+(@[^@]+@\\s+)?(\\S+)\\s?(.*)$"));
    static const QRegularExpression pointer(QStringLiteral("^@[^@#][^@]*@$"));
    static const QRegularExpression qualifier(QStringLiteral("\\b(ABT|BEF|AFT|BET|AND|FROM|TO|EST|CAL|INT)\\b|[(@]"),
                                              QRegularExpression::CaseInsensitiveOption);
    struct Entry {
        QStringList path;
        QString value;
    };
    std::vector<Entry> entries;
    QStringList path;
    for (const QString &raw : text.split(QRegularExpression("\\r\\n|\\n\\r|\\n|\\r"))) {
        const auto m = line.match(raw);
        if (!m.hasMatch())
            continue;
        const int level = m.captured(1).toInt();
        const QString tag = m.captured(3).toUpper();
        QString value = m.captured(4).trimmed();
        if ((tag == "CONC" || tag == "CONT") && !entries.empty() && level == path.size()) {
            entries.back().value += (tag == "CONT" ? "\n" : "") + value;
            continue;
        }
        while (path.size() > level)
            path.removeLast();
        path.append(tag);
        entries.push_back({path, value});
    }
    QHash<QString, int> out;
    QSet<QString> links;  // a link that a record names twice counts once
    int record = 0;
    for (Entry &e : entries) {
        record += e.path.size() == 1;
        if (e.path.first() == "HEAD" || e.path.first() == "TRLR")
            continue;
        QString v = e.value.toUpper().simplified();
        const QString tag = e.path.last();
        if (pointer.match(v).hasMatch()) {
            const QString link = QStringLiteral("%1 %2 %3").arg(record).arg(e.path.join('.'), v);
            if (links.contains(link))
                continue;
            links.insert(link);
            v = "@";
        }
        if (tag == "DATE" && !qualifier.match(v).hasMatch() && SpDateDolu(TextToSpDate(v)))
            v = SpDateToText(TextToSpDate(v), false);
        else if (tag == "NAME")
            v.replace(QRegularExpression(" ?/ ?"), "/");
        else if (tag == "FORM")
            v = v.toLower().replace("jpg", "jpeg").replace("tif", "tiff").replace("tiffff", "tiff");
        ++out[e.path.join('.') + " = " + v];
    }
    return out;
}

QString decoded(const QByteArray &bytes)
{
    const DetectedEncoding enc = DetectEncoding(bytes);
    return decodeText(bytes.mid(enc.bomLength), enc.codec, 1254);
}

}  // namespace

class TestSamples : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void everyLineKept_data() { roundTrip_data(); }
    void everyLineKept();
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
    // The interface language does not reach the data: every language saves the same records
    // (the header names the language).
    const auto records = [](FamilyTree tree) {
        tree.Encoding = EncodingChoice::UTF8;
        const QByteArray file = save(tree);
        return file.mid(file.indexOf("\n0 @"));
    };
    const QByteArray english = records(first.tree);
    for (Language lang : {Language::Turkish, Language::Russian, Language::Ukrainian, Language::German}) {
        f.seek(0);
        const Loaded other = load(f.readAll(), file, lang);
        QVERIFY(other.result.ok);
        QVERIFY2(records(other.tree) == english, qPrintable(languageName(lang)));
    }

    // What other programs expect of a GEDCOM 5.5 file: dates in the standard's form, the
    // header's version and form, a picture's real kind; in the lines the writer makes, so
    // without the lines kept from the file as they were.
    static const QRegularExpression date(
        "^((\\d{1,2} )?(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC) )?\\d{3,4}$");
    FamilyTree asUtf8 = second.tree;
    asUtf8.Encoding = EncodingChoice::UTF8;
    asUtf8.Kept.clear();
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

void TestSamples::everyLineKept()
{
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    Loaded first = load(bytes, file);
    if (!first.result.ok)
        QSKIP("the reader refuses this file");
    first.tree.Encoding = EncodingChoice::UTF8;
    const QHash<QString, int> before = recordLines(decoded(bytes));
    const QHash<QString, int> after = recordLines(QString::fromUtf8(save(first.tree)));
    QStringList missing;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) < it.value())
            missing << QStringLiteral("%1 (%2 of %3)").arg(it.key()).arg(after.value(it.key())).arg(it.value());
    }
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(QString::number(missing.size()) + " lost:\n" + missing.mid(0, 15).join('\n')));
}

QTEST_GUILESS_MAIN(TestSamples)
#include "test_samples.moc"
