// The undo list without a service: the question a restricted user is asked
// before undoing the creation of employees, the limit of the stack, the
// reverse change built from the data module's transaction logs, and what an
// undo or a redo posts and does with each result of the post.

#include <AppEvents.h>
#include <Data.h>
#include <MasterDataTestData.h>
#include <MessageBox.h>
#include <RestTestSupport.h>
#include <Settings.h>
#include <UndoList.h>
#include <gtest/gtest.h>
#include <qmt_data_item.h>
#include <qmt_data_transaction_log.h>
#include <string>
#include <vector>

using namespace qmt_platform;

namespace {

// A log of one change that created the given number of employees.
class CreatedEmployeesLog final : public qmt_data::ITransactionLog
{
public:
    // The count drives the type count, the id count and the ids below: 0 makes a log that reports
    // no created type, 2 makes one type with the ids 10 and 11.
    explicit CreatedEmployeesLog(std::int32_t count) : m_count(count) {}
    std::int32_t GetCreatedTypeCount(bool) override { return m_count > 0 ? 1 : 0; }
    std::int32_t GetUpdatedTypeCount() override { return 0; }
    std::int32_t GetDeletedTypeCount() override { return 0; }
    std::int32_t GetCreatedType(std::int32_t, char16_t* buffer, std::int32_t length, bool) override
    {
        const std::u16string key = u"employee";
        // The terminator needs a place too: the key has 8 characters, so a buffer of 8 is refused
        // with 0 and 9 is the smallest that works.
        if (length <= std::int32_t(key.size()))
            return 0;
        key.copy(buffer, key.size());
        // The copy method of std::u16string writes no terminating zero, so it is added by hand.
        buffer[key.size()] = 0;
        return std::int32_t(key.size());
    }
    std::int32_t GetUpdatedType(std::int32_t, char16_t*, std::int32_t) override { return 0; }
    std::int32_t GetDeletedType(std::int32_t, char16_t*, std::int32_t) override { return 0; }
    std::int32_t GetCreatedIDCount(const char16_t* typeKey, bool) override
    {
        // Compared by content, not by pointer. Another key gives 0, so that GetCreatedIDs writes
        // nothing for it.
        return std::u16string(typeKey) == u"employee" ? m_count : 0;
    }
    std::int32_t GetUpdatedCount(const char16_t*) override { return 0; }
    std::int32_t GetDeletedIDCount(const char16_t*) override { return 0; }
    std::int32_t GetCreatedIDs(const char16_t* typeKey, std::int32_t* ids, bool) override
    {
        // No buffer length is passed: the caller must have made room for as many ids as
        // GetCreatedIDCount reports.
        const std::int32_t count = GetCreatedIDCount(typeKey, true);
        for (std::int32_t i = 0; i < count; ++i)
            ids[i] = 10 + i;
        return count;
    }
    std::int32_t GetUpdatedJSON(const char16_t*, std::int32_t, char16_t*, std::int32_t) override { return 0; }
    std::int32_t GetDeletedIDs(const char16_t*, std::int32_t*) override { return 0; }
    std::int32_t GetFirstCreatedID(const char16_t* typeKey) override
    {
        // The same first id as GetCreatedIDs writes; 0 stands for none.
        return GetCreatedIDCount(typeKey, true) > 0 ? 10 : 0;
    }
    // The log deletes itself, so it must come from new and must not be touched after this call.
    void Release() override { delete this; }

private:
    std::int32_t m_count;
};

// Each case puts two items on a fresh list and undoes the upper one, then compares the question,
// the number of posts, the result and what is left on both stacks.
TEST(UndoList, RestrictedUserIsWarnedBeforeUndoingCreatedEmployees)
{
    qmt_rest::test::EnsureApplication();
    // Marks a case whose list gets a null client. Undo then has to return 5, the default of the
    // result member.
    constexpr int kNoClient = -1;
    struct Case
    {
        const char* name;
        std::int32_t rights;
        std::int32_t createdEmployees;
        bool asked;
        int answer = IDNO;
        int posted = kNoClient; // the post's result
        int result = 5;
        bool emptied = false; // the whole list after the undo
    };
    // The values after the asked flag are, in order, the answer, the post's result, the result of
    // Undo and the emptied flag. So IDYES, 7, 7 is a Yes whose post returns 7 and whose undo
    // passes that 7 on. The first four cases keep the defaults and run without a client.
    const Case cases[] = {
        {"restricted, employees created", qmt_data::RightsRestricted, 2, true},
        {"restricted, one employee created", qmt_data::RightsRestricted, 1, true},
        {"restricted, nothing of employees", qmt_data::RightsRestricted, 0, false},
        {"full rights", qmt_data::RightsFull, 2, false},
        {"restricted, Yes: the list is emptied once the service took the undo", qmt_data::RightsRestricted, 2,
         true, IDYES, 0, 0, true},
        {"restricted, Yes, the post fails: nothing is emptied", qmt_data::RightsRestricted, 2, true, IDYES, 7,
         7},
        {"restricted, No: nothing is posted", qmt_data::RightsRestricted, 2, true, IDNO, 0, 5},
        {"full rights: undone without emptying", qmt_data::RightsFull, 2, false, IDNO, 0, 0},
    };
    for (const Case& c : cases) {
        qmt_data::CData data;
        data.SetCurrentUser(7, false, c.rights);
        masterdata_test::CRecordingRest rest;
        rest.result = c.posted;
        CUndoList list(c.posted == kNoClient ? nullptr : &rest, &data, nullptr, nullptr);
        // This lower item is never undone itself. It is there to tell emptying the whole list,
        // which leaves 0 items, from removing only the undone one, which leaves 1.
        list.PushUndoItem(new CScheduleDataUndoItem(u"Earlier", new CreatedEmployeesLog(0)), true, false);
        list.PushUndoItem(new CScheduleDataUndoItem(u"New staff", new CreatedEmployeesLog(c.createdEmployees)),
                          true, false);
        std::vector<MessageBoxRequest> boxes;
        // The hook records each request and answers it with the case's answer, so that the test
        // does not wait for a user.
        CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return c.answer;
        });
        // Without a client nothing can be posted: every path fails.
        EXPECT_EQ(list.Undo(), c.result) << c.name;
        // An ASSERT, because the checks below read the first box and must not run on an empty
        // vector.
        ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            EXPECT_EQ(boxes[0].stringId, 2120) << c.name;
            EXPECT_EQ(boxes[0].icon, MessageIcon::Warning) << c.name;
            EXPECT_EQ(boxes[0].buttons, MessageButtons::YesNo) << c.name;
            EXPECT_EQ(boxes[0].defaultCode, IDNO) << "Enter must not confirm the loss: " << c.name;
        }
        // One post is expected only when a client exists and the question was either not asked or
        // answered with Yes. In the other cases the recorder must have seen nothing.
        EXPECT_EQ(rest.posts.size(), c.asked && c.answer != IDYES ? 0u : (c.posted == kNoClient ? 0u : 1u))
            << c.name;
        // Of the two items none is left when the list is emptied, one after a plain undo with
        // result 0, and both after any other result, such as the Yes whose post returns 7.
        const std::size_t undoLeft = c.emptied ? 0u : (c.result == 0 ? 1u : 2u);
        EXPECT_EQ(list.UndoItems().size(), undoLeft) << "the item stays unless undone: " << c.name;
        // Emptying covers the redo stack as well: after that undo there is nothing to redo
        // although the result is 0.
        EXPECT_EQ(list.CanRedo(), c.result == 0 && !c.emptied) << c.name;
    }
}

