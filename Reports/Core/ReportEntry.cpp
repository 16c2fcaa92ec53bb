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
    const std::string key = std::string(row.settingsPrefix) + "PrinterOrientation";
    return settings->GetSetting(key.c_str(), true)->GetInt(row.orientation);
}

void FillRegistration(qmt_app_api::ReportRegistration& record, const ReportTableRow& row)
{
    qmt_app_api::CopyToField(record.Identifier, row.identifier);
    record.Tag = row.tag;
    record.GroupSelection = row.selection == ReportSelection::Groups;
    record.EmployeeSelection = row.selection == ReportSelection::GroupsAndEmployees;
    record.RunsWithoutEmployees = row.runsWithoutEmployees;
    record.ExportFormats = row.exportFormats;
}

} // namespace qmt_reports
