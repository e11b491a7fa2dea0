#pragma once

#include "windowprinter.h"

#include <QPrinter>
#include <QString>

namespace norvel {

// The print dialogs for tests: the print dialog sends the job to a PDF file, with a preset page
// range and orientation, or is cancelled; it records the range it offered and the orientation
// the printer had when it opened. The preview draws into the same PDF file.
class FakePrintDialogs : public PrintDialogs {
public:
    bool printingAvailable() override { return available; }
    bool choosePrinter(QWidget *, QPrinter &printer, int minPage, int maxPage) override
    {
        ++dialogs;
        last = &printer;
        proposedNames << printer.docName();
        proposedFiles << printer.outputFileName();
        offered = {minPage, maxPage};
        orientationShown = printer.pageLayout().orientation();
        if (cancel)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(keepProposed && !proposedFiles.last().isEmpty() ? proposedFiles.last() : pdf);
        printer.setPageSize(QPageSize(paper));
        if (orientation)
            printer.setPageOrientation(*orientation);
        if (range) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(range->first, range->second);
        }
        return true;
    }
    void preview(QWidget *, QPrinter &printer, const std::function<void(QPrinter *)> &paint) override
    {
        ++previews;
        last = &printer;
        orientationShown = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        paint(&printer);
    }

    bool available = true;
    bool cancel = false;
    QString pdf;
    // The user takes the file the dialog proposes (after a first printout to pdf).
    bool keepProposed = false;
    QStringList proposedNames, proposedFiles;  // what each print dialog proposed
    QPageSize::PageSizeId paper = QPageSize::A4;
    std::optional<QPageLayout::Orientation> orientation;
    std::optional<std::pair<int, int>> range;
    int dialogs = 0, previews = 0;
    QPrinter *last = nullptr;  // the window's printer, once a dialog has shown it
    std::pair<int, int> offered{0, 0};
    QPageLayout::Orientation orientationShown = QPageLayout::Portrait;
};

}  // namespace norvel
