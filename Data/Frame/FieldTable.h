/*
 * Describes an item's fields as data and runs one loop over that description for reading and one
 * for writing. The factory functions pair a kind with the one member pointer that suits it; both
 * loops switch on the kind and dereference that pointer without a check. Entries are therefore
 * best made through the factories, never by filling in a Field by hand.
 */
#pragma once
// Field tables: an entity lists its plain fields once, as (JSON key, encoding,
// member), and reads and writes them through the same list, so that the two
// directions cannot drift apart. Fields with rules of their own (references,
// enumerations written as text, category strings) stay hand-written beside
// the table.
//
//     static constexpr Field<CWorkplace> kFields[] = {
//         BoolField(u"hidden", &CWorkplace::m_hidden),
//         TextField(u"name", &CWorkplace::m_name),
//     };
//     ReadFieldTable(object, *this, kFields);

#include "FieldCodec.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qmt_data::codec {

// The kind selects both the member pointer and the codec functions. A new kind needs a factory and
// a case in both switches, which have no default branch.
enum class FieldKind
{
    Int,
    Double,
    Bool,
    Text,
    Date,
    NullableDate,
    Time,
    Colour
};

// The factories fill this aggregate by position, so the order of the pointers is part of their
// contract: moving or inserting one means changing the nullptr runs below.
template <class T> struct Field
{
    std::u16string_view key;
    FieldKind kind;
    std::int32_t T::*intMember = nullptr;       // Int, Time
    std::uint32_t T::*unsignedMember = nullptr; // Date, NullableDate, Colour
    double T::*doubleMember = nullptr;
    bool T::*boolMember = nullptr;
    std::u16string T::*textMember = nullptr;
};

template <class T> constexpr Field<T> IntField(std::u16string_view key, std::int32_t T::*member)
{
    return {key, FieldKind::Int, member};
}
template <class T> constexpr Field<T> TimeField(std::u16string_view key, std::int32_t T::*member)
{
    return {key, FieldKind::Time, member};
}
// Nullability is folded into the kind, so the table needs no extra flag. The nullptr skips
// intMember.
template <class T>
constexpr Field<T> DateField(std::u16string_view key, std::uint32_t T::*member, bool nullable = false)
{
    return {key, nullable ? FieldKind::NullableDate : FieldKind::Date, nullptr, member};
}
template <class T> constexpr Field<T> ColourField(std::u16string_view key, std::uint32_t T::*member)
{
    return {key, FieldKind::Colour, nullptr, member};
}
template <class T> constexpr Field<T> DoubleField(std::u16string_view key, double T::*member)
{
    return {key, FieldKind::Double, nullptr, nullptr, member};
}
template <class T> constexpr Field<T> BoolField(std::u16string_view key, bool T::*member)
{
    return {key, FieldKind::Bool, nullptr, nullptr, nullptr, member};
}
// Four nullptrs skip the int, unsigned, double and bool pointers.
template <class T> constexpr Field<T> TextField(std::u16string_view key, std::u16string T::*member)
{
    return {key, FieldKind::Text, nullptr, nullptr, nullptr, nullptr, member};
}

// Fields are assigned one by one in table order. When ReadDouble throws, the fields before it
// already hold their new values and the later ones their old.
template <class T>
void ReadFieldTable(const qmt_json::CJSONObject& object, T& item, std::span<const Field<T>> fields)
{
    for (const Field<T>& field : fields) {
        switch (field.kind) {
        case FieldKind::Int:
            item.*field.intMember = ReadInt(object, field.key, item.*field.intMember);
            break;
        case FieldKind::Time:
            item.*field.intMember = ReadTime(object, field.key, item.*field.intMember);
            break;
        case FieldKind::Date:
        case FieldKind::NullableDate:
            // Both date kinds share the reader; the flag decides whether a JSON null clears the
            // date to 0 or leaves it alone.
            item.*field.unsignedMember = ReadDate(object, field.key, item.*field.unsignedMember,
                                                  field.kind == FieldKind::NullableDate);
            break;
        case FieldKind::Colour:
            item.*field.unsignedMember = ReadColour(object, field.key, item.*field.unsignedMember);
            break;
        case FieldKind::Double:
            item.*field.doubleMember = ReadDouble(object, field.key, item.*field.doubleMember);
            break;
        case FieldKind::Bool:
            item.*field.boolMember = ReadBool(object, field.key, item.*field.boolMember);
            break;
        case FieldKind::Text:
            // Moved out and assigned straight back: with the key missing, ReadText returns the
            // same text without copying it.
            item.*field.textMember = ReadText(object, field.key, std::move(item.*field.textMember));
            break;
        }
    }
}

// Writes every field of the table, defaults included, in table order. Values pass through the
// codec's normalisation, so a time member of 1570 is written as 130 minutes past midnight.
template <class T>
void WriteFieldTable(qmt_json::CJSONObjectWriter& object, const T& item, std::span<const Field<T>> fields)
{
    for (const Field<T>& field : fields) {
        switch (field.kind) {
        case FieldKind::Int:
            WriteInt(object, field.key, item.*field.intMember);
            break;
        case FieldKind::Time:
            WriteTime(object, field.key, item.*field.intMember);
            break;
        case FieldKind::Date:
        case FieldKind::NullableDate:
            // A 0 in a nullable date goes out as null, which ReadFieldTable turns back into 0
            // through the same kind.
            WriteDate(object, field.key, item.*field.unsignedMember, field.kind == FieldKind::NullableDate);
            break;
        case FieldKind::Colour:
            WriteColour(object, field.key, item.*field.unsignedMember);
            break;
        case FieldKind::Double:
            WriteDouble(object, field.key, item.*field.doubleMember);
            break;
        case FieldKind::Bool:
            WriteBool(object, field.key, item.*field.boolMember);
            break;
        case FieldKind::Text:
            WriteText(object, field.key, item.*field.textMember);
            break;
        }
    }
}

} // namespace qmt_data::codec
