// The application's wrappers: the texts of the resource library once the
// main frame set their ids (the base's defaults before), and the user's
// formats and the application range in the edits.
#include "ControlWrappers.h"

#include "CalendarCtrl.h"
#include "ControlsTestSupport.h"
#include "ToolkitTestData.h"

#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

// Tests that the wrapper controls and the calendar pick up texts, formats and ranges held outside
// them. Most tests change the settings or the current resources, call the function that turns
// these into application-wide state, and only then make a control and read its fields. That order
// matters, since the expected values are read right after construction or after the explicit
// InitCalendar calls. The ids and the decimal range outlive a single control, so the fixture
// resets the control texts before and after each test.
class ControlWrappers : public toolkit_test::CToolkitFixture
{
protected:
    void SetUp() override
    {
        // Comes first because no widget may be made before the QApplication exists. Later calls
        // reuse the same application and only make the shared test resources current again.
        ControlsApp();
        CToolkitFixture::SetUp();
        ResetApplicationControlTexts();
    }
    void TearDown() override
    {
        ResetApplicationControlTexts();
        CToolkitFixture::TearDown();
    }
};

TEST_F(ControlWrappers, TextsBeforeAndAfterTheMainFrameSetsThem)
{
    {
        // Lives in its own block, so the controls checked after the ids are set are new objects,
        // not these.
        CVM6CheckListBoxCtrl list;
        EXPECT_EQ(list.AllButton().text(), QStringLiteral("All"));
        EXPECT_EQ(list.NoneButton().text(), QStringLiteral("None"));
        CVM6CheckBoxGroup group;
        EXPECT_EQ(group.m_selectAllText, QStringLiteral("Select all"));
    }
    SetApplicationControlTexts(&settings);
    CVM6CheckListBoxCtrl list;
    CVM6CheckBoxGroup group;
    // The test resources lack these ids: their "#id" texts show, so that a
    // missing text is seen.
    EXPECT_EQ(list.AllButton().text(), QStringLiteral("#2555"));
    EXPECT_EQ(list.NoneButton().text(), QStringLiteral("#2556"));
    EXPECT_EQ(group.m_selectAllText, QStringLiteral("#2550"));
    EXPECT_EQ(group.m_selectNoneText, QStringLiteral("#2551"));
}

