#pragma once
// Helpers of the tests of employees, groups and their child items: a data
// object with a current user set the way the host sets it (from the loaded
// handler), and short ways to load documents and find items.

#include "Access.h"
#include "Data.h"
#include "DataError.h"
#include "DataTypeKeys.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "Group.h"
#include "TestSupport.h"

#include <Unicode.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace entity_test {

// The data object and the current user that its loaded handler sets after
// every document.
struct TestData
{
    qmt_data::CData data;
    std::int32_t collaboratorId = 1;
    bool isAdmin = true;
    std::int32_t rights = qmt_data::RightsFull;
    bool setUser = true;

    TestData() { data.SetLoadedHandler(&TestData::Loaded, this); }

    static void Loaded(void* context)
    {
        auto* self = static_cast<TestData*>(context);
        if (self->setUser)
            self->data.SetCurrentUser(self->collaboratorId, self->isAdmin, self->rights);
    }

    qmt_data::CGroups& Groups() { return *qmt_data::GroupsOf(&data); }
    qmt_data::CEmployees& Employees() { return *qmt_data::EmployeesOf(&data); }
    qmt_data::CGroupAccesses& GroupAccesses() { return *qmt_data::GroupAccessesOf(&data); }
    qmt_data::CEmployeeAccesses& EmployeeAccesses() { return *qmt_data::EmployeeAccessesOf(&data); }
    qmt_data::CGroup* Group(std::int32_t id) { return static_cast<qmt_data::CGroup*>(Groups().GetByID(id)); }
    qmt_data::CEmployee* Employee(std::int32_t id)
    {
        return static_cast<qmt_data::CEmployee*>(Employees().GetByID(id));
    }

    // Loads (full load, unsorted) and fails the test with the message when
    // the document is refused.
    void Load(const std::u16string& document)
    {
        const bool loaded = data.Load(document.c_str(), false, nullptr, nullptr);
        ASSERT_TRUE(loaded) << qmt_data::AsciiFromWide(data.GetLastErrorMessage());
    }
    // Applies an update; true when it succeeded.
    bool Apply(const std::u16string& document)
    {
        qmt_data::ITransactionLog* log = data.Apply(document.c_str(), false, nullptr, nullptr);
        if (log == nullptr)
            return false;
        log->Release();
        return true;
    }
};

// The data of tests/data/organisation.json: root 1 with A (2) and C (4), B (3)
// below A, group 20 outside the tree; employees X (1, member of B), Y (2,
// member of A after its employment ended), Z (3, no memberships) and W (4,
// member of C and of the outside group); their periods, bans and accesses.
struct Organisation : TestData
{
    Organisation() { Load(test_support::ReadFixture("organisation.json")); }
};

// Ids of the items of an array, sorted when `sorted` (for results in no
// defined order).
template <class TItem>
std::vector<std::int32_t> Ids(TItem* const* items, std::uint32_t count, bool sorted = false)
{
    std::vector<std::int32_t> ids;
    for (std::uint32_t i = 0; i < count; ++i)
        ids.push_back(items[i]->GetID());
    if (sorted)
        std::sort(ids.begin(), ids.end());
    return ids;
}

// Calls a count-then-fill query and returns the ids.
template <class TItem, class TQuery> std::vector<std::int32_t> QueryIds(TQuery&& query, bool sorted = false)
{
    std::vector<TItem*> items(query(nullptr));
    const std::uint32_t count = query(items.data());
    EXPECT_EQ(count, items.size());
    return Ids(items.data(), count, sorted);
}

// A date "YYYY-MM-DD" as a day number.
inline std::uint32_t Day(int year, int month, int day)
{
    return DateToDayNumber(std::uint32_t(month), std::uint32_t(day), std::uint32_t(year));
}

inline std::string Narrow(const char16_t* text)
{
    return qmt_unicode_lib::WideToUtf8(text != nullptr ? std::u16string_view(text) : std::u16string_view(),
                                       false);
}

// The text of the item with the id and that of a detached copy of it
// (CopyFrom): the two are equal when the copy carries every field the text
// holds.
template <class TCollection>
std::pair<std::string, std::string> TextAndCopyText(TCollection* items, std::int32_t id)
{
    auto* original = items->GetByID(id);
    auto* copy = items->CreateItem();
    copy->CopyFrom(original);
    std::pair<std::string, std::string> texts{Narrow(original->ToJSONString()), Narrow(copy->ToJSONString())};
    copy->ReleaseIfDetached();
    return texts;
}

} // namespace entity_test
