// The models of the absences, custom shift, modified shift and set-workplace
// dialogs on the real data module, without a widget: what they offer, what
// OK sends, and what keeps a dialog open.
#include "CellEntryFixture.h"

#include <AbsencesDlgModel.h>
#include <CustomShiftDlgModel.h>
#include <DataInputItemLists.h>
#include <LeaveInput.h>
#include <ModifiedShiftDlgModel.h>
#include <NotesInput.h>
#include <PlanItemHelpers.h>
#include <PlanServices.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SendChanges.h>
#include <SetWorkplaceDlgModel.h>
#include <SettingKinds.h>
#include <UserFormats.h>

#include <functional>

using namespace views_test;
using qmt_platform::IDCANCEL;
using qmt_platform::IDOK;

namespace {

// Gives the changes of one recorded post as UTF-8, for searching and for failure messages. With
// too few posts it returns an empty text instead of indexing past the end: with no posts and post
// 0, 0 <= 0 holds, so a find() fails as a plain expectation and the test goes on.
std::string Sent(const CScheduleRig& rig, std::size_t post = 0)
{
    return rig.rest.posts.size() <= post ? std::string()
                                         : qmt_platform::ToQString(rig.rest.posts[post].changes).toStdString();
}

// The remembering helpers write the settings of the plan services.
class CScopedPlanServices
{
public:
    // Registers pointers to the rig's data and settings, so the object must be declared after the
    // rig: locals are destroyed in reverse order, and the destructor then clears the services
    // while the rig still exists. Declared before it, the services would point at a dead rig for a
    // moment.
    explicit CScopedPlanServices(CScheduleRig& rig) { qmt_plan::SetPlanServices({&rig.data, &rig.settings, {}, {}}); }
    ~CScopedPlanServices() { qmt_plan::SetPlanServices({}); }
};

// Keeps only the texts and their order, dropping the first half of each pair, so one comparison
// with a table row checks both what is offered and in which sequence.
std::vector<std::u16string> ChoiceTexts(const CAbsencesDlgModel& model)
{
    std::vector<std::u16string> texts;
    for (const auto& choice : model.Choices())
        texts.push_back(choice.second);
    return texts;
}

} // namespace

// ---- absences

TEST(AbsencesDialogModel, OffersTheDeleteEntryThenTheLeaveTypesTheUserMayUse)
{
    qmt_rest::test::EnsureApplication(); // the resource texts, read before any rig exists
    const std::u16string deleteEntry = qmt_platform::ResString(28503);
    // The own list "3,1" gives Vacation (id 1) before Training (id 3): the list decides which
    // types are offered, not their order. The hidden type Old (id 4) appears only when it is the
    // initial type, and the delete entry leads in all four rows.
    const struct
    {
        const char* what;
        std::int32_t collaborator;
        bool admin;
        std::int32_t rights;
        std::int32_t initial; // 0: none
        std::vector<std::u16string> texts;
        const char16_t* ownList = nullptr; // "CustomLeaveTypeFilter", switched on
    } cases[] = {
        {"full rights: by position, hidden left out", 1, true, qmt_data::RightsFull, 0,
         {deleteEntry, u"Sick", u"Vacation", u"Training"}},
        {"a hidden initial type is offered", 1, true, qmt_data::RightsFull, 4,
         {deleteEntry, u"Sick", u"Vacation", u"Training", u"Old"}},
        {"restricted: category 3 left out", 7, false, qmt_data::RightsRestricted, 0,
         {deleteEntry, u"Sick", u"Vacation"}},
        {"the user's own list", 1, true, qmt_data::RightsFull, 0, {deleteEntry, u"Vacation", u"Training"}, u"3,1"},
    };
    for (const auto& c : cases) {
        // A new rig for each row, since the settings and the collaborator's rights belong to the
        // rig and would otherwise carry over into the next row.
        CCellRig rig(c.collaborator, c.admin, c.rights);
        CScopedPlanServices services(rig);
        if (c.ownList != nullptr) {
            // The switch and the list are two settings. Rows without a list of their own set
            // neither, so they show what the rights and the hidden flag alone leave.
            rig.settings.SetBool("ViewAbsencesDlgFilterUserSelectedTypes", true);
            rig.settings.SetString("CustomLeaveTypeFilter", c.ownList);
        }
        CAbsencesDlgModel model(rig.host, {rig.Employee(1)}, 0, 0, nullptr,
                                c.initial == 0 ? nullptr : rig.LeaveType(c.initial));
        model.Open();
        EXPECT_EQ(ChoiceTexts(model), c.texts) << c.what;
    }
}

TEST(AbsencesDialogModel, PresetFromTheOpenerOrTheRememberedInput)
{
    // Precedence in these rows: what the opener hands in, then the remembered input, then the
    // first leave type. The last row remembers Vacation with time of day 2 and is opened with
    // Training and 3, and the opener's pair is what the dialog shows.
    const struct
    {
        const char* what;
        std::int32_t rememberedLeaveType; // -1: not set
        std::int32_t initial;             // 0: none
        std::int32_t openerTimeOfDay;
        std::u16string selected;
        std::int32_t timeOfDay;
    } cases[] = {
        {"nothing remembered: the first leave type", -1, 0, -1, u"Sick", 0},
        {"remembered id 0: the first leave type, not the delete entry", 0, 0, -1, u"Sick", 2},
        {"remembered id", 1, 0, -1, u"Vacation", 2},
        {"unknown id: the first leave type", 99, 0, -1, u"Sick", 2},
        {"the opener's type and time of day first", 1, 3, 3, u"Training", 3},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CScopedPlanServices services(rig);
        // Only -1 leaves the settings unset; 0 is really stored. That id must not be taken for
        // index 0 of the choices, which is the delete entry, or a dialog opened without a leave
        // type would start out ready to delete. The time of day is stored along with it, hence 2
        // in the rows that remember something and 0 in the first.
        if (c.rememberedLeaveType >= 0) {
            rig.settings.SetInt("ViewAbsencesDlgLastSelectedLeaveTypeID", c.rememberedLeaveType);
            rig.settings.SetInt("ViewAbsencesDlgLastSelectedTimeOfDay", 2);
        }
        // 1500 minutes lie past the end of the day: 1500 - 1440 = 60, so the dialog must start at
        // 1:00.
        rig.settings.SetInt("ViewAbsencesDlgLastSelectedStartTime", 1500);
        CAbsencesDlgModel model(rig.host, {rig.Employee(1)}, 0, c.openerTimeOfDay, nullptr,
                                c.initial == 0 ? nullptr : rig.LeaveType(c.initial));
        // Set before Open, which fills in only what the opener left out: the end stays at 600,
        // while the start, not set here, comes from the settings.
        model.end = 600;
        model.Open();
        // Selection is an index into Choices, not a leave type id, so the chosen text is looked up
        // through it.
        EXPECT_EQ(model.Choices()[std::size_t(model.Selection())].second, c.selected) << c.what;
        EXPECT_EQ(model.TimeOfDay(), c.timeOfDay) << c.what;
        EXPECT_EQ(model.StartMinutes(), 60) << c.what << ": remembered minutes reduced into the day";
        EXPECT_EQ(model.EndMinutes(), 600) << c.what << ": the opener's time first";
    }
}

