// The XML reader of format 5 against a small hand-written document, plain
// (UTF-16 with its byte-order mark, as the products wrote it, or UTF-8) and
// zipped; damaged archives and hostile XML fail with the error that names
// their fault.

#include "LegacyTestSupport.h"

#include <DayNumber.h>
#include <algorithm>
#include <RestoreBackup5.h>
#include <ZipException.h>
#include <gtest/gtest.h>

using legacy_test::FailureOf;
using legacy_test::ItemLines;
using legacy_test::ItemsOf;
using legacy_test::MakeZip;
using legacy_test::Narrow;
using legacy_test::ReadDataFile;
using legacy_test::Rig;
using legacy_test::WriteTempFile;
using legacy_test::ZipEntry;
using qmt_backup::CRestoreBackupException;

namespace {

// The arguments are month, day and year: 1 March 2014. The fixture has dated records on both sides
// of it, such as fixed shifts on 2014-02-03 and 2014-03-03.
const std::uint32_t kMinimumDate = DateToDayNumber(3, 1, 2014);

// Reads one file to its end and gives the items as text, for the tests that compare with
// format5.expected. The path may be a fixture's name or a temporary file. Read is called without
// Open or GetInfo before it.
std::string ReadWhole(Rig& rig, const std::string& path, std::int32_t type = 6)
{
    auto reader = rig.Reader(path, type);
    // The limit has to be set before Read, where records are dropped by their date; afterwards it
    // would come too late.
    reader->minimumDate = static_cast<std::int32_t>(kMinimumDate);
    reader->Read();
    const std::string lines = ItemLines(*reader);
    legacy_test::KeepActual("format5.expected", lines);
    return lines;
}

// The UTF-16 document with one text replaced (the document is ASCII).
std::string Utf16With(const std::string& from, const std::string& to)
{
    // Starts from the UTF-8 fixture and recodes it after the change, so the tests can write both
    // texts as ordinary narrow strings.
    std::string text = ReadDataFile("format5.xml");
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE merely reports a text that isn't there. The replace then gets npos, a position
    // past the end, and throws std::out_of_range, so an outdated search text can't yield an
    // unchanged document that goes on to be read.
    text.replace(at, from.size(), to);
    // The XML declaration must name the encoding that the bytes really have, or the document would
    // contradict its byte-order mark.
    text.replace(text.find("UTF-8"), 5, "UTF-16");
    // FF FE marks little-endian UTF-16, so a character's own byte comes first and the zero after
    // it: '<' becomes 3C 00. This is right for ASCII only. For other characters the tests put a
    // "~" into the text and exchange its two bytes afterwards.
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// The document with one text replaced, read whole with the minimum date.
std::unique_ptr<qmt_backup::CRestoreBackupBase> ReadChanged(Rig& rig, const std::string& from, const std::string& to)
{
    // A damaged document throws from here, so the callers wrap the call in ASSERT_NO_THROW. The
    // reader comes back after Read, ready to be asked for its items and LeftOut().
    auto reader = rig.Reader(WriteTempFile("changed.bak", Utf16With(from, to)), 6);
    reader->minimumDate = static_cast<std::int32_t>(kMinimumDate);
    reader->Read();
    return reader;
}

// Runs a full read with a rig of its own and turns an exception into its code and text. A code of
// -1 means that nothing was thrown.
legacy_test::Failure ReadFailure(const std::string& path, std::int32_t type = 6)
{
    Rig rig;
    return FailureOf([&] {
        auto reader = rig.Reader(path, type);
        reader->minimumDate = static_cast<std::int32_t>(kMinimumDate);
        reader->Read();
    });
}

// The same for a header read: GetInfo alone. Damage behind the description doesn't show in it, so
// some tests give one file to both helpers and expect different answers.
legacy_test::Failure InfoFailure(const std::string& path)
{
    Rig rig;
    return FailureOf([&] {
        std::uint32_t date = 0;
        std::int32_t minutes = 0;
        std::u16string note;
        rig.Reader(path, 6)->GetInfo(date, minutes, note);
    });
}

} // namespace

TEST(Format5Reader, ReadsThePlainDocumentToTheExpectedItems)
{
    Rig rig;
    EXPECT_EQ(ReadWhole(rig, "format5.bak"), ReadDataFile("format5.expected"));
}

// One file of expected lines serves the UTF-16, the UTF-8 and the zipped document, so neither
// encoding nor packing may change an item.
TEST(Format5Reader, ReadsTheUtf8DocumentAlike)
{
    Rig rig;
    EXPECT_EQ(ReadWhole(rig, "format5.xml"), ReadDataFile("format5.expected"));
}

TEST(Format5Reader, ReadsTheZippedDocumentStoredOrDeflated)
{
    const std::string document = ReadDataFile("format5.bak");
    // Method 0 of the zip format stores the bytes as they are and 8 deflates them. The method is
    // part of the file name, which gives each archive a file of its own.
    for (const std::uint16_t method : {0, 8}) {
        Rig rig;
        const std::string path = WriteTempFile("zipped" + std::to_string(method) + ".bak",
                                               MakeZip({{"velmora.bak", document, method}}));
        EXPECT_EQ(ReadWhole(rig, path), ReadDataFile("format5.expected")) << method;
    }
}

// GetInfo also sets the type: the reader is made with 6, keeps it where the application's name
// contains "Velmora" and changes to 5 in the other cases. A creation time in another form than
// 20140302 08:45 is no error but gives date 1 and minute 0. The time 08:45 is 8 * 60 + 45 = 525
// minutes after midnight.
TEST(Format5Reader, HeaderGivesDateTimeNoteAndWriter)
{
    struct Case
    {
        const char* application;
        const char* created;
        std::int32_t type;
        std::uint32_t date;
        std::int32_t minutes;
    } cases[] = {
        {"Velmora 5.1", "20140302 08:45", 6, DateToDayNumber(3, 2, 2014), 8 * 60 + 45},
        {"Norvel-Absenta 5 with Velmora inside", "20140302 08:45", 6, DateToDayNumber(3, 2, 2014), 525},
        {"Norvel-Absenta 5", "2014-03-02 08:45", 5, 1, 0},
        {"", "20140302 08:45", 5, DateToDayNumber(3, 2, 2014), 525},
    };
    for (const Case& c : cases) {
        std::string text = ReadDataFile("format5.xml");
        // 11 and 14 are the lengths of the texts searched for and must change with them. Both
        // texts have to be in the fixture, as replace throws on a failed find.
        text.replace(text.find("Velmora 5.1"), 11, c.application);
        text.replace(text.find("20140302 08:45"), 14, c.created);
        Rig rig;
        auto reader = rig.Reader(WriteTempFile("info.bak", text), 6);
        std::uint32_t date = 0;
        // Starts at -1, which no case expects, so a GetInfo that leaves the minutes alone is
        // noticed even where 0 is the right answer.
        std::int32_t minutes = -1;
        std::u16string note;
        reader->GetInfo(date, minutes, note);
        EXPECT_EQ(reader->type, c.type) << c.application;
        EXPECT_EQ(date, c.date) << c.created;
        EXPECT_EQ(minutes, c.minutes) << c.created;
        EXPECT_EQ(note, u"Before the move");
    }
}

// The reader says "not mine" only when it finds no backup description; a
// recognised archive whose entry is damaged is a damaged backup.
TEST(Format5Reader, ArchivesThatAreNotThisFormatAndDamagedEntries)
{
    const std::string document = ReadDataFile("format5.bak");
    const std::string good = MakeZip({{"velmora.bak", document}});
    // The numbers after the method falsify the archive: first the CRC, then the compressed and the
    // uncompressed size, where 0 leaves the true value. So 8, 0, 1 << 20, 0 claims 1048576
    // compressed bytes, more than the file holds. A file without velmora.bak as its single entry,
    // or without a description, is NotABackup; a fault in that entry is DamagedFile.
    struct Case
    {
        const char* label;
        std::string bytes;
        std::int32_t code;
    } cases[] = {
        {"two entries", MakeZip({{"velmora.bak", document}, {"other.txt", "x"}}),
         CRestoreBackupException::NotABackup},
        {"name differs in case", MakeZip({{"Velmora.bak", document}}), CRestoreBackupException::NotABackup},
        {"not XML", "just some text", CRestoreBackupException::NotABackup},
        {"no description", "<?xml version=\"1.0\"?><Root><Other/></Root>",
         CRestoreBackupException::NotABackup},
        {"bad CRC", MakeZip({{"velmora.bak", document, 8, 1}}), CRestoreBackupException::DamagedFile},
        {"stored size lies", MakeZip({{"velmora.bak", document, 0, 0, 0, 5}}),
         CRestoreBackupException::DamagedFile},
        {"compressed size past the end", MakeZip({{"velmora.bak", document, 8, 0, 1 << 20, 0}}),
         CRestoreBackupException::DamagedFile},
        {"declared size beyond the limit", MakeZip({{"velmora.bak", document, 8, 0, 0, 1ll << 31}}),
         CRestoreBackupException::DamagedFile},
        {"unknown method", MakeZip({{"velmora.bak", document, 12}}), CRestoreBackupException::DamagedFile},
    };
    for (const Case& c : cases) {
        const std::string path = WriteTempFile("archive.bak", c.bytes);
        EXPECT_EQ(InfoFailure(path).code, c.code) << c.label;
    }
    // A truncated archive loses its end record, but still begins with the
    // entry "velmora.bak": a damaged backup, not a plain document.
    for (const std::size_t keep : {good.size() / 2, good.size() - 5, std::size_t{60}}) {
        // The end record of a zip takes at least 22 bytes, so losing the last 5 is enough to break
        // it. An entry's header has 30 fixed bytes and then the name, 11 for velmora.bak, which
        // makes 41: a cut at 60 leaves the name readable, while the cut at 20 further down ends
        // before it.
        const auto truncated = InfoFailure(WriteTempFile("truncated.bak", good.substr(0, keep)));
        EXPECT_EQ(truncated.code, CRestoreBackupException::DamagedFile) << keep;
        EXPECT_EQ(truncated.text, u"The backup is cut short: the end of its zip archive is missing.") << keep;
    }
    // Cut inside the entry's header: nothing says that it was one.
    EXPECT_EQ(InfoFailure(WriteTempFile("truncated.bak", good.substr(0, 20))).code,
              CRestoreBackupException::NotABackup);
    // A document cut off after its description is damaged.
    const std::string cut = document.substr(0, document.size() / 2);
    // The archive itself is sound this time and it is the XML inside that stops. It takes a full
    // read to see this, since the description lies before the cut.
    const auto failure = ReadFailure(WriteTempFile("cut.bak", MakeZip({{"velmora.bak", cut}})));
    EXPECT_EQ(failure.code, CRestoreBackupException::DamagedFile) << Narrow(failure.text);
}

TEST(Format5Reader, HostileXmlIsRefused)
{
    // An entity declared in a document type declaration (the first step of
    // every expansion attack) is never expanded: the declaration is refused.
    const std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
                             "<r><BackupFileInfo><Note>&b;</Note></BackupFileInfo></r>";
    // Expanded, &b; would be ten times the ten letters of a, 100 characters. The refusal comes
    // before a description is found, hence NotABackup and not DamagedFile.
    EXPECT_EQ(InfoFailure(WriteTempFile("bomb.bak", bomb)).code, CRestoreBackupException::NotABackup);
    const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"file:///etc/passwd\">\n"
                                 "<r><BackupFileInfo/></r>";
    EXPECT_EQ(InfoFailure(WriteTempFile("external.bak", external)).code, CRestoreBackupException::NotABackup);

    // After the description: an entity the document never declared, and
    // elements nested 40 deep between two sections.
    std::string deepOpen, deepClose;
    // Opening and closing tags are added in pairs, so the document stays well-formed and its depth
    // alone is at fault.
    for (int i = 0; i < 40; ++i) {
        deepOpen += "<d>";
        deepClose += "</d>";
    }
    const auto undeclared =
        ReadFailure(WriteTempFile("entity.bak", Utf16With("<Name>Front desk</Name>", "<Name>&x;</Name>")));
    // By now the description has been read and the file is known as a backup, so bad XML counts as
    // damage and no longer as another kind of file.
    EXPECT_EQ(undeclared.code, CRestoreBackupException::DamagedFile) << Narrow(undeclared.text);
    const auto deep = ReadFailure(WriteTempFile(
        "deep.bak", Utf16With("</Workplaces>", "</Workplaces><Extra>" + deepOpen + deepClose + "</Extra>")));
    EXPECT_EQ(deep.code, CRestoreBackupException::DamagedFile);
    EXPECT_EQ(deep.text, u"Elements nested too deeply in backup file.");
}

// Each case makes one change to the fixture and expects the full text of the refusal. Line numbers
// in these texts count the lines of format5.xml, so adding or removing a line there means changing
// them here. A second element put beside the first is named with the line they share, as Name is
// on 163.
TEST(Format5Reader, RecordRulesGiveTheirMessages)
{
    // Lists have fixed lengths: ValidDays fails with 7 numbers instead of 8, and Weekdays, which
    // has 7, fails with 6 and with 8. Periods are parted by ";". Two parts are fine for a shift
    // type and four are refused, and a custom shift refuses an empty period as well. The empty
    // part in ";;" is an invalid interval and is not skipped.
    struct Case
    {
        // Must occur in the fixture, where its first match is changed. A common element is quoted
        // with its surroundings to hit the right record, as the ID 2 is with the name Christmas
        // Eve.
        const char* from;
        const char* to;
        const char16_t* text;
    } cases[] = {
        {"<Period3>06:00-14:00;18:00-22:00</Period3>", "<Period3>06:00-14:00;;18:00-22:00</Period3>",
         u"Invalid time interval for shift type."},
        {"<Period3>06:00-14:00;18:00-22:00</Period3>", "<Period3>1-2;3-4;5-6;7-8</Period3>",
         u"Invalid part count for shift type."},
        {"<ValidDays>1 1 1 1 1 0 0 1</ValidDays>", "<ValidDays>1 1 1 1 1 0 0</ValidDays>",
         u"Invalid valid days value for leave type."},
        {"<Weekdays>0 0 0 0 0 1 1</Weekdays>", "<Weekdays>0 0 0 0 0 1</Weekdays>",
         u"Invalid weekday value for surcharge type."},
        {"<Weekdays>0 0 0 0 0 1 1</Weekdays>", "<Weekdays>0 0 0 0 0 1 1 1</Weekdays>",
         u"Invalid weekday value for surcharge type."},
        {"<Entry><Index>0</Index><ShiftID>5</ShiftID></Entry>",
         "<Entry><Index>0</Index><ShiftID>6</ShiftID></Entry>",
         u"Invalid shift type ID for shift cycle element."},
        {"<Entry><Index>0</Index><ShiftID>5</ShiftID></Entry>", "<Entry><ShiftID>5</ShiftID></Entry>",
         u"Missing key Index in CRestoreBackup5:GetValueFromMap"},
        {"<ShiftID>5</ShiftID><WorkplaceID>1</WorkplaceID>",
         "<ShiftID>7</ShiftID><WorkplaceID>1</WorkplaceID>", u"Invalid shift type ID for shift requirement."},
        {"<WorkingDays>1 1 1 1 1 0 0 0</WorkingDays>", "<WorkingDays>1 1</WorkingDays>",
         u"Invalid workday count for employee."},
        {"<Period>07:00-15:00</Period>", "<Period></Period>", u"Invalid part count for custom shift."},
        {"<Period>07:00-15:00</Period>", "<Period>01:00-02:00;03:00-04:00;05:00-06:00;07:00-08:00</Period>",
         u"Invalid part count for custom shift."},
        // Any shift type id but 0 makes a modified shift.
        {"<SS><D>2014-03-04</D><SID>5</SID>", "<SS><D>2014-03-04</D><SID>1</SID>",
         u"Invalid shift type ID for modified (custom) shift."},
        {"<GroupID>13</GroupID>", "<GroupID>14</GroupID>", u"Invalid group ID for membership."},
        {"<LID>9</LID>", "<LID>8</LID>", u"Invalid leave type ID for absence."},
        {"<CycleID>3</CycleID>", "<CycleID>4</CycleID>",
         u"Invalid shift cycle ID for shift cycle assignment."},
        {"<Holidays>", "<Holiday>",
         u"Line 250: the backup document is not well-formed XML (Opening and ending tag mismatch.)."},
        // The reader would take one of two and drop the other unseen.
        {"<Name>Garcia</Name>", "<Name>Garcia</Name><Name>Other</Name>",
         u"Line 163: the element Name stands twice in one record."},
        {"<Description>Summer</Description>", "<Description>Summer</Description><Description>Winter</Description>",
         u"Line 139: the element Description stands twice in one record."},
        {"</Holidays>", "</Holidays><Holidays/>", u"Line 250: the element Holidays stands twice in one record."},
        {"<HoursWeekly>38.5</HoursWeekly>", "<HoursWeekly><Hours>38.5</Hours></HoursWeekly>",
         u"Line 183: HoursWeekly holds an element where a value belongs."},
        {"<Min>3</Min>", "<Min><A>3</A></Min>", u"Line 153: Min holds an element where a value belongs."},
        // The whole document is read: what follows its root, or a root that
        // never ends, is damage.
        {"</VelmoraBackup>", "</VelmoraBackup><VelmoraBackup/>",
         u"Line 251: the backup document is not well-formed XML (Extra content at end of document.)."},
        {"</VelmoraBackup>", "", u"Line 252: the backup document is not well-formed XML (Premature end of document.)."},
        {"<MS><D>2014-03-03</D><SID>5</SID><WID>1</WID>", "<MS><D>2014-03-03</D><SID>5</SID><WID>2</WID>",
         u"Invalid workplace ID for fixed shift."},
        // A second record of a kind with an earlier record's id.
        {"<ID>12</ID>", "<ID>13</ID>", u"Repeated group ID: 13"},
        {"<ID>2</ID>\n      <Name>Christmas Eve", "<ID>1</ID>\n      <Name>Christmas Eve",
         u"Repeated surcharge type ID: 1"},
        {"</Cycles>",
         "<Cycle><ID>3</ID><Name>Late week</Name><Position>2</Position><Size>1</Size><Unit>1</Unit>"
         "<Entries/></Cycle></Cycles>",
         u"Repeated shift cycle ID: 3"},
        {"</Workplaces>",
         "<Workplace><ID>1</ID><Name>Back office</Name><Shortname>BO</Shortname><Position>2</Position>"
         "<Hidden>0</Hidden></Workplace></Workplaces>",
         u"Repeated workplace ID: 1"},
    };
    for (const Case& c : cases) {
        const auto failure = ReadFailure(WriteTempFile("rule.bak", Utf16With(c.from, c.to)));
        EXPECT_EQ(failure.code, CRestoreBackupException::DamagedFile) << c.from;
        EXPECT_EQ(Narrow(failure.text), Narrow(c.text)) << c.from;
    }
}

// The fixture restores all but two records, and says which.
const std::vector<std::u16string> kFixtureLeftOut = {
    u"Line 140: the special period ends before it starts and was left out.",
    u"Line 150: the shift requirement for workplace 1 was left out: requirements per workplace are not "
    u"restored.",
};

// The list is compared whole and in order, so a notice that is added or disappears fails the test
// just as a changed one does.
TEST(Format5Reader, WhatTheFixtureLeavesOutIsNamed)
{
    Rig rig;
    auto reader = rig.Reader("format5.bak", 6);
    reader->minimumDate = static_cast<std::int32_t>(kMinimumDate);
    reader->Read();
    EXPECT_EQ(reader->LeftOut(), kFixtureLeftOut) << "the minimum date and dates marked \"invalid\" are no news";
}

// Values are read as the products read them, and what that reading cannot
// take whole is named with its line: never a changed or dropped record
// without a word.
TEST(Format5Reader, LenientValuesAreKeptAsReadAndNamed)
{
    // A number is read up to the first character that doesn't fit: "1,25" gives 1 because the
    // comma ends it, "1st" gives 1, and "one and a quarter" gives 0. What a bad date does depends
    // on its field: an absence without its day is left out, while an employee without a birthday,
    // or an assignment without an end, is still restored.
    struct Case
    {
        const char* from;
        const char* to;
        // Null marks the case that mends a record of the fixture. The start moves from 2014-08-10
        // to 2014-07-10, ahead of the end on 2014-08-01, so one of the usual notices goes away and
        // no new one comes.
        const char16_t* leftOut; // the one text besides the fixture's
        const char* key;         // an item of this key holds `item` ("" for no check)
        const char* item;
    } cases[] = {
        {"<ChargeHours>7.5</ChargeHours>", "<ChargeHours>one and a quarter</ChargeHours>",
         u"Line 59: \"one and a quarter\" in ChargeHours is not a number; 0 was restored.", "leave_type",
         "\"charge_hours\": 0"},
        {"<Hrs>2.5</Hrs>", "<Hrs>1,25</Hrs>", u"Line 227: \"1,25\" in Hrs is not a number; 1 was restored.",
         "overtime", "\"value\": 1"},
        {"<D>2014-03-20</D><LID>9</LID>", "<D>2014-02-30</D><LID>9</LID>",
         u"Line 243: \"2014-02-30\" in D is not a date; the absence was left out.", "", ""},
        {"<Birthday>1990-04-15</Birthday>", "<Birthday>1990-13-45</Birthday>",
         u"Line 178: \"1990-13-45\" in Birthday is not a date; it was restored without a date.", "", ""},
        {"<End>2013-12-29</End>", "<End>2013-12-32</End>",
         u"Line 215: \"2013-12-32\" in End is not a date; the shift cycle assignment was restored without an end.",
         "shift_cycle_assignment", "\"start\": \"2013-01-07\""},
        {"<Position>1</Position>\n      <Hidden>0</Hidden>\n    </Workplace>",
         "<Position>1st</Position>\n      <Hidden>0</Hidden>\n    </Workplace>",
         u"Line 13: \"1st\" in Position is not a whole number; 1 was restored.", "workplace", "\"position\": 1"},
        {"<Period3>06:00-14:00;18:00-22:00</Period3>", "<Period3>noon-14:00;18:00-22:00</Period3>",
         u"Line 33: \"noon\" in Period3 is not a time of day; 00:00 was restored.", "", ""},
        {"<ValidDays>1 1 1 1 1 0 0 1</ValidDays>", "<ValidDays>1 1 1 1 1 0 0 yes</ValidDays>",
         u"Line 66: \"yes\" in ValidDays is not a whole number; 0 was restored.", "", ""},
        {"<Start>2014-08-10</Start><End>2014-08-01</End>", "<Start>2014-07-10</Start><End>2014-08-01</End>",
         nullptr, "special_period", "\"name\": \"Backwards\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        Rig rig;
        std::unique_ptr<qmt_backup::CRestoreBackupBase> reader;
        // After an exception the reader would still be null, and the lines below use it, so the
        // test has to stop here.
        ASSERT_NO_THROW(reader = ReadChanged(rig, c.from, c.to));
        std::vector<std::u16string> expected = kFixtureLeftOut;
        if (c.leftOut)
            expected.push_back(c.leftOut);
        else
            expected.erase(expected.begin()); // the period now reads
        // A new notice may stand anywhere among the fixture's own, so both lists are sorted and
        // compared without regard to order. The erase above needs the unsorted list, in which the
        // special period comes first.
        std::sort(expected.begin(), expected.end());
        std::vector<std::u16string> leftOut = reader->LeftOut();
        std::sort(leftOut.begin(), leftOut.end());
        EXPECT_EQ(leftOut, expected);
        if (*c.key) {
            const auto items = ItemsOf(*reader, c.key);
            EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                                    [&](const std::string& item) { return item.find(c.item) != std::string::npos; }))
                << c.item;
        }
    }
}

