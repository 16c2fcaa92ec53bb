// What the restore shows in windows of its own and what it leaves behind: the
// error window with the file and the reason in their places, the calendar
// button's picture and its date picker run to its end, a file of the oldest
// format taken like any other, each damaged data entry named with what is
// wrong with it, an entry said to begin at the directory refused, and no file
// left open by a reader, whatever it met.

#include "ZipFixture.h"

#include <Dialog.h>
#include <MessageBox.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <RestTestSupport.h>
#include <RestoreBackup6.h>
#include <RestoreBackupDlg.h>
#include <RestoreReaders.h>
#include <SimpleTaskDialog.h>
#include <Unicode.h>
#include <ZipException.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace backup_test;

constexpr char kWard[] = R"({"workplace": {"c": [{"id": 1,"name": "Ward 1","position": 1}]}})";

// The content of the task window that `show` opens, which is then closed.
QString ContentOfTheTaskWindow(const std::function<void()>& show)
{
    QString content;
    bool found = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* task = qobject_cast<CSimpleTaskDialog*>(widget);
            if (task && task->isVisible()) {
                found = true;
                content = task->GetContent();
                task->reject();
            }
        }
    });
    show();
    EXPECT_TRUE(found) << "no task window was shown";
    return content;
}

// The restore error as the planner reads it: the message with the file in
// its place and the reason (its markup and braces as plain text).
TEST(RestoreOwnWindows, TheRestoreErrorShowsTheFileAndTheReasonInTheirPlaces)
{
    qmt_rest::test::EnsureApplication();
    CRestoreBackupDlg dialog(nullptr, nullptr);
    ASSERT_TRUE(dialog.showRestoreError);
    const QString content = ContentOfTheTaskWindow(
        [&] { dialog.showRestoreError(6486, QStringLiteral("/tmp/plan & co.zip"), QStringLiteral("bad <b>{x}</b>")); });
    EXPECT_TRUE(content.startsWith(QStringLiteral("The backup \"/tmp/plan &amp; co.zip\" is damaged: bad &lt;b&gt;")))
        << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("The schedule is unchanged."))) << content.toStdString();
    EXPECT_FALSE(content.contains(QStringLiteral("<b>"))) << content.toStdString();
}

TEST(RestoreOwnWindows, TheCalendarButtonShowsItsPicture)
{
    qmt_rest::test::EnsureApplication();
    CRestoreBackupDlg dialog(nullptr, nullptr);
    qmt_platform::CModalScript script({[](CDialog& shown) {
        auto* calendar = shown.Control<QAbstractButton>(CRestoreBackupDlg::kCalendarButton);
        EXPECT_NE(calendar, nullptr);
        if (calendar)
            EXPECT_FALSE(calendar->icon().pixmap(16, 16).isNull());
        return qmt_platform::IDCANCEL;
    }});
    dialog.DoModal();
}

// The date picker behind the calendar button, run to its end: a date picked
// and confirmed becomes the minimum date, a cancelled picker leaves it.
TEST(RestoreOwnWindows, TheDatePickerSetsTheMinimumDateOnlyWhenConfirmed)
{
    qmt_rest::test::EnsureApplication();
    for (const auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        SCOPED_TRACE(button == QDialogButtonBox::Ok ? "confirmed" : "cancelled");
        CRestoreBackupDlg dialog(nullptr, nullptr);
        qmt_platform::CModalScript script({[&](CDialog& shown) {
            auto* edit = shown.Control<QDateEdit>(CRestoreBackupDlg::kMinimumDateEdit);
            EXPECT_NE(edit, nullptr);
            if (!edit)
                return qmt_platform::IDCANCEL;
            EXPECT_TRUE(shown.ClickControl(CRestoreBackupDlg::kSkipDataCheck));
            edit->setDate(QDate(2024, 1, 1));
            bool picked = false;
            QTimer::singleShot(0, [&] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* calendar = widget->isVisible() ? widget->findChild<QCalendarWidget*>() : nullptr;
                    auto* buttons = widget->findChild<QDialogButtonBox*>();
                    if (calendar && buttons) {
                        picked = true;
                        calendar->setSelectedDate(QDate(2024, 3, 15));
                        buttons->button(button)->click();
                    }
                }
            });
            EXPECT_TRUE(shown.ClickControl(CRestoreBackupDlg::kCalendarButton));
            EXPECT_TRUE(picked) << "no picker was shown";
            EXPECT_EQ(edit->date(), button == QDialogButtonBox::Ok ? QDate(2024, 3, 15) : QDate(2024, 1, 1));
            return qmt_platform::IDCANCEL;
        }});
        dialog.DoModal();
    }
}