// Opened on one day of one employee without a time of day, the dialog starts
// from the day's first absence in the schedule-item order: Cedar has Sick
// (id 10) from 13:00 to 15:00 and Vacation (id 11) from 8:00 to 10:00 on
// Jan 10, so Vacation's earlier range comes first, whatever the ids and the
// leave types' positions. A leave type handed in stays; a range of days,
// several employees, a time of day handed in or a day the filter hides
// start from the remembered input (nothing remembered: the first leave
// type, the whole day, 8:00 to 17:00).
TEST(AbsencesDialogModel, OneDayOfOneEmployeeStartsFromItsFirstAbsence)
{
    // The second row shows that leave type and times are preset separately: Training comes from
    // the opener, yet the time of day 3 and 8:00 to 10:00 (480 to 600) still come from the
    // Vacation absence. In the fifth row the time of day handed in switches the absence off as a
    // source altogether, so the times are 480 to 1020.
    const struct
    {
        const char* what;
        std::vector<std::int32_t> employees;
        int from, to;
        std::int32_t timeOfDay;
        std::int32_t leaveType; // 0: none handed in
        bool filterHidesTheDay;
        std::u16string selected;
        std::int32_t presetTimeOfDay;
        std::int32_t start, end;
    } cases[] = {
        {"one day", {3}, 10, 10, -1, 0, false, u"Vacation", 3, 480, 600},
        {"the opener's leave type stays", {3}, 10, 10, -1, 3, false, u"Training", 3, 480, 600},
        {"a range of days", {3}, 10, 11, -1, 0, false, u"Sick", 0, 480, 1020},
        {"two employees", {3, 4}, 10, 10, -1, 0, false, u"Sick", 0, 480, 1020},
        {"a time of day handed in", {3}, 10, 10, 1, 0, false, u"Sick", 1, 480, 1020},
        {"the day's absences hidden by the filter", {3}, 10, 10, -1, 0, true, u"Sick", 0, 480, 1020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCellRig rig;
        CScopedPlanServices services(rig);
        // Adds both absences to Cedar in the loaded schedule. The later one has the lower id and
        // the leave type that is offered first, so ordering by either of these would pick Sick and
        // fail the first row.
        qmt_data::ITransactionLog* log = rig.data.Apply(
            uR"({"absence": {"cu": [)"
            uR"({"id": 10, "employee_id": 3, "leave_type_id": 2, "date": "2024-01-10", "time_of_day": 3,)"
            uR"( "start_at": "13:00", "end_at": "15:00", "plan_type": 0},)"
            uR"({"id": 11, "employee_id": 3, "leave_type_id": 1, "date": "2024-01-10", "time_of_day": 3,)"
            uR"( "start_at": "08:00", "end_at": "10:00", "plan_type": 0}]}})",
            false, nullptr, nullptr);
        // A null log means the changes were not applied; the assertion stops here with the data
        // module's message, before Release would be called on null.
        ASSERT_NE(log, nullptr) << qmt_rest::test::Narrow(rig.data.GetLastErrorMessage());
        log->Release();
        EmployeeVector employees;
        for (std::int32_t id : c.employees)
            employees.push_back(rig.Employee(id));
        // The filter is passed on by address, so it is declared before the model and outlives it.
        // An empty list hides no day.
        CDayFilter filter(c.filterHidesTheDay ? std::vector<std::uint32_t>{Jan(10)}
                                              : std::vector<std::uint32_t>{});
        // The dates go in as arguments, because the look for the day's first absence depends on
        // them. The result is const and Open is not called here: the checks below see the model
        // just as the helper returns it.
        const CAbsencesDlgModel model = MakeAbsencesDialogModel(
            rig.host, employees, 0, c.timeOfDay, &filter,
            c.leaveType == 0 ? nullptr : rig.LeaveType(c.leaveType), Jan(c.from), Jan(c.to));
        EXPECT_EQ(model.first, Jan(c.from));
        EXPECT_EQ(model.last, Jan(c.to));
        EXPECT_EQ(model.Choices()[std::size_t(model.Selection())].second, c.selected);
        EXPECT_EQ(model.TimeOfDay(), c.presetTimeOfDay);
        EXPECT_EQ(model.StartMinutes(), c.start);
        EXPECT_EQ(model.EndMinutes(), c.end);
    }
}

TEST(AbsencesDialogModel, TheDeleteEntryResetsTheTimeOfDayAndDisablesTheRest)
{
    CCellRig rig;
    CScopedPlanServices services(rig);
    // Time of day 3 is the one with a start and an end, as the absences with start_at and end_at
    // above have it. Together with a real leave type it enables all three groups of controls, so
    // the later checks see them change.
    CAbsencesDlgModel model(rig.host, {rig.Employee(1)}, 0, 3, nullptr, rig.LeaveType(1));
    model.Open();
    EXPECT_TRUE(model.Enabled().halfDays);
    EXPECT_TRUE(model.Enabled().note);
    EXPECT_TRUE(model.Enabled().times);
    model.Select(0);
    EXPECT_EQ(model.TimeOfDay(), 0);
    EXPECT_FALSE(model.Enabled().halfDays);
    EXPECT_FALSE(model.Enabled().note);
    EXPECT_FALSE(model.Enabled().times);
    // The model itself turns this down, so the rule does not depend on the dialog disabling its
    // buttons: with the delete entry selected the time of day stays 0.
    model.SetTimeOfDay(1);
    EXPECT_EQ(model.TimeOfDay(), 0) << "no half day without a leave type";
}

TEST(AbsencesDialogModel, ATimeRangeMustEndAfterItsStartUnlessItEndsAtMidnight)
{
    // An end of 0 stands for the midnight that closes the day, so 22:00 to 0 is a range of two
    // hours although 0 is less than 1320. Equal times, such as 10:00 to 10:00, are refused like an
    // end before the start.
    const struct
    {
        std::int32_t start;
        std::int32_t end;
        bool accepted;
    } cases[] = {{22 * 60, 0, true}, {10 * 60, 10 * 60, false}, {11 * 60, 10 * 60, false}, {8 * 60, 9 * 60, true}};
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        CAbsencesDlgModel model(rig.host, {rig.Employee(3)}, 0, 3, nullptr, rig.LeaveType(2));
        model.first = model.last = Jan(10);
        model.Open();
        // Set after Open, so that these times and not the preset ones are what Confirm checks.
        model.SetTimes(c.start, c.end);
        const DataDialogConfirmation confirmation = model.Confirm();
        // The three checks belong together: a refused range gives the error id, posts nothing and
        // keeps the dialog open, while an accepted one gives error 0, one post and a dialog that
        // ends.
        EXPECT_EQ(confirmation.errorId, c.accepted ? 0 : 28510) << c.start << "-" << c.end;
        EXPECT_EQ(rig.rest.posts.size(), c.accepted ? 1u : 0u) << c.start << "-" << c.end;
        EXPECT_EQ(confirmation.end, c.accepted) << c.start << "-" << c.end;
    }
}

