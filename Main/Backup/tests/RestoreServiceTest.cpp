// Backup and restore against a real velmora-server on loopback: the round
// trip from the writer through the restore, a cancel in the middle of the
// upload, and damaged backups that never reach the service.

#include "ServiceSchedules.h"
#include "ZipFixture.h"
#include "RestoreDriver.h"

#include <ArchiveDamage.h>
#include <DamageGenerator.h>
#include <cstdlib>
#include <iostream>

#include <ApiRecords.h>
#include <BackupWriter.h>
#include <RestTestSupport.h>
#include <RestoreReaders.h>
#include <ScheduleDataChanges.h>
#include <ServiceProcess.h>
#include <Transport.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

namespace {

using namespace backup_test;
using namespace qmt_rest::test;
using qmt_backup::CRestoreBackupException;

// The suite registers this account once and each SetUp logs in with it again, so the two values
// have to be used together in both places.
const std::string kOwner = "owner@velmora.test";
const std::string kPassword = "secret-1";

// The real transport, with every request's target written down.
class CRecordingTransport final : public qmt_http::ITransport
{
public:
    // Shared by the fixture, the transport and the connections it opens, so it lives until the
    // last of them lets go. The test reads it while the client still holds the transport.
    struct Record
    {
        // Guards both fields below. Perform writes them on whatever thread sends the request, so a
        // reader in the fixture has to take it too.
        std::mutex lock;
        std::vector<std::string> targets;
        // The body of the last answer to a data request: after opening a
        // schedule, the data document of its full load.
        std::string lastDataAnswer;
    };

    // The fixture keeps its own share of the record, because the transport itself is moved into
    // the client and out of the test's reach.
    explicit CRecordingTransport(std::shared_ptr<Record> record)
        : m_inner(qmt_http::MakeCurlTransport()), m_record(std::move(record))
    {
    }
    qmt_http::TransportError Open() override { return m_inner->Open(); }
    std::unique_ptr<qmt_http::ITransportConnection> OpenConnection(const std::string& host,
                                                                   std::uint16_t port, bool secure,
                                                                   qmt_http::TransportError& error) override
    {
        auto inner = m_inner->OpenConnection(host, port, secure, error);
        // A failed connection is passed on as null, with the error as the inner transport set it.
        // Wrapping the null would hide the failure from the caller until Perform used it.
        if (!inner)
            return nullptr;
        return std::make_unique<Connection>(std::move(inner), m_record);
    }

private:
    class Connection final : public qmt_http::ITransportConnection
    {
    public:
        Connection(std::unique_ptr<qmt_http::ITransportConnection> inner, std::shared_ptr<Record> record)
            : m_inner(std::move(inner)), m_record(std::move(record))
        {
        }
        // Notes the target before sending, so a request that fails later still counts as sent.
        // Requests whose path ends in "/data" also get a capturing receiver; the others go
        // straight to the real connection.
        qmt_http::TransportError Perform(const qmt_http::TransportRequest& request,
                                         qmt_http::ITransportReceiver& receiver) override
        {
            {
                // The inner block releases the lock before the request goes out. Held across the
                // transfer, it would block other requests and the fixture's readers for as long as
                // the network takes.
                std::lock_guard<std::mutex> guard(m_record->lock);
                m_record->targets.push_back(request.target);
            }
            // The query is cut off before the ending is compared: "/s/5/data?x=1" becomes
            // "/s/5/data" and matches. Without a '?' find gives npos and substr keeps the whole
            // target. The length test has to come first, as size() - 5 would wrap around for a
            // shorter path.
            const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
            if (path.size() < 5 || path.substr(path.size() - 5) != "/data")
                return m_inner->Perform(request, receiver);
            // Lives on this stack frame and refers to the caller's receiver, so it is good for
            // this one Perform and must not be kept beyond it.
            Capture capture(receiver);
            const qmt_http::TransportError error = m_inner->Perform(request, capture);
            std::lock_guard<std::mutex> guard(m_record->lock);
            // The body replaces the one before, whatever the status or error was, so a test that
            // wants the answer of a full load has to read it before another data request is made.
            m_record->lastDataAnswer = std::move(capture.body);
            return error;
        }

