// The helpers the master-data reports share: rights over an employee's
// master data, width overrides, open and missing dates, the employee label
// and the calendar events.

#include "MasterDataHelpers.h"

#include <Employee.h>
#include <FakeHost.h>
#include <PlanTestKit.h>
#include <ReportExportBase.h>
#include <Settings.h>
#include <gtest/gtest.h>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;

namespace {

// Collaborator 7 is restricted: employee 12 read-and-write, 15 read-only.
CFixtureSchedule RightsSchedule(int visibility, int readOnlyDisplay, bool readOnlyNotes)
{
    // The last three parameters become the permit settings of collaborator 7. The groups,
    // employments and access entries are the same for every case, so results differ only through
    // these settings and each employee's access level.
    CFixtureSchedule schedule;
    schedule.Group(1, "All")
        .Employee(12, "Adams", "Ann")
        .Employee(15, "Baker", "Bob")
        .Employment(1, 12, Day(2023, 1, 1))
        .Employment(2, 15, Day(2023, 1, 1))
        .Membership(1, 12, 1)
        .Membership(2, 15, 1)
        .User(1, 7, "restricted",
              "\"employee_master_data_visibility_restriction\": " + std::to_string(visibility) +
                  ", \"read_only_absences_display\": " + std::to_string(readOnlyDisplay) +
                  ", \"show_read_only_notes\": " + (readOnlyNotes ? "true" : "false"))
        .EmployeeAccess(1, 7, 12, "read-and-write")
        .EmployeeAccess(2, 7, 15, "read-only");
    return schedule;
}

// The smallest concrete export: Run does nothing, because the calendar test only needs an object
// that carries the calendar's minimum and maximum date.
class CWindowExport : public CReportExportBase
{
public:
    // Bases are constructed before members, so m_resources does not exist yet when its address is
    // passed. The base constructor may keep the pointer but must not use the object.
    explicit CWindowExport(CSettings& settings) : CReportExportBase(&settings, &m_resources, nullptr) {}
    int Run() override { return 0; }

private:
    fake_host::CResources m_resources;
};

// Writes the event with a fixed stamp and uid, so that the text differs between calls only by the
// event itself.
std::string Written(const CICalEvent& event)
{
    std::string out;
    event.Write(out, "20240101T000000Z", "uid");
    return out;
}

} // namespace

TEST(MasterDataRights, ByRestrictionAndAccessLevel)
{
    struct Case
    {
        // 0 shows both employees, 1 only the one with read-and-write access, 2 neither.
        int visibility;
        // Matters for the read-only employee alone: 0 shows his absences, 1 and 2 hide them. The
        // read-and-write employee's absences are shown in every case.
        int readOnlyDisplay;
        bool readOnlyNotes;
        bool writable[3]; // visible, absences shown, notes shown of the read-and-write employee
        bool readOnly[3]; // the same of the read-only employee
    };
    const Case cases[] = {
        {0, 0, false, {true, true, true}, {true, true, false}},
        {1, 0, true, {true, true, true}, {false, true, true}},
        {2, 1, false, {false, true, true}, {false, false, false}},
        {5, 2, true, {true, true, true}, {true, false, true}}, // unknown restriction: everyone
    };
    for (const Case& c : cases) {
        // The permit settings are part of the schedule, so each case needs an environment of its
        // own.
        CPlanTestEnvironment environment(RightsSchedule(c.visibility, c.readOnlyDisplay, c.readOnlyNotes));
        environment.LogIn(7, 2);
        SCOPED_TRACE(c.visibility);
        qmt_data::IEmployee* writable = environment.Employee(12);
        qmt_data::IEmployee* readOnly = environment.Employee(15);
        // Checks that the access entries reached the employees. Without that, the expectations
        // below would compare the wrong pair of rights.
        ASSERT_EQ(writable->GetAccessLevel(), qmt_data::AccessReadWrite);
        ASSERT_NE(readOnly->GetAccessLevel(), qmt_data::AccessReadWrite);
        EXPECT_EQ(IsMasterDataVisible(&environment.data, writable), c.writable[0]);
        EXPECT_EQ(IsReadOnlyDisplayAllowed(&environment.data, writable), c.writable[1]);
        EXPECT_EQ(AreNotesVisible(&environment.data, writable), c.writable[2]);
        EXPECT_EQ(IsMasterDataVisible(&environment.data, readOnly), c.readOnly[0]);
        EXPECT_EQ(IsReadOnlyDisplayAllowed(&environment.data, readOnly), c.readOnly[1]);
        EXPECT_EQ(AreNotesVisible(&environment.data, readOnly), c.readOnly[2]);
    }
}

