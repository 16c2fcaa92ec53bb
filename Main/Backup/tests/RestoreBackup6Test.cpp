// The reader of the current format and the format detection over the table
// of readers: hand-made archives, sound and damaged.

#include "RestoreDriver.h"
#include "ZipFixture.h"

#include <Clock.h>
#include <DayNumber.h>
#include <RestAPI.h>
#include <RestTestSupport.h>
#include <RestoreBackup6.h>
#include <RestoreReaders.h>
#include <Time.h>
#include <Unicode.h>
#include <ZipException.h>
#include <gtest/gtest.h>

namespace {

using namespace backup_test;
using qmt_backup::CRestoreBackupException;
using qmt_backup_io::CRestoreBackup6;

// The uploads are compared with this text byte for byte, so its uneven spacing matters: a reader
// that parsed an entry and wrote it out again could change the spacing and fail the comparison.
constexpr char kChunk[] = R"({"workplace": {"c": [{"id": 1,"name": "Ward 1","position": 1}]}})";
// Another item: one id in two entries would make a backup damaged.
constexpr char kChunk2[] = R"({"workplace": {"c": [{"id": 2,"name": "Ward 2","position": 2}]}})";

// A client that only detects formats: no service is asked.
struct Detector
{
    // The log goes into the environment before that is moved into the client. The factory and the
    // driver are set on the finished client, and both must be in place before the first Detect.
    Detector()
    {
        qmt_rest::test::EnsureApplication();
        qmt_rest::RestEnvironment environment;
        // The lambda keeps this pointer, so a Detector has to stay where it was built: after a
        // move the client would still log into the old object.
        environment.log = [this](std::u16string_view line) { log.emplace_back(line); };
        client = std::make_unique<qmt_rest::CRestAPI>(std::move(environment));
        client->restoreReaders = qmt_backup_io::CreateRestoreBackup;
        client->restoreDriver = &qmt_backup_io::RestoreDriver();
    }
    // Passes on the client's result code and the type, and drops date, minutes and note, which the
    // tests check on a reader directly. The codes expected in this file are 0 for a recognised
    // backup, 7 for a file that cannot be read, 9 for no backup, 11 for a damaged one and 12 for
    // one that needs a newer data module.
    int Detect(const std::u16string& path, std::int32_t& type)
    {
        std::uint32_t date = 0;
        std::int32_t minutes = 0;
        std::u16string note;
        return client->ReadBackupFileInfo(path, type, date, minutes, note);
    }
    // Declared before client and therefore destroyed after it: a line logged while the client goes
    // down still finds a live vector.
    std::vector<std::u16string> log;
    std::unique_ptr<qmt_rest::CRestAPI> client;
};

// Counts the uploads a reader makes.
struct Uploads final : qmt_backup::IRestoreUploader
{
    int UploadRestoreData(std::int32_t, std::string_view slice) override
    {
        // The slice is a view that need not outlive the call, so its bytes are copied. The order
        // of the calls is kept, and the tests compare it.
        slices.emplace_back(slice);
        return 0;
    }
    std::vector<std::string> slices;
};

// One archive with two expectations, because detection and a full read look at different depths.
// Detection judges the directory and the description, so a fault inside a data entry still gives
// detection 0 and shows up in readFailure alone.
struct DamageCase
{
    const char* name;
    std::string bytes;
    int detection;   // ReadBackupFileInfo's result
    // The offset of 100 keeps the two exception types apart in one number: a failed checksum is
    // expected as 100 + ztk::kZipCrcMismatch, a damaged backup as the plain restore code.
    int readFailure; // what Open or Read raise: -1 none, else a restore code; 100 + n a zip code n
};

// Takes the bytes by value, so the caller's archive stays whole for the next case. keep must not
// exceed the size, or resize would append zero bytes instead of cutting.
std::string Cut(std::string bytes, std::size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

// Builds the table afresh on each call. In an entry, the optional values after the content are the
// method (0 stored, 8 deflated) and then a CRC and sizes to declare in place of the true ones. The
// size 249u << 20, for example, claims 249 MiB for a text of 64 bytes, far beyond what deflate can
// expand so few bytes to.
std::vector<DamageCase> DamageCases()
{
    // It counts two data entries, so a case that uses it needs both 1.json and 2.json, unless the
    // missing entry is the fault under test.
    const std::string description = Description(2);
    // The base of the three cut archives. Without its last 7 bytes the end record of the directory
    // is incomplete. The first 40 bytes still hold the 30-byte local header and the six-byte name
    // 1.json, which is enough to recognise a damaged backup; the first 20 end inside that header,
    // so the file counts as no backup.
    const std::string sound =
        BuildArchive({{"1.json", kChunk}, {"2.json", kChunk2}, {"velmora.json", description}});
    return {
        {"sound", sound, 0, -1},
        {"not a zip", "just some text that is no archive at all", 9, CRestoreBackupException::NotABackup},
        {"only the description", BuildArchive({{"velmora.json", Description(0)}}), 9,
         CRestoreBackupException::NotABackup},
        {"no description", BuildArchive({{"1.json", kChunk}, {"2.json", kChunk2}}), 9,
         CRestoreBackupException::NotABackup},
        // Cut anywhere, the archive loses its directory but still begins
        // with the first data entry: a damaged backup.
        {"cut short at the end", Cut(sound, sound.size() - 7), 11, CRestoreBackupException::DamagedFile},
        {"cut short in the first entry", Cut(sound, 40), 11, CRestoreBackupException::DamagedFile},
        {"cut short in its header", Cut(sound, 20), 9, CRestoreBackupException::NotABackup},
        {"an employee id in two entries",
         BuildArchive({{"1.json", R"({"employee": {"c": [{"id": 101, "lastname": "Adams"}]}})"},
                       {"2.json", R"({"employee": {"c": [{"id": 101, "lastname": "Other"}]}})"},
                       {"velmora.json", description}}),
         0, CRestoreBackupException::DamagedFile},
        {"a group id twice in one entry",
         BuildArchive({{"1.json", R"({"group": {"c": [{"id": 3}, {"id": 4}, {"id": 3.0}]}})"},
                       {"2.json", kChunk2},
                       {"velmora.json", description}}),
         0, CRestoreBackupException::DamagedFile},
        {"one id in two types",
         BuildArchive({{"1.json", R"({"employee": {"c": [{"id": 1}]}, "leave_type": {"c": [{"id": 1}]}})"},
                       {"2.json", kChunk2},
                       {"velmora.json", description}}),
         0, -1},
        {"description with a bad CRC",
         BuildArchive(
             {{"1.json", kChunk}, {"2.json", kChunk2}, {"velmora.json", description, 8, 0x12345678u}}),
         11, 100 + ztk::kZipCrcMismatch},
        {"description larger than declared",
         BuildArchive(
             {{"1.json", kChunk}, {"2.json", kChunk2}, {"velmora.json", description, 8, {}, {}, 20u}}),
         11, 100 + ztk::kZipUncompressionFailed},
        {"description said to reach past the file",
         BuildArchive({{"1.json", kChunk},
                       {"2.json", kChunk2},
                       {"velmora.json", description, 0, {}, 0x7FFFFFF0u, 0x7FFFFFF0u}}),
         11, CRestoreBackupException::DamagedFile},
        // A reader by the directory would restore one of the two and drop
        // the other: employee 101 would come back as "Other".
        {"one entry name twice",
         BuildArchive({{"1.json", R"({"employee": {"c": [{"id": 101, "lastname": "Adams"}]}})"},
                       {"1.json", R"({"employee": {"c": [{"id": 101, "lastname": "Other"}]}})"},
                       {"velmora.json", Description(1)}}),
         11, CRestoreBackupException::DamagedFile},
        {"the description twice",
         BuildArchive({{"1.json", kChunk}, {"velmora.json", Description(1)}, {"velmora.json", Description(1)}}), 11,
         CRestoreBackupException::DamagedFile},
        {"data entry with a bad CRC",
         BuildArchive(
             {{"1.json", kChunk}, {"2.json", kChunk2, 8, 0xDEADBEEFu}, {"velmora.json", description}}),
         0, 100 + ztk::kZipCrcMismatch},
        {"stored entry shorter than declared",
         BuildArchive(
             {{"1.json", kChunk, 0, {}, {}, 200u}, {"2.json", kChunk2}, {"velmora.json", description}}),
         0, 100 + ztk::kZipUncompressionFailed},
        {"data entry with a huge declared size",
         BuildArchive(
             {{"1.json", kChunk, 8, {}, {}, 0xFFFFFFF0u}, {"2.json", kChunk2}, {"velmora.json", description}}),
         0, 100 + ztk::kZipUncompressionFailed},
        {"data entry declaring more than its compressed bytes can give",
         BuildArchive(
             {{"1.json", kChunk, 8, {}, {}, 249u << 20}, {"2.json", kChunk2}, {"velmora.json", description}}),
         0, 100 + ztk::kZipUncompressionFailed},
        {"data entry that is not JSON",
         BuildArchive(
             {{"1.json", kChunk}, {"2.json", "{\"workplace\": [1, "}, {"velmora.json", description}}),
         0, CRestoreBackupException::DamagedFile},
        {"data entry of an unknown type",
         BuildArchive(
             {{"1.json", kChunk}, {"2.json", R"({"robot": {"c": []}})"}, {"velmora.json", description}}),
         0, CRestoreBackupException::DamagedFile},
        {"missing data entry", BuildArchive({{"1.json", kChunk}, {"velmora.json", description}}), 11,
         CRestoreBackupException::DamagedFile},
        {"file count 0", BuildArchive({{"1.json", kChunk}, {"velmora.json", Description(0)}}), 11,
         CRestoreBackupException::DamagedFile},
        {"description not JSON", BuildArchive({{"1.json", kChunk}, {"velmora.json", "{\"app\": "}}), 11,
         CRestoreBackupException::DamagedFile},
        {"unknown application",
         BuildArchive({{"1.json", kChunk},
                       {"velmora.json", R"({"app": "xx","backup_time": "","description": "",)"
                                        R"("file_count": 1,"schedule": {"id": 1,"api_id": "a"}})"}}),
         11, CRestoreBackupException::DamagedFile},
        {"no schedule id",
         BuildArchive({{"1.json", kChunk},
                       {"velmora.json", R"({"app": "vm","backup_time": "","description": "",)"
                                        R"("file_count": 1,"schedule": {"api_id": "a"}})"}}),
         11, CRestoreBackupException::DamagedFile},
        {"newer data module required",
         BuildArchive({{"1.json", kChunk},
                       {"velmora.json", Description(1, R"(,"data_module_version_required": "6.2")")}}),
         12, CRestoreBackupException::NewerDataModule},
    };
}

// Runs every case twice, through the client's detection and through a reader made by hand, since
// the client returns a code where the reader raises an exception.
TEST(RestoreBackup6, DamageIsFoundBeforeAnyUpload)
{
    CTempFolder folder;
    Detector detector;
    // The version goes to the readers that the table makes and must equal the one given to the
    // reader below. The last case requires 6.2: with 6.1.9 both ways have to refuse it.
    qmt_backup_io::SetRestoreReaderContext({nullptr, nullptr, u"6.1.9"});
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.File("b.zip"), c.bytes);
        std::int32_t type = 0;
        EXPECT_EQ(detector.Detect(folder.WideFile("b.zip"), type), c.detection);
        if (c.detection == 0) {
            // The type is compared for recognised backups only; 8 is the current format.
            EXPECT_EQ(type, 8);
        }

        // Made anew in each round and gone before the next one writes b.zip again. It bypasses the
        // table, so the exception itself can be seen.
        CRestoreBackup6 reader(folder.WideFile("b.zip"), u"6.1.9");
        Uploads uploads;
        reader.rest = &uploads;
        // Stays -1 when neither Open nor Read raises, which is the value the sound cases expect.
        int raised = -1;
        try {
            // Open comes before Read, and Upload follows only when both have passed: the whole
            // backup has been checked before the first slice is sent.
            reader.Open();
            reader.Read();
        } catch (const CRestoreBackupException& e) {
            raised = e.code;
        } catch (const ztk::CZipException& e) {
            raised = 100 + e.code;
        }
        EXPECT_EQ(raised, c.readFailure);
        if (raised == -1) {
            reader.Upload(5);
            // Holds because each case that expects -1 has two data entries. A new sound case with
            // another number of entries would need its own count here.
            EXPECT_EQ(uploads.slices.size(), 2u);
        }
    }
    // Puts an empty context back, so the version set above does not reach the readers of later
    // tests.
    qmt_backup_io::SetRestoreReaderContext({});
}

