/*
 * Runs full loads and updates of the schedule and answers questions about it. Documents go to the
 * loader, which writes back through this object into the state it owns, and the getters read from
 * that state. A full load clears first and clears again on failure, while an update works on the
 * items already there and returns a log. The streamed load at the end fills a second data object
 * and exchanges the two states only in Commit. Listeners hear of changes through Notify, whose
 * last call also decides what IsDataTypeChanged answers.
 */
#include "Data.h"

#include "Access.h"
#include "DataError.h"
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

// Both parts receive this object before it is complete: the handlers, flags and listeners are
// declared after them and have no values yet, so neither constructor may call back into those.
CData::CData() : m_state(std::make_unique<CDataState>(this)), m_loader(std::make_unique<CDataLoader>(*this)) {}

CData::~CData()
{
    // The state goes before the loader, as its collections went before.
    m_state->DestroyCollections();
    // reset() empties the pointer before it deletes the state, so a collection that has this
    // object as its context would find no state behind it. That is why the collections are
    // destroyed one call earlier.
    m_state.reset();
}

void CData::Clear()
{
    m_state->Clear();
    // Only a loaded schedule is worth a notice, and the flag falls first so that listeners already
    // see IsLoaded() as false. A second Clear in a row stays silent.
    if (m_loaded) {
        m_loaded = false;
        Notify(ChangedByClear, {});
    }
}

bool CData::Load(const char16_t* document, bool sorted, ProgressCallback progress, void* context)
{
    // Raised before Clear, so a listener told of the clearing can see from IsLoading() that a load
    // is under way.
    m_loading = true;
    Clear();
    if (m_loader->Parse(document, true, sorted, nullptr, progress, context))
        return true;
    // Drops whatever the parse stored before it failed. A failed load therefore leaves an empty
    // schedule, not the previous one.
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
    // No Clear here: the document is applied to the items already held, and the parse gets false
    // where a full load passes true.
    m_loading = true;
    auto log = std::make_unique<CTransactionLog>();
    if (!m_loader->ParseUtf8(document, length, false, sorted, log.get(), progress, context)) {
        m_loading = false;
        return nullptr;
    }
    // Ownership of the log passes to the caller. On the failure path above, the unique_ptr frees
    // it instead.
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
    return m_state->UserPermits();
}

IUserSettings* CData::GetUserSettings()
{
    return m_state->UserSettings();
}

IWorkplaces* CData::GetWorkplaces()
{
    return m_state->Workplaces();
}

// Found in their places each time: the module's tests may put stand-ins
// there (InstallCollection), which these getters then do not give out.
IGroupAccesses* CData::GetGroupAccesses()
{
    return GroupAccessesOf(m_state.get());
}

IEmployeeAccesses* CData::GetEmployeeAccesses()
{
    return EmployeeAccessesOf(m_state.get());
}

IHolidays* CData::GetHolidays()
{
    return HolidaysOf(m_state.get());
}

IWorkingTimeModels* CData::GetWorkingTimeModels()
{
    return WorkingTimeModelsOf(m_state.get());
}

ILeaveTypes* CData::GetLeaveTypes()
{
    return LeaveTypesOf(m_state.get());
}

IShiftTypes* CData::GetShiftTypes()
{
    return ShiftTypesOf(m_state.get());
}

IGroups* CData::GetGroups()
{
    return GroupsOf(m_state.get());
}

IEmployees* CData::GetEmployees()
{
    return EmployeesOf(m_state.get());
}

std::int32_t CData::GetCurrentCollaboratorID()
{
    // The user alone is not enough: until a load has set m_loaded the answer stays -1, even after
    // SetCurrentUser.
    IUserPermit* current = m_state->CurrentUser();
    if (!m_loaded || current == nullptr)
        return -1;
    return current->GetCollaboratorID();
}

IUserPermit* CData::GetCurrentUser()
{
    return m_state->CurrentUser();
}

