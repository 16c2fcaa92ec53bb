/*
 * Drives the schedule service through its calls and checks what it answers, stores and refuses,
 * for documents of data, rights, the change log and restores. An answer's document carries markers
 * of the form epoch:revision, and the next change or refresh sends them back in its update query,
 * so the tests thread one document into the next request. Ids are given per type from 1 in a fresh
 * schedule, so the tests name items by literal ids in the order of their creation. A restore is
 * staged by a start and its slices and reaches the schedule only at its finish. The three
 * parameterised suites are run on each kind of store by the macros at the end, and a few tests
 * reach into the store's tables for states that no call can make.
 */
#include "DataTypes.h"
#include "RequestBody.h"
#include "RestoreDrops.h"
#include "ScheduleData.h"
#include "StoredItems.h"
#include "TestService.h"

#include <DamageGenerator.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <set>

namespace vm::server::test {
namespace {

// The common ground of the schedule tests. The helpers post as any token, while ownerChange also
// keeps the owner's markers between posts. The schedule's address, the owner's token, the service
// and the clock that the tests move are not declared here but come with the base fixture.
class ScheduleDataTest : public OwnedScheduleFixture
{
protected:
    // Opens the full document: a request without an update query asks for everything the caller
    // may see. The checks are EXPECT, not ASSERT, because a function that returns a value cannot
    // use gtest's fatal checks. A refused opening is therefore reported here, and the caller goes
    // on with whatever JSON the answer held.
    Json open(const std::string& token)
    {
        // No body is sent, and that is what makes this an opening: the same address with an
        // update_query in the body answers a refresh since the query's markers.
        auto answer = call("GET", "schedules/" + apiId + "/data", token);
        EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
        EXPECT_EQ(answer.sorted, "1");
        EXPECT_FALSE(answer.body.empty());
        EXPECT_EQ(answer.body.substr(0, 1), "{");
        return answer.json;
    }

    // Posts a change with the given markers and role claims. Null data leaves schedule_data out of
    // the body altogether, which turns the post into a plain refresh; many tests use that to ask
    // whether a client's markers still fit. It touches no state of the fixture but the address, so
    // threads may call it side by side.
    Answer change(const std::string& token, const Json& data, const Json& query, const httplib::Headers& extra = {})
    {
        Json body = {{"update_query", query}};
        if (!data.is_null())
            body["schedule_data"] = data;
        return call("POST", "schedules/" + apiId + "/data", token, body, extra);
    }

    // Posts a change as the owner against the owner's last markers.
    Answer ownerChange(const Json& data)
    {
        // The first change of a test opens the document for its markers. A test that changes the
        // schedule by another way, such as a restore or a setting, assigns ownerDocument itself
        // before it goes on with this method.
        if (ownerDocument.is_null())
            ownerDocument = open(owner);
        auto answer = change(owner, data, updateQuery(ownerDocument, true, "full"));
        // Only a stored change moves the kept markers on. After a refusal the next call posts
        // against the same markers as before, which also checks that a refusal left them valid.
        if (answer.qmtStatus == "success")
            ownerDocument = answer.json;
        return answer;
    }

    // The id of the one item of `key` in a document's "cu" list.
    static std::int64_t createdId(const Json& document, const std::string& key, std::size_t index = 0)
    {
        // The lookups use at(), which throws on a missing type, list or index, so a test that asks
        // for an item the answer lacks ends there instead of going on with a null id.
        return document.at(key).at("cu").at(index).at("id").get<std::int64_t>();
    }

    // Gathers the ids of one list of a type, "cu" for the written items or "d" for the deleted
    // ones. A type or a list that the document lacks gives an empty set, so comparing with an
    // empty set does not tell an absent member from an empty list; tests that need the difference
    // ask contains().
    static std::set<std::int64_t> ids(const Json& document, const std::string& key, const char* list = "cu")
    {
        std::set<std::int64_t> result;
        // The test for the key comes first because reading a missing key of a constant JSON object
        // is undefined, and incremental documents leave out the types that did not change.
        if (document.contains(key) && document[key].contains(list))
            for (const auto& item : document[key][list])
                result.insert(item["id"].get<std::int64_t>());
        return result;
    }

