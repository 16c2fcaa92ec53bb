// The reports dialog over the tests' own reports plug-in, loaded as the
// program loads it: the report's page in the tree, the buttons by output
// kind, the output kind the page asks for, and the whole way from the
// dialog's Print through report creation to a PDF checked with pdftotext.

#include "ReportsDlg.h"

#include "Filters.h"
#include "PdfTools.h"
#include "PluginHost.h"
#include "PluginList.h"
#include "PluginRegistries.h"
#include "ProgramResources.h"
#include "ReportCreation.h"
#include "ReportPrinting.h"
#include "SaveDialogScript.h"

#include <AppEvents.h>
#include <Dialog.h>
#include <FilterDlg.h>
#include <MessageBox.h>
#include <PlanTestKit.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <SelectionDialogs.h>
#include <Settings.h>
#include <UserFormats.h>
#include <WindowMessage.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>

using namespace vm_filters;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;

namespace {

// Runs the real dialog modally while a script plays the user: each step gets the dialog that is
// up, in the order the dialogs open, and its return value ends that dialog. The fixture's tests
// load a plug-in against a host that owns the schedule, settings, events, filters and registries;
// the later tests build a registration and its page themselves. What the dialog decided is then
// read from the settings store it was given, which is also what report creation works from. A
// script has to exist before DoModal is called, since that call returns only when the dialog has
// ended.
CFixtureSchedule Schedule()
{
    CFixtureSchedule s;
    // Ward A lies below the root group "All", and Adams belongs to Ward A, so the root is the
    // selection to expect when nothing is chosen.
    s.Group(1, "All").Group(2, "Ward A", 1, 1).Employee(12, "Adams", "Ann").Membership(1, 12, 2);
    return s;
}

// The program as the plug-in sees it through the host functions.
class CDialogHost final : public IPluginHost
{
public:
    // The filters get a callback that reads the schedule from this object when it is called. It
    // holds the address of the host, so a copied or moved host would still point to the first one.
    CDialogHost()
        : environment(Schedule()), filters(vm_filters::FilterServices{[this] { return &environment.data; }, {}, {}, {}})
    {
    }
    qmt_data::IData* GetData() override { return &environment.data; }
    qmt_rest_api::IRestAPI* GetRestAPI() override { return nullptr; }
    qmt_settings::ISettings* GetSettings() override { return &settings; }
    qmt_shortcuts::IShortcuts* GetShortcuts() override { return nullptr; }
    qmt_app_api::IAppEvents* GetAppEvents() override { return &events; }
    qmt_filters::IFilters* GetFilters() override { return &filters; }
    qmt_app_api::WindowHandle GetActiveViewWnd(bool) override { return nullptr; }
    bool OnRequestResult(int result) override { return result == 0; }
    bool OnDataDialogResult(int) override { return false; }
    // Does nothing, so ending the dialog starts no report. The test that wants the whole way runs
    // the creation itself.
    void CreateReport() override {}
    void LogMessage(const char16_t*) override {}
    CRegistries& GetRegistries() override { return registries; }

    // Declared ahead of the filters that refer to it: members are built in this order and
    // destroyed in reverse, so the data outlives its user.
    CPlanTestEnvironment environment;
    CSettings settings;
    CAppEvents events;
    CFilters filters;
    CRegistries registries;
};

class ReportsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmt_platform::CResourceLibrary& resources = ProgramResources();
        // The host must be in place before the plug-in is loaded, because the plug-in reaches the
        // program through it. Its settings also feed the display sources set next.
        SetPluginHost(&m_host);
        qmt_toolkit::SetDisplaySources({&m_host.settings, nullptr});
        m_host.environment.LogIn(1);
        PluginLoadContext context;
        context.registries = &m_host.registries;
        context.resources = &resources;
        context.settings = &m_host.settings;
        auto record = std::make_unique<PluginRecord>();
        // A failed load leaves SetUp here. The test body is then skipped, but TearDown still runs,
        // which is why it looks at m_loaded.
        ASSERT_EQ(m_plugins.LoadPlugin(*record, QStringLiteral(TEST_REPORTS_MODULE).toStdU16String(), context),
                  CPluginList::LoadResult::Loaded);
        m_plugins.AddPlugin(std::move(record), context);
        // Start comes before initialized, and both come after the record has joined the list,
        // since they are calls on the list's plug-ins.
        m_plugins.CallOnStart();
        m_plugins.CallOnInitialized();
        m_loaded = true;
        // The test report prints this title and the lines split at the semicolon, so "alpha;beta"
        // comes out as "1 alpha" and "2 beta" in the PDF.
        m_host.settings.SetString("ReportTestLinesTitle", u"Night shift list");
        m_host.settings.SetString("ReportTestLinesLines", u"alpha;beta");
    }

    void TearDown() override
    {
        if (m_loaded)
            m_plugins.CallOnExit();
        // Both are global pointers into m_host, which is destroyed after this. They are cleared
        // once the plug-in has had its exit call and no longer needs them.
        qmt_toolkit::SetDisplaySources({});
        SetPluginHost(nullptr);
    }

    // The dialog works on the host's own stores, so a test sets its keys in m_host.settings before
    // and reads the outcome there afterwards.
    std::unique_ptr<CReportsDlg> Dialog()
    {
        return std::make_unique<CReportsDlg>(m_host.registries.GetReports(), &m_host.settings,
                                             &m_host.environment.data, &m_host.filters, nullptr);
    }

    // Stands before the plug-in list, so the list is destroyed first, while the registries its
    // plug-ins registered in still exist.
    CDialogHost m_host;
    CPluginList m_plugins;
    bool m_loaded = false;
};

} // namespace

