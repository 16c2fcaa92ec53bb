/*
 * Works out which employees a selection of groups yields, and loads and saves such selections in
 * the settings. CSelectionState::Update rebuilds everything from the member fields: it filters the
 * employees by membership, formats and sorts their names, and builds the display rows, either flat
 * or under group headings. LoadReportsSelection fills those fields from the settings, calls Update
 * and only then takes out the employees stored as not selected, because Update starts by clearing
 * the lists. The Parse and Save functions work on the settings alone; names or personnel numbers
 * take precedence over ids when reading.
 */
#include "SelectionState.h"

#include "DataItems.h"
#include "StringToolkit.h"
#include "qmt_data.h"
#include "qmt_settings.h"

#include <algorithm>
#include <unordered_map>

namespace qmt_toolkit {
namespace {

using detail::AllEmployees;
using detail::AllGroups;
using detail::RootGroup;

qmt_settings::ISetting* Setting(qmt_settings::ISettings* settings, const char* key)
{
    return settings->GetSetting(key, true);
}

std::u16string ReadString(qmt_settings::ISettings* settings, const char* key, const char16_t* defaultValue)
{
    // The default serves for missing settings and is handed to GetString. If that still returns
    // null, the result is an empty string and not the default.
    if (settings == nullptr)
        return defaultValue;
    const char16_t* value = Setting(settings, key)->GetString(defaultValue);
    return value != nullptr ? std::u16string(value) : std::u16string();
}

// The distinct groups of an employee's memberships (in the period, where the
// employee is employed, when `usePeriod`), sorted by pointer.
std::vector<qmt_data::IGroup*> MembershipGroups(qmt_data::IEmployee* employee, bool usePeriod,
                                                std::uint32_t start, std::uint32_t end,
                                                std::vector<qmt_data::IMembership*>& buffer)
{
    std::vector<qmt_data::IGroup*> groups;
    qmt_data::IMemberships* memberships = employee->GetMemberships();
    if (memberships == nullptr)
        return groups;
    // Asks for the count first to size the buffer, then fetches the items. The fetch returns its
    // own count, and the loop below stops at the smaller of that and the buffer's size.
    std::uint32_t count =
        usePeriod ? memberships->GetCountInRange(start, end, true) : memberships->GetCount();
    // The buffer belongs to the caller and is reused from one employee to the next, which saves an
    // allocation each time.
    buffer.resize(count);
    if (count > 0)
        count = usePeriod ? memberships->GetItemsInRange(buffer.data(), start, end, true)
                          : memberships->GetItems(buffer.data());
    for (std::uint32_t i = 0; i < count && i < buffer.size(); ++i)
        if (qmt_data::IGroup* group = buffer[i]->GetGroup())
            groups.push_back(group);
    // unique drops only neighbouring duplicates, so the sort has to come first. Without this an
    // employee with two memberships in one group would be listed there twice.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

} // namespace

// The three dates start as today, so they hold a real date even if no setting or caller replaces
// them.
CSelectionState::CSelectionState(qmt_data::IData* data, qmt_settings::ISettings* settings)
    : m_data(data), m_settings(settings), m_retiredDate(GetToday()), m_periodStart(GetToday()),
      m_periodEnd(GetToday())
{
}

CSelectionState::~CSelectionState() = default;

void CSelectionState::Clear()
{
    m_rows.clear();
    m_employees.clear();
    m_names.clear();
}

// Settings are read first, then the employees are selected, named and sorted, and the rows come
// last because they use that order and those names. Without a root group the lists stay empty.
void CSelectionState::Update()
{
    Clear();
    qmt_data::IGroup* root = RootGroup(m_data);
    if (root == nullptr)
        return;

    if (m_settings != nullptr) {
        // Each of the three flags guards its own fields. Where one is off, the fields keep the
        // values they had before the call, so a caller can set them itself.
        if (m_readRetiredSettings) {
            m_hideRetired = Setting(m_settings, "HideRetiredEmployees")->GetBool(false);
            m_retiredDate =
                std::uint32_t(Setting(m_settings, "HideRetiredEmployeesDate")->GetDate(int(GetToday())));
        }
        if (m_readSortSettings) {
            m_sortCriterion = Setting(m_settings, "SortEmployeesCriteria")->GetInt(0);
            m_ascending = Setting(m_settings, "SortEmployeesAsc")->GetBool(true);
        }
        if (m_readGroupViewSetting)
            m_groupView = Setting(m_settings, "ViewGroupEmployees")->GetInt(0) != 0;
    }

    // One pass over the employees and their memberships.
    const std::vector<qmt_data::IEmployee*> employees = AllEmployees(m_data);
    // Runs parallel to the employees: entry e holds the groups of employees[e]. The group view
    // further down finds its way back through the same index.
    std::vector<std::vector<qmt_data::IGroup*>> membershipGroups(employees.size());
    std::vector<qmt_data::IMembership*> buffer;
    for (std::size_t e = 0; e < employees.size(); ++e)
        membershipGroups[e] = MembershipGroups(employees[e], m_usePeriod, m_periodStart, m_periodEnd, buffer);

    // Which selected groups take a membership group: asked once per group.
    std::unordered_map<qmt_data::IGroup*, std::vector<char>> takenBy;
    // Gives one flag per selected group, telling whether the membership group lies within it. Many
    // employees share the same groups, so the answers are kept. The returned reference stays valid
    // when the map grows, as unordered_map does not move its elements.
    auto takes = [&](qmt_data::IGroup* membershipGroup) -> const std::vector<char>& {
        auto found = takenBy.find(membershipGroup);
        if (found != takenBy.end())
            return found->second;
        std::vector<char> flags(m_selectedGroups.size());
        for (std::size_t s = 0; s < m_selectedGroups.size(); ++s)
            flags[s] = m_selectedGroups[s] != nullptr && membershipGroup->IsWithin(m_selectedGroups[s]);
        return takenBy.emplace(membershipGroup, std::move(flags)).first->second;
    };

    EmployeeList selected;
    std::vector<char> taken(m_selectedGroups.size());
    // With no group selected the loop is skipped and nobody is chosen. It has to be, since in the
    // intersection case an empty flag list holds no 0 and would let every employee through.
    for (std::size_t e = 0; e < employees.size() && !m_selectedGroups.empty(); ++e) {
        // The flag list is shared by all rounds, so it must be reset before the next employee's
        // groups are added.
        std::fill(taken.begin(), taken.end(), 0);
        for (qmt_data::IGroup* group : membershipGroups[e]) {
            const std::vector<char>& flags = takes(group);
            for (std::size_t s = 0; s < flags.size(); ++s)
                taken[s] |= flags[s];
        }
        // A selected root decides by employment instead of memberships and overwrites the flag
        // found above. That way it also takes employees who belong to no group; with a period,
        // only those IsEmployed accepts for it.
        for (std::size_t s = 0; s < m_selectedGroups.size(); ++s)
            if (m_selectedGroups[s] != nullptr && m_selectedGroups[s]->IsRoot())
                taken[s] = !m_usePeriod || employees[e]->IsEmployed(m_periodStart, m_periodEnd, false);
        // An employee in A but not in B, with both selected, has the flags 1 and 0: the union
        // takes them, the intersection does not. A null entry in the selection keeps its flag at
        // 0, so in an intersection it rules out everyone.
        const bool isSelected = m_union ? std::find(taken.begin(), taken.end(), 1) != taken.end()
                                        : std::find(taken.begin(), taken.end(), 0) == taken.end();
        if (isSelected && !(m_hideRetired && employees[e]->HasLeftBefore(m_retiredDate)))
            selected.push_back(employees[e]);
    }

    // Texts and order.
    std::u16string employeeTemplate = kDefaultEmployeeTemplate;
    if (!m_employeeTemplateKey.empty())
        employeeTemplate = ReadString(m_settings, m_employeeTemplateKey.c_str(), kDefaultEmployeeTemplate);
    EmployeeNameList names;
    FormatEmployeeNames(names, selected, employeeTemplate, kDefaultEmployeeTemplate);
    const std::u16string locale = ReadString(m_settings, "LocaleName", u"");
    // SortNone leaves the names in the order in which FormatEmployeeNames put them. An empty
    // locale is passed on as null.
    if (m_sortCriterion != SortNone)
        SortEmployeeNames(names, m_sortCriterion, m_ascending, locale.empty() ? nullptr : locale.c_str());
    m_employees.reserve(names.size());
    // Keeps the display order in the list and the texts in a map by employee, from which the rows
    // below take them.
    for (EmployeeName& name : names) {
        m_employees.push_back(name.first);
        m_names[name.first] = std::move(name.second);
    }

    if (m_groupView) {
        // The employees under each group, in display order; the root lists
        // those without memberships.
        std::unordered_map<qmt_data::IEmployee*, std::size_t> indexOf;
        // m_employees is filtered and sorted, so its positions no longer match membershipGroups;
        // this map leads from the employee to the original index.
        for (std::size_t e = 0; e < employees.size(); ++e)
            indexOf.emplace(employees[e], e);
        std::unordered_map<qmt_data::IGroup*, EmployeeList> members;
        // Going through the employees in display order puts each group's list in that order too,
        // without another sort.
        for (qmt_data::IEmployee* employee : m_employees) {
            const std::vector<qmt_data::IGroup*>& groups = membershipGroups[indexOf[employee]];
            // With a period in use only memberships within it were collected, so an employee whose
            // memberships all lie outside it is listed under the root.
            if (groups.empty())
                members[root].push_back(employee);
            for (qmt_data::IGroup* group : groups)
                if (group != root)
                    members[group].push_back(employee);
        }
        WalkGroupTree(root, locale, [&](qmt_data::IGroup* group, std::uint32_t) {
            // A group is shown when it lies within at least one selected group, whether the
            // employees were chosen by union or by intersection.
            const bool shown =
                std::any_of(m_selectedGroups.begin(), m_selectedGroups.end(),
                            [group](qmt_data::IGroup* s) { return s != nullptr && group->IsWithin(s); });
            if (!shown)
                return true;
            m_rows.push_back(std::make_unique<SelectionRow>(
                SelectionRow{group, nullptr, nullptr, FormatGroupDisplayName(group, m_groupTemplate)}));
            // A group without chosen employees has no entry here and appears as a heading alone.
            // An employee in several shown groups gets a row under each of them.
            const auto found = members.find(group);
            if (found != members.end())
                for (qmt_data::IEmployee* employee : found->second)
                    m_rows.push_back(std::make_unique<SelectionRow>(
                        SelectionRow{nullptr, employee, group, m_names[employee]}));
            return true;
        });
    } else {
        for (qmt_data::IEmployee* employee : m_employees)
            m_rows.push_back(
                std::make_unique<SelectionRow>(SelectionRow{nullptr, employee, nullptr, m_names[employee]}));
    }

    m_selectedGroupSet = GroupSet(m_selectedGroups.begin(), m_selectedGroups.end());
}

// Works on the finished lists without recomputing them, so the next Update brings the employees
// back.
void CSelectionState::RemoveEmployees(const std::vector<qmt_data::IEmployee*>& employees)
{
    const EmployeeSet removed(employees.begin(), employees.end());
    std::erase_if(m_employees, [&](qmt_data::IEmployee* e) { return removed.count(e) != 0; });
    std::erase_if(m_rows, [&](const std::unique_ptr<SelectionRow>& row) {
        // Rows with a group are headings and stay, even if no employee is left below them.
        // Employee rows leave that field null and carry their group separately.
        return row->group == nullptr && removed.count(row->employee) != 0;
    });
}

std::vector<std::u16string> SplitStoredList(std::u16string_view text)
{
    std::vector<std::u16string> pieces;
    // The list separator wins if it occurs anywhere, so names may then contain commas: "A,B" and
    // "C" joined by it give two pieces. Without it the comma splits, and "A,B" alone gives "A" and
    // "B".
    const char16_t separator = text.find(qmt_settings::ListSeparator) != std::u16string_view::npos
                                   ? qmt_settings::ListSeparator
                                   : u',';
    stk::SplitString(pieces, text, separator);
    return pieces;
}

// Joins by comma, the form that SplitStoredList and LoadReportsSelection take apart again: 3, 12
// and 40 become "3,12,40". No ids give an empty text.
std::u16string JoinIDs(const std::vector<std::int32_t>& ids)
{
    std::u16string text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text.push_back(u',');
        const std::string number = std::to_string(ids[i]);
        text.append(number.begin(), number.end());
    }
    return text;
}

std::size_t ParseGroupSelection(qmt_data::IData* data, qmt_settings::ISettings* settings, GroupSet& out,
                                const char* namesKey, const char* idsKey)
{
    qmt_data::IGroup* root = RootGroup(data);
    if (root == nullptr)
        return out.size();
    qmt_data::IGroups* groups = data->GetGroups();
    // The mere existence of the names key decides. The ids are not consulted even if none of the
    // stored names matches a group.
    if (settings != nullptr && settings->Exists(namesKey, true)) {
        std::unordered_map<std::u16string, qmt_data::IGroup*> byName;
        const std::int32_t count = groups->GetCount();
        for (std::int32_t i = 0; i < count; ++i) {
            qmt_data::IGroup* group = groups->GetAt(i);
            // Only groups in the tree can be selected by name. The null check must come before the
            // name is used as a key, as a string cannot be built from null.
            if (group != nullptr && group->IsInTree() && group->GetName() != nullptr)
                byName[group->GetName()] = group; // the later group wins a shared name
        }
        for (const std::u16string& name : SplitStoredList(ReadString(settings, namesKey, u""))) {
            const auto found = byName.find(name);
            if (found != byName.end())
                out.insert(found->second);
        }
    } else if (settings != nullptr) {
        for (const std::u16string& piece : SplitStoredList(ReadString(settings, idsKey, u""))) {
            qmt_data::IGroup* group = groups->GetByID(stk::LeadingInt32(piece));
            if (group != nullptr && group->IsInTree())
                out.insert(group);
        }
    }
    // Falls back to the whole tree when nothing was found or there are no settings. Groups already
    // in the set before the call count as a selection and prevent this.
    if (out.empty())
        out.insert(root);
    return out.size();
}

std::size_t ParseEmployeeSelection(qmt_data::IData* data, qmt_settings::ISettings* settings, EmployeeSet& out,
                                   const char* personnelNumbersKey, const char* idsKey)
{
    // Unlike the group selection this one has no fallback: stored entries that match no employee
    // are dropped, and the set may stay empty.
    if (data == nullptr || settings == nullptr || data->GetEmployees() == nullptr)
        return out.size();
    if (settings->Exists(personnelNumbersKey, true)) {
        std::unordered_map<std::u16string, qmt_data::IEmployee*> byNumber;
        for (qmt_data::IEmployee* employee : AllEmployees(data))
            if (employee->GetPersonnelNumber() != nullptr)
                byNumber[employee->GetPersonnelNumber()] = employee; // the later employee wins
        for (const std::u16string& number : SplitStoredList(ReadString(settings, personnelNumbersKey, u""))) {
            const auto found = byNumber.find(number);
            if (found != byNumber.end())
                out.insert(found->second);
        }
    } else {
        for (const std::u16string& piece : SplitStoredList(ReadString(settings, idsKey, u"")))
            if (qmt_data::IEmployee* employee = data->GetEmployees()->GetByID(stk::LeadingInt32(piece)))
                out.insert(employee);
    }
    return out.size();
}

void SaveGroupSelection(qmt_settings::ISettings* settings, const GroupSet& groups, const char* namesKey,
                        const char* idsKey)
{
    if (settings == nullptr)
        return;
    std::vector<std::int32_t> ids;
    for (qmt_data::IGroup* group : groups)
        if (group != nullptr)
            ids.push_back(group->GetID());
    settings->SetString(idsKey, JoinIDs(ids).c_str());
    // ParseGroupSelection prefers the names key whenever it exists, so an old list left there
    // would hide the ids just written.
    settings->Remove(namesKey);
}

// Fills the state's fields, runs Update and then removes the employees stored as not selected.
// Returns how many remain.
std::size_t LoadReportsSelection(CSelectionState& state, std::string employeeTemplateKey, std::uint32_t firstDay,
                                 std::uint32_t lastDay)
{
    state.m_employeeTemplateKey = employeeTemplateKey.empty()
                                      ? std::string("ReportsEmployeeDisplayNameFormat")
                                      : std::move(employeeTemplateKey);
    GroupSet groups;
    ParseGroupSelection(state.m_data, state.m_settings, groups, "ReportsSelectedGroupsByName",
                        "ReportsSelectedGroupsByID");
    // The set is ordered by pointer, so the order of the selected groups carries no meaning. The
    // rows do not depend on it, as they follow the tree walk or the employee order.
    state.m_selectedGroups.assign(groups.begin(), groups.end());
    qmt_settings::ISettings* settings = state.m_settings;
    // Testing for null first keeps Setting from being called without settings; the union then
    // applies, as it does by default.
    state.m_union = settings == nullptr || Setting(settings, "ReportsSelectedGroupsUnion")->GetBool(true);
    state.m_groupTemplate = ReadString(settings, "ReportsStaffListGroupDisplayNameFormat", u"%1");
    // A zero on either side means no period. Both dates are stored all the same, but Update
    // ignores them while this is false.
    state.m_usePeriod = firstDay != 0 && lastDay != 0;
    state.m_periodStart = firstDay;
    state.m_periodEnd = lastDay;
    // Must follow the assignments above, which it reads, and precede the removal below, which it
    // would undo.
    state.Update();
    const std::u16string notSelected = ReadString(settings, "ReportsNotSelectedEmployeesByID", u"");
    if (!notSelected.empty()) {
        std::vector<std::u16string> pieces;
        stk::SplitString(pieces, notSelected, u',');
        std::set<std::int32_t> ids;
        for (const std::u16string& piece : pieces)
            ids.insert(stk::LeadingInt32(piece));
        // Collected first and removed afterwards, because RemoveEmployees erases from the very
        // list this loop runs over.
        std::vector<qmt_data::IEmployee*> removed;
        for (qmt_data::IEmployee* employee : state.m_employees)
            if (ids.count(employee->GetID()) != 0)
                removed.push_back(employee);
        state.RemoveEmployees(removed);
    }
    return state.m_employees.size();
}

// Stores who was left out, not who was chosen: with employees 1, 2 and 3 and only 2 selected it
// writes "1,3". An employee added later is therefore not on the list and counts as selected when
// LoadReportsSelection reads it.
void SaveNotSelectedEmployees(qmt_data::IData* data, qmt_settings::ISettings* settings,
                              const std::vector<qmt_data::IEmployee*>& selected)
{
    if (settings == nullptr)
        return;
    const EmployeeSet chosen(selected.begin(), selected.end());
    std::vector<std::int32_t> ids;
    for (qmt_data::IEmployee* employee : AllEmployees(data))
        if (chosen.count(employee) == 0)
            ids.push_back(employee->GetID());
    settings->SetString("ReportsNotSelectedEmployeesByID", JoinIDs(ids).c_str());
}

} // namespace qmt_toolkit
