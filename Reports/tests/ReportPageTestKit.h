#pragma once
// What the tests of report settings pages share: the plug-in started with
// the reports under test, a page opened and loaded as the host's reports
// dialog does, its values saved, and a picture of it for a look.

#include "FakeReportsDialog.h"
#include "ReportsApp.h"

#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <QWidget>
#include <ReportEntry.h>
#include <ResourceLibrary.h>
#include <CheckedSettings.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <vector>

namespace report_tests {


class CReportPageTest : public ::testing::Test
{
protected:
    // Starts the plug-in with these reports registered.
    void Start(std::vector<ReportRegistrar> registrars)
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
    void Save(QWidget& page) { SavePage(page); }
    // A saved number, -99 when the key holds none (the test's own read: a
    // flag reads as 0 or 1).
    int Int(const char* key)
    {
        setting_kinds::CTestsOwnReads own;
        return m_settings.GetSetting(key, true)->GetInt(-99);
    }

    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    setting_kinds::CCheckedSettings<CSettings> m_settings;
    fake_host::CResources m_resources;
    CReportsApp m_app;
    QWidget m_parent;
};

} // namespace report_tests
