#pragma once
// CGridCtrl: the owner-drawn table of the master-data dialogs (weekday,
// shift-cycle and requirement tables): fixed header rows, a scrolling body
// and fixed footer rows over weighted columns, with cells that span columns
// and carry a text or a small image, their own colours and flags. The user
// selects adjacent cells of one body row with the mouse; the owner reads
// them back with GetSelectedCells. The owner fills the rows and writes the
// cells directly, then calls RecalcLayout (after new rows or weights) or
// update(). Notifications to the dialog: GN_DBLCLK on a double-click,
// GN_SELECTIONDONE when a mouse selection is complete.
//
// The column layout and the pixel scrolling are shared with the flexible
// list (FlexListCtrl.h) through the helpers below.

#include "PainterDC.h"
#include "qmt_drawing.h"

#include <QFont>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QScrollBar;

namespace qmt_controls {

// Notification codes of the grid.
inline constexpr int GN_DBLCLK = 2;
inline constexpr int GN_SELECTIONDONE = 1174;

// "No colour of its own" for a cell's text and background.
inline constexpr qmt_draw::COLORREF CLR_DEFAULT_COLOUR = 0xFFFFFFFF;

// Scroll requests of the grid and the flexible list.
enum ScrollRequest
{
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
};

// Column widths from weights: each weight / sum * width, truncated; the
// pixels left over go one at a time to columns 0, 1, 2 ... again from 0.
// Without weights, or with weights that do not add up to more than 0, the
// widths are left as they are and the answer is false.
bool DistributeColumnWidths(const std::vector<double>& weights, int width, std::vector<int>& widths);

// The pixel width of `span` columns from column `first` on; columns beyond
// the widths count 0.
int SpannedWidth(const std::vector<int>& widths, int first, int span);

// The cell of a row of cells (anything with a `span`) that holds x, adding
// from x = 0 the widths of the columns each cell spans; -1 when the cells
// run out first. left and right get the hit cell's edges.
template <class Cells>
int CellAtX(const std::vector<int>& widths, const Cells& cells, int x, int* left = nullptr, int* right = nullptr)
{
    int column = 0;
    int edge = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int span = cells[i].span < 1 ? 1 : cells[i].span;
        const int next = edge + SpannedWidth(widths, column, span);
        if (next > x && x >= 0) {
            if (left != nullptr)
                *left = edge;
            if (right != nullptr)
                *right = next;
            return int(i);
        }
        edge = next;
        column += span;
    }
    return -1;
}

// The vertical scrolling in pixels of the grid and the flexible list, with
// the limits of a window scroll bar: a position runs from 0 to
// maximum - page + 1 (0 when the content fits).
struct CPixelScroll
{
    int position = 0;
    int maximum = 0;
    int page = 0;

    // Sets the maximum (content - 1 when the page is smaller than the
    // content, else 0) and the page, and clamps the position.
    void SetRange(int page, int content);
    // The largest position the bar accepts.
    int Limit() const;
    // The first unit (row or line) shown: the position / unit rounded up, at
    // most count - 1, 0 without units.
    int FirstVisible(int unit, int count) const;
    // The position a request asks for (-1: no change asked), before the
    // bar's clamping. pageAmount is the pixels of a page step, trackPosition
    // the thumb's position for the thumb requests.
    int Requested(int request, int unit, int count, int pageAmount, int trackPosition) const;
    // Moves to the position, clamped to 0..Limit(); true when it changed.
    bool MoveTo(int newPosition);
};

// The system colours the controls paint with, from the widget's palette.
enum class SysColour
{
    Window,
    WindowText,
    BtnFace,
    BtnShadow,
    Light3D,
    DkShadow3D,
    Highlight,
    HighlightText,
    GrayText,
};
qmt_draw::COLORREF GetSysColour(const QWidget& widget, SysColour colour);

