// The restore resource of the open schedule: the three requests of a restore
// (start, one upload per slice, finish). The driver that runs them over a
// backup reader lives with the backup code (Main/Backup/RestoreDriver.h).

#include "JsonRead.h"
#include "RestAPI.h"
#include "RestRequest.h"

#include <DayNumber.h>
#include <JSONException.h>
#include <JSONParser.h>
#include <Unicode.h>
#include <cstdio>
#include <qmt_data_types.h>

using namespace qmt_json;
using qmt_backup::CRestoreBackupBase;

namespace qmt_rest {

namespace {

constexpr int MsgRestore = 625;

// A slice is an object of data-type keys, each an object holding only "c"
// with an array of item objects.
bool IsRestoreSlice(const CJSONValue* value)
{
    const CJSONObject* slice = AsObject(value);
    if (!slice)
        return false;
    for (const auto& [key, member] : slice->members) {
        if (!qmt_data_types::IsItemType(qmt_data_types::Find(std::u16string_view(key))))
            return false;
        const CJSONObject* type = AsObject(member);
        if (!type || type->members.size() != 1)
            return false;
        const CJSONArray* created = AsArray(type->Find(u"c"));
        if (!created)
            return false;
        for (const CJSONValue* item : created->elements)
            if (!AsObject(item))
                return false;
    }
    return true;
}

// Keeps the service's reason when it refuses the data of a restore (a slice
// or the finish) for the restore's own message, instead of a box that
// names no reason; any other failure (a lost login, a busy service) keeps
// its own message.
bool KeepRestoreRefusal(const CRequestError* error, std::uint64_t context)
{
    if (!error || error->kind != RequestErrorService || error->message.empty() ||
        (error->serviceCode != u"invalid_data" && error->serviceCode != u"missing_data"))
        return false;
    *reinterpret_cast<std::u16string*>(context) = error->message;
    return true;
}

} // namespace

int CRestAPI::StartRestore(std::int32_t backedUpScheduleId, const std::int32_t* minimumDate,
                           std::int32_t type, std::int32_t& restoreId)
{
    m_restoreRefusal.clear();
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    static constexpr const char16_t* kCreators[] = {u"qv2", u"vm3", u"qv4", u"vm4",
                                                    u"qv5", u"vm5", u"qv6", u"vm6"};
    CJSONObject body;
    if (backedUpScheduleId < 0)
        body.AddNull(u"backed_up_schedule_id");
    else
        body.AddNumber(u"backed_up_schedule_id", backedUpScheduleId);
    body.AddString(u"creator", type >= 1 && type <= 8 ? kCreators[type - 1] : u"");
    if (minimumDate && *minimumDate > 1) {
        std::uint32_t month = 0, day = 0, year = 0;
        DayNumberToDate(static_cast<DayNumber>(*minimumDate), month, day, year);
        char text[16];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", year, month, day);
        body.AddString(u"min_date", std::u16string(text, text + 10));
    }
    Request request;
    request.post = true;
    request.segments = {u"schedules", m_openSchedule->GetApiId(), u"restore", u"start"};
    request.body = qmt_unicode_lib::WideToUtf8(body.ToString(true), false);
    request.defaultMessage = MsgRestore;
    std::int32_t id = -1;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        id = AsObject(data.get())->GetInt(u"id", -1);
        if (id < 0)
            ThrowInvalidResponse();
    });
    if (result == 0)
        restoreId = id;
    return result;
}

int CRestAPI::SendRestoreStep(std::int32_t restoreId, std::u16string_view step, std::string body)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    Request request;
    request.post = true;
    request.segments = {u"schedules", m_openSchedule->GetApiId(), u"restore", Number(restoreId),
                        std::u16string(step)};
    request.body = std::move(body);
    request.defaultMessage = MsgRestore;
    if (!requestErrorHandler) {
        requestErrorHandler = KeepRestoreRefusal;
        requestErrorContext = reinterpret_cast<std::uint64_t>(&m_restoreRefusal);
    }
    return RunRequest(request, [](Answer&) {});
}

