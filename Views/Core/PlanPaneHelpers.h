#pragma once
// PlanPaneHelpers.h: what the panes of the schedule and the roster window
// share: vertical scrolling by pixels over lines of one height, the month
// selector and its look from the settings, the painting of the corner, the
// time bar's separator band and the row header splitter, and the line drawn
// over a window while the row header splitter is dragged; what the windows,
// their row headers and their day grids share.

#include "DayNumber.h"
#include "Trackers.h"
#include "qmt_drawing.h"

#include <QCursor>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <string_view>

class QEvent;
class QPaintEvent;
class QWheelEvent;
class QScrollBar;
namespace qmt_plan {
class CMonthSelectorCtrl;
class CTextWnd;
class CRowHeaderBase;
}
namespace qmt_settings {
class ISettings;
}
struct ViewHost;

// The splitters' sizing cursors of the resource library: left-right for a
// splitter between columns, up-down for one between rows.
inline constexpr int kLeftRightSizingCursorId = 30980;
inline constexpr int kUpDownSizingCursorId = 30981;
QCursor SizingCursor(Qt::Orientation movement);

// The vertical position of a pane in pixels, its range and its scroll bar.
struct VerticalScroll
{
    // The first line shown at a row height: the position divided by the
    // height, rounded up (0 at the top or without a height).
    int FirstVisibleLine(int rowHeight) const;
    // The last position: where the page ends with the last line.
    int MaximumPosition() const;
    // Sets the range for `total` pixels of lines and a page of `page`
    // pixels, keeps the position in it and shows the bar along the owner's
    // right edge only while there is something to scroll.
    void SetRange(QWidget& owner, int total, int page, int rowHeight);
    // The position after a scroll request (ScrollCode), or the position
    // itself when the request does nothing at the ends of the range. `area`
    // is the height of the rows area.
    int Next(int code, int rowHeight, int area, int trackPosition) const;
    // Moves to the position within the range; false when it did not change.
    bool MoveTo(int position);
    // Position 0, the bar following.
    void Reset();
    // Makes the owner's bar: hidden, without range, named
    // "VerticalScrollBar"; a thumb moved to another position goes to
    // `onTrack`.
    void MakeBar(QWidget& owner, std::function<void(int position)> onTrack);
    // The owner's rectangle left of the bar while the bar is shown.
    QRect ClientRect(const QWidget& owner) const;

    QScrollBar* bar = nullptr;
    int position = 0;
    int maximum = 0; // total − 1 when the lines do not fit, else 0
    int page = 0;
};

// Ctrl (with `shift`, Ctrl+Shift) with Up, Down, Page Up, Page Down, Home
// and End as the pane's scrolling commands in the host's shortcut table,
// unless the pane's `ignoreKey` setting is on.
void AddScrollShortcuts(const ViewHost& host, qmt_settings::ISettings* settings, const char* ignoreKey,
                        QWidget* pane, bool shift = false);

// A pane's private messages: the month selector's choice (to
// `onMonthSelected`, when given) and the scrolling commands (their scroll
// code to `onScroll`). False for every other event.
bool DispatchPaneMessage(QEvent* event, std::u16string_view what, const std::function<void(int month)>& onMonthSelected,
                         const std::function<void(int code)>& onScroll);

// The pane's cursor over its splitter (sizing) or elsewhere (arrow); left as
// it is while a window holds the mouse.
void ShowSplitterCursor(QWidget& pane, bool overSplitter);

// A pane's month selector: hidden, named "MonthSelectorCtrl", with the
// month names of the resource library.
qmt_plan::CMonthSelectorCtrl* MakeMonthSelector(QWidget& pane);

// The scroll code of a pane's scrolling command (1024 to 1029: line up,
// line down, page up, page down, top, bottom); nothing for other commands.
std::optional<int> ScrollCodeOfCommand(std::uintptr_t command);

// The first of the month (0 = January) in the year of the date; nothing for
// a month outside 0 to 11.
std::optional<DayNumber> FirstOfMonthInYearOf(DayNumber date, int month);

// A wheel turn over a pane: over one of the date windows (month selector,
// time bar) each step moves the first visible date a day (forward when the
// wheel turns toward the user, the other way with `reverse`), elsewhere each
// step scrolls a line (down toward the user).
void TurnPaneWheel(QWheelEvent& event, const QWidget& pane, std::initializer_list<const QWidget*> dateWindows,
                   bool reverse, const std::function<void(bool forward)>& stepDate,
                   const std::function<void(bool down)>& scrollLine);

// A date setting of the user's; the default without settings or when the
// stored day is empty.
DayNumber ReadDateSetting(qmt_settings::ISettings* settings, const char* key, DayNumber defaultDay);

// The day column width a window's selection setting (default 1) chooses:
// the narrow, normal or wide width of `widths` for 0, 1 or 2, otherwise the
// custom width setting (default the normal width, at least 1).
int ReadDayColumnWidth(qmt_settings::ISettings* settings, const char* selectionKey, const char* customKey,
                       const std::array<int, 3>& widths);