TEST(Format5Reader, ValueConversions)
{
    using R = qmt_backup::CRestoreBackup5;
    // Empty and unreadable differ: an empty text gives the default, 7 here, while "abc" has no
    // digits and gives 0 in spite of the same default.
    EXPECT_EQ(R::ToInt(u"", 7), 7);
    // Leading blanks are skipped, the sign counts, and reading stops at the first character that
    // is no digit.
    EXPECT_EQ(R::ToInt(u"  -12abc", 7), -12);
    EXPECT_EQ(R::ToInt(u"abc", 7), 0);
    // A number that is too large is held at the largest 32-bit value, 2147483647, and doesn't wrap
    // round to a small or negative one.
    EXPECT_EQ(R::ToInt(u"99999999999", 0), INT32_MAX);
    EXPECT_DOUBLE_EQ(R::ToDouble(u"7.5h", 0), 7.5);
    EXPECT_DOUBLE_EQ(R::ToDouble(u"", 3), 3);
    // An empty date gives 1, whereas the word "invalid" and the impossible 30 February give 0, so
    // the two can be told apart. A date may also be written without dashes, as 20140302 is.
    EXPECT_EQ(R::ToDate(u""), 1u);
    EXPECT_EQ(R::ToDate(u"invalid"), 0u);
    EXPECT_EQ(R::ToDate(u"2014-02-30"), 0u);
    EXPECT_EQ(R::ToDate(u"20140302"), DateToDayNumber(3, 2, 2014));
    EXPECT_EQ(R::Split(u"", u' '), std::vector<std::u16string>{});
    // An empty part between two separators is kept, but a separator at the end opens no further
    // part: "a  b " gives a, an empty part and b. An empty text has no parts at all.
    EXPECT_EQ(R::Split(u"a  b ", u' '), (std::vector<std::u16string>{u"a", u"", u"b"}));
}

