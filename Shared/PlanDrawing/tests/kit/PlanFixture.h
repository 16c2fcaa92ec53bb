#pragma once
// The schedule every plan of the plan tests draws, and what each kind of plan
// must show of it, cell by cell.
//
// Group 1 "All". Shift types 1 Early "E", 2 Late "L", 3 Night "N"; leave type
// 1 Vacation "V". The staff, all employed and members of "All" from 2023:
// Ash Alex, Birch Bea, Cedar Cy and, where a test asks for more, "Staff P04",
// "Staff P05", ... Every employee has one item a day from 1 January to
// 31 July 2024: employee e (from 0) on the i-th day (from 0) has kind
// (i + e) mod 4, Early, Late, Night or Vacation. So no two neighbouring
// employees show the same on a day, nor an employee on two neighbouring
// days, and a roster row of a kind names every fourth employee.

#include <DayNumber.h>
#include <PlanReadBack.h>
#include <PlanTestKit.h>

#include <algorithm>
#include <string>
#include <vector>

namespace plan_fixture {

inline const DayNumber kFirstItem = plan_test::Day(2024, 1, 1);
inline const DayNumber kLastItem = plan_test::Day(2024, 7, 31);

struct Person
{
    int id;
    std::string last;
    std::string first;
    std::u16string Name() const // as the plans show an employee
    {
        const std::string name = first.empty() ? last : last + ", " + first;
        return std::u16string(name.begin(), name.end());
    }
};

struct Kind
{
    const char16_t* name;
    const char16_t* shortName;
};
inline constexpr Kind kKinds[] = {{u"Early", u"E"}, {u"Late", u"L"}, {u"Night", u"N"}, {u"Vacation", u"V"}};

// The kind (index into kKinds) employee e has on the day; -1 outside the items.
inline int KindOn(std::size_t employee, DayNumber day)
{
    if (day < kFirstItem || day > kLastItem)
        return -1;
    return static_cast<int>((day - kFirstItem + employee) % 4);
}

inline std::vector<Person> Staff(int count)
{
    std::vector<Person> staff{{1, "Ash", "Alex"}, {2, "Birch", "Bea"}, {3, "Cedar", "Cy"}};
    for (int id = 4; id <= count; ++id)
        staff.push_back({id, "Staff", std::string("P") + (id < 10 ? "0" : "") + std::to_string(id)});
    staff.resize(static_cast<std::size_t>(count));
    return staff;
}

inline plan_test::CFixtureSchedule PlanSchedule(int staffCount)
{
    plan_test::CFixtureSchedule s;
    s.Group(1, "All");
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8)
        .ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8)
        .ShiftType(3, "Night", "N", 22 * 60, 6 * 60, 8)
        .LeaveType(1, "Vacation", "V");
    const std::vector<Person> staff = Staff(staffCount);
    int shift = 1, absence = 1;
    for (std::size_t e = 0; e < staff.size(); ++e) {
        const Person& p = staff[e];
        s.Employee(p.id, p.last, p.first)
            .Employment(p.id, p.id, plan_test::Day(2023, 1, 1))
            .Membership(p.id, p.id, 1, plan_test::Day(2023, 1, 1));
        for (DayNumber day = kFirstItem; day <= kLastItem; ++day) {
            const int kind = KindOn(e, day);
            if (kind < 3)
                s.FixedShift(shift++, p.id, kind + 1, day);
            else
                s.Absence(absence++, p.id, 1, day);
        }
    }
    return s;
}

// The texts of every cell in alphabetical order (a plan's order of the
// employees in a cell is not what is compared).
inline plan_read::PlanCells Sorted(plan_read::PlanCells cells)
{
    for (auto& [key, texts] : cells)
        std::sort(texts.begin(), texts.end());
    return cells;
}

// Calls item(person, day, kind) for each item of the first `staffCount`
// employees from first to last.
template <class Item> void ForEachItem(int staffCount, DayNumber first, DayNumber last, const Item& item)
{
    const std::vector<Person> staff = Staff(staffCount);
    for (std::size_t e = 0; e < staff.size(); ++e)
        for (DayNumber day = first; day <= last; ++day)
            if (const int kind = KindOn(e, day); kind >= 0)
                item(staff[e], day, kKinds[kind]);
}

// A schedule plan: a row per employee, each day its item's short name.
inline plan_read::PlanCells ScheduleCells(int staffCount, DayNumber first, DayNumber last)
{
    plan_read::PlanCells cells;
    ForEachItem(staffCount, first, last, [&cells](const Person& person, DayNumber day, const Kind& kind) {
        cells[{person.Name(), day}] = {kind.shortName};
    });
    return cells;
}

// A roster: a row per kind, each day the names of the employees who have it,
// in alphabetical order.
inline plan_read::PlanCells RosterCells(int staffCount, DayNumber first, DayNumber last)
{
    plan_read::PlanCells cells;
    ForEachItem(staffCount, first, last, [&cells](const Person& person, DayNumber day, const Kind& kind) {
        cells[{kind.name, day}].push_back(person.Name());
    });
    return Sorted(std::move(cells));
}

} // namespace plan_fixture
