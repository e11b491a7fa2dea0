#include "codepagepreview.h"
#include "encodings.h"
#include "openfile.h"
#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "textrules.h"

#include <QFile>
#include <QLocale>
#include <QTest>

using namespace norvel;
using namespace Qt::StringLiterals;

// 8-bit files of other programs in several code pages and languages, with no label, a vague
// one ("ANSI" alone), a false one (ANSEL, or another alphabet's code page) and a right one, each
// read in its own alphabet whatever the locale.
class TestCodePages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ownAlphabet_data();
    void ownAlphabet();
    void decidersBeforeTheGuess_data();
    void decidersBeforeTheGuess();
    void detector_data();
    void detector();
    void preview();
    void saveCodePage_data();
    void saveCodePage();

private:
    LoadResult load(const QByteArray &bytes, std::optional<int> setting, int localeCodePage);
    LangTextList texts_;
    FamilyTree tree_;
    ScriptedMessenger messenger_;
};

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(NORVEL_TEST_DATA "/codepages/") + name + QStringLiteral(".ged"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The locales the table is read under: no language (C), Turkish, Russian.
const char *const kLocales[] = {"C", "tr_TR", "ru_RU"};

}  // namespace

void TestCodePages::initTestCase()
{
    texts_ = LoadLangTexts(Language::English);
    QVERIFY(texts_.size() > int(LangRow::EncodingGuessed));
}

LoadResult TestCodePages::load(const QByteArray &bytes, std::optional<int> setting,
                               int localeCodePage)
{
    tree_ = FamilyTree();
    tree_.Lang = Language::English;
    tree_.GedFile = QStringLiteral("/tmp/norvel-codepages.ged");
    messenger_ = ScriptedMessenger();
    LoadContext ctx;
    ctx.texts = &texts_;
    ctx.ansiCodePage = setting;
    ctx.localeCodePage = localeCodePage;
    return LoadGedcomBytes(tree_, bytes, ctx, messenger_);
}

void TestCodePages::ownAlphabet_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<bool>("guessed");  // false: the label decides
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("place");
    struct Row {
        const char *file;
        int codePage;
        bool guessed;
        QString given, place;
    };
    const Row rows[] = {
        {"tr-1254-none", 1254, true, u"Ayşe"_s, u"İstanbul"_s},
        {"tr-1254-ansi-caps", 1254, true, u"AYŞE"_s, u"İSTANBUL"_s},
        {"tr-1254-ansel", 1254, true, u"Ayşe"_s, u"İstanbul"_s},
        {"tr-1254-named", 1254, false, u"Ayşe"_s, u"İstanbul"_s},
        {"ru-1251-none", 1251, true, u"Иван"_s, u"Москва"_s},
        {"ru-1251-ansel", 1251, true, u"Иван"_s, u"Москва"_s},
        {"ru-1251-ansel-caps", 1251, true, u"ИВАН"_s, u"МОСКВА"_s},
        {"ru-1251-western", 1251, true, u"Иван"_s, u"Москва"_s},
        {"ru-koi8r-none", 20866, true, u"Иван"_s, u"Москва"_s},
        {"ru-866-ansi", 866, true, u"Иван"_s, u"Москва"_s},
        {"ru-866-named", 866, false, u"ИВАН"_s, u"МОСКВА"_s},
        {"de-1252-ansi", 1252, true, u"Jürgen"_s, u"München"_s},
        {"de-1252-caps", 1252, true, u"JÜRGEN"_s, u"MÜNCHEN"_s},
        {"de-850-named", 850, false, u"Jürgen"_s, u"München"_s},
        {"pl-1250-ansi", 1250, true, u"Łukasz"_s, u"Łódź"_s},
        {"pl-1250-caps", 1250, true, u"ŁUKASZ"_s, u"ŁÓDŹ"_s},
        {"el-1253-none", 1253, true, u"Γιώργος"_s, u"Αθήνα"_s},
        {"el-1253-caps", 1253, true, u"ΓΙΏΡΓΟΣ"_s, u"ΑΘΉΝΑ"_s},
        {"lt-1257-none", 1257, true, u"Jonas"_s, u"Šiauliai"_s},
    };
    for (const Row &r : rows) {
        for (const char *locale : kLocales)
            QTest::addRow("%s %s", r.file, locale)
                << QString::fromLatin1(r.file) << r.codePage << r.guessed << r.given << r.place;
    }
}