// The reason names the kind and the id; the second item would otherwise
// replace the first on the service.
TEST(RestoreBackup6, RepeatedIdNamesKindAndId)
{
    // first and second become 1.json and 2.json. The repeat may lie across the entries or inside
    // one: the absence case has id 9 twice in its first entry, and its second is {} because the
    // description counts two entries and an entry of zero bytes would be refused for another
    // reason.
    const struct
    {
        const char* first;
        const char* second;
        const char16_t* reason;
    } cases[] = {
        {R"({"employee": {"c": [{"id": 101, "lastname": "Adams"}]}})",
         R"({"employee": {"c": [{"id": 101, "lastname": "Other"}]}})", u"Repeated employee ID: 101"},
        {R"({"group": {"c": [{"id": 7, "name": "A"}]}})", R"({"group": {"c": [{"id": 7, "name": "B"}]}})",
         u"Repeated group ID: 7"},
        {R"({"leave_type": {"c": [{"id": 2}, {"id": 5}]}})", R"({"leave_type": {"c": [{"id": 5}]}})",
         u"Repeated leave type ID: 5"},
        {R"({"absence": {"c": [{"id": 9, "date": "2024-01-02"}, {"id": 9, "date": "2024-01-03"}]}})", "{}",
         u"Repeated absence ID: 9"},
        // The first id of all.
        {R"({"employee": {"c": [{"id": 1, "lastname": "Adams"}]}})",
         R"({"employee": {"c": [{"id": 1, "lastname": "Other"}]}})", u"Repeated employee ID: 1"},
    };
    CTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        WriteBytes(folder.File("b.zip"),
                   BuildArchive({{"1.json", c.first}, {"2.json", c.second}, {"velmora.json", Description(2)}}));
        CRestoreBackup6 reader(folder.WideFile("b.zip"), u"6.0");
        // Outside the try block on purpose: directory and description are sound here, so the
        // repeated id has to be found by Read, and an exception from Open fails the test.
        reader.Open();
        try {
            reader.Read();
            // Reached only if Read accepts the repeated id. ADD_FAILURE does not leave the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "read as sound";
        } catch (const CRestoreBackupException& e) {
            EXPECT_EQ(e.code, CRestoreBackupException::DamagedFile);
            EXPECT_EQ(e.text, c.reason);
        }
    }
}

