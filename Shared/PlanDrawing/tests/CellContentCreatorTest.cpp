/*
 * Checks which colours, texts, signs and corner marks a cell receives for employees, groups,
 * rosters and the utilisation pane. The fixture turns an employee's month into date records and
 * hands one record to a creator that it builds on first use. The user's rights are already applied
 * in the records, so a login must come before the record is made. Settings reach the creator
 * through LoadSettings, so a changed key is followed by a reload or a new creator. Tests that need
 * further bans, shifts or absences set up a schedule and environment of their own.
 */
#include "CellContentCreator.h"

#include "PlanFixture.h"
#include "RosterCellData.h"
#include "ScheduleDateData.h"

#include <Clock.h>
#include <gtest/gtest.h>
#include <qmt_data.h>

using namespace qmt_plan;
using namespace plan_test;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// COLORREF holds red in the lowest byte, so this is red 128, green 255, blue 0. The same order
// applies to all colour values compared below.
constexpr COLORREF kWeekend = 0x00FF80;
constexpr COLORREF kHoliday = 0x80FFFF;
constexpr COLORREF kToday = 0x80CCFF;
constexpr COLORREF kTarget = 0xFFE8FF;

// Members are destroyed in reverse order: the creator and the records go before the environment
// whose data they were built from. Keep the environment declared first.
class CellContentCreation : public ::testing::Test
{
protected:
    CellContentCreation() : env(PlanFixture()) {}

    // The record of employee `id` on the date, from a range of the whole month.
    const CEmployeeScheduleDateData& Record(int id, std::uint32_t date, bool withDifference = false)
    {
        // The month is rebuilt on each call, so a reference from an earlier call must not be used
        // after another call of Record or Cell.
        records.clear();
        CEmployeeScheduleDateData::CreateRange(records, env.Employee(id), kJan1, Day(2024, 1, 31), nullptr, 0,
                                               {env.Group(2)}, true, kKindEverything, true, withDifference);
        // The index is the number of days since 1 January, for example 4 for the 5th. A date
        // outside January makes at() throw instead of reading a wrong record.
        return *records.at(date - kJan1);
    }
    std::unique_ptr<CCellContent> Cell(int id, std::uint32_t date, bool showNoteText = false)
    {
        return creator().CreateForEmployee(Record(id, date), date, 0, showNoteText);
    }
    CCellContentCreator& creator()
    {
        // Built on first use, so a test can store settings beforehand and have them read here.
        // After that the same creator is returned, and a test that changes a setting has to call
        // LoadSettings itself.
        if (!m_creator) {
            m_creator = std::make_unique<CCellContentCreator>();
            m_creator->LoadSettings();
        }
        return *m_creator;
    }
    static std::vector<std::u16string> Texts(const CCellContent& content)
    {
        // An entry with an empty text still adds an empty string, so the size of the result is the
        // number of entries. Expected lists such as "V" followed by an empty text rely on this.
        std::vector<std::u16string> texts;
        for (const auto& entry : content.entries)
            texts.push_back(entry->text);
        return texts;
    }

    CPlanTestEnvironment env;
    CEmployeeScheduleDateData::Records records;

private:
    std::unique_ptr<CCellContentCreator> m_creator;
};

TEST_F(CellContentCreation, DateBackgroundsOfHalfHolidaysTodayAndTheTargetPlan)
{
    // Makes Saturday 6 January today for as long as this object lives, independent of the
    // machine's date.
    qmt_clock::CFixedClock clock(2024, 1, 6);
    const std::uint32_t saturday = Day(2024, 1, 6), wednesday = Day(2024, 1, 3), monday = kJan1;
    struct Case
    {
        std::uint32_t date;
        int planType;
        bool formatToday;
        COLORREF first, second;
    } cases[] = {
        {monday, 0, false, kWhite, kWhite},
        {saturday, 0, false, kWeekend, kHoliday},        // the second half is off
        {wednesday, 0, false, kHoliday, kWhite},         // the first half is off
        {saturday, 0, true, kToday, kToday},             // today wins over the holiday
        {monday, 1, false, kTarget, kTarget},            // (255, 232, 255)
        {Day(2024, 1, 7), 1, false, 0x00E880, 0x00E880}, // a target-plan Sunday: (128, 232, 0)
        {saturday, 1, false, DarkenColor(kWeekend, kTarget), DarkenColor(kHoliday, kTarget)},
    };
    // The rules lie in layers: a holiday half replaces the weekend colour, today replaces both,
    // and the target plan darkens what is beneath it. On the Sunday, weekend (128, 255, 0) under
    // target (255, 232, 255) gives (128, 232, 0).
    for (const Case& c : cases) {
        // Set anew for each case because the creator is shared by the whole loop; otherwise the
        // today case would colour the Saturday case after it.
        creator().formatTodayCell = c.formatToday;
        const auto content = creator().CreateEmpty(c.date, env.HolidayOn(c.date), c.planType);
        // The case is a reference into the array, so subtracting the array's start gives its index
        // for the failure message.
        EXPECT_EQ(content->firstHalfColor, c.first) << "case " << (&c - cases);
        EXPECT_EQ(content->secondHalfColor, c.second) << "case " << (&c - cases);
        EXPECT_TRUE(content->entries.empty());
    }
}

