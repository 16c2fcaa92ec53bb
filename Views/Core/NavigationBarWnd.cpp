/*
 * Runs a bar of seven date buttons and reduces each way of using it to one step number from 0 to
 * 6, sent to the parent widget. The step number ties the parts together: it indexes the button
 * array and the layout tables, and added to 1024 it is the command of a shortcut. Create has to
 * succeed before LoadSettings can style the buttons and before RecalcLayout does anything; after
 * that each resize lays the bar out again. The bar holds no date itself: NavigatedDate is a free
 * function that turns a first date and a step into the new date.
 */
#include "NavigationBarWnd.h"

#include "ControlHelpers.h"
#include "PlanPaneHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "QtText.h"
#include "ResourceLibrary.h"
#include "Trackers.h"
#include "ViewServices.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

using namespace qmt_plan::settings_detail;

namespace {

constexpr int kFirstButtonId = 120;
constexpr int kTodayTextId = 25100;

// The faces of the steps 1 to 6: arrows pointing back and forward.
const char16_t* const kArrowFaces[6] = {
    u"\u25C2", u"\u25B8", u"\u25C2\u25C2", u"\u25B8\u25B8", u"\u25C2\u25C2\u25C2", u"\u25B8\u25B8\u25B8"};

} // namespace

CNavigationBarWnd::CNavigationBarWnd(const ViewServices& services)
    : m_settings(services.plan.settings), m_host(services.host)
{
    // Gives the colours and ratios usable values, so the bar can be measured and painted even
    // before LoadSettings has run.
    SetDefaults();
    // Without tracking, Qt sends move events only while a mouse button is held, and mouseMoveEvent
    // could not switch the cursor for a pointer that merely passes over the bar.
    setMouseTracking(true);
}

CNavigationBarWnd::~CNavigationBarWnd() = default;

bool CNavigationBarWnd::Create(QWidget* owner)
{
    // Without an owner no button is made; the array stays null, which LoadSettings and
    // RecalcLayout both check for.
    if (owner == nullptr)
        return false;
    MakeHiddenChild(*this, owner, "VM6ViewsNavigationBarWnd");
    for (int step = 0; step < 7; ++step) {
        // The bar is the Qt parent and deletes the buttons; m_buttons holds plain pointers that
        // must not be deleted.
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("id%1").arg(kFirstButtonId + step));
        // Step 0 has its text from the resources, the others take the face one place lower: step
        // 3, a week back, shows kArrowFaces[2], the double arrow.
        button->setText(step == 0 ? qmt_platform::ToQString(qmt_plan::LoadPlanString(kTodayTextId))
                                  : qmt_platform::ToQString(kArrowFaces[step - 1]));
        button->setFocusPolicy(Qt::NoFocus);
        // Held down, a button keeps moving the date.
        button->setAutoRepeat(true);
        // The pressed signal acts as the button goes down, and auto repeat emits it again for each
        // repeat.
        connect(button, &QPushButton::pressed, this, [this, step] { SendStep(step); });
        button->hide();
        m_buttons[std::size_t(step)] = button;
    }
    // The commands are 1024 plus the step, which event() subtracts again: 1025 becomes step 1, a
    // day back. Only the key for today can be changed by a setting.
    if (!ReadBool(m_settings, "NavigationBarWndIgnoreShortcuts", false)) {
        AddCtrlShortcut(m_host, ReadInt(m_settings, "NavigationBarWndKeyCodeToday", 48), 1024, this);
        AddCtrlShortcut(m_host, 37, 1025, this);
        AddCtrlShortcut(m_host, 39, 1026, this);
    }
    return true;
}

void CNavigationBarWnd::SetDefaults()
{
    const QPalette colours = QApplication::palette();
    m_fontName.clear();
    m_boldFont = true;
    m_backgroundColor = ColorOf(colours.color(QPalette::Button));
    m_borderColor = qmt_draw::RGB(0, 0, 0);
    m_buttonTextColor = ColorOf(colours.color(QPalette::ButtonText));
    m_buttonBackgroundColor = ColorOf(colours.color(QPalette::Button));
    m_heightRatio = 100;
    m_minHeight = 19;
    m_showButtons = true;
    m_todayButtonWidthRatio = 150;
    m_dayButtonWidthRatio = 200;
    m_weekButtonWidthRatio = 200;
    m_monthButtonWidthRatio = 200;
}

