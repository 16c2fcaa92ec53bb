/*
 * Tests look-up of items by id and the pooled memory they live in, from the bare containers up to
 * a loaded data object. The index tests keep a list and its index side by side and compare answers
 * with a plain walk of the list. The pool tests judge by address, SlabBytes and InUse. The data
 * tests load one small schedule, send updates through it and use the same byte count to catch
 * slots that were not given back or reused.
 */
#include "IdIndex.h"
#include "ItemPool.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace qmt_data;
using test_support::CTestEmployee;
using test_support::CTestEmployees;
using test_support::CTestShift;

namespace {

// --- the id index ---

struct Entry
{
    std::int32_t id;
};

// A collection in order with its index beside it, kept alike.
class IndexedList
{
public:
    void Add(std::int32_t id)
    {
        // Each entry has its own heap allocation, so the raw pointer given to the index stays good
        // when the vector grows.
        m_items.push_back(std::make_unique<Entry>(Entry{id}));
        m_index.Add(m_items.back().get(), id);
    }
    void RemoveAt(std::size_t position)
    {
        // The index goes first because the id is read from the entry that the erase destroys. It
        // is told just the id, not which of several entries sharing it leaves.
        m_index.Remove(m_items[position]->id);
        m_items.erase(m_items.begin() + std::ptrdiff_t(position));
    }
    // The first entry with the id in list order, or null.
    Entry* Walk(std::int32_t id) const
    {
        for (const auto& item : m_items)
            if (item->id == id)
                return item.get();
        return nullptr;
    }
    Entry* Find(std::int32_t id)
    {
        // The index gets pointers and ids but no positions, so the walk is passed along to tell it
        // which entry comes first.
        return m_index.Find(id, [this](std::int32_t wanted) { return Walk(wanted); });
    }
    std::size_t Size() const { return m_items.size(); }
    std::int32_t IdAt(std::size_t position) const { return m_items[position]->id; }

private:
    std::vector<std::unique_ptr<Entry>> m_items;
    CIdIndex<Entry> m_index;
};

struct IndexStep
{
    bool add;        // add an entry with the id, or remove the first one with it
    std::int32_t id;
    bool found;      // an entry with the id is found afterwards
};

TEST(IdIndex, SharedIdsAnswerTheFirstInListOrder)
{
    // The list after each step: 4; 4, 4; 4, 4, 12; 4, 12; 12; 12, -3; 12, -3, 4; -3, 4; and the
    // same again after the last one.
    const IndexStep steps[] = {
        {true, 4, true},
        {true, 4, true}, // a second entry with the id: the first answers
        {true, 12, true},
        {false, 4, true}, // the first goes: the second answers
        {false, 4, false},
        {true, -3, true}, // negative ids are ids like any other
        {true, 4, true},
        {false, 12, false},
        {false, 99, false}, // removing an id that is not there changes nothing
    };
    IndexedList list;
    for (const IndexStep& step : steps) {
        if (step.add) {
            list.Add(step.id);
        } else {
            for (std::size_t i = 0; i < list.Size(); ++i)
                if (list.IdAt(i) == step.id) {
                    list.RemoveAt(i);
                    break;
                }
        }
        SCOPED_TRACE(std::string(step.add ? "after adding " : "after removing ") + std::to_string(step.id));
        Entry* found = list.Find(step.id);
        EXPECT_EQ(found != nullptr, step.found);
        // Compares addresses, so a second entry with the same id in place of the first fails here
        // although the check above passes.
        EXPECT_EQ(found, list.Walk(step.id));
        for (std::int32_t other : {-3, 4, 12, 99})
            EXPECT_EQ(list.Find(other), list.Walk(other)) << "id " << other;
    }
}

TEST(IdIndex, LongRunsOfAddsAndRemovesAnswerAsTheWalk)
{
    // Enough ids for the table to grow several times and for probe runs to
    // meet; removals from anywhere close gaps inside runs.
    IndexedList list;
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t below) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so eight are dropped. The
        // result lies in 0 to below - 1; below must not be zero.
        return (state >> 8) % below;
    };
    for (int step = 0; step < 4000; ++step) {
        // The size test comes first, so an empty list gets an add and no position is drawn from
        // zero entries. About six in ten steps add, which leaves near 800 entries at the end; with
        // 700 possible ids, -50 to 649, some are shared.
        if (list.Size() == 0 || next(10) < 6)
            list.Add(std::int32_t(next(700)) - 50);
        else
            list.RemoveAt(next(std::uint32_t(list.Size())));
        if (step % 50 != 0)
            continue;
        for (std::int32_t id = -60; id < 660; ++id)
            ASSERT_EQ(list.Find(id), list.Walk(id)) << "id " << id << " at step " << step;
    }
}

// --- the slab pool ---

TEST(SlabPool, FreedSlotIsTakenBeforeNewMemory)
{
    CSlabPool pool(24);
    void* first = pool.Allocate();
    void* second = pool.Allocate();
    const std::size_t bytes = pool.SlabBytes();
    pool.Free(first);
    EXPECT_EQ(pool.Allocate(), first);
    EXPECT_EQ(pool.SlabBytes(), bytes);
    EXPECT_EQ(pool.InUse(), 2u);
    pool.Free(first);
    pool.Free(second);
}

