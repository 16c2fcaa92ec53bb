#pragma once
// qmt_data::IData: the in-memory model of one open schedule, handed out by the
// data module VM6Data.so:
//
//     extern "C" qmt_data::IData* DllGetData();   // creates it on first call
//     extern "C" void DllFreeData();              // destroys it
//
// Everything runs on the caller's thread. Item and collection pointers stay
// valid until the next Clear, Load, or Apply that removes those items: keep
// ids across such calls and look items up again.

#include "qmt_data_accesses.h"
#include "qmt_data_accounts.h"
#include "qmt_data_employees.h"
#include "qmt_data_groups.h"
#include "qmt_data_item.h"
#include "qmt_data_leave.h"
#include "qmt_data_requirements.h"
#include "qmt_data_shift_cycles.h"
#include "qmt_data_shift_types.h"
#include "qmt_data_shifts.h"
#include "qmt_data_surcharges.h"
#include "qmt_data_transaction_log.h"
#include "qmt_data_users.h"
#include "qmt_data_working_times.h"
#include "qmt_data_workplaces.h"

#include <cstddef>
#include <cstdint>

namespace qmt_data {

// A full load that reads a UTF-8 document while it arrives, piece by piece,
// into items of its own beside the data object's: the data object shows what
// it held until Commit, so a transfer that fails or is cut short, or a piece
// that is malformed, leaves it as it was. BeginLoadUtf8 and Feed may run on
// another thread than the data object's (the transfer's; one thread at a
// time, handed over with the usual synchronisation): they touch nothing of
// the data object, and Feed calls the progress callback every 1000 records on
// that thread. Finish, Commit and Release run on the data object's thread.
class IDataLoad
{
public:
    // The next bytes of the document, in any pieces (a piece may end inside
    // a value or a character). False once the document has failed; further
    // pieces are then ignored.
    virtual bool Feed(const char* bytes, std::size_t length) = 0;
    // The document has ended: false when it is incomplete or invalid. On
    // success its information members have been handed to the data object's
    // meta-data handler, in document order (a refused one fails the load).
    virtual bool Finish() = 0;
    // After a successful Finish: the loaded items take the place of the data
    // object's, the loaded handler runs and the listeners are told as after
    // Load. False, with nothing changed, when Finish has not succeeded.
    virtual bool Commit() = 0;
    // Why the load failed: the codes and messages of IData::GetLastErrorCode
    // and GetLastErrorMessage; 0 and empty while it has not.
    virtual std::int32_t GetErrorCode() = 0;
    virtual const char16_t* GetErrorMessage() = 0;
    // Ends the load; the items it read and has not committed are freed.
    virtual void Release() = 0;

protected:
    ~IDataLoad() = default;
};

class IData
{
public:
    // Deletes every item; listeners are told (mode 2) when data was loaded.
    virtual void Clear() = 0;
    // Full load of a data document. `sorted`: the document's members already
    // stand in processing order. False on failure (see GetLastErrorCode).
    virtual bool Load(const char16_t* document, bool sorted, ProgressCallback progress, void* context) = 0;
    // Incremental update. Returns the transaction log of the current user's own
    // changes (the caller releases it), or null when the update failed.
    virtual ITransactionLog* Apply(const char16_t* document, bool sorted, ProgressCallback progress,
                                   void* context) = 0;
    // Load and Apply of a UTF-8 document as the service sends it, without a
    // UTF-16 copy beside it. Same results and errors as Load and Apply.
    virtual bool LoadUtf8(const char* document, std::size_t length, bool sorted, ProgressCallback progress,
                          void* context) = 0;
    virtual ITransactionLog* ApplyUtf8(const char* document, std::size_t length, bool sorted,
                                       ProgressCallback progress, void* context) = 0;
    // A full load that takes the document in pieces as it arrives (see
    // IDataLoad); the caller releases it. `sorted` as for Load; an unsorted
    // document is kept whole until Finish, since it is read out of order.
    virtual IDataLoad* BeginLoadUtf8(bool sorted, ProgressCallback progress, void* context) = 0;
    virtual void SetMetaDataHandler(MetaDataHandler handler, void* context) = 0;
    virtual void SetLoadedHandler(LoadedHandler handler, void* context) = 0;
    virtual IUserPermits* GetUserPermits() = 0;
    virtual IUserSettings* GetUserSettings() = 0;
    virtual IGroupAccesses* GetGroupAccesses() = 0;
    virtual IEmployeeAccesses* GetEmployeeAccesses() = 0;
    virtual IHolidays* GetHolidays() = 0;
    virtual IWorkingTimeModels* GetWorkingTimeModels() = 0;
    virtual IGroups* GetGroups() = 0;
    virtual IEmployees* GetEmployees() = 0;
    virtual ILeaveTypes* GetLeaveTypes() = 0;
    virtual IShiftTypes* GetShiftTypes() = 0;
    virtual IShiftCycles* GetShiftCycles() = 0;
    virtual IWorkplaces* GetWorkplaces() = 0;
    virtual ISurchargeTypes* GetSurchargeTypes() = 0;
    // -1 when nothing is loaded or no current user is set.
    virtual std::int32_t GetCurrentCollaboratorID() = 0;
    virtual IUserPermit* GetCurrentUser() = 0;
    virtual void SetCurrentUser(std::int32_t collaboratorId, bool isAdmin, std::int32_t rights) = 0;
    // AccessLevel of an employee for the current user (0, 1 or 2).
    virtual std::int32_t GetEmployeeAccessLevel(IEmployee* employee) = 0;
    // AccessLevel of a group for the current user, or -1 when none applies.
    virtual std::int32_t GetGroupAccessLevel(IGroup* group) = 0;
    virtual bool IsCurrentUserReadOnly() = 0;
    virtual bool IsCurrentUserFull() = 0;
    virtual bool IsCurrentUserReadOnlyRights() = 0;
    virtual bool IsCurrentUserRestricted() = 0;
    virtual bool IsLoaded() = 0;
    virtual bool IsLoading() = 0;
    // Code of the last failed Load or Apply: 3000 general, 3001 malformed JSON,
    // 3002 invalid or dangling data, 3003 unrecognised key; 0 before any failure.
    virtual std::int32_t GetLastErrorCode() = 0;
    // Message of the last failed Load or Apply; empty before any failure.
    virtual const char16_t* GetLastErrorMessage() = 0;
    virtual void AddListener(DataListener listener, void* context) = 0;
    // True after a Load or Clear whatever the key; after an Apply only for the
    // member keys of the applied document.
    virtual bool IsDataTypeChanged(const char16_t* typeKey) = 0;
    virtual bool IsHoliday(std::uint32_t date) = 0;
    // "none", "read-only" or "read-and-write"; a constant text.
    virtual const char16_t* GetAccessLevelName(std::int32_t level) = 0;
    virtual ~IData() = default;
};

} // namespace qmt_data

extern "C" {
using DllGetDataFunction = qmt_data::IData* (*)();
using DllFreeDataFunction = void (*)();
}
