/*
 * Shows one plan year as twelve month rows of day cells for the current row of the staff list, and
 * lets the user mark days in it. LoadSettings reads formats and limits, UpdateLayout derives fonts
 * and rectangles from them, LayoutButtons needs those results, and Paint draws. The staff row is
 * asked from the main window, held as ids and dropped by ResetCaches together with the texts built
 * from it. A selection goes from BeginSelection through ExtendSelection to EndSelection, which
 * passes the days to a menu, the dialog bar or data entry. Buttons, commands and date jumps change
 * the year through SetYear.
 */
#include "CalendarWnd.h"

#include <CellContextMenu.h>

#include "DayNumber.h"
#include "DialogBarComboController.h"
#include "DialogBarInput.h"
#include "EmployeeLists.h"
#include "InfoBarTextFormatter.h"
#include "PainterDC.h"
#include "PlanFonts.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "ScheduleItemHelpers.h"
#include "TextWnd.h"
#include "TimerButton.h"
#include "Trackers.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QCursor>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <algorithm>
#include <exception>
#include <qmt_data.h>
#include <qmt_filters.h>

namespace {

// The caption without a staff row.
constexpr int kNoStaffRowCaption = 25000;
constexpr int kPreviousYearButtonId = 100;
constexpr int kNextYearButtonId = 101;
// The years of the calendar's dates.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 9999;

// The right and bottom of a RECT lie one past the last pixel, while QRect::right() is the last
// pixel itself. Left 10 and width 5 give a right of 15 here, where r.right() would give 14.
qmt_draw::RECT ToRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The way back from ToRect: a right of 15 becomes the last pixel 14, which is what the two-point
// constructor of QRect takes.
QRect ToQRect(const qmt_draw::RECT& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Both rectangles exclude their right and bottom edges, so two that merely touch do not intersect.
bool Intersects(const qmt_draw::RECT& a, const qmt_draw::RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int MonthLength(DayNumber date)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(date, month, day, year);
    return int(DaysInMonth(month, year));
}

int CurrentYear()
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    return int(year);
}

} // namespace

