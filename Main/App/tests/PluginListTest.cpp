/*
 * Runs CPluginList against real plug-in libraries in a scratch folder, with a fake host behind
 * them. The fixture installs that host globally and hands its registries and settings to the list
 * through a load context. The plug-ins answer by logging lines such as "VM6V:Init", so the tests
 * compare those lines with the expected call order, and the registries and the "PluginFiles"
 * setting with what was loaded. Environment variables make a chosen plug-in fail, throw or take a
 * key; they act on the whole process and have to be cleared between tests.
 */
#include "PluginList.h"

#include "PluginHost.h"
#include "TestFolder.h"

#include <CommandLineInfoEx.h>
#include <QDir>
#include <QtText.h>
#include <Settings.h>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace qmt_app_api;
using qmt_platform::FromQString;
using qmt_platform::ToQString;

namespace {

// A host that records the log lines of the plug-ins.
class CFakeHost : public IPluginHost
{
public:
    // Settings, registries and the log have real objects behind them. The other services are null
    // or do nothing, so a test plug-in has to manage without them.
    qmt_data::IData* GetData() override { return nullptr; }
    qmt_rest_api::IRestAPI* GetRestAPI() override { return nullptr; }
    qmt_settings::ISettings* GetSettings() override { return &settings; }
    qmt_shortcuts::IShortcuts* GetShortcuts() override { return nullptr; }
    IAppEvents* GetAppEvents() override { return nullptr; }
    qmt_filters::IFilters* GetFilters() override { return nullptr; }
    WindowHandle GetActiveViewWnd(bool) override { return nullptr; }
    bool OnRequestResult(int) override { return false; }
    bool OnDataDialogResult(int) override { return false; }
    void CreateReport() override {}
    // The text is converted at once, so no pointer into the plug-in's memory is kept.
    void LogMessage(const char16_t* text) override { lines << ToQString(text); }
    CRegistries& GetRegistries() override { return registries; }

    CSettings settings;
    CRegistries registries;
    QStringList lines;
};

// Gives the load context a resource module that is not null, which the handshake needs;
// BadArgumentsFailTheHandshake takes it away again.
class CResources : public IResourceModule
{
public:
    const char16_t* GetString(int) override { return u""; }
    const char16_t* GetRoot() override { return u":"; }
    int Reserved() override { return 0; }
};

class PluginListTest : public ::testing::Test
{
protected:
    // The context holds raw pointers into the fixture, and the host is installed before a test can
    // load its first plug-in.
    void SetUp() override
    {
        SetPluginHost(&m_host);
        m_context.registries = &m_host.registries;
        m_context.resources = &m_resources;
        m_context.settings = &m_host.settings;
    }
    // The host pointer and the environment outlive a single test while the fixture does not.
    // Clearing them here, also after a failed ASSERT, keeps a dangling host or a leftover switch
    // out of the next test.
    void TearDown() override
    {
        SetPluginHost(nullptr);
        unsetenv("VM_TEST_PLUGIN_FAIL");
        unsetenv("VM_TEST_PLUGIN_THROW");
        unsetenv("VM_TEST_PLUGIN_KEY");
    }

    // The setting is one string with the paths separated by U+E000, in the order they were
    // recorded. Dropping empty parts keeps a leading or trailing separator from adding an empty
    // path.
    QStringList Files()
    {
        return ToQString(m_host.settings.GetSetting("PluginFiles", false)->GetString(u""))
            .split(QChar(0xE000), Qt::SkipEmptyParts);
    }

    // Members are destroyed in reverse order, so m_list goes first, while the folder, the
    // resources and the host it was used with still exist.
    CFakeHost m_host;
    CResources m_resources;
    PluginLoadContext m_context;
    CTestFolder m_folder;
    CPluginList m_list;
};

} // namespace

TEST_F(PluginListTest, RequiredPluginsLoadInOrderAndBindTheHost)
{
    std::vector<std::pair<std::u16string, int>> errors;
    ASSERT_TRUE(
        m_list.LoadRequiredPlugins(m_folder.WidePath(), m_context,
                                   [&](std::u16string_view path, int id) { errors.emplace_back(path, id); }));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(m_host.lines, (QStringList{"VM6V:Init", "VM6I:Init", "VM6R:Init"}));
    ASSERT_EQ(m_list.GetPlugins().size(), 3u);
    EXPECT_EQ(ToQString(m_list.GetPlugins()[0]->information->productName), QStringLiteral("Test plug-in"));
    EXPECT_EQ(Files(), (QStringList{m_folder.Path() + "VM6V.so", m_folder.Path() + "VM6I.so",
                                    m_folder.Path() + "VM6R.so"}));
    // Each plug-in registers one settings page and one command, so three plug-ins give three of
    // both.
    EXPECT_EQ(m_host.registries.GetViewSettingSets().size(), 3u);
    EXPECT_EQ(m_host.registries.GetCommands().size(), 3u);
}

