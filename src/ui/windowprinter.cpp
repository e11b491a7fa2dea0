#include "windowprinter.h"

#include "dialogtitle.h"

#include "datafile.h"
#include "messenger.h"
#include "pedigreeprint.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QPrinter>

namespace norvel {

bool QtPrintDialogs::printingAvailable()
{
    // The platform's print dialog always offers PDF output besides the system printers.
    return true;
}

bool QtPrintDialogs::choosePrinter(QWidget *parent, QPrinter &printer, int minPage, int maxPage)
{
    QPrintDialog dialog(&printer, parent);
    KeepTitleRoom(dialog);
    QPrintDialog::PrintDialogOptions o = QPrintDialog::PrintToFile;
    if (maxPage > 0) {
        o |= QPrintDialog::PrintPageRange;
        dialog.setMinMax(minPage, maxPage);
        printer.setFromTo(0, 0);
    }
    dialog.setOptions(o);
    return dialog.exec() == QDialog::Accepted;
}

void QtPrintDialogs::preview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter *)> &paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    KeepTitleRoom(dialog);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *p) { paint(p); });
    // Qt opens it small, at a zoom too low to read: large, with one page filling the view.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        dialog.resize(PreviewSize(screen->availableGeometry().size()));
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>()) {
        view->setZoomMode(QPrintPreviewWidget::FitInView);
        view->setViewMode(QPrintPreviewWidget::SinglePageView);
    }
    dialog.exec();
}

QSize PreviewSize(const QSize &available)
{
    const int w = std::max(std::min(800, available.width()), available.width() * 85 / 100);
    const int h = std::max(std::min(600, available.height()), available.height() * 90 / 100);
    return {w, h};
}

WindowPrinter::WindowPrinter(const LangTextList &texts, Messenger &messenger, PrintDialogs &dialogs)
    : texts_(texts), messenger_(messenger), dialogs_(dialogs)
{
}

QPrinter &WindowPrinter::printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageOrientation(QPageLayout::Portrait);
    }
    return *printer_;
}

WindowPrinter::~WindowPrinter() = default;

bool WindowPrinter::CheckPrinter(QWidget *parent, int pageCount, bool paperCheck, const QString &fileBase)
{
    if (!dialogs_.printingAvailable()) {
        messenger_.ShowPlain(langText(texts_, LangRow::NoPrinter));
        return false;
    }
    printer().setPrintRange(QPrinter::AllPages);
    // The dialog proposes a file named for this printout: the platform's dialog takes the
    // document's name the first time, the file name after a printout to a file.
    printer_->setDocName(fileBase);
    if (const QString last = printer_->outputFileName(); !last.isEmpty())
        printer_->setOutputFileName(QFileInfo(last).absoluteDir().filePath(fileBase + QStringLiteral(".pdf")));
    if (!dialogs_.choosePrinter(parent, *printer_, pageCount > 0 ? 1 : 0, pageCount))
        return false;
    // A file printed to earlier (a chart saved a minute ago) is not replaced without a word.
    if (const QString file = printer_->outputFileName(); !file.isEmpty() && QFileInfo(file).isFile() &&
        messenger_.MyMessageDialog(QDir::toNativeSeparators(file) + QStringLiteral("\r\r") +
                                       langText(texts_, LangRow::ExportReplaceFile),
                                   MsgConfirmation, BtnsYesNo | BtnDefaultNo) != ResYes)
        return false;
    // Printing to a file: a folder, a pipe or a device of that name is never written over.
    if (const QString file = printer_->outputFileName(); !file.isEmpty() && !WriterMayReplace(file)) {
        messenger_.MyMessageDialog(file + QStringLiteral("\r\r") + langText(texts_, LangRow::SaveFailed) +
                                       SaveFailureReason(texts_, WriteProblem::NotRegularFile, NotRegularFileText()),
                                   MsgError, BtnsOk);
        return false;
    }
    if (paperCheck && !PedigreePaperFits(*printer_)) {
        QString text = langText(texts_, LangRow::PaperTooSmall);
        text.replace(u'|', u'\n').replace(u'\r', u'\n');
        messenger_.ShowPlain(text);
    }
    return true;
}

std::optional<std::pair<int, int>> WindowPrinter::chosenRange() const
{
    if (!printer_ || printer_->printRange() != QPrinter::PageRange || printer_->fromPage() <= 0)
        return std::nullopt;
    // A last page below the first is raised to it, so 5 to 3 becomes 5 to 5.
    return std::pair<int, int>(printer_->fromPage(), std::max(printer_->fromPage(), printer_->toPage()));
}

// Without a value in during, the orientation stays as it is, yet the destructor still restores it
// if the job changes it.
WindowPrinter::OrientationGuard::OrientationGuard(QPrinter &printer, std::optional<QPageLayout::Orientation> during)
    : printer_(printer), before_(printer.pageLayout().orientation())
{
    if (during)
        printer_.setPageOrientation(*during);
}

WindowPrinter::OrientationGuard::~OrientationGuard()
{
    printer_.setPageOrientation(before_);
}

}  // namespace norvel
