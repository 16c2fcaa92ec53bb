// The plan legend over employee days of a small schedule: what is collected,
// how custom shifts merge, the limits, and the export mode. No resources are
// loaded: fixed captions read "#<string id>".

#include <CellContentCreator.h>
#include <PlanTestKit.h>
#include <ReportPlanLegend.h>
#include <ScheduleDateData.h>
#include <gtest/gtest.h>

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
