#pragma once
// ScheduleTopRowHeaderBase.h: the row header of the schedule grid: the name
// of each group and employee row on its first line, and on an employee's
// further lines the employee's texts through the sub-row formats
// ("%{function}" by default). The lines and borders match the schedule grid.

#include "RowHeaderBase.h"
#include "SelectionState.h"

#include <string>
#include <vector>

namespace qmt_plan {

class CScheduleTopRowHeaderBase : public CRowHeaderBase
{
public:
    CScheduleTopRowHeaderBase();

    // The row header's keys, the defaults below, then the sub-row formats
    // ("ScheduleTopRowHeaderSubRowFormat", parts joined by U+E000), the custom
    // colours, the lines per employee (the schedule's employee row kinds) and
    // the no-item border.
    void LoadSettings();
    void SetDefaults();

    void GetRowText(int row, RowHeaderRowInfo& info, bool firstVisible, const void* context) override;
    int GetRowBorderType(int row, const void* context) override;

    qmt_toolkit::CSelectionState* m_rows = nullptr; // not owned
    int m_linesPerGroupRow = 1;
    std::vector<std::u16string> m_subRowFormats{u"%{function}"};
    int m_linesPerEmployee = 1;
    bool m_customColors = true;
    bool m_noItemBorder = true;
};

} // namespace qmt_plan