// A data entry is read whole and strictly, and the groups of all entries
// must form one tree: what a lenient reading or the schedule would drop or
// hide in silence (the second list of a type, the items after a zero byte
// or a line break, a name changed to U+FFFD, groups out of the tree) makes
// the backup damaged, with the reason.
TEST(RestoreBackup6, WhatWouldBeLostOrHiddenMakesTheBackupDamaged)
{
    using namespace std::string_literals;
    const std::string absences = R"({"absence": {"c": [{"id": 4, "employee_id": 1, "date": "2024-05-05"}]}})";
    const std::string others = R"({"fixed_shift": {"c": [{"id": 1, "employee_id": 1, "date": "2024-05-06"}]}})";
    const struct
    {
        const char* name;
        // A std::string rather than a const char*, because some entries hold a zero byte. The s
        // suffix on those literals keeps what follows the zero; without it the text would end
        // there and the case would test nothing.
        std::string entry;
        std::string description;
        // Compared whole, with line and column, so an edit in front of a fault moves the number. A
        // repeated member is reported at the closing brace of its object: column 71 for the item
        // with two last names. Column 220 in the description case also depends on the text that
        // Description writes.
        std::u16string reason;
    } cases[] = {
        {"a type twice in one entry",
         R"({"holiday": {"c": [{"id": 1, "name": "New Year"}]}, "holiday": {"c": [{"id": 2, "name": "Easter"}]}})",
         Description(1), u"Data entry 1.json: An object names one member twice (line 1, column 100)."},
        {"a member twice in an item", R"({"employee": {"c": [{"id": 1, "lastname": "Adams", "lastname": "Other"}]}})",
         Description(1), u"Data entry 1.json: An object names one member twice (line 1, column 71)."},
        {"more after a zero byte", absences + "\0"s + others, Description(1),
         u"Data entry 1.json: More follows its JSON value (line 1, column 71)."},
        {"more after a line break", absences + "\n" + others, Description(1),
         u"Data entry 1.json: More follows its JSON value (line 2, column 1)."},
        {"text after the object", absences + " and so on", Description(1),
         u"Data entry 1.json: More follows its JSON value (line 1, column 72)."},
        {"a name that is no UTF-8", "{\"employee\": {\"c\": [{\"id\": 1, \"lastname\": \"Ad\xFFms\"}]}}",
         Description(1), u"Data entry 1.json: A text holds bytes that are no UTF-8 (line 1, column 45)."},
        {"a zero byte in a name", "{\"employee\": {\"c\": [{\"id\": 1, \"lastname\": \"Ad\0ms\"}]}}"s,
         Description(1), u"Data entry 1.json: A text holds a control character (line 1, column 45)."},
        {"a description member twice", R"({"workplace": {"c": []}})", Description(1, R"(,"file_count": 3)"),
         u"The backup description: An object names one member twice (line 1, column 220)."},
        {"a group its own parent",
         R"({"group": {"c": [{"id": 1, "name": "Company", "parent_group_id": null},
                             {"id": 2, "name": "Ward", "parent_group_id": 2}]}})",
         Description(1), u"Group 2 (Ward) is its own parent."},
        {"two groups each other's parent",
         R"({"group": {"c": [{"id": 1, "name": "Company", "parent_group_id": 2},
                             {"id": 2, "name": "Ward", "parent_group_id": 1}]}})",
         Description(1), u"The groups 1 (Company) and 2 (Ward) are each other's parents: they belong to no tree."},
        {"a second top group",
         R"({"group": {"c": [{"id": 1, "name": "Company", "parent_group_id": null},
                             {"id": 7, "name": "Other"}, {"id": 3, "name": "Ward", "parent_group_id": 1}]}})",
         Description(1), u"The backup holds two top groups, 1 (Company) and 7 (Other): a schedule has one."},
    };
    CTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.File("b.zip"), BuildArchive({{"1.json", c.entry}, {"velmora.json", c.description}}));
        // Turns each outcome into one text, so a single comparison covers both a wrong reason and
        // no exception at all. The constructor and Open are inside the try block too, as the
        // repeated description member is a fault of the description and not of a data entry.
        const auto failure = [&]() -> std::u16string {
            try {
                CRestoreBackup6 reader(folder.WideFile("b.zip"), u"6.0");
                reader.Open();
                reader.Read();
            } catch (const CRestoreBackupException& e) {
                EXPECT_EQ(e.code, CRestoreBackupException::DamagedFile);
                return e.text;
            }
            return u"read as sound";
        }();
        EXPECT_EQ(failure, c.reason);
    }
    // One tree across two entries is sound.
    WriteBytes(folder.File("b.zip"),
               BuildArchive({{"1.json", R"({"group": {"c": [{"id": 1, "name": "Company", "parent_group_id": null}]}})"},
                             {"2.json", R"({"group": {"c": [{"id": 2, "name": "Ward", "parent_group_id": 1}]}})"},
                             {"velmora.json", Description(2)}}));
    CRestoreBackup6 reader(folder.WideFile("b.zip"), u"6.0");
    reader.Open();
    // Group 2 names a parent that stands in the other entry, so the tree can be judged only when
    // the groups of both entries are known.
    EXPECT_NO_THROW(reader.Read());
}

