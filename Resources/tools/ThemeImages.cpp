// Builds the images of the resource library from an installed icon theme,
// as the table theme-images.tsv says:
//
//   ThemeImages <table> <theme folder> <output folder>
//
// Each line of the table is "entry<TAB>size<TAB>names[<TAB>look]": the file
// to write under the output folder ("icons/336.png"), the edge in pixels,
// one theme name or several separated by commas (an image list: the images
// side by side, left to right) and the look: "normal" (the default),
// "disabled" (the same images faded, for buttons that cannot be used) or
// "cursor" (a cursor of the theme's cursor set, with its hot spot in the PNG
// text keys "HotX" and "HotY"). Lines starting with '#' and empty lines are
// skipped.
//
// Icons come from the theme's pixel-sized symbolic images
// ("<size>x<size>/<context>/<name>-symbolic.symbolic.png"): those are drawn
// for the size, so nothing is scaled, and are painted in one foreground
// colour as the desktop would paint them. A name, size or cursor the theme
// lacks ends the tool with a message, so the build fails instead of leaving
// a hole in the library.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// The theme's foreground colour, and the faded one of disabled buttons.
const QColor kForeground(0x2e, 0x34, 0x36);
const QColor kDisabled(0x2e, 0x34, 0x36, 0x60);

const char* const kContexts[] = {"actions", "apps",      "categories", "devices", "emblems", "emotes",
                                 "legacy",  "mimetypes", "places",     "status",  "ui"};

[[noreturn]] void Fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QImage SymbolicImage(const QString& theme, const QString& name, int size)
{
    for (const char* context : kContexts) {
        const QString path = QStringLiteral("%1/%2x%2/%3/%4-symbolic.symbolic.png")
                                 .arg(theme)
                                 .arg(size)
                                 .arg(QLatin1String(context), name);
        if (!QFileInfo::exists(path))
            continue;
        QImage image(path);
        if (image.isNull() || image.size() != QSize(size, size))
            Fail(QStringLiteral("%1: not a %2 x %2 image").arg(path).arg(size));
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    Fail(QStringLiteral("the theme %1 has no icon \"%2\" of %3 pixels").arg(theme, name).arg(size));
}

// The shape of a symbolic image (its alpha) in one colour.
QImage Paint(const QImage& shape, const QColor& colour)
{
    QImage out(shape.size(), QImage::Format_ARGB32);
    for (int y = 0; y < shape.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < shape.width(); ++x)
            line[x] =
                qRgba(colour.red(), colour.green(), colour.blue(), qAlpha(in[x]) * colour.alpha() / 255);
    }
    return out;
}

std::uint32_t Word(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        Fail(QStringLiteral("cursor file cut short"));
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// One image of an X cursor file: the one of the nominal size, else the
// nearest larger one. The format: "Xcur", header size, version, count of
// table entries (type, nominal size, position); an image chunk holds its
// header size, type, nominal size, version, width, height, hot spot x and y,
// delay and then width x height premultiplied ARGB words.
QImage CursorImage(const QString& theme, const QString& name, int size)
{
    const QString path = QStringLiteral("%1/cursors/%2").arg(theme, name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("the theme %1 has no cursor \"%2\"").arg(theme, name));
    const QByteArray data = file.readAll();
    if (!data.startsWith("Xcur"))
        Fail(QStringLiteral("%1: not an X cursor file").arg(path));
    constexpr std::uint32_t kImageType = 0xfffd0002;
    const std::uint32_t headerSize = Word(data, 4);
    const std::uint32_t count = Word(data, 12);
    qsizetype chosen = -1;
    std::uint32_t chosenSize = 0;
    for (std::uint32_t i = 0; i < count && i < 1000; ++i) {
        const qsizetype entry = qsizetype(headerSize) + qsizetype(i) * 12;
        if (Word(data, entry) != kImageType)
            continue;
        const std::uint32_t nominal = Word(data, entry + 4);
        const std::uint32_t wanted = std::uint32_t(size);
        // The smallest image not below the size, else the largest one.
        const bool better = chosen < 0 || (nominal >= wanted ? chosenSize < wanted || nominal < chosenSize
                                                             : chosenSize < wanted && nominal > chosenSize);
        if (better) {
            chosen = qsizetype(Word(data, entry + 8));
            chosenSize = nominal;
        }
    }
    if (chosen < 0)
        Fail(QStringLiteral("%1: no image").arg(path));
    const std::uint32_t width = Word(data, chosen + 16);
    const std::uint32_t height = Word(data, chosen + 20);
    if (width == 0 || height == 0 || width > 256 || height > 256)
        Fail(QStringLiteral("%1: bad image size").arg(path));
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    qsizetype at = chosen + qsizetype(Word(data, chosen));
    for (int y = 0; y < int(height); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < int(width); ++x, at += 4)
            line[x] = Word(data, at);
    }
    image.setText(QStringLiteral("HotX"), QString::number(Word(data, chosen + 24)));
    image.setText(QStringLiteral("HotY"), QString::number(Word(data, chosen + 28)));
    return image;
}

QImage BuildEntry(const QString& theme, const QStringList& names, int size, const QString& look)
{
    if (look == QLatin1String("cursor")) {
        if (names.size() != 1)
            Fail(QStringLiteral("a cursor takes one name"));
        return CursorImage(theme, names.front(), size);
    }
    if (look != QLatin1String("normal") && look != QLatin1String("disabled"))
        Fail(QStringLiteral("unknown look \"%1\"").arg(look));
    const QColor colour = look == QLatin1String("disabled") ? kDisabled : kForeground;
    QImage strip(size * int(names.size()), size, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int i = 0; i < names.size(); ++i)
        painter.drawImage(i * size, 0, Paint(SymbolicImage(theme, names[i], size), colour));
    painter.end();
    return strip;
}

void Run(const QString& tablePath, const QString& theme, const QString& outFolder)
{
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1").arg(tablePath));
    if (!QFileInfo(theme + QStringLiteral("/index.theme")).exists())
        Fail(QStringLiteral("%1 is not an icon theme (no index.theme)").arg(theme));
    int lineNumber = 0;
    while (!table.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool sizeOk = false;
        const int size = fields.size() >= 3 ? fields[1].toInt(&sizeOk) : 0;
        if (fields.size() < 3 || fields.size() > 4 || !sizeOk || size <= 0 || size > 256)
            Fail(QStringLiteral("%1:%2: not \"entry<TAB>size<TAB>names[<TAB>look]\"")
                     .arg(tablePath)
                     .arg(lineNumber));
        const QString look = fields.size() == 4 ? fields[3] : QStringLiteral("normal");
        try {
            const QImage image = BuildEntry(theme, fields[2].split(QLatin1Char(',')), size, look);
            const QString target = outFolder + QLatin1Char('/') + fields[0];
            QDir().mkpath(QFileInfo(target).path());
            if (!image.save(target, "PNG"))
                Fail(QStringLiteral("cannot write %1").arg(target));
        } catch (const std::runtime_error& error) {
            Fail(QStringLiteral("%1:%2: %3")
                     .arg(tablePath)
                     .arg(lineNumber)
                     .arg(QString::fromStdString(error.what())));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: ThemeImages <table> <theme folder> <output folder>\n");
        return 2;
    }
    try {
        Run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
            QString::fromLocal8Bit(argv[3]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ThemeImages: %s\n", error.what());
        return 1;
    }
    return 0;
}
