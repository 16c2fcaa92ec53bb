// The roster data without outputs: grid rows and line counts, the range
// rules, the notes and the rights of the current user.

#include "RosterFixture.h"
#include "RosterReports.h"

#include <ReportTestFilters.h>

#include <Employee.h>
#include <gtest/gtest.h>
#include <qmt_data.h>

#include <algorithm>

using namespace qmt_reports;
using namespace roster_test;

namespace {

// The report reads its settings in the constructor, so a test changes the environment first and
// calls Build afterwards; a report already built does not follow later changes.
class RosterData : public ::testing::Test
{
protected:
    // HTML is the default kind because it also fills the table rows of the notes, which the export
    // leaves empty.
    std::unique_ptr<CReportRosterMiscBase> Build(qmt_app_api::ReportOutputKind kind = qmt_app_api::ReportOutputHtml)
    {
        return std::make_unique<CReportRosterMiscBase>(kind, m.Host());
    }
    static std::vector<std::u16string> Names(const CReportRosterBase& r)
    {
        std::vector<std::u16string> names;
        for (const auto& item : r.GetRosterList()->items)
            names.push_back(item->text);
        return names;
    }

    RosterEnvironment m;
};

// Checks how grid rows are counted and mapped back to an item and a line. With Early taking two
// lines and the other three items one each, the range has 2 + 1 + 1 + 1 = 5 rows.
TEST_F(RosterData, RowsAreTheLinesOfEveryItemInListOrder)
{
    m.SetRange(1, 7);
    auto r = Build();
    ASSERT_EQ(Names(*r), (std::vector<std::u16string>{u"Early", u"Late", u"text 31500", u"Vacation"}));
    // Early has two people on the 3rd; the others one line each, empty or not.
    const auto& items = r->GetRosterList()->items;
    // The line count belongs to the range asked for, not to the whole report: the 3rd makes it 2,
    // and from the 4th on it drops to the minimum of one line.
    EXPECT_EQ(r->GetLineCount(items[0].get(), Jan(1), Jan(7)), 2u);
    EXPECT_EQ(r->GetLineCount(items[0].get(), Jan(4), Jan(7)), 1u);
    EXPECT_EQ(r->GetTotalRows(Jan(1), Jan(7)), 5);
    // Rows 0 and 1 are the two lines of Early, row 2 is Late and row 4 Vacation. Row 5 is one past
    // the end and -1 lies before the start; both are not found.
    struct Case
    {
        int row, item, line;
        bool found;
    } cases[] = {{0, 0, 0, true}, {1, 0, 1, true}, {2, 1, 0, true}, {4, 3, 0, true}, {5, -1, 0, false},
                 {-1, -1, 0, false}};
    for (const Case& c : cases) {
        // Starting from 0 shows that MapRow also writes its results on failure, as the item is
        // expected to become -1.
        int item = 0, line = 0;
        EXPECT_EQ(r->MapRow(c.row, Jan(1), Jan(7), item, line), c.found) << c.row;
        EXPECT_EQ(item, c.item) << c.row;
        EXPECT_EQ(line, c.line) << c.row;
    }
    const qmt_plan::CRosterCellData* second = r->GetEntry(0, Jan(3), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::u16string(second->employee->GetLastname()), u"Birch");
    EXPECT_EQ(r->GetEntry(0, Jan(3), 2), nullptr);
}

// With empty items hidden, a range without any planned person has no rows at all. In the first
// week only the item "text 31500" drops out, which takes the total from 5 to 4.
TEST_F(RosterData, HiddenEmptyItemsGiveNoRowsWhenNobodyIsPlanned)
{
    m.env.settings.SetBool("RosterViewHideEmptyItems", true);
    m.SetRange(20, 25);
    EXPECT_EQ(Build()->GetTotalRows(Jan(20), Jan(25)), 0);
    m.SetRange(1, 7);
    EXPECT_EQ(Build()->GetTotalRows(Jan(1), Jan(7)), 4); // Early 2, Late 1, Vacation 1
}

// Traces a stored range through clamping, ordering and the cap on its length, in that order. The
// cap counts both end days: 10 days from January 1 end on January 1 + 10 - 1 = January 10, while
// 31 days just reach January 31 and cut nothing. A cap of 0 or below acts as 1.
TEST_F(RosterData, StoredRangesAreClampedOrderedAndCapped)
{
    constexpr int kDefault = kDefaultRosterMaximumDays;
    struct Case
    {
        const char* what;
        int start, end; // stored day numbers; 0 stores nothing
        int maximumDays;  // stored
        DayNumber expectedStart, expectedEnd;
        bool capped;
    } cases[] = {
        {"end before start: one day", int(Jan(9)), int(Jan(2)), kDefault, Jan(9), Jan(9), false},
        {"before 1601", int(plan_test::Day(1500, 1, 1)), int(Jan(5)), kDefault,
         DateToDayNumber(1, 1, 1601), DateToDayNumber(1, 1, 1601) + kDefaultRosterMaximumDays - 1, true},
        {"a wrong end date far away", int(Jan(1)), int(DateToDayNumber(12, 31, 9999)), kDefault, Jan(1),
         Jan(1) + kDefaultRosterMaximumDays - 1, true},
        {"a cap of its own", int(Jan(1)), int(Jan(31)), 10, Jan(1), Jan(10), true},
        {"within the cap", int(Jan(1)), int(Jan(31)), 31, Jan(1), Jan(31), false},
        {"a cap of 0 is one day", int(Jan(1)), int(Jan(31)), 0, Jan(1), Jan(1), true},
        {"a cap below 0 is one day", int(Jan(1)), int(Jan(31)), -7, Jan(1), Jan(1), true},
    };
    for (const Case& c : cases) {
        m.env.settings.SetDate("ReportRosterMiscStartDate", c.start);
        m.env.settings.SetDate("ReportRosterMiscEndDate", c.end);
        m.env.settings.SetInt("ReportRosterMaximumDays", c.maximumDays);
        // Removed before each build, so that a text left by the previous case cannot satisfy the
        // check at the end of the loop.
        m.env.settings.Remove(qmt_app_api::ReportRangeCutKey);
        auto r = Build(qmt_app_api::ReportOutputExport);
        EXPECT_EQ(r->startDate, c.expectedStart) << c.what;
        EXPECT_EQ(r->endDate, c.expectedEnd) << c.what;
        EXPECT_EQ(r->IsRangeCapped(), c.capped) << c.what;
        // The bound the caption states is the number of days shown.
        if (c.capped) {
            // Both ends count, hence the + 1. For a stored cap of 0 or -7 this gives 1, so
            // GetMaximumDays must answer the corrected cap, not the stored number.
            const std::int32_t shown = c.expectedEnd - c.expectedStart + 1;
            EXPECT_EQ(r->GetMaximumDays(), shown) << c.what;
            EXPECT_EQ(r->FormatRangeCappedText(), RangeCappedCaptionEntry(shown).second) << c.what;
        }
        // The host is told what the output says of the cut (for an automatic run).
        EXPECT_EQ(std::u16string(m.env.settings.GetSetting(qmt_app_api::ReportRangeCutKey, false)->GetString(u"")),
                  c.capped ? r->FormatRangeCappedText() : u"")
            << c.what;
    }
}

// Also shows that the default cap leaves a whole month uncut, since the end has to be the last day
// of the month.
TEST_F(RosterData, NoStoredDatesGiveTheCurrentMonth)
{
    DayNumber first = 0, last = 0;
    CReportBase::GetCurrentMonthRange(first, last);
    auto r = Build(qmt_app_api::ReportOutputExport);
    EXPECT_EQ(r->startDate, first);
    EXPECT_EQ(r->endDate, last);
}

TEST_F(RosterData, NotesAreCollectedPerEntryAndStableSorted)
{
    m.SetRange(1, 7);
    m.env.settings.SetBool("ReportRosterMiscListNotes", true);
    auto r = Build();
    // Ash stands under Early and Vacation on the 3rd: the note comes twice.
    ASSERT_EQ(r->notes.size(), 3u);
    // Sorted by employee, the column with alignment 2 stands third; sorted by date it moves to the
    // front, as the second build shows. The note text stays in the last column, index 3, in both
    // layouts.
    EXPECT_EQ(r->notesHeader, (std::vector<std::u16string>{u"text 51010", u"text 51013", u"text 51001", u"text 51034"}));
    EXPECT_EQ(r->notesColumnAlignments, (std::vector<int>{0, 0, 2, 0}));
    EXPECT_EQ(r->notesRows[0][3], u"Dentist");
    EXPECT_EQ(r->notesRows[1][3], u"Dentist");
    EXPECT_EQ(r->notesRows[2][3], u"Late bus");
    // Column 1 identifies the employee, so this ties "Late bus" to P3 and not just to its place in
    // the list.
    EXPECT_EQ(r->notesRows[2][1], u"P3");

    // The order is fixed when the report is built, so the change needs a second report; the first
    // keeps its rows.
    m.env.settings.SetBool("ReportRosterSortNotesByEmployee", false);
    auto byDate = Build();
    EXPECT_EQ(byDate->notesColumnAlignments, (std::vector<int>{2, 0, 0, 0}));
    ASSERT_EQ(byDate->notesRows.size(), 3u);
    EXPECT_EQ(byDate->notesRows[2][3], u"Late bus");

    // The export writes its own rows: no table.
    auto exported = Build(qmt_app_api::ReportOutputExport);
    EXPECT_EQ(exported->notes.size(), 3u);
    EXPECT_TRUE(exported->notesRows.empty());
}

// Notes of the real roster in both orders: the employee order is the staff
// list's (Ash, Birch, Cedar), not the order the rows meet them in.
TEST(RosterNotesOrder, NotesFollowTheStaffListAndTheDates)
{
    // Starts from the shared roster and adds shifts and notes, so the expected lists also contain
    // "Dentist" twice and "Late bus".
    plan_test::CFixtureSchedule schedule = RosterSchedule();
    // Cedar early on the 2nd and the 5th, Ash late on the 5th: on the 5th
    // the rows meet Cedar (Early) before Ash (Late). Birch's note on the 3rd
    // stands on Early's second line.
    schedule.FixedShift(10, 3, 2, Jan(2)).FixedShift(11, 3, 1, Jan(5)).FixedShift(12, 1, 2, Jan(5));
    schedule.Note(10, 3, Jan(2), "Key").Note(11, 3, Jan(5), "Cedar 5").Note(12, 1, Jan(5), "Ash 5");
    schedule.Note(13, 2, Jan(3), "Birch 3");
    RosterEnvironment m(std::move(schedule));
    m.SetRange(1, 7);
    m.env.settings.SetBool("ReportRosterMiscListNotes", true);
    // By employee, the three notes of Ash come first, then Birch, then Cedar, each person's notes
    // in date order. By date, the 5th decides: "Ash 5" precedes "Cedar 5" although the rows meet
    // Cedar first, so equal dates are ordered by the staff list.
    struct Case
    {
        bool byEmployee;
        int textColumn;
        std::vector<std::u16string> texts;
    } cases[] = {
        {true, 3, {u"Dentist", u"Dentist", u"Ash 5", u"Birch 3", u"Key", u"Late bus", u"Cedar 5"}},
        {false, 3, {u"Key", u"Dentist", u"Dentist", u"Birch 3", u"Late bus", u"Ash 5", u"Cedar 5"}},
    };
    for (const Case& c : cases) {
        m.env.settings.SetBool("ReportRosterSortNotesByEmployee", c.byEmployee);
        // Print and export are checked on the collected notes themselves, because the export has
        // no table rows to compare.
        for (auto kind : {qmt_app_api::ReportOutputPrint, qmt_app_api::ReportOutputExport}) {
            CReportRosterMiscBase r(kind, m.Host());
            std::vector<std::u16string> texts;
            for (const RosterNote& note : r.notes)
                texts.push_back(note.note->GetText());
            EXPECT_EQ(texts, c.texts) << c.byEmployee << " kind " << kind;
        }
        // The HTML rows are built from the sorted notes and must show the same order.
        CReportRosterMiscBase r(qmt_app_api::ReportOutputHtml, m.Host());
        std::vector<std::u16string> rows;
        for (const auto& row : r.notesRows)
            rows.push_back(row[std::size_t(c.textColumn)]);
        EXPECT_EQ(rows, c.texts) << c.byEmployee;
    }
}

// The report lists only the items of its plan type.
TEST(RosterPlanType, OnlyItemsOfTheReportsPlanTypeAreListed)
{
    // The shared shifts belong to plan type 0; the added one carries plan type 1 as its last
    // argument.
    plan_test::CFixtureSchedule schedule = RosterSchedule();
    schedule.FixedShift(10, 3, 1, Jan(5), 1); // Cedar early on the 5th in plan 1
    RosterEnvironment m(std::move(schedule));
    m.SetRange(1, 7);
    // Both days are checked under both plan types, so a shift that leaks into the other plan is
    // noticed as well as one that is lost. Early stays item 0 in either case.
    struct Case
    {
        int planType;
        const char16_t* earlyOnThe3rd; // first entry of Early, or empty
        const char16_t* earlyOnThe5th;
    } cases[] = {{0, u"Ash", u""}, {1, u"", u"Cedar"}};
    for (const Case& c : cases) {
        m.env.settings.SetInt("ReportRosterMiscPlanType", c.planType);
        CReportRosterMiscBase r(qmt_app_api::ReportOutputExport, m.Host());
        for (auto [day, expected] : {std::pair{Jan(3), c.earlyOnThe3rd}, std::pair{Jan(5), c.earlyOnThe5th}}) {
            const qmt_plan::CRosterCellData* entry = r.GetEntry(0, day, 0);
            // A missing entry and an entry without employee both become an empty name, which lets
            // one comparison cover presence and absence.
            const std::u16string name = entry != nullptr && entry->employee != nullptr
                                            ? std::u16string(entry->employee->GetLastname())
                                            : std::u16string();
            EXPECT_EQ(name, expected) << "plan type " << c.planType << " day " << day;
        }
    }
}

// With "ReportsListActiveGroupMembersOnly" only members within the range
// are listed; without it every employee of the selection.
TEST(RosterStaff, ActiveMembersOnlyLeavesOutFormerMembers)
{
    // Birch's membership ends with 2023 while no end is given for the employment, so only the
    // membership can be the reason for leaving Birch out.
    plan_test::CFixtureSchedule schedule;
    schedule.Group(1, "All").Group(2, "Ward", 1);
    schedule.Employee(1, "Ash").Employee(2, "Birch");
    schedule.Employment(1, 1, plan_test::Day(2023, 1, 1)).Employment(2, 2, plan_test::Day(2023, 1, 1));
    schedule.Membership(1, 1, 2, plan_test::Day(2023, 1, 1))
        .Membership(2, 2, 2, plan_test::Day(2023, 1, 1), plan_test::Day(2023, 12, 31));
    schedule.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8);
    RosterEnvironment m(std::move(schedule));
    m.SetRange(1, 7);
    // The selection names the ward by its id; both employees are members of that group, not of its
    // parent.
    m.env.settings.SetString("ReportsSelectedGroupsByID", u"2");
    struct Case
    {
        bool activeOnly;
        std::vector<int> ids;
    } cases[] = {{false, {1, 2}}, {true, {1}}};
    for (const Case& c : cases) {
        // The first case lists both employees and the second only Ash, with nothing but this
        // switch changed in between.
        m.env.settings.SetBool("ReportsListActiveGroupMembersOnly", c.activeOnly);
        CReportRosterMiscBase r(qmt_app_api::ReportOutputPrint, m.Host());
        std::vector<int> ids;
        for (qmt_data::IEmployee* employee : r.GetStaff())
            ids.push_back(employee->GetID());
        EXPECT_EQ(ids, c.ids) << c.activeOnly;
    }
}

