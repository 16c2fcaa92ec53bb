// The restore dialog: what a loaded file shows, the messages of files that
// cannot be restored, the confirmation, and a restore into a real service.

#include "RestoreDriver.h"
#include "ServiceSchedules.h"
#include "ZipFixture.h"

#include <ApiRecords.h>
#include <BackupWriter.h>
#include <Clock.h>
#include <DayNumber.h>
#include <Dialog.h>
#include <EnterAnswer.h>
#include <PlatformServices.h>
#include <ProposedFolder.h>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtDateFormat.h>
#include <RestTestSupport.h>
#include <RestoreBackupDlg.h>
#include <RestoreBackupRules.h>
#include <RestoreReaders.h>
#include <ServiceProcess.h>
#include <Time.h>
#include <Unicode.h>
#include <UserFormats.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace backup_test;
using namespace qmt_rest::test;
using namespace qmt_platform;

// Registered with the service in SetUpTestSuite; the tests that restore into the service log in
// with the same pair, so both places must change together.
const std::string kRestoreOwner = "dialog@velmora.test";
const std::string kRestorePassword = "secret-1";
// A data entry with exactly one workplace, small enough that a restored schedule can be checked by
// its workplace count. Archives that hold it pair it with a description counting one data entry.
constexpr char kRestoreChunk[] = R"({"workplace": {"c": [{"id": 1,"name": "Ward 1","position": 1}]}})";

// A control that does not exist gives an empty text instead of a crash, so a comparison with a
// filled text then fails like any wrong text.
QString Text(CDialog& dialog, int id)
{
    auto* edit = dialog.Control<QLineEdit>(id);
    return edit ? edit->text() : QString();
}

// A missing control counts as disabled. EXPECT_TRUE on the result therefore also proves that the
// control is there.
bool Enabled(CDialog& dialog, int id)
{
    QWidget* control = dialog.GetDlgItem(id);
    return control && control->isEnabled();
}

// Answers message boxes: yes or no (or Enter) to questions, OK to the rest;
// records the string ids.
struct Answers
{
    // The hook's lambda holds this object's address, so an Answers has to stay where it was
    // constructed: a local that lives as long as the boxes it should catch.
    explicit Answers(int answerToQuestions = IDYES)
        : hook([this, answerToQuestions](const MessageBoxRequest& request) {
              ids.push_back(request.stringId);
              texts.push_back(request.text);
              // Only yes/no questions get the scripted answer. Every other box is closed with OK,
              // so a message after the confirmation does not block the script.
              return request.buttons == MessageButtons::YesNo ? AnswerAs(answerToQuestions, request) : IDOK;
          })
    {
    }
    std::vector<int> ids;
    QStringList texts;
    // Declared last on purpose: it is built after the two lists it writes to and is destroyed
    // before them, so no box can reach a list that is gone.
    CScopedMessageBoxHook hook;
};

// Runs the dialog with one scripted step; the end code.
int RunScripted(CRestoreBackupDlg& dialog, const std::function<void(CRestoreBackupDlg&)>& step)
{
    // A restore error the test does not wait for fails it, instead of
    // leaving a task dialog open that nobody answers.
    if (dialog.showRestoreError.target<void (*)(int, const QString&, const QString&)>() != nullptr)
        dialog.showRestoreError = [](int stringId, const QString&, const QString& reason) {
            // Installed only while the dialog still holds a plain function pointer, which is what
            // target() looks for. A lambda has its own closure type and gives null there, so a
            // handler that a test sets before calling RunScripted stays in place.
            ADD_FAILURE() << "the restore failed: message " << stringId << " " << reason.toStdString();
        };
    // DoModal blocks until the dialog ends, so the script has to exist before the call; it then
    // runs the step on the dialog that is shown.
    CModalScript script({[&](CDialog& shown) {
        step(static_cast<CRestoreBackupDlg&>(shown));
        // If the step ended the dialog, its own code is passed on, for example 1001 after a lost
        // login. A code of 0 means that it is still open, and IDCANCEL closes it so that DoModal
        // returns.
        return shown.GetEndCode() != 0 ? shown.GetEndCode() : IDCANCEL;
    }});
    return dialog.DoModal();
}

// A reader of the current format that writes down the minimum date the
// restore hands it and can refuse its upload with a request's result, as
// the service does when the login is lost during a restore.
struct ScriptedRestore
{
    // The client creates the reader through the factory, so the tests never hold it and exchange
    // values with it through statics. They outlive a test and have to be reset; -1 means that Open
    // has not run.
    static inline std::int32_t minimumDateSeen = -1;
    // The result the upload's request gives (0: the upload runs), or kCancel.
    static inline int uploadResult = 0;
    // Must differ from every request result that the tests script, which are 0, 1, 2, 3 and 5.
    static constexpr int kCancel = -1;
};

