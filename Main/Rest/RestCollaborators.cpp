// The collaborators resource of a schedule: list, invite, update, remove.

#include "JsonRead.h"
#include "RestAPI.h"
#include "RestRequest.h"

using namespace qmt_json;

namespace qmt_rest {

// ------------------------------------------------------------------ collaborators

int CRestAPI::GetCollaborators(std::u16string_view apiId, CollaboratorList& list, bool includeCurrentUser,
                               std::int32_t filter)
{
    // A refused request returns before the list is touched; only a request that was sent and
    // failed clears it.
    if (const int refused = CheckScheduleRequest(apiId))
        return refused;
    Request request;
    request.segments = {u"schedules", std::u16string(apiId), u"collaborators"};
    // This flag also changes the shape of the answer that is accepted below: an object with
    // "collaborators" and "user" instead of a bare array.
    if (includeCurrentUser)
        request.pairs.emplace_back(u"rcu", u"1");
    // 0 and 1 each send their own flag; with any other value neither is sent.
    if (filter == 0)
        request.pairs.emplace_back(u"ureg", u"1");
    else if (filter == 1)
        request.pairs.emplace_back(u"reg", u"1");
    request.defaultMessage = MsgGetCollaborators;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data =
            ReadAnswerData(answer.text, includeCurrentUser ? CJSONValue::Object : CJSONValue::Array);
        const CJSONArray* array =
            includeCurrentUser ? AsArray(AsObject(data.get())->Find(u"collaborators")) : AsArray(data.get());
        CJSONValue* user = includeCurrentUser ? AsObject(data.get())->Find(u"user") : nullptr;
        // The user is checked here but taken only after all records have been read, so a malformed
        // collaborator leaves the login's user as it was.
        if (!array || (includeCurrentUser && !AsObject(user)))
            ThrowInvalidResponse();
        for (const CJSONValue* element : array->elements) {
            const CJSONObject* object = AsObject(element);
            if (!object)
                ThrowInvalidResponse();
            list.items.push_back(new CApiScheduleCollaborator(*object));
        }
        // Updates the login's own user record as a side effect of the listing. A user that cannot
        // be read, or a login that is gone, fails the whole request, and the list is then cleared
        // although its records were good.
        if (includeCurrentUser && (!m_login || !m_login->User().FromJSON(user)))
            ThrowInvalidResponse();
    });
    if (result != 0)
        list.Clear();
    return result;
}

int CRestAPI::GetCollaborators(const char16_t* apiId, qmt_rest_api::IApiScheduleCollaborator** collaborators,
                               std::int32_t* count, std::int32_t filter)
{
    CollaboratorList list;
    const int result = GetCollaborators(qmt::TextOrEmpty(apiId), list, false, filter);
    if (result != 0)
        return result;
    const auto number = static_cast<std::int32_t>(list.items.size());
    // The count works both ways: on entry it is the room in the caller's array, on return the
    // number of collaborators found. The room must be read before the number overwrites it.
    const std::int32_t capacity = count ? *count : 0;
    if (count)
        *count = number;
    // A call without an array or with room 0 only asks for the number and succeeds. Without a
    // count the room is taken as 0, so nothing is copied even when an array is given.
    if (!collaborators || capacity == 0)
        return 0;
    // With room for 10 and 12 collaborators nothing is copied, but the count already says 12, so
    // the caller can come back with a larger array. The records stay with the list.
    if (capacity < number)
        return qmt_rest_api::RestArrayTooSmall;
    std::copy(list.items.begin(), list.items.end(), collaborators);
    // Empties the vector of pointers without releasing the records, which the caller now owns.
    // list.Clear() is kept for the failure path, where nobody has taken them.
    list.items.clear();
    return 0;
}

int CRestAPI::AddCollaborators(std::u16string_view apiId, std::u16string_view body, CollaboratorList& list)
{
    if (const int refused = CheckScheduleRequest(apiId))
        return refused;
    Request request;
    request.post = true;
    request.segments = {u"schedules", std::u16string(apiId), u"collaborators"};
    // The caller's JSON is passed on as it is, only converted to UTF-8; it is not parsed here.
    request.body = Utf8(body);
    request.defaultMessage = MsgAddCollaborators;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Array);
        // The array is used without a null check, so this relies on ReadAnswerData accepting
        // nothing but the type it was asked for.
        for (const CJSONValue* element : AsArray(data.get())->elements) {
            const CJSONObject* object = AsObject(element);
            if (!object)
                ThrowInvalidResponse();
            list.items.push_back(new CApiScheduleCollaborator(*object));
        }
    });
    if (result != 0)
        list.Clear();
    return result;
}

