/*
 * Shows a table whose rows are tied to their objects by a pointer kept in column 0, and draws and
 * sizes it by rules of its own. The delegate looks up that pointer for each cell to find the row's
 * bold mark and colours, and asks the list whether the row is highlighted. Columns come first,
 * then rows, then AutoSizeColumns, then a fit to the client area. The fit leaves a saved last
 * width or the wrap flag behind, and the resize handlers read these to keep the last column
 * filling the space.
 */
#include "CustomListCtrl.h"

#include "NameCuts.h"
#include "ResourceLibrary.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr qmt_draw::COLORREF kNoColour = 0xFFFFFFFF;

// Splits the colour with the accessors that belong to COLORREF, as QColor would read a plain
// number in its own byte order.
QColor ToQColor(qmt_draw::COLORREF colour)
{
    return QColor(qmt_draw::GetRValue(colour), qmt_draw::GetGValue(colour), qmt_draw::GetBValue(colour));
}

} // namespace

// Draws a row in its own font and colours unless it is highlighted; a
// selected row of an unfocused list that does not show its selection always
// is drawn as if not selected; a disabled list draws every row grey on the
// button face. A text its cell cuts keeps the end that tells it from the
// column's other texts (the lists hold names: employees, collaborators).
class CCustomListCtrl::CDelegate : public qmt_controls::CDistinguishingCutDelegate
{
public:
    explicit CDelegate(CCustomListCtrl& list) : CDistinguishingCutDelegate(list), m_list(list) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        CDistinguishingCutDelegate::initStyleOption(option, index);
        const int row = index.row();
        // Rows that were given no data all have the null key, so a bold mark or colour stored
        // under null applies to every one of them.
        void* data = m_list.GetItemData(row);
        if (m_list.IsItemBold(data))
            option->font.setBold(true);
        if (!m_list.isEnabled()) {
            // Disabled: every row grey on the button face, its own colours
            // and the highlight set aside.
            option->state &= ~QStyle::State_Selected;
            option->backgroundBrush = m_list.palette().brush(QPalette::Disabled, QPalette::Button);
        } else if (!m_list.IsRowHighlighted(row)) {
            // Without the selected state the style draws an ordinary row, and only then are the
            // row's own colours looked up. A highlighted row skips this branch, so the highlight
            // wins over them.
            option->state &= ~QStyle::State_Selected;
            const auto text = m_list.m_textColors.find(data);
            if (text != m_list.m_textColors.end() && text->second != kNoColour)
                option->palette.setColor(QPalette::Text, ToQColor(text->second));
            const auto back = m_list.m_backgroundColors.find(data);
            if (back != m_list.m_backgroundColors.end() && back->second != kNoColour)
                option->backgroundBrush = QBrush(ToQColor(back->second));
        }
        option->textElideMode = Qt::ElideRight;
        if (IsWrapped(index)) {
            option->textElideMode = Qt::ElideNone;
            option->features |= QStyleOptionViewItem::WrapText;
        }
    }

    // A wrapped cell is as high as its text needs at the column's width.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = CDistinguishingCutDelegate::sizeHint(option, index);
        if (!IsWrapped(index))
            return size;
        // The option is filled again to get the row's real font: bold text is wider and may need
        // one more line.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const int margin = m_list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &m_list) + 1;
        // The margin is taken off on both sides, and the result is kept at 1 or more for a column
        // narrower than its margins. With a margin of 3, a column of 200 leaves 194 for the text;
        // three lines of 15 then make a row 51 high.
        const int width = std::max(1, m_list.columnWidth(index.column()) - 2 * margin);
        // The height of this rectangle is only a bound too large to be reached; the width is what
        // makes the text wrap.
        const QRect text = QFontMetrics(cell.font).boundingRect(QRect(0, 0, width, 0xFFFFFF),
                                                                Qt::TextWordWrap | Qt::AlignLeft, cell.text);
        size.setHeight(std::max(size.height(), text.height() + 2 * margin));
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CDistinguishingCutDelegate::paint(painter, option, index);
        // The hidden column 0 has no cell to frame.
        if (!m_list.HasGridLines() || index.column() == 0)
            return;
        painter->save();
        painter->setPen(m_list.GridLineColor());
        const QRect cell = option.rect;
        // Each cell draws just its right and bottom edge, so neighbours share one line instead of
        // doubling it.
        painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        painter->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        painter->restore();
    }

