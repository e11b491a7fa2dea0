// The window's gallery page, the picture report, the picture collection and the options dialog.
#include "mainwindow.h"
#include "mainwindow_p.h"

#include "aboutpage.h"
#include "cardtext.h"
#include "collection.h"
#include "datafilecontroller.h"
#include "encodingcheck.h"
#include "encodings.h"
#include "gedassociation.h"
#include "imagespage.h"
#include "messenger.h"
#include "optionsform.h"
#include "personcard.h"
#include "picturereport.h"
#include "settings.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>

namespace norvel {

// Creates the gallery and the options dialog and connects them to the window. The stacked widget
// takes ownership of images_, and the dialog is a child of the window. card_ must exist already,
// because its button is set and connected here.
void TForm_Main::wirePicturePages()
{
    images_ = new TabSheet_Images(doc_);
    PageControl_Main->addWidget(images_);
    optionsForm_ = new TOptions_Form(this);

    card_->SB_ResimList->setEnabled(doc_.isOpen());
    connect(&doc_, &TreeDocument::fileChanged, this, [this] {
        // While an edit is open the button keeps the state it has; a file change must not switch
        // it on in the middle of typing.
        if (!editOpen())
            card_->SB_ResimList->setEnabled(doc_.isOpen());
    });
    // The options are there with or without an open file.
    Action_Options->setEnabled(true);
    connect(card_->SB_ResimList, &QToolButton::clicked, this, &TForm_Main::SB_ResimListClick);
    connect(images_, &TabSheet_Images::backRequested, this, &TForm_Main::showMainPage);
    connect(images_, &TabSheet_Images::personRequested, this, [this](int32_t person) {
        if (editOpen())
            return;
        showMainPage();
        doc_.setCurrentPerson(person);
    });
    connect(images_, &TabSheet_Images::reportRequested, this, &TForm_Main::Menu_ImgFullDataClick);
    connect(Action_Options, &QAction::triggered, this, &TForm_Main::SB_OptionsClick);
    // The dialog only passes on whether to move or copy; the collecting itself is done by the
    // window, which has the document and the messenger.
    optionsForm_->onCollect = [this](bool move) { ResimleriTopla(move); };
}

bool TForm_Main::galleryNeedsRebuild() const
{
    return images_->needsRebuild();
}

void TForm_Main::clearGalleryFlag()
{
    images_->clearRebuild();
}

void TForm_Main::SB_ResimListClick()
{
    if (editOpen() || !doc_.isOpen())
        return;
    PageControl_Main->setCurrentWidget(images_);
    const TTreeData *p = tree().person(tree().RecNoMain);
    images_->BitBtn_ImagesClick(TabSheet_Images::Sender::ResimList, p ? FillHint(tree(), *p) : QString());
}

// Shows the picture report on the About page, in the order the gallery has at that moment. It only
// reads the tree, so unlike its neighbours it does not ask whether an edit is open.
void TForm_Main::Menu_ImgFullDataClick()
{
    if (!doc_.isOpen())
        return;
    showAboutPage();
    PictureReport report;
    {
        // The block ends the busy cursor as soon as the report is built, before it is shown.
        detail::BusyCursor busy;
        report = BuildPictureReport(tree(), tree().GedFile, images_->order());
    }
    about_->showReport(report.lines, QToolTip::palette().color(QPalette::ToolTipBase));
    // The structure check shows this button on the same panel, so it has to be hidden again for a
    // report that offers no repair.
    about_->SB_FixErrors->hide();
    // Closing this report repeats no check.
    panel_.kind = ReportPanelKind::PictureReport;
}

// Collects the pictures into the data file's folder. It surveys first, asks the user, then lets
// RunCollection do the work through two hooks, one that changes the tree and one that saves it.
// With move set the sources are to be deleted too, and the question says so. Nothing is changed
// before the user answers Yes.
void TForm_Main::ResimleriTopla(bool move)
{
    if (editOpen())
        return;
    const QString folder = doc_.isOpen() ? QFileInfo(tree().GedFile).absolutePath() : QString();
    const CollectionRefusal refusal = doc_.isOpen() ? CheckCollection(tree()) : CollectionRefusal::NoDataFile;
    if (refusal == CollectionRefusal::ReadOnly) {
        messenger_->MyMessageDialog(langText(texts_, LangRow::ReadOnlyNoEdit), MsgError, BtnsOk);
        return;
    }
    // Only a read-only file has a message of its own. Any other refusal, such as no open file,
    // skips the survey and goes on with a default one to the count check below.
    const OutsideSurvey survey = refusal == CollectionRefusal::None ? SurveyOutside(tree(), folder) : OutsideSurvey{};
    // Missing files count as well as those outside the folder: 3 outside and 2 missing make the
    // question speak of 5, and a tree with only missing files still gets the question.
    if (survey.outside + survey.missing == 0) {
        messenger_->MyMessageDialog(langText(texts_, LangRow::NothingToCollect), MsgInformation, BtnsOk);
        return;
    }
    QString question = langText(texts_, LangRow::WorkingDirectory) + QStringLiteral(" : ") + folder +
                       QStringLiteral("\r\r") + langText(texts_, LangRow::OutsideCount) + QStringLiteral(" : ") +
                       QString::number(survey.outside + survey.missing) + u'\r' +
                       langText(texts_, LangRow::CollectAllHere);
    if (move) {
        question += u'\r' + langText(texts_, LangRow::DeleteAfterCopy);
        // The files that would leave their folders, named before the user agrees.
        const QList<FileToMove> files = FilesToMove(tree(), folder, pictureFolders_);
        if (!files.isEmpty())
            question += QStringLiteral("\r\r") + langText(texts_, LangRow::FilesToMove) + u'\r' +
                        FilesToMoveText(files, langText(texts_, LangRow::OutsideChosenFolders));
    }
    if (messenger_->MyMessageDialog(question, MsgInformation, BtnsYesNo) != ResYes)
        return;

    CollectionResult r;
    {
        detail::BusyCursor busy;
        CollectionHooks hooks;
        hooks.apply = [this](const QList<PictureChange> &changes) {
            // The edit callback can only return whether the tree changed, so the changes that were
            // really applied are kept out here and handed back to RunCollection. An empty list
            // tells the document that nothing was edited.
            QList<PictureChange> applied;
            doc_.edit(
                [&](FamilyTree &t) {
                    applied = ApplyPictureChanges(t, changes);
                    return !applied.isEmpty();
                },
                TreeDocument::Kind::Pictures, langText(texts_, LangRow::CollectImages));
            return applied;
        };
        // The sources are deleted only after the data file naming their copies is on disk.
        hooks.save = [this] { return files_->Save() == SaveStatus::Saved; };
        r = RunCollection(tree(), move, hooks);
    }
    QString done = folder + QStringLiteral("\r\r") + QString::number(r.plan.collected()) + u' ' +
                   langText(texts_, LangRow::ImagesCopied);
    if (r.plan.notCollected() > 0)
        done += u'\r' + QString::number(r.plan.notCollected()) + u' ' + langText(texts_, LangRow::NotCollected);
    // Sources that could not be deleted matter only for a move; a copy leaves them in place by
    // intent.
    if (move && r.deleteFailed() > 0)
        done += u'\r' + QString::number(r.deleteFailed()) + u' ' + langText(texts_, LangRow::SourcesKept);
    // The stored paths may have changed, so the gallery must not go on showing what it built
    // before.
    images_->markForRebuild();
    messenger_->MyMessageDialog(done, MsgInformation, BtnsOk);
}

// Opens the options dialog on a snapshot of the present state and applies what differs after it is
// accepted. Cancel returns before any setting is written. The snapshot o stays in use afterwards,
// as the encoding to compare with and to fall back to.
void TForm_Main::SB_OptionsClick()
{
    if (editOpen())
        return;
    TOptions_Form &f = *optionsForm_;
    const QString program = QCoreApplication::applicationFilePath();
    TOptions_Form::Opening o;
    o.windowFont = font().family();
    o.encoding = doc_.encoding();
    o.backup = backupOption();
    o.associated = GedAssociation().query(program).associated;
    o.workingFolder = doc_.isOpen() ? QFileInfo(tree().GedFile).absolutePath() : QDir::currentPath();
    f.prepare(o, texts_);
    if (f.exec() != QDialog::Accepted)
        return;

    std::unique_ptr<QSettings> settings = openSettings();
    if (f.fontChanged() && !f.selectedFont().isEmpty()) {
        ApplyScreenFont(f.selectedFont());
        // The family written is the one the window has after the change, not the name picked in
        // the dialog.
        writeFont(*settings, font().family(), 1);
    }
    writeBackupFile(*settings, f.backup());
    // The backup choice goes to the settings for later runs and to the window for this one.
    setBackupOption(f.backup());

    // A new encoding is taken only when the file would read back unchanged in it, or the user
    // says so; No keeps the encoding the file had.
    EncodingChoice chosen = f.encoding();
    if (chosen != o.encoding && doc_.isOpen()) {
        SaveContext ctx;
        ctx.ansiCodePage = files_->fileCodePage();
        EncodingHints hints;
        hints.setting = files_->ansiCodePage();
        hints.localeCodePage = processLocaleCodePage();
        const EncodingCheck check = CheckEncoding(tree(), chosen, ctx, hints);
        if (!check.readsBack) {
            QString msg = langText(texts_, LangRow::EncodingLosesLetters);
            // The message names the letters that would be lost; when the check lists none, it
            // names the encoding the file would be read back as.
            msg.replace(QStringLiteral("%1"), check.lostCharacters.isEmpty() ? encodingName(check.readAs)
                                                                             : check.lostCharacters);
            // Yes loses letters: No is the default.
            if (messenger_->MyMessageDialog(msg, MsgWarning, BtnsYesNo | BtnDefaultNo) != ResYes) {
                // Setting chosen back to the old encoding also makes the steps below skip
                // themselves, so after a No here the second question is not asked. The form is set
                // back too, so that it does not keep the refused choice.
                chosen = o.encoding;
                f.setEncoding(chosen);
            }
        }
        // Letters this program reads back but other programs would show wrong: the user is
        // told before the file is written that way.
        const QString misread = chosen != o.encoding ? PeerMisreadLetters(tree(), chosen, ctx) : QString();
        if (!misread.isEmpty()) {
            QString msg = langText(texts_, LangRow::PeersMisreadLetters);
            msg.replace(QStringLiteral("%1"), misread);
            if (messenger_->MyMessageDialog(msg, MsgWarning, BtnsYesNo) != ResYes) {
                chosen = o.encoding;
                f.setEncoding(chosen);
            }
        }
    }
    if (chosen != o.encoding && doc_.isOpen()) {
        // Whether the change marks the file is worked out from the old and the new encoding before
        // the document takes the new one. When it does not, the encoding is changed without the
        // file counting as modified.
        const bool mark = EncodingChangeMarksFile(tree(), o.encoding, chosen);
        doc_.setEncoding(chosen);
        if (mark)
            doc_.setModified(true);
    }

    if (f.associationChanged()) {
        GedAssociation assoc;
        const bool on = f.CheckBox_GED->isChecked();
        // Associating needs the path of the running program; dissociating does not. Either way the
        // user gets one message, with the error text if it failed.
        const GedAssociation::Result res = on ? assoc.associate(program) : assoc.dissociate();
        if (res.ok)
            messenger_->ShowPlain(langText(texts_, on ? LangRow::AssociationDone : LangRow::AssociationRemoved));
        else
            messenger_->ShowPlain(QStringLiteral("GED Files (*.ged): ") + res.error);
    }
}

}  // namespace norvel
