// The print base on a recording device context (page 2100 × 2970, printable
// area 50 in from each edge, every character 10 wide): every setting's key
// and default, the fonts, pens and brush made from them, the page frame with
// and without header and footer, margins in inches, the header and footer
// fields and lines, placeholders and where the user and schedule come from,
// caption tables, the data table's top on the first and later pages, the
// extra text after the contents or on every page, failures while composing,
// and a rendered PDF read back with pdftotext.

#include "PdfOutput.h"
#include "PeriodListSample.h"
#include "ProfileUser.h"
#include "MasterDataTestData.h"
#include "ReportEntry.h"
#include "ReportPrintTableBase.h"

#include <Clock.h>
#include <PainterDC.h>
#include <RecordingDC.h>
#include <Report.h>
#include <Settings.h>
#include <Table.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>

using namespace qmt_reports;
using namespace qmt_print_lib;

namespace {

using CFakeResources = period_sample::CSampleResources;

// A table report of the tests' own: a caption of `captionLines` lines on the
// first page and one line on later pages, and `rows` numbered rows.
class CTestTablePrint final : public CReportPrintTableBase
{
public:
    // The session defaults to an empty one, so a test that doesn't care about users or schedules
    // can leave it out. Settings and resources are passed on by address, so a test declares both
    // before the report that uses them.
    CTestTablePrint(CSettings& settings, CFakeResources& resources, PrintSession session = {})
        : CReportPrintTableBase(&settings, &resources, period_sample::SampleIds(), std::move(session))
    {
        // One weight for each of the two columns FillTable supplies. Shared out by
        // DistributeWidth, 1 and 3 would split a width of 100 into 25 and 75.
        m_relativeColumnWidths = {1, 3};
    }

    std::u16string GetTitle() override { return title; }
    // The flag is an output: the base reads it along with the text, to choose between a block
    // after the contents and a block repeated above the footer. It has to be set even when the
    // text is empty.
    std::u16string GetExtraText(bool& onEachPage) override
    {
        onEachPage = extraOnEachPage;
        return extraText;
    }
    // Returns the number of items as well as filling them; 0 items means the page gets no caption
    // at all, which the test of the table's top relies on. With the defaults the first page gets
    // Group: Value A, Key: Value B and Key: Value C, and a later page only Group: Value A.
    int GetCaptionItems(CaptionItems& items, bool continuation, qmt_data::IEmployee* const*) override
    {
        // Fixed items win over the line counts and ignore `continuation`, so first and later pages
        // then show the same caption and have the same caption height.
        if (!captionItems.empty()) {
            items = captionItems;
            return static_cast<int>(items.size());
        }
        const int lines = continuation ? continuationLines : captionLines;
        for (int i = 0; i < lines; ++i)
            items.emplace_back(i == 0 ? firstKey : u"Key:", u"Value " + std::u16string(1, char16_t(u'A' + i)));
        return static_cast<int>(items.size());
    }
    // Keeps only a pointer to the table shown last. A test that builds another caption with
    // AddTable can compare the returned table with this one to see that the hook was called for
    // it.
    void OnCaptionTable(ITable& table) override { seenCaption = &table; }
    // With no rows it returns false and hands back a message id instead of filling the table; the
    // base then prints that message in the table's place. Otherwise it builds `rows` identical
    // rows under two column titles.
    bool FillTable(ITable& table, int& messageId) override
    {
        if (rows == 0) {
            messageId = 50900;
            return false;
        }
        std::vector<std::vector<std::u16string>> cells;
        for (int i = 0; i < rows; ++i)
            cells.push_back({u"row", u"text"});
        FillPrintTable(table, {u"No.", u"Text"}, cells, {0, 2});
        // Set only on the path that filled the table, so a null `dataTable` after printing proves
        // that no data table was made. The test of the empty table checks just that.
        dataTable = &table;
        return true;
    }
    // Passes the base's result through unchanged and only notes it. The returned y is where the
    // contents ended, and the extra text is placed from it, so altering it here would move that
    // block.
    int PrintContents(IReport& document) override
    {
        const int y = CReportPrintTableBase::PrintContents(document);
        endY = y;
        return y;
    }

    std::u16string title = u"Duty list";
    std::u16string extraText;
    bool extraOnEachPage = false;
    std::u16string firstKey = u"Group:";
    // The two counts must differ for the tests of later pages to mean anything: with equal counts,
    // a table placed below the wrong caption would still land at the right height.
    int captionLines = 3;
    int continuationLines = 1;
    // When set, the caption of every page instead of the numbered lines.
    CaptionItems captionItems;
    int rows = 10;
    ITable* dataTable = nullptr;
    // The last caption table the report was shown.
    ITable* seenCaption = nullptr;
    int endY = 0;
};

// Each test gets a fresh fixture, so settings stored by one test don't reach the next. Tests that
// run several cases make their own CSettings and CReport inside the loop for the same reason, and
// share only the resources and often the device context.
class PrintBase : public ::testing::Test
{
protected:
    // Composes into the fixture's document and returns Print's result code. 0 means composed;
    // other values are the failure codes that FailuresWhileComposingEndWithTheirCode goes through.
    int Print(CTestTablePrint& print) { return print.Print(&document, &dc, nullptr); }

    // The y of the table's top on a page (page coordinates); -1 when absent.
    int TableTopOnPage(ITable& table, int page)
    {
        // Only the y is asked for; the other outputs are passed as null. A result of 0 or below
        // means the table has no part on this page, and then `y` holds nothing useful, so -1 is
        // returned instead.
        int y = 0;
        if (table.GetPlacement(page, nullptr, &y, nullptr, nullptr) <= 0)
            return -1;
        return y;
    }

