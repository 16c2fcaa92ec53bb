/*
 * Gathers what the plan panes share: vertical scrolling, shortcuts, wheel, splitter line,
 * selection drags, settings and frame painting. VerticalScroll holds the position in pixels and
 * copies it to its QScrollBar with signals blocked, so the owner's callback runs for moves of the
 * bar itself and not for the program's own updates. A scroll shortcut travels from
 * AddScrollShortcuts as a command, through DispatchPaneMessage and ScrollCodeOfCommand as a scroll
 * code, to be turned into a position by Next and applied by MoveTo. A filtered selection drag puts
 * the grid in the application's event filters until the drag ends or DropSelectionTracker takes it
 * out.
 */
#include "PlanPaneHelpers.h"

#include "ControlHelpers.h"
#include "MonthSelectorCtrl.h"
#include "PainterDC.h"
#include "TextWnd.h"
#include "WindowMessage.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "RowHeaderBase.h"
#include "ViewHost.h"
#include "ViewWindows.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <ResourceImages.h>

using namespace qmt_plan::settings_detail;

int VerticalScroll::FirstVisibleLine(int rowHeight) const
{
    if (position <= 0 || rowHeight <= 0)
        return 0;
    return (position + rowHeight - 1) / rowHeight;
}

int VerticalScroll::MaximumPosition() const
{
    // maximum is the last pixel, not the last position: a total of 1000 with a page of 300 has
    // maximum 999, and the furthest position is 700, where the page ends exactly at the total.
    return std::max(0, maximum - page + 1);
}

void VerticalScroll::SetRange(QWidget& owner, int total, int pageHeight, int rowHeight)
{
    // A maximum of 0 stands for a plan that fits the page, and hides the bar below. Both numbers
    // must be set before MaximumPosition is asked.
    maximum = pageHeight < total ? total - 1 : 0;
    page = std::max(0, pageHeight);
    if (bar == nullptr)
        return;
    // Changing the range can make Qt move the bar's value and emit valueChanged; unblocked, that
    // would call the owner's callback in the middle of this update.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, MaximumPosition());
    // A step set again repaints the bar even when it stays the same, and a
    // bar as tall as the pane takes as long to paint as a tenth of the plan.
    if (bar->pageStep() != std::max(1, page))
        bar->setPageStep(std::max(1, page));
    if (bar->singleStep() != std::max(1, rowHeight))
        bar->setSingleStep(std::max(1, rowHeight));
    // A plan that got shorter pulls the position back: from 700 to 200 when the total drops to 500
    // with a page of 300.
    position = std::min(position, MaximumPosition());
    bar->setValue(position);
    const int barWidth = owner.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (maximum > 0 && owner.width() > barWidth) {
        bar->setGeometry(owner.width() - barWidth, 0, barWidth, owner.height());
        bar->show();
    } else {
        bar->hide();
    }
}

// Only works out the wanted position and changes nothing. Several cases are bounded by maximum,
// not by the furthest position, so the result should go through MoveTo: at 690 of a maximum of
// 999, a page of 300 gives 990 here and MoveTo makes it 700.
int VerticalScroll::Next(int code, int rowHeight, int area, int trackPosition) const
{
    const int p = position;
    switch (code) {
    case ScrollLineUp:
        // FirstVisibleLine is 0 for a row height of 0 or less, so such a height leaves the
        // position alone.
        return p > 0 && FirstVisibleLine(rowHeight) > 0 ? std::max(0, p - rowHeight) : p;
    case ScrollLineDown:
        return p < maximum ? p + rowHeight : p;
    case ScrollPageUp:
        return p > 0 ? std::max(0, p - area) : p;
    case ScrollPageDown:
        return p < maximum ? std::min(maximum, p + area) : p;
    case ScrollTop:
        return 0;
    case ScrollBottom:
        return p < maximum ? maximum : p;
    case ScrollThumbPosition:
    case ScrollThumbTrack:
        return trackPosition;
    default:
        return p;
    }
}

// Returns true only when the position really changed, so a caller can skip its repaint at either
// end of the range.
bool VerticalScroll::MoveTo(int next)
{
    next = std::clamp(next, 0, MaximumPosition());
    if (next == position)
        return false;
    position = next;
    if (bar != nullptr) {
        const QSignalBlocker quiet(bar);
        bar->setValue(position);
    }
    return true;
}

