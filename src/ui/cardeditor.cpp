#include "cardeditor.h"

#include "cardcommands.h"

#include "cardcontent.h"
#include "cardtext.h"
#include "keyfilters.h"
#include "keyfilterwiring.h"
#include "personpickerdialog.h"
#include "mainwindow_p.h"
#include "messenger.h"
#include "personcard.h"
#include "personcolors.h"
#include "personcommit.h"
#include "personlabel.h"
#include "personlines.h"
#include "relativelist.h"
#include "topbar.h"
#include "windowcontext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>

namespace norvel {

namespace {

using detail::BusyCursor;

const QColor kEditYellow(0xff, 0xff, 0x80);

}  // namespace

CardEditor::CardEditor(WindowContext &ctx, PersonCard &card, TopBar &bar)
    : QObject(&card), execDialog([](QDialog &d) { return d.exec(); }), ctx_(ctx), bar_(bar), card_(&card)
{
    const FamilyTree &tree = ctx_.tree();
    Messenger &m = ctx_.messenger();
    auto lang = [&tree] { return tree.Lang; };
    auto readOnly = [&tree] { return tree.readOnly(); };

    picker_ = new TForm_ListeDlg(&ctx_.window());
    commands_ = new CardCommands(*this, ctx_, card, bar_);

    // Key filters of the card's fields.
    WireTurkceField(card_->Edit_Ad, kNameFieldMax, m, lang, readOnly);
    WireTurkceField(card_->Edit_Soyad, kNameFieldMax, m, lang, readOnly);
    WireTurkceField(card_->Edit_DogYer, kPlaceFieldMax, m, lang, readOnly);
    WireDateField(card_->Edit_DogTarih, m, readOnly);
    WireDateField(card_->Edit_OlTarih, m, readOnly);
    WireNotesField(card_->Memo_Notlar, m, readOnly);

    // Typing into the card while browsing opens an edit (the card reports only the user's
    // changes, never its own filling).
    connect(card_, &PersonCard::fieldEdited, this, [this] { SB_DuzeltClick(); });

    connect(bar_.Action_Duzelt, &QAction::triggered, this, &CardEditor::SB_DuzeltClick);
    connect(bar_.Action_Tamam, &QAction::triggered, this, &CardEditor::SB_TamamClick);
    connect(bar_.Action_Iptal, &QAction::triggered, this, &CardEditor::SB_IptalClick);
    connect(bar_.Action_Liste, &QAction::triggered, this, &CardEditor::SB_ListeClick);
    connect(card_->SB_AnneEkle, &QToolButton::clicked, this, &CardEditor::SB_AnneEkleClick);
    connect(card_->SB_BabaEkle, &QToolButton::clicked, this, &CardEditor::SB_BabaEkleClick);
    connect(card_->SB_EsiEkle, &QToolButton::clicked, this, &CardEditor::SB_EsiEkleClick);
    connect(card_->SB_CocuklariEkle, &QToolButton::clicked, this, &CardEditor::SB_CocuklariEkleClick);
    connect(card_->ComboBox_Parent, &QComboBox::activated, this, &CardEditor::ComboBox_ParentChange);
    // While a new relative is typed the spouse rows are the new person's: nothing to move.
    connect(card_->ListBox_Esi, &RelativeList::rowClicked, this, [this] {
        if (isAdding(mode())) {
            card_->SB_Esi_Up->setEnabled(false);
            card_->SB_Esi_Down->setEnabled(false);
        }
    });

    // A change of the records during an edit of the current person (the sex of a spouse group)
    // shows the relatives anew and keeps what is typed.
    connect(&ctx_.document(), &TreeDocument::treeChanged, this, [this] {
        if (mode() == EditMode::Editing && !keepRows_)
            refreshRelativesKeepingTypedData();
    });
}

CardEditor::~CardEditor() = default;

EditMode CardEditor::mode() const
{
    return ctx_.document().mode();
}

void CardEditor::relabel()
{
    picker_->relabel(ctx_.texts());
    commands_->relabel();
}

QList<QToolButton *> CardEditor::speedButtons() const
{
    QList<QToolButton *> out = ctx_.window().findChildren<QToolButton *>();
    // The other windows' buttons are not the main window's commands.
    out.removeIf([this](QToolButton *b) { return b->window() != &ctx_.window(); });
    return out;
}

// ---------------------------------------------------------------- the cycle

void CardEditor::SB_DuzeltClick()
{
    const FamilyTree &tree = ctx_.tree();
    if (tree.readOnly() || !bar_.Action_Duzelt->isEnabled() || mode() != EditMode::Browsing)
        return;
    const TTreeData *p = tree.person(tree.RecNoMain);
    if (!p)
        return;
    card_->Lb_Info->setText(p->Ad + u' ' + p->Soyad + u' ' + langText(ctx_.texts(), LangRow::RecordEditing));
    ctx_.document().setMode(EditMode::Editing);
    RelativeList *esi = card_->ListBox_Esi;
    spouseRowBefore_ = esi->selectedItems().isEmpty() ? -1 : esi->currentRow();
    BeginEdit();
}

void CardEditor::BeginEdit()
{
    card_->Lb_Anne->setEnabled(false);
    card_->Lb_Baba->setEnabled(false);
    for (RelativeList *l : {card_->ListBox_Esi, card_->ListBox_Cocuklari, card_->ListBox_Kardesleri})
        l->setNavigationEnabled(false);

    // Every command is switched off for the edit but commit, cancel and the sex button; the
    // end of the edit gives each the state this found (which inverting them all would not,
    // for a command that was already off).
    enabledBefore_.clear();
    for (QToolButton *b : speedButtons()) {
        if (QAction *a = b->defaultAction()) {
            enabledBefore_.append({a, a->isEnabled()});
            a->setEnabled(false);
        } else {
            enabledBefore_.append({b, b->isEnabled()});
            b->setEnabled(false);
        }
    }
    bar_.Action_Tamam->setEnabled(true);
    bar_.Action_Iptal->setEnabled(true);
    card_->SB_Sex->setEnabled(true);
    card_->SB_BigNote->setEnabled(true);  // the notes may be written in the large window too

    colourFields(true);
    if (isAdding(mode())) {
        const LangTextList &t = ctx_.texts();
        card_->Lb_RecNoMain->setText(langText(t, LangRow::RecNo) + QString::number(ctx_.tree().personCount() + 1) +
                                     QStringLiteral(" (") + langText(t, LangRow::New) + u')');
    }
    for (QToolButton *b : {card_->SB_Esi_Up, card_->SB_Esi_Down, card_->SB_Cocuklari_Up,
                           card_->SB_Cocuklari_Down})
        b->setEnabled(false);
    fieldsAtStart_ = cardFields();
}

PersonFields CardEditor::cardFields() const
{
    PersonFields f;
    f.ad = card_->Edit_Ad->text();
    f.soyad = card_->Edit_Soyad->text();
    f.dogYer = card_->Edit_DogYer->text();
    f.dogTarih = card_->Edit_DogTarih->text();
    f.olTarih = card_->Edit_OlTarih->text();
    f.notlar = card_->Memo_Notlar->toPlainText();
    f.sexState = card_->sexState();
    return f;
}

void CardEditor::EndEdit()
{
    card_->Lb_Anne->setEnabled(true);
    card_->Lb_Baba->setEnabled(true);
    for (RelativeList *l : {card_->ListBox_Esi, card_->ListBox_Cocuklari, card_->ListBox_Kardesleri})
        l->setNavigationEnabled(true);
    for (const auto &[o, on] : enabledBefore_) {
        if (auto *a = qobject_cast<QAction *>(o.data()))
            a->setEnabled(on);
        else if (auto *b = qobject_cast<QWidget *>(o.data()))
            b->setEnabled(on);
    }
    enabledBefore_.clear();
    card_->SB_Sex->setEnabled(true);
    bar_.Action_Liste->setEnabled(true);
    colourFields(false);
    for (QToolButton *b : {card_->SB_Esi_Up, card_->SB_Esi_Down, card_->SB_Cocuklari_Up,
                           card_->SB_Cocuklari_Down})
        b->setEnabled(false);
    card_->ComboBox_Parent->hide();
    // Back to browsing: the save button follows the mark again (on after a commit or a change
    // made during the edit) and the card shows the current person as the data have it.
    ctx_.document().setMode(EditMode::Browsing);
}

void CardEditor::colourFields(bool editing)
{
    // The casts give the braced list one element type, which the compiler cannot work out from a
    // mix of line edits and a text edit.
    for (QWidget *e : {static_cast<QWidget *>(card_->Edit_Ad), static_cast<QWidget *>(card_->Edit_Soyad),
                       static_cast<QWidget *>(card_->Edit_DogYer), static_cast<QWidget *>(card_->Edit_DogTarih),
                       static_cast<QWidget *>(card_->Edit_OlTarih), static_cast<QWidget *>(card_->Memo_Notlar)}) {
        QPalette pal = e->palette();
        // The normal colour is read from the card's palette each time, so no earlier colour has to
        // be stored to end the edit.
        pal.setColor(QPalette::Base, editing ? kEditYellow : card_->palette().color(QPalette::Base));
        e->setPalette(pal);
    }
    for (RelativeList *l : {card_->ListBox_Esi, card_->ListBox_Cocuklari, card_->ListBox_Kardesleri}) {
        QPalette pal = l->palette();
        // The lists change the opposite way to the fields: they take the button colour while their
        // navigation is off.
        pal.setColor(QPalette::Base, card_->palette().color(editing ? QPalette::Button : QPalette::Base));
        l->setPalette(pal);
    }
}

bool CardEditor::PrepareNewPerson()
{
    if (!PrepareFirstPerson(ctx_.tree(), ctx_.texts(), ctx_.messenger()))
        return false;
    BeginEdit();
    card_->clearForNewPerson(ctx_.texts());
    card_->Edit_Ad->setFocus(Qt::OtherFocusReason);
    return true;
}

void CardEditor::PrepareFirstPersonEdit()
{
    // The window has emptied the card and set the mode; a read-only empty file stays shown
    // without an edit.
    relative_ = {};
    if (!PrepareFirstPerson(ctx_.tree(), ctx_.texts(), ctx_.messenger())) {
        ctx_.document().setMode(EditMode::Browsing);
        return;
    }
    ctx_.document().setMode(EditMode::AddingFirst);
    BeginEdit();
    card_->Edit_Ad->setFocus(Qt::OtherFocusReason);
}

void CardEditor::SB_TamamClick()
{
    const EditMode m = mode();
    if (!isEditOpen(m))
        return;
    PersonFields f = cardFields();
    CommitResult r;
    {
        BusyCursor busy;
        // The card is shown anew when the edit ends, not while the typed fields still stand.
        keepRows_ = true;
        ctx_.document().edit([&](FamilyTree &t) {
            r = CommitEdit(t, m, f, isAddingRelative(m) ? &relative_ : nullptr, ctx_.texts(), ctx_.messenger());
            return r.stored;
        }, TreeDocument::Kind::Records, langText(ctx_.texts(), m == EditMode::Editing ? LangRow::Edit : LangRow::Add));
        keepRows_ = false;
    }
    // The fields show what was stored or refused: trimmed and in capitals.
    SetFieldText(card_->Edit_Ad, f.ad);
    SetFieldText(card_->Edit_Soyad, f.soyad);
    SetFieldText(card_->Edit_DogYer, f.dogYer);
    if (!r.stored) {
        QLineEdit *e = r.focus == CardField::Ad         ? card_->Edit_Ad
                       : r.focus == CardField::DogTarih ? card_->Edit_DogTarih
                       : r.focus == CardField::OlTarih  ? card_->Edit_OlTarih
                                                        : nullptr;
        if (e) {
            e->setFocus(Qt::OtherFocusReason);
            if (r.selectAll)
                e->selectAll();
        }
        // The commit has beeped; the beep alone does not say which forms a date takes.
        if (e && r.dateRefused)
            QToolTip::showText(e->mapToGlobal(QPoint(0, e->height())), langText(ctx_.texts(), LangRow::DateForms), e,
                               QRect(), 10000);
        return;
    }
    const bool first = m == EditMode::AddingFirst;
    if (first)
        emit cardPageWanted();
    EndEdit();
}

void CardEditor::SB_IptalClick()
{
    cancelEdit();
}

bool CardEditor::cancelEdit()
{
    if (!isEditOpen(mode()))
        return true;
    // Typed data are not thrown away without a word; No (the default) keeps the edit open.
    if (!(cardFields() == fieldsAtStart_) &&
        ctx_.messenger().MyMessageDialog(langText(ctx_.texts(), LangRow::AskDiscardEdit), MsgConfirmation,
                                       BtnsYesNo | BtnDefaultNo) != ResYes)
        return false;
    if (ctx_.tree().personCount() == 0) {
        emit aboutPageWanted();
        EndEdit();
        return true;
    }
    const int remembered = mode() == EditMode::Editing ? spouseRowBefore_ : -1;
    EndEdit();
    if (remembered >= 0 && remembered < card_->ListBox_Esi->count())
        selectSpouseRow(remembered);
    return true;
}

void CardEditor::selectSpouseRow(int row)
{
    RelativeList *esi = card_->ListBox_Esi;
    if (row < 0 || row >= esi->count())
        return;
    // Setting the row from code is not a click, so rowClicked is sent by hand to let everything
    // connected to it respond as it does to the user.
    esi->setCurrentRow(row);
    emit esi->rowClicked();
}

// ---------------------------------------------------------------- adding relatives

void CardEditor::startAdding(EditMode m)
{
    const FamilyTree &tree = ctx_.tree();
    if (mode() != EditMode::Browsing || !tree.validPerson(tree.RecNoMain))
        return;
    RelativeList *esi = card_->ListBox_Esi;
    if (m == EditMode::AddingChild && esi->count() > 0 && esi->selectedItems().isEmpty())
        esi->setCurrentRow(0);
    const int selected = esi->selectedItems().isEmpty() ? -1 : esi->currentRow();
    PrepareResult prep = PrepareAddRelative(tree, m, tree.RecNoMain, selected, ctx_.texts(), ctx_.messenger());
    if (!prep.ok)
        return;
    relative_ = std::move(prep.card);
    const QString info = card_->Lb_Info->text();
    ctx_.document().setMode(m);
    if (!PrepareNewPerson()) {
        ctx_.document().setMode(EditMode::Browsing);
        return;
    }
    card_->Lb_Info->setText(info + relative_.infoSuffix);
    showNewRelative();
    // What the card filled in (the surname, the sex) is not typing: only what the user
    // changes after this is asked about before it is dropped.
    fieldsAtStart_ = cardFields();
    bar_.Action_Liste->setEnabled(true);
}

void CardEditor::showNewRelative()
{
    const FamilyTree &tree = ctx_.tree();
    setTitleColour(relative_.titleColour);
    SetFieldText(card_->Edit_Soyad, relative_.soyad);
    card_->setSexState(relative_.sexState);
    card_->setSexGlyph(relative_.sexGlyph);
    auto showParent = [&tree](PersonLabel *l, int32_t n) {
        const TTreeData *p = tree.person(n);
        if (p)
            l->setPerson(n, NameLine(*p, tree.Lang), FillHint(tree, *p), p->Cinsiyet);
    };
    showParent(card_->Lb_Anne, relative_.anneNo);
    showParent(card_->Lb_Baba, relative_.babaNo);
    auto rows = [&tree](const QList<RelativeRow> &in) {
        QList<CardRow> out;
        for (const RelativeRow &r : in) {
            const TTreeData *p = tree.person(r.number);
            out.append({r.number, p ? p->Cinsiyet : u'-', r.text, p ? FillHint(tree, *p) : QString()});
        }
        return out;
    };
    card_->showNewPersonRows(rows(relative_.spouseRows), rows(relative_.childRows));

    QComboBox *chooser = card_->ComboBox_Parent;
    if (!relative_.chooserVisible) {
        chooser->hide();
        return;
    }
    chooser->clear();
    for (const RelativeRow &r : relative_.chooserItems)
        chooser->addItem(r.text, r.number);
    QPalette pal = chooser->palette();
    pal.setColor(QPalette::Text, PersonColor(relative_.chooserListsMothers ? u'K' : u'E', QColor(),
                                             pal.color(QPalette::Base)));
    pal.setColor(QPalette::ButtonText, pal.color(QPalette::Text));
    chooser->setPalette(pal);
    // The chooser covers the label of the other parent.
    PersonLabel *other = relative_.chooserListsMothers ? card_->Lb_Anne : card_->Lb_Baba;
    if (chooser->parentWidget() != other->parentWidget())
        chooser->setParent(other->parentWidget());
    // The chooser keeps covering its label when the card is laid out anew.
    if (chooserAnchor_ != other) {
        if (chooserAnchor_)
            chooserAnchor_->removeEventFilter(this);
        other->installEventFilter(this);
    }
    chooserAnchor_ = other;
    placeChooser();
    chooser->setCurrentIndex(qBound(0, relative_.chooserIndex, chooser->count() - 1));
    chooser->raise();
    chooser->show();
    ComboBox_ParentChange(chooser->currentIndex());
}

void CardEditor::placeChooser()
{
    if (!chooserAnchor_)
        return;
    const QRect g = chooserAnchor_->geometry();
    // The chooser takes the label's left edge and width but its own preferred height, and starts 4
    // pixels higher without leaving the top: a label at y 20 gives 16, one at y 2 gives 0.
    card_->ComboBox_Parent->setGeometry(g.x(), qMax(0, g.y() - 4), g.width(),
                                        card_->ComboBox_Parent->sizeHint().height());
}

void CardEditor::ComboBox_ParentChange(int index)
{
    if (mode() != EditMode::AddingChild)
        return;
    ChooseOtherParent(ctx_.tree(), relative_, index);
    relative_.chooserIndex = index < 0 ? 0 : index;
    // The surname follows the chosen father when the current person is the mother; a surname
    // the card filled in stays one the user did not type.
    if (!relative_.chooserListsMothers) {
        const bool filled = card_->Edit_Soyad->text() == fieldsAtStart_.soyad;
        SetFieldText(card_->Edit_Soyad, relative_.soyad);
        if (filled)
            fieldsAtStart_.soyad = relative_.soyad;
    }
}

void CardEditor::SB_AnneEkleClick() { startAdding(EditMode::AddingMother); }
void CardEditor::SB_BabaEkleClick() { startAdding(EditMode::AddingFather); }
void CardEditor::SB_EsiEkleClick() { startAdding(EditMode::AddingSpouse); }
void CardEditor::SB_CocuklariEkleClick() { startAdding(EditMode::AddingChild); }

void CardEditor::SB_ListeClick()
{
    const FamilyTree &tree = ctx_.tree();
    const EditMode m = mode();
    if (!bar_.Action_Liste->isEnabled() || tree.personCount() == 0)
        return;
    relabel();
    if (!isAddingRelative(m)) {
        if (isEditOpen(m))
            return;
        picker_->setWindowTitle(langText(ctx_.texts(), LangRow::RecordsListTitle));
        picker_->setAddingLook(false);
        picker_->setSource(&tree, EditMode::Browsing, tree.RecNoMain);
        if (execDialog(*picker_) != QDialog::Accepted)
            return;
        const int32_t chosen = picker_->chosenPerson();
        if (!tree.validPerson(chosen))
            return;
        ctx_.document().setCurrentPerson(chosen);
        return;
    }

    // Picking an existing relative: the typed new person is dropped first.
    const int32_t current = tree.RecNoMain;
    const int chooserIndex = relative_.chooserIndex;
    const int32_t otherParent =
        m == EditMode::AddingChild && chooserIndex >= 0 && chooserIndex < relative_.chooserItems.size()
            ? relative_.chooserItems.at(chooserIndex).number
            : 0;
    if (!cancelEdit())
        return;
    if (m == EditMode::AddingChild && chooserIndex > 0)
        selectSpouseRow(chooserIndex - 1);
    const QString caption = PickerCaption(tree, m, current, card_->Lb_Info->text(), ctx_.texts());
    picker_->setWindowTitle(caption);
    picker_->setAddingLook(true);
    picker_->setSource(&tree, m, current);
    picker_->Edit_Find->clear();
    if (execDialog(*picker_) != QDialog::Accepted || picker_->offeredCount() == 0)
        return;
    const int32_t picked = picker_->chosenPerson();
    if (!tree.validPerson(picked))
        return;
    ctx_.document().edit([&](FamilyTree &t) {
        return LinkExistingPerson(t, m, current, picked, otherParent, caption, ctx_.messenger());
    }, TreeDocument::Kind::Records, langText(ctx_.texts(), LangRow::Add));
}

// ---------------------------------------------------------------- sex and order

// The card's relatives are drawn again from the data while the typed fields, the title and the
// picture stay as the open edit has them.
void CardEditor::refreshRelativesKeepingTypedData()
{
    QLineEdit *const fields[] = {card_->Edit_Ad, card_->Edit_Soyad, card_->Edit_DogYer,
                                 card_->Edit_DogTarih, card_->Edit_OlTarih};
    QStringList typed;
    for (QLineEdit *e : fields)
        typed << e->text();
    const QString notes = card_->Memo_Notlar->toPlainText();
    const QString info = card_->Lb_Info->text();
    const int esiRow = card_->ListBox_Esi->selectedItems().isEmpty() ? -1 : card_->ListBox_Esi->currentRow();
    const FamilyTree &tree = ctx_.tree();
    card_->showContent(BuildCard(tree, tree.RecNoMain, ctx_.texts(), ctx_.messenger()));
    for (int i = 0; i < 5; ++i)
        fields[i]->setText(typed.at(i));
    if (card_->Memo_Notlar->toPlainText() != notes)
        card_->Memo_Notlar->setPlainText(notes);
    card_->Lb_Info->setText(info);
    if (esiRow >= 0 && esiRow < card_->ListBox_Esi->count())
        card_->ListBox_Esi->setCurrentRow(esiRow);
}

void CardEditor::setTitleColour(TitleColour c)
{
    if (c == TitleColour::Unchanged)
        return;
    QPalette pal = card_->Lb_Info->palette();
    pal.setColor(QPalette::WindowText, PersonColor(c == TitleColour::Red ? u'K' : u'E', QColor(),
                                                   pal.color(QPalette::Window)));
    card_->Lb_Info->setPalette(pal);
}

// ---------------------------------------------------------------- the chooser's place

bool CardEditor::eventFilter(QObject *o, QEvent *e)
{
    // Move and resize events arrive after the label's geometry has changed, so placeChooser reads
    // the new place. A hidden chooser is left alone, as showNewRelative places it before showing
    // it.
    if (o == chooserAnchor_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize) &&
        card_->ComboBox_Parent->isVisible())
        placeChooser();
    // False lets the label handle the event itself as well.
    return false;
}

}  // namespace norvel
