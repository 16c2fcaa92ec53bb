/*
 * Makes damaged copies of a fixture out of the places marked in it. A mark is resolved at once to
 * a byte offset and size in m_bytes and kept in m_spans; Variants(kind) later walks these spans
 * and applies each change to a fresh copy, so the fixture and its offsets stay valid from one
 * variant to the next. A record points to its count by index in m_spans. Edits are kept as texts
 * and searched for only when variants are made. Encoded turns the caller's UTF-8 into the
 * document's encoding, and FromUtf16LE goes back so that digits and blanks can be recognised.
 */
#include "DamageGenerator.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <stdexcept>

namespace damage {

namespace {

constexpr std::string_view kOpen = "\xC2\xAB";  // «
constexpr std::string_view kClose = "\xC2\xBB"; // »

// Code points are not checked: a lone surrogate is written as three bytes like its neighbours
// (0xD800 becomes ED A0 80). For "ö", 0xF6 >> 6 is 3 and gives C3, and the low six bits 0x36 give
// B6.
std::string Utf8(std::u32string_view points)
{
    std::string out;
    for (const char32_t point : points) {
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | point >> 6);
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            out += static_cast<char>(0xE0 | point >> 12);
            out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | point >> 18);
            out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    return out;
}

// UTF-16 LE text (a leading mark dropped) as UTF-8.
std::string FromUtf16LE(std::string_view bytes)
{
    std::u32string points;
    std::size_t at = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE' ? 2 : 0;
    // An odd byte at the end is no whole unit and is left out.
    for (; at + 1 < bytes.size(); at += 2) {
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended where char
        // is signed.
        const char32_t unit =
            static_cast<unsigned char>(bytes[at]) | static_cast<char32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t low = static_cast<unsigned char>(bytes[at + 2]) |
                                 static_cast<char32_t>(static_cast<unsigned char>(bytes[at + 3])) << 8;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The loop
                // steps over the first unit, the extra step over the second. A surrogate without
                // its pair falls through and is kept as a code point of its own.
                points += 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
                continue;
            }
        }
        points += unit;
    }
    return Utf8(points);
}

// A zero byte counts as blank here, and so does an empty text.
bool IsBlank(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; });
}

} // namespace

Document::Document(std::string bytes, Encoding encoding) : m_bytes(std::move(bytes)), m_encoding(encoding)
{
    // The default bad byte is a single byte, which would shift every later UTF-16 unit by half.
    // The length 2 is given because the first byte is zero.
    if (m_encoding == Encoding::Utf16LE)
        m_badByte = std::string("\x00\xD8", 2); // a lone surrogate
}

std::string Document::Encoded(std::string_view utf8) const
{
    if (m_encoding == Encoding::Bytes)
        return std::string(utf8);
    // No mark is written, since the result is searched for or put inside a document that may have
    // its own.
    return Reencoded(utf8, Unicode::Utf16LE, false);
}

// Finds the text without its « and », then moves on to the enclosed part. For "People\n«2»\n" at
// the start of a byte document the needle is "People\n2\n", inner is 7 and the size is 1, so the
// result is offset 7; in UTF-16 both numbers double. An innerSize of npos means that nothing was
// enclosed and the whole needle is the span.
std::size_t Document::Find(std::string_view text, int occurrence, std::size_t& size) const
{
    std::string whole(text);
    std::size_t inner = 0, innerSize = std::string::npos;
    if (const std::size_t open = whole.find(kOpen); open != std::string::npos) {
        const std::size_t close = whole.find(kClose, open);
        if (close == std::string::npos)
            throw std::logic_error("a mark opens without closing: " + whole);
        const std::string before = whole.substr(0, open);
        const std::string part = whole.substr(open + kOpen.size(), close - open - kOpen.size());
        whole = before + part + whole.substr(close + kClose.size());
        inner = Encoded(before).size();
        innerSize = Encoded(part).size();
    }
    const std::string needle = Encoded(whole);
    std::size_t at = std::string::npos;
    for (int k = 0; k < occurrence; ++k) {
        // The search goes on one byte after the last hit, so overlapping places count too: "aa" is
        // in "aaa" twice.
        at = m_bytes.find(needle, at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos)
            throw std::logic_error("the fixture does not hold \"" + whole + "\" " + std::to_string(occurrence) +
                                   " times");
    }
    size = innerSize == std::string::npos ? needle.size() : innerSize;
    return at + inner;
}

