#pragma once
// SelectionState.h: the staff picked by groups. CSelectionState turns the
// selected groups, a union or intersection rule, an optional period and the
// staff-list settings into the selected employees with their display texts
// and the rows a list or tree shows. Beside it: reading and writing group and
// employee selections in the configuration store.
//
// The state holds pointers into the data module: call Update again after the
// data object changed.

#include "DayNumber.h"
#include "EmployeeLists.h"
#include "GroupDisplay.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
class IGroup;
} // namespace qmt_data

namespace qmt_settings {
class ISettings;
}

namespace qmt_toolkit {

// One row of a staff list: a group row (group set, no employee) or an
// employee row (employee set; rowGroup the group it stands under in the
// group view, else null).
struct SelectionRow
{
    qmt_data::IGroup* group = nullptr;
    qmt_data::IEmployee* employee = nullptr;
    qmt_data::IGroup* rowGroup = nullptr;
    std::u16string text;
};

using EmployeeSet = std::set<qmt_data::IEmployee*>;

class CSelectionState
{
public:
    // The toolkit's configuration store and data object (either may be null:
    // then no setting exists and nothing is selected).
    CSelectionState(qmt_data::IData* data, qmt_settings::ISettings* settings);
    ~CSelectionState();
    CSelectionState(const CSelectionState&) = delete;
    CSelectionState& operator=(const CSelectionState&) = delete;

    // Deletes the rows and empties the employees and names; the selected
    // groups stay.
    void Clear();
    // Recomputes employees, names, rows and the selected-group set.
    void Update();
    // Takes the employees out of the employees and deletes their rows that
    // stand under no group (group rows and names stay).
    void RemoveEmployees(const std::vector<qmt_data::IEmployee*>& employees);

    qmt_data::IData* m_data;
    qmt_settings::ISettings* m_settings;
    bool m_readRetiredSettings = true;
    bool m_readSortSettings = true;
    bool m_readGroupViewSetting = true;
    bool m_union = true;
    bool m_hideRetired = false;
    std::uint32_t m_retiredDate;
    std::int32_t m_sortCriterion = SortByDisplayText;
    bool m_ascending = true;
    bool m_groupView = false;
    std::string m_employeeTemplateKey;
    std::u16string m_groupTemplate;
    bool m_usePeriod = false;
    std::uint32_t m_periodStart;
    std::uint32_t m_periodEnd;
    GroupList m_selectedGroups;
    GroupSet m_selectedGroupSet;
    std::vector<std::unique_ptr<SelectionRow>> m_rows;
    EmployeeList m_employees;
    std::map<qmt_data::IEmployee*, std::u16string> m_names;
};

// Reads a stored group selection: the names key when it has a value (exact
// names of groups in the tree; the later group wins a shared name), else
// the ids key (groups in the tree). Falls back to the root group. Answers
// the set's size.
std::size_t ParseGroupSelection(qmt_data::IData* data, qmt_settings::ISettings* settings, GroupSet& out,
                                const char* namesKey, const char* idsKey);
// The same for employees by personnel number or id, without a fallback.
std::size_t ParseEmployeeSelection(qmt_data::IData* data, qmt_settings::ISettings* settings, EmployeeSet& out,
                                   const char* personnelNumbersKey, const char* idsKey);
// Stores the groups' ids under the ids key and removes the names key.
void SaveGroupSelection(qmt_settings::ISettings* settings, const GroupSet& groups, const char* namesKey,
                        const char* idsKey);
// Decimal ids joined by ",".
std::u16string JoinIDs(const std::vector<std::int32_t>& ids);
// Splits a stored list at U+E000 when it holds one, else at ",".
std::vector<std::u16string> SplitStoredList(std::u16string_view text);

// Loads the reports' selection into the state (template key empty:
// "ReportsEmployeeDisplayNameFormat"), limited to the employees employed in
// [firstDay, lastDay] when both days are set, and answers the number of
// employees.
std::size_t LoadReportsSelection(CSelectionState& state, std::string employeeTemplateKey,
                                 std::uint32_t firstDay = 0, std::uint32_t lastDay = 0);
// Stores the ids of the schedule's employees missing from `selected`.
void SaveNotSelectedEmployees(qmt_data::IData* data, qmt_settings::ISettings* settings,
                              const std::vector<qmt_data::IEmployee*>& selected);

} // namespace qmt_toolkit
