/*
 * Translates between typed values and the text keys of the settings store. openSettings picks the
 * store; the other public functions work on the QSettings or system language they are given and
 * keep no state of their own. Readers go through readString and readInt, which report a missing
 * value as nullopt, and each caller then chooses its default or passes the absence on. Key names
 * are built by key() for reading and writing alike, so both sides have to use the same name.
 */
#include "settings.h"

#include <QtGlobal>

namespace norvel {

namespace {

const QString kGroup = QStringLiteral("Last Values/");

QString key(const char *name)
{
    return kGroup + QLatin1String(name);
}

// key("GedFile", 3) gives "Last Values/GedFile3".
QString key(const char *name, int k)
{
    return kGroup + QLatin1String(name) + QString::number(k);
}

std::optional<QString> readString(const QSettings &settings, const QString &name)
{
    // The check keeps a stored empty text apart from an absent value.
    if (!settings.contains(name))
        return std::nullopt;
    return settings.value(name).toString();
}

// An integer value; a value that does not read as a whole number counts as absent.
std::optional<int> readInt(const QSettings &settings, const QString &name)
{
    if (!settings.contains(name))
        return std::nullopt;
    bool ok = false;
    const int v = settings.value(name).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// A number that does not parse drops the path with it.
std::optional<StoredFile> readPair(const QSettings &settings, const QString &pathKey,
                                   const QString &recNoKey)
{
    const std::optional<QString> path = readString(settings, pathKey);
    const std::optional<int> recNo = readInt(settings, recNoKey);
    if (!path || !recNo)
        return std::nullopt;
    return StoredFile{*path, *recNo};
}

}  // namespace

std::unique_ptr<QSettings> openSettings()
{
    const QString file = qEnvironmentVariable("NORVEL_SETTINGS_FILE");
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("QDV"), QStringLiteral("Norvel"));
}

// Missing slots are skipped without leaving a gap. With a in slot 1, b in slot 2 and c as the
// current file, the result is b, a, c.
QList<StoredFile> readRecentFiles(const QSettings &settings)
{
    QList<StoredFile> files;
    for (int k = kRecentFileSlots; k >= 1; --k) {
        if (auto f = readPair(settings, key("GedFile", k), key("RecNoMain", k)))
            files.append(*f);
    }
    if (auto f = readPair(settings, key("GedFile"), key("RecNoMain")))
        files.append(*f);
    return files;
}

void writeRecentFiles(QSettings &settings, const StoredFile &current, const QList<StoredFile> &recent)
{
    // Returning here keeps the files stored earlier.
    if (recent.isEmpty())
        return;
    settings.setValue(key("GedFile"), current.path);
    settings.setValue(key("RecNoMain"), current.recNo);
    // Item 0 is skipped because current is stored in its place. Four items give min(3, 9) = 3, so
    // items 1 to 3 fill slots 1 to 3; twelve give 9, and items 10 and 11 are not stored.
    const int last = int(qMin<qsizetype>(recent.size() - 1, kRecentFileSlots));
    for (int k = 1; k <= last; ++k) {
        settings.setValue(key("GedFile", k), recent.at(k).path);
        settings.setValue(key("RecNoMain", k), recent.at(k).recNo);
    }
}

std::optional<QString> readLang(const QSettings &settings)
{
    return readString(settings, key("Lang"));
}

// initialLanguage finds this text again through languageFromName; a text that function does not
// know makes the next start use the system's language.
void writeLang(QSettings &settings, const QString &chooserText)
{
    settings.setValue(key("Lang"), chooserText);
}

Language languageForSystem(QLocale::Language systemLang)
{
    switch (systemLang) {
    case QLocale::German:
        return Language::German;
    case QLocale::Russian:
        return Language::Russian;
    case QLocale::Turkish:
        return Language::Turkish;
    default:
        return Language::English;
    }
}

// A stored name that is not recognised is treated like a missing one and is not overwritten here.
Language initialLanguage(const QSettings &settings, QLocale::Language systemLang)
{
    if (const std::optional<QString> stored = readLang(settings)) {
        if (const std::optional<Language> lang = languageFromName(*stored))
            return *lang;
    }
    return languageForSystem(systemLang);
}

std::optional<QString> readFontName(const QSettings &settings)
{
    return readString(settings, key("FontName"));
}

void writeFont(QSettings &settings, const QString &fontName, int charSet)
{
    settings.setValue(key("FontName"), fontName);
    settings.setValue(key("FontCharSet"), charSet);
}

bool readBackupFile(const QSettings &settings)
{
    // A value that is not a number also counts as on, and so does any number other than 0.
    return readInt(settings, key("BackupFile")).value_or(1) != 0;
}

void writeBackupFile(QSettings &settings, bool on)
{
    settings.setValue(key("BackupFile"), on ? 1 : 0);
}

// Top and left stay optional because 0 is a valid position, while a size of 0 can stand for "not
// stored".
WindowPlacement readWindowPlacement(const QSettings &settings)
{
    WindowPlacement p;
    p.clientWidth = readInt(settings, key("ClientWidth")).value_or(0);
    p.clientHeight = readInt(settings, key("ClientHeight")).value_or(0);
    p.top = readInt(settings, key("Top"));
    p.left = readInt(settings, key("Left"));
    return p;
}

void writeWindowPlacement(QSettings &settings, int clientWidth, int clientHeight, int top, int left)
{
    settings.setValue(key("ClientWidth"), clientWidth);
    settings.setValue(key("ClientHeight"), clientHeight);
    settings.setValue(key("Top"), top);
    settings.setValue(key("Left"), left);
}

std::optional<int> readAnsiCodePage(const QSettings &settings)
{
    const std::optional<int> cp = readInt(settings, key("AnsiCodePage"));
    if (cp && *cp > 0)
        return cp;
    return std::nullopt;
}

// Storing 0 or less has the effect of no choice, since readAnsiCodePage then returns none.
void writeAnsiCodePage(QSettings &settings, int codePage)
{
    settings.setValue(key("AnsiCodePage"), codePage);
}

}  // namespace norvel