TEST(UndoList, LimitDropsTheOldestOnlyWhenPositive)
{
    struct Case
    {
        int limit;
        std::size_t kept;
        const char16_t* oldest;
    };
    // Five items named 0 to 4 are pushed. Limit 3 drops 0 and 1, so 2 is the oldest; limit 1 keeps
    // only 4; 0 and -1 mean no limit and keep all five.
    const Case cases[] = {{3, 3, u"2"}, {0, 5, u"0"}, {-1, 5, u"0"}, {1, 1, u"4"}};
    for (const Case& c : cases) {
        CSettings settings;
        settings.SetInt("UndoLimit", c.limit);
        // Only the settings are given: pushing an item has to work without a client, data or
        // events.
        CUndoList list(nullptr, nullptr, &settings, nullptr);
        // Each item is named after its turn, so that the front item shows which ones were dropped.
        for (int i = 0; i < 5; ++i)
            list.PushUndoItem(
                new CScheduleDataUndoItem(std::u16string(1, char16_t(u'0' + i)), new CreatedEmployeesLog(0)),
                true, false);
        ASSERT_EQ(list.UndoItems().size(), c.kept) << "limit " << c.limit;
        EXPECT_EQ(list.UndoItems().front()->GetDescription(), c.oldest) << "limit " << c.limit;
    }
}