// The control fonts: the parent's font (the application font without a
// parent) at the pixel height of 8 vertical dialog units times the scale,
// normal and bold; and the row height of 1.4 times that height, at least
// `minimum` pixels.
struct CControlFonts
{
    qmt_draw::LOGFONT normal;
    qmt_draw::LOGFONT bold;
    QFont normalFont;
    QFont boldFont;
    int height = 0;
    int rowHeight = 0;
};
CControlFonts MakeControlFonts(const QWidget& control, double scale, int minimum);

// A dotted frame inside the rectangle, the focus mark of the controls.
void DrawFocusFrame(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& rect, qmt_draw::COLORREF colour);

// One line of a cell's text, centred vertically: a centred (1) or right (2)
// alignment holds only while the text is not wider than the cell, else it
// is left-aligned; a left-aligned text starts leftInset right of the cell's
// left edge, a right-aligned one ends rightInset left of its right edge.
void DrawCellText(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& cell, int alignment,
                  int leftInset, int rightInset, bool endEllipsis);

// What the grid and the flexible list share: the vertical scroll bar at
// the right edge (shown while the content does not fit), the pixel
// scrolling by rows or lines, the wheel, the focus and enabled repaints,
// and off-screen painting.
class CWeightedTableCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CWeightedTableCtrl(QWidget* parent);

    const CPixelScroll& Scroll() const { return m_scroll; }
    // The client area: the widget without the scroll bar while it shows.
    QRect ClientRect() const;
    // A scroll request (ScrollRequest); ignored while disabled.
    void VScroll(int request, int trackPosition = 0);
    // Paints the client area onto the device context.
    virtual void Paint(qmt_draw::IDeviceContext& dc) const = 0;

protected:
    // Rows or lines: their height, their number, and the height of the
    // fixed rows or lines above them (a page step is the client less that).
    virtual int ScrollUnit() const = 0;
    virtual int ScrollCount() const = 0;
    virtual int FixedTopHeight() const = 0;
    // The new layout after a resize or a new font.
    virtual void Relayout() = 0;
    virtual void UpdateFonts() = 0;

    // Sets the scroll range and the bar, then the column widths from the
    // weights over the client width, and repaints.
    void LayOut(int page, int content, const std::vector<double>& weights, std::vector<int>& widths);
    void SetScrollPosition(int position);
    void TakeFocus();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    CControlFonts m_fonts;
    CPixelScroll m_scroll;
    QScrollBar* m_scrollBar = nullptr;

private:
    std::shared_ptr<qmt_draw::CPainterDC::TextCache> m_textCache;
};

} // namespace qmt_controls

// One cell of a grid row.
struct CGridCell
{
    std::u16string text;
    int image = -1; // index into the grid's images; 0 or more: drawn instead of the text
    bool bold = false;
    int alignment = 0; // 0 left, 1 centred, 2 right
    int span = 1;
    bool selectable = true;
    qmt_draw::COLORREF textColor = qmt_controls::CLR_DEFAULT_COLOUR;
    qmt_draw::COLORREF backgroundColor = qmt_controls::CLR_DEFAULT_COLOUR;
    bool rightLine = true;
    bool endEllipsis = false;
    bool tooltip = true;
    std::uintptr_t userData = 0; // carried and copied; never read or freed by the grid
    // Shorter forms of the text, longest first ("Wed" and "We" of
    // "Wednesday"), as in the flexible list: the cells that have them
    // shorten together to the first form at which all of them fit, the grid
    // is never made wider than their shortest forms need, and a cell shown
    // shortened gives its text as the tool tip.
    std::vector<std::u16string> shortForms;
};
using CGridRow = std::vector<CGridCell>;

