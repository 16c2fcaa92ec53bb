// The report-entry template through the tests' own report: the record it
// registers, the saved keys, the outputs it offers and guards, the page.

#include "ReportsApp.h"
#include "TestLinesReport.h"

#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <QWidget>
#include <Report.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace qmt_app_api;
using namespace qmt_reports;
using test_reports::CReportTestLinesBase;
using test_reports::CReportTestLinesEntry;

namespace {

// Entries whose outputs fail, for the guard around every output.
struct ThrowingEntry
{
    static constexpr ReportTableRow Row{u"VM6ReportThrowing", 6, ReportSelection::None, true, ReportExportCsv,
                                        9999, 1, 2, "ReportThrowing", 1, nullptr};
    // A standard exception carries no result code, so the guard has to answer
    // ReportResultUnexpectedFailure for it and log the failure.
    static int Print(CPluginApp&, qmt_print_lib::IReport*, qmt_draw::IDeviceContext*, qmt_draw::IDeviceContext*)
    {
        throw std::runtime_error("no printer");
    }
    // CReportsException carries its own code: the 6 must reach the host as it is, without a log
    // line.
    static int Export(CPluginApp&) { throw CReportsException(6); }
    static int CreateHtml(CPluginApp&) { return 5; }
};

// A report whose data class cannot be built.
class CUnbuildableData : public CReportBase
{
public:
    explicit CUnbuildableData(CPluginApp& app)
        : CReportBase("ReportUnbuildable", ReportOutputHtml, ReportHost::FromApp(app))
    {
        // The base is built by now, so its destructor runs, but the derived object never comes
        // into being; the exception leaves through whoever creates it.
        throw std::length_error("no room for the rows");
    }
};
struct UnbuildableEntry
{
    static constexpr ReportTableRow Row{u"VM6ReportUnbuildable", 6, ReportSelection::None, true, 0,
                                        9999, 1, 2, "ReportUnbuildable", 1, nullptr};
    static int CreateHtml(CPluginApp& app)
    {
        // The exception leaves the function at this line, so the code the host sees comes from the
        // guard around CreateHtml and not from the return below.
        CUnbuildableData data(app);
        return data.IsValid() ? ReportResultWritten : ReportResultUnexpectedFailure;
    }
};

// A page whose template the resources do not hold.
class CMissingTemplatePage : public CReportsChildBaseDlg
{
public:
    explicit CMissingTemplatePage(CPluginApp& app) : CReportsChildBaseDlg(9999, app, "ReportNoPage", 2) {}
};
// It has no output, though its row offers every export format.
struct MissingPageEntry
{
    // 15 is 1 + 2 + 4 + 8, one bit for each format the exports take; without an Export the record
    // must still show 0.
    static constexpr ReportTableRow Row{u"VM6ReportNoPage", 6, ReportSelection::None, true, 15, 9999, 1, 2,
                                        "ReportNoPage", 1, nullptr};
    using Page = CMissingTemplatePage;
};

// Fixture that plays the host: a test registers its entries with Init, sets keys on m_settings and
// calls the outputs through the static records, as the host would.
class ReportEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs an application object before the first QWidget, and the page test creates one.
        EnsureDialogTestApplication();
        fake_host::Reset();
        // The record's functions take no settings argument; a key set on m_settings reaches a
        // report through this pointer.
        fake_host::Host().settings = &m_settings;
        // The list of registrars is shared by the whole process, so it is emptied before and after
        // a test to keep entries from one out of the next.
        GetPluginRegistrars().clear();
    }
    void TearDown() override
    {
        // m_resources dies with the fixture, so the shared pointer to the current resources is
        // cleared first and cannot dangle.
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
    }
    // Registers the entries through VM6Plugin_Init's run.
    void Init(std::initializer_list<ReportRegistrar> registrars)
    {
        // Assignment replaces the list rather than adding to it, so the given entries alone are
        // registered, in the given order. It must come before m_app.Init, which runs them.
        GetPluginRegistrars() = registrars;
        ASSERT_EQ(m_app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    }

    CSettings m_settings;
    fake_host::CResources m_resources;
    // Declared last and so destroyed first, while the settings and resources it was given still
    // exist.
    CReportsApp m_app;
};

} // namespace

