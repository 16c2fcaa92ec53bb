#include <ScheduleDataChanges.h>
#include <gtest/gtest.h>
#include <string>

using qmt_rest::CScheduleDataChanges;

namespace {

// An item that writes a fixed text and counts its releases.
class FakeItem final : public qmt_data::IItem
{
public:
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
    const char16_t* ToJSONString(std::int32_t mode) override
    {
        const std::u16string id = std::u16string(u"") + static_cast<char16_t>(u'0' + m_id % 10);
        m_text =
            mode == 1 ? u"{\"id\": " + id + u",\"position\": 1}" : u"{\"id\": " + id + u",\"name\": \"x\"}";
        return m_text.c_str();
    }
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
    EXPECT_EQ(changes.ToJSONChunk(text, 1, 10), u"") << "a start past the total";
    EXPECT_EQ(changes.ToJSONChunk(text, 0, 0), u"") << "a count of 0";
}

TEST(ScheduleDataChanges, KeysInCodeUnitOrderAndMembersCdu)
{
    CScheduleDataChanges changes(false);
    FakeItem a(u"shift_type", 1), b(u"shift_cycle_assignment", 2), c(u"shift_cycle", 3), d(u"employee", 4),
        e(u"employee", 5), f(u"employee", 6);
    CScheduleDataChanges::AddItem(changes.created, &a);
    CScheduleDataChanges::AddItem(changes.created, &b);
    CScheduleDataChanges::AddItem(changes.deleted, &c);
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
    EXPECT_NE(changes.ToJSON(text).find(u"{\"id\": 6,\"position\": 1}"), std::u16string::npos);
    EXPECT_NE(text.find(u"\"d\": [5]"), std::u16string::npos) << "deleted items are always ids";
}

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
    EXPECT_EQ(changes.ToJSONChunk(text, 3, 3),
              u"{\"employee\": {\"c\": [{\"id\": 2,\"name\": \"x\"}, {\"id\": 3,\"name\": \"x\"}, {\"id\": 4,"
              u"\"name\": \"x\"}]}}");
}

TEST(ScheduleDataChanges, OwningDocumentReleasesCreatedAndUpdatedOnce)
{
    int created = 0, updated = 0, deleted = 0;
    FakeItem c(u"note", 1, &created), u(u"note", 2, &updated), d(u"note", 3, &deleted);
    {
        CScheduleDataChanges changes(true);
        CScheduleDataChanges::AddItem(changes.created, &c);
        CScheduleDataChanges::AddItem(changes.updated, &u);
        CScheduleDataChanges::AddItem(changes.deleted, &d);
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(deleted, 0);
}

} // namespace
