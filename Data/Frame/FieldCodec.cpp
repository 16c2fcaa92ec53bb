/*
 * Turns members of a JSON object into plain field values and back, keeping no state between calls.
 * Each reader looks its key up and hands back the caller's current value when nothing usable is
 * there, so an item can be updated from a partial object. Dates, times and colours travel as text
 * and are packed into integers here. ReadBoundedInt and ReadDouble are the readers that throw a
 * CDataException of their own when a value is refused.
 */
#include "FieldCodec.h"

#include "DataError.h"
#include "DayNumber.h"
#include "JSONValue.h"
#include "Time.h"

#include <stdexcept>

namespace qmt_data::codec {
namespace {

using qmt_json::CJSONObject;
using qmt_json::CJSONValue;

const std::u16string* FindString(const CJSONObject& object, std::u16string_view key)
{
    const CJSONValue* value = object.Find(key);
    if (value == nullptr || value->type != CJSONValue::String)
        return nullptr;
    // The type tag checked above is what makes this downcast valid.
    return &static_cast<const qmt_json::CJSONString*>(value)->text;
}

// The value of the leading decimal digits of a short field; 0 without digits.
std::uint32_t LeadingDigits(std::u16string_view text)
{
    // "08" gives 0 * 10 + 0, then 0 * 10 + 8 = 8. Callers pass at most four characters, so the
    // value stays below 10000 and cannot wrap.
    std::uint32_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + std::uint32_t(c - u'0');
    }
    return value;
}

// The -1 for any other character is what ends a component in ColourFromText.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

std::int32_t ReadInt(const CJSONObject& object, std::u16string_view key, std::int32_t current)
{
    return object.GetInt(key, current);
}

std::int32_t ReadBoundedInt(const CJSONObject& object, std::u16string_view key, std::int32_t current,
                            qmt_data_bounds::Range range)
{
    // With the key absent this yields `current`, which then has to pass the range check as well.
    const std::int32_t value = object.GetInt(key, current);
    if (range.Holds(value))
        return value;
    const auto number = [](std::int32_t n) { return WideFromAscii(std::to_string(n)); };
    throw CDataException(u"Value out of range for \"" + std::u16string(key) + u"\": " + number(range.least) +
                             u" to " + number(range.most) + u".",
                         ErrorInvalidData);
}

double ReadDouble(const CJSONObject& object, std::u16string_view key, double current)
{
    try {
        return object.GetDouble(key, current);
    } catch (const std::logic_error&) {
        // std::invalid_argument (no number at all) or std::out_of_range.
    }
    // Reached only from the catch, as the try block returns on success.
    throw CDataException(u"Invalid number text for \"" + std::u16string(key) + u"\".", ErrorGeneral);
}

bool ReadBool(const CJSONObject& object, std::u16string_view key, bool current)
{
    return object.GetBool(key, current);
}

std::u16string ReadText(const CJSONObject& object, std::u16string_view key, std::u16string current)
{
    // An empty string counts as a value here, whereas the date, time and colour readers keep the
    // current value for one.
    if (const std::u16string* text = FindString(object, key))
        return *text;
    return current;
}

std::uint32_t ReadDate(const CJSONObject& object, std::u16string_view key, std::uint32_t current,
                       bool nullable)
{
    const CJSONValue* value = object.Find(key);
    if (value == nullptr)
        return current;
    if (value->type == CJSONValue::Null)
        return nullable ? 0 : current;
    if (value->type != CJSONValue::String)
        return current;
    const std::u16string& text = static_cast<const qmt_json::CJSONString*>(value)->text;
    if (text.empty())
        return current;
    if (text.size() == 10) {
        // Fixed positions, passed on as month, day, year: "2024-03-15" becomes DateToDayNumber(3,
        // 15, 2024).
        const std::u16string_view view(text);
        return DateToDayNumber(LeadingDigits(view.substr(5, 2)), LeadingDigits(view.substr(8, 2)),
                               LeadingDigits(view.substr(0, 4)));
    }
    return ParseDate(text, u"Y-m-d");
}

std::int32_t ReadTime(const CJSONObject& object, std::u16string_view key, std::int32_t current)
{
    const std::u16string* text = FindString(object, key);
    if (text == nullptr || text->empty())
        return current;
    // "08:30" gives 8 * 60 + 30 = 510, and "08:30:45" the same, since the seconds are dropped.
    // "7:30" has four characters and takes the TTime path.
    if (text->size() == 5 || text->size() == 8) {
        const std::u16string_view view(*text);
        return std::int32_t(LeadingDigits(view.substr(0, 2)) * 60 + LeadingDigits(view.substr(3, 2)));
    }
    qmt_date_time::TTime time;
    time.Parse(*text);
    return time.minutes;
}

std::uint32_t ReadColour(const CJSONObject& object, std::u16string_view key, std::uint32_t current)
{
    const std::u16string* text = FindString(object, key);
    if (text == nullptr || text->empty())
        return current;
    return ColourFromText(*text);
}

const CJSONValue* FindValue(const CJSONObject& object, std::u16string_view key)
{
    return object.Find(key);
}

// An absent key (null pointer) is not a JSON null, so callers can tell "not sent" from "sent as
// empty".
bool IsNull(const CJSONValue* value)
{
    return value != nullptr && value->type == CJSONValue::Null;
}

void WriteInt(qmt_json::CJSONObjectWriter& object, std::u16string_view key, std::int32_t value)
{
    // A double holds every 32-bit integer exactly, so nothing is lost.
    object.AddNumber(key, double(value));
}

void WriteDouble(qmt_json::CJSONObjectWriter& object, std::u16string_view key, double value)
{
    object.AddNumber(key, value);
}

void WriteBool(qmt_json::CJSONObjectWriter& object, std::u16string_view key, bool value)
{
    object.AddBool(key, value);
}

void WriteText(qmt_json::CJSONObjectWriter& object, std::u16string_view key, std::u16string_view value)
{
    object.AddString(key, value);
}

void WriteDate(qmt_json::CJSONObjectWriter& object, std::u16string_view key, std::uint32_t date,
               bool nullable)
{
    if (nullable && date == 0)
        object.AddNull(key);
    else
        object.AddString(key, std::u16string_view(FormatDate(date, u"Y-m-d")));
}

void WriteTime(qmt_json::CJSONObjectWriter& object, std::u16string_view key, std::int32_t minutes)
{
    object.AddString(key, std::u16string_view(TimeText(minutes)));
}

void WriteColour(qmt_json::CJSONObjectWriter& object, std::u16string_view key, std::uint32_t colour)
{
    object.AddString(key, std::u16string_view(ColourText(colour)));
}

std::u16string TimeText(std::int32_t minutes)
{
    qmt_date_time::TTime time;
    // Folds any value into one day, 0 to 1439: 1570 becomes 130, and -30, whose remainder is still
    // -30, becomes 1410.
    std::int32_t rest = minutes % 1440;
    if (rest < 0)
        rest += 1440;
    time.minutes = rest;
    time.empty = false;
    return time.Format(u"H:i");
}

std::u16string ColourText(std::uint32_t colour)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text;
    // Red sits in the lowest byte and comes out first: 0x0080FF gives "FF", "80", "00". Bits above
    // the 24th are ignored.
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t component = (colour >> shift) & 0xFF;
        text.push_back(digits[component >> 4]);
        text.push_back(digits[component & 0xF]);
    }
    return text;
}

std::uint32_t ColourFromText(std::u16string_view text)
{
    // Three components of up to two hexadecimal digits each, red first. A
    // component without a digit ends the reading; the rest stay 0.
    std::uint32_t colour = 0;
    // Carried across the components, so each starts where the previous one stopped: "FFA" gives
    // red 255, green 10, blue 0. Text after the sixth digit is not looked at.
    std::size_t position = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        std::uint32_t component = 0;
        int count = 0;
        while (count < 2 && position < text.size() && HexDigit(text[position]) >= 0) {
            component = component * 16 + std::uint32_t(HexDigit(text[position]));
            ++position;
            ++count;
        }
        // A leading "#" stops the reading right here, with colour 0.
        if (count == 0)
            break;
        colour |= component << shift;
    }
    return colour;
}

} // namespace qmt_data::codec