// Each output reads its own pair of caption switches.
TEST_F(RosterData, EachOutputReadsItsOwnCaptionSwitches)
{
    using qmt_app_api::ReportOutputExport;
    using qmt_app_api::ReportOutputHtml;
    using qmt_app_api::ReportOutputPrint;
    // One pair of switches is turned off at a time and a report of each kind is built. Only the
    // kind that owns the pair may lose its caption entries; a report that read another kind's keys
    // would fail in two of the combinations.
    struct Case
    {
        qmt_app_api::ReportOutputKind kind;
        const char* groupsKey;
        const char* filterKey;
    } cases[] = {
        {ReportOutputPrint, "ReportsPrintPlanShowSelectedGroupsInCaption", "ReportsPrintPlanShowActiveFilterInCaption"},
        {ReportOutputHtml, "ReportsHtmlPlanShowSelectedGroupsInCaption", "ReportsHtmlPlanShowActiveFilterInCaption"},
        {ReportOutputExport, "ReportsExportPlanShowSelectedGroupsInCaption",
         "ReportsExportPlanShowActiveFilterInCaption"},
    };
    m.SetRange(1, 7);
    for (const Case& off : cases) {
        m.env.settings.SetBool(off.groupsKey, false);
        m.env.settings.SetBool(off.filterKey, false);
        for (const Case& c : cases) {
            auto r = Build(c.kind);
            // True for the one kind whose switches are off in this round; the other two must still
            // show groups and filter.
            const bool own = c.kind == off.kind;
            EXPECT_EQ(r->showGroupsInCaption, !own) << off.groupsKey << " kind " << c.kind;
            EXPECT_EQ(r->showFilterInCaption, !own) << off.filterKey << " kind " << c.kind;
            // The groups stand in the caption only while switched on.
            EXPECT_EQ(r->GetCaptionEntries().empty(), own) << off.groupsKey << " kind " << c.kind;
        }
        // Switched on again, so that the next round has just its own pair turned off.
        m.env.settings.SetBool(off.groupsKey, true);
        m.env.settings.SetBool(off.filterKey, true);
    }
}

