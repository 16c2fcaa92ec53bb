#pragma once
// The base of every item of the plan data module and the plain types that the
// data interfaces share. Operation order of every interface here is part of
// the binary contract between the data module, the host and the plug-ins:
// append nothing in the middle, reorder nothing.
//
// Texts are zero-terminated UTF-16. Dates are day numbers (unsigned 32-bit
// Julian day numbers, 0 = no date / open end). Operations that return lists
// take a caller's array (or null to count only) and return the count.

#include <cstdint>

namespace qmt_data {

class IData;

// Access levels of employees and groups.
enum AccessLevel : std::int32_t
{
    AccessNone = 0,
    AccessReadOnly = 1,
    AccessReadWrite = 2,
};

// Rights of a user permit.
enum UserRights : std::int32_t
{
    RightsFull = 0,
    RightsReadOnly = 1,
    RightsRestricted = 2,
};

// Modes passed to the data listeners.
enum DataChangeMode : std::int32_t
{
    ChangedByLoad = 0,
    ChangedByApply = 1,
    ChangedByClear = 2,
};

// Called by Load and Apply for the information members of a data document
// ("timestamps", "user", "schedule", "notification") with the member's object
// as compact JSON text. Answering false makes the document fail.
using MetaDataHandler = bool (*)(void* context, const char16_t* key, const char16_t* json, IData* data);
// Called after every successfully read document, before caches are dropped and
// listeners are told.
using LoadedHandler = void (*)(void* context);
// Called after every Load, Apply and Clear with a DataChangeMode.
using DataListener = void (*)(void* context, std::int32_t mode);
// Called every 1000 records with the number of records processed (twice).
using ProgressCallback = void (*)(void* context, std::uint32_t processed, std::uint32_t total);

// The first nine operations of every item. Each entity interface declares
// GetCollection as its first own operation, so that entity operations start
// with the tenth slot.
class IItem
{
public:
    virtual IData* GetData() = 0;
    virtual void SetID(std::int32_t id) = 0;
    virtual std::int32_t GetID() = 0;
    // True when this item refers to the given item through a reference field.
    virtual bool References(IItem* other) = 0;
    // The data-type key of the item ("workplace", "user_setting", ...).
    virtual const char16_t* GetTypeKey() = 0;
    // The item's JSON object, compact, keys ascending, "id" only above 0. The
    // text lives in a buffer of the item's class and the calling thread,
    // overwritten by the next call on any item of that class in that thread.
    virtual const char16_t* ToJSONString() = 0;
    // Mode 1 gives the short form ("id" and "position") for items that have a
    // position; every other mode, and every item without a position, gives the
    // full form.
    virtual const char16_t* ToJSONString(std::int32_t mode) = 0;
    // Destroys the item when it is detached (from CreateItem); does nothing for
    // an item that belongs to a collection.
    virtual void ReleaseIfDetached() = 0;
    virtual ~IItem() = default;
};

// Interfaces of entity types and collections that are declared in their own
// headers.
class ITransactionLog;
class IUserPermit;
class IUserPermits;
class IUserSetting;
class IUserSettings;
class IWorkplace;
class IWorkplaces;
class IGroupAccesses;
class IEmployeeAccesses;
class IHolidays;
class IWorkingTimeModels;
class IGroups;
class IGroup;
class IEmployees;
class IEmployee;
class ILeaveTypes;
class IShiftTypes;
class IShiftCycles;
class ISurchargeTypes;

} // namespace qmt_data
