#pragma once

#include "encodingchoice.h"
#include "language.h"

#include <QList>
#include <QLocale>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

namespace norvel {

// The per-user settings: organisation "QDV", application "Norvel", every value in the group
// "Last Values". All functions take the QSettings to use, so tests point them at a file.

inline constexpr int kRecentFileSlots = 9;  // GedFile1 ... GedFile9

// The settings store: an ini file at $NORVEL_SETTINGS_FILE when that is set, else the native
// store of organisation "QDV", application "Norvel".
std::unique_ptr<QSettings> openSettings();

// A stored data file with its person number (GedFile/RecNoMain, GedFile<k>/RecNoMain<k>).
struct StoredFile {
    QString path;
    int recNo = 0;
    bool operator==(const StoredFile &) const = default;
};

// The stored recent files in the order they are to be put at the top of the recent list: pair 9
// down to pair 1, then the current file (so the current file ends at the top). A pair is taken
// only when both its path and its number exist; whether the file exists is the caller's check.
QList<StoredFile> readRecentFiles(const QSettings &settings);
// Writes the recent list at close: nothing when recent is empty; otherwise GedFile/RecNoMain from
// current and GedFile<k>/RecNoMain<k> from the entry at position k+1 of recent (top = position 1).
// Slots beyond the list's length are left as they are.
void writeRecentFiles(QSettings &settings, const StoredFile &current, const QList<StoredFile> &recent);

// The stored chooser text of the interface language, if any.
std::optional<QString> readLang(const QSettings &settings);
void writeLang(QSettings &settings, const QString &chooserText);

// The language of a system locale: German, Russian or Turkish for those, English for any other
// (Ukrainian is never chosen from the system).
Language languageForSystem(QLocale::Language systemLang);
// The language to start with: the stored Lang when it names a chooser entry, else the system's.
Language initialLanguage(const QSettings &settings, QLocale::Language systemLang);

// FontName: the screen font chosen in the options; FontCharSet is written with it, never read.
std::optional<QString> readFontName(const QSettings &settings);
void writeFont(QSettings &settings, const QString &fontName, int charSet);

// BackupFile, stored as 0 or 1; on when absent.
bool readBackupFile(const QSettings &settings);
void writeBackupFile(QSettings &settings, bool on);

// The main window's stored placement: inner size (0 when absent) and position (absent when not
// stored, meaning "leave the position alone").
struct WindowPlacement {
    int clientWidth = 0;
    int clientHeight = 0;
    std::optional<int> top;
    std::optional<int> left;
    bool operator==(const WindowPlacement &) const = default;
};
WindowPlacement readWindowPlacement(const QSettings &settings);
void writeWindowPlacement(QSettings &settings, int clientWidth, int clientHeight, int top, int left);

// AnsiCodePage: the Windows code page that stands for "the system's 8-bit code page", only when
// the user set one (absent, unreadable or not above 0: none). Without it the data file's header
// and the locale decide.
std::optional<int> readAnsiCodePage(const QSettings &settings);
void writeAnsiCodePage(QSettings &settings, int codePage);

}  // namespace norvel