// Checks the two sort keys and the stability of the sort on bare data, without building a report.
TEST(RosterNotes, SortKeepsTheOrderOfEqualKeys)
{
    // The addresses serve only as identities and point to no note. Sorting must therefore work on
    // the stored keys and not look into the note.
    auto* a = reinterpret_cast<qmt_data::INote*>(0x10);
    auto* b = reinterpret_cast<qmt_data::INote*>(0x20);
    auto* c = reinterpret_cast<qmt_data::INote*>(0x30);
    auto* d = reinterpret_cast<qmt_data::INote*>(0x40);
    // The second value is the day and the third the place of the employee. By employee, c with
    // place 0 leads and b follows because day 3 precedes day 5; by day, b leads and c comes before
    // a and d. The notes a and d agree in both keys and keep their order.
    const std::vector<RosterNote> collected{{a, 5, 1}, {b, 3, 1}, {c, 5, 0}, {d, 5, 1}};
    struct Case
    {
        bool byEmployee;
        std::vector<qmt_data::INote*> order;
    } cases[] = {{true, {c, b, a, d}}, {false, {b, c, a, d}}};
    for (const Case& k : cases) {
        // Sorting works in place, so each case takes a fresh copy of the unsorted notes.
        std::vector<RosterNote> notes = collected;
        SortRosterNotes(notes, k.byEmployee);
        std::vector<qmt_data::INote*> order;
        for (const RosterNote& n : notes)
            order.push_back(n.note);
        EXPECT_EQ(order, k.order) << k.byEmployee;
    }
}

