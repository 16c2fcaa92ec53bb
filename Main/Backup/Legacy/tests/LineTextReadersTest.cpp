// The line-text readers of formats 2, 3 and 4 against small hand-written
// backups: each reads to the expected items, and damaged copies fail with
// the error that names their fault.

#include "LegacyTestSupport.h"

#include <DayNumber.h>
#include <LineTextStream.h>
#include <Unicode.h>
#include <algorithm>
#include <functional>
#include <map>
#include <gtest/gtest.h>

using legacy_test::FailureOf;
using legacy_test::ItemLines;
using legacy_test::ItemsOf;
using legacy_test::Narrow;
using legacy_test::ReadDataFile;
using legacy_test::Rig;
using legacy_test::WithLines;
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
    return WithLines(fixture, {{number, replacement}});
}

// A fixture line replaced, and the error the read then ends with.
struct LineCase
{
    std::size_t line;
    std::string text;
    std::int32_t code;  // -1: no error
    const char* detail; // null: any detail
};

template <std::size_t N>
void ExpectLineErrors(const std::string& fixture, std::int32_t type, const LineCase (&cases)[N])
{
    for (const LineCase& c : cases) {
        Rig rig;
        const std::string path = WriteTempFile("damaged.bak", WithLine(fixture, c.line, c.text));
        const auto failure = FailureOf([&] { rig.Reader(path, type)->Read(); });
        EXPECT_EQ(failure.code, c.code)
            << fixture << ":" << c.line << " " << c.text << " " << Narrow(failure.text);
        if (c.detail) {
            EXPECT_EQ(Narrow(failure.text), c.detail) << fixture << ":" << c.line;
        }
    }
}

// A fixture line replaced, and a part of the first item of a kind that the
// read then gives.
struct ChangedLineCase
{
    std::size_t line;
    const char* text;
    const char* key;
    const char* part;
};