private:
    // The last column is worked out at each call, so wrapping follows along when columns are
    // added.
    bool IsWrapped(const QModelIndex& index) const
    {
        return m_list.WrapsLastColumn() && index.column() == m_list.columnCount() - 1;
    }

    CCustomListCtrl& m_list;
};

CCustomListCtrl::CCustomListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view measure one row for all of them. WrapLastColumn has to switch this off again.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    // The owner sorts on a header click: the headings stay buttons, which
    // the view's own sorting, switched off above, would take away.
    header()->setSectionsClickable(true);
    // The fitting methods set the last column's width themselves, and a stretching header would
    // override them.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setItemDelegate(new CDelegate(*this));
    DeleteAllColumns();
}

CCustomListCtrl::~CCustomListCtrl() = default;

void CCustomListCtrl::SetGridLines(bool on)
{
    if (m_gridLines == on)
        return;
    m_gridLines = on;
    viewport()->update();
}

// Takes the mean of each channel, for example 207 from 255 and 160. The palette is read at every
// call, so a changed palette shows at the next paint.
QColor CCustomListCtrl::GridLineColor() const
{
    // The light line of the platform's own lists: between the window and
    // the button shadow.
    const QColor window = palette().color(QPalette::Base);
    const QColor shadow = palette().color(QPalette::Mid);
    return QColor((window.red() + shadow.red()) / 2, (window.green() + shadow.green()) / 2,
                  (window.blue() + shadow.blue()) / 2);
}

void CCustomListCtrl::DeleteAllColumns()
{
    // Forgets an earlier fit, so a later resize does not give a new last column the width of the
    // old one. The wrap flag is left as it is.
    m_unfittedLastWidth = -1;
    setColumnCount(1);
    setHeaderLabels({QString()});
    setColumnWidth(0, 0);
    // Lifts the least width a header otherwise keeps for its sections, so that narrow columns get
    // the width asked for.
    header()->setMinimumSectionSize(0);
}

int CCustomListCtrl::InsertColumn(int column, const QString& heading, Qt::Alignment alignment, int width)
{
    // Columns are appended in practice; one in the middle moves the later
    // headings along.
    m_unfittedLastWidth = -1;
    const int count = columnCount();
    // The lower bound keeps the hidden column at index 0, and the upper one appends. With three
    // columns, 0 becomes 1 and 9 becomes 3.
    column = std::clamp(column, 1, count);
    QStringList headings;
    for (int i = 0; i < count; ++i)
        headings << headerItem()->text(i);
    headings.insert(column, heading);
    setColumnCount(count + 1);
    setHeaderLabels(headings);
    headerItem()->setTextAlignment(column, alignment | Qt::AlignVCenter);
    setColumnWidth(column, width);
    return column;
}

int CCustomListCtrl::InsertItem(int row, const QString& text)
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    const int count = topLevelItemCount();
    // A negative index appends as well, and the caller gets back the index really used.
    row = row < 0 || row > count ? count : row;
    insertTopLevelItem(row, item);
    // The cells copy the alignment of their headings at this moment, so the columns have to be
    // there before the rows are inserted.
    for (int column = 1; column < columnCount(); ++column)
        item->setTextAlignment(column, Qt::Alignment(headerItem()->textAlignment(column)));
    return row;
}

void CCustomListCtrl::SetItemData(int row, void* data)
{
    // The pointer is stored as a plain integer and serves as a key: the list neither follows nor
    // deletes it.
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}

// Null means either that there is no such row or that the row has no data.
void* CCustomListCtrl::GetItemData(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? reinterpret_cast<void*>(item->data(0, kDataRole).value<quintptr>()) : nullptr;
}

QString CCustomListCtrl::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->text(column) : QString();
}

void CCustomListCtrl::SetItemText(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(column, text);
}

QTreeWidgetItem* CCustomListCtrl::LastRow() const
{
    const int count = topLevelItemCount();
    return count > 0 ? topLevelItem(count - 1) : nullptr;
}

