#pragma once
// Small helpers shared by the HTTP client tests.

#include "HTTPException.h"

#include <functional>
#include <string>

inline std::u16string Ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The CHTTPException that `action` raises; code -1 when it raises none.
inline qmt_http::CHTTPException Raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const qmt_http::CHTTPException& e) {
        return e;
    }
    return qmt_http::CHTTPException(-1, 0, u"");
}
