// The plan reports' print base: the legend's layout (rows, used columns,
// column-major entries, the last caption's span), its metrics and column
// widths, the notes table's column order, and the date-range header beside
// the time bar read back from a PDF with pdftotext.

#include "PdfOutput.h"
#include "PeriodListSample.h"
#include "ReportPrintPlanBase.h"

#include <PainterDC.h>
#include <PlanServices.h>
#include <QPainter>
#include <QStandardPaths>
#include <RecordingDC.h>
#include <Report.h>
#include <Settings.h>
#include <Unicode.h>
#include <UserFormats.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>

using namespace qmt_reports;
using namespace qmt_print_lib;

namespace {

// Gives the tests a concrete plan report. `Print` reaches `PrintContents`, which either hands the
// document to a test's callback or lays out a legend and a four-column notes table. What was built
// stays in the public fields, so a test can inspect it once `Print` has returned.
class CTestPlanPrint final : public CReportPrintPlanBase
{
public:
    CTestPlanPrint(CSettings& settings, period_sample::CSampleResources& resources)
        : CReportPrintPlanBase(&settings, &resources, period_sample::SampleIds(), PrintSession{})
    {
    }
    int PrintContents(IReport& document) override
    {
        // The callback's result is returned in place of `notesEnd`, so it has to be the y position
        // where the contents end.
        if (contents)
            return contents(document);
        // The legend font has to exist before the table is built, because the table's style and
        // the image sizes are taken from it.
        CreateLegendFont(document);
        // A null table means there is no legend to place. Tests that leave `entries` empty can
        // therefore still go on to the notes table.
        if (ITable* legend = AddLegendTable(document, entries, true)) {
            legendTable = legend;
            legend->SetTop(GetBodyTop());
            legend->SetFirstPageTop(GetBodyTop());
            document.GetLastPage()->AddTable(legend);
        }
        // The fourth list holds the columns' alignments: 0 is left, 1 centred and 2 right, so Kind
        // is centred here. Body top plus 500 is passed as a limit separate from the content
        // bottom.
        notesEnd = AddTableWithColumnWidths(document, {u"Date", u"Employee", u"Kind", u"Note"},
                                            {{u"1.3.", u"Ann", u"x", u"a long note"}}, {0, 0, 1, 0},
                                            GetBodyTop(), GetContentBottom(), GetBodyTop() + 500, keepOrder);
        return notesEnd;
    }
    std::u16string GetTitle() override { return u"Plan"; }
    std::u16string GetExtraText(bool& onEachPage) override
    {
        onEachPage = false;
        return {};
    }

