// The surcharge times list on a schedule whose figures are worked out by
// hand below: night work split over midnight, whole-day windows, holiday
// rules, a fixed date, two types over one interval, surcharge-free shifts,
// days without surcharge time, the amounts (the same hours as the surcharge
// time statistics), the export and the calendar events.
//
// January 2024 (the 8th is a Monday); Fri 12 January is a holiday whose
// first half is free. Shift types (every day): 1 Early 06:00-14:00, 2 Late
// 20:00-04:00, 3 Meeting 22:00-23:00 free of surcharges.
// Surcharge types, in display order: 1 Night 22:00-06:00 every day;
// 2 Sunday the whole day, Sundays; 3 Weekend the whole day, Saturdays and
// Sundays; 4 Inventory 08:00-12:00 on 11 January only; 5 Office 08:00-16:00
// on Fridays, not on holidays (rule 2).
// The user may write Ann and read Bob; statistics of everybody.
// Ann (12): Mon 8 Late; Wed 10 Early; Thu 11 Early; Fri 12 Early; Sun 14
//           Early; Mon 15 Meeting.
//   8: 20:00-24:00, Night 22:00-24:00 2 h.   9: 00:00-04:00, Night 4 h.
//   10: no window, not listed.               11: Inventory 08:00-12:00 4 h.
//   12: Office in the afternoon only, 12:00-14:00 2 h (holiday times
//       ignored: nothing, the day is not listed).
//   14: Sunday 06:00-14:00 8 h and Weekend 06:00-14:00 8 h.
//   15: the Meeting is free of surcharges: not listed.
//   Sum 28 h (26 h with the holiday times ignored).
// Bob (15): Sun 14 Late.
//   14: 20:00-24:00, Night 22:00-24:00 2 h, Sunday 20:00-24:00 4 h, Weekend
//       20:00-24:00 4 h.   15: 00:00-04:00, Night 4 h, and a custom shift
//       06:00-14:00 outside every window; his Meeting of that evening is
//       free of surcharges and no working time.   Sum 14 h.

#include "ScheduleItemsTestKit.h"

#include <Employee.h>
#include <ScheduleItemsSurchargeTimes.h>
#include <StatisticsSurchargeTimes.h>
#include <qmt_data_surcharges.h>

#include <cmath>

using namespace qmt_reports;
using namespace schedule_items_test;

