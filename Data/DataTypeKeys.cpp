/*
 * Translates between data-type numbers and their key texts through one constant table. A number is
 * used directly as an index, while a key is searched from entry 1 on. Entry 0 stands for an
 * unknown type.
 */
#include "DataTypeKeys.h"

#include <array>

namespace qmt_data {
namespace {

// The position is the type number, so the order must match DataTypeKey exactly; an entry put in
// the middle would shift all after it. Entry 14, special_period, names group_id and TypeGroup.
// Entry 33 hangs below type 27, which is itself a child of an employee.
constexpr std::array<DataTypeInfo, 40> kTypes = {{
    {u"", u"", TypeUnknown},
    {u"user_specification", u"", TypeUnknown},
    {u"user_setting", u"", TypeUnknown},
    {u"leave_type", u"", TypeUnknown},
    {u"shift_type", u"", TypeUnknown},
    {u"shift_cycle", u"", TypeUnknown},
    {u"workplace", u"", TypeUnknown},
    {u"surcharge_type", u"", TypeUnknown},
    {u"holiday", u"", TypeUnknown},
    {u"group", u"", TypeUnknown},
    {u"employee", u"", TypeUnknown},
    {u"working_time_model", u"", TypeUnknown},
    {u"group_access", u"", TypeUnknown},
    {u"employee_access", u"", TypeUnknown},
    {u"special_period", u"group_id", TypeGroup},
    {u"shift_requirement", u"group_id", TypeGroup},
    {u"special_shift_requirement", u"group_id", TypeGroup},
    {u"special_weekday_requirement", u"group_id", TypeGroup},
    {u"leave_ban", u"group_id", TypeGroup},
    {u"membership", u"employee_id", TypeEmployee},
    {u"absence", u"employee_id", TypeEmployee},
    {u"fixed_shift", u"employee_id", TypeEmployee},
    {u"modified_shift", u"employee_id", TypeEmployee},
    {u"custom_shift", u"employee_id", TypeEmployee},
    {u"note", u"employee_id", TypeEmployee},
    {u"booking", u"employee_id", TypeEmployee},
    {u"overtime", u"employee_id", TypeEmployee},
    {u"shift_cycle_assignment", u"employee_id", TypeEmployee},
    {u"leave_entitlement", u"employee_id", TypeEmployee},
    {u"shift_type_restriction", u"employee_id", TypeEmployee},
    {u"employment_period", u"employee_id", TypeEmployee},
    {u"individual_working_time", u"employee_id", TypeEmployee},
    {u"shift_cycle_element", u"shift_cycle_id", TypeShiftCycle},
    {u"shift_cycle_exception", u"shift_cycle_assignment_id", TypeShiftCycleAssignment},
    {u"timestamps", u"", TypeUnknown},
    {u"user", u"", TypeUnknown},
    {u"schedule", u"", TypeUnknown},
    {u"restricted_access", u"", TypeUnknown},
    {u"notification", u"", TypeUnknown},
    {u"debug_info", u"", TypeUnknown},
}};

} // namespace

const DataTypeInfo& GetDataTypeInfo(std::int32_t type)
{
    // Numbers outside the table, such as -1 or 40, give the empty entry, so the returned reference
    // is valid for any input.
    if (type < 0 || type >= std::int32_t(kTypes.size()))
        return kTypes[0];
    return kTypes[std::size_t(type)];
}

DataTypeKey FindDataType(std::u16string_view key)
{
    // 39 short keys: a walk is as fast as a map and needs no start-up.
    if (key.empty())
        return TypeUnknown;
    // The comparison is exact: u"employee" gives 10, but u"Employee" gives TypeUnknown.
    for (std::size_t type = 1; type < kTypes.size(); ++type)
        if (kTypes[type].key == key)
            return DataTypeKey(type);
    return TypeUnknown;
}

} // namespace qmt_data