Document& Document::Mark(Role role, std::string_view text, std::string level, int occurrence)
{
    Span span{role, 0, 0, std::move(level), std::string::npos, {}};
    // Find throws before anything is stored, so a text that is not there leaves the spans as they
    // were.
    span.at = Find(text, occurrence, span.size);
    m_spans.push_back(std::move(span));
    return *this;
}

// `occurrence` applies to the record alone; the count is looked up at its first place.
Document& Document::MarkRecord(std::string_view text, std::string level, std::string_view count, int occurrence)
{
    std::size_t countSpan = std::string::npos;
    if (!count.empty()) {
        Mark(Role::Count, count, level + "s' count");
        // An index is kept rather than a pointer because the push_back for the record may move the
        // spans.
        countSpan = m_spans.size() - 1;
    }
    Mark(Role::Record, text, std::move(level), occurrence);
    m_spans.back().count = countSpan;
    return *this;
}

Document& Document::MarkValue(std::string_view text, std::string level, std::vector<std::string> wrong)
{
    // Mark has just added this value's span, so back() is the right one. An empty `wrong` falls
    // back to the document's common wrong values.
    Mark(Role::Value, text, std::move(level));
    m_spans.back().wrong = std::move(wrong);
    return *this;
}

Document& Document::Edit(Kind kind, std::string place, std::vector<std::pair<std::string, std::string>> replacements)
{
    // The texts are not looked up yet: one that is missing raises its std::logic_error in
    // Variants, not here.
    m_changes.push_back({kind, std::move(place), std::move(replacements)});
    return *this;
}

Document& Document::Tail(std::string tail)
{
    // Tails add up over several calls, and the first one given switches off all the default tails.
    m_tails.push_back(std::move(tail));
    return *this;
}

Document& Document::WrongValues(std::vector<std::string> values)
{
    m_wrongValues = std::move(values);
    return *this;
}

Document& Document::UnknownId(std::string id)
{
    m_unknownId = std::move(id);
    return *this;
}

Document& Document::BadByte(std::string bytes)
{
    // These bytes go into the document as they are, not through Encoded, so they must already be
    // in its encoding.
    m_badByte = std::move(bytes);
    return *this;
}

std::string Document::Replaced(std::size_t at, std::size_t size, std::string_view with) const
{
    std::string bytes = m_bytes;
    bytes.replace(at, size, with);
    return bytes;
}

// Only texts that lie wholly inside the record are changed. The id is left alone, so the copy has
// the same key under another name.
std::string Document::Copy(const Span& record) const
{
    // The record's texts changed from the back, so that the places in front
    // stay where they are.
    std::string copy = m_bytes.substr(record.at, record.size);
    std::vector<const Span*> texts;
    for (const Span& span : m_spans)
        if (span.role == Role::Text && span.at >= record.at && span.at + span.size <= record.at + record.size)
            texts.push_back(&span);
    // "Other" may differ in length from the text it replaces: for "Anna" the copy grows by one
    // byte, which would shift every text behind it.
    std::sort(texts.begin(), texts.end(), [](const Span* a, const Span* b) { return a->at > b->at; });
    for (const Span* text : texts)
        copy.replace(text->at - record.at, text->size, Encoded("Other"));
    return copy;
}

