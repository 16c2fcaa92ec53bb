/*
 * Draws and runs a list whose header entries and items consist of lines of cells, where a cell may
 * span several columns. Vertical positions are counted in lines: LineToEntry and FirstLineOf
 * convert between lines and items, and HitLine turns a point into a line. Adding an entry leads to
 * UpdateScrollBar, which lays out the columns and then picks one short form for the cells that
 * have some. Clicks and keys change the selection through Select, which scrolls to it, repaints
 * and notifies the parent. Paint draws the fixed header and then the items from the first visible
 * line.
 */
#include "FlexListCtrl.h"

#include "ControlHelpers.h"
#include "Dialog.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QtText.h>
#include <ShortForms.h>
#include <algorithm>

using namespace qmt_controls;

namespace {

int LineCount(const std::vector<CFlexListEntry>& entries)
{
    int count = 0;
    for (const CFlexListEntry& entry : entries)
        count += int(entry.size());
    return count;
}

// What a cell needs beside its text: the insets of its text (two pixels on
// the left, three on the right) and the column's dividing line.
constexpr int kCellTextRoom = 6;

// Runs fn(cell, left, right) over the cells of a line as the list draws them:
// each over the columns it spans, the last one up to the right edge.
template <class Fn>
void ForEachCell(const CFlexListLine& cells, const std::vector<int>& widths, int right, Fn fn)
{
    // With column widths of 50, 30 and 70, a right edge of 160 and cells spanning 2 and 1 columns,
    // the cells run from 0 to 80 and from 80 to 160.
    int left = 0;
    int column = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // A span below 1 counts as one column, so the column position moves on with each cell.
        const int span = std::max(cells[c].span, 1);
        const int cellRight = c + 1 == cells.size() ? right : left + SpannedWidth(widths, column, span);
        fn(cells[c], left, cellRight);
        left = cellRight;
        column += span;
    }
}

} // namespace

CFlexListCtrl::CFlexListCtrl(QWidget* parent) : CWeightedTableCtrl(parent)
{
    RegisterControlClasses();
    // Sets m_lineHeight, by which hit testing and paging divide, so it has to happen before the
    // list is used.
    UpdateFonts();
}

CFlexListCtrl::~CFlexListCtrl() = default;

void CFlexListCtrl::UpdateFonts()
{
    m_fonts = MakeControlFonts(*this, 1.0, 1);
    m_lineHeight = m_fonts.rowHeight;
}

int CFlexListCtrl::AddHeaderEntry(const CFlexListLine& line)
{
    m_headerEntries.push_back(CFlexListEntry{line});
    // A further header line takes height from the items, so the scroll range has to be computed
    // anew.
    UpdateScrollBar();
    return int(m_headerEntries.size()) - 1;
}

int CFlexListCtrl::AddItem(const CFlexListEntry& entry)
{
    // An empty entry becomes one blank line. Painting reads the first line of an entry without a
    // check, so an item must not be without lines.
    m_items.push_back(entry.empty() ? CFlexListEntry(1) : entry);
    // Applies to the first item and also after SetCurSel(-1), when the next added item selects
    // item 0, not itself. The parent is told before the scroll bar is updated, but the new item is
    // already in the list.
    if (m_selectedItem < 0) {
        m_selectedItem = 0;
        update();
        NotifyParent(this, FLN_SELCHANGE);
    }
    UpdateScrollBar();
    return int(m_items.size()) - 1;
}

bool CFlexListCtrl::SetCurSel(int index)
{
    // -1 is allowed and clears the selection. Select makes no such check and relies on its callers
    // for a valid item.
    if (index < -1 || index >= int(m_items.size()))
        return false;
    m_selectedItem = index;
    update();
    if (index >= 0)
        EnsureSelectionVisible();
    // Sent even when the index was already selected.
    NotifyParent(this, FLN_SELCHANGE);
    return true;
}

void CFlexListCtrl::UpdateScrollBar()
{
    if (m_columnWeights.empty())
        return;
    // ChooseShortForm measures against m_columnWidths, so the layout has to come first.
    LayOut(height() - HeaderHeight(), m_lineHeight * ItemLineCount(), m_columnWeights, m_columnWidths);
    ChooseShortForm();
}

bool CFlexListCtrl::TextFits(const CFlexListCell& cell, const std::u16string& text, int left, int right) const
{
    const QFontMetrics metrics(cell.bold ? m_fonts.boldFont : m_fonts.normalFont);
    // The bounds are half open, so right minus left is the cell's width: a text of 54 pixels just
    // fits a cell of 60.
    return metrics.horizontalAdvance(qmt_platform::ToQString(text)) + kCellTextRoom <= right - left;
}

