// The data input against the real data module: sending and its result
// codes, the access checks, the existing-item decision, the shift-type
// checks and the dialog-bar input over a row and a date range.
#include "DataEntryTestSupport.h"

#include <Dialog.h>
#include <DialogBarInput.h>
#include <ExistingItemHandling.h>
#include <LeaveInput.h>
#include <NotesInput.h>
#include <ScheduleItemList.h>
#include <SendChanges.h>
#include <ShiftEditInput.h>
#include <ShiftTypeInput.h>
#include <algorithm>
#include <qmt_filters.h>

using namespace views_test;
using qmt_platform::IDCANCEL;
using qmt_platform::IDNO;
using qmt_platform::IDOK;
using qmt_platform::IDYES;

namespace {

DialogBarSelection ShiftTypeEntry(std::int32_t id)
{
    return {DialogBarEntry::ShiftType, id, 0};
}

// The posted document's created fixed shifts, by date text.
std::size_t CreatedOn(const Post& post, const char16_t* date)
{
    return CountOf(post.changes, std::u16string(u"\"date\": \"") + date + u"\"");
}

} // namespace

TEST(SendChanges, ResultCodeTable)
{
    const struct
    {
        int result;
        bool notDone;
        int endCode;
        bool showFailure;
    } cases[] = {
        {0, false, 0, false}, {1, true, 1001, false}, {2, true, 1002, false}, {3, true, 1003, false},
        {4, true, 0, true},   {5, true, 0, false},    {7, true, 0, false},    {9, true, 0, false},
        {10, true, 0, true},  {42, true, 0, true},    {-1, true, 0, true},
    };
    for (const auto& c : cases) {
        const RequestResultHandling handling = HandleRequestResult(c.result);
        EXPECT_EQ(handling.notDone, c.notDone) << c.result;
        EXPECT_EQ(handling.endCode, c.endCode) << c.result;
        EXPECT_EQ(handling.showFailure, c.showFailure) << c.result;
    }
}

TEST(SendChanges, DialogEndsOnlyForLostLoginScheduleOrReopenAndShowsDuplicateAndUnknownFailures)
{
    qmt_rest::test::EnsureApplication();
    const struct
    {
        int result;
        bool notDone;
        int endCode; // 0: the dialog is not ended
        int message; // 0: no message box
        const char* text = nullptr; // the message as shown
    } cases[] = {
        {0, false, 0, 0},
        {1, true, 1001, 0},
        {3, true, 1003, 0},
        {4, true, 0, 27045, "An item like this one already exists. The change was not saved."},
        {6, true, 0, 0},
        {11, true, 0, 27046, "The change could not be saved (error 11)."},
    };
    for (const auto& c : cases) {
        CPromptRecorder prompts;
        CDialog dialog(0);
        EXPECT_EQ(EndDialogForRequestResult(&dialog, c.result), c.notDone) << c.result;
        EXPECT_EQ(dialog.GetEndCode(), c.endCode) << c.result;
        EXPECT_EQ(prompts.boxIds, c.message == 0 ? std::vector<int>{} : std::vector<int>{c.message})
            << c.result;
        if (c.text != nullptr) {
            EXPECT_EQ(prompts.boxTexts, std::vector<QString>{QString::fromUtf8(c.text)}) << c.result;
        }
    }
}

// What a data dialog's model decided, applied to its dialog: an input error
// keeps it open whatever else was decided, a send that did not go through
// keeps it open or ends it with the host's code, and only a confirmation that
// says so ends it with its own code.
TEST(SendChanges, AConfirmationEndsItsDialogOnlyAsItSays)
{
    qmt_rest::test::EnsureApplication();
    const struct
    {
        const char* what;
        DataDialogConfirmation confirmation;
        int endCode; // 0: the dialog stays open
        std::vector<int> messages;
    } cases[] = {
        {"an input error", {501, 0, -1, true, IDOK}, 0, {501}},
        {"sent", {0, 0, 0, true, IDOK}, IDOK, {}},
        {"nothing sent", {0, 0, -1, true, IDOK}, IDOK, {}},
        {"sent, the dialog's model keeps it open", {0, 0, 0, false, IDOK}, 0, {}},
        {"a failure the client showed", {0, 0, 5, true, IDOK}, 0, {}},
        {"a lost login", {0, 0, 1, true, IDOK}, 1001, {}},
        {"a failure nobody showed", {0, 0, 11, true, IDOK}, 0, {27046}},
    };
    for (const auto& c : cases) {
        CPromptRecorder prompts;
        CDialog dialog(0);
        ApplyDataDialogConfirmation(&dialog, c.confirmation);
        EXPECT_EQ(dialog.GetEndCode(), c.endCode) << c.what;
        EXPECT_EQ(prompts.boxIds, c.messages) << c.what;
    }
}

