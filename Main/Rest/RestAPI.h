#pragma once
// CRestAPI: the program's only road to the schedule service. It holds the
// login, the open schedule and the service's change markers for the whole
// run; every request of the protocol is one endpoint function, and every
// endpoint function runs the same pipeline (RunRequest): login check, path
// and query, method override, bearer token, status header, answer envelope,
// notification, and on failure one CRequestError through HandleRequestError,
// which shows the message, writes the log line and gives the result code.
//
// Requests are synchronous for their callers, but the transfer runs on a
// worker thread while the GUI thread waits in a local event loop that takes
// no user input (RequestWait.h): the window keeps painting and timers keep
// running. Whatever runs meanwhile cannot send a request on top of the one
// in flight (it is refused with result 5 and a log line), and a logout or a
// close asked for meanwhile waits until the request has ended, so nothing
// the waiting caller holds is freed under it.

#include "ActionQueue.h"
#include "ApiRecords.h"
#include "JsonRead.h"
#include "RestErrors.h"
#include "ServiceAddress.h"

#include <HTTPClient.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <qmt_app_api.h>
#include <qmt_backup.h>
#include <qmt_data.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_json {
class CJSONObject;
}

namespace qmt_rest {

// Replaces the standard message of particular errors for one request: a
// true result shows no message. Set just before the call; cleared when the
// request ends.
using RequestErrorHandler = bool (*)(const CRequestError* error, std::uint64_t context);

// What the client needs of the program around it. Everything is optional;
// tests and benchmarks fill what they need.
struct RestEnvironment
{
    qmt_app_api::IAppEvents* events = nullptr;
    qmt_data::IData* data = nullptr;
    qmt_settings::ISettings* settings = nullptr;
    // A line for the message log.
    std::function<void(std::u16string_view line)> log;
    // The user interface's language code (string 100); "en" when empty.
    std::u16string languageCode;
    // The undo list: takes the description and the transaction log of a
    // post (and owns the log from then on); cleared when a schedule closes.
    // Without it the log of a post with a description is kept by the client
    // until its next post (a caller that asked for it may read it then).
    std::function<void(std::u16string_view description, qmt_data::ITransactionLog* log)> pushUndo;
    std::function<void()> clearUndo;
    // Replaces the libcurl transport (tests).
    std::unique_ptr<qmt_http::ITransport> transport;
};

using QueryPairs = std::vector<std::pair<std::u16string, std::u16string>>;

class CRestAPI;

// The restore driver as the client sees it (implemented in Main/Backup,
// handed in through CRestAPI::restoreDriver): the members of the same names
// on CRestAPI forward to it.
class IRestoreDriver
{
public:
    virtual int RestoreBackup(CRestAPI& client, const std::u16string& path, std::int32_t* minimumDate,
                              int* restResult, std::int32_t type) = 0;
    virtual int ReadBackupFileInfo(CRestAPI& client, const std::u16string& path, std::int32_t& type,
                                   std::uint32_t& date, std::int32_t& minutes, std::u16string& note) = 0;
    virtual int RunRestore(CRestAPI& client, qmt_backup::CRestoreBackupBase& reader, std::int32_t* minimumDate,
                           qmt_backup::RestoreProgressCallback progress, void* context) = 0;

protected:
    ~IRestoreDriver() = default;
};

class CRestAPI final : public qmt_rest_api::IRestAPI, public qmt_backup::IRestoreUploader
{
public:
    explicit CRestAPI(RestEnvironment environment);
    ~CRestAPI() override;
    CRestAPI(const CRestAPI&) = delete;
    CRestAPI& operator=(const CRestAPI&) = delete;