CCalendarWnd::CCalendarWnd(qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar,
                           const ViewServices& services)
    : m_infoBar(infoBar), m_notesBar(notesBar), m_services(services),
      m_formatter(std::make_unique<qmt_plan::CInfoBarTextFormatter>())
{
    SetDefaults();
    setMouseTracking(true);
    // Every pixel is painted from a memory image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CCalendarWnd::~CCalendarWnd() = default;

bool CCalendarWnd::Create(QWidget* frame)
{
    if (frame == nullptr)
        return false;
    MakeHiddenChild(*this, frame, "VM6ViewsCalendarWnd");
    // Year buttons that repeat while held, so holding one runs through the
    // years; letting go gives the keyboard back to the main window.
    auto makeButton = [this](int id, int shape, bool forward) {
        // The window is the button's parent, so Qt deletes the button along with it.
        auto* button = new CTimerButton(this);
        button->setObjectName(id == kPreviousYearButtonId ? QStringLiteral("PreviousYearButton")
                                                          : QStringLiteral("NextYearButton"));
        button->m_shape = shape;
        button->m_arrowCount = 1;
        button->m_drawFocusRect = false;
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        QObject::connect(button, &CTimerButton::Notified, this, [this, forward](int code) {
            if (code == qmt_controls::TBN_PRESS)
                Guarded(u"A year button of the calendar", [&] { StepYear(forward); });
            else if (code == qmt_controls::TBN_RELEASE && m_services.host.mainWindow != nullptr)
                m_services.host.mainWindow->setFocus();
        });
        return button;
    };
    m_previousButton = makeButton(kPreviousYearButtonId, qmt_controls::TimerButtonLeft, false);
    m_nextButton = makeButton(kNextYearButtonId, qmt_controls::TimerButtonRight, true);
    return true;
}

// Also the fallback for LoadSettings. The ratios are percentages: the one for the caption font
// scales the screen font size, the others scale the line height of the year font.
void CCalendarWnd::SetDefaults()
{
    m_filterActive = false;
    m_minYear = kFirstYear;
    m_maxYear = kLastYear;
    m_showButtons = true;
    m_buttonColor = qmt_draw::RGB(0, 0, 0);
    m_windowBackgroundColor = qmt_draw::RGB(192, 192, 192);
    m_captionBackgroundColor = qmt_draw::RGB(192, 192, 192);
    m_calendarBackgroundColor = -1;
    m_spaceCaptionCalendarRatio = 50;
    m_captionFontName = u"Arial";
    m_screenFontSize = 9.0;
    m_captionFontSizeRatio = 160;
    m_boldNameFont = false;
    m_boldYearFont = true;
    m_italicNameFont = false;
    m_italicYearFont = false;
    m_captionHeightRatio = 150;
    m_captionSpacingRatio = 50;
    m_nameTextColor = qmt_draw::RGB(0, 0, 0);
    m_yearTextColor = qmt_draw::RGB(220, 88, 42);
    m_buttonSizeRatio = 100;
    m_titleDigits = 2;
    m_titleFormat = u"%1/%2";
    m_groupNameFormat = u"%1";
    m_employeeNameFormat = u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";
    m_marginLeftRatio = 50;
    m_marginTopRatio = 0;
    m_marginRightRatio = 50;
    m_marginBottomRatio = 50;
    m_contextMenuAfterSelection = false;
}

void CCalendarWnd::LoadSettings()
{
    using namespace qmt_plan::settings_detail;
    CCalendarBase::LoadSettings();
    // Runs before the reads because most of them pass the member's present value as the fallback.
    // A key that is gone from the settings thus returns to its default, not to the value of the
    // last load.
    SetDefaults();
    qmt_settings::ISettings* s = m_settings;
    m_filterActive = ReadBool(s, "ViewFilterActive", m_filterActive);
    // SetDefaults leaves m_year alone, so without a stored value the year now shown stays.
    m_year = ReadInt(s, "CalendarWndYear", m_year);
    // Every day the window shows is a date of the calendar's range (1601 to
    // 9999), whatever the configuration says: a plan year that starts after
    // January ends in the next year, so the last one then starts in 9998.
    const int lastYear = m_monthStart == 0 ? kLastYear : kLastYear - 1;
    // m_monthStart counts from 0 for January. With 3 the plan year starts in April, and the last
    // one allowed runs from April 9998 to March 9999.
    m_minYear = ReadClampedInt(s, "CalendarViewMinYear", m_minYear, kFirstYear, lastYear);
    m_maxYear = ReadClampedInt(s, "CalendarViewMaxYear", m_maxYear, kFirstYear, lastYear);
    m_showButtons = ReadBool(s, "CalendarWndShowButtons", m_showButtons);
    m_buttonColor = ReadColor(s, "CalendarWndButtonColor", m_buttonColor);
    m_windowBackgroundColor = ReadColor(s, "CalendarWndWindowBackgroundColor", m_windowBackgroundColor);
    m_captionBackgroundColor = ReadColor(s, "CalendarWndCaptionBackgroundColor", m_captionBackgroundColor);
    // -1 (or nothing) leaves the calendar unfilled; any other value is a colour.
    m_calendarBackgroundColor = ReadInt(s, "CalendarWndCalendarBackgroundColor", -1) == -1
                                    ? -1
                                    : int(ReadColor(s, "CalendarWndCalendarBackgroundColor", 0));
    m_spaceCaptionCalendarRatio =
        ReadInt(s, "CalendarWndSpaceCaptionCalendarRatio", m_spaceCaptionCalendarRatio);
    // The inner read is the fallback of the outer one: first the calendar's own font name, then
    // the general screen font, then the default. The two font names further down work the same
    // way.
    m_captionFontName =
        ReadString(s, "CalendarWndCaptionFontName", ReadString(s, "ScreenFontName", m_captionFontName));
    m_screenFontSize = ReadDouble(s, "ScreenFontSize", m_screenFontSize);
    m_captionFontSizeRatio = ReadInt(s, "CalendarWndCaptionFontSizeRatio", m_captionFontSizeRatio);
    m_boldNameFont = ReadBool(s, "CalendarWndBoldCaptionDisplayNameFont", m_boldNameFont);
    m_boldYearFont = ReadBool(s, "CalendarWndBoldCaptionYearFont", m_boldYearFont);
    m_italicNameFont = ReadBool(s, "CalendarWndItalicCaptionDisplayNameFont", m_italicNameFont);
    m_italicYearFont = ReadBool(s, "CalendarWndItalicCaptionYearFont", m_italicYearFont);
    m_captionHeightRatio = ReadInt(s, "CalendarWndCaptionHeightRatio", m_captionHeightRatio);
    m_captionSpacingRatio = ReadInt(s, "CalendarWndCaptionSpacingRatio", m_captionSpacingRatio);
    m_nameTextColor = ReadColor(s, "CalendarWndCaptionDisplayNameTextColor", m_nameTextColor);
    m_yearTextColor = ReadColor(s, "CalendarWndCaptionYearTextColor", m_yearTextColor);
    m_buttonSizeRatio = ReadInt(s, "CalendarWndCaptionButtonSizeRatio", m_buttonSizeRatio);
    m_titleDigits = ReadInt(s, "CalendarCaptionGroupDoubleYearDigits", m_titleDigits);
    m_titleFormat = ReadString(s, "CalendarCaptionGroupDoubleYearFormat", m_titleFormat);
    m_groupNameFormat = ReadString(s, "CalendarCaptionGroupDisplayNameFormat", m_groupNameFormat);
    m_employeeNameFormat = ReadString(s, "CalendarCaptionEmployeeDisplayNameFormat", m_employeeNameFormat);
    m_marginLeftRatio = ReadInt(s, "CalendarWndMarginLeftRatio", m_marginLeftRatio);
    m_marginTopRatio = ReadInt(s, "CalendarWndMarginTopRatio", m_marginTopRatio);
    m_marginRightRatio = ReadInt(s, "CalendarWndMarginRightRatio", m_marginRightRatio);
    m_marginBottomRatio = ReadInt(s, "CalendarWndMarginBottomRatio", m_marginBottomRatio);
    m_contextMenuAfterSelection = ReadBool(s, "ShowContextMenuAlwaysAfterSelection", m_contextMenuAfterSelection);
    m_fontFace = ReadString(s, "CalendarWndCalendarHeaderFontName", ReadString(s, "ScreenFontName", u"Arial"));
    m_formatter->LoadSettings();
    m_drawer->fontName = ReadString(s, "CalendarCellFontName", ReadString(s, "ScreenFontName", u"Arial"));
    m_creator->formatTodayCell = ReadBool(s, "FormatTodayCell", true);
    // Has to come after both limits are read, since the stored year may lie outside them.
    m_year = ClampYear(m_year);
}

// With m_minYear 2030 and m_maxYear 2020, the year 2025 first becomes 2020 and then 2030.
// std::clamp must not be used for this, as its behaviour is undefined when the limits cross.
int CCalendarWnd::ClampYear(int year) const
{
    // The smaller limit wins when the two cross.
    return std::max(m_minYear, std::min(m_maxYear, year));
}

// Drops the staff row together with what was built from it, because a caption or day text kept
// alone would belong to another row. It does not repaint; that is left to the callers.
void CCalendarWnd::ResetCaches()
{
    ClearCaches();
    m_staffRow = {};
    m_staffRowFetched = false;
    m_captionName.clear();
    m_selectedGroups.clear();
    m_selectedGroupsLoaded = false;
    m_dayTexts.clear();
}

void CCalendarWnd::QueueStaffRowRefresh()
{
    // Forget the answer now: nothing may read the old row until the staff
    // view has rebuilt its rows and is asked again.
    ResetCaches();
    // One queued call serves all requests made before it runs; each of them has already cleared
    // the caches above.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // Turns null if the window is destroyed before the event loop reaches the call.
    QPointer<CCalendarWnd> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self == nullptr)
                return;
            // Cleared before the refresh, because GetStaffRow reports no row while it is set. It
            // also stands outside Guarded, so a failing refresh cannot block later ones.
            self->m_refreshQueued = false;
            self->Guarded(u"Refreshing the calendar", [&] {
                // A second reset is needed: a paint since the request has found no row and may
                // have cached the caption and day texts for that state.
                self->ResetCaches();
                self->update();
                self->RefreshHover();
            });
        },
        Qt::QueuedConnection);
}