// A reader of the oldest format (type 1) that takes the file.
class COldestFormat final : public qmt_backup::CRestoreBackupBase
{
public:
    COldestFormat(const std::u16string& path, std::int32_t type) : CRestoreBackupBase(path, type) {}
    void GetInfo(std::uint32_t& date, std::int32_t&, std::u16string&) override { date = 1; }
    void Open() override {}
    void Upload(std::int32_t) override {}
    std::int32_t GetScheduleId() override { return -1; }
};

std::unique_ptr<qmt_backup::CRestoreBackupBase> MakeOldestFormat(const std::u16string& path, std::int32_t type,
                                                                 const qmt_backup_io::RestoreReaderContext&)
{
    return std::make_unique<COldestFormat>(path, type);
}

// A loaded file of the oldest format is restored on OK like any other: the
// planner is asked to confirm (and here says no).
TEST(RestoreOwnWindows, AFileOfTheOldestFormatIsTakenOnOk)
{
    qmt_rest::test::EnsureApplication();
    qmt_rest::test::ClientRig rig;
    rig.client->restoreReaders = qmt_backup_io::CreateRestoreBackup;
    ASSERT_TRUE(qmt_backup_io::RegisterRestoreReader(1, MakeOldestFormat));
    CTempFolder folder;
    WriteBytes(folder.File("old.qv2"), "no archive: the oldest format's own text");
    CRestoreBackupDlg dialog(rig.settings.get(), rig.client.get());
    std::vector<int> asked;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        asked.push_back(request.stringId);
        return qmt_platform::IDNO;
    });
    qmt_platform::CModalScript script({[&](CDialog& shown) {
        auto& restore = static_cast<CRestoreBackupDlg&>(shown);
        EXPECT_TRUE(restore.LoadBackupFile(folder.WideFile("old.qv2")));
        EXPECT_EQ(restore.BackupType(), 1);
        EXPECT_TRUE(shown.ClickControl(qmt_platform::IDOK));
        return qmt_platform::IDCANCEL;
    }});
    dialog.DoModal();
    qmt_backup_io::UnregisterRestoreReader(1);
    EXPECT_EQ(asked, std::vector<int>{6455});
}

// Each data entry that is no set of created items by data type makes the
// backup damaged, and the reason says which entry and what is wrong.
TEST(RestoreOwnWindows, EachDamagedDataEntryIsNamedWithWhatIsWrong)
{
    const struct
    {
        const char* entry;
        const char* reason;
    } cases[] = {
        {R"([{"workplace": {"c": []}}])", "Data entry 1.json: The entry is not a JSON object."},
        {R"({"ward": {"c": []}})", "Data entry 1.json: The entry holds the unknown data type \"ward\"."},
        {R"({"workplace": {"c": [], "d": []}})",
         "Data entry 1.json: The items of \"workplace\" are not a list of created items."},
        {R"({"workplace": {"c": {}}})", "Data entry 1.json: The items of \"workplace\" are not a list of created items."},
        {R"({"workplace": {"c": [{"id": 1}, 2]}})", "Data entry 1.json: An item of \"workplace\" is not a JSON object."},
    };
    CTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        WriteBytes(folder.File("b.zip"), BuildArchive({{"1.json", c.entry}, {"velmora.json", Description(1)}}));
        qmt_backup_io::CRestoreBackup6 reader(folder.WideFile("b.zip"), u"6.0");
        std::string reason;
        try {
            reader.Open();
            reader.Read();
        } catch (const qmt_backup::CRestoreBackupException& e) {
            EXPECT_EQ(e.code, qmt_backup::CRestoreBackupException::DamagedFile);
            reason = qmt_unicode_lib::WideToUtf8(e.text, false);
        }
        EXPECT_EQ(reason, c.reason);
    }
}

