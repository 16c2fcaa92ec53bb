/*
 * Reads the text of a service URL into its parts. Parse sets the valid flag as its last step, so a
 * refused address may already hold a host or a scheme, and callers must test that flag first.
 * Plain http passes only when IsLoopbackHost accepts the host as written; no name is looked up, so
 * localhost is refused.
 */
#include "ServiceAddress.h"

#include <HTTPClient.h>
#include <StringToolkit.h>
#include <algorithm>
#include <vector>

namespace qmt_rest {

bool IsLoopbackHost(std::u16string_view host)
{
    if (host == u"::1" || host == u"[::1]")
        return true;
    std::vector<std::u16string> parts;
    stk::SplitString(parts, host, u'.');
    if (parts.size() != 4 || parts[0] != u"127")
        return false;
    return std::all_of(parts.begin(), parts.end(), [](const std::u16string& part) {
        return !part.empty() && part.size() <= 3 && stk::IsInteger(part) && part.front() != u'+' &&
               part.front() != u'-' && stk::LeadingInt32(part) <= 255;
    });
}

ServiceAddress ServiceAddress::Parse(std::u16string_view url)
{
    ServiceAddress address;
    const qmt_http::CUrl parts = qmt_http::CHTTPClient::ParseUrl(url);
    const std::u16string scheme = stk::ToLower(parts.scheme);
    if ((scheme != u"https" && scheme != u"http") || parts.host.empty() || !parts.user.empty() ||
        !parts.password.empty() || !parts.query.empty() || !parts.fragment.empty())
        return address;
    address.secure = scheme == u"https";
    address.host = parts.host;
    if (!address.secure && !IsLoopbackHost(address.host))
        return address;
    if (parts.port.empty()) {
        address.port = address.secure ? 443 : 80;
    } else {
        if (!stk::IsInteger(parts.port) || parts.port.front() == u'+' || parts.port.front() == u'-')
            return address;
        const std::int32_t port = stk::LeadingInt32(parts.port);
        if (port <= 0 || port > 65535)
            return address;
        address.port = static_cast<std::uint16_t>(port);
    }
    address.prefix = parts.path;
    // However many slashes end the path, one is put back: api// becomes api/.
    while (!address.prefix.empty() && address.prefix.back() == u'/')
        address.prefix.pop_back();
    if (!address.prefix.empty())
        address.prefix += u'/';
    address.base =
        scheme + u"://" + parts.host + (parts.port.empty() ? u"" : u":" + parts.port) + u"/" + address.prefix;
    address.valid = true;
    return address;
}

} // namespace qmt_rest