// The roster lists every employee the user has access to, as the roster view
// does, whatever the master-data visibility restriction; never one without
// access.
TEST(RosterStaff, EveryEmployeeWithAccessUnderEachVisibilityRestriction)
{
    // The same staff is expected under each restriction: read-only access is enough to be listed,
    // just like read-and-write access. Employee 3 is given no access and must stay out.
    for (int restriction : {0, 1, 2}) {
        plan_test::CFixtureSchedule schedule = RosterSchedule();
        schedule
            .User(1, 40, "restricted",
                  "\"employee_master_data_visibility_restriction\": " + std::to_string(restriction))
            .EmployeeAccess(1, 40, 1, "read-and-write")
            .EmployeeAccess(2, 40, 2, "read-only");
        // The schedule is moved into the environment and is not usable after this, which is why it
        // is built anew in each round.
        RosterEnvironment environment(std::move(schedule));
        // The service lists only employees a restricted user may see; one
        // that slips through keeps no access.
        static_cast<qmt_data::CEmployee*>(environment.env.Employee(3))->SetAccessLevel(qmt_data::AccessNone);
        environment.SetRange(1, 7);
        CReportRosterMiscBase report(qmt_app_api::ReportOutputPrint, environment.Host());
        std::vector<int> ids;
        for (qmt_data::IEmployee* employee : report.GetStaff())
            ids.push_back(employee->GetID());
        EXPECT_EQ(ids, (std::vector<int>{1, 2})) << "restriction " << restriction;
    }
}

