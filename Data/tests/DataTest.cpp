/*
 * Exercises the data module as a whole: loading and updating, the calls to listeners, the last
 * error and the rights of the current user. Load replaces what is there and clears it first, which
 * also forgets the current user, so the tests call SetCurrentUser again after it. That call takes
 * the collaborator's own permit from the loaded data or, if there is none, a built-in one made
 * from its arguments. Apply changes the data in place and returns a log that the caller releases,
 * or null on failure.
 */
#include "TestSupport.h"
#include "UserPermit.h"

#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace qmt_data;
using test_support::ListenerRecord;

namespace {

// Permit 1 belongs to collaborator 7 and is restricted. Tests can thus tell it from the built-in
// permit, which has the id -1 and the rights passed in.
const char16_t* kDocument =
    u"{\"user_specification\": {\"cu\": [{\"id\": 1, \"collaborator_id\": 7, \"rights\": "
    u"\"restricted\", \"description\": \"Own\"}]}, \"workplace\": {\"cu\": [{\"id\": 1}]}}";

// Two clients in one process each apply answers to their own data module on
// their own thread; the item text one of them holds must not be taken over by
// the other's call on an item of the same class (the transaction log of an
// update copies the old text this way).
TEST(Data, ItemTextOfOneThreadSurvivesACallInAnotherThread)
{
    // The two promises force the order: the first thread takes its text, the second does all its
    // work, and only then does the first read the text again.
    std::promise<void> taken;
    std::promise<void> otherDone;
    std::u16string seen;
    std::thread first([&] {
        CData data;
        const bool loaded = data.Load(u"{\"employee\": {\"cu\": [{\"id\": 1, \"note\": \"first\"}]}}", true,
                                      nullptr, nullptr);
        // Only the pointer is kept here. The text is copied after the wait, while this thread's
        // CData is still alive.
        const char16_t* text = loaded ? data.GetEmployees()->GetAt(0)->ToJSONString() : u"not loaded";
        taken.set_value();
        otherDone.get_future().wait();
        seen = text;
    });
    taken.get_future().wait();
    std::thread second([] {
        CData data;
        // The longer note makes sure that a buffer shared by both threads would visibly change.
        if (data.Load(u"{\"employee\": {\"cu\": [{\"id\": 2, \"note\": \"second, a longer note than the "
                      u"first\"}]}}",
                      true, nullptr, nullptr))
            data.GetEmployees()->GetAt(0)->ToJSONString();
    });
    // The second thread must have ended before the first is let go on, and the first before seen
    // is read; otherwise the check could pass by chance or race with the write.
    second.join();
    otherDone.set_value();
    first.join();
    EXPECT_NE(seen.find(u"\"note\": \"first\""), std::u16string::npos) << AsciiFromWide(seen.c_str());
}

TEST(Data, ClearTellsListenersOnlyWhenSomethingWasLoaded)
{
    CData data;
    ListenerRecord record;
    data.AddListener(&ListenerRecord::Listener, &record);
    data.AddListener(&ListenerRecord::Listener, &record); // added twice: called twice
    data.Clear();
    EXPECT_TRUE(record.modes.empty());

    ASSERT_TRUE(data.Load(kDocument, true, nullptr, nullptr));
    ASSERT_TRUE(data.Load(kDocument, true, nullptr, nullptr));
    // The first load calls both registrations with 0. The second load clears the old data, which
    // gives 2 twice, and then reports the new data with 0 twice.
    EXPECT_EQ(record.modes, (std::vector<std::int32_t>{0, 0, 2, 2, 0, 0}));
    record.modes.clear();
    data.Clear();
    EXPECT_EQ(record.modes, (std::vector<std::int32_t>{2, 2}));
    EXPECT_FALSE(data.IsLoaded());
    EXPECT_EQ(data.GetWorkplaces()->GetCount(), 0);
    // Once the data is cleared, even a made-up type name is reported as changed.
    EXPECT_TRUE(data.IsDataTypeChanged(u"anything"));
}

TEST(Data, ApplyTellsWhichTypesChanged)
{
    CData data;
    ASSERT_TRUE(data.Load(kDocument, true, nullptr, nullptr));
    // Being named in the document is what counts: an empty list changes no workplace, yet the type
    // is reported.
    ASSERT_TRUE(
        test_support::ApplyDocument(data, u"{\"workplace\": {\"cu\": []}, \"timestamps\": {}}", false));
    EXPECT_TRUE(data.IsDataTypeChanged(u"workplace"));
    EXPECT_TRUE(data.IsDataTypeChanged(u"timestamps"));
    EXPECT_FALSE(data.IsDataTypeChanged(u"employee"));
    // Type names are compared with their letter case, and a null name is simply not changed.
    EXPECT_FALSE(data.IsDataTypeChanged(u"Workplace"));
    EXPECT_FALSE(data.IsDataTypeChanged(nullptr));
}

TEST(Data, ApplyOnEmptyDataMarksItLoaded)
{
    CData data;
    // An update needs no earlier Load; it leaves the module loaded just as a full document would.
    ASSERT_TRUE(test_support::ApplyDocument(data, u"{\"workplace\": {\"cu\": [{\"id\": 4}]}}", true));
    EXPECT_TRUE(data.IsLoaded());
    EXPECT_EQ(data.GetWorkplaces()->GetCount(), 1);
}

TEST(Data, FailedLoadLeavesNothingAndKeepsTheErrorAfterLaterSuccess)
{
    CData data;
    ListenerRecord record;
    data.AddListener(&ListenerRecord::Listener, &record);
    // An array is valid JSON but not the object that a document has to be, so it gets the same
    // error as broken text.
    EXPECT_FALSE(data.Load(u"[]", true, nullptr, nullptr));
    EXPECT_FALSE(data.IsLoaded());
    EXPECT_FALSE(data.IsLoading());
    EXPECT_EQ(data.GetLastErrorCode(), ErrorInvalidJson);
    EXPECT_EQ(std::u16string(data.GetLastErrorMessage()), u"Invalid JSON string.");
    EXPECT_TRUE(record.modes.empty());

    // The workplace is fine by itself; the unknown key "x" makes the whole document fail.
    EXPECT_FALSE(data.Load(u"{\"workplace\": {\"cu\": [{\"id\": 1}]}, \"x\": {}}", true, nullptr, nullptr));
    EXPECT_EQ(data.GetWorkplaces()->GetCount(), 0); // the failed load is cleared

    ASSERT_TRUE(data.Load(kDocument, true, nullptr, nullptr));
    // Success does not reset the last error, so callers have to go by the result of Load and not
    // by this code.
    EXPECT_EQ(data.GetLastErrorCode(), ErrorUnknownKey);
}

TEST(Data, EmptyDocumentSucceedsWithoutTellingAnyone)
{
    CData data;
    ListenerRecord record;
    data.AddListener(&ListenerRecord::Listener, &record);
    // An empty or null text is a success with nothing to do: the module stays unloaded and no
    // listener is called.
    EXPECT_TRUE(data.Load(u"", true, nullptr, nullptr));
    EXPECT_TRUE(data.Load(nullptr, false, nullptr, nullptr));
    ITransactionLog* log = data.Apply(u"", true, nullptr, nullptr);
    // The log is empty but not null, because null is the sign of a failed update.
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetCreatedTypeCount(false), 0);
    log->Release();
    EXPECT_TRUE(record.modes.empty());
    EXPECT_FALSE(data.IsLoading());
    EXPECT_FALSE(data.IsLoaded());
}

