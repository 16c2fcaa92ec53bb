// Every plan of the table of reports (the schedule reports, the roster
// reports and the calendar) printed, previewed and exported as text, CSV and
// xlsx through its registration record as the host runs it, and read back
// cell by cell: each cell must hold what the schedule of PlanFixture.h has
// for its row's employee or item on its column's date, over the report's
// whole range and nothing else. Runs longer than a first page or a first
// guess of the roster's items (six months of three employees with an item
// every day; seventy employees whose rows flow over pages) are in the table.

#include "ExportReadBack.h"

#include <PlanFixture.h>

#include <Clock.h>
#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <QPageLayout>
#include <QPageSize>
#include <RecordingDC.h>
#include <Report.h>
#include <ReportPrinting.h>
#include <ReportTable.h>
#include <ReportTestKit.h>
#include <ReportsApp.h>
#include <ResourceLibrary.h>
#include <ScratchFolder.h>
#include <UserFormats.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <variant>

using namespace plan_fixture;
using plan_read::PlanCells;

namespace {

using Day = DayNumber;

Day Date(int year, int month, int day)
{
    return plan_test::Day(year, month, day);
}
using PageCalls = std::vector<std::vector<qmt_draw::RecordedCall>>;

enum class Family
{
    Schedule,
    Roster,
    Calendar
};

enum class Output
{
    Print,
    Preview,
    Text,
    Csv,
    Workbook
};

const char* OutputName(Output output)
{
    switch (output) {
    case Output::Print: return "print";
    case Output::Preview: return "preview";
    case Output::Text: return "text";
    case Output::Csv: return "CSV";
    case Output::Workbook: return "xlsx";
    }
    return "";
}

struct Setting
{
    const char* key;
    std::variant<int, const char16_t*, Day> value;
};

// A report of the table, the settings that choose its range, and the range.
struct PlanRun
{
    const char* name;
    const char16_t* identifier;
    Family family;
    std::vector<Setting> settings;
    Day first, last;
    int staff = 3;
};

// A landscape A4 page at 254 dots per inch: a dot is a tenth of a millimetre.
qmt_draw::DeviceMetrics LandscapePage()
{
    qmt_draw::DeviceMetrics page = qmt_draw::CRecordingDC::DefaultPage();
    std::swap(page.physicalWidth, page.physicalHeight);
    std::swap(page.printableWidth, page.printableHeight);
    return page;
}

// The plug-in started by a host whose settings and data are the fixture's,
// with collaborator 40 logged in with full rights.
class CPlanHost
{
public:
    explicit CPlanHost(int staffCount) : env(PlanSchedule(staffCount))
    {
        EnsureDialogTestApplication(); // the preview composes on a PDF writer
        env.LogIn(40, 0);
        fake_host::Reset();
        fake_host::Host().settings = &env.settings;
        fake_host::Host().data = &env.data;
        GetPluginRegistrars() = ReportTable();
        EXPECT_EQ(app.Init(&resources, 0, nullptr, fake_host::Resolver()), 1);
        qmt_toolkit::SetDisplaySources({&env.settings, nullptr});
        env.settings.SetString("DateFormatAlways", u"Y-m-d");
        env.settings.SetString("ReportsSelectedGroupsByID", u"1");
        env.settings.SetBool("ReportsExportCaption", false);
    }
    ~CPlanHost()
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
        fake_host::Reset();
    }

    qmt_app_api::ReportRegistration* Record(const char16_t* identifier)
    {
        for (qmt_app_api::ReportRegistration* record : fake_host::Host().reports)
            if (std::u16string_view(record->Identifier) == identifier)
                return record;
        return nullptr;
    }
    void Apply(const std::vector<Setting>& settings)
    {
        for (const Setting& setting : settings) {
            if (const int* value = std::get_if<int>(&setting.value))
                env.settings.SetInt(setting.key, *value);
            else if (const Day* day = std::get_if<Day>(&setting.value))
                env.settings.SetDate(setting.key, static_cast<int>(*day));
            else
                env.settings.SetString(setting.key, std::get<const char16_t*>(setting.value));
        }
    }

