#pragma once
// A small schedule loaded into the real data module, and helpers to install
// the toolkit's sources for one test.

#include "Data.h"
#include "FakeSettings.h"
#include "UserFormats.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace toolkit_test {

// Day numbers of a few dates of 2024.
inline constexpr std::uint32_t kJan1 = 2460311;
inline constexpr std::uint32_t kJan31 = 2460341;
inline constexpr std::uint32_t kFeb1 = 2460342;
inline constexpr std::uint32_t kMar31 = 2460401;
inline constexpr std::uint32_t kJun1 = 2460463;

// Root 1 with A 2 (position 2) and B 4 (position 1); A1 3 below A; 20 hangs
// outside the tree. Employees:
//   1 Xavier Adams, pernr 9,   member of A1 Jan-Mar, employed from 2024
//   2 Bea Brown,    pernr 10,  member of A from Feb, employed in January only
//   3 Carl Cole,    pernr 100, member of A1 and B, employed from 2024
//   4 (no first name) Dunn, pernr x7, no memberships, employed from 2024
//   5 Eve Evans, no employment period, member of B
inline const char16_t* kSchedule = uR"({
  "group": {"cu": [
    {"id": 1, "name": "Root"},
    {"id": 2, "name": "A", "parent_group_id": 1, "position": 2},
    {"id": 3, "name": "A1", "parent_group_id": 2},
    {"id": 4, "name": "B", "parent_group_id": 1, "position": 1},
    {"id": 20, "name": "Outside", "parent_group_id": 99}
  ]},
  "employee": {"cu": [
    {"id": 1, "firstname": "Xavier", "lastname": "Adams", "personnel_number": "9", "function": "nurse", "position": 3},
    {"id": 2, "firstname": "Bea", "lastname": "Brown", "personnel_number": "10", "function": "Doctor", "position": 1},
    {"id": 3, "firstname": "Carl", "lastname": "Cole", "personnel_number": "100", "function": "nurse", "position": 2,
     "alias": "CC", "email": "carl@example.org", "salutation": "Mr", "custom_field_value_0": "night", "custom_field_value_7": "key"},
    {"id": 4, "firstname": "", "lastname": "Dunn", "personnel_number": "x7", "function": "", "position": 5},
    {"id": 5, "firstname": "Eve", "lastname": "Evans", "personnel_number": "11", "function": "porter", "position": 4}
  ]},
  "employment_period": {"cu": [
    {"id": 50, "employee_id": 1, "start": "2024-01-01", "end": null},
    {"id": 51, "employee_id": 2, "start": "2024-01-01", "end": "2024-01-31"},
    {"id": 52, "employee_id": 3, "start": "2024-01-01", "end": null},
    {"id": 53, "employee_id": 4, "start": "2024-01-01", "end": null}
  ]},
  "membership": {"cu": [
    {"id": 100, "employee_id": 1, "group_id": 3, "start": "2024-01-01", "end": "2024-03-31"},
    {"id": 101, "employee_id": 2, "group_id": 2, "start": "2024-02-01", "end": null},
    {"id": 102, "employee_id": 3, "group_id": 3, "start": null, "end": null},
    {"id": 103, "employee_id": 3, "group_id": 4, "start": null, "end": null},
    {"id": 104, "employee_id": 5, "group_id": 4, "start": null, "end": null}
  ]},
  "special_period": {"cu": [
    {"id": 200, "group_id": 2, "name": "A's month", "start": "2024-01-01", "end": "2024-01-31"},
    {"id": 201, "group_id": 4, "name": "B's days", "start": "2024-01-10", "end": "2024-01-12"}
  ]},
  "leave_ban": {"cu": [
    {"id": 300, "group_id": 1, "filter": 0, "start": "2024-12-24", "end": "2024-12-26"},
    {"id": 301, "group_id": 3, "filter": 3, "start": "2024-08-01", "end": "2024-08-31"}
  ]}
})";

// The schedule loaded, a fake store installed as the toolkit's settings.
class CToolkitFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.Load(kSchedule, false, nullptr, nullptr))
            << std::string(data.GetLastErrorMessage(), data.GetLastErrorMessage() + 0);
        qmt_toolkit::SetDisplaySources({&settings, nullptr});
    }
    void TearDown() override { qmt_toolkit::SetDisplaySources({}); }

    qmt_data::IEmployee* Employee(std::int32_t id) { return data.GetEmployees()->GetByID(id); }
    qmt_data::IGroup* Group(std::int32_t id) { return data.GetGroups()->GetByID(id); }

    qmt_data::CData data;
    CFakeSettings settings;
};

} // namespace toolkit_test
