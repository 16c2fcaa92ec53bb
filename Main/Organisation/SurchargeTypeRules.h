#pragma once
// The surcharge type as its dialog edits it, without a widget: a time window
// on chosen weekdays (with a rule for public holidays) or on one date. In
// date mode the weekdays and the holiday rule keep their stored values; in
// weekday mode the date is cleared (1).

#include <DayNumber.h>
#include <array>
#include <cstdint>
#include <string>

namespace qmt_data {
class ISurchargeType;
}

namespace qmt_organisation {

struct SurchargeTypeFields
{
    std::u16string name;
    std::int32_t startMinutes = 0; // 0 to 1439
    std::int32_t endMinutes = 0;
    int dateMode = 0; // 0 weekdays, 1 a single date
    std::array<bool, 7> weekdays{true, true, true, true, true, true, true}; // 0 Monday ... 6 Sunday
    int holidayRule = 0; // 0 no difference, 1 only on holidays, 2 not on holidays
    DayNumber date = 0;
    bool hidden = false;
};

// What stops a save after the name checks.
enum class SurchargeProblem
{
    None,
    NoWeekday, // weekday mode without a weekday
    NoDate,    // date mode without a valid date
};

// The minutes reduced into 0 to 1439.
std::int32_t MinutesOfDay(std::int64_t minutes);

// The fields of a stored surcharge type (the name as it stands). A date of 2
// or more selects date mode.
SurchargeTypeFields FieldsOf(qmt_data::ISurchargeType* surchargeType);

SurchargeProblem CheckFields(const SurchargeTypeFields& fields);

// Sets the fields on the scratch item in the dialog's order.
void ApplyFields(const SurchargeTypeFields& fields, qmt_data::ISurchargeType* scratch);

} // namespace qmt_organisation
