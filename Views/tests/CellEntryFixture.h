#pragma once
// A second hand-written schedule for the cell menus and the inputs behind
// them (leave, notes, workplaces, custom and modified shifts), around New
// Year 2023/2024 (January 1st 2024 is a Monday, the 15th a holiday on a
// Monday).

#include "CellMenuTestSupport.h"
#include "DataEntryTestSupport.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace views_test {

// Leave types: 1 Vacation (entitled, position 2, 30 days by default), 2 Sick
// (position 1), 3 Training (category 3, Monday to Friday only), 4 Old
// (hidden). Shift types: 1 Early (every day, 6-14, holidays 7-12 for 5
// hours), 2 Late (category 3, Monday to Friday, 14-22), 3 Night (every day).
// Workplaces: 1 "Ward A", 2 "B & C".
// Employees: 1 Ash and 2 Birch (Birch leaves after Jan 1) form group 2
// Ward, which has a ban on entitled leave on Jan 20-21; 3 Cedar; 4 Dale.
// Ash: Vacation on Dec 28 (his whole 2023 entitlement of 1 day; 1 day in
// 2024 as well), Sick and Vacation on Jan 3, Early at Ward A and Late on
// Jan 2, Training on Jan 5, notes on Jan 2 (a web address first) and Jan 4.
// Cedar: Early on Jan 4, modified Early on Jan 5 (7-15 at "B & C"), a
// modified Late on Saturday Jan 6 (Late is not valid then), custom shifts
// "Fair & Square" and "Other" on Jan 8 and "Third" on Jan 9.
// Dale: Night from a one-day shift cycle on Jan 8 only.
// Collaborator 7 is restricted to category 2 and may not plan custom shifts.
inline const char16_t* kCellSchedule = uR"({
  "holiday": {"cu": [{"id": 1, "date": "2024-01-15", "name": "Feast", "time_of_day": 0}]},
  "leave_type": {"cu": [
    {"id": 1, "name": "Vacation", "short_name": "V", "position": 2, "entitled": true, "count_all": true,
     "default_entitlement_in_days": 30},
    {"id": 2, "name": "Sick", "short_name": "S", "position": 1, "count_all": true},
    {"id": 3, "name": "Training", "short_name": "T", "position": 3, "category": 3, "valid_days": "11111000",
     "count_all": true},
    {"id": 4, "name": "Old", "short_name": "O", "position": 4, "hidden": true}
  ]},
  "workplace": {"cu": [{"id": 1, "name": "Ward A", "position": 1}, {"id": 2, "name": "B & C", "position": 2}]},
  "shift_type": {"cu": [
    {"id": 1, "name": "Early", "short_name": "E", "position": 2,
     "monday_part_count": 1, "monday_start_at_0": "06:00", "monday_end_at_0": "14:00", "monday_actual_hours": 8,
     "tuesday_part_count": 1, "tuesday_start_at_0": "06:00", "tuesday_end_at_0": "14:00", "tuesday_actual_hours": 8,
     "wednesday_part_count": 1, "wednesday_start_at_0": "06:00", "wednesday_end_at_0": "14:00",
     "wednesday_actual_hours": 8, "thursday_part_count": 1, "thursday_start_at_0": "06:00",
     "thursday_end_at_0": "14:00", "thursday_actual_hours": 8, "friday_part_count": 1,
     "friday_start_at_0": "06:00", "friday_end_at_0": "14:00", "friday_actual_hours": 8,
     "saturday_part_count": 1, "saturday_start_at_0": "06:00", "saturday_end_at_0": "14:00",
     "saturday_actual_hours": 8, "sunday_part_count": 1, "sunday_start_at_0": "06:00",
     "sunday_end_at_0": "14:00", "sunday_actual_hours": 8,
     "holiday_part_count": 1, "holiday_start_at_0": "07:00", "holiday_end_at_0": "12:00", "holiday_actual_hours": 5},
    {"id": 2, "name": "Late", "short_name": "L", "position": 1, "category": 3,
     "monday_part_count": 1, "monday_start_at_0": "14:00", "monday_end_at_0": "22:00",
     "tuesday_part_count": 1, "tuesday_start_at_0": "14:00", "tuesday_end_at_0": "22:00",
     "wednesday_part_count": 1, "wednesday_start_at_0": "14:00", "wednesday_end_at_0": "22:00",
     "thursday_part_count": 1, "thursday_start_at_0": "14:00", "thursday_end_at_0": "22:00",
     "friday_part_count": 1, "friday_start_at_0": "14:00", "friday_end_at_0": "22:00"},
    {"id": 3, "name": "Night", "short_name": "N", "position": 3, "monday_part_count": 1, "tuesday_part_count": 1,
     "wednesday_part_count": 1, "thursday_part_count": 1, "friday_part_count": 1, "saturday_part_count": 1,
     "sunday_part_count": 1, "holiday_part_count": 1}
  ]},
  "shift_cycle": {"cu": [{"id": 1, "name": "Daily", "length": 1, "unit": 0, "position": 1}]},
  "shift_cycle_element": {"cu": [{"id": 1, "shift_cycle_id": 1, "position": 0, "shift_type_id": 3}]},
  "group": {"cu": [{"id": 1, "name": "All"}, {"id": 2, "name": "Ward", "parent_group_id": 1}]},
  "leave_ban": {"cu": [{"id": 1, "group_id": 2, "start": "2024-01-20", "end": "2024-01-21", "filter": 1}]},
  "employee": {"cu": [
    {"id": 1, "firstname": "Ann", "lastname": "Ash"}, {"id": 2, "lastname": "Birch"},
    {"id": 3, "firstname": "Cy", "lastname": "Cedar"}, {"id": 4, "lastname": "Dale"}
  ]},
  "employment_period": {"cu": [
    {"id": 1, "employee_id": 1, "start": "2023-01-01", "end": null},
    {"id": 2, "employee_id": 2, "start": "2023-01-01", "end": "2024-01-01"},
    {"id": 3, "employee_id": 3, "start": "2023-01-01", "end": null},
    {"id": 4, "employee_id": 4, "start": "2023-01-01", "end": null}
  ]},
  "membership": {"cu": [
    {"id": 1, "employee_id": 1, "group_id": 2, "start": null, "end": null},
    {"id": 2, "employee_id": 2, "group_id": 2, "start": null, "end": null}
  ]},
  "user_specification": {"cu": [
    {"id": 1, "collaborator_id": 7, "rights": "restricted", "categories": "01", "schedule_custom_shifts": false}
  ]},
  "employee_access": {"cu": [
    {"id": 1, "collaborator_id": 7, "employee_id": 1, "permissions": "read-and-write"},
    {"id": 2, "collaborator_id": 7, "employee_id": 2, "permissions": "read-and-write"},
    {"id": 3, "collaborator_id": 7, "employee_id": 3, "permissions": "read-and-write"},
    {"id": 4, "collaborator_id": 7, "employee_id": 4, "permissions": "read-and-write"}
  ]},
  "restricted_access": [
    {"id": 1, "permissions": "read-and-write"}, {"id": 2, "permissions": "read-and-write"},
    {"id": 3, "permissions": "read-and-write"}, {"id": 4, "permissions": "read-and-write"}
  ],
  "leave_entitlement": {"cu": [
    {"id": 1, "employee_id": 1, "leave_type_id": 1, "year": 2023, "entitlement": 1, "in_days": true},
    {"id": 2, "employee_id": 1, "leave_type_id": 1, "year": 2024, "entitlement": 1, "in_days": true}
  ]},
  "absence": {"cu": [
    {"id": 1, "employee_id": 1, "leave_type_id": 1, "date": "2023-12-28", "time_of_day": 0, "plan_type": 0},
    {"id": 2, "employee_id": 1, "leave_type_id": 2, "date": "2024-01-03", "time_of_day": 0, "plan_type": 0},
    {"id": 3, "employee_id": 1, "leave_type_id": 1, "date": "2024-01-03", "time_of_day": 0, "plan_type": 0},
    {"id": 4, "employee_id": 1, "leave_type_id": 3, "date": "2024-01-05", "time_of_day": 0, "plan_type": 0}
  ]},
  "fixed_shift": {"cu": [
    {"id": 1, "employee_id": 1, "shift_type_id": 1, "workplace_id": 1, "date": "2024-01-02", "plan_type": 0},
    {"id": 2, "employee_id": 1, "shift_type_id": 2, "date": "2024-01-02", "plan_type": 0},
    {"id": 3, "employee_id": 3, "shift_type_id": 1, "date": "2024-01-04", "plan_type": 0}
  ]},
  "modified_shift": {"cu": [
    {"id": 1, "employee_id": 3, "shift_type_id": 1, "workplace_id": 2, "date": "2024-01-05", "part_count": 1,
     "start_at_0": "07:00", "end_at_0": "15:00", "actual_hours": 8, "plan_type": 0},
    {"id": 2, "employee_id": 3, "shift_type_id": 2, "date": "2024-01-06", "part_count": 1,
     "start_at_0": "14:00", "end_at_0": "22:00", "actual_hours": 8, "plan_type": 0}
  ]},
  "custom_shift": {"cu": [
    {"id": 1, "employee_id": 3, "date": "2024-01-08", "name": "Fair & Square", "short_name": "F", "part_count": 1,
     "start_at_0": "09:00", "end_at_0": "17:00", "actual_hours": 8, "plan_type": 0},
    {"id": 2, "employee_id": 3, "date": "2024-01-08", "name": "Other", "short_name": "O", "part_count": 1,
     "start_at_0": "18:00", "end_at_0": "20:00", "actual_hours": 2, "plan_type": 0},
    {"id": 3, "employee_id": 3, "date": "2024-01-09", "name": "Third", "short_name": "T", "part_count": 1,
     "start_at_0": "09:00", "end_at_0": "10:00", "actual_hours": 1, "plan_type": 0}
  ]},
  "shift_cycle_assignment": {"cu": [
    {"id": 1, "employee_id": 4, "shift_cycle_id": 1, "start": "2024-01-08", "end": "2024-01-08", "start_offset": 0}
  ]},
  "note": {"cu": [
    {"id": 1, "employee_id": 1, "date": "2024-01-02", "text": "https://example.org/plan see there"},
    {"id": 2, "employee_id": 1, "date": "2024-01-04", "text": "call back"}
  ]}
})";

