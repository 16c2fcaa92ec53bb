// The plan legend over employee days of a small schedule: what is collected,
// how custom shifts merge, the limits, and the export mode. No resources are
// loaded: fixed captions read "#<string id>".

#include <CellContentCreator.h>
#include <PlanTestKit.h>
#include <ReportPlanLegend.h>
#include <ScheduleDateData.h>
#include <gtest/gtest.h>
#include <qmt_data.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;

namespace {

// Employee 1 in group 1, employed from 1 March 2024. On 4 March: Early
// (6:00) then Late (14:00); on 5 March two custom shifts "Fair" of
// different colours and one "Audit"; on 6 March a vacation; special
// periods "Peak" twice with one colour, and "Quiet".
CFixtureSchedule Schedule()
{
    CFixtureSchedule schedule;
    schedule.Group(1, "All")
        .Employee(1, "Adams", "Ann")
        .Employment(1, 1, Day(2024, 3, 1))
        .Membership(1, 1, 1)
        .ShiftType(1, "Early", "E", 360, 840, 8)
        .ShiftType(2, "Late", "L", 840, 1320, 8)
        .LeaveType(1, "Vacation", "V")
        .FixedShift(1, 1, 1, Day(2024, 3, 4))
        .FixedShift(2, 1, 2, Day(2024, 3, 4))
        .CustomShift(1, 1, Day(2024, 3, 5), "Fair", "F", 480, 600, 2, 0, "\"color_bk\": \"FF0000\"")
        .CustomShift(2, 1, Day(2024, 3, 5), "Fair", "F", 600, 720, 2, 0, "\"color_bk\": \"00FF00\"")
        .CustomShift(3, 1, Day(2024, 3, 5), "Audit", "A", 720, 780, 1)
        .Absence(1, 1, 1, Day(2024, 3, 6))
        .SpecialPeriod(1, 1, Day(2024, 3, 4), Day(2024, 3, 4), "Peak", 0x0000FF)
        .SpecialPeriod(2, 1, Day(2024, 3, 5), Day(2024, 3, 5), "Peak", 0x0000FF)
        .SpecialPeriod(3, 1, Day(2024, 3, 6), Day(2024, 3, 6), "Quiet", 0x00FF00);
    return schedule;
}

struct LegendFixture
{
    LegendFixture() : environment(Schedule())
    {
        environment.LogIn(1, 0);
        creator.LoadSettings();
    }

    // The captions of a legend that took the days from 29 February (not
    // employed) to 6 March.
    std::vector<std::u16string> Captions(int mode, int itemsPerCell)
    {
        CReportPlanLegend legend(mode, creator, itemsPerCell, &environment.settings);
        qmt_plan::CEmployeeScheduleDateData::Records days;
        qmt_plan::CEmployeeScheduleDateData::CreateRange(days, environment.Employee(1), Day(2024, 2, 29),
                                                         Day(2024, 3, 6), nullptr, 0, {environment.Group(1)}, true,
                                                         qmt_plan::kKindEverything, false, false);
        for (const auto& day : days)
            legend.CollectItems(*day, false);
        legend.m_overstaffed = true;
        std::vector<const CReportPlanLegendItem*> items;
        legend.GetItems(items);
        std::vector<std::u16string> captions;
        for (const CReportPlanLegendItem* item : items)
            captions.push_back(item->caption);
        return captions;
    }

    CPlanTestEnvironment environment;
    qmt_plan::CCellContentCreator creator;
};

} // namespace

TEST(ReportPlanLegend, ItemsInTheirOrderAndExportLeavesOutTheCellStates)
{
    struct Case
    {
        int mode;
        int itemsPerCell;
        const char* limit; // "ReportsPlanLegendMaxCustomShiftCount"; null: unset
        std::vector<std::u16string> expected;
    };
    const Case cases[] = {
        // Print: not employed first; custom shifts by short name; the two
        // "Fair" of different colours stay apart; special periods once each.
        {0, -1, nullptr,
         {u"#51450", u"Early", u"Late", u"Audit", u"Fair", u"Fair", u"Vacation", u"#51461", u"Peak", u"Quiet"}},
        // Export: no cell states and no special periods; equal names merge.
        {1, -1, nullptr, {u"Early", u"Late", u"Audit", u"Fair", u"Vacation"}},
        // One item per cell: Late, only ever second, stays out, as do the
        // later custom shifts of 5 March.
        {0, 1, nullptr, {u"#51450", u"Early", u"Fair", u"Vacation", u"#51461", u"Peak", u"Quiet"}},
        // The export lists every item of a day, however many a cell shows.
        {1, 1, nullptr, {u"Early", u"Late", u"Audit", u"Fair", u"Vacation"}},
        // At most two custom shifts: the first two distinct ones met.
        {0, -1, "2", {u"#51450", u"Early", u"Late", u"Fair", u"Fair", u"Vacation", u"#51461", u"Peak", u"Quiet"}},
    };
    for (const Case& c : cases) {
        LegendFixture f;
        if (c.limit)
            f.environment.settings.SetString("ReportsPlanLegendMaxCustomShiftCount",
                                             std::u16string(c.limit, c.limit + 1).c_str());
        EXPECT_EQ(f.Captions(c.mode, c.itemsPerCell), c.expected) << "case " << (&c - cases);
    }
}

