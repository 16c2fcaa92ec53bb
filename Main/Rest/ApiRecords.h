#pragma once
// The records of the REST client behind the interfaces of qmt_rest_api: the
// login and its user, schedules with their owner and the caller's own
// collaborator entry, collaborators and change-log entries, each with its
// reader of the service's JSON objects.
//
// Readers are lenient as the protocol says (integers and flags from numbers,
// booleans or decimal texts; texts from JSON strings only) and strict about
// what a record needs: a record that lacks a required value raises
// CServerException "bad_data_in_payload", "Invalid response data.".

#include <cstdint>
#include <memory>
#include <qmt_rest_api.h>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_json {
class CJSONObject;
class CJSONValue;
} // namespace qmt_json

namespace qmt_rest {

// 1 to 100 characters of A-Z, a-z, 0-9, "_" and "-": the only schedule ids
// the client puts into a path.
bool IsValidApiId(std::u16string_view apiId);

// Raises the error of an answer that is not what the protocol requires.
[[noreturn]] void ThrowInvalidResponse();

class CApiUser final : public qmt_rest_api::IApiUser
{
public:
    std::int32_t GetID() override { return m_id; }
    const char16_t* GetEmail() override { return m_email.c_str(); }
    const char16_t* GetName() override { return m_name.c_str(); }
    const char16_t* GetNote() override { return m_note.c_str(); }
    const char16_t* GetLanguageCode() override { return m_languageCode.c_str(); }
    const char16_t* GetTimezone() override { return m_timezone.c_str(); }
    const char16_t* GetDateFormat() override { return m_dateFormat.c_str(); }
    const char16_t* GetTimeFormat() override { return m_timeFormat.c_str(); }
    const char16_t* GetWeekNumberingSystem() override { return m_weekNumbering.c_str(); }
    std::int32_t GetFirstDayOfWeek() override { return m_firstDayOfWeek; }
    char16_t GetDecimalSeparator() override { return m_decimalSeparator; }
    bool IsCollaborationAllowed() override { return m_collaborationAllowed; }
    // False, with the record unchanged, for null, a non-object, a negative
    // id or an empty e-mail; members that are missing keep their values.
    bool FromJSON(qmt_json::CJSONValue* json) override;
    void Release() override { delete this; }
    std::int32_t Reserved() override { return 0; }

private:
    std::int32_t m_id = -1;
    std::u16string m_email;
    std::u16string m_name;
    std::u16string m_note;
    std::u16string m_languageCode = u"de";
    std::u16string m_timezone = u"UTC";
    std::u16string m_dateFormat = u"Y-m-d";
    std::u16string m_timeFormat = u"H:i";
    std::u16string m_weekNumbering = u"iso8601";
    std::int32_t m_firstDayOfWeek = 0;
    char16_t m_decimalSeparator = u',';
    bool m_collaborationAllowed = true;
};

class CApiLogin final : public qmt_rest_api::IApiLogin
{
public:
    // Reads a login answer ("token" and "user"); raises CServerException
    // for an answer without a usable user or token.
    explicit CApiLogin(const qmt_json::CJSONObject& data);
    const char16_t* GetToken() override { return m_token.c_str(); }
    bool IsPersistent() override { return m_persistent; }
    qmt_rest_api::IApiUser* GetUser() override { return m_user.get(); }
    void Release() override { delete this; }
    std::int32_t Reserved() override { return 0; }

    // Replaces the user record (a data answer brings a new one).
    void ReplaceUser(std::unique_ptr<CApiUser> user) { m_user = std::move(user); }
    CApiUser& User() { return *m_user; }