    plan_test::CPlanTestEnvironment env;
    fake_host::CResources resources;
    CReportsApp app;
};

PageCalls Printed(qmt_app_api::ReportRegistration& record)
{
    qmt_draw::CRecordingDC dc(LandscapePage());
    qmt_print_lib::CReport document;
    EXPECT_EQ(record.Print(&document, &dc, nullptr), 0);
    document.BeginDC(&dc, nullptr);
    PageCalls pages;
    for (int page = 0; page < document.GetPageCount(); ++page)
        pages.push_back(report_test::PageCalls(document, page));
    return pages;
}

// Composed as the program's print preview composes a page, each page
// recorded as it is released, then drawn from its record.
PageCalls Previewed(qmt_app_api::ReportRegistration& record)
{
    const QPageLayout layout(QPageSize(QPageSize::A4),
                             record.GetPrinterOrientation() == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    int result = -1;
    const std::unique_ptr<vm_filters::CPreviewDocument> preview = vm_filters::ComposeForPreview(
        layout,
        [&record](qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attribute) {
            return record.Print(document, dc, attribute);
        },
        nullptr, result);
    EXPECT_EQ(result, 0);
    PageCalls pages;
    for (int page = 0; preview != nullptr && page < preview->PageCount(); ++page) {
        qmt_draw::CRecordingDC target;
        target.SetMapMode(qmt_draw::MM_LOMETRIC);
        EXPECT_TRUE(preview->DrawPage(page, target));
        pages.push_back(target.Calls());
    }
    return pages;
}

std::string Exported(CPlanHost& host, qmt_app_api::ReportRegistration& record, int format,
                     const std::filesystem::path& path)
{
    host.env.settings.SetString("ReportsExportPath", path.u16string().c_str());
    host.env.settings.SetInt("ReportsExportFormat", format);
    EXPECT_EQ(record.Export(), 0);
    return CScratchFolder::Read(path);
}

std::optional<Day> IsoDate(const std::u16string& text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const Day day = ParseDate(text, u"Y-m-d");
    return day > EmptyDayNumber ? std::optional<Day>(day) : std::nullopt;
}

// The row of an export that names one of the staff: its last name followed
// by its first name.
std::function<std::optional<std::u16string>(const std::vector<std::u16string>&)> StaffRow(int staffCount)
{
    return [staff = Staff(staffCount)](const std::vector<std::u16string>& row) -> std::optional<std::u16string> {
        for (const Person& p : staff)
            for (std::size_t i = 0; i + 1 < row.size(); ++i)
                if (row[i] == std::u16string(p.last.begin(), p.last.end()) &&
                    row[i + 1] == std::u16string(p.first.begin(), p.first.end()))
                    return p.Name();
        return std::nullopt;
    };
}

std::optional<std::u16string> KindRow(const std::vector<std::u16string>& row)
{
    for (const Kind& kind : kKinds)
        if (!row.empty() && row.front() == kind.name)
            return kind.name;
    return std::nullopt;
}

// A roster export's cell ("Ash | Alex | P1 | W"): the employee as the
// print names him.
std::vector<std::u16string> RosterEntry(const std::u16string& cell)
{
    const std::size_t bar = cell.find(u" | ");
    if (bar == std::u16string::npos)
        return {cell};
    const std::size_t next = cell.find(u" | ", bar + 3);
    const std::u16string first = cell.substr(bar + 3, next == std::u16string::npos ? std::u16string::npos : next - bar - 3);
    return {first.empty() ? cell.substr(0, bar) : cell.substr(0, bar) + u", " + first};
}

PlanCells Expected(const PlanRun& run)
{
    switch (run.family) {
    case Family::Schedule: return ScheduleCells(run.staff, run.first, run.last);
    case Family::Roster: return RosterCells(run.staff, run.first, run.last);
    case Family::Calendar: return ScheduleCells(run.staff, run.first, run.last);
    }
    return {};
}

// The plan's cells as the pages draw them.
PlanCells DrawnCells(const PlanRun& run, const PageCalls& pages, std::vector<std::string>& problems)
{
    if (run.family == Family::Calendar) {
        PlanCells cells;
        const std::vector<Person> staff = Staff(run.staff);
        for (std::size_t page = 0; page < pages.size(); ++page) {
            // Each employee's calendar on a page of its own, under a caption
            // that names him.
            std::u16string name;
            for (const qmt_draw::RecordedCall& call : pages[page])
                for (const Person& p : staff)
                    if (call.kind == qmt_draw::RecordedCall::Kind::DrawText && call.text == p.Name())
                        name = p.Name();
            const std::vector<plan_read::DrawnBlock> blocks = plan_read::ReadDrawnBlocks(plan_read::PlanTexts(pages[page]));
            if (blocks.size() != 1 || name.empty()) {
                problems.push_back("page " + std::to_string(page) + ": " + std::to_string(blocks.size()) +
                                   " calendars for " + std::string(name.begin(), name.end()));
                continue;
            }
            for (auto& [key, texts] : plan_read::CalendarCells(blocks.front(), 2024, name, problems))
                cells[key] = texts;
        }
        return cells;
    }
    std::vector<plan_read::DrawnBlock> blocks;
    for (const auto& page : pages) {
        for (plan_read::DrawnBlock& block : plan_read::ReadDrawnBlocks(plan_read::PlanTexts(page)))
            blocks.push_back(std::move(block));
    }
    if (run.family == Family::Schedule)
        return plan_read::DatedCells(blocks, run.first, problems);
    // A roster row is named on its first line; a piece continued from the
    // page before names its item with the continuation caption.
    return plan_read::DatedCells(blocks, run.first, problems, [](const std::u16string& caption) {
        for (const Kind& kind : kKinds)
            if (caption.find(kind.name) != std::u16string::npos)
                return std::u16string(kind.name);
        return caption.starts_with(u"S31510") ? std::u16string() : caption; // the plan texts' "S<id>"
    });
}

std::u16string Digits(int number)
{
    const std::string text = std::to_string(number);
    return std::u16string(text.begin(), text.end());
}

// A calendar export: per employee its caption rows (the last name, then the
// first name), a header row with the year and the days 1 to 31, and twelve
// month rows from January with a cell per day.
PlanCells CalendarExportCells(const plan_read::TableRows& rows, int staffCount)
{
    PlanCells cells;
    const std::vector<Person> staff = Staff(staffCount);
    std::u16string last, name;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::u16string>& row = rows[r];
        if (row.size() >= 2 && row[0] == u"text 51011:")
            last = row[1];
        if (row.size() >= 2 && row[0] == u"text 51012:")
            for (const Person& p : staff)
                if (last == std::u16string(p.last.begin(), p.last.end()) &&
                    row[1] == std::u16string(p.first.begin(), p.first.end()))
                    name = p.Name();
        bool header = row.size() >= 33;
        for (int day = 1; header && day <= 31; ++day)
            header = row[static_cast<std::size_t>(day + 1)] == Digits(day);
        if (!header)
            continue;
        const int year = std::stoi(std::string(row[1].begin(), row[1].end()));
        for (std::uint32_t month = 1; month <= 12 && r + month < rows.size(); ++month) {
            const std::vector<std::u16string>& days = rows[r + month];
            const DayNumber first = DateToDayNumber(month, 1, static_cast<std::uint32_t>(year));
            const DayNumber end = LastDayOfMonth(month, static_cast<std::uint32_t>(year));
            for (DayNumber date = first; date <= end && date - first + 2 < days.size(); ++date)
                if (!days[date - first + 2].empty())
                    cells[{name, date}].push_back(days[date - first + 2]);
        }
    }
    return cells;
}

