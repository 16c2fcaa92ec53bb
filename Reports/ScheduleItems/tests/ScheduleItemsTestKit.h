#pragma once
// What the tests of the schedule-item lists share: the fixture around a
// hand-built schedule, a resource module that answers "S<id>" for every
// string, and the exports run into the test's folder and read back (text,
// calendar events).

#include <PlanTestKit.h>
#include <ReportExportBase.h>
#include <ResourceLibrary.h>
#include <ScheduleItemsKit.h>
#include <Report.h>
#include <Unicode.h>
#include <WrittenFiles.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace schedule_items_test {

using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;

class CIdStrings : public qmt_app_api::IResourceModule
{
public:
    const char16_t* GetString(int id) override
    {
        const std::string text = "S" + std::to_string(id);
        m_last.assign(text.begin(), text.end());
        return m_last.c_str();
    }
    const char16_t* GetRoot() override { return u":"; }
    int Reserved() override { return 0; }

private:
    std::u16string m_last;
};

// One calendar event as the tests compare it: start and end as
// "YYYY-MM-DD HH:MM" (end empty for a date-only event), and the summary.
struct Event
{
    std::string start;
    std::string end;
    std::u16string summary;
    bool operator==(const Event&) const = default;
};

inline std::string Stamp(const std::tm& time, bool withTime)
{
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
                  time.tm_hour, time.tm_min);
    return withTime ? std::string(text) : std::string(text, 10);
}

inline std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << event.start << " / " << event.end << " / " << std::string(event.summary.begin(), event.summary.end());
}

struct Fixture
{
    Fixture(const CFixtureSchedule& schedule, std::string prefix) : environment(schedule), prefix(std::move(prefix))
    {
        EXPECT_TRUE(environment.Loaded());
        qmt_platform::SetCurrentResources(&strings);
        environment.settings.SetString("DateFormatAlways", u"Y-m-d");
        environment.settings.SetString("TimeFormatAlways", u"H:i");
        environment.settings.SetString("ReportsEmployeeDisplayNameFormat", u"%{lastname}");
        environment.settings.SetString("ReportsExportCalendarEmployeeDisplayNameFormat", u"%{lastname}");
        environment.settings.SetBool("ReportsExportCaption", false);
        environment.settings.SetString("ReportsExportPath", path.u16string().c_str());
    }
    ~Fixture() { qmt_platform::SetCurrentResources(nullptr); }

    void Set(const char* name, DayNumber day) { environment.settings.SetDate((prefix + name).c_str(), int(day)); }
    void Set(const char* name, int value) { environment.settings.SetInt((prefix + name).c_str(), value); }
    void Set(const char* name, bool value) { environment.settings.SetBool((prefix + name).c_str(), value); }
    void Set(const char* name, const char16_t* value)
    {
        environment.settings.SetString((prefix + name).c_str(), value);
    }
    void Range(DayNumber start, DayNumber end)
    {
        Set("StartDate", start);
        Set("EndDate", end);
    }
    qmt_reports::ReportHost Host()
    {
        qmt_reports::ReportHost host;
        host.settings = &environment.settings;
        host.data = &environment.data;
        return host;
    }
    qmt_data::IEmployee* Employee(int id) { return environment.Employee(id); }

