/*
 * Drives the upper schedule pane: a row list built from the selected groups, child windows placed
 * around splitter and separator bands, and one vertical scroll position. That position is in
 * pixels, while a row may take several grid lines, so LineOfRow, LinesOfRow and RowOfLine
 * translate between rows and lines. Create makes the children, LoadSettings fills the fields, and
 * RebuildRows and RecalcLayout then work from both. The first visible date and the row header
 * width belong to the schedule window and are read from it each time they are needed.
 */
#include "ScheduleTopWnd.h"

#include "ControlHelpers.h"
#include "MonthSelectorCtrl.h"
#include "NavigationBarWnd.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "QtText.h"
#include "ResourceLibrary.h"
#include "ScheduleItemHelpers.h"
#include "ScheduleStatisticsWnd.h"
#include "ScheduleTopGridBase.h"
#include "ScheduleTopGridWnd.h"
#include "ScheduleTopRowHeaderWnd.h"
#include "ScheduleWnd.h"
#include "TimeBarWnd.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <exception>
#include <qmt_data.h>

using namespace qmt_plan::settings_detail;

namespace {

// The id of the group or employee of a row, -1 for none.
template <typename Item> int IdOf(Item* item)
{
    return item != nullptr ? item->GetID() : -1;
}

} // namespace

CScheduleTopWnd::CScheduleTopWnd(CScheduleWnd& scheduleWnd, const ViewServices& services)
    : m_scheduleWnd(scheduleWnd), m_services(services),
      m_rowList(std::make_unique<qmt_toolkit::CSelectionState>(services.plan.data, services.plan.settings))
{
    m_rowList->m_employeeTemplateKey = "ScheduleTopWndEmployeeDisplayNameFormat";
    // Gives the fields usable values for the time before LoadSettings runs.
    SetDefaults();
}

// Deletes the child windows by hand, because ~QWidget would reach them only after the members of
// this class, m_rowList among them, are destroyed. A deleted QWidget leaves its parent's child
// list, so none is deleted twice; before Create the pointers are null and the deletes do nothing.
CScheduleTopWnd::~CScheduleTopWnd()
{
    // The children read the row list and this pane while they go.
    delete m_statistics;
    delete m_grid;
    delete m_rowHeader;
    delete m_timeBar;
    delete m_monthSelector;
}

bool CScheduleTopWnd::Create(CNavigationBarWnd* navigationBar, qmt_plan::CTextWnd* infoBar,
                             qmt_plan::CTextWnd* notesBar)
{
    MakeHiddenChild(*this, &m_scheduleWnd, "VM6ViewsScheduleTopWnd");
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent could
    // not show the splitter cursor on plain hovering.
    setMouseTracking(true);
    m_navigationBar = navigationBar;

    m_monthSelector = MakeMonthSelector(*this);

    m_timeBar = new CTimeBarWnd(infoBar);
    m_timeBar->Create(this);
    m_rowHeader = new CScheduleTopRowHeaderWnd(*this, infoBar, m_services.host);
    m_rowHeader->Create();
    m_grid = new CScheduleTopGridWnd(*this, m_rowList.get(), infoBar, notesBar, m_services);
    m_grid->Create(this);
    m_statistics = new CScheduleStatisticsWnd(m_scheduleWnd, *this, infoBar, m_services.plan.settings,
                                              m_services.host.mainWindow);
    m_statistics->Create();
    m_statisticsOverlay = new CSplitterLineOverlay(*this, m_statisticsTracker);

    // The scroll bar reports its value as a thumb position, so dragging it takes the same path
    // through OnVScroll and ScrollTo as the wheel and the scroll messages.
    m_scroll.MakeBar(*this, [this](int value) { OnVScroll(ScrollThumbTrack, value); });

    AddScrollShortcuts(m_services.host, m_services.plan.settings, "ScheduleTopWndIgnoreShortcuts", this);
    return true;
}

