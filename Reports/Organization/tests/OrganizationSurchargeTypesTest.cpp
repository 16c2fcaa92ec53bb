// The surcharge types report on a small schedule: order and hidden types,
// weekday columns from the user's first day of the week or the one date,
// holiday rules, times taken modulo a day, the export, the page and the
// printed table.

#include "OrganizationSurchargeTypes.h"

#include "../../tests/ScratchFolder.h"

#include <FakeHost.h>
#include <PlanTestKit.h>
#include <RecordingDC.h>
#include <Report.h>
#include <ResourceLibrary.h>
#include <Time.h>
#include <UserFormats.h>
#include <gtest/gtest.h>
#include <map>
#include <qmt_data_surcharges.h>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;

namespace {

std::string Surcharge(int id, const std::string& name, int position, const std::string& days, int rule,
                      const std::string& date = "null", bool hidden = false)
{
    static const char* const keys[] = {"on_monday", "on_tuesday", "on_wednesday", "on_thursday",
                                       "on_friday", "on_saturday", "on_sunday"};
    std::string members = "\"id\": " + std::to_string(id) + ", \"name\": \"" + name +
                          "\", \"position\": " + std::to_string(position) +
                          ", \"start_at\": \"22:00\", \"end_at\": \"06:00\", \"holiday_rule\": " +
                          std::to_string(rule) + ", \"date\": " + date + (hidden ? ", \"hidden\": true" : "");
    for (std::size_t day = 0; day < 7; ++day)
        members += std::string(", \"") + keys[day] + "\": " + (days[day] == 'y' ? "true" : "false");
    return members;
}

class SurchargeTypesReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmt_platform::SetCurrentResources(&m_resources);
        qmt_toolkit::SetDisplaySources({&m_environment.settings, nullptr});
        m_environment.settings.SetInt("FirstDayOfWeekAlways", 6);
    }
    void TearDown() override
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    ReportHost Host()
    {
        ReportHost host;
        host.settings = &m_environment.settings;
        host.data = &m_environment.data;
        return host;
    }
    qmt_data::ISurchargeType* Type(int id)
    {
        qmt_data::ISurchargeTypes* types = m_environment.data.GetSurchargeTypes();
        for (std::int32_t i = 0; i < types->GetCount(); ++i)
            if (types->GetAt(i)->GetID() == id)
                return types->GetAt(i);
        return nullptr;
    }

    // Position 1: "night" and "Night" alike but for case, by id; the dated
    // "Eve" and the hidden "Attic" first.
    CPlanTestEnvironment m_environment{CFixtureSchedule()
                                           .Group(1, "All")
                                           .Add("surcharge_type", Surcharge(5, "Night", 1, "nnnnnyy", 3))
                                           .Add("surcharge_type", Surcharge(2, "night", 1, "yyyyynn", 0))
                                           .Add("surcharge_type", Surcharge(3, "Eve", 0, "nnnnnyn", 1, "\"2024-12-31\""))
                                           .Add("surcharge_type", Surcharge(4, "Attic", 0, "yyyyyyy", 2, "null", true))};
    fake_host::CResources m_resources;
    CScratchFolder m_folder;
};

} // namespace

TEST_F(SurchargeTypesReport, OrderedByPositionNameAndIdWithoutHidden)
{
    const auto ids = [this] {
        CReportOrganizationSurchargeTypesBase report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<std::int32_t> result;
        for (qmt_data::ISurchargeType* type : report.GetSurchargeTypes())
            result.push_back(type->GetID());
        return result;
    };
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{3, 2, 5}));
    m_environment.settings.SetInt("ReportOrganizationSurchargeTypesExcludeHidden", 0);
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{4, 3, 2, 5}));
}

TEST_F(SurchargeTypesReport, WeekdaysFromTheFirstDayOfTheWeekOrTheDateAndTheHolidayRule)
{
    CReportOrganizationSurchargeTypesBase report(qmt_app_api::ReportOutputPrint, Host());
    const auto lines = report.Lines();
    ASSERT_EQ(lines.size(), 3u);
    const std::u16string none;
    const auto day = [](int weekday) { return qmt_platform::ResString(1000 + weekday); };
    // The week starts on Sunday: Monday to Friday leave the first and the
    // last cell empty.
    EXPECT_TRUE(lines[1].weekdays ==
                (std::vector<std::u16string>{none, day(0), day(1), day(2), day(3), day(4), none}));
    EXPECT_TRUE(lines[1].date.empty());
    EXPECT_TRUE(lines[2].weekdays == (std::vector<std::u16string>{day(6), none, none, none, none, none, day(5)}));
    EXPECT_TRUE(lines[0].weekdays.empty()) << "a dated type shows its date instead";
    EXPECT_FALSE(lines[0].date.empty());
    EXPECT_TRUE(lines[1].holidayRule == qmt_platform::ResString(52640));
    EXPECT_TRUE(lines[0].holidayRule == qmt_platform::ResString(52641));
    EXPECT_TRUE(lines[2].holidayRule.empty()) << "an unknown rule";
}

