/*
 * Shows the row names beside the utilisation grid and turns clicks on them into changes of the
 * pane's current row. The window keeps no row state of its own: the list, the current row and the
 * first visible line are asked of the pane each time, so scrolling or choosing a row takes only a
 * repaint here. Hover and clicks share RowAt to get from a client y to a list index. Changes go
 * out through the pane's SetCurrentRow, which repaints this window and the grid together.
 */
#include "ScheduleBottomUtilizationRowHeaderWnd.h"

#include "ControlHelpers.h"
#include "PlanPaneHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "QtText.h"
#include "ScheduleBottomUtilizationWnd.h"
#include "TextWnd.h"
#include "ViewHost.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <Collation.h>
#include <NullSafeText.h>
#include <QMouseEvent>
#include <QPaintEvent>
#include <UserFormats.h>
#include <algorithm>
#include <qmt_data_leave.h>
#include <qmt_data_shift_types.h>

using namespace qmt_plan::settings_detail;

namespace {

constexpr unsigned kShiftTypeDialogMessage = 6224;
constexpr unsigned kLeaveTypeDialogMessage = 6225;
constexpr int kSecondLineCaptionId = 31100;

// The first of the types by display name ("%1": the name) in the order of
// the configured locale; null for none.
template <class Type> Type* FirstByName(const std::vector<Type*>& types)
{
    // Comparing collation keys gives the locale's order, ignoring case, with a plain byte
    // comparison. The strict less-than keeps the earlier of two types with equal names, and null
    // entries are skipped.
    const std::u16string locale = qmt_toolkit::GetConfiguredLocaleNameW();
    const char16_t* localeName = locale.empty() ? nullptr : locale.c_str();
    Type* first = nullptr;
    std::string firstKey;
    for (Type* type : types) {
        if (type == nullptr)
            continue;
        std::string key = qmt_collation::GetSortKeyIgnoreCase(localeName, qmt::TextOrEmpty(type->GetName()));
        if (first == nullptr || key < firstKey) {
            first = type;
            firstKey = std::move(key);
        }
    }
    return first;
}

} // namespace

CScheduleBottomUtilizationRowHeaderWnd::CScheduleBottomUtilizationRowHeaderWnd(
    CScheduleBottomUtilizationWnd& pane, qmt_plan::CTextWnd* infoBar, const ViewHost& host)
    : m_pane(pane), m_infoBar(infoBar), m_mainWindow(host.mainWindow)
{
    // Borrowed from the pane, which therefore has to delete this window before its list goes.
    m_list = &pane.GetList();
    m_secondLineCaption = qmt_plan::LoadPlanString(kSecondLineCaptionId);
    m_fontName = u"Arial";
    m_fontSize = 9.0;
    MakeHiddenChild(*this, &pane, "VM6ViewsScheduleBottomUtilizationRowHeaderWnd");
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is down, and the names would not follow
    // the mouse.
    setMouseTracking(true);
}

CScheduleBottomUtilizationRowHeaderWnd::~CScheduleBottomUtilizationRowHeaderWnd() = default;

void CScheduleBottomUtilizationRowHeaderWnd::LoadSettings()
{
    CScheduleBottomUtilizationRowHeaderBase::LoadSettings();
    // Each read falls back to the member's present value, so a missing key keeps what was set
    // before.
    m_fontName = ReadString(m_settings, "ScheduleBottomUtilizationRowHeaderWndFontName",
                            ReadString(m_settings, "ScreenFontName", m_fontName));
    m_fontSize = ReadDouble(m_settings, "ScreenFontSize", m_fontSize);
    m_fontSizeRatio =
        ReadInt(m_settings, "ScheduleBottomUtilizationRowHeaderWndFontSizeRatio", m_fontSizeRatio);
    m_minRowHeightRatio =
        ReadInt(m_settings, "ScheduleBottomUtilizationRowHeaderWndMinRowHeightRatio", m_minRowHeightRatio);
}