// kCellSchedule with texts of it replaced: each (text, replacement) pair
// once, at the text's first place.
inline std::u16string CellScheduleWith(
    std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> replacements)
{
    std::u16string schedule = kCellSchedule;
    for (const auto& [text, replacement] : replacements) {
        const std::size_t at = schedule.find(text);
        EXPECT_NE(at, std::u16string::npos) << "not in the schedule: " << qmt_rest::test::Narrow(text);
        if (at != std::u16string::npos)
            schedule.replace(at, text.size(), replacement);
    }
    return schedule;
}

// Collaborator 7 may only read Cedar.
inline std::u16string CellScheduleWithCedarReadOnly()
{
    return CellScheduleWith(
        {{u"{\"id\": 3, \"collaborator_id\": 7, \"employee_id\": 3, \"permissions\": \"read-and-write\"}",
          u"{\"id\": 3, \"collaborator_id\": 7, \"employee_id\": 3, \"permissions\": \"read-only\"}"},
         {u"{\"id\": 3, \"permissions\": \"read-and-write\"}", u"{\"id\": 3, \"permissions\": \"read-only\"}"}});
}

// Collaborator 8, read-only, is not shown the notes of employees he may
// only read.
inline std::u16string CellScheduleHidingReadOnlyNotes()
{
    return CellScheduleWith({{u"\"schedule_custom_shifts\": false}",
                              u"\"schedule_custom_shifts\": false},\n    {\"id\": 2, \"collaborator_id\": 8, "
                              u"\"rights\": \"read-only\", \"show_read_only_notes\": false}"}});
}

// The rights the rigs give the schedule's collaborators: 1 is a full-rights
// administrator, 7 is restricted, 8 read-only.
inline std::int32_t RightsOfCollaborator(std::int32_t collaboratorId)
{
    return collaboratorId == 7   ? qmt_data::RightsRestricted
           : collaboratorId == 8 ? qmt_data::RightsReadOnly
                                 : qmt_data::RightsFull;
}

// A rig on that schedule (or on one of its variants).
class CCellRig : public CScheduleRig
{
public:
    explicit CCellRig(std::int32_t collaboratorId = 1, bool isAdmin = true,
                      std::int32_t rights = qmt_data::RightsFull, const char16_t* schedule = kCellSchedule)
        : CScheduleRig(collaboratorId, isAdmin, rights, schedule)
    {
    }
    qmt_data::ILeaveType* LeaveType(std::int32_t id) { return data.GetLeaveTypes()->GetByID(id); }
    qmt_data::IWorkplace* Workplace(std::int32_t id) { return data.GetWorkplaces()->GetByID(id); }
};

} // namespace views_test