TEST(SendChanges, EveryResultCodeReachesTheHostUnchanged)
{
    for (int result : {0, 1, 2, 3, 4, 5, 9, 17}) {
        CScheduleRig rig;
        CPromptRecorder prompts;
        rig.rest.result = result;
        EXPECT_EQ(EnterShiftTypeAndSend(rig.host, {rig.Employee(3)}, Jan(4), Jan(4), 0, rig.ShiftType(2)),
                  result);
        ASSERT_EQ(rig.rest.posts.size(), 1u);
        EXPECT_EQ(rig.results, std::vector<int>{result});
    }
}

TEST(SendChanges, NothingToSendPostsNothing)
{
    CScheduleRig rig;
    CPromptRecorder prompts;
    // Birch is employed from Jan 8 only: the checks pass, nothing is created.
    qmt_rest::CScheduleDataChanges changes;
    EXPECT_TRUE(EnterShiftType(rig.host, changes, {rig.Employee(2)}, Jan(1), Jan(5), 0, rig.ShiftType(2)));
    EXPECT_FALSE(HasScheduleDataChanges(changes));
    EXPECT_EQ(EnterShiftTypeAndSend(rig.host, {rig.Employee(2)}, Jan(1), Jan(5), 0, rig.ShiftType(2)), -1);
    EXPECT_EQ(SendShiftDeletion(rig.host, changes), -1);
    EXPECT_TRUE(rig.rest.posts.empty()) << "no request, so no undo entry either";
    EXPECT_TRUE(rig.results.empty());
}

TEST(SendChanges, WithoutRestClientNothingIsSentAndFailureIsReported)
{
    qmt_rest::CScheduleDataChanges changes;
    EXPECT_NE(SendScheduleDataChanges(nullptr, changes, 27080), 0);
}

TEST(SendChanges, InputErrorsShowTheirTextAndFocusAnEnabledControl)
{
    qmt_rest::test::EnsureApplication();
    // Template 1477 (the note dialog) holds the date edit 1062, then the
    // combo box 1233. `before` holds the focus before the message (0: none),
    // `after` after it.
    const struct
    {
        int textId;
        const char16_t* first;
        const char16_t* second;
        int controlId;
        bool disable;
        const char* text;
        bool focused;
        int before = 0;
        int after = 0;
    } cases[] = {
        {501, u"", u"", 1233, false, "The selection holds no employee.", true, 0, 1233},
        {501, u"", u"", 1233, true, "The selection holds no employee.", false}, // disabled: no focus
        {27046, u"7", u"", 0, false, "The change could not be saved (error 7).", false},
        {4070, u"8", u"Mon", 9999, false, "8 h daily (Mon)", false}, // no such control
        // The focus moves from another control to an enabled one, and stays
        // where it was when the control is disabled, absent or not named.
        {501, u"", u"", 1233, false, "The selection holds no employee.", true, 1062, 1233},
        {501, u"", u"", 1233, true, "The selection holds no employee.", false, 1062, 1062},
        {4070, u"8", u"Mon", 9999, false, "8 h daily (Mon)", false, 1062, 1062},
        {27046, u"7", u"", 0, false, "The change could not be saved (error 7).", false, 1062, 1062},
    };
    for (const auto& c : cases) {
        const int row = int(&c - cases);
        std::vector<QString> texts;
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
            texts.push_back(request.text);
            EXPECT_EQ(request.icon, qmt_platform::MessageIcon::Error) << row;
            return int(IDOK);
        });
        CDialog dialog(1477);
        ASSERT_TRUE(dialog.HasTemplate());
        QWidget* control = dialog.GetDlgItem(1233);
        ASSERT_NE(control, nullptr);
        control->setEnabled(!c.disable);
        if (c.before != 0)
            dialog.GetDlgItem(c.before)->setFocus();
        ShowInputErrorMessage(&dialog, c.textId, c.controlId, c.first, c.second);
        EXPECT_EQ(texts, std::vector<QString>{QString::fromUtf8(c.text)}) << row;
        EXPECT_EQ(dialog.focusWidget() == control, c.focused) << row;
        EXPECT_EQ(dialog.focusWidget(), c.after != 0 ? dialog.GetDlgItem(c.after) : nullptr) << row;
    }
}

