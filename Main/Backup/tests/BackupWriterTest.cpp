// The backup writer: entry layout and counts at the chunk boundary, the
// description members, independent zip readers, and failures that keep the
// old file.

#include "ZipFixture.h"

#include <ApiRecords.h>
#include <BackupWriter.h>
#include <CentralDirectoryFileHeader.h>
#include <Clock.h>
#include <Compression.h>
#include <Data.h>
#include <EndOfCentralDirectoryRecord.h>
#include <JSONParser.h>
#include <RestoreBackup6.h>
#include <Unicode.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace backup_test;
using qmt_backup_io::ScheduleBackupParameters;

std::u16string Wide(const std::string& text)
{
    return qmt_unicode_lib::Utf8ToWide(text);
}

// A data module holding `count` workplaces.
std::unique_ptr<qmt_data::CData> Workplaces(int count, const std::string& name = "Ward")
{
    // Ids, names and positions all count from 1, so item 2 is "Ward 2" at position 2. A count of 0
    // gives an empty "cu" list, which loads as a schedule without workplaces.
    std::string document = R"({"workplace": {"cu": [)";
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            document += ",";
        document += R"({"id": )" + std::to_string(i) + R"(, "name": ")" + name + " " + std::to_string(i) +
                    R"(", "position": )" + std::to_string(i) + "}";
    }
    document += "]}}";
    auto data = std::make_unique<qmt_data::CData>();
    // The failure text is cut to 200 characters because some tests load tens of thousands of
    // items.
    EXPECT_TRUE(data->Load(Wide(document).c_str(), false, nullptr, nullptr)) << document.substr(0, 200);
    return data;
}

// Applies an update to the data module; false when it was refused.
bool Apply(qmt_data::CData& data, const char16_t* document)
{
    // An accepted update returns a transaction log that the caller has to release; null means that
    // it was refused.
    qmt_data::ITransactionLog* log = data.Apply(document, false, nullptr, nullptr);
    if (!log)
        return false;
    log->Release();
    return true;
}

// Python's zipfile reads every entry and checks its CRC; unzip -t the same.
void ExpectIndependentReadersAccept(const std::string& path, std::size_t entryCount)
{
    // The script stands in single quotes on the shell's command line, so neither it nor the path
    // may contain one. testzip() returns the name of the first bad entry, or None. Both python3
    // and unzip must be installed where the tests run.
    const std::string script = "import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "assert z.testzip() is None\n"
                               "assert len(z.infolist()) == int(sys.argv[2])\n"
                               "assert all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist())\n";
    EXPECT_EQ(Run("python3 -c '" + script + "' '" + path + "' " + std::to_string(entryCount)), 0)
        << "python zipfile refused " << path;
    EXPECT_EQ(Run("unzip -t -q '" + path + "'"), 0) << "unzip -t refused " << path;
}

std::unique_ptr<qmt_rest::CApiSchedule> Schedule(const char* json, int currentUser)
{
    qmt_json::CJSONParser parser(json, std::char_traits<char>::length(json));
    return std::make_unique<qmt_rest::CApiSchedule>(parser.Parse(), currentUser);
}

std::unique_ptr<qmt_rest::CApiScheduleCollaborator> Collaborator(const char* json)
{
    qmt_json::CJSONParser parser(json, std::char_traits<char>::length(json));
    return std::make_unique<qmt_rest::CApiScheduleCollaborator>(
        *static_cast<const qmt_json::CJSONObject*>(parser.Parse()));
}

// The owner is user 3, so a test passes 3 as the current user to make the backup as the owner.
constexpr char kOwnedSchedule[] =
    R"({"id": 7, "api_id": "abc", "name": "Ward 3", "owner": {"id": 3, "email": "owner@example.org"}})";

