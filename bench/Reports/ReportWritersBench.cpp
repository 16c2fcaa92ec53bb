// The export writers over a year of the generated schedule (500 employees,
// 2024), as a planner exports a roster.
//
// BM_WorkbookWriter: the xlsx writer, from the cells to the finished file
// (the sheet deflated a batch of rows at a time as the cells come, shared
// strings, the parts, the zip records, the flush to disk and the rename): one row per employee with the name, then for every day
// its text and its planned hours, 500 x 365 x 2 = 365,000 cells, beside
// BM_LibxlsxwriterReference: libxlsxwriter writing the same cells (same
// texts and numbers, the dates of the heading as dates) to its own file
// (it does not flush to disk). A day's text is what a roster cell shows:
// the shift or the leave type, the workplace and the calendar week, marked
// when the day has a note, which gives a few thousand distinct texts.
//
// BM_CalendarWriter: the iCalendar writer with every shift and absence of the
// year as an event (about 135,000 events), beside BM_CalendarReference: the
// same lines formatted with snprintf into one buffer and written to a file
// the same safe way (temporary file, flush to disk, rename), without
// escaping, folding or UUIDs: the floor the writer is measured against.

#include "ICalCalendar.h"
#include "Workbook.h"

#include <FileToolkit.h>
#include <ScheduleGenerator.h>
#include <Uuid.h>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Turns one generated schedule into an in-memory roster and feeds it to four benchmarks in two
// pairs, a workbook pair and a calendar pair, each a writer beside its reference. GetRoster builds
// the roster on first use and keeps it, and each benchmark fetches it before its timed loop, so
// generating the data is not measured. A timed iteration runs the whole way from the stored cells
// or events to a file in OutputFolder, under a name of its own that the next iteration writes
// again. The counters are filled after the loop, the file size being that of the last file
// written.
constexpr int kEmployees = 500;
// 2024 is a leap year, so day indexes 0 to 364 run from 1 January to 30 December.
constexpr int kDays = 365;
constexpr int kYear = 2024;

// One shift or absence of one employee. Times are minutes from midnight of the day itself, so 450
// is 07:30; a negative startMinutes makes it a whole-day event, and endMinutes is then not read.
struct DayEvent
{
    int day = 0; // 0-based in the year
    int startMinutes = -1; // -1: a whole day
    int endMinutes = -1;
    std::string summary;
};

// The roster of the year: names, one text per employee and day, the events.
struct Roster
{
    // The outer index of names, cells, hours and events is the same employee index, the
    // generator's employee id less one.
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> cells; // [employee][day], UTF-8
    // The texts of cells again in UTF-16, converted ahead so that neither workbook benchmark
    // spends timed work on changing the encoding of a cell.
    std::vector<std::vector<std::u16string>> wideCells;
    std::vector<std::vector<double>> hours; // [employee][day]
    std::vector<std::u16string> wideNames;
    // Kept in the order the generator delivers them. A day can hold several events, while its cell
    // keeps one text.
    std::vector<std::vector<DayEvent>> events; // per employee
    std::size_t distinctTexts = 0;
};

// Cuts the date by position, so it needs the form YYYY-MM-DD: "2024-02-01" gives 31. A date in
// another year gives -1, which the caller drops; text without digits in those places makes
// std::stoi throw.
int DayIndex(const std::string& date)
{
    const int year = std::stoi(date.substr(0, 4));
    const int month = std::stoi(date.substr(5, 2));
    const int day = std::stoi(date.substr(8, 2));
    if (year != kYear)
        return -1;
    return static_cast<int>(DateToDayNumber(month, day, year) - DateToDayNumber(1, 1, kYear));
}

// Widens byte by byte without decoding, which is right only for ASCII: a UTF-8 character of
// several bytes would become several code units.
std::u16string Wide(const std::string& text)
{
    // The generated texts are ASCII.
    return std::u16string(text.begin(), text.end());
}

