// The damage table's letters as the sweeps print them, and the re-encodings
// that both generators make their damage of.

#include "DamageTable.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;
using damage::Kind;
using damage::Outcome;
using damage::Unicode;

// A cell holds each letter seen once, in one order whatever the order of
// the variants; a kind nothing was seen of is "-".
TEST(DamageTable, ACellHoldsEachOutcomeOnceInOneOrder)
{
    damage::Table table;
    for (const Outcome outcome :
         {Outcome::Fault, Outcome::Whole, Outcome::Refused, Outcome::Whole, Outcome::LeftOut})
        table.Add("reader", Kind::Cut, outcome);
    table.Add("reader", Kind::Count, Outcome::Whole);
    EXPECT_EQ(table.Letters("reader", Kind::Cut), "RLWX");
    EXPECT_EQ(table.Letters("reader", Kind::Count), "W");
    EXPECT_EQ(table.Letters("reader", Kind::Size), "-");
    EXPECT_EQ(table.Text(),
              "reader | a name twice | content after the end | a cut | encodings | references | "
              "counts | sizes | wrong kinds\n"
              "reader | - | - | RLWX | - | - | W | - | -\n");
}

// "Zoë 😀": a letter of ISO 8859-1 and one beyond the 16 bits (a surrogate
// pair in UTF-16); bytes that are no UTF-8 stand for their own code point.
TEST(DamageTable, ReencodingsWriteEveryCodePointInTheEncoding)
{
    const std::string zoe = "Zo\xC3\xAB \xF0\x9F\x98\x80";
    const struct
    {
        std::string text;
        Unicode encoding;
        bool mark;
        std::string bytes;
    } cases[] = {
        {zoe, Unicode::Utf16LE, true, "\xFF\xFEZ\0o\0\xEB\0 \0\x3D\xD8\x00\xDE"s},
        {zoe, Unicode::Utf16BE, false, "\0Z\0o\0\xEB\0 \xD8\x3D\xDE\x00"s},
        {zoe, Unicode::Utf32LE, true, "\xFF\xFE\0\0Z\0\0\0o\0\0\0\xEB\0\0\0 \0\0\0\x00\xF6\x01\0"s},
        {zoe, Unicode::Utf32BE, false, "\0\0\0Z\0\0\0o\0\0\0\xEB\0\0\0 \0\x01\xF6\x00"s},
        {"\xE9t\xC3", Unicode::Utf16LE, false, "\xE9\0t\0\xC3\0"s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(damage::Reencoded(c.text, c.encoding, c.mark), c.bytes)
            << damage::Name(c.encoding) << (c.mark ? " with its mark" : "");
    EXPECT_EQ(damage::Windows1252("Zo\xC3\xAB"), "Zo\xEB");
}

} // namespace
