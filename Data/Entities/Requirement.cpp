/*
 * Keeps how many people a group needs: per shift type on a weekday, per shift type on a single
 * date, and per day index over a span of dates. The first two kinds share a template base that
 * copies, reads and writes all but the weekday or date. Their lookups fill a key item and search
 * the ordered collection with it, so they depend on the sort order. The third kind is searched by
 * walking through all items.
 */
#include "Requirement.h"

#include "DataError.h"
#include "DayIndex.h"
#include "EntityCollections.h"
#include "ShiftType.h"

namespace qmt_data {
namespace {

// Indexed by day index, Monday first and holiday last. The order must match the day indexes, since
// reading and writing pair entry n with m_requirements[n].
constexpr std::u16string_view kRequirementKeys[DayIndexCount] = {
    u"monday_requirement", u"tuesday_requirement",  u"wednesday_requirement", u"thursday_requirement",
    u"friday_requirement", u"saturday_requirement", u"sunday_requirement",    u"holiday_requirement"};

} // namespace

template <class TInterface, class TCollection, class TKey>
void CShiftRequirementBase<TInterface, TCollection, TKey>::CopyFrom(TInterface* other)
{
    if (other == nullptr)
        return;
    // The this-> is needed because SetID comes from a base that depends on the template
    // parameters.
    this->SetID(other->GetID());
    SetShiftType(other->GetShiftType());
    // KeyOf and SetKey stand for the weekday or the date, which lets one body serve both kinds.
    SetKey(KeyOf(other));
    SetMinimum(other->GetMinimum());
    SetMaximum(other->GetMaximum());
}

template <class TInterface, class TCollection, class TKey>
void CShiftRequirementBase<TInterface, TCollection, TKey>::ReadShared(const qmt_json::CJSONObject& object)
{
    // Null means no upper limit and is kept as -1, which WriteShared turns back into null. A
    // missing member keeps the present maximum, so the two cases must be told apart before
    // ReadInt.
    if (const qmt_json::CJSONValue* maximum = codec::FindValue(object, u"maximum"))
        m_maximum = codec::IsNull(maximum) ? -1 : codec::ReadInt(object, u"maximum", m_maximum);
    m_minimum = codec::ReadInt(object, u"minimum", m_minimum);
    // A present member must name a shift type, 0 and null included.
    if (codec::FindValue(object, u"shift_type_id") != nullptr) {
        CShiftTypes* shiftTypes = ShiftTypesOf(this->m_context);
        IShiftType* found = shiftTypes != nullptr
                                ? shiftTypes->GetByID(codec::ReadInt(object, u"shift_type_id", 0))
                                : nullptr;
        if (found == nullptr)
            throw CDataException(u"Unknown shift type id for shift requirement.", ErrorInvalidData);
        // Reached only with a shift type that was found; a failed lookup throws and leaves the old
        // one in place.
        m_shiftType = found;
    }
}

template <class TInterface, class TCollection, class TKey>
void CShiftRequirementBase<TInterface, TCollection, TKey>::WriteShared(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteInt(object, u"group_id", GetGroup()->GetID());
    // A maximum of 0 is a real limit and is written as 0; only negative values become null.
    if (m_maximum >= 0)
        codec::WriteInt(object, u"maximum", m_maximum);
    else
        object.AddNull(u"maximum");
    codec::WriteInt(object, u"minimum", m_minimum);
    codec::WriteInt(object, u"shift_type_id", m_shiftType != nullptr ? m_shiftType->GetID() : 0);
}

// The template bodies live in this source file, so the two versions in use must be instantiated
// here. A further kind of requirement would need its own line, or linking would fail.
template class CShiftRequirementBase<IShiftRequirement, IShiftRequirements, std::int32_t>;
template class CShiftRequirementBase<ISpecialShiftRequirement, ISpecialShiftRequirements, std::uint32_t>;

void CShiftRequirement::ReadFields(const qmt_json::CJSONObject& object)
{
    ReadShared(object);
    m_weekday = codec::ReadInt(object, u"weekday", m_weekday);
}

void CShiftRequirement::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    WriteShared(object);
    codec::WriteInt(object, u"weekday", m_weekday);
}

void CSpecialShiftRequirement::ReadFields(const qmt_json::CJSONObject& object)
{
    m_date = codec::ReadDate(object, u"date", m_date, false);
    ReadShared(object);
}

void CSpecialShiftRequirement::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteDate(object, u"date", m_date, false);
    WriteShared(object);
}