TEST(SlabPool, SlotsOfManySlabsAreAlignedAndApart)
{
    CSlabPool pool(20); // rounded up to the alignment
    ASSERT_EQ(pool.SlotSize() % CSlabPool::kAlignment, 0u);
    std::vector<char*> slots;
    for (int i = 0; i < 3000; ++i)
        slots.push_back(static_cast<char*>(pool.Allocate()));
    // Once sorted by address, a full slot between neighbours proves that no two slots overlap.
    std::sort(slots.begin(), slots.end());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slots[i]) % CSlabPool::kAlignment, 0u);
        if (i > 0) {
            ASSERT_GE(std::size_t(slots[i] - slots[i - 1]), pool.SlotSize()) << "slot " << i;
        }
    }
    // Slabs grow: far fewer of them than slots.
    EXPECT_LT(pool.SlabBytes(), 2 * slots.size() * pool.SlotSize());
    for (char* slot : slots)
        pool.Free(slot);
}

TEST(SlabPool, SlabsGoBackOnlyWhenNoSlotIsInUse)
{
    CSlabPool pool(32);
    void* kept = pool.Allocate();
    // Leaves a free slot beside the one in use, so there is spare memory that the release below
    // must still leave alone.
    pool.Free(pool.Allocate());
    pool.ReleaseIfUnused();
    EXPECT_GT(pool.SlabBytes(), 0u); // `kept` must stay valid
    pool.Free(kept);
    pool.ReleaseIfUnused();
    EXPECT_EQ(pool.SlabBytes(), 0u);
    // And the pool serves again afterwards.
    void* again = pool.Allocate();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(pool.InUse(), 1u);
    pool.Free(again);
}

TEST(SlabPool, SetNodesReturnToTheirPoolThroughMoveAndSwap)
{
    using Set = std::multiset<int, std::less<int>, CPoolAllocator<int>>;
    // Declared outside the block: the sets hand nodes back in their destructors, so the pools have
    // to outlive them.
    CItemPools pools;
    {
        Set pooled{std::less<int>{}, CPoolAllocator<int>(&pools)};
        for (int i = 0; i < 500; ++i)
            pooled.insert(i % 37);
        EXPECT_GT(pools.SlabBytes(), 0u);
        Set plain;
        plain.insert(1);
        plain.swap(pooled); // the allocators go along
        EXPECT_EQ(plain.size(), 500u);
        Set moved(std::move(plain));
        // 500 inserts of i % 37 give 0 to 18 fourteen times and 19 to 36 thirteen times, so this
        // erases at least 279 nodes and leaves the rest to the destructor.
        moved.erase(moved.begin(), moved.find(20));
        pooled.insert(2);
    }
    pools.ReleaseUnused();
    EXPECT_EQ(pools.SlabBytes(), 0u); // every node came back
}

// --- pooled items in the data object ---

const char16_t* const kSchedule =
    u"{\"workplace\": {\"cu\": [{\"id\": 1, \"name\": \"W\"}]},"
    u" \"employee\": {\"cu\": [{\"id\": 7, \"name\": \"Bo\"}, {\"id\": 5, \"name\": \"Cy\"}]},"
    u" \"absence\": {\"cu\": [{\"id\": 70, \"employee_id\": 7, \"date\": \"2024-01-10\"},"
    u" {\"id\": 71, \"employee_id\": 7, \"date\": \"2024-01-05\"}]}}";

// Lists the ids in collection order. A missing employee gives an empty list, just as one without
// absences does.
std::vector<std::int32_t> AbsenceIds(CTestEmployees* employees, std::int32_t employeeId)
{
    std::vector<std::int32_t> ids;
    if (auto* employee = static_cast<CTestEmployee*>(employees->GetByID(employeeId)))
        for (CTestShift* absence : employee->Absences().Items())
            ids.push_back(absence->GetID());
    return ids;
}

struct UpdateCase
{
    const char* name;
    std::vector<const char16_t*> updates;
    std::vector<std::int32_t> absencesOf7;
    std::vector<std::int32_t> absencesOf5;
};

