/*
 * Runs the plug-in's application object against a fake host and checks what its start registers,
 * which resource ids it fills in, and how it reacts to a closing schedule. The fixture binds its
 * own settings and events to the fake host first; a test then adds registrars, calls Init and,
 * where events or control texts matter, OnInitialized, in that order. The registrar list, the
 * counter and the control texts are shared by the whole process, so they are reset to keep the
 * tests apart.
 */
#include "ReportsApp.h"

#include <AppEvents.h>
#include <ControlWrappers.h>
#include <FakeHost.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <gtest/gtest.h>

using namespace qmt_app_api;

namespace {

int g_registrations = 0;
void CountingRegistrar(CPluginApp& app)
{
    ++g_registrations;
    app.AddSaveSettingsCallback(
        [](qmt_settings::ISettings* settings) { settings->MarkKeyToSave("ReportTest"); });
}

class ReportsAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
        fake_host::Host().events = &m_events;
        g_registrations = 0;
        // Leaves just the registrars a test adds itself, so that the counter and the number of
        // callbacks are exact.
        GetPluginRegistrars().clear();
    }
    void TearDown() override
    {
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
    }

    // The fake host gets the addresses of the settings and events. As members they outlive the
    // application object, which is a local of the test.
    CAppEvents m_events;
    CSettings m_settings;
    fake_host::CResources m_resources;
};

} // namespace

TEST_F(ReportsAppTest, InitRegistersAndFillsTheTables)
{
    GetPluginRegistrars().push_back(&CountingRegistrar);
    CReportsApp app;
    PluginInfo info{};
    ASSERT_EQ(app.Init(&m_resources, 0, &info, fake_host::Resolver()), 1);
    EXPECT_EQ(std::u16string(info.description), u"text 50000");
    EXPECT_EQ(g_registrations, 1);
    ReportResourceIds& ids = app.GetResourceIds();
    EXPECT_EQ(ids.reportTexts[0], 50300);
    EXPECT_EQ(ids.reportTexts[3], 50962);
    const int captions[] = {50901, 50900, 51200, 51201, 51100, 51101, 51250, 51251,
                            51252, 51260, 50910, 51085, 51061, 51010, 51013, 51014};
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(ids.captions[index], captions[index]) << "caption " << index;
    const int html[] = {50700, 51011, 51012, 51013, 51300};
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(ids.htmlStrings[index], html[index]) << "HTML text " << index;
    const int extraText[] = {1512, 1332, 1022, 1333, 1334};
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(ids.extraTextDialog[index], extraText[index]) << "extra-text editor " << index;
    // The five texts of header and footer fields, then the continuation template.
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(ids.printStrings[index], 50720 + index) << "print text " << index;
    EXPECT_EQ(ids.printStrings[5], 50800);
    EXPECT_EQ(ids.htmlStrings[4], 51300);
    EXPECT_EQ(ids.extraTextDialog[0], 1512);
    EXPECT_EQ(ids.captions[99], 0) << "an unknown index reads as 0";
    // What a report run takes from the bound host and the application object.
    const qmt_reports::ReportHost host = qmt_reports::ReportHost::FromApp(app);
    EXPECT_EQ(host.settings, &m_settings);
    EXPECT_EQ(host.reportTexts, &ids.reportTexts);
    // The extra-text editor's callback follows those of the reports.
    ASSERT_EQ(app.GetSaveSettingsCallbackCount(), 2u);
    // Runs both callbacks, the registrar's and the editor's. The keys come back as a set, so this
    // shows that both ran but not in which order.
    app.OnSaveSettings(&m_settings);
    EXPECT_EQ(m_settings.GetKeysToSave(),
              (std::set<std::string>{"ReportTest", "ReportsExtraTextDlgLastSize"}));
}

TEST_F(ReportsAppTest, BadArgumentsOrMissingExportRegisterNothing)
{
    GetPluginRegistrars().push_back(&CountingRegistrar);
    CReportsApp wrongReserved;
    // Init tells the failures apart: -1 for a reserved argument other than 0, and 0 for an export
    // the resolver does not find. The counter still at 0 shows that neither got as far as the
    // registrar.
    EXPECT_EQ(wrongReserved.Init(&m_resources, 1, nullptr, fake_host::Resolver()), -1);
    fake_host::Host().missing = "VM6App_RegisterReport";
    CReportsApp unbound;
    EXPECT_EQ(unbound.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 0);
    EXPECT_EQ(g_registrations, 0);
    EXPECT_EQ(unbound.GetApi(), nullptr);
}

TEST_F(ReportsAppTest, ClosingAScheduleForgetsItsReportSelections)
{
    CReportsApp app;
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    ASSERT_EQ(app.OnInitialized(), 1);
    for (const char* key :
         {"ReportOrganizationShiftCycleSelection", "ReportScheduleItemsSurchargeTimesSurchargeTypeSelection",
          "ReportEmployeesLeaveRequestLeaveTypeID", "ReportsOutput"})
        m_settings.SetString(key, u"1");
    m_events.Fire(AppEventScheduleClosing, false);
    // Four keys were set; the three selections made for the schedule are gone and ReportsOutput is
    // left.
    EXPECT_EQ(m_settings.GetCount(), 1);
    EXPECT_TRUE(m_settings.Exists("ReportsOutput", false));
    EXPECT_EQ(app.OnKeyDispatch(0x41, false, false, false), 0);
}

// The plug-in's own copy of the calendar and check-list controls (those of
// the report pages) shows the texts the host's show: the month and weekday
// names of the resources unless the system's localised names are asked for.
TEST_F(ReportsAppTest, InitializedGivesThePagesControlsTheHostsTexts)
{
    struct Case
    {
        const char* localisedNames; // null: not set
        int firstMonth, lastWeekday;
    };
    const Case cases[] = {{nullptr, 900, 1006}, {"0", 900, 1006}, {"1", 0, 0}};
    for (const Case& c : cases) {
        // Both the texts and the key are put back, or a case would start from what the one before
        // it left and could pass without OnInitialized doing anything.
        qmt_controls::ResetApplicationControlTexts();
        m_settings.Remove("UseLocalizedNamesInCalendarControl");
        if (c.localisedNames != nullptr)
            m_settings.SetBool("UseLocalizedNamesInCalendarControl", *c.localisedNames == '1');
        CReportsApp app;
        ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
        ASSERT_EQ(app.OnInitialized(), 1);
        const qmt_controls::ApplicationControlTexts& texts = qmt_controls::ApplicationTexts();
        EXPECT_EQ(texts.calendarCaptions[0], 2500);
        EXPECT_EQ(texts.checkListAll, 2555);
        EXPECT_EQ(texts.monthNames[0], c.firstMonth) << (c.localisedNames ? c.localisedNames : "unset");
        // Month ids run on from January, so December is 900 + 11 = 911; with localised names there
        // is no id and both read 0.
        EXPECT_EQ(texts.monthNames[11], c.firstMonth ? 911 : 0);
        EXPECT_EQ(texts.weekdayNames[6], c.lastWeekday);
    }
    qmt_controls::ResetApplicationControlTexts();
}
