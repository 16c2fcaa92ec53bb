// The roster and utilisation grids: roster lines per listed employee with
// thin borders inside a row and a thick one under it, empty cells where a
// day lists fewer employees, and the utilisation counts of shift-type and
// leave-type rows.

#include "ListRowHeaderBases.h"
#include "PlanBaseTestHost.h"
#include "PlanFixture.h"
#include "RosterGridBase.h"
#include "UtilizationGridBase.h"

#include <gtest/gtest.h>
#include <qmt_data.h>
#include <set>
#include <string>

using namespace qmt_plan;
using namespace plan_test;

namespace {

// Early on the 3rd for Ash and Birch and Late on the 3rd for Ash; on the 5th
// Early for Ash only.
CFixtureSchedule Fixture()
{
    CFixtureSchedule s = PlanFixture();
    s.ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8)
        .Membership(2, 2, 2, kJan1)
        .FixedShift(10, 1, 1, Day(2024, 1, 3))
        .FixedShift(11, 2, 1, Day(2024, 1, 3))
        .FixedShift(12, 1, 2, Day(2024, 1, 3))
        .FixedShift(13, 1, 1, Day(2024, 1, 5));
    return s;
}

class PlanGridsTest : public ::testing::Test
{
protected:
    PlanGridsTest() : env((PlanBaseTestHost::EnsureApplication(), Fixture())) { env.LogIn(40, 0); }
    CPlanTestEnvironment env;
};

} // namespace

TEST_F(PlanGridsTest, RosterLinesOfARowAndTheirBorders)
{
    CRosterList list(u"Custom", u"Absences", u"Free");
    list.employees->m_selectedGroups = {env.Group(1)};
    list.employees->Update();
    list.Load(nullptr);
    ASSERT_FALSE(list.items.empty());
    ASSERT_EQ(list.items[0]->shiftType, env.data.GetShiftTypes()->GetByID(1)); // Early first
    CRosterGridBase grid;
    grid.m_rosterList = &list;
    grid.LoadSettings(true);
    const RosterPeriod period{Day(2024, 1, 3), Day(2024, 1, 5)};
    const int early = static_cast<int>(list.GetItemRowCount(list.items[0].get(), period.first, period.last));
    ASSERT_EQ(early, 2); // two employees on the 3rd
    EXPECT_EQ(grid.GetRowBorderType(0, &period), kRowBorderNormal);
    EXPECT_EQ(grid.GetRowBorderType(1, &period), kRowBorderThick);
    // The 5th lists only Ash: its second line is an empty cell.
    ASSERT_NE(grid.FindRosterCell(Day(2024, 1, 5), 0, period), nullptr);
    EXPECT_EQ(grid.FindRosterCell(Day(2024, 1, 5), 1, period), nullptr);
    CCellContent* empty = grid.GetCellContent(Day(2024, 1, 5), 1, &period);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->entries.empty());
    CCellContent* ash = grid.GetCellContent(Day(2024, 1, 5), 0, &period);
    ASSERT_NE(ash, nullptr);
    EXPECT_FALSE(ash->entries.empty());
    EXPECT_EQ(grid.GetCellContent(Day(2024, 1, 5), 0, &period), ash);
    // Past the rows: the no-item border.
    EXPECT_EQ(grid.GetRowBorderType(1000, &period), kRowBorderNormal);
    grid.m_noItemBorder = false;
    EXPECT_EQ(grid.GetRowBorderType(-1, &period), kRowBorderNone);
}