void CFlexListCtrl::ChooseShortForm()
{
    // The shortening cells with their edges, in the order of their texts.
    struct Shortening
    {
        const CFlexListCell* cell;
        int left;
        int right;
    };
    // Both vectors grow together, so index i names the same cell in each. They hold pointers into
    // the entries, which must not change before the form is chosen.
    std::vector<Shortening> cells;
    std::vector<qmt_toolkit::TextWithShortForms> texts;
    const int right = ClientRect().right() + 1;
    // Takes in header and items, scrolled out of view or not, so that one form serves the whole
    // list and scrolling does not change it.
    for (const std::vector<CFlexListEntry>* entries : {&m_headerEntries, &m_items})
        for (const CFlexListEntry& entry : *entries)
            for (const CFlexListLine& line : entry)
                ForEachCell(line, m_columnWidths, right,
                            [&](const CFlexListCell& cell, int left, int cellRight) {
                                // Cells without short forms have no say in the choice; they may be
                                // cut while the others keep their full text.
                                if (cell.shortForms.empty() || cell.text.empty())
                                    return;
                                cells.push_back({&cell, left, cellRight});
                                texts.push_back({&cell.text, &cell.shortForms});
                            });
    const int form = int(qmt_toolkit::LongestFittingForm(
        qmt_toolkit::FormsOf(texts), [&](std::size_t i, const std::u16string& text) {
            return TextFits(*cells[i].cell, text, cells[i].left, cells[i].right);
        }));
    if (form != m_shortForm) {
        m_shortForm = form;
        update();
    }
}

const std::u16string& CFlexListCtrl::ShownText(const CFlexListCell& cell) const
{
    // A negative m_shortForm counts as form 0. The result is a reference that can be the cell's
    // own text, which ToolTipTextAt recognises by its address.
    return qmt_toolkit::FormOf(cell.text, cell.shortForms, std::size_t(std::max(m_shortForm, 0)));
}

std::u16string CFlexListCtrl::ToolTipTextAt(const QPoint& point) const
{
    const CFlexListLine* line = nullptr;
    if (point.y() >= 0 && point.y() < HeaderHeight()) {
        const auto [entry, index] = LineToEntry(m_headerEntries, point.y() / m_lineHeight);
        if (entry >= 0)
            line = &m_headerEntries[std::size_t(entry)][std::size_t(index)];
    } else if (const int hit = HitLine(point); hit >= 0) {
        // No check for -1 is needed, as HitLine answers just lines that exist.
        const auto [entry, index] = LineToEntry(m_items, hit);
        line = &m_items[std::size_t(entry)][std::size_t(index)];
    }
    std::u16string tip;
    if (line == nullptr)
        return tip;
    ForEachCell(*line, m_columnWidths, ClientRect().right() + 1,
                [&](const CFlexListCell& cell, int left, int right) {
                    if (point.x() < left || point.x() >= right || cell.text.empty())
                        return;
                    const std::u16string& shown = ShownText(cell);
                    // A tip is due in two cases: another form stands in for the text, found by
                    // comparing addresses, or the shown text is wider than its cell.
                    if (&shown != &cell.text || !TextFits(cell, shown, left, right))
                        tip = cell.text;
                });
    return tip;
}

int CFlexListCtrl::HeaderHeight() const
{
    return LineCount(m_headerEntries) * m_lineHeight;
}

int CFlexListCtrl::ItemLineCount() const
{
    return LineCount(m_items);
}

int CFlexListCtrl::FirstVisibleLine() const
{
    return m_scroll.FirstVisible(m_lineHeight, ItemLineCount());
}

std::pair<int, int> CFlexListCtrl::LineToEntry(const std::vector<CFlexListEntry>& entries, int line)
{
    if (line < 0)
        return {-1, 0};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (line < int(entries[i].size()))
            return {int(i), line};
        line -= int(entries[i].size());
    }
    return {-1, 0};
}

int CFlexListCtrl::FirstLineOf(int item) const
{
    int line = 0;
    for (int i = 0; i < item && i < int(m_items.size()); ++i)
        line += int(m_items[std::size_t(i)].size());
    return line;
}

int CFlexListCtrl::HitLine(const QPoint& point) const
{
    if (point.y() < HeaderHeight())
        return -1;
    const int line = (point.y() - HeaderHeight()) / m_lineHeight + FirstVisibleLine();
    return line < ItemLineCount() ? line : -1;
}

