/*
 * Sorts, looks up and edits the child items behind several employee pages, without any user
 * interface. The list functions filter a working list into a new vector and sort that, leaving the
 * working list alone. The look-ups in the keyed sets go through a detached key item that is filled
 * with the wanted date, or leave type and year. The edit functions change a matching entry in
 * place or else create one from the scratch collection, and release it again if the set refuses
 * it.
 */
#include "EmployeeChildRules.h"

#include <Collation.h>
#include <UserFormats.h>

#include <algorithm>
#include <iterator>

namespace qmt_staff {

namespace {

std::u16string_view Text(const char16_t* text)
{
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// A detached item of the set's key type with the date set, released when
// the look-up is done.
class CDateKey
{
public:
    CDateKey(qmt_data::IIndividualWorkingTimes* scratch, DayNumber date)
        : m_key(scratch != nullptr ? scratch->CreateItem() : nullptr)
    {
        if (m_key != nullptr)
            m_key->SetDate(date);
    }
    ~CDateKey()
    {
        if (m_key != nullptr)
            m_key->ReleaseIfDetached();
    }
    // Copying is barred because two holders would both release the same key item.
    CDateKey(const CDateKey&) = delete;
    CDateKey& operator=(const CDateKey&) = delete;
    qmt_data::IIndividualWorkingTime* Get() const { return m_key; }

private:
    qmt_data::IIndividualWorkingTime* m_key;
};

} // namespace

bool BookingLess(qmt_data::IBooking* a, qmt_data::IBooking* b, const char16_t* locale)
{
    if (a->GetDate() != b->GetDate())
        return a->GetDate() < b->GetDate();
    if (a->GetValue() != b->GetValue())
        return a->GetValue() < b->GetValue();
    // A missing description compares as an empty one.
    return qmt_collation::CompareIgnoreCase(locale, Text(a->GetDescription()), Text(b->GetDescription())) < 0;
}

std::vector<qmt_data::IBooking*> BookingsToShow(const std::vector<qmt_data::IBooking*>& working,
                                                const ChildListFilter& filter, const char16_t* locale)
{
    std::vector<qmt_data::IBooking*> shown;
    // The filter takes a first and a last day; a booking has one date, which serves as both.
    std::copy_if(working.begin(), working.end(), std::back_inserter(shown),
                 [&filter](qmt_data::IBooking* booking) { return filter.Shows(booking->GetDate(), booking->GetDate()); });
    std::stable_sort(shown.begin(), shown.end(),
                     [locale](qmt_data::IBooking* a, qmt_data::IBooking* b) { return BookingLess(a, b, locale); });
    return shown;
}

std::u16string FormatBookingValue(double value, int precision, const std::u16string& decimalSeparator)
{
    return qmt_toolkit::CNumberFormatter(decimalSeparator, precision, false).Format(value);
}

bool WorkingTimeValidity(const WorkingTimeSet& set, qmt_data::IIndividualWorkingTime* item, DayNumber& start,
                         DayNumber& end)
{
    const auto found = item != nullptr ? set.Working().find(item) : set.Working().end();
    // The match must be this very object: another item that merely compares equal to an entry is
    // refused, and start and end stay untouched.
    if (found == set.Working().end() || *found != item)
        return false;
    start = item->GetDate();
    const auto next = std::next(found);
    // With entries dated 100 and 130, the first holds from 100 to 129 and the second gets end 0,
    // as nothing follows it.
    end = next != set.Working().end() ? (*next)->GetDate() - 1 : 0;
    return true;
}

qmt_data::IIndividualWorkingTime* WorkingTimeInForce(const WorkingTimeSet& set, DayNumber day)
{
    // The entries are in date order: the last one dated on or before the day
    // holds it (date 0 holds from the beginning).
    qmt_data::IIndividualWorkingTime* inForce = nullptr;
    // With entries dated 0, 100 and 200, day 150 passes the first two and stops at 200, so the
    // entry of 100 is returned. If the first entry is dated 100, day 50 stops at once and gives
    // null.
    for (qmt_data::IIndividualWorkingTime* item : set.Working()) {
        if (item->GetDate() != 0 && item->GetDate() > day)
            break;
        inForce = item;
    }
    return inForce;
}

qmt_data::IIndividualWorkingTime* ApplyWorkingTimeEdit(WorkingTimeSet& set,
                                                       qmt_data::IIndividualWorkingTimes* scratch,
                                                       qmt_data::IIndividualWorkingTime* edited, DayNumber date,
                                                       qmt_data::IWorkingTimeModel* model)
{
    // The date is unchanged, so the entry keeps its place in the set and only its model is
    // replaced.
    if (edited != nullptr && edited->GetDate() == date) {
        edited->SetWorkingTimeModel(model);
        return edited;
    }
    const CDateKey key(scratch, date);
    if (key.Get() == nullptr)
        return nullptr;
    qmt_data::IIndividualWorkingTime* target = set.Find(key.Get());
    if (target != nullptr) {
        target->SetWorkingTimeModel(model);
    } else {
        // Scratch cannot be null here, since the key above was made from it.
        target = scratch->CreateItem();
        if (target == nullptr)
            return nullptr;
        if (edited != nullptr) {
            // Copied first, so that the id, date and model set afterwards stand. The date has to
            // be in place before Insert, because the set finds its entries by it.
            target->CopyFrom(edited);
            target->SetID(-1);
        }
        target->SetDate(date);
        target->SetWorkingTimeModel(model);
        if (!set.Insert(target)) {
            target->ReleaseIfDetached();
            return nullptr;
        }
    }
    // Removed last: the new entry is copied from the edited one, and a failure above returns with
    // the edited entry still in the set. Moving an entry from 100 to an occupied 130 leaves one
    // row fewer.
    if (edited != nullptr)
        set.Remove(edited);
    return target;
}

// Only reads the set: showing a default makes no entitlement. The key is overwritten with the
// leave type and year by each call, and with a null key the default is returned without a look-up.
EntitlementValues EntitlementOf(const LeaveEntitlementSet& set, qmt_data::ILeaveEntitlement* key,
                                qmt_data::ILeaveType* leaveType, int year)
{
    EntitlementValues values;
    if (key != nullptr) {
        key->SetLeaveType(leaveType);
        key->SetYear(year);
        if (qmt_data::ILeaveEntitlement* found = set.Find(key))
            return {found->GetEntitlement(), found->GetRemainingFromPreviousYear(), found->IsInDays()};
    }
    values.entitlement = leaveType != nullptr ? leaveType->GetDefaultEntitlementInDays() : 0;
    return values;
}

std::u16string EntitlementText(double value, bool inDays, const std::u16string& decimalSeparator,
                               const std::u16string& hoursSuffix)
{
    // The negative precision asks for significant digits: 7.5 hours with a comma as separator and
    // the suffix h gives 7,5h.
    std::u16string text = qmt_toolkit::CNumberFormatter(decimalSeparator, -10, false).Format(value);
    if (!inDays)
        text += hoursSuffix;
    return text;
}

qmt_data::ILeaveEntitlement* ApplyEntitlementEdit(LeaveEntitlementSet& set, qmt_data::ILeaveEntitlements* scratch,
                                                  qmt_data::ILeaveEntitlement* key, qmt_data::ILeaveType* leaveType,
                                                  int year, const EntitlementValues& values)
{
    if (key == nullptr || leaveType == nullptr)
        return nullptr;
    key->SetLeaveType(leaveType);
    key->SetYear(year);
    qmt_data::ILeaveEntitlement* target = set.Find(key);
    if (target == nullptr) {
        target = scratch != nullptr ? scratch->CreateItem() : nullptr;
        if (target == nullptr)
            return nullptr;
        // Leave type and year identify the entry, so they are set before Insert; the values are no
        // part of that key and can be written below, for a found and a new entry alike.
        target->SetLeaveType(leaveType);
        target->SetYear(year);
        if (!set.Insert(target)) {
            target->ReleaseIfDetached();
            return nullptr;
        }
    }
    target->SetEntitlement(values.entitlement);
    target->SetRemainingFromPreviousYear(values.remaining);
    target->SetInDays(values.inDays);
    return target;
}

bool ShiftCycleAssignmentLess(qmt_data::IShiftCycleAssignment* a, qmt_data::IShiftCycleAssignment* b)
{
    if (a->GetStart() != b->GetStart())
        return a->GetStart() < b->GetStart();
    if (a->GetEnd() != b->GetEnd())
        return a->GetEnd() < b->GetEnd();
    // An assignment without a shift cycle sorts as if its cycle had position 0.
    const std::int32_t positionA = a->GetShiftCycle() != nullptr ? a->GetShiftCycle()->GetPosition() : 0;
    const std::int32_t positionB = b->GetShiftCycle() != nullptr ? b->GetShiftCycle()->GetPosition() : 0;
    if (positionA != positionB)
        return positionA < positionB;
    return a->GetStartOffset() < b->GetStartOffset();
}

std::vector<qmt_data::IShiftCycleAssignment*> AssignmentsToShow(
    const std::vector<qmt_data::IShiftCycleAssignment*>& working, const ChildListFilter& filter)
{
    std::vector<qmt_data::IShiftCycleAssignment*> shown;
    std::copy_if(working.begin(), working.end(), std::back_inserter(shown),
                 [&filter](qmt_data::IShiftCycleAssignment* item) { return filter.Shows(item->GetStart(), item->GetEnd()); });
    std::stable_sort(shown.begin(), shown.end(), ShiftCycleAssignmentLess);
    return shown;
}

int ShownCycleOffset(std::int32_t startOffset, std::int32_t length)
{
    const std::int64_t units = std::max<std::int32_t>(length, 1);
    // The remainder of a negative offset is negative in C++, so the length is added and the
    // remainder taken again: offset -1 in a cycle of 7 gives -1, then 6, and is shown as 7. Offset
    // 7 gives 0 and is shown as 1. The sum is formed in 64 bits because remainder plus length can
    // exceed 32.
    const std::int64_t offset = ((static_cast<std::int64_t>(startOffset) % units) + units) % units;
    return static_cast<int>(offset) + 1;
}

int ClampCycleOffset(int offset, std::int32_t length)
{
    // The upper bound is raised to at least 1, as std::clamp requires bounds in order; with length
    // 0 every offset becomes 1.
    return std::clamp(offset, 1, std::max<std::int32_t>(length, 1));
}

} // namespace qmt_staff