// Wraps the real reader and forwards every call. The public fields of the base class exist twice,
// in the wrapper and in m_inner, so each method copies the ones that matter: minimumDate before
// Open, rest before Upload, and type and lastResult back afterwards. A field used on a new path
// needs the same copying.
class CScriptedReader final : public qmt_backup::CRestoreBackupBase
{
public:
    CScriptedReader(const std::u16string& path, std::int32_t type)
        : CRestoreBackupBase(path, type), m_inner(qmt_backup_io::CreateRestoreBackup(path, type))
    {
    }
    void GetInfo(std::uint32_t& date, std::int32_t& minutes, std::u16string& note) override
    {
        m_inner->GetInfo(date, minutes, note);
        // Reading the file can settle the type in the inner reader, and users of the wrapper look
        // at the wrapper's field.
        type = m_inner->type;
    }
    void Open() override
    {
        // Noted before the inner reader runs, so the value is exactly what the restore set and is
        // kept even if opening throws.
        ScriptedRestore::minimumDateSeen = minimumDate;
        m_inner->minimumDate = minimumDate;
        m_inner->Open();
    }
    void Read() override { m_inner->Read(); }
    // Refusal is decided before the inner reader is touched, so a refused or cancelled upload
    // sends nothing to the service.
    void Upload(std::int32_t restoreId) override
    {
        // Has to come before the test for nonzero: kCancel is -1 and would otherwise be reported
        // as a failed server call with result -1.
        if (ScriptedRestore::uploadResult == ScriptedRestore::kCancel)
            throw qmt_backup::CRestoreBackupException(qmt_backup::CRestoreBackupException::CancelledByUser, u"");
        if (ScriptedRestore::uploadResult != 0) {
            // The exception tells only that a server call failed. Which result it had travels in
            // lastResult, so the field must be set before the throw.
            lastResult = ScriptedRestore::uploadResult;
            throw qmt_backup::CRestoreBackupException(qmt_backup::CRestoreBackupException::ServerCallFailed, u"");
        }
        // The restore gives its connection to the wrapper; the inner reader needs it before it can
        // upload.
        m_inner->rest = rest;
        m_inner->Upload(restoreId);
        lastResult = m_inner->lastResult;
    }
    std::int32_t GetScheduleId() override { return m_inner->GetScheduleId(); }

private:
    std::unique_ptr<qmt_backup::CRestoreBackupBase> m_inner;
};

// Only type 8, the type that good.zip loads as, gets the scripted reader. For other types the
// factory returns null.
std::unique_ptr<qmt_backup::CRestoreBackupBase> MakeScriptedReader(const std::u16string& path, std::int32_t type)
{
    return type == 8 ? std::make_unique<CScriptedReader>(path, type) : nullptr;
}

// The service process is started once and shared by the tests of the suite, while each test gets
// its own client rig and temporary folder. Settings and reader factories thus start fresh per
// test, but the account is common, so tests give their schedules different names.
class RestoreBackupDlgTest : public ::testing::Test
{
protected:
    // Runs once before the first test. The application object comes first because Qt widgets
    // cannot exist without one, and the user is added here because adding it per test would repeat
    // the same account.
    static void SetUpTestSuite()
    {
        EnsureApplication();
        s_service = std::make_unique<CServiceProcess>(FindServer());
        s_service->AddUser(kRestoreOwner, kRestorePassword, "Planner");
    }
    // Releases the service with the suite; a static member would otherwise live until the program
    // exits.
    static void TearDownTestSuite() { s_service.reset(); }
    // The reader context is global and holds raw pointers into this test's rig. It is emptied
    // here, while the rig still exists, so nothing points into a destroyed one.
    void TearDown() override { qmt_backup_io::SetRestoreReaderContext({}); }

    void SetUp() override
    {
        rig = std::make_unique<ClientRig>(s_service->Url(), s_service->CaFile());
        // The tests compare the complete list of message boxes, so boxes about single requests are
        // switched off.
        rig->settings->SetBool("ShowRequestErrorMessage", false);
        rig->settings->SetBool("RestoreBackupShowProgressWindow", false);
        // The real readers are the default. A test that needs the scripted one replaces this on
        // its own rig, which the next test does not see.
        rig->client->restoreReaders = qmt_backup_io::CreateRestoreBackup;
        rig->client->restoreDriver = &qmt_backup_io::RestoreDriver();
        // Needs the rig's data and settings, so it follows the creation of the rig.
        qmt_backup_io::SetRestoreReaderContext({rig->data.get(), rig->settings.get(), u"6.0.0"});
        // The smallest archive that restores completely: one data entry and a description that
        // counts one.
        WriteBytes(folder.File("good.zip"),
                   BuildArchive({{"1.json", kRestoreChunk}, {"velmora.json", Description(1)}}));
    }