TEST(AbsencesDialogModel, AbsencesWithANoteAreSentAndTheInputRemembered)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    // In the target plan.
    CAbsencesDlgModel model(rig.host, {rig.Employee(3), rig.Employee(4)}, 1, 3, nullptr, rig.LeaveType(2));
    // The dates are handed in the wrong way round on purpose. Both days must still be covered: two
    // employees on Jan 10 and Jan 11 make the four absences counted below.
    model.first = Jan(11);
    model.last = Jan(10);
    model.Open();
    model.SetTimes(9 * 60, 11 * 60);
    model.note = u"doctor";
    const DataDialogConfirmation confirmation = model.Confirm();
    EXPECT_TRUE(confirmation.end);
    EXPECT_EQ(confirmation.endCode, IDOK);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27040));
    // Counting in the sent text shows that the leave type, the plan type and the note are on all
    // four absences, not just on the first. All four travel in a single post.
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"leave_type_id\": 2"), 4u) << Sent(rig);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"plan_type\": 1"), 4u) << Sent(rig);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"text\": \"doctor\""), 4u) << Sent(rig);
    EXPECT_EQ(rig.results, std::vector<int>{0});
    // The fallback passed to GetInt is 0, which differs from the expected 2, 3 and 540 (9 * 60),
    // so a setting that was not written cannot pass for a remembered one.
    EXPECT_EQ(rig.settings.GetSetting("ViewAbsencesDlgLastSelectedLeaveTypeID", true)->GetInt(0), 2);
    EXPECT_EQ(rig.settings.GetSetting("ViewAbsencesDlgLastSelectedTimeOfDay", true)->GetInt(0), 3);
    EXPECT_EQ(rig.settings.GetSetting("ViewAbsencesDlgLastSelectedStartTime", true)->GetInt(0), 540);
    // The note goes into a history of its own, kept apart from the remembered leave type, time of
    // day and start.
    EXPECT_EQ(LoadNotesHistory(rig.host), std::vector<std::u16string>{u"doctor"});
}

TEST(AbsencesDialogModel, NothingIsRememberedWhenSwitchedOffOrWhenTheSendFailed)
{
    // The switch governs only the remembered input. In the first row the send succeeds, so the
    // note still enters the history although no leave type is remembered. A result other than 0,
    // here 5 and 1, stores neither and keeps the dialog open with what was entered.
    const struct
    {
        const char* what;
        bool remember;
        int result;
        bool end;
    } cases[] = {{"switched off", false, 0, true}, {"not sent", true, 5, false}, {"login lost", true, 1, false}};
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        rig.settings.SetBool("ViewAbsencesDlgRememberLastInput", c.remember);
        // Makes the rig's send report this result, which Confirm then passes on in sendResult.
        rig.rest.result = c.result;
        CAbsencesDlgModel model(rig.host, {rig.Employee(3)}, 0, 1, nullptr, rig.LeaveType(2));
        model.first = model.last = Jan(10);
        model.Open();
        model.note = u"later";
        const DataDialogConfirmation confirmation = model.Confirm();
        EXPECT_EQ(confirmation.sendResult, c.result) << c.what;
        EXPECT_EQ(confirmation.end, c.end) << c.what;
        EXPECT_FALSE(rig.settings.Exists("ViewAbsencesDlgLastSelectedLeaveTypeID", true)) << c.what;
        EXPECT_EQ(LoadNotesHistory(rig.host).size(), c.result == 0 ? 1u : 0u) << c.what;
    }
}

// The delete entry removes the absences the view shows: those the view's
// filter hides stay (Ash: Sick and Vacation on Jan 3, Training on Jan 5).
TEST(AbsencesDialogModel, TheDeleteEntryDeletesTheAbsencesAndIgnoresTheNote)
{
    // With nothing hidden, ids 2, 3 and 4 are deleted. Hiding Jan 3 takes away the two absences of
    // that day and leaves only id 4, that of Jan 5.
    const struct
    {
        std::vector<std::uint32_t> hidden;
        const char* sent;
    } cases[] = {
        {{}, "\"absence\": {\"d\": [2, 3, 4]}"},
        {{Jan(3)}, "\"absence\": {\"d\": [4]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        CDayFilter filter(c.hidden);
        CAbsencesDlgModel model(rig.host, {rig.Employee(1)}, 0, 0, &filter, nullptr);
        model.first = Jan(3);
        model.last = Jan(5);
        model.Open();
        // Chosen after Open, because Open presets the selection; index 0 is the delete entry.
        model.Select(0);
        // The note is a plain member that can be filled even while its control is disabled, so
        // Confirm has to leave it out by itself: neither the changes nor the history may hold it.
        model.note = u"ignored";
        const DataDialogConfirmation confirmation = model.Confirm();
        EXPECT_TRUE(confirmation.end);
        ASSERT_EQ(rig.rest.posts.size(), 1u);
        EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27041));
        EXPECT_NE(Sent(rig).find(c.sent), std::string::npos) << Sent(rig);
        EXPECT_EQ(Sent(rig).find("ignored"), std::string::npos);
        EXPECT_TRUE(LoadNotesHistory(rig.host).empty());
        // A deletion is not remembered, so the next dialog does not start from the delete entry.
        EXPECT_FALSE(rig.settings.Exists("ViewAbsencesDlgLastSelectedLeaveTypeID", true));
    }
}

// The delete entry removes what the view shows, as the dialog bar does:
// collaborator 7 may only read Birch (absent on Jan 9); when it does not
// see such absences at all they are left alone, otherwise the removal is
// refused as a whole and the dialog stays open.
TEST(AbsencesDialogModel, TheDeleteEntryLeavesAbsencesTheUserDoesNotSee)
{
    // With display 2 the other employee's absence is not seen, so only id 1 is deleted and no
    // message appears. With 1 or 0 the absence is seen but may not be changed: message 500 appears
    // once, and id 1 is not deleted either.
    const struct
    {
        int display;
        bool end;
        std::vector<int> messages;
        const char* sent; // null: nothing sent
    } cases[] = {
        {2, true, {}, "\"absence\": {\"d\": [1]}"},
        {1, false, {500}, nullptr},
        {0, false, {500}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        // Held in a named variable because the rig is given a pointer into it; declared first, the
        // text lives as long as the rig does.
        const std::u16string schedule = ScheduleWithReadOnlyAbsence(c.display);
        CScheduleRig rig(7, false, qmt_data::RightsRestricted, schedule.c_str());
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        CAbsencesDlgModel model(rig.host, {rig.Employee(1), rig.Employee(2)}, 0, 0, nullptr, nullptr);
        // Ten days for both employees, wide enough to take in the read-only absence of Jan 9 next
        // to the one that may be deleted.
        model.first = Jan(1);
        model.last = Jan(10);
        model.Open();
        model.Select(0);
        EXPECT_EQ(model.Confirm().end, c.end);
        EXPECT_EQ(prompts.boxIds, c.messages);
        // An assertion, so that the lookup in the text below runs only when the number of posts is
        // right.
        ASSERT_EQ(rig.rest.posts.size(), c.sent != nullptr ? 1u : 0u);
        if (c.sent != nullptr) {
            EXPECT_NE(Sent(rig).find(c.sent), std::string::npos) << Sent(rig);
        }
    }
}

// ---- custom shifts

TEST(CustomShiftDialogModel, NewShiftsOnlyOnEmployedDatesByDateThenEmployee)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    // 1 keeps existing items without asking, so shifts already on these days neither stop the
    // entry nor add deletions to the post.
    rig.settings.SetInt("ViewDataInputExistingItemHandling", 1);
    // Birch leaves after Jan 1; Ash stays. In the target plan.
    CCustomShiftDlgModel model(rig.host, {rig.Employee(2), rig.Employee(1)}, 1, nullptr);
    // Jan(0) is 2023-12-31, so the range also crosses the turn of the year. Three days for two
    // employees would be six shifts; Birch's Jan 2 falls away, which leaves five.
    model.first = Jan(0);
    model.last = Jan(2);
    model.input.name = u"Fair";
    const DataDialogConfirmation confirmation = model.Confirm();
    EXPECT_TRUE(confirmation.end);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27100));
    const std::string sent = Sent(rig);
    std::vector<std::string> order;
    // Reads the order out of the sent text. The date begins 9 characters after the start of its
    // key and is 10 long; the employee id is found after that date, 15 characters past its own
    // key, and is read as a single digit, so this works only for ids below 10.
    for (std::size_t at = sent.find("\"date\": \""); at != std::string::npos; at = sent.find("\"date\": \"", at + 1)) {
        const std::size_t employee = sent.find("\"employee_id\": ", at);
        order.push_back(sent.substr(at + 9, 10) + " " + sent.substr(employee + 15, 1));
    }
    // Within one date the employees keep the order in which they were handed in, 2 before 1, not
    // the order of their ids.
    EXPECT_EQ(order, (std::vector<std::string>{"2023-12-31 2", "2023-12-31 1", "2024-01-01 2", "2024-01-01 1",
                                               "2024-01-02 1"}))
        << sent;
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"plan_type\": 1"), 5u) << sent;
    EXPECT_EQ(rig.settings.GetSetting("CustomShiftDlgLastName", true)->GetString(u""), std::u16string(u"Fair"));
}

