// The schedule row header: names on the first line, the sub-row formats on
// an employee's further lines, colours, indents and borders.

#include "ScheduleTopRowHeaderBase.h"

#include "PlanBaseTestHost.h"
#include "PlanTestKit.h"
#include "RecordingDC.h"

#include <gtest/gtest.h>

using namespace qmt_plan;
using namespace plan_test;

namespace {

CFixtureSchedule Staff()
{
    CFixtureSchedule s;
    s.Group(1, "Root", 0, 0).Group(2, "Ward", 1, 1);
    s.Add("group", "\"id\": 3, \"name\": \"Office\", \"parent_group_id\": 1, \"position\": 2, "
                   "\"color_name_bk\": \"FF0000\", \"bold_text\": true");
    s.Employee(1, "Ash", "Alex", 0,
               "\"function\": \"nurse\", \"color_name_bk\": \"00FF00\", \"bold_text\": true");
    s.Employment(1, 1, Day(2024, 1, 1)).Membership(1, 1, 2, Day(2024, 1, 1));
    return s;
}

class ScheduleTopRowHeaderBaseTest : public ::testing::Test
{
protected:
    ScheduleTopRowHeaderBaseTest() : env((PlanBaseTestHost::EnsureApplication(), Staff()))
    {
        rows = std::make_unique<qmt_toolkit::CSelectionState>(&env.data, nullptr);
        rows->m_groupTemplate = u"%1";
        rows->m_groupView = true;
        rows->m_selectedGroups = {env.Group(2), env.Group(3)};
        rows->Update();
        header.m_rows = rows.get();
    }

    CPlanTestEnvironment env;
    std::unique_ptr<qmt_toolkit::CSelectionState> rows;
    CScheduleTopRowHeaderBase header;
};

} // namespace

TEST_F(ScheduleTopRowHeaderBaseTest, SubRowFormatsFillTheEmployeesFurtherLines)
{
    env.settings.SetInt("ScheduleViewPredefinedEmployeeRowsSelection", 4); // three lines per employee
    header.LoadSettings();
    ASSERT_EQ(header.m_linesPerEmployee, 3);
    header.m_rowHeight = 20;
    ASSERT_EQ(rows->m_rows.size(), 3u); // Ward, Ash, Office
    const char16_t* texts[] = {u"Ward", u"Ash, Alex", u"nurse", u"", u"Office"};
    const int indents[] = {5, 5, 10, 10, 5};
    const bool bold[] = {false, true, false, false, true}; // a bold row's first line only
    for (int line = 0; line < 5; ++line) {
        RowHeaderRowInfo info;
        header.GetRowText(line, info, false, nullptr);
        EXPECT_EQ(info.text, texts[line]) << line;
        EXPECT_EQ(info.indent, indents[line]) << line;
        EXPECT_EQ(info.bold, bold[line]) << line;
        if (line >= 1 && line <= 3) {
            EXPECT_EQ(info.backgroundColor, qmt_draw::RGB(0, 255, 0)) << line; // Ash's on every line
        }
    }
    // Scrolled so that a further line is the first visible one, it names
    // the row as the item's first line does.
    header.m_continuationCaption = u"%1 (more)";
    RowHeaderRowInfo continued;
    header.GetRowText(2, continued, true, nullptr);
    EXPECT_EQ(continued.text, u"Ash, Alex (more)");
    EXPECT_EQ(continued.indent, 5);
    // Lines inside an employee row have no border between them; the row ends thick.
    const int borders[] = {kRowBorderThick, kRowBorderNone,  kRowBorderNone,
                           kRowBorderThick, kRowBorderThick, kRowBorderNormal};
    for (int line = 0; line < 6; ++line)
        EXPECT_EQ(header.GetRowBorderType(line, nullptr), borders[line]) << line;
}

// A group row of two lines names the group on its first line only (unless
// the second is the first visible one).
TEST_F(ScheduleTopRowHeaderBaseTest, AGroupsFurtherLineStaysEmpty)
{
    header.LoadSettings();
    header.m_linesPerGroupRow = 2;
    header.m_continuationCaption = u"%1 (more)";
    const char16_t* texts[] = {u"Ward", u"", u"Ash, Alex", u"Office", u""};
    for (int line = 0; line < 5; ++line) {
        RowHeaderRowInfo info;
        header.GetRowText(line, info, false, nullptr);
        EXPECT_EQ(info.text, texts[line]) << line;
    }
    RowHeaderRowInfo continued;
    header.GetRowText(1, continued, true, nullptr);
    EXPECT_EQ(continued.text, u"Ward (more)");
}

TEST_F(ScheduleTopRowHeaderBaseTest, OneLinePerRowEndsEveryRowWithANormalBorder)
{
    header.LoadSettings();
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(header.GetRowBorderType(line, nullptr), kRowBorderNormal) << line;
    env.settings.SetBool("GridDrawNoItemRowBorder", false);
    header.LoadSettings();
    EXPECT_EQ(header.GetRowBorderType(3, nullptr), kRowBorderNone);
    EXPECT_EQ(header.GetRowBorderType(-1, nullptr), kRowBorderNone);
}

TEST_F(ScheduleTopRowHeaderBaseTest, ColoursOfTheRowsOrOfTheHeader)
{
    header.LoadSettings();
    RowHeaderRowInfo office;
    header.GetRowText(2, office, false, nullptr);
    EXPECT_EQ(office.backgroundColor, qmt_draw::RGB(255, 0, 0));
    EXPECT_TRUE(office.bold);
    RowHeaderRowInfo ash;
    header.GetRowText(1, ash, false, nullptr);
    EXPECT_EQ(ash.backgroundColor, qmt_draw::RGB(0, 255, 0));
    env.settings.SetBool("ScheduleTopRowHeaderCustomColors", false);
    env.settings.SetColor("RowHeaderBackgroundColor", qmt_draw::RGB(1, 2, 3));
    header.LoadSettings();
    RowHeaderRowInfo plain;
    header.GetRowText(2, plain, false, nullptr);
    EXPECT_EQ(plain.backgroundColor, qmt_draw::RGB(1, 2, 3));
    EXPECT_FALSE(plain.bold);
}
