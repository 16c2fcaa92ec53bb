// The views' pages of the host's view settings dialog, in a host dialog of
// the tests' own that sends them the host's messages: what each page loads,
// offers and writes, and that it writes only what the planner changed.

#include "ViewSettingsPages.h"

#include "FakeSettings.h"
#include "PlanTestKit.h"
#include "ViewTestResources.h"

#include <Dialog.h>
#include <NumericEdits.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <SettingKinds.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

using qmt_controls::SendWindowMessage;

// Makes the process's single QApplication unless another test has already made one. Qt needs it
// before the first widget is constructed and permits no second one.
void EnsureApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    // QApplication keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "vm_roster_view_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Plays the host for one page at a time: a page is made by its factory under the host widget, sent
// the load message, changed through its controls by id and closed off with Ok. The checks then
// look at the store, where a key that does not exist is a result of its own, different from one
// that holds its default.
class ViewSettingsPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application comes first because the host is a widget. If the resources cannot be
        // loaded, the assertion fails and the test body does not run.
        EnsureApplication();
        host = std::make_unique<QWidget>();
        ASSERT_TRUE(view_test::UseProgramResources());
    }
    // Only the current pointer is cleared. The library is a static of UseProgramResources, which
    // makes it current again for the next test without loading it anew.
    void TearDown() override { qmt_platform::SetCurrentResources(nullptr); }

    // The page made by its factory in the host dialog, loaded as the host
    // loads it.
    template <class Page> Page& Open(int folderCaption = 28008, int pageCaption = 28009)
    {
        // Cleared so that captions left by an earlier page cannot pass for those of this one.
        names.fill(u'\0');
        auto* page = static_cast<Page*>(
            CreateViewSettingsPage<Page>(host.get(), names.data(), &settings, folderCaption, pageCaption));
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void, and this one returns the page.
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(SendWindowMessage(page, kPageLoadMessage, 0, 0), 1);
        return *page;
    }
    // The page made over another store, loaded, and saved with the host's OK.
    template <class Page> void LoadAndOk(qmt_settings::ISettings* store)
    {
        // Does the work of Open and Ok over the caller's store. The captions 1 and 2 are
        // arbitrary, as nothing here looks at the names.
        names.fill(u'\0');
        auto* page = static_cast<Page*>(CreateViewSettingsPage<Page>(host.get(), names.data(), store, 1, 2));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(SendWindowMessage(page, kPageLoadMessage, 0, 0), 1);
        Ok(*page);
        // Deleted at once, so that no page is left over a store which the caller may drop.
        delete page;
    }
    // The host's OK: may the page apply, then save.
    void Ok(CDialog& page)
    {
        // Starts as false, so the page has to allow the apply itself by writing through the
        // address in wParam. The message result of 1 is a separate answer.
        bool may = false;
        EXPECT_EQ(SendWindowMessage(&page, kPageMayApplyMessage, reinterpret_cast<std::uintptr_t>(&may), 0),
                  1);
        EXPECT_TRUE(may);
        // Set again so that the save is sent with the same flag even when the expectation above
        // has failed.
        may = true;
        EXPECT_EQ(SendWindowMessage(&page, kPageSaveMessage, reinterpret_cast<std::uintptr_t>(&may), 0), 1);
    }
    // Removes the roster page's keys.
    void ForgetRosterKeys()
    {
        // Every case has to start with these keys absent and not merely at their defaults, since
        // the page treats an unset key differently from a stored one.
        for (const char* key :
             {"RosterViewShowShiftTypeShifts", "RosterViewShowAbsences", "RosterViewShowCustomShifts",
              "ViewSettingsChildRosterViewDlgEnableDataSelection", "RosterWndDayColumnWidthSelection",
              "RosterWndCustomDayColumnWidth"})
            settings.Remove(key);
    }
    // These defaults are values the callers do not expect, so a key that was not written fails the
    // check. Where "off" is expected, the tests read with a default of true instead.
    bool Bool(const char* key) { return settings.GetSetting(key, true)->GetBool(false); }
    int Int(const char* key) { return settings.GetSetting(key, true)->GetInt(-1); }

    std::unique_ptr<QWidget> host; // the host dialog
    CFakeSettings settings;
    // Two captions of 256 characters each: the folder's from the start and the page's from
    // position 256.
    std::array<char16_t, 512> names{};
};

