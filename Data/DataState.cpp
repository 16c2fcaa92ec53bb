/*
 * Builds, clears and destroys the collections of one schedule and settles who its current user is.
 * m_collections owns them, while the type table, the list of followers and the typed members are
 * plain pointers to the same objects. Creation order matters, since clearing follows it and
 * destruction reverses it. The current user points either at a loaded permit or at the built-in
 * one, so it is reset before permits go away.
 */
#include "DataState.h"

#include "Access.h"
#include "DataTypeKeys.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "Group.h"
#include "Holiday.h"
#include "LeaveType.h"
#include "ShiftCycle.h"
#include "ShiftType.h"
#include "SurchargeType.h"
#include "UserPermit.h"
#include "UserSetting.h"
#include "WorkingTimeModel.h"
#include "Workplace.h"

#include <algorithm>
#include <utility>

namespace qmt_data {

CDataState::CDataState(IData* face) : m_face(face)
{
    auto add = [this](DataTypeKey type, std::unique_ptr<CItemsBase> collection) {
        // The plain pointer is taken before the move, which leaves `collection` empty.
        m_byType[std::size_t(type)] = collection.get();
        m_collections.push_back(std::move(collection));
    };
    auto permits = std::make_unique<CUserPermits>(this);
    m_userPermits = permits.get();
    add(TypeUserPermit, std::move(permits));
    auto settings = std::make_unique<CUserSettings>(this);
    m_userSettings = settings.get();
    add(TypeUserSetting, std::move(settings));
    add(TypeGroupAccess, std::make_unique<CGroupAccesses>(this));
    add(TypeEmployeeAccess, std::make_unique<CEmployeeAccesses>(this));
    add(TypeHoliday, std::make_unique<CHolidays>(this));
    add(TypeWorkingTimeModel, std::make_unique<CWorkingTimeModels>(this));
    add(TypeGroup, std::make_unique<CGroups>(this));
    add(TypeEmployee, std::make_unique<CEmployees>(this));
    add(TypeLeaveType, std::make_unique<CLeaveTypes>(this));
    add(TypeShiftType, std::make_unique<CShiftTypes>(this));
    auto cycles = std::make_unique<CShiftCycles>(this);
    m_shiftCycles = cycles.get();
    add(TypeShiftCycle, std::move(cycles));
    auto workplaces = std::make_unique<CWorkplaces>(this);
    m_workplaces = workplaces.get();
    add(TypeWorkplace, std::move(workplaces));
    auto surchargeTypes = std::make_unique<CSurchargeTypes>(this);
    m_surchargeTypes = surchargeTypes.get();
    add(TypeSurchargeType, std::move(surchargeTypes));
    m_typesChanged = {m_byType[TypeGroup], m_byType[TypeEmployee]};
    // Needs the permits collection, so it comes last. This one permit is kept across Clear and
    // refilled by SetCurrentUser.
    m_builtInUser = static_cast<CUserPermit*>(m_userPermits->CreateItem());
}

CDataState::~CDataState()
{
    DestroyCollections();
}

// May run twice, from the data object's destructor and then from this one's: the second run finds
// a null permit and an empty list.
void CDataState::DestroyCollections()
{
    m_currentUser = nullptr;
    if (m_builtInUser != nullptr)
        std::exchange(m_builtInUser, nullptr)->ReleaseIfDetached();
    // Collections go in reverse order of creation, the pools last.
    while (!m_collections.empty())
        m_collections.pop_back();
    m_byType = {};
    m_typesChanged.clear();
}

CItemsBase& CDataState::TopLevel(std::int32_t type)
{
    // at() throws for 14 and above, and for negative numbers, which the cast makes huge. Slot 0
    // exists but holds no collection, so callers must keep to 1 to 13.
    return *m_byType.at(std::size_t(type));
}

void CDataState::Clear()
{
    // Goes first, as it may point at a permit that the loop deletes.
    m_currentUser = nullptr;
    for (const auto& collection : m_collections)
        collection->Clear();
    // The loaded items are gone: their memory goes back as a whole.
    m_itemPools.ReleaseUnused();
    InvalidateCaches();
}

void CDataState::InvalidateCaches()
{
    for (const auto& collection : m_collections)
        collection->InvalidateCaches();
}

void CDataState::TypesChanged(const std::set<std::u16string>& changedKeys)
{
    for (CItemsBase* collection : m_typesChanged)
        collection->TypesChanged(changedKeys);
}

void CDataState::InstallCollection(std::int32_t type, std::unique_ptr<CItemsBase> collection)
{
    CItemsBase*& slot = m_byType.at(std::size_t(type));
    for (auto& owned : m_collections) {
        if (owned.get() != slot)
            continue;
        // The follower list is updated while `slot` still holds the old pointer to search for.
        // Installing type 9 or 10 changes an entry there; type 8 matches none.
        std::replace(m_typesChanged.begin(), m_typesChanged.end(), slot, collection.get());
        slot = collection.get();
        // The old collection is destroyed here, after the table and the follower list have stopped
        // naming it.
        owned = std::move(collection);
        return;
    }
}

// An administrator always gets the built-in permit with full rights, whatever `rights` says.
// Anyone else gets their own loaded permit, and `rights` counts only when there is none.
void CDataState::SetCurrentUser(std::int32_t collaboratorId, bool isAdmin, std::int32_t rights)
{
    if (!isAdmin) {
        if (IUserPermit* own = m_userPermits->FindByCollaboratorID(collaboratorId)) {
            m_currentUser = own;
            return;
        }
    }
    // The permit is reused, so what the previous user left in it is wiped first.
    m_builtInUser->ResetFields();
    m_builtInUser->SetCollaboratorID(collaboratorId);
    m_builtInUser->SetRights(isAdmin ? RightsFull : rights);
    m_currentUser = m_builtInUser;
}

std::int32_t CDataState::UnrestrictedEmployeeAccessLevel()
{
    if (m_currentUser != nullptr && m_currentUser->IsFull())
        return AccessReadWrite;
    return AccessReadOnly;
}

bool CDataState::AnyAccessGrantsReadWrite()
{
    // The qualified name is needed: without it the call would look up this member, not the free
    // function.
    return qmt_data::AnyAccessGrantsReadWrite(this);
}

void CDataState::UserPermitRemoved(const IUserPermit* permit)
{
    if (m_currentUser == permit)
        m_currentUser = nullptr;
}

} // namespace qmt_data