// Values of the group and employee records changed, and whether an item of
// the kind then holds a part: the codes the products wrote for sex and
// calculation base, the periods of leave bans and special weekday
// requirements (whatever the minimum date), and the requirements per
// workplace, which are not restored.
TEST(Format5Reader, ChangedRecordsGiveTheirItems)
{
    // Sex 1 becomes 2, while 2 and 5 both become 0. The calculation base turns 0 into 1, 2 into 4
    // and 7 into 0. A CBar of 65280 is 00FF00 in hexadecimal, the form in which the item holds the
    // colour, and the eighth number of Demand turns up as the holiday requirement.
    const struct
    {
        const char* from;
        const char* to;
        const char* key;
        const char* part;
        // False asks that no item of the key holds the part. This is also true when there is no
        // item of the key at all, so a misspelt key or part would pass unnoticed in such a row.
        bool present;
    } cases[] = {
        {"<Sex>0</Sex>", "<Sex>1</Sex>", "employee", "\"sex\": 2,", true},
        {"<Sex>0</Sex>", "<Sex>2</Sex>", "employee", "\"sex\": 0,", true},
        {"<Sex>0</Sex>", "<Sex>5</Sex>", "employee", "\"sex\": 0,", true},
        {"<CalculationBase>1</CalculationBase>", "<CalculationBase>0</CalculationBase>", "working_time_model",
         "\"basic_type\": 1,", true},
        {"<CalculationBase>1</CalculationBase>", "<CalculationBase>2</CalculationBase>", "working_time_model",
         "\"basic_type\": 4,", true},
        {"<CalculationBase>1</CalculationBase>", "<CalculationBase>2</CalculationBase>", "working_time_model",
         "\"monthly_hours\": 167,", true},
        {"<CalculationBase>1</CalculationBase>\n      <HoursDaily>7.7</HoursDaily>\n      "
         "<HoursWeekly>38.5</HoursWeekly>\n      <HoursMonthly>167</HoursMonthly>\n      "
         "<HoursTotal>0</HoursTotal>",
         "<CalculationBase>3</CalculationBase>\n      <HoursDaily>7.7</HoursDaily>\n      "
         "<HoursWeekly>38.5</HoursWeekly>\n      <HoursMonthly>167</HoursMonthly>\n      "
         "<HoursTotal>1200</HoursTotal>",
         "working_time_model", "\"total_hours\": 1200,", true},
        {"<CalculationBase>1</CalculationBase>", "<CalculationBase>7</CalculationBase>", "working_time_model",
         "\"basic_type\": 0,", true},
        {"<End>2014-12-31</End><Description>Busy season</Description><Restriction>0</Restriction>",
         "<End>2014-12-31</End><Description>Busy season</Description><Restriction>6</Restriction>", "leave_ban",
         "\"filter\": 6,", true},
        // Dated before the minimum date (2014-03-01): kept.
        {"<Holidayban><Start>2014-12-15</Start><End>2014-12-31</End>",
         "<Holidayban><Start>2014-01-15</Start><End>2014-01-31</End>", "leave_ban", "\"end\": \"2014-01-31\"",
         true},
        // Without an end: dropped.
        {"<Holidayban><Start>2014-12-15</Start><End>2014-12-31</End>",
         "<Holidayban><Start>2014-12-15</Start><End></End>", "leave_ban", "\"start\": \"2014-12-15\"", false},
        {"<Demand>3 3 3 3 3 2 2 0</Demand>", "<Demand>3 3 3 3 3 2 2 7</Demand>", "special_weekday_requirement",
         "\"holiday_requirement\": 7,", true},
        // A fixed shift without a date is dropped before its shift type is looked up.
        {"<MS><D>2014-02-03</D><SID>5</SID></MS>", "<MS><D></D><SID>77</SID></MS>", "fixed_shift",
         "\"date\": \"2014-03-03\"", true},
        // Dated shifts, overtimes and absences before the minimum date are dropped.
        {"<SS><D>2014-03-04</D><SID>5</SID>", "<SS><D>2014-02-04</D><SID>5</SID>", "modified_shift",
         "\"date\": \"2014-02-04\"", false},
        {"<SS><D>2014-03-06</D><N>Fair</N>", "<SS><D>2014-02-06</D><N>Fair</N>", "custom_shift",
         "\"name\": \"Fair\"", false},
        {"<Ov><D>2014-03-15</D>", "<Ov><D>2014-02-15</D>", "overtime", "\"date\": \"2014-02-15\"", false},
        {"<A><D>2014-03-20</D>", "<A><D>2014-02-20</D>", "absence", "\"date\": \"2014-02-20\"", false},
        {"<CT>255</CT>", "<CT>255</CT><CBar>65280</CBar>", "custom_shift", "\"color_bar\": \"00FF00\"", true},
        {"<Entrance>0</Entrance>", "<Entrance>3</Entrance>", "shift_cycle_assignment", "\"start_offset\": 3",
         true},
        {"<End>720</End></A>", "<End>720</End><Type>1</Type></A>", "absence", "\"plan_type\": 1", true},
        {"<SD><SID>5</SID><D>2014-05-01</D><Min>3</Min></SD>",
         "<SD><SID>5</SID><WID>1</WID><D>2014-05-01</D><Min>3</Min></SD>", "special_shift_requirement",
         "\"date\": \"2014-05-01\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        Rig rig;
        std::unique_ptr<qmt_backup::CRestoreBackupBase> reader;
        // For the fixed shift with an empty date this is the real check: the lookup of its shift
        // type 77 would throw if it came before the test of the date.
        ASSERT_NO_THROW(reader = ReadChanged(rig, c.from, c.to));
        const auto items = ItemsOf(*reader, c.key);
        EXPECT_EQ(std::any_of(items.begin(), items.end(),
                              [&](const std::string& item) { return item.find(c.part) != std::string::npos; }),
                  c.present)
            << c.part;
    }
}

// A header read looks at the description only: malformed lists after it do
// not matter, and a large file of another kind is judged by its start.
TEST(Format5Reader, HeaderReadLooksAtTheDescriptionOnly)
{
    // One document gets two answers: Workplaces is closed by a wrong tag, which the header read
    // doesn't reach and the full read below refuses.
    EXPECT_EQ(InfoFailure(WriteTempFile("lists.bak", Utf16With("</Workplaces>", "</Wrong>"))).code, -1);
    EXPECT_EQ(ReadFailure(WriteTempFile("lists.bak", Utf16With("</Workplaces>", "</Wrong>"))).code,
              CRestoreBackupException::DamagedFile);
    // 3 << 20 is 3145728 bytes, or 3 MiB, without any markup.
    EXPECT_EQ(InfoFailure(WriteTempFile("large.bin", std::string(3 << 20, 'x'))).code,
              CRestoreBackupException::NotABackup);
}

// A search that ran on past the record would find the later element and restore a wrong value
// without a word. It has to end with the record and fail there, even though the document as a
// whole is well-formed.
TEST(Format5Reader, AnElementIsSoughtInsideItsRecordOnly)
{
    // Each element is missing from its record while a later record holds
    // one of that name: the workplace's short name (the shift type's
    // follows), the last element of a workplace that another workplace
    // follows (which would be lost), the description's note (an employee's
    // follows).
    struct Case
    {
        const char* from;
        const char* to;
        const char16_t* text;
        // True for the note alone, which is part of the description and so already stops GetInfo.
        // The other two elements belong to workplaces, which come after it.
        bool headerFails;
    } cases[] = {
        {"<Shortname>FD</Shortname>", "", u"Element Shortname not found in CRestoreBackup5::MoveToElement.",
         false},
        {"<Hidden>0</Hidden>\n    </Workplace>",
         "</Workplace>\n    <Workplace><ID>2</ID><Name>Back office</Name><Shortname>BO</Shortname>"
         "<Position>2</Position><Hidden>0</Hidden></Workplace>",
         u"Element Hidden not found in CRestoreBackup5::MoveToElement.", false},
        {"<Note>Before the move</Note>", "", u"Element Note not found in CRestoreBackup5::MoveToElement.",
         true},
    };
    for (const Case& c : cases) {
        const std::string path = WriteTempFile("lacking.bak", Utf16With(c.from, c.to));
        const auto failure = ReadFailure(path);
        EXPECT_EQ(failure.code, CRestoreBackupException::DamagedFile) << c.from;
        EXPECT_EQ(Narrow(failure.text), Narrow(c.text)) << c.from;
        EXPECT_EQ(InfoFailure(path).code, c.headerFails ? CRestoreBackupException::DamagedFile : -1)
            << c.from;
    }
}

// UTF-16 writes a character beyond U+FFFF as a high unit (D800 to DBFF) followed by a low one
// (DC00 to DFFF). In any other arrangement these units are no character, and the reader must
// refuse the value with its line. The last case is the counterpart: D83D DE00 is one whole
// character and has to pass.
TEST(Format5Reader, LoneSurrogatesAreUnreadableValues)
{
    // The code units (UTF-16, little-endian) go where "~" stands.
    struct Case
    {
        const char* label;
        const char* from;
        const char* to;
        // Given with an explicit length, because the units contain zero bytes at which a plain C
        // string would end: the bytes 00 D8 are the unit D800.
        std::string units;
        const char16_t* text; // null: the document reads
    } cases[] = {
        {"lone high surrogate", "<Name>Front desk</Name>", "<Name>Front~desk</Name>",
         std::string("\x00\xD8", 2), u"Unreadable value near line 11."},
        {"lone low surrogate", "<Name>Front desk</Name>", "<Name>Front~desk</Name>",
         std::string("\x00\xDC", 2), u"Unreadable value near line 11."},
        {"pair in reverse order", "<Name>Front desk</Name>", "<Name>Front~desk</Name>",
         std::string("\x00\xDC\x00\xD8", 4), u"Unreadable value near line 11."},
        {"lone surrogate in a record read as a child map", "<GroupID>13</GroupID>", "<GroupID>13~</GroupID>",
         std::string("\x3D\xD8", 2), u"Unreadable value near line 237."},
        {"a whole pair", "<Name>Front desk</Name>", "<Name>Front~desk</Name>",
         std::string("\x3D\xD8\x00\xDE", 4), nullptr},
    };
    for (const Case& c : cases) {
        std::string bytes = Utf16With(c.from, c.to);
        // In UTF-16 "~" is the byte pair 7E 00, and both bytes must go. Exchanging one whole unit
        // for one or two others keeps the characters after it on even offsets.
        bytes.replace(bytes.find(std::string("~\0", 2)), 2, c.units);
        const auto failure = ReadFailure(WriteTempFile("surrogate.bak", bytes));
        // The checks after this branch compare with a text, and there is none for a document that
        // reads, so the case ends here with the code -1.
        if (c.text == nullptr) {
            EXPECT_EQ(failure.code, -1) << c.label << ": " << Narrow(failure.text);
            continue;
        }
        EXPECT_EQ(failure.code, CRestoreBackupException::DamagedFile) << c.label;
        EXPECT_EQ(Narrow(failure.text), Narrow(c.text)) << c.label;
    }
}

// A missing short name is made from the first character of a name: the leave type's own name in
// one case, the default name from the context in the other. Both cases read the same changed
// document and differ in that default and in the kind of item looked at.
TEST(Format5Reader, AShortNameTakenFromANameKeepsItsFirstCharacterWhole)
{
    // U+1F642 in UTF-16 (little-endian): two code units, which a cut after
    // the first one would turn into half a character ("\uFFFD" once stored).
    const std::string smile("\x3D\xD8\x42\xDE", 4);
    // The same character as in the document, in the encoding of the item lines: the two units D83D
    // DE42 become four bytes.
    const std::string smileUtf8 = "\xF0\x9F\x99\x82";
    struct Case
    {
        const char* label;
        const char* key;
        std::u16string customShiftName; // the default name of custom shifts without one
        const char* expected;           // the start of the first item of the key
    } cases[] = {
        {"a leave type without a short name", "leave_type", u"Custom shift %1", "\"short_name\": \"~\""},
        {"a custom shift without a name or short name", "custom_shift", u"\U0001F642 shift %1",
         "\"short_name\": \"~\""},
    };
    for (const Case& c : cases) {
        std::string bytes = Utf16With("<Name>Training &amp; courses</Name>", "<Name>~ courses</Name>");
        bytes.replace(bytes.find(std::string("~\0", 2)), 2, smile);
        Rig rig;
        // Set before the reader is made, so that the name is in place by the time Read needs it.
        rig.context.defaultCustomShiftName = c.customShiftName;
        auto reader = rig.Reader(WriteTempFile("short-name.bak", bytes), 6);
        reader->minimumDate = static_cast<std::int32_t>(kMinimumDate);
        ASSERT_NO_THROW(reader->Read()) << c.label;
        const auto items = ItemsOf(*reader, c.key);
        // Stops the test when there are no items, since front() on an empty list is undefined.
        ASSERT_FALSE(items.empty()) << c.label;
        std::string expected = c.expected;
        // The quotation mark after the "~" matters: it makes sure that the short name holds this
        // one character and nothing after it.
        expected.replace(expected.find('~'), 1, smileUtf8);
        EXPECT_NE(items.front().find(expected), std::string::npos) << c.label << ": " << items.front();
    }
}
