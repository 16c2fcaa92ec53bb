#pragma once
// The shift types report: for each shift type its name and short name, then,
// grouped by days that share the same definition, the days (weekdays and the
// holiday), the actual hours and the start and end of each part; optionally
// the colours, and the category when any shift type has one. Printed
// (landscape unless chosen otherwise), as an HTML page and exported as a
// table of one row a day and part. CollectShiftTypes gives the shift types in
// the order the master-data reports list them.

#include "OrganizationOutputs.h"
#include "OrganizationPage.h"

#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintTableBase.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qmt_data {
class IShiftType;
class IShiftTypes;
} // namespace qmt_data
namespace htk {
class CHtmlTable;
}

namespace qmt_reports {

// Appends the shift types (without the hidden ones when asked) by position,
// then name ignoring case in the locale of "LocaleName", then id; answers how
// many it appended.
std::size_t CollectShiftTypes(qmt_data::IShiftTypes* shiftTypes, std::vector<qmt_data::IShiftType*>& out,
                              bool excludeHidden);

// The parts of a day that count (the stored count brought into 0 to 3).
int ShiftTypePartCount(qmt_data::IShiftType& shiftType, int day);

// The days 0 to 7 (7 the holiday) of a shift type that have parts, grouped by
// equal definitions (part count, actual hours, start and end of every part);
// the groups ordered by their first day in the week that starts on
// firstWeekday (0 Monday), a group holding the holiday after the weekdays.
// Each group's days are ascending. Empty when no day has a part.
std::vector<std::vector<int>> BuildShiftTypeDayGroups(qmt_data::IShiftType& shiftType, int firstWeekday);

class CReportOrganizationShiftTypesBase : public CReportBase
{
public:
    CReportOrganizationShiftTypesBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    bool GetColors() const { return m_colors; }
    bool HasCategories() const { return m_anyCategory; }
    const std::vector<qmt_data::IShiftType*>& GetShiftTypes() const { return m_shiftTypes; }
    // The day groups of a shift type (print and HTML only); null when it has
    // no day with a part.
    const std::vector<std::vector<int>>* GetDayGroups(qmt_data::IShiftType* shiftType) const;
    // The rows a shift type takes in print and HTML: the parts of its groups.
    int GetRowCount(qmt_data::IShiftType* shiftType) const;
    // The days as the columns and the export rows run: the user's first day
    // of the week, the six following, then the holiday.
    std::array<int, 8> DayOrder() const;
    // A time of day (minutes taken modulo a day) in the user's time format.
    std::u16string FormatTimeOfDay(std::int32_t minutes) const;

    // What print and HTML show of one shift type.
    struct Group
    {
        std::array<std::u16string, 8> days; // in day order; the day's name where it belongs
        std::u16string hours;
        std::vector<std::pair<std::u16string, std::u16string>> parts; // start and end
    };
    struct Block
    {
        std::u16string name;
        std::u16string shortName;
        std::array<std::uint32_t, 3> colors{}; // text, bar, background (0x00BBGGRR)
        std::u16string category;
        std::vector<Group> groups;
        int rowCount = 0;
    };
    // The shift types that have day groups, in report order.
    std::vector<Block> Blocks() const;

private:
    bool m_colors = false;
    bool m_excludeHidden = true;
    bool m_anyCategory = false;
    std::vector<qmt_data::IShiftType*> m_shiftTypes;
    std::map<qmt_data::IShiftType*, std::vector<std::vector<int>>> m_dayGroups;
    std::map<qmt_data::IShiftType*, int> m_rowCounts;
};

class CReportOrganizationShiftTypesExport final : public TReportExportOf<CReportOrganizationShiftTypesBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;
};

class CReportOrganizationShiftTypesHtml final : public TReportHtmlOf<CReportOrganizationShiftTypesBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;

private:
    using CReportOrganizationShiftTypesBase::LoadResourceString;
    void FillShiftTypeTable(htk::CHtmlTable& table);
};

class CReportOrganizationShiftTypesPrint final : public CReportOrganizationShiftTypesBase,
                                                 public CReportPrintTableBase
{
public:
    explicit CReportOrganizationShiftTypesPrint(CReportsApp& app);
    CReportOrganizationShiftTypesPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                       const ReportResourceIds* ids, PrintSession session);

    std::u16string GetTitle() override { return CReportOrganizationShiftTypesBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override;

private:
    using CReportOrganizationShiftTypesBase::LoadResourceString;
    void LoadColumnWidths();
};

// The page: the common controls and the colours check 1340.
class CReportOrganizationShiftTypesDlg : public COrganizationColorsPage
{
    Q_OBJECT
public:
    explicit CReportOrganizationShiftTypesDlg(qmt_app_api::CPluginApp& app);
};

struct CReportOrganizationShiftTypesEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportOrganizationShiftTypes"));
    using Page = CReportOrganizationShiftTypesDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