TEST_F(ControlWrappers, CalendarNamesFollowTheLocalisedNamesSetting)
{
    // Checks both ends of each name array: 1000 and 1006 for weekday indexes 0 and 6, 900 and 911
    // for month indexes 0 and 11. An id of 0 means that no resource text replaces the locale's
    // name.
    const struct
    {
        bool localised;
        int monday;
        int january;
        int sunday;
        int december;
    } cases[] = {{false, 1000, 900, 1006, 911}, {true, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        settings.SetBool("UseLocalizedNamesInCalendarControl", c.localised);
        // Nothing is reset between the passes, so the second call must overwrite the first pass's
        // ids with 0.
        SetApplicationControlTexts(&settings);
        EXPECT_EQ(ApplicationTexts().weekdayNames[0], c.monday);
        EXPECT_EQ(ApplicationTexts().monthNames[0], c.january);
        EXPECT_EQ(ApplicationTexts().weekdayNames[6], c.sunday);
        EXPECT_EQ(ApplicationTexts().monthNames[11], c.december);
        EXPECT_EQ(ApplicationTexts().calendarCaptions[0], 2500);
        CVM6CalendarDlg dialog;
        ASSERT_NE(dialog.Calendar(), nullptr);
        InitCalendarCaptions(dialog);
        InitCalendarRegionalSettings(dialog);
        // Runs after the regional settings, so that the resource names go in over the locale's.
        InitCalendarMonthNames(dialog);
        // Text 1000 of the test resources is "Mon"; the locale's name otherwise.
        if (!c.localised) {
            EXPECT_EQ(dialog.Calendar()->m_weekdayNames[0], u"Mon");
            EXPECT_EQ(dialog.Calendar()->m_monthNames[0], u"#900");
        } else {
            // Only the negative is checked, because the name itself depends on the locale.
            EXPECT_NE(dialog.Calendar()->m_monthNames[0], u"#900");
        }
        EXPECT_EQ(dialog.Calendar()->m_captions[0], u"#2500");
        EXPECT_TRUE(dialog.Calendar()->m_showWeekNumbers);
    }
}

TEST_F(ControlWrappers, CalendarTakesTheUsersWeek)
{
    // SetApplicationControlTexts is not called in this test: the week settings reach the dialog
    // without it.
    settings.SetInt("FirstDayOfWeekAlways", 6);
    settings.SetInt("WeekNumberingSystemAlways", 2);
    settings.SetString("LocaleName", u"de-DE");
    CVM6CalendarDlg dialog;
    InitCalendarRegionalSettings(dialog);
    EXPECT_EQ(dialog.Calendar()->m_firstDayOfWeek, 6);
    EXPECT_EQ(dialog.Calendar()->m_weekNumbering, 2);
    EXPECT_EQ(dialog.Calendar()->m_localeName, std::optional<std::string>("de-DE"));
}

// The pop-up puts the resource names in after the locale's were loaded.
TEST_F(ControlWrappers, CalendarPopupShowsTheResourceMonthNames)
{
    SetApplicationControlTexts(&settings);
    // Without this flag the test would pass even if the pop-up never opened and the checks inside
    // the script never ran.
    bool seen = false;
    qmt_platform::CModalScript script({[&](CDialog& base) {
        // The cast is unchecked, so the script fits only a call that opens a CVM6CalendarDlg.
        auto& dialog = static_cast<CVM6CalendarDlg&>(base);
        seen = true;
        EXPECT_EQ(dialog.Calendar()->m_monthNames[0], u"#900");
        EXPECT_EQ(dialog.Calendar()->m_weekdayNames[6], u"Sun");
        return qmt_platform::IDCANCEL;
    }});
    CVM6DateEdit edit;
    EXPECT_FALSE(OpenCalendarPopup(edit, nullptr, nullptr));
    EXPECT_TRUE(seen);
}

// A text the resource library holds empty leaves the control's default.
TEST_F(ControlWrappers, AnEmptyResourceTextKeepsTheDefault)
{
    CTestResourceModule resources;
    // Each control gets one filled and one empty text, which shows that the fallback works for
    // each text separately.
    resources.strings = {{2555, u"Everything"}, {2556, u""}, {2550, u""}, {2551, u"Clear"}};
    qmt_platform::SetCurrentResources(&resources);
    SetApplicationControlTexts(&settings);
    CVM6CheckListBoxCtrl list;
    CVM6CheckBoxGroup group;
    // Must run before the test ends: the current resources point at the local module, which is
    // destroyed with this scope.
    ControlsApp(); // the shared test resources again
    EXPECT_EQ(list.AllButton().text(), QStringLiteral("Everything"));
    EXPECT_EQ(list.NoneButton().text(), QStringLiteral("None"));
    EXPECT_EQ(group.m_selectAllText, QStringLiteral("Select all"));
    EXPECT_EQ(group.m_selectNoneText, QStringLiteral("Clear"));
}

TEST_F(ControlWrappers, DateEditTakesTheUsersFormatAndTheApplicationRange)
{
    settings.SetString("DateFormatAlways", u"d.m.Y");
    CVM6DateEdit edit;
    EXPECT_EQ(edit.m_dateFormat, u"d.m.Y");
    EXPECT_TRUE(edit.m_rangeActive);
    // The rows lie one day outside, on and inside the bounds: 31.12.1600 is raised to 01.01.1601,
    // and 01.01.10000 is lowered to 31.12.9999.
    const struct
    {
        const char16_t* typed;
        const char16_t* shown;
    } cases[] = {
        {u"01.01.1500", u"01.01.1601"},
        {u"31.12.1600", u"01.01.1601"},
        {u"01.01.1601", u"01.01.1601"},
        {u"24.12.2026", u"24.12.2026"},
        {u"31.12.9999", u"31.12.9999"},
        {u"01.01.10000", u"31.12.9999"},
    };
    for (const auto& c : cases) {
        edit.SetWindowText(c.typed);
        edit.Validate();
        // The message copies ten characters, so a typed text in the table must not be shorter.
        EXPECT_EQ(edit.GetWindowText(), c.shown) << std::string(c.typed, c.typed + 10);
    }
}

TEST_F(ControlWrappers, TimeEditTakesTheUsersFormat)
{
    settings.SetString("TimeFormatAlways", u"g:i A");
    CVM6TimeEdit edit;
    EXPECT_EQ(edit.m_timeFormat, u"g:i A");
}

TEST_F(ControlWrappers, DoubleEditSeparatorAndRange)
{
    settings.SetString("DecimalSeparatorAlways", u",");
    {
        // Before the main frame: no range, the user's separator.
        CVM6DoubleEdit edit;
        EXPECT_EQ(edit.m_decimalSeparator, u',');
        EXPECT_FALSE(edit.m_rangeActive);
    }
    // Set before the second edit is made, which takes its range from here.
    DecimalRange() = {true, -10.0, 99.5};
    settings.SetString("DecimalSeparatorAlways", u"");
    CVM6DoubleEdit edit;
    EXPECT_EQ(edit.m_decimalSeparator, u'.');
    EXPECT_TRUE(edit.m_rangeActive);
    EXPECT_EQ(edit.m_minimum, -10.0);
    EXPECT_EQ(edit.m_maximum, 99.5);
}

// The main frame's range from the settings: on by default from -999999 to
// 999999; both bounds are the settings'; off when switched off.
TEST_F(ControlWrappers, DecimalRangeFromTheSettings)
{
    SetApplicationDecimalRange(&settings);
    EXPECT_TRUE(DecimalRange().active);
    EXPECT_EQ(DecimalRange().minimum, -999999.0);
    EXPECT_EQ(DecimalRange().maximum, 999999.0);
    settings.SetDouble("DialogDoubleValueMin", 0.0);
    // DecimalRange does not follow the settings by itself, so each change needs this call. The
    // maximum keeps its default while only the minimum is stored.
    SetApplicationDecimalRange(&settings);
    EXPECT_EQ(DecimalRange().minimum, 0.0);
    EXPECT_EQ(DecimalRange().maximum, 999999.0);
    settings.SetDouble("DialogDoubleValueMax", 2500.0);
    SetApplicationDecimalRange(&settings);
    EXPECT_EQ(DecimalRange().minimum, 0.0);
    EXPECT_EQ(DecimalRange().maximum, 2500.0);
    settings.SetBool("DialogDoubleSetRange", false);
    SetApplicationDecimalRange(&settings);
    EXPECT_FALSE(DecimalRange().active);
    // Null settings give the default, an active range, although the stored switch is still false.
    SetApplicationDecimalRange(nullptr);
    EXPECT_TRUE(DecimalRange().active);
}

} // namespace