    // Leaves the new schedule open in the rig's client, which makes it the target of a following
    // restore. The returned id lets a test open the schedule again later.
    std::u16string CreateAndOpen(const std::u16string& name, bool sampleData)
    {
        return CreateAndOpenSchedule(*rig, name, sampleData);
    }

    static inline std::unique_ptr<CServiceProcess> s_service;
    std::unique_ptr<ClientRig> rig;
    CTempFolder folder;
};

TEST_F(RestoreBackupDlgTest, LoadedFileShowsDateTimeAndNote)
{
    // The time expected below is fixed, so the zone is fixed too; otherwise the result would
    // depend on the machine's zone.
    qmt_clock::CScopedTimeZone zone("UTC");
    // Set before the dialog runs: the dialog loads this file by itself on opening, and the step
    // below only looks at the result.
    rig->settings->SetString("RestoreBackupDlgInitBackupFilePath", folder.WideFile("good.zip").c_str());
    CRestoreBackupDlg dialog(rig->settings.get(), rig->client.get());
    RunScripted(dialog, [&](CRestoreBackupDlg& shown) {
        EXPECT_EQ(Text(shown, CRestoreBackupDlg::kPathText), QString::fromStdString(folder.File("good.zip")));
        // The month comes first in DateToDayNumber, so this is 1 May 2024. The expected text is
        // built with the user's own format and holds for any date format.
        EXPECT_EQ(Text(shown, CRestoreBackupDlg::kDateText),
                  QString::fromStdU16String(
                      FormatDate(DateToDayNumber(5, 1, 2024), qmt_toolkit::GetUserDateFormat().c_str())));
        // TTime counts minutes from midnight: 22 * 60 + 30 = 1350, which is 22:30.
        qmt_date_time::TTime time;
        time.minutes = 22 * 60 + 30;
        EXPECT_EQ(Text(shown, CRestoreBackupDlg::kTimeText),
                  QString::fromStdU16String(time.Format(qmt_toolkit::GetUserTimeFormat().c_str())));
        EXPECT_EQ(Text(shown, CRestoreBackupDlg::kNoteText), "Before the summer plan");
        EXPECT_TRUE(Enabled(shown, IDOK));
        EXPECT_EQ(shown.BackupType(), 8);
    });
}

// One dialog is used for all files. The bad ones come first, while nothing is loaded, so that the
// disabled OK button shows that none of them was accepted.
TEST_F(RestoreBackupDlgTest, FilesThatCannotBeRestoredSayWhy)
{
    struct Case
    {
        const char* name;
        std::string bytes; // empty: no file at all
        int message;
        const char* reason; // what the message says besides the file; "" for nothing
    };
    // Kept in memory so that one case can cut it. A zip archive ends with the record that leads to
    // its directory, and the 30 bytes dropped below take that part away.
    const std::string good = BuildArchive({{"1.json", kRestoreChunk}, {"velmora.json", Description(1)}});
    // The order matters: the position of a case numbers its file, and bad-1.zip, the plain text,
    // is used again after the loop. The last number in the damaged description's entry gives it a
    // wrong CRC.
    const Case cases[] = {
        {"missing file", "", 6485, "No such file or directory"},
        {"not a backup", "plain text", 6481, ""},
        {"damaged description",
         BuildArchive({{"1.json", kRestoreChunk}, {"velmora.json", Description(1), 8, 7u}}), 6486, "CRC"},
        {"backup cut short", good.substr(0, good.size() - 30), 6486, "cut short"},
        {"needs a newer program",
         BuildArchive({{"1.json", kRestoreChunk},
                       {"velmora.json", Description(1, R"(,"data_module_version_required": "99")")}}),
         6488, "needs data module version 99"},
    };
    CRestoreBackupDlg dialog(rig->settings.get(), rig->client.get());
    RunScripted(dialog, [&](CRestoreBackupDlg& shown) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The index is the distance of c from the start of the array, which works only because
            // the loop takes c by reference. The files are bad-0.zip to bad-4.zip.
            const std::string file = folder.File(std::string("bad-") + std::to_string(&c - cases) + ".zip");
            // Without bytes nothing is written, so the path names a file that does not exist.
            if (!c.bytes.empty())
                WriteBytes(file, c.bytes);
            // A new recorder for each case, so the list has to hold exactly this file's message.
            Answers answers;
            EXPECT_FALSE(shown.LoadBackupFile(qmt_unicode_lib::Utf8ToWide(file)));
            EXPECT_EQ(answers.ids, std::vector<int>{c.message});
            // Stops here when there is no text, since front() on an empty list is undefined.
            ASSERT_EQ(answers.texts.size(), 1);
            EXPECT_TRUE(answers.texts.front().contains(QString::fromStdString(file)))
                << "the message names the file";
            EXPECT_TRUE(answers.texts.front().contains(QString::fromUtf8(c.reason)))
                << "the message says why: " << answers.texts.front().toStdString();
            EXPECT_FALSE(Enabled(shown, IDOK)) << "nothing was loaded";
        }
        // A good file, then a bad one: the good one stays.
        EXPECT_TRUE(shown.LoadBackupFile(folder.WideFile("good.zip")));
        Answers answers;
        // Dropping takes another way in than LoadBackupFile but must give the same message and
        // keep the loaded file, its path and the enabled OK button.
        shown.OnDropFiles({QString::fromStdString(folder.File("bad-1.zip"))});
        EXPECT_EQ(answers.ids, std::vector<int>{6481});
        EXPECT_EQ(Text(shown, CRestoreBackupDlg::kPathText), QString::fromStdString(folder.File("good.zip")));
        EXPECT_TRUE(Enabled(shown, IDOK));
    });
}

