#pragma once

#include <QAbstractButton>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace norvel {

// The kinds of key the pages' buttons have: Alt with a letter for the card's commands (with
// Shift: the matching removal), Alt or Ctrl with Page Up/Down for the moves and the pictures,
// Ctrl+Shift for what a page prints or saves. None of them is a key the fields and notes use,
// nor one of the window's other keys. Escape goes back to the card from every page; the back
// buttons name it.
inline QKeySequence AltKey(Qt::Key k) { return QKeySequence(Qt::ALT | k); }
inline QKeySequence AltShiftKey(Qt::Key k) { return QKeySequence(Qt::ALT | Qt::SHIFT | k); }
inline QKeySequence CtrlShiftKey(Qt::Key k) { return QKeySequence(Qt::CTRL | Qt::SHIFT | k); }
inline QKeySequence BackKey() { return QKeySequence(Qt::Key_Escape); }

// Keys for the buttons of the pages. A key clicks its button while that button can be seen
// (its page is the one shown) and used; buttons of different pages may share a key, which then
// clicks the one that is shown. Each button's tooltip ends with its key in the form " <Alt+M>",
// whatever text its page gives the tooltip and however often it gives it (a person's hint, a
// text of the language), with the key's name as Qt gives it in the interface language.
//
// The keys are actions of the window with a window shortcut, so a dialog keeps its own keys.
// An action holds its shortcut only while one of its buttons can be used: a key that no button
// can use reaches the focused control as if it were not taken.
class ButtonKeys : public QObject {
    Q_OBJECT
public:
    explicit ButtonKeys(QWidget &window);

    // key clicks b while b is visible and enabled.
    void add(QAbstractButton *b, const QKeySequence &key);
    // Only names key in b's tooltip: another part of the window acts on it.
    void name(QAbstractButton *b, const QKeySequence &key);
    // The key's name in a tooltip: " <Alt+M>" (without the blank for an empty tooltip).
    static QString tipSuffix(const QKeySequence &key);
    // Every tooltip once more, after the interface language (and so the keys' names) changed.
    void relabel();
    QKeySequence key(const QAbstractButton *b) const { return keys_.value(b); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Key {
        QKeySequence key;
        QAction *action;
        QList<QPointer<QAbstractButton>> buttons;  // a page may go before the window
    };
    void watch(QAbstractButton *b, const QKeySequence &key);
    void nameKey(QAbstractButton *b);
    void follow(Key &k);
    static bool usable(const QAbstractButton *b);

    QWidget &window_;
    QHash<const QAbstractButton *, QKeySequence> keys_;
    QHash<const QAbstractButton *, QString> named_;  // the part of the tooltip this added
    QList<Key> actions_;
    bool naming_ = false;
};

}  // namespace norvel
