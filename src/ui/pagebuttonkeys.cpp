// The keys of the pages' buttons: the card's and the picture box's, those of the pedigree page,
// the generation table, the print list and the gallery. ButtonKeys does the work; this is the
// table of which button has which key, and the tooltips of the buttons no page gives one.
#include "windowkeys.h"

#include "buttonkeys.h"
#include "imagespage.h"
#include "personbuttonwidget.h"
#include "personcard.h"
#include "printpage.h"
#include "treepage.h"
#include "tviewpage.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QToolButton>

namespace norvel {

namespace {

// Alt with a letter for the card's commands (with Shift: the matching removal), Alt or Ctrl with
// Page Up/Down for the moves and the pictures, Ctrl+Shift for what a page prints or saves. None
// of them is a key the fields and notes use, nor one of the window's other keys.
QKeySequence alt(Qt::Key k) { return QKeySequence(Qt::ALT | k); }
QKeySequence altShift(Qt::Key k) { return QKeySequence(Qt::ALT | Qt::SHIFT | k); }
QKeySequence ctrlShift(Qt::Key k) { return QKeySequence(Qt::CTRL | Qt::SHIFT | k); }

}  // namespace

void WindowKeys::keyButtons(const Pages &pages)
{
    pages_.emplace(pages);
    buttons_ = new ButtonKeys(p_.window);
    PersonCard *c = &pages.card;
    const std::pair<QAbstractButton *, QKeySequence> card[] = {
        {c->SB_AnneEkle, alt(Qt::Key_M)},
        {c->SB_AnneSil, altShift(Qt::Key_M)},
        {c->SB_BabaEkle, alt(Qt::Key_F)},
        {c->SB_BabaSil, altShift(Qt::Key_F)},
        {c->SB_EsiEkle, alt(Qt::Key_S)},
        {c->SB_EsiSil, altShift(Qt::Key_S)},
        {c->SB_Marr, alt(Qt::Key_W)},
        {c->SB_CocuklariEkle, alt(Qt::Key_C)},
        {c->SB_Esi_Up, alt(Qt::Key_PageUp)},
        {c->SB_Esi_Down, alt(Qt::Key_PageDown)},
        {c->SB_Cocuklari_Up, altShift(Qt::Key_PageUp)},
        {c->SB_Cocuklari_Down, altShift(Qt::Key_PageDown)},
        {c->SB_BigNote, alt(Qt::Key_N)},
        {c->SB_Sex, alt(Qt::Key_X)},
        {c->SB_ResimPrior, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {c->SB_ResimNext, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {c->SB_ResimEkle, alt(Qt::Key_P)},
        {c->SB_ResimSil, altShift(Qt::Key_P)},
        {c->SB_ResimNo, alt(Qt::Key_L)},
        {c->SB_ResimList, alt(Qt::Key_I)},
    };
    for (const auto &[b, key] : card)
        buttons_->add(b, key);

    TabSheet_Tree *tree = &pages_->tree;
    TabSheet_TView *table = &pages_->table;
    PrintPage *print = &pages_->print;
    // The pages of one kind of command share its key: only one page is shown at a time.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(tree->SB_T_New), static_cast<QAbstractButton *>(table->SB_T1_New)})
        buttons_->add(b, alt(Qt::Key_Return));
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(tree->SB_T_Yazdir), static_cast<QAbstractButton *>(print->BitBtn_Yaz)})
        buttons_->add(b, ctrlShift(Qt::Key_P));
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(tree->SB_T_Preview), static_cast<QAbstractButton *>(print->BitBtn_P_Preview)})
        buttons_->add(b, ctrlShift(Qt::Key_O));
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(table->BitBtn_Nesil_Save), static_cast<QAbstractButton *>(print->BitBtn_P_Kaydet)})
        buttons_->add(b, ctrlShift(Qt::Key_S));
    buttons_->add(table->BitBtn_Nesil, alt(Qt::Key_G));
    // Escape goes back to the card from every page (onEscape); the back buttons name it.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(tree->SB_T_Back), static_cast<QAbstractButton *>(table->SB_T1_Back),
                               static_cast<QAbstractButton *>(print->SB_P_Back), static_cast<QAbstractButton *>(pages_->images.SB_Img_Back)})
        buttons_->name(b, escape_->shortcut());
}

void WindowKeys::relabelButtons(const LangTextList &t)
{
    if (!buttons_)
        return;
    TabSheet_Tree *tree = &pages_->tree;
    TabSheet_TView *table = &pages_->table;
    PrintPage *print = &pages_->print;
    const QString printHint = HintText(langText(t, LangRow::PrintHint));
    // The preview has no text of its own in the tables; Qt's preview window has its title in
    // the interface language.
    const QString preview = QCoreApplication::translate("QPrintPreviewDialog", "Print Preview");
    tree->SB_T_Yazdir->setToolTip(printHint);
    print->BitBtn_Yaz->setToolTip(printHint);
    tree->SB_T_Preview->setToolTip(preview);
    print->BitBtn_P_Preview->setToolTip(preview);
    const QString save = HintText(langText(t, 116));  // the save buttons' caption, "Save"
    table->BitBtn_Nesil_Save->setToolTip(save);
    print->BitBtn_P_Kaydet->setToolTip(save);
    table->BitBtn_Nesil->setToolTip(HintText(langText(t, 118)));  // "Generation"
    // Every key's name in the language Qt now speaks.
    buttons_->relabel();
}

}  // namespace norvel
