#include "Data.h"
#include "DataTypes.h"
#include "ScheduleGenerator.h"
#include "Unicode.h"
#include "qmt_data.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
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

using Json = nlohmann::json;

// A value that a member of `kind` takes and that differs from what a new
// item of any type holds.
Json sampleOf(const Member& member)
{
    if (member.nullable)
        return nullptr; // a group's parent too, which may not name the group itself
    switch (member.kind) {
    case MemberKind::Integer:
        return 3; // a shift of three parts, an absence from one time to another
    case MemberKind::Number:
        return 2.5;
    case MemberKind::Flag:
        return true;
    case MemberKind::Text:
        return "x";
    case MemberKind::Date:
        return "2026-03-02";
    case MemberKind::Time:
        return "07:30";
    case MemberKind::Colour:
        return "A0C0E0";
    case MemberKind::Id:
        return 1;
    case MemberKind::Permission:
        return "read-only";
    case MemberKind::Rights:
        return "read-only";
    case MemberKind::Categories:
        return "0101";
    case MemberKind::DayFlags:
        return "11100000";
    }
    return nullptr;
}

// Each type's members are the members the client's data module writes: an
// item of every type, each member holding a sample of its kind, is read by
// the module and written again. The module writes exactly the members of the
// table (a member it gains is missing from the table, and the test names
// it), each of a kind the table takes, and numbers, flags and texts as they
// were given (so that an integer is not taken for a number with a fraction).
TEST(DataTypesTest, MembersAreThoseTheClientWritesOfEachKind)
{
    std::string document = "{";
    for (DataType type = kFirstDataType; type <= kLastDataType; ++type) {
        Json item = {{"id", 1}, {"user_request", 1}};
        for (const auto& member : membersOf(type))
            item[member.name] = sampleOf(member);
        document += (type == kFirstDataType ? "\"" : ",\"") + std::string(dataType(type).key) +
                    "\":{\"cu\":[" + item.dump() + "]}";
    }
    document += "}";
    qmt_data::CData data;
    ASSERT_TRUE(data.LoadUtf8(document.data(), document.size(), true, nullptr, nullptr))
        << qmt_unicode_lib::WideToUtf8(data.GetLastErrorMessage(), false);
    // The texts of the items as loaded, from the log of an update of each.
    std::unique_ptr<qmt_data::ITransactionLog, void (*)(qmt_data::ITransactionLog*)> log(
        data.ApplyUtf8(document.data(), document.size(), true, nullptr, nullptr),
        [](qmt_data::ITransactionLog* log) { log->Release(); });
    ASSERT_NE(log, nullptr) << qmt_unicode_lib::WideToUtf8(data.GetLastErrorMessage(), false);
    for (DataType type = kFirstDataType; type <= kLastDataType; ++type) {
        const auto& info = dataType(type);
        SCOPED_TRACE(info.key);
        const std::u16string key = qmt_unicode_lib::Utf8ToWide(info.key.data(), info.key.size(), false);
        std::u16string text(static_cast<std::size_t>(log->GetUpdatedJSON(key.c_str(), 0, nullptr, 0)) + 1,
                            u'\0');
        log->GetUpdatedJSON(key.c_str(), 0, text.data(), static_cast<std::int32_t>(text.size()));
        text.pop_back();
        Json written = Json::parse(qmt_unicode_lib::WideToUtf8(text, false));
        written.erase("id");
        std::set<std::string> writtenNames, tableNames;
        for (const auto& [name, value] : written.items())
            writtenNames.insert(name);
        for (const auto& member : membersOf(type)) {
            tableNames.insert(member.name);
            const auto kind = member.kind;
            if (!member.nullable && (kind == MemberKind::Integer || kind == MemberKind::Number ||
                                     kind == MemberKind::Flag || kind == MemberKind::Text)) {
                EXPECT_EQ(written.value(member.name, Json()), sampleOf(member)) << member.name;
            }
        }
        EXPECT_EQ(writtenNames, tableNames);
        const auto fault = memberFault(type, written, true);
        EXPECT_FALSE(fault) << fault->member << " " << fault->problem;
    }
}

