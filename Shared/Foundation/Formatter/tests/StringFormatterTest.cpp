/*
 * Exercises a template formatter that fills `%{name}` placeholders and picks one of two quoted
 * branches in `${...}` conditions. Tables pair an input with its expected text and go through a
 * helper that gives SetFormat the template and Apply the parameters. The helper turns a formatter
 * exception into text starting with "error: ", so good and bad input are compared the same way.
 * One test instead keeps a single formatter across calls to check what state survives, and the
 * last builds its templates in a loop to reach the nesting limit.
 */
#include "StringFormatter.h"

#include <Unicode.h>
#include <gtest/gtest.h>
#include <string>

using stk::CStringFormatter;
using stk::CStringFormatterException;

namespace {

std::string Printable(std::u16string_view text)
{
    std::string result;
    for (const char16_t c : text)
        result += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\u" + std::to_string(c);
    return result;
}

// The text of the template for the parameters, or the error it raises
// (parsing or applying) prefixed with "error: ".
std::u16string Render(std::u16string_view format, const CStringFormatter::Parameters& parameters = {})
{
    try {
        // A new formatter for each call keeps one row's template from affecting the next.
        CStringFormatter formatter;
        // The template is its own fallback, so its error reaches us.
        formatter.SetFormat(std::u16string(format), std::u16string(format));
        // Apply stays inside the try block because a missing or unsuitable value is only found
        // here, after the template has parsed.
        return formatter.Apply(parameters);
    } catch (const CStringFormatterException& e) {
        return u"error: " + qmt_unicode_lib::Utf8ToWide(e.what());
    }
}

// Every value is text, numbers and booleans included; the operand in a condition decides how it is
// read. The "emoji" value is three UTF-16 units long, a surrogate pair and "x", which the
// length-limit rows rely on.
const CStringFormatter::Parameters kPerson = {
    {u"name", u"Johanna"}, {u"id", u"42"},         {u"n", u"12"},
    {u"flag", u"true"},    {u"off", u"false"},     {u"emoji", u"\U0001F600x"},
    {u"quoted", u"Jo\"h"}, {u"first-name", u"Jo"}, {u"last_name", u"Ng"},
};

struct Case
{
    // Both views point at string literals, which live as long as the program, so the rows own
    // nothing. Building a row from a temporary string would leave its view dangling.
    std::u16string_view format;
    std::u16string_view result;
};

TEST(StringFormatter, FillsPlaceholders)
{
    // The number after ":" is a maximum length in UTF-16 units. A negative one sets no limit,
    // while "x" or nothing after the colon gives empty text, just as 0 does. For "emoji", limit 1
    // would fall inside the pair and so yields nothing; limit 2 keeps the pair and drops the "x".
    const Case cases[] = {
        {u"", u""},
        {u"plain text", u"plain text"},
        {u"Hello %{name}, #%{id}!", u"Hello Johanna, #42!"},
        {u"%{name:3}", u"Joh"},
        {u"%{name:0}", u""},
        {u"%{name: 3}", u"Joh"},
        {u"%{name:+3}", u"Joh"},
        {u"%{name:99}", u"Johanna"},
        {u"%{name:-1}", u"Johanna"},
        {u"%{name:x}", u""},
        {u"%{name:}", u""},
        {u"%{ name\t}", u"Johanna"},
        {u"%{name}%{id}", u"Johanna42"},
        // Names hold letters, digits, "-" and "_".
        {u"%{first-name} %{last_name}", u"Jo Ng"},
        // A surrogate pair is never cut in half.
        {u"%{emoji:1}", u""},
        {u"%{emoji:2}", u"\U0001F600"},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, and since all rows share this line, the
        // printed template is what tells which one failed.
        EXPECT_EQ(Render(c.format, kPerson), c.result) << Printable(c.format);
    }
}

TEST(StringFormatter, EscapesAndTheEndMark)
{
    // An unescaped quote ends the template, even at the top level. In the fourth row nothing after
    // "a" is evaluated, so the missing parameter raises no error.
    const Case cases[] = {
        {uR"(\%\$\\\")", uR"(%$\")"},
        // Escaped printf conversions stay literal text.
        {uR"(100\% of %{name} \%s\%n)", u"100% of Johanna %s%n"},
        {uR"(a"b%{missing})", u"a"},
        {uR"(")", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Render(c.format, kPerson), c.result) << Printable(c.format);
    }
}

TEST(StringFormatter, ChoosesConditionBranches)
{
    // The operand selects the comparison: quoted means text, true or false means boolean, a number
    // means integer. "Johanna" is below "Johannes" because "a" sorts before "e" at the seventh
    // character, yet above its own prefix "Johann". Quotes of a condition nested in a branch need
    // no escaping, as the "A4" row shows.
    const Case cases[] = {
        {uR"(${n>=10;"then";"else"})", u"then"},
        {uR"(${n>=12;"then";"else"})", u"then"},
        {uR"(${n>12;"then";"else"})", u"else"},
        {uR"(${n<=12;"then";"else"})", u"then"},
        {uR"(${n<13;"then";"else"})", u"then"},
        {uR"(${n==+12;"then";"else"})", u"then"},
        {uR"(${n!=12;"then";"else"})", u"else"},
        {uR"(${n<>12;"then";"else"})", u"else"},
        {uR"(${n<>11;"then";"else"})", u"then"},
        {uR"(${n>-5;"then";"else"})", u"then"},
        {uR"(${ n  >=  10 ; "then" ; "else" })", u"then"},
        {u"${\tn\t>=\t10\t;\t\"then\"\t;\t\"else\"\t}", u"then"},
        {uR"(${first-name=="Jo";"then";"else"})", u"then"},
        // Text: ordinal, case-sensitive, a prefix is less.
        {uR"(${name<"K";"then";"else"})", u"then"},
        {uR"(${name<"Johannes";"then";"else"})", u"then"},
        {uR"(${name<"Johann";"then";"else"})", u"else"},
        {uR"(${name>"JOHANNA";"then";"else"})", u"then"},
        {uR"(${name=="Johanna";"then";"else"})", u"then"},
        {uR"(${quoted=="Jo\"h";"then";"else"})", u"then"},
        {uR"(${name=="";"then";"else"})", u"else"},
        // Boolean: false is below true.
        {uR"(${flag==true;"then";"else"})", u"then"},
        {uR"(${off==true;"then";"else"})", u"else"},
        {uR"(${off<true;"then";"else"})", u"then"},
        {uR"(${flag<true;"then";"else"})", u"else"},
        {uR"(${off<=false;"then";"else"})", u"then"},
        {uR"(${flag>false;"then";"else"})", u"then"},
        {uR"(${flag>=true;"then";"else"})", u"then"},
        {uR"(${off>=true;"then";"else"})", u"else"},
        {uR"(${flag!=false;"then";"else"})", u"then"},
        {uR"(${flag==  true ;"then";"else"})", u"then"}, // a bare operand is trimmed
        // Branches are templates; only the chosen one is evaluated.
        {uR"(${n>10;"${flag==true;"A%{id:1}\"";"B"}";"C"})", u"A4\""},
        {uR"(${id==42;" %{name} ";"%{missing}"})", u" Johanna "},
        {uR"(<${id==42;"";"x"}>)", u"<>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Render(c.format, kPerson), c.result) << Printable(c.format);
    }
}

TEST(StringFormatter, ComparesIntegerValues)
{
    // The template is fixed here, so the first field of each row holds the parameter value
    // instead. Blanks around a number are accepted, but "1.5" is refused rather than cut to 1, and
    // empty text does not count as 0.
    const std::u16string_view format = uR"(${value>=10;"then";"else"})";
    const Case cases[] = {
        {u"12", u"then"},
        {u"10", u"then"},
        {u"9", u"else"},
        {u"-100", u"else"},
        {u" 11 ", u"then"},
        {u"99999999999", u"then"},
        {u"twelve", u"error: Invalid parameter value. Value for parameter \"value\" must be an integer."},
        {u"1.5", u"error: Invalid parameter value. Value for parameter \"value\" must be an integer."},
        {u"", u"error: Invalid parameter value. Value for parameter \"value\" must be an integer."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Render(format, {{u"value", std::u16string(c.format)}}), c.result) << Printable(c.format);
    }
    // Values beyond 32 bits are clamped, as the comparison is on 32-bit numbers.
    EXPECT_EQ(Render(uR"(${value==2147483647;"then";"else"})", {{u"value", u"99999999999"}}), u"then");
}

TEST(StringFormatter, ReportsSyntaxErrorsWithTheirPosition)
{
    // Positions are zero-based offsets into the whole template, also for errors inside a branch.
    // In the last row the quote opening the branch is at 8 and "%{" at 9, so the bad name starts
    // at 11. Input that stops too early can point one past its end, as "ab%" does with 3.
    const Case cases[] = {
        {u"%name", u"Invalid format string. Character at position 1 must be '{'."},
        {u"ab%", u"Invalid format string. Character at position 3 must be '{'."},
        {u"ab%{name", u"Invalid format string: end of placeholder is missing. Error near position 4."},
        {u"%{first name}", u"Invalid parameter name in format string. Error near position 2."},
        {u"%{}", u"Invalid parameter name in format string. Error near position 2."},
        {u"%{ :3}", u"Invalid parameter name in format string. Error near position 2."},
        {u"x%{na.me}", u"Invalid parameter name in format string. Error near position 3."},
        {uR"(ab\x)", u"Invalid escaped character in format string Error near position 2."},
        {uR"(ab\)", u"Invalid escaped character in format string Error near position 2."},
        {u"$n", u"Invalid format string. Character at position 1 must be '{'."},
        {u"${", u"Unexpected end of format string."},
        {u"${  ", u"Unexpected end of format string."},
        {u"${n", u"Unexpected end of format string."},
        {uR"(${ ==1;"a";"b"})", u"Invalid parameter name in format string. Error near position 3."},
        {uR"(${n = 1;"a";"b"})",
         u"Invalid format string: invalid relational operator. Error near position 4."},
        {uR"(${n=<1;"a";"b"})",
         u"Invalid format string: invalid relational operator. Error near position 3."},
        {u"${n==", u"Unexpected end of format string."},
        {uR"(${n=="abc)",
         u"Invalid format string: condition operand: end of string not found. Error near position 6."},
        {uR"(${n=="a\b";"x";"y"})",
         uR"(Invalid operand in format string: backslash "\" must be followed by either "\" or """. Error near position 7.)"},
        {uR"(${n=="a\)",
         uR"(Invalid operand in format string: backslash "\" must be followed by either "\" or """. Error near position 7.)"},
        {uR"(${n=="a")", u"Unexpected end of format string."},
        {uR"(${n=="a" x;"b";"c"})", u"Invalid format string. Character at position 9 must be ';'."},
        {uR"(${n==abc;"x";"y"})",
         u"Invalid format string: invalid data type for operand. Error near position 5."},
        {uR"(${n==1 2;"x";"y"})",
         u"Invalid format string: invalid data type for operand. Error near position 5."},
        {uR"(${n==True;"x";"y"})",
         u"Invalid format string: invalid data type for operand. Error near position 5."},
        {u"${n==12", u"Invalid format string: end of condition not found. Error near position 5."},
        {uR"(${n==12;x;"y"})", u"Invalid format string. Character at position 8 must be '\"'."},
        {uR"(${n==12;"x")", u"Unexpected end of format string."},
        {uR"(${n==12;"x)", u"Unexpected end of format string."},
        {uR"(${n==12;"x" "y"})", u"Invalid format string. Character at position 12 must be ';'."},
        {uR"(${n==12;"x";"y")", u"Unexpected end of format string."},
        {uR"(${n==12;"x";"y";})", u"Invalid format string. Character at position 15 must be '}'."},
        {uR"(${n==12;"x\q";"y"})", u"Invalid escaped character in format string Error near position 10."},
        {uR"(${n==12;"%{a b}";"y"})", u"Invalid parameter name in format string. Error near position 11."},
    };
    for (const auto& c : cases) {
        // Messages are compared whole, so a change of wording or punctuation in the formatter must
        // be repeated in the table.
        EXPECT_EQ(Render(c.format, kPerson), u"error: " + std::u16string(c.result)) << Printable(c.format);
    }
}