TEST(Data, SetCurrentUserPicksTheOwnPermitOrTheBuiltInOne)
{
    CData data;
    // The administrator flag outweighs the read-only rights passed along with it.
    data.SetCurrentUser(7, true, RightsReadOnly);
    // The collaborator id is -1 until data is loaded, although the permit itself already names 7.
    EXPECT_EQ(data.GetCurrentCollaboratorID(), -1); // nothing loaded yet
    ASSERT_NE(data.GetCurrentUser(), nullptr);
    EXPECT_EQ(data.GetCurrentUser()->GetCollaboratorID(), 7);
    EXPECT_TRUE(data.IsCurrentUserFull());

    data.SetCurrentUser(7, false, RightsReadOnly);
    EXPECT_TRUE(data.IsCurrentUserReadOnlyRights());
    EXPECT_EQ(data.GetCurrentUser()->GetID(), -1);

    ASSERT_TRUE(data.Load(kDocument, true, nullptr, nullptr));
    EXPECT_EQ(data.GetCurrentUser(), nullptr); // Clear forgets the current user
    // The full rights passed here have no effect, since the collaborator's own permit is found and
    // says restricted.
    data.SetCurrentUser(7, false, RightsFull);
    IUserPermit* own = data.GetUserPermits()->GetByID(1);
    EXPECT_EQ(data.GetCurrentUser(), own);
    EXPECT_TRUE(data.IsCurrentUserRestricted());
    EXPECT_EQ(data.GetCurrentCollaboratorID(), 7);

    // The built-in permit is reset to the defaults each time.
    data.SetCurrentUser(8, false, RightsReadOnly);
    data.GetCurrentUser()->SetDescription(u"changed");
    data.GetCurrentUser()->SetCategory(3, true);
    data.SetCurrentUser(9, true, RightsRestricted);
    EXPECT_EQ(std::u16string(data.GetCurrentUser()->GetDescription()), u"");
    EXPECT_FALSE(data.GetCurrentUser()->HasCategory(3));
    EXPECT_EQ(data.GetCurrentCollaboratorID(), 9);
}