template <std::size_t N>
void ExpectChangedLinesGive(const std::string& fixture, std::int32_t type, std::uint32_t minimumDate,
                            const ChangedLineCase (&cases)[N])
{
    for (const ChangedLineCase& c : cases) {
        Rig rig;
        const std::string path = WriteTempFile("changed.bak", WithLine(fixture, c.line, c.text));
        auto reader = rig.Reader(path, type);
        reader->minimumDate = static_cast<std::int32_t>(minimumDate);
        reader->Read();
        const auto items = ItemsOf(*reader, c.key);
        ASSERT_FALSE(items.empty()) << fixture << ":" << c.line << " " << c.text;
        EXPECT_NE(items[0].find(c.part), std::string::npos)
            << fixture << ":" << c.line << " " << c.text << ": " << items[0];
    }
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

// Damaged copies of the format 2 fixture: one line changed each. Faults in
// the first two lines say the file is not of this format; every later fault
// says it is damaged, with the detail that names it.
TEST(Format2Reader, DamagedLinesGiveTheirErrors)
{
    const LineCase cases[] = {
        {1, "Norvel-Absenta\r", CRestoreBackupException::NotABackup, ""},
        {2, "", CRestoreBackupException::NotABackup, ""},
        {2, "3", CRestoreBackupException::NotABackup, ""},
        {3, "31.02.2010", CRestoreBackupException::DamagedFile, "Invalid date: 31.02.2010"},
        {3, "31. Februar 2010", CRestoreBackupException::DamagedFile, "Invalid date: 31. Februa..."},
        {23, "", CRestoreBackupException::DamagedFile, "Invalid empty date."},
        {23, "31.02.2011", CRestoreBackupException::DamagedFile, "Invalid date: 31.02.2011"},
        {22, "17", CRestoreBackupException::DamagedFile, "Unknown holiday name ID: 17"},
        // Two names of one id: every holiday of it would take the second.
        {14, "1", CRestoreBackupException::DamagedFile, "Holiday name ID 1 is given twice."},
        // The date reader fills what a text lacks from today.
        {115, "12abc", CRestoreBackupException::DamagedFile, "Invalid date: 12abc"},
        {115, "12.06", CRestoreBackupException::DamagedFile, "Invalid date: 12.06"},
        {271, "Backup-Last-Line ", CRestoreBackupException::DamagedFile, "Invalid last line."},
        {38, "2", CRestoreBackupException::DamagedFile, nullptr},       // a truth value of 2
        {34, "one", CRestoreBackupException::DamagedFile, nullptr},     // letters for a number
        {19, "1000000", CRestoreBackupException::DamagedFile, nullptr}, // more holidays than the file holds
        {240, "02.02.2311", CRestoreBackupException::DamagedFile, "Date range too long in backup file."},
    };
    ExpectLineErrors("format2.bak", 1, cases);
}

// Values of the format 2 fixture changed, and a part of the first item of a
// kind that the read then gives.
TEST(Format2Reader, ChangedLinesGiveTheirItems)
{
    const struct
    {
        const char* name;
        std::map<std::size_t, std::string> lines;
        const char* key;
        const char* part;
    } cases[] = {
        {"an employment period without a start", {{116, ""}}, "employment_period", "\"start\": null"},
        // Without a workday from Monday to Sunday a day has no hours; the
        // holiday flag (still set) never counts.
        {"an employee without workdays",
         {{121, "0"}, {122, "0"}, {123, "0"}, {124, "0"}, {125, "0"}},
         "working_time_model",
         "\"daily_hours\": 0,"},
        {"a special weekday requirement on holidays", {{202, "5"}}, "special_weekday_requirement",
         "\"holiday_requirement\": 5,"},
        {"a leave ban's filter", {{222, "3"}}, "leave_ban", "\"filter\": 3,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        auto reader = rig.Reader(WriteTempFile("changed2.bak", WithLines("format2.bak", c.lines)), 1);
        reader->minimumDate = static_cast<std::int32_t>(DateToDayNumber(2, 1, 2011));
        reader->Read();
        const auto items = ItemsOf(*reader, c.key);
        ASSERT_FALSE(items.empty());
        EXPECT_NE(items[0].find(c.part), std::string::npos) << items[0];
    }
}

TEST(LineTextReaders, TruncatedFilesAreDamaged)
{
    for (const auto& [fixture, type] :
         {std::pair{"format2.bak", 1}, {"format3.bak", 2}, {"format4.bak", 4}}) {
        const std::string text = ReadDataFile(fixture);
        for (const std::size_t keep : {text.size() / 3, text.size() / 2, text.size() - 20}) {
            Rig rig;
            const std::string path = WriteTempFile("truncated.bak", text.substr(0, keep));
            const auto failure = FailureOf([&] { rig.Reader(path, type)->Read(); });
            EXPECT_EQ(failure.code, CRestoreBackupException::DamagedFile) << fixture << " " << keep;
        }
    }
}

// Each reader says "not mine" to the others' files, and a missing file is a
// file error, not a verdict on its format.
TEST(LineTextReaders, DetectionSaysNotMineOnlyForOtherFormats)
{
    const std::pair<const char*, std::int32_t> fixtures[] = {
        {"format2.bak", 1}, {"format3.bak", 2}, {"format4.bak", 4}, {"format5.bak", 6}};
    for (const auto& [fixture, fixtureType] : fixtures) {
        for (const std::int32_t type : {6, 4, 2, 1}) {
            Rig rig;
            auto reader = rig.Reader(fixture, type);
            std::uint32_t date = 0;
            std::int32_t minutes = 0;
            std::u16string note;
            const auto failure = FailureOf([&] { reader->GetInfo(date, minutes, note); });
            const bool mine = type == fixtureType;
            EXPECT_EQ(failure.code, mine ? -1 : CRestoreBackupException::NotABackup)
                << fixture << " " << type;
        }
    }
    Rig rig;
    const auto missing = FailureOf([&] { rig.Reader("no-such-file.bak", 1)->Read(); });
    EXPECT_EQ(missing.code, -2);
}

// Values whose meaning depends on a number of the record.
TEST(Format3Reader, ChangedLinesGiveTheirItems)
{
    const ChangedLineCase cases[] = {
        // The employee's monthly flag chooses a monthly or a daily model.
        {221, "0", "working_time_model", "\"basic_type\": 1,"},
        // A holiday that is no day off is a workday of the model.
        {232, "0", "working_time_model", "\"workdays\": \"11111001\""},
    };
    ExpectChangedLinesGive("format3.bak", 2, DateToDayNumber(7, 1, 2012), cases);
}

TEST(Format4Reader, ChangedLinesGiveTheirItems)
{
    const ChangedLineCase cases[] = {
        // A surcharge date of 0 or 1 keeps the default (no date).
        {25, "1", "surcharge_type", "\"date\": null,"},
        // A special shift requirement's kind: 0 is the minimum, any other the
        // maximum.
        {145, "0", "special_shift_requirement", "\"maximum\": null,\"minimum\": 4,"},
        {145, "2", "special_shift_requirement", "\"maximum\": 4,\"minimum\": 0,"},
        // The employee's working-time kind (a 16-bit number) chooses the basic
        // type of the model made for it; unknown kinds are daily.
        {194, "0", "working_time_model", "\"basic_type\": 1,"},
        {194, "1", "working_time_model", "\"basic_type\": 2,"},
        {194, "2", "working_time_model", "\"basic_type\": 4,"},
        {194, "3", "working_time_model", "\"basic_type\": 5,"},
        {194, "4", "working_time_model", "\"basic_type\": 1,"},
        {194, "-1", "working_time_model", "\"basic_type\": 1,"},
        {194, "65537", "working_time_model", "\"basic_type\": 2,"},
    };
    ExpectChangedLinesGive("format4.bak", 4, DateToDayNumber(2, 1, 2013), cases);
}

TEST(Format4Reader, HeaderGivesTypeDateAndTime)
{
    struct Case
    {
        const char* writer;
        const char* date;
        const char* time;
        std::int32_t type;
        std::uint32_t day;
        std::int32_t minutes;
    } cases[] = {
        {"Velmora 4.2 Professional", "2013-05-20", "1500", 4, DateToDayNumber(5, 20, 2013), 60},
        {"Norvel-Absenta 4", "2013-05-20", "-30", 3, DateToDayNumber(5, 20, 2013), 1410},
        {"", "no date", "  12 minutes", 3, 0, 12},
        {"velmora", "", "x", 3, 1, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        const std::string path =
            WriteTempFile("header4.bak", "Velmora Backup\n4\n" + std::string(c.date) + "\n" + c.time +
                                             "\nnote\n" + c.writer + "\n");
        auto reader = rig.Reader(path, 3);
        std::uint32_t date = 0;
        std::int32_t minutes = 0;
        std::u16string note;
        reader->GetInfo(date, minutes, note);
        EXPECT_EQ(reader->type, c.type) << c.writer;
        EXPECT_EQ(date, c.day) << c.date;
        EXPECT_EQ(minutes, c.minutes) << c.time;
        EXPECT_EQ(note, u"note");
    }
}

TEST(Format2Reader, TextsAreReadInTheConfiguredCodePage)
{
    // Line 107 is the first employee's last name; 0xF9 is u-grave in
    // windows-1252 (the ANSI code page) and u-ring in windows-1250.
    const std::string path = WriteTempFile("codepage.bak", WithLine("format2.bak", 107, "M\xF9ller"));
    for (const auto& [codePage, name] : {std::pair{0u, u"M\u00F9ller"}, {1250u, u"M\u016Fller"}}) {
        Rig rig;
        rig.context.codePage = codePage;
        auto reader = rig.Reader(path, 1);
        reader->Read();
        const auto employees = ItemsOf(*reader, "employee");
        ASSERT_FALSE(employees.empty());
        EXPECT_NE(employees[0].find("\"lastname\": \"" + Narrow(name) + "\""), std::string::npos) << codePage;
    }
}

TEST(LineTextReaders, ReadProgressStaysWithinTheReadShare)
{
    for (const auto& [fixture, type] :
         {std::pair{"format2.bak", 1}, {"format3.bak", 2}, {"format4.bak", 4}}) {
        Rig rig;
        auto reader = rig.Reader(fixture, type);
        std::vector<int> progress;
        reader->progress = [](int percentage, void* context) {
            static_cast<std::vector<int>*>(context)->push_back(percentage);
        };
        reader->progressContext = &progress;
        reader->Read();
        ASSERT_FALSE(progress.empty()) << fixture;
        EXPECT_EQ(progress.back(), 15) << fixture;
        EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 15) << fixture;
        EXPECT_GE(*std::min_element(progress.begin(), progress.end()), 0) << fixture;
    }
}

TEST(Format4Reader, DamagedLinesGiveTheirErrors)
{
    const LineCase cases[] = {
        {1, "Velmora Backup ", CRestoreBackupException::NotABackup, ""},
        {2, "5", CRestoreBackupException::NotABackup, ""},
        {11, "0", CRestoreBackupException::DamagedFile, "Invalid day number: 0"}, // a holiday
        {37, "9999999", CRestoreBackupException::DamagedFile,
         "Invalid day number: 9999999"}, // a surcharge date
        {232, "99999999", CRestoreBackupException::DamagedFile,
         "Invalid day number: 99999999"},                                          // an assignment end
        {289, "1", CRestoreBackupException::DamagedFile, "Invalid day number: 1"}, // a fixed shift
        {2, "4", -1, nullptr},
        {359, "Backup-Last-Line.", CRestoreBackupException::DamagedFile, "Invalid last line."},
    };
    ExpectLineErrors("format4.bak", 4, cases);
}

// A second record of a kind with the id of an earlier one: the service
// keeps one item of an id, so the restore would merge the two records (the
// second employee taking the first's period and entries) and succeed. Each
// format refuses the file instead, whatever the kind.
TEST(LineTextReaders, ARepeatedIdMakesTheFileDamaged)
{
    struct Case
    {
        const char* fixture;
        std::int32_t type;
        std::map<std::size_t, std::string> lines;
        const char* detail;
    } cases[] = {
        {"format2.bak", 1, {{26, "10"}}, "Repeated holiday ID: 10"},
        {"format2.bak", 1, {{44, "1"}}, "Repeated leave type ID: 1"},
        {"format2.bak", 1, {{87, "2"}}, "Repeated group ID: 2"},
        {"format2.bak", 1, {{130, "100"}}, "Repeated employee ID: 100"},
        {"format3.bak", 2, {{78, "1"}}, "Repeated shift type ID: 1"},
        {"format3.bak", 2, {{188, "2"}}, "Repeated group ID: 2"},
        {"format4.bak", 4, {{28, "7"}}, "Repeated surcharge type ID: 7"},
        {"format4.bak", 4, {{84, "2"}}, "Repeated group ID: 2"},
        {"format4.bak",
         4,
         {{155, "2"}, {171, "-\n4\n2\nSecond rota\n0\n7\n-\nElements\n0"}},
         "Repeated shift cycle ID: 4"},
    };
    for (const Case& c : cases) {
        Rig rig;
        const std::string path = WriteTempFile("repeated.bak", WithLines(c.fixture, c.lines));
        const auto failure = FailureOf([&] { rig.Reader(path, c.type)->Read(); });
        EXPECT_EQ(failure.code, CRestoreBackupException::DamagedFile) << c.fixture << " " << c.detail;
        EXPECT_EQ(Narrow(failure.text), c.detail) << c.fixture;
    }
    // A second employee of format 4 with the first one's id; under an id of
    // its own the same record reads as a second employee.
    Rig rig;
    const auto failure = FailureOf([&] {
        rig.Reader(WriteTempFile("repeated.bak", legacy_test::Format4WithSecondEmployee(300)), 4)->Read();
    });
    EXPECT_EQ(failure.code, CRestoreBackupException::DamagedFile);
    EXPECT_EQ(Narrow(failure.text), "Repeated employee ID: 300");
    auto reader = rig.Reader(WriteTempFile("two.bak", legacy_test::Format4WithSecondEmployee(301)), 4);
    reader->Read();
    const auto employees = ItemsOf(*reader, "employee");
    ASSERT_EQ(employees.size(), 2u);
    EXPECT_NE(employees[1].find("\"lastname\": \"Other\""), std::string::npos) << employees[1];
}

TEST(LineTextStream, NumbersTextsAndLineEnds)
{
    using qmt_backup::CLineTextStream;
    // A number skips white space (blank lines too) and the rest of its line.
    CLineTextStream numbers("12 and letters\n\n  -7\n3.5e1x\n+4\n1\n0\n", false);
    EXPECT_EQ(numbers.ReadInt(), 12);
    EXPECT_EQ(numbers.ReadInt(), -7);
    EXPECT_DOUBLE_EQ(numbers.ReadDouble(), 35.0);
    EXPECT_EQ(numbers.ReadUnsigned(), 4u);
    EXPECT_TRUE(numbers.ReadBool());
    EXPECT_FALSE(numbers.ReadBool());
    EXPECT_TRUE(numbers.AtEnd());

    // A blank line where a text is expected is an empty text; a carriage
    // return stays in the line unless the stream is in text mode.
    CLineTextStream binary("a\r\n\nb", false);
    EXPECT_EQ(binary.ReadLine(), "a\r");
    EXPECT_EQ(binary.ReadLine(), "");
    EXPECT_EQ(binary.ReadLine(), "b");
    CLineTextStream text("a\r\nb\rc\n", true);
    EXPECT_EQ(text.ReadLine(), "a");
    EXPECT_EQ(text.ReadLine(), "b\rc");

    CLineTextStream rows("1 2 3 rest\n1 0 1\n", true);
    std::int32_t values[3];
    rows.ReadIntRow(values, 3);
    EXPECT_EQ(values[2], 3);
    bool flags[3];
    rows.ReadBoolRow(flags, 3);
    EXPECT_TRUE(flags[0] && !flags[1] && flags[2]);
}

TEST(LineTextStream, UnreadableValuesStopTheRead)
{
    using qmt_backup::CLineTextStream;
    using Read = void (*)(CLineTextStream&);
    const Read readInt = [](CLineTextStream& in) { in.ReadInt(); };
    const Read readBool = [](CLineTextStream& in) { in.ReadBool(); };
    const Read readCount = [](CLineTextStream& in) { in.ReadCount(); };
    const Read readUnsigned = [](CLineTextStream& in) { in.ReadUnsigned(); };
    const Read readLine = [](CLineTextStream& in) { in.ReadLine(); };
    const struct
    {
        const char* input;
        Read read;
    } cases[] = {
        {"letters\n", readInt}, {"", readInt},          {"99999999999\n", readInt},
        {"2\n", readBool},      {"-1\n", readUnsigned}, {"100\nfewer bytes than records\n", readCount},
        {"", readLine},
    };
    for (const auto& c : cases) {
        CLineTextStream in(c.input, false);
        const auto failure = FailureOf([&] { c.read(in); });
        EXPECT_EQ(failure.code, CRestoreBackupException::DamagedFile) << c.input;
        EXPECT_EQ(Narrow(failure.text).rfind("Unreadable value near line ", 0), 0u) << c.input;
    }
}

TEST(Format2Reader, RangesExpandNoFurtherThanTheFileSizeAllows)
{
    // The fixture's notes replaced by notes that each cover a century: one
    // such range is always allowed, two from a file of a kilobyte are not.
    const std::string fixture = ReadDataFile("format2.bak");
    const std::string notes = "Notes\n-\n1\n-\n1\n100\n30.03.2011\n02.04.2011\nInventory\n";
    ASSERT_NE(fixture.find(notes), std::string::npos);
    const auto withCenturyNotes = [&](int count) {
        std::string section = "Notes\n-\n" + std::to_string(count) + "\n";
        for (int i = 1; i <= count; ++i)
            section += "-\n" + std::to_string(i) + "\n100\n01.01.1950\n31.12.2049\nStanding note\n";
        std::string text = fixture;
        return text.replace(fixture.find(notes), notes.size(), section);
    };
    struct Case
    {
        int notes;
        std::int32_t code;
        const char* detail;
    } cases[] = {
        {1, -1, nullptr},
        {2, CRestoreBackupException::DamagedFile,
         "The backup file expands to more items than its size allows."},
    };
    for (const Case& c : cases) {
        Rig rig;
        const std::string path = WriteTempFile("long_notes.bak", withCenturyNotes(c.notes));
        const auto failure = FailureOf([&] { rig.Reader(path, 1)->Read(); });
        EXPECT_EQ(failure.code, c.code) << c.notes << " notes: " << Narrow(failure.text);
        if (c.detail) {
            EXPECT_EQ(Narrow(failure.text), c.detail);
        }
    }
}

// The fixtures hold records that refer to items the file does not hold (as
// older installations left them): they are left out as the formats have it,
// and each is named with its line.
TEST(LineTextReaders, RecordsLeftOutAreNamed)
{
    const struct
    {
        const char* fixture;
        std::int32_t type;
        std::uint32_t minimumDate;
        std::vector<std::u16string> leftOut;
    } cases[] = {
        {"format2.bak",
         1,
         DateToDayNumber(2, 1, 2011),
         {u"Line 168: the membership refers to group 99, which the backup does not hold, and was left out.",
          u"Line 185: the leave entitlement refers to leave type 7, which the backup does not hold, and was left "
          u"out.",
          u"Line 252: the absence has an empty time range and was left out.",
          u"Line 270: the absence has an empty time range and was left out."}},
        {"format3.bak",
         2,
         DateToDayNumber(7, 1, 2012),
         {u"Line 362: the shift times repeat those of an earlier record for the employee and day and were left "
          u"out.",
          u"Line 308: the changed shift has no shift times in the backup and was restored with those of its shift "
          u"type.",
          u"Line 315: the shift entry repeats the entry id and plan of an earlier one and was left out.",
          u"Line 338: the custom shift refers to shift entry 3, which the backup does not hold, and was left out."}},
        {"format4.bak",
         4,
         DateToDayNumber(2, 1, 2013),
         {u"Line 171: the shift cycle element refers to shift type 99, which the backup does not hold, and was "
          u"left out.",
          u"Line 215: the membership refers to group 77, which the backup does not hold, and was left out."}},
    };
    for (const auto& c : cases) {
        Rig rig;
        auto reader = rig.Reader(c.fixture, c.type);
        reader->minimumDate = static_cast<std::int32_t>(c.minimumDate);
        reader->Read();
        EXPECT_EQ(reader->LeftOut(), c.leftOut) << c.fixture;
    }
}

// A single value followed on its line by more than blanks is read as the
// formats have it (its leading number) and named; a value without digits
// stays refused.
TEST(LineTextReaders, ValuesReadInPartAreNamed)
{
    const struct
    {
        const char* fixture;
        std::int32_t type;
        std::size_t line;
        const char* text;
        const char16_t* leftOut; // null: the read is refused
        const char* key;
        const char* part; // in the first item of the key
    } cases[] = {
        {"format4.bak", 4, 71, "7,5", u"Line 71: \"7,5\" was read as 7; the rest of the line was left out.",
         "leave_type", "\"charge_hours\": 7,"},
        {"format4.bak", 4, 11, "2456414 (May Day)",
         u"Line 11: \"2456414 (May Day)\" was read as 2456414; the rest of the line was left out.", "holiday",
         "\"date\": \"2013-05-01\""},
        {"format2.bak", 1, 40, "30 days", u"Line 40: \"30 days\" was read as 30; the rest of the line was left out.",
         "", ""},
        {"format4.bak", 4, 71, "one and a quarter", nullptr, "", ""},
        // Line 33 is the leave type's default entitlement in days.
        {"format3.bak", 2, 33, "28 days", u"Line 33: \"28 days\" was read as 28; the rest of the line was left out.",
         "leave_type", "\"default_entitlement_in_days\": 28,"},
        {"format4.bak", 4, 269, "0",
         u"Line 269: the modified shift has no parts in the backup and was restored with one part from 00:00 to "
         u"00:00.",
         "modified_shift", "\"part_count\": 1,"},
        {"format4.bak", 4, 71, "7.5   ", nullptr, "leave_type", "\"charge_hours\": 7.5,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + ":" + std::to_string(c.line) + " " + c.text);
        Rig rig;
        auto reader = rig.Reader(WriteTempFile("partial.bak", WithLine(c.fixture, c.line, c.text)), c.type);
        const auto failure = FailureOf([&] { reader->Read(); });
        const bool blanks = std::string(c.text).find_first_not_of("0123456789. ") == std::string::npos;
        if (!c.leftOut && !blanks) {
            EXPECT_EQ(failure.code, CRestoreBackupException::DamagedFile);
            continue;
        }
        ASSERT_EQ(failure.code, -1) << Narrow(failure.text);
        const auto& leftOut = reader->LeftOut();
        EXPECT_EQ(std::count(leftOut.begin(), leftOut.end(), c.leftOut ? std::u16string(c.leftOut) : u""),
                  c.leftOut ? 1 : 0);
        if (!c.leftOut) {
            EXPECT_TRUE(std::none_of(leftOut.begin(), leftOut.end(),
                                     [](const std::u16string& text) { return text.find(u"was read as") != text.npos; }))
                << "trailing blanks are no news";
        }
        if (*c.key) {
            const auto items = ItemsOf(*reader, c.key);
            ASSERT_FALSE(items.empty());
            EXPECT_NE(items[0].find(c.part), std::string::npos) << items[0];
        }
    }
}

// A text cannot hold a zero character, nor a byte that is no character of
// the file's code page: the zero byte is left out (the decoder would have
// cut the text there) and the byte restored as U+FFFD, and both are named
// with their line; the rest of the text stays.
TEST(LineTextReaders, TextsWithZeroOrUnreadableBytesAreNamed)
{
    const struct
    {
        const char* fixture;
        std::int32_t type;
        std::uint32_t codePage;
        std::size_t line;
        std::string text;
        std::u16string leftOut;
        const char* key;
        std::string part; // in the first item of the key
    } cases[] = {
        {"format2.bak", 1, 0, 107, std::string("Smi\0th", 6), u"Line 107: the zero byte in \"Smith\" was left out.",
         "employee", "\"lastname\": \"Smith\""},
        {"format2.bak", 1, kCodePageUtf8, 107, "Sm\xFFith",
         u"Line 107: \"Sm\uFFFDith\" holds bytes that are no text in the backup's code page; each was restored as "
         u"\"\uFFFD\".",
         "employee", "\"lastname\": \"Sm\xEF\xBF\xBDith\""},
        // A U+FFFD that the file spells is a character of the text.
        {"format2.bak", 1, kCodePageUtf8, 107, "Sm\xEF\xBF\xBDith", u"", "employee",
         "\"lastname\": \"Sm\xEF\xBF\xBDith\""},
        {"format2.bak", 1, 0, 107, "Sm\x81ith",
         u"Line 107: \"Sm\uFFFDith\" holds bytes that are no text in the backup's code page; each was restored as "
         u"\"\uFFFD\".",
         "employee", "\"lastname\": \"Sm\xEF\xBF\xBDith\""},
        // Holiday names are read in the ANSI code page whatever the setting.
        {"format2.bak", 1, kCodePageUtf8, 11, std::string("New\0 Year", 9),
         u"Line 11: the zero byte in \"New Year\" was left out.", "holiday", "\"name\": \"New Year\""},
        {"format3.bak", 2, 0, 207, std::string("Mil\0l\0er", 8), u"Line 207: the zero bytes in \"Miller\" were left out.",
         "employee", "\"lastname\": \"Miller\""},
        {"format4.bak", 4, 0, 177, std::string("Br\0own\r", 7), u"Line 177: the zero byte in \"Brown\" was left out.",
         "employee", "\"lastname\": \"Brown\""},
        // A note with line breaks.
        {"format4.bak", 4, 0, 189, std::string("Line one%n&Li\0ne two\r", 21),
         u"Line 189: the zero byte in \"Line one\nLine two\" was left out.", "employee",
         "\"note\": \"Line one\\nLine two\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + ":" + std::to_string(c.line));
        Rig rig;
        rig.context.codePage = c.codePage;
        auto reader = rig.Reader(WriteTempFile("text.bak", WithLine(c.fixture, c.line, c.text)), c.type);
        const auto failure = FailureOf([&] { reader->Read(); });
        ASSERT_EQ(failure.code, -1) << Narrow(failure.text);
        const auto& leftOut = reader->LeftOut();
        EXPECT_EQ(std::count(leftOut.begin(), leftOut.end(), c.leftOut), c.leftOut.empty() ? 0 : 1)
            << ::testing::PrintToString(leftOut);
        const auto items = ItemsOf(*reader, c.key);
        ASSERT_FALSE(items.empty());
        EXPECT_NE(items[0].find(c.part), std::string::npos) << items[0];
    }
}

// What follows the last line is not restored: more than blanks there (a
// second backup appended to the first) is named, blanks are no news.
TEST(LineTextReaders, WhatFollowsTheLastLineIsNamed)
{
    const struct
    {
        const char* fixture;
        std::int32_t type;
        std::string after;
        std::u16string leftOut; // empty: nothing named
    } cases[] = {
        {"format2.bak", 1, "Norvel-Absenta\n2.1\n", u"The backup holds 19 more bytes after its last line (line 271); they were not restored."},
        {"format3.bak", 2, std::string("\0", 1), u"The backup holds 1 more byte after its last line (line 389); they were not restored."},
        {"format4.bak", 4, "x\r\n", u"The backup holds 3 more bytes after its last line (line 359); they were not restored."},
        {"format2.bak", 1, "\n \r\n\t", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        Rig rig;
        auto reader = rig.Reader(WriteTempFile("after.bak", ReadDataFile(c.fixture) + c.after), c.type);
        reader->Read();
        const auto& leftOut = reader->LeftOut();
        EXPECT_EQ(std::count(leftOut.begin(), leftOut.end(), c.leftOut), c.leftOut.empty() ? 0 : 1)
            << ::testing::PrintToString(leftOut);
        EXPECT_TRUE(std::none_of(leftOut.begin(), leftOut.end(),
                                 [&](const std::u16string& text) { return c.leftOut.empty() && text.find(u"after its last line") != text.npos; }));
    }
}