    // The "persistent" flag of a token's payload; raises CServerException
    // when the token is not three parts with a JSON object in the second,
    // read from standard or URL-safe Base64.
    static bool ReadPersistence(std::u16string_view token);

private:
    std::u16string m_token;
    bool m_persistent = false;
    std::unique_ptr<CApiUser> m_user;
};

class CApiScheduleCollaborator final : public qmt_rest_api::IApiScheduleCollaborator
{
public:
    // Raises CServerException when the id or schedule id is negative or the
    // e-mail is empty.
    explicit CApiScheduleCollaborator(const qmt_json::CJSONObject& object);
    std::int32_t GetID() override { return m_id; }
    std::int32_t GetUserID() override { return m_userId; }
    const char16_t* GetEmail() override { return m_email.c_str(); }
    const char16_t* GetNote() override { return m_note.c_str(); }
    const char16_t* GetName() override { return m_name.c_str(); }
    bool HasUser() override { return m_userId >= 0; }
    std::int32_t GetScheduleID() override { return m_scheduleId; }
    bool IsAdmin() override { return m_admin; }
    const char16_t* GetInitialUserRights() override { return m_rights.c_str(); }
    bool IsUser(qmt_rest_api::IApiUser* user) override { return user && user->GetID() == m_userId; }
    void Release() override { delete this; }
    std::int32_t Reserved() override { return 0; }

private:
    std::int32_t m_id = -1;
    std::int32_t m_scheduleId = -1;
    std::int32_t m_userId = -1;
    std::u16string m_email;
    std::u16string m_note;
    std::u16string m_name;
    bool m_admin = false;
    std::u16string m_rights;
};

class CApiSchedule;

class CApiScheduleOwner final : public qmt_rest_api::IApiScheduleOwner
{
public:
    CApiScheduleOwner(const qmt_json::CJSONObject& object, qmt_rest_api::IApiSchedule* schedule);
    std::int32_t GetID() override { return m_id; }
    const char16_t* GetEmail() override { return m_email.c_str(); }
    const char16_t* GetName() override { return m_name.c_str(); }
    qmt_rest_api::IApiSchedule* GetSchedule() override { return m_schedule; }
    std::int32_t Reserved() override { return 0; }

private:
    std::int32_t m_id = -1;
    std::u16string m_email;
    std::u16string m_name;
    qmt_rest_api::IApiSchedule* m_schedule;
};

class CApiSchedule final : public qmt_rest_api::IApiSchedule
{
public:
    // An empty record for a settings body; `languageCode` is the user
    // interface's language.
    explicit CApiSchedule(std::u16string languageCode = {});
    // Reads a record of an answer. `currentUserId` is the logged-in user's id
    // (-1 when none): a record without the caller's collaborator entry
    // counts as owned only when the owner has that id, so that a record
    // lacking the entry grants nobody the owner's rights. Raises
    // CServerException for an invalid record (an api id outside the
    // alphabet of IsValidApiId among others).
    CApiSchedule(const qmt_json::CJSONValue* json, std::int32_t currentUserId);
    ~CApiSchedule() override;

    std::int32_t GetID() override { return m_id; }
    const char16_t* GetApiId() override { return m_apiId.c_str(); }
    const char16_t* GetName() override { return m_name.c_str(); }
    const char16_t* GetDescription() override { return m_description.c_str(); }
    const char16_t* GetLink() override { return m_link.c_str(); }
    bool IsChangeLogEnabled() override { return m_changeLog; }
    bool IsSelfHosted() override { return m_selfHosted; }
    std::int32_t GetRecordCount() override { return m_recordCount; }
    std::int32_t GetCollaboratorCount() override { return m_collaboratorCount; }
    const char16_t* GetSchemaName() override { return m_schemaName.c_str(); }
    const char16_t* GetSelfHostedServerName() override { return m_serverName.c_str(); }
    const char16_t* GetSelfHostedServerDescription() override { return m_serverDescription.c_str(); }
    const char16_t* GetSelfHostedServerAddress() override { return m_serverAddress.c_str(); }
    std::int32_t GetSelfHostedServerPort() override { return m_serverPort; }
    const char16_t* GetSelfHostedServerUsername() override { return m_serverUsername.c_str(); }
    const char16_t* GetSelfHostedServerPassword() override { return m_serverPassword.c_str(); }
    bool IsActive() override { return m_active; }
    bool IsSuspended() override { return m_suspended; }
    qmt_rest_api::IApiScheduleOwner* GetOwner() override { return m_owner.get(); }
    qmt_rest_api::IApiScheduleCollaborator* GetCollaborator() override { return m_collaborator; }
    bool IsOwner(qmt_rest_api::IApiScheduleCollaborator* collaborator) override;
    bool IsOwner(qmt_rest_api::IApiUser* user) override;
    bool IsOwnerOrAdmin(qmt_rest_api::IApiScheduleCollaborator* collaborator) override;
    bool IsOwnedByCurrentUser() override;
    bool IsCurrentUserOwnerOrAdmin() override;
    void Release() override { delete this; }
    std::int32_t Reserved() override { return 0; }

