/*
 * Starts real CMainApp objects inside the test process and checks what a run leaves behind: its
 * return values, message boxes, message log, registries and the calls the data module received.
 * The fixture gives a test its own program folder, user folder and set of start-up seams, so a
 * test can remove a file, link another or replace a step before it calls InitInstance. Test
 * plug-ins report through the application's message log, while the data module writes to a log
 * file named by an environment variable. Message boxes are answered by a hook, which also lets a
 * test count or inspect them. Environment variables, save-settings callbacks and the progress sink
 * belong to the whole process, so what a test changes there has to be put back before the next
 * one.
 */
#include "MainApp.h"

#include "TestFolder.h"

#include <Dialog.h>
#include <MessageBox.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QtText.h>
#include <RestAPI.h>
#include <UndoList.h>
#include <UserFormats.h>
#include <WorkProgress.h>
#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <qmt_app_api_progress.h>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace qmt_platform;

// The host's export of its progress sink (HostExports.cpp, built into this
// program as into the program itself).
extern "C" VM6App_WorkProgressFunction VM6App_GetWorkProgress();

namespace {

// Makes the one QApplication of the process on the first call and hands out the same object
// afterwards. The static's initialiser also registers the environment that deletes it, so creation
// and clean-up cannot come apart.
QApplication& App()
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static; plain locals would be gone once this function returned.
    static int argc = 1;
    static char name[] = "vm_app_tests";
    static char* argv[] = {name, nullptr};
    // Destroyed when the tests end, before the exit handlers run: Qt's own
    // teardown then releases its font caches (the views plug-in measures its
    // fonts while the main window starts); from an exit handler they would be
    // left behind, unreachable.
    static QApplication* app = [] {
        // The pointer is filled in after construction, and only TearDown does any work. GoogleTest
        // takes ownership of a registered environment and deletes it, so nothing here frees it.
        struct CAppEnd : ::testing::Environment
        {
            QApplication* app = nullptr;
            void TearDown() override { delete app; }
        };
        auto* application = new QApplication(argc, argv);
        auto* end = new CAppEnd;
        end->app = application;
        ::testing::AddGlobalTestEnvironment(end);
        return application;
    }();
    return *app;
}

// GoogleTest builds a new fixture object for each test, so folders and seams start fresh, while
// the QApplication and the environment variables are shared by the whole process.
class MainAppTest : public ::testing::Test
{
protected:
    // The QApplication comes first because widgets cannot be made without one. The seams are only
    // filled in here; a test may still change them until it constructs its CMainApp.
    void SetUp() override
    {
        App();
        // The same path is spelled out in DataCalls() and in the start-up failure test, which
        // removes the file between cases. Change the three together, or the tests read a log that
        // nobody writes.
        setenv("VM_TEST_DATA_LOG", (m_temp.path() + "/data.log").toUtf8().constData(), 1);
        m_seams.programFolder = m_folder.WidePath();
        m_seams.userConfigFolder = FromQString(m_temp.path() + "/user");
    }
    void TearDown() override
    {
        // Cleared here and not at the end of the test bodies, because a failed ASSERT leaves a
        // body early while TearDown still runs. A variable left set would change how the plug-ins
        // or the data module behave in the next test.
        for (const char* variable :
             {"VM_TEST_DATA_LOG", "VM_TEST_DATA_NULL", "VM_TEST_PLUGIN_FAIL", "VM_TEST_PLUGIN_THROW",
              "VM_TEST_PLUGIN_START_CHECKS"})
            unsetenv(variable);
    }

    // The message log oldest first.
    static QStringList Log(CMainApp& app)
    {
        // The log hands out its newest entry first, so prepending turns it round: entries C, B, A
        // become A, B, C. Checks on start-up order rely on this.
        QStringList lines;
        for (const auto& entry : app.GetMessageLog().GetEntries())
            lines.prepend(ToQString(entry.text));
        return lines;
    }
    // Only the lines that the test plug-ins wrote.
    static QStringList PluginLines(CMainApp& app)
    {
        QStringList lines;
        for (const QString& line : Log(app)) {
            // The colon and the three letters matter: "VM6V:Init" passes, while the host's own
            // "VM6Plugin_OnStart of ..." and the optional plug-in's "Extra:Init" do not.
            if (QRegularExpression(QStringLiteral("^VM6[VIR]:")).match(line).hasMatch())
                lines << line;
        }
        return lines;
    }
    // Gives one entry per line the data module wrote. A log that cannot be opened yields an empty
    // list, which is what the tests expect when start-up ended before the module was called.
    // Skipping empty parts drops the piece after the last line break.
    QStringList DataCalls() const
    {
        QFile file(m_temp.path() + "/data.log");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Holds the data log and the user folder; QTemporaryDir removes it together with the fixture.
    QTemporaryDir m_temp;
    CTestFolder m_folder;
    // Passed to the CMainApp constructor. Tests that replace a step for one part only work on a
    // copy, so that their change does not reach the next part.
    StartupSeams m_seams;
};

} // namespace

