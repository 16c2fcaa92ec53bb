// The group-wide leave runs without a widget: the default year, the right
// to change every member, the items collected for the statement and the
// expiry, the progress they report, and that only result 0 is a success.

#include "LeaveRuns.h"
#include "StaffTestData.h"

#include <DayNumber.h>
#include <RequestResults.h>
#include <ScheduleDataChanges.h>
#include <gtest/gtest.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>

using namespace qmt_staff;
using staff_test::CStaffData;

namespace {

// Counts items, not map keys: one key can hold several items, as the loops over
// `updated.begin()->second` below show, so the map's own size would be too small.
std::size_t Count(const qmt_rest::CScheduleDataChanges::ItemMap& map)
{
    return qmt_rest::CScheduleDataChanges::CountItems(map);
}

// Ada, Bo and Cy, in that order. The pointers belong to the `CStaffData` passed in and must not be
// used after it is gone.
std::vector<qmt_data::IEmployee*> Everyone(CStaffData& t)
{
    return {t.Employee(1), t.Employee(2), t.Employee(3)};
}

} // namespace

TEST(LeaveRuns, TheStatementClosesLastYearUntilTheEndOfMarch)
{
    // The rows sit on both sides of the switch: March 2027 still gives 2026, April 2027 gives
    // 2027.
    const struct
    {
        int year, month, expected;
    } cases[] = {{2027, 1, 2026}, {2027, 3, 2026}, {2027, 4, 2027}, {2027, 12, 2027}};
    for (const auto& c : cases)
        EXPECT_EQ(DefaultStatementYear(c.year, c.month), c.expected) << c.month;
}

TEST(LeaveRuns, EveryMemberMustBeWritableForTheUser)
{
    // The same restricted data as in the read-only group test of the membership dialogs. Here Cy
    // is the member the user may not change.
    CStaffData restricted(7, false);
    ASSERT_TRUE(restricted.loaded);
    EXPECT_EQ(FirstReadOnlyMember(AllMembers(restricted.Group(2))), nullptr) << "Ada and Bo are writable";
    // The root takes in all three employees, and the result names the member in the way instead of
    // just saying no. Null means that nobody blocks the run.
    EXPECT_EQ(FirstReadOnlyMember(AllMembers(restricted.Group(1))), restricted.Employee(3));
    // Bo is a member of Day, a child of Ward A, so a count of 2 is reached only by descending into
    // the subgroups.
    EXPECT_EQ(AllMembers(restricted.Group(2)).size(), 2u) << "members of subgroups count";
}

TEST(LeaveRuns, TheStatementUpdatesNextYearsEntitlementsAndCreatesMissingOnes)
{
    // Without repeating, Cy's Holiday is the one creation. With it, Training for three members is
    // added, which makes 1 + 3 = 4. The two updates are the Holiday entitlements of 2027 that
    // exist already.
    const struct
    {
        bool same;
        std::size_t created, updated;
    } cases[] = {
        // Holiday carries over: Ada and Bo have 2027 already, Cy not. Training
        // neither carries over nor is repeated.
        {false, 1, 2},
        // Repeating the entitlement brings Training for all three.
        {true, 4, 2},
    };
    for (const auto& c : cases) {
        // Each case loads its own data, so nothing from the run before can turn a creation into an
        // update.
        CStaffData t;
        qmt_rest::CScheduleDataChanges changes(true);
        std::vector<std::pair<std::size_t, std::size_t>> steps;
        const std::size_t filed = CollectNextYearEntitlements(
            &t.data, Everyone(t), 2026, c.same, changes,
            [&](std::size_t done, std::size_t total) { steps.emplace_back(done, total); });
        // The returned number covers both kinds: 1 + 2 = 3 in the first case and 4 + 2 = 6 in the
        // second.
        EXPECT_EQ(filed, c.created + c.updated);
        EXPECT_EQ(Count(changes.created), c.created) << c.same;
        EXPECT_EQ(Count(changes.updated), c.updated) << c.same;
        // Progress counts the pairs looked at, not the items filed: the first case files 3 items
        // and still reports 6 steps.
        ASSERT_EQ(steps.size(), 6u) << "two entitled leave types (the hidden one too) by three members";
        // The last report has done equal to total, so a progress display ends full.
        EXPECT_EQ(steps.back(), (std::pair<std::size_t, std::size_t>{6, 6}));
        for (qmt_data::IItem* item : changes.updated.begin()->second)
            EXPECT_TRUE(item->GetID() == 61 || item->GetID() == 62) << "the existing entitlement keeps its id";
    }
}

