#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace norvel {

// Names every control of a window for screen readers from one place, so no page needs code of
// its own: a button that shows only an icon is named by its tooltip without the key, a field by
// the label beside it (made its buddy, so the name follows the label's language), and a list or
// table by its label or its role.
//
// It follows one window and what is built inside it, its pages and its dialogs (children of the
// window) too: each widget of the window is watched from the moment it joins the window, and is
// named as it is polished and shown, when it takes the focus and whenever its tooltip changes.
// Nothing outside the window is looked at; there is no application-wide filter.
class AccessibleNames : public QObject {
    Q_OBJECT
public:
    // The names of the controls no label names, by object name (empty: none), in the current
    // interface language.
    using Fallback = std::function<QString(const QString &objectName)>;
    // Names root and everything in it now, and from now on what joins it; owned by root.
    static void follow(QWidget &root, Fallback names);
    // The name in a tooltip: its text without the key at its end (" <Alt+M>") and without
    // markup, its lines joined by blanks.
    static QString nameFromTip(const QString &tip);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    AccessibleNames(QWidget &root, Fallback names);
    void watch(QWidget *w);
    void nameOne(QWidget *w) const;

    Fallback fallback_;
};

}  // namespace norvel
