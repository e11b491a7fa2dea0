// What the card does in the window: it follows the document and the language, moves to the
// relatives the user double-clicks, and holds the editing cycle and the picture box.
#include "personcard.h"

#include "buttonkeys.h"
#include "cardcontent.h"
#include "cardeditor.h"
#include "cardpictures.h"
#include "detailsview.h"
#include "familylinks.h"
#include "messenger.h"
#include "personlabel.h"
#include "picturepanel.h"
#include "relativelist.h"
#include "structurerepair.h"
#include "textrules.h"
#include "topbar.h"
#include "windowcontext.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>

namespace norvel {

void PersonCard::attach(WindowContext &ctx, TopBar &bar)
{
    ctx_ = &ctx;
    bar_ = &bar;
    connect(Lb_Anne, &PersonLabel::doubleClicked, this, [this] { goToRelative(Lb_Anne->personNumber()); });
    connect(Lb_Baba, &PersonLabel::doubleClicked, this, [this] { goToRelative(Lb_Baba->personNumber()); });
    for (RelativeList *l : {ListBox_Esi, ListBox_Cocuklari, ListBox_Kardesleri})
        connect(l, &RelativeList::navigateRequested, this, [this, l] { goToListed(l); });
    connect(ListBox_Esi, &RelativeList::rowClicked, this, &PersonCard::spouseRowClicked);
    connect(ListBox_Cocuklari, &RelativeList::rowClicked, this, &PersonCard::childRowClicked);
    const FamilyTree &tree = ctx.tree();
    setBulletRule([&tree](int32_t child, int32_t spouse) { return IsChildOf(tree, child, spouse); });
    pictures_ = new CardPictures(ctx, *this);
    followDocument();
    connect(&ctx, &WindowContext::languageChanged, this, &PersonCard::relabelAll);
    // The editing cycle comes last: its reactions to a click on a spouse row follow the card's.
    editor_ = new CardEditor(ctx, *this, bar);
    connect(editor_, &CardEditor::cardPageWanted, this, &PersonCard::cardPageWanted);
    connect(editor_, &CardEditor::aboutPageWanted, this, &PersonCard::aboutPageWanted);
}

void PersonCard::followDocument()
{
    TreeDocument &doc = ctx_->document();
    // The details' index of the kept records holds views of them: a change of the tree (an
    // undo, a merge, another file) builds it again before the card shows the person.
    connect(&doc, &TreeDocument::treeChanged, Browser_Details, &DetailsView::forgetRecords);
    connect(&doc, &TreeDocument::treeReplaced, Browser_Details, &DetailsView::forgetRecords);
    connect(SB_Details, &QToolButton::toggled, this, &PersonCard::showDetails);
    connect(&doc, &TreeDocument::treeChanged, this, &PersonCard::followCurrent);
    connect(&doc, &TreeDocument::currentPersonChanged, this, &PersonCard::followCurrent);
    connect(&doc, &TreeDocument::picturesChanged, this, &PersonCard::followCurrent);
    // The end of an edit shows the current person as the data now have it.
    connect(&doc, &TreeDocument::modeChanged, this, [this](EditMode m) {
        if (m == EditMode::Browsing)
            followCurrent();
    });
    // The gallery's button waits for an open file, the card's commands and fields for a
    // writable one (an open edit keeps them as it set them until its end).
    SB_ResimList->setEnabled(doc.isOpen());
    connect(&doc, &TreeDocument::fileChanged, this, [this] {
        const TreeDocument &doc = ctx_->document();
        if (doc.editOpen())
            return;
        SB_ResimList->setEnabled(doc.isOpen());
        applyAccess(!doc.tree().readOnly());
    });
}

void PersonCard::relabelAll()
{
    const LangTextList &t = ctx_->texts();
    relabel(t);
    SB_ResimList->setToolTip(HintText(langText(t, LangRow::Images)));
    if (Panel_Resim->hasPicture())
        Panel_Resim->setCaption(QString());
    else
        Panel_Resim->setCaption(langText(t, LangRow::ImageCaption));
    editor_->relabel();
    // The card shows its person again in the new language.
    followCurrent();
}

void PersonCard::followCurrent()
{
    // While an edit is open the card shows what is typed; the editing cycle keeps it.
    const TreeDocument &doc = ctx_->document();
    if (!doc.isOpen() || doc.editOpen() || doc.tree().personCount() == 0)
        return;
    showPerson(doc.currentPerson());
}

void PersonCard::showPerson(int32_t n)
{
    TreeDocument &doc = ctx_->document();
    if (!doc.tree().validPerson(n))
        return;
    // A parent number out of range is repaired before the card shows the person; the repair
    // is an edit like any other, and its announcement shows the card.
    if (n == doc.currentPerson() &&
        doc.edit([&](FamilyTree &t) { return RepairOriginParents(t, n, ctx_->texts(), ctx_->messenger()); }))
        return;
    const CardContent c = BuildCard(doc.tree(), n, ctx_->texts(), ctx_->messenger(), ctx_->clock());
    showContent(c);
    if (detailsShown())
        Browser_Details->showPerson(doc.tree(), n, ctx_->texts());
    pictures_->showCurrent();
}

void PersonCard::showDetails(bool on)
{
    if (SB_Details->isChecked() != on) {
        SB_Details->setChecked(on);  // comes back here through toggled
        return;
    }
    Stack_Notes->setCurrentWidget(on ? static_cast<QWidget *>(Browser_Details) : static_cast<QWidget *>(Memo_Notlar));
    if (on && ctx_ && ctx_->document().isOpen() && ctx_->tree().validPerson(ctx_->document().currentPerson()))
        Browser_Details->showPerson(ctx_->tree(), ctx_->document().currentPerson(), ctx_->texts());
    // The big-notes button opens what the place shows: the notes, or the details in a window.
    if (ctx_)
        SB_BigNote->setToolTip(on ? DetailsTitle(ctx_->texts()) : HintText(langText(ctx_->texts(), LangRow::ShortNotes)));
}

bool PersonCard::detailsShown() const
{
    return Stack_Notes->currentWidget() == Browser_Details;
}

void PersonCard::prepareFirstPerson()
{
    // The first person of an empty file: the editing cycle takes over from here.
    const LangTextList &t = ctx_->texts();
    ctx_->document().setMode(EditMode::AddingFirst);
    clearForNewPerson(t);
    Lb_Info->setText(langText(t, LangRow::FirstRecordAdding));
    Lb_RecAdet->setText(langText(t, LangRow::TotalRecords) + QStringLiteral("0"));
    Lb_RecNoMain->setText(langText(t, LangRow::RecNo) + QStringLiteral("1 (") + langText(t, LangRow::New) + u')');
    Panel_Resim->setCaption(langText(t, LangRow::ImageCaption));
    editor_->PrepareFirstPersonEdit();
}

void PersonCard::goToRelative(int32_t person)
{
    if (ctx_->document().editOpen() || person <= 0)
        return;
    ctx_->document().setCurrentPerson(person);
}

void PersonCard::goToListed(RelativeList *list)
{
    if (ctx_->document().editOpen() || list->count() == 0)
        return;
    if (list->selectedItems().isEmpty()) {
        list->setCurrentRow(0);
        return;
    }
    ctx_->document().setCurrentPerson(list->selectedPerson());
}

void PersonCard::spouseRowClicked()
{
    RelativeList *esi = ListBox_Esi;
    if (esi->count() == 0)
        return;
    ListBox_Cocuklari->viewport()->update();
    if (ctx_->document().readOnly())
        return;
    const bool selected = !esi->selectedItems().isEmpty();
    const int row = selected ? esi->currentRow() : -1;
    SB_Esi_Up->setEnabled(selected && row > 0);
    SB_Esi_Down->setEnabled(selected && row < esi->count() - 1);
}

void PersonCard::childRowClicked()
{
    RelativeList *coc = ListBox_Cocuklari;
    if (ctx_->document().readOnly() || !bar_->Action_Duzelt->isEnabled())
        return;
    const bool selected = !coc->selectedItems().isEmpty();
    const int row = selected ? coc->currentRow() : -1;
    SB_Cocuklari_Up->setEnabled(selected && row > 0);
    SB_Cocuklari_Down->setEnabled(selected && row < coc->count() - 1);
}

void PersonCard::assignKeys(ButtonKeys &keys)
{
    const std::pair<QAbstractButton *, QKeySequence> table[] = {
        {SB_AnneEkle, AltKey(Qt::Key_M)},
        {SB_AnneSil, AltShiftKey(Qt::Key_M)},
        {SB_BabaEkle, AltKey(Qt::Key_F)},
        {SB_BabaSil, AltShiftKey(Qt::Key_F)},
        {SB_EsiEkle, AltKey(Qt::Key_S)},
        {SB_EsiSil, AltShiftKey(Qt::Key_S)},
        {SB_Marr, AltKey(Qt::Key_W)},
        {SB_CocuklariEkle, AltKey(Qt::Key_C)},
        {SB_Esi_Up, AltKey(Qt::Key_PageUp)},
        {SB_Esi_Down, AltKey(Qt::Key_PageDown)},
        {SB_Cocuklari_Up, AltShiftKey(Qt::Key_PageUp)},
        {SB_Cocuklari_Down, AltShiftKey(Qt::Key_PageDown)},
        {SB_BigNote, AltKey(Qt::Key_N)},
        {SB_Details, AltKey(Qt::Key_D)},
        {SB_Sex, AltKey(Qt::Key_X)},
        {SB_ResimPrior, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {SB_ResimNext, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {SB_ResimEkle, AltKey(Qt::Key_P)},
        {SB_ResimSil, AltShiftKey(Qt::Key_P)},
        {SB_ResimNo, AltKey(Qt::Key_L)},
        {SB_ResimList, AltKey(Qt::Key_I)},
    };
    for (const auto &[b, key] : table)
        keys.add(b, key);
    // The window's Ctrl+Shift+D acts for this button on every page where a person is current.
    keys.name(SB_PersonDuplicates, CtrlShiftKey(Qt::Key_D));
}

}  // namespace norvel
