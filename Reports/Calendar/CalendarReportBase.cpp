/*
 * Prepares the data that the calendar outputs share: employees, filter, leave balances, display
 * names and legends. The constructor does nearly all of it in a fixed order, since the balances
 * need the employees, the year and the filter to be set. Balances are kept per employee and leave
 * type, and the getters and the text formatting only look them up. Legends are built on first
 * request from the employee's schedule data and then kept.
 */
#include "CalendarReportBase.h"

#include <Collation.h>
#include <MasterDataHelpers.h>
#include <PlanDrawingHost.h>
#include <ReportEntry.h>
#include <ReportSelection.h>
#include <ScheduleDateData.h>
#include <UserFormats.h>
#include <qmt_data.h>
#include <qmt_filters.h>
#include <qmt_settings.h>

#include <algorithm>

namespace qmt_reports {

namespace {

constexpr int kTitle = 55701;
constexpr int kTotalLabel = 55122;
constexpr int kEntitlementLabel = 55121;
constexpr int kCarryOverLabel = 55120;
constexpr int kTakenLabel = 55123;
constexpr int kRemainingLabel = 55124;

// Without a user or an employee the defaults are returned; unless hasUser is set,
// AreLeaveValuesShown refuses.
LeaveValueRights RightsOf(qmt_data::IData* data, qmt_data::IEmployee* employee)
{
    LeaveValueRights rights;
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    if (user == nullptr || employee == nullptr)
        return rights;
    rights.hasUser = true;
    rights.masterDataVisibility = user->GetEmployeeMasterDataVisibilityRestriction();
    rights.statistics = user->GetStatisticsRestriction();
    rights.readOnlyAbsencesDisplay = user->GetReadOnlyAbsencesDisplay();
    rights.accessLevel = employee->GetAccessLevel();
    return rights;
}

} // namespace

int ClampCalendarYear(int year)
{
    return std::clamp(year, kFirstCalendarYear, kLastCalendarYear);
}

// Needs a user and some access to the employee. A restriction of 2 hides the values from
// everybody, 1 only from those without write access: with statistics at 1, a reader of the
// employee sees nothing and a writer sees the values. The absence display setting works
// differently, as each value other than 0 hides them from readers only.
bool AreLeaveValuesShown(const LeaveValueRights& rights)
{
    if (!rights.hasUser || rights.accessLevel <= qmt_data::AccessNone)
        return false;
    const bool writable = rights.accessLevel == qmt_data::AccessReadWrite;
    const auto restricts = [writable](std::int32_t restriction) {
        return restriction == 2 || (restriction == 1 && !writable);
    };
    if (restricts(rights.masterDataVisibility) || restricts(rights.statistics))
        return false;
    return rights.readOnlyAbsencesDisplay == 0 || writable;
}

CReportCalendarBase::CReportCalendarBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportBase(kPrefix, kind, ServePlanDrawing(host))
{
    SetDefaultTitle(LoadResourceString(kTitle));
    CReportBase::LoadSettings();
    m_settings = Settings();
    qmt_plan::CCalendarBase::LoadSettings();
    // The qualified call gets the selection from the base class. The override in this class only
    // hands out m_groups and m_groupsUnion, which are filled here.
    CReportBase::GetSelectedGroups(m_groups, m_groupsUnion);

    // Nobody the current user has no access to.
    GetReportEmployees(employees, Key("DisplayNameFormat"));
    qmt_data::IData* data = GetHostData();
    std::erase_if(employees, [data](qmt_data::IEmployee* employee) { return !IsPlanReportEmployee(data, employee); });

    // Clamped before use, because the calendar range and the reference day of the balances are
    // both computed from this year.
    m_year = ClampCalendarYear(ReadInt("Year", m_year));
    anonymizeAbsences = ReadBool("AnonymizeAbsences", anonymizeAbsences);
    listLeaveEntitlements = ReadBool("ListLeaveEntitlements", listLeaveEntitlements);
    showGroupSelection = ReadBool("ShowGroupSelection", showGroupSelection);
    showFilter = ReadBool("ShowFilter", showFilter);
    displayNameFormat = ReadString("DisplayNameFormat", displayNameFormat);
    legend = ReadBool("Legend", legend);
    valueSeparator = ReadString("ListLeaveEntitlementValueSeparator", valueSeparator);
    // Without settings or without this entry the background colour keeps its initial value.
    if (qmt_settings::ISetting* colour =
            Settings() != nullptr ? Settings()->GetSetting(Key("OutsideCalendarBackgroundColor").c_str(), true) : nullptr)
        outsideBackgroundColor = colour->GetColor(outsideBackgroundColor);
    filterSelection = ReadInt("FilterSelection", filterSelection);
    if (filterSelection == 3)
        savedFilterId = GetSavedFilterId(Settings(), Key("SavedFilterID").c_str(), Key("SavedFilterName").c_str(),
                                         savedFilterId, HostSavedFilters(GetHostFilters()));

    // Must come before ComputeLeaveValues, which drops the leave types this filter hides.
    m_filter = GetReportFilter(filterSelection, savedFilterId);
    if (listLeaveEntitlements)
        ComputeLeaveValues();
    // A day column of a page or an image is narrower than its cell is high:
    // a shift with its workplace ("S/S2") is drawn smaller rather than cut.
    m_drawer->shrinkTextToFit = true;
    m_creator->anonymizeAbsences = anonymizeAbsences;
    m_creator->formatNoGroupMembership = showGroupSelection;
    // The export returns before the display names are formatted, so GetDisplayName gives an empty
    // string for it.
    if (kind == qmt_app_api::ReportOutputExport) {
        m_creator->shiftItemFormat = 0;
        m_creator->absenceFormat = 0;
        return;
    }
    FormatReportEmployeeNames(Settings(), Key("DisplayNameFormat").c_str(), employees, m_displayNames);
}

CReportCalendarBase::~CReportCalendarBase() = default;

void CReportCalendarBase::ComputeLeaveValues()
{
    qmt_data::IData* data = GetHostData();
    leaveTypes.clear();
    CollectLeaveTypes(data != nullptr ? data->GetLeaveTypes() : nullptr, leaveTypes, true);
    qmt_filters::IFilter* filter = m_filter.get();
    // Keeps only leave types that carry an entitlement and are not hidden by the filter. Without a
    // filter the entitlement alone decides.
    std::erase_if(leaveTypes, [filter](qmt_data::ILeaveType* type) {
        return !type->GetEntitled() || (filter != nullptr && filter->IsLeaveTypeHidden(type));
    });
    // Balances refer to 31 December of the report year, whichever month the calendar starts with.
    const DayNumber reference = DateToDayNumber(12, 31, static_cast<std::uint32_t>(m_year));
    for (qmt_data::IEmployee* employee : employees) {
        // Skipped employees get no entry at all, which is how GetLeaveValues and HasLeaveValues
        // tell that nothing may be shown.
        if (!AreLeaveValuesShown(RightsOf(data, employee)))
            continue;
        // Creates the entry even if no leave type is left, hence the additional check for an empty
        // map in HasLeaveValues.
        auto& values = m_entitlements[employee];
        for (qmt_data::ILeaveType* type : leaveTypes) {
            const LeaveBalance balance = GetLeaveEntitlementBalance(employee, type, reference, m_planType);
            LeaveEntitlementValues& record = values[type];
            record.entitlement = balance.entitlement;
            record.carryOver = balance.carriedOver;
            // An entitlement of 30 with 5 carried over gives a total of 35; with 12 taken, 23
            // remain. The result is negative when more was taken than the total.
            record.total = balance.entitlement + balance.carriedOver;
            record.taken = balance.taken;
            record.remaining = record.total - record.taken;
            record.inDays = balance.inDays;
        }
    }
}

void CReportCalendarBase::GetSelectedGroups(qmt_toolkit::GroupSet& groups, bool& groupsUnion)
{
    groups.clear();
    groups.insert(m_groups.begin(), m_groups.end());
    groupsUnion = m_groupsUnion;
}

qmt_plan::ScheduleRowKey CReportCalendarBase::EmployeeKey(qmt_data::IEmployee* employee)
{
    qmt_plan::ScheduleRowKey key;
    key.employee = employee;
    return key;
}

// Returns twelve months, both ends included. The start month counts from 0 and is clamped to 0 to
// 11: a value of 3 in 2024 gives 1 April 2024 to 31 March 2025. Stepping a whole year and then
// back one day takes care of leap years.
std::pair<DayNumber, DayNumber> CReportCalendarBase::GetCalendarRange() const
{
    const DayNumber first =
        DateToDayNumber(static_cast<std::uint32_t>(std::clamp(m_monthStart, 0, 11) + 1), 1,
                        static_cast<std::uint32_t>(m_year));
    DayNumber next = first;
    AddYears(next, 1);
    return {first, next - 1};
}

// Walks the whole calendar range once per employee and keeps the result, so later changes to the
// creator do not reach a legend already built. The returned pointer belongs to m_legends and must
// not be deleted by the caller.
CReportPlanLegend* CReportCalendarBase::GetEmployeeLegend(qmt_data::IEmployee* employee)
{
    if (const auto found = m_legends.find(employee); found != m_legends.end())
        return found->second.get();
    auto built = std::make_unique<CReportPlanLegend>(static_cast<int>(GetOutputKind()), *m_creator,
                                                     m_drawer->maxEntries, Settings());
    const auto [first, last] = GetCalendarRange();
    const qmt_plan::ScheduleRowKey key = EmployeeKey(employee);
    // Days without schedule data add nothing to the legend.
    for (DayNumber day = first; day <= last; ++day)
        if (const qmt_plan::CEmployeeScheduleDateData* data = GetEmployeeData(key, day))
            built->CollectItems(*data, true);
    // The pointer is taken before the move, after which built is null.
    CReportPlanLegend* legendOfEmployee = built.get();
    m_legends.emplace(employee, std::move(built));
    return legendOfEmployee;
}

// Null means either that the employee has no values or that this leave type is not among those
// computed; callers have to check.
const LeaveEntitlementValues* CReportCalendarBase::GetLeaveValues(qmt_data::IEmployee* employee,
                                                                  qmt_data::ILeaveType* leaveType) const
{
    const auto values = m_entitlements.find(employee);
    if (values == m_entitlements.end())
        return nullptr;
    const auto record = values->second.find(leaveType);
    return record != values->second.end() ? &record->second : nullptr;
}

bool CReportCalendarBase::HasLeaveValues(qmt_data::IEmployee* employee) const
{
    const auto values = m_entitlements.find(employee);
    return values != m_entitlements.end() && !values->second.empty();
}

std::u16string CReportCalendarBase::FormatLeaveEntitlementText(qmt_data::IEmployee* employee,
                                                               qmt_data::ILeaveType* leaveType) const
{
    const LeaveEntitlementValues* record = GetLeaveValues(employee, leaveType);
    if (record == nullptr)
        return {};
    // Balances kept in days are written as bare numbers, the others get the hours suffix.
    const std::u16string suffix = record->inDays ? std::u16string() : GetHoursSuffix();
    const std::pair<int, double> parts[] = {{kTotalLabel, record->total},
                                            {kEntitlementLabel, record->entitlement},
                                            {kCarryOverLabel, record->carryOver},
                                            {kTakenLabel, record->taken},
                                            {kRemainingLabel, record->remaining}};
    std::u16string text;
    for (const auto& [label, value] : parts) {
        // The total is recognised by its label and gets no separator, so it has to stay first in
        // the list. Five parts are joined by four separators; with another part in front the text
        // would begin with one.
        if (label != kTotalLabel)
            text += valueSeparator;
        text += LoadResourceString(label) + u": " + GetNumberFormatter().Format(value) + suffix;
    }
    return text;
}

// An employee without a formatted name gives an empty string, not an error.
std::u16string CReportCalendarBase::GetDisplayName(qmt_data::IEmployee* employee) const
{
    const auto found = m_displayNames.find(employee);
    return found != m_displayNames.end() ? found->second : std::u16string();
}

std::u16string CReportCalendarBase::GetGroupNames() const
{
    return FormatGroupNames(Settings(), m_groups, m_groupsUnion);
}

void CReportCalendarBase::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    // The prefix is put before each name to form the full key; the temporary string lives until
    // the call returns.
    for (const char* name : {"AnonymizeAbsences", "ListLeaveEntitlements", "Legend", "PrinterOrientation",
                             "PrinterCalendarFixedRatio", "HtmlCalendarImageWidth", "HtmlCalendarImageHeight"})
        settings.MarkKeyToSave((std::string(kPrefix) + name).c_str());
}

} // namespace qmt_reports
