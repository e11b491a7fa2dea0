/*
 * Makes this program the user's default for one MIME type and can undo that later. The helpers at
 * the top read and edit single lines of mimeapps.list and desktop entries, and the class builds on
 * them. associate notes the earlier state in an INI file, writes a desktop entry where one is
 * needed, runs xdg-mime and then checks the outcome through query. dissociate works from that same
 * INI file, so the note has to reach the disk before the default is changed, and it is deleted
 * last.
 */
#include "gedassociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace norvel {

namespace {

// Section names go without brackets here; findEntry adds them when it looks for the header line.
const QString kDefaultSection = QStringLiteral("Default Applications");
const QString kAddedSection = QStringLiteral("Added Associations");

// What older versions wrote as the user's own MIME type; only removed again.
QString mimePackageText()
{
    // dissociate compares this text byte for byte with the file on disk before deleting it, so
    // even a changed space here would leave that file behind.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-gedcom\">\n"
        "    <comment>GEDCOM family tree</comment>\n"
        "    <glob pattern=\"*.ged\"/>\n"
        "    <glob pattern=\"*.GED\" case-sensitive=\"true\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

// A file that is absent or cannot be opened reads as empty bytes, which is how the callers below
// come to see a missing list as one without entries.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    // The folder may not exist yet in a fresh home, and QSaveFile does not create it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves the old content whole.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// The Exec value of a desktop entry's main group, or an empty text.
QString execOf(const QByteArray &entry)
{
    bool inMain = false;
    for (const QByteArray &raw : entry.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Each group header switches this anew, so an Exec line under a group such as [Desktop
            // Action New] is passed over.
            inMain = line == "[Desktop Entry]";
            continue;
        }
        if (inMain && line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return QString();
}

// The characters the desktop entry's rules reserve in an Exec argument; a path with one of
// them must be quoted.
bool needsQuotes(const QString &path)
{
    // A % is not in this set because it needs no quotes: execLine doubles it, and /opt/50%/norvel
    // becomes /opt/50%%/norvel %f.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (const QChar c : path) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}

// The lines of a mimeapps.list file, and the place of a key in one of its sections.
struct ListPlace {
    // -1 means not found. An entry is looked for only inside a found section, so entry >= 0
    // implies section >= 0.
    qsizetype section = -1, entry = -1;
};
ListPlace findEntry(const QStringList &lines, const QString &section, const QString &key)
{
    ListPlace p;
    const QString head = u'[' + section + u']';
    for (qsizetype i = 0; i < lines.size() && p.section < 0; ++i) {
        if (lines.at(i).trimmed() == head)
            p.section = i;
    }
    for (qsizetype i = p.section + 1; p.section >= 0 && i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(u'['))
            break;
        if (line.contains(u'=') && line.section(u'=', 0, 0).trimmed() == key) {
            p.entry = i;
            break;
        }
    }
    return p;
}

QStringList listLines(const QString &path)
{
    // Splitting "a\nb\n" gives "a", "b" and an empty piece. That last piece is dropped because
    // writeEntry ends the text with a line break again; kept, it would add a blank line at every
    // write.
    QStringList lines = QString::fromUtf8(readAll(path)).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// An empty value means removal. A key already present is replaced in its own place, so the order
// of the lines stays, and when there is nothing to remove the file is not written at all.
bool writeEntry(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QStringList lines = listLines(path);
    ListPlace p = findEntry(lines, section, key);
    const QString newLine = key + u'=' + value;
    if (p.entry >= 0) {
        if (value.isEmpty())
            lines.removeAt(p.entry);
        else
            lines[p.entry] = newLine;
    } else if (!value.isEmpty()) {
        if (p.section < 0) {
            // A missing section is added at the end: with 4 lines before, the header gets index 4
            // and the entry goes in at 5. In an existing section the new entry becomes the first
            // one under the header.
            lines << u'[' + section + u']';
            p.section = lines.size() - 1;
        }
        lines.insert(p.section + 1, newLine);
    } else {
        return true;  // nothing to remove
    }
    return writeAll(path, (lines.join(u'\n') + u'\n').toUtf8());
}

// present tells a key with an empty value from an absent key, since both return an empty text. The
// value is everything after the first "=", so a further "=" in it survives.
QString entryValue(const QString &path, const QString &section, const QString &key, bool *present)
{
    const QStringList lines = listLines(path);
    const ListPlace p = findEntry(lines, section, key);
    if (present)
        *present = p.entry >= 0;
    return p.entry >= 0 ? lines.at(p.entry).section(u'=', 1).trimmed() : QString();
}

}  // namespace

// The one environment serves for the folder paths, for finding the tools on PATH and as the
// environment of the tools themselves, so xdg-mime works on the same folders that this class
// reads.
GedAssociation::GedAssociation(QProcessEnvironment env) : env_(std::move(env)) {}

QString GedAssociation::dataHome() const
{
    const QString v = env_.value(QStringLiteral("XDG_DATA_HOME"));
    // An unset, empty or relative value is not an absolute path, so all three fall back to the
    // folder under HOME. XDG_DATA_HOME=data with HOME=/home/u gives /home/u/.local/share.
    return QDir::isAbsolutePath(v) ? v : env_.value(QStringLiteral("HOME")) + QStringLiteral("/.local/share");
}

QString GedAssociation::configHome() const
{
    const QString v = env_.value(QStringLiteral("XDG_CONFIG_HOME"));
    return QDir::isAbsolutePath(v) ? v : env_.value(QStringLiteral("HOME")) + QStringLiteral("/.config");
}

QString GedAssociation::desktopFile() const
{
    return dataHome() + QStringLiteral("/applications/") + QLatin1String(kDesktopId);
}

QString GedAssociation::installedEntry() const
{
    QString dirs = env_.value(QStringLiteral("XDG_DATA_DIRS"));
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    // The order of the folders is their precedence, so the first hit wins. Empty parts are
    // skipped, as they would otherwise point to /applications at the root.
    for (const QString &dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        const QString file = dir + QStringLiteral("/applications/") + QLatin1String(kDesktopId);
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

bool GedAssociation::installedFor(const QString &programPath) const
{
    const QString entry = installedEntry();
    return !entry.isEmpty() && startsProgram(entry, programPath);
}

QString GedAssociation::mimePackage() const
{
    return dataHome() + QStringLiteral("/mime/packages/norvel-gedcom.xml");
}

QString GedAssociation::stateFile() const
{
    return dataHome() + QStringLiteral("/norvel/ged-association.ini");
}

QString GedAssociation::mimeappsList() const
{
    return configHome() + QStringLiteral("/mimeapps.list");
}

QString GedAssociation::execLine(const QString &programPath)
{
    // Every character that gets a backslash below is also one that needsQuotes reports, so escapes
    // occur only within quotes. /opt/my app/norvel becomes "/opt/my app/norvel" %f.
    const bool quote = needsQuotes(programPath);
    // Inside a quoted argument ", `, $ and \ take a backslash; the value's own escaping then
    // doubles every backslash. A % would start a field code and is doubled.
    QString path;
    for (const QChar c : programPath) {
        // One backslash becomes four: reading the value halves them to two, and unquoting the
        // argument leaves one. For $ two are put in front, of which one remains to escape it.
        // execProgram undoes both layers, so the two methods must change together.
        if (c == u'\\')
            path += QStringLiteral("\\\\\\\\");
        else if (c == u'"' || c == u'`' || c == u'$')
            path += QStringLiteral("\\\\") + c;
        else if (c == u'%')
            path += QStringLiteral("%%");
        else
            path += c;
    }
    return quote ? u'"' + path + QStringLiteral("\" %f") : path + QStringLiteral(" %f");
}

QString GedAssociation::execProgram(const QString &exec)
{
    // The value's string escapes first (\\ is one backslash), then the argument's quoting.
    QString value;
    // Only a pair of backslashes is merged here; a single one stays for the next step. "/a\\$b" %f
    // first becomes "/a\$b" %f, and the unquoting then yields /a$b.
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec.at(i) == u'\\' && i + 1 < exec.size() && exec.at(i + 1) == u'\\') {
            value += u'\\';
            ++i;
        } else {
            value += exec.at(i);
        }
    }
    value = value.trimmed();
    QString word;
    if (value.startsWith(u'"')) {
        for (qsizetype i = 1; i < value.size(); ++i) {
            const QChar c = value.at(i);
            if (c == u'\\' && i + 1 < value.size()) {
                word += value.at(++i);
            } else if (c == u'"') {
                break;
            } else {
                word += c;
            }
        }
    } else {
        word = value.section(u' ', 0, 0);
    }
    return word.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString GedAssociation::desktopEntry(const QString &programPath)
{
    QFile f(QStringLiteral(":/norvel/org.example.Norvel.desktop"));
    const QString installed = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    QStringList lines = installed.split(u'\n');
    for (QString &line : lines) {
        // Every line that begins with Exec= is replaced, in whichever group it stands; a TryExec=
        // line does not match.
        if (line.startsWith(QStringLiteral("Exec=")))
            line = QStringLiteral("Exec=") + execLine(programPath);
    }
    return lines.join(u'\n');
}

bool GedAssociation::startsProgram(const QString &entryFile, const QString &programPath) const
{
    // An entry file that is missing or has no Exec line gives an empty program and so false.
    // associate relies on this when the user has no entry yet.
    QString program = execProgram(execOf(readAll(entryFile)));
    if (program.isEmpty())
        return false;
    // A bare name such as "norvel" is looked up on the PATH of env_ before the paths are compared.
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program, env_.value(QStringLiteral("PATH")).split(u':'));
    if (program.isEmpty())
        return false;
    const QFileInfo a(program), b(programPath);
    // Canonical paths resolve symbolic links, so a link in /usr/bin and its target count as the
    // same program. They are empty for a file that does not exist, and then the absolute paths are
    // compared instead.
    const QString ca = a.canonicalFilePath(), cb = b.canonicalFilePath();
    return !ca.isEmpty() && !cb.isEmpty() ? ca == cb : a.absoluteFilePath() == b.absoluteFilePath();
}

// out may be null, but error must not be: it is written on each failure. The call blocks until the
// tool ends, for up to 20 seconds.
bool GedAssociation::run(const QString &program, const QStringList &args, QString *out,
                         QString *error) const
{
    const QString exe = QStandardPaths::findExecutable(program, env_.value(QStringLiteral("PATH")).split(u':'));
    if (exe.isEmpty()) {
        *error = program + QStringLiteral(" is not installed.");
        return false;
    }
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(exe, args);
    if (!p.waitForFinished(20000)) {
        // The second, short wait lets the killed process be collected before p is destroyed.
        p.kill();
        p.waitForFinished(1000);
        *error = program + QStringLiteral(" did not finish.");
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") +
                 QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

GedAssociation::State GedAssociation::query(const QString &programPath) const
{
    State s;
    QString out;
    if (!run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(kMimeType)}, &out, &s.error))
        return s;
    s.defaultApp = out.section(u'\n', 0, 0).trimmed();
    // The desktop uses the user's entry of the id where there is one, else the installed one.
    const QString entry = QFileInfo(desktopFile()).isFile() ? desktopFile() : installedEntry();
    // The id alone is not enough, since an entry of that id may start a copy of the program in
    // another folder; the entry must lead to programPath as well.
    s.associated = s.defaultApp == QLatin1String(kDesktopId) && !entry.isEmpty() && startsProgram(entry, programPath);
    return s;
}

GedAssociation::Result GedAssociation::associate(const QString &programPath)
{
    Result r;
    QSettings state(stateFile(), QSettings::IniFormat);
    const QString id = QLatin1String(kDesktopId), type = QLatin1String(kMimeType);
    // What was there before is noted once, the first time; a second association must not
    // take this program's own entry for the previous owner.
    if (!state.contains(QStringLiteral("recorded"))) {
        bool present = false;
        const QString previous = readMimeDefault(mimeappsList(), type, &present);
        state.setValue(QStringLiteral("recorded"), true);
        // When this program is already the default at the first note, there is no earlier owner.
        // previousPresent is then false, and dissociate removes the line instead of writing this
        // id back.
        state.setValue(QStringLiteral("previousPresent"), present && previous != id);
        state.setValue(QStringLiteral("previousDefault"), previous);
        state.setValue(QStringLiteral("previousAdded"),
                       readMimeList(mimeappsList(), kAddedSection, type).contains(id));
        state.setValue(QStringLiteral("createdDesktop"), false);
    }
    // An installed program has its entry already; a user's entry of the same id would hide it.
    if (!installedFor(programPath) && !startsProgram(desktopFile(), programPath)) {
        const QByteArray entry = desktopEntry(programPath).toUtf8();
        // This must be read before writeAll, after which the file exists in either case. When the
        // file there was created by an earlier association, neither branch below applies and it is
        // simply overwritten.
        const bool exists = QFileInfo::exists(desktopFile());
        // Another entry of this id (an older path) is kept to be put back.
        if (exists && !state.value(QStringLiteral("createdDesktop")).toBool() &&
            !state.contains(QStringLiteral("replacedDesktop")))
            state.setValue(QStringLiteral("replacedDesktop"), readAll(desktopFile()));
        else if (!exists)
            state.setValue(QStringLiteral("createdDesktop"), true);
        if (!writeAll(desktopFile(), entry)) {
            r.error = QStringLiteral("The file %1 could not be written.").arg(desktopFile());
            return r;
        }
        // The exact bytes are kept so that dissociate can tell an untouched entry from one edited
        // since.
        state.setValue(QStringLiteral("desktopEntry"), entry);
        QString ignored;
        run(QStringLiteral("update-desktop-database"), {dataHome() + QStringLiteral("/applications")}, nullptr,
            &ignored);
    }
    // The note is forced to disk now, ahead of the xdg-mime call that changes the default.
    state.sync();
    if (state.status() != QSettings::NoError) {
        // Without the note of what was there before, the association could not be undone.
        r.error = QStringLiteral("The file %1 could not be written.").arg(stateFile());
        return r;
    }
    if (!run(QStringLiteral("xdg-mime"), {QStringLiteral("default"), id, type}, nullptr, &r.error))
        return r;
    // The tool that answers "which program opens .ged" is the one asked after writing.
    const State now = query(programPath);
    if (!now.associated) {
        r.error = now.error.isEmpty()
                      ? QStringLiteral("The desktop still opens .ged files with %1.")
                            .arg(now.defaultApp.isEmpty() ? QStringLiteral("no program") : now.defaultApp)
                      : now.error;
        return r;
    }
    r.ok = true;
    return r;
}

GedAssociation::Result GedAssociation::dissociate()
{
    Result r;
    QSettings state(stateFile(), QSettings::IniFormat);
    const QString id = QLatin1String(kDesktopId), type = QLatin1String(kMimeType);
    const QString current = readMimeDefault(mimeappsList(), type);
    // Only this program's own default is taken back; one the user chose since stays.
    if (current == id) {
        // Without an earlier default, previous is empty, which makes writeMimeDefault remove the
        // line. A failure here or in the next step returns with the state file still in place, so
        // the call can be repeated.
        const QString previous = state.value(QStringLiteral("previousPresent")).toBool()
                                     ? state.value(QStringLiteral("previousDefault")).toString()
                                     : QString();
        if (!writeMimeDefault(mimeappsList(), type, previous)) {
            r.error = QStringLiteral("The file %1 could not be written.").arg(mimeappsList());
            return r;
        }
    }
    // Some desktops' tools also add the program to the type's list of programs.
    if (state.contains(QStringLiteral("recorded")) && !state.value(QStringLiteral("previousAdded")).toBool() &&
        !removeFromMimeList(mimeappsList(), kAddedSection, type, id)) {
        r.error = QStringLiteral("The file %1 could not be written.").arg(mimeappsList());
        return r;
    }
    const QByteArray written = state.value(QStringLiteral("desktopEntry")).toByteArray();
    // An entry that differs from what was written, or for which nothing was noted, is neither
    // replaced nor removed.
    const bool ours = !written.isEmpty() && readAll(desktopFile()) == written;
    if (ours && state.contains(QStringLiteral("replacedDesktop")))
        writeAll(desktopFile(), state.value(QStringLiteral("replacedDesktop")).toByteArray());
    else if (ours && state.value(QStringLiteral("createdDesktop")).toBool())
        QFile::remove(desktopFile());
    if (ours) {
        QString ignored;
        run(QStringLiteral("update-desktop-database"), {dataHome() + QStringLiteral("/applications")}, nullptr,
            &ignored);
    }
    // The MIME type file older versions wrote for the user.
    if (state.value(QStringLiteral("createdMime")).toBool() && readAll(mimePackage()) == mimePackageText().toUtf8()) {
        QFile::remove(mimePackage());
        QString ignored;
        run(QStringLiteral("update-mime-database"), {dataHome() + QStringLiteral("/mime")}, nullptr, &ignored);
    }
    state.clear();
    // The clearing is written out before the file is removed. Left pending, it would be saved by
    // the destructor of QSettings, which would create the file again.
    state.sync();
    QFile::remove(stateFile());
    QDir().rmdir(QFileInfo(stateFile()).absolutePath());  // only when nothing else is in it
    r.ok = true;
    return r;
}

QString readMimeDefault(const QString &mimeappsList, const QString &mimeType, bool *present)
{
    return entryValue(mimeappsList, kDefaultSection, mimeType, present);
}

bool writeMimeDefault(const QString &mimeappsList, const QString &mimeType, const QString &value)
{
    return writeEntry(mimeappsList, kDefaultSection, mimeType, value);
}

QStringList readMimeList(const QString &mimeappsList, const QString &section, const QString &mimeType)
{
    // The list usually ends in ";", so empty parts are skipped: "a.desktop;b.desktop;" gives two
    // ids, and a missing entry gives none.
    return entryValue(mimeappsList, section, mimeType, nullptr).split(u';', Qt::SkipEmptyParts);
}

bool removeFromMimeList(const QString &mimeappsList, const QString &section, const QString &mimeType,
                        const QString &desktopId)
{
    QStringList ids = readMimeList(mimeappsList, section, mimeType);
    // An id that is not in the list counts as success and leaves the file untouched.
    if (!ids.contains(desktopId))
        return true;
    ids.removeAll(desktopId);
    // "a.desktop;b.desktop;" without b.desktop becomes "a.desktop;". When no id is left, the empty
    // value makes writeEntry drop the line.
    return writeEntry(mimeappsList, section, mimeType, ids.isEmpty() ? QString() : ids.join(u';') + u';');
}

}  // namespace norvel
