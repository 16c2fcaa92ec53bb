/*
 * Tests line breaking on its own and then the objects a report page can hold. Line breaking is
 * checked against fixed examples, against a slow step-by-step version and against a limit on the
 * characters measured. The object tests create an object through a report, add it to a page and
 * draw that page on a recording context. They then compare the recorded calls: kind, rectangle,
 * font, pen, brush and colours. Objects are placed with y growing downwards while recorded logical
 * y is negative below the top, so an object at y 20 is expected at -20.
 */
#include "PageObjects.h"

#include "ReportFixture.h"

#include <functional>
#include <random>

using namespace qmt_print_lib;
using namespace qmt_draw;
using Kind = RecordedCall::Kind;

// The break falls where the text still fits exactly: "one two" has 7 characters, 70 wide, and
// stays whole in 70. Blanks at a break are dropped. A line end after the last line adds no empty
// line, but an empty line between two others is kept.
TEST(WrapTextLines, BreaksAtTheLastBlankAndCutsLongWords)
{
    struct Case
    {
        std::u16string text;
        int width;
        // Without wrapping only line ends split the text, so a line keeps its full length however
        // narrow the width is.
        bool wrap;
        // A character wider than the column still gets its line, and the empty rest after it
        // counts as one more: "W" in 5 gives two lines.
        std::vector<std::u16string> lines;
    };
    // Every character is 10 wide.
    const Case cases[] = {
        {u"", 100, true, {}},
        {u"A\r\nB\n", 100, true, {u"A", u"B"}},
        {u"a\rb", 100, true, {u"ab"}}, // a carriage return inside a line goes too
        {u"x\n\ny", 100, true, {u"x", u"", u"y"}},
        {u"trailing \t\nnext", 100, true, {u"trailing", u"next"}},
        {u"a  b", 10, true, {u"a", u"b"}},
        {u"one two three", 70, true, {u"one two", u"three"}},
        {u"abcdef", 30, true, {u"abc", u"def"}},
        {u"abcdef", 30, false, {u"abcdef"}},
        {u"W", 5, true, {u"W", u""}},
        {u"\U0001F600\U0001F600\U0001F600", 20, true, {u"\U0001F600\U0001F600", u"\U0001F600"}},
        {u"   longword", 50, true, {u"  ", u"longw", u"ord"}},
        {u" longword", 50, true, {u" long", u"word"}}, // nothing before the blank: the word is cut
    };
    for (const auto& c : cases) {
        CRecordingDC dc;
        std::vector<std::u16string> lines;
        EXPECT_EQ(WrapTextLines(lines, c.text, dc, c.width, c.wrap), static_cast<int>(c.lines.size()));
        EXPECT_EQ(lines, c.lines) << c.width;
    }
}

// New lines go behind those already in the vector, and the result counts the whole vector: one
// kept and two new make 3. A caller who wants only the new ones has to subtract the old size.
TEST(WrapTextLines, AppendsAndCountsWhatIsThere)
{
    CRecordingDC dc;
    std::vector<std::u16string> lines{u"kept"};
    EXPECT_EQ(WrapTextLines(lines, u"ab cd", dc, 20, true), 3);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"kept", u"ab", u"cd"}));
}

