#pragma once
// The schedule of the restricted-access tests, written by hand.
//
// Groups: 1 All with 2 North (and its child 3 Ward) and 4 West. Lee works in
// Ward, Abe in North, Nye in West; Old in Ward left in 2019; a second Lee
// (11) shares the first one's name. Collaborator 5 holds entries for Lee
// (read-only), Abe (read-and-write) and Ward (read-only); collaborator 6
// one for Nye.
inline constexpr const char16_t* kAccessSchedule = uR"({
    "group": {"cu": [{"id": 1, "name": "All", "position": 1},
                     {"id": 2, "name": "North", "position": 1, "parent_group_id": 1},
                     {"id": 3, "name": "Ward", "position": 1, "parent_group_id": 2},
                     {"id": 4, "name": "West", "position": 2, "parent_group_id": 1}]},
    "employee": {"cu": [{"id": 7, "lastname": "Lee", "position": 1}, {"id": 8, "lastname": "Abe", "position": 2},
                        {"id": 9, "lastname": "Nye", "position": 3}, {"id": 10, "lastname": "Old", "position": 4},
                        {"id": 11, "lastname": "Lee", "position": 5}]},
    "employment_period": {"cu": [{"id": 50, "employee_id": 7, "start": "2020-01-01", "end": null},
                                 {"id": 51, "employee_id": 8, "start": "2020-01-01", "end": null},
                                 {"id": 52, "employee_id": 9, "start": "2020-01-01", "end": null},
                                 {"id": 53, "employee_id": 10, "start": "2015-01-01", "end": "2019-12-31"},
                                 {"id": 54, "employee_id": 11, "start": "2020-01-01", "end": null}]},
    "membership": {"cu": [{"id": 60, "employee_id": 7, "group_id": 3, "start": "2020-01-01", "end": null},
                          {"id": 61, "employee_id": 8, "group_id": 2, "start": "2020-01-01", "end": null},
                          {"id": 62, "employee_id": 9, "group_id": 4, "start": "2020-01-01", "end": null},
                          {"id": 63, "employee_id": 10, "group_id": 3, "start": "2015-01-01", "end": "2019-12-31"},
                          {"id": 64, "employee_id": 11, "group_id": 4, "start": "2020-01-01", "end": null}]},
    "user_specification": {"cu": [{"id": 30, "collaborator_id": 5, "rights": "restricted",
                                   "statistics_restriction": 1, "categories": "01000000000000000001"}]},
    "employee_access": {"cu": [{"id": 21, "collaborator_id": 5, "employee_id": 7, "permissions": "read-only"},
                               {"id": 22, "collaborator_id": 5, "employee_id": 8, "permissions": "read-and-write"},
                               {"id": 23, "collaborator_id": 6, "employee_id": 9, "permissions": "read-only"}]},
    "group_access": {"cu": [{"id": 31, "collaborator_id": 5, "group_id": 3, "permissions": "read-only"}]}})";
