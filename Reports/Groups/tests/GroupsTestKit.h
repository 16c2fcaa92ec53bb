#pragma once
// The small schedule the group reports' tests run on, and a fixture that
// installs it with the fake resources (texts read "text <id>") and a folder
// for the files the outputs write.
//
//   1 All
//   +- 2 North (N)         bans 10, 13; periods 20, 23
//   |  +- 4 Ward <4> (W4)  bans 11, 15; period 21
//   +- 3 South             ban 12 (open end); period 22
//
// The report range of the tests is 2024.

#include "../../tests/ReportTestKit.h"
#include "../../tests/ScratchFolder.h"

#include <FakeHost.h>
#include <PlanTestKit.h>
#include <RecordingDC.h>
#include <Report.h>
#include <ReportBase.h>
#include <ReportPrintBase.h>
#include <ReportsApp.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <string>
#include <vector>

namespace group_test {

using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;

inline CFixtureSchedule GroupSchedule()
{
    CFixtureSchedule schedule;
    schedule.Group(1, "All")
        .Group(2, "North", 1, 1, "\"short_name\": \"N\"")
        .Group(3, "South", 1, 2)
        .Group(4, "Ward <4>", 2, 1, "\"short_name\": \"W4\"")
        .LeaveBan(10, 2, Day(2024, 3, 1), Day(2024, 3, 10), "Spring")
        .LeaveBan(11, 4, Day(2023, 12, 20), Day(2024, 1, 5), "Turn of the year")
        .LeaveBan(12, 3, Day(2024, 2, 1), 0, "Open & ended")
        .LeaveBan(13, 2, Day(2023, 11, 1), Day(2023, 12, 31), "Before")
        .LeaveBan(15, 4, Day(2024, 1, 1), Day(2024, 1, 1), "On the start")
        .SpecialPeriod(20, 2, Day(2024, 5, 1), Day(2024, 5, 31), "May", 0xFF0000)
        .SpecialPeriod(21, 4, Day(2024, 4, 1), Day(2024, 4, 2), "Audit", 0x0000FF)
        .SpecialPeriod(22, 3, Day(2024, 7, 1), 0, "Summer", 0x00FF00)
        .SpecialPeriod(23, 2, Day(2023, 6, 1), Day(2023, 12, 31), "Last year", 0x808080);
    return schedule;
}

// Whether the texts hold the wanted ones in this order (others between).
inline ::testing::AssertionResult InOrder(const std::vector<std::u16string>& texts,
                                          const std::vector<std::u16string>& wanted)
{
    auto at = texts.begin();
    for (const std::u16string& text : wanted) {
        at = std::find(at, texts.end(), text);
        if (at == texts.end())
            return ::testing::AssertionFailure()
                   << "missing or out of order: " << std::string(text.begin(), text.end());
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// The texts of the pages' drawing calls, in drawing order.
inline std::vector<std::u16string> TextsOf(const std::vector<std::vector<qmt_draw::RecordedCall>>& pages)
{
    std::vector<std::u16string> texts;
    for (const auto& page : pages)
        for (const qmt_draw::RecordedCall& call : page)
            if (call.kind == qmt_draw::RecordedCall::Kind::DrawText ||
                call.kind == qmt_draw::RecordedCall::Kind::TextLine)
                texts.push_back(call.text);
    return texts;
}

class CGroupReportTest : public ::testing::Test
{
protected:
    explicit CGroupReportTest(const CFixtureSchedule& schedule = GroupSchedule()) : m_environment(schedule) {}

    void SetUp() override
    {
        qmt_platform::SetCurrentResources(&m_resources);
        qmt_toolkit::SetDisplaySources({&m_environment.settings, nullptr});
        Settings().SetInt("ReportsExportCsvCodepage", 65001);
    }
    void TearDown() override
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }

    decltype(CPlanTestEnvironment::settings)& Settings() { return m_environment.settings; }
    qmt_reports::ReportHost Host()
    {
        qmt_reports::ReportHost host;
        host.settings = &m_environment.settings;
        host.data = &m_environment.data;
        return host;
    }
    // The groups of the reports dialog, by id ("2,3").
    void Select(const char16_t* ids, bool unionMode = true)
    {
        Settings().SetString("ReportsSelectedGroupsByID", ids);
        Settings().SetBool("ReportsSelectedGroupsUnion", unionMode);
    }
    // The report range of the period lists.
    void Range(const char* prefix, std::uint32_t start, std::uint32_t end)
    {
        Settings().SetDate((std::string(prefix) + "StartDate").c_str(), static_cast<int>(start));
        Settings().SetDate((std::string(prefix) + "EndDate").c_str(), static_cast<int>(end));
    }
    // Runs an export or HTML output into the folder and answers the file.
    template <class Output> std::string Write(const char* name, int format = 1)
    {
        const std::filesystem::path path = m_folder / name;
        Settings().SetString("ReportsExportPath", path.u16string().c_str());
        Settings().SetString("ReportsHtmlPath", path.u16string().c_str());
        Settings().SetInt("ReportsExportFormat", format);
        Output output(Host(), &m_resources, nullptr);
        EXPECT_EQ(output.Run(), 0) << name;
        return CScratchFolder::Read(path);
    }

    // Prints the report as the host's print does and answers every drawing
    // call of each page.
    template <class Print>
    std::vector<std::vector<qmt_draw::RecordedCall>> Printed(const ReportResourceIds* ids = nullptr)
    {
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        Print print(Host(), &m_resources, ids, qmt_reports::PrintSession{});
        EXPECT_EQ(print.Print(&document, &dc, nullptr), 0);
        document.BeginDC(&dc, nullptr);
        std::vector<std::vector<qmt_draw::RecordedCall>> pages;
        for (int page = 0; page < document.GetPageCount(); ++page)
            pages.push_back(report_test::PageCalls(document, page));
        return pages;
    }

    // The texts of every page, in drawing order.
    template <class Print> std::vector<std::u16string> PrintedTexts() { return TextsOf(Printed<Print>()); }

    CPlanTestEnvironment m_environment;
    fake_host::CResources m_resources;
    CScratchFolder m_folder;
};

} // namespace group_test
