/*
 * Turns mouse positions into a day and a grid line, and from these feeds the hover texts, the day
 * selection and the hand-over to data input. A press goes through BeginSelection, tracker moves
 * and scrolls shift the end day, and EndSelection routes the result and then drops it. Two flags
 * carry the state: m_selectionPresent holds from the press until the selection is dropped,
 * m_selecting just until the drag ends. Painting goes to the base's Draw, which gets the first
 * visible date and line from here.
 */
#include "ScheduleTopGridWnd.h"

#include "CellContextMenu.h"
#include "ControlHelpers.h"
#include "DialogBarComboController.h"
#include "DialogBarInput.h"
#include "DrawBase.h"
#include "InfoBarTextFormatter.h"
#include "PainterDC.h"
#include "PlanPaneHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "TextWnd.h"
#include "Trackers.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <exception>
#include <qmt_data.h>
#include <qmt_filters.h>

namespace {

// What an employee line of a row kind shows: kinds above 4 act like empty
// lines, negative ones like the actual plan.
int EffectiveKind(int kind)
{
    return std::clamp(kind, qmt_plan::kRowKindActualPlan, qmt_plan::kRowKindEmpty);
}

// Employee lines that take a selection: actual plan, target plan, notes.
bool IsSelectableKind(int kind)
{
    const int effective = EffectiveKind(kind);
    return effective == qmt_plan::kRowKindActualPlan || effective == qmt_plan::kRowKindTargetPlan ||
           effective == qmt_plan::kRowKindNotes;
}

// Zero stands for "no group" in the ids handed to the data input.
std::int32_t IdOf(qmt_data::IGroup* group)
{
    return group == nullptr ? 0 : group->GetID();
}

} // namespace