namespace {

// A device whose characters differ in width ("i" 4, "W" 14, a surrogate pair
// 12, anything else 10) and that counts the characters it is asked to measure.
class CountingDC final : public CDeviceContextBase
{
public:
    CountingDC() : CDeviceContextBase(CRecordingDC::DefaultPage()) {}
    // Mutable because measuring is const. It counts UTF-16 units, so a surrogate pair adds 2
    // although it is one character of width 12.
    mutable long long measured = 0;
    TEXTMETRIC GetTextMetrics() const override
    {
        TEXTMETRIC metrics;
        metrics.tmHeight = 40;
        return metrics;
    }

protected:
    double MeasureDeviceText(std::u16string_view text) const override
    {
        measured += static_cast<long long>(text.size());
        double width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // The high half takes the next unit with it, so the pair is 12 wide once. The bounds
            // check makes a high half at the very end an ordinary character of 10.
            if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) {
                width += 12;
                ++i;
            } else {
                width += text[i] == u'i' ? 4 : text[i] == u'W' ? 14 : 10;
            }
        }
        // The widths above are logical units, like the column widths in the tests, while this
        // method answers in device units.
        return ToDeviceLengthX(width);
    }
    // Wrapping only measures, so the drawing overrides can stay empty.
    void DeviceLine(double, double, double, double) override {}
    void DeviceRectangle(const DeviceRect&) override {}
    void DeviceFill(const DeviceRect&, const LOGBRUSH&) override {}
    void DeviceText(double, double, std::u16string_view, const DeviceRect*) override {}
    void DeviceBitmap(const Bitmap&, const DeviceRect&, int, int, int, int) override {}
    void DevicePolygon(const std::vector<double>&) override {}
    void DeviceEllipse(const DeviceRect&) override {}
};

// Line breaking of one line of text done step by step: shorten to the last
// blank until it fits, else cut characters one at a time.
std::vector<std::u16string> BrokenStepByStep(std::u16string_view text, IDeviceContext& dc, int width)
{
    // Text exactly as wide as the column fits; only wider text is broken.
    const auto fits = [&](std::u16string_view s) { return MeasureTextWidth(dc, s) <= width; };
    // Both halves must be present and in order. The size is tested first so that s[i + 1] is not
    // read past the end.
    const auto isPair = [](std::u16string_view s, size_t i) {
        return i + 1 < s.size() && s[i] >= 0xD800 && s[i] <= 0xDBFF && s[i + 1] >= 0xDC00 &&
               s[i + 1] <= 0xDFFF;
    };
    // Only trailing space goes here, so the first line keeps its indentation. The rests inserted
    // further down lose space at both ends.
    std::vector<std::u16string> lines{std::u16string(TrimTrailingWideSpace(text))};
    // The vector grows during the loop: the rest of a broken line is inserted right behind it and
    // is the next one looked at. This ends because a broken line keeps at least one character, so
    // the rest gets shorter each time.
    for (size_t i = 0; i < lines.size(); ++i) {
        // This has to be a copy. The entry is overwritten with its first part before the rest is
        // taken from the old text, and the insertion may move the vector's storage.
        const std::u16string line = lines[i];
        if (line.empty() || fits(line))
            continue;
        std::u16string s = line;
        // Each round gives up the text from the last blank on and tries again. A part made only of
        // blanks is not trimmed, so "   longword" in 50 becomes its first two blanks, which fit
        // and form a line of their own.
        for (size_t blank; (blank = s.rfind(u' ')) != std::u16string::npos;) {
            std::u16string_view p = std::u16string_view(s).substr(0, blank);
            if (p.find_first_not_of(u' ') != std::u16string_view::npos)
                p = TrimTrailingWideSpace(p);
            // With nothing in front of the blank, as in " longword", s stays as it is and is left
            // to the cutting below.
            if (p.empty())
                break;
            s = std::u16string(p);
            if (fits(s))
                break;
        }
        // Characters are cut only if s has no blank or its last one is the first character. In "
        // longword" at 50 the leading blank counts as one of the five characters kept, which gives
        // " long".
        const size_t blank = s.rfind(u' ');
        if (blank == std::u16string::npos || blank == 0) {
            // Stops at a single character or pair even if that is too wide; otherwise an empty
            // line would be split off forever. A pair at the end is removed as a whole, so no line
            // ends in half a character.
            while (!fits(s) && !(s.size() == 1 || (s.size() == 2 && isPair(s, 0))))
                s.erase(s.size() >= 2 && isPair(s, s.size() - 2) ? s.size() - 2 : s.size() - 1);
        }
        lines[i] = s;
        // The rest starts right behind the part kept, and trimming drops the blanks at the break.
        // If nothing remains, an empty line is still inserted, which is the second line of "W" in
        // 5.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                     std::u16string(TrimWideSpace(std::u16string_view(line).substr(s.size()))));
    }
    return lines;
}

} // namespace

