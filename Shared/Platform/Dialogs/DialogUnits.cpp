/*
 * Measures a font in dialog units, converts lengths between those units and pixels, and rewrites a
 * dialog template with its lengths in pixels. CDialogUnits reads the font only when constructed;
 * its conversions and DialogMargins work from the two base values kept then. TemplateInPixels
 * streams the template's XML from a reader to a writer and replaces just the numbers that the axis
 * helpers recognise as lengths. Nothing in the result marks it as converted, so a second pass
 * would scale the sizes again.
 */
#include "DialogUnits.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qmt_platform {

namespace {

// Sizes at or above this are Qt's "no limit" and stay as they are.
constexpr int kNoLimit = 16777215;

// The dialog margin of the common desktop guidelines.
constexpr int kMarginUnits = 7;

enum class Axis
{
    // Not a length to scale: the text is copied as it stands.
    None,
    X,
    Y
};

// The axis of a number inside a size property, by its element.
Axis AxisOfSizeElement(QStringView element)
{
    if (element == u"x" || element == u"width")
        return Axis::X;
    if (element == u"y" || element == u"height")
        return Axis::Y;
    return Axis::None;
}

bool IsSizeProperty(QStringView name)
{
    return name == u"geometry" || name == u"minimumSize" || name == u"maximumSize" || name == u"baseSize" ||
           name == u"sizeHint";
}

// The axis of a layout's margin or spacing property; None for other properties.
Axis AxisOfLayoutProperty(QStringView name)
{
    // Plain "spacing" names no direction, so it is scaled horizontally even in a vertical layout.
    if (name == u"leftMargin" || name == u"rightMargin" || name == u"horizontalSpacing" || name == u"spacing")
        return Axis::X;
    if (name == u"topMargin" || name == u"bottomMargin" || name == u"verticalSpacing")
        return Axis::Y;
    return Axis::None;
}

} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetricsF metrics(font);
    // The average keeps its fraction: 338 pixels for the 52 letters give 6.5. Rounding waits until
    // a length is converted.
    m_baseX = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    m_baseY = metrics.height();
    // A font without metrics (no font database) still gives usable units.
    if (!(m_baseX > 0))
        m_baseX = 6;
    // The negated test also catches NaN. Both bases must be positive because the FromPixels
    // methods divide by them.
    if (!(m_baseY > 0))
        m_baseY = 13;
}

int CDialogUnits::ToPixelsX(int units) const
{
    // With a base of 6, 7 units are 10.5 pixels; lround takes halves away from zero, giving 11.
    return static_cast<int>(std::lround(units * m_baseX / 4.0));
}

int CDialogUnits::ToPixelsY(int units) const
{
    return static_cast<int>(std::lround(units * m_baseY / 8.0));
}

int CDialogUnits::FromPixelsX(int pixels) const
{
    // Rounding makes a round trip inexact: with a base of 6, 10 pixels become 7 units, which
    // convert back to 11 pixels.
    return static_cast<int>(std::lround(pixels * 4.0 / m_baseX));
}

int CDialogUnits::FromPixelsY(int pixels) const
{
    return static_cast<int>(std::lround(pixels * 8.0 / m_baseY));
}

// The larger value wins on each side separately: with a horizontal base of 6, a style margin of 9
// gives way to 11.
QMargins CDialogUnits::DialogMargins(const QWidget& dialog) const
{
    QStyle* style = dialog.style();
    const auto metric = [&](QStyle::PixelMetric which) { return style->pixelMetric(which, nullptr, &dialog); };
    return {std::max(ToPixelsX(kMarginUnits), metric(QStyle::PM_LayoutLeftMargin)),
            std::max(ToPixelsY(kMarginUnits), metric(QStyle::PM_LayoutTopMargin)),
            std::max(ToPixelsX(kMarginUnits), metric(QStyle::PM_LayoutRightMargin)),
            std::max(ToPixelsY(kMarginUnits), metric(QStyle::PM_LayoutBottomMargin))};
}

QByteArray TemplateInPixels(const QByteArray& templateText, const CDialogUnits& units, bool* ownMargins)
{
    // Cleared first, since the loop below only ever sets it to true.
    if (ownMargins)
        *ownMargins = false;
    QByteArray out;
    QXmlStreamReader reader(templateText);
    QXmlStreamWriter writer(&out);
    // The open elements, and for each open <property> its name.
    std::vector<QString> elements;
    std::vector<QString> properties;
    // Both depths count open elements, so 1 and 1 means directly in the top widget's outer layout,
    // not in a nested one.
    int widgetDepth = 0;
    int layoutDepth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            if (name == u"widget")
                ++widgetDepth;
            if (name == u"layout")
                ++layoutDepth;
            if (name == u"property") {
                const QString property = reader.attributes().value(QStringLiteral("name")).toString();
                // A margin of the outer layout: the first layout of the top widget.
                if (ownMargins && widgetDepth == 1 && layoutDepth == 1 && elements.size() >= 1 &&
                    elements.back() == u"layout" && property.endsWith(QStringLiteral("Margin")))
                    *ownMargins = true;
                // Pushed even when the name is empty, so that each closing property pops its own
                // entry.
                properties.push_back(property);
            }
            elements.push_back(name);
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = reader.name();
            if (name == u"widget")
                --widgetDepth;
            if (name == u"layout")
                --layoutDepth;
            if (name == u"property" && !properties.empty())
                properties.pop_back();
            if (!elements.empty())
                elements.pop_back();
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace() && !properties.empty() &&
                   elements.size() >= 2) {
            // A number of a size property (property > rect|size > x) or of a
            // layout's margin or spacing (property > number).
            const QString& property = properties.back();
            const QString& element = elements.back();
            Axis axis = Axis::None;
            // For a width, the stack ends in property, rect, width, so the property element is
            // third from the top.
            if (IsSizeProperty(property) && elements.size() >= 3 && elements[elements.size() - 3] == u"property")
                axis = AxisOfSizeElement(element);
            else if (element == u"number" && elements[elements.size() - 2] == u"property")
                axis = AxisOfLayoutProperty(property);
            bool ok = false;
            const int value = reader.text().toInt(&ok);
            if (axis != Axis::None && ok && value < kNoLimit) {
                // With bases 6 and 13, a width of 200 becomes 300 and a height of 100 becomes 163
                // (162.5 rounded).
                const int pixels = axis == Axis::X ? units.ToPixelsX(value) : units.ToPixelsY(value);
                writer.writeCharacters(QString::number(pixels));
                // Skips the copy below, which would write the old number after the new one.
                continue;
            }
        }
        writer.writeCurrentToken(reader);
    }
    // Output written before the error is incomplete, so it is dropped.
    if (reader.hasError())
        return templateText;
    return out;
}

} // namespace qmt_platform