// Follows one complete run and compares the order of events at start and exit. The plug-in lines
// are cut into three slices by position, so a new hook or an additional log line from a test
// plug-in shifts the numbers below.
TEST_F(MainAppTest, StartsAndShutsDownInOrder)
{
    // Declared before the hook, whose lambda refers to it, so it outlives the hook.
    std::vector<MessageBoxRequest> boxes;
    CScopedMessageBoxHook hook([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    qmt_toolkit::SetDisplaySources({}); // none until the application installs its own
    CMainApp app(m_seams);
    // The settings are announced once the main window stands, so that the
    // windows read them in full.
    struct SettingsSeen
    {
        // The event callback is a plain function with no captures, so the application and the
        // results travel through the user pointer.
        CMainApp* app;
        std::vector<bool> withWindow;
    } seen{&app, {}};
    app.GetAppEvents()->Subscribe(
        qmt_app_api::AppEventSettingsChanged,
        [](void* user) {
            auto* s = static_cast<SettingsSeen*>(user);
            // Notes whether the window existed at the moment of the event. The check below looks
            // at the last announcement only, so an earlier one without a window is allowed.
            s->withWindow.push_back(s->app->GetMainWindow() != nullptr);
        },
        &seen, 0);
    // Has to be set before InitInstance, since the plug-ins' start hooks run inside it.
    setenv("VM_TEST_PLUGIN_START_CHECKS", "1", 1);
    // An ASSERT, because the rest of the test uses the window and the settings that only a
    // successful start provides.
    ASSERT_TRUE(app.InitInstance({"-mu", "-s", "TestPluginMarker = 1"}));
    EXPECT_TRUE(boxes.empty());
    ASSERT_FALSE(seen.withWindow.empty()) << "no settings event at start-up";
    EXPECT_TRUE(seen.withWindow.back());
    // QStringList::value gives an empty string when the index is out of range, so an empty log
    // fails the comparison instead of ending the program.
    EXPECT_EQ(Log(app).value(0), QStringLiteral("Application started."));
    EXPECT_EQ(DataCalls(), (QStringList{"DllGetData", "AddListener"}));
    EXPECT_NE(app.GetData(), nullptr);
    // The undo list asks a restricted user before undoing created employees:
    // it reads the rights from the application's data object.
    EXPECT_EQ(app.GetUndoList().GetData(), app.GetData());
    // The diagnostics list the data module and the plug-ins among the
    // modules loaded.
    const std::vector<std::u16string> modules = app.GetModulePaths();
    // A count of exactly one catches a module that is absent as well as one listed twice. The
    // slash in front keeps a longer name with the same ending, such as "/OtherVM6V.so", from
    // counting.
    for (const std::u16string name : {u"/VM6Data.so", u"/VM6V.so", u"/VM6I.so", u"/VM6R.so"})
        EXPECT_EQ(std::count_if(modules.begin(), modules.end(),
                                [&](const std::u16string& path) { return path.ends_with(name); }),
                  1)
            << ToQString(name).toStdString();
    // Dates and numbers are shown as the application's configuration says.
    EXPECT_EQ(qmt_toolkit::GetToolkitSettings(), &app.GetSettingsStore());
    // So does the filter store, for the saved filters of the user.
    EXPECT_EQ(app.GetFilterStore().Data(), app.GetData());

    // The expected order goes phase by phase, not plug-in by plug-in: all three run Init, then all
    // three run OnStart. In the third phase each plug-in logs its configuration line directly
    // after its own OnInitialized. Within a phase the order is V, I, R.
    const QStringList startup = PluginLines(app);
    const QStringList expectedStart{
        "VM6V:Init",          "VM6I:Init",
        "VM6R:Init",          "VM6V:OnStart",
        "VM6I:OnStart",       "VM6R:OnStart",
        "VM6V:OnInitialized", "VM6V:SawConfiguration",
        "VM6I:OnInitialized", "VM6I:SawConfiguration",
        "VM6R:OnInitialized", "VM6R:SawConfiguration",
    };
    ASSERT_GE(startup.size(), expectedStart.size() + 3);
    EXPECT_EQ(startup.mid(0, expectedStart.size()), expectedStart);
    // Event 14 reaches every plug-in (in the bus's order), then the frame hooks run.
    QStringList events = startup.mid(expectedStart.size(), 3);
    events.sort();
    EXPECT_EQ(events, (QStringList{"VM6I:Event14", "VM6R:Event14", "VM6V:Event14"}));
    // Takes everything from index 15 to the end, so the comparison also fails when a plug-in logs
    // something after its menu hook.
    EXPECT_EQ(startup.mid(expectedStart.size() + 3),
              (QStringList{"VM6V:OnMainWindowInit", "VM6I:OnMainWindowInit", "VM6R:OnMainWindowInit",
                           "VM6V:OnMenuInit", "VM6I:OnMenuInit", "VM6R:OnMenuInit"}));

    // The application name is the resource library's title text, and the
    // plug-ins find it under "AppName".
    EXPECT_EQ(app.GetAppName(), u"Velmora 6");
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Velmora 6")) << "where Qt names the program";
    EXPECT_EQ(std::u16string(app.GetSettingsStore().GetSetting("AppName", false)->GetString(u"")),
              u"Velmora 6");
    auto* window = qobject_cast<QMainWindow*>(app.GetMainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora 6"));
    // A picture for people to look at, taken only when the variable names a folder. The result of
    // save is not checked, so a picture that cannot be written does not fail the test.
    if (const char* folder = std::getenv("VM_BINARY_DIR"))
        window->grab().save(QString::fromUtf8(folder) + "/../tests/startup-window.png");

    // Remembers how many lines start-up left, so that the comparison after ExitInstance sees only
    // the lines added by it.
    const int before = PluginLines(app).size();
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(PluginLines(app).mid(before), (QStringList{"VM6V:OnExit", "VM6I:OnExit", "VM6R:OnExit"}));
    // Index 2 is the third call, after the DllGetData and AddListener seen at start-up.
    EXPECT_EQ(DataCalls().value(2), QStringLiteral("DllFreeData"));
    // The application object is still alive after ExitInstance; its accessors must then answer
    // with null or empty and not with what was released.
    EXPECT_EQ(app.GetUndoList().GetData(), nullptr) << "the data object is gone";
    EXPECT_TRUE(app.GetPlugins().GetPlugins().empty());
    EXPECT_FALSE(app.GetResources().IsLoaded());
}

// Breaks one start-up step per case and expects a single error box, no main window, and an exit
// that releases what had been loaded up to then.
TEST_F(MainAppTest, StartupFailuresEndWithTheirMessage)
{
    struct Case
    {
        const char* name;
        // Damages the case's own folder or sets an environment variable. It runs before the
        // CMainApp is constructed.
        std::function<void(CTestFolder&)> prepare;
        QStringList arguments;
        int stringId;          // 0: the built-in text
        const char* textPart;  // in the message
        QStringList dataCalls; // of the data module, start-up and shut-down
    };
    // The data calls show how far each start got. With the resources or the data module missing
    // nothing is called. Without a data object DllGetData is followed at once by DllFreeData, with
    // no listener added. A plug-in that is missing or fails comes later, so AddListener stands
    // between the two.
    const Case cases[] = {
        {"resources missing",
         [](CTestFolder& f) { f.Remove("VM6Res.rcc"); },
         {},
         0,
         "VM6Res.rcc\n\nResources could not be loaded!",
         {}},
        {"res names a missing file",
         [](CTestFolder&) {},
         {"-res", "/nonexistent/Other.rcc"},
         0,
         "/nonexistent/Other.rcc",
         {}},
        {"data module missing", [](CTestFolder& f) { f.Remove("VM6Data.so"); }, {}, 250, "VM6Data.so", {}},
        {"no data object",
         [](CTestFolder&) { setenv("VM_TEST_DATA_NULL", "1", 1); },
         {},
         251,
         "VM6Data.so",
         {"DllGetData", "DllFreeData"}},
        {"required plug-in missing",
         [](CTestFolder& f) { f.Remove("VM6I.so"); },
         {},
         201,
         "VM6I.so",
         {"DllGetData", "AddListener", "DllFreeData"}},
        {"required plug-in failing",
         [](CTestFolder&) { setenv("VM_TEST_PLUGIN_FAIL", "VM6R", 1); },
         {},
         202,
         "VM6R.so",
         {"DllGetData", "AddListener", "DllFreeData"}},
    };
    for (const Case& c : cases) {
        // The data module adds to its log from run to run, so without this a case would also see
        // the calls of the cases before it.
        QFile::remove(m_temp.path() + "/data.log");
        // The cases remove files, so each needs a complete folder; with a shared one, the file
        // removed by the first case would still be missing in the later ones.
        CTestFolder caseFolder;
        c.prepare(caseFolder);
        m_seams.programFolder = caseFolder.WidePath();
        std::vector<MessageBoxRequest> boxes;
        CScopedMessageBoxHook hook([&](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        });
        {
            // The inner block destroys the application before the boxes are counted, so a second
            // box shown while it ends would be noticed too.
            CMainApp app(m_seams);
            EXPECT_FALSE(app.InitInstance(QStringList{"-mu"} + c.arguments)) << c.name;
            EXPECT_EQ(app.GetMainWindow(), nullptr) << c.name;
            // Called although InitInstance failed: the exit has to cope with a start that stopped
            // halfway, and the DllFreeData in the expected calls depends on it.
            app.ExitInstance();
            EXPECT_TRUE(app.GetPlugins().GetPlugins().empty()) << c.name;
        }
        // An ASSERT, since the checks below read boxes[0].
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].stringId, c.stringId) << c.name;
        EXPECT_EQ(boxes[0].icon, MessageIcon::Error) << c.name;
        EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.textPart)))
            << c.name << ": " << boxes[0].text.toStdString();
        EXPECT_FALSE(boxes[0].text.startsWith('#')) << c.name << ": the message has a text";
        EXPECT_EQ(DataCalls(), c.dataCalls) << c.name;
        // TearDown runs only after the last case, so the variables are cleared here as well;
        // otherwise a later case would fail for the reason of an earlier one.
        unsetenv("VM_TEST_DATA_NULL");
        unsetenv("VM_TEST_PLUGIN_FAIL");
    }
}