TEST(ReportPlanLegend, SamplesCarryTheItemsLook)
{
    LegendFixture f;
    CReportPlanLegend legend(0, f.creator, -1, &f.environment.settings);
    EXPECT_TRUE(legend.IsEmpty()) << "nothing collected";

    CReportPlanLegend anonymised(0, f.creator, -1, &f.environment.settings);
    qmt_plan::CEmployeeScheduleDateData::Records days;
    qmt_plan::CEmployeeScheduleDateData::CreateRange(days, f.environment.Employee(1), Day(2024, 3, 6),
                                                     Day(2024, 3, 6), nullptr, 0, {f.environment.Group(1)}, true,
                                                     qmt_plan::kKindEverything, false, false);
    days[0]->anonymizedAbsences = true;
    days[0]->specialPeriods.clear();
    anonymised.CollectItems(*days[0], false);
    std::vector<const CReportPlanLegendItem*> items;
    ASSERT_EQ(anonymised.GetItems(items), 1u);
    EXPECT_EQ(items[0]->caption, u"#890") << "the anonymised name, never the leave type";
    ASSERT_EQ(items[0]->sample->entries.size(), 1u);
    EXPECT_EQ(items[0]->sample->entries[0]->fullKind, f.creator.absenceFormat);
    EXPECT_EQ(items[0]->sample->firstHalfColor, f.creator.anonymizedAbsenceBackgroundColor);

    anonymised.CollectItems(*days[0], false);
    items.clear();
    EXPECT_EQ(anonymised.GetItems(items), 1u) << "built once";
}

namespace {

// The look every custom shift "Fair" of the merge cases starts from.
const std::string kFairLook =
    "\"color_bk\": \"FF0000\", \"color_text\": \"000000\", \"color_bar\": \"0000FF\", \"bold_text\": false";

// Employee 1 "Adams" in group 1 "All", employed from 1 March 2024.
CFixtureSchedule AdamsFromMarch()
{
    CFixtureSchedule schedule;
    schedule.Group(1, "All").Employee(1, "Adams", "Ann").Employment(1, 1, Day(2024, 3, 1)).Membership(1, 1, 1);
    return schedule;
}

// Employee 1's days from `first` to `last` in group 1.
qmt_plan::CEmployeeScheduleDateData::Records AdamsDays(CPlanTestEnvironment& environment, std::uint32_t first,
                                                       std::uint32_t last)
{
    qmt_plan::CEmployeeScheduleDateData::Records days;
    qmt_plan::CEmployeeScheduleDateData::CreateRange(days, environment.Employee(1), first, last, nullptr, 0,
                                                     {environment.Group(1)}, true, qmt_plan::kKindEverything, false,
                                                     false);
    return days;
}

// Two custom shifts of one day, the second as the case describes it; how
// many legend items they give.
std::size_t CustomShiftItems(const std::string& secondShortName, const std::string& secondLook, int shiftItemFormat,
                             bool collectMode, int mode)
{
    CFixtureSchedule schedule = AdamsFromMarch();
    schedule.CustomShift(1, 1, Day(2024, 3, 5), "Fair", "F", 480, 600, 2, 0, kFairLook)
        .CustomShift(2, 1, Day(2024, 3, 5), "Fair", secondShortName, 600, 720, 2, 0, secondLook);
    CPlanTestEnvironment environment(schedule);
    environment.LogIn(1, 0);
    qmt_plan::CCellContentCreator creator;
    creator.LoadSettings();
    creator.shiftItemFormat = shiftItemFormat;
    CReportPlanLegend legend(mode, creator, -1, &environment.settings);
    for (const auto& day : AdamsDays(environment, Day(2024, 3, 5), Day(2024, 3, 5)))
        legend.CollectItems(*day, collectMode);
    std::vector<const CReportPlanLegendItem*> items;
    legend.GetItems(items);
    return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const CReportPlanLegendItem* item) {
        return item->caption == u"Fair";
    }));
}

} // namespace

