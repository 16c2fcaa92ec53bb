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
}

TEST(InsertTemplate, DialogTitles)
{
    const char16_t* kNew = u"New shift type";
    const char16_t* kEdit = u"Edit shift type";
    const char16_t* kShow = u"Shift type";
    EXPECT_EQ(FormatDataItemDialogTitle(u"%1 (%2)", kNew, kEdit, kShow, 0, true), kNew);
    EXPECT_EQ(FormatDataItemDialogTitle(u"%1", kNew, kEdit, kShow, 7, false), kEdit);
    EXPECT_EQ(FormatDataItemDialogTitle(u"%1 [%2!d!]", kNew, kEdit, kShow, 7, true), u"Shift type [7]");
    EXPECT_EQ(FormatDataItemDialogTitle(u"%1 %3 %s", kNew, kEdit, kShow, 7, true), u"Shift type %3 %s");
}

} // namespace
