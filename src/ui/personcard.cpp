/*
 * Shows one person's card and reports what the user edits on it. showContent fills it from a
 * finished CardContent, while clearForNewPerson empties it for a person still to be entered and
 * showNewPersonRows then adds relatives. The first two hold filling_ set while they write, so
 * their own changes to the notes don't count as edits. The relatives' rows are kept in the card,
 * and refit rebuilds the three lists from these copies on a resize. relabel changes the texts with
 * the language, and applyAccess switches between reading and writing.
 */
#include "personcard.h"
#include "keyfilterwiring.h"

#include "cardtext.h"
#include "detailsview.h"
#include "personcommit.h"
#include "personcolors.h"
#include "personlabel.h"
#include "picturepanel.h"
#include "relativelist.h"
#include "sexglyph.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

namespace norvel {

PersonCard::PersonCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet_Main"));
    // The widgets have to exist before layOut places them and the connections below take their
    // pointers.
    createOwnData();
    createRelatives();
    createPictureBox();
    layOut();

    // textEdited comes from the user's typing and not from setText, so these fields need no guard
    // while showContent fills them.
    for (QLineEdit *e : {Edit_Ad, Edit_Soyad, Edit_DogYer, Edit_DogTarih, Edit_OlTarih})
        connect(e, &QLineEdit::textEdited, this, [this, e] { emit fieldEdited(e); });
    // textChanged also comes from setPlainText and clear, so the notes need filling_ to tell a
    // fill from typing.
    connect(Memo_Notlar, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            emit fieldEdited(Memo_Notlar);
    });

    // Sets the icon and glyph_ alone; sexState_ is left as it is.
    setSexGlyph(0);
}

PersonCard::~PersonCard() = default;

void PersonCard::setBulletRule(std::function<bool(int32_t child, int32_t spouse)> rule)
{
    bulletRule_ = std::move(rule);
}

bool PersonCard::eventFilter(QObject *o, QEvent *e)
{
    // Any mouse button counts, and the release still goes on to the label, as the event isn't
    // consumed here.
    if (o == Lb_Info && e->type() == QEvent::MouseButtonRelease)
        emit infoClicked();
    return QWidget::eventFilter(o, e);
}

void PersonCard::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    refit();
}

void PersonCard::fitLabels()
{
    for (QLabel *l : {Lb_Ad, Lb_Soyad, Lb_DogYer, Lb_DogTarih, Lb_OlTarih})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(l->text()) + 4);
    // The add and remove buttons hold their caption; an explicit minimum would outweigh the
    // caption's own size in the layout, so it is the caption's size, with a floor for short
    // ones.
    for (QToolButton *b : {SB_AnneEkle, SB_AnneSil, SB_BabaEkle, SB_BabaSil, SB_EsiEkle, SB_EsiSil,
                           SB_CocuklariEkle})
        b->setMinimumWidth(qMax(b->sizeHint().width(), b->fontMetrics().averageCharWidth() * 6));
    // The notes keep room for a line of about two dozen characters, whatever the labels beside
    // them need, and at every scale of the window.
    const QFontMetrics fm = Memo_Notlar->fontMetrics();
    // The scroll bar's width is counted even while the bar is hidden, so its appearing takes
    // nothing from the kNotesColumns characters. The frame counts once for each side.
    Memo_Notlar->setMinimumWidth(fm.averageCharWidth() * kNotesColumns +
                                 Memo_Notlar->verticalScrollBar()->sizeHint().width() +
                                 2 * Memo_Notlar->frameWidth() + 8);
}

// Works from the stored rows alone, so it can run without a CardContent at hand; before the first
// fill the lists simply stay empty.
void PersonCard::refit()
{
    fillList(ListBox_Esi, spouseRows_);
    fillList(ListBox_Cocuklari, childRows_);
    fillList(ListBox_Kardesleri, siblingRows_);
}