// Each case writes over the same file and then checks it four ways: entry names and item counts,
// the description's file count, the outside zip tools, and the program's own reader.
TEST(BackupWriter, EntryCountsFollowTheChunkSize)
{
    struct Case
    {
        int items;
        int perEntry;
        std::vector<int> itemsPerEntry;
    };
    // Items, chunk size, and the items expected in each data entry. 25001 items at 25000 per entry
    // spill one item into a second entry; 5 at 2 give 2, 2 and 1.
    const Case cases[] = {
        {25000, 25000, {25000}},
        {25001, 25000, {25000, 1}},
        {5, 2, {2, 2, 1}},
        {3, 1, {1, 1, 1}},
        {0, 25000, {0}}, // an empty schedule: one entry holding an empty set
        {0, 1, {0}},
    };
    CTempFolder folder;
    auto schedule = Schedule(kOwnedSchedule, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.perEntry) + " per entry");
        auto data = Workplaces(c.items);
        ScheduleBackupParameters parameters;
        parameters.data = data.get();
        parameters.path = folder.WideFile("backup.zip");
        parameters.itemsPerDataFile = c.perEntry;
        parameters.schedule = schedule.get();
        ASSERT_TRUE(qmt_backup_io::WriteScheduleBackup(parameters))
            << qmt_unicode_lib::WideToUtf8(parameters.errorText, false);
        int endRecordCount = 0;
        const auto entries = Entries(folder.File("backup.zip"), &endRecordCount);
        // One entry more than the data entries: the description, which stands last.
        ASSERT_EQ(entries.size(), c.itemsPerEntry.size() + 1);
        EXPECT_EQ(endRecordCount, static_cast<int>(entries.size()));
        for (std::size_t k = 0; k < c.itemsPerEntry.size(); ++k) {
            EXPECT_EQ(entries[k].first, std::to_string(k + 1) + ".json");
            ASSERT_FALSE(entries[k].second.empty()) << "no zero-length entry";
            const auto chunk = nlohmann::json::parse(entries[k].second);
            // An empty schedule's entry has no "workplace" member, which counts as 0 items. Items
            // are loaded under "cu" but stand under "c" in a backup.
            const std::size_t found = chunk.contains("workplace") ? chunk["workplace"]["c"].size() : 0;
            EXPECT_EQ(found, static_cast<std::size_t>(c.itemsPerEntry[k])) << "entry " << k + 1;
        }
        EXPECT_EQ(entries.back().first, "velmora.json");
        const auto description = nlohmann::json::parse(entries.back().second);
        EXPECT_EQ(description["file_count"], c.itemsPerEntry.size());
        ExpectIndependentReadersAccept(folder.File("backup.zip"), entries.size());

        // The reader of the format takes back what the writer wrote.
        qmt_backup_io::CRestoreBackup6 reader(parameters.path, u"6.0.0");
        std::uint32_t date = 0;
        std::int32_t minutes = 0;
        std::u16string note;
        EXPECT_NO_THROW(reader.GetInfo(date, minutes, note));
        EXPECT_NO_THROW(reader.Open());
        EXPECT_NO_THROW(reader.Read());
        // The reader counts the data entries only, without the description.
        EXPECT_EQ(reader.FileCount(), static_cast<int>(c.itemsPerEntry.size()));
    }
}

// One holiday and three workplaces at two per entry: the first entry takes the holiday and
// workplace 1, the second the workplaces 2 and 3, and the description makes three entries.
TEST(BackupWriter, ItemsOfOneTypeSplitOverEntriesKeepOnlyTheirKeys)
{
    auto data = Workplaces(3);
    ASSERT_TRUE(Apply(
        *data, u"{\"holiday\": {\"cu\": [{\"id\": 1, \"date\": \"2024-12-25\", \"name\": \"Christmas\"}]}}"));
    CTempFolder folder;
    ScheduleBackupParameters parameters;
    parameters.data = data.get();
    parameters.path = folder.WideFile("b.zip");
    parameters.itemsPerDataFile = 2;
    ASSERT_TRUE(qmt_backup_io::WriteScheduleBackup(parameters));
    const auto entries = Entries(folder.File("b.zip"));
    ASSERT_EQ(entries.size(), 3u);
    // The table order puts holidays before workplaces.
    EXPECT_EQ(entries[0].second.substr(0, 28), R"({"holiday": {"c": [{"date": )");
    const auto first = nlohmann::json::parse(entries[0].second);
    const auto second = nlohmann::json::parse(entries[1].second);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(first["workplace"]["c"].size(), 1u);
    EXPECT_EQ(second.size(), 1u) << "only the keys present in its range";
    EXPECT_EQ(second["workplace"]["c"].size(), 2u);
}

