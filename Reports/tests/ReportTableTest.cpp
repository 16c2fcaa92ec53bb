// The table of reports as the host sees it after start-up: forty records in
// the order of the table, each with its own identifier, prefix and keys.

#include "ReportsApp.h"

#include <FakeHost.h>
#include <ReportEntry.h>
#include <ReportTable.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <gtest/gtest.h>
#include <cstring>
#include <set>

using namespace qmt_app_api;
using namespace qmt_reports;

namespace {

// The reports that are printed only: no HTML page.
const std::set<std::string> kPrintOnlyReports{
    "VM6ReportEmployeesLeaveRequest",
};


// Starts the app against the fake host anew for each test, so that settings changed in one, such
// as an orientation, do not reach another.
class ReportTableTest : public ::testing::Test
{
protected:
    // Everything Init works with is in place before it is called: a fresh host, its settings and
    // the list of registrars. Filling the list after Init would leave the host without records.
    void SetUp() override
    {
        // The fake host is shared by the whole program; without this the records of an earlier
        // test would still be in its list.
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
        GetPluginRegistrars() = ReportTable();
        // Init answers 1 when it succeeds. Anything else ends SetUp, and the body of the test,
        // which goes through the records, does not run.
        ASSERT_EQ(m_app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    }
    void TearDown() override
    {
        // m_resources is destroyed with the fixture, so the pointer to the current resources is
        // cleared while it still exists.
        qmt_platform::SetCurrentResources(nullptr);
        // The list outlives the fixture too; emptied, it leaves no reports for whatever test
        // starts an app next.
        GetPluginRegistrars().clear();
    }

    // Declared before the app, so it is destroyed after it: the host holds its address while the
    // app lives.
    CSettings m_settings;
    fake_host::CResources m_resources;
    CReportsApp m_app;
};

// The text up to its terminating zero, one char for each UTF-16 unit, so right only for ASCII. The
// pointer is read at once and must not be null; an empty text gives an empty string.
std::string Narrow(const char16_t* text)
{
    std::string out;
    for (; *text; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

// A row of the table as the host's list must show it.
struct ExpectedRow
{
    const char16_t* identifier;
    int tag;
    // What the user picks for the report: nothing, groups, or groups and employees. The host's
    // record says the same with two flags, which are never both set.
    ReportSelection selection;
    bool runsWithoutEmployees;
    // Flags added up: 15 is the formats of 7 and one more, 0 is a report without export.
    int exportFormats;
    // Not unique: the half-year, month and quarter schedules share 30933, and both booking lists
    // 30911.
    int pageTemplateId;
    // The same for the reports of one group, such as 51508 for those of the organisation.
    int groupStringId;
    // Different for each report, also where the page template is shared: 54300 and 54302 for the
    // two booking lists.
    int pageStringId;
    // 1 or 2, the answer as long as the settings hold no orientation for the report.
    int orientation;
};

// Checks one row of kReportTable by its identifier. Where the row stands in the table does not
// matter here; FortyRecordsInTableOrder sees to the order.
void ExpectRow(const ExpectedRow& e)
{
    // Added to each message, since all rows fail on the same lines and could not be told apart
    // otherwise.
    const std::string name = Narrow(e.identifier);
    const ReportTableRow* found = nullptr;
    for (const ReportTableRow& row : kReportTable)
        if (std::u16string_view(row.identifier) == e.identifier)
            found = &row;
    // Guards the pointer used below. It leaves this function only, so the caller's loop still
    // checks its other rows.
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->tag, e.tag) << name;
    EXPECT_EQ(found->selection, e.selection) << name;
    EXPECT_EQ(found->runsWithoutEmployees, e.runsWithoutEmployees) << name;
    EXPECT_EQ(found->exportFormats, e.exportFormats) << name;
    EXPECT_EQ(found->pageTemplateId, e.pageTemplateId) << name;
    EXPECT_EQ(found->groupStringId, e.groupStringId) << name;
    EXPECT_EQ(found->pageStringId, e.pageStringId) << name;
    EXPECT_EQ(found->orientation, e.orientation) << name;
}

} // namespace

TEST_F(ReportTableTest, FortyRecordsInTableOrder)
{
    const std::vector<ReportRegistration*>& records = fake_host::Host().reports;
    // Fatal, because the loop uses the index of a record for kReportTable as well.
    ASSERT_EQ(records.size(), kReportTable.size());
    // An insert into a set reports false for a value already there, which is how the loop finds
    // duplicates.
    std::set<std::string> identifiers, prefixes, orientationKeys;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ReportRegistration& record = *records[i];
        const ReportTableRow& row = kReportTable[i];
        const std::string identifier = Narrow(record.Identifier);
        SCOPED_TRACE(identifier);
        EXPECT_EQ(identifier, Narrow(row.identifier));
        EXPECT_TRUE(identifiers.insert(identifier).second) << "identifiers are unique";
        // The prefix is the identifier without "VM6".
        EXPECT_EQ(identifier, "VM6" + std::string(row.settingsPrefix));
        EXPECT_TRUE(prefixes.insert(row.settingsPrefix).second);
        // Two reports with the same key would change each other's orientation. The booking lists
        // stay apart by the digit at the end of theirs.
        EXPECT_TRUE(orientationKeys.insert(PrinterOrientationKey(row)).second);
        EXPECT_EQ(record.Tag, row.tag);
        // Together with the next two lines this fixes the three cases: groups and employees sets
        // only EmployeeSelection, groups only GroupSelection, and none leaves both false.
        EXPECT_FALSE(record.GroupSelection && record.EmployeeSelection);
        EXPECT_EQ(record.EmployeeSelection, row.selection == ReportSelection::GroupsAndEmployees);
        EXPECT_EQ(record.GroupSelection, row.selection == ReportSelection::Groups);
        EXPECT_EQ(record.RunsWithoutEmployees, row.runsWithoutEmployees);
        EXPECT_TRUE(row.orientation == 1 || row.orientation == 2);
        // Every report prints, has its page and its row's export formats;
        // all but the print-only ones write HTML. The orientation is always
        // answered.
        EXPECT_EQ(record.Export == nullptr, record.ExportFormats == 0);
        EXPECT_NE(record.Print, nullptr);
        EXPECT_EQ(record.CreateHtml != nullptr, kPrintOnlyReports.count(identifier) == 0);
        EXPECT_NE(record.CreatePage, nullptr);
        EXPECT_EQ(record.ExportFormats, row.exportFormats);
        // Fatal, as the next line calls it. The settings are still empty there, so the answer has
        // to be the row's own orientation.
        ASSERT_NE(record.GetPrinterOrientation, nullptr);
        EXPECT_EQ(record.GetPrinterOrientation(), row.orientation);
        // Clears the four known formats from the row's value; a bit that is left belongs to none
        // of them.
        EXPECT_EQ(row.exportFormats & ~(ReportExportText | ReportExportCsv | ReportExportXlsx | ReportExportICalendar),
                  0);
    }
    // Forty registrations, then the extra-text editor's keys.
    EXPECT_EQ(m_app.GetSaveSettingsCallbackCount(), 41u);
}

TEST_F(ReportTableTest, RowsOfTheTableThatDifferFromTheRest)
{
    // The return type is spelled out to give a reference to the row and not a copy. An unknown
    // identifier throws, as there is no row to return, and GoogleTest reports that as a failure.
    auto find = [](const char16_t* identifier) -> const ReportTableRow& {
        for (const ReportTableRow& row : kReportTable)
            if (std::u16string_view(row.identifier) == identifier)
                return row;
        throw std::runtime_error("no such report");
    };
    const ReportTableRow& leaveRequest = find(u"VM6ReportEmployeesLeaveRequest");
    EXPECT_EQ(leaveRequest.exportFormats, 0) << "print only";
    for (const char16_t* organisation : {u"VM6ReportOrganizationHolidays", u"VM6ReportOrganizationWorkplaces"}) {
        EXPECT_EQ(find(organisation).selection, ReportSelection::None);
        EXPECT_TRUE(find(organisation).runsWithoutEmployees);
    }
    EXPECT_EQ(find(u"VM6ReportGroupsMembers").selection, ReportSelection::Groups);
    const ReportTableRow& bookings0 = find(u"VM6ReportEmployeesBookings0");
    const ReportTableRow& bookings1 = find(u"VM6ReportEmployeesBookings1");
    // The two booking lists share the page template, so only their strings and keys keep them
    // apart. The digit ends the orientation key but stands before "Title" in the other.
    EXPECT_EQ(bookings0.pageTemplateId, bookings1.pageTemplateId);
    EXPECT_EQ(bookings0.pageStringId, 54300);
    EXPECT_EQ(bookings1.pageStringId, 54302);
    EXPECT_EQ(PrinterOrientationKey(bookings1), "ReportEmployeesBookingsPrinterOrientation1");
    EXPECT_EQ(std::string(bookings1.settingsPrefix) + "Title", "ReportEmployeesBookings1Title");
}

TEST_F(ReportTableTest, PlanAndScheduleItemListRows)
{
    // The values follow the order of ExpectedRow. For the month: tag 6, export formats 7, page
    // template 30933, group string 51500, page string 55980, orientation 2.
    const ExpectedRow rows[] = {
        {u"VM6ReportScheduleHalfYear", 6, ReportSelection::GroupsAndEmployees, true, 7, 30933, 51500, 55940, 2},
        {u"VM6ReportScheduleMonth", 6, ReportSelection::GroupsAndEmployees, true, 7, 30933, 51500, 55980, 2},
        {u"VM6ReportScheduleQuarter", 6, ReportSelection::GroupsAndEmployees, true, 7, 30933, 51500, 55960, 2},
        {u"VM6ReportScheduleYear", 6, ReportSelection::GroupsAndEmployees, true, 7, 30932, 51500, 55920, 2},
        {u"VM6ReportScheduleSpecial", 6, ReportSelection::GroupsAndEmployees, true, 7, 30931, 51500, 56000, 2},
        {u"VM6ReportScheduleMisc", 6, ReportSelection::GroupsAndEmployees, true, 7, 30930, 51500, 56020, 2},
        {u"VM6ReportRosterMisc", 6, ReportSelection::GroupsAndEmployees, false, 7, 30924, 51501, 55800, 2},
        {u"VM6ReportRosterSpecial", 6, ReportSelection::GroupsAndEmployees, false, 7, 30927, 51501, 55900, 2},
        {u"VM6ReportCalendar", 8, ReportSelection::GroupsAndEmployees, false, 7, 30921, 51502, 55700, 2},
        {u"VM6ReportScheduleItemsNotes", 6, ReportSelection::GroupsAndEmployees, false, 15, 30910, 51504, 54600, 1},
        {u"VM6ReportScheduleItemsScheduleItems", 6, ReportSelection::GroupsAndEmployees, false, 15, 30914, 51504, 54900, 1},
        {u"VM6ReportScheduleItemsSurchargeTimes", 6, ReportSelection::GroupsAndEmployees, false, 15, 30912, 51504, 54700, 1},
    };
    for (const ExpectedRow& e : rows)
        ExpectRow(e);
}

// The master-data and statistics reports, each with every value of its row.
TEST_F(ReportTableTest, MasterDataAndStatisticsRows)
{
    // These 28 rows and the twelve above make up the forty of the table. A new report needs a row
    // in one of the two lists; without it no check here fails.
    const ExpectedRow rows[] = {
        {u"VM6ReportEmployeesAddresses", 6, ReportSelection::GroupsAndEmployees, false, 7, 30905, 51506, 53600, 2},
        {u"VM6ReportEmployeesBirthdays", 6, ReportSelection::GroupsAndEmployees, false, 15, 30908, 51506, 54000, 1},
        {u"VM6ReportEmployeesBookings0", 6, ReportSelection::GroupsAndEmployees, false, 15, 30911, 51506, 54300, 1},
        {u"VM6ReportEmployeesBookings1", 6, ReportSelection::GroupsAndEmployees, false, 15, 30911, 51506, 54302, 1},
        {u"VM6ReportEmployeesEmploymentPeriods", 6, ReportSelection::GroupsAndEmployees, false, 15, 30910, 51506, 54400, 1},
        {u"VM6ReportEmployeesIndividualWorkingTimes", 6, ReportSelection::GroupsAndEmployees, false, 15, 30910, 51506, 54500, 1},
        {u"VM6ReportEmployeesLeaveRequest", 6, ReportSelection::GroupsAndEmployees, false, 0, 30907, 51506, 53800, 1},
        {u"VM6ReportEmployeesMasterData", 6, ReportSelection::GroupsAndEmployees, false, 7, 30891, 51506, 52200, 1},
        {u"VM6ReportEmployeesMemberships", 6, ReportSelection::GroupsAndEmployees, false, 15, 30909, 51506, 54100, 1},
        {u"VM6ReportEmployeesShiftCycleAssignments", 6, ReportSelection::GroupsAndEmployees, false, 15, 30910, 51506, 54200, 1},
        {u"VM6ReportEmployeesShiftTypeRestrictions", 6, ReportSelection::GroupsAndEmployees, false, 7, 30906, 51506, 53700, 1},
        {u"VM6ReportGroupsLeaveBans", 6, ReportSelection::Groups, true, 15, 30904, 51507, 53500, 1},
        {u"VM6ReportGroupsSpecialPeriods", 6, ReportSelection::Groups, true, 15, 30903, 51507, 53400, 1},
        {u"VM6ReportGroupsGroupStructure", 7, ReportSelection::Groups, true, 7, 30890, 51507, 52100, 1},
        {u"VM6ReportGroupsMembers", 7, ReportSelection::Groups, true, 7, 30898, 51507, 52900, 1},
        {u"VM6ReportGroupsShiftRequirements", 6, ReportSelection::Groups, true, 7, 30899, 51507, 53000, 1},
        {u"VM6ReportOrganizationHolidays", 8, ReportSelection::None, true, 15, 1511, 51508, 52000, 1},
        {u"VM6ReportOrganizationLeaveTypes", 6, ReportSelection::None, true, 7, 30892, 51508, 52300, 2},
        {u"VM6ReportOrganizationShiftCycles", 6, ReportSelection::None, true, 7, 30897, 51508, 52800, 1},
        {u"VM6ReportOrganizationShiftTypes", 6, ReportSelection::None, true, 7, 30893, 51508, 52400, 2},
        {u"VM6ReportOrganizationSurchargeTypes", 6, ReportSelection::None, true, 7, 30895, 51508, 52600, 1},
        {u"VM6ReportOrganizationWorkingTimeModels", 6, ReportSelection::None, true, 7, 30896, 51508, 52700, 1},
        {u"VM6ReportOrganizationWorkplaces", 6, ReportSelection::None, true, 7, 30894, 51508, 52500, 1},
        {u"VM6ReportStatisticsAbsences", 6, ReportSelection::GroupsAndEmployees, false, 7, 30916, 51503, 55500, 1},
        {u"VM6ReportStatisticsGeneral", 6, ReportSelection::GroupsAndEmployees, false, 7, 30920, 51503, 55600, 1},
        {u"VM6ReportStatisticsLeaveEntitlements", 6, ReportSelection::GroupsAndEmployees, false, 7, 30915, 51503, 55100, 2},
        {u"VM6ReportStatisticsShifts", 6, ReportSelection::GroupsAndEmployees, false, 7, 30917, 51503, 55200, 1},
        {u"VM6ReportStatisticsSurchargeTimes", 6, ReportSelection::GroupsAndEmployees, false, 7, 30919, 51503, 55400, 1},
    };
    for (const ExpectedRow& e : rows)
        ExpectRow(e);
}

TEST_F(ReportTableTest, EachReportKeepsItsOwnOrientationAndKeys)
{
    const std::vector<ReportRegistration*>& records = fake_host::Host().reports;
    auto record = [&](const char16_t* identifier) -> ReportRegistration& {
        for (ReportRegistration* r : records)
            if (std::u16string_view(r->Identifier) == identifier)
                return *r;
        throw std::runtime_error("no such report");
    };
    // Two orientations are turned against their defaults, 2 for the month and 1 for the bookings.
    // Their neighbours, the half-year and the other booking list, must still answer 2 and 1.
    m_settings.SetInt("ReportScheduleMonthPrinterOrientation", 1);
    m_settings.SetInt("ReportEmployeesBookingsPrinterOrientation1", 2);
    EXPECT_EQ(record(u"VM6ReportScheduleMonth").GetPrinterOrientation(), 1);
    EXPECT_EQ(record(u"VM6ReportScheduleHalfYear").GetPrinterOrientation(), 2);
    EXPECT_EQ(record(u"VM6ReportEmployeesBookings1").GetPrinterOrientation(), 2);
    EXPECT_EQ(record(u"VM6ReportEmployeesBookings0").GetPrinterOrientation(), 1);

    // Has the registered callbacks mark the keys to be kept; before this call the set read next
    // would lack them.
    m_app.OnSaveSettings(&m_settings);
    const std::set<std::string> keys = m_settings.GetKeysToSave();
    // Five names for each of forty reports, 200 keys, each expected once.
    for (const ReportTableRow& row : kReportTable)
        for (const char* name : {"Title", "EmptyTitle", "ExtraText", "ShowExtraText", "ShowExtraTextOnEachPage"})
            EXPECT_EQ(keys.count(std::string(row.settingsPrefix) + name), 1u) << row.settingsPrefix << name;
    EXPECT_EQ(keys.count("ReportsExtraTextDlgLastSize"), 1u);
    // The orientation chosen on a report's page is kept, for every report.
    for (const ReportTableRow& row : kReportTable) {
        // A row without a key of its own has a null orientationKey and uses prefix +
        // "PrinterOrientation". The rule is written out here, so the check does not lean on
        // PrinterOrientationKey().
        const std::string orientation =
            row.orientationKey ? row.orientationKey : std::string(row.settingsPrefix) + "PrinterOrientation";
        EXPECT_EQ(keys.count(orientation), 1u) << orientation;
    }

    // A report's own keys saved beside the common ones, and no others.
    const struct
    {
        const char* prefix;
        // Names without the prefix. Dates and selections a page writes, such as StartDate of
        // ReportScheduleItemsNotes, are left out: they are not to be marked for saving.
        std::set<std::string> names;
    } own[] = {
        {"ReportScheduleItemsNotes", {"HideEmpty", "IndividualPages", "PrinterOrientation"}},
        {"ReportScheduleItemsSurchargeTimes",
         {"IgnoreHolidayTimeOfDay", "HideEmpty", "IndividualPages", "AmountPerEmployee", "AmountTotal",
          "PrinterOrientation"}},
        {"ReportStatisticsLeaveEntitlements",
         {"HideZeroRows", "IndividualPages", "AmountPerEmployee", "AmountTotal", "PrinterOrientation"}},
        {"ReportEmployeesBirthdays", {"AgeCalculation", "ListByMonth", "PrinterOrientation"}},
        {"ReportGroupsMembers", {"PrinterOrientation"}},
        {"ReportGroupsShiftRequirements", {"ChildGroups", "ShowMaximum", "PrinterOrientation"}},
        {"ReportOrganizationShiftTypes", {"Colors", "PrinterOrientation"}},
        {"ReportOrganizationWorkingTimeModels", {"PrinterOrientation"}},
        {"ReportOrganizationWorkplaces", {"PrinterOrientation"}},
        {"ReportGroupsLeaveBans", {"ChildGroups", "Filter", "PrinterOrientation"}},
        {"ReportGroupsSpecialPeriods", {"ChildGroups", "Colors", "PrinterOrientation"}},
        {"ReportGroupsGroupStructure", {"ShortName", "PrinterOrientation"}},
        {"ReportOrganizationHolidays", {"PrinterOrientation"}},
        {"ReportOrganizationLeaveTypes", {"Colors", "PrinterOrientation"}},
        {"ReportOrganizationShiftCycles", {"Sum", "PrinterOrientation"}},
    };
    const std::set<std::string> common{"Title", "EmptyTitle", "ExtraText", "ShowExtraText", "ShowExtraTextOnEachPage"};
    // For each report the marked keys with its prefix are cut down to their names:
    // "ReportScheduleItemsNotesHideEmpty" gives "HideEmpty", while "Title" is dropped as common.
    // Upper and lower case count, so "ReportOrganizationShiftCycleSelection" does not fall under
    // the prefix "ReportOrganizationShiftCycles".
    for (const auto& report : own) {
        std::set<std::string> marked;
        for (const std::string& key : keys)
            if (key.starts_with(report.prefix) && !common.count(key.substr(std::strlen(report.prefix))))
                marked.insert(key.substr(std::strlen(report.prefix)));
        // The sets must be equal, so a key that is missing fails as well as one too many.
        EXPECT_EQ(marked, report.names) << report.prefix;
    }
}
