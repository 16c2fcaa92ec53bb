#include "InsertTemplate.h"

#include "GroupDisplay.h"

#include <gtest/gtest.h>

using namespace qmt_toolkit;

namespace {

TEST(InsertTemplate, HostileAndOrdinaryTemplates)
{
    const std::vector<TemplateInsert> inserts = {std::u16string(u"Shift type"), std::int32_t(42)};
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"%1", u"Shift type"},
        {u"%1 (%2)", u"Shift type (42)"},
        {u"%1 #%2!d!", u"Shift type #42"},
        {u"%2!u! %1!s!", u"42 Shift type"},
        {u"100%%", u"100%"},
        {u"%3 %9 %0 %99", u"%3 %9 %0 %99"},         // inserts that do not exist stay as they are
        {u"%s %d %08x %n %p", u"%s %d %08x %n %p"}, // printf conversions are copied
        {u"%1!s!%2!s!", u"Shift type%2!s!"},        // a text spec for the number: literal
        {u"%1!d!", u"%1!d!"},                       // a number spec for the text: literal
        {u"%2!*d!", u"%2!*d!"},                     // no argument is ever read for a width
        {u"%1!s", u"%1!s"},                         // an open spec
        {u"%", u"%"},
        {u"%12", u"%12"}, // insert 12 does not exist
        {u"", u""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ExpandInsertTemplate(text, inserts), expected)
            << std::string(text, text + std::char_traits<char16_t>::length(text));
    // Inserts numbered with two digits.
    std::vector<TemplateInsert> twelve;
    for (char16_t letter = u'a'; letter <= u'l'; ++letter)
        twelve.emplace_back(std::u16string(1, letter));
    EXPECT_EQ(ExpandInsertTemplate(u"%12 %10 %1 %13", twelve), u"l j a %13");
}

TEST(InsertTemplate, DialogTitles)
{
    const char16_t* kNew = u"New shift type";
    const char16_t* kEdit = u"Edit shift type";
    const char16_t* kShow = u"Shift type";
    EXPECT_EQ(FormatDataItemDialogTitle(u"%1 (%2)", kNew, kEdit, kShow, 0, true), kNew);
    EXPECT_EQ(FormatDataItemDialogTitle(u"%1", kNew, kEdit, kShow, 7, false), kEdit);
    EXPECT_EQ(FormatDataItemDialogTitle(u"%1", kNew, kEdit, kShow, -1, false), kEdit); // only 0 is a new item
    EXPECT_EQ(FormatDataItemDialogTitle(u"%1 [%2!d!]", kNew, kEdit, kShow, 7, true), u"Shift type [7]");
    EXPECT_EQ(FormatDataItemDialogTitle(u"%1 %3 %s", kNew, kEdit, kShow, 7, true), u"Shift type %3 %s");
}

} // namespace

TEST(InsertTemplate, CheckedTemplatesRefuseConversionsTheyCannotFill)
{
    const std::vector<TemplateInsert> textAndNumber{std::u16string(u"Ward"), 7};
    const struct
    {
        const char16_t* text;
        std::optional<std::u16string> expected;
    } printfCases[] = {
        {u"%s (%d)", u"Ward (7)"},   {u"%ls: %i%%", u"Ward: 7%"}, {u"%d %s", std::nullopt}, // wrong types
        {u"%s", std::nullopt},       // an insert left over
        {u"%s %d %s", std::nullopt}, // reads past the inserts
        {u"%5s %d", std::nullopt},   // widths are not ours
        {u"%s %n", std::nullopt},    // never a write
        {u"%s %d %", std::nullopt},  // a lone percent at the end
    };
    for (const auto& c : printfCases)
        EXPECT_EQ(ExpandPrintfTemplate(c.text, textAndNumber), c.expected) << "case " << (&c - printfCases);

    const struct
    {
        const char16_t* text;
        std::optional<std::u16string> expected;
    } messageCases[] = {
        {u"%2!d!: %1", u"7: Ward"}, {u"%1", u"Ward"}, // an unused insert is fine
        {u"%3", std::nullopt},      {u"%1!d!", std::nullopt}, {u"%1!s", std::nullopt}, {u"%s", std::nullopt},
    };
    for (const auto& c : messageCases)
        EXPECT_EQ(ExpandMessageTemplate(c.text, textAndNumber), c.expected) << "case " << (&c - messageCases);

    EXPECT_EQ(ExpandPrintfTemplateOr(u"%d", u"<%s>", {std::u16string(u"x")}), u"<x>");
    EXPECT_EQ(ExpandMessageTemplateOr(u"%9", u"%1/%2", textAndNumber), u"Ward/7");
    EXPECT_EQ(ExpandPrintfTemplateOr(u"%d", u"%d", {std::u16string(u"x")}), u""); // neither fits
}