// Also runs at the start of LoadSettings, so that a setting which has since been removed falls
// back to its default instead of keeping the value read last time.
void CScheduleTopWnd::SetDefaults()
{
    std::vector<int> kinds;
    m_linesPerGroupRow = 1;
    // Only the returned number is kept, as the lines of an employee row; the list of kinds is
    // dropped here.
    m_linesPerEmployeeRow = int(qmt_plan::LoadScheduleEmployeeRowKinds(kinds));
    m_showMonthSelector = true;
    m_showStatisticsColumn = false;
    m_statisticsWidth = 150;
    m_statisticsWidthStored = false;
    m_minStatisticsWidth = 20;
    m_timeBarSeparatorWidth = 2;
    m_backgroundColor = ColorOf(QApplication::palette().color(QPalette::Dark));
    m_timeBarBackgroundColor = qmt_draw::RGB(0, 0, 0);
    m_reverseWheel = false;
}

void CScheduleTopWnd::LoadSettings()
{
    qmt_settings::ISettings* s = m_services.plan.settings;
    SetDefaults();
    m_showMonthSelector = ReadBool(s, "ScheduleTopWndShowMonthSelector", m_showMonthSelector);
    m_showStatisticsColumn = ReadBool(s, "ScheduleTopWndShowStatisticsWindow", m_showStatisticsColumn);
    m_statisticsWidth = ReadInt(s, "ScheduleTopWndStatisticsWindowWidth", m_statisticsWidth);
    // Tells a width the planner stored from the default of 150, which look alike in
    // m_statisticsWidth. StatisticsWidth fits the column to its values only while this is false.
    m_statisticsWidthStored =
        s != nullptr && s->GetSetting("ScheduleTopWndStatisticsWindowWidth", true)->Exists();
    m_minStatisticsWidth = ReadInt(s, "ScheduleTopWndMinStatisticsWindowWidth", m_minStatisticsWidth);
    m_timeBarSeparatorWidth = ReadInt(s, "TimeBarWndSeparatorWidth", m_timeBarSeparatorWidth);
    m_backgroundColor = ReadColor(s, "ViewWndBackgroundColor", m_backgroundColor);
    m_timeBarBackgroundColor = ReadColor(s, "ViewWndTimeBarBackgroundColor", m_timeBarBackgroundColor);
    m_reverseWheel = ReadBool(s, "MouseWheelReverseHorizontalScrollDirection", m_reverseWheel);

    if (m_monthSelector != nullptr)
        LoadMonthSelectorSettings(*m_monthSelector, s);
    // Runs after both values are read, since either may have changed: a stored width of 10 with a
    // minimum of 20 gives 20.
    m_statisticsWidth = std::max(m_statisticsWidth, m_minStatisticsWidth);

    m_rowList->m_groupTemplate = ReadString(s, "ScheduleTopWndGroupDisplayNameFormat", u"%1");
    m_rowList->m_usePeriod = ReadBool(s, "ViewListActiveGroupMembersOnly", false);
    // The period is copied, so the schedule window must hold its current one before this call, and
    // the row list applies it only at the next Update in RebuildRows.
    m_rowList->m_periodStart = m_scheduleWnd.m_evaluationPeriodStart;
    m_rowList->m_periodEnd = m_scheduleWnd.m_evaluationPeriodEnd;
}

// With keepCurrent false this returns right after the update and leaves the current row's index
// and ids as they were.
void CScheduleTopWnd::RebuildRows(bool keepCurrent)
{
    // A non-empty set is taken as it stands. An empty one is filled through the reference, so the
    // loaded groups stay in the schedule window's set and the next call does not load them again.
    std::set<qmt_data::IGroup*>& groups = m_scheduleWnd.SelectedGroups();
    if (groups.empty())
        qmt_plan::LoadSelectedGroups(groups, "ViewSelectedGroupsByName", "ViewSelectedGroupsByID");
    m_rowList->m_data = m_services.plan.data;
    m_rowList->m_union = ReadBool(m_services.plan.settings, "ViewSelectedGroupsUnion", true);
    m_rowList->m_selectedGroups.assign(groups.begin(), groups.end());
    m_rowList->Update();
    if (!keepCurrent)
        return;

    // The row of the remembered identity: a group row by its group; an
    // employee row by employee and listing group, failing that the
    // employee's first row.
    int found = -1;
    int firstOfEmployee = -1;
    // Stops at the first exact match. If employee 7 is listed under groups 3 and 5 and group 5 is
    // remembered, the row under 3 only sets firstOfEmployee and the row under 5 sets found; once
    // the listing under 5 is gone, the row under 3 is chosen.
    for (std::size_t i = 0; i < m_rowList->m_rows.size() && found < 0; ++i) {
        const qmt_toolkit::SelectionRow& row = *m_rowList->m_rows[i];
        if (m_currentIsGroup) {
            if (row.group != nullptr && row.employee == nullptr && row.group->GetID() == m_currentId)
                found = int(i);
        } else if (m_currentId >= 0 && row.employee != nullptr && row.employee->GetID() == m_currentId) {
            if (firstOfEmployee < 0)
                firstOfEmployee = int(i);
            if (m_currentGroupId < 0 || IdOf(row.rowGroup) == m_currentGroupId)
                found = int(i);
        }
    }
    // For a lost group row both values are -1, and SelectRow then forgets the current row. The
    // view does not scroll, so a data refresh leaves the planner's position alone.
    SelectRow(found >= 0 ? found : firstOfEmployee, false);
}

