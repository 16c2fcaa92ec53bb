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
    if (direction < 0 ? date <= 2 : date == UINT32_MAX)
        return false;
    date = direction < 0 ? date - 1 : date + 1;
    return true;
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
        cell->scheduleItem = item->Clone();
        cell->anonymised = anonymised;
        cells[cell->date].push_back(std::move(cell));
    }
}

void CRosterListItem::ClearCells()
{
    cells.clear();
}

const CRosterListItem::Cells* CRosterListItem::CellsOn(std::uint32_t date) const
{
    const auto found = cells.find(date);
    return found != cells.end() ? &found->second : nullptr;
}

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
    items.clear();
    ClearCellData();
}

void CRosterList::ClearCellData()
{
    for (const auto& item : items)
        item->ClearCells();
    loadedDates.clear();
    notesAllowed.clear();
    masterDataAllowed.clear();
    rowCounts.clear();
}

void CRosterList::Load(qmt_filters::IFilter* activeFilter)
{
    Clear();
    filter = activeFilter;
    if (data == nullptr)
        return;
    const std::u16string format = ReadString(settings, "RosterViewItemDisplayNameFormat", u"%1");
    const int shiftRule = filter != nullptr ? filter->GetShiftTypeRule() : 0;
    const int leaveRule = filter != nullptr ? filter->GetLeaveTypeRule() : 0;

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
        if (user != nullptr && (user->IsReadOnly() || user->IsRestricted()) && display == 1) {
            items.push_back(std::make_unique<CRosterListItem>());
            items.back()->kind = RosterAbsences;
            items.back()->text = absencesName;
        }
    }
    if (ReadBool(settings, "RosterViewShowNonWorkingEmployees", false)) {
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
        if (date == UINT32_MAX)
            break;
    }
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

void CRosterList::FillPermissions()
{
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    for (qmt_data::IEmployee* employee : employees->m_employees) {
        const std::int32_t access = employee->GetAccessLevel();
        notesAllowed[employee] =
            user != nullptr && (access != qmt_data::AccessReadOnly || user->GetShowReadOnlyNotes());
        const int restriction = user != nullptr ? user->GetEmployeeMasterDataVisibilityRestriction() : 0;
        masterDataAllowed[employee] =
            user != nullptr &&
            !(restriction == 2 || (restriction == 1 && access != qmt_data::AccessReadWrite));
    }
}

void CRosterList::EnsureDateLoaded(std::uint32_t date)
{
    if (date <= 1 || loadedDates.count(date) != 0)
        return;
    if (notesAllowed.empty() && masterDataAllowed.empty())
        FillPermissions();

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
    if (loadedDates.lower_bound(first) != loadedDates.upper_bound(last))
        first = last = date;

    LoadScheduleItemCells(first, last);
    LoadNonWorkingEmployeeCells(first, last);

    for (const auto& row : items) {
        for (auto it = row->cells.lower_bound(first); it != row->cells.end() && it->first <= last; ++it) {
            for (const auto& cell : it->second) {
                qmt_data::IEmployee* employee = cell->employee;
                if (employee == nullptr)
                    continue;
                if (notesAllowed[employee] && employee->GetNotes() != nullptr)
                    cell->note = employee->GetNotes()->FindByDate(cell->date);
                if (masterDataAllowed[employee])
                    cell->birthday = IsBirthdayOn(employee->GetBirthday(), cell->date);
            }
        }
    }
    for (std::uint32_t day = first;; ++day) {
        loadedDates.insert(day);
        if (day == last)
            break;
    }
}

void CRosterList::LoadScheduleItemCells(std::uint32_t first, std::uint32_t last)
{
    const auto hasKind = [&](int kind) {
        return std::any_of(items.begin(), items.end(), [kind](const auto& row) { return row->kind == kind; });
    };
    std::uint32_t mask = 0;
    if (hasKind(RosterShiftType))
        mask |= kKindFixedShifts | kKindCycleShifts | kKindModifiedShifts;
    if (hasKind(RosterCustomShifts))
        mask |= kKindCustomShifts;
    if (hasKind(RosterLeaveType) || hasKind(RosterAbsences))
        mask |= kKindAbsences;
    if (mask == 0)
        return;
    CRosterListItem* customRow = RowOf(RosterCustomShifts, 0);
    CRosterListItem* absencesRow = RowOf(RosterAbsences, 0);
    for (qmt_data::IEmployee* employee : employees->m_employees) {
        const int display = GetAbsenceMode(employee);
        ScheduleItemList list;
        list.Collect({employee}, first, last, planType, filter, false, display == 1,
                     display == 2 ? mask & ~kKindAbsences : mask);
        for (qmt_data::IScheduleItem* item : list.items) {
            if (item->IsAbsence()) {
                qmt_data::IAbsence* absence = item->GetAbsence();
                if (display == 1) {
                    if (absencesRow != nullptr)
                        absencesRow->AddCells({item}, true);
                } else if (absence != nullptr && absence->GetLeaveType() != nullptr) {
                    if (CRosterListItem* row = RowOf(RosterLeaveType, absence->GetLeaveType()->GetID()))
                        row->AddCells({item}, false);
                }
            } else if (item->IsCustomShift()) {
                if (customRow != nullptr)
                    customRow->AddCells({item}, false);
            } else if (item->GetShiftType() != nullptr) {
                if (CRosterListItem* row = RowOf(RosterShiftType, item->GetShiftType()->GetID()))
                    row->AddCells({item}, false);
            }
        }
    }
}

void CRosterList::LoadNonWorkingEmployeeCells(std::uint32_t first, std::uint32_t last)
{
    CRosterListItem* row = RowOf(RosterNonWorking, 0);
    if (row == nullptr || first > last)
        return;
    for (std::uint32_t date = first;; ++date) {
        int dayClass = GetWeekdayOf(date);
        if (data != nullptr && data->IsLoaded() && data->GetHolidays() != nullptr) {
            qmt_data::IHoliday* holiday = data->GetHolidays()->FindByDate(date);
            if (holiday != nullptr && holiday->GetTimeOfDay() == 0)
                dayClass = 7;
        }
        if (std::find(nonWorkingWeekdays.begin(), nonWorkingWeekdays.end(), dayClass) !=
            nonWorkingWeekdays.end()) {
            for (qmt_data::IEmployee* employee : employees->m_employees) {
                if (!employee->IsEmployedOn(date) || employee->GetIndividualWorkingTimes() == nullptr)
                    continue;
                qmt_data::IWorkingTimeModel* model =
                    employee->GetIndividualWorkingTimes()->GetWorkingTimeModelAt(date);
                if (model == nullptr || model->IsWorkday(dayClass))
                    continue;
                auto cell = std::make_unique<CRosterCellData>();
                cell->kind = RosterNonWorking;
                cell->date = date;
                cell->employee = employee;
                row->cells[date].push_back(std::move(cell));
            }
        }
        if (date == last)
            break;
    }
}

} // namespace qmt_plan