// Whatever the chunk size, the entries together hold every item once, in
// table order: also where a type spans two entries and the second goes on
// into the next type.
TEST(BackupWriter, EntriesHoldEveryItemOnce)
{
    auto data = Workplaces(3);
    ASSERT_TRUE(Apply(*data,
                      u"{\"holiday\": {\"cu\": [{\"id\": 1, \"date\": \"2024-12-24\", \"name\": \"Eve\"}, "
                      u"{\"id\": 2, \"date\": \"2024-12-25\", \"name\": \"Christmas\"}, "
                      u"{\"id\": 3, \"date\": \"2024-12-26\", \"name\": \"Boxing Day\"}]}}"));
    // The table order puts holidays before workplaces.
    const std::vector<std::string> all = {"holiday 1",   "holiday 2",   "holiday 3",
                                          "workplace 1", "workplace 2", "workplace 3"};
    CTempFolder folder;
    // With 3 holidays and 3 workplaces, 2 per entry puts holiday 3 and workplace 1 together in the
    // second entry; 4 and 5 cross the types in the first; 6 holds everything in one.
    for (const int perEntry : {1, 2, 4, 5, 6}) {
        SCOPED_TRACE(std::to_string(perEntry) + " per entry");
        ScheduleBackupParameters parameters;
        parameters.data = data.get();
        parameters.path = folder.WideFile("b.zip");
        parameters.itemsPerDataFile = perEntry;
        ASSERT_TRUE(qmt_backup_io::WriteScheduleBackup(parameters));
        std::vector<std::string> found;
        for (const auto& [name, text] : Entries(folder.File("b.zip"))) {
            if (name == "velmora.json")
                continue;
            const auto chunk = nlohmann::json::parse(text);
            // The keys are listed in table order, because the items found are compared with `all`
            // in sequence. A missing, repeated or misplaced item therefore fails the test.
            for (const char* key : {"holiday", "workplace"})
                if (chunk.contains(key))
                    for (const auto& item : chunk[key]["c"])
                        found.push_back(key + (" " + item["id"].dump()));
        }
        EXPECT_EQ(found, all);
    }
}

