/*
 * Checks how CRegistries numbers and runs commands, refuses unusable or duplicate views, lists
 * settings pages and undoes registrations back to a mark. The tests build records on the stack,
 * register them by pointer and compare return codes and lists. Commands are copied, whereas views
 * and settings pages come back as the caller's own pointers, so those records have to live as long
 * as the registry is used. Window values are made-up addresses that only need to differ from null.
 */
#include "PluginRegistries.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

using namespace qmt_app_api;

namespace {

// A view whose name is "Name " and a number of its own, unless named.
ViewRegistration MakeView(const char16_t* identifier, bool upper, void* window = reinterpret_cast<void*>(0x1),
                          const char16_t* name = nullptr)
{
    // Names must be unique within a pane. The counter runs on through the whole process, so a view
    // without a given name is not refused for its name when a test is about something else.
    static int counter = 0;
    const std::string number = std::to_string(++counter);
    const std::u16string ownName = u"Name " + std::u16string(number.begin(), number.end());
    // Zeroes the fields that are not set below, so no test depends on leftover stack contents.
    ViewRegistration view{};
    CopyToField(view.identifier, identifier);
    CopyToField(view.name, name ? name : ownName.c_str());
    CopyToField(view.description, u"Description");
    view.upperPane = upper;
    view.window = window;
    return view;
}

// Handlers are plain function pointers and cannot carry state, so the count is global and a test
// resets it before use.
int g_handled = 0;
int Handler(WindowHandle)
{
    return ++g_handled;
}
// Returns a value other than 0, which is what a command without an update function gives.
int Update(WindowHandle)
{
    return 3;
}

} // namespace

TEST(Registries, CommandIdsRunFrom61000To61500)
{
    CRegistries registries;
    CommandRegistration command{};
    EXPECT_EQ(registries.RegisterCommand(nullptr), 0);
    // The same record may be registered again and again, and each time gets the next id: the last
    // one here is 61000 + 500 = 61500.
    for (int i = 0; i < 501; ++i)
        ASSERT_EQ(registries.RegisterCommand(&command), 61000 + i);
    // A full table answers -1, a null record 0, so a caller can tell the two apart.
    EXPECT_EQ(registries.RegisterCommand(&command), -1) << "the 502nd command";
    EXPECT_EQ(registries.GetCommands().size(), 501u);
}

TEST(Registries, CommandsAreCopiedAndDispatchedById)
{
    CRegistries registries;
    CommandRegistration command{};
    command.handler = &Handler;
    command.update = &Update;
    command.data[0] = 42;
    const int id = registries.RegisterCommand(&command);
    command.data[0] = 0; // the host holds its own copy
    EXPECT_EQ(registries.FindCommand(id)->data[0], 42);
    g_handled = 0;
    EXPECT_TRUE(registries.RunCommand(id, nullptr));
    EXPECT_EQ(g_handled, 1);
    EXPECT_EQ(registries.UpdateCommand(id, nullptr), 3);
    // One command is registered so far, so id + 1 is the first id not yet given out.
    EXPECT_FALSE(registries.RunCommand(id + 1, nullptr)) << "an id not handed out is ignored";
    // Just below the range: as an offset from 61000 it would be -1.
    EXPECT_FALSE(registries.RunCommand(60999, nullptr));
    CommandRegistration empty{};
    const int emptyId = registries.RegisterCommand(&empty);
    // True means that the id is known, not that something ran.
    EXPECT_TRUE(registries.RunCommand(emptyId, nullptr)) << "a null handler does nothing";
    EXPECT_EQ(registries.UpdateCommand(emptyId, nullptr), 0);
}