TEST_F(CellContentCreation, AbsencesAreShownAnonymisedOrHiddenByTheUsersRightsOnTheEmployee)
{
    // Stored before the creator is first used, so its first load picks it up. It turns a zero
    // difference into an entry without text, the empty string at the end of the lists below.
    env.settings.SetBool("HideDifferenceActualTargetPlanWithZeroHours", true);
    const std::uint32_t absent = Day(2024, 1, 4);
    struct Case
    {
        int collaborator; // 0: nobody logged in
        int rights;
        std::vector<std::u16string> texts;
        bool anonymised, differenceProtected;
    } cases[] = {
        {7, 2, {u"V", u""}, false, false},  // read-only employee, absences shown
        {8, 2, {u"X", u""}, true, false},   // anonymised
        {9, 2, {u"---"}, false, true},      // hidden, and so is the difference
        {10, 2, {u"---"}, false, true},     // a display the program does not know hides them too
        {40, 0, {u"V", u""}, false, false}, // a full user writes every employee
        {0, 0, {u"---"}, false, true},      // without a user nothing is shown
    };
    for (const Case& c : cases) {
        if (c.collaborator != 0)
            env.LogIn(c.collaborator, c.rights);
        else
            env.LogOut();
        // Made after the login, since the record takes its anonymised and protected flags from the
        // current user. The last argument asks for the difference between the plans as well.
        const auto& record = Record(1, absent, true);
        EXPECT_EQ(record.anonymizedAbsences, c.anonymised) << "user " << c.collaborator;
        EXPECT_EQ(record.differenceProtected, c.differenceProtected) << "user " << c.collaborator;
        EXPECT_TRUE(record.differenceComputed);
        const auto content = creator().CreateForEmployee(record, absent, 0, false);
        // The single "---" of the hidden cases is the protected difference; the hidden absence
        // leaves no entry at all. An anonymised absence keeps its entry under the name "X".
        EXPECT_EQ(Texts(*content), c.texts) << "user " << c.collaborator;
    }
    // The owner anonymises every absence (as the reports may).
    env.LogIn(40, 0);
    // The creator's own switch works on top of the rights: user 40 may see the absence, and the
    // record is not anonymised, yet the text becomes "X". No difference is requested here, so
    // there is one entry.
    creator().anonymizeAbsences = true;
    EXPECT_EQ(Texts(*Cell(1, absent)), std::vector<std::u16string>{u"X"});
}

TEST_F(CellContentCreation, BirthdaysShowOnlyWhereTheUserMaySeeMasterData)
{
    const std::uint32_t birthday = Day(2024, 1, 3);
    struct Case
    {
        int collaborator, rights;
        bool visible;
    } cases[] = {
        {7, 2, true},   // no restriction
        {20, 2, false}, // hidden for employees the user may only read
        {21, 2, true},  // ... but this user writes Ash
        {22, 2, false}, // hidden for everybody
        {40, 0, true},  // a full user
    };
    for (const Case& c : cases) {
        env.LogIn(c.collaborator, c.rights);
        // The right is settled in the record. The cell just turns the flag into one indicator,
        // which is why both are checked for the same user.
        EXPECT_EQ(Record(1, birthday).birthday, c.visible) << "user " << c.collaborator;
        EXPECT_FALSE(Record(1, birthday + 1).birthday);
        const auto content = Cell(1, birthday);
        EXPECT_EQ(content->indicators.size(), c.visible ? 1u : 0u) << "user " << c.collaborator;
    }
    // A birthday on 29 February shows in leap years only.
    EXPECT_TRUE(IsBirthdayOn(Day(2000, 2, 29), Day(2024, 2, 29)));
    // The birthday comes first and the date second; the year is ignored, but day and month must
    // both match. In 2023 neither 28 February nor 1 March stands in for the missing day.
    EXPECT_FALSE(IsBirthdayOn(Day(2000, 2, 29), Day(2023, 3, 1)));
    EXPECT_FALSE(IsBirthdayOn(Day(2000, 2, 29), Day(2023, 2, 28)));
    EXPECT_FALSE(IsBirthdayOn(Day(2000, 2, 29), Day(2024, 3, 29))); // the same day of another month
    EXPECT_FALSE(IsBirthdayOn(1, Day(2024, 1, 1)));
}

TEST_F(CellContentCreation, NotesOfReadOnlyEmployeesNeedTheUsersPermission)
{
    const std::uint32_t noted = Day(2024, 1, 5);
    struct Case
    {
        int collaborator, rights;
        bool note;
    } cases[] = {
        {0, 0, false}, // nobody logged in: nothing says read-only notes may show
        {7, 2, false},
        {30, 2, true},
        {40, 0, true},
    };
    for (const Case& c : cases) {
        if (c.collaborator != 0)
            env.LogIn(c.collaborator, c.rights);
        else
            env.LogOut();
        // Without the permission the record has no note pointer, so whatever is built from the
        // record later has no note text to show.
        EXPECT_EQ(Record(1, noted).note != nullptr, c.note) << "user " << c.collaborator;
    }
    env.LogIn(40, 0);
    const auto content = Cell(1, noted, true);
    ASSERT_EQ(Texts(*content), std::vector<std::u16string>{u"Dentist"});
    EXPECT_EQ(content->entries[0]->alignment, AlignLeft);
    // The note also leaves a mark in the top right corner, and 0x0000FF is red in COLORREF order.
    EXPECT_EQ(content->indicators, (std::vector<std::pair<int, COLORREF>>{{CornerTopRight, 0x0000FF}}));
    EXPECT_EQ(content->firstHalfColor, 0xD0FFF0u); // a row of note texts
    // The tint follows the request for note texts, not the presence of a note, so a row of notes
    // has one background throughout.
    EXPECT_EQ(Cell(1, Day(2024, 1, 8), true)->secondHalfColor, 0xD0FFF0u) << "also where there is no note";
}

