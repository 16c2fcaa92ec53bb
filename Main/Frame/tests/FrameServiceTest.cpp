// The main window against a real velmora-server on loopback: the start-up
// login's precedence, undo and redo of posted changes, and the whole program
// started offscreen that logs in, opens a schedule and shows it.

#include <AccessKeys.h>
#include <BackupWriter.h>
#include <CustomListCtrl.h>
#include <Data.h>
#include <DayNumber.h>
#include <Dialog.h>
#include <FilterDlg.h>
#include <QLineEdit>
#include <SmallDialogs.h>
#include <SelectionDialogs.h>
#include <EmployeeDlg.h>
#include <DateTimeEdits.h>
#include <ImportDlg.h>
#include <SettingDlg.h>
#include <SettingSetsDlg.h>
#include <Transport.h>
#include <FrameRules.h>
#include <EmployeeDlg.h>
#include <GroupDlg.h>
#include <LeaveTypeDlg.h>
#include <ShiftTypeDlg.h>
#include <LeaveRunDlgs.h>
#include <LoginDlg.h>
#include <UnattendedMessageBox.h>
#include <MainWindowControls.h>
#include <MainApp.h>
#include <MainFrame.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <ReportsDlg.h>
#include <QTimer>
#include <QPrinter>
#include <QPrintDialog>
#include <QColorDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <PlatformServices.h>
#include <QPointer>
#include <QUrl>
#include <QSplitter>
#include <QTest>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtText.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <RestoreBackupDlg.h>
#include <SchedulesDlg.h>
#include <SelectionState.h>
#include <ServiceProcess.h>
#include <UndoList.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <optional>
#include <qmt_app_api_host.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_users.h>
#include <qmt_data_workplaces.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>
#include <qmt_shortcuts.h>
#include <qmt_view_rows.h>
#include <thread>

using namespace qmt_rest;
using namespace qmt_rest::test;
using namespace qmt_frame;

namespace {

const std::string kUser = "planner@velmora.test";

StartupLoginInput In(bool shiftAndCtrl, bool noLogin, std::u16string user = {}, std::u16string password = {},
                     std::u16string token = {}, int remember = -1)
{
    StartupLoginInput input;
    input.shiftAndCtrlDown = shiftAndCtrl;
    input.noLoginSwitch = noLogin;
    input.userSwitch = std::move(user);
    input.passwordSwitch = std::move(password);
    input.tokenSwitch = std::move(token);
    input.rememberSwitch = remember;
    return input;
}
const std::string kPassword = " secret with blanks ";

class FrameServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureApplication();
        s_service = std::make_unique<CServiceProcess>(FindServer());
        s_service->AddUser(kUser, kPassword, "Planner");
    }
    static void TearDownTestSuite()
    {
        s_demo.reset();
        s_service.reset();
    }

    // The service's demo account and schedule, made once for the tests that
    // use them (each leaves the schedule as it found it).
    static const CServiceProcess::DemoLogin& Demo()
    {
        if (!s_demo)
            s_demo = s_service->AddDemo();
        return *s_demo;
    }

    std::unique_ptr<ClientRig> NewClient()
    {
        return std::make_unique<ClientRig>(s_service->Url(), s_service->CaFile());
    }

    static std::u16string CreateSchedule(CRestAPI& client, const std::u16string& name)
    {
        const std::u16string body = u"{\"name\":\"" + name + u"\",\"description\":\"\",\"active\":true}";
        char16_t apiId[101] = {};
        EXPECT_EQ(client.CreateSchedule(body.c_str(), apiId), 0);
        return apiId;
    }

    // A new schedule of the test user on the service with the change
    // documents posted to it: its id, or empty when a step failed.
    std::u16string NewSchedule(const std::u16string& name,
                               std::initializer_list<const char16_t*> documents = {})
    {
        auto rig = NewClient();
        if (rig->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false) != 0) {
            ADD_FAILURE() << "the test user did not log in";
            return {};
        }
        const std::u16string apiId = CreateSchedule(*rig->client, name);
        if (documents.size() == 0)
            return apiId;
        if (rig->client->OpenSchedule(apiId.c_str(), u"", -1) != 0) {
            ADD_FAILURE() << "the new schedule did not open";
            return {};
        }
        for (const char16_t* document : documents) {
            if (rig->client->PostScheduleData(document, u"", nullptr) != 0) {
                ADD_FAILURE() << "not posted: " << Narrow(document);
                return {};
            }
        }
        return apiId;
    }

    // The switches that point the program at the test service.
    static QStringList ServiceSwitches()
    {
        return {"-s", QString::fromStdString("ServiceUrl=" + s_service->Url()), "-s",
                QString::fromStdString("ServiceCaFile=" + s_service->CaFile())};
    }
    // The switches that log the test user in, with more switches, on the
    // test service.
    static QStringList TestUserSwitches(const QStringList& more = {})
    {
        return QStringList{"-mu", "-u", QString::fromStdString(kUser), "-p",
                           QString::fromStdString(kPassword)} +
               more + ServiceSwitches();
    }

    // The whole program from the build folder, with a configuration folder
    // of its own and no single-instance guard.
    static StartupSeams ProgramSeams(const QTemporaryDir& user)
    {
        StartupSeams seams;
        seams.programFolder = Wide(VM_BINARY_FOLDER);
        seams.userConfigFolder = qmt_platform::FromQString(user.path());
        seams.claimSingleInstance = [](const QStringList&) { return true; };
        seams.createMainFrame = &CreateMainFrame;
        return seams;
    }
    // The whole program started without a login, with a configuration
    // folder of its own and its message boxes recorded; its window closes
    // and the program ends when this goes. `frame` is null when the program
    // did not start.
    struct OfflineProgram
    {
        explicit OfflineProgram(const QStringList& switches = {}) : app(ProgramSeams(user))
        {
            started = app.InitInstance(QStringList{"-mu", "-nologin"} + switches);
            if (started)
                frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
        }
        ~OfflineProgram()
        {
            if (frame != nullptr)
                frame->close();
            if (started)
                app.ExitInstance();
        }
        QTemporaryDir user;
        MessageRecorder boxes;
        CMainApp app;
        bool started = false;
        CMainFrame* frame = nullptr;
    };
    // The whole program on the demo account, opened on the demo schedule by
    // a configuration with more lines, its message boxes recorded; its window
    // closes and the program ends when this goes. `frame` is null when the
    // schedule did not open.
    struct DemoProgram
    {
        explicit DemoProgram(const std::string& moreLines)
            : config(WriteDemoConfig(user, moreLines)), app(ProgramSeams(user)),
              frame(StartAndOpen(app, config))
        {
        }
        ~DemoProgram()
        {
            if (frame != nullptr)
                frame->close();
            app.ExitInstance();
        }
        QTemporaryDir user;
        QString config;
        MessageRecorder boxes;
        CMainApp app;
        CMainFrame* frame;
    };
    // The same, with a report of the test registered before the main window
    // is made.
    static StartupSeams ProgramSeamsWithImport(const QTemporaryDir& user,
                                               qmt_app_api::DataImportRegistration& registration)
    {
        StartupSeams seams = ProgramSeams(user);
        seams.createMainFrame = [&registration](CMainApp& app) {
            app.GetRegistries().RegisterDataImport(&registration);
            return CreateMainFrame(app);
        };
        return seams;
    }
    static StartupSeams ProgramSeamsWithReport(const QTemporaryDir& user,
                                               qmt_app_api::ReportRegistration& registration)
    {
        StartupSeams seams = ProgramSeams(user);
        seams.createMainFrame = [&registration](CMainApp& app) {
            app.GetRegistries().RegisterReport(&registration);
            return CreateMainFrame(app);
        };
        return seams;
    }
    // A configuration in the user folder that logs the demo account in and
    // opens the demo schedule, followed by more lines; empty when it cannot
    // be written.
    static QString WriteDemoConfig(const QTemporaryDir& user, const std::string& moreLines)
    {
        const CServiceProcess::DemoLogin& demo = Demo();
        const QString path = user.path() + "/demo.cfg";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(("ServiceUrl = " + s_service->Url() + "\r\nServiceCaFile = " + s_service->CaFile() +
                    "\r\nAutoLoginEmail = " + demo.email + "\r\nAutoLoginPassword = " + demo.password +
                    "\r\nOpenScheduleApiID = " + demo.scheduleApiId + "\r\n" + moreLines)
                       .c_str());
        return path;
    }
    // Starts the program with the configuration and waits until it has
    // opened its schedule: the main window, or null when it did not.
    static CMainFrame* StartAndOpen(CMainApp& app, const QString& config)
    {
        return config.isEmpty() ? nullptr : StartAndOpen(app, QStringList{"-mu", "-cf", config});
    }
    // The program started with the switches: its window once the schedule
    // they name is open, else null.
    static CMainFrame* StartAndOpen(CMainApp& app, const QStringList& switches)
    {
        if (!app.InitInstance(switches))
            return nullptr;
        auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
        if (frame != nullptr)
            PumpUntil([&] { return app.GetRestAPI()->IsScheduleOpen(); });
        return frame != nullptr && app.GetRestAPI()->IsScheduleOpen() ? frame : nullptr;
    }
    // Runs the event loop until `done`. The limit only stops a test whose
    // condition never comes true: the service and the program get all the
    // time a busy machine needs.
    static void PumpUntil(const std::function<bool()>& done)
    {
        const QDeadlineTimer hangGuard(std::chrono::minutes(5));
        while (!done() && !hangGuard.hasExpired()) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    static inline std::unique_ptr<CServiceProcess> s_service;
    static inline std::optional<CServiceProcess::DemoLogin> s_demo;
};

// Saves a grab of the window beside the test programs and checks that it
// shows more than a few colours.
void ExpectGrabNotBlank(QWidget& window, const char* fileName)
{
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(QStringLiteral(VM_BINARY_FOLDER "/../tests/") + QString::fromLatin1(fileName));
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 3u) << fileName << ": the window is not blank";
}

// Chooses the schedule's row in the schedule list.
void ChooseScheduleRow(CSchedulesDlg& list, const std::u16string& apiId)
{
    auto* control = list.Control<CCustomListCtrl>(1019);
    for (int row = 0; row < control->GetItemCount(); ++row) {
        auto* data = static_cast<qmt_account::ScheduleRow*>(control->GetItemData(row));
        if (data->apiId == apiId)
            control->setCurrentItem(control->topLevelItem(row));
    }
}

// Runs the command, which opens one dialog, a `Dialog`; the dialog is
// cancelled.
template <class Dialog> void ExpectCommandOpensDialog(CMainFrame& frame, int command)
{
    SCOPED_TRACE(command);
    bool rightDialog = false;
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        rightDialog = dynamic_cast<Dialog*>(&dialog) != nullptr;
        return int(qmt_platform::IDCANCEL);
    }});
    EXPECT_TRUE(frame.RunCommand(command));
    EXPECT_TRUE(rightDialog);
    EXPECT_EQ(script.Remaining(), 0u);
}

// Start-up login: which requests go to the service, whether the user ends
// logged in, and what the dialog gets.
TEST_F(FrameServiceTest, StartupLoginPrecedence)
{
    const std::u16string user = Wide(kUser);
    const std::u16string password = Wide(kPassword);
    std::u16string token;
    {
        auto rig = NewClient();
        ASSERT_EQ(rig->client->Login(user.c_str(), password.c_str(), true), 0);
        token = rig->client->GetLogin()->GetToken();
    }
    MessageRecorder messages; // refused logins show their messages

    struct Case
    {
        const char* name;
        StartupLoginInput input;
        std::vector<std::pair<const char*, std::u16string>> settings;
        int tokenRequests;
        int emailRequests;
        bool loggedIn;
        std::optional<std::u16string> dialogEmail; // nothing: no dialog
    };
    const std::u16string wrong = u"wrong";
    const Case cases[] = {
        {"nothing given", {}, {}, 0, 0, false, u""},
        {"only -u: no request, dialog with it", In(false, false, user), {}, 0, 0, false, user},
        {"-u and -p win over LToken", In(false, false, user, password), {{"LToken", token}}, 0, 1, true, {}},
        {"-ts wins over the stored e-mail and password",
         In(false, false, {}, {}, token),
         {{"AutoLoginEmail", user}, {"AutoLoginPassword", password}},
         1,
         0,
         true,
         {}},
        {"a refused -ts goes to the dialog with no e-mail",
         In(false, false, {}, {}, u"a.b.c"),
         {{"AutoLoginEmail", user}, {"AutoLoginPassword", password}},
         1,
         0,
         false,
         u""},
        {"stored e-mail without password: no request",
         {},
         {{"AutoLoginEmail", user}, {"LToken", token}},
         0,
         0,
         false,
         user},
        {"stored e-mail and password",
         {},
         {{"AutoLoginEmail", user}, {"AutoLoginPassword", password}},
         0,
         1,
         true,
         {}},
        {"plain stored token", {}, {{"LToken", token}}, 1, 0, true, {}},
        {"a wrong password opens the dialog with the e-mail",
         In(false, false, user, wrong),
         {},
         0,
         1,
         false,
         user},
        {"Shift and Ctrl held", In(true, false, user, password), {}, 0, 0, false, u""},
        {"nologin", In(false, true, user, password), {}, 0, 0, false, u""},
        {"AutoLogin off", In(false, false, user, password), {{"AutoLogin", u"0"}}, 0, 0, false, u""},
        {"the password is sent as typed, blanks included",
         In(false, false, user, password),
         {},
         0,
         1,
         true,
         {}},
    };
    for (const Case& c : cases) {
        auto rig = NewClient();
        for (const auto& [key, value] : c.settings)
            rig->settings->SetString(key, value.c_str());
        int tokenRequests = 0;
        int emailRequests = 0;
        std::optional<std::u16string> dialogEmail;
        StartupLoginServices services;
        services.loginWithToken = [&](const std::u16string& t) {
            ++tokenRequests;
            return rig->client->LoginWithToken(t.c_str());
        };
        services.login = [&](const std::u16string& e, const std::u16string& p, bool remember) {
            ++emailRequests;
            return rig->client->Login(e.c_str(), p.c_str(), remember);
        };
        services.askRetryToken = [] { return false; };
        services.showDialog = [&](const std::u16string& email, int) { dialogEmail = email; };
        RunStartupLogin(c.input, *rig->settings, services);
        EXPECT_EQ(tokenRequests, c.tokenRequests) << c.name;
        EXPECT_EQ(emailRequests, c.emailRequests) << c.name;
        EXPECT_EQ(rig->client->IsLoggedIn(), c.loggedIn) << c.name;
        EXPECT_EQ(dialogEmail, c.dialogEmail) << c.name;
    }

    // A failed start-up login hands the dialog the "reme" value, so that
    // "reme" 0 starts its box unchecked whatever the last dialog login kept.
    for (int reme : {-1, 0, 1}) {
        auto rig = NewClient();
        rig->settings->SetBool("LoginDlgRememberMe", true);
        int dialogRemember = -2;
        StartupLoginServices services;
        services.login = [&](const std::u16string& e, const std::u16string&, bool remember) {
            return rig->client->Login(e.c_str(), u"wrong", remember);
        };
        services.showDialog = [&](const std::u16string&, int remember) { dialogRemember = remember; };
        RunStartupLogin(In(false, false, user, password, {}, reme), *rig->settings, services);
        EXPECT_EQ(dialogRemember, reme);
    }

    // The remember flag: "reme" 0 wins over "AutoLoginRememberMe", which
    // decides without "reme".
    for (int reme : {-1, 0, 1}) {
        auto rig = NewClient();
        rig->settings->SetBool("AutoLoginRememberMe", true);
        StartupLoginInput input = In(false, false, user, password, {}, reme);
        bool remembered = false;
        StartupLoginServices services;
        services.login = [&](const std::u16string& e, const std::u16string& p, bool remember) {
            remembered = remember;
            return rig->client->Login(e.c_str(), p.c_str(), remember);
        };
        RunStartupLogin(input, *rig->settings, services);
        EXPECT_EQ(remembered, reme != 0) << reme;
        ASSERT_TRUE(rig->client->IsLoggedIn());
        EXPECT_EQ(rig->client->GetLogin()->IsPersistent(), reme != 0) << reme;
    }
}

// A client whose posts with a description go to an undo list.
struct UndoRig
{
    UndoRig(const std::string& url, const std::string& caFile)
    {
        settings.SetString("ServiceUrl", Wide(url).c_str());
        settings.SetString("ServiceCaFile", Wide(caFile).c_str());
        list = std::make_unique<CUndoList>(nullptr, &data, &settings, &events);
        RestEnvironment environment;
        environment.events = &events;
        environment.data = &data;
        environment.settings = &settings;
        environment.languageCode = u"en";
        environment.pushUndo = [this](std::u16string_view description, qmt_data::ITransactionLog* log) {
            list->PushUndoItem(new CScheduleDataUndoItem(std::u16string(description), log), true, true);
        };
        environment.clearUndo = [this] { list->ClearUndoList(); };
        client = std::make_unique<CRestAPI>(std::move(environment));
        list->SetRestClient(client.get());
        events.Subscribe(
            qmt_app_api::AppEventUndoListChanged, [](void* user) { ++*static_cast<int*>(user); }, &undoEvents,
            0);
    }
    ~UndoRig() { list->ClearUndoList(); }

    CSettings settings;
    CAppEvents events;
    qmt_data::CData data;
    std::unique_ptr<CUndoList> list;
    std::unique_ptr<CRestAPI> client;
    int undoEvents = 0;
};

std::u16string WorkplaceName(qmt_data::CData& data, std::int32_t id)
{
    qmt_data::IWorkplace* item = data.GetWorkplaces()->GetByID(id);
    return item && item->GetName() ? item->GetName() : u"<none>";
}