    private:
        // Passes the answer on to the real receiver unchanged while keeping a copy of the body.
        // The receiver's own return value is handed back, so it can still stop the transfer.
        struct Capture final : qmt_http::ITransportReceiver
        {
            explicit Capture(qmt_http::ITransportReceiver& inner) : inner(inner) {}
            bool OnResponse(int status, const qmt_http::HeaderList& headers) override
            {
                return inner.OnResponse(status, headers);
            }
            bool OnBody(const char* data, std::size_t length) override
            {
                // The body may come in several pieces, so each is appended. This happens before
                // the piece is passed on, so the copy has it even if the receiver stops there.
                body.append(data, length);
                return inner.OnBody(data, length);
            }
            qmt_http::ITransportReceiver& inner;
            std::string body;
        };

        std::unique_ptr<qmt_http::ITransportConnection> m_inner;
        std::shared_ptr<Record> m_record;
    };

    std::unique_ptr<qmt_http::ITransport> m_inner;
    std::shared_ptr<Record> m_record;
};

// The items of a backup's data entries by type key, each type's items in id
// order. Two loads of the same data may list some items in another order
// (shift requirements follow their shift-type objects, not a value), so
// backups are compared by their items.
std::map<std::string, std::vector<std::string>> ItemsById(const std::vector<std::string>& entries)
{
    // Gathers a type's items across all entries first, so it does not matter where the writer cut
    // the data: ids 1 and 2 in one entry and 3 in the next give the same list as all three in one.
    std::map<std::string, std::vector<nlohmann::json>> byKey;
    for (const auto& text : entries) {
        // Text that is no JSON makes parse throw, which fails the test instead of comparing a
        // partial set.
        const nlohmann::json document = nlohmann::json::parse(text);
        for (auto member = document.cbegin(); member != document.cend(); ++member) {
            const auto items = member->find("c");
            if (member->is_object() && items != member->end() && items->is_array())
                byKey[member.key()].insert(byKey[member.key()].end(), items->begin(), items->end());
        }
    }
    std::map<std::string, std::vector<std::string>> result;
    for (auto& [key, items] : byKey) {
        // Items without an id count as 0 and come first. The stable sort leaves items with equal
        // ids in file order, so repeated runs over the same entries give the same list.
        std::stable_sort(items.begin(), items.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
            return a.value("id", std::int64_t{0}) < b.value("id", std::int64_t{0});
        });
        // The result gets a key only when there is an item to add, so a type with an empty list
        // and a type that is absent compare as equal. dump() writes an object's members in key
        // order, so their order in the file does not count either.
        for (const auto& item : items)
            result[key].push_back(item.dump());
    }
    return result;
}

// The item ids of each type key: of a backup's data entries ("c") or of a
// data document of the service ("cu").
using IdsByKey = std::map<std::string, std::vector<std::int64_t>>;
// Reduces documents to sorted ids, so a backup and a service answer can be compared although their
// lists have different names. With "c", {"workplace": {"c": [{"id": 3}, {"id": 1}]}} gives
// workplace: 1, 3. Repeated ids are kept, so an item written twice shows up as a difference, and
// an item without an id shows up as -1.
IdsByKey ItemIds(const std::vector<std::string>& documents, const char* list)
{
    IdsByKey ids;
    for (const auto& text : documents) {
        const nlohmann::json document = nlohmann::json::parse(text);
        for (auto member = document.cbegin(); member != document.cend(); ++member) {
            if (!member->is_object() || !member->contains(list))
                continue;
            for (const auto& item : (*member)[list])
                ids[member.key()].push_back(item.value("id", std::int64_t{-1}));
        }
    }
    for (auto& [key, list] : ids)
        std::sort(list.begin(), list.end());
    return ids;
}

// The items of a data document of the service ("cu"), each type's items in
// id order as their texts.
std::map<std::string, std::vector<std::string>> DocumentItems(const std::string& text)
{
    std::map<std::string, std::vector<std::string>> items;
    // Parsing without exceptions gives a discarded value for unreadable text, which is no object.
    // The caller then gets an empty map, which differs from any real load, instead of an exception
    // that ends the whole sweep.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
        return items;
    // Takes the types from under "data" where the answer wraps them, and from the top level
    // otherwise.
    const auto& data = document.contains("data") ? document["data"] : document;
    for (auto member = data.cbegin(); member != data.cend(); ++member) {
        if (!member->is_object() || !member->contains("cu"))
            continue;
        // The parsed document is const, so the items are copied into a list of their own before
        // they are sorted.
        std::vector<nlohmann::json> list((*member)["cu"].begin(), (*member)["cu"].end());
        std::stable_sort(list.begin(), list.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
            return a.value("id", std::int64_t{0}) < b.value("id", std::int64_t{0});
        });
        for (const auto& item : list)
            items[member.key()].push_back(item.dump());
    }
    return items;
}

