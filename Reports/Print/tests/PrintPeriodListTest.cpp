// The period lists in print on a recording device context: list versus
// section mode, the total section, an employee's subheading repeated at the
// top of the next page, the table top below each page's own caption, and the
// extra text after every section.

#include "PeriodListSample.h"
#include "PrintPeriodEmployeeListTableBase.h"
#include "ReportEntry.h"

#include <PlanTestKit.h>
#include <RecordingDC.h>
#include <Report.h>
#include <Settings.h>
#include <Unicode.h>

#include <gtest/gtest.h>

using namespace qmt_reports;
using namespace qmt_print_lib;

namespace {

// Keeps every finished list table.
class CCapturingList final : public CReportPrintPeriodEmployeeListTableBase
{
public:
    // The list of tables comes first, so that all further arguments pass unchanged to the base
    // constructor.
    template <typename... Args>
    explicit CCapturingList(std::vector<ITable*>& tables, Args&&... args)
        : CReportPrintPeriodEmployeeListTableBase(std::forward<Args>(args)...), m_tables(tables)
    {
    }
    // Called for the header's rows and again for each batch of the body's.
    void OnAfterListStyle(ITable& table, const std::vector<ITableRow*>&) override
    {
        // The calls for one table follow each other, so comparing with the last entry is enough to
        // keep each table once.
        if (m_tables.empty() || m_tables.back() != &table)
            m_tables.push_back(&table);
    }

private:
    // A reference to a vector of the fixture, which has to outlive the list.
    std::vector<ITable*>& m_tables;
};

// Make builds a list from the sample, Print runs it on the shared document, and Texts and Shows
// read a page back by drawing it on a recording context of their own. Tests with several cases
// rebuild the shared objects in place, so that one case leaves nothing to the next.
class PrintPeriodList : public ::testing::Test
{
protected:
    // An empty extra text switches the extra text off even with showExtra left true, so tests that
    // do not care about it pass nothing.
    std::unique_ptr<CReportPrintPeriodEmployeeListTableBase> Make(std::vector<qmt_data::IEmployee*> staff,
                                                                  bool individualPages, std::u16string extra = {},
                                                                  bool showExtra = true, bool extraOnEachPage = false)
    {
        // Kept in the fixture, so the selection outlives this call whether or not the list copies
        // it. The next call of Make replaces it.
        selected = std::move(staff);
        auto list = std::make_unique<CCapturingList>(captured,
            &settings, &resources, period_sample::SampleIds(), PrintSession{}, selected, u"March 2024",
            individualPages, sample.columns, sample.rows, u"Bookings", extra, !extra.empty() && showExtra,
            extraOnEachPage);
        // One weight for each of the three sample columns; a test with other columns sets its own
        // after Make.
        list->m_relativeColumnWidths = {30, 50, 20};
        return list;
    }
    // Returns the result code of the run, 0 for success.
    int Print(CReportPrintPeriodEmployeeListTableBase& list)
    {
        const int result = list.Print(&document, &dc, nullptr);
        document.BeginDC(&dc, nullptr); // read back with the margins of the run
        // These are the default page margins. A test that printed with other margins would need
        // them here as well.
        document.SetMargins(150, 150, 150, 150);
        return result;
    }
    // Every text drawn on the page, in drawing order.
    std::vector<std::u16string> Texts(int page)
    {
        // A new context for each call, so it records this one page and nothing drawn before.
        qmt_draw::CRecordingDC target;
        // In this mode a unit is a tenth of a millimetre, the unit of the print lengths.
        target.SetMapMode(qmt_draw::MM_LOMETRIC);
        document.DrawPage(page, &target, nullptr);
        std::vector<std::u16string> texts;
        for (const auto& call : target.Calls())
            if (call.kind == qmt_draw::RecordedCall::Kind::DrawText ||
                call.kind == qmt_draw::RecordedCall::Kind::TextLine)
                texts.push_back(call.text);
        return texts;
    }
    // Finds the text as a part of a single drawn text, so a label is found inside a longer line,
    // but a text broken over several calls is not. Each call draws the whole page again.
    bool Shows(int page, const std::u16string& text)
    {
        for (const std::u16string& drawn : Texts(page))
            if (drawn.find(text) != std::u16string::npos)
                return true;
        return false;
    }

