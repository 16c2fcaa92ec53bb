/*
 * Paints a row of check boxes and toggles them by mouse, keyboard and context menu. The state
 * lives in m_boxes and m_focusedBox; the event handlers change it and then ask for a repaint, and
 * paintEvent redraws from it. Columns is the common geometry: painting and hit testing both go by
 * it, so a click toggles the box drawn under it. AddCheckBox must measure with the font that
 * paintEvent draws with, which is the parent's where there is a parent.
 */
#include "CheckBoxGroup.h"

#include "ControlHelpers.h"
#include "QtText.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>

using qmt_controls::ToColorRef;
using qmt_controls::ToLogFont;

CCheckBoxGroup::CCheckBoxGroup(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole update area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CCheckBoxGroup::AddCheckBox(const QString& text, int checked)
{
    // The text colour is copied from the palette now; a later palette change does not recolour
    // boxes already added.
    m_boxes.push_back({text, ToColorRef(palette().color(QPalette::WindowText)), checked != 0});
    if (m_focusedBox < 0)
        m_focusedBox = int(m_boxes.size()) - 1;
    // Wide enough that every box's text fits its column, two lines high (the
    // texts above, the boxes below), so that a layout never cuts the names.
    const QFontMetrics metrics(parentWidget() != nullptr ? parentWidget()->font() : font());
    // The columns share one width, so the longest text decides it, and the texts are measured
    // again for each new box.
    int widest = 0;
    for (const CCheckBoxItem& box : m_boxes)
        widest = std::max(widest, metrics.horizontalAdvance(box.text));
    // The label's focus frame sits two pixels inside its column: the text
    // keeps clear of it on both sides.
    const QSize needed((widest + 8) * int(m_boxes.size()), 2 * (metrics.height() + 6));
    // The minimum only grows: a larger one set by the owner stays. With a widest text of 40
    // pixels, a font height of 16 and 3 boxes, 144 by 44 is needed.
    setMinimumSize(minimumSize().expandedTo(needed));
    return int(m_boxes.size()) - 1;
}

std::vector<std::pair<int, int>> CCheckBoxGroup::Columns(int count, int width)
{
    std::vector<std::pair<int, int>> columns;
    // Also keeps the division below from a zero count.
    if (count <= 0)
        return columns;
    // For 7 boxes in 100 pixels base is 14 and the remainder 2: two columns of 15 and five of 14
    // fill the width exactly.
    const int base = width / count;
    const int wider = width % count;
    int left = 0;
    for (int i = 0; i < count; ++i) {
        const int right = left + base + (i < wider ? 1 : 0);
        // The right edge is exclusive and is the next column's left edge, so neighbours neither
        // overlap nor leave a gap.
        columns.emplace_back(left, right);
        left = right;
    }
    return columns;
}

int CCheckBoxGroup::BoxAt(int x) const
{
    const auto columns = Columns(int(m_boxes.size()), width());
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (x >= columns[i].first && x < columns[i].second)
            return int(i);
    return -1;
}

void CCheckBoxGroup::SetAll(bool checked)
{
    for (CCheckBoxItem& box : m_boxes)
        box.checked = checked;
    update();
}

void CCheckBoxGroup::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Drawing uses the widget's own coordinates although the image covers just the update
    // rectangle. Declared after the painter, the object is destroyed first and copies its image
    // while the painter still exists.
    mxt::CMemoryDC memory(painter, event->rect());
    qmt_draw::IDeviceContext& dc = memory.DC();
    mxt::CSaveDC saved(dc);
    const bool enabled = isEnabled();
    const QPalette& colours = palette();
    // An enabled group names the Active colours explicitly, so its fill stays the same when the
    // window loses activation.
    const qmt_draw::COLORREF fill = ToColorRef(enabled ? colours.color(QPalette::Active, QPalette::Base)
                                                       : colours.color(QPalette::Button));
    const int w = width();
    const int h = height();
    // Comes before the test for an empty group, which must still cover its background.
    dc.FillSolidRect({0, 0, w, h}, fill);
    if (m_boxes.empty())
        return;
    dc.SelectFont(ToLogFont(parentWidget() != nullptr ? parentWidget()->font() : font()));
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    const qmt_draw::TEXTMETRIC metrics = dc.GetTextMetrics();
    const int side = metrics.tmHeight + metrics.tmExternalLeading;
    const qmt_draw::COLORREF ink =
        ToColorRef(enabled ? colours.color(QPalette::WindowText)
                           : colours.color(QPalette::Disabled, QPalette::WindowText));
    // Boxes are filled in the background colour, so just their outline stands out.
    dc.SelectBrush({qmt_draw::BS_SOLID, fill, 0});
    const auto columns = Columns(int(m_boxes.size()), w);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const auto [left, right] = columns[i];
        const qmt_draw::RECT label{left, 0, right, h / 2};
        // A disabled group ignores the boxes' own colours and draws the texts in the disabled ink.
        dc.SetTextColor(enabled ? m_boxes[i].textColor : ink);
        qmt_controls::DrawTextFit(dc, qmt_platform::FromQString(m_boxes[i].text), label);
        if (hasFocus() && int(i) == m_focusedBox) {
            // The frame needs an empty brush, while the box below is filled with the brush chosen
            // before the loop; the saved state keeps the two apart.
            mxt::CSaveDC focus(dc);
            dc.SelectPen({qmt_draw::PS_DOT, 0, ink});
            dc.SelectBrush(qmt_draw::LOGBRUSH{qmt_draw::BS_NULL, 0, 0});
            dc.Rectangle(label.left + 2, label.top + 2, label.right - 2, label.bottom - 2);
        }
        const int x0 = left + (right - side - left) / 2;
        // Centres the box in the lower half: with a height of 60 and a side of 16, y0 is 30 + 14 /
        // 2 = 37.
        const int y0 = h / 2 + (h - side - h / 2) / 2;
        dc.SelectPen({qmt_draw::PS_SOLID, 1, ink});
        dc.Rectangle(x0, y0, x0 + side, y0 + side);
        if (m_boxes[i].checked) {
            // A mark three pixels thick in the box shrunk by 2 on every side.
            const int bx0 = x0 + 2, by0 = y0 + 2, bx1 = x0 + side - 2, by1 = y0 + side - 2;
            const int bh = by1 - by0;
            const int bw = bx1 - bx0;
            // The width of the short left stroke, limited to a third of the inner box. A side of
            // 16 gives an inner box of 12 by 12 and a = min(8, 4) = 4: the mark goes 4 right and 4
            // down, then 8 right and 8 up to the right edge.
            const int a = std::min(bh - bh / 2 + 2, bw / 3);
            const int m = by0 + bh / 2;
            for (int j = 0; j < 3; ++j) {
                dc.MoveTo(bx0, m + j - 2);
                dc.LineTo(bx0 + a, m + a + j - 2);
                dc.LineTo(bx1, m + a + j - 2 - (bw - a));
            }
        }
    }
}