// Runs the tests of the suite against one server, while each test gets a new client, temporary
// folder and request record. What a restore changed is checked by opening the schedule again, so
// that the service's data is compared and not what the client still holds. CreateAndOpen leaves
// its schedule open, and a restore goes into the open one, so a test creates its target last.
class RestoreServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureApplication();
        s_service = std::make_unique<CServiceProcess>(FindServer());
        // The user has to exist before the first SetUp, which logs in with it.
        s_service->AddUser(kOwner, kPassword, "Owner");
    }
    // Ends the server with the suite instead of leaving it to the destruction of static objects at
    // program exit.
    static void TearDownTestSuite() { s_service.reset(); }

    void SetUp() override
    {
        // The record has to exist before the rig, whose transport takes a share of it. A new one
        // for each test also starts the count of restore requests at zero.
        m_record = std::make_shared<CRecordingTransport::Record>();
        rig = std::make_unique<ClientRig>(s_service->Url(), s_service->CaFile(),
                                          std::make_unique<CRecordingTransport>(m_record));
        rig->settings->SetBool("ShowRequestErrorMessage", false);
        // The restore calls of the client go through these two members, so they are set before any
        // test body runs.
        rig->client->restoreReaders = qmt_backup_io::CreateRestoreBackup;
        rig->client->restoreDriver = &qmt_backup_io::RestoreDriver();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // session.
        ASSERT_EQ(rig->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
    }

    std::u16string CreateAndOpen(const std::u16string& name, bool sampleData)
    {
        return CreateAndOpenSchedule(*rig, name, sampleData);
    }

    // The open schedule as the data entries of a backup: every item's full
    // text, in the writer's order.
    std::vector<std::string> Snapshot(const std::string& file, int perEntry = 25000)
    {
        // Writes a real backup from the client's loaded data and reads its entries back. To see
        // what the service holds after a restore, the schedule must be opened again first. The
        // description is left out of the result, as it holds no schedule items.
        qmt_backup_io::ScheduleBackupParameters parameters;
        parameters.data = rig->data.get();
        parameters.path = Wide(file);
        parameters.itemsPerDataFile = perEntry;
        parameters.schedule = rig->client->GetOpenSchedule();
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one.
        EXPECT_TRUE(qmt_backup_io::WriteScheduleBackup(parameters)) << Narrow(parameters.errorText);
        std::vector<std::string> texts;
        for (const auto& [name, text] : Entries(file))
            if (name != "velmora.json")
                texts.push_back(text);
        return texts;
    }

    // The open schedule's items as the service holds them, read again with
    // a full load.
    // The open schedule's items as a full load gives them, each its text.
    std::map<std::string, std::vector<std::string>> ServiceItemTexts(const std::u16string& apiId)
    {
        // Opening the schedule is what fills lastDataAnswer, so the answer is read right after it.
        // The lock is taken only once OpenSchedule has returned: Perform locks the same mutex, and
        // holding it here would leave the request waiting for ever.
        EXPECT_EQ(rig->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
        std::lock_guard<std::mutex> guard(m_record->lock);
        return DocumentItems(m_record->lastDataAnswer);
    }

    // Opens the schedule again like ServiceItemTexts but keeps only the ids. As a side effect the
    // client's data is loaded anew, so a Snapshot taken next shows the service's state.
    IdsByKey ServiceItems(const std::u16string& apiId)
    {
        EXPECT_EQ(rig->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
        std::lock_guard<std::mutex> guard(m_record->lock);
        return ItemIds({m_record->lastDataAnswer}, "cu");
    }

    // Counts over the whole test so far, not since the last call. A test that expects zero after
    // several restores therefore proves it for all of them together.
    std::size_t RestoreRequests()
    {
        std::lock_guard<std::mutex> guard(m_record->lock);
        std::size_t count = 0;
        for (const auto& target : m_record->targets)
            count += target.find("/restore/") != std::string::npos ? 1 : 0;
        return count;
    }

    // Static, because the test framework makes a new fixture object for each test while the server
    // has to outlast them.
    static inline std::unique_ptr<CServiceProcess> s_service;
    std::unique_ptr<ClientRig> rig;
    CTempFolder folder;

private:
    // Declared after the rig and so released before it. The transport's own share keeps the record
    // alive while the client is being taken down.
    std::shared_ptr<CRecordingTransport::Record> m_record;
};

// Takes a schedule with every item type through the writer, the archive and the restore into
// another schedule, then compares ids as the service gives them and full item texts as a second
// backup gives them.
TEST_F(RestoreServiceTest, RoundTripReproducesTheSchedule)
{
    const std::u16string sourceId = CreateAndOpen(u"Source plan", true);
    // The sample schedule with an item of every type it lacks, so that the
    // source holds every item type.
    ASSERT_EQ(rig->client->PostScheduleData(
                  uR"({"custom_shift": {"c": [{"employee_id": 1, "date": "2025-02-03", "name": "Fair",
                                              "short_name": "F", "actual_hours": 7.5}]},
                       "employee_access": {"c": [{"collaborator_id": 77, "employee_id": 1,
                                                  "permissions": "read-only"}]},
                       "group_access": {"c": [{"collaborator_id": 77, "group_id": 1, "permissions": "read-only"}]},
                       "leave_ban": {"c": [{"group_id": 1, "start": "2025-07-01", "end": "2025-07-31",
                                            "description": "Summer"}]},
                       "modified_shift": {"c": [{"employee_id": 1, "date": "2025-02-04", "shift_type_id": 1,
                                                 "actual_hours": 6.5}]},
                       "shift_type_restriction": {"c": [{"employee_id": 1, "shift_type_id": 1, "weekday": 2}]},
                       "special_period": {"c": [{"group_id": 1, "name": "Audit", "start": "2025-03-01",
                                                 "end": "2025-03-07"}]},
                       "surcharge_type": {"c": [{"name": "Night", "position": 1}]},
                       "user_setting": {"c": [{"collaborator_id": 77, "key": "StartView", "value": "week"}]},
                       "user_specification": {"c": [{"collaborator_id": 77, "rights": "restricted"}]}})",
                  u"", nullptr),
              0);
    // Read after the post above, so the added items are included. Opening the schedule again also
    // refreshes the client's data from which the snapshot below is written.
    const IdsByKey sourceItems = ServiceItems(sourceId);
    // Checks the test's own premise: a type missing from the source would be missing on both sides
    // of the later comparisons and pass without having been tested.
    for (const qmt_data_types::Type type : qmt_rest::kDataTypeTableOrder) {
        const std::string key(qmt_data_types::Types[type].key);
        EXPECT_FALSE(sourceItems.count(key) == 0 || sourceItems.at(key).empty()) << "the source holds no " << key;
    }
    // The small entry size forces several data entries, so the restore has to put the schedule
    // together from more than one. The next line fails if the sample ever gets too small for that.
    const auto source = Snapshot(folder.File("source.zip"), 2000);
    ASSERT_GT(source.size(), 1u) << "the sample schedule spans several entries";
    // A second opinion on the archive from a tool that shares no code with the writer.
    EXPECT_EQ(backup_test::Run("unzip -t -q '" + folder.File("source.zip") + "'"), 0);
    // The backup holds every item of the source, of every type: compared
    // with what the service holds, not with another backup.
    EXPECT_EQ(ItemIds(source, "c"), sourceItems);

    const std::u16string target = CreateAndOpen(u"Target plan", false);
    // Gives the target an item of its own. If the restore merged instead of replacing, it would
    // remain and the item comparisons below would differ.
    ASSERT_EQ(
        rig->client->PostScheduleData(
            u"{\"workplace\": {\"c\": [{\"name\": \"Replaced\", \"position\": 1, \"short_name\": \"R\"}]}}",
            u"", nullptr),
        0);
    // Starts at a value other than success, so the check for 0 below shows that the restore really
    // set it.
    int restResult = 99;
    ASSERT_EQ(rig->client->RestoreBackup(folder.WideFile("source.zip"), nullptr, &restResult, 0), 0)
        << Narrow(rig->log.empty() ? u"" : rig->log.back());
    EXPECT_EQ(restResult, 0);

    EXPECT_EQ(ServiceItems(target), sourceItems) << "the restored schedule holds the source's items";
    // Uses the same entry size as the source snapshot; with another one the number of entries
    // could differ although the items agree.
    const auto restored = Snapshot(folder.File("restored.zip"), 2000);
    ASSERT_EQ(restored.size(), source.size());
    EXPECT_EQ(ItemsById(restored), ItemsById(source));
}

