// The account dialogs against a real velmora-server on loopback: schedule
// settings with the self-hosted server's connection test, the
// password-confirmed actions, the profile and password dialogs, and the
// change log, and the user rights. Each
// failure keeps its dialog open and changes nothing on the service.

#include <AccountDialogs.h>
#include <ApiRecords.h>
#include <CollaboratorDlg.h>
#include <CollaboratorsDlg.h>
#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <Dialog.h>
#include <LoginDlg.h>
#include <LoginHistory.h>
#include <PasswordConfirmationDlgs.h>
#include <ProposedFolder.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <RestoreBackup6.h>
#include <ScheduleDlg.h>
#include <SchedulesDlg.h>
#include <ScheduleBackupDlg.h>
#include <ScheduleChangeLogDlg.h>
#include <SmallDialogs.h>
#include <QFile>
#include <SelfHostingSettingsDlg.h>
#include <ServiceProcess.h>
#include <UpdatePasswordDlg.h>
#include <UserProfileDlg.h>
#include <UserRightsDlg.h>
#include <QRadioButton>
#include <CheckControls.h>
#include <RestrictedAccessDlgs.h>
#include <qmt_data_accesses.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_users.h>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <qmt_app_api.h>
#include <qmt_rest_api.h>

using namespace qmt_rest::test;
using namespace qmt_platform;
using qmt_rest::CollaboratorList;

namespace {

// Accounts shared by the whole suite. Tests that change a password or a profile or delete an
// account add a user of their own, so that these stay usable whatever order the tests run in.
const std::string kOwner = "account-owner@velmora.test";
const std::string kOther = "account-other@velmora.test";
const std::string kBlocked = "account-blocked@velmora.test";
const std::string kPassword = "owner secret";

// Answers every message box with a fixed button and records the ids.
struct Answers
{
    explicit Answers(int answer = IDOK)
        : button(answer), hook([this](const MessageBoxRequest& request) {
              ids.push_back(request.stringId);
              texts.push_back(request.text);
              defaults.push_back(request.defaultCode);
              // A box with nothing but an OK button gets IDOK whatever the chosen answer is.
              // Answers(IDNO) therefore says No to questions without giving plain messages a code
              // they do not offer.
              return request.buttons == MessageButtons::Ok ? int(IDOK) : button;
          })
    {
    }
    // Read at each request, so a script can switch from No to Yes while its dialog is open.
    int button;
    std::vector<int> ids;
    std::vector<QString> texts;
    std::vector<int> defaults;
    // Declared last on purpose: members are built in this order and destroyed in reverse, so the
    // lists exist before the hook can write to them and outlive it. The hook holds a pointer to
    // this object, which therefore has to stay in place.
    CScopedMessageBoxHook hook;
};

// Serves one-line and multi-line edits alike. An id with neither is recorded as a failure and the
// script goes on, instead of using a null pointer.
void SetText(CDialog& dialog, int id, const QString& text)
{
    if (auto* edit = dialog.Control<QLineEdit>(id))
        edit->setText(text);
    else if (auto* plain = dialog.Control<QPlainTextEdit>(id))
        plain->setPlainText(text);
    else
        ADD_FAILURE() << "no edit " << id;
}

// focusWidget() names the child that has the focus or would get it once the window is active, so
// the check does not depend on the dialog being the active window during the test run.
bool HasFocus(CDialog& dialog, int id)
{
    return dialog.focusWidget() == dialog.GetDlgItem(id);
}

// One server process serves all tests, so schedules outlive the test that made them, and each test
// uses names of its own because the service refuses a second one of the same name. A typical test
// logs in a rig, creates and opens a schedule, installs a CModalScript with one step per expected
// dialog, starts the dialog or the command, and then reads the result back from the service.
class AccountServiceTest : public ::testing::Test
{
protected:
    // The application object comes first because Qt widgets cannot exist without one. The blocked
    // user is added like the others and blocked afterwards.
    static void SetUpTestSuite()
    {
        EnsureApplication();
        qmt_controls::RegisterControlClasses();
        s_service = std::make_unique<CServiceProcess>(FindServer());
        s_service->AddUser(kOwner, kPassword, "Owner");
        s_service->AddUser(kOther, kPassword, "Other");
        s_service->AddUser(kBlocked, kPassword, "Blocked");
        s_service->BlockUser(kBlocked);
    }
    // Destroys the service when the suite ends, not with the other static objects at program exit.
    static void TearDownTestSuite() { s_service.reset(); }

    // Makes a separate client for each call. Two calls for the same account give two independent
    // sessions, which tests use to let another program change the data behind the first one's
    // back. A failed login is recorded, but the rig is still returned.
    std::unique_ptr<ClientRig> LoggedIn(const std::string& email, const std::string& password = kPassword)
    {
        auto rig = std::make_unique<ClientRig>(s_service->Url(), s_service->CaFile());
        EXPECT_EQ(rig->client->Login(Wide(email).c_str(), Wide(password).c_str(), false), 0);
        return rig;
    }

    // Sets the name only and leaves the rest of the record at its defaults. The id buffer starts
    // zeroed, so a call that fails without writing to it gives an empty id.
    static std::u16string Create(ClientRig& rig, const std::u16string& name)
    {
        qmt_rest::CApiSchedule record(u"en");
        record.m_name = name;
        std::u16string body;
        char16_t apiId[101] = {};
        EXPECT_EQ(rig.client->CreateSchedule(record.ToJSON(body).c_str(), apiId), 0);
        return apiId;
    }

    // Invites the other user into a schedule with the given initial rights.
    static bool InviteOther(ClientRig& rig, const std::u16string& apiId, const std::u16string& rights)
    {
        // The texts are joined into the JSON without escaping, so the rights passed in must not
        // contain quotation marks or backslashes.
        const std::u16string invitation = u"[{\"email\": \"" + Wide(kOther) +
                                          u"\",\"initial_user_rights\": \"" + rights + u"\",\"note\": \"\"}]";
        return rig.client->AddCollaborators(apiId.c_str(), invitation.c_str()) == 0;
    }

    // The service's record of a schedule (released by the caller).
    static qmt_rest_api::IApiSchedule* Read(ClientRig& rig, const std::u16string& apiId)
    {
        qmt_rest_api::IApiSchedule* record = nullptr;
        // Each failure becomes null, so callers can also use this to ask whether a schedule is
        // gone. A record that is not null must be released once.
        if (rig.client->GetSchedule(apiId.c_str(), false, false, true, &record) != 0)
            return nullptr;
        return record;
    }

    // Runs the whole command, not just its dialog: it also covers what happens around it, such as
    // closing a schedule that was deleted or deactivated. Tests that build a dialog themselves
    // skip that part. The services point into the rig, which has to outlive the call.
    static qmt_account::AccountCommandOutcome Run(int command, ClientRig& rig)
    {
        qmt_account::AccountServices services;
        services.rest = rig.client.get();
        services.settings = rig.settings.get();
        services.data = rig.data.get();
        return qmt_account::RunAccountCommand(command, services, nullptr);
    }

    // Holds the service only between SetUpTestSuite and TearDownTestSuite; it is null before and
    // after.
    static inline std::unique_ptr<CServiceProcess> s_service;
};

TEST_F(AccountServiceTest, ScheduleDialogCreatesChecksAndEditsALongDescriptionWhole)
{
    auto rig = LoggedIn(kOwner);
    Answers answers(IDYES);
    const std::u16string taken = Create(*rig, u"Taken");

    // The steps are used in the order in which dialogs open, one for each. A step's return value
    // is the code its dialog ends with. Here the schedule dialog opens the server dialog, so the
    // second step runs in the middle of the first.
    CModalScript script(
        {[&](CDialog& dialog) {
             EXPECT_FALSE(dialog.GetDlgItem(1436)->isHidden()) << "sample data is offered when creating";
             EXPECT_FALSE(dialog.GetDlgItem(1438)->isEnabled()) << "the server settings follow the box";
             dialog.ClickControl(1437); // ticks it
             EXPECT_TRUE(dialog.GetDlgItem(1438)->isEnabled());
             // The server dialog opens and closes within this click. The step below leaves the
             // password empty, so 11502 is already recorded when the call returns.
             dialog.ClickControl(1438);
             EXPECT_EQ(answers.ids, std::vector<int>{11502}) << "a new server needs its password";
             // Without unticking the box again, the OK further down would stop at the missing
             // server address and the request for the new schedule would never be sent.
             dialog.ClickControl(1437); // and back
             answers.ids.clear();
             SetText(dialog, 1041, "   ");
             dialog.ClickControl(IDOK);
             EXPECT_EQ(answers.ids, std::vector<int>{11420}) << "blanks only are no name";
             EXPECT_TRUE(HasFocus(dialog, 1041));

             SetText(dialog, 1041, "Taken");
             dialog.ClickControl(IDOK);
             EXPECT_EQ(answers.ids.back(), 11430) << "the service refused a second schedule of that name";
             EXPECT_EQ(dialog.GetEndCode(), 0);

             // The blanks around a schedule's name are cut: the record read below is named "Ward
             // C".
             SetText(dialog, 1041, "  Ward C  ");
             SetText(dialog, 1016, "first\nsecond");
             dialog.ClickControl(IDOK);
             EXPECT_EQ(answers.ids.back(), 11461) << "the question to open it";
             return dialog.GetEndCode();
         },
         [&](CDialog& server) {
             SetText(server, 1445, "db.example.test");
             SetText(server, 1448, "planner");
             server.ClickControl(IDOK);
             // An end code of 0 means that the dialog is still open. It is then cancelled, so the
             // address and user typed here do not reach the schedule.
             EXPECT_EQ(server.GetEndCode(), 0);
             return IDCANCEL;
         }});
    // An empty id opens the dialog for a new schedule; an existing id, as further down, opens it
    // for editing.
    CScheduleDlg create(rig->client.get(), {});
    ASSERT_EQ(create.DoModal(), IDOK);
    // Comes from the Yes given to question 11461.
    EXPECT_TRUE(create.m_openCreatedSchedule);
    ASSERT_FALSE(create.m_createdApiId.empty());
    qmt_rest_api::IApiSchedule* record = Read(*rig, create.m_createdApiId);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::u16string(record->GetName()), u"Ward C");
    EXPECT_EQ(std::u16string(record->GetDescription()), u"first\nsecond") << "line feeds only";
    record->Release();