TEST(CustomShiftDialogModel, NamesCompleteEachOther)
{
    // An empty name takes the short name and the other way round; only with both empty is there an
    // error. Names are cut, not refused: of 120 characters 100 are sent, and the short name filled
    // in from the name has 100 as well.
    const struct
    {
        std::u16string name;
        std::u16string shortName;
        int error;
        std::u16string sentName;
        std::u16string sentShortName;
    } cases[] = {
        {u"", u"F", 0, u"F", u"F"},
        {u"Fair", u"", 0, u"Fair", u"Fair"},
        {u"", u"", 29060, u"", u""},
        {std::u16string(120, u'x'), u"", 0, std::u16string(100, u'x'), std::u16string(100, u'x')},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        CCustomShiftDlgModel model(rig.host, {rig.Employee(4)}, 0, nullptr);
        model.first = model.last = Jan(10);
        model.input.name = c.name;
        model.input.shortName = c.shortName;
        const DataDialogConfirmation confirmation = model.Confirm();
        EXPECT_EQ(confirmation.errorId, c.error);
        // With the error comes the control that should get the focus, here the name field; without
        // an error it is 0.
        EXPECT_EQ(confirmation.errorFocusId, c.error == 0 ? 0 : CCustomShiftDlgModel::kNameId);
        ASSERT_EQ(rig.rest.posts.size(), c.error == 0 ? 1u : 0u);
        if (c.error == 0) {
            // The closing quote is part of the searched text, so a name longer than expected would
            // not match. The opening quote keeps "short_name" from being counted as "name".
            EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"name\": \"" + c.sentName + u"\""), 1u) << Sent(rig);
            EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"short_name\": \"" + c.sentShortName + u"\""), 1u)
                << Sent(rig);
        }
    }
}

TEST(CustomShiftDialogModel, StartsFromTheRememberedValuesElseTheDefaults)
{
    // The values are read when the model is constructed, so the settings have to be in place
    // before it. The name has only a default and the short name only a remembered value, so both
    // sources are seen at work.
    CCellRig rig;
    rig.settings.SetString("CustomShiftDlgDefaultName", u"Default");
    rig.settings.SetString("CustomShiftDlgDefaultShortName", u"D");
    rig.settings.SetString("CustomShiftDlgLastShortName", u"L");
    // More parts than there are times for. The third range has an empty start, so UsedRangeCount
    // gives 2 whatever count was stored.
    rig.settings.SetInt("CustomShiftDlgLastPartCount", 5);
    rig.settings.SetString("CustomShiftDlgLastStartTime1", u"17:00");
    rig.settings.SetString("CustomShiftDlgLastEndTime1", u"18:30");
    rig.settings.SetString("CustomShiftDlgLastStartTime2", u"");
    rig.settings.SetInt("CustomShiftDlgLastWorkplaceID", 2);
    CCustomShiftDlgModel model(rig.host, {rig.Employee(4)}, 0, nullptr);
    EXPECT_EQ(model.input.name, u"Default");
    EXPECT_EQ(model.input.shortName, u"L");
    EXPECT_EQ(model.input.ranges[0].start.minutes, 480) << "part 0 defaults to 8:00";
    EXPECT_EQ(model.input.ranges[0].end.minutes, 960);
    EXPECT_EQ(model.input.ranges[1].start.minutes, 17 * 60);
    EXPECT_EQ(model.input.ranges[1].end.minutes, 18 * 60 + 30);
    EXPECT_TRUE(model.input.ranges[2].start.empty) << "an empty text is no time";
    EXPECT_EQ(UsedRangeCount(model.input.ranges), 2);
    EXPECT_EQ(model.input.barColor, 0x80FF00u);
    EXPECT_EQ(model.input.workplace, rig.Workplace(2));
    // The entry for no workplace plus two workplaces. Because that entry takes index 0, the
    // workplace with id 2 sits at index 2.
    ASSERT_EQ(model.Workplaces().size(), 3u);
    EXPECT_EQ(model.Workplaces()[0].first, nullptr);
    EXPECT_EQ(model.WorkplaceSelection(), 2);
    // A stored 0 is a remembered choice and not a missing value: it must win over the default
    // workplace 1. A new model is built for each check, since an existing one does not read the
    // settings again.
    rig.settings.SetInt("CustomShiftDlgLastWorkplaceID", 0);
    rig.settings.SetInt("CustomShiftDlgDefaultWorkplaceID", 1);
    EXPECT_EQ(CCustomShiftDlgModel(rig.host, {rig.Employee(4)}, 0, nullptr).input.workplace, nullptr)
        << "a remembered id 0 is no workplace";
    rig.settings.SetInt("CustomShiftDlgLastWorkplaceID", 1);
    EXPECT_EQ(CCustomShiftDlgModel(rig.host, {rig.Employee(4)}, 0, nullptr).input.workplace, rig.Workplace(1))
        << "id 1 is the first workplace";
}

