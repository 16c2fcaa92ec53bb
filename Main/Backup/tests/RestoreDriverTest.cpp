// The restore driver over the client's restore requests against a small
// test server that records them: the bodies of start and slices, slices that
// are never sent, a cancel in the middle, the outcomes before any request
// (also for a collaborator who is no administrator), and a client without
// the driver.

#include "PipelineAnswers.h"
#include "RestTestSupport.h"
#include "RestoreDriver.h"
#include "TestBackupReader.h"

#include <FileToolkit.h>
#include <ProgressRun.h>
#include <ProgressWnd.h>
#include <QPushButton>
#include <QTimer>
#include <ZipException.h>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qmt_rest;
using namespace qmt_rest::test;

namespace {

// Raises one failure a reader may meet, by number: 0 an exception the
// driver does not know, 1 a standard exception, 2 to 5 the readers'
// exception (damaged, not a backup, a newer data module, a run-time error),
// 6 a file error, 7 a zip error.
[[noreturn]] void RaiseFailure(int what)
{
    using qmt_backup::CRestoreBackupException;
    switch (what) {
    case 1:
        throw std::runtime_error("bad");
    case 2:
        throw CRestoreBackupException(CRestoreBackupException::DamagedFile, u"entry 3");
    case 3:
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    case 4:
        throw CRestoreBackupException(CRestoreBackupException::NewerDataModule, u"");
    case 5:
        throw CRestoreBackupException(CRestoreBackupException::RuntimeError, u"no collection");
    case 6:
        throw ftk::CFileTkException(ftk::CFileTkException::ReadFailed, EIO);
    case 7:
        throw ztk::CZipException(ztk::kZipTruncated);
    default:
        throw 42;
    }
}

// A reader that raises a failure (RaiseFailure's number; -1 none) while
// reading the description or the file.
struct CFailingReader : qmt_backup::CRestoreBackupBase
{
    using CRestoreBackupBase::CRestoreBackupBase;
    // For the readers that the client's factory makes.
    static inline int s_infoFailure = -1;
    int readFailure = -1;
    void GetInfo(std::uint32_t&, std::int32_t&, std::u16string&) override
    {
        if (s_infoFailure >= 0)
            RaiseFailure(s_infoFailure);
    }
    void Open() override {}
    void Read() override
    {
        if (readFailure >= 0)
            RaiseFailure(readFailure);
    }
    void Upload(std::int32_t) override {}
    std::int32_t GetScheduleId() override { return -1; }
};

// A restore fixture: a login, an open schedule of the caller's own (two
// schedules of another owner to open, "shared" with the caller as a plain
// collaborator, "administered" as an administrator) and the three restore
// requests of a service, all recorded; the client has the driver handed in
// as the program hands it in.
class RestoreDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        server.server().Post("/v1/login", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("QMT-Status", "success");
            res.set_content(LoginAnswer(Token(R"({"persistent": false})")), "application/json");
        });
        ServeOwnSchedule(server);
        ServeSchedule(server, "shared", false, false);
        ServeSchedule(server, "administered", false, true);
        server.server().Post(R"(/v1/schedules/\w+/restore/start)",
                             [this](const httplib::Request& req, httplib::Response& res) {
                                 if (Refuse(req, res))
                                     return;
                                 res.set_header("QMT-Status", "success");
                                 res.set_content(startAnswer, "application/json");
                             });
        server.server().Post(R"(/v1/schedules/\w+/restore/12/(data|finish))",
                             [this](const httplib::Request& req, httplib::Response& res) {
                                 if (Refuse(req, res))
                                     return;
                                 res.set_header("QMT-Status", "success");
                                 res.set_content(R"({"data": {}})", "application/json");
                             });
        char pattern[] = "/tmp/vm-restore-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        server.Start();
        rig = std::make_unique<ClientRig>("http://127.0.0.1:" + std::to_string(server.port()) + "/");
        rig->client->restoreReaders = MakeTestBackupReader;
        rig->client->restoreDriver = &qmt_backup_io::RestoreDriver();
        ASSERT_EQ(rig->client->Login(u"a@b.test", u"pw", false), 0);
        ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::u16string Backup(const std::vector<std::string>& entries, const std::string& app = "vm")
    {
        return MakeBackupZip(folder, entries, app);
    }

    std::vector<SeenRequest> RestoreRequests()
    {
        std::vector<SeenRequest> found;
        for (auto& seen : server.Seen())
            if (seen.path.find("/restore/") != std::string::npos)
                found.push_back(seen);
        return found;
    }

    // The service refuses the restore request whose path ends with
    // `refused` (empty: none).
    bool Refuse(const httplib::Request& req, httplib::Response& res)
    {
        if (refused.empty() || !req.path.ends_with(refused))
            return false;
        res.set_header("QMT-Status", "error");
        res.set_content(refusal, "application/json");
        return true;
    }

    TestServer server;
    std::unique_ptr<ClientRig> rig;
    std::string folder;
    std::string refused;
    std::string refusal = R"({"error": {"code": "server_error"}})";
    std::string startAnswer = R"({"data": {"id": 12}})";
};

