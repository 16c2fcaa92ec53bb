// The text bar: one line from any text, its settings under its own prefix
// with the screen font fallback, the indent on either side, and its pixels.

#include "TextWnd.h"

#include "DrawBase.h"
#include "PainterDC.h"
#include "PlanBaseTestHost.h"
#include "RecordingDC.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace qmt_plan;
using qmt_draw::CRecordingDC;
using qmt_draw::RecordedCall;

namespace {

// gtest builds a new fixture for each test, so every test starts with its own host and no setting
// stored by one reaches the next.
class TextWndTest : public ::testing::Test
{
protected:
    PlanBaseTestHost host;
};

} // namespace

// A carriage return with its line feed becomes one blank, not two, and the break at the very end
// leaves no trailing blank.
TEST_F(TextWndTest, LineBreaksBecomeBlanks)
{
    CTextWnd bar("ScheduleWndNotesBar");
    bar.SetText(u"first\r\nsecond\nthird\r");
    EXPECT_EQ(bar.GetText(), u"first second third");
}

TEST_F(TextWndTest, SettingsComeFromThePrefixAndTheFontNameFallsBackToTheScreenFont)
{
    host.settings->SetString("ScreenFontName", u"DejaVu Sans");
    host.settings->SetString("ScreenFontSize", u"12");
    host.settings->SetColor("RosterWndInfoBarTextColor", qmt_draw::RGB(10, 20, 30));
    host.settings->SetInt("RosterWndInfoBarTextAlign", 2);
    // Stored for another bar as a decoy: reading 1 instead of 2 would mean that the bar ignored
    // its own prefix.
    host.settings->SetInt("ScheduleWndInfoBarTextAlign", 1);
    CTextWnd bar("RosterWndInfoBar");
    bar.LoadSettings();
    EXPECT_EQ(bar.m_fontName, u"DejaVu Sans");
    EXPECT_DOUBLE_EQ(bar.m_fontSize, 12.0);
    EXPECT_EQ(bar.m_textColor, qmt_draw::RGB(10, 20, 30));
    EXPECT_EQ(bar.m_alignment, 2);
    // The bar's own font name takes precedence over the screen font once it is stored, and
    // LoadSettings has to run again to pick it up.
    host.settings->SetString("RosterWndInfoBarFontName", u"Liberation Serif");
    bar.LoadSettings();
    EXPECT_EQ(bar.m_fontName, u"Liberation Serif");
}

// UpdateFont turns name, size and ratio into the font and its text height. Double the size need
// not give exactly double the height in whole pixels, so more than one and a half times is enough:
// above 21 if the plain bar has 14.
TEST_F(TextWndTest, TheFontSizeRatioScalesTheScreenFontSize)
{
    host.settings->SetString("ScreenFontName", u"DejaVu Sans");
    host.settings->SetString("ScreenFontSize", u"12");
    host.settings->SetInt("RosterWndNotesBarFontSizeRatio", 200);
    CTextWnd plain("RosterWndInfoBar");
    CTextWnd large("RosterWndNotesBar");
    plain.LoadSettings();
    large.LoadSettings();
    EXPECT_EQ(plain.m_fontSizeRatio, 100);
    EXPECT_EQ(large.m_fontSizeRatio, 200);
    plain.UpdateFont();
    large.UpdateFont();
    EXPECT_GT(large.m_textHeight, plain.m_textHeight * 3 / 2);
}