TEST(AccessChecks, ReadOnlyUserIsRefusedSilently)
{
    CScheduleRig rig(8, false, qmt_data::RightsReadOnly);
    CPromptRecorder prompts;
    for (DialogBarEntry entry :
         {DialogBarEntry::ShiftType, DialogBarEntry::DeleteShifts, DialogBarEntry::DeleteAbsences})
        EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 1}, Jan(3), Jan(3), 0, {entry, 2, 0}),
                  DataInputOutcome::Nothing);
    EXPECT_FALSE(CheckEmployeesWritable(rig.host, {rig.Employee(1)}, true));
    EXPECT_FALSE(CheckGroupWritable(rig.host, rig.data.GetGroups()->GetByID(2), true));
    EXPECT_TRUE(prompts.boxIds.empty());
    EXPECT_TRUE(prompts.lists.empty());
    EXPECT_EQ(prompts.existingQuestions, 0);
    EXPECT_TRUE(rig.rest.posts.empty());
}

TEST(AccessChecks, ReadOnlyGroupMemberShowsOneMessageAndChangesNobody)
{
    CScheduleRig rig(7, false, qmt_data::RightsRestricted);
    rig.settings.SetBool("ViewGroupCellEnableDataInput", true);
    rig.settings.SetInt("ViewDataInputExistingItemHandling", 1);
    CPromptRecorder prompts;
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {2, 0}, Jan(8), Jan(9), 0, ShiftTypeEntry(2)),
              DataInputOutcome::Nothing);
    EXPECT_EQ(prompts.boxIds, std::vector<int>{500});
    EXPECT_TRUE(rig.rest.posts.empty()) << "Ash is writable but gets nothing either";
}

