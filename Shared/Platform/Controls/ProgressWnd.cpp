/*
 * Shows how far an operation on the user-interface thread has come and blocks the owner window
 * meanwhile. Create builds the child controls once, and Show then disables one window up the owner
 * chain. The operation alternates SetPos with PeekAndPump, whose pass over the waiting events is
 * what lets a click on cancel reach OnCancel. Show records the window it disabled; DestroyWindow,
 * closeEvent and the destructor go through EnableOwner, which uses that record once, so whichever
 * comes first gives the owner back.
 */
#include "ProgressWnd.h"

#include "NumberText.h"
#include "QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace qmt_controls {

// With a line height of 16, edges of 2 and a cancel text 40 wide, W is 564, B is 24 and the client
// is 596 by 106. The button is 72 wide and starts at x 510; the bar runs from x 18 to 494, which
// leaves the gap of one line.
ProgressLayout ComputeProgressLayout(int lineHeight, int edgeX, int edgeY, int cancelTextWidth, bool hasButtons)
{
    const int L = lineHeight;
    const int W = 600 - 2 * L - 2 * edgeX;
    const int B = 12 * L / 8;
    ProgressLayout layout;
    layout.client = QSize(W + 2 * L, edgeY + 3 * L + B + 2 * L);
    layout.text = QRect(edgeX + L, edgeY + L, W, L);
    if (hasButtons) {
        const int buttonWidth = 2 * L + cancelTextWidth;
        layout.bar = QRect(edgeX + L, edgeY + 3 * L, W - L - buttonWidth, B);
        layout.buttons = QRect(edgeX + L + W - buttonWidth, edgeY + 3 * L, buttonWidth, B);
    } else {
        layout.bar = QRect(edgeX + L, edgeY + 3 * L, W, B);
    }
    return layout;
}

QString ProgressCaption(const QString& caption, bool withPercentage, int position, int lower, int upper)
{
    if (!withPercentage)
        return caption;
    int percent = 0;
    // Equal limits would divide by zero. The factor 200 gives twice the percentage, so adding one
    // before halving rounds it: 1 of 8 gives 25, then 26 / 2 = 13.
    if (upper != lower) {
        // Rounded half up, in 64 bits so that wide ranges cannot overflow.
        const std::int64_t scaled = (std::int64_t(position) - lower) * 200 / (std::int64_t(upper) - lower);
        percent = int(scaled >= 0 ? (scaled + 1) / 2 : scaled / 2);
    }
    return caption + QStringLiteral(" [") + qmt_platform::ToQString(stk::FormatInteger(percent)) +
           QStringLiteral("%]");
}

} // namespace qmt_controls

namespace {

// The edge sizes of a sunken window frame.
constexpr int kEdge = 2;

// One line of text that ends with an ellipsis when it does not fit.
class CEllipsisLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Takes the place of QLabel's painting and shortens the line at each paint, so text() still
    // gives the whole text.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
};

// The result is null when there is neither a main window nor an active one, so callers have to
// check it.
QWidget* ApplicationMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget) != nullptr)
            return widget;
    return QApplication::activeWindow();
}

// The window that owns this one: the top-level window of its parent.
QWidget* OwnerOf(QWidget* window)
{
    QWidget* parent = window->parentWidget();
    return parent != nullptr ? parent->window() : nullptr;
}

} // namespace

CProgressWnd::CProgressWnd(const QString& caption, const QString& cancelText)
    : m_caption(caption), m_cancelText(cancelText), m_cancelAllowed(!cancelText.isEmpty()),
      m_hasCancelButton(!cancelText.isEmpty())
{
}

CProgressWnd::~CProgressWnd()
{
    EnableOwner();
}

// A second call changes nothing, not even the owner.
bool CProgressWnd::Create(QWidget* owner)
{
    if (m_created)
        return true;
    if (owner == nullptr)
        owner = ApplicationMainWindow();
    // Qt hides a widget when its parent changes, so this has to come before show.
    setParent(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(m_caption);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::BusyCursor);
    setFont(QApplication::font("QMessageBox"));

    m_text = new CEllipsisLabel(this);
    m_text->setObjectName(QStringLiteral("id%1").arg(kText));
    m_text->setTextFormat(Qt::PlainText);
    if (m_hasCancelButton) {
        m_cancel = new QPushButton(m_cancelText, this);
        m_cancel->setObjectName(QStringLiteral("id%1").arg(kCancelButton));
        m_disabledCancel = new QPushButton(m_cancelText, this);
        m_disabledCancel->setObjectName(QStringLiteral("id%1").arg(kDisabledCancelButton));
        m_disabledCancel->setEnabled(false);
        connect(m_cancel, &QPushButton::clicked, this, &CProgressWnd::OnCancel);
    }
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("id%1").arg(kProgressBar));
    m_bar->setTextVisible(false);
    // SetCancelAllowed only stores its flag until this is set, so the next call would otherwise
    // leave both buttons visible.
    m_created = true;
    SetCancelAllowed(m_cancelAllowed);
    Layout();
    // Layout has already fixed the size, so width() and height() can be used for centring.
    if (owner != nullptr) {
        const QRect area = owner->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    if (!isVisible())
        show();
    return true;
}

