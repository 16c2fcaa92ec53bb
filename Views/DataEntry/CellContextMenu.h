#pragma once
// The cell context menus of the plan views: what a right-button selection
// (or every selection, with "ShowContextMenuAlwaysAfterSelection") opens
// instead of applying the dialog-bar entry. A view hands in its cells (the
// row's employee or group and the date range); the menu is assembled from
// sections that each add the entries that could succeed for those cells,
// shown, and the chosen entry's command is run.
//
// The menu collects its own computed schedule items and releases them when
// it ends; a command runs at most one send, and nothing the menu holds is
// used after it (the send applies the service's answer to the data module).

#include "AccessChecks.h"
#include "DialogBarInput.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qmt_data {
class ICustomShift;
class ILeaveType;
class IModifiedShift;
class INote;
class IShiftType;
class IWorkplace;
} // namespace qmt_data
namespace qmt_filters {
class IFilter;
}
namespace qmt_plan {
struct CRosterCellData;
struct CRosterListItem;
} // namespace qmt_plan
// Asks which employees get a roster row's entry on the date (the roster's
// employee selection dialog): false when cancelled; allDay for a leave
// type's row.
using RosterEmployeeChooser = std::function<bool(const qmt_plan::CRosterListItem& row, std::uint32_t date,
                                                 EmployeeVector& employees, bool& allDay)>;

// What a menu entry does.
enum class CellCommand : int
{
    None = 0,
    NewNote = 1,
    DeleteNotes = 2,
    EditNote = 3,
    OpenNoteLink = 4,
    EnterShiftType = 5,
    NewCustomShift = 6,
    EditCustomShift = 7,
    RemoveShifts = 8,
    RemoveCustomShifts = 9,
    NewModifiedShift = 10,
    EditModifiedShift = 11,
    ResetModifiedShifts = 12,
    SetWorkplace = 13,
    RemoveWorkplace = 14,
    SetWorkplaceDialog = 15,
    SpecialShiftRequirement = 16,
    EnterLeaveType = 17,
    DeleteAbsences = 18,
    AddEmployeesToRosterRow = 19,
    DeleteRosterItems = 20,
};

// The item an entry acts on, or none.
using CellMenuItem =
    std::variant<std::monostate, qmt_data::IShiftType*, qmt_data::ILeaveType*, qmt_data::ICustomShift*,
                 qmt_data::IModifiedShift*, qmt_data::IScheduleItem*, qmt_data::IWorkplace*>;

struct CellMenuCommand
{
    CellCommand kind = CellCommand::None;
    CellMenuItem item;
};

// One line of a menu: a command, a separator or a submenu.
struct CellMenuEntry
{
    enum class Type
    {
        Command,
        Separator,
        Submenu,
    };
    Type type = Type::Command;
    int textId = 0;      // the string id of a fixed text; 0 for an item's name
    std::u16string text; // what the line shows ("&&" shows one ampersand)
    unsigned commandId = 0;
    std::vector<std::unique_ptr<CellMenuEntry>> children; // a submenu's lines
};

// The menu builder: the root menu, its submenus and the command of every
// entry by command id (ids grow by one per entry across all submenus).
class CCellContextMenu
{
public:
    explicit CCellContextMenu(unsigned firstCommandId = 3);

    CellMenuEntry& Root() { return m_root; }
    const CellMenuEntry& Root() const { return m_root; }
    // Appends a submenu titled by the string; stays valid while the menu lives.
    CellMenuEntry& AddSubmenu(CellMenuEntry& parent, int stringId);
    unsigned AddItem(CellMenuEntry& menu, int stringId, CellCommand kind, CellMenuItem item = {});
    // With escapeAmpersands every "&" shows as one.
    unsigned AddItemText(CellMenuEntry& menu, std::u16string text, CellCommand kind, CellMenuItem item,
                         bool escapeAmpersands);
    void AddSeparator(CellMenuEntry& menu);
    // Drops leading, doubled and trailing separators of one menu level.
    static void TidySeparators(CellMenuEntry& menu);