    // Replaces the legend and notes when set.
    std::function<int(IReport&)> contents;
    // Holds plain pointers. The fixture's `samples` own the items and have to outlive the print.
    PrintLegendItems entries;
    // Set only by the default contents, so it stays null when `contents` replaces them. The
    // document owns the table, so the pointer is good only as long as that document.
    ITable* legendTable = nullptr;
    int notesEnd = 0;
    // When false, the weight of the third notes column is moved to the front. When true, the
    // weights stay in the order configured.
    bool keepOrder = false;
};

TEST(PrintLegendLayout, RowsColumnsAndEntries)
{
    // Rows and used columns follow from rounding up. By row, five entries fill four rows first and
    // need ceil(5/4) = 2 columns. Not by row, they spread over the four columns first, which takes
    // ceil(5/4) = 2 rows, and two rows then fill just ceil(5/2) = 3 columns.
    const struct
    {
        const char* name;
        // `columns` is the number on offer, not the number used. A count of 0 for entries, columns
        // or allowed rows gives an empty layout, unless `showAll` lifts the row limit.
        int entries, columns, maxRows;
        // `showAll` overrides `maxRows`: twenty entries in four columns get 20/4 = 5 rows although
        // `maxRows` is 0. Without it, 4 x 4 cells hold entries 0 to 15 and the last four are left
        // out.
        bool showAll, byRow;
        int rows, used;
        // Indexed by row, then by legend column. The value is the entry's index, and -1 marks a
        // cell without an entry.
        std::vector<std::vector<int>> layout;
    } cases[] = {
        {"five by row", 5, 4, 4, false, true, 4, 2, {{0, 4}, {1, -1}, {2, -1}, {3, -1}}},
        {"five not by row", 5, 4, 4, false, false, 2, 3, {{0, 2, 4}, {1, 3, -1}}},
        {"twenty, only sixteen fit",
         20,
         4,
         4,
         false,
         true,
         4,
         4,
         {{0, 4, 8, 12}, {1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}}},
        {"twenty, all shown",
         20,
         4,
         0,
         true,
         true,
         5,
         4,
         {{0, 5, 10, 15}, {1, 6, 11, 16}, {2, 7, 12, 17}, {3, 8, 13, 18}, {4, 9, 14, 19}}},
        {"no columns", 5, 0, 4, false, true, 0, 0, {}},
        {"no rows allowed", 5, 4, 0, false, true, 0, 0, {}},
        {"no entries", 0, 4, 4, false, true, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LegendLayout layout = ComputeLegendLayout(c.entries, c.columns, c.maxRows, c.showAll, c.byRow);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_EQ(layout.usedColumns, c.used);
        EXPECT_EQ(layout.entries, c.layout);
    }
}

// Every plan key at its default without a store entry, and read into its own
// member when stored (no key read into another's member).
TEST(PrintPlanSettings, DefaultsAndEachKeyIntoItsMember)
{
    using Get = std::function<long long(const ReportPrintPlanSettings&)>;
    // In each row the stored value differs from the default. If a key were read into some other
    // member, the member checked would still hold its default and the comparison would fail.
    const struct
    {
        const char* key;
        char kind; // i int, b bool, c colour
        // Wide enough to carry an int, a bool as 0 or 1, or a colour, so one table and one
        // comparison serve all three kinds.
        long long stored;
        long long defaultValue;
        Get get;
    } cases[] = {
        {"ReportsPrintPlanLegendLegendMarginTopRatio", 'i', 51, 50,
         [](auto& s) { return s.legendMarginTopRatio; }},
        {"ReportsPrintPlanLegendFontSizeRatio", 'i', 91, 90, [](auto& s) { return s.legendFontSizeRatio; }},
        {"ReportsPrintPlanLegendBoldText", 'b', 1, 0, [](auto& s) { return s.legendBoldText; }},
        {"ReportsPrintPlanLegendOrderByRow", 'b', 0, 1, [](auto& s) { return s.legendOrderByRow; }},
        {"ReportsPrintPlanLegendImageWidthRatio", 'i', 241, 240,
         [](auto& s) { return s.legendImageWidthRatio; }},
        {"ReportsPrintPlanLegendImageHeightRatio", 'i', 131, 130,
         [](auto& s) { return s.legendImageHeightRatio; }},
        {"ReportsPrintPlanLegendImageBorderWidth", 'i', 3, 2,
         [](auto& s) { return s.legendImageBorderWidth; }},
        {"ReportsPrintPlanLegendImageBorderColor", 'c', 0x000001, 0,
         [](auto& s) { return s.legendImageBorderColour; }},
        {"ReportsPrintPlanLegendItemFontHeightRatio", 'i', 71, 70,
         [](auto& s) { return s.legendItemFontHeightRatio; }},
        {"ReportsPrintPlanLegendItemCellFontOverBarHeightRatio", 'i', 52, 50,
         [](auto& s) { return s.legendItemCellFontOverBarHeightRatio; }},
        {"ReportRosterPrintPlanTableNotesMarginTop", 'i', 53, 50, [](auto& s) { return s.notesMarginTop; }},
        {"ReportRosterPrintPlanPlanSpacing", 'i', 54, 50, [](auto& s) { return s.planSpacing; }},
        {"ReportRosterPrintPlanTimeBarDateRangeHeaderBackgroundColor", 'c', 0x000002, 0xFFFFFF,
         [](auto& s) { return s.dateRangeHeaderBackgroundColour; }},
        {"ReportRosterPrintPlanTimeBarDateRangeHeaderTextColor", 'c', 0x000003, 0,
         [](auto& s) { return s.dateRangeHeaderTextColour; }},
        {"ReportRosterPrintPlanTimeBarDateRangeHeaderBoldText", 'b', 1, 0,
         [](auto& s) { return s.dateRangeHeaderBold; }},
        {"ReportRosterPrintPlanVerticalDividerWidth", 'i', 6, 5,
         [](auto& s) { return s.verticalDividerWidth; }},
        {"ReportRosterPrintPlanVerticalDividerColor", 'c', 0x000004, 0,
         [](auto& s) { return s.verticalDividerColour; }},
        {"ReportRosterPrintPlanHorizontalDividerWidth", 'i', 7, 5,
         [](auto& s) { return s.horizontalDividerWidth; }},
        {"ReportRosterPrintPlanHorizontalDividerColor", 'c', 0x000005, 0,
         [](auto& s) { return s.horizontalDividerColour; }},
        {"ReportRosterPrintPlanFrameWidth", 'i', 8, 2, [](auto& s) { return s.planFrameWidth; }},
        {"ReportRosterPrintPlanFrameColor", 'c', 0x000006, 0, [](auto& s) { return s.planFrameColour; }},
    };
    CSettings empty;
    ReportPrintPlanSettings defaults;
    // The defaults come from loading an empty store, not from a freshly built struct, so the
    // fallback values used by `Load` are what is checked.
    defaults.Load(&empty);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.get(defaults), c.defaultValue);
        // A new store for each case holds a single key, so nothing written for an earlier row can
        // hide a wrong read.
        CSettings settings;
        // The setter has to match the kind, since ints, bools and colours are stored through
        // different calls.
        if (c.kind == 'i')
            settings.SetInt(c.key, static_cast<int>(c.stored));
        else if (c.kind == 'b')
            settings.SetBool(c.key, c.stored != 0);
        else
            settings.SetColor(c.key, static_cast<COLORREF>(c.stored));
        ReportPrintPlanSettings read;
        read.Load(&settings);
        EXPECT_EQ(c.get(read), c.stored);
    }
    // The four-number paddings and the notes widths, each its own key.
    auto four = [](const FourInts& f) { return std::vector<int>{f.left, f.top, f.right, f.bottom}; };
    EXPECT_EQ(four(defaults.legendImagePaddingRatio), (std::vector<int>{0, 15, 0, 15}));
    EXPECT_EQ(four(defaults.legendDescriptionPaddingRatio), (std::vector<int>{30, 15, 30, 15}));
    EXPECT_EQ(defaults.notesColumnWidths, (std::vector<int>{40, 20, 25, 80}));
    CSettings settings;
    // The four numbers are left, top, right and bottom in that order. Four different values would
    // reveal two swapped sides.
    settings.SetString("ReportsPrintPlanLegendItemImageCellPaddingRatio", u"1,2,3,4");
    settings.SetString("ReportsPrintPlanLegendItemDescriptionCellPaddingRatio", u"5,6,7,8");
    // Five widths are stored on purpose: the fifth, 13, has to be dropped.
    settings.SetString("ReportRosterPrintPlanTableNotesRelativeColumnWidth", u"9,10,11,12,13");
    ReportPrintPlanSettings read;
    read.Load(&settings);
    EXPECT_EQ(four(read.legendImagePaddingRatio), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(four(read.legendDescriptionPaddingRatio), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(read.notesColumnWidths, (std::vector<int>{9, 10, 11, 12})) << "at most four widths";
    // Each position is judged by itself: -40, 0 and x leave the defaults 40, 20 and 25 in place,
    // while 90 replaces the 80 in the fourth position.
    settings.SetString("ReportRosterPrintPlanTableNotesRelativeColumnWidth", u"-40,0,x,90");
    ReportPrintPlanSettings kept;
    kept.Load(&settings);
    EXPECT_EQ(kept.notesColumnWidths, (std::vector<int>{40, 20, 25, 90})) << "only numbers above 0 replace";
}

// Supplies five legend items and the settings, resources and measuring context that a print needs.
// Tests with several cases make their own `CReport` per case, so tables, fonts and pages of one
// case do not reach the next.
class PrintPlanBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Five items are one more than the four rows these tests get by default, so the last one,
        // Shift E, opens a second legend column.
        for (int i = 0; i < 5; ++i) {
            auto item = std::make_unique<CReportPlanLegendItem>();
            item->caption = u"Shift " + std::u16string(1, char16_t(u'A' + i));
            item->sample = std::make_unique<qmt_plan::CCellContent>();
            // Both halves of the cell get the same colour, so the image has a single background
            // colour.
            item->sample->firstHalfColor = item->sample->secondHalfColor = 0x3060C0;
            samples.push_back(std::move(item));
        }
    }
    // Owns the items. The prints get raw pointers to them through `entries`, and changes a test
    // makes to an item stay for its later cases.
    std::vector<std::unique_ptr<CReportPlanLegendItem>> samples;
    CSettings settings;
    period_sample::CSampleResources resources;
    // Passed to `Print` for measuring. Drawing is recorded in a separate `target`, so the calls
    // counted there come from `DrawPage` alone.
    qmt_draw::CRecordingDC dc;
    CReport document;
};