void PersonCard::fillList(RelativeList *list, const QList<CardRow> &rows)
{
    // clear drops the selection, so the row number is taken first and set again below. It goes by
    // position, not by person: with row 2 selected before and only two rows now, 2 < 2 fails and
    // nothing is selected.
    const int selected = list->currentRow();
    list->clear();
    for (const CardRow &r : rows)
        list->addRow(r.person, r.sex, r.text, r.hint);
    if (selected >= 0 && selected < list->count())
        list->setCurrentRow(selected);
}

void PersonCard::showContent(const CardContent &c)
{
    // Holds until the function returns, by whatever way. The earlier value comes back rather than
    // a plain false, so a fill inside another fill stays guarded.
    const QScopedValueRollback<bool> fill(filling_, true);
    SetFieldText(Edit_Ad, c.ad);
    SetFieldText(Edit_Soyad, c.soyad);
    SetFieldText(Edit_DogYer, c.dogYer);
    Edit_DogTarih->setText(c.dogTarih);
    Edit_OlTarih->setText(c.olTarih);
    // A placeholder is seen only while its field is empty, so the text as read appears just where
    // the date set above is empty.
    Edit_DogTarih->setPlaceholderText(c.dogTarihAsRead);
    Edit_OlTarih->setPlaceholderText(c.olTarihAsRead);
    if (!c.dogTarihHint.isEmpty())
        Edit_DogTarih->setToolTip(c.dogTarihHint);
    if (!c.olTarihHint.isEmpty())
        Edit_OlTarih->setToolTip(c.olTarihHint);
    // A text longer than its field shows from its start (setText leaves the cursor at the end).
    for (QLineEdit *e : {Edit_Ad, Edit_Soyad, Edit_DogYer, Edit_DogTarih, Edit_OlTarih})
        e->setCursorPosition(0);
    Lb_Age->setText(c.ageLine);
    setSexState(c.sexState);

    SB_AnneEkle->setVisible(c.anneEkle);
    SB_AnneSil->setVisible(c.anneSil);
    SB_BabaEkle->setVisible(c.babaEkle);
    SB_BabaSil->setVisible(c.babaSil);
    SB_EsiSil->setVisible(c.esiSil);
    SB_Marr->setVisible(c.marr);

    // Cleared first, because a person number of 0 skips setPerson below and would leave the
    // previous parent on the label.
    Lb_Anne->clearPerson();
    Lb_Baba->clearPerson();
    if (c.anne.person > 0)
        Lb_Anne->setPerson(c.anne.person, c.anne.caption, c.anne.hint, c.anne.sex);
    if (c.baba.person > 0)
        Lb_Baba->setPerson(c.baba.person, c.baba.caption, c.baba.hint, c.baba.sex);

    spouseRows_ = c.spouses;
    childRows_ = c.children;
    siblingRows_ = c.siblings;
    // Emptied before refit so that fillList finds no selected row; otherwise the position selected
    // for the person shown before would carry over to this person's relatives.
    for (RelativeList *l : {ListBox_Esi, ListBox_Cocuklari, ListBox_Kardesleri})
        l->clear();
    refit();

    Memo_Notlar->setPlaceholderText(QString());
    Memo_Notlar->setPlainText(c.notes);
    Lb_Info->setToolTip(c.infoHint);
    Lb_Esi->setText(c.headingEsi);
    Lb_Cocuklari->setText(c.headingCocuklari);
    Lb_Kardesleri->setText(c.headingKardesleri);
    Lb_Info->setText(c.info);
    QPalette pal = Lb_Info->palette();
    // The fallback is the card's own text colour, not the label's, which may still hold the colour
    // of the person shown before.
    pal.setColor(QPalette::WindowText,
                 PersonColor(c.sex, palette().color(QPalette::WindowText), pal.color(QPalette::Window)));
    Lb_Info->setPalette(pal);
    Lb_RecAdet->setText(c.recAdet);
    Lb_RecNoMain->setText(c.recNoMain);
    // The refilled lists have no selected row, so there is nothing to move yet.
    for (QToolButton *b : {SB_Esi_Up, SB_Esi_Down, SB_Cocuklari_Up, SB_Cocuklari_Down})
        b->setEnabled(false);
}