namespace {

constexpr int kSurchargeAnn = 12;
constexpr int kSurchargeBob = 15;
constexpr const char* kSurchargePrefix = "ReportScheduleItemsSurchargeTimes";

std::string SurchargeType(int id, const std::string& name, const std::string& start, const std::string& end,
                          const std::string& days, const std::string& extra = "")
{
    static const char* const names[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    std::string members = "\"id\": " + std::to_string(id) + ", \"name\": \"" + name +
                          "\", \"position\": " + std::to_string(id) + ", \"start_at\": \"" + start +
                          "\", \"end_at\": \"" + end + "\"";
    for (std::size_t i = 0; i < 7; ++i)
        members += std::string(", \"on_") + names[i] + "\": " + (days[i] == '1' ? "true" : "false");
    return members + extra;
}

CFixtureSchedule Schedule(int statisticsRestriction = 0)
{
    CFixtureSchedule s;
    s.Group(1, "All")
        .Holiday(1, Day(2024, 1, 12), "Half day", 1)
        .ShiftType(1, "Early", "E", 360, 840, 8)
        .ShiftType(2, "Late", "L", 1200, 240, 8)
        .ShiftType(3, "Meeting", "M", 1320, 1380, 1, "\"no_surcharge\": true")
        .Add("surcharge_type", SurchargeType(1, "Night", "22:00", "06:00", "1111111"))
        .Add("surcharge_type", SurchargeType(2, "Sunday", "00:00", "00:00", "0000001"))
        .Add("surcharge_type", SurchargeType(3, "Weekend", "00:00", "00:00", "0000011"))
        .Add("surcharge_type", SurchargeType(4, "Inventory", "08:00", "12:00", "0000000", ", \"date\": \"2024-01-11\""))
        .Add("surcharge_type", SurchargeType(5, "Office", "08:00", "16:00", "0000100", ", \"holiday_rule\": 2"));
    for (const auto& [id, name] : {std::pair{kSurchargeAnn, "Adams"}, {kSurchargeBob, "Baker"}})
        s.Employee(id, name, "").Employment(id, id, Day(2024, 1, 1)).Membership(id, id, 1);
    s.FixedShift(1, kSurchargeAnn, 2, Day(2024, 1, 8))
        .FixedShift(2, kSurchargeAnn, 1, Day(2024, 1, 10))
        .FixedShift(3, kSurchargeAnn, 1, Day(2024, 1, 11))
        .FixedShift(4, kSurchargeAnn, 1, Day(2024, 1, 12))
        .FixedShift(5, kSurchargeAnn, 1, Day(2024, 1, 14))
        .FixedShift(6, kSurchargeAnn, 3, Day(2024, 1, 15))
        .FixedShift(7, kSurchargeBob, 2, Day(2024, 1, 14))
        .FixedShift(8, kSurchargeBob, 3, Day(2024, 1, 15))
        .CustomShift(9, kSurchargeBob, Day(2024, 1, 15), "Stock", "S", 360, 840, 8);
    s.User(1, 7, "restricted", "\"statistics_restriction\": " + std::to_string(statisticsRestriction))
        .EmployeeAccess(1, 7, kSurchargeAnn, "read-and-write")
        .EmployeeAccess(2, 7, kSurchargeBob, "read-only");
    return s;
}

struct SurchargeFixture : Fixture
{
    explicit SurchargeFixture(int statisticsRestriction = 0) : Fixture(Schedule(statisticsRestriction), kSurchargePrefix)
    {
        environment.LogIn(7, 2);
        Range(Day(2024, 1, 1), Day(2024, 1, 31));
        Set("IgnoreHolidayTimeOfDay", false);
    }
};

// A day as the test states it: day of January, working intervals and the
// surcharge parts (start, end, type name).
struct Part
{
    int start;
    int end;
    std::u16string type;
    bool operator==(const Part&) const = default;
};
struct DayFigures
{
    int january;
    std::vector<std::pair<int, int>> work;
    std::vector<Part> surcharges;
    bool operator==(const DayFigures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DayFigures& day)
{
    out << "Jan " << day.january << ":";
    for (const auto& [start, end] : day.work)
        out << " w" << start << "-" << end;
    for (const Part& part : day.surcharges)
        out << " s" << part.start << "-" << part.end << " " << std::string(part.type.begin(), part.type.end());
    return out;
}

std::vector<DayFigures> Figures(const CReportScheduleItemsSurchargeTimesBase& report, qmt_data::IEmployee* employee)
{
    std::vector<DayFigures> figures;
    const auto found = report.GetDays().find(employee);
    if (found == report.GetDays().end())
        return figures;
    for (const SurchargeDay& day : found->second) {
        DayFigures entry{static_cast<int>(day.date - Day(2024, 1, 1)) + 1, day.work, {}};
        for (const SurchargeDay::Part& part : day.surcharges)
            entry.surcharges.push_back({part.start, part.end, part.type->GetName()});
        figures.push_back(entry);
    }
    return figures;
}

} // namespace

TEST(SurchargeTimesList, DaysPartsAndHoursWorkedOutByHand)
{
    struct Case
    {
        bool ignoreHolidayTimeOfDay;
        std::vector<DayFigures> ann;
        double annHours;
    };
    const std::vector<DayFigures> common{
        {8, {{1200, 0}}, {{1320, 0, u"Night"}}},
        {9, {{0, 240}}, {{0, 240, u"Night"}}},
        {11, {{360, 840}}, {{480, 720, u"Inventory"}}},
    };
    const DayFigures office{12, {{360, 840}}, {{720, 840, u"Office"}}};
    const DayFigures sunday{14, {{360, 840}}, {{360, 840, u"Sunday"}, {360, 840, u"Weekend"}}};
    auto withOffice = common;
    withOffice.push_back(office);
    withOffice.push_back(sunday);
    auto withoutOffice = common;
    withoutOffice.push_back(sunday);
    const Case cases[] = {{false, withOffice, 28}, {true, withoutOffice, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignoreHolidayTimeOfDay);
        SurchargeFixture f;
        f.Set("IgnoreHolidayTimeOfDay", c.ignoreHolidayTimeOfDay);
        CReportScheduleItemsSurchargeTimesBase report(qmt_app_api::ReportOutputPrint, f.Host());
        EXPECT_EQ(Figures(report, f.Employee(kSurchargeAnn)), c.ann);
        const std::vector<DayFigures> bob{
            {14, {{1200, 0}}, {{1320, 0, u"Night"}, {1200, 0, u"Sunday"}, {1200, 0, u"Weekend"}}},
            {15, {{0, 240}, {360, 840}}, {{0, 240, u"Night"}}},
        };
        EXPECT_EQ(Figures(report, f.Employee(kSurchargeBob)), bob);
        EXPECT_DOUBLE_EQ(report.GetAmounts().at(f.Employee(kSurchargeAnn)), c.annHours);
        EXPECT_DOUBLE_EQ(report.GetAmounts().at(f.Employee(kSurchargeBob)), 14);
        EXPECT_DOUBLE_EQ(report.GetTotal(), c.annHours + 14);
    }
    // Unset, the time of day of holidays is ignored.
    SurchargeFixture f;
    f.environment.settings.Remove("ReportScheduleItemsSurchargeTimesIgnoreHolidayTimeOfDay");
    CReportScheduleItemsSurchargeTimesBase report(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_EQ(Figures(report, f.Employee(kSurchargeAnn)), withoutOffice);
}

TEST(SurchargeTimesList, AmountsAreTheSurchargeStatisticsHoursAndTheRowsSum)
{
    // The same data in both reports: the list's amount per employee equals
    // the statistics' row total, and the hours of the list's rows add up to it.
    SurchargeFixture f;
    f.environment.settings.SetDate("ReportStatisticsSurchargeTimesStartDate", int(Day(2024, 1, 1)));
    f.environment.settings.SetDate("ReportStatisticsSurchargeTimesEndDate", int(Day(2024, 1, 31)));
    f.environment.settings.SetInt("ReportStatisticsSurchargeTimesSubdivision", 0);
    CReportScheduleItemsSurchargeTimesBase list(qmt_app_api::ReportOutputPrint, f.Host());
    CReportStatisticsSurchargeTimesBase statistics(qmt_app_api::ReportOutputPrint, f.Host());
    for (int id : {kSurchargeAnn, kSurchargeBob}) {
        SCOPED_TRACE(id);
        qmt_data::IEmployee* employee = f.Employee(id);
        const auto& entry = *statistics.ComputeEntryPeriods(employee)->entries.at(0);
        const double statisticsHours = static_cast<const CStatisticsNumberValue&>(*entry.rowTotal).GetValue();
        double rowHours = 0;
        for (const SurchargeDay& day : list.GetDays().at(employee))
            for (const SurchargeDay::Part& part : day.surcharges)
                rowHours += GetSurchargeHours(part);
        EXPECT_NEAR(list.GetAmounts().at(employee), statisticsHours, 1e-9);
        EXPECT_NEAR(rowHours, statisticsHours, 1e-9);
    }
}

TEST(SurchargeTimesList, RowsStandSideBySideAndAmountRows)
{
    SurchargeFixture f;
    f.Range(Day(2024, 1, 14), Day(2024, 1, 15));
    f.Set("AmountPerEmployee", true);
    f.Set("AmountTotal", true);
    CReportScheduleItemsSurchargeTimesBase report(qmt_app_api::ReportOutputPrint, f.Host());
    const auto& number = report.GetNumberFormatter();
    const auto span = [&](int start, int end) { return report.FormatTimeSpan(3, start, end); };
    const std::vector<PeriodListRow> bob{
        {report.FormatDateWithWeekday(Day(2024, 1, 14), 1000), span(1200, 0), span(1320, 0), number.Format(2), u"Night"},
        {u"", u"", span(1200, 0), number.Format(4), u"Sunday"},
        {u"", u"", span(1200, 0), number.Format(4), u"Weekend"},
        {report.FormatDateWithWeekday(Day(2024, 1, 15), 1000), span(0, 240), span(0, 240), number.Format(4), u"Night"},
        {u"", span(360, 840), u"", u"", u""},
    };
    EXPECT_EQ(report.m_rows.at(f.Employee(kSurchargeBob)), bob);
    std::vector<int> alignments;
    for (const PeriodListColumn& column : report.m_columns)
        alignments.push_back(column.alignment);
    EXPECT_EQ(alignments, (std::vector<int>{2, 2, 2, 2, 0}));
    // The printed widths 5, 7, 7, 3, 8, replaced in order by the width setting.
    EXPECT_EQ(ApplyWidthOverrides(report.DefaultPrintWidths(), u""), (std::vector<int>{5, 7, 7, 3, 8}));
    EXPECT_EQ(ApplyWidthOverrides(report.DefaultPrintWidths(), u"4,4"), (std::vector<int>{4, 4, 7, 3, 8}));
    EXPECT_EQ(report.m_amountRows.at(f.Employee(kSurchargeBob)),
              (std::vector<std::u16string>{u"", u"", u"S51270:", number.Format(14), u""}));
    EXPECT_EQ(report.m_totalRow, (std::vector<std::u16string>{u"", u"", u"S51270:", number.Format(30), u""}));
}

TEST(SurchargeTimesList, SelectionHideEmptyAndRights)
{
    struct Case
    {
        const char16_t* selection;
        bool hideEmpty;
        std::vector<int> listed;
        std::vector<std::u16string> types;
    };
    const Case cases[] = {
        {u"", false, {kSurchargeAnn, kSurchargeBob}, {u"Night", u"Sunday", u"Weekend", u"Inventory", u"Office"}},
        {u"4,x", true, {kSurchargeAnn}, {u"Inventory"}}, // only Ann works on the inventory day
        {u"99", true, {}, {}},                  // no type: no rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.selection, c.selection + std::char_traits<char16_t>::length(c.selection)));
        SurchargeFixture f;
        f.Set("SurchargeTypeSelection", c.selection);
        f.Set("HideEmpty", c.hideEmpty);
        CReportScheduleItemsSurchargeTimesBase report(qmt_app_api::ReportOutputExport, f.Host());
        EXPECT_EQ(Ids(report.m_employees), c.listed);
        std::vector<std::u16string> types;
        for (qmt_data::ISurchargeType* type : report.GetSurchargeTypes())
            types.push_back(type->GetName());
        EXPECT_EQ(types, c.types);
    }
}

TEST(SurchargeTimesList, RightsOfTheUser)
{
    // A statistics restriction of 1: the read-only employee keeps his rows
    // but has no amount, and no total shows for anyone.
    SurchargeFixture restricted(1);
    restricted.Set("AmountPerEmployee", true);
    restricted.Set("AmountTotal", true);
    CReportScheduleItemsSurchargeTimesBase report(qmt_app_api::ReportOutputPrint, restricted.Host());
    EXPECT_EQ(Ids(report.m_employees), (std::vector<int>{kSurchargeAnn, kSurchargeBob}));
    EXPECT_EQ(report.m_rows.count(restricted.Employee(kSurchargeBob)), 1u);
    EXPECT_EQ(report.m_amountRows.count(restricted.Employee(kSurchargeBob)), 0u);
    EXPECT_EQ(report.m_amountRows.count(restricted.Employee(kSurchargeAnn)), 1u);
    EXPECT_FALSE(report.GetAmountTotalShown());
    // An employee the user has no access to is not read at all.
    SurchargeFixture f;
    static_cast<qmt_data::CEmployee*>(f.Employee(kSurchargeBob))->SetAccessLevel(qmt_data::AccessNone);
    CReportScheduleItemsSurchargeTimesBase withoutBob(qmt_app_api::ReportOutputExport, f.Host());
    EXPECT_EQ(Ids(withoutBob.m_employees), std::vector<int>{kSurchargeAnn});
    EXPECT_EQ(withoutBob.GetAmounts().count(f.Employee(kSurchargeBob)), 0u);
}

TEST(SurchargeTimesListExport, RowsAmountAndTotal)
{
    // With database ids the employee's id leads each row and the type's ends
    // it; the amount and total rows are as wide as the rows above them.
    struct Case
    {
        bool ids;
        const char* expected;
    };
    const Case cases[] = {
        {true,
         "S51029\tS51011\tS51012\tS51013\tS51001\tS54711\tS54712\tS54716\tS54717\tS51062\tS51036\tS51037\n"
         "12\tAdams\t\t\t2024-01-14\t06:00\t14:00\t06:00\t14:00\t8\tSunday\t2\n"
         "12\tAdams\t\t\t2024-01-14\t\t\t06:00\t14:00\t8\tWeekend\t3\n"
         "12\tAdams\t\t\t\t\t\t\tS51270\t16\t\t\n"
         "15\tBaker\t\t\t2024-01-14\t20:00\t00:00\t22:00\t00:00\t2\tNight\t1\n"
         "15\tBaker\t\t\t2024-01-14\t\t\t20:00\t00:00\t4\tSunday\t2\n"
         "15\tBaker\t\t\t2024-01-14\t\t\t20:00\t00:00\t4\tWeekend\t3\n"
         "15\tBaker\t\t\t2024-01-15\t00:00\t04:00\t00:00\t04:00\t4\tNight\t1\n"
         "15\tBaker\t\t\t2024-01-15\t06:00\t14:00\t\t\t\t\t\n"
         "15\tBaker\t\t\t\t\t\t\tS51270\t14\t\t\n"
         "\tS50910\t\t\t\t\t\t\tS51270\t30\t\t"},
        {false, "S51011\tS51012\tS51013\tS51001\tS54711\tS54712\tS54716\tS54717\tS51062\tS51036\n"
                "Adams\t\t\t2024-01-14\t06:00\t14:00\t06:00\t14:00\t8\tSunday\n"
                "Adams\t\t\t2024-01-14\t\t\t06:00\t14:00\t8\tWeekend\n"
                "Adams\t\t\t\t\t\t\tS51270\t16\t\n"
                "Baker\t\t\t2024-01-14\t20:00\t00:00\t22:00\t00:00\t2\tNight\n"
                "Baker\t\t\t2024-01-14\t\t\t20:00\t00:00\t4\tSunday\n"
                "Baker\t\t\t2024-01-14\t\t\t20:00\t00:00\t4\tWeekend\n"
                "Baker\t\t\t2024-01-15\t00:00\t04:00\t00:00\t04:00\t4\tNight\n"
                "Baker\t\t\t2024-01-15\t06:00\t14:00\t\t\t\t\n"
                "Baker\t\t\t\t\t\t\tS51270\t14\t\n"
                "S50910\t\t\t\t\t\t\tS51270\t30\t"},
    };
    for (const Case& c : cases) {
        SurchargeFixture f;
        f.Range(Day(2024, 1, 14), Day(2024, 1, 15));
        f.environment.settings.SetBool("ReportsExportExportDatabaseID", c.ids);
        f.Set("AmountPerEmployee", true);
        f.Set("AmountTotal", true);
        EXPECT_EQ(f.Export<CReportScheduleItemsSurchargeTimesBase>(), c.expected) << c.ids;
    }

    // One employee with one row: neither an amount row nor a total.
    SurchargeFixture f;
    f.environment.settings.SetBool("ReportsExportExportDatabaseID", true);
    f.Set("AmountPerEmployee", true);
    f.Set("AmountTotal", true);
    f.Range(Day(2024, 1, 11), Day(2024, 1, 11));
    f.Set("HideEmpty", true);
    EXPECT_EQ(f.Export<CReportScheduleItemsSurchargeTimesBase>(),
              "S51029\tS51011\tS51012\tS51013\tS51001\tS54711\tS54712\tS54716\tS54717\tS51062\tS51036\tS51037\n"
              "12\tAdams\t\t\t2024-01-11\t06:00\t14:00\t08:00\t12:00\t4\tInventory\t4");
}

TEST(SurchargeTimesListExport, EventsEndAtMidnightOnTheNextDay)
{
    SurchargeFixture f;
    f.Range(Day(2024, 1, 8), Day(2024, 1, 9));
    f.Set("Title", u"Extra");
    const std::vector<Event> expected{
        {"2024-01-08 22:00", "2024-01-09 00:00", u"Extra - Adams -Night: 2.00"},
        {"2024-01-09 00:00", "2024-01-09 04:00", u"Extra - Adams -Night: 4.00"},
    };
    EXPECT_EQ(f.Events<CReportScheduleItemsSurchargeTimesBase>(), expected);
}

// The printed list: rows without amounts begin indented; the body stays on
// one line, cut without an ellipsis but for the surcharge types (the last
// column), and its subheadings wrap.
TEST(SurchargeTimesList, PrintTableStyle)
{
    SurchargeFixture f;
    CReportScheduleItemsSurchargeTimesBase report(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_EQ(StylePrintList(report), (PrintListStyle{{true, true, false}, -1, -1, 1, qmt_print_lib::kInherit, 1}));
}
