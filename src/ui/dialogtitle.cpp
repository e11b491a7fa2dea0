/*
 * Installs an event filter on a dialog that, at each show as a window, widens it to the title's
 * width plus a fixed allowance.
 */
#include "dialogtitle.h"

#include "mainwindow_p.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>

namespace norvel {

namespace {

// Widens its dialog when it is shown, before the window manager draws the title.
class TitleRoom : public QObject {
public:
    explicit TitleRoom(QDialog &d) : QObject(&d), dialog_(d) { d.installEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != &dialog_ || e->type() != QEvent::Show || !dialog_.isWindow())
            return false;
        const int need = QFontMetrics(detail::TitleBarFont()).horizontalAdvance(dialog_.windowTitle()) +
                         detail::kDialogTitleButtons;
        if (dialog_.width() >= need)
            return false;
        // The maximum rises before the minimum, so a fixed width gives way too: with a width fixed
        // at 200 and a need of 300, both limits become 300.
        dialog_.setMaximumWidth(qMax(dialog_.maximumWidth(), need));
        dialog_.setMinimumWidth(need);
        dialog_.resize(need, dialog_.height());
        return false;
    }

private:
    QDialog &dialog_;
};

}  // namespace

void KeepTitleRoom(QDialog &dialog)
{
    // The dialog is the filter's parent and deletes it.
    new TitleRoom(dialog);
}

}  // namespace norvel
