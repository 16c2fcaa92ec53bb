/*
 * Keeps the panes of the upper roster area on one date range, one vertical position and one
 * selected row. The first visible date, the day width and the row header width live in the roster
 * window, so month choices and sideways wheel turns are sent there, while vertical requests go
 * through OnVScroll() to ScrollTo(). The panes exist only after Create(); the null checks cover
 * calls made before it. LoadSettings() sets options, Reload() builds the employee list and then
 * the rows, and RecalcLayout() turns the line count into a scroll range and places the panes.
 */
#include "RosterPlannerWnd.h"

#include "ControlHelpers.h"
#include "MonthSelectorCtrl.h"
#include "NavigationBarWnd.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "RosterGridWnd.h"
#include "RosterList.h"
#include "RosterRowHeaderWnd.h"
#include "RosterWnd.h"
#include "ScheduleItemHelpers.h"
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
#include <qmt_data.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_types.h>
#include <qmt_filters.h>

using namespace qmt_plan::settings_detail;

namespace {

// Ids given to LoadPlanString(); the constructor passes the three texts to the roster list in this
// order.
constexpr int kCustomShiftsRowName = 31500;
constexpr int kAbsencesRowName = 31501;
constexpr int kNonWorkingRowName = 31502;

// The id by which a roster row is found again after a rebuild: its shift or
// leave type; -1 for the rows of which there is only one.
int IdOfRow(const qmt_plan::CRosterListItem& row)
{
    if (row.kind == qmt_plan::RosterShiftType && row.shiftType != nullptr)
        return row.shiftType->GetID();
    if (row.kind == qmt_plan::RosterLeaveType && row.leaveType != nullptr)
        return row.leaveType->GetID();
    // A shift or leave row without its type object ends here too.
    return -1;
}

} // namespace

CRosterPlannerWnd::CRosterPlannerWnd(CRosterWnd& rosterWnd, const ViewServices& services)
    : m_rosterWnd(rosterWnd), m_services(services),
      m_rosterList(std::make_unique<qmt_plan::CRosterList>(qmt_plan::LoadPlanString(kCustomShiftsRowName),
                                                           qmt_plan::LoadPlanString(kAbsencesRowName),
                                                           qmt_plan::LoadPlanString(kNonWorkingRowName)))
{
    // The list reads the data and settings the view is handed.
    m_rosterList->data = services.plan.data;
    m_rosterList->settings = services.plan.settings;
    // The employee list belongs to the roster list and works on the same data and settings as the
    // rows.
    m_rosterList->employees =
        std::make_unique<qmt_toolkit::CSelectionState>(services.plan.data, services.plan.settings);
    m_rosterList->employees->m_employeeTemplateKey = "RosterWndEmployeeDisplayNameFormat";
    // Gives the options usable values even before LoadSettings() has run.
    SetDefaults();
}

// The panes are deleted by hand because the QWidget destructor would delete them only after the
// members, m_rosterList among them, are gone. Without a prior Create() the pointers are null and
// the deletes do nothing.
CRosterPlannerWnd::~CRosterPlannerWnd()
{
    // The children read the roster list and this window while they go.
    delete m_grid;
    delete m_rowHeader;
    delete m_timeBar;
    delete m_monthSelector;
}

bool CRosterPlannerWnd::Create(qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar,
                               CNavigationBarWnd* navigationBar)
{
    MakeHiddenChild(*this, &m_rosterWnd, "VM6ViewsRosterPlannerWnd");
    // Without tracking, Qt reports mouse moves only while a button is held, and the cursor would
    // not change when the mouse merely passes over the splitter.
    setMouseTracking(true);
    m_navigationBar = navigationBar;

    m_monthSelector = MakeMonthSelector(*this);

    m_timeBar = new CTimeBarWnd(infoBar);
    m_timeBar->Create(this);
    m_rowHeader = new CRosterRowHeaderWnd(*this, infoBar, m_services.host);
    m_rowHeader->Create();
    m_grid = new CRosterGridWnd(*this, infoBar, notesBar, m_services);
    m_grid->Create();

    // Dragging or setting the bar takes the same way as the other vertical requests, with the
    // bar's value as the track position.
    m_scroll.MakeBar(*this, [this](int value) { OnVScroll(ScrollThumbTrack, value); });

    AddScrollShortcuts(m_services.host, m_services.plan.settings, "RosterPlannerWndIgnoreShortcuts", this);
    return true;
}

void CRosterPlannerWnd::SetDefaults()
{
    m_showMonthSelector = true;
    m_timeBarSeparatorWidth = 2;
    m_backgroundColor = ColorOf(QApplication::palette().color(QPalette::Dark));
    m_timeBarBackgroundColor = qmt_draw::RGB(0, 0, 0);
    m_reverseWheel = false;
}

