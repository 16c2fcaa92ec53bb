#pragma once
// Percent-encoding shared by the HTTP client's URL helpers. Internal.

#include <string>
#include <string_view>

namespace qmt_http::detail {

// `bytes` with every byte written as "%XX" (upper-case hexadecimal) except
// the unreserved characters of RFC 3986 (letters, digits, "-", ".", "_", "~")
// and the characters in `alsoKeep`.
std::string PercentEncode(std::string_view bytes, std::string_view alsoKeep);

} // namespace qmt_http::detail
