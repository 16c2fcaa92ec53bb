/*
 * Holds the date, widths and limits that the roster's child windows work from, and pushes changes
 * to them. A navigation step, a stored date or a caller's date all go through SetFirstVisibleDate,
 * which clamps, stores and distributes the date before it lays out the planner. Loading runs in a
 * fixed order: own settings, planner settings and rows, child settings, and the stored date last,
 * because applying it lays out the planner with all the rest in place. Most methods accept a
 * missing planner, since settings can be read before Create has made one.
 */
#include "RosterWnd.h"

#include "MonthSelectorCtrl.h"
#include "NavigationBarWnd.h"
#include "PainterDC.h"
#include "PlanPaneHelpers.h"
#include "PlanSettings.h"
#include "RosterGridWnd.h"
#include "RosterPlannerWnd.h"
#include "RosterRowHeaderWnd.h"
#include "TimeBarWnd.h"
#include "ViewWindows.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

using namespace qmt_plan::settings_detail;

CRosterWnd::CRosterWnd(const ViewServices& services)
    : m_services(services), m_settings(services.plan.settings)
{
    SetDefaults();
    // Today stays the first visible date until a stored one is applied, and it is the fallback
    // when none is stored.
    m_firstVisibleDate = GetToday();
}

// QWidget's own destructor deletes remaining children only after this class's members are gone, so
// the planner has to be deleted here, while they still exist.
CRosterWnd::~CRosterWnd()
{
    // The planner's children read this window while they go.
    delete m_planner;
}

void CRosterWnd::SetDefaults()
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    m_lowestFirstVisibleDate = DateToDayNumber(1, 1, 1601);
    m_highestFirstVisibleDate = DateToDayNumber(12, 31, 9999);
    m_synchronizeWithSchedule = false;
    // The evaluation period defaults to the whole current year, from 1 January to 31 December.
    m_evaluationPeriodStart = DateToDayNumber(1, 1, year);
    m_evaluationPeriodEnd = DateToDayNumber(12, 31, year);
    m_showNavigationBar = true;
    m_rowHeaderWidth = 200;
    m_minRowHeaderWidth = 50;
    m_splitterBarWidth = 5;
    m_dayColumnWidth = 90;
}

bool CRosterWnd::Create(QWidget* parent, qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar)
{
    if (parent == nullptr)
        return false;
    MakeHiddenChild(*this, parent, "VM6ViewsRosterWnd");
    m_navigationBar = new CNavigationBarWnd(m_services);
    // The navigation bar has to exist before the planner, whose Create takes a pointer to it.
    m_navigationBar->Create(this);
    m_planner = new CRosterPlannerWnd(*this, m_services);
    if (!m_planner->Create(infoBar, notesBar, m_navigationBar))
        return false;
    m_overlay = new CSplitterLineOverlay(*this, m_tracker);
    return true;
}