void PersonCard::clearForNewPerson(const LangTextList &texts)
{
    const QScopedValueRollback<bool> fill(filling_, true);
    for (QLineEdit *e : {Edit_Ad, Edit_Soyad, Edit_DogYer, Edit_DogTarih, Edit_OlTarih})
        e->clear();
    // Clearing the text would uncover the placeholder left by the person shown before, so it goes
    // too, and the hint returns to the plain date format.
    for (QLineEdit *e : {Edit_DogTarih, Edit_OlTarih}) {
        e->setPlaceholderText(QString());
        e->setToolTip(HintText(langText(texts, LangRow::DateFormat)));
    }
    Lb_Anne->clearPerson();
    Lb_Baba->clearPerson();
    Lb_Age->clear();
    // The stored rows go as well as the list items, or the next resize would bring the old
    // relatives back.
    spouseRows_.clear();
    childRows_.clear();
    siblingRows_.clear();
    for (RelativeList *l : {ListBox_Esi, ListBox_Cocuklari, ListBox_Kardesleri})
        l->clear();
    // The notes' caption is a placeholder: what the user types is the whole note.
    showDetails(false);
    Memo_Notlar->clear();
    Memo_Notlar->setPlaceholderText(newPersonNotesPlaceholder(texts));
    Panel_Resim->clearPicture();
    // A new person has no picture: no counter of the person shown before.
    SB_ResimNo->setText(QString());
    Lb_Esi->setText(langText(texts, LangRow::Spouses));
    Lb_Cocuklari->setText(langText(texts, LangRow::Children));
    Lb_Kardesleri->setText(langText(texts, LangRow::Siblings));
    QPalette pal = Lb_Info->palette();
    pal.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    Lb_Info->setPalette(pal);
    setSexState(1);
}

// Siblings are left alone: after clearForNewPerson they are empty. Unlike showContent, this
// doesn't clear the lists before refit, so the selected positions survive when rows are added.
void PersonCard::showNewPersonRows(const QList<CardRow> &spouses, const QList<CardRow> &children)
{
    spouseRows_ = spouses;
    childRows_ = children;
    refit();
}

