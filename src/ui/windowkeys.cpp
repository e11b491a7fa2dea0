/*
 * Turns Enter and Escape into two window-wide actions and decides at each press what they act on.
 * Escape's action stays enabled here, while followFocus switches Enter's on and off after focus
 * changes, page changes and show, hide or enable events of three About page widgets. While Enter's
 * action is off, the key goes to the focused widget as usual. Both the switch and the press ask
 * continueTarget, so they agree on the button meant.
 */
#include "windowkeys.h"

#include "aboutpage.h"
#include "buttonkeys.h"
#include "relativelist.h"
#include "topbar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace norvel {

WindowKeys::WindowKeys(const Parts &parts) : QObject(&parts.window), p_(parts)
{
    // Qt has separate codes for the main key and the keypad's, so both are listed.
    enter_ = make("Action_Enter", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    escape_ = make("Action_Escape", {QKeySequence(Qt::Key_Escape)});
    connect(enter_, &QAction::triggered, this, &WindowKeys::onEnter);
    connect(escape_, &QAction::triggered, this, &WindowKeys::onEscape);
    enter_->setEnabled(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { followFocus(now); });
    // Enter follows what the About page shows: its report and its buttons coming and going.
    connect(&p_.pages, &QStackedWidget::currentChanged, this, [this] { followFocus(QApplication::focusWidget()); });
    for (QWidget *w : std::initializer_list<QWidget *>{p_.about.Panel_Report, p_.about.SB_ErrorClose, p_.about.BitBtn_Devam})
        w->installEventFilter(this);
}

// Only listens: the event passes on to the base class, so the watched widgets still receive it.
bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange: followFocus(QApplication::focusWidget()); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

QAbstractButton *WindowKeys::continueTarget(QWidget *focus) const
{
    if (p_.pages.currentWidget() != static_cast<QWidget *>(&p_.about))
        return nullptr;
    // False also when nothing has the focus; a report's button is then still the target.
    const bool own = focus && focus->window() == &p_.window;
    // A report's CONTINUE is its default: the file button that opened it may still hold the
    // focus. Only the report's other buttons keep Enter.
    QAbstractButton *report = p_.about.SB_ErrorClose;
    if (report->isVisible() && report->isEnabled())
        return own && (focus == p_.about.SB_FixErrors || focus == p_.about.SB_CodePage) ? nullptr : report;
    // Without a report a focused button or chooser keeps Enter for itself.
    if (own && (qobject_cast<QAbstractButton *>(focus) || qobject_cast<QComboBox *>(focus)))
        return nullptr;
    QAbstractButton *devam = p_.about.BitBtn_Devam;
    return devam->isVisible() && devam->isEnabled() ? devam : nullptr;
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
    // The shortcut works only once the action belongs to a widget; being the parent alone does not
    // do that.
    p_.window.addAction(a);
    return a;
}

void WindowKeys::followFocus(QWidget *now)
{
    enter_->setEnabled((qobject_cast<QLineEdit *>(now) && now->window() == &p_.window) || continueTarget(now));
}

bool WindowKeys::onCardPage() const
{
    return p_.pages.currentWidget() == &p_.cardPage;
}

void WindowKeys::onEnter()
{
    QWidget *focus = QApplication::focusWidget();
    if (!qobject_cast<QLineEdit *>(focus) || focus->window() != &p_.window) {
        if (QAbstractButton *b = continueTarget(focus))
            b->click();
        return;
    }
    // The field handles this Tab as if typed, so the normal tab order picks the next control.
    // sendEvent returns after delivery, so an event on the stack is enough.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
}

// The first case that applies wins, one step per press. An enabled Action_Iptal comes before
// dropping a list selection, so the selection stays while there is something to cancel. On the
// About page without a visible report nothing happens.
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
