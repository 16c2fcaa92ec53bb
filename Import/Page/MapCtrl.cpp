/*
 * Draws a scrollable two-column grid and lets the user pick a row's source in a drop-down, while
 * CMapModel keeps rows, scrolling and editing state. Keys, clicks, wheel turns and scroll bar
 * moves go to the model first; then the scroll bar is set from the model and the viewport
 * repainted. An editing starts in ShowInPlaceCombo, which calls the model's BeginEdit and creates
 * the drop-down as a child of the viewport. It ends when the drop-down loses the focus: Finish
 * sends EndEditMessage, event() receives it and EndEdit hands the chosen index to the model.
 */
#include "MapCtrl.h"

#include <Dialog.h>
#include <QtText.h>
#include <WindowMessage.h>

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <exception>

namespace qmt_import {

CInPlaceComboBox::CInPlaceComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
}

bool CInPlaceComboBox::event(QEvent* event)
{
    // Tab ends the editing here, before the dialog moves the focus with it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QComboBox::event(event);
}

void CInPlaceComboBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Set before the focus moves, since setFocus can run focusOutEvent and with it Finish,
        // which reads this flag.
        m_cancelled = event->key() == Qt::Key_Escape;
        event->accept();
        // The focus goes back to the grid, which ends the editing.
        if (QWidget* grid = Grid())
            grid->setFocus(Qt::OtherFocusReason);
        // Does nothing if the focus change above already finished the editing; needed when there
        // is no grid or the drop-down did not have the focus.
        Finish();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void CInPlaceComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The list of the combo box itself takes the focus while it is open.
    const bool ownList = event->reason() == Qt::PopupFocusReason || (view() != nullptr && view()->isVisible());
    if (!ownList)
        Finish();
}

QWidget* CInPlaceComboBox::Grid() const
{
    // The drop-down lies on the grid's viewport.
    return parentWidget() != nullptr ? parentWidget()->parentWidget() : nullptr;
}

void CInPlaceComboBox::Finish()
{
    if (m_finished)
        return;
    // Set before the calls below, since hide() can take the focus away and come back here through
    // focusOutEvent.
    m_finished = true;
    qmt_controls::SendWindowMessage(Grid(), CMapCtrl::EndEditMessage, m_cancelled ? 1 : 0, currentIndex());
    hide();
    // Deletion waits for the event loop because this runs inside the drop-down's own event
    // handlers, which still use the object afterwards.
    deleteLater();
}

CMapCtrl::CMapCtrl(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_boldFont = font();
    m_boldFont.setBold(true);
    // A row is 1.4 times the font height, cut to whole pixels: 16 gives 22. The client size stays
    // 0 until UpdateScrollInfo supplies it.
    m_model.SetGeometry(static_cast<int>(fontMetrics().height() * 1.4), 0, 0);
}

void CMapCtrl::UpdateScrollInfo()
{
    m_model.SetGeometry(m_model.RowHeight(), viewport()->width(), viewport()->height());
    SyncScrollBar();
    viewport()->update();
}

// Copies range, page and position from the model to the scroll bar. setRange and setValue can
// change the bar's value and so call scrollContentsBy; m_syncing makes it ignore those calls,
// which would otherwise write a half-updated value back into the model.
void CMapCtrl::SyncScrollBar()
{
    m_syncing = true;
    QScrollBar* bar = verticalScrollBar();
    // A Qt scroll bar's maximum is the highest value it can take, so it gets LastScrollPosition
    // and not ScrollMaximum. Ten rows of 20 pixels with 100 visible give 100 here, not 199.
    bar->setRange(0, m_model.LastScrollPosition());
    bar->setPageStep(std::max(1, m_model.PageSize()));
    bar->setSingleStep(m_model.RowHeight());
    bar->setValue(m_model.ScrollPosition());
    m_syncing = false;
}