    CSettings settings;
    CFakeResources resources;
    // Declared before the document, so it is destroyed after it. Several tests end with the
    // document still open on this device context, and the reverse order of destruction keeps the
    // context alive until the document is gone.
    qmt_draw::CRecordingDC dc;
    CReport document;
};

// Prints one report for each case and compares the body's edges with the sums written out here.
// With the default lines the body starts at 6 + 50 + 6 plus the header font's height, and ends 3 +
// 20 + 0 plus the footer font's height above the bottom of the printable area.
TEST_F(PrintBase, BodyFrameFollowsHeaderAndFooter)
{
    // A font's height is its character height and its external leading.
    // Lines of width 0 (the footer's bottom line by default) take no room.
    const struct
    {
        bool header;
        bool footer;
        int leading;
        // Cases that give only three values take these line widths, which equal the defaults of
        // the settings. The last case uses 4 for both header lines, 5 and 8, three different
        // numbers, so a mix-up between the header's and the footer's lines would change the sums.
        int headerLines = 6; // both header lines
        int footerTopLine = 3;
        int footerBottomLine = 0;
    } cases[] = {{true, true, 0}, {false, true, 0}, {true, false, 0}, {false, false, 0}, {true, true, 7},
                 {true, true, 0, 0, 0, 0}, {true, true, 0, 4, 5, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << c.header << ", footer " << c.footer << ", leading "
                                        << c.leading << ", lines " << c.headerLines << " " << c.footerTopLine
                                        << " " << c.footerBottomLine);
        CSettings local;
        local.SetBool("ReportsPrintShowHeader", c.header);
        local.SetBool("ReportsPrintShowFooter", c.footer);
        local.SetInt("ReportsPrintHeaderTopLineWidth", c.headerLines);
        local.SetInt("ReportsPrintHeaderBottomLineWidth", c.headerLines);
        local.SetInt("ReportsPrintFooterTopLineWidth", c.footerTopLine);
        local.SetInt("ReportsPrintFooterBottomLineWidth", c.footerBottomLine);
        CReport doc;
        qmt_draw::CRecordingDC context;
        // Set before Print, because the frame is measured while composing. With a leading of 7
        // both font heights grow, so the body loses room at the top and at the bottom.
        context.FixedMetrics().externalLeading = c.leading;
        CTestTablePrint print(local, resources);
        ASSERT_EQ(print.Print(&doc, &context, nullptr), 0);
        doc.BeginDC(&context, nullptr); // measures again after composing
        const int height = print.GetPrintableHeight();
        // A hidden band counts as height 0, and its whole block goes with it, margin and lines
        // included: the expected body top is then 0, and the expected bottom is the full printable
        // height.
        const int headerFont = c.header ? doc.GetFontHeight(print.Resources().headerFont) : 0;
        const int footerFont = c.footer ? doc.GetFontHeight(print.Resources().footerFont) : 0;
        EXPECT_EQ(print.GetBodyTop(), c.header ? c.headerLines + 50 + c.headerLines + headerFont : 0);
        EXPECT_EQ(print.GetBodyBottom(),
                  c.footer ? height - (c.footerTopLine + 20 + c.footerBottomLine + footerFont) : height);
        if (c.header) {
            // Guards the sums above: if the font's height were 0, a frame that forgot the font
            // would still match them.
            EXPECT_GT(headerFont, 0);
        }
        // The caption starts at the body top.
        EXPECT_EQ(print.GetExtraTextTop(), print.GetBodyBottom());
    }
}

// Stored margins are hundredths of an inch when the metric setting is off, and the document counts
// in tenths of a millimetre, so the factor is 2.54. 150 becomes 381 exactly; 33 gives 83.82 and is
// cut to 83, not rounded to 84.
TEST_F(PrintBase, MarginsInInchesAreConverted)
{
    const struct
    {
        const char* name;
        bool metric;
        bool minimal;
        int stored;
        int expected; // -1: the document's own margin
    } cases[] = {
        {"metric", true, false, 150, 150},
        {"inches", false, false, 150, 381},
        {"inches truncated", false, false, 33, 83},
        {"minimal margins ignore the settings", false, true, 150, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSettings local;
        local.SetBool("ReportsPrintMarginMetricSystem", c.metric);
        local.SetBool("ReportsPrintMinimalMargins", c.minimal);
        for (const char* key : {"ReportsPrintMarginLeft", "ReportsPrintMarginTop", "ReportsPrintMarginRight",
                                "ReportsPrintMarginBottom"})
            local.SetInt(key, c.stored);
        CReport doc;
        qmt_draw::CRecordingDC context;
        // Opens the document before any report has touched it, to learn the margins it has by
        // itself. It is closed again before Print, which opens it anew on the same context.
        doc.BeginDC(&context, nullptr);
        // One side stands for all four, because the recording page leaves the same unprintable
        // border at each edge. On a page with uneven borders each side would need its own value.
        const int own = doc.GetMargin(SideLeft);
        doc.EndDC();
        CTestTablePrint print(local, resources);
        ASSERT_EQ(print.Print(&doc, &context, nullptr), 0);
        for (int side : {SideLeft, SideTop, SideRight, SideBottom})
            EXPECT_EQ(doc.GetMargin(side), c.expected < 0 ? own : c.expected);
    }
}

// Sizes are compared through the heights of the fonts made from them, so the test doesn't depend
// on how points turn into device units. 14.9 must give the same header font as 14, which shows
// that the fraction is cut off and not rounded.
TEST_F(PrintBase, HeaderFontTakesWholePointsTheBaseFontTenths)
{
    // The heights of the fonts made from each size, compared with those made
    // from the expected size.
    const auto heights = [this](double base, double header) {
        CSettings local;
        local.SetDouble("ReportsPrintFontSize", base);
        local.SetDouble("ReportsPrintHeaderFontSize", header);
        CReport doc;
        qmt_draw::CRecordingDC context;
        CTestTablePrint print(local, resources);
        // EXPECT and not ASSERT, because a fatal googletest assertion returns without a value and
        // so can't be used in a lambda that returns one.
        EXPECT_EQ(print.Print(&doc, &context, nullptr), 0);
        return std::pair{doc.Font(print.Resources().normalFont)->lfHeight,
                         doc.Font(print.Resources().headerFont)->lfHeight};
    };
    // Each row pairs the stored sizes with sizes that must give the same two fonts. The base size
    // is the same on both sides of a row; only the header's changes, as in 14.5 against 14.
    const struct
    {
        double base, header;
        double sameBase, sameHeader;
    } cases[] = {
        {10.5, 14.5, 10.5, 14}, // the header drops the half point
        {20, 14.9, 20, 14},
        {10.5, 30, 10.5, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << ", header " << c.header);
        EXPECT_EQ(heights(c.base, c.header), heights(c.sameBase, c.sameHeader));
    }
    // The other half of the rule. Without it, a base font that also dropped its fraction would
    // pass the rows above, since these use the same base size on both sides.
    EXPECT_NE(heights(10.5, 14).first, heights(10, 14).first) << "the base font keeps its tenths";
}

// Unset and "0" must both come out as -1, the explicit "does not wrap", and not as a neutral value
// that would leave the choice to some other style.
TEST_F(PrintBase, DataTableTextsWrapOnlyWhenAskedFor)
{
    const struct
    {
        const char* stored; // null: unset
        int wordWrap; // 1 wraps, -1 does not
    } cases[] = {{nullptr, -1}, {"0", -1}, {"1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "unset");
        CSettings local;
        if (c.stored)
            local.SetBool("ReportsPrintDataTableWrapText", *c.stored == '1');
        CReport doc;
        qmt_draw::CRecordingDC context;
        CTestTablePrint print(local, resources);
        ASSERT_EQ(print.Print(&doc, &context, nullptr), 0);
        // Declared after the document, so the table is deleted first. It is a bare table without
        // rows: only the style that ApplyTableStyle puts on it is looked at.
        std::unique_ptr<ITable> table(doc.CreateTable(0, 0, 1000, 0));
        print.ApplyTableStyle(*table);
        EXPECT_EQ(table->GetStyle()->GetWordWrap(), c.wordWrap);
    }
}

// A print setting: its key, its default and where the settings hold it.
template <typename T> struct SettingRow
{
    const char* key;
    T defaultValue;
    // A function and not a pointer to member, because many settings sit in nested structures or
    // arrays, such as margins.left or header.fields[0].type. Lambdas without captures convert to
    // this pointer type, which keeps the rows short.
    T& (*member)(ReportPrintSettings&);
};

// Four ints compare as their values in order.
std::tuple<int, int, int, int> Comparable(const FourInts& v)
{
    // The tuple brings the comparison that the checks need. This overload is chosen over the
    // template below for FourInts, because a plain function wins over an equally good template.
    return {v.left, v.top, v.right, v.bottom};
}
// Other types are compared as they are. The result refers to the caller's object, so it is meant
// for use within the same expression, as the checks do, and not for keeping.
template <typename T> const T& Comparable(const T& v)
{
    return v;
}

// Each row: the default of fresh settings, the value stored under the key
// (one that differs from the default) read back, and nothing read from an
// empty store.
template <typename T, std::size_t N, typename Value, typename Store>
void ExpectSettingsRead(const SettingRow<T> (&rows)[N], Value storedFor, Store store)
{
    // Each row goes through three settings objects: one never loaded, one loaded from a store that
    // holds the key, and one loaded from an empty store. The second shows that the key is read,
    // the third that a missing key doesn't overwrite the default with 0 or an empty text.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        ReportPrintSettings defaults;
        EXPECT_EQ(Comparable(row.member(defaults)), Comparable(row.defaultValue));
        // The stored value has to differ from the row's default, or the check after Load would
        // pass even if the key were never read. A new row whose default happens to equal the
        // stored value would test nothing.
        const T stored = storedFor(row.defaultValue);
        CSettings local;
        store(local, row.key, stored);
        ReportPrintSettings read;
        // Load works on an object that already holds its defaults. Each row gets a store with a
        // single key, so a value arriving in this member can only have come from the row's own key
        // and not from a neighbour's.
        read.Load(&local);
        EXPECT_EQ(Comparable(row.member(read)), Comparable(stored));
        CSettings empty;
        ReportPrintSettings unstored;
        unstored.Load(&empty);
        EXPECT_EQ(Comparable(row.member(unstored)), Comparable(row.defaultValue));
    }
}

// Every print setting: its default, and a stored value read under its own
// key; a key that is not stored keeps the default.
TEST_F(PrintBase, EverySettingHasItsDefaultAndIsReadUnderItsKey)
{
    using S = ReportPrintSettings;
    // The rows named Info hold field types, the numbers that GetHeaderFooterFieldText turns into
    // texts. By default the header shows the title at the left (1), and the footer shows the print
    // date at the left (6) and the page number at the right (3); 0 leaves a field out.
    const SettingRow<int> ints[] = {
        {"ReportsPrintDefaultLineWidth", 2, [](S& s) -> int& { return s.defaultLineWidth; }},
        {"ReportsPrintDefaultThickLineWidth", 5, [](S& s) -> int& { return s.defaultThickLineWidth; }},
        {"ReportsPrintMarginLeft", 150, [](S& s) -> int& { return s.margins.left; }},
        {"ReportsPrintMarginRight", 150, [](S& s) -> int& { return s.margins.right; }},
        {"ReportsPrintMarginTop", 150, [](S& s) -> int& { return s.margins.top; }},
        {"ReportsPrintMarginBottom", 150, [](S& s) -> int& { return s.margins.bottom; }},
        {"ReportsPrintHeaderTopLineWidth", 6, [](S& s) -> int& { return s.header.topLineWidth; }},
        {"ReportsPrintHeaderBottomLineWidth", 6, [](S& s) -> int& { return s.header.bottomLineWidth; }},
        {"ReportsPrintHeaderMarginBottom", 50, [](S& s) -> int& { return s.header.margin; }},
        {"ReportsPrintHeaderInfoLeft", 1, [](S& s) -> int& { return s.header.fields[0].type; }},
        {"ReportsPrintHeaderInfoCenter", 0, [](S& s) -> int& { return s.header.fields[1].type; }},
        {"ReportsPrintHeaderInfoRight", 0, [](S& s) -> int& { return s.header.fields[2].type; }},
        {"ReportsPrintFooterTopLineWidth", 3, [](S& s) -> int& { return s.footer.topLineWidth; }},
        {"ReportsPrintFooterBottomLineWidth", 0, [](S& s) -> int& { return s.footer.bottomLineWidth; }},
        {"ReportsPrintFooterMarginTop", 20, [](S& s) -> int& { return s.footer.margin; }},
        {"ReportsPrintFooterInfoLeft", 6, [](S& s) -> int& { return s.footer.fields[0].type; }},
        {"ReportsPrintFooterInfoCenter", 0, [](S& s) -> int& { return s.footer.fields[1].type; }},
        {"ReportsPrintFooterInfoRight", 3, [](S& s) -> int& { return s.footer.fields[2].type; }},
        {"ReportsPrintExtraTextFontSizeRatio", 100, [](S& s) -> int& { return s.extraTextFontSizeRatio; }},
        {"ReportsPrintExtraTextBorderWidth", 2, [](S& s) -> int& { return s.extraTextBorderWidth; }},
        {"ReportsPrintCaptionFontSizeRatio", 90, [](S& s) -> int& { return s.captionFontSizeRatio; }},
        {"ReportsPrintMessageTextFontSizeRatio", 100, [](S& s) -> int& { return s.messageFontSizeRatio; }},
        {"ReportsPrintDataTableCellBorderWidth", 2, [](S& s) -> int& { return s.dataTableCellBorderWidth; }},
        {"ReportsPrintDataTableCellThickBorderWidth", 5,
         [](S& s) -> int& { return s.dataTableCellThickBorderWidth; }},
        {"ReportsPrintDataTableHeaderFontSizeRatio", 100,
         [](S& s) -> int& { return s.dataTableHeaderFontSizeRatio; }},
        {"ReportsPrintDataTableHeaderBottomBorderWidth", 5,
         [](S& s) -> int& { return s.dataTableHeaderBottomBorderWidth; }},
        {"ReportsPrintDataTableBodyFontSizeRatio", 100,
         [](S& s) -> int& { return s.dataTableBodyFontSizeRatio; }},
        {"ReportsPrintListTableCellBorderWidth", 2, [](S& s) -> int& { return s.listTableCellBorderWidth; }},
        {"ReportsPrintListTableHeaderFontSizeRatio", 100,
         [](S& s) -> int& { return s.listTableHeaderFontSizeRatio; }},
        {"ReportsPrintListTableHeaderBottomBorderWidth", 5,
         [](S& s) -> int& { return s.listTableHeaderBottomBorderWidth; }},
        {"ReportsPrintListTableBodyFontSizeRatio", 100,
         [](S& s) -> int& { return s.listTableBodyFontSizeRatio; }},
        {"ReportsPrintListTableSubheadingFontSizeRatio", 100,
         [](S& s) -> int& { return s.listTableSubheadingFontSizeRatio; }},
        {"ReportsPrintListTableSubheadingPaddingTopRatio", 100,
         [](S& s) -> int& { return s.listTableSubheadingPaddingTopRatio; }},
        {"ReportsPrintListTableAmountFontSizeRatio", 100,
         [](S& s) -> int& { return s.listTableAmountFontSizeRatio; }},
        {"ReportsPrintListTableAmountPaddingTopRatio", 50,
         [](S& s) -> int& { return s.listTableAmountPaddingTopRatio; }},
        {"ReportsPrintListTableCellIndentationRatio", 300,
         [](S& s) -> int& { return s.listTableCellIndentationRatio; }},
    };
    // The stored value is the opposite of the default, so a row with a wrong default fails both at
    // the fresh object and at the empty store.
    const SettingRow<bool> bools[] = {
        {"ReportsPrintMinimalMargins", false, [](S& s) -> bool& { return s.minimalMargins; }},
        {"ReportsPrintMarginMetricSystem", true, [](S& s) -> bool& { return s.marginMetricSystem; }},
        {"ReportsPrintShowHeader", true, [](S& s) -> bool& { return s.header.show; }},
        {"ReportsPrintBoldHeader", true, [](S& s) -> bool& { return s.header.bold; }},
        {"ReportsPrintItalicHeader", false, [](S& s) -> bool& { return s.header.italic; }},
        {"ReportsPrintShowFooter", true, [](S& s) -> bool& { return s.footer.show; }},
        {"ReportsPrintBoldFooter", false, [](S& s) -> bool& { return s.footer.bold; }},
        {"ReportsPrintItalicFooter", false, [](S& s) -> bool& { return s.footer.italic; }},
        {"ReportsPrintExtraTextBoldFont", false, [](S& s) -> bool& { return s.extraTextBold; }},
        {"ReportsPrintExtraTextItalicFont", false, [](S& s) -> bool& { return s.extraTextItalic; }},
        {"ReportsPrintExtraTextWrap", true, [](S& s) -> bool& { return s.extraTextWrap; }},
        {"ReportsPrintExtraTextEllipsis", true, [](S& s) -> bool& { return s.extraTextEllipsis; }},
        {"ReportsPrintExtraTextBorder", false, [](S& s) -> bool& { return s.extraTextBorder; }},
        {"ReportsPrintCaptionKeyCellBoldText", false, [](S& s) -> bool& { return s.captionKeyBold; }},
        {"ReportsPrintCaptionValueCellBoldText", false, [](S& s) -> bool& { return s.captionValueBold; }},
        {"ReportsPrintBoldMessageText", false, [](S& s) -> bool& { return s.messageBold; }},
        {"ReportsPrintItalicMessageText", false, [](S& s) -> bool& { return s.messageItalic; }},
        {"ReportsPrintDataTableWrapText", false, [](S& s) -> bool& { return s.dataTableWrapText; }},
        {"ReportsPrintBoldDataTableHeader", true, [](S& s) -> bool& { return s.dataTableHeaderBold; }},
        {"ReportsPrintBoldDataTableBody", false, [](S& s) -> bool& { return s.dataTableBodyBold; }},
        {"ReportsPrintBoldListTableHeader", true, [](S& s) -> bool& { return s.listTableHeaderBold; }},
        {"ReportsPrintListTableSubheadingBoldText", true,
         [](S& s) -> bool& { return s.listTableSubheadingBold; }},
        {"ReportsPrintListTableAmountBoldText", true, [](S& s) -> bool& { return s.listTableAmountBold; }},
        {"ReportsPrintListReportsShowActiveFilterInCaption", true,
         [](S& s) -> bool& { return s.listReportsShowActiveFilterInCaption; }},
        {"ReportsPrintStatisticsTableBoldPeriodText", false,
         [](S& s) -> bool& { return s.statisticsBoldPeriodText; }},
        {"ReportsPrintStatisticsTableBoldTotalPeriodCellText", true,
         [](S& s) -> bool& { return s.statisticsBoldTotalPeriodText; }},
        {"ReportsPrintStatisticsTableBoldAmountText", true,
         [](S& s) -> bool& { return s.statisticsBoldAmountText; }},
    };
    // These sizes are in points. Load keeps fractions for all three; dropping the fraction of the
    // header and footer sizes happens later, when the fonts are made.
    const SettingRow<double> numbers[] = {
        {"ReportsPrintFontSize", 10.0, [](S& s) -> double& { return s.fontSize; }},
        {"ReportsPrintHeaderFontSize", 14.0, [](S& s) -> double& { return s.header.fontSize; }},
        {"ReportsPrintFooterFontSize", 8.0, [](S& s) -> double& { return s.footer.fontSize; }},
    };
    // The stored test text contains a placeholder in braces, and it has to come back as written:
    // loading a text doesn't expand it, that is left to ExpandPlaceholders when a page is made.
    const SettingRow<std::u16string> texts[] = {
        {"ReportsPrintFontName", u"Arial", [](S& s) -> std::u16string& { return s.fontName; }},
        {"ReportsPrintUserDisplayNameFormat", u"%{name}",
         [](S& s) -> std::u16string& { return s.userDisplayNameFormat; }},
        {"ReportsPrintHeaderInfoLeftUserDefinedText", u"",
         [](S& s) -> std::u16string& { return s.header.fields[0].userText; }},
        {"ReportsPrintHeaderInfoCenterUserDefinedText", u"",
         [](S& s) -> std::u16string& { return s.header.fields[1].userText; }},
        {"ReportsPrintHeaderInfoRightUserDefinedText", u"",
         [](S& s) -> std::u16string& { return s.header.fields[2].userText; }},
        {"ReportsPrintFooterInfoLeftUserDefinedText", u"",
         [](S& s) -> std::u16string& { return s.footer.fields[0].userText; }},
        {"ReportsPrintFooterInfoCenterUserDefinedText", u"",
         [](S& s) -> std::u16string& { return s.footer.fields[1].userText; }},
        {"ReportsPrintFooterInfoRightUserDefinedText", u"",
         [](S& s) -> std::u16string& { return s.footer.fields[2].userText; }},
    };
    // Three kinds of default meet here. A plain number is a colour; kColourNone means that nothing
    // is drawn, so the extra text has no background brush; kColourNotSet means that this setting
    // has no say, and the library's default or an underlying table style applies. The statistics
    // period background is the only table colour with a real default.
    const SettingRow<COLORREF> colours[] = {
        {"ReportsPrintDefaultLineColor", 0x000000, [](S& s) -> COLORREF& { return s.defaultLineColour; }},
        {"ReportsPrintHeaderTextColor", 0x000000, [](S& s) -> COLORREF& { return s.header.textColour; }},
        {"ReportsPrintHeaderLineColor", 0x000000, [](S& s) -> COLORREF& { return s.header.lineColour; }},
        {"ReportsPrintFooterTextColor", 0x000000, [](S& s) -> COLORREF& { return s.footer.textColour; }},
        {"ReportsPrintFooterLineColor", 0x000000, [](S& s) -> COLORREF& { return s.footer.lineColour; }},
        {"ReportsPrintExtraTextColor", 0x000000, [](S& s) -> COLORREF& { return s.extraTextColour; }},
        {"ReportsPrintExtraTextBackgroundColor", kColourNone,
         [](S& s) -> COLORREF& { return s.extraTextBackgroundColour; }},
        {"ReportsPrintExtraTextBorderColor", 0x000000,
         [](S& s) -> COLORREF& { return s.extraTextBorderColour; }},
        {"ReportsPrintCaptionKeyCellTextColor", 0x000000,
         [](S& s) -> COLORREF& { return s.captionKeyTextColour; }},
        {"ReportsPrintCaptionValueCellTextColor", 0x000000,
         [](S& s) -> COLORREF& { return s.captionValueTextColour; }},
        {"ReportsPrintMessageTextColor", 0x000000, [](S& s) -> COLORREF& { return s.messageTextColour; }},
        {"ReportsPrintDataTableBorderColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.dataTableBorderColour; }},
        {"ReportsPrintDataTableHeaderTextColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.dataTableHeaderTextColour; }},
        {"ReportsPrintDataTableHeaderBackgroundColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.dataTableHeaderBackgroundColour; }},
        {"ReportsPrintDataTableBodyTextColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.dataTableBodyTextColour; }},
        {"ReportsPrintDataTableBodyBackgroundColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.dataTableBodyBackgroundColour; }},
        {"ReportsPrintListTableBorderColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.listTableBorderColour; }},
        {"ReportsPrintListTableHeaderTextColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.listTableHeaderTextColour; }},
        {"ReportsPrintListTableHeaderBackgroundColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.listTableHeaderBackgroundColour; }},
        {"ReportsPrintListTableBodyTextColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.listTableBodyTextColour; }},
        {"ReportsPrintListTableBodyBackgroundColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.listTableBodyBackgroundColour; }},
        {"ReportsPrintListTableSubheadingTextColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.listTableSubheadingTextColour; }},
        {"ReportsPrintListTableSubheadingBackgroundColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.listTableSubheadingBackgroundColour; }},
        {"ReportsPrintListTableAmountTextColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.listTableAmountTextColour; }},
        {"ReportsPrintListTableAmountBackgroundColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.listTableAmountBackgroundColour; }},
        {"ReportsPrintStatisticsTablePeriodTextColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.statisticsPeriodTextColour; }},
        {"ReportsPrintStatisticsTablePeriodBackgroundColor", 0xEEEEEE,
         [](S& s) -> COLORREF& { return s.statisticsPeriodBackgroundColour; }},
        {"ReportsPrintStatisticsTableAmountTextColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.statisticsAmountTextColour; }},
        {"ReportsPrintStatisticsTableAmountBackgroundColor", kColourNotSet,
         [](S& s) -> COLORREF& { return s.statisticsAmountBackgroundColour; }},
    };
    // The order is left, top, right, bottom throughout. The caption value's padding of {50, 0, 0,
    // 10}, for example, keeps the value 50 away from its key and leaves 10 below each line.
    const SettingRow<FourInts> fourInts[] = {
        {"ReportsPrintExtraTextAppendixMargin",
         {0, 50, 0, 5},
         [](S& s) -> FourInts& { return s.extraTextAppendixMargin; }},
        {"ReportsPrintExtraTextOnEachPageMargin",
         {0, 20, 0, 5},
         [](S& s) -> FourInts& { return s.extraTextOnEachPageMargin; }},
        {"ReportsPrintExtraTextPadding", {0, 0, 0, 0}, [](S& s) -> FourInts& { return s.extraTextPadding; }},
        {"ReportsPrintExtraTextBorderPadding",
         {5, 10, 5, 10},
         [](S& s) -> FourInts& { return s.extraTextBorderPadding; }},
        {"ReportsPrintCaptionMargin", {0, 0, 0, 20}, [](S& s) -> FourInts& { return s.captionMargin; }},
        {"ReportsPrintCaptionKeyCellPadding",
         {0, 0, 0, 10},
         [](S& s) -> FourInts& { return s.captionKeyPadding; }},
        {"ReportsPrintCaptionValueCellPadding",
         {50, 0, 0, 10},
         [](S& s) -> FourInts& { return s.captionValuePadding; }},
        {"ReportsPrintMessageTextMargin", {0, 0, 0, 20}, [](S& s) -> FourInts& { return s.messageMargin; }},
        {"ReportsPrintDataTableCellPadding",
         {10, 10, 10, 10},
         [](S& s) -> FourInts& { return s.dataTableCellPadding; }},
        {"ReportsPrintListTableCellPadding",
         {10, 10, 10, 10},
         [](S& s) -> FourInts& { return s.listTableCellPadding; }},
    };
    // Each call pairs a stored value with the setter for its type. The lambdas passed as
    // `storedFor` mostly ignore the default they are given; only the one for bool derives its
    // value from it.
    ExpectSettingsRead(
        ints, [](int) { return 1234; },
        [](CSettings& s, const char* key, int value) { s.SetInt(key, value); });
    ExpectSettingsRead(
        bools, [](bool value) { return !value; },
        [](CSettings& s, const char* key, bool value) { s.SetBool(key, value); });
    ExpectSettingsRead(
        numbers, [](double) { return 17.5; },
        [](CSettings& s, const char* key, double value) { s.SetDouble(key, value); });
    ExpectSettingsRead(
        texts, [](const std::u16string&) { return std::u16string(u"Tahoma {p}"); },
        [](CSettings& s, const char* key, const std::u16string& value) { s.SetString(key, value.c_str()); });
    ExpectSettingsRead(
        colours, [](COLORREF) { return COLORREF(0x123456); },
        [](CSettings& s, const char* key, COLORREF value) { s.SetColor(key, value); });
    // Four-int settings are stored as one text with commas, so the setter ignores its value and
    // writes the text directly. The text and the FourInts built in the lambda have to stay the
    // same four numbers, or each row would fail.
    ExpectSettingsRead(
        fourInts,
        [](const FourInts&) {
            return FourInts{1, 2, 3, 4};
        },
        [](CSettings& s, const char* key, const FourInts&) { s.SetString(key, u"1,2,3,4"); });
}

// Pieces replace the given values from the left, and what the text doesn't reach stays: "9"
// changes only the left value. A fifth number is ignored, blanks around a number are skipped and
// negative numbers are accepted. A piece that is no number counts as 0, as in "x,8", which gives
// 0, 8, 3, 4.
TEST_F(PrintBase, FourIntSettingsReplaceLeadingValues)
{
    const struct
    {
        const char16_t* text;
        FourInts expected;
    } cases[] = {
        {u"", {1, 2, 3, 4}},    {u"9", {9, 2, 3, 4}},        {u"9,8,7,6,5", {9, 8, 7, 6}},
        {u"x,8", {0, 8, 3, 4}}, {u" 5 , -6", {5, -6, 3, 4}},
    };
    for (const auto& c : cases) {
        const FourInts got = ParseFourInts(c.text, {1, 2, 3, 4});
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.bottom, c.expected.bottom);
    }
}

// The schedule's name and one of the titles contain {p} on purpose. Both must appear with the
// braces still in them, which shows that an inserted text isn't searched again.
TEST_F(PrintBase, PlaceholdersExpandOnceFromLeftToRight)
{
    PrintSession session;
    session.hasUser = true;
    session.userId = 7;
    session.userEmail = u"ann@example.org";
    session.userName = u"Ann";
    session.hasSchedule = true;
    session.scheduleId = 12;
    session.scheduleName = u"Ward {p}";
    settings.SetString("ReportsPrintUserDisplayNameFormat", u"%{name} <%{email}>");
    CTestTablePrint print(settings, resources, session);
    // Covers the texts that have to survive as well: an unknown {x} and an unclosed {P stay as
    // written, and a carriage return with its line feed becomes a single blank, since these texts
    // stand on one line.
    const struct
    {
        const char16_t* text;
        const char16_t* title;
        const char16_t* expected;
    } cases[] = {
        {u"Page {p} of {P}", u"", u"Page 3 of 9"},
        {u"{p}{P}{p}", u"", u"393"},
        {u"{title}", u"Plan {p}", u"Plan {p}"}, // an inserted title is not expanded again
        {u"{sn} #{sid}", u"", u"Ward {p} #12"},
        {u"by {u}", u"", u"by Ann <ann@example.org>"},
        {u"line\r\nbreak", u"", u"line break"},
        {u"{P", u"", u"{P"},
        {u"{x}", u"", u"{x}"},
        {u"", u"", u""},
    };
    // The page is passed as an index from 0 and the count as it is, so 2 and 9 print as "Page 3 of
    // 9".
    for (const auto& c : cases)
        EXPECT_EQ(print.ExpandPlaceholders(c.text, c.title, 2, 9), c.expected);

    // A user template that cannot be parsed still shows the name.
    settings.SetString("ReportsPrintUserDisplayNameFormat", u"%{name");
    // Made after the setting was changed, with the same session, so only the template differs from
    // the first report.
    CTestTablePrint broken(settings, resources, session);
    EXPECT_EQ(broken.ExpandPlaceholders(u"{u}", u"", 0, 1), u"Ann");
    // Without a session the user and schedule texts are empty.
    CTestTablePrint alone(settings, resources);
    // The brackets and bars stay, which shows that the three placeholders expand to nothing and
    // aren't left standing as unknown ones.
    EXPECT_EQ(alone.ExpandPlaceholders(u"[{u}|{sn}|{sid}]", u"", 0, 1), u"[||]");

    // {d} is the run's date, {t} its time of day, each in the user's format.
    qmt_clock::CFixedClock clock(2031, 3, 5, 14, 7);
    // The clock above stands at 14:07 on 5 March 2031. Day and month differ, so a swapped order
    // would show, and an afternoon hour tells the 24-hour form from 02:07 PM.
    const struct
    {
        toolkit_test::DisplayProfile profile;
        const char16_t* expected;
    } dated[] = {
        {toolkit_test::kIsoProfile, u"on 2031-03-05 at 14:07"},
        {toolkit_test::kUsProfile, u"on 03/05/2031 at 02:07 PM"},
    };
    for (const auto& c : dated) {
        // In force only for this turn of the loop, and set up before the report is made. The
        // report is built anew for each profile, so nothing formatted for one reaches the next.
        const toolkit_test::CScopedProfile profile(&settings, c.profile);
        CTestTablePrint print(settings, resources);
        EXPECT_EQ(print.ExpandPlaceholders(u"on {d} at {t}", u"", 0, 1), c.expected);
    }
}

// The open schedule of a REST client: its id and name; every other field
// empty.
class CNamedSchedule final : public qmt_rest_api::IApiSchedule
{
public:
    // The id and the name are the two values that reach a print, as {sid} and {sn}. The API id is
    // a different text, so a print that used it by mistake would not match the expected "Ward 4
    // #12".
    std::int32_t GetID() override { return 12; }
    const char16_t* GetApiId() override { return u"ward-4"; }
    const char16_t* GetName() override { return u"Ward 4"; }
    const char16_t* GetDescription() override { return u""; }
    const char16_t* GetLink() override { return u""; }
    bool IsChangeLogEnabled() override { return false; }
    bool IsSelfHosted() override { return false; }
    std::int32_t GetRecordCount() override { return -1; }
    std::int32_t GetCollaboratorCount() override { return -1; }
    const char16_t* GetSchemaName() override { return u""; }
    const char16_t* GetSelfHostedServerName() override { return u""; }
    const char16_t* GetSelfHostedServerDescription() override { return u""; }
    const char16_t* GetSelfHostedServerAddress() override { return u""; }
    std::int32_t GetSelfHostedServerPort() override { return 0; }
    const char16_t* GetSelfHostedServerUsername() override { return u""; }
    const char16_t* GetSelfHostedServerPassword() override { return u""; }
    bool IsActive() override { return true; }
    bool IsSuspended() override { return false; }
    qmt_rest_api::IApiScheduleOwner* GetOwner() override { return nullptr; }
    qmt_rest_api::IApiScheduleCollaborator* GetCollaborator() override { return nullptr; }
    bool IsOwner(qmt_rest_api::IApiScheduleCollaborator*) override { return false; }
    bool IsOwner(qmt_rest_api::IApiUser*) override { return false; }
    bool IsOwnerOrAdmin(qmt_rest_api::IApiScheduleCollaborator*) override { return false; }
    bool IsOwnedByCurrentUser() override { return false; }
    bool IsCurrentUserOwnerOrAdmin() override { return false; }
    // Does nothing, because the schedule is a plain member of CSessionRest. Deleting itself here
    // would destroy an object that was never allocated on its own.
    void Release() override {}
    std::int32_t Reserved() override { return 0; }
};

// A REST client with or without a login (user 7, Ann) and an open schedule.
class CSessionRest final : public masterdata_test::CRecordingRest
{
public:
    bool IsLoggedIn() override { return loggedIn; }
    // Can return a user although IsLoggedIn says no, when `userWithoutLogin` is set. That is how
    // the test shows that the login state decides and not the mere presence of a record.
    qmt_rest_api::IApiUser* GetUser() override { return loggedIn || userWithoutLogin ? &user : nullptr; }
    bool IsScheduleOpen() override { return open; }
    // Points at a member, so it is valid only while this client lives. It is null exactly when
    // IsScheduleOpen is false, so the two answers can't contradict each other.
    qmt_rest_api::IApiSchedule* GetOpenSchedule() override { return open ? &schedule : nullptr; }

    bool loggedIn = false;
    bool userWithoutLogin = false; // a user record left over after a logout
    bool open = false;
    toolkit_test::CProfileUser user{u"Y-m-d", u"H:i"};
    CNamedSchedule schedule;
};

// {u}, {sn} and {sid} come from the REST client's login and open schedule.
TEST_F(PrintBase, SessionPlaceholdersComeFromTheRestClient)
{
    // The login and the open schedule are varied apart from each other, since one must not depend
    // on the other: the third case has no user but still prints "Ward 4 #12". With no schedule the
    // literal blank and number sign remain.
    const struct
    {
        const char* name;
        bool loggedIn, userWithoutLogin, open;
        const char16_t* user;     // {u}
        const char16_t* schedule; // {sn} #{sid}
    } cases[] = {
        {"logged in, a schedule open", true, false, true, u"Ann <ann@example.org> #7", u"Ward 4 #12"},
        {"logged in, no schedule", true, false, false, u"Ann <ann@example.org> #7", u" #"},
        {"logged out: no user, even with a record left", false, true, true, u"", u"Ward 4 #12"},
        {"no session at all", false, false, false, u"", u" #"},
    };
    // The user's template has placeholders of its own, written %{...}, which are filled in before
    // the result takes the place of {u}. The id is included so that all three user values are
    // checked in one text.
    settings.SetString("ReportsPrintUserDisplayNameFormat", u"%{name} <%{email}> #%{id}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSessionRest rest;
        rest.loggedIn = c.loggedIn;
        rest.userWithoutLogin = c.userWithoutLogin;
        rest.open = c.open;
        // The client is turned into a PrintSession, and the report sees only that session. A new
        // client for each case keeps the login of one case out of the next.
        CTestTablePrint print(settings, resources, PrintSession::FromRestApi(&rest));
        EXPECT_EQ(print.ExpandPlaceholders(u"{u}", u"", 0, 1), c.user);
        EXPECT_EQ(print.ExpandPlaceholders(u"{sn} #{sid}", u"", 0, 1), c.schedule);
    }
    // A null client is allowed and gives the same empty texts as a report made without a session.
    CTestTablePrint none(settings, resources, PrintSession::FromRestApi(nullptr));
    EXPECT_EQ(none.ExpandPlaceholders(u"[{u}|{sn}|{sid}]", u"", 0, 1), u"[||]");
}

// The second argument is the user's own text, and only type 7 of those tried here returns it; the
// others ignore it. The placeholders come back unexpanded, because page number, page count and
// date are filled in later by ExpandPlaceholders.
TEST_F(PrintBase, FieldTexts)
{
    CTestTablePrint print(settings, resources);
    EXPECT_EQ(print.GetHeaderFooterFieldText(0, u"x"), u"");
    EXPECT_EQ(print.GetHeaderFooterFieldText(1, u"x"), u"{title}");
    EXPECT_EQ(print.GetHeaderFooterFieldText(2, u"x"), u"Report");
    EXPECT_EQ(print.GetHeaderFooterFieldText(3, u"x"), u"Page {p} of {P}");
    EXPECT_EQ(print.GetHeaderFooterFieldText(6, u"x"), u"Printed {d}");
    EXPECT_EQ(print.GetHeaderFooterFieldText(7, u"mine"), u"mine");
}

TEST_F(PrintBase, DataTableTopOnFirstAndLaterPages)
{
    // Three caption lines on the first page, one on the following pages: the
    // data table starts below each page's own caption.
    CTestTablePrint print(settings, resources);
    // Enough rows for at least three pages. With only two, a report that treated the second page
    // rightly and the third like the first would go unnoticed.
    print.rows = 400;
    ASSERT_EQ(Print(print), 0);
    ASSERT_GE(document.GetPageCount(), 3);
    ASSERT_NE(print.dataTable, nullptr);
    const FourInts margin = print.PrintSettings().captionMargin;
    document.BeginDC(&dc, nullptr); // measures again after composing, with the margins of the run
    // A newly opened document doesn't have the margins of the run, and caption heights can depend
    // on the width between them. 150 is the default of all four margin settings, which this test
    // leaves alone.
    document.SetMargins(150, 150, 150, 150);
    // Builds a second first-page caption only to measure it, and takes it out again at once so
    // that it doesn't stay in the composed document.
    ITable* firstCaption = print.AddTable(document, false);
    const int firstHeight = firstCaption->GetHeight();
    firstCaption->Remove();
    const int laterHeight = print.MeasureCaptionHeight(document, true);
    // A precondition of the checks below: if both captions were equally high, they couldn't tell
    // whether a later page used its own caption or the first page's.
    ASSERT_LT(laterHeight, firstHeight);

    const int bodyTop = print.GetBodyTop();
    // The table's top is the body's top, then the caption's top margin, the caption and its bottom
    // margin. By default only the bottom margin counts, with 20.
    EXPECT_EQ(TableTopOnPage(*print.dataTable, 0), bodyTop + margin.top + firstHeight + margin.bottom);
    for (int page = 1; page < document.GetPageCount(); ++page)
        EXPECT_EQ(TableTopOnPage(*print.dataTable, page), bodyTop + margin.top + laterHeight + margin.bottom)
            << "page " << page;
    // The contents end where the table ends on its last page. This is the y that the extra text
    // would follow.
    EXPECT_EQ(print.endY, print.dataTable->GetEndY());

    // Without caption items there is no caption: the table starts at the
    // body top on every page.
    CReport plain;
    // Without a caption its margins go too: the default bottom margin of 20 would otherwise push
    // the table below the body's top on each page.
    CTestTablePrint uncaptioned(settings, resources);
    uncaptioned.captionLines = 0;
    uncaptioned.continuationLines = 0;
    uncaptioned.rows = 400;
    ASSERT_EQ(uncaptioned.Print(&plain, &dc, nullptr), 0);
    ASSERT_GE(plain.GetPageCount(), 2);
    for (int page = 0; page < plain.GetPageCount(); ++page)
        EXPECT_EQ(TableTopOnPage(*uncaptioned.dataTable, page), uncaptioned.GetBodyTop()) << "page " << page;
}

TEST_F(PrintBase, CaptionTitleLineAndLineBreaks)
{
    CTestTablePrint print(settings, resources);
    // An item with an empty key is a title line: its value takes one cell across both columns. The
    // cell then uses the key's left padding, 0 by default, and not the value's 50, so the title
    // lines up with the keys below it.
    print.firstKey = u"";
    print.rows = 1;
    ASSERT_EQ(Print(print), 0);
    document.BeginDC(&dc, nullptr);
    ITable* caption = print.AddTable(document, false);
    ASSERT_NE(caption, nullptr);
    ITableRow* first = caption->GetBody()->GetRow(0);
    ASSERT_EQ(first->GetCellCount(), 1);
    EXPECT_EQ(std::u16string(first->GetCell(0)->GetText()), u"Value A");
    EXPECT_EQ(first->GetCell(0)->GetColumnSpan(), 2);
    EXPECT_EQ(first->GetCell(0)->GetStyle()->GetInnerMargin(SideLeft),
              print.PrintSettings().captionKeyPadding.left);
    // The title line still counts as one of the three rows; only its cells differ.
    EXPECT_EQ(caption->GetBody()->GetRowCount(), 3);
    caption->Remove();
}

// The caption's cells: texts on one line (a carriage return dropped, a line
// feed one blank), the key column as wide as its widest key with its
// padding, the value column the rest of the caption's width, and fonts and
// colours by their keys.
TEST_F(PrintBase, CaptionCellsOnOneLineInTheirColumns)
{
    const struct
    {
        const char* what;
        bool keyBold, valueBold;
    } cases[] = {
        {"plain", false, false},
        {"bold keys", true, false},
        {"bold values", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New settings for each case, so the bold setting of one case doesn't stay on for the
        // next. The paddings and margins have different numbers on their sides, so a swapped side
        // changes the expected widths.
        CSettings caseSettings;
        caseSettings.SetBool("ReportsPrintCaptionKeyCellBoldText", c.keyBold);
        caseSettings.SetBool("ReportsPrintCaptionValueCellBoldText", c.valueBold);
        caseSettings.SetColor("ReportsPrintCaptionKeyCellTextColor", 0x000041);
        caseSettings.SetColor("ReportsPrintCaptionValueCellTextColor", 0x000042);
        caseSettings.SetString("ReportsPrintCaptionKeyCellPadding", u"5,0,7,10");
        caseSettings.SetString("ReportsPrintCaptionValueCellPadding", u"50,0,3,10");
        caseSettings.SetString("ReportsPrintCaptionMargin", u"30,0,20,20");
        CTestTablePrint print(caseSettings, resources);
        // The second key is the longer one, so it sets the width of the key column. One text has a
        // carriage return and a line feed, the other only a line feed, and both must end up with
        // exactly one blank.
        print.captionItems = {{u"Ward:", u"North\r\nwing"}, {u"Planned\nby:", u"Ann"}};
        print.rows = 1;
        CReport doc;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        doc.BeginDC(&dc, nullptr);
        ITable* caption = print.AddTable(doc, false);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(print.seenCaption, caption) << "the report sees its caption table";
        // The interface doesn't offer the resolved style, so the cell is cast to the library's own
        // class. The lambda takes the row first and the column second.
        auto cell = [&](int row, int column) {
            return static_cast<CTableCell*>(caption->GetBody()->GetRow(row)->GetCell(column));
        };
        EXPECT_EQ(std::u16string(cell(0, 1)->GetText()), u"North wing");
        EXPECT_EQ(std::u16string(cell(1, 0)->GetText()), u"Planned by:");
        const PrintResources& r = print.Resources();
        const int keyFont = c.keyBold ? r.captionBoldFont : r.captionFont;
        const int valueFont = c.valueBold ? r.captionBoldFont : r.captionFont;
        // Resolve gives the style in force for the cell. Checking the cell's own style alone would
        // miss values that come to it from elsewhere in the table.
        const EffectiveStyle key = cell(1, 0)->Style().Resolve(), value = cell(1, 1)->Style().Resolve();
        EXPECT_EQ(key.font, keyFont);
        EXPECT_EQ(value.font, valueFont);
        EXPECT_EQ(key.textColour, 0x000041u);
        EXPECT_EQ(value.textColour, 0x000042u);
        EXPECT_EQ(value.innerMargins[0], 50);
        EXPECT_EQ(caption->GetX(), 30);
        // The widest key plus its left padding of 5 and right padding of 7. The width is measured
        // in the font that the case uses, because bold keys need a column made for the bold font.
        const int keyWidth = doc.GetTextWidth(keyFont, u"Planned by:") + 5 + 7;
        EXPECT_EQ(caption->GetColumnWidth(0), keyWidth);
        // What is left of the printable width after the caption's margins and the key column. With
        // 1800 printable and margins of 30 and 20, the two columns share 1750.
        EXPECT_EQ(caption->GetColumnWidth(1), print.GetPrintableWidth() - 20 - 30 - keyWidth);
        caption->Remove();
    }
}

TEST_F(PrintBase, EmptyTableShowsTheMessage)
{
    // Left 15, top 25, right 0 and bottom 35. The left one shows in the message's x, and top and
    // bottom in the y where the contents end.
    settings.SetString("ReportsPrintMessageTextMargin", u"15,25,0,35");
    settings.SetColor("ReportsPrintMessageTextColor", 0x000051);
    CTestTablePrint print(settings, resources);
    print.rows = 0;
    ASSERT_EQ(Print(print), 0);
    EXPECT_EQ(print.dataTable, nullptr);
    EXPECT_EQ(document.GetPageCount(), 1);
    // The message line below the caption, in its margins, font and colour.
    document.BeginDC(&dc, nullptr);
    // The first of the two tops belongs to the first page, where the message stands. It already
    // contains the caption's height and margins.
    const int below = print.CaptionContentTops(document).first;
    const int fontHeight = document.GetFontHeight(print.Resources().messageFont);
    // A message counts as contents like a table: its margins and one line of its font are added to
    // the start, here 25 + 35 plus the font's height, so an extra text would follow below it.
    EXPECT_EQ(print.endY, below + 25 + fontHeight + 35);
    document.EndDC();
    // A separate context for drawing, so its records hold this page alone and nothing from
    // composing. The map mode makes its units tenths of a millimetre, as the page's are.
    qmt_draw::CRecordingDC target;
    target.SetMapMode(qmt_draw::MM_LOMETRIC);
    document.DrawPage(0, &target, nullptr);
    // The caption's first key stands at the printable area's left edge.
    double left = -1;
    for (const auto& call : target.CallsOfKind(qmt_draw::RecordedCall::Kind::TextLine))
        if (call.text == u"Group:")
            left = call.deviceX;
    // Without this stop, a caption that wasn't found would leave -1, and the message would be
    // compared with 14 instead of its real place.
    ASSERT_GE(left, 0);
    int messages = 0;
    for (const auto& call : target.CallsOfKind(qmt_draw::RecordedCall::Kind::TextLine))
        if (call.text == u"No records") {
            // Counted and not just found, so a message printed twice fails as well, and the checks
            // inside the loop can't be skipped unnoticed when there is none.
            ++messages;
            EXPECT_EQ(call.textColour, 0x000051u);
            EXPECT_EQ(call.deviceX, left + 15);
        }
    EXPECT_EQ(messages, 1);
}

TEST_F(PrintBase, ExtraTextAsAppendixAndOnEachPage)
{
    {
        // An empty extra text creates nothing.
        CTestTablePrint print(settings, resources);
        ASSERT_EQ(Print(print), 0);
        // Height 0 and font index -1 mean that nothing was made for the block, so the contents
        // keep the whole body.
        EXPECT_EQ(print.GetExtraTextHeight(), 0);
        EXPECT_EQ(print.Resources().extraTextFont, -1);
    }
    {
        // On each page: above the footer on every page, contents above it.
        CReport doc;
        CTestTablePrint print(settings, resources);
        print.extraText = u"Signed off by the ward manager.";
        print.extraOnEachPage = true;
        print.rows = 300;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        EXPECT_GT(print.GetExtraTextHeight(), 0);
        // The block ends at the body's bottom, and the contents may reach down to its top. The
        // table is long enough to run over pages, so its rows have to break above the block and
        // not at the footer.
        EXPECT_EQ(print.GetExtraTextTop(), print.GetBodyBottom() - print.GetExtraTextHeight());
        EXPECT_LE(print.dataTable->GetEndY(), print.GetExtraTextTop());
    }
    {
        // A very long text on each page never takes more than half the body.
        CReport doc;
        CTestTablePrint print(settings, resources);
        // One line far wider than the page and 200 short ones, so the block would be too high
        // through wrapping as well as through its number of lines.
        print.extraText = std::u16string(2000, u'x') + u"\n";
        for (int i = 0; i < 200; ++i)
            print.extraText += u"line\n";
        print.extraOnEachPage = true;
        print.rows = 100;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        EXPECT_LE(print.GetExtraTextHeight(), (print.GetBodyBottom() - print.GetBodyTop()) / 2);
        // If the block took nearly the whole body, each page would hold a single row at best, and
        // 100 rows would need 100 pages. Fewer pages show that the rows still have room.
        EXPECT_LT(doc.GetPageCount(), 100);
    }
}

// A report straight on the base, for the page frame and the decorations:
// its contents add pages, end at a y chosen from the frame, or throw.
class CTestContentsPrint final : public CReportPrintBase
{
public:
    CTestContentsPrint(CSettings& settings, CFakeResources& resources)
        : CReportPrintBase(&settings, &resources, period_sample::SampleIds(), PrintSession{})
    {
    }

    std::u16string GetTitle() override { return u"Rota"; }
    std::u16string GetExtraText(bool& onEachPage) override
    {
        onEachPage = extraOnEachPage;
        return extraText;
    }
    // Notes whether the hook was given a device context. The test of the failures reads it
    // afterwards, to show that the hook had run before the contents failed.
    void OnBeginPrinting(qmt_draw::IDeviceContext* dc) override { began = dc != nullptr; }
    int PrintContents(IReport& document) override
    {
        // The first page exists already, so the count starts at 1: `pages` = 3 adds two. The pages
        // are added before the failure is thrown, so a failing report leaves them behind.
        for (int i = 1; i < pages; ++i)
            document.AddPage();
        if (failure)
            failure();
        // Tells the base that the contents took care of the extra text themselves; it then adds no
        // block after them. It has to be set before returning, since the block is placed once the
        // contents are done.
        m_extraTextPlaced = placesExtraText;
        // The function is called during composing, when the frame and the height of the extra text
        // are known, so a case can ask for an end exactly one block above the body's bottom.
        // Without a function the contents end where they began, as if they had drawn nothing.
        return endY ? endY(*this) : GetBodyTop();
    }

    std::u16string extraText;
    bool extraOnEachPage = false;
    int pages = 1;
    std::function<int(CReportPrintBase&)> endY;
    // Empty means no failure. Otherwise it is expected to throw, and whatever it throws leaves
    // PrintContents at once.
    std::function<void()> failure;
    bool placesExtraText = false; // says it placed the extra text (it draws none)
    bool began = false;           // OnBeginPrinting saw the document's device context
};

// What a page draws, read back in page coordinates: the document measures
// again on a device of its own with the margins of the run (and gives it
// back at the end).
class CDrawnPage
{
public:
    // The page is drawn first, and only then is the document opened on the measuring context. From
    // there until the destructor the document stays open, so X and Y can convert the recorded
    // coordinates.
    CDrawnPage(CReport& document, int page) : m_document(document)
    {
        m_target.SetMapMode(qmt_draw::MM_LOMETRIC);
        document.DrawPage(page, &m_target, nullptr);
        document.BeginDC(&m_measure, nullptr);
        // These must be the margins of the run, because the conversion counts from the printable
        // area's edge. They fit reports that leave the margin settings at 150; with other margins
        // the coordinates read back would be shifted.
        document.SetMargins(150, 150, 150, 150);
    }
    // Closes the document again, so objects of this class for the same document have to follow one
    // another and not overlap. Tests that need two of them put the first in a block of its own.
    ~CDrawnPage() { m_document.EndDC(); }
    // A copy would close the document a second time when destroyed.
    CDrawnPage(const CDrawnPage&) = delete;
    CDrawnPage& operator=(const CDrawnPage&) = delete;

    std::vector<qmt_draw::RecordedCall> Calls(qmt_draw::RecordedCall::Kind kind) const
    {
        return m_target.CallsOfKind(kind);
    }
    int X(int logical) { return m_document.FromLogicalX(logical); }
    int Y(int logical) { return m_document.FromLogicalY(logical); }

private:
    // A reference, so the document has to outlive this object.
    CReport& m_document;
    qmt_draw::CRecordingDC m_target;
    qmt_draw::CRecordingDC m_measure;
};

// A text drawn on a page, in page coordinates.
struct DrawnText
{
    std::u16string text;
    int left, top, right;
    // The drawing flags as passed to DrawText. The alignment is in the two lowest bits, next to
    // the flags for a single line and for the ellipsis.
    unsigned format;
};

// Converts while the page is still open and returns plain values, so the document is closed again
// when the caller gets them. The bottom edge isn't carried over.
std::vector<DrawnText> DrawnTexts(CReport& document, int page)
{
    CDrawnPage drawn(document, page);
    std::vector<DrawnText> texts;
    for (const auto& call : drawn.Calls(qmt_draw::RecordedCall::Kind::DrawText))
        texts.push_back(
            {call.text, drawn.X(call.rect.left), drawn.Y(call.rect.top), drawn.X(call.rect.right), call.format});
    return texts;
}

TEST_F(PrintBase, HeaderAndFooterFieldsShareTheWidth)
{
    // W is the printable width; each field is shown by its own text, which
    // begins with L, C or R.
    constexpr int W = 2100 - 2 * 150;
    // 201 characters, wider than half of the printable width, which is all the right field gets in
    // the last case.
    const std::u16string wide = u"R" + std::u16string(200, u'x');
    constexpr unsigned kLeft = 0, kCentre = qmt_draw::DT_CENTER, kRight = qmt_draw::DT_RIGHT;
    // The width is shared by what is shown. A field alone takes all 1800; left and right without a
    // centre take 900 each; as soon as the centre has a neighbour, each field gets a third, 600,
    // even if the other side is empty, so that the centre text stays in the middle of the page.
    const struct
    {
        const char* name;
        bool header;
        bool left, centre, right;
        int leftTo, centreFrom, centreTo, rightFrom;
        std::u16string rightText;
        unsigned rightAlignment;
    } cases[] = {
        {"only the centre field takes the whole width", true, false, true, false, 0, 0, W, 0, u"R", kRight},
        {"left and right split the width in halves", true, true, false, true, W / 2, 0, 0, W / 2, u"R", kRight},
        {"three fields take a third each", true, true, true, true, W / 3, W / 3, 2 * W / 3, 2 * W / 3, u"R",
         kRight},
        {"only the left field", true, true, false, false, W, 0, 0, 0, u"R", kRight},
        {"only the right field", true, false, false, true, 0, 0, 0, 0, u"R", kRight},
        {"left and centre", true, true, true, false, W / 3, W / 3, 2 * W / 3, 0, u"R", kRight},
        {"centre and right", true, false, true, true, 0, W / 3, 2 * W / 3, 2 * W / 3, u"R", kRight},
        {"the footer shares its width alike", false, true, false, true, W / 2, 0, 0, W / 2, u"R", kRight},
        {"a text wider than its box starts at its left edge", true, true, false, true, W / 2, 0, 0, W / 2, wide,
         kLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSettings local;
        // The names of all settings of the band begin with this, so the same loop can fill the
        // header's fields and the footer's.
        const std::string band = c.header ? "ReportsPrintHeaderInfo" : "ReportsPrintFooterInfo";
        // Hides the band that isn't tested, so its default fields don't mix into the texts counted
        // below.
        local.SetBool(c.header ? "ReportsPrintShowFooter" : "ReportsPrintShowHeader", false);
        const struct
        {
            const char* side;
            bool shown;
            std::u16string text;
        } fields[] = {{"Left", c.left, u"L"}, {"Center", c.centre, u"C"}, {"Right", c.right, c.rightText}};
        for (const auto& field : fields) {
            // 99 is none of the built-in field types, and such a field shows the user's text.
            // Fields that aren't shown need an explicit 0, because some have another default: the
            // header's left field would show the title.
            local.SetInt((band + field.side).c_str(), field.shown ? 99 : 0);
            local.SetString((band + field.side + "UserDefinedText").c_str(), field.text.c_str());
        }
        CReport doc;
        CTestContentsPrint print(local, resources);
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        std::map<char16_t, DrawnText> drawn; // by the first letter
        // The key is the first letter, which tells the fields apart even for the long text. A
        // single reading of the page serves all checks of the case.
        for (const DrawnText& text : DrawnTexts(doc, 0)) {
            drawn.emplace(text.text.front(), text);
            // One line, cut with an ellipsis where it is too wide.
            EXPECT_TRUE(text.format & qmt_draw::DT_SINGLELINE);
            EXPECT_TRUE(text.format & qmt_draw::DT_WORD_ELLIPSIS);
        }
        EXPECT_EQ(drawn.size(), std::size_t(c.left + c.centre + c.right));
        // Texts start right below the band's top line: the header's after its line of 6, the
        // footer's after the margin of 20 below the body and its line of 3.
        const int bandTop = c.header ? 6 : print.GetBodyBottom() + 20 + 3;
        if (c.left) {
            // Stops before the lookups that follow, because the map's index operator would quietly
            // add an empty entry for a missing field and compare that.
            ASSERT_TRUE(drawn.count(u'L'));
            EXPECT_EQ(drawn[u'L'].left, 0);
            EXPECT_EQ(drawn[u'L'].right, c.leftTo);
            EXPECT_EQ(drawn[u'L'].format & 3u, kLeft);
            EXPECT_EQ(drawn[u'L'].top, bandTop);
        }
        if (c.centre) {
            ASSERT_TRUE(drawn.count(u'C'));
            EXPECT_EQ(drawn[u'C'].left, c.centreFrom);
            EXPECT_EQ(drawn[u'C'].right, c.centreTo);
            EXPECT_EQ(drawn[u'C'].format & 3u, kCentre);
        }
        // The box keeps its place even when the text is too wide; only the alignment changes from
        // right to left. Right-aligned, the beginning of such a text would be lost outside the
        // box, while like this its end is cut to an ellipsis.
        if (c.right) {
            ASSERT_TRUE(drawn.count(u'R'));
            EXPECT_EQ(drawn[u'R'].left, c.rightFrom);
            EXPECT_EQ(drawn[u'R'].right, W);
            EXPECT_EQ(drawn[u'R'].format & 3u, c.rightAlignment);
        }
    }
}

// The header's lines at its block's top and bottom, the footer's likewise,
// across the printable width; a width of 0 draws no line. The texts stand
// between the lines.
TEST_F(PrintBase, HeaderAndFooterLinesFrameTheirTexts)
{
    constexpr int W = 2100 - 2 * 150;
    // The widths in a case differ from each other wherever a mix-up would matter, as with 4 and 7
    // for the footer. The last case leaves three of the four lines out.
    const struct
    {
        const char* name;
        int headerTop, headerBottom, footerTop, footerBottom;
    } cases[] = {
        {"the default lines", 6, 6, 3, 0},
        {"no header lines, both footer lines", 0, 0, 4, 7},
        {"only the header's bottom line", 0, 9, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSettings local;
        local.SetInt("ReportsPrintHeaderTopLineWidth", c.headerTop);
        local.SetInt("ReportsPrintHeaderBottomLineWidth", c.headerBottom);
        local.SetInt("ReportsPrintFooterTopLineWidth", c.footerTop);
        local.SetInt("ReportsPrintFooterBottomLineWidth", c.footerBottom);
        CReport doc;
        CTestContentsPrint print(local, resources);
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        // The inner block ends before the texts are read further down. DrawnTexts opens the
        // document anew, and the page read here has to be closed by then.
        std::vector<std::pair<int, int>> lines; // (width, y)
        {
            CDrawnPage drawn(doc, 0);
            for (const auto& call : drawn.Calls(qmt_draw::RecordedCall::Kind::Line)) {
                EXPECT_EQ(drawn.X(call.from.x), 0);
                EXPECT_EQ(drawn.X(call.to.x), W);
                EXPECT_EQ(call.from.y, call.to.y);
                lines.emplace_back(call.pen.lopnWidth, drawn.Y(call.from.y));
            }
        }
        const int headerBottom = print.GetBodyTop() - 50;
        const int footerTop = print.GetBodyBottom() + 20;
        // Built in the order header before footer and top before bottom. The lists are compared as
        // a whole, so an extra line, a missing one or another order fails.
        std::vector<std::pair<int, int>> expected;
        if (c.headerTop > 0)
            expected.emplace_back(c.headerTop, 0);
        if (c.headerBottom > 0)
            expected.emplace_back(c.headerBottom, headerBottom);
        if (c.footerTop > 0)
            expected.emplace_back(c.footerTop, footerTop);
        if (c.footerBottom > 0)
            expected.emplace_back(c.footerBottom, print.GetPrintableHeight());
        EXPECT_EQ(lines, expected);
        // The title between the header's lines, the page number between the footer's.
        for (const DrawnText& text : DrawnTexts(doc, 0)) {
            // By default the title is the only header text, so any other text on the page belongs
            // to the footer, the date at the left and the page number at the right.
            const bool inHeader = text.text == u"Rota";
            EXPECT_EQ(text.top, inHeader ? c.headerTop : footerTop + c.footerTop) << (inHeader ? "header" : "footer");
        }
    }
}

// Where the extra text lands: after the contents (on a new page when it does
// not fit below them, unless they ended at the body's top) or on every page
// at the same height above the footer. Header and footer are off, so every
// text drawn is the extra text's.
TEST_F(PrintBase, ExtraTextFollowsTheContentsOrStandsOnEveryPage)
{
    using Frame = CReportPrintBase;
    // 200 lines are more than a page holds, so moving this text to a new page wouldn't make it fit
    // either. It serves the case where the contents end at the body's top.
    std::u16string tall;
    for (int i = 0; i < 200; ++i)
        tall += u"line\n";
    // The limit is tried from both sides. An end at the body's bottom less the block's height
    // still fits; 1 lower starts a second page. On a new page the block starts at the body's top
    // without its margin of 50. On every page the margin is 20, counted from the block's fixed
    // top.
    const struct
    {
        const char* name;
        std::u16string text;
        bool onEachPage;
        bool placedByContents; // the contents placed it themselves
        int contentPages;
        std::function<int(Frame&)> endY;
        int pages;                            // after composing
        std::function<int(Frame&)> firstLine; // top of the text's first line; null: nothing drawn
    } cases[] = {
        {"below the contents", u"Signed.", false, false, 1, [](Frame& f) { return f.GetBodyTop() + 100; }, 1,
         [](Frame& f) { return f.GetBodyTop() + 100 + 50; }},
        {"just fits above the body's bottom", u"Signed.", false, false, 1,
         [](Frame& f) { return f.GetBodyBottom() - f.GetExtraTextHeight(); }, 1,
         [](Frame& f) { return f.GetBodyBottom() - f.GetExtraTextHeight() + 50; }},
        {"one unit too low: a new page, without the top margin", u"Signed.", false, false, 1,
         [](Frame& f) { return f.GetBodyBottom() - f.GetExtraTextHeight() + 1; }, 2,
         [](Frame& f) { return f.GetBodyTop(); }},
        {"contents ending at the body's top keep a block taller than the body", tall, false, false, 1,
         [](Frame& f) { return f.GetBodyTop(); }, 1, [](Frame& f) { return f.GetBodyTop(); }},
        {"after contents of three pages, on the last", u"Signed.", false, false, 3,
         [](Frame& f) { return f.GetBodyTop() + 10; }, 3, [](Frame& f) { return f.GetBodyTop() + 10 + 50; }},
        {"on every page the contents made", u"Signed.", true, false, 3, nullptr, 3,
         [](Frame& f) { return f.GetExtraTextTop() + 20; }},
        {"empty, after the contents: nothing", u"", false, false, 2, nullptr, 2, nullptr},
        {"empty, on every page: nothing", u"", true, false, 2, nullptr, 2, nullptr},
        {"placed by the contents: no appendix", u"Signed.", false, true, 1,
         [](Frame& f) { return f.GetBodyTop() + 100; }, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSettings local;
        local.SetBool("ReportsPrintShowHeader", false);
        local.SetBool("ReportsPrintShowFooter", false);
        CReport doc;
        CTestContentsPrint print(local, resources);
        print.extraText = c.text;
        print.extraOnEachPage = c.onEachPage;
        print.pages = c.contentPages;
        // May be empty, and then the contents end at the body's top. For the cases with the text
        // on every page that makes no difference, because the place there doesn't depend on where
        // the contents end.
        print.endY = c.endY;
        print.placesExtraText = c.placedByContents;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        ASSERT_EQ(doc.GetPageCount(), c.pages);
        // The height is measured for any text that isn't empty, also when the contents say they
        // have placed it, so that they can reserve the room for it.
        EXPECT_EQ(print.GetExtraTextHeight() > 0, !c.text.empty());
        EXPECT_EQ(print.Resources().extraTextFont >= 0, !c.text.empty());
        for (int page = 0; page < c.pages; ++page) {
            const std::vector<DrawnText> texts = DrawnTexts(doc, page);
            // A block on every page has to be found on each; one after the contents only on the
            // last page. Pages that don't carry it must draw no text at all, since header and
            // footer are off.
            const bool carries = c.firstLine && (c.onEachPage || page == c.pages - 1);
            ASSERT_EQ(!texts.empty(), carries) << "page " << page;
            if (carries) {
                EXPECT_EQ(texts.front().top, c.firstLine(print)) << "page " << page;
            }
        }
    }
}

// The extra-text block: its rectangle (frame or background) inside the
// margins of its mode, without the top margin at the body's top, and the
// text inside the padding (the frame's padding where there is a frame).
TEST_F(PrintBase, ExtraTextBlockKeepsItsMarginsAndPadding)
{
    constexpr int W = 2100 - 2 * 150;
    // In page coordinates. For a text only left, top and right are compared, so the cases leave
    // its bottom at 0.
    struct Box
    {
        int left, top, right, bottom;
    };
    using Frame = CReportPrintBase;
    // At the body's top the drawn block is 50 shorter than GetExtraTextHeight says, since that
    // height includes the top margin which is dropped there; hence the "- 50 - 5" in the second
    // case. In the third, the text starts at 30 + 7 = 37 and ends at 1800 - 40 - 9 = 1751, margin
    // and padding added up.
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, const char16_t*>> texts; // settings
        bool border, background, onEachPage, atBodyTop;
        std::function<Box(Frame&)> block; // null: no rectangle
        std::function<Box(Frame&)> text;  // left, top and right of the text
    } cases[] = {
        {"framed, after the contents", {}, true, false, false, false,
         [](Frame& f) { return Box{0, f.GetBodyTop() + 100 + 50, W, f.GetBodyTop() + 100 + f.GetExtraTextHeight() - 5}; },
         [](Frame& f) { return Box{5, f.GetBodyTop() + 100 + 50 + 10, W - 5, 0}; }},
        {"framed at the body's top: no top margin", {}, true, false, false, true,
         [](Frame& f) { return Box{0, f.GetBodyTop(), W, f.GetBodyTop() + f.GetExtraTextHeight() - 50 - 5}; },
         [](Frame& f) { return Box{5, f.GetBodyTop() + 10, W - 5, 0}; }},
        {"background on every page, with its own margins and padding",
         {{"ReportsPrintExtraTextOnEachPageMargin", u"30,25,40,15"}, {"ReportsPrintExtraTextPadding", u"7,8,9,10"}},
         false, true, true, false,
         [](Frame& f) { return Box{30, f.GetExtraTextTop() + 25, W - 40, f.GetBodyBottom() - 15}; },
         [](Frame& f) { return Box{37, f.GetExtraTextTop() + 25 + 8, W - 40 - 9, 0}; }},
        {"neither frame nor background", {{"ReportsPrintExtraTextPadding", u"7,8,9,10"}}, false, false, false, false,
         nullptr, [](Frame& f) { return Box{7, f.GetBodyTop() + 100 + 50 + 8, W - 9, 0}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSettings local;
        local.SetBool("ReportsPrintShowHeader", false);
        local.SetBool("ReportsPrintShowFooter", false);
        local.SetBool("ReportsPrintExtraTextBorder", c.border);
        // Set only where a case wants it, because the default is "none", and any other value would
        // add a filled rectangle to the cases without one.
        if (c.background)
            local.SetColor("ReportsPrintExtraTextBackgroundColor", 0xE0E0E0);
        for (const auto& [key, text] : c.texts)
            local.SetString(key, text);
        CReport doc;
        CTestContentsPrint print(local, resources);
        print.extraText = u"Signed.";
        print.extraOnEachPage = c.onEachPage;
        // Holds the case by reference, which is enough: the function is called inside Print,
        // within the same turn of the loop.
        print.endY = [&c](Frame& f) { return c.atBodyTop ? f.GetBodyTop() : f.GetBodyTop() + 100; };
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        ASSERT_EQ(doc.GetPageCount(), 1);
        CDrawnPage drawn(doc, 0);
        // A frame is recorded as a rectangle and a background without a frame as a fill. Both
        // kinds are put together, so the count below also notices a block that draws both where
        // one is expected.
        std::vector<qmt_draw::RecordedCall> rectangles = drawn.Calls(qmt_draw::RecordedCall::Kind::Rectangle);
        for (const auto& fill : drawn.Calls(qmt_draw::RecordedCall::Kind::Fill))
            rectangles.push_back(fill);
        ASSERT_EQ(rectangles.size(), c.block ? 1u : 0u);
        if (c.block) {
            const Box expected = c.block(print);
            const qmt_draw::RECT& r = rectangles.front().rect;
            EXPECT_EQ(drawn.X(r.left), expected.left);
            EXPECT_EQ(drawn.Y(r.top), expected.top);
            EXPECT_EQ(drawn.X(r.right), expected.right);
            EXPECT_EQ(drawn.Y(r.bottom), expected.bottom);
        }
        const auto texts = drawn.Calls(qmt_draw::RecordedCall::Kind::DrawText);
        // The text is one line and comes in one call. This is checked before its first entry is
        // used.
        ASSERT_EQ(texts.size(), 1u);
        const Box expected = c.text(print);
        EXPECT_EQ(drawn.X(texts.front().rect.left), expected.left);
        EXPECT_EQ(drawn.Y(texts.front().rect.top), expected.top);
        EXPECT_EQ(drawn.X(texts.front().rect.right), expected.right);
    }
}

// The height of the extra-text block: the measured text with the top and
// bottom margins of its mode and the top and bottom padding (the frame's
// padding where there is a frame), over a block without any.
TEST_F(PrintBase, ExtraTextHeightCountsItsMarginsAndPadding)
{
    // Prints a report with only these settings and returns the height of its block. Header and
    // footer are off, so they take nothing from the room that the block can use.
    const auto height = [this](bool onEachPage, bool border,
                                const std::vector<std::pair<const char*, const char16_t*>>& texts) {
        CSettings local;
        local.SetBool("ReportsPrintShowHeader", false);
        local.SetBool("ReportsPrintShowFooter", false);
        local.SetBool("ReportsPrintExtraTextBorder", border);
        for (const auto& [key, text] : texts)
            local.SetString(key, text);
        CReport doc;
        CTestContentsPrint print(local, resources);
        print.extraText = u"Signed.";
        print.extraOnEachPage = onEachPage;
        EXPECT_EQ(print.Print(&doc, &dc, nullptr), 0);
        return print.GetExtraTextHeight();
    };
    // The height of the text alone: the default margins are set to 0, the default padding is 0 and
    // there is no frame. The cases are compared with this, so they hold for any font height.
    const int bare = height(false, false, {{"ReportsPrintExtraTextAppendixMargin", u"0,0,0,0"}});
    ASSERT_GT(bare, 0);
    // Only top and bottom count towards the height. The third case adds 30 + 12 for the margins
    // and 8 + 10 for the padding, 60 in all. With a frame the ordinary padding is ignored, and the
    // frame's 10 + 10 joins the default margins, 75 in all.
    const struct
    {
        const char* name;
        bool onEachPage, border;
        std::vector<std::pair<const char*, const char16_t*>> texts;
        int added;
    } cases[] = {
        {"appendix margins by default", false, false, {}, 50 + 5},
        {"on-each-page margins by default", true, false, {}, 20 + 5},
        {"appendix margins and padding", false, false,
         {{"ReportsPrintExtraTextAppendixMargin", u"0,30,0,12"}, {"ReportsPrintExtraTextPadding", u"7,8,9,10"}},
         30 + 12 + 8 + 10},
        {"framed: the frame's padding", false, true, {{"ReportsPrintExtraTextPadding", u"7,8,9,10"}}, 50 + 5 + 10 + 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(height(c.onEachPage, c.border, c.texts), bare + c.added) << c.name;
}

// Every font, pen and brush of a run follows its own settings: face, size
// (a ratio of the base size; header and footer in whole points), weight,
// italic; pen widths and colours; the pens and the brush that a width of 0
// or the colour "none" leaves out are not created.
TEST_F(PrintBase, FontsPensAndBrushFollowTheirSettings)
{
    // Nearly all values differ from their defaults and from one another, so a font or pen made
    // from a neighbour's setting, or from the default, doesn't match.
    CSettings local;
    local.SetString("ReportsPrintFontName", u"DejaVu Sans");
    local.SetDouble("ReportsPrintFontSize", 10.5);
    local.SetInt("ReportsPrintDefaultLineWidth", 3);
    local.SetInt("ReportsPrintDefaultThickLineWidth", 7);
    local.SetColor("ReportsPrintDefaultLineColor", 0x0000FF);
    local.SetInt("ReportsPrintMessageTextFontSizeRatio", 150);
    local.SetBool("ReportsPrintBoldMessageText", true);
    local.SetBool("ReportsPrintItalicMessageText", true);
    local.SetDouble("ReportsPrintHeaderFontSize", 12.7);
    local.SetBool("ReportsPrintBoldHeader", false);
    local.SetBool("ReportsPrintItalicHeader", true);
    local.SetInt("ReportsPrintHeaderTopLineWidth", 0);
    local.SetInt("ReportsPrintHeaderBottomLineWidth", 4);
    local.SetColor("ReportsPrintHeaderLineColor", 0x00FF00);
    local.SetDouble("ReportsPrintFooterFontSize", 9.9);
    local.SetBool("ReportsPrintBoldFooter", true);
    local.SetBool("ReportsPrintItalicFooter", true);
    local.SetInt("ReportsPrintFooterTopLineWidth", 2);
    local.SetColor("ReportsPrintFooterLineColor", 0xFF0000);
    local.SetInt("ReportsPrintExtraTextFontSizeRatio", 80);
    local.SetBool("ReportsPrintExtraTextBoldFont", true);
    local.SetBool("ReportsPrintExtraTextItalicFont", true);
    local.SetBool("ReportsPrintExtraTextBorder", true);
    local.SetInt("ReportsPrintExtraTextBorderWidth", 4);
    local.SetColor("ReportsPrintExtraTextBorderColor", 0x123456);
    local.SetColor("ReportsPrintExtraTextBackgroundColor", 0xABCDEF);
    local.SetColor("ReportsPrintDataTableBorderColor", 0x111111);
    local.SetInt("ReportsPrintDataTableCellBorderWidth", 1);
    local.SetInt("ReportsPrintDataTableCellThickBorderWidth", 8);
    local.SetInt("ReportsPrintDataTableHeaderBottomBorderWidth", 9);
    local.SetInt("ReportsPrintDataTableHeaderFontSizeRatio", 120);
    local.SetBool("ReportsPrintBoldDataTableHeader", false);
    local.SetInt("ReportsPrintDataTableBodyFontSizeRatio", 70);
    local.SetBool("ReportsPrintBoldDataTableBody", true);
    local.SetColor("ReportsPrintListTableBorderColor", 0x222222);
    local.SetInt("ReportsPrintListTableCellBorderWidth", 3);
    local.SetInt("ReportsPrintListTableHeaderBottomBorderWidth", 6);
    local.SetInt("ReportsPrintListTableHeaderFontSizeRatio", 110);
    local.SetBool("ReportsPrintBoldListTableHeader", false);
    local.SetInt("ReportsPrintListTableBodyFontSizeRatio", 60);
    local.SetInt("ReportsPrintListTableSubheadingFontSizeRatio", 130);
    local.SetBool("ReportsPrintListTableSubheadingBoldText", false);
    local.SetInt("ReportsPrintListTableAmountFontSizeRatio", 140);
    local.SetBool("ReportsPrintListTableAmountBoldText", false);
    local.SetInt("ReportsPrintCaptionFontSizeRatio", 75);
    CReport doc;
    CTestContentsPrint print(local, resources);
    print.extraText = u"Signed.";
    ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
    const PrintResources& r = print.Resources();
    doc.BeginDC(&dc, nullptr); // the reference fonts are made on the same device

    // The sizes come from the base of 105 tenths times the ratio, cut to whole tenths: 150 percent
    // gives 157.5 and so 157, 75 percent gives 78.75 and so 78. Header and footer don't use the
    // base; 12.7 and 9.9 points become 12 and 9, that is 120 and 90 tenths.
    const struct
    {
        const char* name;
        int index;
        int tenths; // of a point
        bool bold;
        bool italic;
    } fonts[] = {
        {"normal", r.normalFont, 105, false, false},
        {"bold", r.boldFont, 105, true, false},
        {"message", r.messageFont, 157, true, true},
        {"header, whole points", r.headerFont, 120, false, true},
        {"footer, whole points", r.footerFont, 90, true, true},
        {"extra text", r.extraTextFont, 84, true, true},
        {"data-table header", r.dataTableHeaderFont, 126, false, false},
        {"data-table body", r.dataTableBodyFont, 73, true, false},
        {"data-table body bold", r.dataTableBodyBoldFont, 73, true, false},
        {"list-table header", r.listTableHeaderFont, 115, false, false},
        {"list-table body", r.listTableBodyFont, 63, false, false},
        {"list-table body bold", r.listTableBodyBoldFont, 63, true, false},
        {"list-table subheading", r.listTableSubheadingFont, 136, false, false},
        {"list-table amount", r.listTableAmountFont, 147, false, false},
        {"caption", r.captionFont, 78, false, false},
        {"caption bold", r.captionBoldFont, 78, true, false},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.name);
        ASSERT_NE(doc.Font(f.index), nullptr);
        const qmt_draw::LOGFONT font = *doc.Font(f.index); // a copy: adding a font moves them
        // Makes a font of the expected size in the same document and compares the heights, so the
        // test needn't know how the device turns points into units.
        const int reference = doc.AddPointFont(u"DejaVu Sans", f.tenths, f.bold ? 700 : 400, f.italic, false, false);
        EXPECT_EQ(font.lfHeight, doc.Font(reference)->lfHeight);
        EXPECT_EQ(font.lfWeight, f.bold ? 700 : 400);
        EXPECT_EQ(bool(font.lfItalic), f.italic);
        EXPECT_FALSE(font.lfUnderline || font.lfStrikeOut);
        EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Sans");
    }

    // Pens of one group share their colour and differ in width: the three data-table pens are 1, 8
    // and 9 wide, all in the data table's border colour. The thick pen likewise takes the colour
    // of the default line.
    const struct
    {
        const char* name;
        int index;
        int width; // 0: not created
        COLORREF colour;
    } pens[] = {
        {"default", r.defaultPen, 3, 0x0000FF},
        {"thick", r.thickPen, 7, 0x0000FF},
        {"header top, width 0", r.headerTopPen, 0, 0},
        {"header bottom", r.headerBottomPen, 4, 0x00FF00},
        {"footer top", r.footerTopPen, 2, 0xFF0000},
        {"footer bottom, width 0", r.footerBottomPen, 0, 0},
        {"extra-text frame", r.extraTextPen, 4, 0x123456},
        {"data-table cell", r.dataTableCellPen, 1, 0x111111},
        {"data-table thick", r.dataTableThickPen, 8, 0x111111},
        {"data-table header bottom", r.dataTableHeaderBottomPen, 9, 0x111111},
        {"list-table cell", r.listTableCellPen, 3, 0x222222},
        {"list-table header bottom", r.listTableHeaderBottomPen, 6, 0x222222},
    };
    for (const auto& p : pens) {
        SCOPED_TRACE(p.name);
        if (p.width == 0) {
            // Index -1 stands for "not created". The top line of the header is set to 0 here,
            // while the bottom line of the footer is 0 by default.
            EXPECT_EQ(p.index, -1);
            continue;
        }
        const qmt_draw::LOGPEN* pen = doc.Pen(p.index);
        ASSERT_NE(pen, nullptr);
        EXPECT_EQ(pen->lopnStyle, qmt_draw::PS_SOLID);
        EXPECT_EQ(pen->lopnWidth, p.width);
        EXPECT_EQ(pen->lopnColor, p.colour);
    }
    const qmt_draw::LOGBRUSH* brush = doc.Brush(r.extraTextBrush);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->lbStyle, qmt_draw::BS_SOLID);
    EXPECT_EQ(brush->lbColor, COLORREF(0xABCDEF));

    // Without a frame and with the background "none" the block has neither.
    CSettings plain;
    // Uses untouched settings: the frame is off and the background is "none" by default, so
    // neither a pen nor a brush is made although there is an extra text.
    CTestContentsPrint unframed(plain, resources);
    unframed.extraText = u"Signed.";
    CReport other;
    ASSERT_EQ(unframed.Print(&other, &dc, nullptr), 0);
    EXPECT_EQ(unframed.Resources().extraTextPen, -1);
    EXPECT_EQ(unframed.Resources().extraTextBrush, -1);

    // A line colour that is not set (-2, the table pens' default) draws in
    // the library's default colour, black, not in the stored value (almost
    // white on paper); a background that is not set fills nothing.
    const struct
    {
        const char* name;
        const char* key; // null: the colour at its default
        // A pointer to member, so that a row can name the pen before any report exists. It is
        // applied to the resources of the report printed for that row.
        int PrintResources::*pen;
    } notSet[] = {
        {"default", "ReportsPrintDefaultLineColor", &PrintResources::defaultPen},
        {"thick", "ReportsPrintDefaultLineColor", &PrintResources::thickPen},
        {"header top", "ReportsPrintHeaderLineColor", &PrintResources::headerTopPen},
        {"header bottom", "ReportsPrintHeaderLineColor", &PrintResources::headerBottomPen},
        {"footer top", "ReportsPrintFooterLineColor", &PrintResources::footerTopPen},
        {"footer bottom", "ReportsPrintFooterLineColor", &PrintResources::footerBottomPen},
        {"extra-text frame", "ReportsPrintExtraTextBorderColor", &PrintResources::extraTextPen},
        {"data-table cell, default", nullptr, &PrintResources::dataTableCellPen},
        {"data-table thick, default", nullptr, &PrintResources::dataTableThickPen},
        {"data-table header bottom, default", nullptr, &PrintResources::dataTableHeaderBottomPen},
        {"list-table cell, default", nullptr, &PrintResources::listTableCellPen},
        {"list-table header bottom, default", nullptr, &PrintResources::listTableHeaderBottomPen},
    };
    // Each row prints its own report with at most one line colour changed, so a wrong fallback is
    // traced to one setting and one pen.
    for (const auto& p : notSet) {
        SCOPED_TRACE(p.name);
        CSettings unset;
        // The settings files keep "not set" in its decimal form.
        if (p.key != nullptr)
            unset.SetString(p.key, u"4294967294");
        // The width of this line is 0 by default, and the frame of the extra text is off. Without
        // these two settings the rows for those pens would find no pen to look at.
        unset.SetInt("ReportsPrintFooterBottomLineWidth", 2);
        unset.SetBool("ReportsPrintExtraTextBorder", true);
        unset.SetString("ReportsPrintExtraTextBackgroundColor", u"4294967294");
        CTestContentsPrint unsetPrint(unset, resources);
        unsetPrint.extraText = u"Signed.";
        CReport unsetDoc;
        ASSERT_EQ(unsetPrint.Print(&unsetDoc, &dc, nullptr), 0);
        const qmt_draw::LOGPEN* pen = unsetDoc.Pen(unsetPrint.Resources().*p.pen);
        ASSERT_NE(pen, nullptr);
        // Black is 0 in all its bytes. The stored number is the unsigned form of -2, so using it
        // as a colour would give a different value here.
        EXPECT_EQ(pen->lopnColor, COLORREF(0));
        EXPECT_EQ(unsetPrint.Resources().extraTextBrush, -1);
    }
}

// Composing ends at a failure with its code, 3 for anything but a report
// failure; the pages made so far stay and the device context is given back.
TEST_F(PrintBase, FailuresWhileComposingEndWithTheirCode)
{
    // Only a CReportsException brings a code of its own. A standard exception and a thrown int
    // both end as 3; the int is 7, so a report that passed it on as its code would be noticed.
    const struct
    {
        const char* name;
        std::function<void()> failure;
        int result;
    } cases[] = {
        {"composed", nullptr, 0},
        {"output file not written", [] { throw CReportsException(5); }, 5},
        {"xlsx limit", [] { throw CReportsException(2); }, 2},
        {"any other failure", [] { throw std::runtime_error("broken"); }, 3},
        {"not even an exception", [] { throw 7; }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReport doc;
        CTestContentsPrint print(settings, resources);
        print.pages = 2;
        print.failure = c.failure;
        EXPECT_EQ(print.Print(&doc, &dc, nullptr), c.result);
        // Holds for the failing cases as well, since the hook comes before the contents. The page
        // count of 2 below shows in the same way that the failure came after the second page was
        // added.
        EXPECT_TRUE(print.began);
        EXPECT_EQ(doc.GetPageCount(), 2);
        EXPECT_EQ(doc.GetDC(), nullptr);
    }
}

TEST_F(PrintBase, ListStyleKeepsSubheadingsWithTheirRows)
{
    CTestTablePrint print(settings, resources);
    print.rows = 1;
    ASSERT_EQ(Print(print), 0);
    document.BeginDC(&dc, nullptr);
    ITable* table = document.CreateTable(0, 0, 1000, 0);
    table->SetColumnCount(2);
    // -1 adds the row at the end. The order matters here: the first subheading announces the rows
    // after it, through a repeat span of 2, while the second has none.
    ITableRow* announcing = table->GetBody()->AddRow(-1);
    announcing->AddTag(u"subheading");
    announcing->SetRepeatSpan(2);
    ITableRow* alone = table->GetBody()->AddRow(-1);
    alone->AddTag(u"subheading");
    ITableRow* amount = table->GetBody()->AddRow(-1);
    amount->AddTag(u"amount");
    ITableCell* indented = amount->AddCell(u"8.0", -1);
    indented->AddTag(u"indented");
    // Called after the tags and the repeat span are set. The span makes the difference between the
    // two subheadings: only the one with a span forbids a page break below itself, so it isn't
    // left alone at the foot of a page.
    print.ApplyListTableStyle(*table);
    EXPECT_FALSE(announcing->GetBreakAfter());
    EXPECT_TRUE(alone->GetBreakAfter());
    EXPECT_EQ(amount->GetStyle()->GetHorizontalAlignment(), static_cast<int>(qmt_draw::DT_RIGHT));
    EXPECT_EQ(amount->GetStyle()->GetBorderPen(SideTop), print.Resources().defaultPen);
    EXPECT_EQ(indented->GetStyle()->GetBorderInset(SideLeft), 0);
    // The indentation takes the place of the ordinary left padding of 10. It is a ratio of the
    // list body font's height, 300 percent by default, so it grows with the font.
    EXPECT_EQ(indented->GetStyle()->GetInnerMargin(SideLeft),
              document.GetFontHeight(print.Resources().listTableBodyFont) * 300 / 100);
    // Rows and captions wrap at spaces: a caption wider than its column is
    // never cut to an ellipsis.
    EXPECT_EQ(table->GetBody()->GetStyle()->GetWordWrap(), 1);
    EXPECT_EQ(table->GetHeader()->GetStyle()->GetWordWrap(), 1);
    table->Remove();
}

// The table styles switch wrapping and the ellipsis off where they mean
// off, as the cells resolve them: caption keys on one line, uncut values
// without an ellipsis, data-table texts wrapping only by their setting,
// statistics figures neither wrapping nor ending in an ellipsis while their
// captions wrap at their spaces.
TEST_F(PrintBase, TableStylesResolveWrapAndEllipsisAsMeant)
{
    // `style` picks the table that is built and the function that styles it. Both flags are
    // expected as the cell finally sees them, because a table, a part or a cell can each say
    // something about them.
    struct Case
    {
        const char* what;
        bool wrapSetting;
        int style; // 0 caption, 1 data table, 2 statistics table
        bool header;
        int column;
        bool wraps;
        bool ellipsis;
    };
    // A data-table text keeps its ellipsis even when wrapping is on, while a statistics figure has
    // neither: a number cut short could be read as a different number.
    const Case cases[] = {
        {"caption key", false, 0, false, 0, false, false},
        {"caption value", false, 0, false, 1, true, false},
        {"data table", false, 1, false, 0, false, true},
        {"data table with wrapping set", true, 1, false, 0, true, true},
        {"statistics figure", false, 2, false, 1, false, false},
        {"statistics caption", false, 2, true, 1, true, false},
    };
    for (const Case& c : cases) {
        CSettings caseSettings;
        caseSettings.SetBool("ReportsPrintDataTableWrapText", c.wrapSetting);
        CTestTablePrint print(caseSettings, resources);
        print.rows = 1;
        CReport doc;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        doc.BeginDC(&dc, nullptr);
        ITable* table = nullptr;
        // The caption comes finished and styled from the report, so it is taken as it is. For the
        // other two a small table is built, with the same two cells in its header and its body, so
        // that one pair of rows serves both parts.
        if (c.style == 0) {
            table = print.AddTable(doc, false);
        } else {
            table = doc.CreateTable(0, 0, 1000, 0);
            table->SetColumnCount(2);
            for (ITablePart* part : {table->GetHeader(), table->GetBody()}) {
                ITableRow* row = part->AddRow(-1);
                row->AddCell(u"Name", -1);
                row->AddCell(u"1060.50", -1);
            }
            if (c.style == 1)
                print.ApplyTableStyle(*table);
            else
                print.ApplyStatisticsTableStyle(*table);
        }
        ASSERT_NE(table, nullptr) << c.what;
        ITablePart* part = c.header ? table->GetHeader() : table->GetBody();
        // The resolved style is available only on the library's own cell class, hence the cast.
        auto* cell = static_cast<CTableCell*>(part->GetRow(0)->GetCell(c.column));
        const EffectiveStyle resolved = cell->Style().Resolve();
        EXPECT_EQ(resolved.wordWrap, c.wraps) << c.what;
        EXPECT_EQ(resolved.ellipsis, c.ellipsis) << c.what;
        table->Remove();
    }
}

// Every colour, padding, font and pen of the three table styles lands where
// its setting says, as the cells resolve it: a header colour never in the
// body, a subheading's font never on an amount row, a statistics colour that
// is not set leaving the cell's own in force, a padding measured in its own
// font (each font here has a height of its own), a statistics cell bold only
// where its setting says, either way.
TEST_F(PrintBase, TableStylesPutEachSettingWhereItBelongs)
{
    // Each place gets a colour of its own, so the number found in a cell says which setting it
    // came from. The first hexadecimal digit separates the tables: 1 for data, 2 for list, 3 for
    // statistics.
    const struct
    {
        const char* key;
        COLORREF colour;
    } colours[] = {
        {"ReportsPrintDataTableHeaderTextColor", 0x000011},
        {"ReportsPrintDataTableHeaderBackgroundColor", 0x000012},
        {"ReportsPrintDataTableBodyTextColor", 0x000013},
        {"ReportsPrintDataTableBodyBackgroundColor", 0x000014},
        {"ReportsPrintListTableHeaderTextColor", 0x000021},
        {"ReportsPrintListTableHeaderBackgroundColor", 0x000022},
        {"ReportsPrintListTableBodyTextColor", 0x000023},
        {"ReportsPrintListTableBodyBackgroundColor", 0x000024},
        {"ReportsPrintListTableSubheadingTextColor", 0x000025},
        {"ReportsPrintListTableSubheadingBackgroundColor", 0x000026},
        {"ReportsPrintListTableAmountTextColor", 0x000027},
        {"ReportsPrintListTableAmountBackgroundColor", 0x000028},
        // The period and amount text colours stay at their default, not set.
        {"ReportsPrintStatisticsTablePeriodBackgroundColor", 0x000032},
        {"ReportsPrintStatisticsTableAmountBackgroundColor", 0x000034},
    };
    for (const auto& c : colours)
        settings.SetColor(c.key, c.colour);
    // Four different numbers in each padding show a swapped side, and the two tables share none of
    // them.
    settings.SetString("ReportsPrintDataTableCellPadding", u"11,12,13,14");
    settings.SetString("ReportsPrintListTableCellPadding", u"21,22,23,24");
    settings.SetInt("ReportsPrintListTableSubheadingPaddingTopRatio", 50);
    settings.SetInt("ReportsPrintListTableAmountPaddingTopRatio", 25);
    settings.SetInt("ReportsPrintListTableCellIndentationRatio", 200);
    // With the base of 10 points these give eight sizes from 85 to 150 tenths, no two alike. Two
    // equal ratios would make paddings measured in the wrong font come out right.
    const struct
    {
        const char* key;
        int ratio;
    } sizes[] = {
        {"ReportsPrintCaptionFontSizeRatio", 90},
        {"ReportsPrintMessageTextFontSizeRatio", 105},
        {"ReportsPrintDataTableHeaderFontSizeRatio", 85},
        {"ReportsPrintDataTableBodyFontSizeRatio", 95},
        {"ReportsPrintListTableHeaderFontSizeRatio", 110},
        {"ReportsPrintListTableBodyFontSizeRatio", 100},
        {"ReportsPrintListTableSubheadingFontSizeRatio", 130},
        {"ReportsPrintListTableAmountFontSizeRatio", 150},
    };
    for (const auto& size : sizes)
        settings.SetInt(size.key, size.ratio);
    // The statistics table's bold, one way here and the other way round in
    // a second document below.
    CSettings otherBold;
    // Stores each flag in one set of settings and its opposite in the other. Bold by accident, for
    // instance through an underlying style, would then fail in one of the two documents.
    for (const auto& [key, bold] : {std::pair{"ReportsPrintStatisticsTableBoldPeriodText", true},
                                    std::pair{"ReportsPrintStatisticsTableBoldTotalPeriodCellText", false},
                                    std::pair{"ReportsPrintStatisticsTableBoldAmountText", true}}) {
        settings.SetBool(key, bold);
        otherBold.SetBool(key, !bold);
    }
    CTestTablePrint print(settings, resources);
    print.rows = 1;
    ASSERT_EQ(Print(print), 0);
    document.BeginDC(&dc, nullptr);
    const PrintResources& r = print.Resources();
    CReport otherDocument;
    CTestTablePrint otherPrint(otherBold, resources);
    otherPrint.rows = 1;
    ASSERT_EQ(otherPrint.Print(&otherDocument, &dc, nullptr), 0);
    otherDocument.BeginDC(&dc, nullptr);
    const PrintResources& other = otherPrint.Resources();

    // A table of two columns: a header row and the body rows tagged as given.
    auto makeTable = [&](std::vector<const char16_t*> rowTags, IReport& in) {
        // The tables go into the document given, because fonts and pens are indexes that mean
        // something only in the document they were made in. The second report therefore needs
        // tables in its own document.
        ITable* table = in.CreateTable(0, 0, 2000, 0);
        table->SetColumnCount(2);
        ITableRow* header = table->GetHeader()->AddRow(-1);
        header->AddCell(u"Name", -1);
        header->AddCell(u"Hours", -1);
        for (const char16_t* tag : rowTags) {
            ITableRow* row = table->GetBody()->AddRow(-1);
            row->AddCell(u"Ann", -1);
            row->AddCell(u"8.0", -1);
            // An empty tag stands for a plain row, which gets no tag at all.
            if (*tag != u'\0')
                row->AddTag(tag);
        }
        return table;
    };
    ITable* data = makeTable({u""}, document);
    print.ApplyTableStyle(*data);
    ITable* list = makeTable({u"subheading", u"", u"amount"}, document);
    // Row 1 is the plain row between the subheading and the amount. Its first cell is indented and
    // its second isn't, so one row serves for both the indentation and the ordinary padding.
    list->GetBody()->GetRow(1)->GetCell(0)->AddTag(u"indented");
    print.ApplyListTableStyle(*list);
    auto makeStatistics = [&](CTestTablePrint& by, IReport& in) {
        // Here the tags sit on the cells and not on the rows. The second cell of the second row
        // stays without one, to show the style that the tagged cells start from.
        ITable* table = makeTable({u"", u""}, in);
        table->GetBody()->GetRow(0)->GetCell(0)->AddTag(u"period");
        table->GetBody()->GetRow(0)->GetCell(1)->AddTag(u"amount");
        table->GetBody()->GetRow(1)->GetCell(0)->AddTag(u"total-period");
        by.ApplyStatisticsTableStyle(*table);
        return table;
    };
    ITable* statistics = makeStatistics(print, document);
    ITable* otherStatistics = makeStatistics(otherPrint, otherDocument);

    // Rows count from 0 within their part, so row 0 with `header` set is the row of column titles.
    auto resolved = [](ITable* table, bool header, int row, int column) {
        ITablePart* part = header ? table->GetHeader() : table->GetBody();
        return static_cast<CTableCell*>(part->GetRow(row)->GetCell(column))->Style().Resolve();
    };
    // Taken from the same document that the tables were styled in, while it is open, so the
    // paddings can be compared without knowing the heights themselves.
    const int subheadingHeight = document.GetFontHeight(r.listTableSubheadingFont);
    const int amountHeight = document.GetFontHeight(r.listTableAmountFont);
    const int bodyHeight = document.GetFontHeight(r.listTableBodyFont);
    const EffectiveStyle dataHeader = resolved(data, true, 0, 1), dataBody = resolved(data, false, 0, 1);
    const EffectiveStyle listHeader = resolved(list, true, 0, 1), subheading = resolved(list, false, 0, 1);
    const EffectiveStyle indented = resolved(list, false, 1, 0), listBody = resolved(list, false, 1, 1);
    const EffectiveStyle amount = resolved(list, false, 2, 1);
    const EffectiveStyle period = resolved(statistics, false, 0, 0), statAmount = resolved(statistics, false, 0, 1);
    const EffectiveStyle totalPeriod = resolved(statistics, false, 1, 0), plain = resolved(statistics, false, 1, 1);
    const EffectiveStyle otherPeriod = resolved(otherStatistics, false, 0, 0);
    const EffectiveStyle otherAmount = resolved(otherStatistics, false, 0, 1);
    const EffectiveStyle otherTotalPeriod = resolved(otherStatistics, false, 1, 0);
    // Pens, fonts, colours and margins are all turned into long long, so one table holds them all.
    // The statistics cells without a text colour of their own are expected to show 0x000013, the
    // data-table body's colour, because the statistics style builds on the data table's.
    const struct
    {
        const char* what;
        long long actual;
        long long expected;
    } cases[] = {
        {"data padding left", dataBody.innerMargins[0], 11},
        {"data padding top", dataBody.innerMargins[1], 12},
        {"data padding right", dataBody.innerMargins[2], 13},
        {"data padding bottom", dataBody.innerMargins[3], 14},
        {"data cell pen left", dataBody.borderPens[0], r.dataTableCellPen},
        {"data cell pen bottom", dataBody.borderPens[3], r.dataTableCellPen},
        {"data header text", dataHeader.textColour, 0x000011},
        {"data header background", dataHeader.backgroundColour, 0x000012},
        {"data header font", dataHeader.font, r.dataTableHeaderFont},
        {"data header frame below", data->GetHeader()->GetBorder(SideBottom), r.dataTableHeaderBottomPen},
        {"data body text", dataBody.textColour, 0x000013},
        {"data body background", dataBody.backgroundColour, 0x000014},
        {"data body font", dataBody.font, r.dataTableBodyFont},
        {"list padding left", listBody.innerMargins[0], 21},
        {"list padding bottom", listBody.innerMargins[3], 24},
        {"list header text", listHeader.textColour, 0x000021},
        {"list header background", listHeader.backgroundColour, 0x000022},
        {"list header font", listHeader.font, r.listTableHeaderFont},
        {"list header frame below", list->GetHeader()->GetBorder(SideBottom), r.listTableHeaderBottomPen},
        {"list body text", listBody.textColour, 0x000023},
        {"list body background", listBody.backgroundColour, 0x000024},
        {"list body font", listBody.font, r.listTableBodyFont},
        {"subheading font", subheading.font, r.listTableSubheadingFont},
        {"subheading text", subheading.textColour, 0x000025},
        {"subheading background", subheading.backgroundColour, 0x000026},
        {"subheading padding top", subheading.innerMargins[1], subheadingHeight * 50 / 100},
        {"subheading line below", subheading.borderPens[3], r.listTableCellPen},
        {"indented padding left", indented.innerMargins[0], bodyHeight * 200 / 100},
        {"amount font", amount.font, r.listTableAmountFont},
        {"amount text", amount.textColour, 0x000027},
        {"amount background", amount.backgroundColour, 0x000028},
        {"amount padding top", amount.innerMargins[1], amountHeight * 25 / 100},
        {"amount line above", amount.borderPens[1], r.defaultPen},
        {"amount right-aligned", amount.horizontalAlignment, static_cast<int>(qmt_draw::DT_RIGHT)},
        {"statistics frame below", statistics->GetBorder(SideBottom), r.dataTableCellPen},
        {"statistics body font", plain.font, r.dataTableBodyFont},
        {"period text not set", period.textColour, 0x000013},
        {"period background", period.backgroundColour, 0x000032},
        {"period bold", period.font, r.dataTableBodyBoldFont},
        {"total period not bold", totalPeriod.font, r.dataTableBodyFont},
        {"amount text not set", statAmount.textColour, 0x000013},
        {"amount background", statAmount.backgroundColour, 0x000034},
        {"amount bold", statAmount.font, r.dataTableBodyBoldFont},
        {"period not bold", otherPeriod.font, other.dataTableBodyFont},
        {"total period bold", otherTotalPeriod.font, other.dataTableBodyBoldFont},
        {"amount not bold", otherAmount.font, other.dataTableBodyFont},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // Each font its own height: an indentation or a padding measured in
    // another font would not come out as above.
    const std::set<int> heights = {subheadingHeight, amountHeight, bodyHeight,
                                   document.GetFontHeight(r.listTableHeaderFont),
                                   document.GetFontHeight(r.dataTableBodyFont),
                                   document.GetFontHeight(r.dataTableHeaderFont),
                                   document.GetFontHeight(r.captionFont), document.GetFontHeight(r.messageFont)};
    // All eight must differ. If two fonts were equally high on this device, the padding checks
    // above would pass with the wrong one, so this guards the test itself.
    EXPECT_EQ(heights.size(), 8u);
    for (ITable* table : {data, list, statistics})
        table->Remove();
    // Belongs to the second document, so it isn't in the list above.
    otherStatistics->Remove();
}

// A width setting replaces the defaults in order with its numbers above 0;
// a piece of 0 or below or no number keeps its default, so no column of a
// printed table is ever 0 or less wide (a negative weight would make its
// neighbours wider than the page).
TEST_F(PrintBase, RelativeWidthsFromSettings)
{
    // Unlike ParseFourInts, a piece that can't be used keeps the default and doesn't become 0:
    // "10,x,30,99" over 40, 20, 25 gives 10, 20, 30, with the fourth number ignored. "-10,0,5"
    // changes only the last column.
    const struct
    {
        const char16_t* text;
        std::vector<int> defaults;
        std::vector<int> expected;
    } cases[] = {
        {u"10,x,30,99", {40, 20, 25}, {10, 20, 30}},
        {u"", {40, 20}, {40, 20}},
        {u" 7 , 8", {40, 20, 25}, {7, 8, 25}},
        {u"-10,0,5", {40, 20, 25}, {40, 20, 5}},
        {u",,", {40, 20}, {40, 20}},
    };
    for (const auto& c : cases) {
        CSettings caseSettings;
        caseSettings.SetString("ReportTestPrintDataTableRelativeColumnWidth", c.text);
        CTestTablePrint print(caseSettings, resources);
        // Replaces the weights from the constructor, because loading works on what is there: the
        // present weights are the defaults, and their number decides how many are read.
        print.m_relativeColumnWidths = c.defaults;
        print.LoadRelativeColumnWidths("ReportTestPrintDataTableRelativeColumnWidth");
        EXPECT_EQ(print.m_relativeColumnWidths, c.expected) << QString::fromStdU16String(c.text).toStdString();
    }
    // Shares are cut to whole units and the last column takes the rest, so the sum is exactly the
    // width: 33 + 33 + 34. With all weights 0 there is nothing to divide by, and the last column
    // gets everything.
    EXPECT_EQ(DistributeWidth({1, 1, 1}, 100), (std::vector<int>{33, 33, 34}));
    EXPECT_EQ(DistributeWidth({0, 0}, 100), (std::vector<int>{0, 100}));
}

// --- rendered to PDF ------------------------------------------------------

using period_sample::EnsureGuiApplication;
using period_sample::RunTool;

TEST(PrintBasePdf, PageNumbersInTheFooterReadBackWithPdftotext)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    // Both tools are needed, and a missing one fails the test instead of skipping it.
    ASSERT_FALSE(pdftotext.isEmpty() || pdfinfo.isEmpty()) << "install poppler-utils";
    // Has to come before the printer and the painter, because Qt needs a running application
    // object for its fonts.
    EnsureGuiApplication();
    CPdfOutput output("list.pdf");
    ASSERT_TRUE(output.IsValid());
    const QString& pdf = output.Path();

    CSettings settings;
    // A user text in the centre, next to the default page number at the right. The same numbers
    // then come through two different texts on each page.
    settings.SetInt("ReportsPrintFooterInfoCenter", 99);
    settings.SetString("ReportsPrintFooterInfoCenterUserDefinedText", u"Sheet {p}/{P}");
    settings.SetString("ReportsPrintFontName", u"DejaVu Sans");
    CFakeResources resources;
    int pages = 0;
    {
        // The inner block makes sure that painter, device context and document are gone before the
        // tools open the file.
        QPrinter& printer = output.Printer();
        QPainter painter(&printer);
        ASSERT_TRUE(painter.isActive());
        qmt_draw::CPainterDC dc(painter);
        CReport document;
        CTestTablePrint print(settings, resources);
        print.title = u"Night duties";
        print.rows = 150;
        // Composes only; the pages are drawn further down. The page count has to be known before
        // the first page is drawn, since the footer shows it.
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
        pages = document.GetPageCount();
        ASSERT_GE(pages, 3);
        for (int i = 0; i < pages; ++i) {
            // The painter starts on the first page by itself. A new page before it as well would
            // put an empty sheet at the front and shift all page numbers.
            if (i > 0)
                printer.newPage();
            document.DrawPage(i, &dc, nullptr);
        }
        // Finishes the file. Until then the PDF isn't complete, and the tools would read a partial
        // one.
        painter.end();
    }
    const QString info = RunTool(pdfinfo, {pdf});
    // The word boundary keeps a count of 3 from matching 31.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();
    for (int page = 1; page <= pages; ++page) {
        // The tool counts pages from 1. First and last page are the same, so the text of one page
        // alone is searched, and the dash sends it to the standard output.
        const QString text =
            RunTool(pdftotext, {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
        EXPECT_TRUE(text.contains(QStringLiteral("Sheet %1/%2").arg(page).arg(pages))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Night duties")));
        EXPECT_TRUE(text.contains(QStringLiteral("Value A"))) << "every page carries a caption";
        EXPECT_TRUE(text.contains(QStringLiteral("No."))) << "every page repeats the column titles";
        // The first page has three caption lines, A to C, and later ones only A. "Value B" on a
        // later page would mean that the long caption was repeated there.
        if (page > 1) {
            EXPECT_FALSE(text.contains(QStringLiteral("Value B"))) << "later pages carry the short caption";
        }
    }
}

} // namespace