TEST_F(RestoreDriverTest, UploadsEveryEntryBetweenStartAndFinish)
{
    const std::u16string path = Backup({R"({"employee": {"c": [{"id": 1, "lastname": "A"}]}})", "",
                                        "{\n  \"group\": {\n    \"c\": []\n  }\n}"});
    std::int32_t minimumDate = 2460432; // 2024-05-01
    int restResult = 99;
    EXPECT_EQ(rig->client->RestoreBackup(path, &minimumDate, &restResult, 0), 0);
    EXPECT_EQ(restResult, 0);
    const auto seen = RestoreRequests();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].path, "/v1/schedules/abc/restore/start");
    EXPECT_EQ(seen[0].body, "{\n    \"backed_up_schedule_id\": 4,\n    \"creator\": \"vm6\",\n"
                            "    \"min_date\": \"2024-05-01\"\n}");
    EXPECT_EQ(seen[1].body, R"({"schedule_data": {"employee": {"c": [{"id": 1,"lastname": "A"}]}}})");
    EXPECT_EQ(seen[2].body, R"({"schedule_data": {}})") << "an empty entry is a slice without items";
    EXPECT_EQ(seen[3].body, R"({"schedule_data": {"group": {"c": []}}})");
    EXPECT_EQ(seen[4].path, "/v1/schedules/abc/restore/12/finish");
    EXPECT_TRUE(rig->client->IsScheduleOpen()) << "the restore leaves the client's schedule open";
}