void CRosterWnd::LoadSettings()
{
    qmt_settings::ISettings* s = m_settings;
    // Starting from the defaults makes a key that is no longer stored fall back to its default,
    // not to the value of the previous load. The upper date limit has no key and keeps its
    // default.
    SetDefaults();
    m_lowestFirstVisibleDate = ReadDateSetting(s, "ViewWndMinFirstVisibleDate", m_lowestFirstVisibleDate);
    m_synchronizeWithSchedule =
        ReadBool(s, "ScheduleRosterWndSynchronizeFirstVisibleDate", m_synchronizeWithSchedule);
    m_evaluationPeriodStart = ReadDateSetting(s, "ViewEvaluationPeriodStart", m_evaluationPeriodStart);
    m_evaluationPeriodEnd = ReadDateSetting(s, "ViewEvaluationPeriodEnd", m_evaluationPeriodEnd);
    m_showNavigationBar = ReadBool(s, "RosterWndShowNavigationBar", m_showNavigationBar);
    m_rowHeaderWidth = ReadInt(s, "RosterWndRowHeaderWidth", m_rowHeaderWidth);
    m_minRowHeaderWidth = ReadInt(s, "RosterWndMinRowHeaderWidth", m_minRowHeaderWidth);
    m_splitterBarWidth = ReadInt(s, "RosterWndSplitterBarWidth", m_splitterBarWidth);
    m_dayColumnWidth =
        ReadDayColumnWidth(s, "RosterWndDayColumnWidthSelection", "RosterWndCustomDayColumnWidth", {45, 90, 150});
    // A stored width below the minimum is raised: 30 with a minimum of 50 gives 50. Both values
    // must have been read by now.
    m_rowHeaderWidth = std::max(m_rowHeaderWidth, m_minRowHeaderWidth);
    // On a first load before Create there is no planner, so the day width reaches the time bar and
    // the grid only on a load after it.
    if (m_planner != nullptr) {
        if (CTimeBarWnd* timeBar = m_planner->GetTimeBar())
            timeBar->SetDayWidth(m_dayColumnWidth);
        if (CRosterGridWnd* grid = m_planner->GetGrid())
            grid->SetDayWidth(m_dayColumnWidth);
    }
}

void CRosterWnd::SetFirstVisibleDate(DayNumber date, bool repaint)
{
    // The lower limit is applied first and the upper one last, so the upper limit wins if the two
    // should ever cross.
    const DayNumber first = std::min(m_highestFirstVisibleDate, std::max(date, m_lowestFirstVisibleDate));
    m_firstVisibleDate = first;
    if (m_settings != nullptr) {
        m_settings->SetDate("RosterWndFirstVisibleDate", int(first));
        // The schedule window reads its date when it loads, so it follows
        // even while it is not open.
        if (m_synchronizeWithSchedule)
            m_settings->SetDate("ScheduleWndFirstVisibleDate", int(first));
    }
    if (m_planner != nullptr) {
        ShowMonthOf(m_planner->GetMonthSelector(), first);
        // The time bar and the grid get the date before RecalcLayout, so that the layout works
        // with the new visible days.
        if (CTimeBarWnd* timeBar = m_planner->GetTimeBar())
            timeBar->SetFirstVisibleDate(first);
        if (CRosterGridWnd* grid = m_planner->GetGrid())
            grid->SetFirstVisibleDate(first);
        m_planner->RecalcLayout();
    }
    if (repaint) {
        RepaintAll();
        // The days have moved under a resting mouse, so the hover text is worked out again.
        if (m_planner != nullptr)
            m_planner->RefreshHover();
    }
}

DayNumber CRosterWnd::NavigatedDate(int step) const
{
    return ::NavigatedDate(m_firstVisibleDate, step);
}

void CRosterWnd::RepaintAll()
{
    // The scroll bar repaints itself when its range or position changes;
    // painted for nothing it costs as much as a fifth of the roster's first
    // paint after a schedule opens.
    UpdateAllBut(*this, m_planner != nullptr ? m_planner->GetVerticalScrollBar() : nullptr);
}

void CRosterWnd::PlaceChildren()
{
    const QRect client = rect();
    const int N = m_navigationBar != nullptr ? m_navigationBar->GetBarHeight() : 0;
    // With a client height of 600 and a bar of 25 the planner gets 575, or all 600 when the bar is
    // hidden. The max keeps the height from going negative in a window lower than the bar.
    const int plannerHeight = m_showNavigationBar ? std::max(0, client.height() - N) : client.height();
    if (m_navigationBar != nullptr)
        m_navigationBar->SetSplitter(false);
    PlaceChild(m_planner, QRect(0, 0, client.width(), plannerHeight), true);
    PlaceChild(m_navigationBar, QRect(0, plannerHeight, client.width(), N), m_showNavigationBar);
    // The overlay spans the whole window, so the splitter line can be drawn across any child.
    if (m_overlay != nullptr)
        m_overlay->setGeometry(client);
}

