#include "windowkeys.h"

#include "aboutpage.h"
#include "buttonkeys.h"
#include "relativelist.h"
#include "topbar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

namespace norvel {

WindowKeys::WindowKeys(const Parts &parts) : QObject(&parts.window), p_(parts)
{
    enter_ = make("Action_Enter", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    escape_ = make("Action_Escape", {QKeySequence(Qt::Key_Escape)});
    connect(enter_, &QAction::triggered, this, &WindowKeys::onEnter);
    connect(escape_, &QAction::triggered, this, &WindowKeys::onEscape);
    connect(&p_.pages, &QStackedWidget::currentChanged, this,
            [this] { p_.bar.setCardPageKeys(onCardPage()); });
    p_.bar.setCardPageKeys(onCardPage());
    enter_->setEnabled(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { followFocus(now); });
}

void WindowKeys::relabel()
{
    // Every key's name in the language Qt now speaks.
    if (buttons_)
        buttons_->relabel();
}

QAction *WindowKeys::make(const char *name, const QList<QKeySequence> &keys)
{
    auto *a = new QAction(&p_.window);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    p_.window.addAction(a);
    return a;
}

void WindowKeys::followFocus(QWidget *now)
{
    enter_->setEnabled(qobject_cast<QLineEdit *>(now) && now->window() == &p_.window);
}

bool WindowKeys::onCardPage() const
{
    return p_.pages.currentWidget() == &p_.cardPage;
}

void WindowKeys::onEnter()
{
    QWidget *focus = QApplication::focusWidget();
    if (!qobject_cast<QLineEdit *>(focus) || focus->window() != &p_.window)
        return;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
}

void WindowKeys::onEscape()
{
    auto *list = qobject_cast<RelativeList *>(QApplication::focusWidget());
    if (list && !list->selectedItems().isEmpty() && !p_.bar.Action_Iptal->isEnabled()) {
        list->dropSelection();
        return;
    }
    if (p_.bar.Action_Iptal->isEnabled())
        p_.bar.Action_Iptal->trigger();
    else if (p_.about.SB_ErrorClose->isVisible())
        p_.about.SB_ErrorClose->click();
    else if (!onCardPage() && p_.pages.currentWidget() != static_cast<QWidget *>(&p_.about))
        p_.pages.setCurrentWidget(&p_.cardPage);
    else if (onCardPage())
        emit backFromCard();
}

}  // namespace norvel
