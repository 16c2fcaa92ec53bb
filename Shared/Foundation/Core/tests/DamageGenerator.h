#pragma once
// The damage that every reader of outside input meets: one table of
// structural damage kinds, and a generator that makes each kind at every
// place of a hand-written fixture where it can occur.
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

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace damage {

// The kinds of structural damage, by the names every reader's table uses
// (the same as those of the table that the imports and the configuration
// files are swept with).
enum class Kind
{
    NameTwice,   // "a name twice": a name, key, id or record twice at one level
    AfterTheEnd, // "content after the end": after a value, a record, an archive's end
    Cut,         // "a cut": the file ends at a structural point
    Encoding,    // "encodings": another encoding with or without its mark, a mark inside,
                 // a zero byte or a byte that is no character inside a text
    Reference,   // "references": a reference to nothing, a cycle of references, a second top
    Count,       // "counts": a count that disagrees with what follows
    Size,        // "sizes": a declared size that is not the size, a value over its limit
    WrongKind,   // "wrong kinds": a value of the wrong kind
};
inline constexpr Kind kKinds[] = {Kind::NameTwice, Kind::AfterTheEnd, Kind::Cut,  Kind::Encoding,
                                  Kind::Reference, Kind::Count,       Kind::Size, Kind::WrongKind};
// The kind's name as above ("a name twice").
std::string_view Name(Kind kind);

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

// One damaged form of a document.
struct Variant
{
    Kind kind;
    std::string place; // where and how: "a cut at the groups' count", "UTF-16 BE without its mark"
    std::string bytes;
    // Holds what the document holds: only then may a reader take it whole.
    bool sameContent = false;
};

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

// What a reader did with a variant, as the tables write it: took it whole
// (W), named what it left out (L), refused it with its reason (R), or took
// it in silence with something lost, changed or hidden (X: a fault).
inline constexpr char kWhole = 'W', kLeftOut = 'L', kRefused = 'R', kLied = 'X';

// The outcomes seen, reader by kind: the table a sweep is checked against
// and prints.
class Table
{
public:
    void Add(const std::string& reader, Kind kind, char outcome);
    // The letters seen for the reader and kind, in the order R, L, W, X; "-"
    // for none.
    std::string Letters(const std::string& reader, Kind kind) const;
    // One line per reader: its name and the letters of each kind, under a
    // line of the kinds' names.
    std::string Text() const;

private:
    std::vector<std::string> m_readers;
    std::vector<std::pair<std::pair<std::string, Kind>, std::string>> m_cells;
};

// The text's code points as UTF-8 (a valid UTF-8 text as it stands, other
// bytes each one code point) written in UTF-16 LE or BE or UTF-32 LE or BE,
// with or without the mark.
std::string Reencoded(std::string_view utf8, std::string_view encoding, bool mark);

} // namespace damage