TEST_F(ReportsDlgTest, TheTestReportsPageAndItsButtons)
{
    m_host.settings.SetString("ReportName", u"VM6ReportTestLines");
    m_host.settings.SetInt("ReportsOutput", qmt_app_api::ReportOutputExport);
    std::unique_ptr<CReportsDlg> dialog = Dialog();
    qmt_platform::CModalScript script({[](CDialog& shown) {
        auto& dialog = static_cast<CReportsDlg&>(shown);
        qmt_app_api::ReportRegistration* report = dialog.CurrentReport();
        EXPECT_NE(report, nullptr) << "the page of \"ReportName\" is selected";
        // ASSERT cannot be used in a lambda that returns a value, so the step checks the pointer
        // itself and ends the dialog instead of going on with null.
        if (report == nullptr)
            return 2;
        EXPECT_EQ(ReportIdentifier(*report), u"VM6ReportTestLines");
        EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(CTreeParentDialog::TreeId))
            << "the dialog opens with the focus on the reports";
        QWidget* create = dialog.GetDlgItem(CReportsDlg::CreateId);
        QWidget* print = dialog.GetDlgItem(CReportsDlg::PrintId);
        EXPECT_EQ(dialog.GetOutputKind(), qmt_app_api::ReportOutputExport) << "read from the settings";
        EXPECT_TRUE(create->isEnabled()) << "the test report has an export";
        EXPECT_TRUE(print->isHidden());
        // The reply is the kind itself, 1 for export. A page learns the output this way without
        // knowing the dialog's class.
        EXPECT_EQ(qmt_controls::SendWindowMessage(&dialog, page_message::GetOutputKind, 0, 0), 1)
            << "the page asks the dialog";

        // Create stays enabled across the switch because this report can print as well as export;
        // what changes is the Print button, which is shown for print alone.
        dialog.SetOutputKind(qmt_app_api::ReportOutputPrint);
        EXPECT_TRUE(create->isEnabled());
        EXPECT_FALSE(print->isHidden());
        EXPECT_EQ(static_cast<QAbstractButton*>(create)->text(), qmt_platform::LoadResString(TextCreatePrint));
        // isVisibleTo asks whether the control would show if the dialog did, so the answer does
        // not depend on the dialog being on the screen yet.
        EXPECT_FALSE(dialog.GetDlgItem(CReportsDlg::EmployeeTextId)->isVisibleTo(&dialog))
            << "the report works on groups only";
        EXPECT_TRUE(dialog.GetDlgItem(CReportsDlg::GroupTextId)->isVisibleTo(&dialog));
        EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(CReportsDlg::GroupTextId))->text(), QStringLiteral("All"))
            << "nothing chosen: the root group";
        // A grab to look at: build/tests/reports-dialog.png.
        dialog.show();
        // Lets the pending layout and paint events run, so the picture shows the finished dialog.
        // Without the environment variable no picture is taken and the test goes on.
        QApplication::processEvents();
        if (const char* folder = std::getenv("VM_BINARY_DIR"))
            dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/../tests/reports-dialog.png"));
        dialog.ClickControl(CReportsDlg::CreateId);
        // The click has already ended the dialog; handing on its end code lets DoModal report what
        // the button did rather than a value the script made up.
        return dialog.GetEndCode();
    }});
    ASSERT_EQ(dialog->DoModal(), qmt_platform::IDOK);
    EXPECT_EQ(std::u16string(m_host.settings.GetSetting("ReportName", true)->GetString(u"")), u"VM6ReportTestLines");
    // The dialog opened with export. The stored kind is the one switched to during the run,
    // written when Create was accepted.
    EXPECT_EQ(m_host.settings.GetSetting("ReportsOutput", true)->GetInt(-1), qmt_app_api::ReportOutputPrint);
    EXPECT_FALSE(m_host.settings.GetSetting("ReportsPrintOutputToPrinter", true)->GetBool(true))
        << "Create with print is a preview";
}