// Compares the real function with the step-by-step one on 2000 texts. The pieces hold no line
// ends, because the slow version handles just one line of text.
TEST(WrapTextLines, BreaksAsStepByStepForManyTexts)
{
    const std::u16string pieces[] = {u"a", u"i", u"W", u"\U0001F600", u" ", u" ", u"  ", u"\t", u"word"};
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(85);
    CountingDC dc;
    for (int n = 0; n < 2000; ++n) {
        std::u16string text;
        const int count = static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % std::size(pieces)];
        // Widths run from 5 to 124. The smallest is narrower than most characters here, which
        // covers lines holding a single character that does not fit.
        const int width = 5 + static_cast<int>(random() % 120);
        std::vector<std::u16string> lines;
        WrapTextLines(lines, text, dc, width, true);
        // An empty text yields no line at all, while the slow version would return one empty line,
        // so that case is answered separately.
        ASSERT_EQ(lines, text.empty() ? std::vector<std::u16string>{} : BrokenStepByStep(text, dc, width))
            << std::string(text.begin(), text.end()) << " in " << width;
    }
}

// A long note in a narrow column: each line costs the measures of what fits
// on it and of the rest once, not one measure per word of the rest.
TEST(WrapTextLines, ALongTextIsMeasuredAboutOnceALine)
{
    // 1000 words of five letters, each followed by a blank: there is a break to find in nearly
    // every stretch of the text.
    std::u16string text;
    for (int i = 0; i < 1000; ++i)
        text += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" ";
    // One word without blanks, the case where characters have to be cut. At 10 each, 17 fit in
    // 170, so 3000 of them need 177 lines.
    std::u16string word(3000, u'x');
    for (const auto& [what, width] : {std::pair{&text, 300}, std::pair{&word, 170}}) {
        CountingDC dc;
        std::vector<std::u16string> lines;
        const int count = WrapTextLines(lines, *what, dc, width, true);
        EXPECT_GT(count, 100);
        // Allows one measure of the whole text per line, plus one. For the long word that is 178 *
        // 3000 = 534000 characters; shortening it one character at a time would take millions for
        // the first line alone.
        EXPECT_LE(dc.measured, static_cast<long long>(count + 1) * static_cast<long long>(what->size()))
            << count << " lines";
    }
}

class TextBoxTest : public ReportFixture
{
protected:
    // Puts a box of width 100 at the page's top left corner. Each call adds a new page, so a
    // second box in the same test is not on page 0.
    ITextBox* Box(const char16_t* text, int height)
    {
        const int font = report.AddFont(u"Sans", -40, 0, false, false, false);
        ITextBox* box = report.CreateTextBox(text, 0, 0, 100, height, font, RGB(1, 2, 3));
        report.AddPage()->Add(box);
        return box;
    }
    // Draws page 0 again on each call, so a setting changed on the box shows in the next result.
    std::vector<RecordedCall> DrawnText() { return Filter(Drawn(0), Kind::DrawText); }
    static std::vector<RecordedCall> Filter(const std::vector<RecordedCall>& calls, Kind kind)
    {
        std::vector<RecordedCall> result;
        for (const auto& call : calls)
            if (call.kind == kind)
                result.push_back(call);
        return result;
    }
};

TEST_F(TextBoxTest, EmptyTextDrawsNothing)
{
    ITextBox* box = Box(u"", -1);
    EXPECT_EQ(box->GetTextHeight(), 0);
    EXPECT_TRUE(Drawn(0).empty());
}