int CRestAPI::UploadRestoreData(std::int32_t restoreId, std::string_view slice)
{
    m_restoreRefusal.clear();
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    std::string body;
    // Checked and written again before anything is sent: a backup file is
    // outside input, and its bytes never become part of a request as they
    // are. It is read whole and strictly: what a lenient reading would drop
    // or change unseen (a member named twice, more after the object, bytes
    // that are no UTF-8) refuses the slice.
    std::u16string problem;
    try {
        const bool blank = slice.find_first_not_of(" \t\r\n") == std::string_view::npos;
        JsonPtr parsed;
        if (blank) {
            parsed.reset(new CJSONObject(nullptr, true));
        } else {
            CJSONParser parser(slice.data(), slice.size());
            parser.SetStrict(true);
            parser.Parse();
            parser.ExpectEnd();
            parsed.reset(parser.TakeRoot());
        }
        if (!IsRestoreSlice(parsed.get()))
            problem = u"The backup holds an entry that is not a set of items by data type.";
        else {
            CJSONObject document;
            document.Add(u"schedule_data", parsed.get());
            body = qmt_unicode_lib::WideToUtf8(document.ToString(false), false);
        }
    } catch (const std::exception& e) {
        problem =
            u"The backup holds an entry that is not valid JSON: " + MultiByteToWide(e.what(), kCodePageAnsi);
    }
    if (!problem.empty()) {
        // Logged as a failed request; the planner reads the reason in the
        // restore's message.
        m_restoreRefusal = problem;
        LogRequestError(u"v1/schedules/" + std::u16string(m_openSchedule->GetApiId()) + u"/restore/" +
                            Number(restoreId) + u"/data",
                        CRequestError(problem));
        requestErrorHandler = nullptr;
        return qmt_rest_api::RestFailed;
    }
    return SendRestoreStep(restoreId, u"data", std::move(body));
}

int CRestAPI::FinishRestore(std::int32_t restoreId)
{
    m_restoreRefusal.clear();
    return SendRestoreStep(restoreId, u"finish", {});
}

int CRestAPI::RestoreBackup(const char16_t* path, std::int32_t minimumDate, std::int32_t* outcome)
{
    int restResult = qmt_rest_api::RestFailed;
    const int result = RestoreBackup(qmt::TextOrEmpty(path), &minimumDate, &restResult, 0);
    if (outcome)
        *outcome = result;
    return restResult;
}

int CRestAPI::RestoreBackup(const std::u16string& path, std::int32_t* minimumDate, int* restResult,
                            std::int32_t type)
{
    if (!restoreDriver)
        return RefuseRestore(path);
    return restoreDriver->RestoreBackup(*this, path, minimumDate, restResult, type);
}

int CRestAPI::ReadBackupFileInfo(const std::u16string& path, std::int32_t& type, std::uint32_t& date,
                                 std::int32_t& minutes, std::u16string& note)
{
    if (!restoreDriver)
        return RefuseRestore(path);
    return restoreDriver->ReadBackupFileInfo(*this, path, type, date, minutes, note);
}

int CRestAPI::RunRestore(CRestoreBackupBase& reader, std::int32_t* minimumDate,
                         qmt_backup::RestoreProgressCallback progress, void* context)
{
    if (!restoreDriver)
        return RefuseRestore(reader.path);
    return restoreDriver->RunRestore(*this, reader, minimumDate, progress, context);
}

int CRestAPI::RefuseRestore(std::u16string_view path)
{
    // A client without the driver restores nothing and says so: never a
    // restore that silently did nothing.
    Log(u"RestoreBackup failed for file \"" + std::u16string(path) +
        u"\" - Error code: 1 - Error message: No restore driver is installed.");
    return 1;
}

} // namespace qmt_rest