    period_sample::CSampleList sample;
    period_sample::CSampleResources resources;
    CSettings settings;
    qmt_draw::CRecordingDC dc;
    // Declared after the settings and the device context, and so destroyed before them.
    CReport document;
    std::vector<qmt_data::IEmployee*> selected;
    std::vector<ITable*> captured;
};

// Goes through the modes by the number of employees. With individual pages each employee starts a
// page, and from two employees on the total takes one more: three give 3 + 1 = 4 pages, two give
// 3, and one stays at 1.
TEST_F(PrintPeriodList, ListVersusSectionMode)
{
    ASSERT_TRUE(sample.loaded);
    const struct
    {
        const char* name;
        int employees;
        bool individual;
        int pages;
        // False in the first case although that list has a total too: the order checks at the end
        // of the loop cover it.
        bool totalTitle; // the last page shows the total (in section mode headed by its title line)
        // Counted from 0, so 2 is the page of the third employee, who has no records; -1 skips the
        // check.
        int messagePage = -1; // the page that shows the message, if any
        const char16_t* message = u"";
    } cases[] = {
        {"list of all employees", 3, false, 1, false},
        {"list of two employees: the total follows them", 2, false, 1, true},
        {"one employee is always a section", 1, false, 1, false},
        {"one employee, individual pages: no total section", 1, true, 1, false},
        {"individual pages: three sections and the total", 3, true, 4, true, 2, u"No records"},
        {"individual pages: two sections are enough for the total", 2, true, 3, true},
        {"nobody selected: the message", 0, true, 1, false, 0, u"No employee selected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroyed and built again at the same address, so no page of the case before remains.
        // The list that printed on it is already gone, being local to the loop.
        document.~CReport();
        new (&document) CReport();
        // Takes the first employees of the sample; with 0 the range is empty and nobody is
        // selected.
        auto list = Make({sample.employees.begin(), sample.employees.begin() + c.employees}, c.individual);
        sample.SetAmounts(*list, true, true);
        ASSERT_EQ(Print(*list), 0);
        EXPECT_EQ(document.GetPageCount(), c.pages);
        if (c.totalTitle) {
            EXPECT_TRUE(Shows(c.pages - 1, u"Total"));
        }
        if (c.messagePage >= 0) {
            EXPECT_TRUE(Shows(c.messagePage, c.message));
        }
        if (c.employees == 3 && !c.individual) {
            // The list: employee line, subheadings, the total after the last employee.
            const std::vector<std::u16string> texts = Texts(0);
            // Gives the position of the first equal text, or the size of the list when there is
            // none. The checks below form a rising chain that ends with a comparison against that
            // size, so they prove every text present as well as in order.
            const auto at = [&](const std::u16string& text) {
                return std::find(texts.begin(), texts.end(), text) - texts.begin();
            };
            EXPECT_LT(at(u"Brown, Bea (10)"), at(u"Cole, Carl - No records"));
            EXPECT_LT(at(u"Cole, Carl - No records"), at(u"Total"));
            EXPECT_LT(at(u"Total"), at(u"All <staff>"));
            EXPECT_LT(at(u"All <staff>"), static_cast<long>(texts.size()));
        }
    }
}

// A printed row in short: its mark ("subheading" with the rows it repeats
// over, "amount"), then each cell's text, its column alignment (- none set),
// "+i" when indented and "*n" when it spans n columns.
std::string Describe(ITableRow& row)
{
    std::string out;
    // The span counts the rows below the subheading that belong to it: two records and their
    // amount row give r3, a single record without an amount r1, no records r0.
    if (row.HasTag(u"subheading"))
        out += "subheading r" + std::to_string(row.GetRepeatSpan()) + " ";
    if (row.HasTag(u"amount"))
        out += "amount ";
    for (int i = 0; i < row.GetCellCount(); ++i) {
        ITableCell& cell = *row.GetCell(i);
        const int alignment = cell.GetStyle()->GetHorizontalAlignment();
        // UTF-8 lets the expected rows be plain string literals.
        out += "|" + qmt_unicode_lib::WideToUtf8(cell.GetText(), false) + "/" +
               (alignment == kInherit ? std::string("-") : std::to_string(alignment));
        if (cell.HasTag(u"indented"))
            out += "+i";
        if (cell.GetColumnSpan() > 1)
            out += "*" + std::to_string(cell.GetColumnSpan());
    }
    return out;
}

// Header rows come first and are marked, then the body's. One flat list lets a single comparison
// cover number, order and content of the rows.
std::vector<std::string> Describe(ITable& table)
{
    std::vector<std::string> rows;
    for (ITablePart* part : {table.GetHeader(), table.GetBody()})
        for (int i = 0; i < part->GetRowCount(); ++i)
            rows.push_back((part->IsHeader() ? "head " : "") + Describe(*part->GetRow(i)));
    return rows;
}

// Compares the finished tables and not the drawn pages. The figures hang together: 8.0 + 4.0 gives
// the first employee 12.0, and with the 10.0 of the second the total is 22.0.
TEST_F(PrintPeriodList, RowsOfTheListTables)
{
    ASSERT_TRUE(sample.loaded);
    // The name is full of markup characters and is expected in the cells exactly as it stands
    // here.
    const std::string name = "O'Neil & <Sons>, Ann <b>&\"' (7<8>)";
    const struct
    {
        const char* name;
        bool individual;
        // When false, an employee with a single record gets no amount row. When true, the second
        // employee gets one, and the span of the subheading grows from r1 to r2.
        bool always; // "ReportsPeriodEmployeeListTableShowAmountRowAlways"
        // Index into the captured tables, in the order they were first reported. With individual
        // pages 0 and 1 are the two employees with records, and 2 is the total.
        std::size_t table;
        std::vector<std::string> rows;
        // Written into the third sample column before each run, and expected back behind that
        // column's texts as in "Hours/2".
        int hoursAlignment = 2; // of the third column
    } cases[] = {
        {"list: an employee line, subheadings over their rows and amount, the total",
         false,
         false,
         0,
         {"head |Employee/-*3", "head |Date/0+i|Shift <early>/1|Hours/2",
          "subheading r3 |" + name + "/-*3", "|2024-03-01/0+i|Early & late/1|8.0/2",
          "|2024-03-02/0+i|Line 1\nLine 2/1|4.0/2", "amount |/-+i|Sum/-|12.0/-", "subheading r1 |Brown, Bea (10)/-*3",
          "|2024-03-03/0+i|Night/1|10.0/2", "subheading r0 |Cole, Carl - No records/-*3", "subheading r0 |Total/-*3",
          "amount |/-+i|All <staff>/-|22.0/-"}},
        {"list: one row with its amount when always shown",
         false,
         true,
         0,
         {"head |Employee/-*3", "head |Date/0+i|Shift <early>/1|Hours/2",
          "subheading r3 |" + name + "/-*3", "|2024-03-01/0+i|Early & late/1|8.0/2",
          "|2024-03-02/0+i|Line 1\nLine 2/1|4.0/2", "amount |/-+i|Sum/-|12.0/-", "subheading r2 |Brown, Bea (10)/-*3",
          "|2024-03-03/0+i|Night/1|10.0/2", "amount |/-+i|Sum/-|10.0/-", "subheading r0 |Cole, Carl - No records/-*3",
          "subheading r0 |Total/-*3", "amount |/-+i|All <staff>/-|22.0/-"}},
        {"section: the titles, the rows and the amount, nothing indented",
         true,
         false,
         0,
         {"head |Date/0|Shift <early>/1|Hours/2", "|2024-03-01/0|Early & late/1|8.0/2",
          "|2024-03-02/0|Line 1\nLine 2/1|4.0/2", "amount |/-|Sum/-|12.0/-"}},
        {"section of the total: its amount row alone",
         true,
         false,
         2, // Cole's section has no table
         {"head |Date/0|Shift <early>/1|Hours/2", "amount |/-|All <staff>/-|22.0/-"}},
        {"a column alignment out of range sets none",
         true,
         false,
         0,
         {"head |Date/0|Shift <early>/1|Hours/-", "|2024-03-01/0|Early & late/1|8.0/-",
          "|2024-03-02/0|Line 1\nLine 2/1|4.0/-", "amount |/-|Sum/-|12.0/-"},
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document.~CReport();
        new (&document) CReport();
        // The pointers kept from the case before belong to a document that no longer exists.
        captured.clear();
        // Set in every case, also to false, because the cases share one settings object.
        settings.SetBool("ReportsPeriodEmployeeListTableShowAmountRowAlways", c.always);
        sample.columns[2].alignment = c.hoursAlignment;
        auto list = Make(sample.employees, c.individual);
        sample.SetAmounts(*list, true, true);
        ASSERT_EQ(Print(*list), 0);
        // Stops the test before the next line could index past the end.
        ASSERT_GT(captured.size(), c.table);
        EXPECT_EQ(Describe(*captured[c.table]), c.rows);
    }
}

// The filter's name has to appear in both modes when a filter is set and the setting allows it,
// and in neither mode otherwise.
TEST_F(PrintPeriodList, ActiveFilterInTheCaptionBySetting)
{
    ASSERT_TRUE(sample.loaded);
    // Lives outside the loop, since the lists get its address.
    plan_test::CNamedFilter filter(u"Nights & <late>");
    const struct
    {
        const char* name;
        bool filterSet;
        // Null leaves the key unset, so that the default held by the print settings is what gets
        // tested.
        const char16_t* setting; // "ReportsPrintListReportsShowActiveFilterInCaption", null: not set
        bool shown;
    } cases[] = {
        {"a saved filter is named by default", true, nullptr, true},
        {"the setting off leaves it out", true, u"0", false},
        {"no filter: no line", false, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting a key again could not make it unset, so the whole object is replaced. Its
        // address stays the same, which is the one Make hands to the list.
        settings.~CSettings();
        new (&settings) CSettings();
        if (c.setting)
            settings.SetBool("ReportsPrintListReportsShowActiveFilterInCaption", c.setting[0] == u'1');
        for (bool individual : {false, true}) {
            document.~CReport();
            new (&document) CReport();
            auto list = Make(sample.employees, individual);
            if (c.filterSet)
                list->SetActiveFilter(&filter);
            ASSERT_EQ(Print(*list), 0);
            EXPECT_EQ(Shows(0, u"Nights & <late>"), c.shown) << "individual pages " << individual;
            // The label is checked beside the name: without a filter no empty filter line may be
            // left over.
            EXPECT_EQ(Shows(0, u"Filter:"), c.shown) << "individual pages " << individual;
        }
    }
}

// With 150 rows the first employee runs over the end of the first page in both modes, and the
// second page has to say whose rows it continues.
TEST_F(PrintPeriodList, SubheadingRepeatsAcrossAPageBreak)
{
    ASSERT_TRUE(sample.loaded);
    sample.MakeLong(150);
    // Leaves out the bracketed part that follows the name in the list's subheading, so that the
    // same text serves both modes.
    const std::u16string name = u"O'Neil & <Sons>, Ann <b>&\"'";
    const struct
    {
        const char* name;
        bool individual;
        std::u16string continued; // on the next page
    } cases[] = {
        // The next page begins with the column titles and the repeated
        // subheading; its caption continues the period.
        {"list", false, name + u" (7<8>) (continued)"},
        // The section's caption continues its first line, the employee,
        // and no other.
        {"section", true, name + u" (continued)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document.~CReport();
        new (&document) CReport();
        auto list = Make(sample.employees, c.individual);
        sample.SetAmounts(*list, true, true);
        ASSERT_EQ(Print(*list), 0);
        ASSERT_GE(document.GetPageCount(), 2);
        EXPECT_TRUE(Shows(0, name));
        // Nothing is continued on the first page, so the mark must not show there.
        EXPECT_FALSE(Shows(0, u"(continued)"));
        EXPECT_TRUE(Shows(1, c.continued));
        EXPECT_TRUE(Shows(1, u"Shift <early>"));
        if (!c.individual) {
            EXPECT_TRUE(Shows(1, u"March 2024 (continued)"));
        } else {
            // Shows also accepts a part of a longer text, so this check alone would pass for the
            // marked period too; the one after it rules that out.
            EXPECT_TRUE(Shows(1, u"March 2024"));
            EXPECT_FALSE(Shows(1, u"March 2024 (continued)"));
        }
    }
}

TEST_F(PrintPeriodList, SubheadingRepeatsOverAnAmountRowAloneOnTheNextPage)
{
    ASSERT_TRUE(sample.loaded);
    const std::u16string repeated = u"O'Neil & <Sons>, Ann <b>&\"' (7<8>) (continued)";
    // The first employee's rows grow until a page break falls between his
    // last row and his amount row.
    bool found = false;
    // Which number of rows puts the break there depends on the heights of page and lines, so it is
    // searched for and not fixed. The search ends with the first hit.
    for (int count = 20; count < 200 && !found; ++count) {
        document.~CReport();
        new (&document) CReport();
        sample.MakeLong(count);
        auto list = Make(sample.employees, false);
        sample.SetAmounts(*list, true, true);
        ASSERT_EQ(Print(*list), 0);
        // The page sought is a second page that shows the amount row's "Sum" but not the records'
        // date, which would mean that a record was carried over with it.
        if (document.GetPageCount() < 2 || !Shows(1, u"Sum") || Shows(1, u"2024-03-01"))
            continue;
        found = true;
        SCOPED_TRACE(count);
        EXPECT_TRUE(Shows(1, repeated));
    }
    // Without this check the test would pass even if the loop never met the page break it is
    // about.
    EXPECT_TRUE(found) << "no page began with the amount row";
}

// On each page the table has to begin at the body top, plus 40, plus the height of that page's own
// caption, plus 20.
TEST_F(PrintPeriodList, TableTopBelowEachPagesCaptionWithItsMargins)
{
    ASSERT_TRUE(sample.loaded);
    // In the order left, top, right, bottom: 40 above the caption and 20 below it.
    settings.SetString("ReportsPrintCaptionMargin", u"0,40,0,20");
    // A continuation text long enough to wrap: later pages' captions are taller.
    resources.texts[50800] = u"%1, continued from the page before, with words enough to wrap across the "
                             u"value column of the caption at least once and then a second time as well, so that the "
                             u"caption of every later page takes more lines than the caption of the first page";
    sample.MakeLong(200);
    auto list = Make(sample.employees, false);
    ASSERT_EQ(Print(*list), 0);
    ASSERT_GE(document.GetPageCount(), 2);
    ASSERT_FALSE(captured.empty());
    // Built once more just to learn its height, then removed so that it does not stay in the
    // document.
    ITable* caption = list->AddTable(document, false);
    const int first = caption->GetHeight();
    caption->Remove();
    const int later = list->MeasureCaptionHeight(document, true);
    // If both captions were equally high, the checks below could not tell which of them a page's
    // top was taken from.
    ASSERT_LT(first, later);
    const int bodyTop = list->GetBodyTop();
    int y = 0;
    // Placement 0 is the part of the table on its first page, 1 the part on the next. Only y is
    // asked for.
    ASSERT_GT(captured.front()->GetPlacement(0, nullptr, &y, nullptr, nullptr), 0);
    EXPECT_EQ(y, bodyTop + 40 + first + 20);
    ASSERT_GT(captured.front()->GetPlacement(1, nullptr, &y, nullptr, nullptr), 0);
    EXPECT_EQ(y, bodyTop + 40 + later + 20);
}

// Three sections and the total make four pages, and the text is due on each, also on the page of
// the employee without records.
TEST_F(PrintPeriodList, ExtraTextFollowsEverySection)
{
    ASSERT_TRUE(sample.loaded);
    auto list = Make(sample.employees, true, u"Checked by the ward manager");
    sample.SetAmounts(*list, true, true);
    ASSERT_EQ(Print(*list), 0);
    ASSERT_EQ(document.GetPageCount(), 4);
    for (int page = 0; page < 4; ++page)
        EXPECT_TRUE(Shows(page, u"Checked by the ward manager")) << "page " << page;
}

// The text is looked for on the first page, on the last and on those between, because "once after
// the list" differs from "on each page" only before the end.
TEST_F(PrintPeriodList, ExtraTextByItsFlags)
{
    ASSERT_TRUE(sample.loaded);
    const struct
    {
        const char* name;
        bool individual;
        bool show;
        bool eachPage;
        int longRows; // rows of the first employee, 0: the sample's
        bool onFirstPage;
        bool onLastPage;
    } cases[] = {
        {"not asked for: on no section", true, false, false, 0, false, false},
        {"on each page of the list", false, true, true, 150, true, true},
        {"once after the list", false, true, false, 150, false, true},
        {"on each page of the sections", true, true, true, 150, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document.~CReport();
        new (&document) CReport();
        // A longer case changes the sample, and the next one may need it short again, so it is
        // rebuilt along with the document.
        sample.~CSampleList();
        new (&sample) period_sample::CSampleList();
        ASSERT_TRUE(sample.loaded);
        if (c.longRows > 0)
            sample.MakeLong(c.longRows);
        auto list = Make(sample.employees, c.individual, u"Checked by the ward manager", c.show, c.eachPage);
        ASSERT_EQ(Print(*list), 0);
        const int last = document.GetPageCount() - 1;
        // First and last page have to be different pages for the two flags to mean anything.
        ASSERT_GE(last, 1);
        EXPECT_EQ(Shows(0, u"Checked by the ward manager"), c.onFirstPage);
        EXPECT_EQ(Shows(last, u"Checked by the ward manager"), c.onLastPage);
        for (int page = 1; page < last; ++page)
            EXPECT_EQ(Shows(page, u"Checked by the ward manager"), c.eachPage && c.show) << "page " << page;
    }
}

TEST_F(PrintPeriodList, ARowWiderThanTheColumnsFailsWithThree)
{
    ASSERT_TRUE(sample.loaded);
    // One row of four cells, one more than the sample has columns; the run has to report this with
    // its code 3.
    sample.rows[sample.employees[1]] = {{u"a", u"b", u"c", u"d"}};
    auto list = Make(sample.employees, false);
    EXPECT_EQ(Print(*list), 3);
}

} // namespace

// A column aligned right holds dates, periods, times or figures: its texts
// keep their line (the table takes the width from the texts that wrap, or
// makes its font smaller), while a note beside them wraps.
TEST_F(PrintPeriodList, DatesTimesAndFiguresKeepTheirLineWhileNotesWrap)
{
    ASSERT_TRUE(sample.loaded);
    const std::u16string period = u"Friday 03/01/2024 - Saturday 03/02/2024";
    const std::u16string times = u"06:00 AM - 02:00 PM, 10:00 PM - 06:00 AM";
    std::u16string note;
    // Twenty times ten characters make a note of 200, too long for one line of its column.
    for (int i = 0; i < 20; ++i)
        note += u"Call back ";
    // The 2 aligns the outer columns right, the 0 leaves the note as ordinary text that may wrap.
    sample.columns = {{u"Period", 2}, {u"Note", 0}, {u"Times", 2}};
    sample.rows[sample.employees[1]] = {{period, note, times}};
    auto list = Make({sample.employees[1]}, false);
    list->m_relativeColumnWidths = {20, 60, 20};
    ASSERT_EQ(Print(*list), 0);
    qmt_draw::CRecordingDC target;
    target.SetMapMode(qmt_draw::MM_LOMETRIC);
    document.DrawPage(0, &target, nullptr);
    std::vector<std::u16string> lines;
    // Takes single lines only, unlike Texts, so a text found whole in this list was not broken.
    for (const auto& call : target.Calls())
        if (call.kind == qmt_draw::RecordedCall::Kind::TextLine)
            lines.push_back(call.text);
    const auto shown = [&](const std::u16string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(shown(period));
    EXPECT_TRUE(shown(times));
    // The last character is a space. It is cut off so that a missing match cannot be down to that
    // space alone.
    EXPECT_FALSE(shown(note.substr(0, note.size() - 1))) << "the note wraps";
}

// A list written a page at a time holds two pages at the most, however many
// rows its employees have; every page is written once, in order.
TEST_F(PrintPeriodList, AWrittenListHoldsTwoPagesWhateverItsLength)
{
    ASSERT_TRUE(sample.loaded);
    struct Run
    {
        int pages = 0;
        int written = 0;
        DocumentPeaks peaks;
    };
    // Prints on a rebuilt document and returns the counts of the run. The page writer refers to
    // the local run, so all writing has to be over before the lambda returns.
    const auto print = [this](int rows, bool individual) {
        document.~CReport();
        new (&document) CReport();
        Run run;
        document.SetPageWriter([&run](CPage&, int index) {
            // The index has to equal the number written so far, so a page skipped, repeated or out
            // of order fails here.
            EXPECT_EQ(index, run.written);
            ++run.written;
        });
        sample.MakeLong(rows);
        auto list = Make(sample.employees, individual);
        sample.SetAmounts(*list, true, true);
        // Goes past the fixture's own Print, which would set the document up again for reading
        // pages back.
        EXPECT_EQ(list->Print(&document, &dc, nullptr), 0);
        // Hands over the pages still held at the end; without it the number written would fall
        // short of the page count.
        document.ReleasePages(document.GetPageCount());
        run.pages = document.GetPageCount();
        run.peaks = document.Peaks();
        return run;
    };
    for (const bool individual : {false, true}) {
        SCOPED_TRACE(individual ? "sections" : "list");
        const Run short_ = print(150, individual);
        const Run long_ = print(1500, individual);
        ASSERT_GE(short_.pages, 3);
        // Ten times the rows have to give clearly more pages, or equal peaks would prove nothing
        // about length.
        ASSERT_GE(long_.pages, 5 * short_.pages);
        EXPECT_EQ(short_.written, short_.pages);
        EXPECT_EQ(long_.written, long_.pages);
        EXPECT_EQ(long_.peaks.pages, 2);
        EXPECT_EQ(long_.peaks.pages, short_.peaks.pages);
        // The objects on the pages are compared as well, so that nothing piles up with the length
        // while the number of pages held stays at two.
        EXPECT_EQ(long_.peaks.pageObjects, short_.peaks.pageObjects);
    }
}