// Works in two passes: the generator's callback collects texts, hours, events and note marks per
// day, then a loop over all days composes the final cell texts. The split lets a note arrive
// before or after the shift it belongs to.
const Roster& GetRoster()
{
    static const Roster roster = [] {
        Roster r;
        vm::bench::GeneratorOptions options;
        options.employees = kEmployees;
        options.days = kDays;
        options.firstYear = kYear;
        std::map<int, std::string> shiftNames;
        std::map<int, std::pair<int, int>> shiftTimes;
        std::map<int, std::string> leaveNames;
        std::map<int, std::string> workplaces;
        // A day that gets neither shift nor absence keeps the "-" and its 0.0 hours, so each
        // employee's row still has a text and a number for every day.
        std::vector<std::vector<std::string>> what(kEmployees, std::vector<std::string>(kDays, "-"));
        std::vector<std::vector<bool>> noted(kEmployees, std::vector<bool>(kDays, false));
        r.hours.assign(kEmployees, std::vector<double>(kDays, 0.0));
        r.events.resize(kEmployees);
        // Names are looked up as each shift or absence arrives, so the shift types, leave types
        // and workplaces must come before the items that use them; operator[] would put an empty
        // name in place of an unknown id.
        vm::bench::generateSchedule(options, [&](std::string_view type, const nlohmann::json& item) {
            if (type == "shift_type") {
                shiftNames[item["id"]] = item["name"].get<std::string>();
            } else if (type == "leave_type") {
                leaveNames[item["id"]] = item["name"].get<std::string>();
            } else if (type == "workplace") {
                workplaces[item["id"]] = item["name"].get<std::string>();
            } else if (type == "employee") {
                // Appended in order of arrival, so employees must come in ascending id order from
                // 1 for names to match the other per-employee vectors.
                r.names.push_back(item["lastname"].get<std::string>() + ", " + item["firstname"].get<std::string>() +
                                  " (" + item["personnel_number"].get<std::string>() + ")");
            } else if (type == "fixed_shift" || type == "absence" || type == "note") {
                // Ids count from 1, indexes from 0.
                const int employee = item["employee_id"].get<int>() - 1;
                const int day = DayIndex(item["date"].get<std::string>());
                if (day < 0 || employee < 0 || employee >= kEmployees)
                    return;
                if (type == "note") {
                    noted[employee][day] = true;
                } else if (type == "absence") {
                    // The later of two items on one day wins the cell text and the hours, yet both
                    // stay in events: a shift followed by an absence shows the leave name with 0
                    // hours and still gives two calendar events.
                    what[employee][day] = leaveNames[item["leave_type_id"]];
                    r.hours[employee][day] = 0.0;
                    r.events[employee].push_back({day, -1, -1, what[employee][day]});
                } else {
                    what[employee][day] = shiftNames[item["shift_type_id"]] + " / " + workplaces[item["workplace_id"]];
                    // Varies the number by employee: 7.5, 7.75 or 8 hours.
                    r.hours[employee][day] = 7.5 + 0.25 * (employee % 3);
                    // Start and end shift together by half an hour per step of employee % 5: index
                    // 3 gives 450 and 930, that is 07:30 to 15:30. The latest end is 16:00, so no
                    // event runs past midnight.
                    r.events[employee].push_back({day, 6 * 60 + 30 * (employee % 5), 14 * 60 + 30 * (employee % 5),
                                                  what[employee][day]});
                }
            }
        });
        std::set<std::string> distinct;
        for (int e = 0; e < kEmployees; ++e) {
            r.cells.emplace_back();
            r.wideCells.emplace_back();
            for (int d = 0; d < kDays; ++d) {
                // Counts blocks of seven days from 1 January, a Monday in 2024: days 0 to 6 are
                // week 1, day 364 is week 53. The week number also keeps the same shift in
                // different weeks from sharing one text, which raises the count of distinct
                // strings.
                std::string text = what[e][d] + " / week " + std::to_string(1 + (d + 0) / 7);
                if (noted[e][d])
                    text += " *";
                distinct.insert(text);
                // The wide copy has to be taken first, because the next line moves text away.
                r.wideCells.back().push_back(Wide(text));
                r.cells.back().push_back(std::move(text));
            }
            r.wideNames.push_back(Wide(r.names[static_cast<std::size_t>(e)]));
        }
        r.distinctTexts = distinct.size();
        return r;
    }();
    return roster;
}

