// The diagnostics dialog: its categories and rows, and secrets on the command
// line masked on screen, in the clipboard and in the saved file.

#include <ApiRecords.h>
#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <Data.h>
#include <Dialog.h>
#include <ExtendedInfoDlg.h>
#include <JsonRead.h>
#include <MasterDataTestData.h>
#include <PlatformServices.h>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <Settings.h>
#include <gtest/gtest.h>

using namespace qmt_platform;
using namespace qmt_frame;

namespace {

// Each of these values also stands in the arguments that SetUp gives to the fixture. The masking
// test searches the screen, the clipboard and the file for them, so a value changed in one place
// must be changed in the other, or the search proves nothing.
constexpr const char16_t* kSecrets[] = {u"pa55-word", u"eyJ.token.sig", u"stored-pw", u"sealed-token",
                                        u"-dash-pass"};

// The arguments are joined with single blanks, and a masked value becomes eight asterisks whatever
// its length, so the output does not reveal how long it was.
TEST(ExtendedInfoDlg, MaskedCommandLine)
{
    struct Case
    {
        const char* name;
        std::vector<std::u16string> arguments;
        std::u16string expected;
    };
    // The cases fix how a waiting password switch finds its value. The flag -mu does not end the
    // wait, so the argument after it is masked. The switch -sid takes a value itself and ends the
    // wait, so A1 stays readable. An unknown word with a leading dash counts as the value. In a
    // setting line everything after the equals sign is replaced, including the blank before x,
    // while the text before it keeps its blanks.
    const Case cases[] = {
        {"password and token switches",
         {u"-u", u"ann@x.test", u"-p", u"pa55-word", u"-ts", u"eyJ.token.sig"},
         u"-u ann@x.test -p ******** -ts ********"},
        {"switch names in any case",
         {u"-P", u"pa55-word", u"-TS", u"eyJ.token.sig"},
         u"-P ******** -TS ********"},
        {"a flag between switch and value",
         {u"-p", u"-mu", u"pa55-word", u"-sid", u"A1"},
         u"-p -mu ******** -sid A1"},
        {"another value switch takes the place", {u"-p", u"-sid", u"A1"}, u"-p -sid A1"},
        {"a value that looks like a switch", {u"-p", u"-dash-pass", u"-mu"}, u"-p ******** -mu"},
        {"password and token settings",
         {u"-s", u"AutoLoginPassword=stored-pw", u"-s", u"LToken=sealed-token", u"-s",
          u"ServiceUrl=https://h"},
         u"-s AutoLoginPassword=******** -s LToken=******** -s ServiceUrl=https://h"},
        {"a setting line with a blank key part", {u"-s", u"+ DbPassword = x"}, u"-s + DbPassword =********"},
        {"plain parameters stay", {u"file.txt", u"-max"}, u"file.txt -max"},
        {"nothing", {}, u""},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the case name
    // tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(MaskedCommandLine(c.arguments), c.expected) << c.name;
}

// Holds the settings and the sources that the tests pass to BuildInfoCategories or to the dialog.
// Tests change them in place before the next build; gtest creates a new fixture for each test, so
// such changes do not carry over.
class ExtendedInfoDlgTest : public ::testing::Test
{
protected:
    // The application object comes first, because Qt widgets cannot be created without it.
    void SetUp() override
    {
        qmt_rest::test::EnsureApplication();
        qmt_controls::RegisterControlClasses();
        // The character U+E000 separates the two folders. Both end in a slash, so the rows can
        // show that it is removed.
        settings.SetString("ConfigDirectories", u"/etc/velmora/\xE000/home/ann/.config/QMT/Velmora 6/");
        settings.SetString("PluginDirectories", u"/opt/velmora/plugins/");
        settings.SetString("ConfigFiles", u"/etc/velmora/Velmora6.cfg");
        settings.SetString("ConfigFileOutput", u"/home/ann/.config/QMT/Velmora 6/Velmora6.cfg");
        // One less than the three log entries below, so the limit has something to cut.
        settings.SetInt("ExtendedInfoDlgMaxLogItemCount", 2);
        sources.programFolder = u"/opt/velmora/";
        // The second -p at the end has a value with a leading dash, the case most easily taken for
        // a switch.
        sources.arguments = {u"-u",  u"ann@x.test",          u"-p", u"pa55-word",
                             u"-ts", u"eyJ.token.sig",       u"-s", u"AutoLoginPassword=stored-pw",
                             u"-s",  u"LToken=sealed-token", u"-p", u"-dash-pass"};
        // Deliberately unsorted: the program's own file, two modules with the VM6 prefix and two
        // others, which CategoriesAndRows expects in a different order.
        sources.modulePaths = {u"/opt/velmora/Velmora6", u"/opt/velmora/zlib.so", u"/opt/velmora/VM6V.so",
                               u"/opt/velmora/VM6Data.so", u"/opt/velmora/Anchor.so"};
        // Newest first. The line break in the first text is there for the saved file, where an
        // entry has to stay on one line.
        sources.log = {
            {1700000000, u"newest\r\nsecond line"}, {1699999000, u"middle"}, {1699990000, u"oldest"}};
    }

    // Runs the dialog; `inspect` gets it initialised.
    void Run(const std::function<void(CExtendedInfoDlg&)>& inspect)
    {
        // The script has to exist before DoModal, which does not return until the dialog has
        // closed. The cast holds because the dialog opened below is a CExtendedInfoDlg.
        CModalScript script({[&](CDialog& base) {
            inspect(static_cast<CExtendedInfoDlg&>(base));
            // Reached even when an ASSERT in inspect fails, since that leaves only the inner
            // function. Without this click the modal loop would go on and the test would hang.
            base.ClickControl(IDCANCEL);
            return base.GetEndCode();
        }});
        CExtendedInfoDlg dialog(&settings, nullptr, sources);
        dialog.DoModal();
    }

    // Compares the displayed name with the resource string, so it works in whatever language the
    // resources are loaded. The result points into the given vector and is valid only as long as
    // that vector; null means that the category is absent.
    static const InfoCategory* Find(const std::vector<InfoCategory>& categories, int nameId)
    {
        for (const InfoCategory& category : categories) {
            if (category.name == FromQString(LoadResString(nameId)))
                return &category;
        }
        return nullptr;
    }

    CSettings settings;
    InfoSources sources;
};

// Passes null for the REST client, which is why the categories that depend on it are missing here.
TEST_F(ExtendedInfoDlgTest, CategoriesAndRows)
{
    const std::vector<InfoCategory> categories = BuildInfoCategories(&settings, nullptr, sources);
    // Not logged in and no schedule: their categories are absent.
    ASSERT_EQ(categories.size(), 5u);
    EXPECT_EQ(Find(categories, 9308), nullptr);
    EXPECT_EQ(Find(categories, 9301), nullptr);

    const InfoCategory* folders = Find(categories, 9300);
    ASSERT_NE(folders, nullptr);
    const std::u16string configLabel = FromQString(LoadResString(9351));
    const std::u16string pluginLabel = FromQString(LoadResString(9352));
    std::vector<std::vector<std::u16string>> rows;
    for (const InfoItem& item : folders->items) {
        rows.push_back(item.texts);
        EXPECT_EQ(item.kind, InfoKind::Folder);
    }
    // Stops the test before the fixed indexes below could run past the end. The five rows are the
    // program folder, the current folder, two configuration folders and one plugin folder.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][1], u"/opt/velmora") << "no trailing separator";
    // Labels are numbered from 1 when a setting names several folders; the single plugin folder
    // below keeps the bare label.
    EXPECT_EQ(rows[2], (std::vector<std::u16string>{configLabel + u" 1", u"/etc/velmora"}));
    EXPECT_EQ(rows[3],
              (std::vector<std::u16string>{configLabel + u" 2", u"/home/ann/.config/QMT/Velmora 6"}));
    EXPECT_EQ(rows[4], (std::vector<std::u16string>{pluginLabel, u"/opt/velmora/plugins"}))
        << "one: no number";

    // The configuration: the file written, then each file read, as files.
    const InfoCategory* configuration = Find(categories, 9304);
    ASSERT_NE(configuration, nullptr);
    rows.clear();
    for (const InfoItem& item : configuration->items) {
        rows.push_back(item.texts);
        EXPECT_EQ(item.kind, InfoKind::File);
    }
    // The first row comes from ConfigFileOutput and the second from ConfigFiles, so the two labels
    // must not be swapped.
    EXPECT_EQ(rows, (std::vector<std::vector<std::u16string>>{
                        {FromQString(LoadResString(9440)), u"/home/ann/.config/QMT/Velmora 6/Velmora6.cfg"},
                        {FromQString(LoadResString(9441)), u"/etc/velmora/Velmora6.cfg"}}));

    const InfoCategory* modules = Find(categories, 9303);
    ASSERT_NE(modules, nullptr);
    std::vector<std::u16string> names;
    for (const InfoItem& item : modules->items)
        names.push_back(item.texts[0]);
    // The program comes first, then the modules with the VM6 prefix, then the rest, with the names
    // in order inside each group.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Velmora6", u"VM6Data.so", u"VM6V.so", u"Anchor.so",
                                                  u"zlib.so"}));
    // The first text of a module row is the bare file name and the last one the full path.
    EXPECT_EQ(modules->items[0].texts.back(), u"/opt/velmora/Velmora6");
    EXPECT_EQ(modules->items[0].kind, InfoKind::File);

    // The log: the newest entries, as many as the setting says.
    const InfoCategory* log = Find(categories, 9306);
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->items.size(), 2u);
    EXPECT_EQ(log->items[1].texts[1], u"middle");
    // A negative limit means no limit, so all three entries appear, while 0 below shows none.
    settings.SetInt("ExtendedInfoDlgMaxLogItemCount", -1);
    // The temporary vector lives until the end of the statement, so the pointer from Find may be
    // used here but must not be stored.
    EXPECT_EQ(Find(BuildInfoCategories(&settings, nullptr, sources), 9306)->items.size(), 3u);
    settings.SetInt("ExtendedInfoDlgMaxLogItemCount", 0);
    EXPECT_TRUE(Find(BuildInfoCategories(&settings, nullptr, sources), 9306)->items.empty());
}