// A small schedule: shift type 5, employee 1 with notes 30 and 34 and absence 70.
const char16_t* const kUndoSchedule = uR"({
  "leave_type": {"cu": [{"id": 2, "name": "Sick", "short_name": "S", "position": 1}]},
  "shift_type": {"cu": [{"id": 5, "name": "Early", "short_name": "E", "position": 1}]},
  "employee": {"cu": [{"id": 1, "firstname": "Ada", "lastname": "Abel", "position": 1}]},
  "note": {"cu": [{"id": 30, "employee_id": 1, "date": "2024-01-02", "text": "Call"},
                   {"id": 34, "employee_id": 1, "date": "2024-01-09", "text": "Gone"}]},
  "absence": {"cu": [{"id": 70, "employee_id": 1, "leave_type_id": 2, "date": "2024-01-03", "plan_type": 1}]}
})";

// The log of the service's answer to a change, as the client receives it.
qmt_data::ITransactionLog* Applied(qmt_data::CData& data, const char16_t* answer)
{
    // Applying also changes the data itself, so a later answer in the same test meets the schedule
    // the earlier one left. ReverseChangeOfEachKindOfChange releases the log itself; the other
    // tests hand it to an undo item.
    return data.Apply(answer, false, nullptr, nullptr);
}

// Every case applies one answer to a freshly loaded schedule and builds the reverse from the log
// alone, with no undo list involved. Created items turn into ids under "d", updated ones into
// their earlier objects under "u", and deleted ones into ids under "ud".
TEST(UndoList, ReverseChangeOfEachKindOfChange)
{
    struct Case
    {
        const char* what;
        const char16_t* answer;
        std::u16string reverse; // compact; $EARLY: shift type 5 as it was before the answer
    };
    // In the case of the new employee, absence 72 belongs to employee 42 and needs no entry, since
    // deleting 42 takes it along. Absence 73 belongs to employee 1, who stays, so it is listed.
    const Case cases[] = {
        {"two employees created: one member with both ids",
         uR"({"employee": {"cu": [{"id": 40, "firstname": "Bo", "lastname": "Berg", "user_request": 1},
                                  {"id": 41, "firstname": "Cy", "lastname": "Cole", "user_request": 1}]}})",
         uR"({"employee":{"d":[40,41]}})"},
        {"notes and absences: the keys in ascending order",
         uR"({"note": {"cu": [{"id": 31, "employee_id": 1, "date": "2024-01-04", "text": "Ask", "user_request": 1}]},
             "absence": {"cu": [{"id": 71, "employee_id": 1, "leave_type_id": 2, "date": "2024-01-05",
                                 "plan_type": 1, "user_request": 1}]}})",
         uR"({"absence":{"d":[71]},"note":{"d":[31]}})"},
        {"an updated shift type: its earlier object",
         uR"({"shift_type": {"cu": [{"id": 5, "name": "Late", "short_name": "L", "position": 1, "user_request": 1}]}})",
         uR"({"shift_type":{"u":[$EARLY]}})"},
        {"a deleted note: its id to restore",
         uR"({"note": {"d": [{"id": 30, "user_request": 1}]}})",
         uR"({"note":{"ud":[30]}})"},
        {"created, updated and deleted of one key: d, u, ud",
         uR"({"note": {"cu": [{"id": 32, "employee_id": 1, "date": "2024-01-06", "text": "New", "user_request": 1},
                              {"id": 30, "employee_id": 1, "date": "2024-01-02", "text": "Later", "user_request": 1}],
                      "d": [{"id": 34, "user_request": 1}]}})",
         uR"({"note":{"d":[32],"u":[{"date":"2024-01-02","employee_id":1,"id":30,"text":"Call"}],"ud":[34]}})"},
        {"the absences of a new employee go with it, another employee's stay listed",
         uR"({"employee": {"cu": [{"id": 42, "firstname": "Di", "lastname": "Dahl", "user_request": 1}]},
             "absence": {"cu": [{"id": 72, "employee_id": 42, "leave_type_id": 2, "date": "2024-01-05",
                                 "plan_type": 1, "user_request": 1},
                                {"id": 73, "employee_id": 1, "leave_type_id": 2, "date": "2024-01-05",
                                 "plan_type": 1, "user_request": 1}]}})",
         uR"({"absence":{"d":[73]},"employee":{"d":[42]}})"},
        {"items the answer does not mark are not the user's change",
         uR"({"note": {"cu": [{"id": 33, "employee_id": 1, "date": "2024-01-07", "text": "Other"}]},
             "employee": {"cu": [{"id": 43, "firstname": "Ed", "lastname": "Eck", "user_request": 1}]}})",
         uR"({"employee":{"d":[43]}})"},
    };
    for (const Case& c : cases) {
        qmt_data::CData data;
        ASSERT_TRUE(data.Load(kUndoSchedule, false, nullptr, nullptr)) << c.what;
        std::u16string expected = c.reverse;
        // The placeholder of 6 characters is filled in before the answer is applied. Afterwards
        // shift type 5 is named Late, and the expected text would hold the new object instead of
        // the earlier one.
        if (const std::size_t at = expected.find(u"$EARLY"); at != std::u16string::npos)
            expected.replace(at, 6, data.GetShiftTypes()->GetByID(5)->ToJSONString());
        qmt_data::ITransactionLog* log = Applied(data, c.answer);
        ASSERT_NE(log, nullptr) << c.what;
        EXPECT_EQ(masterdata_test::Compact(BuildReverseChange(*log)), masterdata_test::Compact(expected))
            << c.what;
        // The log is released only after the comparison, as BuildReverseChange reads from it.
        log->Release();
    }
}