// One row height for a pane's header and grid (either may be null): the
// taller of their fonts' rows, and at least `atLeast` (another column's font
// sharing the rows); answers that height.
template <class Header, class Grid> int ShareRowHeight(Header* header, Grid* grid, int atLeast = 0)
{
    int height = atLeast;
    if (header != nullptr)
        height = std::max(height, header->m_fontRowHeight);
    if (grid != nullptr)
        height = std::max(height, grid->m_fontRowHeight);
    if (header != nullptr)
        header->m_rowHeight = height;
    if (grid != nullptr)
        grid->SetRowHeight(height);
    return height;
}

// The settings and fonts of a pane's time bar, row header and grid (each may
// be null), read again; the grid's cell cache goes first.
template <class TimeBar, class Header, class Grid>
void LoadPaneChildSettings(TimeBar* timeBar, Header* header, Grid* grid)
{
    if (timeBar != nullptr) {
        timeBar->LoadSettings();
        timeBar->UpdateFonts();
    }
    if (header != nullptr) {
        header->LoadSettings();
        header->UpdateFonts();
    }
    if (grid != nullptr) {
        grid->ClearCellCache();
        grid->LoadSettings();
        grid->UpdateFonts();
    }
}

// The month selector (may be null) marks the month of the date.
void ShowMonthOf(qmt_plan::CMonthSelectorCtrl* selector, DayNumber date);

// The month selector's look: the "MonthSelectorCtrl..." keys with its
// current values as defaults; then it lays itself out again.
void LoadMonthSelectorSettings(qmt_plan::CMonthSelectorCtrl& selector, qmt_settings::ISettings* settings);

// Paints what a pane shows between its children: the corner above the row
// header while the month selector is hidden, the separator band below the
// time bar, the raised splitter right of the row header and, when not empty,
// a second raised splitter (the schedule's left of its statistics column).
void PaintPaneFrame(QWidget& pane, QPaintEvent* event, const QRect& corner, bool cornerShown,
                    qmt_draw::COLORREF cornerColor, const QRect& separatorBand, qmt_draw::COLORREF bandColor,
                    const QRect& splitter, const QRect& secondSplitter = QRect());

// What the row headers share.

// The font of the roster's and the schedule's top row header: the
// "ScheduleTopRowHeaderWnd..." keys, the name falling back to
// "ScreenFontName", the size "ScreenFontSize".
void LoadTopRowHeaderFont(qmt_plan::CRowHeaderBase& header, qmt_settings::ISettings* settings);

// The row header's fonts made again at its window's resolution.
void UpdateRowHeaderFonts(const QWidget& window, qmt_plan::CRowHeaderBase& header);

// What the day grids share.

// The hover texts of a grid into the info and notes bars (either may be
// null).
void SetGridBarTexts(qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar, const std::u16string& info,
                     const std::u16string& notes);

// Starts the tracker's drag selection in the grid, scrolling along its rows
// (`horizontal`) or down its lines, a tick each `scrollDelay` milliseconds;
// `onEnd` gets the tracker's result. False when the drag did not start.
bool StartSelectionDrag(QWidget& grid, qmt_plan::SelectionTracker& tracker, int scrollDelay, bool horizontal,
                        std::function<void(int result)> onEnd);

// The same, with the grid as the application's event filter while the drag
// runs (for KeepDragModifiers): installed after the tracker's filter, so it
// sees the drag's mouse events (and their keyboard state) before the tracker
// takes them.
void StartFilteredSelectionDrag(QWidget& grid, qmt_plan::SelectionTracker& tracker, int scrollDelay,
                                bool horizontal, std::function<void(int result)> onEnd);

// The tracker's messages to the grid: a move (its point to `onMove`) and a
// scroll tick (its flags and point to `onScroll`). False for other events.
bool DispatchTrackerMessage(QEvent* event, const std::function<void(const QPoint& point)>& onMove,
                            const std::function<void(unsigned flags, const QPoint& point)>& onScroll);

// A grid's application-wide filter during a drag: the keyboard state of the
// grid's own mouse events goes into `modifiers`.
void KeepDragModifiers(const QObject* watched, const QWidget& grid, const QEvent* event,
                       Qt::KeyboardModifiers& modifiers);

// A going grid lets go of its drag: its filter leaves the application and a
// drag still running ends without input.
void DropSelectionTracker(QObject& grid, std::unique_ptr<qmt_plan::SelectionTracker>& tracker);

// The line of a splitter drag, over the whole owner, children included;
// shown only while the drag runs.
class CSplitterLineOverlay : public QWidget
{
public:
    CSplitterLineOverlay(QWidget& owner, mxt::CLineTracker& tracker);

    // Drags the vertical splitter line (a horizontal one across the owner's
    // width when not `vertical`) from a screen point between the tracker's
    // limits over the owner's height; `onEnd` gets whether it moved (the
    // tracker then holds the position).
    void Track(const QPoint& screenPoint, int lineWidth, std::function<void(bool moved)> onEnd,
               bool vertical = true);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    mxt::CLineTracker& m_tracker;
};
