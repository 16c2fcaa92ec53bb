// The settings pages of the schedule-item lists under the offscreen
// platform, against their real templates, driven by control id as the
// host's reports dialog drives them: the range and options they load and
// save, the options hidden for the export, the surcharge type selection and
// the refusal to run without a surcharge type.

#include "FakeReportsDialog.h"
#include "ReportsApp.h"

#include <DateTimeEdits.h>
#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <PlanTestKit.h>
#include <QCheckBox>
#include <QListWidget>
#include <ReportEntry.h>
#include <ResourceLibrary.h>
#include <ScheduleItemsNotes.h>
#include <ScheduleItemsScheduleItems.h>
#include <ScheduleItemsSurchargeTimes.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <optional>

using namespace qmt_app_api;
using namespace qmt_reports;
using qmt_controls::SendWindowMessage;
using report_tests::CFakeReportsDialog;
using report_tests::LoadPage;
using report_tests::PageMayRun;
using report_tests::SavePage;

using plan_test::Day;

namespace {

// The surcharge page over three surcharge types of its own, without a schedule.
class CThreeTypesPage : public CReportScheduleItemsSurchargeTimesDlg
{
public:
    using CReportScheduleItemsSurchargeTimesDlg::CReportScheduleItemsSurchargeTimesDlg;
    // Name and id of each type in list order. The ids 4, 2, 9 are not sorted, so a row number
    // cannot be mistaken for an id.
    std::vector<std::pair<std::u16string, std::int32_t>> lines{{u"Night", 4}, {u"Sunday", 2}, {u"Holiday", 9}};

protected:
    // Returns a copy, so the page works on its own list and the test's lines stay as they were
    // set.
    std::vector<std::pair<std::u16string, std::int32_t>> CollectTypeLines() override { return lines; }
};

// The schedule items page over saved filters of its own: only "Nights" (id 1).
class CKnownFilterPage : public CReportScheduleItemsScheduleItemsDlg
{
public:
    explicit CKnownFilterPage(qmt_app_api::CPluginApp& app) : CReportScheduleItemsScheduleItemsDlg(app)
    {
        // An empty optional means the filter is unknown. The lookup is installed in the
        // constructor, so it is in place before a test creates the window and loads the stored
        // filter id.
        m_savedFilters.nameById = [](std::int32_t id) -> std::optional<std::u16string> {
            return id == 1 ? std::optional<std::u16string>(u"Nights") : std::nullopt;
        };
    }
};

// Shared ground of the page tests: one settings object that the fake host, the pages and the tests
// all use. A test writes settings, opens a page (which loads them), changes controls, saves the
// page and reads the settings back. Values must therefore be stored before the page is opened.
class ScheduleItemsPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake_host::Reset();
        // The host holds only the address of the fixture's settings, so what a test stores is what
        // a page loads, and what a page saves can be read back directly.
        fake_host::Host().settings = &m_settings;
        // The whole list is assigned, not appended to, so registrars from an earlier test cannot
        // add up.
        GetPluginRegistrars() = {&RegisterReport<CReportScheduleItemsNotesEntry>,
                                 &RegisterReport<CReportScheduleItemsScheduleItemsEntry>,
                                 &RegisterReport<CReportScheduleItemsSurchargeTimesEntry>};
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no page is opened on an
        // app that did not initialise.
        ASSERT_EQ(m_app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    }
    // The current resources and the registrar list are global and outlive the fixture, whose
    // members are destroyed only after TearDown. Both are cleared here so that nothing carries
    // over into the next test.
    void TearDown() override
    {
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
    }
    // Creates the page through the registration record of its entry, with the fake dialog as
    // parent, and loads the settings into it. The page is on the heap; a test that opens several
    // in a loop can delete each one before the next.
    template <typename Entry> CReportsChildBaseDlg& OpenPage()
    {
        // CreatePage asks for this buffer; its contents are not read here.
        char16_t names[512];
        auto* page =
            static_cast<CReportsChildBaseDlg*>(RegistrationRecord<Entry>().CreatePage(&m_dialog, 0, 0, names));
        EXPECT_NE(page, nullptr);
        LoadPage(*page);
        return *page;
    }
    // Builds the page directly instead of through its registration, because the test needs the
    // subclass with its own types. The lines are set before CreateChild and LoadPage, so the list
    // is filled from them and not from the defaults.
    CThreeTypesPage& OpenSurchargePage(std::vector<std::pair<std::u16string, std::int32_t>> lines)
    {
        auto* page = new CThreeTypesPage(m_app);
        page->lines = std::move(lines);
        EXPECT_TRUE(page->CreateChild(&m_dialog));
        LoadPage(*page);
        return *page;
    }
    // A missing check box counts as unticked but also records a failure, so an EXPECT_FALSE on a
    // wrong id cannot pass unnoticed.
    static bool Checked(CReportsChildBaseDlg& page, int id)
    {
        auto* box = page.Control<QCheckBox>(id);
        EXPECT_NE(box, nullptr) << id;
        return box != nullptr && box->isChecked();
    }
    // One entry per row in list order. Without the list control the result is empty, which fails
    // against any expected row.
    static std::vector<bool> Ticks(CReportsChildBaseDlg& page)
    {
        std::vector<bool> ticks;
        if (auto* list = page.Control<QListWidget>(IDC_ITEMS_SURCHARGE_TYPES))
            for (int i = 0; i < list->count(); ++i)
                ticks.push_back(list->item(i)->checkState() == Qt::Checked);
        return ticks;
    }
    // The marker tells a key that is absent from one that holds an empty string.
    std::u16string Stored(const char* key)
    {
        return m_settings.Exists(key, false) ? std::u16string(m_settings.GetSetting(key, false)->GetString(u""))
                                             : std::u16string(u"<none>");
    }

