// The filter store over the user settings of a small schedule: which saved
// filters a user sees (malformed ones and other users' skipped), the look-ups
// by id and by name, and how the working filters follow the data events.

#include "FilterTestSupport.h"
#include "Filters.h"

#include <PlanTestKit.h>
#include <gtest/gtest.h>
#include <qmt_app_api.h>
#include <qmt_data.h>

#include <map>
#include <string>

using namespace vm_filters;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using namespace filter_test;

namespace {

// Collaborator 1 has five settings whose keys begin with "Filter_", of which
// two are not filters; collaborator 2 has one of his own.
CFixtureSchedule FiltersSchedule()
{
    CFixtureSchedule s;
    s.ShiftType(1, "Early", "E", 360, 840, 8).ShiftType(2, "Late", "L", 840, 1320, 8);
    AddSetting(s, 11, 1, "Filter_A", R"({"meta": {"name": "Nights"},"s": {"rule": 1}})");
    AddSetting(s, 12, 1, "Filter_B", "not JSON");
    AddSetting(s, 13, 1, "Filter_C", R"({"meta": {"name": "Days"},"s": {"id": [1, 2],"rule": 4}})");
    AddSetting(s, 14, 1, "Filter_D", "[]");
    AddSetting(s, 15, 1, "Filter_E", R"({"meta": {"name": "Days"},"s": {"rule": 3}})");
    AddSetting(s, 16, 2, "Filter_F", R"({"meta": {"name": "Other"}})");
    AddSetting(s, 17, 1, "ViewFilterActive", "1");
    return s;
}

// An event bus that keeps the subscriptions, to fire them by hand.
class CRecordingEvents final : public qmt_app_api::IAppEvents
{
public:
    struct Subscription
    {
        qmt_app_api::AppEventCallback callback;
        void* user;
        int priority;
    };
    void Subscribe(int eventId, qmt_app_api::AppEventCallback callback, void* user, int priority) override
    {
        subscriptions[eventId] = {callback, user, priority};
    }
    void Unsubscribe(int eventId, qmt_app_api::AppEventCallback) override { subscriptions.erase(eventId); }
    void Fire(int eventId, bool) override
    {
        auto it = subscriptions.find(eventId);
        if (it != subscriptions.end())
            it->second.callback(it->second.user);
    }
    int Reserved() override { return 0; }
    std::map<int, Subscription> subscriptions;
};

class FiltersTest : public ::testing::Test
{
protected:
    FiltersTest() : env(FiltersSchedule())
    {
        env.LogIn(1);
        store = std::make_unique<CFilters>(ServicesFor(env.data), &events);
    }

    void Apply(const std::u16string& document)
    {
        qmt_data::ITransactionLog* log = env.data.Apply(document.c_str(), false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();
    }

    CPlanTestEnvironment env;
    CRecordingEvents events;
    std::unique_ptr<CFilters> store;
};

} // namespace

TEST_F(FiltersTest, AUserSeesHisOwnFiltersThatRead)
{
    std::vector<std::unique_ptr<CFilter>> filters = store->GetFilters();
    std::vector<std::string> keys;
    for (const auto& filter : filters) {
        keys.push_back(filter->GetKey());
        EXPECT_TRUE(filter->IsSaved());
        EXPECT_FALSE(filter->IsOwned());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Filter_A", "Filter_C", "Filter_E"}));
    EXPECT_EQ(store->GetCount(), 3u);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[1]->GetID(), 13);
    EXPECT_EQ(filters[1]->GetShiftTypes().size(), 2u);

    env.LogIn(2);
    ASSERT_EQ(store->GetCount(), 1u);
    EXPECT_EQ(store->GetFilters()[0]->GetName(), u"Other");

    env.LogOut();
    EXPECT_EQ(store->GetCount(), 0u) << "nobody logged in sees nothing";
}

TEST_F(FiltersTest, LookUpsByIdAndName)
{
    struct Case
    {
        std::int32_t id;
        const char* key; // null: not found
    };
    for (const Case& c : {Case{11, "Filter_A"}, Case{13, "Filter_C"}, Case{12, nullptr}, Case{16, nullptr},
                          Case{17, nullptr}, Case{0, nullptr}, Case{-1, nullptr}, Case{99, nullptr}}) {
        std::unique_ptr<CFilter> filter = store->FindByID(c.id);
        if (c.key == nullptr) {
            EXPECT_EQ(filter, nullptr) << c.id;
        } else {
            ASSERT_NE(filter, nullptr) << c.id;
            EXPECT_EQ(filter->GetKey(), c.key);
        }
    }
    std::unique_ptr<CFilter> days = store->FindByName(u"Days");
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->GetKey(), "Filter_C") << "of two filters with one name, the first key wins";
    EXPECT_EQ(store->FindByName(u"days"), nullptr) << "names compare with their letter case";
    EXPECT_EQ(store->FindByName(u"Other"), nullptr) << "another user's filter";
}

