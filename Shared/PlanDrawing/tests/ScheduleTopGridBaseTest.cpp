// The schedule grid: employee row kinds from the settings, lines of group
// and employee rows, their borders, the caches of contents and per-day data,
// empty cells past the rows, and one composite scene compared with a
// reference image.

#include "ScheduleTopGridBase.h"

#include "PlanBaseTestHost.h"
#include "PlanFixture.h"
#include "PlanTestKit.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace qmt_plan;
using namespace plan_test;

namespace {

class CTestScheduleGrid : public CScheduleTopGridBase
{
public:
    qmt_filters::IFilter* GetActiveFilter() override { return nullptr; }
    std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber date, int, bool) override
    {
        ++rangeQueries;
        return {date - before, date + after};
    }
    DayNumber before = 0;
    DayNumber after = 0;
    int rangeQueries = 0;
};

class ScheduleTopGridBaseTest : public ::testing::Test
{
protected:
    ScheduleTopGridBaseTest() : env((PlanBaseTestHost::EnsureApplication(), PlanFixture())) {}

    // Rows: the group Ward with Ash under it, then Office (no members).
    void BuildRows(bool groupView = true)
    {
        rows = std::make_unique<qmt_toolkit::CSelectionState>(&env.data, nullptr);
        rows->m_groupTemplate = u"%1";
        rows->m_groupView = groupView;
        rows->m_selectedGroups = {env.Group(2), env.Group(3)};
        rows->Update();
        grid.m_rows = rows.get();
    }

    CPlanTestEnvironment env;
    std::unique_ptr<qmt_toolkit::CSelectionState> rows;
    CTestScheduleGrid grid;
};

} // namespace

TEST_F(ScheduleTopGridBaseTest, EmployeeRowKindsFromTheSettings)
{
    struct Case
    {
        const char16_t* custom; // null: the key is missing
        int predefined;
        int empty;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {u"1, 0,abc", 4, 2, {1, 0, 0}}, // custom rows take no additional empty lines
        {nullptr, 0, 0, {0}},
        {nullptr, 1, 0, {0, 3}},
        {nullptr, 2, 0, {1, 0}},
        {nullptr, 3, 1, {0, 1, 4}},
        {nullptr, 4, 0, {1, 0, 2}},
        {nullptr, 7, 0, {0}},    // no kinds at all: one actual-plan line
        {nullptr, 7, 2, {4, 4}}, // only the additional empty lines
        {u"", 0, 0, {0}},
    };
    for (const Case& c : cases) {
        env.settings.Remove("ScheduleViewCustomEmployeeRows");
        if (c.custom)
            env.settings.SetString("ScheduleViewCustomEmployeeRows", c.custom);
        env.settings.SetInt("ScheduleViewPredefinedEmployeeRowsSelection", c.predefined);
        env.settings.SetInt("ScheduleViewAdditionalEmptyRowCount", c.empty);
        std::vector<int> kinds{9, 9};
        EXPECT_EQ(LoadScheduleEmployeeRowKinds(kinds), c.kinds.size());
        EXPECT_EQ(kinds, c.kinds) << c.predefined << " " << c.empty;
    }
}

TEST_F(ScheduleTopGridBaseTest, LinesOfGroupAndEmployeeRowsAndTheirBorders)
{
    BuildRows();
    ASSERT_EQ(rows->m_rows.size(), 3u);
    // One line per row: every row ends with a normal border.
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(grid.GetRowBorderType(line, nullptr), kRowBorderNormal) << line;
    EXPECT_EQ(grid.GetRowBorderType(3, nullptr), kRowBorderNormal);
    grid.m_noItemBorder = false;
    EXPECT_EQ(grid.GetRowBorderType(3, nullptr), kRowBorderNone);
    EXPECT_EQ(grid.GetRowBorderType(-1, nullptr), kRowBorderNone);

    // Two lines per group row and three kinds per employee: Ward 0-1, Ash 2-4, Office 5-6.
    grid.m_linesPerGroupRow = 2;
    grid.m_employeeRowKinds = {1, 0, 2};
    const int borders[] = {kRowBorderNormal, kRowBorderThick,  kRowBorderNormal, kRowBorderNormal,
                           kRowBorderThick,  kRowBorderNormal, kRowBorderThick};
    for (int line = 0; line < 7; ++line)
        EXPECT_EQ(grid.GetRowBorderType(line, nullptr), borders[line]) << line;
    ScheduleRowKey key;
    int kind = -1;
    std::u16string name;
    ASSERT_TRUE(grid.GetRowInfo(4, key, kind, name));
    EXPECT_EQ(key.employee, env.Employee(1));
    EXPECT_EQ(key.rowGroup, env.Group(2));
    EXPECT_EQ(kind, 2);
    kind = -1;
    ASSERT_TRUE(grid.GetRowInfo(1, key, kind, name));
    EXPECT_EQ(key.group, env.Group(2));
    EXPECT_EQ(key.employee, nullptr);
    EXPECT_EQ(kind, -1);
    EXPECT_FALSE(grid.GetRowInfo(7, key, kind, name));
    EXPECT_EQ(key.group, nullptr);
}

