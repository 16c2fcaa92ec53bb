// The settings pages of the employee reports as the host's reports dialog
// drives them, built from their real templates: what each loads and saves
// under its keys, the range of two dates, and the controls the export hides.

#include "../../tests/FakeReportsDialog.h"
#include "EmployeesAddresses.h"
#include "EmployeesBirthdays.h"
#include "EmployeesBookings.h"
#include "EmployeesPeriodLists.h"
#include "ReportsApp.h"

#include <Clock.h>
#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <QCheckBox>
#include <ControlWrappers.h>
#include <QDateEdit>
#include <QRadioButton>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>

#include <set>

using namespace qmt_app_api;
using namespace qmt_reports;
using qmt_controls::SendWindowMessage;
using report_tests::CFakeReportsDialog;
using report_tests::SavePage;

namespace {

// Gives every test empty settings, a fake host and a dialog of its own. A test stores its settings
// first, opens a page, works its controls by id, saves and then compares the stored keys.
class EmployeePages : public ::testing::Test
{
protected:
    // A failing ASSERT here makes the framework skip the test body, so no test runs against an
    // application that did not initialise.
    void SetUp() override
    {
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
        GetPluginRegistrars() = {&RegisterReport<CReportEmployeesAddressesEntry>,
                                 &RegisterReport<CReportEmployeesBirthdaysEntry>,
                                 &RegisterReport<CReportEmployeesBookingsEntry<0>>,
                                 &RegisterReport<CReportEmployeesBookingsEntry<1>>,
                                 &RegisterReport<CReportEmployeesEmploymentPeriodsEntry>,
                                 &RegisterReport<CReportEmployeesIndividualWorkingTimesEntry>,
                                 &RegisterReport<CReportEmployeesShiftCycleAssignmentsEntry>};
        ASSERT_EQ(m_app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    }
    // The current resources and the registrar list outlive the fixture. Clearing them keeps a
    // pointer to the destroyed m_resources, and this fixture's reports, from reaching the next
    // test.
    void TearDown() override
    {
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
    }
    // Sends the load message and then the shown message, each expected to answer 1. Settings a
    // test wants to see in the controls must be stored before this call.
    template <class Entry> CReportsChildBaseDlg& OpenPage()
    {
        char16_t names[512];
        auto* page = static_cast<CReportsChildBaseDlg*>(RegistrationRecord<Entry>().CreatePage(&m_dialog, 0, 0, names));
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(SendWindowMessage(page, WM_REPORT_PAGE_LOAD, 0, 0), 1);
        EXPECT_EQ(SendWindowMessage(page, WM_REPORT_PAGE_SHOWN, 1, 0), 1);
        return *page;
    }
    // The dialog's kind changes before the message goes out, so a page that asks the dialog while
    // handling it gets the new kind.
    void ChooseOutput(QWidget& page, ReportOutputKind kind)
    {
        m_dialog.kind = kind;
        SendWindowMessage(&page, WM_REPORT_PAGE_OUTPUT_KIND, 0, 0);
    }
    // Controls are found by object name, so 1346 is looked up as "id1346". A control of another
    // type is not found either, which makes the lookup a check of the type too.
    template <typename T> static T* Find(QWidget& page, int id)
    {
        T* control = page.findChild<T*>(QStringLiteral("id%1").arg(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // The fallback of -1 is a value no test expects to be saved, so a missing setting fails the
    // comparison and is not mistaken for a stored 0.
    int Int(const char* key) { return m_settings.GetSetting(key, true)->GetInt(-1); }
    int Date(const char* key) { return m_settings.GetSetting(key, true)->GetDate(-1); }
    bool Has(const char* key) { return m_settings.Exists(key, false); }

    // Members are initialised in the order of declaration. This one stands first because Qt needs
    // its application object before the first widget, and m_dialog is built further down.
    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    // Fixes today at 15 June 2025, so default ranges that cover the current year are 1 January to
    // 31 December 2025 on whatever day the tests run.
    qmt_clock::CFixedClock m_clock{2025, 6, 15};
    CSettings m_settings;
    fake_host::CResources m_resources;
    CReportsApp m_app;
    CFakeReportsDialog m_dialog;
};

} // namespace

// With nothing stored, landscape (1012) is checked. Choosing portrait (1011) must be saved as 1.
TEST_F(EmployeePages, AddressesPrintLandscapeUnlessChosenOtherwise)
{
    QWidget& page = OpenPage<CReportEmployeesAddressesEntry>();
    page.resize(460, 480);
    report_tests::KeepImage(page, "employee-addresses-page");
    EXPECT_TRUE(Find<QRadioButton>(page, 1012)->isChecked());
    Find<QRadioButton>(page, 1011)->setChecked(true);
    SavePage(page);
    EXPECT_EQ(Int("ReportEmployeesAddressesPrinterOrientation"), 1);
}

TEST_F(EmployeePages, AStoredOrientationOutsidePortraitAndLandscapeKeepsTheDefault)
{
    // Only 1 and 2 name an orientation. The values 0, 3 and -1 fall back to landscape, the default
    // of this report.
    const struct
    {
        int stored;
        int checked;
    } cases[] = {{1, 1011}, {2, 1012}, {0, 1012}, {3, 1012}, {-1, 1012}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        m_settings.SetInt("ReportEmployeesAddressesPrinterOrientation", c.stored);
        QWidget& page = OpenPage<CReportEmployeesAddressesEntry>();
        EXPECT_TRUE(Find<QRadioButton>(page, c.checked)->isChecked());
        // Saving replaces an unusable value as well: a stored 3 opens as landscape and is written
        // back as 2.
        SavePage(page);
        EXPECT_EQ(Int("ReportEmployeesAddressesPrinterOrientation"), c.checked == 1011 ? 1 : 2);
    }
}

TEST_F(EmployeePages, BirthdaysAgeAndMonthListRoundTrip)
{
    // Both settings are stored as the opposite of what is chosen later, so the test sees them
    // loaded and then changed: 1 checks button 1364, and 1363 saves 0.
    m_settings.SetInt("ReportEmployeesBirthdaysAgeCalculation", 1);
    m_settings.SetBool("ReportEmployeesBirthdaysListByMonth", false);
    QWidget& page = OpenPage<CReportEmployeesBirthdaysEntry>();
    page.resize(460, 480);
    report_tests::KeepImage(page, "employee-birthdays-page");
    EXPECT_TRUE(Find<QRadioButton>(page, 1364)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(page, 1362)->isChecked());
    Find<QRadioButton>(page, 1363)->setChecked(true);
    Find<QCheckBox>(page, 1362)->setChecked(true);
    SavePage(page);
    EXPECT_EQ(Int("ReportEmployeesBirthdaysAgeCalculation"), 0);
    EXPECT_TRUE(m_settings.GetSetting("ReportEmployeesBirthdaysListByMonth", true)->GetBool(false));
    // The orientation was neither stored nor touched, so this is the page's default, portrait, in
    // contrast to the address list.
    EXPECT_EQ(Int("ReportEmployeesBirthdaysPrinterOrientation"), 1);
    Find<QRadioButton>(page, 1364)->setChecked(true);
    SavePage(page);
    EXPECT_EQ(Int("ReportEmployeesBirthdaysAgeCalculation"), 1) << "the age at the year's end";

    // A Qt widget counts as visible only when its parents are shown too, so without this the
    // checks for visible controls would fail.
    m_dialog.show();
    ChooseOutput(page, ReportOutputExport);
    EXPECT_FALSE(Find<QWidget>(page, 1362)->isVisible());
    EXPECT_FALSE(Find<QWidget>(page, 1365)->isVisible());
    EXPECT_TRUE(Find<QWidget>(page, 1363)->isVisible());
    // Going back to HTML shows that the export hides the controls only for as long as it is
    // chosen.
    ChooseOutput(page, ReportOutputHtml);
    EXPECT_TRUE(Find<QWidget>(page, 1362)->isVisible());
}

TEST_F(EmployeePages, BookingsVariantKeepsItsOwnKeys)
{
    // DateToDayNumber takes month, day, year: this is 1 February 2025, and the other variant gets
    // 1 September so that a mix-up of the two keys would show.
    m_settings.SetDate("ReportEmployeesBookingsStartDate1", static_cast<int>(DateToDayNumber(2, 1, 2025)));
    m_settings.SetDate("ReportEmployeesBookingsStartDate0", static_cast<int>(DateToDayNumber(9, 1, 2025)));
    m_settings.SetBool("ReportEmployeesBookingsAmountTotal1", true);
    QWidget& page = OpenPage<CReportEmployeesBookingsEntry<1>>();
    page.resize(460, 480);
    report_tests::KeepImage(page, "employee-bookings-page");
    EXPECT_EQ(Find<QDateEdit>(page, 1062)->date(), QDate(2025, 2, 1));
    EXPECT_EQ(Find<QDateEdit>(page, 1065)->date(), QDate(2025, 12, 31)); // the current year's end
    EXPECT_TRUE(Find<QCheckBox>(page, 1349)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(page, 1367)->isChecked());
    Find<QCheckBox>(page, 1367)->setChecked(true);
    Find<QCheckBox>(page, 1366)->setChecked(true);
    SavePage(page);
    EXPECT_EQ(Date("ReportEmployeesBookingsStartDate1"), static_cast<int>(DateToDayNumber(2, 1, 2025)));
    EXPECT_EQ(Date("ReportEmployeesBookingsEndDate1"), static_cast<int>(DateToDayNumber(12, 31, 2025)));
    EXPECT_EQ(Int("ReportEmployeesBookingsAmountPerEmployee1"), 1);
    EXPECT_EQ(Int("ReportEmployeesBookingsHideEmpty1"), 1);
    EXPECT_EQ(Int("ReportEmployeesBookingsPrinterOrientation1"), 1);
    // The other variant's keys stay as they were.
    EXPECT_EQ(Date("ReportEmployeesBookingsStartDate0"), static_cast<int>(DateToDayNumber(9, 1, 2025)));
    EXPECT_FALSE(Has("ReportEmployeesBookingsHideEmpty0"));
    // The variant number belongs at the end of the key, as in StartDate1, and not after the
    // report's name.
    EXPECT_FALSE(Has("ReportEmployeesBookings1StartDate"));
}

TEST_F(EmployeePages, RangePagesLinkTheDatesAndHidePagesForTheExport)
{
    // The bookings' page shows its range in two date edits that move along.
    {
        QWidget& page = OpenPage<CReportEmployeesBookingsEntry<0>>();
        auto* start = Find<QDateEdit>(page, 1062);
        auto* end = Find<QDateEdit>(page, 1065);
        start->setDate(QDate(2026, 3, 1));
        end->setDate(QDate(2026, 3, 5));
        // The start passes the end, 1 April against 5 March, and takes the end along to 1 April.
        // The other direction follows: an end of 1 February pulls the start back.
        start->setDate(QDate(2026, 4, 1));
        EXPECT_EQ(end->date(), QDate(2026, 4, 1)) << "an end before the start moves along";
        end->setDate(QDate(2026, 2, 1));
        EXPECT_EQ(start->date(), QDate(2026, 2, 1));
    }
    // The period lists share their template with the notes list: the
    // application's date edits with spin and calendar buttons.
    QWidget& page = OpenPage<CReportEmployeesShiftCycleAssignmentsEntry>();
    page.resize(460, 480);
    report_tests::KeepImage(page, "employee-period-list-page");
    auto* start = Find<CDateEdit>(page, 1062);
    auto* end = Find<CDateEdit>(page, 1065);
    EXPECT_EQ(start->GetDate(), DateToDayNumber(1, 1, 2025));
    EXPECT_EQ(end->GetDate(), DateToDayNumber(12, 31, 2025));
    // Start and end on the same day make a valid range of one day, and both must be saved
    // unchanged.
    start->SetDate(DateToDayNumber(2, 1, 2026));
    end->SetDate(DateToDayNumber(2, 1, 2026));
    Find<QCheckBox>(page, 1346)->setChecked(true);
    SavePage(page);
    EXPECT_EQ(Date("ReportEmployeesShiftCycleAssignmentsStartDate"), static_cast<int>(DateToDayNumber(2, 1, 2026)));
    EXPECT_EQ(Date("ReportEmployeesShiftCycleAssignmentsEndDate"), static_cast<int>(DateToDayNumber(2, 1, 2026)));
    EXPECT_EQ(Int("ReportEmployeesShiftCycleAssignmentsIndividualPages"), 1);
    EXPECT_EQ(Int("ReportEmployeesShiftCycleAssignmentsHideEmpty"), 0);
    // Searches directly because Find reports a missing control as a failure, and here it has to be
    // missing.
    EXPECT_EQ(page.findChild<QWidget*>("id1367"), nullptr) << "the period lists have no amounts";
    for (const char* key : {"ReportEmployeesShiftCycleAssignmentsAmountPerEmployee",
                            "ReportEmployeesShiftCycleAssignmentsAmountTotal"})
        EXPECT_FALSE(m_settings.Exists(key, false)) << key << " saved";

    m_dialog.show();
    // The export comes first, so the print pass proves that the hidden controls return. The start
    // date stays visible in both.
    for (const ReportOutputKind kind : {ReportOutputExport, ReportOutputPrint}) {
        ChooseOutput(page, kind);
        for (const int id : {1347, 1366, 1346})
            EXPECT_EQ(Find<QWidget>(page, id)->isVisible(), kind != ReportOutputExport) << id;
        EXPECT_TRUE(Find<QWidget>(page, 1062)->isVisible());
    }
}

// No page is opened here: the keys come from what the registered reports mark when the application
// saves its settings.
TEST_F(EmployeePages, RangeReportsSaveTheirSwitchesButNotTheirDates)
{
    m_app.OnSaveSettings(&m_settings);
    const std::set<std::string> keys = m_settings.GetKeysToSave();
    // A key is put together as stem, name and suffix, for example ReportEmployeesBookings +
    // HideEmpty + 1. The amounts flag tells whether the report has the two amount switches.
    const struct
    {
        std::string stem;
        std::string suffix;
        bool amounts;
    } reports[] = {
        {"ReportEmployeesBookings", "0", true},
        {"ReportEmployeesBookings", "1", true},
        {"ReportEmployeesEmploymentPeriods", "", false},
        {"ReportEmployeesIndividualWorkingTimes", "", false},
        {"ReportEmployeesShiftCycleAssignments", "", false},
    };
    for (const auto& report : reports) {
        for (const char* name : {"HideEmpty", "IndividualPages", "PrinterOrientation", "AmountPerEmployee", "AmountTotal"}) {
            const bool amount = std::string(name).starts_with("Amount");
            // The keys form a set, so the count is 1 or 0. An amount key must be absent for a
            // report without amounts; every other combination must be present.
            EXPECT_EQ(keys.count(report.stem + name + report.suffix), amount && !report.amounts ? 0u : 1u)
                << report.stem << name << report.suffix;
        }
        // The pages write their dates into the settings, as the tests above show, but the dates
        // must not be among the keys marked for saving.
        for (const char* name : {"StartDate", "EndDate"})
            EXPECT_EQ(keys.count(report.stem + name + report.suffix), 0u) << report.stem << name << report.suffix;
    }
}