TEST_F(CellContentCreation, DatesOutsideTheEmploymentAreGreyAndNotSelectable)
{
    env.LogIn(40, 0);
    // Employee 2 is not employed on this date. Note texts are requested on purpose here: the grey
    // must win over the tint of a note row.
    const auto content = Cell(2, Day(2024, 1, 11), true);
    EXPECT_EQ(content->firstHalfColor, 0x808080u);
    EXPECT_EQ(content->secondHalfColor, 0x808080u);
    EXPECT_FALSE(content->selectable);
    EXPECT_TRUE(content->entries.empty());
    EXPECT_TRUE(content->indicators.empty());
    EXPECT_FALSE(Record(2, Day(2024, 1, 11)).employed);
    // The record of such a date carries no leave bans either, so none can colour the cell.
    EXPECT_TRUE(Record(2, Day(2024, 1, 11)).leaveBans.empty());
}

TEST_F(CellContentCreation, NonWorkingDaysByTheWeekdayList)
{
    env.LogIn(40, 0);
    env.settings.SetBool("CellFormatNonWorkingDays", true);
    const COLORREF free = 0x8080FF;
    const std::uint32_t sunday = Day(2024, 1, 7), feast = Day(2024, 1, 10), monday = Day(2024, 1, 8);
    const std::uint32_t morningOff = Day(2024, 1, 3); // Ash works the afternoon of this holiday
    struct Case
    {
        // A comma-separated list counting from Monday as 0, so 5 and 6 are the weekend; 7 stands
        // for public holidays. Wednesday 10 January is therefore coloured with "5,6,7" but not
        // with "5,6", while the empty list covers Sunday and holiday alike.
        const char16_t* weekdays;
        std::uint32_t date;
        bool coloured;
        bool secondColoured;
    } cases[] = {
        {u"", sunday, true, true},       {u"", feast, true, true},      {u"5,6", sunday, true, true},
        {u"5,6", feast, false, false},   {u"5,6,7", feast, true, true}, {u"5,6,7", monday, false, false},
        {u" 6,x,9", sunday, true, true}, // blanks allowed, other values ignored
        {u"", morningOff, true, false},  // only the half he does not work
    };
    for (const Case& c : cases) {
        env.settings.SetString("CellFormatNonWorkingDaysWeekdays", c.weekdays);
        // The list is taken over when the settings are loaded, so the reload has to follow each
        // change.
        creator().LoadSettings();
        const auto content = Cell(1, c.date);
        // Narrows the list character by character for the message, which works because the lists
        // hold plain ASCII. The number after it is the day of January.
        const std::string what =
            std::string(c.weekdays, c.weekdays + std::char_traits<char16_t>::length(c.weekdays)) + " on " +
            std::to_string(c.date - kJan1 + 1);
        // Compares whether each half has the colour with whether it should, so a half that is
        // wrongly coloured fails as well as one that is wrongly left plain.
        EXPECT_EQ(content->firstHalfColor == free, c.coloured) << what;
        EXPECT_EQ(content->secondHalfColor == free, c.secondColoured) << what;
    }
}

TEST_F(CellContentCreation, AbsenceEntriesCoverThePartOfTheDayTheyTake)
{
    CFixtureSchedule schedule = PlanFixture();
    const std::uint32_t first = Day(2024, 1, 15);
    // The last two arguments are minutes since midnight and go with portion 3. Portions 2, 1 and 0
    // name the second half, the first half and the whole day without times.
    schedule.Absence(10, 1, 1, first, 3, 12 * 60, 16 * 60)
        .Absence(11, 1, 1, first + 1, 3, 8 * 60, 12 * 60)
        .Absence(12, 1, 1, first + 2, 3, 11 * 60, 13 * 60)
        .Absence(13, 1, 1, first + 3, 2)
        .Absence(14, 1, 1, first + 4, 1)
        .Absence(15, 1, 1, first + 5, 0);
    CPlanTestEnvironment local(schedule);
    local.LogIn(40, 0);
    CCellContentCreator creator;
    creator.LoadSettings();
    CEmployeeScheduleDateData::Records range;
    // One range covers all six days, so index i of the records belongs to the date first + i in
    // the loop below.
    CEmployeeScheduleDateData::CreateRange(range, local.Employee(1), first, first + 5, nullptr, 0, {}, true,
                                           kKindEverything, false, false);
    // Noon divides the day: 12:00 to 16:00 is the second half, 8:00 to 12:00 ends at noon and
    // stays in the first, and 11:00 to 13:00 crosses it and takes the whole day.
    const int parts[] = {PartSecondHalf, PartFirstHalf, PartWholeDay,
                         PartSecondHalf, PartFirstHalf, PartWholeDay};
    for (int i = 0; i < 6; ++i) {
        const auto content =
            creator.CreateForEmployee(*range[std::size_t(i)], first + std::uint32_t(i), 0, false);
        ASSERT_EQ(content->entries.size(), 1u) << "day " << i;
        EXPECT_EQ(content->entries[0]->part, parts[i]) << "day " << i;
        EXPECT_EQ(content->entries[0]->fullKind, EntryBarWithText);
        EXPECT_EQ(content->entries[0]->barColor, 0xFF00FFu);
    }
    // Without details an absence is drawn as the shifts are: a bar, or the
    // background alone when shifts are.
    creator.absenceFormat = EntryBackgroundOnly;
    // The format fields are changed directly and not followed by LoadSettings, which would start
    // again from the built-in values and undo them.
    EXPECT_EQ(creator.CreateForEmployee(*range[0], first, 0, false)->entries[0]->compactKind, EntryBar);
    creator.shiftItemFormat = EntryBackgroundOnly;
    EXPECT_EQ(creator.CreateForEmployee(*range[0], first, 0, false)->entries[0]->compactKind,
              EntryBackgroundOnly);
}