TEST_F(SurchargeTypesReport, ExportWritesFlagsMondayFirstOrTheDateAndTimesWithinTheDay)
{
    Type(2)->SetStartAt(-60);
    const std::filesystem::path path = m_folder / "surcharges.txt";
    m_environment.settings.SetString("ReportsExportPath", path.u16string().c_str());
    m_environment.settings.SetInt("ReportsExportFormat", 1);
    m_environment.settings.SetInt("ReportsExportCsvCodepage", 65001);
    CReportOrganizationSurchargeTypesExport report(Host(), &m_resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    const std::string text = CScratchFolder::Read(path);
    // Times in the user's time format.
    const auto time = [](int minutes) {
        qmt_date_time::TTime value;
        value.empty = false;
        value.minutes = minutes;
        const std::u16string text = value.Format(qmt_toolkit::GetUserTimeFormat().c_str());
        return std::string(text.begin(), text.end());
    };
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "text 51000\ttext 52620\ttext 52622\ttext 52623\ttext 52625\ttext 1020\ttext 1021\ttext 1022\t"
              "text 1023\ttext 1024\ttext 1025\ttext 1026\ttext 52626");
    EXPECT_NE(text.find("\n2\tnight\t" + time(23 * 60) + "\t" + time(6 * 60) + "\t\t1\t1\t1\t1\t1\t0\t0\ttext 52640"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t\t\t\t\t\t\ttext 52641"), std::string::npos) << "the date, seven empty cells: " << text;
    const std::string last = "\n5\tNight\t" + time(22 * 60) + "\t" + time(6 * 60) + "\t\t0\t0\t0\t0\t0\t1\t1\t";
    const std::size_t found = text.find(last);
    ASSERT_NE(found, std::string::npos) << text;
    const std::size_t after = found + last.size();
    EXPECT_TRUE(after == text.size() || text[after] == '\n' || text[after] == '\r') << "an unknown rule is empty: " << text;
}

TEST_F(SurchargeTypesReport, PageSpansTheDateAndShowsNoDataWithoutTypes)
{
    const std::filesystem::path path = m_folder / "surcharges.html";
    m_environment.settings.SetString("ReportsHtmlPath", path.u16string().c_str());
    {
        CReportOrganizationSurchargeTypesHtml report(Host(), &m_resources, nullptr);
        ASSERT_EQ(report.Run(), 0);
    }
    std::string page = CScratchFolder::Read(path);
    EXPECT_NE(page.find("colspan=\"7\""), std::string::npos) << page;
    EXPECT_EQ(page.find("text 50901"), std::string::npos);

    for (int id : {2, 3, 5})
        Type(id)->SetHidden(true);
    CReportOrganizationSurchargeTypesHtml report(Host(), &m_resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    page = CScratchFolder::Read(path);
    EXPECT_NE(page.find("text 50901"), std::string::npos) << page;
}

namespace {

// The boxes the first page draws each text in (a cell's inner box, a line
// each), in drawing order.
std::map<std::u16string, std::vector<qmt_draw::RECT>> DrawnBoxes(qmt_print_lib::CReport& document)
{
    qmt_draw::CRecordingDC target;
    target.SetMapMode(qmt_draw::MM_LOMETRIC);
    document.DrawPage(0, &target, nullptr);
    std::map<std::u16string, std::vector<qmt_draw::RECT>> boxes;
    for (const auto& call : target.Calls())
        if (call.kind == qmt_draw::RecordedCall::Kind::DrawText)
            boxes[call.text].push_back(call.rect);
    return boxes;
}

} // namespace

// The printed table as the page shows it: the weekday columns from the
// user's first day of the week (Sunday), a dated type's date across all
// seven of them, and every holiday rule in the last column, under its title.
TEST_F(SurchargeTypesReport, PrintSpansTheDateAcrossTheWeekdaysAndKeepsTheRuleLast)
{
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportOrganizationSurchargeTypesPrint print(Host(), &m_resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    const auto boxes = DrawnBoxes(document);
    const auto box = [&](int id) {
        const auto found = boxes.find(qmt_platform::ResString(id));
        EXPECT_TRUE(found != boxes.end() && found->second.size() == 1) << "text " << id << " drawn once";
        return found != boxes.end() ? found->second.front() : qmt_draw::RECT{};
    };
    // "Night" on Saturday and Sunday: the first and the last weekday column.
    const qmt_draw::RECT sunday = box(1006);
    const qmt_draw::RECT saturday = box(1005);
    // "night" from Monday to Friday, a column each, in order between them.
    int left = sunday.right;
    for (int day = 1000; day <= 1004; ++day) {
        const qmt_draw::RECT weekday = box(day);
        EXPECT_GE(weekday.left, left) << day;
        EXPECT_LE(weekday.right, saturday.left) << day;
        left = weekday.right;
    }
    // "Eve"'s date across the seven columns, as their title is.
    const std::u16string date = print.Lines().front().date;
    ASSERT_FALSE(date.empty());
    ASSERT_EQ(boxes.count(date), 1u);
    const qmt_draw::RECT dated = boxes.at(date).front();
    EXPECT_EQ(dated.left, sunday.left);
    EXPECT_EQ(dated.right, saturday.right);
    const qmt_draw::RECT weekdaysTitle = box(52624);
    EXPECT_EQ(weekdaysTitle.left, sunday.left);
    EXPECT_EQ(weekdaysTitle.right, saturday.right);
    // The rules of "night" (0) and "Eve" (1) in the last column.
    const qmt_draw::RECT ruleTitle = box(52626);
    for (int rule : {52640, 52641}) {
        const qmt_draw::RECT drawn = box(rule);
        EXPECT_EQ(drawn.left, ruleTitle.left) << rule;
        EXPECT_EQ(drawn.right, ruleTitle.right) << rule;
        EXPECT_GE(drawn.left, saturday.right) << rule;
    }
}
