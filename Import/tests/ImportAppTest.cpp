/*
 * Tests CImportApp against a fake host: what Init registers and returns, which settings are marked
 * for saving, and what a kind's run does with and without an open schedule. The tests reach the
 * kinds as a host would, by calling Init with the fake resolver and reading the records left in
 * the host's dataImports. That host is shared state, so the fixture resets it before each test and
 * lends it the fixture's settings.
 */
#include "ImportApp.h"

#include <FakeHost.h>
#include <MasterDataTestData.h>
#include <MessageBox.h>
#include <StandardErrorCapture.h>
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
    // The current resources must not outlive m_resources, which goes away with the fixture.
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
    // The fake resources answer a string id with "text" and the number, so this shows that id
    // 40000 was looked up.
    EXPECT_EQ(std::u16string(info.description), u"text 40000");
    const auto& imports = fake_host::Host().dataImports;
    // Asserted, not expected: the loop below indexes this list and would read past the end of a
    // shorter one.
    ASSERT_EQ(imports.size(), 9u);
    // Name, the page's folder and title, and the description of the posted change.
    const struct
    {
        const char16_t* name;
        int category, title, description;
    } expected[] = {
        {u"DataImportActualHoursBookings", 43501, 44500, 44510},
        {u"DataImportEmployees", 43501, 44301, 44350},
        {u"DataImportGroups", 43500, 44200, 44220},
        {u"DataImportHolidays", 43502, 44000, 44020},
        {u"DataImportLeaveEntitlements", 43501, 44400, 44420},
        {u"DataImportScheduleAbsences", 43503, 44800, 44810},
        {u"DataImportScheduleFixedShifts", 43503, 44750, 44760},
        {u"DataImportScheduleNotes", 43503, 44700, 44710},
        {u"DataImportTargetHoursBookings", 43501, 44520, 44530},
    };
    ASSERT_EQ(GetImportKinds().size(), 9u);
    // The host's records and the kind table are compared at the same index, so a new kind must
    // take the same place in both and in the expected rows, which are sorted by name.
    for (std::size_t i = 0; i < 9; ++i) {
        const ImportKind& kind = GetImportKinds()[i];
        EXPECT_EQ(std::u16string(imports[i]->name), expected[i].name) << i;
        EXPECT_EQ(std::u16string(kind.name), expected[i].name) << i;
        EXPECT_EQ(kind.categoryStringId, expected[i].category) << i;
        EXPECT_EQ(kind.titleStringId, expected[i].title) << i;
        EXPECT_EQ(kind.descriptionStringId, expected[i].description) << i;
    }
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
    // A nonzero reserved value or null resources give -1; a host function that cannot be resolved
    // gives 0.
    const Case cases[] = {{1, true, "", -1}, {0, false, "", -1}, {0, true, "VM6App_RegisterDataImport", 0}};
    for (const Case& c : cases) {
        fake_host::Reset();
        fake_host::Host().missing = c.missing;
        CImportApp app;
        PluginInfo info{};
        EXPECT_EQ(app.Init(c.resources ? &m_resources : nullptr, c.reserved, &info, fake_host::Resolver()),
                  c.result);
        EXPECT_TRUE(fake_host::Host().dataImports.empty());
        // The record was zeroed above, so any description written by Init would show here.
        EXPECT_EQ(info.description[0], 0) << "the information record stays untouched";
        EXPECT_EQ(app.GetApi(), nullptr);
    }
}

TEST_F(ImportAppTest, SaveSettingsMarksHeaderKeysAndMappingsOnlyWhenAsked)
{
    CImportApp app;
    // The information record is optional: Init succeeds with a null pointer.
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    app.OnSaveSettings(&m_settings);
    std::set<std::string> keys = m_settings.GetKeysToSave();
    EXPECT_EQ(keys.size(), 11u);
    EXPECT_EQ(keys.count("ImportScheduleNotesColumnHeader"), 1u);
    EXPECT_EQ(keys.count("ImportPreviewDlgLastSize"), 1u);
    EXPECT_EQ(keys.count("ImportErrorDlgLastSize"), 1u);
    EXPECT_EQ(keys.count("ImportScheduleNotesMapping"), 0u);
    // Marks left from the first call would hide a key that the second call fails to mark.
    m_settings.ClearKeysToSave();
    m_settings.SetBool("ImportChildBaseDlgSaveMapping", true);
    app.OnSaveSettings(&m_settings);
    // The 11 keys from before and one mapping for each of the 9 kinds: 11 + 9 = 20.
    EXPECT_EQ(m_settings.GetKeysToSave().size(), 20u);
    EXPECT_EQ(m_settings.GetKeysToSave().count("ImportTargetHoursBookingsMapping"), 1u);
}