void CFlexListCtrl::EnsureSelectionVisible()
{
    if (m_selectedItem < 0 || m_selectedItem >= int(m_items.size()))
        return;
    const int firstLine = FirstLineOf(m_selectedItem);
    const int firstVisible = FirstVisibleLine();
    // An item starting above the view is brought to the top; scroll positions are pixels, a
    // multiple of the line height.
    if (firstLine < firstVisible) {
        SetScrollPosition(firstLine * m_lineHeight);
        return;
    }
    const int lastLine = firstLine + int(m_items[std::size_t(m_selectedItem)].size()) - 1;
    const int headerLines = LineCount(m_headerEntries);
    // Lower edge of the item's last line in the window, with the header lines counted in.
    const int bottom = (headerLines + 1 + lastLine - firstVisible) * m_lineHeight;
    const int clientBottom = ClientRect().bottom() + 1;
    if (bottom > clientBottom) {
        // Rounds the hidden part up to whole lines: if lines are 20 pixels high and 50 pixels are
        // hidden, the view moves on by 3. The item's first line is the limit, so an item taller
        // than the view shows its beginning.
        const int line = std::min(firstVisible + 1 + (bottom - clientBottom - 1) / m_lineHeight, firstLine);
        SetScrollPosition(line * m_lineHeight);
    }
}

// The parent is notified last, when selection and scroll position already hold their new values.
void CFlexListCtrl::Select(int item)
{
    m_selectedItem = item;
    EnsureSelectionVisible();
    update();
    NotifyParent(this, FLN_SELCHANGE);
}

void CFlexListCtrl::OnLButtonDown(const QPoint& point)
{
    TakeFocus();
    const int line = HitLine(point);
    // A click on any line of an item selects the whole item; one on the header or below the items
    // keeps the selection.
    if (line >= 0)
        Select(LineToEntry(m_items, line).first);
}

// Qt delivers the first press of a double click as an ordinary press, so the item is already
// selected when the parent hears of FLN_DBLCLK.
void CFlexListCtrl::OnLButtonDblClk(const QPoint& point)
{
    TakeFocus();
    if (point.y() < HeaderHeight())
        NotifyParent(this, FLN_HEADERDBLCLK);
    else
        NotifyParent(this, HitLine(point) >= 0 ? FLN_DBLCLK : FLN_EMPTYDBLCLK);
}

bool CFlexListCtrl::OnKeyDown(int key)
{
    const int lines = ItemLineCount();
    // False hands the key back to keyPressEvent, which passes it on. Past this line there is at
    // least one item, so lastItem is valid.
    if (!isEnabled() || lines == 0)
        return false;
    const int pageSize = (ClientRect().height() - HeaderHeight()) / m_lineHeight;
    const int lastItem = int(m_items.size()) - 1;
    // Without a selection the paging keys count from the first line.
    const int firstLine = m_selectedItem >= 0 ? FirstLineOf(m_selectedItem) : 0;
    int item = m_selectedItem;
    switch (key) {
    case Qt::Key_PageUp: item = LineToEntry(m_items, std::max(0, firstLine - pageSize)).first; break;
    case Qt::Key_PageDown: item = LineToEntry(m_items, std::min(firstLine + pageSize, lines - 1)).first; break;
    case Qt::Key_End: item = lastItem; break;
    case Qt::Key_Home: item = 0; break;
    // Without a selection (-1) both Up and Down arrive at item 0.
    case Qt::Key_Up: item = std::max(m_selectedItem - 1, 0); break;
    case Qt::Key_Down: item = std::min(m_selectedItem + 1, lastItem); break;
    default: return false;
    }
    // At either end of the list the key is still handled, but the parent gets no repeated notice.
    if (item != m_selectedItem)
        Select(item);
    return true;
}

