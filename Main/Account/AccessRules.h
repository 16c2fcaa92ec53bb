#pragma once
// The rules of the restricted-access dialogs, apart from their widgets: the
// options of a restricted user (general, read-only and write pages), the
// sets of access entries a restricted user holds for employees and groups,
// the employee list with its order, the group tree that shows the group
// entries with their ancestors, and the employees offered for new entries.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
class IEmployeeAccess;
class IGroup;
class IGroupAccess;
class IUserPermit;
} // namespace qmt_data
namespace qmt_settings {
class ISettings;
}

namespace qmt_account {

// AccessLevel: 0 none, 1 read-only, 2 read-and-write.
enum AccessLevel : std::int32_t
{
    AccessNone = 0,
    AccessReadOnly = 1,
    AccessReadAndWrite = 2,
};
// Strings 860 to 862; a level outside 0..2 shows as none.
int AccessLevelStringId(std::int32_t level);
// Image of the level in the access icons (1 to 3); 0 marks a group shown
// only on the path to others.
int AccessLevelImage(std::int32_t level);

// ---- the option pages of a restricted user
struct RestrictedOptions
{
    // General page.
    std::int32_t statisticsRestriction = 0;
    std::int32_t masterDataRestriction = 0;
    // Read-only page.
    std::int32_t absencesDisplay = 0;
    bool showNotes = false;
    // Write page.
    bool createEmployees = false;
    bool updateEmployeeMasterData = false;
    bool deleteEmployees = false;
    bool scheduleCustomShifts = false;
    std::array<bool, 20> categories{}; // index i is category i + 1
};
RestrictedOptions RestrictedOptionsOf(qmt_data::IUserPermit& permit);
void ApplyRestrictedOptions(qmt_data::IUserPermit& permit, const RestrictedOptions& options);
// A radio position read back from a page: none checked (-1) keeps the
// loaded value, which a page with fewer buttons cannot show.
std::int32_t RadioOrLoaded(int position, std::int32_t loaded);

// ---- the entry sets
// Detached copies of a restricted user's access entries, at most one per
// employee (or group), owned by the set: released when the set goes or an
// entry is removed. Take hands the entries over and leaves the set empty.
template <typename Entry, typename Key> class CAccessEntrySet
{
public:
    CAccessEntrySet(qmt_data::IData* data, std::int32_t collaboratorId);
    CAccessEntrySet(const CAccessEntrySet&) = delete;
    CAccessEntrySet& operator=(const CAccessEntrySet&) = delete;
    ~CAccessEntrySet();

    // Copies each entry (its id too); a second entry for the same key is
    // left out.
    void CopyFrom(const std::vector<Entry*>& entries);
    Entry* Find(Key* key) const;
    // Sets the level of the key's entry, creating the entry when there is none.
    void SetAccessLevel(Key* key, std::int32_t level);
    // Releases the key's entry; false when there was none.
    bool Remove(Key* key);
    const std::vector<Entry*>& Entries() const { return m_entries; }
    std::vector<Entry*> Take();
    std::int32_t CollaboratorID() const { return m_collaboratorId; }

private:
    qmt_data::IData* m_data;
    std::int32_t m_collaboratorId;
    std::vector<Entry*> m_entries;
};
using CEmployeeAccessSet = CAccessEntrySet<qmt_data::IEmployeeAccess, qmt_data::IEmployee>;
using CGroupAccessSet = CAccessEntrySet<qmt_data::IGroupAccess, qmt_data::IGroup>;

// Releases every entry of the vector and empties it.
void ReleaseAccessEntries(std::vector<qmt_data::IEmployeeAccess*>& entries);
void ReleaseAccessEntries(std::vector<qmt_data::IGroupAccess*>& entries);

// ---- the employee list
struct EmployeeAccessRow
{
    qmt_data::IEmployee* employee = nullptr;
    std::u16string name;
    std::int32_t level = AccessNone;
};
enum EmployeeAccessColumn : int
{
    EmployeeAccessColumnIcon = 0,
    EmployeeAccessColumnName = 1,
    EmployeeAccessColumnLevel = 2,
};
// The rows of the entries, named by "DialogEmployeeFormat" and ordered by
// the column: the icon and level columns by level, then name, then id; the
// name column by name, then id. Descending reverses all of it.
std::vector<EmployeeAccessRow> EmployeeAccessRows(const CEmployeeAccessSet& entries, qmt_settings::ISettings* settings,
                                                  int column, bool ascending);
bool EmployeeAccessRowBefore(const EmployeeAccessRow& a, const EmployeeAccessRow& b, int column, bool ascending,
                             const std::u16string& localeName);
// The sort after a click on the column: the stored column again reverses
// the stored direction, another column sorts ascending. Both are stored.
struct EmployeeAccessSort
{
    int column = EmployeeAccessColumnName;
    bool ascending = true;
};
EmployeeAccessSort StoredEmployeeAccessSort(qmt_settings::ISettings* settings);
EmployeeAccessSort ClickEmployeeAccessColumn(qmt_settings::ISettings* settings, int column);
// The row to select after the row `removed` of `oldCount` rows went: the
// same place, or the new last row; -1 when none is left.
int RowAfterRemoval(int removed, int oldCount);

// ---- the group tree
struct GroupAccessNode
{
    qmt_data::IGroup* group = nullptr;
    int parent = -1; // index of the parent's node, -1 at the top
    std::u16string name;
    int image = 0; // AccessLevelImage of the entry, 0 without one
};
// The groups with entries and their ancestors up to the root, in the order
// of the group tree (each parent before its children); empty without
// entries.
std::vector<GroupAccessNode> GroupAccessTree(qmt_data::IData* data, const CGroupAccessSet& entries,
                                             qmt_settings::ISettings* settings);

// ---- the employees offered for new entries
// Every employee who was ever a member of the group or a group below it,
// without the retired ones when "HideRetiredEmployees" is on, named by
// "DialogEmployeeFormat" and in the user's employee order.
std::vector<std::pair<qmt_data::IEmployee*, std::u16string>> EmployeeAccessCandidates(qmt_data::IGroup* group,
                                                                                     qmt_settings::ISettings* settings);

} // namespace qmt_account