void CCalendarWnd::UpdateLayout()
{
    // A one-pixel image is enough to get a device context with the window's resolution for
    // measuring text outside a paint event.
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    qmt_draw::IDeviceContext& dc = measure.DC();
    // The font size is in tenths of a point: 9.0 points at a ratio of 160 give 9 * 10 * 160 / 100
    // = 144, that is 14.4 points.
    const int tenths = int(m_screenFontSize * 10 * m_captionFontSizeRatio / 100);
    m_nameFont = qmt_plan::CreatePointSizeFont(dc, m_captionFontName, tenths, m_boldNameFont, m_italicNameFont);
    m_yearFont = qmt_plan::CreatePointSizeFont(dc, m_captionFontName, tenths, m_boldYearFont, m_italicYearFont);
    // Caption, margins and buttons are sized from this height, so they grow with the font. With a
    // line height of 20, a ratio of 150 makes the caption 30 high and a ratio of 50 makes a margin
    // of 10.
    m_lineHeight = qmt_plan::MeasureLineHeight(dc, m_yearFont);
    m_captionHeight = m_lineHeight * m_captionHeightRatio / 100;
    m_captionSpacing = m_lineHeight * m_captionSpacingRatio / 100;
    const int left = m_lineHeight * m_marginLeftRatio / 100;
    const int top = m_lineHeight * m_marginTopRatio / 100;
    const int right = m_lineHeight * m_marginRightRatio / 100;
    const int bottom = m_lineHeight * m_marginBottomRatio / 100;
    const QRect client = rect();
    // The corners are inclusive. In a window 800 wide with a right margin of 10, client.right() is
    // 799 and the caption's last pixel is 789.
    m_captionRect = QRect(QPoint(client.left() + left, client.top() + top),
                          QPoint(client.right() + 1 - right - 1, client.top() + top + m_captionHeight - 1));
    const qmt_draw::LOGFONT previous = dc.SelectFont(m_yearFont);
    // Measured with one fixed year, so the year's field keeps its width and the previous button
    // stays under the mouse while the years run through.
    m_yearWidth = dc.GetTextExtent(GetTitle(2022)).cx + 2 * m_captionSpacing;
    dc.SelectFont(previous);
    const int calendarTop = client.top() + top + m_captionHeight + m_lineHeight * m_spaceCaptionCalendarRatio / 100;
    // In a very low window the bottom would come out above the top. The maximum makes the height
    // zero instead, and Paint then skips the calendar.
    m_calendarRect = {client.left() + left, calendarTop, client.left() + client.width() - right,
                      std::max(calendarTop, client.top() + client.height() - bottom)};
    UpdateFonts(dc);
}

