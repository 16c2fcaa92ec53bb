#pragma once
// CData: the data object of the module. It owns the loader and the state of
// the loaded schedule (CDataState: the item pools, the thirteen top-level
// collections, the built-in user permit, the current user), keeps the
// handlers, listeners and last error, and answers the current user's rights.
// It is the loader's target (ILoadTarget) and answers for its state as the
// entities' context (IEntityContext); neither of them sees this class.
//
// A streamed full load (BeginLoadUtf8) reads into a state of its own, held by
// a second data object that answers for it while it is read, and puts it in
// place of this object's state only when the whole document was good.

#include "DataLoader.h"
#include "DataState.h"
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
    IDataLoad* BeginLoadUtf8(bool sorted, ProgressCallback progress, void* context) override;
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
    IShiftCycles* GetShiftCycles() override { return m_state->ShiftCycles(); }
    IWorkplaces* GetWorkplaces() override;
    ISurchargeTypes* GetSurchargeTypes() override { return m_state->SurchargeTypes(); }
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
    // Collections made with the data object as their context (the module's
    // tests install stand-ins) reach its state through it.
    IData* Data() override { return this; }
    // The top-level collection of a data-type number 1 to 13.
    CItemsBase& TopLevel(std::int32_t type) override { return m_state->TopLevel(type); }
    void InvalidateCaches() override { m_state->InvalidateCaches(); }
    void TypesChanged(const std::set<std::u16string>& changedKeys) override { m_state->TypesChanged(changedKeys); }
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
    std::int32_t UnrestrictedEmployeeAccessLevel() override { return m_state->UnrestrictedEmployeeAccessLevel(); }
    // True when any group or employee access entry grants read-and-write.
    bool AnyAccessGrantsReadWrite() override { return m_state->AnyAccessGrantsReadWrite(); }
    // A user permit leaves the data: when it is the current user, there
    // is no current user until the host sets one again (nothing may point into
    // the freed permit).
    void UserPermitRemoved(const IUserPermit* permit) override { m_state->UserPermitRemoved(permit); }
    CItemPools& ItemPools() override { return m_state->ItemPools(); }
    // Puts a collection in the place of a top-level type (keeping the order
    // of clearing). The module's own tests use it to drive the loader through
    // parents and children with stand-in items.
    void InstallCollection(std::int32_t type, std::unique_ptr<CItemsBase> collection);

private:
    class CStreamLoad;

    // Puts the state that `staged` read in place of this object's own, which
    // `staged` keeps (and frees with itself).
    void TakeStateOf(CData& staged);

    std::unique_ptr<CDataState> m_state;
    std::unique_ptr<CDataLoader> m_loader;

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
};

} // namespace qmt_data
