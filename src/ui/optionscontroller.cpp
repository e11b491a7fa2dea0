/*
 * Runs the options form and carries out what was chosen in it. open records the current state,
 * shows the form and, after OK, applies the differences in a fixed order: language, font, backup,
 * encoding, file association. collect is called from within the form through onCollect; it copies
 * or moves outside pictures into the data file's folder and reports the outcome. Both methods do
 * nothing while an edit is open.
 */
#include "optionscontroller.h"

#include "cardpictures.h"
#include "collection.h"
#include "datafilecontroller.h"
#include "encodingcheck.h"
#include "encodings.h"
#include "gallerypage.h"
#include "gedassociation.h"
#include "mainwindow_p.h"
#include "messenger.h"
#include "optionsform.h"
#include "settings.h"
#include "windowcontext.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace norvel {

OptionsController::OptionsController(WindowContext &ctx, DataFileController &files, CardPictures &pictures,
                                     TabSheet_Images &gallery, std::function<void(const QString &)> applyFont,
                                     QObject *parent)
    : QObject(parent), ctx_(ctx), files_(files), pictures_(pictures), gallery_(gallery),
      applyFont_(std::move(applyFont)), form_(*new TOptions_Form(ctx))
{
    form_.onCollect = [this](bool move) { collect(move); };
}

// Asks, then brings the pictures that lie outside the data file's folder into it; with move, the
// originals are deleted afterwards.
void OptionsController::collect(bool move)
{
    TreeDocument &doc = ctx_.document();
    if (doc.editOpen())
        return;
    const QString folder = doc.isOpen() ? QFileInfo(doc.tree().GedFile).absolutePath() : QString();
    const CollectionRefusal refusal = doc.isOpen() ? CheckCollection(doc.tree()) : CollectionRefusal::NoDataFile;
    if (refusal == CollectionRefusal::ReadOnly) {
        ctx_.messenger().MyMessageDialog(langText(ctx_.texts(), LangRow::ReadOnlyNoEdit), MsgError, BtnsOk);
        return;
    }
    // Any refusal other than read-only, such as no open file, leaves an empty survey and so ends
    // in the "nothing to collect" message below.
    const OutsideSurvey survey = refusal == CollectionRefusal::None ? SurveyOutside(doc.tree(), folder) : OutsideSurvey{};
    // Missing pictures count too: 3 outside and 2 missing are announced as 5, and 2 missing alone
    // still lead to the question.
    if (survey.outside + survey.missing == 0) {
        ctx_.messenger().MyMessageDialog(langText(ctx_.texts(), LangRow::NothingToCollect), MsgInformation, BtnsOk);
        return;
    }
    QString question = langText(ctx_.texts(), LangRow::WorkingDirectory) + QStringLiteral(" : ") + folder +
                       QStringLiteral("\r\r") + langText(ctx_.texts(), LangRow::OutsideCount) + QStringLiteral(" : ") +
                       QString::number(survey.outside + survey.missing) + u'\r' +
                       langText(ctx_.texts(), LangRow::CollectAllHere);
    if (move) {
        question += u'\r' + langText(ctx_.texts(), LangRow::DeleteAfterCopy);
        // The files that would leave their folders, named before the user agrees.
        const QList<FileToMove> files = FilesToMove(doc.tree(), folder, pictures_.chosenFolders());
        if (!files.isEmpty())
            question += QStringLiteral("\r\r") + langText(ctx_.texts(), LangRow::FilesToMove) + u'\r' +
                        FilesToMoveText(files, langText(ctx_.texts(), LangRow::OutsideChosenFolders));
    }
    // With the move option Yes removes the originals: Enter must not.
    if (ctx_.messenger().MyMessageDialog(question, MsgInformation, move ? BtnsYesNo | BtnDefaultNo : BtnsYesNo) != ResYes)
        return;

    CollectionResult r;
    {
        // The enclosing block ends the busy cursor before the closing message waits for the user.
        detail::BusyCursor busy;
        CollectionHooks hooks;
        hooks.apply = [this, &doc](const QList<PictureChange> &changes) {
            QList<PictureChange> applied;
            // The changes go through the document's edit, labelled as a picture change, rather
            // than straight into the tree. The lambda reports whether anything was changed, and
            // the applied changes are handed back to RunCollection.
            doc.edit(
                [&](FamilyTree &t) {
                    applied = ApplyPictureChanges(t, changes);
                    return !applied.isEmpty();
                },
                TreeDocument::Kind::Pictures, langText(ctx_.texts(), LangRow::CollectImages));
            return applied;
        };
        // The sources are deleted only after the data file naming their copies is on disk.
        hooks.save = [this] { return files_.Save() == SaveStatus::Saved; };
        // The hooks refer to doc and this controller, and are used only for this run.
        r = RunCollection(doc.tree(), move, hooks);
    }
    QString done = folder + QStringLiteral("\r\r") + QString::number(r.plan.collected()) + u' ' +
                   langText(ctx_.texts(), LangRow::ImagesCopied);
    // Failures get a line only when there are some: 5 collected and 2 not collected give two
    // counts, and a run without trouble gives just the first. Sources that could not be deleted
    // matter only for a move.
    if (r.plan.notCollected() > 0)
        done += u'\r' + QString::number(r.plan.notCollected()) + u' ' + langText(ctx_.texts(), LangRow::NotCollected);
    if (move && r.deleteFailed() > 0)
        done += u'\r' + QString::number(r.deleteFailed()) + u' ' + langText(ctx_.texts(), LangRow::SourcesKept);
    // The pictures' paths may have changed, so the gallery is marked before the message box opens
    // its own event loop.
    gallery_.markForRebuild();
    ctx_.messenger().MyMessageDialog(done, MsgInformation, BtnsOk);
}