// Ada's 35 days of 2026 carried into her entitlement of 2027 kept in hours:
// at the daily hours of 2027, and not at all without them, which stops the
// statement before anything is posted.
TEST(LeaveRuns, TheStatementCarriesARemainderIntoHoursOnlyWithTheNextYearsDailyHours)
{
    // Ada's 35 days at 8 hours a day make the 280 of the first row. The last row has a model in
    // force since 2020 but with 0 daily hours, which must count the same as having no model.
    const struct
    {
        const char* what;
        const char16_t* models; // Ada's working times
        double carried;         // into 2027; 0: not carried
    } cases[] = {
        {"eight hours a day in 2027",
         uR"({"working_time_model": {"cu": [{"id": 1, "basic_type": 1, "daily_hours": 8}]},
              "individual_working_time": {"cu": [{"id": 1, "employee_id": 1, "date": "2027-01-01",
                                                  "working_time_model_id": 1}]}})",
         280},
        {"no model", u"{}", 0},
        {"a model without daily hours",
         uR"({"working_time_model": {"cu": [{"id": 1, "basic_type": 1, "daily_hours": 0}]},
              "individual_working_time": {"cu": [{"id": 1, "employee_id": 1, "date": "2020-01-01",
                                                  "working_time_model_id": 1}]}})",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStaffData t;
        // The working times go in first, then entitlement 61 is switched from days to hours.
        // Without the second document the remainder would stay in days and daily hours would not
        // matter.
        for (const char16_t* document :
             {c.models,
              u"{\"leave_entitlement\": {\"cu\": [{\"id\": 61, \"employee_id\": 1, \"in_days\": false}]}}"}) {
            // The caller owns the returned log and has to release it. Null means that the document
            // was not applied.
            qmt_data::ITransactionLog* log = t.data.Apply(document, false, nullptr, nullptr);
            ASSERT_NE(log, nullptr);
            log->Release();
        }
        qmt_rest::CScheduleDataChanges changes(true);
        NotCarried notCarried;
        // The empty braces pass no progress callback, which the run accepts. `notCarried` receives
        // the first obstacle, as a member and a leave type.
        CollectNextYearEntitlements(&t.data, Everyone(t), 2026, false, changes, {}, &notCarried);
        // 0 stands for the stopped statement. Such a case ends here, because the contents of
        // `changes` do not matter once the run reports an obstacle.
        if (c.carried == 0) {
            EXPECT_EQ(notCarried.member, t.Employee(1));
            ASSERT_NE(notCarried.leaveType, nullptr);
            EXPECT_EQ(notCarried.leaveType->GetID(), 1);
            continue;
        }
        EXPECT_EQ(notCarried.member, nullptr);
        // Without this flag the loop would pass silently if entitlement 61 were missing from the
        // updates.
        bool found = false;
        for (qmt_data::IItem* item : changes.updated.begin()->second)
            if (item->GetID() == 61) {
                found = true;
                EXPECT_DOUBLE_EQ(
                    static_cast<qmt_data::ILeaveEntitlement*>(item)->GetRemainingFromPreviousYear(),
                    c.carried);
            }
        EXPECT_TRUE(found);
    }
}

TEST(LeaveRuns, TheExpiryCutsRemainingLeaveToWhatWasTakenByTheDate)
{
    CStaffData t;
    qmt_rest::CScheduleDataChanges changes(true);
    // `DateToDayNumber` takes month, day, year, so this is 31 March 2027.
    CollectExpiredRemainingLeave(&t.data, Everyone(t), DateToDayNumber(3, 31, 2027), changes);
    EXPECT_TRUE(changes.created.empty());
    ASSERT_EQ(Count(changes.updated), 2u) << "Cy has no entitlement for 2027";
    for (qmt_data::IItem* item : changes.updated.begin()->second) {
        // The cast relies on the expiry filing nothing but leave entitlements as updates.
        auto* entitlement = static_cast<qmt_data::ILeaveEntitlement*>(item);
        EXPECT_DOUBLE_EQ(entitlement->GetRemainingFromPreviousYear(), item->GetID() == 61 ? 2.0 : 0.0)
            << "Ada took two of her five days, Bo none";
    }
    // On 15 January Ada's two days of February are still ahead, but both entitlements are cut all
    // the same. This part checks the number of updates, not the remainders.
    qmt_rest::CScheduleDataChanges early(true);
    CollectExpiredRemainingLeave(&t.data, Everyone(t), DateToDayNumber(1, 15, 2027), early);
    EXPECT_EQ(Count(early.updated), 2u);
}