// Nothing remembered and no defaults stored: the dialog's own defaults. A
// second part's time without a part count is not read: one part.
TEST(CustomShiftDialogModel, StartsFromItsOwnDefaultsWithNothingStored)
{
    CCellRig rig;
    // Only the second part gets default times and no part count is stored, so nothing of the first
    // part comes from the settings: its 8:00 to 16:00 and the 8 hours that go with it are built
    // in.
    rig.settings.SetString("CustomShiftDlgDefaultStartTime1", u"17:00");
    rig.settings.SetString("CustomShiftDlgDefaultEndTime1", u"18:00");
    CCustomShiftDlgModel model(rig.host, {rig.Employee(4)}, 0, nullptr);
    const CustomShiftInput& input = model.input;
    EXPECT_EQ(input.name, u"");
    EXPECT_EQ(input.shortName, u"");
    EXPECT_EQ(input.textColor, 0x000000u);
    EXPECT_EQ(input.barColor, 0x80FF00u); // red 0, green 255, blue 128
    EXPECT_EQ(input.backgroundColor, 0xFFFFFFu);
    EXPECT_FALSE(input.bold);
    EXPECT_EQ(UsedRangeCount(input.ranges), 1);
    EXPECT_EQ(input.ranges[0].start.minutes, 8 * 60);
    EXPECT_EQ(input.ranges[0].end.minutes, 16 * 60);
    EXPECT_TRUE(input.ranges[1].start.empty);
    EXPECT_EQ(input.hours, 8.0);
    EXPECT_EQ(input.workplace, nullptr);
    EXPECT_FALSE(input.noSurcharge);
    // The caption names one employee, else counts them.
    EXPECT_EQ(model.Caption(), qmt_platform::FromQString(qmt_platform::FormatResString(29030, {"Dale"})));
    EXPECT_EQ(CCustomShiftDlgModel(rig.host, {rig.Employee(1), rig.Employee(4)}, 0, nullptr).Caption(),
              qmt_platform::FromQString(qmt_platform::FormatResString(29031, {"2"})));
    // Three ranges in use when each has a start.
    qmt_controls::ShiftRanges three{};
    // Gives 0 to 60, 300 to 360 and 600 to 660 minutes. The first range starts at minute 0 with
    // its empty flag off, so it must count as used: midnight is a time, and only the flag says
    // that there is none.
    for (std::size_t i = 0; i < three.size(); ++i)
        three[i] = {{int(i) * 300, false}, {int(i) * 300 + 60, false}};
    EXPECT_EQ(UsedRangeCount(three), 3);
}

// "CustomShiftDlgRememberLast" off: a new entry that went through leaves
// nothing remembered.
TEST(CustomShiftDialogModel, RemembersNothingWithItsSwitchOff)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    // Nothing else stands in the way of remembering: the entry is valid and sent, so the missing
    // setting at the end is due to this switch alone.
    rig.settings.SetBool("CustomShiftDlgRememberLast", false);
    CCustomShiftDlgModel model(rig.host, {rig.Employee(3)}, 0, nullptr);
    model.first = model.last = Jan(10);
    model.input.name = u"Extra";
    EXPECT_TRUE(model.Confirm().end);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_FALSE(rig.settings.Exists("CustomShiftDlgLastName", true));
}

TEST(CustomShiftDialogModel, WithoutWorkplacesInTheScheduleNoWorkplaceIsSent)
{
    // The plain schedule rig is used because its schedule has no workplaces. The remembered id 1
    // then finds nothing to refer to, and the list is quite empty, without even the entry for no
    // workplace.
    CScheduleRig rig;
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    rig.settings.SetInt("CustomShiftDlgLastWorkplaceID", 1);
    CCustomShiftDlgModel model(rig.host, {rig.Employee(1)}, 0, nullptr);
    EXPECT_TRUE(model.Workplaces().empty());
    model.first = model.last = Jan(4);
    model.input.name = u"Extra";
    model.Confirm();
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    // The field is sent as an explicit null, not left out, and the remembered 1 does not slip
    // through as a bare number.
    EXPECT_NE(Sent(rig).find("\"workplace_id\": null"), std::string::npos) << Sent(rig);
}

TEST(CustomShiftDialogModel, EditingSendsOneUpdateWithTheShiftsIdDateAndPlanType)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    qmt_data::ICustomShift* shift = rig.Employee(3)->GetCustomShifts()->GetByID(2);
    // An edit hands in a shift and no employees. The plan type 1 given here differs from the
    // shift's own 0 on purpose, and first and last are left alone: employee, date and plan type
    // have to come from the shift.
    CCustomShiftDlgModel model(rig.host, {}, 1, shift);
    EXPECT_EQ(model.input.name, u"Other");
    EXPECT_EQ(model.input.ranges[0].start.minutes, 18 * 60);
    EXPECT_EQ(model.Caption(), qmt_platform::FromQString(qmt_platform::FormatResString(29032, {"Cedar, Cy"})));
    model.input.name = u"Changed";
    // A second part from 21:00 to midnight.
    model.input.ranges[1] = {{21 * 60, false}, {0, false}};
    model.input.workplace = rig.Workplace(1);
    EXPECT_TRUE(model.Confirm().end);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27101));
    const std::string sent = Sent(rig);
    // Under "u", an update of the existing shift, so no second shift is created beside it.
    EXPECT_NE(sent.find("\"custom_shift\": {\"u\": [{"), std::string::npos) << sent;
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"id\": 2"), 1u) << sent;
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"date\": \"2024-01-08\""), 1u) << sent;
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"plan_type\": 0"), 1u) << sent;
    // The part count is never set by hand: it follows from the second range having a start. Its
    // end of 0 minutes is sent as the time 00:00, not as a missing one.
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"part_count\": 2"), 1u) << sent;
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"end_at_1\": \"00:00\""), 1u) << sent;
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"workplace_id\": 1"), 1u) << sent;
}

TEST(CustomShiftDialogModel, NobodyEmployedSendsNothingAndClosesWithoutRemembering)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    // Birch has left by Jan 8, so no day of the range is open for a shift. That is no error: the
    // dialog closes with OK, and sendResult stays at -1 because no send took place, which differs
    // from the 0 of a successful one.
    CCustomShiftDlgModel model(rig.host, {rig.Employee(2)}, 0, nullptr);
    model.first = Jan(8);
    model.last = Jan(9);
    model.input.name = u"None";
    const DataDialogConfirmation confirmation = model.Confirm();
    EXPECT_TRUE(confirmation.end);
    EXPECT_EQ(confirmation.endCode, IDOK);
    EXPECT_EQ(confirmation.sendResult, -1);
    EXPECT_TRUE(rig.rest.posts.empty());
    EXPECT_FALSE(rig.settings.Exists("CustomShiftDlgLastName", true));
}

TEST(CustomShiftDialogModel, ExistingItemsAreKeptReplacedOrTheEntryCancelled)
{
    // Handling 1 keeps, 2 replaces and 0 asks; the answer matters only when asked. Keeping still
    // posts the new shift beside the old one. The fifth row would replace, but the fixed shift is
    // in plan type 0 and the entry in 1, so it stays. On Jan 8 the existing items are the custom
    // shifts 1 and 2.
    const struct
    {
        const char* what;
        int handling;
        int answer;
        std::size_t posts;
        bool deletes;
        std::int32_t planType = 0;
        std::uint32_t day = 4; // of January
        const char* deleted = "\"fixed_shift\": {\"d\": [3]}";
    } cases[] = {
        {"keep", 1, 0, 1, false},
        {"replace", 2, 0, 1, true},
        {"asked, cancelled", 0, kExistingItemsCancel, 0, false},
        {"asked, replaced", 0, kExistingItemsReplace, 1, true},
        {"the target plan replaces nothing of the actual plan", 2, 0, 1, false, 1},
        {"custom shifts are existing items too", 2, 0, 1, true, 0, 8, "\"d\": [1, 2]"},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        prompts.existingAnswer = c.answer;
        CScopedPlanServices services(rig);
        rig.settings.SetInt("ViewDataInputExistingItemHandling", c.handling);
        CCustomShiftDlgModel model(rig.host, {rig.Employee(3)}, c.planType, nullptr);
        model.first = model.last = Jan(c.day);
        model.input.name = u"Extra";
        const DataDialogConfirmation confirmation = model.Confirm();
        // Cancelling the question also keeps the dialog open, so the entry is not lost.
        EXPECT_EQ(confirmation.end, c.posts == 1) << c.what;
        ASSERT_EQ(rig.rest.posts.size(), c.posts) << c.what;
        if (c.posts == 1) {
            // Compares found with expected, so the rows that keep the items also fail if a
            // deletion is sent.
            EXPECT_EQ(Sent(rig).find(c.deleted) != std::string::npos, c.deletes)
                << c.what << ": " << Sent(rig);
        }
    }
}

