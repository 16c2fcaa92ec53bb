/*
 * Shows the dates above a plan as a child window and reports the day under the mouse to the info
 * bar. The base class holds the column width, row layout and row heights and does the drawing;
 * this class feeds it settings, a measuring context and the first visible date. Drawing and hover
 * text both start from that same date, so a date change reaches both. The hover lookup reads the
 * row heights, so it finds a row only once those have been set.
 */
#include "TimeBarWnd.h"

#include "ControlHelpers.h"
#include "DrawBase.h"
#include "PlanSettings.h"
#include "TextWnd.h"
#include "ViewWindows.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <exception>

using namespace qmt_plan::settings_detail;

CTimeBarWnd::CTimeBarWnd(qmt_plan::CTextWnd* infoBar)
    : m_infoBar(infoBar), m_formatter(std::make_unique<qmt_plan::CInfoBarTextFormatter>()),
      m_firstVisibleDate(GetToday())
{
    m_formatTodayCell = true;
    // Without tracking, Qt sends move events only while a mouse button is held down.
    setMouseTracking(true);
}

CTimeBarWnd::~CTimeBarWnd() = default;

bool CTimeBarWnd::Create(QWidget* owner)
{
    if (owner == nullptr)
        return false;
    MakeHiddenChild(*this, owner, "VM6ViewsTimeBarWnd");
    // Qt then skips erasing the background, which works because PaintBuffered starts from a white
    // image here.
    setAttribute(Qt::WA_OpaquePaintEvent);
    return true;
}

void CTimeBarWnd::LoadSettings()
{
    // The owner sets the day width through SetDayWidth, so it is carried across the base's load.
    const int width = m_columns.width;
    CTimeBarBase::LoadSettings();
    m_columns.width = width;
    m_formatTodayCell = true;
    if (m_settings != nullptr) {
        const char16_t* name = m_settings->GetSettingOr("TimeBarWndFontName", "ScreenFontName", true)
                                   ->GetString(m_fontName.c_str());
        if (name != nullptr)
            m_fontName = name;
    }
    m_fontSize = ReadDouble(m_settings, "ScreenFontSize", m_fontSize);
    const std::u16string layout = ReadString(m_settings, "ScheduleWndTimeBarRowLayout", u"");
    if (!layout.empty())
        m_rowLayout = qmt_plan::ParseTimeBarRowLayout(layout);
    m_formatTodayCell = ReadBool(m_settings, "FormatTodayCell", true);
    m_formatter->LoadSettings();
    // Runs after the layout is parsed, so week rows go from a configured layout as well as from
    // the default one.
    if (!m_showCalendarWeek)
        m_rowLayout.erase(std::remove(m_rowLayout.begin(), m_rowLayout.end(), qmt_plan::kTimeBarWeek),
                          m_rowLayout.end());
}

void CTimeBarWnd::UpdateFonts()
{
    // Only a context at the window's resolution is needed for measuring, so one pixel is enough.
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    CTimeBarBase::UpdateFonts(measure.DC());
}

std::u16string CTimeBarWnd::HoverText(const QPoint& point) const
{
    int top = 0;
    int kind = -1;
    // Adds up row heights from the top: with rows of 20 and 18, y = 20 is in the first row and y =
    // 21 in the second. A point below the last row leaves the kind at -1.
    for (const int rowKind : m_rowLayout) {
        const auto height = m_rowHeights.find(rowKind);
        top += height != m_rowHeights.end() ? height->second : 0;
        // A point on a row's lower edge belongs to that row.
        if (point.y() <= top) {
            kind = rowKind;
            break;
        }
    }
    const bool dayRow = kind == qmt_plan::kTimeBarDay || kind == qmt_plan::kTimeBarWeekdayDay ||
                        kind == qmt_plan::kTimeBarDayOverWeekday;
    const int width = m_columns.IntegerWidth();
    // Keeps the division below valid; a small negative x would otherwise round towards zero and
    // name the first day.
    if (!dayRow || width < 1 || point.x() < 0)
        return {};
    // At a width of 20, x = 45 gives 2, the third column.
    const DayNumber day = m_firstVisibleDate + DayNumber(point.x() / width);
    return m_formatter->GetDateText(day, 0, true);
}

void CTimeBarWnd::UpdateHoverText(const QPoint& point)
{
    if (m_infoBar != nullptr)
        m_infoBar->SetText(HoverText(point));
}

void CTimeBarWnd::RefreshHover()
{
    if (const std::optional<QPoint> cursor = CursorInside(*this))
        UpdateHoverText(*cursor);
}

void CTimeBarWnd::mouseMoveEvent(QMouseEvent* event)
{
    try {
        // An exception must not escape into Qt's event loop, so it ends in the log.
        UpdateHoverText(event->position().toPoint());
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"The time bar's hover text", e);
    }
    QWidget::mouseMoveEvent(event);
}

void CTimeBarWnd::leaveEvent(QEvent* event)
{
    if (m_infoBar != nullptr)
        m_infoBar->SetText(u"");
    QWidget::leaveEvent(event);
}

void CTimeBarWnd::paintEvent(QPaintEvent* event)
{
    PaintBuffered(*this, event, u"Painting the time bar",
                  [this](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip) {
                      Paint(dc, client, clip);
                  });
}

void CTimeBarWnd::Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT&)
{
    Draw(dc, m_firstVisibleDate, client);
}