void VerticalScroll::Reset()
{
    position = 0;
    if (bar != nullptr) {
        const QSignalBlocker quiet(bar);
        bar->setValue(0);
    }
}

void VerticalScroll::MakeBar(QWidget& owner, std::function<void(int position)> onTrack)
{
    bar = new QScrollBar(Qt::Vertical, &owner);
    bar->setObjectName(QStringLiteral("VerticalScrollBar"));
    bar->setRange(0, 0);
    bar->hide();
    // The lambda keeps this, so the VerticalScroll must stay at its address while the bar lives.
    // The owner is the connection's context, so Qt drops the connection when the owner goes.
    QObject::connect(bar, &QScrollBar::valueChanged, &owner, [this, onTrack = std::move(onTrack)](int value) {
        // At this point position still holds the old value; the callback gets the new one and can
        // hand it to MoveTo.
        if (value != position)
            onTrack(value);
    });
}

QRect VerticalScroll::ClientRect(const QWidget& owner) const
{
    QRect client = owner.rect();
    // isHidden rather than isVisible: a shown bar in a pane that is not yet on screen is not
    // visible, but its width must already be taken off.
    if (bar != nullptr && !bar->isHidden())
        client.setWidth(std::max(0, client.width() - bar->width()));
    return client;
}

void AddScrollShortcuts(const ViewHost& host, qmt_settings::ISettings* settings, const char* ignoreKey,
                        QWidget* pane, bool shift)
{
    if (ReadBool(settings, ignoreKey, false))
        return;
    // The order must match kCodes in ScrollCodeOfCommand: Page Up is entry 2, becomes command 1026
    // and comes back as ScrollPageUp.
    const int keys[6] = {38, 40, 33, 34, 36, 35}; // Up, Down, Page Up, Page Down, Home, End
    for (int i = 0; i < 6; ++i)
        AddCtrlShortcut(host, keys[i], 1024 + i, pane, shift);
}

bool DispatchPaneMessage(QEvent* event, std::u16string_view what, const std::function<void(int month)>& onMonthSelected,
                         const std::function<void(int code)>& onScroll)
{
    return DispatchWindowMessage(
        event, what,
        [&](unsigned id, std::uintptr_t wParam, std::intptr_t lParam) -> std::optional<std::intptr_t> {
            // A pane without a month selector may pass an empty onMonthSelected; onScroll is
            // called unchecked and must be set.
            if (onMonthSelected && id == qmt_plan::kMonthSelectedMessage) {
                onMonthSelected(int(lParam));
                return 1;
            }
            // The code is worked out for any message, so the id test is what stops another message
            // with a wParam of 1024 to 1029 from scrolling the pane.
            if (const std::optional<int> code = ScrollCodeOfCommand(wParam); id == kCommandMessage && code) {
                onScroll(*code);
                return 1;
            }
            return std::nullopt;
        });
}

void ShowSplitterCursor(QWidget& pane, bool overSplitter)
{
    // The cursor is left alone while a widget has grabbed the mouse, so a running drag keeps its
    // own.
    if (QWidget::mouseGrabber() == nullptr)
        pane.setCursor(overSplitter ? SizingCursor(Qt::Horizontal) : QCursor(Qt::ArrowCursor));
}

qmt_plan::CMonthSelectorCtrl* MakeMonthSelector(QWidget& pane)
{
    constexpr int kFirstMonthNameId = 920;
    auto* selector = new qmt_plan::CMonthSelectorCtrl(&pane, 100);
    selector->setObjectName(QStringLiteral("MonthSelectorCtrl"));
    for (int month = 0; month < 12; ++month)
        selector->m_monthTexts[std::size_t(month)] = qmt_plan::LoadPlanString(kFirstMonthNameId + month);
    selector->hide();
    return selector;
}

std::optional<int> ScrollCodeOfCommand(std::uintptr_t command)
{
    static constexpr int kCodes[6] = {ScrollLineUp,   ScrollLineDown, ScrollPageUp,
                                      ScrollPageDown, ScrollTop,      ScrollBottom};
    if (command < 1024 || command > 1029)
        return std::nullopt;
    return kCodes[command - 1024];
}

