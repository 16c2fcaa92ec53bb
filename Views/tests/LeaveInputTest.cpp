// Leave input on the real data module: the leave bans, the valid weekdays
// and the entitlements, in that order, and the absences it creates.
#include "CellEntryFixture.h"

#include <Dialog.h>
#include <DialogBarInput.h>
#include <LeaveInput.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <gmock/gmock.h>

using namespace views_test;
using qmt_platform::IDCANCEL;
using qmt_platform::IDNO;
using qmt_platform::IDOK;
using qmt_platform::IDYES;

namespace {

// The time of day defaults to 0, the same value most tests here hand to EnterLeaveType directly,
// so an entry through the dialog bar and a direct call can be compared.
DialogBarSelection LeaveEntry(std::int32_t id, std::int32_t timeOfDay = 0)
{
    return {DialogBarEntry::LeaveType, id, timeOfDay};
}

// Gives one text per row in the order of the list, so a comparison with the result checks the
// order of the rows as well. A row too short for the column throws from at() and fails the test
// instead of reading past its end.
std::vector<std::u16string> Column(const DataInputMessage& message, std::size_t column)
{
    std::vector<std::u16string> texts;
    for (const auto& row : message.rows)
        texts.push_back(row.at(column));
    return texts;
}

} // namespace

// The dates are chosen by day kind: Jan 12 is a Friday, 13 and 14 are the weekend, 15 is a Monday
// that is a holiday and 16 is a Tuesday. Leave type 3 is valid on plain weekdays only, so 12 to 15
// leaves one valid day, the 12th, and 15 to 16 leaves the 16th.
TEST(LeaveInput, WeekdayCheckByDayKind)
{
    const struct
    {
        const char* what;
        std::int32_t leaveType;
        int from;
        int to;
        bool askSetting;
        // Matters only when a list comes up. In the Sunday case even OK ends in -1, because a list
        // shown as an error has no valid day left to go on with.
        int listAnswer;
        int result; // -1: nothing sent
        std::size_t lists;
        bool error;
        std::size_t created;
    } cases[] = {
        {"valid everywhere: even a holiday asks nothing", 2, 13, 15, true, IDOK, 0, 0, false, 3},
        {"one Sunday of a weekday type: error, nothing", 3, 14, 14, true, IDOK, -1, 1, true, 0},
        {"the holiday on a Monday counts as a holiday", 3, 15, 16, true, IDOK, 0, 1, false, 1},
        {"mixed, question declined", 3, 12, 15, true, IDCANCEL, -1, 1, false, 0},
        {"mixed with the question off: valid days only", 3, 12, 15, false, IDOK, 0, 0, false, 1},
    };
    for (const auto& c : cases) {
        // A new rig and recorder for each case keep the posts and lists of one case out of the
        // counts of the next.
        CCellRig rig;
        CPromptRecorder prompts;
        prompts.listAnswer = c.listAnswer;
        rig.settings.SetBool("ViewDataInputCheckValidLeaveTypeWeekday", c.askSetting);
        EXPECT_EQ(EnterLeaveType(rig.host, {rig.Employee(3)}, Jan(c.from), Jan(c.to), 0,
                                 rig.LeaveType(c.leaveType), 0),
                  c.result)
            << c.what;
        // The count has to be asserted before lists[0] is read below. A failed ASSERT leaves the
        // whole test, so the remaining cases do not run.
        ASSERT_EQ(prompts.lists.size(), c.lists) << c.what;
        if (c.lists > 0) {
            EXPECT_EQ(prompts.lists[0].error, c.error) << c.what;
        }
        if (c.result >= 0) {
            ASSERT_EQ(rig.rest.posts.size(), 1u) << c.what;
            // Each absence in the posted document carries this key once, so counting the key
            // counts the absences created. For Jan 13 to 15 with type 2 that makes 3.
            EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"leave_type_id\""), c.created) << c.what;
            EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27040)) << c.what;
        } else {
            EXPECT_TRUE(rig.rest.posts.empty()) << c.what;
        }
    }
}