TEST_F(RestoreBackupDlgTest, SkipFlagEnablesTheDateAndNoChangesNothing)
{
    rig->settings->SetString("RestoreBackupDlgInitBackupFilePath", folder.WideFile("good.zip").c_str());
    CRestoreBackupDlg dialog(rig->settings.get(), rig->client.get());
    std::vector<int> errors; // a restore tried without a schedule fails
    // Set before RunScripted, which leaves a lambda alone. Errors are collected here and checked
    // at the end instead of failing at once.
    dialog.showRestoreError = [&](int stringId, const QString&, const QString&) {
        errors.push_back(stringId);
    };
    const int end = RunScripted(dialog, [&](CRestoreBackupDlg& shown) {
        // The rig is new and has no stored skip flag, so the date controls start disabled.
        for (int id : {CRestoreBackupDlg::kMinimumDateEdit, CRestoreBackupDlg::kMinimumDateLabel,
                       CRestoreBackupDlg::kCalendarButton})
            EXPECT_FALSE(Enabled(shown, id)) << id;
        // setChecked changes the box but is no click for Qt, so the command that a real click
        // would send is routed by hand. Without it the dialog would not enable the date controls.
        shown.Control<QAbstractButton>(CRestoreBackupDlg::kSkipDataCheck)->setChecked(true);
        shown.RouteCommand(CRestoreBackupDlg::kSkipDataCheck, BN_CLICKED);
        EXPECT_TRUE(Enabled(shown, CRestoreBackupDlg::kMinimumDateEdit));
        EXPECT_TRUE(Enabled(shown, CRestoreBackupDlg::kCalendarButton));
        shown.Control<QDateEdit>(CRestoreBackupDlg::kMinimumDateEdit)->setDate(QDate(2024, 3, 1));

        // With the flag set the question is 6456, which names the minimum date, so a user sees
        // from when on data is restored. Without the flag it is 6455.
        Answers no(IDNO);
        EXPECT_TRUE(shown.ClickControl(IDOK));
        EXPECT_EQ(no.ids, std::vector<int>{6456});
        EXPECT_TRUE(no.texts.front().contains(QString::fromStdU16String(
            FormatDate(DateToDayNumber(3, 1, 2024), qmt_toolkit::GetUserDateFormat().c_str()))));
        // An end code of 0 means that the dialog has not ended.
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";

        // Restoring replaces the schedule's data: Enter answers no, with and
        // without the skip flag.
        for (const bool skip : {true, false}) {
            shown.Control<QAbstractButton>(CRestoreBackupDlg::kSkipDataCheck)->setChecked(skip);
            shown.RouteCommand(CRestoreBackupDlg::kSkipDataCheck, BN_CLICKED);
            // The recorder named no is still in scope here; the newer hook takes the question, as
            // enter.ids shows.
            Answers enter(kPressEnter);
            EXPECT_TRUE(shown.ClickControl(IDOK));
            EXPECT_EQ(enter.ids, std::vector<int>{skip ? 6456 : 6455});
            EXPECT_EQ(shown.GetEndCode(), 0) << "Enter restores nothing";
        }
    });
    // The step never ended the dialog, so RunScripted closed it with IDCANCEL.
    EXPECT_EQ(end, IDCANCEL);
    EXPECT_TRUE(errors.empty()) << "no restore was tried";
    // The flag was checked and a date entered above, so a dialog that stored them before asking
    // would fail here.
    EXPECT_FALSE(rig->settings->Exists("RestoreBackupDlgSkipData", false)) << "no is no change at all";
    EXPECT_FALSE(rig->settings->Exists("RestoreBackupDlgMinDate", false));
}

