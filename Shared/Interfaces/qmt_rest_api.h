#pragma once
// qmt_rest_api: the REST client as the host offers it to the plug-ins
// (VM6App_GetRestAPI) and the records it hands out.
//
// Texts are zero-terminated UTF-16, copied by the callee before use; text
// results point into their record and stay valid while it lives and the
// field does not change. Records that the client creates for a caller
// (schedule lists and records, collaborators, change-log entries) are given
// back with Release. The login, its user and the open schedule stay owned by
// the client: do not keep those pointers across a call that can replace them
// (login, password change, logout, account deletion, a data answer).
//
// Every operation that talks to the service returns a result code:
//   0 success                1 not logged in, or the token was refused
//   2 schedule not found     3 the open schedule must be loaded again
//   4 duplicate refused (no message shown)
//   5 no schedule open, or a failure whose message has been shown
//   7 the service is not available for the moment (message shown)
//   8 the caller's array is too small
//   9 a change was sent, but no answer came: whether the service stored it
//     is not known (message shown)
// A caller treats 4 and any code it does not know as a failure.
//
// The order of the operations of every interface below is part of the binary
// contract with the plug-ins: add nothing in between.

#include <cstdint>

namespace qmt_data {
class ITransactionLog;
}
namespace qmt_json {
class CJSONValue;
}