TEST_F(FrameServiceTest, UndoAndRedoOfPostedChanges)
{
    UndoRig rig(s_service->Url(), s_service->CaFile());
    MessageRecorder messages;
    ASSERT_EQ(rig.client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
    const std::u16string apiId = CreateSchedule(*rig.client, u"Undo plan");
    ASSERT_EQ(rig.client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    const auto base = rig.data.GetWorkplaces()->GetCount();

    // A change without a description cannot be undone.
    ASSERT_EQ(rig.client->PostScheduleData(
                  u"{\"workplace\":{\"c\":[{\"id\":-1,\"name\":\"Quiet\",\"short_name\":\"Q\",\"position\":1,"
                  u"\"hidden\":false}]}}",
                  u"", nullptr),
              0);
    EXPECT_FALSE(rig.list->CanUndo());

    ASSERT_EQ(
        rig.client->PostScheduleData(
            u"{\"workplace\":{\"c\":[{\"id\":-1,\"name\":\"Night desk\",\"short_name\":\"ND\",\"position\":"
            u"2,\"hidden\":false}]}}",
            u"New workplace", nullptr),
        0);
    ASSERT_EQ(rig.list->UndoItems().size(), 1u);
    auto* item = static_cast<CScheduleDataUndoItem*>(rig.list->UndoItems().back().get());
    const std::int32_t id = item->GetLog()->GetFirstCreatedID(u"workplace");
    ASSERT_GT(id, 0);
    EXPECT_EQ(BuildReverseChange(*item->GetLog()),
              u"{\"workplace\":{\"d\":[" + Wide(std::to_string(id)) + u"]}}");
    EXPECT_EQ(rig.data.GetWorkplaces()->GetCount(), base + 2);

    // Undo deletes it on the service; the item moves to the redo stack.
    EXPECT_EQ(rig.list->Undo(), 0);
    EXPECT_EQ(rig.data.GetWorkplaces()->GetCount(), base + 1);
    EXPECT_FALSE(rig.list->CanUndo());
    ASSERT_EQ(rig.list->RedoItems().size(), 1u);
    EXPECT_EQ(rig.list->RedoItems().back()->GetDescription(), u"New workplace");

    // Redo brings it back; one item on the undo stack, the redo stack empty.
    EXPECT_EQ(rig.list->Redo(), 0);
    EXPECT_EQ(rig.data.GetWorkplaces()->GetCount(), base + 2);
    ASSERT_EQ(rig.list->UndoItems().size(), 1u);
    EXPECT_FALSE(rig.list->CanRedo());
    EXPECT_EQ(rig.list->UndoItems().back()->GetDescription(), u"New workplace");

    // An update is undone to the earlier state of the item.
    ASSERT_EQ(rig.data.GetWorkplaces()->GetByID(id) != nullptr, true);
    ASSERT_EQ(rig.client->PostScheduleData(
                  (u"{\"workplace\":{\"u\":[{\"id\":" + Wide(std::to_string(id)) +
                   u",\"name\":\"Day desk\",\"short_name\":\"DD\",\"position\":2,\"hidden\":false}]}}")
                      .c_str(),
                  u"Rename", nullptr),
              0);
    EXPECT_EQ(WorkplaceName(rig.data, id), u"Day desk");
    EXPECT_EQ(rig.list->Undo(), 0);
    EXPECT_EQ(WorkplaceName(rig.data, id), u"Night desk");
    EXPECT_TRUE(rig.list->CanRedo());

    // A new change after an undo empties the redo stack.
    ASSERT_EQ(rig.client->PostScheduleData(
                  u"{\"workplace\":{\"c\":[{\"id\":-1,\"name\":\"Extra\",\"short_name\":\"X\",\"position\":3,"
                  u"\"hidden\":false}]}}",
                  u"Another", nullptr),
              0);
    EXPECT_FALSE(rig.list->CanRedo());

    // The limit drops the oldest item, one per push.
    rig.settings.SetInt("UndoLimit", 2);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(rig.client->PostScheduleData(
                      (u"{\"workplace\":{\"c\":[{\"id\":-1,\"name\":\"L" + Wide(std::to_string(i)) +
                       u"\",\"short_name\":\"L\",\"position\":4,\"hidden\":false}]}}")
                          .c_str(),
                      (u"Limit " + Wide(std::to_string(i))).c_str(), nullptr),
                  0);
    }
    ASSERT_EQ(rig.list->UndoItems().size(), 2u);
    EXPECT_EQ(rig.list->UndoItems().front()->GetDescription(), u"Limit 1");

    // A failed undo keeps the item in place: here the schedule was deleted
    // meanwhile through another login.
    {
        auto other = NewClient();
        ASSERT_EQ(other->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
        ASSERT_EQ(other->client->DeleteSchedule(apiId.c_str(), Wide(kPassword).c_str()), 0);
    }
    const int events = rig.undoEvents;
    EXPECT_NE(rig.list->Undo(), 0);
    EXPECT_EQ(rig.list->UndoItems().size(), 2u);
    EXPECT_EQ(rig.list->UndoItems().back()->GetDescription(), u"Limit 2");
    EXPECT_EQ(rig.undoEvents, events) << "nothing changed on the list";

    // Closing the schedule clears the list once; clearing it again fires nothing.
    rig.client->CloseSchedule();
    EXPECT_FALSE(rig.list->CanUndo());
    const int afterClose = rig.undoEvents;
    rig.list->ClearUndoList();
    EXPECT_EQ(rig.undoEvents, afterClose);
}

// The whole program, offscreen: log in with the switches, open the schedule
// named by "-sid", grab the main window.
TEST_F(FrameServiceTest, ProgramLogsInOpensTheScheduleAndShowsIt)
{
    const std::u16string apiId = NewSchedule(
        u"Ward seven", {u"{\"workplace\":{\"c\":[{\"id\":-1,\"name\":\"Ward desk\",\"short_name\":\"WD\","
                        u"\"position\":1,\"hidden\":false}]},"
                        u"\"leave_type\":{\"c\":[{\"id\":-1,\"name\":\"Holiday\",\"short_name\":\"H\","
                        u"\"position\":1,\"entitled\":true,\"default_entitlement_in_days\":30}]}}"});
    ASSERT_FALSE(apiId.empty());
    QTemporaryDir user;
    const StartupSeams seams = ProgramSeams(user);
    // Start-up shows no dialog; the two steps answer the reactions to a lost
    // login and to a missing schedule below.
    std::u16string loginEmail;
    std::u16string preselected;
    qmt_platform::CModalScript dialogs({[&](CDialog& dialog) {
                                            auto* login = dynamic_cast<CLoginDlg*>(&dialog);
                                            EXPECT_NE(login, nullptr);
                                            loginEmail = login ? login->m_email : u"";
                                            return int(qmt_platform::IDCANCEL);
                                        },
                                        [&](CDialog& dialog) {
                                            auto* list = dynamic_cast<CSchedulesDlg*>(&dialog);
                                            EXPECT_NE(list, nullptr);
                                            preselected = list ? list->SelectedApiId() : u"";
                                            return int(qmt_platform::IDCANCEL);
                                        }});
    MessageRecorder boxes;
    {
        CMainApp app(seams);
        const QStringList arguments =
            TestUserSwitches({"-sid", qmt_platform::ToQString(apiId), "-s", "MainWindowMaximized=0", "-s",
                              "MainWindowRect=0 0 1000 700"});
        const bool started = app.InitInstance(arguments);
        if (!started) {
            for (const auto& entry : app.GetMessageLog().GetEntries())
                ADD_FAILURE() << Narrow(entry.text);
        }
        ASSERT_TRUE(started);
        auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        PumpUntil([&] { return app.GetRestAPI()->IsScheduleOpen(); });
        ASSERT_TRUE(app.GetRestAPI()->IsScheduleOpen());
        QApplication::processEvents();
        EXPECT_TRUE(frame->windowTitle().contains("Ward seven")) << frame->windowTitle().toStdString();
        EXPECT_TRUE(frame->windowTitle().contains("Planner (planner@velmora.test)"))
            << frame->windowTitle().toStdString();
        EXPECT_EQ(app.GetData()->GetWorkplaces()->GetCount(), 1);
        // Keys of the open schedule (the staff list's column widths) name it
        // by its id, so that they are kept per schedule.
        const std::string scheduleKey = "StaffListWndLeaveTypeColumnWidth-" +
                                        std::to_string(app.GetRestAPI()->GetOpenSchedule()->GetID());
        EXPECT_STREQ(app.GetSettingsStore().GetScheduleKey("StaffListWndLeaveTypeColumnWidth"),
                     scheduleKey.c_str());
        EXPECT_EQ(app.GetUndoList().GetData(), app.GetData());
        EXPECT_FALSE(app.GetSettings()->Exists("ReportsNotSelectedEmployeesByID", false))
            << "no employees named for the reports: nobody is left out of them";
        EXPECT_TRUE(frame->GetCommandAction(CommandLogout)->isEnabled());
        EXPECT_FALSE(frame->GetCommandAction(CommandUndo)->isEnabled());
        // A greyed command says why; an enabled one keeps its name as its tip.
        EXPECT_EQ(frame->GetCommandAction(CommandUndo)->toolTip(), qmt_platform::LoadResString(2097));
        EXPECT_EQ(frame->GetCommandAction(CommandUndo)->statusTip(), qmt_platform::LoadResString(2097));
        EXPECT_TRUE(frame->GetCommandAction(CommandLogout)->statusTip().isEmpty());
        // Staff administration is in the Organisation menu, not only on the tool bar and F6.
        ASSERT_NE(frame->GetCommandAction(CommandStaff), nullptr);
        bool inMenu = false;
        for (QMenu* menu : frame->findChildren<QMenu*>())
            inMenu = inMenu || menu->actions().contains(frame->GetCommandAction(CommandStaff));
        EXPECT_TRUE(inMenu);
        EXPECT_TRUE(frame->GetCommandAction(CommandReports)->isEnabled()) << "the schedule's owner makes reports";
        EXPECT_TRUE(frame->GetCommandAction(CommandEditSchedule)->isEnabled()) << "the owner edits his schedule";
        EXPECT_FALSE(frame->windowIcon().isNull()) << "the program's icon";
        EXPECT_EQ(dialogs.Remaining(), 2u) << "start-up showed no dialog";
        EXPECT_TRUE(frame->GetCommandAction(CommandLogin)->text().endsWith("\tCtrl+L"))
            << frame->GetCommandAction(CommandLogin)->text().toStdString();
        EXPECT_FALSE(frame->DispatchShortcut(17, false, true, false)) << "Ctrl alone is no shortcut";
        EXPECT_FALSE(frame->DispatchShortcut('Q', false, true, false)) << "nobody takes Ctrl+Q";

        ExpectGrabNotBlank(*frame, "main-window.png");

        // A change with a description can be undone and redone from the menu.
        ASSERT_EQ(app.GetRestAPI()->PostScheduleData(
                      u"{\"workplace\":{\"c\":[{\"id\":-1,\"name\":\"Annex\",\"short_name\":\"AX\","
                      u"\"position\":2,\"hidden\":false}]}}",
                      u"New workplace", nullptr),
                  0);
        EXPECT_TRUE(frame->GetCommandAction(CommandUndo)->isEnabled());
        EXPECT_TRUE(frame->GetCommandAction(CommandUndo)->text().contains("New workplace"));
        EXPECT_TRUE(frame->RunCommand(CommandUndo));
        EXPECT_EQ(app.GetData()->GetWorkplaces()->GetCount(), 1);
        EXPECT_FALSE(frame->GetCommandAction(CommandUndo)->isEnabled());
        EXPECT_TRUE(frame->GetCommandAction(CommandRedo)->isEnabled());
        // Redo names the change it would make again (string 801), Undo is
        // the plain command again (2024).
        EXPECT_EQ(frame->GetCommandAction(CommandRedo)->text().section('\t', 0, 0).toStdString(),
                  qmt_platform::FormatResString(801, {QStringLiteral("New workplace")}).trimmed().toStdString());
        EXPECT_EQ(frame->GetCommandAction(CommandUndo)->text().section('\t', 0, 0).toStdString(),
                  qmt_platform::LoadResString(2024).toStdString());
        EXPECT_TRUE(frame->RunCommand(CommandRedo));
        EXPECT_EQ(app.GetData()->GetWorkplaces()->GetCount(), 2);
        // The platform's undo and redo keys reach the frame whatever has the
        // focus, also a dialog-bar combo box, which does not take them.
        {
            QComboBox* combo = frame->findChild<CDialogBarEx*>(QStringLiteral("id1470"))->GetComboBox(603);
            ASSERT_NE(combo, nullptr);
            QApplication::setActiveWindow(frame);
            combo->setFocus();
            const int index = combo->currentIndex();
            QTest::keyClick(combo, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(app.GetData()->GetWorkplaces()->GetCount(), 1) << "Ctrl+Z undoes";
            QTest::keyClick(combo, Qt::Key_Y, Qt::ControlModifier);
            EXPECT_EQ(app.GetData()->GetWorkplaces()->GetCount(), 2) << "Ctrl+Y redoes";
            EXPECT_EQ(combo->currentIndex(), index);
            // Another Ctrl key redoes nothing.
            QTest::keyClick(combo, Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(combo, Qt::Key_J, Qt::ControlModifier);
            EXPECT_EQ(app.GetData()->GetWorkplaces()->GetCount(), 1) << "Ctrl+J is no redo";
            QTest::keyClick(combo, Qt::Key_Y, Qt::ControlModifier);
            EXPECT_EQ(app.GetData()->GetWorkplaces()->GetCount(), 2);
            // A key that no command takes is the combo box's own.
            ASSERT_GT(combo->count(), 1);
            combo->setCurrentIndex(0);
            QTest::keyClick(combo, Qt::Key_Down);
            EXPECT_EQ(combo->currentIndex(), 1) << "Down reaches the combo box";
            combo->setCurrentIndex(index);
        }
        // The refresh shortcut (F12) reaches the frame's command.
        EXPECT_TRUE(frame->DispatchShortcut(123, false, false, false));
        EXPECT_TRUE(app.GetRestAPI()->IsScheduleOpen());

        // The reactions to request results: a lost login offers the login
        // dialog for the user; a missing schedule brings the list with the
        // open schedule preselected; a schedule to reload is opened again.
        EXPECT_TRUE(app.OnRequestResult(1));
        EXPECT_EQ(loginEmail, Wide(kUser));
        EXPECT_TRUE(app.OnRequestResult(2));
        EXPECT_EQ(preselected, apiId);
        EXPECT_EQ(dialogs.Remaining(), 0u);
        EXPECT_TRUE(app.OnRequestResult(3));
        EXPECT_TRUE(app.GetRestAPI()->IsScheduleOpen());
        EXPECT_EQ(std::u16string(app.GetRestAPI()->GetOpenSchedule()->GetApiId()), apiId);
        EXPECT_FALSE(frame->GetCommandAction(CommandUndo)->isEnabled()) << "reopening clears the undo list";
        EXPECT_FALSE(app.OnRequestResult(0));
        EXPECT_FALSE(app.OnRequestResult(4));
        EXPECT_TRUE(app.OnRequestResult(7));
        // Logging in again after a lost login opens the schedule that was
        // open (the new login closes it).
        {
            // The address is filled in, so the password edit has the focus;
            // a login in the dialog goes to the front of the history and
            // keeps the remember-me box.
            app.GetSettings()->SetString("LastLoginEmail", u"first@velmora.test");
            qmt_platform::CModalScript relogin({[&](CDialog& dialog) {
                EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(1017));
                dialog.Control<QLineEdit>(1017)->setText(QString::fromStdString(kPassword));
                dialog.Control<QCheckBox>(1009)->setChecked(true);
                dialog.ClickControl(qmt_platform::IDOK);
                return dialog.GetEndCode();
            }});
            EXPECT_TRUE(app.OnRequestResult(1));
            EXPECT_EQ(relogin.Remaining(), 0u);
            ASSERT_TRUE(app.GetRestAPI()->IsScheduleOpen()) << "the schedule open before the login opens again";
            EXPECT_EQ(std::u16string(app.GetRestAPI()->GetOpenSchedule()->GetApiId()), apiId);
            EXPECT_EQ(std::u16string(app.GetSettings()->GetSetting("LastLoginEmail", false)->GetString(u"")),
                      Wide(kUser) + u"\uE000" + u"first@velmora.test");
            EXPECT_TRUE(app.GetSettings()->GetSetting("LoginDlgRememberMe", false)->GetBool(false));
        }
        // The user part of the title follows its template; one that cannot
        // be read falls back to the default.
        for (const auto& [format, part] : {std::pair<const char16_t*, const char*>{u"%{email} #%{id}", "planner@velmora.test #"},
                                           {u"${name!=", "Planner (planner@velmora.test)"}}) {
            app.GetSettings()->SetString("ViewMainWindowTitleUserDisplayNameFormat", format);
            frame->UpdateTitle();
            EXPECT_TRUE(frame->windowTitle().contains(part)) << frame->windowTitle().toStdString();
        }
        app.GetSettings()->Remove("ViewMainWindowTitleUserDisplayNameFormat");

        // The show-view message: by window handle for the empty view; an
        // identifier that no view has answers 0 and changes nothing.
        qmt_app_api::ViewRegistration* shown = nullptr;
        EXPECT_EQ(qmt_controls::SendWindowMessage(frame, 6024, 1, reinterpret_cast<std::intptr_t>(&shown)),
                  1);
        ASSERT_NE(shown, nullptr);
        QWidget* before = frame->GetActiveView(true);
        qmt_app_api::ViewRegistration wanted{};
        std::u16string missing = u"NoSuchView";
        std::copy(missing.begin(), missing.end(), wanted.identifier);
        EXPECT_EQ(qmt_controls::SendWindowMessage(frame, 6025, 1, reinterpret_cast<std::intptr_t>(&wanted)),
                  0);
        EXPECT_EQ(frame->GetActiveView(true), before);
        qmt_app_api::ViewRegistration byWindow{};
        byWindow.window = shown->window;
        EXPECT_EQ(qmt_controls::SendWindowMessage(frame, 6025, 1, reinterpret_cast<std::intptr_t>(&byWindow)),
                  1);
        EXPECT_EQ(qmt_controls::SendWindowMessage(frame, 6025, 1, 0), 0);

        // The filter command switches an active filter off; switching it on
        // edits the active filter first and counts only after OK.
        qmt_settings::ISettings* settings = app.GetSettings();
        settings->SetBool("ViewFilterActive", true);
        frame->UpdateCommandStates();
        EXPECT_TRUE(frame->GetCommandAction(CommandFilter)->isChecked());
        EXPECT_TRUE(frame->RunCommand(CommandFilter));
        EXPECT_FALSE(settings->GetSetting("ViewFilterActive", false)->GetBool(true));
        EXPECT_FALSE(frame->GetCommandAction(CommandFilter)->isChecked());
        frame->UpdateCommandStates();
        EXPECT_TRUE(frame->GetCommandAction(CommandFilter)->isEnabled()) << "switched off, it can be switched on";
        {
            qmt_platform::CModalScript script(
                {[](CDialog&) { return int(qmt_platform::IDCANCEL); },
                 [](CDialog& dialog) {
                     dialog.Control<QComboBox>(vm_filters::CFilterDlg::ShiftRuleComboId)->setCurrentIndex(1);
                     dialog.ClickControl(qmt_platform::IDOK);
                     return dialog.GetEndCode();
                 }});
            EXPECT_TRUE(frame->RunCommand(CommandFilter));
            EXPECT_FALSE(settings->GetSetting("ViewFilterActive", false)->GetBool(true)) << "cancelled";
            EXPECT_TRUE(frame->RunCommand(CommandFilter));
            EXPECT_TRUE(settings->GetSetting("ViewFilterActive", false)->GetBool(false));
            EXPECT_TRUE(frame->GetCommandAction(CommandFilter)->isChecked());
            EXPECT_EQ(app.GetFilterStore().GetActive().GetShiftRule(), 1);
        }

        // The import command opens the import dialog while the schedule is
        // loaded and the user may change it.
        frame->UpdateCommandStates();
        EXPECT_TRUE(frame->GetCommandAction(CommandImport)->isEnabled());
        ExpectCommandOpensDialog<vm_filters::CImportDlg>(*frame, CommandImport);

        // The leave runs open their dialogs on the schedule's root group when
        // no group is selected (an entitled leave type exists, the user may
        // write).
        for (int command : {CommandAnnualLeaveStatement, CommandRemainingLeaveExpiry}) {
            SCOPED_TRACE(command);
            EXPECT_TRUE(frame->GetCommandAction(command)->isEnabled());
            qmt_staff::CLeaveRunDlg* opened = nullptr;
            bool rootGroup = false;
            bool rightKind = false;
            qmt_platform::CModalScript script({[&](CDialog& dialog) {
                opened = dynamic_cast<qmt_staff::CLeaveRunDlg*>(&dialog);
                rightKind = command == CommandAnnualLeaveStatement
                                ? dynamic_cast<qmt_staff::CAnnualLeaveStatementDlg*>(&dialog) != nullptr
                                : dynamic_cast<qmt_staff::CRemainingLeaveEntitlementExpirationDlg*>(&dialog) != nullptr;
                rootGroup = opened != nullptr && opened->Group() == app.GetData()->GetGroups()->GetRootGroup();
                return int(qmt_platform::IDCANCEL);
            }});
            EXPECT_TRUE(frame->RunCommand(command));
            EXPECT_NE(opened, nullptr);
            EXPECT_TRUE(rightKind);
            EXPECT_TRUE(rootGroup);
            EXPECT_EQ(script.Remaining(), 0u);
        }

        // The report settings command opens the report settings dialog; a
        // cancelled dialog announces no change.
        EXPECT_TRUE(frame->GetCommandAction(CommandReportSettings)->isEnabled());
        ExpectCommandOpensDialog<vm_filters::CReportsSettingsDlg>(*frame, CommandReportSettings);

        // Refresh and close from the menu; closing removes the selections of
        // the schedule.
        settings->SetBool("ViewFilterActive", true);
        settings->SetString("ViewSelectedGroupsByID", u"3");
        settings->SetString("ReportScheduleMonthFilterSelection", u"1,2");
        settings->SetString("ViewAbsencesDlgLastSelectedLeaveTypeID", u"4");
        settings->SetInt("SortEmployeesCriteria", 1);
        EXPECT_TRUE(frame->RunCommand(CommandRefreshSchedule));
        EXPECT_TRUE(app.GetRestAPI()->IsScheduleOpen());
        EXPECT_TRUE(frame->RunCommand(CommandCloseSchedule));
        EXPECT_FALSE(app.GetRestAPI()->IsScheduleOpen());
        for (const char* key : {"ViewSelectedGroupsByID", "ReportScheduleMonthFilterSelection",
                                "ViewAbsencesDlgLastSelectedLeaveTypeID"})
            EXPECT_FALSE(settings->Exists(key, false)) << key;
        EXPECT_FALSE(settings->GetSetting("ViewFilterActive", false)->GetBool(true));
        EXPECT_EQ(settings->GetSetting("SortEmployeesCriteria", false)->GetInt(0), 1) << "not a selection";
        EXPECT_FALSE(frame->GetCommandAction(CommandCloseSchedule)->isEnabled());
        EXPECT_TRUE(frame->windowTitle().contains("No schedule open")) << frame->windowTitle().toStdString();
        EXPECT_FALSE(frame->RunCommand(CommandCloseSchedule)) << "disabled";
        EXPECT_EQ(frame->OpenSchedule(apiId), 0);

        // Closing writes the configuration and closes the schedule.
        int closingEvents = 0;
        app.GetAppEvents()->Subscribe(
            qmt_app_api::AppEventMainFrameClosing, [](void* user) { ++*static_cast<int*>(user); },
            &closingEvents, 0);
        frame->close();
        EXPECT_EQ(closingEvents, 1);
        EXPECT_FALSE(app.GetRestAPI()->IsScheduleOpen());
        EXPECT_TRUE(QFile::exists(user.path() + "/Velmora6.cfg"));
        app.ExitInstance();
    }
    EXPECT_TRUE(boxes.ids.empty()) << boxes.ids.front();
}

// Without a schedule named, start-up lists the schedules; one that is gone
// by the time it is opened (another client deleted it after the list was
// read) fails to open with the client's message, and the program stays
// logged in with no schedule open.
TEST_F(FrameServiceTest, ScheduleDeletedMeanwhileFailsToOpenWithItsMessage)
{
    auto other = NewClient();
    MessageRecorder ignored;
    ASSERT_EQ(other->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
    const std::u16string broken = CreateSchedule(*other->client, u"Vanishing plan");
    // A schedule that stays, so that the list has a row when it comes back.
    CreateSchedule(*other->client, u"Staying plan");
    QTemporaryDir user;
    const StartupSeams seams = ProgramSeams(user);
    qmt_platform::CModalScript dialogs({[&](CDialog& dialog) {
        auto& list = dynamic_cast<CSchedulesDlg&>(dialog);
        ChooseScheduleRow(list, broken);
        EXPECT_EQ(other->client->DeleteSchedule(broken.c_str(), Wide(kPassword).c_str()), 0);
        list.ClickControl(qmt_platform::IDOK);
        return list.GetEndCode();
    },
                                        [&](CDialog& dialog) {
                                            // The list comes back with the schedule that did not
                                            // open preselected; cancelling it ends the loop.
                                            auto& list = dynamic_cast<CSchedulesDlg&>(dialog);
                                            EXPECT_EQ(list.m_selectedApiId, broken);
                                            return int(qmt_platform::IDCANCEL);
                                        }});
    MessageRecorder boxes;
    {
        CMainApp app(seams);
        ASSERT_TRUE(app.InitInstance(TestUserSwitches()));
        PumpUntil([&] { return dialogs.Remaining() == 0; });
        EXPECT_EQ(dialogs.Remaining(), 0u);
        EXPECT_EQ(dialogs.Overruns(), 0);
        EXPECT_FALSE(app.GetRestAPI()->IsScheduleOpen());
        EXPECT_TRUE(app.GetRestAPI()->IsLoggedIn());
        EXPECT_FALSE(boxes.ids.empty()) << "the client said why the schedule did not open";
        app.GetMainWindow()->close();
        app.ExitInstance();
    }
}

// With "-nos" start-up logs in and opens no schedule, not even the one "-sid"
// names, and shows no list of schedules either.
TEST_F(FrameServiceTest, TheNoScheduleSwitchLogsInAndOpensNothing)
{
    const std::u16string apiId = NewSchedule(u"Ward eight");
    ASSERT_FALSE(apiId.empty());
    QTemporaryDir user;
    const StartupSeams seams = ProgramSeams(user);
    int shown = 0;
    qmt_platform::CModalScript dialogs({[&](CDialog&) {
        ++shown;
        return int(qmt_platform::IDCANCEL);
    }});
    MessageRecorder boxes;
    {
        CMainApp app(seams);
        ASSERT_TRUE(app.InitInstance(TestUserSwitches({"-nos", "-sid", qmt_platform::ToQString(apiId)})));
        PumpUntil([&] { return app.GetRestAPI()->IsLoggedIn(); });
        ASSERT_TRUE(app.GetRestAPI()->IsLoggedIn());
        EXPECT_FALSE(app.GetRestAPI()->IsScheduleOpen());
        EXPECT_EQ(shown, 0) << "no list of schedules";
        app.GetMainWindow()->close();
        app.ExitInstance();
    }
}

// A command whose reading of stale data ends it (the schedule was deleted
// meanwhile: the message says so, the list of schedules follows) still
// answers that it ran, and opens no dialog of its own.
TEST_F(FrameServiceTest, ACommandEndedByItsRefreshOfStaleDataAnswersThatItRan)
{
    const std::u16string apiId = NewSchedule(u"Vanishing import");
    ASSERT_FALSE(apiId.empty());
    QTemporaryDir user;
    MessageRecorder boxes;
    CMainApp app(ProgramSeams(user));
    CMainFrame* frame = StartAndOpen(app, TestUserSwitches({"-sid", qmt_platform::ToQString(apiId)}));
    ASSERT_NE(frame, nullptr) << "the program did not open the schedule";
    {
        auto other = NewClient();
        ASSERT_EQ(other->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
        ASSERT_EQ(other->client->DeleteSchedule(apiId.c_str(), Wide(kPassword).c_str()), 0);
    }
    auto* rest = dynamic_cast<qmt_rest::CRestAPI*>(app.GetRestAPI());
    ASSERT_NE(rest, nullptr);
    rest->lastUpdateTime = 1;
    int imports = 0;
    qmt_platform::CModalScript dialogs({[&](CDialog& dialog) {
        imports += dynamic_cast<vm_filters::CImportDlg*>(&dialog) != nullptr ? 1 : 0;
        return int(qmt_platform::IDCANCEL);
    }});
    EXPECT_TRUE(frame->RunCommand(CommandImport));
    EXPECT_EQ(imports, 0);
    ASSERT_FALSE(boxes.ids.empty());
    EXPECT_EQ(boxes.ids.front(), 606) << "the schedule is gone";
    frame->close();
    app.ExitInstance();
}

// Nobody logged in: opening asks nothing of the service and answers 1 (an
// empty id 5), reopening answers 5, the results that need no step show
// nothing; the list says that nobody is logged in and offers the login.
TEST_F(FrameServiceTest, WithoutALoginNoScheduleOpensAndTheListOffersTheLogin)
{
    QTemporaryDir user;
    CMainApp app(ProgramSeams(user));
    ASSERT_TRUE(app.InitInstance(QStringList{"-mu", "-nologin"} + ServiceSwitches()));
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    {
        // The start-up login's dialog, cancelled, before anything else.
        qmt_platform::CModalScript startup({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
        PumpUntil([&] { return startup.Remaining() == 0; });
        ASSERT_EQ(startup.Remaining(), 0u);
        QApplication::processEvents();
    }
    std::vector<qmt_platform::MessageBoxRequest> boxes;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        boxes.push_back(request);
        return int(qmt_platform::IDOK);
    });
    bool loginOffered = false;
    qmt_platform::CModalScript dialogs({[&](CDialog& dialog) {
        loginOffered = dynamic_cast<CLoginDlg*>(&dialog) != nullptr;
        return int(qmt_platform::IDCANCEL);
    }});
    EXPECT_EQ(frame->OpenSchedule(u"some-schedule"), 1);
    EXPECT_EQ(frame->OpenSchedule(u""), 5);
    EXPECT_EQ(frame->ReopenSchedule(), 5);
    for (int result : {5, 6, 7})
        EXPECT_TRUE(app.OnRequestResult(result)) << result;
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dialogs.Remaining(), 1u) << "nothing was shown so far";

    frame->SelectSchedule({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 760);
    EXPECT_EQ(boxes[0].icon, qmt_platform::MessageIcon::Error);
    EXPECT_EQ(dialogs.Remaining(), 0u);
    EXPECT_TRUE(loginOffered);
    EXPECT_EQ(dialogs.Overruns(), 0) << "the list itself is not shown";
    EXPECT_FALSE(app.GetRestAPI()->IsScheduleOpen());

    // The login command: the dialog with no address, and after a login
    // the list of the account's schedules.
    {
        ASSERT_FALSE(NewSchedule(u"Listed after the login").empty());
        std::vector<const char*> shown;
        qmt_platform::CModalScript login({[&](CDialog& dialog) {
                                              shown.push_back("login");
                                              EXPECT_TRUE(dynamic_cast<CLoginDlg&>(dialog).m_email.empty());
                                              dialog.Control<QComboBox>(1011)->setEditText(QString::fromStdString(kUser));
                                              dialog.Control<QLineEdit>(1017)->setText(QString::fromStdString(kPassword));
                                              dialog.ClickControl(qmt_platform::IDOK);
                                              return dialog.GetEndCode();
                                          },
                                          [&](CDialog& dialog) {
                                              if (dynamic_cast<CSchedulesDlg*>(&dialog) != nullptr)
                                                  shown.push_back("list");
                                              return int(qmt_platform::IDCANCEL);
                                          }});
        EXPECT_TRUE(frame->RunCommand(CommandLogin));
        EXPECT_EQ(shown, (std::vector<const char*>{"login", "list"}));
        EXPECT_TRUE(app.GetRestAPI()->IsLoggedIn());
        frame->RunCommand(CommandLogout);
        EXPECT_FALSE(app.GetRestAPI()->IsLoggedIn());
    }

    // Logged in to an account without schedules: the list says there are
    // none, and shows no dialog.
    s_service->AddUser("newcomer@velmora.test", kPassword, "Newcomer");
    ASSERT_EQ(app.GetRestAPI()->Login(u"newcomer@velmora.test", Wide(kPassword).c_str(), false), 0);
    boxes.clear();
    frame->SelectSchedule({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 6820);
    EXPECT_EQ(boxes[0].icon, qmt_platform::MessageIcon::Information);
    // The menu's command runs the same list, and says that it ran.
    boxes.clear();
    EXPECT_TRUE(frame->RunCommand(CommandChooseSchedule));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 6820);
    EXPECT_EQ(dialogs.Overruns(), 0);
    frame->close();
    app.ExitInstance();
}

// A plug-in's view: records the messages it gets and answers the search
// message as told.
class RecordingView : public QWidget
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        message->accept();
        messages.emplace_back(message->message, message->wParam);
        if (message->message == 6124) {
            searched = reinterpret_cast<const char16_t*>(message->wParam);
            beginning = message->lParam;
            message->result = finds ? 1 : 0;
        }
        if (message->message == 6174 && date != 0)
            *reinterpret_cast<std::uint32_t*>(message->lParam) = date;
        return true;
    }
    std::vector<std::pair<unsigned, std::uintptr_t>> messages;
    std::u16string searched;
    std::intptr_t beginning = -1;
    bool finds = false;
    std::uint32_t date = 0; // the date the view shows; 0: it has none
};

struct TestView
{
    TestView(const std::u16string& identifier, const std::u16string& name, bool upper, bool goToDate = false)
    {
        std::memset(&record, 0, sizeof(record));
        std::copy(identifier.begin(), identifier.end(), record.identifier);
        std::copy(name.begin(), name.end(), record.name);
        const std::u16string description = u"Show " + name;
        std::copy(description.begin(), description.end(), record.description);
        record.upperPane = upper;
        record.goToDate = goToDate;
        window = new RecordingView;
        record.window = window.data();
    }
    // The pane that shows a view owns its window from then on.
    ~TestView() { delete window.data(); }
    qmt_app_api::ViewRegistration record;
    QPointer<RecordingView> window;
};

// The window title as the program builds it, and nothing the window system
// adds to it: the program is named once.
TEST_F(FrameServiceTest, MainWindowTitleNamesTheProgramOnce)
{
    struct Case
    {
        const char* name;
        QStringList switches;
        QString expected;
    };
    const Case cases[] = {
        {"no schedule, not logged in", {}, QStringLiteral("Velmora 6 - No schedule open - Not logged in")},
        {"own template", {"-s", "ViewCustomMainWindowTitle=%3 @ %1"}, QStringLiteral("Not logged in @ Velmora 6")},
        {"own template without the program", {"-s", "ViewCustomMainWindowTitle=%2"},
         QStringLiteral("No schedule open")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfflineProgram program(c.switches);
        ASSERT_NE(program.frame, nullptr);
        EXPECT_EQ(program.frame->windowTitle().toStdString(), c.expected.toStdString());
        // The platform appends a display name set on the application to
        // every window title; none is set when the display name follows the
        // application's name.
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"))
            << "a display name would be appended to the title";
        QCoreApplication::setApplicationName(name);
    }
}

// The dialog bar enters data: it is hidden for a user who may change nothing
// in the loaded schedule, and when the settings ask for it.
TEST_F(FrameServiceTest, TheDialogBarIsHiddenForAReadOnlyUserAndWhenTheSettingsSaySo)
{
    OfflineProgram program;
    ASSERT_NE(program.frame, nullptr);
    qmt_data::IData* data = program.app.GetData();
    qmt_settings::ISettings* settings = program.app.GetSettings();
    const struct
    {
        const char* what;
        bool loaded;
        std::int32_t rights;
        bool hideSetting;
        bool contextMenuSetting;
        bool shown;
    } cases[] = {
        {"full rights", true, qmt_data::RightsFull, false, false, true},
        {"read-only rights", true, qmt_data::RightsReadOnly, false, false, false},
        {"restricted rights", true, qmt_data::RightsRestricted, false, false, false},
        {"read-only rights, nothing loaded", false, qmt_data::RightsReadOnly, false, false, true},
        {"hidden by the settings", true, qmt_data::RightsFull, true, false, false},
        {"the context menu after every selection", true, qmt_data::RightsFull, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data->Clear();
        if (c.loaded) {
            ASSERT_TRUE(data->Load(u"{}", false, nullptr, nullptr));
        }
        data->SetCurrentUser(1, false, c.rights);
        settings->SetBool("HideDialogBar", c.hideSetting);
        settings->SetBool("ShowContextMenuAlwaysAfterSelection", c.contextMenuSetting);
        program.frame->UpdateDialogBar();
        EXPECT_EQ(!program.frame->GetDialogBar()->isHidden(), c.shown);
    }
    data->Clear();
}

// The colour dialog's custom colours come from "CustomColors" and go back to
// it when the configuration is written; all white writes nothing.
TEST_F(FrameServiceTest, CustomColorsComeFromAndGoBackToTheConfiguration)
{
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::white));
    OfflineProgram program({"-s", "CustomColors=#102030 1,2,3"});
    ASSERT_NE(program.frame, nullptr);
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(QColorDialog::customColor(1), QColor(1, 2, 3));
    EXPECT_EQ(QColorDialog::customColor(2), QColor(Qt::white));

    qmt_settings::ISettings* settings = program.app.GetSettings();
    const auto written = [&] {
        for (SaveSettingsCallback callback : GetSaveSettingsCallbacks())
            callback(settings);
        return std::u16string(settings->GetSetting("CustomColors", false)->GetString(u""));
    };
    QColorDialog::setCustomColor(3, QColor(0xAB, 0xCD, 0xEF));
    EXPECT_TRUE(written() == u"#102030 #010203 #FFFFFF #ABCDEF");
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::white));
    settings->SetString("CustomColors", u"#000001");
    EXPECT_TRUE(written() == u"#000001") << "all white writes nothing";
}

// Closing the window writes the configuration with what the save callbacks
// put into the settings: here the colour dialog's custom colours.
TEST_F(FrameServiceTest, ClosingWritesWhatTheSaveCallbacksGive)
{
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::white));
    OfflineProgram program;
    ASSERT_NE(program.frame, nullptr);
    const QString path = qmt_platform::ToQString(
        std::u16string(program.app.GetSettings()->GetSetting("ConfigFileOutput", false)->GetString(u"")));
    ASSERT_FALSE(path.isEmpty());
    QColorDialog::setCustomColor(0, QColor(0xAB, 0xCD, 0xEF));
    program.frame->close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("#ABCDEF")) << written.toStdString();
    QColorDialog::setCustomColor(0, QColor(Qt::white));
}