void CFlexListCtrl::Paint(qmt_draw::IDeviceContext& dc) const
{
    const QRect client = ClientRect();
    const bool enabled = isEnabled();
    const int headerHeight = HeaderHeight();
    const int right = client.right() + 1;
    const int bottom = client.bottom() + 1;
    dc.FillSolidRect({0, 0, right, std::min(headerHeight, bottom)},
                     GetSysColour(*this, enabled ? SysColour::BtnFace : SysColour::Light3D));
    PaintLines(dc, m_headerEntries, 0, 0, std::min(headerHeight, bottom), false);
    if (headerHeight < bottom)
        dc.FillSolidRect({0, headerHeight, right, bottom},
                         GetSysColour(*this, enabled ? SysColour::Window : SysColour::BtnFace));
    const qmt_draw::COLORREF ink = GetSysColour(*this, SysColour::WindowText);
    if (!m_items.empty()) {
        const int firstVisible = FirstVisibleLine();
        PaintLines(dc, m_items, firstVisible, headerHeight, bottom, true);
        if (hasFocus() && m_selectedItem >= 0 && m_selectedItem < int(m_items.size())) {
            const int firstLine = FirstLineOf(m_selectedItem);
            const int count = int(m_items[std::size_t(m_selectedItem)].size());
            // An item that begins above the view has its frame start right below the header, so
            // the frame does not run into the header.
            const int top = std::max((firstLine - firstVisible) * m_lineHeight + headerHeight, headerHeight);
            const int end = (firstLine + count - firstVisible) * m_lineHeight + headerHeight - 1;
            DrawFocusFrame(dc, {0, top, right, end}, ink);
        }
    } else if (hasFocus()) {
        // An empty list shows the focus on the place of its first line.
        DrawFocusFrame(dc, {0, headerHeight + 1, right, headerHeight + m_lineHeight - 1}, ink);
    }
}

void CFlexListCtrl::PaintLines(qmt_draw::IDeviceContext& dc, const std::vector<CFlexListEntry>& entries, int first,
                               int top, int bottom, bool items) const
{
    // Gives -1 for an empty list or a start past the end, and then nothing is drawn.
    auto [entry, line] = LineToEntry(entries, first);
    if (entry < 0)
        return;
    mxt::CSaveDC saved(dc);
    const bool enabled = isEnabled();
    dc.SelectPen({qmt_draw::PS_SOLID, 1, GetSysColour(*this, SysColour::BtnShadow)});
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    const qmt_draw::COLORREF ink = GetSysColour(*this, enabled ? SysColour::WindowText : SysColour::GrayText);
    const qmt_draw::COLORREF highlight = GetSysColour(*this, SysColour::Highlight);
    const qmt_draw::COLORREF highlightText = GetSysColour(*this, SysColour::HighlightText);
    const int right = ClientRect().right() + 1;
    // No font has this number, so the first text selects one; later cells do so just when the
    // weight changes.
    int currentFont = -1;
    for (int y = top; entry < int(entries.size()) && y < bottom;) {
        const CFlexListLine& cells = entries[std::size_t(entry)][std::size_t(line)];
        const int lineBottom = y + m_lineHeight;
        // Header entries are numbered from 0 as well, so without the items flag the header with
        // the selected number would be highlighted too. A disabled list shows no highlight.
        if (items && enabled && entry == m_selectedItem) {
            dc.FillSolidRect({0, y, right, lineBottom}, highlight);
            dc.SetTextColor(highlightText);
        } else {
            dc.SetTextColor(ink);
        }
        ForEachCell(cells, m_columnWidths, right, [&](const CFlexListCell& cell, int left, int cellRight) {
            if (!cell.text.empty()) {
                const int font = cell.bold ? 1 : 0;
                if (font != currentFont) {
                    dc.SelectFont(cell.bold ? m_fonts.bold : m_fonts.normal);
                    currentFont = font;
                }
                // The insets of 2 and 3 pixels and the dividing line make up kCellTextRoom; a
                // change here must be made there too, or TextFits misjudges the room.
                DrawCellText(dc, ShownText(cell), {left, y, cellRight, lineBottom}, cell.alignment, 2, 3,
                             cell.endEllipsis);
            }
            if (cellRight < right) {
                dc.MoveTo(cellRight - 1, y);
                dc.LineTo(cellRight - 1, lineBottom);
            }
        });
        // The horizontal line comes after an entry's last line, so that the lines of one entry
        // read as one block.
        if (line + 1 == int(entries[std::size_t(entry)].size())) {
            dc.MoveTo(0, lineBottom - 1);
            dc.LineTo(right, lineBottom - 1);
            ++entry;
            line = 0;
        } else {
            ++line;
        }
        y = lineBottom;
    }
}

bool CFlexListCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::u16string tip = ToolTipTextAt(help->pos());
        // Hides a tip left over from another cell when this one shows its text in full.
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), qmt_platform::ToQString(tip), this);
        return true;
    }
    return CWeightedTableCtrl::event(event);
}

void CFlexListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Keys the list does not use go to QWidget, which ignores them, so that the dialog can react
    // to keys such as Enter or Escape.
    if (OnKeyDown(event->key()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void CFlexListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    // Accepted for the other buttons as well, so that a press on the list does not travel on to
    // the parent widget.
    event->accept();
}

void CFlexListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
    event->accept();
}
