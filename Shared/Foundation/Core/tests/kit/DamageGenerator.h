#pragma once
// The generator of damage for readers of structured input: it makes each
// kind of the damage table (DamageTable.h) at every place of a hand-written
// fixture where it can occur.
//
// A reader's test marks the structure of its fixture (its records, texts,
// values, counts and references) in a Document, asks for the variants and
// judges each one as its reader reads it: taken whole, refused with its
// reason, or restored with what was left out named. Only a variant that
// holds what the fixture holds (`sameContent`: another encoding of the same
// text, a cut that takes only blanks) may be taken whole, and then only as
// the fixture itself is read; every other variant that a reader takes
// without a word has lost, changed or hidden something.
//
//     damage::Document backup(ReadDataFile("format2.bak"));
//     backup.Mark(damage::Role::Text, "Adams", "an employee's last name")
//         .MarkRecord("-\n«100\nP-100\nAdams\n...»", "employee record", "Employees\n-\n«2»\n");
//     for (const damage::Variant& variant : backup.Variants())
//         Judge(variant);
//
// Texts given to Mark are UTF-8 and found in the document's own encoding;
// "«" and "»" enclose the marked part of a longer text that is given to find
// it (without them the whole text is marked). The kinds that need knowledge
// of the format (a cycle of references, a size field of an archive) are
// added as edits or made by the test itself with the kind's name.

#include "DamageTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace damage {

// The encoding of a document's bytes: single bytes or UTF-8, or UTF-16
// little-endian with its mark.
enum class Encoding
{
    Bytes,
    Utf16LE,
};

// What a marked part of a document is.
enum class Role
{
    Record,    // a unit with a key of its own: "a name twice" copies it
    Text,      // a text value: zero and bad bytes go inside it, copies change it
    Value,     // a value of some kind: "wrong kinds" replaces it
    Count,     // a count of what follows
    Reference, // the id of another item
    Point,     // a structural point to cut at
};

// A hand-written fixture with the marks of its structure, and its damage.
class Document
{
public:
    explicit Document(std::string bytes, Encoding encoding = Encoding::Bytes);

    // Marks the `occurrence`-th place (from 1) of `text` in the role; a text
    // that is not there raises std::logic_error, so that a fixture and its
    // marks cannot drift apart unseen.
    Document& Mark(Role role, std::string_view text, std::string level, int occurrence = 1);
    // Marks a record and the count that counts it (none: empty): its copy
    // goes in right after it with its marked texts changed, and the count
    // is raised by one, so that only its key is there twice.
    Document& MarkRecord(std::string_view text, std::string level, std::string_view count = {},
                         int occurrence = 1);
    // A damage of `kind` that needs the format's knowledge (a cycle of
    // references): each text's first place after the previous one replaced.
    Document& Edit(Kind kind, std::string place, std::vector<std::pair<std::string, std::string>> replacements);
    // What "content after the end" appends (UTF-8); by default a zero byte with a
    // copy of the first record, a line break with it, and a blank line.
    Document& Tail(std::string tail);
    // The values "wrong kinds" puts in place of each marked value.
    Document& WrongValues(std::vector<std::string> values);
    // Marks a value with the values of the wrong kind for it alone (a text
    // member takes a number, a number member a text).
    Document& MarkValue(std::string_view text, std::string level, std::vector<std::string> wrong);
    // The id a reference is turned to so that it points nowhere.
    Document& UnknownId(std::string id);
    // The byte that is no character of the document's text (UTF-8: 0xFF).
    Document& BadByte(std::string bytes);

    const std::string& Bytes() const { return m_bytes; }
    Encoding TextEncoding() const { return m_encoding; }
    // Every variant, kind by kind.
    std::vector<Variant> Variants() const;
    std::vector<Variant> Variants(Kind kind) const;

private:
    struct Span
    {
        Role role;
        std::size_t at, size;
        std::string level;
        std::size_t count = std::string::npos; // a record's count span
        std::vector<std::string> wrong;        // a value's own wrong values
    };
    struct Change
    {
        Kind kind;
        std::string place;
        std::vector<std::pair<std::string, std::string>> replacements;
    };

    std::size_t Find(std::string_view text, int occurrence, std::size_t& size) const;
    // UTF-8 text in the document's encoding.
    std::string Encoded(std::string_view utf8) const;
    std::string Copy(const Span& record) const;
    std::string Replaced(std::size_t at, std::size_t size, std::string_view with) const;

    std::string m_bytes;
    Encoding m_encoding;
    std::vector<Span> m_spans;
    std::vector<Change> m_changes;
    std::vector<std::string> m_tails;
    std::vector<std::string> m_wrongValues{"x", "-1"};
    std::string m_unknownId = "999";
    std::string m_badByte = "\xFF";
};

} // namespace damage
