/*
 * Checks the one-line texts that CInfoBarTextFormatter builds for dates, employee cells, roster
 * items, selections, utilisation and statistics. The fixture extends the shared January 2024
 * schedule, logs a user in and loads the formatter's settings; each test then compares whole lines
 * or their ends. The formatter is handed neither settings nor user directly, so a test that
 * changes a setting or logs in someone else calls LoadSettings again before the next expectation.
 * A line runs from the date label through the name to details set off by " --- ".
 */
#include "InfoBarTextFormatter.h"

#include "PlanFixture.h"
#include "RosterCellData.h"
#include "RosterList.h"
#include "ScheduleDateData.h"

#include <Clock.h>
#include <gtest/gtest.h>
#include <qmt_data.h>

using namespace qmt_plan;
using namespace plan_test;

namespace {

// Texts of the resource library read "S<id>" here.
class InfoBar : public ::testing::Test
{
protected:
    // Date, time and decimal formats are pinned first, because the expected texts spell them out
    // ("08.01.2024", "06:00-14:00", "8,00h"). Log-in and LoadSettings come last, so that the
    // formatter starts from the finished environment.
    InfoBar() : env(Fixture())
    {
        env.settings.SetString("DateFormatAlways", u"d.m.Y");
        env.settings.SetString("TimeFormatAlways", u"H:i");
        env.settings.SetString("DecimalSeparatorAlways", u",");
        env.LogIn(40, 0);
        formatter.LoadSettings();
    }
    static CFixtureSchedule Fixture()
    {
        CFixtureSchedule s = PlanFixture();
        // Each entry feeds one expected line: the ban on the 22nd has no reason and gives no
        // parentheses, while the two on the 23rd overlap so that their reasons must be joined as
        // "Audit / Inventory". The custom shift runs from minute 540 to 720, shown as 09:00-12:00
        // with 3,00h.
        s.LeaveBan(1, 2, Day(2024, 1, 22), Day(2024, 1, 22))
            .LeaveBan(2, 2, Day(2024, 1, 23), Day(2024, 1, 23), "Audit")
            .LeaveBan(3, 1, Day(2024, 1, 23), Day(2024, 1, 24), "Inventory")
            .Absence(20, 1, 1, Day(2024, 1, 16), 2)
            .CustomShift(20, 1, Day(2024, 1, 17), "Fair", "F", 9 * 60, 12 * 60, 3, 0, "\"workplace_id\": 1")
            .FixedShift(20, 1, 1, Day(2024, 1, 18), 0, 1);
        return s;
    }
    // Builds the record of a single day and formats it under the same plan type. The list is
    // emptied first because records[0] has to be the day just asked for, not one left from an
    // earlier call.
    std::u16string Employee(std::uint32_t date, std::int32_t planType = 0, int employee = 1)
    {
        records.clear();
        CEmployeeScheduleDateData::CreateRange(records, env.Employee(employee), date, date, nullptr, planType,
                                               {env.Group(2)}, true, kKindEverything, false, false);
        return formatter.GetEmployeeDateText(*records[0], date, planType, u"Ash");
    }