// Logging out changes nothing in the plan, yet the next report has no staff, and an entry that a
// logged-in user would see becomes null. The first build proves that the three employees are there
// to lose.
TEST_F(RosterData, TheCurrentUsersRightsDecideWhoIsListed)
{
    m.SetRange(1, 7);
    EXPECT_EQ(Build()->GetStaff().size(), 3u);
    m.env.LogOut();
    auto nobody = Build();
    EXPECT_TRUE(nobody->GetStaff().empty());
    EXPECT_EQ(nobody->GetEntry(0, Jan(3), 0), nullptr);
}

TEST(RosterEntryText, EmptyPartsKeepTheirSeparators)
{
    // Last name, first name and number keep their two separators even when empty, so the parts
    // stay in fixed positions. The workplace is optional: when empty, it adds neither text nor a
    // third separator.
    struct Case
    {
        const char16_t *last, *first, *number, *workplace, *expected;
    } cases[] = {
        {u"Birch", u"", u"", u"", u"Birch |  | "},
        {u"Ash", u"Alex", u"P1", u"", u"Ash | Alex | P1"},
        {u"Ash", u"Alex", u"P1", u"W", u"Ash | Alex | P1 | W"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRosterEntry(c.last, c.first, c.number, c.workplace, u" | "), c.expected);
}

} // namespace