void CCalendarWnd::LayoutButtons()
{
    // Both buttons are made together in Create, so testing one of them covers a call before that.
    if (m_previousButton == nullptr)
        return;
    if (!m_showButtons) {
        m_previousButton->hide();
        m_nextButton->hide();
        return;
    }
    const int edge = m_lineHeight * m_buttonSizeRatio / 100;
    const int top = m_captionRect.top() + (m_captionRect.height() - edge) / 2;
    const QRect next(m_captionRect.right() + 1 - edge, top, edge, edge);
    // The year's field lies between the buttons. With the caption ending at 790, an edge of 20 and
    // a year width of 80, next spans 770 to 790 and previous 670 to 690. DrawCaption repeats this
    // arithmetic for the texts, so the two must change together.
    const QRect previous = next.translated(-(edge + m_yearWidth), 0);
    for (auto [button, area] : {std::pair{m_previousButton, previous}, std::pair{m_nextButton, next}}) {
        button->m_background = m_windowBackgroundColor;
        button->m_foreground = m_buttonColor;
        button->update();
        PlaceChild(button, area);
    }
}

// Stepping past a limit is no error: the clamp keeps the limit year.
void CCalendarWnd::SetYear(int year)
{
    m_year = ClampYear(year);
    // Stored under the key that LoadSettings reads, so a reload of the settings comes back to this
    // year.
    if (m_settings != nullptr)
        m_settings->SetInt("CalendarWndYear", m_year);
    update();
    // Another day now lies under a mouse that has not moved, so the bars need new texts.
    RefreshHover();
}

void CCalendarWnd::StepYear(bool forward)
{
    SetYear(forward ? m_year + 1 : m_year - 1);
}

void CCalendarWnd::GoToCurrentYear()
{
    SetYear(CurrentYear());
}

void CCalendarWnd::ShowDate(DayNumber day)
{
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(day, month, dayOfMonth, year);
    // A plan year is named after the calendar year in which it starts. With an April start
    // (m_monthStart 3), 15 February 2024 has month index 1 and belongs to 2023, while 10 May 2024
    // belongs to 2024.
    SetYear(int(month) - 1 < m_monthStart ? int(year) - 1 : int(year));
}

DayNumber CCalendarWnd::GetFirstDay() const
{
    // m_monthStart counts from 0, the date function from 1: a value of 3 gives 1 April.
    return DateToDayNumber(std::uint32_t(m_monthStart + 1), 1, std::uint32_t(m_year));
}

StaffRowIds CCalendarWnd::GetStaffRow()
{
    if (m_staffRowFetched)
        return m_staffRow;
    // While a refresh is queued the staff view may not have rebuilt its rows
    // yet: its answer could name rows about to go, so there is no row until
    // the refresh runs.
    if (m_refreshQueued)
        return {};
    // The answer's pointers are read at once and kept only as ids.
    qmt_plan::ScheduleRowKey answer;
    // The message carries the address of a local variable, so the answer must be complete when the
    // call returns. If nothing is filled in, the row is empty.
    qmt_controls::SendWindowMessage(m_services.host.mainWindow, kStaffRowAskMessage, 0,
                                    reinterpret_cast<std::intptr_t>(&answer));
    m_staffRow = {};
    // An employee takes precedence over a group. The parent group is the group row under which the
    // employee is listed, with 0 for none.
    if (answer.employee != nullptr) {
        m_staffRow.employeeId = answer.employee->GetID();
        m_staffRow.parentGroupId = answer.rowGroup != nullptr ? answer.rowGroup->GetID() : 0;
    } else if (answer.group != nullptr) {
        m_staffRow.groupId = answer.group->GetID();
    }
    // An empty row counts as an answer too. It is kept until ResetCaches, so the main window is
    // not asked again on each paint or mouse move.
    m_staffRowFetched = true;
    return m_staffRow;
}

// Looks the objects up afresh from the ids at each call, so no pointer outlives a change of the
// plan data. An id that no longer resolves leaves its pointer null, and callers must handle a key
// without employee and group.
qmt_plan::ScheduleRowKey CCalendarWnd::GetStaffRowKey()
{
    const StaffRowIds ids = GetStaffRow();
    qmt_plan::ScheduleRowKey key;
    qmt_data::IData* data = m_services.plan.data;
    if (data == nullptr || ids.IsEmpty())
        return key;
    if (ids.employeeId != 0) {
        if (qmt_data::IEmployees* employees = data->GetEmployees())
            key.employee = employees->GetByID(ids.employeeId);
        if (key.employee != nullptr && ids.parentGroupId != 0)
            if (qmt_data::IGroups* groups = data->GetGroups())
                key.rowGroup = groups->GetByID(ids.parentGroupId);
    } else if (qmt_data::IGroups* groups = data->GetGroups()) {
        key.group = groups->GetByID(ids.groupId);
    }
    return key;
}

std::u16string CCalendarWnd::GetCaptionName()
{
    // An empty string means not yet built, so a name that formats to nothing is formatted again at
    // each call.
    if (!m_captionName.empty())
        return m_captionName;
    const qmt_plan::ScheduleRowKey key = GetStaffRowKey();
    if (key.employee != nullptr)
        m_captionName =
            qmt_toolkit::FormatEmployeeName(key.employee, m_employeeNameFormat, qmt_toolkit::kDefaultEmployeeTemplate);
    else if (key.group != nullptr)
        m_captionName = qmt_toolkit::FormatGroupDisplayName(key.group, m_groupNameFormat);
    else
        m_captionName = qmt_plan::LoadPlanString(kNoStaffRowCaption);
    return m_captionName;
}

