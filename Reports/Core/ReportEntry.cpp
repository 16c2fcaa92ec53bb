/*
 * Reports the progress of a running output, turns a cancel into an exception, and maps a report's
 * table row to its settings keys and registration record. StepReportOutput and CReportOutputPass
 * share one static pass: the guard sets it and each step scales its progress by it.
 */
#include "ReportEntry.h"

#include <algorithm>
#include <WorkProgress.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

// The pass of the output running now: outputs run one at a time on the
// user-interface thread.
struct OutputPass
{
    int index = 0;
    int count = 1;
};

// Starts as pass 0 of 1, so without a CReportOutputPass the steps reach the host unscaled.
OutputPass& CurrentPass()
{
    static OutputPass pass;
    return pass;
}

} // namespace

void StepReportOutput(std::int64_t done, std::int64_t total)
{
    const OutputPass& pass = CurrentPass();
    const bool measured = total > 0;
    // Finished passes count as full totals: in pass 1 of a count of 2, step 3 of 10 is told as 13
    // of 20. An unmeasured step is passed on as it is.
    const std::int64_t allDone = measured ? pass.index * total + done : done;
    const std::int64_t all = measured ? pass.count * total : total;
    if (!qmt_toolkit::ReportWorkProgress(allDone, all))
        throw CReportsException(qmt_app_api::ReportResultCancelled);
}

CReportOutputPass::CReportOutputPass(int index, int count)
    : m_previousIndex(CurrentPass().index), m_previousCount(CurrentPass().count)
{
    // The members have saved the outer pass by now. The count is kept at 1 or more so that a
    // measured total does not become 0.
    CurrentPass() = {std::max(0, index), std::max(1, count)};
}

CReportOutputPass::~CReportOutputPass()
{
    // Runs during a cancel's unwinding too, so the next output does not inherit this pass. Nested
    // guards must end in reverse order.
    CurrentPass() = {m_previousIndex, m_previousCount};
}

void AddCommonReportSettingKeys(qmt_settings::ISettings& settings, const std::string& prefix)
{
    for (const char* key : {"Title", "EmptyTitle", "ExtraText", "ShowExtraText", "ShowExtraTextOnEachPage"})
        settings.MarkKeyToSave((prefix + key).c_str());
}

int ReadPrinterOrientation(qmt_settings::ISettings* settings, const ReportTableRow& row)
{
    if (settings == nullptr)
        return row.orientation;
    return settings->GetSetting(PrinterOrientationKey(row).c_str(), true)->GetInt(row.orientation);
}

std::string PrinterOrientationKey(const ReportTableRow& row)
{
    // A row's own key is used whole, without the prefix.
    return row.orientationKey ? std::string(row.orientationKey) : std::string(row.settingsPrefix) + "PrinterOrientation";
}

void FillRegistration(qmt_app_api::ReportRegistration& record, const ReportTableRow& row, bool hasExport)
{
    qmt_app_api::CopyToField(record.Identifier, row.identifier);
    record.Tag = row.tag;
    // At most one of the two selection flags is set; any other selection leaves both false.
    record.GroupSelection = row.selection == ReportSelection::Groups;
    record.EmployeeSelection = row.selection == ReportSelection::GroupsAndEmployees;
    record.RunsWithoutEmployees = row.runsWithoutEmployees;
    record.ExportFormats = hasExport ? row.exportFormats : 0;
}

} // namespace qmt_reports