void CProgressWnd::Layout()
{
    const QFontMetrics metrics(font());
    const int lineHeight = std::max(1, metrics.height());
    const int cancelWidth = m_hasCancelButton ? metrics.horizontalAdvance(m_cancelText) : 0;
    const auto layout = qmt_controls::ComputeProgressLayout(lineHeight, kEdge, kEdge, cancelWidth, m_hasCancelButton);
    setFixedSize(layout.client);
    m_text->setGeometry(layout.text);
    m_bar->setGeometry(layout.bar);
    if (m_hasCancelButton) {
        m_cancel->setGeometry(layout.buttons);
        m_disabledCancel->setGeometry(layout.buttons);
    }
}

void CProgressWnd::SetCancelAllowed(bool allowed)
{
    m_cancelAllowed = allowed;
    if (!m_created || !m_hasCancelButton)
        return;
    m_cancel->setVisible(allowed);
    m_disabledCancel->setVisible(!allowed);
}

bool CProgressWnd::Show()
{
    if (!m_created && !Create(nullptr))
        return false;
    // Climbs while the owners are enabled. With a main window, a dialog and this window, the main
    // window is disabled; if it already was, the dialog is. A second Show meets a disabled owner
    // at once and keeps the first record.
    QWidget* last = this;
    while (QWidget* owner = OwnerOf(last)) {
        if (!owner->isEnabled())
            break;
        last = owner;
    }
    if (last != this) {
        last->setEnabled(false);
        m_disabledOwner = last;
        m_ownerDisabled = true;
    }
    // Disabling the owner disabled this window with it.
    setEnabled(true);
    return true;
}

int CProgressWnd::SetPos(int position)
{
    const int previous = m_position;
    if (!m_created)
        return previous;
    if (!isVisible())
        show();
    // Stored as given, so after SetPos(150) on a bar of 0 to 100 the next call returns 150
    // although the bar stands at 100.
    m_position = position;
    // Qt's bar ignores a value outside its range; the bar stops at its ends.
    m_bar->setValue(std::clamp(position, m_bar->minimum(), m_bar->maximum()));
    if (m_percentageInCaption)
        UpdateText();
    return previous;
}

// Works before Create too, with an empty range. After m_percentageInCaption is turned off this
// must be called to clear the title, since SetPos then leaves it alone.
void CProgressWnd::UpdateText()
{
    const int lower = m_bar != nullptr ? m_bar->minimum() : 0;
    const int upper = m_bar != nullptr ? m_bar->maximum() : 0;
    // The bar's position: the stored one held within the bar's range.
    const int position = std::clamp(m_position, lower, std::max(lower, upper));
    setWindowTitle(qmt_controls::ProgressCaption(m_caption, m_percentageInCaption, position, lower, upper));
}

// Handlers run inside this call, OnCancel among them, so m_cancelled can change across it and is
// to be read again afterwards.
void CProgressWnd::PeekAndPump()
{
    if (m_ownerDisabled && !isActiveWindow())
        activateWindow();
    // Qt keeps a quit request for the application's own loop, so pumping
    // here never swallows it.
    if (!m_cancelled)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CProgressWnd::OnCancel()
{
    if (!m_cancelAllowed)
        return;
    m_cancelled = true;
    hide();
    // Queued, so the close runs after the click handler has returned; its closeEvent then enables
    // the owner. Qt drops the call if this object is gone by then.
    if (m_ownerDisabled)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    if (QWidget* main = ApplicationMainWindow())
        main->activateWindow();
}

void CProgressWnd::EnableOwner()
{
    if (!m_ownerDisabled)
        return;
    // Cleared first, so later calls do nothing. The QPointer is null if the owner was destroyed
    // meanwhile, and the owner is enabled before setFocus because a disabled widget takes no
    // focus.
    m_ownerDisabled = false;
    if (m_disabledOwner != nullptr) {
        m_disabledOwner->setEnabled(true);
        if (m_focusOwnerOnClose) {
            m_disabledOwner->activateWindow();
            m_disabledOwner->setFocus();
        }
    }
}

// The owner is enabled before the window hides, so that it can take the activation. The controls
// and m_created stay, and a later SetPos shows the window again.
void CProgressWnd::DestroyWindow()
{
    EnableOwner();
    hide();
}

void CProgressWnd::closeEvent(QCloseEvent* event)
{
    EnableOwner();
    QWidget::closeEvent(event);
}
