#pragma once
// NavigationBarWnd.h: CNavigationBarWnd, the thin bar with seven date
// buttons below a plan pane: today, one day, one week and one month back or
// forward. Each press (and each repeat while a button is held) sends the
// navigation step to the owner (message 1145); Ctrl+0, Ctrl+Left and
// Ctrl+Right do the same for today and single days. When the owner says so
// the bar is also the splitter between the panes above and below it: a press
// on the bar outside the buttons sends the owner message 1144.
//
// The window's object name is its window class name,
// "VM6ViewsNavigationBarWnd"; the buttons are "id120" to "id126".

#include "DayNumber.h"
#include "ViewHost.h"
#include "qmt_drawing.h"
#include "qmt_settings.h"

#include <QWidget>
#include <array>
#include <string>

class QPushButton;
struct ViewServices;

// Messages to the owner.
inline constexpr unsigned kNavigationSplitterMessage = 1144; // lParam the screen point of the press
inline constexpr unsigned kNavigationStepMessage = 1145;     // wParam the step 0 to 6

// Navigation steps of message 1145.
enum NavigationStep : int
{
    NavigateToday = 0,
    NavigateDayBack = 1,
    NavigateDayForward = 2,
    NavigateWeekBack = 3,
    NavigateWeekForward = 4,
    NavigateMonthBack = 5,
    NavigateMonthForward = 6,
};

// The first visible date after a navigation step from `first`: today, a day,
// a week or a month (the day clamped to the month's length) back or forward;
// `first` itself for an unknown step. The window clamps the result to its
// range.
DayNumber NavigatedDate(DayNumber first, int step);

class CNavigationBarWnd : public QWidget
{
public:
    // Reads the settings and adds the shortcuts of the services it is handed.
    explicit CNavigationBarWnd(const ViewServices& services);
    ~CNavigationBarWnd() override;

    // Becomes a hidden child of the owner (id 101) with its buttons, and adds
    // the shortcuts unless "NavigationBarWndIgnoreShortcuts" is on.
    bool Create(QWidget* owner);
    void LoadSettings();
    void SetDefaults();
    // Places the buttons centred on the centre (half the width while 0),
    // never starting left of the bar's left edge while the group fits.
    void RecalcLayout();
    // The height the owner gives the bar: the minimum height, or the height
    // of a horizontal scroll bar times the height ratio when that is more.
    int GetBarHeight() const;

    void SetSplitter(bool splitter) { m_notSplitter = !splitter; }
    bool IsSplitter() const { return !m_notSplitter; }
    void SetCenter(int centre) { m_center = centre; }
    QPushButton* GetButton(int step) const { return m_buttons[std::size_t(step)]; }

    qmt_settings::ISettings* m_settings = nullptr;
    bool m_notSplitter = true;
    int m_center = 0;
    std::u16string m_fontName;
    bool m_boldFont = true;
    qmt_draw::COLORREF m_backgroundColor = 0;
    qmt_draw::COLORREF m_borderColor = 0;
    qmt_draw::COLORREF m_buttonTextColor = 0;
    qmt_draw::COLORREF m_buttonBackgroundColor = 0;
    int m_heightRatio = 100;
    int m_minHeight = 19;
    bool m_showButtons = true;
    int m_todayButtonWidthRatio = 150;
    int m_dayButtonWidthRatio = 200;
    int m_weekButtonWidthRatio = 200;
    int m_monthButtonWidthRatio = 200;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SendStep(int step);

    ViewHost m_host;
    std::array<QPushButton*, 7> m_buttons{};
};
