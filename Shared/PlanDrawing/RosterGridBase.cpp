/*
 * Turns a grid line and a date into a cell content. MapLine finds the roster row and the line
 * within it from the row counts of the visible period, FindRosterCell picks the employee entry
 * there, and GetCellContent has the creator build a content from it and caches that. Names come
 * from a copy of the employee list that lives until ClearCellCache.
 */
#include "RosterGridBase.h"

#include "PlanServices.h"
#include "qmt_data.h"
#include "qmt_data_shift_types.h"

namespace qmt_plan {

namespace {

RosterPeriod PeriodOf(const void* context, DayNumber date)
{
    // The context must point to a RosterPeriod; null stands for a period of the one date.
    return context != nullptr ? *static_cast<const RosterPeriod*>(context) : RosterPeriod{date, date};
}

} // namespace

bool CRosterGridBase::MapLine(int line, const RosterPeriod& period, int& item, int& lineInItem) const
{
    item = -1;
    lineInItem = 0;
    if (line < 0 || m_rosterList == nullptr)
        return false;
    // Counting loads the dates of the period on demand, so even this const method can fill cells
    // in the list.
    const auto linesOf = [this, &period](std::size_t r) {
        return static_cast<int>(
            m_rosterList->GetItemRowCount(m_rosterList->items[r].get(), period.first, period.last));
    };
    return FindLineInRows(m_rosterList->items.size(), linesOf, line, item, lineInItem);
}

CRosterCellData* CRosterGridBase::FindRosterCell(DayNumber date, int line, const RosterPeriod& period)
{
    int item = -1, lineInItem = 0;
    if (!MapLine(line, period, item, lineInItem))
        return nullptr;
    m_rosterList->EnsureDateLoaded(date);
    const CRosterListItem::Cells* cells = m_rosterList->items[static_cast<std::size_t>(item)]->CellsOn(date);
    if (cells == nullptr || static_cast<std::size_t>(lineInItem) >= cells->size())
        return nullptr;
    return (*cells)[static_cast<std::size_t>(lineInItem)].get();
}

CCellContent* CRosterGridBase::GetCellContent(DayNumber date, int line, const void* context)
{
    const RosterPeriod period = PeriodOf(context, date);
    int item = -1, lineInItem = 0;
    // The result may be ignored: the lines outside the rows share the key (-1, 0, date) and so one
    // empty content per date.
    MapLine(line, period, item, lineInItem);
    const CellKey key{item, lineInItem, date};
    if (CCellContent* cached = FindCachedContent(key))
        return cached;
    qmt_data::IData* data = GetPlanServices().data;
    qmt_data::IHoliday* holiday =
        data != nullptr && data->GetHolidays() != nullptr ? data->GetHolidays()->FindByDate(date) : nullptr;
    const std::int32_t planType = m_rosterList != nullptr ? m_rosterList->planType : 0;
    std::unique_ptr<CCellContent> content;
    if (const CRosterCellData* cell = item >= 0 ? FindRosterCell(date, line, period) : nullptr) {
        content =
            m_creator->CreateForRosterCell(*cell, date, holiday, planType, EmployeeName(cell->employee));
    } else {
        content = m_creator->CreateEmpty(date, holiday, planType);
    }
    return content ? StoreContent(key, std::move(content)) : nullptr;
}

void CRosterGridBase::ClearCellCache()
{
    CGridBase::ClearCellCache();
    m_names.clear();
}

std::u16string_view CRosterGridBase::EmployeeName(qmt_data::IEmployee* employee)
{
    if (m_rosterList == nullptr || !m_rosterList->employees)
        return {};
    // Filled once; a name changed in the employee list shows only after the next ClearCellCache.
    if (m_names.empty())
        m_names.insert(m_rosterList->employees->m_names.begin(), m_rosterList->employees->m_names.end());
    const auto found = m_names.find(employee);
    return found != m_names.end() ? std::u16string_view(found->second) : std::u16string_view();
}

int CRosterGridBase::GetRowBorderType(int line, const void* context)
{
    // Without a context the period is day 0, for which EnsureDateLoaded loads nothing.
    const RosterPeriod period = PeriodOf(context, 0);
    int item = -1, lineInItem = 0;
    if (!MapLine(line, period, item, lineInItem))
        return m_noItemBorder ? kRowBorderNormal : kRowBorderNone;
    const int lines = static_cast<int>(m_rosterList->GetItemRowCount(
        m_rosterList->items[static_cast<std::size_t>(item)].get(), period.first, period.last));
    return lineInItem == lines - 1 ? kRowBorderThick : kRowBorderNormal;
}

} // namespace qmt_plan
