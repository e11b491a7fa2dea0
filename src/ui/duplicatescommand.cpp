/*
 * Creates the duplicates page and two actions that open it, one for all pairs and one for the
 * current person's. A shared check, rerun on the document's signals, enables or disables both
 * actions, and the card's button copies the state of the second and triggers it. The connections
 * use the page, an action or the card's button as context, so they end with that object.
 */
#include "duplicatescommand.h"

#include "buttonkeys.h"
#include "duplicatespage.h"
#include "topbar.h"
#include "windowcontext.h"

#include <QAction>
#include <QBoxLayout>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

namespace norvel {

DuplicatesPage *InstallDuplicatesPage(WindowContext &ctx, QStackedWidget &pages, TopBar &bar,
                                      QAbstractButton *cardButton, std::function<void()> showCard)
{
    auto *page = new DuplicatesPage(ctx);
    pages.addWidget(page);
    auto *action = new QAction(bar.style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), &bar);
    action->setObjectName(QStringLiteral("Action_Duplicates"));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    auto *button = new QToolButton(&bar);
    button->setObjectName(QStringLiteral("SB_Duplicates"));
    button->setDefaultAction(action);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A bar without a box layout gets no placed button. If SB_Find is not in the row, indexOf
    // gives -1 and the button goes to position 0.
    if (auto *row = qobject_cast<QBoxLayout *>(bar.layout()))
        row->insertWidget(row->indexOf(bar.SB_Find) + 1, button);
    auto relabel = [&ctx, action] {
        action->setToolTip(langText(ctx.texts(), LangRow::DuplicatesTitle) +
                           ButtonKeys::tipSuffix(action->shortcut()));
    };
    relabel();
    QObject::connect(&ctx, &WindowContext::languageChanged, action, relabel);
    // The card's command: the same page, with the current person's pairs only.
    auto *ofPerson = new QAction(&bar);
    ofPerson->setObjectName(QStringLiteral("Action_DuplicatesOfPerson"));
    ofPerson->setShortcutContext(Qt::WindowShortcut);
    ofPerson->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    // This action has no button in the bar, and a shortcut works only for an action that a widget
    // holds. The bar must already be in its window here, as window() is asked just once.
    bar.window()->addAction(ofPerson);
    TreeDocument &doc = ctx.document();
    auto follow = [&doc, action, ofPerson] {
        // A pair needs two persons, so a tree of one leaves both actions disabled.
        const bool on = doc.isOpen() && !doc.editOpen() && doc.tree().personCount() > 1;
        action->setEnabled(on);
        ofPerson->setEnabled(on && doc.tree().validPerson(doc.currentPerson()));
    };
    follow();
    for (auto signal : {&TreeDocument::fileChanged, &TreeDocument::treeChanged})
        QObject::connect(&doc, signal, action, follow);
    QObject::connect(&doc, &TreeDocument::modeChanged, action, follow);
    QObject::connect(&doc, &TreeDocument::currentPersonChanged, action, follow);
    // The card's button can be used when its command can.
    if (cardButton) {
        // The first follow() ran before the connection below, so its result is copied by hand.
        cardButton->setEnabled(ofPerson->isEnabled());
        QObject::connect(ofPerson, &QAction::changed, cardButton,
                         [cardButton, ofPerson] { cardButton->setEnabled(ofPerson->isEnabled()); });
        QObject::connect(cardButton, &QAbstractButton::clicked, ofPerson, &QAction::trigger);
    }
    QObject::connect(action, &QAction::triggered, page, [&pages, page, action] {
        if (!action->isEnabled())
            return;
        pages.setCurrentWidget(page);
        page->enter();
    });
    QObject::connect(ofPerson, &QAction::triggered, page, [&pages, page, ofPerson, &doc] {
        if (!ofPerson->isEnabled())
            return;
        pages.setCurrentWidget(page);
        // The person is read when the action fires, not when it is set up.
        page->enter(doc.currentPerson());
    });
    QObject::connect(page, &DuplicatesPage::backRequested, page, showCard);
    return page;
}

}  // namespace norvel
