// Every key the reports read is listed in the program's table of keys with
// its kind and its default: every report of the table of reports has its
// settings page opened, loaded and saved as the host's reports dialog does,
// then is printed (every page drawn), written as HTML and exported, once
// with no key set and once with every listed key holding a value of another
// kind than it holds. The store of the tests checks each typed read against
// the table as it happens; the reports must survive the values of another
// kind, and every key they read must be in the table.

#include "FakeReportsDialog.h"
#include "ReportPageTestKit.h"
#include "ReportsApp.h"
#include "ScratchFolder.h"

#include <CheckedSettings.h>
#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <MessageBox.h>
#include <PlanTestKit.h>
#include <RecordingDC.h>
#include <Report.h>
#include <ReportEntry.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <UserFormats.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// A schedule with something of everything the reports list in March 2026.
plan_test::CFixtureSchedule KeysSweepSchedule()
{
    using plan_test::Day;
    plan_test::CFixtureSchedule s;
    s.Group(1, "Clinic").Group(2, "Ward", 1, 1);
    s.Employee(1, "Ash", "Alex", Day(1990, 3, 12)).Employee(2, "Birch", "Bo");
    for (int id = 1; id <= 2; ++id)
        s.Employment(id, id, Day(2026, 1, 1)).Membership(id, id, 2, Day(2026, 1, 1));
    s.Model(1, "11111000").WorkingTime(1, 1, 1, Day(2026, 1, 1));
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8).ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8);
    s.LeaveType(1, "Vacation", "V", "\"entitled\": true");
    s.Workplace(1, "Desk", "D");
    s.Holiday(1, Day(2026, 3, 17), "Feast");
    s.FixedShift(1, 1, 1, Day(2026, 3, 2), 0, 1).FixedShift(2, 2, 2, Day(2026, 3, 3));
    s.Absence(3, 2, 1, Day(2026, 3, 4));
    s.Note(4, 1, Day(2026, 3, 5), "Call back");
    s.LeaveBan(5, 2, Day(2026, 3, 20), Day(2026, 3, 21), "Audit");
    s.Add("surcharge_type", "\"id\": 1, \"name\": \"Night\", \"position\": 1, \"start_at\": \"20:00\", "
                            "\"end_at\": \"06:00\", \"holiday_rule\": 0, \"date\": null, \"on_monday\": true");
    s.Add("shift_cycle", "\"id\": 1, \"name\": \"Week A\", \"length\": 1, \"unit\": 1, \"position\": 1");
    return s;
}

class ReportSettingKeysSweep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_schedule.Loaded());
        m_schedule.LogIn(40, 0);
        ASSERT_NO_FATAL_FAILURE(
            report_tests::BindReports(m_store, m_app, m_resources, ReportTable(), &m_schedule.data));
    }
    void TearDown() override { report_tests::UnbindReports(); }

    // Every report: its page loaded and saved, then printed, written and
    // exported as its settings say, answering every message.
    void RunEveryReport()
    {
        qmt_platform::CScopedMessageBoxHook answer(
            [](const qmt_platform::MessageBoxRequest&) { return qmt_platform::IDOK; });
        for (qmt_app_api::ReportRegistration* record : fake_host::Host().reports) {
            ASSERT_NE(record, nullptr);
            SCOPED_TRACE(std::string(record->Identifier, record->Identifier + std::char_traits<char16_t>::length(
                                                                                     record->Identifier)));
            char16_t names[512] = {};
            auto* page = static_cast<QWidget*>(record->CreatePage(&m_dialog, 0, 0, names));
            ASSERT_NE(page, nullptr);
            report_tests::LoadPage(*page);
            report_tests::SavePage(*page);
            delete page;
            // The page saved its own keys: the run reads what the table says
            // of every other one.
            if (m_otherKinds)
                setting_kinds::StoreValuesOfAnotherKind(m_store);
            m_store.SetString("ReportsHtmlPath", (m_folder / "report.htm").u16string().c_str());
            m_store.SetString("ReportsExportPath", (m_folder / "report.txt").u16string().c_str());
            m_store.SetBool("ReportsCreationShowErrorMessages", false);
            if (record->GetPrinterOrientation != nullptr)
                record->GetPrinterOrientation();
            if (record->Print != nullptr) {
                qmt_draw::CRecordingDC dc;
                qmt_print_lib::CReport document;
                record->Print(&document, &dc, nullptr);
                document.BeginDC(&dc, nullptr);
                for (int i = 0; i < document.GetPageCount() && i < 20; ++i)
                    document.DrawPage(i, &dc, nullptr);
                document.EndDC();
            }
            if (record->CreateHtml != nullptr)
                record->CreateHtml();
            if (record->Export != nullptr)
                record->Export();
        }
    }

    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    plan_test::CPlanTestEnvironment m_schedule{KeysSweepSchedule()};
    setting_kinds::CCheckedSettings<CSettings> m_store;
    fake_host::CResources m_resources;
    CReportsApp m_app;
    report_tests::CFakeReportsDialog m_dialog;
    CScratchFolder m_folder;
    bool m_otherKinds = false;
};

} // namespace

TEST_F(ReportSettingKeysSweep, EveryKeyTheReportsReadIsListedAndReadAsItsKind)
{
    // Every report of the table runs.
    ASSERT_FALSE(fake_host::Host().reports.empty());
    setting_kinds::ForgetReads();
    RunEveryReport();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
    m_otherKinds = true;
    setting_kinds::ForgetReads();
    RunEveryReport();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
}
