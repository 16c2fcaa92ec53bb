// The leave request form's data on the small staff: merged employment
// periods, the requested amount over a year end and on days without
// employment, the entitlement figures, hidden master data and a missing
// leave type.

#include "EmployeeSheetFixture.h"
#include "EmployeesLeaveRequest.h"

#include <algorithm>
#include <optional>

using namespace qmt_reports;
using namespace employee_test;

namespace {

class LeaveRequestForm : public CEmployeeReportTest
{
protected:
    explicit LeaveRequestForm(int visibility = 0) : CEmployeeReportTest(visibility) {}
    void Request(DayNumber first, DayNumber last, int leaveType = 1)
    {
        SetDay("ReportEmployeesLeaveRequestRequestStartDate", first);
        SetDay("ReportEmployeesLeaveRequestRequestEndDate", last);
        Set("ReportEmployeesLeaveRequestLeaveTypeID", leaveType);
    }
    LeaveRequestRow Row(int employeeId)
    {
        CReportEmployeesLeaveRequestBase report(qmt_app_api::ReportOutputPrint, Host());
        for (const LeaveRequestRow& row : report.GetRows())
            if (row.employee->GetID() == employeeId)
                return row;
        ADD_FAILURE() << "no row of " << employeeId;
        return {};
    }
};

using Periods = std::vector<std::pair<DayNumber, DayNumber>>;

} // namespace

