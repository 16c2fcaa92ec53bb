/*
 * Checks how CData turns JSON documents into items, either replacing everything with Load or
 * changing what is there with Apply. The sorted flag picks the reading route: a sorted document is
 * taken in the order of its text, an unsorted one is put into parent-first order before its items
 * are stored. Most tests build a fresh CData, install the test employees where absences need an
 * owner, run one or two documents and then compare collections, error code, message and change
 * flags. A failed Load leaves the data unloaded and the employees empty, whereas a failed Apply
 * keeps what it had already done. Collection pointers taken before a load are used again after it,
 * but employees are looked up anew.
 */
#include "DataLoader.h"
#include "TestSupport.h"
#include "Unicode.h"

#include <Unicode.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using test_support::CTestEmployee;
using test_support::CTestEmployees;
using test_support::CTestShift;
using test_support::ListenerRecord;

namespace {

// A null pointer becomes an empty view, because building a u16string_view from null is undefined.
// Error messages can therefore be passed straight in, and failed comparisons print readable UTF-8.
std::string Narrow(const char16_t* text)
{
    return qmt_unicode_lib::WideToUtf8(text != nullptr ? std::u16string_view(text) : std::u16string_view(),
                                       false);
}

// Returns ids in the collection's own order and doesn't sort them, so callers check the order as
// well as the membership. An employee without absences gives an empty vector.
std::vector<std::int32_t> AbsenceIds(CTestEmployee* employee)
{
    std::vector<std::int32_t> ids;
    for (CTestShift* absence : employee->Absences().Items())
        ids.push_back(absence->GetID());
    return ids;
}

// The "cu" array holds no records, yet the load counts as a success and calls the listener exactly
// once. The change query is made with a name that is no data type, which shows that after a full
// load the answer doesn't depend on what the document contained.
TEST(Loader, EmptyArrayLoadsAndEveryTypeCountsAsChanged)
{
    CData data;
    ListenerRecord record;
    data.AddListener(&ListenerRecord::Listener, &record);
    ASSERT_TRUE(data.Load(u"{\"employee\": {\"cu\": [ ]}}", true, nullptr, nullptr));
    EXPECT_EQ(record.modes, std::vector<std::int32_t>{ChangedByLoad});
    EXPECT_TRUE(data.IsLoaded());
    EXPECT_FALSE(data.IsLoading());
    EXPECT_TRUE(data.IsDataTypeChanged(u"anything"));
}

// Reads one text twice with opposite flags. Unsorted, the absences wait until employee 7 exists;
// sorted, the first absence is looked up while there is no employee yet, and the load fails. A
// caller may pass true only for a document that already lists parents before children.
TEST(Loader, UnsortedDocumentIsReadParentsFirst)
{
    CData data;
    CTestEmployees* employees = test_support::InstallTestEmployees(data);
    const std::u16string document = test_support::ReadFixture("unsorted_absences.json");
    ASSERT_TRUE(data.Load(document.c_str(), false, nullptr, nullptr)) << Narrow(data.GetLastErrorMessage());
    auto* employee = static_cast<CTestEmployee*>(employees->GetByID(7));
    ASSERT_NE(employee, nullptr);
    EXPECT_EQ(AbsenceIds(employee), (std::vector<std::int32_t>{71, 70})); // ordered by date
    EXPECT_EQ(data.GetWorkplaces()->GetCount(), 1);

    // The same text read as sorted meets the absences before their employee.
    EXPECT_FALSE(data.Load(document.c_str(), true, nullptr, nullptr));
    EXPECT_EQ(data.GetLastErrorCode(), ErrorInvalidData);
    EXPECT_EQ(Narrow(data.GetLastErrorMessage()),
              "No item for foreign key ID. - DataType: 20 - Foreign Key ID: 7");
    // A full load has no way back to the earlier data: the employees read successfully a moment
    // ago are gone as well, so the pointer fetched above must not be used from here on.
    EXPECT_FALSE(data.IsLoaded());
    EXPECT_EQ(employees->GetCount(), 0);
}

// One failing document with the exact code and message it must produce. With update set it goes
// through ApplyDocument on data that was never loaded, otherwise through Load.
struct ErrorCase
{
    const char16_t* document;
    bool sorted;
    bool update;
    std::int32_t code;
    const char* message;
};

// The codes fall into four groups: 3000 for text the parser can't read, 3001 for readable JSON of
// the wrong shape, 3002 for values that don't fit the data, and 3003 for unknown keys. Some inputs
// appear under both flags because the route changes the result: "[1]" gives 3001 when sorted but
// 3000 when unsorted.
TEST(Loader, FailuresCarryTheirCodeAndMessage)
{
    // Columns count from 0. In the document with ",,", the bracket of the array is at 21, the
    // record opens at 22, its value 1 is at 29 and the first comma at 30, so the second comma is
    // reported at 31. In the cut-off document the record closes at 30, so the end of the text is
    // also 31.
    const ErrorCase cases[] = {
        {u"{\"employee\": {\"c\": [ ]}}", true, false, 3003, "Unknown JSON info type key: c"},
        {u"{\"employees\": {}}", true, false, 3003, "Unknown JSON data type key: employees"},
        {u"{\"employees\": {}}", false, false, 3003, "Unknown JSON data type key: employees"},
        {u"{\"user\\tx\": {}}", true, false, 3003, "Unknown JSON data type key: user\tx"},
        {u"{\"employee\": [ ]}", true, false, 3001, "Invalid JSON string."},
        {u"[1]", true, false, 3001, "Invalid JSON string."},
        {u"[1]", false, false, 3000, "JSON parser error at line 0, column 0: unexpected character"},
        {u" {}", false, false, 3000, "JSON parser error at line 0, column 0: unexpected character"},
        {u"{\"workplace\": {\"cu\": [1]}}", true, false, 3001, "Invalid JSON string."},
        {u"{\"workplace\": {\"cu\": {}}}", false, false, 3001, "Invalid JSON string."},
        {u"{\"workplace\": {\"cu\": [{\"id\": 1,,}]}}", true, false, 3000,
         "JSON parser error at line 0, column 31: unexpected character"},
        {u"{\"workplace\": {\"cu\": [{\"id\": 1}", true, false, 3000,
         "JSON parser error at line 0, column 31: unexpected end of file"},
        {u"{\"timestamps\": []}", true, false, 3001, "Invalid JSON string."},
        {u"{\"debug_info\": 5}", true, false, 3001, "Invalid JSON string."},
        {u"{\"restricted_access\": {}}", true, false, 3001, "Invalid JSON string."},
        {u"{\"restricted_access\": [5]}", true, false, 3001, "Invalid JSON string."},
        {u"{\"restricted_access\": [{\"id\": 1, \"permissions\": \"none\"}]}", true, false, 3002,
         "Invalid user state data."},
        {u"{\"restricted_access\": [{\"permissions\": \"read-only\"}]}", true, false, 3002,
         "Invalid user state data."},
        {u"{\"restricted_access\": [{\"id\": 3, \"permissions\": \"read-only\"}]}", true, false, 3002,
         "Unknown employee id in user state data: 3"},
        {u"{\"workplace\": {\"cu\": [{\"name\": \"x\"}]}}", true, true, 3002,
         "Item ID missing or invalid in JSON data."},
        {u"{\"absence\": {\"cu\": [{\"id\": 1}]}}", true, false, 3002,
         "Foreign key ID missing or invalid in JSON string."},
        {u"{\"absence\": {\"cu\": [{\"id\": 1, \"employee_id\": -4}]}}", true, false, 3002,
         "Foreign key ID missing or invalid in JSON string."},
        {u"{\"shift_cycle_exception\": {\"cu\": [{\"id\": 1, \"shift_cycle_assignment_id\": 4}]}}", true,
         false, 3002, "No shift cycle assignment item for foreign key ID 4"},
        {u"{\"employee\": {\"cu\": [{\"id\": 1}]}, \"fixed_shift\": {\"cu\": [{\"id\": 2, \"employee_id\": "
         u"1, "
         u"\"workplace_id\": 99}]}}",
         true, false, 3002, "Unknown workplace id for fixed shift."},
    };
    // Iterates by reference, which the index below relies on: subtracting the array start from the
    // address of a copy would be meaningless.
    for (const ErrorCase& c : cases) {
        // Fresh data for each case, so that no error code, message or item from the case before
        // can make this one pass.
        CData data;
        test_support::InstallTestEmployees(data);
        const bool succeeded = c.update ? test_support::ApplyDocument(data, c.document, c.sorted)
                                        : data.Load(c.document, c.sorted, nullptr, nullptr);
        const auto index = &c - cases;
        EXPECT_FALSE(succeeded) << "case " << index;
        EXPECT_EQ(data.GetLastErrorCode(), c.code) << "case " << index;
        EXPECT_EQ(Narrow(data.GetLastErrorMessage()), c.message) << "case " << index;
        // The loading state must end on the failure paths too, not just after a success.
        EXPECT_FALSE(data.IsLoading()) << "case " << index;
    }
}

// The flag also decides how strict the start of the text is. The sorted route skips a blank and a
// newline before the opening brace; the unsorted route stops at column 0 on a single blank.
TEST(Loader, LeadingBlankIsAcceptedOnlyWhenSorted)
{
    CData data;
    EXPECT_TRUE(data.Load(u" \n{\"workplace\": {\"cu\": [{\"id\": 1}]}}", true, nullptr, nullptr));
    EXPECT_EQ(data.GetWorkplaces()->GetCount(), 1);
    EXPECT_FALSE(data.Load(u" {\"workplace\": {\"cu\": [{\"id\": 1}]}}", false, nullptr, nullptr));
    // The table above lists the same leading blank with code 3000.
    EXPECT_EQ(data.GetLastErrorCode(), ErrorGeneral);
}

// Between two neighbours there may be one comma or none. What fails is a comma with nothing after
// it before the closing bracket or brace, and two commas in a row. All documents here are read as
// sorted.
TEST(Loader, CommasFollowTheParserRules)
{
    CData data;
    // Commas between members and elements are optional; one before the first
    // is accepted.
    EXPECT_TRUE(data.Load(u"{,\"workplace\": {\"cu\": [,{\"id\": 1} {\"id\": 2}]} \"timestamps\": {}}", true,
                          nullptr, nullptr))
        << Narrow(data.GetLastErrorMessage());
    EXPECT_EQ(data.GetWorkplaces()->GetCount(), 2);
    EXPECT_FALSE(data.Load(u"{\"workplace\": {\"cu\": [{\"id\": 1},]}}", true, nullptr, nullptr));
    EXPECT_FALSE(data.Load(u"{\"workplace\": {\"cu\": [{\"id\": 1},,{\"id\": 2}]}}", true, nullptr, nullptr));
    EXPECT_FALSE(data.Load(u"{\"workplace\": {\"cu\": []},}", true, nullptr, nullptr));
}

// Some top-level members are not item data but are passed to a callback as key and JSON text. The
// callback's result matters: false ends the load with an error that names the key.
TEST(Loader, InformationMembersGoToTheHandler)
{
    // Everything the callback sees, plus the answer it gives. The test changes the answer between
    // two loads without registering the handler again.
    struct Calls
    {
        std::vector<std::u16string> keys;
        std::vector<std::u16string> texts;
        bool answer = true;
    } calls;
    // Captures nothing, so it converts to a plain function pointer; its state has to arrive
    // through the context pointer.
    auto handler = [](void* context, const char16_t* key, const char16_t* json, IData*) {
        auto* seen = static_cast<Calls*>(context);
        // Copies both texts into strings of its own, so the checks after the load don't depend on
        // how long the passed pointers stay valid.
        seen->keys.emplace_back(key);
        seen->texts.emplace_back(json);
        return seen->answer;
    };
    // Declared after calls, and therefore destroyed before it, since data keeps the address of
    // calls for later loads.
    CData data;
    data.SetMetaDataHandler(handler, &calls);
    const char16_t* document = u"{\"user\": {\"name\": \"Ann\",  \"id\": 3}, \"debug_info\": {\"x\": 1},"
                               u" \"schedule\": {}, \"notification\": {\"n\": [1, 2]}}";
    ASSERT_TRUE(data.Load(document, false, nullptr, nullptr));
    // The order is that of the document. "debug_info" is accepted by the load but doesn't reach
    // the handler.
    EXPECT_EQ(calls.keys, (std::vector<std::u16string>{u"user", u"schedule", u"notification"}));
    // In this unsorted load the "user" text arrives rewritten: "id" comes before "name" and the
    // two blanks after the comma are gone. Handlers shouldn't compare against the source text. The
    // array inside "notification" keeps its blank.
    EXPECT_EQ(calls.texts,
              (std::vector<std::u16string>{u"{\"id\": 3,\"name\": \"Ann\"}", u"{}", u"{\"n\": [1, 2]}"}));

    // The second load is stopped by "user", the first member of the document, so that is the key
    // in the message.
    calls.answer = false;
    EXPECT_FALSE(data.Load(document, true, nullptr, nullptr));
    EXPECT_EQ(data.GetLastErrorCode(), ErrorInvalidData);
    EXPECT_EQ(Narrow(data.GetLastErrorMessage()), "Invalid meta data information - key: user");
}

// Builds 2400 + 1 records to store and 99 + 1 to delete, 2501 in all. Reports come at 1000 and
// 2000; the last 501 records cause no further call, so a caller can't take the last report as the
// end of the load.
TEST(Loader, ProgressIsReportedEveryThousandRecords)
{
    std::u16string document = u"{\"workplace\": {\"cu\": [";
    for (int i = 1; i <= 2400; ++i)
        document += u"{\"id\": 1},";
    document += u"{\"id\": 2}], \"d\": [";
    for (int i = 0; i < 99; ++i)
        document += u"{\"id\": 12345},"; // missing ids still count
    document += u"{\"id\": 1}]}}";
    std::vector<std::uint32_t> reports;
    auto progress = [](void* context, std::uint32_t done, std::uint32_t total) {
        // The total isn't known in advance while reading: it is the same running count as done, so
        // it can't serve for a percentage.
        EXPECT_EQ(done, total);
        static_cast<std::vector<std::uint32_t>*>(context)->push_back(done);
    };
    CData data;
    ASSERT_TRUE(data.Load(document.c_str(), true, progress, &reports));
    EXPECT_EQ(reports, (std::vector<std::uint32_t>{1000, 2000}));
    // A full load keeps repeated ids as separate items, which gives 2401 stored. The deletion of
    // id 1 then removes just one of its 2400 holders, leaving 2400.
    EXPECT_EQ(data.GetWorkplaces()->GetCount(), 2400);
}

// The fixture starts as 71, 70 by date, with 70 on 2024-01-10. Moving 71 to 2024-02-01 puts it
// behind 70, and the new item of 2024-01-01 goes to the front, giving 0, 70, 71. Changing a sort
// value in an update must therefore also reposition the item.
TEST(Loader, UpdateMovesAChildWhoseDateChangedAndCreatesWithIdZero)
{
    CData data;
    CTestEmployees* employees = test_support::InstallTestEmployees(data);
    ASSERT_TRUE(
        data.Load(test_support::ReadFixture("unsorted_absences.json").c_str(), false, nullptr, nullptr));
    auto* employee = static_cast<CTestEmployee*>(employees->GetByID(7));
    ASSERT_TRUE(
        test_support::ApplyDocument(data,
                                    u"{\"absence\": {\"cu\": [{\"id\": 71, \"employee_id\": 7, \"date\": "
                                    u"\"2024-02-01\"}, {\"id\": 0, \"employee_id\": 7, \"date\": "
                                    u"\"2024-01-01\"}]}}",
                                    true));
    EXPECT_EQ(AbsenceIds(employee), (std::vector<std::int32_t>{0, 70, 71}));
    // An id is written only when it is above 0.
    EXPECT_EQ(std::u16string((*employee->Absences().Items().begin())->ToJSONString()),
              u"{\"date\": \"2024-01-01\"}");
}

// An id that exists under employee 7 arrives with employee_id 5. The item has to leave one
// collection and enter the other as the same item, with the fields the document omits kept.
TEST(Loader, ChildArrivingUnderAnotherParentIsMoved)
{
    CData data;
    CTestEmployees* employees = test_support::InstallTestEmployees(data);
    ASSERT_TRUE(
        data.Load(test_support::ReadFixture("unsorted_absences.json").c_str(), false, nullptr, nullptr));
    test_support::LogPtr log(
        data.Apply(u"{\"absence\": {\"cu\": [{\"id\": 70, \"employee_id\": 5, \"user_request\": 1}]}}", true,
                   nullptr, nullptr));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetUpdatedCount(u"absence"), 1);
    // A move counts as an update, not as a creation.
    EXPECT_EQ(log->GetCreatedIDCount(u"absence", false), 0);
    EXPECT_EQ(AbsenceIds(static_cast<CTestEmployee*>(employees->GetByID(7))), std::vector<std::int32_t>{71});
    auto* other = static_cast<CTestEmployee*>(employees->GetByID(5));
    ASSERT_EQ(AbsenceIds(other), std::vector<std::int32_t>{70});
    // Read again in its new place: the date it had stays.
    EXPECT_EQ(std::u16string((*other->Absences().Items().begin())->ToJSONString()),
              u"{\"date\": \"2024-01-10\",\"id\": 70}");

