#pragma once
// RosterList.h: the row model of the roster. Where the schedule has one row
// per employee, the roster has one row per kind of entry (a shift type, the
// custom shifts, a leave type, the anonymised absences, the employees who do
// not work on a day) and lists in each day column the employees who have
// such an entry. CRosterList builds the rows from the settings, the active
// filter and the user's rights, fills the cells of each row per date on
// demand in blocks of dates, and tells the grid and the row header how many
// lines each row needs in the visible days.
//
// Rows and cells point into the data module: Load, Clear or ClearCellData
// after every change of the data, the employees or the settings.

#include "RosterCellData.h"

#include <SelectionState.h>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
class ILeaveType;
class IScheduleItem;
class IShiftType;
} // namespace qmt_data
namespace qmt_filters {
class IFilter;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_plan {

// Row kinds.
enum RosterRowKind : int
{
    RosterShiftType = 1,
    RosterCustomShifts = 2,
    RosterLeaveType = 3,
    RosterAbsences = 4,
    RosterNonWorking = 5,
};

// One roster row, owned by its list.
struct CRosterListItem
{
    using Cells = std::vector<std::unique_ptr<CRosterCellData>>;

    virtual ~CRosterListItem();

    // Appends one cell per item (the row's kind, the item's date and
    // employee, a clone of the item) to the end of the list of its date.
    void AddCells(const std::vector<qmt_data::IScheduleItem*>& items, bool anonymised);
    // Deletes every cell.
    void ClearCells();
    // The cells of the date (null when it has none).
    const Cells* CellsOn(std::uint32_t date) const;

    int kind = RosterShiftType;
    std::u16string text;
    qmt_data::IShiftType* shiftType = nullptr; // kind 1
    qmt_data::ILeaveType* leaveType = nullptr; // kind 3
    std::map<std::uint32_t, Cells> cells;
};

class CRosterList
{
public:
    // The names of the custom-shifts, absences and non-working rows; the
    // data and settings of the plan services; an empty employee list.
    CRosterList(std::u16string customShiftsName, std::u16string absencesName, std::u16string nonWorkingName);
    virtual ~CRosterList();
    CRosterList(const CRosterList&) = delete;
    CRosterList& operator=(const CRosterList&) = delete;

    // Rebuilds the rows; the filter is the active one or null. No cells yet.
    void Load(qmt_filters::IFilter* filter);
    // Deletes the rows, then the cell data.
    void Clear();
    // Deletes every row's cells and forgets the loaded dates, the
    // permissions and the row counts; the rows stay.
    void ClearCellData();

    // The lines the row needs in the period: its fullest day, or for an
    // empty row 1 (0 while empty rows are hidden). Cached per period.
    unsigned GetItemRowCount(const CRosterListItem* item, std::uint32_t first, std::uint32_t last);
    // The row covering a grid line when every row takes its count; -1 (null)
    // for a negative line or one past the rows.
    int GetItemIndexAtRow(int line, std::uint32_t first, std::uint32_t last);
    CRosterListItem* GetItemAtRow(int line, std::uint32_t first, std::uint32_t last);
    // The row of a shift or leave type (kinds 1 and 3) by the type's id, else
    // the first row of the kind; -1 when none.
    int FindItemIndex(int kind, std::int32_t id) const;

    // Builds the cells of the block of dates around the date unless it is
    // loaded: at most look-back days before and look-ahead days after it,
    // up to the nearest dates already loaded.
    void EnsureDateLoaded(std::uint32_t date);
    void LoadScheduleItemCells(std::uint32_t first, std::uint32_t last);
    void LoadNonWorkingEmployeeCells(std::uint32_t first, std::uint32_t last);

    bool hideEmptyItems = false;
    std::int32_t planType = 0;
    qmt_filters::IFilter* filter = nullptr;
    std::u16string customShiftsName;
    std::u16string absencesName;
    std::u16string nonWorkingName;
    qmt_data::IData* data;
    qmt_settings::ISettings* settings;
    std::uint32_t lookBackDays = 20;
    std::uint32_t lookAheadDays = 30;
    std::vector<int> nonWorkingWeekdays;
    std::vector<std::unique_ptr<CRosterListItem>> items;
    std::unique_ptr<qmt_toolkit::CSelectionState> employees;
    std::set<std::uint32_t> loadedDates;
    std::map<qmt_data::IEmployee*, bool> notesAllowed;
    std::map<qmt_data::IEmployee*, bool> masterDataAllowed;
    std::map<std::tuple<const CRosterListItem*, std::uint32_t, std::uint32_t>, unsigned> rowCounts;

private:
    CRosterListItem* RowOf(int kind, std::int32_t id) const;
    void FillPermissions();
    // A cell to fill: a spare one when there is one, else a new one.
    std::unique_ptr<CRosterCellData> TakeCell();
    // Appends a cell of the row for the employee on the date, holding the item
    // (owned from now on; null for non-working employees), with the note and
    // birthday the permissions allow.
    void AppendCell(CRosterListItem& row, qmt_data::IEmployee* employee, std::uint32_t date,
                    qmt_data::IScheduleItem* item, bool anonymised, bool notes, bool birthdays);
    // Releases the items of the row's cells and keeps the cells as spares.
    void RecycleCells(CRosterListItem& row);

    // Cells of earlier blocks, emptied, for the next blocks: a schedule that
    // opens or changes frees and makes again some twenty thousand cells.
    std::vector<std::unique_ptr<CRosterCellData>> m_spareCells;
    // The array the block's schedule items are asked into, kept at the size
    // of the largest block so far.
    std::vector<qmt_data::IScheduleItem*> m_fetched;
};

} // namespace qmt_plan
