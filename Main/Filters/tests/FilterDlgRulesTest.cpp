// The filter dialog's rules without a widget: copy names, character counts,
// the name and length checks, and OK applying or saving a filter against a
// stand-in service that applies what it accepts to the real data module.

#include "FilterDlgRules.h"
#include "FilterTestSupport.h"
#include "Filters.h"

#include <PlanTestKit.h>
#include <gtest/gtest.h>
#include <qmt_data.h>

#include <string>

using namespace vm_filters;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using namespace filter_test;

namespace {

// Settings 11 and 12 belong to collaborator 1, whom the fixture logs in, and 13 to collaborator 2.
// The store therefore starts with two filters, and the counts of 2 and 3 in the tests below rest
// on that.
CFixtureSchedule RulesSchedule()
{
    CFixtureSchedule s;
    s.ShiftType(1, "Early", "E", 360, 840, 8).ShiftType(2, "Late", "L", 840, 1320, 8);
    AddSetting(s, 11, 1, "Filter_A", R"({"meta": {"name": "A"},"s": {"rule": 1}})");
    AddSetting(s, 12, 1, "Filter_B", R"({"meta": {"name": "Other"},"s": {"rule": 3}})");
    AddSetting(s, 13, 2, "Filter_C", R"({"meta": {"name": "Theirs"},"s": {"rule": 3}})");
    return s;
}

// The service as the dialog meets it: answers `result`, and on 0 applies
// the posted user setting as the service would (a new one gets id 50).
class CFakeService
{
public:
    explicit CFakeService(qmt_data::IData& data) : m_data(data) {}

    FilterDlgActions Actions()
    {
        // The callbacks hold this and read result and confirm when they are called, so a test can
        // change the answers between two calls of Accept. The fake has to outlive the actions.
        FilterDlgActions actions;
        actions.confirmNoRestrictions = [this] {
            ++questions;
            return confirm;
        };
        actions.post = [this](const std::u16string& changes, const std::u16string& description) {
            // The post is recorded before the result is looked at, so refused posts count too, and
            // it is kept as it came, without the changes made below for Apply.
            posts.push_back(changes);
            descriptions.push_back(description);
            if (result == 0) {
                std::u16string applied = changes;
                // The post lists its items under c, while the data module is given them under cu,
                // so the key is renamed in the copy.
                Replace(applied, u"\"c\": [", u"\"cu\": [");
                // A new item is posted without an id; the service gives it one.
                if (applied.find(u"\"id\": ") == std::u16string::npos)
                    Replace(applied, u"[{", u"[{\"id\": 50, ");
                // The log that Apply returns has to be released here. A null log fails the test
                // but lets the callback go on to return its result.
                qmt_data::ITransactionLog* log = m_data.Apply(applied.c_str(), false, nullptr, nullptr);
                EXPECT_NE(log, nullptr) << Narrow(applied);
                if (log != nullptr)
                    log->Release();
            }
            return result;
        };
        // Results 1 to 3 close the dialog with 1000 added, so 3 gives 1003. Others, such as 4 or
        // -1, give 0, which leaves it open.
        actions.endCodeOnFailure = [](int result) { return result >= 1 && result <= 3 ? 1000 + result : 0; };
        return actions;
    }

    int result = 0;
    bool confirm = true;
    int questions = 0;
    std::vector<std::u16string> posts;
    std::vector<std::u16string> descriptions;

private:
    // Changes the first occurrence only, and leaves the text as it is when there is none.
    static void Replace(std::u16string& text, std::u16string_view what, std::u16string_view with)
    {
        const std::size_t at = text.find(what);
        if (at != std::u16string::npos)
            text.replace(at, what.size(), with);
    }
    qmt_data::IData& m_data;
};

// The order of the members matters: service binds a reference to env.data, so env has to be
// declared before it, and the store, which works on the same data, is destroyed before both.
class FilterDlgRulesTest : public ::testing::Test
{
protected:
    FilterDlgRulesTest() : env(RulesSchedule()), service(env.data)
    {
        env.LogIn(1);
        FilterServices services = ServicesFor(env.data);
        services.text = [](int id) {
            // A text shows its own id, so a test can tell from S9611 which text was asked for. The
            // copy suffix is a real one because it becomes part of a name.
            const std::string text = id == TextCopySuffix ? " (copy)" : "S" + std::to_string(id);
            return std::u16string(text.begin(), text.end());
        };
        // Keys count up from Filter_NEW1 in each test, which makes the key of a new filter
        // predictable.
        services.newKey = [this] { return "Filter_NEW" + std::to_string(++keys); };
        store = std::make_unique<CFilters>(services);
    }