// Sets both search fields on the key item, then looks for the first item not ordered before it.
IShiftRequirement* CShiftRequirements::Find(std::int32_t weekday, IShiftType* shiftType)
{
    if (Items().empty())
        return nullptr;
    CShiftRequirement* key = KeyItem();
    key->SetShiftType(shiftType);
    key->SetWeekday(weekday);
    const auto found = Items().lower_bound(key);
    // lower_bound also stops at a later item when there is no exact match, so both fields must be
    // compared before the item is returned.
    if (found == Items().end() || (*found)->GetShiftType() != shiftType || (*found)->GetWeekday() != weekday)
        return nullptr;
    return *found;
}

ISpecialShiftRequirement* CSpecialShiftRequirements::Find(std::uint32_t date, IShiftType* shiftType)
{
    if (Items().empty())
        return nullptr;
    CSpecialShiftRequirement* key = KeyItem();
    key->SetShiftType(shiftType);
    key->SetDate(date);
    const auto found = Items().lower_bound(key);
    // The same check as for weekdays: without it a missing date would return the requirement that
    // follows it.
    if (found == Items().end() || (*found)->GetShiftType() != shiftType || (*found)->GetDate() != date)
        return nullptr;
    return *found;
}

// With ofShiftType false the shiftType argument is ignored and all types are returned; with it
// true, a null shiftType selects the items that have none. A null out only counts.
std::uint32_t CSpecialShiftRequirements::GetItemsOfShiftTypeInRange(ISpecialShiftRequirement** out,
                                                                    IShiftType* shiftType, std::uint32_t from,
                                                                    std::uint32_t to, bool ofShiftType)
{
    if (Items().empty() || (to != 0 && from > to))
        return 0;
    CSpecialShiftRequirement* key = KeyItem();
    // A null shift type puts the key ahead of the date's other items, so the walk starts at the
    // first requirement of that date.
    key->SetShiftType(nullptr);
    key->SetDate(from);
    auto it = Items().lower_bound(key);
    std::uint32_t count = 0;
    // Stopping at the first later date is right only because the items are ordered by date first.
    // With dates 9, 10, 10 and 13 and a range from 10 to 12, it starts at the first 10, stops at
    // 13 and returns 2.
    for (; it != Items().end() && (to == 0 || (*it)->GetDate() <= to); ++it) {
        if (ofShiftType && (*it)->GetShiftType() != shiftType)
            continue;
        if (out != nullptr)
            out[count] = *it;
        ++count;
    }
    return count;
}

void CSpecialWeekdayRequirement::CopyFrom(ISpecialWeekdayRequirement* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetDescription(other->GetDescription());
    SetStart(other->GetStart());
    SetEnd(other->GetEnd());
    for (std::uint32_t day = 0; day < DayIndexCount; ++day)
        SetRequirement(day, other->GetRequirement(day));
}

void CSpecialWeekdayRequirement::ReadFields(const qmt_json::CJSONObject& object)
{
    // The old text is moved in as the fallback value, which saves a copy; m_description must not
    // be used until the result is assigned.
    m_description = codec::ReadText(object, u"description", std::move(m_description));
    m_end = codec::ReadDate(object, u"end", m_end, false);
    for (std::size_t day = 0; day < DayIndexCount; ++day)
        m_requirements[day] = codec::ReadInt(object, kRequirementKeys[day], m_requirements[day]);
    m_start = codec::ReadDate(object, u"start", m_start, false);
}

void CSpecialWeekdayRequirement::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteText(object, u"description", m_description);
    codec::WriteDate(object, u"end", m_end, false);
    codec::WriteInt(object, u"group_id", GetGroup()->GetID());
    for (std::size_t day = 0; day < DayIndexCount; ++day)
        codec::WriteInt(object, kRequirementKeys[day], m_requirements[day]);
    codec::WriteDate(object, u"start", m_start, false);
}

std::uint32_t CSpecialWeekdayRequirements::GetItemsInRange(ISpecialWeekdayRequirement** out,
                                                           std::uint32_t from, std::uint32_t to)
{
    std::uint32_t count = 0;
    for (CSpecialWeekdayRequirement* requirement : Items()) {
        // A 0 in from or to leaves that side open, but a requirement's own end of 0 is not taken
        // as open: it fails for any from other than 0. A requirement from 10 to 20 is found from
        // 15 on and by 20 to 30, but not by 21 to 30 or 1 to 9.
        if ((from != 0 && from > requirement->GetEnd()) || (to != 0 && to < requirement->GetStart()))
            continue;
        if (out != nullptr)
            out[count] = requirement;
        ++count;
    }
    return count;
}

} // namespace qmt_data
