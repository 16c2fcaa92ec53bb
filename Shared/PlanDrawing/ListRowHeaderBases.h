#pragma once
// ListRowHeaderBases.h: the row headers of the roster and of the
// utilisation pane, whose lines follow the rows of the roster list and of
// the utilisation list as their grids do.

#include "RosterGridBase.h"
#include "RowHeaderBase.h"
#include "StaffUtilizationList.h"

#include <array>

namespace qmt_plan {

// The look of one kind of roster row in the header.
struct RowHeaderLook
{
    COLORREF backgroundColor = qmt_draw::RGB(255, 255, 255);
    COLORREF textColor = qmt_draw::RGB(0, 0, 0);
    bool bold = false;
};

class CRosterRowHeaderBase : public CRowHeaderBase
{
public:
    // The continuation caption is string 31510.
    CRosterRowHeaderBase();

    // The row header's keys, then the "RosterRowHeader..." keys of each row
    // kind and "GridDrawNoItemRowBorder".
    void LoadSettings();
    // Context: the visible period (RosterPeriod).
    void GetRowText(int row, RowHeaderRowInfo& info, bool firstVisible, const void* context) override;
    int GetRowBorderType(int row, const void* context) override;

    CRosterList* m_rosterList = nullptr; // not owned
    bool m_shiftTypeCustomColors = false;
    bool m_leaveTypeCustomColors = false;
    std::array<RowHeaderLook, 6> m_looks; // by roster row kind 1 to 5
    bool m_noItemBorder = true;

private:
    bool MapLine(int line, const void* context, int& item, int& lineInItem, int& lineCount);
};

class CScheduleBottomUtilizationRowHeaderBase : public CRowHeaderBase
{
public:
    CScheduleBottomUtilizationRowHeaderBase();

    // The row header's keys, then the "ScheduleBottomUtilizationRowHeader..."
    // keys and "GridDrawNoItemRowBorder".
    void LoadSettings();
    void GetRowText(int row, RowHeaderRowInfo& info, bool firstVisible, const void* context) override;
    int GetRowBorderType(int row, const void* context) override;

    CStaffUtilizationList* m_list = nullptr; // not owned
    std::u16string m_secondLineCaption;      // the window gives string 31100
    RowHeaderLook m_shiftTypeLook;
    RowHeaderLook m_leaveTypeLook{qmt_draw::RGB(208, 255, 255), qmt_draw::RGB(0, 0, 0), false};
    bool m_noItemBorder = true;

private:
    bool MapLine(int line, int& item, int& lineInItem) const;
};

} // namespace qmt_plan