PlanCells ExportedCells(const PlanRun& run, const std::string& bytes, char16_t delimiter, const std::string& path)
{
    const plan_read::TableRows rows =
        path.empty() ? plan_read::ReadDelimitedRows(bytes, delimiter) : plan_read::ReadWorkbookRows(path);
    if (run.family == Family::Calendar)
        return CalendarExportCells(rows, run.staff);
    if (run.family == Family::Roster)
        return plan_read::TableCells(rows, IsoDate, KindRow, RosterEntry);
    return plan_read::TableCells(rows, IsoDate, StaffRow(run.staff));
}


TEST(PlanOutputsTable, EveryPlanReadBackCellByCell)
{
    qmt_clock::CFixedClock clock(2024, 3, 15); // the dynamic ranges: March 2024
    const PlanRun runs[] = {
        {"schedule month", u"VM6ReportScheduleMonth", Family::Schedule,
         {{"ReportScheduleMonthMonth", 6}, {"ReportScheduleMonthYear", 2024}}, Date(2024, 7, 1), Date(2024, 7, 31)},
        {"schedule quarter", u"VM6ReportScheduleQuarter", Family::Schedule,
         {{"ReportScheduleQuarterQuarter", 1}, {"ReportScheduleQuarterYear", 2024}}, Date(2024, 4, 1),
         Date(2024, 6, 30)},
        {"schedule half year", u"VM6ReportScheduleHalfYear", Family::Schedule,
         {{"ReportScheduleHalfYearHalfYear", 0}, {"ReportScheduleHalfYearYear", 2024}}, Date(2024, 1, 1),
         Date(2024, 6, 30)},
        {"schedule year", u"VM6ReportScheduleYear", Family::Schedule, {{"ReportScheduleYearYear", 2024}},
         Date(2024, 1, 1), Date(2024, 12, 31)},
        {"schedule of the month of today", u"VM6ReportScheduleSpecial", Family::Schedule,
         {{"ReportScheduleSpecialDynamicStartDate", u"m"}, {"ReportScheduleSpecialDynamicEndDate", u"m+m-d"}},
         Date(2024, 3, 1), Date(2024, 3, 31)},
        {"schedule from a date to a date", u"VM6ReportScheduleMisc", Family::Schedule,
         {{"ReportScheduleMiscStartDate", Date(2024, 2, 20)}, {"ReportScheduleMiscEndDate", Date(2024, 4, 10)}},
         Date(2024, 2, 20), Date(2024, 4, 10)},
        {"schedule of seventy employees", u"VM6ReportScheduleMonth", Family::Schedule,
         {{"ReportScheduleMonthMonth", 1}, {"ReportScheduleMonthYear", 2024}}, Date(2024, 2, 1), Date(2024, 2, 29),
         70},
        {"roster from a date to a date", u"VM6ReportRosterMisc", Family::Roster,
         {{"ReportRosterMiscStartDate", Date(2024, 1, 29)}, {"ReportRosterMiscEndDate", Date(2024, 2, 20)}},
         Date(2024, 1, 29), Date(2024, 2, 20)},
        {"roster of the month of today", u"VM6ReportRosterSpecial", Family::Roster,
         {{"ReportRosterSpecialDynamicStartDate", u"m"}, {"ReportRosterSpecialDynamicEndDate", u"m+m-d"}},
         Date(2024, 3, 1), Date(2024, 3, 31)},
        // More items than the roster's first guess of a block holds.
        {"roster of six months", u"VM6ReportRosterMisc", Family::Roster,
         {{"ReportRosterMiscStartDate", Date(2024, 1, 1)}, {"ReportRosterMiscEndDate", Date(2024, 6, 30)}},
         Date(2024, 1, 1), Date(2024, 6, 30)},
        {"roster of seventy employees", u"VM6ReportRosterMisc", Family::Roster,
         {{"ReportRosterMiscStartDate", Date(2024, 5, 1)}, {"ReportRosterMiscEndDate", Date(2024, 5, 14)}},
         Date(2024, 5, 1), Date(2024, 5, 14), 70},
        {"calendar", u"VM6ReportCalendar", Family::Calendar, {{"ReportCalendarYear", 2024}}, Date(2024, 1, 1),
         Date(2024, 12, 31)},
        // Several periods stacked on a page, each block under its own time bar.
        {"schedule with several periods a page", u"VM6ReportScheduleQuarter", Family::Schedule,
         {{"ReportScheduleQuarterQuarter", 0},
          {"ReportScheduleQuarterYear", 2024},
          {"ReportScheduleQuarterPrinterDatePeriodPerPage", u"14d"},
          {"ReportScheduleQuarterPrinterEnableMultiplePeriodsPerPage", 1}},
         Date(2024, 1, 1), Date(2024, 3, 31)},
        {"roster with several periods a page", u"VM6ReportRosterMisc", Family::Roster,
         {{"ReportRosterMiscStartDate", Date(2024, 4, 3)},
          {"ReportRosterMiscEndDate", Date(2024, 5, 19)},
          {"ReportRosterMiscPrinterEnableMultiplePeriodsPerPage", 1}},
         Date(2024, 4, 3), Date(2024, 5, 19)},
    };

    // Every plan of the table of reports is among the runs, with every
    // output it offers.
    {
        CPlanHost host(3);
        for (const qmt_reports::ReportTableRow& row : qmt_reports::kReportTable) {
            const std::string_view prefix = row.settingsPrefix;
            const bool plan = prefix.starts_with("ReportRoster") || prefix.starts_with("ReportCalendar") ||
                              (prefix.starts_with("ReportSchedule") && !prefix.starts_with("ReportScheduleItems"));
            if (!plan)
                continue;
            const bool run = std::any_of(std::begin(runs), std::end(runs), [&](const PlanRun& r) {
                return std::u16string_view(r.identifier) == row.identifier;
            });
            EXPECT_TRUE(run) << prefix;
            const qmt_app_api::ReportRegistration* record = host.Record(row.identifier);
            ASSERT_NE(record, nullptr) << prefix;
            EXPECT_NE(record->Print, nullptr) << prefix;
            EXPECT_NE(record->Export, nullptr) << prefix;
            EXPECT_EQ(record->ExportFormats, qmt_app_api::ReportExportText | qmt_app_api::ReportExportCsv |
                                                 qmt_app_api::ReportExportXlsx)
                << prefix;
        }
    }

    CScratchFolder folder;
    for (const PlanRun& run : runs) {
        for (const Output output : {Output::Print, Output::Preview, Output::Text, Output::Csv, Output::Workbook}) {
            SCOPED_TRACE(std::string(run.name) + ", " + OutputName(output));
            CPlanHost host(run.staff);
            host.Apply(run.settings);
            qmt_app_api::ReportRegistration* record = host.Record(run.identifier);
            ASSERT_NE(record, nullptr);
            std::vector<std::string> problems;
            PlanCells cells;
            switch (output) {
            case Output::Print: cells = DrawnCells(run, Printed(*record), problems); break;
            case Output::Preview: cells = DrawnCells(run, Previewed(*record), problems); break;
            case Output::Text:
                cells = ExportedCells(run, Exported(host, *record, 1, folder / "plan.txt"), u'\t', "");
                break;
            case Output::Csv:
                cells = ExportedCells(run, Exported(host, *record, 2, folder / "plan.csv"), u',', "");
                break;
            case Output::Workbook: {
                const std::filesystem::path path = folder / "plan.xlsx";
                Exported(host, *record, 4, path);
                cells = ExportedCells(run, "", 0, path.string());
                break;
            }
            }
            for (const std::string& problem : problems)
                ADD_FAILURE() << problem;
            EXPECT_EQ(plan_read::Differences(Expected(run), Sorted(cells)), "");
        }
    }
}

} // namespace