    // The tab-separated export, line by line ("\r" dropped).
    template <typename Report> std::string Export()
    {
        environment.settings.SetInt("ReportsExportFormat", 1);
        qmt_reports::CScheduleItemsExport<Report> out(Host(), &strings, nullptr);
        EXPECT_EQ(out.Run(), 0);
        std::ifstream file(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::erase(text, '\r');
        return text;
    }
    // The calendar export's events, in order, read back from its file.
    template <typename Report> std::vector<Event> Events()
    {
        environment.settings.SetInt("ReportsExportFormat", 8);
        qmt_reports::CScheduleItemsExport<Report> out(Host(), &strings, nullptr);
        out.Begin();
        static_cast<const Report&>(out).WriteEvents(out);
        out.Save();
        std::vector<Event> events;
        for (const std::vector<std::string>& lines : written_files::ReadCalendarEvents(path)) {
            Event& event = events.emplace_back();
            for (const std::string& line : lines) {
                if (line.starts_with("DTSTART"))
                    event.start = CalendarStamp(line);
                else if (line.starts_with("DTEND") && line.find("VALUE=DATE") == std::string::npos)
                    event.end = CalendarStamp(line);
                else if (line.starts_with("SUMMARY:"))
                    event.summary = qmt_unicode_lib::Utf8ToWide(CalendarText(line.substr(8)));
            }
        }
        return events;
    }
    // "YYYY-MM-DD" of a date's value, "YYYY-MM-DD HH:MM" of a time's.
    static std::string CalendarStamp(const std::string& line)
    {
        const std::string value = line.substr(line.find(':') + 1);
        std::string stamp = value.substr(0, 4) + "-" + value.substr(4, 2) + "-" + value.substr(6, 2);
        if (value.size() > 8)
            stamp += " " + value.substr(9, 2) + ":" + value.substr(11, 2);
        return stamp;
    }
    // A TEXT value with its escapes undone.
    static std::string CalendarText(const std::string& value)
    {
        std::string text;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                ++i;
                text.push_back(value[i] == 'n' ? '\n' : value[i]);
            } else {
                text.push_back(value[i]);
            }
        }
        return text;
    }

    CPlanTestEnvironment environment;
    std::string prefix;
    CIdStrings strings;
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "schedule-items-report.txt";
};

// The ids of the employees in the report's order.
inline std::vector<int> Ids(const std::vector<qmt_data::IEmployee*>& employees)
{
    std::vector<int> ids;
    for (qmt_data::IEmployee* employee : employees)
        ids.push_back(employee->GetID());
    return ids;
}

// How a report's print hooks style a list table of three columns as the
// period-list print base builds it: a subheading row (one cell across the
// columns, class "subheading"), an item row and an amount row (class
// "amount"). Wrap and ellipsis as the styles store them (kInherit unset).
struct PrintListStyle
{
    std::vector<bool> firstCellIndented; // subheading, item, amount
    int bodyWrap;
    int bodyEllipsis;
    int subheadingWrap;
    int lastCellWrap;     // the item row's last cell
    int lastCellEllipsis;
    friend bool operator==(const PrintListStyle&, const PrintListStyle&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const PrintListStyle& s)
{
    out << "{indented";
    for (bool indented : s.firstCellIndented)
        out << ' ' << indented;
    return out << ", body wrap " << s.bodyWrap << " ellipsis " << s.bodyEllipsis << ", subheading wrap "
               << s.subheadingWrap << ", last cell wrap " << s.lastCellWrap << " ellipsis " << s.lastCellEllipsis
               << '}';
}

inline PrintListStyle StylePrintList(const qmt_reports::CReportScheduleItemsListBase& report)
{
    qmt_print_lib::CReport document;
    std::unique_ptr<qmt_print_lib::ITable> table(document.CreateTable(0, 0, 2000, 0));
    table->SetColumnCount(3);
    qmt_print_lib::ITableRow* subheading = table->GetBody()->AddRow(-1);
    subheading->AddTag(u"subheading");
    subheading->AddCell(u"Adams", -1)->SetColumnSpan(3);
    qmt_print_lib::ITableRow* item = table->GetBody()->AddRow(-1);
    qmt_print_lib::ITableRow* amount = table->GetBody()->AddRow(-1);
    amount->AddTag(u"amount");
    for (qmt_print_lib::ITableRow* row : {item, amount})
        for (const char16_t* text : {u"Mon", u"8.00", u"Early"})
            row->AddCell(text, -1);
    const std::vector<qmt_print_lib::ITableRow*> rows{subheading, item, amount};
    report.StylePrintTableBeforeList(*table, rows);
    report.StylePrintTableAfterList(*table, rows);
    return {{subheading->GetCell(0)->HasTag(u"indented"), item->GetCell(0)->HasTag(u"indented"),
             amount->GetCell(0)->HasTag(u"indented")},
            table->GetBody()->GetStyle()->GetWordWrap(),
            table->GetBody()->GetStyle()->GetEllipsis(),
            subheading->GetStyle()->GetWordWrap(),
            item->GetCell(2)->GetStyle()->GetWordWrap(),
            item->GetCell(2)->GetStyle()->GetEllipsis()};
}

} // namespace schedule_items_test
