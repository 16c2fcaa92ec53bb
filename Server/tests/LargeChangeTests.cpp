// Large changes, written a slice per transaction: readers see the schedule
// before or after them, never a part; one that fails leaves nothing; other
// accounts are served between the slices, while the schedule's own writers
// wait for them. The tests hold the write between two slices
// (ServiceOptions::betweenSlices) and look at what is answered meanwhile.
#include "ScheduleData.h"
#include "TestService.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <csignal>
#include <future>
#include <poll.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <tuple>

namespace vm::server::test {
namespace {

// A change that takes three slices: two full ones and one item more.
constexpr std::size_t kThreeSlices = 2 * kItemsPerSlice + 1;

class LargeChangeTest : public OwnedScheduleFixture
{
protected:
    void SetUp() override
    {
        OwnedScheduleFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto setUp = post(
            owner,
            {{"employee",
              {{"c",
                Json::array({{{"firstname", "Ann"}}, {{"firstname", "Ben"}}, {{"firstname", "Cem"}}})}}}},
            open(owner));
        ASSERT_EQ(setUp.qmtStatus, "success") << setUp.body;
    }

    Json open(const std::string& token, const std::string& schedule = "")
    {
        auto answer = call("GET", "schedules/" + (schedule.empty() ? apiId : schedule) + "/data", token);
        EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
        return answer.json;
    }

    // A change (null `data`: a refresh) against the markers of `document`.
    Answer post(const std::string& token, const Json& data, const Json& document, bool admin = true,
                const std::string& rights = "full", const Json& restricted = Json(),
                const httplib::Headers& extra = {})
    {
        Json body = {{"update_query", updateQuery(document, admin, rights, restricted)}};
        if (!data.is_null())
            body["schedule_data"] = data;
        return call("POST", "schedules/" + apiId + "/data", token, body, extra);
    }

    // `count` new notes; the employee of note i is `employeeOf(i)`.
    static Json notes(std::size_t count, const std::function<Json(std::size_t)>& employeeOf)
    {
        Json items = Json::array();
        for (std::size_t i = 0; i < count; ++i) {
            char date[16];
            std::snprintf(date, sizeof date, "2024-%02zu-%02zu", 1 + i / 28 % 12, 1 + i % 28);
            items.push_back(
                {{"employee_id", employeeOf(i)}, {"date", date}, {"text", "Call " + std::to_string(i)}});
        }
        return items;
    }

    static std::size_t count(const Json& document, const char* key, const char* list = "cu")
    {
        return document.contains(key) && document[key].contains(list) ? document[key][list].size() : 0;
    }

    // Rows of the schedule's data that no reader may see: of a revision
    // above the data revision.
    std::int64_t unpublishedRows()
    {
        auto c = dataOf(apiId);
        auto row = c->query("SELECT COUNT(*) FROM items WHERE schedule_id = ? AND revision > "
                            "(SELECT data_revision FROM schedule_data WHERE schedule_id = ?)");
        row.bind(1, scheduleIdOf(apiId)).bind(2, scheduleIdOf(apiId));
        row.step();
        return row.getInt(0);
    }

    std::int64_t storedInt(const std::string& sql)
    {
        auto c = dataOf(apiId);
        auto row = c->query(sql);
        row.bind(1, scheduleIdOf(apiId));
        return row.step() ? row.getInt(0) : 0;
    }

    // Another account (other@example.org, logged in as `other`) with a
    // schedule of its own (`otherApi`).
    void addOtherAccount()
    {
        addUser("other@example.org");
        other = login("other@example.org");
        otherApi = createSchedule(other, "Other plan");
    }

    // A change of the other account's schedule, from its markers as they
    // stand.
    Answer postOther(const Json& data)
    {
        return call("POST", "schedules/" + otherApi + "/data", other,
                    Json{{"schedule_data", data},
                         {"update_query", updateQuery(open(other, otherApi), true, "full")}});
    }

