// What the import refuses of a file and how it says so: the reader's
// refusals of what no text holds, each with the row where it stands; the
// engine's refusals of rows whose cells do not stand where the header row
// says, of control characters in a cell and of blank required cells; and
// the preview's column that names an error of a whole row.

#include "TestNamesImport.h"

#include <DamageTable.h>
#include <DelimitedTextFile.h>
#include <DialogTestApplication.h>
#include <ImportPageModel.h>
#include <Settings.h>
#include <Unicode.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace qmt_import;
using test_import::CTestNamesImport;

namespace {

std::u16string ScratchPath()
{
    return qmt_unicode_lib::Utf8ToWide((std::filesystem::current_path() / "scratch-refusal.txt").string());
}

void WriteScratch(const std::string& bytes)
{
    std::ofstream(qmt_unicode_lib::WideToUtf8(ScratchPath(), false), std::ios::binary | std::ios::trunc) << bytes;
}

const char* FaultName(ImportFileFault fault)
{
    switch (fault) {
    case ImportFileFault::None:
        return "none";
    case ImportFileFault::CannotOpen:
        return "cannot open";
    case ImportFileFault::TooLarge:
        return "too large";
    case ImportFileFault::UnclosedQuote:
        return "unclosed quote";
    case ImportFileFault::ZeroByte:
        return "zero byte";
    case ImportFileFault::Utf32:
        return "UTF-32";
    case ImportFileFault::MarkInside:
        return "mark inside";
    case ImportFileFault::CutCharacter:
        return "cut character";
    }
    return "?";
}

class ImportFileRefusalTest : public ::testing::Test
{
protected:
    void TearDown() override { std::filesystem::remove(qmt_unicode_lib::WideToUtf8(ScratchPath(), false)); }
};

} // namespace

// A file that holds what no text holds is refused whole, with the row
// where it stands; what a text can hold is read.
TEST_F(ImportFileRefusalTest, TheReaderRefusesWhatNoTextHoldsAndSaysWhere)
{
    using damage::Reencoded;
    using enum damage::Unicode;
    using namespace std::string_literals;
    struct Case
    {
        const char* what;
        std::string bytes;
        ImportFileFault fault;
        std::size_t row; // of the fault; for a file read, its number of rows
    };
    const Case cases[] = {
        {"a zero byte in a cell", "a\tb\nc\0d\te\n"s, ImportFileFault::ZeroByte, 1},
        {"a zero byte of windows-1252", "M\xFCller\nx\0\n"s, ImportFileFault::ZeroByte, 1},
        {"UTF-16 without its mark", Reencoded("a\tb\nc\td\n", Utf16LE, false), ImportFileFault::ZeroByte, 0},
        {"UTF-16 BE without its mark", Reencoded("a\tb\n", Utf16BE, false), ImportFileFault::ZeroByte, 0},
        {"a NUL character of UTF-16", Reencoded("a\nb\n", Utf16LE, true) + "\0\0\n\0"s,
         ImportFileFault::ZeroByte, 2},
        {"UTF-32 LE with its mark", Reencoded("a\tb\n", Utf32LE, true), ImportFileFault::Utf32, 0},
        {"UTF-32 BE with its mark", Reencoded("a\tb\n", Utf32BE, true), ImportFileFault::Utf32, 0},
        {"a lone UTF-32 LE mark", "\xFF\xFE\0\0"s, ImportFileFault::Utf32, 0},
        {"a lone UTF-32 BE mark", "\0\0\xFE\xFF"s, ImportFileFault::Utf32, 0},
        {"a UTF-8 mark inside", "a\n\xEF\xBB\xBF" "b\n", ImportFileFault::MarkInside, 1},
        {"a mark of the other byte order inside",
         Reencoded("a\n", Utf16LE, true) + Reencoded("b\n", Utf16BE, true), ImportFileFault::MarkInside, 1},
        {"UTF-16 cut inside a letter", Reencoded("a\nb", Utf16LE, true) + "c", ImportFileFault::CutCharacter,
         0},
        {"UTF-16 cut inside a surrogate pair", Reencoded("a\n", Utf16LE, true) + "\x3D\xD8",
         ImportFileFault::CutCharacter, 0},
        {"UTF-8 cut inside a letter", "\xC3\xBC\nM\xC3", ImportFileFault::CutCharacter, 0},
        {"UTF-8 whose one letter of three bytes is cut", "a\n\xE2\x82", ImportFileFault::CutCharacter, 0},
        {"a quoted cell never closed", "x\na\t\"b\nc\n", ImportFileFault::UnclosedQuote, 1},
        // Read: an appended line end of one byte holds no character; a
        // letter of windows-1252 at the end is whole; a zero byte after
        // the rows read is not looked at.
        {"UTF-16 with a line feed byte appended", Reencoded("a\nb\n", Utf16LE, true) + "\n",
         ImportFileFault::None, 2},
        {"windows-1252 ending in a letter", "Jos\xE9", ImportFileFault::None, 1},
        {"a lone mark", "\xEF\xBB\xBF", ImportFileFault::None, 0},
    };
    for (const Case& c : cases) {
        WriteScratch(c.bytes);
        CDelimitedTextFile file(u'\t', u'"');
        EXPECT_EQ(file.Load(ScratchPath(), 0), c.fault == ImportFileFault::None) << c.what;
        EXPECT_STREQ(FaultName(file.Fault()), FaultName(c.fault)) << c.what;
        if (c.fault == ImportFileFault::None) {
            EXPECT_EQ(file.Rows().size(), c.row) << c.what;
        } else {
            EXPECT_EQ(file.FaultRow(), c.row) << c.what;
            EXPECT_TRUE(file.Rows().empty()) << c.what;
        }
    }
    // What stands after the rows read is not looked at.
    WriteScratch("a\nb\0\n"s);
    CDelimitedTextFile first(u'\t', u'"');
    EXPECT_TRUE(first.Load(ScratchPath(), 1));
    // Over the size limit, and no file at all.
    WriteScratch("abcdefgh");
    CDelimitedTextFile small(u'\t', u'"', 4);
    EXPECT_FALSE(small.Load(ScratchPath(), 0));
    EXPECT_STREQ(FaultName(small.Fault()), FaultName(ImportFileFault::TooLarge));
    EXPECT_FALSE(small.Load(u"data/no-such-file.txt", 0));
    EXPECT_STREQ(FaultName(small.Fault()), FaultName(ImportFileFault::CannotOpen));
}

