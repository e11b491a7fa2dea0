#include "datafilecontroller.h"

#include <algorithm>
#include <optional>

#include "codepagedialog.h"
#include "encodecheck.h"
#include "gedzip.h"
#include "recentlyused.h"

#include "aboutpage.h"
#include "filedialogs.h"
#include "mainwindow_p.h"
#include "messenger.h"
#include "startup.h"
#include "recoveryoffer.h"
#include "saveas.h"
#include "treedocument.h"
#include "windowcontext.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace norvel {

using detail::BusyCursor;

namespace {

// While a file is read the window repaints and answers timers, but what the user clicks or
// types meanwhile is thrown away: held back, it would act on the new file once the load ends
// (a delete question for its first person, a close that quits). Questions the reader itself
// asks are modal boxes shown outside these moments and get their input as usual. It filters the
// whole application on purpose, and only for the moments it runs the pending events: input for
// any window of the program would otherwise be held back for the new file.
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

// Announces the start of a load and, however the load ends, its end.
struct LoadSpan {
    explicit LoadSpan(DataFileController &c) : c_(c) { emit c_.loadStarted(); }
    ~LoadSpan() { emit c_.loadEnded(); }
    DataFileController &c_;
};

}  // namespace

DataFileController::DataFileController(WindowContext &ctx, AboutPage &about, QObject *parent)
    : QObject(parent), ctx_(ctx), about_(about), doc_(ctx.document()), messenger_(ctx.messenger()),
      dialogs_(ctx.dialogs())
{
    recovery_ = new RecoveryOffer(*this, doc_, messenger_, ctx_.texts(), this);
    connect(about_.BitBtn_Devam, &QPushButton::clicked, this, &DataFileController::Button_DevamClick);
    connect(about_.BitBtn_Dosya, &QPushButton::clicked, this, &DataFileController::BitBtn_DosyaClick);
    connect(about_.YeniDosya, &QAction::triggered, this, &DataFileController::YeniDosyaClick);
    connect(about_.SB_CodePage, &QToolButton::clicked, this, &DataFileController::SB_CodePageClick);
}

