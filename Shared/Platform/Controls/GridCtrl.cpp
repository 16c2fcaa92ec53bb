/*
 * Draws tables whose columns share the client width by weight, and handles their input.
 * CPixelScroll does the scroll arithmetic, CWeightedTableCtrl ties it to a scroll bar and to Qt
 * events, and CGridCtrl adds header, body and footer rows, a selection of cells within one body
 * row, and tool tips. A change of rows, size or font leads to a new layout, which sets the scroll
 * range first, then the column widths, then the short form of the texts. Painting and hit testing
 * both read that result, so a change to the rows must be followed by RecalcLayout.
 */
#include "GridCtrl.h"

#include "ControlHelpers.h"
#include "Dialog.h"
#include "PainterDC.h"
#include "QtText.h"
#include "ShortForms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace qmt_controls {

// Each column gets its share rounded down, and the pixels lost by rounding go out one at a time
// from the left. Weights 1, 1, 1 over 100 pixels give 33 each, then the one left over makes it 34,
// 33, 33.
bool DistributeColumnWidths(const std::vector<double>& weights, int width, std::vector<int>& widths)
{
    double sum = 0.0;
    for (const double weight : weights)
        sum += weight;
    // Written as !(sum > 0.0) so that a NaN sum is refused as well. On refusal the caller's widths
    // stay as they were.
    if (weights.empty() || !(sum > 0.0) || !std::isfinite(sum))
        return false;
    std::vector<int> result(weights.size());
    int used = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        result[i] = int(weights[i] / sum * width);
        used += result[i];
    }
    for (int left = width - used, i = 0; left > 0; --left, i = (i + 1) % int(result.size()))
        ++result[std::size_t(i)];
    widths = std::move(result);
    return true;
}

// Columns outside the table add nothing, so a span may run past the last column: widths 40, 30, 30
// with first 1 and span 5 give 60.
int SpannedWidth(const std::vector<int>& widths, int first, int span)
{
    int sum = 0;
    for (int column = std::max(first, 0); column < first + span && column < int(widths.size()); ++column)
        sum += widths[std::size_t(column)];
    return sum;
}

// A content that fits the page gets a maximum of 0, which LayOut takes as the sign that no scroll
// bar is needed. The position is clamped last, because Limit works from the page and maximum just
// set.
void CPixelScroll::SetRange(int newPage, int content)
{
    page = std::max(newPage, 0);
    maximum = page < content ? content - 1 : 0;
    position = std::clamp(position, 0, Limit());
}

// The greatest position at which the page is still full. With a page of 100 and a content of 250
// the maximum is 249 and the limit 249 - 100 + 1 = 150.
int CPixelScroll::Limit() const
{
    return std::max(0, maximum - std::max(page, 1) + 1);
}

int CPixelScroll::FirstVisible(int unit, int count) const
{
    if (count <= 0 || unit <= 0)
        return 0;
    // Rounds up, so a row scrolled partly out at the top is skipped and the view starts with a
    // whole row: position 25 with rows of 20 gives (25 + 19) / 20 = row 2. The cap keeps the index
    // on an existing row.
    return std::min((position + unit - 1) / unit, count - 1);
}

// Answers the position asked for, or -1 when there is nothing to do. The result may lie beyond
// Limit, as SB_BOTTOM's maximum does; MoveTo clamps it.
int CPixelScroll::Requested(int request, int unit, int count, int pageAmount, int trackPosition) const
{
    switch (request) {
    case SB_LINEUP:
        return position > 0 && FirstVisible(unit, count) > 0 ? std::max(position - unit, 0) : -1;
    case SB_LINEDOWN:
        return position < maximum ? position + unit : -1;
    case SB_PAGEUP:
        return position > 0 ? std::max(position - pageAmount, 0) : -1;
    case SB_PAGEDOWN:
        return position < maximum ? std::min(position + pageAmount, maximum) : -1;
    case SB_TOP:
        return position > 0 ? 0 : -1;
    case SB_BOTTOM:
        return position < maximum ? maximum : -1;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return trackPosition;
    default:
        return -1;
    }
}

// False means the position did not change, also when clamping brought the request back to it, so
// that the caller can leave out the repaint.
bool CPixelScroll::MoveTo(int newPosition)
{
    const int clamped = std::clamp(newPosition, 0, Limit());
    if (clamped == position)
        return false;
    position = clamped;
    return true;
}