    // The command of the id; kind None for 0 or an unknown id.
    CellMenuCommand Command(unsigned commandId) const;
    bool HasCommand(CellCommand kind) const;

private:
    CellMenuEntry m_root;
    unsigned m_nextCommandId;
    std::map<unsigned, CellMenuCommand> m_commands;
};

// Shows the menu and answers the chosen command id (0 when dismissed). By
// default a popup menu at the cursor; tests install their own chooser.
using CellMenuChooser = std::function<unsigned(const CCellContextMenu& menu)>;
unsigned ChooseCellMenuCommand(const CCellContextMenu& menu);
class CScopedCellMenuChooser
{
public:
    explicit CScopedCellMenuChooser(CellMenuChooser chooser);
    ~CScopedCellMenuChooser();
    CScopedCellMenuChooser(const CScopedCellMenuChooser&) = delete;
    CScopedCellMenuChooser& operator=(const CScopedCellMenuChooser&) = delete;

private:
    CellMenuChooser m_previous;
};

using CellNoteVector = std::vector<qmt_data::INote*>;

// Sections.
void AppendShiftTypeEntries(const DataEntryHost& host, CCellContextMenu& menu);
void AppendRemoveShiftEntries(const DataEntryHost& host, CCellContextMenu& menu,
                              const ScheduleItemVector& cellItems, bool singleDay);
void AppendCustomShiftEntries(const DataEntryHost& host, CCellContextMenu& menu,
                              const ScheduleItemVector& cellItems, bool singleDay);
void AppendModifiedShiftEntries(const DataEntryHost& host, CCellContextMenu& menu,
                                const ScheduleItemVector& cellItems, bool singleDay);
void AppendWorkplaceEntries(const DataEntryHost& host, CCellContextMenu& menu,
                            const ScheduleItemVector& allItems, const ScheduleItemVector& changeableItems,
                            bool offerDialog);
void AppendWorkplaceSection(const DataEntryHost& host, CCellContextMenu& menu,
                            const ScheduleItemVector& cellItems, bool offerDialog);
void AppendLeaveTypeEntries(const DataEntryHost& host, CCellContextMenu& menu);
void AppendDeleteAbsenceEntries(const DataEntryHost& host, CCellContextMenu& menu,
                                const ScheduleItemVector& cellItems);
void AppendNoteEntries(const DataEntryHost& host, CCellContextMenu& menu, const EmployeeVector& employees,
                       const CellNoteVector& notes, bool singleDay, bool writable);

// The cells a menu acts on.
struct CellSelection
{
    EmployeeVector employees;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::int32_t planType = 0;
    qmt_filters::IFilter* filter = nullptr;
    ScheduleItemVector cellItems;
    CellNoteVector notes;
};

// Runners: the outcome when the command's kind was theirs, else nothing.
std::optional<DataInputOutcome> ExecuteLeaveCommand(const DataEntryHost& host, const CellMenuCommand& command,
                                                    const CellSelection& cells);
std::optional<DataInputOutcome> ExecuteCellContextMenuCommand(const DataEntryHost& host,
                                                              const CellMenuCommand& command,
                                                              const CellSelection& cells);
std::optional<DataInputOutcome> ExecuteNoteCommand(const DataEntryHost& host, const CellMenuCommand& command,
                                                   const CellSelection& cells);

// The menus of the schedule grid and the calendar (an employee row), the
// schedule grid's group rows and its notes lines. Each builds, shows and
// runs one menu; the rows are named by id and looked up here.
DataInputOutcome ShowGroupCellContextMenu(const DataEntryHost& host, std::int32_t groupId, std::uint32_t from,
                                          std::uint32_t to, std::int32_t planType,
                                          qmt_filters::IFilter* filter);