// Data entries past the description's count are not restored, and the
// reader says so with their items; other names are no data entries.
TEST(RestoreBackup6, EntriesPastTheCountAreNamedAsLeftOut)
{
    // Builds one entry with the ids 1 to 20, with a comma before each item but the first. Twenty
    // items here and one in 4.json test both wordings of the message, "items were" and "item was".
    std::string twenty = R"({"note": {"c": [)";
    for (int i = 1; i <= 20; ++i)
        twenty += (i > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(i) + "}";
    twenty += "]}}";
    CTempFolder folder;
    // The description counts one entry, so 2.json, 3.json and 4.json lie past it. 3.json is broken
    // JSON, yet it must not make the backup damaged, as it is not restored anyway. 4.json is
    // stored ahead of 3.json to show that the messages follow the numbers and not the order in the
    // archive. 03.json and notes.txt must not be mentioned.
    WriteBytes(folder.File("b.zip"), BuildArchive({{"1.json", kChunk},
                                                   {"2.json", twenty},
                                                   {"4.json", R"({"workplace": {"c": [{"id": 5}]}})"},
                                                   {"3.json", "{\"workplace\": ["},
                                                   {"03.json", kChunk},
                                                   {"notes.txt", "x"},
                                                   {"velmora.json", Description(1)}}));
    CRestoreBackup6 reader(folder.WideFile("b.zip"), u"6.0");
    Uploads uploads;
    reader.rest = &uploads;
    reader.Open();
    reader.Read();
    const std::u16string beyond = u" lies beyond the 1 data entries that the backup description counts";
    EXPECT_EQ(reader.LeftOut(),
              (std::vector<std::u16string>{
                  u"The data entry 2.json" + beyond + u"; its 20 items were not restored.",
                  u"The data entry 3.json" + beyond +
                      u" and was not restored (The entry is not valid JSON: JSON parser error at line 0, column 15: unexpected end of file).",
                  u"The data entry 4.json" + beyond + u"; its 1 item was not restored.",
              }));
    // Counts the entries left out, not the 21 items that could be counted in them.
    EXPECT_EQ(reader.LeftOutCount(), 3u);
    // Entries left out are a notice and no failure: the upload still runs and sends 1.json alone.
    reader.Upload(3);
    EXPECT_EQ(uploads.slices, std::vector<std::string>{kChunk}) << "only what the count names is sent";
}

TEST(RestoreBackup6, MissingFileIsAFileError)
{
    CTempFolder folder;
    Detector detector;
    std::int32_t type = 0;
    // 7 keeps a file that cannot be read apart from one that was read and is no backup, which
    // gives 9.
    EXPECT_EQ(detector.Detect(folder.WideFile("nothing.zip"), type), 7);
    // ASSERT and not EXPECT, because back() on an empty vector in the next line would be
    // undefined.
    ASSERT_FALSE(detector.log.empty());
    // rfind with position 0 can match at the start only, so this tests the prefix. What follows it
    // is left open, as the path of the temporary folder is not fixed.
    EXPECT_EQ(detector.log.back().rfind(u"Read file error for file \"", 0), 0u);
}

TEST(RestoreBackup6, InfoGivesLocalDateTimeAndNote)
{
    // Has to live until GetInfo has run, since the expected date and minutes are local ones. In
    // UTC the same moment would still fall on May 1.
    qmt_clock::CScopedTimeZone zone("Europe/Berlin");
    CTempFolder folder;
    WriteBytes(folder.File("b.zip"), BuildArchive({{"1.json", kChunk}, {"velmora.json", Description(1)}}));
    CRestoreBackup6 reader(folder.WideFile("b.zip"), u"6.0");
    std::uint32_t date = 0;
    std::int32_t minutes = -1;
    std::u16string note;
    // Called without Open: GetInfo reads the description by itself, and type and schedule id are
    // available afterwards.
    reader.GetInfo(date, minutes, note);
    // 2024-05-01 22:30 UTC is 2024-05-02 00:30 in Berlin (summer time).
    EXPECT_EQ(date, DateToDayNumber(5, 2, 2024));
    // Minutes since local midnight, so 00:30 gives 30.
    EXPECT_EQ(minutes, 30);
    EXPECT_EQ(note, u"Before the summer plan");
    EXPECT_EQ(reader.type, 8);
    EXPECT_EQ(reader.GetScheduleId(), 4);
}

TEST(RestoreBackup6, DescriptionValuesAsTheyMayBeWritten)
{
    struct Case
    {
        const char* name;
        std::string description;
        int type; // after GetInfo, or -1 when refused
        std::uint32_t date;
    };
    // Closes the JSON object that each description below leaves open. The schedule id is written
    // as text here, and the reader has to take it like a number.
    const std::string tail = R"(,"description": "","schedule": {"id": "4","api_id": "abc"}})";
    const Case cases[] = {
        {"companion application", R"({"app": "qv","backup_time": "","file_count": 1)" + tail, 7, 1},
        {"count as text", R"({"app": "vm","backup_time": "2024-05-01","file_count": "1")" + tail, 8, 1},
        {"count 0", R"({"app": "vm","backup_time": "","file_count": 0)" + tail, -1, 0},
        {"version required equal in its common part",
         R"({"app": "vm","backup_time": "","file_count": 1,"data_module_version_required": "6.2.1.5")" + tail,
         8, 1},
    };
    CTempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.File("b.zip"), BuildArchive({{"1.json", kChunk}, {"velmora.json", c.description}}));
        CRestoreBackup6 reader(folder.WideFile("b.zip"), u"6.2.1");
        std::uint32_t date = 0;
        std::int32_t minutes = 0;
        std::u16string note;
        // A refused description gives no type or date to compare, so the case ends here and its
        // date in the table is not used.
        if (c.type < 0) {
            EXPECT_THROW(reader.GetInfo(date, minutes, note), CRestoreBackupException);
            continue;
        }
        reader.GetInfo(date, minutes, note);
        EXPECT_EQ(reader.type, c.type);
        EXPECT_EQ(date, c.date);
    }
}