TEST_F(CellContentCreation, OvertimeAndDifferenceTexts)
{
    env.LogIn(40, 0);
    // Fixes the decimal sign so that the expected texts do not depend on the system's regional
    // settings.
    env.settings.SetString("DecimalSeparatorAlways", u",");
    creator().LoadSettings();
    // Overtime is written with its sign and without trailing zeros, giving "+1,5" and "+2",
    // whereas the difference further down keeps two decimals, as in "8,00".
    EXPECT_EQ(Texts(*Cell(1, Day(2024, 1, 8))), std::vector<std::u16string>{u"+1,5"});
    EXPECT_EQ(Texts(*Cell(1, Day(2024, 1, 9))), std::vector<std::u16string>{u"+2"});
    EXPECT_EQ(Cell(1, Day(2024, 1, 9))->entries[0]->textColor, 0xFF0000u);

    // A template that does not fit its value falls back to the built-in one.
    const struct
    {
        // A template is accepted when it has exactly one %s; %% beside it yields a percent sign.
        // Another placeholder or a second %s rejects the whole template, and the text is "+2"
        // again.
        const char16_t* format;
        const char16_t* text;
    } formats[] = {
        {u"%s h", u"+2 h"}, {u"%d", u"+2"}, {u"%s %s", u"+2"}, {u"%n%s", u"+2"}, {u"100%%: %s", u"100%: +2"}};
    for (const auto& f : formats) {
        env.settings.SetString("CellOvertimeFormat", f.format);
        creator().LoadSettings();
        EXPECT_EQ(Texts(*Cell(1, Day(2024, 1, 9))), std::vector<std::u16string>{f.text});
    }

    // The difference entry: the actual plan holds Early (8 h) on the 2nd.
    const std::uint32_t early = Day(2024, 1, 2);
    // The shift comes first and the difference after it. The target plan contributes no hours on
    // this date, so the difference is 8 - 0 = 8.
    auto content = creator().CreateForEmployee(Record(1, early, true), early, 0, false);
    EXPECT_EQ(Texts(*content), (std::vector<std::u16string>{u"E", u"8,00"}));
    // Equal plans and a zero difference hidden still give an entry, with no text.
    env.settings.SetBool("HideDifferenceActualTargetPlanWithZeroHours", true);
    creator().LoadSettings();
    const std::uint32_t empty = Day(2024, 1, 12);
    const auto& record = Record(1, empty, true);
    EXPECT_TRUE(record.plansEqual);
    // The record still refers to the fixture's storage here, so no call of Record or Cell may be
    // put between its creation and this use.
    content = creator().CreateForEmployee(record, empty, 0, false);
    EXPECT_EQ(Texts(*content), std::vector<std::u16string>{u""});
}

TEST_F(CellContentCreation, ShiftEntriesTakeTheShiftTypesLookAndTheRowColoursAreTheOwnersSwitch)
{
    env.LogIn(40, 0);
    const auto content = Cell(1, Day(2024, 1, 2));
    ASSERT_EQ(content->entries.size(), 1u);
    const CCellContentEntry& entry = *content->entries[0];
    EXPECT_EQ(entry.text, u"E");
    EXPECT_EQ(entry.textColor, 0xFF0000u); // "0000FF" is blue
    EXPECT_EQ(entry.backgroundColor, 0x00FFFFu);
    EXPECT_EQ(entry.barColor, 0x00FF00u);
    // Full and compact display are decided separately: with details the shift is its short name,
    // without them a coloured bar.
    EXPECT_EQ(entry.fullKind, EntryText);
    EXPECT_EQ(entry.compactKind, EntryBar);
    // The calendar and the printed plans do not show the rows' own colours;
    // the schedule grid switches them on with a key of its own, and a reload
    // leaves the owner's switch as it is.
    EXPECT_FALSE(creator().useRowItemColors);
    env.settings.SetBool("ScheduleViewUseRowItemColors", true);
    creator().LoadSettings();
    EXPECT_FALSE(creator().useRowItemColors);
    creator().useRowItemColors = true;
    creator().LoadSettings();
    // The switch is exempt from the reset that LoadSettings applies to the other fields; resetting
    // it would make the schedule grid lose its row colours at each reload.
    EXPECT_TRUE(creator().useRowItemColors);
}