    // The owner's last successful answer, null until the first change. After a change it is an
    // incremental document: its markers are current, but its lists hold just what that answer
    // listed, so a test that needs the whole schedule calls open instead.
    Json ownerDocument;
};

// The members are walked in the order of the answer's text, and each data type must have a higher
// number than the one before it. That proves both the order and that no type comes twice. The
// count of items gathered on the way is then held against the schedule's own record count.
TEST_P(ScheduleDataTest, FullDocumentComesInProcessingOrder)
{
    m_service->fillWithSampleData(apiId, 30, 120, 2024);
    auto answer = call("GET", "schedules/" + apiId + "/data", owner);
    ASSERT_EQ(answer.qmtStatus, "success");
    EXPECT_EQ(answer.sorted, "1");
    ASSERT_EQ(answer.body.front(), '{');
    // The usual Json type sorts the members of an object by name and would lose the order under
    // test; ordered_json keeps them as they stand in the text.
    const auto ordered = nlohmann::ordered_json::parse(answer.body);
    int last = 0;
    std::int64_t items = 0;
    std::vector<std::string> infoKeys;
    for (const auto& [key, value] : ordered.items()) {
        if (auto type = dataTypeByKey(key)) {
            EXPECT_GT(*type, last) << key;
            // Once an information member was seen, no data type may follow, so a client that reads
            // the text from front to back has every item before it meets the markers.
            EXPECT_TRUE(infoKeys.empty()) << key << " after the information members";
            last = *type;
            EXPECT_FALSE(value.contains("d"));
            items += static_cast<std::int64_t>(value["cu"].size());
        } else {
            infoKeys.push_back(key);
        }
    }
    EXPECT_EQ(infoKeys, (std::vector<std::string>{"timestamps", "user", "schedule"}));
    // Epoch 1, revision 1: the whole fill with sample data counted as one change, however many
    // items it wrote.
    EXPECT_EQ(ordered["timestamps"]["sdb"], "1:1");
    EXPECT_EQ(ordered["schedule"]["collaborator"]["initial_user_rights"], "full");
    EXPECT_EQ(ordered["user"]["email"], "owner@example.org");
    auto record = call("GET", "schedules/" + apiId + "?rsrc=1", owner);
    // The record count must be that of the items listed. Should paging lose or repeat an item, the
    // two numbers part.
    EXPECT_EQ(record.data()["record_count"], items);
    EXPECT_GT(ordered["fixed_shift"]["cu"].size(), 1000u); // more than one page of the store
}

// Items created in one document can point at each other before they have ids: -1 stands for the
// one item of that type which the same document creates. Here both memberships name employee -1
// and group -1, and both come back with the ids the service gave, employee 1 and the new group.
TEST_P(ScheduleDataTest, NewEmployeeWithMembershipsResolvesMinusOneReferences)
{
    // The employee states its id as -1 and the group states none, yet both are reached by -1 from
    // the memberships. The reference goes by the type of its target, not by an id written in the
    // created item.
    const Json change = {
        {"employee",
         {{"c", Json::array({{{"id", -1}, {"firstname", "Eva"}, {"lastname", "Engel"}, {"position", 1}}})}}},
        {"group", {{"c", Json::array({{{"name", "Ward"}, {"parent_group_id", nullptr}}})}}},
        {"membership",
         {{"c", Json::array(
                    {{{"employee_id", -1}, {"group_id", -1}, {"start", "2024-01-01"}, {"end", nullptr}},
                     {{"employee_id", -1}, {"group_id", -1}, {"start", "2025-01-01"}, {"end", nullptr}}})}}}};
    auto answer = ownerChange(change);
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    EXPECT_EQ(answer.sorted, "1");
    const auto& document = answer.json;
    const auto employee = createdId(document, "employee");
    const auto group = createdId(document, "group");
    EXPECT_EQ(employee, 1);
    EXPECT_EQ(document["employee"]["cu"][0]["user_request"], 1);
    EXPECT_EQ(document["employee"]["cu"][0]["firstname"], "Eva");
    ASSERT_EQ(document["membership"]["cu"].size(), 2u);
    for (const auto& membership : document["membership"]["cu"]) {
        EXPECT_EQ(membership["employee_id"], employee);
        EXPECT_EQ(membership["group_id"], group);
        EXPECT_EQ(membership["user_request"], 1);
    }
    // Two items of one type in one document get ids in the order of the list, 1 and 2.
    EXPECT_EQ(ids(document, "membership"), (std::set<std::int64_t>{1, 2}));
    // An empty schedule stands at revision 0 of epoch 1. The answer of a change must carry newer
    // markers, or the client's next post would be given its own items again.
    EXPECT_NE(document["timestamps"]["sdb"], "1:0");
}

// Each row posts a document with one thing wrong and expects the same code. The schedule is
// compared once, after all rows: the marker has not moved and the extra workplace posted along
// with most of the rows is nowhere, so no part of a refused document was stored.
TEST_P(ScheduleDataTest, RefusedDocumentsChangeNothing)
{
    // Gives every type that the rows point at an item with id 1. A row is then refused for the
    // reference it names and not for another one that happens to be missing too.
    ASSERT_EQ(ownerChange({{"leave_type", {{"c", Json::array({{{"name", "Vacation"}}})}}},
                           {"shift_type", {{"c", Json::array({{{"name", "Early"}}})}}},
                           {"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}},
                           {"shift_cycle", {{"c", Json::array({{{"name", "Cycle"}}})}}},
                           {"employee", {{"c", Json::array({{{"firstname", "Ben"}}})}}}})
                  .qmtStatus,
              "success");
    // An absence valid in all but the leave type it is given; employee 1 and the date are good.
    const auto absence = [](const Json& leaveType) {
        return Json{
            {"absence",
             {{"c",
               Json::array({{{"employee_id", 1}, {"date", "2024-03-01"}, {"leave_type_id", leaveType}}})}}}};
    };
    // A fixed shift valid in all but the two references it is given. A null workplace is allowed,
    // as a shift without one is stored elsewhere in these tests, whereas 0 is refused as an id
    // that names nothing.
    const auto fixedShift = [](const Json& shiftType, const Json& workplace) {
        return Json{{"fixed_shift",
                     {{"c", Json::array({{{"employee_id", 1},
                                          {"date", "2024-03-01"},
                                          {"shift_type_id", shiftType},
                                          {"workplace_id", workplace}}})}}}};
    };
    const struct
    {
        const char* what;
        Json document;
    } cases[] = {
        {"unknown leave type", absence(99)},
        {"leave type 0 of an absence", absence(0)},
        {"unknown shift type", fixedShift(99, nullptr)},
        {"workplace 0", fixedShift(1, 0)},
        {"unknown workplace", fixedShift(1, 7)},
        {"membership without group",
         {{"membership", {{"c", Json::array({{{"employee_id", 1}, {"group_id", nullptr}}})}}}}},
        {"child without parent key",
         {{"note", {{"c", Json::array({{{"date", "2024-01-01"}, {"text", "x"}}})}}}}},
        {"child of unknown employee",
         {{"note", {{"c", Json::array({{{"employee_id", 5}, {"text", "x"}}})}}}}},
        {"access to unknown employee",
         {{"employee_access",
           {{"c", Json::array({{{"collaborator_id", 1}, {"employee_id", 9}, {"permissions", "none"}}})}}}}},
        {"exception of unknown assignment",
         {{"shift_cycle_exception",
           {{"c", Json::array({{{"shift_cycle_assignment_id", 4}, {"date", "2024-01-01"}}})}}}}},
        {"ambiguous -1",
         {{"employee", {{"c", Json::array({{{"firstname", "A"}}, {{"firstname", "B"}}})}}},
          {"note", {{"c", Json::array({{{"employee_id", -1}, {"text", "x"}}})}}}}},
        {"update of unknown item", {{"workplace", {{"u", Json::array({{{"id", 42}, {"name", "x"}}})}}}}},
        {"update without id", {{"workplace", {{"u", Json::array({{{"name", "x"}}})}}}}},
        {"unknown data type", {{"employees", {{"c", Json::array()}}}}},
        {"unknown list", {{"employee", {{"cu", Json::array()}}}}},
        {"list not an array", {{"employee", {{"c", Json::object()}}}}},
        {"id that is no number", {{"employee", {{"d", Json::array({"1"})}}}}},
        {"not an object", Json::array()},
    };
    // The marker before the rows. It is compared after them, as a refused document that used up a
    // revision would send every other client a refresh for nothing.
    const auto before = ownerDocument["timestamps"]["sdb"];
    for (const auto& c : cases) {
        // A valid creation first: the refusal must take it back too.
        Json document = c.document;
        // Rows that are no object, or that bring a workplace of their own, stay as they are: a
        // named member cannot be added to an array, and an overwritten workplace would remove the
        // very thing the row tests.
        if (document.is_object() && !document.contains("workplace"))
            document["workplace"] = {{"c", Json::array({{{"name", "Extra"}}})}};
        // Posted with change rather than ownerChange, so every row goes against the same markers
        // and none depends on the row before it.
        auto answer = change(owner, document, updateQuery(ownerDocument, true, "full"));
        EXPECT_EQ(answer.errorCode(), "invalid_data") << c.what << ": " << answer.body;
    }
    // A refresh without data from those markers would list the extra workplace had any row left it
    // behind.
    auto refreshed = change(owner, Json(), updateQuery(ownerDocument, true, "full"));
    ASSERT_EQ(refreshed.qmtStatus, "success") << refreshed.body;
    EXPECT_EQ(refreshed.json["timestamps"]["sdb"], before);
    EXPECT_FALSE(refreshed.json.contains("workplace"));
}

// A change document is read and checked before its write takes the store's
// lock: while one document's check is held, another account changes its own
// schedule and logs in, and the document is stored once its check goes on.
// Asserted by what was answered while the check was held, not by times.
TEST_P(ScheduleDataTest, AnotherAccountIsServedWhileADocumentIsChecked)
{
    // Employee 1 must exist for the notes that are posted under the hold. This change goes through
    // before the hold is set up, so it is not the one that gets held.
    ASSERT_EQ(ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Ben"}}})}}}}).qmtStatus,
              "success");
    // The other account's login, schedule and first document are made beforehand, so that just the
    // two calls under test, its change and its login, run while the check is held.
    addUser("other@example.org");
    const auto other = login("other@example.org");
    const auto otherApi = createSchedule(other, "Other plan");
    const auto otherDocument = call("GET", "schedules/" + otherApi + "/data", other);
    ASSERT_EQ(otherDocument.qmtStatus, "success") << otherDocument.body;
    Json notes = Json::array();
    for (int day = 1; day <= 3; ++day)
        notes.push_back({{"employee_id", 1}, {"date", "2024-05-0" + std::to_string(day)}, {"text", "Call"}});

    // Declared before the future, so that it outlives the thread that runs into it: the future of
    // std::async waits for its thread when it is destroyed, and locals go in reverse order.
    CheckHold hold(m_whileCheckingChanges);
    // The post needs a thread of its own because it does not answer until the hold is released.
    // Until the future is collected, ownerDocument belongs to that thread, which reads and assigns
    // it in ownerChange; the main thread keeps its hands off it.
    auto posting = std::async(std::launch::async, [&] { return ownerChange({{"note", {{"c", notes}}}}); });
    // Waits until the owner's post stands in its check. Without this the other account could be
    // served before the check had begun, and the test would pass without having shown anything.
    ASSERT_TRUE(hold.reached());
    const auto otherChange =
        call("POST", "schedules/" + otherApi + "/data", other,
             Json{{"schedule_data", {{"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}}}},
                  {"update_query", updateQuery(otherDocument.json, true, "full")}});
    EXPECT_EQ(otherChange.qmtStatus, "success") << otherChange.body;
    // Asked after the answer came: the hold still being in place is the proof that the other
    // change did not wait for the check. The same question follows the login.
    EXPECT_TRUE(hold.holding()) << "the other account's change waited for the held check";
    EXPECT_FALSE(login("other@example.org").empty());
    EXPECT_TRUE(hold.holding()) << "the other account's login waited for the held check";
    // Released before the future is collected; the other way round, get() would wait for a post
    // that waits for this release.
    hold.release();
    const auto posted = posting.get();
    ASSERT_EQ(posted.qmtStatus, "success") << posted.body;
    EXPECT_EQ(posted.json["note"]["cu"].size(), 3u);
}

// What the check read from the store may change before the write: the write
// checks the stored state again under the lock, merges with the item as it is
// then, and has the client's reading read again an item that changed. Each
// row holds the owner's document in its check while another change goes in.
TEST_P(ScheduleDataTest, ADocumentIsWrittenAgainstTheStateItsWriteFinds)
{
    // Ids for the rows: employees 1 Ann and 2 Ben, workplace 1 Desk, leave types 1 Vacation and 2
    // Sick.
    ASSERT_EQ(
        ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Ann"}}, {{"firstname", "Ben"}}})}}},
                     {"workplace", {{"c", Json::array({{{"name", "Desk"}, {"short_name", "D"}}})}}},
                     {"leave_type", {{"c", Json::array({{{"name", "Vacation"}}, {{"name", "Sick"}}})}}}})
            .qmtStatus,
        "success");
    // Leave type 2 is deleted up front, so that the last row can hold a document which undeletes
    // it.
    ASSERT_EQ(ownerChange({{"leave_type", {{"d", Json::array({2})}}}}).qmtStatus, "success");
    const auto scheduleId = scheduleIdOf(apiId);
    // Another change of the owner's, from a client with fresh markers.
    const auto meanwhile = [&](const Json& data) {
        // Uses open and change, not ownerChange: the held post is running ownerChange on another
        // thread, and the two would share ownerDocument. Fresh markers are fetched each time
        // because earlier rows have moved the schedule on.
        const auto answer = change(owner, data, updateQuery(open(owner), true, "full"));
        EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
    };
    // An item written as a service that does not read items wrote it (an
    // older instance on the same store): a change of its own revision.
    const auto storedUnread = [&](DataType type, std::int64_t id, const Json& body) {
        auto c = dataOf(apiId);
        Transaction transaction(*c, Transaction::Kind::Write);
        // The revision is raised first and the item then takes the raised number from the subquery
        // of the next statement. Both stand in one write transaction, so the service sees the item
        // changed together with its revision. An item rewritten under its old revision would look
        // unchanged to a write that compares revisions.
        c->query("UPDATE schedule_data SET data_revision = data_revision + 1 WHERE schedule_id = ?")
            .bind(1, scheduleId)
            .run();
        // Just the text and the revision are replaced. The deleted flag stays as it is, so leave
        // type 2 remains a deleted item with a new body, which is what the row about the
        // undeletion needs.
        c->query("UPDATE items SET body = ?, revision = (SELECT data_revision FROM schedule_data WHERE "
                 "schedule_id = ?) WHERE schedule_id = ? AND type = ? AND id = ?")
            .bind(1, body.dump())
            .bind(2, scheduleId)
            .bind(3, scheduleId)
            .bind(4, type)
            .bind(5, id)
            .run();
        transaction.commit();
    };
    // One row: the document that is held in its check, the change that goes in meanwhile, the code
    // of the held post, "" when it is stored, and the item that must be found afterwards.
    const struct
    {
        const char* what;
        Json held;
        std::function<void()> change;
        const char* code;
        const char* key;
        Json expected; // the item of `key` and `id` afterwards (members compared; null: none)
        // Left out by the rows that look at item 1; the row about the undeleted leave type gives
        // 2.
        std::int64_t id = 1;
    } cases[] = {
        {"its employee deleted meanwhile",
         {{"note", {{"c", Json::array({{{"employee_id", 2}, {"date", "2024-01-01"}, {"text", "x"}}})}}},
          {"workplace", {{"u", Json::array({{{"id", 1}, {"short_name", "X"}}})}}}},
         [&] {
             // The check found employee 2, the write no longer does, so the note is refused. The
             // update of the workplace in the same document has to go with it: the short name
             // stays "D" and does not become "X".
             meanwhile({{"employee", {{"d", Json::array({2})}}}});
         },
         "invalid_data",
         "workplace",
         {{"short_name", "D"}}},
        {"another member of the item updated meanwhile",
         {{"workplace", {{"u", Json::array({{{"id", 1}, {"position", 7}}})}}}},
         [&] {
             // Renames the workplace while an update of its position is held. The write must merge
             // with the item as it is by then, giving name "Bay", position 7 and the untouched
             // short name "D". Merging with the item the check had read would bring back "Desk".
             meanwhile({{"workplace", {{"u", Json::array({{{"id", 1}, {"name", "Bay"}}})}}}});
         },
         "",
         "workplace",
         {{"name", "Bay"}, {"position", 7}, {"short_name", "D"}}},
        {"the item stored unreadable meanwhile",
         {{"leave_type", {{"u", Json::array({{{"id", 1}, {"name", "Holiday"}}})}}}},
         [&] {
             // A text where a number of hours belongs makes an item that the client's reading
             // refuses. The held update changes just the name and would carry the bad member
             // along, so it is refused, and the name stays "Leave" as stored meanwhile.
             storedUnread(type::LeaveType, 1, {{"id", 1}, {"name", "Leave"}, {"charge_hours", "eight"}});
         },
         "invalid_data",
         "leave_type",
         {{"name", "Leave"}}},
        {"an undeleted item stored unreadable meanwhile",
         {{"leave_type", {{"ud", Json::array({2})}}}},
         [&] {
             // The same for a deleted item. Its undeletion would bring an unreadable body into the
             // document, so it is refused and the item stays out of the list, which the row states
             // as a null expectation.
             storedUnread(type::LeaveType, 2, {{"id", 2}, {"name", "Sick"}, {"charge_hours", "eight"}});
         },
         "invalid_data",
         "leave_type",
         nullptr,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened before the hold, so the held post carries markers older than the change that goes
        // in during the check, as those of a real client would be.
        ownerDocument = open(owner);
        CheckHold hold(m_whileCheckingChanges);
        auto posting = std::async(std::launch::async, [&] { return ownerChange(c.held); });
        ASSERT_TRUE(hold.reached());
        // Runs after the check has read the store and before the write takes its lock. That gap is
        // the one under test; a change before reached() or after release() would fall outside it.
        c.change();
        hold.release();
        EXPECT_EQ(posting.get().errorCode(), c.code);
        const auto document = open(owner);
        bool found = false;
        for (const auto& item : document[c.key]["cu"]) {
            if (item["id"] != c.id)
                continue;
            found = true;
            // Only the members the row names are compared; the item has others, such as its id.
            // With a null expectation there is nothing to compare, and the check of `found` below
            // asks that the item is absent.
            for (const auto& [member, value] : c.expected.items())
                EXPECT_EQ(item[member], value) << member;
        }
        EXPECT_EQ(found, !c.expected.is_null());
    }
    // The note of the first row was refused along with its document, and no later row writes one.
    EXPECT_FALSE(open(owner).contains("note"));
}

// A document of more items than one reading takes is read whole, in parts:
// an item that the client's reading refuses is found in the first part as in
// the last.
TEST_P(ScheduleDataTest, ADocumentOfManyItemsIsReadInParts)
{
    if (GetParam() != StoreKind::Sqlite)
        GTEST_SKIP() << "the parts of the reading are the same on every store";
    ASSERT_EQ(ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Ann"}}})}}}}).qmtStatus, "success");
    // Makes one item more than a single reading takes, so the last one falls into a second part.
    // The item at index `refused` has a text for its value and is refused by the reading; an index
    // past the end leaves all of them good.
    const auto overtimes = [](std::size_t refused) {
        Json items = Json::array();
        for (std::size_t i = 0; i <= kItemsPerReading; ++i) {
            char date[16];
            // Gives every item a valid day of its own by counting 28 days a month and 336 a year.
            // Item 0 is 2000-01-01, item 27 is 2000-01-28, item 28 is 2000-02-01 and item 336 is
            // 2001-01-01. No day goes above 28, so February needs no care.
            std::snprintf(date, sizeof date, "%04zu-%02zu-%02zu", 2000 + i / 336, 1 + i / 28 % 12, 1 + i % 28);
            items.push_back(
                {{"employee_id", 1}, {"date", date}, {"value", i == refused ? Json("") : Json(1.5)}});
        }
        return Json{{"overtime", {{"c", items}}}};
    };
    // The first item, the last one of the first part and the single item of the second part. An
    // error of one in the cut between the parts would let the second or the third of them through.
    for (const std::size_t refused : {std::size_t(0), kItemsPerReading - 1, kItemsPerReading})
        EXPECT_EQ(ownerChange(overtimes(refused)).errorCode(), "invalid_data") << "refused item " << refused;
    // An index that no item has, so nothing is refused, and the count afterwards shows that the
    // parts together make the whole document.
    const auto stored = ownerChange(overtimes(kItemsPerReading + 1));
    ASSERT_EQ(stored.qmtStatus, "success") << stored.body.substr(0, 300);
    EXPECT_EQ(stored.json["overtime"]["cu"].size(), kItemsPerReading + 1);
}

// What one item and one document may hold, as posted and as updated; a
// refusal quotes at most about a hundred characters of what it names.
TEST_P(ScheduleDataTest, ItemsAndDocumentsAreBounded)
{
    ASSERT_EQ(ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Ann"}}})}}}}).qmtStatus, "success");
    // A note with `members` members in all, names of `nameBytes` bytes.
    const auto note = [](std::size_t members, std::size_t nameBytes = 8) {
        // Starts with two members, and the loop counts from there, so `members` is the total as
        // posted, without the id that the service adds.
        Json item = {{"employee_id", 1}, {"date", "2024-02-01"}};
        for (std::size_t i = item.size(); i < members; ++i) {
            auto name = "m" + std::to_string(i);
            // Pads a name to `nameBytes` but never cuts it, since the larger of the two sizes is
            // taken; cut names could collide and leave the item with fewer members than asked for.
            name.resize(std::max(name.size(), nameBytes), 'x');
            item[name] = 1;
        }
        return item;
    };
    const auto notes = [](const Json& item) { return Json{{"note", {{"c", Json::array({item})}}}}; };
    // Texts of fewer than 64 KiB each, more than 1 MiB together.
    Json large = note(2);
    // Twenty texts of 60,000 bytes make 1,200,000, past the 1,048,576 bytes of a mebibyte, so the
    // item is refused for its whole size while each text alone stays below 65,536.
    for (int i = 0; i < 20; ++i)
        large["text" + std::to_string(i)] = std::string(60'000, 'a');
    // The stored item has its id as one more member. A note posted with one member fewer than the
    // bound is therefore exactly full, and one posted with as many as the bound is one too many,
    // although the posted text itself still keeps to it.
    const struct
    {
        const char* what;
        Json document;
        const char* code;
    } cases[] = {
        {"as many members as an item may hold, its id counted", notes(note(kMaxItemMembers - 1)), ""},
        {"one member more", notes(note(kMaxItemMembers)), "invalid_data"},
        {"more than an item may hold as posted", notes(note(kMaxItemMembers + 1)), "invalid_data"},
        {"a name as long as a name may be", notes(note(3, kMaxMemberNameBytes)), ""},
        {"a name longer", notes(note(3, kMaxMemberNameBytes + 1)), "invalid_data"},
        {"an item larger than an item may be", notes(large), "invalid_data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ownerChange(c.document).errorCode(), c.code) << c.what;
    // More items than a document may hold: deletions, the smallest items.
    std::string deletions;
    // The loop runs to the bound inclusive and so makes one deletion more than a document may
    // hold. The list is built as text and put into the body by hand, which keeps each item as
    // small as a number.
    for (std::size_t i = 0; i <= kMaxDocumentItems; ++i)
        deletions += (i == 0 ? "" : ",") + std::to_string(1000 + i);
    EXPECT_EQ(call("POST", "schedules/" + apiId + "/data", owner,
                   R"({"schedule_data": {"note": {"d": [)" + deletions + R"(]}}, "update_query": )" +
                       updateQuery(ownerDocument, true, "full").dump() + "}")
                  .errorCode(),
              "invalid_data");
    // An update merged with the stored item is bounded as well.
    const auto wide = ownerChange(notes(note(kMaxItemMembers - 1)));
    // This note is exactly full once its id is counted, so the update below with a single new
    // member has to be refused by the check of the merged item; the update itself holds two
    // members.
    ASSERT_EQ(wide.qmtStatus, "success");
    const Json more = {{"id", wide.json["note"]["cu"][0]["id"]}, {"one_more", 1}};
    EXPECT_EQ(ownerChange({{"note", {{"u", Json::array({more})}}}}).errorCode(), "invalid_data");
    // Updates each well within the bound grow a stored item up to it, and no
    // further: `growTo` sets a member so that the stored item (as it is read
    // back) becomes `bytes` of compact text.
    const auto grown = ownerChange(notes(note(2)));
    ASSERT_EQ(grown.qmtStatus, "success");
    const Json grownId = grown.json["note"]["cu"][0]["id"];
    // Reads the note back from a full document each time, as the size that counts is that of the
    // stored text. Null when it is not there, which the loop below asserts against.
    const auto storedNote = [&] {
        Json document = open(owner);
        for (const auto& item : document["note"]["cu"])
            if (item["id"] == grownId)
                return item;
        return Json();
    };
    // Puts the member in empty first, so that the measured size already holds its name, quotes and
    // comma, and then fills up the rest: an item of 100 bytes that way needs 900 letters to reach
    // 1,000. A member that exists already is emptied by the same line and so counted anew. The
    // letter needs no escape, so each one is one byte of JSON. `bytes` must not be below the
    // measured size, as the subtraction is unsigned.
    const auto growTo = [&](const std::string& member, std::size_t bytes) {
        Json item = storedNote();
        item[member] = "";
        const std::size_t without = item.dump().size();
        return Json{{"id", grownId}, {member, std::string(bytes - without, 'g')}};
    };
    // The rows build on each other and must keep their order: the first fills part1, the second
    // fails and leaves part2 unset, the third fills part2 to the very bound, and the last asks for
    // one byte more of the same member.
    const struct
    {
        const char* what;
        std::string member;
        std::size_t bytes;
        const char* code;
    } growth[] = {
        {"a first update to 600,000 bytes", "part1", 600'000, ""},
        {"a second one past the bound", "part2", 1'200'000, "invalid_data"},
        {"a second one to the bound", "part2", kMaxItemBytes, ""},
        {"its second member a byte longer", "part2", kMaxItemBytes + 1, "invalid_data"},
    };
    for (const auto& g : growth) {
        SCOPED_TRACE(g.what);
        const Json before = storedNote();
        ASSERT_FALSE(before.is_null());
        EXPECT_EQ(ownerChange({{"note", {{"u", Json::array({growTo(g.member, g.bytes)})}}}}).errorCode(),
                  g.code);
        const Json after = storedNote();
        // A stored update must hit the size exactly, which also shows that growTo reckoned with
        // the text as the store keeps it. A refused one leaves the item as it was. The items are
        // compared inside EXPECT_TRUE so that a failure prints their sizes and not a megabyte of
        // letters.
        if (*g.code == '\0')
            EXPECT_EQ(after.dump().size(), g.bytes);
        else
            EXPECT_TRUE(after == before) << "the stored item of " << before.dump().size()
                                         << " bytes is as it was, not of " << after.dump().size();
    }

    // A key, a list and a member's name of a megabyte are quoted in part.
    const std::string huge(1024 * 1024, 'k');
    // The huge name stands once as a data type, once as a list and once as a member of an item,
    // since each of the three is refused with a message that quotes it.
    for (const auto& document :
         {Json{{huge, {{"c", Json::array()}}}}, Json{{"note", {{huge, Json::array()}}}}, notes({{huge, 1}})}) {
        const auto answer = ownerChange(document);
        ASSERT_EQ(answer.errorCode(), "invalid_data");
        EXPECT_LT(answer.body.size(), 1000u);
        const auto message = answer.json["error"]["message"].get<std::string>();
        // The three bytes are the UTF-8 form of the ellipsis character. Finding it right after a
        // hundred letters shows that the quote was cut and that the reader is told so.
        EXPECT_NE(message.find(std::string(100, 'k') + "\xE2\x80\xA6"), std::string::npos) << message;
    }
}

// Every posted body names a member at most once in an object, at every
// level of a change document (the last one would otherwise win unseen).
TEST_P(ScheduleDataTest, AMemberNamedTwiceIsRefused)
{
    ASSERT_EQ(ownerChange({{"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}}}).qmtStatus, "success");
    // Kept as text because the bodies below have to be put together by hand: a Json object holds a
    // name once and could not express what is tested.
    const auto query = updateQuery(ownerDocument, true, "full").dump();
    const std::string workplace = R"({"name": "Bay"})";
    // In each row the later of the two members would be accepted on its own, so the repetition is
    // the only ground for the refusal. The last row opens the update query with an "admin" of its
    // own and appends the real query without its opening brace, which brings the second "admin".
    const struct
    {
        const char* what;
        std::string body;
    } cases[] = {
        {"in an item", R"({"schedule_data": {"workplace": {"c": [{"name": "A", "name": "B"}]}}, "update_query": )" +
                           query + "}"},
        {"a data type", R"({"schedule_data": {"workplace": {"c": []}, "workplace": {"c": [)" + workplace +
                            "]}}, \"update_query\": " + query + "}"},
        {"a list", R"({"schedule_data": {"workplace": {"c": [], "c": [)" + workplace +
                       "]}}, \"update_query\": " + query + "}"},
        {"the data", R"({"schedule_data": null, "schedule_data": {"workplace": {"c": [)" + workplace +
                         "]}}, \"update_query\": " + query + "}"},
        {"the update query", R"({"schedule_data": {"workplace": {"c": [)" + workplace +
                                 "]}}, \"update_query\": {}, \"update_query\": " + query + "}"},
        {"in the update query", R"({"schedule_data": {"workplace": {"c": [)" + workplace +
                                    R"(]}}, "update_query": {"admin": false, )" + query.substr(1) + "}"},
    };
    for (const auto& c : cases) {
        const auto answer = call("POST", "schedules/" + apiId + "/data", owner, c.body);
        EXPECT_EQ(answer.errorCode(), "invalid_data") << c.what << ": " << answer.body;
    }
    // Still just the workplace of the setup: no "Bay" and no "B" got in by way of a last member
    // that won.
    EXPECT_EQ(open(owner)["workplace"]["cu"].size(), 1u);
}

// An update carries only the members that change; the service merges them into the stored item.
// Position goes from 1 to 7 while name and short name stay, and the answer lists the whole merged
// item, marked as the caller's own request.
TEST_P(ScheduleDataTest, PartialUpdateKeepsMissingMembers)
{
    auto created = ownerChange(
        {{"workplace", {{"c", Json::array({{{"name", "Desk"}, {"short_name", "D"}, {"position", 1}}})}}}});
    ASSERT_EQ(created.qmtStatus, "success");
    const auto id = createdId(created.json, "workplace");
    auto answer = ownerChange({{"workplace", {{"u", Json::array({{{"id", id}, {"position", 7}}})}}}});
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    const auto& item = answer.json["workplace"]["cu"][0];
    EXPECT_EQ(item["position"], 7);
    EXPECT_EQ(item["name"], "Desk");
    EXPECT_EQ(item["short_name"], "D");
    EXPECT_EQ(item["user_request"], 1);
}

// Follows one deletion through its cascade and back. Shift type 1 takes along the items that point
// at it, its undeletion brings back exactly those, and an item deleted on its own is then shown to
// be tied to the references it had.
TEST_P(ScheduleDataTest, DeletionCascadesAndUndeleteRestoresTheCascade)
{
    auto setup = ownerChange({{"shift_type", {{"c", Json::array({{{"name", "Early"}}, {{"name", "Late"}}})}}},
                              {"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}},
                              {"employee", {{"c", Json::array({{{"firstname", "Ben"}}})}}},
                              {"group", {{"c", Json::array({{{"name", "Ward"}}})}}},
                              {"shift_cycle", {{"c", Json::array({{{"name", "Cycle"}}})}}}});
    ASSERT_EQ(setup.qmtStatus, "success") << setup.body;
    // One child of each kind points at shift type 1. Fixed shift 2 points at shift type 2 instead
    // and has to survive the deletion below, which shows that the cascade goes by the reference
    // and not by the type of the child.
    auto children = ownerChange(
        {{"fixed_shift",
          {{"c", Json::array(
                     {{{"employee_id", 1}, {"shift_type_id", 1}, {"workplace_id", 1}, {"date", "2024-01-02"}},
                      {{"employee_id", 1},
                       {"shift_type_id", 2},
                       {"workplace_id", nullptr},
                       {"date", "2024-01-03"}}})}}},
         {"shift_requirement",
          {{"c", Json::array({{{"group_id", 1}, {"shift_type_id", 1}, {"weekday", 0}, {"minimum", 1}}})}}},
         {"shift_cycle_element",
          {{"c", Json::array({{{"shift_cycle_id", 1}, {"shift_type_id", 1}, {"position", 0}}})}}},
         {"shift_type_restriction", {{"c", Json::array({{{"employee_id", 1}, {"shift_type_id", 1}}})}}}});
    ASSERT_EQ(children.qmtStatus, "success") << children.body;

    auto deletion = ownerChange({{"shift_type", {{"d", Json::array({1})}}}});
    ASSERT_EQ(deletion.qmtStatus, "success") << deletion.body;
    const auto& d = deletion.json;
    ASSERT_EQ(d["shift_type"]["d"].size(), 1u);
    // A deletion is listed by its id alone, with the mark of the request where the caller asked
    // for it; the body of the item is not sent.
    EXPECT_EQ(d["shift_type"]["d"][0], (Json{{"user_request", 1}, {"id", 1}}));
    for (const char* key :
         {"fixed_shift", "shift_requirement", "shift_cycle_element", "shift_type_restriction"}) {
        ASSERT_TRUE(d.contains(key)) << key;
        ASSERT_EQ(d[key]["d"].size(), 1u) << key;
        EXPECT_FALSE(d[key]["d"][0].contains("user_request")) << key; // cascaded, not asked for
    }
    EXPECT_EQ(ids(d, "fixed_shift", "d"), (std::set<std::int64_t>{1}));
    // The cascade runs from an item to those that point at it, not the other way: fixed shift 1
    // pointed at the workplace, which stays.
    EXPECT_FALSE(d.contains("workplace"));

    auto undelete = ownerChange({{"shift_type", {{"ud", Json::array({1})}}}});
    ASSERT_EQ(undelete.qmtStatus, "success") << undelete.body;
    const auto& u = undelete.json;
    EXPECT_EQ(u["shift_type"]["cu"][0]["user_request"], 1);
    for (const char* key :
         {"fixed_shift", "shift_requirement", "shift_cycle_element", "shift_type_restriction"})
        EXPECT_EQ(ids(u, key).size(), 1u) << key;
    // The shift comes back under its old id, so whatever a client holds about it still fits.
    EXPECT_EQ(u["fixed_shift"]["cu"][0]["id"], 1);

    // An item whose references are gone cannot come back.
    ASSERT_EQ(ownerChange({{"fixed_shift", {{"d", Json::array({1})}}}}).qmtStatus, "success");
    // The order matters. The fixed shift goes first by a deletion of its own, then the workplace
    // it points at, so the shift is not part of the workplace's cascade and its undeletion finds a
    // reference that leads nowhere.
    ASSERT_EQ(ownerChange({{"workplace", {{"d", Json::array({1})}}}}).qmtStatus, "success");
    EXPECT_EQ(ownerChange({{"fixed_shift", {{"ud", Json::array({1})}}}}).errorCode(), "invalid_data");

    // Deleting the employee takes its remaining children along; ids are never reused.
    auto employeeGone = ownerChange({{"employee", {{"d", Json::array({1})}}}});
    ASSERT_EQ(employeeGone.qmtStatus, "success");
    // Fixed shift 1 is deleted already and is not listed a second time; just the live shift 2 goes
    // with the employee.
    EXPECT_EQ(ids(employeeGone.json, "fixed_shift", "d"), (std::set<std::int64_t>{2}));
    auto again = ownerChange({{"employee", {{"c", Json::array({{{"firstname", "New"}}})}}}});
    // Employee 1 is deleted but its id stays taken, since an undeletion might bring it back; the
    // next one is 2.
    EXPECT_EQ(createdId(again.json, "employee"), 2);
}

// Another client's refresh after a change that writes, deletes and cascades
// across several types lists exactly those items, each type once in
// processing order with its changed items before its deleted ones, and each
// item as a full document shows it.
TEST_P(ScheduleDataTest, RefreshListsExactlyTheChangedTypesInProcessingOrder)
{
    // A second client is needed because the answer to the owner's own change marks the requested
    // items. A refresh for somebody else carries no marks, so its items can be compared directly
    // with those of a full document.
    addUser("full@example.org");
    invite(owner, apiId, "full@example.org", "full");
    const auto full = login("full@example.org");
    ASSERT_EQ(ownerChange({{"shift_type", {{"c", Json::array({{{"name", "Early"}}, {{"name", "Late"}}})}}},
                           {"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}},
                           {"employee", {{"c", Json::array({{{"firstname", "Ben"}}})}}},
                           {"group", {{"c", Json::array({{{"name", "Ward"}}})}}}})
                  .qmtStatus,
              "success");
    ASSERT_EQ(ownerChange(
                  {{"fixed_shift",
                    {{"c", Json::array({{{"employee_id", 1},
                                         {"shift_type_id", 1},
                                         {"workplace_id", 1},
                                         {"date", "2024-01-02"}}})}}},
                   {"shift_requirement",
                    {{"c", Json::array(
                               {{{"group_id", 1}, {"shift_type_id", 1}, {"weekday", 0}, {"minimum", 1}}})}}}})
                  .qmtStatus,
              "success");
    // The other client's markers are taken between the setup and the change, so its refresh has to
    // list what the one change did and nothing of the setup.
    const auto before = open(full);
    // One document that writes, creates and deletes. Deleting shift type 1 also takes fixed shift
    // 1 and shift requirement 1, which the document does not name.
    auto change = ownerChange(
        {{"shift_type", {{"d", Json::array({1})}, {"u", Json::array({{{"id", 2}, {"name", "Night"}}})}}},
         {"workplace", {{"u", Json::array({{{"id", 1}, {"name", "Counter"}}})}}},
         {"employee", {{"c", Json::array({{{"firstname", "Eva"}}})}}}});
    ASSERT_EQ(change.qmtStatus, "success") << change.body;

    auto refresh = call("GET", "schedules/" + apiId + "/data", full,
                        Json{{"update_query", updateQuery(before, false, "full")}});
    ASSERT_EQ(refresh.qmtStatus, "success") << refresh.body;
    // For each type first the ids expected in "cu", then those in "d". Shift type is the one type
    // with both: 2 renamed and 1 deleted.
    const std::map<std::string, std::pair<std::set<std::int64_t>, std::set<std::int64_t>>> expected = {
        {"shift_type", {{2}, {1}}}, {"workplace", {{1}, {}}},         {"employee", {{2}, {}}},
        {"fixed_shift", {{}, {1}}}, {"shift_requirement", {{}, {1}}},
    };
    std::vector<DataType> order;
    for (const auto& [key, lists] : refresh.json.items()) {
        const auto type = dataTypeByKey(key);
        if (!type)
            continue;
        // Guards the lookups that follow, since at() would throw for a type that is not expected,
        // and prints the body that held it.
        ASSERT_TRUE(expected.count(key)) << key << " did not change: " << refresh.body;
        EXPECT_EQ(ids(refresh.json, key, "cu"), expected.at(key).first) << key;
        EXPECT_EQ(ids(refresh.json, key, "d"), expected.at(key).second) << key;
        order.push_back(*type);
    }
    // With each listed type expected and the numbers equal, none is missing either. The order in
    // which this loop met them proves nothing, as Json sorts its members by name; the text itself
    // is searched for that below.
    EXPECT_EQ(order.size(), expected.size()) << refresh.body;
    // The members as they stand in the text: processing order, "cu" before "d".
    EXPECT_NE(refresh.body.find("\"shift_type\":{\"cu\":[{"), std::string::npos) << refresh.body;
    std::size_t last = 0;
    // Goes through the types in their processing order and asks that each one found stands further
    // on in the text than the last. Types that did not change are not in the text and are passed
    // over.
    for (DataType type = kFirstDataType; type <= kLastDataType; ++type) {
        const auto at = refresh.body.find("\"" + std::string(dataType(type).key) + "\":{");
        if (at == std::string::npos)
            continue;
        EXPECT_GT(at, last) << dataType(type).key;
        last = at;
    }
    const auto document = open(full);
    for (const char* key : {"shift_type", "workplace", "employee"})
        for (const auto& item : refresh.json[key]["cu"]) {
            // Finds the item of the same id in the full document. If there is none, this stays
            // null and the comparison fails, so a refresh that lists an item the document lacks is
            // caught as well.
            Json stored;
            for (const auto& candidate : document[key]["cu"])
                if (candidate["id"] == item["id"])
                    stored = candidate;
            EXPECT_EQ(item, stored) << key;
        }
    // Both clients now stand at the same revision: the refresh adds none of its own.
    EXPECT_EQ(refresh.json["timestamps"]["sdb"], change.json["timestamps"]["sdb"]);
}

// A change sent again under the id it was stored with (a client whose post
// got no answer, a job run again) is stored once: by the same client, by
// another one that opened the schedule since, and after a restart. The
// answer of the repeat says so and is that of a refresh. Another id, or none,
// stores it again; an id past its day is forgotten; a text that is no id is
// refused and stores nothing.
TEST_P(ScheduleDataTest, AChangeSentAgainUnderItsIdIsStoredOnce)
{
    // The same document is posted every time, without an id for its item, so each time it is
    // stored there is one more holiday. Counting holidays is therefore counting how often it was
    // stored.
    const Json party = {{"holiday", {{"c", Json::array({{{"name", "Staff party"}, {"date", "2026-12-23"}}})}}}};
    const auto idHeader = [](const std::string& id) { return httplib::Headers{{"QMT-Change-Id", id}}; };
    const std::string first(64, 'a'), second(64, 'b');
    // Counts from a full document and not from the answer of the post, which lists only what is
    // new since the markers it was sent with. A schedule without holidays has no such member at
    // all, hence the test before the size.
    const auto holidays = [this] {
        const auto document = open(owner);
        return document.contains("holiday") ? document["holiday"]["cu"].size() : 0u;
    };
    // Posts the party and returns the answer with whether the service called it a repeat. A repeat
    // is a success like any other and differs by the response header alone, so success is expected
    // here for every post.
    const auto post = [&](const Json& query, const httplib::Headers& headers) {
        auto answer = change(owner, party, query, headers);
        EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
        const auto repeated = answer.headers.find("QMT-Change-Repeated");
        return std::pair(answer, repeated != answer.headers.end() && repeated->second == "1");
    };
    // The markers from before the first post. A client that got no answer still holds these when
    // it sends its change again.
    const Json before = open(owner);
    const auto [stored, storedRepeated] = post(updateQuery(before, true, "full"), idHeader(first));
    EXPECT_FALSE(storedRepeated);
    EXPECT_EQ(ids(stored.json, "holiday").size(), 1u);
    EXPECT_EQ(holidays(), 1u);

    // One row: what happens before the post, whose markers it uses, its headers, and whether the
    // change is stored once more.
    struct Case
    {
        const char* name;
        std::function<void()> before;
        bool fromTheFirstMarkers; // the client that got no answer; else one that opened since
        httplib::Headers headers;
        bool storedAgain;
    };
    // The rows run in this order on one schedule, and the number of holidays goes 1, 1, 1, 2, 3,
    // 4: the first three are repeats, the others store. The row that moves the clock comes last,
    // as the id would be forgotten for any row after it.
    const Case cases[] = {
        {"the same client again", [] {}, true, idHeader(first), false},
        {"another client that opened the schedule since", [] {}, false, idHeader(first), false},
        {"after a restart", [this] { reopenStore(); }, true, idHeader(first), false},
        {"under another id", [] {}, true, idHeader(second), true},
        {"without an id", [] {}, true, {}, true},
        {"a day later", [this] {
             m_now += 24 * 60 * 60;
             owner = login("owner@example.org"); // the login of a day ago has run out
         }, true, idHeader(first), true},
    };
    std::size_t expected = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Built after the row's own preparation, since that may have replaced the owner's token or
        // reopened the store.
        const Json query = updateQuery(c.fromTheFirstMarkers ? before : open(owner), true, "full");
        const auto [answer, repeated] = post(query, c.headers);
        EXPECT_EQ(repeated, !c.storedAgain);
        expected += c.storedAgain ? 1 : 0;
        EXPECT_EQ(holidays(), expected);
        if (!c.storedAgain) {
            // A refresh from the client's markers: what the first post stored, if
            // the client has not seen it, and nothing marked as its own.
            EXPECT_EQ(ids(answer.json, "holiday").size(), c.fromTheFirstMarkers ? expected : 0u) << answer.body;
            // The mark tells a client which items answer its post. A repeat stores nothing, so it
            // has nothing to mark, even where it lists the holiday the first post made.
            EXPECT_FALSE(answer.body.find("user_request") != std::string::npos) << answer.body;
        }
    }
    // One id too short, one too long and one of a fitting length with a character that ids may not
    // have. Each is refused outright rather than taken as no id, which would store the change
    // without the protection its sender asked for.
    for (const std::string& bad : {std::string("short"), std::string(129, 'a'), std::string(20, 'a') + "/b"}) {
        const auto answer = change(owner, party, updateQuery(open(owner), true, "full"), idHeader(bad));
        EXPECT_EQ(answer.errorCode(), "invalid_data") << bad;
    }
    EXPECT_EQ(holidays(), expected) << "a refused id stores nothing";

    // Eight clients at once under one new id: one of them stores it.
    const Json query = updateQuery(open(owner), true, "full");
    // The eight posts share one query and one id and differ in nothing. Whichever comes first
    // stores the holiday, and the other seven have to find its id, even when they were being
    // checked while the first one was written.
    std::vector<std::future<bool>> together;
    for (int i = 0; i < 8; ++i)
        together.push_back(std::async(std::launch::async, [&] { return post(query, idHeader(second + "x")).second; }));
    int repeats = 0;
    for (auto& one : together)
        repeats += one.get() ? 1 : 0;
    // Seven repeats and one more holiday belong together: the count of repeats alone would not
    // show whether the change was stored at all.
    EXPECT_EQ(repeats, 7);
    EXPECT_EQ(holidays(), expected + 1);
}

// Follows another client's markers through a change, a quiet refresh and a set of markers that
// cannot be right.
TEST_P(ScheduleDataTest, IncrementalDocumentsFollowTheMarkers)
{
    addUser("full@example.org");
    invite(owner, apiId, "full@example.org", "full");
    const auto full = login("full@example.org");
    ASSERT_EQ(ownerChange({{"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}}}).qmtStatus, "success");
    const auto fullDocument = open(full);
    EXPECT_EQ(ids(fullDocument, "workplace"), (std::set<std::int64_t>{1}));

    // An update and a creation in one document. Both land in "cu", as the document does not tell a
    // reader whether an item is new or changed.
    ASSERT_EQ(ownerChange({{"workplace",
                            {{"u", Json::array({{{"id", 1}, {"name", "Counter"}}})},
                             {"c", Json::array({{{"name", "Gate"}}})}}}})
                  .qmtStatus,
              "success");
    auto refresh = call("GET", "schedules/" + apiId + "/data", full,
                        Json{{"update_query", updateQuery(fullDocument, false, "full")}});
    ASSERT_EQ(refresh.qmtStatus, "success") << refresh.body;
    EXPECT_EQ(refresh.sorted, "1");
    ASSERT_EQ(refresh.json["workplace"]["cu"].size(), 2u);
    for (const auto& item : refresh.json["workplace"]["cu"])
        EXPECT_FALSE(item.contains("user_request")); // another collaborator's change
    EXPECT_EQ(refresh.json["workplace"]["cu"][0]["name"], "Counter");

    // Refreshes from the markers the last refresh returned. With no change since, the type is left
    // out altogether and the markers come back unaltered, so a client may ask as often as it likes
    // without its state moving.
    auto quiet = call("GET", "schedules/" + apiId + "/data", full,
                      Json{{"update_query", updateQuery(refresh.json, false, "full")}});
    ASSERT_EQ(quiet.qmtStatus, "success");
    EXPECT_FALSE(quiet.json.contains("workplace"));
    EXPECT_EQ(quiet.json["timestamps"], refresh.json["timestamps"]);

    // Markers that this schedule did not give out: no marker at all, one that is no pair of
    // numbers, a revision far ahead of the schedule's 2, epochs below and above the current 1, and
    // a number in place of a text. All of them tell the client to open the schedule anew instead
    // of giving it a partial answer that it would merge into the wrong state.
    const struct
    {
        Json adb, sdb;
        std::string code;
    } markers[] = {
        {"", "", "schedule_restored"},         {"1:0", "abc", "schedule_restored"},
        {"1:0", "1:999", "schedule_restored"}, {"1:0", "0:1", "schedule_restored"},
        {"1:0", "2:1", "schedule_restored"},   {"1:0", 3, "schedule_restored"},
    };
    for (const auto& marker : markers) {
        // Built by hand because updateQuery takes its markers from a document. The admin flag and
        // the rights are the client's true ones, so the markers are what the answer turns on.
        Json query = {{"admin", false}, {"rights", "full"}, {"tsadb", marker.adb}, {"tssdb", marker.sdb}};
        EXPECT_EQ(
            call("GET", "schedules/" + apiId + "/data", full, Json{{"update_query", query}}).errorCode(),
            marker.code)
            << marker.sdb.dump();
    }
    // A body without an update query is refused. It is not taken for an opening, which sends no
    // body.
    EXPECT_EQ(call("GET", "schedules/" + apiId + "/data", full, Json{{"x", 1}}).errorCode(), "missing_data");
    // The client claims to be an admin and is not. It would show and allow the wrong things, so it
    // is told to reopen even though its markers are good.
    EXPECT_EQ(call("GET", "schedules/" + apiId + "/data", full,
                   Json{{"update_query", updateQuery(fullDocument, true, "full")}})
                  .errorCode(),
              "user_role_changed");
}

// The same few documents posted under different roles. What decides is the role the service has on
// record; every query states that role truthfully, so a refusal is about the right to make the
// change and not about a stale view.
TEST_P(ScheduleDataTest, RightsOnDataByRole)
{
    addUser("reader@example.org");
    addUser("full@example.org");
    addUser("admin@example.org");
    const auto readerId = invite(owner, apiId, "reader@example.org", "read-only");
    invite(owner, apiId, "full@example.org", "full");
    invite(owner, apiId, "admin@example.org", "read-only", true);
    const auto reader = login("reader@example.org");
    const auto full = login("full@example.org");
    const auto admin = login("admin@example.org");
    const auto readerDocument = open(reader);
    EXPECT_EQ(readerDocument["schedule"]["collaborator"]["initial_user_rights"], "read-only");
    const auto readerQuery = updateQuery(readerDocument, false, "read-only");
    const auto fullQuery = updateQuery(open(full), false, "full");
    // This collaborator was invited as read-only and as an admin at once. The query states "full",
    // since being an admin outweighs the rights of the invitation, and the last row shows the
    // service treating it so.
    const auto adminQuery = updateQuery(open(admin), true, "full");
    const Json workplace = {{"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}}};
    const Json ownSetting = {
        {"user_setting",
         {{"c", Json::array({{{"collaborator_id", readerId}, {"key", "k"}, {"value", "v"}}})}}}};
    // The same setting under a collaborator id that is not the reader's. A reader may keep
    // settings of its own but not write into those of others.
    const Json otherSetting = {
        {"user_setting",
         {{"c", Json::array({{{"collaborator_id", readerId + 1}, {"key", "k"}, {"value", "v"}}})}}}};
    const Json readerRights = {
        {"user_specification",
         {{"c", Json::array({{{"collaborator_id", readerId}, {"rights", "read-only"}}})}}}};
    // An empty code stands for success. The rights of a collaborator are themselves an item of the
    // schedule, so full rights on the data do not suffice to change them; the last two rows differ
    // only in who posts.
    const struct
    {
        std::string token;
        Json query, document;
        std::string code;
    } cases[] = {
        {reader, readerQuery, workplace, "missing_user_rights"},
        {reader, readerQuery, otherSetting, "missing_user_rights"},
        {reader, readerQuery, ownSetting, ""},
        {full, fullQuery, workplace, ""},
        {full, fullQuery, readerRights, "missing_user_rights"},
        {admin, adminQuery, readerRights, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(change(c.token, c.document, c.query).errorCode(), c.code) << c.document.dump();
}

// A restricted collaborator with an access of each level: employee 1 to write, 2 to read, 3 with
// none. The test goes through the full document, the record count, changes, and a refresh after
// somebody else's change.
TEST_P(ScheduleDataTest, RestrictedCollaboratorSeesOnlyItsEmployees)
{
    addUser("restricted@example.org");
    const auto collaborator = invite(owner, apiId, "restricted@example.org", "restricted");
    ASSERT_EQ(ownerChange(
                  {{"leave_type", {{"c", Json::array({{{"name", "Vacation"}}})}}},
                   {"group", {{"c", Json::array({{{"name", "Ward"}}, {{"name", "Other"}}})}}},
                   {"employee",
                    {{"c", Json::array(
                               {{{"firstname", "Rw"}}, {{"firstname", "Ro"}}, {{"firstname", "Hidden"}}})}}}})
                  .qmtStatus,
              "success");
    // Absence 1 and membership 1 belong to employee 1, absence 2 and membership 2 to the hidden
    // employee 3. The second specification is for another collaborator, so that there is one which
    // has to be kept from sight.
    auto setup = ownerChange(
        {{"membership",
          {{"c",
            Json::array({{{"employee_id", 1}, {"group_id", 1}}, {{"employee_id", 3}, {"group_id", 2}}})}}},
         {"absence",
          {{"c", Json::array({{{"employee_id", 1}, {"leave_type_id", 1}, {"date", "2024-01-02"}},
                              {{"employee_id", 3}, {"leave_type_id", 1}, {"date", "2024-01-02"}}})}}},
         {"user_specification",
          {{"c", Json::array({{{"collaborator_id", collaborator}, {"rights", "restricted"}},
                              {{"collaborator_id", collaborator + 100}, {"rights", "full"}}})}}},
         {"employee_access",
          {{"c",
            Json::array(
                {{{"collaborator_id", collaborator}, {"employee_id", 1}, {"permissions", "read-and-write"}},
                 {{"collaborator_id", collaborator}, {"employee_id", 2}, {"permissions", "read-only"}},
                 {{"collaborator_id", collaborator}, {"employee_id", 3}, {"permissions", "none"}}})}}}});
    ASSERT_EQ(setup.qmtStatus, "success") << setup.body;

    const auto token = login("restricted@example.org");
    const auto document = open(token);
    EXPECT_EQ(document["schedule"]["collaborator"]["initial_user_rights"], "restricted");
    EXPECT_EQ(ids(document, "employee"), (std::set<std::int64_t>{1, 2}));
    EXPECT_EQ(ids(document, "absence"), (std::set<std::int64_t>{1}));
    EXPECT_EQ(ids(document, "membership"), (std::set<std::int64_t>{1}));
    EXPECT_EQ(ids(document, "group"), (std::set<std::int64_t>{1})); // the group of a visible membership
    EXPECT_EQ(ids(document, "user_specification"), (std::set<std::int64_t>{1}));
    // The third access, the "none" on employee 3, is left out: showing it would tell the
    // collaborator that an employee is being kept from it.
    EXPECT_EQ(ids(document, "employee_access"), (std::set<std::int64_t>{1, 2}));
    EXPECT_EQ(ids(document, "leave_type"), (std::set<std::int64_t>{1}));
    EXPECT_EQ(document["restricted_access"],
              Json::parse(
                  R"([{"id": 1, "permissions": "read-and-write"}, {"id": 2, "permissions": "read-only"}])"));
    auto record = call("GET", "schedules/" + apiId + "?rsrc=1", token);
    std::int64_t items = 0;
    // The count in the schedule's record has to be of what this caller sees. The total of the
    // schedule would give away how much is hidden.
    for (const auto& [key, value] : document.items())
        if (dataTypeByKey(key))
            items += static_cast<std::int64_t>(value["cu"].size());
    EXPECT_EQ(record.data()["record_count"], items);

    // The employees by level as the client holds them. A restricted client sends these lists with
    // each request, and the service compares them with the present accesses.
    const Json lists = {{"read-and-write", {1}}, {"read-only", {2}}};
    const auto query = updateQuery(document, false, "restricted", lists);
    const auto absence = [](int employee) {
        return Json{
            {"absence",
             {{"c",
               Json::array({{{"employee_id", employee}, {"leave_type_id", 1}, {"date", "2024-02-02"}}})}}}};
    };
    // The first three rows differ in the employee alone. The next three show that master data and
    // employees are closed even where the collaborator may write the employee's own entries. The
    // last two state a view that is not the caller's, once by its lists and once by its rights,
    // and are refused before the data counts.
    const struct
    {
        Json query, document;
        std::string code;
    } cases[] = {
        {query, absence(1), ""},
        {query, absence(2), "missing_user_rights"},
        {query, absence(3), "missing_user_rights"},
        {query, Json{{"leave_type", {{"c", Json::array({{{"name", "Own"}}})}}}}, "missing_user_rights"},
        {query, Json{{"employee", {{"c", Json::array({{{"firstname", "New"}}})}}}}, "missing_user_rights"},
        {query, Json{{"employee", {{"d", Json::array({1})}}}}, "missing_user_rights"},
        {updateQuery(document, false, "restricted", {{"read-and-write", {1, 2}}}), absence(1),
         "user_role_changed"},
        {updateQuery(document, false, "full"), absence(1), "user_role_changed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(change(token, c.document, c.query).errorCode(), c.code)
            << c.document.dump() << c.query.dump();

    // The refresh after the owner's change lists only what the collaborator may see.
    ASSERT_EQ(
        ownerChange(
            {{"absence",
              {{"c", Json::array({{{"employee_id", 3}, {"leave_type_id", 1}, {"date", "2024-05-05"}}})}}}})
            .qmtStatus,
        "success");
    // Sent with the query of the opening, so it covers both changes made since: the collaborator's
    // own absence 3 and the owner's absence 4 for employee 3. Only the first may appear.
    auto refresh = change(token, Json(), query);
    ASSERT_EQ(refresh.qmtStatus, "success") << refresh.body;
    EXPECT_EQ(ids(refresh.json, "absence"), (std::set<std::int64_t>{3})); // its own absence from above
    // The group is listed although nobody changed it since the markers. What is visible through a
    // membership can alter without the group being touched, so an incremental answer still states
    // it.
    EXPECT_EQ(ids(refresh.json, "group"), (std::set<std::int64_t>{1}));
    EXPECT_TRUE(refresh.json.contains("restricted_access"));

    // A new access changes what the collaborator sees: its client reopens.
    ASSERT_EQ(ownerChange({{"group_access",
                            {{"c", Json::array({{{"collaborator_id", collaborator},
                                                 {"group_id", 2},
                                                 {"permissions", "read-only"}}})}}}})
                  .qmtStatus,
              "success");
    // The markers are current here, yet the refresh is refused: the new access opens group 2,
    // which a list of items changed since a revision would not bring in a way the client could
    // trust to be complete.
    EXPECT_EQ(change(token, Json(), updateQuery(refresh.json, false, "restricted", lists)).errorCode(),
              "user_role_changed");
    const auto reopened = open(token);
    EXPECT_EQ(ids(reopened, "group"), (std::set<std::int64_t>{1, 2}));
    EXPECT_EQ(ids(reopened, "group_access"), (std::set<std::int64_t>{1}));
}

// A restricted collaborator sees an employee through the memberships in
// groups it may access, whatever the memberships' dates, at the highest level
// among them; an access to the employee itself decides over its groups, and
// an employee without memberships belongs to the root group.
TEST_P(ScheduleDataTest, RestrictedCollaboratorSeesEmployeesThroughMembershipsOfItsGroups)
{
    // One employee for every way in which memberships can show or hide somebody. The names given
    // below say which case each stands for.
    addUser("restricted@example.org");
    const auto collaborator = invite(owner, apiId, "restricted@example.org", "restricted");
    // Groups: 1 Root; 2 Ward, 3 Closed, 4 Read below it; 5 Night below Ward.
    ASSERT_EQ(ownerChange({{"group", {{"c", Json::array({{{"name", "Root"}}})}}},
                           {"leave_type", {{"c", Json::array({{{"name", "Vacation"}}})}}}})
                  .qmtStatus,
              "success");
    // The groups are made level by level because a child needs its parent's id: Root is 1, then
    // Ward 2, Closed 3 and Read 4 below it, and Night 5 below Ward in the next step.
    ASSERT_EQ(ownerChange({{"group",
                            {{"c", Json::array({{{"name", "Ward"}, {"parent_group_id", 1}},
                                                {{"name", "Closed"}, {"parent_group_id", 1}},
                                                {{"name", "Read"}, {"parent_group_id", 1}}})}}}})
                  .qmtStatus,
              "success");
    ASSERT_EQ(ownerChange({{"group", {{"c", Json::array({{{"name", "Night"}, {"parent_group_id", 2}}})}}}})
                  .qmtStatus,
              "success");
    // Ids follow the list: 1 Past, 2 Future, 3 Two, 4 Night, 5 Closed, 6 Loose, 7 Excluded, 8
    // Reader. The expectations below use these numbers.
    Json employees = Json::array();
    for (const char* name : {"Past", "Future", "Two", "Night", "Closed", "Loose", "Excluded", "Reader"})
        employees.push_back({{"firstname", name}});
    ASSERT_EQ(ownerChange({{"employee", {{"c", employees}}}}).qmtStatus, "success");
    // Without dates a membership has neither a start nor an end; the two dated ones belong to
    // employees 1 and 2.
    const auto membership = [](int employee, int group, Json start = nullptr, Json end = nullptr) {
        return Json{{"employee_id", employee}, {"group_id", group}, {"start", start}, {"end", end}};
    };
    const auto access = [&](const char* member, int id, const char* level) {
        return Json{{"collaborator_id", collaborator}, {member, id}, {"permissions", level}};
    };
    // Membership ids follow the list too: 1 and 2 for the dated ones, 3 and 4 for employee 3 in
    // groups 4 and 2, 5 for employee 4 in Night, 6 for employee 5 in Closed, 7 for employee 7 in
    // Ward and 8 for employee 8 in Read. Employee 6 has none. The numbers return below when single
    // memberships are deleted or moved.
    auto setup = ownerChange(
        {{"membership",
          {{"c", Json::array({membership(1, 2, "2019-01-01", "2020-12-31"), membership(2, 2, "2030-01-01"),
                              membership(3, 4), membership(3, 2), membership(4, 5), membership(5, 3),
                              membership(7, 2), membership(8, 4)})}}},
         {"user_specification",
          {{"c", Json::array({{{"collaborator_id", collaborator},
                               {"rights", "restricted"},
                               {"create_employees", true}}})}}},
         {"group_access",
          {{"c", Json::array({access("group_id", 2, "read-and-write"), access("group_id", 3, "none"),
                              access("group_id", 4, "read-only")})}}},
         {"employee_access", {{"c", Json::array({access("employee_id", 7, "none")})}}}});
    ASSERT_EQ(setup.qmtStatus, "success") << setup.body;

    // The level of each visible employee as the answer states it. An employee that is missing here
    // is hidden, which the tests check by a count of 0.
    const auto levels = [](const Json& document) {
        std::map<std::int64_t, std::string> result;
        for (const auto& entry : document.at("restricted_access"))
            result[entry.at("id").get<std::int64_t>()] = entry.at("permissions").get<std::string>();
        return result;
    };
    // The update query of a client that holds `document`.
    const auto queryOf = [&](const Json& document) {
        // Both lists are there from the start, so that a level without employees is sent as an
        // empty list and not left out.
        Json lists = {{"read-and-write", Json::array()}, {"read-only", Json::array()}};
        for (const auto& [id, level] : levels(document))
            lists[level].push_back(id);
        return updateQuery(document, false, "restricted", lists);
    };
    using Levels = std::map<std::int64_t, std::string>;
    const std::string rw = "read-and-write", ro = "read-only";

    const auto token = login("restricted@example.org");
    auto document = open(token);
    // A past and a future membership count; two groups give the higher
    // level; a subgroup inherits; "none" on a group or on the employee hides.
    EXPECT_EQ(levels(document), (Levels{{1, rw}, {2, rw}, {3, rw}, {4, rw}, {8, ro}}));
    EXPECT_EQ(ids(document, "employee"), (std::set<std::int64_t>{1, 2, 3, 4, 8}));
    // Membership 6 belongs to employee 5 and membership 7 to employee 7, both hidden, so their
    // memberships are hidden with them.
    EXPECT_EQ(ids(document, "membership"), (std::set<std::int64_t>{1, 2, 3, 4, 5, 8}));
    // Root is left out as no access covers it, Closed for its "none". Night is there without an
    // access of its own, as part of Ward.
    EXPECT_EQ(ids(document, "group"), (std::set<std::int64_t>{2, 4, 5}));

    const auto absence = [](int employee) {
        return Json{
            {"absence",
             {{"c",
               Json::array({{{"employee_id", employee}, {"leave_type_id", 1}, {"date", "2024-02-02"}}})}}}};
    };
    // Creates an employee and puts it into `group` in the same document. The collaborator has no
    // access to the employee at that moment, so the right to create it hangs on the group alone.
    const auto newEmployee = [&](int group) {
        return Json{{"employee", {{"c", Json::array({{{"firstname", "New"}}})}}},
                    {"membership", {{"c", Json::array({membership(-1, group)})}}}};
    };
    // The first row is the one that succeeds. Membership 3 may not be removed because it lies in
    // the read-only group 4, and membership 4 may not be moved out of the writable Ward into
    // Closed. A new employee is refused for Root, without an access, and for Read, where the
    // access does not allow writing.
    const struct
    {
        Json document;
        std::string code;
    } cases[] = {
        {absence(4), ""},
        {absence(8), "missing_user_rights"},
        {absence(5), "missing_user_rights"},
        {absence(7), "missing_user_rights"},
        // memberships change only in groups the collaborator may write
        {{{"membership", {{"c", Json::array({membership(3, 4)})}}}}, "missing_user_rights"},
        {{{"membership", {{"d", Json::array({3})}}}}, "missing_user_rights"},
        {{{"membership", {{"u", Json::array({{{"id", 4}, {"group_id", 3}}})}}}}, "missing_user_rights"},
        {newEmployee(1), "missing_user_rights"},
        {newEmployee(4), "missing_user_rights"},
    };
    for (const auto& c : cases) {
        // The query is made from the latest document each time, and a successful answer becomes
        // that document, since the lists it sends have to match what the collaborator sees by
        // then.
        auto answer = change(token, c.document, queryOf(document));
        EXPECT_EQ(answer.errorCode(), c.code) << c.document.dump();
        if (answer.qmtStatus == "success")
            document = answer.json;
    }

    // A new employee in a writable group appears in the collaborator's own
    // answer; one without memberships gets no access and stays unseen.
    auto created = change(token, newEmployee(2), queryOf(document));
    ASSERT_EQ(created.qmtStatus, "success") << created.body;
    EXPECT_EQ(ids(created.json, "employee"), (std::set<std::int64_t>{9}));
    EXPECT_EQ(levels(created.json)[9], rw);
    document = created.json;
    auto alone =
        change(token, {{"employee", {{"c", Json::array({{{"firstname", "Alone"}}})}}}}, queryOf(document));
    ASSERT_EQ(alone.qmtStatus, "success") << alone.body;
    // Employee 10 belongs to Root for want of a membership, so it stays unseen even by the
    // collaborator who has just created it. The post succeeds all the same.
    EXPECT_FALSE(alone.json.contains("employee"));
    EXPECT_EQ(levels(alone.json).count(10), 0u);
    document = alone.json;
    // Removing the one membership that shows an employee takes it out of sight.
    auto removed = change(token, {{"membership", {{"d", Json::array({5})}}}}, queryOf(document));
    ASSERT_EQ(removed.qmtStatus, "success") << removed.body;
    EXPECT_EQ(levels(removed.json).count(4), 0u);
    document = removed.json;
    EXPECT_EQ(change(token, Json(), queryOf(document)).qmtStatus, "success");

    // Memberships the owner adds or removes change what the collaborator
    // sees: its client's view no longer matches and it reopens.
    ASSERT_EQ(ownerChange({{"membership", {{"c", Json::array({membership(6, 2)})}}}}).qmtStatus, "success");
    // The lists the client sends no longer match, because employee 6 has become visible. After a
    // change by the collaborator itself this does not happen, as its own answer brings the new
    // levels along.
    EXPECT_EQ(change(token, Json(), queryOf(document)).errorCode(), "user_role_changed");
    document = open(token);
    EXPECT_EQ(levels(document)[6], rw);
    // Membership 4 held employee 3 in Ward; what remains is membership 3 in the read-only group.
    ASSERT_EQ(ownerChange({{"membership", {{"d", Json::array({4})}}}}).qmtStatus, "success");
    EXPECT_EQ(change(token, Json(), queryOf(document)).errorCode(), "user_role_changed");
    document = open(token);
    EXPECT_EQ(levels(document)[3], ro); // only the read-only group is left
    EXPECT_EQ(change(token, Json(), queryOf(document)).qmtStatus, "success");

    // An access to the root group shows the employees without memberships;
    // a group's or an employee's own "none" still hides.
    ASSERT_EQ(
        ownerChange({{"group_access", {{"c", Json::array({access("group_id", 1, "read-only")})}}}}).qmtStatus,
        "success");
    document = open(token);
    // Employees 4 and 10 have no memberships and now come in through Root as read-only. Employees
    // 5 and 7 stay hidden: the "none" on Closed stands nearer than the access to Root above it,
    // and the one on employee 7 goes before any group. The writable ones keep their level.
    EXPECT_EQ(levels(document),
              (Levels{{1, rw}, {2, rw}, {3, ro}, {4, ro}, {6, rw}, {8, ro}, {9, rw}, {10, ro}}));
    // Still the one access of the setup. The employees that the collaborator created above were
    // made visible by their groups and not by accesses written for them.
    EXPECT_EQ(ids(open(owner), "employee_access"), (std::set<std::int64_t>{1}));
}

// A membership that shows a restricted collaborator a group it did not see
// brings the group's older items with the next refresh.
TEST_P(ScheduleDataTest, RestrictedRefreshBringsTheItemsOfAGroupAMembershipShows)
{
    // The leave ban is older than the client's markers, so a refresh that went by revisions alone
    // would never send it. It has to come because its group became visible.
    addUser("restricted@example.org");
    const auto collaborator = invite(owner, apiId, "restricted@example.org", "restricted");
    ASSERT_EQ(ownerChange({{"group", {{"c", Json::array({{{"name", "Ward"}}, {{"name", "Other"}}})}}},
                           {"employee", {{"c", Json::array({{{"firstname", "Ann"}}})}}}})
                  .qmtStatus,
              "success");
    auto setup = ownerChange(
        {{"leave_ban",
          {{"c", Json::array({{{"group_id", 2}, {"start", "2024-01-01"}, {"end", "2024-01-31"}}})}}},
         {"user_specification",
          {{"c", Json::array({{{"collaborator_id", collaborator}, {"rights", "restricted"}}})}}},
         {"employee_access",
          {{"c", Json::array({{{"collaborator_id", collaborator},
                               {"employee_id", 1},
                               {"permissions", "read-and-write"}}})}}}});
    ASSERT_EQ(setup.qmtStatus, "success") << setup.body;
    const auto token = login("restricted@example.org");
    // The employee is visible by an access of its own but is in no group yet, so neither a group
    // nor the ban of one can be seen.
    const auto document = open(token);
    EXPECT_FALSE(document.contains("group"));
    EXPECT_FALSE(document.contains("leave_ban"));
    const auto query =
        updateQuery(document, false, "restricted", {{"read-and-write", {1}}, {"read-only", Json::array()}});
    // The same query as below, sent before the membership exists. It shows that the ban does not
    // come with just any refresh.
    auto unchanged = change(token, Json(), query);
    ASSERT_EQ(unchanged.qmtStatus, "success") << unchanged.body;
    EXPECT_FALSE(unchanged.json.contains("leave_ban"));

    ASSERT_EQ(ownerChange({{"membership", {{"c", Json::array({{{"employee_id", 1}, {"group_id", 2}}})}}}})
                  .qmtStatus,
              "success");
    // The query is reused unchanged and still fits: employee 1 keeps the level of its own access,
    // so the lists are the same and the client need not reopen.
    auto refresh = change(token, Json(), query);
    ASSERT_EQ(refresh.qmtStatus, "success") << refresh.body;
    EXPECT_EQ(ids(refresh.json, "group"), (std::set<std::int64_t>{2}));
    EXPECT_EQ(ids(refresh.json, "leave_ban"), (std::set<std::int64_t>{1}));
    EXPECT_EQ(ids(refresh.json, "membership"), (std::set<std::int64_t>{1}));
}

TEST_P(ScheduleDataTest, ChangeLogRecordsEveryChangedItemWhileOn)
{
    // Made while the log is off. It takes workplace id 1 and must not turn up among the records,
    // so the logged workplace below is number 2.
    ASSERT_EQ(ownerChange({{"workplace", {{"c", Json::array({{{"name", "Off"}}})}}}}).qmtStatus, "success");
    ASSERT_EQ(call("PUT", "schedules/" + apiId, owner, Json{{"change_log", true}}).qmtStatus, "success");
    ownerDocument = open(owner);
    ASSERT_EQ(ownerChange({{"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}},
                           {"employee", {{"c", Json::array({{{"firstname", "Ben"}}})}}}})
                  .qmtStatus,
              "success");
    // The fixed shift points at workplace 2, so that the deletion and the undeletion of the
    // workplace each pull it along and the log has a cascade to record.
    ASSERT_EQ(
        ownerChange(
            {{"fixed_shift",
              {{"c", Json::array({{{"employee_id", 1}, {"workplace_id", 2}, {"date", "2024-01-01"}}})}}}})
            .qmtStatus,
        "success");
    ASSERT_EQ(
        ownerChange({{"workplace", {{"u", Json::array({{{"id", 2}, {"name", "Counter"}}})}}}}).qmtStatus,
        "success");
    ASSERT_EQ(ownerChange({{"workplace", {{"d", Json::array({2})}}}}).qmtStatus, "success");
    ASSERT_EQ(ownerChange({{"workplace", {{"ud", Json::array({2})}}}}).qmtStatus, "success");

    auto c = dataOf(apiId);
    auto row = c->query("SELECT table_name, record_id, operation, details FROM change_log ORDER BY id");
    std::vector<std::string> records;
    while (row.step())
        records.push_back(row.getText(0) + " " + std::to_string(row.getInt(1)) + " " + row.getText(2));
    // Six posts make eight records. A cascaded item gets a record of its own right after the item
    // that caused it, both when it goes and when it comes back. Items of one document follow the
    // processing order of their types, the workplace before the employee.
    EXPECT_EQ(records, (std::vector<std::string>{
                           "data_workplace 2 create", "data_employee 1 create", "data_fixed_shift 1 create",
                           "data_workplace 2 update", "data_workplace 2 delete", "data_fixed_shift 1 delete",
                           "data_workplace 2 undelete", "data_fixed_shift 1 undelete"}));
    // The record of a deletion keeps the item as it last was, with the name "Counter" of the
    // update before it, so the log still shows what was lost.
    auto details = c->query("SELECT details FROM change_log WHERE operation = 'delete' ORDER BY id LIMIT 1");
    ASSERT_TRUE(details.step());
    EXPECT_EQ(Json::parse(details.getText(0))["name"], "Counter");
}

// The change log names the collaborator who made a change, not the schedule.
TEST_P(ScheduleDataTest, ChangeLogNamesTheCollaboratorWhoChanged)
{
    // Another schedule first, so that no id of the invited collaborator
    // happens to be the schedule's.
    createSchedule(owner, "Other");
    ASSERT_EQ(call("PUT", "schedules/" + apiId, owner, Json{{"change_log", true}}).qmtStatus, "success");
    addUser("full@example.org");
    const auto collaborator = invite(owner, apiId, "full@example.org", "full");
    const auto full = login("full@example.org");
    const auto scheduleId = call("GET", "schedules/" + apiId, owner).data().at("id").get<std::int64_t>();
    // A guard on the test itself: were the two ids equal, a log that wrote the schedule's id would
    // pass unnoticed.
    ASSERT_NE(collaborator, scheduleId);
    const auto document = open(full);
    ASSERT_EQ(change(full, {{"employee", {{"c", Json::array({{{"firstname", "Ben"}}})}}}},
                     updateQuery(document, false, "full"))
                  .qmtStatus,
              "success");
    auto c = dataOf(apiId);
    auto row = c->query("SELECT collaborator_id FROM change_log");
    std::vector<std::int64_t> recorded;
    while (row.step())
        recorded.push_back(row.getInt(0));
    // One changed item, one record, under the id that the invitation returned and not that of the
    // owner.
    EXPECT_EQ(recorded, std::vector<std::int64_t>{collaborator});
}

// A page asked for without a limit holds a hundred records, the page the
// change log dialog asks for by default.
TEST_P(ScheduleDataTest, ChangeLogPageWithoutALimitHoldsAHundredRecords)
{
    ASSERT_EQ(call("PUT", "schedules/" + apiId, owner, Json{{"change_log", true}}).qmtStatus, "success");
    ownerDocument = open(owner);
    Json created = Json::array();
    // One record more than a page holds. The page then has 100 of them while the total still says
    // 101, so a client can tell that there is more.
    for (int i = 0; i < 101; ++i)
        created.push_back({{"firstname", "E" + std::to_string(i)}});
    ASSERT_EQ(ownerChange({{"employee", {{"c", created}}}}).qmtStatus, "success");
    const auto answer = call("GET", "schedules/" + apiId + "/change-log", owner);
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    EXPECT_EQ(answer.data().at("records").size(), 100u);
    EXPECT_EQ(answer.data().at("total_record_count"), 101);
}

TEST_P(ScheduleDataTest, ConcurrentChangesGetDistinctIdsAndRevisions)
{
    ASSERT_EQ(ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Ben"}}})}}}}).qmtStatus,
              "success");
    // All clients begin with the same markers, so from the first round on each of them posts
    // against a state that others are moving.
    const Json start = ownerDocument;
    constexpr int kClients = 4;
    constexpr int kChanges = 10;
    std::vector<std::thread> clients;
    // Each thread writes only to the vector of its own number, and the outer vector is sized
    // before the threads start, so no lock is needed.
    std::vector<std::vector<std::int64_t>> created(kClients);
    for (int client = 0; client < kClients; ++client)
        clients.emplace_back([&, client] {
            Json query = updateQuery(start, true, "full");
            for (int i = 0; i < kChanges; ++i) {
                // The threads call change and not ownerChange, which would have them share
                // ownerDocument.
                auto answer = change(
                    owner,
                    {{"note",
                      {{"c", Json::array({{{"date", "2026-05-04"}, {"employee_id", 1}, {"text", "x"}}})}}}},
                    query);
                // A refused post ends this client's loop, and its list comes out short. The count
                // after the join then reports it.
                if (answer.qmtStatus != "success")
                    return;
                // The answer also lists the notes that the other clients stored since this
                // client's markers. The mark separates its own from theirs, and that is the thing
                // being counted.
                for (const auto& note : answer.json["note"]["cu"])
                    if (note.contains("user_request"))
                        created[static_cast<std::size_t>(client)].push_back(note["id"].get<std::int64_t>());
                query = updateQuery(answer.json, true, "full");
            }
        });
    for (auto& client : clients)
        client.join();
    std::set<std::int64_t> all;
    for (const auto& ids : created) {
        EXPECT_EQ(ids.size(), static_cast<std::size_t>(kChanges)); // exactly its own notes are marked
        all.insert(ids.begin(), ids.end());
    }
    // A set drops equal ids, so 40 members mean that no two clients were given the same one; the
    // highest being 40 means that none was skipped either.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kClients * kChanges));
    EXPECT_EQ(*all.rbegin(), kClients * kChanges);
    const auto document = open(owner);
    EXPECT_EQ(document["note"]["cu"].size(), static_cast<std::size_t>(kClients * kChanges));
    // The employee of the setup was revision 1 and the forty notes add one each, which gives 1:41.
    // Two changes that shared a revision would leave the number lower, and a client standing
    // between them would miss one.
    EXPECT_EQ(document["timestamps"]["sdb"], "1:" + std::to_string(1 + kClients * kChanges));
}

// The two calls answer differently on purpose of the client: a refresh or change with an update
// query is told that the collaborator is gone, while an opening finds no such schedule for this
// account.
TEST_P(ScheduleDataTest, RemovedCollaboratorGetsNoCollaborator)
{
    addUser("full@example.org");
    const auto id = invite(owner, apiId, "full@example.org", "full");
    const auto full = login("full@example.org");
    const auto document = open(full);
    ASSERT_EQ(call("DELETE", "schedules/" + apiId + "/collaborators", owner, Json{{"id", {id}}}).qmtStatus,
              "success");
    EXPECT_EQ(change(full, Json(), updateQuery(document, false, "full")).errorCode(), "no_collaborator");
    EXPECT_EQ(call("GET", "schedules/" + apiId + "/data", full).errorCode(), "schedule_not_found");
}

} // namespace
} // namespace vm::server::test

namespace vm::server::test {
namespace {

// Adds nothing to the fixture. It gives these tests a suite of their own, which is instantiated
// separately at the end.
class ScheduleValueTest : public ScheduleDataTest
{
};

// Ids and dates have to be of the right kind, not merely convertible. A reader that cut 1.5, true
// or "1x" down to 1 would rename or fill workplace 1 in silence. The last row sets the limit on
// the other side: 1.0 is written with a fraction but is a whole number, and it is taken.
TEST_P(ScheduleValueTest, IdsAndDatesAreCheckedAgainstTheirTypes)
{
    ASSERT_EQ(ownerChange({{"workplace", {{"c", Json::array({{{"name", "Desk"}}})}}},
                           {"leave_type", {{"c", Json::array({{{"name", "Vacation"}}})}}},
                           {"employee", {{"c", Json::array({{{"firstname", "Ben"}}})}}}})
                  .qmtStatus,
              "success");
    const auto absence = [](const Json& date) {
        return Json{
            {"absence", {{"c", Json::array({{{"employee_id", 1}, {"leave_type_id", 1}, {"date", date}}})}}}};
    };
    const struct
    {
        const char* what;
        Json document;
        std::string code;
    } cases[] = {
        {"fractional id",
         {{"workplace", {{"u", Json::array({{{"id", 1.5}, {"name", "Moved"}}})}}}},
         "invalid_data"},
        {"id as a flag",
         {{"workplace", {{"u", Json::array({{{"id", true}, {"name", "Moved"}}})}}}},
         "invalid_data"},
        {"id with trailing text",
         {{"workplace", {{"u", Json::array({{{"id", "1x"}, {"name", "Moved"}}})}}}},
         "invalid_data"},
        {"fractional parent key",
         {{"note", {{"c", Json::array({{{"employee_id", 1.5}, {"date", "2024-01-01"}, {"text", "x"}}})}}}},
         "invalid_data"},
        {"month 13", absence("2024-13-45"), "invalid_data"},
        {"29 February of a common year", absence("2023-02-29"), "invalid_data"},
        {"not a date", absence("soon"), "invalid_data"},
        {"a number", absence(20240101), "invalid_data"},
        {"29 February of a leap year", absence("2024-02-29"), ""},
        {"integral id as a number",
         {{"workplace", {{"u", Json::array({{{"id", 1.0}, {"position", 2}}})}}}},
         ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ownerChange(c.document).errorCode(), c.code) << c.what;
    auto document = open(owner);
    // Every refused update tried to set "Moved". The one accepted update changed just the
    // position, so the name has to be the original.
    EXPECT_EQ(document["workplace"]["cu"][0]["name"], "Desk");
    // Of the five dated rows only the leap day was stored.
    EXPECT_EQ(ids(document, "absence").size(), 1u);
}

// The exception does not point at the cycle but at the assignment, which points at the cycle. The
// deletion has to follow both steps; stopping after the first would leave an exception whose
// assignment is gone.
TEST_P(ScheduleValueTest, DeletingAShiftCycleDeletesItsAssignmentsExceptions)
{
    ASSERT_EQ(ownerChange({{"shift_cycle", {{"c", Json::array({{{"name", "Cycle"}}})}}},
                           {"employee", {{"c", Json::array({{{"firstname", "Ben"}}})}}}})
                  .qmtStatus,
              "success");
    // The exception reaches the assignment made in the same document by -1.
    auto setup = ownerChange(
        {{"shift_cycle_assignment",
          {{"c", Json::array({{{"employee_id", 1},
                               {"shift_cycle_id", 1},
                               {"start", "2024-01-01"},
                               {"end", "2024-12-29"}}})}}},
         {"shift_cycle_exception",
          {{"c", Json::array(
                     {{{"employee_id", 1}, {"shift_cycle_assignment_id", -1}, {"date", "2024-01-05"}}})}}}});
    ASSERT_EQ(setup.qmtStatus, "success") << setup.body;
    auto deletion = ownerChange({{"shift_cycle", {{"d", Json::array({1})}}}});
    ASSERT_EQ(deletion.qmtStatus, "success") << deletion.body;
    EXPECT_EQ(ids(deletion.json, "shift_cycle_assignment", "d"), (std::set<std::int64_t>{1}));
    EXPECT_EQ(ids(deletion.json, "shift_cycle_exception", "d"), (std::set<std::int64_t>{1}));
    EXPECT_FALSE(open(owner).contains("shift_cycle_exception"));
}

// The collaborator may write employee 1, yet its specification takes away the right to schedule
// custom shifts. The note posted for the same employee and day goes through, so the refusal of the
// custom shift comes from that one flag and not from the access.
TEST_P(ScheduleValueTest, RestrictedRightsOnCustomShiftsAndGroupsWithoutAccess)
{
    addUser("restricted@example.org");
    const auto collaborator = invite(owner, apiId, "restricted@example.org", "restricted");
    ASSERT_EQ(ownerChange({{"group", {{"c", Json::array({{{"name", "Ward"}}, {{"name", "Closed"}}})}}},
                           {"employee", {{"c", Json::array({{{"firstname", "Ben"}}})}}}})
                  .qmtStatus,
              "success");
    auto setup = ownerChange(
        {{"user_specification",
          {{"c", Json::array({{{"collaborator_id", collaborator},
                               {"rights", "restricted"},
                               {"schedule_custom_shifts", false}}})}}},
         {"employee_access",
          {{"c", Json::array({{{"collaborator_id", collaborator},
                               {"employee_id", 1},
                               {"permissions", "read-and-write"}}})}}},
         {"group_access",
          {{"c",
            Json::array({{{"collaborator_id", collaborator}, {"group_id", 1}, {"permissions", "read-only"}},
                         {{"collaborator_id", collaborator}, {"group_id", 2}, {"permissions", "none"}}})}}}});
    ASSERT_EQ(setup.qmtStatus, "success") << setup.body;
    const auto token = login("restricted@example.org");
    const auto document = open(token);
    EXPECT_EQ(ids(document, "group"), (std::set<std::int64_t>{1})); // "none" is not visible
    const auto query =
        updateQuery(document, false, "restricted", {{"read-and-write", {1}}, {"read-only", Json::array()}});
    EXPECT_EQ(change(token,
                     {{"custom_shift",
                       {{"c", Json::array({{{"employee_id", 1}, {"date", "2024-02-02"}, {"start", 480}}})}}}},
                     query)
                  .errorCode(),
              "missing_user_rights");
    EXPECT_EQ(change(token,
                     {{"note",
                       {{"c", Json::array({{{"employee_id", 1}, {"date", "2024-02-02"}, {"text", "ok"}}})}}}},
                     query)
                  .errorCode(),
              "");
}

TEST_P(ScheduleDataTest, ChangeLogPagesNewestFirstWithTotals)
{
    ASSERT_EQ(call("PUT", "schedules/" + apiId, owner, Json{{"change_log", true}}).qmtStatus, "success");
    ownerDocument = open(owner);
    // Four employees over three seconds; two share one second.
    for (const char* name : {"Ann", "Ben", "Cem", "Dan"}) {
        ASSERT_EQ(ownerChange({{"employee", {{"c", Json::array({{{"firstname", name}}})}}}}).qmtStatus,
                  "success");
        // The clock stands still after Ben, so Ben and Cem are logged in the same second: Ann in
        // second 0, Ben and Cem in second 1, Dan in second 2. A page ordered by time alone could
        // give the two in either order.
        if (std::string(name) != "Ben")
            ++m_now;
    }
    const auto page = [&](const std::string& query) {
        return call("GET", "schedules/" + apiId + "/change-log?" + query, owner);
    };
    const auto recordIds = [](const Answer& answer) {
        std::vector<std::int64_t> result;
        for (const auto& record : answer.data().at("records"))
            result.push_back(record.at("record_id").get<std::int64_t>());
        return result;
    };
    // The pages count from the newest record. Offset 3 leaves a single record, offset 4 lies past
    // the end and gives an empty page instead of an error, and the total is 4 in each of them. An
    // empty query takes the defaults.
    const struct
    {
        std::string query;
        std::vector<std::int64_t> employees;
    } pages[] = {
        {"offset=0&limit=2", {4, 3}}, {"offset=2&limit=2", {2, 1}}, {"offset=3&limit=100", {1}},
        {"offset=4&limit=100", {}},   {"", {4, 3, 2, 1}},
    };
    for (const auto& expected : pages) {
        const auto answer = page(expected.query);
        ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
        EXPECT_EQ(recordIds(answer), expected.employees) << expected.query;
        EXPECT_EQ(answer.data().at("total_record_count"), 4) << expected.query;
    }
    // A refused document writes no records: they share its transaction.
    EXPECT_EQ(ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Eve"}}})}}},
                           {"membership", {{"c", Json::array({{{"employee_id", -1}, {"group_id", 99}}})}}}})
                  .errorCode(),
              "invalid_data");
    EXPECT_EQ(page("").data().at("total_record_count"), 4);
    const auto newestPage = page("offset=0&limit=1");
    ASSERT_EQ(newestPage.qmtStatus, "success") << newestPage.body;
    ASSERT_EQ(newestPage.data().at("records").size(), 1u) << newestPage.body;
    const auto newest = newestPage.data().at("records").at(0);
    EXPECT_EQ(newest["table_name"], "data_employee");
    EXPECT_EQ(newest["operation"], "create");
    EXPECT_EQ(newest["created_at"], "2027-01-15 08:00:02");
    // The details come as a text that holds JSON, not as an object, so they have to be parsed a
    // second time.
    ASSERT_TRUE(newest["details"].is_string());
    EXPECT_EQ(Json::parse(newest["details"].get<std::string>())["firstname"], "Dan");
    EXPECT_GT(newest["change_log_id"].get<std::int64_t>(), 0);
    EXPECT_GT(newest["collaborator_id"].get<std::int64_t>(), 0);

    addUser("full@example.org");
    invite(owner, apiId, "full@example.org", "full");
    const auto full = login("full@example.org");
    const struct
    {
        std::string token, query, code;
    } refusals[] = {
        {full, "offset=0&limit=10", "missing_user_rights"},
        {owner, "offset=-1&limit=10", "invalid_data"},
        {owner, "offset=0&limit=ten", "invalid_data"},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(
            call("GET", "schedules/" + apiId + "/change-log?" + refusal.query, refusal.token).errorCode(),
            refusal.code)
            << refusal.query;
    // With the log switched off its address refuses even though records were written before: the
    // answer goes by the setting and not by whether there is something to show.
    ASSERT_EQ(call("PUT", "schedules/" + apiId, owner, Json{{"change_log", false}}).qmtStatus, "success");
    EXPECT_EQ(page("offset=0&limit=10").errorCode(), "schedule_change_log_not_enabled");
}

// Adds the three steps of a restore to the fixture: start gives an id, upload stages slices under
// it, and finish replaces the schedule's data with what was staged. The remaining helpers look
// behind the answers at the staged rows and reduce a document to its ids.
class RestoreTest : public ScheduleDataTest
{
protected:
    // Sends the body as indented text, so the start is read from JSON with line breaks and spaces,
    // too.
    Answer start(const Json& body)
    {
        return call("POST", "schedules/" + apiId + "/restore/start", owner, body.dump(4));
    }
    // Sends a slice as the client does: its text verbatim inside the envelope.
    Answer upload(std::int64_t restore, const std::string& slice, const std::string& token = "")
    {
        // Built by hand because a slice need not be JSON at all. An empty slice leaves nothing
        // after the colon, which no JSON writer would produce, and damaged slices have to arrive
        // as they are. An empty token means the owner, since a default argument cannot name a
        // member of the fixture.
        return call("POST", "schedules/" + apiId + "/restore/" + std::to_string(restore) + "/data",
                    token.empty() ? owner : token, "{\n\"schedule_data\":" + slice + "\n}");
    }
    Answer finish(std::int64_t restore)
    {
        return call("POST", "schedules/" + apiId + "/restore/" + std::to_string(restore) + "/finish", owner);
    }
    // The default starts a restore without a minimum date. The check does not stop the caller, but
    // reading a missing id throws, so no test goes on without a restore.
    std::int64_t startedRestore(const Json& body = {{"backed_up_schedule_id", nullptr}, {"creator", "vm6"}})
    {
        auto answer = start(body);
        EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
        return answer.data().at("id").get<std::int64_t>();
    }
    // The rows a restore has staged, its own row included: on SQLite one
    // row per slice, on MariaDB one per item and per reference.
    std::int64_t stagedRows(std::int64_t restore)
    {
        auto c = dataOf(apiId);
        auto row = c->query(c->kind() == Connection::Kind::Sqlite
                                ? "SELECT (SELECT COUNT(*) FROM restore_slices WHERE restore_id = ?) + "
                                  "(SELECT COUNT(*) FROM restores WHERE id = ?)"
                                : "SELECT (SELECT COUNT(*) FROM restore_items WHERE restore_id = ?) + "
                                  "(SELECT COUNT(*) FROM restore_references WHERE restore_id = ?) + "
                                  "(SELECT COUNT(*) FROM restores WHERE id = ?)");
        // The two queries take a different number of parameters, hence the third one on its own. A
        // query without a row gives -1, which a wait for 0 does not mistake for rows that have
        // gone.
        row.bind(1, restore).bind(2, restore);
        if (c->kind() != Connection::Kind::Sqlite)
            row.bind(3, restore);
        return row.step() ? row.getInt(0) : -1;
    }
    // The same once they went, which happens after the answer: waits for
    // them as long as the machine takes.
    std::int64_t stagedRowsOnceGone(std::int64_t restore)
    {
        // Counts again after the wait, so that a test which waited in vain reports how many rows
        // were left.
        waitUntil([&] { return stagedRows(restore) == 0; });
        return stagedRows(restore);
    }
    // The live items of a full document, without the marks of a change.
    std::map<std::string, std::set<std::int64_t>> content(const Json& document)
    {
        // Drops the markers and the user's data and keeps the ids by type. Two states can then be
        // compared across a restore, which moves the markers on even when it puts back the same
        // items.
        std::map<std::string, std::set<std::int64_t>> result;
        for (const auto& [key, value] : document.items())
            if (dataTypeByKey(key))
                result[key] = ids(document, key);
        return result;
    }

    // Leaves leave type 1, employees 1 and 2 and absence 1 of employee 1. Restored items use other
    // ids for the most part, so that old and new can be told apart.
    void fill()
    {
        ASSERT_EQ(ownerChange(
                      {{"leave_type", {{"c", Json::array({{{"name", "Vacation"}}})}}},
                       {"employee", {{"c", Json::array({{{"firstname", "Ann"}}, {{"firstname", "Ben"}}})}}}})
                      .qmtStatus,
                  "success");
        ASSERT_EQ(ownerChange(
                      {{"absence",
                        {{"c", Json::array(
                                   {{{"employee_id", 1}, {"leave_type_id", 1}, {"date", "2024-03-01"}}})}}}})
                      .qmtStatus,
                  "success");
    }
};

// Goes through the ways in which a restore comes to nothing: never finished, refused at the
// finish, refused slices, and time run out. The schedule is compared with the document from
// before, its markers included, so even a revision used up would show.
TEST_P(RestoreTest, CancelledOrFailedRestoreLeavesTheScheduleAsItWas)
{
    fill();
    const auto before = open(owner);
    const auto beforeRecord = call("GET", "schedules/" + apiId, owner).data();
    // Cancelled: slices uploaded, no finish.
    const auto cancelled = startedRestore();
    ASSERT_EQ(upload(cancelled, R"({"employee": {"c": [{"id": 9, "firstname": "Zed"}]}})").qmtStatus,
              "success");
    EXPECT_EQ(open(owner), before);
    // Failed: the staged items point at a leave type the backup lacks.
    const auto failed = startedRestore();
    ASSERT_EQ(upload(failed, R"({"employee": {"c": [{"id": 9, "firstname": "Zed"}]},
                                 "absence": {"c": [{"id": 4, "employee_id": 9, "leave_type_id": 5,
                                                    "date": "2024-05-05"}]}})")
                  .qmtStatus,
              "success");
    const auto refused = finish(failed);
    EXPECT_EQ(refused.errorCode(), "invalid_data");
    EXPECT_EQ(refused.json["error"]["message"], "The restored absence 4 points at the missing leave_type 5.");
    EXPECT_EQ(open(owner), before);
    EXPECT_EQ(call("GET", "schedules/" + apiId, owner).data(), beforeRecord);
    // A change of the owner's client still fits its markers.
    EXPECT_EQ(ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Cem"}}})}}}}).qmtStatus,
              "success");

    // Refused slices and restore ids.
    const auto restore = startedRestore();
    addUser("admin@example.org");
    addUser("full@example.org");
    invite(owner, apiId, "admin@example.org", "full", true);
    invite(owner, apiId, "full@example.org", "full");
    const auto admin = login("admin@example.org");
    const auto full = login("full@example.org");
    // An empty code means the slice is taken. Slices of nothing or of blanks are whole slices that
    // bring no items. An item in a slice needs an id of its own, and "c" is the only list a slice
    // may hold.
    const struct
    {
        std::int64_t restore;
        std::string slice, token, code;
    } cases[] = {
        {restore, "", "", ""},
        {restore, "  \n ", "", ""},
        {restore, R"({"employee": {"c": [{"id": 9, "firstname": "Zed"}]}})", admin, ""},
        {restore, R"({"employee": {"c": [{"id": 9}]}})", full, "missing_user_rights"},
        {restore, R"({"employee": {"u": [{"id": 9}]}})", "", "invalid_data"},
        {restore, R"({"employee": {"c": [{"firstname": "No id"}]}})", "", "invalid_data"},
        {restore, R"({"employee": {"c": [7]}})", "", "invalid_data"},
        {restore, R"({"staff": {"c": []}})", "", "invalid_data"},
        {restore, R"([1, 2])", "", "invalid_data"},
        {restore, R"({"employee": )", "", "invalid_data"},
        {restore, R"({"employee": {"c": [{"id": 9, "firstname": "Zed", "firstname": "Kim"}]}})", "",
         "invalid_data"},
        {restore, R"({"employee": {"c": []}, "employee": {"c": [{"id": 9}]}})", "", "invalid_data"},
        {restore, R"({"employee": {"c": [{"id": 9, ")" + std::string(kMaxMemberNameBytes + 1, 'n') + R"(": 1}]}})",
         "", "invalid_data"},
        // One id twice in a slice: the second item would replace the first.
        {restore,
         R"({"employee": {"c": [{"id": 101, "lastname": "Adams"}, {"id": 101, "lastname": "Other"}]}})", "",
         "invalid_data"},
        {restore, R"({"absence": {"c": [{"id": 4, "employee_id": 7, "leave_type_id": 1, "date": "2024-05-05"},
                                {"id": 5, "employee_id": 7, "leave_type_id": 1, "date": "2024-05-06"},
                                {"id": 4, "employee_id": 7, "leave_type_id": 2, "date": "2024-05-05"}]}})",
         "", "invalid_data"},
        // One id in two types is no repeat.
        {restore, R"({"employee": {"c": [{"id": 11, "lastname": "Adams"}]}, "group": {"c": [{"id": 11}]}})", "",
         ""},
        {restore + 100, R"({})", "", "resource_not_found"},
    };
    // A slice refused for its data ends its restore: each row has one of its own.
    for (const auto& c : cases)
        EXPECT_EQ(upload(c.restore == restore ? startedRestore() : c.restore, c.slice, c.token).errorCode(), c.code)
            << c.slice;
    // The slice holds two groups with different ids and one employee twice; the message has to
    // name the type and the id that repeat.
    EXPECT_EQ(upload(startedRestore(), R"({"group": {"c": [{"id": 3}, {"id": 4}]}, "employee": {"c": [{"id": 101}, )"
                                       R"({"id": 101}]}})")
                  .json["error"]["message"],
              "The restore slice holds employee 101 more than once.");
    EXPECT_EQ(call("POST", "schedules/" + apiId + "/restore/1/data", owner, std::string(R"({"other": {}})"))
                  .errorCode(),
              "invalid_data");
    // An id that is no number names no restore, and the answer is the same as for one that does
    // not exist.
    EXPECT_EQ(call("POST", "schedules/" + apiId + "/restore/x/finish", owner).errorCode(),
              "resource_not_found");
    EXPECT_EQ(call("POST", "schedules/" + apiId + "/restore/start", full, std::string("{}")).errorCode(),
              "missing_user_rights");
    EXPECT_EQ(start({{"min_date", "2024-13-01"}}).errorCode(), "invalid_data");

    // Unfinished restores are gone a day after their start.
    m_now += 24 * 3600;
    owner = login("owner@example.org");
    EXPECT_EQ(upload(restore, "{}").errorCode(), "resource_not_found");
    EXPECT_EQ(finish(restore).errorCode(), "resource_not_found");
}

// A whole restore from start to finish, seen by the owner and by a second client that had the
// schedule open. That client works on undisturbed while slices are staged and is sent to reopen
// once the finish has replaced the data.
TEST_P(RestoreTest, FinishedRestoreReplacesTheDataAndOthersReopen)
{
    fill();
    addUser("full@example.org");
    invite(owner, apiId, "full@example.org", "full");
    const auto other = login("full@example.org");
    const auto otherDocument = open(other);

    const auto restore =
        startedRestore({{"backed_up_schedule_id", 12}, {"creator", "vm6"}, {"min_date", "2024-01-01"}});
    ASSERT_EQ(upload(restore, "").qmtStatus, "success");
    ASSERT_EQ(upload(restore, R"({
        "employee": {"c": [{"id": 7, "firstname": "Eva"}]},
        "leave_type": {"c": [{"id": 3, "name": "Sick"}]}
    })")
                  .qmtStatus,
              "success");
    // The minimum date is 2024-01-01. Absence 5 lies one day before it and is left out, absence 6
    // on the day itself is kept. For a period the end decides: 2 ended in 2023 and goes, 3 began
    // in 2020 but has no end and stays.
    ASSERT_EQ(upload(restore, R"({"absence": {"c": [
        {"id": 5, "employee_id": 7, "leave_type_id": 3, "date": "2023-12-31"},
        {"id": 6, "employee_id": 7, "leave_type_id": 3, "date": "2024-01-01"}]},
        "employment_period": {"c": [{"id": 2, "employee_id": 7, "start": "2020-01-01", "end": "2023-06-30"},
                                    {"id": 3, "employee_id": 7, "start": "2020-01-01", "end": null}]}})")
                  .qmtStatus,
              "success");
    // Nothing reaches the schedule before the finish.
    EXPECT_EQ(change(other, Json(), updateQuery(otherDocument, false, "full")).qmtStatus, "success");
    ASSERT_EQ(finish(restore).qmtStatus, "success");

    const auto restored = open(owner);
    // Everything fill() made is gone and only the restored ids are left, so the restore replaces
    // the data and does not merge into it.
    EXPECT_EQ(content(restored), (std::map<std::string, std::set<std::int64_t>>{
                                     {"absence", {6}},
                                     {"employee", {7}},
                                     {"employment_period", {3}},
                                     {"leave_type", {3}},
                                 }));
    EXPECT_EQ(restored["employee"]["cu"][0]["firstname"], "Eva");
    // The other client's markers belong to the epoch before the restore. The same query was
    // answered a few lines above, so it is the finish that made them invalid.
    EXPECT_EQ(change(other, Json(), updateQuery(otherDocument, false, "full")).errorCode(),
              "schedule_restored");
    // A finished restore is over for good: it can be neither finished a second time nor be given
    // more slices.
    EXPECT_EQ(finish(restore).errorCode(), "resource_not_found");
    EXPECT_EQ(upload(restore, R"({"employee": {"c": [{"id": 9, "firstname": "Late"}]}})").errorCode(),
              "resource_not_found");
    // Its staged rows go once the answer has left.
    EXPECT_EQ(stagedRowsOnceGone(restore), 0);

    // Ids continue above every id issued before and every restored id.
    ownerDocument = restored;
    auto created = ownerChange({{"employee", {{"c", Json::array({{{"firstname", "New"}}})}}},
                                {"leave_type", {{"c", Json::array({{{"name", "New"}}})}}}});
    ASSERT_EQ(created.qmtStatus, "success") << created.body;
    // The highest employee id before was 2 and the highest restored one 7, so the next is 8; for
    // leave types 1 and 3 give 4. Going on from the old count would sooner or later issue an id
    // that a restored item holds.
    EXPECT_EQ(createdId(created.json, "employee"), 8);
    EXPECT_EQ(createdId(created.json, "leave_type"), 4);
    const auto reopened = open(other);
    EXPECT_EQ(ids(reopened, "employee"), (std::set<std::int64_t>{7, 8}));
}

// An item that a later slice stages again must be the same item (a slice
// sent again): it is restored once, with its references. Another item of
// the id would replace the first in silence: the restore is refused (by the
// slice on MariaDB, which looks at the staged rows, by the finish on
// SQLite, which reads its packed slices only there) and the schedule stays
// as it was.
TEST_P(RestoreTest, AnItemStagedTwiceMustBeTheSameItem)
{
    fill();
    const auto scheduleId = scheduleIdOf(apiId);
    ASSERT_GT(scheduleId, 0);
    // Absence 4 every time, so two calls with different arguments make two versions of the same
    // item.
    const auto absence = [](const std::string& date, int leaveType) {
        return R"({"absence": {"c": [{"id": 4, "employee_id": 7, "leave_type_id": )" +
               std::to_string(leaveType) + R"(, "date": ")" + date + R"("}]}})";
    };
    const std::string base = R"({"employee": {"c": [{"id": 7, "firstname": "Eva"}]},
        "leave_type": {"c": [{"id": 1, "name": "Vacation"}, {"id": 2, "name": "Sick"}]}})";
    const std::string twice = "The restore holds absence 4 twice, as two different items.";
    // Third row: the first version points at leave type 5, which does not exist, and the second
    // would mend that, yet the answer must be about the two versions and not about the reference.
    // Fourth row: the second version lies before the minimum date and would be dropped, but it
    // still counts as a different item.
    const struct
    {
        const char* name;
        std::vector<std::string> slices; // after `base`
        const char* minDate;             // "" for none
        std::string refusal;             // "" when it finishes
        std::set<std::int64_t> leaveTypes; // what absence 4 points at afterwards
    } cases[] = {
        {"the same item again", {absence("2024-05-05", 1), absence("2024-05-05", 1)}, "", "", {1}},
        {"another target", {absence("2024-05-05", 1), absence("2024-05-05", 2)}, "", twice, {}},
        {"a missing target replaced", {absence("2024-05-05", 5), absence("2024-05-05", 1)}, "", twice, {}},
        {"another date", {absence("2024-05-05", 1), absence("2023-05-05", 1)}, "2024-01-01", twice, {}},
    };
    for (const auto& test : cases) {
        // Taken anew for each row, because the first row finishes and replaces what the schedule
        // held.
        const auto before = content(open(owner));
        Json body{{"backed_up_schedule_id", nullptr}, {"creator", "vm6"}};
        if (*test.minDate)
            body["min_date"] = test.minDate;
        const auto restore = startedRestore(body);
        ASSERT_EQ(upload(restore, base).qmtStatus, "success") << test.name;
        std::string refusal;
        for (const auto& slice : test.slices) {
            // Stops at the first refused slice and keeps its message. On a store that accepts the
            // slices the message stays empty here and has to come from the finish.
            const auto answer = upload(restore, slice);
            if (answer.qmtStatus != "success") {
                refusal = answer.json["error"]["message"];
                break;
            }
        }
        // The finish is sent in any case. After a refused slice it fails as well, but with another
        // reason, so its message is taken only when all slices were accepted.
        const auto finished = finish(restore);
        if (refusal.empty() && finished.qmtStatus != "success")
            refusal = finished.json["error"]["message"];
        EXPECT_EQ(refusal, test.refusal) << test.name;
        if (!test.refusal.empty()) {
            EXPECT_EQ(content(open(owner)), before) << test.name;
            continue;
        }
        auto c = dataOf(apiId);
        // Looks at the stored references and not at the item's text: these rows are what deletions
        // and undeletions follow, and the item staged twice must point at the leave type it names.
        auto row = c->query("SELECT target_id FROM item_references WHERE schedule_id = ? "
                            "AND source_type = ? AND source_id = 4 AND target_type = ?");
        row.bind(1, scheduleId).bind(2, *dataTypeByKey("absence")).bind(3, *dataTypeByKey("leave_type"));
        std::set<std::int64_t> leaveTypes;
        while (row.step())
            leaveTypes.insert(row.getInt(0));
        EXPECT_EQ(leaveTypes, test.leaveTypes) << test.name;
    }
}

// A slice refused for its data ends its restore: the restore lacks it and
// can never be whole, so no later slice is staged and no finish restores
// the rest (the client sends none after a refusal; the service does not
// rely on that). Its staged rows go with the restores that are over.
TEST_P(RestoreTest, ARefusedSliceEndsItsRestore)
{
    fill();
    const auto before = content(open(owner));
    const auto restore = startedRestore();
    ASSERT_EQ(upload(restore, R"({"employee": {"c": [{"id": 7, "firstname": "Eva"}]}})").qmtStatus, "success");
    // The slice is refused for a member named twice. Employee 7 of the first slice was sound and
    // staged, and it must not reach the schedule on its own.
    EXPECT_EQ(upload(restore, R"({"employee": {"c": [{"id": 8, "firstname": "Tom", "firstname": "Tim"}]}})")
                  .errorCode(),
              "invalid_data");
    EXPECT_EQ(upload(restore, R"({"leave_type": {"c": [{"id": 3, "name": "Sick"}]}})").errorCode(),
              "resource_not_found");
    EXPECT_EQ(finish(restore).errorCode(), "resource_not_found");
    EXPECT_EQ(content(open(owner)), before);
    // A caller without the right ends no one's restore, whatever he sends.
    const auto other = startedRestore();
    addUser("full@example.org");
    invite(owner, apiId, "full@example.org", "full");
    const auto full = login("full@example.org");
    // Two slices from a collaborator who may not restore: a sound one, refused for the right, and
    // one that is refused for its data. The second has the very kind of answer that ends a restore
    // when the owner gets it, so the restore must be seen to live on in the lines below.
    EXPECT_EQ(upload(other, R"({"employee": {"c": [{"id": 9}]}})", full).errorCode(), "missing_user_rights");
    EXPECT_EQ(upload(other, R"({"employee": {"c": [1]}})", full).errorCode(), "invalid_data");
    ASSERT_EQ(upload(other, R"({"employee": {"c": [{"id": 7, "firstname": "Eva"}]}})").qmtStatus, "success");
    ASSERT_EQ(finish(other).qmtStatus, "success");
    EXPECT_EQ(content(open(owner)), (std::map<std::string, std::set<std::int64_t>>{{"employee", {7}}}));
    // The ended restore's rows go after the next start.
    startedRestore();
    EXPECT_EQ(stagedRowsOnceGone(restore), 0);
}

// The finish refuses a restored schedule that clients would read otherwise
// than the backup holds it: groups that form no tree (the schedule shows the
// groups below its one top group, and a group out of it, its own parent, in
// a cycle of parents, below a second top group or a parent that is not
// there, would be restored out of sight with its members), and an id that
// no client keeps. The schedule stays as it was.
TEST_P(RestoreTest, GroupsThatFormNoTreeRefuseTheFinish)
{
    fill();
    const auto before = content(open(owner));
    // Wraps group items into a slice, so that a row states just the groups that matter to it.
    const auto groups = [](const std::string& items) { return R"({"group": {"c": [)" + items + "]}}"; };
    // The rows that fail come first and the tree that is accepted last, since that one replaces
    // the schedule and `before` would no longer hold. The id above 32 bits is 4294967298, which is
    // 2 to the power of 32 plus 2 and would come back as group 2.
    const struct
    {
        const char* name;
        std::string slice;
        std::string refusal; // "" when it finishes
    } cases[] = {
        {"its own parent",
         groups(R"({"id": 1, "name": "Company"}, {"id": 2, "name": "Ward", "parent_group_id": 2})"),
         "The restored group 2 (Ward) is its own parent."},
        {"each other's parent",
         groups(R"({"id": 1, "name": "Company", "parent_group_id": 2}, {"id": 2, "name": "Ward", "parent_group_id": 1})"),
         "The restored groups 1 (Company) and 2 (Ward) are each other's parents: they belong to no tree."},
        {"a second top",
         groups(R"({"id": 1, "name": "Company", "parent_group_id": null}, {"id": 7, "name": "Other"},)"
                R"({"id": 3, "name": "Ward", "parent_group_id": 1})"),
         "The restored schedule holds two top groups, 1 (Company) and 7 (Other): a schedule has one."},
        // A group's parent is no reference that the finish checks with the others.
        {"a parent that names no group",
         groups(R"({"id": 1, "name": "Company", "parent_group_id": null}, {"id": 2, "name": "Ward", "parent_group_id": 9})"),
         "The restored group 2 points at the missing group 9."},
        // Clients keep ids in 32 bits: the item would be read back as another.
        {"an id above 32 bits",
         groups(R"({"id": 1, "name": "Company", "parent_group_id": null}, {"id": 4294967298, "name": "Ward", )"
                R"("parent_group_id": 1})"),
         "The restored group 4294967298 has an id above 2147483647."},
        {"one tree",
         groups(R"({"id": 1, "name": "Company", "parent_group_id": null}, {"id": 3, "name": "Ward", "parent_group_id": 1})"),
         ""},
    };
    for (const auto& c : cases) {
        const auto restore = startedRestore();
        // The slice itself is accepted in every row. Whether groups form a tree can only be said
        // of all of them together, so the finish is the place that refuses.
        ASSERT_EQ(upload(restore, c.slice).qmtStatus, "success") << c.name;
        const auto finished = finish(restore);
        if (c.refusal.empty()) {
            EXPECT_EQ(finished.qmtStatus, "success") << c.name << finished.body;
            continue;
        }
        EXPECT_EQ(finished.errorCode(), "invalid_data") << c.name;
        EXPECT_EQ(finished.json["error"]["message"], c.refusal) << c.name;
        EXPECT_EQ(content(open(owner)), before) << c.name;
    }
}

// An item that takes the owner of its parent (a shift-cycle exception, of
// its assignment's employee) gets the owner of the parent as the restore
// holds it at the finish, whichever slice staged the parent, before or after
// the item, and however often.
TEST_P(RestoreTest, ItemTakesTheOwnerOfItsParentAsRestored)
{
    const std::string base =
        R"({"employee": {"c": [{"id": 7, "firstname": "Eva"}, {"id": 8, "firstname": "Tom"}]},
        "shift_cycle": {"c": [{"id": 1, "name": "Early"}]}})";
    const auto assignment = [](int employee) {
        return R"({"shift_cycle_assignment": {"c": [{"id": 3, "employee_id": )" + std::to_string(employee) +
               R"(, "shift_cycle_id": 1, "start": "2024-01-01", "end": "2024-12-29"}]}})";
    };
    // Names its assignment but no employee, so its owner has to come from the assignment.
    const std::string exception =
        R"({"shift_cycle_exception": {"c": [{"id": 5, "shift_cycle_assignment_id": 3, "date": "2024-05-01"}]}})";
    // In the second row the exception is staged while its assignment is in no slice yet, so the
    // owner cannot be settled on arrival. In the third the assignment arrives again after the
    // exception, which must neither lose the owner nor count as another item.
    const struct
    {
        const char* name;
        std::vector<std::string> slices; // after `base`
        std::int64_t owner;              // of the assignment and its exception
    } cases[] = {
        {"parent before", {assignment(7), exception}, 7},
        {"parent after", {exception, assignment(8)}, 8},
        {"parent sent again after", {assignment(7), exception, assignment(7)}, 7},
    };
    for (const auto& test : cases) {
        const auto restore = startedRestore();
        ASSERT_EQ(upload(restore, base).qmtStatus, "success") << test.name;
        for (const auto& slice : test.slices)
            ASSERT_EQ(upload(restore, slice).qmtStatus, "success") << test.name;
        const auto finished = finish(restore);
        ASSERT_EQ(finished.qmtStatus, "success") << test.name << finished.body;
        auto c = dataOf(apiId);
        auto row =
            c->query("SELECT type, owner_id FROM items WHERE (type = ? AND id = 3) OR (type = ? AND id = 5) "
                     "ORDER BY type");
        row.bind(1, *dataTypeByKey("shift_cycle_assignment"))
            .bind(2, *dataTypeByKey("shift_cycle_exception"));
        std::vector<std::int64_t> owners;
        while (row.step())
            owners.push_back(row.getInt(1));
        // The first number is the owner of the assignment, the second that of the exception; the
        // query sorts by type to keep them apart. A wrong owner would show the exception to the
        // wrong restricted collaborators.
        EXPECT_EQ(owners, (std::vector<std::int64_t>{test.owner, test.owner})) << test.name;
    }
}

// A store of the version that staged restores row by row on SQLite: the
// restores in progress go with their rows (their clients start them again),
// and a restore started afterwards is staged by slices and finishes.
TEST_P(RestoreTest, OlderStoreDropsTheRestoresStagedRowByRow)
{
    if (GetParam() != StoreKind::Sqlite)
        GTEST_SKIP() << "only the SQLite store stages a slice as one row";
    fill();
    const auto before = content(open(owner));
    const auto old = startedRestore();
    {
        // In a block of its own, so that this connection is given back before the store is opened
        // again.
        auto c = m_database->acquire();
        // Takes the tables and columns of later versions away one by one, until the store looks as
        // the older version left it. The index goes before the column it covers, as SQLite does
        // not drop a column that an index still uses.
        c->exec("DROP TABLE replaced_items");
        c->exec("DROP INDEX change_log_revision");
        c->exec("ALTER TABLE change_log DROP COLUMN revision");
        c->exec("ALTER TABLE schedule_data DROP COLUMN staged_revision");
        c->exec("DROP TABLE change_ids");
        c->exec("DROP TABLE restore_slices");
        c->exec(
            "CREATE TABLE restore_items (restore_id INTEGER NOT NULL REFERENCES restores(id) ON DELETE "
            "CASCADE, type INTEGER NOT NULL, id INTEGER NOT NULL, body TEXT NOT NULL, owner_id INTEGER NOT "
            "NULL DEFAULT 0, owner_type INTEGER, end_date TEXT, slice INTEGER NOT NULL DEFAULT 0, "
            "PRIMARY KEY (restore_id, type, id)) WITHOUT ROWID");
        c->exec(
            "CREATE TABLE restore_references (restore_id INTEGER NOT NULL REFERENCES restores(id) ON DELETE "
            "CASCADE, source_type INTEGER NOT NULL, source_id INTEGER NOT NULL, slice INTEGER NOT NULL, "
            "target_type INTEGER NOT NULL, target_id INTEGER NOT NULL, PRIMARY KEY (restore_id, source_type, "
            "source_id, slice, target_type, target_id)) WITHOUT ROWID");
        // One staged item, so that the upgrade really has rows to drop and not just an empty
        // table.
        c->query("INSERT INTO restore_items (restore_id, type, id, body, owner_id, slice) VALUES (?, ?, 9, "
                 "?, 9, 1)")
            .bind(1, old)
            .bind(2, *dataTypeByKey("employee"))
            .bind(3, R"({"id":9,"firstname":"Zed"})")
            .run();
        c->exec("UPDATE restores SET slices = 1");
        // The version number decides which steps run at the next opening. It is set last, when the
        // layout already matches it.
        c->exec("UPDATE schema_version SET version = 6");
    }
    reopenStore();
    // The restore was valid before the store was opened again. Its client gets the same answer as
    // for an unknown restore and can start over.
    EXPECT_EQ(finish(old).errorCode(), "resource_not_found");
    EXPECT_EQ(content(open(owner)), before);
    {
        auto c = m_database->acquire();
        auto tables = c->query("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'restore%' "
                               "ORDER BY name");
        std::vector<std::string> names;
        while (tables.step())
            names.push_back(tables.getText(0));
        // The tables for single items and references are gone and the one for slices is there in
        // their place.
        EXPECT_EQ(names, (std::vector<std::string>{"restore_slices", "restores"}));
    }
    const auto next = startedRestore();
    ASSERT_EQ(upload(next, R"({"employee": {"c": [{"id": 7, "firstname": "Eva"}]}})").qmtStatus, "success");
    ASSERT_EQ(finish(next).qmtStatus, "success");
    EXPECT_EQ(content(open(owner)), (std::map<std::string, std::set<std::int64_t>>{{"employee", {7}}}));
}

// A staged slice that the store gives back cut short refuses the finish as
// a failure of the service, and the schedule stays as it was.
TEST_P(RestoreTest, DamagedStagedSliceRefusesTheFinishAndChangesNothing)
{
    if (GetParam() != StoreKind::Sqlite)
        GTEST_SKIP() << "only the SQLite store stages a slice as one row";
    fill();
    const auto before = content(open(owner));
    const auto restore = startedRestore();
    ASSERT_EQ(upload(restore, R"({"employee": {"c": [{"id": 7, "firstname": "Eva"}]},
        "leave_type": {"c": [{"id": 1, "name": "Vacation"}]},
        "absence": {"c": [{"id": 4, "employee_id": 7, "leave_type_id": 1, "date": "2024-05-05"}]}})")
                  .qmtStatus,
              "success");
    std::string staged;
    {
        // Reads the packed slice as raw bytes. The test does not take it apart but only shortens
        // it and puts it back.
        auto c = m_database->acquire();
        auto row = c->query("SELECT items FROM restore_slices WHERE restore_id = ?");
        row.bind(1, restore);
        ASSERT_TRUE(row.step());
        staged = row.getText(0);
    }
    ASSERT_GT(staged.size(), 100u);
    // Cut inside an integer, inside an item's texts, inside its references.
    for (const std::size_t length : {std::size_t(5), std::size_t(70), staged.size() - 3}) {
        {
            // The connection goes back at the end of this block, before the finish needs the
            // store.
            auto c = m_database->acquire();
            c->query("UPDATE restore_slices SET items = ? WHERE restore_id = ?")
                .bindBlob(1, std::string_view(staged).substr(0, length))
                .bind(2, restore)
                .run();
        }
        // "server_error" and not "invalid_data": what the client sent was sound and the loss is
        // the service's. The refusal must not use up the restore either, since the same one is
        // finished with its bytes put back further down.
        EXPECT_EQ(finish(restore).errorCode(), "server_error") << length;
        EXPECT_EQ(content(open(owner)), before) << length;
    }
    // Whole again, it finishes.
    {
        auto c = m_database->acquire();
        c->query("UPDATE restore_slices SET items = ? WHERE restore_id = ?")
            .bindBlob(1, staged)
            .bind(2, restore)
            .run();
    }
    ASSERT_EQ(finish(restore).qmtStatus, "success");
    EXPECT_EQ(content(open(owner)), (std::map<std::string, std::set<std::int64_t>>{
                                        {"absence", {4}}, {"employee", {7}}, {"leave_type", {1}}}));
}

// The staged rows of a restore that is over go after the answer, in more
// than one transaction when there are many: a finished one's after its
// finish, an abandoned one's after the next start past its lifetime.
TEST_P(RestoreTest, StagedRowsOfARestoreThatIsOverGo)
{
    constexpr int kAbsences = 9000; // more staged rows than one transaction drops
    std::string slice = R"({"employee": {"c": [{"id": 7, "firstname": "Eva"}]},
        "leave_type": {"c": [{"id": 1, "name": "Vacation"}]}, "absence": {"c": [)";
    for (int id = 1; id <= kAbsences; ++id)
        slice += (id == 1 ? "" : ",") +
                 std::string(R"({"date": "2024-01-01", "employee_id": 7, "leave_type_id": 1, "id": )") +
                 std::to_string(id) + "}";
    slice += "]}}";

    // Each absence is staged with its references to its employee and its
    // leave type; on SQLite the slice is one row, and a second one makes
    // more slices than one transaction drops.
    const bool sqlite = GetParam() == StoreKind::Sqlite;
    // On SQLite five slices and the restore's own row make 6. Elsewhere there are 9,000 absences
    // with the employee and the leave type, which is 9,002 items, two references for each absence,
    // which is 18,000, and the restore's row: 27,003 in all, or three times 9,000 plus 3.
    const int kStagedRows = sqlite ? 6 : 3 * kAbsences + 3;
    // On SQLite the same slice is sent five times, which is allowed because every item in it is
    // the same again. The number of rows is what counts there, and one slice gives just one.
    const auto stage = [&](std::int64_t restore) {
        for (int i = 0; i < (sqlite ? 5 : 1); ++i)
            ASSERT_EQ(upload(restore, slice).qmtStatus, "success");
    };
    const auto finished = startedRestore();
    stage(finished);
    ASSERT_EQ(stagedRows(finished), kStagedRows);
    ASSERT_EQ(finish(finished).qmtStatus, "success");
    EXPECT_EQ(stagedRowsOnceGone(finished), 0);
    EXPECT_EQ(ids(open(owner), "absence").size(), static_cast<std::size_t>(kAbsences));

    const auto abandoned = startedRestore();
    stage(abandoned);
    // A start is the moment when old restores are cleared away. This one comes too early for that,
    // so the rows of the abandoned restore have to be still there.
    const auto pending = startedRestore(); // within the lifetime: the abandoned one stays
    EXPECT_EQ(stagedRows(abandoned), kStagedRows);
    // One second past the lifetime for both unfinished restores, the abandoned one and the one
    // started after it.
    m_now += 24 * 3600 + 1;
    owner = login("owner@example.org");
    const auto next = startedRestore();
    EXPECT_EQ(stagedRowsOnceGone(abandoned), 0);
    EXPECT_EQ(stagedRowsOnceGone(pending), 0);
    // The start that triggered the clearing must not lose its own restore to it, so this one is
    // carried through to the end.
    ASSERT_EQ(upload(next, R"({"leave_type": {"c": [{"id": 3, "name": "Sick"}]}})").qmtStatus, "success");
    ASSERT_EQ(finish(next).qmtStatus, "success");
    EXPECT_EQ(content(open(owner)), (std::map<std::string, std::set<std::int64_t>>{{"leave_type", {3}}}));
}

// The service's restore slices against every kind of structural damage, at
// every marked place of a slice, as a client that sends anything would send
// them: the restore takes the slice whole, or the slice or the finish is
// refused with its reason, and the schedule keeps what it held. Whole is
// allowed only where the damage kept the content, and then only with every
// item as the sound slice restores it.
TEST_P(RestoreTest, EveryKindOfDamageOfASliceIsTakenWholeOrRefused)
{
    using damage::Kind;
    using damage::Role;
    // Small, but with each thing that can be damaged: texts, dates, ids, references between types,
    // a tree of groups and several types in one slice. The references all lead to an item in here
    // or in the second slice.
    const std::string sound =
        R"({"absence": {"c": [{"date": "2024-05-05", "employee_id": 101, "id": 4, "leave_type_id": 1}]}, )"
        R"("employee": {"c": [{"firstname": "Ann", "id": 101, "lastname": "Adams"}, )"
        R"({"firstname": "Ben", "id": 102, "lastname": "Baker"}]}, )"
        R"("group": {"c": [{"id": 1, "name": "Company", "parent_group_id": null}, )"
        R"({"id": 2, "name": "Ward", "parent_group_id": 1}]}, )"
        R"("membership": {"c": [{"employee_id": 101, "group_id": 2, "id": 1}]}})";
    // A second slice, so that an id can stand in two slices.
    const std::string second = R"({"leave_type": {"c": [{"id": 1, "name": "Vacation", "short_name": "VA"}]}})";
    damage::Document slice(sound);
    // Says which places of the slice are damaged and as what. The signs « and » enclose the marked
    // part, and the text around it picks the right one where the same value stands more than once.
    // A change to the sound slice above has to be followed here, because the marks quote its text.
    slice.WrongValues({"\"x\"", "[]", "{}", "true", "1.5", "-1", "4294967297"})
        .Mark(Role::Text, "Adams", "employee's last name")
        .Mark(Role::Text, "Ward", "group's name")
        .MarkRecord("«{\"firstname\": \"Ben\", \"id\": 102, \"lastname\": \"Baker\"}»", "employee item twice in a slice")
        .Mark(Role::Text, "Baker", "employee's last name in an item")
        .MarkRecord("\"id\": 101«, \"lastname\": \"Adams\"»", "member of an item")
        .MarkRecord("«\"absence\": {\"c\": [{\"date\": \"2024-05-05\", \"employee_id\": 101, \"id\": 4, "
                    "\"leave_type_id\": 1}]}, »",
                    "data type of a slice")
        .Mark(Role::Value, "\"date\": «\"2024-05-05\"»", "absence's date")
        .Mark(Role::Value, "\"id\": «102»", "employee's id")
        .Mark(Role::Value, "\"parent_group_id\": «1»", "group's parent")
        .MarkValue("\"name\": «\"Ward\"»", "group's name", {"7", "[]", "{}", "true"})
        .Mark(Role::Reference, "\"employee_id\": «101», \"id\": 4", "absence's employee")
        .Mark(Role::Reference, "\"leave_type_id\": «1»", "absence's leave type")
        .Mark(Role::Reference, "\"group_id\": «2»", "membership's group")
        .Mark(Role::Reference, "\"parent_group_id\": «1»", "group's parent")
        .Mark(Role::Point, "«\"employee\"»", "data type")
        .Edit(Kind::Reference, "a group that is its own parent",
              {{"\"name\": \"Company\", \"parent_group_id\": null", "\"name\": \"Company\", \"parent_group_id\": 1"}})
        .Edit(Kind::Reference, "two groups each other's parent",
              {{"\"name\": \"Company\", \"parent_group_id\": null", "\"name\": \"Company\", \"parent_group_id\": 2"}})
        .Edit(Kind::Reference, "a second top group", {{"\"parent_group_id\": 1}", "\"parent_group_id\": null}"}});
    // All the variants the marks give. A few more are added by hand below, as they concern two
    // slices at once or a size that no mark describes.
    std::vector<damage::Variant> variants = slice.Variants();
    // A slice cut to nothing is the protocol's empty slice, a whole one.
    std::erase_if(variants, [](const damage::Variant& v) { return v.kind == Kind::Cut && v.place == "nothing left"; });
    // An id across the restore's parts: the leave type of the other slice.
    std::string across = sound;
    // Inserted before the last brace, so the leave type becomes one more member of the slice. Its
    // id 1 is also in the second slice, under another name, and so the two are different items of
    // one id.
    across.insert(across.size() - 1, R"(, "leave_type": {"c": [{"id": 1, "name": "Sick", "short_name": "SI"}]})");
    variants.push_back({Kind::NameTwice, "an id that the other slice holds as another item", across, false});
    // An item far beyond what a planner's items hold.
    std::string huge = sound;
    // 1,126,400 letters in place of a last name take the item past 1,048,576 bytes.
    huge.replace(huge.find("Adams"), 5, std::string(1100 * 1024, 'a'));
    variants.push_back({Kind::Size, "an item of more than 1 MiB", huge, false});

    // What each kind may end in: R refused, W taken whole. A kind that is not listed fails the
    // test, so one that the generator gives and nobody thought about does not slip by.
    const std::map<Kind, std::string> allowed = {
        {Kind::NameTwice, "R"}, {Kind::AfterTheEnd, "RW"}, {Kind::Cut, "R"},  {Kind::Encoding, "RW"},
        {Kind::Reference, "R"}, {Kind::Size, "R"},         {Kind::WrongKind, "R"},
    };
    // Everything the schedule holds, each item's text, by type.
    const auto items = [&] {
        // Compares the items' texts by type and leaves out the markers, which every finished
        // restore moves on. A multiset keeps items of equal text apart by number.
        std::map<std::string, std::multiset<std::string>> all;
        const Json document = open(owner);
        for (const auto& [key, value] : document.items())
            if (dataTypeByKey(key) && value.is_object() && value.contains("cu"))
                for (const auto& item : value["cu"])
                    all[key].insert(item.dump());
        return all;
    };
    // A restore of the slices; the refusal of a slice or of the finish, "" when it finished.
    const auto restoreOf = [&](const std::string& first) -> std::string {
        // Every call starts a restore of its own, because a refused slice ends the one it was sent
        // to. The damaged slice goes first and the sound second one after it.
        const auto restore = startedRestore();
        for (const std::string& text : {first, second}) {
            const auto answer = upload(restore, text);
            if (answer.qmtStatus != "success")
                return answer.body;
        }
        const auto finished = finish(restore);
        return finished.qmtStatus == "success" ? "" : finished.body;
    };
    // The sound slice has to pass first: it proves that a refusal later is due to the damage, and
    // it gives the state that every variant is compared with.
    ASSERT_EQ(restoreOf(sound), "");
    const auto pristine = items();
    ASSERT_EQ(pristine.at("employee").size(), 2u);
    damage::Table table;
    for (const auto& variant : variants) {
        const std::string row = std::string(damage::Name(variant.kind)) + ": " + variant.place;
        const std::string refusal = restoreOf(variant.bytes);
        // Starts out as a fault and has to earn another name. A variant that is taken although its
        // content was changed, or that leaves items other than the sound ones, stays one, and no
        // kind allows that.
        damage::Outcome seen = damage::Outcome::Fault;
        if (!refusal.empty()) {
            seen = damage::Outcome::Refused;
            // Parsed without exceptions: a refusal that is no JSON gives a discarded value, which
            // is no object and fails the check with its row named, instead of ending the test.
            const Json answer = Json::parse(refusal, nullptr, false);
            EXPECT_TRUE(answer.is_object() && answer.contains("error") &&
                        !answer["error"].value("message", std::string()).empty())
                << row << ": " << refusal.substr(0, 300);
            EXPECT_EQ(items(), pristine) << row << ": a refused restore changes nothing";
        } else if (variant.sameContent && items() == pristine) {
            seen = damage::Outcome::Whole;
        }
        table.Add("service's slices", variant.kind, seen);
        const char letter = damage::Letter(seen);
        const auto cell = allowed.find(variant.kind);
        EXPECT_TRUE(cell != allowed.end() && cell->second.find(letter) != std::string::npos)
            << row << " gave " << letter;
        if (seen != damage::Outcome::Refused) {
            // A variant that was taken has replaced the schedule, so the sound state is put back
            // for the rows that compare with it.
            ASSERT_EQ(restoreOf(sound), "");
        }
    }
    std::printf("%s", table.Text().c_str());
}

// A restore keeps the references between its items, whole or from a
// minimum date: deleting a restored employee takes their restored absence
// along, as it does for items that were never restored.
TEST_P(RestoreTest, RestoredItemsKeepTheirReferences)
{
    // The second round needs no clearing, as its restore replaces what the deletion of the first
    // one left. The two rounds differ in the minimum date alone, which the absence of February
    // 2024 meets.
    for (const bool fromADate : {false, true}) {
        SCOPED_TRACE(fromADate ? "from a minimum date" : "whole");
        Json body = {{"backed_up_schedule_id", 12}, {"creator", "vm6"}};
        if (fromADate)
            body["min_date"] = "2024-01-01";
        const auto restore = startedRestore(body);
        ASSERT_EQ(upload(restore, R"({"employee": {"c": [{"id": 7, "firstname": "Eva"}]},
                                      "leave_type": {"c": [{"id": 3, "name": "Sick"}]}})")
                      .qmtStatus,
                  "success");
        ASSERT_EQ(upload(restore, R"({"absence": {"c": [
                                      {"id": 6, "employee_id": 7, "leave_type_id": 3, "date": "2024-02-01"}]}})")
                      .qmtStatus,
                  "success");
        ASSERT_EQ(finish(restore).qmtStatus, "success");
        // The finish began a new epoch, so the owner's markers have to be fetched again before the
        // deletion can be posted.
        ownerDocument = open(owner);
        auto gone = ownerChange({{"employee", {{"d", Json::array({7})}}}});
        ASSERT_EQ(gone.qmtStatus, "success") << gone.body;
        // The absence is listed as deleted without having been named. The cascade follows the
        // stored references, so the restore must have written them and not only the items.
        EXPECT_EQ(ids(gone.json, "absence", "d"), (std::set<std::int64_t>{6}));
    }
}

// A restore belongs to the schedule it was started on: another schedule's
// address neither stages slices into it nor finishes it.
TEST_P(RestoreTest, RestoreIsReachedOnlyThroughItsOwnSchedule)
{
    fill();
    const auto otherId = createSchedule(owner, "Other");
    const auto restore = startedRestore();
    // Puts the id of this one restore under the address of the given schedule, which may be
    // another than the one it was started on.
    const auto through = [&](const std::string& schedule, const std::string& what) {
        return "schedules/" + schedule + "/restore/" + std::to_string(restore) + "/" + what;
    };
    const std::string slice = R"({"schedule_data": {"employee": {"c": [{"id": 9, "firstname": "Zed"}]}}})";
    EXPECT_EQ(call("POST", through(otherId, "data"), owner, slice).errorCode(), "resource_not_found");
    EXPECT_EQ(call("POST", through(otherId, "finish"), owner).errorCode(), "resource_not_found");
    const auto other = call("GET", "schedules/" + otherId + "/data", owner);
    ASSERT_EQ(other.qmtStatus, "success") << other.body;
    // The other schedule belongs to the same owner, so rights are not what stops the call.
    // Indexing the map gives an empty set for a type it lacks, and the line passes only if nothing
    // was staged or written there.
    EXPECT_TRUE(content(other.json)["employee"].empty());

    // Through its own address it still takes slices and finishes, with only
    // what was sent there.
    ASSERT_EQ(upload(restore, R"({"leave_type": {"c": [{"id": 3, "name": "Sick"}]}})").qmtStatus, "success");
    ASSERT_EQ(finish(restore).qmtStatus, "success");
    EXPECT_EQ(content(open(owner)), (std::map<std::string, std::set<std::int64_t>>{{"leave_type", {3}}}));
}

// A generated schedule backed up from its full document, in slices as the
// client sends them, comes back item for item, and ids go on above it.
TEST_P(RestoreTest, GeneratedBackupRestoresItemForItem)
{
    const auto sourceId = createSchedule(owner, "Source");
    m_service->fillWithSampleData(sourceId, 8, 60, 2024);
    const auto source = call("GET", "schedules/" + sourceId + "/data", owner);
    ASSERT_EQ(source.qmtStatus, "success") << source.body;
    fill(); // what the restore replaces

    const auto restore = startedRestore();
    constexpr std::size_t kSlice = 100;
    std::size_t items = 0;
    // Json goes through its members by name, so absences are staged long before the employees and
    // leave types they point at. The slices come in an order that no finish may depend on.
    for (const auto& [key, lists] : source.json.items()) {
        if (!dataTypeByKey(key) || !lists.contains("cu"))
            continue;
        // Large types in several slices, one of them repeated: a repeated
        // item replaces the staged one.
        const auto& all = lists["cu"];
        items += all.size();
        for (std::size_t first = 0; first < all.size(); first += kSlice) {
            Json part = Json::array();
            for (std::size_t i = first; i < std::min(all.size(), first + kSlice); ++i)
                part.push_back(all[i]);
            const auto text = Json{{key, {{"c", part}}}}.dump();
            ASSERT_EQ(upload(restore, text).qmtStatus, "success") << key;
            // The first part of every type is sent twice, as by a client whose upload got no
            // answer.
            if (first == 0) {
                ASSERT_EQ(upload(restore, text).qmtStatus, "success") << key;
            }
        }
    }
    // Makes sure that the sample is large enough for types to be cut into several slices; with a
    // smaller one the test would say little.
    ASSERT_GT(items, 2 * kSlice);
    ASSERT_EQ(finish(restore).qmtStatus, "success");

    const auto restored = open(owner);
    std::size_t compared = 0;
    for (const auto& [key, lists] : source.json.items()) {
        if (!dataTypeByKey(key))
            continue;
        ASSERT_TRUE(restored.contains(key)) << key;
        EXPECT_EQ(restored[key]["cu"], lists["cu"]) << key;
        compared += lists["cu"].size();
    }
    // The loop above finds what the restore lost; this one finds what it should not have, such as
    // a type that only fill() had made.
    for (const auto& [key, lists] : restored.items()) {
        if (dataTypeByKey(key)) {
            EXPECT_TRUE(source.json.contains(key)) << key;
        }
    }
    EXPECT_EQ(compared, items);

    // Whom each item belongs to came along (what restricted collaborators
    // see depends on it).
    auto sourceData = dataOf(sourceId);
    auto restoredData = dataOf(apiId);
    // Lists each item as type/id:owner for comparison. The schedule's number is looked up through
    // `records`, a connection to the service's own store, while the items are read through `c`,
    // since a schedule's data may lie in another store than its record.
    const auto owners = [](Connection& c, const std::string& api, Connection& records) {
        auto id = records.query("SELECT id FROM schedules WHERE api_id = ?");
        id.bind(1, api);
        id.step();
        std::vector<std::string> result;
        auto row = c.query("SELECT type, id, owner_id FROM items WHERE schedule_id = ? ORDER BY type, id");
        row.bind(1, id.getInt(0));
        while (row.step())
            result.push_back(std::to_string(row.getInt(0)) + "/" + std::to_string(row.getInt(1)) + ":" +
                             std::to_string(row.getInt(2)));
        return result;
    };
    auto records = m_database->acquire();
    // The schedule ids differ and are left out of the texts, so the two lists can be equal.
    EXPECT_EQ(owners(*restoredData, apiId, *records), owners(*sourceData, sourceId, *records));

    // New ids continue above the restored ones.
    const auto employees = ids(restored, "employee");
    ASSERT_FALSE(employees.empty());
    ownerDocument = restored;
    auto created = ownerChange({{"employee", {{"c", Json::array({{{"firstname", "New"}}})}}}});
    ASSERT_EQ(created.qmtStatus, "success") << created.body;
    EXPECT_GT(createdId(created.json, "employee"), *employees.rbegin());
}

// A store of the version before the data state had a table of its own: the
// epoch, revisions and deletion batches of its schedules move there, and
// their clients' markers stay valid.
TEST_P(ScheduleDataTest, OlderStoreKeepsTheDataStateOfItsSchedules)
{
    if (GetParam() == StoreKind::SelfHosted)
        GTEST_SKIP() << "a self-hosted schema was never of the older version";
    ASSERT_EQ(
        ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Ada"}}, {{"firstname", "Bo"}}})}}}})
            .qmtStatus,
        "success");
    // The first of the two employees. It is deleted and later brought back, to see whether its
    // deletion survives the move to the new table.
    const auto deleted = createdId(ownerDocument, "employee");
    ASSERT_EQ(ownerChange({{"employee", {{"d", Json::array({deleted})}}}}).qmtStatus, "success");
    std::int64_t revision = 0, batch = 0;
    {
        // Remembers the revision and the next batch before the layout is turned back, as the table
        // that holds them is dropped on the way.
        auto c = m_database->acquire();
        auto row = c->query("SELECT data_revision, next_deletion_batch FROM schedule_data");
        ASSERT_TRUE(row.step());
        revision = row.getInt(0);
        batch = row.getInt(1);
        row.run();
        // Back to the older version's layout, with an epoch of 4: without
        // what later versions staged for restores, the ids of changes, or
        // what large writes keep for the readers.
        c->exec("DROP TABLE replaced_items");
        // The stores have their own syntax for dropping an index. In both cases it goes before the
        // column.
        if (c->kind() == Connection::Kind::Sqlite)
            c->exec("DROP INDEX change_log_revision");
        else
            c->exec("ALTER TABLE change_log DROP INDEX change_log_revision");
        c->exec("ALTER TABLE change_log DROP COLUMN revision");
        c->exec("DROP TABLE change_ids");
        if (c->kind() == Connection::Kind::Sqlite) {
            c->exec("DROP TABLE restore_slices");
            c->exec("CREATE TABLE restore_items (restore_id INTEGER NOT NULL REFERENCES restores(id) "
                    "ON DELETE CASCADE, type INTEGER NOT NULL, id INTEGER NOT NULL, body TEXT NOT NULL, "
                    "PRIMARY KEY (restore_id, type, id)) WITHOUT ROWID");
        } else {
            c->exec("DROP TABLE restore_references");
            for (const char* column : {"owner_id", "owner_type", "end_date", "slice"})
                c->exec(("ALTER TABLE restore_items DROP COLUMN " + std::string(column)).c_str());
        }
        c->exec("ALTER TABLE restores DROP COLUMN slices");
        c->exec("DROP TABLE schedule_data");
        for (const char* column :
             {"schema_name", "sh_server_name", "sh_server_description", "sh_server_address", "sh_server_port",
              "sh_server_username", "sh_server_password"})
            c->exec(("ALTER TABLE schedules DROP COLUMN " + std::string(column)).c_str());
        // In the older version these belonged to the schedule's own row. The values read above are
        // written back there, and the epoch becomes 4 so that it differs from the default of 1 and
        // a lost one would show.
        for (const char* column :
             {"epoch INTEGER NOT NULL DEFAULT 1", "epoch_started_by_purge INTEGER NOT NULL DEFAULT 0",
              "data_revision INTEGER NOT NULL DEFAULT 0", "kept_deletions_from INTEGER NOT NULL DEFAULT 0",
              "next_deletion_batch INTEGER NOT NULL DEFAULT 1"})
            c->exec(("ALTER TABLE schedules ADD COLUMN " + std::string(column)).c_str());
        c->query("UPDATE schedules SET epoch = 4, data_revision = ?, next_deletion_batch = ?")
            .bind(1, revision)
            .bind(2, batch)
            .run();
        c->exec("UPDATE schema_version SET version = 4");
    }
    // Opening the store brings it from version 4 up to the present layout, which is the step under
    // test.
    reopenStore();
    {
        auto c = m_database->acquire();
        auto row = c->query("SELECT epoch, data_revision, next_deletion_batch FROM schedule_data");
        ASSERT_TRUE(row.step());
        EXPECT_EQ(row.getInt(0), 4);
        EXPECT_EQ(row.getInt(1), revision);
        EXPECT_EQ(row.getInt(2), batch);
    }
    // A client of the old epoch reopens; a reopened one works on.
    EXPECT_EQ(ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Cy"}}})}}}}).errorCode(),
              "schedule_restored");
    ownerDocument = open(owner);
    EXPECT_EQ(ownerDocument["timestamps"]["sdb"], "4:" + std::to_string(revision));
    ASSERT_EQ(ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Cy"}}})}}}}).qmtStatus,
              "success");
    // ownerDocument is the answer of the change by now and lists only the employee it created, not
    // the whole staff.
    EXPECT_EQ(ids(ownerDocument, "employee").size(), 1u);
    // The kept deletion comes back with its batch.
    ASSERT_EQ(ownerChange({{"employee", {{"ud", Json::array({deleted})}}}}).qmtStatus, "success");
    // One who was never deleted, one created after the upgrade and one brought back make three.
    EXPECT_EQ(ids(open(owner), "employee").size(), 3u);
}

// The right is checked before the kind of store: an admin who is not the owner is told that the
// right is missing, and only the owner learns that the schedule cannot be purged here.
TEST_P(ScheduleDataTest, PurgeIsRefusedForSchedulesInTheServicesStore)
{
    if (GetParam() == StoreKind::SelfHosted)
        GTEST_SKIP() << "a self-hosted schedule can be purged (SelfHostedTests)";
    addUser("admin@example.org");
    invite(owner, apiId, "admin@example.org", "full", true);
    const auto admin = login("admin@example.org");
    EXPECT_EQ(call("PUT", "schedules/" + apiId + "/purge", admin).errorCode(), "missing_user_rights");
    EXPECT_EQ(call("PUT", "schedules/" + apiId + "/purge", owner).errorCode(), "forbidden_request");
    EXPECT_EQ(call("PUT", "schedules/unknown/purge", owner).errorCode(), "schedule_not_found");
}

// A bulk update is one unit. The first three refusals put a good entry before the bad one, so an
// update that stopped at the error halfway would leave the note "a" behind and be caught by the
// comparison afterwards.
TEST_P(ScheduleDataTest, CollaboratorsAreUpdatedInBulkWholeOrNotAtAll)
{
    addUser("admin@example.org");
    addUser("full@example.org");
    const auto adminId = invite(owner, apiId, "admin@example.org", "full", true);
    const auto fullId = invite(owner, apiId, "full@example.org", "full");
    const auto admin = login("admin@example.org");
    const auto ownerId =
        call("GET", "schedules/" + apiId, owner).data()["collaborator"]["id"].get<std::int64_t>();
    // The admin flag and the note of every collaborator by id, which are the two things that a
    // bulk update can set here.
    const auto notes = [&] {
        std::map<std::int64_t, std::pair<bool, std::string>> result;
        const auto list = call("GET", "schedules/" + apiId + "/collaborators", owner);
        for (const auto& c : list.data())
            result[c["id"].get<std::int64_t>()] = {c["admin"].get<bool>(), c["note"].get<std::string>()};
        return result;
    };
    const auto before = notes();
    // The reasons differ from row to row: an unknown collaborator, the owner's own admin flag, an
    // admin who tries to make another admin, values of the wrong kind, a single object in place of
    // a list, and a caller without the right.
    const struct
    {
        std::string token;
        Json body;
        std::string code;
    } refusals[] = {
        {owner, Json::array({{{"id", fullId}, {"note", "a"}}, {{"id", 999}, {"note", "b"}}}),
         "resource_not_found"},
        {owner, Json::array({{{"id", fullId}, {"note", "a"}}, {{"id", ownerId}, {"admin", false}}}),
         "forbidden_request"},
        {admin, Json::array({{{"id", fullId}, {"note", "a"}}, {{"id", fullId}, {"admin", true}}}),
         "missing_user_rights"},
        {owner, Json::array({{{"id", fullId}, {"note", 5}}}), "invalid_data"},
        {owner, Json::array({{{"id", "x"}}}), "invalid_data"},
        {owner, Json{{"id", fullId}}, "invalid_data"},
        {login("full@example.org"), Json::array({{{"id", fullId}, {"note", "a"}}}), "missing_user_rights"},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(
            call("PUT", "schedules/" + apiId + "/collaborators", refusal.token, refusal.body).errorCode(),
            refusal.code)
            << refusal.body.dump();
    EXPECT_EQ(notes(), before);

    ASSERT_EQ(call("PUT", "schedules/" + apiId + "/collaborators", owner,
                   Json::array({{{"id", fullId}, {"admin", true}, {"note", "lead"}},
                                {{"id", adminId}, {"admin", false}}}))
                  .qmtStatus,
              "success");
    // The token is the same as before. The loss of the admin flag takes effect with the next call
    // and does not wait for a new login.
    EXPECT_EQ(call("PUT", "schedules/" + apiId + "/collaborators", admin,
                   Json::array({{{"id", fullId}, {"note", "by admin"}}}))
                  .errorCode(),
              "missing_user_rights"); // no longer an admin
    auto after = notes();
    EXPECT_EQ(after[fullId], (std::pair<bool, std::string>{true, "lead"}));
    EXPECT_EQ(after[adminId].first, false);
}

TEST_P(ScheduleDataTest, RestrictedCollaboratorUsesOnlyTypesOfItsCategories)
{
    addUser("restricted@example.org");
    const auto collaborator = invite(owner, apiId, "restricted@example.org", "restricted");
    // Shift types 1 Early, 2 Late and 3 Night have the categories 0, 2 and 3; leave types 1
    // Vacation and 2 Training have 0 and 3. Category 0 needs no grant, as the rows with Early and
    // Vacation show.
    ASSERT_EQ(ownerChange({{"shift_type",
                            {{"c", Json::array({{{"name", "Early"}, {"category", 0}},
                                                {{"name", "Late"}, {"category", 2}},
                                                {{"name", "Night"}, {"category", 3}}})}}},
                           {"leave_type",
                            {{"c", Json::array({{{"name", "Vacation"}, {"category", 0}},
                                                {{"name", "Training"}, {"category", 3}}})}}},
                           {"group", {{"c", Json::array({{{"name", "Ward"}}})}}},
                           {"employee", {{"c", Json::array({{{"firstname", "Ann"}}})}}}})
                  .qmtStatus,
              "success");
    // The second character is set, which grants category 2: characters count from 1 for the
    // categories. The collaborator may then use Early and Late but not Night, and Vacation but not
    // Training. Fixed shift 2 and absence 1 are of types out of its reach and are there to be
    // tried on.
    auto setup = ownerChange(
        {{"user_specification",
          {{"c", Json::array({{{"collaborator_id", collaborator},
                               {"rights", "restricted"},
                               {"create_employees", true},
                               {"categories", "01000000000000000000"}}})}}},
         {"employee_access",
          {{"c", Json::array({{{"collaborator_id", collaborator},
                               {"employee_id", 1},
                               {"permissions", "read-and-write"}}})}}},
         {"group_access",
          {{"c", Json::array(
                     {{{"collaborator_id", collaborator}, {"group_id", 1}, {"permissions", "read-only"}}})}}},
         {"fixed_shift",
          {{"c", Json::array({{{"employee_id", 1}, {"shift_type_id", 1}, {"date", "2024-01-01"}},
                              {{"employee_id", 1}, {"shift_type_id", 3}, {"date", "2024-01-02"}}})}}},
         {"absence",
          {{"c", Json::array({{{"employee_id", 1}, {"leave_type_id", 2}, {"date", "2024-01-03"}}})}}}});
    ASSERT_EQ(setup.qmtStatus, "success") << setup.body;
    // Cycle 1 runs Early and Late, cycle 2 Early and Night.
    ASSERT_EQ(
        ownerChange({{"shift_cycle", {{"c", Json::array({{{"name", "Usable"}}, {{"name", "Mixed"}}})}}}})
            .qmtStatus,
        "success");
    // Assignment 1 puts the employee on cycle 2, the one that contains a Night shift, so the
    // collaborator may not touch it.
    auto cycles =
        ownerChange({{"shift_cycle_element",
                      {{"c", Json::array({{{"shift_cycle_id", 1}, {"shift_type_id", 1}, {"position", 0}},
                                          {{"shift_cycle_id", 1}, {"shift_type_id", 2}, {"position", 1}},
                                          {{"shift_cycle_id", 2}, {"shift_type_id", 1}, {"position", 0}},
                                          {{"shift_cycle_id", 2}, {"shift_type_id", 3}, {"position", 1}}})}}},
                     {"shift_cycle_assignment",
                      {{"c", Json::array({{{"employee_id", 1},
                                           {"end", "2024-12-29"},
                                           {"shift_cycle_id", 2},
                                           {"start", "2024-01-01"}}})}}}});
    ASSERT_EQ(cycles.qmtStatus, "success") << cycles.body;
    const auto token = login("restricted@example.org");
    const auto document = open(token);
    const auto query =
        updateQuery(document, false, "restricted", {{"read-and-write", {1}}, {"read-only", Json::array()}});
    const auto shift = [](int shiftType, const char* date) {
        return Json{
            {"fixed_shift",
             {{"c", Json::array({{{"employee_id", 1}, {"shift_type_id", shiftType}, {"date", date}}})}}}};
    };
    // The order counts in the later rows: assignment 2 exists because an earlier row was allowed
    // to make it, and the attempt to move it to cycle 2 comes after. Each refusal needs just one
    // type out of reach, the one an item has or the one it would get.
    const struct
    {
        Json document;
        std::string code;
    } cases[] = {
        {shift(1, "2024-02-01"), ""},
        {shift(2, "2024-02-02"), ""},
        {shift(3, "2024-02-03"), "missing_user_rights"},
        {{{"absence",
           {{"c", Json::array({{{"employee_id", 1}, {"leave_type_id", 1}, {"date", "2024-02-04"}}})}}}},
         ""},
        {{{"absence",
           {{"c", Json::array({{{"employee_id", 1}, {"leave_type_id", 2}, {"date", "2024-02-05"}}})}}}},
         "missing_user_rights"},
        // changing an item to a type of another category, or changing or
        // deleting an item of such a type
        {{{"fixed_shift", {{"u", Json::array({{{"id", 1}, {"shift_type_id", 3}}})}}}}, "missing_user_rights"},
        {{{"fixed_shift", {{"u", Json::array({{{"id", 2}, {"date", "2024-01-05"}}})}}}},
         "missing_user_rights"},
        {{{"fixed_shift", {{"d", Json::array({2})}}}}, "missing_user_rights"},
        {{{"absence", {{"d", Json::array({1})}}}}, "missing_user_rights"},
        {{{"fixed_shift", {{"u", Json::array({{{"id", 1}, {"shift_type_id", 2}}})}}}}, ""},
        // a shift cycle only when every element's shift type is allowed
        {{{"shift_cycle_assignment",
           {{"c", Json::array({{{"employee_id", 1},
                                {"end", "2024-12-29"},
                                {"shift_cycle_id", 1},
                                {"start", "2024-05-01"}}})}}}},
         ""},
        {{{"shift_cycle_assignment",
           {{"c", Json::array({{{"employee_id", 1},
                                {"end", "2024-12-29"},
                                {"shift_cycle_id", 2},
                                {"start", "2024-06-01"}}})}}}},
         "missing_user_rights"},
        {{{"shift_cycle_assignment", {{"u", Json::array({{{"id", 1}, {"start", "2024-02-01"}}})}}}},
         "missing_user_rights"},
        {{{"shift_cycle_assignment", {{"u", Json::array({{{"id", 2}, {"shift_cycle_id", 2}}})}}}},
         "missing_user_rights"},
        {{{"shift_cycle_assignment", {{"d", Json::array({1})}}}}, "missing_user_rights"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(change(token, c.document, query).errorCode(), c.code) << c.document.dump();

    // An employee the collaborator creates brings no access with it: no
    // employee access is made. Without memberships it belongs to the root
    // group (Ward, the only group), which the collaborator may only read.
    auto created = change(token, {{"employee", {{"c", Json::array({{{"firstname", "New"}}})}}}}, query);
    ASSERT_EQ(created.qmtStatus, "success") << created.body;
    const auto reopened = open(token);
    EXPECT_EQ(ids(reopened, "employee"), (std::set<std::int64_t>{1, 2}));
    EXPECT_EQ(reopened["restricted_access"],
              Json::parse(
                  R"([{"id": 1, "permissions": "read-and-write"}, {"id": 2, "permissions": "read-only"}])"));
    EXPECT_EQ(ids(open(owner), "employee_access"), (std::set<std::int64_t>{1}));

    // Every character but "0" grants its category: "0020" holds category 3
    // and no longer 2.
    ASSERT_EQ(
        ownerChange({{"user_specification", {{"u", Json::array({{{"id", 1}, {"categories", "0020"}}})}}}})
            .qmtStatus,
        "success");
    // The client reopens, as its specification has changed. Employee 2, seen through the root
    // group, is now in its read-only list.
    const auto regranted =
        updateQuery(open(token), false, "restricted", {{"read-and-write", {1}}, {"read-only", {2}}});
    // The third character is set and stands for category 3. Night, refused before, is allowed, and
    // Late, allowed before, is not. That the character is a 2 and not a 1 makes no difference.
    EXPECT_EQ(change(token, shift(3, "2024-03-03"), regranted).errorCode(), "");
    EXPECT_EQ(change(token, shift(2, "2024-03-04"), regranted).errorCode(), "missing_user_rights");
}

// One typical change (a new absence, posted against the last markers) and
// its incremental answer must not cost a statement per data type: the bound
// fails long before that, whatever the store.
TEST_P(ScheduleDataTest, ATypicalChangeSendsFewStatementsToTheStore)
{
    ASSERT_EQ(
        ownerChange({{"employee", {{"c", Json::array({{{"firstname", "Eva"}, {"lastname", "Engel"}}})}}},
                     {"leave_type", {{"c", Json::array({{{"name", "Vacation"}}})}}}})
            .qmtStatus,
        "success");
    // Warm: every statement of the change is prepared once on each session.
    for (int day = 1; day <= 3; ++day)
        ASSERT_EQ(ownerChange({{"absence",
                                {{"c", Json::array({{{"employee_id", 1},
                                                     {"leave_type_id", 1},
                                                     {"date", "2024-03-0" + std::to_string(day)}}})}}}})
                      .qmtStatus,
                  "success");
    // The work of the change alone: the upkeep of the sessions (one that
    // connects again after the server dropped it, the check of one that
    // rested, the preparations on a session that had not run a text yet)
    // depends on the machine's pace, not on the change.
    const auto worked = [] { return Connection::statementsSentByAll() - Connection::upkeepSentByAll(); };
    // Taken right before the post, and the difference right after it, so that neither the setup
    // nor the checks of the answer are counted.
    const auto before = worked();
    const auto answer = ownerChange(
        {{"absence",
          {{"c", Json::array({{{"employee_id", 1}, {"leave_type_id", 1}, {"date", "2024-03-09"}}})}}}});
    const auto sent = worked() - before;
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    ASSERT_EQ(answer.json["absence"]["cu"].size(), 1u);
    EXPECT_EQ(answer.json["absence"]["cu"][0]["user_request"], 1);
    // The change, its answer and the request's own reads, about 30: a
    // statement per data type (33 of them, twice) would go far beyond.
    EXPECT_LE(sent, 36u) << "statements sent for one change";
}

// The answer to a large change (a planner's import, the refresh of a client
// that was away meanwhile) lists the changed items of each type in the order
// of their ids, however their revisions interleave, and reads each of them
// once: what the store reads grows with the items of the answer, not with
// the items times the pages (an answer of an eighth of the items, a page a
// list, reads an eighth as much); the whole answer reads no more than a few
// times what the store's own statement reading the same rows reads; and it
// sends a statement a page, not one an item. Paging by "id after the last
// one" over the revision index sorted every changed item of the type again
// for each page (an answer of 200,000 new notes took half a minute). The
// items are written straight into the store: notes and absences, two in
// three changed after the client's marker in eight revisions that do not
// follow their ids, one in seven deleted; the client's own items of the
// change are marked.
TEST_P(ScheduleDataTest, ALargeAnswerReadsEachChangedItemOnce)
{
    // The client stands at revision 10 and the schedule at 18, with eight revisions in between.
    constexpr std::int64_t kSince = 10, kLastRevision = kSince + 8;
    constexpr int kRowsPerInsert = 500;
    // Both counts are multiples of the 500 rows of an INSERT, 24 statements for the notes and 6
    // for the absences. The loop that fills them always binds a full statement, so another count
    // would write items beyond it.
    const std::pair<DataType, std::int64_t> kTypes[] = {{type::Note, 12'000}, {type::Absence, 3'000}};
    // Every third id lies at or before the marker: id 3 has revision 4. The others are scattered
    // over 11 to 18: id 1 gets 18 and id 2 gets 17, so a higher id often has a lower revision. An
    // answer in the order of revisions would differ from one in the order of ids at once.
    const auto revisionOf = [](std::int64_t id) {
        return id % 3 == 0 ? 1 + id % kSince : kSince + 1 + (id * 7919) % 8;
    };
    const auto deletedOf = [](std::int64_t id) { return id % 7 == 0; };
    const auto bodyOf = [](DataType type, std::int64_t id) {
        const auto number = std::to_string(id);
        return R"({"id":)" + number + R"(,"employee_id":1,"date":"2024-01-01","text":")" +
               std::string(dataType(type).key) + " " + number + R"("})";
    };
    const auto scheduleId = scheduleIdOf(apiId);
    {
        auto c = dataOf(apiId);
        Transaction transaction(*c, Transaction::Kind::Write);
        // One statement text for all rounds, with six parameters a row; the owner is the fixed 1.
        // Row i starts at parameter 6 * i + 1, so row 0 uses 1 to 6 and row 1 uses 7 to 12.
        std::string sql =
            "INSERT INTO items (schedule_id, type, id, owner_id, revision, deleted, body) VALUES ";
        for (int i = 0; i < kRowsPerInsert; ++i)
            sql += i == 0 ? "(?, ?, ?, 1, ?, ?, ?)" : ", (?, ?, ?, 1, ?, ?, ?)";
        for (const auto& [type, count] : kTypes)
            for (std::int64_t first = 1; first <= count; first += kRowsPerInsert) {
                auto insert = c->query(sql);
                for (int i = 0; i < kRowsPerInsert; ++i) {
                    const auto id = first + i;
                    insert.bind(6 * i + 1, scheduleId)
                        .bind(6 * i + 2, type)
                        .bind(6 * i + 3, id)
                        .bind(6 * i + 4, revisionOf(id))
                        .bind(6 * i + 5, deletedOf(id) ? 1 : 0)
                        .bind(6 * i + 6, bodyOf(type, id));
                }
                insert.run();
            }
        // The items were written past the service, so the schedule's revision is raised by hand to
        // the highest one used. Otherwise the items would lie ahead of the schedule they belong
        // to.
        c->query("UPDATE schedule_data SET data_revision = ? WHERE schedule_id = ?")
            .bind(1, kLastRevision)
            .bind(2, scheduleId)
            .run();
        transaction.commit();
    }
    // Marked: a written note of the second page, a deleted note, an absence.
    const std::set<ItemKey> requested = {{type::Note, 1'400}, {type::Note, 7'000}, {type::Absence, 2}};

    // What one answer held and what it cost: the items and pages worked out from the expectation,
    // the reads and statements counted on the connection.
    struct Answered
    {
        std::size_t items = 0, pages = 0;
        std::uint64_t reads = 0, statements = 0;
    };
    // Streams the answer since a revision directly from the document stream, without a request
    // around it, so the counters show the work of the answer alone.
    const auto answer = [&](std::int64_t since) {
        auto data = dataOf(apiId);
        // The stream takes over the connection in the next block. This reference keeps it within
        // reach for the counters, and it may be used only as long as the stream lives, which is
        // why both counts are taken inside the block.
        Connection& connection = *data;
        DocumentStream::Params params;
        params.caller.scheduleId = scheduleId;
        params.sinceRevision = since;
        params.requested = requested;
        params.userJson = params.scheduleJson = "{}";
        const auto readsBefore = connection.readsSoFar();
        const auto statementsBefore = connection.statementsSent();
        std::string text;
        Answered answered;
        {
            DocumentStream stream(std::move(data), params);
            // The piece is cleared before each round, so that whatever the stream puts into it is
            // added to the text once.
            for (std::string piece; stream.next(piece); piece.clear())
                text += piece;
            answered.statements = connection.statementsSent() - statementsBefore;
            answered.reads = connection.readsSoFar() - readsBefore;
        }
        SCOPED_TRACE("since revision " + std::to_string(since));
        const auto document = Json::parse(text);
        for (const auto& [type, count] : kTypes) {
            std::vector<Json> expected[2];
            // Rebuilds the expected lists from the same rules that filled the store, in rising
            // ids, with the written items in the first list and the deleted ones in the second. A
            // deleted item is expected as its bare id.
            for (std::int64_t id = 1; id <= count; ++id) {
                if (revisionOf(id) <= since)
                    continue;
                const bool marked = requested.count({type, id}) != 0;
                Json item = deletedOf(id) ? Json{{"id", id}} : Json::parse(bodyOf(type, id));
                if (marked)
                    item["user_request"] = 1;
                expected[deletedOf(id) ? 1 : 0].push_back(std::move(item));
            }
            const auto& member = document.at(std::string(dataType(type).key));
            for (const int deleted : {0, 1}) {
                const auto& listed = member.at(deleted ? "d" : "cu");
                // Compares lengths as well as items, as both ends are given. It stands in
                // EXPECT_TRUE so that a failure names the type and the list and does not print
                // thousands of items.
                EXPECT_TRUE(std::equal(listed.begin(), listed.end(), expected[deleted].begin(),
                                       expected[deleted].end()))
                    << dataType(type).key << (deleted ? " d" : " cu")
                    << " not as stored, in the order of ids";
                answered.items += expected[deleted].size();
                // Rounds up, so that a last page which is not full counts as one.
                answered.pages += (expected[deleted].size() + items::kPageSize - 1) / items::kPageSize;
            }
        }
        for (const auto& [key, value] : document.items())
            EXPECT_TRUE(key == "note" || key == "absence" || !dataTypeByKey(key)) << key << " did not change";
        // Twelve statements are allowed besides the pages. A statement per item would be
        // thousands.
        EXPECT_LE(answered.statements, answered.pages + 12)
            << "statements sent for " << answered.items << " items";
        return answered;
    };
    const auto large = answer(kSince);
    // Since revision 17 only revision 18 is left, one of the eight, which gives an eighth of the
    // 10,000 items of the large answer.
    const auto eighth = answer(kLastRevision - 1);
    // The reads per item of the large answer may be at most a quarter above those of the small
    // one. It is multiplied out to stay in whole numbers: reads / items <= 5 / 4 of the other. If
    // each page went over all changed items again, the large answer would cost several times as
    // much per item.
    EXPECT_LE(4 * large.reads * eighth.items, 5 * eighth.reads * large.items)
        << "the answer of " << large.items << " items read " << large.reads << ", of " << eighth.items
        << " items " << eighth.reads;

    // The store's own statement reading the rows of the large answer.
    auto data = dataOf(apiId);
    const auto referenceBefore = data->readsSoFar();
    auto same = data->query("SELECT id, deleted, owner_id, body FROM items INDEXED BY items_changes WHERE "
                            "schedule_id = ? AND type IN (?, ?) AND revision > ? ORDER BY type, deleted, id");
    same.bind(1, scheduleId).bind(2, kTypes[0].first).bind(3, kTypes[1].first).bind(4, kSince);
    std::size_t rows = 0;
    while (same.step())
        ++rows;
    const auto reference = data->readsSoFar() - referenceBefore;
    // The yardstick holds only if both read the same rows, so this is checked before the reads are
    // compared.
    ASSERT_EQ(rows, large.items);
    EXPECT_LE(large.reads, 3 * reference)
        << "the answer read " << large.reads << ", the store's own statement " << reference;
}

// A restore's staged rows are dropped by one drop at a time: its finish and
// the next restore's start both ask, and the later one leaves it to the one
// that runs. Restores of another store, or other restores, are dropped
// meanwhile.
TEST(RestoreDropsTest, OneDropPerRestoreAtATime)
{
    // Needs no store: a claim is made of a store's address and a restore's id, and nothing is
    // dropped here.
    RestoreDrops drops;
    // Only their addresses matter, as the identity of two different stores; the values are not
    // read.
    int storeA = 0, storeB = 0;
    // Kept in an optional, so that the test decides when the claim ends: it is held while the rows
    // below are tried and given back by the reset after them.
    std::optional<RestoreDrops::Claim> finish = drops.claim({&storeA, 7});
    ASSERT_TRUE(finish.has_value());
    const struct
    {
        const void* store;
        std::int64_t restore;
        bool claimed;
    } whileRunning[] = {
        {&storeA, 7, false}, // the same restore again
        {&storeA, 8, true},  // another restore
        {&storeB, 7, true},  // the same id in another store
    };
    for (const auto& c : whileRunning)
        EXPECT_EQ(drops.claim({c.store, c.restore}).has_value(), c.claimed) << c.restore;
    // Once the running drop is over, the restore may be dropped again (a
    // drop that failed halfway goes again at the next start).
    finish.reset();
    EXPECT_TRUE(drops.claim({&storeA, 7}).has_value());
}

// A parameterised suite needs an instantiation of its own, and a derived fixture does not take
// over that of its base. A new fixture class therefore needs its own line here, or its tests do
// not run.
VM_ON_EVERY_STORE(ScheduleDataTest);
VM_ON_EVERY_STORE(ScheduleValueTest);
VM_ON_EVERY_STORE(RestoreTest);

} // namespace
} // namespace vm::server::test