    // The active filter showing the saved filter A.
    CFilter& ActiveOnA()
    {
        // CopyFrom takes over the id and the name as well as the rules, so the active filter
        // counts as saved filter 11 afterwards.
        store->GetActive().CopyFrom(*store->FindByID(11));
        return store->GetActive();
    }

    CPlanTestEnvironment env;
    CFakeService service;
    std::unique_ptr<CFilters> store;
    int keys = 0;
};

FilterDlgOptions FromMainWindow()
{
    return {};
}

// With saveRequired the editor starts with save switched on, unlike the default options of the
// main window.
FilterDlgOptions FromSavedFilters(bool createNew)
{
    FilterDlgOptions options;
    options.createNew = createNew;
    options.saveRequired = true;
    return options;
}

} // namespace

TEST(FilterDlgTexts, CharactersCountSurrogatePairsOnce)
{
    EXPECT_EQ(CountCharacters(u""), 0u);
    EXPECT_EQ(CountCharacters(u"abc"), 3u);
    // The emoji takes two UTF-16 units, so this text has 4 units but 3 characters.
    EXPECT_EQ(CountCharacters(u"a\U0001F600b"), 3u);
    EXPECT_EQ(CountCharacters(std::u16string(2000, u'x')), 2000u);
}

TEST(FilterDlgTexts, ACopyNameFitsTheLimit)
{
    struct Case
    {
        const char16_t* name;
        int maxLength;
        const char16_t* expected;
    };
    // The suffix has 7 units, and the limit counts units. A limit of 12 leaves 5 for the name,
    // hence 01234. In the last case 10 leaves 3, which would end in the first half of the emoji,
    // so the name is cut to ab.
    const Case cases[] = {
        {u"Nights", 100, u"Nights (copy)"},
        {u"0123456789", 12, u"01234 (copy)"},
        {u"0123456789", 17, u"0123456789 (copy)"},
        {u"0123456789", 5, u" (copy)"}, // the suffix alone does not fit: it still marks the copy
        {u"ab\U0001F600cd", 10, u"ab (copy)"}, // never half a pair
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyName(c.name, u" (copy)", c.maxLength), c.expected) << Narrow(c.name);
}

TEST_F(FilterDlgRulesTest, ApplyingWithoutSavingMakesAChangedFilterUnsaved)
{
    CFilter& active = ActiveOnA();
    {
        // Each step gets an editor of its own, which reads the active filter as the step before
        // left it.
        CFilterEditor editor(*store, &active, FromMainWindow());
        EXPECT_EQ(editor.name, u"A");
        EXPECT_FALSE(editor.save);
        EXPECT_EQ(editor.Accept(service.Actions()).endCode, 1);
        EXPECT_EQ(active.GetID(), 11) << "nothing changed: still the saved filter";
        EXPECT_EQ(active.GetName(), u"A");
    }
    {
        CFilterEditor editor(*store, &active, FromMainWindow());
        // Rule 3 differs from the 1 stored in A. That one difference is enough for Accept to take
        // the id and the name off the active filter.
        editor.shiftRule = 3;
        EXPECT_EQ(editor.Accept(service.Actions()).endCode, 1);
        EXPECT_FALSE(active.IsSaved());
        EXPECT_EQ(active.GetName(), u"");
        EXPECT_EQ(active.GetShiftRule(), 3);
        EXPECT_EQ(active.GetOvertimeRule(), 0);
    }
    EXPECT_TRUE(service.posts.empty());
}

TEST_F(FilterDlgRulesTest, AFilterWithoutRestrictionsIsConfirmed)
{
    CFilter& active = store->GetActive();
    active.SetShiftRule(1);
    CFilterEditor editor(*store, &active, FromMainWindow());
    // This clears the rules in the editor only. The active filter keeps rule 1 until an Accept
    // goes through, as the declined question shows.
    editor.RemoveRestrictions();
    service.confirm = false;
    EXPECT_EQ(editor.Accept(service.Actions()).endCode, 0) << "No keeps the dialog open";
    EXPECT_EQ(active.GetShiftRule(), 1);
    service.confirm = true;
    EXPECT_EQ(editor.Accept(service.Actions()).endCode, 1);
    EXPECT_EQ(active.GetShiftRule(), 0);
    EXPECT_EQ(service.questions, 2);

    FilterDlgOptions quiet = FromMainWindow();
    quiet.confirmNoRestrictions = false;
    // The active filter has no rules left by now, so this editor starts without restrictions and
    // would ask if the option did not forbid it.
    CFilterEditor again(*store, &active, quiet);
    EXPECT_EQ(again.Accept(service.Actions()).endCode, 1);
    EXPECT_EQ(service.questions, 2) << "asked nothing";
}

