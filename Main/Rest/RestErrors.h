#pragma once
// What a failed request of the REST client carries: the exceptions thrown
// inside a request, the record every endpoint makes of them for the error
// handling (CRequestError), and the notifications the service attaches to
// its answers (CServerNotification).

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace qmt_data {
class IData;
}
namespace qmt_http {
class CHTTPException;
}

// A message of the service's administrator attached to an answer.
class CServerNotification
{
public:
    // Reads the notification object; false for a syntax error, a root that
    // is not an object, or no message text.
    bool Parse(std::u16string_view text);

    std::u16string text; // the JSON text as read
    std::u16string id;
    std::map<std::u16string, std::u16string> messages; // language key to non-empty text
    std::u16string type;                               // "warning", "error", else information
    bool successfulRequestOnly = false;
    bool skipErrorMessage = false;
};

// The "notification" member of a success answer, or null (also for text that
// is no JSON). The caller owns the result.
std::unique_ptr<CServerNotification> GetAnswerNotification(std::u16string_view answer);

// The text to show for the language code: that language's, else "en", else
// the first in key order; empty when there is none.
std::u16string ChooseNotificationText(const CServerNotification& notification, std::u16string_view language);

// The service's error answer, or an answer that is not what the protocol
// requires (code "bad_data_in_payload" or "missing_or_invalid_header").
class CServerException : public std::exception
{
public:
    // From another exception: "bad_data_in_payload" with its text.
    explicit CServerException(const std::exception& other);
    // Reads an error answer (see the protocol's error envelope).
    explicit CServerException(std::u16string_view answer);
    CServerException(std::u16string code, std::u16string message);
    CServerException(const CServerException& other);
    CServerException& operator=(const CServerException& other);

    const char* what() const noexcept override;
    std::u16string GetErrorDescription() const;

    std::unique_ptr<CServerNotification> notification;
    std::int32_t statusCode = 200;
    std::u16string code;
    std::u16string message;
    std::u16string details;
};

// The data module could not take an answer.
class CDataProcessingException : public std::exception
{
public:
    explicit CDataProcessingException(qmt_data::IData* data);
    CDataProcessingException(std::int32_t code, std::u16string description);
    const char* what() const noexcept override;
    const std::u16string& GetErrorDescription() const { return description; }

    std::int32_t errorCode = 0;
    std::u16string description;
};

enum RequestErrorKind : std::int32_t
{
    RequestErrorGeneric = 0,
    RequestErrorHttpClient = 1,
    RequestErrorService = 2,
    RequestErrorDataProcessing = 3,
};

// One failed request, as the error handling and a dialog's request-error
// handler see it.
class CRequestError
{
public:
    explicit CRequestError(std::u16string genericText);
    explicit CRequestError(const qmt_http::CHTTPException& error);
    explicit CRequestError(const CServerException& error);
    explicit CRequestError(const CDataProcessingException& error);

    std::int32_t kind = RequestErrorGeneric;
    std::int32_t trigger = -1;
    std::int32_t errorCode = 0;
    std::int32_t internetErrorCode = 0;
    std::int32_t httpStatus = 0;
    // The HTTP client's error came after the whole request had left.
    bool requestSent = false;
    std::u16string clientText;
    std::int32_t serviceStatus = 0;
    std::u16string serviceCode;
    std::u16string details;
    std::u16string message;
    std::u16string processingText;
    std::u16string email;
    std::u16string description; // one line for the log
    std::unique_ptr<CServerNotification> notification;
};
