#pragma once
// CCalendarCtrl: the owner-drawn month calendar (class "CustomCalendarControl")
// for picking a day, and with range choice a week, a month or a year. From
// top to bottom: the year between two arrow timer buttons that repeat while
// held, the twelve months in two rows, the weekday names over six weeks of
// days (optionally with ISO week numbers in front), and a bar with "Today" (and "Month" and
// "Year" with range choice). Sizes follow the window by fixed ratios.
//
// The rules live in CCalendarModel (the public base: properties, colours,
// layout, clicks, keys and wheel); this widget paints them and tells its
// dialog with the calendar's notification codes through NotifyParent. Enter
// is taken by the calendar (a day chosen), never by the dialog's default
// button.

#include "CalendarModel.h"

#include <QWidget>
#include <string>
#include <vector>

class CTimerButton;

class CCalendarCtrl : public QWidget, public qmt_controls::CCalendarModel
{
    Q_OBJECT
public:
    // The arrow buttons' control ids.
    static constexpr int kPreviousYearButton = 100;
    static constexpr int kNextYearButton = 101;

    explicit CCalendarCtrl(QWidget* parent = nullptr);

    // Reads the abbreviated month and weekday names of the locale (or the
    // user's default); a name that cannot be read stays empty.
    void LoadLocaleNames();
    // The layout, the font heights and the arrow buttons for the present size.
    void RecalcLayout();
    void CreateFonts();
    void PlaceButtons();
    // Repaints the year caption, the months and days, and the bar.
    void InvalidateParts();

    CTimerButton* ArrowButton(int id) const;

    // The month names (January first) and the weekday names (Monday first)
    // as the calendar draws them at its present size.
    std::vector<std::u16string> ShownMonthNames() const;
    std::vector<std::u16string> ShownWeekdayNames() const;
    // Paints the parts of the calendar that reach into the clip rectangle.
    void Paint(qmt_draw::IDeviceContext& dc, const QRect& clip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnNotify(int code);
    // A notification of an arrow button: a press or repetition moves a
    // year, the release takes the focus, a right click is the calendar's.
    void OnArrowButton(int id, int code);
    void PaintMonths(qmt_draw::IDeviceContext& dc, bool enabled);
    void PaintDays(qmt_draw::IDeviceContext& dc, bool enabled);
    void PaintBar(qmt_draw::IDeviceContext& dc, bool enabled);
    qmt_draw::LOGFONT Font(int height, int weight) const;
    // The longest form of the names (as given, else cut to three, two or
    // one characters) whose every name fits a cell of the width in the
    // context's font: names come whole from the resource library, and a row
    // reads evenly ("Mon Tue", never "Monday Tue").
    static std::vector<std::u16string> FittedNames(qmt_draw::IDeviceContext& dc,
                                                   const std::vector<std::u16string>& names, int cellWidth);

    CTimerButton* m_previous;
    CTimerButton* m_next;
};