void CScheduleTopWnd::ForgetCurrentRow()
{
    m_currentRow = -1;
    m_currentIsGroup = false;
    m_currentId = -1;
    m_currentGroupId = -1;
}

void CScheduleTopWnd::SelectRow(int index, bool scrollIntoView)
{
    const int count = int(m_rowList->m_rows.size());
    if (index < 0 || index >= count) {
        ForgetCurrentRow();
    } else {
        const qmt_toolkit::SelectionRow& row = *m_rowList->m_rows[std::size_t(index)];
        m_currentRow = index;
        // A row without an employee counts as a group row. The ids are stored beside the index
        // because a rebuild can move the row or replace its items, and RebuildRows searches by
        // these ids.
        m_currentIsGroup = row.employee == nullptr;
        m_currentId = m_currentIsGroup ? IdOf(row.group) : IdOf(row.employee);
        m_currentGroupId = m_currentIsGroup ? -1 : IdOf(row.rowGroup);
        const int h = RowHeight();
        if (scrollIntoView && h > 0) {
            const int lineOf = LineOfRow(index);
            const int lines = LinesOfRow(index);
            const int first = FirstVisibleLine();
            const int windowHeight = m_rowHeader != nullptr ? m_rowHeader->height() : 0;
            if (lineOf != first) {
                if (lineOf < first) {
                    // A row that starts above the view is brought to its top edge.
                    ScrollTo(lineOf * h, false);
                } else {
                    const int below = h * (lines + lineOf - first);
                    if (below > windowHeight)
                        ScrollTo(h * std::min(lineOf, first + (below - windowHeight + h - 1) / h), false);
                }
            }
        }
    }
    update();
    if (m_rowHeader != nullptr)
        m_rowHeader->update();
    if (m_grid != nullptr)
        m_grid->update();
    RefreshHover();
}

void CScheduleTopWnd::ClearCurrentRow()
{
    SelectRow(-1, false);
}

// Returns 0 before Create, which is why SelectRow tests the height before dividing by it.
int CScheduleTopWnd::RowHeight() const
{
    return m_rowHeader != nullptr ? m_rowHeader->m_rowHeight : 0;
}

int CScheduleTopWnd::LinesOfRow(int row) const
{
    if (row < 0 || row >= int(m_rowList->m_rows.size()))
        return 0;
    const bool groupRow = m_rowList->m_rows[std::size_t(row)]->employee == nullptr;
    // The floor of 1 holds even for a configured line count of 0; a row without lines could never
    // be found by RowOfLine.
    return std::max(1, groupRow ? m_linesPerGroupRow : m_linesPerEmployeeRow);
}

int CScheduleTopWnd::LineOfRow(int row) const
{
    int line = 0;
    for (int i = 0; i < row && i < int(m_rowList->m_rows.size()); ++i)
        line += LinesOfRow(i);
    return line;
}

int CScheduleTopWnd::RowOfLine(int line) const
{
    if (line < 0)
        return -1;
    int first = 0;
    for (int i = 0; i < int(m_rowList->m_rows.size()); ++i) {
        first += LinesOfRow(i);
        if (line < first)
            return i;
    }
    return -1;
}