TEST(LeaveInput, InvalidDaysAreListedWithTheirDayNames)
{
    CCellRig rig;
    CPromptRecorder prompts;
    prompts.listAnswer = IDCANCEL;
    // Calls the weekday check on its own, without EnterLeaveType around it; false tells the caller
    // to stop the input.
    EXPECT_FALSE(CheckValidLeaveTypeWeekday(rig.host, {rig.Employee(3)}, Jan(13), Jan(15), rig.LeaveType(3)));
    ASSERT_EQ(prompts.lists.size(), 1u);
    // Column 2 holds the day names, in the order Jan 13, 14, 15. The 15th is a Monday but must
    // appear with the holiday's name, as it is judged as a holiday.
    EXPECT_EQ(Column(prompts.lists[0], 2),
              (std::vector<std::u16string>{qmt_platform::ResString(1025), qmt_platform::ResString(1026),
                                           qmt_platform::ResString(1027)}));
    EXPECT_EQ(prompts.lists[0].textId, 28570) << "no selected day is valid";
}

// The ban question comes before the weekday list, so a No must leave both the list and the post
// out. The table covers when the question is asked; the part after the loop covers the order of
// the two checks.
TEST(LeaveInput, ABanAsksFirstAndItsNoEndsTheInput)
{
    const struct
    {
        const char* what;
        std::int32_t leaveType;
        bool ignoreBans;
        int answer;
        // The message ids expected, in order; an empty vector means that the ban question must not
        // appear, and then the answer No has nothing to act on.
        std::vector<int> boxes;
        std::size_t lists;
        bool sent;
        bool noAbsence = false;
    } cases[] = {
        {"entitled leave in the ban, No", 1, false, IDNO, {27060}, 0, false},
        {"entitled leave in the ban, Yes, then the weekdays", 1, false, IDYES, {27060}, 0, true},
        {"a ban for entitled leave only leaves other types alone", 2, false, IDNO, {}, 0, true},
        {"bans ignored by setting", 1, true, IDNO, {}, 0, true},
        {"a type that is no absence is not asked about", 1, false, IDNO, {}, 0, true, true},
        {"a type the ban does not concern gets its weekday list", 3, false, IDNO, {}, 1, true},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        prompts.boxAnswer = c.answer;
        rig.settings.SetBool("ViewDataInputIgnoreLeaveBans", c.ignoreBans);
        // The entitlement check would add a list of its own: Ash has 1 day for 2024 with Jan 3
        // already taken, so three more days would exceed it and upset the list counts.
        rig.settings.SetBool("ViewDataInputCheckLeaveEntitlements", false);
        // Set for every case, false included, on the leave type of this case's own rig, so the
        // change does not reach the other cases.
        rig.LeaveType(c.leaveType)->SetNoAbsence(c.noAbsence);
        // Jan 20 and 21 are a weekend under a ban of Ash's group.
        EnterLeaveType(rig.host, {rig.Employee(1)}, Jan(19), Jan(21), 0,
                       rig.LeaveType(c.leaveType), 0);
        EXPECT_EQ(prompts.boxIds, c.boxes) << c.what;
        EXPECT_EQ(prompts.lists.size(), c.lists) << c.what;
        EXPECT_EQ(rig.rest.posts.size(), c.sent ? 1u : 0u) << c.what;
    }
    // An entitled type with invalid days asks about the ban first, and No
    // shows no weekday list.
    CCellRig rig;
    CPromptRecorder prompts;
    prompts.boxAnswer = IDNO;
    // The ban concerns entitled leave only. Type 3 got no ban question in the table above; made
    // entitled it falls under the ban and is still invalid on the weekend, so both checks have
    // something to say.
    rig.LeaveType(3)->SetEntitled(true);
    EXPECT_EQ(EnterLeaveType(rig.host, {rig.Employee(1)}, Jan(19), Jan(21), 0, rig.LeaveType(3), 0), -1);
    EXPECT_EQ(prompts.boxIds, std::vector<int>{27060});
    EXPECT_TRUE(prompts.lists.empty());
}

