// Where the service and its web application are: the address setting read as
// scheme, host, port and path prefix, plain http only on a loopback address,
// and the web application's pages built on the address of their own setting.
#include "RestTestSupport.h"
#include "ServiceAddress.h"

#include <gtest/gtest.h>

using namespace qmt_rest;
using namespace qmt_rest::test;

namespace {

TEST(ServiceAddress, ReadAsSchemeHostPortAndPrefix)
{
    const struct
    {
        const char16_t* url;
        bool secure;
        const char16_t* host;
        std::uint16_t port;
        const char16_t* prefix;
        const char16_t* base;
    } cases[] = {
        {u"https://example.org", true, u"example.org", 443, u"", u"https://example.org/"},
        {u"https://example.org/", true, u"example.org", 443, u"", u"https://example.org/"},
        {u"https://example.org/api", true, u"example.org", 443, u"api/", u"https://example.org/api/"},
        {u"https://example.org/v/api//", true, u"example.org", 443, u"v/api/", u"https://example.org/v/api/"},
        {u"HTTPS://example.org:8443/", true, u"example.org", 8443, u"", u"https://example.org:8443/"},
        {u"https://example.org:65535/", true, u"example.org", 65535, u"", u"https://example.org:65535/"},
        {u"http://127.0.0.1:8080/", false, u"127.0.0.1", 8080, u"", u"http://127.0.0.1:8080/"},
        {u"http://127.255.0.9/x/", false, u"127.255.0.9", 80, u"x/", u"http://127.255.0.9/x/"},
    };
    for (const auto& c : cases) {
        const ServiceAddress address = ServiceAddress::Parse(c.url);
        SCOPED_TRACE(Narrow(c.url));
        ASSERT_TRUE(address.valid);
        EXPECT_EQ(address.secure, c.secure);
        EXPECT_EQ(Narrow(address.host), Narrow(c.host));
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(Narrow(address.prefix), Narrow(c.prefix));
        EXPECT_EQ(Narrow(address.base), Narrow(c.base));
    }
}

TEST(ServiceAddress, RefusedAddresses)
{
    for (const char16_t* url : {
             // Plain http off the loopback address, and every other scheme.
             u"http://example.org/", u"http://127.0.0.256/", u"http://127.1/", u"http://128.0.0.1/",
             u"ftp://example.org/",
             // Nothing the address cannot carry to every request: a user, a query, a fragment.
             u"https://user:secret@example.org/", u"https://example.org/?x=1", u"https://example.org/#top",
             // Ports out of range or not plain digits; no host.
             u"https://example.org:0/", u"https://example.org:65536/", u"https://example.org:+80/",
             u"https://example.org:8x/", u"https:///", u""})
        EXPECT_FALSE(ServiceAddress::Parse(url).valid) << Narrow(url);
}

TEST(ServiceAddress, LoopbackHosts)
{
    for (const char16_t* host : {u"127.0.0.1", u"127.0.0.0", u"127.255.255.255", u"::1", u"[::1]"})
        EXPECT_TRUE(IsLoopbackHost(host)) << Narrow(host);
    for (const char16_t* host : {u"localhost", u"127.0.0", u"127.0.0.1.5", u"127.0.0.256", u"127.0.0.-1",
                                 u"127.0.0.+1", u"127..0.1", u"127.0.0.0001", u"128.0.0.1", u"::2", u""})
        EXPECT_FALSE(IsLoopbackHost(host)) << Narrow(host);
}

// The web application's pages: on the service's address unless the setting
// names another; a setting that is no valid address gives no page at all
// (never the service's address in its place).
TEST(ServiceAddress, WebApplicationPagesFollowTheirSetting)
{
    EnsureApplication();
    const struct
    {
        const char16_t* setting; // null: not set
        const char16_t* page;
    } cases[] = {
        {nullptr, u"https://service.test:8443/v1app/login?email=a%40b.test"},
        {u"", u"https://service.test:8443/v1app/login?email=a%40b.test"},
        {u"https://web.test/app", u"https://web.test/app/login?email=a%40b.test"},
        {u"http://web.test/", u""},
        {u"no address", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? Narrow(c.setting) : "not set");
        ClientRig rig("https://service.test:8443/v1app/");
        if (c.setting)
            rig.settings->SetString("WebAppUrl", c.setting);
        EXPECT_EQ(Narrow(rig.client->BuildWebAppUrl(u"login", {{u"email", u"a@b.test"}})), Narrow(c.page));
    }
}

} // namespace