// The target starts with the sample data, so a restore that only adds or updates items and never
// removes any would fail here.
TEST_F(RestoreServiceTest, EmptyScheduleBackupRestores)
{
    const std::u16string empty = CreateAndOpen(u"Empty plan", false);
    // What an empty schedule comes to in a backup is taken from a fresh one instead of being
    // written down as no items at all.
    const auto nothing = Snapshot(folder.File("empty.zip"));
    const std::u16string target = CreateAndOpen(u"Plan to empty", true);
    int restResult = 99;
    EXPECT_EQ(rig->client->RestoreBackup(folder.WideFile("empty.zip"), nullptr, &restResult, 0), 0)
        << Narrow(rig->log.empty() ? u"" : rig->log.back());
    ASSERT_EQ(rig->client->OpenSchedule(target.c_str(), u"", -1), 0);
    EXPECT_EQ(ItemsById(Snapshot(folder.File("after.zip"))), ItemsById(nothing));
}

TEST_F(RestoreServiceTest, CancelMidUploadLeavesTheScheduleUnchanged)
{
    CreateAndOpen(u"Cancel source", true);
    Snapshot(folder.File("source.zip"), 1000);
    const std::u16string target = CreateAndOpen(u"Cancel target", true);
    // Source and target both come from the sample schedule. This extra item tells them apart, so a
    // restore that went through despite the cancel could not pass for an unchanged target.
    ASSERT_EQ(rig->client->PostScheduleData(
                  u"{\"workplace\": {\"c\": [{\"name\": \"Kept\", \"position\": 9, \"short_name\": \"K\"}]}}",
                  u"", nullptr),
              0);
    const auto before = Snapshot(folder.File("before.zip"));

    auto reader = qmt_backup_io::CreateRestoreBackup(folder.WideFile("source.zip"), 8);
    ASSERT_NE(reader, nullptr);
    // The progress callback has no captures and gets its state through the context pointer, so the
    // count of calls is kept here, outside it.
    struct Cancel
    {
        std::vector<int> seen;
    } cancel;
    const int outcome = rig->client->RunRestore(
        *reader, nullptr,
        [](int percentage, void* context) {
            auto* state = static_cast<Cancel*>(context);
            state->seen.push_back(percentage);
            // After the second upload, as if the user pressed cancel.
            if (state->seen.size() == 3)
                throw CRestoreBackupException(CRestoreBackupException::CancelledByUser, u"");
        },
        &cancel);
    // The exception thrown by the callback must not leave RunRestore; it comes back as this
    // outcome.
    EXPECT_EQ(outcome, 2);
    // Shows that the cancel came in the middle. With fewer requests the unchanged schedule below
    // would prove nothing about an upload that had begun.
    EXPECT_GE(RestoreRequests(), 3u) << "the restore was started and two slices sent";
    EXPECT_FALSE(rig->LogContains(u"RestoreBackup failed")) << "a cancel is no failure";

    ASSERT_EQ(rig->client->OpenSchedule(target.c_str(), u"", -1), 0);
    EXPECT_EQ(ItemsById(Snapshot(folder.File("after.zip"))), ItemsById(before));
}

