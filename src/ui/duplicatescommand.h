#pragma once

#include <functional>

class QAbstractButton;
class QStackedWidget;

namespace norvel {

class DuplicatesPage;
class TopBar;
class WindowContext;

// The duplicates commands of the window: the page in the page stack, its action
// (Action_Duplicates, Ctrl+D) with its button SB_Duplicates in the top bar beside the find
// command's, and Action_DuplicatesOfPerson (Ctrl+Shift+D) for the pairs of the card's
// current person, which the card's button (cardButton) also gives. They work while a file with
// persons is open and no edit runs; the page's "back" shows the card.
DuplicatesPage *InstallDuplicatesPage(WindowContext &ctx, QStackedWidget &pages, TopBar &bar,
                                      QAbstractButton *cardButton, std::function<void()> showCard);

}  // namespace norvel
