// The saved filters list without a widget: order by name ignoring case, the
// line template with a hostile or fitting id insert, the selection after a
// fill and after a delete, and the posted deletion.

#include "FilterTestSupport.h"
#include "Filters.h"
#include "SavedFiltersRules.h"

#include <PlanTestKit.h>
#include <gtest/gtest.h>
#include <qmt_data.h>

#include <string>

using namespace vm_filters;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using namespace filter_test;

namespace {

// Each pair becomes one fixture setting: {11, "nights"} gives "Filter_11" with the text {"meta":
// {"name": "nights"}}. The name goes into the JSON unescaped, so test names must hold no quote or
// backslash.
CFixtureSchedule Schedule(const std::vector<std::pair<int, std::string>>& named)
{
    CFixtureSchedule s;
    for (const auto& [id, name] : named)
        AddSetting(s, id, 1, "Filter_" + std::to_string(id), "{\"meta\": {\"name\": \"" + name + "\"}}");
    return s;
}

// The store is built over env.data, so env is declared before it: members are destroyed in reverse
// order, and the store goes first.
struct Rig
{
    explicit Rig(const std::vector<std::pair<int, std::string>>& named) : env(Schedule(named))
    {
        env.LogIn(1);
        store = std::make_unique<CFilters>(ServicesFor(env.data));
    }
    // Returns the texts of the list as narrow strings, which gtest prints readably. The selection
    // is handed out only when the caller passes a pointer for it.
    std::vector<std::string> Lines(std::u16string_view lineTemplate = u"%1", std::u16string_view name = u"",
                                   int index = 0, int* selected = nullptr)
    {
        SavedFilterList list = ListSavedFilters(*store, lineTemplate, name, index);
        std::vector<std::string> lines;
        for (const SavedFilterLine& line : list.lines)
            lines.push_back(Narrow(line.text));
        if (selected != nullptr)
            *selected = list.selected;
        return lines;
    }
    CPlanTestEnvironment env;
    std::unique_ptr<CFilters> store;
};

} // namespace

TEST(SavedFiltersList, SortsByNameIgnoringCase)
{
    Rig rig({{11, "nights"}, {12, "Days"}, {13, "Nights"}, {14, "apple"}, {15, "days"}});
    const std::vector<std::string> lines = rig.Lines();
    // An ASSERT, because the checks below index up to lines[4].
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "apple");
    // Names that differ only in case stand next to each other, in either order.
    EXPECT_TRUE((lines[1] == "Days" && lines[2] == "days") || (lines[1] == "days" && lines[2] == "Days"));
    EXPECT_TRUE((lines[3] == "Nights" && lines[4] == "nights") || (lines[3] == "nights" && lines[4] == "Nights"));
}

TEST(SavedFiltersList, LineTemplatesGoThroughTheSafeExpander)
{
    Rig rig({{11, "Nights"}});
    struct Case
    {
        const char16_t* lineTemplate;
        const char* line;
    };
    const Case cases[] = {
        {u"%1", "Nights"},
        {u"%1 (%2!d!)", "Nights (11)"},
        {u"%2!d!: %1", "11: Nights"},
        {u"%1 %s %n %08x", "Nights"}, // printf conversions: the default line
        {u"%3", "Nights"},            // an insert nobody supplies
        {u"%2!s!", "Nights"},         // the id is no text
    };
    // Comparing whole vectors also pins the number of lines: one filter gives one line, whatever
    // the template.
    for (const Case& c : cases)
        EXPECT_EQ(rig.Lines(c.lineTemplate), std::vector<std::string>{c.line}) << Narrow(c.lineTemplate);
}

