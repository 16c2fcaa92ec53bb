#pragma once
// A refusal of the protocol: answered with the error envelope (HTTP 200,
// "QMT-Status: error") carrying `code`, the status it stands for and an
// English message.

#include <stdexcept>
#include <string>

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
