#include "RosterList.h"

#include "PlanFixture.h"

#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_filters.h>

using namespace qmt_plan;
using namespace plan_test;

namespace {

// A filter with the given rules that hides nothing by itself.
class CRuleFilter final : public qmt_filters::IFilter
{
public:
    CRuleFilter(int shiftRule, int leaveRule) : m_shiftRule(shiftRule), m_leaveRule(leaveRule) {}
    bool TestItem(qmt_data::IScheduleItem*, bool) override { return false; }
    bool IsShiftTypeHidden(qmt_data::IShiftType*) override { return m_shiftRule == 1; }
    bool IsLeaveTypeHidden(qmt_data::ILeaveType*) override { return m_leaveRule == 1; }
    std::int32_t GetShiftTypeRule() override { return m_shiftRule; }
    std::int32_t GetLeaveTypeRule() override { return m_leaveRule; }
    std::int32_t GetOvertimeRule() override { return 0; }
    const char16_t* GetDisplayName() override { return u"rules"; }
    std::int32_t GetID() const override { return -1; }
    void Release() override {}

private:
    int m_shiftRule;
    int m_leaveRule;
};

CFixtureSchedule RosterFixture()
{
    CFixtureSchedule s = PlanFixture();
    s.ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8)
        .FixedShift(10, 1, 1, Day(2024, 1, 3))
        .FixedShift(11, 1, 1, Day(2024, 1, 5))
        .FixedShift(12, 1, 1, Day(2024, 1, 5))
        .FixedShift(13, 2, 2, Day(2024, 1, 5))
        .CustomShift(10, 2, Day(2024, 1, 8), "Fair", "F", 9 * 60, 12 * 60, 3);
    // 50 writes Ash, reads Birch, and sees other absences anonymised.
    s.User(50, 50, "restricted", "\"read_only_absences_display\": 1");
    s.EmployeeAccess(50, 50, 1, "read-and-write").EmployeeAccess(51, 50, 2, "read-only");
    s.User(51, 51, "read-only", "\"read_only_absences_display\": 1");
    // Read-only users who see absences in detail (52) or not at all (53).
    s.User(52, 52, "read-only", "\"read_only_absences_display\": 0");
    s.User(53, 53, "read-only", "\"read_only_absences_display\": 2");
    // A full user whose display of absences would anonymise them.
    s.User(54, 54, "full", "\"read_only_absences_display\": 1");
    return s;
}

class Roster : public ::testing::Test
{
protected:
    Roster() : env(RosterFixture()) { env.LogIn(40, 0); }

    std::unique_ptr<CRosterList> Load(qmt_filters::IFilter* filter = nullptr)
    {
        auto list = std::make_unique<CRosterList>(u"Custom", u"Absences", u"Free");
        list->employees->m_selectedGroups = {env.Group(1)};
        list->employees->Update();
        list->Load(filter);
        return list;
    }
    static std::vector<std::u16string> Rows(const CRosterList& list)
    {
        std::vector<std::u16string> rows;
        for (const auto& row : list.items)
            rows.push_back(row->text);
        return rows;
    }
    static std::vector<std::u16string> Cells(const CRosterListItem& row, std::uint32_t date)
    {
        std::vector<std::u16string> names;
        if (const auto* cells = row.CellsOn(date))
            for (const auto& cell : *cells)
                names.push_back(cell->employee->GetLastname());
        return names;
    }

    CPlanTestEnvironment env;
};

