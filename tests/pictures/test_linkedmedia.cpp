#include "linkedmedia.h"

#include "gallery.h"
#include "langtexts.h"
#include "picturecommands.h"
#include "picturefixtures.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "treedocument.h"
#include "writer.h"

#include <QBuffer>
#include <QtTest>

using namespace norvel;

namespace {

const LangTextList &english()
{
    static const LangTextList texts = LoadLangTexts(Language::English);
    return texts;
}

// A file of another program: persons linking media records, one of them with a picture of
// its own as well.
QByteArray linkedFile(const QByteArray &records)
{
    return "0 HEAD\n1 SOUR OTHERPROG\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
           "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 OBJE\n2 FILE own.bmp\n2 FORM bmp\n"
           "1 OBJE @O1@\n1 NOTE Kept note\n1 OBJE @O2@\n2 _CROP 10 10\n"
           "0 @I2@ INDI\n1 NAME Karl /Lind/\n1 SEX M\n1 OBJE @O1@\n" +
           records + "0 TRLR\n";
}

const QByteArray kTwoRecords = "0 @O1@ OBJE\n1 FILE photos/anna.bmp\n2 FORM bmp\n2 TITL Anna at ten\n"
                               "0 @O2@ OBJE\n1 FILE Resimler\\wedding.bmp\n2 FORM bmp\n1 TITL Wedding\n";

FamilyTree load(const QString &gedFile, const QByteArray &bytes)
{
    FamilyTree tree;
    tree.Lang = Language::English;
    tree.GedFile = gedFile;
    ScriptedMessenger messenger;
    LoadContext ctx;
    ctx.texts = &english();
    if (!LoadGedcomBytes(tree, bytes, ctx, messenger).ok)
        qFatal("cannot load the fixture");
    return tree;
}

QByteArray save(const FamilyTree &tree)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveContext ctx;
    if (!SaveGedcom(tree, buffer, ctx))
        qFatal("save failed");
    return buffer.data();
}

// The file's records after the header but for the submitter the writer adds, each line
// without its line end.
QByteArrayList body(const QByteArray &file)
{
    QByteArrayList out;
    bool in = false;
    for (const QByteArray &l : file.split('\n')) {
        const QByteArray line = l.endsWith('\r') ? l.chopped(1) : l;
        if (line.startsWith("0 "))
            in = line.startsWith("0 @") && !line.endsWith(" SUBM");
        if (in)
            out << line;
    }
    return out;
}

// The lines of one record of a saved file ("0 @O1@ OBJE" up to the next record).
QByteArrayList recordOf(const QByteArray &file, const QByteArray &firstLine)
{
    QByteArrayList out;
    bool in = false;
    for (const QByteArray &l : file.split('\n')) {
        const QByteArray line = l.trimmed();
        if (line.startsWith("0 "))
            in = line == firstLine;
        if (in)
            out << line;
    }
    return out;
}

}  // namespace

class TestLinkedMedia : public QObject {
    Q_OBJECT
private slots:
    void cardList_data();
    void cardList();
    void removeLink();
    void removeAsked();
    void gallery();
    void sharedFileIsNotDeleted();
};

void TestLinkedMedia::cardList_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QStringList>("stored");  // person 1's card list
    QTest::addColumn<QStringList>("titles");  // of the linked ones
    QTest::newRow("FILE with sub-lines, and a 5.5 record's own title")
        << kTwoRecords << QStringList{"own.bmp", "photos/anna.bmp", "Resimler\\wedding.bmp"}
        << QStringList{"Anna at ten", "Wedding"};
    QTest::newRow("every FILE line of a record is a picture")
        << QByteArray("0 @O1@ OBJE\n1 FILE a.bmp\n1 FILE b.bmp\n2 TITL Second\n")
        << QStringList{"own.bmp", "a.bmp", "b.bmp"} << QStringList{"", "Second"};
    QTest::newRow("a file that is not there, a file of another kind")
        << QByteArray("0 @O1@ OBJE\n1 FILE gone.bmp\n1 FILE a.bmp\n0 @O2@ OBJE\n1 FILE notes.txt\n")
        << QStringList{"own.bmp", "a.bmp"} << QStringList{"", "", ""};
    QTest::newRow("a link to no record, a record without a file")
        << QByteArray("0 @O2@ OBJE\n1 TITL Only a title\n1 NOTE @O1@\n") << QStringList{"own.bmp"}
        << QStringList{};
    QTest::newRow("a record of another kind by that name")
        << QByteArray("0 @O1@ NOTE Not a picture\n1 FILE x.bmp\n") << QStringList{"own.bmp"} << QStringList{};
}