TEST_F(MainAppTest, RelativeResourceNameIsTakenFromTheProgramFolder)
{
    // With the usual library gone from the folder, a successful start can only come from the
    // relative name.
    m_folder.Link(QStringLiteral(RESOURCE_LIBRARY), "lang/Other.rcc");
    m_folder.Remove("VM6Res.rcc");
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    // A current folder elsewhere must not matter.
    QDir::setCurrent(QDir::tempPath());
    CMainApp app(m_seams);
    EXPECT_TRUE(app.InitInstance({"-mu", "-res", "lang/Other.rcc"}));
    EXPECT_TRUE(app.GetResources().IsLoaded());
}

// An unknown switch must not end the reading of the command line: "-max" stands behind it and
// still has to take effect.
TEST_F(MainAppTest, UnknownSwitchesAreLoggedAndStartUpGoesOn)
{
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    CMainApp app(m_seams);
    EXPECT_TRUE(app.InitInstance({"-mu", "-frobnicate", "-max"}));
    EXPECT_TRUE(app.GetCommandLine().m_maximized);
    EXPECT_TRUE(Log(app).contains("Unknown command line switch ignored: -frobnicate"))
        << Log(app).join('\n').toStdString();
    EXPECT_EQ(app.GetArguments(), (std::vector<std::u16string>{u"-mu", u"-frobnicate", u"-max"}))
        << "the arguments as given, which the diagnostics show";
}