// Three clicks on Browse: the first file does not load, the second does and stores its folder, and
// the third shows where the chooser then starts.
TEST_F(RestoreBackupDlgTest, BrowseRemembersTheFolder)
{
    CRestoreBackupDlg dialog(rig->settings.get(), rig->client.get());
    // Starts from a copy of the present services, so only the file chooser is replaced.
    PlatformServices services = Services();
    std::vector<QString> started;
    // The files chosen one after the other: one that is no backup (its
    // folder is not remembered), then a backup twice.
    std::filesystem::create_directories(folder.Path() + "/other");
    WriteBytes(folder.Path() + "/other/plain.txt", "plain text");
    // Each click takes the first entry away. There must be at least as many entries as clicks,
    // since front() on an empty vector is undefined.
    std::vector<std::string> chosen = {folder.Path() + "/other/plain.txt", folder.File("good.zip"),
                                       folder.File("good.zip")};
    services.chooseFile = [&](const FileChooserRequest& request) {
        EXPECT_EQ(request.title, "Open backup");
        EXPECT_EQ(request.filter, "Backup files (*.zip *.xml *.txt);;All files (*)");
        // The folder offered to the chooser is the real subject of the test; the list is compared
        // after the dialog has closed.
        started.push_back(request.folder);
        const std::string next = chosen.front();
        chosen.erase(chosen.begin());
        return QString::fromStdString(next);
    };
    // Puts the scripted chooser in place for the rest of the test.
    CScopedServices scoped(services);
    // A remembered folder that is gone is not offered: the chooser starts
    // in the one proposal for file dialogs, an existing folder.
    const std::u16string gone = qmt_unicode_lib::Utf8ToWide(folder.Path() + "/gone/");
    rig->settings->SetString("LastBackupDirectory", gone.c_str());
    // One recorder for all three clicks. Only the first may add a message.
    Answers answers;
    RunScripted(dialog, [&](CRestoreBackupDlg& shown) {
        EXPECT_TRUE(shown.ClickControl(CRestoreBackupDlg::kBrowseButton));
        EXPECT_EQ(answers.ids, std::vector<int>{6481});
        EXPECT_EQ(std::u16string(rig->settings->GetSetting("LastBackupDirectory", false)->GetString(u"")), gone)
            << "a file that did not load leaves the folder as it was";
        // The chooser still starts in the proposed folder here, because the failed load stored
        // nothing. Only after this file loads does the next click start in its folder.
        EXPECT_TRUE(shown.ClickControl(CRestoreBackupDlg::kBrowseButton));
        EXPECT_TRUE(shown.ClickControl(CRestoreBackupDlg::kBrowseButton));
    });
    // The stored folder keeps its trailing slash.
    EXPECT_EQ(std::u16string(rig->settings->GetSetting("LastBackupDirectory", false)->GetString(u"")),
              qmt_unicode_lib::Utf8ToWide(folder.Path() + "/"));
    EXPECT_EQ(started, (std::vector<QString>{ProposedFolder(QString()), ProposedFolder(QString()),
                                             QString::fromStdString(folder.Path() + "/")}));
}

// A full round trip: a schedule with sample data is written to a backup, restored through the
// dialog into an empty schedule and then read back from the service.
TEST_F(RestoreBackupDlgTest, RestoreRunsAndEndsWithOk)
{
    ASSERT_EQ(rig->client->Login(qmt_unicode_lib::Utf8ToWide(kRestoreOwner).c_str(),
                                 qmt_unicode_lib::Utf8ToWide(kRestorePassword).c_str(), false),
              0);
    CreateAndOpen(u"Dialog source", true);
    qmt_backup_io::ScheduleBackupParameters parameters;
    parameters.data = rig->data.get();
    parameters.path = folder.WideFile("source.zip");
    // The backup takes the schedule that is open now, the source. It has to be written before the
    // target is created, because CreateAndOpen changes the open schedule and the rig's data.
    parameters.schedule = rig->client->GetOpenSchedule();
    parameters.backupNote = u"Made by the test";
    ASSERT_TRUE(qmt_backup_io::WriteScheduleBackup(parameters));
    // Created without sample data and left open, so the restore goes into it and its employees can
    // only come from the backup.
    const std::u16string target = CreateAndOpen(u"Dialog target", false);

    rig->settings->SetString("RestoreBackupDlgInitBackupFilePath", folder.WideFile("source.zip").c_str());
    CRestoreBackupDlg dialog(rig->settings.get(), rig->client.get());
    // A restore that fails says so here, not in a window that nobody closes.
    std::vector<int> errors;
    // Has to be set before RunScripted, which would otherwise install its own failing handler.
    dialog.showRestoreError = [&](int stringId, const QString&, const QString&) {
        errors.push_back(stringId);
    };
    Answers answers;
    const int end = RunScripted(dialog, [&](CRestoreBackupDlg& shown) {
        EXPECT_EQ(Text(shown, CRestoreBackupDlg::kNoteText), "Made by the test");
        EXPECT_TRUE(shown.ClickControl(IDOK));
    });
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(end, IDOK);
    // First the confirmation without the skip flag, then the message of success.
    EXPECT_EQ(answers.ids, (std::vector<int>{6455, 6470}));
    // After a yes the flag is stored even though it is off; after a no it is not stored at all.
    EXPECT_TRUE(rig->settings->Exists("RestoreBackupDlgSkipData", false));
    // Opens the target again so that the count below comes from the service and not from data
    // still in memory.
    ASSERT_EQ(rig->client->OpenSchedule(target.c_str(), u"", -1), 0);
    EXPECT_EQ(rig->data->GetEmployees()->GetCount(), 20);
}

