#include "ScheduleWnd.h"

#include "ControlHelpers.h"
#include "MonthSelectorCtrl.h"
#include "NavigationBarWnd.h"
#include "PlanPaneHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "ScheduleBottomUtilizationGridWnd.h"
#include "ScheduleBottomUtilizationRowHeaderWnd.h"
#include "ScheduleBottomUtilizationWnd.h"
#include "ScheduleStatisticsWnd.h"
#include "ScheduleTopGridWnd.h"
#include "ScheduleTopRowHeaderWnd.h"
#include "ScheduleTopWnd.h"
#include "TimeBarWnd.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <exception>
#include <qmt_app_api_host.h>

using namespace qmt_plan::settings_detail;

namespace {

int ScrollBarExtent(const QWidget* window)
{
    return window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

constexpr unsigned kViewOfPaneMessage = 6024;

} // namespace

CScheduleWnd::CScheduleWnd(const ViewServices& services)
    : m_services(services), m_settings(services.plan.settings)
{
    SetDefaults();
    m_firstVisibleDate = GetToday();
}

CScheduleWnd::~CScheduleWnd()
{
    delete m_utilizationWnd;
    delete m_topWnd;
}

void CScheduleWnd::SetDefaults()
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    m_lowestFirstVisibleDate = DateToDayNumber(1, 1, 1601);
    m_highestFirstVisibleDate = DateToDayNumber(12, 31, 9999);
    m_synchronizeWithRoster = false;
    m_evaluationPeriodStart = DateToDayNumber(1, 1, year);
    m_evaluationPeriodEnd = DateToDayNumber(12, 31, year);
    m_showNavigationBar = true;
    m_showUtilizationPane = true;
    m_topHeight = -1;
    m_topHeightRatio = 75;
    m_rowHeaderWidth = 200;
    m_minRowHeaderWidth = 50;
    m_splitterBarWidth = 5;
    m_dayColumnWidth = 45;
}

bool CScheduleWnd::Create(QWidget* parent, qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar)
{
    if (parent == nullptr)
        return false;
    MakeHiddenChild(*this, parent, "VM6ViewsScheduleWnd");
    m_navigationBar = new CNavigationBarWnd(m_services);
    m_navigationBar->Create(this);
    m_topWnd = new CScheduleTopWnd(*this, m_services);
    if (!m_topWnd->Create(m_navigationBar, infoBar, notesBar))
        return false;
    m_utilizationWnd = new CScheduleBottomUtilizationWnd(*this, m_services);
    if (!m_utilizationWnd->Create(infoBar))
        return false;
    m_overlay = new CSplitterLineOverlay(*this, m_tracker);
    return true;
}