void TestCodePages::ownAlphabet()
{
    QFETCH(QString, file);
    QFETCH(int, codePage);
    QFETCH(bool, guessed);
    QFETCH(QString, given);
    QFETCH(QString, place);
    const QString locale = QString::fromLatin1(QTest::currentDataTag()).section(u' ', 1);
    const int localeCodePage = codePageForLocale(QLocale(locale));
    const QByteArray bytes = fixture(file);
    QVERIFY(!bytes.isEmpty());
    const LoadResult r = load(bytes, std::nullopt, localeCodePage);
    QVERIFY(r.ok);
    QCOMPARE(r.encoding, EncodingChoice::ANSI);
    QCOMPARE(r.codePage, codePage);
    QCOMPARE(tree_.personCount(), 6);
    // The name as written, or in capitals: the letters are what counts here.
    const TTreeData &first = tree_.IndiList.at(0);
    QVERIFY2(first.Ad == given || first.Ad == UpCaseTr(given, tree_.Lang), qPrintable(first.Ad));
    QVERIFY2(first.DogYer == place || first.DogYer == UpCaseTr(place, tree_.Lang), qPrintable(first.DogYer));
    // The report's encoding line says when the code page is a guess.
    const QString line = r.report.filter(QStringLiteral("Encoding : ")).value(0);
    QVERIFY2(line.startsWith(QStringLiteral("Encoding : ANSI (%1)").arg(codePage)), qPrintable(line));
    QCOMPARE(line.endsWith(QStringLiteral(", guessed from the text")), guessed);
}

// What decides before the letters do: the user's setting, a language line, this program's own
// files (named code page, or the setting or 1254 for older ones); and text with too few
// letters above 0x7F to guess from goes by the locale.
void TestCodePages::decidersBeforeTheGuess_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<int>>("setting");
    QTest::addColumn<int>("localeCodePage");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<CodePageSource>("source");
    const QByteArray russian = fixture(QStringLiteral("ru-1251-none"));
    QByteArray ownOld = russian;
    ownOld.replace("1 SOUR OTHERPROG", "1 SOUR Norvel");
    QByteArray ownNamed = ownOld;
    ownNamed.replace("2 FORM LINEAGE-LINKED\r\n", "2 FORM LINEAGE-LINKED\r\n1 CHAR ANSI\r\n2 VERS 1251\r\n");
    QByteArray withLanguage = russian;
    withLanguage.replace("0 @U1@ SUBM", "1 LANG Turkish\r\n0 @U1@ SUBM");
    const QByteArray few = QByteArray("0 HEAD\r\n1 SOUR X\r\n0 @U1@ SUBM\r\n1 NAME a\r\n0 @I1@ INDI\r\n"
                                      "1 NAME \xC8\xE2\xE0\xED /\xCF\xE5\xF2\xF0\xEE\xE2/\r\n0 TRLR\r\n");
    QTest::newRow("setting") << russian << std::optional<int>(1254) << 1251 << 1254 << CodePageSource::Setting;
    QTest::newRow("language line") << withLanguage << std::optional<int>() << 1251 << 1254 << CodePageSource::Language;
    QTest::newRow("own older file") << ownOld << std::optional<int>() << 1251 << 1254 << CodePageSource::Default;
    QTest::newRow("own older file, setting") << ownOld << std::optional<int>(1251) << 0 << 1251 << CodePageSource::Setting;
    QTest::newRow("own named file") << ownNamed << std::optional<int>(1252) << 1254 << 1251 << CodePageSource::OwnFile;
    QTest::newRow("few letters, Russian locale") << few << std::optional<int>() << 1251 << 1251 << CodePageSource::Locale;
    QTest::newRow("few letters, C locale") << few << std::optional<int>() << 0 << 1254 << CodePageSource::Default;
}

void TestCodePages::decidersBeforeTheGuess()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<int>, setting);
    QFETCH(int, localeCodePage);
    QFETCH(int, codePage);
    QFETCH(CodePageSource, source);
    EncodingHints hints;
    hints.setting = setting;
    hints.localeCodePage = localeCodePage;
    const DetectedEncoding enc = DetectEncoding(bytes, hints);
    QCOMPARE(enc.codec, TextCodec::Ansi);
    QCOMPARE(enc.codePage, codePage);
    QCOMPARE(enc.codePageSource, source);
}