    // ---- qmt_rest_api::IRestAPI
    int LoginWithToken(const char16_t* token) override;
    int Login(const char16_t* email, const char16_t* password, bool rememberMe) override;
    qmt_rest_api::IApiLogin* GetLogin() override { return m_login.get(); }
    void Logout() override;
    bool IsLoggedIn() override { return m_login != nullptr; }
    qmt_rest_api::IApiUser* GetUser() override { return m_login ? m_login->GetUser() : nullptr; }
    int UpdateUser(const char16_t* userJson) override;
    int UpdatePassword(const char16_t* currentPassword, const char16_t* newPassword) override;
    int RefreshUser() override;
    int ReservedSlot() override { return 0; }
    int DeleteUser(const char16_t* password) override;
    int GetSchedules(qmt_rest_api::IApiSchedule** schedules, bool ownSchedulesOnly,
                     bool withCollaboratorCount, std::int32_t* count) override;
    int GetSchedule(const char16_t* apiId, bool withCollaboratorCount, bool withRecordCount,
                    bool withSelfHostedServer, qmt_rest_api::IApiSchedule** schedule) override;
    int GetCollaborators(const char16_t* apiId, qmt_rest_api::IApiScheduleCollaborator** collaborators,
                         std::int32_t* count, std::int32_t filter) override;
    bool IsScheduleOpen() override { return m_openSchedule != nullptr; }
    qmt_rest_api::IApiSchedule* GetOpenSchedule() override { return m_openSchedule.get(); }
    void CloseSchedule() override;
    int GetChangeLog(std::int32_t offset, std::int32_t limit,
                     qmt_rest_api::IApiScheduleChangeLogRecord** records, std::int32_t* count,
                     std::int32_t* total) override;
    int OpenSchedule(const char16_t* apiId, const char16_t* name, std::int32_t expectedRecords) override;
    int PostScheduleData(const char16_t* changes, const char16_t* description,
                         qmt_data::ITransactionLog** log) override;
    int RefreshScheduleData() override;
    int RestoreBackup(const char16_t* path, std::int32_t minimumDate, std::int32_t* outcome) override;
    int CreateSchedule(const char16_t* scheduleJson, char16_t* newApiId) override;
    int UpdateSchedule(const char16_t* apiId, const char16_t* scheduleJson) override;
    int UpdateOpenSchedule(const char16_t* scheduleJson) override;
    int DeleteSchedule(const char16_t* apiId, const char16_t* password) override;
    int PurgeSchedule(const char16_t* apiId) override;
    int TransferSchedule(const char16_t* apiId, const char16_t* email, const char16_t* password,
                         bool keepCurrentOwnerAsCollaborator) override;
    int AddCollaborators(const char16_t* apiId, const char16_t* collaboratorsJson) override;
    int UpdateCollaborator(const char16_t* apiId, std::int32_t collaboratorId,
                           const char16_t* collaboratorJson) override;
    int UpdateCollaborators(const char16_t* apiId, const char16_t* collaboratorsJson) override;
    int DeleteCollaborator(const char16_t* apiId, std::int32_t collaboratorId,
                           const char16_t* password) override;
    int Reserved() override { return 0; }

    // ---- host forms of the endpoints that return records
    int GetSchedules(ApiObjectList& list, bool ownSchedulesOnly, bool withCollaboratorCount);
    int GetCollaborators(std::u16string_view apiId, CollaboratorList& list, bool includeCurrentUser,
                         std::int32_t filter);
    int AddCollaborators(std::u16string_view apiId, std::u16string_view body, CollaboratorList& list);
    int UpdateCollaborator(std::u16string_view apiId, std::int32_t collaboratorId, std::u16string_view body,
                           qmt_rest_api::IApiScheduleCollaborator** updated);
    int GetChangeLog(std::int32_t offset, std::int32_t limit, ChangeLogList& list, std::int32_t* total);
    // Creates a schedule; `created` receives the new record (the caller
    // releases it) when not null.
    int CreateSchedule(std::u16string_view body, qmt_rest_api::IApiSchedule** created);
    // Keeps a record of the open schedule read again from the service (the
    // schedule settings read it before their dialog opens): it takes the
    // place of the record held, which is released, and event 10 announces
    // the change, so that the title shows the schedule as it is now even
    // when the dialog is cancelled. A record of another schedule, or one
    // while no schedule is open, is released and changes nothing (null).
    // The kept record, owned by the client.
    CApiSchedule* KeepOpenScheduleRecord(qmt_rest_api::IApiSchedule* record);
    int OpenScheduleData(std::u16string apiId, std::u16string name, std::int32_t expectedRecords);
    // The body form of a post: `body` gets "update_query" added; a change id
    // that is not empty goes with it (see SetRepeatableChanges).
    int PostScheduleData(qmt_json::CJSONObject& body, qmt_data::ITransactionLog** log,
                         std::u16string changeId = {});
    // While on, each change document goes with an id of its own (header
    // "QMT-Change-Id") made of the open schedule, the user and the document:
    // the same document sent again, by this run or by a job run again, gets
    // the same id, and the service stores a change once per id within a day.
    // A post whose answer did not come (result 9) is then safe to send again.
    // On for the automatic import only: a planner who adds an item, deletes
    // it and adds it again sends the same document twice on purpose.
    void SetRepeatableChanges(bool on) { m_repeatableChanges = on; }
    // The last post succeeded because the service had stored the same change
    // before (its answer said so): it is in the schedule once.
    bool LastChangeStoredBefore() override { return m_lastChangeStoredBefore; }