TEST(MasterDataRights, NothingWithoutCurrentUserOrEmployee)
{
    CPlanTestEnvironment environment(RightsSchedule(0, 0, true));
    environment.LogOut();
    qmt_data::IEmployee* employee = environment.Employee(12);
    // Employee 12 has read-and-write access and the settings restrict nothing, so these refusals
    // come from the missing user alone.
    EXPECT_FALSE(IsMasterDataVisible(&environment.data, employee));
    EXPECT_FALSE(IsReadOnlyDisplayAllowed(&environment.data, employee));
    EXPECT_FALSE(AreNotesVisible(&environment.data, employee));
    EXPECT_FALSE(IsMasterDataVisible(&environment.data, nullptr));
    EXPECT_FALSE(IsMasterDataVisible(nullptr, employee));
}

TEST(MasterDataRights, NoNotesOfAnEmployeeWithoutAccess)
{
    // The permit shows read-only notes; an employee the user has no access
    // to still shows none.
    CPlanTestEnvironment environment(RightsSchedule(0, 0, true));
    environment.LogIn(7, 2);
    // The static_cast is unchecked and relies on the environment's employees being CEmployee
    // objects.
    auto* employee = static_cast<qmt_data::CEmployee*>(environment.Employee(15));
    // Notes are visible before the level changes, which ties the refusal afterwards to AccessNone
    // and not to the settings.
    ASSERT_TRUE(AreNotesVisible(&environment.data, employee));
    employee->SetAccessLevel(qmt_data::AccessNone);
    EXPECT_FALSE(AreNotesVisible(&environment.data, employee));
}

TEST(MasterDataWidths, OverridesAboveZeroReplaceInOrder)
{
    // Each piece of the text belongs to the column at its position, and a rejected piece still
    // uses up its place: in "x,,3" the 3 goes to the third column. Missing pieces leave the
    // built-in width, and pieces beyond the last column are dropped, as the 7 in "5,2,9,7".
    struct Case
    {
        const char16_t* text;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {u"", {2, 6, 2}},
        {u"5", {5, 6, 2}},
        {u"5,2,9,7", {5, 2, 9}},
        {u"0,-3,4", {2, 6, 4}},   // 0 and below keep the built-in widths
        {u"x,,3", {2, 6, 3}},     // no number, empty piece
        {u" 4 ,1", {4, 1, 2}},    // blanks around a number
        {u"0,0,0", {2, 6, 2}},    // never a sum of 0
        {u"3x,1", {2, 1, 2}},     // a number followed by letters is no number
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyWidthOverrides({2, 6, 2}, c.text), c.expected);
}

TEST(MasterDataDates, OpenEndsAndMissingDatesNeverInvalid)
{
    // The two formatters differ only for a day that is no date: one gives the caller's open-end
    // text, the other an empty string. Invalid and empty days are treated alike.
    struct Case
    {
        DayNumber day;
        const char16_t* openEnd;
        const char16_t* optional;
    };
    const Case cases[] = {
        {InvalidDayNumber, u"open", u""},
        {EmptyDayNumber, u"open", u""},
        {Day(2024, 2, 29), u"2024-02-29", u"2024-02-29"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatOpenEndDate(c.day, u"open", u"Y-m-d"), c.openEnd);
        EXPECT_EQ(FormatOptionalDate(c.day, u"Y-m-d"), c.optional);
    }
}

TEST(MasterDataLabel, NameAndNumber)
{
    EXPECT_EQ(FormatEmployeeLabel(u"Adams, Ann", u"0042"), u"Adams, Ann (0042)");
    EXPECT_EQ(FormatEmployeeLabel(u"Adams, Ann", u""), u"Adams, Ann");
    // Placeholders are numbered, 1 for the name and 2 for the number, so a template may swap them.
    EXPECT_EQ(FormatEmployeeLabel(u"Adams", u"7", u"%2: %1"), u"7: Adams");
    // A template that asks for more than it gets, or printf conversions,
    // falls back to the default.
    EXPECT_EQ(FormatEmployeeLabel(u"Adams", u"7", u"%1 %3"), u"Adams (7)");
    EXPECT_EQ(FormatEmployeeLabel(u"Adams", u"7", u"%s %n"), u"Adams (7)");
}

