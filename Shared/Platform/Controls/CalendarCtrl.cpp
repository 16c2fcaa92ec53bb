/*
 * Puts a calendar model on screen as a Qt widget with a year header, twelve month cells, a
 * six-week day grid and an optional bar of buttons. Qt events are translated into the model's
 * handlers, mostly inside Guarded, which logs exceptions. Codes sent through m_notify come back to
 * OnNotify, which schedules repainting for a new date and then tells the parent. Painting reads
 * the date, colours and layout afresh each time, so RecalcLayout has to run whenever the size
 * changes. Fonts are built from the layout's heights on each use, and the measuring functions must
 * use the same fonts and widths as the painting ones.
 */
#include "CalendarCtrl.h"

#include "ControlHelpers.h"
#include "Dialog.h"
#include "LocaleInfo.h"
#include "NumberText.h"
#include "PainterDC.h"
#include "QtText.h"
#include "ShortForms.h"
#include "TimerButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <exception>

using namespace qmt_controls;
using qmt_draw::RECT;

namespace {

// The gray comes from the disabled group of the palette, whatever state the widget is in; the
// other colours follow the palette's current group.
qmt_controls::SystemColors PaletteColors(const QPalette& palette)
{
    qmt_controls::SystemColors system;
    system.buttonFace = ToColorRef(palette.color(QPalette::Button));
    system.buttonText = ToColorRef(palette.color(QPalette::ButtonText));
    system.buttonShadow = ToColorRef(palette.color(QPalette::Dark));
    system.window = ToColorRef(palette.color(QPalette::Base));
    system.highlight = ToColorRef(palette.color(QPalette::Highlight));
    system.highlightText = ToColorRef(palette.color(QPalette::HighlightedText));
    system.grayText = ToColorRef(palette.color(QPalette::Disabled, QPalette::WindowText));
    return system;
}

// Runs an event handler's work; nothing escapes into Qt's event loop.
template <typename Work> void Guarded(const char* what, Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        CDialog::Log(QStringLiteral("calendar %1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(error.what())));
    }
}

// RECT leaves out its right and bottom edges while QRect's corner constructor includes both
// points, hence the - 1. A RECT of 10, 20, 30, 40 becomes the corners (10, 20) and (29, 39), still
// 20 by 20 pixels.
QRect ToQRect(const RECT& rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

} // namespace

CCalendarCtrl::CCalendarCtrl(QWidget* parent)
    : QWidget(parent), m_previous(new CTimerButton(this)), m_next(new CTimerButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background of an opaque widget, so Paint must cover the whole area
    // itself; its first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_colors = DefaultCalendarColors(PaletteColors(palette()));
    // Must be set before any date change that should repaint the widget or reach the parent.
    m_notify = [this](int code) { OnNotify(code); };
    LoadLocaleNames();
    const std::pair<CTimerButton*, int> buttons[] = {{m_previous, kPreviousYearButton},
                                                     {m_next, kNextYearButton}};
    for (const auto& [button, id] : buttons) {
        // No "id" object name: the buttons' ids are the calendar's own and
        // must not reach the dialog around it as commands.
        button->setFocusPolicy(Qt::NoFocus);
        button->m_shape = id == kPreviousYearButton ? TimerButtonLeft : TimerButtonRight;
        button->m_arrowCount = 1;
        button->m_drawFocusRect = false;
        button->m_background = m_colors.headerBackground;
        // The id is copied into the lambda because it has to outlive the loop. With this as the
        // context object, Qt drops the connection when the calendar is destroyed.
        connect(button, &CTimerButton::Notified, this,
                [this, id = id](int code) { Guarded("year button", [&] { OnArrowButton(id, code); }); });
    }
    RecalcLayout();
}

// The arrow buttons refuse focus themselves, so releasing or right-clicking one gives it to the
// calendar and the keys work afterwards. A right click then acts as it does on the calendar's own
// surface.
void CCalendarCtrl::OnArrowButton(int id, int code)
{
    switch (code) {
    case TBN_PRESS: // the press and every repetition move a year
        OnYearButton(id);
        break;
    case TBN_RELEASE:
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        break;
    case TBN_RIGHTCLICK:
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        OnRButtonDown();
        break;
    default:
        break;
    }
}

CTimerButton* CCalendarCtrl::ArrowButton(int id) const
{
    return id == kPreviousYearButton ? m_previous : id == kNextYearButton ? m_next : nullptr;
}

// Relies on the locale constants being consecutive: entry i of each table is the first constant
// plus i. Without a locale name an empty one is passed.
void CCalendarCtrl::LoadLocaleNames()
{
    const std::string locale = m_localeName.value_or(std::string());
    for (std::uint32_t i = 0; i < 7; ++i)
        m_weekdayNames[i] = GetLocaleInfoText(locale, LOCALE_SABBREVDAYNAME1 + i);
    for (std::uint32_t i = 0; i < 12; ++i)
        m_monthNames[i] = GetLocaleInfoText(locale, LOCALE_SABBREVMONTHNAME1 + i);
}

// The caller must have selected the painting font into dc, since the widths are measured with it.
// One whole list is returned, so a single long name shortens the names in all cells alike. With a
// cell width of 20 a name may be at most 18 wide.
std::vector<std::u16string> CCalendarCtrl::FittedNames(qmt_draw::IDeviceContext& dc,
                                                       const std::vector<std::u16string>& names,
                                                       int cellWidth)
{
    // A pixel of each cell stays clear for the grid line beside it.
    const auto forms = qmt_toolkit::ShortForms(names, {3, 2, 1});
    return forms[qmt_toolkit::LongestFittingForm(
        forms, [&](std::size_t, const std::u16string& name) { return dc.GetTextExtent(name).cx + 2 <= cellWidth; })];
}

std::vector<std::u16string> CCalendarCtrl::ShownMonthNames() const
{
    // A one-pixel image is enough because it is only measured on. Its resolution, font and cell
    // width match those in PaintMonths, so the answer agrees with what is painted; change them
    // together.
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    measure.DC().SelectFont(Font(MonthFontHeight(), qmt_draw::FW_NORMAL));
    return FittedNames(measure.DC(), {m_monthNames.begin(), m_monthNames.end()}, Layout().monthCellWidth);
}

std::vector<std::u16string> CCalendarCtrl::ShownWeekdayNames() const
{
    // Same arrangement as for the months, here paired with the font and column width of PaintDays.
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    measure.DC().SelectFont(Font(DayFontHeight(), qmt_draw::FW_NORMAL));
    return FittedNames(measure.DC(), {m_weekdayNames.begin(), m_weekdayNames.end()}, Layout().dayColumnWidth);
}

// The order matters: placing the buttons needs the header font height and layout that the model
// computes first.
void CCalendarCtrl::RecalcLayout()
{
    CCalendarModel::RecalcLayout(width(), height());
    CreateFonts();
    PlaceButtons();
}

void CCalendarCtrl::CreateFonts()
{
    // The fonts are made from the layout at paint time (Font); nothing is
    // kept that could go stale.
}

void CCalendarCtrl::PlaceButtons()
{
    // The font mirrors the bold header font that Paint uses, so the measured width fits the
    // painted year. QFont does not accept a pixel size below 1, which a very small widget could
    // otherwise ask for.
    QFont header = parentWidget() != nullptr ? parentWidget()->font() : font();
    header.setPixelSize(std::max(1, HeaderFontHeight()));
    header.setBold(true);
    // The width of the sample year 2000 stands for all years, so the arrows keep their place while
    // the year changes. The model must place the rectangles before they are read from the layout
    // below.
    CCalendarModel::PlaceButtons(QFontMetrics(header).horizontalAdvance(qmt_platform::ToQString(stk::FormatInteger(2000))));
    const CalendarLayout& l = Layout();
    m_previous->setGeometry(ToQRect(l.previousButton));
    m_next->setGeometry(ToQRect(l.nextButton));
    m_previous->show();
    m_next->show();
}

// Covers what changes with the date or the focus. The calls only queue areas, which Qt merges into
// a later paint event.
void CCalendarCtrl::InvalidateParts()
{
    const CalendarLayout& l = Layout();
    update(ToQRect(l.yearCaption));
    update(ToQRect(l.monthArea).united(ToQRect(l.dayArea)));
    if (m_showTodayBar)
        update(ToQRect(l.bar));
}

// Only a new date schedules a repaint, but every code goes on to the parent. As the repaint is
// queued, it shows the state after the parent has reacted, even if the parent sets another date.
void CCalendarCtrl::OnNotify(int code)
{
    if (code == CALN_DATESET)
        InvalidateParts();
    NotifyParent(this, code);
}

qmt_draw::LOGFONT CCalendarCtrl::Font(int height, int weight) const
{
    qmt_draw::LOGFONT font = ToLogFont(parentWidget() != nullptr ? parentWidget()->font() : this->font());
    // A negative height asks for the character height rather than the cell height, as in GDI. The
    // minimum of 1 avoids 0, which would mean a default size.
    font.lfHeight = -std::max(1, height);
    font.lfWeight = weight;
    return font;
}

void CCalendarCtrl::paintEvent(QPaintEvent* event)
{
    Guarded("paint", [&] {
        QPainter painter(this);
        // Declared after the painter so that it is destroyed first, while the painter it was given
        // still exists.
        mxt::CMemoryDC memory(painter, event->rect());
        Paint(memory.DC(), event->rect());
    });
}

// The background and header are drawn on every call, since the first fill covers them; months and
// days are skipped when the clip misses them. The saved state restores dc's fonts, colours and
// pens at the end.
void CCalendarCtrl::Paint(qmt_draw::IDeviceContext& dc, const QRect& clip)
{
    mxt::CSaveDC saved(dc);
    const bool enabled = isEnabled();
    const CalendarLayout& l = Layout();
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    dc.FillSolidRect({0, 0, width(), height()},
                     enabled ? m_colors.controlBackground : m_colors.disabledBackground);

    dc.FillSolidRect(l.header, m_colors.headerBackground);
    dc.SetTextColor(enabled ? m_colors.headerText : m_colors.disabledHeaderText);
    dc.SelectFont(Font(HeaderFontHeight(), qmt_draw::FW_BOLD));
    std::uint32_t month = 0, day = 0, year = 0;
    // The results come back in the order month, day, year.
    DayNumberToDate(GetDate(), month, day, year);
    DrawTextFit(dc, stk::FormatInteger(year), l.header);

    if (clip.intersects(ToQRect(l.monthArea)))
        PaintMonths(dc, enabled);
    if (clip.intersects(ToQRect(l.dayArea)))
        PaintDays(dc, enabled);
    if (m_showTodayBar)
        PaintBar(dc, enabled);
}

void CCalendarCtrl::PaintMonths(qmt_draw::IDeviceContext& dc, bool enabled)
{
    const CalendarLayout& l = Layout();
    dc.FillSolidRect(l.monthArea, m_colors.monthAreaBackground);
    dc.FillSolidRect(l.monthGrid, enabled ? m_colors.monthCellsBackground : m_colors.disabledBackground);
    dc.SelectFont(Font(MonthFontHeight(), qmt_draw::FW_NORMAL));
    std::uint32_t selectedMonth = 0, day = 0, year = 0;
    DayNumberToDate(GetDate(), selectedMonth, day, year);
    const qmt_draw::COLORREF gray = PaletteColors(palette()).grayText;
    const std::vector<std::u16string> names =
        FittedNames(dc, {m_monthNames.begin(), m_monthNames.end()}, l.monthCellWidth);
    for (int index = 0; index < 12; ++index) {
        // Six months to a row: August has index 7, so it lands in column 1 of row 1, one cell
        // width right of the grid's left edge and one cell height below its top.
        const int left = l.monthGrid.left + (index % 6) * l.monthCellWidth;
        const int top = l.monthGrid.top + (index / 6) * l.monthCellHeight;
        const RECT cell{left, top, left + l.monthCellWidth, top + l.monthCellHeight};
        // A disabled calendar shows no selected month, only gray text on the background filled
        // above.
        if (!enabled) {
            dc.SetTextColor(gray);
        } else if (std::uint32_t(index + 1) == selectedMonth) {
            // Months count from 1 and the index from 0, hence the + 1 in the test.
            dc.FillSolidRect(cell, m_colors.selectedMonthBackground);
            dc.SetTextColor(m_colors.selectedMonthText);
        } else {
            dc.SetTextColor(m_colors.monthText);
        }
        DrawTextFit(dc, names[std::size_t(index)], cell);
    }
    // The lines come after the cells because they run along the cells' left and top pixels, which
    // the selected month's fill would otherwise cover. Three horizontal and seven vertical lines
    // enclose two rows of six.
    dc.SelectPen({qmt_draw::PS_SOLID, 0, m_colors.monthGridLines});
    for (int k = 0; k < 3; ++k) {
        dc.MoveTo(l.monthGrid.left, l.monthGrid.top + k * l.monthCellHeight);
        dc.LineTo(l.monthGrid.right, l.monthGrid.top + k * l.monthCellHeight);
    }
    for (int k = 0; k <= 6; ++k) {
        dc.MoveTo(l.monthGrid.left + k * l.monthCellWidth, l.monthGrid.top);
        dc.LineTo(l.monthGrid.left + k * l.monthCellWidth, l.monthGrid.bottom);
    }
}

void CCalendarCtrl::PaintDays(qmt_draw::IDeviceContext& dc, bool enabled)
{
    const CalendarLayout& l = Layout();
    dc.FillSolidRect(l.dayArea, m_colors.dayAreaBackground);
    dc.SelectFont(Font(DayFontHeight(), qmt_draw::FW_NORMAL));
    const bool weekColumn = HasWeekColumn();
    // The week numbers, when shown, take up one column of normal width and push the days right.
    // With a grid starting at 100 and columns of 20, the days start at 120, otherwise at 100.
    const int first = weekColumn ? 1 : 0;
    const int cw = l.dayColumnWidth;
    const int rh = l.dayRowHeight;
    const int daysLeft = l.dayGrid.left + first * cw;
    const RECT weekdayRow{daysLeft, l.dayGrid.top, l.dayGrid.right, l.dayGrid.top + rh};
    dc.FillSolidRect(weekdayRow, m_colors.weekdayRowBackground);
    dc.SetTextColor(m_colors.weekdayRowText);
    const std::vector<std::u16string> names =
        FittedNames(dc, {m_weekdayNames.begin(), m_weekdayNames.end()}, cw);
    for (int k = 0; k < 7; ++k) {
        const RECT cell{daysLeft + k * cw, weekdayRow.top, daysLeft + (k + 1) * cw, weekdayRow.bottom};
        // The names stay in the order they were loaded; WeekdayOfColumn finds the one that belongs
        // to a displayed column.
        DrawTextFit(dc, names[WeekdayOfColumn(k)], cell);
    }
    if (weekColumn) {
        const RECT column{l.dayGrid.left, weekdayRow.bottom, daysLeft, l.dayGrid.bottom};
        dc.FillSolidRect(column, m_colors.weekNumberBackground);
        dc.SetTextColor(m_colors.weekNumberText);
        // Row 0 holds the weekday names, so weeks count from 1. The number is that of the date in
        // the row's first day column.
        for (int row = 1; row <= 6; ++row) {
            const RECT cell{column.left, l.dayGrid.top + row * rh, column.right, l.dayGrid.top + (row + 1) * rh};
            DrawTextFit(dc, stk::FormatInteger(GetIsoWeekNumber(DayAt(row, 0))), cell);
        }
    }
    const RECT days{daysLeft, weekdayRow.bottom, l.dayGrid.right, l.dayGrid.bottom};
    dc.FillSolidRect(days, enabled ? m_colors.dayCellsBackground : m_colors.disabledBackground);
    std::uint32_t selectedMonth = 0, day = 0, year = 0;
    DayNumberToDate(GetDate(), selectedMonth, day, year);
    const DayNumber today = GetToday();
    const qmt_draw::COLORREF gray = PaletteColors(palette()).grayText;
    for (int row = 1; row <= 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            const DayNumber date = DayAt(row, column);
            const RECT cell{daysLeft + column * cw, l.dayGrid.top + row * rh, daysLeft + (column + 1) * cw,
                            l.dayGrid.top + (row + 1) * rh};
            std::uint32_t month = 0, dayOfMonth = 0, dateYear = 0;
            DayNumberToDate(date, month, dayOfMonth, dateYear);
            // The first matching case wins. With 15 March selected and today being 2 April, a
            // visible 2 April gets the other-month colours, not today's; when today is selected,
            // the selection colours win.
            if (!enabled) {
                dc.SetTextColor(gray);
            } else if (date == GetDate()) {
                dc.FillSolidRect(cell, m_colors.selectedDayBackground);
                dc.SetTextColor(m_colors.selectedDayText);
            } else if (month != selectedMonth) {
                dc.FillSolidRect(cell, m_colors.otherMonthBackground);
                dc.SetTextColor(m_colors.otherMonthText);
            } else if (date == today) {
                dc.FillSolidRect(cell, m_colors.todayBackground);
                dc.SetTextColor(m_colors.todayText);
            } else {
                dc.SetTextColor(m_colors.dayText);
            }
            DrawTextFit(dc, stk::FormatInteger(dayOfMonth), cell);
            // The frame is drawn after the number, with an empty brush so that it does not cover
            // the text, and one pixel inside the cell. The inner save puts back the pen and brush
            // before the next cell.
            if (enabled && date == GetDate() && m_focusFeedback && hasFocus()) {
                mxt::CSaveDC focus(dc);
                dc.SelectPen({qmt_draw::PS_DOT, 1, m_colors.selectedDayText});
                dc.SelectBrush({qmt_draw::BS_NULL, 0, 0});
                dc.Rectangle(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1);
            }
        }
    }
    // The rules are drawn last, since the upper one lies on the first pixel row of the day cells
    // and a cell's fill would hide it.
    dc.SelectPen({qmt_draw::PS_SOLID, 0, m_colors.weekdayRule});
    dc.MoveTo(daysLeft, weekdayRow.bottom);
    dc.LineTo(l.dayGrid.right, weekdayRow.bottom);
    if (weekColumn) {
        dc.SelectPen({qmt_draw::PS_SOLID, 0, m_colors.weekNumberRule});
        // One pixel left of the days, so the rule uses the last pixel of the week column and none
        // of the day cells.
        dc.MoveTo(daysLeft - 1, weekdayRow.bottom);
        dc.LineTo(daysLeft - 1, l.dayGrid.bottom);
    }
}

void CCalendarCtrl::PaintBar(qmt_draw::IDeviceContext& dc, bool enabled)
{
    const CalendarLayout& l = Layout();
    dc.FillSolidRect(l.bar, m_colors.barBackground);
    const SystemColors system = PaletteColors(palette());
    const qmt_draw::COLORREF face = enabled ? m_colors.barButtonFace : system.buttonFace;
    dc.SetTextColor(enabled ? m_colors.barButtonText : system.grayText);
    dc.SelectPen({qmt_draw::PS_SOLID, 0, m_colors.barButtonBorder});
    dc.SelectBrush({qmt_draw::BS_SOLID, face, 0});
    dc.SelectFont(Font(BarFontHeight(), qmt_draw::FW_NORMAL));
    // Ties each button to its caption by position: m_captions holds today, month and year in that
    // order.
    const std::pair<const RECT*, const std::u16string*> buttons[] = {
        {&l.todayButton, &m_captions[0]}, {&l.monthButton, &m_captions[1]}, {&l.yearButton, &m_captions[2]}};
    for (const auto& [rect, caption] : buttons) {
        // A button whose rectangle is empty in the layout is left out, border and caption
        // included.
        if (rect->right <= rect->left || rect->bottom <= rect->top)
            continue;
        // One call draws both the border with the selected pen and the face with the selected
        // brush.
        dc.Rectangle(rect->left, rect->top, rect->right, rect->bottom);
        DrawTextFit(dc, *caption, *rect);
    }
}

void CCalendarCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt has already applied the new size here, so width() and height() are current when the
    // layout is computed.
    Guarded("layout", [&] { RecalcLayout(); });
}

