#include "ScheduleFixture.h"
#include "RosterFixture.h"
#include "CalendarFixture.h"

#include <CalendarOutputs.h>
#include <RosterReports.h>
#include <SchedulePeriodReports.h>
#include <ReportTestKit.h>
#include <gtest/gtest.h>
#include <iostream>

using namespace qmt_reports;

namespace {

std::string N(const std::u16string& s) { return std::string(s.begin(), s.end()); }

void Dump(qmt_print_lib::CReport& document)
{
    for (int page = 0; page < document.GetPageCount(); ++page) {
        std::cout << "=== page " << page << "\n";
        for (const auto& c : report_test::PageCalls(document, page)) {
            if (c.kind == qmt_draw::RecordedCall::Kind::DrawText)
                std::cout << "T '" << N(c.text) << "' " << c.rect.left << "," << c.rect.top << " " << c.rect.right << "," << c.rect.bottom << " fmt " << c.format << "\n";
            else if (c.kind == qmt_draw::RecordedCall::Kind::TextLine)
                std::cout << "  L '" << N(c.text) << "' " << c.deviceX << "," << c.deviceY << (c.clipped ? " clipped" : "") << "\n";
            else
                std::cout << "    K" << int(c.kind) << " " << c.rect.left << "," << c.rect.top << " " << c.rect.right << "," << c.rect.bottom << " " << c.from.x << "," << c.from.y << "-" << c.to.x << "," << c.to.y << "\n";
        }
    }
}

TEST(Explore, Schedule)
{
    schedule_test::Fixture f;
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportScheduleHalfYearPrint print(f.Host(), &f.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    document.BeginDC(&dc, nullptr);
    Dump(document);
}

TEST(Explore, Roster)
{
    roster_test::RosterEnvironment m;
    m.SetRange(1, 10);
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportRosterMiscPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    document.BeginDC(&dc, nullptr);
    Dump(document);
}

TEST(Explore, Calendar)
{
    calendar_test::CalendarEnvironment m;
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportCalendarPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    document.BeginDC(&dc, nullptr);
    Dump(document);
}

} // namespace
