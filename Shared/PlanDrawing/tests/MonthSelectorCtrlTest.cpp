// The month selector: button layout with the remainders, the month texts
// from the locale, the fitted font, the click message and the disabled
// colours.

#include "MonthSelectorCtrl.h"

#include "PainterDC.h"
#include "PlanBaseTestHost.h"
#include "QtText.h"
#include "RecordingDC.h"
#include "UserFormats.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace qmt_plan;
using qmt_draw::CRecordingDC;
using qmt_draw::RecordedCall;

namespace {

class CParent : public QWidget
{
public:
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> clicks;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == qmt_controls::CWindowMessageEvent::EventType()) {
            auto* m = static_cast<qmt_controls::CWindowMessageEvent*>(e);
            if (m->message == kMonthSelectedMessage)
                clicks.emplace_back(m->wParam, m->lParam);
            m->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

std::u16string NoNames(const std::string&, LCTYPE)
{
    return {};
}

class MonthSelectorCtrlTest : public ::testing::Test
{
protected:
    void TearDown() override { qmt_toolkit::SetLocaleQuery(nullptr); }
    PlanBaseTestHost host;
};

} // namespace

TEST_F(MonthSelectorCtrlTest, ButtonsShareTheRemaindersFromTheTopLeft)
{
    CMonthSelectorCtrl control;
    control.resize(100, 41);
    control.RecalcLayout();
    const int widths[] = {17, 17, 17, 17, 16, 16};
    int left = 0;
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(control.m_buttons[k], (qmt_draw::RECT{left, 0, left + widths[k], 21})) << k;
        EXPECT_EQ(control.m_buttons[6 + k], (qmt_draw::RECT{left, 21, left + widths[k], 41})) << k;
        left += widths[k];
    }
}

TEST_F(MonthSelectorCtrlTest, MonthTextsAreTheFirstLetterOrTheNumber)
{
    CMonthSelectorCtrl english;
    EXPECT_EQ(english.m_monthTexts[0], u"J");
    EXPECT_EQ(english.m_monthTexts[11], u"D");
    qmt_toolkit::SetLocaleQuery(&NoNames);
    CMonthSelectorCtrl none;
    EXPECT_EQ(none.m_monthTexts[0], u"1");
    EXPECT_EQ(none.m_monthTexts[11], u"12");
}

// The views give the full month names; the buttons show the longest form
// that fits them at the user's font, so that a narrow corner shows "Sep"
// or "S" in a readable font rather than "September" in a tiny one.
TEST_F(MonthSelectorCtrlTest, ButtonsShowTheLongestFormOfTheNamesThatFitsAtTheUsersFont)
{
    const std::array<std::u16string, 12> names{u"January",   u"February", u"March",    u"April",
                                               u"May",       u"June",     u"July",     u"August",
                                               u"September", u"October",  u"November", u"December"};
    struct Case
    {
        int width;
        std::u16string september; // the form chosen, shown by one month
    };
    const Case cases[] = {{720, u"September"}, {270, u"Sep"}, {200, u"Sep"}, {60, u"S"}, {0, u"S"}};
    for (const Case& c : cases) {
        CMonthSelectorCtrl control;
        control.m_monthTexts = names;
        control.resize(c.width, 40);
        control.RecalcLayout();
        EXPECT_EQ(control.m_shownTexts[8], c.september) << c.width;
        EXPECT_EQ(control.m_shownTexts[4], c.september == u"S" ? u"M" : u"May") << c.width;
        if (c.september != u"S") {
            QFont user = QApplication::font();
            user.setFamily(qmt_platform::ToQString(control.m_fontName));
            const QFontMetrics metrics(user);
            // The fitted font (a cell height) is the user's font or larger,
            // give or take one step of the fitting.
            EXPECT_GE(control.m_font.lfHeight * 100, 90 * metrics.height()) << c.width;
            for (int i = 0; i < 12; ++i) {
                const auto& b = control.m_buttons[std::size_t(i)];
                EXPECT_LE(
                    metrics.horizontalAdvance(qmt_platform::ToQString(control.m_shownTexts[std::size_t(i)])),
                    b.right - b.left)
                    << c.width << ", month " << i;
            }
        }
        if (c.width > 0) {
            // In the fitted font every text stays clear of its button's
            // two-unit edges.
            qmt_draw::CImageDC measure(1, 1, control.logicalDpiY());
            measure.DC().SelectFont(control.m_font);
            for (int i = 0; i < 12; ++i) {
                const auto& b = control.m_buttons[std::size_t(i)];
                EXPECT_LE(measure.DC().GetTextExtent(control.m_shownTexts[std::size_t(i)]).cx + 4,
                          b.right - b.left)
                    << c.width << ", month " << i;
            }
        }
        CRecordingDC dc(CRecordingDC::DefaultPage());
        control.DrawContent(dc);
        const auto texts = dc.CallsOfKind(RecordedCall::Kind::DrawText);
        ASSERT_EQ(texts.size(), 12u);
        EXPECT_EQ(texts[8].text, c.september) << c.width << ": drawn as chosen";
    }
}