void CRosterPlannerWnd::LoadSettings()
{
    qmt_settings::ISettings* s = m_services.plan.settings;
    // Each read below falls back to the member's current value. Resetting first makes a setting
    // that has been removed return to its default instead of keeping the value read last time.
    SetDefaults();
    m_showMonthSelector = ReadBool(s, "RosterWndShowMonthSelector", m_showMonthSelector);
    m_timeBarSeparatorWidth = ReadInt(s, "TimeBarWndSeparatorWidth", m_timeBarSeparatorWidth);
    m_backgroundColor = ReadColor(s, "ViewWndBackgroundColor", m_backgroundColor);
    m_timeBarBackgroundColor = ReadColor(s, "ViewWndTimeBarBackgroundColor", m_timeBarBackgroundColor);
    m_reverseWheel = ReadBool(s, "MouseWheelReverseHorizontalScrollDirection", m_reverseWheel);

    if (m_monthSelector != nullptr)
        LoadMonthSelectorSettings(*m_monthSelector, s);

    qmt_toolkit::CSelectionState& employees = *m_rosterList->employees;
    employees.m_usePeriod = ReadBool(s, "ViewListActiveGroupMembersOnly", false);
    // The period is copied from the roster window at this moment. Nothing is rebuilt here: the
    // employee list is updated and the rows are loaded in Reload().
    employees.m_periodStart = m_rosterWnd.m_evaluationPeriodStart;
    employees.m_periodEnd = m_rosterWnd.m_evaluationPeriodEnd;
    m_rosterList->hideEmptyItems = ReadBool(s, "RosterViewHideEmptyItems", false);
}

void CRosterPlannerWnd::Reload(bool groups, bool rows, bool keepSelection)
{
    qmt_settings::ISettings* s = m_services.plan.settings;
    if (groups) {
        // A set that already has groups is kept, so a choice made through SelectedGroups() is not
        // overwritten by the settings. ClearCellData() empties the set to force a new read.
        if (m_selectedGroups.empty())
            qmt_plan::LoadSelectedGroups(m_selectedGroups, "ViewSelectedGroupsByName",
                                         "ViewSelectedGroupsByID");
        qmt_toolkit::CSelectionState& employees = *m_rosterList->employees;
        employees.m_data = m_services.plan.data;
        employees.m_union = ReadBool(s, "ViewSelectedGroupsUnion", true);
        employees.m_selectedGroups.assign(m_selectedGroups.begin(), m_selectedGroups.end());
        employees.Update();
    }
    // Comes after the groups step, so that a call with both flags loads the rows when the employee
    // list is already up to date.
    if (rows) {
        m_rosterList->data = m_services.plan.data;
        m_rosterList->planType = ReadInt(s, "RosterPlanType", 0);
        // Stays null, meaning no filter is handed over, when filtering is switched off or the host
        // has no filters.
        qmt_filters::IFilter* filter = nullptr;
        if (ReadBool(s, "ViewFilterActive", false) && m_services.host.filters != nullptr)
            filter = m_services.host.filters->GetActiveFilter();
        m_rosterList->Load(filter);
    }
    // With neither rows nor keepSelection the selection stays as it is, since its index still fits
    // the unchanged list.
    if (!keepSelection) {
        // The index would point into rows built anew.
        if (rows)
            m_selectedRow = -1, m_selectedRowKind = 0, m_selectedRowId = -1;
        return;
    }
    // Found again by kind and id, so rows that appeared or went before it do
    // not move the selection to another row.
    if (m_selectedRowKind == 0) {
        // Kind 0 stands for "no row selected", as set by SetSelectedRow(), so there is nothing to
        // look up.
        m_selectedRow = -1;
        return;
    }
    // If the row is gone, the index lies outside the list and SetSelectedRow() forgets kind and id
    // as well. A row that comes back in a later rebuild is therefore not selected again.
    SetSelectedRow(m_rosterList->FindItemIndex(m_selectedRowKind, m_selectedRowId));
}

void CRosterPlannerWnd::SetSelectedRow(int index)
{
    if (index < 0 || index >= int(m_rosterList->items.size())) {
        m_selectedRow = -1;
        m_selectedRowKind = 0;
        m_selectedRowId = -1;
    } else {
        const qmt_plan::CRosterListItem& row = *m_rosterList->items[std::size_t(index)];
        m_selectedRow = index;
        m_selectedRowKind = row.kind;
        m_selectedRowId = IdOfRow(row);
    }
    update();
    if (m_rowHeader != nullptr)
        m_rowHeader->update();
    if (m_grid != nullptr)
        m_grid->update();
    RefreshHover();
}

