#include "mainwindow.h"

#include "personbutton.h"
#include "personcard.h"
#include "relativelist.h"
#include "pedigreepage.h"
#include "generationtablepage.h"

#include <QAction>
#include <QStackedWidget>
#include <QToolButton>

// The window's side of the generation table and the pedigree page: the two toolbar buttons
// and the jumps from the pages to the card.

namespace norvel {

void TForm_Main::wireViewPages()
{
    connect(Action_TView, &QAction::triggered, this, &TForm_Main::SB_TViewClick);
    connect(Action_Tree, &QAction::triggered, this, &TForm_Main::SB_TreeClick);
    connect(tviewPage_, &TabSheet_TView::jumpRequested, this, &TForm_Main::SB_T_NewClick);
    connect(treePage_, &TabSheet_Tree::jumpRequested, this, &TForm_Main::SB_T_NewClick);
    connect(tviewPage_, &TabSheet_TView::cardRequested, this, &TForm_Main::openCardOf);
    treePage_->setRowHeight(card_->ListBox_Esi->rowHeight());
    // The two buttons can be used while a file with persons is open and no edit runs; the
    // editing cycle switches them off and back on with every other command.
    connect(&doc_, &TreeDocument::fileChanged, this, &TForm_Main::followViewButtons);
    connect(&doc_, &TreeDocument::treeChanged, this, &TForm_Main::followViewButtons);
    connect(&doc_, &TreeDocument::modeChanged, this, &TForm_Main::followViewButtons);
}

void TForm_Main::followViewButtons()
{
    if (editOpen())
        return;
    const bool on = doc_.isOpen() && tree().validPerson(tree().RecNoMain);
    Action_TView->setEnabled(on);
    Action_Tree->setEnabled(on);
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

void TForm_Main::openCardOf(int32_t person)
{
    if (!tree().validPerson(person) || editOpen())
        return;
    showMainPage();
    doc_.setCurrentPerson(person);
}

}  // namespace norvel
