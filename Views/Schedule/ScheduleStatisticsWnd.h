#pragma once
// ScheduleStatisticsWnd.h: CScheduleStatisticsWnd, the optional column right
// of the schedule grid. For every plan line of an employee row (actual or
// target plan) it shows the employee's planned hours of that plan, the target
// hours and their difference over the schedule window's evaluation period, as
// the data module answers them; above them a caption with the period and a
// header with the three titles. Its lines follow the top pane's rows, first
// visible line and row height, and it highlights the current row.
//
// The window's object name is its window class name,
// "VM6ViewsScheduleStatisticsWnd".

#include "RowHeaderBase.h"
#include "UserFormats.h"

#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

class CScheduleTopWnd;
class CScheduleWnd;
class QScrollBar;
namespace qmt_data {
class IEmployee;
}
namespace qmt_plan {
class CTextWnd;
}
namespace qmt_settings {
class ISettings;
}

// The texts of one plan line: planned, target and difference hours; empty
// when the user may not see the employee's statistics.
struct StatisticsFigures
{
    std::int32_t planType = 0; // 0 actual plan, 1 target plan
    std::u16string planned;
    std::u16string target;
    std::u16string difference;
};

// The caption format with its first two "%s" replaced by the texts, in
// order; any other character (also another "%") stays as it is.
std::u16string FormatStatisticsCaption(std::u16string_view format, std::u16string_view start,
                                       std::u16string_view end);

class CScheduleStatisticsWnd : public QWidget, public qmt_plan::CRowHeaderBase
{
public:
    // The info bar may be null; the host's main window (may be null) gets
    // the chosen rows and the dialog requests.
    CScheduleStatisticsWnd(CScheduleWnd& scheduleWnd, CScheduleTopWnd& pane, qmt_plan::CTextWnd* infoBar,
                           qmt_settings::ISettings* settings, QWidget* mainWindow);
    ~CScheduleStatisticsWnd() override;

    // Becomes a hidden child of the top pane (id 104).
    bool Create();
    // The defaults, then the column's settings, the font and the formats.
    void LoadSettings();
    // Fonts, row height, header height and value column width at this
    // window's resolution.
    void UpdateFonts();
    // The caption, header, separator band and rows rectangles (set by the top
    // pane); also sets the horizontal scroll range. A column narrower than
    // its three values shows a horizontal scroll bar along the bottom of the
    // rows, which takes its height from them.
    void SetLayout(const QRect& caption, const QRect& header, const QRect& separator, const QRect& rows);
    // Whether a column of this width shows the horizontal scroll bar.
    bool NeedsHorizontalScrollBar(int width) const { return width < 3 * m_valueColumnWidth; }
    // The height the horizontal scroll bar takes.
    int HorizontalScrollBarHeight() const;
    QScrollBar* GetHorizontalScrollBar() const { return m_horizontalBar; }
    QRect RowsRect() const { return m_rowsRect; }

    // The figures of line j of an employee's row; false (figures untouched)
    // for a line that is no plan line.
    bool GetFigures(qmt_data::IEmployee* employee, int line, StatisticsFigures& figures) const;
    // ⌈horizontal position / value column width⌉, 0 without a position or
    // width.
    int FirstVisibleColumn() const;
    // The caption text: the evaluation period in the user's date format.
    std::u16string CaptionText() const;
    // The row list index of the line under a point of the window, -1 for none.
    int RowAt(const QPoint& point) const;
    void RefreshHover();

    // Drawing base
    void DrawRow(qmt_draw::IDeviceContext& dc, int row, const qmt_draw::RECT& rowRect,
                 const qmt_draw::RECT& clip, bool firstVisible, const void* context,
                 qmt_plan::RowBorderLines& borders) override;
    void GetRowText(int row, qmt_plan::RowHeaderRowInfo& info, bool firstVisible,
                    const void* context) override;
    bool IsRowHighlighted(int line) override;
    int GetRowBorderType(int line, const void* context) override;

    int HeaderHeight() const { return m_headerHeight; }
    const qmt_draw::LOGFONT& HeaderFont() const { return m_headerFont; }
    int ValueColumnWidth() const { return m_valueColumnWidth; }
    int HorizontalPosition() const { return m_horizontalPosition; }
    int HorizontalMaximum() const { return m_horizontalMaximum; }
    // The last position scrolling reaches: the page ends with the third
    // value, and that value stays in view even on a page narrower than one
    // value column.
    int LastHorizontalPosition() const;
    // A horizontal scroll request (the scroll codes of ViewWindows); true
    // when the position changed.
    bool OnHScroll(int code, int trackPosition = 0);

    bool m_customColors = true;
    COLORREF m_separatorColor = 0;
    std::vector<int> m_employeeRowKinds{0};
    int m_valuePrecision = 2;
    int m_valueAlignment = 2;
    bool m_noItemBorder = true;
    int m_captionFontSizeRatio = 100;
    bool m_captionBold = false;
    int m_captionAlignment = 1;
    COLORREF m_captionBackgroundColor = qmt_draw::RGB(255, 255, 255);
    COLORREF m_captionTextColor = 0;
    std::u16string m_captionFormat = u"%s - %s";
    int m_headerFontSizeRatio = 100;
    int m_headerHeightRatio = 130;
    bool m_headerBold = false;
    int m_headerAlignment = 2;
    COLORREF m_headerBackgroundColor = qmt_draw::RGB(255, 255, 255);
    COLORREF m_headerTextColor = 0;
    int m_columnWidthCharacterCount = 10;
    int m_columnBorderWidth = 1;
    COLORREF m_actualPlanColor = qmt_draw::RGB(255, 255, 255);
    COLORREF m_targetPlanColor = qmt_draw::RGB(255, 232, 255);
    std::u16string m_dateFormat;
    qmt_toolkit::CNumberFormatter m_valueFormatter;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct LineStyle
    {
        qmt_plan::RowHeaderRowInfo info;
        bool planLine = false;
        StatisticsFigures figures;
    };
    void SetDefaults();
    // The row owning a line and the line's index in it; -1 below the rows.
    int RowOfLine(int line, int& lineInRow, int& lineCount) const;
    LineStyle StyleOf(int line) const;
    int LineAt(int y) const;
    void ShowHoverText(const QPoint& point);

    CScheduleWnd& m_scheduleWnd;
    CScheduleTopWnd& m_pane;
    qmt_plan::CTextWnd* m_infoBar = nullptr;
    qmt_settings::ISettings* m_settings = nullptr;
    QWidget* m_mainWindow = nullptr;
    qmt_draw::LOGFONT m_captionFont;
    qmt_draw::LOGFONT m_headerFont;
    QRect m_captionRect, m_headerRect, m_separatorRect, m_rowsRect;
    int m_headerHeight = 0;
    int m_valueColumnWidth = 0;
    int m_horizontalPosition = 0;
    int m_horizontalMaximum = 0;
    QScrollBar* m_horizontalBar = nullptr; // a child, owned by Qt
};