int CScheduleTopWnd::FirstVisibleLine() const
{
    return m_scroll.FirstVisibleLine(RowHeight());
}

DayNumber CScheduleTopWnd::GetFirstVisibleDate() const
{
    return m_scheduleWnd.GetFirstVisibleDate();
}

void CScheduleTopWnd::SetFirstVisibleDate(DayNumber date, bool repaint)
{
    m_scheduleWnd.SetFirstVisibleDate(date, repaint);
}

int CScheduleTopWnd::TimeBarHeight() const
{
    return m_timeBar != nullptr ? m_timeBar->GetHeight() : 0;
}

QRect CScheduleTopWnd::ClientRect() const
{
    return m_scroll.ClientRect(*this);
}

void CScheduleTopWnd::UpdateScrollRange()
{
    int page = height() - m_timeBarSeparatorWidth - TimeBarHeight();
    // A statistics column narrower than its three values shows a horizontal
    // scroll bar under its rows: the page ends above it.
    const int statisticsWidth = StatisticsColumnSpan(ClientRect()).second;
    // A width above 0 already implies that m_statistics is set, because StatisticsColumnSpan
    // returns 0 without it.
    if (statisticsWidth > 0 && m_statistics->NeedsHorizontalScrollBar(statisticsWidth))
        page -= m_statistics->HorizontalScrollBarHeight();
    int groupRows = 0, employeeRows = 0;
    for (const auto& row : m_rowList->m_rows)
        ++(row->employee == nullptr ? groupRows : employeeRows);
    const int rowHeight = m_grid != nullptr ? m_grid->m_rowHeight : RowHeight();
    // Two group rows of 1 line and five employee rows of 2 lines at a height of 20 make 20 * (2 +
    // 10) = 240 pixels.
    const int total = rowHeight * (groupRows * m_linesPerGroupRow + employeeRows * m_linesPerEmployeeRow);
    m_scroll.SetRange(*this, total, page, RowHeight());
}

// Returns false without painting when the position stays the same. With repaint set, the panes are
// painted at once rather than queued as with update(), so that they move together; without it the
// caller has to refresh them, as SelectRow does.
bool CScheduleTopWnd::ScrollTo(int position, bool repaint)
{
    if (!m_scroll.MoveTo(position))
        return false;
    if (repaint) {
        if (m_rowHeader != nullptr)
            m_rowHeader->repaint();
        if (m_grid != nullptr)
            m_grid->repaint();
        if (m_statistics != nullptr && m_statistics->isVisible())
            m_statistics->repaint();
        RefreshHover();
    }
    return true;
}

void CScheduleTopWnd::ResetScroll()
{
    m_scroll.Reset();
}

bool CScheduleTopWnd::OnVScroll(int code, int trackPosition)
{
    // The height left for rows. QRect::bottom() is the last row of pixels inside, hence the + 1: a
    // client height of 500 with a time bar of 60 and a separator of 2 leaves 438.
    const int area = ClientRect().bottom() + 1 - (TimeBarHeight() + m_timeBarSeparatorWidth);
    const int next = m_scroll.Next(code, RowHeight(), area, trackPosition);
    return next != m_scroll.position && ScrollTo(next, true);
}

std::pair<int, int> CScheduleTopWnd::StatisticsColumnSpan(const QRect& client) const
{
    const int R = client.left() + client.width();
    if (!m_showStatisticsColumn || m_statistics == nullptr)
        return {R, 0};
    const int W = m_scheduleWnd.GetRowHeaderWidth();
    const int S = m_scheduleWnd.m_splitterBarWidth;
    // With a row header of 200, bars of 4 and a column of 150, a right edge of 1000 gives max(204,
    // 846) = 846 and a width of 150. At a right edge of 300 the grid shrinks to nothing at 204 and
    // the column gets the remaining 92.
    const int rightOfGrid = std::max(W + S, R - (S + StatisticsWidth()));
    return {rightOfGrid, std::max(0, R - (rightOfGrid + S))};
}

