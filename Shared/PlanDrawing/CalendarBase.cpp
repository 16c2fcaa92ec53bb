/*
 * Lays out and paints a year as twelve month rows of day cells, and builds and caches the data
 * behind each cell. The caller sets the calendar rectangle, then UpdateFonts derives the fonts,
 * header sizes and pen width from it and ends in RecalcLayout, which fills the column and row
 * spans that the draw methods read. DrawCells asks GetCellContent for each visible day, which
 * takes group or employee data from a cache filled one plan year at a time and lets the creator
 * turn it into content for the drawer. The caches outlive a draw, so ClearCaches has to follow a
 * change to what they were built from.
 */
#include "CalendarBase.h"

#include "InsertTemplate.h"
#include "PlanFonts.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "QtText.h"
#include "TextLayout.h"
#include "UserFormats.h"
#include "qmt_data.h"
#include "qmt_data_shift_types.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>

namespace qmt_plan {

using namespace settings_detail;

namespace {

std::u16string Decimal(long value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The first `count` characters of the text (a surrogate pair is one); the
// whole text for a negative count.
std::u16string CutToCharacters(const std::u16string& text, int count)
{
    // Zero gives an empty text; only a negative count means no limit.
    if (count < 0)
        return text;
    std::size_t end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        // Both halves must be present to count as a pair, so a lone surrogate counts as one
        // character. For a high and low surrogate followed by "A", a count of 1 ends at index 2
        // and never splits the pair.
        const bool pair = end + 1 < text.size() && text[end] >= 0xD800 && text[end] < 0xDC00 &&
                          text[end + 1] >= 0xDC00 && text[end + 1] < 0xE000;
        end += pair ? 2 : 1;
    }
    return text.substr(0, end);
}

int MonthLength(DayNumber date)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(date, month, day, year);
    return static_cast<int>(DaysInMonth(month, year));
}

std::u16string SystemFontFace()
{
    // Qt's font database needs a running QGuiApplication, so a program or test without one gets a
    // fixed face name.
    if (QGuiApplication::instance() == nullptr)
        return u"Arial";
    return qmt_platform::FromQString(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

} // namespace

CCalendarBase::CCalendarBase()
    : m_creator(std::make_unique<CCellContentCreator>()), m_drawer(std::make_unique<CCellDrawer>(false)),
      m_settings(GetPlanServices().settings)
{
    m_drawer->drawSelectionFrame = true;
    // A day column is narrower than its cell is high: a shift with its
    // workplace ("S/S2") is drawn smaller rather than running into the next
    // day's text, as in the calendar report.
    m_drawer->shrinkTextToFit = true;
    // Index 0 is January here and Monday in the weekday table; the headers rotate through both by
    // modulo. SetDefaults does not reload the names, so they stay as they were at construction.
    for (int i = 0; i < 12; ++i)
        m_monthNames[i] = LoadPlanString(900 + i);
    for (int i = 0; i < 7; ++i)
        m_weekdayNames[i] = LoadPlanString(1000 + i);
    SetDefaults();
}

CCalendarBase::~CCalendarBase() = default;

// Leaves the rectangle, the layout, the caches and m_allItemKinds alone, so a new layout is still
// needed before the new ratios show.
void CCalendarBase::SetDefaults()
{
    m_planType = 0;
    m_monthStart = 0;
    m_titleDigits = 2;
    m_titleFormat = u"%1/%2";
    // The font ratios are percentages of a column's width and a row's height; the header height
    // and width ratios are percentages of the measured text.
    m_columnHeaderFontRatio = 43;
    m_rowHeaderFontRatio = 65;
    m_boldColumnHeader = m_boldRowHeader = false;
    m_italicColumnHeader = m_italicRowHeader = false;
    m_columnHeaderHeightRatio = 125;
    m_rowHeaderWidthRatio = 135;
    m_columnHeaderMaxLength = 1;
    m_rowHeaderMaxLength = 3;
    m_weekdayColumns = false;
    m_cellBorderColor = qmt_draw::RGB(192, 192, 192);
    // Two pen widths are kept because the device units differ: UpdateFonts takes the first in text
    // mapping mode and the second in other modes.
    m_borderWidth = 1;
    m_borderLometricWidth = 2;
    m_columnHeaderTextColor = qmt_draw::RGB(0, 0, 0);
    m_rowHeaderTextColor = qmt_draw::RGB(0, 0, 0);
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    m_year = static_cast<int>(year);
    m_fontFace = SystemFontFace();
}

void CCalendarBase::LoadSettings()
{
    // Starting from the defaults keeps values of an earlier load from surviving as fallbacks. It
    // also sets m_year back to the current year, so a caller showing another year must set it
    // after this call.
    SetDefaults();
    qmt_settings::ISettings* s = m_settings;
    m_planType = ReadInt(s, "CalendarViewPlanType", m_planType);
    // An index into the months: a stored value outside stays within them.
    m_monthStart = ReadClampedInt(s, "CalendarViewMonthStart", m_monthStart, 0, 11);
    // The stored flag has the opposite sense: true means columns by day number. Both the fallback
    // and the result are therefore negated.
    m_weekdayColumns = !ReadBool(s, "CalendarViewDayOrder", !m_weekdayColumns);
    m_borderWidth = ReadInt(s, "CalendarViewCalendarBorderWidth", m_borderWidth);
    m_borderLometricWidth = ReadInt(s, "CalendarViewCalendarBorderLometricWidth", m_borderLometricWidth);
    m_columnHeaderTextColor = ReadColor(s, "CalendarViewColumnHeaderTextColor", m_columnHeaderTextColor);
    m_rowHeaderTextColor = ReadColor(s, "CalendarViewRowHeaderTextColor", m_rowHeaderTextColor);
    m_columnHeaderFontRatio = ReadInt(s, "CalendarViewColumnHeaderFontRatio", m_columnHeaderFontRatio);
    m_rowHeaderFontRatio = ReadInt(s, "CalendarViewRowHeaderFontRatio", m_rowHeaderFontRatio);
    m_boldColumnHeader = ReadBool(s, "CalendarViewBoldColumnHeaderFont", m_boldColumnHeader);
    m_boldRowHeader = ReadBool(s, "CalendarViewBoldRowHeaderFont", m_boldRowHeader);
    m_italicColumnHeader = ReadBool(s, "CalendarViewItalicColumnHeaderFont", m_italicColumnHeader);
    m_italicRowHeader = ReadBool(s, "CalendarViewItalicRowHeaderFont", m_italicRowHeader);
    m_columnHeaderHeightRatio = ReadInt(s, "CalendarViewColumnHeaderHeightRatio", m_columnHeaderHeightRatio);
    m_rowHeaderWidthRatio = ReadInt(s, "CalendarViewRowHeaderWidthRatio", m_rowHeaderWidthRatio);
    m_columnHeaderMaxLength = ReadInt(s, "CalendarViewColumnHeaderMaxStringLength", m_columnHeaderMaxLength);
    m_rowHeaderMaxLength = ReadInt(s, "CalendarViewRowHeaderMaxStringLength", m_rowHeaderMaxLength);
    m_cellBorderColor = ReadColor(s, "CalendarViewCellBorderColor", m_cellBorderColor);
    // The creator and drawer load first, because the calendar's own keys below replace some of the
    // values they have just read; the other order would lose those overrides.
    m_creator->LoadSettings();
    m_drawer->LoadSettings();
    m_drawer->maxEntries = ReadInt(s, "CalendarViewFieldEntryCount", m_drawer->maxEntries);
    m_drawer->fontHeightRatio = ReadInt(s, "CalendarCellFontHeightRatio", 55);
    m_drawer->barFontHeightRatio = ReadInt(s, "CalendarViewCellFontOverBarHeightRatio", 44);
    m_creator->showNoteIndicator = ReadBool(s, "CalendarViewShowNoteIndicator", m_creator->showNoteIndicator);
}

void CCalendarBase::UpdateFonts(qmt_draw::IDeviceContext& dc)
{
    const bool screen = IsScreen(dc);
    const int count = GetColumnCount();
    const double calendarWidth = m_calendarRect.right - m_calendarRect.left;
    // A calendar 1240 wide with 31 columns has 40 per column, and 43 percent of that is 17 after
    // truncation. The height is passed negative, which in the LOGFONT convention means character
    // height, and is at least 1 because zero would ask for a default size.
    const int columnFontHeight = static_cast<int>(m_columnHeaderFontRatio * (calendarWidth / count) / 100);
    m_columnHeaderFont = CreateHeightFont(m_fontFace, -std::max(1, columnFontHeight), m_boldColumnHeader,
                                          m_italicColumnHeader);
    // The row font below depends on this height, so the column header has to be measured first. A
    // line height of 20 at 125 percent gives 25.
    m_columnHeaderHeight = MeasureLineHeight(dc, m_columnHeaderFont) * m_columnHeaderHeightRatio / 100;
    // The height of the twelve rows below the column header (the same in
    // both mapping modes: the header takes its room from the rows).
    const int rowsHeight = std::abs(m_calendarRect.bottom - m_calendarRect.top) - m_columnHeaderHeight;
    const int rowFontHeight = static_cast<int>(m_rowHeaderFontRatio * (rowsHeight / 12.0) / 100);
    m_rowHeaderFont =
        CreateHeightFont(m_fontFace, -std::max(1, rowFontHeight), m_boldRowHeader, m_italicRowHeader);
    // Must be set before RecalcLayout, which takes the pen width off both directions so that the
    // last border stays inside the rectangle.
    m_penWidth = screen ? m_borderWidth : m_borderLometricWidth;
    m_cellBorderPen = {qmt_draw::PS_SOLID, m_penWidth, m_cellBorderColor};
    const qmt_draw::LOGFONT previous = dc.SelectFont(m_rowHeaderFont);
    int widest = 0;
    // Measures the full names, not the ones cut to m_rowHeaderMaxLength, so the column's width
    // does not depend on that limit. A widest name of 60 at 135 percent gives 81.
    for (const std::u16string& name : m_monthNames)
        widest = std::max(widest, dc.GetTextExtent(name).cx);
    dc.SelectFont(previous);
    m_rowHeaderWidth = widest * m_rowHeaderWidthRatio / 100;
    RecalcLayout(dc);
    m_drawer->UpdateFonts(rowsHeight / 12);
}

void CCalendarBase::RecalcLayout(qmt_draw::IDeviceContext& dc)
{
    const bool screen = IsScreen(dc);
    const int count = GetColumnCount();
    // A rectangle too narrow for the row header gives columns of zero width rather than negative
    // ones; the number of spans stays the same.
    const int available =
        std::max(0, m_calendarRect.right - m_penWidth - m_calendarRect.left - m_rowHeaderWidth);
    const int w = available / count;
    const int r = available % count;
    m_columnSpans.clear();
    int left = m_calendarRect.left + m_rowHeaderWidth;
    for (int i = 0; i < count; ++i) {
        // The remainder goes to the first columns one unit each, so the spans fill the width
        // without gaps. For 1000 units over 31 columns, 8 columns get 33 and 23 get 32.
        const int width = w + (i < r ? 1 : 0);
        m_columnSpans.emplace_back(left, left + width);
        left += width;
    }
    const int n =
        std::max(0, std::abs(m_calendarRect.bottom - m_calendarRect.top) - m_penWidth - m_columnHeaderHeight);
    const int h = n / 12;
    const int extra = n % 12;
    m_rowSpans.clear();
    // Outside text mapping mode y grows upwards, so rows run down the page by subtracting. Each
    // span's first value is its upper edge on the page in both modes, even where it is the larger
    // number.
    int top = screen ? m_calendarRect.top + m_columnHeaderHeight : m_calendarRect.top - m_columnHeaderHeight;
    for (int i = 0; i < 12; ++i) {
        const int height = h + (i < extra ? 1 : 0);
        const int bottom = screen ? top + height : top - height;
        m_rowSpans.emplace_back(top, bottom);
        top = bottom;
    }
    m_cellsRect = {m_columnSpans.front().first, m_rowSpans.front().first, m_columnSpans.back().second,
                   m_rowSpans.back().second};
}

std::pair<DayNumber, DayNumber> CCalendarBase::GetPlanYearRange(DayNumber date) const
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(date, month, day, year);
    // The member is public and can be set without LoadSettings, which is where the stored value is
    // limited.
    const int start = std::clamp(m_monthStart, 0, 11);
    // A month before the start month belongs to the plan year that began the year before. With
    // m_monthStart 7, a day in March 2024 (2 < 7) gives 1 August 2023 to 31 July 2024.
    if (static_cast<int>(month) - 1 < start)
        --year;
    DayNumber first = DateToDayNumber(static_cast<std::uint32_t>(start + 1), 1, year);
    DayNumber last = first;
    AddYears(last, 1);
    return {first, last - 1};
}

std::u16string CCalendarBase::GetTitle(int year) const
{
    if (m_monthStart == 0)
        return Decimal(year);
    const std::u16string next = Decimal(year + 1);
    // A negative count would become a huge unsigned number, and the minimum below keeps the start
    // of the substring from going under zero. For 1999 with two digits, "2000" gives the tail
    // "00".
    const std::size_t digits = static_cast<std::size_t>(std::clamp(m_titleDigits, 0, 10));
    const std::u16string tail = next.substr(next.size() - std::min(digits, next.size()));
    return qmt_toolkit::ExpandInsertTemplate(m_titleFormat, {static_cast<std::int32_t>(year), tail});
}

int CCalendarBase::GetFirstColumn(DayNumber date) const
{
    if (!m_weekdayColumns)
        return 0;
    DayNumber first = date;
    FirstDayOfMonth(first);
    const int firstDay = std::clamp(qmt_toolkit::GetUserFirstDayOfWeek(), 0, 6);
    // Adding 7 keeps the difference from going negative, as % keeps the sign. Weekday 2 with first
    // day 6 gives column 3, where DrawColumnHeader puts name (6 + 3) % 7 = 2. The result is at
    // most 6, so 31 days need up to 37 columns.
    return (static_cast<int>(GetWeekday(first)) - firstDay + 7) % 7;
}

// The cache owns the record returned. The pointer ends with ClearCaches, or when a later build
// covering the same day replaces the record.
CGroupScheduleDateData* CCalendarBase::GetGroupData(const ScheduleRowKey& key, DayNumber date)
{
    if (const auto it = m_groupData.find(KeyOf(key, date)); it != m_groupData.end())
        return it->second.get();
    const auto [first, last] = GetPlanYearRange(date);
    CGroupScheduleDateData::Records records;
    CGroupScheduleDateData::CreateRange(records, key.group, first, last, m_planType, !m_allItemKinds);
    // Record k belongs to the k-th day after the first of the plan year, so the order of the
    // records is what assigns them to dates.
    for (std::size_t k = 0; k < records.size(); ++k)
        m_groupData[KeyOf(key, first + static_cast<DayNumber>(k))] = std::move(records[k]);
    // Looked up again because the records built may not reach this date; the result is then null,
    // and the next call builds the range again.
    const auto it = m_groupData.find(KeyOf(key, date));
    return it == m_groupData.end() ? nullptr : it->second.get();
}

CEmployeeScheduleDateData* CCalendarBase::GetEmployeeData(const ScheduleRowKey& key, DayNumber date)
{
    if (const auto it = m_employeeData.find(KeyOf(key, date)); it != m_employeeData.end())
        return it->second.get();
    const auto [first, last] = GetPlanYearRange(date);
    qmt_toolkit::GroupSet groups;
    bool groupsUnion = true;
    // A row that stands under a group counts only that group; otherwise the derived class supplies
    // its selection and whether the groups are joined as a union. Neither the selection nor the
    // filter is part of the cache key.
    if (key.rowGroup != nullptr)
        groups.insert(key.rowGroup);
    else
        GetSelectedGroups(groups, groupsUnion);
    CEmployeeScheduleDateData::Records records;
    CEmployeeScheduleDateData::CreateRange(
        records, key.employee, first, last, GetActiveFilter(), m_planType, groups, groupsUnion,
        m_allItemKinds ? kKindEverything : kKindAbsences, !m_allItemKinds, false);
    for (std::size_t k = 0; k < records.size(); ++k)
        m_employeeData[KeyOf(key, first + static_cast<DayNumber>(k))] = std::move(records[k]);
    const auto it = m_employeeData.find(KeyOf(key, date));
    return it == m_employeeData.end() ? nullptr : it->second.get();
}

CCellContent* CCalendarBase::GetCellContent(DayNumber date, const ScheduleRowKey& key)
{
    const CacheKey cacheKey = KeyOf(key, date);
    if (const auto it = m_contents.find(cacheKey); it != m_contents.end())
        return it->second.get();
    std::unique_ptr<CCellContent> content;
    // A group takes precedence if the key holds an employee too. A key with neither gets an empty
    // cell that still carries the day's holiday.
    if (key.group != nullptr) {
        if (const CGroupScheduleDateData* data = GetGroupData(key, date))
            content = m_creator->CreateForGroup(*data, date, m_planType);
    } else if (key.employee != nullptr) {
        if (const CEmployeeScheduleDateData* data = GetEmployeeData(key, date))
            content = m_creator->CreateForEmployee(*data, date, m_planType, false);
    } else {
        content = m_creator->CreateEmpty(date, FindLoadedHoliday(date), m_planType);
    }
    if (!content)
        return nullptr;
    // The slot is made only once content exists, so a null result or an exception leaves no entry
    // behind and the day is tried again on the next draw. Later insertions do not move the content
    // the pointer refers to.
    auto& slot = m_contents[cacheKey];
    slot = std::move(content);
    return slot.get();
}

// The keys hold only the group, employee and row group pointers and the day. Call this when the
// plan type, m_allItemKinds, the filter, the selected groups or the underlying data change, or old
// cells are shown. Pointers handed out earlier are invalid afterwards.
void CCalendarBase::ClearCaches()
{
    m_contents.clear();
    m_groupData.clear();
    m_employeeData.clear();
}

// The base has no selection; a derived class overrides this to have DrawCells pass the state on to
// the drawer.
bool CCalendarBase::IsCellSelected(DayNumber)
{
    return false;
}

void CCalendarBase::DrawColumnHeader(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& clip)
{
    const bool screen = IsScreen(dc);
    const int top = m_calendarRect.top;
    const int bottom = screen ? top + m_columnHeaderHeight : top - m_columnHeaderHeight;
    const qmt_draw::RECT header{m_calendarRect.left, top, m_calendarRect.right, bottom};
    // The spans are empty until the first layout, and nothing is drawn then.
    if (!NormalizedRectsIntersect(header, clip) || m_columnSpans.empty())
        return;
    const qmt_draw::LOGFONT previous = dc.SelectFont(m_columnHeaderFont);
    dc.SetTextColor(m_columnHeaderTextColor);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    const int firstDay = std::clamp(qmt_toolkit::GetUserFirstDayOfWeek(), 0, 6);
    for (std::size_t i = 0; i < m_columnSpans.size(); ++i) {
        const std::u16string text =
            m_weekdayColumns ? CutToCharacters(m_weekdayNames[(firstDay + i) % 7], m_columnHeaderMaxLength)
                             : Decimal(static_cast<long>(i + 1));
        const qmt_draw::RECT cell{m_columnSpans[i].first, top, m_columnSpans[i].second, bottom};
        DrawAlignedText(dc, text, cell, cell, AlignCentre);
    }
    dc.SelectFont(previous);
}

void CCalendarBase::DrawRowHeader(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& clip)
{
    if (m_rowSpans.empty())
        return;
    const qmt_draw::RECT header{m_calendarRect.left, m_rowSpans.front().first,
                                m_calendarRect.left + m_rowHeaderWidth, m_calendarRect.bottom};
    if (!NormalizedRectsIntersect(header, clip))
        return;
    const qmt_draw::LOGFONT previous = dc.SelectFont(m_rowHeaderFont);
    dc.SetTextColor(m_rowHeaderTextColor);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    for (int i = 0; i < 12; ++i) {
        // Row 0 is the start month: with m_monthStart 7 it shows name 7, and row 5 wraps round to
        // January at index 0.
        const std::u16string text =
            CutToCharacters(m_monthNames[(i + m_monthStart) % 12], m_rowHeaderMaxLength);
        const qmt_draw::RECT cell{m_calendarRect.left, m_rowSpans[i].first,
                                  m_calendarRect.left + m_rowHeaderWidth, m_rowSpans[i].second};
        DrawAlignedText(dc, text, cell, cell, AlignCentre);
    }
    dc.SelectFont(previous);
}

void CCalendarBase::DrawCells(qmt_draw::IDeviceContext& dc, const ScheduleRowKey& key,
                              const qmt_draw::RECT& clip)
{
    if (m_rowSpans.size() != 12 || m_columnSpans.empty())
        return;
    const bool screen = IsScreen(dc);
    const qmt_draw::RECT c = NormalizedRect(clip);
    // m_year is the calendar year in which the plan year begins, so with a later start month the
    // last rows lie in the following year.
    const DayNumber start =
        DateToDayNumber(static_cast<std::uint32_t>(m_monthStart + 1), 1, static_cast<std::uint32_t>(m_year));
    int failed = 0;
    for (int i = 0; i < 12; ++i) {
        DayNumber e = start;
        AddMonths(e, i);
        const auto [top, bottom] = m_rowSpans[i];
        const qmt_draw::RECT row{c.left, top, c.right, bottom};
        // Rows run down the page in order, so the first one past the clip ends the loop, while
        // rows above it are only skipped.
        if (IsRowPastClip(screen, row, clip))
            break;
        if (IsRowBeforeClip(screen, row, clip))
            continue;
        const int f = GetFirstColumn(e);
        const int days = MonthLength(e);
        // The bound on the columns matters when m_weekdayColumns was changed after the last
        // layout: the first column follows the flag at once, the spans only after RecalcLayout.
        for (int j = 0; j < days && f + j < static_cast<int>(m_columnSpans.size()); ++j) {
            const qmt_draw::RECT cell{m_columnSpans[f + j].first, top, m_columnSpans[f + j].second, bottom};
            // One day that fails must not cost the rest of the calendar. Failures are counted and
            // logged once per draw instead of once per cell.
            try {
                if (const CCellContent* content = GetCellContent(e + j, key))
                    m_drawer->Draw(dc, *content, cell, IsCellSelected(e + j), false, true);
            } catch (const std::exception&) {
                ++failed;
            }
        }
    }
    if (failed > 0)
        LogPlanMessage(u"Calendar: " + Decimal(failed) + u" cells could not be drawn");

    // Borders come after all cells, so that no cell painted later covers its neighbour's lines.
    // This pass covers all twelve months whatever the clip.
    const qmt_draw::LOGPEN previous = dc.SelectPen(m_cellBorderPen);
    for (int i = 0; i < 12; ++i) {
        DayNumber e = start;
        AddMonths(e, i);
        const auto [top, bottom] = m_rowSpans[i];
        const int f = GetFirstColumn(e);
        // Lines stop at the month's last day: with f = 3 and 30 days the last column is 32, and
        // the columns after it stay without borders.
        const int last = std::min(f + MonthLength(e), static_cast<int>(m_columnSpans.size())) - 1;
        if (last < f)
            continue;
        const int left = m_columnSpans[f].first;
        const int right = m_columnSpans[last].second;
        dc.MoveTo(left, top);
        dc.LineTo(right, top);
        dc.MoveTo(left, bottom);
        dc.LineTo(right, bottom);
        // Both sides of each cell are drawn, which closes the row at its last day; edges between
        // two days are simply drawn twice.
        for (int j = f; j <= last; ++j) {
            dc.MoveTo(m_columnSpans[j].first, top);
            dc.LineTo(m_columnSpans[j].first, bottom);
            dc.MoveTo(m_columnSpans[j].second, top);
            dc.LineTo(m_columnSpans[j].second, bottom);
        }
    }
    dc.SelectPen(previous);
}

} // namespace qmt_plan
