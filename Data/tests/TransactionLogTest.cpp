/*
 * Checks what the log of an update reports about created, updated and deleted items, grouped by
 * item type. Each test loads a first document into a CData, applies a second one to it and
 * questions the log that Apply returns. The expected results hold the changes marked with
 * "user_request": 1 and leave out those without the mark or with 0. LogPtr owns each log and
 * releases it.
 */
#include "TransactionLog.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace qmt_data;

namespace {

using test_support::LogPtr;

// Reads up to the first zero character, so the buffer must hold a terminated text. What an
// earlier, longer text left behind it is ignored, and one buffer can serve several calls.
std::u16string Text(const std::vector<char16_t>& buffer)
{
    return std::u16string(buffer.data());
}

// One update changes item 1, creates item 2 and deletes item 1 again, the deletion with an
// explicit 0 as its mark. None of the three may show up in a count.
TEST(TransactionLog, UnmarkedChangesLeaveTheLogEmpty)
{
    CData data;
    ASSERT_TRUE(data.Load(u"{\"workplace\": {\"cu\": [{\"id\": 1}]}}", true, nullptr, nullptr));
    LogPtr log(data.Apply(
        u"{\"workplace\": {\"cu\": [{\"id\": 1, \"name\": \"x\"}, {\"id\": 2}], \"d\": [{\"id\": 1,"
        u" \"user_request\": 0}]}}",
        true, nullptr, nullptr));
    // A null log stands for a failed update, so a successful one with nothing to report must still
    // return a log.
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetCreatedTypeCount(false), 0);
    EXPECT_EQ(log->GetUpdatedTypeCount(), 0);
    EXPECT_EQ(log->GetDeletedTypeCount(), 0);
    // Without a created item there is no first ID and the answer is -1, while the list call
    // answers with the count 0.
    EXPECT_EQ(log->GetFirstCreatedID(nullptr), -1);
    EXPECT_EQ(log->GetCreatedIDs(u"workplace", nullptr, false), 0);
}

// The flag passed as true leaves out created items that refer to another item created by the same
// update; false counts them too.
TEST(TransactionLog, CreatedItemsThatReferToANewMasterAreDependants)
{
    CData data;
    // Installing replaces the employees collection, so it must come before Load puts employee 1
    // into it.
    test_support::InstallTestEmployees(data);
    ASSERT_TRUE(data.Load(u"{\"employee\": {\"cu\": [{\"id\": 1}]}}", true, nullptr, nullptr));
    LogPtr log(
        data.Apply(test_support::ReadFixture("new_employee_request.json").c_str(), false, nullptr, nullptr));
    ASSERT_NE(log, nullptr) << AsciiFromWide(data.GetLastErrorMessage());

    // The three types are "absence", "employee" and "fixed_shift". Both absences are dependants,
    // so their whole type drops out of the filtered count and two remain.
    EXPECT_EQ(log->GetCreatedTypeCount(false), 3);
    EXPECT_EQ(log->GetCreatedTypeCount(true), 2); // both absences depend on the new employee 40
    EXPECT_EQ(log->GetCreatedIDCount(u"absence", false), 2);
    EXPECT_EQ(log->GetCreatedIDCount(u"absence", true), 0);
    EXPECT_EQ(log->GetCreatedIDCount(u"fixed_shift", true), 1); // its employee is not new
    // GetCreatedIDs is told no array size; the array needs room for the count checked above, here
    // two.
    std::int32_t ids[2] = {};
    EXPECT_EQ(log->GetCreatedIDs(u"absence", ids, false), 2);
    EXPECT_EQ(std::vector<std::int32_t>(ids, ids + 2), (std::vector<std::int32_t>{401, 402}));
    EXPECT_EQ(log->GetCreatedIDCount(u"workplace", false), 0); // not marked
    EXPECT_EQ(log->GetFirstCreatedID(u"employee"), 40);
    EXPECT_EQ(log->GetFirstCreatedID(u"absence"), 401); // the first of two
    EXPECT_EQ(log->GetFirstCreatedID(nullptr), 401);    // "absence" is the first key
    // Type keys are matched with their letter case, so "Employee" finds nothing.
    EXPECT_EQ(log->GetFirstCreatedID(u"Employee"), -1);

    std::vector<char16_t> buffer(32);
    // The result is the length without the terminator. The index counts within the filtered list:
    // 0 is "absence" when everything is listed, but "employee" once dependants are left out.
    EXPECT_EQ(log->GetCreatedType(0, buffer.data(), 32, false), 7);
    EXPECT_EQ(Text(buffer), u"absence");
    EXPECT_EQ(log->GetCreatedType(0, buffer.data(), 32, true), 8);
    EXPECT_EQ(Text(buffer), u"employee");
    EXPECT_EQ(log->GetCreatedType(1, buffer.data(), 32, true), 11);
    EXPECT_EQ(Text(buffer), u"fixed_shift");
    // An index behind the last type or below zero gives 0.
    EXPECT_EQ(log->GetCreatedType(2, buffer.data(), 32, true), 0);
    EXPECT_EQ(log->GetCreatedType(-1, buffer.data(), 32, false), 0);

    // An exception created with its new shift-cycle assignment depends on it.
    CData cycles;
    ASSERT_TRUE(
        cycles.Load(u"{\"employee\": {\"cu\": [{\"id\": 1}]}, \"shift_cycle\": {\"cu\": [{\"id\": 1}]}}",
                    true, nullptr, nullptr));
    // The exception stands before the assignment it names, so this also needs references to work
    // against the order of the document. The reset releases the first log.
    log.reset(
        cycles.Apply(u"{\"shift_cycle_exception\": {\"cu\": [{\"id\": 61, \"shift_cycle_assignment_id\": 60,"
                     u" \"date\": \"2024-01-09\", \"user_request\": 1}]},"
                     u" \"shift_cycle_assignment\": {\"cu\": [{\"id\": 60, \"employee_id\": 1,"
                     u" \"shift_cycle_id\": 1, \"start\": \"2024-01-01\", \"user_request\": 1}]}}",
                     false, nullptr, nullptr));
    ASSERT_NE(log, nullptr) << AsciiFromWide(cycles.GetLastErrorMessage());
    EXPECT_EQ(log->GetCreatedIDCount(u"shift_cycle_exception", false), 1);
    // Exception 61 drops out because assignment 60 is new as well. The assignment stays, as its
    // employee and shift cycle were loaded earlier, which leaves one type.
    EXPECT_EQ(log->GetCreatedIDCount(u"shift_cycle_exception", true), 0);
    EXPECT_EQ(log->GetCreatedTypeCount(true), 1);
}

