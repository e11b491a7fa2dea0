#include "mainwindow.h"
#include "mainwindow_p.h"

#include "aboutpage.h"
#include "cardcontent.h"
#include "filedialogs.h"
#include "imagelistdialog.h"
#include "langtexts.h"
#include "messageboxmessenger.h"
#include "personcard.h"
#include "personlabel.h"
#include "picturelogic.h"
#include "picturepanel.h"
#include "relativelist.h"
#include "startup.h"
#include "structurecheck.h"
#include "structurerepair.h"
#include "textrules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace norvel {

using detail::BusyCursor;
using detail::tip;

// ---------------------------------------------------------------- data file handling

void TForm_Main::setModified(bool on)
{
    tree_.Modified = on;
    SB_Save->setEnabled(on);
}

bool TForm_Main::ChooseDataFile()
{
    const QString chosen = dialogs_->chooseDataFile(this, langText(texts_, 3), QDir::currentPath());
    if (chosen.isEmpty())
        return false;
    tree_.GedFile = QFileInfo(chosen).absoluteFilePath();
    return true;
}

void TForm_Main::OpenDataFile()
{
    const QString previousTitle = windowTitle();
    fileOpen_ = false;
    EditState.clear();
    LoadContext ctx;
    ctx.texts = &texts_;
    ctx.ansiCodePage = ansiCodePage_;
    int lastStep = -1;
    ctx.progress = [this, &lastStep](qsizetype done, qsizetype total) {
        const int step = total > 0 ? int(done * 200 / total) : 0;
        if (step == lastStep)
            return;
        lastStep = step;
        about_->setProgress(done, total);
        // Repaint only: a click now could start a second load or close the window.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    OpenOutcome out;
    {
        BusyCursor busy;
        showAboutPage();
        about_->setBusy(true);
        loading_ = true;
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        out = OpenDataFile_(ctx);
        loading_ = false;
        about_->setBusy(false);
    }
    setModified(false);
    galleryDirty_ = true;
    // A save as ANSI writes in the code page the file was read in.
    fileCodePage_ = out.read ? out.load.codePage : ansiCodePage_.value_or(kDefaultAnsiCodePage);
    loadReportShown_ = out.read && out.load.showReport();
    panel_.loaded();
    if (loadReportShown_)
        about_->showReport(out.load.report, palette().color(QPalette::Base));
    else
        about_->hideReport();

    if (out.status != OpenStatus::Opened) {
        // Nothing is open now: the card's commands go off with the old file.
        applyAccess();
        setWindowTitle(previousTitle);
        showAboutPage();
        return;
    }
    fileOpen_ = true;
    setWindowTitle(DataFileTitle(texts_, tree_));
    applyAccess();
    if (!loadReportShown_)
        showMainPage();
    AddRecentFile(tree_.GedFile, tree_.RecNoMain);
    if (tree_.personCount() > 0)
        ShowPerson(tree_.RecNoMain);
    else
        prepareFirstPerson();
}

void TForm_Main::adoptTree(FamilyTree tree)
{
    tree_ = std::move(tree);
    if (const auto lang = languageFromName(about_->ComboBox_Lang->currentText()))
        tree_.Lang = *lang;
    if (!tree_.validPerson(tree_.RecNoMain))
        tree_.RecNoMain = 1;
    EditState.clear();
    fileOpen_ = true;
    setModified(tree_.Modified);
    setWindowTitle(DataFileTitle(texts_, tree_));
    applyAccess();
    showMainPage();
    if (tree_.personCount() > 0)
        ShowPerson(tree_.RecNoMain);
    else
        prepareFirstPerson();
}

OpenOutcome TForm_Main::OpenDataFile_(const LoadContext &ctx)
{
    return norvel::OpenDataFile(tree_, ctx, *messenger_, &guard_);
}

void TForm_Main::prepareFirstPerson()
{
    // The first person of an empty file: the editing cycle takes over from here.
    EditState = QStringLiteral("ilkEklenmektedir");
    card_->clearForNewPerson(texts_);
    card_->Lb_Info->setText(langText(texts_, 109));
    card_->Lb_RecAdet->setText(langText(texts_, 135) + QStringLiteral("0"));
    card_->Lb_RecNoMain->setText(langText(texts_, 134) + QStringLiteral("1 (") + langText(texts_, 136) + u')');
    card_->Panel_Resim->setCaption(langText(texts_, 42));
    if (onPrepareFirstPerson)
        onPrepareFirstPerson();
}

void TForm_Main::applyAccess()
{
    const bool writable = !tree_.readOnly();
    SB_Duzelt->setEnabled(writable && fileOpen_);
    SB_Sil->setEnabled(writable && fileOpen_);
    // The picker jumps to any person, also in a read-only file.
    SB_Liste->setEnabled(fileOpen_ && tree_.personCount() > 0);
    card_->applyAccess(writable);
}

void TForm_Main::AddRecentFile(const QString &path, int32_t recNo)
{
    if (recent_.add(path, recNo))
        rebuildRecentMenu();
}

void TForm_Main::rebuildRecentMenu()
{
    QMenu *menu = about_->LastFiles;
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

bool TForm_Main::AskToSave()
{
    return norvel::AskToSave(tree_, langText(texts_, 95), *messenger_, [this] { SB_SaveClick(); });
}

void TForm_Main::BitBtn_DosyaClick()
{
    if (recent_.isEmpty()) {
        YeniDosyaClick();
        return;
    }
    about_->PMenu_Files->popup(QCursor::pos());
}

void TForm_Main::YeniDosyaClick()
{
    const QString question = tree_.GedFile + QStringLiteral("\r\r") + langText(texts_, 79);
    if (norvel::AskToSave(tree_, question, *messenger_, [this] { SB_SaveClick(); }))
        return;
    if (ChooseDataFile())
        OpenDataFile();
}

void TForm_Main::LastFilesClick(const QString &path, int32_t recNo)
{
    if (AskToSave())
        return;
    tree_.GedFile = path;
    tree_.RecNoMain = recNo;
    AddRecentFile(path, recNo);
    OpenDataFile();
}

void TForm_Main::Button_DevamClick()
{
    if (fileOpen_ && tree_.personCount() > 0) {
        showMainPage();
        return;
    }
    const QFileInfo info(tree_.GedFile);
    if (tree_.GedFile.endsWith(u'/') || info.isDir()) {
        tree_.GedFile = QDir(tree_.GedFile).filePath(QStringLiteral("Norvel.ged"));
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

void TForm_Main::SB_SaveClick()
{
    if (!fileOpen_)
        return;
    SaveContext ctx;
    ctx.ansiCodePage = fileCodePage_;
    SaveStatus status;
    {
        BusyCursor busy;
        status = norvel::SaveDataFile(tree_, backup_, texts_, *messenger_, ctx, &guard_);
    }
    if (status == SaveStatus::SaveAsWanted) {
        // The file changed on disk and the user keeps it: this tree goes under another name.
        const QString chosen = dialogs_->chooseDataFile(this, langText(texts_, 3), QFileInfo(tree_.GedFile).absolutePath());
        if (!chosen.isEmpty()) {
            tree_.GedFile = QFileInfo(chosen).absoluteFilePath();
            guard_.acquire(tree_.GedFile);
            BusyCursor busy;
            if (norvel::SaveDataFile(tree_, backup_, texts_, *messenger_, ctx, &guard_) == SaveStatus::Saved) {
                setWindowTitle(DataFileTitle(texts_, tree_));
                AddRecentFile(tree_.GedFile, tree_.RecNoMain);
            }
        }
    }
    setModified(tree_.Modified);
}

// ---------------------------------------------------------------- pages

void TForm_Main::showMainPage()
{
    PageControl_Main->setCurrentWidget(card_);
}

void TForm_Main::showAboutPage()
{
    PageControl_Main->setCurrentWidget(about_);
}

void TForm_Main::SB_ErrorCloseClick()
{
    about_->hideReport();
    loadReportShown_ = false;
    if (fileOpen_)
        showMainPage();
    // Leaving the load report of a writable file: the reader may have renumbered or cleaned
    // the data, so it counts as changed and is checked at once.
    if (fileOpen_ && panel_.closeStartsCheck(!tree_.readOnly())) {
        setModified(true);
        ErrorCheckClick();
    }
}

void TForm_Main::ErrorCheckClick()
{
    if (!SB_Duzelt->isEnabled() || editOpen())
        return;
    const QStringList lines = ReportLines(CheckStructure(tree_));
    const CheckPanelLogic::CheckOutcome o = panel_.afterCheck(!lines.isEmpty());
    if (o.showPanel) {
        showAboutPage();
        about_->showReport(lines, QColor(0xff, 0xff, 0xe1));
        about_->SB_FixErrors->show();
    }
    if (o.sayNoErrors)
        messenger_->ShowPlain(kNoErrorsText);
}

void TForm_Main::SB_FixErrorsClick()
{
    if (!SB_Duzelt->isEnabled() || editOpen())
        return;
    bool changed = false;
    const int n = RepairStructure(tree_, &changed);
    messenger_->ShowPlain(RepairDoneText(n));
    SB_ErrorCloseClick();
    if (n > 0 || changed) {
        setModified(true);
        ShowPerson(tree_.RecNoMain);
    }
}

}  // namespace norvel
