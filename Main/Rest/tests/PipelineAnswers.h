#pragma once
// The answers of the recording test server that the pipeline tests and the
// restore driver's tests share: a login answer with a token of a chosen
// payload, and the full load of schedule "abc" owned by that login's user.

#include "TestServer.h"

#include <QByteArray>
#include <string>

namespace qmt_rest::test {

inline std::string Base64(const std::string& text, bool urlSafe)
{
    const QByteArray encoded = QByteArray::fromStdString(text).toBase64(
        urlSafe ? QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                : QByteArray::Base64Encoding);
    return encoded.toStdString();
}

inline std::string Token(const std::string& payload, bool urlSafe = false)
{
    return Base64("{\"alg\": \"HS256\"}", false) + "." + Base64(payload, urlSafe) + ".c2lnbmF0dXJl";
}

inline const std::string kUser = R"({"id": 7, "email": "a@b.test", "name": "A"})";

inline std::string LoginAnswer(const std::string& token)
{
    return R"({"data": {"token": ")" + token + R"(", "user": )" + kUser + "}}";
}

// The full load of schedule "abc", owned by the user of LoginAnswer, as the
// service answers it.
inline void AnswerOwnSchedule(httplib::Response& res)
{
    res.set_header("QMT-Status", "success");
    res.set_header("QMT-JSON-Sorted", "1");
    res.set_content(
        R"({"timestamps": {"adb": "1:1", "sdb": "1:1"}, "user": {"id": 7, "email": "a@b.test"},)"
        R"( "schedule": {"id": 4, "api_id": "abc", "name": "P", "owner": {"id": 7, "email": "a@b.test"},)"
        R"( "collaborator": {"id": 1, "schedule_id": 4, "admin": true, "initial_user_rights": "full",)"
        R"( "user": {"id": 7, "email": "a@b.test"}}}})",
        "application/json");
}

// Answers every data request of schedule "abc" with its full load.
inline void ServeOwnSchedule(TestServer& server)
{
    server.server().Post("/v1/schedules/abc/data",
                         [](const httplib::Request&, httplib::Response& res) { AnswerOwnSchedule(res); });
}

} // namespace qmt_rest::test