void OptionsController::open()
{
    TreeDocument &doc = ctx_.document();
    if (doc.editOpen())
        return;
    TOptions_Form &f = form_;
    const QString program = QCoreApplication::applicationFilePath();
    // The values at opening both fill the form and serve below as the reference for what has
    // changed.
    TOptions_Form::Opening o;
    o.windowFont = ctx_.window().font().family();
    o.encoding = doc.encoding();
    o.backup = files_.backupOption();
    o.associated = GedAssociation().query(program).associated;
    o.workingFolder = doc.isOpen() ? QFileInfo(doc.tree().GedFile).absolutePath() : QDir::currentPath();
    o.language = langText(ctx_.texts(), LangRow::TableName);
    f.prepare(o);
    // Leaving without OK skips every setting below, but a collection started from the form has
    // already been carried out.
    if (f.exec() != QDialog::Accepted)
        return;
    // The language first, so that what follows asks in it.
    if (f.language() != o.language)
        emit languageChosen(f.language());

    std::unique_ptr<QSettings> settings = openSettings();
    if (f.fontChanged() && !f.selectedFont().isEmpty()) {
        applyFont_(f.selectedFont());
        // Stores the family the window reports after the change, not the name picked in the form.
        writeFont(*settings, ctx_.window().font().family(), 1);
    }
    writeBackupFile(*settings, f.backup());
    // The settings file serves later sessions; the controller needs the value as well for saves in
    // this one.
    files_.setBackupOption(f.backup());

    // A new encoding is taken only when the file would read back unchanged in it, or the user
    // says so; No keeps the encoding the file had.
    EncodingChoice chosen = f.encoding();
    // The checks need a tree to test, so without an open file the encoding choice has no effect
    // here.
    if (chosen != o.encoding && doc.isOpen()) {
        SaveContext ctx;
        // The test uses the code page of this file, while the general setting and the locale's
        // code page are passed only as hints.
        ctx.ansiCodePage = files_.fileCodePage();
        EncodingHints hints;
        hints.setting = files_.ansiCodePage();
        hints.localeCodePage = processLocaleCodePage();
        const EncodingCheck check = CheckEncoding(doc.tree(), chosen, ctx, hints);
        if (!check.readsBack) {
            QString msg = langText(ctx_.texts(), LangRow::EncodingLosesLetters);
            msg.replace(QStringLiteral("%1"), EncodingLossText(ctx_.texts(), doc.tree(), check, chosen, ctx.ansiCodePage));
            // Yes loses letters: No is the default.
            if (ctx_.messenger().MyMessageDialog(msg, MsgWarning, BtnsYesNo | BtnDefaultNo) != ResYes) {
                // Going back to the old encoding also switches off the two steps below, since both
                // ask whether chosen still differs; the form is reset to match.
                chosen = o.encoding;
                f.setEncoding(chosen);
            }
        }
        // Letters this program reads back but other programs would show wrong: the user is
        // told before the file is written that way.
        const QString misread = chosen != o.encoding ? PeerMisreadLetters(doc.tree(), chosen, ctx) : QString();
        if (!misread.isEmpty()) {
            QString msg = langText(ctx_.texts(), LangRow::PeersMisreadLetters);
            msg.replace(QStringLiteral("%1"), misread);
            // No default of No is requested here, unlike above: this program reads the letters
            // back, so agreeing loses nothing in it.
            if (ctx_.messenger().MyMessageDialog(msg, MsgWarning, BtnsYesNo) != ResYes) {
                chosen = o.encoding;
                f.setEncoding(chosen);
            }
        }
    }
    if (chosen != o.encoding && doc.isOpen()) {
        // Whether the change marks the file is worked out from the old and the new encoding before
        // the document takes the new one.
        doc.setEncoding(chosen, EncodingChangeMarksFile(doc.tree(), o.encoding, chosen));
    }

    // Only a changed tick touches the system's association, so pressing OK for another option
    // leaves it as it is.
    if (f.associationChanged()) {
        GedAssociation assoc;
        const bool on = f.CheckBox_GED->isChecked();
        // Associating needs this program's path, dissociating does not; either way the user sees
        // the outcome, with the error text on failure.
        const GedAssociation::Result res = on ? assoc.associate(program) : assoc.dissociate();
        if (res.ok)
            ctx_.messenger().ShowPlain(langText(ctx_.texts(), on ? LangRow::AssociationDone : LangRow::AssociationRemoved));
        else
            ctx_.messenger().ShowPlain(QStringLiteral("GED Files (*.ged): ") + res.error);
    }
}

}  // namespace norvel