// A client that records the posts, answers with the chosen result and, on
// success, applies the chosen answer and hands its log back as the service's
// answer would.
class CAnsweringRest final : public masterdata_test::CRecordingRest
{
public:
    // Only a reference is kept, so the data must outlive this client.
    explicit CAnsweringRest(qmt_data::CData& data) : m_data(data) {}
    // Applied by every successful post that asks for a log, and kept until a test replaces it. It
    // has to be set before the undo or redo it is meant for.
    std::u16string nextAnswer;

    int PostScheduleData(const char16_t* changes, const char16_t* description,
                         qmt_data::ITransactionLog** log) override
    {
        // The base class records the post and supplies the code. It gets a null log, so that the
        // only log handed back is the one made below.
        const int code = CRecordingRest::PostScheduleData(changes, description, nullptr);
        // With a code other than 0 neither the data nor the caller's log pointer is touched, as if
        // the service had refused the change.
        if (code == 0 && log != nullptr)
            *log = Applied(m_data, nextAnswer.c_str());
        return code;
    }

private:
    qmt_data::CData& m_data;
};

struct AnsweredUndoList
{
    AnsweredUndoList() : rest(data)
    {
        qmt_rest::test::EnsureApplication();
        EXPECT_TRUE(data.Load(kUndoSchedule, false, nullptr, nullptr));
        // The counter travels through the user pointer, since the callback captures nothing. Each
        // change of the list reported by the events adds one to it.
        events.Subscribe(
            qmt_app_api::AppEventUndoListChanged, [](void* user) { ++*static_cast<int*>(user); }, &fired, 0);
    }
    // A change with a description, as the client pushes it.
    void Change(const char16_t* description, const char16_t* answer)
    {
        // The answer is applied before the item is pushed, so the schedule already holds the
        // change and the item gets the log that can reverse it.
        list.PushUndoItem(new CScheduleDataUndoItem(description, Applied(data, answer)), true, true);
    }

    // The order of these members matters: the client refers to the data, and the list to the
    // client, the data, the settings and the events. Members are destroyed in reverse order, so
    // the list goes before the objects it points to.
    qmt_data::CData data;
    CSettings settings;
    CAppEvents events;
    CAnsweringRest rest;
    CUndoList list{&rest, &data, &settings, &events};
    int fired = 0;
};

// This answer and kNoteDeleted create and delete note 31, which kUndoSchedule lacks. The reverse
// of this one is "d" with 31, the reverse of the other "ud" with 31, so they can answer undo and
// redo in turn.
const char16_t* const kNewNote =
    uR"({"note": {"cu": [{"id": 31, "employee_id": 1, "date": "2024-01-04", "text": "Ask", "user_request": 1}]}})";
const char16_t* const kNoteDeleted = uR"({"note": {"d": [{"id": 31, "user_request": 1}]}})";

