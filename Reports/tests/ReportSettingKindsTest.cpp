// Every key a report's settings page writes is read back as the same value of
// the same kind: one table of the pages' keys with their kinds and a value of
// each, stored as the store writes it; each page is opened and loaded as the
// host's reports dialog does, saved, and the report run (its export when it
// has one), while the store notes through which kind each key was read and
// written. The keys are stored once as the code spells them and once in
// lower case, which the store takes for the same keys.

#include "FakeReportsDialog.h"
#include "ReportPageTestKit.h"
#include "ReportsApp.h"

#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <MessageBox.h>
#include <PlanTestKit.h>
#include <ReportEntry.h>
#include <ResourceLibrary.h>
#include <SettingKinds.h>
#include <Settings.h>
#include <UserFormats.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using setting_kinds::Kind;
using setting_kinds::Row;

namespace {

// A report's settings page and the keys it writes.
struct PageKeys
{
    // The name the report registered under, such as VM6ReportCalendar. Registration() finds the
    // record by this text, so the entries of the table may stand in any order, and a name no
    // record bears ends the test at its ASSERT_NE.
    const char16_t* identifier;
    // Whole keys, prefix included, as the helpers below put them together. The test copies the
    // rows before it changes their spelling, so the table itself stays as written.
    std::vector<Row> rows;
};

// A row before its key is whole: the helpers put the page's prefix in front of the name (and
// EmployeeRangeKeys a suffix behind it), which keeps the long prefixes out of the lists.
struct NamedKey
{
    // The part after the prefix: "Year" under "ReportCalendar" becomes "ReportCalendarYear".
    const char* name;
    // The kind the page has to use for this key. Keys that look alike can differ in it: StartDate
    // is a Date, while DynamicStartDate holds text such as "w" and is Text.
    Kind kind;
    // The value as text, in the form of its kind: a flag is "0" or "1", a date eight digits such
    // as "20260301", a real has six decimals as in "10.500000", and a list is joined by commas as
    // in "0,2,11".
    const char16_t* stored;
};

// The keys of a prefix, every page's own (title and extra text) first.
std::vector<Row> PrefixKeys(const std::string& prefix, std::initializer_list<NamedKey> own)
{
    // The five rows common to the pages. The prefix goes in front without a separator, so
    // "ReportCalendar" gives "ReportCalendarTitle", and for the bookings the digit belongs to the
    // prefix: "ReportEmployeesBookings1Title".
    std::vector<Row> rows = {
        {prefix + "Title", Kind::Text, u"Rota of the ward"},
        {prefix + "EmptyTitle", Kind::Flag, u"0"},
        {prefix + "ExtraText", Kind::Text, u"Signed by the planner"},
        {prefix + "ShowExtraText", Kind::Flag, u"1"},
        {prefix + "ShowExtraTextOnEachPage", Kind::Flag, u"1"},
    };
    // The page's own keys follow in the order given. Nothing looks for duplicates here: naming
    // "Title" again in a page's list would make two rows for one key, perhaps with different
    // values.
    for (const NamedKey& key : own)
        rows.push_back({prefix + key.name, key.kind, key.stored});
    return rows;
}

// Adds rows whose keys are spelled out whole, for names that prefix + name cannot make.
// "ReportOrganizationShiftCycleSelection" lacks the last "s" of its page's prefix, the bookings'
// orientation keys end in their digit, and the surcharge statistics page has a key under the
// prefix of another report.
std::vector<Row> WithKeys(std::vector<Row> rows, std::initializer_list<Row> more)
{
    // The rows came in by value, so only this function's own vector grows. An empty list adds
    // nothing, as with ReportStatisticsShifts.
    rows.insert(rows.end(), more);
    return rows;
}

// The keys every schedule report's page shares.
std::vector<Row> ScheduleKeys(const std::string& prefix, std::initializer_list<NamedKey> own)
{
    // Sixteen shared keys after the five of PrefixKeys, so a page that adds two of its own, such
    // as HalfYear and Year, ends up with 23 rows. The row header's width is stored with a flag for
    // its unit; that flag is 1 here, in step with the DialogMetricSystem setting the test turns on
    // before each page.
    std::vector<Row> rows = PrefixKeys(prefix, {
                                                   {"HideEmptyEmployees", Kind::Flag, u"1"},
                                                   {"AnonymizeAbsences", Kind::Flag, u"1"},
                                                   {"Utilization", Kind::Flag, u"1"},
                                                   {"Legend", Kind::Flag, u"1"},
                                                   {"ListNotes", Kind::Flag, u"1"},
                                                   {"StatisticsTable", Kind::Flag, u"1"},
                                                   {"FilterSelection", Kind::Number, u"2"},
                                                   {"PrinterOrientation", Kind::Number, u"1"},
                                                   {"PrinterRowHeaderWidth", Kind::Number, u"250"},
                                                   {"PrinterRowHeaderWidthMetricSystem", Kind::Flag, u"1"},
                                                   {"PrinterFontSize", Kind::Real, u"10.500000"},
                                                   {"PrinterDatePeriodPerPage", Kind::Text, u"2w"},
                                                   {"PrinterEnableMultiplePeriodsPerPage", Kind::Flag, u"1"},
                                                   {"HtmlImageWidth", Kind::Number, u"1400"},
                                                   {"HtmlImageRowHeaderWidth", Kind::Number, u"180"},
                                                   {"HtmlImageFontSize", Kind::Real, u"8.500000"},
                                               });
    // The period keys of the single page come last. They need this second loop because two
    // initializer lists cannot be joined into the one PrefixKeys takes.
    for (const NamedKey& key : own)
        rows.push_back({prefix + key.name, key.kind, key.stored});
    return rows;
}

// The roster pages' counterpart of ScheduleKeys. They have no keys for an HTML image, and they
// store the length of a printed page as a number of days (PrinterDaysPerPage, 14) where the
// schedule pages store a text (PrinterDatePeriodPerPage, "2w"). A key added to one family is
// therefore not expected of the other.
std::vector<Row> RosterKeys(const std::string& prefix, std::initializer_list<NamedKey> own)
{
    std::vector<Row> rows = PrefixKeys(prefix, {
                                                   {"ListNotes", Kind::Flag, u"1"},
                                                   {"FilterSelection", Kind::Number, u"2"},
                                                   {"PrinterOrientation", Kind::Number, u"1"},
                                                   {"PrinterRowHeaderWidth", Kind::Number, u"250"},
                                                   {"PrinterRowHeaderWidthMetricSystem", Kind::Flag, u"1"},
                                                   {"PrinterFontSize", Kind::Real, u"10.500000"},
                                                   {"PrinterDaysPerPage", Kind::Number, u"14"},
                                                   {"PrinterEnableMultiplePeriodsPerPage", Kind::Flag, u"1"},
                                               });
    // Both roster pages add a start and an end here, which makes 5 + 8 + 2 = 15 rows: dates for
    // ReportRosterMisc, texts for ReportRosterSpecial.
    for (const NamedKey& key : own)
        rows.push_back({prefix + key.name, key.kind, key.stored});
    return rows;
}

// A range of dates and its switches, as the employee lists store them (the
// booking lists put their digit after each name).
std::vector<Row> EmployeeRangeKeys(const std::string& prefix, const std::string& stem,
                                   const std::string& suffix, bool amounts)
{
    // Prefix and stem differ only for the bookings. With prefix "ReportEmployeesBookings1", stem
    // "ReportEmployeesBookings" and suffix "1" the title is "ReportEmployeesBookings1Title" but
    // the start is "ReportEmployeesBookingsStartDate1". The other lists pass the same text twice
    // and an empty suffix.
    std::vector<Row> rows = PrefixKeys(prefix, {});
    // The type is written out for each element because a loop over a braced list has to deduce it,
    // which bare nested braces do not allow.
    for (const NamedKey& key :
         {NamedKey{"StartDate", Kind::Date, u"20260301"}, NamedKey{"EndDate", Kind::Date, u"20260412"},
          NamedKey{"HideEmpty", Kind::Flag, u"1"}, NamedKey{"IndividualPages", Kind::Flag, u"1"}})
        rows.push_back({stem + key.name + suffix, key.kind, key.stored});
    // Only the two booking lists have the amounts. The employment periods, individual working
    // times and shift cycle assignments pass false, so their tables hold no row for them. With the
    // orientation key added by WithKeys that makes 12 rows for a booking list and 10 for each of
    // the others.
    if (amounts)
        for (const NamedKey& key :
             {NamedKey{"AmountPerEmployee", Kind::Flag, u"1"}, NamedKey{"AmountTotal", Kind::Flag, u"1"}})
            rows.push_back({stem + key.name + suffix, key.kind, key.stored});
    return rows;
}

// One entry for each settings page, forty in all. To add a report, add its entry here: the test
// compares the number of entries with the number of the host's records. Ids in the values must
// exist in PagesSchedule(), such as the "2" of a LeaveTypeSelection or the LeaveTypeID of the
// leave request.
const std::vector<PageKeys>& PageTable()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // good and both passes of the test see the same rows.
    static const std::vector<PageKeys> table = {
        {u"VM6ReportCalendar",
         PrefixKeys("ReportCalendar", {{"Year", Kind::Number, u"2031"},
                                       {"AnonymizeAbsences", Kind::Flag, u"1"},
                                       {"ListLeaveEntitlements", Kind::Flag, u"1"},
                                       {"Legend", Kind::Flag, u"1"},
                                       {"FilterSelection", Kind::Number, u"1"},
                                       {"PrinterOrientation", Kind::Number, u"1"},
                                       {"PrinterCalendarFixedRatio", Kind::Flag, u"0"},
                                       {"HtmlCalendarImageWidth", Kind::Number, u"900"},
                                       {"HtmlCalendarImageHeight", Kind::Number, u"400"}})},
        {u"VM6ReportEmployeesAddresses",
         PrefixKeys("ReportEmployeesAddresses", {{"PrinterOrientation", Kind::Number, u"1"}})},
        {u"VM6ReportEmployeesBirthdays",
         PrefixKeys("ReportEmployeesBirthdays", {{"AgeCalculation", Kind::Number, u"1"},
                                                 {"ListByMonth", Kind::Flag, u"0"},
                                                 {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportEmployeesBookings0",
         WithKeys(EmployeeRangeKeys("ReportEmployeesBookings0", "ReportEmployeesBookings", "0", true),
                  {{"ReportEmployeesBookingsPrinterOrientation0", Kind::Number, u"2"}})},
        {u"VM6ReportEmployeesBookings1",
         WithKeys(EmployeeRangeKeys("ReportEmployeesBookings1", "ReportEmployeesBookings", "1", true),
                  {{"ReportEmployeesBookingsPrinterOrientation1", Kind::Number, u"2"}})},
        {u"VM6ReportEmployeesEmploymentPeriods",
         WithKeys(EmployeeRangeKeys("ReportEmployeesEmploymentPeriods", "ReportEmployeesEmploymentPeriods",
                                    "", false),
                  {{"ReportEmployeesEmploymentPeriodsPrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportEmployeesIndividualWorkingTimes",
         WithKeys(EmployeeRangeKeys("ReportEmployeesIndividualWorkingTimes",
                                    "ReportEmployeesIndividualWorkingTimes", "", false),
                  {{"ReportEmployeesIndividualWorkingTimesPrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportEmployeesLeaveRequest",
         PrefixKeys("ReportEmployeesLeaveRequest", {{"LeaveTypeID", Kind::Number, u"2"},
                                                    {"RequestStartDate", Kind::Date, u"20260302"},
                                                    {"RequestEndDate", Kind::Date, u"20260306"},
                                                    {"RequestReason", Kind::Text, u"Family visit"},
                                                    {"Decision", Kind::Number, u"2"},
                                                    {"DenialReason", Kind::Text, u"Too many away that week"},
                                                    {"ShowBirthday", Kind::Flag, u"1"},
                                                    {"ShowEmploymentPeriod", Kind::Flag, u"1"},
                                                    {"ShowLeaveEntitlement", Kind::Flag, u"0"},
                                                    {"RequestDate", Kind::Date, u"20260220"},
                                                    {"DecisionDate", Kind::Date, u"20260225"},
                                                    {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportEmployeesMasterData",
         PrefixKeys("ReportEmployeesMasterData",
                    {{"Note", Kind::Flag, u"1"}, {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportEmployeesMemberships",
         PrefixKeys("ReportEmployeesMemberships", {{"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportEmployeesShiftCycleAssignments",
         WithKeys(EmployeeRangeKeys("ReportEmployeesShiftCycleAssignments",
                                    "ReportEmployeesShiftCycleAssignments", "", false),
                  {{"ReportEmployeesShiftCycleAssignmentsPrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportEmployeesShiftTypeRestrictions",
         PrefixKeys("ReportEmployeesShiftTypeRestrictions",
                    {{"IndividualPages", Kind::Flag, u"1"}, {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportGroupsLeaveBans",
         PrefixKeys("ReportGroupsLeaveBans", {{"StartDate", Kind::Date, u"20260301"},
                                              {"EndDate", Kind::Date, u"20260412"},
                                              {"ChildGroups", Kind::Flag, u"1"},
                                              {"Filter", Kind::Flag, u"0"},
                                              {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportGroupsSpecialPeriods",
         PrefixKeys("ReportGroupsSpecialPeriods", {{"StartDate", Kind::Date, u"20260301"},
                                                   {"EndDate", Kind::Date, u"20260412"},
                                                   {"ChildGroups", Kind::Flag, u"1"},
                                                   {"Colors", Kind::Flag, u"1"},
                                                   {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportGroupsGroupStructure",
         PrefixKeys("ReportGroupsGroupStructure",
                    {{"ShortName", Kind::Flag, u"1"}, {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportGroupsMembers",
         PrefixKeys("ReportGroupsMembers", {{"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportGroupsShiftRequirements",
         PrefixKeys("ReportGroupsShiftRequirements", {{"ChildGroups", Kind::Flag, u"1"},
                                                      {"ShowMaximum", Kind::Flag, u"0"},
                                                      {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportOrganizationHolidays",
         PrefixKeys("ReportOrganizationHolidays",
                    {{"Year", Kind::Number, u"2029"}, {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportOrganizationLeaveTypes",
         PrefixKeys("ReportOrganizationLeaveTypes",
                    {{"Colors", Kind::Flag, u"1"}, {"PrinterOrientation", Kind::Number, u"1"}})},
        {u"VM6ReportOrganizationShiftCycles",
         WithKeys(PrefixKeys("ReportOrganizationShiftCycles",
                             {{"Sum", Kind::Flag, u"1"}, {"PrinterOrientation", Kind::Number, u"2"}}),
                  {{"ReportOrganizationShiftCycleSelection", Kind::List, u"2"}})},
        {u"VM6ReportOrganizationShiftTypes",
         PrefixKeys("ReportOrganizationShiftTypes",
                    {{"Colors", Kind::Flag, u"1"}, {"PrinterOrientation", Kind::Number, u"1"}})},
        {u"VM6ReportOrganizationSurchargeTypes",
         PrefixKeys("ReportOrganizationSurchargeTypes", {{"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportOrganizationWorkingTimeModels",
         PrefixKeys("ReportOrganizationWorkingTimeModels", {{"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportOrganizationWorkplaces",
         PrefixKeys("ReportOrganizationWorkplaces", {{"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportRosterMisc", RosterKeys("ReportRosterMisc", {{"StartDate", Kind::Date, u"20260301"},
                                                                 {"EndDate", Kind::Date, u"20260412"}})},
        {u"VM6ReportRosterSpecial",
         RosterKeys("ReportRosterSpecial",
                    {{"DynamicStartDate", Kind::Text, u"w"}, {"DynamicEndDate", Kind::Text, u"w+6d"}})},
        {u"VM6ReportScheduleHalfYear",
         ScheduleKeys("ReportScheduleHalfYear",
                      {{"HalfYear", Kind::Number, u"1"}, {"Year", Kind::Number, u"2027"}})},
        {u"VM6ReportScheduleItemsNotes",
         PrefixKeys("ReportScheduleItemsNotes", {{"StartDate", Kind::Date, u"20260301"},
                                                 {"EndDate", Kind::Date, u"20260412"},
                                                 {"HideEmpty", Kind::Flag, u"1"},
                                                 {"IndividualPages", Kind::Flag, u"1"},
                                                 {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportScheduleItemsScheduleItems",
         PrefixKeys("ReportScheduleItemsScheduleItems", {{"StartDate", Kind::Date, u"20260301"},
                                                         {"EndDate", Kind::Date, u"20260412"},
                                                         {"HideEmpty", Kind::Flag, u"1"},
                                                         {"IndividualPages", Kind::Flag, u"1"},
                                                         {"ColumnTimeOfDay", Kind::Flag, u"0"},
                                                         {"ColumnActualHours", Kind::Flag, u"0"},
                                                         {"ColumnModification", Kind::Flag, u"1"},
                                                         {"ColumnWorkplace", Kind::Flag, u"1"},
                                                         {"ColumnNote", Kind::Flag, u"1"},
                                                         {"AmountPerEmployee", Kind::Flag, u"1"},
                                                         {"AmountTotal", Kind::Flag, u"1"},
                                                         {"FilterSelection", Kind::Number, u"2"},
                                                         {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportScheduleItemsSurchargeTimes",
         PrefixKeys("ReportScheduleItemsSurchargeTimes", {{"StartDate", Kind::Date, u"20260301"},
                                                          {"EndDate", Kind::Date, u"20260412"},
                                                          {"HideEmpty", Kind::Flag, u"1"},
                                                          {"IndividualPages", Kind::Flag, u"1"},
                                                          {"IgnoreHolidayTimeOfDay", Kind::Flag, u"1"},
                                                          {"AmountPerEmployee", Kind::Flag, u"1"},
                                                          {"AmountTotal", Kind::Flag, u"1"},
                                                          {"SurchargeTypeSelection", Kind::List, u"2"},
                                                          {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportScheduleMisc",
         ScheduleKeys("ReportScheduleMisc",
                      {{"StartDate", Kind::Date, u"20260301"}, {"EndDate", Kind::Date, u"20260412"}})},
        {u"VM6ReportScheduleMonth", ScheduleKeys("ReportScheduleMonth", {{"Month", Kind::Number, u"4"},
                                                                         {"Year", Kind::Number, u"2027"}})},
        {u"VM6ReportScheduleQuarter",
         ScheduleKeys("ReportScheduleQuarter",
                      {{"Quarter", Kind::Number, u"2"}, {"Year", Kind::Number, u"2027"}})},
        {u"VM6ReportScheduleSpecial",
         ScheduleKeys("ReportScheduleSpecial",
                      {{"DynamicStartDate", Kind::Text, u"w"}, {"DynamicEndDate", Kind::Text, u"w+6d"}})},
        {u"VM6ReportScheduleYear", ScheduleKeys("ReportScheduleYear", {{"Year", Kind::Number, u"2027"}})},
        {u"VM6ReportStatisticsAbsences",
         PrefixKeys("ReportStatisticsAbsences", {{"StartDate", Kind::Date, u"20260301"},
                                                 {"EndDate", Kind::Date, u"20260412"},
                                                 {"HideZeroRows", Kind::Flag, u"1"},
                                                 {"IndividualPages", Kind::Flag, u"1"},
                                                 {"AmountPerEmployee", Kind::Flag, u"1"},
                                                 {"AmountTotal", Kind::Flag, u"1"},
                                                 {"Subdivision", Kind::Number, u"2"},
                                                 {"LayoutSideBySide", Kind::Flag, u"1"},
                                                 {"LeaveTypeSelection", Kind::List, u"2"},
                                                 {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportStatisticsGeneral",
         PrefixKeys("ReportStatisticsGeneral", {{"StartDate", Kind::Date, u"20260301"},
                                                {"EndDate", Kind::Date, u"20260412"},
                                                {"HideZeroRows", Kind::Flag, u"1"},
                                                {"IndividualPages", Kind::Flag, u"1"},
                                                {"AmountTotal", Kind::Flag, u"1"},
                                                {"Subdivision", Kind::Number, u"2"},
                                                {"LayoutSideBySide", Kind::Flag, u"1"},
                                                {"DataTypeSelection", Kind::List, u"0,2,11"},
                                                {"PrinterOrientation", Kind::Number, u"2"}})},
        {u"VM6ReportStatisticsLeaveEntitlements",
         PrefixKeys("ReportStatisticsLeaveEntitlements", {{"Date", Kind::Date, u"20260412"},
                                                          {"HideZeroRows", Kind::Flag, u"1"},
                                                          {"IndividualPages", Kind::Flag, u"1"},
                                                          {"AmountPerEmployee", Kind::Flag, u"1"},
                                                          {"AmountTotal", Kind::Flag, u"1"},
                                                          {"LeaveTypeSelection", Kind::List, u"2"},
                                                          {"PrinterOrientation", Kind::Number, u"1"}})},
        {u"VM6ReportStatisticsShifts",
         WithKeys(PrefixKeys("ReportStatisticsShifts", {{"StartDate", Kind::Date, u"20260301"},
                                                        {"EndDate", Kind::Date, u"20260412"},
                                                        {"HideZeroRows", Kind::Flag, u"1"},
                                                        {"IndividualPages", Kind::Flag, u"1"},
                                                        {"AmountPerEmployee", Kind::Flag, u"1"},
                                                        {"AmountTotal", Kind::Flag, u"1"},
                                                        {"Subdivision", Kind::Number, u"2"},
                                                        {"LayoutSideBySide", Kind::Flag, u"1"},
                                                        {"CustomShiftSelection", Kind::Flag, u"0"},
                                                        {"ShiftTypeSelection", Kind::List, u"2"},
                                                        {"PrinterOrientation", Kind::Number, u"2"}}),
                  {})},
        {u"VM6ReportStatisticsSurchargeTimes",
         WithKeys(PrefixKeys("ReportStatisticsSurchargeTimes", {{"StartDate", Kind::Date, u"20260301"},
                                                                {"EndDate", Kind::Date, u"20260412"},
                                                                {"HideZeroRows", Kind::Flag, u"1"},
                                                                {"IndividualPages", Kind::Flag, u"1"},
                                                                {"AmountPerEmployee", Kind::Flag, u"1"},
                                                                {"AmountTotal", Kind::Flag, u"1"},
                                                                {"Subdivision", Kind::Number, u"2"},
                                                                {"LayoutSideBySide", Kind::Flag, u"1"},
                                                                {"SurchargeTypeSelection", Kind::List, u"2"},
                                                                {"PrinterOrientation", Kind::Number, u"2"}}),
                  {{"ReportScheduleItemsSurchargeTimesIgnoreHolidayTimeOfDay", Kind::Flag, u"0"}})},
    };
    return table;
}

// Narrows an identifier for the messages of the test. Each UTF-16 unit becomes one char, which is
// right only for plain ASCII, as the identifiers of the table are.
std::string IdentifierText(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// Makes the lower-case spelling of a key for the second pass, on its own copy of the text.
std::string LowerCaseKey(std::string text)
{
    // Only A to Z change, whatever the locale: 'S' is 83, and 83 - 65 + 97 = 115 is 's'. Digits
    // stay, so "ReportEmployeesBookingsStartDate1" becomes "reportemployeesbookingsstartdate1".
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The JSON members of a surcharge type, without the braces around them, in the same form as the
// shift cycles' text in PagesSchedule(). The name goes in unescaped, so it must hold no quotation
// mark or backslash.
std::string AllWeekSurcharge(int id, const std::string& name)
{
    // The id serves as the position too, which gives the two types different places. The end,
    // 06:00, is earlier on the clock than the start, 20:00, so the span runs over midnight.
    std::string members =
        "\"id\": " + std::to_string(id) + ", \"name\": \"" + name +
        "\", \"position\": " + std::to_string(id) +
        ", \"start_at\": \"20:00\", \"end_at\": \"06:00\", \"holiday_rule\": 0, \"date\": null";
    // Each weekday has a member of its own. The comma stands in front of each one, so the text
    // ends without a trailing comma, which JSON does not allow.
    for (const char* day :
         {"on_monday", "on_tuesday", "on_wednesday", "on_thursday", "on_friday", "on_saturday", "on_sunday"})
        members += std::string(", \"") + day + "\": true";
    return members;
}

// Two of everything a page lists for ticking, so that a stored selection of
// one of them is kept as it is.
plan_test::CFixtureSchedule PagesSchedule()
{
    // The ids are 1 and 2 throughout, and the selections stored in PageTable() name the second:
    // "2" is the leave type Training, the shift type Late, the surcharge type Weekend or the shift
    // cycle Week B. Renumbering anything here means changing those values as well.
    plan_test::CFixtureSchedule s;
    s.Group(1, "Ward");
    s.Employee(1, "Ash", "Alex").Employee(2, "Birch", "Bo");
    // Each employee has one employment and one membership in group 1, both from 1 January 2026.
    // That is before the earliest date in the table, 20 February 2026, so the stored ranges fall
    // into a time when both are there.
    for (int id = 1; id <= 2; ++id)
        s.Employment(id, id, plan_test::Day(2026, 1, 1)).Membership(id, id, 1, plan_test::Day(2026, 1, 1));
    // Times are minutes of the day: Early runs from 6 * 60 = 360 to 14 * 60 = 840, Late from 840
    // to 1320. Each lasts 480 minutes, the 8 hours given last.
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8).ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8);
    // Both leave types are marked as entitled, so the one the pages select, 2, does not differ
    // from the other in this respect.
    s.LeaveType(1, "Vacation", "V", "\"entitled\": true").LeaveType(2, "Training", "T", "\"entitled\": true");
    s.Workplace(1, "Ward desk", "W");
    // Two surcharge types alike but for id, position and name, for the two pages that store a
    // SurchargeTypeSelection of "2".
    s.Add("surcharge_type", AllWeekSurcharge(1, "Night"))
        .Add("surcharge_type", AllWeekSurcharge(2, "Weekend"));
    // The cycles have a length but no shifts in them: the page needs them only as entries to tick,
    // and "ReportOrganizationShiftCycleSelection" stores the id of the second.
    s.Add("shift_cycle", "\"id\": 1, \"name\": \"Week A\", \"length\": 1, \"unit\": 1, \"position\": 1")
        .Add("shift_cycle", "\"id\": 2, \"name\": \"Week B\", \"length\": 1, \"unit\": 1, \"position\": 2");
    return s;
}

// Joins the reports to a test schedule and a recorded store. The app is bound to m_recorder, which
// stands in front of m_store: what the reports read and write is noted there, while the test sets
// up its values directly in m_store.
class ReportSettingKinds : public ::testing::Test
{
protected:
    // The order counts: the schedule must have loaded before someone logs in to it, and both come
    // before the reports are bound to its data.
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the body of the test from running, so a broken schedule
        // is reported once here and not as forty failing pages.
        ASSERT_TRUE(m_schedule.Loaded());
        m_schedule.LogIn(40, 0);
        // A fatal failure inside a helper leaves only that helper. The macro around the call ends
        // SetUp as well, so no page runs on a half-made binding. The recorder is passed as the
        // settings, not m_store, or no kinds would be noted.
        ASSERT_NO_FATAL_FAILURE(
            report_tests::BindReports(m_recorder, m_app, m_resources, ReportTable(), &m_schedule.data));
    }
    // Runs while the members still exist, so the binding is undone before the app, the recorder
    // and the schedule it refers to are destroyed. GoogleTest calls it after a failed SetUp too.
    void TearDown() override { report_tests::UnbindReports(); }

    // The host's record of a report, or null when there is none; the caller has to check. The text
    // is compared through a string view, since comparing the two pointers would only tell whether
    // they are the same address. Empty places in the host's list are skipped.
    qmt_app_api::ReportRegistration* Registration(const char16_t* identifier)
    {
        for (qmt_app_api::ReportRegistration* record : fake_host::Host().reports)
            if (record != nullptr && std::u16string_view(record->Identifier) == identifier)
                return record;
        return nullptr;
    }

    // The page opened, loaded and saved as the host's reports dialog does,
    // then the report run as its settings say, answering any message.
    void RunPage(qmt_app_api::ReportRegistration& record)
    {
        // In force until RunPage returns, so it covers opening, loading and saving the page and
        // the export. Without an answer a message box would wait for a user and the test would
        // hang.
        qmt_platform::CScopedMessageBoxHook answer(
            [](const qmt_platform::MessageBoxRequest&) { return qmt_platform::IDOK; });
        // Room for the text CreatePage may put there, empty at the start. Nothing here reads it
        // afterwards.
        char16_t names[512] = {};
        // The cast checks nothing: it relies on each report handing back a QWidget.
        auto* page = static_cast<QWidget*>(record.CreatePage(&m_dialog, 0, 0, names));
        // Leaves RunPage only. The helper that called it through the lambda goes on, with nothing
        // read or written by this page.
        ASSERT_NE(page, nullptr);
        // Loading comes before saving, so that what the page writes is what it took from the store
        // and not the state its controls were made with.
        report_tests::LoadPage(*page);
        report_tests::SavePage(*page);
        // The page belongs to the caller. It goes before the report runs, so the run can draw only
        // on what was saved. A QWidget takes itself out of its parent when deleted, so a parent
        // does not delete it again.
        delete page;
        // Called for the reading of its key, not for the answer, which is dropped: the recorder
        // then notes how the report reads the orientation the page has just written.
        if (record.GetPrinterOrientation != nullptr)
            record.GetPrinterOrientation();
        // Without an export path the rows are made and dropped.
        if (record.Export != nullptr)
            record.Export();
    }

    // Stands first because members are made in the order they are declared and Qt needs its
    // application before any widget exists. The comma runs the call and gives true as the member's
    // value.
    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    // Holds the data the reports read; SetUp passes its address to the binding, so it has to live
    // as long as the reports may run.
    plan_test::CPlanTestEnvironment m_schedule{PagesSchedule()};
    // Declared before the recorder, which is built on it and so must be made after it and
    // destroyed before it.
    CSettings m_store;
    setting_kinds::CKindRecordingSettings m_recorder{m_store};
    fake_host::CResources m_resources;
    CReportsApp m_app;
    // One dialog serves all pages of a test as the first argument of their CreatePage. Being last,
    // it is the first member destroyed, while the app and the store are still there.
    report_tests::CFakeReportsDialog m_dialog;
};

} // namespace

// Forty pages in two passes make eighty runs within one test, on the same app and the same store.
// What one run leaves in the store would therefore reach the next, were it not emptied in between.
TEST_F(ReportSettingKinds, EveryPageReadsItsKeysBackAsTheyWereWritten)
{
    // Every report of the table has its row.
    EXPECT_EQ(PageTable().size(), fake_host::Host().reports.size());
    // First the spelling of the code, then lower case, so a failure in the second pass alone
    // points to the comparing of keys and not to the page.
    for (const bool lowerCase : {false, true}) {
        for (const PageKeys& page : PageTable()) {
            qmt_app_api::ReportRegistration* record = Registration(page.identifier);
            // Ends the whole test, since the record is dereferenced below: an unknown identifier
            // leaves the pages after it unchecked.
            ASSERT_NE(record, nullptr) << IdentifierText(page.identifier);
            // A copy, because the table is shared by both passes and must keep its spelling.
            std::vector<Row> rows = page.rows;
            // Only the stored spelling changes. The pages still ask for "ReportCalendarYear" and
            // must find "reportcalendaryear".
            if (lowerCase)
                for (Row& row : rows)
                    row.key = LowerCaseKey(row.key);
            // Comes before the two settings below, which it would remove too. Some keys belong to
            // two pages: ReportScheduleItemsSurchargeTimesIgnoreHolidayTimeOfDay is 1 for its own
            // page and 0 for the surcharge statistics, so a value left over from one could pass
            // for that of the other.
            m_store.DeleteAll();
            // Widths in centimetres; no message of a failed run.
            m_store.SetBool("DialogMetricSystem", true);
            // Set in m_store and not through the recorder, so that the test's own writes are not
            // noted as a page's.
            m_store.SetBool("ReportsCreationShowErrorMessages", false);
            // The run is handed over as a callback, together with the recorder, the store and the
            // rows expected. The lambda holds record by reference, which is good for the length of
            // this call. The last argument names page and pass in a failure, such as
            // "VM6ReportCalendar (keys in lower case)".
            setting_kinds::ExpectReadBackAsWritten(
                m_recorder, m_store, rows, [&] { RunPage(*record); },
                IdentifierText(page.identifier) + (lowerCase ? " (keys in lower case)" : ""));
        }
    }
}
