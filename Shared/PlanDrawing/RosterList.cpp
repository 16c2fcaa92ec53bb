/*
 * Builds the rows of the roster and fills them with cells, one for each employee listed on a day.
 * Load makes rows only; cells come when GetItemRowCount or a caller needs a date and
 * EnsureDateLoaded reads a block of days around it, through two fillers that both end in
 * AppendCell. Which days are done, the permissions and the line counts are remembered beside the
 * cells, and ClearCellData drops them all together, since each depends on the same data. Cells own
 * their schedule items, and emptied cells go to a pool for the next block.
 */
#include "RosterList.h"

#include "DataInputItemLists.h"
#include "PlanItemHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "ScheduleDateData.h"

#include <DataItems.h>
#include <InsertTemplate.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_filters.h>
#include <unordered_map>

namespace qmt_plan {
namespace {

using namespace settings_detail;

// The visible types of a collection with their captions, in display-list order.
template <class Item, class Collection>
DisplayList<Item> CaptionedTypes(Collection* collection, std::u16string_view format)
{
    std::vector<Item*> types = qmt_toolkit::detail::AllItems<Item>(collection);
    types.erase(std::remove_if(types.begin(), types.end(),
                               [](Item* type) { return type == nullptr || type->IsHidden(); }),
                types.end());
    DisplayList<Item> list;
    MakeDisplayList(list, types, format);
    SortDisplayList(list);
    return list;
}

// The day before or after, never reaching day 1 (no date) or wrapping.
bool Step(std::uint32_t& date, int direction)
{
    // Day 2 is the lowest day reached going back. On false the date is unchanged, which ends the
    // loops in EnsureDateLoaded.
    if (direction < 0 ? date <= 2 : date == UINT32_MAX)
        return false;
    date = direction < 0 ? date - 1 : date + 1;
    return true;
}

// The employee's entry of a permission map; false when it has none.
bool IsAllowed(const std::map<qmt_data::IEmployee*, bool>& permissions, qmt_data::IEmployee* employee)
{
    const auto found = permissions.find(employee);
    return found != permissions.end() && found->second;
}

} // namespace

CRosterListItem::~CRosterListItem() = default;

void CRosterListItem::AddCells(const std::vector<qmt_data::IScheduleItem*>& scheduleItems, bool anonymised)
{
    for (qmt_data::IScheduleItem* item : scheduleItems) {
        if (item == nullptr)
            continue;
        auto cell = std::make_unique<CRosterCellData>();
        cell->kind = kind;
        cell->date = item->GetDate();
        cell->employee = item->GetEmployee();
        // The clone belongs to the cell, so the caller keeps its own items. AppendCell differs: it
        // takes over the item it is given.
        cell->scheduleItem = item->Clone();
        cell->anonymised = anonymised;
        cells[cell->date].push_back(std::move(cell));
    }
}

void CRosterListItem::ClearCells()
{
    // The cell destructor releases each item, and nothing goes to the spares. The list's
    // loadedDates and rowCounts are not touched, so the dates still count as loaded.
    cells.clear();
}

const CRosterListItem::Cells* CRosterListItem::CellsOn(std::uint32_t date) const
{
    const auto found = cells.find(date);
    return found != cells.end() ? &found->second : nullptr;
}

// Data and settings are read from the plan services here and kept, so services installed later do
// not reach an existing list. The employee list is built from these two members, which works
// because they are declared before it.
CRosterList::CRosterList(std::u16string customShiftsName, std::u16string absencesName,
                         std::u16string nonWorkingName)
    : customShiftsName(std::move(customShiftsName)), absencesName(std::move(absencesName)),
      nonWorkingName(std::move(nonWorkingName)), data(GetPlanServices().data),
      settings(GetPlanServices().settings),
      employees(std::make_unique<qmt_toolkit::CSelectionState>(data, settings))
{
}

CRosterList::~CRosterList() = default;

void CRosterList::Clear()
{
    // The cells first, so that they are kept as spares.
    ClearCellData();
    items.clear();
}

// The cells and loadedDates must go together: a date still marked as loaded would stay empty, and
// one loaded again over existing cells would list its employees twice. The counts are keyed by row
// address, which a later row could reuse, so they must not outlive the rows either.
void CRosterList::ClearCellData()
{
    for (const auto& item : items)
        RecycleCells(*item);
    loadedDates.clear();
    notesAllowed.clear();
    masterDataAllowed.clear();
    rowCounts.clear();
}

void CRosterList::Load(qmt_filters::IFilter* activeFilter)
{
    // Runs before the data check, so without data the list ends up empty rather than keeping old
    // rows.
    Clear();
    filter = activeFilter;
    if (data == nullptr)
        return;
    const std::u16string format = ReadString(settings, "RosterViewItemDisplayNameFormat", u"%1");
    const int shiftRule = filter != nullptr ? filter->GetShiftTypeRule() : 0;
    const int leaveRule = filter != nullptr ? filter->GetLeaveTypeRule() : 0;

    // Shift rule 1 drops both sorts of shift rows, 2 drops only the shift types and 3 only the
    // custom shifts. With other values the two settings alone decide.
    if (shiftRule != 1 && shiftRule != 2 && ReadBool(settings, "RosterViewShowShiftTypeShifts", true)) {
        for (const auto& [type, caption] :
             CaptionedTypes<qmt_data::IShiftType>(data->GetShiftTypes(), format)) {
            if (filter != nullptr && filter->IsShiftTypeHidden(type))
                continue;
            auto row = std::make_unique<CRosterListItem>();
            row->kind = RosterShiftType;
            row->text = caption;
            row->shiftType = type;
            items.push_back(std::move(row));
        }
    }
    if (shiftRule != 1 && shiftRule != 3 && ReadBool(settings, "RosterViewShowCustomShifts", true)) {
        items.push_back(std::make_unique<CRosterListItem>());
        items.back()->kind = RosterCustomShifts;
        items.back()->text = customShiftsName;
    }
    if (leaveRule != 1 && ReadBool(settings, "RosterViewShowAbsences", true)) {
        qmt_data::IUserPermit* user = data->GetCurrentUser();
        const int display = user != nullptr ? user->GetReadOnlyAbsencesDisplay() : 0;
        // A user who is read-only everywhere gets leave type rows only with display 0. Other users
        // get them with any display, since they may have full access to some employees.
        if (!(user != nullptr && user->IsReadOnlyEverywhere() && display != 0)) {
            for (const auto& [type, caption] :
                 CaptionedTypes<qmt_data::ILeaveType>(data->GetLeaveTypes(), format)) {
                if (filter != nullptr && filter->IsLeaveTypeHidden(type))
                    continue;
                auto row = std::make_unique<CRosterListItem>();
                row->kind = RosterLeaveType;
                row->text = caption;
                row->leaveType = type;
                items.push_back(std::move(row));
            }
        }
        // Independent of the test above: a restricted user with display 1 gets the leave type rows
        // and this row, and LoadScheduleItemCells chooses between them per employee.
        if (user != nullptr && (user->IsReadOnly() || user->IsRestricted()) && display == 1) {
            items.push_back(std::make_unique<CRosterListItem>());
            items.back()->kind = RosterAbsences;
            items.back()->text = absencesName;
        }
    }
    if (ReadBool(settings, "RosterViewShowNonWorkingEmployees", false)) {
        // These day classes apply when the setting is empty; a stored list replaces them entirely.
        // Class 7, the holidays, is listed only if the setting names it.
        nonWorkingWeekdays = {0, 1, 2, 3, 4};
        const std::u16string weekdays = ReadString(settings, "RosterViewNonWorkingEmployeesWeekday", u"");
        if (!weekdays.empty())
            nonWorkingWeekdays = ParseNumberList(weekdays);
        items.push_back(std::make_unique<CRosterListItem>());
        items.back()->kind = RosterNonWorking;
        items.back()->text = nonWorkingName;
    }
}

int CRosterList::FindItemIndex(int kind, std::int32_t id) const
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CRosterListItem& row = *items[i];
        if (row.kind != kind)
            continue;
        // The id is compared for shift and leave types only; for the other kinds it is ignored and
        // the first row of the kind matches.
        if (kind == RosterShiftType && (row.shiftType == nullptr || row.shiftType->GetID() != id))
            continue;
        if (kind == RosterLeaveType && (row.leaveType == nullptr || row.leaveType->GetID() != id))
            continue;
        return int(i);
    }
    return -1;
}

