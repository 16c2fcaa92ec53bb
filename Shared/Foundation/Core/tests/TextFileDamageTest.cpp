// The damage of line-based text files stands where the sound file's marker
// and last line say, and each damage has a place of its own: the readers'
// tables name their outcomes by it.

#include "TextFileDamage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace std::string_literals;
using damage::Kind;

TEST(TextFileDamage, EachDamageStandsWhereTheMarkerAndTheLastLineSay)
{
    // "A" with the marker, then "é" (two bytes of UTF-8).
    const std::vector<damage::Variant> variants = damage::TextDamage({"A~", "\xC3\xA9"});
    const struct
    {
        Kind kind;
        std::string place, bytes;
    } expected[] = {
        {Kind::Encoding, "UTF-16 BE with its mark", "\xFE\xFF\0A\0\n\0\xE9\0\n"s},
        {Kind::Encoding, "the last line in UTF-16 of the other order, with its mark",
         "\xFF\xFE"
         "A\0\n\0\xFE\xFF\0\xE9\0\n"s},
        {Kind::Encoding, "a zero byte inside a value", "A\0\n\xC3\xA9\n"s},
        {Kind::Encoding, "windows-1252 with a byte it does not define inside a value", "A\x81\n\xE9\n"},
        {Kind::Encoding, "UTF-16 with a surrogate without its pair inside a value",
         "\xFF\xFE"
         "A\0\0\xD8\n\0\xE9\0\n\0"s},
        {Kind::Cut, "cut inside a character of several bytes", "A\n\xC3"},
        {Kind::Cut, "UTF-16 cut inside its last character",
         "\xFF\xFE"
         "A\0\n\0\xE9"s},
        {Kind::AfterTheEnd, "blank lines after the last line", "A\n\xC3\xA9\n\n   \n"},
    };
    for (const auto& c : expected) {
        const auto found =
            std::find_if(variants.begin(), variants.end(),
                         [&](const damage::Variant& variant) { return variant.place == c.place; });
        ASSERT_NE(found, variants.end()) << c.place;
        EXPECT_EQ(found->kind, c.kind) << c.place;
        EXPECT_EQ(found->bytes, c.bytes) << c.place;
    }
    std::set<std::string> places;
    for (const auto& variant : variants) {
        EXPECT_TRUE(places.insert(variant.place).second) << "twice: " << variant.place;
        EXPECT_NE(variant.bytes, "A\n\xC3\xA9\n") << variant.place << " is the sound file";
    }
}

} // namespace
