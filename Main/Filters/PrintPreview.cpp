/*
 * Shows a composed report page by page and lets the user turn, zoom, scroll or print it. Wheel,
 * mouse, keys and the dialog's buttons change one shared CPrintPreviewState; StateChanged must
 * follow, which sets the cursor, queues a repaint and emits pageChanged, so that the dialog
 * refreshes its bar. Painting fits the paper into the window, limits the scroll and draws the page
 * through a cache of one image. Print only ends the dialog with its own code and leaves the
 * printing to the caller.
 */
#include "PrintPreview.h"

#include "ReportPrinting.h"

#include <PainterDC.h>
#include <PlanSettings.h>
#include <QAbstractButton>
#include <ResourceImages.h>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <qmt_app_api.h>

#include <cmath>
#include <exception>

namespace vm_filters {
namespace {

constexpr int kMargin = 12;          // grey around the page, in pixels
// Indexed by the state's zoom, 0 to 2, as factors on the scale that fits the whole page;
// CPrintPreviewState wraps and limits its zoom to these three entries.
constexpr double kZoomFactors[] = {1.0, 1.6, 2.4};
constexpr int kScrollLinePixels = 40; // one wheel notch or arrow key when zoomed

} // namespace

CPrintPreviewWnd::CPrintPreviewWnd(CPreviewDocument& document, const QPageLayout& layout, QWidget* parent)
    : QWidget(parent), m_document(document),
      m_magnifier(qmt_platform::LoadResCursor(MagnifierCursorId, Qt::PointingHandCursor)), m_layout(layout),
      m_state(document.PageCount())
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 200);
    UpdateCursor();
}

// The repaint is only queued, so listeners of pageChanged run before it and may see a scroll line
// that paintEvent has yet to clamp.
void CPrintPreviewWnd::StateChanged()
{
    UpdateCursor();
    update();
    emit pageChanged();
}

void CPrintPreviewWnd::UpdateCursor()
{
    if (m_state.Zoom() >= 2)
        setCursor(Qt::ArrowCursor);
    else
        setCursor(m_magnifier);
}

QRectF CPrintPreviewWnd::PageRect() const
{
    const QSizeF paper = m_layout.fullRect(QPageLayout::Millimeter).size();
    if (paper.isEmpty())
        return {};
    // The smaller ratio lets the whole paper fit. A4, 210 x 297 mm, in a window of 624 x 618 gets
    // min(600 / 210, 594 / 297) = 2 pixels a millimetre, so 420 x 594 at zoom 0. The floor of 0.05
    // below keeps the scale positive in a window smaller than its margins.
    const double fit = std::min((width() - 2.0 * kMargin) / paper.width(), (height() - 2.0 * kMargin) / paper.height());
    const double scale = std::max(fit, 0.05) * kZoomFactors[m_state.Zoom()];
    const QSizeF size(paper.width() * scale, paper.height() * scale);
    // Centred while there is room: (624 - 420) / 2 = 102 at zoom 0. At zoom 1 the same page is 672
    // wide and centring would give -24, so it starts at the margin instead.
    return QRectF(std::max((width() - size.width()) / 2, double(kMargin)), kMargin, size.width(), size.height());
}

const QImage& CPrintPreviewWnd::PageImage(const QSizeF& logicalSize, double devicePixelRatio)
{
    // The image has the device's pixels (a screen at 120 dpi has 1.25 for
    // each of the window's), so that no scaling of the drawn page blurs it.
    const QSizeF pixelSize = logicalSize * devicePixelRatio;
    const QSize size(std::max(1, int(std::lround(pixelSize.width()))), std::max(1, int(std::lround(pixelSize.height()))));
    // The cache holds one page at one size; a scroll changes neither and reuses the image, while
    // another page or size draws anew.
    if (m_imagePage == m_state.CurrentPage() && m_imageSize == size)
        return m_image;
    // The printable region of the page at this size: its resolution follows
    // from its width in millimetres. The page is drawn as laid out, with the
    // fonts of the resolution it was composed at: a screen's few pixels
    // would measure texts otherwise and cut or break them where the print
    // does not.
    const QRectF paint = m_layout.paintRect(QPageLayout::Millimeter);
    // An inch is 25.4 mm: a printable width of 190 mm shown on 1496 pixels gives about 200 dpi.
    const double dpi = size.width() / (paint.width() / 25.4);
    qmt_draw::CImageDC image(size.width(), size.height(), dpi, kPreviewResolution);
    image.DC().SetMapMode(qmt_draw::MM_LOMETRIC);
    // The state counts pages from 1, the document from 0.
    m_document.DrawPage(m_state.CurrentPage() - 1, image.DC());
    ++m_pagesDrawn;
    m_image = image.Finish();
    m_image.setDevicePixelRatio(devicePixelRatio);
    // The cache's key is set only after the page is finished, so a drawing that throws leaves the
    // former image with its own key.
    m_imagePage = m_state.CurrentPage();
    m_imageSize = size;
    return m_image;
}