void CCalendarCtrl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The enabled state changes colours in the header and background too, so the whole widget is
    // repainted rather than the parts in InvalidateParts.
    if (event->type() == QEvent::EnabledChange)
        update();
}

void CCalendarCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The dotted frame around the selected day is all that depends on focus, and it is drawn only
    // with m_focusFeedback set.
    if (m_focusFeedback)
        InvalidateParts();
}

void CCalendarCtrl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_focusFeedback)
        InvalidateParts();
}

namespace {

// Decides which keys belong to the calendar; 0 means none. Both event and keyPressEvent use it, so
// a key added here is also claimed ahead of the dialog's shortcuts.
int CalendarKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp: return CalendarKeyPageUp;
    case Qt::Key_PageDown: return CalendarKeyPageDown;
    case Qt::Key_Home: return CalendarKeyHome;
    case Qt::Key_End: return CalendarKeyEnd;
    case Qt::Key_Left: return CalendarKeyLeft;
    case Qt::Key_Right: return CalendarKeyRight;
    case Qt::Key_Up: return CalendarKeyUp;
    case Qt::Key_Down: return CalendarKeyDown;
    case Qt::Key_Space: return CalendarKeySpace;
    case Qt::Key_F6: return CalendarKeyF6;
    case Qt::Key_F7: return CalendarKeyF7;
    case Qt::Key_F8: return CalendarKeyF8;
    case Qt::Key_W: return CalendarKeyW;
    case Qt::Key_Return:
    case Qt::Key_Enter: return CalendarKeyReturn;
    default: return 0;
    }
}

} // namespace