TEST_F(ScheduleTopGridBaseTest, PerDayDataIsBuiltForTheWholeRangeOnceAndContentsAreCached)
{
    BuildRows();
    grid.LoadSettings(true);
    grid.before = 2;
    grid.after = 5;
    const DayNumber day = kJan1 + 3;
    CCellContent* content = grid.GetCellContent(day, 1, nullptr);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(grid.rangeQueries, 1);
    // Another day of the range reuses the records; the same cell its content.
    CEmployeeScheduleDateData* record =
        grid.GetEmployeeData({nullptr, env.Employee(1), env.Group(2)}, day + 4, 1, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(grid.rangeQueries, 1);
    EXPECT_EQ(grid.GetCellContent(day, 1, nullptr), content);
    // The early shift of the 2nd is an entry of Ash's actual-plan line.
    CCellContent* shift = grid.GetCellContent(kJan1 + 1, 1, nullptr);
    ASSERT_EQ(shift->entries.size(), 1u);
    EXPECT_EQ(shift->entries[0]->text, u"E");
    grid.ClearCellCache();
    EXPECT_EQ(grid.GetCachedContentCount(), 0u);
    grid.GetCellContent(day, 1, nullptr);
    EXPECT_EQ(grid.rangeQueries, 2);
}

// Ash's lines of every kind on the 2nd, when his actual plan holds Early:
// only the plan lines gather items, the difference line the difference;
// every line counts membership in the group he is listed under.
TEST_F(ScheduleTopGridBaseTest, EachLineKindGathersItsOwnDataForTheRowsGroup)
{
    env.LogIn(40, 0);
    BuildRows();
    grid.LoadSettings(true);
    grid.m_employeeRowKinds = {0, 1, 2, 3, 4};
    const struct
    {
        int kind;
        std::size_t items;
        bool difference;
    } cases[] = {{0, 1, false}, {1, 0, false}, {2, 0, true}, {3, 0, false}, {4, 0, false}};
    const DayNumber day = kJan1 + 1;
    for (const auto& c : cases) {
        const int line = 1 + int(&c - cases);
        const CEmployeeScheduleDateData* record =
            grid.GetEmployeeData({nullptr, env.Employee(1), env.Group(2)}, day, line, c.kind);
        ASSERT_NE(record, nullptr) << c.kind;
        EXPECT_EQ(record->scheduleItems.size(), c.items) << "kind " << c.kind;
        EXPECT_EQ(record->differenceComputed, c.difference) << "kind " << c.kind;
        EXPECT_EQ(record->groups, (CEmployeeScheduleDateData::GroupSet{env.Group(2)})) << "kind " << c.kind;
        EXPECT_TRUE(record->member) << "kind " << c.kind;
    }
    // The notes line writes the note of the 5th; the plan line only marks it.
    const auto texts = [&](int line) {
        std::vector<std::u16string> result;
        for (const auto& entry : grid.GetCellContent(kJan1 + 4, line, nullptr)->entries)
            result.push_back(entry->text);
        return result;
    };
    EXPECT_EQ(texts(4), std::vector<std::u16string>{u"Dentist"});
    EXPECT_TRUE(texts(1).empty());
}

TEST_F(ScheduleTopGridBaseTest, LinesPastTheRowsShowTheEmptyCellOfTheirDate)
{
    BuildRows();
    grid.LoadSettings(true);
    CCellContent* content = grid.GetCellContent(kJan1 + 5, 40, nullptr); // Saturday 6 January
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->entries.empty());
    EXPECT_EQ(grid.rangeQueries, 0);
}

TEST_F(ScheduleTopGridBaseTest, CompositeSceneMatchesItsReference)
{
    env.LogIn(99, 0); // a collaborator with full rights: absences and notes show
    BuildRows();
    grid.LoadSettings(true);
    grid.m_employeeRowKinds = {0, 3};
    grid.m_fontName = RegisterTestFont();
    grid.UpdateCellDrawerFont();
    grid.m_columns.width = 30;
    grid.m_rowHeight = 22;
    grid.before = 0;
    grid.after = 13;
    qmt_draw::CImageDC image(14 * 30, 5 * 22, 96.0);
    grid.UpdateFonts(image.DC());
    const qmt_draw::RECT rect{0, 0, 14 * 30, 5 * 22};
    grid.Draw(image.DC(), kJan1, 0, rect, rect, true, nullptr);
    const QImage drawn = image.Finish().convertToFormat(QImage::Format_RGB32);
    KeepTestImage(drawn, "schedule_grid_scene");
    const QImage reference =
        QImage(QStringLiteral("data/schedule_grid_scene.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), drawn.size()) << "tests/data/schedule_grid_scene.png";
    // Font rendering may differ by a little from one FreeType to the next:
    // a pixel counts as different beyond 48 levels in a channel, and 2 % of
    // the pixels may differ.
    int different = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
                std::abs(qBlue(a) - qBlue(b)) > 48)
                ++different;
        }
    EXPECT_LE(different, drawn.width() * drawn.height() / 50) << different << " pixels differ";
}
