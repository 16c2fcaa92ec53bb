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
#include <UserFormats.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <vector>

namespace report_tests {

// The plug-in bound to the fake host as the program binds it: `settings` as
// the host's store, these reports registered and `app` started; with a
// schedule's `data`, its data module as the host's and `settings` as the
// display formats' source too. UnbindReports puts back what it set.
inline void BindReports(qmt_settings::ISettings& settings, CReportsApp& app, fake_host::CResources& resources,
                        std::vector<ReportRegistrar> registrars, qmt_data::IData* data = nullptr)
{
    fake_host::Reset();
    fake_host::Host().settings = &settings;
    if (data != nullptr) {
        fake_host::Host().data = data;
        qmt_toolkit::SetDisplaySources({&settings, nullptr});
    }
    GetPluginRegistrars() = std::move(registrars);
    ASSERT_EQ(app.Init(&resources, 0, nullptr, fake_host::Resolver()), 1);
}

inline void UnbindReports()
{
    qmt_toolkit::SetDisplaySources({});
    qmt_platform::SetCurrentResources(nullptr);
    GetPluginRegistrars().clear();
}

class CReportPageTest : public ::testing::Test
{
protected:
    // Starts the plug-in with these reports registered.
    void Start(std::vector<ReportRegistrar> registrars)
    {
        BindReports(m_settings, m_app, m_resources, std::move(registrars));
    }
    void TearDown() override { UnbindReports(); }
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
