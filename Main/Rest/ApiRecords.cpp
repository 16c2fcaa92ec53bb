/*
 * Turns parsed JSON answers into records and a schedule back into a request body. The schedule,
 * collaborator and owner constructors read with defaults that mark a missing value (-1 or empty)
 * and then reject the record by those marks. A schedule builds its owner and its collaborator
 * entry from nested objects, and the ownership questions compare the user ids held by these two. A
 * login reads its user first, then its token, and takes the persistence flag from the token's own
 * payload.
 */
#include "ApiRecords.h"

#include "JsonRead.h"
#include "RestErrors.h"

#include <JSONWriter.h>
#include <StringToolkit.h>
#include <Unicode.h>
#include <algorithm>
#include <vector>

using namespace qmt_json;

namespace qmt_rest {

bool IsValidApiId(std::u16string_view apiId)
{
    // The ranges are spelled out, so no locale plays a part: "ab_1" passes, while "a/b" and "ä"
    // fail. The size is counted in UTF-16 units.
    return !apiId.empty() && apiId.size() <= 100 && std::all_of(apiId.begin(), apiId.end(), [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || c == u'-';
    });
}

void ThrowInvalidResponse()
{
    throw CServerException(u"bad_data_in_payload", u"Invalid response data.");
}

// ---------------------------------------------------------------- user

bool CApiUser::FromJSON(CJSONValue* json)
{
    const CJSONObject* object = AsObject(json);
    if (!object)
        return false;
    // Current values serve as defaults, and id and e-mail go into locals until both have passed,
    // which is what leaves a rejected record unchanged. A fresh record holds -1, so its first
    // object must bring an id; a filled one may omit it.
    const std::int32_t id = object->GetInt(u"id", m_id);
    const std::u16string email = ReadText(*object, u"email", m_email);
    if (id < 0 || email.empty())
        return false;
    m_id = id;
    m_email = email;
    m_name = ReadText(*object, u"name", m_name);
    m_note = ReadText(*object, u"note", m_note);
    m_languageCode = ReadText(*object, u"language_code", m_languageCode);
    m_timezone = ReadText(*object, u"timezone", m_timezone);
    m_dateFormat = ReadText(*object, u"date_format", m_dateFormat);
    m_timeFormat = ReadText(*object, u"time_format", m_timeFormat);
    m_weekNumbering = ReadText(*object, u"week_numbering_system", m_weekNumbering);
    m_firstDayOfWeek = object->GetInt(u"first_day_of_week", m_firstDayOfWeek);
    const std::u16string separator = ReadText(*object, u"decimal_separator");
    // Only a text of exactly one UTF-16 unit replaces the separator; an empty or longer one is
    // ignored without failing the record.
    if (separator.size() == 1)
        m_decimalSeparator = separator.front();
    m_collaborationAllowed = object->GetBool(u"allow_collaboration", m_collaborationAllowed);
    return true;
}

// ---------------------------------------------------------------- login

CApiLogin::CApiLogin(const CJSONObject& data) : m_user(std::make_unique<CApiUser>())
{
    if (!m_user->FromJSON(data.Find(u"user")))
        ThrowInvalidResponse();
    const CJSONValue* token = data.Find(u"token");
    if (!token || token->type != CJSONValue::String)
        ThrowInvalidResponse();
    m_token = static_cast<const CJSONString*>(token)->text;
    m_persistent = ReadPersistence(m_token);
}

bool CApiLogin::ReadPersistence(std::u16string_view token)
{
    std::vector<std::u16string> parts;
    stk::SplitString(parts, token, u'.');
    // A final empty part is not counted by the splitter; "a.b." still has three.
    if (!token.empty() && token.back() == u'.')
        parts.emplace_back();
    // "a.b.c" passes, and so does "a.b." with the empty part added above; "a.b" has only two parts
    // and is refused.
    if (parts.size() != 3)
        ThrowInvalidResponse();
    // The payload may come in the URL-safe alphabet as well.
    std::string encoded;
    encoded.reserve(parts[1].size());
    for (const char16_t c : parts[1]) {
        // "ab-_" becomes "ab+/", since the two alphabets differ in these characters only. Anything
        // beyond ASCII becomes '*', which neither alphabet contains; plain narrowing would turn
        // U+0141 into 0x41, a valid 'A'.
        const char16_t mapped = c == u'-' ? u'+' : c == u'_' ? u'/' : c;
        encoded.push_back(mapped < 0x80 ? static_cast<char>(mapped) : '*');
    }
    // Base64 yields fewer bytes than its text has characters, so the encoded length is room
    // enough; the extra byte keeps the buffer from being empty when the part is. `size` goes in as
    // the buffer's length and is read afterwards as the number of decoded bytes.
    std::vector<std::uint8_t> decoded(encoded.size() + 1, 0);
    std::size_t size = decoded.size();
    if (!stk::DecodeBase64(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size(),
                           decoded.data(), &size))
        ThrowInvalidResponse();
    // The payload ends at the first zero byte, or at `size` when there is none. A payload that
    // starts with a zero byte therefore has length 0 and is refused.
    const auto end = std::find(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(size), 0);
    const std::size_t length = static_cast<std::size_t>(end - decoded.begin());
    if (length == 0)
        ThrowInvalidResponse();
    const std::u16string payload =
        qmt_unicode_lib::Utf8ToWide(reinterpret_cast<const char*>(decoded.data()), length, true);
    // `root` owns the tree that `object` points into, so it has to live until the flag has been
    // read.
    const JsonPtr root = ParseJson(payload);
    const CJSONObject* object = AsObject(root.get());
    if (!object)
        ThrowInvalidResponse();
    // A payload without the flag counts as not persistent.
    return object->GetBool(u"persistent", false);
}

// ---------------------------------------------------------------- collaborator

CApiScheduleCollaborator::CApiScheduleCollaborator(const CJSONObject& object)
{
    m_id = object.GetInt(u"id", -1);
    m_scheduleId = object.GetInt(u"schedule_id", -1);
    m_email = ReadText(object, u"email");
    m_note = ReadText(object, u"note");
    m_admin = object.GetBool(u"admin", false);
    m_rights = ReadText(object, u"initial_user_rights");
    // The e-mail of a linked user replaces the entry's own before the check below. Without a user
    // object m_userId stays -1, which HasUser reports as false.
    if (const CJSONObject* user = AsObject(object.Find(u"user"))) {
        m_userId = user->GetInt(u"id", -1);
        m_email = ReadText(*user, u"email");
        m_name = ReadText(*user, u"name");
    }
    if (m_id < 0 || m_scheduleId < 0 || m_email.empty())
        ThrowInvalidResponse();
}

// ---------------------------------------------------------------- owner

CApiScheduleOwner::CApiScheduleOwner(const CJSONObject& object, qmt_rest_api::IApiSchedule* schedule)
    : m_id(object.GetInt(u"id", -1)), m_email(ReadText(object, u"email")), m_name(ReadText(object, u"name")),
      m_schedule(schedule)
{
    // The schedule is still under construction when it creates its owner, so its pointer is only
    // stored here and not used. It is a plain back pointer: the schedule owns the owner, not the
    // reverse.
    if (m_id < 0 || m_email.empty())
        ThrowInvalidResponse();
}

// ---------------------------------------------------------------- schedule

CApiSchedule::CApiSchedule(std::u16string languageCode) : m_languageCode(std::move(languageCode)) {}

CApiSchedule::CApiSchedule(const CJSONValue* json, std::int32_t currentUserId)
    : m_currentUserId(currentUserId)
{
    const CJSONObject* object = AsObject(json);
    if (!object)
        ThrowInvalidResponse();
    // No destructor runs for an object whose constructor throws, and m_collaborator is a raw
    // pointer, so the handler has to free it. Example: a valid collaborator entry without an owner
    // is built first, then the check throws and ReleaseParts deletes it. The handler also turns
    // any other exception into the invalid-response error.
    try {
        m_id = object->GetInt(u"id", -1);
        m_apiId = ReadText(*object, u"api_id");
        m_name = ReadText(*object, u"name");
        m_description = ReadText(*object, u"description");
        m_link = ReadText(*object, u"link");
        m_active = object->GetBool(u"active", true);
        m_suspended = object->GetBool(u"suspended", false);
        m_changeLog = object->GetBool(u"change_log", false);
        m_selfHosted = object->GetBool(u"self_hosted", false);
        m_schemaName = ReadText(*object, u"schema_name");
        m_serverName = ReadText(*object, u"sh_server_name");
        m_serverDescription = ReadText(*object, u"sh_server_description");
        m_serverAddress = ReadText(*object, u"sh_server_address");
        m_serverPort = object->GetInt(u"sh_server_port", 3306);
        m_serverUsername = ReadText(*object, u"sh_server_username");
        // The service never sends the stored password; whatever it sends in
        // its place is not kept.
        m_recordCount = object->GetInt(u"record_count", -1);
        m_collaboratorCount = object->GetInt(u"collaborator_count", -1);
        if (const CJSONObject* owner = AsObject(object->Find(u"owner")))
            m_owner = std::make_unique<CApiScheduleOwner>(*owner, this);
        if (const CJSONObject* collaborator = AsObject(object->Find(u"collaborator")))
            m_collaborator = new CApiScheduleCollaborator(*collaborator);
        // The owner is required, the collaborator entry is not; without one, IsOwnedByCurrentUser
        // falls back on m_currentUserId.
        if (m_id < 0 || !IsValidApiId(m_apiId) || m_name.empty() || !m_owner)
            ThrowInvalidResponse();
    } catch (...) {
        ReleaseParts();
        ThrowInvalidResponse();
    }
}

CApiSchedule::~CApiSchedule()
{
    ReleaseParts();
}

void CApiSchedule::ReleaseParts()
{
    m_owner.reset();
    // Release deletes the entry; clearing the pointer afterwards lets ReleaseParts run again
    // without a second delete.
    if (m_collaborator) {
        m_collaborator->Release();
        m_collaborator = nullptr;
    }
}

bool CApiSchedule::IsOwner(qmt_rest_api::IApiScheduleCollaborator* collaborator)
{
    // Compares with the collaborator's user id, not the id of the entry itself. An owner's id is
    // never negative, so an entry without a user (-1) cannot match.
    return collaborator && m_owner && m_owner->GetID() == collaborator->GetUserID();
}

bool CApiSchedule::IsOwner(qmt_rest_api::IApiUser* user)
{
    return user && m_owner && m_owner->GetID() == user->GetID();
}

bool CApiSchedule::IsOwnerOrAdmin(qmt_rest_api::IApiScheduleCollaborator* collaborator)
{
    // The admin flag counts only for a schedule that has an owner; an empty record made for a
    // settings body answers false even for an admin.
    return IsOwner(collaborator) || (collaborator && m_owner && collaborator->IsAdmin());
}

bool CApiSchedule::IsOwnedByCurrentUser()
{
    if (!m_owner)
        return false;
    if (!m_collaborator)
        return m_currentUserId >= 0 && m_owner->GetID() == m_currentUserId;
    // Once an entry is present it decides alone: with owner 7 and an entry for user 9 the answer
    // is false, even if m_currentUserId is 7.
    return m_collaborator->HasUser() && m_collaborator->GetUserID() == m_owner->GetID();
}

bool CApiSchedule::IsCurrentUserOwnerOrAdmin()
{
    // No owner check is needed for the admin flag: m_collaborator is set only by the reading
    // constructor, which insists on an owner.
    return IsOwnedByCurrentUser() || (m_collaborator && m_collaborator->IsAdmin());
}

std::u16string& CApiSchedule::ToJSON(std::u16string& out) const
{
    CJSONObject body;
    body.AddString(u"name", m_name);
    body.AddString(u"description", m_description);
    // An update leaves the link out, so that the stored one stays.
    if (m_id < 0)
        body.AddString(u"link", m_link);
    body.AddBool(u"active", m_active);
    body.AddBool(u"change_log", m_changeLog);
    // The connection goes out as a group and only with an address, so after
    // ClearSelfHostedConnection none of it is sent, although m_selfHosted keeps its value.
    if (m_selfHosted && !m_serverAddress.empty()) {
        body.AddString(u"sh_server_name", m_serverName);
        body.AddString(u"sh_server_description", m_serverDescription);
        body.AddString(u"sh_server_address", m_serverAddress);
        body.AddString(u"sh_server_username", m_serverUsername);
        if (!m_serverPassword.empty())
            body.AddString(u"sh_server_password", m_serverPassword);
        body.AddNumber(u"sh_server_port", m_serverPort);
    }
    if (m_id < 0) {
        body.AddString(u"language_code", m_languageCode);
        body.AddBool(u"sample_data", m_sampleData);
    }
    // Replaces whatever the caller's string held; the returned reference is that same string.
    out = body.ToString(false);
    return out;
}

void CApiSchedule::ClearSelfHostedConnection()
{
    m_schemaName.clear();
    m_serverName.clear();
    m_serverDescription.clear();
    m_serverAddress.clear();
    m_serverUsername.clear();
    // The overwriting has to come before clear(), which sets the length to zero and would leave
    // the fill nothing to run over.
    std::fill(m_serverPassword.begin(), m_serverPassword.end(), u'\0');
    m_serverPassword.clear();
    m_serverPort = 3306;
}

// ---------------------------------------------------------------- change log

CChangeLogRecord::CChangeLogRecord(const CJSONValue* json, std::int32_t scheduleId) : m_scheduleId(scheduleId)
{
    // The schedule id comes from the caller, not from the entry, so it is set even when the JSON
    // is no object.
    const CJSONObject* object = AsObject(json);
    if (!object)
        return;
    m_id = object->GetInt(u"change_log_id", -1);
    m_tableName = ReadText(*object, u"table_name");
    m_recordId = object->GetInt(u"record_id", -1);
    m_collaboratorId = object->GetInt(u"collaborator_id", -1);
    m_operation = ReadText(*object, u"operation");
    m_details = ReadText(*object, u"details");
    m_createdAt = ReadText(*object, u"created_at");
}

} // namespace qmt_rest
