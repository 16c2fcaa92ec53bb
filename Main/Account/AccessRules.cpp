/*
 * Keeps the access entries a restricted user has for employees and groups, and moves that user's
 * options between a permit and a plain struct. An entry set is filled from existing entries,
 * edited by key, and then either emptied by Take or released by its destructor. The row and tree
 * builders only read a set and return display data, so a caller has to build them again after an
 * edit. The sort choice lives in the settings; where the settings pointer is null, defaults apply.
 */
#include "AccessRules.h"

#include <Collation.h>
#include <EmployeeLists.h>
#include <GroupDisplay.h>
#include <algorithm>
#include <map>
#include <qmt_data.h>
#include <qmt_data_accesses.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_users.h>
#include <qmt_settings.h>

namespace qmt_account {

namespace {

// Both the stored sort and the click handler use this key and the next one, so renaming either
// loses the sort a user has saved.
constexpr const char* kSortColumnKey = "UserRestrictedRightsEmployeesChildDlgSortIndex";
constexpr const char* kSortUpKey = "UserRestrictedRightsEmployeesChildDlgSortSortUp";

// The fallback covers two cases: no settings object, and a setting whose text comes back null. The
// fallback itself must not be null, because a string is built from it.
std::u16string SettingText(qmt_settings::ISettings* settings, const char* key, const char16_t* fallback)
{
    const char16_t* text = settings != nullptr ? settings->GetSetting(key, true)->GetString(fallback) : fallback;
    return text != nullptr ? std::u16string(text) : std::u16string(fallback);
}

std::u16string EmployeeFormat(qmt_settings::ISettings* settings)
{
    return SettingText(settings, "DialogEmployeeFormat", qmt_toolkit::kDefaultEmployeeTemplate);
}

// KeyOf, CreateEntry and SetKey exist once per entry type, so that the set template can call one
// name and let overload resolution choose the employee or the group version.
qmt_data::IEmployee* KeyOf(qmt_data::IEmployeeAccess* entry)
{
    return entry->GetEmployee();
}

qmt_data::IGroup* KeyOf(qmt_data::IGroupAccess* entry)
{
    return entry->GetGroup();
}

// The unnamed pointer is never read. Its type alone selects the overload, which is why
// SetAccessLevel can pass a null pointer cast to the entry type.
qmt_data::IEmployeeAccess* CreateEntry(qmt_data::IData* data, qmt_data::IEmployeeAccess*)
{
    return data != nullptr && data->GetEmployeeAccesses() != nullptr ? data->GetEmployeeAccesses()->CreateItem()
                                                                     : nullptr;
}

qmt_data::IGroupAccess* CreateEntry(qmt_data::IData* data, qmt_data::IGroupAccess*)
{
    return data != nullptr && data->GetGroupAccesses() != nullptr ? data->GetGroupAccesses()->CreateItem() : nullptr;
}

void SetKey(qmt_data::IEmployeeAccess* entry, qmt_data::IEmployee* employee)
{
    entry->SetEmployee(employee);
}

void SetKey(qmt_data::IGroupAccess* entry, qmt_data::IGroup* group)
{
    entry->SetGroup(group);
}

template <typename Entry> void ReleaseAll(std::vector<Entry*>& entries)
{
    for (Entry* entry : entries)
        if (entry != nullptr)
            entry->ReleaseIfDetached();
    entries.clear();
}

} // namespace

int AccessLevelStringId(std::int32_t level)
{
    // Levels 0, 1 and 2 give 860, 861 and 862; an unexpected level such as 7 falls back to
    // AccessNone and gives 860.
    return 860 + (level == AccessReadOnly || level == AccessReadAndWrite ? level : AccessNone);
}

int AccessLevelImage(std::int32_t level)
{
    // The result starts at 1 (level 2 gives 3, level 7 gives 1), which leaves 0 free for tree
    // nodes that have no entry.
    return 1 + (level == AccessReadOnly || level == AccessReadAndWrite ? level : AccessNone);
}

RestrictedOptions RestrictedOptionsOf(qmt_data::IUserPermit& permit)
{
    RestrictedOptions options;
    options.statisticsRestriction = permit.GetStatisticsRestriction();
    options.masterDataRestriction = permit.GetEmployeeMasterDataVisibilityRestriction();
    options.absencesDisplay = permit.GetReadOnlyAbsencesDisplay();
    options.showNotes = permit.GetShowReadOnlyNotes();
    options.createEmployees = permit.GetCreateEmployees();
    options.updateEmployeeMasterData = permit.GetUpdateEmployeeMasterData();
    options.deleteEmployees = permit.GetDeleteEmployees();
    options.scheduleCustomShifts = permit.GetScheduleCustomShifts();
    // The permit counts categories from 1 and the array from 0, so category 20 lands at index 19.
    // ApplyRestrictedOptions uses the same shift, and the two loops must stay in step.
    for (int n = 1; n <= 20; ++n)
        options.categories[std::size_t(n - 1)] = permit.HasCategory(n);
    return options;
}

// Writes every option, changed or not. Start from the result of RestrictedOptionsOf, or the
// defaults of untouched fields overwrite what the permit holds.
void ApplyRestrictedOptions(qmt_data::IUserPermit& permit, const RestrictedOptions& options)
{
    permit.SetStatisticsRestriction(options.statisticsRestriction);
    permit.SetEmployeeMasterDataVisibilityRestriction(options.masterDataRestriction);
    permit.SetReadOnlyAbsencesDisplay(options.absencesDisplay);
    permit.SetShowReadOnlyNotes(options.showNotes);
    permit.SetCreateEmployees(options.createEmployees);
    permit.SetUpdateEmployeeMasterData(options.updateEmployeeMasterData);
    permit.SetDeleteEmployees(options.deleteEmployees);
    permit.SetScheduleCustomShifts(options.scheduleCustomShifts);
    for (int n = 1; n <= 20; ++n)
        permit.SetCategory(n, options.categories[std::size_t(n - 1)]);
}

std::int32_t RadioOrLoaded(int position, std::int32_t loaded)
{
    // With a loaded value of 3 and no button checked, -1 comes in and 3 is kept; position 1
    // replaces it with 1.
    return position < 0 ? loaded : position;
}

// ---- the entry sets

template <typename Entry, typename Key>
CAccessEntrySet<Entry, Key>::CAccessEntrySet(qmt_data::IData* data, std::int32_t collaboratorId)
    : m_data(data), m_collaboratorId(collaboratorId)
{
}

template <typename Entry, typename Key> CAccessEntrySet<Entry, Key>::~CAccessEntrySet()
{
    // After Take the vector is empty, so entries that were handed over are not released here.
    ReleaseAll(m_entries);
}

// Adds to what the set already holds instead of replacing it, and the first entry for a key wins.
// The collaborator id of the set is not applied to the copies.
template <typename Entry, typename Key> void CAccessEntrySet<Entry, Key>::CopyFrom(const std::vector<Entry*>& entries)
{
    for (Entry* entry : entries) {
        if (entry == nullptr || Find(KeyOf(entry)) != nullptr)
            continue;
        Entry* copy = CreateEntry(m_data, entry);
        // A failed creation drops that entry and goes on with the rest, so the set can end up
        // smaller than the input.
        if (copy == nullptr)
            continue;
        copy->CopyFrom(entry);
        m_entries.push_back(copy);
    }
}

// Compares keys by pointer, not by id. The loop needs no null check on entries because both places
// that append to m_entries skip null ones. The set still owns the entry it returns.
template <typename Entry, typename Key> Entry* CAccessEntrySet<Entry, Key>::Find(Key* key) const
{
    for (Entry* entry : m_entries)
        if (KeyOf(entry) == key)
            return entry;
    return nullptr;
}

// AccessNone is stored like the other levels and keeps the entry in the set; only Remove takes an
// entry out.
template <typename Entry, typename Key> void CAccessEntrySet<Entry, Key>::SetAccessLevel(Key* key, std::int32_t level)
{
    if (key == nullptr)
        return;
    if (Entry* entry = Find(key)) {
        entry->SetPermissions(level);
        return;
    }
    Entry* entry = CreateEntry(m_data, static_cast<Entry*>(nullptr));
    if (entry == nullptr)
        return;
    // A new entry needs its owner and key as well as the level. Without the key, a later Find
    // would miss it and a second entry would be made for the same employee or group.
    entry->SetCollaboratorID(m_collaboratorId);
    SetKey(entry, key);
    entry->SetPermissions(level);
    m_entries.push_back(entry);
}

template <typename Entry, typename Key> bool CAccessEntrySet<Entry, Key>::Remove(Key* key)
{
    // Stopping at the first match is enough, since the set holds at most one entry per key.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [key](Entry* entry) { return KeyOf(entry) == key; });
    if (found == m_entries.end())
        return false;
    (*found)->ReleaseIfDetached();
    m_entries.erase(found);
    return true;
}

template <typename Entry, typename Key> std::vector<Entry*> CAccessEntrySet<Entry, Key>::Take()
{
    std::vector<Entry*> taken;
    // Swapping with an empty vector moves ownership to the caller, who can pass the result to
    // ReleaseAccessEntries if the entries are not used.
    taken.swap(m_entries);
    return taken;
}

// The member bodies are in this source file, so other files can link only against the two
// instantiations made here. Another entry type needs its own line plus KeyOf, CreateEntry and
// SetKey overloads.
template class CAccessEntrySet<qmt_data::IEmployeeAccess, qmt_data::IEmployee>;
template class CAccessEntrySet<qmt_data::IGroupAccess, qmt_data::IGroup>;

void ReleaseAccessEntries(std::vector<qmt_data::IEmployeeAccess*>& entries)
{
    ReleaseAll(entries);
}

void ReleaseAccessEntries(std::vector<qmt_data::IGroupAccess*>& entries)
{
    ReleaseAll(entries);
}

// ---- the employee list

bool EmployeeAccessRowBefore(const EmployeeAccessRow& a, const EmployeeAccessRow& b, int column, bool ascending,
                             const std::u16string& localeName)
{
    // Descending swaps the operands instead of negating the result. Equal values therefore give
    // false in both directions, as std::sort requires.
    const auto ordered = [ascending](auto left, auto right) { return ascending ? left < right : right < left; };
    if ((column == EmployeeAccessColumnIcon || column == EmployeeAccessColumnLevel) && a.level != b.level)
        return ordered(a.level, b.level);
    const int names = qmt_collation::CompareIgnoreCase(localeName.empty() ? nullptr : localeName.c_str(), a.name,
                                                      b.name);
    if (names != 0)
        return ordered(names, 0);
    // The id settles equal names, because std::sort does not keep the order of equal rows. A row
    // without an employee counts as id -1.
    const std::int32_t idA = a.employee != nullptr ? a.employee->GetID() : -1;
    const std::int32_t idB = b.employee != nullptr ? b.employee->GetID() : -1;
    return ordered(idA, idB);
}

std::vector<EmployeeAccessRow> EmployeeAccessRows(const CEmployeeAccessSet& entries, qmt_settings::ISettings* settings,
                                                  int column, bool ascending)
{
    qmt_toolkit::EmployeeList employees;
    // Entries without an employee get no row, as there is nothing to name.
    for (qmt_data::IEmployeeAccess* entry : entries.Entries())
        if (entry->GetEmployee() != nullptr)
            employees.push_back(entry->GetEmployee());
    qmt_toolkit::EmployeeNameList names;
    qmt_toolkit::FormatEmployeeNames(names, employees, EmployeeFormat(settings),
                                     qmt_toolkit::kDefaultEmployeeTemplate);
    std::vector<EmployeeAccessRow> rows;
    for (const auto& [employee, name] : names) {
        // The formatted names carry only the employee, so the level is looked up again in the set.
        qmt_data::IEmployeeAccess* entry = entries.Find(employee);
        rows.push_back({employee, name, entry != nullptr ? entry->GetPermissions() : AccessNone});
    }
    const std::u16string locale = SettingText(settings, "LocaleName", u"");
    std::sort(rows.begin(), rows.end(), [&](const EmployeeAccessRow& a, const EmployeeAccessRow& b) {
        return EmployeeAccessRowBefore(a, b, column, ascending, locale);
    });
    return rows;
}

EmployeeAccessSort StoredEmployeeAccessSort(qmt_settings::ISettings* settings)
{
    EmployeeAccessSort sort;
    if (settings != nullptr) {
        // Clamping keeps a damaged setting usable: a stored 7 becomes column 2 and a stored -3
        // becomes column 0.
        sort.column = std::clamp(settings->GetSetting(kSortColumnKey, false)->GetInt(EmployeeAccessColumnName),
                                 int(EmployeeAccessColumnIcon), int(EmployeeAccessColumnLevel));
        sort.ascending = settings->GetSetting(kSortUpKey, false)->GetBool(true);
    }
    return sort;
}

EmployeeAccessSort ClickEmployeeAccessColumn(qmt_settings::ISettings* settings, int column)
{
    EmployeeAccessSort sort;
    sort.column = std::clamp(column, int(EmployeeAccessColumnIcon), int(EmployeeAccessColumnLevel));
    // Without settings nothing can be remembered, so repeated clicks on a column stay ascending.
    if (settings == nullptr)
        return sort;
    // Must read the old values before they are overwritten below. The fallback -1 equals no
    // clamped column, so a first click sorts ascending. If column 1 is stored as ascending,
    // clicking it gives descending, and clicking again gives ascending.
    if (settings->GetSetting(kSortColumnKey, false)->GetInt(-1) == sort.column)
        sort.ascending = !settings->GetSetting(kSortUpKey, false)->GetBool(true);
    settings->SetInt(kSortColumnKey, sort.column);
    settings->SetBool(kSortUpKey, sort.ascending);
    return sort;
}

int RowAfterRemoval(int removed, int oldCount)
{
    // Removing row 2 of 3 leaves 2 rows and selects row 1; removing row 0 of 3 selects row 0;
    // removing the only row gives -1.
    const int newCount = oldCount - 1;
    if (removed < 0 || newCount <= 0)
        return -1;
    return std::min(removed, newCount - 1);
}

// ---- the group tree

std::vector<GroupAccessNode> GroupAccessTree(qmt_data::IData* data, const CGroupAccessSet& entries,
                                             qmt_settings::ISettings* settings)
{
    std::vector<GroupAccessNode> nodes;
    qmt_data::IGroups* groups = data != nullptr ? data->GetGroups() : nullptr;
    qmt_data::IGroup* root = groups != nullptr ? groups->GetRootGroup() : nullptr;
    if (entries.Entries().empty() || root == nullptr)
        return nodes;
    qmt_toolkit::GroupSet start;
    for (qmt_data::IGroupAccess* entry : entries.Entries())
        if (entry->GetGroup() != nullptr)
            start.insert(entry->GetGroup());
    // This set decides which groups appear, while the tree walk further down decides their order.
    qmt_toolkit::GroupSet shown;
    qmt_toolkit::CollectGroupAncestors(shown, start);
    std::vector<qmt_toolkit::GroupName> names;
    qmt_toolkit::AppendGroupDisplayNames(names, qmt_toolkit::GroupList(shown.begin(), shown.end()),
                                         SettingText(settings, "DialogListItemDisplayNameFormat", u"%1"));
    const std::map<qmt_data::IGroup*, std::u16string> nameOf(names.begin(), names.end());
    std::map<qmt_data::IGroup*, int> nodeOf;
    qmt_toolkit::WalkGroupTree(root, SettingText(settings, "LocaleName", u""),
                               [&](qmt_data::IGroup* group, std::uint32_t) {
                                   if (shown.count(group) == 0)
                                       return true;
                                   GroupAccessNode node;
                                   node.group = group;
                                   // Finding the parent here relies on the walk reaching it before
                                   // its children. A group whose parent has no node, such as the
                                   // root, gets -1.
                                   const auto parent = nodeOf.find(group->GetParentGroup());
                                   node.parent = parent != nodeOf.end() ? parent->second : -1;
                                   if (const auto name = nameOf.find(group); name != nameOf.end())
                                       node.name = name->second;
                                   qmt_data::IGroupAccess* entry = entries.Find(group);
                                   // An entry with level none still gets image 1, which sets it
                                   // apart from an ancestor that has no entry and gets 0.
                                   node.image = entry != nullptr ? AccessLevelImage(entry->GetPermissions()) : 0;
                                   // The size before the push is the index the node is about to
                                   // take: the root is stored as 0, and its children then find 0
                                   // as their parent.
                                   nodeOf[group] = int(nodes.size());
                                   nodes.push_back(std::move(node));
                                   return true;
                               });
    return nodes;
}

// ---- the employees offered for new entries

std::vector<std::pair<qmt_data::IEmployee*, std::u16string>> EmployeeAccessCandidates(
    qmt_data::IGroup* group, qmt_settings::ISettings* settings)
{
    qmt_toolkit::EmployeeNameList names;
    if (group == nullptr)
        return names;
    qmt_toolkit::EmployeeList members(group->GetAllMemberCount());
    // The list is sized from the count and then cut to the number returned. With a count of 10, a
    // return of 8 leaves 8 members, and a return of 12 still leaves 10.
    members.resize(std::min<std::size_t>(members.size(), group->GetAllMembers(members.data())));
    // Filtering comes before formatting, so names are built only for employees who stay in the
    // list.
    qmt_toolkit::RemoveRetiredEmployees(members, true, 0);
    qmt_toolkit::FormatEmployeeNames(names, members, EmployeeFormat(settings), qmt_toolkit::kDefaultEmployeeTemplate);
    qmt_toolkit::SortEmployees(names, true, qmt_toolkit::SortByDisplayText, true);
    return names;
}

} // namespace qmt_account