void CCalendarCtrl::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    Guarded("key", [&] {
        const int key = CalendarKeyOf(event->key());
        if (key == CalendarKeyReturn) {
            OnReturn();
            // Set after the call, so if OnReturn throws, the key counts as unhandled and goes to
            // QWidget.
            handled = true;
        } else if (key != 0) {
            // OnKeyDown decides whether it used the key; one it declines goes to QWidget, whose
            // default leaves it to the parent.
            handled = OnKeyDown(key, event->modifiers() & Qt::ControlModifier);
        }
    });
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool CCalendarCtrl::event(QEvent* event)
{
    // Enter belongs to the calendar: the dialog around it must not take it
    // as its default-button key, and the arrows must not move the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as a normal key press instead of
        // triggering a shortcut. Modifiers are not looked at, so Ctrl+W is claimed just like W.
        if (CalendarKeyOf(key->key()) != 0) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab) {
            // Enter goes straight to keyPressEvent. Tab falls through to QWidget::event, which
            // moves the focus on.
            if (key->key() != Qt::Key_Tab) {
                keyPressEvent(key);
                return true;
            }
        }
    }
    return QWidget::event(event);
}

void CCalendarCtrl::mousePressEvent(QMouseEvent* event)
{
    Guarded("click", [&] {
        // Focus is taken before the click is handled, so the handlers and any notification they
        // send find the calendar focused.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        const QPoint at = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            OnLButtonDown(at.x(), at.y());
        else if (event->button() == Qt::RightButton)
            OnRButtonDown();
    });
    // Accepted whatever the button and even after a logged failure, so the click does not travel
    // on to the parent.
    event->accept();
}

void CCalendarCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press, so only the first click went through
    // OnLButtonDown. The handler gets no position and has to build on what that click did.
    if (event->button() == Qt::LeftButton)
        Guarded("double-click", [&] { OnLButtonDblClk(); });
    event->accept();
}

void CCalendarCtrl::wheelEvent(QWheelEvent* event)
{
    // Qt measures the wheel in eighths of a degree: a usual notch gives 120, positive when turned
    // away from the user. Accepting the event keeps a surrounding scroll area from moving as well.
    Guarded("wheel", [&] { OnMouseWheel(event->angleDelta().y()); });
    event->accept();
}

