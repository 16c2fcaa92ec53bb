/*
 * Gives the request pipeline its error records: an exception caught in RunRequest becomes a
 * CRequestError, whose kind tells which group of fields is filled, and HandleRequestError picks
 * the message and result from it. An error answer takes one step more, as its JSON is first read
 * into a CServerException. Notifications come from an error answer through that exception or from
 * a success answer through GetAnswerNotification, and both paths end in
 * CServerNotification::Parse. A notification has a single owner, so the records clone it rather
 * than share it.
 */
#include "RestErrors.h"

#include "JsonRead.h"

#include <HTTPException.h>
#include <JSONException.h>
#include <Unicode.h>
#include <qmt_data.h>
#include <string>

using namespace qmt_json;
using qmt_rest::AsObject;
using qmt_rest::Number;
using qmt_rest::ParseJson;
using qmt_rest::ReadText;

namespace {

std::u16string Ansi(const char* text)
{
    return MultiByteToWide(text, kCodePageAnsi);
}

// A flag member that is present keeps its value; one of another type leaves
// the flag as it was.
void ReadNotificationFlag(const CJSONObject& object, std::u16string_view name, bool& flag)
{
    const CJSONValue* value = object.Find(name);
    if (value && (value->type == CJSONValue::Boolean || value->type == CJSONValue::Number ||
                  value->type == CJSONValue::String))
        flag = object.GetBool(name, flag);
}

} // namespace

bool CServerNotification::Parse(std::u16string_view json)
{
    // Kept before parsing, so the raw text is there even when Parse returns false;
    // DisplayServerNotification writes it to the log.
    text = std::u16string(json);
    const qmt_rest::JsonPtr root = qmt_rest::ParseObjectOrNull(json);
    const CJSONObject* object = AsObject(root.get());
    if (!object)
        return false;
    id = ReadText(*object, u"id");
    type = ReadText(*object, u"type");
    ReadNotificationFlag(*object, u"successful_request_only", successfulRequestOnly);
    ReadNotificationFlag(*object, u"skip_error_message", skipErrorMessage);
    if (const CJSONObject* texts = AsObject(object->Find(u"message"))) {
        for (const auto& [language, value] : texts->members) {
            // Empty and non-string texts are dropped here, so ChooseNotificationText can return
            // whichever entry it finds without checking it again. Earlier entries are not cleared:
            // parse into a fresh object.
            if (value->type == CJSONValue::String && !static_cast<const CJSONString*>(value)->text.empty())
                messages[language] = static_cast<const CJSONString*>(value)->text;
        }
    }
    return !messages.empty();
}

std::unique_ptr<CServerNotification> GetAnswerNotification(std::u16string_view answer)
{
    // Spares most of the work for answers without a notification: the word has 12 characters, so
    // 11 or fewer cannot hold it. A hit may also lie inside some other string, hence the real
    // member lookup after parsing.
    if (answer.size() <= 11 || answer.find(u"notification") == std::u16string_view::npos)
        return nullptr;
    // A syntax error counts as no notification: RunRequest calls this after the answer has been
    // handled, and the request must not fail for it.
    try {
        const qmt_rest::JsonPtr root = ParseJson(answer);
        const CJSONObject* object = AsObject(root.get());
        const CJSONValue* member = object ? object->Find(u"notification") : nullptr;
        if (!member)
            return nullptr;
        auto notification = std::make_unique<CServerNotification>();
        // Parse takes text, so the member is written out again; a member that is not an object
        // makes it return false and gives null.
        if (notification->Parse(member->ToString(false)))
            return notification;
    } catch (const CJSONException&) {
    }
    return nullptr;
}

std::u16string ChooseNotificationText(const CServerNotification& notification, std::u16string_view language)
{
    if (notification.messages.empty())
        return {};
    // An empty language skips "en" as well. With texts for "de" and "en", "fr" gives the "en"
    // text, but an empty language gives "de", the first key. The match is exact: "de-AT" does not
    // find "de".
    if (!language.empty()) {
        if (auto found = notification.messages.find(std::u16string(language));
            found != notification.messages.end())
            return found->second;
        if (auto found = notification.messages.find(u"en"); found != notification.messages.end())
            return found->second;
    }
    return notification.messages.begin()->second;
}

// RunRequest wraps JSON and Unicode exceptions this way. statusCode keeps its default of 200, as
// no status was read from an error envelope.
CServerException::CServerException(const std::exception& other)
    : code(u"bad_data_in_payload"), message(Ansi(other.what()))
{
}

CServerException::CServerException(std::u16string errorCode, std::u16string errorMessage)
    : code(std::move(errorCode)), message(std::move(errorMessage))
{
}

