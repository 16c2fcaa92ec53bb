// Modified and custom shifts, and the workplace of planned shifts, on the
// real data module: what goes into the change document and what is refused.
#include "CellEntryFixture.h"

#include <DataInputItemLists.h>
#include <Dialog.h>
#include <LeaveInput.h>
#include <NotesInput.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <ShiftEditInput.h>
#include <WorkplaceInput.h>
#include <algorithm>
#include <functional>
#include <gmock/gmock.h>

using namespace views_test;
using testing::HasSubstr;

namespace {

using Changes = qmt_rest::CScheduleDataChanges;

// The kinds and counts of a document, as "created fixed_shift 1, deleted ...".
std::string Shape(const Changes& changes)
{
    // The text follows the order created, updated, deleted, and inside each list the order in
    // which the map yields its kinds. Expected strings have to be written in that order: a new
    // modified shift that replaces a fixed one reads "created modified_shift 1, deleted
    // fixed_shift 1".
    std::string shape;
    const auto add = [&](const char* list, const Changes::ItemMap& map) {
        for (const auto& [key, items] : map) {
            // The lambda holds shape by reference across its three calls, so the comma also joins
            // the last kind of one list to the first of the next. Testing for an empty string
            // keeps a comma from leading when nothing was created.
            if (!shape.empty())
                shape += ", ";
            shape += std::string(list) + " " + qmt_platform::ToQString(key).toStdString() + " " +
                     std::to_string(items.size());
        }
    };
    add("created", changes.created);
    add("updated", changes.updated);
    add("deleted", changes.deleted);
    return shape;
}

// Gives the change document of the first post only. With no post it returns an empty string, so a
// HasSubstr check on it fails plainly instead of reading past the end of the vector. A test that
// posts twice has to read the later entry itself.
std::string Sent(const CScheduleRig& rig)
{
    return rig.rest.posts.empty() ? std::string()
                                  : qmt_platform::ToQString(rig.rest.posts[0].changes).toStdString();
}

} // namespace

TEST(ShiftEditInput, PartCountsAndMinutesAreHeldInRange)
{
    // The count is clamped to 1 to 3: -2 and 0 become 1, 4 becomes 3. The values right at and
    // beside both limits are tried.
    const std::pair<int, int> counts[] = {{-2, 1}, {0, 1}, {1, 1}, {3, 3}, {4, 3}};
    for (const auto& [given, held] : counts)
        EXPECT_EQ(ClampPartCount(given), held) << given;
    // Minutes wrap around the day of 1440 instead of being clamped: 1500 gives 60, and 1440 is
    // midnight, so 0. The negative case needs care because the C++ remainder keeps the sign: -60 %
    // 1440 is -60, and only adding 1440 gives the expected 1380 (23:00).
    const std::pair<int, int> minutes[] = {{-60, 1380}, {0, 0}, {1440, 0}, {1500, 60}};
    for (const auto& [given, held] : minutes)
        EXPECT_EQ(MinuteOfDay(given), held) << given;
}

