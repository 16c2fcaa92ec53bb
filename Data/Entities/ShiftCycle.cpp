/*
 * Reads, writes and copies shift cycles and their elements, and finds the element at a position of
 * the cycle. An element knows its cycle through the collection it lives in, and that collection is
 * a member of the cycle. Shift types and workplaces are held as pointers in memory and as IDs in
 * JSON, so reading looks them up in the collections of the context.
 */
#include "ShiftCycle.h"

#include "DataTypeKeys.h"
#include "EntityCollections.h"
#include "ReferenceField.h"
#include "ShiftType.h"
#include "Workplace.h"

namespace qmt_data {

bool CShiftCycleElement::References(IItem* other)
{
    return other != nullptr && (other == static_cast<IItem*>(GetShiftCycle()) ||
                                (m_shiftType != nullptr && other == m_shiftType) ||
                                (m_workplace != nullptr && other == m_workplace));
}

// The copy points to the same shift type and workplace as other. The owning cycle is left as it
// is, because it follows from the collection.
void CShiftCycleElement::CopyFrom(IShiftCycleElement* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetPosition(other->GetPosition());
    SetShiftType(other->GetShiftType());
    SetWorkplace(other->GetWorkplace());
}

void CShiftCycleElement::ReadFields(const qmt_json::CJSONObject& object)
{
    m_position = codec::ReadInt(object, u"position", m_position);
    m_shiftType = ReadReference<IShiftType>(object, u"shift_type_id", ShiftTypesOf(m_context), m_shiftType, 1,
                                            u"Unknown shift type id for shift cycle element.");
    m_workplace =
        ReadClearableReference<IWorkplace>(object, u"workplace_id", WorkplacesOf(m_context), m_workplace,
                                           u"Unknown workplace id for shift cycle element.");
}

void CShiftCycleElement::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteInt(object, u"position", m_position);
    // Written for the reader of the JSON; ReadFields does not read it back, since the owner is
    // fixed by the collection.
    codec::WriteInt(object, u"shift_cycle_id", GetShiftCycle()->GetID());
    codec::WriteInt(object, u"shift_type_id", ReferenceId(m_shiftType));
    WriteClearableReference(object, u"workplace_id", m_workplace);
}

IShiftCycleElement* CShiftCycleElements::GetAtPosition(std::int32_t position)
{
    if (Items().empty())
        return nullptr;
    // The ordered lookup compares items, so a key item is given the wanted position and serves as
    // the probe.
    CShiftCycleElement* key = KeyItem();
    key->SetPosition(position);
    const auto found = Items().lower_bound(key);
    // lower_bound yields the first element at or after the position, so the position must be
    // checked again. With elements at 0, 2 and 5, asking for 3 lands on 5 and returns null.
    return found != Items().end() && (*found)->GetPosition() == position ? *found : nullptr;
}

CShiftCycle::CShiftCycle(IEntityContext* context, IShiftCycles* collection, CItemsBase* items)
    : CItem(context, collection, items), m_elements(context, this)
{
}

const char16_t* CShiftCycle::ToJSONString(std::int32_t mode)
{
    return mode == 1 ? ShortFormJSON(m_position) : ToJSONString();
}

// Copies the cycle's own fields, including its ID, but not its elements.
void CShiftCycle::CopyFrom(IShiftCycle* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetPosition(other->GetPosition());
    SetName(other->GetName());
    SetLength(other->GetLength());
    SetUnit(other->GetUnit());
    SetHidden(other->IsHidden());
}

CItemsBase* CShiftCycle::GetChildCollection(std::int32_t typeNumber)
{
    return typeNumber == TypeShiftCycleElement ? &m_elements : nullptr;
}

void CShiftCycle::ReadFields(const qmt_json::CJSONObject& object)
{
    m_hidden = codec::ReadBool(object, u"hidden", m_hidden);
    m_length = codec::ReadInt(object, u"length", m_length);
    // The old name is moved out, so the member depends on the returned text being assigned back.
    m_name = codec::ReadText(object, u"name", std::move(m_name));
    m_position = codec::ReadInt(object, u"position", m_position);
    m_unit = codec::ReadInt(object, u"unit", m_unit);
}

void CShiftCycle::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteBool(object, u"hidden", m_hidden);
    codec::WriteInt(object, u"length", m_length);
    codec::WriteText(object, u"name", m_name);
    codec::WriteInt(object, u"position", m_position);
    codec::WriteInt(object, u"unit", m_unit);
}

void CShiftCycles::RemoveDependants(CShiftCycle* cycle)
{
    // Every employee's assignments to the cycle, with their exceptions.
    m_context->TopLevel(TypeEmployee).RemoveChildrenReferring(cycle, {TypeShiftCycleAssignment});
}

} // namespace qmt_data
