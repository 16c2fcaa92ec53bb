#pragma once
// CDataState: everything a loaded schedule is made of (the item pools, the
// thirteen top-level collections, the built-in user permit and the current
// user), apart from the data object that answers for it. Items and
// collections are made with the state as their context, so a state can be
// filled beside the data object's own and then put in its place as a whole
// (a full load that streams, CData::CommitLoad): nothing in it points at the
// data object except through `face`, which the data object sets when it
// takes the state over.

#include "EntityContext.h"
#include "ItemBase.h"
#include "ItemPool.h"
#include "qmt_data.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qmt_data {

class CUserPermit;
class CUserPermits;
class CUserSettings;
class CWorkplaces;

class CDataState final : public IEntityContext
{
public:
    // `face`: the data object that items and collections answer for GetData().
    explicit CDataState(IData* face);
    ~CDataState();
    CDataState(const CDataState&) = delete;
    CDataState& operator=(const CDataState&) = delete;

    void SetFace(IData* face) { m_face = face; }
    // Destroys the collections and their items (the destructor does it too):
    // for the data object's destructor, while stand-in collections that were
    // made with the data object as their context can still reach the state.
    void DestroyCollections();

    // IEntityContext
    IData* Data() override { return m_face; }
    CItemsBase& TopLevel(std::int32_t type) override;
    std::int32_t UnrestrictedEmployeeAccessLevel() override;
    bool AnyAccessGrantsReadWrite() override;
    void UserPermitRemoved(const IUserPermit* permit) override;
    CItemPools& ItemPools() override { return m_itemPools; }

    // Deletes every item and gives the pools' memory back; no current user.
    void Clear();
    void InvalidateCaches();
    // Tells the collections that follow the changed types (groups, employees).
    void TypesChanged(const std::set<std::u16string>& changedKeys);
    void InstallCollection(std::int32_t type, std::unique_ptr<CItemsBase> collection);

    CUserPermits* UserPermits() const { return m_userPermits; }
    CUserSettings* UserSettings() const { return m_userSettings; }
    CWorkplaces* Workplaces() const { return m_workplaces; }
    IShiftCycles* ShiftCycles() const { return m_shiftCycles; }
    ISurchargeTypes* SurchargeTypes() const { return m_surchargeTypes; }
    IUserPermit* CurrentUser() const { return m_currentUser; }
    void SetCurrentUser(std::int32_t collaboratorId, bool isAdmin, std::int32_t rights);

private:
    IData* m_face;
    // First, so that it outlives every collection and item made in it.
    CItemPools m_itemPools;
    // The thirteen top-level collections in the order of creation, which is
    // also the order of clearing and cache invalidation.
    std::vector<std::unique_ptr<CItemsBase>> m_collections;
    // By data-type number 1 to 13.
    std::array<CItemsBase*, 14> m_byType{};
    // The collections told which types a document changed.
    std::vector<CItemsBase*> m_typesChanged;
    CUserPermits* m_userPermits = nullptr;
    CUserSettings* m_userSettings = nullptr;
    CWorkplaces* m_workplaces = nullptr;
    IShiftCycles* m_shiftCycles = nullptr;
    ISurchargeTypes* m_surchargeTypes = nullptr;
    CUserPermit* m_builtInUser = nullptr;
    IUserPermit* m_currentUser = nullptr;
};

} // namespace qmt_data