void CPrintPreviewWnd::paintEvent(QPaintEvent*)
{
    try {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        if (m_state.CurrentPage() < 1)
            return;
        QRectF page = PageRect();
        // The lines needed to bring the bottom margin into view, rounded up. A page bottom at
        // 962.4 in a window 618 high leaves 356.4 pixels, which are 8.91 lines, so 9.
        const int maxLine = int(std::ceil(std::max(0.0, page.bottom() + kMargin - height()) / kScrollLinePixels));
        // The window's size is known here, so this is where scrolling past the end is brought
        // back; it must precede the use of ScrollLine below.
        m_state.ClampScroll(maxLine);
        page.translate(0, -m_state.ScrollLine() * kScrollLinePixels);
        painter.fillRect(page, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(page.adjusted(-1, -1, 0, 0));
        const QRectF full = m_layout.fullRect(QPageLayout::Millimeter);
        const QRectF paint = m_layout.paintRect(QPageLayout::Millimeter);
        const double scale = page.width() / full.width();
        const QRectF target(page.left() + paint.left() * scale, page.top() + paint.top() * scale,
                            paint.width() * scale, paint.height() * scale);
        // The device's pixels for each of the window's: the screen's ratio,
        // or that of an image the window is rendered into.
        const double devicePixelRatio = std::max(painter.deviceTransform().m11(), 1.0);
        painter.drawImage(target.topLeft(), PageImage(target.size(), devicePixelRatio));
    } catch (const std::exception&) {
        // Nothing drawn: the next paint tries again.
    }
}

void CPrintPreviewWnd::wheelEvent(QWheelEvent* event)
{
    m_state.Wheel(event->angleDelta().y());
    StateChanged();
    event->accept();
}

void CPrintPreviewWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_state.NextZoom();
    StateChanged();
}

void CPrintPreviewWnd::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        m_state.GoFirst();
        break;
    case Qt::Key_End:
        m_state.GoLast();
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        m_state.Previous();
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        m_state.Next();
        break;
    case Qt::Key_Up:
        m_state.ScrollLines(-1);
        break;
    case Qt::Key_Down:
        m_state.ScrollLines(1);
        break;
    default:
        // The base class ignores the key, which lets the dialog above handle it; the state has not
        // changed, so StateChanged is skipped.
        QWidget::keyPressEvent(event);
        return;
    }
    StateChanged();
}

CPrintPreviewDlg::CPrintPreviewDlg(CPreviewDocument& document, const QPageLayout& layout,
                                   qmt_settings::ISettings* settings, qmt_app_api::IAppEvents* events,
                                   QWidget* parent)
    : CDialog(TemplateId, parent), m_preview(new CPrintPreviewWnd(document, layout, this)),
      m_settings(settings), m_events(events)
{
    // Wraps a state change as a button handler; the state itself tells nobody, hence the
    // StateChanged after it.
    auto step = [this](auto action) {
        return [this, action] {
            action(m_preview->State());
            m_preview->StateChanged();
        };
    };
    OnCommand(FirstPageId, BN_CLICKED, step([](CPrintPreviewState& s) { s.GoFirst(); }));
    OnCommand(PreviousPageId, BN_CLICKED, step([](CPrintPreviewState& s) { s.Previous(); }));
    OnCommand(NextPageId, BN_CLICKED, step([](CPrintPreviewState& s) { s.Next(); }));
    OnCommand(LastPageId, BN_CLICKED, step([](CPrintPreviewState& s) { s.GoLast(); }));
    OnCommand(ZoomInId, BN_CLICKED, step([](CPrintPreviewState& s) { s.ZoomIn(); }));
    OnCommand(ZoomOutId, BN_CLICKED, step([](CPrintPreviewState& s) { s.ZoomOut(); }));
    OnCommand(PrintId, BN_CLICKED, [this] {
        m_printChosen = true;
        EndDialog(PrintChosenEndCode);
    });
    connect(m_preview, &CPrintPreviewWnd::pageChanged, this, [this] { UpdateBar(); });
}

// Fires however the preview ended, Print included. CTemporaryReportSettings restores the settings
// on this event, so the values it swapped in stay while the preview is open.
CPrintPreviewDlg::~CPrintPreviewDlg()
{
    if (m_events != nullptr)
        m_events->Fire(qmt_app_api::AppEventReportOutputEnded, false);
}

bool CPrintPreviewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pageFormat = qmt_plan::settings_detail::ReadString(m_settings, "ReportsPrintPreviewPageNumberFormat",
                                                         u"%1!d!/%2!d!");
    if (auto* area = findChild<QWidget*>(QStringLiteral("previewArea"))) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_preview);
    }
    const std::pair<int, int> icons[] = {
        {FirstPageId, FirstPageIconId}, {PreviousPageId, PreviousPageIconId}, {NextPageId, NextPageIconId},
        {LastPageId, LastPageIconId},   {ZoomInId, ZoomInIconId},             {ZoomOutId, ZoomOutIconId},
        {PrintId, PrintIconId},
    };
    // A button or icon that is missing is skipped.
    for (const auto& [control, icon] : icons)
        qmt_platform::SetButtonIcon(Control<QAbstractButton>(control), icon, QSize(32, 32));
    m_preview->setFocus();
    // No pageChanged has come yet, so the bar is filled once by hand; m_pageFormat must have been
    // read before.
    UpdateBar();
    return true;
}

void CPrintPreviewDlg::UpdateBar()
{
    const CPrintPreviewState& state = m_preview->State();
    if (auto* text = Control<QLabel>(PageTextId))
        text->setText(QString::fromStdU16String(PreviewPageText(m_pageFormat, state.CurrentPage(), state.PageCount())));
    // Previous shares the test of First, and Next that of Last: on page 1 of 3 the first two are
    // off and the next two on.
    const std::pair<int, bool> enabled[] = {
        {FirstPageId, state.CanGoFirst()}, {PreviousPageId, state.CanGoFirst()},
        {NextPageId, state.CanGoLast()},   {LastPageId, state.CanGoLast()},
        {ZoomInId, state.Zoom() < 2},      {ZoomOutId, state.Zoom() > 0},
    };
    for (const auto& [id, on] : enabled)
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(on);
}

} // namespace vm_filters