namespace qmt_rest_api {

enum RestResult : int
{
    RestOk = 0,
    RestNotLoggedIn = 1,
    RestScheduleNotFound = 2,
    RestReloadSchedule = 3,
    RestDuplicate = 4,
    RestFailed = 5,
    RestUnavailable = 7,
    RestArrayTooSmall = 8,
    RestOutcomeUnknown = 9,
};

class IApiUser
{
public:
    virtual std::int32_t GetID() = 0;
    virtual const char16_t* GetEmail() = 0;
    virtual const char16_t* GetName() = 0;
    virtual const char16_t* GetNote() = 0;
    virtual const char16_t* GetLanguageCode() = 0;
    virtual const char16_t* GetTimezone() = 0;
    virtual const char16_t* GetDateFormat() = 0;
    virtual const char16_t* GetTimeFormat() = 0;
    virtual const char16_t* GetWeekNumberingSystem() = 0;
    // 0 Monday to 6 Sunday.
    virtual std::int32_t GetFirstDayOfWeek() = 0;
    virtual char16_t GetDecimalSeparator() = 0;
    virtual bool IsCollaborationAllowed() = 0;
    // Fills the record from a JSON object; members
    // that are missing keep their values. False, with the record unchanged,
    // when the object lacks a valid id or e-mail.
    virtual bool FromJSON(qmt_json::CJSONValue* json) = 0;
    virtual void Release() = 0;
    virtual std::int32_t Reserved() = 0;
    virtual ~IApiUser() = default;
};

class IApiLogin
{
public:
    virtual const char16_t* GetToken() = 0;
    // Whether the token may be kept for automatic logins in later runs.
    virtual bool IsPersistent() = 0;
    // Owned by the login.
    virtual IApiUser* GetUser() = 0;
    virtual void Release() = 0;
    virtual std::int32_t Reserved() = 0;
    virtual ~IApiLogin() = default;
};

class IApiSchedule;

class IApiScheduleCollaborator
{
public:
    virtual std::int32_t GetID() = 0;
    // -1 while no account is attached.
    virtual std::int32_t GetUserID() = 0;
    virtual const char16_t* GetEmail() = 0;
    virtual const char16_t* GetNote() = 0;
    virtual const char16_t* GetName() = 0;
    virtual bool HasUser() = 0;
    virtual std::int32_t GetScheduleID() = 0;
    virtual bool IsAdmin() = 0;
    // "full", "read-only" or "restricted" (stored as the service sent it).
    virtual const char16_t* GetInitialUserRights() = 0;
    // True when the user is not null and its id is this record's user id.
    virtual bool IsUser(IApiUser* user) = 0;
    virtual void Release() = 0;
    virtual std::int32_t Reserved() = 0;
    virtual ~IApiScheduleCollaborator() = default;
};

class IApiScheduleOwner
{
public:
    virtual std::int32_t GetID() = 0;
    virtual const char16_t* GetEmail() = 0;
    virtual const char16_t* GetName() = 0;
    // The record that holds this owner.
    virtual IApiSchedule* GetSchedule() = 0;
    virtual std::int32_t Reserved() = 0;
    virtual ~IApiScheduleOwner() = default;
};

class IApiSchedule
{
public:
    // -1 when none.
    virtual std::int32_t GetID() = 0;
    // The identifier in request paths: 1 to 100 of A-Z, a-z, 0-9, "_", "-".
    virtual const char16_t* GetApiId() = 0;
    virtual const char16_t* GetName() = 0;
    virtual const char16_t* GetDescription() = 0;
    virtual const char16_t* GetLink() = 0;
    virtual bool IsChangeLogEnabled() = 0;
    virtual bool IsSelfHosted() = 0;
    // -1 when the answer did not give it.
    virtual std::int32_t GetRecordCount() = 0;
    virtual std::int32_t GetCollaboratorCount() = 0;
    virtual const char16_t* GetSchemaName() = 0;
    virtual const char16_t* GetSelfHostedServerName() = 0;
    virtual const char16_t* GetSelfHostedServerDescription() = 0;
    virtual const char16_t* GetSelfHostedServerAddress() = 0;
    virtual std::int32_t GetSelfHostedServerPort() = 0;
    virtual const char16_t* GetSelfHostedServerUsername() = 0;
    // The service never sends the stored password: empty unless the user
    // typed a new one into a record built for a request.
    virtual const char16_t* GetSelfHostedServerPassword() = 0;
    virtual bool IsActive() = 0;
    virtual bool IsSuspended() = 0;
    // Owned by the record.
    virtual IApiScheduleOwner* GetOwner() = 0;
    // The logged-in user's own collaborator entry, or null; owned by the record.
    virtual IApiScheduleCollaborator* GetCollaborator() = 0;
    virtual bool IsOwner(IApiScheduleCollaborator* collaborator) = 0;
    virtual bool IsOwner(IApiUser* user) = 0;
    virtual bool IsOwnerOrAdmin(IApiScheduleCollaborator* collaborator) = 0;
    virtual bool IsOwnedByCurrentUser() = 0;
    virtual bool IsCurrentUserOwnerOrAdmin() = 0;
    virtual void Release() = 0;
    virtual std::int32_t Reserved() = 0;
    virtual ~IApiSchedule() = default;
};

class IApiScheduleChangeLogRecord
{
public:
    virtual std::int32_t GetID() = 0;
    virtual std::int32_t GetScheduleID() = 0;
    // "data_" and a data-type key.
    virtual const char16_t* GetTableName() = 0;
    virtual std::int32_t GetRecordID() = 0;
    virtual std::int32_t GetCollaboratorID() = 0;
    // "create", "update", "delete" or "undelete".
    virtual const char16_t* GetOperation() = 0;
    virtual const char16_t* GetDetails() = 0;
    // UTC, "Y-m-d H:i:s".
    virtual const char16_t* GetCreatedAt() = 0;
    virtual void Release() = 0;
    virtual ~IApiScheduleChangeLogRecord() = default;
};

// The REST client. Array operations: with a null array only the count is
// given (the records are released); otherwise `count` holds the array's
// capacity on entry and the number written on return.
class IRestAPI
{
public:
    virtual int LoginWithToken(const char16_t* token) = 0;
    virtual int Login(const char16_t* email, const char16_t* password, bool rememberMe) = 0;
    virtual IApiLogin* GetLogin() = 0;
    virtual void Logout() = 0;
    virtual bool IsLoggedIn() = 0;
    virtual IApiUser* GetUser() = 0;
    virtual int UpdateUser(const char16_t* userJson) = 0;
    virtual int UpdatePassword(const char16_t* currentPassword, const char16_t* newPassword) = 0;
    virtual int RefreshUser() = 0;
    virtual int ReservedSlot() = 0;
    virtual int DeleteUser(const char16_t* password) = 0;
    virtual int GetSchedules(IApiSchedule** schedules, bool ownSchedulesOnly, bool withCollaboratorCount,
                             std::int32_t* count) = 0;
    // `schedule` is set only on success; the caller releases the record.
    virtual int GetSchedule(const char16_t* apiId, bool withCollaboratorCount, bool withRecordCount,
                            bool withSelfHostedServer, IApiSchedule** schedule) = 0;
    // filter: 0 only collaborators without an account, 1 only with one, else all.
    virtual int GetCollaborators(const char16_t* apiId, IApiScheduleCollaborator** collaborators,
                                 std::int32_t* count, std::int32_t filter) = 0;
    virtual bool IsScheduleOpen() = 0;
    virtual IApiSchedule* GetOpenSchedule() = 0;
    virtual void CloseSchedule() = 0;
    virtual int GetChangeLog(std::int32_t offset, std::int32_t limit, IApiScheduleChangeLogRecord** records,
                             std::int32_t* count, std::int32_t* total) = 0;
    // expectedRecords -1: no progress window.
    virtual int OpenSchedule(const char16_t* apiId, const char16_t* name, std::int32_t expectedRecords) = 0;
    // With a description, the transaction log belongs to the undo item made
    // of it (a caller that also asked for it reads it but does not release
    // it); without one, a caller that asked for the log releases it.
    virtual int PostScheduleData(const char16_t* changes, const char16_t* description,
                                 qmt_data::ITransactionLog** log) = 0;
    virtual int RefreshScheduleData() = 0;
    // The restore's own outcome goes to `outcome`.
    virtual int RestoreBackup(const char16_t* path, std::int32_t minimumDate, std::int32_t* outcome) = 0;
    // `newApiId`: room for 101 characters, or null.
    virtual int CreateSchedule(const char16_t* scheduleJson, char16_t* newApiId) = 0;
    virtual int UpdateSchedule(const char16_t* apiId, const char16_t* scheduleJson) = 0;
    virtual int UpdateOpenSchedule(const char16_t* scheduleJson) = 0;
    virtual int DeleteSchedule(const char16_t* apiId, const char16_t* password) = 0;
    virtual int PurgeSchedule(const char16_t* apiId) = 0;
    virtual int TransferSchedule(const char16_t* apiId, const char16_t* email, const char16_t* password,
                                 bool keepCurrentOwnerAsCollaborator) = 0;
    virtual int AddCollaborators(const char16_t* apiId, const char16_t* collaboratorsJson) = 0;
    virtual int UpdateCollaborator(const char16_t* apiId, std::int32_t collaboratorId,
                                   const char16_t* collaboratorJson) = 0;
    virtual int UpdateCollaborators(const char16_t* apiId, const char16_t* collaboratorsJson) = 0;
    virtual int DeleteCollaborator(const char16_t* apiId, std::int32_t collaboratorId,
                                   const char16_t* password) = 0;
    virtual int Reserved() = 0;
    virtual ~IRestAPI() = default;
    // After a post that answered 0: true when the service had stored the same
    // change before (a change sent again with its id, as the automatic
    // import sends them) and stored nothing this time; the schedule holds it
    // once. A run that reports what it stored says so instead of its rows.
    virtual bool LastChangeStoredBefore() = 0;
};

} // namespace qmt_rest_api