// Every update path with pooled items: the items come and go, move between
// owners and leave with their owners, and after Clear every slot is back
// (the slabs only go when none is in use).
TEST(PooledItems, UpdatesKeepItemsRightAndClearReturnsEverySlot)
{
    // Employee 7 starts with 71 (5 January) before 70 (10 January). Moving 70 to 1 January
    // therefore turns 71, 70 into 70, 71. The refused update names workplace 9, while the schedule
    // holds just workplace 1.
    const UpdateCase cases[] = {
        {"deleted and created",
         {u"{\"absence\": {\"d\": [{\"id\": 70}], \"cu\": [{\"id\": 72, \"employee_id\": 7, \"date\": "
          u"\"2024-02-01\"}]}}"},
         {71, 72},
         {}},
        {"moved to another owner, then the old owner deleted",
         {u"{\"absence\": {\"cu\": [{\"id\": 70, \"employee_id\": 5}]}}",
          u"{\"employee\": {\"d\": [{\"id\": 7}]}}"},
         {},
         {70}},
        {"moved, then the new owner deleted",
         {u"{\"absence\": {\"cu\": [{\"id\": 71, \"employee_id\": 5}]}}",
          u"{\"employee\": {\"d\": [{\"id\": 5}]}}"},
         {70},
         {}},
        {"changed in place and re-sorted",
         {u"{\"absence\": {\"cu\": [{\"id\": 70, \"employee_id\": 7, \"date\": \"2024-01-01\"}]}}"},
         {70, 71},
         {}},
        {"a refused update keeps the item where it was",
         {u"{\"absence\": {\"cu\": [{\"id\": 70, \"employee_id\": 5, \"workplace_id\": 9}]}}"},
         {71, 70},
         {}},
    };
    for (const UpdateCase& test : cases) {
        SCOPED_TRACE(test.name);
        CData data;
        CTestEmployees* employees = test_support::InstallTestEmployees(data);
        ASSERT_TRUE(data.Load(kSchedule, false, nullptr, nullptr));
        // The result is not checked here, because one case expects a refusal; the id lists below
        // show the outcome.
        for (const char16_t* update : test.updates)
            test_support::ApplyDocument(data, update, false);
        EXPECT_EQ(AbsenceIds(employees, 7), test.absencesOf7);
        EXPECT_EQ(AbsenceIds(employees, 5), test.absencesOf5);
        // Shows that slabs were held, without which the zero after Clear would prove nothing.
        EXPECT_GT(data.ItemPools().SlabBytes(), 0u);
        data.Clear();
        EXPECT_EQ(data.ItemPools().SlabBytes(), 0u);
    }
}

TEST(PooledItems, DeletedItemsMemoryIsReused)
{
    CData data;
    test_support::InstallTestEmployees(data);
    ASSERT_TRUE(data.Load(kSchedule, false, nullptr, nullptr));
    std::size_t bytes = 0;
    for (std::int32_t round = 0; round < 200; ++round) {
        const std::u16string id = qmt_unicode_lib::Utf8ToWide(std::to_string(100 + round));
        const std::u16string previous = qmt_unicode_lib::Utf8ToWide(std::to_string(99 + round));
        // Round 0 replaces 70 with 100, round 1 replaces 100 with 101, and round 199 replaces 298
        // with 299, so the employee keeps two absences throughout.
        const std::u16string update = u"{\"absence\": {\"d\": [{\"id\": " + (round == 0 ? u"70" : previous) +
                                      u"}], \"cu\": [{\"id\": " + id +
                                      u", \"employee_id\": 7, \"date\": \"2024-03-01\"}]}}";
        ASSERT_TRUE(test_support::ApplyDocument(data, update.c_str(), false));
        // Measured after the first update, so memory it needs beyond the load belongs to the
        // baseline; the other 199 rounds may add none.
        if (round == 0)
            bytes = data.ItemPools().SlabBytes();
    }
    EXPECT_EQ(data.ItemPools().SlabBytes(), bytes);
}

TEST(PooledItems, ItemOfCreateItemOutlivesALoad)
{
    CData data;
    ASSERT_TRUE(data.Load(kSchedule, false, nullptr, nullptr));
    IWorkplace* created = data.GetWorkplaces()->CreateItem();
    // No item of the schedule has id 40, so finding it in the text below points to this item.
    created->SetID(40);
    ASSERT_TRUE(data.Load(kSchedule, false, nullptr, nullptr));
    data.Clear();
    EXPECT_NE(std::u16string(created->ToJSONString()).find(u"\"id\": 40"), std::u16string::npos);
    // The test never put the item into the collection, so it releases the item itself, after the
    // last use and while the data object still exists.
    created->ReleaseIfDetached();
}

TEST(PooledItems, IdSetDirectlyIsFoundBeforeAndAfterTheIndexIsBuilt)
{
    CData data;
    CTestEmployees* employees = test_support::InstallTestEmployees(data);
    ASSERT_TRUE(data.Load(kSchedule, false, nullptr, nullptr));
    test_support::CTestShifts& absences = static_cast<CTestEmployee*>(employees->GetByID(7))->Absences();
    // No look-up has been made in the employee's absences yet.
    CTestShift* first = *absences.Items().begin();
    ASSERT_EQ(first->GetID(), 71);
    // Changes the id before the first look-up, so an index built later must pick up 72 rather than
    // the loaded 71.
    first->SetID(72);
    EXPECT_EQ(absences.FindItem(71), nullptr);
    EXPECT_EQ(absences.FindItem(72), first);
    // Now the index is built and follows the change.
    first->SetID(73);
    EXPECT_EQ(absences.FindItem(72), nullptr);
    EXPECT_EQ(absences.FindItem(73), first);
    // The absence beside it kept its id and must still be found.
    EXPECT_NE(absences.FindItem(70), nullptr);
}

} // namespace