int CScheduleTopWnd::StatisticsWidth() const
{
    // A value column width of 0 or less offers nothing to fit to, so the configured or default
    // width is used. Otherwise a value column of 60 gives 180.
    if (m_statisticsWidthStored || m_statistics == nullptr || m_statistics->ValueColumnWidth() <= 0)
        return m_statisticsWidth;
    return std::max(m_minStatisticsWidth, 3 * m_statistics->ValueColumnWidth());
}

void CScheduleTopWnd::RecalcLayout()
{
    // Comes before ClientRect is read, because the client area depends on whether the scroll bar
    // is shown.
    UpdateScrollRange();
    const QRect client = ClientRect();
    const int L = client.left(), B = client.top() + client.height();
    const int Tp = client.top();
    const int T = Tp + TimeBarHeight();
    const int W = m_scheduleWnd.GetRowHeaderWidth();
    const int S = m_scheduleWnd.m_splitterBarWidth;
    const int G = m_timeBarSeparatorWidth;
    const bool statistics = m_showStatisticsColumn && m_statistics != nullptr;
    const auto [rightOfGrid, width] = StatisticsColumnSpan(client);
    if (m_statistics != nullptr) {
        const int left = rightOfGrid + S;
        // The statistics header sits at the bottom of the time bar's band and never starts above
        // the pane: a band of 60 and a header of 20 put it at 40. The rectangles for SetLayout are
        // relative to the statistics window, hence the subtraction of Tp.
        const int headerTop = std::max(Tp, T - m_statistics->HeaderHeight());
        m_statistics->SetLayout(QRect(0, 0, width, headerTop - Tp), QRect(0, headerTop - Tp, width, T - headerTop),
                                QRect(0, T - Tp, width, G), QRect(0, T + G - Tp, width, std::max(0, B - (T + G))));
        PlaceChild(m_statistics, QRect(left, Tp, width, B - Tp), statistics && width > 0);
    }

    // A QRect made from two points includes both corners, so each right and bottom edge in these
    // rectangles is the next area's start less 1.
    PlaceChild(m_monthSelector, QRect(QPoint(L, Tp), QPoint(W - 1, T - 1)), m_showMonthSelector);
    PlaceChild(m_timeBar, QRect(QPoint(W + S, Tp), QPoint(rightOfGrid - 1, T - 1)));
    PlaceChild(m_rowHeader, QRect(QPoint(L, T + G), QPoint(W - 1, B - 1)));
    const QRect gridRect(QPoint(W + S, T + G), QPoint(rightOfGrid - 1, B - 1));
    PlaceChild(m_grid, gridRect);

    if (m_navigationBar != nullptr) {
        // The navigation bar is centred over the grid; when the grid has no room, over the whole
        // client area.
        m_navigationBar->SetCenter(gridRect.isEmpty() ? client.width() / 2 : gridRect.center().x());
        m_navigationBar->RecalcLayout();
    }
    m_separatorBand = QRect(QPoint(L, T), QPoint(rightOfGrid - 1, T + G - 1));
    m_rowHeaderSplitter = QRect(QPoint(W, Tp), QPoint(W + S - 1, B - 1));
    // An empty rectangle contains no point, so the mouse handlers need no separate test for a
    // hidden column.
    m_statisticsSplitter = statistics ? QRect(QPoint(rightOfGrid, Tp), QPoint(rightOfGrid + S - 1, B - 1)) : QRect();
    update();
}

void CScheduleTopWnd::RefreshHover()
{
    if (m_timeBar != nullptr)
        m_timeBar->RefreshHover();
    if (m_rowHeader != nullptr)
        m_rowHeader->RefreshHover();
    if (m_grid != nullptr)
        m_grid->RefreshHover();
    if (m_statistics != nullptr && !m_statistics->isHidden())
        m_statistics->RefreshHover();
}

// Messages meant for the pane become a month choice or a scroll step. Everything else must go on
// to QWidget::event, which hands paint, mouse and resize events to their handlers.
bool CScheduleTopWnd::event(QEvent* event)
{
    const bool message = DispatchPaneMessage(
        event, u"A message to the schedule's top pane", [this](int month) { OnMonthSelected(month); },
        [this](int code) { OnVScroll(code); });
    return message || QWidget::event(event);
}

