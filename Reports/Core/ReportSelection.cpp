/*
 * Resolves what a report runs on and prepares shared values for its output. Groups and employees
 * come from the stored selection through the toolkit, which works on a selection state or a group
 * set. Saved filters are held in a ReportFilter, whose deleter gives looked-up ones back, and the
 * id lookup goes through a pair of functions so that it does not depend on the host's filters
 * directly. The remaining functions turn employees, groups and leave types into balances,
 * captions, row indexes and one sorted list, and answer empty or neutral results when their main
 * inputs are null.
 */
#include "ReportSelection.h"

#include "ReportBase.h"

#include <Collation.h>
#include <UserFormats.h>
#include <qmt_data.h>
#include <qmt_data_leave.h>
#include <qmt_filters.h>
#include <qmt_settings.h>
#include <algorithm>
#include <utility>

namespace qmt_reports {

std::size_t LoadReportStaffList(qmt_toolkit::CSelectionState& state, DayNumber firstDay, DayNumber lastDay,
                                const std::string& displayNameKey)
{
    return qmt_toolkit::LoadReportsSelection(state, displayNameKey, firstDay, lastDay);
}

std::size_t CReportBase::GetSelectedGroups(std::vector<qmt_data::IGroup*>& groups, bool& unionMode) const
{
    // The caller's groups go into the set handed to the parser, and the vector is then replaced by
    // the set's contents, so its order afterwards is the set's and not the caller's.
    qmt_toolkit::GroupSet set(groups.begin(), groups.end());
    qmt_toolkit::ParseGroupSelection(m_host.data, m_host.settings, set, "ReportsSelectedGroupsByName",
                                     "ReportsSelectedGroupsByID");
    groups.assign(set.begin(), set.end());
    unionMode = ReadKeyBool("ReportsSelectedGroupsUnion", true);
    return groups.size();
}

std::size_t CReportBase::GetReportEmployees(std::vector<qmt_data::IEmployee*>& employees,
                                            const std::string& displayNameKey) const
{
    qmt_toolkit::CSelectionState state(m_host.data, m_host.settings);
    LoadReportStaffList(state, 0, 0, displayNameKey);
    // Appends behind what the caller already has, while the answer counts just the employees
    // added: 3 present and 5 loaded leave 8 in the vector and answer 5.
    employees.insert(employees.end(), state.m_employees.begin(), state.m_employees.end());
    return state.m_employees.size();
}

void ReleaseFoundFilter::operator()(qmt_filters::IFilter* filter) const
{
    // The flag tells filters obtained by a lookup, which are given back, from those that stay with
    // the host.
    if (filter != nullptr && found)
        filter->Release();
}

ReportFilter CReportBase::GetReportFilter(int filterChoice, std::int32_t savedFilterId) const
{
    if (m_host.filters == nullptr)
        return ReportFilter(nullptr);
    switch (filterChoice) {
    case 0:
        return ReportFilter(nullptr);
    case 1:
        return ReportFilter(m_host.filters->GetReportsFilter());
    case 2:
        return ReportFilter(m_host.filters->GetActiveFilter());
    // Any choice other than 0, 1 or 2 lands here; without a positive id the result is null, as for
    // choice 0.
    default:
        // A saved filter is made for the report and given back when it ends.
        return ReportFilter(savedFilterId > 0 ? m_host.filters->GetByID(savedFilterId) : nullptr,
                            ReleaseFoundFilter{true});
    }
}

SavedFilterLookup HostSavedFilters(qmt_filters::IFilters* filters)
{
    SavedFilterLookup lookup;
    if (filters == nullptr)
        return lookup;
    // Both functions capture the raw pointer, so the host's filters must outlive the lookup.
    lookup.nameById = [filters](std::int32_t id) -> std::optional<std::u16string> {
        ReportFilter found(id > 0 ? filters->GetByID(id) : nullptr, ReleaseFoundFilter{true});
        if (!found)
            return std::nullopt;
        // Copied into a string before found gives the filter back at the end of the function, so
        // the result does not hang on the filter's own text.
        const char16_t* name = found->GetDisplayName();
        return std::u16string(name != nullptr ? name : u"");
    };
    lookup.idByName = [filters](std::u16string_view name) -> std::optional<std::int32_t> {
        // A view need not end in a zero, which the call below relies on, hence the copy.
        const std::u16string text(name);
        ReportFilter found(filters->GetByName(text.c_str()), ReleaseFoundFilter{true});
        // Ids of 0 or less count as no filter, matching the lookup by id, which asks for positive
        // ids alone.
        if (!found || found->GetID() <= 0)
            return std::nullopt;
        return found->GetID();
    };
    return lookup;
}

bool CReportBase::IsStatisticsAllowedForEmployee(qmt_data::IEmployee* employee) const
{
    qmt_data::IUserPermit* user = m_host.data ? m_host.data->GetCurrentUser() : nullptr;
    if (employee == nullptr || user == nullptr)
        return false;
    // Whatever the restriction, nothing is shown of an employee the user may
    // not see at all.
    const std::int32_t level = employee->GetAccessLevel();
    if (level <= qmt_data::AccessNone)
        return false;
    // A restriction of a value this program does not know (written by
    // another client, or a later one) shows nobody's figures rather than
    // everybody's: a limit on what a user may see is never widened on a
    // guess. The plan views and the staff list read such a value as no
    // restriction; the statistics reports stay on the safe side.
    switch (user->GetStatisticsRestriction()) {
    case 0:
        return true;
    // An employee the user can see, but at another level than read-write, is refused here.
    case 1:
        return level == qmt_data::AccessReadWrite;
    default:
        return false;
    }
}

std::int32_t GetSavedFilterId(qmt_settings::ISettings* settings, const char* idKey, const char* nameKey,
                              std::int32_t defaultId, const SavedFilterLookup& filters)
{
    const std::int32_t id = settings ? settings->GetSetting(idKey, true)->GetInt(defaultId) : defaultId;
    // The default id is checked like a stored one, so a default whose filter does not exist also
    // gives -1.
    if (id > 0)
        return filters.nameById && filters.nameById(id) ? id : -1;
    const char16_t* name = settings ? settings->GetSetting(nameKey, true)->GetString(u"") : nullptr;
    if (name == nullptr || *name == 0 || !filters.idByName)
        return -1;
    return filters.idByName(name).value_or(-1);
}

LeaveBalance GetLeaveEntitlementBalance(qmt_data::IEmployee* employee, qmt_data::ILeaveType* leaveType,
                                        DayNumber day, std::int32_t planType)
{
    LeaveBalance result;
    if (employee == nullptr || leaveType == nullptr || day <= EmptyDayNumber ||
        employee->GetAccessLevel() <= qmt_data::AccessNone)
        return result;
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(day, month, dayOfMonth, year);
    // This call also fills inDays, which must be known before the taken amount is asked for in
    // days or hours.
    result.total = employee->GetLeaveEntitlement(leaveType, static_cast<std::int32_t>(year), &result.entitlement,
                                                 &result.carriedOver, &result.inDays);
    // For 15 March 2024 the taken amount runs from 1 January 2024 to that day. With a total of 30
    // and 12 taken the balance is 18; it goes below zero when more is taken than granted.
    const DayNumber firstOfYear = DateToDayNumber(1, 1, year);
    result.taken = result.inDays ? employee->GetLeaveTakenInDays(leaveType, firstOfYear, day, planType)
                                 : employee->GetLeaveTakenInHours(leaveType, firstOfYear, day, planType);
    result.balance = result.total - result.taken;
    return result;
}

std::u16string FormatGroupNames(qmt_settings::ISettings* settings, std::vector<qmt_data::IGroup*> groups,
                                bool unionMode)
{
    if (groups.empty())
        return {};
    // The vector came by value, so sorting leaves the caller's order alone.
    qmt_toolkit::SortGroupsInTreeOrder(groups);
    const std::u16string separator =
        ReadSettingText(settings, unionMode ? "GroupsUnionSeparator" : "GroupsIntersectionSeparator", u", ");
    std::u16string joined;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0)
            joined += separator;
        if (const char16_t* name = groups[i]->GetName())
            joined += name;
    }
    // A single group never gets brackets, in either mode.
    if (groups.size() < 2)
        return joined;
    // With the defaults, groups A and B give "[A, B]" as an intersection and "A, B" as a union,
    // whose empty brackets setting returns the joined names unchanged.
    const std::u16string brackets = ReadSettingText(
        settings, unionMode ? "GroupsUnionBrackets" : "GroupsIntersectionBrackets", unionMode ? u"" : u"[%s]");
    if (brackets.empty())
        return joined;
    return qmt_toolkit::ExpandPrintfTemplateOr(brackets, u"%s", {joined});
}