TEST(SavedFiltersList, SelectsTheNamedLineElseTheIndex)
{
    Rig rig({{11, "A"}, {12, "B"}, {13, "C"}});
    struct Case
    {
        const char16_t* name;
        int index;
        int selected;
    };
    for (const Case& c : {Case{u"C", 0, 2}, Case{u"", 1, 1}, Case{u"", -5, 0}, Case{u"", 3, -1},
                          Case{u"c", 1, 1}, Case{u"Z", 0, 0}}) {
        // -2 is a value no case expects, so a call that leaves the selection unwritten fails.
        int selected = -2;
        rig.Lines(u"%1", c.name, c.index, &selected);
        EXPECT_EQ(selected, c.selected) << Narrow(c.name) << " " << c.index;
    }
    // With no lines, index 0 is already past the end, hence -1.
    Rig empty({});
    int selected = -2;
    EXPECT_TRUE(empty.Lines(u"%1", u"", 0, &selected).empty());
    EXPECT_EQ(selected, -1);
    // Two lines of one name: the last of them is selected.
    Rig twice({{11, "A"}, {12, "B"}, {13, "B"}, {14, "C"}});
    selected = -2;
    EXPECT_EQ(twice.Lines(u"%1", u"B", 0, &selected), (std::vector<std::string>{"A", "B", "B", "C"}));
    EXPECT_EQ(selected, 2);
}

TEST(SavedFiltersList, AfterADeleteTheNextOrTheNewLastLine)
{
    struct Case
    {
        int deleted, oldCount, selected;
    };
    // The index stays when a later line moves up into the gap: deleting 1 of 3 selects 1. Deleting
    // the last, 2 of 3, steps back to 1, and deleting the only line leaves -1.
    for (const Case& c : {Case{0, 3, 0}, Case{1, 3, 1}, Case{2, 3, 1}, Case{0, 1, -1}})
        EXPECT_EQ(IndexAfterDelete(c.deleted, c.oldCount), c.selected) << c.deleted << "/" << c.oldCount;
}

TEST(SavedFiltersList, DeletingPostsTheSettingsDeletion)
{
    Rig rig({{11, "A"}, {12, "B"}});
    std::unique_ptr<CFilter> filter = rig.store->FindByID(12);
    ASSERT_NE(filter, nullptr);
    std::u16string posted, description;
    // The callback stands in for the posting. Its 0 comes back as the result, and the captured
    // strings show what would have been sent.
    const int result = DeleteSavedFilter(*rig.store, *filter,
                                         [&](const std::u16string& changes, const std::u16string& text) {
                                             posted = changes;
                                             description = text;
                                             return 0;
                                         });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(description, u"S9820");
    // Only the part that names setting 12 is pinned, so the change text may carry more around it.
    EXPECT_NE(posted.find(u"\"user_setting\": {\"d\": [12]"), std::u16string::npos) << Narrow(posted);

    // A filter whose setting is gone meanwhile posts nothing.
    qmt_data::ITransactionLog* log =
        rig.env.data.Apply(u"{\"user_setting\": {\"d\": [{\"id\": 12}]}}", false, nullptr, nullptr);
    // The log serves only as proof that the data took the deletion, and it is released at once.
    ASSERT_NE(log, nullptr);
    log->Release();
    bool called = false;
    // The filter object is still held here though its setting is deleted, and that must give -1
    // without a call of the callback.
    EXPECT_EQ(DeleteSavedFilter(*rig.store, *filter,
                                [&](const std::u16string&, const std::u16string&) {
                                    called = true;
                                    return 0;
                                }),
              -1);
    EXPECT_FALSE(called);
}

namespace {

TEST(SavedFiltersList, UsingASavedFilterMakesItActiveAndSwitchesTheFilterOn)
{
    Rig rig({{11, "Nights"}, {12, "Days"}});
    EXPECT_TRUE(UseSavedFilter(*rig.store, &rig.env.settings, 12));
    EXPECT_EQ(rig.store->GetActive().GetName(), u"Days");
    EXPECT_EQ(rig.store->GetActive().GetID(), 12);
    // The fallback given to GetBool is the opposite of the expected value, here and at the end of
    // the test, so a missing setting cannot pass for a stored one.
    EXPECT_TRUE(rig.env.settings.GetSetting("ViewFilterActive", false)->GetBool(false));

    // A filter that is gone changes neither the active filter nor the switch.
    rig.env.settings.SetBool("ViewFilterActive", false);
    // No filter has the ID 13, so the call must fail before it touches anything: "Days" stays
    // active and the switch stays off.
    EXPECT_FALSE(UseSavedFilter(*rig.store, &rig.env.settings, 13));
    EXPECT_EQ(rig.store->GetActive().GetName(), u"Days");
    EXPECT_FALSE(rig.env.settings.GetSetting("ViewFilterActive", false)->GetBool(true));
}

} // namespace
