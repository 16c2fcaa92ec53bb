// The settings pages of the statistics reports: what they load, tick, check
// and save as plain functions, then the pages themselves under the offscreen
// platform, driven by control id as the host's reports dialog drives them.

#include "FakeReportsDialog.h"
#include "ReportTestKit.h"
#include "ReportsApp.h"

#include <DayNumber.h>
#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <PlanTestKit.h>
#include <QCheckBox>
#include <QComboBox>
#include <DateTimeEdits.h>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <ReportEntry.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <StatisticsAbsences.h>
#include <StatisticsGeneral.h>
#include <StatisticsLeaveEntitlements.h>
#include <StatisticsPageRules.h>
#include <StatisticsShifts.h>
#include <StatisticsSurchargeTimes.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>

using namespace qmt_app_api;
using namespace qmt_reports;
using qmt_controls::SendWindowMessage;
using report_tests::CFakeReportsDialog;
using report_tests::LoadPage;
using report_tests::PageMayRun;
using report_tests::SavePage;

namespace {

// Takes the date in year, month, day order and reorders it for DateToDayNumber, which wants month,
// day, year. All three are plain unsigned numbers, so a swapped argument would compile without a
// warning.
DayNumber Day(std::uint32_t year, std::uint32_t month, std::uint32_t day)
{
    return DateToDayNumber(month, day, year);
}

std::u16string Stored(CSettings& settings, const char* key)
{
    return settings.Exists(key, false) ? std::u16string(settings.GetSetting(key, false)->GetString(u""))
                                       : std::u16string(u"<none>");
}

} // namespace

// The shifts page is loaded over defaults that differ from the stored values, so each expectation
// shows whether a field came from its key or was left alone.
TEST(StatisticsPageRules, LoadReadsTheReportsKeysOverTheDefaults)
{
    CSettings settings;
    settings.SetDate("ReportStatisticsShiftsStartDate", static_cast<int>(Day(2024, 2, 1)));
    settings.SetString("ReportStatisticsShiftsEndDate", u""); // holds no date: the default stays
    settings.SetBool("ReportStatisticsShiftsHideZeroRows", true);
    settings.SetBool("ReportStatisticsShiftsAmountPerEmployee", true);
    settings.SetInt("ReportStatisticsShiftsSubdivision", 3);
    settings.SetBool("ReportStatisticsShiftsLayoutSideBySide", true);
    settings.SetBool("ReportStatisticsShiftsCustomShiftSelection", false);
    settings.SetString("ReportStatisticsShiftsShiftTypeSelection", u"7,3");
    // Keys of another report and of a box the page does not have are not read.
    settings.SetBool("ReportStatisticsGeneralAmountTotal", true);
    settings.SetBool("ReportStatisticsGeneralAmountPerEmployee", true);

    StatisticsPageValues defaults;
    // A default that is neither zero nor the start date: the empty end date stored above must
    // leave exactly this day in place.
    defaults.endDate = Day(2024, 2, 29);
    const StatisticsPageValues shifts = LoadStatisticsPageValues(kShiftsStatisticsPage, &settings, defaults);
    EXPECT_EQ(shifts.startDate, Day(2024, 2, 1));
    EXPECT_EQ(shifts.endDate, Day(2024, 2, 29));
    EXPECT_TRUE(shifts.hideZeroRows);
    EXPECT_TRUE(shifts.amountPerEmployee);
    // The total is stored only under the general report's prefix. True here would mean that the
    // shifts page read a key with another report's prefix.
    EXPECT_FALSE(shifts.amountTotal);
    EXPECT_EQ(shifts.subdivision, 3);
    EXPECT_TRUE(shifts.layoutSideBySide);
    // On the shifts page the extra box is the custom shift selection. Its initial value is true,
    // so false can only come from the stored key.
    EXPECT_FALSE(shifts.extraBox);
    // The ids keep the order of the stored text, 7 before 3; loading does not sort them.
    EXPECT_EQ(shifts.selection, (std::vector<std::int32_t>{7, 3}));

    const StatisticsPageValues general = LoadStatisticsPageValues(kGeneralStatisticsPage, &settings, {});
    EXPECT_TRUE(general.amountTotal);
    EXPECT_FALSE(general.amountPerEmployee) << "the general page has no amount per employee";

    // 9 replaces the valid 3 stored above. The result is the 0 of the defaults, so an invalid
    // number is neither clamped to 4 nor read as the earlier value.
    settings.SetInt("ReportStatisticsShiftsSubdivision", 9);
    EXPECT_EQ(LoadStatisticsPageValues(kShiftsStatisticsPage, &settings, defaults).subdivision, 0)
        << "a subdivision outside 0 to 4 keeps the page's";

    // The leave entitlements page has one date instead of a range. It is stored under the key
    // ending in "Date" and lands in endDate, so code that needs that date reads endDate.
    settings.SetDate("ReportStatisticsLeaveEntitlementsDate", static_cast<int>(Day(2024, 6, 30)));
    EXPECT_EQ(LoadStatisticsPageValues(kLeaveEntitlementsStatisticsPage, &settings, {}).endDate,
              Day(2024, 6, 30));
    // Without settings the defaults come back as they are, every field compared at once.
    EXPECT_EQ(LoadStatisticsPageValues(kShiftsStatisticsPage, nullptr, defaults), defaults);
}