// Starts from status 0 instead of the default 200, so an envelope that cannot be read does not
// report success. JSON errors are caught inside, and the caller gets a usable exception object
// either way.
CServerException::CServerException(std::u16string_view answer) : statusCode(0)
{
    try {
        const qmt_rest::JsonPtr root = ParseJson(answer);
        const CJSONObject* object = AsObject(root.get());
        const CJSONObject* error = object ? AsObject(object->Find(u"error")) : nullptr;
        if (!error) {
            code = u"bad_data_in_payload";
            message = u"Invalid error response";
            return;
        }
        statusCode = error->GetInt(u"status_code", 0);
        code = ReadText(*error, u"code");
        message = ReadText(*error, u"message");
        details = ReadText(*error, u"details");
        // HandleRequestError looks the error up by its code, so an envelope without one is treated
        // as malformed. The status already read stays; details are cleared so that they don't
        // stand beside the replaced message.
        if (code.empty()) {
            code = u"bad_data_in_payload";
            message = u"Invalid error response";
            details.clear();
            return;
        }
        // The notification is a sibling of "error" at the root, not a member of it, and is
        // attached only if it has a text to show.
        if (const CJSONObject* attached = AsObject(object->Find(u"notification"))) {
            auto parsed = std::make_unique<CServerNotification>();
            if (parsed->Parse(attached->ToString(false)))
                notification = std::move(parsed);
        }
    } catch (const CJSONException& e) {
        code = u"bad_data_in_payload";
        message = Ansi(e.what());
    }
}

// Written out because the unique_ptr member rules out a default copy. It also suppresses the
// implicit move, so moving a CServerException copies it.
CServerException::CServerException(const CServerException& other)
    : std::exception(other), statusCode(other.statusCode), code(other.code), message(other.message),
      details(other.details)
{
    if (other.notification)
        notification = std::make_unique<CServerNotification>(*other.notification);
}

CServerException& CServerException::operator=(const CServerException& other)
{
    if (this != &other) {
        // The copy constructor does the cloning; if it throws, this object has not been changed
        // yet.
        CServerException copy(other);
        notification = std::move(copy.notification);
        statusCode = other.statusCode;
        code = other.code;
        message = other.message;
        details = other.details;
    }
    return *this;
}

const char* CServerException::what() const noexcept
{
    return "Server Exception. Call GetErrorDescription() for more information.";
}

std::u16string CServerException::GetErrorDescription() const
{
    return u"Status code: " + Number(statusCode) + u" / Error code: " + code + u" / Details: " + details +
           u" / Error description: " + message;
}

CDataProcessingException::CDataProcessingException(qmt_data::IData* data)
{
    // Code and text are copied at once, so the exception doesn't depend on the data module later.
    // A null pointer leaves code 0 and an empty description.
    if (data) {
        errorCode = data->GetLastErrorCode();
        const char16_t* text = data->GetLastErrorMessage();
        description = text ? text : u"";
    }
}

CDataProcessingException::CDataProcessingException(std::int32_t code, std::u16string text)
    : errorCode(code), description(std::move(text))
{
}

const char* CDataProcessingException::what() const noexcept
{
    return "Data Processing Exception. Call GetErrorDescription() for more information.";
}

CRequestError::CRequestError(std::u16string genericText)
    : kind(RequestErrorGeneric), description(u"Generic error / Error description: " + genericText)
{
    // Moved only here, after description has been built. clientText is declared before
    // description, so a move in the initializer list would run first and leave description without
    // the text.
    clientText = std::move(genericText);
}

CRequestError::CRequestError(const qmt_http::CHTTPException& error)
    : kind(RequestErrorHttpClient), trigger(error.code), errorCode(error.lastError),
      internetErrorCode(error.responseError), httpStatus(error.status), requestSent(error.requestSent),
      clientText(error.description)
{
    // The codes go to Number as unsigned values: an errorCode of -1 is passed as 4294967295.
    description = u"Error creator: HTTP client / Trigger: " + Number(trigger) + u" / Error code: " +
                  Number(static_cast<std::uint32_t>(errorCode)) + u" / Internet error code: " +
                  Number(static_cast<std::uint32_t>(internetErrorCode)) + u" / Status code: " +
                  Number(static_cast<std::uint32_t>(httpStatus)) + u" / Error description: " + clientText;
}

CRequestError::CRequestError(const CServerException& error)
    : kind(RequestErrorService), serviceStatus(error.statusCode), serviceCode(error.code),
      details(error.details), message(error.message)
{
    description = u"Error creator: App/Database server / " + error.GetErrorDescription();
    // RunRequest uses the record after the catch block that made it has ended, so it needs a
    // notification of its own.
    if (error.notification)
        notification = std::make_unique<CServerNotification>(*error.notification);
}

// Only the text is taken over; errorCode stays 0 in this kind of record.
CRequestError::CRequestError(const CDataProcessingException& error)
    : kind(RequestErrorDataProcessing), processingText(error.description)
{
    description = u"Error creator: Data processor / Error description: " + processingText;
}
