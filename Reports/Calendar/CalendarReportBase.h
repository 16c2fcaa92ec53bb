#pragma once
// CReportCalendarBase: the data side of the calendar report "VM6ReportCalendar".
// For every employee of the report selection it shows one plan year as a
// year calendar (the calendar view's drawing base, fed with the employee,
// the year, the filter and the selected groups), optionally the leave
// entitlements of the year and a legend of what the employee's year shows.
//
// Every employee the current user has access to is listed, whatever the
// master-data visibility restriction (nobody without a current user). Leave values are computed only for
// employees whose statistics, master data and absences the user may see
// (AreLeaveValuesShown). The year is kept within 1601 ... 9999.

#include <CalendarBase.h>
#include <ReportBase.h>
#include <ReportPlanLegend.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qmt_data {
class ILeaveType;
class ILeaveTypes;
class IUserPermit;
} // namespace qmt_data
namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

// The leave values of one employee and leave type in the report year.
struct LeaveEntitlementValues
{
    double total = 0;       // entitlement plus carry-over
    double entitlement = 0; // of the year
    double carryOver = 0;   // remaining leave of the year before
    double taken = 0;       // 1 January to 31 December
    double remaining = 0;   // total less taken
    bool inDays = true;     // else hours
};

// The first and last year a calendar report shows.
inline constexpr int kFirstCalendarYear = 1601;
inline constexpr int kLastCalendarYear = 9999;
int ClampCalendarYear(int year);

// Whether the user may see an employee's leave values: never without a
// user or for an employee without access; not when the master-data
// visibility restriction or the statistics restriction is 2, or is 1 and the
// employee is not writable; not when read-only absences are restricted and
// the employee is not writable.
struct LeaveValueRights
{
    bool hasUser = false;
    std::int32_t masterDataVisibility = 0;
    std::int32_t statistics = 0;
    std::int32_t readOnlyAbsencesDisplay = 0;
    std::int32_t accessLevel = 0;
};
bool AreLeaveValuesShown(const LeaveValueRights& rights);

class CReportCalendarBase : public CReportBase, public qmt_plan::CCalendarBase
{
public:
    static constexpr const char* kPrefix = "ReportCalendar";
    static constexpr const char16_t* kDefaultDisplayNameFormat =
        u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";

    // Reads the settings and builds the whole report data for one run.
    CReportCalendarBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
    ~CReportCalendarBase() override;

    using CReportBase::GetTitle;
    using qmt_plan::CCalendarBase::GetTitle;

    // A report shows no selection.
    bool IsCellSelected(DayNumber) override { return false; }
    qmt_filters::IFilter* GetActiveFilter() override { return m_filter.get(); }
    void GetSelectedGroups(qmt_toolkit::GroupSet& groups, bool& groupsUnion) override;

    // The legend of the cell contents of the employee's calendar year; built
    // on the first call, owned by the report.
    CReportPlanLegend* GetEmployeeLegend(qmt_data::IEmployee* employee);
    // "label: value" of the five values joined by the value separator; the
    // hours suffix follows values in hours. Empty without values.
    std::u16string FormatLeaveEntitlementText(qmt_data::IEmployee* employee, qmt_data::ILeaveType* leaveType) const;
    // The values of the employee and leave type; null when none were computed.
    const LeaveEntitlementValues* GetLeaveValues(qmt_data::IEmployee* employee, qmt_data::ILeaveType* leaveType) const;
    // Whether any values were computed for the employee.
    bool HasLeaveValues(qmt_data::IEmployee* employee) const;
    // The employee's display name (print and HTML).
    std::u16string GetDisplayName(qmt_data::IEmployee* employee) const;
    // The calendar row key of one employee.
    static qmt_plan::ScheduleRowKey EmployeeKey(qmt_data::IEmployee* employee);
    // The first day of the calendar (its first month of the report year)
    // and the day before the same day a year later.
    std::pair<DayNumber, DayNumber> GetCalendarRange() const;
    // The year text: "2024", or "2024/25" when the calendar does not start
    // in January.
    std::u16string GetYearText() const { return qmt_plan::CCalendarBase::GetTitle(m_year); }
    // The joined names of the selected groups.
    std::u16string GetGroupNames() const;
    bool GetGroupsUnion() const { return m_groupsUnion; }

    // Marks the keys the calendar report saves (after the common keys).
    static void MarkSettingKeys(qmt_settings::ISettings& settings);

    std::vector<qmt_data::IEmployee*> employees;
    bool listLeaveEntitlements = false;
    bool anonymizeAbsences = false;
    bool showGroupSelection = false;
    bool showFilter = true;
    std::u16string displayNameFormat = kDefaultDisplayNameFormat;
    bool legend = false;
    std::int32_t filterSelection = 0;
    std::int32_t savedFilterId = -1;
    std::u16string valueSeparator = u"; ";
    COLORREF outsideBackgroundColor = 0xFFFFFF;
    // Entitled leave types the filter shows, in report order; empty unless
    // leave entitlements are listed.
    std::vector<qmt_data::ILeaveType*> leaveTypes;

private:
    void ComputeLeaveValues();

    ReportFilter m_filter;
    std::vector<qmt_data::IGroup*> m_groups;
    bool m_groupsUnion = true;
    std::map<qmt_data::IEmployee*, std::map<qmt_data::ILeaveType*, LeaveEntitlementValues>> m_entitlements;
    std::map<qmt_data::IEmployee*, std::u16string> m_displayNames;
    std::map<qmt_data::IEmployee*, std::unique_ptr<CReportPlanLegend>> m_legends;
};

} // namespace qmt_reports