bool CRosterPlannerWnd::IsRowSelectedAtLine(int line)
{
    if (m_selectedRow < 0)
        return false;
    // The same period as the grid shows must be used, because the number of lines per row, and
    // with it the row a line belongs to, depends on the days counted.
    const qmt_plan::RosterPeriod period = GetVisiblePeriod(false);
    return m_rosterList->GetItemIndexAtRow(line, period.first, period.last) == m_selectedRow;
}

void CRosterPlannerWnd::ClearCellData()
{
    m_rosterList->ClearCellData();
    m_selectedGroups.clear();
}

int CRosterPlannerWnd::RowHeight() const
{
    return m_rowHeader != nullptr ? m_rowHeader->m_rowHeight : 0;
}

int CRosterPlannerWnd::FirstVisibleLine() const
{
    return m_scroll.FirstVisibleLine(RowHeight());
}

qmt_plan::RosterPeriod CRosterPlannerWnd::GetVisiblePeriod(bool includeScrollBar) const
{
    const DayNumber first = m_rosterWnd.GetFirstVisibleDate();
    int width = m_grid != nullptr ? m_grid->width() : 0;
    if (includeScrollBar && m_scroll.bar != nullptr && !m_scroll.bar->isHidden())
        width += m_scroll.bar->width();
    // Keeps the division below valid when the day width is 0.
    const int dayWidth = std::max(1, m_rosterWnd.m_dayColumnWidth);
    // The last day is included, even if only partly visible. With a day width of 100, a width of
    // 700 gives 699 / 100 = 6, so seven days; 701 gives 7, so eight. A width of 0 still yields the
    // first day.
    return {first, first + DayNumber(std::max(0, width - 1) / dayWidth)};
}

int CRosterPlannerWnd::TotalLines(const qmt_plan::RosterPeriod& period) const
{
    int total = 0;
    // Rows whose fullest days take 3, 1 and 4 lines add up to 8; at a row height of 20
    // UpdateScrollRange() makes 160 pixels of that.
    for (const auto& row : m_rosterList->items)
        total += int(m_rosterList->GetItemRowCount(row.get(), period.first, period.last));
    return total;
}

int CRosterPlannerWnd::TimeBarHeight() const
{
    return m_timeBar != nullptr ? m_timeBar->GetHeight() : 0;
}

QRect CRosterPlannerWnd::ClientRect() const
{
    return m_scroll.ClientRect(*this);
}

void CRosterPlannerWnd::UpdateScrollRange()
{
    // The page is the height left for the rows below the time bar and the separator, in pixels
    // like the total.
    const int page = height() - m_timeBarSeparatorWidth - TimeBarHeight();
    const int rowHeight = m_grid != nullptr ? m_grid->m_rowHeight : RowHeight();
    const int total = rowHeight * TotalLines(GetVisiblePeriod(true));
    m_scroll.SetRange(*this, total, page, RowHeight());
}

bool CRosterPlannerWnd::ScrollTo(int position, bool repaint)
{
    // An unchanged position ends here, which saves the repaint and tells the caller that nothing
    // moved.
    if (!m_scroll.MoveTo(position))
        return false;
    if (repaint) {
        // repaint() draws at once, unlike update(), so header and grid show the new position
        // before the hover texts are worked out. Both have to be redrawn, or their lines would no
        // longer match.
        if (m_rowHeader != nullptr)
            m_rowHeader->repaint();
        if (m_grid != nullptr)
            m_grid->repaint();
        RefreshHover();
    }
    return true;
}

void CRosterPlannerWnd::ScrollToTop()
{
    m_scroll.Reset();
}

bool CRosterPlannerWnd::OnVScroll(int code, int trackPosition)
{
    // QRect::bottom() is the last pixel inside the rectangle, so 1 is added to get the edge from
    // which the height of the rows area is counted.
    const int area = ClientRect().bottom() + 1 - (TimeBarHeight() + m_timeBarSeparatorWidth);
    const int next = m_scroll.Next(code, RowHeight(), area, trackPosition);
    return next != m_scroll.position && ScrollTo(next, true);
}

