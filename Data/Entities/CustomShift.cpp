/*
 * Copies a custom shift, tells which items it refers to and maps it to JSON fields. Reading looks
 * the workplace up in the context's collection, so workplaces have to be loaded before custom
 * shifts. Reading and writing go through the same keys in the same order, except for the employee
 * id, which is written but not read. The parts object reads and writes its own fields.
 */
#include "CustomShift.h"

#include "EntityCollections.h"
#include "ReferenceField.h"
#include "Workplace.h"

namespace qmt_data {

// Matches the owning employee, or the workplace when one is set. A null item matches nothing, so a
// shift without a workplace does not count as referring to it.
bool CCustomShift::References(IItem* other)
{
    return other != nullptr &&
           (other == static_cast<IItem*>(GetEmployee()) || (m_workplace != nullptr && other == m_workplace));
}

void CCustomShift::CopyFrom(ICustomShift* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetWorkplace(other->GetWorkplace());
    SetDate(other->GetDate());
    SetName(other->GetName());
    SetShortName(other->GetShortName());
    SetColorText(other->GetColorText());
    SetColorBar(other->GetColorBar());
    SetColorBk(other->GetColorBk());
    SetBoldText(other->GetBoldText());
    SetPartCount(other->GetPartCount());
    // Runs over all ShiftParts::Max slots and not just up to the part count, so the times in slots
    // beyond the count are passed on too.
    for (std::uint32_t p = 0; p < ShiftParts::Max; ++p) {
        SetStartAt(p, other->GetStartAt(p));
        SetEndAt(p, other->GetEndAt(p));
    }
    SetActualHours(other->GetActualHours());
    SetNoSurcharge(other->GetNoSurcharge());
    SetPlanType(other->GetPlanType());
}

void CCustomShift::ReadFields(const qmt_json::CJSONObject& object)
{
    // The current workplace goes in along with the collection, and the text is the error for an id
    // that the collection does not hold.
    m_workplace = ReadClearableReference<IWorkplace>(object, u"workplace_id", WorkplacesOf(m_context),
                                                     m_workplace, u"Unknown workplace id for custom shift.");
    m_date = codec::ReadDate(object, u"date", m_date, false);
    m_name = codec::ReadText(object, u"name", std::move(m_name));
    m_shortName = codec::ReadText(object, u"short_name", std::move(m_shortName));
    m_colorText = codec::ReadColour(object, u"color_text", m_colorText);
    m_colorBar = codec::ReadColour(object, u"color_bar", m_colorBar);
    m_colorBk = codec::ReadColour(object, u"color_bk", m_colorBk);
    m_boldText = codec::ReadBool(object, u"bold_text", m_boldText);
    m_parts.Read(object);
    m_actualHours = codec::ReadDouble(object, u"actual_hours", m_actualHours);
    m_noSurcharge = codec::ReadBool(object, u"no_surcharge", m_noSurcharge);
    m_planType = codec::ReadInt(object, u"plan_type", m_planType);
}

void CCustomShift::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    // A shift may have no workplace, so the pointer is handed over as it is; calling GetID on it
    // here would need one to be set.
    WriteClearableReference(object, u"workplace_id", m_workplace);
    codec::WriteDate(object, u"date", m_date, false);
    codec::WriteText(object, u"name", m_name);
    codec::WriteText(object, u"short_name", m_shortName);
    codec::WriteColour(object, u"color_text", m_colorText);
    codec::WriteColour(object, u"color_bar", m_colorBar);
    codec::WriteColour(object, u"color_bk", m_colorBk);
    codec::WriteBool(object, u"bold_text", m_boldText);
    m_parts.Write(object);
    codec::WriteDouble(object, u"actual_hours", m_actualHours);
    codec::WriteBool(object, u"no_surcharge", m_noSurcharge);
    codec::WriteInt(object, u"plan_type", m_planType);
}

} // namespace qmt_data
