#pragma once
// CFlexListCtrl: an owner-drawn list whose entries are one or more lines
// high, each line divided into cells over weighted columns, under fixed
// header entries (the shift-type dialog's entries under a two-line header,
// say). The user selects one item with the mouse or the keys. It lays out
// its columns and scrolls like the grid (GridCtrl.h), counting lines
// instead of rows. Notifications to the dialog: FLN_SELCHANGE when the
// selection was set, FLN_DBLCLK on an item, FLN_HEADERDBLCLK on the header,
// FLN_EMPTYDBLCLK below the last item.

#include "GridCtrl.h"

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

namespace qmt_controls {

inline constexpr int FLN_SELCHANGE = 1;
inline constexpr int FLN_DBLCLK = 2;
inline constexpr int FLN_HEADERDBLCLK = 1224;
inline constexpr int FLN_EMPTYDBLCLK = 1225;

} // namespace qmt_controls

struct CFlexListCell
{
    std::u16string text; // nothing is drawn for an empty text
    bool bold = false;
    int alignment = 0; // 0 left, 1 centred, 2 right
    int span = 1;
    bool endEllipsis = false;
    // Shorter forms of the text, longest first ("Wed" and "We" of
    // "Wednesday"). The cells that have them shorten together: each shows
    // the first form at which all of them fit their cells, so that a row of
    // day names reads evenly. A cell shown shorter than its text gives the
    // text as its tool tip.
    std::vector<std::u16string> shortForms;
};
using CFlexListLine = std::vector<CFlexListCell>;
using CFlexListEntry = std::vector<CFlexListLine>;

class CFlexListCtrl : public qmt_controls::CWeightedTableCtrl
{
    Q_OBJECT
public:
    explicit CFlexListCtrl(QWidget* parent = nullptr);
    ~CFlexListCtrl() override;

    // Appends a header entry of that one line; answers its index.
    int AddHeaderEntry(const CFlexListLine& line);
    // Appends a copy of the entry (an entry without lines gets one empty
    // line); the first item added while none is selected becomes the
    // selection. Answers the item's index.
    int AddItem(const CFlexListEntry& entry);
    // Selects the item (-1 clears the selection) and brings it into view;
    // false, changing nothing, for an index below -1 or not below the
    // number of items.
    bool SetCurSel(int index);
    // Scroll range and column widths from the client size, then a repaint;
    // nothing without column weights.
    void UpdateScrollBar();

    std::vector<CFlexListEntry> m_headerEntries;
    std::vector<CFlexListEntry> m_items;
    std::vector<double> m_columnWeights;
    std::vector<int> m_columnWidths;
    int m_selectedItem = -1;
    // The form the cells with short forms show: 0 their texts, k their k-th
    // short form (or their last, when they have fewer). Chosen with the
    // column widths.
    int m_shortForm = 0;

    int LineHeight() const { return m_lineHeight; }
    int HeaderHeight() const;
    int ItemLineCount() const;
    int FirstVisibleLine() const;
    // (entry, line within it) of a line number of the header or the items;
    // (-1, 0) outside them.
    static std::pair<int, int> LineToEntry(const std::vector<CFlexListEntry>& entries, int line);
    // The number of item lines before the item.
    int FirstLineOf(int item) const;
    // The item line under a client point, -1 in the header or below the items.
    int HitLine(const QPoint& point) const;
    // What the cell shows: its text or the short form in force.
    const std::u16string& ShownText(const CFlexListCell& cell) const;
    // The whole text of the cell under a client point when the cell shows it
    // shortened or cut; empty otherwise.
    std::u16string ToolTipTextAt(const QPoint& point) const;
    void Paint(qmt_draw::IDeviceContext& dc) const override;

    // Input, as the events deliver it. OnKeyDown answers whether it used the key.
    void OnLButtonDown(const QPoint& point);
    void OnLButtonDblClk(const QPoint& point);
    bool OnKeyDown(int key);

protected:
    int ScrollUnit() const override { return m_lineHeight; }
    int ScrollCount() const override { return ItemLineCount(); }
    int FixedTopHeight() const override { return HeaderHeight(); }
    void Relayout() override { UpdateScrollBar(); }
    void UpdateFonts() override;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void EnsureSelectionVisible();
    // Chooses m_shortForm for the column widths in force.
    void ChooseShortForm();
    // Whether the text fits a cell from left to right in the cell's font.
    bool TextFits(const CFlexListCell& cell, const std::u16string& text, int left, int right) const;
    // Sets the selection, brings it into view, repaints and notifies.
    void Select(int item);
    // Draws the lines of the entries from line `first` on, from y = top to
    // the bottom; `items` tells whether the selection applies.
    void PaintLines(qmt_draw::IDeviceContext& dc, const std::vector<CFlexListEntry>& entries, int first, int top,
                    int bottom, bool items) const;

    int m_lineHeight = 1;
};