CRosterListItem* CRosterList::RowOf(int kind, std::int32_t id) const
{
    const int index = FindItemIndex(kind, id);
    return index >= 0 ? items[std::size_t(index)].get() : nullptr;
}

// Loads each date of the period as a side effect, so a long period may read several blocks. The
// count is then kept, including the effect of hideEmptyItems, and a change of that flag shows in a
// counted period only after ClearCellData.
unsigned CRosterList::GetItemRowCount(const CRosterListItem* item, std::uint32_t first, std::uint32_t last)
{
    const auto key = std::make_tuple(item, first, last);
    if (const auto found = rowCounts.find(key); found != rowCounts.end())
        return found->second;
    std::size_t largest = 0;
    for (std::uint32_t date = first; item != nullptr && date <= last && date >= first; ++date) {
        EnsureDateLoaded(date);
        if (const CRosterListItem::Cells* cells = item->CellsOn(date))
            largest = std::max(largest, cells->size());
        // Stops before the increment, which would wrap to 0 after the largest day.
        if (date == UINT32_MAX)
            break;
    }
    // Days with 2, 0 and 3 cells give 3 lines; no cells at all give 1, or 0 while empty rows are
    // hidden.
    const unsigned count = largest > 0 ? unsigned(largest) : hideEmptyItems ? 0u : 1u;
    rowCounts[key] = count;
    return count;
}