// Calls BuildBackupDescription directly, so no file is written and the file count and time are
// simply the arguments. The schedules and collaborators are passed as raw pointers; the local
// owners must stay alive until the last call.
TEST(BackupWriter, DescriptionHoldsEveryMemberInKeyOrder)
{
    auto data = Workplaces(0);
    auto owned = Schedule(kOwnedSchedule, 3);
    auto withUser = Collaborator(
        R"({"id": 11, "schedule_id": 7, "initial_user_rights": "full", "user": {"id": 9, "email": "eva@example.org"}})");
    auto invited = Collaborator(
        R"({"id": 12, "schedule_id": 7, "email": "ben@example.org", "initial_user_rights": "read-only"})");
    ScheduleBackupParameters parameters;
    parameters.data = data.get();
    parameters.creator = u"Velmora 6";
    parameters.creatorVersion = u"6.0.1";
    parameters.schedule = owned.get();
    parameters.collaborators = {withUser.get(), invited.get()};
    parameters.backupNote = u"Before \"summer\"";
    // 2024-05-01 22:30:00 UTC
    const std::u16string text = qmt_backup_io::BuildBackupDescription(parameters, 2, 1714602600);
    // The whole text is compared, so key order, spacing and escaping count as well. The
    // collaborators keep the order given. One without a user record has no "user_id", and the
    // email then comes from the record itself.
    EXPECT_EQ(qmt_unicode_lib::WideToUtf8(text, false),
              R"({"app": "vm","backup_note": "Before \"summer\"","backup_time": "2024-05-01 22:30:00",)"
              R"("creator": "Velmora 6","creator_version": "6.0.1","data_module_version": "",)"
              R"("data_module_version_required": "","data_module_version_required_full": "",)"
              R"("description": "Velmora 6 Database Backup","file_count": 2,)"
              R"("schedule": {"api_id": "abc","collaborators": [{"email": "eva@example.org","id": 11,)"
              R"("initial_user_rights": "full","user_id": 9}, {"email": "ben@example.org","id": 12,)"
              R"("initial_user_rights": "read-only"}],"employee_count": 0,"id": 7,"name": "Ward 3",)"
              R"("owner": {"email": "owner@example.org","user_id": 3}},"user_id": 3})");

    // A collaborator who makes the backup is named by their own user id.
    auto shared =
        Schedule(R"({"id": 7, "api_id": "abc", "name": "Ward 3", "owner": {"id": 3, "email": "o@example.org"},
                               "collaborator": {"id": 11, "schedule_id": 7, "admin": true, "user": {"id": 9, "email": "e@example.org"}}})",
                 9);
    parameters.schedule = shared.get();
    const auto other = nlohmann::json::parse(
        qmt_unicode_lib::WideToUtf8(qmt_backup_io::BuildBackupDescription(parameters, 1, 1714602600), false));
    // The expected 9 is the id of the user inside the collaborator record, not the record's own id
    // 11.
    EXPECT_EQ(other["user_id"], 9);

    // Without a collaborator record for the current user the backup names
    // the owner, never an id no user has.
    auto unlisted = Schedule(
        R"({"id": 7, "api_id": "abc", "name": "Ward 3", "owner": {"id": 3, "email": "o@example.org"}})", 9);
    parameters.schedule = unlisted.get();
    const auto owners = nlohmann::json::parse(
        qmt_unicode_lib::WideToUtf8(qmt_backup_io::BuildBackupDescription(parameters, 1, 1714602600), false));
    EXPECT_EQ(owners["user_id"], 3);

    // Without a schedule the backup names no user: -1, as an owner's
    // record without an id does.
    parameters.schedule = nullptr;
    const auto nobody = nlohmann::json::parse(
        qmt_unicode_lib::WideToUtf8(qmt_backup_io::BuildBackupDescription(parameters, 1, 1714602600), false));
    EXPECT_EQ(nobody["user_id"], -1);
}

// The zone and the clock are set before the write, so a writer that used local time would store
// the hour 18 instead of 22.
TEST(BackupWriter, EntryTimesAreUtcWhateverTheLocalZone)
{
    qmt_clock::CScopedTimeZone zone("America/New_York");
    qmt_clock::CFixedClock clock(1714602600); // 2024-05-01 22:30:00 UTC, 18:30 in New York
    auto data = Workplaces(1);
    CTempFolder folder;
    ScheduleBackupParameters parameters;
    parameters.data = data.get();
    parameters.path = folder.WideFile("b.zip");
    ASSERT_TRUE(qmt_backup_io::WriteScheduleBackup(parameters));
    const std::string bytes = ReadBytes(folder.File("b.zip"));
    // The first local header stands at the start of the file, with the time at offset 10 and the
    // date at 12, both little-endian.
    const auto time = static_cast<std::uint8_t>(bytes[10]) | (static_cast<std::uint8_t>(bytes[11]) << 8);
    const auto date = static_cast<std::uint8_t>(bytes[12]) | (static_cast<std::uint8_t>(bytes[13]) << 8);
    // The DOS time keeps the hour in the top five bits and the minute in the six below: 22:30 is
    // 22 << 11 | 30 << 5.
    EXPECT_EQ(time >> 11, 22);
    EXPECT_EQ((time >> 5) & 63, 30);
    // The DOS date counts years from 1980, so 2024 is 44, followed by four bits of month and five
    // of day.
    EXPECT_EQ(date, (44 << 9) | (5 << 5) | 1);
    const auto description = nlohmann::json::parse(Entries(folder.File("b.zip")).back().second);
    EXPECT_EQ(description["backup_time"], "2024-05-01 22:30:00");
}

