/*
 * Tests CPluginApp against the fake host: the Init handshake, the progress sink, the application
 * name, the calendar text ids, key dispatch and the exception guard. The fixture resets the fake
 * host and points it at its own settings object before each test. CTestApp supplies the hooks that
 * CPluginApp leaves abstract and records what Init did with them.
 */
#include "PluginApp.h"

#include "FakeHost.h"

#include <Settings.h>
#include <WorkProgress.h>
#include <qmt_app_api_progress.h>
#include <string>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qmt_app_api;

namespace {

// The smallest concrete application: registrations counts the runs of RunRegistrations, and
// adopted shows whether Init got as far as AdoptResources.
class CTestApp : public CPluginApp
{
public:
    CTestApp() : CPluginApp(u"Test") {}
    int registrations = 0;
    IResourceModule* adopted = nullptr;

protected:
    int DescriptionStringId() const override { return 777; }
    void AdoptResources(IResourceModule* resources) override { adopted = resources; }
    void RunRegistrations() override { ++registrations; }
    // Any address inside the test program will do, since Init uses it only to find the module
    // whose version record it reads.
    const void* ModuleAddress() const override { return reinterpret_cast<const void*>(&fake_host::Reset); }
};

// Counts each call through user, taken or not, so a test can tell which handlers were asked.
bool TakeF1(unsigned key, bool, bool, bool, void* user)
{
    ++*static_cast<int*>(user);
    return key == 0x70;
}

class PluginAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset has to come first, because it would clear the settings pointer set next.
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
    }
    CSettings m_settings;
    fake_host::CResources m_resources;
};

} // namespace

TEST_F(PluginAppTest, HandshakeChecksArgumentsThenBindsThenRegisters)
{
    struct Case
    {
        int reserved;
        bool withResources;
        const char* missing;
        int result;
        bool bound;
        int registrations;
    };
    // The two missing names are the last and the first that Bind resolves, so a failure at either
    // end of the chain is covered. Both must leave no API object and run no registrations.
    const Case cases[] = {
        {0, true, "", 1, true, 1},
        {1, true, "", -1, false, 0},
        {0, false, "", -1, false, 0},
        {0, true, "VM6App_LogMessage", 0, false, 0},
        {0, true, "VM6App_GetData", 0, false, 0},
    };
    for (const Case& c : cases) {
        fake_host::Host().missing = c.missing;
        CTestApp app;
        // Zeroed here, so an empty description after a failed Init shows that the record was not
        // written.
        PluginInfo info{};
        EXPECT_EQ(
            app.Init(c.withResources ? &m_resources : nullptr, c.reserved, &info, fake_host::Resolver()),
            c.result);
        EXPECT_EQ(app.GetApi() != nullptr, c.bound);
        EXPECT_EQ(app.registrations, c.registrations);
        if (c.result == 1) {
            // Init asks the resources for DescriptionStringId, 777, and the fake module answers
            // "text 777".
            EXPECT_EQ(std::u16string(info.description), u"text 777");
            EXPECT_EQ(app.adopted, &m_resources);
        } else {
            EXPECT_EQ(info.description[0], 0) << "the information record stays empty";
        }
        // Only the -1 cases are checked: a failed binding comes after AdoptResources, so there the
        // resources are already adopted.
        if (c.result == -1) {
            EXPECT_EQ(app.adopted, nullptr) << "nothing changes on bad arguments";
        }
    }
}

namespace {

// A host's progress sink as the program's: it tells the process's sink.
bool HostSideProgress(std::int64_t done, std::int64_t total, int flags)
{
    return qmt_toolkit::ReportWorkProgress(done, total, flags);
}
// Init resolves this getter first and then calls it to obtain the sink itself.
VM6App_WorkProgressFunction GetHostSideProgress()
{
    return &HostSideProgress;
}

} // namespace

