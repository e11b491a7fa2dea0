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

    QString runTool(const QString &tool, const QStringList &args, const QProcessEnvironment &e);
    QString makeProgram(const QString &path);

private slots:
    void init();
    void execLineQuotes_data();
    void execLineQuotes();
    void mimeappsEditKeepsOtherLines();
    void associateAndRemove_data();
    void associateAndRemove();
    void installedProgramOnlySetsTheDefault();
    void givesBackThePreviousDefault();
    void keepsAnEntryItDidNotWrite();
    void menuEntryOfTheRunScriptIsTheProgramsOwn_data();
    void menuEntryOfTheRunScriptIsTheProgramsOwn();
};

// A home of its own for each test: data, config and the system folders all inside it, and no
// desktop named, so xdg-mime uses its plain freedesktop way. The system's MIME database is the
// one shared folder, as on a desktop: it defines application/x-gedcom.
void TestAssociation::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        QSKIP("xdg-mime (xdg-utils) is not installed");
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    for (const char *d : {"home", "data", "config", "sysdata", "sysconfig", "bin"})
        QVERIFY(QDir(tmp->path()).mkpath(QLatin1String(d)));
    if (QFileInfo::exists(QStringLiteral("/usr/share/mime/mime.cache")))
        QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), tmp->filePath(QStringLiteral("sysdata/mime"))));
    env = QProcessEnvironment();
    env.insert(QStringLiteral("PATH"), tmp->filePath(QStringLiteral("bin")) + u':' + qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), tmp->filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), tmp->filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), tmp->filePath(QStringLiteral("sysdata")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), tmp->filePath(QStringLiteral("sysconfig")));
    program = makeProgram(tmp->filePath(QStringLiteral("programs/norvel")));
}