TEST(LeaveRuns, OnlyResultZeroIsASuccess)
{
    // Results 1 to 3 end the dialog with 1000 plus the result, so 2 gives 1002. For the other
    // outcomes the end code stays 0. Unknown results such as 42 and -1 must show a failure and not
    // pass as done.
    const struct
    {
        int result;
        RunOutcome outcome;
        int endCode;
    } cases[] = {
        {0, RunOutcome::Succeeded, 0},
        {1, RunOutcome::EndDialog, 1001},
        {2, RunOutcome::EndDialog, 1002},
        {3, RunOutcome::EndDialog, 1003},
        {4, RunOutcome::ShowFailure, 0}, // a refusal nobody has reported
        {5, RunOutcome::StayOpen, 0},    // the client showed it
        {7, RunOutcome::StayOpen, 0},
        {42, RunOutcome::ShowFailure, 0},
        {-1, RunOutcome::ShowFailure, 0},
    };
    for (const auto& c : cases) {
        const RunReaction reaction = ReactToRunResult(c.result);
        EXPECT_EQ(reaction.outcome, c.outcome) << c.result;
        EXPECT_EQ(reaction.endCode, c.endCode) << c.result;
    }
}

// The leave a run counts is that of the plan (plan type 0) only, and the
// expiry counts the leave of its date itself.
TEST(LeaveRuns, TheRunsCountThePlansLeaveUpToAndOnTheirDay)
{
    // Ada has 5 remaining days in 2027 and takes two in February, so 2 survive the expiry; a third
    // day on 31 March makes it 3. Of the 35 days left from 2026, a day taken on 31 December 2026
    // leaves 34. The same dates with plan type 1 change neither number.
    const struct
    {
        const char* what;
        const char16_t* absences; // Ada's, besides her two days of February 2027
        double expired;           // her remainder of 2027 after an expiry on 31 March 2027
        double carried;           // into 2027 by the statement of 2026, the same entitlement repeated
    } cases[] = {
        {"nothing more", u"[]", 2, 35},
        {"a day on the expiry date", uR"([{"id": 80, "employee_id": 1, "leave_type_id": 1, "date": "2027-03-31", "plan_type": 0}])", 3, 35},
        {"a day after the expiry date", uR"([{"id": 80, "employee_id": 1, "leave_type_id": 1, "date": "2027-04-01", "plan_type": 0}])", 2, 35},
        {"a day of another plan on the expiry date", uR"([{"id": 80, "employee_id": 1, "leave_type_id": 1, "date": "2027-03-31", "plan_type": 1}])", 2, 35},
        {"a day of the statement's year", uR"([{"id": 80, "employee_id": 1, "leave_type_id": 1, "date": "2026-12-31", "plan_type": 0}])", 2, 34},
        {"a day of another plan in the statement's year", uR"([{"id": 80, "employee_id": 1, "leave_type_id": 1, "date": "2026-12-31", "plan_type": 1}])", 2, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStaffData t;
        // The joined string is a temporary that lives until the end of this statement, so the
        // pointer from `c_str()` is valid throughout the call.
        qmt_data::ITransactionLog* log = t.data.Apply(
            (u"{\"absence\": {\"cu\": " + std::u16string(c.absences) + u"}}").c_str(), false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();
        // Looks for Ada's entitlement under all keys of the map. A missing one gives -1, which no
        // row expects, so the comparison fails instead of passing unnoticed.
        const auto remainderOf61 = [](const qmt_rest::CScheduleDataChanges::ItemMap& map) -> double {
            for (const auto& [key, items] : map)
                for (qmt_data::IItem* item : items)
                    if (item->GetID() == 61)
                        return static_cast<qmt_data::ILeaveEntitlement*>(item)->GetRemainingFromPreviousYear();
            return -1;
        };
        // The two runs file into separate change sets, so entitlement 61 can appear in both with
        // different remainders.
        qmt_rest::CScheduleDataChanges expiry(true);
        CollectExpiredRemainingLeave(&t.data, Everyone(t), DateToDayNumber(3, 31, 2027), expiry);
        EXPECT_DOUBLE_EQ(remainderOf61(expiry.updated), c.expired);
        qmt_rest::CScheduleDataChanges statement(true);
        CollectNextYearEntitlements(&t.data, Everyone(t), 2026, true, statement);
        EXPECT_DOUBLE_EQ(remainderOf61(statement.updated), c.carried);
    }
}