// Takes the month from y and the day from x. Without clamp, a point off the grid or on a cell
// outside the month gives no day, as hovering and clicking need. With clamp the nearest day in
// that row is returned, so a drag may leave the grid.
std::optional<DayNumber> CCalendarWnd::DayFromPoint(const QPoint& point, bool clamp) const
{
    if (m_rowSpans.size() != 12 || m_columnSpans.empty())
        return std::nullopt;
    const qmt_draw::RECT grid = m_cellsRect;
    const int x = point.x(), y = point.y();
    if (!clamp && !(x >= grid.left && x < grid.right && y >= grid.top && y < grid.bottom))
        return std::nullopt;
    // A point below the grid matches no span and stays in the last month; one above it already
    // lies before the end of the first span and gets row 0.
    int row = 11;
    for (int i = 0; i < 12; ++i)
        if (y < m_rowSpans[std::size_t(i)].second) {
            row = i;
            break;
        }
    DayNumber month = GetFirstDay();
    AddMonths(month, row);
    // One past the last column, for a point to the right of the grid; the day computed from it is
    // then cut to the month's length.
    int column = int(m_columnSpans.size());
    for (std::size_t i = 0; i < m_columnSpans.size(); ++i)
        if (x < m_columnSpans[i].second) {
            column = int(i);
            break;
        }
    // GetFirstColumn gives the column of the month's first day. If that is 2, column 2 is day 1
    // and column 1 gives 0, which lies before the month. Column 37 gives 36, which clamps to 30 in
    // a month of 30 days.
    int dayOfMonth = column - GetFirstColumn(month) + 1;
    const int length = MonthLength(month);
    if (dayOfMonth < 1 || dayOfMonth > length) {
        if (!clamp)
            return std::nullopt;
        dayOfMonth = std::clamp(dayOfMonth, 1, length);
    }
    return month + DayNumber(dayOfMonth - 1);
}

QRect CCalendarWnd::GetDayRect(DayNumber day) const
{
    if (m_rowSpans.size() != 12 || m_columnSpans.empty())
        return {};
    const DayNumber first = GetFirstDay();
    DayNumber month = day;
    FirstDayOfMonth(month);
    std::uint32_t m0 = 0, d0 = 0, y0 = 0, m1 = 0, d1 = 0, y1 = 0;
    DayNumberToDate(first, m0, d0, y0);
    DayNumberToDate(month, m1, d1, y1);
    // Counts months from the start of the plan year. From April 2024 to February 2025 it is 1 * 12
    // + 2 - 4 = 10, the eleventh row.
    const int row = (int(y1) - int(y0)) * 12 + int(m1) - int(m0);
    // A day outside the year shown yields the whole grid, so an update of that area repaints too
    // much rather than too little.
    if (day < first || row < 0 || row > 11)
        return ToQRect(m_cellsRect);
    const int column = GetFirstColumn(month) + int(day - month);
    if (column < 0 || column >= int(m_columnSpans.size()))
        return ToQRect(m_cellsRect);
    const auto [left, right] = m_columnSpans[std::size_t(column)];
    const auto [top, bottom] = m_rowSpans[std::size_t(row)];
    return ToQRect({left, top, right, bottom});
}

std::pair<DayNumber, DayNumber> CCalendarWnd::GetSelectedRange() const
{
    // A drag may run backwards, which puts the current day before the anchor.
    return {std::min(m_anchorDay, m_currentDay), std::max(m_anchorDay, m_currentDay)};
}

QRect CCalendarWnd::GetSelectionRect() const
{
    if (!m_selecting)
        return {};
    const auto [start, end] = GetSelectedRange();
    const QRect a = GetDayRect(start), b = GetDayRect(end);
    DayNumber startMonth = start, endMonth = end;
    FirstDayOfMonth(startMonth);
    FirstDayOfMonth(endMonth);
    // Within one month the marked cells form a single strip. Across months the selection runs to
    // the end of one row and on from the start of the next, so the area takes the full grid width.
    if (startMonth == endMonth)
        return QRect(QPoint(a.left(), a.top()), QPoint(b.right(), b.bottom()));
    const QRect grid = ToQRect(m_cellsRect);
    return QRect(QPoint(grid.left(), a.top()), QPoint(grid.right(), b.bottom()));
}

std::u16string CCalendarWnd::GetSelectionText()
{
    if (!m_selecting)
        return {};
    // After a drag, EndSelection has stored the text, and the bar keeps showing it while the
    // selection is being handled.
    if (!m_tracking)
        return m_storedSelectionText;
    const auto [start, end] = GetSelectedRange();
    const qmt_plan::ScheduleRowKey key = GetStaffRowKey();
    if (key.employee == nullptr && key.group == nullptr)
        return m_formatter->GetSelectionText({}, start, end, m_planType);
    return m_formatter->GetEmployeeSelectionText(key.employee, start, end, m_planType, {});
}