TEST(AccessChecks, CategoriesAndCustomShiftRight)
{
    CScheduleRig restricted(7, false, qmt_data::RightsRestricted);
    CScheduleRig full;
    CPromptRecorder prompts;
    const struct
    {
        CScheduleRig* rig;
        std::vector<std::int32_t> categories;
        bool passes;
    } cases[] = {
        {&restricted, {}, true},      {&restricted, {0}, true},     {&restricted, {2}, true},
        {&restricted, {0, 3}, false}, {&restricted, {2, 3}, false}, {&full, {3, 7}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckCategories(c.rig->host, c.categories, true), c.passes) << (&c - cases);
    EXPECT_EQ(prompts.boxIds, (std::vector<int>{502, 502}));
    prompts.boxIds.clear();
    EXPECT_FALSE(CheckCategories(restricted.host, {3}, false)) << "silent for menus";
    EXPECT_TRUE(prompts.boxIds.empty());

    EXPECT_FALSE(CanScheduleCustomShifts(restricted.host, true));
    EXPECT_TRUE(CanScheduleCustomShifts(full.host, true));
    EXPECT_EQ(prompts.boxIds, std::vector<int>{503});
}

// The items of the selected cells come in the schedule-item order (by date,
// shifts before absences), whatever the order of the employees, also when a
// list collects its employees one at a time.
TEST(ScheduleItemLists, CellItemsComeInDateOrderWhateverTheEmployeeOrder)
{
    CScheduleRig rig;
    // Each inner list is one Collect into the same list.
    const auto describe = [&](const std::vector<EmployeeVector>& collects) {
        ScheduleItemList list;
        for (const EmployeeVector& employees : collects)
            list.Collect(employees, Jan(1), Jan(5), 0, 31);
        std::vector<std::pair<std::int32_t, std::uint32_t>> items;
        for (qmt_data::IScheduleItem* item : list.Items())
            items.emplace_back(item->GetEmployee()->GetID(), item->GetDate());
        return items;
    };
    // Dale's shifts on the 2nd and 3rd, then Ash's absence of the 3rd.
    const std::vector<std::pair<std::int32_t, std::uint32_t>> expected{{4, Jan(2)}, {4, Jan(3)}, {1, Jan(3)}};
    EXPECT_EQ(describe({{rig.Employee(1), rig.Employee(4)}}), expected);
    EXPECT_EQ(describe({{rig.Employee(4), rig.Employee(1)}}), expected);
    EXPECT_EQ(describe({{rig.Employee(1)}, {rig.Employee(4)}}), expected);

    // A cleared list holds nothing, and collects afresh.
    ScheduleItemList list;
    list.Collect({rig.Employee(1), rig.Employee(4)}, Jan(1), Jan(5), 0, 31);
    ASSERT_EQ(list.Items().size(), 3u);
    list.Clear();
    EXPECT_TRUE(list.Empty());
    list.Collect({rig.Employee(4)}, Jan(1), Jan(5), 0, 31);
    EXPECT_EQ(list.Items().size(), 2u);
}

// A dialog that enters something for the selection's employees opens only
// for some: with none the input says so and opens nothing.
TEST(AccessChecks, WithoutEmployeesNoDataDialogOpens)
{
    CScheduleRig rig;
    CPromptRecorder prompts;
    const std::function<DataInputOutcome()> openers[] = {
        [&] { return OpenNewNoteDialog(rig.host, {}, Jan(8), Jan(9)); },
        [&] { return OpenAbsencesDialog(rig.host, {}, 0, -1, nullptr, nullptr, Jan(8), Jan(9)); },
        [&] { return OpenNewCustomShiftDialog(rig.host, {}, Jan(8), Jan(9), 0); },
    };
    int opened = 0;
    for (const auto& open : openers) {
        qmt_platform::CModalScript script({[&](CDialog&) {
            ++opened;
            return int(IDCANCEL);
        }});
        EXPECT_EQ(open(), DataInputOutcome::Nothing);
    }
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(prompts.boxIds, (std::vector<int>{501, 501, 501}));
    EXPECT_TRUE(rig.rest.posts.empty());
}

TEST(AccessChecks, DeleteQuestionByKindAndCount)
{
    CScheduleRig rig;
    CPromptRecorder prompts;
    prompts.boxAnswer = IDYES;
    ScheduleItemList absence, shifts, both;
    absence.Collect({rig.Employee(1)}, Jan(3), Jan(3), 0, 16);
    shifts.Collect({rig.Employee(4)}, Jan(1), Jan(5), 0, 15);
    both.Collect({rig.Employee(1), rig.Employee(4)}, Jan(1), Jan(5), 0, 31);
    ASSERT_EQ(absence.Items().size(), 1u);
    ASSERT_EQ(shifts.Items().size(), 2u);
    ASSERT_EQ(both.Items().size(), 3u);

    EXPECT_TRUE(CheckItemsDeletable(rig.host, absence.Items(), true, false, true));
    EXPECT_TRUE(prompts.boxIds.empty()) << "no question while the setting is off";

    rig.settings.SetBool("ViewDataInputConfirmDeleteItem", true);
    EXPECT_TRUE(CheckItemsDeletable(rig.host, absence.Items(), true, false, true));
    EXPECT_TRUE(CheckItemsDeletable(rig.host, shifts.Items(), true, false, true));
    EXPECT_TRUE(CheckItemsDeletable(rig.host, both.Items(), true, false, true));
    EXPECT_TRUE(CheckItemsDeletable(rig.host, both.Items(), true, true, true)) << "replacing never asks";
    EXPECT_EQ(prompts.boxIds, (std::vector<int>{27050, 27091, 27151}));
    EXPECT_EQ(prompts.boxDefaults, (std::vector<int>{IDNO, IDNO, IDNO})) << "Enter deletes nothing";
    prompts.boxAnswer = IDNO;
    EXPECT_FALSE(CheckItemsDeletable(rig.host, shifts.Items(), true, false, true));
}

TEST(ExistingItems, KeepReplaceCancelTable)
{
    const struct
    {
        int setting;
        int answer; // of the existing-item question
        bool asked;
        bool sent;
        bool deletesAbsence;
    } cases[] = {
        {1, kExistingItemsCancel, false, true, false}, {2, kExistingItemsCancel, false, true, true},
        {0, kExistingItemsKeep, true, true, false},    {0, kExistingItemsReplace, true, true, true},
        {0, kExistingItemsCancel, true, false, false}, {0, IDCANCEL, true, false, false},
        {9, kExistingItemsReplace, true, true, true},
    };
    for (const auto& c : cases) {
        CScheduleRig rig;
        rig.settings.SetInt("ViewDataInputExistingItemHandling", c.setting);
        CPromptRecorder prompts;
        prompts.existingAnswer = c.answer;
        // Ash has an absence on Jan 3.
        ApplyDialogBarEntry(rig.host, {0, 1}, Jan(3), Jan(3), 0, ShiftTypeEntry(2));
        const int row = int(&c - cases);
        EXPECT_EQ(prompts.existingQuestions, c.asked ? 1 : 0) << row;
        EXPECT_TRUE(prompts.boxIds.empty()) << row;
        ASSERT_EQ(rig.rest.posts.size(), c.sent ? 1u : 0u) << row;
        if (!c.sent)
            continue;
        const std::u16string& doc = rig.rest.posts[0].changes;
        EXPECT_EQ(CreatedOn(rig.rest.posts[0], u"2024-01-03"), 1u) << row;
        EXPECT_EQ(doc.find(u"\"absence\": {\"d\": [1]}") != std::u16string::npos, c.deletesAbsence)
            << row << " " << qmt_rest::test::Narrow(doc);
    }
}

TEST(ExistingItems, ReplaceRefusedByCategoryOrCustomShiftRight)
{
    // Dale holds a Secret shift (category 3) on Jan 2 and a custom shift on
    // Jan 3, and here an absence of the leave type Secret leave (category 3)
    // on Jan 5; the restricted user lacks all three rights. Replacing them,
    // by the setting or by the planner's answer, deletes them: refused.
    const struct
    {
        int day;
        int setting;
        int message;
    } cases[] = {
        {2, 2, 502}, {3, 2, 503}, {5, 2, 502}, // replace without asking
        {2, 0, 502}, {5, 0, 502},              // the planner answers replace
    };
    for (const auto& c : cases) {
        CScheduleRig rig(7, false, qmt_data::RightsRestricted);
        qmt_data::ITransactionLog* log = rig.data.Apply(
            uR"({"leave_type": {"cu": [{"id": 2, "name": "Secret leave", "category": 3}]},)"
            uR"( "absence": {"cu": [{"id": 5, "employee_id": 4, "leave_type_id": 2, "date": "2024-01-05",)"
            uR"( "time_of_day": 0, "plan_type": 0}]}})",
            false, nullptr, nullptr);
        ASSERT_NE(log, nullptr) << qmt_rest::test::Narrow(rig.data.GetLastErrorMessage());
        log->Release();
        rig.settings.SetInt("ViewDataInputExistingItemHandling", c.setting);
        CPromptRecorder prompts;
        prompts.existingAnswer = kExistingItemsReplace;
        const int row = int(&c - cases);
        EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 4}, Jan(c.day), Jan(c.day + 1), 0, ShiftTypeEntry(2)),
                  DataInputOutcome::Nothing)
            << row;
        EXPECT_EQ(prompts.existingQuestions, c.setting == 0 ? 1 : 0) << row;
        EXPECT_EQ(prompts.boxIds, std::vector<int>{c.message}) << row;
        EXPECT_TRUE(rig.rest.posts.empty()) << row << ": not even the other days";
    }
}