// Both archives load in the dialog, because their descriptions are sound. The damage lies in the
// data entries and shows only after the user has confirmed.
TEST_F(RestoreBackupDlgTest, FailedRestoreShowsTheErrorAndStaysOpen)
{
    ASSERT_EQ(rig->client->Login(qmt_unicode_lib::Utf8ToWide(kRestoreOwner).c_str(),
                                 qmt_unicode_lib::Utf8ToWide(kRestorePassword).c_str(), false),
              0);
    CreateAndOpen(u"Damaged target", false);
    // Damage found once the restore reads the data: the message says what
    // the log says.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"data entry with a bad CRC",
         BuildArchive({{"1.json", kRestoreChunk, 8, 99u}, {"velmora.json", Description(1)}}), "CRC"},
        {"an employee id twice",
         BuildArchive({{"1.json", R"({"employee": {"c": [{"id": 101, "lastname": "Adams"}]}})"},
                       {"2.json", R"({"employee": {"c": [{"id": 101, "lastname": "Other"}]}})"},
                       {"velmora.json", Description(2)}}),
         "Repeated employee ID: 101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file before its dialog is created, so the dialog loads the
        // new content on opening.
        WriteBytes(folder.File("damaged.zip"), c.bytes);
        rig->settings->SetString("RestoreBackupDlgInitBackupFilePath",
                                 folder.WideFile("damaged.zip").c_str());
        CRestoreBackupDlg dialog(rig->settings.get(), rig->client.get());
        std::vector<int> errors;
        QStringList reasons;
        dialog.showRestoreError = [&](int stringId, const QString&, const QString& reason) {
            errors.push_back(stringId);
            reasons << reason;
        };
        Answers answers;
        RunScripted(dialog, [&](CRestoreBackupDlg& shown) {
            EXPECT_TRUE(shown.ClickControl(IDOK));
            EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
        });
        // Both kinds of damage end in 6486, the form of 6482 that has room for a reason. The
        // reason text tells them apart.
        EXPECT_EQ(errors, std::vector<int>{6486});
        ASSERT_EQ(reasons.size(), 1);
        EXPECT_TRUE(reasons.front().contains(QString::fromUtf8(c.reason))) << reasons.front().toStdString();
        EXPECT_EQ(answers.ids, std::vector<int>{6455});
        EXPECT_TRUE(rig->LogContains(u"RestoreBackup failed for file"));
        // The log belongs to the rig and spans both cases, so the reason is looked for as well as
        // the general line.
        EXPECT_TRUE(rig->LogContains(qmt_unicode_lib::Utf8ToWide(c.reason)));
    }
}

// The archive has two data entries but its description counts one. The restore succeeds with the
// first and has to report the second.
TEST_F(RestoreBackupDlgTest, RestoreThatLeftSomethingOutSaysWhat)
{
    ASSERT_EQ(rig->client->Login(qmt_unicode_lib::Utf8ToWide(kRestoreOwner).c_str(),
                                 qmt_unicode_lib::Utf8ToWide(kRestorePassword).c_str(), false),
              0);
    const std::u16string target = CreateAndOpen(u"Partial target", false);
    // A data entry past the description's count is not restored.
    WriteBytes(
        folder.File("partial.zip"),
        BuildArchive(
            {{"1.json", kRestoreChunk},
             {"2.json", R"({"workplace": {"c": [{"id": 2,"name": "Ward 2"},{"id": 3,"name": "Ward 3"}]}})"},
             {"velmora.json", Description(1)}}));
    rig->settings->SetString("RestoreBackupDlgInitBackupFilePath", folder.WideFile("partial.zip").c_str());
    // Turns off the plain message of success. The report of what was left out has to appear all
    // the same.
    rig->settings->SetBool("RestoreBackupDlgShowSuccessMessage", false);
    CRestoreBackupDlg dialog(rig->settings.get(), rig->client.get());
    Answers answers;
    const int end =
        RunScripted(dialog, [&](CRestoreBackupDlg& shown) { EXPECT_TRUE(shown.ClickControl(IDOK)); });
    EXPECT_EQ(end, IDOK) << "the restore took place";
    // Stops on a mismatch, because texts[1] below needs a second message.
    ASSERT_EQ(answers.ids, (std::vector<int>{6455, 6472})) << "told although success messages are off";
    EXPECT_TRUE(
        answers.texts[1].contains("The data entry 2.json lies beyond the 1 data entries that the backup "
                                  "description counts; its 2 items were not restored."))
        << answers.texts[1].toStdString();
    EXPECT_TRUE(rig->LogContains(u"left out: The data entry 2.json"));
    ASSERT_EQ(rig->client->OpenSchedule(target.c_str(), u"", -1), 0);
    // Only Ward 1 from 1.json arrived. With the two workplaces of 2.json the count would be 3.
    EXPECT_EQ(rig->data->GetWorkplaces()->GetCount(), 1);
}

