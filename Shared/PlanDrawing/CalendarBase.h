#pragma once
// CalendarBase.h: CCalendarBase draws the year calendar of one employee or
// one group: twelve month rows from the plan year's first month, one column
// per day (the days 1 to 31, or 37 weekday-aligned columns in which each
// month starts under the weekday of its first day), a header of day numbers
// or weekday letters above and the month names to the left. Each day cell
// shows the cell content of that day; the per-day data of a whole plan year
// is built at once on the first miss.

#include "CellContentCreator.h"
#include "CellDrawer.h"
#include "DayNumber.h"
#include "DrawBase.h"
#include "GroupDisplay.h"
#include "ScheduleDateData.h"
#include "ScheduleTopGridBase.h"

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace qmt_filters {
class IFilter;
}

namespace qmt_plan {

class CCalendarBase
{
public:
    // The creator, the drawer (cell-height fonts, selection frame), the month
    // and weekday names, the configuration store and the defaults.
    CCalendarBase();
    virtual ~CCalendarBase();
    CCalendarBase(const CCalendarBase&) = delete;
    CCalendarBase& operator=(const CCalendarBase&) = delete;

    // The defaults; the year becomes the current year.
    void SetDefaults();
    // The defaults, then the "CalendarView..." keys (the month start kept
    // within 0 to 11), the creator's and drawer's settings and the calendar's
    // overrides of them.
    void LoadSettings();
    // The header fonts, the border pen and the row header width for the
    // calendar rectangle, then the layout and the drawer's fonts.
    void UpdateFonts(qmt_draw::IDeviceContext& dc);
    // The column and row spans within the calendar rectangle.
    void RecalcLayout(qmt_draw::IDeviceContext& dc);

    // The first and last day of the plan year that holds the date.
    std::pair<DayNumber, DayNumber> GetPlanYearRange(DayNumber date) const;
    // "2024", or "2024/25" for a plan year that starts after January.
    std::u16string GetTitle(int year) const;
    // The column of the first day of the date's month.
    int GetFirstColumn(DayNumber date) const;

    CCellContent* GetCellContent(DayNumber date, const ScheduleRowKey& key);
    CGroupScheduleDateData* GetGroupData(const ScheduleRowKey& key, DayNumber date);
    CEmployeeScheduleDateData* GetEmployeeData(const ScheduleRowKey& key, DayNumber date);
    void ClearCaches();

    void DrawColumnHeader(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& clip);
    void DrawRowHeader(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& clip);
    // The day cells of the row key's employee or group, then the borders of
    // every month. A cell whose content cannot be made stays empty.
    void DrawCells(qmt_draw::IDeviceContext& dc, const ScheduleRowKey& key, const qmt_draw::RECT& clip);

    virtual bool IsCellSelected(DayNumber date);
    virtual qmt_filters::IFilter* GetActiveFilter() = 0;
    virtual void GetSelectedGroups(qmt_toolkit::GroupSet& groups, bool& groupsUnion) = 0;

    int GetColumnCount() const { return m_weekdayColumns ? 37 : 31; }

    bool m_allItemKinds = true;
    std::unique_ptr<CCellContentCreator> m_creator;
    std::unique_ptr<CCellDrawer> m_drawer;
    qmt_draw::LOGFONT m_columnHeaderFont;
    qmt_draw::LOGFONT m_rowHeaderFont;
    qmt_draw::LOGPEN m_cellBorderPen;
    std::vector<std::pair<int, int>> m_columnSpans; // (left, right)
    std::vector<std::pair<int, int>> m_rowSpans;    // (top, bottom)
    std::array<std::u16string, 12> m_monthNames;
    std::array<std::u16string, 7> m_weekdayNames; // Monday first
    qmt_settings::ISettings* m_settings = nullptr;
    std::int32_t m_planType = 0;
    int m_monthStart = 0;
    int m_titleDigits = 2;
    std::u16string m_titleFormat = u"%1/%2";
    int m_columnHeaderFontRatio = 43;
    int m_rowHeaderFontRatio = 65;
    bool m_boldColumnHeader = false;
    bool m_boldRowHeader = false;
    bool m_italicColumnHeader = false;
    bool m_italicRowHeader = false;
    int m_columnHeaderHeightRatio = 125;
    int m_rowHeaderWidthRatio = 135;
    int m_columnHeaderMaxLength = 1;
    int m_rowHeaderMaxLength = 3;
    bool m_weekdayColumns = false;
    COLORREF m_cellBorderColor = qmt_draw::RGB(192, 192, 192);
    int m_borderWidth = 1;
    int m_borderLometricWidth = 2;
    COLORREF m_columnHeaderTextColor = qmt_draw::RGB(0, 0, 0);
    COLORREF m_rowHeaderTextColor = qmt_draw::RGB(0, 0, 0);
    int m_year = 0;
    std::u16string m_fontFace;
    std::int64_t m_calendarBackgroundColor = -1;
    qmt_draw::RECT m_calendarRect;
    qmt_draw::RECT m_cellsRect;
    int m_columnHeaderHeight = 0;
    int m_rowHeaderWidth = 0;
    int m_penWidth = 0;

private:
    using CacheKey = std::tuple<qmt_data::IGroup*, qmt_data::IEmployee*, qmt_data::IGroup*, DayNumber>;
    static CacheKey KeyOf(const ScheduleRowKey& key, DayNumber date)
    {
        return {key.group, key.employee, key.rowGroup, date};
    }
    bool IsScreen(const qmt_draw::IDeviceContext& dc) const { return IsTextMapMode(dc); }

    std::map<CacheKey, std::unique_ptr<CGroupScheduleDateData>> m_groupData;
    std::map<CacheKey, std::unique_ptr<CEmployeeScheduleDateData>> m_employeeData;
    std::map<CacheKey, std::unique_ptr<CCellContent>> m_contents;
};

} // namespace qmt_plan