    // Asks the service to connect to a self-hosted database server. Result 0
    // also when the connection failed: then `connectionError` holds the
    // service's description; otherwise the account's grants are appended to
    // `grants`. An empty api id tests the settings of a new schedule.
    int TestSelfHostedConnection(std::u16string_view address, std::int32_t port, std::u16string_view user,
                                 std::u16string_view password, std::u16string& connectionError,
                                 std::vector<std::u16string>& grants, std::u16string_view apiId);

    // ---- restore of a backup into the open schedule on the service
    // The readers of the backup formats; null: none (every file is "no
    // backup of a known format").
    qmt_backup::RestoreBackupFactory restoreReaders = nullptr;
    // The restore driver (format detection, progress window, the sequence
    // start, slices, finish), which lives with the backup code
    // (qmt_backup_io::RestoreDriver in Main/Backup) and is handed in like the
    // readers. Without it the three members below log the failure and
    // answer outcome 1, sending nothing.
    IRestoreDriver* restoreDriver = nullptr;
    // Runs a restore and returns its outcome (0 restored, 2 cancelled, 3 no
    // schedule open, ...); `restResult` receives the result of the last
    // request (left as the caller set it when none ran). Type 0 detects the
    // format.
    int RestoreBackup(const std::u16string& path, std::int32_t* minimumDate, int* restResult,
                      std::int32_t type);
    // Detects the backup type of a file: 0, or the outcome 7, 9, 11 or 12.
    int ReadBackupFileInfo(const std::u16string& path, std::int32_t& type, std::uint32_t& date,
                           std::int32_t& minutes, std::u16string& note);
    // The restore driver: open, read, start, upload, finish.
    int RunRestore(qmt_backup::CRestoreBackupBase& reader, std::int32_t* minimumDate,
                   qmt_backup::RestoreProgressCallback progress, void* context);
    // The restore's requests.
    int StartRestore(std::int32_t backedUpScheduleId, const std::int32_t* minimumDate, std::int32_t type,
                     std::int32_t& restoreId);
    // Checks that the slice is an object of data-type keys each holding only
    // "c" with an array of objects, and sends it re-written, never as the
    // raw bytes of the file.
    int UploadRestoreData(std::int32_t restoreId, std::string_view slice) override;
    int FinishRestore(std::int32_t restoreId);
    // Why the last slice or finish of a restore was refused, for the
    // planner: the service's message when it refused the restore's data, or
    // this client's reason for a slice it would not send; empty otherwise.
    // The refusal is then not shown in a box of its own: the restore's
    // outcome message names it.
    const std::u16string& RestoreRefusal() const { return m_restoreRefusal; }

    // ---- errors
    int HandleRequestError(std::u16string_view path, int defaultMessage, const CRequestError& error);
    void LogRequestError(std::u16string_view path, const CRequestError& error);
    void DisplayServerNotification(const CServerNotification* notification);
    RequestErrorHandler requestErrorHandler = nullptr;
    std::uint64_t requestErrorContext = 0;

    // ---- stored login and last-opened times
    // Writes and marks the stored-login keys before the configuration file
    // is written.
    void SaveLoginSettings(qmt_settings::ISettings* settings);
    void LoadScheduleLastOpenedTimes();
    // The local date, time of day and seconds when the logged-in user last
    // opened the schedule; false when there is no such entry.
    bool GetScheduleLastOpenedAt(std::int32_t scheduleId, std::uint32_t& day, std::int32_t& minutes,
                                 std::int32_t& seconds);
    // The protected form of the token ("EncLToken") and back; the key lives
    // in `folder` (the per-user folder). Empty / false on failure, logged.
    std::u16string EncryptProtectedString(std::u16string_view text);
    bool DecryptProtectedString(std::u16string_view text, std::u16string& out);
    std::u16string secretFolder;
    // The address of a page of the web application ("WebAppUrl").
    std::u16string BuildWebAppUrl(std::u16string_view page, const QueryPairs& pairs);