// An undo posts the reverse change without a description of its own; only 0
// moves the item to the redo stack. Any other result leaves both stacks as
// they were, and the refused duplicate alone is told with its message.
TEST(UndoList, UndoPostsTheReverseAndKeepsTheItemUnlessTheServiceTookIt)
{
    struct Case
    {
        int result;
        int message; // 0: none
    };
    // Result 4 alone brings a box, with string 2100. The other failures are returned to the caller
    // without a message.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 2100}, {5, 0}, {7, 0}};
    for (const Case& c : cases) {
        AnsweredUndoList rig;
        // The reverse of this item would restore note 30. The post of "d" with 31 expected below
        // therefore shows that the newest item was the one undone.
        rig.Change(u"Earlier", uR"({"note": {"d": [{"id": 30, "user_request": 1}]}})");
        rig.Change(u"New note", kNewNote);
        // The two changes above may have raised the event already, so only what the undo adds is
        // counted.
        const int fired = rig.fired;
        rig.rest.result = c.result;
        rig.rest.nextAnswer = kNoteDeleted;
        std::vector<MessageBoxRequest> boxes;
        CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return IDOK;
        });
        EXPECT_EQ(rig.list.Undo(), c.result) << c.result;
        ASSERT_EQ(rig.rest.posts.size(), 1u) << c.result;
        EXPECT_EQ(rig.rest.posts[0].changes, uR"({"note":{"d":[31]}})") << c.result;
        EXPECT_EQ(rig.rest.posts[0].description, u"") << "the reverse pushes no item of its own: " << c.result;
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u) << c.result;
        if (c.message) {
            EXPECT_EQ(boxes[0].stringId, c.message);
            EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
        }
        const bool taken = c.result == 0;
        // After result 0 the item New note has moved to the redo stack and Earlier is the last one
        // left. After any other result both remain, with New note still last.
        ASSERT_EQ(rig.list.UndoItems().size(), taken ? 1u : 2u) << c.result;
        EXPECT_EQ(rig.list.UndoItems().back()->GetDescription(), taken ? u"Earlier" : u"New note") << c.result;
        ASSERT_EQ(rig.list.RedoItems().size(), taken ? 1u : 0u) << c.result;
        if (taken) {
            EXPECT_EQ(rig.list.RedoItems().back()->GetDescription(), u"New note");
        }
        // An undo that was taken changes two stacks but raises a single event; a refused one
        // raises none.
        EXPECT_EQ(rig.fired - fired, taken ? 1 : 0) << c.result;
    }
}

// Undo and redo in turn: each posts the reverse of the last answer, the item
// keeps its description, a redo keeps the undo stack within its limit and
// only a new change empties the redo stack.
TEST(UndoList, UndoThenRedoPostTheReverseOfTheLastAnswer)
{
    AnsweredUndoList rig;
    // The limit is set before anything is pushed. The two changes below just fit, so nothing is
    // dropped until the redo.
    rig.settings.SetInt("UndoLimit", 2);
    rig.Change(u"Earlier", uR"({"note": {"d": [{"id": 30, "user_request": 1}]}})");
    rig.Change(u"New note", kNewNote);
    rig.rest.nextAnswer = kNoteDeleted;
    ASSERT_EQ(rig.list.Undo(), 0);
    // Another item pushed below the redo stack, as a change posted without
    // clearing it would; the redo then has to drop the oldest.
    rig.list.PushUndoItem(
        new CScheduleDataUndoItem(u"Kept apart", Applied(rig.data, uR"({"note": {"cu": [{"id": 36, "employee_id": 1,
            "date": "2024-01-08", "text": "Apart", "user_request": 1}]}})")),
        false, false);
    // The redo is answered with the creation of note 31, and the log of this answer is what the
    // next undo has to reverse.
    rig.rest.nextAnswer = kNewNote;
    // The undo stack holds Earlier and Kept apart at this point. The redo adds New note as the
    // third, and limit 2 drops Earlier.
    ASSERT_EQ(rig.list.Redo(), 0);
    ASSERT_EQ(rig.rest.posts.size(), 2u);
    // The undo was answered with the deletion of note 31, so its reverse restores that id instead
    // of creating a new note.
    EXPECT_EQ(rig.rest.posts[1].changes, uR"({"note":{"ud":[31]}})");
    EXPECT_EQ(rig.rest.posts[1].description, u"");
    ASSERT_EQ(rig.list.UndoItems().size(), 2u) << "the limit holds after a redo";
    EXPECT_EQ(rig.list.UndoItems().front()->GetDescription(), u"Kept apart");
    EXPECT_EQ(rig.list.UndoItems().back()->GetDescription(), u"New note");
    EXPECT_FALSE(rig.list.CanRedo());

    rig.rest.nextAnswer = kNoteDeleted;
    ASSERT_EQ(rig.list.Undo(), 0);
    // This reverse comes from the log of the redo, which created note 31 again.
    EXPECT_EQ(rig.rest.posts[2].changes, uR"({"note":{"d":[31]}})");
    EXPECT_TRUE(rig.list.CanRedo());
    // The client keeps this result to the end of the test, so the last undo below gets 7 as well.
    rig.rest.result = 7;
    EXPECT_EQ(rig.list.Redo(), 7);
    EXPECT_TRUE(rig.list.CanRedo()) << "a failed redo keeps its item";
    // A change is applied and pushed here without a post, so the failing client does not hold it
    // up.
    rig.Change(u"Another", kNewNote);
    EXPECT_FALSE(rig.list.CanRedo());
    EXPECT_EQ(rig.list.Undo(), 7) << "the client's answer, unchanged";
}

} // namespace