void PersonCard::relabel(const LangTextList &t)
{
    SB_Sex->setToolTip(HintText(langText(t, LangRow::SexHint)));
    SB_ResimNo->setToolTip(HintText(langText(t, LangRow::ImageList)));
    Lb_Ad->setText(langText(t, LangRow::Name));
    Lb_Soyad->setText(langText(t, LangRow::Surname));
    Lb_DogYer->setText(langText(t, LangRow::BirthPlace));
    Lb_DogTarih->setText(langText(t, LangRow::BirthDate));
    Lb_OlTarih->setText(langText(t, LangRow::DeathDate));
    // A box with neither picture nor caption keeps its empty caption; in the other cases the word
    // is replaced.
    Panel_Resim->setCaption(Panel_Resim->hasPicture() || !Panel_Resim->caption().isEmpty()
                                ? langText(t, LangRow::ImageCaption)
                                : Panel_Resim->caption());
    {
        const QString cur = Lb_Age->text();
        // Only the word before the separator is translated. In "Age : 42" the separator is found
        // at 3, and mid(3) keeps " : 42" behind the new word. Without a separator the word stands
        // alone.
        const qsizetype at = cur.indexOf(QStringLiteral(" : "));
        Lb_Age->setText(langText(t, LangRow::Age) + (at >= 0 ? cur.mid(at) : QString()));
    }
    Edit_DogTarih->setToolTip(HintText(langText(t, LangRow::DateFormat)));
    Edit_OlTarih->setToolTip(HintText(langText(t, LangRow::DateFormat)));
    Lb_AnneX->setText(langText(t, LangRow::Mother));
    Lb_BabaX->setText(langText(t, LangRow::Father));
    Lb_Esi->setText(langText(t, LangRow::Spouses));
    Lb_Cocuklari->setText(langText(t, LangRow::Children));
    Lb_Kardesleri->setText(langText(t, LangRow::Siblings));
    for (QToolButton *b : {SB_AnneEkle, SB_BabaEkle, SB_EsiEkle, SB_CocuklariEkle}) {
        b->setText(langText(t, LangRow::Add));
        b->setToolTip(HintText(langText(t, LangRow::AddNewRecord)));
    }
    for (QToolButton *b : {SB_AnneSil, SB_BabaSil, SB_EsiSil}) {
        b->setText(langText(t, LangRow::Del));
        b->setToolTip(HintText(langText(t, LangRow::RemoveRelationship)));
    }
    for (QToolButton *b : {SB_Esi_Up, SB_Esi_Down, SB_Cocuklari_Up, SB_Cocuklari_Down})
        b->setToolTip(HintText(langText(t, LangRow::Replace)));
    SB_BigNote->setToolTip(detailsShown() ? DetailsTitle(t) : HintText(langText(t, LangRow::ShortNotes)));
    SB_Details->setToolTip(DetailsTitle(t));
    Browser_Details->setToolTip(HintText(langText(t, LangRow::DetailsSourceHint)));
    Browser_Details->setAccessibleName(DetailsTitle(t));
    SB_PersonDuplicates->setToolTip(langText(t, LangRow::DupOfPerson));
    ListBox_Cocuklari->setToolTip(QStringLiteral("Ctrl + Mouse => ") + HintText(langText(t, LangRow::Replace)));
    SB_Marr->setToolTip(HintText(langText(t, LangRow::MarriagePlaceAndDate)));
    SB_ResimEkle->setToolTip(HintText(langText(t, LangRow::AddImage)));
    SB_ResimSil->setToolTip(HintText(langText(t, LangRow::DeleteImage)));
    SB_ResimPrior->setToolTip(HintText(langText(t, LangRow::PriorImage)));
    SB_ResimNext->setToolTip(HintText(langText(t, LangRow::NextImage)));
    // Comes last, since the minimum widths are measured from the texts just set.
    fitLabels();
}

void PersonCard::applyAccess(bool writable)
{
    writable_ = writable;
    // Disabled and not hidden, because showContent decides the visibility of several of these from
    // the person's data and would undo a hiding made here.
    for (QToolButton *b : {SB_AnneSil, SB_AnneEkle, SB_BabaSil, SB_BabaEkle, SB_Marr, SB_EsiSil,
                           SB_EsiEkle, SB_CocuklariEkle})
        b->setEnabled(writable);
    SB_ResimEkle->setVisible(writable);
    SB_ResimSil->setVisible(writable);
    // Read-only fields still let the user select and copy their text, which disabled ones would
    // not.
    for (QLineEdit *e : {Edit_Ad, Edit_Soyad, Edit_DogYer, Edit_DogTarih, Edit_OlTarih})
        e->setReadOnly(!writable);
    Memo_Notlar->setReadOnly(!writable);
}

void PersonCard::setSexGlyph(int index)
{
    glyph_ = index;
    SB_Sex->setIcon(QIcon(SexGlyph(index, SB_Sex->iconSize().width())));
}

// The state serves as the glyph's index too, so state and icon agree after this call; setSexGlyph
// alone would change just the icon.
void PersonCard::setSexState(int state)
{
    sexState_ = state;
    setSexGlyph(state);
}

void PersonCard::setRowHeight(int h)
{
    for (RelativeList *l : {ListBox_Esi, ListBox_Cocuklari, ListBox_Kardesleri})
        l->setRowHeight(h);
}

}  // namespace norvel