CScheduleTopGridWnd::CScheduleTopGridWnd(IScheduleGridHost& host, qmt_toolkit::CSelectionState* rows,
                                         qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar,
                                         const ViewServices& services)
    : m_host(host), m_infoBar(infoBar), m_notesBar(notesBar), m_firstVisibleDate(host.GetFirstVisibleDate()),
      m_formatter(std::make_unique<qmt_plan::CInfoBarTextFormatter>()),
      m_tracker(std::make_unique<qmt_plan::SelectionTracker>()), m_entryHost(services.dataEntry),
      m_viewHost(services.host)
{
    // m_rows is a member of the base, so it cannot go into the initializer list.
    m_rows = rows;
    // Without tracking, Qt delivers mouse moves only while a button is held, and the hover texts
    // would not follow the mouse.
    setMouseTracking(true);
    // The grid paints every pixel itself, from a memory image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CScheduleTopGridWnd::~CScheduleTopGridWnd()
{
    DropSelectionTracker(*this, m_tracker);
}

bool CScheduleTopGridWnd::Create(QWidget* topPane)
{
    if (topPane == nullptr)
        return false;
    setParent(topPane);
    setObjectName(QStringLiteral("VM6ViewsScheduleTopGridWnd"));
    setGeometry(0, 0, 0, 0);
    hide();
    return true;
}

// Defaults are set first and then passed as the fallback of each read, so a missing key leaves the
// default in place. The look-ahead of 30 days has no key here and stays fixed.
void CScheduleTopGridWnd::LoadSettings()
{
    using namespace qmt_plan::settings_detail;
    CGridBase::LoadSettings(true);
    SetDefaults();
    m_fontName = u"Arial";
    m_fontSize = 9.0;
    m_filterActive = false;
    m_lookBackDays = 20;
    m_lookAheadDays = 30;
    m_selectionScrollDelay = 150;
    m_contextMenuAfterSelection = false;

    qmt_settings::ISettings* s = m_settings;
    m_planType = ReadInt(s, "ScheduleViewGroupRowPlanType", m_planType);
    qmt_plan::LoadScheduleEmployeeRowKinds(m_employeeRowKinds);
    m_noItemBorder = ReadBool(s, "GridDrawNoItemRowBorder", true);
    m_drawer->maxEntries = ReadInt(s, "ScheduleViewFieldEntryCount", m_drawer->maxEntries);
    // Only the schedule grid shows the rows' own colours (the calendar and
    // the printed plans keep the creator's default, off); the switch has a
    // key of its own, the note indicator follows the view.
    m_creator->useRowItemColors = ReadBool(s, "ScheduleViewUseRowItemColors", true);
    m_creator->showNoteIndicator = ReadBool(s, "ScheduleViewShowNoteIndicator", m_creator->showNoteIndicator);
    m_filterActive = ReadBool(s, "ViewFilterActive", m_filterActive);
    // A negative count becomes 0, which makes GetCellDateRange skip its backward loop. The scroll
    // delay below is kept at 1 or more in the same way.
    m_lookBackDays =
        std::max(0, ReadInt(s, "ScheduleTopGridWndPreEvaluationPreviousDayCount", m_lookBackDays));
    m_selectionScrollDelay =
        std::max(1, ReadInt(s, "ScheduleWndSelectionScrollTimerDelay", m_selectionScrollDelay));
    m_contextMenuAfterSelection =
        ReadBool(s, "ShowContextMenuAlwaysAfterSelection", m_contextMenuAfterSelection);
    // The fallbacks nest: the grid's own font key wins, then the general screen font, then the
    // default set above.
    m_fontName = ReadString(s, "ScheduleTopGridWndCellFontName", ReadString(s, "ScreenFontName", m_fontName));
    m_fontSize = ReadDouble(s, "ScreenFontSize", m_fontSize);
    m_fontSizeRatio = ReadInt(s, "ScheduleTopGridWndFontSizeRatio", m_fontSizeRatio);
    m_minRowHeightRatio = ReadInt(s, "ScheduleTopGridWndMinRowHeightRatio", m_minRowHeightRatio);
    m_creator->formatTodayCell = ReadBool(s, "FormatTodayCell", true);

    // These steps come last because they build on the values just read: the drawer's font needs
    // the name and size, and cells cached under the former settings are dropped.
    m_formatter->LoadSettings();
    UpdateCellDrawerFont();
    ClearCellCache();
}

void CScheduleTopGridWnd::UpdateFonts()
{
    // Fonts are measured outside a paint event here, so a 1 by 1 image supplies a device context
    // with this window's vertical resolution.
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    CGridBase::UpdateFonts(measure.DC());
}

void CScheduleTopGridWnd::SetRowHeight(int height)
{
    m_rowHeight = height;
}

// Sets the whole-pixel width. DayWidth ignores it while m_columns.fractional is set and uses the
// fractional width instead.
void CScheduleTopGridWnd::SetDayWidth(int width)
{
    m_columns.width = width;
}

// Stores the date without a repaint, which is left to the caller.
void CScheduleTopGridWnd::SetFirstVisibleDate(DayNumber date)
{
    m_firstVisibleDate = date;
}

void CScheduleTopGridWnd::RefreshHover()
{
    // No mouse event is at hand here, so the position is taken from the global cursor and mapped
    // into the window.
    const QPoint point = mapFromGlobal(QCursor::pos());
    if (rect().contains(point))
        UpdateHoverText(point);
}

// The days and the kept text stay behind, but they have no effect: the text, rectangle and cell
// queries test m_selectionPresent first.
void CScheduleTopGridWnd::ClearSelection()
{
    m_selectionPresent = false;
    m_selecting = false;
    m_selectionStartRow = -1;
    m_selectionEndRow = -1;
}

// Null means "no filter", both when filtering is switched off in the settings and when the host
// has no filter object.
qmt_filters::IFilter* CScheduleTopGridWnd::GetActiveFilter()
{
    if (!m_filterActive || m_viewHost.filters == nullptr)
        return nullptr;
    return m_viewHost.filters->GetActiveFilter();
}

double CScheduleTopGridWnd::DayWidth() const
{
    return m_columns.fractional ? m_columns.fractionalWidth : static_cast<double>(m_columns.width);
}

std::pair<DayNumber, int> CScheduleTopGridWnd::CellFromPoint(const QPoint& point) const
{
    // With the mouse outside the window, x still yields a day at the visible edge. The inner max
    // keeps the clamp's upper bound from falling below its lower one while the window has zero
    // width.
    const int x = std::clamp(point.x(), 0, std::max(0, width() - 1));
    const double dayWidth = DayWidth();
    // The quotient is cut to whole columns: with a day width of 25.5, x = 50 gives column 1 and x
    // = 51 gives column 2. A zero width falls back to the first visible day instead of dividing by
    // it.
    const DayNumber day = m_firstVisibleDate + (dayWidth > 0 ? static_cast<DayNumber>(x / dayWidth) : 0);
    const int h = m_rowHeight;
    if (h <= 0)
        return {day, -1};
    // A point on a row's lower border line belongs to that row.
    const int y = point.y();
    // With a row height of 20, y = 20 gives 39 / 20 - 1 = 0, still the first line, and y = 21
    // gives 40 / 20 - 1 = 1. Points above the window count as the first line.
    const int index = y <= 0 ? 0 : (y + h - 1) / h - 1;
    return {day, m_host.FirstVisibleLine() + std::max(0, index)};
}

// All checks run before the first member is written, so a refused press changes nothing. An
// employee line needs both a selectable kind and employment on that day; a group line needs just
// its group.
bool CScheduleTopGridWnd::BeginSelection(const QPoint& point)
{
    const auto [day, line] = CellFromPoint(point);
    if (line < 0)
        return false;
    qmt_plan::ScheduleRowKey key;
    int kind = qmt_plan::kRowKindActualPlan;
    std::u16string name;
    if (!GetRowInfo(line, key, kind, name))
        return false;
    if (key.employee != nullptr && (!IsSelectableKind(kind) || !key.employee->IsEmployedOn(day)))
        return false;
    if (key.employee == nullptr && key.group == nullptr)
        return false;
    m_selectionStartDay = m_selectionEndDay = day;
    m_selectionStartRow = m_selectionEndRow = line;
    m_selectionPresent = true;
    m_selecting = true;
    m_keptSelectionText.clear();
    // Repainting the selection's rectangle is enough here, as the other cells have not changed.
    update(GetSelectionRect());
    UpdateHoverText(point);
    return true;
}

QRect CScheduleTopGridWnd::GetSelectionRect() const
{
    if (!m_selectionPresent || m_selectionStartRow < 0)
        return {};
    const int h = m_rowHeight;
    const int top = (m_selectionStartRow - m_host.FirstVisibleLine()) * h;
    // The days are widened to signed 64-bit values so that a selection beginning left of the first
    // visible date gives a negative column instead of wrapping around.
    const auto first = static_cast<long long>(m_firstVisibleDate);
    const auto lowDay = static_cast<long long>(std::min(m_selectionStartDay, m_selectionEndDay));
    const auto highDay = static_cast<long long>(std::max(m_selectionStartDay, m_selectionEndDay));
    const int left = m_columns.Edge(0, static_cast<int>(lowDay - first));
    // The right edge is the left edge of the day after the last one. With first visible date 100
    // and days 103 to 105 selected, the columns run from edge 3 to edge 6.
    const int right = m_columns.Edge(0, static_cast<int>(highDay - first + 1));
    QRect area(QPoint(left - m_dayBorderWidth, top - m_thickRowBorderWidth),
               QPoint(right + m_dayBorderWidth - 1, top + h + m_thickRowBorderWidth - 1));
    // Cutting to the client area matters after scrolling, when part of the selection may lie
    // outside the window.
    return area & rect();
}

bool CScheduleTopGridWnd::IsCellSelected(DayNumber date, int row)
{
    if (!m_selectionPresent)
        return false;
    // A drag to the left leaves the end day before the start day, so both bounds are sorted: start
    // 105 and end 102 select 102 to 105.
    return date >= std::min(m_selectionStartDay, m_selectionEndDay) &&
           date <= std::max(m_selectionStartDay, m_selectionEndDay) &&
           row >= std::min(m_selectionStartRow, m_selectionEndRow) &&
           row <= std::max(m_selectionStartRow, m_selectionEndRow);
}

// The argument is a grid line, while the current row is an index into the row list, and one row
// can span several lines. The line is therefore resolved to its owning row and compared by
// address, which highlights the row's lines together.
bool CScheduleTopGridWnd::IsRowHighlighted(int row)
{
    if (m_rows == nullptr)
        return false;
    const int current = m_host.CurrentRow();
    // The host's current row may not fit the list, so it is checked before it is used as an index.
    if (current < 0 || static_cast<std::size_t>(current) >= m_rows->m_rows.size())
        return false;
    int lineInRow = 0, lineCount = 0;
    const qmt_toolkit::SelectionRow* owner = qmt_plan::FindScheduleRow(
        m_rows, row, m_linesPerGroupRow, static_cast<int>(m_employeeRowKinds.size()), lineInRow, lineCount);
    return owner != nullptr && owner == m_rows->m_rows[static_cast<std::size_t>(current)].get();
}

// Both ends of the range are inclusive. With date 100 and day 97 as the nearest cached day before
// it, the range starts at 98; with no cached day within reach, it extends the full look-back and
// look-ahead.
std::pair<DayNumber, DayNumber> CScheduleTopGridWnd::GetCellDateRange(DayNumber date, int line, bool groupRow)
{
    // The days around the date that are not built yet are built with it, up
    // to the first day that is.
    DayNumber first = date;
    // The test on first stops the loop at day 0, so the subtraction cannot go below it.
    for (int back = 1; back <= m_lookBackDays && first > 0; ++back) {
        if (IsDayDataCached(line, date - static_cast<DayNumber>(back), groupRow))
            break;
        first = date - static_cast<DayNumber>(back);
    }
    DayNumber last = date;
    for (int ahead = 1; ahead <= m_lookAheadDays; ++ahead) {
        if (IsDayDataCached(line, date + static_cast<DayNumber>(ahead), groupRow))
            break;
        last = date + static_cast<DayNumber>(ahead);
    }
    return {first, last};
}

std::u16string CScheduleTopGridWnd::GetSelectionText() const
{
    if (!m_selectionPresent)
        return {};
    // After the drag the kept text is returned, so the row is not looked up again while the input
    // runs.
    if (!m_selecting)
        return m_keptSelectionText;
    qmt_plan::ScheduleRowKey key;
    int kind = qmt_plan::kRowKindActualPlan;
    std::u16string name;
    if (!GetRowInfo(m_selectionStartRow, key, kind, name))
        return {};
    const DayNumber from = std::min(m_selectionStartDay, m_selectionEndDay);
    const DayNumber to = std::max(m_selectionStartDay, m_selectionEndDay);
    if (key.employee == nullptr)
        return m_formatter->GetSelectionText(name, from, to, m_planType);
    // Plan type 1 is the target plan and 0 the actual plan; a notes line counts as actual. Group
    // lines use the plan type of the settings instead, as in UpdateHoverText and RouteSelection.
    const std::int32_t planType = EffectiveKind(kind) == qmt_plan::kRowKindTargetPlan ? 1 : 0;
    return m_formatter->GetEmployeeSelectionText(key.employee, from, to, planType, name);
}

void CScheduleTopGridWnd::SetBarTexts(const std::u16string& info, const std::u16string& notes)
{
    SetGridBarTexts(m_infoBar, m_notesBar, info, notes);
}

// A selection takes precedence over the cell under the mouse, and outside the window both bars are
// emptied. On a line without a row only the date is shown. A cell without data leaves the texts
// empty.
void CScheduleTopGridWnd::UpdateHoverText(const QPoint& point)
{
    if (m_selectionPresent) {
        SetBarTexts(GetSelectionText(), {});
        return;
    }
    if (!rect().contains(point)) {
        SetBarTexts({}, {});
        return;
    }
    std::u16string info, notes;
    try {
        const auto [day, line] = CellFromPoint(point);
        qmt_plan::ScheduleRowKey key;
        int kind = qmt_plan::kRowKindActualPlan;
        std::u16string name;
        if (line >= 0 && GetRowInfo(line, key, kind, name)) {
            if (key.employee != nullptr) {
                if (const qmt_plan::CEmployeeScheduleDateData* data = GetEmployeeData(key, day, line, kind)) {
                    const std::int32_t planType = EffectiveKind(kind) == qmt_plan::kRowKindTargetPlan ? 1 : 0;
                    info = m_formatter->GetEmployeeDateText(*data, day, planType, name);
                    if (data->note != nullptr && data->note->GetText() != nullptr)
                        notes = data->note->GetText();
                }
            } else if (key.group != nullptr) {
                if (const qmt_plan::CGroupScheduleDateData* data = GetGroupData(key, day, line))
                    info = m_formatter->GetGroupDateText(*data, day, m_planType, name);
            }
        } else {
            info = m_formatter->GetDateText(day, m_planType, true);
        }
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"The hover text of the schedule grid", e);
        info.clear();
        notes.clear();
    }
    SetBarTexts(info, notes);
}