TEST_F(Roster, RowsFollowTheSettingsTheFilterAndTheUser)
{
    EXPECT_EQ(Rows(*Load()), (std::vector<std::u16string>{u"Early", u"Late", u"Custom", u"Vacation"}));
    struct Case
    {
        int shiftRule, leaveRule;
        std::vector<std::u16string> rows;
    } cases[] = {
        {2, 0, {u"Custom", u"Vacation"}},
        {3, 0, {u"Early", u"Late", u"Vacation"}},
        {1, 0, {u"Vacation"}},
        {0, 1, {u"Early", u"Late", u"Custom"}},
        {0, 2, {u"Early", u"Late", u"Custom", u"Vacation"}}, // only rule 1 takes the absences away
    };
    for (const Case& c : cases) {
        CRuleFilter filter(c.shiftRule, c.leaveRule);
        EXPECT_EQ(Rows(*Load(&filter)), c.rows) << c.shiftRule << "/" << c.leaveRule;
    }
    CItemFilter lateAndVacation([](qmt_data::IScheduleItem*, bool) { return false; }, {2}, {1});
    EXPECT_EQ(Rows(*Load(&lateAndVacation)), (std::vector<std::u16string>{u"Early", u"Custom"}))
        << "the types the filter hides";
    env.settings.SetString("RosterViewItemDisplayNameFormat", u"%1 #%2");
    env.settings.SetBool("RosterViewShowNonWorkingEmployees", true);
    env.settings.SetBool("RosterViewShowCustomShifts", false);
    EXPECT_EQ(Rows(*Load()), (std::vector<std::u16string>{u"Early #1", u"Late #2", u"Vacation #1", u"Free"}));

    env.LogIn(51, 1); // read-only everywhere, anonymised: no leave-type rows
    env.settings.Remove("RosterViewShowNonWorkingEmployees");
    EXPECT_EQ(Rows(*Load()), (std::vector<std::u16string>{u"Early #1", u"Late #2", u"Absences"}));
    env.LogIn(50, 2); // writes some employees: both
    EXPECT_EQ(Rows(*Load()),
              (std::vector<std::u16string>{u"Early #1", u"Late #2", u"Vacation #1", u"Absences"}));
    // Read-only users by their display of absences (51 anonymised, 52 in
    // detail, 53 hidden), a full user whose display would anonymise (54:
    // he writes every employee), and nobody logged in.
    const struct
    {
        int collaborator; // -1: nobody
        int rights;
        std::vector<std::u16string> rows;
    } users[] = {
        {52, 1, {u"Early #1", u"Late #2", u"Vacation #1"}},
        {53, 1, {u"Early #1", u"Late #2"}},
        {54, 0, {u"Early #1", u"Late #2", u"Vacation #1"}},
        {-1, 0, {u"Early #1", u"Late #2", u"Vacation #1"}},
    };
    for (const auto& user : users) {
        if (user.collaborator < 0)
            env.LogOut();
        else
            env.LogIn(user.collaborator, user.rights);
        EXPECT_EQ(Rows(*Load()), user.rows) << "user " << user.collaborator;
    }

    env.LogIn(51, 1);
    env.settings.SetBool("RosterViewShowAbsences", false);
    EXPECT_EQ(Rows(*Load()), (std::vector<std::u16string>{u"Early #1", u"Late #2"})) << "no absence rows";
    env.LogIn(40, 0);
    env.settings.SetBool("RosterViewShowShiftTypeShifts", false);
    env.settings.SetBool("RosterViewShowCustomShifts", true);
    EXPECT_EQ(Rows(*Load()), std::vector<std::u16string>{u"Custom"}) << "no shift-type rows";
}

// Shift-type and leave-type rows in the types' order of positions; equal
// positions by the caption ignoring case, equal captions by id. Hidden types
// have no row.
TEST(RosterRows, TypesFollowPositionThenCaptionThenIdAndHiddenOnesHaveNoRow)
{
    CFixtureSchedule s = RosterFixture();
    s.Add("shift_type", "\"id\": 6, \"name\": \"dawn\", \"short_name\": \"d\", \"position\": 1")
        .Add("shift_type", "\"id\": 5, \"name\": \"Dawn\", \"short_name\": \"D\", \"position\": 1")
        .Add("shift_type", "\"id\": 3, \"name\": \"Aardvark\", \"short_name\": \"A\", \"position\": 9")
        .Add("shift_type", "\"id\": 4, \"name\": \"Gone\", \"short_name\": \"G\", \"position\": 0, \"hidden\": true")
        .Add("leave_type", "\"id\": 3, \"name\": \"Sick\", \"short_name\": \"S\", \"position\": 1")
        .Add("leave_type", "\"id\": 2, \"name\": \"Away\", \"short_name\": \"W\", \"position\": 0, \"hidden\": true");
    CPlanTestEnvironment local(s);
    local.LogIn(40, 0);
    CRosterList list(u"Custom", u"Absences", u"Free");
    list.Load(nullptr);
    std::vector<std::u16string> rows;
    for (const auto& row : list.items)
        rows.push_back(row->text);
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"Dawn", u"dawn", u"Early", u"Late", u"Aardvark", u"Custom",
                                                 u"Sick", u"Vacation"}));
}

