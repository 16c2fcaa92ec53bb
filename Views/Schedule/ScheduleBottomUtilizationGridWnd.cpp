/*
 * Shows staff utilisation per day and row, and lets the user mark a range of days in one
 * shift-type row to open a dialog or a context menu for it. A press starts the selection, moves
 * and edge scrolling change its end day, and the release or the tracker's end callback finishes it
 * through EndSelection. DayAt and LineAt turn points into days and lines for all of this and for
 * the hover text. The selection fields decide what is highlighted, what the info bar shows and
 * whether a new press is accepted, so they stay set until the menu or dialog has returned.
 */
#include "ScheduleBottomUtilizationGridWnd.h"

#include "CellContextMenu.h"
#include "InfoBarTextFormatter.h"
#include "PainterDC.h"
#include "PlanPaneHelpers.h"
#include "PlanSettings.h"
#include "SpecialShiftRequirementDlg.h"
#include "TextWnd.h"
#include "Trackers.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>
#include <qmt_data_groups.h>
#include <qmt_data_shift_types.h>

using namespace qmt_plan::settings_detail;

CScheduleBottomUtilizationGridWnd::CScheduleBottomUtilizationGridWnd(qmt_plan::CStaffUtilizationList& list,
                                                                     const DataEntryHost& host,
                                                                     QWidget* parent)
    : QWidget(parent), openDialog(OpenSpecialShiftRequirementDialog), m_host(host),
      m_formatter(std::make_unique<qmt_plan::CInfoBarTextFormatter>()), m_firstVisibleDate(GetToday()),
      m_tracker(std::make_unique<qmt_plan::SelectionTracker>())
{
    // The menu's callback reads openDialog when it is used, not now, so a dialog function assigned
    // later also serves the menu. With none set, the callback answers -1.
    openMenu = [this](std::int32_t shiftTypeId, std::int32_t groupId, DayNumber from, DayNumber to) {
        return ShowUtilizationCellContextMenu(
            m_host, shiftTypeId, groupId, from, to,
            [this](qmt_data::IShiftType* shiftType, qmt_data::IGroup* group, std::uint32_t first,
                   std::uint32_t last) {
                return openDialog ? openDialog(m_host, shiftType, group, first, last) : -1;
            });
    };
    // Only the address is kept, so the list must outlive the grid.
    m_list = &list;
    m_planType = 0;
    m_noItemBorder = true;
    m_fontName = u"Arial";
    m_fontSize = 9.0;
    setObjectName(QStringLiteral("VM6ViewsScheduleBottomUtilizationGridWnd"));
    setMouseTracking(true);
    // The grid paints every pixel itself, from a memory image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CScheduleBottomUtilizationGridWnd::~CScheduleBottomUtilizationGridWnd()
{
    // A drag still running ends without reaching this half-destroyed grid.
    DropSelectionTracker(*this, m_tracker);
}

void CScheduleBottomUtilizationGridWnd::LoadSettings()
{
    CGridBase::LoadSettings(true);
    qmt_settings::ISettings* s = m_settings;
    m_planType = ReadInt(s, "ScheduleBottomUtilizationGridPlanType", 0);
    m_noItemBorder = ReadBool(s, "GridDrawNoItemRowBorder", true);
    // A negative count becomes 0, with which GetCellDateRange adds no earlier days.
    m_lookBackDays =
        std::max(0, ReadInt(s, "ScheduleBottomUtilizationGridWndPreEvaluationPreviousDayCount", 20));
    m_lookAheadDays = 30;
    m_selectionScrollDelay = std::max(1, ReadInt(s, "ScheduleWndSelectionScrollTimerDelay", 150));
    m_contextMenuAlways = ReadBool(s, "ShowContextMenuAlwaysAfterSelection", false);
    // The grid's own font name wins, then the common screen font, then Arial.
    m_fontName = ReadString(s, "ScheduleBottomUtilizationGridWndCellFontName",
                            ReadString(s, "ScreenFontName", u"Arial"));
    m_fontSize = ReadDouble(s, "ScreenFontSize", 9.0);
    // The fallback is the present value, so without a stored key both ratios stay as they are.
    m_fontSizeRatio = ReadInt(s, "ScheduleBottomUtilizationGridWndFontSizeRatio", m_fontSizeRatio);
    m_minRowHeightRatio =
        ReadInt(s, "ScheduleBottomUtilizationGridWndMinRowHeightRatio", m_minRowHeightRatio);
    m_formatter->LoadSettings();
    m_creator->formatTodayCell = ReadBool(s, "FormatTodayCell", true);
    // Cached cells were made under the old settings, so the cache is emptied once all of them are
    // in place.
    UpdateCellDrawerFont();
    ClearCellCache();
}

void CScheduleBottomUtilizationGridWnd::UpdateFonts()
{
    // Text can be measured only with a device context, and outside painting there is none; a
    // one-pixel image with this widget's resolution stands in for it.
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    CGridBase::UpdateFonts(measure.DC());
}

// Returns the day under an x, held inside the window so that a drag past an edge gives the day at
// that edge. With columns 90 wide, x = 200 is the first visible day plus 2, and x = -5 is the
// first visible day itself.
DayNumber CScheduleBottomUtilizationGridWnd::DayAt(int x) const
{
    // The lower bound of 1 avoids a division by zero while the columns have no width.
    const int width = std::max(1, m_columns.IntegerWidth());
    const int clamped = std::clamp(x, 0, std::max(0, this->width() - 1));
    return m_firstVisibleDate + DayNumber(clamped / width);
}

int CScheduleBottomUtilizationGridWnd::LineAt(int y) const
{
    if (m_rowHeight <= 0)
        return -1;
    // A point on a line's lower border belongs to that line.
    const int lines = y > 0 ? (y + m_rowHeight - 1) / m_rowHeight : 0;
    return firstVisibleLine() + std::max(0, lines - 1);
}

// Starts a selection of one day and returns false, with nothing changed, where none can start.
// Only a row that stands for exactly one shift type qualifies, because the menu and the dialog
// take a single shift type.
bool CScheduleBottomUtilizationGridWnd::BeginSelection(DayNumber day, int line)
{
    const int row = m_list->GetItemIndexAtRow(line);
    if (row < 0)
        return false;
    const qmt_plan::CStaffUtilizationListItem& item = *m_list->items[std::size_t(row)];
    if (!item.isShiftTypeItem || item.shiftTypes.size() != 1)
        return false;
    m_selectionStartDay = m_selectionEndDay = day;
    m_selectionStartRow = m_selectionEndRow = row;
    m_selectionPresent = true;
    m_selecting = true;
    update();
    RefreshHover();
    return true;
}

void CScheduleBottomUtilizationGridWnd::MoveSelection(DayNumber day)
{
    // Most moves stay within a day, and leaving early saves a repaint for each of them. The start
    // day is kept, so the end may lie before it.
    if (!m_selecting || day == m_selectionEndDay)
        return;
    m_selectionEndDay = day;
    update();
    RefreshHover();
}

// Finishes the selection: when accepted, it opens the menu or the dialog for the marked days, then
// clears the selection. The range is copied first, because a refresh while either is open may
// clear the fields. A drag to the left is put in order here: start 10 and end 7 give 7 to 10.
void CScheduleBottomUtilizationGridWnd::EndSelection(bool accepted, bool contextMenu)
{
    const bool present = m_selectionPresent;
    const int row = m_selectionStartRow;
    const DayNumber from = std::min(m_selectionStartDay, m_selectionEndDay);
    const DayNumber to = std::max(m_selectionStartDay, m_selectionEndDay);
    // The text must be taken while m_selecting is still set, since HoverText composes it only
    // then. Afterwards it returns this copy, which stays valid even if the rows change while a
    // menu or dialog is open.
    m_keptSelectionText = HoverText(QPoint(-1, -1));
    // From here mouse moves no longer change the range, but m_selectionPresent keeps it
    // highlighted and makes mousePressEvent swallow further presses.
    m_selecting = false;
    // The row is checked against the list again, as the rows may have been rebuilt since the
    // press.
    if (accepted && present && row >= 0 && std::size_t(row) < m_list->items.size()) {
        const qmt_plan::CStaffUtilizationListItem& item = *m_list->items[std::size_t(row)];
        qmt_data::IShiftType* shiftType = item.shiftTypes.size() == 1 ? item.shiftTypes[0] : nullptr;
        if (shiftType != nullptr && item.group != nullptr) {
            // By id: what the menu or the dialog sends applies the service's
            // answer to the data module, which may rebuild the rows. The
            // dialog hands its send's result to the host itself, so its end
            // code goes no further: the host reacts once to a lost login.
            if (contextMenu || m_contextMenuAlways) {
                if (openMenu)
                    openMenu(shiftType->GetID(), item.group->GetID(), from, to);
            } else if (openDialog) {
                openDialog(m_host, shiftType, item.group, from, to);
            }
        }
    }
    // Comes after the menu or dialog has returned, so the marked days stay visible while it is
    // open. The hover can then go back to the cell under the mouse.
    ClearSelection();
    update();
    RefreshHover();
}

void CScheduleBottomUtilizationGridWnd::ClearSelection()
{
    // A drag still running ends with the selection, opening nothing.
    if (m_tracker && m_tracker->IsTracking()) {
        // The callback is removed before the grab is given up; otherwise ending the drag would
        // call EndSelection and open the dialog.
        m_tracker->onEnd = nullptr;
        m_tracker->GrabLost();
    }
    m_selectionPresent = false;
    m_selecting = false;
    m_selectionStartRow = m_selectionEndRow = -1;
    m_selectionButton = Qt::NoButton;
}

// Both ends of the range count as selected. Lines are compared by their row, so every line of a
// selected row is marked, and a line without a row gives -1 and never matches.
bool CScheduleBottomUtilizationGridWnd::IsCellSelected(DayNumber date, int line)
{
    if (!m_selectionPresent)
        return false;
    const int row = m_list->GetItemIndexAtRow(line);
    return date >= std::min(m_selectionStartDay, m_selectionEndDay) &&
           date <= std::max(m_selectionStartDay, m_selectionEndDay) &&
           row >= std::min(m_selectionStartRow, m_selectionEndRow) &&
           row <= std::max(m_selectionStartRow, m_selectionEndRow);
}

bool CScheduleBottomUtilizationGridWnd::IsRowHighlighted(int line)
{
    const int current = currentRow();
    return current >= 0 && m_list->GetItemIndexAtRow(line) == current;
}

// Returns the days to count together when a cell is missing, both ends included and the date
// itself always among them. With 20 days back, 30 ahead, date 100 and day 95 cached, the walk back
// stops at 96, and with nothing cached ahead the result is 96 to 130.
std::pair<DayNumber, DayNumber> CScheduleBottomUtilizationGridWnd::GetCellDateRange(DayNumber date, int item)
{
    // Days around the date, so that scrolling by a few days finds them in
    // the cache, up to the nearest days already counted on either side.
    DayNumber first = date;
    // The test first > 1 keeps the range from going below day 1: from date 3 it takes 2 and 1,
    // then stops.
    for (int back = 1; back <= m_lookBackDays && first > 1; ++back) {
        if (IsCached(item, date - DayNumber(back)))
            break;
        first = date - DayNumber(back);
    }
    DayNumber last = date;
    for (int ahead = 1; ahead <= m_lookAheadDays; ++ahead) {
        if (IsCached(item, date + DayNumber(ahead)))
            break;
        last = date + DayNumber(ahead);
    }
    return {first, last};
}

// Builds the info bar text. A selection comes first and ignores the point, which is why callers
// may pass (-1, -1). Without one, a point outside the grid gives no text, a line without a row
// gives the date alone, and a cell gives its count, for shift types along with the minimum and
// maximum.
std::u16string CScheduleBottomUtilizationGridWnd::HoverText(const QPoint& point) const
{
    auto nameOf = [](const qmt_plan::CStaffUtilizationListItem& item) {
        return item.name.empty() ? item.GetDisplayText() : item.name;
    };
    if (m_selectionPresent) {
        if (!m_selecting)
            return m_keptSelectionText;
        const int row = m_selectionStartRow;
        if (row < 0 || std::size_t(row) >= m_list->items.size())
            return {};
        return m_formatter->GetSelectionText(nameOf(*m_list->items[std::size_t(row)]),
                                             std::min(m_selectionStartDay, m_selectionEndDay),
                                             std::max(m_selectionStartDay, m_selectionEndDay), m_planType);
    }
    if (!rect().contains(point))
        return {};
    const DayNumber day = DayAt(point.x());
    const int line = LineAt(point.y());
    const int row = m_list->GetItemIndexAtRow(line);
    if (row < 0)
        return m_formatter->GetDateText(day, m_planType, false);
    qmt_plan::UtilizationValues values;
    // The cache is filled on a miss: the hover asks what the painting shows.
    auto* self = const_cast<CScheduleBottomUtilizationGridWnd*>(this);
    // Without values the text is empty, so the bar never shows figures that were not filled in.
    if (!self->GetValues(day, line, values))
        return {};
    const qmt_plan::CStaffUtilizationListItem& item = *m_list->items[std::size_t(row)];
    if (item.isShiftTypeItem != 0)
        return m_formatter->GetUtilizationShiftTypeText(nameOf(item), day, values.count, values.minimum,
                                                        values.maximum, m_planType);
    return m_formatter->GetUtilizationLeaveTypeText(nameOf(item), day, values.count, m_planType);
}

void CScheduleBottomUtilizationGridWnd::ShowHoverText(const QPoint& point)
{
    if (m_infoBar != nullptr)
        m_infoBar->SetText(HoverText(point));
}

void CScheduleBottomUtilizationGridWnd::RefreshHover()
{
    if (m_selectionPresent) {
        ShowHoverText(QPoint(-1, -1));
        return;
    }
    if (const std::optional<QPoint> cursor = CursorInside(*this))
        ShowHoverText(*cursor);
}

void CScheduleBottomUtilizationGridWnd::leaveEvent(QEvent* event)
{
    // The text of a selection stays while a drag leaves the window or a dialog is open.
    if (m_infoBar != nullptr && !m_selectionPresent)
        m_infoBar->SetText(u"");
    QWidget::leaveEvent(event);
}

void CScheduleBottomUtilizationGridWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // One selection at a time: a second press during a drag, or while a menu or dialog is open, is
    // accepted and dropped so that it cannot restart the range.
    if (m_tracker->IsTracking() || m_selectionPresent) {
        event->accept();
        return;
    }
    const QPoint point = event->position().toPoint();
    if (!BeginSelection(DayAt(point.x()), LineAt(point.y())))
        return;
    // mouseReleaseEvent ends the selection only for this button. A right-button selection has no
    // tracker and relies on the ordinary move and release events.
    m_selectionButton = event->button();
    // The left button's drag scrolls the days while it is past an edge.
    if (event->button() == Qt::LeftButton)
        StartDrag();
}

