#pragma once

#include "openfile.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace norvel {

class AboutPage;
class FileDialogs;
class Messenger;
class RecoveryOffer;
class TreeDocument;
class WindowContext;
struct CloseSettings;
struct StartSettings;

// The data file of the window: which file is named at start, opening (with the About page's
// progress), saving, the recent-files menu, new files, and the one question before the open
// file is left. It drives the About page's file buttons; what happens to the other pages it
// announces by its signals.
class DataFileController : public QObject {
    Q_OBJECT
public:
    DataFileController(WindowContext &ctx, AboutPage &about, QObject *parent = nullptr);

    // Start-up: the recent files of the settings, then the file named first (the command
    // line's, the most recent one, or the documents folder for a new Norvel.ged).
    void start(const StartSettings &settings, const QStringList &arguments);
    // A command line naming a data file: after the leave question it becomes the named file
    // and the top of the recent files. False when it names none or the user stays.
    bool takeCommandLine(const QStringList &arguments);

    const RecentFiles &recentFiles() const { return recent_; }
    bool backupOption() const { return file_.backup; }
    void setBackupOption(bool on) { file_.backup = on; }
    // The AnsiCodePage setting, when the user set one; the open file's code page, which its
    // next save as ANSI writes in.
    std::optional<int> ansiCodePage() const { return file_.ansiCodePageSetting; }
    int fileCodePage() const { return file_.saveCodePage; }
    // Tells, once, of a change another program made to the open file on disk, and offers to
    // read the file again (unsaved changes are first saved as a copy beside it).
    void tellOutsideChange();
    // A file is being read; the window does not close under the reader.
    bool loading() const { return loading_; }
    // What the settings keep of the files at the close: the last file that really opened, the
    // recent files and the backup choice.
    void storeInto(CloseSettings &s) const;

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
    // Remembers the open file's current person in the recent list before another file opens.
    void rememberLeftFile();
    void BitBtn_DosyaClick();
    void YeniDosyaClick();
    void LastFilesClick(const QString &path, int32_t recNo);
    void Button_DevamClick();
    // The load report's code-page button: the user picks another code page by the names it
    // gives, and the file is read again in it.
    void SB_CodePageClick();

signals:
    // A file is being read: the About page is shown and the other commands wait.
    void loadStarted();
    void loadEnded();
    // The reader is through (read: it got the tree) with this report to show (empty: none);
    // sent before the document announces the new tree, so the pages are in place for it.
    // eightBit: the file was read as 8-bit text, so another code page may be offered.
    void fileRead(bool read, const QStringList &report, bool eightBit);
    // The card is the page to show now (a file opened without a report, or "DEVAM").
    void cardPageWanted();
    // A file without persons opened: the card waits for the first one.
    void emptyFileOpened();

private:
    void rebuildRecentMenu();
    // Reads the open file again from the disk, at the person shown now; toCard: the card comes
    // into view also where the file has a load report (a file just written here: its report
    // tells nothing new).
    void readAgain(bool toCard = false);
    // Once for each change from outside: offers to read the file again (unsaved changes saved
    // as a copy first). True when it was read again.
    bool offerReading();
    // Writes the tree as it is to path without making it the open file (in UTF-8 when its
    // encoding cannot hold every letter); tells the user when that fails.
    bool saveCopy(const QString &path);

    WindowContext &ctx_;
    AboutPage &about_;
    TreeDocument &doc_;
    Messenger &messenger_;
    FileDialogs &dialogs_;
    RecentFiles recent_;
    OpenFileState file_;  // the code pages, the lock and the backup choice of the open file
    std::optional<int> reopenCodePage_;  // the code page of the next open only, chosen by hand
    bool loading_ = false;
    RecoveryOffer *recovery_ = nullptr;
};

}  // namespace norvel