// Custom shifts of one name merge when they look alike in the cells: the
// short name counts where the cells show texts (formats 0 and 2), the text
// colour and the bold flag there too, the bar colour where they show bars
// (1 and 2), the background always; outside the collect mode the cells are
// taken to show bars (format 1) unless the format is 3. The export merges
// them by their names alone.
TEST(ReportPlanLegend, CustomShiftsMergeOnlyWhenTheyLookAlike)
{
    const std::string otherText =
        "\"color_bk\": \"FF0000\", \"color_text\": \"00FF00\", \"color_bar\": \"0000FF\", \"bold_text\": false";
    const std::string otherBold =
        "\"color_bk\": \"FF0000\", \"color_text\": \"000000\", \"color_bar\": \"0000FF\", \"bold_text\": true";
    const std::string otherBar =
        "\"color_bk\": \"FF0000\", \"color_text\": \"000000\", \"color_bar\": \"00FF00\", \"bold_text\": false";
    const std::string otherBackground =
        "\"color_bk\": \"00FF00\", \"color_text\": \"000000\", \"color_bar\": \"0000FF\", \"bold_text\": false";
    struct Case
    {
        const char* what;
        std::string shortName;
        std::string look;
        int format;
        bool collectMode;
        int mode;
        std::size_t items;
    };
    const Case cases[] = {
        {"same look", "F", kFairLook, 2, true, 0, 1},
        {"short name, texts shown", "G", kFairLook, 0, true, 0, 2},
        {"short name, bars taken outside the collect mode", "G", kFairLook, 0, false, 0, 1},
        {"short name in the export", "G", kFairLook, 2, true, 1, 2},
        {"text colour, texts shown", "F", otherText, 0, true, 0, 2},
        {"text colour, bars shown", "F", otherText, 1, true, 0, 1},
        {"bold, texts and bars shown", "F", otherBold, 2, true, 0, 2},
        {"bar colour, bars taken outside the collect mode", "F", otherBar, 0, false, 0, 2},
        {"bar colour, texts shown", "F", otherBar, 0, true, 0, 1},
        {"bar colour, format 3", "F", otherBar, 3, false, 0, 1},
        {"background, format 3", "F", otherBackground, 3, false, 0, 2},
        {"background in the export", "F", otherBackground, 2, true, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomShiftItems(c.shortName, c.look, c.format, c.collectMode, c.mode), c.items) << c.what;
}

// The cell states a day shows and the special periods: missing membership
// only where the cells format it, a day's leave ban, the states the report
// flags in their order, and special periods by start, end and name, one item
// for each name and colour.
TEST(ReportPlanLegend, CellStatesAndSpecialPeriodsInTheirOrder)
{
    CFixtureSchedule schedule = AdamsFromMarch();
    schedule.LeaveBan(1, 1, Day(2024, 3, 5), Day(2024, 3, 5))
        .SpecialPeriod(1, 1, Day(2024, 3, 4), Day(2024, 3, 4), "Zulu", 0x0000FF)
        .SpecialPeriod(2, 1, Day(2024, 3, 6), Day(2024, 3, 6), "Zulu", 0x00FF00)
        .SpecialPeriod(3, 1, Day(2024, 3, 6), Day(2024, 3, 6), "Alpha", 0x00FF00);
    struct Case
    {
        bool formatNoMembership;
        int mode;
        std::vector<std::u16string> expected;
    };
    const Case cases[] = {
        {true, 0, {u"#51451", u"#51455", u"#51462", u"#51460", u"#51461", u"Zulu", u"Alpha", u"Zulu"}},
        {false, 0, {u"#51455", u"#51462", u"#51460", u"#51461", u"Zulu", u"Alpha", u"Zulu"}},
        {true, 1, {}},
    };
    for (const Case& c : cases) {
        CPlanTestEnvironment environment(schedule);
        environment.LogIn(1, 0);
        qmt_plan::CCellContentCreator creator;
        creator.LoadSettings();
        creator.formatNoGroupMembership = c.formatNoMembership;
        CReportPlanLegend legend(c.mode, creator, -1, &environment.settings);
        qmt_plan::CEmployeeScheduleDateData::Records days = AdamsDays(environment, Day(2024, 3, 4), Day(2024, 3, 6));
        ASSERT_EQ(days.size(), 3u);
        days[0]->member = false;
        for (const auto& day : days)
            legend.CollectItems(*day, false);
        legend.m_understaffedGroupCell = legend.m_understaffed = legend.m_overstaffed = true;
        std::vector<const CReportPlanLegendItem*> items;
        legend.GetItems(items);
        std::vector<std::u16string> captions;
        for (const CReportPlanLegendItem* item : items)
            captions.push_back(item->caption);
        EXPECT_EQ(captions, c.expected) << c.formatNoMembership << " " << c.mode;
        const auto colour = [&](const char16_t* caption) {
            for (const CReportPlanLegendItem* item : items)
                if (item->caption == caption)
                    return item->sample->firstHalfColor;
            return qmt_plan::COLORREF(0x12345678);
        };
        if (c.mode == 0) {
            EXPECT_EQ(colour(u"#51455"), creator.leaveBanBackgroundColor);
            EXPECT_EQ(colour(u"#51461"), creator.overstaffedBackgroundColor);
            EXPECT_EQ(colour(u"Alpha"), qmt_plan::COLORREF(0x00FF00));
        }
    }
}

// A shift type's and a leave type's sample: their own colours, the shift
// item format for the one and the absence format for the other; custom
// shifts listed by short name before name; and what is collected after the
// items were built leaves them as they are.
TEST(ReportPlanLegend, TypeSamplesInTheirOwnColoursAndFormats)
{
    CFixtureSchedule schedule = AdamsFromMarch();
    schedule.ShiftType(1, "Early", "E", 360, 840, 8,
                   "\"color_bk\": \"FFFF00\", \"color_text\": \"112233\", \"color_bar\": \"445566\"")
        .LeaveType(1, "Vacation", "V", "\"color_bk\": \"00FFFF\", \"color_text\": \"778899\"")
        .FixedShift(1, 1, 1, Day(2024, 3, 4))
        .CustomShift(1, 1, Day(2024, 3, 4), "Alpha", "Z", 900, 960, 1)
        .CustomShift(2, 1, Day(2024, 3, 4), "Beta", "A", 960, 1020, 1)
        .Absence(1, 1, 1, Day(2024, 3, 5))
        .CustomShift(3, 1, Day(2024, 3, 6), "Gamma", "G", 480, 600, 2);
    CPlanTestEnvironment environment(schedule);
    environment.LogIn(1, 0);
    qmt_plan::CCellContentCreator creator;
    creator.LoadSettings();
    creator.shiftItemFormat = 2;
    creator.absenceFormat = 0;
    CReportPlanLegend legend(0, creator, -1, &environment.settings);
    qmt_plan::CEmployeeScheduleDateData::Records days = AdamsDays(environment, Day(2024, 3, 4), Day(2024, 3, 6));
    ASSERT_EQ(days.size(), 3u);
    legend.CollectItems(*days[0], false);
    legend.CollectItems(*days[1], false);
    std::vector<const CReportPlanLegendItem*> items;
    legend.GetItems(items);
    std::vector<std::u16string> captions;
    for (const CReportPlanLegendItem* item : items)
        captions.push_back(item->caption);
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"Early", u"Beta", u"Alpha", u"Vacation"}));
    ASSERT_EQ(items.size(), 4u);

    qmt_data::IShiftType* early = environment.data.GetShiftTypes()->GetByID(1);
    qmt_data::ILeaveType* vacation = environment.data.GetLeaveTypes()->GetByID(1);
    ASSERT_NE(early->GetColorText(), early->GetColorBar()) << "the fixture tells the two colours apart";
    struct Expected
    {
        std::size_t index;
        int format;
        std::u16string text;
        qmt_plan::COLORREF background, textColour, bar;
    };
    const Expected expected[] = {
        {0, 2, u"E", early->GetColorBk(), early->GetColorText(), early->GetColorBar()},
        {3, 0, u"V", vacation->GetColorBk(), vacation->GetColorText(), vacation->GetColorBar()},
    };
    for (const Expected& e : expected) {
        const CReportPlanLegendItem& item = *items[e.index];
        EXPECT_EQ(item.sample->firstHalfColor, e.background) << e.index;
        ASSERT_EQ(item.sample->entries.size(), 1u) << e.index;
        const qmt_plan::CCellContentEntry& entry = *item.sample->entries[0];
        EXPECT_EQ(entry.fullKind, e.format) << e.index;
        EXPECT_EQ(entry.text, e.text) << e.index;
        EXPECT_EQ(entry.textColor, e.textColour) << e.index;
        EXPECT_EQ(entry.barColor, e.bar) << e.index;
    }

    legend.CollectItems(*days[2], false);
    items.clear();
    EXPECT_EQ(legend.GetItems(items), 4u) << "built once: Gamma, collected later, stays out";
}