int CRosterPlannerWnd::RowHeaderWidth() const
{
    // Leaves room for the splitter and a scroll bar however wide the header is set. In a client
    // 300 wide, with a splitter of 4 and a bar of 16, the header gets at most 280.
    return std::min(m_rosterWnd.m_rowHeaderWidth, ClientRect().width() - m_rosterWnd.m_splitterBarWidth -
                                                      style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void CRosterPlannerWnd::RecalcLayout()
{
    // The range is set before ClientRect() is read, as both depend on the scroll bar's state.
    UpdateScrollRange();
    const QRect client = ClientRect();
    const int L = client.left(), R = client.left() + client.width(), B = client.top() + client.height();
    const int Tp = client.top();
    const int T = Tp + TimeBarHeight();
    const int W = RowHeaderWidth();
    const int S = m_rosterWnd.m_splitterBarWidth;
    const int G = m_timeBarSeparatorWidth;

    // A QRect built from two points includes both corners, hence the -1 on right and bottom edges.
    // With L = 0, W = 200 and S = 4 the header ends at 199, the splitter covers 200 to 203 and the
    // grid starts at 204.
    PlaceChild(m_monthSelector, QRect(QPoint(L, Tp), QPoint(W - 1, T - 1)), m_showMonthSelector);
    PlaceChild(m_timeBar, QRect(QPoint(W + S, Tp), QPoint(R - 1, T - 1)));
    PlaceChild(m_rowHeader, QRect(QPoint(L, T + G), QPoint(W - 1, B - 1)));
    const QRect gridRect(QPoint(W + S, T + G), QPoint(R - 1, B - 1));
    PlaceChild(m_grid, gridRect);

    if (m_navigationBar != nullptr) {
        // The navigation bar is centred on the grid together with a shown scroll bar: left 204,
        // grid 600 and bar 16 give 204 + 308 = 512. If the grid has no area, the middle of the
        // client is used.
        int centre = client.width() / 2;
        if (!gridRect.isEmpty()) {
            int gridWidth = gridRect.width();
            if (m_scroll.bar != nullptr && !m_scroll.bar->isHidden())
                gridWidth += m_scroll.bar->width();
            centre = gridRect.left() + gridWidth / 2;
        }
        m_navigationBar->SetCenter(centre);
        m_navigationBar->RecalcLayout();
    }
    // Both bands are kept for paintEvent(); the splitter rectangle also decides where the mouse
    // handlers react.
    m_separatorBand = QRect(QPoint(L, T), QPoint(R - 1, T + G - 1));
    m_splitter = QRect(QPoint(W, Tp), QPoint(W + S - 1, B - 1));
    UpdateAllBut(*this, m_scroll.bar);
}

void CRosterPlannerWnd::RefreshHover()
{
    if (m_timeBar != nullptr)
        m_timeBar->RefreshHover();
    if (m_rowHeader != nullptr)
        m_rowHeader->RefreshHover();
    if (m_grid != nullptr)
        m_grid->RefreshHover();
}

bool CRosterPlannerWnd::event(QEvent* event)
{
    // A handled message is not passed on to QWidget.
    const bool message = DispatchPaneMessage(
        event, u"A message to the roster planner", [this](int month) { OnMonthSelected(month); },
        [this](int code) { OnVScroll(code); });
    return message || QWidget::event(event);
}

void CRosterPlannerWnd::OnMonthSelected(int month)
{
    // Without a resulting date the view stays where it is.
    if (const std::optional<DayNumber> first = FirstOfMonthInYearOf(m_rosterWnd.GetFirstVisibleDate(), month))
        m_rosterWnd.SetFirstVisibleDate(*first, true);
}

void CRosterPlannerWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CRosterPlannerWnd::wheelEvent(QWheelEvent* event)
{
    TurnPaneWheel(
        *event, *this, {m_monthSelector, m_timeBar}, m_reverseWheel,
        [this](bool forward) {
            // One sideways step moves the view by one day, through the roster window.
            const DayNumber first = m_rosterWnd.GetFirstVisibleDate();
            m_rosterWnd.SetFirstVisibleDate(forward ? first + 1 : first - 1, true);
        },
        [this](bool down) { OnVScroll(down ? ScrollLineDown : ScrollLineUp); });
}

void CRosterPlannerWnd::mouseMoveEvent(QMouseEvent* event)
{
    ShowSplitterCursor(*this, m_splitter.contains(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void CRosterPlannerWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_splitter.contains(event->position().toPoint())) {
        // The roster window holds the header width, so it runs the drag; it gets a global position
        // because its client coordinates differ from those of this window.
        m_rosterWnd.TrackRowHeaderSplitter(event->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

void CRosterPlannerWnd::paintEvent(QPaintEvent* event)
{
    const QRect client = ClientRect();
    if (client.isEmpty())
        return;
    const QRect corner(client.left(), client.top(), RowHeaderWidth() - client.left(), TimeBarHeight());
    // The flag is true when no month selector covers the corner.
    PaintPaneFrame(*this, event, corner, m_monthSelector == nullptr || m_monthSelector->isHidden(),
                   m_backgroundColor, m_separatorBand, m_timeBarBackgroundColor, m_splitter);
}