// Any result but a cancel accepts the selection. A right press during the drag ends it with the
// cell menu, as does the setting for a menu after each selection.
void CScheduleTopGridWnd::StartDrag()
{
    StartFilteredSelectionDrag(*this, *m_tracker, m_selectionScrollDelay, true, [this](int result) {
        EndSelection(result != qmt_plan::kTrackerCancelled,
                     result == qmt_plan::kTrackerRightPress || m_contextMenuAfterSelection);
    });
}

bool CScheduleTopGridWnd::eventFilter(QObject* watched, QEvent* event)
{
    KeepDragModifiers(watched, *this, event, m_dragModifiers);
    return QWidget::eventFilter(watched, event);
}

void CScheduleTopGridWnd::TrackerMove(QPoint point)
{
    point.setX(std::clamp(point.x(), 0, std::max(0, width() - 1)));
    const DayNumber day = CellFromPoint(point).first;
    if (m_selectionPresent && m_selecting && day != m_selectionEndDay) {
        // The rectangle is taken before and after the change, and their union is repainted, so
        // days that drop out of a shrinking selection are redrawn as well.
        const QRect before = GetSelectionRect();
        m_selectionEndDay = day;
        update((before | GetSelectionRect()) & rect());
    }
    UpdateHoverText(point);
}

