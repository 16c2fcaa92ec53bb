/*
 * Copies notes, overtimes and bookings, maps them to JSON fields and adds up their hours. The
 * employee's id is written but neither read nor copied, because an entry takes its employee from
 * the collection that holds it. The two sums differ in scope: the overtime one covers entries in
 * employment, the booking one a date range of a single account.
 */
#include "AccountEntries.h"

namespace qmt_data {

void CNote::CopyFrom(INote* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetDate(other->GetDate());
    SetText(other->GetText());
}

void CNote::ReadFields(const qmt_json::CJSONObject& object)
{
    m_date = codec::ReadDate(object, u"date", m_date, false);
    // The old text is moved into the call as the default, so the result has to be assigned back to
    // give the member a defined value again.
    m_text = codec::ReadText(object, u"text", std::move(m_text));
}

void CNote::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    // Needs a collection with an owner, since the id comes from the owning employee and not from a
    // field of the note.
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    codec::WriteDate(object, u"date", m_date, false);
    codec::WriteText(object, u"text", m_text);
}

void COvertime::CopyFrom(IOvertime* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetDate(other->GetDate());
    SetValue(other->GetValue());
}

void COvertime::ReadFields(const qmt_json::CJSONObject& object)
{
    m_date = codec::ReadDate(object, u"date", m_date, false);
    m_value = codec::ReadDouble(object, u"value", m_value);
}

void COvertime::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    codec::WriteDate(object, u"date", m_date, false);
    codec::WriteDouble(object, u"value", m_value);
}

double COvertimes::SumInEmployment(std::uint32_t from, std::uint32_t to)
{
    List list;
    CollectInEmployment(list, from, to, 0);
    double hours = 0.0;
    for (COvertime* overtime : list)
        hours += overtime->GetValue();
    return hours;
}

void CBooking::CopyFrom(IBooking* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetDate(other->GetDate());
    SetValue(other->GetValue());
    SetAccount(other->GetAccount());
    SetDescription(other->GetDescription());
}

void CBooking::ReadFields(const qmt_json::CJSONObject& object)
{
    m_date = codec::ReadDate(object, u"date", m_date, false);
    m_value = codec::ReadDouble(object, u"value", m_value);
    m_account = codec::ReadInt(object, u"account", m_account);
    m_description = codec::ReadText(object, u"description", std::move(m_description));
}

void CBooking::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    codec::WriteDate(object, u"date", m_date, false);
    codec::WriteDouble(object, u"value", m_value);
    codec::WriteInt(object, u"account", m_account);
    codec::WriteText(object, u"description", m_description);
}

double CBookings::GetTotal(std::uint32_t from, std::uint32_t to, std::int32_t account)
{
    double total = 0.0;
    // The list is ordered by account, then date, so the matches form one run that ends before
    // last. Values of 8.0 and -3.0 in it give 5.0, an empty run 0.0.
    const auto [first, last] = Range(from, to, account);
    for (auto it = first; it != last; ++it)
        total += (*it)->GetValue();
    return total;
}

} // namespace qmt_data