int CRestAPI::AddCollaborators(const char16_t* apiId, const char16_t* collaboratorsJson)
{
    // The invited collaborators are still read from the answer, so a malformed answer fails this
    // form too; the records themselves are dropped with the local list.
    CollaboratorList list;
    return AddCollaborators(qmt::TextOrEmpty(apiId), qmt::TextOrEmpty(collaboratorsJson), list);
}

int CRestAPI::UpdateCollaborator(std::u16string_view apiId, std::int32_t collaboratorId,
                                 std::u16string_view body, qmt_rest_api::IApiScheduleCollaborator** updated)
{
    if (const int refused = CheckScheduleRequest(apiId))
        return refused;
    Request request;
    request.post = true;
    request.override = u"PUT";
    request.segments = {u"schedules", std::u16string(apiId), u"collaborators", Number(collaboratorId)};
    request.body = Utf8(body);
    request.defaultMessage = MsgUpdateCollaborator;
    // Holds the record until the result is known: it goes to the caller only on success and when
    // asked for, and is otherwise freed on return. On failure the caller's pointer is left
    // unchanged.
    std::unique_ptr<CApiScheduleCollaborator> record;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        record = std::make_unique<CApiScheduleCollaborator>(*AsObject(data.get()));
    });
    if (result == 0 && updated)
        *updated = record.release();
    return result;
}

int CRestAPI::UpdateCollaborator(const char16_t* apiId, std::int32_t collaboratorId,
                                 const char16_t* collaboratorJson)
{
    qmt_rest_api::IApiScheduleCollaborator* updated = nullptr;
    const int result = UpdateCollaborator(qmt::TextOrEmpty(apiId), collaboratorId, qmt::TextOrEmpty(collaboratorJson), &updated);
    // This form has no way to hand the record on, so it gives up the one it received. The pointer
    // is still null after a failure.
    if (updated)
        updated->Release();
    return result;
}

int CRestAPI::UpdateCollaborators(const char16_t* apiId, const char16_t* collaboratorsJson)
{
    const std::u16string id = qmt::TextOrEmpty(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    Request request;
    request.post = true;
    request.override = u"PUT";
    // The path ends at the collection, with no collaborator id, so whom the change concerns is up
    // to the body. The answer's content is not looked at; only the result code comes back.
    request.segments = {u"schedules", id, u"collaborators"};
    request.body = Utf8(qmt::TextOrEmpty(collaboratorsJson));
    request.defaultMessage = MsgUpdateCollaborators;
    return RunRequest(request, [](Answer&) {});
}

int CRestAPI::DeleteCollaborator(const char16_t* apiId, std::int32_t collaboratorId, const char16_t* password)
{
    const std::u16string id = qmt::TextOrEmpty(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    const std::u16string secret = qmt::TextOrEmpty(password);
    Request request;
    request.post = true;
    request.override = u"DELETE";
    request.segments = {u"schedules", id, u"collaborators"};
    // The password decides the form of the request. For collaborator 42, a password puts 42 at the
    // end of the path and the password into the body as "authentication"; without one the path
    // ends at "collaborators" and the body is {"id":[42]}.
    if (!secret.empty()) {
        request.segments.push_back(Number(collaboratorId));
        CJSONObject body;
        body.AddString(u"authentication", secret);
        request.body = Utf8(CompactText(body));
    } else {
        // The body does not own the array it is handed: the array is freed
        // only after the body is gone, which still looks at it.
        auto* ids = new CJSONArray();
        ids->Add(new CJSONNumber(collaboratorId));
        {
            CJSONObject body;
            body.Add(u"id", ids);
            request.body = Utf8(CompactText(body));
        }
        ids->Delete();
    }
    request.defaultMessage = MsgDeleteCollaborator;
    const int result = RunRequest(request, [](Answer&) {});
    std::fill(request.body.begin(), request.body.end(), '\0');
    return result;
}

} // namespace qmt_rest
