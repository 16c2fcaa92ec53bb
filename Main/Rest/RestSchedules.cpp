// The schedules resource: list, read, create, update, delete, purge,
// transfer, and the test of a self-hosted database connection.

#include "JsonRead.h"
#include "RestAPI.h"
#include "RestRequest.h"

using namespace qmt_json;

namespace qmt_rest {

// ------------------------------------------------------------------ schedules

int CRestAPI::GetSchedules(ApiObjectList& list, bool ownSchedulesOnly, bool withCollaboratorCount)
{
    // No login test here: the request is sent either way, and its result decides.
    Request request;
    request.segments = {u"schedules"};
    if (ownSchedulesOnly)
        request.pairs.emplace_back(u"roso", u"1");
    if (withCollaboratorCount)
        request.pairs.emplace_back(u"rscc", u"1");
    request.defaultMessage = MsgGetSchedules;
    // With no login the records are built with user id -1, so m_login is not dereferenced when it
    // is null.
    const std::int32_t userId = m_login ? m_login->User().GetID() : -1;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Array);
        for (const CJSONValue* element : AsArray(data.get())->elements)
            list.items.push_back(new CApiSchedule(element, userId));
    });
    // Records go into the list while the answer is still being read. If the third element cannot
    // be read, the first two are already in the list; clearing it keeps a failed call from handing
    // out part of an answer.
    if (result != 0)
        list.Clear();
    return result;
}

// Array form of the list request. With null schedules it gives back the number of records;
// otherwise *count holds the capacity on entry and the number written on return. Asking for the
// number and then for the records sends two requests, so the two answers can differ. On failure
// neither *count nor the array is changed.
int CRestAPI::GetSchedules(qmt_rest_api::IApiSchedule** schedules, bool ownSchedulesOnly,
                           bool withCollaboratorCount, std::int32_t* count)
{
    ApiObjectList list;
    const int result = GetSchedules(list, ownSchedulesOnly, withCollaboratorCount);
    if (result != 0)
        return result;
    if (!schedules) {
        if (count)
            *count = static_cast<std::int32_t>(list.items.size());
        return result;
    }
    // A null, zero or negative count means no room. With *count 10 and 3 records, 3 are written
    // and *count becomes 3; with *count 2 and 3 records, 2 are written and *count stays 2, so the
    // number alone does not show that one was left out.
    const std::size_t capacity = count && *count > 0 ? static_cast<std::size_t>(*count) : 0;
    const std::size_t written = std::min(capacity, list.items.size());
    for (std::size_t i = 0; i < written; ++i)
        schedules[i] = list.items[i];
    // The records handed to the caller are taken out of the local list, so that it no longer holds
    // them when it goes out of scope. The rest stay in the list.
    list.items.erase(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(written));
    if (count)
        *count = static_cast<std::int32_t>(written);
    return result;
}

// On success the caller owns the record put into *schedule and must give it up with Release. On
// failure *schedule keeps its old value, so set it to null before the call if it is tested
// afterwards. With null schedule the record is read and then destroyed here.
int CRestAPI::GetSchedule(const char16_t* apiId, bool withCollaboratorCount, bool withRecordCount,
                          bool withSelfHostedServer, qmt_rest_api::IApiSchedule** schedule)
{
    const std::u16string id = qmt::TextOrEmpty(apiId);
    // Must come before the rest: the id becomes part of the request path, and m_login is
    // dereferenced below without a further test.
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    Request request;
    request.segments = {u"schedules", id};
    if (withCollaboratorCount)
        request.pairs.emplace_back(u"rscc", u"1");
    if (withRecordCount)
        request.pairs.emplace_back(u"rsrc", u"1");
    if (withSelfHostedServer)
        request.pairs.emplace_back(u"rshd", u"1");
    request.defaultMessage = MsgGetSchedule;
    std::unique_ptr<CApiSchedule> record;
    // Read before the request, so building the record does not depend on m_login while the answer
    // is handled.
    const std::int32_t userId = m_login->User().GetID();
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        record = std::make_unique<CApiSchedule>(data.get(), userId);
    });
    if (result == 0 && schedule)
        *schedule = record.release();
    return result;
}