// The skip flag decides the minimum date the restore gets: the date shown
// when the flag is set (kept for the next time with the flag), none (1)
// when it is cleared, which keeps the date stored before. The dialog opens
// with the flag and the date kept.
TEST_F(RestoreBackupDlgTest, SkipFlagGivesTheMinimumDateAndIsKept)
{
    ASSERT_EQ(rig->client->Login(qmt_unicode_lib::Utf8ToWide(kRestoreOwner).c_str(),
                                 qmt_unicode_lib::Utf8ToWide(kRestorePassword).c_str(), false),
              0);
    // Replaces the factory for this rig only; its reader records the minimum date and, with a
    // result of 0, lets the upload run for real.
    rig->client->restoreReaders = MakeScriptedReader;
    ScriptedRestore::uploadResult = 0;
    // The test turns these numbers into dates with fromJulianDay, so they count as Julian days: 1
    // March 2024 is 2460371.
    const DayNumber kept = DateToDayNumber(5, 5, 2023);
    const DayNumber chosen = DateToDayNumber(3, 1, 2024);
    // The first case opens with the flag off and sets it: the restore gets 1 March 2024, and that
    // date is stored. The second opens with it on and clears it: the restore gets 1, and 5 May
    // 2023 stays stored although the edit field shows another date.
    const struct
    {
        bool keptSkip;
        bool skip;
        std::int32_t minimumDate; // as the restore gets it
        DayNumber storedDate;
    } cases[] = {
        {false, true, static_cast<std::int32_t>(chosen), chosen},
        {true, false, 1, kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skip ? "skipping" : "not skipping");
        CreateAndOpen(c.skip ? u"Skip target" : u"Whole target", false);
        rig->settings->SetBool("RestoreBackupDlgSkipData", c.keptSkip);
        rig->settings->SetDate("RestoreBackupDlgMinDate", static_cast<std::int32_t>(kept));
        rig->settings->SetString("RestoreBackupDlgInitBackupFilePath", folder.WideFile("good.zip").c_str());
        // Reset for each case, so a restore that never opens the file cannot pass with the value
        // of the case before.
        ScriptedRestore::minimumDateSeen = -1;
        CRestoreBackupDlg dialog(rig->settings.get(), rig->client.get());
        Answers answers;
        const int end = RunScripted(dialog, [&](CRestoreBackupDlg& shown) {
            auto* check = shown.Control<QAbstractButton>(CRestoreBackupDlg::kSkipDataCheck);
            auto* edit = shown.Control<QDateEdit>(CRestoreBackupDlg::kMinimumDateEdit);
            // A failed ASSERT leaves only this lambda. The dialog is then cancelled, and the check
            // for IDOK below fails as well.
            ASSERT_TRUE(check && edit);
            // Checked before anything is changed, since these are the values that the dialog took
            // from the settings on opening.
            EXPECT_EQ(check->isChecked(), c.keptSkip) << "the flag kept";
            EXPECT_EQ(edit->date(), QDate::fromJulianDay(kept)) << "the date kept";
            check->setChecked(c.skip);
            shown.RouteCommand(CRestoreBackupDlg::kSkipDataCheck, BN_CLICKED);
            // Set in both cases, also with the flag cleared, to show that the date is then neither
            // used nor stored.
            edit->setDate(QDate::fromJulianDay(chosen));
            EXPECT_TRUE(shown.ClickControl(IDOK));
        });
        EXPECT_EQ(end, IDOK);
        EXPECT_EQ(ScriptedRestore::minimumDateSeen, c.minimumDate);
        // The default is the opposite of the expected value, so a setting that was never written
        // cannot pass.
        EXPECT_EQ(rig->settings->GetSetting("RestoreBackupDlgSkipData", true)->GetBool(!c.skip), c.skip);
        EXPECT_EQ(rig->settings->GetSetting("RestoreBackupDlgMinDate", true)->GetDate(0),
                  static_cast<std::int32_t>(c.storedDate));
    }
}