TEST_F(PrintPlanBase, LegendTableCellsSpansAndWidths)
{
    CTestPlanPrint print(settings, resources);
    for (const auto& item : samples)
        print.entries.push_back(item.get());
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    ASSERT_NE(print.legendTable, nullptr);
    ITable& legend = *print.legendTable;
    // Each legend column is a pair of table columns, image then caption, so the default four
    // legend columns make eight.
    EXPECT_EQ(legend.GetColumnCount(), 8);
    EXPECT_EQ(legend.GetBody()->GetRowCount(), 4);
    ITableRow* first = legend.GetBody()->GetRow(0);
    // Row 0 holds entries 0 and 4, that is the image and caption of Shift A followed by the image
    // and caption of Shift E.
    ASSERT_EQ(first->GetCellCount(), 4);
    EXPECT_EQ(std::u16string(first->GetCell(1)->GetText()), u"Shift A");
    EXPECT_EQ(std::u16string(first->GetCell(3)->GetText()), u"Shift E");
    EXPECT_EQ(first->GetCell(3)->GetColumnSpan(), 3);
    // The image is not cell text: a callback paints it when the page is drawn, in the width
    // reserved here.
    EXPECT_NE(first->GetCell(0)->GetCallback(), nullptr);
    EXPECT_EQ(first->GetCell(0)->GetCallbackWidth(), print.GetLegendImageWidth());
    ITableRow* second = legend.GetBody()->GetRow(1);
    // Row 1 has an entry in its first legend column only. The unused pair is still present, with
    // empty text and the same span as in row 0, which keeps the rows alike in structure.
    EXPECT_EQ(std::u16string(second->GetCell(2)->GetText()), u"");
    EXPECT_EQ(second->GetCell(3)->GetColumnSpan(), 3);

    // Metrics from the legend font's height h: image 240 % by 130 %.
    document.BeginDC(&dc, nullptr);
    // The metrics are whole-number percentages of this height. With a height of 50 the image would
    // be 50 * 240 / 100 = 120 wide and 50 * 130 / 100 = 65 high.
    const int h = document.GetFontHeight(print.GetLegendFont());
    EXPECT_EQ(print.GetLegendImageWidth(), h * 240 / 100);
    EXPECT_EQ(print.GetLegendImageHeight(), h * 130 / 100);
    // `GetColumnWidths` writes one value per table column, so the array needs all eight places.
    int widths[8] = {};
    legend.GetColumnWidths(widths);
    const int w = print.GetPrintableWidth();
    EXPECT_EQ(widths[0], print.GetLegendImageWidth());
    // The division's remainder goes to the first caption. With a printable width of 1902 and
    // images 120 wide, a legend column is 475 with 2 left over: the first caption gets 475 - 120 +
    // 2 = 357 and the next 355.
    EXPECT_EQ(widths[1], w / 4 - widths[0] + w % 4);
    EXPECT_EQ(widths[3], w / 4 - widths[0]);
    // Drawing the page runs the image callbacks.
    qmt_draw::CRecordingDC target;
    // In this mapping mode a logical unit is a tenth of a millimetre and y grows upwards. The
    // device positions compared below grow downwards.
    target.SetMapMode(qmt_draw::MM_LOMETRIC);
    document.DrawPage(0, &target, nullptr);
    // A lower bound is enough: each of the five images paints at least one area, and other parts
    // of the page may add more.
    int rectangles = 0;
    for (const auto& call : target.Calls())
        rectangles += call.kind == qmt_draw::RecordedCall::Kind::Rectangle ||
                      call.kind == qmt_draw::RecordedCall::Kind::Fill;
    EXPECT_GE(rectangles, 5);
    // The captions as printed: the first legend column's four from the top,
    // the fifth beside the first, right of its image.
    std::map<std::u16string, qmt_draw::RecordedCall> captions;
    // `rfind` with position 0 tests whether the text starts with the prefix, which leaves out the
    // notes table and the page's header and footer.
    for (const auto& call : target.CallsOfKind(qmt_draw::RecordedCall::Kind::TextLine))
        if (call.text.rfind(u"Shift ", 0) == 0)
            captions.emplace(call.text, call);
    // This has to be an assertion that stops the test: the lookups below use `operator[]`, which
    // would quietly create an empty call for a missing caption.
    ASSERT_EQ(captions.size(), 5u);
    for (const char16_t* text : {u"Shift B", u"Shift C", u"Shift D"}) {
        EXPECT_EQ(captions[text].deviceX, captions[u"Shift A"].deviceX) << qmt_unicode_lib::WideToUtf8(text, false);
    }
    EXPECT_LT(captions[u"Shift A"].deviceY, captions[u"Shift B"].deviceY);
    EXPECT_LT(captions[u"Shift C"].deviceY, captions[u"Shift D"].deviceY);
    EXPECT_EQ(captions[u"Shift E"].deviceY, captions[u"Shift A"].deviceY);
    // Between the starts of the two captions lie the first caption column and the second image
    // column, so the distance has to exceed the caption column alone.
    EXPECT_GT(captions[u"Shift E"].deviceX, captions[u"Shift A"].deviceX + widths[1]);
}

