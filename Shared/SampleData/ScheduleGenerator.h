#pragma once
// A synthetic duty roster: groups with their staffing requirements (per
// weekday and shift type, special dates and seasons), shift types, leave
// types, a shift cycle, workplaces, holidays, working-time models, employees
// with employment periods, memberships, individual working times, leave
// entitlements, either a shift-cycle assignment with exceptions or fixed
// shifts on work days, absences, notes, bookings and overtimes. The same
// options and seed always give the same items.

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace vm::bench {

struct GeneratorOptions
{
    int employees = 50;
    int days = 365;
    int firstYear = 2024; // the schedule starts on 1 January of this year
    unsigned seed = 1;
    int employeesPerGroup = 25;
    double absenceRate = 0.03; // share of employee days with an absence
};

// Receives every item in the processing order of data documents (items are
// never referenced before they were handed out). Items carry their ids
// (1, 2, ... per data type), their parent keys and their references, in the
// item JSON of the protocol.
using ItemSink = std::function<void(std::string_view typeKey, const nlohmann::json& item)>;

void generateSchedule(const GeneratorOptions& options, const ItemSink& sink);

// "Y-m-d" text of the date `dayOffset` days after 1 January of `year`.
std::string dateText(int year, int dayOffset);

} // namespace vm::bench
