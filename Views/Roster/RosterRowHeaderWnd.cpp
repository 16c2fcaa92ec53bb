/*
 * Turns mouse positions over the caption column into roster rows and passes the outcome on:
 * captions to the info bar, selection to the planner, dialog requests to the main window. The
 * hover, press and double-click handlers share GetItemIndexAtY, which counts lines from the
 * planner's first visible line. Painting starts from that same line and the same visible period,
 * so a click lands on the row that is drawn there. The window keeps no selection or scroll
 * position of its own but asks the planner each time.
 */
#include "RosterRowHeaderWnd.h"

#include "ControlHelpers.h"
#include "PlanPaneHelpers.h"
#include "PlanSettings.h"
#include "RosterPlannerWnd.h"
#include "TextWnd.h"
#include "ViewHost.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QMouseEvent>
#include <QPaintEvent>

using namespace qmt_plan::settings_detail;

namespace {

constexpr unsigned kShiftTypeDialogMessage = 6224;
constexpr unsigned kLeaveTypeDialogMessage = 6225;

} // namespace

CRosterRowHeaderWnd::CRosterRowHeaderWnd(CRosterPlannerWnd& planner, qmt_plan::CTextWnd* infoBar,
                                         const ViewHost& host)
    : m_planner(planner), m_infoBar(infoBar), m_mainWindow(host.mainWindow),
      m_paintBuffer(std::make_unique<mxt::CPaintBuffer>())
{
    // The list pointer is fetched once, here, so the planner must have its list before it creates
    // this window.
    m_rosterList = planner.GetRosterList();
    m_fontName = u"Arial";
    m_fontSize = 9.0;
    // Without tracking, Qt sends move events only while a button is held, and the caption would
    // not follow the mouse.
    setMouseTracking(true);
}

CRosterRowHeaderWnd::~CRosterRowHeaderWnd() = default;

bool CRosterRowHeaderWnd::Create()
{
    MakeHiddenChild(*this, &m_planner, "VM6ViewsRosterRowHeaderWnd");
    setAttribute(Qt::WA_OpaquePaintEvent);
    return true;
}

void CRosterRowHeaderWnd::LoadSettings()
{
    CRosterRowHeaderBase::LoadSettings();
    LoadTopRowHeaderFont(*this, m_settings);
}

void CRosterRowHeaderWnd::UpdateFonts()
{
    UpdateRowHeaderFonts(*this, *this);
}

bool CRosterRowHeaderWnd::IsRowHighlighted(int line)
{
    return m_planner.IsRowSelectedAtLine(line);
}

int CRosterRowHeaderWnd::GetItemIndexAtY(int y) const
{
    // The test for y < 0 is needed because integer division rounds towards zero: -5 / 20 is 0,
    // which would name the first visible line.
    if (m_rowHeight <= 0 || y < 0 || m_rosterList == nullptr)
        return -1;
    const qmt_plan::RosterPeriod period = m_planner.GetVisiblePeriod(false);
    // With a first visible line of 3, a row height of 20 and y = 45, the line is 3 + 2 = 5. The
    // list needs the period to turn that line into a row, as a row can take several lines.
    return m_rosterList->GetItemIndexAtRow(m_planner.FirstVisibleLine() + y / m_rowHeight, period.first,
                                           period.last);
}

void CRosterRowHeaderWnd::ShowRowCaption(int y)
{
    if (m_infoBar == nullptr)
        return;
    const int row = GetItemIndexAtY(y);
    m_infoBar->SetText(row >= 0 ? m_rosterList->items[std::size_t(row)]->text : std::u16string());
}

// For changes under a resting mouse, such as new data or scrolling, where no move event arrives to
// update the caption.
void CRosterRowHeaderWnd::RefreshHover()
{
    if (const std::optional<QPoint> cursor = CursorInside(*this))
        ShowRowCaption(cursor->y());
}

void CRosterRowHeaderWnd::mouseMoveEvent(QMouseEvent* event)
{
    ShowRowCaption(event->position().toPoint().y());
    QWidget::mouseMoveEvent(event);
}

void CRosterRowHeaderWnd::leaveEvent(QEvent* event)
{
    if (m_infoBar != nullptr)
        m_infoBar->SetText(u"");
    QWidget::leaveEvent(event);
}

void CRosterRowHeaderWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int row = GetItemIndexAtY(event->position().toPoint().y());
    const int selected = m_planner.GetSelectedRow();
    if (row >= 0 && row != selected)
        m_planner.SetSelectedRow(row);
    else if (selected >= 0)
        m_planner.ClearSelectedRow();
}

void CRosterRowHeaderWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const int row = GetItemIndexAtY(event->position().toPoint().y());
    if (row < 0)
        return;
    // The row is selected explicitly because the first press of the double click may just have
    // cleared it.
    m_planner.SetSelectedRow(row);
    const qmt_plan::CRosterListItem& item = *m_rosterList->items[std::size_t(row)];
    if (item.kind == qmt_plan::RosterShiftType && item.shiftType != nullptr)
        qmt_controls::SendWindowMessage(m_mainWindow, kShiftTypeDialogMessage,
                                        reinterpret_cast<std::uintptr_t>(item.shiftType), 0);
    else if (item.kind == qmt_plan::RosterLeaveType && item.leaveType != nullptr)
        qmt_controls::SendWindowMessage(m_mainWindow, kLeaveTypeDialogMessage,
                                        reinterpret_cast<std::uintptr_t>(item.leaveType), 0);
}

void CRosterRowHeaderWnd::paintEvent(QPaintEvent* event)
{
    PaintBuffered(
        *this, event, u"Painting the roster row header",
        [this](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip) {
            Paint(dc, client, clip);
        },
        false, m_paintBuffer.get());
}

void CRosterRowHeaderWnd::Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client,
                                const qmt_draw::RECT& clip)
{
    // The period has to be the one GetItemIndexAtY asks for, or rows would be drawn at other
    // heights than they are hit.
    const qmt_plan::RosterPeriod period = m_planner.GetVisiblePeriod(false);
    Draw(dc, m_planner.FirstVisibleLine(), client, clip, true, &period, false);
}