// Days below 1 count back into December: Jan(0) is Dec 31 and Jan(-1) is Dec 30. The range -1 to 2
// therefore puts two days into 2023 and two into 2024, and each year is held against its own
// entitlement.
TEST(LeaveInput, EntitlementRowsPerEmployeeAndYearAcrossNewYear)
{
    const struct
    {
        const char* what;
        std::int32_t leaveType;
        int from;
        int to;
        int existing; // the existing-item answer
        std::vector<std::u16string> years;
    } cases[] = {
        // 2023 is used up by Dec 28, 2024 holds 1 day with Jan 3 taken.
        {"both years exceed", 1, -1, 2, kExistingItemsKeep, {u"2023", u"2024"}},
        {"only the new year exceeds", 1, 1, 2, kExistingItemsKeep, {u"2024"}},
        {"another leave type counts nothing", 2, -1, 2, kExistingItemsKeep, {}},
        {"replacing the same leave type on the same day adds nothing", 1, 3, 3, kExistingItemsReplace, {}},
        // Jan 2 and 3 replaced: Sick on Jan 3 goes as well, but only the
        // Vacation taken that day comes off: 1 + 2 - 1 = 2 days.
        {"a replaced absence of another type gives nothing back", 1, 2, 3, kExistingItemsReplace, {u"2024"}},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        prompts.existingAnswer = c.existing;
        // Cancel makes an exceeded entitlement visible in the result: a shown list ends in -1 with
        // nothing sent, while a case without a list still returns 0.
        prompts.listAnswer = IDCANCEL;
        const int result = EnterLeaveType(rig.host, {rig.Employee(1)}, Jan(c.from), Jan(c.to), 0,
                                          rig.LeaveType(c.leaveType), 0);
        // The entitlement check runs last, so its list would be the last one recorded; null stands
        // for no list at all.
        const DataInputMessage* list = prompts.lists.empty() ? nullptr : &prompts.lists.back();
        if (c.years.empty()) {
            EXPECT_EQ(list, nullptr) << c.what;
            EXPECT_EQ(result, 0) << c.what;
            continue;
        }
        ASSERT_NE(list, nullptr) << c.what;
        EXPECT_EQ(list->textId, 28530) << c.what;
        EXPECT_EQ(Column(*list, 2), c.years) << c.what;
        EXPECT_EQ(result, -1) << c.what << ": declined";
        EXPECT_TRUE(rig.rest.posts.empty()) << c.what;
    }
}

// The figures of one entitlement row (entitlement, before, after, excess),
// or none: by the plan of the input, the unit of the entitlement and the
// days at the ends of the year, on Ash's Vacation.
TEST(LeaveInput, EntitlementFiguresByPlanUnitAndYear)
{
    // The figures follow from Ash's 1 day for 2024 and the Vacation on Jan 3 in the actual plan.
    // Entering Jan 1 and 2 there gives 1 before, 1 + 2 = 3 after and 3 - 1 = 2 over; in the target
    // plan the Jan 3 absence is left out, which gives 0, 2 and 1.
    const struct
    {
        const char* what;
        const char16_t* changes; // applied to the schedule first; null: none
        int from;
        int to;
        std::int32_t planType;
        std::int32_t timeOfDay;
        // Start and end are minutes of the day, 480 being 8:00 and 1200 being 20:00. They count
        // only with time of day 3; the other cases leave them at 0.
        std::int32_t start;
        std::int32_t end;
        int existing;
        std::vector<std::u16string> figures; // empty: no row
    } cases[] = {
        {"the target plan counts its own leave only", nullptr, 1, 2, 1, 0, 0, 0, kExistingItemsKeep,
         {u"1", u"0", u"2", u"1"}},
        {"the actual plan", nullptr, 1, 2, 0, 0, 0, 0, kExistingItemsKeep, {u"1", u"1", u"3", u"2"}},
        {"leave on New Year's Eve is taken in its year",
         uR"({"absence": {"cu": [{"id": 9, "employee_id": 1, "leave_type_id": 1, "date": "2023-12-31",
              "time_of_day": 0, "plan_type": 0}]}})",
         -1, -1, 0, 0, 0, 0, kExistingItemsKeep, {u"1", u"2", u"3", u"2"}},
        {"an entitlement used up exactly is not exceeded",
         uR"({"leave_entitlement": {"cu": [{"id": 2, "employee_id": 1, "leave_type_id": 1, "year": 2024,
              "entitlement": 2, "in_days": true}]}})",
         4, 4, 0, 0, 0, 0, kExistingItemsKeep, {}},
        {"over before, and an equal replacement adds nothing",
         uR"({"absence": {"cu": [{"id": 9, "employee_id": 1, "leave_type_id": 1, "date": "2024-01-04",
              "time_of_day": 0, "plan_type": 0}]}})",
         4, 4, 0, 0, 0, 0, kExistingItemsReplace, {}},
        // Whole days count no hours without a working time model; 8:00 to
        // 20:00 are 12 hours.
        {"an entitlement in hours counts the hours",
         uR"({"leave_entitlement": {"cu": [{"id": 2, "employee_id": 1, "leave_type_id": 1, "year": 2024,
              "entitlement": 10, "in_days": false}]}})",
         4, 4, 0, 3, 480, 1200, kExistingItemsKeep, {u"10h", u"0h", u"12h", u"2h"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCellRig rig;
        if (c.changes != nullptr) {
            // The changes must be in the schedule before the input is checked. Apply hands back a
            // transaction log that the test has to release; null means the changes were not
            // applied.
            qmt_data::ITransactionLog* log = rig.data.Apply(c.changes, false, nullptr, nullptr);
            ASSERT_NE(log, nullptr);
            log->Release();
        }
        CPromptRecorder prompts;
        prompts.existingAnswer = c.existing;
        prompts.listAnswer = IDCANCEL;
        // Without decimals the figures read "1" or "12h", so the expected texts do not depend on
        // the decimal separator of the locale.
        rig.settings.SetInt("ViewDataInputCheckLeaveEntitlementsFloatingPointNumberFormatPrecision", 0);
        qmt_rest::CScheduleDataChanges changes;
        // As the list is answered with Cancel, true comes back only when no row was shown, which
        // is the case when no figures are expected.
        EXPECT_EQ(AddLeaveChanges(rig.host, changes, {rig.Employee(1)}, Jan(c.from), Jan(c.to), c.planType,
                                  rig.LeaveType(1), c.timeOfDay, c.start, c.end),
                  c.figures.empty());
        if (c.figures.empty()) {
            EXPECT_TRUE(prompts.lists.empty());
            continue;
        }
        ASSERT_EQ(prompts.lists.size(), 1u);
        ASSERT_EQ(prompts.lists[0].rows.size(), 1u);
        const auto& row = prompts.lists[0].rows[0];
        ASSERT_EQ(row.size(), 7u);
        // The first three columns identify the row, the year being column 2; the last four are the
        // figures. The size check above keeps begin() + 3 within the row.
        EXPECT_EQ(std::vector<std::u16string>(row.begin() + 3, row.end()), c.figures);
    }
}