// Reads the active palette group whatever the window's state, so the table keeps its colours when
// its window loses activation. Only the grey text comes from the disabled group.
qmt_draw::COLORREF GetSysColour(const QWidget& widget, SysColour colour)
{
    const QPalette& palette = widget.palette();
    QColor c;
    switch (colour) {
    case SysColour::Window: c = palette.color(QPalette::Active, QPalette::Base); break;
    case SysColour::WindowText: c = palette.color(QPalette::Active, QPalette::Text); break;
    case SysColour::BtnFace: c = palette.color(QPalette::Active, QPalette::Button); break;
    case SysColour::BtnShadow: c = palette.color(QPalette::Active, QPalette::Mid); break;
    case SysColour::Light3D: c = palette.color(QPalette::Active, QPalette::Midlight); break;
    case SysColour::DkShadow3D: c = palette.color(QPalette::Active, QPalette::Shadow); break;
    case SysColour::Highlight: c = palette.color(QPalette::Active, QPalette::Highlight); break;
    case SysColour::HighlightText: c = palette.color(QPalette::Active, QPalette::HighlightedText); break;
    case SysColour::GrayText: c = palette.color(QPalette::Disabled, QPalette::Text); break;
    }
    return qmt_draw::RGB(c.red(), c.green(), c.blue());
}

namespace {

// Needs a font whose size was set in pixels, since pixelSize() is -1 for one set in points;
// MakeControlFonts sets it before calling. The negative height follows the LOGFONT convention for
// a character height instead of a cell height.
qmt_draw::LOGFONT LogFontOf(const QFont& font)
{
    qmt_draw::LOGFONT logFont;
    logFont.lfHeight = -font.pixelSize();
    logFont.lfWeight = font.bold() ? qmt_draw::FW_BOLD : qmt_draw::FW_NORMAL;
    logFont.lfItalic = font.italic() ? 1 : 0;
    const std::u16string face = qmt_platform::FromQString(font.family());
    // Stops one short of the array's size, so a long family name is cut and the last element is
    // left untouched.
    for (std::size_t i = 0; i < face.size() && i + 1 < std::size_t(qmt_draw::LF_FACESIZE); ++i)
        logFont.lfFaceName[i] = face[i];
    return logFont;
}

} // namespace

// Takes the parent's font as the base, so the control follows its dialog, and the application's
// font when there is no parent. Both the Qt fonts, used for measuring, and the LOGFONTs, used for
// drawing, come from the same pixel height.
CControlFonts MakeControlFonts(const QWidget& control, double scale, int minimum)
{
    CControlFonts fonts;
    const QFont base = control.parentWidget() != nullptr ? control.parentWidget()->font() : QApplication::font();
    // Eight vertical dialog units are the height of the base font's character cell.
    int height = int(QFontMetrics(base).height() * scale);
    // A scale of zero or less, or one so small that the height truncates to 0, falls back to the
    // height of the application's font.
    if (height <= 0)
        height = QFontMetrics(QApplication::font()).height();
    fonts.height = height;
    fonts.normalFont = base;
    fonts.normalFont.setPixelSize(std::max(height, 1));
    fonts.boldFont = fonts.normalFont;
    fonts.boldFont.setWeight(QFont::Bold);
    fonts.normal = LogFontOf(fonts.normalFont);
    fonts.bold = LogFontOf(fonts.boldFont);
    // A height of 16 gives rows of int(22.4) = 22 pixels, unless the caller's minimum is greater.
    fonts.rowHeight = std::max(int(height * 1.4), minimum);
    return fonts;
}

void DrawFocusFrame(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& rect, qmt_draw::COLORREF colour)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    mxt::CSaveDC saved(dc);
    dc.SelectPen({qmt_draw::PS_DOT, 0, colour});
    // Without a fill only the outline is drawn, and the cells already painted beneath it stay
    // visible.
    dc.SelectBrush(qmt_draw::NullBrush());
    dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
}

// Measures with the font selected in dc, so the caller must select the cell's font first. The
// insets apply to the aligned side only; centred text uses the whole cell.
void DrawCellText(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& cell, int alignment,
                  int leftInset, int rightInset, bool endEllipsis)
{
    // A centred or right-aligned text wider than its cell would lose its beginning; set from the
    // left it loses its end instead. A text of 70 pixels in a cell of 50 is therefore drawn
    // left-aligned.
    if ((alignment == 1 || alignment == 2) && dc.GetTextExtent(text).cx > cell.right - cell.left)
        alignment = 0;
    unsigned format = qmt_draw::DT_SINGLELINE | qmt_draw::DT_VCENTER | qmt_draw::DT_NOPREFIX;
    qmt_draw::RECT textRect = cell;
    if (alignment == 1) {
        format |= qmt_draw::DT_CENTER;
    } else if (alignment == 2) {
        format |= qmt_draw::DT_RIGHT;
        textRect.right -= rightInset;
    } else {
        textRect.left += leftInset;
    }
    if (endEllipsis)
        format |= qmt_draw::DT_END_ELLIPSIS;
    dc.DrawText(text, &textRect, format);
}

CWeightedTableCtrl::CWeightedTableCtrl(QWidget* parent)
    : QWidget(parent), m_textCache(qmt_draw::CPainterDC::MakeTextCache())
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background before a paint with this attribute, so Paint has to cover
    // the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // Acts on movements of the bar by the user; a value equal to the stored position needs no
        // scrolling.
        if (value != m_scroll.position)
            VScroll(SB_THUMBTRACK, value);
    });
}