    // A deletion finds it under its new owner, the second employee.
    log.reset(
        data.Apply(u"{\"absence\": {\"d\": [{\"id\": 70, \"user_request\": 1}]}}", true, nullptr, nullptr));
    ASSERT_NE(log, nullptr);
    // The deletion record carries only the absence's id and no employee_id, so the owner has to
    // come from what the data remembers about the item. That has to be brought up to date by the
    // move.
    EXPECT_EQ(log->GetDeletedIDCount(u"absence"), 1);
    EXPECT_EQ(AbsenceIds(other), std::vector<std::int32_t>{});
}

// A type's items are read owner by owner, the owner of a run looked up once:
// items whose owners alternate, and an owner that is missing after a run of
// another's, each go where their own owner id says, in a full load and in an
// update, sorted and unsorted.
TEST(Loader, ChildItemsGoToTheirOwnOwnerWhenOwnersAlternate)
{
    // Both fragments lack the outer braces, so they can be joined into one document for a full
    // load or wrapped separately for load plus update.
    const std::u16string employees = u"\"employee\": {\"cu\": [{\"id\": 5}, {\"id\": 7}]}";
    // The owners run 5, 7, 7, 5, 7: a single item, a run of two, then a return to each earlier
    // owner. An owner kept from the previous run would put 91 or 93 in the wrong place.
    const std::u16string absences =
        u"\"absence\": {\"cu\": [{\"id\": 90, \"employee_id\": 5, \"date\": \"2024-01-01\"},"
        u" {\"id\": 91, \"employee_id\": 7, \"date\": \"2024-01-02\"},"
        u" {\"id\": 92, \"employee_id\": 7, \"date\": \"2024-01-03\"},"
        u" {\"id\": 93, \"employee_id\": 5, \"date\": \"2024-01-04\"},"
        u" {\"id\": 94, \"employee_id\": 7, \"date\": \"2024-01-05\"}]}";
    for (const bool sorted : {true, false}) {
        for (const bool update : {false, true}) {
            // Names the flag pair in any failure below, since all four combinations share the same
            // checks.
            SCOPED_TRACE(testing::Message() << "sorted " << sorted << ", update " << update);
            CData data;
            CTestEmployees* collection = test_support::InstallTestEmployees(data);
            if (update) {
                ASSERT_TRUE(data.Load((u"{" + employees + u"}").c_str(), sorted, nullptr, nullptr));
                test_support::LogPtr log(
                    data.Apply((u"{" + absences + u"}").c_str(), sorted, nullptr, nullptr));
                ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
            } else {
                ASSERT_TRUE(
                    data.Load((u"{" + employees + u", " + absences + u"}").c_str(), sorted, nullptr, nullptr))
                    << Narrow(data.GetLastErrorMessage());
            }
            EXPECT_EQ(AbsenceIds(static_cast<CTestEmployee*>(collection->GetByID(5))),
                      (std::vector<std::int32_t>{90, 93}));
            EXPECT_EQ(AbsenceIds(static_cast<CTestEmployee*>(collection->GetByID(7))),
                      (std::vector<std::int32_t>{91, 92, 94}));
        }
    }
    // An owner that does not exist, right after a run of one that does.
    CData data;
    test_support::InstallTestEmployees(data);
    EXPECT_FALSE(
        data.Load((u"{" + employees +
                   u", \"absence\": {\"cu\": [{\"id\": 90, \"employee_id\": 5, \"date\": \"2024-01-01\"},"
                   u" {\"id\": 91, \"employee_id\": 6, \"date\": \"2024-01-02\"}]}}")
                      .c_str(),
                  true, nullptr, nullptr));
    // The message has to name 6, the id of the failing record, and not 5, the owner that was found
    // just before.
    EXPECT_EQ(Narrow(data.GetLastErrorMessage()),
              "No item for foreign key ID. - DataType: 20 - Foreign Key ID: 6");
}