// An updated item is logged with its JSON text from before the change, a deleted one with its ID.
TEST(TransactionLog, KeepsOldTextsOfUpdatesAndIdsOfDeletions)
{
    CData data;
    ASSERT_TRUE(data.Load(u"{\"workplace\": {\"cu\": [{\"id\": 3, \"name\": \"Old\"}, {\"id\": 4}]}}", true,
                          nullptr, nullptr));
    LogPtr log(data.Apply(u"{\"workplace\": {\"cu\": [{\"id\": 3, \"name\": \"New\", \"user_request\": 1}],"
                          u" \"d\": [{\"id\": 4, \"user_request\": 1}, {\"id\": 99, \"user_request\": 1}]}}",
                          true, nullptr, nullptr));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(std::u16string(data.GetWorkplaces()->GetByID(3)->GetName()), u"New");

    // The text is compared in full, members in alphabetical order and spacing included, so a new
    // workplace member must be added here too.
    const std::u16string old =
        u"{\"hidden\": false,\"id\": 3,\"name\": \"Old\",\"position\": 0,\"short_name\": \"\"}";
    const auto length = std::int32_t(old.size());
    EXPECT_EQ(log->GetUpdatedTypeCount(), 1);
    EXPECT_EQ(log->GetUpdatedCount(u"workplace"), 1);
    // A null buffer of size 0 asks only for the length, which does not count the terminator.
    EXPECT_EQ(log->GetUpdatedJSON(u"workplace", 0, nullptr, 0), length);
    // The filler shows whether a refused call touched the buffer; the extra place is for the
    // terminator.
    std::vector<char16_t> buffer(old.size() + 1, u'#');
    // A size equal to the length has no room for the terminator and gives -1; one more is enough.
    EXPECT_EQ(log->GetUpdatedJSON(u"workplace", 0, buffer.data(), length), -1);
    EXPECT_EQ(buffer[0], u'#'); // not written
    EXPECT_EQ(log->GetUpdatedJSON(u"workplace", 0, buffer.data(), length + 1), length);
    EXPECT_EQ(Text(buffer), old);
    // An index behind the last update and a type without updates both give 0, unlike the -1 for a
    // short buffer.
    EXPECT_EQ(log->GetUpdatedJSON(u"workplace", 1, buffer.data(), length + 1), 0);
    EXPECT_EQ(log->GetUpdatedJSON(u"shift_type", 0, buffer.data(), length + 1), 0);

    // The missing id 99 is not recorded.
    EXPECT_EQ(log->GetDeletedTypeCount(), 1);
    EXPECT_EQ(log->GetDeletedIDCount(u"workplace"), 1);
    std::int32_t id = 0;
    EXPECT_EQ(log->GetDeletedIDs(u"workplace", &id), 1);
    EXPECT_EQ(id, 4);
    // "workplace" has 9 characters and needs a size of 10; with 9 the call below fails.
    EXPECT_EQ(log->GetDeletedType(0, buffer.data(), 10), 9);
    EXPECT_EQ(Text(buffer), u"workplace");
    EXPECT_EQ(log->GetDeletedType(0, buffer.data(), 9), -1);
    EXPECT_EQ(log->GetUpdatedType(1, buffer.data(), 10), 0);
}

} // namespace
