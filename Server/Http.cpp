/*
 * Matches header names whatever their case and turns a query string into a map of decoded
 * parameters. The header lookups and the setter share one name comparison, so they agree on which
 * header is meant. An absent name yields an empty string, which callers cannot tell from an empty
 * value.
 */
#include "Http.h"

#include <algorithm>
#include <cctype>

namespace vm::server {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// In "x%20y" the sign is at 1, 1 + 2 < 5 holds, and 2 * 16 + 0 = 32 gives a space. A cut or
// malformed escape ("%2", "%zz") stays as written.
std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() + 0 && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

std::string HttpRequest::header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value;
    return "";
}

std::string HttpRequest::parameter(const std::string& name) const
{
    auto found = query.find(name);
    return found == query.end() ? "" : found->second;
}

void HttpResponse::setHeader(const std::string& name, const std::string& value)
{
    for (auto& [key, old] : headers)
        if (sameName(key, name)) {
            // The header keeps its position and its earlier spelling.
            old = value;
            return;
        }
    headers.emplace_back(name, value);
}

std::string HttpResponse::header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value;
    return "";
}

std::map<std::string, std::string> parseQuery(std::string_view query)
{
    std::map<std::string, std::string> parameters;
    while (!query.empty()) {
        const auto end = query.find('&');
        const auto pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (pair.empty())
            continue;
        // Splitting comes before decoding, so "%26" and "%3D" stay inside a name or value.
        const auto equals = pair.find('=');
        auto name = percentDecoded(pair.substr(0, equals));
        auto value =
            equals == std::string_view::npos ? std::string() : percentDecoded(pair.substr(equals + 1));
        // The first of duplicate names wins: "a=1&a=2" gives "1".
        parameters.emplace(std::move(name), std::move(value));
    }
    return parameters;
}

} // namespace vm::server
