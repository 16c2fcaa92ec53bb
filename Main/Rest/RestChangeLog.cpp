// The change-log resource of the open schedule.

#include "JsonRead.h"
#include "RestAPI.h"
#include "RestRequest.h"

using namespace qmt_json;

namespace qmt_rest {

// ------------------------------------------------------------------ change log

int CRestAPI::GetChangeLog(std::int32_t offset, std::int32_t limit, ChangeLogList& list, std::int32_t* total)
{
    // Without an open schedule nothing is sent, and both the list and the total stay as the caller
    // set them.
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    Request request;
    request.segments = {u"schedules", m_openSchedule->GetApiId(), u"change-log"};
    request.pairs = {{u"offset", Number(offset)}, {u"limit", Number(limit)}};
    request.defaultMessage = MsgGetChangeLog;
    // Taken before the request, so that the answer handler needs only this copy and not the open
    // schedule.
    const std::int32_t scheduleId = m_openSchedule->GetID();
    // Stays -1 when the answer carries no total, so a caller can tell that from a total of 0.
    std::int32_t answerTotal = -1;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        const CJSONObject* object = AsObject(data.get());
        const CJSONArray* records = AsArray(object->Find(u"records"));
        if (!records)
            ThrowInvalidResponse();
        for (const CJSONValue* element : records->elements) {
            if (!AsObject(element))
                ThrowInvalidResponse();
            list.items.push_back(new CChangeLogRecord(element, scheduleId));
        }
        answerTotal = object->GetInt(u"total_record_count", -1);
    });
    if (result != 0) {
        // A bad element can turn up after good ones were already appended, so a failure empties
        // the list rather than leaving part of a page in it.
        list.Clear();
        return result;
    }
    if (total)
        *total = answerTotal;
    return result;
}

int CRestAPI::GetChangeLog(std::int32_t offset, std::int32_t limit,
                           qmt_rest_api::IApiScheduleChangeLogRecord** records, std::int32_t* count,
                           std::int32_t* total)
{
    ChangeLogList list;
    const int result = GetChangeLog(offset, limit, list, total);
    if (result != 0)
        return result;
    // The caller's array has room for `limit` records: an answer with more
    // never writes past it.
    const std::size_t room = limit > 0 ? static_cast<std::size_t>(limit) : 0;
    // With a limit of 50 and an answer of 60 records, 50 are written and 10 stay in the list. A
    // limit of zero or less gives no room at all, and a null array writes nothing; the count then
    // tells how many records came.
    const std::size_t written = records ? std::min(room, list.items.size()) : 0;
    for (std::size_t i = 0; i < written; ++i)
        records[i] = list.items[i];
    if (count)
        *count = static_cast<std::int32_t>(records ? written : list.items.size());
    // Erasing removes only the pointers, not the records behind them: those written above now
    // belong to the caller, while the rest remain the list's.
    list.items.erase(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(written));
    return result;
}

} // namespace qmt_rest