int CRosterList::GetItemIndexAtRow(int line, std::uint32_t first, std::uint32_t last)
{
    if (line < 0)
        return -1;
    long long end = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        end += GetItemRowCount(items[i].get(), first, last);
        if (line < end)
            return int(i);
    }
    return -1;
}

CRosterListItem* CRosterList::GetItemAtRow(int line, std::uint32_t first, std::uint32_t last)
{
    const int index = GetItemIndexAtRow(line, first, last);
    return index >= 0 ? items[std::size_t(index)].get() : nullptr;
}

// Works out both permissions once per employee, so the fillers need only a lookup. Without a
// current user everything is denied.
void CRosterList::FillPermissions()
{
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    for (qmt_data::IEmployee* employee : employees->m_employees) {
        const std::int32_t access = employee->GetAccessLevel();
        notesAllowed[employee] =
            user != nullptr && (access != qmt_data::AccessReadOnly || user->GetShowReadOnlyNotes());
        const int restriction = user != nullptr ? user->GetEmployeeMasterDataVisibilityRestriction() : 0;
        // Restriction 2 denies master data for everyone, 1 for employees without read-write
        // access. In the cells this decides the birthday.
        masterDataAllowed[employee] =
            user != nullptr &&
            !(restriction == 2 || (restriction == 1 && access != qmt_data::AccessReadWrite));
    }
}

void CRosterList::EnsureDateLoaded(std::uint32_t date)
{
    if (date <= 1 || loadedDates.count(date) != 0)
        return;
    // ClearCellData empties both maps, so they are filled again with the first block after it.
    if (notesAllowed.empty() && masterDataAllowed.empty())
        FillPermissions();

    // Widens the block one day at a time and stops at a loaded day. With 20 days back and 30
    // ahead, date 100 gives 80 to 130; if day 90 is loaded already, the block starts at 91.
    std::uint32_t first = date;
    for (std::uint32_t step = 0, day = date; step < lookBackDays && Step(day, -1); ++step) {
        if (loadedDates.count(day) != 0)
            break;
        first = day;
    }
    std::uint32_t last = date;
    for (std::uint32_t step = 0, day = date; step < lookAheadDays && Step(day, 1); ++step) {
        if (loadedDates.count(day) != 0)
            break;
        last = day;
    }
    // AppendCell does not check for duplicates, so a loaded day inside the block would get its
    // cells twice. In that case only the asked date is loaded.
    if (loadedDates.lower_bound(first) != loadedDates.upper_bound(last))
        first = last = date;

    // The fillers give each cell its note and birthday as they make it.
    LoadScheduleItemCells(first, last);
    LoadNonWorkingEmployeeCells(first, last);
    // Days without entries are marked too, so they are not asked for again. The test at the end of
    // the loop lets it include the largest day without wrapping.
    for (std::uint32_t day = first;; ++day) {
        loadedDates.insert(day);
        if (day == last)
            break;
    }
}

std::unique_ptr<CRosterCellData> CRosterList::TakeCell()
{
    if (m_spareCells.empty())
        return std::make_unique<CRosterCellData>();
    // A spare still carries old values such as its kind, date and flags; AppendCell overwrites
    // every field. A field added to CRosterCellData must be set there too.
    std::unique_ptr<CRosterCellData> cell = std::move(m_spareCells.back());
    m_spareCells.pop_back();
    return cell;
}

void CRosterList::AppendCell(CRosterListItem& row, qmt_data::IEmployee* employee, std::uint32_t date,
                             qmt_data::IScheduleItem* item, bool anonymised, bool notes, bool birthdays)
{
    std::unique_ptr<CRosterCellData> cell = TakeCell();
    cell->kind = row.kind;
    cell->date = date;
    cell->employee = employee;
    cell->scheduleItem = item;
    cell->anonymised = anonymised;
    cell->note = nullptr;
    cell->birthday = false;
    if (employee != nullptr) {
        if (notes && employee->GetNotes() != nullptr)
            cell->note = employee->GetNotes()->FindByDate(date);
        if (birthdays)
            cell->birthday = IsBirthdayOn(employee->GetBirthday(), date);
    }
    // Cells keep the order in which they are appended, and that order gives the line within the
    // row.
    row.cells[date].push_back(std::move(cell));
}