// One writer and one file go through four attempts: a full disk, a chunk size of 0, a missing
// folder, and a write that succeeds. The parameters are reused, so each step sets the member that
// the step before it spoiled.
TEST(BackupWriter, FailuresKeepTheOldFileAndLeaveNoPartialOne)
{
    CTempFolder folder;
    WriteBytes(folder.File("backup.zip"), "the old backup");
    auto data = Workplaces(2000);
    ScheduleBackupParameters parameters;
    parameters.data = data.get();
    parameters.path = folder.WideFile("backup.zip");
    parameters.itemsPerDataFile = 100;
    {
        // The disk fills up in the middle of the entries: writes beyond
        // 8 KiB fail with EFBIG (the signal that would end the process is
        // ignored meanwhile).
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Only the soft limit is lowered. The copied hard limit stays, because an ordinary process
        // could not raise it again afterwards.
        rlimit small = previous;
        small.rlim_cur = 8192;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked only after the limit and the signal handler are restored;
        // an ASSERT in between would leave the function and keep the 8 KiB limit for the tests
        // that follow.
        const bool written = qmt_backup_io::WriteScheduleBackup(parameters);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
        EXPECT_FALSE(written);
    }
    // The text has to carry the system's own error number and message, so the cause must survive
    // the writer's clean-up.
    EXPECT_EQ(qmt_unicode_lib::WideToUtf8(parameters.errorText, false),
              "SaveBackup failed. File: \"" + folder.File("backup.zip") +
                  "\" - Error code: " + std::to_string(EFBIG) + " - Error: " + std::strerror(EFBIG));
    EXPECT_EQ(ReadBytes(folder.File("backup.zip")), "the old backup");
    // The one name left in the folder is backup.zip itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "no temporary file left";

    // A chunk size below 1 is refused before anything is written.
    parameters.itemsPerDataFile = 0;
    EXPECT_FALSE(qmt_backup_io::WriteScheduleBackup(parameters));
    EXPECT_EQ(ReadBytes(folder.File("backup.zip")), "the old backup");

    // A folder that does not exist: the file toolkit's error, no file.
    parameters.itemsPerDataFile = 25000;
    parameters.path = folder.WideFile("missing/backup.zip");
    EXPECT_FALSE(qmt_backup_io::WriteScheduleBackup(parameters));
    // Error code 2 is ENOENT, no such file or directory.
    EXPECT_NE(parameters.errorText.find(u" - Error code: 2 - Error: "), std::u16string::npos)
        << qmt_unicode_lib::WideToUtf8(parameters.errorText, false);
    // The writer must not create the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));

    // A successful write replaces the old file.
    parameters.path = folder.WideFile("backup.zip");
    EXPECT_TRUE(qmt_backup_io::WriteScheduleBackup(parameters));
    // All 2000 items fit in one entry at 25000 per entry; the description is the second.
    EXPECT_EQ(Entries(folder.File("backup.zip")).size(), 2u);
    ExpectIndependentReadersAccept(folder.File("backup.zip"), 2);
}

TEST(BackupWriter, ProgressRisesToOneHundred)
{
    auto data = Workplaces(10);
    CTempFolder folder;
    ScheduleBackupParameters parameters;
    parameters.data = data.get();
    parameters.path = folder.WideFile("b.zip");
    parameters.itemsPerDataFile = 3;
    std::vector<int> seen;
    // A lambda without captures converts to the plain function pointer that the writer takes, so
    // the vector travels through the context pointer.
    ASSERT_TRUE(qmt_backup_io::WriteScheduleBackup(
        parameters,
        [](int percentage, void* context) { static_cast<std::vector<int>*>(context)->push_back(percentage); },
        &seen));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    // Equal neighbours pass this check; only a step back fails.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // 4 data entries: 20, 35, 50, 65, then 80 after the description.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 65), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), 80), seen.end());
}

} // namespace

