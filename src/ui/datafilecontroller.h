#pragma once

#include "datafile.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace norvel {

class FileDialogs;
class Messenger;
class RecoveryOffer;
class TForm_Main;
class TreeDocument;
struct StartSettings;

// The data file of the window: which file is named at start, opening (with the busy page, the
// progress and the load report), saving, the recent-files menu, new files, and the one
// question before the open file is left.
class DataFileController : public QObject {
    Q_OBJECT
public:
    DataFileController(TForm_Main &window, TreeDocument &doc, Messenger &messenger, FileDialogs &dialogs);

    // Start-up: the recent files of the settings, then the file named first (the command
    // line's, the most recent one, or the documents folder for a new Norvel.ged).
    void start(const StartSettings &settings, const QStringList &arguments);
    // A command line naming a data file: after the leave question it becomes the named file
    // and the top of the recent files. False when it names none or the user stays.
    bool takeCommandLine(const QStringList &arguments);

    const RecentFiles &recentFiles() const { return recent_; }
    bool backupOption() const { return backup_; }
    void setBackupOption(bool on) { backup_ = on; }
    // The AnsiCodePage setting, when the user set one; the open file's code page, which its
    // next save as ANSI writes in.
    std::optional<int> ansiCodePage() const { return ansiCodePage_; }
    int fileCodePage() const { return fileCodePage_; }
    // Tells, once, of a change another program made to the open file on disk.
    void tellOutsideChange();
    // A file is being read; the window does not close under the reader.
    bool loading() const { return loading_; }
    bool loadReportShown() const { return loadReportShown_; }
    void setLoadReportShown(bool on) { loadReportShown_ = on; }

    // True when the caller may leave the open file: no edit open, and no unsaved changes or
    // the user said No, or Yes and the save succeeded.
    bool AskToLeave(const QString &question);
    SaveStatus Save();
    // Saves the tree under a name the user chooses (the dialog starts at suggested, or at the
    // open file); the tree, the title, the lock and the recent files follow the new name only
    // when that save succeeded.
    SaveStatus SaveAs(const QString &suggested = QString());
    RecoveryOffer &recovery() { return *recovery_; }

    bool ChooseDataFile();
    void OpenDataFile();
    void AddRecentFile(const QString &path, int32_t recNo);
    void BitBtn_DosyaClick();
    void YeniDosyaClick();
    void LastFilesClick(const QString &path, int32_t recNo);
    void Button_DevamClick();
    // The load report's code-page button: the user picks another code page by the names it
    // gives, and the file is read again in it.
    void SB_CodePageClick();

private:
    void rebuildRecentMenu();

    TForm_Main &w_;
    TreeDocument &doc_;
    Messenger &messenger_;
    FileDialogs &dialogs_;
    RecentFiles recent_;
    bool backup_ = true;
    std::optional<int> ansiCodePage_;
    int fileCodePage_ = kDefaultAnsiCodePage;
    std::optional<int> reopenCodePage_;  // the code page of the next open only, chosen by hand
    DataFileGuard guard_;  // the open file's lock and how it stood on disk
    bool loading_ = false;
    bool loadReportShown_ = false;
    RecoveryOffer *recovery_ = nullptr;
};

}  // namespace norvel