// The day classes of the non-working row replace the working week, they do
// not add to it: Birch, whose model is free on Fridays, is listed on a
// Friday by default and by the class 4, not by the classes 5 and 6.
TEST(RosterRows, TheNonWorkingDayClassesReplaceTheWorkingWeek)
{
    CFixtureSchedule s = RosterFixture();
    s.Model(2, "11110000").WorkingTime(2, 2, 2);
    CPlanTestEnvironment local(s);
    local.LogIn(40, 0);
    local.settings.SetBool("RosterViewShowNonWorkingEmployees", true);
    const std::uint32_t friday = Day(2024, 1, 5);
    const struct
    {
        const char16_t* classes;
        bool listed;
    } cases[] = {{u"", true}, {u"4", true}, {u"5,6", false}};
    for (const auto& c : cases) {
        local.settings.SetString("RosterViewNonWorkingEmployeesWeekday", c.classes);
        CRosterList list(u"Custom", u"Absences", u"Free");
        list.employees->m_selectedGroups = {local.Group(1)};
        list.employees->Update();
        list.Load(nullptr);
        list.EnsureDateLoaded(friday);
        std::vector<std::u16string> free;
        if (const auto* cells = list.items.back()->CellsOn(friday))
            for (const auto& cell : *cells)
                free.push_back(cell->employee->GetLastname());
        EXPECT_EQ(free, c.listed ? std::vector<std::u16string>{u"Birch"} : std::vector<std::u16string>{})
            << "classes " << std::string(c.classes, c.classes + std::char_traits<char16_t>::length(c.classes));
    }
}

TEST_F(Roster, CellsRowCountsAndLines)
{
    auto list = Load();
    const std::uint32_t jan5 = Day(2024, 1, 5);
    CRosterListItem& early = *list->items[0];
    CRosterListItem& late = *list->items[1];
    // Two Early shifts of Ash on the 5th are two cells, two lines.
    EXPECT_EQ(list->GetItemRowCount(&early, kJan1, Day(2024, 1, 7)), 2u);
    EXPECT_EQ(Cells(early, jan5), (std::vector<std::u16string>{u"Ash", u"Ash"}));
    EXPECT_EQ(Cells(late, jan5), std::vector<std::u16string>{u"Birch"});
    EXPECT_EQ(Cells(*list->items[2], Day(2024, 1, 8)), std::vector<std::u16string>{u"Birch"});
    EXPECT_EQ(Cells(*list->items[3], Day(2024, 1, 4)), std::vector<std::u16string>{u"Ash"});
    // Notes and birthdays of a full user.
    EXPECT_NE(early.CellsOn(jan5)->at(0)->note, nullptr);
    EXPECT_TRUE(early.CellsOn(Day(2024, 1, 3))->at(0)->birthday);

    // A row is as tall as its fullest day of the period asked, the last day
    // counted, and each period keeps its own count.
    const struct
    {
        std::uint32_t first, last;
        unsigned lines;
    } periods[] = {{kJan1, Day(2024, 1, 7), 2u},
                   {kJan1, Day(2024, 1, 4), 1u},
                   {kJan1, jan5, 2u},
                   {Day(2024, 1, 6), Day(2024, 1, 7), 1u}}; // the same last day, nothing before it
    for (const auto& period : periods)
        EXPECT_EQ(list->GetItemRowCount(&early, period.first, period.last), period.lines)
            << "days " << period.first - kJan1 + 1 << " to " << period.last - kJan1 + 1;

    // Lines over the week: Early 2, Late 1, Custom 1 (empty), Vacation 1.
    const int rows[] = {0, 0, 1, 2, 3, -1};
    for (int line = 0; line < 6; ++line)
        EXPECT_EQ(list->GetItemIndexAtRow(line, kJan1, Day(2024, 1, 7)), rows[line]) << "line " << line;
    EXPECT_EQ(list->GetItemIndexAtRow(-1, kJan1, Day(2024, 1, 7)), -1);
    list->hideEmptyItems = true;
    list->rowCounts.clear();
    EXPECT_EQ(list->GetItemRowCount(list->items[2].get(), kJan1, Day(2024, 1, 7)), 0u);
    EXPECT_EQ(list->GetItemAtRow(3, kJan1, Day(2024, 1, 7)), list->items[3].get());
    EXPECT_EQ(list->FindItemIndex(RosterShiftType, 2), 1);
    EXPECT_EQ(list->FindItemIndex(RosterLeaveType, 1), 3);
    EXPECT_EQ(list->FindItemIndex(RosterAbsences, 0), -1);
    EXPECT_EQ(list->FindItemIndex(RosterCustomShifts, 12), 2) << "the row of its kind, whatever the id";
    EXPECT_EQ(list->FindItemIndex(RosterShiftType, 99), -1) << "no shift type of that id";
    EXPECT_EQ(list->FindItemIndex(RosterLeaveType, 99), -1) << "no leave type of that id";
}