// Create stores the page's settings and the choice only when the page agrees
// (message 6076): a page that refuses keeps the dialog open with nothing
// stored, one that agrees saves what the user typed.
TEST_F(ReportsDlgTest, CreateStoresThePageAndTheChoiceOnlyWhenThePageAgrees)
{
    // A filter on the page that answers its may-run question.
    class CRefusal final : public QObject
    {
    public:
        // Switched off halfway through the test; from then on the question reaches the page's own
        // handler.
        bool refuse = true;
        int asked = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The filter sees every event sent to the page. Returning false passes an event on, so
            // painting, typing and the other page messages work as usual.
            if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
                return false;
            auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
            if (message->message != page_message::MayRun || !refuse)
                return false;
            ++asked;
            *reinterpret_cast<bool*>(message->wParam) = false;
            // wParam carries the address of the sender's bool, and the false written there is the
            // refusal. Returning true below keeps the page from answering the question a second
            // time.
            message->result = 1;
            message->accept();
            return true;
        }
    } refusal;
    m_host.settings.SetString("ReportName", u"VM6ReportTestLines");
    m_host.settings.SetInt("ReportsOutput", qmt_app_api::ReportOutputPrint);
    std::unique_ptr<CReportsDlg> dialog = Dialog();
    qmt_platform::CModalScript script({[&](CDialog& shown) {
        auto& reports = static_cast<CReportsDlg&>(shown);
        QWidget* page = reports.CurrentPage();
        // The page belongs to the plug-in, so its edit field is found by object name and not
        // through a class. A null result ends the step just below.
        auto* lines = page != nullptr ? page->findChild<QLineEdit*>("id1001") : nullptr;
        EXPECT_NE(lines, nullptr);
        if (lines == nullptr)
            return 2;
        lines->setText(QStringLiteral("gamma"));
        // Installed from inside the script because the page exists only once the dialog has built
        // its tree.
        page->installEventFilter(&refusal);
        reports.ClickControl(CReportsDlg::CreateId);
        EXPECT_EQ(refusal.asked, 1);
        // 0 means that no button has ended the dialog yet.
        EXPECT_EQ(reports.GetEndCode(), 0) << "the refusal keeps the dialog open";
        EXPECT_EQ(std::u16string(m_host.settings.GetSetting("ReportTestLinesLines", true)->GetString(u"")),
                  u"alpha;beta")
            << "nothing is saved";
        EXPECT_FALSE(m_host.settings.Exists("ReportsPrintOutputToPrinter", true));
        refusal.refuse = false;
        // The same click again, without typing anew: the text "gamma" must have survived the
        // refusal to be stored now.
        reports.ClickControl(CReportsDlg::CreateId);
        return reports.GetEndCode();
    }});
    ASSERT_EQ(dialog->DoModal(), qmt_platform::IDOK);
    EXPECT_EQ(std::u16string(m_host.settings.GetSetting("ReportTestLinesLines", true)->GetString(u"")),
              u"gamma")
        << "the page saved what was typed";
    EXPECT_TRUE(m_host.settings.Exists("ReportsPrintOutputToPrinter", true));
}

