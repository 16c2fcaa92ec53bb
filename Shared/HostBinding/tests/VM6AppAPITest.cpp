/*
 * Checks how CVM6AppAPI::Bind fills its function pointers from a HostResolver, which supplies the
 * main module and looks up names in it. FakeHost answers with marker addresses and counts
 * look-ups, so the tests can tell which name each member came from and where binding stopped.
 */
#include "VM6AppAPI.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>

using qmt_app_api::CVM6AppAPI;
using qmt_app_api::HostResolver;

namespace {

// Only the addresses matter: element i stands for ExportNames[i] and is never called.
int g_marker[18];

// A fake host: each export resolves to its own marker address, except the
// names listed as missing. Counts the look-ups.
struct FakeHost
{
    std::string missing;
    int lookups = 0;
    void* module = &g_marker;

    // Both lambdas capture this, so the FakeHost must outlive the resolver; a later change to
    // missing or module still takes effect.
    HostResolver Resolver()
    {
        return {[this] { return module; },
                [this](void* m, const char* name) -> void* {
                    EXPECT_EQ(m, module);
                    // Counted before the missing check, so the failing look-up is included.
                    ++lookups;
                    if (missing == name)
                        return nullptr;
                    for (int i = 0; i < 18; ++i) {
                        if (std::strcmp(CVM6AppAPI::ExportNames[i], name) == 0)
                            return &g_marker[i];
                    }
                    return nullptr;
                }};
    }
};

} // namespace

TEST(VM6AppAPI, BindsAllExportsInMemberOrder)
{
    FakeHost host;
    CVM6AppAPI api;
    ASSERT_TRUE(api.Bind(host.Resolver()));
    EXPECT_EQ(host.lookups, 18);
    EXPECT_EQ(api.HostModule, host.module);
    EXPECT_EQ(reinterpret_cast<void*>(api.GetData), &g_marker[0]);
    EXPECT_EQ(reinterpret_cast<void*>(api.RegisterView), &g_marker[6]);
    EXPECT_EQ(reinterpret_cast<void*>(api.RegisterCommand), &g_marker[12]);
    EXPECT_EQ(reinterpret_cast<void*>(api.LogMessage), &g_marker[17]);
}

TEST(VM6AppAPI, MissingExportFailsAndKeepsEarlierMembers)
{
    struct Case
    {
        const char* missing;
        int lookups;
    };
    // Binding must stop at the first missing name: VM6App_RegisterCommand has index 12, so 12
    // successes and one failure make 13.
    const Case cases[] = {{"VM6App_GetData", 1}, {"VM6App_RegisterCommand", 13}, {"VM6App_LogMessage", 18}};
    for (const Case& c : cases) {
        FakeHost host;
        host.missing = c.missing;
        CVM6AppAPI api;
        EXPECT_FALSE(api.Bind(host.Resolver())) << c.missing;
        EXPECT_EQ(host.lookups, c.lookups) << c.missing;
        EXPECT_EQ(api.HostModule, nullptr);
        EXPECT_FALSE(api.IsBound());
    }
    FakeHost host;
    host.missing = "VM6App_LogMessage";
    CVM6AppAPI api;
    api.Bind(host.Resolver());
    EXPECT_NE(api.CreateReport, nullptr);
    EXPECT_EQ(api.LogMessage, nullptr);
}

TEST(VM6AppAPI, BindingTwiceResolvesNothing)
{
    FakeHost host;
    CVM6AppAPI api;
    ASSERT_TRUE(api.Bind(host.Resolver()));
    // A second Bind that resolved again would fail here and push the count past 18.
    host.missing = "VM6App_GetData";
    EXPECT_TRUE(api.Bind(host.Resolver()));
    EXPECT_EQ(host.lookups, 18);
}

TEST(VM6AppAPI, NoMainModuleFails)
{
    FakeHost host;
    host.module = nullptr;
    CVM6AppAPI api;
    EXPECT_FALSE(api.Bind(host.Resolver()));
    EXPECT_EQ(host.lookups, 0);
}

TEST(VM6AppAPI, TestProgramWithoutHostExportsCannotBind)
{
    CVM6AppAPI api;
    EXPECT_FALSE(api.Bind());
}
