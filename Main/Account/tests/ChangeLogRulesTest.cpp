// The change-log dialog's rules without widgets: table names, the order of
// the records, the paging, the time cell and the descriptions looked up in
// a small hand-written schedule.

#include <ChangeLogRules.h>
#include <Data.h>
#include <memory>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <map>
#include <qmt_rest_api.h>
#include <string>

using namespace qmt_account;

namespace {

// A log record made by hand. It owns its strings, so the pointers the getters return stay valid as
// long as the record lives and keep their content through copies, each copy having strings of its
// own.
class Record final : public qmt_rest_api::IApiScheduleChangeLogRecord
{
public:
    // The defaults let a case name just what it checks: no details, a fixed time, and -1 for a
    // record without a collaborator.
    Record(std::int32_t id, std::u16string table, std::int32_t recordId, std::u16string operation,
           std::u16string details = {}, std::u16string createdAt = u"2026-03-01 10:00:00",
           std::int32_t collaboratorId = -1)
        : m_id(id), m_table(std::move(table)), m_recordId(recordId), m_operation(std::move(operation)),
          m_details(std::move(details)), m_createdAt(std::move(createdAt)), m_collaboratorId(collaboratorId)
    {
    }
    std::int32_t GetID() override { return m_id; }
    std::int32_t GetScheduleID() override { return 1; }
    const char16_t* GetTableName() override { return m_table.c_str(); }
    std::int32_t GetRecordID() override { return m_recordId; }
    std::int32_t GetCollaboratorID() override { return m_collaboratorId; }
    const char16_t* GetOperation() override { return m_operation.c_str(); }
    const char16_t* GetDetails() override { return m_details.c_str(); }
    const char16_t* GetCreatedAt() override { return m_createdAt.c_str(); }
    // Does nothing, because the tests keep records as plain values on the stack; deleting here
    // would free memory that was not allocated with new.
    void Release() override {}

private:
    std::int32_t m_id;
    std::u16string m_table;
    std::int32_t m_recordId;
    std::u16string m_operation;
    std::u16string m_details;
    std::u16string m_createdAt;
    std::int32_t m_collaboratorId;
};

TEST(ChangeLogRules, TablesShownAndTheirNames)
{
    // Three ids are pinned by number. The loop below checks the rest just for being non-zero and
    // distinct, so swapping two other names would go unnoticed here.
    EXPECT_EQ(ChangeLogTableStringId(u"data_user_specification"), 1300);
    EXPECT_EQ(ChangeLogTableStringId(u"data_leave_ban"), 1317);
    EXPECT_EQ(ChangeLogTableStringId(u"data_shift_cycle_exception"), 1332);
    // Every kind shown under a name of its own.
    std::map<int, std::u16string> named;
    for (const char16_t* table :
         {u"data_user_specification", u"data_holiday", u"data_group", u"data_employee", u"data_leave_type",
          u"data_workplace", u"data_shift_type", u"data_shift_cycle", u"data_surcharge_type",
          u"data_working_time_model", u"data_user_setting", u"data_group_access", u"data_employee_access",
          u"data_special_period", u"data_shift_requirement", u"data_special_shift_requirement", u"data_leave_ban",
          u"data_membership", u"data_absence", u"data_fixed_shift", u"data_modified_shift", u"data_custom_shift",
          u"data_note", u"data_shift_cycle_assignment", u"data_leave_entitlement", u"data_shift_type_restriction",
          u"data_booking", u"data_employment_period", u"data_individual_working_time", u"data_shift_cycle_element",
          u"data_shift_cycle_exception"}) {
        const int id = ChangeLogTableStringId(table);
        // The table names are plain ASCII, so narrowing each char16_t to a char loses nothing in
        // the failure message.
        const std::string name(table, table + std::char_traits<char16_t>::length(table));
        EXPECT_NE(id, 0) << name;
        // emplace leaves an existing entry alone. When two tables share an id, added is false and
        // other points to the table that took the id first, which the message then names.
        const auto [other, added] = named.emplace(id, table);
        EXPECT_TRUE(added) << name << " is shown under the name of "
                           << std::string(other->second.begin(), other->second.end());
    }
    // Not shown: kinds without a name, and anything that is not a table.
    for (const char16_t* hidden : {u"data_special_weekday_requirement", u"data_overtime", u"employee", u""})
        EXPECT_EQ(ChangeLogTableStringId(hidden), 0) << std::string(hidden, hidden + std::char_traits<char16_t>::length(hidden));
    // Operations are matched by exact spelling: the capital letter in "Create" is enough to give
    // 0, the value for something that has no name.
    EXPECT_EQ(ChangeLogOperationStringId(u"undelete"), 11023);
    EXPECT_EQ(ChangeLogOperationStringId(u"Create"), 0);
}

TEST(ChangeLogRules, NewestFirstWithTheGreaterIdOnEqualTimes)
{
    // The older record has the greatest id, 9. If ids were compared before times it would come
    // first, and the first two expectations would fail.
    Record older(9, u"data_note", 1, u"create", {}, u"2026-03-01 10:00:00");
    Record newer(3, u"data_note", 1, u"create", {}, u"2026-03-01 10:00:01");
    Record sameTimeLowId(4, u"data_note", 1, u"create", {}, u"2026-03-01 10:00:01");
    const ChangeLogEntry a = MakeChangeLogEntry(&newer);
    const ChangeLogEntry b = MakeChangeLogEntry(&older);
    const ChangeLogEntry c = MakeChangeLogEntry(&sameTimeLowId);
    EXPECT_TRUE(ChangeLogEntryBefore(a, b));
    EXPECT_FALSE(ChangeLogEntryBefore(b, a));
    // Both times are 10:00:01, so the ids decide: 4 goes before 3.
    EXPECT_TRUE(ChangeLogEntryBefore(c, a));
    // An entry does not come before itself. A strict ordering needs this, and std::sort may
    // misbehave with a comparison that breaks it.
    EXPECT_FALSE(ChangeLogEntryBefore(a, a));
}

// A log of 250 records read 100 at a time: two loads after the first, the
// last page holds 50, and going back needs no request.
TEST(ChangeLogRules, PagingThroughAKnownTotal)
{
    ChangeLogPaging paging;
    paging.total = 250;
    paging.offset = 0;
    paging.loaded = 100;
    EXPECT_FALSE(paging.CanGoBack());
    ASSERT_TRUE(paging.CanGoForward());
    // The page at 0 covers 100 records, so the next one starts at 100. Just records 0 to 99 are
    // loaded, hence the request.
    EXPECT_EQ(paging.NextPage().offset, 100);
    EXPECT_TRUE(paging.NextPage().load);

    // NextPage only tells where the next page starts and whether it must be loaded. The test moves
    // offset and loaded itself, as a load of 100 more records would.
    paging.offset = 100;
    paging.loaded = 200;
    EXPECT_TRUE(paging.NextPage().load);
    EXPECT_EQ(paging.NextPage().offset, 200);

    paging.offset = 200;
    paging.loaded = 250;
    // 200 + 100 = 300 lies beyond the total of 250, so no page follows.
    EXPECT_FALSE(paging.CanGoForward());
    // The range is half-open and cut at what is loaded: records 200 to 249, 50 of them, instead of
    // running on to 300.
    EXPECT_EQ(ChangeLogPageRange(paging), std::make_pair(std::size_t(200), std::size_t(250)));
    EXPECT_TRUE(paging.CanGoBack());
    EXPECT_EQ(paging.PreviousOffset(), 100);

    // One page back, with loaded left at 250. The range is a full page again, and the page at 200
    // lies wholly within the loaded records.
    paging.offset = 100;
    EXPECT_EQ(ChangeLogPageRange(paging), std::make_pair(std::size_t(100), std::size_t(200)));
    EXPECT_FALSE(paging.NextPage().load); // already loaded

    // Next is offered while a page starts inside the log: a page that ends
    // exactly at the total is the last one.
    const struct
    {
        // The rule is offset + 100 < total. With 199 of 300, 299 leaves one record for another
        // page; with 200 of 300, the page ends exactly at 300 and nothing follows.
        std::int32_t offset;
        std::int32_t total;
        bool forward;
    } edges[] = {{100, 300, true}, {200, 300, false}, {199, 300, true}, {0, 100, false}, {0, 101, true}};
    for (const auto& e : edges) {
        SCOPED_TRACE(std::to_string(e.offset) + " of " + std::to_string(e.total));
        ChangeLogPaging last;
        last.offset = e.offset;
        last.total = e.total;
        // Everything counts as loaded, so that the outcome depends on offset and total alone.
        last.loaded = std::size_t(e.total);
        EXPECT_EQ(last.CanGoForward(), e.forward);
    }
}

TEST(ChangeLogRules, PagingWithoutATotalAndBeforeTheFirstPage)
{
    // A paging with nothing set offers neither direction and an empty range, so it can be asked
    // before the first page arrives.
    ChangeLogPaging paging;
    EXPECT_FALSE(paging.CanGoForward());
    EXPECT_FALSE(paging.CanGoBack());
    EXPECT_EQ(ChangeLogPageRange(paging), std::make_pair(std::size_t(0), std::size_t(0)));

    // No total: next stays possible; a next page that brought nothing shows
    // an empty page that can go back.
    paging.offset = 300;
    // Offset equals loaded, the state after a request at 300 that returned no records. The range
    // is then 300 to 300, which is empty but valid.
    paging.loaded = 300;
    EXPECT_TRUE(paging.CanGoForward());
    EXPECT_TRUE(paging.CanGoBack());
    EXPECT_EQ(ChangeLogPageRange(paging), std::make_pair(std::size_t(300), std::size_t(300)));
    EXPECT_EQ(paging.PreviousOffset(), 200);

    // Less than one page from the start: 30 - 100 would be -70, so the previous offset is held at
    // 0.
    paging.offset = 30;
    EXPECT_EQ(paging.PreviousOffset(), 0);
}

// Puts the process into a known time zone for each test and restores the former one afterwards, so
// that results don't depend on the machine. POSIX counts offsets west of Greenwich as positive,
// which is why the zone two hours east is written with -2.
class ChangeLogTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer from getenv may become stale once setenv changes the variable, so the text
        // is copied into m_zone first.
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        if (m_hadZone)
            m_zone = zone;
        // Two hours east of UTC, no daylight saving.
        setenv("TZ", "XST-2", 1);
        // Makes the C library take over the changed TZ; without it a conversion to local time
        // could still use the former zone.
        tzset();
    }
    // The environment belongs to the whole process, so a zone left behind would reach the tests
    // that run later.
    void TearDown() override
    {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Keeps an unset TZ apart from an empty one: the first is restored by removing the variable,
    // the second by setting it to empty text.
    bool m_hadZone = false;
    std::string m_zone;
};