void CScheduleTopGridWnd::TrackerScroll(unsigned flags, const QPoint& point)
{
    // Horizontal only: the selection never leaves its row.
    if ((flags & qmt_plan::kTrackerScrollLeft) != 0 && m_firstVisibleDate > 0)
        m_host.SetFirstVisibleDate(m_firstVisibleDate - 1, true);
    else if ((flags & qmt_plan::kTrackerScrollRight) != 0)
        m_host.SetFirstVisibleDate(m_firstVisibleDate + 1, true);
    // The schedule window keeps the date (clamped); the grid follows it.
    const DayNumber date = m_host.GetFirstVisibleDate();
    if (date != m_firstVisibleDate) {
        m_firstVisibleDate = date;
        update();
    }
    // The mouse may be still while the grid scrolls under it, so the same point is evaluated
    // again: it now lies over another day, which becomes the end of the selection.
    TrackerMove(point);
}

void CScheduleTopGridWnd::EndSelection(bool accepted, bool contextMenu)
{
    // The text must be taken while m_selecting is still set, because afterwards GetSelectionText
    // returns this very member.
    m_keptSelectionText = GetSelectionText();
    m_selecting = false;
    if (accepted && m_selectionPresent && m_selectionStartRow >= 0)
        RouteSelection(contextMenu);
    // Dropped after routing, so the selection stays present while the input or menu runs and
    // mousePressEvent refuses a new one until then.
    ClearSelection();
    update();
    UpdateHoverText(mapFromGlobal(QCursor::pos()));
}

