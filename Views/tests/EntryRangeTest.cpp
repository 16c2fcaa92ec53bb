// Every entry that fills or changes a range of days item by item (a shift,
// an absence, a note, a custom shift or a special requirement a day) is
// bounded: a range longer than the entry's days, or more rows times days
// than its cells, is refused with its message before anything is built or
// asked, and a range at the bound goes on. One row per place.

#include "CellMenuTestSupport.h"
#include "DataEntryTestSupport.h"

#include <AbsencesDlgModel.h>
#include <CellContextMenu.h>
#include <CustomShiftDlgModel.h>
#include <DateRange.h>
#include <DialogBarInput.h>
#include <LeaveInput.h>
#include <NotesInput.h>
#include <PlanServices.h>
#include <ScheduleDataChanges.h>
#include <SendChanges.h>
#include <ShiftTypeInput.h>
#include <SpecialShiftRequirementDlg.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <set>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <string>

using namespace views_test;
namespace days = qmt_date_time::days;

namespace {

constexpr int kTooManyDays = 27063;
constexpr int kTooManyCells = 27064;
// 1 January 2025.
constexpr std::uint32_t kStart = 2460677;

// A staff of `employees` in group 2 "Ward", employed from 2025 on: shift
// type 1 "Any" and leave type 1 "Away" on every kind of day, and employee 1
// on a one-day cycle of "Any" to 2099, so that deleting the shifts of
// a range makes an exception a day.
std::u16string Staff(int employees)
{
    std::string json = R"({"shift_type": {"cu": [{"id": 1, "name": "Any", "short_name": "A")";
    for (const char* day :
         {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday", "holiday"})
        json += std::string(", \"") + day + "_part_count\": 1";
    json +=
        R"(}]}, "leave_type": {"cu": [{"id": 1, "name": "Away", "short_name": "W", "valid_days": "11111111"}]},
  "shift_cycle": {"cu": [{"id": 1, "name": "Daily", "length": 1, "unit": 0, "position": 1}]},
  "shift_cycle_element": {"cu": [{"id": 1, "shift_cycle_id": 1, "position": 0, "shift_type_id": 1}]},
  "shift_cycle_assignment": {"cu": [
    {"id": 1, "employee_id": 1, "shift_cycle_id": 1, "start": "2025-01-01", "end": "2099-12-31", "start_offset": 0}]},
  "group": {"cu": [{"id": 1, "name": "All"}, {"id": 2, "name": "Ward", "parent_group_id": 1}]},
  "employee": {"cu": [)";
    std::string periods;
    std::string memberships;
    for (int id = 1; id <= employees; ++id) {
        const std::string n = std::to_string(id);
        const std::string comma = id > 1 ? ", " : "";
        json += comma + R"({"id": )" + n + R"(, "lastname": "Member )" + n + "\"}";
        periods += comma + R"({"id": )" + n + R"(, "employee_id": )" + n +
                   R"(, "start": "2025-01-01", "end": null})";
        memberships += comma + R"({"id": )" + n + R"(, "employee_id": )" + n +
                       R"(, "group_id": 2, "start": null, "end": null})";
    }
    json += R"(]}, "employment_period": {"cu": [)" + periods + R"(]}, "membership": {"cu": [)" + memberships +
            "]}}";
    return std::u16string(json.begin(), json.end());
}

// What one place does with the days from first to last for the rig's
// employees (all of them, or the first for a place of one row); true when
// it built or sent anything.
using Entry = std::function<bool(CScheduleRig& rig, const EmployeeVector& employees, std::uint32_t first,
                                 std::uint32_t last)>;

bool Posted(const CScheduleRig& rig)
{
    return !rig.rest.posts.empty();
}

DialogBarSelection Bar(DialogBarEntry entry, std::int32_t itemId = 0)
{
    return {entry, itemId, qmt_data::WholeDay};
}

struct Place
{
    const char* name;
    Entry entry;
    bool perEmployee;   // the cells bound counts its employees
    bool buildsAtBound; // a range at the bound makes items
};

void PrintTo(const Place& place, std::ostream* out)
{
    *out << place.name;
}

std::vector<Place> Places()
{
    const auto bar = [](DialogBarSelection selection) {
        return
            [selection](CScheduleRig& rig, const EmployeeVector&, std::uint32_t first, std::uint32_t last) {
                ApplyDialogBarEntry(rig.host, {2, 0}, first, last, 0, selection);
                return Posted(rig);
            };
    };
    return {
        {"special shift requirement dialog",
         [](CScheduleRig& rig, const EmployeeVector&, std::uint32_t first, std::uint32_t last) {
             qmt_rest::CScheduleDataChanges changes;
             AddSpecialShiftRequirementChanges(changes, rig.data.GetGroups()->GetByID(2), rig.ShiftType(1),
                                               first, last, false, 2, -1);
             return HasScheduleDataChanges(changes);
         },
         false, true},
        {"absences dialog",
         [](CScheduleRig& rig, const EmployeeVector& employees, std::uint32_t first, std::uint32_t last) {
             CAbsencesDlgModel model =
                 MakeAbsencesDialogModel(rig.host, employees, 0, qmt_data::WholeDay, nullptr,
                                         rig.data.GetLeaveTypes()->GetByID(1), first, last);
             model.Confirm();
             return Posted(rig);
         },
         true, true},
        {"custom shift dialog",
         [](CScheduleRig& rig, const EmployeeVector& employees, std::uint32_t first, std::uint32_t last) {
             CCustomShiftDlgModel model(rig.host, employees, 0, nullptr);
             model.first = first;
             model.last = last;
             model.input.name = u"Fair";
             model.Confirm();
             return Posted(rig);
         },
         true, true},
        {"note dialog's new notes",
         [](CScheduleRig& rig, const EmployeeVector& employees, std::uint32_t first, std::uint32_t last) {
             qmt_rest::CScheduleDataChanges changes;
             AddNoteChanges(rig.host, changes, employees, first, last, u"Call back");
             return HasScheduleDataChanges(changes);
         },
         true, true},
        {"shift type into cells",
         [](CScheduleRig& rig, const EmployeeVector& employees, std::uint32_t first, std::uint32_t last) {
             EnterShiftTypeAndSend(rig.host, employees, first, last, 0, rig.ShiftType(1));
             return Posted(rig);
         },
         true, true},
        {"leave type into cells",
         [](CScheduleRig& rig, const EmployeeVector& employees, std::uint32_t first, std::uint32_t last) {
             EnterLeaveType(rig.host, employees, first, last, 0, rig.data.GetLeaveTypes()->GetByID(1),
                            qmt_data::WholeDay);
             return Posted(rig);
         },
         true, true},
        {"dialog bar: shift type on a group row", bar(Bar(DialogBarEntry::ShiftType, 1)), true, true},
        {"dialog bar: leave type on a group row", bar(Bar(DialogBarEntry::LeaveType, 1)), true, true},
        // The cycle's shifts of the range become exceptions, one a day.
        {"dialog bar: delete shifts on a group row", bar(Bar(DialogBarEntry::DeleteShifts)), true, true},
        {"dialog bar: remove workplaces on a group row", bar(Bar(DialogBarEntry::RemoveWorkplace)), true,
         false},
        // The staff has no absences and no notes: a deletion at the bound
        // finds nothing, one beyond it is refused before it looks.
        {"dialog bar: delete absences on a group row", bar(Bar(DialogBarEntry::DeleteAbsences)), true, false},
        {"dialog bar: delete notes on a group row", bar(Bar(DialogBarEntry::DeleteNotes)), true, false},
        // The menu collects the row's cycle shifts, and removing them makes an
        // exception a day.
        {"cell menu of an employee row, its shifts removed",
         [](CScheduleRig& rig, const EmployeeVector& employees, std::uint32_t first, std::uint32_t last) {
             CScopedCellMenuChooser chooser(
                 [](const CCellContextMenu& menu) { return FindMenuCommand(menu.Root(), "30091"); });
             ShowEmployeeCellContextMenu(rig.host, employees.front()->GetID(), first, last, 0, nullptr);
             return Posted(rig);
         },
         false, true},
    };
}

class EntryRangeTest : public ::testing::TestWithParam<Place>
{
};

struct EntryRun
{
    bool built = false;
    std::vector<int> boxes;
    bool posted = false;
};

EntryRun RunPlace(const Place& place, int staff, std::size_t employeesUsed, std::uint32_t days)
{
    const std::u16string schedule = Staff(staff);
    CScheduleRig rig(1, true, qmt_data::RightsFull, schedule.c_str());
    qmt_plan::SetPlanServices({&rig.data, &rig.settings, {}, {}});
    rig.settings.SetBool("ViewGroupCellEnableDataInput", true);
    rig.settings.SetInt("ViewDataInputExistingItemHandling", 1);
    CPromptRecorder prompts;
    prompts.existingAnswer = kExistingItemsKeep;
    EmployeeVector employees;
    for (std::size_t id = 1; id <= employeesUsed; ++id)
        employees.push_back(rig.Employee(std::int32_t(id)));
    EntryRun run;
    run.built = place.entry(rig, employees, kStart, kStart + days - 1);
    run.boxes = prompts.boxIds;
    run.posted = Posted(rig);
    qmt_plan::SetPlanServices({});
    return run;
}

bool Shows(const EntryRun& run, int id)
{
    return std::find(run.boxes.begin(), run.boxes.end(), id) != run.boxes.end();
}

} // namespace

TEST_P(EntryRangeTest, ARangeBeyondTheBoundIsRefusedBeforeAnythingIsBuilt)
{
    const Place& place = GetParam();

    // At the bound, for one employee: no refusal; an entry that makes items
    // makes them.
    const EntryRun atBound = RunPlace(place, 1, 1, days::MaximumEntryDays);
    EXPECT_FALSE(Shows(atBound, kTooManyDays) || Shows(atBound, kTooManyCells));
    EXPECT_EQ(atBound.built, place.buildsAtBound);

    // A day more: the message, and nothing built, asked or sent.
    const EntryRun dayMore = RunPlace(place, 1, 1, days::MaximumEntryDays + 1);
    EXPECT_EQ(dayMore.boxes, std::vector<int>{kTooManyDays});
    EXPECT_FALSE(dayMore.built);
    EXPECT_FALSE(dayMore.posted);

    if (!place.perEmployee)
        return;
    // 150 employees on 3,334 days are more cells than an entry fills
    // (3,333 days would be within them: DateRange's own test).
    const std::uint32_t withinCells = std::uint32_t(days::MaximumEntryCells / 150);
    const EntryRun manyBeyond = RunPlace(place, 150, 150, withinCells + 1);
    EXPECT_EQ(manyBeyond.boxes, std::vector<int>{kTooManyCells});
    EXPECT_FALSE(manyBeyond.built);
    EXPECT_FALSE(manyBeyond.posted);
}

INSTANTIATE_TEST_SUITE_P(Places, EntryRangeTest, ::testing::ValuesIn(Places()),
                         [](const ::testing::TestParamInfo<Place>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

namespace {

// One employee, 1, of group 2 "Ward", employed from 2024 on, with a shift,
// an absence and a note on the day before the range, its first day, a day
// in its middle, its last day and the day after it; the range is as long as
// an entry may be. The items of a day have the id of its place in that row
// (10 to 14 for the shifts, 20 to 24 for the absences, 30 to 34 for the
// notes).
constexpr std::uint32_t kLongLast = kStart + days::MaximumEntryDays - 1;
const std::uint32_t kLongRangeDays[] = {kStart - 1, kStart, kStart + 1800, kLongLast, kLongLast + 1};

std::u16string LongRangeStaff()
{
    using plan_test::CFixtureSchedule;
    std::string shifts, absences, notes;
    for (int i = 0; i < 5; ++i) {
        const std::string comma = i > 0 ? ", " : "";
        const std::string date = CFixtureSchedule::Date(kLongRangeDays[i]);
        shifts += comma + R"({"id": )" + std::to_string(10 + i) +
                  R"(, "employee_id": 1, "shift_type_id": 1, "plan_type": 0, "date": )" + date + "}";
        absences += comma + R"({"id": )" + std::to_string(20 + i) +
                    R"(, "employee_id": 1, "leave_type_id": 1, "time_of_day": 0, "plan_type": 0, "date": )" +
                    date + "}";
        notes += comma + R"({"id": )" + std::to_string(30 + i) + R"(, "employee_id": 1, "text": "n", "date": )" +
                 date + "}";
    }
    std::string json = R"({"shift_type": {"cu": [{"id": 1, "name": "Any", "short_name": "A")";
    for (const char* day :
         {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday", "holiday"})
        json += std::string(", \"") + day + "_part_count\": 1";
    json += R"(}]}, "leave_type": {"cu": [{"id": 1, "name": "Away", "short_name": "W", "valid_days": "11111111"}]},
  "group": {"cu": [{"id": 1, "name": "All"}, {"id": 2, "name": "Ward", "parent_group_id": 1}]},
  "employee": {"cu": [{"id": 1, "lastname": "Member"}]},
  "employment_period": {"cu": [{"id": 1, "employee_id": 1, "start": "2024-01-01", "end": null}]},
  "membership": {"cu": [{"id": 1, "employee_id": 1, "group_id": 2, "start": null, "end": null}]},
  "fixed_shift": {"cu": [)" + shifts + R"(]}, "absence": {"cu": [)" + absences + R"(]}, "note": {"cu": [)" +
            notes + "]}}";
    return std::u16string(json.begin(), json.end());
}

// The ids a posted document deletes of one data type.
std::set<int> DeletedIds(const std::u16string& changes, const char* typeKey)
{
    const QJsonObject document = QJsonDocument::fromJson(QString::fromStdU16String(changes).toUtf8()).object();
    std::set<int> ids;
    for (const QJsonValue id : document.value(QLatin1String(typeKey)).toObject().value(QLatin1String("d")).toArray())
        ids.insert(id.toInt());
    return ids;
}

} // namespace

// A deletion of the dialog bar over the longest range an entry may span, on
// the employee's row and on its group's row, takes the items of every day of
// the range, its first and its last day included, and none of the days just
// outside it.
TEST(LongRangeDeletion, TheDialogBarDeletesEveryItemOfTheRangeAndNoneBeyond)
{
    struct Case
    {
        const char* what;
        DialogBarEntry entry;
        const char* typeKey;
        int firstId; // the id of the day before the range
    } cases[] = {
        {"shifts", DialogBarEntry::DeleteShifts, "fixed_shift", 10},
        {"absences", DialogBarEntry::DeleteAbsences, "absence", 20},
        {"notes", DialogBarEntry::DeleteNotes, "note", 30},
    };
    const std::u16string schedule = LongRangeStaff();
    for (const Case& c : cases) {
        for (const SelectionRow row : {SelectionRow{0, 1}, SelectionRow{2, 0}}) {
            SCOPED_TRACE(std::string(c.what) + (row.groupId != 0 ? " on the group row" : " on the employee row"));
            CScheduleRig rig(1, true, qmt_data::RightsFull, schedule.c_str());
            rig.settings.SetBool("ViewGroupCellEnableDataInput", true);
            CPromptRecorder prompts;
            // Selected from the last day back to the first, as a drag to the
            // left ends.
            EXPECT_EQ(ApplyDialogBarEntry(rig.host, row, kLongLast, kStart, 0, Bar(c.entry)), DataInputOutcome::Sent);
            EXPECT_TRUE(prompts.boxIds.empty());
            ASSERT_EQ(rig.rest.posts.size(), 1u);
            EXPECT_EQ(DeletedIds(rig.rest.posts[0].changes, c.typeKey),
                      (std::set<int>{c.firstId + 1, c.firstId + 2, c.firstId + 3}));
        }
    }
}
