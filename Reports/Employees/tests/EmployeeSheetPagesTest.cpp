// The settings pages of the employee reports as the host drives them: the
// options each page loads and saves, the individual-pages option hidden for
// the export, and the leave request page's leave types, decision and dates.

#include "../../tests/FakeReportsDialog.h"
#include "EmployeeSheetFixture.h"
#include "EmployeesLeaveRequest.h"
#include "EmployeesMasterData.h"
#include "EmployeesMemberships.h"
#include "EmployeesShiftTypeRestrictions.h"
#include "ReportsApp.h"

#include <DateTimeEdits.h>
#include <DialogTestApplication.h>
#include <MessageBox.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <Settings.h>
#include <WindowMessage.h>

#include <cstring>

using namespace qmt_app_api;
using namespace qmt_reports;
using qmt_controls::SendWindowMessage;
using report_tests::CFakeReportsDialog;

namespace {

// The data the fake host hands out.
qmt_data::IData*& HostData()
{
    // A static behind a reference lets SetUp and the tests swap the data, since GetHostData is
    // called through a bare address and can't carry a context.
    static qmt_data::IData* data = nullptr;
    return data;
}
qmt_data::IData* GetHostData()
{
    return HostData();
}
// Neither lambda captures anything: the first returns the address of a static int as a module
// handle that is not null, the second answers VM6App_GetData itself and passes other names to the
// fake host.
HostResolver ResolverWithData()
{
    static int module;
    return {[] { return static_cast<void*>(&module); },
            [](void*, const char* name) -> void* {
                if (std::strcmp(name, "VM6App_GetData") == 0)
                    return reinterpret_cast<void*>(&GetHostData);
                return fake_host::Lookup(name);
            }};
}

class EmployeeSheetPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
        HostData() = &m_environment.data;
        GetPluginRegistrars() = {&RegisterReport<CReportEmployeesMasterDataEntry>,
                                 &RegisterReport<CReportEmployeesShiftTypeRestrictionsEntry>,
                                 &RegisterReport<CReportEmployeesMembershipsEntry>,
                                 &RegisterReport<CReportEmployeesLeaveRequestEntry>};
        ASSERT_EQ(m_app.Init(&m_resources, 0, nullptr, ResolverWithData()), 1);
    }
    void TearDown() override
    {
        // HostData and the registrar list outlive the fixture, so both are reset; otherwise they
        // would carry over into the next test, HostData as a pointer into a destroyed environment.
        HostData() = nullptr;
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
    }
    // Creates the page from the entry's registration record and sends it the load message, so the
    // settings a test wants loaded, and the output kind of m_parent, have to be set before the
    // call.
    template <class Entry> typename Entry::Page& OpenPage()
    {
        char16_t names[512];
        auto* page = static_cast<typename Entry::Page*>(RegistrationRecord<Entry>().CreatePage(&m_parent, 0, 0, names));
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(SendWindowMessage(page, WM_REPORT_PAGE_LOAD, 0, 0), 1);
        return *page;
    }
    // The exchange message goes first, then the save message. The tests change controls directly
    // and judge the result by the stored keys, so the saved flag isn't checked.
    void Save(QWidget& page)
    {
        bool saved = false;
        SendWindowMessage(&page, WM_REPORT_PAGE_EXCHANGE, 1, 0);
        SendWindowMessage(&page, WM_REPORT_PAGE_SAVE, reinterpret_cast<std::uintptr_t>(&saved), 0);
    }
    bool MayRun(QWidget& page)
    {
        // Starts as false, so a page that ignores the message counts as refusing. The addresses of
        // answer and counts travel as integers and are valid only while the message is being
        // handled.
        bool answer = false;
        std::int32_t counts[2] = {1, 2};
        SendWindowMessage(&page, WM_REPORT_PAGE_CAN_RUN, reinterpret_cast<std::uintptr_t>(&answer),
                          reinterpret_cast<std::intptr_t>(counts));
        return answer;
    }
    std::u16string Stored(const char* key)
    {
        return m_settings.Exists(key, false) ? std::u16string(m_settings.GetSetting(key, false)->GetString(u""))
                                             : std::u16string(u"<none>");
    }

    // Comes first because Qt needs the application object before a widget is made, and members are
    // initialised in the order of declaration; the comma expression turns the call into an
    // initialiser.
    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    employee_test::CPlanTestEnvironment m_environment{employee_test::StaffSchedule(0)};
    CSettings m_settings;
    fake_host::CResources m_resources;
    CReportsApp m_app;
    CFakeReportsDialog m_parent;
    std::vector<int> m_messages;
};

} // namespace

