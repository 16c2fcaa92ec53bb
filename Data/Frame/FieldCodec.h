#pragma once
// The field encodings that every item of the module shares when it reads and
// writes its JSON object. Readers take the field's current value as the
// default: a missing key, a null where none is expected, or a value of an
// unusable kind leaves the field as it was.
//
//   integer  number truncated toward zero; string: its leading base-10 digits
//            (none: 0); true/false: 1/0
//   double   number; string read as a number (a text that is not a number
//            fails the document with code 3000)
//   bool     true/false; number not 0; string whose leading integer is not 0
//   text     string
//   date     "YYYY-MM-DD" (exactly 10 characters, separators not checked;
//            impossible dates give 0); other non-empty text through ParseDate;
//            null gives 0 where the field may be empty; written "Y-m-d"
//   time     "HH:MM" or "HH:MM:SS" read by position (values taken as they
//            are); other non-empty text through TTime; written "H:i"
//   colour   "RRGGBB" hexadecimal; stored red + green * 256 + blue * 65536

#include "JSONObject.h"
#include "JSONObjectWriter.h"
#include "qmt_data_bounds.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_data::codec {

std::int32_t ReadInt(const qmt_json::CJSONObject& object, std::u16string_view key, std::int32_t current);
// An integer of a member that takes only the values of `range`: read as
// ReadInt reads it, and another value fails the document with code 3002
// ("Value out of range for "part_count": 1 to 3."), never keeping the current
// value in silence.
std::int32_t ReadBoundedInt(const qmt_json::CJSONObject& object, std::u16string_view key,
                            std::int32_t current, qmt_data_bounds::Range range);
double ReadDouble(const qmt_json::CJSONObject& object, std::u16string_view key, double current);
bool ReadBool(const qmt_json::CJSONObject& object, std::u16string_view key, bool current);
std::u16string ReadText(const qmt_json::CJSONObject& object, std::u16string_view key, std::u16string current);
std::uint32_t ReadDate(const qmt_json::CJSONObject& object, std::u16string_view key, std::uint32_t current,
                       bool nullable);
std::int32_t ReadTime(const qmt_json::CJSONObject& object, std::u16string_view key, std::int32_t current);
std::uint32_t ReadColour(const qmt_json::CJSONObject& object, std::u16string_view key, std::uint32_t current);

// The value of a "<reference>_id" key, for the entity's own rules of default
// and look-up; null when the key is absent.
const qmt_json::CJSONValue* FindValue(const qmt_json::CJSONObject& object, std::u16string_view key);
bool IsNull(const qmt_json::CJSONValue* value);

void WriteInt(qmt_json::CJSONObjectWriter& object, std::u16string_view key, std::int32_t value);
void WriteDouble(qmt_json::CJSONObjectWriter& object, std::u16string_view key, double value);
void WriteBool(qmt_json::CJSONObjectWriter& object, std::u16string_view key, bool value);
void WriteText(qmt_json::CJSONObjectWriter& object, std::u16string_view key, std::u16string_view value);
// A nullable date of 0 is written as null.
void WriteDate(qmt_json::CJSONObjectWriter& object, std::u16string_view key, std::uint32_t date,
               bool nullable);
void WriteTime(qmt_json::CJSONObjectWriter& object, std::u16string_view key, std::int32_t minutes);
void WriteColour(qmt_json::CJSONObjectWriter& object, std::u16string_view key, std::uint32_t colour);

// Text forms of the encodings, for callers that need them without an object.
std::u16string TimeText(std::int32_t minutes);
std::u16string ColourText(std::uint32_t colour);
std::uint32_t ColourFromText(std::u16string_view text);

} // namespace qmt_data::codec
