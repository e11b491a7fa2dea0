/*
 * Decides what the About page's report panel shows and what follows when it closes. A load report,
 * a structure check and a picture report share that one panel; logic_ remembers which kind is up,
 * and close asks it whether a check must follow. Page changes are not made here but asked for by
 * signals.
 */
#include "reportpanel.h"

#include "aboutpage.h"
#include "mainwindow_p.h"
#include "messenger.h"
#include "structurecheck.h"
#include "structurerepair.h"
#include "windowcontext.h"

#include <QToolButton>
#include <QToolTip>

namespace norvel {

ReportPanel::ReportPanel(WindowContext &ctx, AboutPage &about, std::function<bool()> checkAllowed, QObject *parent)
    : QObject(parent), ctx_(ctx), about_(about), checkAllowed_(std::move(checkAllowed))
{
    connect(about_.SB_ErrorClose, &QToolButton::clicked, this, &ReportPanel::close);
    connect(about_.SB_FixErrors, &QToolButton::clicked, this, &ReportPanel::repair);
}

// Runs after a read, successful or not. A failed read or an empty report hides the panel, so
// nothing of the previous file stays on show.
void ReportPanel::fileRead(bool read, const QStringList &report, bool eightBit)
{
    loadReportShown_ = read && !report.isEmpty();
    logic_.loaded();
    if (loadReportShown_) {
        // The report ends with what was read, as the command line's info does.
        const FamilyTree &tree = ctx_.tree();
        QStringList lines = report;
        lines << langText(ctx_.texts(), LangRow::PersonsFamiliesRead)
                     .arg(tree.personCount())
                     .arg(tree.familyCount());
        about_.showReport(lines, about_.palette().color(QPalette::Base));
        about_.SB_CodePage->setVisible(eightBit);
    } else {
        about_.hideReport();
    }
}

void ReportPanel::close()
{
    about_.hideReport();
    loadReportShown_ = false;
    const TreeDocument &doc = ctx_.document();
    // The card page is asked for before the check runs: a check that finds errors asks for the
    // About page again, and the reverse order would leave its report hidden.
    if (doc.isOpen())
        emit cardPageWanted();
    // Leaving the load report of a writable file checks it at once. Looking at the report
    // changes nothing: only an edit or a repair that changed something marks the file.
    if (doc.isOpen() && logic_.closeStartsCheck(!doc.readOnly()))
        check();
}

void ReportPanel::check()
{
    if (!checkAllowed_())
        return;
    const QStringList lines = ReportLines(CheckStructure(ctx_.tree()), ctx_.texts());
    // The outcome depends on whether there are lines: it tells whether to open the panel and
    // whether to say that nothing was found.
    const CheckPanelLogic::CheckOutcome o = logic_.afterCheck(!lines.isEmpty());
    if (o.showPanel) {
        emit aboutPageWanted();
        about_.showReport(lines, QColor(0xff, 0xff, 0xe1));
        about_.SB_FixErrors->show();
    }
    if (o.sayNoErrors)
        ctx_.messenger().ShowPlain(NoErrorsText(ctx_.texts()));
}

void ReportPanel::repair()
{
    if (!checkAllowed_())
        return;
    // The lambda writes the repair count here for the message after the edit. Its return value
    // tells the document whether the tree changed, and the separate flag covers changes that the
    // count leaves at 0.
    int n = 0;
    ctx_.document().edit([&n](FamilyTree &t) {
        bool changed = false;
        n = RepairStructure(t, &changed);
        return n > 0 || changed;
    }, TreeDocument::Kind::Records, langText(ctx_.texts(), LangRow::Errors));
    ctx_.messenger().ShowPlain(RepairDoneText(ctx_.texts(), n));
    close();
}

void ReportPanel::showPictureReport(ImageOrder order)
{
    const TreeDocument &doc = ctx_.document();
    if (!doc.isOpen())
        return;
    emit aboutPageWanted();
    PictureReport report;
    {
        // The inner block ends the busy cursor as soon as the report is built.
        detail::BusyCursor busy;
        report = BuildPictureReport(doc.tree(), doc.fileName(), order);
    }
    about_.showReport(report.lines, QToolTip::palette().color(QPalette::ToolTipBase));
    // The repair button belongs to the structure check and may still be visible from one, so it is
    // hidden here.
    about_.SB_FixErrors->hide();
    // Closing this report repeats no check.
    logic_.kind = ReportPanelKind::PictureReport;
}

}  // namespace norvel