// A restore whose upload the service refuses shows its error, and the
// refused request's result decides the end: a lost login, a missing
// schedule or one to reopen end the dialog with their codes for the host;
// any other result keeps it open. A cancelled restore says so and keeps the
// dialog open, without an error.
TEST_F(RestoreBackupDlgTest, RefusedRequestEndsTheDialogByItsResult)
{
    ASSERT_EQ(rig->client->Login(qmt_unicode_lib::Utf8ToWide(kRestoreOwner).c_str(),
                                 qmt_unicode_lib::Utf8ToWide(kRestorePassword).c_str(), false),
              0);
    rig->client->restoreReaders = MakeScriptedReader;
    rig->settings->SetString("RestoreBackupDlgInitBackupFilePath", folder.WideFile("good.zip").c_str());
    // Results 1, 2 and 3 end the dialog with 1001, 1002 and 1003, while 5 leaves the code at 0. A
    // cancel is no error: the error list stays empty and 6471 follows the confirmation.
    const struct
    {
        int upload; // the upload's request result, or a cancel
        int endCode;
        std::vector<int> errors;   // messages of the error task dialog
        std::vector<int> messages; // message boxes: the confirmation and what follows
    } cases[] = {
        {1, 1001, {6483}, {6455}},
        {2, 1002, {6483}, {6455}},
        {3, 1003, {6483}, {6455}},
        {5, 0, {6483}, {6455}},
        {ScriptedRestore::kCancel, 0, {}, {6455, 6471}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upload);
        // The result is part of the name, so each case restores into its own schedule, such as
        // "Refusing target 5".
        CreateAndOpen(u"Refusing target " + qmt_unicode_lib::Utf8ToWide(std::to_string(c.upload)), false);
        // The reader looks at this when it uploads, so it has to be set before OK is clicked.
        ScriptedRestore::uploadResult = c.upload;
        CRestoreBackupDlg dialog(rig->settings.get(), rig->client.get());
        std::vector<int> errors;
        dialog.showRestoreError = [&](int stringId, const QString&, const QString&) { errors.push_back(stringId); };
        Answers answers;
        RunScripted(dialog, [&](CRestoreBackupDlg& shown) {
            EXPECT_TRUE(shown.ClickControl(IDOK));
            // Read inside the step, because RunScripted turns a code of 0 into IDCANCEL and would
            // hide that the dialog stayed open.
            EXPECT_EQ(shown.GetEndCode(), c.endCode);
        });
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(answers.ids, c.messages);
    }
    // The static outlives this test, and a later one that uses the scripted reader would have its
    // upload refused.
    ScriptedRestore::uploadResult = 0;
}

// Plain functions from result to message and end code, checked without the fixture, so no service
// or dialog is needed here.
TEST(RestoreBackupRules, MessagesAndEndCodes)
{
    using namespace qmt_backup_io;
    // Loading reports 1 and 9 with the same message, 6481.
    const std::pair<int, int> loads[] = {{7, 6480}, {9, 6481}, {11, 6482}, {12, 6484}, {1, 6481}};
    for (auto [result, message] : loads)
        EXPECT_EQ(LoadFailureMessage(result), message) << result;
    // The mapping differs from loading: 9 gives 6481 there but 6483 here, so the two functions
    // cannot be merged.
    const std::pair<int, int> restores[] = {{7, 6480},  {8, 6482}, {11, 6482},
                                            {12, 6484}, {5, 6483}, {9, 6483}};
    for (auto [result, message] : restores)
        EXPECT_EQ(RestoreFailureMessage(result), message) << result;
    // Gives the variant of a message that also names a reason. 6481 has none and comes back
    // unchanged, which is why the plain text file above is reported with 6481 itself.
    const std::pair<int, int> reasoned[] = {
        {6480, 6485}, {6482, 6486}, {6483, 6487}, {6484, 6488}, {6481, 6481}};
    for (auto [message, withReason] : reasoned)
        EXPECT_EQ(MessageWithReason(message), withReason) << message;
    // Only 1, 2 and 3 end the dialog. For 5 and 0 the code is 0, which keeps it open.
    const std::pair<int, int> ends[] = {{1, 1001}, {2, 1002}, {3, 1003}, {5, 0}, {0, 0}};
    for (auto [result, code] : ends)
        EXPECT_EQ(EndCodeForRequestResult(result), code) << result;
    // A path that already ends in a slash is a folder and comes back whole; otherwise all after
    // the last slash is cut off.
    EXPECT_EQ(FolderOfPath(u"/home/ann/backups/"), u"/home/ann/backups/");
    EXPECT_EQ(FolderOfPath(u"/home/ann/b.zip"), u"/home/ann/");
    EXPECT_EQ(FolderOfPath(u"b.zip"), u"");
    // Turns format letters into Qt's: d and m become two digits, n and j have no leading zero, and
    // Y has four digits where y has two. F is not translated but quoted, so that Qt prints it as a
    // plain letter.
    const std::pair<std::u16string, std::u16string> formats[] = {{u"Y-m-d", u"yyyy-MM-dd"},
                                                                 {u"d.m.Y", u"dd.MM.yyyy"},
                                                                 {u"n/j/y", u"M/d/yy"},
                                                                 {u"", u"yyyy-MM-dd"},
                                                                 {u"d. F Y", u"dd. 'F' yyyy"}};
    for (const auto& [letters, qt] : formats)
        EXPECT_EQ(qmt_controls::QtDateFormat(letters), qt);
}

} // namespace
