/*
 * Checks how workplaces are read from JSON text, looked up, changed, copied, deleted and written
 * back. Each test fills a CData of its own, so none depends on what another left behind. Results
 * are mostly compared through the exact JSON text or through GetByID. An item from CreateItem that
 * is never attached has to be given back with ReleaseIfDetached, and the log from Apply with
 * Release.
 */
#include "Workplace.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;

namespace {

// Ids (5, 12, 2) and positions (9, 3, 1) both differ from the document order, so a collection
// sorted by either would start with Desk instead of Ward. Lab and Desk leave out fields, which
// exercises the defaults.
const char16_t* kWorkplaces = u"{\"workplace\": {\"cu\": ["
                              u"{\"id\": 5, \"name\": \"Ward\", \"short_name\": \"W\", \"position\": 9},"
                              u"{\"id\": 12, \"name\": \"Lab\", \"position\": 3, \"hidden\": false},"
                              u"{\"id\": 2, \"name\": \"Desk\", \"position\": 1}]}}";

std::vector<std::u16string> Names(IWorkplaces* workplaces)
{
    // GetItems writes into the caller's buffer, so the vector needs its full size before the call.
    std::vector<IWorkplace*> items(std::size_t(workplaces->GetCount()));
    workplaces->GetItems(items.data());
    std::vector<std::u16string> names;
    for (IWorkplace* item : items)
        names.emplace_back(item->GetName());
    return names;
}

TEST(Workplace, NewItemIsWrittenWithoutIdAndShortFormKeepsMinusOne)
{
    CData data;
    IWorkplace* workplace = data.GetWorkplaces()->CreateItem();
    EXPECT_EQ(std::u16string(workplace->ToJSONString()),
              u"{\"hidden\": false,\"name\": \"\",\"position\": 0,\"short_name\": \"\"}");
    EXPECT_EQ(std::u16string(workplace->ToJSONString(1)), u"{\"id\": -1,\"position\": 0}");
    EXPECT_EQ(workplace->GetCollection(), data.GetWorkplaces());
    EXPECT_EQ(workplace->GetData(), &data);
    workplace->ReleaseIfDetached();
}

TEST(Workplace, WritesFullAndShortForms)
{
    CData data;
    ASSERT_TRUE(data.Load(kWorkplaces, true, nullptr, nullptr));
    IWorkplace* lab = data.GetWorkplaces()->GetByID(12);
    ASSERT_NE(lab, nullptr);
    // An empty name is still written as a field; it is not treated as absent.
    lab->SetName(u"");
    EXPECT_EQ(std::u16string(lab->ToJSONString()),
              u"{\"hidden\": false,\"id\": 12,\"name\": \"\",\"position\": 3,\"short_name\": \"\"}");
    EXPECT_EQ(std::u16string(lab->ToJSONString(1)), u"{\"id\": 12,\"position\": 3}");
    // Form 7 has no text of its own and falls back to the full one.
    EXPECT_EQ(std::u16string(lab->ToJSONString(7)), std::u16string(lab->ToJSONString()));

    // The short form has a buffer of its own: the full text stays.
    const std::u16string full = lab->ToJSONString();
    const char16_t* fullText = lab->ToJSONString();
    lab->ToJSONString(1);
    EXPECT_EQ(std::u16string(fullText), full);
}

TEST(Workplace, UpdateChangesOnlyTheGivenFieldsAndKeepsOrder)
{
    CData data;
    ASSERT_TRUE(data.Load(kWorkplaces, true, nullptr, nullptr));
    // The first entry names a known id and carries hidden alone, so name and position must
    // survive. The second has id 0, which matches no item, and is created; its position -5 would
    // put it first if positions decided the order.
    ASSERT_TRUE(test_support::ApplyDocument(data,
                                            u"{\"workplace\": {\"cu\": [{\"id\": 12, \"hidden\": true},"
                                            u"{\"id\": 0, \"name\": \"New\", \"position\": -5}]}}",
                                            true));
    IWorkplace* lab = data.GetWorkplaces()->GetByID(12);
    EXPECT_TRUE(lab->GetHidden());
    EXPECT_EQ(std::u16string(lab->GetName()), u"Lab");
    EXPECT_EQ(lab->GetPosition(), 3);
    // Document order, never position order; created items come last.
    EXPECT_EQ(Names(data.GetWorkplaces()), (std::vector<std::u16string>{u"Ward", u"Lab", u"Desk", u"New"}));
}

TEST(Workplace, CollectionAccessAtTheEdges)
{
    CData data;
    ASSERT_TRUE(data.Load(kWorkplaces, true, nullptr, nullptr));
    IWorkplaces* workplaces = data.GetWorkplaces();
    EXPECT_EQ(workplaces->GetCount(), 3);
    // Without a buffer the call just reports the count.
    EXPECT_EQ(workplaces->GetItems(nullptr), 3);
    EXPECT_EQ(workplaces->GetAt(3), nullptr);
    EXPECT_EQ(workplaces->GetAt(-1), nullptr);
    EXPECT_EQ(std::u16string(workplaces->GetAt(2)->GetName()), u"Desk");
    EXPECT_EQ(workplaces->GetByID(13), nullptr); // above the largest id
    // 7 lies in the gap between the ids 5 and 12, so a search that settles for the nearest id
    // would fail here.
    EXPECT_EQ(workplaces->GetByID(7), nullptr);

    // An attached item is not released.
    IWorkplace* ward = workplaces->GetAt(0);
    ward->ReleaseIfDetached();
    EXPECT_EQ(workplaces->GetByID(5), ward);
}

TEST(Workplace, CopyFromCopiesEveryField)
{
    CData data;
    ASSERT_TRUE(data.Load(kWorkplaces, true, nullptr, nullptr));
    IWorkplace* copy = data.GetWorkplaces()->CreateItem();
    copy->SetHidden(true); // every field of the copy is replaced, its hidden flag too
    // The id is copied as well, so the detached copy reports 5 like its source.
    copy->CopyFrom(data.GetWorkplaces()->GetByID(5));
    EXPECT_EQ(std::u16string(copy->ToJSONString()),
              u"{\"hidden\": false,\"id\": 5,\"name\": \"Ward\",\"position\": 9,\"short_name\": \"W\"}");
    copy->ReleaseIfDetached();
}

TEST(Workplace, LookUpByIdKeepsTheFirstLoadedOfEqualIds)
{
    CData data;
    ASSERT_TRUE(data.Load(u"{\"workplace\": {\"cu\": [{\"id\": 4, \"name\": \"first\"},"
                          u"{\"id\": 4, \"name\": \"second\"}, {\"id\": 9, \"name\": \"other\"}]}}",
                          true, nullptr, nullptr));
    IWorkplaces* workplaces = data.GetWorkplaces();
    EXPECT_EQ(std::u16string(workplaces->GetByID(4)->GetName()), u"first");

    // Deleting id 4 removes the first; the second is found from then on.
    ASSERT_TRUE(test_support::ApplyDocument(data, u"{\"workplace\": {\"d\": [{\"id\": 4}]}}", true));
    // Asserted before the dereference below, so that a failed lookup ends this test instead of
    // crashing the run.
    ASSERT_NE(workplaces->GetByID(4), nullptr);
    EXPECT_EQ(std::u16string(workplaces->GetByID(4)->GetName()), u"second");

    // An id set directly on an attached item is found under the new id.
    workplaces->GetByID(9)->SetID(3);
    EXPECT_EQ(workplaces->GetByID(9), nullptr);
    EXPECT_EQ(std::u16string(workplaces->GetByID(3)->GetName()), u"other");
}

TEST(Workplace, DeletionRemovesTheShiftsThatUseIt)
{
    CData data;
    // Installed before the load, so that the fixture's employees and shifts land in these test
    // objects.
    test_support::CTestEmployees* employees = test_support::InstallTestEmployees(data);
    ASSERT_TRUE(
        data.Load(test_support::ReadFixture("workplace_cascade.json").c_str(), false, nullptr, nullptr));
    auto* employee = static_cast<test_support::CTestEmployee*>(employees->GetByID(1));
    // Four shifts before and two after: the deletion must take exactly the two that use workplace
    // 10.
    ASSERT_EQ(employee->FixedShifts().Size(), 4u);

    ITransactionLog* log =
        data.Apply(u"{\"workplace\": {\"d\": [{\"id\": 10, \"user_request\": 1}]}}", true, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    // The shift that names the other workplace, and the one with none, stay.
    std::vector<std::int32_t> remaining;
    for (test_support::CTestShift* shift : employee->FixedShifts().Items())
        remaining.push_back(shift->GetID());
    EXPECT_EQ(remaining, (std::vector<std::int32_t>{101, 103}));
    EXPECT_EQ(data.GetWorkplaces()->GetByID(10), nullptr);
    EXPECT_EQ(log->GetDeletedIDCount(u"workplace"), 1);
    EXPECT_EQ(log->GetDeletedIDCount(u"fixed_shift"), 0); // cascades are not logged
    log->Release();
}

} // namespace
