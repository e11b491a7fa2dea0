/*
 * Gives buttons keyboard shortcuts and writes each key into the button's tooltip. add finds or
 * makes one window action per key, records the button and calls follow, which sets or clears the
 * action's shortcut; name only records the key for the tooltip. An event filter on the buttons
 * keeps both current: showing, hiding and enabling lead to follow, a new tooltip leads to nameKey.
 */
#include "buttonkeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>

namespace norvel {

ButtonKeys::ButtonKeys(QWidget &window) : QObject(&window), window_(window) {}

QString ButtonKeys::tipSuffix(const QKeySequence &key)
{
    return QStringLiteral(" <") + key.toString(QKeySequence::NativeText) + u'>';
}

bool ButtonKeys::usable(const QAbstractButton *b)
{
    return b && b->isVisible() && b->isEnabled();
}

void ButtonKeys::add(QAbstractButton *b, const QKeySequence &key)
{
    auto it = std::find_if(actions_.begin(), actions_.end(), [&](const Key &k) { return k.key == key; });
    if (it == actions_.end()) {
        auto *a = new QAction(&window_);
        a->setObjectName(QStringLiteral("ButtonKey_") + key.toString(QKeySequence::PortableText));
        a->setShortcutContext(Qt::WindowShortcut);
        window_.addAction(a);
        // The handler keeps an index, because a later append may move the entries in memory.
        // Entries must therefore never be removed or reordered.
        const int at = int(actions_.size());
        actions_.append({key, a, {}});
        // The button is looked at again when the key comes: the key clicks only what the
        // user could click.
        connect(a, &QAction::triggered, this, [this, at] {
            for (const QPointer<QAbstractButton> &candidate : std::as_const(actions_[at].buttons))
                if (usable(candidate)) {
                    candidate->click();
                    return;
                }
        });
        // The append made the old iterator invalid.
        it = actions_.end() - 1;
    }
    it->buttons.append(b);
    watch(b, key);
    follow(*it);
}

void ButtonKeys::name(QAbstractButton *b, const QKeySequence &key)
{
    watch(b, key);
}

void ButtonKeys::watch(QAbstractButton *b, const QKeySequence &key)
{
    keys_.insert(b, key);
    b->installEventFilter(this);
    nameKey(b);
}

void ButtonKeys::relabel()
{
    // nameKey writes to named_ and only reads keys_, so this loop's iterators stay valid.
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
        nameKey(const_cast<QAbstractButton *>(it.key()));
}

void ButtonKeys::nameKey(QAbstractButton *b)
{
    // The page's own text is what the tooltip holds less what was added here last time (the
    // page may have set its text again since, or the key's name may have changed language).
    QString tip = b->toolTip();
    const QString was = named_.value(b);
    if (!was.isEmpty() && tip.endsWith(was))
        tip.chop(was.size());
    const QString suffix = tipSuffix(keys_.value(b));
    // With no text in front, the leading blank is dropped: "Save" becomes "Save <Alt+M>", an empty
    // tooltip just "<Alt+M>".
    const QString add = tip.isEmpty() ? suffix.mid(1) : suffix;
    named_.insert(b, add);
    if (tip + add != b->toolTip()) {
        // setToolTip sends ToolTipChange at once, which comes back through eventFilter; the flag
        // tells it that this change is our own.
        const QScopedValueRollback<bool> guard(naming_, true);
        b->setToolTip(tip + add);
    }
}

void ButtonKeys::follow(Key &k)
{
    const bool on = std::any_of(k.buttons.cbegin(), k.buttons.cend(),
                                [](const QPointer<QAbstractButton> &b) { return usable(b); });
    // Touches the action only when its state really changes.
    if (on != !k.action->shortcut().isEmpty())
        k.action->setShortcut(on ? k.key : QKeySequence());
}

// Only watches: returning false in every case lets the button handle the event as usual.
bool ButtonKeys::eventFilter(QObject *o, QEvent *e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::ToolTipChange && type != QEvent::Show && type != QEvent::Hide &&
        type != QEvent::EnabledChange)
        return false;
    auto *b = qobject_cast<QAbstractButton *>(o);
    if (!b || !keys_.contains(b))
        return false;
    if (type == QEvent::ToolTipChange) {
        if (!naming_)
            nameKey(b);
        return false;
    }
    for (Key &k : actions_)
        if (k.buttons.contains(b))
            follow(k);
    return false;
}

}  // namespace norvel