// What goes wrong on the way, without stopping the program, reaches the
// application's message log: a plug-in's hook that throws, a text that the
// resource library lacks, a dialog's complaint, a report asked for without
// the main window that makes it, a data change whose handling throws.
TEST_F(MainAppTest, TroubleOnTheWayReachesTheMessageLog)
{
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    // A case describes one kind of trouble: either a plug-in told to throw during start-up, or an
    // action carried out on the running application afterwards.
    struct Case
    {
        const char* what;
        const char* throwing; // the plug-in whose start hook throws; null: none
        std::function<void(CMainApp&)> then;
        QRegularExpression line;
    };
    // The patterns are anchored at both ends, so the whole log line has to match. The plug-in's
    // line leaves its middle open, because that part varies with the folder.
    const Case cases[] = {
        {"a start hook that throws", "VM6V", [](CMainApp&) {},
         QRegularExpression(QStringLiteral("^VM6Plugin_OnStart of .+ threw$"))},
        {"a text the resources lack", nullptr, [](CMainApp&) { qmt_platform::ResString(987654); },
         QRegularExpression(QStringLiteral("^Missing resource string #987654$"))},
        {"a dialog's complaint", nullptr,
         [](CMainApp&) { CDialog::Log(QStringLiteral("A page could not be made.")); },
         QRegularExpression(QStringLiteral("^A page could not be made\\.$"))},
        {"a report asked for with no main window to make it", nullptr, [](CMainApp& app) { app.CreateReport(); },
         QRegularExpression(QStringLiteral("^Report not created: there is no main window\\.$"))},
        {"a data change whose handling throws", nullptr,
         [&](CMainApp& app) {
             // The exception is thrown inside a subscriber, so it has to pass from the event bus
             // to the code that handles the data module's notice, which turns its text into the
             // log line.
             app.GetAppEvents()->Subscribe(
                 qmt_app_api::AppEventDataChanged,
                 [](void*) { throw std::runtime_error("a subscriber failed"); }, nullptr, 0);
             // The data module the application loaded, told of an update.
             void* module = dlopen((m_folder.Path() + "VM6Data.so").toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
             // RTLD_NOLOAD makes dlopen return a handle only when the module is already in the
             // process. The test therefore reaches the copy the application uses, and gets null
             // when there is none.
             auto* notify = module != nullptr ? reinterpret_cast<void (*)(std::int32_t)>(dlsym(module, "TestDataNotify"))
                                              : nullptr;
             // Inside the lambda a failed ASSERT leaves only the lambda; the loop below goes on
             // and then misses the log line.
             ASSERT_NE(notify, nullptr);
             notify(1);
             // Even with RTLD_NOLOAD a successful dlopen adds a reference. Without this call the
             // module would stay loaded after the application lets go of it.
             dlclose(module);
         },
         QRegularExpression(QStringLiteral("^Data change handling failed: a subscriber failed$"))},
    };
    for (const Case& c : cases) {
        // The variable lasts beyond a case, so those without a throwing plug-in have to clear it;
        // otherwise the first case's "VM6V" would apply to them too.
        if (c.throwing != nullptr)
            setenv("VM_TEST_PLUGIN_THROW", c.throwing, 1);
        else
            unsetenv("VM_TEST_PLUGIN_THROW");
        CMainApp app(m_seams);
        EXPECT_TRUE(app.InitInstance({"-mu"})) << c.what;
        c.then(app);
        // Exactly one line: the trouble is neither lost nor reported twice.
        EXPECT_EQ(Log(app).filter(c.line).size(), 1) << c.what << "\n" << Log(app).join('\n').toStdString();
        app.ExitInstance();
    }
}

// An application that ends without its exit (an early return, an
// exception) exits on its way all the same, and one that exited does not
// exit again: the data module is freed once each.
TEST_F(MainAppTest, AnApplicationEndsItsRunOnceWhetherOrNotItExited)
{
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    // The log is kept between the two passes, so the counts add up: 1 after the first, 2 after the
    // second. A third entry would mean that the destructor had freed the module again after
    // ExitInstance.
    for (const bool exited : {false, true}) {
        {
            // The block ends the application's life before the log is read. In the first pass it
            // is the destructor alone that makes DllFreeData appear.
            CMainApp app(m_seams);
            ASSERT_TRUE(app.InitInstance({"-mu"})) << exited;
            if (exited)
                app.ExitInstance();
        }
        EXPECT_EQ(DataCalls().count(QStringLiteral("DllFreeData")), exited ? 2 : 1) << exited;
    }
}

// The program's own main window is made on the application's services: its
// title names the program.
TEST_F(MainAppTest, TheMainFrameIsMadeOnTheApplicationsServices)
{
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    // The frame adds its windows' callbacks for the whole process; they go
    // again with it, for the tests after this one.
    const std::vector<SaveSettingsCallback> callbacks = GetSaveSettingsCallbacks();
    // Changes the fixture's own seams, which go with this test, so the other tests keep the frame
    // they had.
    m_seams.createMainFrame = &CreateMainFrame;
    {
        CMainApp app(m_seams);
        ASSERT_TRUE(app.InitInstance({"-mu"}));
        ASSERT_NE(app.GetMainWindow(), nullptr);
        EXPECT_TRUE(app.GetMainWindow()->windowTitle().startsWith(QStringLiteral("Velmora 6")))
            << app.GetMainWindow()->windowTitle().toStdString();
        app.ExitInstance();
    }
    // Done after the block, once the frame is gone. HostPagesStandFirstAndDialogsMarkTheirKeys
    // expects an exact number of callbacks and runs all of them, so leftovers from this frame
    // would upset it.
    GetSaveSettingsCallbacks() = callbacks;
}

// The optional plug-ins of the program's "Plugins" folder are loaded at
// start, unless the command line says none ("-pi").
TEST_F(MainAppTest, OptionalPluginsLoadAtStartUnlessTheCommandLineSaysNone)
{
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    // Linked before an application starts, since the folder is read during InitInstance. Both
    // passes use the same folder and differ only in the switch.
    m_folder.Link(CTestFolder::PluginFile("Extra.so"), "Plugins/Extra.so");
    for (const bool none : {false, true}) {
        CMainApp app(m_seams);
        ASSERT_TRUE(app.InitInstance(none ? QStringList{"-mu", "-pi"} : QStringList{"-mu"})) << none;
        // The three required plug-ins load either way; "-pi" leaves out only the one in "Plugins",
        // so the count is 3 instead of 4.
        EXPECT_EQ(app.GetPlugins().GetPlugins().size(), none ? 3u : 4u) << none;
        EXPECT_EQ(Log(app).contains(QStringLiteral("Extra:Init")), !none) << none;
        app.ExitInstance();
    }
}

// The REST client's time-outs come from the settings after the configuration
// and the setting lines are read; each has its own key and default.
TEST_F(MainAppTest, RestClientTimeoutsComeFromTheSettings)
{
    // Each "-s" argument is followed by one setting line of the form "Key = value". The three
    // numbers are what the HTTP client must hold after the start.
    struct Case
    {
        QStringList arguments;
        std::uint32_t send, connect, receive;
    };
    // The first case names no key and gets 900000 three times. The second gives three different
    // values, so two keys mixed up would show. The third sets only the connect time-out and must
    // leave the other two at 900000.
    const Case cases[] = {
        {{}, 900000, 900000, 900000},
        {{"-s", "SendTimeout = 1000", "-s", "ConnectTimeout = 2000", "-s", "ReceiveTimeout = 3000"},
         1000,
         2000,
         3000},
        {{"-s", "ConnectTimeout = 4000"}, 900000, 4000, 900000},
    };
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    for (const Case& c : cases) {
        CMainApp app(m_seams);
        ASSERT_TRUE(app.InitInstance(QStringList{"-mu"} + c.arguments)) << c.arguments.join(' ').toStdString();
        ASSERT_NE(app.GetRestClient(), nullptr);
        // The client belongs to the application, so the reference is good only within this turn of
        // the loop.
        const qmt_http::CHTTPClient& http = app.GetRestClient()->HttpClient();
        EXPECT_EQ(http.sendTimeout, c.send) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(http.connectTimeout, c.connect) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(http.receiveTimeout, c.receive) << c.arguments.join(' ').toStdString();
    }
}

// Two starts that return false without a message box. HandedOver() tells them apart: it is false
// for the frame that could not be made and true when a running copy takes over.
TEST_F(MainAppTest, FailingFrameAndSecondInstanceEndQuietly)
{
    int boxes = 0;
    // The comma operator counts the box first and then yields IDOK as the answer.
    CScopedMessageBoxHook hook([&](const MessageBoxRequest&) { return ++boxes, IDOK; });
    {
        StartupSeams seams = m_seams;
        // Returning null stands for a frame that could not be made.
        seams.createMainFrame = [](CMainApp&) -> QWidget* { return nullptr; };
        CMainApp app(seams);
        EXPECT_FALSE(app.InitInstance({"-mu"}));
        EXPECT_FALSE(app.HandedOver());
    }
    {
        StartupSeams seams = m_seams;
        QStringList handedOver;
        // Returning false means that another copy holds the claim. The arguments carry no "-mu"
        // here, because with that switch the guard is not asked and this function would not run.
        seams.claimSingleInstance = [&](const QStringList& arguments) {
            handedOver = arguments;
            return false;
        };
        CMainApp app(seams);
        EXPECT_FALSE(app.InitInstance({"-sid", "7"}));
        EXPECT_TRUE(app.HandedOver()) << "the program then ends successfully";
        EXPECT_EQ(handedOver, (QStringList{"-sid", "7"}));
        EXPECT_FALSE(app.GetResources().IsLoaded()) << "nothing is loaded before the guard";
    }
    EXPECT_EQ(boxes, 0);
}

// An automatic import or report is never handed over to a running copy,
// which would only come to the front while the job ended as done: it runs in
// a process of its own, as with "-mu". Any other start is handed over.
TEST_F(MainAppTest, AutomaticRunsAreNeverHandedOver)
{
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    // The switches count in either case: "-R" works as "-r", and "-MU" as "-mu". An automatic
    // switch has an effect only with a file name after it, so a lone "-i" is handed over like an
    // ordinary start.
    const struct
    {
        QStringList arguments;
        bool handedOver;
    } cases[] = {
        {{"-i", "job.cfg"}, false},
        {{"-R", "job.cfg", "-sid", "7"}, false},
        {{"-nologin", "-r", "job.cfg", "-i", "other.cfg"}, false},
        {{"-sid", "7", "-nos"}, true},
        {{"-i"}, true},                // no file named: no automatic run
        {{"-sid", "7", "-MU"}, false}, // several copies wanted: the guard is not asked
    };
    for (const auto& c : cases) {
        // Adds the arguments of the case to the failure messages within this turn of the loop.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        StartupSeams seams = m_seams;
        bool guardAsked = false;
        // The guard refuses whenever it is asked, so a start can succeed only by passing it by.
        // For "-i job.cfg" it stays unasked and InitInstance returns true; for "-sid 7 -nos" it is
        // asked, and InitInstance returns false with HandedOver() true.
        seams.claimSingleInstance = [&](const QStringList&) {
            guardAsked = true;
            return false; // a copy runs already
        };
        CMainApp app(seams);
        EXPECT_EQ(app.InitInstance(c.arguments), !c.handedOver);
        EXPECT_EQ(app.HandedOver(), c.handedOver);
        EXPECT_EQ(guardAsked, c.handedOver);
    }
}

// Needs no CMainApp: BringMainWindowToFront works on any window. It has to show and activate the
// window without losing a maximised state.
TEST_F(MainAppTest, SecondStartBringsTheWindowBackInItsEarlierState)
{
    App();
    struct Case
    {
        const char* name;
        // Puts the window into the state in which a second start finds it.
        std::function<void(QWidget&)> before;
        bool maximized;
    };
    // Qt keeps the maximised state beside the minimised one, so the last case must come back
    // maximised, whereas a window minimised from its normal size must not. The first case leaves
    // the window unshown.
    const Case cases[] = {
        {"hidden", [](QWidget&) {}, false},
        {"normal", [](QWidget& w) { w.showNormal(); }, false},
        {"maximised", [](QWidget& w) { w.showMaximized(); }, true},
        {"minimised", [](QWidget& w) { w.showNormal(), w.showMinimized(); }, false},
        {"minimised from maximised", [](QWidget& w) { w.showMaximized(), w.showMinimized(); }, true},
    };
    for (const Case& c : cases) {
        QMainWindow window;
        c.before(window);
        // Another window of the program has the focus meanwhile.
        QWidget other;
        // Events are processed before and after the call, because showing and activating take
        // effect through the event loop. Without the first round the other window might not have
        // the focus yet, and the focus check would prove little.
        other.show();
        other.activateWindow();
        QApplication::processEvents();
        BringMainWindowToFront(&window);
        QApplication::processEvents();
        EXPECT_TRUE(window.isVisible()) << c.name;
        EXPECT_FALSE(window.isMinimized()) << c.name;
        EXPECT_EQ(window.isMaximized(), c.maximized) << c.name;
        EXPECT_EQ(QApplication::activeWindow(), &window) << c.name << ": it takes the focus";
    }
}

// Checks the answers that plug-ins get from the host: result codes, the active view, the open
// schedule, the progress step and the registries they filled.
TEST_F(MainAppTest, HostExportsAnswerForTheApplication)
{
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    CMainApp app(m_seams);
    ASSERT_TRUE(app.InitInstance({"-mu"}));
    struct Case
    {
        int code;
        bool request;
        bool dialog;
    };
    // A code nobody knows is a failure: the caller stops (also the end codes,
    // which are no result codes).
    const Case cases[] = {{0, false, false}, {1, true, false},   {4, false, false},  {7, true, false},
                          {8, true, false},  {1001, true, true}, {1003, true, true}, {1004, true, false}};
    // The same code can count differently for the two methods: 1001 is accepted by both, 1004 only
    // as a request result, and 0 and 4 by neither.
    for (const Case& c : cases) {
        EXPECT_EQ(app.OnRequestResult(c.code), c.request) << c.code;
        EXPECT_EQ(app.OnDataDialogResult(c.code), c.dialog) << c.code;
    }
    EXPECT_EQ(app.GetActiveViewWnd(true), nullptr);
    // No schedule is open: the settings of a schedule have none to go by.
    int scheduleId = -7;
    // On false the output must stay as it was; the odd start value -7 would give away a write.
    EXPECT_FALSE(app.GetOpenScheduleId(scheduleId));
    EXPECT_EQ(scheduleId, -7);
    // A plug-in's step reaches the run in hand as it was told, and its
    // answer goes back.
    static std::vector<std::tuple<std::int64_t, std::int64_t, int>> steps;
    // The vector is static so that the sink, a lambda without captures, can reach it. It outlives
    // the test, so it is emptied in case the test is repeated in the same process.
    steps.clear();
    // The sink is one for the whole process. The earlier one is kept and put back after the two
    // steps, before the results are compared.
    const qmt_toolkit::WorkProgressSink previous =
        qmt_toolkit::SetWorkProgressSink([](std::int64_t done, std::int64_t total, int flags) {
            steps.emplace_back(done, total, flags);
            return done < total;
        });
    const VM6App_WorkProgressFunction step = VM6App_GetWorkProgress();
    ASSERT_NE(step, nullptr);
    // The sink answers done < total, so 3 of 10 gives true and 10 of 10 gives false. Seeing both
    // proves that the answer is passed back and not made up on the way.
    EXPECT_TRUE(step(3, 10, qmt_toolkit::WorkStepCannotCancel));
    EXPECT_FALSE(step(10, 10, 0));
    qmt_toolkit::SetWorkProgressSink(previous);
    EXPECT_EQ(steps, (std::vector<std::tuple<std::int64_t, std::int64_t, int>>{
                         {3, 10, qmt_toolkit::WorkStepCannotCancel}, {10, 10, 0}}));
    // Every plug-in registered one command and one view settings page.
    EXPECT_EQ(app.GetRegistries().GetCommands().size(), 3u);
    EXPECT_EQ(app.GetRegistries().GetViewSettingSets().size(), 7u + 3u) << "the host's pages first";
}

// Runs the program's own modules instead of the test ones. They are linked into the fixture's
// folder under the names the host looks for; if one has not been built, the test is skipped.
TEST_F(MainAppTest, ShippedPluginsBindToTheHostAndRegister)
{
    for (const char* name : {"VM6V.so", "VM6I.so", "VM6R.so", "VM6Data.so"}) {
        if (!QFile::exists(QStringLiteral(PROGRAM_FOLDER "/") + name))
            GTEST_SKIP() << name << " is not built in this build";
        m_folder.Link(QStringLiteral(PROGRAM_FOLDER "/") + name, QString::fromLatin1(name));
    }
    std::vector<MessageBoxRequest> boxes;
    CScopedMessageBoxHook hook([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    CMainApp app(m_seams);
    // A failed start adds the text of its first box to the failure; the check for an empty list
    // matters because a start can also fail without a box.
    ASSERT_TRUE(app.InitInstance({"-mu"})) << (boxes.empty() ? std::string() : boxes[0].text.toStdString());
    const auto& plugins = app.GetPlugins().GetPlugins();
    ASSERT_EQ(plugins.size(), 3u);
    struct Expected
    {
        const char* file;
        const char16_t* description;
    };
    // Listed in the order in which the host loads them, since the loop compares by index.
    const Expected expected[] = {{"VM6V.so", u"Plan views and data entry"},
                                 {"VM6I.so", u"Data import from text files"},
                                 {"VM6R.so", u"Reports, exports and print-outs"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(ToQString(plugins[i]->path).endsWith(expected[i].file));
        // Wrapped in std::u16string to compare the characters; two bare pointers would be compared
        // by address.
        EXPECT_EQ(std::u16string(plugins[i]->information->description), expected[i].description);
        EXPECT_EQ(std::u16string(plugins[i]->information->productName), u"Velmora 6");
        EXPECT_EQ(std::u16string(plugins[i]->information->productVersion), u"6.0.0.0");
        EXPECT_EQ(std::u16string(plugins[i]->information->translation), u"040904B0");
        EXPECT_NE(plugins[i]->onStart, nullptr);
        EXPECT_EQ(plugins[i]->onMenuInit, nullptr) << "no plug-in of the program has a menu hook";
        // Index 0 is the views plug-in, the only one of the three that may have this hook.
        EXPECT_EQ(plugins[i]->onDialogBarInit != nullptr, i == 0)
            << "only the views plug-in has a dialog bar hook";
    }
    EXPECT_EQ(app.GetRegistries().GetViewSettingSets().size(), 7u + 5u)
        << "the host's pages, then the views'";
    EXPECT_EQ(std::u16string(plugins[0]->information->companyName), u"") << "the modules name no company";
    // An ASSERT, because the next check reads element 1.
    ASSERT_EQ(app.GetRegistries().GetDataImports().size(), 9u);
    EXPECT_EQ(std::u16string(app.GetRegistries().GetDataImports()[1]->name), u"DataImportEmployees");
    EXPECT_TRUE(boxes.empty());
}

// Covers two things the host sets up at start: its settings pages, registered ahead of those of
// the plug-ins, and the callbacks that mark which settings keys are to be saved.
TEST_F(MainAppTest, HostPagesStandFirstAndDialogsMarkTheirKeys)
{
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    CMainApp app(m_seams);
    ASSERT_TRUE(app.InitInstance({"-mu"}));
    const auto& viewSets = app.GetRegistries().GetViewSettingSets();
    const auto& reportSets = app.GetRegistries().GetReportsSettingSets();
    ASSERT_EQ(viewSets.size(), 7u + 3u) << "the host's pages, then one per test plug-in";
    ASSERT_EQ(reportSets.size(), 6u);
    // The positions are fixed: report pages take 0 to 5, the host's view pages 0 to 6, and the
    // first plug-in page follows at 7. Adding a host page moves these indexes and the sums 7 + 3
    // and 52 + 13.
    EXPECT_EQ(std::u16string(reportSets[0]->name), u"ReportsSettingsExportGeneral");
    EXPECT_EQ(std::u16string(reportSets[5]->name), u"ReportsSettingsPrintSchedules");
    EXPECT_EQ(std::u16string(viewSets[0]->name), u"ViewSettingsCells");
    EXPECT_EQ(std::u16string(viewSets[6]->name), u"ViewSettingsEmployees");
    EXPECT_EQ(std::u16string(viewSets[7]->name), u"TestSettings");
    // The host's pages are made on the application's settings, as children
    // of the dialog that asks; without a parent there is no page.
    char16_t caption[512] = {};
    EXPECT_EQ(viewSets[0]->create(nullptr, 0, 0, caption), nullptr);
    // The limits 7 and 6 stop at the host's pages, so the pages of the test plug-ins, from index 7
    // of the view list on, are not created here.
    for (const auto* sets : {&viewSets, &reportSets}) {
        for (std::size_t i = 0; i < (sets == &viewSets ? 7u : 6u); ++i) {
            // A new parent in each turn: Qt deletes child widgets with their parent, so no page
            // outlives its check.
            QWidget parent;
            EXPECT_NE((*sets)[i]->create(&parent, 0, 0, caption), nullptr) << i;
        }
    }

    // 52 dialog callbacks, then one per host page.
    const auto& callbacks = GetSaveSettingsCallbacks();
    // The 13 are the 7 view pages and the 6 report pages. The total of 65 holds only if no earlier
    // test has left callbacks behind.
    ASSERT_EQ(callbacks.size(), 52u + 13u);
    CSettings& settings = app.GetSettingsStore();
    // Plays through one save: forgets the marked keys, lets the callbacks mark theirs and returns
    // the result. Without the clearing, a key marked in an earlier round would still be there when
    // a later check expects it gone.
    auto marked = [&] {
        settings.ClearKeysToSave();
        for (SaveSettingsCallback callback : callbacks)
            callback(&settings);
        return settings.GetKeysToSave();
    };
    std::set<std::string> keys = marked();
    for (const char* key :
         {"AnnualLeaveStatementDlgSameEntitlementsNextYear", "FindDlgCompareBeginning",
          "WorkplacesDlgShowHidden", "ReportsExportCsvDelimiter", "TargetPlanCellBackgroundColor",
          "DisplayAbsenceValuesInHoursWithSuffix", "ReportsPrintFooterInfoRightUserDefinedText",
          // The service client's: when each schedule was last opened.
          "SchedulesLastOpenedAt"})
        EXPECT_EQ(keys.count(key), 1u) << key;
    // The history key is marked only while "FindDlgSaveHistory" is on, which it is not in this
    // fresh configuration. Turning it on below makes the key appear.
    EXPECT_EQ(keys.count("FindDlgHistory"), 0u);
    settings.SetBool("FindDlgSaveHistory", true);
    EXPECT_EQ(marked().count("FindDlgHistory"), 1u);
    {
        // The user's own setting in the schedule decides over the local one.
        class CUserSaysNo final : public ISettingsHost
        {
        public:
            // Answers for this one key, whatever its letter case, with "0", which means off. For
            // other keys it returns false and leaves value alone, so the local setting applies.
            bool FindUserValue(const char* key, std::u16string& value) override
            {
                if (QString::fromUtf8(key).compare(QStringLiteral("FindDlgSaveHistory"), Qt::CaseInsensitive) != 0)
                    return false;
                value = u"0";
                return true;
            }
            bool GetOpenScheduleId(int&) override { return false; }
        } user;
        // Takes the application's place as the host of the settings. The local store still says
        // true at this point, so the missing history key can only come from the user's "0".
        settings.SetHost(&user);
        EXPECT_EQ(marked().count("FindDlgHistory"), 0u) << "the user keeps the history to themselves";
        // The application must be the host again before the block ends, since user is destroyed
        // there and the settings would be left with a pointer to it.
        settings.SetHost(&app);
    }

    // Every key that a host dialog, window or settings page owns is written
    // (the find history only when it is to be kept, as set just above).
    static const char* const ownedKeys[] = {
        "ReportsExportCsvCodepage", "ReportsExportCsvDelimiter", "ReportsExportReopenReportsDialog",
        "ReportsDlgCloneViewStaffSelection", "ReportsHtmlMetaCssLink", "ReportsHtmlFooter",
        "ReportsHtmlPlanShowSelectedGroupsInCaption", "ReportsHtmlPlanShowActiveFilterInCaption",
        "ReportsHtmlReopenReportsDialog", "ReportsPrintFontName", "ReportsPrintFontSize",
        "ReportsPrintExtraTextBorder", "ReportsPrintReopenReportsDialogAfterPrintPreview",
        "ReportsPrintMinimalMargins", "ReportsPrintMarginMetricSystem", "ReportsPrintMarginLeft",
        "ReportsPrintMarginRight", "ReportsPrintMarginTop", "ReportsPrintMarginBottom",
        "ReportsPrintShowHeader", "ReportsPrintHeaderFontSize", "ReportsPrintBoldHeader",
        "ReportsPrintHeaderInfoLeft", "ReportsPrintHeaderInfoCenter", "ReportsPrintHeaderInfoRight",
        "ReportsPrintHeaderInfoLeftUserDefinedText", "ReportsPrintHeaderInfoCenterUserDefinedText",
        "ReportsPrintHeaderInfoRightUserDefinedText", "ReportsPrintShowFooter", "ReportsPrintFooterFontSize",
        "ReportsPrintBoldFooter", "ReportsPrintFooterInfoLeft", "ReportsPrintFooterInfoCenter",
        "ReportsPrintFooterInfoRight", "ReportsPrintFooterInfoLeftUserDefinedText",
        "ReportsPrintFooterInfoCenterUserDefinedText", "ReportsPrintFooterInfoRightUserDefinedText",
        "ReportsPrintPlanShowSelectedGroupsInCaption", "ReportsPrintPlanShowActiveFilterInCaption",
        "ReportSchedulePrinterLegendShowAllItems", "ReportSchedulePrinterLegendRowCount",
        "ReportSchedulePrinterLegendColumnCount", "ReportCalendarPrinterLegendShowAllItems",
        "ReportCalendarPrinterLegendRowCount", "ReportCalendarPrinterLegendColumnCount", "ShiftItemFormat",
        "AbsenceFormat", "ShowNoteIndicator", "ShowBirthdayIndicator", "MondayBackgroundColor",
        "TuesdayBackgroundColor", "WednesdayBackgroundColor", "ThursdayBackgroundColor",
        "FridayBackgroundColor", "SaturdayBackgroundColor", "SundayBackgroundColor", "HolidayBackgroundColor",
        "UnderstaffedBackgroundColor", "LeaveBanBackgroundColor", "OverstaffedBackgroundColor",
        "HighlightedItemTextColor", "HighlightedItemHeaderBackgroundColor", "HighlightedItemBorderColor",
        "HighlightedItemCellBackgroundColor", "FormatTodayCell", "TodayCellBackgroundColor",
        "TargetPlanCellBackgroundColor", "ViewDataInputExistingItemHandling",
        "ViewDataInputConfirmLeaveEntitlementExceeding", "ViewDataInputConfirmDeleteItem", "ScreenFontName",
        "ScreenFontSize", "ViewGroupEmployees", "ViewGroupCellEnableDataInput",
        "DialogEnableMultipleGroupSelection", "DialogExpandGroupTree", "AnonymizedAbsenceName",
        "AnonymizedAbsenceShortName", "AnonymizedAbsenceTextColor", "AnonymizedAbsenceBarColor",
        "AnonymizedAbsenceBackgroundColor", "AnonymizedAbsenceBoldText", "HideRetiredEmployees",
        "LeaveEntitlementDlgEnableUnitSelection", "DisplayAbsenceValuesInDays",
        "DisplayAbsenceValuesInHoursWithSuffix", "AnnualLeaveStatementDlgSameEntitlementsNextYear",
        "ScheduleChangeLogDlgLastSize", "ScheduleChangeLogDlgSaveLastPath", "FindDlgCompareBeginning",
        "FindDlgHistory", "GroupEmployeeSelectionDlgLastSize", "ImportLastDirectory", "LastLoginEmail",
        "LoginDlgRememberMe", "SchedulesDlgLastSize", "SchedulesDlgSortIndex", "SchedulesDlgSortSortUp",
        "SchedulesDlgColumnOwner", "SchedulesDlgColumnScheduleID", "SchedulesDlgColumnState",
        "SchedulesDlgColumnLastOpenedAt", "SchedulesDlgColumnDescription",
        "SchedulesDlgHideNotActiveSchedules", "ReportsOutput", "ReportsDlgLastExportDirectory",
        "ReportsDlgLastHtmlDirectory", "ReportsExportFormat", "SavedFilterSelectionDlgLastSize",
        "ShiftCycleAssignmentDlgLastSize", "CollaboratorsDlgLastSize", "CollaboratorsDlgSortIndex",
        "CollaboratorsDlgSortSortUp", "CollaboratorsDlgColumnName", "CollaboratorsDlgColumnRole",
        "CollaboratorsDlgColumnStatus", "CollaboratorsDlgColumnNote", "CollaboratorsDlgColumnCollaboratorID",
        "LastBackupDirectory", "GroupSelectionDlgLastSize", "ViewEnableMultipleGroupSelection",
        "ViewSelectedGroupsUnion", "ReportsEnableMultipleGroupSelection", "ReportsSelectedGroupsUnion",
        "ItemSelectionDlgShiftTypesLastSize", "ItemSelectionDlgWorkplacesTypesLastSize",
        "ItemSelectionDlgLeaveTypesLastSize", "EmployeeAccessAddDlgLastSize", "ExtendedInfoDlgLastSize",
        "ExtendedInfoDlgSaveLastPath", "FilterDlgLastSize", "GroupAccessAddDlgLastSize", "HolidaysDlgLastSize",
        "IndividualWorkingTimeDlgLastSize", "LeaveTypesDlgLastSize", "LeaveTypesDlgShowHidden",
        "MembershipDlgLastSize", "MembershipsDlgLastSize", "MoveGroupDlgLastSize", "RestoreBackupDlgLastSize",
        "RestoreBackupDlgSkipData", "RestoreBackupDlgMinDate", "SavedFiltersDlgLastSize", "SettingDlgLastSize",
        "ShiftCycleAssignmentsDlgLastSize", "ShiftCycleDlgLastSize", "ShiftCyclesDlgLastSize",
        "ShiftCyclesDlgShowHidden", "ShiftRequirementGridDlgLastSize",
        "ShiftRequirementGridDlgShowMaxRequirement", "ShiftTypeDlgLastSize", "ShiftTypesDlgLastSize",
        "ShiftTypesDlgShowHidden", "SortEmployeesDlgLastSize", "SortGroupsDlgLastSize",
        "SortLeaveTypesDlgLastSize", "SortShiftCyclesDlgLastSize", "SortShiftTypesDlgLastSize",
        "SortStaffUtilizationListItemsDlgLastSize", "SortSurchargeTypesDlgLastSize",
        "SortWorkingTimeModelsDlgLastSize", "SortWorkplacesDlgLastSize", "StaffAdministrationDlgLastSize",
        "StaffUtilizationListDlgLastSize", "StaffUtilizationListItemDlgLastSize", "SurchargeTypesDlgLastSize",
        "SurchargeTypesDlgShowHidden", "UserRightsDlgLastSize", "UserRightsDlgSortIndex",
        "UserRightsDlgSortSortUp", "UserRightsDlgColumnName", "UserRightsDlgColumnRights",
        "UserRightsDlgColumnDescription", "UserRightsDlgColumnCollaboratorID",
        "UserRestrictedRightsEmployeesChildDlgSortIndex", "UserRestrictedRightsEmployeesChildDlgSortSortUp",
        "WorkingTimeModelsDlgLastSize", "WorkingTimeModelsDlgShowHidden",
        "WorkingTimeModelDlgVariableHoursDecimalFormat", "WorkplacesDlgLastSize", "WorkplacesDlgShowHidden"
    };
    // Marked afresh, because the earlier set was made while the history was off and lacks
    // "FindDlgHistory", which the list contains.
    keys = marked();
    // Checks in one direction only: a listed key that no callback marks fails, but a marked key
    // that is not in the list passes unnoticed. A new dialog key is covered only once it is added
    // to the list.
    for (const char* key : ownedKeys)
        EXPECT_EQ(keys.count(key), 1u) << key;
}
