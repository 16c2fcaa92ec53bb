#pragma once
// MonthSelectorCtrl.h: CMonthSelectorCtrl, twelve month buttons in a grid
// (two rows of six) above the time bar of the roster and schedule views. A
// click tells the parent which month was chosen (message 1374); the parent
// moves its first date there and sets the current month, drawn pressed.
// One font, fitted to the buttons, serves all twelve texts.
//
// The texts shown are the longest form of the month texts that fits the
// buttons at the user's font: the texts as given (the views give the full
// month names), their first three characters, or their first character;
// only when even the first characters need more room does the fitted font
// fall below the user's font.

#include "qmt_drawing.h"

#include <QWidget>
#include <array>
#include <string>

namespace qmt_plan {

// The message to the parent: wParam the control's id, lParam the month 0 to 11.
inline constexpr unsigned kMonthSelectedMessage = 1374;

class CMonthSelectorCtrl : public QWidget
{
public:
    // Month texts from the user's locale (the first character of each
    // abbreviated name, the month number when the locale has none), colours
    // from the palette, the face of the application font.
    explicit CMonthSelectorCtrl(QWidget* parent = nullptr, int id = 0);

    // Lays out the buttons in the client area, chooses the texts shown and
    // fits the font; then repaints. Also run on every resize.
    void RecalcLayout();
    // Draws the control into the context (the paint event does this through
    // a memory device context).
    void DrawContent(qmt_draw::IDeviceContext& dc) const;
    // The month whose button holds the client point, -1 between buttons.
    int HitTest(const QPoint& point) const;

    int GetId() const { return m_id; }

    qmt_draw::LOGFONT m_font;
    std::array<qmt_draw::RECT, 12> m_buttons{};
    std::array<std::u16string, 12> m_monthTexts;
    // The form of the month texts that the last layout chose.
    std::array<std::u16string, 12> m_shownTexts;
    int m_currentMonth = 0;
    int m_rows = 2;
    std::u16string m_fontName;
    bool m_bold = false;
    int m_textHeightRatio = 85;
    qmt_draw::COLORREF m_textColor = 0;
    qmt_draw::COLORREF m_selectedTextColor = 0;
    qmt_draw::COLORREF m_backgroundColor = 0;
    qmt_draw::COLORREF m_selectedBackgroundColor = 0;
    qmt_draw::COLORREF m_disabledBackgroundColor = 0;
    qmt_draw::COLORREF m_disabledTextColor = 0;
    // The scale of the fitted font (1.0 when the first try fitted).
    double m_fontScale = 1.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_id = 0;
};

} // namespace qmt_plan
