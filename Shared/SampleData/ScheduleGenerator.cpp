/*
 * Produces a made-up staff schedule as JSON items and passes each one to the sink with its type
 * key, keeping none of them. generateSchedule sends the base data first, then the employees, then
 * the items that refer to them. References are computed, not looked up: employee index e has id e
 * + 1 and team index t has group id t + 2, so loops in different functions have to count alike.
 * Names, account entries and cycle exceptions draw from random streams of their own, so a change
 * in one leaves the others as they are.
 */
#include "ScheduleGenerator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace vm::bench {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long daysFromCivil(int year, unsigned month, unsigned day)
{
    // The year is counted from March, so that the leap day comes last; January and February belong
    // to the year before.
    year -= month <= 2;
    // C++ division rounds toward zero, so negative years are shifted first to round down: year -1
    // gives (-1 - 399) / 400 = -1, not 0.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    // Months count from March as 0, and (153 * m + 2) / 5 gives the days before month m: 0 for
    // March, 31 for April, 61 for May. The -3 wraps in unsigned arithmetic and comes out right,
    // because it is added only to months above 2.
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 is the distance from 1 March of year 0 to 1
    // January 1970. For that date era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

std::string civilText(long days)
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // The leap days passed so far are taken out before dividing by 365. Day 1460 is the 29
    // February that ends year 3 of the era: (1460 - 1) / 365 = 3, where 1460 / 365 would already
    // give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    // Turns the March-based month back: 0 to 9 become March to December, 10 and 11 become January
    // and February, for which the next line adds the year that daysFromCivil took off.
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const long year = static_cast<long>(yoe) + era * 400 + (month <= 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04ld-%02u-%02u", year, month, day);
    return text;
}

int weekday(long days)
{
    // Day 0 was a Thursday, hence the 3. Adding 7 keeps days before 1970 from giving a negative
    // result: day -1 gives (-1 + 7 + 3) % 7 = 2, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 3) % 7);
} // 0 Monday

struct ShiftDefinition
{
    const char* name;
    const char* shortName;
    const char* start;
    const char* end;
    // Stored rather than computed from start and end: the Day shift spans 8.5 hours on the clock
    // but counts 8, and the Night shift ends on the next day.
    double hours;
    const char* color;
};

// The position in this table plus one is the shift type id. The requirements and the cycle refer
// to ids 1 to 3 as numbers, so a new order here would change what they mean.
constexpr std::array<ShiftDefinition, 5> kShifts = {{
    {"Early", "E", "06:00", "14:00", 8.0, "FFE0A0"},
    {"Late", "L", "14:00", "22:00", 8.0, "A0C0FF"},
    {"Night", "N", "22:00", "06:00", 8.0, "8080C0"},
    {"Day", "D", "08:00", "16:30", 8.0, "C0FFC0"},
    {"Short", "S", "09:00", "13:00", 4.0, "FFC0C0"},
}};

// The first entry is the leave type with a yearly entitlement, and leave_entitlement items refer
// to it as id 1. The first byte of each name becomes its short name, so a name has to begin with
// an ASCII letter.
constexpr std::array<const char*, 4> kLeaveTypes = {"Vacation", "Sick leave", "Training", "Special leave"};
// The staff's names: every first name with every last name gives 6,400 full
// names, handed out in an order of their own (ShuffledNames), so that no
// full name repeats within that many employees while first and last names
// repeat as they do in a real staff.
constexpr std::array<const char*, 64> kFirstNames = {
    "Anna",    "Ben",    "Clara",  "David",  "Eva",     "Felix",  "Greta",  "Hugo",   "Ida",   "Jonas",
    "Katrin",  "Lukas",  "Mia",    "Noah",   "Olga",    "Paul",   "Rosa",   "Samir",  "Tanja", "Uwe",
    "Vera",    "Wim",    "Yara",   "Zoë",    "Aylin",   "Bernd",  "Carla",  "Dennis", "Elif",  "Frank",
    "Gisela",  "Hannes", "Ines",   "Jan",    "Kerstin", "Leon",   "Marta",  "Nils",   "Oskar", "Petra",
    "Quentin", "Renée",  "Stefan", "Tobias", "Ulrike",  "Viktor", "Wiebke", "Xaver",  "Yusuf", "Zofia",
    "Andrea",  "Boris",  "Chiara", "Dirk",   "Emma",    "Fatma",  "Georg",  "Helga",  "Igor",  "Julia",
    "Karl",    "Lena",   "Marco",  "Nadine"};
// The lengths of both name tables set the number of pairs that are shuffled, so adding a name
// gives nearly all employees other names for the same seed.
constexpr std::array<const char*, 100> kLastNames = {
    "Adler",    "Albrecht", "Arslan",  "Bauer",     "Becker",    "Berger",  "Berisha",  "Bianchi",
    "Brandt",   "Braun",    "Brunner", "Conrad",    "Costa",     "Dietz",   "Dorn",     "Dubois",
    "Ebert",    "Engel",    "Erdem",   "Falk",      "Fernandes", "Fischer", "Franke",   "Fuchs",
    "Garcia",   "Graf",     "Günther", "Haas",      "Hahn",      "Hansen",  "Hartmann", "Heinrich",
    "Hoffmann", "Horn",     "Horvat",  "Jäger",     "Jansen",    "Jung",    "Kaiser",   "Keller",
    "Klein",    "Koch",     "Kovac",   "Kowalski",  "Krause",    "Krüger",  "Kuhn",     "Kurz",
    "Lang",     "Larsen",   "Lehmann", "Lindner",   "Lorenz",    "Ludwig",  "Maier",    "Marx",
    "Meyer",    "Möller",   "Moreau",  "Morina",    "Müller",    "Nagel",   "Neumann",  "Nielsen",
    "Novak",    "Nowak",    "Oswald",  "Otto",      "Özdemir",   "Peters",  "Pohl",     "Popescu",
    "Richter",  "Rossi",    "Roth",    "Sauer",     "Schäfer",   "Schmid",  "Schmitt",  "Schneider",
    "Scholz",   "Schulz",   "Schwarz", "Seidel",    "Simon",     "Sommer",  "Stein",    "Svensson",
    "Thiel",    "Vogel",    "Vogt",    "Wagner",    "Walter",    "Weber",   "Weiß",     "Werner",
    "Winkler",  "Wolf",     "Yilmaz",  "Zimmermann"};
// The order matches weekday(), with Monday at 0. Index 7, the holiday, is never returned by
// weekday() and is reached only by loops over all eight entries.
constexpr std::array<const char*, 8> kDays = {"monday", "tuesday",  "wednesday", "thursday",
                                              "friday", "saturday", "sunday",    "holiday"};

nlohmann::json shiftType(int id, const ShiftDefinition& shift)
{
    nlohmann::json item = {{"id", id},
                           {"position", id},
                           {"name", shift.name},
                           {"short_name", shift.shortName},
                           {"color_text", "000000"},
                           {"color_bar", shift.color},
                           {"color_bk", shift.color},
                           {"bold_text", false},
                           {"no_surcharge", false},
                           {"category", 0},
                           {"hidden", false}};
    // Every day, the holiday included, gets the same single part, so only the fields ending in _0
    // are written.
    for (int day = 0; day < 8; ++day) {
        const std::string prefix = kDays[static_cast<std::size_t>(day)];
        item[prefix + "_part_count"] = 1;
        item[prefix + "_start_at_0"] = shift.start;
        item[prefix + "_end_at_0"] = shift.end;
        item[prefix + "_actual_hours"] = shift.hours;
    }
    return item;
}

// Notes, bookings and overtimes of every employee: about one note a month,
// a booking of each account a quarter and an overtime entry every other week,
// from a random stream of their own so that the other items stay as they were.
void writeAccountEntries(const GeneratorOptions& options, long firstDay, long lastDay, const ItemSink& sink)
{
    // The three loops below share this stream one after the other, so a change to the chance or
    // the draws of the notes also changes the bookings and overtimes.
    std::mt19937 random(options.seed + 1);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    int noteId = 0;
    int bookingId = 0;
    int overtimeId = 0;
    for (int e = 0; e < options.employees; ++e)
        for (long day = firstDay; day <= lastDay; ++day)
            if (chance(random) < 1.0 / 30)
                sink("note", {{"id", ++noteId},
                              {"employee_id", e + 1},
                              {"date", civilText(day)},
                              {"text", "Call back"}});
    // Three accounts in a quarter of 91 days make 3 / 91 a day, about one booking for each
    // account. The value runs from -4 to 4 in steps of a half: a draw of 3 gives (3 - 8) / 2 =
    // -2.5. The cast to int comes before the subtraction because an unsigned result would wrap.
    for (int e = 0; e < options.employees; ++e)
        for (long day = firstDay; day <= lastDay; ++day)
            if (chance(random) < 3.0 / 91)
                sink("booking", {{"id", ++bookingId},
                                 {"employee_id", e + 1},
                                 {"date", civilText(day)},
                                 {"value", static_cast<double>(static_cast<int>(random() % 17) - 8) / 2},
                                 {"account", static_cast<int>(random() % 3)},
                                 {"description", "Correction"}});
    // The weekday is tested first, so weekends use up no draw. Ten weekdays at 1 / 10 make about
    // one entry in two weeks, of 0.5 to 2 hours.
    for (int e = 0; e < options.employees; ++e)
        for (long day = firstDay; day <= lastDay; ++day)
            if (weekday(day) < 5 && chance(random) < 1.0 / 10)
                sink("overtime", {{"id", ++overtimeId},
                                  {"employee_id", e + 1},
                                  {"date", civilText(day)},
                                  {"value", static_cast<double>(1 + random() % 4) / 2}});
}

// Four working-time models: per weekday, daily hours, weekly and monthly
// hours.
void writeWorkingTimeModels(const ItemSink& sink)
{
    // The id and basic_type are separate numbers: this model has id 1 but type 3. Each type comes
    // with its own hours field, and individual_working_time items refer to the ids 1 to 4.
    sink("working_time_model", {{"id", 1},
                                {"name", "Weekdays"},
                                {"basic_type", 3},
                                {"monday_hours", 8.0},
                                {"tuesday_hours", 8.0},
                                {"wednesday_hours", 8.0},
                                {"thursday_hours", 8.0},
                                {"friday_hours", 6.0}});
    sink("working_time_model",
         {{"id", 2}, {"name", "Daily"}, {"basic_type", 1}, {"daily_hours", 7.8}, {"workdays", "11111000"}});
    sink(
        "working_time_model",
        {{"id", 3}, {"name", "Weekly"}, {"basic_type", 2}, {"weekly_hours", 38.5}, {"workdays", "11111000"}});
    sink("working_time_model", {{"id", 4},
                                {"name", "Monthly"},
                                {"basic_type", 4},
                                {"monthly_hours", 160.0},
                                {"workdays", "11111000"}});
}

// The staffing every team asks for: a minimum and a maximum of each of the
// first three shift types on every weekday and on holidays, a busy season
// and a quiet week a year with requirements of their own, and a few dates a
// year with special shift requirements.
void writeRequirements(const GeneratorOptions& options, int teams, long firstDay, long lastDay, int years,
                       const ItemSink& sink)
{
    const int size = options.employeesPerGroup;
    int requirementId = 0;
    for (int team = 0; team < teams; ++team)
        for (int shift = 1; shift <= 3; ++shift)
            for (int day = 0; day < 8; ++day) {
                // Days 5 to 7 are the weekend and the holiday, and shift 3, the night, needs one
                // person fewer. A team of 30 asks for 3 early and 2 at night on a weekday, 2 and 1
                // at the weekend; small teams still ask for 1.
                const int minimum = std::max(1, (day < 5 ? size / 9 : size / 15) - (shift == 3 ? 1 : 0));
                sink("shift_requirement", {{"id", ++requirementId},
                                           {"group_id", team + 2},
                                           {"shift_type_id", shift},
                                           {"weekday", day},
                                           {"minimum", minimum},
                                           {"maximum", minimum + 2}});
            }
    int specialId = 0;
    for (int team = 0; team < teams; ++team)
        for (int year = 0; year < years; ++year) {
            // Teams are staggered by up to three weeks, so that their special dates do not all
            // coincide; the fifth team starts with the first again.
            const long start = daysFromCivil(options.firstYear + year, 3, 1) + 7 * (team % 4);
            // The offsets are 13 weeks apart, so all four dates of a team in a year fall on the
            // same weekday. The shift type goes 1, 2, 3 and back to 1.
            for (int day : {0, 91, 182, 273}) {
                // Only the end needs a check: the earliest date is 1 March of the first year,
                // which is after firstDay. The id is raised after this test, so skipped dates
                // leave no gaps.
                if (start + day > lastDay)
                    continue;
                sink("special_shift_requirement", {{"id", ++specialId},
                                                   {"group_id", team + 2},
                                                   {"shift_type_id", 1 + (day / 91) % 3},
                                                   {"date", civilText(start + day)},
                                                   {"minimum", std::max(2, size / 6)},
                                                   {"maximum", nullptr}});
            }
        }
    int weekdayId = 0;
    for (int team = 0; team < teams; ++team)
        for (int year = 0; year < years; ++year) {
            const int y = options.firstYear + year;
            struct Season
            {
                const char* name;
                long start;
                long end;
                int scale; // percent of the team's own requirement
            };
            const Season seasons[] = {
                {"Summer season", daysFromCivil(y, 7, 1), daysFromCivil(y, 8, 31), 150},
                {"Quiet week", daysFromCivil(y, 12, 27), daysFromCivil(y, 12, 31), 50},
            };
            for (const Season& season : seasons) {
                // A season is dropped only when it lies wholly outside the schedule. One that
                // overlaps it in part keeps its full dates.
                if (season.start > lastDay || season.end < firstDay)
                    continue;
                nlohmann::json item = {{"id", ++weekdayId},
                                       {"group_id", team + 2},
                                       {"description", season.name},
                                       {"start", civilText(season.start)},
                                       {"end", civilText(season.end)}};
                for (int day = 0; day < 8; ++day) {
                    // The same formula as in teamGroup, which has to stay in step with it. For a
                    // team of 30 it gives 10 on weekdays and 6 otherwise, so the summer asks for
                    // 15 and 9 and the quiet week for 5 and 3. Whole-number division can bring a
                    // requirement of 1 down to 0 in the quiet week.
                    const int own = day < 5 ? std::max(1, size / 3) : std::max(1, size / 5);
                    item[std::string(kDays[static_cast<std::size_t>(day)]) + "_requirement"] =
                        own * season.scale / 100;
                }
                sink("special_weekday_requirement", item);
            }
        }
}

// Every employee starts under one of the four models; every third changes
// model half-way through the schedule.
void writeIndividualWorkingTimes(const GeneratorOptions& options, long firstDay, long lastDay,
                                 const ItemSink& sink)
{
    int id = 0;
    for (int e = 0; e < options.employees; ++e) {
        sink("individual_working_time", {{"id", ++id},
                                         {"employee_id", e + 1},
                                         {"date", civilText(firstDay)},
                                         {"working_time_model_id", 1 + e % 4}});
        // The second model is the next one round, so it always differs from the first: employee
        // index 0 goes from 1 to 2, index 3 from 4 to 1. In a schedule of 365 days the change
        // comes 182 days after the start.
        if (e % 3 == 0)
            sink("individual_working_time", {{"id", ++id},
                                             {"employee_id", e + 1},
                                             {"date", civilText(firstDay + (lastDay - firstDay + 1) / 2)},
                                             {"working_time_model_id", 1 + (e + 1) % 4}});
    }
}

// Cycle shifts the planner called off: about two days a month of every
// employee on the cycle, from a random stream of their own.
void writeCycleExceptions(const GeneratorOptions& options, long firstDay, long lastDay, const ItemSink& sink)
{
    // The third stream in use, so the number of exceptions has no effect on absences or account
    // entries.
    std::mt19937 random(options.seed + 2);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    int id = 0;
    int assignmentId = 0;
    // Walks the same odd indices as the shift_cycle_assignment loop in generateSchedule, so the
    // count gives the same ids: index 1 has assignment 1, index 3 has assignment 2. It goes up
    // even for an employee who ends up without exceptions.
    for (int e = 1; e < options.employees; e += 2) {
        ++assignmentId;
        // Every day is a candidate, also one on which the cycle has no shift for this employee.
        for (long day = firstDay; day <= lastDay; ++day)
            if (chance(random) < 2.0 / 30)
                sink("shift_cycle_exception", {{"id", ++id},
                                               {"shift_cycle_assignment_id", assignmentId},
                                               {"date", civilText(day)},
                                               {"plan_type", 0}});
    }
}

// The full names (first name index, last name index) in the order they are
// handed out: every pair once, shuffled from a random stream of their own
// (Fisher and Yates over the generator's own draws, the same on every
// standard library), so that the other items stay as they were.
std::vector<std::pair<std::size_t, std::size_t>> ShuffledNames(unsigned seed)
{
    std::vector<std::pair<std::size_t, std::size_t>> names;
    names.reserve(kFirstNames.size() * kLastNames.size());
    for (std::size_t last = 0; last < kLastNames.size(); ++last)
        for (std::size_t first = 0; first < kFirstNames.size(); ++first)
            names.emplace_back(first, last);
    // Seeds are offset by 1, 2 and 3 from the main one; a further stream would need an offset of
    // its own, or it would repeat one of these sequences.
    std::mt19937 random(seed + 3);
    // Each step fixes position i with a pair from 0 to i, itself included. The loop stops at 1
    // because the last pair has nothing left to swap with.
    for (std::size_t i = names.size() - 1; i > 0; --i)
        std::swap(names[i], names[random() % (i + 1)]);
    return names;
}

} // namespace

