#include "ScheduleBottomUtilizationGridWnd.h"

#include "PainterDC.h"
#include "PlanSettings.h"
#include "SpecialShiftRequirementDlg.h"
#include "ViewWindows.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>

using namespace qmt_plan::settings_detail;

CScheduleBottomUtilizationGridWnd::CScheduleBottomUtilizationGridWnd(qmt_plan::CStaffUtilizationList& list,
                                                                     const DataEntryHost& host, QWidget* parent)
    : QWidget(parent), openDialog(OpenSpecialShiftRequirementDialog), m_host(host),
      m_firstVisibleDate(GetToday())
{
    m_list = &list;
    m_planType = 0;
    m_noItemBorder = true;
    m_fontName = u"Arial";
    m_fontSize = 9.0;
    setObjectName(QStringLiteral("VM6ViewsScheduleBottomUtilizationGridWnd"));
    setMouseTracking(true);
    // The grid paints every pixel itself, from a memory image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CScheduleBottomUtilizationGridWnd::~CScheduleBottomUtilizationGridWnd() = default;

void CScheduleBottomUtilizationGridWnd::LoadSettings()
{
    CGridBase::LoadSettings(true);
    qmt_settings::ISettings* s = m_settings;
    m_planType = ReadInt(s, "ScheduleBottomUtilizationGridPlanType", 0);
    m_noItemBorder = ReadBool(s, "GridDrawNoItemRowBorder", true);
    m_lookBackDays = std::max(0, ReadInt(s, "ScheduleBottomUtilizationGridWndPreEvaluationPreviousDayCount", 20));
    m_lookAheadDays = 30;
    m_fontName = ReadString(s, "ScheduleBottomUtilizationGridWndCellFontName",
                            ReadString(s, "ScreenFontName", u"Arial"));
    m_fontSize = ReadDouble(s, "ScreenFontSize", 9.0);
    m_fontSizeRatio = ReadInt(s, "ScheduleBottomUtilizationGridWndFontSizeRatio", m_fontSizeRatio);
    m_minRowHeightRatio = ReadInt(s, "ScheduleBottomUtilizationGridWndMinRowHeightRatio", m_minRowHeightRatio);
    m_creator->formatTodayCell = ReadBool(s, "FormatTodayCell", true);
    UpdateCellDrawerFont();
    ClearCellCache();
}

void CScheduleBottomUtilizationGridWnd::UpdateFonts()
{
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    CGridBase::UpdateFonts(measure.DC());
}

DayNumber CScheduleBottomUtilizationGridWnd::DayAt(int x) const
{
    const int width = std::max(1, m_columns.IntegerWidth());
    const int clamped = std::clamp(x, 0, std::max(0, this->width() - 1));
    return m_firstVisibleDate + DayNumber(clamped / width);
}

int CScheduleBottomUtilizationGridWnd::LineAt(int y) const
{
    if (m_rowHeight <= 0)
        return -1;
    // A point on a line's lower border belongs to that line.
    const int lines = y > 0 ? (y + m_rowHeight - 1) / m_rowHeight : 0;
    return firstVisibleLine() + std::max(0, lines - 1);
}

bool CScheduleBottomUtilizationGridWnd::BeginSelection(DayNumber day, int line)
{
    const int row = m_list->GetItemIndexAtRow(line);
    if (row < 0)
        return false;
    const qmt_plan::CStaffUtilizationListItem& item = *m_list->items[std::size_t(row)];
    if (!item.isShiftTypeItem || item.shiftTypes.size() != 1)
        return false;
    m_selectionStartDay = m_selectionEndDay = day;
    m_selectionStartRow = m_selectionEndRow = row;
    m_selectionPresent = true;
    m_selecting = true;
    update();
    return true;
}

void CScheduleBottomUtilizationGridWnd::MoveSelection(DayNumber day)
{
    if (!m_selecting || day == m_selectionEndDay)
        return;
    m_selectionEndDay = day;
    update();
}

void CScheduleBottomUtilizationGridWnd::EndSelection(bool accepted, bool contextMenu)
{
    const bool present = m_selectionPresent;
    const int row = m_selectionStartRow;
    const DayNumber from = std::min(m_selectionStartDay, m_selectionEndDay);
    const DayNumber to = std::max(m_selectionStartDay, m_selectionEndDay);
    ClearSelection();
    update();
    // The utilisation cell menu is not part of this build: a selection that
    // asks for it opens nothing.
    if (!accepted || !present || contextMenu || row < 0 || std::size_t(row) >= m_list->items.size())
        return;
    const qmt_plan::CStaffUtilizationListItem& item = *m_list->items[std::size_t(row)];
    if (item.shiftTypes.size() != 1 || item.group == nullptr || !openDialog)
        return;
    const int endCode = openDialog(m_host, item.shiftTypes[0], item.group, from, to);
    if (endCode >= 0 && onDialogEnd)
        onDialogEnd(endCode);
}

void CScheduleBottomUtilizationGridWnd::ClearSelection()
{
    m_selectionPresent = false;
    m_selecting = false;
    m_selectionStartRow = m_selectionEndRow = -1;
    m_selectionButton = Qt::NoButton;
}

bool CScheduleBottomUtilizationGridWnd::IsCellSelected(DayNumber date, int line)
{
    if (!m_selectionPresent)
        return false;
    const int row = m_list->GetItemIndexAtRow(line);
    return date >= std::min(m_selectionStartDay, m_selectionEndDay) &&
           date <= std::max(m_selectionStartDay, m_selectionEndDay) &&
           row >= std::min(m_selectionStartRow, m_selectionEndRow) &&
           row <= std::max(m_selectionStartRow, m_selectionEndRow);
}

bool CScheduleBottomUtilizationGridWnd::IsRowHighlighted(int line)
{
    const int current = currentRow();
    return current >= 0 && m_list->GetItemIndexAtRow(line) == current;
}

std::pair<DayNumber, DayNumber> CScheduleBottomUtilizationGridWnd::GetCellDateRange(DayNumber date, int)
{
    // Counted for days around the date, so that scrolling by a few days finds
    // them in the cache.
    const DayNumber back = DayNumber(std::min<long long>(m_lookBackDays, date > 1 ? date - 1 : 0));
    return {date - back, date + DayNumber(m_lookAheadDays)};
}

void CScheduleBottomUtilizationGridWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (BeginSelection(DayAt(point.x()), LineAt(point.y())))
        m_selectionButton = event->button();
}

void CScheduleBottomUtilizationGridWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selecting)
        MoveSelection(DayAt(event->position().toPoint().x()));
    QWidget::mouseMoveEvent(event);
}

void CScheduleBottomUtilizationGridWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_selecting || event->button() != m_selectionButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    MoveSelection(DayAt(event->position().toPoint().x()));
    EndSelection(true, event->button() == Qt::RightButton);
}

void CScheduleBottomUtilizationGridWnd::paintEvent(QPaintEvent* event)
{
    PaintBuffered(
        *this, event, u"Painting the utilisation grid",
        [this](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip) {
            Draw(dc, m_firstVisibleDate, firstVisibleLine(), client, clip, true, nullptr);
        });
}
