/*
 * Converts between a leave type and the plain fields its dialog edits. NewLeaveTypeFields and
 * FieldsOf produce the fields, and ApplyFields writes them onto a scratch item when saving. A null
 * leave type or null settings yields the built-in defaults, and a null scratch item is ignored.
 */
#include "LeaveTypeRules.h"

#include "ItemLook.h"

#include <algorithm>
#include <qmt_data_leave.h>
#include <qmt_settings.h>

namespace qmt_organisation {

LeaveTypeFields NewLeaveTypeFields(qmt_settings::ISettings* settings)
{
    LeaveTypeFields fields;
    if (settings == nullptr)
        return fields;
    ReadDefaultLook(fields, settings, "LeaveTypeDlg");
    // The built-in 30 days is passed as the fallback for the setting.
    fields.entitlementDays =
        settings->GetSetting("LeaveTypeDlgDefaultEntitlementInDays", true)->GetDouble(fields.entitlementDays);
    return fields;
}

LeaveTypeFields FieldsOf(qmt_data::ILeaveType* leaveType)
{
    LeaveTypeFields fields;
    if (leaveType == nullptr)
        return fields;
    ReadLook(fields, leaveType);
    fields.chargeType = leaveType->GetChargeType();
    fields.chargeHours = leaveType->GetChargeHours();
    fields.entitled = leaveType->GetEntitled();
    fields.entitlementDays = leaveType->GetDefaultEntitlementInDays();
    fields.carryOver = leaveType->GetEntitlementCarryOver();
    fields.countAll = leaveType->GetCountAll();
    const std::int32_t category = leaveType->GetCategory();
    fields.hasCategory = category > 0;
    // A stored 0 means no category and shows as 1 with the switch off; 7 stays 7, and 25 is cut to
    // 20.
    fields.category = category > 0 ? std::min(category, kMaxCategory) : kMinCategory;
    fields.hidden = leaveType->IsHidden();
    return fields;
}

void ApplyFields(const LeaveTypeFields& fields, qmt_data::ILeaveType* scratch)
{
    if (scratch == nullptr)
        return;
    WriteLook(fields, scratch);
    scratch->SetChargeType(fields.chargeType);
    if (fields.chargeType == kChargeTypeWithHours)
        scratch->SetChargeHours(fields.chargeHours);
    scratch->SetEntitled(fields.entitled);
    // With the switch off the disabled edits are not written, so switching entitlement on again
    // later finds the earlier days and carry-over.
    if (fields.entitled) {
        scratch->SetDefaultEntitlementInDays(fields.entitlementDays);
        scratch->SetEntitlementCarryOver(fields.carryOver);
    }
    scratch->SetCountAll(fields.countAll);
    // Switching the category off stores 0, which FieldsOf reads back as no category.
    scratch->SetCategory(fields.hasCategory ? std::clamp(fields.category, kMinCategory, kMaxCategory) : 0);
    scratch->SetHidden(fields.hidden);
}

} // namespace qmt_organisation