// Leave bans, special periods and dates outside the selected groups mark the
// cells of employees and groups.
TEST(CellContentTints, BansPeriodsAndMembershipsMarkTheCells)
{
    CFixtureSchedule schedule = PlanFixture();
    // The ban starts on 20 January and its end is 0, which leaves it open, so it still holds on
    // the 22nd.
    schedule.LeaveBan(1, 2, Day(2024, 1, 20), 0, "Inventory")
        .SpecialPeriod(1, 2, Day(2024, 1, 2), Day(2024, 1, 2), "Audit", 0x00FFFF);
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    CCellContentCreator creator;
    creator.LoadSettings();
    creator.useRowItemColors = false;
    // All three dates are weekdays, two Mondays and a Tuesday, so no weekend colour mixes with the
    // tint under test.
    const std::uint32_t banned = Day(2024, 1, 22), audit = Day(2024, 1, 2), plain = Day(2024, 1, 8);
    struct Case
    {
        const char* what;
        std::uint32_t date;
        int group;
        // Dates outside the selected group leave the two halves alone and use a background and a
        // foreground override instead. Both overrides are set together or not at all.
        COLORREF first, second, backgroundOverride;
    } cases[] = {
        {"a leave ban", banned, 2, 0x0000FF, 0x0000FF, kNoColor},
        {"a special period", audit, 2, 0x00FFFF, 0x00FFFF, kNoColor},
        {"an ordinary date", plain, 2, kWhite, kWhite, kNoColor},
        {"outside the selected group", plain, 3, kWhite, kWhite, 0xE8E8D0},
    };
    for (const Case& c : cases) {
        CEmployeeScheduleDateData::Records records;
        CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), c.date, c.date, nullptr, 0,
                                               {env.Group(c.group)}, true, kKindEverything, false, false);
        // The range covers a single date, so its record is at index 0.
        const auto content = creator.CreateForEmployee(*records.at(0), c.date, 0, false);
        EXPECT_EQ(content->firstHalfColor, c.first) << c.what;
        EXPECT_EQ(content->secondHalfColor, c.second) << c.what;
        EXPECT_EQ(content->backgroundOverride, c.backgroundOverride) << c.what;
        EXPECT_EQ(content->foregroundOverride, c.backgroundOverride == kNoColor ? kNoColor : 0x606060u)
            << c.what;
    }

    // Group cells: darkened with the group colour unless the row's own
    // colours are used, and with the ban colour on banned dates.
    const struct
    {
        const char* what;
        std::uint32_t date;
        bool ownColors;
        COLORREF half;
    } groupCases[] = {
        {"an ordinary date", plain, false, 0xE0E0E0},
        {"a leave ban", banned, false, DarkenColor(0xE0E0E0, 0x0000FF)},
        {"the row's own colours", plain, true, kWhite},
    };
    // On a banned date the group tint is applied first and then darkened with the ban colour. With
    // the row's own colours the tint is dropped and an ordinary date stays white.
    for (const auto& c : groupCases) {
        creator.useRowItemColors = c.ownColors;
        CGroupScheduleDateData::Records records;
        CGroupScheduleDateData::CreateRange(records, env.Group(2), c.date, c.date, 0, false);
        // Group cells go through their own record type and creator method, but both halves must
        // come out alike here, as neither the tint nor the ban depends on the part of the day.
        const auto content = creator.CreateForGroup(*records.at(0), c.date, 0);
        EXPECT_EQ(content->firstHalfColor, c.half) << c.what;
        EXPECT_EQ(content->secondHalfColor, c.half) << c.what;
    }
}

// A shift at a workplace names both through the template; a custom shift
// takes its own short name, workplace and colours; a shift of the shift
// cycle shows the shift type of its element.
TEST(CellContentTints, ShiftEntriesOfWorkplacesCustomShiftsAndTheShiftCycle)
{
    const std::uint32_t tuesday = Day(2024, 1, 16);
    CFixtureSchedule schedule = PlanFixture();
    schedule.FixedShift(3, 1, 1, tuesday, 0, 1)
        .CustomShift(1, 1, tuesday + 1, "Course", "C", 8 * 60, 16 * 60, 8, 0,
                     "\"color_text\": \"FF0000\", \"color_bk\": \"00FF00\", \"color_bar\": \"0000FF\", "
                     "\"workplace_id\": 1")
        .Add("shift_cycle", "\"id\": 1, \"name\": \"Rotation\", \"length\": 2, \"unit\": 0, \"position\": 1, "
                            "\"hidden\": false")
        .Add(
            "shift_cycle_element",
            "\"id\": 1, \"shift_cycle_id\": 1, \"position\": 0, \"shift_type_id\": 1, \"workplace_id\": null")
        .Add("shift_cycle_assignment", "\"id\": 1, \"employee_id\": 2, \"shift_cycle_id\": 1, \"start\": " +
                                           CFixtureSchedule::Date(kJan1) +
                                           ", \"end\": " + CFixtureSchedule::Date(Day(2024, 1, 10)) +
                                           ", \"start_offset\": 0");
    // The cycle starts on 1 January with offset 0, so that date falls on position 0, the one
    // element given a shift type. Employee 2 thus shows Early without having a shift entered
    // directly.
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    // %1 is replaced by the short name of the shift and %2 by that of the workplace. The cycle's
    // shift has no workplace, so its text is plain "E" without the "@".
    env.settings.SetString("FormatScheduleItemShiftTypeWorkplace", u"%1 @%2");
    CCellContentCreator creator;
    creator.LoadSettings();
    const struct
    {
        const char* what;
        int employee;
        std::uint32_t date;
        std::u16string text;
        COLORREF text_, background, bar;
    } cases[] = {
        {"a fixed shift at a workplace", 1, tuesday, u"E @W", 0xFF0000, 0x00FFFF, 0x00FF00},
        {"a custom shift at a workplace", 1, tuesday + 1, u"C @W", 0x0000FF, 0x00FF00, 0xFF0000},
        {"a shift of the cycle", 2, Day(2024, 1, 1), u"E", 0xFF0000, 0x00FFFF, 0x00FF00},
    };
    // The schedule writes colours as RRGGBB and the entries hold COLORREF, so the custom shift's
    // text colour "FF0000" is expected as 0x0000FF and its bar "0000FF" as 0xFF0000.
    for (const auto& c : cases) {
        CEmployeeScheduleDateData::Records records;
        CEmployeeScheduleDateData::CreateRange(records, env.Employee(c.employee), c.date, c.date, nullptr, 0,
                                               {}, true, kKindEverything, false, false);
        const auto content = creator.CreateForEmployee(*records.at(0), c.date, 0, false);
        // Stops the test on a wrong count, because the next line reads the first entry.
        ASSERT_EQ(content->entries.size(), 1u) << c.what;
        const CCellContentEntry& entry = *content->entries[0];
        EXPECT_EQ(entry.text, c.text) << c.what;
        EXPECT_EQ(entry.textColor, c.text_) << c.what;
        EXPECT_EQ(entry.backgroundColor, c.background) << c.what;
        EXPECT_EQ(entry.barColor, c.bar) << c.what;
    }
}