// Workplace 3 "Old" is hidden: offered only to edit a shift that has it.
TEST(CustomShiftDialogModel, OffersTheVisibleWorkplacesOrTheUsersOwnList)
{
    // In the list "2,3" the hidden workplace 3 stays out although it is named there: the user's
    // own list narrows the visible workplaces and does not bring hidden ones back. In the last row
    // the same list is stored without its switch and has no effect.
    const struct
    {
        const char* what;
        bool editAtHidden;
        const char16_t* ownList; // "CustomWorkplaceFilter"; null: none
        std::vector<std::u16string> texts;
        bool switchedOn = true; // "CustomShiftDlgFilterUserSelectedTypes"
    } cases[] = {
        {"hidden left out", false, nullptr, {u"Ward A", u"B & C"}},
        {"the user's own list", false, u"2,3", {u"B & C"}},
        {"editing a shift at a hidden workplace", true, nullptr, {u"Ward A", u"B & C", u"Old"}},
        {"the user's own list, switched off", false, u"2,3", {u"Ward A", u"B & C"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCellRig rig;
        // Adds the hidden workplace and a shift of Cedar's that uses it in one step. They are
        // there in all four rows, but only the third opens the dialog on that shift.
        qmt_data::ITransactionLog* log = rig.data.Apply(
            uR"({"workplace": {"cu": [{"id": 3, "name": "Old", "position": 3, "hidden": true}]},
                 "custom_shift": {"cu": [{"id": 3, "employee_id": 3, "date": "2024-01-09", "name": "Third",
                 "short_name": "T", "part_count": 1, "start_at_0": "09:00", "end_at_0": "10:00", "actual_hours": 1,
                 "workplace_id": 3, "plan_type": 0}]}})",
            false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();
        if (c.ownList != nullptr) {
            if (c.switchedOn)
                rig.settings.SetBool("CustomShiftDlgFilterUserSelectedTypes", true);
            rig.settings.SetString("CustomWorkplaceFilter", c.ownList);
        }
        CCustomShiftDlgModel model(rig.host, {rig.Employee(3)}, 0,
                                   c.editAtHidden ? rig.Employee(3)->GetCustomShifts()->GetByID(3) : nullptr);
        std::vector<std::u16string> texts;
        // Starts at 1 because index 0 is the entry for no workplace, which is checked apart from
        // the named ones below.
        for (std::size_t i = 1; i < model.Workplaces().size(); ++i)
            texts.push_back(model.Workplaces()[i].second);
        EXPECT_EQ(texts, c.texts);
        ASSERT_FALSE(model.Workplaces().empty());
        EXPECT_EQ(model.Workplaces()[0].first, nullptr);
    }
}

TEST(CustomShiftDialogModel, NothingIsRememberedWhenTheSendFailed)
{
    // Two different failures, since not only one particular result may count as failed: whatever
    // is not 0 here has to leave the dialog open and the settings untouched.
    for (const int result : {5, 1}) {
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        rig.rest.result = result;
        CCustomShiftDlgModel model(rig.host, {rig.Employee(3)}, 0, nullptr);
        model.first = model.last = Jan(10);
        model.input.name = u"Extra";
        const DataDialogConfirmation confirmation = model.Confirm();
        EXPECT_EQ(confirmation.sendResult, result);
        EXPECT_FALSE(confirmation.end) << result;
        EXPECT_FALSE(rig.settings.Exists("CustomShiftDlgLastName", true)) << result;
    }
}

// ---- modified shifts

TEST(ModifiedShiftDialogModel, APlannedFixedShiftIsReplacedAndAModifiedShiftEditedInPlace)
{
    CCellRig rig;
    CPromptRecorder prompts;
    qmt_plan::ScheduleItemList items;
    // The test relies on the order of the list: first the planned shift of Jan 4, then the
    // modified shift of Jan 5. The assertion on the size guards both accesses by index.
    items.Collect({rig.Employee(3)}, Jan(4), Jan(5), 0, nullptr, false, false, 15);
    ASSERT_EQ(items.items.size(), 2u);
    {
        // The model takes either a planned item or an existing modified shift, with null for the
        // other. That choice decides the caption, the description of the post and whether the
        // shift is replaced or updated.
        CModifiedShiftDlgModel model(rig.host, items.items[0], nullptr);
        EXPECT_EQ(model.Caption(), qmt_platform::FromQString(qmt_platform::FormatResString(29080, {"Cedar, Cy"})));
        EXPECT_EQ(model.ShiftTypeText(), u"Early");
        EXPECT_EQ(model.times.starts[0], 360);
        // From 6:00 (360) to 7:00 (420), which has to turn up as "07:00" in the new shift while
        // fixed shift 3 is deleted in the same post.
        model.times.starts[0] = 420;
        EXPECT_TRUE(model.Confirm().end);
    }
    {
        CModifiedShiftDlgModel model(rig.host, nullptr, items.items[1]->GetModifiedShift());
        EXPECT_EQ(model.Caption(), qmt_platform::FromQString(qmt_platform::FormatResString(29081, {"Cedar, Cy"})));
        EXPECT_EQ(model.times.starts[0], 420);
        // Here the number of parts is a value of its own and is set along with the second start
        // and end, unlike in the custom shift dialog, where it follows from the ranges.
        model.times.partCount = 2;
        model.times.starts[1] = 1000;
        model.times.ends[1] = 1100;
        EXPECT_TRUE(model.Confirm().end);
    }
    ASSERT_EQ(rig.rest.posts.size(), 2u);
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27110));
    EXPECT_NE(Sent(rig, 0).find("\"fixed_shift\": {\"d\": [3]}"), std::string::npos) << Sent(rig, 0);
    EXPECT_NE(Sent(rig, 0).find("\"start_at_0\": \"07:00\""), std::string::npos) << Sent(rig, 0);
    EXPECT_EQ(rig.rest.posts[1].description, qmt_platform::ResString(27111));
    EXPECT_NE(Sent(rig, 1).find("\"modified_shift\": {\"u\": [{"), std::string::npos) << Sent(rig, 1);
    EXPECT_EQ(CountOf(rig.rest.posts[1].changes, u"\"part_count\": 2"), 1u) << Sent(rig, 1);
}