TEST(RestoreBackup6, EntriesUploadAsTheyAreStored)
{
    CTempFolder folder;
    // A stored entry and a deflated one.
    WriteBytes(folder.File("b.zip"),
               BuildArchive({{"1.json", kChunk, 0}, {"2.json", kChunk2}, {"velmora.json", Description(2)}}));
    CRestoreBackup6 reader(folder.WideFile("b.zip"), u"6.0");
    Uploads uploads;
    reader.rest = &uploads;
    std::vector<int> progress;
    // The lambda captures nothing; the vector reaches it through progressContext, which therefore
    // has to point to it before the upload starts.
    reader.progress = [](int percentage, void* context) {
        static_cast<std::vector<int>*>(context)->push_back(percentage);
    };
    reader.progressContext = &progress;
    reader.Open();
    reader.Read();
    reader.Upload(9);
    // The two lines below index the vector, so a wrong count has to end the test here.
    ASSERT_EQ(uploads.slices.size(), 2u);
    EXPECT_EQ(uploads.slices[0], kChunk);
    EXPECT_EQ(uploads.slices[1], kChunk2);
    // Both entries are 64 bytes long, so the two steps are equal: 47 after the first and 94 after
    // the second. The reader's last report is 94, not 100.
    EXPECT_EQ(progress, (std::vector<int>{1, 47, 94}));

    // A backup without items: its one entry is zero bytes long. Among other
    // entries an empty one has lost its items.
    WriteBytes(folder.File("empty.zip"), BuildArchive({{"1.json", "", 0}, {"velmora.json", Description(1)}}));
    CRestoreBackup6 empty(folder.WideFile("empty.zip"), u"6.0");
    Uploads none;
    empty.rest = &none;
    empty.Open();
    empty.Read();
    empty.Upload(9);
    // The empty entry is still sent, as one slice without bytes: the list has one element and is
    // not empty.
    EXPECT_EQ(none.slices, std::vector<std::string>{""});
    WriteBytes(folder.File("lost.zip"),
               BuildArchive({{"1.json", kChunk}, {"2.json", "", 0}, {"velmora.json", Description(2)}}));
    CRestoreBackup6 lost(folder.WideFile("lost.zip"), u"6.0");
    // Open accepts this archive, since both counted entries exist. That the second has no content
    // is found by Read.
    lost.Open();
    try {
        lost.Read();
        ADD_FAILURE() << "an empty entry among others is read as sound";
    } catch (const CRestoreBackupException& e) {
        EXPECT_EQ(e.text, u"Data entry 2.json is empty, as only the one entry of a backup without items may be.");
    }
}