std::optional<DayNumber> FirstOfMonthInYearOf(DayNumber date, int month)
{
    if (month < 0 || month >= 12)
        return std::nullopt;
    std::uint32_t m = 0, d = 0, y = 0;
    DayNumberToDate(date, m, d, y);
    // Months come in counted from 0 but DateToDayNumber counts from 1: month 1 with any date of
    // 2024 gives 1 February 2024.
    const DayNumber first = DateToDayNumber(std::uint32_t(month + 1), 1, y);
    if (first == InvalidDayNumber)
        return std::nullopt;
    return first;
}

void TurnPaneWheel(QWheelEvent& event, const QWidget& pane, std::initializer_list<const QWidget*> dateWindows,
                   bool reverse, const std::function<void(bool forward)>& stepDate,
                   const std::function<void(bool down)>& scrollLine)
{
    // Accepted before anything else, so the parent does not handle the wheel as well, even when no
    // step results.
    event.accept();
    // One wheel notch is 120 units, positive when turned away from the user; the sign is flipped
    // so that positive steps mean down. A delta of -240 gives 2 steps, and less than one notch
    // gives none.
    const int steps = -event.angleDelta().y() / 120;
    if (steps == 0)
        return;
    // geometry() is relative to a widget's parent, so the test below holds for date windows that
    // are direct children of the pane.
    const QPoint at = pane.mapFromGlobal(event.globalPosition().toPoint());
    bool overDates = false;
    for (const QWidget* window : dateWindows)
        overDates =
            overDates || (window != nullptr && window->isVisible() && window->geometry().contains(at));
    for (int i = 0; i < std::abs(steps); ++i) {
        // reverse swaps the direction for dates only; lines always follow the wheel.
        if (overDates)
            stepDate((steps > 0) != reverse);
        else
            scrollLine(steps > 0);
    }
}

DayNumber ReadDateSetting(qmt_settings::ISettings* settings, const char* key, DayNumber defaultDay)
{
    if (settings == nullptr)
        return defaultDay;
    const int day = settings->GetSetting(key, true)->GetDate(int(defaultDay));
    // Compared as signed numbers, so a negative stored value also falls back to the default.
    return day > int(EmptyDayNumber) ? DayNumber(day) : defaultDay;
}

int ReadDayColumnWidth(qmt_settings::ISettings* settings, const char* selectionKey, const char* customKey,
                       const std::array<int, 3>& widths)
{
    const int selection = ReadInt(settings, selectionKey, 1);
    // A missing selection counts as 1, the middle width. Any value outside 0 to 2 turns to the
    // custom key, whose width is kept at 1 or more.
    if (selection >= 0 && selection <= 2)
        return widths[std::size_t(selection)];
    return std::max(1, ReadInt(settings, customKey, widths[1]));
}

void ShowMonthOf(qmt_plan::CMonthSelectorCtrl* selector, DayNumber date)
{
    if (selector == nullptr)
        return;
    std::uint32_t month = 1, day = 1, year = 1;
    DayNumberToDate(date, month, day, year);
    // The selector counts months from 0, DayNumberToDate from 1: a date in March sets 2.
    selector->m_currentMonth = int(month) - 1;
    selector->update();
}

void LoadMonthSelectorSettings(qmt_plan::CMonthSelectorCtrl& selector, qmt_settings::ISettings* s)
{
    // The selector's present values serve as defaults, so a missing key changes nothing. The
    // layout is worked out last, when the font and height ratio are in place.
    selector.m_fontName = ReadString(s, "MonthSelectorCtrlFontName", selector.m_fontName);
    selector.m_bold = ReadBool(s, "MonthSelectorCtrlBoldText", selector.m_bold);
    selector.m_textHeightRatio = ReadInt(s, "MonthSelectorCtrlTextHeightRatio", selector.m_textHeightRatio);
    selector.m_textColor = ReadColor(s, "MonthSelectorCtrlTextColor", selector.m_textColor);
    selector.m_backgroundColor = ReadColor(s, "MonthSelectorCtrlBackgroundColor", selector.m_backgroundColor);
    selector.m_selectedTextColor =
        ReadColor(s, "MonthSelectorCtrlSelectedTextColor", selector.m_selectedTextColor);
    selector.m_selectedBackgroundColor =
        ReadColor(s, "MonthSelectorCtrlSelectedBackgroundColor", selector.m_selectedBackgroundColor);
    selector.RecalcLayout();
}