// The view's group selection reaches the reports only where the setting asks
// for it; otherwise the reports keep their own, employees left out included.
TEST_F(ReportsDlgTest, TheViewsSelectionIsCopiedOnlyWhenAskedFor)
{
    m_host.settings.SetString("ViewSelectedGroupsByID", u"1");
    m_host.settings.SetString("ReportsSelectedGroupsByID", u"2");
    m_host.settings.SetString("ReportsNotSelectedEmployeesByID", u"12");
    // The order matters, as both passes share one store. The pass without the copy leaves the
    // reports' \"2\" and \"12\" in place; the pass with it overwrites the one and removes the
    // other, so it has to come last.
    for (const bool copy : {false, true}) {
        if (copy)
            m_host.settings.SetBool("ReportsDlgCloneViewStaffSelection", true);
        std::unique_ptr<CReportsDlg> dialog = Dialog();
        // Cancels at once. The copy is expected all the same, so it belongs to opening the dialog
        // and not to confirming it.
        qmt_platform::CModalScript script({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
        dialog->DoModal();
        EXPECT_EQ(
            std::u16string(m_host.settings.GetSetting("ReportsSelectedGroupsByID", true)->GetString(u"")),
            copy ? u"1" : u"2")
            << copy;
        EXPECT_EQ(m_host.settings.Exists("ReportsNotSelectedEmployeesByID", true), !copy) << copy;
    }
}

// The page's two filter requests: picking a saved filter without any says so
// (8872) and answers -1; editing the reports filter runs the filter dialog
// on the store's reports filter and answers whether it ended with OK.
TEST_F(ReportsDlgTest, ThePagesFilterRequestsAnswerAsTheirDialogsEnd)
{
    std::vector<int> boxes;
    // Takes the place of the message box: it notes the text's id and answers OK, so no box waits
    // for a user.
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        boxes.push_back(request.stringId);
        return int(qmt_platform::IDOK);
    });
    std::unique_ptr<CReportsDlg> dialog = Dialog();
    qmt_platform::CModalScript script({[&](CDialog& shown) {
                                           // Starts with a value that is neither an answer nor the
                                           // expected -1, so the check fails if the request leaves
                                           // it untouched.
                                           std::int32_t id = 5;
                                           EXPECT_EQ(qmt_controls::SendWindowMessage(
                                                         &shown, page_message::PickSavedFilter,
                                                         reinterpret_cast<std::uintptr_t>(&id), 0),
                                                     1);
                                           EXPECT_EQ(id, -1) << "no saved filter to pick";
                                           for (bool expected : {true, false}) {
                                               // Starts as the opposite of the expected answer, so
                                               // the dialog has to write it both times. The first
                                               // round opens the filter dialog of the second step,
                                               // the next round that of the third.
                                               bool confirmed = !expected;
                                               EXPECT_EQ(qmt_controls::SendWindowMessage(
                                                             &shown, page_message::EditReportsFilter,
                                                             reinterpret_cast<std::uintptr_t>(&confirmed), 0),
                                                         1);
                                               EXPECT_EQ(confirmed, expected);
                                           }
                                           return int(qmt_platform::IDCANCEL);
                                       },
                                       [](CDialog& filter) {
                                           filter.Control<QComboBox>(CFilterDlg::ShiftRuleComboId)->setCurrentIndex(1);
                                           filter.ClickControl(qmt_platform::IDOK);
                                           return filter.GetEndCode();
                                       },
                                       [](CDialog& filter) {
                                           // Chooses another rule than the step before. Were
                                           // Cancel to store it, the check at the end would find 2
                                           // instead of 1.
                                           filter.Control<QComboBox>(CFilterDlg::ShiftRuleComboId)->setCurrentIndex(2);
                                           filter.ClickControl(qmt_platform::IDCANCEL);
                                           return filter.GetEndCode();
                                       }});
    dialog->DoModal();
    // Exactly one box: the filter dialogs, confirmed or cancelled, bring up none.
    EXPECT_EQ(boxes, std::vector<int>{TextNoSavedFilters});
    EXPECT_EQ(m_host.filters.GetReports().GetShiftRule(), 1) << "OK took the rule, Cancel did not";
}

// Print in the dialog, then the main window's part: the creation hands the
// report to the printing, which writes the PDF.
TEST_F(ReportsDlgTest, PrintFromTheDialogWritesThePdf)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("lines.pdf"));
    m_host.settings.SetString("ReportName", u"VM6ReportTestLines");
    std::unique_ptr<CReportsDlg> dialog = Dialog();
    // Clears a name left by another test, so the one checked below must come from this click.
    ReportsPrinter().setDocName(QString()); // the printer is shared by every test
    qmt_platform::CModalScript script({[](CDialog& shown) {
        shown.ClickControl(CReportsDlg::PrintId);
        return shown.GetEndCode();
    }});
    ASSERT_EQ(dialog->DoModal(), qmt_platform::IDOK);
    // The print goes by the report's name: the file that printing to PDF
    // proposes is named after it.
    EXPECT_EQ(ReportsPrinter().docName().toStdString(), "Night shift list");

    std::vector<int> fired;
    // Subscribe takes plain functions and a user pointer, so the vector travels as that pointer.
    // The 20 and 21 are merely marks that show the order of begin and end.
    struct Recorder
    {
        static void Began(void* user) { static_cast<std::vector<int>*>(user)->push_back(20); }
        static void Ended(void* user) { static_cast<std::vector<int>*>(user)->push_back(21); }
    };
    m_host.events.Subscribe(qmt_app_api::AppEventReportOutputBegins, &Recorder::Began, &fired, 0);
    m_host.events.Subscribe(qmt_app_api::AppEventReportOutputEnded, &Recorder::Ended, &fired, 0);
    int printResult = -1;
    ReportCreationServices services;
    services.settings = &m_host.settings;
    services.events = &m_host.events;
    services.reports = [this] { return m_host.registries.GetReports(); };
    // This check and the next both say yes, so that neither keeps the creation from reaching the
    // print callback.
    services.scheduleOpen = [] { return true; };
    services.mayCreateReports = [] { return true; };
    // Stands for the main window's printing. The preview flag must be false here because the
    // dialog's Print stored the output as going to the printer; Create with print stores the
    // opposite.
    services.print = [&](qmt_app_api::ReportRegistration& report, bool preview) {
        EXPECT_FALSE(preview) << "Print goes to the printer";
        // A printer of its own, so the output goes to a file in the temporary folder and the
        // shared printer keeps its settings.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printResult = PrintReport(printer, report.Print, &m_host.events);
        return printResult;
    };
    const ReportCreationResult result = CReportCreation(services).CreateReport(true);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(printResult, 0);
    // Comparing the whole list checks the order as well as that each event fired once.
    EXPECT_EQ(fired, (std::vector<int>{20, 21}));
    // The events live in the fixture and outlast this function's vector, so the subscriptions that
    // point to it have to go before it does.
    m_host.events.Unsubscribe(qmt_app_api::AppEventReportOutputBegins, &Recorder::Began);
    m_host.events.Unsubscribe(qmt_app_api::AppEventReportOutputEnded, &Recorder::Ended);

    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "install poppler-utils (pdftotext)";
    // The "-" makes pdftotext write to its standard output instead of a file.
    const QString text = RunPdfTool("pdftotext", {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Night shift list"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 alpha\n2 beta"))) << text.toStdString();
}

