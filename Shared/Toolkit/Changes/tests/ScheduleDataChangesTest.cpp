/*
 * Checks the change document's text, its slicing, its release of items and the data-type table
 * behind its order. Fake items with predictable texts stand in for real ones and can count their
 * releases. Small cases compare against literal JSON, while larger ones compare against TreeText,
 * which builds the same document independently through the JSON library. Most documents here are
 * non-owning, because the fakes belong to the test itself.
 */
#include <JSONArray.h>
#include <JSONObject.h>
#include <ScheduleDataChanges.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

using qmt_rest::CScheduleDataChanges;

namespace {

// An item that writes a fixed text and counts its releases.
class FakeItem final : public qmt_data::IItem
{
public:
    // The release counter is optional and must outlive the item. Without one, a release leaves no
    // trace.
    FakeItem(std::u16string key, std::int32_t id, int* releases = nullptr)
        : m_key(std::move(key)), m_id(id), m_releases(releases)
    {
    }
    qmt_data::IData* GetData() override { return nullptr; }
    void SetID(std::int32_t id) override { m_id = id; }
    std::int32_t GetID() override { return m_id; }
    bool References(qmt_data::IItem*) override { return false; }
    const char16_t* GetTypeKey() override { return m_key.c_str(); }
    const char16_t* ToJSONString() override { return ToJSONString(0); }
    // The pointer returned refers to the item's own buffer and holds until the next call on the
    // same item.
    const char16_t* ToJSONString(std::int32_t mode) override
    {
        // Only the last digit of the id reaches the text, so items whose text is written need ids
        // from 0 to 9. Longer and negative ids belong in deleted lists, which go through GetID
        // instead.
        const std::u16string id = std::u16string(u"") + static_cast<char16_t>(u'0' + m_id % 10);
        m_text =
            mode == 1 ? u"{\"id\": " + id + u",\"position\": 1}" : u"{\"id\": " + id + u",\"name\": \"x\"}";
        return m_text.c_str();
    }
    // Counts and frees nothing, so fakes can live on the stack or in a unique_ptr even when an
    // owning document releases them.
    void ReleaseIfDetached() override
    {
        if (m_releases)
            ++*m_releases;
    }

private:
    std::u16string m_key;
    std::int32_t m_id;
    int* m_releases;
    std::u16string m_text;
};

TEST(ScheduleDataChanges, EmptyDocumentAndEmptySlices)
{
    CScheduleDataChanges changes(false);
    std::u16string text;
    EXPECT_EQ(changes.ToJSON(text), u"{}");
    EXPECT_EQ(changes.ToJSONChunk(text, 0, 10), u"");
    FakeItem item(u"group", 1);
    CScheduleDataChanges::AddItem(changes.created, &item);
    // The only item is at position 0, so start 1 uses up the whole list and the walk ends without
    // a run.
    EXPECT_EQ(changes.ToJSONChunk(text, 1, 10), u"") << "a start past the total";
    EXPECT_EQ(changes.ToJSONChunk(text, 0, 0), u"") << "a count of 0";
}

// The keys are chosen so that table order and code-unit order differ: the table puts "shift_type"
// before "shift_cycle", the text the other way round. "shift_cycle" also precedes
// "shift_cycle_assignment", as a prefix sorts first.
TEST(ScheduleDataChanges, KeysInCodeUnitOrderAndMembersCdu)
{
    CScheduleDataChanges changes(false);
    FakeItem a(u"shift_type", 1), b(u"shift_cycle_assignment", 2), c(u"shift_cycle", 3), d(u"employee", 4),
        e(u"employee", 5), f(u"employee", 6);
    CScheduleDataChanges::AddItem(changes.created, &a);
    CScheduleDataChanges::AddItem(changes.created, &b);
    CScheduleDataChanges::AddItem(changes.deleted, &c);
    // The employee lists are filled as updated, deleted, created, so the expected order c, d, u
    // cannot come from the order of insertion.
    CScheduleDataChanges::AddItem(changes.updated, &d);
    CScheduleDataChanges::AddItem(changes.deleted, &e);
    CScheduleDataChanges::AddItem(changes.created, &f);
    std::u16string text;
    EXPECT_EQ(changes.ToJSON(text), u"{\"employee\": {\"c\": [{\"id\": 6,\"name\": \"x\"}],\"d\": [5],\"u\": "
                                    u"[{\"id\": 4,\"name\": \"x\"}]},"
                                    u"\"shift_cycle\": {\"d\": [3]},"
                                    u"\"shift_cycle_assignment\": {\"c\": [{\"id\": 2,\"name\": \"x\"}]},"
                                    u"\"shift_type\": {\"c\": [{\"id\": 1,\"name\": \"x\"}]}}");
    changes.mode = 1;
    // This call rewrites text in mode 1, and the next check reads that same text.
    EXPECT_NE(changes.ToJSON(text).find(u"{\"id\": 6,\"position\": 1}"), std::u16string::npos);
    EXPECT_NE(text.find(u"\"d\": [5]"), std::u16string::npos) << "deleted items are always ids";
}

// Six created items are cut into two chunks of three, the first of which crosses from one type to
// the next.
TEST(ScheduleDataChanges, SlicesCountCreatedItemsInTableOrder)
{
    CScheduleDataChanges changes(false);
    FakeItem e1(u"employee", 1), e2(u"employee", 2), e3(u"employee", 3), e4(u"employee", 4), g1(u"group", 5),
        g2(u"group", 6);
    for (FakeItem* item : {&e1, &e2, &e3, &e4, &g1, &g2})
        CScheduleDataChanges::AddItem(changes.created, item);
    EXPECT_EQ(CScheduleDataChanges::CountItems(changes.created), 6u);
    std::u16string text;
    // "group" comes before "employee" in the table.
    EXPECT_EQ(changes.ToJSONChunk(text, 0, 3),
              u"{\"employee\": {\"c\": [{\"id\": 1,\"name\": \"x\"}]},"
              u"\"group\": {\"c\": [{\"id\": 5,\"name\": \"x\"}, {\"id\": 6,\"name\": \"x\"}]}}");
    // Start 3 passes over both groups and leaves 1, so the run begins at the second employee and
    // takes the remaining three.
    EXPECT_EQ(changes.ToJSONChunk(text, 3, 3),
              u"{\"employee\": {\"c\": [{\"id\": 2,\"name\": \"x\"}, {\"id\": 3,\"name\": \"x\"}, {\"id\": 4,"
              u"\"name\": \"x\"}]}}");
}

// The slices of a backup or an upload cut through the types: each holds the
// items of its range, also where a type spans two slices and the second one
// goes on into the next type.
TEST(ScheduleDataChanges, SlicesHoldTheItemsOfTheirRange)
{
    CScheduleDataChanges changes(false);
    // In table order: the groups 1 to 3, then the employees 4 to 6.
    FakeItem e4(u"employee", 4), g1(u"group", 1), e5(u"employee", 5), g2(u"group", 2), e6(u"employee", 6),
        g3(u"group", 3);
    // The two types are added alternately, which shows that positions follow the table and, within
    // a type, the order of adding, not the overall order of adding.
    for (FakeItem* item : {&e4, &g1, &e5, &g2, &e6, &g3})
        CScheduleDataChanges::AddItem(changes.created, item);
    // Each case gives start, count and the ids expected. {1, 4} takes groups 2 and 3, then
    // employees 4 and 5; {5, 3} asks for three items but only one is left; {6, 1} starts right at
    // the total and gets nothing.
    const struct
    {
        std::size_t start, count;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {0, 2, {1, 2}}, {2, 2, {3, 4}},    {4, 2, {5, 6}}, {1, 4, {2, 3, 4, 5}},
        {2, 1, {3}},    {3, 3, {4, 5, 6}}, {5, 3, {6}},    {0, 6, {1, 2, 3, 4, 5, 6}},
        {6, 1, {}},     {0, 0, {}},
    };
    for (const auto& c : cases) {
        // The ids are collected run by run without sorting, so the comparison checks the order as
        // well as the content.
        std::vector<std::int32_t> ids;
        for (const CScheduleDataChanges::ItemSlice& run :
             CScheduleDataChanges::SliceItems(changes.created, c.start, c.count))
            for (std::size_t i = run.first; i < run.last; ++i)
                ids.push_back((*run.items)[i]->GetID());
        EXPECT_EQ(ids, c.ids) << c.start << " + " << c.count;
    }
}

// A document owns its items unless told otherwise: it releases the created
// and the updated ones once, never the deleted ones.
TEST(ScheduleDataChanges, OwningDocumentReleasesCreatedAndUpdatedOnce)
{
    enum class Made { Owning, ByDefault, NotOwning };
    // The default constructor has its own case because its argument defaults to true; it must
    // behave like Owning.
    for (const Made made : {Made::Owning, Made::ByDefault, Made::NotOwning}) {
        int created = 0, updated = 0, deleted = 0;
        // Items and counters are declared outside the inner block, so they outlive the document,
        // whose destructor still calls the items.
        FakeItem c(u"note", 1, &created), u(u"note", 2, &updated), d(u"note", 3, &deleted);
        {
            // The end of the inner block destroys the document, and the counters are read only
            // after that.
            const std::unique_ptr<CScheduleDataChanges> changes =
                made == Made::ByDefault ? std::make_unique<CScheduleDataChanges>()
                                        : std::make_unique<CScheduleDataChanges>(made == Made::Owning);
            CScheduleDataChanges::AddItem(changes->created, &c);
            CScheduleDataChanges::AddItem(changes->updated, &u);
            CScheduleDataChanges::AddItem(changes->deleted, &d);
        }
        const int once = made == Made::NotOwning ? 0 : 1;
        EXPECT_EQ(created, once) << static_cast<int>(made);
        EXPECT_EQ(updated, once) << static_cast<int>(made);
        EXPECT_EQ(deleted, 0) << static_cast<int>(made);
    }
}

// The table holds every item type once and nothing else; a key outside it,
// the empty one too, stands after all of it.
TEST(ScheduleDataChanges, TheTableHoldsEveryItemTypeOnce)
{
    using namespace qmt_data_types;
    // The two checks work together. A type missing from the table gets position 33 and fails the
    // range check; an entry listed twice is found only at its first place, so the set of positions
    // stays smaller than the table.
    std::set<std::size_t> positions;
    for (std::int32_t type = FirstItemType; type <= LastItemType; ++type) {
        const std::size_t position = qmt_rest::DataTypeTablePosition(Info(type).key16);
        EXPECT_LT(position, qmt_rest::kDataTypeTableOrder.size()) << "type " << type;
        positions.insert(position);
    }
    EXPECT_EQ(positions.size(), qmt_rest::kDataTypeTableOrder.size());
    // None of these keys is an item type's, so each must get the position just past the last
    // entry.
    for (const std::u16string_view key : {u"", u"debug_info", u"no_such_type"})
        EXPECT_EQ(qmt_rest::DataTypeTablePosition(key), qmt_rest::kDataTypeTableOrder.size())
            << std::string(key.begin(), key.end());
}

// The text of the JSON writer's value tree for the same document: what the
// document's own compact writer must give, byte for byte, and its pretty
// text.
std::u16string TreeText(const CScheduleDataChanges& changes, bool pretty = false)
{
    using namespace qmt_json;
    // Each item's text enters the tree as a literal in the document's current mode, so set mode
    // before calling TreeText.
    const auto items = [&](const std::vector<qmt_data::IItem*>& list) {
        CJSONArray array;
        for (qmt_data::IItem* item : list)
            array.Add(new CJSONLiteral(item->ToJSONString(changes.mode)));
        return array.ToString(pretty);
    };
    std::set<std::u16string> keys;
    for (const auto* map : {&changes.created, &changes.updated, &changes.deleted})
        for (const auto& [key, list] : *map)
            keys.insert(key);
    CJSONObject document;
    // Members are added here as c, u, d, whereas the compact writer emits c, d, u. The texts can
    // match only because the JSON object puts its members in key order.
    for (const std::u16string& key : keys) {
        CJSONObject type;
        if (changes.created.count(key))
            type.AddLiteral(u"c", items(changes.created.at(key)));
        if (changes.updated.count(key))
            type.AddLiteral(u"u", items(changes.updated.at(key)));
        if (changes.deleted.count(key)) {
            CJSONArray ids;
            for (qmt_data::IItem* item : changes.deleted.at(key))
                ids.Add(new CJSONNumber(item->GetID()));
            type.AddLiteral(u"d", ids.ToString(pretty));
        }
        document.AddLiteral(key, type.ToString(pretty));
    }
    return document.ToString(pretty);
}

TEST(ScheduleDataChanges, CompactAndPrettyTextAreTheJSONWritersText)
{
    // Every combination of created, updated and deleted lists, ids of one and
    // several digits and negative ones, and a key the writer must escape.
    for (const bool pretty : {false, true}) {
        // The unique_ptrs keep each fake at a fixed address while the vector grows; the maps hold
        // raw pointers to them. The vector is declared before the document and so outlives it.
        std::vector<std::unique_ptr<FakeItem>> items;
        const auto add = [&](CScheduleDataChanges::ItemMap& map, const char16_t* key, std::int32_t id) {
            items.push_back(std::make_unique<FakeItem>(key, id));
            CScheduleDataChanges::AddItem(map, items.back().get());
        };
        CScheduleDataChanges changes(false);
        changes.pretty = pretty;
        std::u16string text;
        // The empty document and the one with a single item are compared first, as they are the
        // cases without any separators between keys or items.
        EXPECT_EQ(changes.ToJSON(text), TreeText(changes, pretty)) << "pretty " << pretty;
        add(changes.created, u"employee", 1);
        EXPECT_EQ(changes.ToJSON(text), TreeText(changes, pretty)) << "pretty " << pretty;
        // From here on the types differ in which lists they have: employee has created and updated
        // items, holiday updated and deleted, absence created and deleted, note only deleted ones.
        // This exercises the comma before each later member.
        add(changes.created, u"employee", 2);
        add(changes.updated, u"employee", 3);
        add(changes.deleted, u"note", 12345);
        add(changes.deleted, u"note", -1);
        add(changes.updated, u"holiday", 4);
        add(changes.deleted, u"holiday", 5);
        add(changes.created, u"we\"ird\\key", 6);
        add(changes.deleted, u"absence", 7);
        add(changes.created, u"absence", 8);
        for (const std::int32_t mode : {0, 1}) {
            changes.mode = mode;
            EXPECT_EQ(changes.ToJSON(text), TreeText(changes, pretty)) << "mode " << mode << ", pretty " << pretty;
        }
        // text still holds the last document, the one in mode 1. The quote and the backslash of
        // the key must each have gained a backslash.
        EXPECT_NE(text.find(u"\"we\\\"ird\\\\key\": "), std::u16string::npos) << "the key is escaped";
        // One check covers both modes: a line break must be present in pretty text and absent from
        // compact text.
        EXPECT_EQ(text.find(u'\n') != std::u16string::npos, pretty) << "pretty text is laid out on lines";
    }
}

TEST(ScheduleDataChanges, ChunksAreSlicesOfTheDocumentsCreatedItems)
{
    std::vector<std::unique_ptr<FakeItem>> items;
    CScheduleDataChanges changes(false);
    const char16_t* keys[] = {u"shift_type", u"leave_type", u"workplace", u"employee"};
    // The ids 1 to 9 are dealt out over four types, so shift_type gets 1, 5 and 9. In table order
    // the sequence is 3, 7, 2, 6, 1, 5, 9, 4, 8.
    for (std::int32_t i = 0; i < 9; ++i) {
        items.push_back(std::make_unique<FakeItem>(keys[i % 4], i + 1));
        CScheduleDataChanges::AddItem(changes.created, items.back().get());
    }
    // With that sequence {2, 5} covers 2, 6, 1, 5 and 9, {8, 4} only the item 8, and the count of
    // 25000 runs far past the end and gives all nine.
    const std::pair<std::size_t, std::size_t> ranges[] = {{0, 9}, {0, 2}, {1, 3}, {2, 5}, {8, 4}, {0, 25000}};
    std::u16string text;
    for (const bool pretty : {false, true}) {
        changes.pretty = pretty;
        for (const auto& [start, count] : ranges) {
            // Rebuilds the range as a document of its own, so that a chunk must read exactly like
            // a whole document holding only those items. It shares the fakes and therefore does
            // not own them.
            CScheduleDataChanges slice(false);
            for (const CScheduleDataChanges::ItemSlice& run :
                 CScheduleDataChanges::SliceItems(changes.created, start, count))
                for (std::size_t i = run.first; i < run.last; ++i)
                    CScheduleDataChanges::AddItem(slice.created, (*run.items)[i]);
            EXPECT_EQ(changes.ToJSONChunk(text, start, count), TreeText(slice, pretty))
                << start << " + " << count << ", pretty " << pretty;
        }
        // Compared with empty text and not with TreeText, since an empty chunk has no braces while
        // an empty document does.
        EXPECT_EQ(changes.ToJSONChunk(text, 9, 3), u"") << "nothing in the range, pretty " << pretty;
    }
}

} // namespace