TEST_F(ReportEntryTest, TheRecordIsFilledFromTheRowWithTheOutputsTheReportHas)
{
    Init({&RegisterReport<CReportTestLinesEntry>, &RegisterReport<ThrowingEntry>});
    ASSERT_EQ(fake_host::Host().reports.size(), 2u);
    const ReportRegistration& lines = *fake_host::Host().reports[0];
    EXPECT_EQ(&lines, &RegistrationRecord<CReportTestLinesEntry>()) << "the host keeps the static record";
    EXPECT_EQ(std::u16string(lines.Identifier), u"VM6ReportTestLines");
    EXPECT_EQ(lines.Tag, 7);
    EXPECT_NE(lines.Print, nullptr);
    EXPECT_NE(lines.CreateHtml, nullptr);
    EXPECT_NE(lines.Export, nullptr);
    EXPECT_EQ(lines.ExportFormats, 15) << "the formats its row offers";
    EXPECT_NE(lines.CreatePage, nullptr);
    EXPECT_NE(lines.GetPrinterOrientation, nullptr);
    const ReportRegistration& throwing = *fake_host::Host().reports[1];
    EXPECT_NE(throwing.Export, nullptr);
    EXPECT_EQ(throwing.ExportFormats, ReportExportCsv);
    EXPECT_EQ(throwing.CreatePage, nullptr) << "no page type: the host shows no page";

    // The reports' keys in registration order, then the extra-text editor's.
    EXPECT_EQ(m_app.GetSaveSettingsCallbackCount(), 3u);
    m_app.OnSaveSettings(&m_settings);
    // A report brings five keys made of its prefix, and the lines report adds its own
    // ReportTestLinesLines: 6 + 5 + 1 for the editor are the 12 keys here. ThrowingEntry has no
    // data class, so its keys come from the row alone.
    EXPECT_EQ(m_settings.GetKeysToSave(),
              (std::set<std::string>{"ReportTestLinesTitle", "ReportTestLinesEmptyTitle", "ReportTestLinesExtraText",
                                     "ReportTestLinesShowExtraText", "ReportTestLinesShowExtraTextOnEachPage",
                                     "ReportTestLinesLines", "ReportThrowingTitle", "ReportThrowingEmptyTitle",
                                     "ReportThrowingExtraText", "ReportThrowingShowExtraText",
                                     "ReportThrowingShowExtraTextOnEachPage", "ReportsExtraTextDlgLastSize"}));
}

TEST(ReportTable, TheSelectionOfARowSetsOneFlagAtMost)
{
    struct Case
    {
        ReportSelection selection;
        bool groups;
        bool employees;
    };
    for (const Case& c : {Case{ReportSelection::None, false, false}, Case{ReportSelection::Groups, true, false},
                          Case{ReportSelection::GroupsAndEmployees, false, true}}) {
        ReportTableRow row = CReportTestLinesEntry::Row;
        row.selection = c.selection;
        ReportRegistration record{};
        FillRegistration(record, row, false);
        // GroupsAndEmployees raises EmployeeSelection and leaves GroupSelection false, so the two
        // flags are not to be read as independent bits.
        EXPECT_EQ(record.GroupSelection, c.groups) << static_cast<int>(c.selection);
        EXPECT_EQ(record.EmployeeSelection, c.employees) << static_cast<int>(c.selection);
    }
}

TEST_F(ReportEntryTest, PrintFillsTheDocumentWithTheTitleAndOneLinePerRow)
{
    Init({&RegisterReport<CReportTestLinesEntry>});
    const ReportRegistration& record = RegistrationRecord<CReportTestLinesEntry>();
    m_settings.SetString("ReportTestLinesTitle", u"Lines");
    m_settings.SetString("ReportTestLinesLines", u"alpha;beta");
    qmt_print_lib::CReport document;
    ASSERT_EQ(record.Print(&document, nullptr, nullptr), ReportResultWritten);
    ASSERT_EQ(document.GetPageCount(), 1);
    // One object for the title and one for each of alpha and beta: 1 + 2 = 3.
    EXPECT_EQ(document.GetPage(0)->GetObjectCount(), 3);

    m_settings.SetBool("ReportTestLinesEmptyTitle", true);
    qmt_print_lib::CReport untitled;
    ASSERT_EQ(record.Print(&untitled, nullptr, nullptr), ReportResultWritten);
    EXPECT_EQ(untitled.GetPage(0)->GetObjectCount(), 2) << "an empty title prints no line";
}

TEST_F(ReportEntryTest, TheDataClassReadsItsRowsAndTheColumnsMakeTheCells)
{
    m_settings.SetString("ReportTestLinesTitle", u"Stored");
    m_settings.SetBool("ReportTestLinesEmptyTitle", true);
    m_settings.SetString("ReportTestLinesLines", u"one;;three");
    CReportTestLinesBase data(ReportOutputExport, &m_settings);
    data.Load();
    EXPECT_EQ(data.GetTitle(), u"");
    EXPECT_EQ(data.GetShowExtraTextOnEachPage(), kDefaultShowExtraTextOnEachPage);
    ASSERT_EQ(data.Rows().size(), 3u);
    // The first column is the row's number counted from 1, and the empty row counts too, so index
    // 2 gives 3.
    EXPECT_EQ(ReportCells<test_reports::LineRow>(data.Rows()[2], CReportTestLinesBase::Columns),
              (std::vector<std::u16string>{u"3", u"three"}));
    EXPECT_EQ(data.Rows()[1].text, u"") << "an empty line is a row";

    // Null settings are allowed: the report then has no rows to read and Load leaves the list
    // empty.
    CReportTestLinesBase unset(ReportOutputPrint, nullptr);
    unset.Load();
    EXPECT_TRUE(unset.Rows().empty());
}

