// The schedule data resource: open (full load), refresh and post, the
// document's metadata, the update query, and closing the schedule.

#include "JsonRead.h"
#include "RestAPI.h"
#include "RestRequest.h"

#include <QCryptographicHash>
#include <QStringList>

using namespace qmt_json;
using qmt_platform::ToQString;

namespace qmt_rest {
namespace {

// The id a change document is sent with while repeatable changes are on: the
// same for the same document of the same user to the same schedule, in
// whatever run of the program (hex of SHA-256).
std::u16string ChangeIdOf(std::u16string_view apiId, std::int32_t userId, std::u16string_view changes)
{
    // The first line is a fixed label, and the newlines keep the fields apart: id "a1" with user
    // 23 hashes as "a1\n23\n", id "a12" with user 3 as "a12\n3\n". Changing the label, the
    // separators or the order gives the same change a different id, so a repeat would no longer
    // match. The result is 64 hex digits.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("velmora change\n"));
    hash.addData(QByteArrayView(Utf8(apiId) + "\n" + std::to_string(userId) + "\n"));
    hash.addData(QByteArrayView(Utf8(changes)));
    return qmt_platform::FromQString(QString::fromLatin1(hash.result().toHex()));
}

} // namespace

// ------------------------------------------------------------------ schedule data

void CRestAPI::ClearPendingMetaData()
{
    // Only the staged values go. The stamps in m_adb and m_sdb, the login's user and the open
    // schedule stay as they are until OnDataLoaded replaces them.
    m_pendingAdb.clear();
    m_pendingSdb.clear();
    m_pendingUser.reset();
    m_pendingSchedule.reset();
    m_pendingNotification.reset();
}

bool CRestAPI::OnMetaData(std::u16string_view key, std::u16string_view json)
{
    // Each known key is parsed into a pending member only, so nothing in use changes before
    // OnDataLoaded takes the values over. Empty text, anything but an object and an unknown key
    // return false.
    if (json.empty())
        return false;
    const JsonPtr root = ParseObjectOrNull(json);
    const CJSONObject* object = AsObject(root.get());
    if (!object)
        return false;
    if (key == u"timestamps") {
        const std::u16string adb = ReadText(*object, u"adb");
        const std::u16string sdb = ReadText(*object, u"sdb");
        // Both stamps must be there before either is stored, so the pending pair never mixes
        // stamps of two documents.
        if (adb.empty() || sdb.empty())
            return false;
        m_pendingAdb = adb;
        m_pendingSdb = sdb;
        return true;
    }
    if (key == u"user") {
        m_pendingUser = std::make_unique<CApiUser>();
        return m_pendingUser->FromJSON(root.get());
    }
    if (key == u"schedule") {
        // Whose rights the schedule is read with: the user staged from this document comes first,
        // then the login's user, then -1. A user record therefore has an effect here only if it
        // was handled before the schedule record.
        const std::int32_t userId = m_pendingUser ? m_pendingUser->GetID()
                                    : m_login     ? m_login->User().GetID()
                                                  : -1;
        try {
            auto schedule = std::make_unique<CApiSchedule>(root.get(), userId);
            // Without the caller's own collaborator entry only the owner has
            // rights; for anyone else the document grants nothing and fails.
            if (!schedule->GetCollaborator() && !schedule->IsOwnedByCurrentUser())
                return false;
            // Staged only after the rights check; a schedule that throws or is turned down leaves
            // the pending one untouched.
            m_pendingSchedule = std::move(schedule);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    if (key == u"notification") {
        // A notification that cannot be parsed is dropped and still answers true, so a bad message
        // does not count as bad metadata.
        auto notification = std::make_unique<CServerNotification>();
        if (notification->Parse(json))
            m_pendingNotification = std::move(notification);
        return true;
    }
    return false;
}

void CRestAPI::OnDataLoaded()
{
    // AddUpdateQuery sends these two stamps as "tsadb" and "tssdb" with the next refresh or post.
    m_adb = m_pendingAdb;
    m_sdb = m_pendingSdb;
    if (m_pendingUser && m_login)
        m_login->ReplaceUser(std::move(m_pendingUser));
    // Without a login the staged user has no place to go and is dropped here; after the move above
    // the pointer is already empty.
    m_pendingUser.reset();
    // A document without a schedule record keeps the schedule that is open.
    if (m_pendingSchedule)
        m_openSchedule = std::move(m_pendingSchedule);
    if (!m_openSchedule || !m_env.data)
        return;
    // The entry is reached through m_openSchedule, so it has to be read after the schedule was
    // replaced above. A user without an entry is passed on as collaborator -1 with rights 0; a
    // rights text other than "full" and "read-only" becomes 2.
    qmt_rest_api::IApiScheduleCollaborator* own = m_openSchedule->GetCollaborator();
    std::int32_t rights = 0;
    std::int32_t collaboratorId = -1;
    if (own) {
        const std::u16string text = own->GetInitialUserRights();
        rights = text == u"full" ? 0 : text == u"read-only" ? 1 : 2;
        collaboratorId = own->GetID();
    }
    m_env.data->SetCurrentUser(collaboratorId, m_openSchedule->IsCurrentUserOwnerOrAdmin(), rights);
}

void CRestAPI::AddUpdateQuery(CJSONObject& body)
{
    CJSONObject query;
    query.AddString(u"tsadb", m_adb);
    query.AddString(u"tssdb", m_sdb);
    query.AddBool(u"admin", m_openSchedule && m_openSchedule->IsCurrentUserOwnerOrAdmin());
    std::u16string rights;
    // With a collaborator id the data module's view of the rights counts, tested from restricted
    // to full; if none of the three holds, the text stays empty.
    if (m_env.data && m_env.data->GetCurrentCollaboratorID() >= 0) {
        rights = m_env.data->IsCurrentUserRestricted()       ? u"restricted"
                 : m_env.data->IsCurrentUserReadOnlyRights() ? u"read-only"
                 : m_env.data->IsCurrentUserFull()           ? u"full"
                                                             : u"";
    } else if (m_openSchedule) {
        // The owner without a collaborator entry runs with full rights.
        rights = m_openSchedule->IsCurrentUserOwnerOrAdmin() ? u"full" : u"";
    }
    query.AddString(u"rights", rights);
    // A restricted user's query also lists the employees by access level. Employees 4, 7 and 9
    // with levels 2, 0 and 2 give "4, 9" for read-and-write and "7" for none; the read-only list
    // stays empty and its member is left out.
    if (m_env.data && m_env.data->IsCurrentUserRestricted()) {
        std::u16string readWrite, readOnly, none;
        const auto append = [](std::u16string& list, std::int32_t id) {
            list += (list.empty() ? u"" : u", ") + Number(id);
        };
        if (qmt_data::IEmployees* employees = m_env.data->GetEmployees()) {
            for (std::int32_t i = 0, n = employees->GetCount(); i < n; ++i) {
                qmt_data::IEmployee* employee = employees->GetAt(i);
                const std::int32_t level = m_env.data->GetEmployeeAccessLevel(employee);
                append(level == 2 ? readWrite : level == 1 ? readOnly : none, employee->GetID());
            }
        }
        CJSONObject access;
        if (!none.empty())
            access.AddLiteral(u"none", u"[" + none + u"]");
        if (!readOnly.empty())
            access.AddLiteral(u"read-only", u"[" + readOnly + u"]");
        if (!readWrite.empty())
            access.AddLiteral(u"read-and-write", u"[" + readWrite + u"]");
        query.AddLiteral(u"restricted_access", CompactText(access));
    }
    // Added to the caller's own object, so a body should pass through here once per request.
    body.AddLiteral(u"update_query", CompactText(query));
}

void CRestAPI::StoreLastUpdateTime()
{
    lastUpdateTime = static_cast<std::int32_t>(SecondsSince2000());
}

void CRestAPI::CloseSchedule()
{
    // When DeferWhileBusy takes the action, nothing is closed in this call. OpenScheduleData calls
    // DoCloseSchedule directly, because it needs the old schedule gone before it commits the new
    // one.
    if (!DeferWhileBusy(DeferredAction::CloseSchedule))
        DoCloseSchedule();
}

void CRestAPI::DoCloseSchedule()
{
    // With no schedule open nothing is cleared and no event fires, so a first open raises no
    // closing events.
    if (!m_openSchedule)
        return;
    // Fired while the schedule and its data still exist, so listeners can read them one last time.
    // The two events at the end come when both are gone.
    Fire(qmt_app_api::AppEventScheduleClosing, false);
    m_openSchedule.reset();
    if (m_env.clearUndo)
        m_env.clearUndo();
    if (m_env.data)
        m_env.data->Clear();
    Fire(qmt_app_api::AppEventScheduleClosed, false);
    Fire(qmt_app_api::AppEventScheduleChanged, false);
}

int CRestAPI::OpenSchedule(const char16_t* apiId, const char16_t* name, std::int32_t expectedRecords)
{
    return OpenScheduleData(qmt::TextOrEmpty(apiId), qmt::TextOrEmpty(name), expectedRecords);
}

int CRestAPI::OpenScheduleData(std::u16string apiId, std::u16string name, std::int32_t expectedRecords)
{
    // A refused request returns before the progress window is made and before anything is sent.
    if (const int refused = CheckScheduleRequest(apiId))
        return refused;
    return WholeOperation([&] {
        // The request and the stream hold plain pointers to this object, so it must outlive
        // RunRequest.
        LoadProgress progress;
        // A negative count means no window, and Show then returns at once. With 95 expected
        // records the divisor is 100: 50 braces received and 40 records read put the bar at 25 +
        // 20 = 45.
        if (expectedRecords >= 0) {
            progress.expected = expectedRecords;
            std::u16string text = qmt_platform::ResStringOrEmpty(kProgressText);
            if (!name.empty())
                text = qmt_platform::FromQString(
                    qmt_platform::FormatResString(kProgressTextNamed, {ToQString(name)}));
            progress.window =
                std::make_unique<CProgressWindow>(qmt_platform::ResStringOrEmpty(kProgressCaption), text);
        }
        // The document is loaded while it arrives, into items beside the open
        // schedule's: a transfer that fails or is cut short, or a document that
        // is refused, leaves the open schedule as it was. Only a good document
        // closes it and takes its place.
        AnswerStream stream;
        stream.data = m_env.data;
        stream.progress = &progress;
        Request request;
        request.post = true;
        request.override = u"GET";
        request.segments = {u"schedules", apiId, u"data"};
        request.defaultMessage = MsgOpenSchedule;
        request.progress = &progress;
        request.stream = &stream;
        const int result = RunRequest(request, [&](Answer& answer) {
            answer.showAnswerNotification = false;
            if (!m_env.data)
                throw CDataProcessingException(3000, u"No data module is loaded.");
            // The load is normally made when the first piece arrives; it is missing here only if
            // no piece did. An empty one is made so that the checks below run the same way.
            if (!stream.load) {
                // A success without a body holds no schedule record.
                stream.load.reset(m_env.data->BeginLoadUtf8(answer.sorted, nullptr, nullptr));
                if (!stream.load)
                    throw CDataProcessingException(m_env.data);
            }
            // Finish and the test for a schedule record come before DoCloseSchedule, since a throw
            // up to that point costs the user nothing. After the close there is no way back to the
            // old schedule.
            if (!stream.load->Finish())
                throw CDataProcessingException(stream.load->GetErrorCode(), stream.load->GetErrorMessage());
            if (!m_pendingSchedule)
                throw CDataProcessingException(3002, u"The data answer holds no schedule record.");
            DoCloseSchedule();
            if (!stream.load->Commit())
                throw CDataProcessingException(m_env.data);
            // DoCloseSchedule emptied m_openSchedule, so a value here can only have been set since
            // then, by OnDataLoaded taking over the staged schedule. Without one the committed
            // items are cleared again, so that no data stays behind without a schedule.
            if (!m_openSchedule) {
                m_env.data->Clear();
                throw CDataProcessingException(3002, u"The data answer holds no schedule record.");
            }
        });
        // Released on failure too, and before the opened event, so neither the load nor the window
        // is still there when listeners run.
        stream.load.reset();
        progress.window.reset();
        if (result != 0)
            return result;
        // A result of 0 means the handler ran to its end, so m_openSchedule is set from here on.
        StoreLastUpdateTime();
        Log(u"Schedule \"" + std::u16string(m_openSchedule->GetName()) + u"\" with ID " +
            Number(m_openSchedule->GetID()) + u" opened.");
        if (m_login) {
            // Kept per user and schedule, so two users of the same schedule have separate times. A
            // clock set before 2000 gives a negative value, which is not recorded.
            const std::int64_t now = SecondsSince2000();
            if (now >= 0)
                m_lastOpened[{m_login->User().GetID(), m_openSchedule->GetID()}] =
                    static_cast<std::int32_t>(now);
        }
        Fire(qmt_app_api::AppEventScheduleOpened, false);
        if (m_pendingNotification)
            DisplayServerNotification(m_pendingNotification.get());
        return 0;
    });
}

int CRestAPI::DataRequest(Request& request, qmt_data::ITransactionLog** log)
{
    // Makes RunRequest leave a successful answer in answer.bytes, which the handler below reads;
    // answer.text is not used here.
    request.utf8Answer = true;
    const int result = RunRequest(request, [&](Answer& answer) {
        answer.showAnswerNotification = false;
        if (!m_env.data)
            throw CDataProcessingException(3000, u"No data module is loaded.");
        qmt_data::ITransactionLog* applied =
            m_env.data->ApplyUtf8(answer.bytes.data(), answer.bytes.size(), answer.sorted, nullptr, nullptr);
        if (!applied)
            throw CDataProcessingException(m_env.data);
        // The log that ApplyUtf8 returns is owned by whoever receives it: the caller if it passed
        // a pointer, else it is released at once. On failure *log is not written.
        if (log)
            *log = applied;
        else
            applied->Release();
        StoreLastUpdateTime();
    });
    // Shown only after the request has ended and its changes are in the data.
    if (result == 0 && m_pendingNotification)
        DisplayServerNotification(m_pendingNotification.get());
    return result;
}

int CRestAPI::RefreshScheduleData()
{
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    // The body holds nothing but the update query; PostScheduleData sends the same query along
    // with the changes.
    CJSONObject body;
    AddUpdateQuery(body);
    Request request;
    request.post = true;
    request.override = u"GET";
    request.segments = {u"schedules", m_openSchedule->GetApiId(), u"data"};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgRefreshData;
    return DataRequest(request, nullptr);
}

int CRestAPI::PostScheduleData(CJSONObject& body, qmt_data::ITransactionLog** log, std::u16string changeId)
{
    // Reset before the early returns, so the flag never speaks of an earlier post.
    m_lastChangeStoredBefore = false;
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    AddUpdateQuery(body);
    Request request;
    request.post = true;
    request.segments = {u"schedules", m_openSchedule->GetApiId(), u"data"};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgPostData;
    request.changeId = std::move(changeId);
    const int result = DataRequest(request, log);
    // The captured headers are those of the request just made, so they must be read before another
    // one is sent. The id was moved into the request, which is why it is tested there.
    if (result == 0 && !request.changeId.empty() && m_http->capturedHeaders[u"qmt-change-repeated"] == u"1") {
        // The answer is the schedule as it is: the change is in it once.
        m_lastChangeStoredBefore = true;
        Log(u"Endpoint " + request.path +
            u" - the service had stored this change before (the same change sent again); it was not stored a "
            u"second time.");
    }
    return result;
}

int CRestAPI::PostScheduleData(const char16_t* changes, const char16_t* description,
                               qmt_data::ITransactionLog** log)
{
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    return WholeOperation([&] {
        CJSONObject body;
        const std::u16string text = qmt::TextOrEmpty(changes);
        // The text goes in as it is and must already be valid JSON. Empty changes leave the member
        // out, and the post then carries just the update query.
        if (!text.empty())
            body.AddLiteral(u"schedule_data", text);
        std::u16string changeId;
        // Made from the changes alone, before PostScheduleData adds the update query. The stamps
        // in that query may move between two attempts, yet the same changes keep the same id.
        if (m_repeatableChanges && m_login && m_login->GetUser())
            changeId = ChangeIdOf(m_openSchedule->GetApiId(), m_login->GetUser()->GetID(), text);
        // Fetched even when the caller wants no log, because the undo list may need it; every path
        // below must then hand it on or release it.
        qmt_data::ITransactionLog* applied = nullptr;
        const int result = PostScheduleData(body, &applied, std::move(changeId));
        if (result != 0)
            return result;
        if (log)
            *log = applied;
        const std::u16string what = qmt::TextOrEmpty(description);
        // With a description the undo list takes the log, and a pointer also stored in *log is
        // only for looking at. Without a description the log belongs to the caller.
        if (!what.empty() && m_env.pushUndo) {
            m_env.pushUndo(what, applied);
        } else if (!what.empty() && applied) {
            // With a description the caller never releases the log: without an
            // undo list to own it, the client keeps it until its next post.
            m_keptLog.reset(applied);
        } else if (!log && applied) {
            // Neither a description nor a caller's pointer: nobody else holds this log, so it ends
            // here.
            applied->Release();
        }
        return result;
    });
}

} // namespace qmt_rest