TEST(ModifiedShiftDialogModel, AFailedSendKeepsTheDialogAndItsItems)
{
    CCellRig rig;
    CPromptRecorder prompts;
    // The first send fails and the second succeeds, both from the same model. The list of items
    // has to stay alive in between, because the model was given one of its items.
    rig.rest.result = 7;
    qmt_plan::ScheduleItemList items;
    items.Collect({rig.Employee(4)}, Jan(8), Jan(8), 0, nullptr, false, false, 15);
    ASSERT_EQ(items.items.size(), 1u);
    CModifiedShiftDlgModel model(rig.host, items.items[0], nullptr);
    const DataDialogConfirmation failed = model.Confirm();
    EXPECT_FALSE(failed.end);
    EXPECT_EQ(failed.sendResult, 7);
    rig.rest.result = 0;
    const DataDialogConfirmation retried = model.Confirm();
    EXPECT_TRUE(retried.end);
    ASSERT_EQ(rig.rest.posts.size(), 2u);
    // Equal texts show that the failed attempt neither used up nor changed anything in the model,
    // so pressing OK again sends the full set of changes.
    EXPECT_EQ(rig.rest.posts[0].changes, rig.rest.posts[1].changes) << "a cycle shift: exception and creation again";
    EXPECT_EQ(rig.results, (std::vector<int>{7, 0}));
}

// ---- set workplace

TEST(SetWorkplaceDialogModel, LinesAndWorkplacesOfTheOfferedShifts)
{
    CCellRig rig;
    // A hidden workplace is never offered.
    qmt_data::ITransactionLog* log = rig.data.Apply(
        uR"({"workplace": {"cu": [{"id": 3, "name": "Old", "position": 3, "hidden": true}]}})", false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    log->Release();
    qmt_plan::ScheduleItemList items;
    items.Collect({rig.Employee(1)}, Jan(2), Jan(2), 0, nullptr, false, false, 15);
    ASSERT_EQ(items.items.size(), 2u);
    const std::u16string format = qmt_toolkit::GetUserTimeFormat();
    // Builds the expected times with the user's own time format, so the test does not depend on
    // how the machine writes them.
    const auto range = [&](int start, int end) {
        return qmt_plan::FormatTimeOfDay(start, format) + u"-" + qmt_plan::FormatTimeOfDay(end, format);
    };
    CSetWorkplaceDlgModel model(rig.host, items.items);
    ASSERT_EQ(model.lines.size(), 2u);
    std::vector<std::u16string> texts;
    for (const auto& line : model.lines)
        texts.push_back(line.text);
    // Sorted because the test makes no demand on the order of the lines: only the two texts
    // matter. Early runs from 6:00 to 14:00 at Ward A; Late, from 14:00 to 22:00, has no workplace
    // and so shows only its times.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Early (Ward A; " + range(360, 840) + u")",
                                                  u"Late (" + range(840, 1320) + u")"}));
    EXPECT_TRUE(model.lines[0].ticked && model.lines[1].ticked);
    // The entry for none and the two visible workplaces. One shift with a workplace is enough for
    // the entry for none, although Late has none.
    ASSERT_EQ(model.Workplaces().size(), 3u);
    EXPECT_EQ(model.Workplaces()[0].first, nullptr) << "a shift has a workplace";
    EXPECT_EQ(model.Caption(), qmt_platform::FromQString(qmt_platform::FormatResString(29100, {"Ash, Ann"})));

    // Without any workplace on the shifts the entry for none is not offered.
    qmt_plan::ScheduleItemList late;
    // The shift of this day has no workplace, so there is nothing to remove and the list starts
    // directly with workplace 1. An index into Workplaces therefore means something different from
    // one dialog to the next.
    late.Collect({rig.Employee(3)}, Jan(4), Jan(4), 0, nullptr, false, false, 15);
    CSetWorkplaceDlgModel setOnly(rig.host, late.items);
    ASSERT_EQ(setOnly.Workplaces().size(), 2u);
    EXPECT_EQ(setOnly.Workplaces()[0].first, rig.Workplace(1));

    // The user's own list of workplaces, when the dialog is set to use it.
    rig.settings.SetString("CustomWorkplaceFilter", u"2");
    EXPECT_EQ(CSetWorkplaceDlgModel(rig.host, late.items).Workplaces().size(), 2u) << "switched off";
    rig.settings.SetBool("SetWorkplaceDlgFilterUserSelectedTypes", true);
    CSetWorkplaceDlgModel listed(rig.host, late.items);
    ASSERT_EQ(listed.Workplaces().size(), 1u);
    EXPECT_EQ(listed.Workplaces()[0].first, rig.Workplace(2));
}

TEST(SetWorkplaceDialogModel, FormatsFromTheSettingsThatDoNotFitFallBack)
{
    CCellRig rig;
    qmt_plan::ScheduleItemList items;
    items.Collect({rig.Employee(3)}, Jan(8), Jan(8), 0, nullptr, false, false, 15);
    ASSERT_EQ(items.items.size(), 2u);
    // Neither format fits the values it would be filled with, so the text must come out in the
    // built-in form, the name followed by the times in brackets. The shift has a single time
    // range, so the separator stored below does not show in it.
    rig.settings.SetString("SetWorkplaceDlgTimesFormat", u"%s%s%s%n");
    rig.settings.SetString("SetWorkplaceDlgShiftWithoutWorkplaceFormat", u"%2 / %1 %5");
    rig.settings.SetString("SetWorkplaceDlgTimesSeparator", u" + ");
    CSetWorkplaceDlgModel model(rig.host, items.items);
    const std::u16string format = qmt_toolkit::GetUserTimeFormat();
    const std::u16string expected = u"Fair & Square (" + qmt_plan::FormatTimeOfDay(540, format) + u"-" +
                                    qmt_plan::FormatTimeOfDay(1020, format) + u")";
    // Two shifts lie on this day and their order is not part of the test, so either line may be
    // the expected one.
    EXPECT_TRUE(model.lines[0].text == expected || model.lines[1].text == expected)
        << qmt_platform::ToQString(model.lines[0].text).toStdString();
}

TEST(SetWorkplaceDialogModel, TheTickedShiftsGetTheWorkplace)
{
    CCellRig rig;
    CPromptRecorder prompts;
    qmt_plan::ScheduleItemList items;
    items.Collect({rig.Employee(4)}, Jan(8), Jan(8), 0, nullptr, false, false, 15);
    ASSERT_EQ(items.items.size(), 1u);
    CSetWorkplaceDlgModel model(rig.host, items.items);
    // Without a ticked shift there is nothing to change: Confirm reports the error, points the
    // focus at the list of shifts and posts nothing. The same model is then ticked again and used
    // further.
    model.lines[0].ticked = false;
    const DataDialogConfirmation none = model.Confirm();
    EXPECT_EQ(none.errorId, 29110);
    EXPECT_EQ(none.errorFocusId, CSetWorkplaceDlgModel::kShiftListId);
    EXPECT_FALSE(none.end);
    EXPECT_TRUE(rig.rest.posts.empty());

    model.lines[0].ticked = true;
    // The shift has no workplace, so the list lacks the entry for none and index 1 is the second
    // workplace, the id 2 expected in the post.
    model.workplaceSelection = 1;
    // A send that did not go through keeps the dialog open.
    rig.rest.result = 5;
    const DataDialogConfirmation failed = model.Confirm();
    EXPECT_EQ(failed.sendResult, 5);
    EXPECT_FALSE(failed.end);
    // Drops the record of the failed attempt, so the count and the lookups below see only the
    // repeated send.
    rig.rest.posts.clear();
    rig.rest.result = 0;
    const DataDialogConfirmation sent = model.Confirm();
    EXPECT_TRUE(sent.end);
    EXPECT_EQ(sent.endCode, IDOK);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27120));
    // The shift comes from a shift cycle, which is not itself changed: an exception is created for
    // the day, and the shift is sent with its new workplace.
    EXPECT_NE(Sent(rig).find("\"shift_cycle_exception\": {\"c\""), std::string::npos) << Sent(rig);
    EXPECT_NE(Sent(rig).find("\"workplace_id\": 2"), std::string::npos) << Sent(rig);

    // The entry for none removes the workplace, under its own description.
    CCellRig placed;
    qmt_plan::ScheduleItemList ash;
    ash.Collect({placed.Employee(1)}, Jan(2), Jan(2), 0, nullptr, false, false, 15);
    CSetWorkplaceDlgModel removal(placed.host, ash.items);
    // Index 0 means no workplace only because one of these shifts has one. Checked first, since
    // otherwise the selection below would set a workplace instead of removing it.
    ASSERT_EQ(removal.Workplaces()[0].first, nullptr);
    removal.workplaceSelection = 0;
    EXPECT_TRUE(removal.Confirm().end);
    ASSERT_EQ(placed.rest.posts.size(), 1u);
    EXPECT_EQ(placed.rest.posts[0].description, qmt_platform::ResString(27121));
    EXPECT_EQ(Sent(placed).find("\"workplace_id\": 1"), std::string::npos) << Sent(placed);
}