// Three lines of 40 make 120. The third one starts 80 below the top, hence -80 to -120.
TEST_F(TextBoxTest, NegativeHeightShowsEveryLine)
{
    ITextBox* box = Box(u"a\nb\nc", -1);
    EXPECT_EQ(box->GetTextHeight(), 120);
    const auto texts = DrawnText();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, u"c");
    EXPECT_EQ(texts[2].rect, (RECT{0, -80, 100, -120}));
    EXPECT_EQ(texts[0].textColour, RGB(1, 2, 3));
    EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
}

// A line is drawn if it starts inside the box. With height 70 the second starts at 40 and is cut
// at 70; the third would start at 80 and is left out.
TEST_F(TextBoxTest, HeightLimitsTheLinesAndClipsTheLast)
{
    ITextBox* box = Box(u"a\nb\nc", 70);
    EXPECT_EQ(box->GetTextHeight(), 120); // independent of the box
    const auto texts = DrawnText();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rect, (RECT{0, 0, 100, -40}));
    EXPECT_EQ(texts[1].rect, (RECT{0, -40, 100, -70}));
}

// The two lines are 80 high. At the bottom of 200 they move down 200 - 80 = 120; centred in 201
// they move 121 / 2 = 60, rounded down.
TEST_F(TextBoxTest, VerticalAlignmentMovesTheLinesDown)
{
    struct Case
    {
        int alignment;
        int height;
        int firstTop;
    };
    const Case cases[] = {
        {0, 200, 0},    // top: no move
        {8, 200, -120}, // the last line ends at the box's bottom
        {4, 201, -60},  // the lower half gets the odd unit
        {4, 60, 0},     // text higher than the box: no move
        {2, 201, -60},  // any other value centres too
        {12, 201, -60}, // only 8 itself is the bottom
    };
    for (const auto& c : cases) {
        // A new report for each case keeps the box on page 0.
        CReport fresh;
        fresh.BeginDC(&dc, nullptr);
        ITextBox* box =
            fresh.CreateTextBox(u"a\nb", 0, 0, 100, c.height, fresh.AddFont(u"", -40, 0, 0, 0, 0), 0);
        box->SetVerticalAlignment(c.alignment);
        fresh.AddPage()->Add(box);
        CRecordingDC target;
        fresh.DrawPage(0, &target, nullptr);
        const auto texts = Filter(target.Calls(), Kind::DrawText);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].rect.top, c.firstTop) << c.alignment << " " << c.height;
    }
}

TEST_F(TextBoxTest, AlignmentAndEllipsisFlags)
{
    ITextBox* box = Box(u"centred\nabcdefghijkl", -1);
    box->SetHorizontalAlignment(DT_CENTER);
    auto texts = DrawnText();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].format, DT_CENTER | DT_NOPREFIX | DT_SINGLELINE | DT_WORD_ELLIPSIS);
    EXPECT_EQ(texts[1].format, DT_NOPREFIX | DT_SINGLELINE | DT_WORD_ELLIPSIS); // wider than the box: left

    box->SetEllipsis(false);
    EXPECT_EQ(DrawnText()[1].format, DT_NOPREFIX | DT_SINGLELINE);
    // Wrapping wins over the ellipsis: the flag is missing below although it is switched on. The
    // twelve letters break after ten, which fill the 100 exactly and are therefore centred again.
    box->SetEllipsis(true);
    box->SetWordWrap(true);
    texts = DrawnText();
    ASSERT_EQ(texts.size(), 3u); // the long line wraps instead
    EXPECT_EQ(texts[1].format, DT_CENTER | DT_NOPREFIX | DT_SINGLELINE);
}