// The order of the cases decides: a notes line goes to its own input with or without Ctrl, then a
// menu request wins over Ctrl, and Ctrl wins over applying the dialog bar's entry.
void CScheduleTopGridWnd::RouteSelection(bool contextMenu)
{
    qmt_plan::ScheduleRowKey key;
    int kind = qmt_plan::kRowKindActualPlan;
    std::u16string name;
    if (!GetRowInfo(m_selectionStartRow, key, kind, name))
        return;
    const DayNumber from = std::min(m_selectionStartDay, m_selectionEndDay);
    const DayNumber to = std::max(m_selectionStartDay, m_selectionEndDay);
    const bool ctrl = (m_dragModifiers & Qt::ControlModifier) != 0;
    // A copy: the input's send applies the answer, whose events re-enter the
    // views.
    const DataEntryHost host = m_entryHost;
    DialogBarComboController* dialogBar = m_viewHost.DialogBarController();
    const DialogBarSelection entry =
        dialogBar != nullptr ? dialogBar->GetCurrentEntry() : DialogBarSelection{};

    // Nothing the row key points to is used after the input: its send
    // applies the service's answer to the data module.
    if (key.employee != nullptr && EffectiveKind(kind) == qmt_plan::kRowKindNotes) {
        ApplyDialogBarEntryToNotesRow(host, key.employee->GetID(), from, to, contextMenu, entry);
        return;
    }
    if (key.employee == nullptr && key.group == nullptr)
        return;
    const bool groupRow = key.employee == nullptr;
    // Group lines can be selected in any case, but their days go on to the input or menu only if
    // this setting, off by default, allows it.
    if (groupRow && !ReadBoolSetting(host, "ViewGroupCellEnableDataInput", false))
        return;
    const std::int32_t planType =
        groupRow ? m_planType : (EffectiveKind(kind) == qmt_plan::kRowKindTargetPlan ? 1 : 0);
    qmt_filters::IFilter* filter = GetActiveFilter();
    // The row is passed on as plain ids. A group line has employee id 0; an employee line carries
    // the id of the group it is listed under, or 0 without one.
    SelectionRow row;
    row.groupId = groupRow ? IdOf(key.group) : IdOf(key.rowGroup);
    row.employeeId = groupRow ? 0 : key.employee->GetID();
    if (contextMenu) {
        if (groupRow)
            ShowGroupCellContextMenu(host, row.groupId, from, to, planType, filter);
        else
            ShowEmployeeCellContextMenu(host, row.employeeId, from, to, planType, filter);
        return;
    }
    if (ctrl) {
        PickDialogBarEntryFromCells(host, row, from, to, planType, filter, dialogBar);
        return;
    }
    ApplyDialogBarEntry(host, row, from, to, planType, entry, filter);
}

