// An answer's UTF-8 checked piece by piece as it arrives: wherever the pieces
// cut a sequence, well-formed text passes whole and bad text fails.
#include "RestRequest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Feeds the text in pieces of the given sizes (the last piece takes the rest);
// false when a piece was refused or the last one ended inside a sequence.
bool FeedInPieces(const std::string& text, std::size_t first, std::size_t size)
{
    qmt_rest::CUtf8Stream stream;
    std::size_t at = 0;
    std::size_t piece = first;
    while (at < text.size()) {
        const std::size_t length = std::min(piece, text.size() - at);
        if (!stream.Feed(text.data() + at, length))
            return false;
        at += length;
        piece = size;
    }
    return stream.Finish();
}

TEST(RestUtf8Stream, EveryCutOfWellFormedTextPassesAndOfBadTextFails)
{
    const struct
    {
        const char* text;
        bool good;
    } cases[] = {
        {"{\"name\": \"Andr\xC3\xA9\"}", true},                       // two bytes
        {"\xE2\x82\xAC\xE2\x82\xAC x \xE2\x82\xAC", true},            // three bytes, side by side
        {"a\xF0\x9F\x98\x80\xF0\x9F\x98\x80z", true},                 // four bytes, side by side
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},               // every length in a row
        {"abc\xE2\x82", false},                                       // cut at the end
        {"ab\xE2\x82xyz", false},                                     // cut inside
        {"ab\x80xyz", false},                                         // a stray continuation byte
        {"\xC3\xA9\xC0\xAF", false},                                  // an overlong form after a good one
        {"\xF0\x9F\x98\x80\xED\xA0\x80", false},                      // an encoded surrogate after a good one
        {"\xE2\x82\xAC\xE2\x28\xA1", false},                          // a sequence broken in its middle
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        for (std::size_t first = 1; first <= text.size(); ++first)
            for (std::size_t size = 1; size <= 4; ++size)
                EXPECT_EQ(FeedInPieces(text, first, size), c.good)
                    << "pieces of " << first << " then " << size << " bytes: " << text;
    }
}

} // namespace