TEST_F(EmployeeSheetPages, MasterDataPageKeepsTheNoteSwitch)
{
    // Stored as false and ticked later, so both loading and saving have to work for the test to
    // pass. The orientation is saved too, though the test doesn't touch it.
    m_settings.SetBool("ReportEmployeesMasterDataNote", false);
    auto& page = OpenPage<CReportEmployeesMasterDataEntry>();
    page.adjustSize();
    report_tests::KeepImage(page, "master-data-page");
    auto* note = page.Control<QCheckBox>(1204);
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isChecked());
    note->setChecked(true);
    Save(page);
    EXPECT_EQ(Stored("ReportEmployeesMasterDataNote"), u"1");
    EXPECT_EQ(Stored("ReportEmployeesMasterDataPrinterOrientation"), u"1");
}

TEST_F(EmployeeSheetPages, IndividualPagesOptionIsHiddenForTheExport)
{
    struct Case
    {
        ReportOutputKind kind;
        bool shown;
    };
    for (const Case& c : {Case{ReportOutputPrint, true}, Case{ReportOutputExport, false}, Case{ReportOutputHtml, true}}) {
        m_parent.kind = c.kind;
        auto& page = OpenPage<CReportEmployeesShiftTypeRestrictionsEntry>();
        SendWindowMessage(&page, WM_REPORT_PAGE_SHOWN, 1, 0);
        // isHidden tells whether the control itself was hidden; isVisible would also depend on
        // whether the page and its parents are shown.
        EXPECT_EQ(!page.GetDlgItem(1346)->isHidden(), c.shown) << c.kind;
        EXPECT_EQ(!page.GetDlgItem(1347)->isHidden(), c.shown) << c.kind;
        // The option is saved for the export as well, although its control is hidden there.
        page.Control<QCheckBox>(1346)->setChecked(true);
        Save(page);
        EXPECT_EQ(Stored("ReportEmployeesShiftTypeRestrictionsIndividualPages"), u"1");
        delete &page;
    }
}

