#pragma once

#include <QApplication>
#include <QFont>
#include <QString>

namespace norvel::detail {

// Shows the busy cursor until the end of a block.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// What a title bar has room for: its text is measured in the title bar's font as Qt takes it
// (bold, as window managers draw titles), beside the room of the icon and the frame's buttons.
inline QFont TitleBarFont()
{
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true);
    return f;
}
constexpr int kMainTitleButtons = 130;   // icon, minimise, maximise, close
constexpr int kDialogTitleButtons = 90;  // icon, close

}  // namespace norvel::detail
