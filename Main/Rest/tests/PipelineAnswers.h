#pragma once
// The answers of the recording test server that the pipeline tests and the
// restore driver's tests share: a login answer with a token of a chosen
// payload, and the full load of a schedule: "abc" owned by that login's
// user, or one shared with that user.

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

// The full load of the schedule with the api id, as the service answers it:
// owned by the user of LoginAnswer (7) or by another user, and with that user
// as a collaborator, an administrator of the schedule or not.
inline void AnswerSchedule(httplib::Response& res, const std::string& apiId, bool ownSchedule, bool admin)
{
    const std::string owner = ownSchedule ? R"({"id": 7, "email": "a@b.test"})" : R"({"id": 8, "email": "o@b.test"})";
    res.set_header("QMT-Status", "success");
    res.set_header("QMT-JSON-Sorted", "1");
    res.set_content(R"({"timestamps": {"adb": "1:1", "sdb": "1:1"}, "user": {"id": 7, "email": "a@b.test"},)"
                    R"( "schedule": {"id": 4, "api_id": ")" +
                        apiId + R"(", "name": "P", "owner": )" + owner +
                        R"(, "collaborator": {"id": 1, "schedule_id": 4, "admin": )" + (admin ? "true" : "false") +
                        R"(, "initial_user_rights": "full", "user": {"id": 7, "email": "a@b.test"}}}})",
                    "application/json");
}

// The full load of schedule "abc", owned by the user of LoginAnswer.
inline void AnswerOwnSchedule(httplib::Response& res)
{
    AnswerSchedule(res, "abc", true, true);
}

// Answers every data request of the schedule with the api id with its full
// load (see AnswerSchedule).
inline void ServeSchedule(TestServer& server, const std::string& apiId, bool ownSchedule, bool admin)
{
    server.server().Post("/v1/schedules/" + apiId + "/data",
                         [apiId, ownSchedule, admin](const httplib::Request&, httplib::Response& res) {
                             AnswerSchedule(res, apiId, ownSchedule, admin);
                         });
}

// Answers the full load of schedule "abc", owned by the user of LoginAnswer.
inline void ServeOwnSchedule(TestServer& server)
{
    ServeSchedule(server, "abc", true, true);
}

} // namespace qmt_rest::test