TEST(ShiftEditInput, ModifyingAPlannedShiftByItsKind)
{
    // Replacing a planned shift takes two entries, the new modified shift and whatever makes the
    // planned one disappear. A fixed shift is a record that can be deleted; a cycle shift results
    // from its cycle, so only that day gets an exception and the cycle itself stays as it is.
    const struct
    {
        const char* what;
        std::int32_t employee;
        int day;
        std::int32_t shiftType;
        std::int32_t workplace; // of the planned shift; 0: none
        const char* shape;
        // The default lets the rows for plan 0 leave this member out; only the last row names plan
        // 1.
        std::int32_t planType = 0;
    } cases[] = {
        {"a fixed shift is deleted", 3, 4, 1, 0, "created modified_shift 1, deleted fixed_shift 1"},
        {"a cycle shift gets an exception", 4, 8, 3, 0,
         "created modified_shift 1, created shift_cycle_exception 1"},
        {"the planned shift's workplace stays", 1, 2, 1, 1,
         "created modified_shift 1, deleted fixed_shift 1"},
        {"a shift of the target plan stays there", 3, 11, 1, 2, "created modified_shift 1, deleted fixed_shift 1",
         1},
    };
    for (const auto& c : cases) {
        // A new rig for each case, so that the shift applied below goes into unchanged data every
        // time.
        CCellRig rig;
        // Gives Cedar a fixed shift in plan 1 on Jan 11, with workplace 2. Only the last case
        // looks at that day and plan; for the others it is without effect.
        qmt_data::ITransactionLog* log =
            rig.data.Apply(uR"({"fixed_shift": {"cu": [{"id": 9, "employee_id": 3, "shift_type_id": 1,
                              "workplace_id": 2, "date": "2024-01-11", "plan_type": 1}]}})",
                           false, nullptr, nullptr);
        // Fatal on purpose, since the next line calls through the pointer.
        ASSERT_NE(log, nullptr);
        log->Release();
        qmt_plan::ScheduleItemList items;
        items.Collect({rig.Employee(c.employee)}, Jan(c.day), Jan(c.day), c.planType, nullptr, false, false, 15);
        // A day can hold several shifts of one employee, as Ash's Early and Late on Jan 2, so the
        // item is picked by its shift type and not by its position.
        const auto planned =
            std::find_if(items.items.begin(), items.items.end(), [&](qmt_data::IScheduleItem* item) {
                return item->GetShiftType()->GetID() == c.shiftType;
            });
        ASSERT_NE(planned, items.items.end()) << c.what;
        ShiftTimes times = PlannedShiftTimes(rig.host, *planned);
        // Changed after the planned times were read, so that the check for 6 hours below shows
        // that the caller's times reach the new shift.
        times.actualHours = 6;
        Changes changes;
        // The two pointers choose the operation: a planned item with no modified shift creates
        // one, while a modified shift with no planned item, as in the next test, updates that
        // shift.
        EXPECT_TRUE(AddModifiedShiftChanges(changes, *planned, nullptr, times)) << c.what;
        EXPECT_EQ(Shape(changes), c.shape) << c.what;
        auto* created = static_cast<qmt_data::IModifiedShift*>(changes.created.at(u"modified_shift").front());
        EXPECT_EQ(created->GetDate(), Jan(c.day)) << c.what;
        EXPECT_EQ(created->GetShiftType(), (*planned)->GetShiftType()) << c.what;
        // Workplace 0 in the table stands for no workplace, which the created shift reports as a
        // null pointer.
        EXPECT_EQ(created->GetWorkplace(), c.workplace == 0 ? nullptr : rig.Workplace(c.workplace)) << c.what;
        EXPECT_EQ(created->GetActualHours(), 6) << c.what;
        EXPECT_EQ(created->GetPlanType(), c.planType) << c.what;
    }
}

TEST(ShiftEditInput, EditingAModifiedShiftKeepsItsIdAndPlace)
{
    CCellRig rig;
    qmt_data::IModifiedShift* shift = rig.Employee(3)->GetModifiedShifts()->GetByID(1);
    ShiftTimes times = ModifiedShiftTimes(shift);
    EXPECT_EQ(times.starts[0], 7 * 60);
    times.ends[0] = 16 * 60;
    // A second part from 17:00 to midnight.
    times.partCount = 2;
    times.starts[1] = 17 * 60;
    // Midnight is given as 1440, the end of the day, but the shift reports it as minute 0, in line
    // with MinuteOfDay(1440) being 0. An end of 0 after a start of 17:00 therefore means the end
    // of that day.
    times.ends[1] = 24 * 60;
    Changes changes;
    EXPECT_TRUE(AddModifiedShiftChanges(changes, nullptr, shift, times));
    EXPECT_EQ(Shape(changes), "updated modified_shift 1");
    auto* updated = static_cast<qmt_data::IModifiedShift*>(changes.updated.begin()->second.front());
    EXPECT_EQ(updated->GetID(), 1);
    // The test passes no workplace along with the times, so workplace 2 can only come from the
    // shift being edited.
    EXPECT_EQ(updated->GetWorkplace(), rig.Workplace(2));
    EXPECT_EQ(updated->GetEndAt(0), 16 * 60);
    EXPECT_EQ(updated->GetPartCount(), 2);
    EXPECT_EQ(updated->GetStartAt(1), 17 * 60);
    EXPECT_EQ(updated->GetEndAt(1), 0);
}