// A press with another button takes the focus but toggles nothing. Qt's default double-click
// handling calls this method as well, so two quick clicks toggle twice.
void CCheckBoxGroup::mousePressEvent(QMouseEvent* event)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Just x counts, so the label and the empty space of a column toggle its box too.
    const int box = BoxAt(int(event->position().x()));
    if (box >= 0) {
        m_focusedBox = box;
        m_boxes[std::size_t(box)].checked = !m_boxes[std::size_t(box)].checked;
    }
    update();
}

void CCheckBoxGroup::keyPressEvent(QKeyEvent* event)
{
    const int count = int(m_boxes.size());
    // Tested before the empty case, so the shortcuts are consumed even without boxes. Ctrl must be
    // the sole modifier.
    if (m_shortcuts && event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_A || event->key() == Qt::Key_N)) {
        SetAll(event->key() == Qt::Key_A);
        event->accept();
        return;
    }
    // Must come before the switch, where the count is a divisor.
    if (count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        if (m_focusedBox >= 0 && m_focusedBox < count)
            m_boxes[std::size_t(m_focusedBox)].checked = !m_boxes[std::size_t(m_focusedBox)].checked;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        // Wraps from the last box to the first; a mark of -1 also moves to box 0.
        m_focusedBox = (m_focusedBox + 1) % count;
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        m_focusedBox = m_focusedBox <= 0 ? count - 1 : m_focusedBox - 1;
        break;
    case Qt::Key_Home:
        m_focusedBox = 0;
        break;
    case Qt::Key_End:
        m_focusedBox = count - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    update();
}

void CCheckBoxGroup::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
    // A dismissed menu answers 0, which matches neither id and leaves the boxes as they are.
    const int chosen = TrackContextMenu(at);
    if (chosen == MenuSelectAll)
        SetAll(true);
    else if (chosen == MenuSelectNone)
        SetAll(false);
    event->accept();
}

int CCheckBoxGroup::TrackContextMenu(const QPoint& globalPosition)
{
    QMenu menu(this);
    QAction* all = menu.addAction(m_selectAllText);
    QAction* none = menu.addAction(m_selectNoneText);
    // Blocks until the menu closes and answers null when nothing was picked.
    QAction* chosen = menu.exec(globalPosition);
    return chosen == all ? MenuSelectAll : (chosen == none ? MenuSelectNone : 0);
}

void CCheckBoxGroup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Fill, ink and label colours depend on the enabled state.
    if (event->type() == QEvent::EnabledChange)
        update();
}

void CCheckBoxGroup::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The dotted frame is drawn just while the group has the focus, so gaining or losing it needs
    // a repaint.
    update();
}

void CCheckBoxGroup::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