QRect CWeightedTableCtrl::ClientRect() const
{
    // isVisibleTo(this) also holds while the control itself is not shown yet, where isVisible()
    // would be false. A layout made before the first show thus already leaves room for the bar.
    const int bar = m_scrollBar->isVisibleTo(this) ? m_scrollBar->width() : 0;
    return QRect(0, 0, std::max(width() - bar, 0), height());
}

// The order matters: the range decides whether the bar is needed, the bar's visibility and width
// decide the client width, and the columns are shared out over that width.
void CWeightedTableCtrl::LayOut(int page, int content, const std::vector<double>& weights, std::vector<int>& widths)
{
    m_scroll.SetRange(page, content);
    const bool needsBar = m_scroll.maximum > 0;
    if (needsBar) {
        const int barWidth = m_scrollBar->sizeHint().width();
        m_scrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    }
    m_scrollBar->setVisible(needsBar);
    {
        // Setting the range can change the bar's value. Unblocked, its signal would run VScroll in
        // the middle of the layout and take the focus.
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setRange(0, m_scroll.Limit());
        m_scrollBar->setPageStep(std::max(m_scroll.page, 1));
        m_scrollBar->setSingleStep(ScrollUnit());
        m_scrollBar->setValue(m_scroll.position);
    }
    // If the weights are refused, the earlier widths remain in force.
    DistributeColumnWidths(weights, ClientRect().width(), widths);
    update();
}

void CWeightedTableCtrl::SetScrollPosition(int position)
{
    if (!m_scroll.MoveTo(position))
        return;
    // The bar only follows here; its signal would otherwise report the move back to this control.
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setValue(m_scroll.position);
    update();
}

// The way in for scrolling by the bar, the wheel and the grid's keys. A disabled control ignores
// it, and an enabled one takes the focus even if the position then stays the same.
void CWeightedTableCtrl::VScroll(int request, int trackPosition)
{
    if (!isEnabled())
        return;
    TakeFocus();
    // QRect's bottom() is the last pixel inside, so bottom() + 1 is the client height. A page is
    // that height without the fixed rows at the top.
    const int pageAmount = ClientRect().bottom() + 1 - FixedTopHeight();
    const int position = m_scroll.Requested(request, ScrollUnit(), ScrollCount(), pageAmount, trackPosition);
    if (position >= 0)
        SetScrollPosition(position);
}

void CWeightedTableCtrl::TakeFocus()
{
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void CWeightedTableCtrl::paintEvent(QPaintEvent* event)
{
    // Straight onto the widget: Qt paints widgets off-screen already, and a
    // second image of a tall table costs more than the table itself. The
    // paint is clipped to the area to repaint; the cell texts keep their
    // shapes from one paint to the next.
    QPainter painter(this);
    // The painter, the device context and the saved state are destroyed in reverse order, so the
    // state is restored while the context and painter still exist. Keep them declared in this
    // order.
    qmt_draw::CPainterDC dc(painter, m_textCache);
    mxt::CSaveDC saved(dc);
    const QRect area = event->rect();
    // QRect's right() and bottom() are inclusive and the clip rectangle's are exclusive, hence the
    // added ones.
    dc.IntersectClipRect({area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    Paint(dc);
}

void CWeightedTableCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CWeightedTableCtrl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Enabling or disabling changes the colours alone, so a repaint is enough. A new font or
    // parent changes the row height, and UpdateFonts must run before Relayout, which computes the
    // scroll range from it.
    if (event->type() == QEvent::EnabledChange) {
        update();
    } else if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange) {
        UpdateFonts();
        Relayout();
    }
}

void CWeightedTableCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus frame is part of the painting, so it appears or goes with a repaint.
    update();
}

void CWeightedTableCtrl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CWeightedTableCtrl::wheelEvent(QWheelEvent* event)
{
    // One line down per notch turned away from the user, one up per notch towards.
    const int steps = event->angleDelta().y() / 120;
    for (int i = 0; i < std::abs(steps); ++i)
        VScroll(steps > 0 ? SB_LINEDOWN : SB_LINEUP);
    // Accepted even when the table is already at its end, so the turn does not go on to scroll the
    // parent.
    event->accept();
}

} // namespace qmt_controls

using namespace qmt_controls;

namespace {

constexpr int kTooltipLimit = 1023;

// Turns pixels of pure magenta, whatever their alpha, into fully transparent ones; the others keep
// their colour and alpha. The pixels are stored row by row from the top.
qmt_draw::Bitmap BitmapOf(const QImage& image)
{
    // The conversion makes it valid to read each scan line as an array of QRgb, whatever format
    // the image came in.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    qmt_draw::Bitmap bitmap;
    bitmap.width = source.width();
    bitmap.height = source.height();
    bitmap.pixels.reserve(std::size_t(bitmap.width) * std::size_t(bitmap.height));
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            bitmap.pixels.push_back((line[x] & 0x00FFFFFF) == 0x00FF00FF ? 0u : line[x]);
    }
    return bitmap;
}

} // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : CWeightedTableCtrl(parent)
{
    RegisterControlClasses();
    // Without tracking, moves arrive only while a button is held, and the tool tips of OnMouseMove
    // need them without one.
    setMouseTracking(true);
    m_bodyBackground = GetSysColour(*this, SysColour::Window);
    // Called here for the grid's own version: a virtual call from the base constructor would not
    // reach it.
    UpdateFonts();
}