TEST(ExistingItems, NoExistingItemsNeverAsk)
{
    CScheduleRig rig;
    CPromptRecorder prompts;
    EXPECT_EQ(DecideExistingItems(rig.host, {}), ExistingItemDecision::Keep);
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 1}, Jan(4), Jan(5), 0, ShiftTypeEntry(2)),
              DataInputOutcome::Sent);
    EXPECT_EQ(prompts.existingQuestions, 0);
}

TEST(ShiftTypeInput, WeekdayListTable)
{
    // Early is valid Monday to Friday, not at the weekend nor on holidays.
    const struct
    {
        int shiftType;
        int from, to;
        bool checkSetting;
        int answer;
        int listText; // 0: no list shown
        std::size_t rows;
        std::size_t created; // 0 and no post when refused
    } cases[] = {
        {1, 1, 5, true, IDOK, 0, 0, 5},         // all valid
        {1, 5, 7, true, IDOK, 28730, 2, 1},     // Saturday and Sunday listed, Friday filled
        {1, 5, 7, true, IDCANCEL, 28730, 2, 0}, // the planner stops
        {1, 5, 7, false, IDCANCEL, 0, 0, 1},    // not asked
        {1, 6, 7, true, IDOK, 28720, 2, 0},     // valid on none: error
        {1, 6, 7, false, IDOK, 28720, 2, 0},    // whatever the setting says
        {1, 10, 10, true, IDOK, 28720, 1, 0},   // a Wednesday holiday
        {2, 6, 10, true, IDOK, 0, 0, 5},        // valid everywhere, holidays too
    };
    for (const auto& c : cases) {
        CScheduleRig rig;
        rig.settings.SetInt("ViewDataInputExistingItemHandling", 1);
        rig.settings.SetBool("ViewDataInputCheckValidShiftTypeWeekday", c.checkSetting);
        CPromptRecorder prompts;
        prompts.listAnswer = c.answer;
        ApplyDialogBarEntry(rig.host, {0, 4}, Jan(c.from), Jan(c.to), 0, ShiftTypeEntry(c.shiftType));
        const int row = int(&c - cases);
        if (c.listText == 0) {
            EXPECT_TRUE(prompts.lists.empty()) << row;
        } else {
            ASSERT_EQ(prompts.lists.size(), 1u) << row;
            EXPECT_EQ(prompts.lists[0].textId, c.listText) << row;
            EXPECT_EQ(prompts.lists[0].error, c.listText == 28720) << row;
            EXPECT_EQ(prompts.lists[0].rows.size(), c.rows) << row;
            EXPECT_EQ(prompts.lists[0].columns.size(), 4u) << row;
        }
        if (c.created == 0) {
            EXPECT_TRUE(rig.rest.posts.empty()) << row;
        } else {
            ASSERT_EQ(rig.rest.posts.size(), 1u) << row;
            EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"shift_type_id\""), c.created) << row;
        }
    }
}