class CGridCtrl : public qmt_controls::CWeightedTableCtrl
{
    Q_OBJECT
public:
    enum Area
    {
        AreaHeader = 0,
        AreaBody = 1,
        AreaFooter = 2,
        AreaNone = -1,
    };

    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Inserts a copy of the row before the position (clamped to the rows of
    // the area) into the header (0), the footer (2) or the body (any other
    // area); answers the position used. Then RecalcLayout.
    int InsertRow(int area, unsigned position, const CGridRow& row);
    // Removes a row; removing a body row drops the selection. False when
    // the row does not exist.
    bool DeleteRow(int area, unsigned position);
    bool IsCellSelectable(unsigned row, unsigned column) const;
    // Adds an image; pixels of RGB(255, 0, 255) are transparent. Answers its
    // index, -1 for a null image.
    int AddImage(const QImage& image);
    // Scroll range and column widths from the client size, then a repaint.
    // A selection whose row is gone is dropped.
    void RecalcLayout();
    // Appends the selected cells as (row, column) pairs; answers the number
    // of pairs in the list.
    int GetSelectedCells(std::vector<std::pair<int, int>>& cells) const;

    std::vector<CGridRow> m_headerRows;
    std::vector<CGridRow> m_bodyRows;
    std::vector<CGridRow> m_footerRows;
    std::vector<double> m_columnWeights;
    std::vector<int> m_columnWidths;
    bool m_drawFocusRect = false;
    int m_textMargin = 2;
    double m_fontScale = 1.0; // takes effect with the next font change
    bool m_firstColumnFixed = true;
    bool m_lastColumnFixed = false;
    qmt_draw::COLORREF m_bodyBackground;
    bool m_mouseSelection = true;
    // The form the cells with short forms show: 0 their texts, k their k-th
    // short form. Chosen with the column widths.
    int m_shortForm = 0;

    // The selection: row -1 means none.
    bool m_selecting = false;
    int m_selectionRow = -1;
    int m_anchorColumn = 0;
    int m_currentColumn = 0;

    // What the widget would be asked through its window messages, callable
    // directly by the owner and by tests.
    int RowHeight() const { return m_rowHeight; }
    int FirstVisibleRow() const;
    int LastVisibleRow() const;
    QRect AreaRect(int area) const;
    struct CHit
    {
        int area = AreaNone;
        int row = -1;
        int cell = -1;
        int left = 0;
        int right = 0;
    };
    CHit HitTest(const QPoint& point) const;
    // The width at which every header text shows whole at the columns'
    // weights, with room for the scroll bar (the grid's minimum width needs
    // only the shortest forms of texts that have them); 0 without texts.
    int WholeHeaderTextsWidth() const;
    // The whole text a tooltip shows at the point (at most 1023
    // characters), empty when the cell's text fits or shows no tooltip.
    QString TooltipTextAt(const QPoint& point) const;
    // What the cell shows: its text or the short form in force.
    const std::u16string& ShownText(const CGridCell& cell) const;
    void Paint(qmt_draw::IDeviceContext& dc) const override;

    // The mouse, as its events deliver it.
    void OnLButtonDown(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp();
    void OnRButtonDown();
    void OnCaptureChanged();
    void OnLButtonDblClk();

protected:
    int ScrollUnit() const override { return m_rowHeight; }
    int ScrollCount() const override { return int(m_bodyRows.size()); }
    int FixedTopHeight() const override { return m_rowHeight * int(m_headerRows.size()); }
    void Relayout() override { RecalcLayout(); }
    void UpdateFonts() override;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool IsFixedCell(const CGridRow& row, int cell) const;
    // The width the header texts need at the columns' weights, with room for
    // the scroll bar: whole, or in their shortest forms.
    int HeaderTextsWidth(bool shortest) const;
    // The room a text takes in a cell: the text and its margins.
    int TextRoom(const CGridCell& cell, const std::u16string& text) const;
    // Chooses m_shortForm for the column widths in force.
    void ChooseShortForm();
    void PaintArea(qmt_draw::IDeviceContext& dc, int area) const;

    int m_rowHeight = 2;
    std::vector<qmt_draw::Bitmap> m_images;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
};