// The legend's font, image frames, cell paddings and column widths by their
// settings: a frame of width 0 is not drawn, and a caption column narrower
// than its image column gets the width 0, never less.
TEST_F(PrintPlanBase, LegendFontFramesPaddingsAndWidthsBySettings)
{
    // The font, padding and image ratios are percentages of different things: the font ratio of
    // the print's font size, the paddings and the image width of the legend font's height, and the
    // two text ratios of the image's height.
    const struct
    {
        const char* name;
        bool bold;
        int fontRatio;
        int borderWidth;
        int imageWidthRatio;
        int itemFontRatio;
        // The number of image frames expected on the page: one for each of the five images, or 0
        // when the border width is 0.
        int frames;
        FourInts imagePadding{0, 15, 0, 15}; // ratios of the legend font's height
        FourInts descriptionPadding{30, 15, 30, 15};
        int barFontRatio = 50;
        int legendColumns = 4;
    } cases[] = {
        {"defaults", false, 90, 2, 240, 70, 5},
        {"bold and larger", true, 120, 3, 240, 70, 5},
        {"no frame, smaller image texts", false, 90, 0, 240, 40, 0},
        {"images wider than a legend column", false, 90, 2, 3000, 70, 5},
        {"image cells padded left and right, texts over bars larger", false, 90, 2, 240, 70, 5, {20, 10, 30, 5},
         {30, 15, 30, 15}, 80},
        {"captions padded more than the images are high", false, 90, 2, 100, 70, 5, {0, 15, 0, 15},
         {10, 60, 5, 70}},
        {"seven legend columns, the width not a multiple of seven", false, 90, 2, 240, 70, 5, {0, 15, 0, 15},
         {30, 15, 30, 15}, 50, 7},
    };
    // The first image holds a text, drawn in the image's own font; the
    // second a text over a bar, drawn in the font of texts over bars.
    samples.front()->sample->AddEntry().text = u"E";
    qmt_plan::CCellContentEntry& barEntry = samples[1]->sample->AddEntry();
    // The kind decides which font setting applies: this entry follows the ratio for texts over
    // bars, the plain text in the first image the ratio for image texts.
    barEntry.fullKind = qmt_plan::EntryBarWithText;
    barEntry.text = u"B";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSettings caseSettings;
        caseSettings.SetBool("ReportsPrintPlanLegendBoldText", c.bold);
        caseSettings.SetInt("ReportsPrintPlanLegendFontSizeRatio", c.fontRatio);
        caseSettings.SetInt("ReportsPrintPlanLegendImageBorderWidth", c.borderWidth);
        caseSettings.SetInt("ReportsPrintPlanLegendImageWidthRatio", c.imageWidthRatio);
        caseSettings.SetInt("ReportsPrintPlanLegendItemFontHeightRatio", c.itemFontRatio);
        caseSettings.SetInt("ReportsPrintPlanLegendItemCellFontOverBarHeightRatio", c.barFontRatio);
        // Writes the sides in the order the settings are read, so left 20, top 10, right 30 and
        // bottom 5 become "20,10,30,5".
        const auto fourText = [](const FourInts& f) {
            return QString("%1,%2,%3,%4").arg(f.left).arg(f.top).arg(f.right).arg(f.bottom).toStdU16String();
        };
        caseSettings.SetString("ReportsPrintPlanLegendItemImageCellPaddingRatio", fourText(c.imagePadding).c_str());
        caseSettings.SetString("ReportsPrintPlanLegendItemDescriptionCellPaddingRatio",
                               fourText(c.descriptionPadding).c_str());
        CReport doc;
        CTestPlanPrint print(caseSettings, resources);
        // Has to be set before `Print`, since the table is built inside it.
        print.m_legendColumns = c.legendColumns;
        for (const auto& item : samples)
            print.entries.push_back(item.get());
        // Two places per legend column, 14 for the case with seven. The -1 cannot be a valid
        // width, so a place left unwritten fails the checks.
        std::vector<int> widths(2 * c.legendColumns, -1);
        int referenceHeight = 0, h = 0;
        int imageAlignment = -1, tableFont = -1;
        std::vector<int> imagePadding, captionPadding; // left, top, right, bottom
        // Runs inside `Print`. It copies what it reads from the table's style into the locals
        // outside, where the checks can use it after printing.
        print.contents = [&](IReport& document) {
            print.CreateLegendFont(document);
            const ReportPrintSettings& s = print.PrintSettings();
            // A second font serves as the yardstick for the height. `AddPointFont` takes tenths of
            // a point, so 10 points at 90 % become 10 * 90 * 10 / 100 = 90. The weight stays at
            // 400 because only the height is compared.
            const int reference = document.AddPointFont(s.fontName.c_str(),
                                                        static_cast<int>(s.fontSize * c.fontRatio * 10 / 100),
                                                        400, false, false, false);
            referenceHeight = doc.Font(reference)->lfHeight;
            h = document.GetFontHeight(print.GetLegendFont());
            ITable* legend = print.AddLegendTable(document, print.entries, true);
            EXPECT_NE(legend, nullptr);
            // A fatal assertion cannot be used in a lambda that returns a value, so the null table
            // is reported above and the callback leaves here before using it.
            if (legend == nullptr)
                return print.GetBodyTop();
            legend->GetColumnWidths(widths.data());
            tableFont = legend->GetStyle()->GetFont();
            ITableRow* row = legend->GetBody()->GetRow(0);
            imageAlignment = row->GetCell(0)->GetStyle()->GetVerticalAlignment();
            // The sides are read in the order in which `ofH` lists them, so the vectors can be
            // compared directly.
            for (int side : {SideLeft, SideTop, SideRight, SideBottom}) {
                imagePadding.push_back(row->GetCell(0)->GetStyle()->GetInnerMargin(side));
                captionPadding.push_back(row->GetCell(1)->GetStyle()->GetInnerMargin(side));
            }
            legend->SetTop(print.GetBodyTop());
            legend->SetFirstPageTop(print.GetBodyTop());
            document.GetLastPage()->AddTable(legend);
            return legend->GetEndY();
        };
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        const qmt_draw::LOGFONT* font = doc.Font(print.GetLegendFont());
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->lfWeight, c.bold ? 700 : 400);
        EXPECT_EQ(font->lfHeight, referenceHeight);
        EXPECT_EQ(tableFont, print.GetLegendFont());
        EXPECT_EQ(imageAlignment, static_cast<int>(qmt_draw::DT_VCENTER));
        // Divides in whole numbers with the multiplication first, so fractions are cut off: a
        // height of 33 at 15 % gives 495 / 100 = 4.
        const auto ofH = [&](const FourInts& f) {
            return std::vector<int>{h * f.left / 100, h * f.top / 100, h * f.right / 100, h * f.bottom / 100};
        };
        EXPECT_EQ(imagePadding, ofH(c.imagePadding));
        // No case sets the margin ratio, so its default of 50 % holds throughout.
        EXPECT_EQ(print.GetLegendTopMargin(), h * 50 / 100);
        EXPECT_EQ(captionPadding, ofH(c.descriptionPadding));
        EXPECT_EQ(print.GetLegendImageHeight(), h * 130 / 100);
        const int w = print.GetPrintableWidth();
        // The column is wider than the image by the left and right paddings. With a height of 40,
        // a ratio of 240 and paddings of 20 and 30, that is 96 + 8 + 12 = 116.
        const int imageColumn = print.GetLegendImageWidth() + ofH(c.imagePadding)[0] + ofH(c.imagePadding)[2];
        EXPECT_EQ(widths[0], imageColumn);
        const int n = c.legendColumns;
        // If the width divided evenly by seven, the check of where the remainder goes would pass
        // without testing anything.
        if (n != 4) {
            ASSERT_NE(w % n, 0) << "the case needs a remainder of the printable width";
        }
        // The remainder goes to the first caption column only.
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(widths[2 * j], imageColumn);
            // With a width of 1900, seven columns and an image column of 96, a legend column is
            // 271 with 3 left over: the first caption is 271 - 96 + 3 = 178 and the others 175. At
            // an image ratio of 3000 the difference is negative and the width becomes 0.
            EXPECT_EQ(widths[2 * j + 1], std::max(0, w / n - imageColumn + (j == 0 ? w % n : 0))) << j;
        }
        EXPECT_GE(*std::min_element(widths.begin(), widths.end()), 0);
        // The taller cell decides. At a height of 40 the defaults give 6 + 6 + 40 = 52 for the
        // caption and 6 + 6 + 52 = 64 for the image, so the image wins. Caption paddings of 60 and
        // 70 give 24 + 28 + 40 = 92, and the caption wins.
        EXPECT_EQ(print.GetLegendRowHeight(),
                  std::max(ofH(c.descriptionPadding)[1] + ofH(c.descriptionPadding)[3] + h,
                           ofH(c.imagePadding)[1] + ofH(c.imagePadding)[3] + print.GetLegendImageHeight()));

        qmt_draw::CRecordingDC target;
        target.SetMapMode(qmt_draw::MM_LOMETRIC);
        doc.DrawPage(0, &target, nullptr);
        int frames = 0;
        // A frame is recognised by its empty brush, its pen width and the exact size of the image.
        // That leaves out the filled areas and other rectangles on the page.
        for (const auto& call : target.CallsOfKind(qmt_draw::RecordedCall::Kind::Rectangle))
            frames +=
                call.brush.lbStyle == qmt_draw::BS_NULL && call.pen.lopnWidth == c.borderWidth &&
                call.rect.right - call.rect.left == print.GetLegendImageWidth() &&
                call.rect.top - call.rect.bottom == print.GetLegendImageHeight(); // downward: y grows up
        EXPECT_EQ(frames, c.frames);
        int imageTexts = 0, barTexts = 0;
        for (const auto& call : target.Calls()) {
            if (call.kind != qmt_draw::RecordedCall::Kind::TextLine)
                continue;
            if (call.text == u"E") {
                ++imageTexts;
                // A `LOGFONT` height may be negative, which stands for the character height, so
                // the sizes are compared without the sign. An image 52 high gives 36 at 70 % and
                // 20 at 40 %.
                EXPECT_EQ(std::abs(call.font.lfHeight), print.GetLegendImageHeight() * c.itemFontRatio / 100);
            } else if (call.text == u"B") {
                ++barTexts;
                EXPECT_EQ(std::abs(call.font.lfHeight), print.GetLegendImageHeight() * c.barFontRatio / 100);
            }
        }
        // The height checks above sit inside a loop and would pass if no text were drawn. The
        // counts make sure that both texts were there, once each.
        EXPECT_EQ(imageTexts, 1);
        EXPECT_EQ(barTexts, 1);
    }
}

