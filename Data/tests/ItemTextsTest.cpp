// What an item writes as its text (the text a posted change carries and the
// transaction log keeps) against what it was given: every member a document
// sets is written back with its value, and a copy writes its original's text.
#include "EntityTestSupport.h"
#include "Requirement.h"
#include "ShiftCycleAssignment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Narrow;

namespace {

// The item of a type with an id, wherever its owner is.
CItemBase* FindItem(CData& data, std::int32_t type, std::int32_t id)
{
    for (CItemsBase* collection : test_support::CollectionsOfType(data, type))
        if (CItemBase* item = collection->FindByID(id))
            return item;
    return nullptr;
}

// The value a member is written with, or null where the item does not write
// the member as it came, by design.
std::optional<nlohmann::json> WrittenValue(CData& data, const std::string& key, const std::string& member,
                                           const nlohmann::json& value, const nlohmann::json& element)
{
    // An absence writes its times only when it is one of hours.
    if (key == "absence" && (member == "start_at" || member == "end_at") && element.value("time_of_day", 0) != 3)
        return std::nullopt;
    // Parts beyond the part count (of the day, for a shift type) are not kept.
    static const std::regex part("^(?:([a-z]+)_)?(?:start|end)_at_([0-9])$");
    if (std::smatch match; std::regex_match(member, match, part)) {
        const std::string count = match[1].matched ? match[1].str() + "_part_count" : "part_count";
        if (std::stoi(match[2].str()) >= element.value(count, 0))
            return std::nullopt;
    }
    // The end of a day is the same time as its start.
    if (value == "24:00")
        return nlohmann::json("00:00");
    // A group whose parent the data lacks stands outside the tree.
    if (key == "group" && member == "parent_group_id" && value.is_number() &&
        test_support::CollectionsOfType(data, TypeGroup).front()->FindByID(value.get<std::int32_t>()) == nullptr)
        return std::nullopt;
    return value;
}

// Each fixture's items, written after loading, hold every member the fixture
// gave them with the same value (numbers compared as numbers, so 8 and 8.0
// are one value). A member that is read but not written is lost by the next
// post of the item; one written under another value changes it on the service.
TEST(ItemTexts, EveryMemberOfAFixtureIsWrittenBackWithItsValue)
{
    for (const char* fixture : {"plan.json", "failed_update.json", "cycles.json", "hours.json", "hours_and_leave.json",
                                "staffing.json", "organisation.json", "module_document.json"}) {
        SCOPED_TRACE(fixture);
        entity_test::TestData test;
        const std::u16string text = test_support::ReadFixture(fixture);
        test.Load(text);
        const auto document = nlohmann::json::parse(Narrow(text.c_str()));
        std::set<std::string> checkedTypes;
        for (const auto& [key, operations] : document.items()) {
            const std::int32_t type = FindDataType(qmt_unicode_lib::Utf8ToWide(key));
            if (type == TypeUnknown || !operations.is_object() || !operations.contains("cu"))
                continue; // information such as time stamps, which no item holds
            for (const auto& element : operations["cu"]) {
                const std::int32_t id = element.value("id", 0);
                CItemBase* item = FindItem(test.data, type, id);
                ASSERT_NE(item, nullptr) << key << " " << id;
                const auto written = nlohmann::json::parse(Narrow(item->ToJSONString()));
                for (const auto& [member, value] : element.items()) {
                    const auto expected = WrittenValue(test.data, key, member, value, element);
                    if (!expected)
                        continue;
                    EXPECT_TRUE(written.contains(member)) << key << " " << id << " does not write " << member;
                    if (written.contains(member)) {
                        EXPECT_EQ(written[member], *expected) << key << " " << id << " writes " << member
                                                              << " as " << written[member].dump();
                    }
                }
                checkedTypes.insert(key);
            }
        }
        EXPECT_FALSE(checkedTypes.empty());
    }
}

// A copy (CopyFrom into a fresh item) writes the text of its original, for
// originals whose members all differ from a fresh item's.
TEST(ItemTexts, ACopyWritesTheTextOfItsOriginal)
{
    entity_test::TestData test;
    test.Load(u"{\"leave_type\": {\"cu\": [{\"id\": 1, \"name\": \"Leave\"}]},"
              u"\"workplace\": {\"cu\": [{\"id\": 1, \"name\": \"Ward\"}]},"
              u"\"group\": {\"cu\": [{\"id\": 1, \"name\": \"Root\"}]},"
              u"\"shift_cycle\": {\"cu\": [{\"id\": 1, \"name\": \"Week\", \"length\": 7, \"unit\": 0}]},"
              u"\"employee\": {\"cu\": [{\"id\": 1, \"lastname\": \"Ash\"}]},"
              u"\"absence\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"leave_type_id\": 1, \"date\": \"2024-01-05\","
              u" \"time_of_day\": 3, \"start_at\": \"09:30\", \"end_at\": \"11:45\", \"plan_type\": 1}]},"
              u"\"custom_shift\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"workplace_id\": 1,"
              u" \"date\": \"2024-01-05\", \"name\": \"Fair\", \"short_name\": \"F\", \"color_text\": \"102030\","
              u" \"color_bar\": \"405060\", \"color_bk\": \"708090\", \"bold_text\": true, \"part_count\": 2,"
              u" \"start_at_0\": \"08:00\", \"end_at_0\": \"10:00\", \"start_at_1\": \"12:00\", \"end_at_1\": \"15:00\","
              u" \"actual_hours\": 5, \"no_surcharge\": true, \"plan_type\": 1}]},"
              u"\"shift_cycle_assignment\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"shift_cycle_id\": 1,"
              u" \"start\": \"2024-01-01\", \"end\": \"2024-03-31\"}]},"
              u"\"shift_cycle_exception\": {\"cu\": [{\"id\": 1, \"shift_cycle_assignment_id\": 1,"
              u" \"date\": \"2024-02-05\", \"plan_type\": 1}]},"
              u"\"special_weekday_requirement\": {\"cu\": [{\"id\": 1, \"group_id\": 1, \"start\": \"2024-12-02\","
              u" \"end\": \"2024-12-29\", \"description\": \"Advent\", \"monday_requirement\": 2,"
              u" \"holiday_requirement\": 3}]}}");
    CEmployee* ash = test.Employee(1);
    IShiftCycleExceptions* exceptions = ash->GetShiftCycleAssignments()->GetByID(1)->GetExceptions();
    const struct
    {
        const char* type;
        std::pair<std::string, std::string> texts;
    } copies[] = {
        {"absence of hours", entity_test::TextAndCopyText(ash->GetAbsences(), 1)},
        {"custom shift of two parts", entity_test::TextAndCopyText(ash->GetCustomShifts(), 1)},
        {"cycle exception", entity_test::TextAndCopyText(exceptions, 1)},
        {"special weekday requirement",
         entity_test::TextAndCopyText(test.Group(1)->GetSpecialWeekdayRequirements(), 1)},
    };
    for (const auto& copy : copies)
        EXPECT_EQ(copy.texts.second, copy.texts.first) << copy.type;
}

// The exceptions of a cycle assignment in a range: the items handed out are
// those the count counts, from the first day to the last.
TEST(ItemTexts, TheExceptionsInARangeAreThoseItsCountCounts)
{
    entity_test::TestData test;
    test.Load(u"{\"shift_cycle\": {\"cu\": [{\"id\": 1, \"name\": \"Week\", \"length\": 7, \"unit\": 0}]},"
              u"\"employee\": {\"cu\": [{\"id\": 1, \"lastname\": \"Ash\"}]},"
              u"\"shift_cycle_assignment\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"shift_cycle_id\": 1,"
              u" \"start\": \"2024-01-01\", \"end\": \"2024-03-31\"}]},"
              u"\"shift_cycle_exception\": {\"cu\": ["
              u"{\"id\": 1, \"shift_cycle_assignment_id\": 1, \"date\": \"2024-02-04\", \"plan_type\": 0},"
              u"{\"id\": 2, \"shift_cycle_assignment_id\": 1, \"date\": \"2024-02-05\", \"plan_type\": 0},"
              u"{\"id\": 3, \"shift_cycle_assignment_id\": 1, \"date\": \"2024-02-09\", \"plan_type\": 0},"
              u"{\"id\": 4, \"shift_cycle_assignment_id\": 1, \"date\": \"2024-02-10\", \"plan_type\": 0}]}}");
    IShiftCycleExceptions* exceptions =
        test.Employee(1)->GetShiftCycleAssignments()->GetByID(1)->GetExceptions();
    const std::uint32_t from = Day(2024, 2, 5);
    const std::uint32_t to = Day(2024, 2, 9);
    ASSERT_EQ(exceptions->GetCountInRange(from, to, 0), 2u);
    std::vector<IShiftCycleException*> found(4);
    EXPECT_EQ(entity_test::Ids(found.data(), exceptions->GetItemsInRange(found.data(), from, to, 0)),
              (std::vector<std::int32_t>{2, 3}));
}

} // namespace
