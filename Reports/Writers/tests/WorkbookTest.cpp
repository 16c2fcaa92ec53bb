// The xlsx writer: cell values and references, the shared strings and
// their bound, what XML cannot hold, the sheet name, and the package read
// back entry by entry.

#include "Workbook.h"
#include "WrittenFiles.h"

#include <Unicode.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

using namespace qmt_excel;

namespace {

// A folder of the test's own, removed with it.
class WorkbookFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time apart. The name
        // is available here because SetUp already runs as part of the current test.
        m_folder = std::filesystem::temp_directory_path() /
                   ("vm_workbook_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    // Runs after a failed assertion too, so a broken test leaves no folder behind. It needs write
    // permission on the folder, which a test that takes it away has to give back.
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::u16string Path(const char* name = "book.xlsx") const { return (m_folder / name).u16string(); }
    // The part of the workbook written to Path(name).
    std::string Part(const char* entry, const char* name = "book.xlsx") const
    {
        // Reads the finished package from disk, so the workbook must have been saved before.
        return written_files::ZipEntry(written_files::ReadZipEntries(m_folder / name), entry);
    }
    std::filesystem::path m_folder;
};

TEST(Workbook, ColumnNames)
{
    // Letters count in base 26 without a zero: Z is 26 and AA is 27, and the two-letter names end
    // with ZZ at 26 + 26 * 26 = 702. XFD is 24 * 676 + 6 * 26 + 4 = 16384.
    const std::pair<int, const char*> cases[] = {{1, "A"},    {26, "Z"},     {27, "AA"}, {52, "AZ"},
                                                 {53, "BA"},  {702, "ZZ"},   {703, "AAA"}, {16384, "XFD"},
                                                 {0, ""},     {-3, ""}};
    for (const auto& [column, name] : cases)
        EXPECT_EQ(GetColumnName(column), name) << column;
}

TEST(Workbook, DateSerialsCountTheSpreadsheetLeapDay)
{
    struct Case
    {
        int day, month, year, serial;
    };
    // 28 February 1900 is day 31 + 28 = 59 and 1 March is 61; 60 is left for the 29 February that
    // the calendar did not have. Dates after it carry that extra day.
    const Case cases[] = {{1, 1, 1900, 1},     {28, 2, 1900, 59},   {1, 3, 1900, 61},
                          {31, 12, 1999, 36525}, {3, 5, 2024, 45415}, {31, 12, 9999, 2958465}};
    for (const Case& c : cases)
        EXPECT_EQ(GetDateSerial(c.day, c.month, c.year), c.serial) << c.year << "-" << c.month << "-" << c.day;
}

TEST(Workbook, ValueTextsOfTheCellKinds)
{
    struct Case
    {
        // Held through the base class, as GetValueText is defined there and reaches each kind's
        // text through the virtual AppendValueText.
        std::unique_ptr<CCellBase> cell;
        const char* text;
    };
    // A time is its share of 1440 minutes: 720 gives 0.5. Minutes outside a day wrap both ways:
    // 24:30 becomes 30 / 1440, and -60 becomes 23:00, 1380 / 1440. For 2.5, precision 0 means one
    // digit, and the tie goes to the even 2. Precision -1 means six digits, too few for
    // 1234567.891 without an exponent.
    Case cases[] = {
        {std::make_unique<CCellTime>(1, 1, 12 * 60, 0), "0.5"},
        {std::make_unique<CCellTime>(1, 1, 8 * 60, 0), "0.33333333333333331"},
        {std::make_unique<CCellTime>(1, 1, 0, 0), "0"},
        {std::make_unique<CCellTime>(1, 1, 24 * 60 + 30, 0), "0.020833333333333332"}, // a day wraps
        {std::make_unique<CCellTime>(1, 1, -60, 0), "0.95833333333333337"},
        {std::make_unique<CCellDouble>(1, 1, 1.0 / 3, 10), "0.3333333333"},
        // Up to the 17 digits that write every double exactly; more are 17.
        {std::make_unique<CCellDouble>(1, 1, 1.0 / 3, 15), "0.333333333333333"},
        {std::make_unique<CCellDouble>(1, 1, 1.0 / 3, 16), "0.3333333333333333"},
        {std::make_unique<CCellDouble>(1, 1, 1.0 / 3, 17), "0.33333333333333331"},
        {std::make_unique<CCellDouble>(1, 1, 0.1, 17), "0.10000000000000001"},
        {std::make_unique<CCellDouble>(1, 1, 1.0 / 3, 40), "0.33333333333333331"},
        {std::make_unique<CCellDouble>(1, 1, 2.5, 0), "2"},
        {std::make_unique<CCellDouble>(1, 1, 1234567.891, -1), "1.23457e+06"},
        {std::make_unique<CCellDouble>(1, 1, std::numeric_limits<double>::quiet_NaN(), 10), ""},
        {std::make_unique<CCellDouble>(1, 1, std::numeric_limits<double>::infinity(), 10), ""},
        {std::make_unique<CCellDouble>(1, 1, -std::numeric_limits<double>::infinity(), 10), ""},
        {std::make_unique<CCellInteger>(1, 1, -42), "-42"},
        {std::make_unique<CCellDate>(1, 1, 61), "61"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cell->GetValueText(), c.text) << c.text;
}

TEST_F(WorkbookFile, EqualTextsShareOneStringAndAnEmptyTextIsAString)
{
    CWorkbook book(Path());
    book.AddString(1, 1, u"Früh");
    book.AddString(2, 3, u"Früh");
    // An empty text is a string of its own with an index, not a cell without a value.
    book.AddString(2, 4, u"");
    book.AddString(3, 1, u"früh");
    // Copied into a vector so that it can be compared with a braced list; the order is that of
    // first use, and "Früh" and "früh" differ by case.
    ASSERT_EQ(std::vector<std::u16string>(book.GetSharedStrings().begin(), book.GetSharedStrings().end()),
              (std::vector<std::u16string>{u"Früh", u"", u"früh"}));
    book.Save();
    const std::string sheet = Part("xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"C2\" t=\"s\"><v>0</v></c>"
                         "<c r=\"D2\" t=\"s\"><v>1</v></c>"),
              std::string::npos)
        << sheet;
    const std::string part = Part("xl/sharedStrings.xml");
    EXPECT_NE(part.find("count=\"3\" uniqueCount=\"3\""), std::string::npos) << part;
    EXPECT_NE(part.find("<si><t>Früh</t></si><si><t></t></si><si><t>früh</t></si>"), std::string::npos) << part;
}

// The table holds at most so many texts of so many characters together; a
// text that finds no room is written in its cell, one already in the table
// is still shared, and both read back alike. "Carolina" finds no room for its
// characters though the table has room for a text, "D" no room for a text
// though its character fits exactly.
TEST_F(WorkbookFile, TheStringTableIsBoundedAndTextsBeyondItStayInTheirCells)
{
    WorkbookOptions options;
    // Traced through the cells: Ann makes 3 characters; Carolina would make 11 and stays out; Bob
    // makes 6 and Eve 9. D would reach exactly 10, but three texts are already in. " Eve " with
    // its blanks is a different text from "Eve" and finds no room either, while the second Ann and
    // Bob only look up their entries.
    options.maxSharedStrings = 3;
    options.maxSharedStringUnits = 10;
    CWorkbook book(Path(), options);
    const struct
    {
        const char16_t* text;
        bool inlineText;
    } cells[] = {{u"Ann", false}, {u"Carolina", true}, {u"Bob", false},  {u"Ann", false},
                 {u"Eve", false}, {u"D", true},        {u" Eve ", true}, {u"Bob", false}};
    for (int row = 1; row <= int(std::size(cells)); ++row)
        book.AddString(row, 2, cells[row - 1].text);
    EXPECT_EQ(std::vector<std::u16string>(book.GetSharedStrings().begin(), book.GetSharedStrings().end()),
              (std::vector<std::u16string>{u"Ann", u"Bob", u"Eve"}));
    book.Save();
    const auto written = written_files::ReadWorkbookCells(m_folder / "book.xlsx");
    for (int row = 1; row <= int(std::size(cells)); ++row) {
        // at() raises when the cell is missing, so a lost cell fails the test instead of comparing
        // as empty.
        const written_files::WorkbookCell& cell = written.at({row, 2});
        // The reader reports both forms as kind 's'; which of them was used shows only in
        // inlineText.
        EXPECT_EQ(cell.kind, 's') << row;
        EXPECT_EQ(cell.value, qmt_unicode_lib::WideToUtf8(cells[row - 1].text, false)) << row;
        EXPECT_EQ(cell.inlineText, cells[row - 1].inlineText) << row;
    }
    // Row 7 holds " Eve ": the mark that preserves blanks must be set on inline strings as well,
    // not only in the shared table.
    EXPECT_NE(Part("xl/worksheets/sheet1.xml")
                  .find("<c r=\"B7\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> Eve </t></is></c>"),
              std::string::npos);
}

// The bounds a workbook has unless told otherwise: 100,000 texts; 4 Mi
// characters, the last of them still taken.
TEST_F(WorkbookFile, TheDefaultBoundsOfTheStringTable)
{
    {
        CWorkbook book(Path("texts.xlsx"));
        // One text more than the table takes. All differ, and together they have fewer than
        // 600,000 characters, far below the character bound, so only the bound on the number of
        // texts can act.
        for (int row = 1; row <= int(kMaxSharedStrings) + 1; ++row) {
            const std::string text = "t" + std::to_string(row);
            book.AddString(row, 1, std::u16string(text.begin(), text.end()));
        }
        EXPECT_EQ(book.GetSharedStrings().size(), kMaxSharedStrings);
        book.Save();
    }
    {
        const std::string sheet = Part("xl/worksheets/sheet1.xml", "texts.xlsx");
        // From the first inline string the search goes back to the start of its cell, which must
        // be A100001, the first row past the bound; the next check shows that no second one
        // follows.
        const std::size_t first = sheet.find("t=\"inlineStr\"");
        EXPECT_EQ(sheet.rfind("<c r=\"", first), sheet.find("<c r=\"A100001\""));
        EXPECT_EQ(sheet.find("t=\"inlineStr\"", first + 1), std::string::npos) << "one text in its cell";
    }
    CWorkbook book(Path());
    const std::size_t longTexts = kMaxSharedStringUnits / kMaxCellTextLength; // 128
    int row = 0;
    // Makes 129 texts of exactly 32767 characters. They must differ, or they would share an entry:
    // the letter repeats after 26 texts, and the number of dashes after it then grows by one, as
    // for i = 1 ("Bxx") and i = 27 ("B-x"). The x's make up the rest of the length.
    for (std::size_t i = 0; i <= longTexts; ++i)
        book.AddString(++row, 1, std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(i / 26, u'-') +
                                     std::u16string(kMaxCellTextLength - 1 - i / 26, u'x'));
    // 4194304 - 128 * 32767 = 128 characters are left. The 129th long text did not fit, but a
    // refused text uses up nothing, so this one fills the table to its last character.
    const std::size_t rest = kMaxSharedStringUnits - longTexts * kMaxCellTextLength;
    book.AddString(++row, 1, std::u16string(rest, u'r'));
    // A single character, already one too many; there would still be plenty of room by the number
    // of texts.
    book.AddString(++row, 1, u"z");
    std::vector<std::size_t> sizes;
    for (const std::u16string& text : book.GetSharedStrings())
        sizes.push_back(text.size());
    std::vector<std::size_t> expected(longTexts, kMaxCellTextLength);
    expected.push_back(rest);
    EXPECT_EQ(sizes, expected) << "the 129th long text and the last one in their cells";
}

TEST_F(WorkbookFile, CellsComeInTheOrderOfTheSheet)
{
    CWorkbook book(Path());
    book.AddCell(CCellInteger(1, 6, 2));
    book.AddCell(CCellInteger(2, 1, 3));
    book.AddCell(CCellInteger(2, 2, 4));
    // The same place again, then an earlier row with a later column, then an earlier column of the
    // same row: each is refused, through AddString as well as AddCell.
    EXPECT_THROW(book.AddCell(CCellInteger(2, 2, 5)), std::logic_error);
    EXPECT_THROW(book.AddCell(CCellInteger(1, 7, 5)), std::logic_error);
    EXPECT_THROW(book.AddString(2, 1, u"late"), std::logic_error);
    EXPECT_THROW(book.AddCell(CCellInteger(kMaxRow + 1, 1, 0)), std::out_of_range);
    EXPECT_THROW(book.AddCell(CCellInteger(3, kMaxColumn + 1, 0)), std::out_of_range);
    // The sheet's bounds as spreadsheet programs read them: 1,048,576 rows
    // and 16,384 columns (XFD).
    EXPECT_THROW(book.AddCell(CCellInteger(1048577, 1, 0)), std::out_of_range);
    // Written as plain numbers, so that a changed constant fails here even though the checks above
    // would follow it.
    EXPECT_THROW(book.AddCell(CCellInteger(3, 16385, 0)), std::out_of_range);
    // Column names count on across the letters' ends.
    for (int column : {26, 27, 28, 52, 53, 702, 703})
        book.AddCell(CCellInteger(4, column, column));
    // Three cells at first and seven in row 4. Refused cells count neither here nor for the
    // highest column, which stays 703 in spite of the attempt at 16385.
    EXPECT_EQ(book.GetCellCount(), 10u);
    EXPECT_EQ(book.GetMaxColumn(), 703);
    EXPECT_TRUE(book.GetSharedStrings().empty()) << "a refused text is not taken into the table";
    book.Save();
    const std::string sheet = Part("xl/worksheets/sheet1.xml");
    // Only cells that were accepted open a row: row 3, tried by refused cells alone, has no row
    // element, and row 4 follows row 2 directly.
    EXPECT_NE(sheet.find("<sheetData><row r=\"1\"><c r=\"F1\"><v>2</v></c></row>"
                         "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>4</v></c></row>"
                         "<row r=\"4\"><c r=\"Z4\"><v>26</v></c><c r=\"AA4\"><v>27</v></c><c r=\"AB4\"><v>28</v></c>"
                         "<c r=\"AZ4\"><v>52</v></c><c r=\"BA4\"><v>53</v></c><c r=\"ZZ4\"><v>702</v></c>"
                         "<c r=\"AAA4\"><v>703</v></c></row></sheetData>"),
              std::string::npos)
        << sheet;
}

TEST_F(WorkbookFile, CellsCarryTheirTypesAndStyles)
{
    CWorkbook book(Path());
    book.AddString(1, 1, u"a");
    book.AddCell(CCellDouble(1, 2, 0.25, 10));
    // Day, month, year: 1 March 1900, which gives the serial 61.
    book.AddDate(1, 3, 1, 3, 1900);
    book.AddCell(CCellTime(1, 4, 12 * 60, 0));
    // Column 5 is left out on purpose: it gets no element at all, whereas the NaN in column 6 gets
    // an empty one that keeps its number style.
    book.AddCell(CCellDouble(1, 6, std::numeric_limits<double>::quiet_NaN(), 10));
    // A year before 1900 has no serial, so the date goes through the string table as text, here
    // with index 1 after "a".
    book.AddDate(1, 7, 9, 7, 1899);
    EXPECT_EQ(book.GetSharedStrings().back(), u"1899-7-9");
    book.Save();
    const std::string sheet = Part("xl/worksheets/sheet1.xml");
    // Strings carry a type and no style; number, date and time carry the styles 1, 2 and 3 and no
    // type.
    EXPECT_NE(sheet.find("<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>0.25</v></c>"
                         "<c r=\"C1\" s=\"2\"><v>61</v></c><c r=\"D1\" s=\"3\"><v>0.5</v></c>"
                         "<c r=\"F1\" s=\"1\"/><c r=\"G1\" t=\"s\"><v>1</v></c>"),
              std::string::npos)
        << sheet;
}

TEST(Workbook, TextsXmlCannotHoldAreEscapedAndReadBackUnchanged)
{
    struct Case
    {
        // A view with its length, from the sv literals, so that the NUL in the second case is part
        // of the text.
        std::u16string_view text;
        const char* xml;
    };
    using namespace std::literals;
    // A CR is escaped because an XML reader would turn CR LF into a single LF; LF and tab pass as
    // they are. Only "_x", four hex digits and "_" count as an escape, so _x12_ and _xZZZZ_ stay
    // untouched. A dropped lone surrogate leaves the blanks on both sides of it.
    const Case cases[] = {
        {u"a<b>&\"c\""sv, "a&lt;b&gt;&amp;&quot;c&quot;"},
        {u"bell\u0007 nul\u0000x"sv, "bell_x0007_ nul_x0000_x"},
        {u"\u000B\u000C\u001F"sv, "_x000B__x000C__x001F_"},
        {u"cr\r\nlf\ttab"sv, "cr_x000D_\nlf\ttab"},
        {u"\uFFFE\uFFFF"sv, "_xFFFE__xFFFF_"},
        // A literal escape keeps its meaning by escaping its underscore.
        {u"_x0041_ and _x12_ and _xZZZZ_"sv, "_x005F_x0041_ and _x12_ and _xZZZZ_"},
        {u"lone \xD800 high"sv, "lone  high"},
        {u"lone \xDC00 low"sv, "lone  low"},
        {u"pair \xD83D\xDE00"sv, "pair \xF0\x9F\x98\x80"},
        {u"ü€"sv, "\xC3\xBC\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendXmlText(out, c.text);
        EXPECT_EQ(out, c.xml);
    }
}

TEST_F(WorkbookFile, LeadingAndTrailingBlanksArePreserved)
{
    CWorkbook book(Path());
    int column = 0;
    // Tab and line feed count as blanks as much as a space does, but only at the ends: "in side"
    // must come out without the mark.
    for (const char16_t* text : {u" lead", u"trail\t", u"in side", u"\nline"})
        book.AddString(1, ++column, text);
    book.Save();
    const std::string part = Part("xl/sharedStrings.xml");
    EXPECT_NE(part.find("<t xml:space=\"preserve\"> lead</t>"), std::string::npos);
    EXPECT_NE(part.find("<t xml:space=\"preserve\">trail\t</t>"), std::string::npos);
    EXPECT_NE(part.find("<t>in side</t>"), std::string::npos);
    EXPECT_NE(part.find("<t xml:space=\"preserve\">\nline</t>"), std::string::npos);
}

TEST(Workbook, OverlongTextsAreCutWithANote)
{
    // Without a file the cells go nowhere, but the string table and the log work as usual, and
    // that is all this test looks at.
    CWorkbook book;
    std::vector<std::u16string> notes;
    book.SetLog([&](const std::u16string& note) { notes.push_back(note); });
    book.AddString(1, 1, std::u16string(kMaxCellTextLength, u'x'));
    EXPECT_TRUE(notes.empty());
    // Row 2, column 28: the note has to name the cell as AB2.
    book.AddString(2, 28, std::u16string(kMaxCellTextLength + 5, u'y'));
    // 32766 letters and a surrogate pair make 32768 units, one too many. A cut at 32767 would keep
    // half of the pair, so 32766 remain.
    std::u16string surrogates(kMaxCellTextLength - 1, u'z');
    surrogates += u"\xD83D\xDE00";
    book.AddString(3, 1, surrogates);
    // Stops the test here on failure, since the note is read by its index next.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find(u"AB2"), std::u16string::npos);
    EXPECT_EQ(book.GetSharedStrings()[1].size(), kMaxCellTextLength);
    // The pair would straddle the limit: it goes as a whole.
    EXPECT_EQ(book.GetSharedStrings()[2], std::u16string(kMaxCellTextLength - 1, u'z'));
    // A text of just the limit is not cut, whatever its last unit.
    std::u16string full(kMaxCellTextLength - 1, u'w');
    // A lone high surrogate as unit 32767 looks like a pair cut in half, but as nothing is cut, it
    // has to stay and no note is written.
    full += u'\xD83D';
    book.AddString(4, 1, full);
    EXPECT_EQ(notes.size(), 2u);
    ASSERT_EQ(book.GetSharedStrings().size(), 4u);
    EXPECT_EQ(book.GetSharedStrings()[3].size(), kMaxCellTextLength);
    EXPECT_NO_THROW(book.Save()) << "a workbook without a file writes nothing";
}

TEST(Workbook, SheetNamesAreMadeValid)
{
    // Apostrophes are replaced only at the ends. In the last case 30 letters and a pair make 32
    // units; a cut at 31 would split the pair, so the name ends after 30.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Plan", u"Plan"},
        {u"a[b]c:d*e?f/g\\h", u"a_b_c_d_e_f_g_h"},
        {u"", u"Sheet1"},
        {u"'quoted'", u"_quoted_"},
        {u"tab\there", u"tab_here"},
        {std::u16string(40, u'n'), std::u16string(31, u'n')},
        {std::u16string(30, u'n') + u"\xD83D\xDE00", std::u16string(30, u'n')},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(MakeValidSheetName(name), valid);
    // These characters are allowed in a sheet name, so they are not replaced but escaped as XML.
    const std::string part = CWorkbook::BuildWorkbookPart(u"Q1 <&> \"x\"");
    EXPECT_NE(part.find("<sheet name=\"Q1 &lt;&amp;&gt; &quot;x&quot;\" sheetId=\"1\" r:id=\"rId1\"/>"),
              std::string::npos)
        << part;
}

// The four fixed cell formats, in the order of their style indexes: the
// general format, two decimals, the short date and hours with minutes.
TEST(Workbook, TheStyleTableHoldsTheFourCellFormatsInOrder)
{
    const struct
    {
        StyleIndex style;
        const char* format;
    } cases[] = {
        {StyleGeneral, "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"},
        {StyleNumber, "<xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"},
        {StyleDate, "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"},
        {StyleTime, "<xf numFmtId=\"20\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"},
    };
    // Joined into one run and searched as a whole, so that the count, the order and the absence of
    // further formats between them are checked at once.
    std::string expected = "<cellXfs count=\"4\">";
    for (const auto& c : cases) {
        // The address difference is the index in the table. It works only while c is a reference
        // to the element; a copy would have an address of its own.
        ASSERT_EQ(c.style, &c - cases) << c.format;
        expected += c.format;
    }
    expected += "</cellXfs>";
    const std::string part = CWorkbook::BuildStylesPart();
    EXPECT_NE(part.find(expected), std::string::npos) << part;
}

TEST(Workbook, XmlWriterClosesWhatIsOpenAndRefusesStrayAttributes)
{
    // With false the declaration is written without a standalone attribute, as the expected
    // document shows.
    CXmlMemoryWriter xml(false);
    xml.StartElement("a");
    xml.Attribute("k", u"v\"");
    xml.StartElement("b");
    xml.Text(u"t");
    // The text has closed the start tag of "b", so an attribute comes too late. The refused one
    // must leave no trace in the document either.
    EXPECT_THROW(xml.Attribute("late", "x"), std::logic_error);
    // Left open like "a" and "b": Finish closes all three from the inside out, and "c", having no
    // content, takes the short form.
    xml.StartElement("c");
    EXPECT_EQ(xml.Finish(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a k=\"v&quot;\"><b>t<c/></b></a>\n");
    // Nothing has been started yet, so there is no element to end.
    CXmlMemoryWriter empty;
    EXPECT_THROW(empty.EndElement(), std::logic_error);
}

TEST_F(WorkbookFile, AnEmptyWorkbookHasAllSevenPartsInOrder)
{
    CWorkbook(Path("empty.xlsx")).Save();
    const auto entries = written_files::ReadZipEntries(m_folder / "empty.xlsx");
    // The order of the entries in the package; the checks below pick parts by their index in this
    // list.
    const char* names[] = {"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                           "xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"};
    // Has to stop the test on failure, as the entries are read up to index 6 below.
    ASSERT_EQ(entries.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(entries[i].first, names[i]);
    EXPECT_NE(entries[6].second.find("count=\"0\" uniqueCount=\"0\"/>"), std::string::npos) << entries[6].second;
    // Without cells the sheet data is still written as a start and an end tag, unlike the string
    // table, which shrinks to one empty element.
    EXPECT_NE(entries[5].second.find("<sheetData></sheetData>"), std::string::npos);
    EXPECT_NE(entries[3].second.find("<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                                     "borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"2\""),
              std::string::npos)
        << entries[3].second;
}

TEST_F(WorkbookFile, AFailedSaveKeepsTheOlderFile)
{
    const std::filesystem::path path = m_folder / "plan.xlsx";
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // any workbook looks at the folder.
        std::ofstream(path) << "older";
    }
    {
        // The folder does not exist. The constructor and AddString accept that quietly, and Save
        // reports it.
        CWorkbook book((m_folder / "missing" / "plan.xlsx").u16string());
        book.AddString(1, 1, u"x");
        EXPECT_THROW(book.Save(), std::exception);
    }
    // Without write permission on the folder no temporary file can be created beside the target,
    // although the target itself stays readable.
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::access(m_folder.c_str(), W_OK) != 0) { // not as root, who writes anyway
        CWorkbook book(path.u16string());
        book.AddString(1, 1, u"x");
        EXPECT_THROW(book.Save(), std::exception);
        EXPECT_EQ(written_files::FileBytes(path), "older");
    }
    // Must come before the workbooks below, which need to create files here again, and before
    // TearDown removes the folder.
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
    {
        CWorkbook book(path.u16string());
        book.AddString(1, 1, u"x");
        // Unsaved: the older file stays.
    }
    EXPECT_EQ(written_files::FileBytes(path), "older");
    // The same steps as before, now with Save: the seven entries show that the package has taken
    // the place of the older text.
    CWorkbook book(path.u16string());
    book.AddString(1, 1, u"x");
    book.Save();
    EXPECT_EQ(written_files::ReadZipEntries(path).size(), 7u);
    // Counts what is left in the folder after failed, abandoned and completed workbooks; only
    // plan.xlsx may remain.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder))
        ++files;
    EXPECT_EQ(files, 1u); // no temporary file left behind
}

} // namespace
