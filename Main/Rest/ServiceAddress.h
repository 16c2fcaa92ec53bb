#pragma once
// Where the schedule service is: the setting "ServiceUrl" read as
// scheme://host[:port][/prefix]/. https is the normal scheme; plain http is
// taken only for a loopback address (127.0.0.0/8, ::1), so that a token never
// crosses a network in the clear.

#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_rest {

inline constexpr char16_t kDefaultServiceUrl[] = u"https://127.0.0.1:8443/";

struct ServiceAddress
{
    bool valid = false;
    bool secure = true;
    std::u16string host;
    std::uint16_t port = 443;
    // The path prefix with a final "/" when not empty ("api/"), else empty.
    std::u16string prefix;
    // The URL with its final "/": the base of every address built from it.
    std::u16string base;

    static ServiceAddress Parse(std::u16string_view url);
};

bool IsLoopbackHost(std::u16string_view host);

} // namespace qmt_rest