void CCustomListCtrl::SetNextCellText(const QString& text)
{
    QTreeWidgetItem* row = LastRow();
    if (row == nullptr)
        return;
    if (m_nextCellColumn >= 0 && m_nextCellColumn < columnCount())
        row->setText(m_nextCellColumn, text);
    // The counter moves on even when the column does not exist and the text was dropped. Starting
    // from 1, three calls fill columns 1 to 3 and leave 4; starting from -1, the first call writes
    // nothing.
    ++m_nextCellColumn;
}

void CCustomListCtrl::SetNextCellText(int stringId)
{
    // Checked here as well, so that no string is loaded for an empty list.
    if (LastRow() != nullptr)
        SetNextCellText(qmt_platform::LoadResString(stringId));
}

void CCustomListCtrl::SetNextCellNumber(int number)
{
    // The number has to become text first: a bare int would choose the overload that takes a
    // string id.
    SetNextCellText(QString::number(number));
}

void CCustomListCtrl::DeleteAllItems()
{
    // The keys are addresses. If they outlived the rows, a new object at a reused address would
    // take over the old one's bold mark and colours. The inherited clear() alone leaves them in
    // place.
    m_boldItems.clear();
    m_textColors.clear();
    m_backgroundColors.clear();
    clear();
}

void CCustomListCtrl::SetItemBold(void* data, bool bold)
{
    if (bold)
        m_boldItems.insert(data);
    else
        m_boldItems.erase(data);
}

int CCustomListCtrl::Margin() const
{
    const int blank = GetTextWidth(font(), QStringLiteral(" "));
    // A blank of 3 gives 4, one of 5 or more is used as it is.
    return blank < 5 ? 4 : blank;
}

void CCustomListCtrl::AutoSizeColumns()
{
    // The widths are measured anew, so the earlier fit no longer counts. FitColumnsToClient has to
    // be called after this, not before.
    m_unfittedLastWidth = -1;
    const int margin = Margin();
    const QFont headerFont = header()->font();
    for (int column = 1; column < columnCount(); ++column) {
        const int contents = sizeHintForColumn(column);
        // With a margin of 4, a heading of 50 needs 62 and contents of 60 need 68, so the column
        // becomes 68 wide.
        int heading = GetTextWidth(headerFont, headerItem()->text(column)) + 3 * margin;
        // The sort arrow takes room of its own beside the heading.
        if (header()->isSortIndicatorShown() && header()->sortIndicatorSection() == column)
            heading = std::max(heading, header()->sectionSizeHint(column));
        setColumnWidth(column, std::min(0xFFFF, std::max(heading, contents + 2 * margin)));
    }
    viewport()->update();
}

void CCustomListCtrl::FitIconColumn()
{
    setColumnWidth(0, std::max(sizeHintForColumn(0), iconSize().width() + 2 * Margin()));
}

void CCustomListCtrl::FitColumnsToClient()
{
    const int count = columnCount();
    if (count < 2)
        return;
    if (m_wrapLastColumn) {
        FitWrappedLastColumn();
        return;
    }
    // Saved at the first fit only. A second call would otherwise take the widened column for its
    // natural width, and the list could not shrink back to it.
    if (m_unfittedLastWidth < 0)
        m_unfittedLastWidth = columnWidth(count - 1);
    // Column 0 counts too: it is 0 wide unless it shows icons.
    int sum = 0;
    for (int column = 0; column < count; ++column)
        sum += columnWidth(column);
    // Widths of 0, 100 and 150 in a client area of 400 widen the last column to 300. Columns that
    // already reach the edge keep their widths.
    const int client = viewport()->width();
    if (sum < client)
        setColumnWidth(count - 1, columnWidth(count - 1) + client - sum);
}

void CCustomListCtrl::FillClientWithLastColumn()
{
    const int count = columnCount();
    int others = 0;
    for (int column = 0; column < count - 1; ++column)
        others += columnWidth(column);
    const int client = viewport()->width();
    // Starts from the saved width, not the present one, so the column can shrink again. With 100
    // for the others and 150 saved, a client width of 400 gives 300, and one of 200 gives 150.
    if (others + m_unfittedLastWidth < client)
        setColumnWidth(count - 1, client - others);
    else if (columnWidth(count - 1) != m_unfittedLastWidth)
        setColumnWidth(count - 1, m_unfittedLastWidth);
}