TEST(StringFormatter, ReportsMissingAndUnsuitableValues)
{
    // These templates parse; the values are what fails. The last row is the counterpart of the
    // unchosen `%{missing}` branch tested earlier: 12 is above 1, so the branch is evaluated and
    // raises the error.
    const Case cases[] = {
        {u"%{missing}", u"No value provided for parameter with name \"missing\"."},
        {uR"(${missing==1;"a";"b"})", u"No value provided for parameter with name \"missing\"."},
        {uR"(${name==true;"a";"b"})",
         u"Invalid parameter value. Value for parameter \"name\" must be \"true\" or \"false\"."},
        {uR"(${name>=1;"a";"b"})",
         u"Invalid parameter value. Value for parameter \"name\" must be an integer."},
        {uR"(${n>1;"%{missing}";"b"})", u"No value provided for parameter with name \"missing\"."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Render(c.format, kPerson), u"error: " + std::u16string(c.result)) << Printable(c.format);
    }
    // True with a capital T is not a boolean value.
    EXPECT_EQ(Render(uR"(${flag==true;"a";"b"})", {{u"flag", u"True"}}),
              u"error: Invalid parameter value. Value for parameter \"flag\" must be \"true\" or \"false\".");
}

TEST(StringFormatter, FallsBackToTheSecondTemplate)
{
    CStringFormatter formatter;
    // The first template lacks its closing brace, so the second is used and SetFormat does not
    // throw.
    formatter.SetFormat(u"%{name", u"[%{id}]");
    EXPECT_EQ(formatter.Apply(kPerson), u"[42]");

    // A new template replaces every token of the old one.
    formatter.SetFormat(u"%{name}", u"unused");
    // A leftover token from the earlier template would show up as extra text, such as "[42]"
    // before the name.
    EXPECT_EQ(formatter.Apply(kPerson), u"Johanna");

    // An application error leaves the formatter as it was.
    EXPECT_THROW(formatter.Apply({}), CStringFormatterException);
    EXPECT_EQ(formatter.Apply(kPerson), u"Johanna");

    try {
        // Both templates are broken in different ways, which shows whose error is raised: the
        // first would report an invalid parameter name, the second reports the unexpected end.
        formatter.SetFormat(u"%{a b}", u"${x");
        // Reached only if SetFormat returns normally; without it the test would pass when nothing
        // is thrown.
        FAIL() << "no exception";
    } catch (const CStringFormatterException& e) {
        EXPECT_STREQ(e.what(), "Unexpected end of format string.");
    }
}

TEST(StringFormatter, DeepNestingIsBoundedNotACrash)
{
    // Each level puts the next condition in its first branch and leaves the second empty. Depth 1
    // gives `${n==12;"x";""}`.
    const auto nested = [](int depth) {
        std::u16string prefix;
        std::u16string suffix;
        for (int i = 0; i < depth; ++i) {
            // This piece is 9 characters long, and the expected error position below is computed
            // from that; changing it changes the position.
            prefix += u"${n==12;\"";
            suffix += u"\";\"\"}";
        }
        return prefix + u"x" + suffix;
    };
    // With "n" being 12, every condition holds, so evaluation goes through all 64 levels down to
    // "x". This is the deepest nesting accepted.
    EXPECT_EQ(Render(nested(64), kPerson), u"x");
    // The 65th condition starts at 64 * 9; its ";" is 7 further.
    EXPECT_EQ(Render(nested(100000), kPerson),
              u"error: Invalid format string: conditions are nested too deeply. Error near position 583.");
}

} // namespace