// A module's size in KiB is rounded to the nearest whole number; the
// schedule's role row follows the current user's rights.
TEST_F(ExtendedInfoDlgTest, ModuleSizesAndTheRoleOfTheCurrentUser)
{
    QTemporaryDir folder;
    // Pairs of bytes and expected KiB on both sides of a half: 1535 / 1024 is just under 1.5 and
    // gives 1, 1536 is exactly 1.5 and gives 2. Likewise 511 gives 0 and 512 gives 1, so halves
    // round up.
    const std::pair<int, int> sizes[] = {{1535, 1}, {1536, 2}, {511, 0}, {512, 1}};
    sources.modulePaths = {u"/opt/velmora/Velmora6"};
    for (const auto& [bytes, kib] : sizes) {
        QFile file(folder.path() + QStringLiteral("/m%1.so").arg(bytes));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        // Closing writes out the buffered bytes, so the file has its full size before the
        // categories are built.
        file.close();
        sources.modulePaths.push_back(FromQString(file.fileName()));
    }
    const std::vector<InfoCategory> categories = BuildInfoCategories(&settings, nullptr, sources);
    const InfoCategory* modules = Find(categories, 9303);
    ASSERT_NE(modules, nullptr);
    for (const auto& [bytes, kib] : sizes) {
        const std::u16string name = FromQString(QStringLiteral("m%1.so").arg(bytes));
        // Searched by name, because the category does not keep the order in which the paths were
        // added.
        const auto row = std::find_if(modules->items.begin(), modules->items.end(),
                                      [&](const InfoItem& item) { return item.texts[0] == name; });
        ASSERT_NE(row, modules->items.end()) << bytes;
        EXPECT_EQ(row->texts[3],
                  FromQString(FormatResString(9420, {QString::number(kib), QString::number(bytes)})))
            << bytes;
    }

    // Neither owner nor administrator: the role comes from the rights.
    struct COpenScheduleRest final : masterdata_test::CRecordingRest
    {
        qmt_rest::CApiSchedule schedule;
        // An open schedule is what makes category 9301 appear; CategoriesAndRows shows it absent
        // without one.
        bool IsScheduleOpen() override { return true; }
        qmt_rest_api::IApiSchedule* GetOpenSchedule() override { return &schedule; }
    } rest;
    const std::pair<std::int32_t, int> roles[] = {
        {qmt_data::RightsFull, 851}, {qmt_data::RightsReadOnly, 852}, {qmt_data::RightsRestricted, 853}};
    for (const auto& [rights, stringId] : roles) {
        qmt_data::CData data;
        data.SetCurrentUser(7, false, rights);
        // Points to an object of this loop pass only, so the categories are built and checked
        // before the pass ends.
        sources.data = &data;
        const std::vector<InfoCategory> withSchedule = BuildInfoCategories(&settings, &rest, sources);
        const InfoCategory* schedule = Find(withSchedule, 9301);
        ASSERT_NE(schedule, nullptr);
        ASSERT_FALSE(schedule->items.empty());
        // The role is expected as the last row of the category, a label followed by the role's
        // name.
        EXPECT_EQ(schedule->items.back().texts,
                  (std::vector<std::u16string>{FromQString(LoadResString(9377)),
                                               FromQString(LoadResString(stringId))}))
            << rights;
    }
    // The owner and an administrator have their role whatever the rights say.
    struct CRecordRest final : masterdata_test::CRecordingRest
    {
        qmt_rest_api::IApiSchedule* open = nullptr;
        bool IsScheduleOpen() override { return true; }
        qmt_rest_api::IApiSchedule* GetOpenSchedule() override { return open; }
    } recordRest;
    // Each members text is spliced into the schedule's JSON after the owner, hence the leading
    // comma. In the first case user 7 is the owner, whose id is 7. In the second, user 8 is not
    // the owner but a collaborator marked as admin.
    const struct
    {
        const char16_t* members;
        std::int32_t userId;
        int stringId;
    } owners[] = {
        {u"", 7, 858},
        {u",\"collaborator\": {\"id\": 3,\"schedule_id\": 4,\"email\": \"a@x\",\"admin\": true,\"user\": "
         u"{\"id\": 8,\"email\": \"a@x\"}}",
         8, 850},
    };
    for (const auto& owner : owners) {
        const qmt_rest::JsonPtr json = qmt_rest::ParseJson(
            u"{\"id\": 4,\"api_id\": \"abc\",\"name\": \"P\",\"owner\": {\"id\": 7,\"email\": \"o@x\"}" +
            std::u16string(owner.members) + u"}");
        qmt_rest::CApiSchedule schedule(json.get(), owner.userId);
        recordRest.open = &schedule;
        qmt_data::CData data;
        // Read-only rights alone would give string 852, as in the table above. Getting 858 or 850
        // therefore shows that ownership and the admin mark come before the rights.
        data.SetCurrentUser(7, false, qmt_data::RightsReadOnly);
        sources.data = &data;
        const std::vector<InfoCategory> categories = BuildInfoCategories(&settings, &recordRest, sources);
        const InfoCategory* category = Find(categories, 9301);
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->items.back().texts.back(), FromQString(LoadResString(owner.stringId)))
            << owner.stringId;
    }
    // The CData objects of the loops are gone, so the fixture must not keep a pointer to the last
    // one.
    sources.data = nullptr;
}

