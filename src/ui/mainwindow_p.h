#pragma once

#include <QApplication>
#include <QString>

namespace norvel::detail {

// A hint text with the table's line breaks.
inline QString tip(const QString &s)
{
    QString r = s;
    r.replace(u'\r', u'\n');
    return r;
}

// Shows the busy cursor until the end of a block.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace norvel::detail