// The document lists the absence before its employee, but unsorted reading takes employees first.
// Each half of the test shows one result of that order: a child deletion without a target is
// harmless, while a new child without a parent is an error.
TEST(Loader, DeletedParentTakesItsChildrenAlong)
{
    CData data;
    CTestEmployees* employees = test_support::InstallTestEmployees(data);
    const std::u16string base = test_support::ReadFixture("unsorted_absences.json");
    ASSERT_TRUE(data.Load(base.c_str(), false, nullptr, nullptr));

    // The employee goes first (type 10 before 20); the absence's "d" then
    // finds nothing and is ignored.
    ITransactionLog* log = data.Apply(u"{\"absence\": {\"d\": [{\"id\": 70, \"user_request\": 1}]},"
                                      u" \"employee\": {\"d\": [{\"id\": 7, \"user_request\": 1}]}}",
                                      false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(employees->GetByID(7), nullptr);
    EXPECT_EQ(log->GetDeletedIDCount(u"employee"), 1);
    // Only deletions that found their item by id are counted; the absences that went with employee
    // 7 don't appear here.
    EXPECT_EQ(log->GetDeletedIDCount(u"absence"), 0);
    // This test holds the log as a raw pointer, so it must give it back itself before the variable
    // is reused. The later failing update returns null and leaves nothing to release.
    log->Release();

    // A new absence of the deleted employee fails; the deletion stays.
    ASSERT_TRUE(data.Load(base.c_str(), false, nullptr, nullptr));
    log = data.Apply(u"{\"absence\": {\"cu\": [{\"id\": 80, \"employee_id\": 7, \"date\": \"2024-03-01\"}]},"
                     u" \"employee\": {\"d\": [{\"id\": 7}]}}",
                     false, nullptr, nullptr);
    EXPECT_EQ(log, nullptr);
    EXPECT_EQ(data.GetLastErrorCode(), ErrorInvalidData);
    EXPECT_EQ(Narrow(data.GetLastErrorMessage()),
              "No item for foreign key ID. - DataType: 20 - Foreign Key ID: 7");
    EXPECT_EQ(employees->GetByID(7), nullptr);
    // Unlike a failed full load, a failed update leaves the data loaded, with the deletion in
    // effect.
    EXPECT_TRUE(data.IsLoaded());
}

// The same list is read once inside a full load and once as an update. Only the update treats it
// as complete and removes employee 5, who isn't on it. Employee 7 is listed twice with different
// permissions, which is accepted.
TEST(Loader, RestrictedAccessListRemovesUnlistedEmployeesOnlyInAnUpdate)
{
    CData data;
    CTestEmployees* employees = test_support::InstallTestEmployees(data);
    const std::u16string base = test_support::ReadFixture("unsorted_absences.json");
    // The list is a whole document, so that the update can use it as it stands. For the full load
    // it is spliced into the fixture: the fixture loses its last brace, the list its first.
    const char16_t* list = u"{\"restricted_access\": [{\"id\": 7, \"permissions\": \"read-only\"},"
                           u" {\"id\": 7, \"permissions\": \"read-and-write\"}]}";
    ASSERT_TRUE(data.Load(base.c_str(), false, nullptr, nullptr));
    ASSERT_TRUE(
        data.Load((base.substr(0, base.rfind(u'}')) + u", " + (list + 1)).c_str(), false, nullptr, nullptr))
        << Narrow(data.GetLastErrorMessage());
    EXPECT_EQ(employees->GetCount(), 2); // a full load keeps employee 5

    ASSERT_TRUE(test_support::ApplyDocument(data, list, true));
    EXPECT_EQ(employees->GetCount(), 1);
    EXPECT_EQ(employees->GetByID(5), nullptr);
    EXPECT_NE(employees->GetByID(7), nullptr);
    EXPECT_TRUE(data.IsDataTypeChanged(u"restricted_access"));
}

// An update is not undone when a later record fails, so listeners must hear about the part that
// took effect. The loaded handler is different: it stays silent on this failure.
TEST(Loader, FailedUpdateStillTellsTheListenersWhatChanged)
{
    CData data;
    CTestEmployees* employees = test_support::InstallTestEmployees(data);
    ASSERT_TRUE(
        data.Load(test_support::ReadFixture("unsorted_absences.json").c_str(), false, nullptr, nullptr));
    ListenerRecord record;
    data.AddListener(&ListenerRecord::Listener, &record);
    bool loadedHandlerCalled = false;
    data.SetLoadedHandler([](void* context) { *static_cast<bool*>(context) = true; }, &loadedHandlerCalled);

    // Read as sorted, so the deletion of employee 5 is done before the workplace record, which has
    // no id, ends the update.
    ITransactionLog* log = data.Apply(
        u"{\"employee\": {\"d\": [{\"id\": 5}]}, \"workplace\": {\"cu\": [{}]}}", true, nullptr, nullptr);
    EXPECT_EQ(log, nullptr);
    EXPECT_EQ(data.GetLastErrorCode(), ErrorInvalidData);
    EXPECT_EQ(employees->GetByID(5), nullptr); // applied before the failure
    EXPECT_EQ(record.modes, std::vector<std::int32_t>{ChangedByApply});
    EXPECT_FALSE(loadedHandlerCalled);
    EXPECT_TRUE(data.IsDataTypeChanged(u"employee"));
    // The type counts as changed although its only record failed; "absence", which the document
    // doesn't mention, does not.
    EXPECT_TRUE(data.IsDataTypeChanged(u"workplace"));
    EXPECT_FALSE(data.IsDataTypeChanged(u"absence"));
    EXPECT_TRUE(data.IsLoaded());
    EXPECT_FALSE(data.IsLoading());
}

// The unsorted route checks all top-level keys before storing anything, so the valid workplace in
// front of "bogus" isn't created. This is stricter than a bad record, which leaves earlier changes
// in place.
TEST(Loader, UnknownKeyFailsAnUnsortedUpdateBeforeAnythingIsApplied)
{
    CData data;
    ITransactionLog* log =
        data.Apply(u"{\"workplace\": {\"cu\": [{\"id\": 3}]}, \"bogus\": {}}", false, nullptr, nullptr);
    EXPECT_EQ(log, nullptr);
    EXPECT_EQ(data.GetLastErrorCode(), ErrorUnknownKey);
    EXPECT_EQ(data.GetWorkplaces()->GetCount(), 0);
}

} // namespace