TEST_F(TextBoxTest, HorizontalAlignmentOnlyForLinesThatFit)
{
    struct Case
    {
        int alignment;
        const char16_t* text;
        unsigned format;
    };
    // The box is 100 wide, every character 10.
    const Case cases[] = {
        {DT_CENTER, u"abc", DT_CENTER},        // fits
        {DT_CENTER, u"abcdefghij", DT_CENTER}, // exactly as wide as the box
        {DT_CENTER, u"abcdefghijk", 0},        // wider: left-aligned
        {DT_RIGHT, u"abcdefghij", DT_RIGHT},   // fits
        {DT_RIGHT, u"abcdefghijk", 0},         // wider: left-aligned
        {0, u"abc", 0},                        // left
    };
    for (const auto& c : cases) {
        ITextBox* box = Box(c.text, -1);
        box->SetHorizontalAlignment(c.alignment);
        box->SetEllipsis(false);
        // Each box has its own page in the same report, so the page index comes from the box.
        const auto texts = Filter(Drawn(box->GetPage()->GetIndex()), Kind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].format, c.format | DT_NOPREFIX | DT_SINGLELINE)
            << c.alignment << " " << texts[0].text.size();
    }
}

TEST(TextBox, APreviewDrawsWhatThePrinterLaysOut)
{
    // The screen draws (10 per character, no leading); the printer lays out
    // (20 per character, leading 6).
    CRecordingDC screen;
    // The ten letters are 200 wide here, so five fit in the box; on the screen all ten would fit
    // on one line.
    CRecordingDC printer(CRecordingDC::DefaultPage(), RecordingMetrics{20, 50, 6});
    screen.SetMapMode(MM_LOMETRIC);
    printer.SetMapMode(MM_LOMETRIC);
    CReport report;
    const int font = report.AddFont(u"Sans", -30, 0, false, false, false);
    IPage* page = report.AddPage();
    ITextBox* wrapped = report.CreateTextBox(u"abcdefghij", 0, 0, 100, -1, font, 0);
    wrapped->SetWordWrap(true);
    page->Add(wrapped);
    // Fits the box on the screen, but not on the printer: left-aligned.
    ITextBox* centred = report.CreateTextBox(u"abcdefgh", 0, 200, 100, -1, font, 0);
    centred->SetHorizontalAlignment(DT_CENTER);
    centred->SetEllipsis(false);
    page->Add(centred);
    // The second argument is drawn on, the third one only measured with.
    report.DrawPage(0, &screen, &printer);

    const auto texts = screen.CallsOfKind(Kind::DrawText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, u"abcde");
    // 36 is the font's 30 plus the printer's leading of 6.
    EXPECT_EQ(texts[0].rect, (RECT{0, 0, 100, -36}));
    EXPECT_EQ(texts[1].text, u"fghij");
    EXPECT_EQ(texts[1].rect, (RECT{0, -36, 100, -72})); // a line height of the printer
    EXPECT_EQ(texts[2].format, DT_NOPREFIX | DT_SINGLELINE);
    for (const auto& text : texts)
        EXPECT_EQ(text.font.lfHeight, -30);
    // Measuring must not leave any output on the printer.
    EXPECT_TRUE(printer.Calls().empty());
}