// The difference entry: hidden from users who may not see it, the text of
// equal plans, or the figure (empty for zero when asked); it is there even
// with an empty text.
TEST_F(CellContentCreation, TheDifferenceEntryByRightsEqualPlansAndZero)
{
    struct Case
    {
        // These decide in order: a protected difference shows "---" whatever else is set, then
        // equal plans show their own text, and only then does the figure count.
        bool isProtected, equal;
        double difference;
        // Hides a zero figure but not the text for equal plans: with both in play, "=" still
        // appears.
        bool hideZero;
        const char16_t* equalText;
        std::u16string text;
    } cases[] = {
        {true, false, 0, false, u"=", u"---"},      {false, true, 0, false, u"=", u"="},
        {false, false, 0, false, u"=", u"0.00"},    {false, false, 0, true, u"=", u""},
        {false, false, -1.5, true, u"=", u"-1.50"}, {false, true, 0, true, u"=", u"="},
        {false, true, 0, false, u"", u""}, // equal plans with the default text: nothing
    };
    env.settings.SetString("DecimalSeparatorAlways", u".");
    for (const Case& c : cases) {
        env.settings.SetBool("HideDifferenceActualTargetPlanWithZeroHours", c.hideZero);
        env.settings.SetString("CellDifferenceActualTargetPlanEqual", c.equalText);
        creator().LoadSettings();
        // Filled by hand so that the flags can be combined freely. The fixture's overtime on 8
        // January is not in this record, so the difference is the single entry.
        CEmployeeScheduleDateData record(env.Employee(1));
        // Marks the difference as worked out. Records made without it, as in the other tests, give
        // a cell no difference entry.
        record.differenceComputed = true;
        record.differenceProtected = c.isProtected;
        record.plansEqual = c.equal;
        record.difference = c.difference;
        const auto content = creator().CreateForEmployee(record, Day(2024, 1, 8), 0, false);
        EXPECT_EQ(Texts(*content), std::vector<std::u16string>{c.text}) << "case " << (&c - cases);
    }
}

// Each reload starts from the built-in values: a key taken out of the
// configuration falls back to its default.
TEST_F(CellContentCreation, AReloadForgetsKeysThatWereRemoved)
{
    env.settings.SetString("AnonymizedAbsenceShortName", u"?");
    env.settings.SetInt("ShiftItemFormat", 2);
    // The first load has to show the stored values; otherwise the defaults found after the removal
    // would prove nothing.
    creator().LoadSettings();
    EXPECT_EQ(creator().anonymizedAbsenceShortName, u"?");
    EXPECT_EQ(creator().shiftItemFormat, 2);
    env.settings.Remove("AnonymizedAbsenceShortName");
    env.settings.Remove("ShiftItemFormat");
    // If loading merely overwrote the fields whose keys exist, "?" and 2 would survive this second
    // call.
    creator().LoadSettings();
    EXPECT_EQ(creator().anonymizedAbsenceShortName, u"X");
    EXPECT_EQ(creator().shiftItemFormat, EntryText);
}