    // The body of a create request (id < 0) or an update, compact. An
    // update carries no link (an empty one would erase the stored link), no
    // language (chosen when the schedule was created) and no sample data
    // (for a new schedule only).
    std::u16string& ToJSON(std::u16string& out) const;
    // Forgets the self-hosted server's connection (the password included).
    void ClearSelfHostedConnection();

    // Fields that the settings dialog fills before ToJSON.
    std::int32_t m_id = -1;
    std::u16string m_apiId;
    std::u16string m_name;
    std::u16string m_description;
    std::u16string m_link;
    bool m_changeLog = false;
    bool m_selfHosted = false;
    std::int32_t m_recordCount = -1;
    std::int32_t m_collaboratorCount = -1;
    std::u16string m_languageCode;
    bool m_sampleData = false;
    bool m_active = true;
    bool m_suspended = false;
    std::u16string m_schemaName;
    std::u16string m_serverName;
    std::u16string m_serverDescription;
    std::u16string m_serverAddress;
    std::int32_t m_serverPort = 3306;
    std::u16string m_serverUsername;
    // Write-only: set only when the user typed a new password; an empty one
    // is never sent, so that the service keeps the stored password.
    std::u16string m_serverPassword;

private:
    void ReleaseParts();

    std::unique_ptr<CApiScheduleOwner> m_owner;
    CApiScheduleCollaborator* m_collaborator = nullptr;
    std::int32_t m_currentUserId = -1;
};

class CChangeLogRecord final : public qmt_rest_api::IApiScheduleChangeLogRecord
{
public:
    // Never rejects an entry; a non-object gives the defaults.
    CChangeLogRecord(const qmt_json::CJSONValue* json, std::int32_t scheduleId);
    std::int32_t GetID() override { return m_id; }
    std::int32_t GetScheduleID() override { return m_scheduleId; }
    const char16_t* GetTableName() override { return m_tableName.c_str(); }
    std::int32_t GetRecordID() override { return m_recordId; }
    std::int32_t GetCollaboratorID() override { return m_collaboratorId; }
    const char16_t* GetOperation() override { return m_operation.c_str(); }
    const char16_t* GetDetails() override { return m_details.c_str(); }
    const char16_t* GetCreatedAt() override { return m_createdAt.c_str(); }
    void Release() override { delete this; }

private:
    std::int32_t m_id = -1;
    std::int32_t m_scheduleId;
    std::u16string m_tableName;
    std::int32_t m_recordId = -1;
    std::int32_t m_collaboratorId = -1;
    std::u16string m_operation;
    std::u16string m_details;
    std::u16string m_createdAt;
};

// Records handed over in a list; released with Release unless handed on.
template <class Record> class CRecordList
{
public:
    CRecordList() = default;
    CRecordList(const CRecordList&) = delete;
    CRecordList& operator=(const CRecordList&) = delete;
    ~CRecordList() { Clear(); }
    void Clear()
    {
        for (Record* record : items)
            record->Release();
        items.clear();
    }
    std::vector<Record*> items;
};

using ApiObjectList = CRecordList<qmt_rest_api::IApiSchedule>;
using CollaboratorList = CRecordList<qmt_rest_api::IApiScheduleCollaborator>;
using ChangeLogList = CRecordList<qmt_rest_api::IApiScheduleChangeLogRecord>;

} // namespace qmt_rest
