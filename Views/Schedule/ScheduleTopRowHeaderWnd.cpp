/*
 * Maps a vertical mouse position to a row of the pane's list and acts on that row. Moves show its
 * name in the info bar, clicks change the pane's current row, and the main window is told by
 * message. The pane owns the row list, the current row and the scroll position; this window asks
 * for them each time, so header and grid stay on the same lines.
 */
#include "ScheduleTopRowHeaderWnd.h"

#include "ControlHelpers.h"
#include "PlanPaneHelpers.h"
#include "PlanSettings.h"
#include "ScheduleTopGridBase.h"
#include "ScheduleTopWnd.h"
#include "TextWnd.h"
#include "ViewHost.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <exception>

using namespace qmt_plan::settings_detail;

namespace {

// The row-chosen message carries the address of a row key in its last argument. The two dialog
// messages carry the group or employee pointer in the argument before it.
constexpr unsigned kRowChosenMessage = 6126;
constexpr unsigned kGroupDialogMessage = 6226;
constexpr unsigned kEmployeeDialogMessage = 6227;

} // namespace

CScheduleTopRowHeaderWnd::CScheduleTopRowHeaderWnd(CScheduleTopWnd& pane, qmt_plan::CTextWnd* infoBar,
                                                   const ViewHost& host)
    : m_pane(pane), m_infoBar(infoBar), m_mainWindow(host.mainWindow)
{
    m_rows = pane.GetRowList();
    m_linesPerGroupRow = 1;
    m_fontName = u"Arial";
    m_fontSize = 9.0;
    setMouseTracking(true);
}

CScheduleTopRowHeaderWnd::~CScheduleTopRowHeaderWnd() = default;

bool CScheduleTopRowHeaderWnd::Create()
{
    MakeHiddenChild(*this, &m_pane, "VM6ViewsScheduleTopRowHeaderWnd");
    setAttribute(Qt::WA_OpaquePaintEvent);
    return true;
}

void CScheduleTopRowHeaderWnd::LoadSettings()
{
    CScheduleTopRowHeaderBase::LoadSettings();
    LoadTopRowHeaderFont(*this, m_settings);
}

void CScheduleTopRowHeaderWnd::UpdateFonts()
{
    UpdateRowHeaderFonts(*this, *this);
}

bool CScheduleTopRowHeaderWnd::IsRowHighlighted(int line)
{
    const int current = m_pane.CurrentRow();
    // RowOfLine may find no row for a line below the list. Without the test on current, "no row"
    // could equal "no current row" and highlight empty lines.
    return current >= 0 && m_pane.RowOfLine(line) == current;
}

int CScheduleTopRowHeaderWnd::RowAt(int y) const
{
    // Guards the division below while the row height is not set.
    if (m_rowHeight <= 0)
        return -1;
    // A point on a row's lower border belongs to that row.
    const int lines = (y + m_rowHeight - 1) / m_rowHeight;
    // With a row height of 20, y = 20 gives 39 / 20 = 1 and so the first visible line, y = 21
    // gives 2 and the second. At y = 0 the quotient is 0, which the max lifts to the first line.
    return m_pane.RowOfLine(m_pane.FirstVisibleLine() + std::max(0, lines - 1));
}

void CScheduleTopRowHeaderWnd::ShowRowName(int y)
{
    if (m_infoBar == nullptr)
        return;
    const int row = RowAt(y);
    const qmt_toolkit::CSelectionState* rows = m_pane.GetRowList();
    m_infoBar->SetText(row >= 0 ? rows->m_rows[std::size_t(row)]->text : std::u16string());
}

void CScheduleTopRowHeaderWnd::RefreshHover()
{
    if (const std::optional<QPoint> cursor = CursorInside(*this))
        ShowRowName(cursor->y());
}

void CScheduleTopRowHeaderWnd::mouseMoveEvent(QMouseEvent* event)
{
    ShowRowName(event->position().toPoint().y());
    QWidget::mouseMoveEvent(event);
}

void CScheduleTopRowHeaderWnd::leaveEvent(QEvent* event)
{
    if (m_infoBar != nullptr)
        m_infoBar->SetText(u"");
    QWidget::leaveEvent(event);
}

// Shared by click and double click. Besides looking up the row it can change the pane, so it
// should be called once per event.
int CScheduleTopRowHeaderWnd::RowUnder(const QMouseEvent& event)
{
    const int index = RowAt(event.position().toPoint().y());
    // Below the rows a click only clears the current row.
    if (index < 0 && m_pane.CurrentRow() >= 0)
        m_pane.ClearCurrentRow();
    return index;
}

void CScheduleTopRowHeaderWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int index = RowUnder(*event);
    if (index < 0)
        return;
    // The key is copied before the row changes: the lower pane gets the row
    // that was clicked, also when the click cleared it.
    const qmt_toolkit::SelectionRow& row = *m_pane.GetRowList()->m_rows[std::size_t(index)];
    // The key is a local whose address goes out with the message, so the receiver must not hold on
    // to that pointer after this handler returns.
    qmt_plan::ScheduleRowKey key{row.group, row.employee, row.rowGroup};
    if (index != m_pane.CurrentRow())
        m_pane.SelectRow(index, true);
    else
        m_pane.ClearCurrentRow();
    qmt_controls::SendWindowMessage(m_mainWindow, kRowChosenMessage, 0,
                                    reinterpret_cast<std::intptr_t>(&key));
}

void CScheduleTopRowHeaderWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const int index = RowUnder(*event);
    if (index < 0)
        return;
    // Qt delivers a press before the double click, and on a row that was already current that
    // press has cleared it. Selecting again without a toggle makes the row current in either case
    // before the dialog opens.
    m_pane.SelectRow(index, true);
    const qmt_toolkit::SelectionRow& row = *m_pane.GetRowList()->m_rows[std::size_t(index)];
    // The group pointer decides the kind of row; a row without one is treated as an employee's.
    if (row.group != nullptr)
        qmt_controls::SendWindowMessage(m_mainWindow, kGroupDialogMessage,
                                        reinterpret_cast<std::uintptr_t>(row.group), 0);
    else
        qmt_controls::SendWindowMessage(m_mainWindow, kEmployeeDialogMessage,
                                        reinterpret_cast<std::uintptr_t>(row.employee), 0);
}

void CScheduleTopRowHeaderWnd::paintEvent(QPaintEvent* event)
{
    PaintBuffered(
        *this, event, u"Painting the schedule row header",
        [this](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip) {
            Paint(dc, client, clip);
        });
}

void CScheduleTopRowHeaderWnd::Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client,
                                     const qmt_draw::RECT& clip)
{
    Draw(dc, m_pane.FirstVisibleLine(), client, clip, true, nullptr, false);
}
