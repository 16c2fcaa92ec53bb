// The settings pages of the organisation reports as the host drives them:
// the holidays page's year (loaded, clamped into 1601 ... 9999 when saved)
// and the paper orientation of each page.

#include "../../tests/ReportPageTestKit.h"
#include "OrganizationHolidays.h"
#include "OrganizationShiftTypes.h"
#include "OrganizationShiftCycles.h"
#include "OrganizationSurchargeTypes.h"
#include "OrganizationWorkingTimeModels.h"
#include "OrganizationWorkplaces.h"

#include <MessageBox.h>
#include <NumericEdits.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace qmt_app_api;
using namespace qmt_reports;
using report_tests::CReportPageTest;
using report_tests::KeepImage;
using report_tests::PageMayRun;

namespace {

// Registers the entries of the four pages that the tests of this fixture open.
class OrganizationPages : public CReportPageTest
{
protected:
    void SetUp() override
    {
        Start({&RegisterReport<CReportOrganizationHolidaysEntry>,
               &RegisterReport<CReportOrganizationWorkplacesEntry>,
               &RegisterReport<CReportOrganizationSurchargeTypesEntry>,
               &RegisterReport<CReportOrganizationShiftTypesEntry>});
    }
};

} // namespace

// The cases cover a year inside the range, one below it, one above it and the lower limit itself:
// 1200 is saved as 1601 and 12345 as 9999, while 1601 stays. The orientation is not touched, yet
// saving stores it as 1.
TEST_F(OrganizationPages, HolidaysYearIsLoadedAndClampedWhenSaved)
{
    struct Case
    {
        const char* typed;
        int saved;
    };
    const Case cases[] = {{"2031", 2031}, {"1200", 1601}, {"12345", 9999}, {"1601", 1601}};
    // Stored before the page is opened, because the page reads its settings while it loads.
    m_settings.SetInt("ReportOrganizationHolidaysYear", 2027);
    auto& page = OpenPage<CReportOrganizationHolidaysEntry>();
    auto* year = page.Control<CIntEdit>(1033);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->text(), QStringLiteral("2027"));
    KeepImage(page, "holidays-page");
    // The page stays open between the rounds, so each save must replace the year stored by the one
    // before.
    for (const Case& c : cases) {
        year->setText(QString::fromLatin1(c.typed));
        Save(page);
        EXPECT_EQ(m_settings.GetSetting("ReportOrganizationHolidaysYear", true)->GetInt(0), c.saved)
            << c.typed;
    }
    // Portrait unless the user chose otherwise; the choice is kept.
    EXPECT_EQ(m_settings.GetSetting("ReportOrganizationHolidaysPrinterOrientation", true)->GetInt(0), 1);
}

TEST_F(OrganizationPages, WorkplacesPageKeepsTheOrientation)
{
    // The orientation is stored as 2 for landscape (button id1012) and 1 for portrait (button
    // id1011).
    m_settings.SetInt("ReportOrganizationWorkplacesPrinterOrientation", 2);
    auto& page = OpenPage<CReportOrganizationWorkplacesEntry>();
    KeepImage(page, "workplaces-page");
    auto* landscape = page.findChild<QRadioButton*>("id1012");
    ASSERT_NE(landscape, nullptr);
    EXPECT_TRUE(landscape->isChecked());
    // Checking portrait is enough, as radio buttons of one group exclude each other; the saved
    // value must then change from 2 to 1.
    page.findChild<QRadioButton*>("id1011")->setChecked(true);
    Save(page);
    EXPECT_EQ(m_settings.GetSetting("ReportOrganizationWorkplacesPrinterOrientation", true)->GetInt(0), 1);
}

// A title is stored beforehand but no orientation, so one test covers both loading a saved value
// and falling back to the default. Both are then changed, so the checks after saving cannot pass
// on the old values.
TEST_F(OrganizationPages, SurchargeTypesPageKeepsTheTitleAndTheOrientation)
{
    m_settings.SetString("ReportOrganizationSurchargeTypesTitle", u"Night money");
    auto& page = OpenPage<CReportOrganizationSurchargeTypesEntry>();
    KeepImage(page, "surcharge-types-page");
    auto* title = page.findChild<QLineEdit*>("id1328");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Night money"));
    auto* portrait = page.findChild<QRadioButton*>("id1011");
    ASSERT_NE(portrait, nullptr);
    EXPECT_TRUE(portrait->isChecked()) << "portrait unless chosen otherwise";
    title->setText(QStringLiteral("Surcharges"));
    page.findChild<QRadioButton*>("id1012")->setChecked(true);
    Save(page);
    EXPECT_EQ(m_settings.GetSetting("ReportOrganizationSurchargeTypesPrinterOrientation", true)->GetInt(0), 2);
    // The string_view makes the comparison go by characters; two plain char16_t pointers would be
    // compared by address.
    EXPECT_TRUE(std::u16string_view(m_settings.GetSetting("ReportOrganizationSurchargeTypesTitle", true)->GetString(u"")) ==
                u"Surcharges");
}