TEST_F(ChangeLogTime, LocalOrUtcWithSuffix)
{
    struct Case
    {
        // The time as logged, in UTC.
        const char16_t* createdAt;
        bool utc;
        const char16_t* expected;
    };
    // 23:30:15 plus two hours is 01:30 on the next day, with the seconds dropped. A time without
    // seconds is accepted too, and 22:00 on 31 December moves into the new year. A date without a
    // time, or text that is no time, gives an empty cell whichever zone is asked for.
    const Case cases[] = {
        {u"2026-03-01 23:30:15", false, u"2026-03-02, 01:30"},
        {u"2026-03-01 23:30:15", true, u"2026-03-01, 23:30 UTC"},
        {u"2026-12-31 22:00", false, u"2027-01-01, 00:00"},
        {u"2026-03-01", false, u""},
        {u"yesterday at noon", true, u""},
        {u"", false, u""},
    };
    // The suffix is passed in every case but may appear only when UTC is asked for; local times
    // stay without it.
    for (const Case& c : cases)
        EXPECT_EQ(ChangeLogTimeText(c.createdAt, u"Y-m-d", u"H:i", c.utc, u" UTC"), c.expected)
            << std::string(c.createdAt, c.createdAt + std::char_traits<char16_t>::length(c.createdAt));
}