void CNavigationBarWnd::LoadSettings()
{
    // Each read below takes the field's present value as its default, so starting from SetDefaults
    // keeps values of an earlier load from lingering when a key is gone.
    SetDefaults();
    m_fontName = ReadString(m_settings, "NavigationBarWndFontName", m_fontName);
    m_boldFont = ReadBool(m_settings, "NavigationBarWndBoldFont", m_boldFont);
    m_backgroundColor = ReadColor(m_settings, "NavigationBarWndBackgroundColor", m_backgroundColor);
    m_borderColor = ReadColor(m_settings, "NavigationBarWndBorderColor", m_borderColor);
    m_buttonTextColor = ReadColor(m_settings, "NavigationBarWndButtonTextColor", m_buttonTextColor);
    m_buttonBackgroundColor =
        ReadColor(m_settings, "NavigationBarWndButtonBackgroundColor", m_buttonBackgroundColor);
    m_heightRatio = ReadInt(m_settings, "NavigationBarWndHeightRatio", m_heightRatio);
    m_minHeight = ReadInt(m_settings, "NavigationBarWndMinHeight", m_minHeight);
    m_showButtons = ReadBool(m_settings, "NavigationBarWndShowButtons", m_showButtons);
    m_todayButtonWidthRatio =
        ReadInt(m_settings, "NavigationBarWndTodayButtonWidthRatio", m_todayButtonWidthRatio);
    m_dayButtonWidthRatio = ReadInt(m_settings, "NavigationBarWndDayButtonWidthRatio", m_dayButtonWidthRatio);
    m_weekButtonWidthRatio =
        ReadInt(m_settings, "NavigationBarWndWeekButtonWidthRatio", m_weekButtonWidthRatio);
    m_monthButtonWidthRatio =
        ReadInt(m_settings, "NavigationBarWndMonthButtonWidthRatio", m_monthButtonWidthRatio);

    // Before Create the array is null and only the fields are loaded; the fonts and style sheets
    // need a load after it.
    for (QPushButton* button : m_buttons) {
        if (button == nullptr)
            continue;
        QFont font = button->font();
        if (!m_fontName.empty())
            font.setFamily(qmt_platform::ToQString(m_fontName));
        font.setWeight(m_boldFont ? QFont::Bold : QFont::Normal);
        button->setFont(font);
        button->setStyleSheet(
            QStringLiteral(
                "QPushButton { color: %1; background-color: %2; border: 1px solid %3; padding: 0px; }"
                "QPushButton:pressed { background-color: %4; }")
                .arg(QtColor(m_buttonTextColor).name(), QtColor(m_buttonBackgroundColor).name(),
                     QtColor(m_borderColor).name(), QtColor(m_buttonBackgroundColor).darker(115).name()));
        button->update();
    }
    update();
}

int CNavigationBarWnd::GetBarHeight() const
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With a 17 pixel scroll bar, ratio 100 gives 17 and the minimum of 19 wins; ratio 150 gives
    // 25.
    return std::max(m_minHeight, scrollBar * m_heightRatio / 100);
}

void CNavigationBarWnd::RecalcLayout()
{
    // Create fills all seven entries in one loop, so the first one stands for the rest.
    if (m_buttons[0] == nullptr)
        return;
    const int width = this->width();
    const int b = height();
    // The faces follow the bar's height, as its buttons do.
    for (QPushButton* button : m_buttons) {
        QFont font = button->font();
        // Must come before the text is measured below, since the today button's width depends on
        // this font. A bar 19 pixels high gets a 10 pixel face.
        font.setPixelSize(std::max(7, b * 55 / 100));
        button->setFont(font);
    }
    // The today button is at least as wide as its text (with a margin of
    // half the bar's height), so a long word or a large font is not cut.
    const QPushButton& today = *m_buttons[0];
    const int textWidth = today.fontMetrics().horizontalAdvance(today.text()) + b / 2 + 2;
    const int t = std::max(b * m_todayButtonWidthRatio / 100, textWidth);
    const int f = b * m_dayButtonWidthRatio / 100;
    const int w = b * m_weekButtonWidthRatio / 100;
    const int m = b * m_monthButtonWidthRatio / 100;
    const int centre = m_center != 0 ? m_center : width / 2;
    const int half = (t + 2 * f + 2 * w + 2 * m) / 2;
    // Keeps the whole group inside the bar, then steps back to the today button's left edge. With
    // b = 20, default ratios and a short text, t is 30, the others are 40 and half is 135; in a
    // bar 600 wide a centre of 100 moves to 135, left is 120 and the outermost button starts at 0.
    // In a bar too narrow for the group the outer max wins.
    const int left = std::max(half, std::min(centre, width - half)) - t / 2;
    // Listed by step, not by place: from left to right the steps stand as 5, 3, 1, 0, 2, 4, 6, so
    // back and forward mirror each other around today.
    const int xs[7] = {left,         left - f,         left + t,        left - f - w,
                       left + t + f, left - f - w - m, left + t + f + w};
    const int widths[7] = {t, f, f, w, w, m, m};
    for (int step = 0; step < 7; ++step) {
        QPushButton* button = m_buttons[std::size_t(step)];
        button->setGeometry(xs[step], 0, widths[step], b);
        // m_showButtons takes effect here, so a changed value needs a new layout.
        button->setVisible(m_showButtons);
    }
}