TEST_F(CellContentCreation, UtilisationCellsColourUnderAndOverstaffing)
{
    creator().LoadSettings();
    const std::uint32_t monday = Day(2024, 1, 8);
    struct Case
    {
        // For the two limits -1 means none, and a missing limit cannot be violated: 2 planned with
        // no minimum and a maximum of 5 stays uncoloured.
        int planned, minimum, maximum;
        // The requirement line prints the limits instead of the planned number but is coloured by
        // that number: 6 planned against 3 to 5 reads "3 / 5" on the overstaffing colour.
        bool requirementRow;
        std::u16string text;
        COLORREF textColor, background;
    } cases[] = {
        {6, 3, 5, false, u"6", 0xFFFFFF, 0xFF0000}, // overstaffed
        {2, 3, 5, false, u"2", 0x000000, 0xFF00FF}, // understaffed
        {4, 3, 5, false, u"4", 0x000000, kNoColor},
        {3, 3, 5, false, u"3", 0x000000, kNoColor},  // at the minimum: staffed
        {5, 3, 5, false, u"5", 0x000000, kNoColor},  // at the maximum: staffed
        {2, -1, 5, false, u"2", 0x000000, kNoColor}, // no minimum: neither
        {2, 3, 1, false, u"2", 0x000000, 0xFF00FF},  // both hold: understaffing wins
        {6, 3, 5, true, u"3 / 5", 0xFFFFFF, 0xFF0000},
        {6, 3, -1, true, u"3 / -", 0x000000, kNoColor},
        {6, -1, -1, true, u"-", 0x000000, kNoColor},
    };
    // The limits belong to the staffed range, so 3 and 5 are both fine for 3 to 5. With a minimum
    // of 3 above a maximum of 1, 2 planned breaks both, and the understaffing colour is used.
    for (const Case& c : cases) {
        const auto content = creator().CreateForUtilization(monday, c.planned, c.minimum, c.maximum,
                                                            c.requirementRow, nullptr, 0);
        ASSERT_EQ(content->entries.size(), 1u);
        EXPECT_EQ(content->entries[0]->text, c.text) << "case " << (&c - cases);
        EXPECT_EQ(content->entries[0]->textColor, c.textColor) << "case " << (&c - cases);
        EXPECT_EQ(content->entries[0]->backgroundColor, c.background) << "case " << (&c - cases);
    }
    env.settings.SetBool("StaffUtilizationListShowUnderOverStaffing", false);
    env.settings.SetBool("StaffUtilizationListShowMaxShiftRequirement", false);
    creator().LoadSettings();
    auto content = creator().CreateForUtilization(monday, 6, 3, 5, true, nullptr, 0);
    // The maximum disappears from the text along with its slash. Six planned would exceed 5, but
    // with the colouring switched off the entry has no background of its own.
    EXPECT_EQ(content->entries[0]->text, u"3");
    EXPECT_EQ(content->entries[0]->backgroundColor, kNoColor);

    // A count of -1 means not available and is written as "-", which keeps it apart from a real
    // count of absent members.
    content = creator().CreateForAbsentCount(monday, -1, nullptr, 0);
    EXPECT_EQ(content->entries[0]->text, u"-");
    EXPECT_EQ(content->firstHalfColor, 0xFFFFD0u); // darkened with the absent-count style
    EXPECT_EQ(creator().CreateForAbsentCount(monday, 4, nullptr, 0)->entries[0]->text, u"4");
}

TEST_F(CellContentCreation, GroupCellsShowStaffingOnlyWithKnownFigures)
{
    env.settings.SetInt("ViewGroupCellInfo", 3);
    env.settings.SetString("ViewGroupCellInfoTextColor", u"#0000FF");
    creator().LoadSettings();
    EXPECT_EQ(creator().groupCellInfoTextColor, 0xFF0000u); // read as a colour
    const std::uint32_t monday = Day(2024, 1, 8);
    struct Case
    {
        // The setting picks the text: 0 none, 1 the attendance, 2 the requirement in brackets, 3
        // both. A requirement of -1 means there is none, and mode 3 then makes no entry.
        int info, attendance, requirement;
        std::vector<std::u16string> texts;
        COLORREF background;
    } cases[] = {
        {3, 4, -1, {}, 0xE0E0E0},        // no requirement: no entry, no colour
        {3, 2, 3, {u"2 / 3"}, 0xFF00FF}, // understaffed: set, not darkened
        {3, 3, 3, {u"3 / 3"}, 0xE0E0E0}, {1, 5, -1, {u"5"}, 0xE0E0E0},
        {2, 5, 4, {u"(4)"}, 0xE0E0E0},   {0, 1, 4, {}, 0xFF00FF},
    };
    for (const Case& c : cases) {
        // Changed directly on the creator, so no reload is needed and the text colour loaded above
        // stays in force.
        creator().groupCellInfo = c.info;
        CGroupScheduleDateData record(env.Group(2));
        // The figures count as unknown until this flag is set, and the cell is to show staffing
        // only for known ones.
        record.staffingKnown = true;
        record.attendanceCount = c.attendance;
        record.requirement = c.requirement;
        const auto content = creator().CreateForGroup(record, monday, 0);
        EXPECT_EQ(Texts(*content), c.texts) << "case " << (&c - cases);
        // The colour does not depend on the text: mode 0 with 1 present and 4 required has no
        // entry but is still marked as understaffed. Five present for 4 required keeps the
        // ordinary tint.
        EXPECT_EQ(content->firstHalfColor, c.background) << "case " << (&c - cases);
        if (!c.texts.empty()) {
            // On the understaffing colour the text turns black; elsewhere it takes the configured
            // blue.
            EXPECT_EQ(content->entries[0]->textColor, c.background == 0xFF00FF ? 0u : 0xFF0000u);
        }
    }
}

TEST_F(CellContentCreation, RosterNamesAlignLeftOrCentred)
{
    // Only the employee is set. With no schedule item the cell shows the name alone, which is all
    // this test needs.
    CRosterCellData cell;
    cell.employee = env.Employee(1);
    const std::uint32_t monday = Day(2024, 1, 8);
    // Pairs of setting and expected alignment. Zero aligns left, and 1 and 2 both centre.
    const int alignments[][2] = {{0, AlignLeft}, {1, AlignCentre}, {2, AlignCentre}};
    for (const auto& a : alignments) {
        env.settings.SetInt("RosterGridDisplayNameAlignment", a[0]);
        creator().LoadSettings();
        const auto content = creator().CreateForRosterCell(cell, monday, nullptr, 0, u"Ash, Alex");
        ASSERT_EQ(content->entries.size(), 1u);
        EXPECT_EQ(content->entries[0]->alignment, a[1]) << "setting " << a[0];
        EXPECT_EQ(content->entries[0]->text, u"Ash, Alex");
    }
}