void CRosterList::RecycleCells(CRosterListItem& row)
{
    for (auto& [date, cells] : row.cells) {
        for (std::unique_ptr<CRosterCellData>& cell : cells) {
            if (cell == nullptr)
                continue;
            if (cell->scheduleItem != nullptr)
                cell->scheduleItem->Release();
            // The pointer must be cleared after the release, because the cell's destructor would
            // otherwise release the item a second time.
            cell->scheduleItem = nullptr;
            cell->employee = nullptr;
            cell->note = nullptr;
            m_spareCells.push_back(std::move(cell));
        }
    }
    row.cells.clear();
}

// Reads the shifts and absences of all listed employees for the block in one call and hands each
// item to the row it belongs to. Expects that no day from first to last has been loaded since the
// last clearing.
void CRosterList::LoadScheduleItemCells(std::uint32_t first, std::uint32_t last)
{
    const auto hasKind = [&](int kind) {
        return std::any_of(items.begin(), items.end(), [kind](const auto& row) { return row->kind == kind; });
    };
    // Only the kinds that have a row are asked for; a list with nothing but the non-working row
    // returns below without a question.
    std::uint32_t mask = 0;
    if (hasKind(RosterShiftType))
        mask |= kKindFixedShifts | kKindCycleShifts | kKindModifiedShifts;
    if (hasKind(RosterCustomShifts))
        mask |= kKindCustomShifts;
    if (hasKind(RosterLeaveType) || hasKind(RosterAbsences))
        mask |= kKindAbsences;
    qmt_data::IEmployees* collection = data != nullptr ? data->GetEmployees() : nullptr;
    const std::vector<qmt_data::IEmployee*>& staff = employees->m_employees;
    if (mask == 0 || collection == nullptr || staff.empty())
        return;

    // The rows of the types, found by id as FindItemIndex finds them.
    std::unordered_map<std::int32_t, CRosterListItem*> shiftTypeRows;
    std::unordered_map<std::int32_t, CRosterListItem*> leaveTypeRows;
    for (const auto& row : items) {
        if (row->kind == RosterShiftType && row->shiftType != nullptr)
            shiftTypeRows.emplace(row->shiftType->GetID(), row.get());
        else if (row->kind == RosterLeaveType && row->leaveType != nullptr)
            leaveTypeRows.emplace(row->leaveType->GetID(), row.get());
    }
    CRosterListItem* customRow = RowOf(RosterCustomShifts, 0);
    CRosterListItem* absencesRow = RowOf(RosterAbsences, 0);

    // Each employee's display of absences decides the kinds asked for.
    std::vector<int> displays(staff.size());
    std::vector<std::uint32_t> masks(staff.size());
    for (std::size_t i = 0; i < staff.size(); ++i) {
        displays[i] = GetAbsenceMode(staff[i]);
        // With display 2 the employee's absences are not even asked for, so they need no test in
        // the loop below.
        masks[i] = displays[i] == 2 ? mask & ~kKindAbsences : mask;
    }

    // One question for the block's items of every employee. The array is
    // kept from the last block and is at least large enough for two entries
    // per employee and day (of up to two months: a report's long block is
    // not worth a guess that large); a block with more asks again.
    const std::size_t guess = staff.size() * std::min<std::size_t>(std::size_t(last - first) + 1, 62) * 2;
    if (m_fetched.size() < guess)
        m_fetched.resize(guess);
    std::vector<std::uint32_t> ends(staff.size());
    const auto ask = [&] {
        const auto capacity = std::uint32_t(std::min<std::size_t>(m_fetched.size(), UINT32_MAX));
        return collection->GetScheduleItemsOf(staff.data(), masks.data(), std::uint32_t(staff.size()), first,
                                              last, planType, m_fetched.data(), capacity, ends.data());
    };
    std::uint32_t total = ask();
    // The returned total is the number of items there are, even when it exceeds the capacity, so
    // the second question can be given exactly enough room.
    if (total > m_fetched.size()) {
        m_fetched.resize(total);
        total = ask();
        if (total > m_fetched.size())
            return; // the data changed between the two questions: nothing was made
    }

    std::size_t begin = 0;
    for (std::size_t i = 0; i < staff.size(); ++i) {
        // The items lie employee after employee, and ends holds where each one's run stops. Ends
        // of 3, 3 and 7 give the first employee items 0 to 2, the second none and the third 3 to
        // 6.
        const std::size_t end = std::min<std::size_t>(ends[i], total);
        if (end < begin)
            continue;
        const int display = displays[i];
        // Items the filter hides are dropped (absences judged anonymised
        // where they show so), then the rest in the order of the plans.
        const bool hint = display == 1 && staff[i]->GetAccessLevel() != qmt_data::AccessReadWrite;
        const auto from = m_fetched.begin() + std::ptrdiff_t(begin);
        const auto to = ReleaseFilteredItems(from, m_fetched.begin() + std::ptrdiff_t(end), filter, hint);
        // Sorts only this employee's remaining items, so within a day the cells follow the order
        // of the employee list first.
        std::sort(from, to, CompareScheduleItems);

        const bool notes = IsAllowed(notesAllowed, staff[i]);
        const bool birthdays = IsAllowed(masterDataAllowed, staff[i]);
        // From here each item is either handed to a cell or released. The array keeps its pointers
        // afterwards but owns nothing, so its old contents must not be used.
        for (auto it = from; it != to; ++it) {
            qmt_data::IScheduleItem* item = *it;
            CRosterListItem* row = nullptr;
            bool anonymised = false;
            if (item->IsAbsence()) {
                qmt_data::IAbsence* absence = item->GetAbsence();
                // With display 1 the absence goes to the anonymised row or, without that row,
                // nowhere. It never falls back to its leave type row, which would reveal the type.
                if (display == 1) {
                    row = absencesRow;
                    anonymised = true;
                } else if (absence != nullptr && absence->GetLeaveType() != nullptr) {
                    const auto found = leaveTypeRows.find(absence->GetLeaveType()->GetID());
                    row = found != leaveTypeRows.end() ? found->second : nullptr;
                }
            } else if (item->IsCustomShift()) {
                row = customRow;
            } else if (item->GetShiftType() != nullptr) {
                const auto found = shiftTypeRows.find(item->GetShiftType()->GetID());
                row = found != shiftTypeRows.end() ? found->second : nullptr;
            }
            // The cell keeps the item the question made: no copy of it.
            if (row != nullptr)
                AppendCell(*row, item->GetEmployee(), item->GetDate(), item, anonymised, notes, birthdays);
            else
                item->Release();
        }
        begin = end;
    }
}