TEST_F(Roster, AnonymisedAbsencesAndPermissionsOfARestrictedUser)
{
    CFixtureSchedule schedule = RosterFixture();
    schedule.Absence(40, 2, 1, Day(2024, 1, 4));
    CPlanTestEnvironment local(schedule);
    local.LogIn(50, 2);
    auto list = std::make_unique<CRosterList>(u"Custom", u"Absences", u"Free");
    list->employees->m_selectedGroups = {local.Group(1)};
    list->employees->Update();
    list->Load(nullptr);
    ASSERT_EQ(Rows(*list),
              (std::vector<std::u16string>{u"Early", u"Late", u"Custom", u"Vacation", u"Absences"}));
    const std::uint32_t jan4 = Day(2024, 1, 4);
    list->EnsureDateLoaded(jan4);
    EXPECT_EQ(Cells(*list->items[3], jan4), std::vector<std::u16string>{u"Ash"});   // written: in detail
    EXPECT_EQ(Cells(*list->items[4], jan4), std::vector<std::u16string>{u"Birch"}); // read only: anonymised
    EXPECT_TRUE(list->items[4]->CellsOn(jan4)->at(0)->anonymised);
}

// What the roster shows of Ash (birthday on the 3rd, an absence on the 4th,
// a note on the 5th) to users who may only read him: absences in detail,
// anonymised or not at all, notes only with the read-only-notes permission,
// birthdays only under the master-data rule.
TEST_F(Roster, AbsencesNotesAndBirthdaysFollowTheUsersRightsOnTheEmployee)
{
    struct Case
    {
        int collaborator, rights;
        const char16_t* absenceRow; // null: the absence is shown nowhere
        bool note, birthday;
    } cases[] = {
        {7, 2, u"Vacation", false, true},  // absences shown, read-only notes not
        {8, 2, u"Absences", true, true},   // absences anonymised
        {9, 2, nullptr, true, true},       // absences hidden
        {30, 2, u"Vacation", true, true},  // may see read-only notes
        {20, 2, u"Vacation", true, false}, // no master data of read-only employees
        {21, 2, u"Vacation", true, true},  // ... but writes Ash
        {22, 2, u"Vacation", true, false}, // no master data at all
        {40, 0, u"Vacation", true, true},  // a full user
    };
    const std::uint32_t birthday = Day(2024, 1, 3), absent = Day(2024, 1, 4), noted = Day(2024, 1, 5);
    for (const Case& c : cases) {
        env.LogIn(c.collaborator, c.rights);
        auto list = Load();
        list->EnsureDateLoaded(noted);
        std::vector<std::u16string> absenceRows;
        bool note = false, shown = false, birthdayShown = false;
        for (const auto& row : list->items) {
            for (const std::u16string& name : Cells(*row, absent))
                if (name == u"Ash" && (row->kind == RosterLeaveType || row->kind == RosterAbsences))
                    absenceRows.push_back(row->text);
            if (row->kind != RosterShiftType)
                continue;
            if (const auto* cells = row->CellsOn(noted))
                for (const auto& cell : *cells)
                    note = note || cell->note != nullptr;
            if (const auto* cells = row->CellsOn(birthday))
                for (const auto& cell : *cells) {
                    shown = true;
                    birthdayShown = birthdayShown || cell->birthday;
                }
        }
        const int row = int(&c - cases);
        EXPECT_EQ(absenceRows,
                  c.absenceRow ? std::vector<std::u16string>{c.absenceRow} : std::vector<std::u16string>{})
            << "user " << c.collaborator;
        EXPECT_EQ(note, c.note) << "user " << c.collaborator;
        ASSERT_TRUE(shown) << row;
        EXPECT_EQ(birthdayShown, c.birthday) << "user " << c.collaborator;
    }
}

