// The import dialog with an import kind of the tests' own: the template file
// bytes, what a run's answer does to the dialog (only a post the service
// accepted ends it with OK), the dropped file, and the remembered page.

#include "ImportDlg.h"
#include "ProgramResources.h"
#include "SaveDialogScript.h"

#include <FakeSettings.h>
#include <EnterAnswer.h>
#include <MessageBox.h>
#include <PlatformServices.h>
#include <ProgressRun.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <WindowMessage.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vm_filters;

namespace {

// The tests' own import kind "names": its page answers the template header
// and records the file it is given; its run answers as the test sets.
struct NamesImport
{
    static inline std::u16string header = u"Last name\nFirst name\nPersonnel number";
    static inline std::u16string droppedFile;
    static inline int runReturn = 0;
    static inline int requestResult = 0;
    static inline int runs = 0;
    // Whether the run went on under a progress window of its own.
    static inline bool watched = false;
};

class CNamesPage final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        if (message->message == page_message::TemplateHeader) {
            auto* buffer = reinterpret_cast<char16_t*>(message->lParam);
            const std::size_t n = std::min<std::size_t>(NamesImport::header.size(), message->wParam);
            std::copy_n(NamesImport::header.begin(), n, buffer);
            buffer[n] = u'\0';
        } else if (message->message == page_message::SetImportFile) {
            NamesImport::droppedFile = reinterpret_cast<const char16_t*>(message->lParam);
        }
        message->result = 1;
        return true;
    }
};

qmt_app_api::WindowHandle MakeNamesPage(qmt_app_api::WindowHandle parent, int, int, char16_t names[512])
{
    const std::u16string folder = u"Staff", name = u"Names";
    std::copy(folder.begin(), folder.end(), names);
    std::copy(name.begin(), name.end(), names + 256);
    return new CNamesPage(static_cast<QWidget*>(parent));
}

int RunNames(int* requestResult, bool)
{
    ++NamesImport::runs;
    NamesImport::watched = qmt_controls::CProgressRun::Current() != nullptr;
    *requestResult = NamesImport::requestResult;
    return NamesImport::runReturn;
}

qmt_app_api::DataImportRegistration Record(const char16_t* name, qmt_app_api::CreatePageFunction create)
{
    qmt_app_api::DataImportRegistration record{};
    std::copy(name, name + std::char_traits<char16_t>::length(name), record.name);
    record.run = &RunNames;
    record.createPage = create;
    return record;
}

class ImportDlgTest : public ::testing::Test
{
protected:
    ImportDlgTest()
    {
        ProgramResources();
        NamesImport::runs = 0;
        NamesImport::droppedFile.clear();
        records = {Record(u"ImportNames", &MakeNamesPage), Record(u"ImportHidden", nullptr)};
        settings.SetBool("ImportDlgConfirmImport", false);
    }
    std::vector<qmt_app_api::DataImportRegistration*> Pointers() { return {&records[0], &records[1]}; }

    std::vector<qmt_app_api::DataImportRegistration> records;
    CFakeSettings settings;
};

} // namespace

TEST(ImportTemplate, TheColumnsAreOneDelimitedRow)
{
    struct Case
    {
        std::u16string header;
        std::u16string delimiter;
        std::uint32_t codePage;
        std::string bytes;
    };
    const Case cases[] = {
        {u"Last name\nFirst name", u"", 65001, "Last name\tFirst name\n"},
        {u"Last name\nFirst name", u";", 65001, "Last name;First name\n"},
        {u"A;B\nC", u";,", 65001, "\"A;B\";C\n"},
        {u"M\u00fcller", u";", 65001, "M\xc3\xbcller\n"},
        {std::u16string(u"A\0B", 3), u";", 65001, "A\n"}, // cut at the first zero
    };
    for (const Case& c : cases) {
        std::string bytes;
        ASSERT_TRUE(TemplateFileBytes(TemplateColumns(c.header), c.delimiter, c.codePage, bytes));
        EXPECT_EQ(bytes, c.bytes);
    }
    EXPECT_TRUE(TemplateColumns(u"").empty());
}

