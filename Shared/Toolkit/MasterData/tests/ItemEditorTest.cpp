// The item-editor model: copy names, the name checks, the reaction to the
// service's answer, and the one document a save or a deletion posts.

#include "ItemEditor.h"
#include "MasterDataTestData.h"

using namespace qmt_masterdata;
using namespace masterdata_test;

namespace {

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that need no fixture
// keep suite names other than ItemEditor.
TEST(ItemEditorNames, CopyNamesFitTheMaximumWithoutSplittingACharacter)
{
    const std::u16string max100(100, u'x');
    // "ab" then a character outside the basic plane (two code units).
    const std::u16string surrogate = u"ab\U0001F600c";
    struct Case
    {
        std::u16string name, suffix;
        std::size_t maximum;
        std::u16string expected;
    };
    // Lengths count UTF-16 code units, and the name gives way to the suffix: " (copy)" takes 7 of
    // 100, leaving 93. In the surrogate rows "-c" takes 2; a maximum of 6 leaves 4, enough for
    // "ab" and the pair, while 5 leaves 3 and would cut the pair in half.
    const Case cases[] = {
        {u"Night", u" (copy)", 100, u"Night (copy)"},
        {max100, u" (copy)", 100, std::u16string(93, u'x') + u" (copy)"},
        {surrogate, u"-c", 6, u"ab\U0001F600-c"},
        {surrogate, u"-c", 5, u"ab-c"}, // the pair would be split: it goes whole
        {u"abc", u"-copy", 3, u"-co"},  // a suffix longer than the room
    };
    for (const Case& c : cases) {
        const std::u16string copy = CopyName(c.name, c.suffix, c.maximum);
        EXPECT_EQ(copy, c.expected) << Narrow(c.name) << " max " << c.maximum;
        // The limit is checked apart from the text because a result may be shorter than the
        // maximum: "ab-c" has 4 units where 5 are allowed.
        EXPECT_LE(copy.size(), c.maximum);
    }
    // One unit has no room for the pair, so nothing remains rather than a lone surrogate.
    EXPECT_EQ(CutToLength(u"\U0001F600", 1), u"");
}

class ItemEditor : public CMasterDataFixture
{
protected:
    qmt_data::ILeaveType* LeaveType(std::int32_t id) { return data.GetLeaveTypes()->GetByID(id); }
};

// The order of the checks counts as well: the rows with an empty name and with the taken name
// "Holiday" also pass an empty short name, yet the problem of the name is the one reported.
TEST_F(ItemEditor, ASaveIsStoppedByTheFirstProblem)
{
    const std::u16string shortName = u"X", noShortName;
    struct Case
    {
        std::int32_t editedId;
        std::u16string name;
        // Null and empty differ: null skips the short-name check, a pointer to an empty string
        // fails it. The strings pointed to must outlive the table.
        const std::u16string* shortName;
        NameProblem expected;
    };
    const Case cases[] = {
        {0, u"Day", &shortName, NameProblem::None},
        {0, u"", &noShortName, NameProblem::EmptyName},
        {0, u"Holiday", &noShortName, NameProblem::SameName},
        {0, u"holiday", &shortName, NameProblem::None}, // letter case counts
        {0, u"Holiday ", &shortName, NameProblem::None}, // names are compared as they stand
        {1, u"Holiday", &shortName, NameProblem::None}, // the edited item itself
        {5, u"Training", &shortName, NameProblem::SameName}, // hidden items count too
        {0, u"Day", &noShortName, NameProblem::EmptyShortName},
        {0, u"Day", nullptr, NameProblem::None}, // a kind without a short name
    };
    for (const Case& c : cases) {
        // An id of 0 opens the editor without an item, so no existing name is exempt from the
        // comparison; with id 1 the item's own "Holiday" is allowed.
        CItemEditor<qmt_data::ILeaveType> editor(&data, c.editedId != 0 ? LeaveType(c.editedId) : nullptr, false,
                                                  false);
        EXPECT_EQ(editor.CheckNames(c.name, c.shortName), c.expected) << Narrow(c.name) << " editing " << c.editedId;
    }
}

// The item and the third argument choose the way: no item gives a new one, an item with true a
// copy, an item with false an edit. The fourth argument makes the editor read-only.
TEST_F(ItemEditor, TheConstructorsThreeWaysOfOpening)
{
    CItemEditor<qmt_data::ILeaveType> created(&data, nullptr, true, false);
    CItemEditor<qmt_data::ILeaveType> copied(&data, LeaveType(1), true, false);
    CItemEditor<qmt_data::ILeaveType> edited(&data, LeaveType(1), false, true);
    EXPECT_TRUE(created.IsNew() && !created.IsCopy());
    EXPECT_EQ(created.InitialName(u" (copy)", 100), u"");
    EXPECT_TRUE(copied.IsNew() && copied.IsCopy());
    EXPECT_EQ(copied.EditedId(), 0) << "a copy is a new item";
    // Only the copy gets the suffix; the edit below is given the same suffix and still starts with
    // the plain name.
    EXPECT_EQ(copied.InitialName(u" (copy)", 100), u"Holiday (copy)");
    EXPECT_FALSE(edited.IsNew());
    EXPECT_EQ(edited.EditedId(), 1);
    EXPECT_TRUE(edited.IsReadOnly());
    EXPECT_EQ(edited.InitialName(u" (copy)", 100), u"Holiday");
}

TEST(ItemEditorResults, OnlySuccessEndsTheDialogAsSaved)
{
    struct Case
    {
        int result;
        SaveOutcome outcome;
        int endCode;
    };
    // Results 1 to 3 end the dialog with 1000 plus the result, and 4 asks the user first. The rows
    // 42 and -1 pin down that codes outside the known range keep the dialog open with end code 0.
    const Case cases[] = {
        {0, SaveOutcome::End, 1},          {1, SaveOutcome::End, 1001},     {2, SaveOutcome::End, 1002},
        {3, SaveOutcome::End, 1003},       {4, SaveOutcome::AskConflict, 0}, {5, SaveOutcome::StayOpen, 0},
        {6, SaveOutcome::StayOpen, 0},     {7, SaveOutcome::StayOpen, 0},   {8, SaveOutcome::StayOpen, 0},
        {9, SaveOutcome::StayOpen, 0},     {42, SaveOutcome::StayOpen, 0},  {-1, SaveOutcome::StayOpen, 0},
    };
    for (const Case& c : cases) {
        const SaveReaction reaction = ReactToSaveResult(c.result);
        EXPECT_EQ(reaction.outcome, c.outcome) << c.result;
        EXPECT_EQ(reaction.endCode, c.endCode) << c.result;
    }
    EXPECT_EQ(ReactToConflictAnswer(true).outcome, SaveOutcome::StayOpen);
    // 1000 is kEndCodeDuplicateRefused, which FollowUpForItemDialog answers with
    // RefreshThenRefill, so the list reloads its data before it is filled again.
    EXPECT_EQ(ReactToConflictAnswer(false).endCode, 1000);
}

TEST_F(ItemEditor, ANewItemIsCreatedAfterTheLargestPosition)
{
    CItemEditor<qmt_data::ILeaveType> editor(&data, nullptr, true, false);
    qmt_data::ILeaveType* scratch = editor.CreateScratch();
    ASSERT_NE(scratch, nullptr);
    scratch->SetName(u"Parental");
    EXPECT_EQ(editor.Save(&rest, scratch, u"Create", u"Update"), 0);
    // ASSERT rather than EXPECT, since posts[0] below must exist.
    ASSERT_EQ(rest.posts.size(), 1u);
    EXPECT_EQ(rest.posts[0].description, u"Create");
    const std::u16string& json = rest.posts[0].changes;
    EXPECT_NE(json.find(u"\"leave_type\":{\"c\":["), std::u16string::npos) << Narrow(json);
    EXPECT_NE(json.find(u"\"position\":4"), std::u16string::npos) << "largest 3, plus 1: " << Narrow(json);
    // No "u" section may appear: a new item belongs among the created ones only.
    EXPECT_EQ(json.find(u"\"u\""), std::u16string::npos);
}

// A save's document owns what it posts: the items a save adds besides its
// own are released once the post is done, whatever the service answered.
TEST_F(ItemEditor, ASaveReleasesTheItemsItAddedAfterThePost)
{
    // Stands in for an item added by a save and counts its releases instead of freeing anything,
    // which lets the test keep it on the stack. Its key and JSON are what the posted document is
    // searched for.
    class CountedItem final : public qmt_data::IItem
    {
    public:
        explicit CountedItem(int& releases) : m_releases(releases) {}
        qmt_data::IData* GetData() override { return nullptr; }
        void SetID(std::int32_t) override {}
        std::int32_t GetID() override { return 7; }
        bool References(qmt_data::IItem*) override { return false; }
        const char16_t* GetTypeKey() override { return u"note"; }
        const char16_t* ToJSONString() override { return u"{\"id\": 7}"; }
        const char16_t* ToJSONString(std::int32_t) override { return ToJSONString(); }
        void ReleaseIfDetached() override { ++m_releases; }

    private:
        int& m_releases;
    };
    // One accepted and one refused post, because the release must not depend on the result.
    for (const int result : {0, 5}) {
        rest.result = result;
        int releases = 0;
        CountedItem added(releases);
        CItemEditor<qmt_data::ILeaveType> editor(&data, nullptr, true, false);
        qmt_data::ILeaveType* scratch = editor.CreateScratch();
        ASSERT_NE(scratch, nullptr);
        scratch->SetName(u"Parental");
        EXPECT_EQ(editor.Save(&rest, scratch, u"Create", u"Update",
                              [&](qmt_rest::CScheduleDataChanges& changes) {
                                  // The callback receives the document before it is posted, so the
                                  // extra item travels in the same post as the scratch item.
                                  qmt_rest::CScheduleDataChanges::AddItem(changes.created, &added);
                              }),
                  result);
        // Exactly one release: 0 would leave the item unreleased, 2 would release it twice.
        EXPECT_EQ(releases, 1) << "result " << result;
        ASSERT_FALSE(rest.posts.empty());
        // Posts pile up over both rounds, so back() is this round's. The item writes a space after
        // its colon and the expected text has none: the document is compact, not a verbatim copy
        // of the item's string.
        EXPECT_NE(rest.posts.back().changes.find(u"\"note\":{\"c\":[{\"id\":7}]}"), std::u16string::npos)
            << "what the save added is posted with it: " << Narrow(rest.posts.back().changes);
    }
}

// Every kind's editor makes its new item in the kind's own collection and
// posts it under the kind's key, after the largest position of the kind's
// items: the first item of an empty kind comes at 1.
TEST_F(ItemEditor, ANewItemOfEveryKindIsPostedUnderItsKey)
{
    // Item cannot be deduced from the arguments, hence the save.operator()<...> calls below. A
    // failing ASSERT returns from the lambda only, so the remaining kinds are still tried.
    const auto save = [this]<typename Item>(std::u16string_view key, int position) {
        // Without this the size check and posts[0] would see the posts of the kinds saved before.
        rest.posts.clear();
        CItemEditor<Item> editor(&data, nullptr, true, false);
        Item* scratch = editor.CreateScratch();
        EXPECT_NE(scratch, nullptr) << Narrow(key);
        EXPECT_EQ(editor.Save(&rest, scratch, u"Create", u"Update"), 0) << Narrow(key);
        ASSERT_EQ(rest.posts.size(), 1u) << Narrow(key);
        const std::u16string& posted = rest.posts[0].changes;
        // Found at 0 means the document opens with this key, so no other kind comes before it.
        EXPECT_EQ(posted.find(u"{\"" + std::u16string(key) + u"\":{\"c\":[{"), 0u) << Narrow(posted);
        // The comma closes the number; otherwise position 1 would also match 10 or 12.
        const std::string expected = "\"position\":" + std::to_string(position) + ",";
        EXPECT_NE(Narrow(posted).find(expected), std::string::npos) << expected << " in " << Narrow(posted);
    };
    save.operator()<qmt_data::ILeaveType>(u"leave_type", 4); // largest 3
    save.operator()<qmt_data::IShiftType>(u"shift_type", 1); // none yet
    save.operator()<qmt_data::IShiftCycle>(u"shift_cycle", 2);
    save.operator()<qmt_data::ISurchargeType>(u"surcharge_type", 1);
    save.operator()<qmt_data::IWorkingTimeModel>(u"working_time_model", 1);
    save.operator()<qmt_data::IWorkplace>(u"workplace", 1);
}

// Only the name is set on the scratch item. The no_absence flag and position 2 in the post must
// therefore come from the edited item, and a scratch that started blank would fail here.
TEST_F(ItemEditor, AnEditKeepsTheFieldsTheDialogDoesNotShow)
{
    rest.result = 5;
    CItemEditor<qmt_data::ILeaveType> editor(&data, LeaveType(1), false, false);
    qmt_data::ILeaveType* scratch = editor.CreateScratch();
    scratch->SetName(u"Vacation");
    EXPECT_EQ(editor.Save(&rest, scratch, u"Create", u"Update"), 5) << "the result as the client gave it";
    ASSERT_EQ(rest.posts.size(), 1u);
    EXPECT_EQ(rest.posts[0].description, u"Update");
    const std::u16string& json = rest.posts[0].changes;
    for (const char16_t* part : {u"\"leave_type\":{\"u\":[", u"\"id\":1", u"\"name\":\"Vacation\"",
                                 u"\"no_absence\":true", u"\"position\":2"})
        EXPECT_NE(json.find(part), std::u16string::npos) << Narrow(part) << " in " << Narrow(json);
    // The edit goes to the scratch item, so the live item still has its old name after the post.
    EXPECT_EQ(std::u16string(LeaveType(1)->GetName()), u"Holiday") << "the data module is left alone";
}

TEST_F(ItemEditor, ADeletionSendsTheItemAloneUnderItsKey)
{
    EXPECT_EQ(PostDeletion(&rest, LeaveType(5), u"Delete"), 0);
    ASSERT_EQ(rest.posts.size(), 1u);
    // The whole document is compared: a deletion carries the bare id, with no fields of the item
    // and no other section.
    EXPECT_EQ(rest.posts[0].changes, u"{\"leave_type\":{\"d\":[5]}}");
    // Only a result other than 0 is required, because 0 would be read as success and end a dialog
    // as if the item were gone.
    EXPECT_NE(PostDeletion(&rest, nullptr, u"Delete"), 0);
    EXPECT_NE(PostDeletion(nullptr, LeaveType(5), u"Delete"), 0) << "no client is no success";
}

} // namespace