// Draws each kind of object on a fresh context and checks two things: the tools in use at its
// first call, and that the context afterwards has its initial settings again.
TEST_F(ReportFixture, ObjectsDrawWithTheirOwnFontPenAndBrushAndGiveTheContextBack)
{
    const int font = report.AddFont(u"Serif", -30, FW_BOLD, false, false, false);
    const int pen = report.AddPen(PS_DASH, 3, RGB(1, 2, 3));
    // A negative hatch style makes a solid brush, as the expected BS_SOLID shows.
    const int brush = report.AddBrush(RGB(4, 5, 6), -1);
    const LOGPEN drawingPen{PS_DASH, 3, RGB(1, 2, 3)};
    const LOGBRUSH drawingBrush{BS_SOLID, RGB(4, 5, 6), 0};
    struct Case
    {
        const char* what;
        std::function<void(IPage*)> add;
        Kind kind;
        bool text;
        bool framed;
        // Compared only for rectangles and fills; the empty value in the other cases is not looked
        // at.
        LOGBRUSH brush;
    };
    const auto textLine = [&](IPage* page) {
        page->Add(report.CreateTextLine(u"abc", 0, 0, font, RGB(7, 8, 9)));
    };
    const auto textBox = [&](IPage* page) {
        page->Add(report.CreateTextBox(u"abc", 0, 0, 100, -1, font, RGB(7, 8, 9)));
    };
    const auto line = [&](IPage* page) { page->Add(report.CreateLine(0, 0, 10, 10, pen)); };
    const auto framedAndFilled = [&](IPage* page) {
        page->Add(report.CreateRectangle(0, 0, 10, 10, pen, brush));
    };
    const auto framed = [&](IPage* page) { page->Add(report.CreateRectangle(0, 0, 10, 10, pen, -1)); };
    const auto filled = [&](IPage* page) { page->Add(report.CreateRectangle(0, 0, 10, 10, -1, brush)); };
    const Case cases[] = {
        {"text line", textLine, Kind::TextLine, true, false, {}},
        {"text box", textBox, Kind::DrawText, true, false, {}},
        {"line", line, Kind::Line, false, true, {}},
        {"framed and filled rectangle", framedAndFilled, Kind::Rectangle, false, true, drawingBrush},
        {"framed rectangle", framed, Kind::Rectangle, false, true, NullBrush()},
        {"filled rectangle", filled, Kind::Fill, false, false, drawingBrush},
    };
    for (const auto& c : cases) {
        IPage* page = report.AddPage();
        c.add(page);
        CRecordingDC target;
        target.SetMapMode(MM_LOMETRIC);
        report.DrawPage(page->GetIndex(), &target, nullptr);
        const auto& calls = target.Calls();
        ASSERT_FALSE(calls.empty()) << c.what;
        const RecordedCall& drawn = calls.front();
        EXPECT_EQ(drawn.kind, c.kind) << c.what;
        if (c.text) {
            EXPECT_EQ(drawn.font.lfHeight, -30) << c.what;
            EXPECT_EQ(drawn.font.lfWeight, FW_BOLD) << c.what;
            EXPECT_EQ(drawn.textColour, RGB(7, 8, 9)) << c.what;
        }
        if (c.framed) {
            EXPECT_EQ(drawn.pen, drawingPen) << c.what;
        }
        if (c.kind == Kind::Rectangle || c.kind == Kind::Fill) {
            EXPECT_EQ(drawn.brush, c.brush) << c.what;
        }

        // Everything the object selected or set is back as it was.
        EXPECT_EQ(target.GetTextColor(), 0u) << c.what;
        EXPECT_EQ(target.GetBkMode(), OPAQUE) << c.what;
        EXPECT_EQ(target.GetBkColor(), RGB(255, 255, 255)) << c.what;
        // Selecting returns what was selected before, so this shows what the object left behind.
        // It changes the context, which does no harm because each case has its own.
        EXPECT_EQ(target.SelectFont(DefaultFont()).lfHeight, DefaultFont().lfHeight) << c.what;
        EXPECT_EQ(target.SelectPen(NullPen()), LOGPEN{}) << c.what;
        EXPECT_EQ(target.SelectBrush(NullBrush()), (LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0})) << c.what;
    }
}

