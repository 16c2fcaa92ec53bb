/*
 * Turns a stored surcharge type into plain editable fields, checks them and writes them back to a
 * scratch item. A date of 2 or more decides between date mode and weekday mode in both directions.
 */
#include "SurchargeTypeRules.h"

#include <algorithm>
#include <qmt_data_surcharges.h>

namespace qmt_organisation {

// C++ keeps the sign of the dividend in %, hence the second reduction: -30 becomes 1410, and 1440
// becomes 0.
std::int32_t MinutesOfDay(std::int64_t minutes)
{
    constexpr std::int64_t day = 24 * 60;
    return std::int32_t(((minutes % day) + day) % day);
}

SurchargeTypeFields FieldsOf(qmt_data::ISurchargeType* surchargeType)
{
    SurchargeTypeFields fields;
    if (surchargeType == nullptr)
        return fields;
    fields.name = surchargeType->GetName() != nullptr ? surchargeType->GetName() : u"";
    fields.startMinutes = MinutesOfDay(surchargeType->GetStartAt());
    fields.endMinutes = MinutesOfDay(surchargeType->GetEndAt());
    // In date mode the weekdays and the holiday rule are not read, so the fields keep their
    // defaults: all days on, rule 0.
    if (surchargeType->GetDate() >= 2) {
        fields.dateMode = 1;
        fields.date = surchargeType->GetDate();
    } else {
        for (int day = 0; day < 7; ++day)
            fields.weekdays[std::size_t(day)] = surchargeType->IsOnDay(day);
        fields.holidayRule = std::clamp(surchargeType->GetHolidayRule(), 0, 2);
    }
    fields.hidden = surchargeType->IsHidden();
    return fields;
}

SurchargeProblem CheckFields(const SurchargeTypeFields& fields)
{
    if (fields.dateMode == 1)
        return fields.date >= 2 ? SurchargeProblem::None : SurchargeProblem::NoDate;
    return std::any_of(fields.weekdays.begin(), fields.weekdays.end(), [](bool on) { return on; })
               ? SurchargeProblem::None
               : SurchargeProblem::NoWeekday;
}

void ApplyFields(const SurchargeTypeFields& fields, qmt_data::ISurchargeType* scratch)
{
    if (scratch == nullptr)
        return;
    scratch->SetName(fields.name.c_str());
    scratch->SetStartAt(MinutesOfDay(fields.startMinutes));
    scratch->SetEndAt(MinutesOfDay(fields.endMinutes));
    // Date mode leaves the weekdays and rule already on the scratch item untouched.
    if (fields.dateMode == 1) {
        scratch->SetDate(fields.date);
    } else {
        for (int day = 0; day < 7; ++day)
            scratch->SetOnDay(day, fields.weekdays[std::size_t(day)]);
        scratch->SetHolidayRule(std::clamp(fields.holidayRule, 0, 2));
        // 1 lies below the limit of 2, so FieldsOf reads the item back in weekday mode.
        scratch->SetDate(1);
    }
    scratch->SetHidden(fields.hidden);
}

} // namespace qmt_organisation
