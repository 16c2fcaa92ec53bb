/*
 * Supplies the text, colours, indent and border of each line in the row header. It finds the owner
 * of a line with the same FindScheduleRow as the grid and counts the lines per employee with the
 * same settings loader, so both stay aligned as long as they are given the same rows and lines per
 * group row.
 */
#include "ScheduleTopRowHeaderBase.h"

#include "EmployeeLists.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "ScheduleTopGridBase.h"
#include "qmt_data_employees.h"
#include "qmt_data_groups.h"

#include <algorithm>
#include <exception>

namespace qmt_plan {

using namespace settings_detail;

CScheduleTopRowHeaderBase::CScheduleTopRowHeaderBase() : CRowHeaderBase(0) {}

void CScheduleTopRowHeaderBase::SetDefaults()
{
    m_subRowFormats = {u"%{function}"};
    m_linesPerEmployee = 1;
    m_customColors = true;
    m_noItemBorder = true;
}

void CScheduleTopRowHeaderBase::LoadSettings()
{
    CRowHeaderBase::LoadSettings(true);
    // Must come before the reads below, which pass the current field values as their fallbacks.
    SetDefaults();
    const std::u16string formats = ReadString(m_settings, "ScheduleTopRowHeaderSubRowFormat", u"");
    if (!formats.empty()) {
        // Stored formats replace the default one. Empty parts are kept because the position ties a
        // format to a line: with the second of three parts empty, the second further line stays
        // blank and the third still uses the third part.
        m_subRowFormats.clear();
        std::size_t start = 0;
        while (start <= formats.size()) {
            const std::size_t end =
                std::min(formats.find(qmt_settings::ListSeparator, start), formats.size());
            m_subRowFormats.push_back(formats.substr(start, end - start));
            start = end + 1;
        }
    }
    m_customColors = ReadBool(m_settings, "ScheduleTopRowHeaderCustomColors", m_customColors);
    std::vector<int> kinds;
    m_linesPerEmployee = static_cast<int>(LoadScheduleEmployeeRowKinds(kinds));
    m_noItemBorder = ReadBool(m_settings, "GridDrawNoItemRowBorder", m_noItemBorder);
}

void CScheduleTopRowHeaderBase::GetRowText(int row, RowHeaderRowInfo& info, bool firstVisible, const void*)
{
    int lineInRow = 0, lineCount = 0;
    const qmt_toolkit::SelectionRow* owner =
        FindScheduleRow(m_rows, row, m_linesPerGroupRow, m_linesPerEmployee, lineInRow, lineCount);
    if (owner == nullptr)
        return;
    if (lineInRow == 0) {
        info.text = owner->text;
    } else if (firstVisible) {
        info.text = FormatContinuationText(owner->text);
    } else if (owner->employee != nullptr) {
        const std::size_t k = static_cast<std::size_t>(lineInRow - 1);
        if (k < m_subRowFormats.size() && !m_subRowFormats[k].empty()) {
            // The format comes from the settings, and one that the formatter throws on leaves this
            // line blank instead of ending the drawing.
            try {
                info.text = qmt_toolkit::FormatEmployeeName(owner->employee, m_subRowFormats[k], u"");
            } catch (const std::exception&) {
                info.text.clear();
            }
        }
    }
    if (m_customColors) {
        if (owner->employee != nullptr) {
            info.backgroundColor = owner->employee->GetColorNameBk();
            info.textColor = owner->employee->GetColorNameFg();
            // With custom colours just the name line can be bold, while the header's own style
            // below applies to the further lines too.
            info.bold = lineInRow == 0 && owner->employee->GetBoldText();
        } else if (owner->group != nullptr) {
            info.backgroundColor = owner->group->GetColorNameBk();
            info.textColor = owner->group->GetColorNameFg();
            info.bold = lineInRow == 0 && owner->group->GetBoldText();
        }
    } else {
        info.backgroundColor = m_backgroundColor;
        info.textColor = m_textColor;
        info.bold = m_boldText;
    }
    const bool itemLine = lineInRow == 0 || firstVisible;
    info.indent = m_rowHeight * (itemLine ? m_itemIndentRatio : m_subItemIndentRatio) / 100;
    info.alignment = AlignLeft;
}

int CScheduleTopRowHeaderBase::GetRowBorderType(int row, const void*)
{
    int lineInRow = 0, lineCount = 0;
    if (FindScheduleRow(m_rows, row, m_linesPerGroupRow, m_linesPerEmployee, lineInRow, lineCount) == nullptr)
        return m_noItemBorder ? kRowBorderNormal : kRowBorderNone;
    // Lines within a row carry no border; the last one closes the row.
    if (lineInRow < lineCount - 1)
        return kRowBorderNone;
    return m_linesPerGroupRow > 1 || m_linesPerEmployee > 1 ? kRowBorderThick : kRowBorderNormal;
}

} // namespace qmt_plan
