#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace norvel {

// Names every control for screen readers from one place, so no page needs code of its own:
// a button that shows only an icon is named by its tooltip without the key, a field by the
// label beside it (made its buddy, so the name follows the label's language), and a list or
// table by its label or its role. Installed once for the application; it names each widget as
// it is first shown and again whenever its tooltip changes.
class AccessibleNames : public QObject {
    Q_OBJECT
public:
    // Once for the application; later calls do nothing.
    static void install();
    // The name in a tooltip: its text without the key at its end (" <Alt+M>") and without
    // markup, its lines joined by blanks.
    static QString nameFromTip(const QString &tip);
    // The names of the controls no label names, by object name (empty: none), in the current
    // interface language.
    static void setFallback(std::function<QString(const QString &objectName)> names);
    // Names w and every control inside it now.
    static void nameAll(QWidget *w);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    using QObject::QObject;
};

}  // namespace norvel
