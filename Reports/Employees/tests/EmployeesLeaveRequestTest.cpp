// The leave request form's data on the small staff: merged employment
// periods, the requested amount over a year end and on days without
// employment, the entitlement figures, hidden master data and statistics, a
// missing leave type and a request too long to count; the printed form
// where rights hide its lines.

#include "EmployeesLeaveRequest.h"

#include "EmployeePrintReadBack.h"
#include "EmployeeSheetFixture.h"

#include <RecordingDC.h>
#include <Report.h>
#include <Unicode.h>
#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace qmt_reports;
using namespace employee_test;

namespace {

class LeaveRequestForm : public CEmployeeReportTest
{
protected:
    explicit LeaveRequestForm(int visibility = 0, int statistics = 0) : CEmployeeReportTest(visibility, statistics) {}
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
        // A period after an open one begins a period of its own.
        {"after an open end", {{d, 0}, {d + 40, d + 50}}, {{d, 0}, {d + 40, d + 50}}},
        {"open after open", {{d + 40, 1}, {d, 0}}, {{d, 0}, {d + 40, 0}}},
        {"touching an open end", {{d, 0}, {d + 1, d + 9}}, {{d, 0}, {d + 1, d + 9}}},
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

    // Every other stored value over its default.
    Set("ReportEmployeesLeaveRequestLeaveTypeID", 3);
    SetDay("ReportEmployeesLeaveRequestRequestStartDate", Day(2024, 3, 11));
    SetDay("ReportEmployeesLeaveRequestRequestEndDate", Day(2024, 3, 15));
    Set("ReportEmployeesLeaveRequestRequestReason", u"Wedding");
    Set("ReportEmployeesLeaveRequestDecision", LeaveRequestDenied);
    Set("ReportEmployeesLeaveRequestDenialReason", u"Short of staff");
    Set("ReportEmployeesLeaveRequestShowBirthday", 1);
    Set("ReportEmployeesLeaveRequestShowEmploymentPeriod", 1);
    Set("ReportEmployeesLeaveRequestShowLeaveEntitlement", 0);
    values = ReadLeaveRequestValues(&m_environment.settings, defaults);
    EXPECT_EQ(values.leaveTypeId, 3);
    EXPECT_EQ(values.requestStart, Day(2024, 3, 11));
    EXPECT_EQ(values.requestEnd, Day(2024, 3, 15));
    EXPECT_EQ(values.requestReason, u"Wedding");
    EXPECT_EQ(values.decision, LeaveRequestDenied);
    EXPECT_EQ(values.denialReason, u"Short of staff");
    EXPECT_TRUE(values.showBirthday);
    EXPECT_TRUE(values.showEmploymentPeriod);
    EXPECT_FALSE(values.showLeaveEntitlement);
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

namespace {

// The user sees the statistics of the employees he may write only: Bob's
// master data shows, his statistics do not; his entitlement is in hours.
class LeaveRequestOfHiddenStatistics : public LeaveRequestForm
{
protected:
    LeaveRequestOfHiddenStatistics() : LeaveRequestForm(0, 1) {}

