/*
 * Passes a workplace's fields to and from JSON through one shared table, copies them between
 * items, and removes the items that refer to a workplace.
 */
#include "Workplace.h"

#include "DataTypeKeys.h"

namespace qmt_data {

const char16_t* CWorkplace::ToJSONString(std::int32_t mode)
{
    return mode == 1 ? ShortFormJSON(m_position) : ToJSONString();
}

void CWorkplace::CopyFrom(IWorkplace* other)
{
    // A null source changes nothing; otherwise the id is passed on along with the other fields.
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetPosition(other->GetPosition());
    SetName(other->GetName());
    SetShortName(other->GetShortName());
    SetHidden(other->GetHidden());
}

std::span<const codec::Field<CWorkplace>> CWorkplace::Fields()
{
    // Reading and writing both use this table, so a new entry serves both; CopyFrom lists its
    // fields by hand and needs the same addition.
    static constexpr codec::Field<CWorkplace> fields[] = {
        codec::BoolField(u"hidden", &CWorkplace::m_hidden),
        codec::TextField(u"name", &CWorkplace::m_name),
        codec::IntField(u"position", &CWorkplace::m_position),
        codec::TextField(u"short_name", &CWorkplace::m_shortName),
    };
    return fields;
}

void CWorkplace::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
}

void CWorkplace::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
}

void CWorkplaces::RemoveDependants(CWorkplace* workplace)
{
    // Fixed, modified and custom shifts of every employee, then the elements of
    // every shift cycle, that name this workplace.
    IEntityContext& data = *m_context;
    // A further child type that names workplaces has to join one of these lists.
    data.TopLevel(TypeEmployee)
        .RemoveChildrenReferring(workplace, {TypeFixedShift, TypeModifiedShift, TypeCustomShift});
    data.TopLevel(TypeShiftCycle).RemoveChildrenReferring(workplace, {TypeShiftCycleElement});
}

} // namespace qmt_data
