#pragma once
// ScheduleWnd.h: CScheduleWnd, the body of the schedule view: the top pane
// (month selector, time bar, row header and grid), the navigation bar and the
// utilisation pane, stacked. It owns what its children share: the first
// visible date with its limits, the evaluation period, the day column width,
// the row header width, the splitter bar width, the height of the top pane
// and the cached selection of groups; and it runs the splitter drag right of
// the row headers and the drag of the navigation bar, which splits the top
// pane from the utilisation pane while that pane is shown.
//
// The window's object name is its window class name, "VM6ViewsScheduleWnd".

#include "DayNumber.h"
#include "NavigationBarWnd.h"
#include "Trackers.h"
#include "ViewServices.h"

#include <QWidget>
#include <memory>
#include <set>

class CNavigationBarWnd;
class CSplitterLineOverlay;
class CScheduleBottomUtilizationWnd;
class CScheduleTopWnd;
namespace qmt_data {
class IGroup;
}
namespace qmt_plan {
class CTextWnd;
}
namespace qmt_settings {
class ISettings;
}

class CScheduleWnd : public QWidget
{
public:
    // Keeps the services it is handed for itself and its children.
    explicit CScheduleWnd(const ViewServices& services);
    ~CScheduleWnd() override;

    // Becomes a hidden child of the parent (id 103) and creates the
    // navigation bar, the top pane, which gets both bars (either may be
    // null), and the utilisation pane, which gets the info bar. False
    // without a parent.
    bool Create(QWidget* parent, qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar);
    // The defaults, then the settings; the first visible date is applied
    // (clamped and stored) and the day width handed on.
    void LoadSettings();
    // Clamps the date to the allowed range, stores it (also as the roster's
    // date when the two are synchronised), moves the month selector, the time
    // bar and the grid there and, with repaint, draws at once.
    void SetFirstVisibleDate(DayNumber date, bool repaint);
    DayNumber GetFirstVisibleDate() const { return m_firstVisibleDate; }
    // The first visible date after a navigation step (0 to 6); the date
    // itself for other steps.
    DayNumber NavigatedDate(int step) const;
    // The row header width in effect: the stored width, at most what leaves
    // room for the splitter and a vertical scroll bar.
    int GetRowHeaderWidth() const;
    void RecalcLayout();
    // Gives the row headers and the grids of each pane one row height, then
    // lays out the window, the top pane, the navigation bar and the
    // utilisation pane.
    void UpdateRowHeightsAndLayout();
    void ClearGroupSelection() { m_selectedGroups.clear(); }
    // Shown: loads everything and rebuilds the rows of both panes without a
    // current row. Hidden: drops the cached groups and the grids' cell
    // caches.
    void Activate(bool active);
    // The settings and fonts of the time bar, the row header, the grid (its
    // cell cache cleared first), the statistics column and the navigation
    // bar.
    void LoadChildSettings();
    // The utilisation pane's settings, its rows (with keepCurrent the current
    // row found again by its identity, else none) and the settings and fonts
    // of its row header and grid (the grid's cell cache cleared first).
    void LoadUtilizationSettings(bool keepCurrent);
    // Invalidates the window and every child.
    void RepaintAll();
    // The splitter right of the row header, from a press at a screen point.
    void TrackRowHeaderSplitter(const QPoint& screenPoint);
    // The height of the top pane from a drag of the navigation bar that ended
    // at a client y: the bar's middle goes there, within the window.
    void SetTopHeightFromSplitter(int y);
    // The height of the top pane in the layout.
    int TopHeightInLayout() const;

    // The groups chosen for the view, parsed on first use and kept until
    // cleared.
    std::set<qmt_data::IGroup*>& SelectedGroups() { return m_selectedGroups; }
    CScheduleTopWnd* GetTopWnd() const { return m_topWnd; }
    CNavigationBarWnd* GetNavigationBar() const { return m_navigationBar; }
    CScheduleBottomUtilizationWnd* GetUtilizationWnd() const { return m_utilizationWnd; }
    mxt::CLineTracker& GetTracker() { return m_tracker; }

    DayNumber m_lowestFirstVisibleDate;
    DayNumber m_highestFirstVisibleDate;
    bool m_synchronizeWithRoster = false;
    DayNumber m_evaluationPeriodStart;
    DayNumber m_evaluationPeriodEnd;
    bool m_showNavigationBar = true;
    bool m_showUtilizationPane = true;
    int m_topHeight = -1;
    int m_topHeightRatio = 75;
    int m_rowHeaderWidth = 200;
    int m_minRowHeaderWidth = 50;
    int m_splitterBarWidth = 5;
    int m_dayColumnWidth = 45;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetDefaults();

    CScheduleTopWnd* m_topWnd = nullptr;
    CNavigationBarWnd* m_navigationBar = nullptr;
    CScheduleBottomUtilizationWnd* m_utilizationWnd = nullptr;
    CSplitterLineOverlay* m_overlay = nullptr;
    const ViewServices m_services;
    qmt_settings::ISettings* m_settings = nullptr;
    DayNumber m_firstVisibleDate;
    std::set<qmt_data::IGroup*> m_selectedGroups;
    mxt::CLineTracker m_tracker;
};
