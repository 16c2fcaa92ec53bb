// The plug-ins (views and reports) hold a copy of the display helpers of
// their own; after VM6Plugin_OnStart it reads the host's configuration and
// the profile of the host's logged-in user, as the host's own copy does, so
// that the program shows one date and time format everywhere.

#include "FakeHost.h"
#include "PluginApp.h"
#include "PluginDisplay.h"

#include <DayNumber.h>
#include <Settings.h>
#include <UserFormats.h>
#include <gtest/gtest.h>

using namespace qmt_app_api;

namespace {

class CFormatsApp final : public CPluginApp
{
public:
    CFormatsApp() : CPluginApp(u"Test") {}

protected:
    int DescriptionStringId() const override { return 1; }
    void AdoptResources(IResourceModule*) override {}
    void RunRegistrations() override {}
    const void* ModuleAddress() const override { return this; }
};

class CNoStrings final : public IResourceModule
{
public:
    const char16_t* GetString(int) override { return u""; }
    const char16_t* GetRoot() override { return u":"; }
    int Reserved() override { return 0; }
};

} // namespace

TEST(PluginDisplayFormats, ThePluginFollowsTheHostsPreferences)
{
    struct Case
    {
        const char16_t* dateFormat;
        const char16_t* timeFormat;
        const char16_t* date; // 31 December 2026
    };
    const Case cases[] = {
        {u"Y-m-d", u"H:i", u"2026-12-31"},
        {u"m/d/Y", u"h:i A", u"12/31/2026"},
    };
    for (const Case& c : cases) {
        fake_host::Reset();
        CSettings settings;
        settings.SetString("DateFormatAlways", c.dateFormat);
        settings.SetString("TimeFormatAlways", c.timeFormat);
        fake_host::Host().settings = &settings;
        CNoStrings resources;
        CFormatsApp app;
        ASSERT_EQ(app.Init(&resources, 0, nullptr, fake_host::Resolver()), 1);
        qmt_toolkit::SetDisplaySources({});
        app.OnStart();
        EXPECT_EQ(qmt_toolkit::GetUserDateFormat(), c.dateFormat);
        EXPECT_EQ(qmt_toolkit::GetUserTimeFormat(), c.timeFormat);
        EXPECT_EQ(FormatDate(DateToDayNumber(12, 31, 2026), qmt_toolkit::GetUserDateFormat().c_str()), c.date);
        // The plug-in lets go of the host's store when it ends.
        RemoveHostDisplaySources();
        EXPECT_EQ(qmt_toolkit::GetToolkitSettings(), nullptr);
        fake_host::Host().settings = nullptr;
    }
}
