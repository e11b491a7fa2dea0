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

// ---------------------------------------------------------------- data file handling

void TForm_Main::followSaveState()
{
    SB_Save->setEnabled(doc_.canSave());
}

void TForm_Main::followFile()
{
    // A failed read leaves the previous title standing.
    if (doc_.isOpen())
        setWindowTitle(DataFileTitle(texts_, tree()));
    // The commands an open edit switched off stay off until it ends.
    if (!editOpen())
        applyAccess();
}

bool TForm_Main::ChooseDataFile()
{
    const QString chosen = dialogs_->chooseDataFile(this, langText(texts_, 3), QDir::currentPath());
    if (chosen.isEmpty())
        return false;
    doc_.setFileName(QFileInfo(chosen).absoluteFilePath());
    return true;
}

void TForm_Main::OpenDataFile()
{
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
    BusyCursor busy;
    showAboutPage();
    about_->setBusy(true);
    loading_ = true;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    doc_.reload([&](FamilyTree &t) {
        out = norvel::OpenDataFile(t, ctx, *messenger_);
        loading_ = false;
        about_->setBusy(false);
        // The load report and the page are in place before the document announces the new
        // tree, so the card fills the lists at the size they are shown.
        galleryDirty_ = true;
        loadReportShown_ = out.read && out.load.showReport();
        panel_.loaded();
        if (loadReportShown_)
            about_->showReport(out.load.report, palette().color(QPalette::Base));
        else
            about_->hideReport();
        const bool opened = out.status == OpenStatus::Opened;
        if (opened && !loadReportShown_)
            showMainPage();
        return opened;
    });
    // A file that did not open leaves nothing open: the card's commands went off with the old
    // file and the About page stays.
    if (out.status != OpenStatus::Opened)
        return;
    AddRecentFile(tree().GedFile, tree().RecNoMain);
    if (tree().personCount() == 0)
        prepareFirstPerson();
}

void TForm_Main::adoptTree(FamilyTree tree)
{
    showMainPage();
    doc_.adopt(std::move(tree));
    if (this->tree().personCount() == 0)
        prepareFirstPerson();
}

void TForm_Main::prepareFirstPerson()
{
    // The first person of an empty file: the editing cycle takes over from here.
    doc_.setMode(EditMode::AddingFirst);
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
    const bool writable = !tree().readOnly();
    SB_Duzelt->setEnabled(writable && doc_.isOpen());
    SB_Sil->setEnabled(writable && doc_.isOpen());
    // The picker jumps to any person, also in a read-only file.
    SB_Liste->setEnabled(doc_.isOpen() && tree().personCount() > 0);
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

bool TForm_Main::AskToLeave(const QString &question)
{
    // An open edit is committed or cancelled first; leaving would drop what was typed.
    if (editOpen()) {
        messenger_->MyMessageDialog(langText(texts_, 94), MsgInformation, BtnsOk);
        return false;
    }
    // Yes goes on only when the save succeeded: a failed save keeps the file, the edits and
    // the mark.
    return !norvel::AskToSave(tree(), question, *messenger_,
                              [this] { return Save() == SaveStatus::Saved; });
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
    const QString question = tree().GedFile + QStringLiteral("\r\r") + langText(texts_, 79);
    if (!AskToLeave(question))
        return;
    if (ChooseDataFile())
        OpenDataFile();
}

void TForm_Main::LastFilesClick(const QString &path, int32_t recNo)
{
    if (!AskToLeave(langText(texts_, 95)))
        return;
    doc_.setFile(path, recNo);
    AddRecentFile(path, recNo);
    OpenDataFile();
}

void TForm_Main::Button_DevamClick()
{
    if (doc_.isOpen() && tree().personCount() > 0) {
        showMainPage();
        return;
    }
    const QFileInfo info(tree().GedFile);
    if (tree().GedFile.endsWith(u'/') || info.isDir()) {
        doc_.setFileName(QDir(tree().GedFile).filePath(QStringLiteral("Norvel.ged")));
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
    Save();
}

SaveStatus TForm_Main::Save()
{
    if (!doc_.isOpen())
        return SaveStatus::NotWritable;
    SaveContext ctx;
    ctx.ansiCodePage = ansiCodePage_;
    BusyCursor busy;
    return doc_.updateFile([&](FamilyTree &t) { return norvel::SaveDataFile(t, backup_, texts_, *messenger_, ctx); });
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
    if (doc_.isOpen())
        showMainPage();
    // Leaving the load report of a writable file: the reader may have renumbered or cleaned
    // the data, so it counts as changed and is checked at once.
    if (doc_.isOpen() && panel_.closeStartsCheck(!tree().readOnly())) {
        doc_.setModified(true);
        ErrorCheckClick();
    }
}

void TForm_Main::ErrorCheckClick()
{
    if (!SB_Duzelt->isEnabled() || editOpen())
        return;
    const QStringList lines = ReportLines(CheckStructure(tree()));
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
    int n = 0;
    doc_.edit([&n](FamilyTree &t) {
        bool changed = false;
        n = RepairStructure(t, &changed);
        return n > 0 || changed;
    });
    messenger_->ShowPlain(RepairDoneText(n));
    SB_ErrorCloseClick();
}

}  // namespace norvel