    // ---- settings and state
    // Reads "ServiceUrl" and "ServiceCaFile" (again); called by the shell
    // once the configuration files are read.
    void ApplyServiceSettings();
    // The HTTP client's time-outs in milliseconds.
    void SetTimeouts(std::uint32_t send, std::uint32_t connect, std::uint32_t receive);
    qmt_http::CHTTPClient& HttpClient() { return *m_http; }
    // Seconds since 2000-01-01 00:00 UTC of the last load or update; -1: none.
    std::int32_t lastUpdateTime = -1;
    const std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t>& LastOpenedTimes() const
    {
        return m_lastOpened;
    }
    const std::u16string& CommittedAdb() const { return m_adb; }
    const std::u16string& CommittedSdb() const { return m_sdb; }

    // ---- answer metadata (the data module's handlers)
    bool OnMetaData(std::u16string_view key, std::u16string_view json);
    void OnDataLoaded();
    void AddUpdateQuery(qmt_json::CJSONObject& body);
    void StoreLastUpdateTime();
    void ClearPendingMetaData();

    // Seconds since 2000-01-01 00:00 UTC now.
    static std::int64_t SecondsSince2000();

    // A line for the message log (nothing without a log).
    void Log(std::u16string_view line) const;
    // A boolean setting; `fallback` without settings.
    bool SettingBool(const char* key, bool fallback) const;

private:
    struct Request;
    struct Answer;
    struct LoadProgress;
    struct AnswerStream;
    // Runs a request whose answer is the caller's user record and takes it
    // as the login's user; tells the application when it succeeded.
    int RunUserRequest(Request& request);

    int RunRequest(Request& request, const std::function<void(Answer&)>& handle);
    void Transfer(Request& request, qmt_http::CReceiveBuffer& answer);
    // Takes a block of an open's answer as it arrives (AnswerStream).
    static void ConsumeAnswer(void* context, const char* block, std::uint32_t length);
    void CheckStatusHeader(std::u16string_view answer);
    JsonPtr ReadAnswerData(std::u16string_view answer, std::int32_t type);
    std::u16string Language() const;
    void Fire(int event, bool chain);
    void ReplaceLogin(std::unique_ptr<CApiLogin> login);
    void DoLogout();
    void DoCloseSchedule();
    // True (and the action queued) while a request is in flight.
    bool DeferWhileBusy(DeferredAction action);
    void RunDeferred();
    // Runs an operation whose work goes on after its request (taking the new
    // login, announcing the opened schedule, pushing the undo item): a logout
    // or a close asked for while its request was in flight waits until all
    // of it is done, so that it neither finds the work half done nor is
    // undone by it.
    int WholeOperation(const std::function<int()>& work);
    int RefuseApiId(std::u16string_view what, std::u16string_view apiId);
    // 1 without a login, 5 (logged) for an api id that is never sent, else 0.
    int CheckScheduleRequest(std::u16string_view apiId);
    int SendRestoreStep(std::int32_t restoreId, std::u16string_view step, std::string body);
    std::u16string m_restoreRefusal;
    // The restore members without a driver: logged, outcome 1.
    int RefuseRestore(std::u16string_view path);
    // Refresh and post: the answer applied as an update of the data module.
    int DataRequest(Request& request, qmt_data::ITransactionLog** log);

    RestEnvironment m_env;
    std::unique_ptr<qmt_http::CHTTPClient> m_http;
    ServiceAddress m_address;
    std::unique_ptr<CApiLogin> m_login;
    std::unique_ptr<CApiSchedule> m_openSchedule;
    std::u16string m_adb;
    std::u16string m_sdb;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> m_lastOpened;
    std::u16string m_pendingAdb;
    std::u16string m_pendingSdb;
    std::unique_ptr<CApiUser> m_pendingUser;
    std::unique_ptr<CApiSchedule> m_pendingSchedule;
    std::unique_ptr<CServerNotification> m_pendingNotification;
    bool m_pendingMetaSeen = false;
    bool m_busy = false;
    // Operations under way (WholeOperation): the deferred actions wait for
    // the outermost.
    int m_operations = 0;
    bool m_repeatableChanges = false;
    bool m_lastChangeStoredBefore = false;
    CActionQueue m_deferred;
    // The log of the last post with a description when no undo list took
    // it: the caller reads it but never releases it.
    struct LogRelease
    {
        void operator()(qmt_data::ITransactionLog* log) const { log->Release(); }
    };
    std::unique_ptr<qmt_data::ITransactionLog, LogRelease> m_keptLog;
};

} // namespace qmt_rest
