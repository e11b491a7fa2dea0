/*
 * Checks that the ".ged" file type is given to the program and handed back again, by letting
 * GedAssociation and the desktop tools work in a throwaway home. init builds that home and the
 * environment that points to it before each test, and the tests pass this env to GedAssociation
 * and to the processes they start. The association tests then follow one path: put the starting
 * files in place, associate, query, dissociate, and look at the files that are left. Without
 * xdg-mime on the machine the tests are skipped.
 */
#include "gedassociation.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace norvel;

namespace {

// A file that cannot be opened reads as empty, so a missing and an empty file look alike here;
// where a deletion is expected, the tests ask QFile::exists instead.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folder first, since init creates data but not data/applications. A failed
// QVERIFY marks the test as failed but returns only from this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class TestAssociation : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp;
    QProcessEnvironment env;
    QString program;

private slots:
    void init();
    void execLineQuotes_data();
    void execLineQuotes();
    void mimeappsEditKeepsOtherLines();
    void associateAndRemove();
    void givesBackThePreviousDefault();
    void keepsAnEntryItDidNotWrite();
    void menuEntryOfTheRunScriptIsTheProgramsOwn_data();
    void menuEntryOfTheRunScriptIsTheProgramsOwn();
};

// A home of its own for each test: data, config and the system folders all inside it, and no
// desktop named, so xdg-mime uses its plain freedesktop way.
void TestAssociation::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        QSKIP("xdg-mime (xdg-utils) is not installed");
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    for (const char *d : {"home", "data", "config", "sysdata", "sysconfig"})
        QVERIFY(QDir(tmp->path()).mkpath(QLatin1String(d)));
    // The environment starts empty and is filled by name, so the child processes see nothing else
    // of the caller's own variables. PATH is taken over because the tools must still be found.
    env = QProcessEnvironment();
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), tmp->filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), tmp->filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), tmp->filePath(QStringLiteral("sysdata")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), tmp->filePath(QStringLiteral("sysconfig")));
    // The blank in the folder name puts the quoting of the Exec line to use. The program file
    // itself is never created; the tests need just its path.
    program = tmp->filePath(QStringLiteral("My Programs/norvel"));
}

void TestAssociation::execLineQuotes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/norvel" << "\"/usr/bin/norvel\" %f";
    QTest::newRow("blank") << "/opt/My Apps/norvel" << "\"/opt/My Apps/norvel\" %f";
    // A desktop entry is read in two steps, first the escapes of its string values, then the
    // quoting of the Exec line. A quote, dollar or backquote therefore carries two backslashes in
    // the file, and a backslash becomes four. A percent sign is doubled because codes such as %f
    // begin with it.
    QTest::newRow("quote, dollar, backquote")
        << "/opt/a\"b$c`d/norvel" << "\"/opt/a\\\\\"b\\\\$c\\\\`d/norvel\" %f";
    QTest::newRow("backslash") << "/opt/a\\b/norvel" << "\"/opt/a\\\\\\\\b/norvel\" %f";
    QTest::newRow("percent") << "/opt/100%/norvel" << "\"/opt/100%%/norvel\" %f";
}

void TestAssociation::execLineQuotes()
{
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(GedAssociation::execLine(path), exec);
}

void TestAssociation::mimeappsEditKeepsOtherLines()
{
    const QString list = tmp->filePath(QStringLiteral("config/mimeapps.list"));
    // The type also stands under "Added Associations": reading must look only at the default
    // section, and editing must leave the other one alone.
    writeFile(list, "[Added Associations]\napplication/x-gedcom=added.desktop;\n\n"
                    "[Default Applications]\ntext/plain=editor.desktop\n");
    // Starts as true so that the check below proves that the call itself clears it.
    bool present = true;
    QCOMPARE(readMimeDefault(list, QStringLiteral("application/x-gedcom"), &present), QString());
    QVERIFY(!present);
    QVERIFY(writeMimeDefault(list, QStringLiteral("application/x-gedcom"), QStringLiteral("a.desktop")));
    QCOMPARE(readMimeDefault(list, QStringLiteral("application/x-gedcom"), &present),
             QStringLiteral("a.desktop"));
    QVERIFY(present);
    // A null name removes the line, and the file must then have its first bytes again, empty line
    // included.
    QVERIFY(writeMimeDefault(list, QStringLiteral("application/x-gedcom"), QString()));
    QCOMPARE(readFile(list), QByteArray("[Added Associations]\napplication/x-gedcom=added.desktop;\n\n"
                                        "[Default Applications]\ntext/plain=editor.desktop\n"));
}