    // Must stay the first member: members are initialised in declaration order, and Qt needs its
    // application object before m_dialog or any page is constructed. The comma expression calls
    // the function and yields true.
    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    // Declared before the app and the dialog, so it is destroyed after them and outlasts whatever
    // still refers to it.
    CSettings m_settings;
    fake_host::CResources m_resources;
    CReportsApp m_app;
    CFakeReportsDialog m_dialog;
};

} // namespace

TEST_F(ScheduleItemsPages, NotesPageLoadsAndSavesTheRangeAndOptions)
{
    m_settings.SetDate("ReportScheduleItemsNotesStartDate", int(Day(2024, 3, 4)));
    m_settings.SetDate("ReportScheduleItemsNotesEndDate", int(Day(2024, 3, 20)));
    m_settings.SetBool("ReportScheduleItemsNotesHideEmpty", true);
    auto& page = OpenPage<CReportScheduleItemsNotesEntry>();
    page.adjustSize();
    report_tests::KeepImage(page, "notes-page");
    auto* start = page.Control<CDateEdit>(IDC_ITEMS_START_DATE);
    auto* end = page.Control<CDateEdit>(IDC_ITEMS_END_DATE);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(start->GetDate(), Day(2024, 3, 4));
    EXPECT_EQ(end->GetDate(), Day(2024, 3, 20));
    EXPECT_TRUE(Checked(page, IDC_ITEMS_HIDE_EMPTY));
    // Nothing was stored for this option, so this is its default, while the ticked one above comes
    // from the settings.
    EXPECT_FALSE(Checked(page, IDC_ITEMS_INDIVIDUAL_PAGES));
    end->SetDate(Day(2024, 3, 31));
    page.Control<QCheckBox>(IDC_ITEMS_INDIVIDUAL_PAGES)->setChecked(true);
    SavePage(page);
    EXPECT_EQ(m_settings.GetSetting("ReportScheduleItemsNotesEndDate", false)->GetDate(0), int(Day(2024, 3, 31)));
    EXPECT_TRUE(m_settings.GetSetting("ReportScheduleItemsNotesIndividualPages", false)->GetBool(false));
    EXPECT_TRUE(m_settings.GetSetting("ReportScheduleItemsNotesHideEmpty", false)->GetBool(false));
    // The test never stores an orientation, so the 1 is what the page writes by itself.
    EXPECT_EQ(m_settings.GetSetting("ReportScheduleItemsNotesPrinterOrientation", false)->GetInt(0), 1);
}

TEST_F(ScheduleItemsPages, ExportHidesTheOptionsItHasNot)
{
    using Open = CReportsChildBaseDlg& (ScheduleItemsPages::*)();
    // Pointers to instances of the member template let one loop open pages of different entry
    // types.
    const std::pair<const char*, Open> pages[] = {
        {"notes", &ScheduleItemsPages::OpenPage<CReportScheduleItemsNotesEntry>},
        {"schedule items", &ScheduleItemsPages::OpenPage<CReportScheduleItemsScheduleItemsEntry>},
        {"surcharge times", &ScheduleItemsPages::OpenPage<CReportScheduleItemsSurchargeTimesEntry>},
    };
    for (const auto& [what, open] : pages)
        for (const auto kind : {ReportOutputPrint, ReportOutputExport, ReportOutputHtml}) {
            SCOPED_TRACE(testing::Message() << what << " " << kind);
            // Set before the page is opened, so that the page is created and loaded for this kind
            // of output.
            m_dialog.kind = kind;
            CReportsChildBaseDlg& page = (this->*open)();
            for (const int id : {IDC_ITEMS_OPTIONS_LABEL, IDC_ITEMS_HIDE_EMPTY, IDC_ITEMS_INDIVIDUAL_PAGES}) {
                // The control must exist for the export too: it is hidden, not left out.
                ASSERT_NE(page.GetDlgItem(id), nullptr) << id;
                // isHidden tells the control's own state, whereas isVisible would also be false as
                // long as the dialog is not on screen.
                EXPECT_EQ(page.GetDlgItem(id)->isHidden(), kind == ReportOutputExport) << id;
            }
            // Nine pages are opened on the same dialog, so each is removed before the next is
            // created.
            delete &page;
        }
}

