/*
 * Copies leave bans and moves them between memory and JSON, with one field table serving both
 * directions. The group is no field of the ban but the owner of its collection, so it is written
 * as an id and neither read back nor copied.
 */
#include "LeaveBan.h"

namespace qmt_data {

bool CLeaveBan::References(IItem* other)
{
    // Compares object identity, not ids.
    return other != nullptr && other == static_cast<IItem*>(GetGroup());
}

void CLeaveBan::CopyFrom(ILeaveBan* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetFilter(other->GetFilter());
    SetDescription(other->GetDescription());
    SetStart(other->GetStart());
    SetEnd(other->GetEnd());
}

std::span<const codec::Field<CLeaveBan>> CLeaveBan::Fields()
{
    // Both dates are always written as date texts, an open end too.
    static constexpr codec::Field<CLeaveBan> fields[] = {
        codec::TextField(u"description", &CLeaveBan::m_description),
        codec::DateField(u"end", &CLeaveBan::m_end),
        codec::IntField(u"filter", &CLeaveBan::m_filter),
        codec::DateField(u"start", &CLeaveBan::m_start),
    };
    return fields;
}

void CLeaveBan::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
}

void CLeaveBan::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
    // Needs a ban that belongs to a collection with an owner.
    codec::WriteInt(object, u"group_id", GetGroup()->GetID());
}

} // namespace qmt_data