void CScheduleWnd::LoadSettings()
{
    qmt_settings::ISettings* s = m_settings;
    SetDefaults();
    const DayNumber first = ReadDateSetting(s, "ScheduleWndFirstVisibleDate", GetToday());
    m_lowestFirstVisibleDate = ReadDateSetting(s, "ViewWndMinFirstVisibleDate", m_lowestFirstVisibleDate);
    m_synchronizeWithRoster =
        ReadBool(s, "ScheduleRosterWndSynchronizeFirstVisibleDate", m_synchronizeWithRoster);
    m_evaluationPeriodStart = ReadDateSetting(s, "ViewEvaluationPeriodStart", m_evaluationPeriodStart);
    m_evaluationPeriodEnd = ReadDateSetting(s, "ViewEvaluationPeriodEnd", m_evaluationPeriodEnd);
    m_showNavigationBar = ReadBool(s, "ScheduleWndShowNavigationBar", m_showNavigationBar);
    m_showUtilizationPane = ReadBool(s, "ScheduleWndShowScheduleBottomWindow", m_showUtilizationPane);
    m_topHeight = ReadInt(s, "ScheduleWndTopHeight", m_topHeight);
    m_topHeightRatio = ReadInt(s, "ScheduleWndTopHeightRatio", m_topHeightRatio);
    m_rowHeaderWidth = ReadInt(s, "ScheduleWndRowHeaderWidth", m_rowHeaderWidth);
    m_minRowHeaderWidth = ReadInt(s, "ScheduleWndMinRowHeaderWidth", m_minRowHeaderWidth);
    m_splitterBarWidth = ReadInt(s, "ScheduleWndSplitterBarWidth", m_splitterBarWidth);
    m_dayColumnWidth = ReadDayColumnWidth(s, "ScheduleWndDayColumnWidthSelection",
                                          "ScheduleWndCustomDayColumnWidth", {25, 45, 70});
    m_rowHeaderWidth = std::max(m_rowHeaderWidth, m_minRowHeaderWidth);
    SetFirstVisibleDate(first, false);
    if (m_topWnd != nullptr) {
        if (CTimeBarWnd* timeBar = m_topWnd->GetTimeBar())
            timeBar->SetDayWidth(m_dayColumnWidth);
        if (CScheduleTopGridWnd* grid = m_topWnd->GetGrid())
            grid->SetDayWidth(m_dayColumnWidth);
    }
    if (m_utilizationWnd != nullptr && m_utilizationWnd->GetGrid() != nullptr)
        m_utilizationWnd->GetGrid()->SetDayWidth(m_dayColumnWidth);
}

void CScheduleWnd::SetFirstVisibleDate(DayNumber date, bool repaint)
{
    const DayNumber first = std::min(m_highestFirstVisibleDate, std::max(date, m_lowestFirstVisibleDate));
    m_firstVisibleDate = first;
    if (m_settings != nullptr) {
        m_settings->SetDate("ScheduleWndFirstVisibleDate", int(first));
        // The roster reads its date when it loads, so it follows even while
        // it is not open.
        if (m_synchronizeWithRoster)
            m_settings->SetDate("RosterWndFirstVisibleDate", int(first));
    }
    if (m_topWnd != nullptr) {
        ShowMonthOf(m_topWnd->GetMonthSelector(), first);
        if (CTimeBarWnd* timeBar = m_topWnd->GetTimeBar())
            timeBar->SetFirstVisibleDate(first);
        if (CScheduleTopGridWnd* grid = m_topWnd->GetGrid())
            grid->SetFirstVisibleDate(first);
    }
    if (m_utilizationWnd != nullptr && m_utilizationWnd->GetGrid() != nullptr)
        m_utilizationWnd->GetGrid()->SetFirstVisibleDate(first);
    if (repaint) {
        RepaintAll();
        if (m_topWnd != nullptr)
            m_topWnd->RefreshHover();
        if (m_utilizationWnd != nullptr)
            m_utilizationWnd->RefreshHover();
    }
}

void CScheduleWnd::RepaintAll()
{
    update();
    for (QWidget* pane : {static_cast<QWidget*>(m_topWnd), static_cast<QWidget*>(m_utilizationWnd)}) {
        if (pane == nullptr)
            continue;
        for (QWidget* child : pane->findChildren<QWidget*>())
            child->update();
        pane->update();
    }
}

DayNumber CScheduleWnd::NavigatedDate(int step) const
{
    return ::NavigatedDate(m_firstVisibleDate, step);
}

int CScheduleWnd::GetRowHeaderWidth() const
{
    return std::min(m_rowHeaderWidth, width() - m_splitterBarWidth - ScrollBarExtent(this));
}

int CScheduleWnd::TopHeightInLayout() const
{
    const int H = height();
    const int N = m_navigationBar != nullptr ? m_navigationBar->GetBarHeight() : 0;
    if (!m_showUtilizationPane || m_utilizationWnd == nullptr)
        return std::max(0, H - N);
    int top = m_topHeight >= 0 ? m_topHeight : H * m_topHeightRatio / 100;
    // The host's view in the other pane of the main window lends its height
    // to the cap; without one there is none.
    qmt_app_api::ViewRegistration* other = nullptr;
    if (m_services.host.mainWindow != nullptr)
        qmt_controls::SendWindowMessage(m_services.host.mainWindow, kViewOfPaneMessage, 0,
                                        reinterpret_cast<std::intptr_t>(&other));
    if (other != nullptr && other->window != nullptr)
        top = std::min(top, H + static_cast<QWidget*>(other->window)->height() - N);
    return std::max(0, top);
}

