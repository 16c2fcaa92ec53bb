#pragma once
// Dialog units: the measure in which dialog templates give positions and
// sizes, so that a dialog grows with its font instead of clipping its texts.
// One horizontal unit is a quarter of the dialog font's average character
// width, one vertical unit an eighth of its height.
//
// The template loader turns the template's sizes (the dialog's size, minimum
// and maximum sizes, layout margins and spacings) from dialog units into
// pixels of the dialog's font before Qt reads the template, and gives the
// template's outer layout the dialog margins unless the template sets its
// own (an embedded part of another dialog sets them to 0).

#include <QByteArray>
#include <QMargins>

class QFont;
class QWidget;

namespace qmt_platform {

class CDialogUnits
{
public:
    // The base units of the font: the average width of the 52 Latin letters
    // and the line height, in pixels.
    explicit CDialogUnits(const QFont& font);
    CDialogUnits(double baseX, double baseY) : m_baseX(baseX), m_baseY(baseY) {}

    double BaseX() const { return m_baseX; }
    double BaseY() const { return m_baseY; }

    // Dialog units to pixels, rounded to the nearest pixel.
    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    // Pixels to dialog units, rounded (for sizes handed to plug-in pages).
    int FromPixelsX(int pixels) const;
    int FromPixelsY(int pixels) const;

    // The margins between a dialog's edge and its controls: 7 dialog units,
    // at least the margins the widget's style asks for.
    QMargins DialogMargins(const QWidget& dialog) const;

private:
    double m_baseX;
    double m_baseY;
};

// The template text with its sizes turned from dialog units into pixels.
// `ownMargins` tells whether the template's outer layout sets its margins.
// A template that cannot be read comes back unchanged (Qt's loader then
// reports it).
QByteArray TemplateInPixels(const QByteArray& templateText, const CDialogUnits& units, bool* ownMargins = nullptr);

} // namespace qmt_platform
