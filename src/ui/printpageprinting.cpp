// Printing and previewing the print list: the part of the page that talks to the printer.

#include "printpage.h"

#include "exportsources.h"
#include "mainwindow_p.h"
#include "reader.h"
#include "personbutton.h"
#include "printedlist.h"
#include "printlistmodel.h"
#include "tablesaver.h"
#include "textrules.h"
#include "treedocument.h"
#include "viewroles.h"
#include "windowprinter.h"
#include "messenger.h"

#include <QFileInfo>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace norvel {

void PrintPage::setPrinter(WindowPrinter *printer)
{
    printer_ = printer;
    BitBtn_Yaz->setEnabled(printer_ != nullptr);
    BitBtn_P_Preview->setEnabled(printer_ != nullptr);
}

std::vector<int32_t> PrintPage::checkedPersons() const
{
    std::vector<int32_t> persons;
    const PrintList *list = model_->list();
    if (!list)
        return persons;
    persons.reserve(size_t(list->checkedCount()));
    for (int32_t n : list->rows()) {
        if (list->isChecked(n))
            persons.push_back(n);
    }
    return persons;
}

namespace {

PrintedListOptions listOptions(const LangTextList &texts, const QWidget *window)
{
    PrintedListOptions o;
    o.fontFamily = window->font().family();
    o.title = langText(texts, LangRow::AppTitle);
    // The About page's web and mail links.
    o.footer = webAddress() + QStringLiteral("   ") + mailAddress();
    o.texts = texts;
    return o;
}

}  // namespace

void PrintPage::BitBtn_YazClick()
{
    if (!printer_ || !model_->list())
        return;
    Messenger &messenger = printer_->messenger();
    const std::vector<int32_t> persons = checkedPersons();
    if (persons.empty()) {
        messenger.MyMessageDialog(langText(texts_, LangRow::NoCheckedPerson), MsgInformation, BtnsOk);
        return;
    }
    QPrinter &printer = printer_->printer();
    // The list prints in the orientation the dialog leaves; the printer gets back the one it had.
    const WindowPrinter::OrientationGuard orientation(printer, std::nullopt);
    // The dialog offers the pages of a full A4 portrait sheet; the list numbers its pages by
    // the rows that really fit, which the drawing reports.
    const int pages = int((persons.size() + kPrintedListMaxLines - 1) / kPrintedListMaxLines);
    const QString name = QFileInfo(doc_.tree().GedFile).completeBaseName() + QStringLiteral("-List");
    if (!printer_->CheckPrinter(window(), pages, false, name))
        return;
    printer.setDocName(QStringLiteral("NORVEL List"));
    PrintedListOptions options = listOptions(texts_, window());
    options.pageRange = printer_->chosenRange();

    // Long lists show their pages going by and can be stopped; the dialog lets the window paint.
    QProgressDialog progress(window());
    progress.setWindowModality(Qt::WindowModal);
    // A list of a few pages is done before a dialog would be read; a longer one shows it at
    // once, and from then on every page lets the window paint.
    progress.setMinimumDuration(pages > 2 ? 0 : 2000);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    options.progress = [&progress](int page, int pageCount) {
        progress.setMaximum(pageCount);
        progress.setValue(page);
        return !progress.wasCanceled();
    };
    PrintedListResult r;
    {
        detail::BusyCursor busy;
        r = PrintPersonList(printer, doc_.tree(), persons, options);
    }
    progress.close();
    if (!r.ok) {
        messenger.MyMessageDialog(r.error, MsgError, BtnsOk);
        return;
    }
    if (r.cancelled)
        return;
    messenger.MyMessageDialog(langText(texts_, LangRow::PrintingFinished), MsgInformation, BtnsOk);
}

void PrintPage::BitBtn_P_PreviewClick()
{
    if (!printer_ || !model_->list())
        return;
    const std::vector<int32_t> persons = checkedPersons();
    if (persons.empty()) {
        printer_->messenger().MyMessageDialog(langText(texts_, LangRow::NoCheckedPerson), MsgInformation, BtnsOk);
        return;
    }
    QPrinter &printer = printer_->printer();
    const WindowPrinter::OrientationGuard orientation(printer, std::nullopt);
    printer.setDocName(QStringLiteral("NORVEL List"));
    printer.setPrintRange(QPrinter::AllPages);
    const PrintedListOptions options = listOptions(texts_, window());
    printer_->dialogs().preview(window(), printer, [&](QPrinter *p) {
        detail::BusyCursor busy;
        PrintedListOptions o = options;
        o.pageRange = printer_->chosenRange();
        PrintPersonList(*p, doc_.tree(), persons, o);
    });
}

}  // namespace norvel