// Passes the bar's value to the model and redraws the whole viewport. The picture cannot simply be
// shifted by the pixel distance, because paintEvent starts at a full row.
void CMapCtrl::scrollContentsBy(int, int)
{
    if (m_syncing)
        return;
    if (!isEnabled()) {
        // A disabled grid does not scroll, so the bar goes back to the model's position.
        SyncScrollBar();
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    m_model.VScroll(CMapModel::Scroll::Track, verticalScrollBar()->value(), true);
    SyncScrollBar();
    viewport()->update();
}

void CMapCtrl::ShowInPlaceCombo(int row)
{
    try {
        if (m_combo != nullptr)
            return;
        // A receiver may refill the sources here, so this comes before BeginEdit, which refuses
        // without sources, and before the entries are added.
        emit SourcesWanted();
        if (!m_model.BeginEdit(row))
            return;
        // BeginEdit may have scrolled to the row, so the bar follows and the cell position below
        // uses the new first visible row.
        SyncScrollBar();
        // The added 1 skips the header. Row 5 with first visible row 3 and 22-pixel rows starts at
        // (5 - 3 + 1) * 22 = 66, as in paintEvent.
        const int top = (row - m_model.GetFirstVisibleRow() + 1) * m_model.RowHeight();
        const int left = m_model.TargetColumnWidth();
        auto* combo = new CInPlaceComboBox(viewport());
        combo->setFont(font());
        // Entries keep the order of the sources, so a combo box index is also a source index, here
        // and in EndEdit.
        for (const std::u16string& source : m_model.Sources())
            combo->addItem(qmt_platform::ToQString(source));
        combo->setCurrentIndex(m_model.Targets()[row].source);
        combo->setGeometry(left, top, std::max(1, viewport()->width() - left), m_model.RowHeight());
        m_combo = combo;
        combo->show();
        combo->setFocus(Qt::OtherFocusReason);
        combo->showPopup();
        viewport()->update();
    } catch (const std::exception& e) {
        // Logged and not passed on, since an exception must not leave a Qt event handler.
        CDialog::Log(QStringLiteral("The mapping grid could not open its list: %1").arg(e.what()));
    }
}

void CMapCtrl::EndEdit(bool cancelled, int chosen)
{
    // The drop-down is deleted later, so without this the pointer would stay set until then and
    // ShowInPlaceCombo would refuse to open another.
    m_combo = nullptr;
    m_model.EndEdit(cancelled, chosen);
    viewport()->update();
}

bool CMapCtrl::event(QEvent* event)
{
    if (event->type() == qmt_controls::CWindowMessageEvent::EventType()) {
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        if (message->message == EndEditMessage) {
            EndEdit(message->wParam != 0, static_cast<int>(message->lParam));
            message->result = 1;
            message->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CMapCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& colors = palette();
    const bool enabled = isEnabled();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int rowHeight = m_model.RowHeight();
    const int split = m_model.TargetColumnWidth();
    const QColor line = colors.color(QPalette::Active, QPalette::Dark);
    const QColor text = enabled ? colors.color(QPalette::Active, QPalette::WindowText)
                                : colors.color(QPalette::Disabled, QPalette::WindowText);
    const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    // Measures with the font it draws with, as bold captions need more room.
    auto drawText = [&](const QFont& font, QRect box, const QString& value) {
        painter.setFont(font);
        painter.drawText(box, flags, QFontMetrics(font).elidedText(value, Qt::ElideRight, box.width()));
    };

    // Header.
    painter.fillRect(0, 0, width, rowHeight,
                     colors.color(QPalette::Active, enabled ? QPalette::Button : QPalette::Midlight));
    painter.setPen(text);
    // Texts start 3 pixels inside their column, and the separator is the target column's last
    // pixel. For a width of 300 and the default half split, the line is at x = 149 and the source
    // text starts at 153.
    const QRect leftHeader(3, 0, split - 3, rowHeight);
    drawText(font(), leftHeader, m_leftHeader);
    painter.setPen(line);
    if (leftHeader.width() > 0)
        painter.drawLine(split - 1, 0, split - 1, rowHeight - 1);
    painter.setPen(text);
    drawText(font(), QRect(split + 3, 0, width - split - 3, rowHeight), m_rightHeader);
    painter.setPen(line);
    painter.drawLine(0, rowHeight - 1, width, rowHeight - 1);

    // Body.
    painter.fillRect(0, rowHeight, width, height - rowHeight,
                     colors.color(QPalette::Active, enabled ? QPalette::Base : QPalette::Button));
    if (m_model.TargetCount() == 0) {
        if (hasFocus()) {
            QPen focus(text, 1, Qt::DotLine);
            painter.setPen(focus);
            painter.drawRect(0, rowHeight + 1, width - 1, rowHeight - 3);
        }
        return;
    }
    const int first = m_model.GetFirstVisibleRow();
    for (int row = first; row < m_model.TargetCount(); ++row) {
        // HitTest relies on the same layout, with the first visible row right below the header, so
        // both must change together.
        const int top = (row - first + 1) * rowHeight;
        if (top >= height)
            break;
        const QRect box(0, top, width, rowHeight);
        QColor rowText = text;
        if (row == m_model.CurrentRow() && enabled) {
            painter.fillRect(box, colors.color(QPalette::Active, QPalette::Highlight));
            rowText = colors.color(QPalette::Active, QPalette::HighlightedText);
            if (hasFocus()) {
                painter.setPen(QPen(rowText, 1, Qt::DotLine));
                // drawRect's outline reaches one pixel past the rectangle's size; these margins
                // keep it inside the row and off the separator line.
                painter.drawRect(box.adjusted(0, 0, -1, -2));
            }
        }
        const MapTarget& target = m_model.Targets()[row];
        painter.setPen(rowText);
        drawText(target.required ? m_boldFont : font(), QRect(3, top, split - 3, rowHeight),
                 qmt_platform::ToQString(target.caption));
        if (!m_model.Sources().empty())
            drawText(font(), QRect(split + 3, top, width - split - 3, rowHeight),
                     qmt_platform::ToQString(m_model.SourceText(row)));
        painter.setPen(line);
        painter.drawLine(split - 1, top, split - 1, top + rowHeight - 2);
        painter.drawLine(0, top + rowHeight - 1, width, top + rowHeight - 1);
    }
}

void CMapCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollInfo();
}

void CMapCtrl::keyPressEvent(QKeyEvent* event)
{
    using Key = CMapModel::Key;
    const bool alt = event->modifiers() & Qt::AltModifier;
    Key key = Key::Other;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = Key::Enter;
        break;
    case Qt::Key_PageUp:
        key = Key::PageUp;
        break;
    case Qt::Key_PageDown:
        key = Key::PageDown;
        break;
    case Qt::Key_End:
        key = Key::End;
        break;
    case Qt::Key_Home:
        key = Key::Home;
        break;
    case Qt::Key_Up:
        key = alt ? Key::AltUp : Key::Up;
        break;
    case Qt::Key_Down:
        key = alt ? Key::AltDown : Key::Down;
        break;
    case Qt::Key_F4:
        key = Key::F4;
        break;
    default:
        break;
    }
    const CMapModel::KeyOutcome outcome = m_model.KeyDown(key, isEnabled());
    if (outcome.rowChanged) {
        SyncScrollBar();
        viewport()->update();
    }
    if (outcome.openDropDown)
        ShowInPlaceCombo(m_model.CurrentRow());
    // A known key counts as handled even if the row did not move, such as Up on the first row, so
    // the base class does not scroll for it.
    if (outcome.handled)
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void CMapCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Comes before PressAt: an open drop-down ends its editing when it loses the focus, and
    // PressAt asks for no new one while the model is editing.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    const int before = m_model.CurrentRow();
    const CMapModel::Press press = m_model.PressAt(point.x(), point.y(), isEnabled());
    if (m_model.CurrentRow() != before) {
        SyncScrollBar();
        viewport()->update();
    }
    if (press.row >= 0 && press.openDropDown)
        ShowInPlaceCombo(press.row);
    event->accept();
}

// Opens the list from either column, while a single press must hit the source cell.
// ShowInPlaceCombo returns at once if the first press already opened it.
void CMapCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const int row = isEnabled() ? m_model.HitTest(event->position().toPoint().y()) : -1;
    if (row < 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    ShowInPlaceCombo(row);
    event->accept();
}

void CMapCtrl::wheelEvent(QWheelEvent* event)
{
    const int steps = CMapModel::WheelSteps(event->angleDelta().y());
    if (!isEnabled() || steps == 0) {
        // Accepted although nothing scrolls, so that the wheel is not passed on to a parent
        // widget.
        event->accept();
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const auto request = steps > 0 ? CMapModel::Scroll::LineUp : CMapModel::Scroll::LineDown;
    for (int i = 0; i < std::abs(steps); ++i)
        m_model.VScroll(request, 0, true);
    SyncScrollBar();
    viewport()->update();
    event->accept();
}

void CMapCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CMapCtrl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CMapCtrl::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) {
        if (event->type() == QEvent::FontChange) {
            m_boldFont = font();
            m_boldFont.setBold(true);
            // The row height follows the font, as in the constructor, and the scroll range follows
            // the row height.
            m_model.SetGeometry(static_cast<int>(fontMetrics().height() * 1.4), viewport()->width(),
                                viewport()->height());
            SyncScrollBar();
        }
        viewport()->update();
    }
}

void RegisterMapCtrlClass()
{
    // The initializer runs on the first call only, so later calls do not register the class again.
    static const bool registered = [] {
        qmt_platform::RegisterControlClass(QStringLiteral("MapCtrl"),
                                           [](QWidget* parent) { return new CMapCtrl(parent); });
        return true;
    }();
    (void)registered;
}

} // namespace qmt_import
