#pragma once
// RosterGridWnd.h: CRosterGridWnd, the day grid of the roster view: one
// column per day from the roster window's first visible date, one line per
// listed employee of each roster row, each row as tall as its fullest visible
// day, drawn by the roster grid base. What lies under the mouse goes to the
// view's info and notes bars. A selection takes lines of one day: a left
// drag follows the mouse up and down (outside the window the planner scrolls
// one line per tick), never sideways; when it ends the selected cells go to
// the data input (with Ctrl held their first schedule item becomes the
// dialog bar's entry), a right button (or
// "ShowContextMenuAlwaysAfterSelection") asks for the roster cell menu. The
// entry goes to the row of the line where the selection started.
//
// The window's object name is its window class name, "VM6ViewsRosterGridWnd".

#include "RosterGridBase.h"
#include "ViewServices.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CRosterPlannerWnd;
namespace mxt {
struct CPaintBuffer;
}
namespace qmt_plan {
class CInfoBarTextFormatter;
class CTextWnd;
class SelectionTracker;
} // namespace qmt_plan

// What an ended selection hands to the data input.
struct RosterCellSelection
{
    // The roster rows of the selected lines, each once, in line order.
    std::vector<qmt_plan::CRosterListItem*> rows;
    // The row the entry goes to: the row of the line where the selection
    // started, also when the drag went on into other rows.
    qmt_plan::CRosterListItem* anchorRow = nullptr;
    // The cells of the selected lines on the day, where the line has one.
    std::vector<qmt_plan::CRosterCellData*> cells;
    DayNumber day = 0;
    std::int32_t planType = 0;
};

class CRosterGridWnd : public QWidget, public qmt_plan::CRosterGridBase
{
public:
    // The bars may be null.
    CRosterGridWnd(CRosterPlannerWnd& planner, qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar,
                   const ViewServices& services);
    ~CRosterGridWnd() override;

    // Becomes a hidden child of the planner (id 103).
    bool Create();
    void LoadSettings();
    // Fonts at this window's resolution; afterwards m_fontRowHeight holds the
    // row height the grid wants.
    void UpdateFonts();
    void SetRowHeight(int height) { m_rowHeight = height; }
    void SetDayWidth(int width) { m_columns.width = width; }
    void SetFirstVisibleDate(DayNumber date) { m_firstVisibleDate = date; }
    DayNumber GetFirstVisibleDate() const { return m_firstVisibleDate; }
    // The days the grid shows.
    qmt_plan::RosterPeriod VisiblePeriod() const;

    void RefreshHover();
    // Drops the selection without repainting.
    void ClearSelection();

    // The day and grid line under a client point: x is clamped into the
    // client; the line is the one whose band holds y (-1 without a row
    // height).
    std::pair<DayNumber, int> CellFromPoint(const QPoint& point) const;
    // Starts a selection of the cell under the point when the data module is
    // loaded and the line lies on a roster row; false otherwise.
    bool BeginSelection(const QPoint& point);
    // The end of the selection follows the line under the point, kept
    // between the first and the last line; the day stays.
    void ExtendSelection(const QPoint& point);
    // What the selection hands to the data input.
    RosterCellSelection CollectSelection();
    // Ends the selection: with apply it goes to the data input (with menu to
    // the cell menu); dropped afterwards in any case.
    void EndSelection(bool apply, bool menu);
    void UpdateHoverText(const QPoint& point);
    std::u16string GetSelectionText();
    QRect GetSelectionRect() const;
    bool HasSelection() const { return m_selectionPresent; }
    int GetSelectionStartLine() const { return m_selectionStartLine; }
    int GetSelectionEndLine() const { return m_selectionEndLine; }
    DayNumber GetSelectionDay() const { return m_selectionStartDay; }
    qmt_plan::SelectionTracker* GetTracker() const { return m_tracker.get(); }

    // Drawing-base answers.
    bool IsCellSelected(DayNumber date, int line) override;
    bool IsRowHighlighted(int line) override;
    qmt_filters::IFilter* GetActiveFilter() override;

    bool m_filterActive = false;
    int m_selectionScrollDelay = 150;
    bool m_contextMenuAfterSelection = false;

    // Draws the window's client area (the paint event draws through it).
    void Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void StartDrag();
    void TrackerScroll(unsigned flags, const QPoint& point);
    void RouteSelection(const RosterCellSelection& selection, bool menu);
    void SetBarTexts(const std::u16string& info, const std::u16string& notes);

    CRosterPlannerWnd& m_planner;
    qmt_plan::CTextWnd* m_infoBar = nullptr;
    qmt_plan::CTextWnd* m_notesBar = nullptr;
    std::unique_ptr<qmt_plan::CInfoBarTextFormatter> m_formatter;
    std::unique_ptr<qmt_plan::SelectionTracker> m_tracker;
    ViewServices m_services;
    DayNumber m_firstVisibleDate = 0;
    bool m_selectionPresent = false;
    bool m_selecting = false;
    DayNumber m_selectionStartDay = 0;
    DayNumber m_selectionEndDay = 0;
    int m_selectionStartLine = -1;
    int m_selectionEndLine = -1;
    std::u16string m_keptSelectionText;
    Qt::KeyboardModifiers m_dragModifiers;
    // The image and text shapes of the last paint, for the next one.
    std::unique_ptr<mxt::CPaintBuffer> m_paintBuffer;
};