bool CScheduleTopGridWnd::event(QEvent* event)
{
    // Tracker messages arrive as events of this window and are consumed here; the rest takes Qt's
    // normal route.
    const bool message = DispatchTrackerMessage(
        event, [this](const QPoint& point) { TrackerMove(point); },
        [this](unsigned flags, const QPoint& point) { TrackerScroll(flags, point); });
    return message || QWidget::event(event);
}

void CScheduleTopGridWnd::mousePressEvent(QMouseEvent* event)
{
    // A press during a running drag or while a selection is still being routed is swallowed, so it
    // cannot overwrite the selected days.
    if (m_tracker->IsTracking() || m_selectionPresent) {
        event->accept();
        return;
    }
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_dragModifiers = event->modifiers();
        if (BeginSelection(point))
            StartDrag();
    } else if (event->button() == Qt::RightButton) {
        // There is no drag for the right button: the selection begins and ends in the same press,
        // so the menu gets exactly one day.
        m_dragModifiers = event->modifiers();
        if (BeginSelection(point))
            EndSelection(true, true);
    }
    event->accept();
}

void CScheduleTopGridWnd::mouseMoveEvent(QMouseEvent* event)
{
    m_mouseTracked = true;
    UpdateHoverText(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CScheduleTopGridWnd::leaveEvent(QEvent* event)
{
    m_mouseTracked = false;
    // With a selection present the bars keep its text, even when the mouse leaves the window
    // during a drag.
    if (!m_selectionPresent)
        SetBarTexts({}, {});
    QWidget::leaveEvent(event);
}

void CScheduleTopGridWnd::paintEvent(QPaintEvent* event)
{
    PaintBuffered(
        *this, event, u"Painting the schedule grid",
        [this](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip) {
            Paint(dc, client, clip);
        },
        true);
}

void CScheduleTopGridWnd::Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip)
{
    Draw(dc, m_firstVisibleDate, m_host.FirstVisibleLine(), client, clip, true, nullptr);
}