TEST(MasterDataCalendar, AllDayEventsClippedToTheWindow)
{
    CSettings settings;
    CWindowExport exporter(settings);
    // Both window days are inclusive. An event from 30 December 2023 to 2 January 2024 starts at 1
    // January after clipping and is written with the end 3 January, one day past its last. An open
    // end stops at 31 December and is written as 1 January 2025; an open start begins at the
    // minimum date.
    exporter.m_calendarMinDate = Day(2024, 1, 1);
    exporter.m_calendarMaxDate = Day(2024, 12, 31);
    struct Case
    {
        DayNumber first;
        DayNumber last;
        const char* start; // null: no event
        const char* end;   // exclusive end as written
    };
    const Case cases[] = {
        {Day(2024, 3, 1), Day(2024, 3, 3), "DTSTART;VALUE=DATE:20240301", "DTEND;VALUE=DATE:20240304"},
        {Day(2023, 12, 30), Day(2024, 1, 2), "DTSTART;VALUE=DATE:20240101", "DTEND;VALUE=DATE:20240103"},
        {Day(2024, 12, 30), EmptyDayNumber, "DTSTART;VALUE=DATE:20241230", "DTEND;VALUE=DATE:20250101"},
        {InvalidDayNumber, Day(2024, 1, 1), "DTSTART;VALUE=DATE:20240101", "DTEND;VALUE=DATE:20240102"},
        {Day(2023, 1, 1), Day(2023, 12, 31), nullptr, nullptr},
        {Day(2025, 1, 1), EmptyDayNumber, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CICalEvent> event = MakeClippedAllDayEvent(exporter, c.first, c.last, u"Ban");
        // An event wholly before or after the window yields a null pointer, not an empty event, so
        // callers must test before using it.
        if (c.start == nullptr) {
            EXPECT_EQ(event, nullptr);
            continue;
        }
        ASSERT_NE(event, nullptr);
        const std::string text = Written(*event);
        EXPECT_NE(text.find(c.start), std::string::npos) << text;
        EXPECT_NE(text.find(c.end), std::string::npos) << text;
    }
}

TEST(MasterDataCalendar, DayTimedAndYearlyEvents)
{
    const std::string day = Written(*MakeDayEvent(Day(2024, 12, 25), u"Christmas; Day"));
    // The line break in the searched text proves that nothing follows the date.
    EXPECT_NE(day.find("DTSTART;VALUE=DATE:20241225\r\n"), std::string::npos) << day;
    EXPECT_EQ(day.find("DTEND"), std::string::npos);
    EXPECT_EQ(day.find("RRULE"), std::string::npos);
    // A semicolon separates parts in iCalendar text, so the one in the title must be written with
    // a backslash.
    EXPECT_NE(day.find("SUMMARY:Christmas\\; Day"), std::string::npos) << day;

    // Times are minutes since midnight: 12 * 60 is 720, written as 120000, and 0 on the next day
    // ends the event at midnight.
    const std::string timed = Written(*MakeTimedEvent(Day(2024, 12, 31), 12 * 60, Day(2025, 1, 1), 0, u"Eve"));
    EXPECT_NE(timed.find("DTSTART:20241231T120000\r\n"), std::string::npos) << timed;
    EXPECT_NE(timed.find("DTEND:20250101T000000\r\n"), std::string::npos) << timed;

    const std::string yearly = Written(*MakeYearlyEvent(Day(2000, 2, 29), u"Birthday"));
    EXPECT_NE(yearly.find("DTSTART;VALUE=DATE:20000229\r\n"), std::string::npos) << yearly;
    // 29 February recurs on the last day of February of the other years.
    EXPECT_NE(yearly.find("RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n"), std::string::npos) << yearly;
    EXPECT_EQ(yearly.find("DTEND"), std::string::npos);
    // 28 February is the last day of its month in 2001 but still gets the plain yearly rule. With
    // the last-day rule it would move to the 29th in leap years.
    const std::string plain = Written(*MakeYearlyEvent(Day(2001, 2, 28), u"Birthday"));
    EXPECT_NE(plain.find("RRULE:FREQ=YEARLY\r\n"), std::string::npos) << plain;
}
