#pragma once
// The data-type keys of data documents, numbered in the module's processing
// order: parents and referenced items first, the information members last.

#include <cstdint>
#include <string_view>

namespace qmt_data {

enum DataTypeKey : std::int32_t
{
    TypeUnknown = 0,
    TypeUserSpecification = 1,
    TypeUserSetting = 2,
    TypeLeaveType = 3,
    TypeShiftType = 4,
    TypeShiftCycle = 5,
    TypeWorkplace = 6,
    TypeSurchargeType = 7,
    TypeHoliday = 8,
    TypeGroup = 9,
    TypeEmployee = 10,
    TypeWorkingTimeModel = 11,
    TypeGroupAccess = 12,
    TypeEmployeeAccess = 13,
    TypeSpecialPeriod = 14,
    TypeShiftRequirement = 15,
    TypeSpecialShiftRequirement = 16,
    TypeSpecialWeekdayRequirement = 17,
    TypeLeaveBan = 18,
    TypeMembership = 19,
    TypeAbsence = 20,
    TypeFixedShift = 21,
    TypeModifiedShift = 22,
    TypeCustomShift = 23,
    TypeNote = 24,
    TypeBooking = 25,
    TypeOvertime = 26,
    TypeShiftCycleAssignment = 27,
    TypeLeaveEntitlement = 28,
    TypeShiftTypeRestriction = 29,
    TypeEmploymentPeriod = 30,
    TypeIndividualWorkingTime = 31,
    TypeShiftCycleElement = 32,
    TypeShiftCycleException = 33,
    TypeTimestamps = 34,
    TypeUser = 35,
    TypeSchedule = 36,
    TypeRestrictedAccess = 37,
    TypeNotification = 38,
    TypeDebugInfo = 39,
};

inline constexpr std::int32_t LastTopLevelType = TypeEmployeeAccess;
inline constexpr std::int32_t LastItemType = TypeShiftCycleException;

struct DataTypeInfo
{
    std::u16string_view key;
    // The key of the parent's id in a child item, and the parent's type
    // (TypeUnknown for top-level types and information members).
    std::u16string_view parentKey;
    DataTypeKey parentType;
};

// The entry of a type number 1 to 39.
const DataTypeInfo& GetDataTypeInfo(std::int32_t type);
// The number of a key text, or TypeUnknown.
DataTypeKey FindDataType(std::u16string_view key);

} // namespace qmt_data