// Every member of every type against the values of each kind: what a member
// takes reads the same in every client; null (where the member has none), a
// list, an object, a value of another kind, a number out of range or
// infinite, a text of a number that is not one whole number ("7,5", "inf",
// "nan"), a text of another form and one beyond the bound are refused,
// naming the member. A whole item must hold its required dates; an update
// need not.
TEST(DataTypesTest, EveryMemberTakesOnlyValuesOfItsKind)
{
    const Json list = Json::array({1, 2});
    const Json object = Json::object();
    const std::string longText(kMaxTextBytes + 1, 'x');
    struct Values
    {
        std::vector<Json> taken, refused;
    };
    const std::map<MemberKind, Values> values = {
        {MemberKind::Integer,
         {{7, -3, 0, "12", "-4", 3.9, 2147483647, -2147483648},
          {true, "7,5", "7.5", "", "x", 2147483648.0, 2147483648, -2147483649, 1e300, "2147483648", "inf"}}},
        {MemberKind::Number,
         {{2.5, 8, -1e300, "7.5", "-0.25", "1e3"},
          {true, "7,5", "", " 7.5", "inf", "nan", "-inf", "1e400", "0x10", "x"}}},
        {MemberKind::Flag, {{true, false}, {1, 0, "true", "1", ""}}},
        {MemberKind::Text, {{"", "x", std::string(kMaxTextBytes, 'x')}, {5, true, longText}}},
        {MemberKind::Date,
         {{"2026-03-02", "2024-02-29"},
          {"", 20260302, "2026-02-30", "2023-02-29", "2026-3-2", "<invalid>", true}}},
        {MemberKind::Time,
         {{"07:30", "00:00", "23:59", "7:30", "08:15:30"},
          {"", 730, "24:00", "12:60", "noon", "7.30", true}}},
        {MemberKind::Colour, {{"A0C0E0", "0000ff"}, {"", 255, "green", "A0C0E", "A0C0E0F", true}}},
        {MemberKind::Id, {{1, 0, -1, "7"}, {true, 1.5, "x", "", 2147483648, "1.0"}}},
        {MemberKind::Permission,
         {{"none", "read-only", "read-and-write"}, {"", "all", "Read-Only", 2, true}}},
        {MemberKind::Rights, {{"full", "read-only", "restricted"}, {"", "all", "Full", 1, true}}},
        {MemberKind::Categories,
         {{"0101", "1", "0020", "01010101010101010101"},
          {"", "01\xC3\xA9", "010101010101010101010", 5, true}}},
        {MemberKind::DayFlags,
         {{"11100000", "00000000", "1110000x"}, {"", "1110000", "111000001", "111000\xC3\xA9", 7, true}}},
    };
    // The integers of a member that the client's data module takes only
    // within a range of its own (qmt_data_bounds.h), by that range: read as
    // the module reads them (a fraction cut, a text as its number).
    const std::map<std::pair<std::int32_t, std::int32_t>, Values> ranged = {
        {{1, 3}, {{1, 2, 3, "3", "1", 3.9, 1.5}, {0, 4, -1, "0", "4", 0.9, -0.5, 2147483647, -2147483648}}},
    };
    std::set<MemberKind> kinds;
    std::size_t rangedMembers = 0;
    for (DataType type = kFirstDataType; type <= kLastDataType; ++type) {
        for (const auto& member : membersOf(type)) {
            SCOPED_TRACE(std::string(dataType(type).key) + "." + member.name);
            const auto& kind = values.at(member.kind);
            std::vector<Json> refused = kind.refused;
            refused.insert(refused.end(), {list, object});
            std::vector<Json> taken = kind.taken;
            if (const auto* bound = qmt_data_bounds::Find(type, member.name)) {
                ASSERT_EQ(member.kind, MemberKind::Integer);
                const auto& range = ranged.at({bound->least, bound->most});
                taken = range.taken;
                refused.insert(refused.end(), range.refused.begin(), range.refused.end());
                ++rangedMembers;
            }
            (member.nullable ? taken : refused).push_back(nullptr);
            for (const auto& value : taken) {
                const auto fault = memberFault(type, Json{{member.name, value}}, false);
                EXPECT_FALSE(fault) << value.dump() << ": " << fault->problem;
            }
            for (const auto& value : refused) {
                const auto fault = memberFault(type, Json{{member.name, value}}, false);
                ASSERT_TRUE(fault) << value.dump().substr(0, 40) << " is taken";
                EXPECT_EQ(fault->member, member.name);
                EXPECT_TRUE(fault->problem.starts_with("must be ")) << fault->problem;
                EXPECT_LT(fault->problem.size(), 200u) << "the value is not repeated";
            }
            // A required member missing from a whole item; an update need
            // not send it.
            if (member.required()) {
                Json whole = Json::object();
                for (const auto& other : membersOf(type))
                    if (other.required() && other.name != member.name)
                        whole[other.name] = "2026-03-02";
                const auto missing = memberFault(type, whole, true);
                ASSERT_TRUE(missing);
                EXPECT_EQ(missing->member, member.name);
                EXPECT_TRUE(missing->problem.starts_with("is missing; it must be ")) << missing->problem;
            }
            kinds.insert(member.kind);
        }
        EXPECT_FALSE(memberFault(type, Json::object(), false));
        EXPECT_FALSE(memberFault(type, Json{{"id", "x"}, {"unknown", nullptr}, {"user_request", 1}}, false))
            << "members of other names are not looked at";
    }
    EXPECT_EQ(kinds.size(), values.size()) << "every kind is some type's";
    EXPECT_EQ(rangedMembers, std::size(qmt_data_bounds::MemberBounds)) << "every bound names a member";
    const auto parts = memberFault(type::CustomShift, {{"part_count", 4}}, false);
    ASSERT_TRUE(parts);
    EXPECT_EQ(
        parts->problem,
        "must be a whole number from 1 to 3 (a number, or a text of one), not a number out of that range.");

    // The required dates of the types that have them, and their messages.
    const auto assignment = memberFault(type::ShiftCycleAssignment, {{"start", "2026-01-05"}}, true);
    ASSERT_TRUE(assignment);
    EXPECT_EQ(assignment->member, "end");
    EXPECT_EQ(assignment->problem, "is missing; it must be a date (YYYY-MM-DD).");
    EXPECT_FALSE(memberFault(type::ShiftCycleAssignment, {{"start", "2026-01-05"}}, false));
    EXPECT_FALSE(memberFault(type::Membership, Json::object(), true)) << "open ends";
    const auto overtime = memberFault(type::Overtime, {{"date", "2026-01-05"}, {"value", nullptr}}, true);
    ASSERT_TRUE(overtime);
    EXPECT_EQ(overtime->problem,
              "must be a finite number (a number, or a text of one such as \"7.5\"), not null.");
    const auto permissions = memberFault(type::EmployeeAccess, {{"permissions", "all"}}, false);
    ASSERT_TRUE(permissions);
    EXPECT_EQ(permissions->problem,
              "must be \"none\", \"read-only\" or \"read-and-write\", not another text.");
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
        // What the service writes itself is what it would take from a client.
        if (const auto fault = memberFault(*type, item, true))
            ADD_FAILURE() << key << "." << fault->member << " " << fault->problem;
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
