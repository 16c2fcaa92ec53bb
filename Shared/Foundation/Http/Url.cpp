// The URL helpers of the HTTP client: splitting a URL and percent-encoding
// query values.

#include "HTTPClient.h"
#include "Unicode.h"
#include "UrlEncoding.h"

namespace qmt_http {

std::string detail::PercentEncode(std::string_view bytes, std::string_view alsoKeep)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || (c != 0 && alsoKeep.find(byte) != std::string_view::npos)) {
            encoded += byte;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

namespace {

// Cuts `text` at the first `separator`: returns what follows it and keeps
// what precedes it; nothing changes when the separator is absent.
std::u16string_view TakeAfter(std::u16string_view& text, std::u16string_view separator)
{
    const auto pos = text.find(separator);
    if (pos == std::u16string_view::npos) {
        return {};
    }
    const auto after = text.substr(pos + separator.size());
    text = text.substr(0, pos);
    return after;
}

} // namespace

CUrl CHTTPClient::ParseUrl(std::u16string_view url)
{
    CUrl parts;
    parts.url = url;
    std::u16string_view rest = url;
    parts.fragment = TakeAfter(rest, u"#");
    parts.query = TakeAfter(rest, u"?");
    if (const auto pos = rest.find(u"://"); rest.size() >= 3 && pos != std::u16string_view::npos) {
        parts.scheme = rest.substr(0, pos);
        rest = rest.substr(pos + 3);
    }
    parts.path = TakeAfter(rest, u"/");
    if (const auto at = rest.find(u'@'); at != std::u16string_view::npos) {
        std::u16string_view userInfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        parts.password = TakeAfter(userInfo, u":");
        parts.user = userInfo;
    }
    // An IPv6 address stands in brackets, its own colons not being the port's.
    if (rest.size() > 1 && rest.front() == u'[') {
        if (const auto close = rest.find(u']'); close != std::u16string_view::npos) {
            parts.host = rest.substr(1, close - 1);
            const auto tail = rest.substr(close + 1);
            if (!tail.empty() && tail.front() == u':') {
                parts.port = tail.substr(1);
            }
            return parts;
        }
    }
    parts.port = TakeAfter(rest, u":");
    parts.host = rest;
    return parts;
}

std::u16string CHTTPClient::EscapeQueryValue(std::u16string_view text)
{
    // The encoded text is ASCII, so each byte is one code unit.
    const std::string encoded = detail::PercentEncode(qmt_unicode_lib::WideToUtf8(text, false), {});
    return std::u16string(encoded.begin(), encoded.end());
}

std::u16string CHTTPClient::BuildQuery(const std::vector<std::pair<std::u16string, std::u16string>>& pairs)
{
    std::u16string query;
    for (const auto& [name, value] : pairs) {
        if (!query.empty()) {
            query += u'&';
        }
        query += EscapeQueryValue(name);
        query += u'=';
        query += EscapeQueryValue(value);
    }
    return query;
}

} // namespace qmt_http
