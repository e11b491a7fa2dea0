#include "cardcommands.h"

#include "cardeditor.h"
#include "deletecommand.h"
#include "linkremoval.h"
#include "topbar.h"
#include "windowcontext.h"
#include "mainwindow_p.h"
#include "marrdlg.h"
#include "notesdlg.h"
#include "ordering.h"
#include "personcard.h"
#include "personcolors.h"
#include "personlabel.h"
#include "relativelist.h"
#include "sexchange.h"

#include <QLabel>
#include <QPlainTextEdit>
#include "detailsdialog.h"
#include "detailsview.h"
#include "persondetails.h"

#include <QPropertyAnimation>
#include <QToolButton>

namespace norvel {

using detail::BusyCursor;

CardCommands::CardCommands(CardEditor &editor, WindowContext &ctx, PersonCard &card, TopBar &bar)
    : QObject(&editor), ed_(editor), ctx_(ctx), card_(&card)
{
    const FamilyTree &tree = ctx_.tree();
    marr_ = new TForm_MarrDlg(
        ctx_.messenger(), [&tree] { return tree.Lang; }, [&tree] { return tree.readOnly(); }, &ctx_.window());
    notes_ = new NotesDialog(&ctx_.window());

    // The action, so that its key (F8) deletes wherever the button does.
    connect(bar.Action_Sil, &QAction::triggered, this, &CardCommands::SB_SilClick);
    connect(card_->SB_Sex, &QToolButton::clicked, this, &CardCommands::SB_SexClick);
    connect(card_->SB_Esi_Up, &QToolButton::clicked, this, [this] { SB_EsiUpDownClick(-1); });
    connect(card_->SB_Esi_Down, &QToolButton::clicked, this, [this] { SB_EsiUpDownClick(+1); });
    connect(card_->SB_Cocuklari_Up, &QToolButton::clicked, this, [this] { SB_CocuklariMoveClick(true); });
    connect(card_->SB_Cocuklari_Down, &QToolButton::clicked, this, [this] { SB_CocuklariMoveClick(false); });
    connect(card_->SB_AnneSil, &QToolButton::clicked, this, &CardCommands::SB_AnneSilClick);
    connect(card_->SB_BabaSil, &QToolButton::clicked, this, &CardCommands::SB_BabaSilClick);
    connect(card_->SB_EsiSil, &QToolButton::clicked, this, &CardCommands::SB_EsiSilClick);
    connect(card_->SB_Marr, &QToolButton::clicked, this, &CardCommands::SB_MarrClick);
    // The notes window writes a changed text back into the card.
    connect(card_->SB_BigNote, &QToolButton::clicked, this, &CardCommands::SB_BigNoteClick);
    connect(card_->Browser_Details, &DetailsView::sourceRequested, this, &CardCommands::showSource);
}

void CardCommands::relabel()
{
    marr_->relabel(ctx_.texts());
}

void CardCommands::setTitleColourForSex(int sexState)
{
    QPalette pal = card_->Lb_Info->palette();
    // The plain text colour is read from the card, not from the label, whose own colour an earlier
    // call may already have changed.
    pal.setColor(QPalette::WindowText,
                 PersonColor(sexCode(sexState), card_->palette().color(QPalette::WindowText)));
    card_->Lb_Info->setPalette(pal);
}

void CardCommands::shakeTitle()
{
    // The title moves 11 pixels to the left, 21 to the right and 11 back, a pixel a step, as
    // an animation: the window keeps answering meanwhile.
    QLabel *l = card_->Lb_Info;
    // A click during a running shake: stop does not emit finished, so the title is put home here.
    // Reading pos() instead would make a halfway position the new home, and the title would drift
    // with quick clicks.
    if (shake_) {
        shake_->stop();
        l->move(shakeHome_);
    } else {
        shakeHome_ = l->pos();
    }
    if (ed_.shakeDelayMs <= 0)
        return;
    const QPoint home = shakeHome_;
    shake_ = new QPropertyAnimation(l, "pos", this);
    // 43 steps in all; with a delay of 5 ms a step the shake lasts 215 ms.
    constexpr int steps = 11 + 21 + 11;
    shake_->setDuration(steps * ed_.shakeDelayMs);
    shake_->setStartValue(home);
    // The key times are the shares of steps done, 11/43 and then (11 + 21)/43, which keeps the
    // speed at one pixel a step. The offsets go from 0 to -11, to +10 and to -1.
    shake_->setKeyValueAt(11.0 / steps, home + QPoint(-11, 0));
    shake_->setKeyValueAt(32.0 / steps, home + QPoint(10, 0));
    shake_->setEndValue(home + QPoint(-1, 0));
    // The last stretch ends one pixel left of home, so this final move is needed to restore the
    // exact position.
    connect(shake_, &QPropertyAnimation::finished, l, [l, home] { l->move(home); });
    shake_->start(QAbstractAnimation::DeleteWhenStopped);
}

void CardCommands::SB_SexClick()
{
    TreeDocument &doc = ctx_.document();
    const EditMode m = ed_.mode();
    const bool cardHasRows = card_->ListBox_Esi->count() + card_->ListBox_Cocuklari->count() > 0;
    SexClickResult r;
    // A changed group is in the data at once: the card follows the document (during an edit
    // keeping what is typed) and the save button waits for the edit's end.
    doc.edit([&](FamilyTree &t) {
        r = SexButtonClick(t, m, t.RecNoMain, card_->sexState(), cardHasRows, ctx_.texts(), ctx_.messenger());
        return r.groupChanged;
    });
    if (!r.handled)
        return;
    card_->setSexState(r.sexState);
    setTitleColourForSex(r.sexState);
    shakeTitle();
    if (r.startEdit)
        ed_.SB_DuzeltClick();
}

// list is 0 for the spouses, anything else means the children. A row outside the refilled list
// leaves the selection alone.
void CardCommands::afterListChange(int32_t list, int row)
{
    // The document has shown the card anew; the moved row stays selected.
    RelativeList *l = list == 0 ? card_->ListBox_Esi : card_->ListBox_Cocuklari;
    if (row >= 0 && row < l->count()) {
        l->setCurrentRow(row);
        // Sent by hand, so that whatever follows clicks on a row follows this selection too.
        emit l->rowClicked();
    }
}

void CardCommands::SB_EsiUpDownClick(int step)
{
    RelativeList *esi = card_->ListBox_Esi;
    if (ctx_.tree().readOnly() || isAdding(ed_.mode()) || esi->selectedItems().isEmpty())
        return;
    const int row = esi->currentRow();
    const int32_t spouse = esi->personAt(row);
    // During an edit the typed data stay and only the rows change places.
    ed_.keepRows(ed_.mode() == EditMode::Editing);
    const bool moved = ctx_.document().edit([&](FamilyTree &t) {
        return MoveSpouse(t, t.RecNoMain, spouse, step, ctx_.messenger());
    }, TreeDocument::Kind::Records, langText(ctx_.texts(), LangRow::Spouses));
    ed_.keepRows(false);
    if (!moved)
        return;
    if (ed_.mode() == EditMode::Editing) {
        QListWidgetItem *item = esi->takeItem(row);
        esi->insertItem(row + step, item);
        esi->setCurrentRow(row + step);
        emit esi->rowClicked();
        return;
    }
    afterListChange(0, row + step);
}

void CardCommands::SB_CocuklariMoveClick(bool up)
{
    RelativeList *coc = card_->ListBox_Cocuklari;
    if (ctx_.tree().readOnly() || ed_.mode() != EditMode::Browsing || coc->selectedItems().isEmpty())
        return;
    const int row = coc->currentRow();
    const int32_t child = coc->personAt(row);
    if (!ctx_.document().edit([&](FamilyTree &t) { return MoveChild(t, t.RecNoMain, child, up, ctx_.messenger()); },
                            TreeDocument::Kind::Records, langText(ctx_.texts(), LangRow::Children)))
        return;
    afterListChange(1, up ? row - 1 : row + 1);
}

// ---------------------------------------------------------------- removals

void CardCommands::SB_SilClick()
{
    const FamilyTree &tree = ctx_.tree();
    if (ed_.mode() != EditMode::Browsing || tree.readOnly() || !tree.validPerson(tree.RecNoMain))
        return;
    const QString info = card_->Lb_Info->text();
    BusyCursor busy;
    ctx_.document().edit([&](FamilyTree &t) { return DeleteCurrentPerson(t, info, ctx_.texts(), ctx_.messenger()); },
                       TreeDocument::Kind::Records, langText(ctx_.texts(), LangRow::Delete));
}

void CardCommands::SB_AnneSilClick()
{
    removeParentLink(ParentSide::Mother, card_->Lb_Anne->text());
}

void CardCommands::SB_BabaSilClick()
{
    removeParentLink(ParentSide::Father, card_->Lb_Baba->text());
}

void CardCommands::removeParentLink(ParentSide side, const QString &parentCaption)
{
    if (ed_.mode() != EditMode::Browsing || ctx_.tree().readOnly())
        return;
    const QString info = card_->Lb_Info->text();
    ctx_.document().edit([&](FamilyTree &t) {
        return RemoveParentLinkCommand(t, t.RecNoMain, side, info, parentCaption, ctx_.texts(), ctx_.messenger());
    }, TreeDocument::Kind::Records, langText(ctx_.texts(), LangRow::RemoveRelationship));
}

void CardCommands::SB_EsiSilClick()
{
    RelativeList *esi = card_->ListBox_Esi;
    if (ed_.mode() != EditMode::Browsing || ctx_.tree().readOnly())
        return;
    const int row = SpouseRowToRemove(esi->count(), esi->selectedItems().isEmpty() ? -1 : esi->currentRow());
    if (row < 0)
        return;
    esi->setCurrentRow(row);
    const int32_t spouse = esi->personAt(row);
    const QString info = card_->Lb_Info->text();
    const QString rowText = esi->item(row)->text();
    ctx_.document().edit([&](FamilyTree &t) {
        return RemoveSpouseLinkCommand(t, t.RecNoMain, spouse, info, rowText, ctx_.texts(), ctx_.messenger());
    }, TreeDocument::Kind::Records, langText(ctx_.texts(), LangRow::RemoveRelationship));
}

// ---------------------------------------------------------------- dialogs

void CardCommands::SB_MarrClick()
{
    RelativeList *esi = card_->ListBox_Esi;
    if (ctx_.tree().readOnly() || esi->count() == 0 || ed_.mode() != EditMode::Browsing)
        return;
    if (esi->selectedItems().isEmpty())
        esi->setCurrentRow(0);
    const int row = esi->currentRow();
    const int32_t spouse = esi->personAt(row);
    marr_->relabel(ctx_.texts());
    if (!ctx_.document().edit([&](FamilyTree &t) { return RunMarriageDialog(*marr_, t, t.RecNoMain, spouse, ed_.execDialog); },
                            TreeDocument::Kind::Records, langText(ctx_.texts(), LangRow::MarriagePlaceAndDate)))
        return;
    afterListChange(0, row);
}

void CardCommands::SB_BigNoteClick()
{
    // With the details in the notes' place, the button shows them in a window of their own.
    if (card_->detailsShown()) {
        SB_DetailsClick();
        return;
    }
    // A changed text goes back into the notes field, which opens an edit like typing would.
    norvel::SB_BigNoteClick(*notes_, card_->Memo_Notlar,
                            card_->Lb_Info->text() + QStringLiteral(" - ") + langText(ctx_.texts(), LangRow::Notes),
                            ctx_.tree().readOnly(), ed_.execDialog);
}

void CardCommands::SB_DetailsClick()
{
    // Read from the kept lines of the open file; nothing of the tree changes.
    if (!details_)
        details_ = new DetailsDialog(&ctx_.window());
    const FamilyTree &tree = ctx_.tree();
    const LangTextList &texts = ctx_.texts();
    const PersonDetails d = BuildPersonDetails(tree, card_->Browser_Details->records(tree), tree.RecNoMain, texts);
    details_->setup(card_->Lb_Info->text() + QStringLiteral(" - ") +
                        DetailsTitle(texts),
                    PersonDetailsText(d, texts));
    ed_.execDialog(*details_);
}

void CardCommands::showSource(const QString &reference)
{
    // The whole record of a source the details cite, read from the kept lines.
    if (!source_)
        source_ = new DetailsDialog(&ctx_.window(), QStringLiteral("SourceDialog"), QStringLiteral("Memo_Source"));
    const FamilyTree &tree = ctx_.tree();
    const LangTextList &texts = ctx_.texts();
    const SourceRecordDetails s =
        BuildSourceRecord(tree, card_->Browser_Details->records(tree), reference.toUtf8(), texts);
    if (!s.found)
        return;
    source_->setup(SourceRecordTitle(s, texts), SourceRecordText(s, texts));
    ed_.execDialog(*source_);
}

}  // namespace norvel
