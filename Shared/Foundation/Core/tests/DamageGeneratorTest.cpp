// The damage generator writes each kind where the fixture's marks say, and
// only the variants that keep the fixture's content may be taken whole.

#include "DamageGenerator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using damage::Kind;
using damage::Role;

// A small line-text file: a count, two records of an id and a name, an end.
damage::Document Records()
{
    damage::Document document("People\n2\n1\nAnna\n2\nBj\xC3\xB6rn\nEnd\n");
    // A bare "2" would match the count in the second line first, so the second id is marked
    // through its neighbours as "\n«2»\nBj". MarkRecord names the count's level itself, from
    // "person" to "persons' count", and the expected places below rely on that wording.
    document.Mark(Role::Text, "Anna", "name")
        .Mark(Role::Text, "Bj\xC3\xB6rn", "name")
        .MarkRecord("«1\nAnna\n»", "person", "People\n«2»\n")
        .Mark(Role::Reference, "\n«2»\nBj", "person's id");
    return document;
}

std::vector<std::string> Places(const std::vector<damage::Variant>& variants)
{
    std::vector<std::string> places;
    for (const auto& variant : variants)
        places.push_back(variant.place);
    return places;
}

TEST(DamageGenerator, EachKindStandsWhereTheMarksSay)
{
    using namespace std::string_literals;
    const damage::Document document = Records();
    // Byte strings with zeros inside need the s suffix, or they would end at the first zero. The
    // UTF-16 BE literal is split in front of its digits because "\0" followed by "2" would be read
    // as the one octal escape "\02".
    const struct
    {
        Kind kind;
        std::string place, bytes;
        bool sameContent;
    } expected[] = {
        // The copy's texts change and its count rises: only the key is twice.
        {Kind::NameTwice, "a person twice", "People\n3\n1\nAnna\n1\nOther\n2\nBj\xC3\xB6rn\nEnd\n", false},
        {Kind::Encoding, "a zero byte inside a name", "People\n2\n1\nAn\0na\n2\nBj\xC3\xB6rn\nEnd\n"s, false},
        // Never inside a character: in front of the two bytes of "\xC3\xB6".
        {Kind::Encoding, "a byte that is no character inside a name", "People\n2\n1\nAnna\n2\nBj\xFF\xC3\xB6rn\nEnd\n", false},
        {Kind::Reference, "a person's id 999 that names nothing", "People\n2\n1\nAnna\n999\nBj\xC3\xB6rn\nEnd\n", false},
        {Kind::Count, "a persons' count of 1 for 2", "People\n1\n1\nAnna\n2\nBj\xC3\xB6rn\nEnd\n", false},
        {Kind::AfterTheEnd, "a blank line after the end", "People\n2\n1\nAnna\n2\nBj\xC3\xB6rn\nEnd\n\n", true},
        {Kind::Cut, "a cut in front of a person", "People\n2\n", false},
        {Kind::Encoding, "UTF-16 BE with its mark",
         "\xFE\xFF\0P\0e\0o\0p\0l\0e\0\n\0" "2\0\n\0" "1\0\n\0A\0n\0n\0a\0\n\0" "2\0\n\0B\0j\0\xF6\0r\0n\0\n\0E\0n\0d\0\n"s,
         true},
    };
    for (const auto& c : expected) {
        const auto variants = document.Variants(c.kind);
        // Place and bytes are matched together because a place alone is not unique: both texts are
        // marked as "name", so "a zero byte inside a name" turns up once for "Anna" and once for
        // "Björn".
        const auto found = std::find_if(variants.begin(), variants.end(), [&](const damage::Variant& variant) {
            return variant.place == c.place && variant.bytes == c.bytes;
        });
        ASSERT_NE(found, variants.end()) << damage::Name(c.kind) << ": " << c.place << " among "
                                         << ::testing::PrintToString(Places(variants));
        EXPECT_EQ(found->sameContent, c.sameContent) << c.place;
    }
}

// The fixture ends in a line break, so cutting its last byte loses only a blank. Every other cut
// starts further in front and loses at least "End".
TEST(DamageGenerator, OnlyACutOfBlanksKeepsTheContent)
{
    // Variants returns its list by value, so the list lives through the loop although the document
    // it came from is a temporary.
    for (const auto& variant : Records().Variants(Kind::Cut))
        EXPECT_EQ(variant.sameContent, variant.place == "the last character cut") << variant.place;
}

TEST(DamageGenerator, MarksOfAnotherFixtureAreRefused)
{
    damage::Document document("People\n0\nEnd\n");
    EXPECT_THROW(document.Mark(Role::Text, "Anna", "name"), std::logic_error);
    // The text has an opening mark without a closing one, which Find refuses before it searches
    // the bytes at all.
    EXPECT_THROW(document.Mark(Role::Count, "People\n«0\n", "count"), std::logic_error);
}

TEST(DamageGenerator, UnicodeDocumentsTakeTheirDamageInWholeUnits)
{
    damage::Document document(damage::Reencoded("<A>Anna</A>", damage::Unicode::Utf16LE, true),
                              damage::Encoding::Utf16LE);
    document.Mark(Role::Text, "Anna", "name");
    for (const auto& variant : document.Variants(Kind::Encoding)) {
        if (variant.place == "a zero byte inside a name") {
            // The length 12 is given because a string built from the bare literal would stop at
            // the zero. The damage is one whole zero unit of two bytes, so the units behind it
            // stay aligned.
            EXPECT_EQ(variant.bytes,
                      damage::Reencoded(std::string("<A>An\0na</A>", 12), damage::Unicode::Utf16LE, true));
        }
        if (variant.place == "a byte that is no character inside a name") {
            // Offset 12 is the middle of the name: 2 bytes of mark, 6 for "<A>" and 4 for "An".
            EXPECT_EQ(variant.bytes.substr(12, 2), std::string("\x00\xD8", 2)) << "a lone surrogate";
        }
        if (variant.place == "UTF-8") {
            // The document's own mark is dropped when it is decoded, so none shows up here.
            EXPECT_EQ(variant.bytes, "<A>Anna</A>");
        }
    }
}

} // namespace