// A plug-in follows the host's progress sink, but not one inside its own
// module (a test program that plays the host): that sink is the plug-in's
// own, and following it would make a step call itself without end.
TEST_F(PluginAppTest, TheHostsProgressSinkIsFollowedOnlyFromAnotherModule)
{
    // Starts from no sink, so a sink found after Init could only come from Init. The previous one
    // is put back at the end because it is shared by the whole process.
    const qmt_toolkit::WorkProgressSink before = qmt_toolkit::SetWorkProgressSink(nullptr);
    const HostResolver fake = fake_host::Resolver();
    HostResolver withProgress = fake;
    // Adds the one optional export and passes other names on, so the 18 required ones still bind.
    withProgress.resolve = [fake](ModuleHandle module, const char* name) -> void* {
        if (std::string(name) == "VM6App_GetWorkProgress")
            return reinterpret_cast<void*>(&GetHostSideProgress);
        return fake.resolve(module, name);
    };
    CTestApp app;
    PluginInfo info{};
    ASSERT_EQ(app.Init(&m_resources, 0, &info, withProgress), 1);
    EXPECT_EQ(qmt_toolkit::GetWorkProgressSink(), nullptr);
    EXPECT_TRUE(qmt_toolkit::ReportWorkProgress(1, 2)) << "nobody watches; the step returns";
    qmt_toolkit::SetWorkProgressSink(before);
}

TEST_F(PluginAppTest, AppNameTakenFromTheHostUnlessEmpty)
{
    CTestApp app;
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    // No "AppName" has been set yet, so the name from the constructor stays.
    app.OnStart();
    EXPECT_EQ(app.GetName(), u"Test");
    m_settings.SetString("AppName", u"Roster Planner");
    app.OnStart();
    EXPECT_EQ(app.GetName(), u"Roster Planner");
    m_settings.SetString("AppName", u"");
    app.OnStart();
    EXPECT_EQ(app.GetName(), u"Roster Planner") << "an empty name changes nothing";
    // The main frame handed over at start-up is kept.
    int frame = 0;
    // The address of a local int serves as a window handle because OnMainWindowInit only stores
    // it.
    EXPECT_EQ(app.OnMainWindowInit(&frame, nullptr, nullptr), 1);
    EXPECT_EQ(app.GetMainWindow(), &frame);
}

TEST_F(PluginAppTest, CalendarNamesOnlyWithoutLocalisedNames)
{
    CTestApp app;
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    // The localised case must run first: SetCalendarTexts returns early there without clearing, so
    // month ids set by an earlier call would remain and the check for 0 would fail.
    m_settings.SetBool("UseLocalizedNamesInCalendarControl", true);
    app.SetCalendarTexts();
    EXPECT_EQ(app.GetCalendarTextIds().calendarCaptions[2], 2502);
    EXPECT_EQ(app.GetCalendarTextIds().checkListNone, 2556);
    EXPECT_EQ(app.GetCalendarTextIds().monthNames[0], 0);
    m_settings.SetBool("UseLocalizedNamesInCalendarControl", false);
    app.SetCalendarTexts();
    EXPECT_EQ(app.GetCalendarTextIds().monthNames[0], 900);
    // The ids are a base plus the index: 900 + 11 for the last month and 1000 + 6 for the last
    // weekday.
    EXPECT_EQ(app.GetCalendarTextIds().monthNames[11], 911);
    EXPECT_EQ(app.GetCalendarTextIds().weekdayNames[6], 1006);
}

TEST_F(PluginAppTest, KeysGoToHandlersInOrderUntilOneTakesThem)
{
    CTestApp app;
    EXPECT_EQ(app.OnKeyDispatch(0x70, false, false, false), 0) << "no handler";
    int first = 0, second = 0;
    app.AddKeyHandler(&TakeF1, &first);
    app.AddKeyHandler(&TakeF1, &second);
    // The first handler takes the key, so the loop ends there and second stays 0.
    EXPECT_EQ(app.OnKeyDispatch(0x70, false, false, false), 1);
    EXPECT_EQ(second, 0);
    // Neither handler takes this key, so both are asked: first goes from 1 to 2 and second from 0
    // to 1.
    EXPECT_EQ(app.OnKeyDispatch(0x41, false, true, false), 0);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(PluginAppTest, GuardedExportTurnsExceptionsIntoTheFailureValue)
{
    CTestApp app;
    // Log reaches the fake host only through a bound API; without Init the line would go to
    // standard error and the log would stay empty.
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    const int result =
        GuardedExport(app, "VM6Plugin_OnStart", -7, []() -> int { throw std::runtime_error("boom"); });
    EXPECT_EQ(result, -7);
    ASSERT_EQ(fake_host::Host().log.size(), 1u);
    EXPECT_EQ(fake_host::Host().log[0], u"VM6Plugin_OnStart failed: boom");
    // Without an exception the body's own result comes back, not the failure value.
    EXPECT_EQ(GuardedExport(app, "x", 0, [] { return 5; }), 5);
}