TEST(LeaveInput, EntitlementRowShowsTheNumbersInTheirTemplates)
{
    CCellRig rig;
    CPromptRecorder prompts;
    prompts.existingAnswer = kExistingItemsKeep;
    rig.settings.SetString("ViewDataInputCheckLeaveEntitlementsValueInDaysFormat", u"%s d");
    // One decimal gives "3.0 d" or "3,0 d" depending on the locale. The checks below take out both
    // separators, so either one becomes "30 d".
    rig.settings.SetInt("ViewDataInputCheckLeaveEntitlementsFloatingPointNumberFormatPrecision", 1);
    EXPECT_EQ(EnterLeaveType(rig.host, {rig.Employee(1)}, Jan(1), Jan(2), 0, rig.LeaveType(1), 0), 0);
    ASSERT_EQ(prompts.lists.size(), 1u);
    ASSERT_EQ(prompts.lists[0].rows.size(), 1u);
    const auto& row = prompts.lists[0].rows[0];
    ASSERT_EQ(row.size(), 7u);
    // Entitlement 1, 1 taken before, 3 after, 2 over.
    EXPECT_EQ(qmt_platform::ToQString(row[3]).remove(',').remove('.'), "10 d");
    EXPECT_EQ(qmt_platform::ToQString(row[5]).remove(',').remove('.'), "30 d");
    EXPECT_EQ(qmt_platform::ToQString(row[6]).remove(',').remove('.'), "20 d");
    EXPECT_EQ(rig.rest.posts.size(), 1u) << "the list answered OK";
}

TEST(LeaveInput, OnlyEmployedDaysGetAbsencesAndRefusalsChangeNothing)
{
    CCellRig rig;
    CPromptRecorder prompts;
    // Birch leaves after Jan 1: two employees over Jan 1 and 2 give three.
    EXPECT_EQ(
        EnterLeaveType(rig.host, {rig.Employee(2), rig.Employee(4)}, Jan(1), Jan(2), 0, rig.LeaveType(2), 0),
        0);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"leave_type_id\": 2"), 3u);
    // Nobody employed: nothing sent, no message.
    EXPECT_EQ(EnterLeaveType(rig.host, {rig.Employee(2)}, Jan(10), Jan(11), 0, rig.LeaveType(2), 0), -1);
    // The count is still that of the first input, since both calls share this rig.
    EXPECT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_TRUE(prompts.boxIds.empty());

    // A restricted user without the leave type's category: message 502.
    CCellRig restricted(7, false, qmt_data::RightsRestricted);
    // The first recorder is still alive here. This one must exist before the call so that message
    // 502 is recorded in it and not among the earlier prompts.
    CPromptRecorder restrictedPrompts;
    EXPECT_EQ(EnterLeaveType(restricted.host, {restricted.Employee(3)}, Jan(8), Jan(8), 0,
                             restricted.LeaveType(3), 0),
              -1);
    EXPECT_EQ(restrictedPrompts.boxIds, std::vector<int>{502});
    EXPECT_TRUE(restricted.rest.posts.empty());
}