    // Waits until `condition` holds, as long as a service may take.
    static bool waitFor(const std::function<bool()>& condition)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kHangLimitSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::string other, otherApi;
};

// What the readers of the schedule see: the owner's full document, the
// owner's refresh from the markers of `before`, the schedule's record count,
// and a restricted collaborator's full document and refresh.
using Seen = std::tuple<std::size_t, std::size_t, std::string, std::size_t, std::size_t, Json, std::string,
                        std::size_t, std::string>;

TEST_P(LargeChangeTest, AReaderSeesTheScheduleBeforeOrAfterALargeChangeNeverAPart)
{
    addUser("restricted@example.org");
    const auto collaborator = invite(owner, apiId, "restricted@example.org", "restricted");
    ASSERT_EQ(post(owner,
                   {{"user_specification",
                     {{"c", Json::array({{{"collaborator_id", collaborator}, {"rights", "restricted"}}})}}},
                    {"employee_access",
                     {{"c", Json::array({{{"collaborator_id", collaborator},
                                          {"employee_id", 1},
                                          {"permissions", "read-only"}}})}}}},
                   open(owner))
                  .qmtStatus,
              "success");
    const auto restricted = login("restricted@example.org");
    const Json lists = {{"read-only", {1}}};
    const auto before = open(owner);
    const auto restrictedBefore = open(restricted);
    // A new employee that the collaborator may see, and its notes: a slice
    // holds items of one type, and the readers look after the third (the
    // employee, its access, the first notes).
    const Json change = {{"employee", {{"c", Json::array({{{"firstname", "Dan"}}})}}},
                         {"employee_access",
                          {{"c", Json::array({{{"collaborator_id", collaborator},
                                               {"employee_id", -1},
                                               {"permissions", "read-only"}}})}}},
                         {"note", {{"c", notes(kThreeSlices, [](std::size_t) { return Json(-1); })}}}};
    const auto seen = [&] {
        const auto full = open(owner);
        const auto refreshed = post(owner, Json(), before);
        const auto record = call("GET", "schedules/" + apiId + "?rsrc=1", owner);
        const auto restrictedFull = open(restricted);
        const auto restrictedRefresh = post(restricted, Json(), restrictedBefore, false, "restricted", lists);
        return Seen{count(full, "note"),
                    count(full, "employee"),
                    full["timestamps"]["sdb"].get<std::string>(),
                    count(refreshed.json, "note"),
                    count(refreshed.json, "employee"),
                    record.data()["record_count"],
                    restrictedFull["restricted_access"].dump(),
                    count(restrictedFull, "employee"),
                    restrictedRefresh.errorCode()};
    };
    const auto old = seen();
    EXPECT_EQ(std::get<0>(old), 0u);
    std::vector<Seen> meanwhile;
    {
        std::function<void()> third;
        int slices = 0;
        m_betweenSlices = [&] {
            if (++slices == 3 && third)
                third();
        };
        CheckHold hold(third);
        auto posting = std::async(std::launch::async, [&] { return post(owner, change, before); });
        ASSERT_TRUE(hold.reached());
        meanwhile.push_back(seen());
        hold.release();
        const auto posted = posting.get();
        ASSERT_EQ(posted.qmtStatus, "success") << posted.body.substr(0, 300);
        EXPECT_EQ(count(posted.json, "note"), kThreeSlices);
        m_betweenSlices = nullptr;
    }
    for (const auto& during : meanwhile)
        EXPECT_EQ(during, old) << "a reader saw a part of the change";
    const auto now = seen();
    EXPECT_EQ(std::get<0>(now), kThreeSlices);
    EXPECT_EQ(std::get<1>(now), 4u);
    EXPECT_EQ(std::get<3>(now), kThreeSlices);
    EXPECT_EQ(std::get<5>(now),
              std::get<5>(old).get<std::int64_t>() + 2 + static_cast<std::int64_t>(kThreeSlices));
    EXPECT_EQ(std::get<7>(now), 2u) << "the collaborator sees the new employee";
    EXPECT_EQ(std::get<8>(now), "user_role_changed") << "its accesses changed";
    // One revision for the whole change.
    const auto revisionOf = [](const std::string& sdb) { return std::stoll(sdb.substr(sdb.find(':') + 1)); };
    EXPECT_EQ(revisionOf(std::get<2>(now)), revisionOf(std::get<2>(old)) + 1);
    EXPECT_EQ(unpublishedRows(), 0);
}

// A restricted collaborator's every answer comes from one state of the
// schedule: its document, its refresh and its record count, each held once
// it has read the collaborator's role, while the owner publishes a change
// that makes a group the collaborator sees, its requirements and a
// workplace (which every collaborator sees). Whether the change is written
// in one transaction or a slice at a time, the held answer shows the
// schedule before it, whole, under the revision before it; the refresh
// from there brings the group with all its requirements.
TEST_P(LargeChangeTest, ARestrictedAnswerComesFromOneStateWhileAChangeIsPublished)
{
    addUser("restricted@example.org");
    const auto collaborator = invite(owner, apiId, "restricted@example.org", "restricted");
    ASSERT_EQ(post(owner,
                   {{"group", {{"c", Json::array({{{"name", "Ward"}}})}}},
                    {"shift_type", {{"c", Json::array({{{"name", "Early"}}})}}},
                    {"user_specification",
                     {{"c", Json::array({{{"collaborator_id", collaborator}, {"rights", "restricted"}}})}}},
                    {"group_access",
                     {{"c", Json::array({{{"collaborator_id", collaborator},
                                          {"group_id", 1},
                                          {"permissions", "read-only"}}})}}}},
                   open(owner))
                  .qmtStatus,
              "success");
    const auto restricted = login("restricted@example.org");
    // The employees the collaborator's client holds (those without a
    // membership belong to the group it may read).
    const auto listsOf = [](const Json& document) {
        Json lists = {{"read-only", Json::array()}, {"read-and-write", Json::array()}};
        for (const auto& entry : document.at("restricted_access"))
            lists[entry.at("permissions").get<std::string>()].push_back(entry.at("id"));
        return lists;
    };
    const auto revisionOf = [](const Json& document) {
        const auto sdb = document["timestamps"]["sdb"].get<std::string>();
        return std::stoll(sdb.substr(sdb.find(':') + 1));
    };
    const auto recordCount = [&] {
        const auto record = call("GET", "schedules/" + apiId + "?rsrc=1", restricted);
        EXPECT_EQ(record.qmtStatus, "success") << record.body;
        return record.data()["record_count"].get<std::int64_t>();
    };
    // What the collaborator holds of the change: its groups, its
    // requirements and its workplaces.
    using Held = std::tuple<std::size_t, std::size_t, std::size_t>;
    const auto held = [&](const Json& document) {
        return Held{count(document, "group"), count(document, "shift_requirement"),
                    count(document, "workplace")};
    };
    enum class Reader
    {
        Document,
        Refresh,
        RecordCount
    };
    const struct
    {
        Reader reader;
        std::size_t requirements; // more than a slice holds: written a slice at a time
    } cases[] = {
        {Reader::Document, 60},       {Reader::Refresh, 60},       {Reader::RecordCount, 60},
        {Reader::Document, kThreeSlices}, {Reader::Refresh, kThreeSlices}, {Reader::RecordCount, kThreeSlices},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.reader)) + " beside a change of " +
                     std::to_string(c.requirements) + " requirements");
        const auto before = open(restricted);
        const auto countBefore = recordCount();
        Json requirements = Json::array();
        for (std::size_t i = 0; i < c.requirements; ++i)
            requirements.push_back({{"group_id", -1}, {"shift_type_id", 1}, {"weekday", static_cast<int>(i % 7)}});
        const Json change = {{"group", {{"c", Json::array({{{"name", "Night"}, {"parent_group_id", 1}}})}}},
                             {"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}},
                             {"shift_requirement", {{"c", requirements}}}};
        Answer answer;
        std::int64_t countHeld = 0;
        {
            CheckHold hold(m_whileAnswering);
            auto reading = std::async(std::launch::async, [&] {
                if (c.reader == Reader::RecordCount)
                    countHeld = recordCount();
                else if (c.reader == Reader::Document)
                    answer.json = open(restricted);
                else
                    answer = post(restricted, Json(), before, false, "restricted", listsOf(before));
            });
            ASSERT_TRUE(hold.reached());
            const auto published = post(owner, change, open(owner));
            ASSERT_EQ(published.qmtStatus, "success") << published.body.substr(0, 300);
            hold.release();
            reading.get();
        }
        const auto after = open(restricted);
        ASSERT_EQ(std::get<1>(held(after)), std::get<1>(held(before)) + c.requirements);
        if (c.reader == Reader::RecordCount) {
            EXPECT_EQ(countHeld, countBefore) << "a record count of no whole state";
            EXPECT_EQ(recordCount(), countBefore + 2 + static_cast<std::int64_t>(c.requirements));
            continue;
        }
        // The held answer: the schedule before the change, under its revision
        // (a refresh carries every group the collaborator sees).
        EXPECT_EQ(revisionOf(answer.json), revisionOf(before)) << "the answer claims the change's revision";
        if (c.reader == Reader::Document)
            EXPECT_EQ(held(answer.json), held(before)) << "the document holds a part of the change";
        else
            EXPECT_EQ(held(answer.json), Held(count(before, "group"), 0, 0))
                << "the refresh holds a part of the change";
        // The refresh from there brings the whole change: the new group with
        // every item of the groups it sees.
        const auto refreshed = post(restricted, Json(), answer.json, false, "restricted", listsOf(answer.json));
        ASSERT_EQ(refreshed.qmtStatus, "success") << refreshed.body.substr(0, 300);
        EXPECT_EQ(revisionOf(refreshed.json), revisionOf(after));
        EXPECT_EQ(count(refreshed.json, "group"), count(after, "group"));
        EXPECT_EQ(count(refreshed.json, "shift_requirement"), count(after, "shift_requirement"))
            << "the refresh leaves out requirements of the group it brings";
        EXPECT_EQ(count(refreshed.json, "workplace"), 1u);
    }
}