// Removing the restrictions clears the name only while the filter is to be
// saved: applied without saving, the name is not the user's to lose.
TEST_F(FilterDlgRulesTest, RemovingTheRestrictionsClearsTheNameOnlyWhenSaving)
{
    CFilter& active = store->GetActive();
    active.CopyFrom(*store->FindByID(11));
    for (const bool save : {false, true}) {
        // Accept is not called here, so the active filter is still named A in the second pass.
        CFilterEditor editor(*store, &active, FromMainWindow());
        editor.save = save;
        editor.RemoveRestrictions();
        EXPECT_EQ(editor.shiftRule, 0);
        EXPECT_EQ(editor.name, save ? u"" : active.GetName()) << save;
    }
}

TEST_F(FilterDlgRulesTest, SavingChecksTheNameAndTheLength)
{
    struct Case
    {
        std::u16string name;
        int errorText;
        FilterDlgOutcome::Focus focus;
    };
    // Lengths are counted in characters with the 39 around the name: 1990 letters make 2029 and
    // are refused, while 995 emoji make 1034 and pass, though they take just as many units. An
    // accepted name gives error 0 and ends with code 1, a refused one leaves the end code at 0.
    const Case cases[] = {
        {u"", TextNameMissing, FilterDlgOutcome::FocusName},
        {u"Other", TextNameInUse, FilterDlgOutcome::FocusName},
        {u"other", 0, FilterDlgOutcome::FocusNothing},  // letter case counts
        {u"Theirs", 0, FilterDlgOutcome::FocusNothing}, // another user's name is free
        {std::u16string(1990, u'x'), TextFilterTooLong, FilterDlgOutcome::FocusOK},
        // The text around the name is 39 characters: 1961 make the 2000 allowed.
        {std::u16string(1961, u'x'), 0, FilterDlgOutcome::FocusNothing},
        {std::u16string(1962, u'x'), TextFilterTooLong, FilterDlgOutcome::FocusOK},
        // 995 emoji are 1990 units but 995 characters: the text fits.
        {[] {
             std::u16string text;
             for (int i = 0; i < 995; ++i)
                 text += u"\U0001F600";
             return text;
         }(),
         0, FilterDlgOutcome::FocusNothing},
    };
    for (const Case& c : cases) {
        FilterDlgOptions options = FromSavedFilters(true);
        // The limit for names is set well above the longest one here, so that the length of the
        // whole filter text is what decides.
        options.maxNameLength = 5000;
        CFilterEditor editor(*store, nullptr, options);
        // A rule is set so that the question about missing restrictions plays no part.
        editor.shiftRule = 1;
        editor.name = c.name;
        // The fake lives through all cases, so the check is on how many posts this case added.
        const std::size_t postsBefore = service.posts.size();
        const FilterDlgOutcome outcome = editor.Accept(service.Actions());
        const std::string what = "name of " + std::to_string(c.name.size()) + " units";
        EXPECT_EQ(outcome.errorText, c.errorText) << what;
        EXPECT_EQ(outcome.focus, c.focus) << what;
        EXPECT_EQ(outcome.endCode, c.errorText == 0 ? 1 : 0);
        EXPECT_EQ(service.posts.size(), postsBefore + (c.errorText == 0 ? 1 : 0));
        // Each accepted save made setting 50; take it away for the next case.
        if (c.errorText == 0) {
            // The fake gives every new filter the id 50, so a setting left behind would clash with
            // the next save.
            qmt_data::ITransactionLog* log =
                env.data.Apply(u"{\"user_setting\": {\"d\": [{\"id\": 50}]}}", false, nullptr, nullptr);
            ASSERT_NE(log, nullptr);
            log->Release();
        }
    }
}

