/*
 * Builds two JSON texts in UTF-16: a full load and an update meant to follow it. Both go through
 * one append-only writer, with the small record functions adding an object each and the two public
 * functions adding the section frames and the commas between records. Each public function starts
 * its own number sequence at the same seed, so its output depends on its arguments alone. The
 * update relies on the full load numbering its settings and workplaces from 1 without gaps.
 */
#include "DataDocumentGenerator.h"

#include <array>
#include <string_view>

namespace vm_bench {
namespace {

class CDocumentWriter
{
public:
    explicit CDocumentWriter(std::size_t reserve) { m_text.reserve(reserve); }

    CDocumentWriter& operator<<(std::u16string_view text)
    {
        m_text.append(text);
        return *this;
    }
    CDocumentWriter& operator<<(std::int64_t number)
    {
        // The digits and sign are ASCII, so widening each char to one UTF-16 unit is enough.
        const std::string digits = std::to_string(number);
        m_text.append(digits.begin(), digits.end());
        return *this;
    }
    // Moves the text out, so call it last.
    std::u16string Take() { return std::move(m_text); }

private:
    std::u16string m_text;
};

// A small fixed pseudo-random sequence, so every run measures the same text.
class CSequence
{
public:
    std::uint32_t Next()
    {
        // Unsigned arithmetic wraps modulo 2^32, which is part of the sequence.
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods (the lowest just
        // alternates), so they are dropped; results stay below 2^24.
        return m_state >> 8;
    }

private:
    std::uint32_t m_state = 12345;
};

constexpr std::array<std::u16string_view, 6> kSettingPrefixes = {
    u"ViewSettings", u"ReportColumns", u"dlgPosition", u"FilterGroups", u"PrintLayout", u"StaffTable"};
constexpr std::array<std::u16string_view, 3> kRights = {u"full", u"read-only", u"restricted"};

void WriteWorkplace(CDocumentWriter& out, std::int32_t id, CSequence& random, bool userRequest)
{
    out << u"{\"id\": " << id << u", \"name\": \"Workplace " << id << u"\", \"short_name\": \"W" << id
        << u"\", \"position\": " << std::int64_t(random.Next() % 1000) << u", \"hidden\": "
        << (random.Next() % 10 == 0 ? u"true" : u"false");
    if (userRequest)
        out << u", \"user_request\": 1";
    out << u"}";
}

void WriteSpecification(CDocumentWriter& out, std::int32_t id, CSequence& random)
{
    out << u"{\"id\": " << id << u", \"collaborator_id\": " << id << u", \"rights\": \""
        << kRights[random.Next() % kRights.size()] << u"\", \"description\": \"User " << id
        << u"\", \"categories\": \"01001000000000000000\", \"create_reports\": true, "
           u"\"statistics_restriction\": "
        << std::int64_t(random.Next() % 3) << u", \"open_settings_window\": false}";
}

void WriteSetting(CDocumentWriter& out, std::int32_t id, std::int32_t collaborator, std::int32_t index)
{
    // The index picks the prefix and is also appended, so keys stay distinct within a
    // collaborator: index 7 gives 7 % 6 = 1, "ReportColumns7". The value is itself JSON, hence the
    // doubled escaping.
    out << u"{\"id\": " << id << u", \"collaborator_id\": " << collaborator << u", \"key\": \""
        << kSettingPrefixes[std::size_t(index) % kSettingPrefixes.size()] << index
        << u"\", \"value\": \"{\\\"width\\\": 120, \\\"visible\\\": true, \\\"order\\\": [3, 1, 2]}\"}";
}

} // namespace

std::u16string GenerateFullDocument(const DataDocumentSize& size)
{
    CSequence random;
    // An estimate that spares regrowth: the default size has 200,000 items, so 28,000,000
    // characters.
    CDocumentWriter out(std::size_t(size.Items()) * 140);
    out << u"{\"user_specification\": {\"cu\": [";
    for (std::int32_t id = 1; id <= size.collaborators; ++id) {
        if (id > 1)
            out << u",\n";
        WriteSpecification(out, id, random);
    }
    out << u"]},\n\"user_setting\": {\"cu\": [";
    // Runs on across collaborators: with 98 settings each, collaborator 2 starts at id 99.
    std::int32_t settingId = 0;
    for (std::int32_t collaborator = 1; collaborator <= size.collaborators; ++collaborator)
        for (std::int32_t index = 0; index < size.settingsPerCollaborator; ++index) {
            if (settingId > 0)
                out << u",\n";
            WriteSetting(out, ++settingId, collaborator, index);
        }
    out << u"]},\n\"workplace\": {\"cu\": [";
    for (std::int32_t id = 1; id <= size.workplaces; ++id) {
        if (id > 1)
            out << u",\n";
        WriteWorkplace(out, id, random, false);
    }
    out << u"]},\n\"timestamps\": {\"data\": \"2024-05-01 08:00:00\"}}";
    return out.Take();
}

std::u16string GenerateUpdateDocument(const DataDocumentSize& size, std::int32_t changes)
{
    CSequence random;
    CDocumentWriter out(std::size_t(changes) * 3 * 160);
    // Highest setting id of the full load. With any changes, this, the collaborators and the
    // workplaces must be above zero, as each serves as a divisor below.
    const std::int32_t settings = size.collaborators * size.settingsPerCollaborator;
    out << u"{\"user_setting\": {\"cu\": [";
    for (std::int32_t i = 0; i < changes; ++i) {
        if (i > 0)
            out << u",\n";
        // Updated in place under another key (re-sorted), then new ones.
        const auto id = std::int32_t(random.Next() % std::uint32_t(settings)) + 1;
        out << u"{\"id\": " << id << u", \"key\": \"Moved" << i << u"\", \"value\": \"x\"},\n";
        // New ids start just past the full load's, while owners cycle through the existing
        // collaborators.
        WriteSetting(out, settings + 1 + i, (i % size.collaborators) + 1, i);
    }
    out << u"], \"d\": [";
    for (std::int32_t i = 0; i < changes; ++i)
        out << (i > 0 ? u", " : u"") << u"{\"id\": "
            << std::int64_t(random.Next() % std::uint32_t(settings) + 1) << u", \"user_request\": 1}";
    out << u"]},\n\"workplace\": {\"cu\": [";
    for (std::int32_t i = 0; i < changes; ++i) {
        if (i > 0)
            out << u",\n";
        // Picks an existing workplace, 1 to size.workplaces; its position and hidden flag are then
        // drawn anew.
        const auto id = std::int32_t(random.Next() % std::uint32_t(size.workplaces)) + 1;
        WriteWorkplace(out, id, random, i % 3 == 0);
        out << u",\n";
        WriteWorkplace(out, size.workplaces + 1 + i, random, i % 3 == 0);
    }
    out << u"]},\n\"timestamps\": {\"data\": \"2024-05-01 08:05:00\"}}";
    return out.Take();
}

} // namespace vm_bench
