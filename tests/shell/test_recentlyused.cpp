/*
 * Checks how opened files are entered in the desktop's list of recent files, an XBEL document
 * shared by several programs. Each test hands RecentlyUsed an environment that points into a
 * temporary folder, so the user's real list is not involved. The first starts without a list and
 * adds one file twice; the second starts from a list written by others and then from a broken one.
 * Both read the file back through the two helpers, which turn it into a list of bookmark elements.
 */
#include "recentlyused.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel;

namespace {

// Parses without namespace processing, so prefixed names such as mime:mime-type stay whole and can
// be looked up as written. A file that cannot be opened gives an empty document.
QDomDocument readXbel(const QString &path)
{
    QDomDocument doc;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        doc.setContent(&f);
    return doc;
}

// Takes only the direct children of the root, in file order, which the tests rely on when they use
// an index.
QList<QDomElement> bookmarks(const QDomDocument &doc)
{
    QList<QDomElement> list;
    for (QDomElement e = doc.documentElement().firstChildElement("bookmark"); !e.isNull();
         e = e.nextSiblingElement("bookmark"))
        list << e;
    return list;
}

}  // namespace

class TestRecentlyUsed : public QObject {
    Q_OBJECT
private slots:
    void addsOnceAndCountsTheUses();
    void keepsWhatOthersWrote();
};

void TestRecentlyUsed::addsOnceAndCountsTheUses()
{
    QTemporaryDir dir;
    QProcessEnvironment env;
    // With only HOME set, the list has to fall back to .local/share below it. None of these
    // folders exist yet, so adding must also create them.
    env.insert("HOME", dir.filePath("home"));
    const RecentlyUsed recent(env);
    QCOMPARE(recent.file(), dir.filePath("home/.local/share/recently-used.xbel"));
    // The blank and the ğ check the encoding: the address has to turn back into exactly this path.
    const QString tree = dir.filePath("Aile Ağacı.ged");
    // A fixed time in UTC keeps the expected stamps independent of the clock and the time zone.
    const QDateTime first(QDate(2027, 1, 2), QTime(10, 0), Qt::UTC);
    QVERIFY(recent.add(tree, "application/x-gedcom", first));
    QVERIFY(recent.add(tree, "application/x-gedcom", first.addSecs(60)));
    const QDomDocument doc = readXbel(recent.file());
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("xbel"));
    const QList<QDomElement> marks = bookmarks(doc);
    // The second call has to update the existing bookmark: added stays at 10:00, visited moves on
    // 60 seconds to 10:01, and the count rises to 2.
    QCOMPARE(marks.size(), 1);
    QCOMPARE(QUrl(marks[0].attribute("href")).toLocalFile(), tree);
    QVERIFY(marks[0].attribute("href").startsWith("file:///"));
    QCOMPARE(marks[0].attribute("added"), QStringLiteral("2027-01-02T10:00:00.000000Z"));
    QCOMPARE(marks[0].attribute("visited"), QStringLiteral("2027-01-02T10:01:00.000000Z"));
    const QDomElement meta = marks[0].firstChildElement("info").firstChildElement("metadata");
    QCOMPARE(meta.attribute("owner"), QStringLiteral("http://freedesktop.org"));
    QCOMPARE(meta.firstChildElement("mime:mime-type").attribute("type"), QStringLiteral("application/x-gedcom"));
    const QDomElement app = meta.firstChildElement("bookmark:applications").firstChildElement("bookmark:application");
    QCOMPARE(app.attribute("name"), QStringLiteral("Norvel"));
    QCOMPARE(app.attribute("count"), QStringLiteral("2"));
    QVERIFY(app.attribute("exec").contains("norvel"));
    // The list is private to the user.
    QCOMPARE(QFile::permissions(recent.file()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
}

// Another program's bookmarks and its own use of the same file stay; a list that cannot be
// read is not replaced.
void TestRecentlyUsed::keepsWhatOthersWrote()
{
    QTemporaryDir dir;
    QProcessEnvironment env;
    // Names the data folder directly. It exists already, which the test needs in order to write
    // the list itself below.
    env.insert("XDG_DATA_HOME", dir.path());
    const RecentlyUsed recent(env);
    const QString tree = dir.filePath("tree.ged");
    // Holds a bookmark for an unrelated file and one for the tree that another program has opened
    // once.
    const QByteArray before =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\""
        " xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <bookmark href=\"file:///tmp/letter.odt\" added=\"2026-05-01T08:00:00.000000Z\""
        " modified=\"2026-05-01T08:00:00.000000Z\" visited=\"2026-05-01T08:00:00.000000Z\">\n"
        "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"application/vnd.oasis.opendocument.text\"/>"
        "<bookmark:applications><bookmark:application name=\"Writer\" exec=\"&apos;writer %u&apos;\""
        " modified=\"2026-05-01T08:00:00.000000Z\" count=\"3\"/></bookmark:applications></metadata></info>\n"
        "  </bookmark>\n"
        "  <bookmark href=\"" +
        QUrl::fromLocalFile(tree).toEncoded() + "\" added=\"2026-05-01T08:00:00.000000Z\""
                                                " modified=\"2026-05-01T08:00:00.000000Z\" visited=\"2026-05-01T08:00:00.000000Z\">\n"
                                                "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"application/x-gedcom\"/>"
                                                "<bookmark:applications><bookmark:application name=\"gramps\" exec=\"&apos;gramps %u&apos;\""
                                                " modified=\"2026-05-01T08:00:00.000000Z\" count=\"1\"/></bookmark:applications></metadata></info>\n"
                                                "  </bookmark>\n"
                                                "</xbel>\n";
    QFile f(recent.file());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(before);
    // Closing writes out the buffered bytes before add reads the file by its path, and lets the
    // same object be opened again later.
    f.close();
    QVERIFY(recent.add(tree));
    const QList<QDomElement> marks = bookmarks(readXbel(recent.file()));
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks[0].attribute("href"), QStringLiteral("file:///tmp/letter.odt"));
    // The entry keeps the time at which the other program added it.
    QCOMPARE(marks[1].attribute("added"), QStringLiteral("2026-05-01T08:00:00.000000Z"));
    QStringList apps;
    for (QDomElement a = marks[1].firstChildElement("info").firstChildElement("metadata").firstChildElement("bookmark:applications").firstChildElement("bookmark:application");
         !a.isNull(); a = a.nextSiblingElement())
        apps << a.attribute("name") + u'=' + a.attribute("count");
    // The other program keeps its count of 1, and the new use is appended after it with a count of
    // its own.
    QCOMPARE(apps, (QStringList{"gramps=1", "Norvel=1"}));

    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Cut off inside a tag, so the list cannot be parsed.
    f.write("<xbel version=\"1.0\"><bookmark href=");
    f.close();
    QVERIFY(!recent.add(tree));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The refusal must also leave the bytes on disk as they were.
    QCOMPARE(f.readAll(), QByteArray("<xbel version=\"1.0\"><bookmark href="));
}

QTEST_GUILESS_MAIN(TestRecentlyUsed)
#include "test_recentlyused.moc"
