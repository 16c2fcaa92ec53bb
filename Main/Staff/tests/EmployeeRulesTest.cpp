// The employee dialog's rules without a widget: names, labels, the start
// page, the note, the e-mail link, the checks of OK and the post's result.

#include "EmployeeRules.h"

#include <gtest/gtest.h>
#include <qmt_data_item.h>
#include <string>
#include <tuple>

using namespace qmt_staff;

namespace {

// The second argument decides first: when it is true, the first tells New from Copy, and when it
// is false next to a true first one, the mode is Edit. No result is pinned for false and false.
TEST(EmployeeRules, ModesFollowTheArguments)
{
    EXPECT_EQ(ModeOf(false, true), EmployeeDlgMode::New);
    EXPECT_EQ(ModeOf(true, true), EmployeeDlgMode::Copy);
    EXPECT_EQ(ModeOf(true, false), EmployeeDlgMode::Edit);
}

TEST(EmployeeRules, CopyLastNameStaysWithin100Characters)
{
    const std::u16string suffix = u" (copy)";
    EXPECT_EQ(CopyLastName(u"Abel", suffix), u"Abel (copy)");
    const std::u16string full(100, u'x');
    // The suffix has 7 characters, so a name of 100 keeps its first 93 and the result is exactly
    // 100 long. Only the name is cut, never the suffix.
    EXPECT_EQ(CopyLastName(full, suffix), std::u16string(93, u'x') + suffix);
    // A surrogate pair at the cut is dropped whole.
    const std::u16string pair = std::u16string(92, u'x') + u"\U0001F600" + u"yy";
    // The name is 92 + 2 + 2 = 96 code units, too long by 3 once the suffix is added. A plain cut
    // at 93 would split the pair and leave half a character, so the cut moves back to 92 and the
    // result is 99 long.
    EXPECT_EQ(CopyLastName(pair, suffix), std::u16string(92, u'x') + suffix);
}

TEST(EmployeeRules, CustomFieldLabelsCarryTheirNumberAsMnemonic)
{
    // The index counts from 0 and the label from 1, so index 7 shows 8. The format is used only
    // for a field without a name. An ampersand in a name is doubled, because a single one would
    // mark the next character as the mnemonic in place of the number.
    const std::tuple<std::u16string, int, std::u16string, std::u16string> cases[] = {
        {u"", 0, u"Field %d:", u"Field 1:"},
        {u"Car", 7, u"Field %d:", u"Car (&8):"},
        {u"R&D", 2, u"Field %d:", u"R&&D (&3):"},
        {u"", 4, u"%s %d", u"Field 5:"}, // a template that does not fit
    };
    for (const auto& [name, index, format, label] : cases)
        EXPECT_TRUE(CustomFieldLabel(name, index, format) == label) << index;
}

TEST(EmployeeRules, StartPageIsClampedToThePages)
{
    // With 11 pages the valid indexes are 0 to 10: a stored -5 opens page 0 and a stored 42 opens
    // page 10, so an outdated setting still leads to an existing page.
    const std::tuple<int, int> cases[] = {{-5, 0}, {0, 0}, {4, 4}, {10, 10}, {42, 10}};
    for (const auto& [stored, page] : cases)
        EXPECT_EQ(StartPage(stored, 11), page) << stored;
}

TEST(EmployeeRules, NotesKeepEveryCharacter)
{
    struct Case
    {
        std::u16string stored, shown, savedBack;
    };
    // Longer than the usual limit of 1000, so this note shows that neither conversion nor limit
    // shortens what is already stored.
    const std::u16string long1200(1200, u'n');
    const Case cases[] = {
        {u"a\nb", u"a\r\nb", u"a\nb"},
        {u"a\r\nb", u"a\r\nb", u"a\nb"}, // CR LF stored comes back as LF
        {u"a\rb", u"ab", u"ab"},         // a stray CR is dropped
        {long1200, long1200, long1200},  // never cut
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(NoteForPage(c.stored) == c.shown);
        // The way back starts from the converted text, not from the stored one, so the two
        // functions are checked as a pair. For example, a stored LF becomes CR LF on the page and
        // LF again for the employee.
        EXPECT_TRUE(NoteForEmployee(NoteForPage(c.stored)) == c.savedBack);
    }
    EXPECT_EQ(NoteEditLimit(u"short"), 1000);
    // The limit is the greater of 1000 and the note's own length. A fixed 1000 would be too small
    // for the 1200 characters already there.
    EXPECT_EQ(NoteEditLimit(long1200), 1200);
}

TEST(EmployeeRules, EmailLinksAreOnlyEverMailto)
{
    struct Case
    {
        const char* name;
        std::u16string format, address;
        std::optional<std::u16string> link;
    };
    // The address replaces %s in percent-encoded form, with @ and the dot left as they are. An
    // encoded ? or & can no longer begin a header field, so the whole input stays part of the
    // address. A format gives no link at all when its scheme is not mailto, in either case of
    // letters, or when it holds anything but a single %s or no conversion.
    const Case cases[] = {
        {"the default", u"mailto:%s", u"ada@example.org", u"mailto:ada@example.org"},
        {"an empty address", u"mailto:%s", u"", u"mailto:"},
        {"no %s opens the text", u"mailto:team@example.org", u"x@y", u"mailto:team@example.org"},
        {"headers cannot be added", u"mailto:%s", u"a@b?cc=c@d&body=x", u"mailto:a@b%3Fcc%3Dc@d%26body%3Dx"},
        {"a line break is encoded", u"mailto:%s", u"a@b\r\nBcc: c@d", u"mailto:a@b%0D%0ABcc%3A%20c@d"},
        {"upper-case scheme", u"MAILTO:%s", u"a@b", u"MAILTO:a@b"},
        {"a program", u"/usr/bin/xterm -e %s", u"a@b", std::nullopt},
        {"a web link", u"https://mail.example.org/?to=%s", u"a@b", std::nullopt},
        {"a file", u"file:///etc/%s", u"passwd", std::nullopt},
        {"two conversions", u"mailto:%s%s", u"a@b", std::nullopt},
        {"a number conversion", u"mailto:%d", u"a@b", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(MailLink(c.format, c.address) == c.link) << c.name;
    // With false as the first argument even an empty address leaves the button enabled. With true
    // the address must contain an @, and that alone is enough.
    EXPECT_TRUE(EmailButtonEnabled(false, u""));
    EXPECT_FALSE(EmailButtonEnabled(true, u"ada.example.org"));
    EXPECT_TRUE(EmailButtonEnabled(true, u"@"));
}

TEST(EmployeeRules, OnlyResultZeroSaves)
{
    struct Case
    {
        int result;
        bool saved;
        int endCode;
        int messageId;
    };
    // Results 1 to 3 give an end code of 1000 plus the result and no message. 4 has a message of
    // its own, while 12 and -1 share another. 5, 7 and 9 give neither, so a caller sees only that
    // nothing was saved.
    const Case cases[] = {
        {0, true, 0, 0},       {1, false, 1001, 0},   {2, false, 1002, 0}, {3, false, 1003, 0},
        {4, false, 0, 27045},  {5, false, 0, 0},      {7, false, 0, 0},    {9, false, 0, 0},
        {12, false, 0, 27046}, {-1, false, 0, 27046},
    };
    for (const Case& c : cases) {
        const EmployeeSaveReaction r = ReactToEmployeeSave(c.result);
        EXPECT_EQ(std::tuple(r.saved, r.endCode, r.messageId), std::tuple(c.saved, c.endCode, c.messageId))
            << c.result;
    }
    EXPECT_EQ(NewEmployeeId(nullptr), -1) << "no log: no id";
}

TEST(EmployeeRules, PersonnelNumberQuestions)
{
    // Cleared number of an employee that had one; a new employee without one.
    const auto* someone = reinterpret_cast<const qmt_data::IEmployee*>(1);
    // The pointer made from the number 1 refers to no object. The checks work only as long as the
    // function compares it with null and does not read through it.
    EXPECT_TRUE(LacksPersonnelNumber(u"", someone, u"17"));
    // An employee who had no number before may stay without one, so the question comes only when a
    // number was removed or a new employee has none.
    EXPECT_FALSE(LacksPersonnelNumber(u"", someone, u""));
    EXPECT_TRUE(LacksPersonnelNumber(u"", nullptr, u""));
    EXPECT_FALSE(LacksPersonnelNumber(u"18", nullptr, u""));
    // The unchanged number of an edited employee is never compared.
    EXPECT_FALSE(DuplicatesPersonnelNumber(u"17", true, u"17", nullptr));
    // An empty number duplicates nothing. The last argument is null here as well, so the answer
    // has to come from the first three.
    EXPECT_FALSE(DuplicatesPersonnelNumber(u"", false, u"", nullptr));
}

TEST(EmployeeRules, RightsDecideWhetherTheEmployeeOpensAndWhetherReadOnly)
{
    using namespace qmt_data;
    struct Case
    {
        const char* name;
        bool hasUser;
        int rights, visibility;
        bool mayUpdate;
        int level;
        bool open, readOnly;
    };
    // Full rights win even where mayUpdate is false, and read-only rights win even where it is
    // true. Only restricted rights look further: writing then needs both mayUpdate and a writable
    // level, visibility 1 opens only a writable employee, and visibility 2 opens none.
    const Case cases[] = {
        {"full user", true, RightsFull, 0, false, AccessReadWrite, true, false},
        {"read-only user", true, RightsReadOnly, 0, true, AccessReadWrite, true, true},
        {"restricted with the right", true, RightsRestricted, 0, true, AccessReadWrite, true, false},
        {"restricted without the right", true, RightsRestricted, 0, false, AccessReadWrite, true, true},
        {"restricted, employee read-only", true, RightsRestricted, 0, true, AccessReadOnly, true, true},
        {"visibility 1, writable employee", true, RightsRestricted, 1, true, AccessReadWrite, true, false},
        {"visibility 1, read-only employee", true, RightsRestricted, 1, true, AccessReadOnly, false, true},
        {"visibility 2", true, RightsRestricted, 2, true, AccessReadWrite, false, true},
        {"no user", false, RightsFull, 0, true, AccessReadWrite, false, true},
    };
    for (const Case& c : cases) {
        const EmployeeDialogAccess access =
            AccessToEmployeeDialog(c.hasUser, c.rights, c.visibility, c.mayUpdate, c.level);
        // Both flags are compared even when the dialog does not open, so a refused employee must
        // also be reported as read-only.
        EXPECT_EQ(std::tuple(access.open, access.readOnly), std::tuple(c.open, c.readOnly)) << c.name;
    }
}

} // namespace
