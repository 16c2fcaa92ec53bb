// Notes: writing them over a range, the history of note texts and the link
// a note may begin with.
#include "CellEntryFixture.h"

#include <Dialog.h>
#include <DialogBarInput.h>
#include <NotesInput.h>
#include <ScheduleDataChanges.h>
#include <SendChanges.h>
#include <SettingsHost.h>

using namespace views_test;

namespace {

// The open schedule's user settings: a collaborator of the schedule wrote
// its own note schemes.
class CUserSchemes final : public ISettingsHost
{
public:
    // Answers for one key and returns false for others, which leaves those to be looked up
    // elsewhere.
    bool FindUserValue(const char* key, std::u16string& value) override
    {
        if (std::string(key) != "NotesProtocols")
            return false;
        // The character E000 separates the entries of a list setting, so this value holds two
        // schemes.
        value = u"file:\xE000https://";
        return true;
    }
    bool GetOpenScheduleId(int&) override { return false; }
};

std::vector<std::u16string> History(CScheduleRig& rig)
{
    return LoadNotesHistory(rig.host);
}

} // namespace

// Five employed days fall into the range: three for employee 1 and two for employee 2. Jan 2 of
// employee 1 has a note and goes to updated, the other four days go to created. The changes are
// only collected here, not sent.
TEST(NotesInput, ARangeGetsOneNotePerEmployedDayAndUpdatesExistingNotes)
{
    CCellRig rig;
    // Ash and Birch over Dec 31 to Jan 2: Birch leaves after Jan 1, Ash has a
    // note on Jan 2 already.
    qmt_rest::CScheduleDataChanges changes;
    EXPECT_TRUE(
        AddNoteChanges(rig.host, changes, {rig.Employee(1), rig.Employee(2)}, Jan(0), Jan(2), u"away"));
    using Changes = qmt_rest::CScheduleDataChanges;
    EXPECT_EQ(Changes::CountItems(changes.created), 4u) << "three plus one";
    ASSERT_EQ(Changes::CountItems(changes.updated), 1u);
    // With a single updated item counted above, the first item of the first entry is that note, so
    // the cast to INote below holds.
    qmt_data::IItem* updated = changes.updated.begin()->second.front();
    EXPECT_EQ(updated->GetID(), 1) << "the note of Jan 2 keeps its id";
    EXPECT_EQ(static_cast<qmt_data::INote*>(updated)->GetDate(), Jan(2));
    EXPECT_EQ(std::u16string(static_cast<qmt_data::INote*>(updated)->GetText()), u"away");
}

// Each text is kept once, newest first. With a maximum of 2, adding z to x, y gives z, x and drops
// the oldest, y. Comparison is by case, so b does not replace B.
TEST(NotesInput, HistoryMovesToTheFrontAndKeepsItsMaximum)
{
    const struct
    {
        const char* what;
        std::vector<std::u16string> before;
        int maxCount; // 0: not set
        std::u16string text;
        std::vector<std::u16string> after;
    } cases[] = {
        {"new text in front", {u"a", u"b"}, 0, u"c", {u"c", u"a", u"b"}},
        {"the third entry moves to the front", {u"a", u"b", u"c", u"d"}, 0, u"c", {u"c", u"a", u"b", u"d"}},
        {"compared exactly", {u"a", u"B"}, 0, u"b", {u"b", u"a", u"B"}},
        {"cut to the maximum", {u"x", u"y"}, 2, u"z", {u"z", u"x"}},
        {"a negative maximum means the default", {u"x", u"y"}, -1, u"z", {u"z", u"x", u"y"}},
        {"an empty text changes nothing", {u"x"}, 0, u"", {u"x"}},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        // Builds the stored form of the history: the texts in order with E000 between them and
        // none in front of the first.
        std::u16string joined;
        for (const auto& text : c.before)
            joined += (joined.empty() ? u"" : u"\xE000") + text;
        rig.settings.SetString("NotesHistory", joined.c_str());
        // Zero leaves the setting unwritten, so those cases run with the default maximum, as -1
        // does.
        if (c.maxCount != 0)
            rig.settings.SetInt("NotesHistoryMaxCount", c.maxCount);
        // The return value is the length of the history afterwards, also when an empty text left
        // it as it was.
        EXPECT_EQ(AddToNotesHistory(rig.host, c.text), c.after.size()) << c.what;
        EXPECT_EQ(History(rig), c.after) << c.what;
    }
}

TEST(NotesInput, TwoLineTextsBecomeOneLine)
{
    // A carriage return with its line feed counts as one break and gives one space, not two.
    EXPECT_EQ(SingleLineNoteText(u"first\r\nsecond\nthird"), u"first second third");
}