CGridCtrl::~CGridCtrl() = default;

void CGridCtrl::UpdateFonts()
{
    // The minimum of 2 keeps the row height above zero, by which HitTest and LastVisibleRow
    // divide.
    m_fonts = MakeControlFonts(*this, m_fontScale, 2);
    m_rowHeight = m_fonts.rowHeight;
}

// A position past the end appends: with 3 rows, position 10 inserts at index 3, and 3 is the
// answer. An area other than header or footer means the body.
int CGridCtrl::InsertRow(int area, unsigned position, const CGridRow& row)
{
    std::vector<CGridRow>& rows = area == AreaHeader ? m_headerRows : (area == AreaFooter ? m_footerRows : m_bodyRows);
    const std::size_t at = std::min<std::size_t>(position, rows.size());
    rows.insert(rows.begin() + std::ptrdiff_t(at), row);
    RecalcLayout();
    return int(at);
}

bool CGridCtrl::DeleteRow(int area, unsigned position)
{
    std::vector<CGridRow>& rows = area == AreaHeader ? m_headerRows : (area == AreaFooter ? m_footerRows : m_bodyRows);
    if (position >= rows.size())
        return false;
    rows.erase(rows.begin() + std::ptrdiff_t(position));
    // Removing a body row shifts the ones after it, so the stored row number could come to mean
    // another row. The selection is dropped whichever body row goes.
    if (&rows == &m_bodyRows) {
        m_selecting = false;
        m_selectionRow = -1;
    }
    RecalcLayout();
    return true;
}

// Looks at the cell's own flag only; the fixed first and last cells are tested separately by
// IsFixedCell.
bool CGridCtrl::IsCellSelectable(unsigned row, unsigned column) const
{
    if (row >= m_bodyRows.size() || column >= m_bodyRows[row].size())
        return false;
    return m_bodyRows[row][column].selectable;
}

// The index answered is what a cell's image member refers to; a null image is refused with -1. The
// size of the latest image serves to place every image in PaintArea, so the images of one grid
// have to share a size.
int CGridCtrl::AddImage(const QImage& image)
{
    if (image.isNull())
        return -1;
    m_images.push_back(BitmapOf(image));
    m_imageWidth = image.width();
    m_imageHeight = image.height();
    return int(m_images.size()) - 1;
}

void CGridCtrl::RecalcLayout()
{
    // Header and footer rows do not scroll, so the page is the height left between them.
    const int fixed = m_rowHeight * int(m_headerRows.size() + m_footerRows.size());
    // Rows may have been removed since the last layout; a selection past the end is dropped before
    // anything is painted from it.
    if (m_selectionRow >= int(m_bodyRows.size())) {
        m_selecting = false;
        m_selectionRow = -1;
    }
    LayOut(height() - fixed, m_rowHeight * int(m_bodyRows.size()), m_columnWeights, m_columnWidths);
    // Never narrower than the header texts need, so that a layout never cuts
    // a column title such as a weekday's name; a text that can shorten needs
    // only its shortest form.
    const int needed = HeaderTextsWidth(true);
    // The minimum is raised here but not lowered. That also ends the recursion when the new
    // minimum resizes the control and so causes another layout.
    if (needed > minimumWidth())
        setMinimumWidth(needed);
    // Comes last because it compares the texts with the column widths just set.
    ChooseShortForm();
}

// The control width at which the header texts fit unshortened, for a caller that wants to offer
// that much room.
int CGridCtrl::WholeHeaderTextsWidth() const
{
    return HeaderTextsWidth(false);
}

// Works back from the texts to the width of the whole table. A cell receives weight / total of the
// width, so a text needing 50 pixels in a column of weight 1 out of 4 needs a table of 50 * 4 / 1
// = 200. The greatest such width counts; without usable weights or header texts the answer is 0.
int CGridCtrl::HeaderTextsWidth(bool shortest) const
{
    double total = 0;
    for (double weight : m_columnWeights)
        total += weight > 0 ? weight : 0;
    double needed = 0;
    if (total > 0) {
        for (const CGridRow& row : m_headerRows) {
            std::size_t column = 0;
            for (const CGridCell& cell : row) {
                const std::size_t span = cell.span < 1 ? 1 : std::size_t(cell.span);
                double weight = 0;
                // Negative weights count as nothing, here as in the total, and a span past the
                // last column adds nothing.
                for (std::size_t k = column; k < column + span && k < m_columnWeights.size(); ++k)
                    weight += m_columnWeights[k] > 0 ? m_columnWeights[k] : 0;
                if (weight > 0 && cell.image < 0 && !cell.text.empty()) {
                    const std::u16string& text =
                        shortest && !cell.shortForms.empty() ? cell.shortForms.back() : cell.text;
                    needed = std::max(needed, TextRoom(cell, text) * total / weight);
                }
                column += span;
            }
        }
    }
    // With room for the scroll bar.
    return needed > 0
               ? int(std::ceil(needed)) + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
               : 0;
}

