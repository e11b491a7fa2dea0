// The window's side of its pages: the commands that show the generation table, the pedigree
// page and the gallery, the jumps from those pages to the card, and the options command.
#include "mainwindow.h"

#include "aboutpage.h"
#include "cardpictures.h"
#include "cardtext.h"
#include "datafilecontroller.h"
#include "findpage.h"
#include "gallerypage.h"
#include "generationtablepage.h"
#include "mainwindow_p.h"
#include "optionscontroller.h"
#include "optionsform.h"
#include "pedigreepage.h"
#include "personbutton.h"
#include "personcard.h"
#include "relativelist.h"
#include "reportpanel.h"
#include "topbar.h"
#include "windowkeys.h"

#include <QAction>
#include <QComboBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>

namespace norvel {

// Wires the generation table and the pedigree page. A jump from either one arrives as hint text
// and goes through SB_T_NewClick, while the table's cardRequested already carries a person number
// and goes straight to openCardOf. The row height is read from the card's list here, so card_ and
// both pages must exist before this is called.
void TForm_Main::wireViewPages()
{
    connect(Action_TView, &QAction::triggered, this, &TForm_Main::SB_TViewClick);
    connect(Action_Tree, &QAction::triggered, this, &TForm_Main::SB_TreeClick);
    connect(tviewPage_, &TabSheet_TView::jumpRequested, this, &TForm_Main::SB_T_NewClick);
    connect(treePage_, &TabSheet_Tree::jumpRequested, this, &TForm_Main::SB_T_NewClick);
    connect(tviewPage_, &TabSheet_TView::cardRequested, this, &TForm_Main::openCardOf);
    treePage_->setRowHeight(card_->ListBox_Esi->rowHeight());
}

// Connects the find page in both directions. A person found opens through openCardOf, and the back
// key returns to the results for as long as the page remembers that it opened the card.
void TForm_Main::wireFindPage()
{
    // Ctrl+F from every page while no edit runs; the top bar says when it can be used.
    connect(topBar_->Action_Find, &QAction::triggered, this, [this] {
        if (!topBar_->Action_Find->isEnabled() || editOpen())
            return;
        PageControl_Main->setCurrentWidget(find_);
        find_->enter();
    });
    connect(find_, &FindPage::cardRequested, this, &TForm_Main::openCardOf);
    connect(find_, &FindPage::backRequested, this, &TForm_Main::showMainPage);
    // The back key on a card the page opened returns to the persons found, as they were.
    connect(keys_, &WindowKeys::backFromCard, this, [this] {
        // A card reached by another route has no search to go back to, so the key does nothing
        // there. comeBack() is used instead of enter(), because enter() is the start of a new
        // visit.
        if (!find_->openedTheCard() || editOpen())
            return;
        PageControl_Main->setCurrentWidget(find_);
        find_->comeBack();
    });
    connect(PageControl_Main, &QStackedWidget::currentChanged, this, [this] {
        QWidget *now = PageControl_Main->currentWidget();
        // The card and the find page are left out because going between them must keep the memory.
        // Any other page ends the trip, so a card opened later from the gallery, for instance,
        // does not lead back to an old search.
        if (now != card_ && now != find_)
            find_->forgetOpenedCard();
    });
}

void TForm_Main::SB_TViewClick()
{
    if (!Action_TView->isEnabled() || editOpen())
        return;
    PageControl_Main->setCurrentWidget(tviewPage_);
    tviewPage_->build();
}

void TForm_Main::SB_TreeClick()
{
    if (!Action_Tree->isEnabled() || editOpen())
        return;
    PageControl_Main->setCurrentWidget(treePage_);
    treePage_->enter();
}

void TForm_Main::SB_T_NewClick(const QString &hint)
{
    // A button left over from before a deletion may name no person any more: nothing happens.
    if (const std::optional<int32_t> n = PersonFromHint(hint, tree().personCount()))
        openCardOf(*n);
}

// Common end of the jumps from the table, the pedigree and the find page. A number that is no
// longer valid, or an open edit, leaves both the page and the current person as they were.
void TForm_Main::openCardOf(int32_t person)
{
    if (!tree().validPerson(person) || editOpen())
        return;
    showMainPage();
    doc_.setCurrentPerson(person);
}


// images_ must be created before optionsCtl_, which is given a reference to it as well as to the
// card's pictures.
void TForm_Main::wirePicturePages()
{
    images_ = new TabSheet_Images(*ctx_);
    PageControl_Main->addWidget(images_);

    connect(card_->SB_ResimList, &QToolButton::clicked, this, &TForm_Main::SB_ResimListClick);
    connect(images_, &TabSheet_Images::backRequested, this, &TForm_Main::showMainPage);
    connect(images_, &TabSheet_Images::personRequested, this, [this](int32_t person, int picture) {
        if (editOpen())
            return;
        showMainPage();
        // The person is made current before the picture is chosen, since the picture number counts
        // within that person's own pictures.
        doc_.setCurrentPerson(person);
        card_->pictures()->showPicture(picture);
    });
    connect(images_, &TabSheet_Images::reportRequested, this, [this] { report_->showPictureReport(images_->order()); });
    optionsCtl_ = new OptionsController(*ctx_, *files_, *card_->pictures(), *images_,
                                    [this](const QString &family) { ApplyScreenFont(family); }, this);
    connect(optionsCtl_, &OptionsController::languageChosen, this, [this](const QString &name) {
        QComboBox *box = about_->ComboBox_Lang;
        const int i = box->findText(name);
        // findText() gives -1 for a name the box does not list, and the language then stays as it
        // is.
        if (i < 0)
            return;
        box->setCurrentIndex(i);
        ComboBox_LangChange();
    });
    connect(Action_Options, &QAction::triggered, optionsCtl_, [this] {
        if (!editOpen())
            optionsCtl_->open();
    });
}

TOptions_Form *TForm_Main::optionsForm() const
{
    return &optionsCtl_->form();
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
    // The current person may not exist, as in an empty file; the gallery then gets an empty hint.
    images_->BitBtn_ImagesClick(TabSheet_Images::Sender::ResimList, p ? FillHint(tree(), *p) : QString());
}

}  // namespace norvel