TEST_F(RestoreServiceTest, DamagedBackupsNeverReachTheService)
{
    const std::string chunk = R"({"workplace": {"c": [{"id": 1,"name": "Ward 1","position": 1}]}})";
    // Announces two data entries, which is what the archives below hold, so each case is refused
    // for its own damage and not for a wrong count.
    const std::string description = Description(2);
    // The undamaged archive, needed for the case that is cut short: half of it lacks the
    // directory, which a ZIP file has at its end.
    const std::string sound =
        BuildArchive({{"1.json", chunk}, {"2.json", chunk}, {"velmora.json", description}});
    struct Case
    {
        // Shown in the trace when a case fails; the last member is the number RestoreBackup has to
        // return for these bytes.
        const char* name;
        std::string bytes;
        int outcome;
    };
    // The values after an entry's content override what the archive says about it, while the
    // content stays as given. In the last case both entries are sound on their own: employee 101
    // is in each of them, so only a check across entries can find it.
    const Case cases[] = {
        {"data entry with a bad CRC",
         BuildArchive({{"1.json", chunk}, {"2.json", chunk, 8, 0xDEADBEEFu}, {"velmora.json", description}}),
         8},
        {"data entry larger than declared",
         BuildArchive({{"1.json", chunk}, {"2.json", chunk, 8, {}, {}, 10u}, {"velmora.json", description}}),
         8},
        {"data entry said to reach past the file",
         BuildArchive({{"1.json", chunk},
                       {"2.json", chunk, 0, {}, 0x10000u, 0x10000u},
                       {"velmora.json", description}}),
         11},
        {"data entry that is not a set of items",
         BuildArchive({{"1.json", chunk},
                       {"2.json", R"({"workplace": {"c": [1, 2]}})"},
                       {"velmora.json", description}}),
         11},
        {"description with a bad CRC",
         BuildArchive({{"1.json", chunk}, {"2.json", chunk}, {"velmora.json", description, 8, 1u}}), 11},
        {"cut short", sound.substr(0, sound.size() / 2), 11},
        {"an employee id twice",
         BuildArchive({{"1.json", R"({"employee": {"c": [{"id": 101,"lastname": "Adams"}]}})"},
                       {"2.json", R"({"employee": {"c": [{"id": 101,"lastname": "Other"}]}})"},
                       {"velmora.json", description}}),
         11},
    };
    const std::u16string target = CreateAndOpen(u"Untouched plan", true);
    const auto before = Snapshot(folder.File("before.zip"));
    // The cases share one target and none may change it, so one comparison after the loop is
    // enough. The request count is never reset, so once a case has sent a restore request the
    // later ones fail as well; the first failure is the one to look at.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.File("damaged.zip"), c.bytes);
        int restResult = 99;
        EXPECT_EQ(rig->client->RestoreBackup(folder.WideFile("damaged.zip"), nullptr, &restResult, 0),
                  c.outcome);
        EXPECT_EQ(RestoreRequests(), 0u) << "no request of a restore was sent";
    }
    ASSERT_EQ(rig->client->OpenSchedule(target.c_str(), u"", -1), 0);
    EXPECT_EQ(ItemsById(Snapshot(folder.File("after.zip"))), ItemsById(before));
}

} // namespace