void DataFileController::start(const StartSettings &settings, const QStringList &arguments)
{
    file_.ansiCodePageSetting = settings.ansiCodePage;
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

void DataFileController::storeInto(CloseSettings &s) const
{
    // The last file that really opened is stored: after a refused open that is the top of
    // the recent list, not the refused path.
    s.current = {doc_.tree().GedFile, doc_.tree().RecNoMain};
    if (!doc_.isOpen() && !recent_.isEmpty())
        s.current = {recent_.top().path, recent_.top().recNo};
    s.recent.clear();
    for (const RecentEntry &r : recent_.entries())
        s.recent.append({r.path, r.recNo});
    s.backup = file_.backup;
}

bool DataFileController::takeCommandLine(const QStringList &arguments)
{
    const CommandLine cmd = ParseCommandLine(arguments);
    if (!cmd.given || !AskToLeave(langText(ctx_.texts(), LangRow::AskSaveBeforeExit)))
        return false;
    doc_.setFile(cmd.gedFile, cmd.recNo);
    AddRecentFile(cmd.gedFile, cmd.recNo);
    return true;
}

bool DataFileController::ChooseDataFile()
{
    const QString chosen = dialogs_.chooseDataFile(&ctx_.window(), langText(ctx_.texts(), LangRow::OpenOrCreateFile), QDir::currentPath());
    if (chosen.isEmpty())
        return false;
    // Each file starts at its own remembered person, else at the first: the person of the file
    // being left is remembered for it, never carried over to the other file.
    rememberLeftFile();
    const QString path = QFileInfo(chosen).absoluteFilePath();
    doc_.setFile(path, std::max(1, recent_.recNoOf(path)));
    return true;
}

void DataFileController::rememberLeftFile()
{
    if (doc_.isOpen() && doc_.tree().validPerson(doc_.currentPerson()))
        AddRecentFile(doc_.fileName(), doc_.currentPerson());
}

void DataFileController::OpenDataFile()
{
    AboutPage *about = &about_;
    LoadContext ctx;
    ctx.texts = &ctx_.texts();
    ctx.ansiCodePage = reopenCodePage_ ? reopenCodePage_ : file_.ansiCodePageSetting;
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
    std::optional<LoadSpan> span(std::in_place, *this);
    about->setBusy(true);
    loading_ = true;
    InputDropper::pass();
    doc_.reload([&](FamilyTree &t) {
        out = norvel::OpenDataFile(t, ctx, messenger_, &file_.guard);
        loading_ = false;
        // A save as ANSI writes in the code page the file was read in.
        file_.fileRead(out.read ? std::optional<int>(out.load.codePage) : std::nullopt);
        about->setBusy(false);
        // The load report and the page are in place before the document announces the new
        // tree, so the card fills the lists at the size they are shown.
        const bool report = out.read && out.load.showReport();
        emit fileRead(out.read, report ? out.load.report : QStringList(), out.load.encoding == EncodingChoice::ANSI);
        const bool opened = out.status == OpenStatus::Opened;
        if (opened && !report)
            emit cardPageWanted();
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
    // The card takes input again before the first person's form puts the cursor in it.
    span.reset();
    // A file that opened read-only because it cannot be written where it is: said now, with
    // the way to keep a copy, not only at the first save.
    if (const std::optional<LangRow> why = ReadOnlyReason(out)) {
        const QString msg = doc_.fileName() + QStringLiteral("\r\r") + langText(ctx_.texts(), *why) + QStringLiteral("\r\r") +
                            langText(ctx_.texts(), LangRow::SaveAsNow);
        if (messenger_.MyMessageDialog(msg, MsgWarning, BtnsYesNo | BtnDefaultNo) == ResYes)
            SaveAs();
    }
    if (doc_.tree().personCount() == 0)
        emit emptyFileOpened();
}

void DataFileController::SB_CodePageClick()
{
    // The first names are near the start; a few megabytes show them for any file. An archive's
    // names are in its gedcom.ged.
    QByteArray bytes;
    if (IsGedzipPath(doc_.fileName())) {
        bytes = ReadGedzip(doc_.fileName(), QString()).gedcom.left(4 << 20);
        if (bytes.isEmpty())
            return;
    } else {
        QFile file(doc_.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return;
        bytes = file.read(4 << 20);
    }
    CodePageDialog dialog(bytes, file_.saveCodePage, ctx_.texts(), &ctx_.window());
    if (dialog.exec() != QDialog::Accepted || dialog.chosenCodePage() == file_.saveCodePage)
        return;
    if (!AskToLeave(langText(ctx_.texts(), LangRow::AskSaveBeforeExit)))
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
    QMenu *menu = about_.LastFiles;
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
        messenger_.MyMessageDialog(langText(ctx_.texts(), LangRow::EditNotFinished), MsgInformation, BtnsOk);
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
    // A change from outside not told yet (made while this window was in use) is offered to be
    // read first, as on coming back to the window; read again, nothing is saved over it.
    if (!doc_.readOnly() && offerReading())
        return SaveStatus::Cancelled;
    SaveContext ctx;
    ctx.ansiCodePage = file_.saveCodePage;
    ctx.gedcom = file_.saveGedcom;
    ctx.offerSaveAs = true;
    SaveStatus status;
    bool replaced = false;
    {
        BusyCursor busy;
        status = doc_.updateFile([&](FamilyTree &t) {
            return norvel::SaveDataFile(t, file_.backup, ctx_.texts(), messenger_, ctx, &file_.guard, &replaced);
        });
    }
    // The file changed on disk and the user keeps that change, or this name cannot be written:
    // the tree goes under another name, which becomes the open file.
    if (status == SaveStatus::SaveAsWanted)
        return SaveAs();
    // The file holds "?" where the tree has letters: the window shows what the file holds, on
    // the page it was on (the file was just written here: its load report tells nothing new).
    if (status == SaveStatus::Saved && replaced)
        readAgain(true);
    return status;
}

void DataFileController::readAgain(bool toCard)
{
    doc_.setFile(doc_.fileName(), doc_.currentPerson());
    OpenDataFile();
    if (toCard && doc_.isOpen())
        emit cardPageWanted();
}

bool DataFileController::saveCopy(const QString &path)
{
    SaveContext ctx;
    ctx.ansiCodePage = file_.saveCodePage;
    ctx.gedcom = file_.saveGedcom;
    QString why;
    WriteProblem problem = WriteProblem::Other;
    bool saved;
    {
        BusyCursor busy;
        saved = doc_.updateFile([&](FamilyTree &t) {
            // The copy keeps every letter: an encoding that cannot hold them all gives way to UTF-8.
            const EncodingChoice own = t.Encoding;
            if (!TreeFitsEncoding(t, own, ctx.ansiCodePage))
                t.Encoding = EncodingChoice::UTF8;
            const bool ok = SaveGedcomFile(t, path, ctx, QString(), &why, nullptr, &problem);
            t.Encoding = own;
            return ok;
        });
    }
    if (!saved)
        messenger_.MyMessageDialog(path + QStringLiteral("\r\r") + langText(ctx_.texts(), LangRow::SaveFailed) +
                                       SaveFailureReason(ctx_.texts(), problem, why),
                                   MsgError, BtnsOk);
    return saved;
}

void DataFileController::tellOutsideChange()
{
    if (!doc_.isOpen() || loading_)
        return;
    // An open edit is not read over: the change is told, and saving asks before overwriting it.
    if (doc_.editOpen()) {
        TellOutsideChange(doc_.tree(), ctx_.texts(), messenger_, file_.guard);
        return;
    }
    offerReading();
}

bool DataFileController::offerReading()
{
    // Unsaved changes are never read over: they go to a copy beside the file first.
    const QString keepAs = doc_.modified() ? RecoveryCopyName(doc_.fileName()) : QString();
    if (!AskToReloadChangedFile(doc_.tree(), ctx_.texts(), messenger_, file_.guard, keepAs))
        return false;
    if (!keepAs.isEmpty() && !saveCopy(keepAs))
        return false;
    // Without a copy the window holds the only tree left when the file on disk is gone or
    // cannot be read: it stays, and saving writes it again.
    if (keepAs.isEmpty()) {
        LoadContext ctx;
        ctx.texts = &ctx_.texts();
        ctx.ansiCodePage = file_.ansiCodePageSetting;
        bool readable;
        {
            BusyCursor busy;
            readable = DataFileReadsAsTree(doc_.fileName(), ctx);
        }
        if (!readable) {
            messenger_.MyMessageDialog(doc_.fileName() + QStringLiteral("\r\r") + langText(ctx_.texts(), kTextChangedOutside),
                                       MsgWarning, BtnsOk);
            return false;
        }
    }
    readAgain();
    return true;
}

void DataFileController::BitBtn_DosyaClick()
{
    if (recent_.isEmpty()) {
        YeniDosyaClick();
        return;
    }
    about_.PMenu_Files->popup(QCursor::pos());
}

void DataFileController::YeniDosyaClick()
{
    const QString question = doc_.fileName() + QStringLiteral("\r\r") + langText(ctx_.texts(), LangRow::AskSaveChanged);
    if (!AskToLeave(question))
        return;
    if (ChooseDataFile())
        OpenDataFile();
}

void DataFileController::LastFilesClick(const QString &path, int32_t recNo)
{
    if (!AskToLeave(langText(ctx_.texts(), LangRow::AskSaveBeforeExit)))
        return;
    // The menu's number may be older than the list's (the file was left at another person).
    const int32_t remembered = path == doc_.fileName() ? doc_.currentPerson() : recent_.recNoOf(path);
    if (remembered > 0)
        recNo = remembered;
    rememberLeftFile();
    doc_.setFile(path, recNo);
    AddRecentFile(path, recNo);
    OpenDataFile();
}

void DataFileController::Button_DevamClick()
{
    if (doc_.isOpen() && doc_.tree().personCount() > 0) {
        emit cardPageWanted();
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