// The command line row shows no secret: not in the list, not in the
// clipboard, not in the saved file.
TEST_F(ExtendedInfoDlgTest, SecretsAreMaskedOnScreenInTheClipboardAndInTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Velmora6-Info.txt");
    // Stored in upper case to show that the dialog finds the remembered category without regard to
    // case.
    settings.SetString("ExtendedInfoDlgSelectedCategory", FromQString(LoadResString(9302).toUpper()).c_str());
    Run([&](CExtendedInfoDlg& dialog) {
        auto* list = dialog.Control<QListWidget>(1023);
        auto* rows = dialog.Control<CCustomListCtrl>(1019);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(list->currentItem()->text(), LoadResString(9302)) << "the category named in other case";

        // On screen.
        int commandLine = -1;
        // Column 1 holds the label and column 2 the value. If no label matches, the index stays -1
        // and the ASSERT below ends the inspection.
        for (int row = 0; row < rows->GetItemCount(); ++row) {
            if (rows->GetItemText(row, 1) == LoadResString(9403))
                commandLine = row;
        }
        ASSERT_GE(commandLine, 0);
        const QString shown = rows->GetItemText(commandLine, 2);
        EXPECT_TRUE(shown.contains(QStringLiteral("-u ann@x.test -p ********"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("AutoLoginPassword=********"))) << shown.toStdString();

        dialog.resize(900, 420);
        dialog.grab().save(QStringLiteral(VM_BINARY_FOLDER "/../tests/diagnostics.png"));

        // In the clipboard.
        rows->setCurrentItem(rows->topLevelItem(commandLine));
        EXPECT_FALSE(dialog.Control<QPushButton>(1004)->isEnabled()) << "nothing to show for a system row";
        ASSERT_TRUE(dialog.ClickControl(1003));
        const QString copied = QGuiApplication::clipboard()->text();
        // Compared with the text on screen, so the copy button must take the masked value and not
        // the original arguments.
        EXPECT_EQ(copied, shown);

        // In the file.
        ASSERT_TRUE(dialog.SaveTo(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(file.readAll());
        // Tabs separate the columns in the file, and the value has to be the same masked text as
        // on screen.
        EXPECT_TRUE(
            saved.contains(QStringLiteral("\t") + LoadResString(9403) + QStringLiteral("\t") + shown));
        for (const char16_t* secret : kSecrets) {
            EXPECT_FALSE(shown.contains(ToQString(secret))) << "screen";
            EXPECT_FALSE(copied.contains(ToQString(secret))) << "clipboard";
            EXPECT_FALSE(saved.contains(ToQString(secret))) << "file";
        }
        // A log text with a line break is one line; no extra text: the file
        // ends with the empty line after the last category.
        EXPECT_TRUE(saved.contains(QStringLiteral("\tnewest second line\n")));
        // The last entry is the middle one because the limit of 2 cuts the oldest.
        EXPECT_TRUE(saved.endsWith(QStringLiteral("\tmiddle\n\n")));
        EXPECT_EQ(settings.GetSetting("ExtendedInfoDlgSaveLastPath", false)->GetString(u""),
                  FromQString(path));

        // Folder rows are shown in the file manager; a path that does not
        // exist says so.
        dialog.SelectCategory(0);
        EXPECT_TRUE(dialog.Control<QPushButton>(1004)->isEnabled());
        rows->setCurrentItem(rows->topLevelItem(1)); // the current folder
        // A copy of the current services in which only openUrl is replaced, so the test records
        // the address and no file manager starts. CScopedServices puts the copy in place for the
        // rest of this block.
        PlatformServices services = Services();
        std::vector<QUrl> opened;
        services.openUrl = [&](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        CScopedServices scoped(services);
        qmt_rest::test::MessageRecorder messages;
        ASSERT_TRUE(dialog.ClickControl(1004));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir::currentPath()));
        // Relies on this folder not existing on the machine that runs the test.
        rows->setCurrentItem(rows->topLevelItem(2)); // /etc/velmora
        ASSERT_TRUE(dialog.ClickControl(1004));
        // The count is still 1, so the missing folder led to message 9340 and not to a second
        // opening.
        EXPECT_EQ(opened.size(), 1u);
        EXPECT_EQ(messages.ids, (std::vector<int>{9340}));
        // Leaves the dialog on the log category, whose name is then expected in the setting after
        // closing.
        list->setCurrentRow(list->count() - 1);
    });
    EXPECT_EQ(settings.GetSetting("ExtendedInfoDlgSelectedCategory", false)->GetString(u""),
              FromQString(LoadResString(9306)))
        << "the last category is remembered";

    // An extra text is the last line; a file that cannot be written says so.
    // Not remembering the category keeps the stored one.
    settings.SetString("ExtendedInfoDlgSaveExtraText", u"Ticket 4711");
    settings.SetBool("ExtendedInfoDlgRememberLastCategory", false);
    // Declared outside the dialog run so that the ids can be checked after it. The one expected id
    // belongs to the save into a missing folder; the save before it reports nothing.
    qmt_rest::test::MessageRecorder messages;
    Run([&](CExtendedInfoDlg& dialog) {
        ASSERT_TRUE(dialog.SaveTo(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().endsWith("\n\nTicket 4711\n"));
        EXPECT_FALSE(dialog.SaveTo(folder.path() + QStringLiteral("/missing/x.txt")));
        // Moves away from the stored category, so an unchanged setting afterwards shows that the
        // choice was really not remembered.
        dialog.SelectCategory(0);
    });
    EXPECT_EQ(messages.ids, (std::vector<int>{9480}));
    EXPECT_EQ(settings.GetSetting("ExtendedInfoDlgSaveLastPath", false)->GetString(u""), FromQString(path))
        << "a failed save keeps the last path";
    EXPECT_EQ(settings.GetSetting("ExtendedInfoDlgSelectedCategory", false)->GetString(u""),
              FromQString(LoadResString(9306)));

    // The save button asks for a text file in a save dialog that starts at
    // the last path; a cancelled choice writes nothing.
    std::vector<FileChooserRequest> asked;
    Run([&](CExtendedInfoDlg& dialog) {
        PlatformServices services = Services();
        // Keeps a copy of the request for the checks after the dialog has closed, and answers as a
        // user who cancels.
        services.chooseFile = [&](const FileChooserRequest& request) {
            asked.push_back(request);
            return QString();
        };
        CScopedServices scoped(services);
        ASSERT_TRUE(dialog.ClickControl(1147));
    });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, LoadResString(9462));
    // The folder field carries the whole path of the last successful save, file name included,
    // which the first run stored.
    EXPECT_EQ(asked[0].folder, path);
    EXPECT_EQ(asked[0].filter, LoadResString(9461));
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].defaultSuffix, LoadResString(9460));
}

} // namespace
