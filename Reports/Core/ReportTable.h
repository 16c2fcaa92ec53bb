#pragma once
// One row of the table of reports: what the host's reports dialog and the
// registration record say about a report. Each report's entry states its row
// as a constant; the template in ReportEntry.h turns it into the record.

#include <qmt_app_api_host.h>

namespace qmt_reports {

// The host's selection controls for the report.
enum class ReportSelection
{
    None,               // no selection (the organisation reports)
    Groups,             // groups only
    GroupsAndEmployees, // groups and their employees
};

struct ReportTableRow
{
    const char16_t* identifier; // unique; matched against "ReportName"
    int tag;                    // kept in the record, not read by the host
    ReportSelection selection;
    bool runsWithoutEmployees; // may run with no employee selected
    int exportFormats;         // qmt_app_api::ReportExportFormats bits; 0 without an export
    int pageTemplateId;        // dialog template of the settings page
    int groupStringId;         // the page's group in the host's reports tree
    int pageStringId;          // the page's own name
    const char* settingsPrefix; // every settings key of the report starts with it
    int orientation;            // default of prefix + "PrinterOrientation": 1 portrait, 2 landscape
};

} // namespace qmt_reports