// The tool bar's buttons carry their images of the library's 24 x 24 image
// lists (bitmap 358, and 359 for a disabled button) beside their texts.
TEST_F(FrameServiceTest, ToolBarButtonsShowTheirImagesBesideTheirTexts)
{
    OfflineProgram program;
    CMainFrame* frame = program.frame;
    ASSERT_NE(frame, nullptr);
    QToolBar* bar = frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(bar->iconSize(), QSize(24, 24));
    const QImage images = QImage(qmt_platform::ResourceEntryPath("bitmaps", 358, "png"))
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage disabled = QImage(qmt_platform::ResourceEntryPath("bitmaps", 359, "png"))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(images.size(), QSize(5 * 24, 24));
    ASSERT_EQ(disabled.size(), QSize(5 * 24, 24));
    const std::pair<int, int> buttons[] = {{CommandNewEmployee, 0}, {CommandStaff, 1}, {CommandGroupSelection, 2},
                                           {CommandFilter, 4},      {CommandReports, 3}};
    for (const auto& [command, image] : buttons) {
        QAction* action = frame->GetCommandAction(command);
        ASSERT_NE(action, nullptr) << command;
        EXPECT_TRUE(bar->actions().contains(action)) << command;
        EXPECT_FALSE(action->iconText().isEmpty()) << command;
        EXPECT_FALSE(action->isIconVisibleInMenu()) << "the menu item stays text only: " << command;
        EXPECT_EQ(action->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  images.copy(image * 24, 0, 24, 24))
            << command;
        EXPECT_EQ(action->icon().pixmap(QSize(24, 24), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  disabled.copy(image * 24, 0, 24, 24))
            << command;
    }
    frame->resize(1000, 600);
    if (const char* folder = std::getenv("VM_FRAME_TEST_IMAGES"))
        frame->grab().save(QString::fromUtf8(folder) + "/main-window.png");
}

// Alt with a letter opens a menu of the menu bar and runs an entry of an open
// menu: each title and each entry of one menu has a letter of its own, the
// views the plug-ins add to the panes' menus and the other text the delete
// command takes for a schedule of somebody else included.
TEST_F(FrameServiceTest, EveryMenuGivesEachEntryALetterOfItsOwn)
{
    OfflineProgram program;
    CMainFrame* frame = program.frame;
    ASSERT_NE(frame, nullptr);
    QAction* deleteSchedule = frame->GetCommandAction(CommandDeleteSchedule);
    ASSERT_NE(deleteSchedule, nullptr);
    for (const int text : {815, 816}) {
        deleteSchedule->setText(qmt_platform::LoadResString(text));
        QStringList titles;
        std::string shared;
        for (QAction* title : frame->menuBar()->actions()) {
            titles.append(title->text());
            if (const QMenu* menu = title->menu())
                shared += qmt_platform::SharedAccessKeys(*menu, title->text());
        }
        shared += qmt_platform::SharedAccessKeys(titles, QStringLiteral("menu bar"));
        EXPECT_EQ(shared, "") << "with string " << text;
    }
    const QList<QMenu*> menus = frame->menuBar()->findChildren<QMenu*>();
    EXPECT_GE(menus.size(), 8) << "six menus, the panes' views and the sort order";
    // Each menu shows its entries' tips: a greyed command's says why.
    for (QAction* title : frame->menuBar()->actions())
        if (const QMenu* menu = title->menu())
            EXPECT_TRUE(menu->toolTipsVisible()) << title->text().toStdString();
}

// Purge is only offered for a self-hosted schedule of one's own; the
// command itself asks first with No as the default, sends nothing on No,
// and when the service refuses shows its message and neither says the
// schedule was purged nor opens it again.
TEST_F(FrameServiceTest, PurgeAsksFirstAndARefusedPurgeIsNotReportedAsDone)
{
    const std::u16string apiId = NewSchedule(u"Purge plan");
    ASSERT_FALSE(apiId.empty());
    QTemporaryDir user;
    CMainApp app(ProgramSeams(user));
    ASSERT_TRUE(app.InitInstance(TestUserSwitches({"-sid", qmt_platform::ToQString(apiId)})));
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    PumpUntil([&] { return app.GetRestAPI()->IsScheduleOpen(); });
    ASSERT_TRUE(app.GetRestAPI()->IsScheduleOpen());

    std::vector<qmt_platform::MessageBoxRequest> boxes;
    int answer = qmt_platform::IDNO;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        boxes.push_back(request);
        return request.buttons == qmt_platform::MessageButtons::YesNo ? answer : int(qmt_platform::IDOK);
    });
    EXPECT_FALSE(frame->RunCommand(CommandPurgeSchedule)) << "not self-hosted: the command is off";
    EXPECT_TRUE(boxes.empty());

    frame->OnPurgeSchedule();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 780);
    EXPECT_EQ(boxes[0].icon, qmt_platform::MessageIcon::Question);
    EXPECT_EQ(boxes[0].buttons, qmt_platform::MessageButtons::YesNo);
    EXPECT_EQ(boxes[0].defaultCode, int(qmt_platform::IDNO));
    EXPECT_TRUE(app.GetRestAPI()->IsScheduleOpen());

    boxes.clear();
    answer = qmt_platform::IDYES;
    frame->OnPurgeSchedule();
    std::vector<int> ids;
    for (const auto& box : boxes)
        ids.push_back(box.stringId);
    EXPECT_EQ(ids, (std::vector<int>{780, 635})) << "the service's refusal, and no word of a purge";
    EXPECT_TRUE(app.GetRestAPI()->IsScheduleOpen());
    app.GetMainWindow()->close();
    app.ExitInstance();
}