// The room a text takes in a cell, margins included. HeaderTextsWidth and ChooseShortForm both
// measure with it, so the minimum width and the choice of form agree; change them together.
int CGridCtrl::TextRoom(const CGridCell& cell, const std::u16string& text) const
{
    const QFontMetrics metrics(cell.bold ? m_fonts.boldFont : m_fonts.normalFont);
    return metrics.horizontalAdvance(qmt_platform::ToQString(text)) + 2 * m_textMargin + 2;
}

// One form is chosen for the whole grid, so header, body and footer shorten in step.
void CGridCtrl::ChooseShortForm()
{
    // The shortening cells with the widths of the columns they span.
    std::vector<std::pair<const CGridCell*, int>> cells;
    std::vector<qmt_toolkit::TextWithShortForms> texts;
    for (const std::vector<CGridRow>* rows : {&m_headerRows, &m_bodyRows, &m_footerRows})
        for (const CGridRow& row : *rows) {
            int column = 0;
            for (const CGridCell& cell : row) {
                const int span = std::max(cell.span, 1);
                if (!cell.shortForms.empty() && !cell.text.empty() && cell.image < 0) {
                    // Entry i of cells belongs to entry i of texts, which is how the test below
                    // finds the width for a text. Both hold pointers into the rows and must not
                    // outlive this call.
                    cells.emplace_back(&cell, SpannedWidth(m_columnWidths, column, span));
                    texts.push_back({&cell.text, &cell.shortForms});
                }
                column += span;
            }
        }
    const int form = int(qmt_toolkit::LongestFittingForm(
        qmt_toolkit::FormsOf(texts), [&](std::size_t i, const std::u16string& text) {
            return TextRoom(*cells[i].first, text) <= cells[i].second;
        }));
    if (form != m_shortForm) {
        m_shortForm = form;
        update();
    }
}

// Answers a reference, not a copy: TooltipTextAt compares its address with the cell's text to
// learn whether a short form is shown.
const std::u16string& CGridCtrl::ShownText(const CGridCell& cell) const
{
    return qmt_toolkit::FormOf(cell.text, cell.shortForms, std::size_t(std::max(m_shortForm, 0)));
}

// Appends to the caller's vector and answers its total size, so entries already in it are counted
// too. The range runs between anchor and current cell in either direction: anchor 5 and current 2
// give cells 2 to 5, without the fixed and unselectable ones.
int CGridCtrl::GetSelectedCells(std::vector<std::pair<int, int>>& cells) const
{
    if (m_selectionRow >= 0 && m_selectionRow < int(m_bodyRows.size()) && m_anchorColumn >= 0 &&
        m_currentColumn >= 0) {
        const CGridRow& row = m_bodyRows[std::size_t(m_selectionRow)];
        const int low = std::min(m_anchorColumn, m_currentColumn);
        const int high = std::max(m_anchorColumn, m_currentColumn);
        if (high < int(row.size()))
            for (int column = low; column <= high; ++column)
                if (!IsFixedCell(row, column) && row[std::size_t(column)].selectable)
                    cells.emplace_back(m_selectionRow, column);
    }
    return int(cells.size());
}

// Goes by the cell's index in its row, not by the column, so the last cell is found whatever spans
// come before it.
bool CGridCtrl::IsFixedCell(const CGridRow& row, int cell) const
{
    return (cell == 0 && m_firstColumnFixed) || (cell == int(row.size()) - 1 && m_lastColumnFixed);
}

int CGridCtrl::FirstVisibleRow() const
{
    return m_scroll.FirstVisible(m_rowHeight, int(m_bodyRows.size()));
}

// Counts whole rows only. A client height of 200 with 40 fixed and rows of 20 shows 160 / 20 = 8
// rows; if the first is 3, the last is 3 + 8 - 1 = 10. A row cut at the bottom lies beyond the
// answer.
int CGridCtrl::LastVisibleRow() const
{
    if (m_bodyRows.empty())
        return 0;
    const int fixed = m_rowHeight * int(m_headerRows.size() + m_footerRows.size());
    const int visible = (ClientRect().height() - fixed) / m_rowHeight;
    return std::min(FirstVisibleRow() + visible - 1, int(m_bodyRows.size()) - 1);
}