std::vector<Variant> Document::Variants() const
{
    std::vector<Variant> all;
    for (const Kind kind : kKinds) {
        auto some = Variants(kind);
        all.insert(all.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    return all;
}

// Variants made from the marks come first, the edits of the same kind after them. A kind with
// neither gives an empty list.
std::vector<Variant> Document::Variants(Kind kind) const
{
    std::vector<Variant> variants;
    // A variant counts as changed unless its kind says otherwise, so each claim of the same
    // content is made explicitly.
    const auto add = [&](std::string place, std::string bytes, bool sameContent = false) {
        variants.push_back({kind, std::move(place), std::move(bytes), sameContent});
    };
    const std::size_t unit = m_encoding == Encoding::Utf16LE ? 2 : 1;
    // A place inside a span that splits no character.
    const auto middle = [&](const std::size_t at, const std::size_t size) {
        // For "Björn", six bytes in UTF-8, the half is 3 and falls on B6, the second byte of "ö",
        // so the place steps back to 2. In UTF-16 an odd half goes back by one byte: five letters
        // are 10 bytes, and 5 becomes 4.
        std::size_t place = at + size / 2;
        if (unit == 2)
            place -= (place - at) % 2;
        while (unit == 1 && place > at && (static_cast<unsigned char>(m_bytes[place]) & 0xC0) == 0x80)
            --place;
        return place;
    };
    // The first record by its place in the bytes, whatever the order of the marks.
    const Span* firstRecord = nullptr;
    for (const Span& span : m_spans)
        if (span.role == Role::Record && (!firstRecord || span.at < firstRecord->at))
            firstRecord = &span;

    switch (kind) {
    case Kind::NameTwice:
        for (const Span& record : m_spans) {
            if (record.role != Role::Record)
                continue;
            std::string bytes = m_bytes;
            // The count has to stand in front of the record: its offset is used after this
            // insertion, which shifts everything behind the record.
            bytes.insert(record.at + record.size, Copy(record));
            if (record.count != std::string::npos) {
                const Span& count = m_spans[record.count];
                const std::string digits =
                    m_encoding == Encoding::Utf16LE ? FromUtf16LE(bytes.substr(count.at, count.size))
                                                    : bytes.substr(count.at, count.size);
                // from_chars leaves the value alone when it finds no number, so a count without
                // digits is read as 0 and written as 1.
                long long value = 0;
                std::from_chars(digits.data(), digits.data() + digits.size(), value);
                bytes.replace(count.at, count.size, Encoded(std::to_string(value + 1)));
            }
            add("a " + record.level + " twice", std::move(bytes));
        }
        break;
    case Kind::AfterTheEnd: {
        std::vector<std::string> tails = m_tails;
        if (tails.empty()) {
            // The record is taken from the document's bytes and so is encoded already; only the
            // fallback text has to be.
            const std::string record =
                firstRecord ? m_bytes.substr(firstRecord->at, firstRecord->size) : Encoded("more");
            tails = {Encoded(std::string(1, '\0')) + record, Encoded("\n") + record, Encoded("\n")};
        } else {
            for (std::string& tail : tails)
                tail = Encoded(tail);
        }
        for (const std::string& tail : tails) {
            const bool blank = m_encoding == Encoding::Utf16LE ? IsBlank(FromUtf16LE(tail)) : IsBlank(tail);
            add(blank ? "a blank line after the end" : tail.find('\0') == 0 ? "a zero byte and more after the end"
                                                                            : "more after the end",
                m_bytes + tail, blank && tail.find('\0') == std::string::npos);
        }
        break;
    }
    case Kind::Cut: {
        // The set orders the cuts by offset and then by name, and of several cuts at one offset
        // only the first is made. If a record starts at 0, "a cut in front of a" sorts before
        // "nothing left" and gives the cut its name.
        std::set<std::pair<std::size_t, std::string>> cuts{{0, "nothing left"}};
        for (const Span& span : m_spans) {
            cuts.insert({span.at, "a cut in front of a " + span.level});
            if (span.role == Role::Text || span.role == Role::Record)
                cuts.insert({middle(span.at, span.size), "a cut inside a " + span.level});
        }
        // In a document shorter than one unit the subtraction wraps round to a huge offset, which
        // the bounds check below drops.
        cuts.insert({m_bytes.size() - unit, "the last character cut"});
        std::set<std::size_t> offsets;
        for (const auto& [at, place] : cuts) {
            if (at >= m_bytes.size() || !offsets.insert(at).second)
                continue;
            const std::string_view lost = std::string_view(m_bytes).substr(at);
            const bool blank = m_encoding == Encoding::Utf16LE ? IsBlank(FromUtf16LE(lost)) : IsBlank(lost);
            // A cut at 0 never counts as the same content, even when all that it takes is blank.
            add(place, m_bytes.substr(0, at), blank && at > 0);
        }
        break;
    }
    case Kind::Encoding: {
        // Reencoded takes UTF-8, so a UTF-16 document is decoded first, which also drops its mark.
        const std::string utf8 = m_encoding == Encoding::Utf16LE ? FromUtf16LE(m_bytes) : m_bytes;
        for (const Unicode encoding : kUnicodes)
            for (const bool mark : {true, false}) {
                if (m_encoding == Encoding::Utf16LE && mark && encoding == Unicode::Utf16LE)
                    continue; // the document itself
                add(std::string(Name(encoding)) + (mark ? " with its mark" : " without its mark"),
                    Reencoded(utf8, encoding, mark), true);
            }
        if (m_encoding == Encoding::Utf16LE)
            add("UTF-8", utf8, true);
        else
            add("UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, true);
        // A mark where a second file would begin: in front of a record.
        const Span* second = nullptr;
        for (const Span& span : m_spans)
            if (span.role == Role::Record && firstRecord && span.at > firstRecord->at &&
                (!second || span.at < second->at))
                second = &span;
        // Falls back from the second record to the only one, and without records to the middle of
        // the bytes.
        const std::size_t at = second ? second->at : firstRecord ? firstRecord->at : m_bytes.size() / 2;
        std::string bytes = m_bytes;
        // The mark is the one of the document's own encoding.
        bytes.insert(at, m_encoding == Encoding::Utf16LE ? std::string("\xFF\xFE") : std::string("\xEF\xBB\xBF"));
        add("a mark in the middle", std::move(bytes), true);
        // What no text holds, inside a text.
        for (const Span& span : m_spans) {
            if (span.role != Role::Text)
                continue;
            for (const bool zero : {true, false}) {
                std::string damaged = m_bytes;
                // In UTF-16 the zero is a whole unit of two bytes, so that the text behind it can
                // still be read.
                damaged.insert(middle(span.at, span.size), zero ? std::string(unit, '\0') : m_badByte);
                add((zero ? "a zero byte inside a " : "a byte that is no character inside a ") + span.level,
                    std::move(damaged));
            }
        }
        break;
    }
    case Kind::Reference:
        // The fixture must not use m_unknownId as an id itself, or the reference would still find
        // an item.
        for (const Span& span : m_spans)
            if (span.role == Role::Reference)
                add("a " + span.level + " " + m_unknownId + " that names nothing",
                    Replaced(span.at, span.size, Encoded(m_unknownId)));
        break;
    case Kind::Count:
        for (const Span& span : m_spans) {
            if (span.role != Role::Count)
                continue;
            const std::string digits =
                m_encoding == Encoding::Utf16LE ? FromUtf16LE(m_bytes.substr(span.at, span.size))
                                                : m_bytes.substr(span.at, span.size);
            long long value = 0;
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // A count of 2 gives 3 and 1; a count of 0 gives only 1, since no negative count is
            // written.
            for (const long long other : {value + 1, value - 1})
                if (other >= 0)
                    add("a " + span.level + " of " + std::to_string(other) + " for " + std::to_string(value),
                        Replaced(span.at, span.size, Encoded(std::to_string(other))));
        }
        break;
    case Kind::WrongKind:
        for (const Span& span : m_spans)
            if (span.role == Role::Value)
                for (const std::string& value : span.wrong.empty() ? m_wrongValues : span.wrong)
                    add(value + " as a " + span.level, Replaced(span.at, span.size, Encoded(value)));
        break;
    // No mark yields a wrong size; variants of this kind come only from the edits below.
    case Kind::Size:
        break;
    }
    for (const Change& change : m_changes) {
        if (change.kind != kind)
            continue;
        std::string bytes = m_bytes;
        // The search goes on behind the last replacement, so replaced text is not matched again,
        // and two pairs with the same text change two places, one after the other.
        std::size_t from = 0;
        for (const auto& [find, replace] : change.replacements) {
            const std::string needle = Encoded(find);
            const std::size_t at = bytes.find(needle, from);
            if (at == std::string::npos)
                throw std::logic_error("the fixture does not hold \"" + find + "\" for " + change.place);
            bytes.replace(at, needle.size(), Encoded(replace));
            from = at + Encoded(replace).size();
        }
        add(change.place, std::move(bytes));
    }
    return variants;
}

} // namespace damage