TEST_F(OrganizationPages, ShiftTypesPageKeepsTheColoursAndTheOrientation)
{
    struct Case
    {
        const char* stored; // nothing stored: null
        bool shown;
    };
    const Case cases[] = {{nullptr, false}, {"1", true}, {"0", false}};
    for (const Case& c : cases) {
        // The previous round saved both settings. Without removing them, the "nothing stored"
        // state would not be reached, and the stored portrait would fail the check for landscape
        // as the default.
        m_settings.Remove("ReportOrganizationShiftTypesColors");
        m_settings.Remove("ReportOrganizationShiftTypesPrinterOrientation");
        // Turns the digit into its number, so "1" is stored as 1; a null leaves the setting
        // absent.
        if (c.stored)
            m_settings.SetInt("ReportOrganizationShiftTypesColors", c.stored[0] - '0');
        auto& page = OpenPage<CReportOrganizationShiftTypesEntry>();
        auto* colors = page.findChild<QCheckBox*>("id1340");
        ASSERT_NE(colors, nullptr);
        EXPECT_EQ(colors->isChecked(), c.shown) << (c.stored ? c.stored : "nothing stored");
        auto* landscape = page.findChild<QRadioButton*>("id1012");
        ASSERT_NE(landscape, nullptr);
        EXPECT_TRUE(landscape->isChecked()) << "landscape unless chosen otherwise";
        // The box is flipped from what was loaded, so the save has to write a new value in each
        // case: nothing stored becomes true, 1 becomes false and 0 becomes true.
        colors->setChecked(!c.shown);
        page.findChild<QRadioButton*>("id1011")->setChecked(true);
        Save(page);
        EXPECT_EQ(m_settings.GetSetting("ReportOrganizationShiftTypesColors", true)->GetBool(false), !c.shown);
        EXPECT_EQ(m_settings.GetSetting("ReportOrganizationShiftTypesPrinterOrientation", true)->GetInt(0), 1);
        // True for one of the three cases, so the image is written once.
        if (c.shown)
            KeepImage(page, "shift-types-page");
    }
}

namespace {

// A fixture of its own, which registers just the working time models entry.
class WorkingTimeModelsPage : public CReportPageTest
{
protected:
    void SetUp() override { Start({&RegisterReport<CReportOrganizationWorkingTimeModelsEntry>}); }
};

} // namespace

TEST_F(WorkingTimeModelsPage, KeepsTheTitleTheExtraTextFlagAndTheOrientation)
{
    m_settings.SetString("ReportOrganizationWorkingTimeModelsTitle", u"Contracts");
    auto& page = OpenPage<CReportOrganizationWorkingTimeModelsEntry>();
    KeepImage(page, "working-time-models-page");
    auto* title = page.findChild<QLineEdit*>("id1328");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Contracts"));
    auto* showExtraText = page.findChild<QCheckBox*>("id1329");
    // The button is only checked for being there; the test does not press it.
    auto* extraTextButton = page.findChild<QPushButton*>("id1330");
    ASSERT_NE(showExtraText, nullptr);
    ASSERT_NE(extraTextButton, nullptr);
    auto* portrait = page.findChild<QRadioButton*>("id1011");
    ASSERT_NE(portrait, nullptr);
    EXPECT_TRUE(portrait->isChecked()) << "portrait unless chosen otherwise";
    title->setText(QStringLiteral("Models"));
    showExtraText->setChecked(true);
    page.findChild<QRadioButton*>("id1012")->setChecked(true);
    Save(page);
    EXPECT_EQ(m_settings.GetSetting("ReportOrganizationWorkingTimeModelsPrinterOrientation", true)->GetInt(0), 2);
    EXPECT_TRUE(std::u16string_view(m_settings.GetSetting("ReportOrganizationWorkingTimeModelsTitle", true)->GetString(u"")) ==
                u"Models");
    // Looked up after the save and checked for null first, because nothing was stored under this
    // key before the page saved it.
    const qmt_settings::ISetting* shown = m_settings.GetSetting("ReportOrganizationWorkingTimeModelsShowExtraText", true);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->GetBool(false));
}

