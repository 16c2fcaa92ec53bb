#pragma once
// RosterWnd.h: CRosterWnd, the body of the roster view: the roster planner
// (month selector, time bar, row header and roster grid) over the navigation
// bar. It owns what the planner's children share: the first visible date with
// its limits, the evaluation period of the employee list, the day column
// width, the row header width and the splitter bar width. It is the twin of
// the schedule window without a utilisation pane.
//
// The window's object name is its window class name, "VM6ViewsRosterWnd".

#include "DayNumber.h"
#include "Trackers.h"
#include "ViewServices.h"

#include <QWidget>

class CNavigationBarWnd;
class CSplitterLineOverlay;
class CRosterPlannerWnd;
namespace qmt_plan {
class CTextWnd;
}
namespace qmt_settings {
class ISettings;
}

class CRosterWnd : public QWidget
{
public:
    // Keeps the services it is handed for itself and its children.
    explicit CRosterWnd(const ViewServices& services);
    ~CRosterWnd() override;

    // Becomes a hidden child of the frame (id 103) and creates the navigation
    // bar and the planner, which gets both bars (either may be null). False
    // without a parent.
    bool Create(QWidget* parent, qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar);
    // The defaults, then the settings; the day width goes to the time bar and
    // the grid.
    void LoadSettings();
    // Clamps the date to the allowed range, stores it (also as the schedule's
    // date when the two are synchronised), moves the month selector, the time
    // bar and the grid there, lays out the planner again (the row counts
    // depend on the visible days) and, with repaint, draws at once.
    void SetFirstVisibleDate(DayNumber date, bool repaint);
    DayNumber GetFirstVisibleDate() const { return m_firstVisibleDate; }
    // The first visible date after a navigation step (0 to 6).
    DayNumber NavigatedDate(int step) const;
    // One row height for the row header and the grid, then the layout of the
    // window, the planner and the navigation bar.
    void RecalcLayout();
    // Full (shown, or settings changed): loads everything and rebuilds the
    // rows without a selected row, then applies the stored first visible
    // date. Not full (hidden): frees the roster cells and the cell cache.
    void Reload(bool full);
    // The settings and fonts of the time bar, the row header, the grid (its
    // cell cache cleared first) and the navigation bar.
    void LoadChildSettings();
    // The first visible date stored under "RosterWndFirstVisibleDate",
    // applied without repainting.
    void ApplyStoredFirstVisibleDate();
    // Invalidates the window and every child but the planner's scroll bar.
    void RepaintAll();
    // The splitter right of the row header, from a press at a screen point.
    void TrackRowHeaderSplitter(const QPoint& screenPoint);

    CRosterPlannerWnd* GetPlanner() const { return m_planner; }
    CNavigationBarWnd* GetNavigationBar() const { return m_navigationBar; }
    mxt::CLineTracker& GetTracker() { return m_tracker; }

    DayNumber m_lowestFirstVisibleDate;
    DayNumber m_highestFirstVisibleDate;
    bool m_synchronizeWithSchedule = false;
    DayNumber m_evaluationPeriodStart;
    DayNumber m_evaluationPeriodEnd;
    bool m_showNavigationBar = true;
    int m_rowHeaderWidth = 200;
    int m_minRowHeaderWidth = 50;
    int m_splitterBarWidth = 5;
    int m_dayColumnWidth = 90;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetDefaults();
    void PlaceChildren();

    CRosterPlannerWnd* m_planner = nullptr;
    CNavigationBarWnd* m_navigationBar = nullptr;
    CSplitterLineOverlay* m_overlay = nullptr;
    const ViewServices m_services;
    qmt_settings::ISettings* m_settings = nullptr;
    DayNumber m_firstVisibleDate;
    mxt::CLineTracker m_tracker;
};
