#pragma once
// One table of structural damage for the tests of every reader of outside
// input (imports, configuration files, backups, the service's restore
// slices): the kinds of damage and their names, the outcomes a reader may
// answer with and their letters, and the re-encodings that damage is made
// of. Two generators make the damage, both in the kinds of this table:
//
//   TextFileDamage.h   the damage every line-based text file can suffer,
//                      made from its sound lines (imports, configuration
//                      files);
//   DamageGenerator.h  each kind at every marked place of a hand-written
//                      fixture of any structure (backups, restore slices).
//
// A new reader's test meets the table so:
//   1. It links vm_damage_test_kit and takes the generator that fits its
//      input, and adds the damage that only its format can have (a row
//      twice, a size field of an archive, a cycle of references) under the
//      same kinds, each named by where and how.
//   2. It reads the sound file first: that must be read whole.
//   3. It reads every damaged form as the program reads it and judges what
//      the reader did (`Outcome`).
//   4. It compares that with its own table of expected outcomes: by damage
//      (TextFileDamage.h's readers) or by kind (the letters allowed per
//      kind). That table must name everything the generators make, so that
//      a damage added here fails every reader's test until its table says
//      what the reader does with it.
//   5. It writes the table it found on request (VM_DAMAGE_VERBOSE=1 or a
//      VM_..._TABLE=<file> switch of its own), and the component's README
//      holds that table.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace damage {

// The kinds of structural damage, by the names every reader's table uses.
enum class Kind
{
    NameTwice,   // "a name twice": a name, key, id or record twice at one level
    AfterTheEnd, // "content after the end": after a value, a record, the file's or an archive's end
    Cut,         // "a cut": the file ends at a structural point
    Encoding,    // "encodings": another encoding with or without its mark, a mark inside,
                 // a zero byte or a byte that is no character inside a text
    Reference,   // "references": a reference to nothing, a cycle of references, a second top
    Count,       // "counts": a count that disagrees with what follows (cells in a row)
    Size,        // "sizes": a declared size that is not the size, a value over its limit,
                 // a line without an end
    WrongKind,   // "wrong kinds": a value of the wrong kind
};
inline constexpr Kind kKinds[] = {Kind::NameTwice, Kind::AfterTheEnd, Kind::Cut,  Kind::Encoding,
                                  Kind::Reference, Kind::Count,       Kind::Size, Kind::WrongKind};
// The kind's name as above ("a name twice").
const char* Name(Kind kind);

// What a reader did with a damaged file, as the tables write it.
enum class Outcome
{
    Whole,   // W: read whole, everything the file says stored as it says it
    LeftOut, // L: read, and what it left out or changed named
    Refused, // R: refused, with its reason shown
    Fault,   // X: anything else: taken in silence with something lost,
             // changed or hidden, or refused without a reason
};
// The outcome's letter: W, L, R or X.
char Letter(Outcome outcome);

// One damaged form of a file.
struct Variant
{
    Kind kind;
    std::string place; // where and how, unique within a reader's damage: "a cut at the groups' count"
    std::string bytes;
    // A marked document's variant that holds what the document holds
    // (another encoding of the same text, a cut that takes only blanks):
    // only then may a reader take it whole, and then only as it reads the
    // document itself. The damage of line-based text files leaves it false:
    // the tests of their readers name the outcome of every damage.
    bool sameContent = false;
};

// The outcomes seen, reader by kind: the table a sweep is checked against
// and prints.
class Table
{
public:
    void Add(const std::string& reader, Kind kind, Outcome outcome);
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

// The Unicode encodings a text is written in for the damage of "encodings".
enum class Unicode
{
    Utf16LE,
    Utf16BE,
    Utf32LE,
    Utf32BE,
};
inline constexpr Unicode kUnicodes[] = {Unicode::Utf16LE, Unicode::Utf16BE, Unicode::Utf32LE, Unicode::Utf32BE};
// "UTF-16 LE", "UTF-16 BE", "UTF-32 LE", "UTF-32 BE".
const char* Name(Unicode encoding);

// The text's code points (a valid UTF-8 text as it stands, every other byte
// one code point of its own, as in ISO 8859-1) written in the encoding, with
// or without its mark.
std::string Reencoded(std::string_view utf8, Unicode encoding, bool mark);

// The text's code points as single bytes: windows-1252 for the letters from
// U+00A0 to U+00FF, which it shares with ISO 8859-1.
std::string Windows1252(std::string_view utf8);

} // namespace damage
