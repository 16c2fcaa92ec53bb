#pragma once
// A small staff schedule in the real data module for the staff tests: a
// group tree, members, two users with restricted rights and a recording
// REST client (MasterDataTestData.h).
//
//   1 Hospital (root)
//   ├── 2 Ward A (position 1): 4 Night (position 1) ── 6 Night (position 1)
//   │                          5 Day (position 2)
//   └── 3 Ward B (position 2): 7 Night (position 1)
//
// Ward A has the leave bans 30 summer and 32 Audit (both July 2025) and 31
// Christmas (20 Dec 2024 to 5 Jan 2025), and the special period 40 Audit.
// Employees 1 Ada (Ward A), 2 Bo (Day), 3 Cy (Ward B). Collaborator 7 may
// change Ward A and everything below it and only read Ward B (group
// accesses; the employees' levels follow, as the client sets them from the
// restricted-access list); collaborator 8 is read-only.

#include "MasterDataTestData.h"

#include <Data.h>
#include <qmt_data_groups.h>
#include <string>

namespace staff_test {

inline const char16_t* kStaffSchedule = uR"({
  "group": {"cu": [
    {"id": 1, "name": "Hospital", "position": 1},
    {"id": 2, "name": "Ward A", "position": 1, "parent_group_id": 1},
    {"id": 3, "name": "Ward B", "position": 2, "parent_group_id": 1},
    {"id": 4, "name": "Night", "position": 1, "parent_group_id": 2},
    {"id": 5, "name": "Day", "position": 2, "parent_group_id": 2},
    {"id": 6, "name": "Night", "position": 1, "parent_group_id": 4},
    {"id": 7, "name": "Night", "position": 1, "parent_group_id": 3}
  ]},
  "leave_ban": {"cu": [
    {"id": 30, "group_id": 2, "start": "2025-07-01", "end": "2025-07-31", "filter": 0, "description": "summer"},
    {"id": 31, "group_id": 2, "start": "2024-12-20", "end": "2025-01-05", "filter": 1, "description": "Christmas"},
    {"id": 32, "group_id": 2, "start": "2025-07-01", "end": "2025-07-31", "filter": 0, "description": "Audit"}
  ]},
  "special_period": {"cu": [
    {"id": 40, "group_id": 2, "start": "2025-03-01", "end": "2025-03-31", "name": "Audit", "color": "FF0000"}
  ]},
  "leave_type": {"cu": [
    {"id": 1, "name": "Holiday", "short_name": "H", "position": 1, "entitled": true, "count_all": true,
     "entitlement_carry_over": true, "default_entitlement_in_days": 30},
    {"id": 2, "name": "Sick", "short_name": "S", "position": 2},
    {"id": 3, "name": "Training", "short_name": "T", "position": 3, "entitled": true,
     "entitlement_carry_over": false, "default_entitlement_in_days": 5, "hidden": true}
  ]},
  "employee": {"cu": [
    {"id": 1, "firstname": "Ada", "lastname": "Abel", "position": 1},
    {"id": 2, "firstname": "Bo", "lastname": "Berg", "position": 2},
    {"id": 3, "firstname": "Cy", "lastname": "Cole", "position": 3}
  ]},
  "employment_period": {"cu": [
    {"id": 10, "employee_id": 1, "start": "2020-01-01", "end": null},
    {"id": 11, "employee_id": 2, "start": "2020-01-01", "end": null},
    {"id": 12, "employee_id": 3, "start": "2020-01-01", "end": null}
  ]},
  "membership": {"cu": [
    {"id": 20, "employee_id": 1, "group_id": 2, "start": "2020-01-01", "end": null},
    {"id": 21, "employee_id": 2, "group_id": 5, "start": "2020-01-01", "end": null},
    {"id": 22, "employee_id": 3, "group_id": 3, "start": "2020-01-01", "end": null}
  ]},
  "leave_entitlement": {"cu": [
    {"id": 60, "employee_id": 1, "leave_type_id": 1, "year": 2026, "entitlement": 30, "in_days": true,
     "remaining_from_previous_year": 5},
    {"id": 61, "employee_id": 1, "leave_type_id": 1, "year": 2027, "entitlement": 28, "in_days": true,
     "remaining_from_previous_year": 5},
    {"id": 62, "employee_id": 2, "leave_type_id": 1, "year": 2027, "entitlement": 30, "in_days": true,
     "remaining_from_previous_year": 5}
  ]},
  "absence": {"cu": [
    {"id": 70, "employee_id": 1, "leave_type_id": 1, "date": "2027-02-01", "plan_type": 0},
    {"id": 71, "employee_id": 1, "leave_type_id": 1, "date": "2027-02-02", "plan_type": 0}
  ]},
  "user_specification": {"cu": [
    {"id": 90, "collaborator_id": 7, "rights": "restricted", "create_employees": true,
     "update_employee_master_data": true, "delete_employees": false},
    {"id": 91, "collaborator_id": 8, "rights": "read-only"}
  ]},
  "group_access": {"cu": [
    {"id": 100, "collaborator_id": 7, "group_id": 2, "permissions": "read-and-write"},
    {"id": 101, "collaborator_id": 7, "group_id": 3, "permissions": "read-only"}
  ]}
})";

// The schedule loaded for one user: an administrator (collaborator 1), or a
// collaborator with the permit of the schedule.
class CStaffData
{
public:
    explicit CStaffData(std::int32_t collaborator = 1, bool admin = true)
        : m_collaborator(collaborator), m_admin(admin)
    {
        data.SetLoadedHandler(&CStaffData::Loaded, this);
        loaded = data.Load(kStaffSchedule, false, nullptr, nullptr);
        if (loaded && data.IsCurrentUserRestricted()) {
            qmt_data::ITransactionLog* log = data.Apply(
                uR"({"restricted_access": [{"id": 1, "permissions": "read-and-write"},
                    {"id": 2, "permissions": "read-and-write"}, {"id": 3, "permissions": "read-only"}]})",
                false, nullptr, nullptr);
            loaded = log != nullptr;
            if (log != nullptr)
                log->Release();
        }
    }
    qmt_data::IGroup* Group(std::int32_t id) { return data.GetGroups()->GetByID(id); }
    qmt_data::IEmployee* Employee(std::int32_t id) { return data.GetEmployees()->GetByID(id); }

    qmt_data::CData data;
    masterdata_test::CRecordingRest rest;
    bool loaded = false;

private:
    static void Loaded(void* context)
    {
        auto* self = static_cast<CStaffData*>(context);
        self->data.SetCurrentUser(self->m_collaborator, self->m_admin, qmt_data::RightsFull);
    }
    std::int32_t m_collaborator;
    bool m_admin;
};

} // namespace staff_test