// Printer setup shows the print dialog on the printer the reports print to,
// so that what the user sets there holds for the next print.
TEST_F(ReportsDlgTest, PrinterSetupShowsThePrintDialogOfTheReportsPrinter)
{
    // Cancels every print dialog that comes up, and notes its printer.
    std::vector<QPrinter*> printers;
    QTimer answer;
    // The click on printer setup returns only after the print dialog has closed, so the answer has
    // to come from that dialog's own event loop. The timer fires there, about every 20
    // milliseconds.
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // The cast gives null for any other modal widget, the reports dialog included, so the
        // ticks before and after the print dialog do nothing.
        if (auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            printers.push_back(print->printer());
            print->reject();
        }
    });
    answer.start();
    std::unique_ptr<CReportsDlg> dialog = Dialog();
    qmt_platform::CModalScript script({[&](CDialog& shown) {
        EXPECT_TRUE(shown.ClickControl(CReportsDlg::PrinterSetupId));
        // Compares addresses: one entry, and it must be the shared printer itself. A dialog on a
        // copy would lose what the user sets.
        EXPECT_EQ(printers, std::vector<QPrinter*>{&ReportsPrinter()}) << "shown, and answered before the click ends";
        return int(qmt_platform::IDCANCEL);
    }});
    EXPECT_EQ(dialog->DoModal(), qmt_platform::IDCANCEL);
}

namespace {

// An exporting report of the test's own: its page proposes a file name that
// tries to leave the folder.
class CExportPage final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Answers every window message with 1, also those it has no data for. Asked whether the report
    // may run, it leaves the sender's bool as it was and so does not refuse.
    bool event(QEvent* event) override
    {
        if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        if (message->message == page_message::SuggestFileName) {
            const std::u16string name = u"../../elsewhere/plan.txt";
            std::copy(name.begin(), name.end(), reinterpret_cast<char16_t*>(message->lParam));
        }
        message->result = 1;
        message->accept();
        return true;
    }
};

// The 512 characters are two fields of 256: the folder in the tree first, then the report's name
// from index 256 on. The new page is owned by its Qt parent, so nobody has to delete it here.
qmt_app_api::WindowHandle MakeExportPage(qmt_app_api::WindowHandle parent, int, int, char16_t names[512])
{
    const std::u16string folder = u"Lists", name = u"Export";
    std::copy(folder.begin(), folder.end(), names);
    std::copy(name.begin(), name.end(), names + 256);
    return new CExportPage(static_cast<QWidget*>(parent));
}

// Only its address matters: a pointer that is not null makes the output available. The tests below
// stop at the stored choice and run no export.
int ExportStub()
{
    return 0;
}

} // namespace