// The legend's column count is typed without a range on the calendar's print
// page: a count far beyond any page still gives a table of at most the
// columns the print settings page offers (10000 legend columns), with every
// entry in it, rather than a table of millions of columns.
TEST_F(PrintPlanBase, LegendColumnsTypedBeyondAnyPageAreBounded)
{
    const struct
    {
        const char* name;
        int columns;
        // Twice the legend columns after limiting them to 10000. The limit has to come before the
        // doubling, which the largest int would not survive.
        int tableColumns;
    } cases[] = {
        {"ten thousand, the most offered", 10000, 20000},
        {"a hundred thousand", 100000, 20000},
        {"the int's end, twice which overflows", std::numeric_limits<int>::max(), 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReport doc;
        CTestPlanPrint print(settings, resources);
        print.m_legendColumns = c.columns;
        for (const auto& item : samples)
            print.entries.push_back(item.get());
        // Declared outside the callback so that the table can be examined after `Print`. It stays
        // valid because `doc` lives to the end of the case.
        ITable* legend = nullptr;
        print.contents = [&](IReport& document) {
            print.CreateLegendFont(document);
            legend = print.AddLegendTable(document, print.entries, true);
            if (legend == nullptr)
                return print.GetBodyTop();
            // On the page the document owns the table.
            legend->SetFirstPageTop(print.GetBodyTop());
            document.GetLastPage()->AddTable(legend);
            return legend->GetEndY();
        };
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        ASSERT_NE(legend, nullptr);
        EXPECT_EQ(legend->GetColumnCount(), c.tableColumns);
        // Five entries, four rows by row: the first legend column holds four,
        // the second the fifth, its caption spanning the columns left.
        ASSERT_EQ(legend->GetBody()->GetRowCount(), 4);
        ITableRow* first = legend->GetBody()->GetRow(0);
        ASSERT_EQ(first->GetCellCount(), 4);
        EXPECT_EQ(std::u16string(first->GetCell(1)->GetText()), u"Shift A");
        EXPECT_EQ(std::u16string(first->GetCell(3)->GetText()), u"Shift E");
        // The span grows with the table: half the table columns less one, which is 3 for eight
        // columns and 9999 here.
        EXPECT_EQ(first->GetCell(3)->GetColumnSpan(), c.tableColumns / 2 - 1);
        // The image column keeps its full width, however small a ten-thousandth of the printable
        // width is.
        EXPECT_EQ(legend->GetColumnWidth(0), print.GetLegendImageWidth());
    }
}

// The frame around each legend image is drawn in its colour; a colour that is
// not set is the library's default, black.
TEST_F(PrintPlanBase, LegendImageFrameInItsColour)
{
    const struct
    {
        const char* name;
        // A `COLORREF` has red in its lowest byte and blue in its highest, so 0xFF0000 is blue.
        COLORREF setting;
        COLORREF drawn;
    } cases[] = {
        {"blue", 0xFF0000, 0xFF0000},
        {"not set", kColourNotSet, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings files keep "not set" in its decimal form.
        settings.SetString("ReportsPrintPlanLegendImageBorderColor",
                           QString::number(c.setting).toStdU16String().c_str());
        CTestPlanPrint print(settings, resources);
        // One entry makes one image, so exactly one frame is expected below.
        print.entries.push_back(samples.front().get());
        CReport doc;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        qmt_draw::CRecordingDC target;
        target.SetMapMode(qmt_draw::MM_LOMETRIC);
        doc.DrawPage(0, &target, nullptr);
        int frames = 0;
        for (const auto& call : target.CallsOfKind(qmt_draw::RecordedCall::Kind::Rectangle)) {
            // Rectangles with a real brush are filled areas, whose pens say nothing about the
            // frame's colour.
            if (call.brush.lbStyle != qmt_draw::BS_NULL)
                continue;
            ++frames;
            EXPECT_EQ(call.pen.lopnColor, c.drawn);
        }
        EXPECT_EQ(frames, 1);
    }
}

TEST_F(PrintPlanBase, NotesTableColumnOrder)
{
    // Gives two of the four widths, so the other two stay at their defaults of 25 and 80.
    settings.SetString("ReportRosterPrintPlanTableNotesRelativeColumnWidth", u"40,20");
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        CReport doc;
        CTestPlanPrint print(settings, resources);
        print.keepOrder = keep;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        EXPECT_GT(print.notesEnd, print.GetBodyTop());
        // With the order kept, the weights are 40, 20, 25, 80. Otherwise the third moves to the
        // front and the first two shift right, giving 25, 40, 20, 80.
        EXPECT_EQ(print.GetNotesColumnWeights(4, keep),
                  keep ? std::vector<int>({40, 20, 25, 80}) : std::vector<int>({25, 40, 20, 80}));
    }
}

// The notes table: its columns by the configured widths (the third first),
// each column's alignment in the header and the body, the data-table fonts,
// and the last column wrapping its long notes.
TEST_F(PrintPlanBase, NotesTableWidthsAlignmentsFontsAndWrapping)
{
    CTestPlanPrint print(settings, resources);
    std::u16string note;
    // 100 times five characters, at the recording context's 10 units a character, is about 5000
    // units, far more than the last column's share of the page, so the note has to wrap.
    for (int i = 0; i < 100; ++i)
        note += u"word ";
    print.contents = [&](IReport& document) {
        // The alignments belong to the columns as listed: Date left, Staff right, Kind centred and
        // Note left.
        return print.AddTableWithColumnWidths(
            document, {u"Date", u"Staff", u"Kind", u"Note"}, {{u"1.3.", u"Ann", u"x", note}}, {0, 2, 1, 0},
            print.GetBodyTop(), print.GetContentBottom(), print.GetBodyTop() + 500, false);
    };
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    qmt_draw::CRecordingDC target;
    target.SetMapMode(qmt_draw::MM_LOMETRIC);
    document.DrawPage(0, &target, nullptr);
    std::map<std::u16string, qmt_draw::RecordedCall> lines;
    int noteLines = 0;
    for (const auto& call : target.CallsOfKind(qmt_draw::RecordedCall::Kind::TextLine)) {
        // `emplace` keeps the first call for a text, so a wrapped note line that repeats does not
        // replace the earlier one.
        lines.emplace(call.text, call);
        noteLines += call.text.find(u"word") != std::u16string::npos;
    }
    // The map holds a text at most once, so this checks presence, and it stops the test before
    // `operator[]` could invent a missing line.
    for (const char16_t* text : {u"Date", u"Staff", u"Kind", u"Note", u"Ann", u"x"})
        ASSERT_EQ(lines.count(text), 1u);
    EXPECT_GT(noteLines, 1) << "the last column wraps";

    // Only the weights change places, not the columns: Date is still leftmost but has weight 25,
    // followed by Staff with 40, Kind with 20 and Note with 80, out of 165 in total.
    const std::vector<int> widths = DistributeWidth({25, 40, 20, 80}, print.GetPrintableWidth());
    const FourInts pad = print.PrintSettings().dataTableCellPadding;
    // Date is left-aligned in the first column, so taking the padding off its position gives the
    // table's left edge, from which the other columns' starts are summed.
    const double left = lines[u"Date"].deviceX - pad.left;
    const double starts[] = {left, left + widths[0], left + widths[0] + widths[1],
                             left + widths[0] + widths[1] + widths[2]};
    constexpr int kChar = 10; // the recording context's character width
    EXPECT_NEAR(lines[u"Note"].deviceX, starts[3] + pad.left, 1);
    // Staff ends at the start of the third column less the right padding. Its five characters take
    // 50 units, so the text begins 50 further left.
    EXPECT_NEAR(lines[u"Staff"].deviceX, starts[2] - pad.right - 5 * kChar, 1) << "right-aligned header";
    EXPECT_NEAR(lines[u"Ann"].deviceX, starts[2] - pad.right - 3 * kChar, 1) << "right-aligned body";
    const double kindInner = widths[2] - pad.left - pad.right;
    // Half of the space left over goes in front of the text: an inner width of 200 and one
    // character of 10 would put it 95 units after the padding. The tolerance of 1 allows for
    // rounding.
    EXPECT_NEAR(lines[u"x"].deviceX, starts[2] + pad.left + (kindInner - kChar) / 2, 1) << "centred body";

    const PrintResources& r = print.Resources();
    EXPECT_EQ(lines[u"Date"].font.lfWeight, document.Font(r.dataTableHeaderFont)->lfWeight);
    EXPECT_EQ(lines[u"Date"].font.lfHeight, document.Font(r.dataTableHeaderFont)->lfHeight);
    EXPECT_EQ(lines[u"Ann"].font.lfWeight, document.Font(r.dataTableBodyFont)->lfWeight);
}

// --- the date-range header ------------------------------------------------

// The month names of the time bar, everything else a placeholder.
class DateRangeHeader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        period_sample::EnsureGuiApplication();
        qmt_plan::PlanServices services;
        services.settings = &settings;
        // Ids 900 to 911 are the months in order, so 902 gives March. Other ids get a question
        // mark, which would show up in the text.
        services.loadString = [](int id) -> std::u16string {
            static const char16_t* months[] = {u"January",   u"February", u"March",    u"April",
                                               u"May",       u"June",     u"July",     u"August",
                                               u"September", u"October",  u"November", u"December"};
            return id >= 900 && id < 912 ? months[id - 900] : u"?";
        };
        // The services are global and point to this fixture's `settings`, so they have to be set
        // before a bar loads its settings.
        qmt_plan::SetPlanServices(services);
        qmt_toolkit::SetDisplaySources({&settings, nullptr});
        // Fixes the short form of the dates, such as 01.05.2026, so the expected texts do not
        // depend on a default format.
        settings.SetString("DateFormatAlways", u"d.m.Y");
        settings.SetString("TimeBarDateRangeHeaderSeparator", u" /");
    }
    void TearDown() override
    {
        // Clears both globals while `settings` still exists. Otherwise they would point to a
        // destroyed object when the next test runs.
        qmt_toolkit::SetDisplaySources({});
        qmt_plan::SetPlanServices({});
    }

    CSettings settings;
    period_sample::CSampleResources resources;
};