// A large change that fails after some of its slices were written (its last
// slice names an employee deleted while the change was checked) is answered
// with the refusal and leaves nothing: no item, no reference, no claim, no
// id taken; the next change numbers its items and its revision as if it had
// never been. Another account's change stored between its slices (an
// employee and a note, whose ids are those of the large change's first
// items) stays.
TEST_P(LargeChangeTest, ALargeChangeThatFailsMidwayLeavesNothing)
{
    addOtherAccount();
    auto document = open(owner);
    const auto noteIds =
        "SELECT COALESCE(MAX(last_id), 0) FROM id_counters WHERE schedule_id = ? AND type = " +
        std::to_string(type::Note);
    const auto idsBefore = storedInt(noteIds);
    const auto referencesBefore = storedInt("SELECT COUNT(*) FROM item_references WHERE schedule_id = ?");
    // The notes of the last slice are Cem's.
    const auto change =
        notes(kThreeSlices, [](std::size_t i) { return Json(i < 2 * kItemsPerSlice ? 1 : 3); });
    int slicesWritten = 0;
    std::function<void()> firstSlice;
    m_betweenSlices = [&] {
        if (++slicesWritten == 1 && firstSlice)
            firstSlice();
    };
    Answer refused;
    {
        CheckHold checking(m_whileCheckingChanges);
        CheckHold between(firstSlice);
        auto posting = std::async(std::launch::async, [&, before = document] {
            return post(owner, {{"note", {{"c", change}}}}, before);
        });
        ASSERT_TRUE(checking.reached());
        const auto deleted = post(owner, {{"employee", {{"d", Json::array({3})}}}}, document);
        ASSERT_EQ(deleted.qmtStatus, "success") << deleted.body;
        document = deleted.json;
        checking.release();
        ASSERT_TRUE(between.reached());
        const auto others = postOther({{"employee", {{"c", Json::array({{{"firstname", "Eve"}}})}}},
                                       {"note", {{"c", notes(1, [](std::size_t) { return Json(-1); })}}}});
        ASSERT_EQ(others.qmtStatus, "success") << others.body;
        between.release();
        refused = posting.get();
    }
    m_betweenSlices = nullptr;
    EXPECT_EQ(refused.errorCode(), "invalid_data") << refused.body.substr(0, 300);
    EXPECT_EQ(slicesWritten, 2) << "the change failed in its last slice";
    EXPECT_EQ(count(open(owner), "note"), 0u);
    const auto othersNow = open(other, otherApi);
    EXPECT_EQ(count(othersNow, "note"), 1u) << "the other account's change went with the failed one";
    EXPECT_EQ(count(othersNow, "employee"), 1u);
    EXPECT_EQ(unpublishedRows(), 0);
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM item_references WHERE schedule_id = ?"), referencesBefore);
    EXPECT_EQ(storedInt("SELECT staged_revision FROM schedule_data WHERE schedule_id = ?"), 0);
    EXPECT_EQ(storedInt(noteIds), idsBefore);
    const auto sdb = document["timestamps"]["sdb"].get<std::string>();
    const auto next =
        post(owner, {{"note", {{"c", notes(1, [](std::size_t) { return Json(1); })}}}}, document);
    ASSERT_EQ(next.qmtStatus, "success") << next.body;
    EXPECT_EQ(next.json["note"]["cu"][0]["id"], idsBefore + 1);
    EXPECT_EQ(next.json["timestamps"]["sdb"].get<std::string>(),
              sdb.substr(0, sdb.find(':') + 1) +
                  std::to_string(std::stoll(sdb.substr(sdb.find(':') + 1)) + 1));
}