// The footer is held to the bottom edge however few body rows there are, and the body takes what
// lies between, never less than 0.
QRect CGridCtrl::AreaRect(int area) const
{
    const QRect client = ClientRect();
    const int headerHeight = m_rowHeight * int(m_headerRows.size());
    const int footerHeight = m_rowHeight * int(m_footerRows.size());
    switch (area) {
    case AreaHeader: return QRect(client.left(), client.top(), client.width(), headerHeight);
    case AreaFooter: return QRect(client.left(), client.bottom() + 1 - footerHeight, client.width(), footerHeight);
    case AreaBody:
        return QRect(client.left(), client.top() + headerHeight, client.width(),
                     std::max(client.height() - headerHeight - footerHeight, 0));
    default: return QRect();
    }
}

// A point below the last row still answers its area, with the row and cell left at their defaults,
// so callers must test those before indexing.
CGridCtrl::CHit CGridCtrl::HitTest(const QPoint& point) const
{
    CHit hit;
    for (const int area : {int(AreaBody), int(AreaHeader), int(AreaFooter)})
        if (AreaRect(area).contains(point)) {
            hit.area = area;
            break;
        }
    if (hit.area == AreaNone)
        return hit;
    const std::vector<CGridRow>& rows =
        hit.area == AreaHeader ? m_headerRows : (hit.area == AreaFooter ? m_footerRows : m_bodyRows);
    int row = (point.y() - AreaRect(hit.area).top()) / m_rowHeight;
    // The body is painted from its first visible row. With rows of 20, a body top of 40 and first
    // row 3, y = 95 gives 55 / 20 = 2, plus 3 is row 5.
    if (hit.area == AreaBody)
        row += FirstVisibleRow();
    if (row < 0 || row >= int(rows.size()))
        return hit;
    hit.row = row;
    hit.cell = CellAtX(m_columnWidths, rows[std::size_t(row)], point.x(), &hit.left, &hit.right);
    return hit;
}

QString CGridCtrl::TooltipTextAt(const QPoint& point) const
{
    const CHit hit = HitTest(point);
    if (hit.cell < 0)
        return {};
    const std::vector<CGridRow>& rows =
        hit.area == AreaHeader ? m_headerRows : (hit.area == AreaFooter ? m_footerRows : m_bodyRows);
    const CGridCell& cell = rows[std::size_t(hit.row)][std::size_t(hit.cell)];
    if (cell.image >= 0 || cell.text.empty())
        return {};
    const QString text = qmt_platform::ToQString(cell.text);
    // A shortened cell gives its whole text even if its tooltip flag is off. The flag matters only
    // for a text that is shown in full form but may be cut.
    if (&ShownText(cell) != &cell.text)
        return text.left(kTooltipLimit); // shown shortened
    if (!cell.tooltip)
        return {};
    const QFontMetrics metrics(cell.bold ? m_fonts.boldFont : m_fonts.normalFont);
    const int cellWidth = hit.right - hit.left;
    // Mirrors DrawCellText, which insets the text except when centred: in a cell of 80 with a
    // margin of 4, a centred text has 80 pixels and another 76.
    const int available = cell.alignment == 1 ? cellWidth : cellWidth - m_textMargin;
    if (metrics.horizontalAdvance(text) <= available)
        return {};
    return text.left(kTooltipLimit);
}

void CGridCtrl::Paint(qmt_draw::IDeviceContext& dc) const
{
    // The footer must come after the body: the last body row may reach below its area, as nothing
    // clips it there, and the footer then covers the excess.
    for (const int area : {int(AreaHeader), int(AreaBody), int(AreaFooter)})
        PaintArea(dc, area);
    if (hasFocus() && m_drawFocusRect) {
        // Drawn last, on top of the cells. The right and bottom of the frame are exclusive, so
        // passing the inclusive client edges leaves one pixel free on those sides, as the + 1 does
        // on the others.
        const QRect client = ClientRect();
        DrawFocusFrame(dc, {client.left() + 1, client.top() + 1, client.right(), client.bottom()},
                       GetSysColour(*this, SysColour::WindowText));
    }
}