std::string dateText(int year, int dayOffset)
{
    // The offset may run past the end of the year: 365 days after the start of 2023 gives
    // 2024-01-01.
    return civilText(daysFromCivil(year, 1, 1) + dayOffset);
}

void generateSchedule(const GeneratorOptions& options, const ItemSink& sink)
{
    // The main stream serves the employees first and the absences after them. The order and number
    // of these draws decide the result, so one more draw for an employee would change every later
    // employee and all absences.
    std::mt19937 random(options.seed);
    const long firstDay = daysFromCivil(options.firstYear, 1, 1);
    // The last day is included, and a length of zero or less still gives one day.
    const long lastDay = firstDay + std::max(options.days, 1) - 1;
    // Rounds up to started years of 365 days: 365 gives 1, 366 gives 2. A length of 0 gives no
    // year at all, and so no holidays or entitlements, although the schedule still covers one day.
    const int years = static_cast<int>((options.days + 364) / 365);

    for (int i = 0; i < static_cast<int>(kLeaveTypes.size()); ++i)
        sink("leave_type", {{"id", i + 1},
                            {"position", i + 1},
                            {"name", kLeaveTypes[i]},
                            {"short_name", std::string(1, kLeaveTypes[i][0])},
                            {"color_text", "000000"},
                            {"color_bar", "FFA0A0"},
                            {"color_bk", "FFE0E0"},
                            {"bold_text", false},
                            {"charge_type", 0},
                            {"charge_hours", 8.0},
                            {"entitled", i == 0},
                            {"default_entitlement_in_days", i == 0 ? 30 : 0},
                            {"entitlement_carry_over", i == 0},
                            {"count_all", false},
                            {"no_absence", false},
                            {"deduct_overtime_hours", false},
                            {"category", 0},
                            {"hidden", false},
                            {"valid_days", "11111000"}});
    // Ids start at 1, one above the table index.
    for (int i = 0; i < static_cast<int>(kShifts.size()); ++i)
        sink("shift_type", shiftType(i + 1, kShifts[static_cast<std::size_t>(i)]));

    // One cycle: two early, two late, two night shifts, four days off.
    sink("shift_cycle",
         {{"id", 1}, {"name", "Rotation"}, {"length", 10}, {"unit", 0}, {"position", 1}, {"hidden", false}});

    // Ids 1 to 3 are the ones that the fixed shifts pick from by their remainder.
    for (int i = 0; i < 3; ++i)
        sink("workplace", {{"id", i + 1},
                           {"name", "Station " + std::to_string(i + 1)},
                           {"short_name", "S" + std::to_string(i + 1)},
                           {"position", i + 1},
                           {"hidden", false}});
    for (int year = 0; year < years; ++year) {
        const int y = options.firstYear + year;
        // Three holidays a year give ids 1 to 3 in the first year and 4 to 6 in the second, so
        // another holiday would need a larger factor in all three items.
        sink("holiday",
             {{"id", year * 3 + 1}, {"date", dateText(y, 0)}, {"name", "New Year"}, {"time_of_day", 0}});
        sink("holiday", {{"id", year * 3 + 2},
                         {"date", civilText(daysFromCivil(y, 5, 1))},
                         {"name", "Labour Day"},
                         {"time_of_day", 0}});
        sink("holiday", {{"id", year * 3 + 3},
                         {"date", civilText(daysFromCivil(y, 12, 25))},
                         {"name", "Christmas"},
                         {"time_of_day", 0}});
    }

    // Rounds up, so that 31 employees in groups of 30 make 2 teams. The group size has to be at
    // least 1 because it is a divisor here and in the memberships. With no employees there is
    // still one team.
    const int teams =
        std::max(1, (options.employees + options.employeesPerGroup - 1) / options.employeesPerGroup);
    // The parent is a JSON value so that it can be null for the root. The short name is the first
    // three characters, which makes it "Tea" for every team.
    auto group = [](int id, const std::string& name, nlohmann::json parent) {
        nlohmann::json item = {{"id", id},
                               {"name", name},
                               {"short_name", name.substr(0, 3)},
                               {"description", ""},
                               {"position", id},
                               {"parent_group_id", parent},
                               {"bold_text", false},
                               {"color_name_fg", "000000"},
                               {"color_name_bk", "FFFFFF"},
                               {"color_schedule_fg", "000000"},
                               {"color_schedule_bk", "FFFFFF"}};
        for (int day = 0; day < 8; ++day)
            item[std::string(kDays[static_cast<std::size_t>(day)]) + "_requirement"] = 0;
        return item;
    };
    // A team needs about a third of its members on a weekday, fewer at the
    // weekend and on holidays.
    auto teamGroup = [&](int id, const std::string& name) {
        // Every team hangs below group 1, the company. The zero requirements that group() sets are
        // overwritten here, and only the company keeps them.
        nlohmann::json item = group(id, name, 1);
        const int size = options.employeesPerGroup;
        for (int day = 0; day < 8; ++day)
            item[std::string(kDays[static_cast<std::size_t>(day)]) + "_requirement"] =
                day < 5 ? std::max(1, size / 3) : std::max(1, size / 5);
        return item;
    };
    // The root goes out first, so that a reader meets the parent before the teams that name it.
    sink("group", group(1, "Company", nullptr));
    for (int team = 0; team < teams; ++team)
        sink("group", teamGroup(team + 2, "Team " + std::to_string(team + 1)));

    const auto names = ShuffledNames(options.seed);
    for (int e = 0; e < options.employees; ++e) {
        // From the 6,401st employee on the names start again in the same order.
        const auto [firstName, lastName] = names[static_cast<std::size_t>(e) % names.size()];
        // A braced list is evaluated from left to right, so the sex is drawn before the birthday;
        // swapping the two fields would change both values. Birthdays run from 1970-01-01 to
        // 2002-11-08.
        nlohmann::json employee = {
            {"id", e + 1},
            {"position", e + 1},
            {"sex", static_cast<int>(random() % 2)},
            {"birthday", civilText(daysFromCivil(1970, 1, 1) + static_cast<long>(random() % 12000))},
            {"firstname", kFirstNames[firstName]},
            {"lastname", kLastNames[lastName]},
            {"personnel_number", std::to_string(1000 + e)},
            {"note", ""},
            {"bold_text", false}};
        // The shared stream once drew the two names here: its draws stay, so
        // that every later item keeps its values.
        random();
        random();
        for (const char* text :
             {"alias", "street", "zip", "town", "phone_0", "phone_1", "salutation", "function", "email"})
            employee[text] = "";
        for (int i = 0; i < 8; ++i) {
            employee["custom_field_name_" + std::to_string(i)] = "";
            employee["custom_field_value_" + std::to_string(i)] = "";
        }
        for (const char* color : {"color_name_fg", "color_schedule_fg"})
            employee[color] = "000000";
        for (const char* color : {"color_name_bk", "color_schedule_bk"})
            employee[color] = "FFFFFF";
        sink("employee", employee);
    }

    // This call and the next draw no random numbers, so they can stand between the employees and
    // the absences without changing either. The requirements refer to groups and shift types
    // already sent.
    writeWorkingTimeModels(sink);
    writeRequirements(options, teams, firstDay, lastDay, years, sink);

    // Children of employees, type by type in processing order.
    for (int e = 0; e < options.employees; ++e)
        sink("membership", {{"id", e + 1},
                            {"employee_id", e + 1},
                            {"group_id", 2 + e / options.employeesPerGroup},
                            {"start", civilText(firstDay)},
                            {"end", nullptr},
                            {"rate", 100}});

    // The standard does not fix how this distribution turns raw draws into numbers, so another
    // standard library may place the absences differently for the same seed.
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    int absenceId = 0;
    // Each day takes one draw, and a hit takes a second one for the leave type. A different
    // absence rate therefore also moves the later absences, but nothing else, since no later item
    // uses this stream.
    for (int e = 0; e < options.employees; ++e)
        for (long day = firstDay; day <= lastDay; ++day)
            if (chance(random) < options.absenceRate)
                sink("absence", {{"id", ++absenceId},
                                 {"employee_id", e + 1},
                                 {"leave_type_id", 1 + static_cast<int>(random() % kLeaveTypes.size())},
                                 {"date", civilText(day)},
                                 {"time_of_day", 0},
                                 {"plan_type", 0}});

    // Even employees work fixed shifts on weekdays, odd ones follow the cycle.
    int fixedId = 0;
    for (int e = 0; e < options.employees; e += 2) {
        // Even indices still reach all five shift types: 0, 2, 4, 6 and 8 give 1, 3, 5, 2 and 4.
        const int shift = 1 + e % static_cast<int>(kShifts.size());
        // Neither absences nor holidays are looked at, so a shift can fall on the same day as one
        // of them.
        for (long day = firstDay; day <= lastDay; ++day)
            if (weekday(day) < 5)
                sink("fixed_shift", {{"id", ++fixedId},
                                     {"employee_id", e + 1},
                                     {"shift_type_id", shift},
                                     {"workplace_id", 1 + (e / 2) % 3},
                                     {"date", civilText(day)},
                                     {"plan_type", 0}});
    }
    writeAccountEntries(options, firstDay, lastDay, sink);
    int assignmentId = 0;
    // The indices and ids have to match those in writeCycleExceptions. Only odd indices occur, so
    // the offsets are 1, 3, 5, 7 and 9, which spreads the employees over the ten days of the
    // cycle.
    for (int e = 1; e < options.employees; e += 2)
        sink("shift_cycle_assignment", {{"id", ++assignmentId},
                                        {"employee_id", e + 1},
                                        {"shift_cycle_id", 1},
                                        {"start", civilText(firstDay)},
                                        {"end", civilText(lastDay)},
                                        {"start_offset", e % 10}});
    int entitlementId = 0;
    // Ids run through all years of one employee before the next. The 30 days equal the default
    // entitlement of leave type 1.
    for (int e = 0; e < options.employees; ++e)
        for (int year = 0; year < years; ++year)
            sink("leave_entitlement", {{"id", ++entitlementId},
                                       {"employee_id", e + 1},
                                       {"leave_type_id", 1},
                                       {"year", options.firstYear + year},
                                       {"entitlement", 30.0},
                                       {"in_days", true},
                                       {"remaining_from_previous_year", 0.0}});
    for (int e = 0; e < options.employees; ++e)
        sink("employment_period", {{"id", e + 1},
                                   {"employee_id", e + 1},
                                   {"start", civilText(firstDay)},
                                   {"end", nullptr},
                                   {"description", ""}});
    // The working time models referred to here have been sent above.
    writeIndividualWorkingTimes(options, firstDay, lastDay, sink);
    // The index is the day within the cycle and the value is the shift type id: 1 early, 2 late, 3
    // night.
    constexpr int kCycle[] = {1, 1, 2, 2, 3, 3};
    // The cycle has a length of 10 but only positions 0 to 5 get an element; the other four are
    // the days off.
    for (int i = 0; i < 6; ++i)
        sink("shift_cycle_element", {{"id", i + 1},
                                     {"shift_cycle_id", 1},
                                     {"position", i},
                                     {"shift_type_id", kCycle[i]},
                                     {"workplace_id", nullptr}});
    // The exceptions come after the assignments whose ids they carry.
    writeCycleExceptions(options, firstDay, lastDay, sink);
}

} // namespace vm::bench
