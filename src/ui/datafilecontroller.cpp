#include "datafilecontroller.h"

#include "codepagedialog.h"
#include "recentlyused.h"

#include "aboutpage.h"
#include "filedialogs.h"
#include "mainwindow.h"
#include "mainwindow_p.h"
#include "messenger.h"
#include "startup.h"
#include "topbar.h"
#include "personcard.h"
#include "recoveryoffer.h"
#include "saveas.h"
#include "treedocument.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace norvel {

using detail::BusyCursor;

namespace {

// While a file is read the window repaints and answers timers, but what the user clicks or
// types meanwhile is thrown away: held back, it would act on the new file once the load ends
// (a delete question for its first person, a close that quits). Questions the reader itself
// asks are modal boxes shown outside these moments and get their input as usual.
class InputDropper : public QObject {
public:
    InputDropper() { qApp->installEventFilter(this); }
    ~InputDropper() override { qApp->removeEventFilter(this); }
    // Runs what is pending, the user's input thrown away.
    static void pass()
    {
        InputDropper drop;
        QApplication::processEvents();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }
};

// The old file's commands are drawn disabled while the new one loads; their own enabled
// states are untouched and show again afterwards.
struct CommandsOff {
    explicit CommandsOff(QList<QWidget *> widgets) : widgets_(std::move(widgets))
    {
        for (QWidget *w : widgets_)
            w->setEnabled(false);
    }
    ~CommandsOff()
    {
        for (QWidget *w : widgets_)
            w->setEnabled(true);
    }
    QList<QWidget *> widgets_;
};

}  // namespace

DataFileController::DataFileController(TForm_Main &window, TreeDocument &doc, Messenger &messenger,
                                       FileDialogs &dialogs)
    : QObject(&window), w_(window), doc_(doc), messenger_(messenger), dialogs_(dialogs)
{
    recovery_ = new RecoveryOffer(*this, doc_, messenger_, w_.texts(), this);
    AboutPage *about = w_.about();
    connect(about->BitBtn_Devam, &QPushButton::clicked, this, &DataFileController::Button_DevamClick);
    connect(about->BitBtn_Dosya, &QPushButton::clicked, this, &DataFileController::BitBtn_DosyaClick);
    connect(about->YeniDosya, &QAction::triggered, this, &DataFileController::YeniDosyaClick);
    connect(about->SB_CodePage, &QToolButton::clicked, this, &DataFileController::SB_CodePageClick);
}

void DataFileController::start(const StartSettings &settings, const QStringList &arguments)
{
    ansiCodePage_ = settings.ansiCodePage;
    for (const SettingsFile &f : settings.recentInAddOrder)
        recent_.add(f.path, f.recNo);
    if (recent_.isEmpty())
        doc_.setFile(DocumentsFolder() + u'/', 1);
    else
        doc_.setFile(recent_.top().path, recent_.top().recNo);
    takeCommandLine(arguments);
    QDir::setCurrent(QFileInfo(doc_.fileName()).absolutePath());
    rebuildRecentMenu();
}

bool DataFileController::takeCommandLine(const QStringList &arguments)
{
    const CommandLine cmd = ParseCommandLine(arguments);
    if (!cmd.given || !AskToLeave(langText(w_.texts(), LangRow::AskSaveBeforeExit)))
        return false;
    doc_.setFile(cmd.gedFile, cmd.recNo);
    AddRecentFile(cmd.gedFile, cmd.recNo);
    return true;
}

bool DataFileController::ChooseDataFile()
{
    const QString chosen = dialogs_.chooseDataFile(&w_, langText(w_.texts(), LangRow::OpenOrCreateFile), QDir::currentPath());
    if (chosen.isEmpty())
        return false;
    doc_.setFileName(QFileInfo(chosen).absoluteFilePath());
    return true;
}

void DataFileController::OpenDataFile()
{
    AboutPage *about = w_.about();
    LoadContext ctx;
    ctx.texts = &w_.texts();
    ctx.ansiCodePage = reopenCodePage_ ? reopenCodePage_ : ansiCodePage_;
    reopenCodePage_.reset();
    int lastStep = -1;
    ctx.progress = [about, &lastStep](qsizetype done, qsizetype total) {
        const int step = total > 0 ? int(done * 200 / total) : 0;
        if (step == lastStep)
            return;
        lastStep = step;
        about->setProgress(done, total);
        InputDropper::pass();
    };

    OpenOutcome out;
    BusyCursor busy;
    CommandsOff off({w_.topBar(), w_.card()});
    w_.showAboutPage();
    about->setBusy(true);
    loading_ = true;
    InputDropper::pass();
    doc_.reload([&](FamilyTree &t) {
        out = norvel::OpenDataFile(t, ctx, messenger_, &guard_);
        loading_ = false;
        // A save as ANSI writes in the code page the file was read in.
        fileCodePage_ = out.read ? out.load.codePage : ansiCodePage_.value_or(kDefaultAnsiCodePage);
        about->setBusy(false);
        // The load report and the page are in place before the document announces the new
        // tree, so the card fills the lists at the size they are shown.
        loadReportShown_ = out.read && out.load.showReport();
        w_.checkPanel().loaded();
        if (loadReportShown_) {
            about->showReport(out.load.report, w_.palette().color(QPalette::Base));
            about->SB_CodePage->setVisible(out.load.encoding == EncodingChoice::ANSI);
        } else
            about->hideReport();
        const bool opened = out.status == OpenStatus::Opened;
        if (opened && !loadReportShown_)
            w_.showMainPage();
        return opened;
    });
    // Input that came while the last of the file was read goes too.
    InputDropper::pass();
    // A file that did not open leaves nothing open: the card's commands went off with the old
    // file and the About page stays.
    if (out.status != OpenStatus::Opened)
        return;
    AddRecentFile(doc_.fileName(), doc_.currentPerson());
    RecentlyUsed().add(doc_.fileName());
    recovery_->offer();
    if (doc_.tree().personCount() == 0)
        w_.prepareFirstPerson();
}

