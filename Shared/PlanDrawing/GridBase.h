#pragma once
// GridBase.h: CGridBase draws a plan grid: one column per date, one row per
// plan line, each cell filled by the cell drawer with the content the
// derived grid answers (built by the content creator and kept in the cell
// cache). It draws the rows with their cells, then the day borders over the
// whole grid, then the row borders.
//
// A paint never throws: a cell whose content cannot be made draws nothing
// (the window's background shows) and the failure is logged once per paint.

#include "CellContentCreator.h"
#include "CellDrawer.h"
#include "DayNumber.h"
#include "DrawBase.h"

#include <cstdint>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qmt_plan {

class CGridBase : public CDrawBase
{
public:
    // The key of a cached content, chosen by the derived grid: two numbers
    // that name the line and the date.
    using CellKey = std::tuple<int, int, DayNumber>;

    // The creator, the drawer (fixed-font mode) and the defaults.
    CGridBase();
    ~CGridBase() override;

    void SetGridDefaults();
    // With restoreDefaults the defaults first; then the border keys, the
    // "Grid..." keys, and the settings of the creator and the drawer.
    void LoadSettings(bool restoreDefaults);
    // Gives the drawer the grid's font name and size (tenths of a point).
    void UpdateCellDrawerFont();
    // The drawer's fonts for the context (fixed-font mode) and the font row
    // height: the bold font's line height × the minimum row height ratio.
    void UpdateFonts(qmt_draw::IDeviceContext& dc);
    // Deletes every cached content.
    virtual void ClearCellCache();

    // Draws the part of the grid inside the clipping rectangle: the columns
    // from the first date, the rows from the first row. Nothing for a zero
    // column width or row height or a grid outside the clip.
    void Draw(qmt_draw::IDeviceContext& dc, DayNumber firstDate, int firstRow, const qmt_draw::RECT& grid,
              const qmt_draw::RECT& clip, bool dayBorders, const void* context);
    virtual void DrawRow(qmt_draw::IDeviceContext& dc, DayNumber firstDate, int row,
                         const qmt_draw::RECT& rowRect, const qmt_draw::RECT& clip, bool details,
                         const void* context, RowBorderLines& borders, SelectedCellRects& selected);

    virtual bool IsCellSelected(DayNumber date, int row);
    virtual bool IsRowHighlighted(int row);
    virtual int GetRowBorderType(int row, const void* context);
    // The content of the cell, owned by the cache; null draws nothing.
    virtual CCellContent* GetCellContent(DayNumber date, int row, const void* context) = 0;

    // The content cached under the key, or null.
    CCellContent* FindCachedContent(const CellKey& key) const;
    // Stores the content under the key (replacing one stored before) and
    // answers it.
    CCellContent* StoreContent(const CellKey& key, std::unique_ptr<CCellContent> content);
    std::size_t GetCachedContentCount() const { return m_cachedContents; }

    std::unique_ptr<CCellContentCreator> m_creator;
    std::unique_ptr<CCellDrawer> m_drawer;
    int m_rowHeight = 0;
    ColumnLayout m_columns;
    std::u16string m_fontName = u"Arial";
    double m_fontSize = 9.0;
    int m_fontSizeRatio = 100;
    int m_minRowHeightRatio = 130;
    int m_dayBorderWidth = 1;
    int m_dayBorderLometricWidth = 2;
    int m_monthBorderWidth = 1;
    int m_monthBorderLometricWidth = 2;
    COLORREF m_dayBorderColor = qmt_draw::RGB(192, 192, 192);
    COLORREF m_monthBorderColor = qmt_draw::RGB(0, 0, 0);
    int m_fontRowHeight = 0;

private:
    // The cached contents of one line and part of the key, by date from the
    // first date kept. A paint asks for a row's cells day after day, so past
    // the first cell of a row a look-up is an index into a short array, not a
    // hashed search among every cached cell.
    struct LineContents
    {
        DayNumber first = 0;
        std::vector<std::unique_ptr<CCellContent>> days;
    };
    using LineKey = std::pair<int, int>;
    struct LineKeyHash
    {
        std::size_t operator()(const LineKey& key) const noexcept
        {
            std::uint64_t h = (std::uint64_t(std::uint32_t(key.first)) << 32) | std::uint32_t(key.second);
            h *= 0x9E3779B97F4A7C15ull;
            return std::size_t(h ^ (h >> 32));
        }
    };
    // The contents of the line and part, made when `make`; null otherwise.
    LineContents* FindLine(int line, int part, bool make) const;

    mutable std::unordered_map<LineKey, LineContents, LineKeyHash> m_cellCache;
    // The line asked for last (elements of the map keep their address while
    // it grows; only clearing it forgets them).
    mutable LineKey m_lastLineKey{0, 0};
    mutable LineContents* m_lastLine = nullptr;
    std::size_t m_cachedContents = 0;
    int m_drawerCellHeight = -1;
    int m_failedCells = 0; // of the paint in progress
};

} // namespace qmt_plan