TEST(DataDialogModels, ChangesOverManyCellsAreSentOnlyWhenConfirmed)
{
    for (const int answer : {qmt_platform::IDNO, qmt_platform::IDYES}) {
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        prompts.boxAnswer = answer;
        // The limit is 5 and both inputs cover six cells: the shifts two employees over Jan 10 to
        // 12, the absences two employees over Jan 3 to 5. Each must ask once, which gives the two
        // equal message ids at the end.
        rig.settings.SetInt("ViewDataInputLargeChangeConfirmCells", 5);
        // Two employees over three days: six cells.
        CCustomShiftDlgModel custom(rig.host, {rig.Employee(3), rig.Employee(4)}, 0, nullptr);
        custom.first = Jan(10);
        custom.last = Jan(12);
        custom.input.name = u"Wide";
        // Answering no is not a failure to report but a way back: nothing is sent and the dialog
        // stays open with its input.
        EXPECT_EQ(custom.Confirm().end, answer == qmt_platform::IDYES);
        CAbsencesDlgModel absences(rig.host, {rig.Employee(1), rig.Employee(3)}, 0, 0, nullptr, nullptr);
        absences.first = Jan(3);
        absences.last = Jan(5);
        absences.Open();
        // The delete entry goes through the same question as a new entry, so a large removal is
        // not sent unasked either.
        absences.Select(0);
        EXPECT_EQ(absences.Confirm().end, answer == qmt_platform::IDYES);
        EXPECT_EQ(prompts.boxIds, (std::vector<int>{27062, 27062})) << answer;
        EXPECT_EQ(rig.rest.posts.size(), answer == qmt_platform::IDYES ? 2u : 0u) << answer;
    }
}

// ---- remembered input

// What the absences and custom shift dialogs remember of an input is read
// back by the next dialog as the same value of the same kind: one table of
// the remembered keys, each stored at a value other than its default, over
// the store that notes the kind of every read and write; a dialog that starts
// from them and is confirmed remembers them unchanged.
TEST(DataDialogModels, RememberedInputIsReadBackAsItWasWritten)
{
    using setting_kinds::Kind;
    const struct
    {
        const char* dialog;
        std::vector<setting_kinds::Row> rows;
        // Opens a dialog on the stored values and confirms it without touching the input, so
        // whatever is written afterwards can only be what was read before.
        std::function<void(CCellRig&)> confirm;
    } cases[] = {
        {"absences",
         {{"ViewAbsencesDlgLastSelectedTimeOfDay", Kind::Number, u"3"},
          {"ViewAbsencesDlgLastSelectedStartTime", Kind::Number, u"570"},
          {"ViewAbsencesDlgLastSelectedEndTime", Kind::Number, u"1005"},
          {"ViewAbsencesDlgLastSelectedLeaveTypeID", Kind::Number, u"2"}},
         [](CCellRig& rig) {
             // Time of day -1 and no leave type: anything handed in here would take precedence
             // over the remembered input, and the rows would then not be read back.
             CAbsencesDlgModel model(rig.host, {rig.Employee(3)}, 0, -1, nullptr, nullptr);
             model.first = model.last = Jan(12);
             model.Open();
             EXPECT_TRUE(model.Confirm().end);
         }},
        {"custom shift",
         {{"CustomShiftDlgLastName", Kind::Text, u"Fair"},
          {"CustomShiftDlgLastShortName", Kind::Text, u"F"},
          {"CustomShiftDlgLastTextColor", Kind::Colour, u"#102030"},
          {"CustomShiftDlgLastBarColor", Kind::Colour, u"#405060"},
          {"CustomShiftDlgLastBkColor", Kind::Colour, u"#708090"},
          {"CustomShiftDlgLastBoldText", Kind::Flag, u"1"},
          {"CustomShiftDlgLastPartCount", Kind::Number, u"2"},
          {"CustomShiftDlgLastStartTime0", Kind::Time, u"06:30"},
          {"CustomShiftDlgLastEndTime0", Kind::Time, u"10:00"},
          {"CustomShiftDlgLastStartTime1", Kind::Time, u"11:00"},
          {"CustomShiftDlgLastEndTime1", Kind::Time, u"14:45"},
          {"CustomShiftDlgLastActualHours", Kind::Real, u"7.250000"},
          {"CustomShiftDlgLastWorkplaceID", Kind::Number, u"2"},
          {"CustomShiftDlgLastNoSurcharge", Kind::Flag, u"1"}},
         [](CCellRig& rig) {
             // No member of the input is set, not even the name, which has to come from the store
             // for Confirm to accept it. The stored hours fit the stored times: 6:30 to 10:00 and
             // 11:00 to 14:45 are 3.5 + 3.75 = 7.25.
             CCustomShiftDlgModel model(rig.host, {rig.Employee(4)}, 0, nullptr);
             model.first = model.last = Jan(10);
             EXPECT_TRUE(model.Confirm().end);
         }},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        setting_kinds::CKindRecordingSettings recorder(rig.settings);
        // The dialogs read through the host and the remembering helpers write through the plan
        // services, so the recorder has to replace the settings in both places. With only one
        // replaced, either the reads or the writes would go unnoticed.
        rig.host.settings = &recorder;
        // Set by hand, because CScopedPlanServices would register the rig's own settings instead
        // of the recorder.
        qmt_plan::SetPlanServices({&rig.data, &recorder, {}, {}});
        setting_kinds::ExpectReadBackAsWritten(
            recorder, rig.settings, c.rows, [&] { c.confirm(rig); }, c.dialog);
        // One post shows that the dialog was really confirmed and sent; otherwise unchanged
        // settings would prove nothing, as they would also be unchanged if nothing had been
        // written.
        EXPECT_EQ(rig.rest.posts.size(), 1u) << c.dialog;
        // Has to happen within the loop: the recorder and the rig end with this pass, and the
        // services must not keep pointers to them.
        qmt_plan::SetPlanServices({});
    }
}
