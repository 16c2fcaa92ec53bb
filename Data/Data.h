#pragma once
// CData: the data object of the module. It owns the loader, the thirteen
// top-level collections and the built-in user permit, keeps the
// handlers, listeners and last error, and answers the current user's rights.
// It is the entities' context (IEntityContext) and the loader's target
// (ILoadTarget); neither of them sees this class.

#include "DataLoader.h"
#include "EntityContext.h"
#include "ItemBase.h"
#include "ItemPool.h"
#include "qmt_data.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {

class CUserPermit;
class CUserPermits;
class CUserSettings;
class CShiftCycles;
class CWorkplaces;

class CData final : public IData, public IEntityContext, public ILoadTarget
{
public:
    CData();
    ~CData() override;
    CData(const CData&) = delete;
    CData& operator=(const CData&) = delete;

    // IData
    void Clear() override;
    bool Load(const char16_t* document, bool sorted, ProgressCallback progress, void* context) override;
    ITransactionLog* Apply(const char16_t* document, bool sorted, ProgressCallback progress,
                           void* context) override;
    void SetMetaDataHandler(MetaDataHandler handler, void* context) override;
    // Load and Apply of the service's UTF-8 body as it arrives, without a
    // UTF-16 copy of the whole document beside it.
    bool LoadUtf8(const char* document, std::size_t length, bool sorted, ProgressCallback progress,
                  void* context) override;
    ITransactionLog* ApplyUtf8(const char* document, std::size_t length, bool sorted,
                               ProgressCallback progress, void* context) override;
    void SetLoadedHandler(LoadedHandler handler, void* context) override;
    IUserPermits* GetUserPermits() override;
    IUserSettings* GetUserSettings() override;
    IGroupAccesses* GetGroupAccesses() override;
    IEmployeeAccesses* GetEmployeeAccesses() override;
    IHolidays* GetHolidays() override;
    IWorkingTimeModels* GetWorkingTimeModels() override;
    IGroups* GetGroups() override;
    IEmployees* GetEmployees() override;
    ILeaveTypes* GetLeaveTypes() override;
    IShiftTypes* GetShiftTypes() override;
    IShiftCycles* GetShiftCycles() override { return m_shiftCycles; }
    IWorkplaces* GetWorkplaces() override;
    ISurchargeTypes* GetSurchargeTypes() override { return m_surchargeTypes; }
    std::int32_t GetCurrentCollaboratorID() override;
    IUserPermit* GetCurrentUser() override;
    void SetCurrentUser(std::int32_t collaboratorId, bool isAdmin, std::int32_t rights) override;
    std::int32_t GetEmployeeAccessLevel(IEmployee* employee) override;
    std::int32_t GetGroupAccessLevel(IGroup* group) override;
    bool IsCurrentUserReadOnly() override;
    bool IsCurrentUserFull() override;
    bool IsCurrentUserReadOnlyRights() override;
    bool IsCurrentUserRestricted() override;
    bool IsLoaded() override { return m_loaded; }
    bool IsLoading() override { return m_loading; }
    std::int32_t GetLastErrorCode() override { return m_lastErrorCode; }
    const char16_t* GetLastErrorMessage() override { return m_lastErrorMessage.c_str(); }
    void AddListener(DataListener listener, void* context) override;
    bool IsDataTypeChanged(const char16_t* typeKey) override;
    bool IsHoliday(std::uint32_t date) override;
    const char16_t* GetAccessLevelName(std::int32_t level) override;

    // IEntityContext and ILoadTarget: the collections' and the loader's side.
    IData* Data() override { return this; }
    // The top-level collection of a data-type number 1 to 13.
    CItemsBase& TopLevel(std::int32_t type) override;
    void InvalidateCaches() override;
    void Notify(std::int32_t mode, const std::set<std::u16string>& changedKeys) override;
    bool CallMetaDataHandler(const std::u16string& key, const std::u16string& json) override;
    void CallLoadedHandler() override;
    void SetLastError(std::u16string message, std::int32_t code) override;
    void SetLoaded(bool loaded) override { m_loaded = loaded; }
    void SetLoading(bool loading) override { m_loading = loading; }
    // Sets the access level that the restricted-access list gives an employee.
    void SetEmployeeAccessLevel(CItemBase* employee, std::int32_t level) override;
    // The level every employee gets after a document when the current user is
    // not restricted: 2 for full rights, 1 otherwise (read-only rights, no
    // current user, or rights the module does not know).
    std::int32_t UnrestrictedEmployeeAccessLevel() override;
    // True when any group or employee access entry grants read-and-write.
    bool AnyAccessGrantsReadWrite() override;
    // A user permit leaves the data: when it is the current user, there
    // is no current user until the host sets one again (nothing may point into
    // the freed permit).
    void UserPermitRemoved(const IUserPermit* permit) override;
    CItemPools& ItemPools() override { return m_itemPools; }
    // Puts a collection in the place of a top-level type (keeping the order
    // of clearing). The module's own tests use it to drive the loader through
    // parents and children with stand-in items.
    void InstallCollection(std::int32_t type, std::unique_ptr<CItemsBase> collection);

private:
    void ClearCollections();

    // First, so that it outlives every collection and item made in it.
    CItemPools m_itemPools;
    std::unique_ptr<CDataLoader> m_loader;
    // The thirteen top-level collections in the order of creation, which is
    // also the order of clearing and cache invalidation.
    std::vector<std::unique_ptr<CItemsBase>> m_collections;
    // By data-type number 1 to 13.
    std::array<CItemsBase*, 14> m_byType{};
    CUserPermits* m_userPermits = nullptr;
    CUserSettings* m_userSettings = nullptr;
    CWorkplaces* m_workplaces = nullptr;
    IShiftCycles* m_shiftCycles = nullptr;
    ISurchargeTypes* m_surchargeTypes = nullptr;
    CUserPermit* m_builtInUser = nullptr;

    std::u16string m_lastErrorMessage;
    std::int32_t m_lastErrorCode = 0;
    MetaDataHandler m_metaDataHandler = nullptr;
    void* m_metaDataContext = nullptr;
    LoadedHandler m_loadedHandler = nullptr;
    void* m_loadedContext = nullptr;
    bool m_loaded = false;
    bool m_loading = false;
    std::vector<std::pair<DataListener, void*>> m_listeners;
    bool m_allTypesChanged = false;
    std::set<std::u16string> m_changedKeys;
    IUserPermit* m_currentUser = nullptr;
};

} // namespace qmt_data