std::u16string CCalendarWnd::GetDayText(DayNumber day)
{
    const StaffRowIds ids = GetStaffRow();
    // The row's ids are part of the key, so texts of different rows cannot mix. The plan type and
    // the plan data are not, so a change in either needs ResetCaches. Empty texts are stored as
    // well.
    const auto cacheKey = std::make_tuple(ids.groupId, ids.employeeId, ids.parentGroupId, day);
    if (const auto found = m_dayTexts.find(cacheKey); found != m_dayTexts.end())
        return found->second;
    const qmt_plan::ScheduleRowKey key = GetStaffRowKey();
    std::u16string text;
    if (key.group != nullptr) {
        if (const qmt_plan::CGroupScheduleDateData* data = GetGroupData(key, day))
            text = m_formatter->GetGroupDateText(*data, day, m_planType, {});
    } else if (key.employee != nullptr) {
        if (const qmt_plan::CEmployeeScheduleDateData* data = GetEmployeeData(key, day))
            text = m_formatter->GetEmployeeDateText(*data, day, m_planType, GetCaptionName());
    } else {
        text = m_formatter->GetDateText(day, m_planType, false);
    }
    m_dayTexts.emplace(cacheKey, text);
    return text;
}

bool CCalendarWnd::IsCellSelected(DayNumber date)
{
    if (!m_selecting)
        return false;
    const auto [start, end] = GetSelectedRange();
    // Both ends belong to the selection; a single click has anchor and current day equal and marks
    // one cell.
    return date >= start && date <= end;
}

qmt_filters::IFilter* CCalendarWnd::GetActiveFilter()
{
    if (!m_filterActive || m_services.host.filters == nullptr)
        return nullptr;
    return m_services.host.filters->GetActiveFilter();
}

void CCalendarWnd::GetSelectedGroups(qmt_toolkit::GroupSet& groups, bool& groupsUnion)
{
    // The flag is separate from the set because an empty set is a valid result and would otherwise
    // be loaded again each time.
    if (!m_selectedGroupsLoaded) {
        qmt_plan::LoadSelectedGroups(m_selectedGroups, "ViewSelectedGroupsByName", "ViewSelectedGroupsByID");
        m_selectedGroupsLoaded = true;
    }
    groups = m_selectedGroups;
    groupsUnion = qmt_plan::settings_detail::ReadBool(m_settings, "ViewSelectedGroupsUnion", true);
}

void CCalendarWnd::SetBarTexts(const std::u16string& info, const std::u16string& notes)
{
    if (m_infoBar != nullptr)
        m_infoBar->SetText(info);
    if (m_notesBar != nullptr)
        m_notesBar->SetText(notes);
}

void CCalendarWnd::UpdateInfoBars(const QPoint& point)
{
    // While days are marked, the info bar belongs to the selection and the notes bar stays empty,
    // whatever cell is under the mouse.
    if (m_selecting) {
        SetBarTexts(GetSelectionText(), {});
        return;
    }
    std::u16string info, notes;
    // Caught here so that a failing text merely empties both bars. In Guarded it would drop the
    // selection and repaint the window.
    try {
        if (const std::optional<DayNumber> day = DayFromPoint(point, false)) {
            info = GetDayText(*day);
            const qmt_plan::ScheduleRowKey key = GetStaffRowKey();
            if (key.employee != nullptr)
                if (const qmt_plan::CEmployeeScheduleDateData* data = GetEmployeeData(key, *day))
                    if (data->note != nullptr && data->note->GetText() != nullptr)
                        notes = data->note->GetText();
        }
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"The hover text of the calendar", e);
        info.clear();
        notes.clear();
    }
    SetBarTexts(info, notes);
}

void CCalendarWnd::RefreshHover()
{
    if (const std::optional<QPoint> cursor = CursorInside(*this))
        UpdateInfoBars(*cursor);
}

bool CCalendarWnd::BeginSelection(const QPoint& point)
{
    const std::optional<DayNumber> day = DayFromPoint(point, false);
    if (!day)
        return false;
    const qmt_plan::ScheduleRowKey key = GetStaffRowKey();
    // A group row accepts any day, an employee only a day of employment, and without a row nothing
    // can be selected. Only the first day is tested; ExtendSelection does not repeat the check.
    if (key.group == nullptr && (key.employee == nullptr || !key.employee->IsEmployedOn(*day)))
        return false;
    // Clears a selection still open, with a full repaint, since its area is lost once the anchor
    // is overwritten.
    if (m_selecting) {
        DropSelection();
        update();
    }
    m_anchorDay = m_currentDay = *day;
    // Must be set before the update below, because GetSelectionRect returns an empty rectangle
    // while nothing is selected.
    m_selecting = m_tracking = true;
    m_storedSelectionText.clear();
    update(GetSelectionRect());
    UpdateInfoBars(point);
    return true;
}