// Labels by id, so that descriptions read plainly.
std::u16string Label(int id)
{
    switch (id) {
    case 11041:
        return u"gone";
    case 11050:
        return u"By";
    case 11051:
        return u"Employee";
    case 11052:
        return u"Group";
    case 11053:
        return u"Shift";
    case 11054:
        return u"Leave";
    case 11056:
        return u"Workplace";
    case 11059:
        return u"Date";
    default:
        // Other ids are shown by their last digit, so an id ending in 5 reads "#5". The shift
        // cycle item in the last description case is recognised this way.
        return u"#" + std::u16string(1, char16_t(u'0' + id % 10));
    }
}

// A collaborator made by hand, owning its e-mail text as Record owns its strings. It has no user
// and an empty name, which leaves the address to identify it in a description.
class Collaborator final : public qmt_rest_api::IApiScheduleCollaborator
{
public:
    Collaborator(std::int32_t id, std::u16string email) : m_id(id), m_email(std::move(email)) {}
    std::int32_t GetID() override { return m_id; }
    std::int32_t GetScheduleID() override { return 1; }
    bool IsAdmin() override { return false; }
    const char16_t* GetInitialUserRights() override { return u"full"; }
    const char16_t* GetEmail() override { return m_email.c_str(); }
    const char16_t* GetNote() override { return u""; }
    std::int32_t GetUserID() override { return -1; }
    const char16_t* GetName() override { return u""; }
    bool HasUser() override { return false; }
    bool IsUser(qmt_rest_api::IApiUser*) override { return false; }
    void Release() override {}
    std::int32_t Reserved() override { return 0; }

private:
    std::int32_t m_id;
    std::u16string m_email;
};

