/*
 * Holds the utilisation rows and keeps the row header and the grid in step with them. Both
 * children borrow its list and ask it for the current row and the first visible line, so each
 * scroll or row change ends in repainting them and refreshing their hover texts. Create makes the
 * children, and until then the methods that reach for them check for null. RebuildRows refills the
 * list but leaves the scroll range alone; RecalcLayout works that out from the line count and then
 * places the children.
 */
#include "ScheduleBottomUtilizationWnd.h"

#include "PlanSettings.h"
#include "ScheduleBottomUtilizationGridWnd.h"
#include "ScheduleBottomUtilizationRowHeaderWnd.h"
#include "ScheduleItemHelpers.h"
#include "ScheduleWnd.h"
#include "ViewWindows.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <qmt_filters.h>

using namespace qmt_plan::settings_detail;

CScheduleBottomUtilizationWnd::CScheduleBottomUtilizationWnd(CScheduleWnd& scheduleWnd,
                                                             const ViewServices& services)
    : m_scheduleWnd(scheduleWnd), m_services(services)
{
    m_list.settings = services.plan.settings;
    m_currentKey.groupId = -1;
}

// Left to Qt, the children would be deleted by the QWidget base, after m_list is already
// destroyed. Deleting them here also takes them off the parent's child list, so they are not
// deleted twice.
CScheduleBottomUtilizationWnd::~CScheduleBottomUtilizationWnd()
{
    // The children read the list while they go.
    delete m_grid;
    delete m_rowHeader;
}

bool CScheduleBottomUtilizationWnd::Create(qmt_plan::CTextWnd* infoBar)
{
    MakeHiddenChild(*this, &m_scheduleWnd, "VM6ViewsScheduleBottomUtilizationWnd");
    // Needed for the splitter cursor to change while no button is down.
    setMouseTracking(true);
    m_rowHeader = new CScheduleBottomUtilizationRowHeaderWnd(*this, infoBar, m_services.host);
    m_grid = new CScheduleBottomUtilizationGridWnd(m_list, m_services.dataEntry, this);
    m_grid->SetInfoBar(infoBar);
    m_grid->firstVisibleLine = [this] { return FirstVisibleLine(); };
    m_grid->currentRow = [this] { return m_currentRow; };
    // The date goes to the schedule window rather than straight to the grid, so the grid does not
    // scroll away from the days shown above it.
    m_grid->moveFirstVisibleDate = [this](DayNumber date) { m_scheduleWnd.SetFirstVisibleDate(date, true); };
    m_grid->hide();

    // A move of the bar takes the same path as the shortcuts and the wheel, with its value as the
    // track position.
    m_scroll.MakeBar(*this, [this](int value) { OnVScroll(ScrollThumbTrack, value); });

    AddScrollShortcuts(m_services.host, m_services.plan.settings, "ScheduleBottomUtilizationWndIgnoreShortcuts", this, true);
    return true;
}

void CScheduleBottomUtilizationWnd::LoadSettings()
{
    m_filterActive = ReadBool(m_services.plan.settings, "ViewFilterActive", false);
}

void CScheduleBottomUtilizationWnd::RebuildRows(bool keepCurrent)
{
    qmt_settings::ISettings* s = m_services.plan.settings;
    const bool fromDatabase = ReadBool(s, "StaffUtilizationListGetSettingsFromDatabase", true);
    m_list.settings = s;
    m_list.showShiftRequirement =
        ReadBool(s, "StaffUtilizationListShowShiftRequirement", false, fromDatabase);
    qmt_filters::IFilter* filter = m_filterActive && m_services.host.filters != nullptr
                                       ? m_services.host.filters->GetActiveFilter()
                                       : nullptr;
    // This is the schedule window's own set, not a copy, so groups loaded here become its
    // selection too.
    std::set<qmt_data::IGroup*>& groups = m_scheduleWnd.SelectedGroups();
    if (groups.empty())
        qmt_plan::LoadSelectedGroups(groups, "ViewSelectedGroupsByName", "ViewSelectedGroupsByID");
    // The set orders pointers by address, so the order of the groups here says nothing about their
    // names.
    m_list.groups.assign(groups.begin(), groups.end());
    m_list.Load(filter);
    if (!keepCurrent)
        return;
    // The index may have changed with the rebuild, so the row is looked up by its identity. If it
    // is gone, SetCurrentRow(-1) wipes the key as well, and a later rebuild does not bring the row
    // back.
    const auto found = m_list.FindItem(m_currentKey);
    SetCurrentRow(found != m_list.items.end() ? int(found - m_list.items.begin()) : -1);
}

void CScheduleBottomUtilizationWnd::SetCurrentRow(int index)
{
    m_currentRow = index;
    // Starting from an empty key keeps type ids of the previous row out of the new identity.
    m_currentKey = {};
    if (index >= 0 && std::size_t(index) < m_list.items.size()) {
        const qmt_plan::CStaffUtilizationListItem& item = *m_list.items[std::size_t(index)];
        m_currentKey.isShiftTypeItem = item.isShiftTypeItem;
        m_currentKey.groupId = item.CollectItemIDs(m_currentKey.typeIds);
    } else {
        m_currentKey.groupId = -1;
    }
    update();
    if (m_rowHeader != nullptr)
        m_rowHeader->update();
    if (m_grid != nullptr)
        m_grid->update();
    RefreshHover();
}