namespace {

// Skips the zip file: the items are collected into the change set and one chunk is turned into
// text, so the order can be read off directly.
TEST(BackupWriter, ChunkMembersStandInKeyOrderNotInTheOrderOfTheTables)
{
    // The table order puts workplaces before leave and shift types; the keys
    // sort the other way round.
    auto data = Workplaces(1);
    ASSERT_TRUE(Apply(*data, u"{\"shift_type\": {\"cu\": [{\"id\": 1, \"name\": \"Early\"}]},"
                             u" \"leave_type\": {\"cu\": [{\"id\": 1, \"name\": \"Vacation\"}]}}"));
    ScheduleBackupParameters parameters;
    parameters.data = data.get();
    qmt_rest::CScheduleDataChanges changes(false);
    qmt_backup_io::CollectScheduleItems(parameters, changes, nullptr, nullptr);
    std::u16string actual;
    // Covers all three items, so each type has to appear in this one text.
    changes.ToJSONChunk(actual, 0, 3);
    const std::string text = qmt_unicode_lib::WideToUtf8(actual, false);
    EXPECT_EQ(text.substr(0, 15), R"({"leave_type": )") << text;
    // A missing "shift_type" would give npos, the largest value, and fail the comparison.
    EXPECT_LT(text.find("\"shift_type\""), text.find("\"workplace\"")) << text;
}

TEST(BackupWriter, DescriptionEscapesTheCollaboratorsTexts)
{
    auto data = Workplaces(0);
    auto owned = Schedule(kOwnedSchedule, 3);
    auto quoted = Collaborator(
        R"({"id": 12, "schedule_id": 7, "email": "\"ben\" <b\\en>@example.org", "initial_user_rights": "full"})");
    ScheduleBackupParameters parameters;
    parameters.data = data.get();
    parameters.schedule = owned.get();
    parameters.collaborators = {quoted.get()};
    const std::string text =
        qmt_unicode_lib::WideToUtf8(qmt_backup_io::BuildBackupDescription(parameters, 1, 1714602600), false);
    // With exceptions off, broken JSON gives a discarded value instead of a throw, and the next
    // line can then print the text that did not parse.
    const auto description = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(description.is_discarded()) << text;
    EXPECT_EQ(description["schedule"]["collaborators"][0]["email"], "\"ben\" <b\\en>@example.org");
}

} // namespace

namespace {

TEST(BackupWriter, MoreEntriesThanAZipHoldsAreRefused)
{
    // 65535 data entries and the description would need 65536 entries: the
    // 16-bit counts of the end record cannot say so, and the readers know
    // no Zip64.
    CTempFolder folder;
    WriteBytes(folder.File("backup.zip"), "the old backup");
    auto data = Workplaces(65535);
    ScheduleBackupParameters parameters;
    parameters.data = data.get();
    parameters.path = folder.WideFile("backup.zip");
    parameters.itemsPerDataFile = 1;
    EXPECT_FALSE(qmt_backup_io::WriteScheduleBackup(parameters));
    // Looks for the words of this refusal, so a write that failed for some other reason does not
    // pass.
    EXPECT_NE(parameters.errorText.find(u"more than 65535 entries"), std::u16string::npos)
        << qmt_unicode_lib::WideToUtf8(parameters.errorText, false);
    EXPECT_EQ(ReadBytes(folder.File("backup.zip")), "the old backup");

    // One entry fewer fits.
    parameters.itemsPerDataFile = 2;
    EXPECT_TRUE(qmt_backup_io::WriteScheduleBackup(parameters));
    int total = 0;
    // At two items per entry, 65535 items need 32768 data entries, the last holding a single item;
    // the description makes 32769.
    EXPECT_EQ(Entries(folder.File("backup.zip"), &total).size(), 32769u);
    EXPECT_EQ(total, 32769);
}

} // namespace