namespace {

using damage::Kind;
using damage::Role;

// The backup of the sweep: groups, a leave type, two employees with a
// membership and an absence, in two data entries, and its description.
const std::string kMasterData =
    R"({"group": {"c": [{"id": 1,"name": "Company","parent_group_id": null},)"
    R"({"id": 2,"name": "Ward","parent_group_id": 1}]},"leave_type": {"c": [{"id": 1,"name": "Vacation",)"
    R"("short_name": "VA"}]}})";
// Depends on the other entry: the membership names group 2 and the absence leave type 1, both
// defined there. The absence also stands before the employee it belongs to, so a reference may
// point to an item that comes later.
const std::string kStaff =
    R"({"absence": {"c": [{"date": "2024-05-05","employee_id": 101,"id": 4,"leave_type_id": 1}]},)"
    R"("employee": {"c": [{"firstname": "Ann","id": 101,"lastname": "Adams"},{"firstname": "Ben","id": 102,)"
    R"("lastname": "Baker"}]},"membership": {"c": [{"employee_id": 101,"group_id": 2,"id": 1}]}})";

// The marks are found by their text, so a change to kMasterData has to be made in them too. Where
// « and » are used they enclose the part meant, and the text around them only finds the place. In
// the edits, group 2 already has group 1 as its parent, so giving group 1 the parent 2 is enough
// to close a circle.
damage::Document MasterData()
{
    damage::Document d(kMasterData);
    // These stand in for a number, so the short name, a text, brings its own list: "x" would be a
    // sound value for it.
    d.WrongValues({"\"x\"", "[]", "{}", "true", "1.5", "-1"})
        .Mark(Role::Text, "Company", "group's name")
        .Mark(Role::Text, "Vacation", "leave type's name")
        .MarkRecord("«{\"id\": 2,\"name\": \"Ward\",\"parent_group_id\": 1}»", "group item twice in a list")
        .Mark(Role::Text, "Ward", "group's name in an item")
        .MarkRecord("«\"name\": \"Company\",»", "member of an item")
        .MarkRecord("{«\"group\": {\"c\": [{\"id\": 1,\"name\": \"Company\",\"parent_group_id\": null},"
                    "{\"id\": 2,\"name\": \"Ward\",\"parent_group_id\": 1}]},»",
                    "data type of an entry")
        .Mark(Role::Value, "\"parent_group_id\": «1»", "group's parent")
        .MarkValue("\"short_name\": «\"VA\"»", "leave type's short name", {"7", "[]", "{}", "true", "null"})
        .Mark(Role::Reference, "\"parent_group_id\": «1»", "group's parent")
        .Mark(Role::Point, "«\"leave_type\"»", "data type")
        .Edit(Kind::Reference, "a group that is its own parent",
              {{"\"id\": 1,\"name\": \"Company\",\"parent_group_id\": null", "\"id\": 1,\"name\": \"Company\",\"parent_group_id\": 1"}})
        .Edit(Kind::Reference, "two groups each other's parent",
              {{"\"id\": 1,\"name\": \"Company\",\"parent_group_id\": null", "\"id\": 1,\"name\": \"Company\",\"parent_group_id\": 2"}})
        .Edit(Kind::Reference, "a second top group", {{"\"parent_group_id\": 1}", "\"parent_group_id\": null}"}});
    return d;
}

// Several places hold the same number, so some marks carry the text around it: "employee_id" 101
// followed by "id" 4 is the absence's, while the membership's is followed by "group_id".
damage::Document Staff()
{
    damage::Document d(kStaff);
    // The last value is 2 to the power of 32 plus 1. Cut to 32 bits it would become 1 and pass for
    // an ordinary id.
    d.WrongValues({"\"x\"", "[]", "{}", "true", "1.5", "-1", "4294967297"})
        .Mark(Role::Text, "Adams", "employee's last name")
        .Mark(Role::Text, "Baker", "employee's last name")
        .MarkRecord("«{\"firstname\": \"Ben\",\"id\": 102,\"lastname\": \"Baker\"}»", "employee item twice in a list")
        .MarkRecord("«\"lastname\": \"Adams\"»", "member of an item")
        .Mark(Role::Value, "\"date\": «\"2024-05-05\"»", "absence's date")
        .Mark(Role::Value, "\"id\": «102»", "employee's id")
        .Mark(Role::Reference, "\"employee_id\": «101»,\"id\": 4", "absence's employee")
        .Mark(Role::Reference, "\"leave_type_id\": «1»", "absence's leave type")
        .Mark(Role::Reference, "\"group_id\": «2»", "membership's group")
        .Mark(Role::Point, "«\"employee\"»", "data type")
        .Mark(Role::Point, "«\"membership\"»", "data type");
    return d;
}

} // namespace

