#pragma once
// StaffTitleWnd.h: CStaffTitleWnd, the title bar of the staff view: the
// evaluation period, optionally the plan type, the selected groups with the
// number of their employees and the active filter, joined by a separator.
// Its background turns pink while the plan filter is on. Two optional arrow
// buttons move the evaluation period by its own length; a double click asks
// the host for its evaluation-period dialog.
//
// The window's object name is its window class, "VM6ViewsStaffTitleWnd".

#include "DayNumber.h"
#include "ViewServices.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <string>

class CTimerButton;

namespace qmt_toolkit {
class CSelectionState;
}

class CStaffTitleWnd : public QWidget
{
public:
    CStaffTitleWnd(const ViewServices& services, qmt_toolkit::CSelectionState& selection);

    // A visible child of the frame with its two hidden buttons; false
    // without a frame.
    bool Create(QWidget* frame);
    void SetDefaults();
    void LoadSettings();
    void CreateFonts();
    void UpdateTitle();
    // Moves the period back or forth, writes it and announces the settings
    // change (the views reload on it).
    void StepPeriod(bool forward);

    const std::u16string& GetTitle() const { return m_title; }
    int GetLineHeight() const { return m_lineHeight; }
    int GetWantedHeight() const { return m_lineHeight * m_heightRatio / 100; }
    int GetIndent() const { return m_indent; }
    int GetButtonSize() const { return m_lineHeight * m_buttonSizeRatio / 100; }
    bool ShowsButtons() const { return m_showButtons; }
    CTimerButton* GetButton(bool next) const { return next ? m_next : m_previous; }

protected:
    // Every event handler runs guarded: nothing escapes into Qt.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ViewServices m_services;
    qmt_toolkit::CSelectionState& m_selection;
    CTimerButton* m_previous = nullptr;
    CTimerButton* m_next = nullptr;
    std::u16string m_title;
    QFont m_font;
    int m_lineHeight = 0;
    int m_indent = 0;
    int m_spacing = 0;

    int m_planType = 0;
    QString m_fontName;
    double m_fontSize = 9.0;
    int m_fontSizeRatio = 125;
    bool m_bold = true;
    bool m_italic = false;
    bool m_periodStartEnd = true;
    int m_heightRatio = 170;
    int m_spacingRatio = 50;
    bool m_showButtons = false;
    int m_buttonSizeRatio = 100;
    DayNumber m_periodStart = 0;
    DayNumber m_periodEnd = 0;
    bool m_union = true;
    bool m_filterActive = false;
    bool m_showPlanType = false;
    std::u16string m_groupFormat;
    std::u16string m_separator;
    int m_indentRatio = 50;
    int m_borderWidth = 1;
    QColor m_borderColor;
};