void CRosterWnd::RecalcLayout()
{
    // The row height is settled before anything is placed, so that the planner's layout below
    // already counts with the common height.
    if (m_planner != nullptr)
        ShareRowHeight(m_planner->GetRowHeader(), m_planner->GetGrid());
    PlaceChildren();
    if (m_planner != nullptr)
        m_planner->RecalcLayout();
    if (m_navigationBar != nullptr)
        m_navigationBar->RecalcLayout();
}

void CRosterWnd::Reload(bool full)
{
    if (m_planner == nullptr)
        return;
    if (!full) {
        // The window and its settings stay as they are; what is freed here is cleared and built
        // again by the next full reload.
        m_planner->ClearCellData();
        if (CRosterGridWnd* grid = m_planner->GetGrid())
            grid->ClearCellCache();
        return;
    }
    LoadSettings();
    m_planner->ClearCellData();
    m_planner->LoadSettings();
    // The rows are built after the settings are loaded, and the old cells are cleared before that,
    // so no cell of the previous load outlives its rows.
    m_planner->Reload(true, true, false);
    m_planner->ClearSelectedRow();
    RepaintAll();
    LoadChildSettings();
    // Comes last because it lays out the planner, which needs the rows, fonts and row height
    // loaded above. It also writes the clamped date back to the settings.
    ApplyStoredFirstVisibleDate();
}

void CRosterWnd::LoadChildSettings()
{
    if (m_planner != nullptr)
        LoadPaneChildSettings(m_planner->GetTimeBar(), m_planner->GetRowHeader(), m_planner->GetGrid());
    if (m_navigationBar != nullptr)
        m_navigationBar->LoadSettings();
}

void CRosterWnd::ApplyStoredFirstVisibleDate()
{
    SetFirstVisibleDate(ReadDateSetting(m_settings, "RosterWndFirstVisibleDate", m_firstVisibleDate), false);
}

void CRosterWnd::TrackRowHeaderSplitter(const QPoint& screenPoint)
{
    // The tracker follows the middle of the splitter bar, while the row header ends at the bar's
    // left edge; half a bar converts between them. With a bar of 5, half is 2, so a minimum header
    // width of 50 gives a lowest position of 52, and a position of 202 gives a width of 200.
    const int half = m_splitterBarWidth / 2;
    m_tracker.m_minimum = m_minRowHeaderWidth + half;
    // Leaves room at the right for the other half of the bar and for a vertical scroll bar.
    m_tracker.m_maximum = width() - half - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_overlay->Track(screenPoint, m_splitterBarWidth, [this, half](bool moved) {
        // A press without a drag changes nothing and writes no setting.
        if (!moved)
            return;
        m_rowHeaderWidth = std::max(m_minRowHeaderWidth, m_tracker.m_position - half);
        if (m_settings != nullptr)
            m_settings->SetInt("RosterWndRowHeaderWidth", m_rowHeaderWidth);
        // The new width must be in m_rowHeaderWidth before the layout runs. The hover comes last,
        // as another cell may now lie under the mouse.
        RecalcLayout();
        RepaintAll();
        if (m_planner != nullptr)
            m_planner->RefreshHover();
    });
}

bool CRosterWnd::event(QEvent* event)
{
    const bool message = DispatchWindowMessage(
        event, u"A message to the roster window",
        [this](unsigned id, std::uintptr_t wParam, std::intptr_t) -> std::optional<std::intptr_t> {
            if (id == kNavigationStepMessage) {
                // The step is applied to the current first visible date, and SetFirstVisibleDate
                // clamps the result, so stepping past a limit stops at it.
                SetFirstVisibleDate(NavigatedDate(int(wParam)), true);
                return 1;
            }
            return std::nullopt;
        });
    // A message that was handled does not reach QWidget::event; for the rest, nullopt leaves the
    // event to Qt.
    return message || QWidget::event(event);
}

void CRosterWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the direct children are placed here; the row height and the rows do not depend on this
    // window's size.
    PlaceChildren();
}
