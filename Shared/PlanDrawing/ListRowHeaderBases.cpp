/*
 * Turns line numbers of the roster header and the utilisation header into texts, looks and
 * borders. In both classes GetRowText and GetRowBorderType first ask MapLine, which goes by the
 * line counts of the list's items to find the item a line belongs to and the line's place inside
 * it. The list pointer has to be set beforehand, as without it no line maps to an item.
 * LoadSettings restores the defaults before it reads the keys, so a second call does not build on
 * the values of the first.
 */
#include "ListRowHeaderBases.h"

#include "PlanSettings.h"
#include "qmt_data_leave.h"
#include "qmt_data_shift_types.h"

namespace qmt_plan {

using namespace settings_detail;

namespace {

// The current members go in with their keys as the values to fall back on, so look must hold its
// defaults before the call.
void ReadLook(qmt_settings::ISettings* s, const std::string& prefix, RowHeaderLook& look)
{
    look.backgroundColor = ReadColor(s, (prefix + "BackgroundColor").c_str(), look.backgroundColor);
    look.textColor = ReadColor(s, (prefix + "TextColor").c_str(), look.textColor);
    look.bold = ReadBool(s, (prefix + "BoldText").c_str(), look.bold);
}

void Apply(const RowHeaderLook& look, RowHeaderRowInfo& info)
{
    info.backgroundColor = look.backgroundColor;
    info.textColor = look.textColor;
    info.bold = look.bold;
}

} // namespace

CRosterRowHeaderBase::CRosterRowHeaderBase() : CRowHeaderBase(31510) {}

void CRosterRowHeaderBase::LoadSettings()
{
    CRowHeaderBase::LoadSettings(true);
    m_shiftTypeCustomColors = false;
    m_leaveTypeCustomColors = false;
    m_looks = {};
    m_noItemBorder = true;
    qmt_settings::ISettings* s = m_settings;
    m_shiftTypeCustomColors = ReadBool(s, "RosterRowHeaderShiftTypeCustomColors", m_shiftTypeCustomColors);
    ReadLook(s, "RosterRowHeaderShiftTypeItem", m_looks[RosterShiftType]);
    ReadLook(s, "RosterRowHeaderCustomShiftsItem", m_looks[RosterCustomShifts]);
    m_leaveTypeCustomColors = ReadBool(s, "RosterRowHeaderLeaveTypeCustomColors", m_leaveTypeCustomColors);
    ReadLook(s, "RosterRowHeaderLeaveTypeItem", m_looks[RosterLeaveType]);
    ReadLook(s, "RosterRowHeaderAnonymizedAbsencesItem", m_looks[RosterAbsences]);
    ReadLook(s, "RosterRowHeaderNonWorkingEmployeesItem", m_looks[RosterNonWorking]);
    m_noItemBorder = ReadBool(s, "GridDrawNoItemRowBorder", m_noItemBorder);
}

// Fails without a list or a period and for a line beyond the last item; lineCount is then left as
// it was. The context must point to a RosterPeriod, since the cast cannot check it. With items of
// 2 and 3 lines in the period, the fourth line gives item 1, lineInItem 1 and lineCount 3.
bool CRosterRowHeaderBase::MapLine(int line, const void* context, int& item, int& lineInItem, int& lineCount)
{
    if (m_rosterList == nullptr || context == nullptr)
        return false;
    const RosterPeriod& period = *static_cast<const RosterPeriod*>(context);
    const auto linesOf = [this, &period](std::size_t r) {
        return static_cast<int>(
            m_rosterList->GetItemRowCount(m_rosterList->items[r].get(), period.first, period.last));
    };
    if (!FindLineInRows(m_rosterList->items.size(), linesOf, line, item, lineInItem))
        return false;
    lineCount = linesOf(static_cast<std::size_t>(item));
    return true;
}

void CRosterRowHeaderBase::GetRowText(int row, RowHeaderRowInfo& info, bool firstVisible, const void* context)
{
    int item = -1, lineInItem = 0, lineCount = 0;
    if (!MapLine(row, context, item, lineInItem, lineCount))
        return;
    const CRosterListItem& owner = *m_rosterList->items[static_cast<std::size_t>(item)];
    // An inner line gets a text just when it is the first visible one, so that an item whose start
    // is scrolled away can still be recognised.
    if (lineInItem == 0)
        info.text = owner.text;
    else if (firstVisible)
        info.text = FormatContinuationText(owner.text);
    // A type's own colours need both the setting and a non-null type; otherwise the look of the
    // row kind applies through the last branch, whose range test keeps the index within m_looks.
    if (owner.kind == RosterShiftType && m_shiftTypeCustomColors && owner.shiftType != nullptr) {
        Apply(
            {owner.shiftType->GetColorBk(), owner.shiftType->GetColorText(), owner.shiftType->GetBoldText()},
            info);
    } else if (owner.kind == RosterLeaveType && m_leaveTypeCustomColors && owner.leaveType != nullptr) {
        Apply(
            {owner.leaveType->GetColorBk(), owner.leaveType->GetColorText(), owner.leaveType->GetBoldText()},
            info);
    } else if (owner.kind >= RosterShiftType && owner.kind <= RosterNonWorking) {
        Apply(m_looks[static_cast<std::size_t>(owner.kind)], info);
    }
    // A percentage of the row height in whole units: ratio 20 at height 32 gives 640 / 100 = 6.
    info.indent = m_itemIndentRatio * m_rowHeight / 100;
    info.alignment = AlignLeft;
}

int CRosterRowHeaderBase::GetRowBorderType(int row, const void* context)
{
    int item = -1, lineInItem = 0, lineCount = 0;
    if (!MapLine(row, context, item, lineInItem, lineCount))
        return m_noItemBorder ? kRowBorderNormal : kRowBorderNone;
    // The thick border closes an item: three lines get none, none and thick, a single line gets
    // thick at once.
    return lineInItem == lineCount - 1 ? kRowBorderThick : kRowBorderNone;
}

CScheduleBottomUtilizationRowHeaderBase::CScheduleBottomUtilizationRowHeaderBase() : CRowHeaderBase(0) {}

void CScheduleBottomUtilizationRowHeaderBase::LoadSettings()
{
    CRowHeaderBase::LoadSettings(true);
    m_shiftTypeLook = {};
    // Spelled out because an empty initialiser would give the white background of RowHeaderLook.
    m_leaveTypeLook = {qmt_draw::RGB(208, 255, 255), qmt_draw::RGB(0, 0, 0), false};
    m_noItemBorder = true;
    ReadLook(m_settings, "ScheduleBottomUtilizationRowHeaderShiftTypeItem", m_shiftTypeLook);
    ReadLook(m_settings, "ScheduleBottomUtilizationRowHeaderLeaveTypeItem", m_leaveTypeLook);
    m_noItemBorder = ReadBool(m_settings, "GridDrawNoItemRowBorder", m_noItemBorder);
}

// An item takes two lines when requirements are shown and it is a shift type, else one. For shift
// type, leave type, shift type the counts are 2, 1, 2, so the fourth line is the first line of
// item 2.
bool CScheduleBottomUtilizationRowHeaderBase::MapLine(int line, int& item, int& lineInItem) const
{
    if (m_list == nullptr)
        return false;
    const bool twoLines = m_list->showShiftRequirement;
    const auto linesOf = [this, twoLines](std::size_t r) {
        return twoLines && m_list->items[r]->isShiftTypeItem ? 2 : 1;
    };
    return FindLineInRows(m_list->items.size(), linesOf, line, item, lineInItem);
}

void CScheduleBottomUtilizationRowHeaderBase::GetRowText(int row, RowHeaderRowInfo& info, bool, const void*)
{
    int item = -1, lineInItem = 0;
    if (!MapLine(row, item, lineInItem))
        return;
    const CStaffUtilizationListItem& owner = *m_list->items[static_cast<std::size_t>(item)];
    info.alignment = AlignLeft;
    if (lineInItem == 0) {
        info.text = owner.name.empty() ? owner.GetDisplayText() : owner.name;
    } else {
        info.text = m_secondLineCaption;
        info.alignment = AlignRight;
    }
    Apply(owner.isShiftTypeItem ? m_shiftTypeLook : m_leaveTypeLook, info);
    info.indent = m_itemIndentRatio * m_rowHeight / 100;
}

int CScheduleBottomUtilizationRowHeaderBase::GetRowBorderType(int row, const void*)
{
    int item = -1, lineInItem = 0;
    if (!MapLine(row, item, lineInItem))
        return m_noItemBorder ? kRowBorderNormal : kRowBorderNone;
    // Without requirements each item has one line, so a plain border separates them; with them the
    // thick border goes below an item's last line.
    if (!m_list->showShiftRequirement)
        return kRowBorderNormal;
    const bool twoLines = m_list->items[static_cast<std::size_t>(item)]->isShiftTypeItem != 0;
    return twoLines && lineInItem == 0 ? kRowBorderNone : kRowBorderThick;
}

} // namespace qmt_plan
