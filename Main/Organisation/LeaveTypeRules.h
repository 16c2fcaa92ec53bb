#pragma once
// The leave type as its dialog edits it, without a widget: the fields with
// their defaults (some from settings for a new leave type), taken from a
// leave type, and put onto the scratch item at OK. Fields that only count
// under a switch (the charge hours under charge type 2, the days and the
// carry-over under "entitled") are left as stored when the switch is off.

#include "ItemLook.h"

#include <cstdint>
#include <string>

namespace qmt_data {
class ILeaveType;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_organisation {

struct LeaveTypeFields : LookFields
{
    int chargeType = 0; // 0, 1 or 2
    double chargeHours = 0;
    bool entitled = false;
    double entitlementDays = 30;
    bool carryOver = false;
    bool countAll = true;
    bool hasCategory = false;
    int category = 1; // 1 to 20, shown also without a category
    bool hidden = false;
};

inline constexpr int kChargeTypeWithHours = 2;
inline constexpr int kMinCategory = 1;
inline constexpr int kMaxCategory = 20;

// The defaults of a new leave type: the built-in ones, the colours, the bold
// flag and the days replaced by their settings (settings may be null).
LeaveTypeFields NewLeaveTypeFields(qmt_settings::ISettings* settings);

// The fields of a stored leave type (the name as it stands; a copy's name is
// the caller's).
LeaveTypeFields FieldsOf(qmt_data::ILeaveType* leaveType);

// Sets the fields on the scratch item in the dialog's field order.
void ApplyFields(const LeaveTypeFields& fields, qmt_data::ILeaveType* scratch);

} // namespace qmt_organisation