void CCustomListCtrl::WrapLastColumn()
{
    m_wrapLastColumn = true;
    // With uniform heights, every row would get the height of one, and the longer texts would be
    // cut off.
    setUniformRowHeights(false);
    setWordWrap(true);
    FitWrappedLastColumn();
}

void CCustomListCtrl::FitWrappedLastColumn()
{
    const int count = columnCount();
    if (count < 2)
        return;
    int others = 0;
    for (int column = 0; column < count - 1; ++column)
        others += columnWidth(column);
    const int heading = GetTextWidth(header()->font(), headerItem()->text(count - 1)) + 3 * Margin();
    // If the others take 300 and the least width is 160, a client width of 500 gives 200. One of
    // 400 gives 160, and the list then scrolls sideways.
    const int least = std::max(heading, 20 * fontMetrics().averageCharWidth());
    const int width = std::max(least, viewport()->width() - others);
    if (width != columnWidth(count - 1))
        setColumnWidth(count - 1, width);
    // The rows take the heights of their wrapped texts at the new width.
    doItemsLayout();
}

void CCustomListCtrl::resizeEvent(QResizeEvent* event)
{
    // The base comes first, so that the view has handled the new size before the columns are
    // fitted to it. A list that was neither fitted nor wrapped keeps its widths.
    QTreeWidget::resizeEvent(event);
    if (m_wrapLastColumn)
        FitWrappedLastColumn();
    else if (m_unfittedLastWidth >= 0 && columnCount() >= 2)
        FillClientWithLastColumn();
}

bool CCustomListCtrl::viewportEvent(QEvent* event)
{
    const bool handled = QTreeWidget::viewportEvent(event);
    if (event->type() == QEvent::Resize && m_wrapLastColumn)
        FitWrappedLastColumn();
    return handled;
}

// Single selection is set in the constructor, so the first selected row found is the one there is.
int CCustomListCtrl::GetSelectedIndex() const
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (topLevelItem(row)->isSelected())
            return row;
    return -1;
}

// Gives the first match if several rows share the pointer; null finds the first row without data.
int CCustomListCtrl::FindItemByData(const void* data) const
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (GetItemData(row) == data)
            return row;
    return -1;
}

void CCustomListCtrl::SelectItemByData(const void* data)
{
    if (topLevelItemCount() == 0)
        return;
    const int found = FindItemByData(data);
    QTreeWidgetItem* item = topLevelItem(found >= 0 ? found : 0);
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

int CCustomListCtrl::FindItemByText(const QString& text, int start) const
{
    const int count = topLevelItemCount();
    if (count == 0)
        return -1;
    const QString wanted = text.toLower();
    for (int i = 0; i < count; ++i) {
        // With five rows and a start of 3, the order is 3, 4, 0, 1, 2. The start row itself is
        // tested first, so a search for the next hit passes the row after the last one; past the
        // end this begins again at 0.
        const int row = start >= 0 && start < count ? (i + start) % count : i % count;
        const QTreeWidgetItem* item = topLevelItem(row);
        // Column 0 is searched too, so a text given to InsertItem is found even while that column
        // is hidden.
        for (int column = 0; column < columnCount(); ++column)
            if (item->text(column).toLower().contains(wanted))
                return row;
    }
    return -1;
}

int CCustomListCtrl::GetTextWidth(const QFont& font, const QString& text) const
{
    // Measures for this widget's resolution. QFontMetrics asks for a device that is not const,
    // hence the cast; nothing in the list is changed.
    return QFontMetrics(font, const_cast<CCustomListCtrl*>(this)).horizontalAdvance(text);
}

// Changes the heading alone: with the view's sorting switched off, setting the indicator leaves
// the rows where they are.
void CCustomListCtrl::SetSortArrow(int column, bool ascending)
{
    if (column < 0 || column >= columnCount()) {
        header()->setSortIndicatorShown(false);
        header()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// The delegate relies on this to choose between the highlight and the row's own colours. A row
// that does not exist counts as not highlighted.
bool CCustomListCtrl::IsRowHighlighted(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr && item->isSelected() && (hasFocus() || m_showSelectionAlways);
}