TEST_F(ReportEntryTest, OutputsReturnTheirCodeAndNothingEscapes)
{
    Init({&RegisterReport<ThrowingEntry>, &RegisterReport<CReportTestLinesEntry>,
          &RegisterReport<UnbuildableEntry>});
    qmt_print_lib::CReport document;
    struct Case
    {
        const char* output;
        // A plain function pointer, so the lambdas capture nothing: they find their record through
        // RegistrationRecord and get the document as an argument.
        int (*run)(qmt_print_lib::IReport* document);
        int expected;
    };
    const Case cases[] = {
        {"print throwing a library error", [](qmt_print_lib::IReport* d) {
             return RegistrationRecord<ThrowingEntry>().Print(d, nullptr, nullptr);
         }, ReportResultUnexpectedFailure},
        {"export throwing its code", [](qmt_print_lib::IReport*) { return RegistrationRecord<ThrowingEntry>().Export(); },
         6},
        {"HTML answering a code", [](qmt_print_lib::IReport*) { return RegistrationRecord<ThrowingEntry>().CreateHtml(); },
         5},
        {"print without a document", [](qmt_print_lib::IReport*) {
             return RegistrationRecord<CReportTestLinesEntry>().Print(nullptr, nullptr, nullptr);
         }, ReportResultUnexpectedFailure},
        {"HTML whose data class throws while built", [](qmt_print_lib::IReport*) {
             return RegistrationRecord<UnbuildableEntry>().CreateHtml();
         }, ReportResultUnexpectedFailure},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(&document), c.expected) << c.output;
    // Three cases answer ReportResultUnexpectedFailure, but two log: those where a standard
    // exception reached the guard. The missing document, the coded exception and the returned 5
    // leave no line.
    ASSERT_EQ(fake_host::Host().log.size(), 2u) << "only the unexpected failures are logged";
    EXPECT_EQ(fake_host::Host().log[0], u"VM6ReportThrowing: the report output failed");
    EXPECT_EQ(fake_host::Host().log[1], u"VM6ReportUnbuildable: the report output failed");
}

TEST_F(ReportEntryTest, OrientationIsTheReportsOwnSettingWithTheRowsDefault)
{
    Init({&RegisterReport<CReportTestLinesEntry>, &RegisterReport<ThrowingEntry>});
    EXPECT_EQ(RegistrationRecord<CReportTestLinesEntry>().GetPrinterOrientation(), 2);
    m_settings.SetInt("ReportTestLinesPrinterOrientation", 1);
    // The same record now answers 1 instead of 2, so the setting is read at the call and not kept
    // from registration.
    EXPECT_EQ(RegistrationRecord<CReportTestLinesEntry>().GetPrinterOrientation(), 1);
    EXPECT_EQ(RegistrationRecord<ThrowingEntry>().GetPrinterOrientation(), 1) << "another prefix";
}

TEST_F(ReportEntryTest, AnOutputTheReportLacksStaysNull)
{
    Init({&RegisterReport<MissingPageEntry>});
    const ReportRegistration& record = RegistrationRecord<MissingPageEntry>();
    EXPECT_EQ(record.Print, nullptr);
    EXPECT_EQ(record.CreateHtml, nullptr);
    EXPECT_EQ(record.Export, nullptr);
    EXPECT_EQ(record.ExportFormats, 0) << "no export: no format, whatever the row offers";
}

TEST_F(ReportEntryTest, ThePageIsBuiltFromItsTemplateOrNotAtAll)
{
    Init({&RegisterReport<CReportTestLinesEntry>, &RegisterReport<MissingPageEntry>});
    QWidget dialog;
    // The page writes two names into one buffer, the second at offset 256, so 512 characters hold
    // both.
    char16_t names[512];
    // Filled with x so that a name without its terminating zero would run on and fail the
    // comparison below.
    std::fill(std::begin(names), std::end(names), u'x');
    WindowHandle page = RegistrationRecord<CReportTestLinesEntry>().CreatePage(&dialog, 0, 0, names);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(static_cast<QWidget*>(page)->parentWidget(), &dialog);
    // The fake resources answer "text" and the id, which shows which text each name was loaded
    // from.
    EXPECT_EQ(std::u16string(names), u"text 51507");
    EXPECT_EQ(std::u16string(names + 256), u"text 9902");

    EXPECT_EQ(RegistrationRecord<MissingPageEntry>().CreatePage(&dialog, 0, 0, names), nullptr);
    EXPECT_EQ(dialog.findChildren<CDialog*>(Qt::FindDirectChildrenOnly).size(), 1) << "a page that failed is not left behind";
}