// Create with export asks for the file: the page's proposal without its
// folders in the last export folder, the stored format preselected, "all
// files" keeping it; a cancelled save dialog keeps the reports dialog open.
TEST(ReportsDlgExport, CreateAsksForTheFileAndStoresTheFormat)
{
    // Called for its effect alone: the program's resources have to be there before a dialog is
    // built from them.
    ProgramResources();
    qmt_app_api::ReportRegistration report{};
    qmt_app_api::CopyToField(report.Identifier, u"ExportTest");
    report.Export = &ExportStub;
    report.ExportFormats = qmt_app_api::ReportExportText | qmt_app_api::ReportExportCsv;
    report.CreatePage = &MakeExportPage;
    CSettings settings;
    settings.SetString("ReportName", u"ExportTest");
    settings.SetInt("ReportsOutput", qmt_app_api::ReportOutputExport);
    settings.SetInt("ReportsExportFormat", qmt_app_api::ReportExportICalendar);
    // The folder the user chose last time (it exists).
    const QString lastFolder = QDir::tempPath();
    settings.SetString("ReportsDlgLastExportDirectory", lastFolder.toStdU16String().c_str());

    struct Asked
    {
        QString proposed;
        QStringList filters;
        int index = 0;
    } asked;
    // Empty stands for a cancelled save dialog, which is how the first attempt in the script is
    // answered.
    std::u16string answer;
    int chosenIndex = 0;
    CReportsDlg::Prompts prompts;
    // Takes the place of the save dialog. The index goes in as the preselected type and comes back
    // as the chosen one, so it is recorded before it is overwritten.
    prompts.askSavePath = [&](const QString&, const QString& proposed, const QStringList& filters, int& index) {
        asked = {proposed, filters, index};
        index = chosenIndex;
        return answer;
    };
    CReportsDlg dialog({&report}, &settings, nullptr, nullptr, nullptr, nullptr, prompts);
    qmt_platform::CModalScript script({[&](CDialog&) {
        // Calls the method instead of clicking, to see its own answer. Both attempts run in the
        // same open dialog, so the second shows that a cancelled one did no harm.
        EXPECT_FALSE(dialog.CreateReport()) << "cancelled: the dialog stays open";
        EXPECT_FALSE(settings.Exists("ReportsExportPath", true));
        answer = u"/home/ann/lists/plan.csv";
        chosenIndex = 3; // all files
        EXPECT_TRUE(dialog.CreateReport());
        return qmt_platform::IDOK;
    }});
    ASSERT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    EXPECT_EQ(asked.proposed, QDir(lastFolder).filePath(QStringLiteral("plan.txt")));
    EXPECT_EQ(asked.filters.size(), 3) << "text, CSV and all files";
    // Counts from 1. The stored iCalendar format is not among text and CSV, so the first type is
    // preselected and the proposed name ends in ".txt".
    EXPECT_EQ(asked.index, 1) << "iCalendar is not offered: the first type";
    EXPECT_EQ(std::u16string(settings.GetSetting("ReportsExportPath", true)->GetString(u"")),
              u"/home/ann/lists/plan.csv");
    // The format follows the type and not the name: index 3, all files, stands for the preselected
    // text, although the path ends in ".csv".
    EXPECT_EQ(settings.GetSetting("ReportsExportFormat", true)->GetInt(0), qmt_app_api::ReportExportText);
    // The folder of the chosen file replaces the one the dialog started in and is where the next
    // save begins.
    EXPECT_EQ(std::u16string(settings.GetSetting("ReportsDlgLastExportDirectory", true)->GetString(u"")),
              u"/home/ann/lists");
    EXPECT_EQ(std::u16string(settings.GetSetting("ReportName", true)->GetString(u"")), u"ExportTest");
    EXPECT_EQ(settings.GetSetting("ReportsOutput", true)->GetInt(-1), qmt_app_api::ReportOutputExport);
}

// Through the real save dialog: a bare name gets the chosen type's
// extension before the dialog asks about replacing a file, so "plan" with
// Excel chosen asks about the existing "plan.xlsx" (No keeps the reports
// dialog open with nothing stored, Yes stores it), and "plan" with CSV
// chosen writes "plan.csv" and stores CSV.
TEST(ReportsDlgExport, ABareNameIsAskedAboutTheFileWithTheChosenTypesExtension)
{
    ProgramResources();
    const std::unique_ptr<QTemporaryDir> folder = FolderWithFile(QStringLiteral("plan.xlsx"));
    ASSERT_TRUE(folder->isValid());
    qmt_app_api::ReportRegistration report{};
    qmt_app_api::CopyToField(report.Identifier, u"ExportTest");
    report.Export = &ExportStub;
    report.ExportFormats =
        qmt_app_api::ReportExportText | qmt_app_api::ReportExportCsv | qmt_app_api::ReportExportXlsx;
    report.CreatePage = &MakeExportPage;

    struct Case
    {
        const char* what;
        const char* type; // empty: the preselected Excel
        QMessageBox::StandardButton replace;
        int questions;
        bool created;
        const char* path; // stored file name; empty: nothing stored
        std::int32_t format;
    };
    // The existing plan.xlsx is what raises the question. Under Excel "plan" turns into that name
    // and is asked about once; under CSV it becomes "plan.csv", which does not exist, so no
    // question comes and the No in that row is never used.
    const Case cases[] = {
        {"Excel, not replaced", "", QMessageBox::No, 1, false, "", 0},
        {"Excel, replaced", "", QMessageBox::Yes, 1, true, "plan.xlsx", qmt_app_api::ReportExportXlsx},
        {"CSV, a new file", "CSV files (*.csv)", QMessageBox::No, 0, true, "plan.csv", qmt_app_api::ReportExportCsv},
    };
    for (const Case& c : cases) {
        // A new store for each case, so that a path stored by one cannot be taken for the result
        // of the next.
        CSettings settings;
        settings.SetString("ReportName", u"ExportTest");
        settings.SetInt("ReportsOutput", qmt_app_api::ReportOutputExport);
        settings.SetInt("ReportsExportFormat", qmt_app_api::ReportExportXlsx);
        settings.SetString("ReportsDlgLastExportDirectory", folder->path().toStdU16String().c_str());
        CReportsDlg dialog({&report}, &settings, nullptr, nullptr, nullptr);
        // Plays the user in the real save dialog, as no prompts are handed to the reports dialog
        // here. It has to be alive while DoModal runs.
        CSaveDialogScript files;
        files.typed = QStringLiteral("plan");
        files.type = QString::fromUtf8(c.type);
        files.replace = c.replace;
        bool created = false;
        qmt_platform::CModalScript script({[&](CDialog&) {
            created = dialog.CreateReport();
            // Ends the dialog with Cancel in every case; whether Create went through is known from
            // its return value, kept in created.
            return qmt_platform::IDCANCEL;
        }});
        dialog.DoModal();
        // The page proposes "plan.txt", yet the name is shown with the ending of the preselected
        // Excel type.
        EXPECT_EQ(files.shownName, QStringLiteral("plan.xlsx")) << c.what << ": the page's name, the type's extension";
        EXPECT_EQ(files.shownType, QStringLiteral("Excel workbooks (*.xlsx)")) << c.what;
        EXPECT_EQ(files.questions, c.questions) << c.what;
        EXPECT_EQ(created, c.created) << c.what;
        if (*c.path == 0) {
            EXPECT_FALSE(settings.Exists("ReportsExportPath", true)) << c.what;
            continue;
        }
        EXPECT_EQ(QString::fromStdU16String(settings.GetSetting("ReportsExportPath", true)->GetString(u"")),
                  folder->filePath(QString::fromUtf8(c.path)))
            << c.what;
        EXPECT_EQ(settings.GetSetting("ReportsExportFormat", true)->GetInt(0), c.format) << c.what;
    }
}

