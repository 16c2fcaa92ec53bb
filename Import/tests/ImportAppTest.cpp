#include "ImportApp.h"

#include <FakeHost.h>
#include <MessageBox.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <gtest/gtest.h>

using namespace qmt_app_api;

namespace {

class ImportAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
    }
    void TearDown() override { qmt_platform::SetCurrentResources(nullptr); }

    CSettings m_settings;
    fake_host::CResources m_resources;
};

} // namespace

TEST_F(ImportAppTest, InitRegistersTheNineKindsInOrder)
{
    CImportApp app;
    PluginInfo info{};
    ASSERT_EQ(app.Init(&m_resources, 0, &info, fake_host::Resolver()), 1);
    EXPECT_EQ(std::u16string(info.description), u"text 40000");
    const auto& imports = fake_host::Host().dataImports;
    ASSERT_EQ(imports.size(), 9u);
    EXPECT_EQ(std::u16string(imports[0]->name), u"DataImportActualHoursBookings");
    EXPECT_EQ(std::u16string(imports[7]->name), u"DataImportScheduleNotes");
    EXPECT_EQ(std::u16string(imports[8]->name), u"DataImportTargetHoursBookings");
    EXPECT_EQ(app.GetSaveSettingsCallbackCount(), 11u);
    EXPECT_EQ(app.GetResourceIds().page[0], 1498);
    EXPECT_EQ(app.GetResourceIds().page[17], 42010);
    EXPECT_EQ(app.GetResourceIds().page[20], 0) << "an unknown index reads as 0";
    EXPECT_EQ(app.GetResourceIds().errorList[6], 42253);
    EXPECT_EQ(app.GetResourceIds().messages[5], 45200);
    EXPECT_EQ(app.OnKeyDispatch(0x41, false, true, false), 0);
}

TEST_F(ImportAppTest, FailedHandshakeRegistersNothing)
{
    struct Case
    {
        int reserved;
        bool resources;
        const char* missing;
        int result;
    };
    const Case cases[] = {{1, true, "", -1}, {0, false, "", -1}, {0, true, "VM6App_RegisterDataImport", 0}};
    for (const Case& c : cases) {
        fake_host::Reset();
        fake_host::Host().missing = c.missing;
        CImportApp app;
        PluginInfo info{};
        EXPECT_EQ(app.Init(c.resources ? &m_resources : nullptr, c.reserved, &info, fake_host::Resolver()),
                  c.result);
        EXPECT_TRUE(fake_host::Host().dataImports.empty());
        EXPECT_EQ(info.description[0], 0) << "the information record stays untouched";
        EXPECT_EQ(app.GetApi(), nullptr);
    }
}

TEST_F(ImportAppTest, SaveSettingsMarksHeaderKeysAndMappingsOnlyWhenAsked)
{
    CImportApp app;
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    app.OnSaveSettings(&m_settings);
    std::set<std::string> keys = m_settings.GetKeysToSave();
    EXPECT_EQ(keys.size(), 11u);
    EXPECT_EQ(keys.count("ImportScheduleNotesColumnHeader"), 1u);
    EXPECT_EQ(keys.count("ImportPreviewDlgLastSize"), 1u);
    EXPECT_EQ(keys.count("ImportErrorDlgLastSize"), 1u);
    EXPECT_EQ(keys.count("ImportScheduleNotesMapping"), 0u);
    m_settings.ClearKeysToSave();
    m_settings.SetBool("ImportChildBaseDlgSaveMapping", true);
    app.OnSaveSettings(&m_settings);
    EXPECT_EQ(m_settings.GetKeysToSave().size(), 20u);
    EXPECT_EQ(m_settings.GetKeysToSave().count("ImportTargetHoursBookingsMapping"), 1u);
}

TEST_F(ImportAppTest, KeysAndRunsOfAKind)
{
    EXPECT_EQ(ImportSettingKey(u"DataImportScheduleNotes", "Path"), "ImportScheduleNotesPath");
    EXPECT_EQ(ImportSettingKey(u"DataImportEmployees", "Mapping"), "ImportEmployeesMapping");
    CImportApp::Get().Init(&m_resources, 0, nullptr, fake_host::Resolver());
    ASSERT_FALSE(fake_host::Host().dataImports.empty());
    DataImportRegistration* kind = fake_host::Host().dataImports[0];
    // Without an open schedule a run is refused; it sent nothing and reports
    // failure, never the request result of a change the service accepted.
    std::vector<int> shown;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& box) {
        shown.push_back(box.stringId);
        return qmt_platform::IDOK;
    });
    int requestResult = 0;
    EXPECT_EQ(kind->run(&requestResult, false), ImportNotAllowed);
    EXPECT_EQ(requestResult, RequestNotSent);
    EXPECT_EQ(kind->run(nullptr, true), ImportNotAllowed);
    EXPECT_EQ(shown, (std::vector<int>{qmt_import::ImportNotAllowedStringId, qmt_import::ImportNotAllowedStringId}));
    char16_t caption[512] = {};
    EXPECT_EQ(kind->createPage(nullptr, 0, 0, caption), nullptr);
}