void CGridCtrl::PaintArea(qmt_draw::IDeviceContext& dc, int area) const
{
    const QRect rect = AreaRect(area);
    const std::vector<CGridRow>& rows =
        area == AreaHeader ? m_headerRows : (area == AreaFooter ? m_footerRows : m_bodyRows);
    const bool enabled = isEnabled();
    mxt::CSaveDC saved(dc);
    const qmt_draw::COLORREF lines = GetSysColour(*this, SysColour::BtnShadow);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    const qmt_draw::RECT areaRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};

    const qmt_draw::COLORREF window = GetSysColour(*this, SysColour::Window);
    const qmt_draw::COLORREF face = GetSysColour(*this, SysColour::BtnFace);
    const qmt_draw::COLORREF text = GetSysColour(*this, SysColour::WindowText);
    const qmt_draw::COLORREF light = GetSysColour(*this, SysColour::Light3D);
    const qmt_draw::COLORREF gray = GetSysColour(*this, SysColour::GrayText);
    const qmt_draw::COLORREF highlight = GetSysColour(*this, SysColour::Highlight);
    const qmt_draw::COLORREF highlightText = GetSysColour(*this, SysColour::HighlightText);
    const int selectionLow = std::min(m_anchorColumn, m_currentColumn);
    const int selectionHigh = std::max(m_anchorColumn, m_currentColumn);
    // Matches neither font, so the first text selects its own; after that a font is selected only
    // when it changes.
    int currentFont = -1;

    // Only the rows and cells that reach into the area being repainted.
    qmt_draw::RECT repaint{};
    dc.GetClipBox(&repaint);
    const int paintBottom = std::min(areaRect.bottom, repaint.bottom);
    int top = areaRect.top;
    for (int r = area == AreaBody ? FirstVisibleRow() : 0; r < int(rows.size()) && top < paintBottom; ++r) {
        const CGridRow& row = rows[std::size_t(r)];
        const int bottom = top + m_rowHeight;
        if (bottom <= repaint.top) {
            top = bottom;
            continue;
        }
        // A row without cells has nothing to fill it, and its old pixels would remain.
        if (row.empty())
            dc.FillSolidRect({areaRect.left, top, areaRect.right, bottom},
                             enabled ? m_bodyBackground : GetSysColour(*this, SysColour::BtnFace));
        int left = areaRect.left;
        int column = 0;
        for (std::size_t c = 0; c < row.size() && left < repaint.right; ++c) {
            const CGridCell& cell = row[c];
            const bool last = c + 1 == row.size();
            const int span = std::max(cell.span, 1);
            // The last cell runs to the edge of the area, so no strip is left unpainted when the
            // spans cover fewer columns than there are.
            const int right = last ? areaRect.right : left + SpannedWidth(m_columnWidths, column, span);
            if (right <= repaint.left) {
                left = right;
                // A cell left of the repaint area is not drawn but must still advance the column,
                // or the cells after it would get the wrong widths.
                column += span;
                continue;
            }
            const bool selectable = area == AreaBody && !IsFixedCell(row, int(c)) && cell.selectable;
            qmt_draw::COLORREF back;
            qmt_draw::COLORREF ink;
            if (enabled) {
                // The later choice wins: the default by selectability, then the cell's own
                // colours, then the selection. A disabled grid uses none of the cell's colours and
                // shows no selection.
                back = selectable ? window : face;
                ink = text;
                if (cell.backgroundColor != CLR_DEFAULT_COLOUR)
                    back = cell.backgroundColor;
                if (cell.textColor != CLR_DEFAULT_COLOUR)
                    ink = cell.textColor;
                if (selectable && r == m_selectionRow && int(c) >= selectionLow && int(c) <= selectionHigh) {
                    back = highlight;
                    ink = highlightText;
                }
            } else {
                back = selectable ? face : light;
                ink = gray;
            }
            const qmt_draw::RECT cellRect{left, top, right, bottom};
            dc.FillSolidRect(cellRect, back);
            dc.SetTextColor(ink);
            if (cell.image >= 0 && cell.image < int(m_images.size())) {
                // Centred unless the alignment says otherwise: an image 16 wide in a cell from 0
                // to 100 starts at 42.
                int x = left + (right - left - m_imageWidth) / 2;
                if (cell.alignment == 0)
                    x = left + m_textMargin;
                else if (cell.alignment == 2)
                    x = right - m_textMargin - m_imageWidth;
                const int y = top + (m_rowHeight - m_imageHeight) / 2;
                const qmt_draw::Bitmap& bitmap = m_images[std::size_t(cell.image)];
                // Limits the clip to this one image; the next cell is drawn without it.
                mxt::CSaveDC clip(dc);
                if (right - left < m_imageWidth || m_rowHeight < m_imageHeight)
                    dc.IntersectClipRect(cellRect);
                dc.StretchBitmap(bitmap, x, y, bitmap.width, bitmap.height, 0, 0, bitmap.width, bitmap.height);
            } else if (!cell.text.empty()) {
                const int font = cell.bold ? 1 : 0;
                if (font != currentFont) {
                    dc.SelectFont(cell.bold ? m_fonts.bold : m_fonts.normal);
                    currentFont = font;
                }
                DrawCellText(dc, ShownText(cell), cellRect, cell.alignment, m_textMargin, m_textMargin,
                             cell.endEllipsis);
            }
            // The separators are one-pixel fills: a fill is the cheapest
            // thing to draw, and a table has one per cell.
            if (cell.rightLine && !last)
                dc.FillSolidRect({right - 1, top, right, bottom}, lines);
            left = right;
            column += span;
        }
        // The last footer row ends at the edge of the control and gets no line below it.
        if (!(area == AreaFooter && r + 1 == int(rows.size())))
            dc.FillSolidRect({areaRect.left, bottom - 1, areaRect.right, bottom}, lines);
        top = bottom;
    }
    // The rows cover the body from edge to edge; below the last one the body
    // shows its background (filled once, not under every cell again).
    if (area == AreaBody && top < areaRect.bottom)
        dc.FillSolidRect({areaRect.left, top, areaRect.right, areaRect.bottom},
                         enabled ? m_bodyBackground : GetSysColour(*this, SysColour::BtnFace));
    // Drawn after the rows, since the first footer row's fill would cover it.
    if (area == AreaFooter && !rows.empty())
        dc.FillSolidRect({areaRect.left, areaRect.top, areaRect.right, areaRect.top + 1},
                         GetSysColour(*this, SysColour::DkShadow3D));
}