void CNavigationBarWnd::SendStep(int step)
{
    qmt_controls::SendWindowMessage(parentWidget(), kNavigationStepMessage, std::uintptr_t(step), 0);
}

bool CNavigationBarWnd::event(QEvent* event)
{
    const bool message = DispatchWindowMessage(
        event, u"A command of the navigation bar",
        [this](unsigned id, std::uintptr_t wParam, std::intptr_t) -> std::optional<std::intptr_t> {
            // Accepts just the three shortcut commands; the range check also keeps the subtraction
            // below within steps 0 to 2.
            if (id != kCommandMessage || wParam < 1024 || wParam > 1026)
                return std::nullopt;
            SendStep(int(wParam - 1024));
            return 1;
        });
    if (message)
        return true;
    // The widget already has its new size when this event arrives, so the layout can read width()
    // and height().
    if (event->type() == QEvent::Resize)
        RecalcLayout();
    return QWidget::event(event);
}

void CNavigationBarWnd::paintEvent(QPaintEvent* event)
{
    const QRect area = rect();
    if (area.isEmpty() || event->region().isEmpty())
        return;
    QPainter painter(this);
    mxt::CMemoryDC memory(painter, area);
    qmt_draw::IDeviceContext& dc = memory.DC();
    dc.FillSolidRect({0, 0, area.width(), area.height()}, m_backgroundColor);
    dc.FillSolidRect({0, 0, area.width(), 1}, m_borderColor);
    dc.FillSolidRect({0, area.height() - 1, area.width(), area.height()}, m_borderColor);
}

void CNavigationBarWnd::mouseMoveEvent(QMouseEvent* event)
{
    // While some widget holds the mouse, a drag is running and its cursor must stay.
    if (QWidget::mouseGrabber() == nullptr)
        setCursor(m_notSplitter ? QCursor(Qt::ArrowCursor) : SizingCursor(Qt::Vertical));
    QWidget::mouseMoveEvent(event);
}

void CNavigationBarWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_notSplitter) {
        const QPoint screen = event->globalPosition().toPoint();
        // The point travels in screen coordinates, so the receiver need not know where the bar
        // lies. The press is used up here and does not reach the base class.
        qmt_controls::SendWindowMessage(parentWidget(), kNavigationSplitterMessage, 0,
                                        qmt_plan::MakePointParam(screen));
        return;
    }
    QWidget::mousePressEvent(event);
}

DayNumber NavigatedDate(DayNumber first, int step)
{
    DayNumber date = first;
    switch (step) {
    case NavigateToday:
        return GetToday();
    case NavigateDayBack:
        // Steps back by days stop short of falling below day 1: here day 1 stays, and a week back
        // leaves day 7 alone but takes day 8 to 1.
        return date > 1 ? date - 1 : date;
    case NavigateDayForward:
        return date + 1;
    case NavigateWeekBack:
        return date > 7 ? date - 7 : date;
    case NavigateWeekForward:
        return date + 7;
    case NavigateMonthBack:
        // The month functions change their argument in place, so the result is read from the local
        // copy.
        SubtractMonths(date, 1);
        return date;
    case NavigateMonthForward:
        AddMonths(date, 1);
        return date;
    default:
        return date;
    }
}
