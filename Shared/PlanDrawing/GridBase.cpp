/*
 * Paints a grid of dates against plan lines and keeps the cell contents that derived grids build
 * for it. Draw cuts the request down to the visible area, walks the rows in it and hands them to
 * DrawRow, which asks the derived class for contents and passes them to the cell drawer. While the
 * rows are drawn they also gather the row borders and the selected cells, which Draw needs
 * afterwards for the border lines. Cached contents sit in a map of lines, with an array indexed by
 * date in each line and a pointer to the line used last. Row height and column layout must be set
 * before painting, because Draw returns at once while either is zero.
 */
#include "GridBase.h"

#include "PlanFonts.h"
#include "PlanServices.h"
#include "PlanSettings.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>

namespace qmt_plan {

using namespace settings_detail;

CGridBase::CGridBase()
    : m_creator(std::make_unique<CCellContentCreator>()), m_drawer(std::make_unique<CCellDrawer>(true))
{
}

CGridBase::~CGridBase() = default;

void CGridBase::SetGridDefaults()
{
    m_fontSizeRatio = 100;
    m_minRowHeightRatio = 130;
    m_dayBorderWidth = 1;
    m_dayBorderLometricWidth = 2;
    m_monthBorderWidth = 1;
    m_monthBorderLometricWidth = 2;
    m_dayBorderColor = qmt_draw::RGB(192, 192, 192);
    m_monthBorderColor = qmt_draw::RGB(0, 0, 0);
}

void CGridBase::LoadSettings(bool restoreDefaults)
{
    // Without this step the members keep their current values, which then serve as fallbacks
    // below, so a missing key leaves the grid as it was.
    if (restoreDefaults)
        SetGridDefaults();
    // The border keys restore their own defaults first.
    CDrawBase::LoadSettings();
    qmt_settings::ISettings* s = m_settings;
    m_fontSizeRatio = ReadInt(s, "GridFontSizeRatio", m_fontSizeRatio);
    m_minRowHeightRatio = ReadInt(s, "GridFontMinRowHeightRatio", m_minRowHeightRatio);
    m_dayBorderWidth = ReadInt(s, "GridDayBorderWidth", m_dayBorderWidth);
    m_dayBorderLometricWidth = ReadInt(s, "GridDayBorderLometricWidth", m_dayBorderLometricWidth);
    m_monthBorderWidth = ReadInt(s, "GridMonthBorderWidth", m_monthBorderWidth);
    m_monthBorderLometricWidth = ReadInt(s, "GridMonthBorderLometricWidth", m_monthBorderLometricWidth);
    m_dayBorderColor = ReadColor(s, "GridDayBorderColor", m_dayBorderColor);
    m_monthBorderColor = ReadColor(s, "GridMonthBorderColor", m_monthBorderColor);
    m_creator->LoadSettings();
    m_drawer->LoadSettings();
    // Draw accepts only positive row heights, so -1 matches none of them and forces the next paint
    // to update the drawer's fonts with the new settings.
    m_drawerCellHeight = -1;
}

void CGridBase::UpdateCellDrawerFont()
{
    m_drawer->fontName = m_fontName;
    // The size is in tenths of a point with the fraction cut off: 9.0 points at a ratio of 80 give
    // 9.0 * 10 * 80 / 100 = 72.
    m_drawer->fontPointSize = static_cast<int>(m_fontSize * 10 * m_fontSizeRatio / 100);
}

void CGridBase::UpdateFonts(qmt_draw::IDeviceContext& dc)
{
    // The fonts take their name and size from the drawer, so UpdateCellDrawerFont has to run
    // before this method when either has changed.
    if (m_drawer->fixedFontMode) {
        m_drawer->normalFont = CreatePointSizeFont(dc, m_drawer->fontName, m_drawer->fontPointSize, false);
        m_drawer->boldFont = CreatePointSizeFont(dc, m_drawer->fontName, m_drawer->fontPointSize, true);
    }
    // Outside fixed-font mode the drawer may hold no bold font, so one of the same size is created
    // just to measure the line height.
    const qmt_draw::LOGFONT bold =
        m_drawer->boldFont.value_or(CreatePointSizeFont(dc, m_fontName, m_drawer->fontPointSize, true));
    // A line height of 15 with a ratio of 130 gives 19, since the fraction is dropped.
    m_fontRowHeight = MeasureLineHeight(dc, bold) * m_minRowHeightRatio / 100;
    m_drawerCellHeight = -1;
}

void CGridBase::ClearCellCache()
{
    // The pointer leads into the map, so it must go together with the entries; otherwise FindLine
    // would answer a destroyed line for the same key.
    m_lastLine = nullptr;
    m_cellCache.clear();
    m_cachedContents = 0;
}

namespace {

// A line's dates kept in one array span at most this many days: a date
// further from those kept (a jump years away) starts the line afresh
// rather than leaving a long run of empty slots between them.
constexpr std::size_t kMaxCachedDaySpan = 1500;

} // namespace

CGridBase::LineContents* CGridBase::FindLine(int line, int part, bool make) const
{
    const LineKey key{line, part};
    // Cells of one row usually share line and part, so this comparison answers them without
    // hashing the key.
    if (m_lastLine != nullptr && m_lastLineKey == key)
        return m_lastLine;
    LineContents* found = nullptr;
    if (make) {
        found = &m_cellCache[key];
    } else {
        // A plain look-up must not add an empty line to the map, hence find instead of the index
        // operator. A miss leaves the remembered line untouched.
        const auto it = m_cellCache.find(key);
        if (it == m_cellCache.end())
            return nullptr;
        found = &it->second;
    }
    m_lastLineKey = key;
    m_lastLine = found;
    return found;
}

CCellContent* CGridBase::FindCachedContent(const CellKey& key) const
{
    const auto [line, part, date] = key;
    const LineContents* contents = FindLine(line, part, false);
    if (contents == nullptr || date < contents->first)
        return nullptr;
    // The test above has ruled out earlier dates, so the difference cannot fall below zero. A slot
    // inside the array may still be empty and then answers null too.
    const std::size_t index = date - contents->first;
    return index < contents->days.size() ? contents->days[index].get() : nullptr;
}

CCellContent* CGridBase::StoreContent(const CellKey& key, std::unique_ptr<CCellContent> content)
{
    const auto [line, part, date] = key;
    LineContents& contents = *FindLine(line, part, true);
    auto& days = contents.days;
    // The span is the array length needed to include the date. With 10 slots from day 100, day 95
    // needs 10 + 5 = 15 and day 112 needs 112 - 100 + 1 = 13.
    const std::size_t span = days.empty() ? 0
                             : date < contents.first ? days.size() + (contents.first - date)
                                                     : std::max<std::size_t>(days.size(), date - contents.first + 1);
    if (days.empty() || span > kMaxCachedDaySpan) {
        // Contents about to be dropped leave the count first. Pointers to them answered earlier
        // become invalid when the array is cleared.
        for (const auto& kept : days)
            m_cachedContents -= kept ? 1 : 0;
        days.clear();
        contents.first = date;
    } else if (date < contents.first) {
        // An earlier date puts empty slots in front and moves the old ones behind them. The
        // contents themselves stay at their addresses, so pointers to them remain valid.
        std::vector<std::unique_ptr<CCellContent>> moved(contents.first - date);
        std::move(days.begin(), days.end(), std::back_inserter(moved));
        days = std::move(moved);
        contents.first = date;
    }
    const std::size_t index = date - contents.first;
    if (index >= days.size())
        days.resize(index + 1);
    auto& slot = days[index];
    // Both tests must come before the move, which empties the argument and deletes the old
    // content. Replacing a content adds and subtracts one; storing null over a content lowers the
    // count.
    m_cachedContents += (content ? 1 : 0);
    m_cachedContents -= (slot ? 1 : 0);
    slot = std::move(content);
    return slot.get();
}

void CGridBase::Draw(qmt_draw::IDeviceContext& dc, DayNumber firstDate, int firstRow,
                     const qmt_draw::RECT& grid, const qmt_draw::RECT& clip, bool dayBorders,
                     const void* context)
{
    if (m_columns.IntegerWidth() <= 0 || m_rowHeight <= 0 || IsNormalizedRectEmpty(grid) ||
        !NormalizedRectsIntersect(grid, clip))
        return;
    const bool screen = IsTextMapMode(dc);
    // Rows and cells stop at the part of the clip that lies in the grid.
    const qmt_draw::RECT g = NormalizedRect(grid);
    const qmt_draw::RECT c = NormalizedRect(clip);
    const int top = std::max(g.top, c.top);
    const int bottom = std::min(g.bottom, c.bottom);
    // Outside text mode y grows upwards, so the larger value becomes the top. A grid from 0 down
    // to -500 that is fully inside the clip gives top 0 and bottom -500.
    const qmt_draw::RECT visible =
        screen ? qmt_draw::RECT{std::max(g.left, c.left), top, std::min(g.right, c.right), bottom}
               : qmt_draw::RECT{std::max(g.left, c.left), bottom, std::min(g.right, c.right), top};
    if (m_drawerCellHeight != m_rowHeight) {
        m_drawer->UpdateFonts(m_rowHeight);
        m_drawerCellHeight = m_rowHeight;
    }
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    // Today is today for the whole paint.
    struct PaintToday
    {
        CCellContentCreator& creator;
        explicit PaintToday(CCellContentCreator& c) : creator(c) { creator.paintToday = GetToday(); }
        // The destructor runs on every way out of Draw, exceptions included, so the fixed date
        // does not outlast the paint.
        ~PaintToday() { creator.paintToday = 0; }
    } today(*m_creator);
    RowBorderLines borders;
    SelectedCellRects selected;
    m_failedCells = 0;
    // The loop has no row limit and ends at the first row past the visible area, so it relies on
    // the positive row height checked above. Skipped rows still count, which keeps firstRow + e in
    // step with the position.
    for (int e = 0;; ++e) {
        const qmt_draw::RECT row = PlanRowRect(screen, grid.left, grid.top, grid.right, e, m_rowHeight);
        if (IsRowPastClip(screen, row, visible))
            break;
        if (IsRowBeforeClip(screen, row, visible))
            continue;
        DrawRow(dc, firstDate, firstRow + e, row, visible, dayBorders, context, borders, selected);
    }
    if (m_failedCells > 0) {
        // The count consists of ASCII digits, so copying it character by character into UTF-16 is
        // correct.
        const std::string count = std::to_string(m_failedCells);
        LogPlanMessage(u"Plan grid: " + std::u16string(count.begin(), count.end()) +
                       u" cells could not be drawn");
    }

    std::vector<int> xs;
    // Edge 0 is the left side of the grid and gets no line; edge e closes the column of date
    // firstDate + e - 1.
    for (int e = 1;; ++e) {
        const int x = m_columns.Edge(grid.left, e);
        if (x > grid.right)
            break;
        if (dayBorders) {
            xs.push_back(x);
            continue;
        }
        // Without day borders a line is drawn just where a month ends. If the first date is 30
        // January, column 1 holds the 31st, so edge 2 gets the line.
        DayNumber before = firstDate + static_cast<DayNumber>(e - 1);
        DayNumber last = before;
        if (SetToLastDayOfMonth(last) == before)
            xs.push_back(x);
    }
    const int width = dayBorders ? (screen ? m_dayBorderWidth : m_dayBorderLometricWidth)
                                 : (screen ? m_monthBorderWidth : m_monthBorderLometricWidth);
    DrawColumnBorders(dc, xs, grid.top, grid.bottom, width,
                      dayBorders ? m_dayBorderColor : m_monthBorderColor, selected);
    DrawRowBorders(dc, borders, grid.left, grid.right, selected);
}

// Draw passes its dayBorders flag as details, and the flag goes on to the cell drawer. The method
// adds to borders and selected but draws neither.
void CGridBase::DrawRow(qmt_draw::IDeviceContext& dc, DayNumber firstDate, int row,
                        const qmt_draw::RECT& rowRect, const qmt_draw::RECT& clip, bool details,
                        const void* context, RowBorderLines& borders, SelectedCellRects& selected)
{
    const bool highlighted = IsRowHighlighted(row);
    const qmt_draw::RECT c = NormalizedRect(clip);
    for (DayNumber d = firstDate;; ++d) {
        const int index = static_cast<int>(d - firstDate);
        const int left = m_columns.Edge(rowRect.left, index);
        if (left >= c.right)
            break;
        const int right = m_columns.Edge(rowRect.left, index + 1);
        if (right <= c.left)
            continue;
        const qmt_draw::RECT cell{left, rowRect.top, right, rowRect.bottom};
        bool isSelected = false;
        try {
            // The selection is asked before the content, so a selected cell whose content fails
            // still enters the list that the border drawing uses.
            isSelected = IsCellSelected(d, row);
            if (const CCellContent* content = GetCellContent(d, row, context))
                m_drawer->Draw(dc, *content, cell, isSelected, highlighted, details);
        } catch (const std::exception&) {
            ++m_failedCells;
        }
        if (isSelected)
            selected.push_back(cell);
    }
    int type = kRowBorderNone;
    COLORREF colour = 0;
    // The border depends on the highlighting of this row and the next, so IsRowHighlighted is also
    // asked about the row after the last one drawn. Edges are grouped by type and colour.
    if (ChooseRowBorder(GetRowBorderType(row, context), highlighted, IsRowHighlighted(row + 1), type, colour))
        borders[{type, colour}].push_back(rowRect.bottom);
}

bool CGridBase::IsCellSelected(DayNumber, int)
{
    return false;
}

bool CGridBase::IsRowHighlighted(int)
{
    return false;
}

int CGridBase::GetRowBorderType(int, const void*)
{
    return kRowBorderNone;
}

} // namespace qmt_plan