// For these objects -1 picks the last entry: index 2 of three pens and index 1 of two bitmaps. For
// a rectangle the same value means no pen or no brush.
TEST_F(ReportFixture, LinesAndBitmapsTakeTheLastEntryForANegativeIndex)
{
    for (int i = 0; i < 3; ++i)
        report.AddPen(PS_SOLID, i, RGB(i, 0, 0));
    ILine* line = report.CreateLine(10, 20, 30, 40, -1);
    EXPECT_EQ(line->GetPen(), 2);
    EXPECT_EQ(line->GetY2(), 40);
    report.AddBitmap(new Bitmap{1, 1, {0xFF000000}});
    auto* bitmap = new Bitmap{2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}};
    report.AddBitmap(bitmap);
    IBitmapImage* image = report.CreateBitmapImage(10, 20, 100, 50, -1);
    EXPECT_EQ(image->GetBitmap(), 1);
    IPage* page = report.AddPage();
    page->Add(line);
    page->Add(image);

    const auto calls = Drawn(0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::Line);
    EXPECT_EQ(calls[0].pen, (LOGPEN{PS_SOLID, 2, RGB(2, 0, 0)}));
    EXPECT_EQ(calls[0].from, (POINT{10, -20}));
    EXPECT_EQ(calls[0].to, (POINT{30, -40}));
    EXPECT_EQ(calls[1].kind, Kind::Bitmap);
    // A line is created from two end points, a bitmap image from a corner and a size: 10 + 100 =
    // 110 and -(20 + 50) = -70.
    EXPECT_EQ(calls[1].rect, (RECT{10, -20, 110, -70})); // stretched downwards
    // The bitmap's own size, which tells the second bitmap from the 1 by 1 one.
    EXPECT_EQ(calls[1].to, (POINT{2, 2}));
}

// The pair of indices decides the call: a brush alone fills, a pen alone frames with an empty
// brush, and both together make a single rectangle call. An index past the end counts as none.
TEST_F(ReportFixture, RectanglesFrameAndFillByTheirIndices)
{
    const int pen = report.AddPen(PS_SOLID, 5, RGB(9, 9, 9));
    const int brush = report.AddBrush(RGB(0, 0, 200), HS_CROSS);
    // Style 0 must still give a hatched brush; only a negative style means solid.
    const int horizontal = report.AddBrush(RGB(0, 200, 0), HS_HORIZONTAL); // hatch style 0
    struct Case
    {
        int pen;
        int brush;
        std::vector<Kind> drawn;
        LOGBRUSH fill;
    };
    const Case cases[] = {
        {-1, -1, {}, {}},
        {-1, brush, {Kind::Fill}, LOGBRUSH{BS_HATCHED, RGB(0, 0, 200), HS_CROSS}},
        {pen, -1, {Kind::Rectangle}, NullBrush()},
        {pen, brush, {Kind::Rectangle}, LOGBRUSH{BS_HATCHED, RGB(0, 0, 200), HS_CROSS}},
        {7, 7, {}, {}}, // neither index names an object: nothing
        {7, brush, {Kind::Fill}, LOGBRUSH{BS_HATCHED, RGB(0, 0, 200), HS_CROSS}},
        {-1, horizontal, {Kind::Fill}, LOGBRUSH{BS_HATCHED, RGB(0, 200, 0), HS_HORIZONTAL}},
    };
    for (const auto& c : cases) {
        IRectangle* rectangle = report.CreateRectangle(0, 0, 100, 50, c.pen, c.brush);
        IPage* page = report.AddPage();
        page->Add(rectangle);
        const auto calls = Drawn(page->GetIndex());
        std::vector<Kind> kinds;
        for (const auto& call : calls)
            kinds.push_back(call.kind);
        EXPECT_EQ(kinds, c.drawn) << c.pen << " " << c.brush;
        if (!calls.empty()) {
            EXPECT_EQ(calls[0].rect, (RECT{0, 0, 100, -50}));
            EXPECT_EQ(calls[0].brush, c.fill);
        }
        // Leaves the report without pages for the next case.
        page->Remove();
    }
}

// A line without a pen or an image without a bitmap has nothing to draw with and is skipped. Text
// with an unknown font index is still shown, in the default font.
TEST_F(ReportFixture, ObjectsWithIndicesThatNameNothingAreSkippedOrUseTheDefaultFont)
{
    IPage* page = report.AddPage();
    page->Add(report.CreateLine(0, 0, 10, 10, 4));        // no pens at all
    page->Add(report.CreateBitmapImage(0, 0, 10, 10, 3)); // no bitmaps
    report.AddBitmap(nullptr);
    page->Add(report.CreateBitmapImage(0, 0, 10, 10, 0)); // an empty entry
    page->Add(report.CreateTextLine(u"shown", 5, 6, 9, RGB(0, 0, 9)));
    const auto calls = Drawn(0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Kind::TextLine);
    EXPECT_EQ(calls[0].text, u"shown");
    EXPECT_EQ(std::u16string(calls[0].font.lfFaceName), std::u16string(DefaultFont().lfFaceName));
}