// The start request: the backed-up schedule (null when the backup names
// none), the creator code of the backup type, and the minimum date only when
// there is one (0 and 1 mean none); the restore id of the answer as the
// reader rules read it, and an answer without a usable id fails.
TEST_F(RestoreDriverTest, StartRequestAndTheRestoreIdOfItsAnswer)
{
    const struct
    {
        const char* name;
        std::int32_t scheduleId;
        std::int32_t minimumDate;
        std::int32_t type;
        std::string answer;
        int result;
        std::int32_t restoreId; // afterwards
        const char* body;
    } cases[] = {
        {"the current format", 4, 0, 8, R"({"data": {"id": 12}})", 0, 12,
         "{\n    \"backed_up_schedule_id\": 4,\n    \"creator\": \"vm6\"\n}"},
        {"an older format without a schedule", -1, 1, 1, R"({"data": {"id": "13"}})", 0, 13,
         "{\n    \"backed_up_schedule_id\": null,\n    \"creator\": \"qv2\"\n}"},
        {"with a minimum date", -1, 2460433, 6, R"({"data": {"id": 14.9}})", 0, 14,
         "{\n    \"backed_up_schedule_id\": null,\n    \"creator\": \"vm5\",\n    \"min_date\": "
         "\"2024-05-02\"\n}"},
        {"this system's format 3, an id given as a boolean", -1, 0, 2, R"({"data": {"id": true}})", 0, 1,
         "{\n    \"backed_up_schedule_id\": null,\n    \"creator\": \"vm3\"\n}"},
        {"the other product's format 4", -1, 0, 3, R"({"data": {"id": 15}})", 0, 15,
         "{\n    \"backed_up_schedule_id\": null,\n    \"creator\": \"qv4\"\n}"},
        {"this system's format 4", -1, 0, 4, R"({"data": {"id": 16}})", 0, 16,
         "{\n    \"backed_up_schedule_id\": null,\n    \"creator\": \"vm4\"\n}"},
        {"the other product's format 5", -1, 0, 5, R"({"data": {"id": 17}})", 0, 17,
         "{\n    \"backed_up_schedule_id\": null,\n    \"creator\": \"qv5\"\n}"},
        {"the other product's current format", 4, 0, 7, R"({"data": {"id": 18}})", 0, 18,
         "{\n    \"backed_up_schedule_id\": 4,\n    \"creator\": \"qv6\"\n}"},
        {"an unknown type", 0, 0, 9, R"({"data": {"id": 0}})", 0, 0,
         "{\n    \"backed_up_schedule_id\": 0,\n    \"creator\": \"\"\n}"},
        {"a negative id", 4, 0, 8, R"({"data": {"id": -1}})", 5, 99, nullptr},
        {"no id", 4, 0, 8, R"({"data": {}})", 5, 99, nullptr},
        {"an id that is no number", 4, 0, 8, R"({"data": {"id": [12]}})", 5, 99, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAnswer = c.answer;
        std::int32_t restoreId = 99;
        MessageRecorder messages;
        EXPECT_EQ(rig->client->StartRestore(c.scheduleId, &c.minimumDate, c.type, restoreId), c.result);
        EXPECT_EQ(restoreId, c.restoreId);
        EXPECT_EQ(messages.ids, c.result == 0 ? std::vector<int>{} : std::vector<int>{625});
        if (c.body) {
            EXPECT_EQ(RestoreRequests().back().body, c.body);
        }
    }
    // A restore whose start answer holds no usable id stops before any slice.
    startAnswer = R"({"data": {"id": -1}})";
    const std::size_t before = RestoreRequests().size();
    CTestBackupReader reader(Backup({R"({"group": {"c": []}})"}), 8);
    MessageRecorder messages;
    EXPECT_EQ(rig->client->RunRestore(reader, nullptr, nullptr, nullptr), 4);
    EXPECT_EQ(RestoreRequests().size(), before + 1);
}

TEST_F(RestoreDriverTest, EntriesThatAreNoSlicesAreNeverSent)
{
    using namespace std::string_literals;
    const std::string bad[] = {R"({"employee": {"c": [1]}})", R"({"evil": {"c": []}})",
                               R"({"employee": {"c": [], "d": [1]}})", R"([{"employee": {}}])", "not json",
                               // What a lenient reading would drop unseen: more after the object (the
                               // items after a zero byte or a line break), a member named twice, a
                               // name that is no UTF-8.
                               R"({"employee": {"c": []}}, "x": 1)",
                               "{\"absence\": {\"c\": []}}\0{\"fixed_shift\": {\"c\": [{\"id\": 1}]}}"s,
                               "{\"absence\": {\"c\": []}}\n{\"fixed_shift\": {\"c\": [{\"id\": 1}]}}",
                               R"({"holiday": {"c": [{"id": 1}]}, "holiday": {"c": []}})",
                               R"({"employee": {"c": [{"id": 1, "lastname": "Adams", "lastname": "Other"}]}})",
                               "{\"employee\": {\"c\": [{\"id\": 1, \"lastname\": \"Ad\xFFms\"}]}}"};
    for (const auto& entry : bad) {
        SCOPED_TRACE(entry);
        const std::size_t before = RestoreRequests().size();
        const std::u16string path = Backup({R"({"group": {"c": []}})", entry});
        int restResult = 99;
        MessageRecorder messages;
        std::int32_t minimumDate = 0;
        const int outcome = rig->client->RestoreBackup(path, &minimumDate, &restResult, 8);
        const auto seen = RestoreRequests();
        EXPECT_EQ(outcome, 5);
        EXPECT_EQ(restResult, 5);
        // The reason is the restore's message's, not a box of its own.
        EXPECT_TRUE(messages.ids.empty());
        EXPECT_FALSE(rig->client->RestoreRefusal().empty());
        ASSERT_EQ(seen.size(), before + 2) << "start and the good entry only; no finish";
        EXPECT_EQ(seen.back().path, "/v1/schedules/abc/restore/12/data");
    }
}

// A slice or finish that the service refuses for its data: the restore's
// outcome carries the service's reason (the planner reads it in the
// restore's message, and the log line names it), and no box of its own
// says the data were not valid without saying why. Any other failure keeps
// its own message.
TEST_F(RestoreDriverTest, TheServicesReasonForARefusedSliceOrFinishReachesThePlanner)
{
    const struct
    {
        const char* refused;
        std::string refusal;
        int outcome;
        std::u16string reason;
        std::vector<int> boxes;
    } cases[] = {
        {"/restore/12/data",
         R"({"error": {"code": "invalid_data", "message": "The restore slice holds employee 101 more than once."}})", 5,
         u"The restore slice holds employee 101 more than once.", {}},
        {"/restore/12/finish",
         R"({"error": {"code": "invalid_data", "message": "The restored absence 4 points at the missing leave_type 5."}})",
         6, u"The restored absence 4 points at the missing leave_type 5.", {}},
        {"/restore/12/finish", R"({"error": {"code": "server_error", "message": "disk full"}})", 6, u"", {690}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        refused = c.refused;
        refusal = c.refusal;
        const std::u16string path = Backup({R"({"group": {"c": []}})"});
        CTestBackupReader reader(path, 8);
        MessageRecorder messages;
        rig->log.clear();
        qmt_backup_io::RestoreReport report;
        EXPECT_EQ(qmt_backup_io::RunRestore(*rig->client, reader, nullptr, nullptr, nullptr, &report), c.outcome);
        EXPECT_EQ(report.reason, c.reason);
        EXPECT_EQ(messages.ids, c.boxes);
        if (!c.reason.empty()) {
            EXPECT_TRUE(rig->LogContains(u"Error code: " + Wide(std::to_string(c.outcome)) +
                                         u" - Error message: Unknown error. - " + c.reason));
        }
    }
}

// A cancel stops the restore at the next progress report and sends no
// finish; one that comes only with the last report, once the finish request
// has restored the schedule, has nothing left to cancel: the restore is
// done, and is reported so.
TEST_F(RestoreDriverTest, CancelledMidwaySendsNoFinish)
{
    const std::u16string path =
        Backup({R"({"group": {"c": []}})", R"({"group": {"c": []}})", R"({"group": {"c": []}})"});
    struct Case
    {
        const char* name;
        int cancelFrom; // the first percentage at which the user has pressed cancel
        int outcome;
        std::size_t requests; // restore requests sent
    };
    const Case cases[] = {
        {"after the first uploaded entry", 2, 2, 2},
        {"after the finish request", 100, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = RestoreRequests().size();
        CTestBackupReader reader(path, 8);
        std::int32_t minimumDate = 0;
        rig->log.clear();
        int cancelFrom = c.cancelFrom;
        const int outcome = rig->client->RunRestore(
            reader, &minimumDate,
            [](int percentage, void* context) {
                if (percentage >= *static_cast<int*>(context))
                    throw qmt_backup::CRestoreBackupException(
                        qmt_backup::CRestoreBackupException::CancelledByUser, u"");
            },
            &cancelFrom);
        EXPECT_EQ(outcome, c.outcome);
        const auto seen = RestoreRequests();
        ASSERT_EQ(seen.size(), before + c.requests);
        EXPECT_EQ(seen.back().path, c.outcome == 0 ? "/v1/schedules/abc/restore/12/finish"
                                                   : "/v1/schedules/abc/restore/12/data");
        EXPECT_FALSE(rig->LogContains(u"RestoreBackup failed")) << "a cancel is no failure";
    }
}

// The restore shows its progress in the toolkit's window at once; its
// Cancel (there unless the settings take it away) stops the restore before
// the next request, and the service, which stages a restore, keeps the
// schedule as it was: no finish request is sent.
TEST_F(RestoreDriverTest, ThePlannerCancelsTheRestoreInItsProgressWindow)
{
    const std::u16string path =
        Backup({R"({"group": {"c": []}})", R"({"group": {"c": []}})", R"({"group": {"c": []}})"});
    struct Case
    {
        const char* name;
        const char* allowCancel; // the setting's value; null: not set
        bool button;
        int outcome;
    };
    const Case cases[] = {
        {"the setting left as it is", nullptr, true, 2},
        {"cancel switched off", "0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.allowCancel != nullptr)
            rig->settings->SetBool("RestoreBackupAllowCancel", c.allowCancel[0] == '1');
        const std::size_t before = RestoreRequests().size();
        bool windowShown = false, buttonShown = false;
        // Runs at the first events the restore lets through: the window is
        // up by then, and the planner presses its button.
        QTimer::singleShot(0, [&] {
            qmt_controls::CProgressRun* run = qmt_controls::CProgressRun::Current();
            CProgressWnd* window = run != nullptr ? run->Window() : nullptr;
            windowShown = window != nullptr && window->isVisible();
            buttonShown = windowShown && window->CancelButton() != nullptr && window->CancelButton()->isVisible();
            if (buttonShown)
                window->CancelButton()->click();
        });
        std::int32_t minimumDate = 0;
        int restResult = 99;
        const int outcome = rig->client->RestoreBackup(path, &minimumDate, &restResult, 8);
        EXPECT_TRUE(windowShown);
        EXPECT_EQ(buttonShown, c.button);
        EXPECT_EQ(outcome, c.outcome);
        const auto seen = RestoreRequests();
        if (c.outcome == 2) {
            EXPECT_EQ(seen.size(), before) << "cancelled before the first request";
        } else {
            ASSERT_EQ(seen.size(), before + 5);
            EXPECT_EQ(seen.back().path, "/v1/schedules/abc/restore/12/finish");
        }
        EXPECT_EQ(qmt_controls::CProgressRun::Current(), nullptr) << "the window is gone";
    }
}

TEST_F(RestoreDriverTest, OutcomesBeforeAnyRequest)
{
    std::int32_t outcome = -1;
    EXPECT_EQ(rig->client->RestoreBackup(Wide(folder + "/missing.zip").c_str(), 0, &outcome), 5);
    EXPECT_EQ(outcome, 9) << "no reader takes a file that does not exist";
    const std::u16string other = Backup({"{}"}, "xx");
    EXPECT_EQ(rig->client->RestoreBackup(other.c_str(), 0, &outcome), 5);
    EXPECT_EQ(outcome, 9) << "a backup of another application";
    rig->client->CloseSchedule();
    EXPECT_EQ(rig->client->RestoreBackup(Backup({"{}"}).c_str(), 0, &outcome), 5);
    EXPECT_EQ(outcome, 3);
    EXPECT_TRUE(RestoreRequests().empty());

    // In a schedule of another owner only its administrators restore: any
    // other collaborator gets 4 before the file is read or a request sent.
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "an administrator" : "a collaborator without the admin flag");
        ASSERT_EQ(rig->client->OpenSchedule(admin ? u"administered" : u"shared", u"", -1), 0);
        CTestBackupReader reader(Backup({R"({"group": {"c": []}})"}), 8);
        const std::size_t before = RestoreRequests().size();
        EXPECT_EQ(rig->client->RunRestore(reader, nullptr, nullptr, nullptr), admin ? 0 : 4);
        EXPECT_EQ(RestoreRequests().size() - before, admin ? 3u : 0u) << "start, one slice and finish";
    }
    // A reader without a file gets 4 before any request, also from an administrator.
    CTestBackupReader nameless(u"", 8);
    const std::size_t before = RestoreRequests().size();
    EXPECT_EQ(rig->client->RunRestore(nameless, nullptr, nullptr, nullptr), 4);
    EXPECT_EQ(RestoreRequests().size(), before);
}

// A request of the restore that the service refuses ends the restore with
// its outcome and one log line naming the file, the outcome and the
// description; a failed start or finish is logged like a failed upload.
TEST_F(RestoreDriverTest, AFailedRequestIsLoggedWithTheFileTheOutcomeAndTheDescription)
{
    const struct
    {
        const char* refused;
        int outcome;
        std::size_t requests; // restore requests sent
    } cases[] = {
        {"/restore/start", 4, 1},
        {"/restore/12/data", 5, 2},
        {"/restore/12/finish", 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        refused = c.refused;
        const std::size_t before = RestoreRequests().size();
        const std::u16string path = Backup({R"({"group": {"c": []}})"});
        CTestBackupReader reader(path, 8);
        MessageRecorder messages;
        rig->log.clear();
        EXPECT_EQ(rig->client->RunRestore(reader, nullptr, nullptr, nullptr), c.outcome);
        EXPECT_NE(reader.lastResult, 0) << "the refused request's result is kept";
        EXPECT_EQ(RestoreRequests().size(), before + c.requests);
        const std::u16string line = u"RestoreBackup failed for file \"" + path + u"\" - Error code: " +
                                    Wide(std::to_string(c.outcome)) + u" - Error message: ";
        EXPECT_TRUE(rig->LogContains(line + u"Unknown error.")) << "the description of a failed request";
    }
}

// What a reader raises while reading decides the outcome and the message
// logged: an exception the driver does not know, each code of the readers'
// exception with the detail text after the description, and the errors of
// the file and zip toolkits.
TEST_F(RestoreDriverTest, UnknownExceptionsAndDetailTextsAreLoggedAsDescribed)
{
    const std::u16string path = Backup({R"({"group": {"c": []}})"});
    const std::u16string fileError =
        ftk::CFileTkException(ftk::CFileTkException::ReadFailed, EIO).GetErrorDescription();
    const std::u16string zipError = Wide(ztk::CZipException(ztk::kZipTruncated).what());
    const struct
    {
        int what;
        int outcome;
        std::u16string message;
        std::u16string reason; // for the planner's message
    } cases[] = {
        {0, 1, u"Unknown error", u""},
        {1, 1, u"Unknown error", u""},
        {2, 11, u"Error in backup file. - entry 3", u"entry 3"},
        {3, 9, u"File is not a backup file for the application or this application version.", u""},
        {4, 12, u"Unknown error.", u""},
        {5, 1, u"Runtime error. - no collection", u"no collection"},
        {6, 7, fileError, fileError},
        {7, 8, zipError, zipError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFailingReader reader(path, 8);
        reader.readFailure = c.what;
        rig->log.clear();
        qmt_backup_io::RestoreReport report;
        EXPECT_EQ(qmt_backup_io::RunRestore(*rig->client, reader, nullptr, nullptr, nullptr, &report), c.outcome);
        EXPECT_TRUE(rig->LogContains(u"RestoreBackup failed for file \"" + path + u"\" - Error code: " +
                                     Wide(std::to_string(c.outcome)) + u" - Error message: " + c.message));
        EXPECT_EQ(report.reason, c.reason);
    }
    EXPECT_TRUE(RestoreRequests().empty());
}

// What a reader raises while reading the description decides the
// detection: a file of another kind (or a zip or unknown error) goes on to
// the next format and ends as no backup; a backup that needs a newer data
// module, a damaged backup, a reader's run-time error and a file that
// cannot be read end it, the last three with a log line.
TEST_F(RestoreDriverTest, DetectionByWhatTheReaderRaises)
{
    rig->client->restoreReaders = [](const std::u16string& path,
                                     std::int32_t type) -> std::unique_ptr<qmt_backup::CRestoreBackupBase> {
        return std::make_unique<CFailingReader>(path, type);
    };
    const std::u16string path = Backup({R"({"group": {"c": []}})"});
    const struct
    {
        int raise;
        int result;
        std::u16string logged; // the start of the log line; empty: none
    } cases[] = {
        {3, 9, u""},
        {4, 12, u""},
        {2, 11, u"The backup file \"" + path + u"\" is damaged - Error: entry 3"},
        {5, 7, u"Runtime error for reading backup file \"" + path + u"\" - Error: no collection"},
        {6, 7, u"Read file error for file \"" + path + u"\""},
        {7, 9, u""},
        {0, 9, u""},
        {1, 9, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raise);
        CFailingReader::s_infoFailure = c.raise;
        rig->log.clear();
        std::int32_t type = 0;
        std::uint32_t date = 0;
        std::int32_t minutes = 0;
        std::u16string note;
        EXPECT_EQ(rig->client->ReadBackupFileInfo(path, type, date, minutes, note), c.result);
        if (!c.logged.empty()) {
            EXPECT_TRUE(rig->LogContains(c.logged));
        }
    }
    CFailingReader::s_infoFailure = -1;
    EXPECT_TRUE(RestoreRequests().empty());
}

// What a reader left out is logged, a line each, and handed to the caller;
// the texts kept are bounded, the count is not.
TEST_F(RestoreDriverTest, WhatTheReaderLeftOutIsLoggedAndReported)
{
    struct CLeavingOutReader : qmt_backup::CRestoreBackupBase
    {
        using CRestoreBackupBase::CRestoreBackupBase;
        std::size_t notes = 0;
        void GetInfo(std::uint32_t&, std::int32_t&, std::u16string&) override {}
        void Open() override {}
        void Read() override
        {
            for (std::size_t i = 0; i < notes; ++i)
                NoteLeftOut(u"Item " + Wide(std::to_string(i + 1)) + u" was left out.", LeftOutRecord);
        }
        void Upload(std::int32_t restoreId) override
        {
            lastResult = rest->UploadRestoreData(restoreId, R"({"group": {"c": []}})");
        }
        std::int32_t GetScheduleId() override { return -1; }
    };
    const std::u16string path = Backup({R"({"group": {"c": []}})"});
    const std::u16string line = u"RestoreBackup of file \"" + path + u"\" left out: ";
    for (const std::size_t notes : {std::size_t{0}, std::size_t{2}, qmt_backup::CRestoreBackupBase::kMaxLeftOutTexts + 2}) {
        SCOPED_TRACE(notes);
        CLeavingOutReader reader(path, 8);
        reader.notes = notes;
        rig->log.clear();
        qmt_backup_io::RestoreReport report;
        EXPECT_EQ(qmt_backup_io::RunRestore(*rig->client, reader, nullptr, nullptr, nullptr, &report), 0);
        EXPECT_EQ(report.leftOutCount, notes);
        EXPECT_EQ(report.leftOut.size(), std::min(notes, qmt_backup::CRestoreBackupBase::kMaxLeftOutTexts));
        EXPECT_EQ(rig->LogContains(line + u"Item 1 was left out."), notes != 0);
        EXPECT_EQ(rig->LogContains(line + u"Item 1001 was left out."), false) << "the texts kept are logged";
        EXPECT_EQ(rig->LogContains(line + u"and 2 more."), notes > 2);
    }
}

// The planner's message shows the first texts of what was left out: those
// that matter most come first (a whole group before its records, records
// before values read in part), each kind in the order of the file, and the
// texts kept past the bound are those that matter most. The log keeps the
// order of the file.
TEST_F(RestoreDriverTest, WhatMattersMostIsToldFirst)
{
    struct CWeighingReader : qmt_backup::CRestoreBackupBase
    {
        using CRestoreBackupBase::CRestoreBackupBase;
        std::vector<std::pair<std::u16string, LeftOutWeight>> notes;
        void GetInfo(std::uint32_t&, std::int32_t&, std::u16string&) override {}
        void Open() override {}
        void Read() override
        {
            for (const auto& [text, weight] : notes)
                NoteLeftOut(text, weight);
        }
        void Upload(std::int32_t restoreId) override
        {
            lastResult = rest->UploadRestoreData(restoreId, R"({"group": {"c": []}})");
        }
        std::int32_t GetScheduleId() override { return -1; }
    };
    using Base = qmt_backup::CRestoreBackupBase;
    const std::u16string path = Backup({R"({"group": {"c": []}})"});
    CWeighingReader reader(path, 8);
    for (int i = 1; i <= 16; ++i)
        reader.notes.emplace_back(u"Line " + Wide(std::to_string(i)) + u": a value read in part.", Base::LeftOutValue);
    reader.notes.emplace_back(u"Line 17: a record left out.", Base::LeftOutRecord);
    reader.notes.emplace_back(u"Group 7 (Ward) is not below the top group and is not restored.", Base::LeftOutWhole);
    rig->log.clear();
    qmt_backup_io::RestoreReport report;
    ASSERT_EQ(qmt_backup_io::RunRestore(*rig->client, reader, nullptr, nullptr, nullptr, &report), 0);
    ASSERT_EQ(report.leftOut.size(), 18u);
    EXPECT_EQ(report.leftOut[0], u"Group 7 (Ward) is not below the top group and is not restored.");
    EXPECT_EQ(report.leftOut[1], u"Line 17: a record left out.");
    EXPECT_EQ(report.leftOut[2], u"Line 1: a value read in part.");
    EXPECT_EQ(report.leftOut[17], u"Line 16: a value read in part.");
    EXPECT_EQ(rig->log.back(), u"RestoreBackup of file \"" + path + u"\" left out: " +
                                   u"Group 7 (Ward) is not below the top group and is not restored.");

    // Past the bound, a text that matters more takes the place of one that
    // matters less.
    CWeighingReader many(path, 8);
    for (std::size_t i = 0; i < Base::kMaxLeftOutTexts; ++i)
        many.notes.emplace_back(u"A value read in part.", Base::LeftOutValue);
    many.notes.emplace_back(u"Group 7 (Ward) is not below the top group and is not restored.", Base::LeftOutWhole);
    ASSERT_EQ(qmt_backup_io::RunRestore(*rig->client, many, nullptr, nullptr, nullptr, &report), 0);
    EXPECT_EQ(report.leftOutCount, Base::kMaxLeftOutTexts + 1);
    ASSERT_EQ(report.leftOut.size(), Base::kMaxLeftOutTexts);
    EXPECT_EQ(report.leftOut.front(), u"Group 7 (Ward) is not below the top group and is not restored.");
}

// Without the driver the client's restore members restore nothing, send
// nothing and say so: never a restore that silently did nothing.
TEST_F(RestoreDriverTest, AClientWithoutTheDriverFailsEveryRestore)
{
    rig->client->restoreDriver = nullptr;
    const std::u16string path = Backup({R"({"group": {"c": []}})"});
    std::int32_t outcome = -1;
    EXPECT_EQ(rig->client->RestoreBackup(path.c_str(), 0, &outcome), 5);
    EXPECT_EQ(outcome, 1);
    int restResult = 99;
    EXPECT_EQ(rig->client->RestoreBackup(path, nullptr, &restResult, 8), 1);
    EXPECT_EQ(restResult, 99) << "no request ran";
    std::int32_t type = 0;
    std::uint32_t date = 0;
    std::int32_t minutes = 0;
    std::u16string note;
    EXPECT_EQ(rig->client->ReadBackupFileInfo(path, type, date, minutes, note), 1);
    CTestBackupReader reader(path, 8);
    EXPECT_EQ(rig->client->RunRestore(reader, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(RestoreRequests().empty());
    EXPECT_TRUE(rig->LogContains(u"No restore driver is installed."));
}

} // namespace