void CScheduleTopWnd::OnMonthSelected(int month)
{
    // With a date in May shown, choosing March goes to 1 March of the same year; when no date
    // results, the view stays where it is.
    if (const std::optional<DayNumber> first = FirstOfMonthInYearOf(GetFirstVisibleDate(), month))
        m_scheduleWnd.SetFirstVisibleDate(*first, true);
}

void CScheduleTopWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CScheduleTopWnd::wheelEvent(QWheelEvent* event)
{
    // A step in one direction moves the dates by a day for the whole schedule window, a step in
    // the other scrolls this pane by one line.
    TurnPaneWheel(
        *event, *this, {m_monthSelector, m_timeBar}, m_reverseWheel,
        [this](bool forward) {
            const DayNumber first = GetFirstVisibleDate();
            m_scheduleWnd.SetFirstVisibleDate(forward ? first + 1 : first - 1, true);
        },
        [this](bool down) { OnVScroll(down ? ScrollLineDown : ScrollLineUp); });
}

void CScheduleTopWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    ShowSplitterCursor(*this, m_rowHeaderSplitter.contains(point) || m_statisticsSplitter.contains(point));
    QWidget::mouseMoveEvent(event);
}

void CScheduleTopWnd::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_rowHeaderSplitter.contains(point)) {
        // The row header width is kept by the schedule window, so the drag is handled there; the
        // statistics width is this pane's own. Both take screen coordinates.
        m_scheduleWnd.TrackRowHeaderSplitter(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton && m_statisticsSplitter.contains(point)) {
        TrackStatisticsSplitter(event->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

void CScheduleTopWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on the statistics splitter fits the column to its three
    // values.
    if (event->button() == Qt::LeftButton && m_statistics != nullptr &&
        m_statisticsSplitter.contains(event->position().toPoint())) {
        SetStatisticsWidth(3 * m_statistics->ValueColumnWidth());
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CScheduleTopWnd::TrackStatisticsSplitter(const QPoint& screenPoint)
{
    if (m_statisticsOverlay == nullptr || m_statisticsSplitter.isEmpty())
        return;
    const int S = m_scheduleWnd.m_splitterBarWidth;
    const int half = S / 2;
    const QRect client = ClientRect();
    const int right = client.left() + client.width();
    // The tracked position is the middle of the bar, so both limits leave room for half of it. The
    // left limit keeps the bar beside the row header's splitter, the right one keeps the column at
    // its minimum width.
    m_statisticsTracker.m_minimum = m_scheduleWnd.GetRowHeaderWidth() + S + half;
    m_statisticsTracker.m_maximum = right - m_minStatisticsWidth - half;
    // Captures right and half by value, so the callback does not depend on this function's locals.
    // With a right edge of 1000 and a bar of 4, a drop at 848 gives 1000 - 848 - 2 = 150. A drag
    // that ends without a move stores nothing.
    m_statisticsOverlay->Track(screenPoint, S, [this, right, half](bool moved) {
        if (moved)
            SetStatisticsWidth(right - m_statisticsTracker.m_position - half);
    });
}

void CScheduleTopWnd::SetStatisticsWidth(int width)
{
    m_statisticsWidth = std::max(m_minStatisticsWidth, width);
    // From now on StatisticsWidth returns this width and no longer follows the width of the
    // values, even when there are no settings to write it to.
    m_statisticsWidthStored = true;
    if (m_services.plan.settings != nullptr)
        m_services.plan.settings->SetInt("ScheduleTopWndStatisticsWindowWidth", m_statisticsWidth);
    RecalcLayout();
    update();
    if (m_statistics != nullptr)
        m_statistics->update();
    RefreshHover();
}

void CScheduleTopWnd::paintEvent(QPaintEvent* event)
{
    const QRect client = ClientRect();
    if (client.isEmpty())
        return;
    // The month selector's place. It is painted here only when no visible selector covers it,
    // which the flag passed below tells.
    const QRect corner(client.left(), client.top(), m_scheduleWnd.GetRowHeaderWidth() - client.left(),
                       TimeBarHeight());
    PaintPaneFrame(*this, event, corner, m_monthSelector == nullptr || m_monthSelector->isHidden(),
                   m_backgroundColor, m_separatorBand, m_timeBarBackgroundColor, m_rowHeaderSplitter,
                   m_statisticsSplitter);
}