// Loads the same small schedule for each test. Its gaps matter as much as its content: employee 9,
// group 99, fixed shift 41 and leave type 4 do not exist, and the cases rely on that.
class ChangeLogDescription : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no description is checked
        // against a schedule that did not load.
        ASSERT_TRUE(m_data.Load(
            uR"({"group": {"cu": [{"id": 1, "name": "Ward A", "position": 1}]},
                 "shift_type": {"cu": [{"id": 2, "name": "Early", "short_name": "E", "position": 1}]},
                 "workplace": {"cu": [{"id": 3, "name": "Desk", "short_name": "D", "position": 1}]},
                 "employee": {"cu": [{"id": 7, "firstname": "Ann", "lastname": "Lee", "position": 1},
                                     {"id": 8, "firstname": "", "lastname": "Moe", "position": 2}]},
                 "fixed_shift": {"cu": [{"id": 40, "employee_id": 8, "shift_type_id": 2, "workplace_id": 3,
                                         "date": "2026-03-02", "plan_type": 0}]},
                 "shift_cycle": {"cu": [{"id": 4, "name": "Week", "position": 1, "length": 1, "unit": 1}]},
                 "shift_cycle_assignment": {"cu": [{"id": 100, "employee_id": 7, "shift_cycle_id": 4,
                                                    "start": "2026-03-01", "end": "2026-03-31", "start_offset": 0}]},
                 "shift_cycle_exception": {"cu": [{"id": 110, "shift_cycle_assignment_id": 100,
                                                   "date": "2026-03-03", "plan_type": 0}]}})",
            true, nullptr, nullptr));
        // The one known collaborator has id 5; a record naming 6 therefore meets an unknown one.
        m_collaborator = std::make_unique<Collaborator>(5, u"kim@example.org");
    }

    std::u16string Describe(Record record)
    {
        std::vector<qmt_rest_api::IApiScheduleCollaborator*> collaborators;
        if (m_collaborator)
            collaborators.push_back(m_collaborator.get());
        // Employee 8 has an empty first name, so this format gives " Moe" with its leading blank.
        // That is why the expected texts have two blanks after "Employee:".
        CChangeLogDescriber describer(&m_data, collaborators, u"%{firstname} %{lastname}", u"d.m.Y", Label);
        return describer.Describe(record);
    }

    qmt_data::CData m_data;
    std::unique_ptr<Collaborator> m_collaborator;
};