// Lists the employees who are employed on a day but whose working time model has it as no workday.
// These cells carry no schedule item.
void CRosterList::LoadNonWorkingEmployeeCells(std::uint32_t first, std::uint32_t last)
{
    CRosterListItem* row = RowOf(RosterNonWorking, 0);
    if (row == nullptr || first > last)
        return;
    const std::vector<qmt_data::IEmployee*>& staff = employees->m_employees;
    std::vector<char> notes(staff.size()), birthdays(staff.size());
    for (std::size_t i = 0; i < staff.size(); ++i) {
        notes[i] = IsAllowed(notesAllowed, staff[i]);
        birthdays[i] = IsAllowed(masterDataAllowed, staff[i]);
    }
    for (std::uint32_t date = first;; ++date) {
        int dayClass = GetWeekdayOf(date);
        if (data != nullptr && data->IsLoaded() && data->GetHolidays() != nullptr) {
            qmt_data::IHoliday* holiday = data->GetHolidays()->FindByDate(date);
            // A holiday whose time of day is 0 replaces the weekday by class 7, both for the test
            // of the listed days and for the model. A holiday on a weekday of class 2 is thus
            // skipped when the list is 0 to 4.
            if (holiday != nullptr && holiday->GetTimeOfDay() == 0)
                dayClass = 7;
        }
        if (std::find(nonWorkingWeekdays.begin(), nonWorkingWeekdays.end(), dayClass) !=
            nonWorkingWeekdays.end()) {
            for (std::size_t i = 0; i < staff.size(); ++i) {
                qmt_data::IEmployee* employee = staff[i];
                // Employees without individual working times, or without a model on the date, are
                // left out, as nothing says that they are off.
                if (!employee->IsEmployedOn(date) || employee->GetIndividualWorkingTimes() == nullptr)
                    continue;
                qmt_data::IWorkingTimeModel* model =
                    employee->GetIndividualWorkingTimes()->GetWorkingTimeModelAt(date);
                if (model == nullptr || model->IsWorkday(dayClass))
                    continue;
                AppendCell(*row, employee, date, nullptr, false, notes[i] != 0, birthdays[i] != 0);
            }
        }
        // Tested before the increment, so a block ending on the largest day ends too.
        if (date == last)
            break;
    }
}

} // namespace qmt_plan
