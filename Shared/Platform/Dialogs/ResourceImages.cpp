/*
 * Turns numeric ids into Qt icons, images and cursors through the paths that ResourceEntryPath
 * builds from the current module. Without a module the path is empty, which ends in the same null
 * result or fallback as a missing image. Image lists are cut from one bitmap, and cursors are kept
 * for reuse by path.
 */
#include "ResourceImages.h"

#include "ResourceLibrary.h"

#include <QAbstractButton>
#include <map>

namespace qmt_platform {

QIcon LoadResIcon(int id)
{
    const QPixmap pixmap(ResourceEntryPath("icons", id, "png"));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QImage LoadResBitmap(int id)
{
    const QString path = ResourceEntryPath("bitmaps", id, "png");
    return path.isEmpty() ? QImage() : QImage(path);
}

std::vector<QPixmap> LoadResImageList(int id, int imageWidth)
{
    std::vector<QPixmap> images;
    QImage strip = LoadResBitmap(id);
    if (strip.isNull() || imageWidth <= 0)
        return images;
    // The loop below reads each scan line as QRgb values and clears their alpha, which needs
    // 32-bit pixels with an alpha channel.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == 0x00FF00FF)
                line[x] = 0;
    }
    // A strip 50 pixels wide with images of 16 is cut at 0, 16 and 32; the last 2 pixels are
    // dropped.
    for (int x = 0; x + imageWidth <= strip.width(); x += imageWidth)
        images.push_back(QPixmap::fromImage(strip.copy(x, 0, imageWidth, strip.height())));
    return images;
}

QIcon ImageListIcon(const std::vector<QPixmap>& images, int normal, int selected)
{
    if (normal < 0 || std::size_t(normal) >= images.size())
        return {};
    QIcon icon(images[std::size_t(normal)]);
    if (selected >= 0 && std::size_t(selected) < images.size())
        icon.addPixmap(images[std::size_t(selected)], QIcon::Selected);
    return icon;
}

QCursor LoadResCursor(int id, Qt::CursorShape fallback)
{
    const QString path = ResourceEntryPath("cursors", id, "png");
    if (path.isEmpty())
        return QCursor(fallback);
    // Windows set their cursors on every mouse move; one cursor object per
    // image keeps the window system from making a new cursor each time. The
    // cache is never freed: cursors must not outlive the application object,
    // and there are only a few of them.
    static auto* cache = new std::map<QString, QCursor>;
    if (const auto found = cache->find(path); found != cache->end())
        return found->second;
    // A failed load is not cached, so the next call tries the path again.
    const QImage image(path);
    if (image.isNull())
        return QCursor(fallback);
    // A missing hot spot key reads as 0, which puts the hot spot at the left or top edge.
    const QCursor cursor(QPixmap::fromImage(image), image.text(QStringLiteral("HotX")).toInt(),
                         image.text(QStringLiteral("HotY")).toInt());
    cache->emplace(path, cursor);
    return cursor;
}

bool SetButtonIcon(QAbstractButton* button, int iconId, QSize size)
{
    if (button == nullptr)
        return false;
    const QIcon icon = LoadResIcon(iconId);
    if (icon.isNull())
        return false;
    // The tool tip must be taken before the text is cleared; "&Open" becomes "Open", without the
    // mnemonic mark.
    if (button->toolTip().isEmpty())
        button->setToolTip(button->text().remove(QLatin1Char('&')));
    button->setText(QString());
    button->setIcon(icon);
    if (size.isValid())
        button->setIconSize(size);
    return true;
}

} // namespace qmt_platform
