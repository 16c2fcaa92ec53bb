// The five statistics reports on a schedule whose figures are worked out by
// hand below: each report's values per employee, period and column, its
// totals, who is counted, and the rules the reports add to the engine
// (target hours without a value on parts of the range, surcharge-free
// shifts, days versus hours, the custom-shift column first, one export row
// per leave type).
//
// The schedule. January 2024 starts on a Monday. The range is the week
// Mon 29 January ... Sun 4 February, cut into months:
//   period 0 = 29 ... 31 January, period 1 = 1 ... 4 February, 2 = the week.
// Holidays: Wed 31 January, second half (the afternoon is free);
//           Sat 3 February, whole day.
// Model: Monday to Friday, 8 hours a day, holidays not worked.
// Shift types (every day, holidays too): 1 Early 06:00-14:00 8 h,
//   2 Night 22:00-06:00 8 h, 3 Meeting 10:00-12:00 2 h, free of surcharges.
// Leave types (charged with their own hours, all of position 1): 1 Vacation
//   (entitled, default 20 days), 2 Training (not entitled), 3 Time off
//   (entitled, default 3 days).
// Surcharge types: 1 Night 22:00-06:00 every day; 2 Sunday the whole day,
//   Sundays only; 3 Holiday the whole day, every day, only on holidays;
//   4 Inventory 29 January only, 08:00-12:30 (half hours must stay halves).
// Employees, employed from 1 January 2024 on the model; the user
// (collaborator 7, statistics of everybody) may edit Ann, read Bob and has
// no access to Cid:
// Ann (12)  Mon 29 Early; Tue 30 Night (runs into Wed 31 until 06:00);
//           Wed 31 Vacation first half; Thu 1 Early modified to
//           08:00-12:00 (4 h); Fri 2 Vacation whole day; Sat 3 (holiday)
//           Early; Sun 4 a custom shift in two parts 08:00-10:00 and
//           18:00-20:00 (4 h). Earlier: Vacation on Wed 10 January, Time off
//           on Mon 15 January 13:00-15:00. Bookings: +2 h planned on
//           1 February (account 0), -4 h target on 30 January (account 1).
//           Entitlements 2024: Vacation 25 days + 5 carried over; Time off
//           16 hours.
//           Target plan: Tue 30 Early; Thu 1 Vacation whole day (counted
//           only where a report asks for the target plan).
// Bob (15)  Mon 29 Meeting; Tue 30 Training 10:00-12:00; Thu 1 and Fri 2
//           Early from a one-day cycle (in either plan); Sun 4 Night (22:00
//           until the range ends). No entitlement records.
// Cid (20)  Mon 29 Early. Never counted.

#include <Employee.h>
#include <NumberText.h>
#include <PlanTestKit.h>
#include <PrintEmployeeStatisticsTableBase.h>
#include <RecordingDC.h>
#include <Report.h>
#include <ReportExportBase.h>
#include <ResourceLibrary.h>
#include <WorkProgress.h>
#include <StatisticsAbsences.h>
#include <StatisticsGeneral.h>
#include <StatisticsLeaveEntitlements.h>
#include <StatisticsShifts.h>
#include <StatisticsSurchargeTimes.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_surcharges.h>
#include <vector>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;

namespace {

constexpr int kAnn = 12;
constexpr int kBob = 15;
constexpr int kCid = 20;
const double kNone = std::numeric_limits<double>::quiet_NaN();

std::string Members(std::initializer_list<std::string> parts)
{
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

std::string Days(const std::string& flags)
{
    static const char* const names[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    std::string out;
    for (std::size_t i = 0; i < 7; ++i)
        out += std::string(i ? ", " : "") + "\"on_" + names[i] + "\": " + (flags[i] == '1' ? "true" : "false");
    return out;
}

// userRights: further members of the user's permit; staff: employees 101
// and up besides, each employed from 1 January 2024 with an Early shift on
// its first Monday and a Vacation day on its first Friday, whose statistics
// the user may edit.
CFixtureSchedule StatisticsSchedule(const std::string& userRights = "", int staff = 0)
{
    CFixtureSchedule s;
    s.Group(1, "All")
        .Group(2, "Ward", 1, 1)
        .Holiday(1, Day(2024, 1, 31), "Half day", 2)
        .Holiday(2, Day(2024, 2, 3), "Feast", 0)
        .Model(1, "11111000", 8)
        .ShiftType(1, "Early", "E", 360, 840, 8)
        .ShiftType(2, "Night", "N", 1320, 360, 8)
        .ShiftType(3, "Meeting", "M", 600, 720, 2, "\"no_surcharge\": true")
        // One position for all three: the reports list them by name.
        .Add("leave_type", "\"id\": 1, \"name\": \"Vacation\", \"short_name\": \"V\", \"position\": 1, "
                           "\"charge_type\": 1, \"entitled\": true, \"entitlement_carry_over\": true, "
                           "\"default_entitlement_in_days\": 20")
        .Add("leave_type", "\"id\": 2, \"name\": \"Training\", \"short_name\": \"T\", \"position\": 1, "
                           "\"charge_type\": 1")
        .Add("leave_type", "\"id\": 3, \"name\": \"Time off\", \"short_name\": \"O\", \"position\": 1, "
                           "\"charge_type\": 1, \"entitled\": true, \"default_entitlement_in_days\": 3")
        .Add("surcharge_type", Members({"\"id\": 1", "\"name\": \"Night\"", "\"position\": 1",
                                        "\"start_at\": \"22:00\"", "\"end_at\": \"06:00\"", Days("1111111")}))
        .Add("surcharge_type", Members({"\"id\": 2", "\"name\": \"Sunday\"", "\"position\": 2",
                                        "\"start_at\": \"00:00\"", "\"end_at\": \"00:00\"", Days("0000001")}))
        .Add("surcharge_type", Members({"\"id\": 3", "\"name\": \"Holiday\"", "\"position\": 3",
                                        "\"start_at\": \"00:00\"", "\"end_at\": \"00:00\"", "\"holiday_rule\": 1",
                                        Days("1111111")}))
        .Add("surcharge_type", Members({"\"id\": 4", "\"name\": \"Inventory\"", "\"position\": 4",
                                        "\"start_at\": \"08:00\"", "\"end_at\": \"12:30\"", "\"date\": \"2024-01-29\"",
                                        Days("1111111")}));
    for (int id : {kAnn, kBob, kCid}) {
        s.Employee(id, id == kAnn ? "Adams" : id == kBob ? "Baker" : "Clark", id == kAnn ? "Ann" : "Bob")
            .Employment(id, id, Day(2024, 1, 1))
            .Membership(id, id, 2)
            .WorkingTime(id, id, 1, 0);
    }
    // Ann
    s.FixedShift(1, kAnn, 1, Day(2024, 1, 29))
        .FixedShift(2, kAnn, 2, Day(2024, 1, 30))
        .Absence(1, kAnn, 1, Day(2024, 1, 31), 1)
        .ModifiedShift(1, kAnn, 1, Day(2024, 2, 1), 480, 720, 4)
        .Absence(2, kAnn, 1, Day(2024, 2, 2), 0)
        .FixedShift(3, kAnn, 1, Day(2024, 2, 3))
        .Add("custom_shift", Members({"\"id\": 1", "\"employee_id\": 12", "\"date\": \"2024-02-04\"",
                                      "\"name\": \"Split\"", "\"short_name\": \"S\"", "\"part_count\": 2",
                                      "\"start_at_0\": \"08:00\"", "\"end_at_0\": \"10:00\"",
                                      "\"start_at_1\": \"18:00\"", "\"end_at_1\": \"20:00\"", "\"actual_hours\": 4",
                                      "\"plan_type\": 0"}))
        .Absence(3, kAnn, 1, Day(2024, 1, 10), 0)
        .Absence(4, kAnn, 3, Day(2024, 1, 15), 3, 780, 900)
        .Add("booking", "\"id\": 1, \"employee_id\": 12, \"date\": \"2024-02-01\", \"value\": 2, \"account\": 0")
        .Add("booking", "\"id\": 2, \"employee_id\": 12, \"date\": \"2024-01-30\", \"value\": -4, \"account\": 1")
        .FixedShift(7, kAnn, 1, Day(2024, 1, 30), 1)
        .Absence(6, kAnn, 1, Day(2024, 2, 1), 0, 0, 0, 1)
        .Add("leave_entitlement", "\"id\": 7, \"employee_id\": 12, \"leave_type_id\": 1, \"year\": 2024, "
                                  "\"entitlement\": 25, \"remaining_from_previous_year\": 5, \"in_days\": true")
        .Add("leave_entitlement", "\"id\": 8, \"employee_id\": 12, \"leave_type_id\": 3, \"year\": 2024, "
                                  "\"entitlement\": 16, \"remaining_from_previous_year\": 0, \"in_days\": false");
    // Bob
    s.FixedShift(4, kBob, 3, Day(2024, 1, 29))
        .Absence(5, kBob, 2, Day(2024, 1, 30), 3, 600, 720)
        .Add("shift_cycle", "\"id\": 1, \"name\": \"Daily\", \"length\": 1, \"unit\": 0, \"position\": 1")
        .Add("shift_cycle_element", "\"id\": 1, \"shift_cycle_id\": 1, \"position\": 0, \"shift_type_id\": 1")
        .Add("shift_cycle_assignment", "\"id\": 1, \"employee_id\": 15, \"shift_cycle_id\": 1, "
                                       "\"start\": \"2024-02-01\", \"end\": \"2024-02-02\", \"start_offset\": 0")
        .FixedShift(5, kBob, 2, Day(2024, 2, 4));
    // Cid
    s.FixedShift(6, kCid, 1, Day(2024, 1, 29));
    s.User(1, 7, "restricted", "\"statistics_restriction\": 0" + (userRights.empty() ? "" : ", " + userRights))
        .EmployeeAccess(1, 7, kAnn, "read-and-write")
        .EmployeeAccess(2, 7, kBob, "read-only");
    for (int id = 101; id <= 100 + staff; ++id)
        s.Employee(id, "Staff " + std::to_string(id), "Sam")
            .Employment(id, id, Day(2024, 1, 1))
            .Membership(id, id, 2)
            .WorkingTime(id, id, 1, 0)
            .FixedShift(id, id, 1, Day(2024, 1, 1) + static_cast<DayNumber>(id % 7) * 7)
            .Absence(id, id, 1, Day(2024, 1, 5) + static_cast<DayNumber>(id % 7) * 7)
            .EmployeeAccess(id, 7, id, "read-and-write");
    return s;
}

struct Fixture
{
    explicit Fixture(const std::string& prefix, const std::string& userRights = "", int staff = 0)
        : environment(StatisticsSchedule(userRights, staff)), prefix(prefix)
    {
        EXPECT_TRUE(environment.Loaded());
        environment.LogIn(7, 2);
        static_cast<qmt_data::CEmployee*>(environment.Employee(kCid))->SetAccessLevel(qmt_data::AccessNone);
        Set("StartDate", Day(2024, 1, 29));
        Set("EndDate", Day(2024, 2, 4));
        Set("Subdivision", StatisticsMonths);
        Set("AmountPerEmployee", true);
        Set("AmountTotal", true);
    }
    void Set(const char* name, DayNumber day) { environment.settings.SetDate((prefix + name).c_str(), int(day)); }
    void Set(const char* name, int value) { environment.settings.SetInt((prefix + name).c_str(), value); }
    void Set(const char* name, bool value) { environment.settings.SetBool((prefix + name).c_str(), value); }
    void Set(const char* name, const char16_t* value)
    {
        environment.settings.SetString((prefix + name).c_str(), value);
    }
    ReportHost Host()
    {
        ReportHost host;
        host.settings = &environment.settings;
        host.data = &environment.data;
        return host;
    }
    qmt_data::IEmployee* Employee(int id) { return environment.Employee(id); }

    CPlanTestEnvironment environment;
    std::string prefix;
};

// One figure of a value set, NaN for a figure without a value.
double Figure(const CReportStatisticsBase::CValueSetBase& valueSet)
{
    if (const auto* number = dynamic_cast<const CStatisticsNumberValue*>(&valueSet))
        return number->GetValue();
    if (const auto* count = dynamic_cast<const CStatisticsCountValue*>(&valueSet))
        return count->GetCount();
    if (const auto* general = dynamic_cast<const CReportStatisticsGeneralBase::CValueSet*>(&valueSet))
        return !general->hasValue ? kNone : general->isHours ? general->value : general->count;
    ADD_FAILURE() << "unknown value set";
    return kNone;
}

// Period by period: the columns' figures, then the row total when there is one.
using Table = std::vector<std::vector<double>>;

Table Figures(const CReportStatisticsBase::CPeriods& periods)
{
    Table table;
    for (const auto& entry : periods.entries) {
        std::vector<double> row;
        for (const auto& valueSet : entry->valueSets)
            row.push_back(Figure(*valueSet));
        if (entry->rowTotal)
            row.push_back(Figure(*entry->rowTotal));
        table.push_back(row);
    }
    return table;
}

void ExpectTable(const Table& actual, const Table& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t p = 0; p < expected.size(); ++p) {
        ASSERT_EQ(actual[p].size(), expected[p].size()) << what << ", period " << p;
        for (std::size_t c = 0; c < expected[p].size(); ++c) {
            if (std::isnan(expected[p][c]))
                EXPECT_TRUE(std::isnan(actual[p][c])) << what << ", period " << p << ", column " << c;
            else
                EXPECT_NEAR(actual[p][c], expected[p][c], 1e-9) << what << ", period " << p << ", column " << c;
        }
    }
}

template <typename Report>
void ExpectFigures(Fixture& f, const Report& report, const Table& ann, const Table& bob, const Table& totals)
{
    std::vector<std::int32_t> ids;
    for (qmt_data::IEmployee* employee : report.GetIncludedEmployees())
        ids.push_back(employee->GetID());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{kAnn, kBob})) << "Cid (no access) is never counted";
    ExpectTable(Figures(*report.ComputeEntryPeriods(f.Employee(kAnn))), ann, "Ann");
    ExpectTable(Figures(*report.ComputeEntryPeriods(f.Employee(kBob))), bob, "Bob");
    ExpectTable(Figures(report.GetTotalPeriods()), totals, "totals");
}

} // namespace

