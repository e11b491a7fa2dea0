#pragma once

#include "encodingchoice.h"
#include "language.h"

#include <QList>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QTranslator;

#include <functional>
#include <optional>

namespace norvel {

// What the window reads from the settings at start, at activation and writes at close. The
// settings file is the shell's (NORVEL_SETTINGS_FILE in tests).

struct SettingsFile {
    QString path;
    int recNo = 1;
};

struct StartSettings {
    QList<SettingsFile> recentInAddOrder;  // put each at the top in this order
    Language language = Language::English;
    std::optional<QString> fontName;
    std::optional<int> ansiCodePage;  // the AnsiCodePage setting, only when the user set one
};
StartSettings ReadStartSettings(QLocale::Language systemLanguage);

struct ActivateSettings {
    bool backup = true;
    int clientWidth = 0, clientHeight = 0;
    std::optional<int> top, left;
};
ActivateSettings ReadActivateSettings();

struct CloseSettings {
    SettingsFile current;
    QList<SettingsFile> recent;  // top first
    QString lang;
    bool backup = true;
    int clientWidth = 0, clientHeight = 0, top = 0, left = 0;
};
void WriteCloseSettings(const CloseSettings &s);
void WriteBackupSetting(bool on);

// The command line: an existing file (of any extension) and an optional person number.
struct CommandLine {
    bool given = false;
    QString gedFile;  // full path
    int recNo = 1;
};
CommandLine ParseCommandLine(const QStringList &arguments);  // without the program's name

// The user's documents folder, where a first data file goes (the home folder when the system
// names none); created when it does not exist yet. Without a trailing "/".
QString DocumentsFolder();

// The inner size to use: the stored one when it is at least the reference size and within nine
// tenths of the screen, the reference size otherwise.
QSize ChooseClientSize(QSize stored, QSize reference, QSize screen);
// Where a window opens that wants to stand at wanted: there, unless another window of the
// program stands at the same place; then 32 pixels right and down, as often as that place is
// taken too, starting again at the area's top left when the step leaves the area's middle.
QPoint FreeWindowPlace(QPoint wanted, const QList<QPoint> &taken, const QRect &area);
// The width the page contents scale to: the inner width, or the width that keeps the reference
// proportions when the window is relatively wider than the reference.
int EffectiveWidth(QSize reference, QSize inner);

// The window title in a title bar of the given width: head + path + tail when that fits,
// otherwise the path shortened in its middle (more of its end, the file name, is kept) around
// "…", so that head and tail always show whole. measure gives a text's width.
QString FitWindowTitle(const QString &head, const QString &path, const QString &tail, int width,
                       const std::function<int(const QString &)> &measure);

// The base name of Qt's own translations for an interface language ("qtbase_tr"), which
// translate the file dialog and the fields' context menus.
QString QtTranslationName(Language language);
// Puts translator, loaded with Qt's texts for language from Qt's translations folder, in force
// for the application (taking it out first). False when those texts are not installed.
bool InstallQtTranslation(QTranslator &translator, Language language);
// The locale of an interface language (its main country): Qt's default locale while the
// language is chosen, so that sizes, dates and file kinds Qt writes read in it.
QLocale InterfaceLocale(Language language);

}  // namespace norvel