// A transport that answers every request with one text, and writes down
// where each went.
class CPublishedVersionTransport final : public qmt_http::ITransport
{
public:
    explicit CPublishedVersionTransport(std::string answer, std::vector<std::string>& asked)
        : m_answer(std::move(answer)), m_asked(asked)
    {
    }
    qmt_http::TransportError Open() override { return {}; }
    std::unique_ptr<qmt_http::ITransportConnection> OpenConnection(const std::string& host, std::uint16_t port,
                                                                   bool secure, qmt_http::TransportError&) override
    {
        return std::make_unique<Connection>(
            (secure ? "https://" : "http://") + host + ":" + std::to_string(port), m_answer, m_asked);
    }

private:
    class Connection final : public qmt_http::ITransportConnection
    {
    public:
        Connection(std::string server, const std::string& answer, std::vector<std::string>& asked)
            : m_server(std::move(server)), m_answer(answer), m_asked(asked)
        {
        }
        qmt_http::TransportError Perform(const qmt_http::TransportRequest& request,
                                         qmt_http::ITransportReceiver& receiver) override
        {
            m_asked.push_back(request.verb + " " + m_server + request.target);
            if (!receiver.OnResponse(200, {{"Content-Type", "text/plain"}}) ||
                !receiver.OnBody(m_answer.data(), m_answer.size()))
                return {qmt_http::TransportError::kExchange, 23, "stopped", true};
            return {};
        }

    private:
        std::string m_server;
        const std::string& m_answer;
        std::vector<std::string>& m_asked;
    };

    std::string m_answer;
    std::vector<std::string>& m_asked;
};

// The version check reads the published version from its address. The
// test program carries no version of its own, so it can compare nothing and
// says that the latest version could not be read.
TEST_F(FrameServiceTest, TheVersionCheckReadsThePublishedAddress)
{
    std::vector<std::string> asked;
    QTemporaryDir user;
    StartupSeams seams = ProgramSeams(user);
    seams.createRestClient = [&](CMainApp& app) {
        qmt_rest::RestEnvironment environment;
        environment.events = app.GetAppEvents();
        environment.data = app.GetData();
        environment.settings = app.GetSettings();
        environment.transport = std::make_unique<CPublishedVersionTransport>("99.0.0", asked);
        return new qmt_rest::CRestAPI(std::move(environment));
    };
    MessageRecorder boxes;
    CMainApp app(seams);
    ASSERT_TRUE(app.InitInstance({"-mu", "-nologin"}));
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(app.GetProductVersion().empty());
    EXPECT_TRUE(frame->RunCommand(CommandCheckForUpdate));
    EXPECT_EQ(asked, std::vector<std::string>{"GET https://velmora.example:443/download/velmora6-version.txt"});
    EXPECT_EQ(boxes.ids, std::vector<int>{3105});
    frame->close();
    app.ExitInstance();
}

// The manual opens at "CustomUrlManual", else at the program's own address;
// an address that is no http or https link is not handed to the desktop.
TEST_F(FrameServiceTest, ManualOpensOnlyWebAddresses)
{
    OfflineProgram program;
    CMainFrame* frame = program.frame;
    ASSERT_NE(frame, nullptr);
    std::vector<QString> opened;
    bool browserFound = true;
    qmt_platform::PlatformServices services = qmt_platform::Services();
    services.openUrl = [&](const QUrl& url) {
        opened.push_back(url.toString());
        return browserFound;
    };
    qmt_platform::CScopedServices scoped(services);
    struct Case
    {
        const char16_t* configured;
        const char* expected; // null: nothing opens
        bool browserFound = true;
    };
    const Case cases[] = {
        {u"", "https://velmora.example.org/manual"},
        {u"https://intranet.example/handbook", "https://intranet.example/handbook"},
        {u"file:///usr/bin/xterm", nullptr},
        {u"/usr/bin/xterm", nullptr},
        // No browser to show it: a message says so and gives the address.
        {u"https://intranet.example/handbook", "https://intranet.example/handbook", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qmt_platform::ToQString(std::u16string(c.configured)).toStdString());
        opened.clear();
        program.boxes.ids.clear();
        program.boxes.texts.clear();
        browserFound = c.browserFound;
        program.app.GetSettings()->SetString("CustomUrlManual", c.configured);
        ASSERT_TRUE(frame->GetCommandAction(CommandManual)->isEnabled());
        EXPECT_TRUE(frame->RunCommand(CommandManual));
        if (c.expected == nullptr) {
            EXPECT_TRUE(opened.empty());
            const auto& entries = program.app.GetMessageLog().GetEntries();
            EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
                return entry.text.find(u"Manual not opened") != std::u16string::npos &&
                       entry.text.find(c.configured) != std::u16string::npos;
            }));
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].toStdString(), c.expected);
        }
        if (c.browserFound) {
            EXPECT_TRUE(program.boxes.ids.empty());
        } else {
            EXPECT_EQ(program.boxes.ids, std::vector<int>{3113});
            EXPECT_TRUE(!program.boxes.texts.empty() &&
                        program.boxes.texts.front().contains(QString::fromUtf8(c.expected)));
        }
    }
}

// The placement restores exactly what it saved: started again with the
// saved values, the window saves the same ones, the upper pane's height
// included, for a normal and a maximised window.
TEST_F(FrameServiceTest, PlacementSavedIsThePlacementRestored)
{
    struct Placement
    {
        QString rect;
        int topHeight = 0;
        bool maximized = false;
        bool operator==(const Placement&) const = default;
    };
    // Starts the program with the placement, lets the window take its size
    // and reads what closing would store.
    const auto roundTrip = [this](const Placement& in) -> std::optional<Placement> {
        // The login dialog of the start-up is cancelled.
        qmt_platform::CModalScript dialogs({});
        OfflineProgram program({"-nos", "-s", "MainWindowRect=" + in.rect, "-s",
                                QStringLiteral("MainWindowTopHeight=%1").arg(in.topHeight), "-s",
                                in.maximized ? "MainWindowMaximized=true" : "MainWindowMaximized=false"});
        if (program.frame == nullptr)
            return std::nullopt;
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        qmt_settings::ISettings* settings = program.app.GetSettings();
        program.frame->SaveWindowPlacement(settings);
        Placement out;
        out.rect = qmt_platform::ToQString(
            std::u16string(settings->GetSetting("MainWindowRect", false)->GetString(u"")));
        out.topHeight = settings->GetSetting("MainWindowTopHeight", false)->GetInt(-1);
        out.maximized = settings->GetSetting("MainWindowMaximized", false)->GetBool(false);
        return out;
    };
    const Placement cases[] = {
        {QStringLiteral("128 80 1152 720"), 300, false},
        {QStringLiteral("128 80 1152 720"), 300, true},
        {QStringLiteral("40 30 700 560"), 180, false},
    };
    for (const Placement& start : cases) {
        SCOPED_TRACE(start.rect.toStdString() + (start.maximized ? " maximised" : " normal"));
        const std::optional<Placement> first = roundTrip(start);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->rect.toStdString(), start.rect.toStdString());
        EXPECT_EQ(first->topHeight, start.topHeight);
        EXPECT_EQ(first->maximized, start.maximized);
        const std::optional<Placement> second = roundTrip(*first);
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(second->rect.toStdString(), first->rect.toStdString());
        EXPECT_EQ(second->topHeight, first->topHeight);
        EXPECT_EQ(second->maximized, first->maximized);
    }
}