TEST_F(ImportAppTest, KeysAndRunsOfAKind)
{
    // A settings key is the kind's name without its leading "Data", followed by the suffix.
    EXPECT_EQ(ImportSettingKey(u"DataImportScheduleNotes", "Path"), "ImportScheduleNotesPath");
    EXPECT_EQ(ImportSettingKey(u"DataImportEmployees", "Mapping"), "ImportEmployeesMapping");
    // A run receives only a result pointer and a flag, no app, so the shared object is initialised
    // here in place of a local one.
    CImportApp::Get().Init(&m_resources, 0, nullptr, fake_host::Resolver());
    ASSERT_FALSE(fake_host::Host().dataImports.empty());
    DataImportRegistration* kind = fake_host::Host().dataImports[0];
    // Without an open schedule a run is refused; it sent nothing and reports
    // failure, never the request result of a change the service accepted.
    std::vector<int> shown;
    // Answers each box at once, so no run waits for a user, and keeps the string ids in the order
    // shown.
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& box) {
        shown.push_back(box.stringId);
        return qmt_platform::IDOK;
    });
    // Starts at 0, the result of an accepted request, so RequestNotSent below must come from the
    // run itself.
    int requestResult = 0;
    EXPECT_EQ(kind->run(&requestResult, false), ImportNotAllowed);
    EXPECT_EQ(requestResult, RequestNotSent);
    // A caller may pass no result pointer. The refusal shows its message in the automatic run as
    // well.
    EXPECT_EQ(kind->run(nullptr, true), ImportNotAllowed);
    EXPECT_EQ(shown, (std::vector<int>{qmt_import::ImportNotAllowedStringId, qmt_import::ImportNotAllowedStringId}));
    char16_t caption[512] = {};
    EXPECT_EQ(kind->createPage(nullptr, 0, 0, caption), nullptr);
}

// A kind's run as the host's import dialog and automatic import call it: a
// fresh import object of the kind posts the file's rows as one change under
// the kind's description and hands back the request's result.
TEST_F(ImportAppTest, ARunPostsTheFileUnderTheKindsDescription)
{
    qmt_data::CData data;
    ASSERT_TRUE(data.Load(u"{}", false, nullptr, nullptr));
    data.SetCurrentUser(1, true, qmt_data::RightsFull);
    masterdata_test::CRecordingRest rest;
    // The open schedule that the refused runs of the test above lacked.
    fake_host::Host().data = &data;
    fake_host::Host().rest = &rest;
    m_settings.SetString("ImportHolidaysPath", u"data/holidays-de.csv");
    m_settings.SetBool("ImportHolidaysColumnHeader", true);
    // Each position is an import column and its number the file column, counted from 1, that feeds
    // it: the first import column reads the file's second field, the second reads its first.
    m_settings.SetString("ImportHolidaysMapping", u"2,1");
    m_settings.SetString("ImportFileDelimiter", u";");
    m_settings.SetString("ImportDateFormat", u"d.m.Y");
    ASSERT_EQ(CImportApp::Get().Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    DataImportRegistration* holidays = nullptr;
    for (DataImportRegistration* record : fake_host::Host().dataImports)
        if (std::u16string_view(record->name) == u"DataImportHolidays")
            holidays = record;
    ASSERT_NE(holidays, nullptr);
    qmt_platform::CScopedMessageBoxHook hook([](const qmt_platform::MessageBoxRequest&) { return qmt_platform::IDOK; });
    for (const bool automatic : {false, true}) {
        // Cleared in each pass, so that the count of one post below belongs to this run alone.
        rest.posts.clear();
        // A value the run is not expected to give, so the 0 checked below must have been written
        // by it.
        int requestResult = -5;
        CStandardErrorCapture standardError;
        EXPECT_EQ(holidays->run(&requestResult, automatic), ImportSucceeded) << automatic;
        // An automatic run has nobody to answer: its success goes to standard error.
        EXPECT_EQ(standardError.Text().contains("text 4520"), automatic) << standardError.Text().toStdString();
        EXPECT_EQ(requestResult, 0) << automatic;
        ASSERT_EQ(rest.posts.size(), 1u) << automatic;
        // 44020 is the description id the first test expects for holidays, not the title id 44000.
        EXPECT_EQ(rest.posts[0].description, u"text 44020") << automatic;
        // A holiday name in the posted document shows that the file's rows got there, not just an
        // empty change.
        EXPECT_NE(rest.posts[0].changes.find(u"Neujahr"), std::u16string::npos) << automatic;
    }
    // The host still points at data and rest, which are locals of this test, so it is reset before
    // they are destroyed.
    fake_host::Reset();
}