TEST(ShiftEditInput, PlannedTimesOfAHolidayAreTheHolidayTimes)
{
    CCellRig rig;
    // Plans an ordinary fixed shift of type 1 on the holiday, Jan 15, so that the item collected
    // below is a plain planned shift and only its date calls for the holiday times.
    qmt_data::ITransactionLog* log =
        rig.data.Apply(uR"({"fixed_shift": {"cu": [{"id": 9, "employee_id": 3, "shift_type_id": 1,
                          "date": "2024-01-15", "plan_type": 0}]}})",
                       false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    log->Release();
    qmt_plan::ScheduleItemList items;
    items.Collect({rig.Employee(3)}, Jan(15), Jan(15), 0, nullptr, false, false, 15);
    ASSERT_EQ(items.items.size(), 1u);
    const ShiftTimes times = PlannedShiftTimes(rig.host, items.items[0]);
    EXPECT_EQ(times.partCount, 1);
    EXPECT_EQ(times.starts[0], 7 * 60);
    EXPECT_EQ(times.ends[0], 12 * 60);
    // The hours follow the shortened day: 07:00 to 12:00 is 5.
    EXPECT_EQ(times.actualHours, 5);
}

TEST(ShiftEditInput, ResetReplacesModifiedShiftsByFixedShiftsOrRefusesAsAWhole)
{
    CCellRig rig;
    CPromptRecorder prompts;
    qmt_data::IModifiedShifts* shifts = rig.Employee(3)->GetModifiedShifts();
    // Late is not valid on Saturday Jan 6 any more: nothing is reset.
    EXPECT_EQ(ResetModifiedShifts(rig.host, {shifts->GetByID(1), shifts->GetByID(2)}), -1);
    // The first shift could be reset on its own, as the next call shows, yet it is not sent
    // either. One shift that cannot be reset stops the whole call before anything is posted.
    EXPECT_TRUE(rig.rest.posts.empty());
    EXPECT_EQ(prompts.boxIds, std::vector<int>{0}) << "a text of its own with the count";
    ASSERT_EQ(prompts.boxTexts.size(), 1u);
    EXPECT_TRUE(prompts.boxTexts[0].startsWith(QStringLiteral("2 ")))
        << "the count of all the shifts, not of the invalid ones: " << prompts.boxTexts[0].toStdString();
    // 0 reports that the change was sent, -1 that nothing was.
    EXPECT_EQ(ResetModifiedShifts(rig.host, {shifts->GetByID(1)}), 0);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_THAT(Sent(rig), HasSubstr("\"modified_shift\": {\"d\": [1]}"));
    EXPECT_THAT(Sent(rig), HasSubstr("\"workplace_id\": 2")) << "the fixed shift keeps the workplace";
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27112));
    // An empty list is refused with -1 and posts nothing; the count of exactly two posts further
    // down would otherwise be wrong.
    EXPECT_EQ(ResetModifiedShifts(rig.host, {}), -1);

    // A modified shift of the target plan gives a fixed shift of that plan.
    qmt_data::ITransactionLog* log =
        rig.data.Apply(uR"({"modified_shift": {"cu": [{"id": 9, "employee_id": 3, "shift_type_id": 1,
                          "date": "2024-01-11", "part_count": 1, "start_at_0": "07:00", "end_at_0": "15:00",
                          "actual_hours": 8, "plan_type": 1}]}})",
                       false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    log->Release();
    EXPECT_EQ(ResetModifiedShifts(rig.host, {shifts->GetByID(9)}), 0);
    ASSERT_EQ(rig.rest.posts.size(), 2u);
    // Read directly from the second post, because Sent looks only at the first.
    const std::string targetReset = qmt_platform::ToQString(rig.rest.posts[1].changes).toStdString();
    EXPECT_THAT(targetReset, HasSubstr("\"plan_type\": 1"));
    // The plan type has to be 1 wherever the document names one; a fixed shift written into plan 0
    // would land in the wrong plan although the check above still passed.
    EXPECT_THAT(targetReset, testing::Not(HasSubstr("\"plan_type\": 0")));

    // A restricted user without Late's category: message 502.
    CCellRig restricted(7, false, qmt_data::RightsRestricted);
    CPromptRecorder restrictedPrompts;
    EXPECT_EQ(ResetModifiedShifts(restricted.host, {restricted.Employee(3)->GetModifiedShifts()->GetByID(2)}),
              -1);
    // Shift 2 is also the one whose shift type is not valid on its day. Exactly one box, 502,
    // shows that the refusal over rights comes first and the text with the count does not follow.
    EXPECT_EQ(restrictedPrompts.boxIds, std::vector<int>{502});
}