void DataFileController::SB_CodePageClick()
{
    QFile file(doc_.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The first names are near the start; a few megabytes show them for any file.
    const QByteArray bytes = file.read(4 << 20);
    file.close();
    CodePageDialog dialog(bytes, fileCodePage_, w_.texts(), &w_);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenCodePage() == fileCodePage_)
        return;
    if (!AskToLeave(langText(w_.texts(), LangRow::AskSaveBeforeExit)))
        return;
    reopenCodePage_ = dialog.chosenCodePage();
    OpenDataFile();
}

void DataFileController::AddRecentFile(const QString &path, int32_t recNo)
{
    if (recent_.add(path, recNo))
        rebuildRecentMenu();
}

void DataFileController::rebuildRecentMenu()
{
    QMenu *menu = w_.about()->LastFiles;
    menu->clear();
    for (const RecentEntry &r : recent_.entries()) {
        // The caption is the path as it stands: no accelerator letters.
        QString caption = r.path;
        caption.replace(u'&', QStringLiteral("&&"));
        QAction *a = menu->addAction(caption);
        const QString path = r.path;
        const int32_t recNo = r.recNo;
        connect(a, &QAction::triggered, this, [this, path, recNo] { LastFilesClick(path, recNo); });
    }
    menu->setEnabled(!recent_.isEmpty());
}

bool DataFileController::AskToLeave(const QString &question)
{
    // An open edit is committed or cancelled first; leaving would drop what was typed.
    if (doc_.editOpen()) {
        messenger_.MyMessageDialog(langText(w_.texts(), LangRow::EditNotFinished), MsgInformation, BtnsOk);
        return false;
    }
    // Yes goes on only when the save succeeded: a failed save keeps the file, the edits and
    // the mark.
    return !norvel::AskToSave(doc_.tree(), question, messenger_, [this] { return Save() == SaveStatus::Saved; });
}

SaveStatus DataFileController::Save()
{
    if (!doc_.isOpen())
        return SaveStatus::NotWritable;
    SaveContext ctx;
    ctx.ansiCodePage = fileCodePage_;
    ctx.offerSaveAs = true;
    SaveStatus status;
    {
        BusyCursor busy;
        status = doc_.updateFile([&](FamilyTree &t) {
            return norvel::SaveDataFile(t, backup_, w_.texts(), messenger_, ctx, &guard_);
        });
    }
    // The file changed on disk and the user keeps that change, or this name cannot be written:
    // the tree goes under another name, which becomes the open file.
    if (status == SaveStatus::SaveAsWanted)
        return SaveAs();
    return status;
}

void DataFileController::tellOutsideChange()
{
    if (doc_.isOpen() && !loading_)
        TellOutsideChange(doc_.tree(), w_.texts(), messenger_, guard_);
}

void DataFileController::BitBtn_DosyaClick()
{
    if (recent_.isEmpty()) {
        YeniDosyaClick();
        return;
    }
    w_.about()->PMenu_Files->popup(QCursor::pos());
}

void DataFileController::YeniDosyaClick()
{
    const QString question = doc_.fileName() + QStringLiteral("\r\r") + langText(w_.texts(), LangRow::AskSaveChanged);
    if (!AskToLeave(question))
        return;
    if (ChooseDataFile())
        OpenDataFile();
}

void DataFileController::LastFilesClick(const QString &path, int32_t recNo)
{
    if (!AskToLeave(langText(w_.texts(), LangRow::AskSaveBeforeExit)))
        return;
    doc_.setFile(path, recNo);
    AddRecentFile(path, recNo);
    OpenDataFile();
}

void DataFileController::Button_DevamClick()
{
    if (doc_.isOpen() && doc_.tree().personCount() > 0) {
        w_.showMainPage();
        return;
    }
    const QFileInfo info(doc_.fileName());
    if (doc_.fileName().endsWith(u'/') || info.isDir()) {
        doc_.setFileName(QDir(doc_.fileName()).filePath(QStringLiteral("Norvel.ged")));
        OpenDataFile();
        return;
    }
    if (info.isFile()) {
        OpenDataFile();
        return;
    }
    if (ChooseDataFile())
        OpenDataFile();
}

}  // namespace norvel
