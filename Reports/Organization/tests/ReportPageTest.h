#pragma once
// A test of report settings pages as the host's reports dialog drives them:
// the reports of the plug-in's registrars registered with a fake host, a
// page opened through its record and loaded, the page's data saved.

#include "ReportsApp.h"

#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <ReportEntry.h>
#include <ReportsChildBaseDlg.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdint>
#include <vector>

namespace report_test {

class CReportPageTest : public ::testing::Test
{
protected:
    // Registers the reports, as the plug-in's initialiser would.
    void RegisterReports(std::vector<ReportRegistrar> registrars)
    {
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
        GetPluginRegistrars() = std::move(registrars);
        ASSERT_EQ(m_app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    }
    void TearDown() override
    {
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
    }
    template <class Entry> typename Entry::Page& OpenPage()
    {
        char16_t names[512];
        auto* page = static_cast<typename Entry::Page*>(
            qmt_reports::RegistrationRecord<Entry>().CreatePage(&m_parent, 0, 0, names));
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(qmt_controls::SendWindowMessage(page, qmt_reports::WM_REPORT_PAGE_LOAD, 0, 0), 1);
        return *page;
    }
    void Save(QWidget& page)
    {
        bool saved = false;
        qmt_controls::SendWindowMessage(&page, qmt_reports::WM_REPORT_PAGE_EXCHANGE, 1, 0);
        qmt_controls::SendWindowMessage(&page, qmt_reports::WM_REPORT_PAGE_SAVE,
                                        reinterpret_cast<std::uintptr_t>(&saved), 0);
    }
    int Int(const char* key) { return m_settings.GetSetting(key, true)->GetInt(-99); }

    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    CSettings m_settings;
    fake_host::CResources m_resources;
    CReportsApp m_app;
    QWidget m_parent;
};

} // namespace report_test
