/*
 * Copies, reads and writes a special period, with one field table serving both JSON directions.
 * The group is no field of the period; it comes from the collection's owner.
 */
#include "GroupPeriod.h"

namespace qmt_data {

bool CSpecialPeriod::References(IItem* other)
{
    return other != nullptr && other == static_cast<IItem*>(GetGroup());
}

// Takes over the id too, but not the group: the period stays in its own collection.
void CSpecialPeriod::CopyFrom(ISpecialPeriod* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetName(other->GetName());
    SetStart(other->GetStart());
    SetEnd(other->GetEnd());
    SetColor(other->GetColor());
}

std::span<const codec::Field<CSpecialPeriod>> CSpecialPeriod::Fields()
{
    // Both dates are always written as date texts, an open end too.
    static constexpr codec::Field<CSpecialPeriod> fields[] = {
        codec::ColourField(u"color", &CSpecialPeriod::m_colour),
        codec::DateField(u"end", &CSpecialPeriod::m_end),
        codec::TextField(u"name", &CSpecialPeriod::m_name),
        codec::DateField(u"start", &CSpecialPeriod::m_start),
    };
    return fields;
}

void CSpecialPeriod::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
}

void CSpecialPeriod::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
    // Written outside the table because the id belongs to the owner; ReadFields does not read it
    // back.
    codec::WriteInt(object, u"group_id", GetGroup()->GetID());
}

} // namespace qmt_data
