/*
 * Runs the shared display helpers against tables of inputs and expected results: reactions to
 * request codes, date texts, e-mail checks and CSV output. The CSV tests go from single formatted
 * rows to whole files, whose bytes ReadFile brings back for comparison. The date test sets display
 * sources and resets them at its end, and the file tests remove the file they wrote to the
 * temporary folder.
 */
#include "SharedHelpers.h"

#include "UserFormats.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace qmt_toolkit;

namespace {

TEST(RequestResult, ReactionTable)
{
    // Codes 5, 7 and 9 are listed with both values of flag, and there stop equals flag. The end
    // code is 1000 plus the result for 1 to 3 and 0 elsewhere.
    struct Case
    {
        int result;
        bool flag;
        bool stop;
        int endCode;
    } cases[] = {
        {0, true, false, 0},
        {1, false, true, 1001},
        {2, false, true, 1002},
        {3, false, true, 1003},
        {4, true, false, 0}, // the caller handles a duplicate
        {5, true, true, 0},
        {5, false, false, 0},
        {6, false, true, 0},
        {7, true, true, 0},
        {7, false, false, 0},
        {8, false, true, 0},
        {9, true, true, 0}, // sent, no answer: the client showed the message
        {9, false, false, 0},
        {10, false, true, 0}, // unknown codes are failures:
                              // never carry on as if it worked
        {-1, false, true, 0},
    };
    for (const Case& c : cases) {
        const RequestResultReaction reaction = ReactToRequestResult(c.result, c.flag);
        EXPECT_EQ(reaction.stop, c.stop) << "result " << c.result;
        EXPECT_EQ(reaction.endCode, c.endCode) << "result " << c.result;
        // Going on is not the same as success: code 4, or 5 with a false flag, does not stop, yet
        // only 0 counts as success.
        EXPECT_EQ(IsRequestSuccess(c.result), c.result == 0);
    }
}

TEST(FormatDateOrDefault, MissingDateAndUserFormat)
{
    const DayNumber april3 = DateToDayNumber(4, 3, 2024);
    EXPECT_EQ(FormatDateOrDefault(0, u"d.m.Y", u"none"), u"none");
    EXPECT_EQ(FormatDateOrDefault(EmptyDayNumber, u"d.m.Y", u"none"), u""); // no date given: nothing shown
    EXPECT_EQ(FormatDateOrDefault(april3, u"d.m.Y", u"none"), u"03.04.2024");
    // An empty format falls back to the one from the user profile, here m/d/Y, so 3 April reads
    // 04/03/2024.
    SetDisplaySources(
        {nullptr, [] { return std::optional<UserProfileFormats>(UserProfileFormats{u"m/d/Y"}); }});
    EXPECT_EQ(FormatDateOrDefault(april3, u"", u"none"), u"04/03/2024");
    // The sources outlive the test body; without this reset, later tests in the same process would
    // still get the profile's format.
    SetDisplaySources({});
}

TEST(EmailAddress, Table)
{
    // Round brackets give 193 copies of the letter; braces would build a string of just two
    // characters.
    const std::u16string longLocal(199 - 6, u'a'); // + "@b.com" = 199 units
    const std::pair<std::u16string, bool> cases[] = {
        {u"anna@example.org", true},
        {u"a@b.c", true},
        {u"anna@@example.org", false}, // the pattern matches, the count of "@" does not
        {u"anna@exa@mple.org", false},
        {u"anna@example", false}, // no full stop after the "@"
        {u"anna.b@example", false},
        {u"anna @example.org", false},
        {u"anna@example.org\n", false},
        {u"@example.org", false},
        {u"anna@.org", false},
        {u"anna@example.", false},
        {u"anna@example.org.", true}, // the pattern's "." need not be the last one
        {u"a@b.c.", true},
        {u"a@b..", true},
        {u"a@.b.", false},
        {u"", false},
        {longLocal + u"@b.com", true},
        {longLocal + u"a@b.com", false}, // 200 units
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidEmailAddress(text), valid) << std::string(text.begin(), text.end());
    // The pattern alone accepts two "@", so it is the separate count that makes the full check
    // refuse this address.
    EXPECT_TRUE(MatchesEmailPattern(u"anna@@example.org"));
}

TEST(CsvTable, QuotingAndPadding)
{
    CCsvTable table;
    EXPECT_EQ(table.FormatRow({u"a;b", u"say \"hi\"", u"x\ry", u"l1\nl2"}, 0),
              u"\"a;b\";\"say \"\"hi\"\"\";x\ry;\"l1\nl2\"");
    // The second argument is a least number of columns: one field with 3 asked for is followed by
    // two delimiters.
    EXPECT_EQ(table.FormatRow({u"a"}, 3), u"a;;");
    EXPECT_EQ(table.FormatRow({}, 0), u"");
    // A quote of 0 turns quoting off: the delimiter inside "a;b" goes out bare and a quotation
    // mark is not doubled.
    table.m_quote = 0;
    EXPECT_EQ(table.FormatRow({u"a;b", u"\""}, 0), u"a;b;\"");
    table.m_quote = u'\'';
    table.m_delimiter = u'\t';
    EXPECT_EQ(table.FormatRow({u"it's", u"a\tb", u"\"q\""}, 0), u"'it''s'\t'a\tb'\t\"q\"");
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the platform from translating line ends, which would hide a wrong byte
    // from the comparison.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(CsvTable, FilesInCodePagesWithByteOrderMarks)
{
    const std::string path = (std::filesystem::temp_directory_path() / "vm_csv_test.csv").string();
    struct Case
    {
        std::uint32_t codePage;
        bool lineBreakAfterLast;
        // The UTF-16 strings contain zero bytes and so need an explicit length: 2 bytes of mark
        // plus 14 units of 2 bytes make 30.
        std::string expected;
    } cases[] = {
        {65001, false, "a;b;c\nd;;\n\xc3\xa9;f;"},
        {65001, true, "a;b;c\nd;;\n\xc3\xa9;f;\n"},
        {1200, false,
         std::string("\xFF\xFE"
                     "a\0;\0b\0;\0c\0\n\0d\0;\0;\0\n\0\xe9\0;\0f\0;\0",
                     30)},
        {1201, false,
         std::string("\xFE\xFF"
                     "\0a\0;\0b\0;\0c\0\n\0d\0;\0;\0\n\0\xe9\0;\0f\0;",
                     30)},
    };
    for (const Case& c : cases) {
        CCsvTable table;
        table.m_codePage = c.codePage;
        table.m_lineBreakAfterLastRow = c.lineBreakAfterLast;
        // The widest row sets the column count: with three fields in the first, "d" gets two
        // delimiters and the last row ends in one.
        table.m_rows = {new CCsvTable::Row{u"a", u"b", u"c"}, new CCsvTable::Row{u"d"},
                        new CCsvTable::Row{u"\u00e9", u"f"}};
        ASSERT_TRUE(table.SaveToFile(path));
        EXPECT_EQ(ReadFile(path), c.expected) << "code page " << c.codePage;
    }

    // Rows that are all empty write only line feeds.
    CCsvTable empty;
    // Three rows have two gaps between them, hence two line feeds and none after the last row.
    empty.m_rows = {new CCsvTable::Row{}, new CCsvTable::Row{}, new CCsvTable::Row{}};
    ASSERT_TRUE(empty.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), "\n\n");

    // A folder that does not exist: false, nothing written.
    EXPECT_FALSE(empty.SaveToFile("/nonexistent-folder/x.csv"));
    std::filesystem::remove(path);
}

TEST(CsvTable, FailedSaveKeepsTheOldFile)
{
    const std::string path = (std::filesystem::temp_directory_path() / "vm_csv_keep.csv").string();
    {
        // The unnamed stream closes at the end of this statement, so "old" is in the file before
        // the save starts.
        std::ofstream(path) << "old";
    }
    CCsvTable table;
    table.m_codePage = 12345; // a code page the conversion does not know
    table.m_rows = {new CCsvTable::Row{u"new"}};
    // A save that emptied the target before converting the text would also return false here, but
    // lose the old content.
    EXPECT_FALSE(table.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), "old");
    std::filesystem::remove(path);
}

} // namespace
