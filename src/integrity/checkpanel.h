#pragma once

#include "langtext.h"

#include <QString>

namespace norvel {

// What the report panel holds; its background colour tells them apart.
enum class ReportPanelKind {
    LoadReport,   // window colour: a load report, or nothing yet since the last load
    CheckReport,  // light-yellow information colour: a structure check has run
    PictureReport,  // tooltip colour: the picture report, after which no check follows
};

// The window's reactions to a check and to closing the panel, decided without widgets.
struct CheckPanelLogic {
    ReportPanelKind kind = ReportPanelKind::LoadReport;

    struct CheckOutcome {
        bool showPanel = false;    // show the About page with the report and both buttons
        bool sayNoErrors = false;  // show NoErrorsText in the plain message box
    };
    // After a check with (hasLines) or without report lines. The panel takes the information
    // colour in every case, so the first empty check after a load stays silent and every later
    // one says so.
    CheckOutcome afterCheck(bool hasLines)
    {
        CheckOutcome o;
        o.showPanel = hasLines;
        // The picture report wears the information colour too.
        o.sayNoErrors = !hasLines && kind != ReportPanelKind::LoadReport;
        kind = ReportPanelKind::CheckReport;
        return o;
    }
    // Closing the panel: true when it held a load report of a writable file, which is then
    // checked at once.
    bool closeStartsCheck(bool writable) const { return kind == ReportPanelKind::LoadReport && writable; }
    // A new load report puts the panel back into the window colour.
    void loaded() { kind = ReportPanelKind::LoadReport; }
};

// The check's answer when it finds nothing, and the repair's result line.
inline QString NoErrorsText(const LangTextList &texts)
{
    return langText(texts, LangRow::NoStructureErrors);
}
inline QString RepairDoneText(const LangTextList &texts, int changes)
{
    return langText(texts, LangRow::RepairDone).arg(changes);
}

}  // namespace norvel
