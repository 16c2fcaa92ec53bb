/*
 * Free functions that work on the data and settings of the plan services or on schedule items
 * passed in. The two Remember functions flatten a shift or an absence into single settings values.
 * The GetScheduleItem functions append to a list the caller owns without clearing it and return
 * the size of the whole list, so a caller that passes a filled list must compare sizes to learn
 * how many entries were added.
 */
#include "ScheduleItemHelpers.h"

#include "PlanItemHelpers.h"
#include "PlanServices.h"

#include <SelectionState.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_settings.h>
#include <string>

namespace qmt_plan {
namespace {

// Parts count from 0, so the key "CustomShiftDlgLastStartTime" with number 1 gives
// "CustomShiftDlgLastStartTime1". At the call sites the result is a temporary, and its c_str() is
// valid only until the end of that statement.
std::string Numbered(const char* key, std::int32_t number)
{
    return key + std::to_string(number);
}

// The time of day in its default form ("H:i").
std::u16string TimeText(std::int32_t minutes)
{
    return FormatTimeOfDay(minutes, u"");
}

} // namespace

void RememberCustomShiftInput(qmt_data::ICustomShift* shift)
{
    qmt_settings::ISettings* settings = GetPlanServices().settings;
    if (shift == nullptr || settings == nullptr)
        return;
    settings->SetString("CustomShiftDlgLastName", shift->GetName());
    settings->SetString("CustomShiftDlgLastShortName", shift->GetShortName());
    settings->SetColor("CustomShiftDlgLastTextColor", shift->GetColorText());
    settings->SetColor("CustomShiftDlgLastBarColor", shift->GetColorBar());
    settings->SetColor("CustomShiftDlgLastBkColor", shift->GetColorBk());
    settings->SetBool("CustomShiftDlgLastBoldText", shift->GetBoldText());
    const std::int32_t parts = shift->GetPartCount();
    // The count has to be stored with the numbered keys, because a shift with fewer parts leaves
    // the higher keys of an earlier one in place. After a shift with three parts and then one with
    // a single part, keys 1 and 2 still hold old times, and the count of 1 tells a reader to
    // ignore them.
    settings->SetInt("CustomShiftDlgLastPartCount", parts);
    for (std::int32_t part = 0; part < parts; ++part) {
        settings->SetString(Numbered("CustomShiftDlgLastStartTime", part).c_str(),
                            TimeText(shift->GetStartAt(std::uint32_t(part))).c_str());
        settings->SetString(Numbered("CustomShiftDlgLastEndTime", part).c_str(),
                            TimeText(shift->GetEndAt(std::uint32_t(part))).c_str());
    }
    settings->SetDouble("CustomShiftDlgLastActualHours", shift->GetActualHours());
    // Writing 0 instead of skipping the key keeps the workplace of an earlier shift from staying
    // remembered.
    settings->SetInt("CustomShiftDlgLastWorkplaceID",
                     shift->GetWorkplace() != nullptr ? shift->GetWorkplace()->GetID() : 0);
    settings->SetBool("CustomShiftDlgLastNoSurcharge", shift->GetNoSurcharge());
}

void RememberAbsenceInput(qmt_data::IAbsence* absence)
{
    qmt_settings::ISettings* settings = GetPlanServices().settings;
    if (absence == nullptr || settings == nullptr)
        return;
    settings->SetInt("ViewAbsencesDlgLastSelectedTimeOfDay", absence->GetTimeOfDay());
    // For other times of day the start and end keys are left alone, so they keep the last time
    // range that was remembered.
    if (absence->GetTimeOfDay() == qmt_data::TimeRange) {
        settings->SetInt("ViewAbsencesDlgLastSelectedStartTime", absence->GetStartAt());
        settings->SetInt("ViewAbsencesDlgLastSelectedEndTime", absence->GetEndAt());
    }
    settings->SetInt("ViewAbsencesDlgLastSelectedLeaveTypeID",
                     absence->GetLeaveType() != nullptr ? absence->GetLeaveType()->GetID() : 0);
}

std::size_t LoadSelectedGroups(std::set<qmt_data::IGroup*>& groups, const char* nameKey, const char* idKey)
{
    // The toolkit reads stored group selections for every dialog.
    return qmt_toolkit::ParseGroupSelection(GetPlanServices().data, GetPlanServices().settings, groups,
                                            nameKey, idKey);
}

std::size_t GetScheduleItemEmployees(std::vector<qmt_data::IEmployee*>& employees,
                                     const std::vector<qmt_data::IScheduleItem*>& items)
{
    // The set removes repeats within this call only. Employees already in the caller's list are
    // not looked at, so one can appear twice if the list was not empty. Items that are null or
    // have no employee add nothing.
    std::set<qmt_data::IEmployee*> distinct;
    for (qmt_data::IScheduleItem* item : items)
        if (item != nullptr && item->GetEmployee() != nullptr)
            distinct.insert(item->GetEmployee());
    employees.insert(employees.end(), distinct.begin(), distinct.end());
    return employees.size();
}

std::size_t GetScheduleItemCategories(std::vector<std::int32_t>& categories,
                                      const std::vector<qmt_data::IScheduleItem*>& items)
{
    std::set<std::int32_t> distinct;
    for (qmt_data::IScheduleItem* item : items) {
        if (item == nullptr)
            continue;
        // Stays 0 when the item has neither a usable leave type nor a shift type, and 0 is not
        // collected below.
        std::int32_t category = 0;
        // An absence item takes its category from the leave type alone. If the absence or its
        // leave type is missing, the shift type is not tried instead.
        if (item->IsAbsence()) {
            qmt_data::IAbsence* absence = item->GetAbsence();
            if (absence != nullptr && absence->GetLeaveType() != nullptr)
                category = absence->GetLeaveType()->GetCategory();
        } else if (item->GetShiftType() != nullptr) {
            category = item->GetShiftType()->GetCategory();
        }
        if (category != 0)
            distinct.insert(category);
    }
    categories.insert(categories.end(), distinct.begin(), distinct.end());
    return categories.size();
}

// The first source that applies decides: absence, modified shift, custom shift, then shift type. A
// modified shift therefore replaces the times of the shift type, and one with zero parts yields no
// range instead of falling through to the next source.
std::size_t GetScheduleItemTimeRanges(std::vector<TimeRange>& ranges, qmt_data::IScheduleItem* item)
{
    if (item == nullptr)
        return ranges.size();
    if (item->IsAbsence()) {
        qmt_data::IAbsence* absence = item->GetAbsence();
        if (absence == nullptr)
            return ranges.size();
        switch (absence->GetTimeOfDay()) {
        // Not an empty range: as an end of 0 is the end of the day, (0, 0) covers all of it.
        case qmt_data::WholeDay:
            ranges.emplace_back(0, 0);
            break;
        // 720 minutes is noon, so the halves (0, 720) and (720, 0) meet without a gap or an
        // overlap.
        case qmt_data::FirstHalf:
            ranges.emplace_back(0, 720);
            break;
        case qmt_data::SecondHalf:
            ranges.emplace_back(720, 0);
            break;
        // The qualified name is needed, since plain TimeRange within qmt_plan is the pair type of
        // the header.
        case qmt_data::TimeRange:
            ranges.emplace_back(absence->GetStartAt(), absence->GetEndAt());
            break;
        default:
            break;
        }
    } else if (qmt_data::IModifiedShift* modified = item->GetModifiedShift()) {
        for (std::int32_t part = 0; part < modified->GetPartCount(); ++part)
            ranges.emplace_back(modified->GetStartAt(std::uint32_t(part)),
                                modified->GetEndAt(std::uint32_t(part)));
    } else if (qmt_data::ICustomShift* custom = item->GetCustomShift()) {
        for (std::int32_t part = 0; part < custom->GetPartCount(); ++part)
            ranges.emplace_back(custom->GetStartAt(std::uint32_t(part)),
                                custom->GetEndAt(std::uint32_t(part)));
    } else if (qmt_data::IShiftType* shiftType = item->GetShiftType()) {
        // A shift type keeps its part count and its times per day class, so the count and both
        // times must be read with the same class.
        const int day = GetDayClass(item->GetDate());
        // The stored count may exceed the three parts a shift type has.
        const std::int32_t parts = std::clamp(shiftType->GetPartCount(day), 0, 3);
        for (std::int32_t part = 0; part < parts; ++part)
            ranges.emplace_back(shiftType->GetStartAt(day, part), shiftType->GetEndAt(day, part));
    }
    return ranges.size();
}

} // namespace qmt_plan