TEST_F(EmployeeSheetPages, LeaveRequestPageOffersEntitledLeaveTypesAndSavesTheDecision)
{
    m_settings.SetInt("ReportEmployeesLeaveRequestLeaveTypeID", 1);
    m_settings.SetString("ReportEmployeesLeaveRequestDenialReason", u"kept");
    m_settings.SetDate("ReportEmployeesLeaveRequestRequestStartDate", int(Day(2024, 3, 11)));
    m_settings.SetDate("ReportEmployeesLeaveRequestRequestEndDate", int(Day(2024, 3, 15)));
    auto& page = OpenPage<CReportEmployeesLeaveRequestEntry>();
    page.adjustSize();
    report_tests::KeepImage(page, "leave-request-page");
    // The requested days in their edits, and saved as they stand.
    for (const auto& [id, day] : {std::pair{1356, Day(2024, 3, 11)}, std::pair{1357, Day(2024, 3, 15)}}) {
        auto* edit = page.Control<CDateEdit>(id);
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_EQ(edit->GetDate(), day) << id;
    }
    auto* combo = page.Control<QComboBox>(1348);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Vacation"));
    EXPECT_TRUE(MayRun(page));

    // Open: the denial reason is off and the stored one stays.
    auto* denial = page.Control<QLineEdit>(1353);
    EXPECT_FALSE(denial->isEnabled());
    // setText works on a disabled edit, so the typed text is there when the page is saved, and the
    // stored reason must still stay "kept".
    denial->setText(QStringLiteral("typed"));
    page.Control<CDateEdit>(1071)->setText(QString());
    Save(page);
    EXPECT_EQ(Stored("ReportEmployeesLeaveRequestLeaveTypeID"), u"1");
    EXPECT_EQ(Stored("ReportEmployeesLeaveRequestDecision"), u"0");
    EXPECT_EQ(Stored("ReportEmployeesLeaveRequestDenialReason"), u"kept");
    EXPECT_EQ(Stored("ReportEmployeesLeaveRequestDecisionDate"), u"");
    EXPECT_EQ(m_settings.GetSetting("ReportEmployeesLeaveRequestRequestStartDate", false)->GetDate(0),
              int(Day(2024, 3, 11)));
    EXPECT_EQ(m_settings.GetSetting("ReportEmployeesLeaveRequestRequestEndDate", false)->GetDate(0),
              int(Day(2024, 3, 15)));

    // click acts like a user's click, with the signals that enable the denial edit. The text typed
    // earlier is still in the edit, so this save stores it along with decision 2.
    page.findChild<QRadioButton*>("id1352")->click();
    EXPECT_TRUE(denial->isEnabled());
    Save(page);
    EXPECT_EQ(Stored("ReportEmployeesLeaveRequestDecision"), u"2");
    EXPECT_EQ(Stored("ReportEmployeesLeaveRequestDenialReason"), u"typed");
}

TEST_F(EmployeeSheetPages, LeaveRequestPageRefusesToRunWithoutALeaveType)
{
    HostData() = nullptr;
    // The hook answers in place of a message box and records the text id, so no dialog waits for
    // input and the test can check that exactly one message came.
    qmt_platform::CScopedMessageBoxHook hook([this](const qmt_platform::MessageBoxRequest& request) {
        m_messages.push_back(request.stringId);
        return 0;
    });
    auto& page = OpenPage<CReportEmployeesLeaveRequestEntry>();
    EXPECT_EQ(page.Control<QComboBox>(1348)->count(), 0);
    EXPECT_FALSE(MayRun(page));
    EXPECT_EQ(m_messages, std::vector<int>{53810});
    Save(page); // saving without a leave type does not fail
    EXPECT_EQ(Stored("ReportEmployeesLeaveRequestLeaveTypeID"), u"-1");
}

TEST_F(EmployeeSheetPages, SheetReportsSaveTheirOwnKeys)
{
    m_app.OnSaveSettings(&m_settings);
    const std::set<std::string> keys = m_settings.GetKeysToSave();
    const std::set<std::string> common{"Title", "EmptyTitle", "ExtraText", "ShowExtraText", "ShowExtraTextOnEachPage"};
    const struct
    {
        std::string prefix;
        std::set<std::string> names;
    } reports[] = {
        {"ReportEmployeesMasterData", {"Note", "PrinterOrientation"}},
        {"ReportEmployeesMemberships", {"PrinterOrientation"}},
        {"ReportEmployeesShiftTypeRestrictions", {"IndividualPages", "PrinterOrientation"}},
    };
    for (const auto& report : reports) {
        std::set<std::string> marked;
        for (const std::string& key : keys)
            if (key.starts_with(report.prefix)) {
                const std::string name = key.substr(report.prefix.size());
                // The sum must be 1: 0 means an unexpected key, 2 a name listed in both sets.
                // ReportEmployeesMasterDataNote, for example, loses its prefix, and Note counts 0
                // in common and 1 in names.
                EXPECT_EQ(common.count(name) + report.names.count(name), 1u) << key;
                if (!common.count(name))
                    marked.insert(name);
            }
        // The common names are merely allowed above; a report's own names must all have turned up
        // among the keys to save.
        EXPECT_EQ(marked, report.names) << report.prefix;
    }
}
