#include "Data.h"

#include "Access.h"
#include "DataLoader.h"
#include "DataTypeKeys.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "Group.h"
#include "Holiday.h"
#include "LeaveType.h"
#include "ShiftCycle.h"
#include "ShiftType.h"
#include "SurchargeType.h"
#include "TransactionLog.h"
#include "UserPermit.h"
#include "UserSetting.h"
#include "WorkingTimeModel.h"
#include "Workplace.h"

namespace qmt_data {

CData::CData() : m_loader(std::make_unique<CDataLoader>(*this))
{
    auto add = [this](DataTypeKey type, std::unique_ptr<CItemsBase> collection) {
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
    m_loader->RegisterTypesChanged(m_byType[TypeGroup]);
    m_loader->RegisterTypesChanged(m_byType[TypeEmployee]);
    m_builtInUser = static_cast<CUserPermit*>(m_userPermits->CreateItem());
}

CData::~CData()
{
    m_currentUser = nullptr;
    m_builtInUser->ReleaseIfDetached();
    // Collections go in reverse order of creation, the loader last.
    while (!m_collections.empty())
        m_collections.pop_back();
}

CItemsBase& CData::TopLevel(std::int32_t type)
{
    return *m_byType.at(std::size_t(type));
}

void CData::ClearCollections()
{
    for (const auto& collection : m_collections)
        collection->Clear();
    // The loaded items are gone: their memory goes back as a whole.
    m_itemPools.ReleaseUnused();
    InvalidateCaches();
}

void CData::InvalidateCaches()
{
    for (const auto& collection : m_collections)
        collection->InvalidateCaches();
}

void CData::Clear()
{
    m_currentUser = nullptr;
    ClearCollections();
    if (m_loaded) {
        m_loaded = false;
        Notify(ChangedByClear, {});
    }
}

bool CData::Load(const char16_t* document, bool sorted, ProgressCallback progress, void* context)
{
    m_loading = true;
    Clear();
    if (m_loader->Parse(document, true, sorted, nullptr, progress, context))
        return true;
    Clear();
    m_loading = false;
    return false;
}

bool CData::LoadUtf8(const char* document, std::size_t length, bool sorted, ProgressCallback progress,
                     void* context)
{
    m_loading = true;
    Clear();
    if (m_loader->ParseUtf8(document, length, true, sorted, nullptr, progress, context))
        return true;
    Clear();
    m_loading = false;
    return false;
}

ITransactionLog* CData::ApplyUtf8(const char* document, std::size_t length, bool sorted,
                                  ProgressCallback progress, void* context)
{
    m_loading = true;
    auto log = std::make_unique<CTransactionLog>();
    if (!m_loader->ParseUtf8(document, length, false, sorted, log.get(), progress, context)) {
        m_loading = false;
        return nullptr;
    }
    return log.release();
}

ITransactionLog* CData::Apply(const char16_t* document, bool sorted, ProgressCallback progress, void* context)
{
    m_loading = true;
    auto log = std::make_unique<CTransactionLog>();
    if (!m_loader->Parse(document, false, sorted, log.get(), progress, context)) {
        m_loading = false;
        return nullptr;
    }
    return log.release();
}

void CData::SetMetaDataHandler(MetaDataHandler handler, void* context)
{
    m_metaDataHandler = handler;
    m_metaDataContext = context;
}

void CData::SetLoadedHandler(LoadedHandler handler, void* context)
{
    m_loadedHandler = handler;
    m_loadedContext = context;
}

IUserPermits* CData::GetUserPermits()
{
    return m_userPermits;
}

IUserSettings* CData::GetUserSettings()
{
    return m_userSettings;
}

IWorkplaces* CData::GetWorkplaces()
{
    return m_workplaces;
}

// Found in their places each time: the module's tests may put stand-ins
// there (InstallCollection), which these getters then do not give out.
IGroupAccesses* CData::GetGroupAccesses()
{
    return GroupAccessesOf(this);
}

IEmployeeAccesses* CData::GetEmployeeAccesses()
{
    return EmployeeAccessesOf(this);
}

IHolidays* CData::GetHolidays()
{
    return HolidaysOf(this);
}

IWorkingTimeModels* CData::GetWorkingTimeModels()
{
    return WorkingTimeModelsOf(this);
}

ILeaveTypes* CData::GetLeaveTypes()
{
    return LeaveTypesOf(this);
}

IShiftTypes* CData::GetShiftTypes()
{
    return ShiftTypesOf(this);
}

IGroups* CData::GetGroups()
{
    return GroupsOf(this);
}

IEmployees* CData::GetEmployees()
{
    return EmployeesOf(this);
}

std::int32_t CData::GetCurrentCollaboratorID()
{
    if (!m_loaded || m_currentUser == nullptr)
        return -1;
    return m_currentUser->GetCollaboratorID();
}

IUserPermit* CData::GetCurrentUser()
{
    return m_currentUser;
}

void CData::SetCurrentUser(std::int32_t collaboratorId, bool isAdmin, std::int32_t rights)
{
    if (!isAdmin) {
        if (IUserPermit* own = m_userPermits->FindByCollaboratorID(collaboratorId)) {
            m_currentUser = own;
            return;
        }
    }
    m_builtInUser->ResetFields();
    m_builtInUser->SetCollaboratorID(collaboratorId);
    m_builtInUser->SetRights(isAdmin ? RightsFull : rights);
    m_currentUser = m_builtInUser;
}

std::int32_t CData::GetEmployeeAccessLevel(IEmployee* employee)
{
    // The level the employee keeps: set after every document from the
    // current user's rights or the restricted-access list.
    return employee != nullptr ? employee->GetAccessLevel() : AccessNone;
}

std::int32_t CData::GetGroupAccessLevel(IGroup* group)
{
    return ResolveGroupAccessLevel(this, group);
}

bool CData::IsCurrentUserReadOnly()
{
    // Without a current user nothing may be changed.
    return m_currentUser == nullptr || m_currentUser->IsReadOnlyEverywhere();
}

bool CData::IsCurrentUserFull()
{
    return m_currentUser != nullptr && m_currentUser->IsFull();
}

bool CData::IsCurrentUserReadOnlyRights()
{
    return m_currentUser != nullptr && m_currentUser->IsReadOnly();
}

bool CData::IsCurrentUserRestricted()
{
    return m_currentUser != nullptr && m_currentUser->IsRestricted();
}

void CData::AddListener(DataListener listener, void* context)
{
    m_listeners.emplace_back(listener, context);
}

bool CData::IsDataTypeChanged(const char16_t* typeKey)
{
    if (m_allTypesChanged)
        return true;
    return typeKey != nullptr && m_changedKeys.count(typeKey) != 0;
}

bool CData::IsHoliday(std::uint32_t date)
{
    // Any holiday of the date, whole or half.
    CHolidays* holidays = HolidaysOf(this);
    return holidays != nullptr && holidays->FindByDate(date) != nullptr;
}

const char16_t* CData::GetAccessLevelName(std::int32_t level)
{
    switch (level) {
    case AccessReadOnly:
        return u"read-only";
    case AccessReadWrite:
        return u"read-and-write";
    default:
        return u"none";
    }
}

void CData::Notify(std::int32_t mode, const std::set<std::u16string>& changedKeys)
{
    m_changedKeys = changedKeys;
    m_allTypesChanged = mode != ChangedByApply;
    // By index: a listener may add listeners while it is called.
    const std::size_t count = m_listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto [listener, context] = m_listeners[i];
        if (listener != nullptr)
            listener(context, mode);
    }
}

bool CData::CallMetaDataHandler(const std::u16string& key, const std::u16string& json)
{
    // Without a handler the host does not want the information: accept it.
    if (m_metaDataHandler == nullptr)
        return true;
    return m_metaDataHandler(m_metaDataContext, key.c_str(), json.c_str(), this);
}

void CData::CallLoadedHandler()
{
    if (m_loadedHandler != nullptr)
        m_loadedHandler(m_loadedContext);
}

void CData::SetLastError(std::u16string message, std::int32_t code)
{
    m_lastErrorMessage = std::move(message);
    m_lastErrorCode = code;
}

void CData::SetEmployeeAccessLevel(CItemBase* employee, std::int32_t level)
{
    // The module's tests may hold stand-in employees here.
    if (auto* own = dynamic_cast<CEmployee*>(employee))
        own->SetAccessLevel(level);
}

std::int32_t CData::UnrestrictedEmployeeAccessLevel()
{
    if (m_currentUser != nullptr && m_currentUser->IsFull())
        return AccessReadWrite;
    return AccessReadOnly;
}

void CData::InstallCollection(std::int32_t type, std::unique_ptr<CItemsBase> collection)
{
    CItemsBase*& slot = m_byType.at(std::size_t(type));
    for (auto& owned : m_collections) {
        if (owned.get() != slot)
            continue;
        m_loader->ReplaceTypesChanged(slot, collection.get());
        slot = collection.get();
        owned = std::move(collection);
        return;
    }
}

void CData::UserPermitRemoved(const IUserPermit* permit)
{
    if (m_currentUser == permit)
        m_currentUser = nullptr;
}

bool CData::AnyAccessGrantsReadWrite()
{
    return qmt_data::AnyAccessGrantsReadWrite(this);
}

} // namespace qmt_data