// A roster line names the workplace of its shift when asked, takes the
// employee's name colours only when asked, and a modified shift's sign.
TEST(CellContentTints, RosterNamesWithWorkplaceColoursAndSign)
{
    // The shift added here has ten hours and a workplace, so one record serves both the workplace
    // prefix and the sign.
    const std::uint32_t tuesday = Day(2024, 1, 16);
    CFixtureSchedule schedule = PlanFixture();
    schedule.Add(
        "modified_shift",
        "\"id\": 60, \"employee_id\": 1, \"shift_type_id\": 1, \"date\": " + CFixtureSchedule::Date(tuesday) +
            ", \"part_count\": 1, \"start_at_0\": \"06:00\", \"end_at_0\": "
            "\"16:00\", \"actual_hours\": 10, \"plan_type\": 0, \"workplace_id\": 1");
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    // The general name colour, set once for all cases. It applies until the employee's own colours
    // are switched on in the last one.
    env.settings.SetString("RosterGridDisplayNameTextColor", u"#0000FF");
    const struct
    {
        bool showWorkplaces, customColors;
        std::u16string text;
        bool ownColour;
    } cases[] = {
        {false, false, u"Ash, Alex", false},
        {true, false, u"W: Ash, Alex", false},
        {true, true, u"W: Ash, Alex", true},
    };
    for (const auto& c : cases) {
        env.settings.SetBool("RosterGridShowWorkplaces", c.showWorkplaces);
        env.settings.SetBool("RosterGridEmployeeCustomColors", c.customColors);
        // A fresh creator for each case loads the two switches stored just above, so nothing is
        // carried over from the case before.
        CCellContentCreator creator;
        creator.LoadSettings();
        CRosterCellData cell;
        cell.employee = env.Employee(1);
        qmt_data::IScheduleItem* item = nullptr;
        // Exactly one modified shift must be found. The assertion also ends the test before the
        // cell is given a null item.
        ASSERT_EQ(cell.employee->GetScheduleItems(&item, tuesday, tuesday, 0, kKindModifiedShifts), 1u);
        cell.scheduleItem = item;
        const auto content = creator.CreateForRosterCell(cell, tuesday, nullptr, 0, u"Ash, Alex");
        ASSERT_EQ(content->entries.size(), 1u);
        const CCellContentEntry& entry = *content->entries[0];
        EXPECT_EQ(entry.text, c.text);
        // The expected colour is read from the employee, so this check follows the fixture if the
        // name colour there changes.
        EXPECT_EQ(entry.textColor, c.ownColour ? cell.employee->GetColorNameFg() : 0xFF0000u);
        EXPECT_TRUE(entry.hasSign);
        EXPECT_EQ(entry.sign, SignPlus); // ten hours where Early gives eight
    }
}

TEST_F(CellContentCreation, ModifiedShiftsCarryTheSignOfTheirHoursAgainstTheShiftType)
{
    env.LogIn(40, 0);
    // Early gives 8 hours; modified Early shifts of 10, 6 and 8 hours.
    qmt_data::ITransactionLog* log = env.data.Apply(
        u"{\"modified_shift\": {\"cu\": ["
        u"{\"id\": 50, \"employee_id\": 1, \"shift_type_id\": 1, \"date\": \"2024-01-15\", \"part_count\": 1,"
        u" \"start_at_0\": \"06:00\", \"end_at_0\": \"16:00\", \"actual_hours\": 10, \"plan_type\": 0},"
        u"{\"id\": 51, \"employee_id\": 1, \"shift_type_id\": 1, \"date\": \"2024-01-16\", \"part_count\": 1,"
        u" \"start_at_0\": \"06:00\", \"end_at_0\": \"12:00\", \"actual_hours\": 6, \"plan_type\": 0},"
        u"{\"id\": 52, \"employee_id\": 1, \"shift_type_id\": 1, \"date\": \"2024-01-17\", \"part_count\": 1,"
        u" \"start_at_0\": \"07:00\", \"end_at_0\": \"15:00\", \"actual_hours\": 8, \"plan_type\": 0}]}}",
        false, nullptr, nullptr);
    // Apply returns null when it yields no log. Stopping here keeps the Release below from being
    // called on a null pointer.
    ASSERT_NE(log, nullptr);
    // The returned log belongs to the caller and has to be released; the applied shifts stay in
    // the data.
    log->Release();
    const struct
    {
        // Hours are compared with the 8 of the shift type: 10 gives plus, 6 minus and 8 a circle.
        // The last shift runs from 7:00 to 15:00, and its sign reflects the equal hours.
        int day;
        int sign;
    } cases[] = {{15, SignPlus}, {16, SignMinus}, {17, SignCircle}};
    for (const auto& c : cases) {
        // Cell makes new records from the data, so it sees the shifts applied just before. Records
        // created earlier could not be relied on for that.
        const auto content = Cell(1, Day(2024, 1, c.day));
        ASSERT_EQ(content->entries.size(), 1u) << "January " << c.day;
        const CCellContentEntry& entry = *content->entries[0];
        EXPECT_TRUE(entry.hasSign) << "January " << c.day;
        EXPECT_EQ(entry.sign, c.sign) << "January " << c.day;
        // The sign has no colour setting of its own here; it must match the entry's text.
        EXPECT_EQ(entry.signColor, entry.textColor) << "January " << c.day;
    }
    // A fixed shift carries no sign.
    EXPECT_FALSE(Cell(1, Day(2024, 1, 2))->entries[0]->hasSign);
}

} // namespace