namespace {

// An empty expression and one that cannot be read are treated differently: the first keeps the
// month's day, the second becomes today.
TEST(RosterSpecialRange, ExpressionsResolveAgainstTodayWithTheMonthForAnEmptyOne)
{
    RosterEnvironment m;
    DayNumber monthStart = 0, monthEnd = 0;
    CReportBase::GetCurrentMonthRange(monthStart, monthEnd);
    const DayNumber today = GetToday();
    // "m+m-d" is the first of the month plus a month minus a day: January 1 becomes February 1,
    // then January 31. In the last case only the start is unreadable, so the range runs from today
    // to the end of the month.
    struct Case
    {
        const char16_t *start, *end;
        DayNumber expectedStart, expectedEnd;
    } cases[] = {
        {u"", u"", monthStart, monthEnd},
        {u"", u"m+m-d", monthStart, monthEnd},
        {u"no date", u"", today, std::max(today, monthEnd)},
    };
    for (const Case& c : cases) {
        m.env.settings.SetString("ReportRosterSpecialDynamicStartDate", c.start);
        m.env.settings.SetString("ReportRosterSpecialDynamicEndDate", c.end);
        CReportRosterSpecialBase r(qmt_app_api::ReportOutputExport, m.Host());
        // The expression is narrowed character by character for the failure message, which works
        // because the cases contain only ASCII.
        EXPECT_EQ(r.startDate, c.expectedStart) << std::string(c.start, c.start + std::char_traits<char16_t>::length(c.start));
        EXPECT_EQ(r.endDate, c.expectedEnd);
    }
}

} // namespace