int CScheduleBottomUtilizationWnd::RowHeight() const
{
    return m_rowHeader != nullptr ? m_rowHeader->m_rowHeight : 0;
}

int CScheduleBottomUtilizationWnd::LineCount() const
{
    // Three shift-type rows and two leave rows make 3 * 2 + 2 = 8 lines with requirements shown,
    // and 5 without.
    int lines = 0;
    for (const auto& item : m_list.items)
        lines += item->isShiftTypeItem != 0 && m_list.showShiftRequirement ? 2 : 1;
    return lines;
}

int CScheduleBottomUtilizationWnd::FirstVisibleLine() const
{
    return m_scroll.FirstVisibleLine(RowHeight());
}

QRect CScheduleBottomUtilizationWnd::ClientRect() const
{
    return m_scroll.ClientRect(*this);
}

void CScheduleBottomUtilizationWnd::UpdateScrollRange()
{
    m_scroll.SetRange(*this, RowHeight() * LineCount(), height(), RowHeight());
}

void CScheduleBottomUtilizationWnd::RecalcLayout()
{
    // The range comes first because it can show or hide the scroll bar, and ClientRect depends on
    // that.
    UpdateScrollRange();
    const QRect client = ClientRect();
    const int L = client.left(), T = client.top();
    const int R = client.left() + client.width(), B = client.top() + client.height();
    const int W = m_scheduleWnd.GetRowHeaderWidth();
    const int S = m_scheduleWnd.m_splitterBarWidth;
    // QRect takes inclusive corners, hence the -1s. With a client 600 wide, W 120 and S 4, the
    // header covers x 0 to 119, the splitter 120 to 123 and the grid 124 to 599. In a client of
    // 124 or less the grid's rectangle is empty and it is not shown.
    const QRect header(QPoint(L, T), QPoint(W - 1, B - 1));
    const QRect grid(QPoint(W + S, T), QPoint(R - 1, B - 1));
    PlaceChild(m_rowHeader, header, !header.isEmpty());
    PlaceChild(m_grid, grid, !grid.isEmpty());
    m_splitter = QRect(QPoint(W, T), QPoint(W + S - 1, B - 1));
    update();
}

void CScheduleBottomUtilizationWnd::ResetScroll()
{
    m_scroll.Reset();
}

bool CScheduleBottomUtilizationWnd::OnVScroll(int code, int trackPosition)
{
    const int next = m_scroll.Next(code, RowHeight(), ClientRect().height(), trackPosition);
    // At either end of the range the position stays the same, and nothing is repainted.
    if (next == m_scroll.position || !m_scroll.MoveTo(next))
        return false;
    // Painting at once, not through update(), keeps the names and the counts level during a fast
    // series of scroll steps.
    if (m_rowHeader != nullptr)
        m_rowHeader->repaint();
    if (m_grid != nullptr)
        m_grid->repaint();
    // The rows moved under a mouse that may be still, so no move event would correct the info bar.
    RefreshHover();
    return true;
}

void CScheduleBottomUtilizationWnd::RefreshHover()
{
    if (m_rowHeader != nullptr)
        m_rowHeader->RefreshHover();
    if (m_grid != nullptr)
        m_grid->RefreshHover();
}

bool CScheduleBottomUtilizationWnd::event(QEvent* event)
{
    const bool message =
        DispatchPaneMessage(event, u"A message to the utilisation pane", nullptr, [this](int code) { OnVScroll(code); });
    // A handled message stops here; QWidget sees only the others.
    return message || QWidget::event(event);
}

void CScheduleBottomUtilizationWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CScheduleBottomUtilizationWnd::wheelEvent(QWheelEvent* event)
{
    // Whole notches only, each a line; toward the user scrolls down.
    const int steps = -event->angleDelta().y() / 120;
    // A delta of -240 gives two lines down, while 60 divides to 0 and scrolls nothing.
    for (int i = 0; i < std::abs(steps); ++i)
        OnVScroll(steps > 0 ? ScrollLineDown : ScrollLineUp);
    // Accepted even when nothing moved, so the wheel does not pass on to the schedule window.
    event->accept();
}

void CScheduleBottomUtilizationWnd::mouseMoveEvent(QMouseEvent* event)
{
    ShowSplitterCursor(*this, m_splitter.contains(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void CScheduleBottomUtilizationWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_splitter.contains(event->position().toPoint())) {
        // The point is handed over in global coordinates because the schedule window has a
        // different client origin.
        m_scheduleWnd.TrackRowHeaderSplitter(event->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

void CScheduleBottomUtilizationWnd::paintEvent(QPaintEvent* event)
{
    // Only the splitter: the row header and the grid cover the rest.
    if (rect().isEmpty() || m_splitter.isEmpty() || !event->rect().intersects(m_splitter))
        return;
    QPainter painter(this);
    const QPalette& colors = palette();
    // The fill has to come before the light left and dark right edges, which it would otherwise
    // cover.
    painter.fillRect(m_splitter, colors.color(QPalette::Button));
    painter.setPen(colors.color(QPalette::Light));
    painter.drawLine(m_splitter.topLeft(), m_splitter.bottomLeft());
    painter.setPen(colors.color(QPalette::Dark));
    painter.drawLine(m_splitter.topRight(), m_splitter.bottomRight());
}