void CData::SetCurrentUser(std::int32_t collaboratorId, bool isAdmin, std::int32_t rights)
{
    m_state->SetCurrentUser(collaboratorId, isAdmin, rights);
}

std::int32_t CData::GetEmployeeAccessLevel(IEmployee* employee)
{
    // The level the employee keeps: set after every document from the
    // current user's rights or the restricted-access list.
    return employee != nullptr ? employee->GetAccessLevel() : AccessNone;
}

std::int32_t CData::GetGroupAccessLevel(IGroup* group)
{
    return ResolveGroupAccessLevel(m_state.get(), group);
}

bool CData::IsCurrentUserReadOnly()
{
    // Without a current user nothing may be changed.
    IUserPermit* current = m_state->CurrentUser();
    return current == nullptr || current->IsReadOnlyEverywhere();
}

bool CData::IsCurrentUserFull()
{
    IUserPermit* current = m_state->CurrentUser();
    return current != nullptr && current->IsFull();
}

// Asks about the rights of an existing user, so no current user gives false here, whereas
// IsCurrentUserReadOnly gives true for the same case.
bool CData::IsCurrentUserReadOnlyRights()
{
    IUserPermit* current = m_state->CurrentUser();
    return current != nullptr && current->IsReadOnly();
}

bool CData::IsCurrentUserRestricted()
{
    IUserPermit* current = m_state->CurrentUser();
    return current != nullptr && current->IsRestricted();
}

// Pairs are not compared with those already present: adding the same one twice gets it called
// twice per notice.
void CData::AddListener(DataListener listener, void* context)
{
    m_listeners.emplace_back(listener, context);
}

// Answers for the latest Notify. After an update that changed only u"group", that key gives true
// and u"employee" false; after a load or a clear every key gives true, even a null one.
bool CData::IsDataTypeChanged(const char16_t* typeKey)
{
    if (m_allTypesChanged)
        return true;
    return typeKey != nullptr && m_changedKeys.count(typeKey) != 0;
}