TEST(LeaveRequestPeriods, TouchingPeriodsMergeAndGapsSeparate)
{
    const DayNumber d = Day(2024, 1, 1);
    struct Case
    {
        const char* what;
        Periods periods;
        Periods merged;
    };
    const Case cases[] = {
        {"touching", {{d + 10, d + 20}, {d, d + 9}}, {{d, d + 20}}},
        {"one free day", {{d, d + 9}, {d + 11, d + 20}}, {{d, d + 9}, {d + 11, d + 20}}},
        {"overlap keeps the later end", {{d, d + 30}, {d + 5, d + 10}}, {{d, d + 30}}},
        {"open end", {{d, 0}, {d + 40, d + 50}}, {{d, 0}}},
        {"open end of the later one", {{d, d + 9}, {d + 10, 1}}, {{d, 0}}},
        {"same start, open end last", {{d, 0}, {d, d + 3}}, {{d, 0}}},
        {"none", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeDateIntervals(c.periods), c.merged) << c.what;
}

TEST_F(LeaveRequestForm, AcrossAYearEndCountsEmployedWorkdaysAndShowsNoEntitlement)
{
    // Sat 28 December 2024 to Fri 3 January 2025: employed from 28 to 31
    // December and on 3 January; 1 and 2 January count nothing.
    Request(Day(2024, 12, 28), Day(2025, 1, 3));
    const LeaveRequestRow row = Row(kAnn);
    EXPECT_FALSE(row.sameYear);
    EXPECT_EQ(row.requested, u"5.00 d");
    EXPECT_EQ(row.requestStart, u"2024-12-28");
    EXPECT_EQ(row.requestEnd, u"2025-01-03");
    EXPECT_EQ(row.employmentPeriods, u"2020-01-01 - 2024-12-31; 2025-01-03 - open");
    EXPECT_EQ(row.entitlement, u"0.00 d");
}

TEST_F(LeaveRequestForm, InOneYearTheEntitlementBlockAddsUp)
{
    Request(Day(2024, 3, 11), Day(2024, 3, 15));
    const LeaveRequestRow row = Row(kAnn);
    EXPECT_TRUE(row.sameYear);
    EXPECT_TRUE(row.masterDataVisible);
    EXPECT_TRUE(row.statisticsVisible);
    EXPECT_EQ(row.requested, u"5.00 d");
    EXPECT_EQ(row.remainingFromPreviousYear, u"5.00 d");
    EXPECT_EQ(row.entitlement, u"25.00 d");
    EXPECT_EQ(row.totalEntitlement, u"30.00 d");
    EXPECT_EQ(row.taken, u"2.00 d");
    EXPECT_EQ(row.remainingAfterRequest, u"23.00 d");
    EXPECT_EQ(row.employmentPeriods, u"2020-01-01 - 2024-12-31");

    // More than is left: printed with its minus sign.
    Request(Day(2024, 3, 11), Day(2024, 5, 31));
    EXPECT_EQ(Row(kAnn).remainingAfterRequest.front(), u'-');
}

TEST_F(LeaveRequestForm, WithoutTheLeaveTypeThereAreNoRows)
{
    Request(Day(2024, 3, 11), Day(2024, 3, 15), 99);
    CReportEmployeesLeaveRequestBase report(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(report.GetLeaveType(), nullptr);
    EXPECT_TRUE(report.GetRows().empty());
}

// The amount is counted day by day: a range longer than the bound is refused
// with a message naming it, before anything is counted; a bound below one
// day counts as one.
TEST_F(LeaveRequestForm, ARequestLongerThanTheBoundIsRefused)
{
    const DayNumber first = Day(2024, 3, 11);
    struct Case
    {
        const char* what;
        DayNumber start, end;
        std::optional<std::int32_t> storedMaximumDays;
        bool refused;
    };
    const Case cases[] = {
        {"the whole calendar", Day(1601, 1, 1), Day(9999, 12, 31), std::nullopt, true},
        {"as long as the bound", first, first + kDefaultMaximumReportDays - 1, std::nullopt, false},
        {"a day longer", first, first + kDefaultMaximumReportDays, std::nullopt, true},
        {"a bound of its own", first, first + 7, 7, true},
        {"reversed: nothing to count", first + 7, first, 7, false},
        {"a bound of 0 is one day", first, first, 0, false},
        {"two days over a bound of 0", first, first + 1, 0, true},
    };
    for (const Case& c : cases) {
        Request(c.start, c.end);
        if (c.storedMaximumDays)
            Set("ReportEmployeesLeaveRequestMaximumDays", *c.storedMaximumDays);
        CReportEmployeesLeaveRequestBase report(qmt_app_api::ReportOutputPrint, Host());
        EXPECT_EQ(report.IsRequestTooLong(), c.refused) << c.what;
        EXPECT_EQ(report.GetRows().empty(), c.refused) << c.what;
        const std::int32_t bound = c.storedMaximumDays ? std::max(*c.storedMaximumDays, 1) : kDefaultMaximumReportDays;
        const std::string text = "More than " + std::to_string(bound) + " days";
        EXPECT_EQ(report.FormatRequestTooLongText(), std::u16string(text.begin(), text.end())) << c.what;
    }
}

TEST_F(LeaveRequestForm, StoredValuesOverTheDefaultsAndEmptyDatesMeanNoDate)
{
    LeaveRequestValues defaults;
    defaults.requestDate = Day(2024, 1, 1);
    LeaveRequestValues values = ReadLeaveRequestValues(&m_environment.settings, defaults);
    EXPECT_EQ(values.requestDate, Day(2024, 1, 1));
    EXPECT_EQ(values.decisionDate, EmptyDayNumber);
    EXPECT_EQ(values.leaveTypeId, -1);

    Set("ReportEmployeesLeaveRequestRequestDate", u"");
    SetDay("ReportEmployeesLeaveRequestDecisionDate", Day(2024, 3, 20));
    Set("ReportEmployeesLeaveRequestDecision", 7);
    values = ReadLeaveRequestValues(&m_environment.settings, defaults);
    EXPECT_EQ(values.requestDate, EmptyDayNumber);
    EXPECT_EQ(values.decisionDate, Day(2024, 3, 20));
    EXPECT_EQ(values.decision, LeaveRequestOpen); // an unknown decision is open
}

class LeaveRequestOfHiddenEmployee : public LeaveRequestForm
{
protected:
    LeaveRequestOfHiddenEmployee() : LeaveRequestForm(1) {}
};

TEST_F(LeaveRequestOfHiddenEmployee, ShowsNameAndNumberOnly)
{
    Request(Day(2024, 3, 11), Day(2024, 3, 15));
    const LeaveRequestRow row = Row(kBob);
    EXPECT_FALSE(row.masterDataVisible);
    EXPECT_EQ(row.displayName, u"Baker, Bob");
    EXPECT_EQ(row.birthday, u"");
    EXPECT_EQ(row.employmentPeriods, u"");
    EXPECT_EQ(row.requested, u"");
    EXPECT_EQ(row.entitlement, u"");
}