TEST_F(FilterDlgRulesTest, SavingUnderTheSameNameChangesTheSavedFilter)
{
    CFilter& active = ActiveOnA();
    CFilterEditor editor(*store, &active, FromMainWindow());
    editor.save = true;
    editor.shiftRule = 3;
    EXPECT_EQ(editor.Accept(service.Actions()).endCode, 1);
    ASSERT_EQ(service.posts.size(), 1u);
    EXPECT_EQ(service.descriptions[0], u"S9611");
    // An id in the post marks a change to an existing setting. The fake adds its 50 only when
    // there is none.
    EXPECT_NE(service.posts[0].find(u"\"id\": 11"), std::u16string::npos) << Narrow(service.posts[0]);
    EXPECT_NE(service.posts[0].find(u"Filter_A"), std::u16string::npos) << "the key stays";
    EXPECT_EQ(active.GetID(), 11);
    EXPECT_EQ(active.GetShiftRule(), 3);
    // The lookup reads the data again, which shows that the change reached the stored setting and
    // not just the active filter.
    EXPECT_EQ(store->FindByID(11)->GetShiftRule(), 3);
}

TEST_F(FilterDlgRulesTest, SavingUnderANewNameFromTheMainWindowMakesASecondFilter)
{
    CFilter& active = ActiveOnA();
    CFilterEditor editor(*store, &active, FromMainWindow());
    editor.save = true;
    editor.name = u"B";
    EXPECT_EQ(editor.Accept(service.Actions()).endCode, 1);
    ASSERT_EQ(service.posts.size(), 1u);
    EXPECT_EQ(service.descriptions[0], u"S9610");
    // The new key and the missing id make this a second setting. The active filter then moves to
    // it and takes the id 50 that the fake assigned.
    EXPECT_NE(service.posts[0].find(u"Filter_NEW1"), std::u16string::npos) << Narrow(service.posts[0]);
    EXPECT_EQ(active.GetName(), u"B");
    EXPECT_EQ(active.GetID(), 50);
    EXPECT_EQ(store->FindByID(11)->GetName(), u"A") << "A is still there";
}

TEST_F(FilterDlgRulesTest, EditingUnderANewNameKeepsTheSetting)
{
    std::unique_ptr<CFilter> selected = store->FindByID(11);
    // A target with createNew false ties the save to setting 11 whatever the name. From the main
    // window the same change of name makes a new filter.
    CFilterEditor editor(*store, selected.get(), FromSavedFilters(false));
    EXPECT_TRUE(editor.save);
    editor.name = u"Renamed";
    EXPECT_EQ(editor.Accept(service.Actions()).endCode, 1);
    // The lookup hands out an object of its own, so the result of the save is fetched anew.
    std::unique_ptr<CFilter> renamed = store->FindByID(11);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->GetName(), u"Renamed");
    EXPECT_EQ(renamed->GetKey(), "Filter_A");
    EXPECT_EQ(store->GetCount(), 2u);
}

TEST_F(FilterDlgRulesTest, ARefusedSaveChangesNothingAndKeepsTheInput)
{
    struct Case
    {
        int result;
        int endCode;
    };
    // Results 4, 5, 9 and -1 leave the dialog open with end code 0, while 1 and 3 close it with
    // 1001 and 1003. In both groups the active filter and the store have to stay as they were.
    for (const Case& c : {Case{4, 0}, Case{5, 0}, Case{9, 0}, Case{-1, 0}, Case{1, 1001}, Case{3, 1003}}) {
        CFilter& active = ActiveOnA();
        CFilterEditor editor(*store, &active, FromMainWindow());
        editor.save = true;
        editor.name = u"B";
        editor.shiftRule = 4;
        service.result = c.result;
        EXPECT_EQ(editor.Accept(service.Actions()).endCode, c.endCode) << c.result;
        EXPECT_EQ(active.GetID(), 11) << c.result;
        EXPECT_EQ(active.GetShiftRule(), 1) << c.result;
        EXPECT_EQ(editor.name, u"B");
        EXPECT_EQ(store->GetCount(), 2u) << c.result;
    }
}

TEST_F(FilterDlgRulesTest, ACopyTakesTheRulesButNotTheTarget)
{
    std::unique_ptr<CFilter> selected = store->FindByID(11);
    CFilterEditor editor(*store, selected.get(), FromSavedFilters(true));
    // With createNew the selected filter only supplies the starting values. Without a target the
    // save cannot overwrite setting 11, so the count goes from 2 to 3 and the copy gets a key of
    // its own.
    EXPECT_EQ(editor.Target(), nullptr);
    EXPECT_EQ(editor.name, u"A (copy)");
    EXPECT_EQ(editor.shiftRule, 1);
    EXPECT_EQ(editor.Accept(service.Actions()).endCode, 1);
    EXPECT_EQ(store->GetCount(), 3u);
    std::unique_ptr<CFilter> copy = store->FindByName(u"A (copy)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKey(), "Filter_NEW1");
}