// The select button: a report on groups only asks for groups and drops the
// employee choice; a report on employees asks for both and stores the
// employees left out. Both show the new selection at once.
TEST(ReportsDlgSelection, TheSelectButtonWritesTheReportsSelection)
{
    ProgramResources();
    CFixtureSchedule schedule;
    // Two employees in the same ward, so that checking one leaves exactly one out.
    schedule.Group(1, "All")
        .Group(2, "Ward A", 1, 1)
        .Employee(12, "Adams", "Ann")
        .Employee(13, "Baker", "Bo")
        .Membership(1, 12, 2)
        .Membership(2, 13, 2);
    CPlanTestEnvironment env(schedule);
    env.LogIn(1);
    for (const bool employees : {false, true}) {
        qmt_app_api::ReportRegistration report{};
        qmt_app_api::CopyToField(report.Identifier, u"SelectTest");
        report.Export = &ExportStub;
        report.CreatePage = &MakeExportPage;
        // One flag at a time. The pass with employees does not ask for groups, yet its dialog
        // offers both.
        report.GroupSelection = !employees;
        report.EmployeeSelection = employees;
        CSettings settings;
        settings.SetString("ReportName", u"SelectTest");
        // An older choice with an id the schedule does not have. It must be gone after the groups
        // pass and replaced by "13" after the other.
        settings.SetString("ReportsNotSelectedEmployeesByID", u"99");
        // A selection by name goes before one by ids. If it stayed, the reports would still use
        // "All" and not the ward just chosen.
        settings.SetString("ReportsSelectedGroupsByName", u"All");
        qmt_data::IGroup* ward = env.data.GetGroups()->GetByID(2);
        qmt_data::IEmployee* adams = env.data.GetEmployees()->GetByID(12);
        QString shown;
        CReportsDlg dialog({&report}, &settings, &env.data, nullptr, nullptr);
        // The click opens the selection dialog, whose step runs before the click returns. The
        // label read afterwards therefore already shows the new choice, and the Cancel that
        // follows does not take it back.
        qmt_platform::CModalScript script({[&](CDialog& reports) {
                                               reports.ClickControl(CReportsDlg::SelectId);
                                               shown = static_cast<QLabel*>(reports.GetDlgItem(CReportsDlg::GroupTextId))
                                                           ->text();
                                               return int(qmt_platform::IDCANCEL);
                                           },
                                           [&](CDialog& selection) {
                                               if (employees) {
                                                   // Casting to a reference throws if another dialog
                                                   // came up, so the wrong kind of selection dialog
                                                   // fails the test.
                                                   auto& both = dynamic_cast<CGroupEmployeeSelectionDlg&>(selection);
                                                   both.m_groups = {ward};
                                                   both.m_checkedEmployees = {adams};
                                               } else {
                                                   dynamic_cast<CGroupSelectionDlg&>(selection).m_groups = {ward};
                                               }
                                               return int(qmt_platform::IDOK);
                                           }});
        dialog.DoModal();
        EXPECT_EQ(shown, QStringLiteral("Ward A")) << employees;
        EXPECT_FALSE(settings.Exists("ReportsSelectedGroupsByName", true)) << employees << ": the ids hold now";
        EXPECT_EQ(std::u16string(settings.GetSetting("ReportsSelectedGroupsByID", true)->GetString(u"")), u"2")
            << employees;
        if (employees) {
            // The store keeps who is left out, not who is chosen: with Adams (12) checked in Ward
            // A, Baker remains and "13" is written.
            EXPECT_EQ(std::u16string(settings.GetSetting("ReportsNotSelectedEmployeesByID", true)->GetString(u"")),
                      u"13");
        } else {
            EXPECT_FALSE(settings.Exists("ReportsNotSelectedEmployeesByID", true));
        }
    }
}