TEST_F(ViewSettingsPagesTest, TheFactoryNamesThePageAndMakesNoneWithoutAParent)
{
    Open<CViewSettingsChildRosterViewDlg>();
    EXPECT_EQ(std::u16string(names.data()), qmt_platform::ResString(28008));
    EXPECT_EQ(std::u16string(names.data() + 256), qmt_platform::ResString(28009));
    // With no parent the factory returns null and makes no page.
    EXPECT_EQ(CreateViewSettingsPage<CViewSettingsChildRosterViewDlg>(nullptr, names.data(), &settings, 1, 2),
              nullptr);
}

TEST_F(ViewSettingsPagesTest, OpeningAndOkWritesNothing)
{
    settings.SetBool("RosterViewShowShiftTypeShifts", true);
    settings.SetInt("ScheduleWndDayColumnWidthSelection", 2);
    // Counted after the two settings are stored, so only a key added by one of the four pages can
    // raise it.
    const int before = settings.GetCount();
    Ok(Open<CViewSettingsChildRosterViewDlg>());
    Ok(Open<CViewSettingsChildScheduleViewDlg>());
    Ok(Open<CViewSettingsChildViewGeneralDlg>());
    Ok(Open<CViewSettingsChildCalendarViewDlg>());
    EXPECT_EQ(settings.GetCount(), before) << "no key was added";
    EXPECT_FALSE(settings.Exists("RosterViewHideEmptyItems", true));
}

