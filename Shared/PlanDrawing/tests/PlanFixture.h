#pragma once
// The schedule most tests of this folder draw from: January 2024 (the 1st is
// a Monday, the 6th a Saturday).
//
// Groups: 1 Root with 2 Ward and 3 Office below it.
// Employees:
//   1 Ash, born 3 January, employed from 2024, member of Ward, works Monday
//     to Friday; Early on the 2nd, absences from the 4th on, a note on the
//     5th, overtimes on the 8th (1.5 h) and the 9th (2 h).
//   2 Birch, employed 1 to 10 January, a note on the 11th.
// Holidays: the 3rd (first half off), the 6th (second half off), the 10th
// (whole day).
// Users (restricted, read-only access to Ash): 7 absences shown, 8
// anonymised, 9 hidden, 10 a display the program does not know; 20 may not see master data of read-only
// employees, 21 the same with write access to Ash, 22 sees no master data at all; 30 sees read-only notes (7
// does not).

#include "PlanTestKit.h"

#include <functional>
#include <qmt_data.h>
#include <qmt_filters.h>

namespace plan_test {

inline const std::uint32_t kJan1 = Day(2024, 1, 1);

// `wardMembers` adds members to Ward's object (its staff requirements, say).
inline CFixtureSchedule PlanFixture(const std::string& wardMembers = "")
{
    CFixtureSchedule s;
    s.Group(1, "Root").Group(2, "Ward", 1, 1, wardMembers).Group(3, "Office", 1, 2);
    s.Employee(1, "Ash", "Alex", Day(1990, 1, 3)).Employee(2, "Birch", "Bo");
    s.Employment(1, 1, kJan1).Employment(2, 2, kJan1, Day(2024, 1, 10));
    s.Membership(1, 1, 2, kJan1);
    s.Model(1, "11111000").WorkingTime(1, 1, 1);
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8,
                "\"color_text\": \"0000FF\", \"color_bk\": \"FFFF00\", \"color_bar\": \"00FF00\"");
    s.LeaveType(1, "Vacation", "V", "\"color_text\": \"FF0000\", \"color_bar\": \"FF00FF\"");
    s.Workplace(1, "Ward desk", "W");
    s.Holiday(1, Day(2024, 1, 3), "Morning off", 1)
        .Holiday(2, Day(2024, 1, 6), "Afternoon off", 2)
        .Holiday(3, Day(2024, 1, 10), "Feast", 0);
    s.FixedShift(1, 1, 1, Day(2024, 1, 2));
    s.Absence(1, 1, 1, Day(2024, 1, 4));
    s.Note(1, 1, Day(2024, 1, 5), "Dentist").Note(2, 2, Day(2024, 1, 11), "Gone");
    s.Overtime(1, 1, Day(2024, 1, 8), 1.5).Overtime(2, 1, Day(2024, 1, 9), 2);
    const char* const readOnlyUsers[][2] = {
        {"7", "\"read_only_absences_display\": 0, \"show_read_only_notes\": false"},
        {"8", "\"read_only_absences_display\": 1"},
        {"9", "\"read_only_absences_display\": 2"},
        {"10", "\"read_only_absences_display\": 3"},
        {"20", "\"employee_master_data_visibility_restriction\": 1"},
        {"22", "\"employee_master_data_visibility_restriction\": 2"},
        {"30", "\"show_read_only_notes\": true"},
    };
    int id = 1;
    for (const auto& user : readOnlyUsers) {
        const int collaborator = std::stoi(user[0]);
        s.User(id, collaborator, "restricted", user[1]);
        s.EmployeeAccess(id, collaborator, 1, collaborator == 22 ? "read-and-write" : "read-only");
        ++id;
    }
    s.User(id, 21, "restricted", "\"employee_master_data_visibility_restriction\": 1");
    s.EmployeeAccess(id, 21, 1, "read-and-write");
    return s;
}

} // namespace plan_test