TEST(Data, DeletingTheCurrentUsersPermitLeavesNoCurrentUser)
{
    CData data;
    ASSERT_TRUE(data.Load(kDocument, true, nullptr, nullptr));
    data.SetCurrentUser(7, false, RightsFull);
    // Without this the test would prove nothing: the current user must be the very item that is
    // deleted next.
    ASSERT_EQ(data.GetCurrentUser(), data.GetUserPermits()->GetByID(1));
    // A failed update after the deletion still asks about the current user
    // while it tells the views; nothing may point into the freed item.
    ITransactionLog* log = data.Apply(u"{\"user_specification\": {\"d\": [{\"id\": 1}]}, \"bogus\": {}}",
                                      true, nullptr, nullptr);
    // The unknown key fails the update, but the deletion is not taken back.
    EXPECT_EQ(log, nullptr);
    EXPECT_EQ(data.GetUserPermits()->GetCount(), 0);
    EXPECT_EQ(data.GetCurrentUser(), nullptr);
    EXPECT_EQ(data.GetCurrentCollaboratorID(), -1);
    EXPECT_FALSE(data.IsCurrentUserRestricted());

    // Deleting another permit keeps the current user.
    ASSERT_TRUE(data.Load(kDocument, true, nullptr, nullptr));
    // Collaborator 8 has no permit in the document, so the current user is the built-in permit,
    // which the deletion does not touch.
    data.SetCurrentUser(8, false, RightsReadOnly);
    IUserPermit* builtIn = data.GetCurrentUser();
    ASSERT_TRUE(test_support::ApplyDocument(data, u"{\"user_specification\": {\"d\": [{\"id\": 1}]}}", true));
    EXPECT_EQ(data.GetCurrentUser(), builtIn);
}

struct AccessCase
{
    bool hasUser;
    std::int32_t rights;
    // This is true whenever writing is not generally allowed, so also for restricted users,
    // unknown rights or no user at all. readOnlyRights is true for RightsReadOnly alone.
    bool readOnly;
    bool full;
    bool readOnlyRights;
    bool restricted;
    std::int32_t groupLevel;
    std::int32_t employeeLevel;
};

TEST(Data, AccessFollowsTheCurrentUsersRights)
{
    // Without a current user, and with rights the module does not know,
    // access is read-only.
    const AccessCase cases[] = {
        {false, 0, true, false, false, false, AccessReadOnly, AccessReadOnly},
        {true, RightsFull, false, true, false, false, AccessReadWrite, AccessReadWrite},
        {true, RightsReadOnly, true, false, true, false, AccessReadOnly, AccessReadOnly},
        {true, RightsRestricted, true, false, false, true, -1, AccessReadOnly},
        {true, 5, true, false, false, false, AccessReadOnly, AccessReadOnly},
        {true, -1, true, false, false, false, AccessReadOnly, AccessReadOnly},
    };
    for (const AccessCase& c : cases) {
        CData data;
        if (c.hasUser)
            data.SetCurrentUser(3, false, c.rights);
        const auto index = &c - cases;
        EXPECT_EQ(data.IsCurrentUserReadOnly(), c.readOnly) << "case " << index;
        EXPECT_EQ(data.IsCurrentUserFull(), c.full) << "case " << index;
        EXPECT_EQ(data.IsCurrentUserReadOnlyRights(), c.readOnlyRights) << "case " << index;
        EXPECT_EQ(data.IsCurrentUserRestricted(), c.restricted) << "case " << index;
        // A null group will do here because no row needs an entry: the rights decide alone, and a
        // restricted user gets -1.
        EXPECT_EQ(data.GetGroupAccessLevel(nullptr), c.groupLevel) << "case " << index;
        EXPECT_EQ(data.UnrestrictedEmployeeAccessLevel(), c.employeeLevel) << "case " << index;
    }
}

TEST(Data, AccessLevelNames)
{
    CData data;
    // Numbers outside 0 to 2 are named "none" instead of failing.
    const std::pair<std::int32_t, std::u16string> cases[] = {
        {0, u"none"}, {1, u"read-only"}, {2, u"read-and-write"}, {5, u"none"}, {-1, u"none"}};
    for (const auto& [level, name] : cases)
        EXPECT_EQ(std::u16string(data.GetAccessLevelName(level)), name);
}

TEST(Data, LoadedHandlerRunsBeforeTheListeners)
{
    struct Order
    {
        std::vector<std::string> calls;
    } order;
    CData data;
    // Neither lambda captures anything; both reach the shared list through the context pointer, so
    // the order of the calls can be compared.
    data.SetLoadedHandler([](void* context) { static_cast<Order*>(context)->calls.push_back("loaded"); },
                          &order);
    data.AddListener(
        [](void* context, std::int32_t) { static_cast<Order*>(context)->calls.push_back("listener"); },
        &order);
    ASSERT_TRUE(data.Load(kDocument, false, nullptr, nullptr));
    EXPECT_EQ(order.calls, (std::vector<std::string>{"loaded", "listener"}));
}

} // namespace
