#include "StaffUtilizationList.h"

#include "PlanFixture.h"

#include <gtest/gtest.h>
#include <qmt_data.h>

using namespace qmt_plan;
using namespace plan_test;

namespace {

class UtilizationList : public ::testing::Test
{
protected:
    UtilizationList()
        : env(PlanFixture()
                  .ShiftType(2, "late", "L", 14 * 60, 22 * 60, 8)
                  .ShiftType(3, "Night", "N", 22 * 60, 6 * 60, 8)
                  .LeaveType(2, "Sick", "S"))
    {
        list.groups = {env.Group(3), env.Group(2)};
    }
    std::vector<std::u16string> Rows()
    {
        std::vector<std::u16string> rows;
        for (const auto& item : list.items)
            rows.push_back(item->GetDisplayText());
        return rows;
    }

    CPlanTestEnvironment env;
    CStaffUtilizationList list;
};

TEST_F(UtilizationList, GeneratedRowsPerGroupInTreeOrderThenPerType)
{
    env.settings.SetInt("StaffUtilizationListDataTypes", 2);
    list.Load(nullptr);
    EXPECT_FALSE(list.customSelection);
    EXPECT_EQ(Rows(),
              (std::vector<std::u16string>{u"Early - Ward", u"late - Ward", u"Night - Ward", u"Sick - Ward",
                                           u"Vacation - Ward", u"Early - Office", u"late - Office",
                                           u"Night - Office", u"Sick - Office", u"Vacation - Office"}));

    env.settings.SetBool("ScheduleBottomUtilizationListFilterUserSelectedTypes", true);
    env.settings.SetString("CustomLeaveTypeFilter", u"2");
    env.settings.SetString("ScheduleBottomUtilizationListDataTypesGroupSeparator", u" @ ");
    list.Load(nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Sick @ Ward", u"Sick @ Office"}));

    list.groups.clear();
    list.Load(nullptr);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.GetItemIndexAtRow(0), -1);
}

TEST_F(UtilizationList, RequirementLinesAndFindingARowAgain)
{
    env.settings.SetInt("StaffUtilizationListDataTypes", 2);
    list.groups = {env.Group(2)};
    list.Load(nullptr);
    ASSERT_EQ(list.items.size(), 5u);
    list.showShiftRequirement = true;
    const int expected[] = {0, 0, 1, 1, 2, 2, 3, 4, -1};
    for (int line = 0; line < 9; ++line)
        EXPECT_EQ(list.GetItemIndexAtRow(line), expected[line]) << "line " << line;
    EXPECT_EQ(list.GetItemIndexAtRow(-1), -1);
    list.showShiftRequirement = false;
    EXPECT_EQ(list.GetItemIndexAtRow(4), 4);
    EXPECT_EQ(list.GetItemIndexAtRow(5), -1);

    const CStaffUtilizationList::Key night{1, 2, {3}};
    env.settings.SetInt("StaffUtilizationListDataTypes", 0);
    list.Load(nullptr);
    auto found = list.FindItem(night);
    ASSERT_NE(found, list.items.end());
    EXPECT_EQ(found - list.items.begin(), 2);
    EXPECT_EQ(list.FindItem(CStaffUtilizationList::Key{0, 2, {3}}), list.items.end());
}

} // namespace
