// Shift requirements, special shift requirements and special weekday
// requirements of a group.
#include "Requirement.h"

#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Ids;
using entity_test::Narrow;

namespace {

// All three tests load this text, each into data of its own. Shift requirements 1, 2 and 3 have a
// maximum that is null, 0 and absent. The special shift requirements are listed out of date order,
// so a sorted result differs from the order of ids.
const char16_t* const kDocument =
    u"{\"shift_type\": {\"cu\": [{\"id\": 1, \"name\": \"Early\"}, {\"id\": 2, \"name\": \"Late\"}]},"
    u"\"group\": {\"cu\": [{\"id\": 1, \"name\": \"Root\"}]},"
    u"\"shift_requirement\": {\"cu\": ["
    u"{\"id\": 1, \"group_id\": 1, \"shift_type_id\": 1, \"weekday\": 6, \"minimum\": 1, \"maximum\": null},"
    u"{\"id\": 2, \"group_id\": 1, \"shift_type_id\": 1, \"weekday\": 7, \"minimum\": 2, \"maximum\": 0},"
    u"{\"id\": 3, \"group_id\": 1, \"shift_type_id\": 2, \"weekday\": 7, \"minimum\": 3}]},"
    u"\"special_shift_requirement\": {\"cu\": ["
    u"{\"id\": 1, \"group_id\": 1, \"shift_type_id\": 2, \"date\": \"2024-01-11\", \"minimum\": 4},"
    u"{\"id\": 2, \"group_id\": 1, \"shift_type_id\": 1, \"date\": \"2024-01-10\", \"minimum\": 5},"
    u"{\"id\": 3, \"group_id\": 1, \"shift_type_id\": 1, \"date\": \"2024-01-13\", \"minimum\": 6},"
    u"{\"id\": 4, \"group_id\": 1, \"shift_type_id\": 2, \"date\": \"2024-01-12\", \"minimum\": 7}]},"
    u"\"special_weekday_requirement\": {\"cu\": ["
    u"{\"id\": 1, \"group_id\": 1, \"start\": \"2024-01-01\", \"end\": \"2024-01-31\", "
    u"\"monday_requirement\": 4},"
    u"{\"id\": 2, \"group_id\": 1, \"start\": \"2024-02-01\", \"end\": \"\"}]}}";

// The steps build on one another: the updates change what later lines read, and the counts at the
// end rely on the rejected update having added nothing.
TEST(Requirement, ShiftRequirementsAreFoundByDayIndexAndShiftType)
{
    entity_test::TestData test;
    test.Load(kDocument);
    IGroup* group = test.data.GetGroups()->GetByID(1);
    IShiftType* early = test.data.GetShiftTypes()->GetByID(1);
    IShiftType* late = test.data.GetShiftTypes()->GetByID(2);
    IShiftRequirements* requirements = group->GetShiftRequirements();
    // Weekday and shift type must both match: day 7 has requirements for both types, and early
    // picks 2 over 3.
    EXPECT_EQ(requirements->Find(7, early)->GetID(), 2);
    EXPECT_EQ(requirements->Find(6, early)->GetID(), 1);
    EXPECT_EQ(requirements->Find(6, late), nullptr);
    // A maximum of 0 is a real limit and must stay distinct from none, both here and in the JSON
    // written below.
    EXPECT_FALSE(requirements->GetByID(1)->HasMaximum());
    EXPECT_TRUE(requirements->GetByID(2)->HasMaximum());
    EXPECT_NE(Narrow(requirements->GetByID(2)->ToJSONString()).find("\"maximum\": 0"), std::string::npos);
    EXPECT_NE(Narrow(requirements->GetByID(1)->ToJSONString()).find("\"maximum\": null"), std::string::npos);
    // The update leaves out the shift type, which must be kept: requirement 1 is then found under
    // day 5 with early, and no longer under day 6.
    ASSERT_TRUE(test.Apply(u"{\"shift_requirement\": {\"cu\": [{\"id\": 1, \"group_id\": 1, \"weekday\": 5, "
                           u"\"maximum\": 3}]}}"));
    EXPECT_EQ(requirements->Find(5, early)->GetMaximum(), 3);
    EXPECT_EQ(requirements->Find(6, early), nullptr);
    // A null shift type makes the whole call fail, and the reason is read from the data object
    // afterwards.
    EXPECT_FALSE(test.Apply(u"{\"shift_requirement\": {\"cu\": [{\"id\": 9, \"group_id\": 1, "
                            u"\"shift_type_id\": null}]}}"));
    EXPECT_EQ(Narrow(test.data.GetLastErrorMessage()), "Unknown shift type id for shift requirement.");

    ISpecialShiftRequirements* special = group->GetSpecialShiftRequirements();
    // Room for all four items, as the call writes through the bare pointer. The ids come back in
    // date order, 10, 11 and 12 January, and 13 January falls outside.
    std::vector<ISpecialShiftRequirement*> found(4);
    EXPECT_EQ(Ids(found.data(), special->GetItemsInRange(found.data(), Day(2024, 1, 10), Day(2024, 1, 12))),
              (std::vector<std::int32_t>{2, 1, 4}));
    // A 0 leaves that end of the range open, so two zeros count everything.
    EXPECT_EQ(special->GetCountInRange(0, 0), 4u);
    EXPECT_EQ(special->GetCountOfShiftTypeInRange(late, Day(2024, 1, 11), 0), 2u);
    // Early has entries on 10 and 13 January, one day to either side of this range.
    EXPECT_EQ(special->GetCountOfShiftTypeInRange(early, Day(2024, 1, 11), Day(2024, 1, 12)), 0u);
    EXPECT_EQ(special->Find(Day(2024, 1, 13), early)->GetMinimum(), 6);
    EXPECT_EQ(special->Find(Day(2024, 1, 13), late), nullptr);

    // Removing a shift type removes its requirements of both kinds.
    ASSERT_TRUE(test.Apply(u"{\"shift_type\": {\"d\": [{\"id\": 1}]}}"));
    // Requirements 1 and 2 used type 1 and are gone, which leaves 3. Of the special ones, 1 and 4
    // remain.
    EXPECT_EQ(requirements->GetCount(), 1u);
    EXPECT_EQ(special->GetCount(), 2u);
}

// Updates of one requirement in turn, each read over the maximum the one
// before left: a null takes the maximum away, an update without the member
// keeps it. The same for a special shift requirement.
TEST(Requirement, AnUpdateSetsKeepsOrClearsTheMaximum)
{
    const struct
    {
        // Raw JSON text that is spliced into the update object after id and group_id.
        const char16_t* members;
        // What GetMaximum must return after the step, where -1 stands for no maximum.
        std::int32_t maximum;
    } steps[] = {
        {u"\"maximum\": 3", 3},     {u"\"minimum\": 2", 3},
        {u"\"maximum\": null", -1}, {u"\"minimum\": 1", -1},
        {u"\"maximum\": 0", 0},     {u"\"maximum\": null", -1},
        {u"\"maximum\": 5", 5},     {u"\"maximum\": null, \"minimum\": 4", -1},
    };
    // Requirement 3 has no maximum in the document, special requirement 1
    // neither.
    for (const std::u16string key : {u"shift_requirement", u"special_shift_requirement"}) {
        // Fresh data for each key, but not for each step, because a step is checked against what
        // the one before it left.
        entity_test::TestData test;
        test.Load(kDocument);
        IGroup* group = test.data.GetGroups()->GetByID(1);
        const bool special = key == u"special_shift_requirement";
        // The same ids are written out again in the check below, so change both together.
        const std::u16string id = special ? u"1" : u"3";
        for (const auto& step : steps) {
            SCOPED_TRACE(Narrow(key.c_str()) + ": " + Narrow(step.members));
            // ASSERT ends the test on a failed update, since the steps after it would start from
            // the wrong maximum.
            ASSERT_TRUE(test.Apply(u"{\"" + key + u"\": {\"cu\": [{\"id\": " + id + u", \"group_id\": 1, " +
                                   step.members + u"}]}}"));
            EXPECT_EQ(special ? group->GetSpecialShiftRequirements()->GetByID(1)->GetMaximum()
                              : group->GetShiftRequirements()->GetByID(3)->GetMaximum(),
                      step.maximum);
        }
    }
}

TEST(Requirement, SpecialWeekdayRequirementsByPeriod)
{
    entity_test::TestData test;
    test.Load(kDocument);
    ISpecialWeekdayRequirements* requirements =
        test.data.GetGroups()->GetByID(1)->GetSpecialWeekdayRequirements();
    // The empty end reads as 0, which is no open end.
    EXPECT_EQ(requirements->GetAt(1)->GetID(), 2);
    EXPECT_EQ(requirements->GetAt(1)->GetEnd(), 0u);
    // Period 1 is met on its last day. Period 2 starts within the range, yet its end of 0 lies
    // before it.
    EXPECT_EQ(requirements->GetCountInRange(Day(2024, 1, 31), Day(2024, 2, 9)), 1u);
    EXPECT_EQ(requirements->GetCountInRange(Day(2024, 2, 1), Day(2024, 2, 9)), 0u);
    // With a start of 0 the end of period 2 is no longer too early, so both count.
    EXPECT_EQ(requirements->GetCountInRange(0, Day(2024, 2, 9)), 2u);
    ISpecialWeekdayRequirement* january = requirements->GetByID(1);
    EXPECT_EQ(january->GetRequirement(0), 4);
    // Monday is index 0 and the holiday index 7, so 8 is past the end and reads as 0.
    EXPECT_EQ(january->GetRequirement(8), 0);
    january->SetRequirement(8, 5);
    // Names the holiday value alone, so Monday's 4 must survive both this update and the write to
    // index 8.
    ASSERT_TRUE(test.Apply(u"{\"special_weekday_requirement\": {\"cu\": [{\"id\": 1, \"group_id\": 1, "
                           u"\"holiday_requirement\": 2}]}}"));
    EXPECT_EQ(january->GetRequirement(7), 2);
    EXPECT_EQ(january->GetRequirement(0), 4);
}

} // namespace