TEST_F(ImportDlgTest, OnlyAnImportTheServiceAcceptedEndsTheDialog)
{
    struct Case
    {
        int runReturn, requestResult;
        int endCode;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {0, 0, 1, {}},
        {6, 4, 0, {TextImportDuplicate}},
        {6, 1, 1001, {}},
        {6, 5, 0, {}},  // a failure the dialog shows nothing more for: nothing was imported
        {6, 77, 0, {}}, // a code nobody knows is no success either
        {3, 0, 0, {}},  // nothing posted
    };
    for (const Case& c : cases) {
        NamesImport::runReturn = c.runReturn;
        NamesImport::requestResult = c.requestResult;
        std::vector<int> messages;
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
            if (request.stringId != 0)
                messages.push_back(request.stringId);
            return static_cast<int>(qmt_platform::IDOK);
        });
        int endCode = -1;
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            auto* tree = dialog.Control<QTreeWidget>(CTreeParentDialog::TreeId);
            EXPECT_EQ(tree->topLevelItemCount(), 1) << "the import without a page is not offered";
            EXPECT_TRUE(dialog.GetDlgItem(CImportDlg::TemplateButtonId)->isEnabled());
            dialog.ClickControl(qmt_platform::IDOK);
            endCode = dialog.GetEndCode();
            return endCode != 0 ? endCode : int(qmt_platform::IDCANCEL);
        }});
        CImportDlg dialog(Pointers(), &settings);
        ASSERT_TRUE(dialog.HasTemplate());
        dialog.DoModal();
        EXPECT_EQ(endCode, c.endCode) << c.runReturn << "/" << c.requestResult;
        // The message box hook of the request results may add its own texts.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), int(TextImportDuplicate)),
                  std::count(c.messages.begin(), c.messages.end(), int(TextImportDuplicate)));
    }
}

// "Import the file now?" starts what the planner asked for: Enter answers
// Yes and the import runs, under a progress window with its Cancel.
TEST_F(ImportDlgTest, EnterOnTheQuestionRunsTheImport)
{
    settings.SetBool("ImportDlgConfirmImport", true);
    NamesImport::runReturn = 0;
    NamesImport::requestResult = 0;
    NamesImport::watched = false;
    std::vector<qmt_platform::MessageBoxRequest> asked;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        asked.push_back(request);
        return qmt_platform::AnswerAs(qmt_platform::kPressEnter, request);
    });
    int endCode = -1;
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        dialog.ClickControl(qmt_platform::IDOK);
        endCode = dialog.GetEndCode();
        return endCode != 0 ? endCode : int(qmt_platform::IDCANCEL);
    }});
    CImportDlg dialog(Pointers(), &settings);
    dialog.DoModal();
    ASSERT_EQ(asked.size(), 1u);
    if (const QString folder = qEnvironmentVariable("VM_FILTERS_SNAPSHOTS"); !folder.isEmpty()) {
        // The box the planner sees, Yes the button that Enter presses.
        const std::unique_ptr<QMessageBox> box = qmt_platform::MakeMessageBox(asked[0], nullptr);
        box->show();
        QApplication::processEvents();
        box->grab().save(QDir(folder).filePath(QStringLiteral("import-question.png")));
    }
    EXPECT_EQ(asked[0].stringId, TextConfirmImport);
    EXPECT_EQ(asked[0].buttons, qmt_platform::MessageButtons::YesNo);
    EXPECT_EQ(asked[0].defaultCode, int(qmt_platform::IDYES));
    EXPECT_EQ(NamesImport::runs, 1);
    EXPECT_TRUE(NamesImport::watched);
    EXPECT_EQ(endCode, 1);
}

// No runs nothing, and a dropped file goes to the page.
TEST_F(ImportDlgTest, DeclinedQuestionRunsNothingAndADropGoesToThePage)
{
    // Asked when the switch says so, and when nothing is configured.
    for (const int answer : {int(qmt_platform::IDNO), -1}) {
        if (answer == -1)
            settings.Remove("ImportDlgConfirmImport");
        else
            settings.SetBool("ImportDlgConfirmImport", true);
        NamesImport::runs = 0;
        NamesImport::droppedFile.clear();
        qmt_platform::CScopedMessageBoxHook hook([answer](const qmt_platform::MessageBoxRequest& request) {
            return qmt_platform::AnswerAs(answer == -1 ? int(qmt_platform::IDNO) : answer, request);
        });
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            auto& import = static_cast<CImportDlg&>(dialog);
            import.DropFiles({u"/data/first.csv", u"/data/second.csv", u"/data/third.csv"});
            dialog.ClickControl(qmt_platform::IDOK);
            EXPECT_EQ(dialog.GetEndCode(), 0) << answer;
            // The folder item: no page, so no template and no import.
            auto* tree = dialog.Control<QTreeWidget>(CTreeParentDialog::TreeId);
            QTreeWidgetItem* page = tree->currentItem();
            tree->setCurrentItem(tree->topLevelItem(0));
            EXPECT_FALSE(dialog.GetDlgItem(CImportDlg::TemplateButtonId)->isEnabled()) << answer;
            EXPECT_FALSE(dialog.GetDlgItem(qmt_platform::IDOK)->isEnabled()) << answer;
            tree->setCurrentItem(page);
            EXPECT_TRUE(dialog.GetDlgItem(CImportDlg::TemplateButtonId)->isEnabled()) << answer;
            dialog.ClickControl(qmt_platform::IDCANCEL);
            return dialog.GetEndCode();
        }});
        CImportDlg dialog(Pointers(), &settings);
        EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
        EXPECT_EQ(NamesImport::runs, 0) << answer;
        EXPECT_EQ(NamesImport::droppedFile, u"/data/first.csv") << "only the first dropped file";
        EXPECT_EQ(std::u16string(settings.GetSetting("ImportDlgLastChildWindow", false)->GetString(u"")),
                  u"ImportNames");
    }
}