TEST(StatisticsReports, AbsencesInDaysAndHours)
{
    // Columns by name: Time off, Training, Vacation; then the row total.
    // Ann: Vacation 31 Jan first half (the afternoon is a holiday anyway):
    // 0.5 day = 4 h; 2 Feb whole: 1 day = 8 h. Bob: Training 2 h of an 8-hour
    // day = 0.25 day.
    {
        Fixture f("ReportStatisticsAbsences");
        CReportStatisticsAbsencesBase report(qmt_app_api::ReportOutputPrint, f.Host());
        ExpectFigures(f, report, {{0, 0, 0.5, 0.5}, {0, 0, 1, 1}, {0, 0, 1.5, 1.5}},
                      {{0, 0.25, 0, 0.25}, {0, 0, 0, 0}, {0, 0.25, 0, 0.25}},
                      {{0, 0.25, 0.5, 0.75}, {0, 0, 1, 1}, {0, 0.25, 1.5, 1.75}});
        // In days there is never a suffix.
        const auto texts = report.GetEntryTexts(f.Employee(kAnn)).cells.at(2).at(2);
        EXPECT_EQ(texts, std::vector<std::u16string>{report.GetNumberFormatter().Format(1.5)});
    }
    {
        Fixture f("ReportStatisticsAbsences");
        f.environment.settings.SetBool("DisplayAbsenceValuesInDays", false);
        f.environment.settings.SetString("HoursSuffix", u" hrs");
        CReportStatisticsAbsencesBase report(qmt_app_api::ReportOutputPrint, f.Host());
        ExpectFigures(f, report, {{0, 0, 4, 4}, {0, 0, 8, 8}, {0, 0, 12, 12}},
                      {{0, 2, 0, 2}, {0, 0, 0, 0}, {0, 2, 0, 2}}, {{0, 2, 4, 6}, {0, 0, 8, 8}, {0, 2, 12, 14}});
        const auto ann = report.GetEntryTexts(f.Employee(kAnn));
        const auto& texts = ann.cells.at(2).at(2);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].ends_with(u" hrs"));
        EXPECT_TRUE(ann.rowTotals.at(2).at(0).ends_with(u" hrs"));
    }
}

TEST(StatisticsReports, AbsencesOfReadOnlyEmployeesFollowTheUsersChoice)
{
    // With "read_only_absences_display" set the user sees only the absences
    // of the employees he may edit.
    Fixture f("ReportStatisticsAbsences", "\"read_only_absences_display\": 1");
    CReportStatisticsAbsencesBase report(qmt_app_api::ReportOutputPrint, f.Host());
    ASSERT_EQ(report.GetIncludedEmployees().size(), 1u);
    EXPECT_EQ(report.GetIncludedEmployees()[0]->GetID(), kAnn);
}

