#pragma once

#include "checkpanel.h"
#include "picturereport.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace norvel {

class AboutPage;
class WindowContext;

// The report panel of the About page and what it shows: the load report of a file just read,
// the structure check (a click on the card's title line) with its repair, and the picture
// report of the gallery. Closing a load report of a writable file checks it at once; closing a
// picture report repeats no check.
class ReportPanel : public QObject {
    Q_OBJECT
public:
    // checkAllowed tells whether the check and the repair may run now (the card's commands
    // are on and no edit is open).
    ReportPanel(WindowContext &ctx, AboutPage &about, std::function<bool()> checkAllowed,
                QObject *parent = nullptr);

    // A file was read (read: the reader got through it) with this report (empty: nothing to
    // show); the panel shows it or hides itself. A report of a file read as 8-bit text offers
    // to read it in another code page.
    void fileRead(bool read, const QStringList &report, bool eightBit);
    bool loadReportShown() const { return loadReportShown_; }
    // The structure check, the repair of what it found, and the panel's close button.
    void check();
    void repair();
    void close();
    void showPictureReport(ImageOrder order);

signals:
    void aboutPageWanted();
    void cardPageWanted();

private:
    WindowContext &ctx_;
    AboutPage &about_;
    std::function<bool()> checkAllowed_;
    CheckPanelLogic logic_;
    bool loadReportShown_ = false;
};

}  // namespace norvel
