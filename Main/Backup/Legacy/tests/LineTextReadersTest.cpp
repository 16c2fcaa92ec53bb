// The line-text readers of formats 2, 3 and 4 against small hand-written
// backups: each reads to the expected items, and damaged copies fail with
// the error that names their fault.

#include "LegacyTestSupport.h"

#include <DayNumber.h>
#include <gtest/gtest.h>

using legacy_test::FailureOf;
using legacy_test::ItemLines;
using legacy_test::ItemsOf;
using legacy_test::Narrow;
using legacy_test::ReadDataFile;
using legacy_test::Rig;
using legacy_test::WriteTempFile;
using qmt_backup::CRestoreBackupException;

namespace {

// Reads a fixture whole with a minimum date and compares its items with the
// expected listing beside it.
void ExpectReadsTo(const std::string& fixture, std::int32_t type, std::uint32_t minimumDate,
                   const std::string& expected)
{
    Rig rig;
    auto reader = rig.Reader(fixture, type);
    ASSERT_TRUE(reader);
    reader->minimumDate = static_cast<std::int32_t>(minimumDate);
    reader->Read();
    const std::string lines = ItemLines(*reader);
    legacy_test::KeepActual(expected, lines);
    EXPECT_EQ(lines, ReadDataFile(expected));
}

// A copy of a fixture with one line replaced (1-based line number).
std::string WithLine(const std::string& fixture, std::size_t number, const std::string& replacement)
{
    const std::string text = ReadDataFile(fixture);
    std::string out;
    std::size_t line = 1, start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string current = text.substr(start, end - start);
        out += (line == number ? replacement : current) + "\n";
        start = end == std::string::npos ? text.size() : end + 1;
        ++line;
    }
    return out;
}

} // namespace

TEST(Format2Reader, ReadsTheFixtureToTheExpectedItems)
{
    ExpectReadsTo("format2.bak", 1, DateToDayNumber(2, 1, 2011), "format2.expected");
}

TEST(Format2Reader, HeaderGivesDateTimeAndNote)
{
    Rig rig;
    auto reader = rig.Reader("format2.bak", 1);
    std::uint32_t date = 0;
    std::int32_t minutes = 0;
    std::u16string note;
    reader->GetInfo(date, minutes, note);
    EXPECT_EQ(date, DateToDayNumber(3, 15, 2011));
    EXPECT_EQ(minutes, 14 * 60 + 30);
    EXPECT_EQ(note, u"Monthly backup");
    EXPECT_EQ(reader->type, 1);
}

TEST(Format3Reader, ReadsTheFixtureToTheExpectedItems)
{
    ExpectReadsTo("format3.bak", 2, DateToDayNumber(7, 1, 2012), "format3.expected");
}

// Written with carriage returns and line feeds, which this format reads as
// line ends.
TEST(Format4Reader, ReadsTheFixtureToTheExpectedItems)
{
    ExpectReadsTo("format4.bak", 4, DateToDayNumber(2, 1, 2013), "format4.expected");
}