// Loading ends at the first failure: exactly one error is reported, and later plug-ins leave no
// Init line.
TEST_F(PluginListTest, RequiredPluginFailuresStopLoadingWithTheirMessage)
{
    struct Case
    {
        const char* name;
        std::function<void(CTestFolder&)> prepare;
        const char* failingFile;
        // 201 is expected when the file is missing, 202 when it exists but cannot be used as a
        // plug-in or its initialisation fails.
        int stringId;
        // Init lines expected up to the failure. A plug-in logs its line before it reports
        // failure, so in the last case VM6R is among them although it is refused.
        QStringList inits;
    };
    const Case cases[] = {
        {"missing first", [](CTestFolder& f) { f.Remove("VM6V.so"); }, "VM6V.so", 201, {}},
        {"missing second", [](CTestFolder& f) { f.Remove("VM6I.so"); }, "VM6I.so", 201, {"VM6V:Init"}},
        {"not a plug-in",
         [](CTestFolder& f) { f.Link(QStringLiteral(TEST_DATA_MODULE), "VM6I.so"); },
         "VM6I.so",
         202,
         {"VM6V:Init"}},
        {"not a library",
         [](CTestFolder& f) { f.WriteFile("VM6R.so", "text"); },
         "VM6R.so",
         202,
         {"VM6V:Init", "VM6I:Init"}},
        {"initialisation fails",
         [](CTestFolder&) { setenv("VM_TEST_PLUGIN_FAIL", "VM6R", 1); },
         "VM6R.so",
         202,
         {"VM6V:Init", "VM6I:Init", "VM6R:Init"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own host, folder and list, so that lines, registrations and changed
        // files do not carry over.
        CFakeHost host;
        SetPluginHost(&host);
        // The copy keeps the fixture's resources; registries and settings have to be redirected,
        // or the counts below would look at the wrong host.
        PluginLoadContext context = m_context;
        context.registries = &host.registries;
        context.settings = &host.settings;
        CTestFolder folder;
        c.prepare(folder);
        CPluginList list;
        std::vector<std::pair<std::u16string, int>> errors;
        EXPECT_FALSE(list.LoadRequiredPlugins(
            folder.WidePath(), context,
            [&](std::u16string_view path, int id) { errors.emplace_back(path, id); }))
            << c.name;
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(ToQString(errors[0].first), folder.Path() + c.failingFile) << c.name;
        EXPECT_EQ(errors[0].second, c.stringId) << c.name;
        EXPECT_EQ(host.lines, c.inits) << c.name;
        // Only the plug-ins that were listed keep their registrations.
        EXPECT_EQ(host.registries.GetViewSettingSets().size(), list.GetPlugins().size()) << c.name;
        EXPECT_EQ(host.registries.GetCommands().size(), list.GetPlugins().size()) << c.name;
        unsetenv("VM_TEST_PLUGIN_FAIL");
    }
    // The last case's host died with the loop body, so the global pointer is set back to the
    // fixture's host.
    SetPluginHost(&m_host);
}

TEST_F(PluginListTest, FailedInitialisationIsRolledBackButNeverUnloaded)
{
    setenv("VM_TEST_PLUGIN_FAIL", "Extra", 1);
    const QString path = CTestFolder::PluginFile("Extra.so");
    PluginRecord record;
    EXPECT_EQ(m_list.LoadPlugin(record, FromQString(path), m_context), CPluginList::LoadResult::InitFailed);
    EXPECT_EQ(m_host.lines, QStringList{"Extra:Init"});
    EXPECT_TRUE(m_host.registries.GetViewSettingSets().empty());
    EXPECT_TRUE(m_host.registries.GetCommands().empty());
    EXPECT_EQ(record.information, nullptr);
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process.
    // That handle counts as a further reference, which the dlclose below gives back.
    void* still = dlopen(path.toUtf8().constData(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr) << "a library whose initialisation ran stays loaded";
    if (still)
        dlclose(still);
    // Named again in the same run, it is not initialised again.
    PluginRecord again;
    EXPECT_EQ(m_list.LoadPlugin(again, FromQString(path), m_context), CPluginList::LoadResult::InitFailed);
    // Still the single line of the first attempt: the second one reports InitFailed without
    // calling Init.
    EXPECT_EQ(m_host.lines.size(), 1);
}

TEST_F(PluginListTest, BadArgumentsFailTheHandshake)
{
    // Without resources the load fails before the plug-in logs its Init line, hence the empty log
    // below.
    m_context.resources = nullptr;
    PluginRecord record;
    EXPECT_EQ(m_list.LoadPlugin(record, FromQString(CTestFolder::PluginFile("VM6V.so")), m_context),
              CPluginList::LoadResult::InitFailed);
    EXPECT_TRUE(m_host.lines.isEmpty());
}

TEST_F(PluginListTest, OptionalPluginsFromFoldersAndCommandLineAreLoadedOnce)
{
    // The default folder holds the plug-in and a copy whose extension is in
    // capitals; "-pf" names the plug-in again by another path and the
    // capitals file directly (by a path of its own, so that "PluginFiles"
    // shows which road loaded it).
    m_folder.Link(CTestFolder::PluginFile("Extra.so"), "Plugins/Extra.so");
    m_folder.Link(CTestFolder::PluginFile("VM6V.so"), "Plugins/Upper.SO");
    m_folder.WriteFile("Plugins/readme.txt", "not a plug-in");
    CCommandLineInfoEx commandLine;
    // Relative paths are resolved against the program folder passed to LoadOptionalPlugins, not
    // the working directory.
    commandLine.ParseCommandLine({u"-pf", u"Plugins/../Plugins/Extra.so", u"-pf", u"Plugins/./Upper.SO", u"-pd",
                                  u"/nonexistent/folder"});
    m_list.LoadOptionalPlugins(m_folder.WidePath(), commandLine, m_context);
    EXPECT_EQ(m_host.lines, (QStringList{"Extra:Init", "VM6V:Init"}));
    // Extra.so is recorded without the "..", so the folder scan came first and the "-pf" entry for
    // the same file was skipped.
    EXPECT_EQ(Files(),
              (QStringList{m_folder.Path() + "Plugins/Extra.so", m_folder.Path() + "Plugins/./Upper.SO"}));
    // The default folder comes first, then the "-pd" folder, which is recorded even though it does
    // not exist.
    EXPECT_EQ(ToQString(m_host.settings.GetSetting("PluginDirectories", false)->GetString(u"")),
              m_folder.Path() + "Plugins" + QChar(0xE000) + "/nonexistent/folder");
}

TEST_F(PluginListTest, NoOptionalPluginsWithPi)
{
    m_folder.Link(CTestFolder::PluginFile("Extra.so"), "Plugins/Extra.so");
    CCommandLineInfoEx commandLine;
    commandLine.ParseCommandLine({u"-pi"});
    m_list.LoadOptionalPlugins(m_folder.WidePath(), commandLine, m_context);
    EXPECT_TRUE(m_host.lines.isEmpty());
    // With "-pi" the folder setting is not even created, which differs from an empty list of
    // folders.
    EXPECT_FALSE(m_host.settings.Exists("PluginDirectories", false));
}

TEST_F(PluginListTest, HooksRunInListOrderAndAThrowingHookDoesNotStopTheOthers)
{
    ASSERT_TRUE(m_list.LoadRequiredPlugins(m_folder.WidePath(), m_context, [](std::u16string_view, int) {}));
    QStringList log;
    // The list reports a hook's exception to its own log, which is separate from the host's lines.
    m_list.SetLog([&](std::u16string_view text) { log << ToQString(text); });
    m_host.lines.clear();
    // VM6V is first in the list, so an exception that escaped would keep the other two from
    // running.
    setenv("VM_TEST_PLUGIN_THROW", "VM6V", 1);
    m_list.CallOnStart();
    m_list.CallOnToolBarInit(nullptr); // exported by none: skipped
    EXPECT_EQ(m_host.lines, (QStringList{"VM6V:OnStart", "VM6I:OnStart", "VM6R:OnStart"}));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("VM6Plugin_OnStart")) << log[0].toStdString();

    // Each plug-in marks its own keys when the configuration file is written.
    m_host.lines.clear();
    m_list.CallOnSaveSettings(&m_host.settings);
    EXPECT_EQ(m_host.lines,
              (QStringList{"VM6V:OnSaveSettings", "VM6I:OnSaveSettings", "VM6R:OnSaveSettings"}));
    EXPECT_EQ(m_host.settings.GetKeysToSave().count("TestPluginMarker"), 1u);

    m_host.lines.clear();
    EXPECT_FALSE(m_list.DispatchKey(65, false, true, false));
    // Nobody takes the key, so all three plug-ins are asked.
    EXPECT_EQ(m_host.lines.size(), 3);
    setenv("VM_TEST_PLUGIN_KEY", "VM6I", 1);
    m_host.lines.clear();
    EXPECT_TRUE(m_list.DispatchKey(65, false, true, false));
    // VM6I takes the key and ends the round, so VM6R is not asked.
    EXPECT_EQ(m_host.lines, (QStringList{"VM6V:OnKeyDispatch", "VM6I:OnKeyDispatch"}));
}
