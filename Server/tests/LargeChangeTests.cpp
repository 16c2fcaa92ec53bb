// Large changes, written a slice per transaction: readers see the schedule
// before or after them, never a part; one that fails leaves nothing; other
// accounts are served between the slices, while the schedule's own writers
// wait for them. The tests hold the write between two slices
// (ServiceOptions::betweenSlices) and look at what is answered meanwhile.
#include "ScheduleData.h"
#include "TestService.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <set>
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
        ASSERT_TRUE(waitFor([&] { return Database::waitingForStaging() > 0; }));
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

VM_ON_EVERY_STORE(LargeChangeTest);

} // namespace
} // namespace vm::server::test
