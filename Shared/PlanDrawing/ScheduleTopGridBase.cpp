/*
 * Turns a grid line and a date into cell content. The line is resolved to its row and row kind,
 * the day records of that row are built for a range of dates on the first miss, and the content
 * creator makes the cell from the record. Records and contents are both cached. Records are keyed
 * by line and date alone, so a change to the rows, the row kinds, the plan type, the filter or the
 * data flags needs a ClearCellCache before the next request.
 */
#include "ScheduleTopGridBase.h"

#include "PlanServices.h"
#include "PlanSettings.h"
#include "qmt_data.h"
#include "qmt_data_shift_types.h"

#include <algorithm>

namespace qmt_plan {

using namespace settings_detail;

namespace {

// A piece of the custom rows read as a decimal integer: leading blanks and a
// sign allowed, no digits reads as 0.
int ReadKind(std::u16string_view piece)
{
    std::size_t i = 0;
    while (i < piece.size() && (piece[i] == u' ' || piece[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == u'-' || piece[i] == u'+'))
        negative = piece[i++] == u'-';
    long value = 0;
    // The cap is applied at each digit, so a long run of digits cannot overflow: the largest value
    // formed before it is 10000009. Reading stops at the first other character, so "2x" reads as
    // 2.
    for (; i < piece.size() && piece[i] >= u'0' && piece[i] <= u'9'; ++i)
        value = std::min(value * 10 + (piece[i] - u'0'), 1000000L);
    return static_cast<int>(negative ? -value : value);
}

// What a line of a kind shows; numbers above 4 act like 4, negative ones like 0.
int EffectiveKind(int kind)
{
    return std::clamp(kind, kRowKindActualPlan, kRowKindEmpty);
}

} // namespace

std::size_t LoadScheduleEmployeeRowKinds(std::vector<int>& kinds)
{
    kinds.clear();
    qmt_settings::ISettings* s = GetPlanServices().settings;
    // The key counts as soon as it exists. An empty text is one empty piece, which ReadKind turns
    // into 0, so the result is {0} and the predefined selection is not consulted.
    if (s != nullptr && s->Exists("ScheduleViewCustomEmployeeRows", true)) {
        const std::u16string text = ReadString(s, "ScheduleViewCustomEmployeeRows", u"");
        std::size_t start = 0;
        // With <= a trailing comma still yields a last, empty piece: "1,0," gives 1, 0, 0.
        while (start <= text.size()) {
            const std::size_t comma = std::min(text.find(u',', start), text.size());
            kinds.push_back(ReadKind(std::u16string_view(text).substr(start, comma - start)));
            start = comma + 1;
        }
    } else {
        switch (ReadInt(s, "ScheduleViewPredefinedEmployeeRowsSelection", 0)) {
        case 0:
            kinds = {0};
            break;
        case 1:
            kinds = {0, 3};
            break;
        case 2:
            kinds = {1, 0};
            break;
        case 3:
            kinds = {0, 1};
            break;
        case 4:
            kinds = {1, 0, 2};
            break;
        // An unknown selection adds no kinds of its own. With two additional empty rows the result
        // is {4, 4}; with none, the fallback below makes it {0}.
        default:
            break;
        }
        // Bounded, so that a stray value cannot make millions of lines.
        const int empty = std::clamp(ReadInt(s, "ScheduleViewAdditionalEmptyRowCount", 0), 0, 100);
        kinds.insert(kinds.end(), static_cast<std::size_t>(empty), kRowKindEmpty);
    }
    if (kinds.empty())
        kinds = {kRowKindActualPlan};
    return kinds.size();
}

CScheduleTopGridBase::CScheduleTopGridBase() = default;

CScheduleTopGridBase::~CScheduleTopGridBase() = default;

// Resets just these three fields. The caches stay as they are, so records built with the former
// plan type or row kinds remain until ClearCellCache is called.
void CScheduleTopGridBase::SetDefaults()
{
    m_planType = 0;
    m_employeeRowKinds = {kRowKindActualPlan};
    m_noItemBorder = true;
}

const qmt_toolkit::SelectionRow* FindScheduleRow(const qmt_toolkit::CSelectionState* rows, int line,
                                                 int linesPerGroupRow, int linesPerEmployee, int& lineInRow,
                                                 int& lineCount)
{
    if (rows == nullptr)
        return nullptr;
    const int groupLines = std::max(1, linesPerGroupRow);
    const int employeeLines = std::max(1, linesPerEmployee);
    const auto linesOf = [&](std::size_t r) {
        return rows->m_rows[r]->employee == nullptr ? groupLines : employeeLines;
    };
    int row = -1;
    if (!FindLineInRows(rows->m_rows.size(), linesOf, line, row, lineInRow))
        return nullptr;
    lineCount = linesOf(static_cast<std::size_t>(row));
    return rows->m_rows[static_cast<std::size_t>(row)].get();
}

bool CScheduleTopGridBase::GetRowInfo(int line, ScheduleRowKey& key, int& kind, std::u16string& name) const
{
    key = {};
    int lineInRow = 0, lineCount = 0;
    const qmt_toolkit::SelectionRow* row = FindScheduleRow(
        m_rows, line, m_linesPerGroupRow, static_cast<int>(m_employeeRowKinds.size()), lineInRow, lineCount);
    if (row == nullptr)
        return false;
    key = {row->group, row->employee, row->rowGroup};
    // lineInRow indexes the row kinds, whose number is also the lines per employee passed above.
    // The two differ only when the list is empty: the row then still takes one line, and this
    // check leaves the kind as the caller set it.
    if (row->employee != nullptr && static_cast<std::size_t>(lineInRow) < m_employeeRowKinds.size())
        kind = m_employeeRowKinds[static_cast<std::size_t>(lineInRow)];
    name = row->text;
    return true;
}

// Answers just the day asked for. An override with a wider range makes GetGroupData and
// GetEmployeeData build the neighbouring days in the same call.
std::pair<DayNumber, DayNumber> CScheduleTopGridBase::GetCellDateRange(DayNumber date, int, bool)
{
    return {date, date};
}

bool CScheduleTopGridBase::IsDayDataCached(int line, DayNumber date, bool groupRow) const
{
    return groupRow ? m_groupData.contains({line, date}) : m_employeeData.contains({line, date});
}

CGroupScheduleDateData* CScheduleTopGridBase::GetGroupData(const ScheduleRowKey& key, DayNumber date,
                                                           int line)
{
    if (const auto it = m_groupData.find({line, date}); it != m_groupData.end())
        return it->second.get();
    auto [first, last] = GetCellDateRange(date, line, true);
    // Stretches the range to include the requested date, so that an override answering a range
    // beside it cannot leave that date out.
    first = std::min(first, date);
    last = std::max(last, date);
    CGroupScheduleDateData::Records records;
    CGroupScheduleDateData::CreateRange(records, key.group, first, last, m_planType, m_withStaffing);
    // Record k belongs to day first + k, so three records from day 100 fill days 100, 101 and 102.
    // Assigning to a day that is already cached destroys its old record and with it any pointer
    // returned for it earlier, so the range should leave out cached days while such pointers are
    // in use.
    for (std::size_t k = 0; k < records.size(); ++k)
        m_groupData[{line, first + static_cast<DayNumber>(k)}] = std::move(records[k]);
    const auto it = m_groupData.find({line, date});
    return it == m_groupData.end() ? nullptr : it->second.get();
}

CEmployeeScheduleDateData* CScheduleTopGridBase::GetEmployeeData(const ScheduleRowKey& key, DayNumber date,
                                                                 int line, int kind)
{
    // The kind is not part of the key, because a line has one kind as long as the rows and
    // m_employeeRowKinds stay unchanged.
    if (const auto it = m_employeeData.find({line, date}); it != m_employeeData.end())
        return it->second.get();
    auto [first, last] = GetCellDateRange(date, line, false);
    first = std::min(first, date);
    last = std::max(last, date);
    CEmployeeScheduleDateData::GroupSet groups;
    bool groupsUnion = true;
    // An employee listed under a group is computed for that group alone. Otherwise the selected
    // groups apply together with their union flag, and without rows the set stays empty.
    if (key.rowGroup != nullptr) {
        groups.insert(key.rowGroup);
    } else if (m_rows != nullptr) {
        groups = m_rows->m_selectedGroupSet;
        groupsUnion = m_rows->m_union;
    }
    const int effective = EffectiveKind(kind);
    // Employee lines take their plan type from the row kind; m_planType applies to group lines.
    const std::int32_t planType = effective == kRowKindTargetPlan ? 1 : 0;
    // Actual and target lines pass the kind mask on. The difference, notes and empty lines pass 0,
    // and the difference is requested through the last argument of CreateRange.
    const std::uint32_t mask = effective <= kRowKindTargetPlan ? m_kindMask : 0;
    CEmployeeScheduleDateData::Records records;
    CEmployeeScheduleDateData::CreateRange(records, key.employee, first, last, GetActiveFilter(), planType,
                                           groups, groupsUnion, mask, m_withOvertimes,
                                           effective == kRowKindDifference);
    for (std::size_t k = 0; k < records.size(); ++k)
        m_employeeData[{line, first + static_cast<DayNumber>(k)}] = std::move(records[k]);
    const auto it = m_employeeData.find({line, date});
    return it == m_employeeData.end() ? nullptr : it->second.get();
}

CCellContent* CScheduleTopGridBase::GetCellContent(DayNumber date, int line, const void*)
{
    const CellKey cacheKey{line, 0, date};
    if (CCellContent* cached = FindCachedContent(cacheKey))
        return cached;
    int kind = kRowKindEmpty;
    ScheduleRowKey key;
    std::u16string name;
    std::unique_ptr<CCellContent> content;
    if (GetRowInfo(line, key, kind, name)) {
        if (key.employee == nullptr) {
            if (const CGroupScheduleDateData* data = GetGroupData(key, date, line))
                content = m_creator->CreateForGroup(*data, date, m_planType);
        } else if (const CEmployeeScheduleDateData* data = GetEmployeeData(key, date, line, kind)) {
            const int effective = EffectiveKind(kind);
            content = m_creator->CreateForEmployee(*data, date, effective == kRowKindTargetPlan ? 1 : 0,
                                                   effective == kRowKindNotes);
        }
    } else {
        // Lines outside the rows still get a cell, so the holiday of the day shows there too.
        content = m_creator->CreateEmpty(date, FindLoadedHoliday(date), 0);
    }
    // Nothing is stored when no content was made, so the next request for this cell tries again.
    if (!content)
        return nullptr;
    return StoreContent(cacheKey, std::move(content));
}

int CScheduleTopGridBase::GetRowBorderType(int line, const void*)
{
    const int employeeLines = static_cast<int>(m_employeeRowKinds.size());
    int lineInRow = 0, lineCount = 0;
    if (FindScheduleRow(m_rows, line, m_linesPerGroupRow, employeeLines, lineInRow, lineCount) == nullptr)
        return m_noItemBorder ? kRowBorderNormal : kRowBorderNone;
    if (lineInRow < lineCount - 1)
        return kRowBorderNormal;
    return m_linesPerGroupRow > 1 || employeeLines > 1 ? kRowBorderThick : kRowBorderNormal;
}

// Contents and records have to go together: with the contents alone cleared, GetCellContent would
// rebuild the cells from the old records. Pointers returned by GetGroupData and GetEmployeeData
// are invalid afterwards.
void CScheduleTopGridBase::ClearCellCache()
{
    CGridBase::ClearCellCache();
    m_groupData.clear();
    m_employeeData.clear();
}

} // namespace qmt_plan