TEST_F(ImportFileRefusalTest, TheReaderKeepsWhetherTheLastRowHasALineEnd)
{
    const std::pair<std::u16string, bool> cases[] = {
        {u"a\nb", true}, {u"a\nb\n", false}, {u"a\nb\r\n", false}, {u"\"a\nb\"", true}, {u"", false}};
    for (const auto& [text, unended] : cases) {
        CDelimitedTextFile file(u'\t', u'"');
        ASSERT_TRUE(file.Parse(text, 0));
        EXPECT_EQ(file.LastRowUnended(), unended) << qmt_unicode_lib::WideToUtf8(text, false);
    }
}

// Rows whose cells do not stand where the header row (or the row before a
// last row without a line end) says are refused by the errors of their
// cells, or, where their cells pass, by their shape; a control character
// in a cell and a blank required cell are refused; a line of blanks is
// left out as an empty one.
TEST_F(ImportFileRefusalTest, RowsThatDoNotFitTheFileAreRefusedByTheirRow)
{
    EnsureDialogTestApplication();
    struct Case
    {
        const char* what;
        bool header;
        std::string bytes;
        std::vector<std::pair<int, int>> errors; // row, message
        std::size_t added;                       // rows converted when nothing is refused
    };
    const Case cases[] = {
        {"sound", true, "Number\tName\n1\tAnna\n2\tBen\n", {}, 2},
        {"a second header", true, "Number\tName\n1\tAnna\nNumber\tName\n2\tBen\n", {{2, ImportHeaderRepeatedStringId}},
         0},
        {"text beyond the header's cells", true, "Number\tName\n1\tAn\tna\n", {{1, ImportRowLongerThanHeaderStringId}},
         0},
        {"empty cells beyond the header's", true, "Number\tName\n1\tAnna\t\t\n", {}, 1},
        {"fewer cells than the header", true, "Number\tName\tNote\n1\n2\tBen\tx\n",
         {{1, ImportRowShorterThanHeaderStringId}}, 0},
        {"fewer cells, the last and the missing ones not mapped", true, "Number\tName\tNote\tMore\n1\tAnna\tx\n", {},
         1},
        {"fewer cells, the last one mapped", true, "Number\tName\tNote\n1\tAnna\n",
         {{1, ImportRowShorterThanHeaderStringId}}, 0},
        {"a shifted row whose cells fail", true, "Number\tName\nx\t1\tAnna\n",
         {{1, CTestNamesImport::NotANumberStringId}}, 0},
        {"the file ends inside a shorter row", false, "1\tAnna\n2", {{1, ImportRowCutStringId}}, 0},
        {"a shorter last row with its line end", false, "1\tAnna\n2\n", {}, 2},
        {"a control character", true, "Number\tName\n1\tAn\x1Ana\n", {{1, ImportControlCharacterStringId}}, 0},
        {"an end-of-file byte after the last row", false, "1\tAnna\n\x1A", {{1, ImportControlCharacterStringId}}, 0},
        {"a blank required cell", true, "Number\tName\n  \tAnna\n", {{1, ImportCellRequiredStringId}}, 0},
        {"a line of blanks", true, "Number\tName\n1\tAnna\n   \n", {}, 1},
    };
    for (const Case& c : cases) {
        WriteScratch(c.bytes);
        CSettings settings;
        settings.SetString("ImportTestNamesPath", ScratchPath().c_str());
        settings.SetString("ImportTestNamesMapping", u"1,2");
        settings.SetBool("ImportTestNamesColumnHeader", c.header);
        settings.SetBool("ImportShowErrorMessages", false);
        settings.SetBool("ImportShowSuccess", false);
        ImportServices services = MakeImportServices(nullptr, &settings, nullptr, nullptr);
        services.post = [](const std::u16string&, const std::u16string&) { return 0; };
        CTestNamesImport kind(false, services);
        int request = 0;
        const int result = kind.RunImport(u"names", &request);
        std::vector<std::pair<int, int>> errors;
        for (const ImportError& error : kind.GetErrors())
            errors.emplace_back(error.row, error.messageId);
        EXPECT_EQ(errors, c.errors) << c.what;
        EXPECT_EQ(result, c.errors.empty() ? ImportSucceeded : ImportCheckFailed) << c.what;
        EXPECT_EQ(kind.added.size(), c.added) << c.what;
        for (const ImportError& error : kind.GetErrors()) {
            const bool ofTheRow = error.messageId >= ImportHeaderRepeatedStringId && error.messageId <= ImportRowCutStringId;
            EXPECT_EQ(error.caption.empty(), ofTheRow) << c.what << ": an error of the row names no column";
            if (error.messageId == ImportControlCharacterStringId) {
                EXPECT_EQ(error.arguments, std::vector<std::u16string>{u"U+001A"}) << c.what;
            }
        }
    }
}

// The preview says an error of a whole row in the row's reasons without
// marking a cell.
TEST_F(ImportFileRefusalTest, AnErrorOfAWholeRowMarksNoCell)
{
    PreviewTable table;
    table.captions = {u"Row", u"Number", u"Name"};
    table.rows = {{u"2", u"1", u"Anna"}, {u"3", u"Number", u"Name"}};
    table.fileRows = {1, 2};
    table.refusals = {{u"", u"", u""}, {u"", u"", u""}};
    MarkRefusedCells(table, {{2, u"", u"", ImportHeaderRepeatedStringId}},
                     [](const ImportError&) { return std::u16string(u"repeats the header"); }, u"Refused");
    ASSERT_EQ(table.captions.back(), u"Refused");
    EXPECT_EQ(table.rows[1].back(), u"repeats the header");
    EXPECT_EQ(table.rows[0].back(), u"");
    for (const auto& cells : table.refusals)
        for (std::size_t i = 0; i + 1 < cells.size(); ++i)
            EXPECT_TRUE(cells[i].empty()) << "no cell is marked";
}