// The current format against every kind of structural damage, at every
// marked place of its archive, its data entries and its description,
// restored through the client into the real service: the restore takes the
// backup whole, refuses it with its reason (the reader's, or the service's
// for what the file passes on as it stands: a reference that points
// nowhere, a value of the wrong kind), or names what it left out. Whole is
// allowed only where the damage kept the content, and then only with every
// item as the pristine backup restores it.
TEST_F(RestoreServiceTest, EveryKindOfDamageIsRestoredWholeRefusedOrNamed)
{
    // All variants go into this one schedule, which the loop brings back to the pristine content
    // after a variant that was not refused.
    const std::u16string target = CreateAndOpen(u"Swept plan", false);
    const damage::Document master = MasterData(), staff = Staff();
    // The file count is marked twice, as a value that may be of the wrong kind and as a count that
    // may not match the entries.
    damage::Document description(Description(2));
    description.WrongValues({"\"x\"", "[]", "true", "1.5", "-1"})
        .Mark(Role::Text, "Before the summer plan", "backup note")
        .MarkRecord("«\"file_count\": 2,»", "description member")
        .Mark(Role::Value, "\"file_count\": «2»", "file count")
        .Mark(Role::Count, "\"file_count\": «2»", "file count");
    // Builds the archive around text that is already damaged, so its checksums and sizes fit and
    // the damage lies in the JSON alone. Damage to the archive itself comes from ArchiveVariants.
    const auto archive = [](const std::string& first, const std::string& second, const std::string& about) {
        return BuildArchive({{"1.json", first}, {"2.json", second}, {"velmora.json", about}});
    };
    struct Swept
    {
        const char* part;
        damage::Variant variant;
        std::string bytes;
    };
    // Damages one part at a time and keeps the other two sound, so an outcome can be put down to
    // the place named in its row.
    std::vector<Swept> variants;
    for (const auto& v : master.Variants())
        variants.push_back({"1.json", v, archive(v.bytes, kStaff, description.Bytes())});
    for (const auto& v : staff.Variants())
        variants.push_back({"2.json", v, archive(kMasterData, v.bytes, description.Bytes())});
    for (const auto& v : description.Variants())
        variants.push_back({"velmora.json", v, archive(kMasterData, kStaff, v.bytes)});
    // Differs from the staff entry in one name of the same length, so it is valid content that can
    // still be told apart. It goes with index 1, which is 2.json counted from 0.
    std::string other = kStaff;
    other.replace(other.find("Adams"), 5, "Other");
    for (const auto& v : ArchiveVariants({{"1.json", kMasterData}, {"2.json", kStaff}, {"velmora.json", Description(2)}},
                                         1, other))
        variants.push_back({"archive", v, v.bytes});

    // What each kind may come to.
    const std::map<Kind, std::string> allowed = {
        {Kind::NameTwice, "R"}, {Kind::AfterTheEnd, "RW"}, {Kind::Cut, "R"},  {Kind::Encoding, "R"},
        {Kind::Reference, "R"}, {Kind::Count, "RL"},       {Kind::Size, "R"}, {Kind::WrongKind, "RL"},
    };

    WriteBytes(folder.File("swept.zip"), archive(kMasterData, kStaff, description.Bytes()));
    int restResult = 99;
    qmt_backup_io::RestoreReport pristineReport;
    // Calls the driver's function directly, because the report with the reason and the left-out
    // count is needed here.
    ASSERT_EQ(qmt_backup_io::RestoreBackup(*rig->client, folder.WideFile("swept.zip"), nullptr, &restResult, 0,
                                           &pristineReport),
              0)
        << Narrow(pristineReport.reason);
    ASSERT_EQ(pristineReport.leftOutCount, 0u);
    const auto pristine = ServiceItemTexts(target);
    // Makes sure the baseline holds real items. Were it empty because the answer could not be
    // read, a later unreadable answer would equal it and count as whole.
    ASSERT_EQ(pristine.at("employee").size(), 2u);

    damage::Table table;
    for (const Swept& swept : variants) {
        const std::string row = std::string(swept.part) + ", " + std::string(damage::Name(swept.variant.kind)) +
                                ": " + swept.variant.place;
        WriteBytes(folder.File("swept.zip"), swept.bytes);
        qmt_backup_io::RestoreReport report;
        const int outcome = qmt_backup_io::RestoreBackup(*rig->client, folder.WideFile("swept.zip"), nullptr,
                                                         &restResult, 0, &report);
        // Stays at Fault unless one of the branches below applies. A variant that changed the
        // content and yet was restored with nothing left out ends here, as does one that kept the
        // content but gave other items.
        damage::Outcome seen = damage::Outcome::Fault;
        if (outcome != 0) {
            seen = damage::Outcome::Refused;
            EXPECT_TRUE(!report.reason.empty() || outcome == 9) << row << ": a refusal gives its reason";
        } else if (report.leftOutCount != 0) {
            seen = damage::Outcome::LeftOut;
        } else if (swept.variant.sameContent && ServiceItemTexts(target) == pristine) {
            seen = damage::Outcome::Whole;
        }
        table.Add("format 6", swept.variant.kind, seen);
        const char letter = damage::Letter(seen);
        // Any value of the variable turns the rows on, even an empty one, since only its presence
        // is tested.
        if (std::getenv("VM_DAMAGE_VERBOSE"))
            std::cout << row << " | " << letter << " | " << Narrow(report.reason) << "\n";
        // A kind without an entry in the table fails, so a newly added kind of damage needs its
        // allowed outcomes written down there. An EXPECT lets the sweep go on and report every bad
        // row in one run.
        const auto cell = allowed.find(swept.variant.kind);
        EXPECT_TRUE(cell != allowed.end() && cell->second.find(letter) != std::string::npos)
            << row << " gave " << letter << " - " << Narrow(report.reason);
        // Whatever the damage, the schedule holds a whole backup afterwards:
        // the pristine one, restored again for the next variant.
        if (seen != damage::Outcome::Refused) {
            WriteBytes(folder.File("swept.zip"), archive(kMasterData, kStaff, description.Bytes()));
            ASSERT_EQ(qmt_backup_io::RestoreBackup(*rig->client, folder.WideFile("swept.zip"), nullptr,
                                                   &restResult, 0),
                      0);
        }
    }
    // Printed also when single rows have failed, so the outcomes can be seen together; a failed
    // ASSERT above ends the test before it.
    std::cout << table.Text();
}