void CScheduleWnd::RecalcLayout()
{
    const QRect client = rect();
    const int W = client.width();
    const int H = client.height();
    const int N = m_navigationBar != nullptr ? m_navigationBar->GetBarHeight() : 0;
    const bool bottom = m_showUtilizationPane && m_utilizationWnd != nullptr;
    // The first top height comes from the ratio once the window has one.
    if (bottom && m_topHeight < 0 && H * m_topHeightRatio / 100 > 0)
        m_topHeight = H * m_topHeightRatio / 100;
    const int topHeight = TopHeightInLayout();
    if (m_navigationBar != nullptr)
        m_navigationBar->SetSplitter(bottom);
    PlaceChild(m_topWnd, QRect(0, 0, W, topHeight), true);
    PlaceChild(m_navigationBar, QRect(0, topHeight, W, N), m_showNavigationBar);
    const int bottomTop = topHeight + (m_showNavigationBar ? N : 0);
    PlaceChild(m_utilizationWnd, QRect(0, bottomTop, W, std::max(0, H - bottomTop)), bottom);
    if (m_overlay != nullptr)
        m_overlay->setGeometry(client);
}

void CScheduleWnd::UpdateRowHeightsAndLayout()
{
    if (m_topWnd != nullptr) {
        // The statistics column's own font counts while the column is shown.
        CScheduleStatisticsWnd* statistics = m_topWnd->GetStatisticsWnd();
        const int statisticsHeight =
            statistics != nullptr && m_topWnd->m_showStatisticsColumn ? statistics->m_fontRowHeight : 0;
        const int height = ShareRowHeight(m_topWnd->GetRowHeader(), m_topWnd->GetGrid(), statisticsHeight);
        if (statistics != nullptr)
            statistics->m_rowHeight = height;
    }
    if (m_utilizationWnd != nullptr)
        ShareRowHeight(m_utilizationWnd->GetRowHeader(), m_utilizationWnd->GetGrid());
    RecalcLayout();
    if (m_topWnd != nullptr)
        m_topWnd->RecalcLayout();
    if (m_navigationBar != nullptr)
        m_navigationBar->RecalcLayout();
    if (m_utilizationWnd != nullptr)
        m_utilizationWnd->RecalcLayout();
}

void CScheduleWnd::Activate(bool active)
{
    ClearGroupSelection();
    if (!active) {
        if (m_topWnd != nullptr && m_topWnd->GetGrid() != nullptr)
            m_topWnd->GetGrid()->ClearCellCache();
        if (m_utilizationWnd != nullptr && m_utilizationWnd->GetGrid() != nullptr)
            m_utilizationWnd->GetGrid()->ClearCellCache();
        return;
    }
    LoadSettings();
    if (m_topWnd == nullptr)
        return;
    m_topWnd->LoadSettings();
    m_topWnd->RebuildRows(false);
    m_topWnd->SelectRow(-1, false);
    RepaintAll();
    LoadChildSettings();
    LoadUtilizationSettings(false);
}

void CScheduleWnd::LoadChildSettings()
{
    if (m_topWnd != nullptr) {
        LoadPaneChildSettings(m_topWnd->GetTimeBar(), m_topWnd->GetRowHeader(), m_topWnd->GetGrid());
        if (CScheduleStatisticsWnd* statistics = m_topWnd->GetStatisticsWnd()) {
            statistics->LoadSettings();
            statistics->UpdateFonts();
        }
    }
    if (m_navigationBar != nullptr)
        m_navigationBar->LoadSettings();
}