// The filter judges an absence the roster shows anonymised as such.
TEST_F(Roster, TheFilterJudgesAnonymisedAbsencesAsAnonymised)
{
    const struct
    {
        int collaborator, rights;
        bool anonymised;
    } cases[] = {{40, 0, false}, {7, 2, false}, {8, 2, true}};
    for (const auto& c : cases) {
        env.LogIn(c.collaborator, c.rights);
        std::vector<bool> hints;
        CItemFilter filter([&](qmt_data::IScheduleItem* item, bool anonymised) {
            if (item->IsAbsence())
                hints.push_back(anonymised);
            return false;
        });
        auto list = Load(&filter);
        list->EnsureDateLoaded(Day(2024, 1, 4));
        EXPECT_EQ(hints, std::vector<bool>{c.anonymised}) << "user " << c.collaborator;
    }
}

TEST_F(Roster, NonWorkingEmployeesByDayClass)
{
    env.settings.SetBool("RosterViewShowNonWorkingEmployees", true);
    const std::uint32_t saturday = Day(2024, 1, 6), feast = Day(2024, 1, 10), monday = Day(2024, 1, 8);
    struct Case
    {
        const char16_t* weekdays;
        std::uint32_t date;
        bool listed;
    } cases[] = {
        {u"", saturday, false},
        {u"", feast, false},
        {u"5,6,7", saturday, true}, // a half holiday: the weekday
        {u"5,6,7", feast, true},
        {u"5,6,7", monday, false},
        {u"5,6", feast, false},
        {u"7", saturday, false}, // a half holiday is not of the holiday day class
        {u"7", Day(2024, 1, 3), false},
    };
    for (const Case& c : cases) {
        env.settings.SetString("RosterViewNonWorkingEmployeesWeekday", c.weekdays);
        auto list = Load();
        list->EnsureDateLoaded(c.date);
        EXPECT_EQ(Cells(*list->items.back(), c.date).size(), c.listed ? 1u : 0u)
            << "day " << c.date - kJan1 + 1;
    }
}

TEST_F(Roster, DatesLoadInBlocksUpToTheLoadedOnes)
{
    auto list = Load();
    const std::uint32_t jan15 = Day(2024, 1, 15);
    list->EnsureDateLoaded(jan15);
    EXPECT_EQ(*list->loadedDates.begin(), jan15 - 20);
    EXPECT_EQ(*list->loadedDates.rbegin(), jan15 + 30);
    list->EnsureDateLoaded(jan15 + 36); // five days after the block
    EXPECT_EQ(list->loadedDates.size(), 51u + 36u);
    EXPECT_EQ(*list->loadedDates.rbegin(), jan15 + 66);
    list->lookBackDays = 0;
    list->EnsureDateLoaded(jan15 - 30);
    EXPECT_EQ(*list->loadedDates.begin(), jan15 - 30);
    EXPECT_EQ(list->loadedDates.count(jan15 - 21), 1u); // the block ends before the loaded dates
    list->GetItemRowCount(list->items[0].get(), jan15, jan15);
    list->ClearCellData();
    EXPECT_TRUE(list->loadedDates.empty());
    EXPECT_TRUE(list->rowCounts.empty()) << "counts of the cleared cells";
    EXPECT_EQ(list->items.size(), 4u);
}

} // namespace
