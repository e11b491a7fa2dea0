/*
 * Makes the program the user's opener of .ged files, and undoes that, through files in the user's
 * data folder, an entry in mimeapps.list and the xdg tools. associate notes the earlier default,
 * writes the desktop entry and the MIME package where needed, saves the notes, sets the default
 * and has query confirm it. dissociate reads the notes back to decide what to restore, remove or
 * leave, then deletes them. The ini file at stateFile() is what links the two calls, so they may
 * happen in different runs of the program.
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

// Compared with whole trimmed lines, case-sensitively, and also written as the header when a list
// has no such section.
const QString kDefaultSection = QStringLiteral("[Default Applications]");

// dissociate deletes the package file only while its bytes equal this text. After a change here,
// packages already on disk no longer match and stay behind.
QString mimePackageText()
{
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

// A file that cannot be opened reads as empty, so a missing desktop entry has no Exec line and a
// missing list has no default.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves the old content in place.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// The Exec line of a desktop entry, or an empty text.
QString execOf(const QByteArray &entry)
{
    // The first Exec line in the file wins, whichever section it stands in.
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return QString();
}

}  // namespace

GedAssociation::GedAssociation(QProcessEnvironment env) : env_(std::move(env)) {}

QString GedAssociation::dataHome() const
{
    const QString v = env_.value(QStringLiteral("XDG_DATA_HOME"));
    // An unset variable gives an empty text, which is not an absolute path, so unset, empty and
    // relative values all fall back to HOME. With HOME=/home/u that is /home/u/.local/share.
    return QDir::isAbsolutePath(v) ? v : env_.value(QStringLiteral("HOME")) + QStringLiteral("/.local/share");
}

QString GedAssociation::configHome() const
{
    const QString v = env_.value(QStringLiteral("XDG_CONFIG_HOME"));
    // Same rule as in dataHome: anything but an absolute path falls back to HOME.
    return QDir::isAbsolutePath(v) ? v : env_.value(QStringLiteral("HOME")) + QStringLiteral("/.config");
}

QString GedAssociation::desktopFile() const
{
    return dataHome() + QStringLiteral("/applications/") + QLatin1String(kDesktopId);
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

// query and associate compare this text with the Exec line on disk, so a change in the quoting
// makes existing entries count as foreign until associate rewrites them. The path /opt/a$b gives
// "/opt/a\\$b" %f, and 50% in a path becomes 50%%.
QString GedAssociation::execLine(const QString &programPath)
{
    // Inside a quoted argument ", `, $ and \ take a backslash; the value's own escaping then
    // doubles every backslash. A % would start a field code and is doubled.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == u'\\')
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == u'"' || c == u'`' || c == u'$')
            quoted += QStringLiteral("\\\\") + c;
        else if (c == u'%')
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    return u'"' + quoted + QStringLiteral("\" %f");
}

QString GedAssociation::desktopEntry(const QString &programPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Norvel\n"
                          "GenericName=Family Tree Editor\n"
                          "Comment=Family trees in GEDCOM files\n"
                          "Exec=%1\n"
                          "Icon=norvel\n"
                          "Terminal=false\n"
                          "MimeType=application/x-gedcom;\n"
                          "Categories=Office;\n")
        .arg(execLine(programPath));
}

// Runs a tool to its end with the environment of this object. error must point to a string, since
// every failure writes to it; out may be null. On success error is left untouched.
bool GedAssociation::run(const QString &program, const QStringList &args, QString *out,
                         QString *error) const
{
    // The search uses PATH from env_, not the process's own, so a test environment decides which
    // tools are found.
    const QString exe = QStandardPaths::findExecutable(program, env_.value(QStringLiteral("PATH")).split(u':'));
    if (exe.isEmpty()) {
        *error = program + QStringLiteral(" is not installed.");
        return false;
    }
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(exe, args);
    if (!p.waitForFinished(20000)) {
        // The killed process gets up to a second to end before the QProcess object is destroyed.
        p.kill();
        p.waitForFinished(1000);
        *error = program + QStringLiteral(" did not finish.");
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    // The exit code means something only after a normal exit, so a crash is checked for first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") +
                 QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

// Both the default's name and the Exec line must match. If the entry starts the program from
// another path, associated is false although defaultApp names this program. When xdg-mime fails,
// only error is filled in.
GedAssociation::State GedAssociation::query(const QString &programPath) const
{
    State s;
    QString out;
    if (!run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                          QLatin1String(kMimeType)}, &out, &s.error))
        return s;
    s.defaultApp = out.section(u'\n', 0, 0).trimmed();
    s.associated = s.defaultApp == QLatin1String(kDesktopId) &&
                   execOf(readAll(desktopFile())) == execLine(programPath);
    return s;
}

// Can be repeated, for example after the program has moved: the first call's notes stay, and an
// outdated Exec line is replaced. On failure, files and notes made so far remain, and dissociate
// can work from them.
GedAssociation::Result GedAssociation::associate(const QString &programPath)
{
    Result r;
    // Changes are held in memory at first; on an early return the destructor still saves them.
    QSettings state(stateFile(), QSettings::IniFormat);
    // What was there before is noted once, the first time; a second association must not
    // take this program's own entry for the previous owner.
    if (!state.contains(QStringLiteral("recorded"))) {
        bool present = false;
        const QString previous = readMimeDefault(mimeappsList(), QLatin1String(kMimeType), &present);
        state.setValue(QStringLiteral("recorded"), true);
        // If this program was already the default before the first note, it does not count as a
        // previous owner, and dissociate then removes the entry instead of putting it back.
        state.setValue(QStringLiteral("previousPresent"), present && previous != QLatin1String(kDesktopId));
        state.setValue(QStringLiteral("previousDefault"), previous);
        state.setValue(QStringLiteral("createdDesktop"), false);
        state.setValue(QStringLiteral("createdMime"), false);
    }
    const QByteArray entry = desktopEntry(programPath).toUtf8();
    const QByteArray oldEntry = readAll(desktopFile());
    // Only the Exec lines are compared. An entry that already starts this path is neither
    // rewritten nor noted as written, so other edits in it survive.
    if (execOf(oldEntry) != execLine(programPath)) {
        // Another entry of this id (an older path) is kept to be put back.
        if (QFileInfo::exists(desktopFile()) && !state.value(QStringLiteral("createdDesktop")).toBool() &&
            !state.contains(QStringLiteral("replacedDesktop")))
            state.setValue(QStringLiteral("replacedDesktop"), oldEntry);
        else if (!QFileInfo::exists(desktopFile()))
            state.setValue(QStringLiteral("createdDesktop"), true);
        if (!writeAll(desktopFile(), entry)) {
            r.error = QStringLiteral("The file %1 could not be written.").arg(desktopFile());
            return r;
        }
        // Noted only after the write succeeded; dissociate touches the desktop file only while it
        // still has exactly these bytes.
        state.setValue(QStringLiteral("desktopEntry"), entry);
    }
    // A package that is already there is kept as it is, and createdMime stays as noted, so
    // dissociate does not remove a file found here the first time.
    if (!QFileInfo::exists(mimePackage())) {
        if (!writeAll(mimePackage(), mimePackageText().toUtf8())) {
            r.error = QStringLiteral("The file %1 could not be written.").arg(mimePackage());
            return r;
        }
        state.setValue(QStringLiteral("createdMime"), true);
    }
    // Forces the notes to disk now, so that status() can report a failure before xdg-mime changes
    // the default.
    state.sync();
    if (state.status() != QSettings::NoError) {
        // Without the note of what was there before, the association could not be undone.
        r.error = QStringLiteral("The file %1 could not be written.").arg(stateFile());
        return r;
    }
    // run needs a place for its message, but a failed database update does not stop the
    // association.
    QString ignored;
    // The system's database already knows *.ged; the user's own one is only brought up to date.
    run(QStringLiteral("update-mime-database"), {dataHome() + QStringLiteral("/mime")}, nullptr, &ignored);
    if (!run(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QLatin1String(kDesktopId),
                                          QLatin1String(kMimeType)}, nullptr, &r.error))
        return r;
    // A successful exit of xdg-mime is not taken as proof; query asks again which program is the
    // default.
    const State now = query(programPath);
    if (!now.associated) {
        r.error = now.error.isEmpty()
                      ? QStringLiteral("The desktop still opens .ged files with %1.").arg(now.defaultApp)
                      : now.error;
        return r;
    }
    r.ok = true;
    return r;
}

// Without notes every lookup below gives false or empty: the files stay, and only a default naming
// this program is removed. It then still reports ok.
GedAssociation::Result GedAssociation::dissociate()
{
    Result r;
    QSettings state(stateFile(), QSettings::IniFormat);
    const QString current = readMimeDefault(mimeappsList(), QLatin1String(kMimeType));
    // Only this program's own default is taken back; one the user chose since stays.
    if (current == QLatin1String(kDesktopId)) {
        // An empty previous makes writeMimeDefault delete the line. With other.desktop noted as
        // present, the line becomes application/x-gedcom=other.desktop again.
        const QString previous = state.value(QStringLiteral("previousPresent")).toBool()
                                     ? state.value(QStringLiteral("previousDefault")).toString()
                                     : QString();
        // Returning here keeps the notes, so the call can be repeated.
        if (!writeMimeDefault(mimeappsList(), QLatin1String(kMimeType), previous)) {
            r.error = QStringLiteral("The file %1 could not be written.").arg(mimeappsList());
            return r;
        }
    }
    const QByteArray written = state.value(QStringLiteral("desktopEntry")).toByteArray();
    // A desktop file edited since it was written no longer matches and is left alone.
    const bool ours = !written.isEmpty() && readAll(desktopFile()) == written;
    if (ours && state.contains(QStringLiteral("replacedDesktop")))
        writeAll(desktopFile(), state.value(QStringLiteral("replacedDesktop")).toByteArray());
    else if (ours && state.value(QStringLiteral("createdDesktop")).toBool())
        QFile::remove(desktopFile());
    if (state.value(QStringLiteral("createdMime")).toBool() &&
        readAll(mimePackage()) == mimePackageText().toUtf8()) {
        QFile::remove(mimePackage());
        QString ignored;
        run(QStringLiteral("update-mime-database"), {dataHome() + QStringLiteral("/mime")}, nullptr, &ignored);
    }
    state.clear();
    // With the cleared state already written, nothing is pending that the destructor could save,
    // which would bring back the file removed next. Without the recorded mark, the next associate
    // notes the previous owner afresh.
    state.sync();
    QFile::remove(stateFile());
    QDir().rmdir(QFileInfo(stateFile()).absolutePath());  // only when nothing else is in it
    r.ok = true;
    return r;
}

QString readMimeDefault(const QString &mimeappsList, const QString &mimeType, bool *present)
{
    if (present)
        *present = false;
    bool inDefaults = false;
    // The first matching line inside the section decides. Lines in other sections are passed over,
    // even if they name the same type.
    for (const QByteArray &raw : readAll(mimeappsList).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inDefaults = line == kDefaultSection;
            continue;
        }
        if (inDefaults && line.section(u'=', 0, 0).trimmed() == mimeType && line.contains(u'=')) {
            if (present)
                *present = true;
            // Everything after the first = is returned, so a list such as a.desktop;b.desktop;
            // comes back whole.
            return line.section(u'=', 1).trimmed();
        }
    }
    return QString();
}

// Changes at most one entry and writes the whole list back. For a missing file and a non-empty
// value the result is the section header followed by the new line.
bool writeMimeDefault(const QString &mimeappsList, const QString &mimeType, const QString &value)
{
    // Text ending in a line break splits into one extra empty item. It is dropped, since the join
    // at the end adds a final break: "a\n" becomes "a" and then "a\n" again.
    QStringList lines = QString::fromUtf8(readAll(mimeappsList)).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype section = -1, entry = -1;
    for (qsizetype i = 0; i < lines.size() && section < 0; ++i) {
        if (lines.at(i).trimmed() == kDefaultSection)
            section = i;
    }
    // The search stops at the next header, so an entry of the same type in a later section is
    // never changed.
    for (qsizetype i = section + 1; section >= 0 && i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(u'['))
            break;
        if (line.contains(u'=') && line.section(u'=', 0, 0).trimmed() == mimeType) {
            entry = i;
            break;
        }
    }
    const QString newLine = mimeType + u'=' + value;
    if (entry >= 0) {
        if (value.isEmpty())
            lines.removeAt(entry);
        else
            lines[entry] = newLine;
    } else if (!value.isEmpty()) {
        if (section < 0) {
            lines << kDefaultSection;
            section = lines.size() - 1;
        }
        // A new entry goes directly below the header, which keeps it inside the section whatever
        // follows.
        lines.insert(section + 1, newLine);
    }
    return writeAll(mimeappsList, (lines.join(u'\n') + u'\n').toUtf8());
}

}  // namespace norvel