// Where the window opens and what closing stores: a rectangle that is empty,
// unreadable or of no size gives 10 % to 90 % of the screen; one on no
// screen is moved onto it; "-max" wins over "MainWindowMaximized"; a window
// minimised while maximised opens minimised, to be restored maximised, and
// stores both; started hidden ("-h") it stays hidden and stores nothing.
// The placement's keys, the evaluation period and the employee order are
// marked to be written.
TEST_F(FrameServiceTest, PlacementFollowsTheSettingsAndTheCommandLine)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QString fallback = QStringLiteral("%1 %2 %3 %4")
                                 .arg(int(screen.width() * 0.1))
                                 .arg(int(screen.height() * 0.1))
                                 .arg(int(screen.width() * 0.9))
                                 .arg(int(screen.height() * 0.9));
    struct Case
    {
        const char* what;
        QStringList switches;
        QString rect; // stored "MainWindowRect"; empty: not compared
        bool iconic;
        bool maximized;
        bool hidden = false;
        bool fitsScreen = false; // the stored rectangle is no larger than the primary screen
    };
    const QStringList normal{"-s", "MainWindowMaximized=0"};
    const Case cases[] = {
        {"no rectangle", normal, fallback, false, false},
        {"an unreadable rectangle", normal + QStringList{"-s", "MainWindowRect=left top right bottom"}, fallback,
         false, false},
        {"three numbers", normal + QStringList{"-s", "MainWindowRect=10 10 500"}, fallback, false, false},
        {"a rectangle of no width", normal + QStringList{"-s", "MainWindowRect=100 100 100 400"}, fallback, false,
         false},
        {"a rectangle on no screen", normal + QStringList{"-s", "MainWindowRect=5000 4000 5400 4300"}, {}, false,
         false},
        {"a rectangle on no screen, larger than the primary one",
         normal + QStringList{"-s", "MainWindowRect=5000 4000 9000 8000"}, {}, false, false, false, true},
        {"a rectangle parted by tabs and runs of blanks",
         normal + QStringList{"-s", "MainWindowRect=20\t30  520 \t430"}, "20 30 520 430", false, false},
        {"-max wins over the setting", normal + QStringList{"-max"}, {}, false, true},
        {"minimised while maximised", {"-s", "MainWindowIconic=1", "-s", "MainWindowMaximized=1"}, {}, true, true},
        {"minimised", normal + QStringList{"-s", "MainWindowIconic=1"}, {}, true, false},
        {"hidden: nothing stored",
         {"-h", "-s", "MainWindowMaximized=1", "-s", "MainWindowRect=11 22 333 444", "-s", "MainWindowTopHeight=123"},
         "11 22 333 444", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qmt_platform::CModalScript dialogs({}); // the start-up login's dialog is cancelled
        OfflineProgram program(QStringList{"-nos"} + c.switches);
        ASSERT_NE(program.frame, nullptr);
        CMainFrame& frame = *program.frame;
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(frame.isVisible(), !c.hidden);
        if (!c.hidden) {
            EXPECT_EQ(frame.isMinimized(), c.iconic);
            EXPECT_EQ(bool(frame.windowState() & Qt::WindowMaximized), c.maximized);
        }
        CSettings& settings = program.app.GetSettingsStore();
        settings.ClearKeysToSave();
        for (SaveSettingsCallback callback : GetSaveSettingsCallbacks())
            callback(&settings);
        const std::set<std::string> marked = settings.GetKeysToSave();
        for (const char* key : {"MainWindowIconic", "MainWindowMaximized", "MainWindowRect", "MainWindowTopHeight",
                                "SortEmployeesCriteria", "ViewEvaluationPeriodStart", "ViewEvaluationPeriodEnd"})
            EXPECT_EQ(marked.count(key), 1u) << key;
        const QString rect =
            qmt_platform::ToQString(std::u16string(settings.GetSetting("MainWindowRect", false)->GetString(u"")));
        if (!c.rect.isEmpty()) {
            EXPECT_EQ(rect.toStdString(), c.rect.toStdString());
        }
        const QStringList parts = rect.split(' ');
        ASSERT_EQ(parts.size(), 4) << rect.toStdString();
        const QRect stored(QPoint(parts[0].toInt(), parts[1].toInt()), QPoint(parts[2].toInt() - 1, parts[3].toInt() - 1));
        EXPECT_TRUE(screen.intersects(stored)) << "the window can be reached: " << rect.toStdString();
        if (c.fitsScreen) {
            const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
            EXPECT_LE(stored.width(), area.width()) << rect.toStdString();
            EXPECT_LE(stored.height(), area.height()) << rect.toStdString();
        }
        EXPECT_EQ(settings.GetSetting("MainWindowIconic", false)->GetBool(false), c.iconic);
        EXPECT_EQ(settings.GetSetting("MainWindowMaximized", false)->GetBool(false), c.maximized);
        if (c.hidden) {
            EXPECT_EQ(settings.GetSetting("MainWindowTopHeight", false)->GetInt(0), 123);
        }
    }
}

// Views of plug-ins in both panes: their order, menus, digit shortcuts,
// tool bar buttons, start views and switching; the search goes from the
// lower pane's view to the upper one's.
TEST_F(FrameServiceTest, ViewSwitchingAndStartViews)
{
    std::vector<std::unique_ptr<TestView>> views;
    for (int i = 0; i < 10; ++i) {
        const std::u16string digit(1, char16_t(u'0' + i));
        // The "[0]" prefix orders them before the views of the real plug-ins
        // that the program loads as well (the schedule view).
        views.push_back(std::make_unique<TestView>(u"u" + digit, u"[0]Upper " + digit, true, i == 1));
    }
    // Bracketed prefixes order the lower pane's views, whatever the titles.
    views.push_back(std::make_unique<TestView>(u"roster", u"[2]Roster", false));
    views.push_back(std::make_unique<TestView>(u"schedule", u"[1]Schedule", false));
    views.push_back(std::make_unique<TestView>(u"calendar", u"[3]Calendar", false));
    TestView& roster = *views[10];
    TestView& calendar = *views[12];

    QTemporaryDir user;
    StartupSeams seams = ProgramSeams(user);
    seams.createMainFrame = [&](CMainApp& app) {
        for (auto& view : views)
            EXPECT_EQ(app.GetRegistries().RegisterView(&view->record), 1);
        return CreateMainFrame(app);
    };
    MessageRecorder boxes;
    CMainApp app(seams);
    ASSERT_TRUE(
        app.InitInstance({"-mu", "-nologin", "-s", "TopStartViewName=missing", "-s", "TopStartViewIndex=2",
                          "-s", "BottomStartViewName=calendar", "-s", "BottomStartViewIndex=0"}));
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    int lowerEvents = 0;
    app.GetAppEvents()->Subscribe(
        qmt_app_api::AppEventBottomViewChanged, [](void* user) { ++*static_cast<int*>(user); }, &lowerEvents,
        0);

    // Start views: an unknown identifier falls back to the index; the
    // identifier wins over the index.
    EXPECT_EQ(frame->GetActiveView(true), views[2]->window.data());
    EXPECT_EQ(frame->GetActiveView(false), calendar.window.data());

    // Order and menu: the titles without their prefixes, the real plug-in's
    // staff view after the prefixed ones, the empty view last and without an
    // item.
    const auto& lower = frame->ViewSet(false);
    ASSERT_EQ(lower.size(), 5u);
    EXPECT_EQ(lower[0], &views[11]->record);
    EXPECT_EQ(lower[1], &roster.record);
    EXPECT_EQ(lower[2], &calendar.record);
    EXPECT_EQ(std::u16string(lower[3]->identifier), u"VM6StaffView");
    EXPECT_EQ(lower[4]->name[0], 0);
    ASSERT_NE(frame->GetCommandAction(61551), nullptr);
    EXPECT_TRUE(frame->GetCommandAction(61551)->text().startsWith("Schedule\t"))
        << frame->GetCommandAction(61551)->text().toStdString();
    EXPECT_EQ(frame->GetCommandAction(61555), nullptr) << "the empty view has no item";
    EXPECT_TRUE(frame->GetCommandAction(61553)->isChecked());
    // Both panes' sub-menus stand in the menu of the evaluation period.
    for (const char* name : {"UpperViews", "LowerViews"}) {
        const QMenu* panes = frame->findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(panes, nullptr) << name;
        const auto* menu = qobject_cast<const QMenu*>(panes->parent());
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_TRUE(menu->actions().contains(frame->GetCommandAction(CommandEvaluationPeriod))) << name;
    }

    // Ctrl+Shift+2 shows the second lower view: the new view is told first.
    calendar.window->messages.clear();
    ASSERT_TRUE(frame->DispatchShortcut('2', false, true, true));
    EXPECT_EQ(frame->GetActiveView(false), roster.window.data());
    EXPECT_EQ(lowerEvents, 1);
    EXPECT_EQ(roster.window->messages.back(), (std::pair<unsigned, std::uintptr_t>{6044, 1}));
    EXPECT_EQ(calendar.window->messages.back(), (std::pair<unsigned, std::uintptr_t>{6044, 0}));
    EXPECT_TRUE(roster.window->isVisible());
    EXPECT_FALSE(calendar.window->isVisible());
    EXPECT_TRUE(frame->GetCommandAction(61552)->isChecked());
    QAction* button = frame->GetToolBar()->findChild<QAction*>("button61552");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->text(), "Show [2]Roster");

    // A shortcut whose target window is hidden is passed over: the key goes
    // to the next shortcut of the same key, whose window is shown.
    {
        qmt_shortcuts::IShortcuts* shortcuts = app.GetShortcuts();
        const auto add = [&](QWidget* target, int command) {
            qmt_shortcuts::IShortcut* shortcut = shortcuts->CreateShortcut();
            shortcut->SetKey('K');
            shortcut->SetCtrl(true);
            shortcut->SetAlt(true);
            shortcut->SetCommand(command);
            shortcut->SetTarget(target);
            shortcuts->Add(shortcut);
        };
        add(calendar.window.data(), 40001);
        add(roster.window.data(), 40002);
        calendar.window->messages.clear();
        roster.window->messages.clear();
        ASSERT_TRUE(frame->DispatchShortcut('K', true, true, false));
        EXPECT_TRUE(calendar.window->messages.empty()) << "the hidden calendar gets nothing";
        ASSERT_EQ(roster.window->messages.size(), 1u);
        EXPECT_EQ(roster.window->messages.back(), (std::pair<unsigned, std::uintptr_t>{0x0111, 40002}));
    }

    // Selecting the view that is shown sends nothing and fires nothing.
    const std::size_t told = roster.window->messages.size();
    EXPECT_TRUE(frame->RunCommand(61552));
    EXPECT_EQ(roster.window->messages.size(), told);
    EXPECT_EQ(lowerEvents, 1);
    // A position without a view does nothing.
    EXPECT_FALSE(frame->RunCommand(61560));
    EXPECT_EQ(frame->GetActiveView(false), roster.window.data());

    // Without an identifier the lower pane starts with the view at its own
    // index, whatever the upper pane's index says.
    app.GetSettings()->SetString("BottomStartViewName", u"");
    app.GetSettings()->SetInt("BottomStartViewIndex", 0);
    frame->RestoreStartView(false);
    EXPECT_EQ(frame->GetActiveView(false), views[11]->window.data()) << "the view at \"BottomStartViewIndex\"";
    ASSERT_TRUE(frame->RunCommand(61552));
    EXPECT_EQ(frame->GetActiveView(false), roster.window.data());

    // Ctrl+9 reaches the ninth upper view; the tenth has an item but no
    // digit shortcut.
    ASSERT_TRUE(frame->DispatchShortcut('9', false, true, false));
    EXPECT_EQ(frame->GetActiveView(true), views[8]->window.data());
    ASSERT_NE(frame->GetCommandAction(61510), nullptr);
    EXPECT_EQ(app.GetShortcuts()->FindByCommand(61510, nullptr), nullptr);
    EXPECT_NE(app.GetShortcuts()->FindByCommand(61509, nullptr), nullptr);
    EXPECT_TRUE(frame->GetCommandAction(61510)->text().startsWith("Upper 9"));

    // Go to date follows the upper view's flag.
    EXPECT_FALSE(frame->GetCommandAction(CommandGoToDate)->isEnabled());
    EXPECT_TRUE(frame->RunCommand(61502));
    EXPECT_TRUE(IsCommandEnabled(CommandGoToDate, frame->GetCommandState()));
    {
        // A view that shows no date opens no dialog; a cancelled dialog
        // leaves the view where it is.
        RecordingView& dated = *views[1]->window;
        qmt_platform::CModalScript script({[](CDialog& dialog) {
            EXPECT_EQ(dialog.GetTemplateId(), CSelectDateDlg::TemplateId);
            return int(qmt_platform::IDCANCEL);
        }});
        EXPECT_TRUE(frame->RunCommand(CommandGoToDate));
        EXPECT_EQ(script.Remaining(), 1u) << "the view has no date";
        dated.date = DateToDayNumber(3, 9, 2026);
        EXPECT_TRUE(frame->RunCommand(CommandGoToDate));
        EXPECT_EQ(script.Remaining(), 0u);
        for (const auto& [message, wParam] : dated.messages)
            EXPECT_NE(message, 6175u) << "cancelled";
        dated.date = 0;
    }

    // Find next: the lower view first; when it finds nothing the upper one.
    app.GetSettings()->SetString("FindDlgHistory", u"Miller\xE000Smith");
    app.GetSettings()->SetBool("FindDlgCompareBeginning", true);
    RecordingView& upperView = *views[1]->window;
    upperView.finds = true;
    EXPECT_TRUE(frame->FindNext());
    EXPECT_EQ(roster.window->searched, u"Miller");
    EXPECT_EQ(roster.window->beginning, 1);
    EXPECT_EQ(upperView.searched, u"Miller");
    upperView.searched.clear();
    roster.window->finds = true;
    EXPECT_TRUE(frame->FindNext());
    EXPECT_TRUE(upperView.searched.empty()) << "the lower view found it";
    app.GetSettings()->SetString("FindDlgHistory", u"");
    roster.window->searched.clear();
    EXPECT_FALSE(frame->FindNext());
    EXPECT_TRUE(roster.window->searched.empty());

    // A view whose window is gone is never shown; the pane keeps its view.
    delete views[11]->window.data();
    EXPECT_TRUE(frame->RunCommand(61551));
    EXPECT_EQ(frame->GetActiveView(false), roster.window.data());

    // Sorting by the criterion in use again announces nothing.
    int changes = 0;
    app.GetAppEvents()->Subscribe(
        qmt_app_api::AppEventSettingsChanged, [](void* user) { ++*static_cast<int*>(user); }, &changes, 0);
    EXPECT_TRUE(frame->RunCommand(CommandSortFirst + 2));
    EXPECT_EQ(app.GetSettings()->GetSetting("SortEmployeesCriteria", false)->GetInt(0), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(frame->GetCommandAction(CommandSortFirst + 2)->isChecked());
    EXPECT_FALSE(frame->GetCommandAction(CommandSortFirst)->isChecked());
    EXPECT_TRUE(frame->RunCommand(CommandSortFirst + 2));
    EXPECT_EQ(changes, 1);

    // Closing shows the empty views: every plug-in view is told it is hidden.
    frame->close();
    EXPECT_EQ(roster.window->messages.back(), (std::pair<unsigned, std::uintptr_t>{6044, 0}));
    EXPECT_EQ(upperView.messages.back(), (std::pair<unsigned, std::uintptr_t>{6044, 0}));
    app.ExitInstance();
}

int g_importRuns = 0;
std::u16string g_importedInto;
// The service's answer to the test import's post (0 when not set).
std::function<int()> g_importPostAnswer;

int RunTestImport(int* requestResult, bool automatic)
{
    ++g_importRuns;
    EXPECT_TRUE(automatic);
    EXPECT_TRUE(qmt_platform::IsUnattendedRun()) << "nothing of an automatic import waits for a click";
    if (auto* app = CMainApp::Get(); app && app->GetRestAPI()->GetOpenSchedule())
        g_importedInto = app->GetRestAPI()->GetOpenSchedule()->GetApiId();
    *requestResult = g_importPostAnswer ? g_importPostAnswer() : 0;
    return 0;
}

// The test import, registered as "Test import".
qmt_app_api::DataImportRegistration TestImportRegistration()
{
    qmt_app_api::DataImportRegistration registration{};
    const std::u16string name = u"Test import";
    std::copy(name.begin(), name.end(), registration.name);
    registration.run = &RunTestImport;
    return registration;
}

// The configuration file of an automatic import ("-i") in `folder`: its path.
QString WriteImportConfig(const QTemporaryDir& folder, const char* text = "ImportAutoName=Test import\r\n")
{
    const QString config = folder.path() + "/import.cfg";
    QFile file(config);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return config;
}

// The unattended import of a run goes into the schedule that start-up was
// told to open, once; when that schedule cannot be opened, it does not run,
// not even into the schedule picked from the list instead.
TEST_F(FrameServiceTest, AutomaticImportOnlyIntoTheNamedSchedule)
{
    std::u16string target;
    std::u16string other;
    std::u16string gone;
    {
        auto rig = NewClient();
        ASSERT_EQ(rig->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
        target = CreateSchedule(*rig->client, u"Import target");
        other = CreateSchedule(*rig->client, u"Not for imports");
        gone = CreateSchedule(*rig->client, u"Deleted before the run");
        ASSERT_EQ(rig->client->DeleteSchedule(gone.c_str(), Wide(kPassword).c_str()), 0);
    }
    QTemporaryDir user;
    const QString config = WriteImportConfig(user);
    qmt_app_api::DataImportRegistration registration = TestImportRegistration();

    const auto start = [&](const std::u16string& scheduleId, qmt_platform::CModalScript& dialogs,
                           MessageRecorder& boxes, int exitCode,
                           const std::function<void(CMainApp&, CMainFrame&)>& check) {
        StartupSeams seams = ProgramSeamsWithImport(user, registration);
        CMainApp app(seams);
        ASSERT_TRUE(
            app.InitInstance(TestUserSwitches({"-sid", qmt_platform::ToQString(scheduleId), "-i", config})));
        auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        PumpUntil([&] {
            const auto& entries = app.GetMessageLog().GetEntries();
            const bool notRun = std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
                return entry.text.find(u"Automatic import not run") == 0;
            });
            return (app.GetRestAPI()->IsScheduleOpen() || notRun) && dialogs.Remaining() == 0;
        });
        check(app, *frame);
        frame->close();
        EXPECT_EQ(app.ExitInstance(), exitCode) << "the exit code says whether the import did its work";
        (void)boxes;
    };

    // The named schedule opens: the import runs in it, once per run.
    {
        g_importRuns = 0;
        qmt_platform::CModalScript none({});
        MessageRecorder boxes;
        start(target, none, boxes, ExitCodeDone, [&](CMainApp&, CMainFrame& frame) {
            EXPECT_EQ(g_importRuns, 1);
            EXPECT_EQ(g_importedInto, target);
            EXPECT_EQ(frame.OpenSchedule(other), 0);
            EXPECT_EQ(g_importRuns, 1) << "a later schedule gets no import";
        });
        EXPECT_TRUE(boxes.ids.empty());
    }

    // The named schedule is gone: no list comes in an automatic run; the
    // user opens another schedule later, and the import does not run
    // there; the message says why.
    {
        g_importRuns = 0;
        MessageRecorder boxes;
        qmt_platform::CModalScript dialogs({});
        start(gone, dialogs, boxes, ExitCodeAutomaticRunFailed, [&](CMainApp& app, CMainFrame& frame) {
            EXPECT_EQ(dialogs.Overruns(), 0) << "no schedule list";
            EXPECT_FALSE(app.GetRestAPI()->IsScheduleOpen());
            EXPECT_EQ(frame.OpenSchedule(other), 0);
            ASSERT_TRUE(app.GetRestAPI()->IsScheduleOpen());
            EXPECT_EQ(std::u16string(app.GetRestAPI()->GetOpenSchedule()->GetApiId()), other);
            EXPECT_EQ(g_importRuns, 0);
            bool logged = false;
            for (const auto& entry : app.GetMessageLog().GetEntries())
                logged = logged || entry.text.find(u"Automatic import not run") != std::u16string::npos;
            EXPECT_TRUE(logged);
        });
        EXPECT_NE(std::find(boxes.ids.begin(), boxes.ids.end(), 3110), boxes.ids.end());
    }

    // A name that no import kind carries: logged and shown, and the program
    // still closes when it is told to quit after the import.
    {
        WriteImportConfig(user, "ImportAutoName=No such import\r\nImportAutomaticQuit=1\r\n");
        g_importRuns = 0;
        qmt_platform::CModalScript none({});
        MessageRecorder boxes;
        start(target, none, boxes, ExitCodeAutomaticRunFailed, [&](CMainApp& app, CMainFrame& frame) {
            PumpUntil([&] { return !frame.isVisible(); });
            EXPECT_FALSE(frame.isVisible()) << "the program quits";
            EXPECT_EQ(g_importRuns, 0);
            bool logged = false;
            for (const auto& entry : app.GetMessageLog().GetEntries())
                logged = logged || entry.text == u"Unknown auto import name \"No such import\".";
            EXPECT_TRUE(logged);
        });
        EXPECT_NE(std::find(boxes.texts.begin(), boxes.texts.end(), "Unknown auto import name \"No such import\"."),
                  boxes.texts.end());
    }
}