DataInputOutcome ShowEmployeeCellContextMenu(const DataEntryHost& host, std::int32_t employeeId,
                                             std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                             qmt_filters::IFilter* filter);
DataInputOutcome ShowNotesRowContextMenu(const DataEntryHost& host, std::int32_t employeeId,
                                         std::uint32_t from, std::uint32_t to);

// The utilisation pane's menu for days of one group's shift type (both by
// id): the special shift requirement entry while the schedule may be written
// and the user may write the group. Choosing it calls `open` with the shift
// type, the group and the days; the answer is its end code, -1 when nothing
// opened.
using SpecialRequirementOpener = std::function<int(qmt_data::IShiftType* shiftType, qmt_data::IGroup* group,
                                                   std::uint32_t from, std::uint32_t to)>;
int ShowUtilizationCellContextMenu(const DataEntryHost& host, std::int32_t shiftTypeId, std::int32_t groupId,
                                   std::uint32_t from, std::uint32_t to,
                                   const SpecialRequirementOpener& open);
// The roster's cell menu for the selected cells of one roster row on one
// day: adding employees to the row, deleting the cells' items, modified and
// custom shifts, workplaces and notes. The menu works on its own copies of
// the row and the cells' items, since a send rebuilds the roster's cells.
DataInputOutcome ShowRosterCellContextMenu(const DataEntryHost& host, const qmt_plan::CRosterListItem& row,
                                           const std::vector<qmt_plan::CRosterCellData*>& cells,
                                           std::uint32_t date, std::int32_t planType,
                                           const RosterEmployeeChooser& chooseEmployees);
// The dialog bar's entry applied to the selected cells of one roster row on
// one day (the roster's general combo gives new note, delete notes, add
// employees and delete items; the workplace combo a workplace or its
// removal; every other entry does nothing). Works on its own copies of the
// row and the cells' items, as the menu does.
DataInputOutcome ApplyDialogBarEntryToRosterCells(const DataEntryHost& host, const qmt_plan::CRosterListItem& row,
                                                  const std::vector<qmt_plan::CRosterCellData*>& cells,
                                                  std::uint32_t date, std::int32_t planType,
                                                  const DialogBarSelection& selection,
                                                  const RosterEmployeeChooser& chooseEmployees);
// Its sections and commands.
void AppendRosterCellEntries(const DataEntryHost& host, CCellContextMenu& menu, const qmt_plan::CRosterListItem& row,
                             const ScheduleItemVector& items, std::uint32_t date);
void AppendRosterModifiedShiftEntries(const DataEntryHost& host, CCellContextMenu& menu,
                                      const ScheduleItemVector& cellItems, const ScheduleItemVector& modifiedItems);
void AppendRosterCustomShiftEntries(const DataEntryHost& host, CCellContextMenu& menu,
                                    const std::vector<qmt_data::ICustomShift*>& customShifts);
// Whether the row takes an entry on the date: its shift or leave type valid
// then (else message 32000 or 32001 with the row, the weekday and the date)
// and its category held; the custom-shift row needs the custom-shift right.
bool RosterRowAcceptsDate(const DataEntryHost& host, const qmt_plan::CRosterListItem& row, std::uint32_t date,
                          bool showMessages);
// The error that the row's shift type (32000) or leave type (32001) is not
// valid on the date: the row's name, the weekday's name and the date.
void ShowRowNotValidOnDateMessage(const std::u16string& rowName, std::uint32_t date, bool isShiftType);
// The employees the chooser names get the row's entry on the date.
DataInputOutcome AddEmployeesToRosterRow(const DataEntryHost& host, const qmt_plan::CRosterListItem& row,
                                         std::uint32_t date, std::int32_t planType,
                                         const RosterEmployeeChooser& chooseEmployees);
// Deletes the items after the deletability check and, when
// "ViewDataInputConfirmDeleteItem" is on, the question; the result code, or
// -1 when nothing was sent.
int DeleteScheduleItems(const DataEntryHost& host, const ScheduleItemVector& items);