// What a large change leaves behind when the service stops in its middle (a
// crash): its claim and the items of its slices. No reader sees them, and the
// next writer of the schedule drops them before it writes.
TEST_P(LargeChangeTest, WhatAnInterruptedLargeChangeLeftIsDroppedByTheNextWriter)
{
    const auto document = open(owner);
    const auto scheduleId = scheduleIdOf(apiId);
    {
        auto c = dataOf(apiId);
        Transaction transaction(*c, Transaction::Kind::Write);
        c->query("UPDATE schedule_data SET staged_revision = data_revision + 1 WHERE schedule_id = ?")
            .bind(1, scheduleId)
            .run();
        for (std::int64_t id = 1; id <= 3; ++id) {
            c->query("INSERT INTO items (schedule_id, type, id, owner_id, revision, body) SELECT ?, ?, ?, 1, "
                     "staged_revision, ? FROM schedule_data WHERE schedule_id = ?")
                .bind(1, scheduleId)
                .bind(2, type::Note)
                .bind(3, id)
                .bind(4, R"({"date":"2024-01-01","employee_id":1,"id":)" + std::to_string(id) +
                             R"(,"text":"x"})")
                .bind(5, scheduleId)
                .run();
            c->query(
                 "INSERT INTO item_references (schedule_id, source_type, source_id, target_type, target_id) "
                 "VALUES (?, ?, ?, ?, 1)")
                .bind(1, scheduleId)
                .bind(2, type::Note)
                .bind(3, id)
                .bind(4, type::Employee)
                .run();
        }
        transaction.commit();
    }
    EXPECT_EQ(count(open(owner), "note"), 0u) << "a reader saw what the interrupted change left";
    const auto next = post(owner, {{"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}}}, document);
    ASSERT_EQ(next.qmtStatus, "success") << next.body;
    EXPECT_EQ(count(next.json, "note"), 0u);
    EXPECT_EQ(count(open(owner), "note"), 0u);
    EXPECT_EQ(unpublishedRows(), 0);
    EXPECT_EQ(storedInt("SELECT staged_revision FROM schedule_data WHERE schedule_id = ?"), 0);
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM item_references WHERE schedule_id = ? AND source_type = " +
                        std::to_string(type::Note)),
              0);
}

// Between the slices of a large change another account changes its own
// schedule and logs in; answered while the large change is held there.
TEST_P(LargeChangeTest, AnotherAccountIsServedWhileALargeChangeIsWritten)
{
    addOtherAccount();
    CheckHold hold(m_betweenSlices);
    auto posting = std::async(std::launch::async, [&] {
        return post(owner,
                    {{"note", {{"c", notes(kThreeSlices, [](std::size_t i) { return Json(1 + i % 3); })}}}},
                    open(owner));
    });
    ASSERT_TRUE(hold.reached());
    const auto otherChange = postOther({{"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}}});
    EXPECT_EQ(otherChange.qmtStatus, "success") << otherChange.body;
    EXPECT_TRUE(hold.holding()) << "the other account's change waited for the large change";
    EXPECT_FALSE(login("other@example.org").empty());
    EXPECT_TRUE(hold.holding()) << "the other account's login waited for the large change";
    hold.release();
    const auto posted = posting.get();
    ASSERT_EQ(posted.qmtStatus, "success") << posted.body.substr(0, 300);
    EXPECT_EQ(count(posted.json, "note"), kThreeSlices);
}

// A change of the same schedule while a large change is written waits for it
// and is stored after it, as two changes of one schedule always are: its
// ids and its revision follow the large change's, and its answer (a refresh
// from the markers it held) carries the large change's items too.
TEST_P(LargeChangeTest, AChangeOfTheSameScheduleWaitsForTheLargeChange)
{
    const auto document = open(owner);
    CheckHold hold(m_betweenSlices);
    auto large = std::async(std::launch::async, [&] {
        return post(owner, {{"note", {{"c", notes(kThreeSlices, [](std::size_t) { return Json(2); })}}}},
                    document);
    });
    ASSERT_TRUE(hold.reached());
    auto small = std::async(std::launch::async, [&] {
        return post(owner, {{"note", {{"c", notes(1, [](std::size_t) { return Json(1); })}}}}, document);
    });
    ASSERT_TRUE(waitFor([&] {
        return Database::waitingForStaging() > 0 ||
               small.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    EXPECT_NE(small.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "the schedule's other change did not wait for the large one";
    EXPECT_TRUE(hold.holding());
    hold.release();
    const auto largeAnswer = large.get();
    const auto smallAnswer = small.get();
    ASSERT_EQ(largeAnswer.qmtStatus, "success") << largeAnswer.body.substr(0, 300);
    ASSERT_EQ(smallAnswer.qmtStatus, "success") << smallAnswer.body.substr(0, 300);
    // Stored after it: its ids and its revision follow the large change's.
    const auto smallId = smallAnswer.json["note"]["cu"].back()["id"].get<std::int64_t>();
    EXPECT_EQ(smallId, static_cast<std::int64_t>(kThreeSlices) + 1);
    const auto revisionOf = [&](std::int64_t note) {
        return storedInt("SELECT revision FROM items WHERE schedule_id = ? AND type = " +
                         std::to_string(type::Note) + " AND id = " + std::to_string(note));
    };
    EXPECT_EQ(revisionOf(smallId), revisionOf(1) + 1);
    EXPECT_EQ(count(smallAnswer.json, "note"), kThreeSlices + 1);
    EXPECT_EQ(count(open(owner), "note"), kThreeSlices + 1);
}

// The change log of a large change holds one row per new item, as that of
// any change. A large change sent again under its id while the first is
// still being written (a client that gave up waiting for its answer) waits
// for it and is stored once.
TEST_P(LargeChangeTest, ALargeChangeIsLoggedAndStoredOnceUnderItsId)
{
    ASSERT_EQ(call("PUT", "schedules/" + apiId, owner, Json{{"change_log", true}}).qmtStatus, "success");
    const auto document = open(owner);
    const Json change = {{"note", {{"c", notes(kThreeSlices, [](std::size_t) { return Json(1); })}}}};
    const httplib::Headers id = {{"QMT-Change-Id", "large-change-of-the-test-0001"}};
    const auto send = [&] { return post(owner, change, document, true, "full", Json(), id); };
    Answer first, again;
    {
        CheckHold hold(m_betweenSlices);
        auto sending = std::async(std::launch::async, send);
        ASSERT_TRUE(hold.reached());
        auto sendingAgain = std::async(std::launch::async, send);
        ASSERT_TRUE(waitFor([&] {
            return Database::waitingForStaging() > 0 ||
                   sendingAgain.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
        EXPECT_NE(sendingAgain.wait_for(std::chrono::seconds(0)), std::future_status::ready)
            << "the change sent again did not wait for the first";
        hold.release();
        first = sending.get();
        again = sendingAgain.get();
    }
    ASSERT_EQ(first.qmtStatus, "success") << first.body.substr(0, 300);
    ASSERT_EQ(again.qmtStatus, "success") << again.body.substr(0, 300);
    EXPECT_EQ(again.headers.count("QMT-Change-Repeated"), 1u);
    EXPECT_EQ(count(open(owner), "note"), kThreeSlices);
    const auto log = call("GET", "schedules/" + apiId + "/change-log?offset=0&limit=1", owner);
    ASSERT_EQ(log.qmtStatus, "success") << log.body;
    EXPECT_EQ(log.data()["total_record_count"], static_cast<std::int64_t>(kThreeSlices));
    ASSERT_EQ(log.data()["records"].size(), 1u);
    const auto newest = log.data()["records"][0];
    EXPECT_EQ(newest["table_name"], "data_note");
    EXPECT_EQ(newest["operation"], "create");
    const auto& last = first.json["note"]["cu"].back();
    EXPECT_EQ(newest["record_id"], last["id"]);
    auto details = Json::parse(newest["details"].get<std::string>());
    details["user_request"] = 1;
    EXPECT_EQ(details, last);
}

// The caller's role is checked again where a large change is published: an
// admin who is made a plain collaborator while its change is written gets
// user_role_changed, and the change leaves nothing.
TEST_P(LargeChangeTest, ALargeChangeWhoseCallerLostItsRoleMeanwhileIsNotPublished)
{
    addUser("admin@example.org");
    const auto collaborator = invite(owner, apiId, "admin@example.org", "full", true);
    const auto admin = login("admin@example.org");
    const auto document = open(admin);
    Answer answer;
    {
        CheckHold hold(m_betweenSlices);
        auto posting = std::async(std::launch::async, [&] {
            return post(admin, {{"note", {{"c", notes(kThreeSlices, [](std::size_t) { return Json(1); })}}}},
                        document);
        });
        ASSERT_TRUE(hold.reached());
        const auto demoted =
            call("PUT", "schedules/" + apiId + "/collaborators/" + std::to_string(collaborator), owner,
                 Json{{"admin", false}});
        ASSERT_EQ(demoted.qmtStatus, "success") << demoted.body;
        hold.release();
        answer = posting.get();
    }
    EXPECT_EQ(answer.errorCode(), "user_role_changed") << answer.body.substr(0, 300);
    EXPECT_EQ(count(open(owner), "note"), 0u);
    EXPECT_EQ(unpublishedRows(), 0);
    EXPECT_EQ(storedInt("SELECT staged_revision FROM schedule_data WHERE schedule_id = ?"), 0);
}

VM_ON_EVERY_STORE(LargeChangeTest);

// ---- every kind of large write -------------------------------------------------------------

// What a full document holds: every item by data type and id, without the
// marks of a change.
using Content = std::map<std::string, std::map<std::int64_t, Json>>;

Content contentOf(const Json& document)
{
    Content content;
    for (const auto& [key, value] : document.items())
        if (dataTypeByKey(key) && value.contains("cu"))
            for (auto item : value["cu"]) {
                item.erase("user_request");
                content[key][item["id"].get<std::int64_t>()] = item;
            }
    return content;
}

// A large write of one kind on a schedule made for it (see
// LargeWriteTest::prepareSchedule): how it is written, over the owner's
// markers of a document, and what the owner's full document holds after it.
struct LargeWrite
{
    const char* name;
    std::function<Answer(const Json& document)> write;
    std::function<Content(const Content& before)> after;
};

class LargeWriteTest : public LargeChangeTest
{
protected:
    void SetUp() override
    {
        LargeChangeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addUser("restricted@example.org");
    }

    // The employee of prepared note `i` (from 1).
    static int employeeOfNote(std::size_t i) { return 1 + static_cast<int>(i % 3); }

    // A schedule of the owner for one large write, which becomes the
    // fixture's schedule: three employees, its change log on, two groups
    // (Root and Ward, which has no members yet), a restricted collaborator
    // who sees employee 1 and group Ward (logged in as `restricted`), and
    // kThreeSlices notes (note i of employeeOfNote(i)), the last one deleted.
    void prepareSchedule(const std::string& name)
    {
        apiId = createSchedule(owner, name);
        ASSERT_EQ(call("PUT", "schedules/" + apiId, owner, Json{{"change_log", true}}).qmtStatus, "success");
        const auto collaborator = invite(owner, apiId, "restricted@example.org", "restricted");
        const auto access = [collaborator](const char* member, int id) {
            return Json{{"collaborator_id", collaborator}, {member, id}, {"permissions", "read-only"}};
        };
        const auto prepared = post(
            owner,
            {{"employee",
              {{"c", Json::array({{{"firstname", "Ann"}}, {{"firstname", "Ben"}}, {{"firstname", "Cem"}}})}}},
             {"group", {{"c", Json::array({{{"name", "Root"}}, {{"name", "Ward"}}})}}},
             {"user_specification",
              {{"c", Json::array({{{"collaborator_id", collaborator}, {"rights", "restricted"}}})}}},
             {"group_access", {{"c", Json::array({access("group_id", 2)})}}},
             {"employee_access", {{"c", Json::array({access("employee_id", 1)})}}}},
            open(owner));
        ASSERT_EQ(prepared.qmtStatus, "success") << prepared.body;
        const auto noted = post(owner, {{"note", {{"c", preparedNotes()}}}}, prepared.json);
        ASSERT_EQ(noted.qmtStatus, "success") << noted.body.substr(0, 300);
        ASSERT_EQ(post(owner, {{"note", {{"d", Json::array({kThreeSlices})}}}}, noted.json).qmtStatus, "success");
        beforeLastChange = noted.json;
        if (restricted.empty())
            restricted = login("restricted@example.org");
    }

    // The prepared notes as posted, and one of them as stored.
    static Json preparedNotes()
    {
        return notes(kThreeSlices, [](std::size_t i) { return Json(employeeOfNote(i + 1)); });
    }
    static Json preparedNote(std::int64_t id)
    {
        auto note = preparedNotes()[static_cast<std::size_t>(id - 1)];
        note["id"] = id;
        return note;
    }

    // The large writes of every kind, each on a schedule of its own. Each
    // holds several slices.
    std::vector<LargeWrite> writes()
    {
        const auto change = [this](const Json& data) {
            return [this, data](const Json& document) { return post(owner, data, document); };
        };
        const auto newNotes = notes(kThreeSlices, [](std::size_t) { return Json(1); });
        const auto withNewNotes = [newNotes](Content content) {
            for (std::size_t i = 0; i < newNotes.size(); ++i) {
                auto note = newNotes[i];
                const auto id = static_cast<std::int64_t>(kThreeSlices + 1 + i);
                note["id"] = id;
                content["note"][id] = note;
            }
            return content;
        };
        Json updates = Json::array(), deletions = Json::array();
        for (std::int64_t id = 1; id < static_cast<std::int64_t>(kThreeSlices); ++id) {
            updates.push_back({{"id", id}, {"text", "Updated " + std::to_string(id)}});
            deletions.push_back(id);
        }
        // A backup of two employees and kThreeSlices notes of its own texts.
        Json backupNotes = Json::array();
        Content backup;
        for (std::int64_t id = 1; id <= static_cast<std::int64_t>(kThreeSlices); ++id) {
            Json note = {{"id", id},
                         {"employee_id", 1 + id % 2},
                         {"date", "2025-01-" + std::string(id % 28 < 9 ? "0" : "") + std::to_string(1 + id % 28)},
                         {"text", "Restored " + std::to_string(id)}};
            backupNotes.push_back(note);
            backup["note"][id] = note;
        }
        for (std::int64_t id : {1, 2})
            backup["employee"][id] = {{"id", id}, {"firstname", "Restored " + std::to_string(id)}};
        return {
            {"creates", change({{"note", {{"c", newNotes}}}}), withNewNotes},
            {"updates", change({{"note", {{"u", updates}}}}),
             [](Content content) {
                 for (auto& [id, note] : content["note"])
                     note["text"] = "Updated " + std::to_string(id);
                 return content;
             }},
            {"deletes", change({{"note", {{"d", deletions}}}}),
             [](Content content) {
                 content.erase("note");
                 return content;
             }},
            // Creations of more than a slice, an update, an undelete and a
            // deletion with its cascade in one document.
            {"creates, updates, undeletes and deletes",
             change({{"employee", {{"d", Json::array({3})}}},
                     {"note",
                      {{"c", newNotes},
                       {"u", Json::array({{{"id", 1}, {"text", "Updated 1"}}})},
                       {"ud", Json::array({kThreeSlices})}}}}),
             [withNewNotes](Content content) {
                 content["employee"].erase(3);
                 for (auto note = content["note"].begin(); note != content["note"].end();)
                     note = note->second["employee_id"] == 3 ? content["note"].erase(note) : std::next(note);
                 content["note"][1]["text"] = "Updated 1";
                 content["note"][kThreeSlices] = preparedNote(kThreeSlices);
                 return withNewNotes(content);
             }},
            // What a restricted collaborator may see, written beside more
            // than a slice of notes: its rights (read-only from restricted)
            // and memberships that show it employees 2 and 3.
            {"rights and memberships",
             change({{"user_specification", {{"u", Json::array({{{"id", 1}, {"rights", "read-only"}}})}}},
                     {"membership",
                      {{"c", Json::array({{{"employee_id", 2}, {"group_id", 2}}, {{"employee_id", 3}, {"group_id", 2}}})}}},
                     {"note", {{"c", newNotes}}}}),
             [withNewNotes](Content content) {
                 content["user_specification"][1]["rights"] = "read-only";
                 content["membership"][1] = {{"id", 1}, {"employee_id", 2}, {"group_id", 2}};
                 content["membership"][2] = {{"id", 2}, {"employee_id", 3}, {"group_id", 2}};
                 return withNewNotes(content);
             }},
            {"restore finish",
             [this, backupNotes, backup](const Json&) {
                 const auto started = call("POST", "schedules/" + apiId + "/restore/start", owner,
                                           Json{{"backed_up_schedule_id", nullptr}, {"creator", "vm6"}});
                 EXPECT_EQ(started.qmtStatus, "success") << started.body;
                 const auto restore = "schedules/" + apiId + "/restore/" + started.data()["id"].dump();
                 Json employees = Json::array();
                 for (const auto& [id, employee] : backup.at("employee"))
                     employees.push_back(employee);
                 const Json slice = {{"employee", {{"c", employees}}}, {"note", {{"c", backupNotes}}}};
                 EXPECT_EQ(call("POST", restore + "/data", owner, Json{{"schedule_data", slice}}).qmtStatus,
                           "success");
                 return call("POST", restore + "/finish", owner);
             },
             [backup](const Content&) { return backup; }},
        };
    }

    // What the readers of the schedule see: the owner's full document, the
    // owner's refresh from `before` (its revision and whether it lists a
    // change) and from before the last change of prepareSchedule (what it
    // lists), the record count, the restricted collaborator's full document
    // and record count, and the change log's length.
    Json seen(const Json& before)
    {
        const auto full = open(owner);
        const auto refreshed = post(owner, Json(), before);
        auto older = post(owner, Json(), beforeLastChange).json;
        older.erase("timestamps");
        older.erase("user");
        older.erase("schedule");
        const auto record = call("GET", "schedules/" + apiId + "?rsrc=1", owner);
        const auto restrictedFull = open(restricted);
        const auto restrictedRecord = call("GET", "schedules/" + apiId + "?rsrc=1", restricted);
        const auto log = call("GET", "schedules/" + apiId + "/change-log?offset=0&limit=1", owner);
        bool listsAChange = false;
        for (const auto& [key, value] : refreshed.json.items())
            listsAChange = listsAChange || (dataTypeByKey(key) && key != "group");
        return {{"document", contentOf(full)},
                {"refresh", refreshed.json.contains("timestamps") ? refreshed.json["timestamps"]["sdb"] : Json()},
                {"refresh lists a change", listsAChange},
                {"refresh from before the last change", older},
                {"record count", record.qmtStatus == "success" ? record.data()["record_count"] : Json()},
                {"restricted document", contentOf(restrictedFull)},
                {"restricted record count",
                 restrictedRecord.qmtStatus == "success" ? restrictedRecord.data()["record_count"] : Json()},
                {"change log", log.qmtStatus == "success" ? log.data()["total_record_count"] : Json()}};
    }

    // What the store holds beside the items that a reader does not see: rows
    // of a revision above the data revision, published versions kept for
    // the readers, references, the claim, the ids of notes handed out.
    std::vector<std::int64_t> storeState()
    {
        return {unpublishedRows(),
                storedInt("SELECT COUNT(*) FROM replaced_items WHERE schedule_id = ?"),
                storedInt("SELECT COUNT(*) FROM item_references WHERE schedule_id = ?"),
                storedInt("SELECT staged_revision FROM schedule_data WHERE schedule_id = ?"),
                storedInt("SELECT COALESCE(MAX(last_id), 0) FROM id_counters WHERE schedule_id = ? AND type = " +
                          std::to_string(type::Note)),
                storedInt("SELECT COUNT(*) FROM change_log WHERE schedule_id = ?")};
    }

    // The published versions kept for the readers go once the answer has
    // left: none are left once the drops scheduled have ended, however long
    // the machine takes.
    bool replacedItemsGone()
    {
        waitUntil([] { return Service::replacedDropsPending() == 0; });
        return storedInt("SELECT COUNT(*) FROM replaced_items WHERE schedule_id = ?") == 0;
    }

    std::string restricted;
    Json beforeLastChange; // the owner's markers before prepareSchedule's last change
};

// Every kind of large write shows its schedule's readers the schedule as it
// was, whole, after each of its slices (the owner's document and refresh,
// the record counts, a restricted collaborator's document, the change log),
// and as it is after the write, whole and under one revision, once it is
// published; what it kept for the readers meanwhile goes.
TEST_P(LargeWriteTest, EveryKindAppearsAtOnceAndWholeToEveryReader)
{
    for (const auto& write : writes()) {
        SCOPED_TRACE(write.name);
        prepareSchedule(std::string("Plan ") + write.name);
        const auto before = open(owner);
        const auto old = seen(before);
        std::vector<Json> meanwhile;
        m_betweenSlices = [&] { meanwhile.push_back(seen(before)); };
        const auto written = write.write(before);
        m_betweenSlices = nullptr;
        ASSERT_EQ(written.qmtStatus, "success") << written.body.substr(0, 300);
        EXPECT_GE(meanwhile.size(), 2u) << "written in one transaction";
        for (std::size_t slice = 0; slice < meanwhile.size(); ++slice)
            EXPECT_EQ(meanwhile[slice], old) << "a reader saw a part of the write after slice " << slice + 1;
        const auto after = open(owner);
        EXPECT_EQ(contentOf(after), write.after(contentOf(before)));
        const auto revisionOf = [](const std::string& sdb) { return std::stoll(sdb.substr(sdb.find(':') + 1)); };
        if (std::string(write.name) != "restore finish") {
            EXPECT_EQ(revisionOf(after["timestamps"]["sdb"]), revisionOf(before["timestamps"]["sdb"]) + 1)
                << "one revision for the whole write";
            // The collaborator sees the notes of the employees it may see
            // (of all of them once it is no longer restricted), and the
            // record count counts what it sees.
            const auto restrictedDocument = open(restricted);
            std::set<Json> visible;
            for (const auto& entry : restrictedDocument.value("restricted_access", Json::array()))
                visible.insert(entry["id"]);
            auto notesSeen = contentOf(after)["note"];
            if (restrictedDocument.contains("restricted_access"))
                std::erase_if(notesSeen, [&](const auto& note) { return !visible.count(note.second["employee_id"]); });
            const auto restrictedAfter = contentOf(restrictedDocument);
            EXPECT_EQ(restrictedAfter.count("note") ? restrictedAfter.at("note") : decltype(notesSeen)(), notesSeen);
            std::size_t items = 0;
            for (const auto& [key, list] : restrictedAfter)
                items += list.size();
            EXPECT_EQ(call("GET", "schedules/" + apiId + "?rsrc=1", restricted).data()["record_count"],
                      static_cast<std::int64_t>(items));
        }
        EXPECT_EQ(unpublishedRows(), 0);
        EXPECT_TRUE(replacedItemsGone());
    }
}

// On SQLite a slice holds the store's writer lock, which every other
// account's change waits for, for the time the service is given
// (ServiceOptions::sliceTime), whatever its items: given next to none, the
// slices after a change's first take the fewest items, and every kind of
// large write is still written whole. On MariaDB, where a slice holds no
// lock that others wait for, the slices keep kItemsPerSlice items.
TEST_P(LargeWriteTest, SlicesKeptToTheTimeGivenWriteEveryKindWhole)
{
    m_sliceTime = std::chrono::nanoseconds(1);
    reopenStore();
    const bool sqlite = storeKind() == StoreKind::Sqlite;
    for (const auto& write : writes()) {
        SCOPED_TRACE(write.name);
        prepareSchedule(std::string("Plan ") + write.name);
        const auto before = open(owner);
        std::size_t slices = 0;
        m_betweenSlices = [&] { ++slices; };
        const auto written = write.write(before);
        m_betweenSlices = nullptr;
        ASSERT_EQ(written.qmtStatus, "success") << written.body.substr(0, 300);
        EXPECT_EQ(contentOf(open(owner)), write.after(contentOf(before)));
        EXPECT_EQ(unpublishedRows(), 0);
        EXPECT_TRUE(replacedItemsGone());
        if (std::string(write.name) == "restore finish")
            continue; // a restore's slices are those the client uploaded
        // The notes after the first slice's, in slices of the fewest items.
        const auto slicesOfTheFewest = (kThreeSlices - kItemsPerSlice) / kFewestItemsPerSlice;
        if (sqlite)
            EXPECT_GE(slices, slicesOfTheFewest);
        else
            EXPECT_LT(slices, slicesOfTheFewest);
    }
}

// The items of a slice on SQLite, from the last slice's pace and the time
// a slice may take.
TEST(SliceItems, FitTheTimeWithinTheirBounds)
{
    using namespace std::chrono_literals;
    const struct
    {
        std::size_t planned, taken;
        std::chrono::nanoseconds held, target;
        std::size_t items;
    } cases[] = {
        {1000, 1000, 80ms, 40ms, 500},          // twice as slow as asked: half the items
        {1000, 1000, 20ms, 40ms, 1000},         // quicker: never more than kItemsPerSlice
        {50, 50, 1ms, 40ms, 100},               // much quicker: twice the last at most
        {400, 3, 1ms, 40ms, 120},               // the end of a part: the pace of the items it took
        {1000, 1000, 1h, 40ms, 50},             // however slow: the fewest items
        {1000, 1000, 1ns, 1h, 1000},            // a target of hours over nanoseconds does not overflow
        {1000, 0, 0ns, 40ms, 1000},             // nothing taken, nothing learnt
        {50, 0, 0ns, 40ms, 100},
        {1000, 1000, 40ms, 40ms, 1000},         // as asked: the same
        {500, 500, 40ms, 40ms, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(itemsForNextSlice(c.planned, c.taken, c.held, c.target), c.items)
            << c.planned << " planned, " << c.taken << " taken in " << c.held.count() << " ns";
}

// Every kind of large write that fails midway (its store fails after its
// second slice) leaves the schedule as it was, to its readers and in the
// store: no row of its own, none of the published versions it kept, the
// references, the claim, the ids and the change log as before. Written
// again, it is stored whole.
TEST_P(LargeWriteTest, EveryKindThatFailsMidwayLeavesNothing)
{
    for (const auto& write : writes()) {
        SCOPED_TRACE(write.name);
        prepareSchedule(std::string("Plan ") + write.name);
        const auto before = open(owner);
        const auto old = seen(before);
        const auto stored = storeState();
        int slices = 0;
        m_betweenSlices = [&] {
            if (++slices == 2)
                throw StoreError("the store went away");
        };
        const auto failed = write.write(before);
        m_betweenSlices = nullptr;
        EXPECT_EQ(failed.errorCode(), "server_error") << failed.body.substr(0, 300);
        EXPECT_EQ(slices, 2);
        EXPECT_EQ(seen(before), old) << "the failed write left a part of itself";
        EXPECT_EQ(storeState(), stored);
        const auto again = write.write(open(owner));
        ASSERT_EQ(again.qmtStatus, "success") << again.body.substr(0, 300);
        EXPECT_EQ(contentOf(open(owner)), write.after(contentOf(before)));
    }
}

VM_ON_EVERY_STORE(LargeWriteTest);

// Every kind of large write cut off by a kill (SIGKILL) of its service
// after its second slice: the service runs in a process of its own (this
// one, forked before it served anything), which tells through a pipe that
// it holds the write there and what its readers saw before it, and is then
// killed. Served again from the same store, the readers see the schedule as
// it was, and the first writer, the same large write, drops what the killed
// one left and is stored whole.
class LargeWriteKillTest : public LargeWriteTest
{
protected:
    // The store alone: each write's service is started in the process that
    // runs it.
    void SetUp() override
    {
        m_store = std::make_unique<TestStore>(storeKind());
        if (!m_store->ready())
            GTEST_SKIP() << m_store->skipReason();
        m_folder = m_store->folder();
    }

    void stopService()
    {
        m_server->stop();
        m_thread.join();
        m_server.reset();
        m_service.reset();
        m_database.reset();
    }

    // In the process forked for `write`: serves the store, makes the
    // owner's schedule for it, and writes it until its second slice, where
    // it writes a line to `report` and waits to be killed. Never returns.
    [[noreturn]] void writeUntilKilled(const LargeWrite& write, int report) noexcept
    {
        try {
            startService();
            for (const char* email : {"owner@example.org", "restricted@example.org"})
                if (!m_service->userExists(email))
                    addUser(email);
            owner = login("owner@example.org");
            heldAt(write, report);
        } catch (...) {
        }
        _exit(5); // the test goes on in the process that forked this one alone
    }

    void heldAt(const LargeWrite& write, int report)
    {
        prepareSchedule(std::string("Plan ") + write.name);
        if (HasFailure())
            _exit(2);
        const auto before = open(owner);
        const Json held = {{"api_id", apiId},
                           {"owner", owner},
                           {"restricted", restricted},
                           {"before last change", beforeLastChange},
                           {"before", before},
                           {"seen", seen(before)}};
        int slices = 0;
        m_betweenSlices = [&] {
            if (++slices < 2)
                return;
            const auto line = held.dump() + "\n";
            if (::write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                _exit(3);
            while (true)
                ::pause();
        };
        write.write(before);
    }

    // The line the forked process reported, read until its end (empty when
    // the process ended without one).
    static std::string reportOf(int report)
    {
        std::string line;
        char buffer[65536];
        while (line.empty() || line.back() != '\n') {
            pollfd ready{report, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(kHangLimitSeconds) * 1000) <= 0)
                return "";
            const auto got = ::read(report, buffer, sizeof buffer);
            if (got <= 0)
                return "";
            line.append(buffer, static_cast<std::size_t>(got));
        }
        return line;
    }
};

TEST_P(LargeWriteKillTest, EveryKindCutOffByAKillLeavesTheScheduleAsItWas)
{
    for (const auto& write : writes()) {
        SCOPED_TRACE(write.name);
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(pipe[0]);
            writeUntilKilled(write, pipe[1]);
        }
        ::close(pipe[1]);
        const auto report = reportOf(pipe[0]);
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        ::close(pipe[0]);
        ASSERT_FALSE(report.empty()) << "the write's process ended before its second slice";
        const auto held = Json::parse(report);
        apiId = held["api_id"];
        owner = held["owner"];
        restricted = held["restricted"];
        beforeLastChange = held["before last change"];
        const auto& before = held["before"];

        startService();
        EXPECT_NE(storedInt("SELECT staged_revision FROM schedule_data WHERE schedule_id = ?"), 0)
            << "the write was not cut off";
        EXPECT_EQ(seen(before), held["seen"]) << "a reader saw what the killed write left";
        const auto again = write.write(before);
        ASSERT_EQ(again.qmtStatus, "success") << again.body.substr(0, 300);
        EXPECT_EQ(contentOf(open(owner)), write.after(contentOf(before)));
        EXPECT_EQ(unpublishedRows(), 0);
        EXPECT_EQ(storedInt("SELECT staged_revision FROM schedule_data WHERE schedule_id = ?"), 0);
        EXPECT_TRUE(replacedItemsGone());
        stopService();
    }
}

VM_ON_BOTH_STORES(LargeWriteKillTest);

} // namespace
} // namespace vm::server::test
