#pragma once
// TextWnd.h: CTextWnd, the one-line text bar above a plan view: the info bar
// (what lies under the mouse) and the notes bar (the notes of the cell under
// the mouse). Its whole look comes from settings whose keys begin with the
// bar's own prefix ("ScheduleWndInfoBar", "RosterWndNotesBar", ...), so each
// bar of each view is configured on its own.

#include "qmt_drawing.h"
#include "qmt_settings.h"

#include <QFrame>
#include <string>

namespace qmt_plan {

class CTextWnd : public QFrame
{
public:
    // Takes the host's configuration store; the prefix starts every key but
    // "ScreenFontSize".
    explicit CTextWnd(std::string prefix);

    // Becomes a child of the parent with the id (object name "id<id>"),
    // hidden and of no size: the owner shows and places it. The extended
    // style (prefix + "WindowExStyle", default the static edge 0x20000)
    // gives the bar its sunken frame. False without a parent.
    bool Create(QWidget* parent, int id);
    void LoadSettings();
    void SetDefaults();
    // The font of the settings for this widget's resolution, its text height
    // and the indent.
    void UpdateFont();
    // The text on one line: carriage returns dropped, each line feed a blank.
    void SetText(std::u16string_view text);
    const std::u16string& GetText() const { return m_text; }
    // The height the bar wants: text height × window height ratio.
    int GetWantedHeight() const { return m_textHeight * m_windowHeightRatio / 100; }

    // Draws the bar's content into the client rectangle (the paint event
    // does this through a memory device context).
    void DrawContent(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client) const;

    std::u16string m_text;
    qmt_draw::LOGFONT m_font;
    qmt_settings::ISettings* m_settings = nullptr;
    std::string m_prefix;
    std::u16string m_fontName = u"Arial";
    bool m_bold = false;
    bool m_italic = false;
    double m_fontSize = 9.0;
    int m_fontSizeRatio = 100;
    COLORREF m_backgroundColor = qmt_draw::RGB(224, 224, 224);
    COLORREF m_textColor = qmt_draw::RGB(0, 0, 0);
    int m_windowHeightRatio = 130;
    int m_indentRatio = 25;
    int m_alignment = 0;
    int m_textHeight = 0;
    int m_indent = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string Key(const char* name) const { return m_prefix + name; }
};

} // namespace qmt_plan