void CScheduleBottomUtilizationRowHeaderWnd::UpdateFonts()
{
    UpdateRowHeaderFonts(*this, *this);
}

bool CScheduleBottomUtilizationRowHeaderWnd::IsRowHighlighted(int line)
{
    const int current = m_pane.CurrentRow();
    // The check for a current row is needed because lines below the rows also give -1 and would
    // otherwise match "no current row" and be highlighted.
    return current >= 0 && m_list->GetItemIndexAtRow(line) == current;
}

int CScheduleBottomUtilizationRowHeaderWnd::RowAt(int y) const
{
    if (m_rowHeight <= 0)
        return -1;
    // A point on a line's lower border belongs to that line.
    const int lines = y > 0 ? (y + m_rowHeight - 1) / m_rowHeight : 0;
    return m_list->GetItemIndexAtRow(m_pane.FirstVisibleLine() + std::max(0, lines - 1));
}

void CScheduleBottomUtilizationRowHeaderWnd::ShowRowName(int y)
{
    if (m_infoBar == nullptr)
        return;
    const int row = RowAt(y);
    if (row < 0) {
        m_infoBar->SetText(u"");
        return;
    }
    const qmt_plan::CStaffUtilizationListItem& item = *m_list->items[std::size_t(row)];
    m_infoBar->SetText(!item.name.empty() ? item.name : item.GetDisplayText());
}

void CScheduleBottomUtilizationRowHeaderWnd::RefreshHover()
{
    // With the cursor elsewhere the info bar is left alone, so the pane can refresh both children
    // without one wiping the other's text.
    if (const std::optional<QPoint> cursor = CursorInside(*this))
        ShowRowName(cursor->y());
}

void CScheduleBottomUtilizationRowHeaderWnd::mouseMoveEvent(QMouseEvent* event)
{
    ShowRowName(event->position().toPoint().y());
    QWidget::mouseMoveEvent(event);
}

void CScheduleBottomUtilizationRowHeaderWnd::leaveEvent(QEvent* event)
{
    if (m_infoBar != nullptr)
        m_infoBar->SetText(u"");
    QWidget::leaveEvent(event);
}

void CScheduleBottomUtilizationRowHeaderWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int row = RowAt(event->position().toPoint().y());
    // Below the rows, and on the current row, the click clears it.
    if (row < 0 || row == m_pane.CurrentRow()) {
        // Clearing only when a row is current saves the repaint of all three windows.
        if (m_pane.CurrentRow() >= 0)
            m_pane.SetCurrentRow(-1);
        return;
    }
    m_pane.SetCurrentRow(row);
}

void CScheduleBottomUtilizationRowHeaderWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const int row = RowAt(event->position().toPoint().y());
    if (row < 0)
        return;
    // The first press of a double click already went through mousePressEvent, which clears the row
    // if it was current. Setting it here makes it current in both cases before the dialog opens.
    m_pane.SetCurrentRow(row);
    const qmt_plan::CStaffUtilizationListItem& item = *m_list->items[std::size_t(row)];
    if (item.isShiftTypeItem != 0) {
        // The pointer travels as an integer, so the receiver has to cast it back to the same
        // interface; the two message numbers tell it which one.
        if (qmt_data::IShiftType* type = FirstByName(item.shiftTypes))
            qmt_controls::SendWindowMessage(m_mainWindow, kShiftTypeDialogMessage,
                                            reinterpret_cast<std::uintptr_t>(type), 0);
    } else if (qmt_data::ILeaveType* type = FirstByName(item.leaveTypes)) {
        qmt_controls::SendWindowMessage(m_mainWindow, kLeaveTypeDialogMessage,
                                        reinterpret_cast<std::uintptr_t>(type), 0);
    }
}

void CScheduleBottomUtilizationRowHeaderWnd::paintEvent(QPaintEvent* event)
{
    PaintBuffered(
        *this, event, u"Painting the utilisation row header",
        [this](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip) {
            Draw(dc, m_pane.FirstVisibleLine(), client, clip, true, nullptr, false);
        });
}