// Sends the JSON text as it is, only converted to UTF-8; it is not parsed here. The record in the
// answer goes to the caller, who then owns it.
int CRestAPI::CreateSchedule(std::u16string_view body, qmt_rest_api::IApiSchedule** created)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    CWaitCursor wait;
    Request request;
    request.post = true;
    request.segments = {u"schedules"};
    request.body = Utf8(body);
    request.defaultMessage = MsgCreateSchedule;
    std::unique_ptr<CApiSchedule> record;
    const std::int32_t userId = m_login->User().GetID();
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        record = std::make_unique<CApiSchedule>(data.get(), userId);
    });
    // Without created the schedule still exists on the service; just the local record is destroyed
    // on return.
    if (result == 0 && created)
        *created = record.release();
    return result;
}

// Wraps the other form for callers that want just the new id. newApiId needs room for 101 units:
// up to 100 characters and the terminating zero. It is not written on failure.
int CRestAPI::CreateSchedule(const char16_t* scheduleJson, char16_t* newApiId)
{
    qmt_rest_api::IApiSchedule* created = nullptr;
    const int result = CreateSchedule(qmt::TextOrEmpty(scheduleJson), &created);
    if (result == 0 && created) {
        if (newApiId) {
            // Valid ids have at most 100 characters (checked when read).
            const std::u16string id = created->GetApiId();
            std::copy(id.begin(), id.end(), newApiId);
            newApiId[id.size()] = u'\0';
        }
        // The id has been copied by now, so the record can go. It was released to this method by
        // the other form, and without this call it would leak.
        created->Release();
    }
    return result;
}

// Sends the change as a POST with a PUT override. If the id is that of the open schedule,
// m_openSchedule is then replaced by the record in the answer or, failing that, by one read with a
// second request. For another id no local record changes.
int CRestAPI::UpdateSchedule(const char16_t* apiId, const char16_t* scheduleJson)
{
    // A copy, so the id stays valid when m_openSchedule is replaced below, even if apiId pointed
    // into that record.
    const std::u16string id = qmt::TextOrEmpty(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    CWaitCursor wait;
    return WholeOperation([&] {
        Request request;
        request.post = true;
        request.override = u"PUT";
        request.segments = {u"schedules", id};
        request.body = Utf8(qmt::TextOrEmpty(scheduleJson));
        request.defaultMessage = MsgUpdateSchedule;
        std::unique_ptr<CApiSchedule> record;
        const std::int32_t userId = m_login->User().GetID();
        const int result = RunRequest(request, [&](Answer& answer) {
            if (!m_openSchedule || id != m_openSchedule->GetApiId())
                return;
            // The service has applied the change: an answer whose record cannot
            // be read does not turn that into a failure. The open record stays
            // and is read again.
            try {
                const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
                record = std::make_unique<CApiSchedule>(data.get(), userId);
            } catch (const std::exception&) {
                Log(u"Endpoint " + request.path +
                    u" - the schedule was updated, but the answer holds no valid schedule record.");
            }
        });
        // The body may carry a database password, so its bytes are overwritten before the string
        // is freed. This must come before the returns below.
        if (request.body.find("sh_server_password") != std::string::npos)
            std::fill(request.body.begin(), request.body.end(), '\0');
        // Tested again after the request, since the lambda may have left early and the replacement
        // below is right only for the schedule that is open now.
        if (result != 0 || !m_openSchedule || id != m_openSchedule->GetApiId())
            return result;
        // The update has succeeded, so a failed second read does not change the result: the old
        // record then stays open and no event is fired.
        if (!record) {
            qmt_rest_api::IApiSchedule* fresh = nullptr;
            if (GetSchedule(id.c_str(), false, false, false, &fresh) == 0 && fresh)
                record.reset(static_cast<CApiSchedule*>(fresh));
        }
        // The move destroys the old record, so raw pointers to it end here. The event comes
        // afterwards, so that its handlers find the new record.
        if (record) {
            m_openSchedule = std::move(record);
            Fire(qmt_app_api::AppEventScheduleChanged, false);
        }
        return result;
    });
}

// Takes over the record on every path. If it does not belong to the open schedule it is destroyed
// and null is returned, so callers must go on with the returned pointer, which m_openSchedule
// owns, and not with the one passed in.
CApiSchedule* CRestAPI::KeepOpenScheduleRecord(qmt_rest_api::IApiSchedule* record)
{
    // The client's records are all its own kind.
    std::unique_ptr<CApiSchedule> fresh(static_cast<CApiSchedule*>(record));
    // The string view makes this a comparison of text; two plain character pointers would be
    // compared by address.
    if (!fresh || !m_openSchedule || std::u16string_view(fresh->GetApiId()) != m_openSchedule->GetApiId())
        return nullptr;
    m_openSchedule = std::move(fresh);
    Fire(qmt_app_api::AppEventScheduleChanged, false);
    return m_openSchedule.get();
}

int CRestAPI::UpdateOpenSchedule(const char16_t* scheduleJson)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    // Copied because UpdateSchedule may destroy the record this text comes from.
    const std::u16string id = m_openSchedule->GetApiId();
    return UpdateSchedule(id.c_str(), scheduleJson);
}

