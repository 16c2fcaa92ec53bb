#pragma once
// User permits (what a collaborator may do in the schedule; key
// "user_specification") and user settings (named values of a collaborator;
// key "user_setting").

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IUserPermit : public IItem
{
public:
    virtual IUserPermits* GetCollection() = 0;
    virtual std::int32_t GetCollaboratorID() = 0;
    virtual void SetCollaboratorID(std::int32_t collaboratorId) = 0;
    virtual const char16_t* GetDescription() = 0;
    virtual void SetDescription(const char16_t* description) = 0;
    // UserRights: 0 full, 1 read-only, 2 restricted.
    virtual std::int32_t GetRights() = 0;
    virtual void SetRights(std::int32_t rights) = 0;
    virtual bool GetCreateReports() = 0;
    virtual void SetCreateReports(bool value) = 0;
    virtual std::int32_t GetStatisticsRestriction() = 0;
    virtual void SetStatisticsRestriction(std::int32_t value) = 0;
    virtual std::int32_t GetEmployeeMasterDataVisibilityRestriction() = 0;
    virtual void SetEmployeeMasterDataVisibilityRestriction(std::int32_t value) = 0;
    virtual std::int32_t GetOpenGroupWindowRestriction() = 0;
    virtual void SetOpenGroupWindowRestriction(std::int32_t value) = 0;
    virtual bool GetOpenSettingsWindow() = 0;
    virtual void SetOpenSettingsWindow(bool value) = 0;
    virtual bool GetOpenStaffAdministrationWindow() = 0;
    virtual void SetOpenStaffAdministrationWindow(bool value) = 0;
    virtual bool GetStaffTableMinimized() = 0;
    virtual void SetStaffTableMinimized(bool value) = 0;
    virtual std::int32_t GetReadOnlyAbsencesDisplay() = 0;
    virtual void SetReadOnlyAbsencesDisplay(std::int32_t value) = 0;
    virtual bool GetShowReadOnlyNotes() = 0;
    virtual void SetShowReadOnlyNotes(bool value) = 0;
    virtual bool GetCreateEmployees() = 0;
    virtual void SetCreateEmployees(bool value) = 0;
    virtual bool GetUpdateEmployeeMasterData() = 0;
    virtual void SetUpdateEmployeeMasterData(bool value) = 0;
    virtual bool GetDeleteEmployees() = 0;
    virtual void SetDeleteEmployees(bool value) = 0;
    virtual bool GetScheduleCustomShifts() = 0;
    virtual void SetScheduleCustomShifts(bool value) = 0;
    virtual bool GetScheduleOvertimes() = 0;
    virtual void SetScheduleOvertimes(bool value) = 0;
    virtual bool HasCategory(std::int32_t category) = 0;
    virtual void SetCategory(std::int32_t category, bool on) = 0;
    virtual bool IsFull() = 0;
    virtual bool IsReadOnly() = 0;
    virtual bool IsRestricted() = 0;
    // Read-only rights, or restricted rights while no access entry of the
    // schedule grants read-and-write.
    virtual bool IsReadOnlyEverywhere() = 0;
    // Copies id, collaborator id, rights, description, the fourteen settings
    // and categories 1 to 20.
    virtual void CopyFrom(IUserPermit* other) = 0;
};

class IUserPermits
{
public:
    virtual IData* GetData() = 0;
    virtual IUserPermit* CreateItem() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual std::int32_t GetItems(IUserPermit** items) = 0;
    virtual IUserPermit* GetAt(std::int32_t index) = 0;
    virtual IUserPermit* GetByID(std::int32_t id) = 0;
    // The first permit in collection order with that collaborator id.
    virtual IUserPermit* FindByCollaboratorID(std::int32_t collaboratorId) = 0;
    virtual ~IUserPermits() = default;
};

class IUserSetting : public IItem
{
public:
    virtual IUserSettings* GetCollection() = 0;
    virtual std::int32_t GetCollaboratorID() = 0;
    virtual void SetCollaboratorID(std::int32_t collaboratorId) = 0;
    // ASCII key.
    virtual const char* GetKey() = 0;
    virtual void SetKey(const char* key) = 0;
    virtual const char16_t* GetValue() = 0;
    virtual void SetValue(const char16_t* value) = 0;
    // Copies id, collaborator id, key and value.
    virtual void CopyFrom(IUserSetting* other) = 0;
};

// Ordered by collaborator id, then by key without regard to letter case; equal
// settings keep their insertion order. Keys and prefixes compare ignoring case.
class IUserSettings
{
public:
    virtual IData* GetData() = 0;
    virtual IUserSetting* CreateItem() = 0;
    virtual std::int32_t GetCountWithKeyPrefix(const char* prefix, std::int32_t collaboratorId) = 0;
    virtual std::int32_t GetCountOfCollaborator(std::int32_t collaboratorId) = 0;
    virtual std::int32_t GetCount() = 0;
    // With an empty prefix: every setting of every collaborator.
    virtual std::int32_t GetItemsWithKeyPrefix(IUserSetting** items, const char* prefix,
                                               std::int32_t collaboratorId) = 0;
    virtual std::int32_t GetItemsOfCollaborator(IUserSetting** items, std::int32_t collaboratorId) = 0;
    virtual std::int32_t GetItems(IUserSetting** items) = 0;
    virtual IUserSetting* Find(const char* key, std::int32_t collaboratorId) = 0;
    virtual IUserSetting* GetAtOfCollaborator(std::int32_t index, std::int32_t collaboratorId) = 0;
    virtual IUserSetting* GetAt(std::int32_t index) = 0;
    virtual IUserSetting* GetByID(std::int32_t id) = 0;
    // The value of the setting that Find gives, or null.
    virtual const char16_t* GetValue(const char* key, std::int32_t collaboratorId) = 0;
    virtual ~IUserSettings() = default;
};

} // namespace qmt_data