// Resolves the running executable through /proc, so the folder lies beside the binary whatever the
// working directory is; this needs Linux. A folder that already exists is no error.
std::filesystem::path OutputFolder()
{
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "out";
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_WorkbookWriter(benchmark::State& state)
{
    const Roster& roster = GetRoster();
    const std::u16string path = (OutputFolder() / "roster.xlsx").u16string();
    for (auto _ : state) {
        // Built anew in each iteration, so setting up and destroying the workbook count towards
        // the time too.
        qmt_excel::CWorkbook book(path);
        book.AddString(1, 1, u"Employee");
        for (int d = 0; d < kDays; ++d) {
            std::uint32_t month = 0, day = 0, year = 0;
            DayNumberToDate(DateToDayNumber(1, 1, kYear) + static_cast<DayNumber>(d), month, day, year);
            // Rows and columns count from 1 here. Column 1 holds the name, and day d takes columns
            // 2d + 2 and 2d + 3: day 0 is in 2 and 3, day 364 in 730 and 731. The rows below must
            // use the same arithmetic to stay under their headings.
            book.AddDate(1, 2 * d + 2, static_cast<int>(day), static_cast<int>(month), static_cast<int>(year));
            book.AddString(1, 2 * d + 3, u"Hours");
        }
        // Cells go in row by row and from left to right, with the heading first.
        for (int e = 0; e < kEmployees; ++e) {
            book.AddString(e + 2, 1, roster.wideNames[static_cast<std::size_t>(e)]);
            const auto& row = roster.wideCells[static_cast<std::size_t>(e)];
            const auto& hours = roster.hours[static_cast<std::size_t>(e)];
            for (int d = 0; d < kDays; ++d) {
                book.AddString(e + 2, 2 * d + 2, row[static_cast<std::size_t>(d)]);
                book.AddCell(qmt_excel::CCellDouble(e + 2, 2 * d + 3, hours[static_cast<std::size_t>(d)], 10));
            }
        }
        book.Save();
    }
    // Counts only the text and hours cells of the days; the heading and the name column come on
    // top.
    state.counters["day_cells"] = double(kEmployees) * kDays * 2;
    state.counters["distinct_texts"] = double(roster.distinctTexts);
    state.counters["file_bytes"] = double(std::filesystem::file_size(std::filesystem::path(path)));
}
// Real time is the measure because waiting for the disk uses no processor time and would otherwise
// hardly show.
BENCHMARK(BM_WorkbookWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

// Mirrors BM_WorkbookWriter cell for cell. A change to the layout or contents of one must be made
// in the other, or the two times no longer compare.
void BM_LibxlsxwriterReference(benchmark::State& state)
{
    const Roster& roster = GetRoster();
    const std::string path = (OutputFolder() / "roster-reference.xlsx").string();
    for (auto _ : state) {
        lxw_workbook* workbook = workbook_new(path.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        // Formats belong to the workbook and are freed with it, so they are created again in each
        // iteration.
        lxw_format* dateFormat = workbook_add_format(workbook);
        format_set_num_format_index(dateFormat, 14);
        lxw_format* numberFormat = workbook_add_format(workbook);
        format_set_num_format_index(numberFormat, 2);
        worksheet_write_string(sheet, 0, 0, "Employee", nullptr);
        for (int d = 0; d < kDays; ++d) {
            std::uint32_t month = 0, day = 0, year = 0;
            DayNumberToDate(DateToDayNumber(1, 1, kYear) + static_cast<DayNumber>(d), month, day, year);
            lxw_datetime date = {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), 0, 0, 0};
            // libxlsxwriter counts rows and columns from 0, so each position is one less than in
            // BM_WorkbookWriter: day d takes columns 2d + 1 and 2d + 2.
            worksheet_write_datetime(sheet, 0, static_cast<lxw_col_t>(2 * d + 1), &date, dateFormat);
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(2 * d + 2), "Hours", nullptr);
        }
        for (int e = 0; e < kEmployees; ++e) {
            const auto row = static_cast<lxw_row_t>(e + 1);
            worksheet_write_string(sheet, row, 0, roster.names[static_cast<std::size_t>(e)].c_str(), nullptr);
            const auto& texts = roster.cells[static_cast<std::size_t>(e)];
            const auto& hours = roster.hours[static_cast<std::size_t>(e)];
            for (int d = 0; d < kDays; ++d) {
                worksheet_write_string(sheet, row, static_cast<lxw_col_t>(2 * d + 1),
                                       texts[static_cast<std::size_t>(d)].c_str(), nullptr);
                worksheet_write_number(sheet, row, static_cast<lxw_col_t>(2 * d + 2),
                                       hours[static_cast<std::size_t>(d)], numberFormat);
            }
        }
        // Closing is what assembles the file and frees the workbook, so it belongs inside the
        // timed loop. A failure throws instead of leaving a time for a file that was not written.
        if (workbook_close(workbook) != LXW_NO_ERROR)
            throw std::runtime_error("libxlsxwriter failed");
    }
    state.counters["day_cells"] = double(kEmployees) * kDays * 2;
    state.counters["file_bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_LibxlsxwriterReference)->Unit(benchmark::kMillisecond)->UseRealTime();

std::size_t EventCount(const Roster& roster)
{
    std::size_t count = 0;
    for (const auto& events : roster.events)
        count += events.size();
    return count;
}

// Turns each DayEvent into a CICalEvent and saves once after the last one, so one iteration gives
// one calendar holding all employees.
void BM_CalendarWriter(benchmark::State& state)
{
    const Roster& roster = GetRoster();
    const std::u16string path = (OutputFolder() / "roster.ics").u16string();
    const DayNumber first = DateToDayNumber(1, 1, kYear);
    for (auto _ : state) {
        CICalCalendar calendar(path);
        for (int e = 0; e < kEmployees; ++e) {
            for (const DayEvent& item : roster.events[static_cast<std::size_t>(e)]) {
                CICalEvent event;
                const DayNumber day = first + static_cast<DayNumber>(item.day);
                if (item.startMinutes < 0) {
                    // First and last day are the same for a one-day absence; BM_CalendarReference
                    // writes the following day as the end instead.
                    event.SetAllDayDates(day, day);
                } else {
                    // Splits minutes from midnight into hour and minute: 450 gives 7 and 30.
                    event.SetStart(day, item.startMinutes / 60, item.startMinutes % 60);
                    event.SetEnd(day, item.endMinutes / 60, item.endMinutes % 60);
                }
                // Widening and joining the summary happens inside the timed loop, so it is part of
                // the writer's figure; the reference formats the narrow strings directly.
                event.m_summary = roster.wideNames[static_cast<std::size_t>(e)] + u": " + Wide(item.summary);
                calendar.AddEvent(event);
            }
        }
        calendar.Save();
    }
    state.counters["events"] = double(EventCount(roster));
    state.counters["file_bytes"] = double(std::filesystem::file_size(std::filesystem::path(path)));
}
BENCHMARK(BM_CalendarWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalendarReference(benchmark::State& state)
{
    const Roster& roster = GetRoster();
    const std::string path = (OutputFolder() / "roster-reference.ics").string();
    for (auto _ : state) {
        std::string out = "BEGIN:VCALENDAR\r\nPRODID:-//Velmora//Velmora 6 Reports//EN\r\nVERSION:2.0\r\n"
                          "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n";
        char line[512];
        // Restarts in each iteration, so every run writes the same bytes. The counter fills the
        // last twelve hex digits of the UID, which keeps the events of one file distinct.
        std::uint64_t uid = 0;
        for (int e = 0; e < kEmployees; ++e) {
            for (const DayEvent& item : roster.events[static_cast<std::size_t>(e)]) {
                std::uint32_t month = 0, day = 0, year = 0;
                DayNumberToDate(DateToDayNumber(1, 1, kYear) + static_cast<DayNumber>(item.day), month, day, year);
                int length = 0;
                if (item.startMinutes < 0) {
                    std::uint32_t endMonth = 0, endDay = 0, endYear = 0;
                    // In iCalendar the end date of a whole-day event is exclusive, hence the day
                    // after: an absence on 29 February (index 59) runs from 20240229 to 20240301.
                    // Adding to the day number before converting carries over the end of a month.
                    DayNumberToDate(DateToDayNumber(1, 1, kYear) + static_cast<DayNumber>(item.day) + 1, endMonth,
                                    endDay, endYear);
                    length = std::snprintf(line, sizeof line,
                                           "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:%04u%02u%02u\r\n"
                                           "DTEND;VALUE=DATE:%04u%02u%02u\r\n",
                                           year, month, day, endYear, endMonth, endDay);
                } else {
                    length = std::snprintf(line, sizeof line,
                                           "BEGIN:VEVENT\r\nDTSTART:%04u%02u%02uT%02d%02d00\r\n"
                                           "DTEND:%04u%02u%02uT%02d%02d00\r\n",
                                           year, month, day, item.startMinutes / 60, item.startMinutes % 60, year,
                                           month, day, item.endMinutes / 60, item.endMinutes % 60);
                }
                out.append(line, static_cast<std::size_t>(length));
                // The second half is the same for both kinds of event, so only the start and end
                // lines depend on the branch above.
                length = std::snprintf(line, sizeof line,
                                       "DTSTAMP:20240101T000000Z\r\nUID:00000000-0000-4000-8000-%012llx\r\n"
                                       "SUMMARY:%s: %s\r\nEND:VEVENT\r\n",
                                       static_cast<unsigned long long>(++uid),
                                       roster.names[static_cast<std::size_t>(e)].c_str(), item.summary.c_str());
                out.append(line, static_cast<std::size_t>(length));
            }
        }
        out += "END:VCALENDAR\r\n";
        // The whole calendar is collected in memory and written in one call, inside the loop, so
        // the time covers the file as well as the formatting.
        ftk::WriteFileBytes(std::filesystem::path(path).u16string(), out);
    }
    state.counters["events"] = double(EventCount(roster));
    state.counters["file_bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_CalendarReference)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Defines main, which runs the benchmarks registered above, so no other source linked into this
// executable may define one.
BENCHMARK_MAIN();