void TestAssociation::associateAndRemove()
{
    GedAssociation a(env);
    QVERIFY(!a.query(program).associated);
    const GedAssociation::Result on = a.associate(program);
    QVERIFY2(on.ok, qPrintable(on.error));
    const GedAssociation::State s = a.query(program);
    QVERIFY2(s.associated, qPrintable(s.defaultApp + s.error));
    QCOMPARE(s.defaultApp, QStringLiteral("norvel.desktop"));
    QVERIFY(readFile(a.desktopFile()).contains("Exec=\"" + program.toUtf8() + "\" %f\n"));
    QVERIFY(readFile(a.desktopFile()).contains("MimeType=application/x-gedcom;"));
    // The user's MIME database (the only one these tests let the tools see) gives both
    // spellings of the extension the type.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        // update-mime-database writes globs2 from the package files. The home was new, so the file
        // shows that associating had the database built.
        const QByteArray globs = readFile(tmp->filePath(QStringLiteral("data/mime/globs2")));
        QVERIFY(globs.contains("application/x-gedcom:*.ged"));
        QVERIFY(globs.contains("application/x-gedcom:*.GED"));
        if (!QStandardPaths::findExecutable(QStringLiteral("mimetype")).isEmpty()) {
            for (const char *name : {"aile.ged", "AILE.GED"}) {
                const QString file = tmp->filePath(QLatin1String(name));
                writeFile(file, "0 HEAD\r\n");
                QProcess p;
                p.setProcessEnvironment(env);
                p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), file});
                QVERIFY(p.waitForFinished(20000));
                QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("application/x-gedcom"));
            }
        }
    }
    // Another program's path is not this program's association.
    QVERIFY(!a.query(QStringLiteral("/elsewhere/norvel")).associated);

    QVERIFY(a.dissociate().ok);
    QVERIFY(!a.query(program).associated);
    QCOMPARE(a.query(program).defaultApp, QString());
    QVERIFY(!QFile::exists(a.desktopFile()));
    QVERIFY(!QFile::exists(a.mimePackage()));
    QVERIFY(!QFile::exists(a.stateFile()));
    // The folder that held the state file has to go as well, not just the file.
    QVERIFY(!QFileInfo::exists(QFileInfo(a.stateFile()).absolutePath()));
    QVERIFY(!readFile(a.mimeappsList()).contains("x-gedcom"));
}

// Ticking and unticking gives .ged back to the program that had it, even after a second tick.
void TestAssociation::givesBackThePreviousDefault()
{
    GedAssociation a(env);
    writeFile(tmp->filePath(QStringLiteral("data/applications/other.desktop")),
              "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n"
              "MimeType=application/x-gedcom;\n");
    writeFile(a.mimeappsList(), "[Default Applications]\napplication/x-gedcom=other.desktop\n");
    QCOMPARE(a.query(program).defaultApp, QStringLiteral("other.desktop"));
    QVERIFY(a.associate(program).ok);
    // The second call finds norvel.desktop as the default. It must not note that as the previous
    // one, or dissociate would give .ged back to the program itself instead of other.desktop.
    QVERIFY(a.associate(program).ok);
    QVERIFY(a.query(program).associated);
    QVERIFY(a.dissociate().ok);
    QCOMPARE(a.query(program).defaultApp, QStringLiteral("other.desktop"));
    QVERIFY(QFile::exists(tmp->filePath(QStringLiteral("data/applications/other.desktop"))));
}

// A desktop entry that was there before (the menu entry installed with the program) stays.
void TestAssociation::keepsAnEntryItDidNotWrite()
{
    GedAssociation a(env);
    // The extra line makes the entry differ from the text desktopEntry gives, though it starts the
    // same program. If associate rewrote it or dissociate deleted it, the byte comparison would
    // fail.
    const QByteArray menuEntry = GedAssociation::desktopEntry(program).toUtf8() + "X-Menu=1\n";
    writeFile(a.desktopFile(), menuEntry);
    QVERIFY(a.associate(program).ok);
    QCOMPARE(readFile(a.desktopFile()), menuEntry);
    QVERIFY(a.dissociate().ok);
    QCOMPARE(readFile(a.desktopFile()), menuEntry);

    // An entry for an older path is replaced while associated and put back afterwards.
    const QByteArray older = GedAssociation::desktopEntry(QStringLiteral("/old/norvel")).toUtf8();
    writeFile(a.desktopFile(), older);
    QVERIFY(a.associate(program).ok);
    QVERIFY(a.query(program).associated);
    QVERIFY(a.dissociate().ok);
    QCOMPARE(readFile(a.desktopFile()), older);
}

void TestAssociation::menuEntryOfTheRunScriptIsTheProgramsOwn_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << tmp->filePath(QStringLiteral("bin/norvel"));
    QTest::newRow("blank, quote, dollar, backslash, percent")
        << tmp->filePath(QStringLiteral("My \"Apps\" $x `y` a\\b 100%/norvel"));
}

// The menu entry the run script installs is the one the association writes, so the ".ged"
// option finds it as its own and leaves the menu entry in place when it is removed again.
void TestAssociation::menuEntryOfTheRunScriptIsTheProgramsOwn()
{
    QFETCH(QString, path);
    QProcess p;
    // The lambda adds the variable to a copy, so env itself stays as init made it for
    // GedAssociation below.
    p.setProcessEnvironment([this, &path] {
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("NORVEL_PROGRAM"), path);
        return e;
    }());
    // NORVEL_SOURCE_DIR has to be a string literal given by the build, as it is joined to the rest
    // of the path at compile time.
    p.start(QStringLiteral("bash"), {QStringLiteral(NORVEL_SOURCE_DIR "/scripts/install-desktop.sh")});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    GedAssociation a(env);
    // The script's file must equal the text of desktopEntry byte for byte, so a change to the
    // entry's lines, their order or their escapes has to show in both.
    QCOMPARE(readFile(a.desktopFile()), GedAssociation::desktopEntry(path).toUtf8());
    QVERIFY(QFile::exists(a.dataHome() + QStringLiteral("/icons/hicolor/scalable/apps/norvel.svg")));
    // Associating and removing the association again keeps the menu entry.
    QVERIFY(a.associate(path).ok);
    QVERIFY(a.dissociate().ok);
    QCOMPARE(readFile(a.desktopFile()), GedAssociation::desktopEntry(path).toUtf8());
}

QTEST_GUILESS_MAIN(TestAssociation)
#include "test_association.moc"