// An automatic import has nobody to answer the login dialog or to choose
// from the schedule list. A post that finds the login lost logs in again
// with what start-up was given (the e-mail and password of the command line
// or of the configuration) and opens the schedule again; when that gives no
// login, a message says why. A schedule that cannot be opened brings no
// list. No dialog is shown in either case, and the run did not do its work
// (exit code 2), also when the program is not told to quit after it.
TEST_F(FrameServiceTest, AutomaticImportNeverWaitsForTheLoginOrTheScheduleList)
{
    const std::u16string target = NewSchedule(u"Login lost meanwhile");
    ASSERT_FALSE(target.empty());
    qmt_app_api::DataImportRegistration registration = TestImportRegistration();
    const QString user = QString::fromStdString(kUser);
    const QString quotedPassword = "\"" + QString::fromStdString(kPassword) + "\"";

    struct Case
    {
        const char* what;
        QStringList switches;
        bool forgetPassword; // the configuration's password is gone by the time the login is lost
        int importRuns;
        bool loggedInAgain; // a new login, and the schedule open again
        int message;        // the string id that says what did not happen, 0 for none
    };
    const QStringList named{"-sid", qmt_platform::ToQString(target)};
    const Case cases[] = {
        {"the command line's e-mail and password log in again", QStringList{"-u", user, "-p",
                                                                            QString::fromStdString(kPassword)} + named,
         false, 1, true, 0},
        {"the configuration's password is gone: no login to renew",
         QStringList{"-s", "AutoLoginEmail=" + user, "-s", "AutoLoginPassword=" + quotedPassword} + named, true, 1,
         false, 3114},
        {"the named schedule is gone: no list to choose from",
         QStringList{"-u", user, "-p", QString::fromStdString(kPassword), "-sid", "gone-before-the-run"}, false, 0,
         false, 3115},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString config = WriteImportConfig(folder);
        g_importRuns = 0;
        std::u16string tokenBefore;
        g_importPostAnswer = [&] {
            CMainApp* app = CMainApp::Get();
            tokenBefore = app->GetRestAPI()->GetLogin()->GetToken();
            if (c.forgetPassword)
                app->GetSettings()->Remove("AutoLoginPassword");
            return 1; // the service no longer knows the login
        };
        qmt_platform::CModalScript noDialog({});
        MessageRecorder boxes;
        StartupSeams seams = ProgramSeamsWithImport(folder, registration);
        CMainApp app(seams);
        ASSERT_TRUE(app.InitInstance(QStringList{"-mu"} + c.switches + QStringList{"-i", config} + ServiceSwitches()));
        auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        PumpUntil([&] {
            return std::any_of(app.GetMessageLog().GetEntries().begin(), app.GetMessageLog().GetEntries().end(),
                               [](const auto& entry) { return entry.text.find(u"Automatic import") == 0; });
        });
        QApplication::processEvents();
        EXPECT_EQ(noDialog.Overruns(), 0) << "a dialog of an automatic run waits for a click";
        EXPECT_EQ(g_importRuns, c.importRuns) << "the import runs once, and not again in the reopened schedule";
        qmt_rest_api::IApiLogin* login = app.GetRestAPI()->GetLogin();
        const bool newLogin = login != nullptr && !tokenBefore.empty() && tokenBefore != login->GetToken();
        EXPECT_EQ(newLogin, c.loggedInAgain);
        if (c.loggedInAgain) {
            // The new login closed the schedule; it is open again.
            EXPECT_TRUE(app.GetRestAPI()->IsScheduleOpen());
            if (app.GetRestAPI()->IsScheduleOpen()) {
                EXPECT_EQ(std::u16string(app.GetRestAPI()->GetOpenSchedule()->GetApiId()), target);
            }
        }
        if (c.message != 0) {
            EXPECT_NE(std::find(boxes.ids.begin(), boxes.ids.end(), c.message), boxes.ids.end());
        }
        frame->close();
        EXPECT_EQ(app.ExitInstance(), ExitCodeAutomaticRunFailed) << "the import did not do its work";
    }
    g_importPostAnswer = nullptr;
}

// An automatic import that a job runs again sends the same change again:
// the service stores it once, and the run that found it stored says so and
// did its work. A change that left without an answer (result 9) ends the run
// with an exit code of its own, and the log says that its outcome is not
// known. Only the automatic import's change goes with its id.
TEST_F(FrameServiceTest, AutomaticImportRunAgainStoresItsChangeOnce)
{
    const std::u16string target = NewSchedule(u"Holidays every night");
    ASSERT_FALSE(target.empty());
    qmt_app_api::DataImportRegistration registration = TestImportRegistration();
    const char16_t* party = u"{\"holiday\": {\"c\": [{\"name\": \"Staff party\", \"date\": \"2026-12-23\"}]}}";
    const auto holidays = [&] {
        auto rig = NewClient();
        EXPECT_EQ(rig->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
        EXPECT_EQ(rig->client->OpenSchedule(target.c_str(), u"", -1), 0);
        return rig->data->GetHolidays()->GetCount();
    };
    const struct
    {
        const char* what;
        std::function<int()> post; // the test import's post
        int exitCode;
        const char16_t* says;
        int holidaysAfter;
    } cases[] = {
        {"the first run", [&] { return CMainApp::Get()->GetRestAPI()->PostScheduleData(party, u"Import", nullptr); },
         ExitCodeDone, u"Automatic import \"Test import\" done.", 1},
        {"the same run again", [&] { return CMainApp::Get()->GetRestAPI()->PostScheduleData(party, u"Import", nullptr); },
         ExitCodeDone,
         u"Automatic import \"Test import\" done. The service had stored the same change before (sent by an "
         u"earlier run) and did not store it again.",
         1},
        {"sent, and no answer came", [] { return int(qmt_rest_api::RestOutcomeUnknown); },
         ExitCodeAutomaticRunOutcomeUnknown,
         u"Automatic import \"Test import\" sent its change, but the service did not answer in time", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString config = WriteImportConfig(folder);
        g_importRuns = 0;
        g_importPostAnswer = c.post;
        MessageRecorder boxes;
        StartupSeams seams = ProgramSeamsWithImport(folder, registration);
        CMainApp app(seams);
        ASSERT_TRUE(app.InitInstance(TestUserSwitches({"-sid", qmt_platform::ToQString(target), "-i", config})));
        auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        const auto said = [&] {
            const auto& entries = app.GetMessageLog().GetEntries();
            return std::any_of(entries.begin(), entries.end(),
                               [&](const auto& entry) { return entry.text.find(c.says) == 0; });
        };
        PumpUntil(said);
        EXPECT_TRUE(said());
        EXPECT_EQ(g_importRuns, 1);
        // Later changes of the run are the planner's own: sent without an id.
        EXPECT_EQ(app.GetRestAPI()->PostScheduleData(party, u"", nullptr), 0);
        frame->close();
        EXPECT_EQ(app.ExitInstance(), c.exitCode);
        EXPECT_EQ(holidays(), c.holidaysAfter + (&c - cases) + 1) << "the planner's own change is stored each time";
    }
    g_importPostAnswer = nullptr;
}

int g_reportRuns = 0;

// The tests' own export: writes the value "ReportTestKey" has while it runs
// into the file the settings name.
int ExportTestReport()
{
    ++g_reportRuns;
    EXPECT_TRUE(qmt_platform::IsUnattendedRun()) << "nothing of an automatic report waits for a click";
    CMainApp* app = CMainApp::Get();
    if (app == nullptr)
        return qmt_app_api::ReportResultUnexpectedFailure;
    qmt_settings::ISettings* settings = app->GetSettings();
    QFile file(QString::fromStdU16String(settings->GetSetting("ReportsExportPath", true)->GetString(u"")));
    if (!file.open(QIODevice::WriteOnly))
        return qmt_app_api::ReportResultFileNotWritten;
    file.write(QString::fromStdU16String(settings->GetSetting("ReportTestKey", true)->GetString(u"(none)")).toUtf8());
    return qmt_app_api::ReportResultWritten;
}

// An automatic report from the command line's "-r" file: the export runs
// once the schedule is open, with its temporary setting in force only while
// it runs, and the program closes as the file asks.
TEST_F(FrameServiceTest, AutomaticReportWritesItsFileAndQuits)
{
    const std::u16string source = NewSchedule(u"Report source");
    ASSERT_FALSE(source.empty());
    QTemporaryDir user;
    const QString out = user.path() + "/list.txt";
    const QString config = user.path() + "/report.cfg";
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("ReportName=Test report\r\nReportsOutput=1\r\nReportsExportPath=" + out.toStdString() +
                    "\r\nReportsAutomaticQuit=1\r\nReportsTemporarySettingKeys=ReportTestKey\r\n"
                    "RReportTestKey=for the run\r\nReportTestKey=kept\r\n")
                       .c_str());
    }
    qmt_app_api::ReportRegistration registration{};
    qmt_app_api::CopyToField(registration.Identifier, u"Test report");
    registration.Export = &ExportTestReport;
    registration.ExportFormats = qmt_app_api::ReportExportText;

    g_reportRuns = 0;
    CMainApp app(ProgramSeamsWithReport(user, registration));
    ASSERT_TRUE(app.InitInstance(TestUserSwitches({"-sid", qmt_platform::ToQString(source), "-r", config})));
    QPointer<CMainFrame> frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    PumpUntil([&] { return g_reportRuns > 0 && (frame == nullptr || !frame->isVisible()); });
    EXPECT_EQ(g_reportRuns, 1);
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("for the run"));
    EXPECT_EQ(std::u16string(app.GetSettings()->GetSetting("ReportTestKey", true)->GetString(u"")), u"kept")
        << "the temporary value goes with the run";
    EXPECT_TRUE(frame == nullptr || !frame->isVisible()) << "\"ReportsAutomaticQuit\" closes the program";
    if (frame != nullptr && frame->isVisible())
        frame->close();
    EXPECT_EQ(app.ExitInstance(), ExitCodeDone) << "the report did its work";
}

int g_printRuns = 0;
QPageLayout::Orientation g_printOrientation = QPageLayout::Portrait;

// The tests' own print: an empty document, counted, with the orientation
// of the paper it went to.
int PrintTestReport(qmt_print_lib::IReport*, qmt_draw::IDeviceContext*, qmt_draw::IDeviceContext*)
{
    ++g_printRuns;
    g_printOrientation = vm_filters::ReportsPrinter().pageLayout().orientation();
    return 0;
}

// An automatic report printed to the printer: with "ReportsPrintDirect" it
// prints at once, on paper of the report's orientation (landscape here),
// without it the print dialog comes first (cancelled here: nothing
// printed). Once it ran, Ctrl+Shift+F8 runs it again.
TEST_F(FrameServiceTest, AutomaticPrintGoesDirectOnlyWhenToldAndCtrlShiftF8RunsItAgain)
{
    const std::u16string source = NewSchedule(u"Print source");
    ASSERT_FALSE(source.empty());
    qmt_app_api::ReportRegistration registration{};
    qmt_app_api::CopyToField(registration.Identifier, u"Test print");
    registration.Print = &PrintTestReport;
    registration.GetPrinterOrientation = [] { return 2; };
    for (const bool direct : {false, true}) {
        QTemporaryDir user;
        const QString config = user.path() + "/print.cfg";
        {
            QFile file(config);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(std::string("ReportName=Test print\r\nReportsOutput=0\r\nReportsPrintOutputToPrinter=1\r\n"
                                   "ReportsPrintDirect=" +
                                   std::string(direct ? "1" : "0") + "\r\n")
                           .c_str());
        }
        QPrinter& printer = vm_filters::ReportsPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(user.path() + "/print.pdf");
        printer.setPageOrientation(QPageLayout::Portrait);
        g_printOrientation = QPageLayout::Portrait;
        // Cancels every print dialog that comes up, and counts them.
        int printDialogs = 0;
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                ++printDialogs;
                dialog->reject();
            }
        });
        answer.start();
        g_printRuns = 0;
        CMainApp app(ProgramSeamsWithReport(user, registration));
        ASSERT_TRUE(
            app.InitInstance(TestUserSwitches({"-sid", qmt_platform::ToQString(source), "-r", config})));
        auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        PumpUntil([&] { return g_printRuns > 0 || printDialogs > 0; });
        EXPECT_EQ(g_printRuns, direct ? 1 : 0) << direct;
        EXPECT_EQ(printDialogs, direct ? 0 : 1) << direct;
        if (direct) {
            EXPECT_EQ(g_printOrientation, QPageLayout::Landscape) << "the report's orientation";
            // The shortcut set holds Ctrl+Shift+F8 and its callback runs the
            // report again (the key itself is not simulated: the held
            // modifiers would stay with the application for later starts).
            qmt_shortcuts::IShortcuts* shortcuts = app.GetShortcuts();
            ASSERT_EQ(shortcuts->FindKeyCount(119, false, true, true), 1);
            qmt_shortcuts::IShortcut* found = nullptr;
            ASSERT_EQ(shortcuts->FindKey(119, false, true, true, &found), 1);
            ASSERT_NE(found, nullptr);
            found->GetCallback()(found->GetContext());
            PumpUntil([&] { return g_printRuns > 1; });
            EXPECT_EQ(g_printRuns, 2) << "Ctrl+Shift+F8 runs the automatic report again";
        }
        answer.stop();
        frame->close();
        // A print dialog cancelled printed nothing: the run did not do its work.
        EXPECT_EQ(app.ExitInstance(), direct ? ExitCodeDone : ExitCodeAutomaticRunFailed) << direct;
    }
}

// What tools/run.sh does: the demo account logs in from the configuration
// and opens the demo schedule, whose generated data of every type the data
// module reads; the grab of the window is kept for a look.
TEST_F(FrameServiceTest, DemoAccountOpensTheDemoSchedule)
{
    const CServiceProcess::DemoLogin demo = Demo();
    DemoProgram program("MainWindowMaximized = 0\r\nMainWindowRect = 0 0 1100 700"
                        "\r\nReportsSelectedEmployeesByPersonnelNumber = 1000,1001\r\n");
    CMainFrame* frame = program.frame;
    ASSERT_NE(frame, nullptr) << "the program did not open the demo schedule";
    EXPECT_EQ(
        std::string(
            qmt_platform::ToQString(program.app.GetRestAPI()->GetOpenSchedule()->GetApiId()).toStdString()),
        demo.scheduleApiId);
    QApplication::processEvents();
    EXPECT_TRUE(frame->windowTitle().contains("Demo schedule")) << frame->windowTitle().toStdString();
    qmt_data::IData* data = program.app.GetData();
    ASSERT_TRUE(data->IsLoaded());
    EXPECT_GT(data->GetEmployees()->GetCount(), 0);
    EXPECT_GT(data->GetGroups()->GetCount(), 0);
    EXPECT_GT(data->GetShiftTypes()->GetCount(), 0);
    EXPECT_GT(data->GetLeaveTypes()->GetCount(), 0);
    EXPECT_GT(data->GetShiftCycles()->GetCount(), 0);
    EXPECT_GT(data->GetWorkplaces()->GetCount(), 0);
    EXPECT_TRUE(program.boxes.ids.empty()) << program.boxes.ids.front();

    ExpectGrabNotBlank(*frame, "demo-window.png");
    // Each view of both panes on the demo schedule, kept for a look beside
    // the window (demo-view-<identifier>.png).
    for (const bool upper : {true, false}) {
        for (qmt_app_api::ViewRegistration* view : frame->ViewSet(upper)) {
            if (view == nullptr || view->identifier[0] == 0)
                continue;
            ASSERT_TRUE(frame->ShowPaneView(upper, view));
            QApplication::processEvents();
            const std::string name =
                "demo-view-" + QString::fromStdU16String(view->identifier).toStdString() + ".png";
            ExpectGrabNotBlank(*frame, name.c_str());
        }
        frame->RestoreStartView(upper);
        QApplication::processEvents();
    }

    // The report's employees named in the configuration apply to the first
    // schedule of the run: every other employee is not selected.
    qmt_settings::ISettings* settings = program.app.GetSettings();
    const std::u16string notSelected =
        settings->GetSetting("ReportsNotSelectedEmployeesByID", false)->GetString(u"");
    EXPECT_EQ(qmt_toolkit::SplitStoredList(notSelected).size(),
              std::size_t(data->GetEmployees()->GetCount() - 2));
    // A schedule opened later keeps that only until it closes.
    EXPECT_EQ(frame->ReopenSchedule(), 0);
    EXPECT_FALSE(settings->Exists("ReportsNotSelectedEmployeesByID", false));
}