TEST(StatisticsReports, GeneralFiguresAndTargetsWithoutValue)
{
    // Columns: actual, target, difference, shift, absence hours, Monday ...
    // Sunday and holidays with a shift.
    const double n = kNone;
    struct Case
    {
        const char* what;
        int planType;
        Table ann, bob, totals;
    };
    const Case cases[] = {
        // Ann. Shift hours: 29 Jan 8 + 30 Jan 8 = 16; 1 Feb 4 + 3 Feb 8 +
        // 4 Feb 4 = 16. Absence hours (own hours): 4 and 8. Actual = shifts +
        // absences + planned bookings (2 h on 1 Feb): 20, 26, 46. Target over
        // the week: 4.5 working days (the half holiday on Wednesday) x 8 =
        // 36, less the 4 h target booking = 32; difference 46 - 32 = 14.
        // Target and difference have no value on the months.
        // Bob. Shift hours: Meeting 2; cycle 2 x 8 + Night 8 = 24. Absence
        // hours: Training 2. Actual 4, 24, 28. Target 36; difference -8.
        {"actual plan", 0,
         {{20, n, n, 16, 4, 1, 1, 0, 0, 0, 0, 0, 0},
          {26, n, n, 16, 8, 0, 0, 0, 1, 0, 1, 1, 1},
          {46, 32, 14, 32, 12, 1, 1, 0, 1, 0, 1, 1, 1}},
         {{4, n, n, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0},
          {24, n, n, 24, 0, 0, 0, 0, 1, 1, 0, 1, 0},
          {28, 36, -8, 26, 2, 1, 0, 0, 1, 1, 0, 1, 0}},
         // A total without a value wherever one employee has none.
         {{24, n, n, 18, 6, 2, 1, 0, 0, 0, 0, 0, 0},
          {50, n, n, 40, 8, 0, 0, 0, 2, 1, 1, 2, 1},
          {74, 68, 6, 58, 14, 2, 1, 0, 2, 1, 1, 2, 1}}},
        // "PlanType" 1, the target plan. Ann: Early on Tue 30 Jan 8 h;
        // Vacation on Thu 1 Feb 8 h; the planned booking of 2 h stays. Her
        // target is the same 32. Bob: his cycle's Thu 1 and Fri 2, 16 h.
        {"target plan", 1,
         {{8, n, n, 8, 0, 0, 1, 0, 0, 0, 0, 0, 0},
          {10, n, n, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0},
          {18, 32, -14, 8, 8, 0, 1, 0, 0, 0, 0, 0, 0}},
         {{0, n, n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {16, n, n, 16, 0, 0, 0, 0, 1, 1, 0, 0, 0},
          {16, 36, -20, 16, 0, 0, 0, 0, 1, 1, 0, 0, 0}},
         {{8, n, n, 8, 0, 0, 1, 0, 0, 0, 0, 0, 0},
          {26, n, n, 16, 8, 0, 0, 0, 1, 1, 0, 0, 0},
          {34, 68, -34, 24, 8, 0, 1, 0, 1, 1, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f("ReportStatisticsGeneral");
        f.Set("DataTypeSelection", u"0,1,2,3,4,5,6,7,8,9,10,11,12");
        f.Set("PlanType", c.planType);
        CReportStatisticsGeneralBase report(qmt_app_api::ReportOutputPrint, f.Host());
        ExpectFigures(f, report, c.ann, c.bob, c.totals);
        const auto totals = report.GetEntryTexts(nullptr);
        EXPECT_EQ(totals.cells.at(0).at(1), std::vector<std::u16string>{u"--"});
        EXPECT_EQ(totals.cells.at(0).at(2), std::vector<std::u16string>{u"--"});
    }
}

TEST(StatisticsReports, GeneralTargetsOnEveryPeriodWhenAskedFor)
{
    // Monthly targets: Ann 2.5 days x 8 - 4 = 16 and 2 days x 8 = 16; Bob 20
    // and 16. The differences follow, and the totals add them up.
    Fixture f("ReportStatisticsGeneral");
    f.Set("DataTypeSelection", u"12,1,2,0");
    f.Set("CalculateTargetHoursAlways", true);
    CReportStatisticsGeneralBase report(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_EQ(report.GetColumnCaptions().front(), CReportStatisticsGeneralBase::GetDataTypeCaption(12))
        << "the selection's order is the column order";
    ExpectFigures(f, report, {{0, 16, 4, 20}, {1, 16, 10, 26}, {1, 32, 14, 46}},
                  {{0, 20, -16, 4}, {0, 16, 8, 24}, {0, 36, -8, 28}},
                  {{0, 36, -12, 24}, {1, 32, 18, 50}, {1, 68, 6, 74}});
}

TEST(StatisticsReports, ShiftCountsWithTheCustomColumnFirst)
{
    // Columns: custom shifts, Early, Night, Meeting; then the row total. The
    // modified Early and the cycle shifts count under Early.
    Fixture f("ReportStatisticsShifts");
    CReportStatisticsShiftsBase report(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_EQ(report.GetColumnCaptions().front(), u"#51090");
    ExpectFigures(f, report, {{0, 1, 1, 0, 2}, {1, 2, 0, 0, 3}, {1, 3, 1, 0, 5}},
                  {{0, 0, 0, 1, 1}, {0, 2, 1, 0, 3}, {0, 2, 1, 1, 4}},
                  {{0, 1, 1, 1, 3}, {1, 4, 1, 0, 6}, {1, 5, 2, 1, 9}});
}

TEST(StatisticsReports, ShiftCountsOfASelectionWithoutCustomColumn)
{
    Fixture f("ReportStatisticsShifts");
    f.Set("CustomShiftSelection", false);
    f.Set("ShiftTypeSelection", u"2");
    f.Set("Subdivision", 0);
    CReportStatisticsShiftsBase report(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_EQ(report.GetColumnCaptions(), std::vector<std::u16string>{u"Night"});
    ExpectFigures(f, report, {{1, 1}}, {{1, 1}}, {{2, 2}});
}

// Types of equal position list by name in the locale of "LocaleName", not
// the environment's: Swedish sorts "\u00d6" after "Z", German beside "O".
TEST(StatisticsReports, ColumnsOfEqualPositionSortInTheLocaleOfTheSetting)
{
    CFixtureSchedule s;
    const std::pair<int, const char*> names[] = {{4, "Zebra"}, {5, "\\u00d6l"}, {6, "Ost"}};
    for (const auto& [id, name] : names) {
        const std::string members = Members({"\"id\": " + std::to_string(id), "\"name\": \"" + std::string(name) + "\"",
                                             "\"short_name\": \"x\"", "\"position\": 9"});
        s.Add("shift_type", members);
        s.Add("surcharge_type",
              Members({members, "\"start_at\": \"00:00\"", "\"end_at\": \"00:00\"", Days("1111111")}));
    }
    CPlanTestEnvironment environment(s);
    ASSERT_TRUE(environment.Loaded());
    ReportHost host;
    host.settings = &environment.settings;
    host.data = &environment.data;
    environment.settings.SetBool("ReportStatisticsShiftsCustomShiftSelection", false);
    struct Case
    {
        const char16_t* locale;
        std::vector<std::u16string> columns;
    };
    const Case cases[] = {
        {u"sv-SE", {u"Ost", u"Zebra", u"\u00d6l"}},
        {u"de-DE", {u"\u00d6l", u"Ost", u"Zebra"}},
    };
    for (const Case& c : cases) {
        environment.settings.SetString("LocaleName", c.locale);
        const std::string locale(c.locale, c.locale + 5);
        EXPECT_EQ(CReportStatisticsShiftsBase(qmt_app_api::ReportOutputPrint, host).GetColumnCaptions(), c.columns)
            << "shift types, " << locale;
        EXPECT_EQ(CReportStatisticsSurchargeTimesBase(qmt_app_api::ReportOutputPrint, host).GetColumnCaptions(),
                  c.columns)
            << "surcharge types, " << locale;
    }
}

TEST(StatisticsReports, SurchargeHours)
{
    // Columns: Night, Sunday, Holiday, Inventory; then the row total.
    // Ann. Night: 30 Jan 22:00-24:00 and 31 Jan 00:00-06:00 = 8 h. Sunday:
    // the custom shift's 4 h. Holiday (the holiday's half ignored): 31 Jan
    // 00:00-06:00 = 6 h, 3 Feb Early 8 h. Inventory: 29 Jan Early from 08:00
    // to 12:30 = 4.5 h (minutes count: whole hours would give 4).
    // Bob. Night and Sunday: 4 Feb 22:00-24:00 = 2 h each. The Meeting on the
    // inventory day is free of surcharges: 0.
    // With the holiday's time of day taken into account, the key the
    // surcharge times list shares turned off, the holiday of 31 January counts
    // only in its second half: Ann's 6 night hours of that morning drop out.
    struct Case
    {
        const char* what;
        std::optional<bool> ignoreHolidayTimeOfDay; // the list's key, when stored
        Table ann, totals;
    };
    const Case cases[] = {
        {"by default", std::nullopt, {{8, 0, 6, 4.5, 18.5}, {0, 4, 8, 0, 12}, {8, 4, 14, 4.5, 30.5}},
         {{8, 0, 6, 4.5, 18.5}, {2, 6, 8, 0, 16}, {10, 6, 14, 4.5, 34.5}}},
        {"the list's key on", true, {{8, 0, 6, 4.5, 18.5}, {0, 4, 8, 0, 12}, {8, 4, 14, 4.5, 30.5}},
         {{8, 0, 6, 4.5, 18.5}, {2, 6, 8, 0, 16}, {10, 6, 14, 4.5, 34.5}}},
        {"the list's key off", false, {{8, 0, 0, 4.5, 12.5}, {0, 4, 8, 0, 12}, {8, 4, 8, 4.5, 24.5}},
         {{8, 0, 0, 4.5, 12.5}, {2, 6, 8, 0, 16}, {10, 6, 8, 4.5, 28.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f("ReportStatisticsSurchargeTimes");
        if (c.ignoreHolidayTimeOfDay)
            f.environment.settings.SetBool("ReportScheduleItemsSurchargeTimesIgnoreHolidayTimeOfDay",
                                           *c.ignoreHolidayTimeOfDay);
        CReportStatisticsSurchargeTimesBase report(qmt_app_api::ReportOutputPrint, f.Host());
        ExpectFigures(f, report, c.ann, {{0, 0, 0, 0, 0}, {2, 2, 0, 0, 4}, {2, 2, 0, 0, 4}}, c.totals);
    }
}

TEST(StatisticsReports, SurchargeHoursEqualTheSurchargeTimesList)
{
    // The surcharge times list cuts every working day's intervals (shifts
    // free of surcharges skipped) by each surcharge type's windows; the
    // statistics must give the same hours for the same data.
    Fixture f("ReportStatisticsSurchargeTimes");
    f.Set("Subdivision", 0);
    CReportStatisticsSurchargeTimesBase report(qmt_app_api::ReportOutputPrint, f.Host());
    const DayNumber from = Day(2024, 1, 29);
    const DayNumber to = Day(2024, 2, 4);
    for (int id : {kAnn, kBob}) {
        qmt_data::IEmployee* employee = f.Employee(id);
        std::vector<std::uint32_t> days(employee->GetWorkDayCount(from, to, 0, true));
        employee->GetWorkDays(days.data(), from, to, 0, true);
        const auto& entry = *report.ComputeEntryPeriods(employee)->entries.at(0);
        for (std::size_t column = 0; column < report.GetSurchargeTypes().size(); ++column) {
            double listHours = 0;
            for (std::uint32_t day : days) {
                std::int32_t starts[1440], ends[1440];
                const std::uint32_t count = employee->GetWorkIntervals(starts, ends, day, 0, true);
                for (std::uint32_t i = 0; i < count; ++i) {
                    std::int32_t partStarts[2], partEnds[2];
                    const std::int32_t parts = report.GetSurchargeTypes()[column]->GetSurchargeIntervals(
                        partStarts, partEnds, day, starts[i], ends[i], true);
                    for (std::int32_t p = 0; p < parts; ++p)
                        listHours += ((partEnds[p] == 0 ? 1440 : partEnds[p]) - partStarts[p]) / 60.0;
                }
            }
            EXPECT_NEAR(Figure(*entry.valueSets.at(column)), listHours, 1e-9) << "employee " << id << " column " << column;
        }
    }
}

TEST(StatisticsReports, LeaveEntitlementsAtADate)
{
    // Columns: Time off, Vacation (the entitled ones, by name). Figures:
    // entitlement + carried over, entitlement, carried over, taken since
    // 1 January, balance.
    // Ann Vacation (days): 25 + 5 = 30; taken 10 Jan 1 + 31 Jan 0.5 + 2 Feb 1
    // = 2.5; balance 27.5. Ann Time off (hours): 16; taken 15 Jan 2 h;
    // balance 14. Her row total mixes units: no value.
    // Bob (no records): the defaults, Vacation 20 days, Time off 3 days.
    const double n = kNone;
    Fixture f("ReportStatisticsLeaveEntitlements");
    f.Set("Date", Day(2024, 2, 4));
    CReportStatisticsLeaveEntitlementsBase report(qmt_app_api::ReportOutputPrint, f.Host());
    const auto figures = [n](const CReportStatisticsBase::CPeriods& periods) {
        Table table;
        const auto& entry = *periods.entries.at(0);
        auto add = [&](const CReportStatisticsBase::CValueSetBase& base) {
            const auto& v = static_cast<const CReportStatisticsLeaveEntitlementsBase::CValueSet&>(base);
            if (!v.isValid)
                table.push_back({n, n, n, n, n});
            else
                table.push_back({v.entitlementTotal, v.entitlement, v.carriedOver, v.taken, v.balance});
        };
        for (const auto& valueSet : entry.valueSets)
            add(*valueSet);
        add(*entry.rowTotal);
        return table;
    };
    ExpectTable(figures(*report.ComputeEntryPeriods(f.Employee(kAnn))),
                {{16, 16, 0, 2, 14}, {30, 25, 5, 2.5, 27.5}, {n, n, n, n, n}}, "Ann");
    ExpectTable(figures(*report.ComputeEntryPeriods(f.Employee(kBob))),
                {{3, 3, 0, 0, 3}, {20, 20, 0, 0, 20}, {23, 23, 0, 0, 23}}, "Bob");
    // Any figure counted in hours leaves its column total and the grand
    // total without a value.
    ExpectTable(figures(report.GetTotalPeriods()), {{n, n, n, n, n}, {50, 45, 5, 2.5, 47.5}, {n, n, n, n, n}},
                "totals");
    const auto ann = report.GetEntryTexts(f.Employee(kAnn));
    const auto& annTexts = ann.cells.at(0);
    EXPECT_TRUE(annTexts.at(0).at(0).ends_with(u"h")) << "hours carry the suffix";
    EXPECT_FALSE(annTexts.at(1).at(0).ends_with(u"h"));
    EXPECT_EQ(ann.rowTotals.at(0), std::vector<std::u16string>(5, u"--"));
    EXPECT_EQ(report.GetCaptionLines().back().first, u"#51053:");

    // Printed at the widths 30, 10, 20 unless the report's width setting says otherwise.
    EXPECT_EQ(report.DefaultPrintWidths(), (std::vector<int>{30, 10, 20}));
    EXPECT_EQ(report.PrintWidthsKey(), "ReportStatisticsLeaveEntitlementsPrintDataTableRelativeColumnWidth");

    // A selection keeps only the leave types it names.
    f.Set("LeaveTypeSelection", u"1");
    CReportStatisticsLeaveEntitlementsBase selected(qmt_app_api::ReportOutputPrint, f.Host());
    ASSERT_EQ(selected.GetLeaveTypes().size(), 1u);
    EXPECT_EQ(std::u16string(selected.GetLeaveTypes()[0]->GetName()), u"Vacation");

    // Hiding zero rows keeps a total without a value: it is no zero.
    f.Set("LeaveTypeSelection", u"");
    f.Set("HideZeroRows", true);
    CReportStatisticsLeaveEntitlementsBase hiding(qmt_app_api::ReportOutputPrint, f.Host());
    ExpectTable(figures(hiding.GetTotalPeriods()), {{n, n, n, n, n}, {50, 45, 5, 2.5, 47.5}, {n, n, n, n, n}},
                "totals with zero rows hidden");

    // The leave taken of the plan type the report names: 1 day in plan 1.
    f.Set("HideZeroRows", false);
    f.Set("PlanType", 1);
    CReportStatisticsLeaveEntitlementsBase planned(qmt_app_api::ReportOutputPrint, f.Host());
    ExpectTable(figures(*planned.ComputeEntryPeriods(f.Employee(kAnn))), {{16, 16, 0, 0, 16}, {30, 25, 5, 1, 29}, {n, n, n, n, n}},
                "Ann in plan 1");
}

TEST(StatisticsReports, LeaveEntitlementsHiddenByVisibility)
{
    struct Case
    {
        const char* user;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"\"employee_master_data_visibility_restriction\": 0", {kAnn, kBob}},
        {"\"employee_master_data_visibility_restriction\": 1", {kAnn}},
        {"\"employee_master_data_visibility_restriction\": 2", {}},
        {"\"read_only_absences_display\": 1", {kAnn}},
    };
    for (const Case& c : cases) {
        Fixture f("ReportStatisticsLeaveEntitlements", c.user);
        const ReportHost host = f.Host();
        CReportStatisticsLeaveEntitlementsBase report(qmt_app_api::ReportOutputPrint, host);
        std::vector<std::int32_t> ids;
        for (qmt_data::IEmployee* employee : report.GetIncludedEmployees())
            ids.push_back(employee->GetID());
        EXPECT_EQ(ids, c.expected) << c.user;
    }
}

namespace {

// Every string "S<id>", so that the files show which resource a text is.
class CIdStrings : public qmt_app_api::IResourceModule
{
public:
    const char16_t* GetString(int id) override
    {
        const std::string text = "S" + std::to_string(id);
        m_last.assign(text.begin(), text.end());
        return m_last.c_str();
    }
    const char16_t* GetRoot() override { return u":"; }
    int Reserved() override { return 0; }

private:
    std::u16string m_last;
};

// A report's export as tab-separated text into a file of the test's folder.
template <typename Report> class CTextExport final : public Report, public CReportExportBase
{
public:
    CTextExport(Fixture& f, qmt_app_api::IResourceModule& strings)
        : Report(qmt_app_api::ReportOutputExport, f.Host()),
          CReportExportBase(&f.environment.settings, &strings, nullptr)
    {
    }
    int Run() override
    {
        return RunExport([this] { Report::WriteExportRows(*this); });
    }
};

struct ExportFixture : Fixture
{
    explicit ExportFixture(const std::string& prefix, int staff = 0) : Fixture(prefix, "", staff)
    {
        qmt_platform::SetCurrentResources(&strings);
        environment.settings.SetString("DateFormatAlways", u"Y-m-d");
        environment.settings.SetInt("ReportsExportFormat", 1);
        environment.settings.SetBool("ReportsExportCaption", false);
        environment.settings.SetString("ReportsExportPath", path.u16string().c_str());
    }
    ~ExportFixture() { qmt_platform::SetCurrentResources(nullptr); }

    template <typename Report> std::string Export()
    {
        CTextExport<Report> out(*this, strings);
        EXPECT_EQ(out.Run(), 0);
        std::ifstream file(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::erase(text, '\r');
        return text;
    }

    CIdStrings strings;
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "statistics-report.txt";
};

} // namespace

TEST(StatisticsReportsExport, AbsencesWithTheAmountOnlyForSeveralLeaveTypes)
{
    struct Case
    {
        const char16_t* selection;
        std::string expected;
    };
    const Case cases[] = {
        {u"",
         "S51029\tS51011\tS51012\tS51013\tS51070\tTime off\tTraining\tVacation\tS51085\n"
         "12\tAdams\tAnn\t\tS51072\t0\t0\t1.5\t1.5\n"
         "15\tBaker\tBob\t\tS51072\t0\t0.25\t0\t0.25\n"
         "\tS50910\t\t\tS51072\t0\t0.25\t1.5\t1.75"},
        {u"1",
         "S51029\tS51011\tS51012\tS51013\tS51070\tVacation\n"
         "12\tAdams\tAnn\t\tS51072\t1.5\n"
         "15\tBaker\tBob\t\tS51072\t0\n"
         "\tS50910\t\t\tS51072\t1.5"},
    };
    for (const Case& c : cases) {
        ExportFixture f("ReportStatisticsAbsences");
        f.Set("Subdivision", 0);
        f.Set("LeaveTypeSelection", c.selection);
        EXPECT_EQ(f.Export<CReportStatisticsAbsencesBase>(), c.expected);
    }
}

TEST(StatisticsReportsExport, GeneralWritesTheNoValueTextAndPeriodDates)
{
    ExportFixture f("ReportStatisticsGeneral");
    f.Set("DataTypeSelection", u"1,0,12");
    f.Set("LayoutSideBySide", false); // the export is side by side all the same
    EXPECT_EQ(f.Export<CReportStatisticsGeneralBase>(),
              "S51029\tS51011\tS51012\tS51013\tS51050\tS51051\tS55621\tS55620\tS1027\n"
              "12\tAdams\tAnn\t\t2024-01-29\t2024-01-31\t--\t20\t0\n"
              "12\tAdams\tAnn\t\t2024-02-01\t2024-02-04\t--\t26\t1\n"
              "12\tAdams\tAnn\t\t2024-01-29\t2024-02-04\t32\t46\t1\n"
              "15\tBaker\tBob\t\t2024-01-29\t2024-01-31\t--\t4\t0\n"
              "15\tBaker\tBob\t\t2024-02-01\t2024-02-04\t--\t24\t0\n"
              "15\tBaker\tBob\t\t2024-01-29\t2024-02-04\t36\t28\t0\n"
              "\tS50910\t\t\t2024-01-29\t2024-01-31\t--\t24\t0\n"
              "\tS50910\t\t\t2024-02-01\t2024-02-04\t--\t50\t1\n"
              "\tS50910\t\t\t2024-01-29\t2024-02-04\t68\t74\t1");
}

TEST(StatisticsReportsExport, LeaveEntitlementsOneRowPerLeaveType)
{
    // The entitlement record's id, the employee's; the leave type and its id;
    // the unit and the five figures, or six no-value texts.
    ExportFixture f("ReportStatisticsLeaveEntitlements");
    f.Set("Date", Day(2024, 2, 4));
    const std::string invalid = "--\t--\t--\t--\t--\t--";
    EXPECT_EQ(f.Export<CReportStatisticsLeaveEntitlementsBase>(),
              "S51000\tS51029\tS51011\tS51012\tS51013\tS51022\tS51023\tS51070\tS55122\tS55121\tS55120\tS55123\tS55124\n"
              "8\t12\tAdams\tAnn\t\tTime off\t3\tS51071\t16\t16\t0\t2\t14\n"
              "7\t12\tAdams\tAnn\t\tVacation\t1\tS51072\t30\t25\t5\t2.5\t27.5\n"
              "\t12\tAdams\tAnn\t\tS51270\t\t" + invalid + "\n"
              "\t15\tBaker\tBob\t\tTime off\t3\tS51072\t3\t3\t0\t0\t3\n"
              "\t15\tBaker\tBob\t\tVacation\t1\tS51072\t20\t20\t0\t0\t20\n"
              "\t15\tBaker\tBob\t\tS51270\t\tS51072\t23\t23\t0\t0\t23\n"
              "\t\tS50910\t\t\tTime off\t3\t" + invalid + "\n"
              "\t\tS50910\t\t\tVacation\t1\tS51072\t50\t45\t5\t2.5\t47.5\n"
              "\t\tS50910\t\t\tS51270\t\t" + invalid);

    // One leave type: no row total for an employee nor for the totals.
    f.Set("LeaveTypeSelection", u"1");
    const std::string one = f.Export<CReportStatisticsLeaveEntitlementsBase>();
    EXPECT_EQ(one.find("S51270"), std::string::npos) << one;
    EXPECT_NE(one.find("\t\tS50910\t\t\tVacation\t1\tS51072\t50\t45\t5\t2.5\t47.5"), std::string::npos) << one;

    // One employee: no totals. The caption's date row and the extra text
    // when the export shows them.
    static_cast<qmt_data::CEmployee*>(f.Employee(kBob))->SetAccessLevel(qmt_data::AccessNone);
    f.environment.settings.SetBool("ReportsExportCaption", true);
    f.environment.settings.SetBool("ReportsExportExportExtraText", true);
    f.Set("ShowExtraText", true);
    f.Set("ExtraText", u"As of the date");
    const std::string alone = f.Export<CReportStatisticsLeaveEntitlementsBase>();
    EXPECT_EQ(alone.find("S50910"), std::string::npos) << alone;
    EXPECT_NE(alone.find("\nS51053:\t2024-02-04"), std::string::npos) << alone;
    EXPECT_NE(alone.find("\nAs of the date", alone.find("\tVacation\t")), std::string::npos) << alone;
}

TEST(StatisticsReportsPrint, OneTableOrASectionPerEntry)
{
    struct Case
    {
        const char* what;
        bool individualPages;
        bool sideBySide;
        int pages; // 0: as many as the layout needs
        std::vector<int> weights; // of the first table
        int subdivision = -1;     // -1: the report's default
    };
    // Side by side: name 40, number 20, period 30, three leave types and the
    // amount 10 each; stacked: 30, 10, the first column 20 and one value 10.
    // Sections drop the two name columns.
    const Case cases[] = {
        {"all employees side by side", false, true, 1, {40, 20, 30, 10, 10, 10, 10}},
        {"all employees stacked", false, false, 0, {30, 10, 20, 10}},
        {"a section per employee and the totals", true, true, 3, {30, 10, 10, 10, 10}},
        // A single period has no period column.
        {"all employees side by side in one period", false, true, 1, {40, 20, 10, 10, 10, 10}, 0},
    };
    for (const Case& c : cases) {
        ExportFixture f("ReportStatisticsAbsences");
        f.Set("IndividualPages", c.individualPages);
        f.Set("LayoutSideBySide", c.sideBySide);
        if (c.subdivision >= 0)
            f.Set("Subdivision", c.subdivision);
        CReportStatisticsAbsencesBase report(qmt_app_api::ReportOutputPrint, f.Host());
        CReportPrintEmployeeStatisticsTableBase print(&f.environment.settings, &f.strings, nullptr, PrintSession{},
                                                      report);
        print.m_relativeColumnWidths = report.DefaultPrintWidths();
        EXPECT_EQ(print.ColumnWeights(!c.individualPages), c.weights) << c.what;
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0) << c.what;
        if (c.pages > 0) {
            EXPECT_EQ(document.GetPageCount(), c.pages) << c.what;
        }
        const auto drawnOn = [&](int page) {
            qmt_draw::CRecordingDC target;
            target.SetMapMode(qmt_draw::MM_LOMETRIC);
            document.DrawPage(page, &target, nullptr);
            std::u16string drawn;
            for (const auto& call : target.Calls())
                drawn += call.text + u"|";
            return drawn;
        };
        // The last page ends with the totals: the week's 1.75 days.
        EXPECT_NE(drawnOn(document.GetPageCount() - 1).find(report.GetNumberFormatter().Format(1.75)),
                  std::u16string::npos)
            << c.what;
        const std::u16string drawn = drawnOn(0);
        if (!c.individualPages) {
            EXPECT_NE(drawn.find(u"Adams, Ann"), std::u16string::npos) << c.what;
        }
    }
}

// A statistics print written a page at a time (a PDF, a printer) holds two
// pages at the most, whether it has two pages or twenty: each page is written
// and freed as the table leaves it. A footer that shows the page count has
// the whole count on every page.
TEST(StatisticsReportsPrint, AWrittenPrintHoldsTwoPagesWhateverItsLength)
{
    struct Run
    {
        int pages = 0;
        std::vector<std::u16string> footers; // as written, page by page
        qmt_print_lib::DocumentPeaks peaks;
    };
    enum Layout
    {
        SideBySide,
        Stacked,
        Sections, // an employee (and the totals) a section
    };
    const auto print = [](int days, Layout layout) {
        ExportFixture f("ReportStatisticsAbsences");
        f.Set("Subdivision", StatisticsDays);
        f.Set("StartDate", Day(2024, 1, 1));
        f.Set("EndDate", Day(2024, 1, 1) + static_cast<DayNumber>(days - 1));
        f.Set("LayoutSideBySide", layout != Stacked);
        f.Set("IndividualPages", layout == Sections);
        f.environment.settings.SetInt("ReportsPrintFooterInfoRight", 7);
        f.environment.settings.SetString("ReportsPrintFooterInfoRightUserDefinedText", u"page {p} of {P}");
        CReportStatisticsAbsencesBase report(qmt_app_api::ReportOutputPrint, f.Host());
        CReportPrintEmployeeStatisticsTableBase print(&f.environment.settings, &f.strings, nullptr,
                                                      PrintSession{}, report);
        print.m_relativeColumnWidths = report.DefaultPrintWidths();
        Run run;
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        document.SetPageWriter([&run](qmt_print_lib::CPage& page, int) {
            qmt_draw::CRecordingDC target;
            target.SetMapMode(qmt_draw::MM_LOMETRIC);
            qmt_print_lib::CDC context(target, nullptr);
            page.Draw(context);
            const auto calls = target.Calls();
            const auto footer = std::find_if(
                calls.begin(), calls.end(), [](const auto& call) { return call.text.starts_with(u"page "); });
            run.footers.push_back(footer != calls.end() ? footer->text : u"none");
        });
        EXPECT_EQ(print.Print(&document, &dc, nullptr), 0);
        document.ReleasePages(document.GetPageCount());
        run.pages = document.GetPageCount();
        run.peaks = document.Peaks();
        return run;
    };
    for (const Layout layout : {SideBySide, Stacked, Sections}) {
        SCOPED_TRACE(layout == SideBySide ? "side by side" : layout == Stacked ? "stacked" : "sections");
        const Run short_ = print(20, layout);
        const Run long_ = print(200, layout);
        ASSERT_GE(short_.pages, 2);
        ASSERT_GE(long_.pages, 5 * short_.pages);
        for (const Run* run : {&short_, &long_}) {
            ASSERT_EQ(run->footers.size(), static_cast<std::size_t>(run->pages)) << "every page written once";
            for (int page = 0; page < run->pages; ++page)
                EXPECT_EQ(run->footers[static_cast<std::size_t>(page)],
                          u"page " + stk::FormatInteger(page + 1) + u" of " + stk::FormatInteger(run->pages));
        }
        EXPECT_EQ(long_.peaks.pages, 2);
        EXPECT_EQ(long_.peaks.pages, short_.peaks.pages);
        EXPECT_EQ(long_.peaks.pageObjects, short_.peaks.pageObjects);
    }
}

namespace {

// The progress window's sink of the print below: the share of each
// measured step, and a stop at the step asked for (0: never).
struct PrintSteps
{
    static inline std::vector<double> shares;
    static inline int steps = 0;
    static inline int stopAt = 0;
    static bool Sink(std::int64_t done, std::int64_t total, int)
    {
        ++steps;
        if (total > 0)
            shares.push_back(static_cast<double>(done) / static_cast<double>(total));
        return stopAt == 0 || steps < stopAt;
    }
};

} // namespace

// A print tells its progress by the entries it has printed, in two halves
// when it first counts its pages for a footer that shows their count, in one
// otherwise; a cancel ends the print with ReportResultCancelled.
TEST(StatisticsReportsPrint, TheProgressFollowsTheEntriesAndACancelEndsThePrint)
{
    const qmt_toolkit::WorkProgressSink before = qmt_toolkit::SetWorkProgressSink(&PrintSteps::Sink);
    struct Case
    {
        const char* what;
        bool pageCount;  // the footer shows the page count
        bool sections;   // an employee a section
        int stopAt;
        int result;
        double furthest; // the largest share told: the last entry's start
    };
    // Two employees and the totals: three entries; counted first, the
    // second pass tells (3 + 2) of 6 when it starts the last entry.
    const Case cases[] = {
        {"one table, counted first", true, false, 0, 0, 5.0 / 6},
        {"one table", false, false, 0, 0, 2.0 / 3},
        {"a section an employee, counted first", true, true, 0, 0, 5.0 / 6},
        {"cancelled", false, true, 4, qmt_app_api::ReportResultCancelled, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportFixture f("ReportStatisticsAbsences");
        f.Set("Subdivision", StatisticsDays);
        f.Set("StartDate", Day(2024, 1, 1));
        f.Set("EndDate", Day(2024, 3, 31));
        f.Set("IndividualPages", c.sections);
        if (c.pageCount) {
            f.environment.settings.SetInt("ReportsPrintFooterInfoRight", 7);
            f.environment.settings.SetString("ReportsPrintFooterInfoRightUserDefinedText", u"page {p} of {P}");
        }
        CReportStatisticsAbsencesBase report(qmt_app_api::ReportOutputPrint, f.Host());
        CReportPrintEmployeeStatisticsTableBase print(&f.environment.settings, &f.strings, nullptr, PrintSession{},
                                                      report);
        print.m_relativeColumnWidths = report.DefaultPrintWidths();
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        document.SetPageWriter([](qmt_print_lib::CPage&, int) {});
        PrintSteps::shares.clear();
        PrintSteps::steps = 0;
        PrintSteps::stopAt = c.stopAt;
        EXPECT_EQ(print.Print(&document, &dc, nullptr), c.result);
        if (c.result != 0)
            continue;
        ASSERT_FALSE(PrintSteps::shares.empty());
        EXPECT_DOUBLE_EQ(PrintSteps::shares.front(), 0.0);
        EXPECT_DOUBLE_EQ(*std::max_element(PrintSteps::shares.begin(), PrintSteps::shares.end()), c.furthest);
    }
    qmt_toolkit::SetWorkProgressSink(before);
}

namespace {

// Runs the report's print or export on the fixture and answers the most
// entries it held; the run covers the periods and the employees.
template <typename Report>
std::size_t PeakEntriesHeld(ExportFixture& f, bool print, std::size_t periods, std::size_t employees)
{
    if (!print) {
        CTextExport<Report> out(f, f.strings);
        EXPECT_EQ(out.Run(), 0);
        EXPECT_EQ(out.GetPeriods().size(), periods);
        EXPECT_EQ(out.GetIncludedEmployees().size(), employees);
        return out.GetPeakEntriesHeld();
    }
    Report report(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_EQ(report.GetPeriods().size(), periods);
    EXPECT_EQ(report.GetIncludedEmployees().size(), employees);
    CReportPrintEmployeeStatisticsTableBase output(&f.environment.settings, &f.strings, nullptr,
                                                   PrintSession{}, report);
    output.m_relativeColumnWidths = report.DefaultPrintWidths();
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    EXPECT_EQ(output.Print(&document, &dc, nullptr), 0);
    EXPECT_GE(document.GetPageCount(), 2);
    return report.GetPeakEntriesHeld();
}

} // namespace

// What a run holds does not follow the staff: the value sets of the
// employees' periods are computed and dropped an employee at a time (the
// totals kept), and an output's an employee at a time. 63 counted employees
// by day over a quarter (92 periods with the total) hold at most one
// employee's entries and the totals' (and a period's next totals while they
// are added up): 185, never an entry per employee and period (5,796), in
// every report, printed and exported.
TEST(StatisticsReports, WhatARunHoldsIsOneEmployeesPeriodsAndTheTotals)
{
    constexpr int kStaff = 61; // and Ann and Bob
    constexpr std::size_t kEmployees = kStaff + 2;
    constexpr std::size_t kQuarter = 92; // 91 days and the total
    struct Case
    {
        const char* prefix;
        std::size_t periods;
        std::size_t (*run)(ExportFixture&, bool print, std::size_t periods, std::size_t employees);
    };
    const Case cases[] = {
        {"ReportStatisticsAbsences", kQuarter, &PeakEntriesHeld<CReportStatisticsAbsencesBase>},
        {"ReportStatisticsGeneral", kQuarter, &PeakEntriesHeld<CReportStatisticsGeneralBase>},
        {"ReportStatisticsShifts", kQuarter, &PeakEntriesHeld<CReportStatisticsShiftsBase>},
        {"ReportStatisticsSurchargeTimes", kQuarter, &PeakEntriesHeld<CReportStatisticsSurchargeTimesBase>},
        {"ReportStatisticsLeaveEntitlements", 1, &PeakEntriesHeld<CReportStatisticsLeaveEntitlementsBase>},
    };
    for (const Case& c : cases)
        for (bool print : {true, false}) {
            SCOPED_TRACE(std::string(c.prefix) + (print ? " printed" : " exported"));
            ExportFixture f(c.prefix, kStaff);
            f.Set("Subdivision", StatisticsDays);
            f.Set("LayoutSideBySide", true);
            f.Set("StartDate", Day(2024, 1, 1));
            f.Set("EndDate", Day(2024, 3, 31));
            f.Set("Date", Day(2024, 3, 31));
            const std::size_t held = c.run(f, print, c.periods, kEmployees);

            EXPECT_LE(held, 2 * c.periods + 1);
            EXPECT_GE(held, c.periods);
        }
}

TEST(StatisticsReports, OnlyValuesCloseToZeroCountAsZero)
{
    // "Hide zero rows" must keep a row of staff short of hours: a negative
    // figure is a value, however large.
    const qmt_toolkit::CNumberFormatter formatter(u".", 2, false);
    struct Case
    {
        double value;
        bool zero;
    };
    const Case cases[] = {{0.0, true},  {-0.0, true},  {4e-7, true},   {-4e-7, true},
                          {0.01, false}, {-0.01, false}, {-7.5, false}, {-936.0, false}, {1060.5, false}};
    const std::u16string noValue = u"-";
    const CReportStatisticsGeneralBase::CValueSet::Texts texts{&formatter, &noValue};
    for (const Case& c : cases) {
        EXPECT_EQ(CStatisticsNumberValue(0, c.value, formatter).IsZero(), c.zero) << "number " << c.value;
        CReportStatisticsGeneralBase::CValueSet hours(0, true, texts);
        hours.value = c.value;
        EXPECT_EQ(hours.IsZero(), c.zero) << "general hours " << c.value;
    }
    CReportStatisticsGeneralBase::CValueSet count(0, false, texts);
    EXPECT_TRUE(count.IsZero());
    count.count = 1;
    EXPECT_FALSE(count.IsZero());
}

// A reversed range in the report's output: cut into units it gives no period
// and no row, undivided one reversed period; never the start day's figures.
TEST(StatisticsReportsExport, AReversedRangeIsNotTurnedIntoItsStartDay)
{
    struct Case
    {
        int subdivision;
        std::string expected;
    };
    // Sunday 4 February alone holds Ann's split shift and Bob's night.
    const std::string header = "S51029\tS51011\tS51012\tS51013\tS55620";
    const Case cases[] = {
        {StatisticsMonths, header},
        {StatisticsDays, header},
        {StatisticsWhole, header + "\n12\tAdams\tAnn\t\t0\n15\tBaker\tBob\t\t0\n\tS50910\t\t\t0"},
    };
    for (const Case& c : cases) {
        ExportFixture f("ReportStatisticsGeneral");
        f.Set("DataTypeSelection", u"0");
        f.Set("StartDate", Day(2024, 2, 4));
        f.Set("EndDate", Day(2024, 1, 29));
        f.Set("Subdivision", c.subdivision);
        EXPECT_EQ(f.Export<CReportStatisticsGeneralBase>(), c.expected) << c.subdivision;
        // The printed caption names the range as it was given.
        CReportStatisticsGeneralBase print(qmt_app_api::ReportOutputPrint, f.Host());
        ASSERT_FALSE(print.GetCaptionLines().empty()) << c.subdivision;
        EXPECT_EQ(print.GetCaptionLines().front().second, print.FormatPeriod(Day(2024, 2, 4), Day(2024, 1, 29), 0))
            << c.subdivision;
    }
}

// A run over the whole calendar: every output cuts the range to the bound (a
// year and a day in days, three years otherwise, at least one day; a stored
// subdivision outside 1 to 4, which counts as days, cut as days are; a
// stored bound to the bytes a run holds) and says so; then a workbook whose
// rows of the cut range cannot fit a sheet is refused before any value is
// computed.
TEST(StatisticsReports, TheWholeCalendarIsRefusedOrCut)
{
    const DayNumber first = Day(1601, 1, 1);
    const DayNumber last = Day(9999, 12, 31);
    struct Case
    {
        const char* what;
        qmt_app_api::ReportOutputKind kind;
        int format;
        int subdivision;
        bool hideZeroRowsInExport;
        int code; // 0: computed
        std::int32_t days;
        std::optional<std::int32_t> storedMaximumDays = std::nullopt;
        const char16_t* figures = u"0,1,2,3,4,10,11,12"; // the default eight
    };
    const auto exported = qmt_app_api::ReportOutputExport;
    const auto print = qmt_app_api::ReportOutputPrint;
    const Case cases[] = {
        {"days as xlsx", exported, qmt_app_api::ReportExportXlsx, StatisticsDays, false, 0,
         kDefaultStatisticsMaximumDaysByDay},
        {"days as text", exported, qmt_app_api::ReportExportText, StatisticsDays, false, 0,
         kDefaultStatisticsMaximumDaysByDay},
        // Two employees, one figure (80 bytes of planned hours a day in the
        // data module, of one employee at a time): the bytes a run holds cut
        // a stored bound to 346,955 days, whose 1,040,868 rows with the
        // totals a sheet holds.
        {"days as xlsx, a bound the bytes held cut", exported, qmt_app_api::ReportExportXlsx, StatisticsDays,
         false, 0, 346955, 1250000, u"0"},
        // Written a batch of rows at a time, an export covers what a stored
        // bound asks for within the bytes a run holds (its 200,002 rows once
        // passed the 1,000,000 cells an export held in memory).
        {"days as CSV, a stored bound", exported, qmt_app_api::ReportExportCsv, StatisticsDays, false, 0,
         100000, 100000, u"0"},
        // Printed, stacked, the table rows of an entry count as well (two
        // lines a day): a stored bound is cut to 39,125 days.
        {"days printed, a bound the bytes held cut", print, 0, StatisticsDays, false, 0, 39125, 1000000, u"0"},
        {"a bound of 0 is one day", print, 0, StatisticsYears, false, 0, 1, 0},
        {"a bound below 0 is one day", exported, qmt_app_api::ReportExportXlsx, StatisticsDays, false, 0, 1,
         -5},
        {"days as xlsx, zero rows left out", exported, qmt_app_api::ReportExportXlsx, StatisticsDays, true, 0,
         kDefaultStatisticsMaximumDaysByDay},
        {"days as CSV", exported, qmt_app_api::ReportExportCsv, StatisticsDays, false, 0,
         kDefaultStatisticsMaximumDaysByDay},
        // Stacked, each day of the two employees takes nine lines: 18 of
        // 500,000 rows.
        {"days printed", print, 0, StatisticsDays, false, 0, kDefaultStatisticsMaximumDaysByDay},
        {"a stored subdivision 7 counts as days", print, 0, 7, false, 0, kDefaultStatisticsMaximumDaysByDay},
        {"a stored subdivision -1 counts as days", exported, qmt_app_api::ReportExportText, -1, false, 0,
         kDefaultStatisticsMaximumDaysByDay},
        {"years printed", print, 0, StatisticsYears, false, 0, kDefaultMaximumReportDays},
        {"months as xlsx", exported, qmt_app_api::ReportExportXlsx, StatisticsMonths, false, 0,
         kDefaultMaximumReportDays},
    };
    for (const Case& c : cases) {
        Fixture f("ReportStatisticsGeneral");
        f.Set("StartDate", first);
        f.Set("EndDate", last);
        f.Set("Subdivision", c.subdivision);
        f.Set("HideZeroRows", c.hideZeroRowsInExport);
        f.Set("DataTypeSelection", c.figures);
        f.environment.settings.SetBool("ReportsEmployeeStatisticsHideZeroRowsExport", c.hideZeroRowsInExport);
        f.environment.settings.SetInt("ReportsExportFormat", c.format);
        if (c.storedMaximumDays)
            f.environment.settings.SetInt("ReportsEmployeeStatisticsMaximumDays", *c.storedMaximumDays);
        int code = 0;
        try {
            CReportStatisticsGeneralBase report(c.kind, f.Host());
            EXPECT_TRUE(report.IsRangeCapped()) << c.what;
            EXPECT_EQ(report.GetMaximumDays(), c.days) << c.what;
            // The host is told what the output says of the cut (for an automatic run).
            EXPECT_EQ(std::u16string(f.environment.settings.GetSetting(qmt_app_api::ReportRangeCutKey, false)
                                         ->GetString(u"")),
                      RangeCappedCaptionEntry(c.days).second)
                << c.what;
            EXPECT_EQ(report.GetStartDate(), first) << c.what;
            EXPECT_EQ(report.GetEndDate() - report.GetStartDate() + 1, c.days) << c.what;
            if (c.kind != exported) {
                ASSERT_FALSE(report.GetCaptionLines().empty()) << c.what;
                EXPECT_EQ(report.GetCaptionLines().back(), RangeCappedCaptionEntry(c.days)) << c.what;
            }
        } catch (const CReportsException& e) {
            code = e.GetCode();
        }
        EXPECT_EQ(code, c.code) << c.what;
    }
}

// The bound of a range follows the staff and the figures: without a stored
// bound the rows a run prints (periods times employees times the lines of a
// period) and, stored or not, the bytes it holds (periods times one
// employee's answers in the data module, released an employee at a time,
// the figures of one employee and of the totals in the run, and printed or
// as HTML one entry's table rows) stay within their bounds, at least a day;
// a subdivision outside 1 to 4 counts as days.
TEST(StatisticsPeriods, TheBoundFollowsTheStaffAndTheFigures)
{
    struct Case
    {
        const char* what;
        int subdivision;
        std::optional<std::int32_t> stored;
        StatisticsRunSize size;
        std::int32_t days;
    };
    const std::optional<std::int32_t> none;
    constexpr std::int32_t kYear = kDefaultStatisticsMaximumDaysByDay;
    constexpr std::int32_t kThreeYears = kDefaultMaximumReportDays;
    // What the data module keeps of a period for the general statistics'
    // thirteen figures (planned and target hours, the shift days), and for
    // the absences of four leave types, and the shifts of five shift types
    // and the custom shifts.
    constexpr std::size_t kGeneral = 272;
    constexpr std::size_t kAbsences = 320;
    constexpr std::size_t kShifts = 512;
    const Case cases[] = {
        {"nobody", StatisticsDays, none, {0, 1, 1}, kYear},
        {"50 by day stacked, thirteen figures: the year",
         StatisticsDays,
         none,
         {50, 13, 14, kGeneral},
         kYear},
        {"500 by week stacked, thirteen figures: the year",
         StatisticsWeeks,
         none,
         {500, 13, 14, kGeneral},
         71 * 7},
        {"500 by day stacked: 7,000 rows a day", StatisticsDays, none, {500, 13, 14, kGeneral}, 71},
        {"500 by day side by side: the year", StatisticsDays, none, {500, 13, 1, kGeneral}, kYear},
        {"1,000 by day side by side: the year", StatisticsDays, none, {1000, 13, 1, kGeneral}, kYear},
        {"2,000 by day side by side: the rows' bound", StatisticsDays, none, {2000, 13, 1, kGeneral}, 250},
        {"2,000 by day with the year stored", StatisticsDays, 367, {2000, 13, 1, kGeneral}, 367},
        {"500 by day with the year stored", StatisticsDays, 367, {500, 13, 1, kGeneral}, 367},
        {"a stored bound raises the rows' bound", StatisticsDays, 367, {500, 13, 14, kGeneral}, 367},
        {"not the bytes' bound: 2.7 kB a day", StatisticsDays, 100000, {500, 13, 14, kGeneral}, 34093},
        {"subdivision 7 counts as days", 7, none, {500, 13, 14, kGeneral}, 71},
        {"subdivision -1 too", -1, 100000, {500, 13, 1, kGeneral}, 34093},
        {"by month, a month counted as 28 days",
         StatisticsMonths,
         none,
         {500, 13, 14, kGeneral},
         kThreeYears},
        {"by month, a century stored", StatisticsMonths, 36500, {500, 13, 14, kGeneral}, 36500},
        {"by month, a million days stored", StatisticsMonths, 1000000, {500, 13, 14, kGeneral}, 34093 * 28},
        {"by year, the whole calendar stored", StatisticsYears, 3067671, {500, 13, 14, kGeneral}, 3067671},
        {"undivided, one period whatever is stored",
         StatisticsWhole,
         3067671,
         {100000, 13, 14, kGeneral},
         3067671},
        {"undivided, three years by default", StatisticsWhole, none, {500, 13, 14, kGeneral}, kThreeYears},
        {"a stored 0 is a day", StatisticsDays, 0, {1, 1, 1}, 1},
        {"a stored -5 too", StatisticsYears, -5, {1, 1, 1}, 1},
        {"at least a day", StatisticsDays, none, {1000000, 13, 1, kGeneral}, 1},
        // An export writes a row per employee and period whatever the
        // layout, a batch of rows at a time: its rows and figures are
        // bounded as printed side by side.
        {"an export of 500 by week with thirteen figures: three years",
         StatisticsWeeks,
         none,
         {500, 13, 1, kGeneral},
         kThreeYears},
        {"an export of 500 by day with the year stored: the year",
         StatisticsDays,
         367,
         {500, 13, 1, kGeneral},
         367},
        {"an export's bytes whatever is stored", StatisticsMonths, 1000000, {500, 13, 1, kGeneral}, 34093 * 28},
        // The data module answers every leave type of a period at once: one
        // leave type shown holds the four's answers.
        {"absences, one leave type of four, stored", StatisticsDays, 1000000, {500, 1, 1, kAbsences}, 184320},
        {"the same for 1,000, nothing stored: the year", StatisticsDays, none, {1000, 1, 1, kAbsences}, kYear},
        // The shifts by day over a year with nothing stored are whole, one
        // shift type and the custom shifts shown or all six, for 500 and for
        // 1,000: the answers the data module keeps are one employee's.
        {"shifts of 500, one type: the year", StatisticsDays, none, {500, 2, 1, kShifts}, kYear},
        {"shifts of 500, all six: the year", StatisticsDays, none, {500, 6, 1, kShifts}, kYear},
        {"shifts of 1,000, one type: the year", StatisticsDays, none, {1000, 2, 1, kShifts}, kYear},
        {"shifts of 1,000, all six: the year", StatisticsDays, none, {1000, 6, 1, kShifts}, kYear},
        // One employee: the run's own figures of the employee and the
        // totals bound it.
        {"one employee stored", StatisticsDays, 100000, {1, 13, 1, kGeneral}, 34093},
        // Printed or as HTML, an entry's table rows count too: some 0.9 kB a
        // line and 0.3 kB a figure of a period.
        {"printed, 1,000 by day: the year", StatisticsDays, none, {1000, 13, 1, kGeneral, true}, kYear},
        {"printed, a million days stored, thirteen figures", StatisticsDays, 1000000, {1, 13, 1, kGeneral, true},
         11668},
        {"printed stacked, the same", StatisticsDays, 1000000, {1, 13, 14, kGeneral, true}, 4769},
        {"printed, a million days stored, one figure", StatisticsDays, 1000000, {1000, 1, 1, 80, true}, 62415},
        {"exported, the same", StatisticsDays, 1000000, {1000, 1, 1, 80, false}, 346955},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatisticsMaximumDays(c.subdivision, c.stored, c.size), c.days) << c.what;
}

// A staff of 150 by day: a year is 55,050 rows side by side, and printed
// stacked each day of each employee takes nine lines (its caption and eight
// figures): 495,450 lines; exported with all thirteen figures, 55,050 rows of
// nineteen cells, written a batch at a time. A year is whole by day, by week
// and by month, in every output and layout.
TEST(StatisticsReports, ALargeStaffByDayCoversTheYear)
{
    CFixtureSchedule s;
    s.Group(1, "All");
    for (int id = 1; id <= 150; ++id)
        s.Employee(id, "Staff " + std::to_string(id)).Employment(id, id, Day(2024, 1, 1)).Membership(id, id, 1);
    CPlanTestEnvironment environment(s);
    ASSERT_TRUE(environment.Loaded());
    environment.LogIn(7, 0);
    ReportHost host;
    host.settings = &environment.settings;
    host.data = &environment.data;
    environment.settings.SetDate("ReportStatisticsGeneralStartDate", int(Day(2024, 1, 1)));
    environment.settings.SetDate("ReportStatisticsGeneralEndDate", int(Day(2024, 12, 31)));
    struct Case
    {
        int subdivision;
        qmt_app_api::ReportOutputKind kind;
        bool sideBySide;
        bool allFigures = false;
    };
    const auto print = qmt_app_api::ReportOutputPrint;
    const auto exported = qmt_app_api::ReportOutputExport;
    for (const Case c :
         {Case{StatisticsDays, print, true}, Case{StatisticsDays, print, false},
          Case{StatisticsDays, qmt_app_api::ReportOutputHtml, false}, Case{StatisticsDays, exported, false, true},
          Case{StatisticsWeeks, print, false}, Case{StatisticsWeeks, exported, false, true},
          Case{StatisticsMonths, print, false}}) {
        environment.settings.SetInt("ReportStatisticsGeneralSubdivision", c.subdivision);
        environment.settings.SetBool("ReportStatisticsGeneralLayoutSideBySide", c.sideBySide);
        environment.settings.SetString("ReportStatisticsGeneralDataTypeSelection",
                                       c.allFigures ? u"0,1,2,3,4,5,6,7,8,9,10,11,12" : u"0,1,2,3,4,10,11,12");
        CReportStatisticsGeneralBase report(c.kind, host);
        ASSERT_EQ(report.GetColumnCaptions().size(), c.allFigures ? 13u : 8u);
        SCOPED_TRACE(std::to_string(c.subdivision) + " " + std::to_string(int(c.kind)) + " " +
                     std::to_string(c.sideBySide));
        EXPECT_EQ(report.GetIncludedEmployees().size(), 150u);
        EXPECT_FALSE(report.IsRangeCapped());
        EXPECT_EQ(report.GetEndDate() - report.GetStartDate() + 1, 366);
    }
}

// A staff of 1,000 (Ann, Bob and 998 more) by day over 2024 side by side
// (as an export writes it): 366,000 rows, whole in every statistics report
// over a range (the leave entitlements are one period) with every column
// shown and nothing stored. The data module's answers of
// the run are one employee's at a time, so the bytes a run holds no longer
// cut the year (they did the shifts, the surcharge times and the thirteen
// figures of the general statistics to 245, 255 and 343 days).
TEST(StatisticsReports, AThousandEmployeesByDayCoverTheYearInEveryReport)
{
    struct Case
    {
        const char* prefix;
        std::function<std::pair<bool, DayNumber>(const ReportHost&)> run; // cut, days covered
    };
    const auto covered = [](const CReportStatisticsBase& report) {
        EXPECT_EQ(report.GetIncludedEmployees().size(), 1000u);
        return std::pair<bool, DayNumber>(report.IsRangeCapped(), report.GetEndDate() - report.GetStartDate() + 1);
    };
    const auto print = qmt_app_api::ReportOutputPrint;
    const auto exported = qmt_app_api::ReportOutputExport;
    const Case cases[] = {
        {"ReportStatisticsAbsences",
         [&](const ReportHost& host) { return covered(CReportStatisticsAbsencesBase(print, host)); }},
        {"ReportStatisticsGeneral",
         [&](const ReportHost& host) { return covered(CReportStatisticsGeneralBase(exported, host)); }},
        {"ReportStatisticsShifts",
         [&](const ReportHost& host) { return covered(CReportStatisticsShiftsBase(print, host)); }},
        {"ReportStatisticsSurchargeTimes",
         [&](const ReportHost& host) { return covered(CReportStatisticsSurchargeTimesBase(exported, host)); }},
    };
    Fixture f("", "", 998);
    for (const Case& c : cases) {
        f.prefix = c.prefix;
        f.Set("Subdivision", StatisticsDays);
        f.Set("LayoutSideBySide", true);
        f.Set("StartDate", Day(2024, 1, 1));
        f.Set("EndDate", Day(2024, 12, 31));
        f.Set("DataTypeSelection", u"0,1,2,3,4,5,6,7,8,9,10,11,12");
        const auto [cut, days] = c.run(f.Host());
        EXPECT_FALSE(cut) << c.prefix;
        EXPECT_EQ(days, 366) << c.prefix;
    }
}

TEST(StatisticsPeriods, CountedAsCut)
{
    const DayNumber start = Day(2023, 12, 27);
    for (int subdivision : {StatisticsWhole, StatisticsDays, StatisticsWeeks, StatisticsMonths, StatisticsYears})
        for (DayNumber end : {start - 1, start, start + 3, start + 40, start + 800})
            for (int lastDayOfWeek : {6, 2})
                EXPECT_EQ(CountStatisticsPeriods(start, end, subdivision, lastDayOfWeek),
                          CutStatisticsPeriods(start, end, subdivision, lastDayOfWeek).size())
                    << subdivision << " " << end - start << " " << lastDayOfWeek;
    EXPECT_EQ(CountStatisticsPeriods(Day(1601, 1, 1), Day(9999, 12, 31), StatisticsDays, 6),
              std::uint64_t(Day(9999, 12, 31) - Day(1601, 1, 1) + 2));
}
