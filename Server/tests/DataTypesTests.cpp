#include "DataTypes.h"
#include "ScheduleGenerator.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace vm::server {
namespace {

TEST(DataTypesTest, TableCoversTheProtocolTypesInProcessingOrder)
{
    const std::vector<std::string> processingOrder = {"user_specification",
                                                      "user_setting",
                                                      "leave_type",
                                                      "shift_type",
                                                      "shift_cycle",
                                                      "workplace",
                                                      "surcharge_type",
                                                      "holiday",
                                                      "group",
                                                      "employee",
                                                      "working_time_model",
                                                      "group_access",
                                                      "employee_access",
                                                      "special_period",
                                                      "shift_requirement",
                                                      "special_shift_requirement",
                                                      "special_weekday_requirement",
                                                      "leave_ban",
                                                      "membership",
                                                      "absence",
                                                      "fixed_shift",
                                                      "modified_shift",
                                                      "custom_shift",
                                                      "note",
                                                      "booking",
                                                      "overtime",
                                                      "shift_cycle_assignment",
                                                      "leave_entitlement",
                                                      "shift_type_restriction",
                                                      "employment_period",
                                                      "individual_working_time",
                                                      "shift_cycle_element",
                                                      "shift_cycle_exception"};
    ASSERT_EQ(processingOrder.size(), static_cast<std::size_t>(kLastDataType));
    for (DataType type = kFirstDataType; type <= kLastDataType; ++type) {
        const auto& info = dataType(type);
        EXPECT_EQ(info.type, type);
        EXPECT_EQ(info.key, processingOrder[static_cast<std::size_t>(type - 1)]);
        EXPECT_EQ(dataTypeByKey(info.key), type);
        // Parents and referenced types come first, so a document in this
        // order never names an item before it was sent.
        if (info.parent) {
            EXPECT_LT(info.parent, type) << info.key;
            EXPECT_FALSE(info.parentMember.empty()) << info.key;
        }
        for (const auto& reference : info.references)
            EXPECT_LE(reference.target, type) << info.key << "." << reference.member;
    }
    EXPECT_FALSE(dataTypeByKey("employees"));
    EXPECT_FALSE(dataTypeByKey("timestamps"));
}

TEST(DataTypesTest, ReferencedIdFollowsTheReadingOfEachMode)
{
    const Reference positive{"shift_type_id", type::ShiftType, ReferenceMode::Positive};
    const Reference nonNegative{"leave_type_id", type::LeaveType, ReferenceMode::NonNegative};
    const Reference nullable{"workplace_id", type::Workplace, ReferenceMode::Nullable};
    const Reference always{"group_id", type::Group, ReferenceMode::Always};
    using J = nlohmann::json;
    const struct
    {
        const Reference& reference;
        J value;
        std::optional<long long> expected;
    } cases[] = {
        {positive, 3, 3},
        {positive, 0, std::nullopt},
        {positive, -1, std::nullopt},
        {positive, "7", 7},
        {positive, "x", std::nullopt},
        {positive, nullptr, std::nullopt},
        {nonNegative, 0, 0},
        {nonNegative, -1, std::nullopt},
        {nonNegative, J::object(), std::nullopt},
        {nullable, nullptr, std::nullopt},
        {nullable, 0, 0},
        {nullable, J::array(), 0},
        {always, nullptr, 0},
        {always, 4.9, 4},
        {always, true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(referencedId(c.reference, c.value), c.expected)
            << c.reference.member << " = " << c.value.dump();
}

} // namespace
} // namespace vm::server

namespace vm::server {
namespace {

// The generated schedule comes in processing order and never names an item
// before it was handed out, so it loads as a sorted document.
TEST(GeneratorTest, ScheduleIsOrderedDeterministicAndClosedUnderReferences)
{
    vm::bench::GeneratorOptions options;
    options.employees = 9;
    options.days = 400;
    options.seed = 7;
    std::map<DataType, std::set<long long>> seen;
    std::vector<std::string> texts;
    DataType last = kFirstDataType;
    vm::bench::generateSchedule(options, [&](std::string_view key, const nlohmann::json& item) {
        const auto type = dataTypeByKey(key);
        ASSERT_TRUE(type) << key;
        EXPECT_GE(*type, last) << key;
        last = *type;
        const auto& info = dataType(*type);
        const auto id = item.at("id").get<long long>();
        EXPECT_TRUE(seen[*type].insert(id).second) << key << " " << id;
        if (info.parent) {
            EXPECT_EQ(seen[info.parent].count(item.at(std::string(info.parentMember)).get<long long>()), 1u)
                << key;
        }
        for (const auto& reference : info.references) {
            auto found = item.find(std::string(reference.member));
            if (found == item.end())
                continue;
            if (auto target = referencedId(reference, *found)) {
                EXPECT_EQ(seen[reference.target].count(*target), 1u) << key << "." << reference.member;
            }
        }
        texts.push_back(item.dump());
    });
    EXPECT_EQ(seen[type::Employee].size(), 9u);
    EXPECT_EQ(seen[type::Holiday].size(), 6u); // three a year, two years begun
    EXPECT_GT(seen[type::FixedShift].size(), 1000u);
    EXPECT_FALSE(seen[type::Absence].empty());

    std::vector<std::string> again;
    vm::bench::generateSchedule(
        options, [&](std::string_view, const nlohmann::json& item) { again.push_back(item.dump()); });
    EXPECT_EQ(again, texts);
    EXPECT_EQ(vm::bench::dateText(2024, 59), "2024-02-29");
    EXPECT_EQ(vm::bench::dateText(2023, 365), "2024-01-01");
}

} // namespace
} // namespace vm::server