// The main road end to end: the demo account opens the demo schedule in the
// schedule view, a shift type is chosen in the dialog bar, a click into an
// employee's cell enters it on the service, the answer comes back and the
// grid draws it; undo takes it away again and the cell looks as before.
TEST_F(FrameServiceTest, ClickInTheScheduleViewEntersAShiftAndUndoRemovesIt)
{
    // Questions the input could ask are settled by the configuration.
    DemoProgram program("TopStartViewName = VM6ScheduleView"
                        "\r\nViewDataInputExistingItemHandling = 1"
                        "\r\nViewDataInputIgnoreShiftTypeRestrictions = 1"
                        "\r\nViewDataInputCheckValidShiftTypeWeekday = 0"
                        "\r\nMainWindowMaximized = 0\r\nMainWindowRect = 0 0 1200 760\r\n");
    CMainFrame* frame = program.frame;
    ASSERT_NE(frame, nullptr) << "the program did not open the demo schedule";
    QApplication::processEvents();

    auto* grid = frame->findChild<QWidget*>(QStringLiteral("VM6ViewsScheduleTopGridWnd"));
    ASSERT_NE(grid, nullptr) << "the schedule view shows no grid";
    ASSERT_TRUE(grid->isVisible());
    ASSERT_GT(grid->width(), 400);

    // The first shift type of the dialog bar's shift-type combo.
    auto* shiftTypes = frame->findChild<QComboBox*>(QStringLiteral("id603"));
    ASSERT_NE(shiftTypes, nullptr);
    ASSERT_GT(shiftTypes->count(), 2);
    const int chosen = shiftTypes->count() - 1;
    shiftTypes->setCurrentIndex(chosen);
    emit shiftTypes->activated(chosen);
    const QString chosenName = shiftTypes->itemText(chosen);

    // Every employee's shifts of the fortnight the view starts with.
    qmt_data::IData* data = program.app.GetData();
    const std::uint32_t today = GetToday();
    const auto shiftCounts = [&] {
        std::map<std::pair<std::int32_t, std::uint32_t>, std::uint32_t> counts;
        qmt_data::IEmployees* employees = data->GetEmployees();
        for (std::int32_t i = 0; i < employees->GetCount(); ++i)
            for (std::uint32_t day = today; day < today + 14; ++day)
                counts[{employees->GetAt(i)->GetID(), day}] =
                    employees->GetAt(i)->GetFixedShifts()->GetCountInRange(day, day, 0);
        return counts;
    };
    const auto before = shiftCounts();

    // A click into the first line, day after day, until one enters the shift
    // (a day the employee is not employed takes no selection).
    constexpr int kDayWidth = 45;
    const auto click = [&](QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(QWidget::mouseGrabber() ? QWidget::mouseGrabber() : grid, &release);
        QApplication::processEvents();
    };
    const auto cellImage = [&](int day) {
        return grid->grab(QRect(day * kDayWidth + 1, 1, kDayWidth - 2, 16)).toImage();
    };
    int day = 0;
    QImage cellBefore;
    for (; day < 14; ++day) {
        cellBefore = cellImage(day);
        click(QPoint(day * kDayWidth + kDayWidth / 2, 5));
        if (shiftCounts() != before)
            break;
    }
    ASSERT_LT(day, 14) << "no click entered a shift";
    auto after = shiftCounts();
    std::int32_t employeeId = 0;
    for (const auto& [key, count] : after)
        if (count != before.at(key)) {
            EXPECT_EQ(employeeId, 0) << "one click changed two cells";
            employeeId = key.first;
            EXPECT_EQ(key.second, today + std::uint32_t(day));
            EXPECT_EQ(count, before.at(key) + 1);
        }
    qmt_data::IEmployee* employee = data->GetEmployees()->GetByID(employeeId);
    ASSERT_NE(employee, nullptr);
    std::vector<qmt_data::IFixedShift*> shifts(8);
    const std::uint32_t n = employee->GetFixedShifts()->GetItemsInRange(
        shifts.data(), today + std::uint32_t(day), today + std::uint32_t(day), 0);
    ASSERT_GE(n, 1u);
    bool found = false;
    for (std::uint32_t i = 0; i < n; ++i)
        found = found || qmt_platform::ToQString(shifts[i]->GetShiftType()->GetName()) == chosenName ||
                chosenName.contains(qmt_platform::ToQString(shifts[i]->GetShiftType()->GetName()));
    EXPECT_TRUE(found) << "the entered shift is not of the chosen type " << chosenName.toStdString();

    // The repainted grid shows it, and undo takes it back on the service.
    QApplication::processEvents();
    const QImage cellWithShift = cellImage(day);
    EXPECT_NE(cellWithShift, cellBefore) << "the cell looks the same after the shift was entered";
    ASSERT_TRUE(frame->RunCommand(CommandUndo));
    QApplication::processEvents();
    EXPECT_EQ(shiftCounts(), before);
    EXPECT_EQ(cellImage(day), cellBefore) << "the cell does not look as before after undo";

    // On a day that employee has nothing planned, the entered shift fills
    // the cell with its shift type's colour.
    employee = data->GetEmployees()->GetByID(employeeId);
    ASSERT_NE(employee, nullptr);
    qmt_data::IShiftType* shiftType = nullptr;
    for (std::int32_t i = 0; i < data->GetShiftTypes()->GetCount(); ++i)
        if (qmt_platform::ToQString(data->GetShiftTypes()->GetAt(i)->GetName()) == chosenName)
            shiftType = data->GetShiftTypes()->GetAt(i);
    int freeDay = -1;
    for (int d = 0; d < 14 && freeDay < 0; ++d) {
        const std::uint32_t date = today + std::uint32_t(d);
        if (employee->IsEmployedOn(date) && employee->GetScheduleItemCount(date, date, 0, 31) == 0)
            freeDay = d;
    }
    ASSERT_NE(shiftType, nullptr) << chosenName.toStdString();
    if (freeDay >= 0) {
        const std::uint32_t colour = shiftType->GetColorBk();
        const QColor expected(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        const QPoint corner(freeDay * kDayWidth + 4, 4);
        EXPECT_NE(grid->grab().toImage().pixelColor(corner), expected);
        click(QPoint(freeDay * kDayWidth + kDayWidth / 2, 5));
        EXPECT_EQ(employee->GetFixedShifts()->GetCountInRange(today + std::uint32_t(freeDay),
                                                              today + std::uint32_t(freeDay), 0),
                  1u);
        EXPECT_EQ(grid->grab().toImage().pixelColor(corner), expected) << "the cell shows no shift colour";
        grid->grab().save(QStringLiteral(VM_BINARY_FOLDER "/../tests/demo-shift-entered.png"));
        ASSERT_TRUE(frame->RunCommand(CommandUndo));
        QApplication::processEvents();
        EXPECT_EQ(shiftCounts(), before);
        EXPECT_NE(grid->grab().toImage().pixelColor(corner), expected);
    }
    EXPECT_TRUE(program.boxes.ids.empty()) << program.boxes.ids.front();
}

// The filter end to end: in the demo schedule's schedule view, switching on
// a filter that hides every shift takes the shifts' colours out of the grid;
// switching it off brings them back.
TEST_F(FrameServiceTest, AFilterSwitchedOnHidesTheShiftsOfTheScheduleView)
{
    DemoProgram program("TopStartViewName = VM6ScheduleView"
                        "\r\nMainWindowMaximized = 0\r\nMainWindowRect = 0 0 1200 760\r\n");
    CMainFrame* frame = program.frame;
    ASSERT_NE(frame, nullptr) << "the program did not open the demo schedule";
    QApplication::processEvents();
    auto* grid = frame->findChild<QWidget*>(QStringLiteral("VM6ViewsScheduleTopGridWnd"));
    ASSERT_NE(grid, nullptr) << "the schedule view shows no grid";
    // Pixels of strong colour: the shifts' and absences' fills.
    const auto colouredPixels = [&] {
        const QImage image = grid->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).hsvSaturation() > 80)
                    ++count;
        return count;
    };
    const int unfiltered = colouredPixels();
    ASSERT_GT(unfiltered, 0) << "the demo fortnight shows no shift";
    grid->grab().save(QStringLiteral(VM_BINARY_FOLDER "/../tests/demo-filter-off.png"));

    qmt_platform::CModalScript script({[](CDialog& dialog) {
        dialog.Control<QComboBox>(vm_filters::CFilterDlg::ShiftRuleComboId)->setCurrentIndex(1);
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    ASSERT_TRUE(frame->RunCommand(CommandFilter));
    QApplication::processEvents();
    const int filtered = colouredPixels();
    grid->grab().save(QStringLiteral(VM_BINARY_FOLDER "/../tests/demo-filter-on.png"));
    EXPECT_LT(filtered, unfiltered) << "the hidden shifts are still drawn";

    ASSERT_TRUE(frame->RunCommand(CommandFilter)); // off again
    QApplication::processEvents();
    EXPECT_EQ(colouredPixels(), unfiltered);
    EXPECT_TRUE(program.boxes.ids.empty()) << program.boxes.ids.front();
}

// The commands of the plan selection, the new employee and the about box:
// enabled on the open demo schedule, each opening its dialog, and what OK
// does with it.
// A restricted collaborator who may create employees but not delete them
// cannot take a new employee back: saving one empties the undo list.
TEST_F(FrameServiceTest, ARestrictedUsersNewEmployeeEmptiesTheUndoList)
{
    const std::string assistant = "assistant@velmora.test";
    s_service->AddUser(assistant, kPassword, "Assistant");
    auto owner = NewClient();
    ASSERT_EQ(owner->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
    const std::u16string apiId = CreateSchedule(*owner->client, u"Shared ward");
    CollaboratorList added;
    ASSERT_EQ(owner->client->AddCollaborators(
                  apiId, u"[{\"email\": \"" + Wide(assistant) + u"\",\"initial_user_rights\": \"restricted\"}]",
                  added),
              0);
    ASSERT_EQ(added.items.size(), 1u);
    ASSERT_EQ(owner->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    const std::u16string collaborator = qmt_platform::FromQString(QString::number(added.items[0]->GetID()));
    ASSERT_EQ(owner->client->PostScheduleData(u"{\"group\":{\"c\":[{\"id\":-1,\"name\":\"Ward\",\"position\":1}]}}",
                                              u"", nullptr),
              0);
    ASSERT_EQ(owner->data->GetGroups()->GetCount(), 1);
    const std::u16string ward = qmt_platform::FromQString(QString::number(owner->data->GetGroups()->GetAt(0)->GetID()));
    const std::u16string permit =
        u"{\"user_specification\": {\"c\": [{\"id\": -1, \"collaborator_id\": " + collaborator +
        u", \"rights\": \"restricted\", \"create_employees\": true, \"delete_employees\": false}]}, "
        u"\"group_access\": {\"c\": [{\"id\": -1, \"collaborator_id\": " + collaborator +
        u", \"group_id\": " + ward + u", \"permissions\": \"read-and-write\"}]}}";
    ASSERT_EQ(owner->client->PostScheduleData(permit.c_str(), u"", nullptr), 0);

    QTemporaryDir user;
    MessageRecorder boxes;
    CMainApp app(ProgramSeams(user));
    CMainFrame* frame = StartAndOpen(app, QStringList{"-mu", "-u", QString::fromStdString(assistant), "-p",
                                                      QString::fromStdString(kPassword), "-sid",
                                                      qmt_platform::ToQString(apiId)} +
                                              ServiceSwitches());
    ASSERT_NE(frame, nullptr) << "the program did not open the schedule";
    ASSERT_TRUE(app.GetData()->IsCurrentUserRestricted());
    {
        qmt_platform::CModalScript script({[](CDialog& dialog) {
            EXPECT_EQ(dialog.GetTemplateId(), qmt_staff::CEmployeeDlg::TemplateId);
            dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::LastNameId)->setText("Abelard");
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        EXPECT_TRUE(frame->RunCommand(CommandNewEmployee));
        EXPECT_EQ(script.Remaining(), 0u) << "the employee dialog did not open";
    }
    ASSERT_EQ(owner->client->RefreshScheduleData(), 0);
    EXPECT_EQ(owner->data->GetEmployees()->GetCount(), 1) << "the employee was saved";
    EXPECT_FALSE(app.GetUndoList().CanUndo());
    frame->close();
    app.ExitInstance();
}

TEST_F(FrameServiceTest, PlanCommandsNewEmployeeAndAboutOpenTheirDialogs)
{
    DemoProgram program("TopStartViewName = VM6ScheduleView\r\n"
                        "BottomStartViewName = VM6StaffView\r\n"
                        "MainWindowMaximized = 0\r\nMainWindowRect = 0 0 1200 760\r\n");
    CMainFrame* frame = program.frame;
    ASSERT_NE(frame, nullptr) << "the program did not open the demo schedule";
    QApplication::processEvents();
    frame->UpdateCommandStates();
    for (const int command : {int(CommandNewEmployee), int(CommandGroupSelection), int(CommandFind),
                              int(CommandGoToDate), int(CommandEvaluationPeriod), int(CommandAbout)}) {
        QAction* action = frame->GetCommandAction(command);
        ASSERT_NE(action, nullptr) << command;
        EXPECT_TRUE(action->isEnabled()) << command;
    }
    EXPECT_NE(program.app.GetShortcuts()->FindByCommand(CommandNewEmployee, nullptr), nullptr)
        << "the Insert key";
    qmt_settings::ISettings* settings = program.app.GetSettings();
    qmt_data::IData* data = program.app.GetData();
    QWidget* staff = frame->GetActiveView(false);
    QWidget* schedule = frame->GetActiveView(true);
    ASSERT_NE(staff, nullptr);
    ASSERT_NE(schedule, nullptr);
    const auto staffRow = [&] {
        qmt_app_api::ViewRowRecord row;
        qmt_controls::SendWindowMessage(staff, 6125, 0, reinterpret_cast<std::intptr_t>(&row));
        return row;
    };

    // Groups: OK stores the chosen group (the root, preselected) and tells
    // the views (event 11); the staff view lists the whole schedule then.
    // Cancel stores nothing and tells nobody.
    {
        int groupEvents = 0;
        const qmt_app_api::AppEventCallback countGroupEvent = [](void* user) { ++*static_cast<int*>(user); };
        program.app.GetAppEvents()->Subscribe(qmt_app_api::AppEventGroupSelectionChanged, countGroupEvent,
                                              &groupEvents, 0);
        settings->Remove("ViewSelectedGroupsByID");
        qmt_platform::CModalScript script(
            {[](CDialog& dialog) {
                 EXPECT_EQ(dialog.GetTemplateId(), CGroupSelectionDlg::TemplateId);
                 return int(qmt_platform::IDCANCEL);
             },
             [](CDialog& dialog) {
                 EXPECT_EQ(dialog.GetTemplateId(), CGroupSelectionDlg::TemplateId);
                 dialog.ClickControl(qmt_platform::IDOK);
                 return dialog.GetEndCode();
             }});
        EXPECT_TRUE(frame->RunCommand(CommandGroupSelection));
        EXPECT_FALSE(settings->Exists("ViewSelectedGroupsByID", false)) << "cancelled";
        EXPECT_EQ(groupEvents, 0);
        EXPECT_TRUE(frame->RunCommand(CommandGroupSelection));
        EXPECT_EQ(script.Remaining(), 0u);
        EXPECT_EQ(groupEvents, 1);
        program.app.GetAppEvents()->Unsubscribe(qmt_app_api::AppEventGroupSelectionChanged, countGroupEvent);
    }
    EXPECT_EQ(settings->GetSetting("ViewSelectedGroupsByID", false)->GetString(u""),
              qmt_platform::FromQString(QString::number(data->GetGroups()->GetRootGroup()->GetID())));

    // A new employee, by the Insert key: the staff view then shows him.
    {
        qmt_platform::CModalScript script({[](CDialog& dialog) {
            EXPECT_EQ(dialog.GetTemplateId(), qmt_staff::CEmployeeDlg::TemplateId);
            dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::LastNameId)->setText("Abelard");
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        EXPECT_TRUE(frame->DispatchShortcut(45, false, false, false));
        EXPECT_EQ(script.Remaining(), 0u) << "the employee dialog did not open";
    }
    QApplication::processEvents();
    const qmt_app_api::ViewRowRecord created = staffRow();
    ASSERT_NE(created.employee, nullptr) << "no current row in the staff view";
    EXPECT_EQ(std::u16string_view(created.employee->GetLastname()), u"Abelard");
    const std::int32_t abelard = created.employee->GetID();

    // Find: the staff view moves to the row found.
    qmt_app_api::ViewRowRecord other{nullptr, data->GetEmployees()->GetAt(0), nullptr};
    qmt_controls::SendWindowMessage(staff, 6126, 0, reinterpret_cast<std::intptr_t>(&other));
    ASSERT_NE(staffRow().employee->GetID(), abelard);
    {
        qmt_platform::CModalScript script({[](CDialog& dialog) {
            EXPECT_EQ(dialog.GetTemplateId(), CFindDlg::TemplateId);
            dialog.Control<QComboBox>(CFindDlg::TextComboId)->setEditText("abelar");
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        EXPECT_TRUE(frame->RunCommand(CommandFind));
        EXPECT_EQ(script.Remaining(), 0u);
    }
    ASSERT_NE(staffRow().employee, nullptr);
    EXPECT_EQ(staffRow().employee->GetID(), abelard);
    EXPECT_EQ(settings->GetSetting("FindDlgHistory", false)->GetString(u""), std::u16string(u"abelar"));

    // Go to date: the dialog starts at the view's date; OK sends the view there.
    const DayNumber target = DateToDayNumber(7, 14, 2025);
    {
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(dialog.GetTemplateId(), CSelectDateDlg::TemplateId);
            dialog.Control<CDateEdit>(CSelectDateDlg::DateEditId)->SetDate(target);
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        EXPECT_TRUE(frame->RunCommand(CommandGoToDate));
        EXPECT_EQ(script.Remaining(), 0u);
    }
    int shown = 1;
    qmt_controls::SendWindowMessage(schedule, 6174, 0, reinterpret_cast<std::intptr_t>(&shown));
    EXPECT_EQ(DayNumber(shown), target);

    // The evaluation period, asked for by the staff title's double click.
    const DayNumber start = DateToDayNumber(3, 1, 2025), end = DateToDayNumber(3, 31, 2025);
    {
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(dialog.GetTemplateId(), CEvaluationPeriodDlg::TemplateId);
            dialog.Control<CDateEdit>(CEvaluationPeriodDlg::StartEditId)->SetDate(start);
            dialog.Control<CDateEdit>(CEvaluationPeriodDlg::EndEditId)->SetDate(end);
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        auto* title = frame->findChild<QWidget*>(QStringLiteral("VM6ViewsStaffTitleWnd"));
        ASSERT_NE(title, nullptr);
        QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
        EXPECT_EQ(script.Remaining(), 0u) << "the period dialog did not open";
    }
    EXPECT_EQ(DayNumber(settings->GetSetting("ViewEvaluationPeriodStart", false)->GetDate(0)), start);
    EXPECT_EQ(DayNumber(settings->GetSetting("ViewEvaluationPeriodEnd", false)->GetDate(0)), end);

    // About, and its button for the diagnostics.
    {
        qmt_platform::CModalScript script({[](CDialog& dialog) {
                                               EXPECT_EQ(dialog.GetTemplateId(), CAboutDlg::TemplateId);
                                               dialog.ClickControl(CAboutDlg::DiagnosticsButtonId);
                                               return dialog.GetEndCode();
                                           },
                                           [](CDialog& dialog) {
                                               EXPECT_EQ(dialog.GetTemplateId(), 1455);
                                               return int(qmt_platform::IDCANCEL);
                                           }});
        EXPECT_TRUE(frame->RunCommand(CommandAbout));
        EXPECT_EQ(script.Remaining(), 0u) << "the diagnostics did not follow";
    }
    EXPECT_TRUE(program.boxes.ids.empty()) << program.boxes.ids.front();
}

// Before a data dialog opens, data older than the limit are read again (a
// refresh stores the time of the answer); the working-time models and the
// leave runs open on the data as they are.
TEST_F(FrameServiceTest, DataDialogsReadStaleDataAgainFirst)
{
    DemoProgram program("MainWindowMaximized = 0\r\nMainWindowRect = 0 0 1200 760\r\n");
    CMainFrame* frame = program.frame;
    ASSERT_NE(frame, nullptr) << "the program did not open the demo schedule";
    auto* rest = dynamic_cast<qmt_rest::CRestAPI*>(program.app.GetRestAPI());
    ASSERT_NE(rest, nullptr);
    frame->UpdateCommandStates();
    const std::pair<int, bool> commands[] = {
        {CommandShiftTypes, true},
        {CommandShiftCycles, true},
        {CommandSurchargeTypes, true},
        {CommandWorkplaces, true},
        {CommandShiftRequirements, true},
        {CommandLeaveTypes, true},
        {CommandHolidays, true},
        {CommandStaff, true},
        {CommandWorkingTimeModels, false},
        {CommandAnnualLeaveStatement, false},
        {CommandRemainingLeaveExpiry, false},
    };
    const auto run = [&](int command) {
        qmt_platform::CModalScript script({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
        EXPECT_TRUE(frame->RunCommand(command)) << command;
        EXPECT_EQ(script.Remaining(), 0u) << "no dialog: " << command;
    };
    for (const auto& [command, refreshes] : commands) {
        // Read long ago: stale for the commands that check.
        rest->lastUpdateTime = 1;
        run(command);
        EXPECT_EQ(rest->lastUpdateTime != 1, refreshes) << command;
        // Read 100 seconds ago: within the 300 seconds of the default.
        const auto recent = std::int32_t(qmt_rest::CRestAPI::SecondsSince2000() - 100);
        rest->lastUpdateTime = recent;
        run(command);
        EXPECT_EQ(rest->lastUpdateTime, recent) << "fresh data are not read again: " << command;
    }
    // The dialogs' own limit of 0 makes any data stale.
    program.app.GetSettings()->SetInt("ScheduleDataStaleTimeForDataDialog", 0);
    const auto recent = std::int32_t(qmt_rest::CRestAPI::SecondsSince2000() - 100);
    rest->lastUpdateTime = recent;
    run(CommandShiftTypes);
    EXPECT_NE(rest->lastUpdateTime, recent);
    EXPECT_TRUE(program.boxes.ids.empty()) << program.boxes.ids.front();
}

// The frame's default keys, as its table gives them (F-keys are 111 plus
// their number, Insert 45; modifiers 2 Ctrl, 4 Shift).
TEST_F(FrameServiceTest, DefaultShortcutsOfTheFrame)
{
    OfflineProgram program;
    ASSERT_NE(program.frame, nullptr);
    qmt_shortcuts::IShortcuts* shortcuts = program.app.GetShortcuts();
    const struct
    {
        int command, modifiers, key;
    } defaults[] = {
        {32794, 2, 'L'}, {32951, 2, 'O'}, {32960, 2, 'S'}, {32961, 6, 'Z'}, {32979, 2, 'B'}, {32976, 6, 'B'},
        {32925, 2, 'M'}, {32882, 0, 114}, {32923, 6, 'R'}, {32889, 2, 'F'}, {32891, 2, 114}, {32865, 0, 45},
        {32850, 0, 117}, {32849, 0, 113}, {32848, 0, 118}, {32846, 0, 119}, {32839, 0, 122}, {32840, 0, 120},
        {32883, 0, 116}, {32877, 2, 'A'}, {32874, 2, 115}, {32924, 0, 115}, {32876, 0, 121}, {32817, 0, 123},
        {32885, 2, 'G'}, {32928, 6, 'E'}, {32775, 2, 120},
    };
    for (const auto& row : defaults) {
        qmt_shortcuts::IShortcut* shortcut = shortcuts->FindByCommand(row.command, nullptr);
        ASSERT_NE(shortcut, nullptr) << row.command;
        EXPECT_EQ(shortcut->GetKey(), row.key) << row.command;
        EXPECT_EQ(shortcut->GetModifiers(), row.modifiers) << row.command;
    }
}

// Without a schedule: the evaluation period starts at this year's first and
// last day and a cancelled dialog stores nothing; "NoDefaultShortcut" takes
// a default key from its command and "Shortcut" gives it another.
TEST_F(FrameServiceTest, EvaluationPeriodDefaultsAndConfiguredShortcuts)
{
    OfflineProgram program({"-s", "NoDefaultShortcut=32882", "-s", "Shortcut=32882 CTRL \"R\""});
    ASSERT_NE(program.frame, nullptr);
    qmt_shortcuts::IShortcuts* shortcuts = program.app.GetShortcuts();
    EXPECT_EQ(shortcuts->FindKeyCount(114, false, false, false), 0) << "F3 no longer opens the reports";
    EXPECT_EQ(shortcuts->FindKeyCount(114, false, true, false), 1) << "Ctrl+F3 (find next) stays";
    qmt_shortcuts::IShortcut* reports = shortcuts->FindByCommand(CommandReports, nullptr);
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->GetKey(), 'R');
    EXPECT_EQ(reports->GetModifiers(), 2);

    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    DayNumber start = 0, end = 0;
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        auto& period = static_cast<CEvaluationPeriodDlg&>(dialog);
        EXPECT_EQ(dialog.GetTemplateId(), CEvaluationPeriodDlg::TemplateId);
        start = period.m_start;
        end = period.m_end;
        return int(qmt_platform::IDCANCEL);
    }});
    EXPECT_TRUE(program.frame->RunCommand(CommandEvaluationPeriod));
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(start, DateToDayNumber(1, 1, year));
    EXPECT_EQ(end, DateToDayNumber(12, 31, year));
    EXPECT_FALSE(program.app.GetSettings()->Exists("ViewEvaluationPeriodStart", false)) << "cancelled";
    EXPECT_FALSE(program.app.GetSettings()->Exists("ViewEvaluationPeriodEnd", false));

    // A configuration line: OK applies it and tells the settings' subscribers
    // (event 13); Cancel changes nothing and tells nobody.
    int changes = 0;
    const qmt_app_api::AppEventCallback countChange = [](void* user) { ++*static_cast<int*>(user); };
    program.app.GetAppEvents()->Subscribe(qmt_app_api::AppEventSettingsChanged, countChange, &changes, 0);
    for (const int endCode : {int(qmt_platform::IDCANCEL), int(qmt_platform::IDOK)}) {
        qmt_platform::CModalScript line({[endCode](CDialog& dialog) {
            auto& edit = static_cast<CSettingDlg&>(dialog);
            edit.m_key = u"LineTyped";
            edit.m_value = u"1";
            edit.UpdateData(false);
            if (endCode != int(qmt_platform::IDOK))
                return endCode;
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        EXPECT_TRUE(program.frame->RunCommand(CommandEnterSetting));
        EXPECT_EQ(line.Remaining(), 0u);
        EXPECT_EQ(changes, endCode == int(qmt_platform::IDOK) ? 1 : 0) << endCode;
        EXPECT_EQ(program.app.GetSettings()->Exists("LineTyped", false), endCode == int(qmt_platform::IDOK));
    }
    // So do the view and the report settings dialogs.
    for (const int command : {int(CommandViewSettings), int(CommandReportSettings)}) {
        for (const int endCode : {int(qmt_platform::IDCANCEL), int(qmt_platform::IDOK)}) {
            changes = 0;
            qmt_platform::CModalScript pages({[endCode](CDialog& dialog) {
                if (endCode != int(qmt_platform::IDOK))
                    return endCode;
                dialog.ClickControl(qmt_platform::IDOK);
                return dialog.GetEndCode();
            }});
            EXPECT_TRUE(program.frame->RunCommand(command)) << command;
            EXPECT_EQ(pages.Remaining(), 0u) << command;
            EXPECT_EQ(changes, endCode == int(qmt_platform::IDOK) ? 1 : 0) << command << " " << endCode;
        }
    }
    program.app.GetAppEvents()->Unsubscribe(qmt_app_api::AppEventSettingsChanged, countChange);
}

// The views ask the main window for the item dialogs by window message with
// the item's address: each opens its dialog and answers 1; an address that
// is no item of the schedule answers 0, and so does an employee whose master
// data the user may not see (restriction 2, or 1 without write access), with
// no dialog at all.
TEST_F(FrameServiceTest, ViewItemMessagesOpenTheirDialogsAndARefusedEmployeeAnswersZero)
{
    // A small schedule: one shift type, leave type, group and employee.
    const std::u16string source = NewSchedule(
        u"View items",
        {u"{\"shift_type\":{\"c\":[{\"id\":-1,\"name\":\"Early\",\"short_name\":\"E\",\"position\":1}]}}",
         u"{\"leave_type\":{\"c\":[{\"id\":-1,\"name\":\"Holiday\",\"short_name\":\"H\",\"position\":1}]}}",
         u"{\"group\":{\"c\":[{\"id\":-1,\"name\":\"Ward\",\"position\":1}]}}",
         u"{\"employee\":{\"c\":[{\"id\":-1,\"lastname\":\"Abel\",\"firstname\":\"Ada\",\"position\":1}]}}"});
    ASSERT_FALSE(source.empty());
    QTemporaryDir user;
    MessageRecorder boxes;
    CMainApp app(ProgramSeams(user));
    ASSERT_TRUE(app.InitInstance(TestUserSwitches({"-sid", qmt_platform::ToQString(source)})));
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    PumpUntil([&] { return app.GetRestAPI()->IsScheduleOpen(); });
    if (!app.GetRestAPI()->IsScheduleOpen())
        for (const auto& entry : app.GetMessageLog().GetEntries())
            ADD_FAILURE() << Narrow(entry.text);
    ASSERT_TRUE(app.GetRestAPI()->IsScheduleOpen()) << "the program did not open the schedule";
    qmt_data::IData* data = app.GetData();
    qmt_data::IUserPermit* permit = data->GetCurrentUser();
    ASSERT_NE(permit, nullptr);
    qmt_data::IEmployee* employee = data->GetEmployees()->GetAt(0);
    ASSERT_NE(employee, nullptr);
    ASSERT_EQ(data->GetEmployeeAccessLevel(employee), qmt_data::AccessReadWrite);
    const auto address = [](auto* item) { return reinterpret_cast<std::uintptr_t>(item); };
    qmt_data::IGroup* group = data->GetGroups()->GetAt(data->GetGroups()->GetCount() - 1);
    ASSERT_NE(group, nullptr);
    enum class Opened
    {
        None,
        ShiftType,
        LeaveType,
        Group,
        Employee
    };
    struct Case
    {
        const char* what;
        unsigned message;
        std::uintptr_t item;
        int visibilityRestriction;
        std::intptr_t answer;
        Opened opened;
    };
    const std::uintptr_t stranger = address(&boxes);
    const Case cases[] = {
        {"shift type", 6224, address(data->GetShiftTypes()->GetAt(0)), 0, 1, Opened::ShiftType},
        {"leave type", 6225, address(data->GetLeaveTypes()->GetAt(0)), 0, 1, Opened::LeaveType},
        {"group", 6226, address(group), 0, 1, Opened::Group},
        {"employee", 6227, address(employee), 0, 1, Opened::Employee},
        {"employee, writable under restriction 1", 6227, address(employee), 1, 1, Opened::Employee},
        {"employee under restriction 2", 6227, address(employee), 2, 0, Opened::None},
        {"no employee of the schedule", 6227, stranger, 0, 0, Opened::None},
        {"no group of the schedule", 6226, stranger, 0, 0, Opened::None},
    };
    for (const Case& c : cases) {
        permit->SetEmployeeMasterDataVisibilityRestriction(c.visibilityRestriction);
        Opened opened = Opened::None;
        int dialogs = 0;
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            ++dialogs;
            if (dynamic_cast<qmt_organisation::CShiftTypeDlg*>(&dialog) != nullptr)
                opened = Opened::ShiftType;
            else if (dynamic_cast<qmt_organisation::CLeaveTypeDlg*>(&dialog) != nullptr)
                opened = Opened::LeaveType;
            else if (dynamic_cast<qmt_staff::CGroupDlg*>(&dialog) != nullptr)
                opened = Opened::Group;
            else if (dynamic_cast<qmt_staff::CEmployeeDlg*>(&dialog) != nullptr)
                opened = Opened::Employee;
            return int(qmt_platform::IDCANCEL);
        }});
        EXPECT_EQ(qmt_controls::SendWindowMessage(frame, c.message, c.item, 0), c.answer) << c.what;
        EXPECT_EQ(opened, c.opened) << c.what;
        EXPECT_EQ(dialogs, c.opened == Opened::None ? 0 : 1) << c.what;
    }
    permit->SetEmployeeMasterDataVisibilityRestriction(0);
    frame->close();
    app.ExitInstance();
}

// The restore command: the dialog restores a backup into the open schedule,
// and the main window opens the schedule again so that it shows the
// restored data.
TEST_F(FrameServiceTest, RestoreCommandRestoresAndReopensTheSchedule)
{
    QTemporaryDir user;
    const std::u16string backup = qmt_platform::FromQString(user.path()) + u"/plan.zip";
    std::u16string target;
    {
        auto rig = NewClient();
        MessageRecorder ignored;
        ASSERT_EQ(rig->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
        char16_t source[101] = {};
        ASSERT_EQ(
            rig->client->CreateSchedule(
                u"{\"name\":\"Backed up plan\",\"description\":\"\",\"active\":true,\"sample_data\":true}",
                source),
            0);
        ASSERT_EQ(rig->client->OpenSchedule(source, u"", -1), 0);
        qmt_backup_io::ScheduleBackupParameters parameters;
        parameters.data = rig->data.get();
        parameters.path = backup;
        parameters.schedule = rig->client->GetOpenSchedule();
        ASSERT_TRUE(qmt_backup_io::WriteScheduleBackup(parameters)) << Narrow(parameters.errorText);
        target = CreateSchedule(*rig->client, u"Plan to restore");
    }
    const StartupSeams seams = ProgramSeams(user);
    int restoreDialogs = 0;
    qmt_platform::CModalScript dialogs({[&](CDialog& dialog) {
        EXPECT_NE(dynamic_cast<CRestoreBackupDlg*>(&dialog), nullptr);
        ++restoreDialogs;
        EXPECT_TRUE(dialog.ClickControl(qmt_platform::IDOK));
        return dialog.GetEndCode();
    }});
    std::vector<int> boxes;
    qmt_platform::CScopedMessageBoxHook answers([&](const qmt_platform::MessageBoxRequest& request) {
        boxes.push_back(request.stringId);
        return request.buttons == qmt_platform::MessageButtons::YesNo ? int(qmt_platform::IDYES)
                                                                      : int(qmt_platform::IDOK);
    });
    {
        CMainApp app(seams);
        ASSERT_TRUE(app.InitInstance(
            TestUserSwitches({"-sid", qmt_platform::ToQString(target), "-s",
                              "RestoreBackupDlgInitBackupFilePath=" + qmt_platform::ToQString(backup)})));
        auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        PumpUntil([&] { return app.GetRestAPI()->IsScheduleOpen(); });
        ASSERT_TRUE(app.GetRestAPI()->IsScheduleOpen());
        EXPECT_EQ(app.GetData()->GetEmployees()->GetCount(), 0);

        EXPECT_TRUE(frame->RunCommand(CommandRestoreBackup));
        EXPECT_EQ(restoreDialogs, 1);
        EXPECT_EQ(boxes, (std::vector<int>{6455, 6470}));
        ASSERT_TRUE(app.GetRestAPI()->IsScheduleOpen());
        EXPECT_EQ(app.GetData()->GetEmployees()->GetCount(), 20) << "the schedule was opened again";
        app.GetMainWindow()->close();
        app.ExitInstance();
    }
}

} // namespace