std::u16string CReportBase::FormatGroupsCaption(const std::vector<qmt_data::IGroup*>& groups, int stringId) const
{
    // The caption is always written in union style, whatever union flag the selection carries.
    const std::u16string names = FormatGroupNames(m_host.settings, groups, true);
    if (stringId <= 0)
        return names;
    return qmt_toolkit::ExpandPrintfTemplateOr(LoadResourceString(stringId), u"%s", {names});
}

std::u16string FormatReportEmployeeNames(qmt_settings::ISettings* settings, const char* formatKey,
                                         const std::vector<qmt_data::IEmployee*>& employees,
                                         std::map<qmt_data::IEmployee*, std::u16string>& names)
{
    const std::u16string format = ReadSettingText(settings, formatKey, qmt_toolkit::kDefaultEmployeeTemplate);
    qmt_toolkit::EmployeeNameList list;
    qmt_toolkit::FormatEmployeeNames(list, employees, format, qmt_toolkit::kDefaultEmployeeTemplate);
    // Overwrites the names of these employees and leaves other entries of the map, so several
    // calls can fill one map.
    for (auto& [employee, name] : list)
        names[employee] = std::move(name);
    // This is the format as read, even where the default template stood in for it while
    // formatting.
    return format;
}

int FindEmployeeRowIndex(const qmt_toolkit::CSelectionState& state, qmt_data::IEmployee* employee)
{
    int underNoGroup = -1;
    for (std::size_t i = 0; i < state.m_rows.size(); ++i) {
        const qmt_toolkit::SelectionRow& row = *state.m_rows[i];
        if (row.employee != employee || row.rowGroup != nullptr)
            continue;
        // A row without a group wins at once, even after one with a group: rows 2 (with) and 5
        // (without) answer 5, row 2 alone answers 2.
        if (row.group == nullptr)
            return static_cast<int>(i);
        if (underNoGroup < 0)
            underNoGroup = static_cast<int>(i);
    }
    return underNoGroup;
}