TEST(StatisticsPageRules, TicksFollowTheStoredSelection)
{
    const std::vector<std::int32_t> lines{5, 7, 9};
    struct Case
    {
        const StatisticsPageKind* kind;
        std::vector<bool> ticks;
        std::vector<std::int32_t> selection;
        std::vector<bool> expected;
    };
    // In the first case 5 is cleared as it is not selected, 7 is selected but was unticked and
    // stays so, and 9 stays ticked. An empty selection filters nothing on the absences page, while
    // {42}, which names no line of the list, clears them all. The general page takes an empty
    // selection literally and unticks everything.
    const Case cases[] = {
        // Lines not in the selection are unticked, the others stay.
        {&kAbsencesStatisticsPage, {true, false, true}, {7, 9}, {false, false, true}},
        {&kAbsencesStatisticsPage, {true, true, true}, {}, {true, true, true}},
        {&kAbsencesStatisticsPage, {true, true, true}, {42}, {false, false, false}},
        // The general page ticks exactly the selection.
        {&kGeneralStatisticsPage, {true, false, false}, {7, 9}, {false, true, true}},
        {&kGeneralStatisticsPage, {true, true, true}, {}, {false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicksFromSelection(*c.kind, lines, c.ticks, c.selection), c.expected) << c.kind->prefix;
}

TEST(StatisticsPageRules, TheSelectionIsStoredOrRemoved)
{
    const std::vector<std::int32_t> lines{5, 7, 9};
    struct Case
    {
        const StatisticsPageKind* kind;
        std::vector<bool> ticks;
        const char16_t* text;
        bool remove;
    };
    // All ticked and none ticked both give an empty text on the shifts page, so only the remove
    // flag tells them apart. The general page has no such shortcut: with all three ticked it still
    // writes "5,7,9" and removes nothing.
    const Case cases[] = {
        {&kShiftsStatisticsPage, {true, true, true}, u"", true},
        {&kShiftsStatisticsPage, {false, true, true}, u"7,9", false},
        {&kShiftsStatisticsPage, {false, false, false}, u"", false},
        {&kGeneralStatisticsPage, {true, true, true}, u"5,7,9", false},
    };
    for (const Case& c : cases) {
        const StoredSelection stored = SelectionToStore(*c.kind, lines, c.ticks);
        EXPECT_EQ(stored.text, c.text);
        EXPECT_EQ(stored.remove, c.remove);
    }
}

// Saving compares the values with those loaded, field by field, and writes a key only for a
// difference. The selection is handed over separately, already turned into a text or a removal.
TEST(StatisticsPageRules, SaveWritesOnlyWhatChanged)
{
    CSettings settings;
    // Stored beforehand so that the removal below has something to remove.
    settings.SetString("ReportStatisticsAbsencesLeaveTypeSelection", u"5");
    StatisticsPageValues loaded;
    loaded.startDate = Day(2024, 1, 1);
    loaded.endDate = Day(2024, 1, 31);
    // Starts as a copy, so that the three fields set next are the only differences and exactly
    // three value keys may appear.
    StatisticsPageValues values = loaded;
    values.endDate = Day(2024, 2, 29);
    values.amountTotal = true;
    values.subdivision = 2;
    SaveStatisticsPageValues(kAbsencesStatisticsPage, settings, loaded, values, {u"", true});

    EXPECT_EQ(settings.GetSetting("ReportStatisticsAbsencesEndDate", false)->GetDate(0),
              static_cast<int>(Day(2024, 2, 29)));
    EXPECT_TRUE(settings.GetSetting("ReportStatisticsAbsencesAmountTotal", false)->GetBool(false));
    EXPECT_EQ(settings.GetSetting("ReportStatisticsAbsencesSubdivision", false)->GetInt(0), 2);
    // The start date is set in the loaded values and still has no key: what counts is the
    // difference from the loaded values, not whether the settings already hold the key.
    for (const char* unchanged :
         {"ReportStatisticsAbsencesStartDate", "ReportStatisticsAbsencesHideZeroRows",
          "ReportStatisticsAbsencesIndividualPages", "ReportStatisticsAbsencesAmountPerEmployee",
          "ReportStatisticsAbsencesLayoutSideBySide"})
        EXPECT_FALSE(settings.Exists(unchanged, false)) << unchanged;
    EXPECT_FALSE(settings.Exists("ReportStatisticsAbsencesLeaveTypeSelection", false))
        << "every line ticked: the selection is removed";

    // The loaded values are passed twice, so no value differs, yet the selection text is written:
    // it does not depend on a change among the values.
    SaveStatisticsPageValues(kAbsencesStatisticsPage, settings, loaded, loaded, {u"5,7", false});
    EXPECT_EQ(Stored(settings, "ReportStatisticsAbsencesLeaveTypeSelection"), u"5,7");
    // The surcharge page's box keeps the key the surcharge times list reads as well.
    StatisticsPageValues unticked = loaded;
    unticked.extraBox = false;
    // On this page the extra box is saved under a key outside the page's own prefix. Renaming the
    // prefix must therefore leave that key alone.
    SaveStatisticsPageValues(kSurchargeTimesStatisticsPage, settings, loaded, unticked, {u"", true});
    // Fatal on purpose, since the next check dereferences the setting. That check reads with the
    // default true, so only a stored false passes it.
    ASSERT_TRUE(settings.Exists("ReportScheduleItemsSurchargeTimesIgnoreHolidayTimeOfDay", false));
    EXPECT_FALSE(
        settings.GetSetting("ReportScheduleItemsSurchargeTimesIgnoreHolidayTimeOfDay", false)->GetBool(true));
}

// Each case gives the check a page, its values and two counts, the lines in the list and those
// ticked. Message 0 with control 0 means the run may start; otherwise the pair names the text to
// show and the control to focus.
TEST(StatisticsPageRules, ARunIsRefusedWithItsReason)
{
    StatisticsPageValues range;
    range.startDate = Day(2024, 3, 1);
    range.endDate = Day(2024, 3, 31);
    StatisticsPageValues reversed = range;
    // One day after the range's end, the smallest reversal: 1 April to 31 March.
    reversed.startDate = Day(2024, 4, 1);
    StatisticsPageValues noCustomShifts = range;
    noCustomShifts.extraBox = false;
    struct Case
    {
        const StatisticsPageKind* kind;
        StatisticsPageValues values;
        std::size_t lines;
        std::size_t ticked;
        int message;
        int focus;
    };
    // An empty list and a list without a tick have different messages on the absences page, 55520
    // and 55521. The shifts page needs either a ticked type or its extra box: no lines at all pass
    // with the box on, while four unticked lines with the box off give 55210 and focus the box,
    // not the list.
    const Case cases[] = {
        {&kAbsencesStatisticsPage, range, 3, 1, 0, 0},
        {&kAbsencesStatisticsPage, reversed, 3, 1, kStatisticsPageReversedRangeMessage,
         IDC_STATISTICS_START_DATE},
        {&kAbsencesStatisticsPage, range, 0, 0, 55520, IDC_STATISTICS_ITEMS},
        {&kAbsencesStatisticsPage, range, 3, 0, 55521, IDC_STATISTICS_ITEMS},
        {&kGeneralStatisticsPage, range, 13, 0, 55610, IDC_STATISTICS_ITEMS},
        // One date: no range to reverse.
        {&kLeaveEntitlementsStatisticsPage, reversed, 2, 2, 0, 0},
        {&kLeaveEntitlementsStatisticsPage, range, 0, 0, 55110, IDC_STATISTICS_ENTITLED_LEAVE_TYPES},
        {&kLeaveEntitlementsStatisticsPage, range, 2, 0, 55111, IDC_STATISTICS_ENTITLED_LEAVE_TYPES},
        // The custom shift column alone is something to count.
        {&kShiftsStatisticsPage, range, 0, 0, 0, 0},
        {&kShiftsStatisticsPage, noCustomShifts, 4, 1, 0, 0},
        {&kShiftsStatisticsPage, noCustomShifts, 4, 0, 55210, IDC_STATISTICS_CUSTOM_SHIFT_COLUMN},
        {&kShiftsStatisticsPage, reversed, 4, 4, kStatisticsPageReversedRangeMessage,
         IDC_STATISTICS_START_DATE},
        {&kSurchargeTimesStatisticsPage, range, 0, 0, 54730, IDC_STATISTICS_ITEMS},
        {&kSurchargeTimesStatisticsPage, range, 2, 0, 54731, IDC_STATISTICS_ITEMS},
    };
    for (const Case& c : cases) {
        const StatisticsPageRefusal refusal = CheckStatisticsPage(*c.kind, c.values, c.lines, c.ticked);
        EXPECT_EQ(refusal.messageId, c.message) << c.kind->prefix << " " << c.lines << " " << c.ticked;
        EXPECT_EQ(refusal.focusControl, c.focus) << c.kind->prefix;
    }
}

TEST(StatisticsPageRules, SubdivisionUnits)
{
    // The units come back in ascending order without duplicates: "4,1,3" gives 1, 3, 4 and "1,1"
    // gives one 1. Only 1 to 4 count, so "0,5,x" leaves nothing, and an empty result falls back to
    // 2 and 3, just as an empty setting does.
    const std::pair<const char16_t*, std::vector<int>> cases[] = {
        {u"", {2, 3}}, {u"4,1,3", {1, 3, 4}}, {u"1,1", {1}}, {u"0,5,x", {2, 3}}, {u"2", {2}},
    };
    for (const auto& [setting, expected] : cases)
        EXPECT_EQ(StatisticsSubdivisionUnits(setting), expected);
}

namespace {

// The shift page over three shift types of its own, without a schedule.
class CThreeShiftTypesPage : public CReportStatisticsShiftsDlg
{
public:
    using CReportStatisticsShiftsDlg::CReportStatisticsShiftsDlg;

protected:
    // Each line is a caption with its id. The ids 11 to 13 are what the selection key stores, so a
    // stored "12" means Late.
    std::vector<Line> CollectLines() override { return {{u"Early", 11}, {u"Late", 12}, {u"Night", 13}}; }
};

// Opens pages against a fake host. SetUp points the host at this fixture's settings, registers the
// five report entries and starts the application; a test then stores its settings before it opens
// a page, because opening also loads.
class StatisticsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host outlives a single test, so it is reset before the new settings pointer is set;
        // the other way round the reset could drop the pointer.
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
        // Assigned rather than appended, so that the list holds these five whatever ran before.
        // The pages are later created from the registration records of the same entries.
        GetPluginRegistrars() = {&RegisterReport<CReportStatisticsAbsencesEntry>,
                                 &RegisterReport<CReportStatisticsGeneralEntry>,
                                 &RegisterReport<CReportStatisticsLeaveEntitlementsEntry>,
                                 &RegisterReport<CReportStatisticsShiftsEntry>,
                                 &RegisterReport<CReportStatisticsSurchargeTimesEntry>};
        // A fatal failure in SetUp makes googletest skip the test body, so no page is opened on an
        // application that did not start.
        ASSERT_EQ(m_app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    }
    void TearDown() override
    {
        // The resources are a member of the fixture and die with it, so the global pointer is
        // cleared while they still exist.
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
    }
    // Creates the page through the entry's registration record with the fake dialog as its host,
    // then loads it. Settings stored after this call do not show in the page's controls by
    // themselves.
    template <typename Entry> CReportStatisticsPage& OpenPage()
    {
        char16_t names[512];
        auto* page = static_cast<CReportStatisticsPage*>(
            RegistrationRecord<Entry>().CreatePage(&m_dialog, 0, 0, names));
        // Not an ASSERT: those return without a value and cannot be used in a function that
        // returns a reference.
        EXPECT_NE(page, nullptr);
        LoadPage(*page);
        return *page;
    }
    // Builds the test's own page class directly, since the registration record would create the
    // regular shifts page, whose lines come from the schedule.
    CReportStatisticsPage& OpenShiftsPage()
    {
        auto* page = new CThreeShiftTypesPage(m_app);
        EXPECT_TRUE(page->CreateChild(&m_dialog));
        LoadPage(*page);
        return *page;
    }
    // Reads the check states from top to bottom. A page without the list gives an empty vector, so
    // a comparison with expected ticks fails instead of crashing. The leave entitlements page has
    // its list under another id, hence the parameter.
    static std::vector<bool> Ticks(CReportStatisticsPage& page, int list = IDC_STATISTICS_ITEMS)
    {
        std::vector<bool> ticks;
        auto* widget = page.findChild<QListWidget*>(QStringLiteral("id%1").arg(list));
        for (int i = 0; widget != nullptr && i < widget->count(); ++i)
            ticks.push_back(widget->item(i)->checkState() == Qt::Checked);
        return ticks;
    }
    // The controls carry the object name "id" followed by their number. The result is null both
    // when the page lacks the control and when it is not a T, so a search for QWidget tests mere
    // presence.
    template <typename T> static T* Find(CReportStatisticsPage& page, int id)
    {
        return page.findChild<T*>(QStringLiteral("id%1").arg(id));
    }

    // Must stay the first member: members are built in order of declaration, and the dialog below
    // is a widget, which needs the Qt application to exist. The comma expression calls the
    // function and stores true.
    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    CSettings m_settings;
    fake_host::CResources m_resources;
    CReportsApp m_app;
    // Declared last and so destroyed first, while the application, the resources and the settings
    // that its pages may use are still alive.
    CFakeReportsDialog m_dialog;
};

} // namespace

TEST_F(StatisticsPageTest, LoadShowsTheStoredValues)
{
    m_settings.SetDate("ReportStatisticsGeneralStartDate", static_cast<int>(Day(2024, 1, 29)));
    m_settings.SetDate("ReportStatisticsGeneralEndDate", static_cast<int>(Day(2024, 3, 3)));
    m_settings.SetBool("ReportStatisticsGeneralIndividualPages", true);
    m_settings.SetInt("ReportStatisticsGeneralSubdivision", 3);
    m_settings.SetBool("ReportStatisticsGeneralLayoutSideBySide", true);
    // The ids of the general page's figures match their rows, so "2,12" must tick the third and
    // the last of thirteen.
    m_settings.SetString("ReportStatisticsGeneralDataTypeSelection", u"2,12");
    CReportStatisticsPage& page = OpenPage<CReportStatisticsGeneralEntry>();

    EXPECT_EQ(Find<CDateEdit>(page, IDC_STATISTICS_START_DATE)->GetDate(), Day(2024, 1, 29));
    EXPECT_EQ(Find<CDateEdit>(page, IDC_STATISTICS_END_DATE)->GetDate(), Day(2024, 3, 3));
    EXPECT_TRUE(Find<QCheckBox>(page, IDC_STATISTICS_INDIVIDUAL_PAGES)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(page, IDC_STATISTICS_HIDE_ZERO_ROWS)->isChecked());
    // One stored number drives two controls: 3 ticks the box and picks the unit, while 0 would
    // leave the box unticked.
    EXPECT_TRUE(Find<QCheckBox>(page, IDC_STATISTICS_SUBDIVIDE)->isChecked());
    // Compares the item's data, not its index: with only units 2 and 3 offered, unit 3 sits at
    // index 1.
    EXPECT_EQ(Find<QComboBox>(page, IDC_STATISTICS_SUBDIVISION_UNIT)->currentData().toInt(), 3);
    EXPECT_TRUE(Find<QComboBox>(page, IDC_STATISTICS_SUBDIVISION_UNIT)->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(page, IDC_STATISTICS_LAYOUT_STACKED + 1)->isChecked());
    std::vector<bool> expected(13, false);
    expected[2] = expected[12] = true;
    EXPECT_EQ(Ticks(page), expected) << "the thirteen figures, ticked by the selection";
    EXPECT_EQ(Find<QWidget>(page, IDC_STATISTICS_AMOUNT_PER_EMPLOYEE), nullptr);

    // Without stored values: the page's own, the eight figures of the report's default.
    m_settings.DeleteAll();
    fake_host::Host().settings = &m_settings;
    // A second page in the same dialog; the first one still exists with the same control ids.
    // Lookups therefore start from the page and not from the dialog.
    CReportStatisticsPage& fresh = OpenPage<CReportStatisticsGeneralEntry>();
    EXPECT_FALSE(Find<QCheckBox>(fresh, IDC_STATISTICS_SUBDIVIDE)->isChecked());
    EXPECT_FALSE(Find<QComboBox>(fresh, IDC_STATISTICS_SUBDIVISION_UNIT)->isEnabled());
    // The unit is preselected although the box is off and the list disabled, so ticking the box
    // later starts with months.
    EXPECT_EQ(Find<QComboBox>(fresh, IDC_STATISTICS_SUBDIVISION_UNIT)->currentData().toInt(), 3)
        << "week and month offered, month chosen";
    EXPECT_EQ(Ticks(fresh), (std::vector<bool>{true, true, true, true, true, false, false, false, false,
                                               false, true, true, true}));
}

TEST_F(StatisticsPageTest, SaveWritesOnlyWhatChanged)
{
    m_settings.SetString("ReportStatisticsShiftsShiftTypeSelection", u"12");
    CReportStatisticsPage& page = OpenShiftsPage();
    EXPECT_EQ(Ticks(page), (std::vector<bool>{false, true, false}));
    // A save straight after loading, with no control touched: the round trip through the controls
    // must not look like a change.
    SavePage(page);
    for (const char* key :
         {"ReportStatisticsShiftsStartDate", "ReportStatisticsShiftsEndDate",
          "ReportStatisticsShiftsHideZeroRows", "ReportStatisticsShiftsSubdivision",
          "ReportStatisticsShiftsLayoutSideBySide", "ReportStatisticsShiftsCustomShiftSelection"})
        EXPECT_FALSE(m_settings.Exists(key, false)) << key << " written though nothing changed";
    EXPECT_EQ(Stored(m_settings, "ReportStatisticsShiftsShiftTypeSelection"), u"12");

    Find<CDateEdit>(page, IDC_STATISTICS_END_DATE)->SetDate(Day(2031, 5, 31));
    Find<QCheckBox>(page, IDC_STATISTICS_HIDE_ZERO_ROWS)->setChecked(true);
    Find<QCheckBox>(page, IDC_STATISTICS_CUSTOM_SHIFT_COLUMN)->setChecked(false);
    Find<QCheckBox>(page, IDC_STATISTICS_SUBDIVIDE)->setChecked(true);
    // Index 0 is the first unit offered, 2, the number expected in the settings below.
    Find<QComboBox>(page, IDC_STATISTICS_SUBDIVISION_UNIT)->setCurrentIndex(0);
    auto* list = Find<QListWidget>(page, IDC_STATISTICS_ITEMS);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
    SavePage(page);
    EXPECT_EQ(m_settings.GetSetting("ReportStatisticsShiftsEndDate", false)->GetDate(0),
              static_cast<int>(Day(2031, 5, 31)));
    EXPECT_FALSE(m_settings.Exists("ReportStatisticsShiftsStartDate", false));
    EXPECT_TRUE(m_settings.GetSetting("ReportStatisticsShiftsHideZeroRows", false)->GetBool(false));
    // Read with the default true, the opposite of what is expected, so that a value without a
    // usable boolean cannot pass as the stored false.
    EXPECT_FALSE(m_settings.GetSetting("ReportStatisticsShiftsCustomShiftSelection", false)->GetBool(true));
    EXPECT_EQ(m_settings.GetSetting("ReportStatisticsShiftsSubdivision", false)->GetInt(0), 2);
    EXPECT_FALSE(m_settings.Exists("ReportStatisticsShiftsLayoutSideBySide", false));
    EXPECT_FALSE(m_settings.Exists("ReportStatisticsShiftsShiftTypeSelection", false))
        << "every shift type ticked: the selection is removed";
}

// PageMayRun answers whether the run may start together with the id of the message shown, 0 for
// none. The steps change one thing at a time, so each refusal has a single cause.
TEST_F(StatisticsPageTest, ABadRangeOrNothingToCountIsRefusedWithAMessage)
{
    CReportStatisticsPage& page = OpenPage<CReportStatisticsGeneralEntry>();
    EXPECT_EQ(PageMayRun(page, 1, 3), std::make_pair(true, 0));

    Find<CDateEdit>(page, IDC_STATISTICS_START_DATE)->SetDate(Day(2024, 5, 2));
    Find<CDateEdit>(page, IDC_STATISTICS_END_DATE)->SetDate(Day(2024, 5, 1));
    EXPECT_EQ(PageMayRun(page, 1, 3), std::make_pair(false, kStatisticsPageReversedRangeMessage));
    // Repairs the range before the ticks are removed; otherwise the last refusal could still come
    // from the dates.
    Find<CDateEdit>(page, IDC_STATISTICS_END_DATE)->SetDate(Day(2024, 5, 2));
    EXPECT_EQ(PageMayRun(page, 1, 3), std::make_pair(true, 0)) << "a range of one day";

    auto* list = Find<QListWidget>(page, IDC_STATISTICS_ITEMS);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(PageMayRun(page, 1, 3), std::make_pair(false, 55610));

    // Without a schedule there is no leave type to count.
    CReportStatisticsPage& entitlements = OpenPage<CReportStatisticsLeaveEntitlementsEntry>();
    EXPECT_EQ(PageMayRun(entitlements, 1, 3), std::make_pair(false, 55110));
}

TEST_F(StatisticsPageTest, TheExportHidesWhatItDoesNotUse)
{
    // Qt reports a child as visible only when its parents are shown, so without this the isVisible
    // checks below would fail for every control.
    m_dialog.show();
    m_dialog.resize(460, 640);
    CReportStatisticsPage& page = OpenShiftsPage();
    page.resize(460, 640);
    report_tests::KeepImage(page, "statistics-page");
    const int exportHides[] = {IDC_STATISTICS_HIDE_ZERO_ROWS, IDC_STATISTICS_INDIVIDUAL_PAGES,
                               IDC_STATISTICS_LAYOUT_STACKED, IDC_STATISTICS_LAYOUT_STACKED + 1};
    for (const int id : exportHides)
        EXPECT_TRUE(Find<QWidget>(page, id)->isVisible()) << id;
    EXPECT_TRUE(page.GetPrintOptionsDialog()->isVisible());

    // The message carries no kind in its parameters. The page has to ask the dialog, so the
    // dialog's kind is changed before the message is sent.
    m_dialog.kind = ReportOutputExport;
    SendWindowMessage(&page, WM_REPORT_PAGE_OUTPUT_KIND, 0, 0);
    for (const int id : exportHides)
        EXPECT_FALSE(Find<QWidget>(page, id)->isVisible()) << id;
    EXPECT_TRUE(Find<QWidget>(page, IDC_STATISTICS_AMOUNT_TOTAL)->isVisible());
    EXPECT_FALSE(page.GetPrintOptionsDialog()->isVisible());

    // Hidden zero rows in exports: the box stays.
    m_settings.SetBool("ReportsEmployeeStatisticsHideZeroRowsExport", true);
    // The kind is still export. Sending the message again makes the page apply the setting stored
    // just now, and only the zero rows box is expected back.
    SendWindowMessage(&page, WM_REPORT_PAGE_OUTPUT_KIND, 0, 0);
    EXPECT_TRUE(Find<QWidget>(page, IDC_STATISTICS_HIDE_ZERO_ROWS)->isVisible());
}

// Each report's page is built from its own template with the controls of its
// values: the range or the one date, its check list and its boxes.
TEST_F(StatisticsPageTest, EachReportHasItsPage)
{
    // Each date the application's date edit with its spin button (1064,
    // 1066) and its calendar button (1063, 1067).
    const std::vector<int> range{IDC_STATISTICS_START_DATE, 1064, 1063, IDC_STATISTICS_END_DATE, 1066, 1067};
    const std::vector<int> boxes{IDC_STATISTICS_HIDE_ZERO_ROWS, IDC_STATISTICS_INDIVIDUAL_PAGES,
                                 IDC_STATISTICS_AMOUNT_TOTAL};
    const std::vector<int> subdivision{IDC_STATISTICS_SUBDIVIDE, IDC_STATISTICS_SUBDIVISION_UNIT,
                                       IDC_STATISTICS_LAYOUT_STACKED, IDC_STATISTICS_LAYOUT_STACKED + 1};
    struct Case
    {
        // A reference, as the pages are widgets and cannot be copied. All five are opened while
        // the array is built and exist side by side in one dialog.
        CReportStatisticsPage& page;
        int templateId;
        std::vector<std::vector<int>> controls;
        // Controls the page must not have, so that a template with a superfluous control fails as
        // well as one that lacks a control.
        std::vector<int> absent;
    };
    const Case cases[] = {
        {OpenPage<CReportStatisticsAbsencesEntry>(),
         30916,
         {range,
          boxes,
          subdivision,
          {IDC_STATISTICS_ITEMS, IDC_STATISTICS_ITEM_LABEL, IDC_STATISTICS_AMOUNT_PER_EMPLOYEE}},
         {IDC_STATISTICS_DATE}},
        {OpenPage<CReportStatisticsGeneralEntry>(),
         30920,
         {range, boxes, subdivision, {IDC_STATISTICS_ITEMS}},
         {IDC_STATISTICS_AMOUNT_PER_EMPLOYEE, IDC_STATISTICS_ITEM_LABEL}},
        {OpenPage<CReportStatisticsLeaveEntitlementsEntry>(),
         30915,
         {boxes,
          {IDC_STATISTICS_DATE, IDC_STATISTICS_DATE_SPIN, IDC_STATISTICS_DATE_CALENDAR,
           IDC_STATISTICS_ENTITLED_LEAVE_TYPES, IDC_STATISTICS_AMOUNT_PER_EMPLOYEE}},
         {IDC_STATISTICS_START_DATE, IDC_STATISTICS_SUBDIVIDE, IDC_STATISTICS_LAYOUT_STACKED}},
        {OpenPage<CReportStatisticsShiftsEntry>(),
         30917,
         {range, boxes, subdivision, {IDC_STATISTICS_ITEMS, IDC_STATISTICS_CUSTOM_SHIFT_COLUMN}},
         {}},
        {OpenPage<CReportStatisticsSurchargeTimesEntry>(),
         30919,
         {range, boxes, subdivision, {IDC_STATISTICS_ITEMS, IDC_STATISTICS_IGNORE_HOLIDAY_TIME_OF_DAY}},
         {}},
    };
    for (const Case& c : cases) {
        report_test::KeepImage(c.page, ("statistics-page-" + std::to_string(c.templateId)).c_str());
        EXPECT_EQ(c.page.GetTemplateId(), c.templateId);
        for (const std::vector<int>& group : c.controls)
            for (const int id : group)
                EXPECT_NE(c.page.GetDlgItem(id), nullptr) << c.templateId << " lacks " << id;
        for (const int id : c.absent)
            EXPECT_EQ(c.page.GetDlgItem(id), nullptr) << c.templateId << " has " << id;
        // A page has either the range or the single date, so only the ids it has are checked. The
        // typed lookup demands the application's date edit and not just some widget with that id.
        for (const int id : {IDC_STATISTICS_START_DATE, IDC_STATISTICS_END_DATE, IDC_STATISTICS_DATE})
            if (c.page.GetDlgItem(id) != nullptr) {
                EXPECT_NE(c.page.Control<CDateEdit>(id), nullptr) << c.templateId << ": " << id;
            }
        EXPECT_NE(c.page.GetPrintOptionsDialog(), nullptr);
    }
}

// The schedule has two entitled leave types and one, Sick, that is not; only the first two may
// become lines of the list.
TEST_F(StatisticsPageTest, TheLeaveEntitlementPageListsTheEntitledLeaveTypesOnly)
{
    plan_test::CFixtureSchedule schedule;
    schedule.Group(1, "All")
        .LeaveType(1, "Vacation", "V", "\"entitled\": true")
        .LeaveType(2, "Sick", "S", "\"entitled\": false")
        .LeaveType(3, "Time off", "T", "\"entitled\": true");
    plan_test::CPlanTestEnvironment environment(schedule);
    ASSERT_TRUE(environment.Loaded());
    // Set before the page is opened, because the page fills its list from the host's data at that
    // point.
    fake_host::Host().data = &environment.data;
    CReportStatisticsPage& page = OpenPage<CReportStatisticsLeaveEntitlementsEntry>();
    auto* list = Find<QListWidget>(page, IDC_STATISTICS_ENTITLED_LEAVE_TYPES);
    ASSERT_NE(list, nullptr);
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    // Sorted so that the test checks which types are listed and does not depend on their order in
    // the list.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Time off"), QStringLiteral("Vacation")}));
    // The schedule's environment is local to this test and ends before TearDown runs, so the host
    // must not keep a pointer to its data.
    fake_host::Host().data = nullptr;
}
