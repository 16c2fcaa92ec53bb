#include "ScheduleTopGridWnd.h"

#include "ControlHelpers.h"
#include "DrawBase.h"
#include "PainterDC.h"
#include "TextWnd.h"

#include <QPaintEvent>
#include <QPainter>
#include <exception>

CScheduleTopGridWnd::CScheduleTopGridWnd(IScheduleGridHost& host, qmt_toolkit::CSelectionState* rows,
                                         qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar)
    : m_host(host), m_infoBar(infoBar), m_notesBar(notesBar), m_firstVisibleDate(host.GetFirstVisibleDate())
{
    m_rows = rows;
}

CScheduleTopGridWnd::~CScheduleTopGridWnd() = default;

bool CScheduleTopGridWnd::Create(QWidget* topPane)
{
    if (topPane == nullptr)
        return false;
    setParent(topPane);
    setObjectName(QStringLiteral("VM6ViewsScheduleTopGridWnd"));
    setGeometry(0, 0, 0, 0);
    hide();
    return true;
}

void CScheduleTopGridWnd::LoadSettings()
{
    CGridBase::LoadSettings(true);
    ClearCellCache();
}

void CScheduleTopGridWnd::UpdateFonts()
{
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    CGridBase::UpdateFonts(measure.DC());
}

void CScheduleTopGridWnd::SetRowHeight(int height)
{
    m_rowHeight = height;
}

void CScheduleTopGridWnd::SetDayWidth(int width)
{
    m_columns.width = width;
}

void CScheduleTopGridWnd::SetFirstVisibleDate(DayNumber date)
{
    m_firstVisibleDate = date;
}

void CScheduleTopGridWnd::RefreshHover() {}

void CScheduleTopGridWnd::ClearSelection() {}

qmt_filters::IFilter* CScheduleTopGridWnd::GetActiveFilter()
{
    return nullptr;
}

void CScheduleTopGridWnd::paintEvent(QPaintEvent* event)
{
    const QRect area = rect();
    if (area.isEmpty() || event->region().isEmpty())
        return;
    try {
        QPainter painter(this);
        mxt::CMemoryDC memory(painter, area);
        const QRect clip = event->rect();
        Draw(memory.DC(), m_firstVisibleDate, m_host.FirstVisibleLine(), {0, 0, area.width(), area.height()},
             {clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height()}, true,
             nullptr);
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"Painting the schedule grid", e);
    }
}
