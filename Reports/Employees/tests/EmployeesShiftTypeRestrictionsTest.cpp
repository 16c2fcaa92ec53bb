// The shift-type restrictions report on the small staff: the cell of each
// stored restriction, the shift types and their order, the day columns from
// the first day of the week, the export and the individual HTML pages.

#include "EmployeeSheetFixture.h"
#include "EmployeesShiftTypeRestrictions.h"

#include <qmt_data_shift_types.h>

#include <filesystem>

using namespace qmt_reports;
using namespace employee_test;

namespace {

class ShiftTypeRestrictionsReport : public CEmployeeReportTest
{
protected:
    qmt_data::IShiftType* ShiftType(int id)
    {
        qmt_data::IShiftTypes* shiftTypes = m_environment.data.GetShiftTypes();
        return shiftTypes->GetByID(id);
    }
};

} // namespace

TEST_F(ShiftTypeRestrictionsReport, CellByStoredRestrictionAndValidity)
{
    struct Case
    {
        int employee;
        int shiftType;
        int day;
        bool plain;
        const char16_t* text;
        std::int32_t colour;
    };
    const Case cases[] = {
        {kAnn, 2, 0, false, u"?", 0xFF0000},      // ask
        {kAnn, 2, 6, false, u"X", 0x0000FF},      // never
        {kAnn, 2, 6, true, u"X", 0x0000FF},
        {kAnn, 2, 1, false, u"\u2713", 0x008000}, // nothing stored: allowed
        {kAnn, 2, 1, true, u"1", 0x008000},
        {kAnn, 1, 7, false, u"", -1},             // an unknown stored value
        {kBob, 4, 4, false, u"\u2713", 0x008000},
        {kBob, 4, 5, false, u"", -1},             // not valid on Saturdays
        {kBob, 4, 7, true, u"", -1},              // nor on holidays
    };
    for (const Case& c : cases) {
        const RestrictionCell cell = GetRestrictionCell(m_environment.Employee(c.employee), ShiftType(c.shiftType),
                                                        c.day, c.plain);
        EXPECT_EQ(cell.text, c.text) << c.employee << " " << c.shiftType << " " << c.day;
        EXPECT_EQ(cell.colour, c.colour) << c.employee << " " << c.shiftType << " " << c.day;
    }
}

TEST_F(ShiftTypeRestrictionsReport, ShiftTypesByPositionWithoutHidden)
{
    CReportEmployeesShiftTypeRestrictionsBase report(qmt_app_api::ReportOutputPrint, Host());
    std::vector<std::int32_t> ids;
    for (qmt_data::IShiftType* shiftType : report.GetShiftTypes())
        ids.push_back(shiftType->GetID());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 4}));
}

TEST(ShiftTypeRestrictionsDays, ColumnsStartAtTheFirstDayOfTheWeekAndEndWithHolidays)
{
    EXPECT_EQ(GetDayColumnKinds(0), (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(GetDayColumnKinds(6), (std::array<int, 8>{6, 0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(GetDayColumnKinds(2), (std::array<int, 8>{2, 3, 4, 5, 6, 0, 1, 7}));
}

TEST_F(ShiftTypeRestrictionsReport, ExportRowPerEmployeeAndShiftTypeInPlainText)
{
    const std::vector<std::string> lines =
        Lines(Export<CReportEmployeesShiftTypeRestrictionsExport>(1, "restrictions.txt"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "text 51011\ttext 51012\ttext 51013\ttext 51029\ttext 51020\ttext 51021\ttext 1020\t"
                        "text 1021\ttext 1022\ttext 1023\ttext 1024\ttext 1025\ttext 1026\ttext 1027");
    EXPECT_EQ(lines[1], "Adams\tAnn\tP-12\t12\tlate\t1\t1\t1\t1\t1\t1\t1\t1\t");
    EXPECT_EQ(lines[2], "Adams\tAnn\tP-12\t12\tEarly\t2\t?\t1\t1\t1\t1\t1\tX\t1");
    EXPECT_EQ(lines[6], "Baker\tBob\t\t15\tWeekday\t4\t1\t1\t1\t1\t1\t\t\t");
}

TEST_F(ShiftTypeRestrictionsReport, IndividualPagesWriteAFilePerEmployeeLinkedFromTheMainPage)
{
    Set("ReportEmployeesShiftTypeRestrictionsIndividualPages", 1);
    const std::string main = Html<CReportEmployeesShiftTypeRestrictionsHtml>("grid.html");
    EXPECT_NE(main.find("href=\"grid-1.html\""), std::string::npos) << main;
    EXPECT_NE(main.find("href=\"grid-2.html\""), std::string::npos) << main;
    EXPECT_EQ(main.find("shift-type-restrictions\""), std::string::npos) << main;
    const std::string second = CScratchFolder::Read(m_folder / "grid-2.html");
    EXPECT_NE(second.find("Baker"), std::string::npos);
    EXPECT_NE(second.find("class=\"shift-type-restrictions\""), std::string::npos) << second;
    EXPECT_NE(second.find("class=\"invalid\""), std::string::npos) << second;
    EXPECT_FALSE(std::filesystem::exists(m_folder / "grid-3.html"));

    Set("ReportEmployeesShiftTypeRestrictionsIndividualPages", 0);
    const std::string single = Html<CReportEmployeesShiftTypeRestrictionsHtml>("all.html");
    EXPECT_EQ(Count(single, "class=\"shift-type-restrictions\""), 2u);
    EXPECT_NE(single.find("href=\"#id2\""), std::string::npos);
    EXPECT_NE(single.find("color: #0000FF"), std::string::npos) << single; // the blue "?"
    EXPECT_FALSE(std::filesystem::exists(m_folder / "all-1.html"));
}
