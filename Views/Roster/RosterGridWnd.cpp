/*
 * Shows the roster cells and turns mouse input on them into actions. A press starts a selection on
 * one day, dragging extends it over lines, and its end routes the rows and cells to the context
 * menu, the dialog bar's entry or, with Ctrl, the dialog bar's choice of entry. The info and notes
 * bars follow the pointer, or the selection while there is one. Lines are counted over the whole
 * roster list and depend on the visible period, so hit testing, selection and painting must use
 * the same period and first visible line.
 */
#include "RosterGridWnd.h"

#include "CellContextMenu.h"
#include "ControlHelpers.h"
#include "RosterEmployeeSelectionDlg.h"
#include "DialogBarComboController.h"
#include "DrawBase.h"
#include "InfoBarTextFormatter.h"
#include "PainterDC.h"
#include "PlanPaneHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "RosterPlannerWnd.h"
#include "RosterWnd.h"
#include "TextWnd.h"
#include "Trackers.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>
#include <exception>
#include <iterator>
#include <qmt_data.h>
#include <qmt_filters.h>

namespace {

// Between the captions of the selected rows in the info bar.
constexpr char16_t kRowListSeparator[] = u", ";

// Rounds down where C++ division rounds toward zero; the divisor must be positive. With rows of 20
// pixels, -1 gives -((1 + 19) / 20) = -1, while plain division gives 0 and would put a point above
// the grid into the first line. -20 still gives -1, and -21 gives -2.
int FloorDiv(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

CRosterGridWnd::CRosterGridWnd(CRosterPlannerWnd& planner, qmt_plan::CTextWnd* infoBar,
                               qmt_plan::CTextWnd* notesBar, const ViewServices& services)
    : m_planner(planner), m_infoBar(infoBar), m_notesBar(notesBar),
      m_formatter(std::make_unique<qmt_plan::CInfoBarTextFormatter>()),
      m_tracker(std::make_unique<qmt_plan::SelectionTracker>()), m_services(services),
      m_firstVisibleDate(planner.GetRosterWnd().GetFirstVisibleDate()),
      m_paintBuffer(std::make_unique<mxt::CPaintBuffer>())
{
    m_rosterList = planner.GetRosterList();
    m_fontName = u"Arial";
    m_fontSize = 9.0;
    // Move events are needed without a pressed button too, as the info bar follows the pointer.
    setMouseTracking(true);
    // The grid paints every pixel itself, from a memory image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CRosterGridWnd::~CRosterGridWnd()
{
    // The tracker is dropped while the window's members still exist, because its callback calls
    // back into this window.
    DropSelectionTracker(*this, m_tracker);
}

bool CRosterGridWnd::Create()
{
    MakeHiddenChild(*this, &m_planner, "VM6ViewsRosterGridWnd");
    return true;
}

void CRosterGridWnd::LoadSettings()
{
    using namespace qmt_plan::settings_detail;
    CGridBase::LoadSettings(true);
    // Font name and size go back to the defaults first, since the reads below use the members as
    // fallback. Without this, a removed setting would keep the value loaded before.
    m_fontName = u"Arial";
    m_fontSize = 9.0;
    qmt_settings::ISettings* s = m_settings;
    m_noItemBorder = ReadBool(s, "GridDrawNoItemRowBorder", true);
    m_filterActive = ReadBool(s, "ViewFilterActive", false);
    // At least 1, so a zero or negative setting cannot give a scroll timer without delay.
    m_selectionScrollDelay = std::max(1, ReadInt(s, "RosterWndSelectionScrollTimerDelay", 150));
    m_contextMenuAfterSelection = ReadBool(s, "ShowContextMenuAlwaysAfterSelection", false);
    // The grid's own font wins, then the general screen font, then Arial.
    m_fontName = ReadString(s, "RosterGridWndCellFontName", ReadString(s, "ScreenFontName", m_fontName));
    m_fontSize = ReadDouble(s, "ScreenFontSize", m_fontSize);
    m_fontSizeRatio = ReadInt(s, "RosterGridWndFontSizeRatio", m_fontSizeRatio);
    m_minRowHeightRatio = ReadInt(s, "RosterGridWndMinRowHeightRatio", m_minRowHeightRatio);
    m_formatter->LoadSettings();
    UpdateCellDrawerFont();
    m_creator->formatTodayCell = ReadBool(s, "FormatTodayCell", true);
    // Cleared after all settings are read, so no cell cached under the old ones is used again.
    ClearCellCache();
}

void CRosterGridWnd::UpdateFonts()
{
    // The one-pixel image only provides a device context with the window's resolution for
    // measuring fonts.
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    CGridBase::UpdateFonts(measure.DC());
}

qmt_plan::RosterPeriod CRosterGridWnd::VisiblePeriod() const
{
    // Both ends are included and a partly visible day counts. With columns of 100 pixels, a width
    // of 700 gives 699 / 100 = 6 more days, so 7 in all; a width of 701 gives 8. The lower bound
    // of 1 prevents a division by zero before the columns have a width.
    const int dayWidth = std::max(1, m_columns.width);
    return {m_firstVisibleDate, m_firstVisibleDate + DayNumber(std::max(0, width() - 1) / dayWidth)};
}

void CRosterGridWnd::RefreshHover()
{
    if (const std::optional<QPoint> cursor = CursorInside(*this))
        UpdateHoverText(*cursor);
}

// A line of -1 means no selection. The days and the kept text stay as they are, since they are
// read only while m_selectionPresent is set.
void CRosterGridWnd::ClearSelection()
{
    m_selectionPresent = false;
    m_selecting = false;
    m_selectionStartLine = -1;
    m_selectionEndLine = -1;
}

qmt_filters::IFilter* CRosterGridWnd::GetActiveFilter()
{
    if (!m_filterActive || m_services.host.filters == nullptr)
        return nullptr;
    return m_services.host.filters->GetActiveFilter();
}

std::pair<DayNumber, int> CRosterGridWnd::CellFromPoint(const QPoint& point) const
{
    const int x = std::clamp(point.x(), 0, std::max(0, width() - 1));
    const int dayWidth = m_columns.width;
    const DayNumber day = m_firstVisibleDate + (dayWidth > 0 ? DayNumber(x / dayWidth) : 0);
    if (m_rowHeight <= 0)
        return {day, -1};
    return {day, m_planner.FirstVisibleLine() + FloorDiv(point.y(), m_rowHeight)};
}

bool CRosterGridWnd::BeginSelection(const QPoint& point)
{
    qmt_data::IData* data = m_services.plan.data;
    if (data == nullptr || !data->IsLoaded() || m_rosterList == nullptr)
        return false;
    const auto [day, line] = CellFromPoint(point);
    const qmt_plan::RosterPeriod period = VisiblePeriod();
    // A press below the last row starts nothing, so a selection always begins on a line that has a
    // row.
    if (line < 0 || m_rosterList->GetItemIndexAtRow(line, period.first, period.last) < 0)
        return false;
    m_selectionStartDay = m_selectionEndDay = day;
    m_selectionStartLine = m_selectionEndLine = line;
    m_selectionPresent = true;
    m_selecting = true;
    m_keptSelectionText.clear();
    update(GetSelectionRect());
    UpdateHoverText(point);
    return true;
}

// Only the end line moves; the day set by BeginSelection stays, even when the pointer moves over
// other days.
void CRosterGridWnd::ExtendSelection(const QPoint& point)
{
    if (!m_selectionPresent || !m_selecting)
        return;
    const int total = m_planner.TotalLines(VisiblePeriod());
    int line = CellFromPoint(QPoint(std::clamp(point.x(), 0, std::max(0, width() - 1)), point.y())).second;
    // Above the first line or below the last the selection stays at the end
    // of the rows.
    line = std::clamp(line, 0, std::max(0, total - 1));
    if (line != m_selectionEndLine) {
        const QRect before = GetSelectionRect();
        m_selectionEndLine = line;
        // The old and new areas are repainted together, so lines that leave the selection lose
        // their highlight as well.
        update((before | GetSelectionRect()) & rect());
    }
    UpdateHoverText(point);
}

QRect CRosterGridWnd::GetSelectionRect() const
{
    if (!m_selectionPresent || m_selectionStartLine < 0)
        return {};
    const int h = m_rowHeight;
    const int first = m_planner.FirstVisibleLine();
    const int low = std::min(m_selectionStartLine, m_selectionEndLine);
    const int high = std::max(m_selectionStartLine, m_selectionEndLine);
    const int column = int(m_selectionStartDay) - int(m_firstVisibleDate);
    const int left = column * m_columns.width;
    const int right = left + m_columns.width;
    QRect area(QPoint(left - m_dayBorderWidth, (low - first) * h - m_thickRowBorderWidth),
               QPoint(right + m_dayBorderWidth - 1, (high - first + 1) * h + m_thickRowBorderWidth - 1));
    return area & rect();
}

bool CRosterGridWnd::IsCellSelected(DayNumber date, int line)
{
    if (!m_selectionPresent)
        return false;
    // The start may lie below the end when the user drags upwards, so both ends are put in order
    // first.
    return date >= std::min(m_selectionStartDay, m_selectionEndDay) &&
           date <= std::max(m_selectionStartDay, m_selectionEndDay) &&
           line >= std::min(m_selectionStartLine, m_selectionEndLine) &&
           line <= std::max(m_selectionStartLine, m_selectionEndLine);
}

bool CRosterGridWnd::IsRowHighlighted(int line)
{
    return m_planner.IsRowSelectedAtLine(line);
}

// The result holds pointers into the roster list, so it is usable only until the list is rebuilt.
RosterCellSelection CRosterGridWnd::CollectSelection()
{
    RosterCellSelection selection;
    if (!m_selectionPresent || m_rosterList == nullptr || m_selectionStartLine < 0)
        return selection;
    const qmt_plan::RosterPeriod period = VisiblePeriod();
    selection.day = m_selectionStartDay;
    selection.planType = m_rosterList->planType;
    const int low = std::min(m_selectionStartLine, m_selectionEndLine);
    const int high = std::max(m_selectionStartLine, m_selectionEndLine);
    for (int line = low; line <= high; ++line) {
        qmt_plan::CRosterListItem* row = m_rosterList->GetItemAtRow(line, period.first, period.last);
        if (row == nullptr)
            continue;
        // A row can take up several lines, so it is added once, while each of its lines can add a
        // cell of its own.
        if (std::find(selection.rows.begin(), selection.rows.end(), row) == selection.rows.end())
            selection.rows.push_back(row);
        if (line == m_selectionStartLine)
            selection.anchorRow = row;
        if (qmt_plan::CRosterCellData* cell = FindRosterCell(selection.day, line, period))
            selection.cells.push_back(cell);
    }
    return selection;
}

std::u16string CRosterGridWnd::GetSelectionText()
{
    if (!m_selectionPresent)
        return {};
    // During the drag the text is built from the current lines. After it, the text EndSelection
    // kept is shown, so a menu or dialog that is open does not depend on the roster list.
    if (!m_selecting)
        return m_keptSelectionText;
    const RosterCellSelection selection = CollectSelection();
    std::u16string names;
    for (const qmt_plan::CRosterListItem* row : selection.rows) {
        if (!names.empty())
            names += kRowListSeparator;
        names += row->text;
    }
    return m_formatter->GetSelectionText(names, selection.day, selection.day, selection.planType);
}

void CRosterGridWnd::SetBarTexts(const std::u16string& info, const std::u16string& notes)
{
    SetGridBarTexts(m_infoBar, m_notesBar, info, notes);
}

void CRosterGridWnd::UpdateHoverText(const QPoint& point)
{
    // A selection takes precedence over the cell under the pointer, and the notes bar stays empty
    // meanwhile.
    if (m_selectionPresent) {
        SetBarTexts(GetSelectionText(), {});
        return;
    }
    if (!rect().contains(point) || m_rosterList == nullptr) {
        SetBarTexts({}, {});
        return;
    }
    std::u16string info, notes;
    try {
        const auto [day, line] = CellFromPoint(point);
        const qmt_plan::RosterPeriod period = VisiblePeriod();
        const qmt_plan::CRosterListItem* row =
            line >= 0 ? m_rosterList->GetItemAtRow(line, period.first, period.last) : nullptr;
        const qmt_plan::CRosterCellData* cell = row != nullptr ? FindRosterCell(day, line, period) : nullptr;
        std::u16string name;
        if (cell != nullptr && m_rosterList->employees) {
            // An employee missing from the names leaves the name empty; the other texts are still
            // built.
            const auto& names = m_rosterList->employees->m_names;
            if (const auto found = names.find(cell->employee); found != names.end())
                name = found->second;
        }
        info = m_formatter->GetRosterItemText(row, cell, day, m_rosterList->planType, name);
        if (cell != nullptr && cell->note != nullptr && cell->note->GetText() != nullptr)
            notes = cell->note->GetText();
    } catch (const std::exception& e) {
        // A failure is logged and empties both bars, so no half-built text is shown.
        qmt_plan::LogDrawingFailure(u"The hover text of the roster grid", e);
        info.clear();
        notes.clear();
    }
    SetBarTexts(info, notes);
}

void CRosterGridWnd::StartDrag()
{
    // The callback runs when the drag ends. A cancelled drag is not applied, and then no menu
    // appears either, even when the setting asks for one after each selection.
    StartFilteredSelectionDrag(*this, *m_tracker, m_selectionScrollDelay, false, [this](int result) {
        EndSelection(result != qmt_plan::kTrackerCancelled,
                     result == qmt_plan::kTrackerRightPress || m_contextMenuAfterSelection);
    });
}

bool CRosterGridWnd::eventFilter(QObject* watched, QEvent* event)
{
    // RouteSelection reads m_dragModifiers at the end of the drag. The event is passed on and not
    // consumed here, as the base filter returns false.
    KeepDragModifiers(watched, *this, event, m_dragModifiers);
    return QWidget::eventFilter(watched, event);
}

void CRosterGridWnd::TrackerScroll(unsigned flags, const QPoint& point)
{
    // Vertical only: the selection never leaves its day.
    if ((flags & qmt_plan::kTrackerScrollUp) != 0)
        m_planner.OnVScroll(ScrollLineUp);
    else if ((flags & qmt_plan::kTrackerScrollDown) != 0)
        m_planner.OnVScroll(ScrollLineDown);
    // After scrolling, the same point lies on another line, so the selection is extended even when
    // the pointer has not moved.
    ExtendSelection(point);
}

void CRosterGridWnd::EndSelection(bool apply, bool menu)
{
    // Taken while m_selecting is still true, as GetSelectionText would otherwise return the text
    // kept before.
    m_keptSelectionText = GetSelectionText();
    const RosterCellSelection selection = apply ? CollectSelection() : RosterCellSelection{};
    m_selecting = false;
    if (apply && !selection.rows.empty())
        RouteSelection(selection, menu);
    // Cleared only after the routing. Until then m_selectionPresent makes mousePressEvent ignore
    // new presses while a menu or dialog is open.
    ClearSelection();
    update();
    // The pointer may have moved while a menu or dialog was open, so its current position is used.
    UpdateHoverText(mapFromGlobal(QCursor::pos()));
}

void CRosterGridWnd::RouteSelection(const RosterCellSelection& selection, bool menu)
{
    // Ctrl only picks an entry and changes no shifts; a requested menu takes precedence over it.
    if (!menu && (m_dragModifiers & Qt::ControlModifier) != 0) {
        // The first cell that holds an item gives the entry; cells of
        // employees without one (the non-working row) give none.
        for (qmt_plan::CRosterCellData* cell : selection.cells) {
            if (cell->scheduleItem == nullptr)
                continue;
            if (DialogBarComboController* dialogBar = m_services.host.DialogBarController())
                dialogBar->SelectDialogBarEntryFromScheduleItem(cell->scheduleItem);
            return;
        }
        return;
    }
    // The row where the selection started, with its cells of the day.
    qmt_plan::CRosterListItem* row = selection.anchorRow != nullptr ? selection.anchorRow : selection.rows.front();
    std::vector<qmt_plan::CRosterCellData*> cells;
    // The selection can span several rows, but only the anchor row is acted on. Comparing
    // addresses with the cells the row owns on that day sorts out the cells of other rows.
    std::copy_if(selection.cells.begin(), selection.cells.end(), std::back_inserter(cells),
                 [row](qmt_plan::CRosterCellData* cell) {
                     const auto* rowCells = row->CellsOn(cell->date);
                     return rowCells != nullptr &&
                            std::any_of(rowCells->begin(), rowCells->end(),
                                        [cell](const auto& owned) { return owned.get() == cell; });
                 });
    // A copy: the send's data update rebuilds the roster and re-enters the views.
    const DataEntryHost host = m_services.dataEntry;
    qmt_app_api::IAppEvents* events = m_services.host.events;
    // The chooser is called only when employees have to be picked for the row. On Cancel it
    // returns false and leaves both output values as they were.
    const RosterEmployeeChooser choose = [host, events, this](const qmt_plan::CRosterListItem& chosenRow,
                                                              std::uint32_t date, EmployeeVector& employees,
                                                              bool& allDay) {
        CRosterEmployeeSelectionDlg dialog(chosenRow, date, host.data, host.settings, events, window());
        if (dialog.DoModal() != qmt_platform::IDOK)
            return false;
        employees = dialog.GetResult();
        allDay = dialog.IsAllDay();
        return true;
    };
    if (menu) {
        ShowRosterCellContextMenu(host, *row, cells, selection.day, selection.planType, choose);
    } else {
        DialogBarComboController* dialogBar = m_services.host.DialogBarController();
        // Without a dialog bar an empty entry is passed on.
        const DialogBarSelection entry = dialogBar != nullptr ? dialogBar->GetCurrentEntry() : DialogBarSelection{};
        ApplyDialogBarEntryToRosterCells(host, *row, cells, selection.day, selection.planType, entry, choose);
    }
}

bool CRosterGridWnd::event(QEvent* event)
{
    // Tracker messages are handled here and go no further; other events take QWidget's normal way.
    const bool message = DispatchTrackerMessage(
        event, [this](const QPoint& point) { ExtendSelection(point); },
        [this](unsigned flags, const QPoint& point) { TrackerScroll(flags, point); });
    return message || QWidget::event(event);
}

void CRosterGridWnd::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A press during a drag, or while a finished selection is still being routed, must not replace
    // that selection.
    if (m_tracker->IsTracking() || m_selectionPresent)
        return;
    const QPoint point = event->position().toPoint();
    // Recorded before the drag starts, so a Ctrl held at the press counts.
    m_dragModifiers = event->modifiers();
    if (event->button() == Qt::LeftButton) {
        if (BeginSelection(point))
            StartDrag();
    } else if (event->button() == Qt::RightButton) {
        // A right press selects just the cell under the pointer and opens the menu at once,
        // without a drag.
        if (BeginSelection(point))
            EndSelection(true, true);
    }
}

void CRosterGridWnd::mouseMoveEvent(QMouseEvent* event)
{
    UpdateHoverText(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CRosterGridWnd::leaveEvent(QEvent* event)
{
    // While a selection exists its text stays in the bar when the pointer leaves the grid.
    if (!m_selectionPresent)
        SetBarTexts({}, {});
    QWidget::leaveEvent(event);
}

void CRosterGridWnd::paintEvent(QPaintEvent* event)
{
    // The buffer is a member, so it can be reused from one paint to the next.
    PaintBuffered(
        *this, event, u"Painting the roster grid",
        [this](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip) {
            Paint(dc, client, clip);
        },
        true, m_paintBuffer.get());
}

void CRosterGridWnd::Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip)
{
    // The same period and first visible line as in CellFromPoint, so a click hits the row that is
    // drawn there.
    const qmt_plan::RosterPeriod period = VisiblePeriod();
    Draw(dc, m_firstVisibleDate, m_planner.FirstVisibleLine(), client, clip, true, &period);
}
