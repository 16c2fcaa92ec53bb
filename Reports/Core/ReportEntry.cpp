#include "ReportEntry.h"

#include <qmt_settings.h>

namespace qmt_reports {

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
    return row.orientationKey ? std::string(row.orientationKey) : std::string(row.settingsPrefix) + "PrinterOrientation";
}

void FillRegistration(qmt_app_api::ReportRegistration& record, const ReportTableRow& row, bool hasExport)
{
    qmt_app_api::CopyToField(record.Identifier, row.identifier);
    record.Tag = row.tag;
    record.GroupSelection = row.selection == ReportSelection::Groups;
    record.EmployeeSelection = row.selection == ReportSelection::GroupsAndEmployees;
    record.RunsWithoutEmployees = row.runsWithoutEmployees;
    record.ExportFormats = hasExport ? row.exportFormats : 0;
}

} // namespace qmt_reports