TEST_F(ViewSettingsPagesTest, RosterPageShownEntriesAndDayWidth)
{
    // One row holds what is stored before loading, the button expected to be checked, the button
    // then chosen and what is stored after OK. The button numbers index the radios array: 0 is
    // both, 1 shifts only and 2 absences only. In the first row shifts 0 and absences 0 load as
    // button 2, and OK stores shifts 0, absences 1 and custom shifts 0.
    struct Case
    {
        const char* what;
        int shifts, absences; // -1: not set
        bool selectable;
        int expectedRadio;
        int chosenRadio;                                   // -1: unchanged
        int shiftsAfter, absencesAfter, customShiftsAfter; // -1: not set
    } cases[] = {
        {"both off selects absences only; unchanged, absences are switched on and custom shifts off", 0, 0,
         true, 2, -1, 0, 1, 0},
        {"absences only with custom shifts unset; unchanged, the custom shifts are switched off", 0, 1, true,
         2, -1, 0, 1, 0},
        {"shifts only", 1, 0, true, 1, -1, 1, 0, -1},
        {"choosing both; the custom shifts keep following the shifts' default", 1, 0, true, 1, 0, 1, 1, -1},
        {"choosing absences only switches shifts and custom shifts off", -1, -1, true, 0, 2, 0, -1, 0},
        {"without the selection the shown entries stay as they are", 0, 0, false, 2, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        ForgetRosterKeys();
        // A value of -1 leaves the key unset, which reads as on. So in the row with -1 and -1
        // button 0 is checked, and choosing button 2 stores only the two zeros: absences are on
        // already and their key stays unset.
        if (c.shifts >= 0)
            settings.SetBool("RosterViewShowShiftTypeShifts", c.shifts == 1);
        if (c.absences >= 0)
            settings.SetBool("RosterViewShowAbsences", c.absences == 1);
        settings.SetBool("ViewSettingsChildRosterViewDlgEnableDataSelection", c.selectable);
        auto& page = Open<CViewSettingsChildRosterViewDlg>();
        const int radios[] = {1261, 1262, 1263};
        EXPECT_TRUE(page.Control<QRadioButton>(radios[c.expectedRadio])->isChecked()) << c.what;
        EXPECT_EQ(page.Control<QRadioButton>(1261)->isEnabled(), c.selectable) << c.what;
        // Code can check a disabled button too. The last row relies on this: button 0 gets
        // checked, yet shifts and absences both stay 0 because the selection is off.
        if (c.chosenRadio >= 0)
            page.Control<QRadioButton>(radios[c.chosenRadio])->setChecked(true);
        Ok(page);
        for (auto [key, expected] : {std::pair{"RosterViewShowShiftTypeShifts", c.shiftsAfter},
                                     std::pair{"RosterViewShowAbsences", c.absencesAfter},
                                     std::pair{"RosterViewShowCustomShifts", c.customShiftsAfter}}) {
            // As the roster reads them: each is on when unset.
            if (expected < 0)
                EXPECT_FALSE(settings.Exists(key, true)) << c.what << ": " << key;
            else
                EXPECT_EQ(settings.GetSetting(key, true)->GetBool(true), expected == 1)
                    << c.what << ": " << key;
        }
    }

    // A custom width counts only with the custom selection, within its range.
    ForgetRosterKeys();
    // The width selection is unset here, so the custom width field is disabled. Text put into it
    // by code must not reach the store.
    auto& page = Open<CViewSettingsChildRosterViewDlg>();
    EXPECT_FALSE(page.Control<CIntEdit>(1203)->isEnabled());
    page.Control<CIntEdit>(1203)->setText("120");
    Ok(page);
    EXPECT_FALSE(settings.Exists("RosterWndCustomDayColumnWidth", true));
    // A click runs the page's own handling, which enables the field; the choice is stored as
    // selection 3.
    page.ClickControl(1260);
    EXPECT_TRUE(page.Control<CIntEdit>(1203)->isEnabled());
    host->resize(420, 360);
    page.resize(420, 360);
    plan_test::KeepTestImage(page.grab().toImage(), "roster-view-settings-page");
    // 5000 lies above the field's range and is stored as 1000, not refused.
    page.Control<CIntEdit>(1203)->setText("5000");
    Ok(page);
    EXPECT_EQ(Int("RosterWndDayColumnWidthSelection"), 3);
    EXPECT_EQ(Int("RosterWndCustomDayColumnWidth"), 1000) << "the field's maximum";
}

TEST_F(ViewSettingsPagesTest, SchedulePageLeavesCustomRowsAlone)
{
    settings.SetString("ScheduleViewCustomEmployeeRows", u"0,1");
    settings.SetInt("ScheduleViewPredefinedEmployeeRowsSelection", 2);
    auto& page = Open<CViewSettingsChildScheduleViewDlg>(28004, 28005);
    auto* rows = page.Control<QComboBox>(1256);
    // Asserted because items 1 and 4 are used below.
    ASSERT_EQ(rows->count(), 5);
    EXPECT_EQ(rows->itemText(1), qmt_platform::LoadResString(28054));
    EXPECT_EQ(rows->currentIndex(), 2);
    // The stored custom rows lock the row controls, though the list still shows the predefined
    // choice 2.
    EXPECT_FALSE(rows->isEnabled());
    EXPECT_FALSE(page.Control<CIntEdit>(1201)->isEnabled());
    // The locked controls are changed by code, so that OK has something to ignore: the selection
    // stays 2 and the row count stays unset. The check box changed with them is written, which
    // shows that the save did run.
    rows->setCurrentIndex(4);
    page.Control<CIntEdit>(1201)->setText("3");
    page.Control<QCheckBox>(1200)->setChecked(true);
    Ok(page);
    EXPECT_EQ(Int("ScheduleViewPredefinedEmployeeRowsSelection"), 2);
    EXPECT_FALSE(settings.Exists("ScheduleViewAdditionalEmptyRowCount", true));
    EXPECT_TRUE(Bool("ScheduleTopWndShowStatisticsWindow"));

    // A custom width counts only with the custom selection; a field holds at
    // least one entry.
    page.Control<CIntEdit>(1203)->setText("60");
    // The 0 is raised to 1 in the field itself. That equals the value loaded, so OK sees no change
    // and writes no key.
    page.Control<CIntEdit>(1196)->setText("0");
    Ok(page);
    EXPECT_FALSE(settings.Exists("ScheduleWndCustomDayColumnWidth", true));
    EXPECT_EQ(page.Control<CIntEdit>(1196)->text(), "1");
    EXPECT_FALSE(settings.Exists("ScheduleViewFieldEntryCount", true)) << "1 is what was there";
}

TEST_F(ViewSettingsPagesTest, GeneralAndCalendarPagesWriteTheirChoices)
{
    settings.SetBool("CalendarViewDayOrder", false);
    auto& calendar = Open<CViewSettingsChildCalendarViewDlg>(28002, 28003);
    EXPECT_TRUE(calendar.Control<QRadioButton>(1195)->isChecked());
    calendar.Control<QRadioButton>(1194)->setChecked(true);
    calendar.Control<CIntEdit>(1196)->setText("0");
    Ok(calendar);
    EXPECT_TRUE(Bool("CalendarViewDayOrder"));
    EXPECT_EQ(calendar.Control<CIntEdit>(1196)->text(), "1") << "at least one entry";
    EXPECT_FALSE(settings.Exists("CalendarViewFieldEntryCount", true)) << "1 is what was there";
    // The same page is saved a second time. 3 differs from the loaded 1, so this time the key is
    // written.
    calendar.Control<CIntEdit>(1196)->setText("3");
    Ok(calendar);
    EXPECT_EQ(Int("CalendarViewFieldEntryCount"), 3);

    auto& general = Open<CViewSettingsChildViewGeneralDlg>(28010, 28011);
    EXPECT_TRUE(general.Control<QCheckBox>(1198)->isChecked());
    general.Control<QCheckBox>(1198)->setChecked(false);
    Ok(general);
    // Read with a default of true, so a missing key would fail here. The second key was not
    // touched on the page and must stay unset.
    EXPECT_FALSE(settings.GetSetting("ViewShowNotesBar", true)->GetBool(true));
    EXPECT_FALSE(settings.Exists("ViewTimeBarCalendarWeek", true));
}

// Every key a view settings page writes is read back by the page as the same
// value of the same kind: one table of the pages' keys with their kinds and a
// value of each other than the default, over the real store noting the kind
// of every read and write; loading and OK keep every value.
TEST_F(ViewSettingsPagesTest, EveryKeyIsReadBackAsItWasWritten)
{
    using setting_kinds::Kind;
    // The values must be a state that OK leaves alone. For the roster that is absences only, 0, 0
    // and 1; with absences at 0 as well, OK would switch them on, as the first case of the roster
    // test shows. The custom widths 120 and 60 go with selection 3, because without it a custom
    // width does not count.
    setting_kinds::ExpectCasesReadBackAsWritten<CSettings>({
        {"roster",
         {{"RosterViewShowShiftTypeShifts", Kind::Flag, u"0"},
          {"RosterViewShowCustomShifts", Kind::Flag, u"0"},
          {"RosterViewShowAbsences", Kind::Flag, u"1"},
          {"RosterViewHideEmptyItems", Kind::Flag, u"1"},
          {"RosterGridEmployeeCustomColors", Kind::Flag, u"1"},
          {"RosterGridShowWorkplaces", Kind::Flag, u"1"},
          {"RosterWndDayColumnWidthSelection", Kind::Number, u"3"},
          {"RosterWndCustomDayColumnWidth", Kind::Number, u"120"}},
         [this](qmt_settings::ISettings* s) { LoadAndOk<CViewSettingsChildRosterViewDlg>(s); }},
        {"schedule",
         {{"ScheduleWndShowScheduleBottomWindow", Kind::Flag, u"0"},
          {"ScheduleTopWndShowStatisticsWindow", Kind::Flag, u"1"},
          {"ScheduleViewPredefinedEmployeeRowsSelection", Kind::Number, u"1"},
          {"ScheduleViewAdditionalEmptyRowCount", Kind::Number, u"4"},
          {"ScheduleViewFieldEntryCount", Kind::Number, u"3"},
          {"ScheduleWndDayColumnWidthSelection", Kind::Number, u"3"},
          {"ScheduleWndCustomDayColumnWidth", Kind::Number, u"60"}},
         [this](qmt_settings::ISettings* s) { LoadAndOk<CViewSettingsChildScheduleViewDlg>(s); }},
        {"general",
         {{"ViewShowNotesBar", Kind::Flag, u"0"}, {"ViewTimeBarCalendarWeek", Kind::Flag, u"0"}},
         [this](qmt_settings::ISettings* s) { LoadAndOk<CViewSettingsChildViewGeneralDlg>(s); }},
        {"calendar",
         {{"CalendarViewDayOrder", Kind::Flag, u"0"}, {"CalendarViewFieldEntryCount", Kind::Number, u"3"}},
         [this](qmt_settings::ISettings* s) { LoadAndOk<CViewSettingsChildCalendarViewDlg>(s); }},
    });
}

} // namespace