TEST(RestoreReaders, TableHoldsTheCurrentFormatAndTakesMore)
{
    // The test puts no file at this path: making a reader must succeed without one, as the file
    // matters only once the reader is used.
    EXPECT_NE(qmt_backup_io::CreateRestoreBackup(u"/tmp/x.zip", 8), nullptr);
    EXPECT_NE(qmt_backup_io::CreateRestoreBackup(u"/tmp/x.zip", 7), nullptr);
    for (int type : {0, 1, 2, 3, 4, 5, 6, 9})
        EXPECT_EQ(qmt_backup_io::CreateRestoreBackup(u"/tmp/x.zip", type), nullptr) << type;
    // Static, so the lambda below can count its calls without a capture.
    static int made = 0;
    ASSERT_TRUE(qmt_backup_io::RegisterRestoreReader(
        4,
        [](const std::u16string& path, std::int32_t,
           const qmt_backup_io::RestoreReaderContext&) -> std::unique_ptr<qmt_backup::CRestoreBackupBase> {
            ++made;
            return std::make_unique<CRestoreBackup6>(path, u"");
        }));
    EXPECT_NE(qmt_backup_io::CreateRestoreBackup(u"/tmp/x.zip", 4), nullptr);
    // One call for one reader: registering alone must not run the factory.
    EXPECT_EQ(made, 1);
    // The table outlives the test, and type 4 is expected to be free both in the loop above and in
    // the later test that registers it.
    qmt_backup_io::UnregisterRestoreReader(4);
    EXPECT_EQ(qmt_backup_io::CreateRestoreBackup(u"/tmp/x.zip", 4), nullptr);
    EXPECT_FALSE(qmt_backup_io::RegisterRestoreReader(9, nullptr));
}

} // namespace