// What reading a backup's description raises: "zip" or "restore" with the code.
std::string WhatGetInfoRaises(const std::string& path)
{
    qmt_backup_io::CRestoreBackup6 reader(qmt_unicode_lib::Utf8ToWide(path), u"6.0");
    std::uint32_t date = 0;
    std::int32_t minutes = 0;
    std::u16string note;
    try {
        reader.GetInfo(date, minutes, note);
    } catch (const ztk::CZipException& e) {
        return "zip " + std::to_string(e.code);
    } catch (const qmt_backup::CRestoreBackupException& e) {
        return "restore " + std::to_string(e.code);
    }
    return "nothing";
}

// An entry that the directory says begins at the directory's own start is
// refused as one said to begin beyond it is: no entry can lie there.
TEST(RestoreOwnWindows, AnEntryThatBeginsAtTheDirectoryIsRefusedAsOneBeyondIt)
{
    const std::string sound = BuildArchive({{"1.json", kWard}, {"velmora.json", Description(1)}});
    const auto read32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(sound[at])) | std::uint32_t(std::uint8_t(sound[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(sound[at + 2])) << 16 | std::uint32_t(std::uint8_t(sound[at + 3])) << 24;
    };
    // The end record (no comment) names the directory; the first header's
    // local header offset is its field at 42.
    const std::uint32_t directory = read32(sound.size() - 22 + 16);
    ASSERT_EQ(read32(directory), 0x02014b50u);
    const auto pointedAt = [&](std::uint32_t offset) {
        std::string bytes = sound;
        for (int i = 0; i < 4; ++i)
            bytes[directory + 42 + i] = static_cast<char>(offset >> (8 * i) & 0xFF);
        return bytes;
    };
    CTempFolder folder;
    WriteBytes(folder.File("at.zip"), pointedAt(directory));
    WriteBytes(folder.File("beyond.zip"), pointedAt(directory + 1));
    const std::string beyond = WhatGetInfoRaises(folder.File("beyond.zip"));
    EXPECT_NE(beyond, "nothing");
    EXPECT_EQ(WhatGetInfoRaises(folder.File("at.zip")), beyond);
}

std::size_t OpenFiles()
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// A reader that read a backup's description, or found none or a damaged
// one, leaves no file open once it is gone, and never closes a file that is
// not its own: a planner who looks at many files in the
// dialog would otherwise run out of them.
TEST(RestoreOwnWindows, AReaderLeavesNoFileOpen)
{
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a good backup", BuildArchive({{"1.json", kWard}, {"velmora.json", Description(1)}})},
        {"a damaged description", BuildArchive({{"1.json", kWard}, {"velmora.json", Description(1), 8, 7u}})},
        {"no backup", BuildArchive({{"1.json", kWard}})},
    };
    CTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.File("b.zip"), c.bytes);
        const std::size_t before = OpenFiles();
        int other = -1;
        {
            qmt_backup_io::CRestoreBackup6 reader(folder.WideFile("b.zip"), u"6.0");
            std::uint32_t date = 0;
            std::int32_t minutes = 0;
            std::u16string note;
            try {
                reader.GetInfo(date, minutes, note);
            } catch (const std::exception&) {
            }
            // Another file opened now may take the number the reader's file had.
            other = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            ASSERT_GE(other, 0);
        }
        EXPECT_NE(::fcntl(other, F_GETFD), -1) << "the reader closed another file";
        ::close(other);
        EXPECT_EQ(OpenFiles(), before);
    }
}

} // namespace
