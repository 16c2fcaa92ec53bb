#pragma once
// ScheduleTopGridWnd.h: CScheduleTopGridWnd, the day grid of the schedule
// view: one column per day from the first visible date, one line per line of
// the top pane's rows, drawn by the schedule grid base. What lies under the
// mouse goes to the view's info and notes bars; a selection of days in one
// row hands the row and the days to the data input when it ends.
//
// The window's object name is its window class name,
// "VM6ViewsScheduleTopGridWnd".

#include "ScheduleGridHost.h"
#include "ScheduleTopGridBase.h"

#include <QWidget>

namespace qmt_plan {
class CTextWnd;
}

class CScheduleTopGridWnd : public QWidget, public qmt_plan::CScheduleTopGridBase
{
public:
    // The rows are the top pane's row list (not owned); the bars may be null.
    CScheduleTopGridWnd(IScheduleGridHost& host, qmt_toolkit::CSelectionState* rows,
                        qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar);
    ~CScheduleTopGridWnd() override;

    // Becomes a hidden child of the top pane (id 103); the pane places it.
    bool Create(QWidget* topPane);
    void LoadSettings();
    // The fonts of the settings at this window's resolution; afterwards
    // m_fontRowHeight holds the row height the grid wants.
    void UpdateFonts();
    // The row height the schedule window settled on, handed to the drawer.
    void SetRowHeight(int height);
    void SetDayWidth(int width);
    void SetFirstVisibleDate(DayNumber date);
    DayNumber GetFirstVisibleDate() const { return m_firstVisibleDate; }

    // Redoes the hover text when the cursor lies inside the grid.
    void RefreshHover();
    // Drops the selection without repainting.
    void ClearSelection();

    qmt_filters::IFilter* GetActiveFilter() override;

protected:
    void paintEvent(QPaintEvent* event) override;

    IScheduleGridHost& m_host;
    qmt_plan::CTextWnd* m_infoBar = nullptr;
    qmt_plan::CTextWnd* m_notesBar = nullptr;
    DayNumber m_firstVisibleDate = 0;
};