namespace {

// A reader of an older format that takes every file it is shown.
int g_olderFormatAsked = 0;
// It stands in the table as type 4. Its GetInfo raises nothing and so claims any file, which makes
// the counter show whether detection ever got as far as the older format.
class CAcceptingReader final : public qmt_backup::CRestoreBackupBase
{
public:
    explicit CAcceptingReader(std::u16string path) : CRestoreBackupBase(std::move(path), 4) {}
    void GetInfo(std::uint32_t& date, std::int32_t& minutes, std::u16string& note) override
    {
        ++g_olderFormatAsked;
        date = 1;
        minutes = 0;
        note.clear();
    }
    void Open() override {}
    void Upload(std::int32_t) override {}
    std::int32_t GetScheduleId() override { return -1; }
};

// Detection may go on to another reader only when the current one finds no backup. On a damaged
// one it has to stop with 11; otherwise an older reader that accepts everything would report
// success and hide the damage.
TEST(RestoreReaders, DamagedCurrentBackupIsNeverHandedToAnOlderFormat)
{
    ASSERT_TRUE(qmt_backup_io::RegisterRestoreReader(
        4,
        [](const std::u16string& path, std::int32_t,
           const qmt_backup_io::RestoreReaderContext&) -> std::unique_ptr<qmt_backup::CRestoreBackupBase> {
            return std::make_unique<CAcceptingReader>(path);
        }));
    CTempFolder folder;
    Detector detector;
    struct Case
    {
        const char* name;
        std::string bytes;
        int result;
        int type;
        // How often GetInfo of the older reader is expected to run. It is 1 for the plain text
        // alone, where detection ends with result 0 and type 4.
        int olderFormatAsked;
    };
    const Case cases[] = {
        {"damaged description", BuildArchive({{"1.json", kChunk}, {"velmora.json", Description(1), 8, 3u}}),
         11, 0, 0},
        {"sound backup", BuildArchive({{"1.json", kChunk}, {"velmora.json", Description(1)}}), 0, 8, 0},
        {"another file", "some text", 0, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is global, so without this reset a case would include the calls of the cases
        // before it.
        g_olderFormatAsked = 0;
        // The name does not end in .zip, and the sound backup must still be recognised: the
        // content decides.
        WriteBytes(folder.File("b.bin"), c.bytes);
        std::int32_t type = 0;
        EXPECT_EQ(detector.Detect(folder.WideFile("b.bin"), type), c.result);
        // Compared for the damaged file as well: the type has to stay 0, so no format is claimed
        // beside the error.
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(g_olderFormatAsked, c.olderFormatAsked);
    }
    // Left in the table, this reader would claim files in later tests that expect them to be
    // refused.
    qmt_backup_io::UnregisterRestoreReader(4);
}

} // namespace
