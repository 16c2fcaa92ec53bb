#pragma once
// A refusal of the protocol: answered with the error envelope (HTTP 200,
// "QMT-Status: error") carrying `code`, the status it stands for and an
// English message.

#include <stdexcept>
#include <string>
#include <string_view>

namespace vm::server {

class ApiError : public std::runtime_error
{
public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), m_status(status), m_code(std::move(code))
    {
    }
    int status() const { return m_status; }
    const std::string& code() const { return m_code; }

private:
    int m_status;
    std::string m_code;
};

// What a message quotes of a text it names (a key, a member's name): its
// first hundred characters (or `characters`), and "…" when there were more,
// so that an answer never echoes a large input back. A character is not cut
// in two.
inline std::string excerpt(std::string_view text, std::size_t characters = 100)
{
    std::size_t end = 0;
    for (std::size_t taken = 0; end < text.size() && taken < characters; ++taken) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end; // a continuation byte of the same character
    }
    if (end == text.size())
        return std::string(text);
    return std::string(text.substr(0, end)) + "\xE2\x80\xA6";
}

inline ApiError invalidData(const std::string& message)
{
    return ApiError(422, "invalid_data", message);
}
inline ApiError missingData(const std::string& message)
{
    return ApiError(422, "missing_data", message);
}
inline ApiError missingRights(const std::string& message)
{
    return ApiError(403, "missing_user_rights", message);
}

} // namespace vm::server