TEST_F(ScheduleItemsPages, ScheduleItemsPageColumnsAndFilter)
{
    m_settings.SetBool("ReportScheduleItemsScheduleItemsColumnNote", true);
    m_settings.SetInt("ReportScheduleItemsScheduleItemsFilterSelection", 3); // no saved filter exists
    m_settings.SetString("ReportScheduleItemsScheduleItemsSavedFilterName", u"Gone");
    m_settings.SetBool("ReportScheduleItemsScheduleItemsAmountPerEmployee", true);
    auto& page = OpenPage<CReportScheduleItemsScheduleItemsEntry>();
    page.adjustSize();
    report_tests::KeepImage(page, "schedule-items-page");
    // Only the note column was stored. Time and actual hours are ticked by default, modification
    // and workplace are not.
    EXPECT_TRUE(Checked(page, IDC_ITEMS_COLUMN_TIME));
    EXPECT_TRUE(Checked(page, IDC_ITEMS_COLUMN_ACTUAL_HOURS));
    EXPECT_FALSE(Checked(page, IDC_ITEMS_COLUMN_MODIFICATION));
    EXPECT_FALSE(Checked(page, IDC_ITEMS_COLUMN_WORKPLACE));
    EXPECT_TRUE(Checked(page, IDC_ITEMS_COLUMN_NOTE));
    EXPECT_TRUE(Checked(page, IDC_ITEMS_AMOUNT_PER_EMPLOYEE));
    EXPECT_FALSE(Checked(page, IDC_ITEMS_AMOUNT_TOTAL));
    for (const int id : {IDC_ITEMS_COLUMN_TIME, IDC_ITEMS_AMOUNT_PER_EMPLOYEE, IDC_ITEMS_AMOUNT_TOTAL})
        ASSERT_NE(page.Control<QCheckBox>(id), nullptr) << id;
    page.Control<QCheckBox>(IDC_ITEMS_COLUMN_TIME)->setChecked(false);
    page.Control<QCheckBox>(IDC_ITEMS_AMOUNT_PER_EMPLOYEE)->setChecked(false);
    page.Control<QCheckBox>(IDC_ITEMS_AMOUNT_TOTAL)->setChecked(true);
    SavePage(page);
    // The fallback passed to each getter here is the opposite of the expected value, or -1 for the
    // filter, so a fallback cannot pass for a saved value.
    EXPECT_FALSE(m_settings.GetSetting("ReportScheduleItemsScheduleItemsColumnTimeOfDay", false)->GetBool(true));
    EXPECT_FALSE(
        m_settings.GetSetting("ReportScheduleItemsScheduleItemsAmountPerEmployee", false)->GetBool(true));
    EXPECT_TRUE(m_settings.GetSetting("ReportScheduleItemsScheduleItemsAmountTotal", false)->GetBool(false));
    // A saved filter that cannot be found falls back to none.
    EXPECT_EQ(m_settings.GetSetting("ReportScheduleItemsScheduleItemsFilterSelection", false)->GetInt(-1), 0);
}

TEST_F(ScheduleItemsPages, SavedFilterChoiceIsKeptOnlyForAKnownFilter)
{
    // A saved filter the filters know, whatever its id, stays chosen and is
    // saved by its id; one they do not know turns into no filter.
    struct Case
    {
        std::int32_t storedId;
        int choice;
    };
    // Id 1 is known to CKnownFilterPage, so choice 3 stays; id 5 is not, so the choice becomes 0.
    const Case cases[] = {{1, 3}, {5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedId);
        // Stored anew in each round, because saving the page in the round before wrote the same
        // key.
        m_settings.SetInt("ReportScheduleItemsScheduleItemsFilterSelection", 3);
        m_settings.SetInt("ReportScheduleItemsScheduleItemsSavedFilterID", c.storedId);
        auto* page = new CKnownFilterPage(m_app);
        ASSERT_TRUE(page->CreateChild(&m_dialog));
        LoadPage(*page);
        EXPECT_EQ(page->GetFilterChoice(), c.choice);
        SavePage(*page);
        EXPECT_EQ(m_settings.GetSetting("ReportScheduleItemsScheduleItemsFilterSelection", false)->GetInt(-1),
                  c.choice);
        // The id is checked only while a saved filter is chosen; with choice 0 the test leaves
        // open what the id key holds.
        if (c.choice == 3)
            EXPECT_EQ(
                m_settings.GetSetting("ReportScheduleItemsScheduleItemsSavedFilterID", false)->GetInt(-1),
                c.storedId);
        delete page;
    }
}

