#pragma once
// Whether a plan grid paints every pixel of its client: its window skips the
// white fill of the repaint image, so a pixel it leaves alone would show
// whatever an earlier repaint left there.

#include <ControlHelpers.h>
#include <QImage>
#include <QPainter>
#include <functional>

namespace view_test {

// Draws into an image of `size` that starts in a colour no plan uses and
// counts the pixels still in it afterwards.
inline int UnpaintedPixels(const QSize& size,
                           const std::function<void(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client)>& draw)
{
    const QRgb marker = qRgb(0xFE, 0x01, 0xFD);
    QImage image(size, QImage::Format_RGB32);
    image.fill(marker);
    {
        QPainter painter(&image);
        qmt_draw::CPainterDC dc(painter);
        draw(dc, {0, 0, size.width(), size.height()});
    }
    int left = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            left += line[x] == marker;
    }
    return left;
}

} // namespace view_test
