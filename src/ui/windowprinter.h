#pragma once

#include "langtext.h"

#include <QPageLayout>
#include <QSize>

#include <functional>
#include <optional>
#include <memory>

class QPrinter;
class QWidget;

namespace norvel {

class Messenger;

// The platform's print dialogs, behind a seam so that tests answer them without a window.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // Whether printing has anywhere to go: a system printer or the dialog's PDF output.
    virtual bool printingAvailable() = 0;
    // The print dialog on printer, offering the page range minPage to maxPage and printing to a
    // file; the choices (printer, file, range, orientation) are left on printer. False when
    // cancelled.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer, int minPage, int maxPage) = 0;
    // The preview of what paint draws on printer, with the preview's own print button.
    virtual void preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter *)> &paint) = 0;
};

// The print preview's size on a screen of the given free area: large enough to read a page,
// 85 % of the area's width and 90 % of its height, at least 800 x 600 where there is room.
QSize PreviewSize(const QSize &available);

class QtPrintDialogs : public PrintDialogs {
public:
    bool printingAvailable() override;
    bool choosePrinter(QWidget *parent, QPrinter &printer, int minPage, int maxPage) override;
    void preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter *)> &paint) override;
};

// The window's printer, shared by the pages that print: the printer check, the dialogs and the
// orientation, which each job leaves as it found it.
class WindowPrinter {
public:
    WindowPrinter(const LangTextList &texts, Messenger &messenger, PrintDialogs &dialogs);
    ~WindowPrinter();

    // Made on first use: finding the system's printers can take a moment, which the window's
    // start should not wait for.
    QPrinter &printer();
    PrintDialogs &dialogs() { return dialogs_; }
    Messenger &messenger() { return messenger_; }

    // The printer check: "Not Find Installed Printer !!!" when printing has nowhere to go, then
    // the print dialog with the page range 1 to pageCount (0: no range). With a paper check,
    // text 70 warns about a printable area smaller than the chart needs in the orientation
    // chosen; printing goes on. False when printing stops. Printing to a file proposes
    // fileBase + ".pdf" (in the folder of the last file printed to, else the data file's), not
    // the file of an earlier printout, and asks before a file that exists is replaced.
    bool CheckPrinter(QWidget *parent, int pageCount, bool paperCheck, const QString &fileBase);
    // The page range chosen in the dialog, 1-based; none: every page.
    std::optional<std::pair<int, int>> chosenRange() const;

    // Sets the orientation for a job and puts the one before back when it ends.
    class OrientationGuard {
    public:
        OrientationGuard(QPrinter &printer, std::optional<QPageLayout::Orientation> during);
        ~OrientationGuard();
        OrientationGuard(const OrientationGuard &) = delete;
        OrientationGuard &operator=(const OrientationGuard &) = delete;

    private:
        QPrinter &printer_;
        QPageLayout::Orientation before_;
    };

private:
    const LangTextList &texts_;
    Messenger &messenger_;
    PrintDialogs &dialogs_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace norvel