void TestLinkedMedia::cardList()
{
    QFETCH(QByteArray, records);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, titles);
    PictureFolders dirs;
    QDir(dirs.aile).mkpath(QStringLiteral("photos"));
    for (const char *file : {"own.bmp", "photos/anna.bmp", "Resimler/wedding.bmp", "a.bmp", "b.bmp", "x.bmp"})
        dirs.picture(QStringLiteral("Aile/") + QLatin1String(file), QSize(4, 4));
    const QByteArray bytes = linkedFile(records);
    const FamilyTree tree = load(dirs.gedFile, bytes);
    QStringList got, gotTitles;
    for (const CardPicture &p : CardPictureList(tree, 1)) {
        got << p.stored;
        QCOMPARE(p.linked >= 0, !p.reference.isEmpty());
    }
    for (const LinkedPicture &p : LinkedPictures(tree, 1)) {
        gotTitles << p.title;
        QVERIFY(p.path.startsWith(dirs.aile + u'/'));
        QVERIFY(!p.path.contains(u'\\'));
    }
    QCOMPARE(got, stored);
    QCOMPARE(gotTitles, titles);
    // Reading them changes nothing a save writes.
    QCOMPARE(body(save(tree)), body(bytes));
}

// Removing a linked picture takes the person's link line (with its sub-lines) and nothing
// else: the record stays for the person who still links it and as read; undo gives the file
// back as it was.
void TestLinkedMedia::removeLink()
{
    PictureFolders dirs;
    dirs.picture(QStringLiteral("Aile/own.bmp"), QSize(4, 4));
    QDir(dirs.aile).mkpath(QStringLiteral("photos"));
    dirs.picture(QStringLiteral("Aile/photos/anna.bmp"), QSize(4, 4));
    const QByteArray bytes = linkedFile(kTwoRecords);
    TreeDocument doc;
    doc.reload([&](FamilyTree &t) {
        t = load(dirs.gedFile, bytes);
        return true;
    });
    QCOMPARE(body(save(doc.tree())), body(bytes));

    // O2's link, which has a line of its own under it.
    QVERIFY(doc.edit([](FamilyTree &t) { return RemoveMediaLink(t, 1, "@O2@"); }, TreeDocument::Kind::Pictures));
    QCOMPARE(doc.stepCount(), 1);
    QByteArray after = save(doc.tree());
    QCOMPARE(recordOf(after, "0 @I1@ INDI"),
             (QByteArrayList{"0 @I1@ INDI", "1 NAME Anna /Berg/", "2 GIVN Anna", "2 SURN Berg", "1 SEX F",
                             "1 OBJE", "2 FORM bmp", "2 FILE own.bmp", "1 OBJE @O1@", "1 NOTE Kept note"}));
    QCOMPARE(recordOf(after, "0 @O2@ OBJE"), recordOf(bytes, "0 @O2@ OBJE"));
    QCOMPARE(recordOf(after, "0 @O1@ OBJE"), recordOf(bytes, "0 @O1@ OBJE"));
    QCOMPARE(recordOf(after, "0 @I2@ INDI"), recordOf(bytes, "0 @I2@ INDI"));
    QStringList left;
    for (const CardPicture &p : CardPictureList(doc.tree(), 1))
        left << p.stored;
    QCOMPARE(left, (QStringList{"own.bmp", "photos/anna.bmp"}));

    // O1 is linked by person 2 too: it goes from person 1 only.
    QVERIFY(doc.edit([](FamilyTree &t) { return RemoveMediaLink(t, 1, "@O1@"); }, TreeDocument::Kind::Pictures));
    QCOMPARE(LinkedPictures(doc.tree(), 1).size(), 0);
    QCOMPARE(LinkedPictures(doc.tree(), 2).size(), 1);
    after = save(doc.tree());
    QVERIFY(!recordOf(after, "0 @I1@ INDI").contains("1 OBJE @O1@"));
    QCOMPARE(recordOf(after, "0 @O1@ OBJE"), recordOf(bytes, "0 @O1@ OBJE"));
    // A link the person does not have changes nothing.
    QVERIFY(!doc.edit([](FamilyTree &t) { return RemoveMediaLink(t, 1, "@O1@"); }, TreeDocument::Kind::Pictures));

    QVERIFY(doc.undo());
    QVERIFY(doc.undo());
    QCOMPARE(body(save(doc.tree())), body(bytes));
    QVERIFY(doc.redo());
    QCOMPARE(LinkedPictures(doc.tree(), 1).size(), 1);
}