// An executable stand-in: the desktop's tools take an entry only when its program exists.
QString TestAssociation::makeProgram(const QString &path)
{
    writeFile(path, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

QString TestAssociation::runTool(const QString &tool, const QStringList &args, const QProcessEnvironment &e)
{
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(tool, args);
    if (!p.waitForFinished(20000))
        return QStringLiteral("(did not finish)");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void TestAssociation::execLineQuotes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/norvel" << "/usr/bin/norvel %f";
    QTest::newRow("dots, dashes, plus") << "/opt/norvel-3.12+x/bin/norvel" << "/opt/norvel-3.12+x/bin/norvel %f";
    QTest::newRow("blank") << "/opt/My Apps/norvel" << "\"/opt/My Apps/norvel\" %f";
    QTest::newRow("quote, dollar, backquote")
        << "/opt/a\"b$c`d/norvel" << "\"/opt/a\\\\\"b\\\\$c\\\\`d/norvel\" %f";
    QTest::newRow("backslash") << "/opt/a\\b/norvel" << "\"/opt/a\\\\\\\\b/norvel\" %f";
    QTest::newRow("percent, unquoted") << "/opt/100%/norvel" << "/opt/100%%/norvel %f";
    QTest::newRow("tilde") << "/opt/~me/norvel" << "\"/opt/~me/norvel\" %f";
}

void TestAssociation::execLineQuotes()
{
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(GedAssociation::execLine(path), exec);
    // Read back, the value starts the same program.
    QCOMPARE(GedAssociation::execProgram(exec), path);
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

void TestAssociation::associateAndRemove_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("folder");
    QTest::newRow("freedesktop") << "" << "programs";
    QTest::newRow("GNOME (gio)") << "GNOME" << "programs";
    // Only gio reads a quoted program path; xdg-utils' own way splits it at the blank.
    QTest::newRow("GNOME, path with a blank") << "GNOME" << "My Programs";
}

// Ticking writes the default (and the user's entry for a program outside the system's folders);
// the desktop's own tools then name it, and unticking leaves nothing behind.
void TestAssociation::associateAndRemove()
{
    QFETCH(QString, desktop);
    QFETCH(QString, folder);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!desktop.isEmpty() && gio.isEmpty())
        QSKIP("gio (libglib2.0-bin) is not installed");
    if (!desktop.isEmpty())
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    program = makeProgram(tmp->filePath(folder + QStringLiteral("/norvel")));
    GedAssociation a(env);
    QVERIFY(!a.query(program).associated);
    const GedAssociation::Result on = a.associate(program);
    QVERIFY2(on.ok, qPrintable(on.error));
    const GedAssociation::State s = a.query(program);
    QVERIFY2(s.associated, qPrintable(s.defaultApp + s.error));
    QCOMPARE(s.defaultApp, QStringLiteral("org.example.Norvel.desktop"));
    QVERIFY(readFile(a.desktopFile()).contains("\nExec=" + GedAssociation::execLine(program).toUtf8() + "\n"));
    QVERIFY(readFile(a.desktopFile()).contains("\nMimeType=application/x-gedcom;\n"));
    // Both tools a desktop asks answer the same, whatever desktop the session names.
    QCOMPARE(runTool(QStringLiteral("xdg-mime"), {"query", "default", "application/x-gedcom"}, env),
             QStringLiteral("org.example.Norvel.desktop"));
    if (!gio.isEmpty())
        QVERIFY2(runTool(gio, {"mime", "application/x-gedcom"}, env).contains(": org.example.Norvel.desktop"),
                 qPrintable(runTool(gio, {"mime", "application/x-gedcom"}, env)));
    // No MIME type of our own: the system's database gives the type to both extensions.
    QVERIFY(!QFileInfo::exists(tmp->filePath(QStringLiteral("data/mime"))));
    if (QFileInfo::exists(tmp->filePath(QStringLiteral("sysdata/mime"))) &&
        !QStandardPaths::findExecutable(QStringLiteral("mimetype")).isEmpty()) {
        for (const char *name : {"aile.ged", "AILE.GED", "aile.gedcom"}) {
            const QString file = tmp->filePath(QLatin1String(name));
            writeFile(file, "0 HEAD\r\n1 CHAR UTF-8\r\n0 TRLR\r\n");
            QCOMPARE(runTool(QStringLiteral("xdg-mime"), {"query", "filetype", file}, env),
                     QStringLiteral("application/x-gedcom"));
        }
    }
    // Another program's path is not this program's association.
    QVERIFY(!a.query(QStringLiteral("/elsewhere/norvel")).associated);

    QVERIFY(a.dissociate().ok);
    QVERIFY(!a.query(program).associated);
    QCOMPARE(a.query(program).defaultApp, QString());
    QVERIFY(!QFile::exists(a.desktopFile()));
    QVERIFY(!QFile::exists(a.stateFile()));
    QVERIFY(!QFileInfo::exists(QFileInfo(a.stateFile()).absolutePath()));
    QVERIFY2(!readFile(a.mimeappsList()).contains("Norvel"), readFile(a.mimeappsList()).constData());
    if (!gio.isEmpty())
        QVERIFY(!runTool(gio, {"mime", "application/x-gedcom"}, env).contains("Norvel"));
}

// With the package installed (its entry in a system folder, its program on PATH) the box only
// sets and gives back the default: no second entry, and the user's list as it was.
void TestAssociation::installedProgramOnlySetsTheDefault()
{
    const QString installed = makeProgram(tmp->filePath(QStringLiteral("bin/norvel")));
    QDir().mkpath(tmp->filePath(QStringLiteral("sysdata/applications")));
    QVERIFY(QFile::copy(QStringLiteral(NORVEL_SOURCE_DIR "/data/org.example.Norvel.desktop"),
                        tmp->filePath(QStringLiteral("sysdata/applications/org.example.Norvel.desktop"))));
    GedAssociation a(env);
    QVERIFY(a.installedFor(installed));
    QVERIFY(!a.installedFor(program));
    makeProgram(tmp->filePath(QStringLiteral("bin/other")));
    writeFile(tmp->filePath(QStringLiteral("sysdata/applications/other.desktop")),
              "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=application/x-gedcom;\n");
    const QByteArray before = "[Default Applications]\ntext/plain=editor.desktop\napplication/x-gedcom=other.desktop\n";
    writeFile(a.mimeappsList(), before);
    QCOMPARE(a.query(installed).defaultApp, QStringLiteral("other.desktop"));
    QVERIFY(!a.query(installed).associated);
    const GedAssociation::Result on = a.associate(installed);
    QVERIFY2(on.ok, qPrintable(on.error));
    QVERIFY(a.query(installed).associated);
    QVERIFY(!QFileInfo::exists(a.desktopFile()));
    QVERIFY(!QFileInfo::exists(tmp->filePath(QStringLiteral("data/applications"))));
    QVERIFY(a.dissociate().ok);
    QCOMPARE(readFile(a.mimeappsList()), before);
    QVERIFY(!QFileInfo::exists(tmp->filePath(QStringLiteral("data/norvel"))));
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
    p.setProcessEnvironment([this, &path] {
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("NORVEL_PROGRAM"), path);
        return e;
    }());
    p.start(QStringLiteral("bash"), {QStringLiteral(NORVEL_SOURCE_DIR "/scripts/install-desktop.sh")});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    GedAssociation a(env);
    QCOMPARE(readFile(a.desktopFile()), GedAssociation::desktopEntry(path).toUtf8());
    QVERIFY(QFile::exists(a.dataHome() + QStringLiteral("/icons/hicolor/scalable/apps/org.example.Norvel.svg")));
    // Associating and removing the association again keeps the menu entry.
    QVERIFY(a.associate(path).ok);
    QVERIFY(a.dissociate().ok);
    QCOMPARE(readFile(a.desktopFile()), GedAssociation::desktopEntry(path).toUtf8());
}

QTEST_GUILESS_MAIN(TestAssociation)
#include "test_association.moc"