TEST_F(PlanGridsTest, UtilizationCountsOfShiftAndLeaveRows)
{
    CStaffUtilizationList list;
    auto both = std::make_unique<CStaffUtilizationListItem>(true, env.Group(2));
    both->shiftTypes = {env.data.GetShiftTypes()->GetByID(1), env.data.GetShiftTypes()->GetByID(2)};
    auto early = std::make_unique<CStaffUtilizationListItem>(true, env.Group(2));
    early->shiftTypes = {env.data.GetShiftTypes()->GetByID(1)};
    auto leave = std::make_unique<CStaffUtilizationListItem>(false, env.Group(2));
    leave->leaveTypes = {env.data.GetLeaveTypes()->GetByID(1)};
    list.items.push_back(std::move(both));
    list.items.push_back(std::move(early));
    list.items.push_back(std::move(leave));
    CScheduleBottomUtilizationGridBase grid;
    grid.m_list = &list;
    grid.LoadSettings(true);

    UtilizationValues values;
    ASSERT_TRUE(grid.GetValues(Day(2024, 1, 3), 0, values));
    EXPECT_EQ(values.count, 3); // two early and one late shift, summed
    EXPECT_EQ(values.minimum, -1);
    EXPECT_EQ(values.maximum, -1);
    ASSERT_TRUE(grid.GetValues(Day(2024, 1, 3), 1, values));
    EXPECT_EQ(values.count, 2);
    EXPECT_EQ(values.minimum, 0); // a single shift type asks for its requirement
    ASSERT_TRUE(grid.GetValues(Day(2024, 1, 4), 2, values));
    EXPECT_EQ(values.count, 1); // Ash's vacation
    EXPECT_FALSE(grid.GetValues(Day(2024, 1, 4), 3, values));

    // Borders: every row 1 without the requirement lines; with them a
    // shift-type row takes two lines and ends thick.
    EXPECT_EQ(grid.GetRowBorderType(0, nullptr), kRowBorderNormal);
    list.showShiftRequirement = true;
    grid.ClearCellCache();
    const int borders[] = {kRowBorderNormal, kRowBorderThick, kRowBorderNormal, kRowBorderThick,
                           kRowBorderThick};
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(grid.GetRowBorderType(line, nullptr), borders[line]) << line;
    ASSERT_TRUE(grid.GetValues(Day(2024, 1, 4), 4, values));
    EXPECT_EQ(values.count, 1);
    // Early's first line shows the requirement, its second the planned count.
    const auto texts = [&](int line) {
        std::vector<std::u16string> result;
        for (const auto& entry : grid.GetCellContent(Day(2024, 1, 3), line, nullptr)->entries)
            result.push_back(entry->text);
        return result;
    };
    EXPECT_EQ(texts(3), std::vector<std::u16string>{u"2"});
    EXPECT_NE(texts(2), texts(3));

    // A read-only user who sees absences anonymised gets no absent counts.
    env.LogIn(8, 1);
    grid.ClearCellCache();
    // The rows hold pointers of the earlier load: take them again.
    list.items[2]->group = env.Group(2);
    list.items[2]->leaveTypes = {env.data.GetLeaveTypes()->GetByID(1)};
    ASSERT_TRUE(grid.GetValues(Day(2024, 1, 4), 4, values));
    EXPECT_EQ(values.count, -1);
}

TEST_F(PlanGridsTest, RosterRowHeaderContinuesARowScrolledIntoView)
{
    CRosterList list(u"Custom", u"Absences", u"Free");
    list.employees->m_selectedGroups = {env.Group(1)};
    list.employees->Update();
    list.Load(nullptr);
    CRosterRowHeaderBase header;
    header.m_continuationCaption = u"%1 (more)";
    header.m_rosterList = &list;
    header.LoadSettings();
    header.m_rowHeight = 20;
    const RosterPeriod period{Day(2024, 1, 3), Day(2024, 1, 5)};
    ASSERT_EQ(list.GetItemRowCount(list.items[0].get(), period.first, period.last), 2u);
    RowHeaderRowInfo first, second, continued;
    header.GetRowText(0, first, false, &period);
    header.GetRowText(1, second, false, &period);
    header.GetRowText(1, continued, true, &period);
    EXPECT_EQ(first.text, list.items[0]->text);
    EXPECT_EQ(second.text, u"");
    EXPECT_EQ(continued.text, list.items[0]->text + u" (more)");
    EXPECT_EQ(first.indent, 5);
    // No line between the lines of a row, a thick one under it.
    EXPECT_EQ(header.GetRowBorderType(0, &period), kRowBorderNone);
    EXPECT_EQ(header.GetRowBorderType(1, &period), kRowBorderThick);
    EXPECT_EQ(header.GetRowBorderType(-1, &period), kRowBorderNormal);
}