// A restricted user enters only shift types of categories he holds.
TEST(ShiftTypeInput, AShiftTypeOfACategoryTheUserLacksIsRefused)
{
    const struct
    {
        int shiftType;
        std::vector<int> messages;
        bool sent;
    } cases[] = {{3, {502}, false}, {2, {}, true}};
    for (const auto& c : cases) {
        CScheduleRig rig(7, false, qmt_data::RightsRestricted);
        CPromptRecorder prompts;
        ApplyDialogBarEntry(rig.host, {0, 1}, Jan(4), Jan(4), 0, ShiftTypeEntry(c.shiftType));
        EXPECT_EQ(prompts.boxIds, c.messages) << c.shiftType;
        EXPECT_EQ(rig.rest.posts.size(), c.sent ? 1u : 0u) << c.shiftType;
    }
}

TEST(ShiftTypeInput, WeekdayRowsNameTheDayAndSkipDatesNobodyWorks)
{
    CScheduleRig rig;
    CPromptRecorder prompts;
    prompts.listAnswer = IDCANCEL;
    // Birch starts on Monday Jan 8: the weekend before is nobody's.
    EXPECT_FALSE(CheckValidShiftTypeWeekday(rig.host, {rig.Employee(2)}, Jan(6), Jan(14), rig.ShiftType(1)));
    ASSERT_EQ(prompts.lists.size(), 1u);
    const DataInputMessage& list = prompts.lists[0];
    ASSERT_EQ(list.rows.size(), 3u) << "the holiday and the weekend of Jan 13";
    EXPECT_EQ(list.rows[0][0], u"Early");
    EXPECT_EQ(list.rows[0][2], u"Holiday");
    EXPECT_EQ(list.rows[1][2], u"Sa");
    EXPECT_EQ(list.rows[2][2], u"Su");
    EXPECT_EQ(list.questionId, 28731);
}

TEST(ShiftTypeInput, RestrictionOutcomes)
{
    // Cedar: Any restricted at level 1 on Mondays, level 2 on Tuesdays.
    const struct
    {
        int from, to;
        bool ignore;
        int answer;
        int question; // 0: error form or nothing
        bool error;
        std::size_t rows;
        std::vector<const char16_t*> filled;
    } cases[] = {
        {1, 1, false, IDOK, 28830, false, 1, {u"2024-01-01"}},
        {1, 1, false, IDCANCEL, 28830, false, 1, {}},
        {2, 2, false, IDOK, 0, true, 1, {}},
        {2, 3, false, IDOK, 28831, false, 1, {u"2024-01-03"}},
        {1, 2, true, IDOK, 0, false, 0, {u"2024-01-01"}},
        {3, 4, false, IDOK, 0, false, 0, {u"2024-01-03", u"2024-01-04"}},
    };
    for (const auto& c : cases) {
        CScheduleRig rig;
        rig.settings.SetBool("ViewDataInputIgnoreShiftTypeRestrictions", c.ignore);
        CPromptRecorder prompts;
        prompts.listAnswer = c.answer;
        ApplyDialogBarEntry(rig.host, {0, 3}, Jan(c.from), Jan(c.to), 0, ShiftTypeEntry(2));
        const int row = int(&c - cases);
        if (c.question == 0 && !c.error) {
            EXPECT_TRUE(prompts.lists.empty()) << row;
        } else {
            ASSERT_EQ(prompts.lists.size(), 1u) << row;
            const DataInputMessage& list = prompts.lists[0];
            EXPECT_EQ(list.error, c.error) << row;
            EXPECT_EQ(list.textId, c.error ? 28840 : 28820) << row;
            EXPECT_EQ(list.questionId, c.question) << row;
            EXPECT_EQ(list.rows.size(), c.rows) << row;
            ASSERT_EQ(list.columns.size(), 5u) << row;
            EXPECT_EQ(list.columns[4].first, c.error ? 28810 : 28811) << row;
            EXPECT_EQ(list.rows[0][0], u"Cedar, Cy") << row;
        }
        if (c.filled.empty()) {
            EXPECT_TRUE(rig.rest.posts.empty()) << row;
            continue;
        }
        ASSERT_EQ(rig.rest.posts.size(), 1u) << row;
        EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"shift_type_id\""), c.filled.size()) << row;
        for (const char16_t* date : c.filled)
            EXPECT_EQ(CreatedOn(rig.rest.posts[0], date), 1u) << row;
    }
}