TEST_F(TextWndTest, RightAlignedTextEndsTheIndentLeftOfTheEdge)
{
    CTextWnd bar("CalendarWndInfoBar");
    bar.m_alignment = AlignRight;
    // Height and indent are set by hand, so the result does not depend on an installed font. The
    // indent is 16 * 25 / 100 = 4, the text ends at 200 - 4 = 196 and starts at 196 - 30 = 166.
    bar.m_textHeight = 16;
    bar.m_indent = 16 * 25 / 100;
    bar.SetText(u"abc");
    CRecordingDC dc;
    bar.DrawContent(dc, {0, 0, 200, 20});
    const auto lines = dc.CallsOfKind(RecordedCall::Kind::TextLine);
    ASSERT_EQ(lines.size(), 1u);
    // "abc" is 30 units wide in the recording context: it ends at 196.
    qmt_draw::POINT at{166, 0};
    // The recorded positions are in device units, so the expected point is converted through the
    // same context before comparing.
    dc.LPtoDP(&at, 1);
    EXPECT_DOUBLE_EQ(lines[0].deviceX, at.x);
    // An empty text paints the background alone.
    dc.ClearCalls();
    bar.SetText(u"");
    bar.DrawContent(dc, {0, 0, 200, 20});
    EXPECT_EQ(dc.CallsOfKind(RecordedCall::Kind::Fill).size(), 1u);
    EXPECT_TRUE(dc.CallsOfKind(RecordedCall::Kind::TextLine).empty());
}

// The text has 29 characters, 290 units in the recording context, against a bar of 50. It must
// still start at its indent of 4 and lose its end, not its beginning.
TEST_F(TextWndTest, NarrowBarCutsTheTextAtItsRightEdge)
{
    CTextWnd bar("ScheduleWndInfoBar");
    bar.LoadSettings();
    bar.m_indent = 4;
    bar.SetText(u"a long text that does not fit");
    CRecordingDC dc;
    bar.DrawContent(dc, {0, 0, 50, 20});
    const auto lines = dc.CallsOfKind(RecordedCall::Kind::TextLine);
    ASSERT_EQ(lines.size(), 1u);
    qmt_draw::POINT at{4, 0};
    dc.LPtoDP(&at, 1);
    EXPECT_DOUBLE_EQ(lines[0].deviceX, at.x);

    // On an image nothing lies right of the bar's edge.
    qmt_draw::CImageDC image(100, 20);
    bar.UpdateFont();
    bar.DrawContent(image.DC(), {0, 0, 50, 20});
    const QImage& pixels = image.Finish();
    // Guards against an empty success: a bar that drew no text at all would also leave the right
    // half white.
    bool inked = false;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 50; ++x)
            inked = inked || QColor(pixels.pixel(x, y)) != QColor(224, 224, 224);
        for (int x = 50; x < 100; ++x)
            ASSERT_EQ(QColor(pixels.pixel(x, y)), QColor(Qt::white)) << x << "," << y;
    }
    EXPECT_TRUE(inked);
}

TEST_F(TextWndTest, PaintedBarShowsItsBackgroundAndFrame)
{
    // Declared before the bar so that it is destroyed after it. A Qt parent deletes the children
    // it still has, and the bar lives on the stack.
    QWidget parent;
    CTextWnd bar("ScheduleWndInfoBar");
    ASSERT_TRUE(bar.Create(&parent, 101));
    EXPECT_EQ(bar.objectName(), QStringLiteral("id101"));
    bar.LoadSettings();
    bar.UpdateFont();
    EXPECT_GT(bar.m_textHeight, 0);
    // The bar wants 130 percent of its text height, rounded down: 26 for a height of 20.
    // UpdateFont has to come first, since the height is derived from the font.
    EXPECT_EQ(bar.GetWantedHeight(), bar.m_textHeight * 130 / 100);
    bar.setGeometry(0, 0, 120, bar.GetWantedHeight());
    bar.SetText(u"Info");
    const QImage image = bar.grab().toImage();
    // Inside the one-pixel sunken frame the bar is light grey (224, 224, 224).
    EXPECT_EQ(QColor(image.pixel(image.width() - 3, 2)), QColor(224, 224, 224));
    EXPECT_NE(QColor(image.pixel(0, 0)), QColor(224, 224, 224));
    // Without a parent, Create reports failure.
    EXPECT_FALSE(CTextWnd("x").Create(nullptr, 1));
}