TEST(Registries, InvalidAndDuplicateViewsAreRefused)
{
    CRegistries registries;
    ViewRegistration schedule = MakeView(u"ScheduleView", true);
    ViewRegistration roster = MakeView(u"RosterView", false);
    // Placed in the other pane on purpose: an identifier has to be unique across both panes.
    ViewRegistration sameIdentifier = MakeView(u"ScheduleView", false);
    ViewRegistration noWindow = MakeView(u"A", true, nullptr);
    ViewRegistration noName = MakeView(u"B", true);
    noName.name[0] = 0;
    ViewRegistration noDescription = MakeView(u"C", true);
    noDescription.description[0] = 0;
    ViewRegistration anonymous1 = MakeView(u"", false);
    ViewRegistration anonymous2 = MakeView(u"", false);
    // The description is filled to its last element and has no terminator, yet the view is
    // accepted, so the check for an empty text must not rely on finding one.
    ViewRegistration unterminated = MakeView(u"D", true);
    for (char16_t& c : unterminated.description)
        c = u'x';

    struct Case
    {
        ViewRegistration* view;
        int expected;
    };
    // The order matters: "ScheduleView" has to be taken before sameIdentifier is tried.
    const Case cases[] = {
        {nullptr, 0}, {&schedule, 1},      {&roster, 1},       {&sameIdentifier, 0}, {&noWindow, 0},
        {&noName, 0}, {&noDescription, 0}, {&unterminated, 1}, {&anonymous1, 1},     {&anonymous2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registries.RegisterView(c.view), c.expected);
    // The upper pane holds schedule and unterminated, the lower one roster and the two anonymous
    // views.
    ASSERT_EQ(registries.GetViews(true).size(), 2u);
    EXPECT_EQ(registries.GetViews(true)[0], &schedule);
    ASSERT_EQ(registries.GetViews(false).size(), 3u);
    EXPECT_EQ(registries.GetViews(false)[0], &roster);
}

TEST(Registries, ViewWithANameTakenInItsPaneIsRefused)
{
    // A pane's views are keyed by name: the bracketed prefix runs together
    // with the rest and letter case does not count. The other pane may use
    // the same name.
    CRegistries registries;
    // "[1]Plan" counts as "1Plan" and so clashes with "1PLAN", while "[2]Plan" counts as "2Plan"
    // and stays apart. Identifiers and windows all differ, so only the name can cause a refusal.
    ViewRegistration plan = MakeView(u"Plan", true, reinterpret_cast<void*>(0x1), u"[1]Plan");
    ViewRegistration planUpperCase = MakeView(u"Plan2", true, reinterpret_cast<void*>(0x2), u"1PLAN");
    ViewRegistration planOtherPane = MakeView(u"Plan3", false, reinterpret_cast<void*>(0x3), u"[1]Plan");
    ViewRegistration otherPrefix = MakeView(u"Plan4", true, reinterpret_cast<void*>(0x4), u"[2]Plan");
    ViewRegistration roster = MakeView(u"Roster", true, reinterpret_cast<void*>(0x5), u"Roster");
    ViewRegistration rosterAgain = MakeView(u"Roster2", true, reinterpret_cast<void*>(0x6), u"roster");
    const struct
    {
        ViewRegistration* view;
        int expected;
    } cases[] = {
        {&plan, 1},        {&planUpperCase, 0}, {&planOtherPane, 1},
        {&otherPrefix, 1}, {&roster, 1},        {&rosterAgain, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registries.RegisterView(c.view), c.expected)
            << qPrintable(QString::fromUtf16(c.view->name));
    // Left in the upper pane are plan, otherPrefix and roster.
    EXPECT_EQ(registries.GetViews(true).size(), 3u);
    EXPECT_EQ(registries.GetViews(false).size(), 1u);
}

// A settings page is listed once per registration, in the order registered:
// a record registered twice gives two pages.
TEST(Registries, SettingSetsAreListedAsOftenAsRegistered)
{
    CRegistries registries;
    SettingSetRegistration first{}, second{};
    for (SettingSetRegistration* record : {&first, &second, &first}) {
        EXPECT_EQ(registries.RegisterViewSettingSet(record), 1);
        EXPECT_EQ(registries.RegisterReportsSettingSet(record), 1);
    }
    const std::vector<SettingSetRegistration*> expected = {&first, &second, &first};
    EXPECT_EQ(registries.GetViewSettingSets(), expected);
    EXPECT_EQ(registries.GetReportsSettingSets(), expected);
}

TEST(Registries, RollBackRemovesWhatCameAfterTheMark)
{
    CRegistries registries;
    SettingSetRegistration before{}, after{};
    CommandRegistration command{};
    ViewRegistration view = MakeView(u"V", true);
    DataImportRegistration dataImport{};
    registries.RegisterViewSettingSet(&before);
    const int firstCommand = registries.RegisterCommand(&command);
    // The mark is taken with one settings page and one command present; these two must survive the
    // roll-back.
    const CRegistries::Mark mark = registries.GetMark();
    registries.RegisterViewSettingSet(&after);
    registries.RegisterReportsSettingSet(&after);
    registries.RegisterCommand(&command);
    registries.RegisterView(&view);
    registries.RegisterDataImport(&dataImport);
    // The list is only checked for being empty again, so the address of another record serves as
    // the report.
    registries.RegisterReport(reinterpret_cast<ReportRegistration*>(&after));
    registries.RollBack(mark);
    ASSERT_EQ(registries.GetViewSettingSets().size(), 1u);
    EXPECT_EQ(registries.GetViewSettingSets()[0], &before);
    EXPECT_TRUE(registries.GetReportsSettingSets().empty());
    EXPECT_TRUE(registries.GetViews(true).empty());
    EXPECT_TRUE(registries.GetDataImports().empty());
    EXPECT_TRUE(registries.GetReports().empty());
    // The first command has 61000 and the rolled-back one had 61001, which is given out once more.
    EXPECT_EQ(registries.RegisterCommand(&command), firstCommand + 1)
        << "the rolled-back id is handed out again";
    // The very same view would be refused if its identifier or name were still held.
    EXPECT_EQ(registries.RegisterView(&view), 1) << "a rolled-back identifier is free again";
}