namespace {

// The cell schedule as collaborator 7 sees it when it may only read Cedar.
std::u16string CellScheduleWithReadOnlyCedar()
{
    std::u16string schedule = kCellSchedule;
    // Cedar's permission stands in two places of the schedule text, and both are lowered so that
    // they agree.
    for (const std::u16string access : {u"\"employee_id\": 3, \"permissions\": \"read-and-write\"}",
                                        u"{\"id\": 3, \"permissions\": \"read-and-write\"}"}) {
        // Searched anew in each round, because the first replacement is shorter than what it
        // replaces and moves the text behind it.
        const std::size_t at = schedule.find(access);
        // An ASSERT cannot be used in a function that returns a value. If the fixture's text
        // changes and the entry is not found, this reports it, and the replace below then throws
        // std::out_of_range.
        EXPECT_NE(at, std::u16string::npos);
        // The search starts at the entry found, so another employee's permission earlier in the
        // text is left alone. 14 is the length of "read-and-write".
        schedule.replace(schedule.find(u"read-and-write", at), 14, u"read-only");
    }
    return schedule;
}

} // namespace

// Each opener and command checks the user's rights before its dialog opens
// or anything is sent: collaborator 7 lacks category 3 (Late) and the
// custom-shift right; with readOnlyCedar it may only read Cedar.
TEST(ShiftEditInput, OpenersCheckRightsBeforeTheirDialogs)
{
    using Run = std::function<void(CScheduleRig&)>;
    // The planned shift of the shift type on the day, handed to `use`.
    const auto withShift = [](std::int32_t employee, int day, std::int32_t shiftType,
                              std::function<void(CScheduleRig&, qmt_data::IScheduleItem*)> use) -> Run {
        // Captures by copy, since the returned function runs in the loop over the cases, long
        // after the arguments of withShift are gone.
        return [=](CScheduleRig& rig) {
            qmt_plan::ScheduleItemList items;
            items.CollectShifts({rig.Employee(employee)}, Jan(day), Jan(day), 0, nullptr);
            // Items without a shift type can be among those collected, hence the null check before
            // its id is read.
            for (qmt_data::IScheduleItem* item : items.items)
                if (item->GetShiftType() != nullptr && item->GetShiftType()->GetID() == shiftType)
                    return use(rig, item);
            // Reached only when no item matched; a case whose shift is not in the fixture is thus
            // named as such.
            ADD_FAILURE() << "no such shift";
        };
    };
    const Run newCustom = [](CScheduleRig& rig) {
        OpenNewCustomShiftDialog(rig.host, {rig.Employee(1)}, Jan(10), Jan(11), 0);
    };
    const Run newNote = [](CScheduleRig& rig) { OpenNewNoteDialog(rig.host, {rig.Employee(3)}, Jan(4), Jan(4)); };
    const Run editCustom = [](CScheduleRig& rig) {
        EditCustomShift(rig.host, rig.Employee(3)->GetCustomShifts()->GetByID(1));
    };
    const auto editModified = [](std::int32_t id) -> Run {
        return [id](CScheduleRig& rig) {
            EditModifiedShift(rig.host, rig.Employee(3)->GetModifiedShifts()->GetByID(id));
        };
    };
    const auto modify = [](CScheduleRig& rig, qmt_data::IScheduleItem* item) {
        OpenNewModifiedShiftDialog(rig.host, item);
    };
    const Run reset = [](CScheduleRig& rig) {
        ResetModifiedShifts(rig.host, {rig.Employee(3)->GetModifiedShifts()->GetByID(1)});
    };
    const Run absences = [](CScheduleRig& rig) {
        OpenAbsencesDialog(rig.host, {rig.Employee(3)}, 0, -1, nullptr, nullptr, Jan(4), Jan(4));
    };
    const auto workplaceDialog = [](CScheduleRig& rig, qmt_data::IScheduleItem* item) {
        OpenSetWorkplaceDialog(rig.host, {item});
    };
    const auto setWorkplace = [](CScheduleRig& rig, qmt_data::IScheduleItem* item) {
        SetWorkplaceOfItems(rig.host, {item}, rig.data.GetWorkplaces()->GetByID(2));
    };
    // In the table 500 answers an employee who may only be read, 502 a category not held and 503
    // the absent right to custom shifts. Where dialogOpens is true no message is expected.
    const struct
    {
        const char* what;
        bool readOnlyCedar;
        Run run;
        std::vector<int> messages;
        bool dialogOpens;
    } cases[] = {
        {"edit a custom shift without the right", false, editCustom, {503}, false},
        {"new custom shifts without the right", false, newCustom, {503}, false},
        {"edit a modified shift of an employee only read", true, editModified(1), {500}, false},
        {"edit a modified shift of a category not held", false, editModified(2), {502}, false},
        {"edit a modified shift", false, editModified(1), {}, true},
        {"modify a planned shift of a category not held", false, withShift(1, 2, 2, modify), {502}, false},
        {"modify a planned shift", false, withShift(1, 2, 1, modify), {}, true},
        {"edit a custom shift of an employee only read", true, editCustom, {500}, false},
        {"reset a modified shift of an employee only read", true, reset, {500}, false},
        {"the absences dialog for an employee only read", true, absences, {500}, false},
        {"a note for an employee only read", true, newNote, {500}, false},
        {"the set-workplace dialog, employee only read",
         true,
         withShift(3, 4, 1, workplaceDialog),
         {500},
         false},
        {"a workplace for a shift, employee only read", true, withShift(3, 4, 1, setWorkplace), {500}, false},
    };
    // Kept in a variable outside the loop because the rig is handed a pointer into it through
    // c_str.
    const std::u16string readOnlyCedarSchedule = CellScheduleWithReadOnlyCedar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScheduleRig rig(7, false, qmt_data::RightsRestricted,
                         c.readOnlyCedar ? readOnlyCedarSchedule.c_str() : kCellSchedule);
        CPromptRecorder prompts;
        // One scripted answer is ready, and it cancels. A dialog that opens uses it up, so
        // Remaining tells whether one opened: 0 if it did, 1 if the command stopped before it.
        qmt_platform::CModalScript dialogs({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
        c.run(rig);
        EXPECT_EQ(prompts.boxIds, c.messages);
        EXPECT_EQ(dialogs.Remaining(), c.dialogOpens ? 0u : 1u);
        // Holds for the permitted cases too, since their dialog is cancelled.
        EXPECT_TRUE(rig.rest.posts.empty());
    }
}

TEST(WorkplaceInput, SettingAndRemovingByItemKind)
{
    const struct
    {
        const char* what;
        std::int32_t employee;
        int from;
        int to;
        std::int32_t workplace; // 0: remove
        const char* shape;      // empty: nothing sent
    } cases[] = {
        {"a cycle shift: exception and fixed shift", 4, 8, 8, 1, "\"shift_cycle_exception\": {\"c\""},
        {"a fixed shift is updated", 3, 4, 4, 2, "\"fixed_shift\": {\"u\""},
        {"custom shifts are updated", 3, 8, 8, 1, "\"custom_shift\": {\"u\""},
        {"removing where none has one sends nothing", 3, 8, 9, 0, ""},
        {"removing from a modified shift", 3, 5, 5, 0, "\"modified_shift\": {\"u\""},
        {"a modified shift keeps its times", 3, 5, 5, 1, "\"start_at_0\": \"07:00\""},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        qmt_plan::ScheduleItemList items;
        items.CollectShifts({rig.Employee(c.employee)}, Jan(c.from), Jan(c.to), 0, nullptr);
        // Removing goes through a function of its own; workplace 0 in the table is not passed on
        // as a null workplace.
        const int result = c.workplace == 0
                               ? RemoveWorkplaceOfItems(rig.host, items.items)
                               : SetWorkplaceOfItems(rig.host, items.items, rig.Workplace(c.workplace));
        // Having nothing to change counts as not sent: the result is -1, as for a refusal, and no
        // empty document is posted.
        if (std::string(c.shape).empty()) {
            EXPECT_EQ(result, -1) << c.what;
            EXPECT_TRUE(rig.rest.posts.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_THAT(Sent(rig), HasSubstr(c.shape)) << c.what;
    }
    // The cycle shift of the target plan: two created items, no update, the
    // fixed shift in the target plan.
    CCellRig rig;
    qmt_plan::ScheduleItemList items;
    items.CollectShifts({rig.Employee(4)}, Jan(8), Jan(8), 1, nullptr);
    std::vector<qmt_data::IItem*> created;
    std::vector<qmt_data::IItem*> updated;
    // The return value counts the items made, here 2: the exception that takes the cycle shift out
    // of its day and the fixed shift that carries the workplace.
    EXPECT_EQ(ChangeItemWorkplace(created, updated, items.items.at(0), rig.Workplace(1)), 2);
    EXPECT_TRUE(updated.empty());
    // Fatal, because the checks below index the second item. They also rely on the order: the
    // fixed shift comes after the exception, and the static_cast would not notice a swap.
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(static_cast<qmt_data::IFixedShift*>(created[1])->GetPlanType(), 1);
    EXPECT_EQ(static_cast<qmt_data::IFixedShift*>(created[1])->GetDate(), Jan(8)) << "the cycle shift's day";
    EXPECT_EQ(static_cast<qmt_data::IFixedShift*>(created[1])->GetShiftType(), rig.ShiftType(3));
    // These items were made directly and went into no document or data module, so the test has to
    // let go of them itself.
    for (qmt_data::IItem* item : created)
        item->ReleaseIfDetached();
}

// Removing the workplaces of a range leaves those of shifts the view's
// filter hides: Ash has Early at Ward A on Jan 2.
TEST(WorkplaceInput, RemovingInARangeLeavesWhatTheFilterHides)
{
    for (const bool hidden : {false, true}) {
        CCellRig rig;
        CPromptRecorder prompts;
        // The filter is given the days it hides. With Jan 2 hidden, the one shift with a workplace
        // in Jan 1 to 3 drops out, which leaves nothing to change: -1 and no post, against 0 and
        // one post with nothing hidden.
        CDayFilter filter(hidden ? std::vector<std::uint32_t>{Jan(2)} : std::vector<std::uint32_t>{});
        EXPECT_EQ(RemoveWorkplaceInRange(rig.host, {rig.Employee(1)}, Jan(1), Jan(3), 0, &filter), hidden ? -1 : 0);
        EXPECT_EQ(rig.rest.posts.size(), hidden ? 0u : 1u) << hidden;
    }
}

TEST(WorkplaceInput, ChangeableItemsFollowTheUsersRights)
{
    CCellRig restricted(7, false, qmt_data::RightsRestricted);
    qmt_plan::ScheduleItemList items;
    // Ash on Jan 2: Early and Late (category 3); Cedar on Jan 8: custom shifts.
    items.CollectShifts({restricted.Employee(1), restricted.Employee(3)}, Jan(2), Jan(8), 0, nullptr);
    ScheduleItemVector changeable;
    FilterChangeableScheduleItems(restricted.host, changeable, items.items);
    std::vector<std::u16string> names;
    for (qmt_data::IScheduleItem* item : changeable)
        names.push_back(item->GetName());
    // Comparing the whole list checks both directions: a Late or a custom shift let through would
    // add a name, and an Early wrongly dropped would take one away.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Early", u"Early", u"Early"}));
}