// The detector alone, on text written in a code page: the guess is that code page, or none for
// text it cannot tell (too few letters, plain ASCII).
void TestCodePages::detector_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<int>("codePage");
    const QString russian = u"1 NOTE Родился в семье крестьянина, служил в армии, вернулся в деревню.\n"_s;
    const QString turkish = u"1 NOTE Çiftçi bir ailede doğdu, askerliğini İzmir'de yaptı, köyüne döndü ve öğretmen oldu.\n"_s;
    QTest::newRow("1251") << russian << QByteArray("CP1251") << 1251;
    QTest::newRow("koi8-r") << russian << QByteArray("KOI8-R") << 20866;
    QTest::newRow("866") << russian << QByteArray("CP866") << 866;
    QTest::newRow("1254") << turkish << QByteArray("CP1254") << 1254;
    QTest::newRow("ascii") << u"1 NOTE Born in a farmer's family.\n"_s << QByteArray("CP1252") << 0;
    QTest::newRow("too few") << u"1 NAME Jürgen /Müller/\n"_s << QByteArray("CP1252") << 0;
}

void TestCodePages::detector()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, codec);
    QFETCH(int, codePage);
    const int cp = codec == "KOI8-R" ? 20866 : codec.mid(2).toInt();
    const QByteArray bytes = encodeBody(text, EncodingChoice::ANSI, cp);
    QCOMPARE(guessCodePage(bytes), codePage);
    // The locale's code page does not win over the letters.
    if (codePage != 0)
        QCOMPARE(guessCodePage(bytes, 0, codePage == 1251 ? 1254 : 1251), codePage);
}

// The chooser's preview: the names with letters above 0x7F as they read in a code page, else
// the first names at all.
void TestCodePages::preview()
{
    const QByteArray russian = fixture(QStringLiteral("ru-1251-ansel"));
    const QStringList in1251 = CodePagePreview(russian, 1251, 3);
    QCOMPARE(in1251, (QStringList{u"Иван Петров"_s, u"Мария Смирнова"_s, u"Алексей Кузнецов"_s}));
    QCOMPARE(CodePagePreview(russian, 1252, 1), QStringList{u"Èâàí Ïåòðîâ"_s});
    QCOMPARE(CodePagePreview(russian, 1251).size(), 6);
    const QByteArray ascii("0 HEAD\r\n0 @U1@ SUBM\r\n1 NAME Someone\r\n0 @I1@ INDI\r\n"
                           "1 NAME John /Smith/\r\n0 TRLR\r\n");
    QCOMPARE(CodePagePreview(ascii, 1254), (QStringList{u"Someone"_s, u"John Smith"_s}));
}

// The code page an ANSI save writes in, for the window (nothing asked) and the command line
// (--ansi-codepage asked): the file's own code page survives the setting.
void TestCodePages::saveCodePage_data()
{
    QTest::addColumn<int>("asked");   // 0: nothing asked
    QTest::addColumn<int>("readIn");  // 0: no file read
    QTest::addColumn<int>("setting");  // 0: no setting
    QTest::addColumn<int>("saved");
    QTest::newRow("read in 1251, setting 1254") << 0 << 1251 << 1254 << 1251;
    QTest::newRow("nothing read: the setting") << 0 << 0 << 1250 << 1250;
    QTest::newRow("nothing read, no setting: the default") << 0 << 0 << 0 << kDefaultAnsiCodePage;
    QTest::newRow("asked on the command line") << 866 << 1251 << 1254 << 866;
}

void TestCodePages::saveCodePage()
{
    QFETCH(int, asked);
    QFETCH(int, readIn);
    QFETCH(int, setting);
    QFETCH(int, saved);
    auto given = [](int cp) { return cp ? std::optional<int>(cp) : std::nullopt; };
    QCOMPARE(AnsiSaveCodePage(given(asked), given(readIn), given(setting)), saved);
    if (!asked) {
        // The window's open file keeps the same rule across a read.
        OpenFileState file;
        file.ansiCodePageSetting = given(setting);
        file.fileRead(given(readIn));
        QCOMPARE(file.saveCodePage, saved);
    }
}

QTEST_GUILESS_MAIN(TestCodePages)
#include "test_codepages.moc"