void TestLinkedMedia::removeAsked()
{
    PictureFolders dirs;
    dirs.picture(QStringLiteral("Aile/own.bmp"), QSize(4, 4));
    QDir(dirs.aile).mkpath(QStringLiteral("photos"));
    dirs.picture(QStringLiteral("Aile/photos/anna.bmp"), QSize(4, 4));
    const QString wedding = dirs.picture(QStringLiteral("Aile/Resimler/wedding.bmp"), QSize(4, 4));
    FamilyTree tree = load(dirs.gedFile, linkedFile(kTwoRecords));
    const CardPicture picture = CardPictureList(tree, 1).at(2);
    QCOMPARE(picture.reference, u"@O2@"_qs);
    QCOMPARE(picture.path, wedding);
    ScriptedMessenger m;
    m.answer(ResNo);
    QVERIFY(!RemoveLinkedPictureCommand(tree, 1, picture, u"Anna Berg"_qs, english(), m));
    QCOMPARE(LinkedPictures(tree, 1).size(), 2);
    QCOMPARE(m.questions.size(), 1);
    QVERIFY(m.questions.first().msg.contains(u"Resimler\\wedding.bmp"));
    QVERIFY(m.questions.first().msg.contains(u"media record @O2@"));
    QVERIFY(m.questions.first().buttons & BtnDefaultNo);
    m.answer(ResYes);
    QVERIFY(RemoveLinkedPictureCommand(tree, 1, picture, u"Anna Berg"_qs, english(), m));
    QCOMPARE(LinkedPictures(tree, 1).size(), 1);
    // The file is the record's, never deleted by taking a link away.
    QVERIFY(QFile::exists(wedding));
}

// The gallery lists linked pictures after a person's own ones, each under its place in the
// card's list (a double click shows that one); a missing file is left out, as for own ones.
void TestLinkedMedia::gallery()
{
    PictureFolders dirs;
    dirs.picture(QStringLiteral("Aile/own.bmp"), QSize(4, 4));
    QDir(dirs.aile).mkpath(QStringLiteral("photos"));
    dirs.picture(QStringLiteral("Aile/photos/anna.bmp"), QSize(6, 4));
    dirs.picture(QStringLiteral("Aile/b.bmp"), QSize(6, 4));
    // gone.bmp and wedding.bmp are missing.
    const FamilyTree tree = load(dirs.gedFile, linkedFile("0 @O1@ OBJE\n1 FILE photos/gone.bmp\n1 FILE photos/anna.bmp\n"
                                                          "0 @O2@ OBJE\n1 FILE wedding.bmp\n1 FILE b.bmp\n"));
    QStringList got;
    for (const TImgData &e : CollectImages(tree, dirs.aile, ImageOrder::None, QLocale::c()))
        got << QStringLiteral("%1:%2 %3").arg(e.IndiID).arg(e.OrderNo).arg(e.FileName);
    QCOMPARE(got, (QStringList{"1:0 own.bmp", "1:1 photos/anna.bmp", "1:2 b.bmp", "2:0 photos/anna.bmp"}));
    QCOMPARE(CardPictureList(tree, 1).at(2).stored, u"b.bmp"_qs);
}

// A picture of the person's own whose file a media record names too is never deleted from the
// disk with the person's entry: the question names those who link it and offers only to take
// the entry off the list.
void TestLinkedMedia::sharedFileIsNotDeleted()
{
    PictureFolders dirs;
    const QString own = dirs.picture(QStringLiteral("Aile/own.bmp"), QSize(4, 4));
    FamilyTree tree = load(dirs.gedFile, linkedFile("0 @O1@ OBJE\n1 FILE ./own.bmp\n0 @O2@ OBJE\n1 FILE other.bmp\n"));
    QCOMPARE(OtherPictureHolders(tree, 1, u"own.bmp"_qs), (NumberList{1, 2}));
    ScriptedMessenger m;
    m.answer(ResOk);
    QVERIFY(RemovePictureCommand(tree, 1, 1, u"Anna Berg"_qs, english(), m));
    QCOMPARE(m.questions.size(), 1);
    QCOMPARE(m.questions.first().buttons, BtnsOkCancel);
    QVERIFY(m.questions.first().msg.contains(u"Karl Lind"));
    QVERIFY(tree.person(1)->Obje.isEmpty());
    QVERIFY(QFile::exists(own));
    QCOMPARE(LinkedPictures(tree, 1).size(), 2);  // the links stay
}

QTEST_GUILESS_MAIN(TestLinkedMedia)
#include "test_linkedmedia.moc"