// The link runs up to the first space, and its scheme is compared by case. A control character
// inside the word, here 0007, rejects the whole link instead of cutting it short.
TEST(NotesInput, LinkIsTheFirstWordWhenItBeginsWithARecognisedScheme)
{
    const struct
    {
        // The literal with 0007 is written in two pieces because a hex escape takes in every hex
        // digit that follows, and "be" of "bell" would become part of it.
        const char16_t* text;
        const char16_t* link;
    } cases[] = {
        {u"https://example.org/a?b=1 and more words", u"https://example.org/a?b=1"},
        {u"http://example.org", u"http://example.org"},
        {u" http://example.org", u""}, // the first word is the empty one
        {u"see https://example.org", u""},
        {u"HTTPS://example.org", u""},
        {u"file:///etc/passwd", u""},
        {u"https://example.org/\x0007"
         u"bell",
         u""},
        {u"", u""},
    };
    // NotesProtocols is not set here, so the cases run on the default schemes, which include http
    // and https but not file.
    CCellRig rig;
    for (const auto& c : cases)
        EXPECT_EQ(GetNoteLink(rig.host, std::u16string(c.text)), c.link)
            << qmt_platform::ToQString(c.text).toStdString();
}

TEST(NotesInput, SchemesComeFromTheLocalConfigurationAndOnlyWebAddressesOpen)
{
    CCellRig rig;
    CLinkRecorder links;
    qmt_data::INote* note = rig.Employee(1)->GetNotes()->GetByID(1);
    qmt_data::INote* plain = rig.Employee(1)->GetNotes()->GetByID(2);

    // A scheme in the schedule's user settings is never recognised.
    CUserSchemes userSchemes;
    rig.settings.SetHost(&userSchemes);
    // Shows that an ordinary read of the setting does return the user's value, so the empty link
    // below means that the schemes are read in another way.
    ASSERT_EQ(ReadStringSetting(rig.host, "NotesProtocols", u""), u"file:\xE000https://");
    note->SetText(u"file:///tmp/x run");
    EXPECT_EQ(GetNoteLink(rig.host, note), u"");
    note->SetText(u"https://example.org/plan see there");
    EXPECT_TRUE(OpenNoteLink(rig.host, note));
    // The host is taken off before the local value is tested, and while userSchemes, destroyed
    // before the rig, still exists.
    rig.settings.SetHost(nullptr);
    // The configured list replaces the default schemes: https is no longer recognised below. The
    // literal is split because the f of "file" would otherwise count as a hex digit of the escape.
    rig.settings.SetString("NotesProtocols", u"mailto:\xE000"
                                             u"file:");
    EXPECT_EQ(GetNoteLink(rig.host, note), u"");
    EXPECT_FALSE(OpenNoteLink(rig.host, note));
    // A configured scheme other than http or https is recognised, not opened.
    note->SetText(u"file:///tmp/x run");
    EXPECT_EQ(GetNoteLink(rig.host, note), u"file:///tmp/x");
    EXPECT_FALSE(OpenNoteLink(rig.host, note));
    EXPECT_FALSE(OpenNoteLink(rig.host, plain));
    // Of the four attempts one reached the recorder, with the link alone and without the words
    // after it.
    EXPECT_EQ(links.opened, std::vector<std::u16string>{u"https://example.org/plan"});
}

TEST(NotesInput, NotesLineSelectionsOpenTheMenuOrDeleteNotes)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CMenuRecorder menus;
    // With the flag set, the selection opens the menu. No entry is chosen in the recorder, so
    // nothing is done.
    EXPECT_EQ(ApplyDialogBarEntryToNotesRow(rig.host, 1, Jan(2), Jan(2), true, {}),
              DataInputOutcome::Nothing);
    EXPECT_EQ(menus.menus, std::vector<std::string>{"30001,30002,-,30004"});
    // Every other entry opens the note dialog (cancelled here).
    qmt_platform::CModalScript noteDialog({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
    EXPECT_EQ(
        ApplyDialogBarEntryToNotesRow(rig.host, 1, Jan(2), Jan(2), false, {DialogBarEntry::ShiftType, 1, 0}),
        DataInputOutcome::Nothing);
    // No step left over proves that the dialog did open; the outcome Nothing alone would not show
    // it.
    EXPECT_EQ(noteDialog.Remaining(), 0u);
    // The range runs backwards from Jan 4 to Jan 1 and still covers the notes of Jan 2 and Jan 4.
    EXPECT_EQ(ApplyDialogBarEntryToNotesRow(rig.host, 1, Jan(4), Jan(1), false,
                                            {DialogBarEntry::DeleteNotes, 0, 0}),
              DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    // Both notes go out as one list of ids in a single post.
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"note\": {\"d\": [1, 2]}"), 1u);
}