void CCalendarWnd::ExtendSelection(const QPoint& point)
{
    if (!m_tracking)
        return;
    const std::optional<DayNumber> day = DayFromPoint(point, true);
    // Moves within the same cell end here and cause no repaint.
    if (!day || *day == m_currentDay)
        return;
    const QRect before = GetSelectionRect();
    m_currentDay = *day;
    // The old area is included so that cells leaving the selection are redrawn too: going back
    // from the 14th to the 12th must clear the 13th and 14th.
    update(before | GetSelectionRect());
}

void CCalendarWnd::EndSelection(bool showMenu)
{
    // Taken while m_tracking is still set after a drag, because GetSelectionText computes the text
    // only then.
    m_storedSelectionText = GetSelectionText();
    m_tracking = false;
    WatchForAnotherGrabber(false);
    // Copied before routing, which can re-enter this window and change the selection.
    const auto [start, end] = GetSelectedRange();
    const bool ctrl = (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
    if (m_selecting)
        RouteSelection(start, end, showMenu, ctrl);
    // Tested again because the routing may already have dropped the selection.
    if (m_selecting) {
        DropSelection();
        update();
    }
}

// Sends the marked days one of three ways: the context menu if asked for, with Ctrl a pick of the
// dialog bar entry from the cells, otherwise the current dialog bar entry is applied to them. The
// menu wins over Ctrl.
void CCalendarWnd::RouteSelection(DayNumber from, DayNumber to, bool showMenu, bool ctrl)
{
    const qmt_plan::ScheduleRowKey key = GetStaffRowKey();
    if (key.employee == nullptr && key.group == nullptr)
        return;
    const bool groupRow = key.employee == nullptr;
    // A copy: the input's send applies the service's answer, whose events
    // re-enter the views; nothing of the key is used after the input.
    const DataEntryHost host = m_services.dataEntry;
    // Group rows take input only if the setting allows it. The test comes before the branches, so
    // it blocks the context menu as well.
    if (groupRow && !qmt_plan::settings_detail::ReadBool(m_settings, "ViewGroupCellEnableDataInput", false))
        return;
    SelectionRow row;
    // For an employee this is the group under which the row is listed, or 0 without one. For a
    // group row it is the group itself, and the employee id is 0.
    row.groupId = groupRow ? key.group->GetID() : (key.rowGroup != nullptr ? key.rowGroup->GetID() : 0);
    row.employeeId = groupRow ? 0 : key.employee->GetID();
    qmt_filters::IFilter* filter = GetActiveFilter();
    DialogBarComboController* dialogBar = m_services.host.DialogBarController();
    if (showMenu) {
        if (groupRow)
            ShowGroupCellContextMenu(host, row.groupId, from, to, m_planType, filter);
        else
            ShowEmployeeCellContextMenu(host, row.employeeId, from, to, m_planType, filter);
    } else if (ctrl) {
        PickDialogBarEntryFromCells(host, row, from, to, m_planType, filter, dialogBar);
        return;
    } else {
        const DialogBarSelection entry = dialogBar != nullptr ? dialogBar->GetCurrentEntry() : DialogBarSelection{};
        ApplyDialogBarEntry(host, row, from, to, m_planType, entry, filter);
    }
}

// Ends the selection without repainting and without routing it. Anchor and current day keep their
// old values, so they mean something only while m_selecting is set.
void CCalendarWnd::DropSelection()
{
    m_selecting = false;
    m_tracking = false;
    WatchForAnotherGrabber(false);
}

void CCalendarWnd::WatchForAnotherGrabber(bool on)
{
    // The flag keeps installing and removing in pairs, so repeated calls with the same value do
    // nothing. The filter sits on the application and sees the events of all its objects, which is
    // why it is on only during a drag.
    if (on == m_watchingGrab)
        return;
    m_watchingGrab = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool CCalendarWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Checks on each event whether another widget has taken the mouse, as the release would then
    // never arrive here. The event itself is passed on unchanged. Dropping the selection removes
    // this filter while it runs, which Qt permits.
    if (m_watchingGrab && m_tracking && qmt_plan::MouseTakenFrom(this))
        Guarded(u"The calendar losing the mouse", [this] { OnCaptureChanged(); });
    return QWidget::eventFilter(watched, event);
}

void CCalendarWnd::ClearSelection()
{
    DropSelection();
}

template <typename Handler> void CCalendarWnd::Guarded(const char16_t* what, Handler&& handler)
{
    // Nothing may leave a Qt event handler: a failure drops the selection.
    try {
        handler();
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(what, e);
        DropSelection();
        update();
    }
}

void CCalendarWnd::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    Guarded(u"A click in the calendar", [&] { OnMousePress(*event); });
}

void CCalendarWnd::OnMousePress(const QMouseEvent& event)
{
    const QPoint point = event.position().toPoint();
    if (event.button() == Qt::LeftButton) {
        // Another left press during a drag must not move the anchor.
        if (m_tracking)
            return;
        if (BeginSelection(point)) {
            grabMouse();
            // The filter is switched on only if the grab took hold; otherwise it would find the
            // mouse missing at once and drop the new selection.
            WatchForAnotherGrabber(QWidget::mouseGrabber() == this);
        }
    } else if (event.button() == Qt::RightButton) {
        // A right click selects the day alone; during a left drag it ends
        // that selection with the menu.
        if (!m_selecting && BeginSelection(point))
            m_tracking = false;
        if (m_selecting)
            EndSelection(true);
        // Ends the grab that a left drag may have started, as the selection is finished by now.
        releaseMouse();
    }
}

void CCalendarWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    Guarded(u"A mouse move over the calendar", [&] {
        // The range grows before the bars are filled, so the info text already counts the day
        // under the mouse.
        if (m_tracking)
            ExtendSelection(point);
        UpdateInfoBars(point);
    });
}

void CCalendarWnd::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    Guarded(u"The end of a selection in the calendar", [&] {
        // Without m_tracking the drag has already ended, through a right click or a lost mouse,
        // and this release must not route the days a second time.
        if (event->button() == Qt::LeftButton && m_tracking)
            EndSelection(m_contextMenuAfterSelection);
    });
    // Stands after Guarded, so the mouse is given back even when handling the selection has failed
    // and been logged.
    releaseMouse();
}

void CCalendarWnd::OnCaptureChanged()
{
    // A selection that EndSelection is already handling is left alone, since tracking is off by
    // then. Only a running drag is dropped, and its days are not routed.
    if (!m_tracking || !m_selecting)
        return;
    DropSelection();
    update();
}

bool CCalendarWnd::event(QEvent* event)
{
    // A window that loses activation in the middle of a drag may never see the button released, so
    // this counts as losing the mouse.
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)
        Guarded(u"The calendar losing the mouse", [this] { OnCaptureChanged(); });
    return QWidget::event(event);
}

void CCalendarWnd::leaveEvent(QEvent* event)
{
    // During a selection the info bar keeps the selection's text even with the mouse outside; only
    // the notes are emptied.
    if (m_selecting) {
        if (m_notesBar != nullptr)
            m_notesBar->SetText({});
    } else {
        SetBarTexts({}, {});
    }
    QWidget::leaveEvent(event);
}

void CCalendarWnd::DrawCaption(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& clip)
{
    const qmt_draw::RECT caption = ToRect(m_captionRect);
    if (m_captionRect.isEmpty() || caption.bottom < clip.top)
        return;
    dc.FillSolidRect(caption, m_captionBackgroundColor);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    const bool buttons = m_showButtons && m_previousButton != nullptr;
    const int edge = m_lineHeight * m_buttonSizeRatio / 100;
    qmt_draw::RECT name = caption;
    qmt_draw::RECT year = caption;
    if (buttons) {
        // Works from the right: next button, year, previous button, name. With a right edge of
        // 790, an edge of 20 and a year width of 80, the year gets 690 to 770 and the name ends at
        // 670, matching LayoutButtons.
        name.right = caption.right - edge - m_yearWidth - edge;
        year.left = caption.right - edge - m_yearWidth;
        year.right = caption.right - edge;
    } else {
        name.right = caption.right - m_yearWidth;
        year.left = caption.right - m_yearWidth;
    }
    auto drawClipped = [&](const std::u16string& text, qmt_draw::RECT area, const qmt_draw::LOGFONT& font,
                           COLORREF colour, unsigned align) {
        // Saving and restoring confines the clip to one text; otherwise the name's clip would
        // still apply to the year and cut it away. The clip also keeps a long name from running
        // into the year.
        const int saved = dc.SaveDC();
        dc.IntersectClipRect({std::max(area.left, clip.left), std::max(area.top, clip.top),
                              std::min(area.right, clip.right), std::min(area.bottom, clip.bottom)});
        dc.SelectFont(font);
        dc.SetTextColor(colour);
        dc.DrawText(text, &area, align | qmt_draw::DT_VCENTER | qmt_draw::DT_SINGLELINE);
        dc.RestoreDC(saved);
    };
    drawClipped(GetCaptionName(), name, m_nameFont, m_nameTextColor, qmt_draw::DT_LEFT);
    drawClipped(GetTitle(m_year), year, m_yearFont, m_yearTextColor, qmt_draw::DT_CENTER);
}

void CCalendarWnd::Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip)
{
    // The widget is marked opaque, so Qt clears nothing beforehand and the whole background has to
    // be filled here.
    dc.FillSolidRect(client, m_windowBackgroundColor);
    DrawCaption(dc, clip);
    const qmt_draw::RECT calendar = m_calendarRect;
    // Skips headers and cells when the layout left no room for them or when only the caption needs
    // repainting.
    if (calendar.right <= calendar.left || calendar.bottom <= calendar.top || !Intersects(calendar, clip))
        return;
    // Set again because DrawCaption returns before setting it when the caption is empty or outside
    // the clip.
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    if (m_calendarBackgroundColor != -1)
        dc.FillSolidRect(calendar, COLORREF(m_calendarBackgroundColor));
    DrawColumnHeader(dc, clip);
    DrawRowHeader(dc, clip);
    // The row is looked up once per paint, so all cells of one picture belong to the same employee
    // or group.
    DrawCells(dc, GetStaffRowKey(), clip);
}

void CCalendarWnd::paintEvent(QPaintEvent* event)
{
    PaintBuffered(*this, event, u"Painting the calendar",
                  [this](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip) {
                      Paint(dc, client, clip);
                  });
}
