/*
 * Builds a bar of combo boxes, hands them out by control id and works out how tall the bar must
 * be, and paints a plain one-colour pane. Requests come either as direct calls or as window
 * message events, which event() turns into the same calls. A raised height is kept in
 * m_defaultHeight, from where LayoutHeight() and sizeHint() pass it on to the layout.
 */
#include "MainWindowControls.h"

#include "ImageTextComboBox.h"

#include "WindowMessage.h"
#include "qmt_settings.h"

#include <QPainter>
#include <QStyle>
#include <cmath>

CDialogBarEx::CDialogBarEx(qmt_settings::ISettings* settings, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    for (int i = 0; i < kComboBoxCount; ++i) {
        m_comboBoxes[std::size_t(i)] = new CImageTextComboBox(this);
        m_comboBoxes[std::size_t(i)]->setObjectName(QStringLiteral("id%1").arg(kFirstComboBoxId + i));
        m_comboBoxes[std::size_t(i)]->hide(); // the views plug-in shows what it uses
    }
    // A dialog bar's default height: one control row with its margins.
    m_defaultHeight = QComboBox().sizeHint().height() + 2 * style()->pixelMetric(QStyle::PM_LayoutTopMargin);
}

QComboBox* CDialogBarEx::GetComboBox(int controlId) const
{
    // Id 600 gives index 0 and 609 gives 9; 599 gives -1 and 610 gives 10, both answered with
    // null.
    const int index = controlId - kFirstComboBoxId;
    return index >= 0 && index < kComboBoxCount ? m_comboBoxes[std::size_t(index)] : nullptr;
}

int CDialogBarEx::LayoutHeight() const
{
    const int fixed = m_settings != nullptr ? m_settings->GetSetting("DialogBarHeight", true)->GetInt(0) : 0;
    return fixed > 0 ? fixed : m_defaultHeight;
}

QSize CDialogBarEx::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), LayoutHeight());
}

void CDialogBarEx::FitHeight()
{
    if (!isVisible())
        return;
    int tallest = 0;
    for (QComboBox* combo : m_comboBoxes)
        if (combo->isVisible())
            tallest = std::max(tallest, combo->height());
    const int padding =
        m_settings != nullptr ? m_settings->GetSetting("DialogBarVerticalPadding", true)->GetInt(2) : 2;
    // Vertical dialog units: an eighth of the font's height each.
    const int paddingPixels = int(std::lround(double(padding) * fontMetrics().height() / 8.0));
    // With a 24 pixel combo, a frame of 1, a font height of 16 and a padding of 2, paddingPixels
    // is 4 and needed is 24 + 1 + 8 = 33.
    const int needed = tallest + style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2 * paddingPixels;
    if (height() >= needed)
        return;
    // Stored before the signal, because sizeHint() and whoever asks LayoutHeight() in answer to
    // heightChanged() read it.
    m_defaultHeight = needed;
    updateGeometry();
    emit heightChanged();
    for (QComboBox* combo : m_comboBoxes)
        if (combo->isVisible())
            combo->move(combo->x(), (needed - combo->height()) / 2);
}

bool CDialogBarEx::event(QEvent* event)
{
    if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
        return QWidget::event(event);
    auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
    if (message->message == kGetComboBoxMessage) {
        QComboBox* combo = GetComboBox(int(message->wParam));
        if (combo != nullptr && message->lParam != 0)
            *reinterpret_cast<QComboBox**>(message->lParam) = combo;
        // The result tells whether the id exists, even when lParam is 0 and no pointer is written.
        message->result = combo != nullptr ? 1 : 0;
        message->accept();
        return true;
    }
    if (message->message == kFitHeightMessage) {
        FitHeight();
        message->result = 1;
        message->accept();
        return true;
    }
    return QWidget::event(event);
}

CEmptyView::CEmptyView(qmt_draw::COLORREF background, QWidget* parent)
    : QWidget(parent), m_backgroundColor(background)
{
    // Qt then skips erasing the background, so paintEvent() must cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CEmptyView::Create(QWidget* parent)
{
    if (parent == nullptr)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("id1000"));
    // An explicit hide keeps Qt from showing the view together with its parent.
    hide();
    return true;
}

void CEmptyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(),
                     QColor(qmt_draw::GetRValue(m_backgroundColor), qmt_draw::GetGValue(m_backgroundColor),
                            qmt_draw::GetBValue(m_backgroundColor)));
}