TEST(LeaveInput, CreatedAbsencesCarryTheTimeRangeOnlyForTimeRanges)
{
    CCellRig rig;
    AbsenceVector created;
    // CreateAbsences appends to the vector and returns the number it made in this call, so each
    // call gives 1 while the vector grows to 2. Time of day 3 keeps 600 to 720, 10:00 to 12:00;
    // time of day 1 drops the same range and starts at 0.
    EXPECT_EQ(CreateAbsences(rig.host, created, {rig.Employee(3)}, Jan(8), Jan(8), 1, rig.LeaveType(2), 3,
                             600, 720),
              1u);
    EXPECT_EQ(CreateAbsences(rig.host, created, {rig.Employee(3)}, Jan(8), Jan(8), 1, rig.LeaveType(2), 1,
                             600, 720),
              1u);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0]->GetStartAt(), 600);
    EXPECT_EQ(created[0]->GetEndAt(), 720);
    EXPECT_EQ(created[0]->GetPlanType(), 1);
    EXPECT_EQ(created[1]->GetTimeOfDay(), 1);
    EXPECT_EQ(created[1]->GetStartAt(), 0);
    // These absences were never put into the schedule or sent, so the test still has to let go of
    // them itself.
    for (qmt_data::IAbsence* absence : created)
        absence->ReleaseIfDetached();
}

TEST(LeaveInput, DialogBarLeaveEntryByTimeOfDay)
{
    CCellRig rig;
    CPromptRecorder prompts;
    // The row is group 0 and employee 3, an employee's own row rather than a group's.
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 3}, Jan(10), Jan(10), 0, LeaveEntry(2, 1)),
              DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"time_of_day\": 1"), 1u);
    // A time range never writes directly: it opens the absences dialog.
    qmt_platform::CModalScript cancel({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 3}, Jan(11), Jan(11), 0, LeaveEntry(2, 3)),
              DataInputOutcome::Nothing);
    // The script held one step, the Cancel; none remaining proves that the dialog did open, which
    // the outcome Nothing alone would not show.
    EXPECT_EQ(cancel.Remaining(), 0u);
    // No leave type has the id 99, so the entry ends without a post; the count below still stands
    // at the one from Jan 10.
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 3}, Jan(9), Jan(9), 0, LeaveEntry(99)),
              DataInputOutcome::Nothing);
    EXPECT_EQ(rig.rest.posts.size(), 1u);
}

TEST(LeaveInput, AVeryWideSelectionAsksBeforeOneHugeChange)
{
    CCellRig rig;
    CPromptRecorder prompts;
    prompts.boxAnswer = IDNO;
    // Keeping existing items settles that question up front, so the box for the large change is
    // the only thing that can stop the input.
    prompts.existingAnswer = kExistingItemsKeep;
    rig.settings.SetInt("ViewDataInputLargeChangeConfirmCells", 20);
    // Two employees over eleven days are 22 cells.
    EXPECT_EQ(
        EnterLeaveType(rig.host, {rig.Employee(3), rig.Employee(4)}, Jan(8), Jan(18), 0, rig.LeaveType(2), 0),
        -1);
    EXPECT_EQ(prompts.boxIds, std::vector<int>{27062});
    EXPECT_TRUE(rig.rest.posts.empty());
    prompts.boxAnswer = IDYES;
    EXPECT_EQ(
        EnterLeaveType(rig.host, {rig.Employee(3), rig.Employee(4)}, Jan(8), Jan(18), 0, rig.LeaveType(2), 0),
        0);
    EXPECT_EQ(rig.rest.posts.size(), 1u);
    // Ten cells ask nothing.
    EXPECT_EQ(EnterLeaveType(rig.host, {rig.Employee(3)}, Jan(20), Jan(29), 0, rig.LeaveType(2), 0), 0);
    // One question was answered No and one Yes; the ten cells, below the limit of 20, added none.
    EXPECT_EQ(prompts.boxIds.size(), 2u);
}
