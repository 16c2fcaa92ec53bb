// The undo list without a service: the question a restricted user is asked
// before undoing the creation of employees, and the limit of the stack.

#include <Data.h>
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
    explicit CreatedEmployeesLog(std::int32_t count) : m_count(count) {}
    std::int32_t GetCreatedTypeCount(bool) override { return m_count > 0 ? 1 : 0; }
    std::int32_t GetUpdatedTypeCount() override { return 0; }
    std::int32_t GetDeletedTypeCount() override { return 0; }
    std::int32_t GetCreatedType(std::int32_t, char16_t* buffer, std::int32_t length, bool) override
    {
        const std::u16string key = u"employee";
        if (length <= std::int32_t(key.size()))
            return 0;
        key.copy(buffer, key.size());
        buffer[key.size()] = 0;
        return std::int32_t(key.size());
    }
    std::int32_t GetUpdatedType(std::int32_t, char16_t*, std::int32_t) override { return 0; }
    std::int32_t GetDeletedType(std::int32_t, char16_t*, std::int32_t) override { return 0; }
    std::int32_t GetCreatedIDCount(const char16_t* typeKey, bool) override
    {
        return std::u16string(typeKey) == u"employee" ? m_count : 0;
    }
    std::int32_t GetUpdatedCount(const char16_t*) override { return 0; }
    std::int32_t GetDeletedIDCount(const char16_t*) override { return 0; }
    std::int32_t GetCreatedIDs(const char16_t* typeKey, std::int32_t* ids, bool) override
    {
        const std::int32_t count = GetCreatedIDCount(typeKey, true);
        for (std::int32_t i = 0; i < count; ++i)
            ids[i] = 10 + i;
        return count;
    }
    std::int32_t GetUpdatedJSON(const char16_t*, std::int32_t, char16_t*, std::int32_t) override { return 0; }
    std::int32_t GetDeletedIDs(const char16_t*, std::int32_t*) override { return 0; }
    std::int32_t GetFirstCreatedID(const char16_t* typeKey) override
    {
        return GetCreatedIDCount(typeKey, true) > 0 ? 10 : 0;
    }
    void Release() override { delete this; }

private:
    std::int32_t m_count;
};

TEST(UndoList, RestrictedUserIsWarnedBeforeUndoingCreatedEmployees)
{
    qmt_rest::test::EnsureApplication();
    struct Case
    {
        const char* name;
        std::int32_t rights;
        std::int32_t createdEmployees;
        bool asked;
    };
    const Case cases[] = {
        {"restricted, employees created", qmt_data::RightsRestricted, 2, true},
        {"restricted, nothing of employees", qmt_data::RightsRestricted, 0, false},
        {"full rights", qmt_data::RightsFull, 2, false},
    };
    for (const Case& c : cases) {
        qmt_data::CData data;
        data.SetCurrentUser(7, false, c.rights);
        CUndoList list(nullptr, &data, nullptr, nullptr);
        list.PushUndoItem(new CScheduleDataUndoItem(u"New staff", new CreatedEmployeesLog(c.createdEmployees)),
                          true, false);
        std::vector<MessageBoxRequest> boxes;
        CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return IDNO;
        });
        // Without a client nothing can be posted: every path fails.
        EXPECT_EQ(list.Undo(), 5) << c.name;
        ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            EXPECT_EQ(boxes[0].stringId, 2120) << c.name;
            EXPECT_EQ(boxes[0].icon, MessageIcon::Warning) << c.name;
            EXPECT_EQ(boxes[0].buttons, MessageButtons::YesNo) << c.name;
            EXPECT_EQ(boxes[0].defaultCode, IDNO) << "Enter must not confirm the loss: " << c.name;
        }
        EXPECT_EQ(list.UndoItems().size(), 1u) << "the item stays: " << c.name;
        EXPECT_FALSE(list.CanRedo()) << c.name;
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
    const Case cases[] = {{3, 3, u"2"}, {0, 5, u"0"}, {-1, 5, u"0"}, {1, 1, u"4"}};
    for (const Case& c : cases) {
        CSettings settings;
        settings.SetInt("UndoLimit", c.limit);
        CUndoList list(nullptr, nullptr, &settings, nullptr);
        for (int i = 0; i < 5; ++i)
            list.PushUndoItem(
                new CScheduleDataUndoItem(std::u16string(1, char16_t(u'0' + i)), new CreatedEmployeesLog(0)),
                true, false);
        ASSERT_EQ(list.UndoItems().size(), c.kept) << "limit " << c.limit;
        EXPECT_EQ(list.UndoItems().front()->GetDescription(), c.oldest) << "limit " << c.limit;
    }
}

} // namespace