TEST(DialogBarInput, SelectionRules)
{
    CScheduleRig rig;
    rig.settings.SetInt("ViewDataInputExistingItemHandling", 1);
    CPromptRecorder prompts;
    // A group row takes no input unless switched on.
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {2, 0}, Jan(8), Jan(9), 0, ShiftTypeEntry(2)),
              DataInputOutcome::Nothing);
    EXPECT_TRUE(rig.rest.posts.empty());

    // Birch is employed from Jan 8: only the employed days are filled; the
    // ends may come in either order.
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 2}, Jan(12), Jan(5), 1, ShiftTypeEntry(2)),
              DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"shift_type_id\""), 5u);
    EXPECT_EQ(CreatedOn(rig.rest.posts[0], u"2024-01-07"), 0u);
    EXPECT_EQ(CreatedOn(rig.rest.posts[0], u"2024-01-08"), 1u);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"plan_type\": 1"), 5u) << "the row's plan type";
    EXPECT_EQ(rig.rest.posts[0].description, u"Enter shift type");

    // Switched on, a group row stands for its members.
    rig.settings.SetBool("ViewGroupCellEnableDataInput", true);
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {2, 0}, Jan(8), Jan(8), 0, ShiftTypeEntry(2)),
              DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 2u);
    EXPECT_EQ(CountOf(rig.rest.posts[1].changes, u"\"employee_id\": 1,"), 1u);
    EXPECT_EQ(CountOf(rig.rest.posts[1].changes, u"\"employee_id\": 2,"), 1u);

    // Unknown ids and entries that need a dialog of their own.
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 99}, Jan(8), Jan(8), 0, ShiftTypeEntry(2)),
              DataInputOutcome::Nothing);
    EXPECT_EQ(prompts.boxIds, std::vector<int>{501});
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 1}, Jan(8), Jan(8), 0, ShiftTypeEntry(99)),
              DataInputOutcome::Nothing);
    // The custom shift and note dialogs open; cancelled, they change nothing.
    qmt_platform::CModalScript cancel({[](CDialog&) { return int(IDCANCEL); }, [](CDialog&) { return int(IDCANCEL); }});
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 1}, Jan(8), Jan(8), 0, {DialogBarEntry::CustomShift, 0, 0}),
              DataInputOutcome::Nothing);
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 1}, Jan(8), Jan(8), 0, {DialogBarEntry::NewNote, 0, 0}),
              DataInputOutcome::Nothing);
    EXPECT_EQ(cancel.Remaining(), 0u);
    EXPECT_EQ(rig.rest.posts.size(), 2u);
}