void CScheduleBottomUtilizationGridWnd::StartDrag()
{
    StartSelectionDrag(*this, *m_tracker, m_selectionScrollDelay, true, [this](int result) {
        // A cancelled drag opens nothing, and a right press during the drag asks for the menu
        // instead of the dialog.
        EndSelection(result != qmt_plan::kTrackerCancelled, result == qmt_plan::kTrackerRightPress);
    });
}

void CScheduleBottomUtilizationGridWnd::TrackerScroll(unsigned flags, const QPoint& point)
{
    // Horizontal only: the selection never leaves its row.
    if ((flags & qmt_plan::kTrackerScrollLeft) != 0 && m_firstVisibleDate > 0) {
        if (moveFirstVisibleDate)
            moveFirstVisibleDate(m_firstVisibleDate - 1);
    } else if ((flags & qmt_plan::kTrackerScrollRight) != 0) {
        if (moveFirstVisibleDate)
            moveFirstVisibleDate(m_firstVisibleDate + 1);
    }
    update();
    // Follows the scroll because DayAt counts from m_firstVisibleDate: once that has gone from 100
    // to 99, a pointer past the left edge is held at x = 0 and gives 99, so the range grows with
    // each scroll step.
    MoveSelection(DayAt(point.x()));
}

bool CScheduleBottomUtilizationGridWnd::event(QEvent* event)
{
    const bool message = DispatchTrackerMessage(
        event, [this](const QPoint& point) { MoveSelection(DayAt(point.x())); },
        [this](unsigned flags, const QPoint& point) { TrackerScroll(flags, point); });
    return message || QWidget::event(event);
}

void CScheduleBottomUtilizationGridWnd::mouseMoveEvent(QMouseEvent* event)
{
    // During a selection the move extends the range, and MoveSelection refreshes the text itself;
    // otherwise the text follows the mouse.
    if (m_selecting)
        MoveSelection(DayAt(event->position().toPoint().x()));
    else
        ShowHoverText(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CScheduleBottomUtilizationGridWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_selecting || event->button() != m_selectionButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release point counts too, as the mouse may have reached another day since the last move
    // event.
    MoveSelection(DayAt(event->position().toPoint().x()));
    EndSelection(true, event->button() == Qt::RightButton);
}

void CScheduleBottomUtilizationGridWnd::paintEvent(QPaintEvent* event)
{
    PaintBuffered(
        *this, event, u"Painting the utilisation grid",
        [this](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip) {
            // The drawing starts at the same first day and first line that DayAt and LineAt count
            // from, which keeps clicks and hover text on the cells that are shown.
            Draw(dc, m_firstVisibleDate, firstVisibleLine(), client, clip, true, nullptr);
        });
}