namespace {

// The groups caption is labelled for one group or for several.
TEST(RosterCaption, TheGroupsLabelSaysOneOrSeveral)
{
    // Two sibling groups are added so that the selection can name one or both.
    plan_test::CFixtureSchedule schedule = RosterSchedule();
    schedule.Group(2, "Ward", 1).Group(3, "Hall", 1);
    RosterEnvironment m(std::move(schedule));
    m.SetRange(1, 7);
    // The label shows the id of the string it was loaded from, so the cases tell the two strings
    // apart: 51200 for one group, 51201 for two.
    struct Case
    {
        const char16_t* selection;
        const char16_t* label;
    } cases[] = {{u"2", u"text 51200:"}, {u"2,3", u"text 51201:"}};
    for (const Case& c : cases) {
        m.env.settings.SetString("ReportsSelectedGroupsByID", c.selection);
        CReportRosterMiscBase r(qmt_app_api::ReportOutputHtml, m.Host());
        const auto entries = r.GetCaptionEntries();
        // Has to stop the test on failure, because front() on an empty list is undefined.
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front().first, c.label);
    }
}

} // namespace

namespace {

// The roster runs with the chosen filter: what it hides leaves the grid,
// and the caption names it while its switch is on. A stored id the filters no longer know leaves
// the report without filter, whatever the name says (the saved-filter
// lookup shared by all reports).
TEST(RosterFilter, TheGridRunsWithTheChosenFilter)
{
    // Choice 1 hides everyone, choice 2 nobody, and choice 3 uses a saved filter. Id 7 is known,
    // and without an id the name "Saved" finds the same filter. Id 9 is unknown, so the matching
    // name beside it is not tried and Ash stays listed. The second case shows that switching off
    // the caption entry leaves the filter itself at work.
    struct Case
    {
        int selection;
        int savedId; // 0: none stored
        const char16_t* savedName;
        bool earlyListed; // Ash early on the 3rd
        const char16_t* caption; // null: no filter entry
        bool captionSwitchedOn = true;
    } cases[] = {
        {0, 0, nullptr, true, nullptr},
        {1, 0, nullptr, false, nullptr, false},
        {1, 0, nullptr, false, u"Nothing"},
        {2, 0, nullptr, true, u"Everything"},
        {3, 7, nullptr, false, u"Saved"},
        {3, 0, u"Saved", false, u"Saved"},
        {3, 9, u"Saved", true, nullptr},
        {3, 0, u"Gone", true, nullptr},
    };
    for (const Case& c : cases) {
        // A new environment for each case, so that an id or name stored by one case is not found
        // by the next.
        RosterEnvironment m;
        report_test::CTestFilters filters;
        m.SetRange(1, 7);
        m.env.settings.SetInt("ReportRosterMiscFilterSelection", c.selection);
        // An id of 0 leaves the key unset, so the lookup by name is tested with a missing id, not
        // with a stored zero.
        if (c.savedId != 0)
            m.env.settings.SetInt("ReportRosterMiscSavedFilterID", c.savedId);
        if (c.savedName != nullptr)
            m.env.settings.SetString("ReportRosterMiscSavedFilterName", c.savedName);
        m.env.settings.SetBool("ReportsHtmlPlanShowActiveFilterInCaption", c.captionSwitchedOn);
        ReportHost host = m.Host();
        // Set before the report is constructed, because the roster is built, and filtered, in the
        // constructor.
        host.filters = &filters;
        CReportRosterMiscBase r(qmt_app_api::ReportOutputHtml, host);
        const qmt_plan::CRosterCellData* entry = r.GetEntry(0, Jan(3), 0);
        // A hidden person shows as a missing entry or as one without employee; either counts as
        // not listed.
        EXPECT_EQ(entry != nullptr && entry->employee != nullptr, c.earlyListed)
            << "selection " << c.selection << " id " << c.savedId;
        const auto caption = r.GetCaptionEntries();
        // The filter entry is searched by its label, since the groups may also stand in the
        // caption and its position is not fixed.
        const auto filter = std::find_if(caption.begin(), caption.end(),
                                         [](const auto& e) { return e.first == u"text 51260:"; });
        if (c.caption == nullptr)
            EXPECT_EQ(filter, caption.end()) << "selection " << c.selection << " id " << c.savedId;
        else if (filter == caption.end())
            ADD_FAILURE() << "no filter in the caption, selection " << c.selection << " id " << c.savedId;
        else
            EXPECT_EQ(filter->second, c.caption);
    }
}

} // namespace