// Each roster row kind has its own look from the settings; shift-type and
// leave-type rows take their type's colours when asked to. User 8 sees
// Ash's absences anonymised, in a row of their own.
TEST_F(PlanGridsTest, RosterRowHeaderTakesTheLookOfItsRowKindOrOfItsType)
{
    const char* kinds[] = {"ShiftType", "CustomShifts", "LeaveType", "AnonymizedAbsences",
                           "NonWorkingEmployees"};
    for (int i = 0; i < 5; ++i) {
        const std::string key = std::string("RosterRowHeader") + kinds[i] + "Item";
        env.settings.SetColor((key + "BackgroundColor").c_str(), qmt_draw::RGB(10 + i, 0, 0));
        env.settings.SetColor((key + "TextColor").c_str(), qmt_draw::RGB(0, 10 + i, 0));
        env.settings.SetBool((key + "BoldText").c_str(), i % 2 == 0);
    }
    env.settings.SetBool("RosterViewShowNonWorkingEmployees", true);
    const RosterPeriod period{Day(2024, 1, 1), Day(2024, 1, 7)};
    for (const bool typeColours : {false, true}) {
        env.settings.SetBool("RosterRowHeaderShiftTypeCustomColors", typeColours);
        env.settings.SetBool("RosterRowHeaderLeaveTypeCustomColors", typeColours);
        std::set<int> kindsSeen;
        for (const int collaborator : {40, 8}) {
            env.LogIn(collaborator, collaborator == 40 ? 0 : 2);
            CRosterList list(u"Custom", u"Absences", u"Free");
            list.employees->m_selectedGroups = {env.Group(1)};
            list.employees->Update();
            list.Load(nullptr);
            CRosterRowHeaderBase header;
            header.m_rosterList = &list;
            header.LoadSettings();
            int line = 0;
            for (const auto& row : list.items) {
                RowHeaderRowInfo info;
                header.GetRowText(line, info, false, &period);
                line += int(list.GetItemRowCount(row.get(), period.first, period.last));
                kindsSeen.insert(row->kind);
                COLORREF background = qmt_draw::RGB(10 + row->kind - 1, 0, 0);
                COLORREF text = qmt_draw::RGB(0, 10 + row->kind - 1, 0);
                bool bold = (row->kind - 1) % 2 == 0;
                if (typeColours && row->kind == RosterShiftType) {
                    background = row->shiftType->GetColorBk();
                    text = row->shiftType->GetColorText();
                    bold = row->shiftType->GetBoldText();
                } else if (typeColours && row->kind == RosterLeaveType) {
                    background = row->leaveType->GetColorBk();
                    text = row->leaveType->GetColorText();
                    bold = row->leaveType->GetBoldText();
                }
                EXPECT_EQ(info.text, row->text);
                EXPECT_EQ(info.backgroundColor, background) << "kind " << row->kind;
                EXPECT_EQ(info.textColor, text) << "kind " << row->kind;
                EXPECT_EQ(info.bold, bold) << "kind " << row->kind;
            }
        }
        EXPECT_EQ(kindsSeen, (std::set<int>{1, 2, 3, 4, 5}));
    }
}

TEST_F(PlanGridsTest, UtilizationRowHeaderShowsTheCaptionBesideThePlannedCounts)
{
    CStaffUtilizationList list;
    auto early = std::make_unique<CStaffUtilizationListItem>(true, env.Group(2));
    early->shiftTypes = {env.data.GetShiftTypes()->GetByID(1)};
    early->name = u"Early";
    auto leave = std::make_unique<CStaffUtilizationListItem>(false, env.Group(2));
    leave->leaveTypes = {env.data.GetLeaveTypes()->GetByID(1)};
    list.items.push_back(std::move(early));
    list.items.push_back(std::move(leave));
    list.showShiftRequirement = true;
    CScheduleBottomUtilizationRowHeaderBase header;
    header.m_list = &list;
    header.m_secondLineCaption = u"planned";
    header.LoadSettings();
    const char16_t* texts[] = {u"Early", u"planned", u"Vacation - Ward"};
    const int alignments[] = {AlignLeft, AlignRight, AlignLeft};
    const int borders[] = {kRowBorderNone, kRowBorderThick, kRowBorderThick, kRowBorderNormal};
    for (int line = 0; line < 3; ++line) {
        RowHeaderRowInfo info;
        header.GetRowText(line, info, false, nullptr);
        EXPECT_EQ(info.text, texts[line]) << line;
        EXPECT_EQ(info.alignment, alignments[line]) << line;
        EXPECT_EQ(info.backgroundColor,
                  line < 2 ? qmt_draw::RGB(255, 255, 255) : qmt_draw::RGB(208, 255, 255));
    }
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ(header.GetRowBorderType(line, nullptr), borders[line]) << line;
    list.showShiftRequirement = false;
    EXPECT_EQ(header.GetRowBorderType(0, nullptr), kRowBorderNormal);
}