std::size_t CollectLeaveTypes(qmt_data::ILeaveTypes* leaveTypes, std::vector<qmt_data::ILeaveType*>& list,
                              bool excludeHidden)
{
    if (leaveTypes == nullptr)
        return list.size();
    // Marks where the new entries begin; the sort below starts there and so leaves earlier ones in
    // place.
    const std::size_t kept = list.size();
    const std::int32_t count = leaveTypes->GetCount();
    for (std::int32_t i = 0; i < count; ++i)
        if (qmt_data::ILeaveType* type = leaveTypes->GetAt(i); type != nullptr && !(excludeHidden && type->IsHidden()))
            list.push_back(type);
    const std::u16string localeName = qmt_toolkit::GetConfiguredLocaleNameW();
    // Points into localeName, which must therefore live until the sort is done.
    const char16_t* locale = localeName.empty() ? nullptr : localeName.c_str();
    const auto name = [](qmt_data::ILeaveType* type) {
        const char16_t* text = type->GetName();
        return text != nullptr ? std::u16string_view(text) : std::u16string_view();
    };
    std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end(),
                     [locale, name](qmt_data::ILeaveType* a, qmt_data::ILeaveType* b) {
                         if (a->GetPosition() != b->GetPosition())
                             return a->GetPosition() < b->GetPosition();
                         const int byName = qmt_collation::CompareIgnoreCase(locale, name(a), name(b));
                         if (byName != 0)
                             return byName < 0;
                         // The id settles equal positions and names, so the order does not depend
                         // on how the collection lists its types.
                         return a->GetID() < b->GetID();
                     });
    return list.size();
}

std::vector<qmt_data::ILeaveType*> VisibleLeaveTypes(qmt_data::IData* data)
{
    std::vector<qmt_data::ILeaveType*> list;
    // Null data passes on a null collection, which leaves the list empty.
    CollectLeaveTypes(data != nullptr ? data->GetLeaveTypes() : nullptr, list, true);
    return list;
}

} // namespace qmt_reports
