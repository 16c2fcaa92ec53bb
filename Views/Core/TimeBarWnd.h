#pragma once
// TimeBarWnd.h: CTimeBarWnd, the date bar above a plan grid (years, months,
// calendar weeks and days, one column per day) drawn by the time bar base.
// The owner gives it the day width and the first visible date; the day under
// the mouse goes to the view's info bar.
//
// The window's object name is its window class name, "VM6ViewsTimeBarWnd".

#include "DayNumber.h"
#include "InfoBarTextFormatter.h"
#include "TimeBarBase.h"

#include <QWidget>
#include <memory>

namespace qmt_plan {
class CTextWnd;
}

class CTimeBarWnd : public QWidget, public qmt_plan::CTimeBarBase
{
public:
    // The info bar may be null.
    explicit CTimeBarWnd(qmt_plan::CTextWnd* infoBar);
    ~CTimeBarWnd() override;

    // Becomes a hidden child of the owner (id 101); false without an owner.
    bool Create(QWidget* owner);
    // The base's settings, the font, the row layout of
    // "ScheduleWndTimeBarRowLayout" (the base's default while empty), the
    // today format and the info-bar texts; without the calendar week switch
    // the week rows are dropped.
    void LoadSettings();
    // Fonts and row heights at this window's resolution; GetHeight is then
    // the height the owner gives the bar.
    void UpdateFonts();
    void SetFirstVisibleDate(DayNumber date) { m_firstVisibleDate = date; }
    DayNumber GetFirstVisibleDate() const { return m_firstVisibleDate; }
    void SetDayWidth(int width) { m_columns.width = width; }

    // Redoes the hover text when the cursor lies inside the bar.
    void RefreshHover();
    // The info-bar text for a client point: the date text over a day row,
    // empty elsewhere.
    std::u16string HoverText(const QPoint& point) const;

    // Draws the window's client area (the paint event draws through it).
    void Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateHoverText(const QPoint& point);

    qmt_plan::CTextWnd* m_infoBar = nullptr;
    std::unique_ptr<qmt_plan::CInfoBarTextFormatter> m_formatter;
    DayNumber m_firstVisibleDate;
};