TEST_F(ChangeLogDescription, ItemsLookedUpInTheSchedule)
{
    struct Case
    {
        const char* what;
        Record record;
        std::u16string expected;
    };
    // Created and updated records are looked up in the schedule by record id, so wrong or partial
    // details do no harm. Deleted ones are described from the logged details, with each id in them
    // resolved through the schedule: group 99 is missing and reads "gone", while an id of 0 gives
    // no item. The shift cycle exception holds just assignment 100, which leads on to employee 7
    // and cycle 4.
    const Case cases[] = {
        {"an updated fixed shift: its date, employee by the dialog's format, shift type, workplace",
         Record(1, u"data_fixed_shift", 40, u"update", uR"({"id": 40, "employee_id": 8})"),
         u"Date: 02.03.2026; Employee:  Moe; Shift: Early; Workplace: Desk"},
        {"a deleted employee: the logged details, the employee no longer there",
         Record(2, u"data_employee", 9, u"delete", uR"({"id": 9, "firstname": "Bo", "lastname": "Ek"})"),
         u"Employee: gone"},
        {"a deleted membership of a group that is gone, by a known collaborator",
         Record(3, u"data_membership", 11, u"delete",
                uR"({"id": 11, "employee_id": 7, "group_id": 99, "collaborator_id": 5})"),
         u"By: kim@example.org; Employee: Ann Lee; Group: gone"},
        {"an unknown collaborator gives no item",
         Record(4, u"data_membership", 12, u"delete", uR"({"id": 12, "group_id": 1, "collaborator_id": 6})"),
         u"Group: Ward A"},
        {"an updated item deleted since", Record(5, u"data_fixed_shift", 41, u"update", uR"({"employee_id": 8})"),
         u""},
        {"a fixed shift whose logged owner is wrong is still found",
         Record(6, u"data_fixed_shift", 40, u"create", uR"({"employee_id": 7})"),
         u"Date: 02.03.2026; Employee:  Moe; Shift: Early; Workplace: Desk"},
        {"holidays are not described", Record(7, u"data_holiday", 1, u"delete", uR"({"date": "2026-01-01"})"), u""},
        {"a table without a name", Record(8, u"data_overtime", 1, u"delete", uR"({"employee_id": 7})"), u""},
        {"details that are not an object", Record(9, u"data_absence", 1, u"delete", u"[1, 2]"), u""},
        {"details that are not JSON", Record(10, u"data_absence", 1, u"delete", u"{\"date\": "), u""},
        {"a date only where the kind has one, ids of 0 give no item",
         Record(11, u"data_leave_entitlement", 1, u"delete",
                uR"({"date": "2026-01-01", "employee_id": 0, "leave_type_id": 4})"),
         u"Leave: gone"},
        {"an updated shift cycle exception: its date, employee and cycle as the schedule holds them",
         Record(12, u"data_shift_cycle_exception", 110, u"update", uR"({"id": 110})"),
         u"Date: 03.03.2026; Employee: Ann Lee; #5: Week"},
    };
    for (const Case& c : cases) {
        Record record = c.record;
        EXPECT_EQ(Describe(record), c.expected) << c.what;
    }
}

} // namespace