namespace {

qmt_draw::RECT ToRect(const QRect& r)
{
    // QRect::right() is the last pixel inside, while a RECT ends one past it: left 10 and width 5
    // must give 15, not the 14 of right().
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

void PaintPaneFrame(QWidget& pane, QPaintEvent* event, const QRect& corner, bool cornerShown,
                    qmt_draw::COLORREF cornerColor, const QRect& separatorBand, qmt_draw::COLORREF bandColor,
                    const QRect& splitter, const QRect& secondSplitter)
{
    if (event->region().isEmpty())
        return;
    // Straight onto the pane: a few solid rectangles need no off-screen copy,
    // and an image of the whole update area (which a repaint of a child that
    // is not opaque makes as large as the child) cost more than the frame.
    QPainter painter(&pane);
    // The rectangles below are drawn whole; the clip keeps them to the part being updated. White
    // goes first because everything else lies on it.
    painter.setClipRegion(event->region());
    painter.fillRect(event->rect(), Qt::white);
    qmt_draw::CPainterDC dc(painter);
    const QPalette colours = pane.palette();
    if (cornerShown)
        dc.FillSolidRect(ToRect(corner), cornerColor);
    dc.FillSolidRect(ToRect(separatorBand), bandColor);
    for (const QRect& bar : {splitter, secondSplitter}) {
        // An empty rectangle means the pane has no such splitter.
        if (bar.isEmpty())
            continue;
        const qmt_draw::RECT r = ToRect(bar);
        dc.FillSolidRect(r, ColorOf(colours.color(QPalette::Light)));
        // Nested fills make a raised edge: this one leaves a light line at the top and left, the
        // next a darker line at the bottom and right. A splitter 6 pixels wide shows 1 light, 4
        // face and 1 dark.
        dc.FillSolidRect({r.left + 1, r.top + 1, r.right, r.bottom}, ColorOf(colours.color(QPalette::Mid)));
        dc.FillSolidRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                         ColorOf(colours.color(QPalette::Button)));
    }
}

// The tracker is held by reference and must outlive the overlay. The translucent background lets
// the panes show through around the line.
CSplitterLineOverlay::CSplitterLineOverlay(QWidget& owner, mxt::CLineTracker& tracker)
    : QWidget(&owner), m_tracker(tracker)
{
    setObjectName(QStringLiteral("SplitterLine"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void CSplitterLineOverlay::Track(const QPoint& screenPoint, int lineWidth,
                                 std::function<void(bool moved)> onEnd, bool vertical)
{
    QWidget& owner = *parentWidget();
    m_tracker.m_vertical = vertical;
    // Set before tracking starts, so the end of the drag finds it. The overlay hides first, and
    // the caller's callback then runs without the line on top.
    m_tracker.onEnd = [this, onEnd = std::move(onEnd)](bool moved) {
        hide();
        if (onEnd)
            onEnd(moved);
    };
    // The overlay must cover the owner before the point is mapped, since mapFromGlobal depends on
    // where the overlay lies.
    setGeometry(owner.rect());
    raise();
    show();
    const QPoint start = mapFromGlobal(screenPoint);
    const bool tracking =
        vertical ? m_tracker.Track(this, start.x(), 0, owner.height(), SizingCursor(Qt::Horizontal), lineWidth)
                 : m_tracker.Track(this, start.y(), 0, owner.width(), SizingCursor(Qt::Vertical), lineWidth);
    // When tracking does not start, the overlay is taken away here instead of by the end callback.
    if (!tracking)
        hide();
}

void CSplitterLineOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qmt_draw::CPainterDC dc(painter);
    m_tracker.DrawLine(dc);
}

// The orientation is the direction of movement, not of the line: a vertical splitter line moves
// horizontally.
QCursor SizingCursor(Qt::Orientation movement)
{
    return movement == Qt::Horizontal ? qmt_platform::LoadResCursor(kLeftRightSizingCursorId, Qt::SizeHorCursor)
                                      : qmt_platform::LoadResCursor(kUpDownSizingCursorId, Qt::SizeVerCursor);
}

void SetGridBarTexts(qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar, const std::u16string& info,
                     const std::u16string& notes)
{
    if (infoBar != nullptr)
        infoBar->SetText(info);
    if (notesBar != nullptr)
        notesBar->SetText(notes);
}

bool StartSelectionDrag(QWidget& grid, qmt_plan::SelectionTracker& tracker, int scrollDelay, bool horizontal,
                        std::function<void(int result)> onEnd)
{
    tracker.window = &grid;
    tracker.scrollDelay = static_cast<unsigned>(scrollDelay);
    // Scrolling during the drag is limited to one axis; all fields are set before Track starts.
    tracker.horizontalScrolling = horizontal;
    tracker.verticalScrolling = !horizontal;
    tracker.onEnd = std::move(onEnd);
    return tracker.Track();
}

void StartFilteredSelectionDrag(QWidget& grid, qmt_plan::SelectionTracker& tracker, int scrollDelay,
                                bool horizontal, std::function<void(int result)> onEnd)
{
    QWidget* const window = &grid;
    const bool started =
        StartSelectionDrag(grid, tracker, scrollDelay, horizontal, [window, onEnd = std::move(onEnd)](int result) {
            // The filter goes before the caller's callback runs, so whatever that does is no
            // longer filtered. The callback is called unchecked and must be set.
            qApp->removeEventFilter(window);
            onEnd(result);
        });
    if (started)
        qApp->installEventFilter(&grid);
}

bool DispatchTrackerMessage(QEvent* event, const std::function<void(const QPoint& point)>& onMove,
                            const std::function<void(unsigned flags, const QPoint& point)>& onScroll)
{
    // The type test is what makes the cast below valid.
    if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
        return false;
    auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
    if (message->message == qmt_plan::kTrackerMoveMessage) {
        onMove(qmt_plan::PointFromParam(message->lParam));
        return true;
    }
    if (message->message == qmt_plan::kTrackerScrollMessage) {
        onScroll(static_cast<unsigned>(message->wParam), qmt_plan::PointFromParam(message->lParam));
        return true;
    }
    return false;
}

void KeepDragModifiers(const QObject* watched, const QWidget& grid, const QEvent* event,
                       Qt::KeyboardModifiers& modifiers)
{
    // An application-wide filter sees the events of every object; only the grid's own mouse events
    // count. The last modifiers stay stored, so they can still be read once the drag has ended.
    if (watched != &grid)
        return;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        modifiers = static_cast<const QMouseEvent*>(event)->modifiers();
        break;
    default:
        break;
    }
}

void DropSelectionTracker(QObject& grid, std::unique_ptr<qmt_plan::SelectionTracker>& tracker)
{
    // qApp is null once the application object is gone, which a grid destroyed late can meet.
    if (qApp != nullptr)
        qApp->removeEventFilter(&grid);
    if (tracker)
        tracker->onEnd = nullptr;
    tracker.reset();
}

void LoadTopRowHeaderFont(qmt_plan::CRowHeaderBase& header, qmt_settings::ISettings* settings)
{
    if (settings != nullptr) {
        const char16_t* name = settings->GetSettingOr("ScheduleTopRowHeaderWndFontName", "ScreenFontName", true)
                                   ->GetString(header.m_fontName.c_str());
        // A null name keeps the header's font, as the header's present values do for the reads
        // below.
        if (name != nullptr)
            header.m_fontName = name;
    }
    header.m_fontSize = ReadDouble(settings, "ScreenFontSize", header.m_fontSize);
    header.m_fontSizeRatio = ReadInt(settings, "ScheduleTopRowHeaderWndFontSizeRatio", header.m_fontSizeRatio);
    header.m_minRowHeightRatio =
        ReadInt(settings, "ScheduleTopRowHeaderWndMinRowHeightRatio", header.m_minRowHeightRatio);
}

void UpdateRowHeaderFonts(const QWidget& window, qmt_plan::CRowHeaderBase& header)
{
    // A one pixel image gives a device context for measuring text outside a paint event, at the
    // window's own vertical resolution.
    qmt_draw::CImageDC measure(1, 1, window.logicalDpiY());
    header.UpdateFonts(measure.DC());
}
