#pragma once

#include <QApplication>
#include <QString>

namespace norvel::detail {

// Shows the busy cursor until the end of a block.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace norvel::detail