// The template file in the configured delimiter and code page; a file that
// cannot be written is told with its path.
TEST_F(ImportDlgTest, TheTemplateFileHoldsThePagesColumns)
{
    const auto utf16 = [](const std::string& text) {
        std::string bytes = "\xFF\xFE";
        for (char c : text)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    struct Case
    {
        const char* what;
        const char16_t* delimiter;
        int codePage; // 0: not configured
        const char* file;
        std::string bytes; // empty: not written
    };
    const Case cases[] = {
        {"semicolons in UTF-8", u";", 0, "names.txt", "Last name;First name;Personnel number\n"},
        {"UTF-16", u",", 1200, "names.txt", utf16("Last name,First name,Personnel number\n")},
        {"a folder that is not there", u";", 0, "missing/names.txt", ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        settings.SetString("ImportFileDelimiter", c.delimiter);
        if (c.codePage != 0)
            settings.SetInt("ImportTemplateFileCodepage", c.codePage);
        else
            settings.Remove("ImportTemplateFileCodepage");
        std::vector<QString> messages;
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
            messages.push_back(QString::number(request.stringId) + " " + request.text);
            return static_cast<int>(qmt_platform::IDOK);
        });
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(static_cast<CImportDlg&>(dialog).WriteTemplate(path.toStdU16String()), !c.bytes.empty())
                << c.what;
            return int(qmt_platform::IDCANCEL);
        }});
        CImportDlg dialog(Pointers(), &settings);
        dialog.DoModal();
        QFile file(path);
        if (c.bytes.empty()) {
            EXPECT_FALSE(file.exists()) << c.what;
            ASSERT_EQ(messages.size(), 1u) << c.what;
            EXPECT_TRUE(messages[0].startsWith(QString::number(TextTemplateNotWritten) + " ")) << c.what;
            EXPECT_TRUE(messages[0].contains(path)) << c.what << ": the message names the file";
            continue;
        }
        EXPECT_TRUE(messages.empty()) << c.what;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(file.readAll().toStdString(), c.bytes) << c.what;
    }
}

// The template's save dialog belongs to the import dialog: it opens over it
// and keeps it waiting, as a save dialog, in the last import folder.
TEST_F(ImportDlgTest, TheTemplatesSaveDialogBelongsToTheImportDialog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    settings.SetString("ImportLastDirectory", folder.path().toStdU16String().c_str());
    std::vector<qmt_platform::FileChooserRequest> requests;
    qmt_platform::PlatformServices services = qmt_platform::Services();
    services.chooseFile = [&](const qmt_platform::FileChooserRequest& request) {
        requests.push_back(request);
        return folder.filePath(QStringLiteral("Names.txt"));
    };
    qmt_platform::CScopedServices scoped(std::move(services));
    QWidget* shown = nullptr;
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        shown = &dialog;
        dialog.ClickControl(CImportDlg::TemplateButtonId);
        return int(qmt_platform::IDCANCEL);
    }});
    CImportDlg dialog(Pointers(), &settings);
    dialog.DoModal();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parent, shown);
    EXPECT_NE(shown, nullptr);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].folder, folder.path() + QStringLiteral("/Names"));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Names.txt"))));
}

// The template's save dialog through Qt's own dialog: the proposed name
// "Names" gets the template extension before the dialog asks about
// replacing the file, so a "Names.txt" in the folder is asked about; No
// keeps it as it was, Yes replaces it with the columns.
TEST_F(ImportDlgTest, TheTemplateAsksBeforeReplacingTheFileWithItsExtension)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    settings.SetString("ImportLastDirectory", folder.path().toStdU16String().c_str());
    const QString path = folder.filePath(QStringLiteral("Names.txt"));
    for (const QMessageBox::StandardButton replace : {QMessageBox::No, QMessageBox::Yes}) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("old");
        }
        CSaveDialogScript files;
        files.replace = replace;
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            files.typed = dialog.Control<QTreeWidget>(CTreeParentDialog::TreeId)->currentItem()->text(0);
            dialog.ClickControl(CImportDlg::TemplateButtonId);
            return int(qmt_platform::IDCANCEL);
        }});
        CImportDlg dialog(Pointers(), &settings);
        dialog.DoModal();
        EXPECT_EQ(files.shownName, QStringLiteral("Names")) << replace;
        EXPECT_EQ(files.questions, 1) << replace;
        EXPECT_EQ(QString::fromStdU16String(settings.GetSetting("ImportLastDirectory", false)->GetString(u"")),
                  QDir(folder.path()).absolutePath())
            << "the folder of the file chosen, not the file";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(),
                  replace == QMessageBox::Yes ? "Last name\tFirst name\tPersonnel number\n" : "old");
    }
}