void CScheduleWnd::LoadUtilizationSettings(bool keepCurrent)
{
    if (m_utilizationWnd != nullptr) {
        m_utilizationWnd->LoadSettings();
        m_utilizationWnd->RebuildRows(keepCurrent);
        if (!keepCurrent)
            m_utilizationWnd->SetCurrentRow(-1);
        LoadPaneChildSettings(static_cast<CTimeBarWnd*>(nullptr), m_utilizationWnd->GetRowHeader(),
                              m_utilizationWnd->GetGrid());
    }
}

void CScheduleWnd::TrackRowHeaderSplitter(const QPoint& screenPoint)
{
    const int half = m_splitterBarWidth / 2;
    m_tracker.m_minimum = m_minRowHeaderWidth + half;
    m_tracker.m_maximum = width() - half - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The row headers never reach into the statistics column.
    const CScheduleStatisticsWnd* statistics = m_topWnd != nullptr ? m_topWnd->GetStatisticsWnd() : nullptr;
    if (statistics != nullptr && !statistics->isHidden() && statistics->width() > 0) {
        int limit = width() - m_splitterBarWidth - statistics->width() - half - 1;
        if (const QScrollBar* bar = m_topWnd->GetVerticalScrollBar(); bar != nullptr && !bar->isHidden())
            limit -= bar->width();
        m_tracker.m_maximum = std::min(m_tracker.m_maximum, limit);
    }
    m_overlay->Track(screenPoint, m_splitterBarWidth, [this, half](bool moved) {
        if (!moved)
            return;
        m_rowHeaderWidth = std::max(m_minRowHeaderWidth, m_tracker.m_position - half);
        if (m_settings != nullptr)
            m_settings->SetInt("ScheduleWndRowHeaderWidth", m_rowHeaderWidth);
        UpdateRowHeightsAndLayout();
        RepaintAll();
        if (m_topWnd != nullptr)
            m_topWnd->RefreshHover();
        if (m_utilizationWnd != nullptr)
            m_utilizationWnd->RefreshHover();
    });
}

void CScheduleWnd::SetTopHeightFromSplitter(int y)
{
    const int N = m_navigationBar != nullptr ? m_navigationBar->GetBarHeight() : 0;
    m_topHeight = std::min(height() - N, std::max(0, y - N / 2));
    if (m_settings != nullptr)
        m_settings->SetInt("ScheduleWndTopHeight", m_topHeight);
    UpdateRowHeightsAndLayout();
    RepaintAll();
}

bool CScheduleWnd::event(QEvent* event)
{
    const bool message = DispatchWindowMessage(
        event, u"A message to the schedule window",
        [this](unsigned id, std::uintptr_t wParam, std::intptr_t lParam) -> std::optional<std::intptr_t> {
            if (id == kNavigationStepMessage) {
                SetFirstVisibleDate(NavigatedDate(int(wParam)), true);
                return 1;
            }
            // The navigation bar splits the top pane from the utilisation
            // pane; without that pane there is no height to change.
            if (id == kNavigationSplitterMessage) {
                if (!m_showUtilizationPane || m_utilizationWnd == nullptr || m_overlay == nullptr)
                    return 0;
                const int N = m_navigationBar != nullptr ? m_navigationBar->GetBarHeight() : 0;
                m_tracker.m_minimum = N / 2;
                m_tracker.m_maximum = height() - N / 2;
                const QPoint screen = qmt_plan::PointFromParam(lParam);
                m_overlay->Track(
                    screen, std::max(1, N),
                    [this](bool moved) {
                        if (moved)
                            SetTopHeightFromSplitter(m_tracker.m_position);
                    },
                    false);
                return 1;
            }
            return std::nullopt;
        });
    return message || QWidget::event(event);
}

void CScheduleWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CScheduleWnd::paintEvent(QPaintEvent* event)
{
    // Only what the children leave free: the band below the top pane when
    // the navigation bar is switched off.
    if (event->region().isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
}