int CRestAPI::DeleteSchedule(const char16_t* apiId, const char16_t* password)
{
    const std::u16string id = qmt::TextOrEmpty(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    CJSONObject body;
    // Building the body as a JSON object lets quotes and backslashes in the password be escaped
    // when the text is written.
    body.AddString(u"authentication", qmt::TextOrEmpty(password));
    Request request;
    request.post = true;
    request.override = u"DELETE";
    request.segments = {u"schedules", id};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgDeleteSchedule;
    const int result = RunRequest(request, [](Answer&) {});
    // Overwrites the password in the request body whatever the result, before the string is freed.
    std::fill(request.body.begin(), request.body.end(), '\0');
    return result;
}

int CRestAPI::PurgeSchedule(const char16_t* apiId)
{
    const std::u16string id = qmt::TextOrEmpty(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    Request request;
    request.post = true;
    request.override = u"PUT";
    request.segments = {u"schedules", id, u"purge"};
    request.defaultMessage = MsgPurgeSchedule;
    // A purge has no body, and nothing is read from its answer: the result alone counts.
    return RunRequest(request, [](Answer&) {});
}

int CRestAPI::TransferSchedule(const char16_t* apiId, const char16_t* email, const char16_t* password,
                               bool keepCurrentOwnerAsCollaborator)
{
    const std::u16string id = qmt::TextOrEmpty(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    CJSONObject body;
    body.AddString(u"authentication", qmt::TextOrEmpty(password));
    body.AddString(u"email", qmt::TextOrEmpty(email));
    body.AddBool(u"keep_current_owner_as_collaborator", keepCurrentOwnerAsCollaborator);
    Request request;
    // No override here: a transfer is a plain POST, unlike delete and purge.
    request.post = true;
    request.segments = {u"schedules", id, u"transfer"};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgTransferSchedule;
    const int result = RunRequest(request, [](Answer&) {});
    std::fill(request.body.begin(), request.body.end(), '\0');
    return result;
}

// ------------------------------------------------------------------ self-hosted server

int CRestAPI::TestSelfHostedConnection(std::u16string_view address, std::int32_t port,
                                       std::u16string_view user, std::u16string_view password,
                                       std::u16string& connectionError, std::vector<std::u16string>& grants,
                                       std::u16string_view apiId)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    // An empty id is allowed and leaves the schedule out of the path: schedules/test-connection
    // instead of schedules/{id}/test-connection. A given id must be valid before it goes into the
    // path.
    if (!apiId.empty() && !IsValidApiId(apiId))
        return RefuseApiId(u"schedules", apiId);
    CJSONObject body;
    body.AddString(u"sh_server_address", address);
    body.AddString(u"sh_server_password", password);
    body.AddNumber(u"sh_server_port", port);
    body.AddString(u"sh_server_username", user);
    Request request;
    request.post = true;
    request.segments = {u"schedules"};
    if (!apiId.empty())
        request.segments.emplace_back(apiId);
    request.segments.emplace_back(u"test-connection");
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgTestConnection;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        const CJSONObject* object = AsObject(data.get());
        const CJSONValue* error = object->Find(u"connection_error");
        // A refused database connection is still a successful request: the result can be 0 with
        // the reason in connectionError. Callers must look at both.
        if (error && error->type == CJSONValue::String) {
            connectionError = static_cast<const CJSONString*>(error)->text;
            return;
        }
        const CJSONArray* list = AsArray(object->Find(u"grants"));
        if (!list)
            ThrowInvalidResponse();
        // Grants are appended, so entries already in the vector stay in front; pass an empty one.
        // If a later element is not a string the request fails, but the grants read before it
        // remain.
        connectionError.clear();
        for (const CJSONValue* element : list->elements) {
            if (element->type != CJSONValue::String)
                ThrowInvalidResponse();
            grants.push_back(static_cast<const CJSONString*>(element)->text);
        }
    });
    std::fill(request.body.begin(), request.body.end(), '\0');
    return result;
}

} // namespace qmt_rest
