// Whether bytes end inside a UTF-8 sequence, as a file cut short does.

#include <Unicode.h>
#include <gtest/gtest.h>

// Each row is asked twice, without and with `continued`. The rows stop on both sides of the
// announced length: F0 with two continuation bytes is cut, F0 with three is whole, and F0 with
// four ends in a stray byte, which is no cut either.
TEST(EndsInsideUtf8Sequence, TheLastBytesAreALeadByteAndFewerThanItAnnounces)
{
    const struct
    {
        const char* name;
        std::string bytes;
        bool cut;
        // Differs from `cut` only for the lead byte that stands alone, C3 after "M".
        bool continuedCut; // with `continued`
    } cases[] = {
        {"empty", "", false, false},
        {"ASCII", "abc", false, false},
        {"a whole letter of two bytes", "M\xC3\xBC", false, false},
        {"a whole letter of four bytes", "\xF0\x9F\x98\x80", false, false},
        {"a lead byte of two alone", "M\xC3", true, false},
        {"a lead byte of three and one continuation", "a\xE2\x82", true, true},
        {"a lead byte of four and two continuations", "a\xF0\x9F\x98", true, true},
        {"a stray continuation byte", "a\x80", false, false},
        {"four continuation bytes", "\xF0\x80\x80\x80\x80", false, false},
        {"a byte that leads nothing", "a\xFF", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qmt_unicode_lib::EndsInsideUtf8Sequence(c.bytes), c.cut) << c.name;
        EXPECT_EQ(qmt_unicode_lib::EndsInsideUtf8Sequence(c.bytes, true), c.continuedCut) << c.name;
    }
}