// Starts a selection of one cell that OnMouseMove extends and OnLButtonUp reports. A click on a
// header, footer, fixed or unselectable cell takes the focus but leaves the selection alone.
void CGridCtrl::OnLButtonDown(const QPoint& point)
{
    TakeFocus();
    if (!m_mouseSelection)
        return;
    const CHit hit = HitTest(point);
    if (hit.area != AreaBody || hit.row < 0 || hit.cell < 0)
        return;
    const CGridRow& row = m_bodyRows[std::size_t(hit.row)];
    if (IsFixedCell(row, hit.cell) || !row[std::size_t(hit.cell)].selectable)
        return;
    QToolTip::hideText();
    m_selecting = true;
    m_selectionRow = hit.row;
    m_anchorColumn = hit.cell;
    m_currentColumn = hit.cell;
    // A row cut at the bottom is scrolled fully into view: with rows 3 to 10 whole and a click on
    // row 11, the new first row is 11 + 3 - 10 = 4.
    const int first = FirstVisibleRow();
    const int last = LastVisibleRow();
    if (hit.row < first)
        SetScrollPosition(hit.row * m_rowHeight);
    else if (hit.row > last)
        SetScrollPosition((hit.row + first - last) * m_rowHeight);
    update();
}

// During a selection only the horizontal position counts: the row stays the one clicked, and a
// point beside the cells keeps the last column. Tool tips are left out until the selection ends.
void CGridCtrl::OnMouseMove(const QPoint& point)
{
    if (m_selecting) {
        if (m_selectionRow < 0 || m_selectionRow >= int(m_bodyRows.size()))
            return;
        const int cell = CellAtX(m_columnWidths, m_bodyRows[std::size_t(m_selectionRow)], point.x());
        if (cell >= 0 && cell != m_currentColumn) {
            m_currentColumn = cell;
            update();
        }
        return;
    }
    const QString tip = TooltipTextAt(point);
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const CHit hit = HitTest(point);
    // The tip goes just below the cell. Body row numbers count from the first row of the table, so
    // the first visible one is taken off to get the place on screen.
    const int bottom = (hit.area == AreaBody ? AreaRect(AreaBody).top() + (hit.row - FirstVisibleRow()) * m_rowHeight
                                             : AreaRect(hit.area).top() + hit.row * m_rowHeight) +
                       m_rowHeight;
    QToolTip::showText(mapToGlobal(QPoint(hit.left, bottom + 1)), tip, this);
}

void CGridCtrl::OnLButtonUp()
{
    if (m_selecting) {
        // Cleared before the notification, so the parent's handler finds the selection finished.
        // The row and columns stay for GetSelectedCells.
        m_selecting = false;
        NotifyParent(this, GN_SELECTIONDONE);
    }
}

// The right button abandons a selection in progress; a finished one stays.
void CGridCtrl::OnRButtonDown()
{
    OnCaptureChanged();
}

// Drops an unfinished selection without notifying the parent. The test keeps a finished selection
// when the window is deactivated or the mouse grab ends later.
void CGridCtrl::OnCaptureChanged()
{
    if (!m_selecting)
        return;
    m_selecting = false;
    m_selectionRow = -1;
    update();
}

// Notifies wherever in the grid the click fell. It starts no selection, so the release that
// follows does not send GN_SELECTIONDONE again.
void CGridCtrl::OnLButtonDblClk()
{
    TakeFocus();
    NotifyParent(this, GN_DBLCLK);
}

bool CGridCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)
        OnCaptureChanged();
    return QWidget::event(event);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    // With no rows to scroll, or when disabled, the key goes to the base class, which leaves it
    // for the parent. Keys the switch does not know go the same way.
    if (m_bodyRows.empty() || !isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    int request = -1;
    switch (event->key()) {
    case Qt::Key_PageUp: request = SB_PAGEUP; break;
    case Qt::Key_PageDown: request = SB_PAGEDOWN; break;
    case Qt::Key_End: request = SB_BOTTOM; break;
    case Qt::Key_Home: request = SB_TOP; break;
    case Qt::Key_Up: request = SB_LINEUP; break;
    case Qt::Key_Down: request = SB_LINEDOWN; break;
    default: QWidget::keyPressEvent(event); return;
    }
    VScroll(request);
    event->accept();
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown();
    event->accept();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->position().toPoint());
    event->accept();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
    event->accept();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk();
    event->accept();
}

// No more moves arrive once the mouse has left, so the tip has to be taken away here.
void CGridCtrl::leaveEvent(QEvent* event)
{
    QToolTip::hideText();
    QWidget::leaveEvent(event);
}