// Deleting shifts or absences from the dialog bar deletes only what the
// view's filter shows: a filter that hides every item asks nothing and
// sends nothing. Dale holds a fixed shift (Jan 2) and a custom shift (Jan
// 3); Ash an absence on Jan 3 and, here, another on Jan 4.
TEST(DialogBarInput, DeletionsLeaveOutWhatTheFilterHides)
{
    std::u16string schedule = kSchedule;
    const std::u16string firstAbsence = u"\"absence\": {\"cu\": [";
    schedule.insert(schedule.find(firstAbsence) + firstAbsence.size(),
                    u"{\"id\": 2, \"employee_id\": 1, \"leave_type_id\": 1, \"date\": \"2024-01-04\", "
                    u"\"time_of_day\": 0, \"plan_type\": 0},");
    using E = DialogBarEntry;
    const struct
    {
        const char* what;
        DialogBarEntry entry;
        std::int32_t employee;
        std::vector<std::uint32_t> hidden;
        const char16_t* sent; // the deletions posted; null: nothing asked, nothing sent
        const char16_t* notSent;
    } cases[] = {
        {"shifts, none hidden", E::DeleteShifts, 4, {}, u"\"fixed_shift\": {\"d\": [1]}", nullptr},
        {"shifts, some hidden",
         E::DeleteShifts,
         4,
         {Jan(2)},
         u"\"custom_shift\": {\"d\": [1]}",
         u"fixed_shift"},
        {"shifts, all hidden", E::DeleteShifts, 4, {Jan(2), Jan(3)}, nullptr, nullptr},
        {"absences, none hidden", E::DeleteAbsences, 1, {}, u"\"absence\": {\"d\": [1, 2]}", nullptr},
        {"absences, some hidden", E::DeleteAbsences, 1, {Jan(3)}, u"\"absence\": {\"d\": [2]}", nullptr},
        {"absences, all hidden", E::DeleteAbsences, 1, {Jan(3), Jan(4)}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScheduleRig rig(1, true, qmt_data::RightsFull, schedule.c_str());
        CPromptRecorder prompts;
        prompts.boxAnswer = IDYES;
        rig.settings.SetBool("ViewDataInputConfirmDeleteItem", true);
        CDayFilter filter(c.hidden);
        const DataInputOutcome outcome =
            ApplyDialogBarEntry(rig.host, {0, c.employee}, Jan(1), Jan(5), 0, {c.entry, 0, 0}, &filter);
        EXPECT_EQ(filter.anonymisedFlags, std::vector<bool>(filter.anonymisedFlags.size(), false));
        if (c.sent == nullptr) {
            EXPECT_EQ(outcome, DataInputOutcome::Nothing);
            EXPECT_TRUE(prompts.boxIds.empty()) << "nothing is asked";
            EXPECT_TRUE(rig.rest.posts.empty()) << "nothing is sent";
            continue;
        }
        EXPECT_EQ(outcome, DataInputOutcome::Sent);
        EXPECT_EQ(prompts.boxIds.size(), 1u) << "one question";
        ASSERT_EQ(rig.rest.posts.size(), 1u);
        const std::u16string& posted = rig.rest.posts[0].changes;
        EXPECT_NE(posted.find(c.sent), std::u16string::npos) << qmt_rest::test::Narrow(posted);
        if (c.notSent != nullptr) {
            EXPECT_EQ(posted.find(c.notSent), std::u16string::npos) << qmt_rest::test::Narrow(posted);
        }
    }
}

// Deleting the absences of the group Ward (Ash and Birch) as collaborator 7,
// who may only read Birch: absences it does not see at all are neither
// deleted nor counted in the question; seen ones refuse the removal. The
// view's filter is handed Birch's absence as the user sees it: a filter
// that hides anonymised absences hides it only where it is shown so.
TEST(DialogBarInput, DeletingAbsencesLeavesThoseTheUserDoesNotSee)
{
    const struct
    {
        int display;
        bool filterHidesAnonymised;
        std::vector<int> boxes;
        bool sent;
    } cases[] = {
        {2, false, {27050}, true}, // Ash's one absence
        {1, false, {500}, false},  // Birch's absence, anonymised, is seen
        {0, false, {500}, false},  // and as it is
        {1, true, {27050}, true},  // shown anonymised: the filter hides it
        {0, true, {500}, false},   // shown as it is: the filter keeps it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        const std::u16string schedule = ScheduleWithReadOnlyAbsence(c.display);
        CScheduleRig rig(7, false, qmt_data::RightsRestricted, schedule.c_str());
        CPromptRecorder prompts;
        prompts.boxAnswer = IDYES;
        rig.settings.SetBool("ViewGroupCellEnableDataInput", true);
        rig.settings.SetBool("ViewDataInputConfirmDeleteItem", true);
        CDayFilter filter({}, c.filterHidesAnonymised);
        EXPECT_EQ(ApplyDialogBarEntry(rig.host, {2, 0}, Jan(1), Jan(10), 0,
                                      {DialogBarEntry::DeleteAbsences, 0, 0}, &filter),
                  c.sent ? DataInputOutcome::Sent : DataInputOutcome::Nothing);
        EXPECT_EQ(prompts.boxIds, c.boxes);
        ASSERT_EQ(rig.rest.posts.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_NE(rig.rest.posts[0].changes.find(u"\"absence\": {\"d\": [1]}"), std::u16string::npos);
        }
    }
}

TEST(DialogBarInput, DeletionsSendOnlyWhatExists)
{
    CScheduleRig rig;
    CPromptRecorder prompts;
    EXPECT_EQ(
        ApplyDialogBarEntry(rig.host, {0, 1}, Jan(1), Jan(2), 0, {DialogBarEntry::DeleteAbsences, 0, 0}),
        DataInputOutcome::Nothing);
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 1}, Jan(1), Jan(5), 0, {DialogBarEntry::DeleteShifts, 0, 0}),
              DataInputOutcome::Nothing);
    EXPECT_TRUE(rig.rest.posts.empty());

    // The answer removes the absence inside the post; nothing touches it after.
    rig.rest.answer = uR"({"absence": {"d": [{"id": 1}]}})";
    EXPECT_EQ(
        ApplyDialogBarEntry(rig.host, {0, 1}, Jan(1), Jan(5), 0, {DialogBarEntry::DeleteAbsences, 0, 0}),
        DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_NE(rig.rest.posts[0].changes.find(u"\"absence\": {\"d\": [1]}"), std::u16string::npos);
    EXPECT_EQ(rig.Employee(1)->GetScheduleItemCount(Jan(1), Jan(5), 0, 16), 0u);

    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, 4}, Jan(1), Jan(5), 0, {DialogBarEntry::DeleteShifts, 0, 0}),
              DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 2u);
    EXPECT_NE(rig.rest.posts[1].changes.find(u"\"custom_shift\": {\"d\": [1]}"), std::u16string::npos);
    EXPECT_NE(rig.rest.posts[1].changes.find(u"\"fixed_shift\": {\"d\": [1]}"), std::u16string::npos);
    EXPECT_EQ(rig.results, (std::vector<int>{0, 0}));
}