    // Declared before the formatter, so it is constructed first and destroyed after it.
    CPlanTestEnvironment env;
    CInfoBarTextFormatter formatter;
    CEmployeeScheduleDateData::Records records;
};

TEST_F(InfoBar, PlanPrefixDateLabelAndExtras)
{
    // Makes the 10th today until the test ends; the 8th, used in the other expectations, therefore
    // carries no word for today.
    qmt_clock::CFixedClock clock(2024, 1, 10);
    const std::uint32_t monday = Day(2024, 1, 8);
    EXPECT_EQ(formatter.GetDateText(monday, 0, false), u"S1000 08.01.2024");
    EXPECT_EQ(formatter.GetDateText(monday, 1, false), u"S26011: S1000 08.01.2024");
    // The third argument suppresses the plan prefix that plan type 1 otherwise puts in front.
    EXPECT_EQ(formatter.GetDateText(monday, 1, true), u"S1000 08.01.2024");
    // Today's holiday: its name and the word for today.
    EXPECT_EQ(formatter.GetDateText(Day(2024, 1, 10), 0, false), u"S1002 10.01.2024 (Feast; S26000)");
    env.settings.SetString("InfoBarDateInfoFormat", u"%2, %1 %4"); // names an insert that does not exist
    // The unusable format is dropped as a whole: the text is the same as before the setting was
    // made.
    formatter.LoadSettings();
    EXPECT_EQ(formatter.GetDateText(monday, 0, false), u"S1000 08.01.2024");
    env.settings.SetString("InfoBarDateInfoFormat", u"%2, %1");
    // A valid format is followed literally: %2 gives the weekday, here from text 1020 instead of
    // 1000, and %1 the date.
    formatter.LoadSettings();
    EXPECT_EQ(formatter.GetDateText(monday, 0, false), u"S1020, 08.01.2024");
}

TEST_F(InfoBar, EmployeeCellLines)
{
    // Weekday texts count from 1000 for Monday, so Wednesday the 3rd reads S1002. That day is both
    // a half holiday and Ash's birthday, which share one pair of parentheses, and having no entry
    // it ends after the name.
    const struct
    {
        std::uint32_t date;
        std::u16string text;
    } cases[] = {
        {Day(2024, 1, 3), u"S1002 03.01.2024 (Morning off; S26030) Ash"},
        {Day(2024, 1, 22), u"S1000 22.01.2024 Ash --- S26040"},
        {Day(2024, 1, 23), u"S1001 23.01.2024 Ash --- S26040 (Audit / Inventory)"},
        {Day(2024, 1, 16), u"S1001 16.01.2024 Ash --- Vacation (S26091)"},
        {Day(2024, 1, 2), u"S1001 02.01.2024 Ash --- Early (06:00-14:00; 8,00h)"},
        {Day(2024, 1, 18), u"S1003 18.01.2024 Ash --- Early (Ward desk; 06:00-14:00; 8,00h)"},
        {Day(2024, 1, 17), u"S1002 17.01.2024 Ash --- Fair (Ward desk; 09:00-12:00; 3,00h)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Employee(c.date), c.text);
    // A custom shift with a workplace keeps its own template.
    env.settings.SetString("InfoBarModifiedShiftWorkplaceFormat", u"%1 at %4");
    formatter.LoadSettings();
    // Index 6 is the custom shift on the 17th; a case inserted before it would shift this
    // expectation to another day.
    EXPECT_EQ(Employee(Day(2024, 1, 17)), cases[6].text);
    // Outside the employment: not employed.
    EXPECT_EQ(Employee(Day(2024, 1, 12), 0, 2), u"S1004 12.01.2024 Ash --- S26060");
    // Not a member of the selected group.
    env.settings.SetBool("ShowBirthdayIndicator", false);
    formatter.LoadSettings();
    records.clear();
    // Birch is employed on the 8th but has no membership, so the names of the requested groups
    // appear in brackets. The empty name leaves no extra space in the line.
    CEmployeeScheduleDateData::CreateRange(records, env.Employee(2), Day(2024, 1, 8), Day(2024, 1, 8),
                                           nullptr, 0, {env.Group(2), env.Group(3)}, false, kKindEverything,
                                           false, false);
    EXPECT_EQ(formatter.GetEmployeeDateText(*records[0], Day(2024, 1, 8), 0, u""),
              u"S1000 08.01.2024 --- [Ward, Office]");
}

TEST_F(InfoBar, AnonymisedAbsencesAndRosterLines)
{
    CRosterCellData cell;
    cell.employee = env.Employee(1);
    CEmployeeScheduleDateData::Records range;
    CEmployeeScheduleDateData::CreateRange(range, env.Employee(1), Day(2024, 1, 16), Day(2024, 1, 16),
                                           nullptr, 0, {}, true, kKindEverything, false, false);
    // The cell gets its own copy, leaving the original with the record in range.
    cell.scheduleItem = (*range[0]->scheduleItems.begin())->Clone();
    cell.anonymised = true;
    cell.birthday = true;
    const std::uint32_t date = Day(2024, 1, 16);
    // The cell's flags decide, not the date: the birthday text appears although Ash was born on
    // the 3rd, and the absence name gives way to S890 while its status S26091 stays.
    EXPECT_EQ(formatter.GetRosterItemText(nullptr, &cell, date, 0, u"Ash"),
              u"S1001 16.01.2024 (S26030) Ash --- S890 (S26091)");
    CRosterListItem row;
    row.text = u"Free";
    EXPECT_EQ(formatter.GetRosterItemText(&row, nullptr, date, 0, u""), u"S1001 16.01.2024 --- Free");

    // The employee line names the absence as the record says: a restricted
    // user with read access to Ash sees it (7) or sees it anonymised (8).
    const struct
    {
        int collaborator;
        std::u16string text;
    } users[] = {
        {7, u"S1001 16.01.2024 Ash --- Vacation (S26091)"},
        {8, u"S1001 16.01.2024 Ash --- S890 (S26091)"},
    };
    for (const auto& user : users) {
        env.LogIn(user.collaborator, 2);
        formatter.LoadSettings();
        EXPECT_EQ(Employee(date), user.text) << "user " << user.collaborator;
    }
}

TEST_F(InfoBar, SelectionsNarrowToTheEmployment)
{
    const std::uint32_t dec20 = Day(2023, 12, 20);
    // Birch's employment starts on 1 January, so the selection from 20 December is cut to the 1st;
    // its end, the 5th, lies inside and stays.
    EXPECT_EQ(formatter.GetEmployeeSelectionText(env.Employee(2), dec20, Day(2024, 1, 5), 0, u"Birch"),
              u"Birch: S1000 01.01.2024 - S1004 05.01.2024"); // the stored text does not fit: built in
    // The employment ended on the 10th, so nothing of this selection remains and the text is
    // empty.
    EXPECT_EQ(
        formatter.GetEmployeeSelectionText(env.Employee(2), Day(2024, 1, 12), Day(2024, 1, 20), 0, u"Birch"),
        u"");
    // Without an employee there is nothing to narrow to, and a selection of one day shows a single
    // date instead of a range.
    EXPECT_EQ(formatter.GetEmployeeSelectionText(nullptr, dec20, dec20, 0, u""), u"S1002 20.12.2023");
}

TEST_F(InfoBar, UtilisationLinesNameUnderAndOverstaffing)
{
    const std::uint32_t monday = Day(2024, 1, 8);
    const struct
    {
        // A bound of -1 means none: with 3 and -1 only "(3)" is shown, with both at -1 the
        // parentheses vanish. Under- or overstaffing is named only strictly outside the bounds, as
        // 2 and 6 are for 3 to 5.
        int planned, minimum, maximum;
        std::u16string tail;
    } cases[] = {
        {6, 3, 5, u" --- 6 (3 - 5) (S26231)"},
        {2, 3, 5, u" --- 2 (3 - 5) (S26230)"},
        {3, 3, 5, u" --- 3 (3 - 5)"}, // at the minimum: staffed
        {5, 3, 5, u" --- 5 (3 - 5)"}, // at the maximum: staffed
        {4, 3, -1, u" --- 4 (3)"},
        {2, -1, -1, u" --- 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatter.GetUtilizationShiftTypeText(u"Early", monday, c.planned, c.minimum, c.maximum, 0),
                  u"S1000 08.01.2024 Early" + c.tail);
    // A count of -1 leaves out the number and its separator.
    EXPECT_EQ(formatter.GetUtilizationLeaveTypeText(u"Vacation", monday, -1, 0),
              u"S1000 08.01.2024 Vacation");
    EXPECT_EQ(formatter.GetUtilizationLeaveTypeText(u"Vacation", monday, 2, 0),
              u"S1000 08.01.2024 Vacation --- 2");
    // The day's holiday is named, and today, as on every date label.
    qmt_clock::CFixedClock clock(2024, 1, 10);
    EXPECT_EQ(formatter.GetUtilizationShiftTypeText(u"Early", Day(2024, 1, 10), 2, -1, -1, 0),
              u"S1002 10.01.2024 (Feast; S26000) Early --- 2");
    // No employee is involved here, so the 3rd names its holiday but no birthday.
    EXPECT_EQ(formatter.GetUtilizationLeaveTypeText(u"Vacation", Day(2024, 1, 3), 1, 0),
              u"S1002 03.01.2024 (Morning off) Vacation --- 1");
    EXPECT_EQ(formatter.GetStatisticsText(u"1", u"2", u"3", 1, u"Hours"),
              u"S26011: Hours --- S25230: 1; S25231: 2; S25232: 3");
}

TEST_F(InfoBar, APlanDifferenceTheUserMayNotSeeStaysHidden)
{
    // The 2nd: Early (8 h) in the actual plan, nothing in the target plan.
    const std::uint32_t date = Day(2024, 1, 2);
    const struct
    {
        int collaborator, rights;
        bool protectedDifference;
        std::u16string tail;
    } cases[] = {
        {40, 0, false, u"Early (06:00-14:00; 8,00h) --- S26100: 8,00"},
        {9, 2, true, u"Early (06:00-14:00; 8,00h)"}, // absences hidden from this user, and the difference
    };
    for (const auto& c : cases) {
        env.LogIn(c.collaborator, c.rights);
        formatter.LoadSettings();
        records.clear();
        // The last argument, false in the other tests, asks for the plan difference, which the
        // assertion below requires before the protection flag is compared.
        CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), date, date, nullptr, 0,
                                               {env.Group(2)}, true, kKindEverything, false, true);
        ASSERT_TRUE(records[0]->differenceComputed);
        EXPECT_EQ(records[0]->differenceProtected, c.protectedDifference) << "user " << c.collaborator;
        const std::u16string text = formatter.GetEmployeeDateText(*records[0], date, 0, u"Ash");
        // Guards the subtraction below, which is unsigned and would wrap if the text were shorter
        // than the expected ending.
        ASSERT_GE(text.size(), c.tail.size());
        // Comparing the end also proves absence: for user 9 the line must stop at "8,00h)", so a
        // difference appended after it would fail.
        EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail) << "user " << c.collaborator;
    }
}

} // namespace