    // Created inactive: a message says so, nobody is asked to open it.
    answers.ids.clear();
    CModalScript inactiveScript({[&](CDialog& dialog) {
        SetText(dialog, 1041, "Ward D");
        dialog.Control<QCheckBox>(1431)->setChecked(true);
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CScheduleDlg inactive(rig->client.get(), {});
    ASSERT_EQ(inactive.DoModal(), IDOK);
    EXPECT_EQ(answers.ids, std::vector<int>{11460});
    EXPECT_FALSE(inactive.m_openCreatedSchedule);
    record = Read(*rig, inactive.m_createdApiId);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->IsActive());
    record->Release();

    // Editing: a stored description longer than the typing limit stays whole.
    const std::u16string longDescription(1200, u'd');
    record = Read(*rig, taken);
    ASSERT_NE(record, nullptr);
    CScheduleDlg edit(rig->client.get(), taken);
    // For editing, the caller fills in the settings before DoModal. They are a copy of the
    // record's values, so the record can be released before the dialog opens.
    edit.m_settings = qmt_account::ScheduleSettingsFromRecord(*record);
    // Put straight into the dialog's settings, as if the service had sent it. That the whole text
    // is found on the service afterwards shows that neither showing nor saving it cuts it.
    edit.m_settings.description = longDescription;
    edit.m_scheduleId = record->GetID();
    record->Release();
    answers.ids.clear();
    CModalScript editScript({[&](CDialog& dialog) {
        EXPECT_TRUE(dialog.GetDlgItem(1436)->isHidden());
        EXPECT_TRUE(dialog.GetDlgItem(1437)->isHidden()) << "not self-hosted: no switch to it";
        EXPECT_EQ(dialog.Control<QPlainTextEdit>(1016)->toPlainText().size(), 1200);
        dialog.Control<QPlainTextEdit>(1016)->appendPlainText("more");
        EXPECT_EQ(dialog.Control<QPlainTextEdit>(1016)->toPlainText().size(), 1200) << "typing stays limited";
        // This box is the change log, as the record read after the dialog confirms.
        dialog.Control<QCheckBox>(1432)->setChecked(true);
        // Leaves a picture of the dialog in the tests folder beside the resource library's folder.
        // The result of save() is not checked, so a picture that cannot be written does not fail
        // the test.
        dialog.grab().save(QFileInfo(QStringLiteral(RESOURCE_LIBRARY)).absolutePath() +
                           "/../tests/schedule-settings-dialog.png");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    ASSERT_EQ(edit.DoModal(), IDOK);
    EXPECT_TRUE(answers.ids.empty()) << "no message after an edit";
    record = Read(*rig, taken);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::u16string(record->GetDescription()), longDescription);
    EXPECT_TRUE(record->IsChangeLogEnabled());
    record->Release();
}

TEST_F(AccountServiceTest, EditingASelfHostedScheduleKeepsItSelfHostedAndItsStoredPassword)
{
    auto rig = LoggedIn(kOwner);
    const std::u16string apiId = Create(*rig, u"Hosted elsewhere");
    Answers answers;
    CScheduleDlg dialog(rig->client.get(), apiId);
    // The schedule on the service is an ordinary one; these members alone make the dialog treat it
    // as self-hosted. The password stays empty, as for a schedule whose password is kept by the
    // service.
    dialog.m_settings.name = u"Hosted elsewhere";
    dialog.m_settings.selfHosted = true;
    dialog.m_settings.server.address = u"db.example.test";
    dialog.m_settings.server.userName = u"planner";
    dialog.m_settings.server.port = 3307;
    // The first step cancels without opening the server settings. The second step therefore waits
    // for the dialog that the test opens by itself further down, and the script has to stay alive
    // until then.
    CModalScript script({[&](CDialog& edit) {
                             EXPECT_FALSE(edit.GetDlgItem(1437)->isHidden());
                             EXPECT_FALSE(edit.GetDlgItem(1437)->isEnabled()) << "cannot be switched back";
                             EXPECT_TRUE(edit.Control<QCheckBox>(1437)->isChecked());
                             EXPECT_TRUE(edit.GetDlgItem(1438)->isEnabled());
                             return IDCANCEL;
                         },
                         [&](CDialog& settings) {
                             EXPECT_EQ(settings.Control<QLineEdit>(1017)->text(), "") << "never shown";
                             EXPECT_EQ(settings.Control<QLineEdit>(1446)->text(), "3307") << "the stored port";
                             settings.ClickControl(IDOK);
                             EXPECT_TRUE(answers.ids.empty()) << "the stored password needs no retyping";
                             return settings.GetEndCode();
                         }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The settings dialog alone, as the schedule dialog opens it.
    CSelfHostingSettingsDlg settings(rig->client.get(), apiId, true);
    settings.m_server = dialog.m_settings.server;
    EXPECT_EQ(settings.DoModal(), IDOK);
    EXPECT_EQ(settings.m_server.port, 3307) << "kept as stored";
}

TEST_F(AccountServiceTest, DeactivatingTheOpenScheduleAsksAndNoSendsNothing)
{
    auto rig = LoggedIn(kOwner);
    const std::u16string apiId = Create(*rig, u"Open one");
    ASSERT_EQ(rig->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    // Starts with No, so the first OK must leave both the schedule and the dialog as they are.
    Answers answers(IDNO);
    CModalScript script({[&](CDialog& dialog) {
                             dialog.Control<QCheckBox>(1431)->setChecked(true);
                             dialog.ClickControl(IDOK);
                             EXPECT_EQ(answers.ids, std::vector<int>{11440});
                             EXPECT_EQ(answers.defaults, std::vector<int>{IDNO});
                             EXPECT_EQ(dialog.GetEndCode(), 0) << "No keeps the dialog open";
                             // The box is still ticked from before, so the second OK asks the same
                             // question and goes on only because the answer has changed.
                             answers.button = IDYES;
                             dialog.ClickControl(IDOK);
                             return dialog.GetEndCode();
                         }});
    rig->settings->SetBool("OpenSchedulePreloadInformation", false);
    const qmt_account::AccountCommandOutcome outcome =
        Run(qmt_account::kCommandEditSchedule, *rig);
    EXPECT_EQ(outcome.endCode, IDOK);
    EXPECT_FALSE(rig->client->IsScheduleOpen()) << "a deactivated schedule is closed";
    // Being closed in the client is not enough: this reads from the service that the schedule was
    // really deactivated.
    qmt_rest_api::IApiSchedule* record = Read(*rig, apiId);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->IsActive());
    record->Release();
}

// The schedule settings read the open schedule's record again and the
// client keeps it, announcing the change (event 10): a name changed by
// another client meanwhile reaches the title even when the dialog is
// cancelled.
TEST_F(AccountServiceTest, ScheduleSettingsKeepTheFreshRecordEvenWhenCancelled)
{
    auto rig = LoggedIn(kOwner);
    const std::u16string apiId = Create(*rig, u"Name before");
    ASSERT_EQ(rig->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    {
        // A second session of the same account renames the schedule and is gone before the dialog
        // opens.
        auto other = LoggedIn(kOwner);
        ASSERT_EQ(other->client->UpdateSchedule(apiId.c_str(), u"{\"name\": \"Name after\"}"), 0);
    }
    // The first client has not noticed the change. A new name seen later can only come from the
    // command's own reading of the record.
    ASSERT_EQ(std::u16string(rig->client->GetOpenSchedule()->GetName()), u"Name before");
    std::u16string shown;
    CModalScript script({[&](CDialog& dialog) {
        // A cast to a reference throws if another kind of dialog opens, so the name cannot be
        // taken from the wrong one.
        shown = dynamic_cast<CScheduleDlg&>(dialog).m_settings.name;
        return IDCANCEL;
    }});
    // Logging in and opening the schedule may have fired events already. Clearing them makes the
    // count below cover the command alone, which has to announce the change exactly once.
    rig->firedEvents.clear();
    const qmt_account::AccountCommandOutcome outcome = Run(qmt_account::kCommandEditSchedule, *rig);
    EXPECT_EQ(outcome.endCode, IDCANCEL);
    EXPECT_EQ(shown, u"Name after");
    ASSERT_TRUE(rig->client->IsScheduleOpen());
    EXPECT_EQ(std::u16string(rig->client->GetOpenSchedule()->GetName()), u"Name after");
    EXPECT_EQ(std::count(rig->firedEvents.begin(), rig->firedEvents.end(), qmt_app_api::AppEventScheduleChanged),
              1);
}

TEST_F(AccountServiceTest, SelfHostedSettingsCheckClampAndReportTheConnectionTest)
{
    auto rig = LoggedIn(kOwner);
    Answers answers;
    // Control 1442 runs the connection test. The step goes through its outcomes in the order of
    // the checks: address, then password, then the service's own answer.
    CModalScript script({[&](CDialog& dialog) {
        // An address of blanks counts as missing.
        SetText(dialog, 1445, "  ");
        SetText(dialog, 1448, "planner");
        dialog.ClickControl(1442);
        EXPECT_EQ(answers.ids, std::vector<int>{11500}) << "checked before any request";
        EXPECT_TRUE(HasFocus(dialog, 1445));

        SetText(dialog, 1445, "127.0.0.1");
        // The password is still empty, so this click stops with 11502, and yet the field shows
        // 65535 afterwards. The port is brought into range and written back even though the input
        // is refused.
        SetText(dialog, 1446, "70000");
        dialog.ClickControl(1442);
        EXPECT_EQ(answers.ids.back(), 11502);
        EXPECT_EQ(dialog.Control<QLineEdit>(1446)->text(), "65535") << "the port is clamped";

        // Nothing listens on port 1: the service says why it failed.
        SetText(dialog, 1446, "1");
        SetText(dialog, 1017, " pw ");
        dialog.ClickControl(1442);
        EXPECT_EQ(answers.ids.back(), 11510);
        EXPECT_EQ(dialog.GetEndCode(), 0);

        // The earlier failures of the connection test do not bar OK, which needs complete input
        // and not a reachable server.
        SetText(dialog, 1446, "");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CSelfHostingSettingsDlg dialog(rig->client.get(), {}, false);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_server.port, 3306) << "an emptied port is the default";
    EXPECT_EQ(dialog.m_server.password, u" pw ") << "never trimmed";
    EXPECT_EQ(dialog.m_server.address, u"127.0.0.1");

    // The test of an existing schedule goes to that schedule's path: for one
    // that is gone the service says so, and the dialog asks for another.
    const std::u16string gone = Create(*rig, u"Gone before the test");
    // The id stays in use although its schedule no longer exists, which is the case the next
    // dialog needs.
    ASSERT_EQ(rig->client->DeleteSchedule(gone.c_str(), Wide(kPassword).c_str()), 0);
    CModalScript goneScript({[&](CDialog& settings) {
        SetText(settings, 1445, "127.0.0.1");
        SetText(settings, 1446, "1");
        SetText(settings, 1448, "planner");
        SetText(settings, 1017, "pw");
        // No button with the code 1002 is pressed. The dialog ends itself while it handles this
        // click, once the service has answered that the schedule is gone.
        settings.ClickControl(1442);
        return settings.GetEndCode();
    }});
    CSelfHostingSettingsDlg ofGone(rig->client.get(), gone, false);
    EXPECT_EQ(ofGone.DoModal(), 1002);
}

TEST_F(AccountServiceTest, PasswordConfirmedActionsSendOnlyAfterYesAndSucceedOnlyOnZero)
{
    auto owner = LoggedIn(kOwner);
    const std::u16string apiId = Create(*owner, u"To delete");
    // CDeleteScheduleDlg gets only the client and no id; it acts on the schedule that is open
    // there.
    ASSERT_EQ(owner->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    Answers answers(IDNO);
    CModalScript script({[&](CDialog& dialog) {
        // The password field is still empty, so the dialog stops with 11220 before it asks its
        // question or sends anything.
        dialog.ClickControl(IDOK);
        EXPECT_EQ(answers.ids, std::vector<int>{11220});
        EXPECT_TRUE(HasFocus(dialog, 1017));

        SetText(dialog, 1017, "wrong");
        // Only the service can tell that the password is wrong, so the warning question appears
        // for this one as well.
        dialog.ClickControl(IDOK);
        EXPECT_EQ(answers.ids.back(), 11210) << "the warning question";
        EXPECT_EQ(answers.defaults.back(), IDNO);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "No sends nothing";

        answers.button = IDYES;
        // The same wrong password is now really sent. The refusal must keep the dialog open so
        // that the password can be typed again.
        dialog.ClickControl(IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "a wrong password is refused";
        EXPECT_TRUE(HasFocus(dialog, 1017));

        SetText(dialog, 1017, QString::fromStdString(kPassword));
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CDeleteScheduleDlg dialog(owner->client.get());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Has to stay null: a failed read hands out no record, so there is nothing to release.
    qmt_rest_api::IApiSchedule* gone = nullptr;
    EXPECT_NE(owner->client->GetSchedule(apiId.c_str(), false, false, false, &gone), 0);
    EXPECT_EQ(gone, nullptr);
}

TEST_F(AccountServiceTest, TransferReportsAnUnknownOrBlockedOwnerOnceAndKeepsTheSchedule)
{
    auto owner = LoggedIn(kOwner);
    const std::u16string apiId = Create(*owner, u"Handed over");
    ASSERT_EQ(owner->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    Answers answers(IDYES);
    // To the user's own address: no question, the message that it stays
    // the user's.
    CModalScript own({[&](CDialog& dialog) {
        SetText(dialog, 1095, QString::fromStdString(kOwner));
        SetText(dialog, 1017, QString::fromStdString(kPassword));
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // Ends with IDOK although no ownership changed. The schedule stays open in this client, and
    // the second run of the command relies on that.
    EXPECT_EQ(Run(qmt_account::kCommandTransferSchedule, *owner).endCode, IDOK);
    EXPECT_EQ(answers.ids, std::vector<int>{6920});
    answers.ids.clear();
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_FALSE(dialog.GetDlgItem(1466)->isHidden()) << "the owner's collaborator record may stay";
        EXPECT_TRUE(dialog.Control<QCheckBox>(1466)->isChecked());
        // This is no e-mail address, so the dialog refuses it itself with 6911, before question
        // 6900 and before any request.
        SetText(dialog, 1095, "nobody");
        dialog.ClickControl(IDOK);
        EXPECT_EQ(answers.ids, std::vector<int>{6911});
        EXPECT_TRUE(HasFocus(dialog, 1095));

        // A well-formed address that no account has. The blanks around it do no harm: the input
        // passes the dialog's check and the refusal 6914 comes after the question.
        SetText(dialog, 1095, " nobody@velmora.test ");
        SetText(dialog, 1017, QString::fromStdString(kPassword));
        answers.ids.clear();
        dialog.ClickControl(IDOK);
        EXPECT_EQ(answers.ids, (std::vector<int>{6900, 6914})) << "the dialog's own message, no second one";
        EXPECT_TRUE(HasFocus(dialog, 1095));
        // During the transfer the dialog hooks into the client's error handling to show a message
        // of its own. A handler left behind would also take the errors of later requests.
        EXPECT_EQ(owner->client->requestErrorHandler, nullptr) << "the hook ends with the request";

        // The service refuses a blocked account as the new owner.
        SetText(dialog, 1095, QString::fromStdString(kBlocked));
        answers.ids.clear();
        dialog.ClickControl(IDOK);
        EXPECT_EQ(answers.ids, (std::vector<int>{6900, 6913})) << "the blocked address, not an unknown one";
        EXPECT_TRUE(HasFocus(dialog, 1095));
        EXPECT_EQ(dialog.GetEndCode(), 0);
        {
            // A new session asks the service itself, so the answer does not rest on what the first
            // client still holds.
            auto check = LoggedIn(kOwner);
            qmt_rest_api::IApiSchedule* kept = Read(*check, apiId);
            EXPECT_NE(kept, nullptr);
            // The fatal ASSERT macros return without a value and cannot be used in a lambda that
            // returns one, hence the plain check before the record is used.
            if (kept != nullptr) {
                EXPECT_TRUE(kept->IsOwnedByCurrentUser()) << "the schedule keeps its owner";
                kept->Release();
            }
        }

        // The password field still holds the right password from before; only the address has to
        // change for the transfer to succeed.
        SetText(dialog, 1095, QString::fromStdString(kOther));
        answers.ids.clear();
        dialog.ClickControl(IDOK);
        EXPECT_EQ(answers.ids, (std::vector<int>{6900, 6921}));
        return dialog.GetEndCode();
    }});
    const qmt_account::AccountCommandOutcome outcome = Run(qmt_account::kCommandTransferSchedule, *owner);
    EXPECT_EQ(outcome.endCode, IDOK);
    // Only the new owner's own session can show that ownership has moved.
    auto other = LoggedIn(kOther);
    qmt_rest_api::IApiSchedule* record = Read(*other, apiId);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsOwnedByCurrentUser());
    record->Release();
}

// The delete command ends the open schedule either way: the owner deletes
// it, a collaborator leaves it (only the own collaborator record goes); the
// schedule is closed afterwards.
TEST_F(AccountServiceTest, DeleteCommandDeletesOrLeavesAndClosesTheSchedule)
{
    auto owner = LoggedIn(kOwner);
    const std::u16string shared = Create(*owner, u"Left by a collaborator");
    // The other user needs access to the schedule to open it and then leave it.
    ASSERT_TRUE(InviteOther(*owner, shared, u"full"));
    const std::u16string own = Create(*owner, u"Deleted by its owner");
    Answers answers(IDYES);
    // Both dialogs take the password in the same field, so one helper confirms either of them.
    const auto confirm = [&](CDialog& dialog) {
        SetText(dialog, 1017, QString::fromStdString(kPassword));
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    };

    auto other = LoggedIn(kOther);
    ASSERT_EQ(other->client->OpenSchedule(shared.c_str(), u"", -1), 0);
    {
        // The block ends this script before the owner's script is set up below, so the two are
        // never in force together.
        bool leaving = false;
        CModalScript script({[&](CDialog& dialog) {
            // The command picks one of two dialogs by who owns the schedule. The type is noted
            // first, and the step then confirms whichever dialog has opened.
            leaving = dynamic_cast<CDeleteScheduleCollaborationDlg*>(&dialog) != nullptr;
            return confirm(dialog);
        }});
        EXPECT_EQ(Run(qmt_account::kCommandDeleteSchedule, *other).endCode, IDOK);
        EXPECT_TRUE(leaving) << "another's schedule is left, not deleted";
    }
    EXPECT_EQ(answers.ids, std::vector<int>{11300});
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_TRUE(answers.texts[0].contains("Left by a collaborator")) << "the question names the schedule left";
    EXPECT_FALSE(other->client->IsScheduleOpen());
    qmt_rest_api::IApiSchedule* gone = nullptr;
    EXPECT_NE(other->client->GetSchedule(shared.c_str(), false, false, false, &gone), 0) << "no longer shared";
    // Read by the owner: the schedule still exists and has lost just the collaborator, which tells
    // leaving from deleting.
    CollaboratorList stayed;
    ASSERT_EQ(owner->client->GetCollaborators(shared, stayed, true, -1), 0);
    ASSERT_EQ(stayed.items.size(), 1u);
    EXPECT_EQ(Narrow(stayed.items[0]->GetEmail()), kOwner);

    ASSERT_EQ(owner->client->OpenSchedule(own.c_str(), u"", -1), 0);
    // Both lists are emptied so that the checks below see only the owner's question.
    answers.ids.clear();
    answers.texts.clear();
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_NE(dynamic_cast<CDeleteScheduleDlg*>(&dialog), nullptr);
        return confirm(dialog);
    }});
    EXPECT_EQ(Run(qmt_account::kCommandDeleteSchedule, *owner).endCode, IDOK);
    EXPECT_EQ(answers.ids, std::vector<int>{11210});
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_TRUE(answers.texts[0].contains("Deleted by its owner")) << "the question names the schedule deleted";
    EXPECT_FALSE(owner->client->IsScheduleOpen()) << "the deleted schedule is closed";
    EXPECT_EQ(Read(*owner, own), nullptr);
}

// The login dialog's two links lead to the web application's pages for a
// forgotten password and for signing up; another control has no address.
TEST_F(AccountServiceTest, LoginDialogLinksLeadToTheirPages)
{
    // Nobody is logged in and the dialog is never shown; the addresses are available as soon as it
    // is constructed.
    ClientRig rig(s_service->Url(), s_service->CaFile());
    CLoginDlg dialog(rig.client.get(), rig.settings.get(), {}, -1);
    const std::u16string forgotten = dialog.LinkAddress(1465);
    const std::u16string signUp = dialog.LinkAddress(1466);
    ASSERT_FALSE(forgotten.empty());
    EXPECT_TRUE(forgotten.size() > 16 && forgotten.ends_with(u"/forgot-password")) << Narrow(forgotten);
    EXPECT_TRUE(signUp.size() > 7 && signUp.ends_with(u"/signup")) << Narrow(signUp);
    // Cuts "forgot-password" with its 15 letters and "signup" with its 6 and compares what stands
    // before them, the final slash included. The size checks above make sure that something does
    // stand before the paths.
    EXPECT_EQ(forgotten.substr(0, forgotten.size() - 15), signUp.substr(0, signUp.size() - 6))
        << "both on the same web application";
    EXPECT_TRUE(dialog.LinkAddress(1).empty());
}

// A refused login keeps the dialog open and changes neither the history nor
// the remembered box; the login that succeeds stores both as they were sent.
TEST_F(AccountServiceTest, LoginDialogRemembersOnlyALoginThatSucceeded)
{
    ClientRig rig(s_service->Url(), s_service->CaFile());
    // Starts as true so that the later change to false is visible, and so that a refused login
    // which stored the box would be noticed.
    rig.settings->SetBool("LoginDlgRememberMe", true);
    Answers answers;
    CModalScript script({[&](CDialog& base) {
        auto& dialog = static_cast<CLoginDlg&>(base);
        EXPECT_EQ(dialog.Control<QCheckBox>(1009)->isChecked(), true) << "as the last dialog login left it";
        // The blanks around the address must not reach the history, which holds the plain address
        // in the end.
        dialog.m_email = u" " + Wide(kOwner) + u" ";
        dialog.m_password = u"wrong password";
        dialog.m_remember = 0;
        // Carries the members into the controls. Without it, OK would work with what the controls
        // showed before.
        dialog.UpdateData(false);
        dialog.ClickControl(IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "a refused login keeps the dialog open";
        EXPECT_FALSE(rig.client->IsLoggedIn());
        EXPECT_TRUE(qmt_account::LoadLoginEmailHistory(*rig.settings).empty());
        EXPECT_TRUE(rig.settings->GetSetting("LoginDlgRememberMe", false)->GetBool(false));
        // Only the password is replaced; the address and the cleared box are still those of the
        // refused attempt.
        SetText(dialog, 1017, QString::fromStdString(kPassword));
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CLoginDlg dialog(rig.client.get(), rig.settings.get(), {}, -1);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(rig.client->IsLoggedIn());
    // The box was cleared, so the login is not a persistent one.
    EXPECT_FALSE(rig.client->GetLogin()->IsPersistent());
    EXPECT_EQ(qmt_account::LoadLoginEmailHistory(*rig.settings), std::vector<std::u16string>{Wide(kOwner)});
    EXPECT_FALSE(rig.settings->GetSetting("LoginDlgRememberMe", false)->GetBool(true)) << "the box as sent";
}

// Picking an own inactive schedule asks first; Yes activates it on the
// service and the dialog ends with it. When the service no longer has the
// schedule, the dialog ends with 1002 (choose a schedule again).
TEST_F(AccountServiceTest, SchedulesDialogActivatesAnOwnInactiveSchedule)
{
    auto owner = LoggedIn(kOwner);
    const std::u16string resting = Create(*owner, u"Resting plan");
    const std::u16string vanishing = Create(*owner, u"Vanishing plan");
    for (const std::u16string& apiId : {resting, vanishing})
        ASSERT_EQ(owner->client->UpdateSchedule(apiId.c_str(), u"{\"active\": false}"), 0);
    Answers answers(IDYES);
    // The same steps run twice, once for a schedule that still exists and once for one that
    // disappears while the dialog's list is already loaded.
    for (const std::u16string& apiId : {resting, vanishing}) {
        SCOPED_TRACE(Narrow(apiId));
        qmt_rest::ApiObjectList list;
        // Read before the other session steps in. For the vanishing schedule the dialog therefore
        // works with an outdated list that still shows it as inactive, and it asks its question
        // all the same.
        ASSERT_EQ(owner->client->GetSchedules(list, false, false), 0);
        if (apiId == vanishing) {
            // Another client of the owner takes it back into use and deletes it.
            auto other = LoggedIn(kOwner);
            ASSERT_EQ(other->client->UpdateSchedule(apiId.c_str(), u"{\"active\": true}"), 0);
            ASSERT_EQ(other->client->DeleteSchedule(apiId.c_str(), Wide(kPassword).c_str()), 0);
        }
        answers.ids.clear();
        CModalScript script({[&](CDialog& dialog) {
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CSchedulesDlg dialog(owner->client.get(), owner->settings.get(), list.items);
        // Chosen beforehand, so that OK in the script picks this schedule without a click in the
        // list.
        dialog.m_selectedApiId = apiId;
        const int endCode = dialog.DoModal();
        // The question comes first in both runs. Only the first id is checked, because further
        // messages may follow when the schedule is gone.
        EXPECT_EQ(answers.ids.front(), 6830);
        if (apiId == resting) {
            EXPECT_EQ(endCode, IDOK);
            EXPECT_EQ(dialog.m_selectedApiId, resting);
            qmt_rest_api::IApiSchedule* record = Read(*owner, resting);
            ASSERT_NE(record, nullptr);
            EXPECT_TRUE(record->IsActive()) << "activated on the service";
            record->Release();
        } else {
            EXPECT_EQ(endCode, 1002) << "the schedule is gone: choose again";
        }
    }
}

TEST_F(AccountServiceTest, PasswordUpdateKeepsBlanksAndRefusesShortOnes)
{
    // An account of its own, since its password is changed. It has no name, which the label
    // checked below depends on.
    s_service->AddUser("changer@velmora.test", "old password", "");
    auto rig = LoggedIn("changer@velmora.test", "old password");
    // "short" has five characters and fails this minimum. " new one " has nine as typed but only
    // seven without its blanks, so it passes only if nothing is trimmed.
    rig->settings->SetInt("SetPasswordDlgMinPasswordLength", 8);
    Answers answers;
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(dialog.Control<QLabel>(1028)->text(), "changer@velmora.test") << "no name: the address alone";
        SetText(dialog, 1029, "old password");
        SetText(dialog, 1030, "short");
        dialog.ClickControl(IDOK);
        EXPECT_EQ(answers.ids, std::vector<int>{6700});
        EXPECT_TRUE(answers.texts.back().contains("8"));
        EXPECT_TRUE(HasFocus(dialog, 1030));

        // The new password is acceptable here, so the request is sent and it is the service that
        // refuses the current one.
        SetText(dialog, 1029, "wrong password");
        SetText(dialog, 1030, " new one ");
        dialog.ClickControl(IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "the service refused the current password";
        EXPECT_TRUE(HasFocus(dialog, 1029));

        // The new password is still in its field from the refused attempt.
        SetText(dialog, 1029, "old password");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CUpdatePasswordDlg dialog(rig->client.get(), rig->settings.get());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // A fresh client logs in with the new password, which proves that it was stored with its
    // blanks.
    ClientRig again(s_service->Url(), s_service->CaFile());
    EXPECT_EQ(again.client->Login(u"changer@velmora.test", u" new one ", false), 0)
        << "the new password as typed, blanks included";
}

TEST_F(AccountServiceTest, ProfileSendsUnknownValuesBackAndReportsATakenAddress)
{
    s_service->AddUser("profile@velmora.test", kPassword, "Pat");
    auto rig = LoggedIn("profile@velmora.test");
    // Sent straight to the service, because the dialog offers no way to enter values outside its
    // lists.
    ASSERT_EQ(
        rig->client->UpdateUser(
            u"{\"date_format\": \"j.n.Y\",\"week_numbering_system\": \"lunar\",\"allow_collaboration\": 0}"),
        0);
    Answers answers;
    CModalScript script({[&](CDialog& dialog) {
        auto* dates = dialog.Control<QComboBox>(1047);
        // Nine known formats and the profile's own, which stands last at index 9.
        EXPECT_EQ(dates->count(), 10);
        EXPECT_EQ(dates->currentIndex(), 9) << "the profile's own format, appended";
        auto* weeks = dialog.Control<QComboBox>(1050);
        EXPECT_EQ(weeks->currentText(), "lunar");
        EXPECT_FALSE(dialog.Control<QCheckBox>(1423)->isChecked()) << "collaboration as the account has it";
        EXPECT_TRUE(dialog.GetDlgItem(1456)->isHidden()) << "the address section starts closed";
        dialog.ClickControl(1455);
        EXPECT_FALSE(dialog.GetDlgItem(1456)->isHidden());

        // The missing password is found by the dialog and gives 6512. Once it is filled in, the
        // request goes out and the service reports that the address is taken, 6513.
        SetText(dialog, 1456, QString::fromStdString(kOther));
        dialog.ClickControl(IDOK);
        EXPECT_EQ(answers.ids, std::vector<int>{6512}) << "a new address needs the password";
        SetText(dialog, 1017, QString::fromStdString(kPassword));
        dialog.ClickControl(IDOK);
        EXPECT_EQ(answers.ids.back(), 6513) << "another account has it";
        EXPECT_EQ(dialog.GetEndCode(), 0);
        dialog.grab().save(QFileInfo(QStringLiteral(RESOURCE_LIBRARY)).absolutePath() +
                           "/../tests/profile-dialog.png");

        // An empty address means that it is not to be changed, so the account keeps the old one
        // and the save goes through.
        SetText(dialog, 1456, "");
        // Unlike a schedule's name, a user's name is stored with its blanks, as the check after
        // the command shows.
        SetText(dialog, 1041, " Pat Smith ");
        // Index 0 is h:i a. It is the one list value changed here; the format and the numbering
        // that the lists did not know must survive the save.
        dialog.Control<QComboBox>(1048)->setCurrentIndex(0);
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    const qmt_account::AccountCommandOutcome outcome =
        Run(qmt_account::kCommandUserProfile, *rig);
    EXPECT_EQ(outcome.endCode, IDOK);
    // Reads the user from the service again, so the checks below see what was stored and not what
    // the dialog sent.
    ASSERT_EQ(rig->client->RefreshUser(), 0);
    qmt_rest_api::IApiUser* user = rig->client->GetUser();
    EXPECT_EQ(std::u16string(user->GetName()), u" Pat Smith ");
    EXPECT_EQ(std::u16string(user->GetDateFormat()), u"j.n.Y") << "kept unchanged";
    EXPECT_EQ(std::u16string(user->GetWeekNumberingSystem()), u"lunar");
    EXPECT_EQ(std::u16string(user->GetTimeFormat()), u"h:i a");
    EXPECT_EQ(std::u16string(user->GetEmail()), u"profile@velmora.test");
    EXPECT_FALSE(user->IsCollaborationAllowed()) << "kept unchanged";
}

TEST_F(AccountServiceTest, DeletedAccountIsLoggedOut)
{
    // This account is deleted by the test, so none of the shared ones may be used.
    s_service->AddUser("leaving@velmora.test", kPassword, "");
    auto rig = LoggedIn("leaving@velmora.test");
    Answers answers(IDYES);
    CModalScript script({[&](CDialog& dialog) {
        SetText(dialog, 1017, QString::fromStdString(kPassword));
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    const qmt_account::AccountCommandOutcome outcome =
        Run(qmt_account::kCommandDeleteAccount, *rig);
    EXPECT_EQ(outcome.endCode, IDOK);
    EXPECT_EQ(answers.ids, std::vector<int>{11810});
    EXPECT_FALSE(rig->client->IsLoggedIn());
    // A second client tries the deleted account with the right password. The first one being
    // logged out would not prove that the account is gone.
    ClientRig again(s_service->Url(), s_service->CaFile());
    EXPECT_NE(again.client->Login(u"leaving@velmora.test", Wide(kPassword).c_str(), false), 0);
}

TEST_F(AccountServiceTest, CollaboratorsInviteEditAndRemoveThroughTheService)
{
    auto owner = LoggedIn(kOwner);
    const std::u16string apiId = Create(*owner, u"Team plan");
    ASSERT_EQ(owner->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    // No comes first, so that the first attempt to remove a collaborator has to leave the list
    // alone.
    Answers answers(IDNO);
    // Collects the addresses in the order of the rows, so that one comparison checks both the
    // contents and the sorting.
    const auto rows = [](CDialog& dialog) {
        std::vector<std::u16string> emails;
        for (const qmt_account::CollaboratorRow& row : static_cast<CCollaboratorsDlg&>(dialog).Rows())
            emails.push_back(row.texts[qmt_account::CollaboratorColumnEmail]);
        return emails;
    };
    const std::u16string other = Wide(kOther);
    CModalScript script({
        [&](CDialog& dialog) {
            auto& list = static_cast<CCollaboratorsDlg&>(dialog);
            EXPECT_EQ(rows(dialog), std::vector<std::u16string>{Wide(kOwner)});
            EXPECT_EQ(list.Rows()[0].texts[qmt_account::CollaboratorColumnName], ResString(845)) << "the user's own row";
            EXPECT_TRUE(dialog.GetDlgItem(1022)->isEnabled()) << "the owner edits the own row";
            EXPECT_FALSE(dialog.GetDlgItem(1021)->isEnabled()) << "but never removes it";
            EXPECT_TRUE(dialog.Control<CCustomListCtrl>(1019)->HasGridLines());
            // The invitation dialog's step runs within this click. The list is compared only when
            // it returns, with the new rows already loaded.
            dialog.ClickControl(1032); // invite: refused first, then two addresses
            // The rows stand in the order of their addresses, so the invited account comes before
            // the owner and is the first new row, although it was typed after zed.
            EXPECT_EQ(rows(dialog), (std::vector<std::u16string>{other, Wide(kOwner), u"zed@velmora.test"}));
            EXPECT_EQ(list.SelectedId(), list.Rows()[0].id) << "the first new row in the list's order";
            // No account exists for zed, which explains the difference between three and two.
            EXPECT_EQ(dialog.Control<QLabel>(1453)->text(), "3 collaborators, 2 with an account");
            EXPECT_EQ(list.Rows()[2].texts[qmt_account::CollaboratorColumnStatus], u"Invited");

            // Loading the schedule data replaces the client's record of the
            // open schedule; the list must not hold on to the old one.
            qmt_rest_api::IApiSchedule* before = owner->client->GetOpenSchedule();
            EXPECT_EQ(owner->client->RefreshScheduleData(), 0);
            EXPECT_NE(owner->client->GetOpenSchedule(), before) << "the record was replaced";
            dialog.ClickControl(1022); // edit the note of the selected one
            EXPECT_EQ(list.Rows()[0].texts[qmt_account::CollaboratorColumnNote], u"nights");
            EXPECT_EQ(list.SelectedId(), list.Rows()[0].id) << "the changed row stays selected";

            // Chooses zed, the last of the three rows. After the removal the selection moves to
            // the row that is now last, index 1 of two.
            list.SelectId(list.Rows()[2].id);
            dialog.ClickControl(1021);
            EXPECT_EQ(answers.ids.back(), 6610);
            EXPECT_EQ(rows(dialog).size(), 3u) << "No removes nothing";
            answers.button = IDYES;
            dialog.ClickControl(1021);
            EXPECT_EQ(rows(dialog).size(), 2u);
            EXPECT_EQ(list.SelectedId(), list.Rows()[1].id) << "the new last row";
            dialog.grab().save(QFileInfo(QStringLiteral(RESOURCE_LIBRARY)).absolutePath() +
                               "/../tests/collaborators-dialog.png");
            dialog.ClickControl(1036);
            return dialog.GetEndCode();
        },
        [&](CDialog& invite) {
            EXPECT_TRUE(invite.GetDlgItem(1467)->isEnabled()) << "the owner may make admins";
            // One address that already belongs to a collaborator is enough to refuse the whole
            // invitation, and the dialog stays open.
            SetText(invite, 1205, QString::fromStdString(kOwner));
            invite.ClickControl(IDOK);
            EXPECT_EQ(answers.ids.back(), 6752) << "already a collaborator: nobody invited";
            EXPECT_EQ(invite.GetEndCode(), 0);
            // Blanks, an empty line and a final line feed surround the two addresses; all of them
            // have to be ignored.
            SetText(invite, 1205, " zed@velmora.test \n\n" + QString::fromStdString(kOther) + "\n");
            invite.Control<QRadioButton>(1060)->setChecked(true); // restricted
            EXPECT_FALSE(invite.Control<QCheckBox>(1452)->isChecked()) << "no invitation e-mail by default";
            invite.ClickControl(IDOK);
            return invite.GetEndCode();
        },
        [&](CDialog& edit) {
            EXPECT_TRUE(edit.GetDlgItem(1467)->isEnabled());
            SetText(edit, 1204, "nights");
            edit.ClickControl(IDOK);
            return edit.GetEndCode();
        },
    });
    EXPECT_EQ(Run(qmt_account::kCommandCollaborators, *owner).endCode, 1);
    // Read from the service after the command. Two records remain, the owner and the invited
    // account, so the removal of zed was stored as well.
    CollaboratorList stored;
    ASSERT_EQ(owner->client->GetCollaborators(apiId, stored, true, -1), 0);
    ASSERT_EQ(stored.items.size(), 2u);
    for (auto* record : stored.items) {
        if (Narrow(record->GetEmail()) == kOther) {
            EXPECT_EQ(std::u16string(record->GetNote()), u"nights");
            EXPECT_EQ(std::u16string(record->GetInitialUserRights()), u"restricted") << "the rights chosen";
        }
    }
    EXPECT_FALSE(owner->settings->GetSetting("AddCollaboratorsDlgSendInvitationEmail", true)->GetBool(true))
        << "the box as it was sent";
}

// Only the owner sets or clears the admin flag, and never on the owner's own
// record: the box is disabled for an admin who does not own the schedule
// and in the owner's record, so that no request carries "admin".
TEST_F(AccountServiceTest, OnlyTheOwnerMakesAdminsAndNeverOfTheOwner)
{
    auto owner = LoggedIn(kOwner);
    const std::u16string apiId = Create(*owner, u"Admins plan");
    // Built here and not with InviteOther, which sends no "admin". The owner sets the flag
    // directly so that the cases below have an admin to work with.
    const std::u16string invitation =
        u"[{\"email\": \"" + Wide(kOther) +
        u"\",\"initial_user_rights\": \"full\",\"note\": \"\",\"admin\": true}]";
    ASSERT_EQ(owner->client->AddCollaborators(apiId.c_str(), invitation.c_str()), 0);
    auto admin = LoggedIn(kOther);
    for (ClientRig* rig : {owner.get(), admin.get()})
        ASSERT_EQ(rig->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    // The two pointers below refer to records in this list, so it has to stay alive until the last
    // case has run.
    CollaboratorList records;
    ASSERT_EQ(owner->client->GetCollaborators(apiId, records, true, -1), 0);
    qmt_rest_api::IApiScheduleCollaborator* ownerRecord = nullptr;
    qmt_rest_api::IApiScheduleCollaborator* adminRecord = nullptr;
    // The conditional picks the variable to assign to. It relies on there being just two records:
    // whichever is not the owner's must be the admin's.
    for (auto* record : records.items)
        (Narrow(record->GetEmail()) == kOwner ? ownerRecord : adminRecord) = record;
    ASSERT_NE(ownerRecord, nullptr);
    ASSERT_NE(adminRecord, nullptr);
    ASSERT_TRUE(adminRecord->IsAdmin());

    // Each case names the session that opens the dialog and the record it edits. The box is
    // offered in two situations only: when the owner invites, and when the owner edits somebody
    // else.
    const struct
    {
        const char* what;
        ClientRig* rig;
        qmt_rest_api::IApiScheduleCollaborator* edited; // null: the invitation dialog
        bool offered;
    } cases[] = {
        {"the owner invites", owner.get(), nullptr, true},
        {"an admin invites", admin.get(), nullptr, false},
        {"the owner edits an admin", owner.get(), adminRecord, true},
        {"the owner edits the own record", owner.get(), ownerRecord, false},
        {"an admin edits the owner's record", admin.get(), ownerRecord, false},
        {"an admin edits the own record", admin.get(), adminRecord, false},
    };
    for (const auto& c : cases) {
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(dialog.GetDlgItem(1467)->isEnabled(), c.offered) << c.what;
            return IDCANCEL;
        }});
        // Taken from the session of the case, since each client has its own record of the schedule
        // and the dialog sees the user's role through it.
        qmt_rest_api::IApiSchedule* open = c.rig->client->GetOpenSchedule();
        if (c.edited == nullptr) {
            CAddCollaboratorsDlg dialog(c.rig->client.get(), c.rig->settings.get(), open);
            EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.what;
        } else {
            CCollaboratorDlg dialog(c.rig->client.get(), open, c.edited);
            EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.what;
        }
    }
}

TEST_F(AccountServiceTest, BackupRemembersTheFolderAndSaysWhatItLacks)
{
    auto owner = LoggedIn(kOwner);
    const std::u16string apiId = Create(*owner, u"Backed up");
    ASSERT_TRUE(InviteOther(*owner, apiId, u"full"));
    ASSERT_EQ(owner->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    // Lies in the service's own folder, apart from the folder that the chooser proposes.
    const std::string folder = s_service->Folder() + "/backups/";
    std::filesystem::create_directories(folder);
    // Names a folder that does not exist, so the dialog has to propose another one. It also shows
    // later whether the setting was overwritten.
    owner->settings->SetString("LastBackupDirectory", u"/nowhere/");
    Answers answers;

    std::vector<std::u16string> offered;
    std::u16string chosen;
    // Stands in for the file chooser: notes the folder it was offered and returns the current
    // value of chosen. That is still empty at the first OK, which counts as cancelling, and holds
    // a path at the second.
    const auto choose = [&](const std::u16string& start) {
        offered.push_back(start);
        return chosen;
    };
    CModalScript script({[&](CDialog& base) {
        auto& dialog = static_cast<CScheduleBackupDlg&>(base);
        dialog.chooseFile = choose;
        dialog.ClickControl(IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "cancelling the chooser keeps the dialog";
        EXPECT_EQ(std::u16string(owner->settings->GetSetting("LastBackupDirectory", true)->GetString(u"")),
                  u"/nowhere/");
        chosen = Wide(folder + "plan.bak");
        SetText(dialog, 1204, "before the holidays");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    EXPECT_EQ(Run(qmt_account::kCommandBackup, *owner).endCode, IDOK);
    // The remembered folder is gone: the chooser starts in an existing one.
    const std::u16string proposed = FromQString(ProposedFolder(QString()));
    EXPECT_EQ(offered, (std::vector<std::u16string>{proposed, proposed}));
    EXPECT_EQ(answers.ids, std::vector<int>{6408});
    EXPECT_TRUE(std::filesystem::exists(folder + "plan.bak"));
    // The typed note is in the file, as a restore reads it.
    qmt_backup_io::CRestoreBackup6 written(Wide(folder + "plan.bak"), u"6.0");
    std::uint32_t date = 0;
    std::int32_t minutes = 0;
    std::u16string note;
    EXPECT_NO_THROW(written.GetInfo(date, minutes, note));
    EXPECT_EQ(note, u"before the holidays");
    // After a written backup the setting holds the folder with its final slash and without the
    // file name.
    EXPECT_EQ(std::u16string(owner->settings->GetSetting("LastBackupDirectory", true)->GetString(u"")), Wide(folder));

    // Without the success message a written backup says nothing.
    owner->settings->SetBool("ScheduleBackupDlgShowSuccess", false);
    answers.ids.clear();
    // RunBackup is called directly, so neither the dialog nor the chooser appears and the path is
    // used as given.
    CScheduleBackupDlg quiet(owner->client.get(), owner->settings.get(), owner->data.get(), {u"6.0", u"6.0"});
    EXPECT_TRUE(quiet.RunBackup(Wide(folder + "quiet.bak")));
    EXPECT_TRUE(answers.ids.empty());
    EXPECT_TRUE(std::filesystem::exists(folder + "quiet.bak"));

    // A collaborator without the right to list the collaborators gets the
    // backup, and is told it lacks them.
    auto other = LoggedIn(kOther);
    ASSERT_EQ(other->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    answers.ids.clear();
    CScheduleBackupDlg dialog(other->client.get(), other->settings.get(), other->data.get(), {u"6.0", u"6.0"});
    EXPECT_TRUE(dialog.RunBackup(Wide(folder + "other.bak")));
    ASSERT_FALSE(answers.ids.empty());
    // Message 6409 has to take the place of 6408, since the backup was written but is not
    // complete.
    EXPECT_EQ(answers.ids.back(), 6409);
    EXPECT_EQ(std::count(answers.ids.begin(), answers.ids.end(), 6408), 0) << "never a plain success";
    EXPECT_TRUE(std::filesystem::exists(folder + "other.bak"));
}

TEST_F(AccountServiceTest, ChangeLogPagesNewestFirstAndAFailedPageKeepsTheShownOne)
{
    auto owner = LoggedIn(kOwner);
    qmt_rest::CApiSchedule record(u"en");
    record.m_name = u"Logged plan";
    // Create sets a name only, so the record is built here. The log has to be on before the
    // workplaces are posted, or their changes would not be recorded.
    record.m_changeLog = true;
    std::u16string body;
    char16_t apiIdText[101] = {};
    ASSERT_EQ(owner->client->CreateSchedule(record.ToJSON(body).c_str(), apiIdText), 0);
    const std::u16string apiId = apiIdText;
    ASSERT_EQ(owner->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    // Five workplaces, one change-log record each.
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"}) {
        const std::u16string document = u"{\"workplace\": {\"c\": [{\"hidden\": false,\"id\": -1,\"name\": \"Desk " +
                                        std::u16string(name) + u"\",\"position\": 1,\"short_name\": \"" + name +
                                        u"\"}]}}";
        ASSERT_EQ(owner->client->PostScheduleData(document.c_str(), u"", nullptr), 0);
    }
    // Two rows per page split the five records into pages at offsets 0, 2 and 4 with two, two and
    // one rows.
    owner->settings->SetInt("ScheduleChangeLogDlgLimitPerPage", 2);
    owner->settings->SetBool("ScheduleChangeLogDlgUtcTimestamp", true);
    Answers answers;
    const std::string saved = s_service->Folder() + "/change-log.txt";

    // Takes the first column, the record's number, of the rows on the shown page.
    const auto ids = [](CScheduleChangeLogDlg& dialog) {
        std::vector<std::u16string> shown;
        for (int row = 0; row < dialog.RowCount(); ++row)
            shown.push_back(dialog.RowTexts(row)[0]);
        return shown;
    };
    CModalScript script({[&](CDialog& base) {
        auto& dialog = static_cast<CScheduleChangeLogDlg&>(base);
        EXPECT_TRUE(dialog.Control<CCustomListCtrl>(1019)->HasGridLines());
        EXPECT_EQ(dialog.Control<CCustomListCtrl>(1019)->selectionMode(), QAbstractItemView::ExtendedSelection)
            << "several rows are chosen at once to copy them";
        // A set drops repeats, so a heading used twice would make it smaller than the number of
        // columns.
        std::set<QString> headings;
        QTreeWidgetItem* header = dialog.Control<CCustomListCtrl>(1019)->headerItem();
        for (int column = 0; column < header->columnCount(); ++column)
            headings.insert(header->text(column));
        EXPECT_EQ(headings.size(), std::size_t(header->columnCount())) << "each column under a heading of its own";
        const std::vector<std::u16string> first = ids(dialog);
        // The checks below read first[0] and first[1]. With another number of rows the step
        // records a failure and ends the dialog instead of reading past the end.
        if (first.size() != 2u) {
            ADD_FAILURE() << "the first page shows " << first.size() << " rows";
            return 2;
        }
        // Compared as numbers, because as text "10" would come before "9".
        EXPECT_GT(std::stoi(Narrow(first[0])), std::stoi(Narrow(first[1]))) << "newest first";
        const std::vector<std::u16string> row = dialog.RowTexts(0);
        EXPECT_EQ(row[2], ResString(1305));
        EXPECT_EQ(row[3], ResString(11020));
        EXPECT_EQ(row[4], Wide(kOwner)) << "the collaborator who made the change";
        EXPECT_TRUE(row[1].size() > 4 && row[1].substr(row[1].size() - 4) == u" UTC");
        // Desk E was posted last, so it has to be in the first row.
        EXPECT_EQ(row[6], ResString(11056) + u": Desk E");
        EXPECT_FALSE(dialog.GetDlgItem(1412)->isEnabled());
        EXPECT_TRUE(dialog.GetDlgItem(1413)->isEnabled());
        EXPECT_TRUE(dialog.GetDlgItem(1003)->isEnabled()) << "the first row is selected";

        // While the service keeps no log the next page fails: the shown
        // page stays, and so does the dialog.
        EXPECT_EQ(owner->client->UpdateSchedule(apiId.c_str(), u"{\"change_log\": false}"), 0);
        dialog.ClickControl(1413);
        EXPECT_EQ(dialog.GetEndCode(), 0);
        // Paging must not move before the next page has really arrived. Otherwise the buttons
        // would count from a page that is not shown.
        EXPECT_EQ(dialog.Paging().offset, 0);
        EXPECT_EQ(dialog.Paging().loaded, 2u);
        EXPECT_EQ(ids(dialog), first);
        EXPECT_FALSE(answers.ids.empty()) << "the client said why";
        EXPECT_EQ(owner->client->UpdateSchedule(apiId.c_str(), u"{\"change_log\": true}"), 0);

        dialog.ClickControl(1413);
        EXPECT_EQ(dialog.Paging().offset, 2);
        dialog.ClickControl(1413);
        EXPECT_EQ(dialog.Paging().offset, 4);
        EXPECT_EQ(dialog.RowCount(), 1);
        EXPECT_FALSE(dialog.GetDlgItem(1413)->isEnabled()) << "the total is known";
        dialog.ClickControl(1412);
        EXPECT_EQ(dialog.Paging().offset, 2);
        // Counts the records fetched so far, not the rows on the page, so going back leaves it at
        // five.
        EXPECT_EQ(dialog.Paging().loaded, 5u);

        // The first click leads from offset 2 to 0. The second has no earlier page to go to and
        // must change nothing.
        dialog.ClickControl(1412);
        dialog.ClickControl(1412);
        EXPECT_EQ(dialog.Paging().offset, 0);
        EXPECT_EQ(ids(dialog), first) << "the pages loaded before, without a request";
        owner->settings->SetString("ScheduleChangeLogDlgCsvDelimiter", u";");
        owner->settings->SetBool("ScheduleChangeLogDlgCsvHeader", false);
        const std::u16string copied = dialog.CopyText();
        // The copied row ends with a line feed, so one line feed stands for one row. A header line
        // would add a second.
        EXPECT_EQ(std::count(copied.begin(), copied.end(), u'\n'), 1) << "one selected row, no header";
        EXPECT_EQ(copied.substr(0, first[0].size() + 1), first[0] + u";");

        dialog.chooseFile = [&](const std::u16string&) { return Wide(saved); };
        dialog.ClickControl(1147);
        EXPECT_EQ(std::u16string(owner->settings->GetSetting("ScheduleChangeLogDlgSaveLastPath", true)->GetString(u"")),
                  Wide(saved));
        // The folder "missing" is never created, so opening the file for writing has to fail.
        dialog.chooseFile = [&](const std::u16string&) { return Wide(s_service->Folder() + "/missing/log.txt"); };
        dialog.ClickControl(1147);
        EXPECT_EQ(answers.ids.back(), 11085) << "a file that cannot be written is reported";
        EXPECT_EQ(std::u16string(owner->settings->GetSetting("ScheduleChangeLogDlgSaveLastPath", true)->GetString(u"")),
                  Wide(saved)) << "and not remembered";
        dialog.grab().save(QFileInfo(QStringLiteral(RESOURCE_LIBRARY)).absolutePath() +
                           "/../tests/change-log-dialog.png");
        dialog.ClickControl(2);
        return dialog.GetEndCode();
    }});
    EXPECT_EQ(Run(qmt_account::kCommandChangeLog, *owner).endCode, IDCANCEL);
    QFile file(QString::fromStdString(saved));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text ends with a line feed, so splitting gives one empty part more than there are lines.
    // Only the two rows of the shown page are saved, although five records have been loaded.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    ASSERT_EQ(lines.size(), 4) << "the heading, two rows and the last line feed";
    EXPECT_TRUE(lines[0].contains(QString::number(owner->client->GetOpenSchedule()->GetID())));
    EXPECT_TRUE(lines[3].isEmpty());

    // A schedule without a log: the first page fails and the dialog ends.
    ASSERT_EQ(owner->client->UpdateSchedule(apiId.c_str(), u"{\"change_log\": false}"), 0);
    answers.ids.clear();
    EXPECT_EQ(Run(qmt_account::kCommandChangeLog, *owner).endCode, IDCANCEL);
    EXPECT_FALSE(answers.ids.empty());
}

TEST_F(AccountServiceTest, UserRightsAreChangedByTheOwnerOnlyAndPostedWhole)
{
    auto owner = LoggedIn(kOwner);
    const std::u16string apiId = Create(*owner, u"Rights plan");
    ASSERT_TRUE(InviteOther(*owner, apiId, u"read-only"));
    ASSERT_EQ(owner->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    Answers answers;
    // Set by the first step and used by the later steps and by the checks after the command.
    std::int32_t otherId = -1;

    CModalScript script({
        [&](CDialog& base) {
            auto& dialog = static_cast<CUserRightsDlg&>(base);
            EXPECT_TRUE(dialog.Control<CCustomListCtrl>(1019)->HasGridLines());
            if (dialog.Rows().size() != 2u) {
                ADD_FAILURE() << dialog.Rows().size() << " rows";
                return 2;
            }
            auto* list = dialog.Control<CCustomListCtrl>(1019);
            // Compares what the list displays with the data behind it. UserRightsRowSlot turns a
            // column into the position of its text within a row.
            for (int index = 0; index < list->GetItemCount(); ++index) {
                // The texts from the first column on, the rights among them.
                std::vector<QString> shown;
                for (int column = 1; column < list->GetColumnCount(); ++column)
                    shown.push_back(list->GetItemText(index, column));
                const std::u16string& rights = dialog.Rows()[std::size_t(index)].texts[qmt_account::UserRightsRowSlot(
                    qmt_account::UserRightsColumnRights)];
                EXPECT_FALSE(shown.empty() || shown.front().isEmpty()) << "row " << index;
                EXPECT_NE(std::find(shown.begin(), shown.end(), ToQString(rights)), shown.end()) << "row " << index;
            }
            for (const qmt_account::CollaboratorRow& row : dialog.Rows()) {
                const std::u16string rights = row.texts[qmt_account::UserRightsRowSlot(qmt_account::UserRightsColumnRights)];
                if (row.role == qmt_account::CollaboratorRole::Owner) {
                    EXPECT_EQ(rights, ResString(858));
                    dialog.SelectId(row.id);
                    EXPECT_FALSE(dialog.GetDlgItem(1022)->isEnabled());
                    // Calls the handler directly, past the disabled button, so the handler has to
                    // refuse on its own. A dialog opened by mistake would use up the step meant
                    // for the find box.
                    dialog.OnEdit(); // refused: no dialog opens for the owner
                } else {
                    EXPECT_EQ(rights, ResString(852)) << "the initial rights";
                    otherId = row.id;
                }
            }
            // Find opens its box on the last text searched for.
            dialog.Find(u"nobody here");
            dialog.ClickControl(1023);
            dialog.SelectId(otherId);
            EXPECT_TRUE(dialog.GetDlgItem(1022)->isEnabled());
            dialog.ClickControl(1022);
            // Fetched only after the edit has returned, since the edit may rebuild the rows and
            // leave earlier references invalid.
            const auto& rows = dialog.Rows();
            const auto other = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.id == otherId; });
            EXPECT_EQ(other->texts[qmt_account::UserRightsRowSlot(qmt_account::UserRightsColumnRights)], ResString(853));
            EXPECT_EQ(other->texts[qmt_account::UserRightsRowSlot(qmt_account::UserRightsColumnDescription)],
                      u"nights only");
            EXPECT_EQ(dialog.SelectedId(), otherId);
            dialog.grab().save(QFileInfo(QStringLiteral(RESOURCE_LIBRARY)).absolutePath() +
                               "/../tests/user-rights-dialog.png");
            dialog.ClickControl(1036);
            return dialog.GetEndCode();
        },
        [&](CDialog& find) {
            EXPECT_EQ(static_cast<CInputDlg&>(find).m_value, u"nobody here");
            return int(IDCANCEL);
        },
        [&](CDialog& permit) {
            EXPECT_TRUE(permit.Control<QRadioButton>(1055)->isChecked());
            EXPECT_TRUE(permit.GetDlgItem(1059)->isEnabled());
            // In Qt setChecked() sends no clicked signal. The click after it lets the dialog react
            // as it does to a user's choice, which is what disables control 1059.
            permit.Control<QRadioButton>(1056)->setChecked(true);
            permit.ClickControl(1056);
            EXPECT_FALSE(permit.GetDlgItem(1059)->isEnabled()) << "read-only settings follow the rights";
            SetText(permit, 1016, "nights only");
            permit.grab().save(QFileInfo(QStringLiteral(RESOURCE_LIBRARY)).absolutePath() +
                                      "/../tests/user-specification-dialog.png");
            permit.ClickControl(IDOK);
            return permit.GetEndCode();
        },
    });
    EXPECT_EQ(Run(qmt_account::kCommandUserRights, *owner).endCode, 1);
    // Loads the data from the service again, so the permit examined below is the stored one.
    ASSERT_EQ(owner->client->RefreshScheduleData(), 0);
    qmt_data::IUserPermit* stored = owner->data->GetUserPermits()->FindByCollaboratorID(otherId);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetRights(), qmt_account::RightsRestricted);
    EXPECT_EQ(std::u16string(stored->GetDescription()), u"nights only");

    // The collaborator is refused: the command opens nothing, and a post
    // of its own keeps the dialog open.
    auto other = LoggedIn(kOther);
    ASSERT_EQ(other->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    EXPECT_EQ(Run(qmt_account::kCommandUserRights, *other).endCode, IDCANCEL);
    // The collaborator edits a copy, so the refused change leaves the permit in the client's own
    // data untouched. The copy never joins the collection and is released by ReleaseIfDetached at
    // the end.
    qmt_data::IUserPermit* edited = other->data->GetUserPermits()->CreateItem();
    edited->CopyFrom(other->data->GetUserPermits()->FindByCollaboratorID(otherId));
    CUserSpecificationDlg self(other->client.get(), other->data.get(), edited);
    // The restricted collaborator tries to give itself full rights. The service has to refuse
    // this, because the dialog is opened here without going through the command that would have
    // stopped it.
    self.m_rights = qmt_account::RightsFull;
    CModalScript selfScript({[&](CDialog& dialog) {
        dialog.ClickControl(IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "a refused post is no success";
        dialog.ClickControl(IDCANCEL);
        return dialog.GetEndCode();
    }});
    EXPECT_EQ(self.DoModal(), IDCANCEL);
    edited->ReleaseIfDetached();
    ASSERT_EQ(owner->client->RefreshScheduleData(), 0);
    // Seen from the owner's session, the rights are still the restricted ones set earlier.
    EXPECT_EQ(owner->data->GetUserPermits()->FindByCollaboratorID(otherId)->GetRights(), qmt_account::RightsRestricted);
}

TEST_F(AccountServiceTest, RestrictedAccessIsSetThroughThePagesAndReadBack)
{
    auto owner = LoggedIn(kOwner);
    const std::u16string apiId = Create(*owner, u"Access plan");
    ASSERT_TRUE(InviteOther(*owner, apiId, u"restricted"));
    ASSERT_EQ(owner->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    // The page for employees needs somebody to choose, so one employee is posted.
    std::u16string staff = uR"({"employee": {"c": [{"id": -2, "lastname": "Lee", "position": 1}]}})";
    // Without a root group the document creates one as well, ahead of the employee. The two new
    // items carry different negative ids, -1 and -2.
    if (owner->data->GetGroups()->GetRootGroup() == nullptr)
        staff = uR"({"group": {"c": [{"id": -1, "name": "All", "position": 1}]},)"
                uR"("employee": {"c": [{"id": -2, "lastname": "Lee", "position": 1}]}})";
    ASSERT_EQ(owner->client->PostScheduleData(staff.c_str(), u"", nullptr), 0);
    Answers answers;
    std::int32_t otherId = -1;

    // Four dialogs nest inside each other: the list of user rights, the specification, the
    // restricted pages and the choice of employees. Each step's click starts the next step, and
    // the results travel back outward as each dialog ends with OK.
    CModalScript script({
        [&](CDialog& base) {
            auto& dialog = static_cast<CUserRightsDlg&>(base);
            for (const qmt_account::CollaboratorRow& row : dialog.Rows())
                if (row.role == qmt_account::CollaboratorRole::Plain)
                    otherId = row.id;
            dialog.SelectId(otherId);
            dialog.ClickControl(1022);
            dialog.ClickControl(1036);
            return dialog.GetEndCode();
        },
        [&](CDialog& permit) {
            EXPECT_TRUE(permit.Control<QRadioButton>(1056)->isChecked()) << "the initial rights";
            EXPECT_TRUE(permit.GetDlgItem(1060)->isEnabled());
            // Opens the restricted pages, which are offered because the rights are "restricted".
            // What is set there is kept only if this dialog is confirmed too.
            permit.ClickControl(1060);
            permit.ClickControl(IDOK);
            return permit.GetEndCode();
        },
        [&](CDialog& base) {
            auto& dialog = static_cast<CUserSpecificationRestrictedRightsDlg&>(base);
            dialog.ShowPage(CUserSpecificationRestrictedRightsDlg::PageEmployees);
            dialog.Employees().ClickControl(1032);
            // The add dialog has been confirmed within the click above, so its one employee is
            // already a row of the page.
            EXPECT_EQ(dialog.Employees().Rows().size(), 1u);
            // The item at index 2 is the category read back as 3 at the end: the list counts from
            // zero, the categories from one.
            dialog.Write().Control<CCheckListBoxCtrl>(1071)->List().item(2)->setCheckState(Qt::Checked);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        },
        [&](CDialog& add) {
            auto* box = add.Control<CCheckListBoxCtrl>(1024);
            EXPECT_EQ(box->List().count(), 1);
            box->CheckAll();
            // Stands for read-only access, as the stored entry shows at the end.
            add.Control<QRadioButton>(1073)->setChecked(true);
            add.ClickControl(IDOK);
            return add.GetEndCode();
        },
    });
    EXPECT_EQ(Run(qmt_account::kCommandUserRights, *owner).endCode, 1);
    EXPECT_TRUE(answers.ids.empty());

    // Read back by a client of its own.
    auto reader = LoggedIn(kOwner);
    // The reader has loaded everything from the service, so nothing below can come from data the
    // owner's client still held.
    ASSERT_EQ(reader->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    qmt_data::IUserPermit* stored = reader->data->GetUserPermits()->FindByCollaboratorID(otherId);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetRights(), qmt_account::RightsRestricted);
    EXPECT_TRUE(stored->HasCategory(3));
    qmt_data::IEmployeeAccesses* accesses = reader->data->GetEmployeeAccesses();
    ASSERT_EQ(accesses->GetCountOfCollaborator(otherId), 1u);
    // The first argument is the position among this collaborator's entries, not in the whole
    // collection.
    qmt_data::IEmployeeAccess* entry = accesses->GetAtOfCollaborator(0, otherId);
    EXPECT_EQ(std::u16string(entry->GetEmployee()->GetLastname()), u"Lee");
    EXPECT_EQ(entry->GetPermissions(), qmt_account::AccessReadOnly);
}

} // namespace