namespace {

// The cycles page over three cycles of its own, without a schedule.
class CThreeCyclesPage : public CReportOrganizationShiftCyclesDlg
{
public:
    using CReportOrganizationShiftCyclesDlg::CReportOrganizationShiftCyclesDlg;
    // Each line is a cycle's name and its id. The ids are deliberately not in ascending order, so
    // a row number cannot be mistaken for an id.
    std::vector<std::pair<std::u16string, std::int32_t>> lines{{u"Week A", 4}, {u"Rotation", 2}, {u"Nights", 9}};

protected:
    // Replaces the base class's way of collecting the cycles, so the page lists exactly what the
    // test put into lines.
    std::vector<std::pair<std::u16string, std::int32_t>> CollectCycleLines() override { return lines; }
};

class ShiftCyclesPage : public CReportPageTest
{
protected:
    void SetUp() override { Start({&RegisterReport<CReportOrganizationShiftCyclesEntry>}); }
    // Creates the page directly instead of through OpenPage, since the test needs the derived
    // class. The lines must be set before the load message, as the list is filled from them; a
    // result of 1 means the page handled the message.
    CThreeCyclesPage& Open(std::vector<std::pair<std::u16string, std::int32_t>> lines)
    {
        auto* page = new CThreeCyclesPage(m_app);
        page->lines = std::move(lines);
        EXPECT_TRUE(page->CreateChild(&m_parent));
        EXPECT_EQ(qmt_controls::SendWindowMessage(page, WM_REPORT_PAGE_LOAD, 0, 0), 1);
        return *page;
    }
    // Returns the ticks in list order. A missing list gives an empty vector, the same as a list
    // without cycles.
    static std::vector<bool> Ticks(QWidget& page)
    {
        std::vector<bool> ticks;
        if (auto* list = page.findChild<QListWidget*>("id1341"))
            for (int i = 0; i < list->count(); ++i)
                ticks.push_back(list->item(i)->checkState() == Qt::Checked);
        return ticks;
    }
    // The row must exist: QListWidget returns null for a row out of range, and the result is used
    // unchecked.
    static void Tick(QWidget& page, int row, bool ticked)
    {
        page.findChild<QListWidget*>("id1341")->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    // Tells a missing setting from one stored as an empty string, which GetString with its u""
    // fallback could not do.
    std::u16string Stored(const char* key)
    {
        return m_settings.Exists(key, true) ? std::u16string(m_settings.GetSetting(key, true)->GetString(u""))
                                            : std::u16string(u"<none>");
    }
};

} // namespace

// The saved ids 9 and 4 tick rows 2 and 0 whatever their order in the setting, and 77, which
// matches no cycle, is ignored. The page may run, shown by true with message id 0.
TEST_F(ShiftCyclesPage, TicksTheSavedSelectionAndSavesItOnlyWhenNotAll)
{
    m_settings.SetString("ReportOrganizationShiftCycleSelection", u"9,4,77");
    m_settings.SetBool("ReportOrganizationShiftCyclesSum", true);
    auto& page = Open({{u"Week A", 4}, {u"Rotation", 2}, {u"Nights", 9}});
    KeepImage(page, "shift-cycles-page");
    EXPECT_EQ(Ticks(page), (std::vector<bool>{true, false, true}));
    auto* sums = page.findChild<QCheckBox*>("id1342");
    ASSERT_NE(sums, nullptr);
    EXPECT_TRUE(sums->isChecked());
    EXPECT_EQ(PageMayRun(page, 0, 0), (std::pair<bool, int>{true, 0}));

    sums->setChecked(false);
    Tick(page, 0, false);
    Save(page);
    // Only Nights is still ticked, so its id 9 remains; the unknown 77 is dropped by the save as
    // well.
    EXPECT_TRUE(Stored("ReportOrganizationShiftCycleSelection") == u"9");
    // The fallback is true, so a missing setting would fail here rather than pass as false.
    EXPECT_FALSE(m_settings.GetSetting("ReportOrganizationShiftCyclesSum", true)->GetBool(true));

    Tick(page, 0, true);
    Tick(page, 1, true);
    Tick(page, 2, true);
    Save(page);
    // With all rows ticked the save removes the earlier "9" instead of writing a full list; a page
    // opened without a saved selection ticks all rows again.
    EXPECT_TRUE(Stored("ReportOrganizationShiftCycleSelection") == u"<none>") << "all ticked: no selection";
}

// The two refusals have different message ids: 52880 when there is no cycle to choose from, 52881
// when there are cycles but none is ticked.
TEST_F(ShiftCyclesPage, RefusesToRunWithoutCyclesOrWithNoneTicked)
{
    auto& empty = Open({});
    EXPECT_EQ(PageMayRun(empty, 0, 0), (std::pair<bool, int>{false, 52880}));
    auto& page = Open({{u"Week A", 4}, {u"Rotation", 2}});
    EXPECT_EQ(Ticks(page), (std::vector<bool>{true, true})) << "all ticked without a saved selection";
    // Unticking both rows, without saving, is enough for the refusal, so the check looks at the
    // list as it stands and not at the stored selection.
    Tick(page, 0, false);
    Tick(page, 1, false);
    EXPECT_EQ(PageMayRun(page, 0, 0), (std::pair<bool, int>{false, 52881}));
}