bool CData::IsHoliday(std::uint32_t date)
{
    // Any holiday of the date, whole or half.
    CHolidays* holidays = HolidaysOf(m_state.get());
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
    // Stored before the first listener runs, because listeners may call IsDataTypeChanged from
    // inside the notice.
    m_changedKeys = changedKeys;
    m_allTypesChanged = mode != ChangedByApply;
    // By index: a listener may add listeners while it is called.
    const std::size_t count = m_listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The pair is copied, not referenced: a listener that adds another may make the vector
        // reallocate, which would leave a reference dangling.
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

void CData::InstallCollection(std::int32_t type, std::unique_ptr<CItemsBase> collection)
{
    m_state->InstallCollection(type, std::move(collection));
}

// Only the states change hands; handlers, listeners and last error stay with their objects. Both
// faces must be set again, or the items taken over would still name `staged` as their data object
// after it is gone.
void CData::TakeStateOf(CData& staged)
{
    std::swap(m_state, staged.m_state);
    m_state->SetFace(this);
    staged.m_state->SetFace(&staged);
}

// The streamed full load: a second data object reads the document into its
// own state; its information members are kept until Finish hands them to
// this object's handler on this object's thread.
class CData::CStreamLoad final : public IDataLoad
{
public:
    CStreamLoad(CData& target, bool sorted, ProgressCallback progress, void* context)
        : m_target(target), m_sorted(sorted), m_progress(progress), m_context(context)
    {
        // Diverts the information members into m_information, so the host's handler hears nothing
        // while pieces are still arriving.
        m_staged.SetMetaDataHandler(&CStreamLoad::KeepInformation, this);
        if (m_sorted)
            m_staged.m_loader->BeginStream(progress, context);
    }

    bool Feed(const char* bytes, std::size_t length) override
    {
        // The first failure is final: later pieces are refused and the first error stays for
        // Finish to report.
        if (m_phase != Reading)
            return false;
        if (!m_sorted) {
            // Read out of order: the document is needed whole.
            try {
                m_whole.append(bytes, length);
            } catch (...) {
                m_staged.SetLastError(u"Out of memory.", ErrorGeneral);
                m_phase = Failed;
                return false;
            }
            return true;
        }
        // Sorted documents are parsed piece by piece, so their text is not collected in m_whole.
        if (m_staged.m_loader->FeedStream(bytes, length))
            return true;
        m_phase = Failed;
        return false;
    }

    bool Finish() override
    {
        // The reading is closed once only. A repeated call after success returns true again, and
        // after a failure it reports the same error again.
        if (m_phase == Reading) {
            const bool read = m_sorted ? m_staged.m_loader->EndStream()
                                       : m_staged.m_loader->ReadWholeUtf8(m_whole.data(), m_whole.size(), m_progress,
                                                                          m_context);
            // Swapping with an empty string gives the buffer back at once; clear() could keep its
            // capacity.
            std::string().swap(m_whole);
            // The host's handler is called only for a document that was read to its end without
            // error, and its refusal still fails the load.
            m_phase = read && HandOverInformation() ? Finished : Failed;
        }
        if (m_phase != Finished) {
            m_target.SetLastError(m_staged.m_lastErrorMessage, m_staged.m_lastErrorCode);
            return false;
        }
        return true;
    }

    bool Commit() override
    {
        if (m_phase != Finished)
            return false;
        // Set before the work starts, so a second Commit is refused and cannot swap the old state
        // back in.
        m_phase = Committed;
        // What the target held goes with the staged object (the caller has
        // usually cleared it already).
        m_target.m_state->Clear();
        // From here m_staged holds the emptied old state and frees it when this load is released.
        m_target.TakeStateOf(m_staged);
        m_target.m_loading = true;
        // After a full load every type counts as changed; the keys are kept
        // as a load keeps them.
        return m_target.m_loader->CompleteLoad(m_staged.m_loader->StreamKeys());
    }

    std::int32_t GetErrorCode() override { return m_phase == Failed ? m_staged.m_lastErrorCode : 0; }
    const char16_t* GetErrorMessage() override { return m_phase == Failed ? m_staged.m_lastErrorMessage.c_str() : u""; }
    void Release() override { delete this; }

private:
    // Feed may move Reading to Failed, Finish moves Reading to Finished or Failed, and Commit
    // moves Finished to Committed. Failed and Committed are never left.
    enum Phase
    {
        Reading,
        Finished,
        Failed,
        Committed,
    };

    static bool KeepInformation(void* self, const char16_t* key, const char16_t* json, IData*)
    {
        auto* load = static_cast<CStreamLoad*>(self);
        // Copies both texts, since they are needed after this call has returned. Answering true
        // lets the reading go on; the host's verdict follows in HandOverInformation.
        load->m_information.emplace_back(key, json);
        return true;
    }

    bool HandOverInformation()
    {
        // Hands the members over in order of arrival and stops at the first refusal; those before
        // it have already reached the host.
        for (const auto& [key, json] : m_information) {
            if (!m_target.CallMetaDataHandler(key, json)) {
                // Recorded on the staged object because Finish copies the error from there to the
                // target.
                m_staged.SetLastError(u"Invalid meta data information - key: " + key, ErrorInvalidData);
                return false;
            }
        }
        return true;
    }

    // A plain reference: the target has to outlive this load.
    CData& m_target;
    CData m_staged;
    bool m_sorted;
    ProgressCallback m_progress;
    void* m_context;
    Phase m_phase = Reading;
    std::string m_whole;
    std::vector<std::pair<std::u16string, std::u16string>> m_information;
};

// The caller owns the result and ends it with Release. This object's state stays untouched until
// Commit, so a load given up earlier leaves the present schedule in place.
IDataLoad* CData::BeginLoadUtf8(bool sorted, ProgressCallback progress, void* context)
{
    try {
        return new CStreamLoad(*this, sorted, progress, context);
    } catch (...) {
        SetLastError(u"Out of memory.", ErrorGeneral);
        return nullptr;
    }
}

} // namespace qmt_data