    // The texts of the printed form's pages, page by page.
    std::vector<std::vector<std::u16string>> PrintedPages()
    {
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportEmployeesLeaveRequestPrint print(Host(), &m_resources, nullptr, PrintSession{});
        EXPECT_EQ(print.Print(&document, &dc, nullptr), 0);
        document.BeginDC(&dc, nullptr);
        std::vector<std::vector<std::u16string>> pages;
        for (int page = 0; page < document.GetPageCount(); ++page)
            pages.push_back(report_test::PageTexts(document, page));
        return pages;
    }
};

bool Shows(const std::vector<std::u16string>& texts, const std::u16string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

// The requested amount is counted in the unit of the year's entitlement,
// whether the user may see the entitlement or not; figures he may not see
// stay out of the form, in its data and on its page.
TEST_F(LeaveRequestOfHiddenStatistics, CountsInTheEntitlementsUnitAndShowsNoFigures)
{
    Request(Day(2024, 3, 11), Day(2024, 3, 15));
    const LeaveRequestRow bob = Row(kBob);
    EXPECT_TRUE(bob.masterDataVisible);
    EXPECT_FALSE(bob.statisticsVisible);
    EXPECT_EQ(bob.requested, u"40.00 h");
    for (const std::u16string* figure : {&bob.remainingFromPreviousYear, &bob.entitlement, &bob.totalEntitlement,
                                         &bob.taken, &bob.remainingAfterRequest})
        EXPECT_EQ(*figure, u"");
    EXPECT_TRUE(Row(kAnn).statisticsVisible);
    EXPECT_EQ(Row(kAnn).entitlement, u"25.00 d");

    // Ann's form first, Bob's on the next page.
    const auto pages = PrintedPages();
    ASSERT_EQ(pages.size(), 2u);
    for (int label = 53856; label <= 53860; ++label) {
        const std::string digits = std::to_string(label);
        const std::u16string text = u"text " + std::u16string(digits.begin(), digits.end()) + u":";
        EXPECT_TRUE(Shows(pages[0], text)) << label;
        EXPECT_FALSE(Shows(pages[1], text)) << label;
    }
    EXPECT_TRUE(Shows(pages[0], u"25.00 d"));
    EXPECT_TRUE(Shows(pages[1], u"text 53855:"));
    EXPECT_TRUE(Shows(pages[1], u"40.00 h"));
}

// A request over more days than the bound prints the message that names the
// bound, not the text of an empty selection.
TEST_F(LeaveRequestOfHiddenStatistics, ATooLongRequestPrintsItsMessage)
{
    Request(Day(2024, 3, 11), Day(2024, 3, 18));
    Set("ReportEmployeesLeaveRequestMaximumDays", 7);
    const auto pages = PrintedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Shows(pages[0], u"More than 7 days"));
    EXPECT_FALSE(Shows(pages[0], u"text 50901"));
}

// The lines of the form's tables stand a row margin apart: the request's
// first day and last day more than a line from each other.
TEST_F(LeaveRequestForm, FormLinesStandARowMarginApart)
{
    Request(Day(2024, 3, 11), Day(2024, 3, 15));
    CReportEmployeesLeaveRequestPrint print(Host(), &m_resources, nullptr, PrintSession{});
    const employee_print::PageCallList pages = employee_print::PrintedPageCalls(print);
    ASSERT_FALSE(pages.empty());
    const qmt_draw::RecordedCall* first = employee_print::Drawn(pages[0], u"text 53851:");
    const qmt_draw::RecordedCall* last = employee_print::Drawn(pages[0], u"text 53852:");
    ASSERT_TRUE(first && last);
    const int line = std::abs(first->rect.top - first->rect.bottom);
    EXPECT_GT(std::abs(last->rect.top - first->rect.top), line);
}

// The decision part of the form: what was decided (or the two boxes to tick
// and the reason's label), then the signature line two blank lines below
// it; an open decision leaves a third line to write the reason on.
TEST_F(LeaveRequestForm, TheDecisionSignatureStandsBelowTheDecision)
{
    struct Case
    {
        const char* what;
        int decision;
        const char16_t* denialReason;
        std::u16string lastText; // the decision's last line
        int blankLines;
        std::vector<std::u16string> notShown; // the other decisions' texts
    };
    const Case cases[] = {
        {"approved", LeaveRequestApproved, u"", u"text 53890", 2, {u"text 53891", u"text 53892:"}},
        {"denied", LeaveRequestDenied, u"", u"text 53891", 2, {u"text 53890", u"text 53892:"}},
        {"denied with a reason",
         LeaveRequestDenied,
         u"Short of staff",
         u"text 53892: Short of staff",
         2,
         {u"text 53890"}},
        {"open", LeaveRequestOpen, u"", u"text 53892:", 3, {u"text 53890", u"text 53891"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Request(Day(2024, 3, 11), Day(2024, 3, 15));
        Set("ReportEmployeesLeaveRequestDecision", c.decision);
        Set("ReportEmployeesLeaveRequestDenialReason", c.denialReason);
        CReportEmployeesLeaveRequestPrint print(Host(), &m_resources, nullptr, PrintSession{});
        const employee_print::PageCallList pages = employee_print::PrintedPageCalls(print);
        ASSERT_FALSE(pages.empty());
        const qmt_draw::RecordedCall* last = employee_print::Drawn(pages[0], c.lastText);
        const qmt_draw::RecordedCall* signature = employee_print::Drawn(pages[0], u"text 53885");
        ASSERT_NE(last, nullptr);
        ASSERT_NE(signature, nullptr);
        for (const std::u16string& other : c.notShown)
            EXPECT_EQ(employee_print::Drawn(pages[0], other), nullptr)
                << qmt_unicode_lib::WideToUtf8(other, false);
        // Lines of the signature's height between the two (the page's y
        // grows upwards).
        const int line = std::abs(signature->rect.top - signature->rect.bottom);
        ASSERT_GT(line, 0);
        EXPECT_EQ(std::abs(last->rect.bottom - signature->rect.top), c.blankLines * line);
    }
}