TEST_F(ScheduleItemsPages, SurchargePageSelectionOfTypes)
{
    // Ticked by the stored selection; all ticked removes the key, so types
    // added later take part; an unticked one stores the others in list order.
    m_settings.SetString("ReportScheduleItemsSurchargeTimesSurchargeTypeSelection", u"9,4");
    auto& page = OpenSurchargePage({{u"Night", 4}, {u"Sunday", 2}, {u"Holiday", 9}});
    page.adjustSize();
    report_tests::KeepImage(page, "surcharge-times-page");
    // The stored "9,4" ticks Night (4) and Holiday (9) but not Sunday (2). The order of the stored
    // ids does not matter.
    EXPECT_EQ(Ticks(page), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(Checked(page, IDC_ITEMS_IGNORE_HOLIDAY_TIME));
    auto* list = page.Control<QListWidget>(IDC_ITEMS_SURCHARGE_TYPES);
    list->item(1)->setCheckState(Qt::Checked);
    SavePage(page);
    EXPECT_EQ(Stored("ReportScheduleItemsSurchargeTimesSurchargeTypeSelection"), u"<none>");
    // With Night unticked, Sunday (2) and Holiday (9) remain, so the key removed by the save
    // before comes back as "2,9".
    list->item(0)->setCheckState(Qt::Unchecked);
    SavePage(page);
    EXPECT_EQ(Stored("ReportScheduleItemsSurchargeTimesSurchargeTypeSelection"), u"2,9");
    EXPECT_EQ(PageMayRun(page, 1, 3), (std::pair<bool, int>{true, 0}));
}

TEST_F(ScheduleItemsPages, SurchargePageRefusesARunWithoutTypes)
{
    // Without any surcharge type, or with none ticked, the page refuses the
    // run and says which; any one type ticked, wherever it stands, runs.
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::u16string, std::int32_t>> lines;
        std::vector<bool> ticks;
        // Whether the page may run, and a number that is 0 if it may and differs between the two
        // refusals.
        std::pair<bool, int> mayRun;
    };
    const Case cases[] = {
        {"no surcharge type", {}, {}, {false, 54730}},
        {"its one type unticked", {{u"Night", 4}}, {false}, {false, 54731}},
        {"only the first ticked", {{u"Night", 4}, {u"Sunday", 2}}, {true, false}, {true, 0}},
        {"only the last ticked", {{u"Night", 4}, {u"Sunday", 2}}, {false, true}, {true, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& page = OpenSurchargePage(c.lines);
        auto* list = page.Control<QListWidget>(IDC_ITEMS_SURCHARGE_TYPES);
        ASSERT_NE(list, nullptr);
        // Sets each row explicitly, so the result does not depend on which types are ticked at
        // first. Without types the loop does nothing.
        for (std::size_t i = 0; i < c.ticks.size(); ++i)
            list->item(static_cast<int>(i))->setCheckState(c.ticks[i] ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(PageMayRun(page, 1, 3), c.mayRun);
    }
}

TEST_F(ScheduleItemsPages, EachPageShowsItsTitleAndKeepsItsOrientation)
{
    // Without a stored title a page shows its report's own; the stored paper
    // orientation, either one, is what the page shows and saves again.
    struct Case
    {
        const char* what;
        CReportsChildBaseDlg& (ScheduleItemsPages::*open)();
        std::u16string title;
        const char* orientationKey;
    };
    const Case cases[] = {
        {"notes", &ScheduleItemsPages::OpenPage<CReportScheduleItemsNotesEntry>, u"text 54601",
         "ReportScheduleItemsNotesPrinterOrientation"},
        {"schedule items", &ScheduleItemsPages::OpenPage<CReportScheduleItemsScheduleItemsEntry>,
         u"text 54901", "ReportScheduleItemsScheduleItemsPrinterOrientation"},
        {"surcharge times", &ScheduleItemsPages::OpenPage<CReportScheduleItemsSurchargeTimesEntry>,
         u"text 54701", "ReportScheduleItemsSurchargeTimesPrinterOrientation"},
    };
    for (const Case& c : cases)
        for (const int orientation : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.what << " " << orientation);
            m_settings.SetInt(c.orientationKey, orientation);
            CReportsChildBaseDlg& page = (this->*c.open)();
            EXPECT_EQ(page.GetTitle(), c.title);
            SavePage(page);
            // The fallback 0 is neither orientation, so a lost value fails for both.
            EXPECT_EQ(m_settings.GetSetting(c.orientationKey, false)->GetInt(0), orientation);
            delete &page;
        }
}