TEST_F(DateRangeHeader, FontPenFillAndTextByTheBarAndTheBackground)
{
    qmt_draw::CRecordingDC dc;
    qmt_plan::CTimeBarBase bar;
    bar.LoadSettings();
    constexpr COLORREF kWhite = 0xFFFFFF, kYellow = qmt_draw::RGB(255, 255, 128);
    // The objects expected are the sum of two independent choices. A real colour other than white
    // adds a fill, even without a bar; a bar that writes a row adds the text. Yellow with a header
    // therefore gives 2, while white, a colour not set and no colour add no fill.
    const struct
    {
        const char* name;
        bool withBar;
        // The end marker in front of the day row makes the bar write no row, and that suppresses
        // the header just as a missing bar does.
        std::vector<int> layout;
        COLORREF background;
        bool header;
        int objects; // on the page: the fill, the text
        bool bold = false;
        COLORREF text = 0;
        int frameWidth = 2;
        COLORREF frameColour = 0;
        std::optional<COLORREF> framePen = {}; // the colour the frame pen is made in, when not its setting
    } cases[] = {
        {"no time bar", false, {qmt_plan::kTimeBarDay}, kWhite, false, 0},
        {"no time bar, coloured", false, {qmt_plan::kTimeBarDay}, kYellow, false, 1},
        {"a bar that writes no row", true, {qmt_plan::kTimeBarEnd, qmt_plan::kTimeBarDay}, kWhite, false, 0},
        {"a header on white", true, {qmt_plan::kTimeBarDay}, kWhite, true, 1},
        {"a header on yellow", true, {qmt_plan::kTimeBarDay}, kYellow, true, 2},
        {"a bold blue header, a wide red frame",
         true,
         {qmt_plan::kTimeBarDay},
         kWhite,
         true,
         1,
         true,
         qmt_draw::RGB(0, 0, 200),
         7,
         qmt_draw::RGB(200, 0, 0)},
        {"a header on a background not set, its frame colour not set",
         true,
         {qmt_plan::kTimeBarDay},
         kColourNotSet,
         true,
         1,
         false,
         0,
         2,
         kColourNotSet,
         0},
        {"a header on no background", true, {qmt_plan::kTimeBarDay}, kColourNone, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings files keep "not set" in its decimal form.
        settings.SetString("ReportRosterPrintPlanTimeBarDateRangeHeaderBackgroundColor",
                           QString::number(c.background).toStdU16String().c_str());
        settings.SetBool("ReportRosterPrintPlanTimeBarDateRangeHeaderBoldText", c.bold);
        settings.SetInt("ReportRosterPrintPlanFrameWidth", c.frameWidth);
        settings.SetString("ReportRosterPrintPlanFrameColor",
                           QString::number(c.frameColour).toStdU16String().c_str());
        settings.SetColor("ReportRosterPrintPlanTimeBarDateRangeHeaderTextColor", c.text);
        // The bar is shared by the cases, so its layout is replaced in each of them before
        // printing.
        bar.m_rowLayout = c.layout;
        CReport document;
        CTestPlanPrint print(settings, resources);
        print.m_timeBar = c.withBar ? &bar : nullptr;
        // Starts at -1, which no case expects, so a callback that did not run cannot pass for an
        // empty page.
        int objects = -1, referenceHeight = 0;
        print.contents = [&](IReport& doc) {
            // The bar's face at the header's percentage of the bar's size.
            qmt_plan::TimeBarDateRangeHeader reported;
            bar.GetDateRangeHeader(reported);
            // The size is in tenths of a point with the fraction cut off: 120 % of a 10 point bar
            // would be 120 * 10 * 10 / 100 = 120, or 12 points.
            const int size = static_cast<int>(reported.fontSizePercent * bar.m_fontSize * 10 / 100);
            referenceHeight =
                document.Font(doc.AddPointFont(bar.m_fontName.c_str(), size, 400, false, false, false))
                    ->lfHeight;
            // Has to come before `AddDateRangeHeader`, which needs the font it makes.
            print.CreateDateRangeHeaderFont(doc);
            print.AddDateRangeHeader(doc, DateToDayNumber(3, 1, 2026), DateToDayNumber(3, 31, 2026), 0, 0,
                                     400, 100);
            objects = doc.GetLastPage()->GetObjectCount();
            return 100;
        };
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
        // An index below 0 means that the font or pen was not made. Both depend on the bar writing
        // a row, not on the background.
        EXPECT_EQ(print.GetDateRangeHeaderFont() >= 0, c.header);
        EXPECT_EQ(print.GetPlanFramePen() >= 0, c.header);
        EXPECT_EQ(objects, c.objects);
        if (!c.header)
            continue;
        const qmt_draw::LOGFONT* font = document.Font(print.GetDateRangeHeaderFont());
        ASSERT_NE(font, nullptr);
        const qmt_draw::LOGPEN* frame = document.Pen(print.GetPlanFramePen());
        ASSERT_NE(frame, nullptr);
        // The pen takes width and colour from the frame settings. Where the colour is not set,
        // `framePen` supplies the 0 that is expected instead.
        EXPECT_EQ(*frame,
                  (qmt_draw::LOGPEN{qmt_draw::PS_SOLID, c.frameWidth, c.framePen.value_or(c.frameColour)}));
        EXPECT_EQ(font->lfHeight, referenceHeight);
        EXPECT_EQ(font->lfWeight, c.bold ? 700 : 400);
        qmt_draw::CRecordingDC target;
        target.SetMapMode(qmt_draw::MM_LOMETRIC);
        document.DrawPage(0, &target, nullptr);
        int lines = 0;
        for (const auto& call : target.CallsOfKind(qmt_draw::RecordedCall::Kind::TextLine)) {
            // The long text contains the month's name and the short one the digits between dots,
            // so either form is recognised whichever fits the box.
            if (call.text.find(u"March") == std::u16string::npos &&
                call.text.find(u".03.") == std::u16string::npos)
                continue; // the page's own header and footer
            ++lines;
            EXPECT_EQ(call.textColour, c.text);
            EXPECT_EQ(call.font.lfWeight, c.bold ? 700 : 400);
        }
        // Without this the colour and weight checks in the loop could pass on a page that has no
        // header text.
        EXPECT_GT(lines, 0);
    }
}

TEST_F(DateRangeHeader, LongTextWhereItFitsShortTextWhereNotReadBackFromThePdf)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "install poppler-utils";
    CPdfOutput output("date-range-header.pdf");
    ASSERT_TRUE(output.IsValid());
    const QString& pdf = output.Path();

    // The background is coloured so that the text has to show up on top of a fill in the finished
    // PDF.
    settings.SetColor("ReportRosterPrintPlanTimeBarDateRangeHeaderBackgroundColor",
                      qmt_draw::RGB(255, 255, 128));
    qmt_plan::CTimeBarBase bar;
    bar.LoadSettings();
    // Replaced after `LoadSettings`, which would otherwise overwrite it.
    bar.m_fontName = u"DejaVu Sans";
    // Month names and days: the bar does not write the year, the header does.
    bar.m_rowLayout = {qmt_plan::kTimeBarMonth, qmt_plan::kTimeBarDay};
    const DayNumber may1 = DateToDayNumber(5, 1, 2026), sep30 = DateToDayNumber(9, 30, 2026);
    {
        // The inner block limits the life of the painter and of everything drawing through it, so
        // they are gone before the PDF is read.
        QPainter painter(&output.Printer());
        ASSERT_TRUE(painter.isActive());
        qmt_draw::CPainterDC dc(painter);
        CReport document;
        CTestPlanPrint print(settings, resources);
        print.m_timeBar = &bar;
        print.contents = [&](IReport& doc) {
            print.CreateDateRangeHeaderFont(doc);
            const int font = print.GetDateRangeHeaderFont();
            EXPECT_GE(font, 0);
            EXPECT_GE(print.GetPlanFramePen(), 0);
            // The first line of the long text fits the middle box, its last
            // line does not: the short text stands there.
            const int firstLine = doc.GetTextWidth(font, u"1 May 2026 /");
            const int lastLine = doc.GetTextWidth(font, u"30 September 2026");
            const int shortLine = doc.GetTextWidth(font, u"30.09.2026");
            // These comparisons secure what the boxes rely on: the short text is narrower than the
            // first long line, and that line is narrower than the last.
            EXPECT_LT(shortLine, firstLine);
            EXPECT_LT(firstLine, lastLine);
            const int top = print.GetBodyTop();
            print.AddDateRangeHeader(doc, may1, sep30, 0, top, lastLine + 40, top + 300);
            // Halfway between the two widths: with lines of 200 and 300 the box is 250, which
            // holds the first line but not the second. The short lines, narrower than 200, fit.
            print.AddDateRangeHeader(doc, may1, sep30, 0, top + 600, (firstLine + lastLine) / 2, top + 900);
            // A range of a single day is written as one date, without the separator or a second
            // line. The three boxes are 300 high and start 600 apart, so their lines do not mix in
            // the extracted text.
            print.AddDateRangeHeader(doc, may1, may1, 0, top + 1200, lastLine + 40, top + 1500);
            return top + 1500;
        };
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
        ASSERT_EQ(document.GetPageCount(), 1);
        // `Print` lays the page out; this draws it on the same painter context and so puts it into
        // the PDF.
        document.DrawPage(0, &dc, nullptr);
        // Ending the painter completes the PDF, which has to happen before the tool opens it.
        painter.end();
    }
    // The option -layout keeps the lines as they stand on the page, and the final dash sends the
    // text to standard output.
    const QString text = period_sample::RunTool(pdftotext, {"-layout", pdf, "-"});
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QStringList found;
    for (const QString& line : lines)
        found << line.trimmed();
    const QStringList expected = {"1 May 2026 /", "30 September 2026", "01.05.2026 /", "30.09.2026",
                                  "1 May 2026"};
    for (const QString& line : expected)
        EXPECT_TRUE(found.contains(line)) << line.toStdString() << " in\n" << text.toStdString();
    // The two parts of a range have to be neighbouring lines in the right order; finding them
    // somewhere on the page is not enough.
    EXPECT_EQ(found.indexOf("30 September 2026"), found.indexOf("1 May 2026 /") + 1) << text.toStdString();
    EXPECT_EQ(found.indexOf("30.09.2026"), found.indexOf("01.05.2026 /") + 1) << text.toStdString();
    EXPECT_EQ(text.count("September"), 1) << "the narrow box shows the short text only";
}

} // namespace