// "ReportsDlgAskForHtmlPath" and "ReportsDlgAskForExportPath": Create asks
// for the file only while the output's key is on; off, the stored path stays
// and the dialog ends at once.
TEST(ReportsDlgExport, TheHtmlPathIsAskedForOnlyWhenTheSettingSaysSo)
{
    ProgramResources();
    // Both outputs follow the same rule, each with its own pair of keys, so one loop checks them
    // alike.
    const struct
    {
        int output;
        const char* askKey;
        const char* pathKey;
    } outputs[] = {
        {qmt_app_api::ReportOutputHtml, "ReportsDlgAskForHtmlPath", "ReportsHtmlPath"},
        {qmt_app_api::ReportOutputExport, "ReportsDlgAskForExportPath", "ReportsExportPath"},
    };
    qmt_app_api::ReportRegistration report{};
    qmt_app_api::CopyToField(report.Identifier, u"HtmlTest");
    report.CreateHtml = &ExportStub;
    report.Export = &ExportStub;
    report.CreatePage = &MakeExportPage;
    for (const auto& output : outputs) {
        for (const bool ask : {true, false}) {
            CSettings settings;
            settings.SetString("ReportName", u"HtmlTest");
            settings.SetInt("ReportsOutput", output.output);
            settings.SetBool(output.askKey, ask);
            // A path from an earlier run. With asking off it must come through unchanged; with
            // asking on it gives way to the new one.
            settings.SetString(output.pathKey, u"/srv/old.htm");
            int asked = 0;
            CReportsDlg::Prompts prompts;
            // Counts its calls and answers with a path in any case, so with asking off the count
            // shows that the prompt was left out and not merely ignored.
            prompts.askSavePath = [&](const QString&, const QString&, const QStringList&, int&) {
                ++asked;
                return std::u16string(u"/srv/new.htm");
            };
            CReportsDlg dialog({&report}, &settings, nullptr, nullptr, nullptr, nullptr, prompts);
            qmt_platform::CModalScript script({[&](CDialog& shown) {
                shown.ClickControl(CReportsDlg::CreateId);
                return shown.GetEndCode();
            }});
            // Create ends the dialog with OK both ways, whether it asked for a path or went on
            // with the stored one.
            EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK) << output.askKey << ' ' << ask;
            EXPECT_EQ(asked, ask ? 1 : 0) << output.askKey;
            EXPECT_EQ(std::u16string(settings.GetSetting(output.pathKey, true)->GetString(u"")),
                      ask ? u"/srv/new.htm" : u"/srv/old.htm")
                << output.askKey;
        }
    }
}

// Without a report that brings a page the tree stays empty and nothing can
// be started.
TEST(ReportsDlgExport, NoReportPageNothingToStart)
{
    ProgramResources();
    // Offers an export but leaves CreatePage null. The page is what puts a report into the tree,
    // so the name stored below finds nothing to select.
    qmt_app_api::ReportRegistration withoutPage{};
    qmt_app_api::CopyToField(withoutPage.Identifier, u"NoPage");
    withoutPage.Export = &ExportStub;
    CSettings settings;
    settings.SetString("ReportName", u"NoPage");
    CReportsDlg dialog({&withoutPage}, &settings, nullptr, nullptr, nullptr);
    qmt_platform::CModalScript script({[&](CDialog&) {
        EXPECT_EQ(dialog.CurrentReport(), nullptr);
        for (int id : {CReportsDlg::CreateId, CReportsDlg::PrintId})
            EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
        for (int id : {CReportsDlg::SelectionCaptionId, CReportsDlg::SelectId, CReportsDlg::GroupTextId})
            EXPECT_FALSE(dialog.GetDlgItem(id)->isVisibleTo(&dialog)) << id;
        // Called directly, past the disabled buttons: both must refuse on their own when no report
        // is selected.
        EXPECT_FALSE(dialog.CreateReport());
        EXPECT_FALSE(dialog.PrintNow());
        return qmt_platform::IDCANCEL;
    }});
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
    // The key was never set in this test, so finding it would mean that a refused start had stored
    // its choice.
    EXPECT_FALSE(settings.Exists("ReportsOutput", true)) << "nothing stored";
}
