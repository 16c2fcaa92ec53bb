/*
 * Checks the text side of task dialogs: how placeholders in a message are filled in and which
 * addresses count as links to open. The placeholder cases go through Expand, which supplies the
 * same three replacements each time and varies only the custom text.
 */
#include "TaskDialogText.h"

#include <gtest/gtest.h>

using namespace qmt_toolkit;

namespace {

// The third member of an entry switches it on or off. An empty custom text switches its entry off,
// so "{custom}" stays in the message instead of vanishing.
std::u16string Expand(std::u16string_view message, std::u16string custom)
{
    return ReplacePlaceholders(message, {{u"{contact_url}", u"https://example.org/contact"},
                                         {u"{homepage_url}", u"https://example.org/"},
                                         {u"{custom}", custom, !custom.empty()}});
}

TEST(TaskDialogText, PlaceholdersAreReplacedOnce)
{
    // A placeholder must match up to its closing brace: "{customer}" and the unclosed "{custom"
    // stay as written.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"See {homepage_url} and {homepage_url}.", u"See https://example.org/ and https://example.org/."},
        {u"Write to {contact_url}: {custom}", u"Write to https://example.org/contact: Disk full"},
        {u"{custom}", u"Disk full"},
        {u"{customer} {custom", u"{customer} {custom"},
        {u"", u""},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(Expand(message, u"Disk full"), expected);
    // A custom text that names placeholders is shown as it is.
    EXPECT_EQ(Expand(u"{custom}", u"{custom}"), u"{custom}");
    // Inserted text is not scanned again; a rescan would find "{custom}" inside its own
    // replacement each time and never finish.
    EXPECT_EQ(Expand(u"Error: {custom}", u"{homepage_url}{custom}"), u"Error: {homepage_url}{custom}");
    // Without a custom text the placeholder stays.
    EXPECT_EQ(Expand(u"Error: {custom}", u""), u"Error: {custom}");
}

TEST(TaskDialogText, OnlyHttpAndHttpsLinksOpen)
{
    // The scheme must stand at the very start and in lower case, so capitals or a leading space
    // are enough to refuse an address.
    const std::pair<const char16_t*, bool> cases[] = {
        {u"https://example.org", true},
        {u"http://example.org", true},
        {u"HTTPS://example.org", false},
        {u"mailto:help@example.org", false},
        {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},
        {u"", false},
        {u" https://example.org", false},
    };
    for (const auto& [address, opens] : cases)
        EXPECT_EQ(IsTaskDialogLink(address), opens) << std::u16string(address).size();
}

} // namespace
