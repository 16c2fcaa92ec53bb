// The employee's leave answers: leave taken, entitlements with the remainder
// carried over, hour/day conversion and the entitlements prepared for the next
// year or cut at an expiry date. The entitlements these make are detached: the
// caller sends and releases them.

#include "DayNumber.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "LeaveType.h"

#include <cmath>
#include <map>

namespace qmt_data {
namespace {

constexpr double Epsilon = 0.000001;

std::uint32_t FirstOfYear(std::int32_t year)
{
    return DateToDayNumber(1, 1, std::uint32_t(year));
}

std::uint32_t LastOfYear(std::int32_t year)
{
    return DateToDayNumber(12, 31, std::uint32_t(year));
}

std::int32_t YearOf(std::uint32_t date)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(date, month, day, year);
    return std::int32_t(year);
}

bool IsEntitled(ILeaveType* leaveType)
{
    return leaveType != nullptr && leaveType->GetEntitled();
}

// The average daily hours of the employee's model for the calendar year
// `year` (the model in force on 1 January, else the first one assigned within
// the year); 0 without a model.
double AverageDailyHoursOfYear(CIndividualWorkingTimes& times, std::int32_t year)
{
    IWorkingTimeModel* model = times.GetWorkingTimeModel(FirstOfYear(year), LastOfYear(year));
    return model != nullptr ? model->GetAverageDailyHours() : 0.0;
}

} // namespace

double CEmployee::GetLeaveTaken(ILeaveType* leaveType, std::uint32_t from, std::uint32_t to,
                                std::int32_t planType, bool inHours)
{
    std::map<LeaveKey, double>& cache = inHours ? m_leaveTakenHours : m_leaveTakenDays;
    if (const auto cached = cache.find({leaveType, from, to, planType}); cached != cache.end())
        return cached->second;
    // One pass sums every leave type of the range.
    std::map<ILeaveType*, double> sums;
    CLeaveTypes* leaveTypes = LeaveTypesOf(m_context);
    if (leaveTypes != nullptr)
        for (CLeaveType* type : leaveTypes->Items())
            sums.emplace(type, 0.0);
    CAbsences::List absences;
    m_absences.CollectInEmployment(absences, from, to, planType);
    for (CAbsence* absence : absences) {
        const auto sum = sums.find(absence->GetLeaveType());
        // Absences without a leave type (none in the collection) count nowhere.
        if (sum != sums.end())
            sum->second += inHours ? absence->GetHours() : absence->GetDays();
    }
    for (const auto& [type, sum] : sums)
        cache.emplace(LeaveKey{type, from, to, planType}, sum);
    const auto asked = sums.find(leaveType);
    return leaveType != nullptr && asked != sums.end() ? asked->second : 0.0;
}

double CEmployee::GetLeaveEntitlement(ILeaveType* leaveType, std::int32_t year, double* entitlement,
                                      double* remaining, bool* inDays)
{
    double yearEntitlement = 0.0;
    double yearRemaining = 0.0;
    bool yearInDays = true;
    if (IsEntitled(leaveType)) {
        if (ILeaveEntitlement* found = m_leaveEntitlements.Find(leaveType, year)) {
            yearEntitlement = found->GetEntitlement();
            yearRemaining = found->GetRemainingFromPreviousYear();
            yearInDays = found->IsInDays();
        } else {
            yearEntitlement = leaveType->GetDefaultEntitlementInDays();
        }
    }
    if (entitlement != nullptr)
        *entitlement = yearEntitlement;
    if (remaining != nullptr)
        *remaining = yearRemaining;
    if (inDays != nullptr)
        *inDays = yearInDays;
    return yearEntitlement + yearRemaining;
}

double CEmployee::ConvertHoursDays(double value, std::int32_t year, bool toDays)
{
    if (std::fabs(value) < Epsilon)
        return 0.0;
    // The model of the calendar year after `year`: leave of `year` converted
    // to be carried into the following year.
    const double average = AverageDailyHoursOfYear(m_individualWorkingTimes, year + 1);
    if (std::fabs(average) < Epsilon)
        return 0.0;
    return toDays ? value / average : value * average;
}

ILeaveEntitlement* CEmployee::CreateNextYearEntitlement(ILeaveType* leaveType, std::int32_t year, bool keep,
                                                        std::int32_t planType)
{
    if (!IsEntitled(leaveType) || (!leaveType->GetEntitlementCarryOver() && !keep))
        return nullptr;
    double entitlement = 0.0;
    double remaining = 0.0;
    bool inDays = true;
    const double total = GetLeaveEntitlement(leaveType, year, &entitlement, &remaining, &inDays);
    double carry = 0.0;
    if (leaveType->GetEntitlementCarryOver())
        carry = total - GetLeaveTaken(leaveType, FirstOfYear(year), LastOfYear(year), planType, !inDays);
    ILeaveEntitlement* existing = m_leaveEntitlements.Find(leaveType, year + 1);
    const bool targetInDays = keep ? inDays : (existing != nullptr ? existing->IsInDays() : true);
    if (targetInDays != inDays) {
        // The remainder is carried into year + 1 and counts in that year's
        // days: ConvertHoursDays of `year` takes the model of year + 1. A
        // remainder that year has no daily hours for cannot be carried.
        if (std::fabs(carry) >= Epsilon &&
            std::fabs(AverageDailyHoursOfYear(m_individualWorkingTimes, year + 1)) < Epsilon)
            return nullptr;
        carry = ConvertHoursDays(carry, year, targetInDays);
    }
    ILeaveEntitlement* next = m_leaveEntitlements.CreateItem();
    if (existing != nullptr) {
        next->CopyFrom(existing);
    } else {
        next->SetLeaveType(leaveType);
        next->SetYear(year + 1);
    }
    next->SetInDays(targetInDays);
    if (keep)
        next->SetEntitlement(entitlement);
    else if (existing == nullptr)
        next->SetEntitlement(leaveType->GetDefaultEntitlementInDays());
    next->SetRemainingFromPreviousYear(carry);
    return next;
}

ILeaveEntitlement* CEmployee::ExpireRemainingLeave(ILeaveType* leaveType, std::uint32_t date,
                                                   std::int32_t planType)
{
    // No date (or an open one) names no year.
    if (!IsEntitled(leaveType) || date <= 1)
        return nullptr;
    const std::int32_t year = YearOf(date);
    ILeaveEntitlement* found = m_leaveEntitlements.Find(leaveType, year);
    if (found == nullptr)
        return nullptr;
    const double taken = GetLeaveTaken(leaveType, FirstOfYear(year), date, planType, !found->IsInDays());
    if (found->GetRemainingFromPreviousYear() - taken < Epsilon)
        return nullptr;
    ILeaveEntitlement* expired = m_leaveEntitlements.CreateItem();
    expired->CopyFrom(found);
    expired->SetRemainingFromPreviousYear(taken);
    return expired;
}

} // namespace qmt_data