TEST_F(ReportFixture, TextLineAndSolidRectRestoreWhatTheyChange)
{
    const int font = report.AddFont(u"Serif", -30, 0, false, false, false);
    ITextLine* line = report.CreateTextLine(u"abc", 5, 6, font, RGB(0, 0, 9));
    EXPECT_EQ(line->GetWidth(), 30);
    IPage* page = report.AddPage();
    page->Add(line);
    page->Add(report.CreateSolidRect(0, 0, 20, 10, RGB(7, 7, 7)));
    CRecordingDC target;
    target.SetMapMode(MM_LOMETRIC);
    report.DrawPage(0, &target, nullptr);
    const auto& calls = target.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].bkMode, TRANSPARENT);
    EXPECT_EQ(calls[0].textColour, RGB(0, 0, 9));
    EXPECT_DOUBLE_EQ(calls[0].deviceY, 6.0); // logical (5, -6)
    EXPECT_EQ(calls[1].rect, (RECT{0, 0, 20, -10}));
    EXPECT_EQ(target.GetTextColor(), 0u);
    EXPECT_EQ(target.GetBkMode(), OPAQUE);
    EXPECT_EQ(target.GetBkColor(), RGB(7, 7, 7)); // the one change a solid rectangle leaves
    EXPECT_EQ(target.SelectFont(DefaultFont()).lfHeight, 0);
}

namespace {

// Global because the destructor and the plain callback function have no access to the test. The
// test resets it before counting.
int g_destroyed = 0;
// Starts at a value that is no page's index, so a callback that never ran is noticed.
int g_lastPageIndex = -2;

struct CountedContext : IPageCallbackInfoBase
{
    // Overrides a virtual destructor, so deleting through the base pointer is counted too.
    ~CountedContext() override { ++g_destroyed; }
};

bool PaintArea(IDeviceContext* dc, int pageIndex, IPageCallbackInfoBase*)
{
    g_lastPageIndex = pageIndex;
    dc->MoveTo(0, 0);
    dc->LineTo(1, 1);
    return true;
}

} // namespace

// Covers drawing through a callback and who deletes its context. An object that owns its context
// deletes it when removed; one that does not leaves it to the caller.
TEST_F(ReportFixture, CallerDrawnAreas)
{
    g_destroyed = 0;
    report.AddPen(PS_SOLID, 0, 0);
    report.AddPage();
    // The second page, so that the index passed to the callback is 1 and differs from a default of
    // 0.
    IPage* page = report.AddPage();
    IPageCallback* silent = report.CreatePageCallback(nullptr, new CountedContext, true);
    IPageCallback* painting = report.CreatePageCallback(PaintArea, nullptr, false);
    page->Add(silent);
    page->Add(painting);
    const auto calls = Drawn(1);
    ASSERT_EQ(calls.size(), 1u); // only the painting callback drew
    EXPECT_EQ(g_lastPageIndex, 1);

    silent->Remove();
    EXPECT_EQ(g_destroyed, 1);

    IPageCallback* kept = report.CreatePageCallback(nullptr, new CountedContext, true);
    // Fetched before the removal, since kept no longer exists afterwards.
    auto* context = kept->GetContext();
    kept->SetOwnsContext(false);
    kept->Remove(); // never added: destroyed without touching a page
    EXPECT_EQ(g_destroyed, 1);
    // Ownership was given up above, so the test has to delete the context itself.
    delete context;
    EXPECT_EQ(page->GetObjectCount(), 1);
}