namespace {

// The JSON of every employee and its memberships, in collection order.
std::u16string EmployeeTexts(CData& data)
{
    std::u16string texts;
    IEmployees* employees = data.GetEmployees();
    for (std::int32_t i = 0; i < employees->GetCount(); ++i) {
        IEmployee* employee = employees->GetAt(i);
        // The conversion to u16string is needed for the join, as two plain character pointers
        // can't be added. The line break after each record keeps the boundaries visible when two
        // results are compared.
        texts += std::u16string(employee->ToJSONString()) + u"\n";
        IMemberships* memberships = employee->GetMemberships();
        for (std::uint32_t j = 0; j < memberships->GetCount(); ++j)
            texts += std::u16string(memberships->GetAt(j)->ToJSONString()) + u"\n";
    }
    return texts;
}

// The service's UTF-8 body read directly gives what its UTF-16 conversion
// gives: the same items, and the same failure for a broken document.
TEST(Loader, Utf8BodyLoadsAsItsConversion)
{
    const std::string body =
        "{\"group\": {\"cu\": [{\"id\": 1, \"name\": \"Zentrale\"},"
        " {\"id\": 2, \"name\": \"K\xC3\xBC"
        "che \xE2\x82\xAC\", \"parent_group_id\": 1}]},"
        "\n\"employee\": {\"cu\": [{\"id\": 1, \"lastname\": \"B\xC3\xA4"
        "cker\","
        " \"firstname\": \"J\\u00f6rg \xF0\x9F\x98\x80\", \"note\": \"bad \xC3 byte\"}]},"
        "\n\"membership\": {\"cu\": [{\"id\": 5, \"employee_id\": 1, \"group_id\": 2,"
        " \"start\": \"2024-01-01\", \"end\": null, \"rate\": 50}]}}";
    const std::u16string text = qmt_unicode_lib::Utf8ToWide(body.data(), body.size(), true);
    for (bool sorted : {true, false}) {
        CData direct;
        ASSERT_TRUE(direct.LoadUtf8(body.data(), body.size(), sorted, nullptr, nullptr))
            << Narrow(direct.GetLastErrorMessage());
        CData converted;
        ASSERT_TRUE(converted.Load(text.c_str(), sorted, nullptr, nullptr));
        EXPECT_EQ(EmployeeTexts(direct), EmployeeTexts(converted));
        // Compares with a fixed value as well, since the equality above would also hold if both
        // routes misread the name in the same way.
        EXPECT_EQ(std::u16string(direct.GetEmployees()->GetByID(1)->GetLastname()), u"B\u00e4cker");
    }

    const std::string broken = "{\"employee\": {\"cu\": [{\"id\": 1,\n \"lastname\": \"X\" \"firstname\"}]}}";
    const std::u16string brokenText = qmt_unicode_lib::Utf8ToWide(broken.data(), broken.size(), true);
    CData direct;
    EXPECT_FALSE(direct.LoadUtf8(broken.data(), broken.size(), true, nullptr, nullptr));
    CData converted;
    EXPECT_FALSE(converted.Load(brokenText.c_str(), true, nullptr, nullptr));
    EXPECT_EQ(direct.GetLastErrorCode(), converted.GetLastErrorCode());
    EXPECT_EQ(Narrow(direct.GetLastErrorMessage()), Narrow(converted.GetLastErrorMessage()));
    // An empty body changes nothing, as an empty text does.
    EXPECT_TRUE(direct.LoadUtf8("", 0, true, nullptr, nullptr));
}

} // namespace