TEST_F(MonthSelectorCtrlTest, FontShrinksUntilEveryTextFitsAndStopsAtTheSmallestScale)
{
    CMonthSelectorCtrl control;
    control.resize(240, 40);
    control.RecalcLayout();
    EXPECT_DOUBLE_EQ(control.m_fontScale, 1.0);
    EXPECT_EQ(control.m_font.lfHeight, 17); // 85 % of the 20-pixel button, a cell height
    // Buttons that no font fits (their texts are shortened to one
    // character, which a font of a few pixels fits across, so the buttons
    // are lower than any text): the loop ends once the scale would fall to
    // 0.01, and the last font made (the last scale above it) stays.
    for (auto& text : control.m_monthTexts)
        text = u"A very long month name indeed";
    control.resize(12, 1);
    control.RecalcLayout();
    EXPECT_GT(control.m_fontScale, 0.01);
    EXPECT_LE(control.m_fontScale * 0.95, 0.01);
}

TEST_F(MonthSelectorCtrlTest, ClickSendsTheMonthToTheParentAndNothingBetweenButtons)
{
    CParent parent;
    CMonthSelectorCtrl control(&parent, 1234);
    control.resize(120, 40);
    control.RecalcLayout();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(25, 30), QPointF(25, 30), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &press);
    ASSERT_EQ(parent.clicks.size(), 1u);
    EXPECT_EQ(parent.clicks[0].first, 1234u);
    EXPECT_EQ(parent.clicks[0].second, 7);
    // The current month is the parent's to set.
    EXPECT_EQ(control.m_currentMonth, 0);
    EXPECT_EQ(control.HitTest({-1, 5}), -1);
    EXPECT_EQ(control.HitTest({120, 5}), -1);
    // A press beside every button (the mouse held by the control) chooses nothing.
    QMouseEvent beside(QEvent::MouseButtonPress, QPointF(120, 5), QPointF(120, 5), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &beside);
    EXPECT_EQ(parent.clicks.size(), 1u);
}

TEST_F(MonthSelectorCtrlTest, CurrentMonthIsSunkenAndDisabledButtonsTakeTheDisabledColours)
{
    CMonthSelectorCtrl control;
    control.resize(120, 40);
    control.RecalcLayout();
    control.m_currentMonth = 3;
    control.m_disabledBackgroundColor = qmt_draw::RGB(1, 2, 3);
    control.m_disabledTextColor = qmt_draw::RGB(4, 5, 6);
    control.setEnabled(false);
    CRecordingDC dc(CRecordingDC::DefaultPage());
    control.DrawContent(dc);
    const auto texts = dc.CallsOfKind(RecordedCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 12u);
    for (const RecordedCall& text : texts)
        EXPECT_EQ(text.textColour, qmt_draw::RGB(4, 5, 6));
    // The current month's text is moved one unit right and down.
    EXPECT_EQ(texts[3].rect, (qmt_draw::RECT{61, 1, 81, 21}));
    EXPECT_EQ(texts[4].rect, (qmt_draw::RECT{80, 0, 100, 20}));
    const auto fills = dc.CallsOfKind(RecordedCall::Kind::Fill);
    EXPECT_EQ(fills[0].brush.lbColor, qmt_draw::RGB(1, 2, 3));
    // Disabled, the current month still looks pressed: its outer top edge
    // takes the dark shade, a raised button's the light one. Each button
    // is its fill and the eight lines of its two edges.
    const auto colour = [&](QPalette::ColorRole role) {
        const QColor c = control.palette().color(role);
        return qmt_draw::RGB(c.red(), c.green(), c.blue());
    };
    ASSERT_EQ(fills.size(), 1u + 12u * 9u);
    EXPECT_EQ(fills[2 + 9 * 3].rect, (qmt_draw::RECT{60, 0, 80, 1}));
    EXPECT_EQ(fills[2 + 9 * 3].brush.lbColor, colour(QPalette::Dark));
    EXPECT_EQ(fills[2 + 9 * 4].rect, (qmt_draw::RECT{80, 0, 100, 1}));
    EXPECT_EQ(fills[2 + 9 * 4].brush.lbColor, colour(QPalette::Midlight));
}

TEST_F(MonthSelectorCtrlTest, PaintedControlAtScreenResolution)
{
    CMonthSelectorCtrl control;
    control.m_selectedBackgroundColor = qmt_draw::RGB(255, 0, 0);
    control.m_currentMonth = 0;
    control.resize(120, 40);
    const QImage image = control.grab().toImage();
    // Inside the sunken edge of January: the selected background.
    EXPECT_EQ(QColor(image.pixel(3, 17)), QColor(255, 0, 0));
    EXPECT_NE(QColor(image.pixel(23, 17)), QColor(255, 0, 0));
}
