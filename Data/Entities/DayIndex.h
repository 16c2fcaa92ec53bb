#pragma once
// Per-day fields: day indexes 0 Monday to 6 Sunday and 7 holiday. Indexes come
// from callers and documents; every array access checks them here first, so an
// index outside the array reads the empty value and is never stored.

#include "DayNumber.h"
#include "FieldCodec.h"
#include "JSONValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_data {

inline constexpr std::int32_t HolidayIndex = 7;
inline constexpr std::size_t DayIndexCount = 8;
inline constexpr std::size_t WeekdayCount = 7;

// True when `index` addresses an element of an array of `size`.
constexpr bool IndexIn(std::int32_t index, std::size_t size)
{
    return index >= 0 && std::size_t(index) < size;
}

// The eight day names of the per-day JSON members, by day index.
inline constexpr const char16_t* DayNames[DayIndexCount] = {u"monday", u"tuesday",  u"wednesday", u"thursday",
                                                            u"friday", u"saturday", u"sunday",    u"holiday"};

// Reads an eight-character flag text ("11111000"): the character at index i,
// for i below the smaller of its length and 8, sets flag i to true unless it is
// the digit 0; later characters are ignored, missing ones leave their flags.
// A member that is missing or not a string changes no flag.
template <class TFlags>
void ReadDayFlags(const qmt_json::CJSONObject& object, std::u16string_view key, TFlags& flags)
{
    const qmt_json::CJSONValue* value = codec::FindValue(object, key);
    if (value == nullptr || value->type != qmt_json::CJSONValue::String)
        return;
    const std::u16string& text = static_cast<const qmt_json::CJSONString*>(value)->text;
    for (std::size_t i = 0; i < text.size() && i < DayIndexCount; ++i)
        flags[i] = text[i] != u'0';
}

// The flags as eight digits 1 and 0.
template <class TFlagOf> std::u16string DayFlagsText(TFlagOf flagOf)
{
    std::u16string text(DayIndexCount, u'0');
    for (std::int32_t d = 0; d < std::int32_t(DayIndexCount); ++d)
        if (flagOf(d))
            text[std::size_t(d)] = u'1';
    return text;
}

} // namespace qmt_data
