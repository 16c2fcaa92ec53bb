// The login dialog's e-mail history, the schedule list's columns and order,
// and the list dialog's selection and activation flow.

#include <ApiRecords.h>
#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <DayNumber.h>
#include <JsonRead.h>
#include <LoginDlg.h>
#include <LoginHistory.h>
#include <MessageBox.h>
#include <PasswordConfirmationDlgs.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <PlatformServices.h>
#include <ScheduleBackupDlg.h>
#include <SchedulesDlg.h>
#include <Settings.h>
#include <UpdatePasswordDlg.h>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace qmt_account;
using namespace qmt_platform;

namespace {

// The offscreen application with the resource library, and the toolkit's
// controls that the templates place.
void EnsureApplication()
{
    // Tests that open dialogs call this first; the tests of the history and of the schedule rows
    // work on settings and plain data and do without it.
    qmt_rest::test::EnsureApplication();
    qmt_controls::RegisterControlClasses();
}

std::vector<std::u16string> History(CSettings& settings)
{
    return LoadLoginEmailHistory(settings);
}

// The backup dialog's save dialog starts in the remembered folder while it
// exists, else in the documents folder, else in the home folder: always a
// folder that exists, so no part of it is offered as the file's name.
TEST(ScheduleBackupDialog, TheFileIsProposedInAnExistingFolder)
{
    EnsureApplication();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Both variables belong to the whole process, so their values are kept here and put back at
    // the end; later tests would otherwise look into a temporary folder that is already removed.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    // On a Linux desktop the file user-dirs.dirs under XDG_CONFIG_HOME can name another documents
    // folder. Pointing the variable at a path inside the new home keeps Documents under HOME as
    // the expected one.
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    const QString documents = home.path() + QStringLiteral("/Documents");
    const QString kept = home.path() + QStringLiteral("/backups");
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("backups")));
    const struct
    {
        const char* what;
        bool withDocuments;
        // Empty means that the setting is not written at all. A folder that exists must come back
        // exactly as remembered, with its closing slash, while the two fallbacks are expected
        // without one.
        QString remembered;
        QString proposed;
    } cases[] = {
        {"documents folder", true, QString(), documents},
        {"no documents folder", false, QString(), home.path()},
        {"remembered folder", false, kept + QStringLiteral("/"), kept + QStringLiteral("/")},
        {"remembered folder gone", true, home.path() + QStringLiteral("/gone/"), documents},
        {"remembered folder gone, no documents", false, home.path() + QStringLiteral("/gone/"), home.path()},
    };
    for (const auto& c : cases) {
        // The cases share one home folder, so each makes or removes Documents for itself; the
        // second case would otherwise still find the folder that the first one made.
        if (c.withDocuments)
            ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        else
            QDir(documents).removeRecursively();
        CSettings settings;
        if (!c.remembered.isEmpty())
            settings.SetString("LastBackupDirectory", FromQString(c.remembered).c_str());
        std::vector<FileChooserRequest> requests;
        // A copy of the current services, so that only the file chooser differs from what the
        // dialog normally gets.
        PlatformServices services = Services();
        services.chooseFile = [&](const FileChooserRequest& request) {
            requests.push_back(request);
            return QString(); // cancelled: the backup dialog stays open
        };
        // Declared after the list of requests, and so destroyed before it: the replaced chooser
        // captures that list by reference and must not stay installed once the list is gone.
        CScopedServices scoped(services);
        CScheduleBackupDlg dialog(nullptr, &settings, nullptr, {});
        // The function runs inside DoModal while the dialog is shown, and the code it returns is
        // what DoModal gives back. The script must therefore exist before DoModal is called.
        CModalScript script({[&](CDialog& shown) {
            shown.ClickControl(IDOK);
            // An end code of 0 means that the dialog has not been closed, so a cancelled file
            // choice must leave it at 0 until Cancel is clicked.
            EXPECT_EQ(shown.GetEndCode(), 0) << c.what;
            shown.ClickControl(IDCANCEL);
            return shown.GetEndCode();
        }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.what;
        ASSERT_EQ(requests.size(), 1u) << c.what;
        EXPECT_EQ(requests[0].folder, c.proposed) << c.what;
        EXPECT_TRUE(QFileInfo(requests[0].folder).isDir()) << c.what;
        // Cases without a remembered folder read the default given here, the empty text, which
        // equals their empty expected value. The others must still hold the old path, even when
        // that folder is gone.
        EXPECT_EQ(std::u16string(settings.GetSetting("LastBackupDirectory", true)->GetString(u"")),
                  FromQString(c.remembered))
            << c.what << ": nothing remembered without a chosen file";
    }
    qputenv("HOME", oldHome);
    // qgetenv gives an empty array for a variable that is not set, so an empty old value is
    // restored by unsetting. Setting it to an empty text would leave a variable that was not there
    // before.
    oldConfig.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(LoginHistory, AddressesMoveToTheFrontAndTheListIsCut)
{
    // The exact lists below hold only because the store starts without a history.
    CSettings settings;
    AddLoginEmailToHistory(settings, u"a@x.test");
    AddLoginEmailToHistory(settings, u"b@x.test");
    AddLoginEmailToHistory(settings, u"A@x.test");
    EXPECT_EQ(History(settings), (std::vector<std::u16string>{u"A@x.test", u"b@x.test", u"a@x.test"}))
        << "another letter case is another entry";
    // The entry in last place goes to the front and the other two keep their order: A, b, a
    // becomes a, A, b.
    AddLoginEmailToHistory(settings, u"a@x.test");
    EXPECT_EQ(History(settings), (std::vector<std::u16string>{u"a@x.test", u"A@x.test", u"b@x.test"}))
        << "moved, not repeated";

    // The maximum applies when an address is added: c goes in front of a, A, b, and the list of
    // four is then cut to its first two.
    settings.SetInt("LastLoginEmailMaxCount", 2);
    AddLoginEmailToHistory(settings, u"c@x.test");
    EXPECT_EQ(History(settings), (std::vector<std::u16string>{u"c@x.test", u"a@x.test"}));
    settings.SetInt("LastLoginEmailMaxCount", -1);
    // The 60 addresses differ in one character, from A (65) up to | (124), so none of them
    // replaces an earlier one. With the two entries left from the cut above they make 62.
    for (int i = 0; i < 60; ++i)
        AddLoginEmailToHistory(settings, u"n" + std::u16string(1, char16_t(u'A' + i)) + u"@x.test");
    EXPECT_EQ(History(settings).size(), 62u) << "a negative maximum never cuts";
    // Adding d makes 63 entries, and the default then drops the 13 oldest. The newest must be
    // among those kept, which is why the front is checked as well as the count.
    settings.Remove("LastLoginEmailMaxCount");
    AddLoginEmailToHistory(settings, u"d@x.test");
    EXPECT_EQ(History(settings).size(), 50u) << "the default keeps 50";
    EXPECT_EQ(History(settings).front(), u"d@x.test");
    // Zero is a real maximum, unlike a negative one: even the address just added is cut away.
    settings.SetInt("LastLoginEmailMaxCount", 0);
    AddLoginEmailToHistory(settings, u"e@x.test");
    EXPECT_TRUE(History(settings).empty());
}

TEST(LoginDialog, RefusesAnAddressWithoutAtAndKeepsThePasswordAsTyped)
{
    EnsureApplication();
    CSettings settings;
    // The history is one text setting with its addresses joined by the separator, so this value
    // must give the combo box two entries.
    settings.SetString("LastLoginEmail",
                       (std::u16string(u"one@x.test") + kLoginHistorySeparator + u"two@x.test").c_str());
    settings.SetBool("LoginDlgRememberMe", true);
    std::vector<int> boxes;
    // The hook records the string id of each message and answers OK. The comma runs push_back,
    // which returns nothing, and then yields the answer as the lambda's result.
    CScopedMessageBoxHook hook(
        [&](const MessageBoxRequest& request) { return boxes.push_back(request.stringId), IDOK; });
    CModalScript script({[&](CDialog& base) {
        // The script hands over the base class. The cast is valid because the one dialog opened
        // while this script is active is the login dialog.
        auto& dialog = static_cast<CLoginDlg&>(base);
        EXPECT_EQ(dialog.m_remember, 1) << "the box starts from the last dialog login";
        auto* box = dialog.Control<QComboBox>(1011);
        // A missing control counts as 0 entries, so the check fails with a message and no null
        // pointer is followed.
        EXPECT_EQ(box ? box->count() : 0, 2);
        dialog.m_email = u"  nobody  ";
        dialog.m_password = u"  pass  ";
        // Moves the two members into the controls, as in MFC. The click below works from what the
        // controls hold, so without this step the texts set above would not be the ones checked.
        dialog.UpdateData(false);
        // Control 1 is IDOK.
        dialog.ClickControl(1);
        EXPECT_EQ(boxes, std::vector<int>{6034});
        EXPECT_EQ(dialog.GetEndCode(), 0) << "still open";
        return IDCANCEL;
    }});
    CLoginDlg dialog(nullptr, &settings, {}, -1);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The blanks around the address are removed, but those around the password stay because they
    // can be part of it. Both members hold the values read at the refused click, although the
    // dialog was then cancelled.
    EXPECT_EQ(dialog.m_password, u"  pass  ");
    EXPECT_EQ(dialog.m_email, u"nobody");
    EXPECT_EQ(History(settings).size(), 2u) << "no login, no change";

    // The last argument is -1 to take the remember box from the settings, and 0 or 1 to fix it.
    // The setting is still true here, so the 0 can only come from the caller; it already holds
    // after construction, before the dialog is shown.
    CLoginDlg given(nullptr, &settings, u"me@x.test", 0);
    EXPECT_EQ(given.m_remember, 0) << "the caller's value wins";
}

// The show-password button carries icon 328 while the password is hidden
// and icon 327 while it shows, with the tool tip in place of words.
TEST(LoginDialog, ShowPasswordButtonShowsTheImageOfTheState)
{
    EnsureApplication();
    CSettings settings;
    // Brings the button's picture to the same pixel format as the two reference pictures, since
    // QImage's comparison takes images of different formats as unequal even when they look alike.
    const auto image = [](const QIcon& icon) {
        return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QImage hidden = QImage(ResourceEntryPath("icons", 328, "png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage shown = QImage(ResourceEntryPath("icons", 327, "png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(hidden.isNull());
    ASSERT_FALSE(shown.isNull());
    // With two equal pictures the checks below could not tell one state from the other.
    ASSERT_NE(hidden, shown);
    CModalScript script({[&](CDialog& dialog) {
        auto* edit = dialog.Control<QLineEdit>(1017);
        auto* button = dialog.Control<QPushButton>(1021);
        EXPECT_TRUE(edit != nullptr && button != nullptr);
        // The ASSERT macros return without a value and so cannot be used in a lambda that returns
        // a code. The missing control is reported by EXPECT above, and the script leaves before
        // using it.
        if (edit == nullptr || button == nullptr)
            return IDCANCEL;
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(image(button->icon()), hidden);
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_FALSE(button->toolTip().isEmpty());
        // Each click turns the echo mode and the icon over together; the second click must bring
        // back exactly the starting state.
        dialog.ClickControl(1021);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(image(button->icon()), shown);
        dialog.ClickControl(1021);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(image(button->icon()), hidden);
        return IDCANCEL;
    }});
    CLoginDlg dialog(nullptr, &settings, {}, -1);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// With a language library that has no pictures the button says in words
// what a click does: Show while the password is hidden, Hide while it shows.
TEST(LoginDialog, ShowPasswordButtonSaysItsStateInWordsWithoutItsImages)
{
    EnsureApplication();
    // The program's texts under a folder that holds no images.
    class CTextsOnly final : public qmt_app_api::IResourceModule
    {
    public:
        explicit CTextsOnly(qmt_app_api::IResourceModule* texts) : m_texts(texts) {}
        const char16_t* GetString(int id) override { return m_texts->GetString(id); }
        const char16_t* GetRoot() override { return u":/no-such-library"; }
        int Reserved() override { return 0; }

    private:
        qmt_app_api::IResourceModule* m_texts;
    };
    qmt_app_api::IResourceModule* program = CurrentResources();
    ASSERT_NE(program, nullptr);
    CSettings settings;
    CLoginDlg dialog(nullptr, &settings, {}, -1); // its template read from the program's library
    CTextsOnly textsOnly(program);
    // The switch comes after the dialog is built but before DoModal, so the template still comes
    // from the full library while the button looks for its pictures in one that has none.
    SetCurrentResources(&textsOnly);
    CModalScript script({[&](CDialog& login) {
        auto* button = login.Control<QPushButton>(1021);
        if (button == nullptr)
            return IDCANCEL;
        EXPECT_TRUE(button->icon().isNull());
        // The expected words are loaded while the replacement is current; it passes each string id
        // on to the program's library, so both sides read the same texts.
        EXPECT_EQ(button->text(), LoadResString(3001));
        login.ClickControl(1021);
        EXPECT_EQ(button->text(), LoadResString(3002));
        login.ClickControl(1021);
        EXPECT_EQ(button->text(), LoadResString(3001));
        return IDCANCEL;
    }});
    dialog.DoModal();
    // Put back before textsOnly goes out of scope, as the current library would otherwise point to
    // a destroyed local object.
    SetCurrentResources(program);
}

// The keep-as-collaborator option of the transfer is offered only when the
// owner has a collaborator record in the schedule; without it the option is
// hidden and off, whatever the caller set.
TEST(TransferDialog, KeepsTheOwnerAsCollaboratorOnlyWhenOffered)
{
    EnsureApplication();
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        CTransferScheduleOwnershipDlg dialog(nullptr);
        dialog.m_offerKeepOwner = offered;
        // Set in both rounds, so the round without the offer shows that the dialog itself clears a
        // value the caller asked for: 1 goes in and 0 comes out, even on Cancel.
        dialog.m_keepOwner = 1;
        CModalScript script({[&](CDialog& shown) {
            for (int id : {1461, 1466})
                EXPECT_EQ(shown.GetDlgItem(id)->isHidden(), !offered) << id;
            EXPECT_EQ(shown.Control<QCheckBox>(1466)->isChecked(), offered);
            return IDCANCEL;
        }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.m_keepOwner, offered ? 1 : 0);
    }
}

// The password-confirmed dialogs refuse missing input before anything is
// sent: each its own message, the focus on the control to mend, the dialog
// left open.
TEST(PasswordConfirmedDialogs, MissingInputIsRefusedWithTheControlToMend)
{
    EnsureApplication();
    struct Case
    {
        const char* what;
        // A function that builds the dialog, so that one table can mix the classes and each dialog
        // lives for a single round of the loop.
        std::function<std::unique_ptr<CPasswordConfirmationBaseDlg>()> make;
        const char* email; // for the transfer, nullptr otherwise
        int stringId;
        int focus;
    } cases[] = {
        {"delete schedule", [] { return std::make_unique<CDeleteScheduleDlg>(nullptr); }, nullptr, 11220,
         1017},
        {"leave schedule", [] { return std::make_unique<CDeleteScheduleCollaborationDlg>(nullptr); }, nullptr,
         11301, 1017},
        {"delete account", [] { return std::make_unique<CDeleteUserDlg>(nullptr); }, nullptr, 11820, 1017},
        {"transfer without an address",
         [] { return std::make_unique<CTransferScheduleOwnershipDlg>(nullptr); }, "  ", 6910, 1095},
        {"transfer to no address", [] { return std::make_unique<CTransferScheduleOwnershipDlg>(nullptr); },
         "nobody", 6911, 1095},
        {"transfer without a password",
         [] { return std::make_unique<CTransferScheduleOwnershipDlg>(nullptr); }, "new.owner@velmora.test",
         6912, 1017},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CPasswordConfirmationBaseDlg> dialog = c.make();
        qmt_rest::test::MessageRecorder boxes;
        // No case types a password, so the transfer cases also show the order of the checks. Two
        // blanks count as no address (6910), text without an @ is refused next (6911), and only a
        // usable address gets as far as the missing password (6912).
        CModalScript script({[&](CDialog& shown) {
            if (c.email != nullptr)
                shown.Control<QLineEdit>(1095)->setText(QString::fromUtf8(c.email));
            // If the focus already stood on the expected control, the check below would pass
            // without the dialog having moved it.
            shown.GetDlgItem(1429)->setFocus(); // away from both edits
            shown.ClickControl(IDOK);
            // Compares the whole list, so a second message after the first would also fail.
            EXPECT_EQ(boxes.ids, std::vector<int>{c.stringId});
            EXPECT_EQ(shown.focusWidget(), shown.GetDlgItem(c.focus));
            EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
            return IDCANCEL;
        }});
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    }
}

// The new password's minimum length, read at each OK: 6 without a setting;
// a password that is too short is refused before any request, with the
// minimum in the message and the focus on the new password.
TEST(PasswordUpdateDialog, ANewPasswordShorterThanTheMinimumIsRefused)
{
    EnsureApplication();
    const struct
    {
        const char* what;
        // Without a value the setting is left unwritten, which is not the same as 0: unset gives
        // the minimum of 6, while 0 lets even an empty password through.
        std::optional<int> minimum; // "SetPasswordDlgMinPasswordLength"
        const char* password;
        bool refused;
        const char* shown;
    } cases[] = {
        {"five characters without a setting", std::nullopt, "abcde", true, "6"},
        {"six characters without a setting", std::nullopt, "abcdef", false, ""},
        {"three characters, minimum 4", 4, "abc", true, "4"},
        {"an empty password, minimum 0", 0, "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSettings settings;
        if (c.minimum)
            settings.SetInt("SetPasswordDlgMinPasswordLength", *c.minimum);
        qmt_rest::test::MessageRecorder boxes;
        CModalScript script({[&](CDialog& shown) {
            shown.Control<QLineEdit>(1030)->setText(QString::fromUtf8(c.password));
            shown.ClickControl(IDOK);
            // Five characters are under the default of 6 and give message 6700; six are exactly
            // the minimum and give no message, so the limit itself is allowed.
            EXPECT_EQ(boxes.ids, c.refused ? std::vector<int>{6700} : std::vector<int>{});
            if (c.refused) {
                // The minimum must appear in the message as it was read, for example 4 when the
                // setting holds 4. Testing for an empty list first keeps back() from being called
                // on one.
                EXPECT_TRUE(!boxes.texts.empty() && boxes.texts.back().contains(c.shown));
                EXPECT_EQ(shown.focusWidget(), shown.GetDlgItem(1030));
            }
            return IDCANCEL;
        }});
        CUpdatePasswordDlg dialog(nullptr, &settings);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

ScheduleRow Row(std::int32_t id, std::u16string name, std::u16string state = u"Active",
                std::u16string owner = u"", std::optional<LastOpened> opened = std::nullopt)
{
    ScheduleRow row;
    row.id = id;
    // Only the last digit of the id is used, so ids 1 and 11 would share the text api1; the tests
    // keep to single digits.
    row.apiId = u"api" + std::u16string(1, char16_t(u'0' + id % 10));
    row.name = std::move(name);
    row.stateText = std::move(state);
    row.ownerText = std::move(owner);
    row.lastOpened = opened;
    return row;
}

// Takes the rows by value, so each call sorts its own copy and the caller can reuse one table for
// several orders.
std::vector<std::int32_t> Order(std::vector<ScheduleRow> rows, int kind, bool up)
{
    // A stable sort keeps rows that compare equal in their given order, so the result is fixed
    // even where the comparison does not decide.
    std::stable_sort(rows.begin(), rows.end(), [&](const ScheduleRow& a, const ScheduleRow& b) {
        return ScheduleRowBefore(a, b, kind, up, u"en");
    });
    std::vector<std::int32_t> ids;
    for (const ScheduleRow& row : rows)
        ids.push_back(row.id);
    return ids;
}

TEST(ScheduleList, ColumnsTextsAndOrder)
{
    CSettings settings;
    // The identifiers of the shown columns, in order. Below, switching on the schedule id adds 2
    // and switching off the description removes 5, which gives 0, 2, 4.
    EXPECT_EQ(VisibleScheduleColumns(settings), (std::vector<int>{0, 4, 5}));
    settings.SetBool("SchedulesDlgColumnScheduleID", true);
    settings.SetBool("SchedulesDlgColumnDescription", false);
    EXPECT_EQ(VisibleScheduleColumns(settings), (std::vector<int>{0, 2, 4}));
    // The direction of a first click on a column: ids start from the highest, names from the start
    // of the alphabet.
    EXPECT_FALSE(DefaultSortUp(ScheduleColumnScheduleID));
    EXPECT_TRUE(DefaultSortUp(ScheduleColumnName));

    ScheduleRow described = Row(1, u"x");
    described.description = u"Line one\r\nline two\nthree";
    // A line break of two characters becomes one blank, not two, so the cell stays on a single
    // line without gaps.
    EXPECT_EQ(ScheduleCellText(described, ScheduleColumnDescription, false, {}, {}),
              u"Line one line two three");
    ScheduleRow opened =
        Row(2, u"y", u"Active", u"", LastOpened{ParseDate(u"2024-03-05", u"Y-m-d"), 8 * 60 + 5, 7});
    // With the flag set, the text has a fixed form that includes the seconds and ignores the
    // formats passed in. A row that was never opened then gives a fixed early date, while the cell
    // as displayed stays empty.
    EXPECT_EQ(ScheduleCellText(opened, ScheduleColumnLastOpenedAt, true, {}, {}), u"2024-03-05 08:05:07");
    EXPECT_EQ(ScheduleCellText(Row(3, u"z"), ScheduleColumnLastOpenedAt, true, {}, {}),
              u"1899-12-31 00:00:00");
    EXPECT_EQ(ScheduleCellText(Row(3, u"z"), ScheduleColumnLastOpenedAt, false, {}, {}), u"");
    // Without the flag the caller's date and time formats are used, joined by a comma. The seconds
    // are left out because the time format does not ask for them.
    EXPECT_EQ(ScheduleCellText(opened, ScheduleColumnLastOpenedAt, false, u"d.m.Y", u"g:i A"),
              u"05.03.2024, 8:05 AM");

    // Same names: state, then owner, then last opened, then id decide; the
    // whole chain reverses in descending order.
    const std::vector<ScheduleRow> rows = {
        Row(5, u"plan"),
        Row(4, u"Plan", u"Inactive"),
        Row(3, u"plan", u"Active", u"zed"),
        Row(2, u"plan", u"Active", u"", LastOpened{ParseDate(u"2024-03-05", u"Y-m-d"), 0, 0}),
        Row(1, u"Alpha"),
    };
    // Alpha (1) leads by name and the inactive row (4) comes last by state. Of the three active
    // ones, 3 has an owner and follows those without, and 5 was never opened and so precedes 2.
    EXPECT_EQ(Order(rows, ScheduleColumnName, true), (std::vector<std::int32_t>{1, 5, 2, 3, 4}));
    EXPECT_EQ(Order(rows, ScheduleColumnName, false), (std::vector<std::int32_t>{4, 3, 2, 5, 1}));
    EXPECT_EQ(Order(rows, ScheduleColumnScheduleID, false), (std::vector<std::int32_t>{5, 4, 3, 2, 1}));
    // A schedule never opened comes before every opened one, ascending.
    EXPECT_EQ(Order(rows, ScheduleColumnLastOpenedAt, true).back(), 2);
}

// A schedule as the service sends it; the logged-in user is 7.
std::unique_ptr<qmt_rest::CApiSchedule> Schedule(std::int32_t id, const std::u16string& name, bool active,
                                                 std::int32_t ownerId = 7)
{
    // Ids are written as a single character, so id and ownerId must lie between 0 and 9; 10 would
    // give a colon and break the JSON.
    const std::u16string digit(1, char16_t(u'0' + id));
    const qmt_rest::JsonPtr json = qmt_rest::ParseJson(
        u"{\"id\": " + digit + u",\"api_id\": \"api" + digit + u"\",\"name\": \"" + name +
        u"\",\"active\": " + (active ? u"true" : u"false") + u",\"owner\": {\"id\": " +
        std::u16string(1, char16_t(u'0' + ownerId)) + u",\"email\": \"o@x.test\",\"name\": \"Olga\"}}");
    // The 7 is the logged-in user, so the default owner makes the schedule the user's own, and any
    // other ownerId makes it someone else's.
    return std::make_unique<qmt_rest::CApiSchedule>(json.get(), 7);
}

TEST(SchedulesDialog, SelectionSortingAndActivation)
{
    EnsureApplication();
    std::vector<std::unique_ptr<qmt_rest::CApiSchedule>> records;
    records.push_back(Schedule(1, u"Ward B", true));
    records.push_back(Schedule(2, u"Ward A", false));
    records.push_back(Schedule(3, u"Clinic", true));
    records.push_back(Schedule(4, u"Annex", false, 8));
    // The list holds plain pointers into the records, which own the objects and so must outlive
    // both dialogs.
    std::vector<qmt_rest_api::IApiSchedule*> list;
    for (auto& record : records)
        list.push_back(record.get());
    CSettings settings;
    std::vector<int> boxes;
    std::vector<int> defaults;
    int answer = IDNO;
    // The answer is captured by reference, so the script can change what the next question gets
    // while the dialog is open.
    CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
        boxes.push_back(request.stringId);
        defaults.push_back(request.defaultCode);
        return answer;
    });

    const auto names = [](CSchedulesDlg& dialog) {
        std::vector<std::u16string> out;
        for (const ScheduleRow& row : dialog.Rows())
            out.push_back(row.name);
        return out;
    };
    // One function for each dialog in the order they are opened: the first serves the first
    // DoModal below, the second serves the next.
    CModalScript script(
        {[&](CDialog& base) {
             auto& dialog = static_cast<CSchedulesDlg&>(base);
             EXPECT_EQ(names(dialog),
                       (std::vector<std::u16string>{u"Annex", u"Clinic", u"Ward A", u"Ward B"}));
             EXPECT_EQ(dialog.SelectedApiId(), u"api1") << "the preselected schedule";
             // The owner column: string 845 for the user's own schedules,
             // the owner's name and address for another's.
             for (const ScheduleRow& row : dialog.Rows())
                 EXPECT_EQ(row.ownerText, row.id == 4 ? u"Olga (o@x.test)" : ResString(845)) << row.id;
             auto* rows = dialog.Control<CCustomListCtrl>(1019);
             EXPECT_EQ(dialog.focusWidget(), rows) << "Enter opens the preselected schedule";
             EXPECT_TRUE(rows->HasGridLines());
             // A selection change while no control holds the focus gives it to Cancel.
             rows->clearFocus();
             rows->setCurrentItem(rows->topLevelItem(1));
             EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(IDCANCEL));
             rows->setCurrentItem(rows->topLevelItem(3));
             EXPECT_EQ(dialog.SelectedApiId(), u"api1");
             dialog.grab().save(QFileInfo(QStringLiteral(RESOURCE_LIBRARY)).absolutePath() +
                                "/../tests/schedules-dialog.png");

             // A click counts from one past the column's place in the list of shown columns: the
             // name, at place 0, is 1, and the id column, at place 1 once shown, is 2.
             dialog.OnColumnClick(1); // name again: descending
             EXPECT_EQ(names(dialog),
                       (std::vector<std::u16string>{u"Ward B", u"Ward A", u"Clinic", u"Annex"}));
             EXPECT_EQ(dialog.SelectedApiId(), u"api1") << "the selection survives";
             // The default passed here is the opposite of the expected value, so the check passes
             // only if the dialog really stored the new direction. The sort index below is read
             // with -1 for the same reason.
             EXPECT_FALSE(settings.GetSetting("SchedulesDlgSortSortUp", false)->GetBool(true));

             // Showing the id column and sorting by it: descending first.
             dialog.ToggleMenuCommand(32952);
             EXPECT_EQ(dialog.Columns(), (std::vector<int>{0, 2, 4, 5}));
             dialog.OnColumnClick(2);
             // Descending ids 4, 3, 2, 1 happen to give the alphabetical order too. The rows stood
             // in reverse alphabetical order before the click, so the change still proves the
             // sort.
             EXPECT_EQ(names(dialog),
                       (std::vector<std::u16string>{u"Annex", u"Clinic", u"Ward A", u"Ward B"}));
             dialog.OnColumnClick(2);
             EXPECT_EQ(names(dialog),
                       (std::vector<std::u16string>{u"Ward B", u"Ward A", u"Clinic", u"Annex"}));

             // Hiding the id column again falls back to the name, ascending.
             dialog.ToggleMenuCommand(32952);
             EXPECT_EQ(settings.GetSetting("SchedulesDlgSortIndex", false)->GetInt(-1), 0);
             EXPECT_EQ(names(dialog),
                       (std::vector<std::u16string>{u"Annex", u"Clinic", u"Ward A", u"Ward B"}));

             // An own inactive schedule asks first; No keeps the dialog open.
             auto* list = dialog.Control<CCustomListCtrl>(1019);
             // Row 2 is Ward A, which is inactive and belongs to user 7, the two conditions for
             // the question.
             list->setCurrentItem(list->topLevelItem(2));
             EXPECT_EQ(dialog.SelectedApiId(), u"api2");
             dialog.ClickControl(1);
             EXPECT_EQ(boxes, std::vector<int>{6830});
             EXPECT_EQ(defaults, std::vector<int>{IDNO}) << "Enter answers No";
             EXPECT_EQ(dialog.GetEndCode(), 0);
             // Yes, but the activation is not sent (no service): the dialog stays open.
             answer = IDYES;
             dialog.ClickControl(1);
             EXPECT_EQ(dialog.GetEndCode(), 0) << "a failed activation opens nothing";
             answer = IDNO;
             // Emptied because the refused and the failed attempt have both left their messages in
             // the list.
             boxes.clear();

             // Hiding inactive schedules while it is selected selects the first row.
             dialog.ToggleMenuCommand(32954);
             // Ward A and Annex are inactive and drop out. The selected Ward A is among them, so
             // the selection moves to Clinic, which is active and opens at the next click.
             EXPECT_EQ(names(dialog), (std::vector<std::u16string>{u"Clinic", u"Ward B"}));
             EXPECT_EQ(dialog.SelectedApiId(), u"api3");
             dialog.ClickControl(1);
             return dialog.GetEndCode();
         },
         [&](CDialog& base) {
             // An inactive schedule of another owner opens without a question.
             auto& dialog = static_cast<CSchedulesDlg&>(base);
             auto* list = dialog.Control<CCustomListCtrl>(1019);
             list->setCurrentItem(list->topLevelItem(0));
             EXPECT_EQ(dialog.SelectedApiId(), u"api4");
             boxes.clear();
             dialog.ClickControl(1);
             EXPECT_TRUE(boxes.empty());
             return dialog.GetEndCode();
         }});
    CSchedulesDlg dialog(nullptr, &settings, list);
    dialog.m_selectedApiId = u"api1";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_selectedApiId, u"api3");
    EXPECT_FALSE(std::u16string(settings.GetSetting("SchedulesDlgLastSize", false)->GetString(u"")).empty());

    // The first dialog stored the choice to hide inactive schedules. It must be undone here, or
    // Annex would be missing from the second dialog and row 0 would be Clinic.
    settings.SetBool("SchedulesDlgHideNotActiveSchedules", false);
    CSchedulesDlg second(nullptr, &settings, list);
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(second.m_selectedApiId, u"api4");
}

} // namespace