// The same look-ups as the plug-ins make them: a filter found is theirs
// until they give it back; the working filters stay the store's. (Run under
// the sanitizers, a filter given back twice or never shows.)
TEST_F(FiltersTest, PluginsLookUpThroughTheInterface)
{
    qmt_filters::IFilters& plugins = *store;
    EXPECT_EQ(plugins.GetReportsFilter(), &store->GetReports());
    EXPECT_NE(plugins.GetReportsFilter(), plugins.GetActiveFilter());
    plugins.GetReportsFilter()->Release();
    plugins.GetActiveFilter()->Release();
    EXPECT_EQ(plugins.GetReportsFilter(), &store->GetReports()) << "giving back a working filter does nothing";

    struct Case
    {
        std::int32_t id;
        const char16_t* name; // null: no look-up by name
        std::int32_t expected; // -1: none
    };
    for (const Case& c : {Case{13, u"Days", 13}, Case{11, u"Nights", 11}, Case{12, nullptr, -1},
                          Case{16, u"Other", -1}, Case{0, u"days", -1}, Case{-1, u"", -1}}) {
        qmt_filters::IFilter* byId = plugins.GetByID(c.id);
        qmt_filters::IFilter* byName = plugins.GetByName(c.name);
        if (c.expected < 0) {
            EXPECT_EQ(byId, nullptr) << c.id;
            EXPECT_EQ(byName, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(byId, nullptr) << c.id;
        ASSERT_NE(byName, nullptr) << c.id;
        EXPECT_NE(byId, byName) << "each look-up makes its own filter";
        EXPECT_EQ(byId->GetID(), c.expected);
        EXPECT_EQ(byName->GetID(), c.expected);
        EXPECT_EQ(std::u16string(byId->GetDisplayName()), c.name);
        byId->Release();
        byName->Release();
    }
}

TEST_F(FiltersTest, TheWorkingFiltersFollowTheDataEvents)
{
    ASSERT_EQ(events.subscriptions.count(qmt_app_api::AppEventDataCleared), 1u);
    EXPECT_EQ(events.subscriptions[qmt_app_api::AppEventDataUpdated].priority,
              qmt_app_api::AppEventPrioritySavedFilters);

    CFilter& active = store->GetActive();
    EXPECT_TRUE(active.IsOwned());
    EXPECT_EQ(store->GetActiveFilter(), &active);
    active.CopyFrom(*store->FindByID(13));
    store->GetReports().CopyFrom(*store->FindByID(11));

    // Another client renames the saved filter the active filter shows.
    Apply(uR"({"user_setting": {"cu": [{"id": 13, "collaborator_id": 1, "key": "Filter_C",)"
          uR"( "value": "{\"meta\": {\"name\": \"Early days\"},\"s\": {\"id\": [1],\"rule\": 4}}"}]}})");
    events.Fire(qmt_app_api::AppEventDataUpdated, false);
    EXPECT_EQ(active.GetName(), u"Early days");
    EXPECT_EQ(active.GetShiftTypes().size(), 1u);
    EXPECT_EQ(active.GetID(), 13);

    // The setting is deleted: the filter stays as it is, but unsaved.
    Apply(uR"({"user_setting": {"d": [{"id": 13}]}})");
    events.Fire(qmt_app_api::AppEventDataUpdated, false);
    EXPECT_FALSE(active.IsSaved());
    EXPECT_EQ(active.GetName(), u"");
    EXPECT_EQ(active.GetKey(), "");
    EXPECT_EQ(active.GetShiftRule(), 4);
    EXPECT_EQ(active.GetShiftTypes().size(), 1u);
    EXPECT_EQ(store->GetReports().GetName(), u"Nights") << "the other working filter is untouched";

    // The reports dialog's filter follows the saved filter it shows as well.
    Apply(uR"({"user_setting": {"cu": [{"id": 11, "collaborator_id": 1, "key": "Filter_A",)"
          uR"( "value": "{\"meta\": {\"name\": \"Late nights\"},\"s\": {\"rule\": 1}}"}]}})");
    events.Fire(qmt_app_api::AppEventDataUpdated, false);
    EXPECT_EQ(store->GetReports().GetName(), u"Late nights");
    EXPECT_TRUE(store->GetReports().IsSaved());

    events.Fire(qmt_app_api::AppEventDataCleared, false);
    EXPECT_FALSE(active.HasRestrictions());
    EXPECT_FALSE(store->GetReports().IsSaved());

    store.reset();
    EXPECT_TRUE(events.subscriptions.empty()) << "the store leaves the bus when it goes";
}
