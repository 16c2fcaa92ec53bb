// The host's own settings pages over the real settings store: the stored
// form of every key, the keys a page leaves alone (a cell input switch while
// the group rows are off, a code page or delimiter the lists do not offer, a
// legend's row count while it shows all items), the margins' units and
// rounding, the weekday list, and the pages in their dialogs: a refusal
// stops OK, an edit corrects a value out of range, Cancel writes nothing.

#include "HostSettingsPages.h"

#include "ProgramResources.h"
#include "SettingSetsDlg.h"

#include <ImageTextComboBox.h>
#include <MessageBox.h>
#include <NumericEdits.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <SettingKinds.h>
#include <Settings.h>
#include <SmallDialogs.h>
#include <functional>
#include <LocaleInfo.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace vm_filters;

namespace {

// Converts one code unit at a time, so the result equals the input only for ASCII text. The keys'
// stored forms compared here are digits, colours and plain words; anything else has to be narrowed
// on both sides of a comparison, as the name from resource 890 is further down.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// The text a key holds, or "-" when it is not there.
std::string Stored(CSettings& settings, const char* key)
{
    // The pointer is used without a null check: a key that is missing comes back as an object
    // whose Exists() is false, and that becomes "-". A setting that really held "-" would look the
    // same, so no test stores that text.
    qmt_settings::ISetting* setting = settings.GetSetting(key, false);
    return setting->Exists() ? Narrow(setting->GetValue()) : "-";
}

// Holds bare pointers, so the texts have to live until ExpectStored returns. Literals do, and so
// does the c_str() of a temporary written inside the call itself, because that temporary lives to
// the end of the full expression.
struct StoredCase
{
    const char* key;
    const char* text;
};

void ExpectStored(CSettings& settings, std::initializer_list<StoredCase> cases, const char* page)
{
    // A mismatch does not end the loop, so one run reports every wrong key of a page, each with
    // the page's label and the key's name.
    for (const StoredCase& c : cases)
        EXPECT_EQ(Stored(settings, c.key), c.text) << page << ": " << c.key;
}

} // namespace

// The values objects are saved straight after construction, without a Load, so the expected texts
// show two things at once: the default each class starts with and the form Save gives it. Flags
// are "0" or "1", sizes carry six decimals, colours are "#" and six upper-case hex digits, and
// margins are whole hundredths.
TEST(HostSettingsPageRules, EveryPageWritesItsDefaultsInTheirStoredForm)
{
    // One store serves all the pages in turn. Each page's keys are checked right after its own
    // Save, before the next page writes, so a failure points at the page named in the message.
    CSettings settings;
    CellsPageValues().Save(&settings);
    ExpectStored(settings,
                 {{"ShiftItemFormat", "0"},
                  {"AbsenceFormat", "2"},
                  {"ShowNoteIndicator", "1"},
                  {"ShowBirthdayIndicator", "0"}},
                 "cells");
    ColorsPageValues().Save(&settings);
    ExpectStored(settings,
                 {{"MondayBackgroundColor", "#FFFFFF"},
                  {"TuesdayBackgroundColor", "#FFFFFF"},
                  {"WednesdayBackgroundColor", "#FFFFFF"},
                  {"ThursdayBackgroundColor", "#FFFFFF"},
                  {"FridayBackgroundColor", "#FFFFFF"},
                  {"SaturdayBackgroundColor", "#80FF00"},
                  {"SundayBackgroundColor", "#80FF00"},
                  {"HolidayBackgroundColor", "#FFFF80"},
                  {"UnderstaffedBackgroundColor", "#FF00FF"},
                  {"LeaveBanBackgroundColor", "#FF0000"},
                  {"OverstaffedBackgroundColor", "#0000FF"},
                  {"HighlightedItemTextColor", "#000000"},
                  {"HighlightedItemHeaderBackgroundColor", "#FFFF00"},
                  {"HighlightedItemBorderColor", "#808000"},
                  {"HighlightedItemCellBackgroundColor", "#FFFF80"},
                  {"FormatTodayCell", "1"},
                  {"TodayCellBackgroundColor", "#FFCC80"},
                  {"TargetPlanCellBackgroundColor", "#FFE8FF"}},
                 "colours");
    DataInputPageValues().Save(&settings);
    ExpectStored(settings,
                 {{"ViewDataInputExistingItemHandling", "0"},
                  {"ViewDataInputConfirmLeaveEntitlementExceeding", "1"},
                  {"ViewDataInputConfirmDeleteItem", "0"}},
                 "data input");
    FontsPageValues().Save(&settings);
    ExpectStored(settings, {{"ScreenFontName", "Arial"}, {"ScreenFontSize", "9.000000"}}, "fonts");
    // The constructor's argument is the default name of a hidden absence: "Absence" goes in here
    // and comes out under AnonymizedAbsenceName. The short name "X" is the class's own default.
    MiscPageValues(u"Absence").Save(&settings);
    ExpectStored(settings,
                 {{"AnonymizedAbsenceName", "Absence"},
                  {"AnonymizedAbsenceShortName", "X"},
                  {"AnonymizedAbsenceTextColor", "#000000"},
                  {"AnonymizedAbsenceBarColor", "#0000FF"},
                  {"AnonymizedAbsenceBackgroundColor", "#FFFFFF"},
                  {"AnonymizedAbsenceBoldText", "0"}},
                 "misc");
    GroupsPageValues().Save(&settings);
    ExpectStored(settings,
                 {{"ViewGroupEmployees", "0"},
                  {"ViewGroupCellEnableDataInput", "-"}, // written only with the group rows on
                  {"DialogEnableMultipleGroupSelection", "0"},
                  {"DialogExpandGroupTree", "1"}},
                 "groups");
    EmployeesPageValues().Save(&settings);
    ExpectStored(settings,
                 {{"HideRetiredEmployees", "0"},
                  {"LeaveEntitlementDlgEnableUnitSelection", "0"},
                  {"DisplayAbsenceValuesInDays", "1"},
                  {"DisplayAbsenceValuesInHoursWithSuffix", "1"}},
                 "employees");
    // The export page keeps list positions, but the store gets the values behind them: the default
    // positions 1 and 0 are written as code page 65001 and a comma.
    ExportPageValues().Save(&settings);
    ExpectStored(settings,
                 {{"ReportsExportCsvCodepage", "65001"},
                  {"ReportsExportCsvDelimiter", ","},
                  {"ReportsExportReopenReportsDialog", "0"}},
                 "export");
    ReportsDialogPageValues().Save(&settings);
    ExpectStored(settings, {{"ReportsDlgCloneViewStaffSelection", "0"}}, "reports dialog");
    HtmlPageValues().Save(&settings);
    ExpectStored(settings,
                 {{"ReportsHtmlMetaCssLink", ""},
                  {"ReportsHtmlFooter", "1"},
                  {"ReportsHtmlPlanShowSelectedGroupsInCaption", "1"},
                  {"ReportsHtmlPlanShowActiveFilterInCaption", "1"},
                  {"ReportsHtmlReopenReportsDialog", "0"}},
                 "html");
    PrintFontPageValues().Save(&settings);
    ExpectStored(settings,
                 {{"ReportsPrintFontName", "Arial"},
                  {"ReportsPrintFontSize", "10.000000"},
                  {"ReportsPrintExtraTextBorder", "0"},
                  {"ReportsPrintReopenReportsDialogAfterPrintPreview", "0"}},
                 "print font");
    // The argument true makes the page work in centimetres. Its default margin of 1.5 is therefore
    // written as 150 hundredths, together with the unit switch "1" that tells a later reader how
    // to take the number.
    PageSetupPageValues(true).Save(&settings);
    ExpectStored(settings,
                 {{"ReportsPrintMinimalMargins", "0"},
                  {"ReportsPrintMarginMetricSystem", "1"},
                  {"ReportsPrintMarginLeft", "150"},
                  {"ReportsPrintMarginRight", "150"},
                  {"ReportsPrintMarginTop", "150"},
                  {"ReportsPrintMarginBottom", "150"},
                  {"ReportsPrintShowHeader", "1"},
                  {"ReportsPrintHeaderFontSize", "14.000000"},
                  {"ReportsPrintBoldHeader", "1"},
                  {"ReportsPrintHeaderInfoLeft", "1"},
                  {"ReportsPrintHeaderInfoCenter", "0"},
                  {"ReportsPrintHeaderInfoRight", "0"},
                  {"ReportsPrintHeaderInfoLeftUserDefinedText", ""},
                  {"ReportsPrintHeaderInfoCenterUserDefinedText", ""},
                  {"ReportsPrintHeaderInfoRightUserDefinedText", ""},
                  {"ReportsPrintShowFooter", "1"},
                  {"ReportsPrintFooterFontSize", "8.000000"},
                  {"ReportsPrintBoldFooter", "0"},
                  {"ReportsPrintFooterInfoLeft", "6"},
                  {"ReportsPrintFooterInfoCenter", "0"},
                  {"ReportsPrintFooterInfoRight", "3"},
                  {"ReportsPrintFooterInfoLeftUserDefinedText", ""},
                  {"ReportsPrintFooterInfoCenterUserDefinedText", ""},
                  {"ReportsPrintFooterInfoRightUserDefinedText", ""}},
                 "page setup");
    PrintSchedulesPageValues().Save(&settings);
    ExpectStored(settings,
                 {{"ReportsPrintPlanShowSelectedGroupsInCaption", "1"},
                  {"ReportsPrintPlanShowActiveFilterInCaption", "1"},
                  {"ReportSchedulePrinterLegendShowAllItems", "0"},
                  {"ReportSchedulePrinterLegendRowCount", "4"},
                  {"ReportSchedulePrinterLegendColumnCount", "4"},
                  {"ReportCalendarPrinterLegendShowAllItems", "0"},
                  {"ReportCalendarPrinterLegendRowCount", "4"},
                  {"ReportCalendarPrinterLegendColumnCount", "4"}},
                 "plans");
}

// The keys that only tune the pages: read once when a page opens, with
// their defaults when the store has none.
TEST(HostSettingsPageRules, TuningKeysAreReadWithTheirDefaults)
{
    // One row: a function that fills a fresh store, and what the readers must then return. The
    // readers are static and take the store as an argument, so no page or dialog is needed.
    struct Case
    {
        const char* what;
        std::function<void(CSettings&)> store;
        SizeLimits fontSizes;
        bool trueTypeOnly;
        int nameLength, shortNameLength;
    };
    // The stored row differs from the defaults in every column, and its numbers differ from one
    // another, so a reader that used a neighbour's key or ignored the store would fail.
    const Case cases[] = {
        {"defaults", [](CSettings&) {}, {6.0, 10000.0, 0.5}, false, 100, 100},
        {"stored",
         [](CSettings& s) {
             s.SetDouble("ViewSettingsChildFontsDlgMinFontSize", 7.5);
             s.SetDouble("ViewSettingsChildFontsDlgMaxFontSize", 72.0);
             s.SetDouble("ViewSettingsChildFontsDlgFontSizeSpinStep", 1.5);
             s.SetBool("ViewSettingsChildFontsDlgTrueTypeFontsOnly", true);
             s.SetInt("ViewSettingsChildMiscDlgAnoNameMaxLength", 40);
             s.SetInt("ViewSettingsChildMiscDlgAnoShortNameMaxLength", 3);
         },
         {7.5, 72.0, 1.5},
         true,
         40,
         3},
    };
    for (const Case& c : cases) {
        CSettings settings;
        c.store(settings);
        const SizeLimits limits = FontsPageValues::FontSizeLimits(&settings);
        // The doubles are compared exactly. That works because 7.5, 72 and 1.5, like the 0.25, 40
        // and 0.75 used below, have exact binary forms that six decimals hold without loss; a
        // value such as 0.1 would put that at risk.
        EXPECT_EQ(limits.minimum, c.fontSizes.minimum) << c.what;
        EXPECT_EQ(limits.maximum, c.fontSizes.maximum) << c.what;
        EXPECT_EQ(limits.step, c.fontSizes.step) << c.what;
        EXPECT_EQ(FontsPageValues::TrueTypeFontsOnly(&settings), c.trueTypeOnly) << c.what;
        EXPECT_EQ(MiscPageValues::NameMaxLength(&settings), c.nameLength) << c.what;
        EXPECT_EQ(MiscPageValues::ShortNameMaxLength(&settings), c.shortNameLength) << c.what;
    }
    // The limits of the print pages: their defaults, and each key read as
    // itself.
    const struct
    {
        const char* what;
        std::function<SizeLimits(qmt_settings::ISettings*)> read;
        const char* keys[3];
        SizeLimits defaults;
    } printLimits[] = {
        {"margins",
         PageSetupPageValues::MarginLimits,
         {"ReportsSettingsChildPrintPageSetupDlgMinMargin", "ReportsSettingsChildPrintPageSetupDlgMaxMargin",
          "ReportsSettingsChildPrintPageSetupDlgMarginSpinValue"},
         {0.0, 10000.0, 0.5}},
        {"header and footer sizes",
         PageSetupPageValues::FontSizeLimits,
         {"ReportsSettingsChildPrintPageSetupDlgMinFontSize", "ReportsSettingsChildPrintPageSetupDlgMaxFontSize",
          "ReportsSettingsChildPrintPageSetupDlgFontSizeSpinStep"},
         {4.0, 10000.0, 0.5}},
    };
    // Each reader is called twice on the same store: first while it is empty, to see the defaults,
    // then after the three keys are set. The second call must see the new values, so the reader
    // may not cache the first result.
    for (const auto& l : printLimits) {
        CSettings settings;
        const SizeLimits defaults = l.read(&settings);
        EXPECT_EQ(defaults.minimum, l.defaults.minimum) << l.what;
        EXPECT_EQ(defaults.maximum, l.defaults.maximum) << l.what;
        EXPECT_EQ(defaults.step, l.defaults.step) << l.what;
        // The order of the keys array matters: smallest, largest, step. Three different numbers
        // are stored, so two keys swapped inside a reader would show up.
        settings.SetDouble(l.keys[0], 0.25);
        settings.SetDouble(l.keys[1], 40.0);
        settings.SetDouble(l.keys[2], 0.75);
        const SizeLimits stored = l.read(&settings);
        EXPECT_EQ(stored.minimum, 0.25) << l.what;
        EXPECT_EQ(stored.maximum, 40.0) << l.what;
        EXPECT_EQ(stored.step, 0.75) << l.what;
    }
    {
        CSettings settings;
        const PrintSchedulesPageValues::CountLimits defaults = PrintSchedulesPageValues::ScheduleLegendLimits(&settings);
        // The four limits are compared as one vector, so that a failure prints them side by side.
        EXPECT_EQ(std::vector<int>({defaults.minRows, defaults.maxRows, defaults.minColumns, defaults.maxColumns}),
                  std::vector<int>({1, 10000, 1, 10000}));
        settings.SetInt("ReportsSettingsChildPrintSchedulesDlgMinRowCount", 2);
        settings.SetInt("ReportsSettingsChildPrintSchedulesDlgMaxRowCount", 20);
        settings.SetInt("ReportsSettingsChildPrintSchedulesDlgMinColumnCount", 3);
        settings.SetInt("ReportsSettingsChildPrintSchedulesDlgMaxColumnCount", 30);
        const PrintSchedulesPageValues::CountLimits stored = PrintSchedulesPageValues::ScheduleLegendLimits(&settings);
        EXPECT_EQ(std::vector<int>({stored.minRows, stored.maxRows, stored.minColumns, stored.maxColumns}),
                  std::vector<int>({2, 20, 3, 30}));
        // The schedule legend's counts kept within them; the calendar's not.
        PrintSchedulesPageValues plans;
        // The members are, in order, the switch for all items, the row count and the column count.
        // With rows limited to 2..20 and columns to 3..30, a row count of 0 is raised to 2 and a
        // column count of 50 is lowered to 30.
        plans.schedule = {false, 0, 50};
        plans.calendar = {false, 0, 50};
        plans.ClampScheduleLegend(stored);
        EXPECT_EQ(std::vector<int>({plans.schedule.rowCount, plans.schedule.columnCount, plans.calendar.rowCount,
                                    plans.calendar.columnCount}),
                  std::vector<int>({2, 30, 0, 50}));
    }

    // A size below the smallest is raised to it, one above the largest lowered.
    const SizeLimits limits = FontsPageValues::FontSizeLimits(nullptr);
    // The limits were read with no store at all, which gives the same defaults as an empty one: 6
    // to 10000. So 2 becomes 6, 20000 becomes 10000, and 9.5 lies between them and passes
    // unchanged.
    EXPECT_EQ(limits.Clamp(2.0), 6.0);
    EXPECT_EQ(limits.Clamp(20000.0), 10000.0);
    EXPECT_EQ(limits.Clamp(9.5), 9.5);
}

// Each part stores a value, gives the page a different one and saves with the controlling switch
// in the state that blocks the write. The old text surviving proves that Save skipped the key
// instead of rewriting what it had loaded.
TEST(HostSettingsPageRules, KeysThatAPageLeavesAlone)
{
    CSettings settings;

    // The group cells' input switch while the group rows are off.
    settings.SetBool("ViewGroupCellEnableDataInput", true);
    GroupsPageValues groups;
    groups.Load(&settings);
    // The input switch is set to false while the group rows are off. Had Save written it, the
    // stored "1" would have turned into "0".
    groups.viewGroupEmployees = false;
    groups.groupCellDataInput = false;
    groups.Save(&settings);
    EXPECT_EQ(Stored(settings, "ViewGroupCellEnableDataInput"), "1");
    // The same object, with only the group rows switched on, now writes the false it held all
    // along. The switch decides about writing and does not alter the value in memory.
    groups.viewGroupEmployees = true;
    groups.Save(&settings);
    EXPECT_EQ(Stored(settings, "ViewGroupCellEnableDataInput"), "0");

    // A legend that shows all items keeps its stored row count.
    settings.SetInt("ReportSchedulePrinterLegendRowCount", 9);
    // Load comes first so that the object holds the stored 9 before the test changes it to 2. The
    // calendar legend loads its default, which does not show all items, and so its row count of 3
    // is written by the same Save that skips the schedule's.
    PrintSchedulesPageValues plans;
    plans.Load(&settings);
    plans.schedule.showAllItems = true;
    plans.schedule.rowCount = 2;
    plans.calendar.rowCount = 3;
    plans.Save(&settings);
    EXPECT_EQ(Stored(settings, "ReportSchedulePrinterLegendRowCount"), "9");
    EXPECT_EQ(Stored(settings, "ReportCalendarPrinterLegendRowCount"), "3");
    // The same for the calendar legend.
    plans.calendar.showAllItems = true;
    plans.calendar.rowCount = 6;
    plans.Save(&settings);
    EXPECT_EQ(Stored(settings, "ReportCalendarPrinterLegendRowCount"), "3");
}

TEST(HostSettingsPageRules, ExportListsOfferWhatTheyHoldAndKeepAnyOtherValue)
{
    // The two "offered" flags tell whether the stored value has an entry in its list. When it has
    // none, the index stays at the default entry, and the flag is what keeps Save from writing
    // that entry over the user's value.
    struct Case
    {
        const char* codePage; // null: not set
        const char16_t* delimiter;
        bool codePageOffered;
        int codePageIndex;
        bool delimiterOffered;
        int delimiterIndex;
    };
    // The rows show the order of the lists: code pages 0, 65001 and 1200 at positions 0 to 2, and
    // comma, semicolon and tab at positions 0 to 2. For the text of a tab followed by a semicolon
    // the tab decides, giving position 2.
    const Case cases[] = {
        {nullptr, nullptr, true, 1, true, 0}, // the defaults: UTF-8 and a comma
        {"1252", u"|", false, 1, false, 0},   // neither offered: both combos off
        {"1200", u";", true, 2, true, 1},     {"0", u"\t;", true, 0, true, 2}, // the first character counts
        {"65001", u"", true, 1, true, 0}, // an empty delimiter changes nothing
    };
    for (const Case& c : cases) {
        CSettings settings;
        // The code page is written as text in the table so that null can mean "leave the key out"
        // and the same text can label the failures. The store gets it as a number.
        if (c.codePage != nullptr)
            settings.SetInt("ReportsExportCsvCodepage", std::stoi(c.codePage));
        if (c.delimiter != nullptr)
            settings.SetString("ReportsExportCsvDelimiter", c.delimiter);
        ExportPageValues values;
        values.Load(&settings);
        const std::string label = c.codePage ? c.codePage : "none";
        EXPECT_EQ(values.codePageOffered, c.codePageOffered) << label;
        EXPECT_EQ(values.codePageIndex, c.codePageIndex) << label;
        EXPECT_EQ(values.delimiterOffered, c.delimiterOffered) << label;
        EXPECT_EQ(values.delimiterIndex, c.delimiterIndex) << label;

        // Taken after Load and before Save, these are what a value outside the lists must still
        // read as afterwards, for example "1252" and "|" in the second row.
        const std::string codePageBefore = Stored(settings, "ReportsExportCsvCodepage");
        const std::string delimiterBefore = Stored(settings, "ReportsExportCsvDelimiter");
        // Other entries are chosen on purpose even where a list does not offer the stored value:
        // position 0 stands for code page 0 and position 1 for a semicolon. With the flag false,
        // Save must ignore the new position; with it true, it must write the new entry, also when
        // nothing was stored before.
        values.codePageIndex = 0;
        values.delimiterIndex = 1;
        values.Save(&settings);
        EXPECT_EQ(Stored(settings, "ReportsExportCsvCodepage"), c.codePageOffered ? "0" : codePageBefore)
            << label;
        EXPECT_EQ(Stored(settings, "ReportsExportCsvDelimiter"), c.delimiterOffered ? ";" : delimiterBefore)
            << label;
    }
}

// A margin is stored as a whole number of hundredths in the unit the store names, and held as a
// double in the unit on display. Load converts between them and Save writes the number and the
// display unit together, so the pair always agrees.
TEST(HostSettingsPageRules, MarginsConvertBetweenUnitsAndRoundHalvesAwayFromZero)
{
    struct Case
    {
        bool storedMetric;
        int stored;
        bool metricDisplay;
        double shown;
        int savedAgain;
        bool unitStored = true; // false: no unit stored, which means centimetres
    };
    // The first row traced: 150 hundredths are 1.5 cm, shown as 1.5 / 2.54 = 0.5906 inches and
    // saved as 59 with the unit switch "0". The second goes the other way: 100 hundredths of an
    // inch are shown as 2.54 cm and saved as 254.
    const Case cases[] = {
        {true, 150, false, 1.5 / 2.54, 59}, // centimetres shown in inches
        {false, 100, true, 2.54, 254},      // inches shown in centimetres
        {true, 150, true, 1.5, 150},
        {false, 75, false, 0.75, 75},
        {true, 150, false, 1.5 / 2.54, 59, false},
    };
    for (const Case& c : cases) {
        CSettings settings;
        if (c.unitStored)
            settings.SetBool("ReportsPrintMarginMetricSystem", c.storedMetric);
        settings.SetInt("ReportsPrintMarginTop", c.stored);
        PageSetupPageValues values(c.metricDisplay);
        values.Load(&settings);
        // Index 2 is the top margin, the one this test stores. The comparison allows a tiny error
        // because the division by 2.54 is not exact.
        EXPECT_NEAR(values.margins[2], c.shown, 1e-9) << c.stored;
        // The 1.5 that an unset margin starts from is taken to be in the stored unit, not the
        // displayed one. With inches stored and centimetres shown it becomes 1.5 * 2.54 = 3.81;
        // the other way round it is 0.5906; with equal units it stays 1.5.
        EXPECT_NEAR(values.margins[0],
                    c.storedMetric == c.metricDisplay ? 1.5 : (c.metricDisplay ? 3.81 : 1.5 / 2.54), 1e-9)
            << "an unset margin starts from its default";
        values.Save(&settings);
        // Saving changes the stored unit to the displayed one. Leaving the old switch beside the
        // new number would make 59 hundredths of an inch read as 0.59 cm on the next Load.
        EXPECT_EQ(Stored(settings, "ReportsPrintMarginTop"), std::to_string(c.savedAgain));
        EXPECT_EQ(Stored(settings, "ReportsPrintMarginMetricSystem"), c.metricDisplay ? "1" : "0");
    }

    // An unset margin starts from the margin held, cut to hundredths toward
    // zero.
    {
        // Nothing is stored, so 0.119 is first cut to 11 hundredths and comes back as 0.11.
        // Rounding would have given 0.12; this start value is therefore treated differently from a
        // margin being saved, which goes through the rounding checked next.
        CSettings settings;
        PageSetupPageValues values(true);
        values.margins = {0.119, 0.119, 0.119, 0.119};
        values.Load(&settings);
        EXPECT_NEAR(values.margins[0], 0.11, 1e-9);
    }

    // 0.125 is 12.5 hundredths and goes to 13, its negative to -13. The double nearest 2.005 times
    // 100 comes out just under 200.5, yet 201 is expected, so a plain multiply and round is not
    // enough. 1e12 does not fit an int and stops at the largest one.
    const std::pair<double, int> rounding[] = {{0.125, 13},  {-0.125, -13}, {0.124, 12},
                                               {2.005, 201}, {0.0, 0},      {1e12, 2147483647}};
    for (const auto& [value, hundredths] : rounding)
        EXPECT_EQ(PageSetupPageValues::Hundredths(value), hundredths) << value;

    // The display unit: the stored switch, else the user's locale (the test
    // program runs under en_US, which measures in inches).
    ASSERT_EQ(qmt_locale_detail::GetLocaleInfoFor("", LOCALE_IMEASURE), u"1");
    // -1 leaves the key unset, so the locale decides and the answer is inches, that is false. The
    // comparison with 1 yields false for both -1 and 0, which lets one expectation cover all three
    // cases.
    for (const int stored : {-1, 0, 1}) {
        CSettings settings;
        if (stored >= 0)
            settings.SetBool("DialogMetricSystem", stored == 1);
        EXPECT_EQ(PageSetupPageValues::MetricDisplay(&settings), stored == 1) << "stored " << stored;
    }
}

// An entry's weekday is the first day plus the entry, wrapped at seven, with 0 for Monday and 6
// for Sunday. For a week starting on Saturday (5), entry 2 is 7 wrapped to 0, Monday, and Sunday
// stands at entry 1.
TEST(HostSettingsPageRules, TheWeekdayListStartsAtTheUsersFirstDayAndSelectsSunday)
{
    struct Case
    {
        int firstDay;
        std::vector<int> weekdays; // of entries 0 to 6, 0 Monday
        int sundayEntry;
    };
    // The last row shows that a first day outside 0 to 6 is replaced by Monday and not wrapped: 9
    // modulo 7 would have started the list at 2, Wednesday.
    const Case cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6}, 6},
        {6, {6, 0, 1, 2, 3, 4, 5}, 0},
        {5, {5, 6, 0, 1, 2, 3, 4}, 1},
        {9, {0, 1, 2, 3, 4, 5, 6}, 6}, // no weekday: Monday
    };
    for (const Case& c : cases) {
        std::vector<int> weekdays;
        for (int entry = 0; entry < 7; ++entry)
            weekdays.push_back(ColorsPageValues::WeekdayOfEntry(entry, c.firstDay));
        EXPECT_EQ(weekdays, c.weekdays) << c.firstDay;
        EXPECT_EQ(ColorsPageValues::SundayEntry(c.firstDay), c.sundayEntry) << c.firstDay;
    }
}

TEST(HostSettingsPageRules, HiddenAbsencesNeedBothTexts)
{
    // The refusal is the number of the message that explains it, and 0 means that the values may
    // be saved. With both texts empty the name is reported, so the name is tested before the short
    // name.
    struct Case
    {
        const char16_t* name;
        const char16_t* shortName;
        int refusal;
    };
    for (const Case& c :
         {Case{u"Away", u"A", 0}, Case{u"", u"A", 9945}, Case{u"Away", u"", 9946}, Case{u"", u"", 9945}}) {
        MiscPageValues values(c.name);
        values.shortName = c.shortName;
        EXPECT_EQ(values.Check(), c.refusal) << Narrow(c.name) << "/" << Narrow(c.shortName);
    }
}

namespace {

// A page's values loaded and saved, as the page does it around its dialog.
template <class Values> std::function<void(qmt_settings::ISettings*)> LoadAndSave(Values values = Values())
{
    // The lambda owns a copy of the values, and mutable is needed because Load changes that copy.
    // The copy stays inside the function between calls, so a second run starts from what the first
    // one loaded and not from the original defaults.
    return [values](qmt_settings::ISettings* settings) mutable {
        values.Load(settings);
        values.Save(settings);
    };
}

// The keys of a header or footer: switch, size, bold, what each position
// shows and each position's own text.
std::vector<setting_kinds::Row> BandRows(const std::string& band, const std::u16string& size)
{
    using setting_kinds::Kind;
    // The size is a parameter because the two bands have different defaults, 14 for the header and
    // 8 for the footer, and the table needs a number that is neither.
    std::vector<setting_kinds::Row> rows = {{"ReportsPrintShow" + band, Kind::Flag, u"0"},
                                            {"ReportsPrint" + band + "FontSize", Kind::Real, size},
                                            {"ReportsPrintBold" + band, Kind::Flag, u"0"}};
    const char* positions[] = {"Left", "Center", "Right"};
    // Three different numbers, none of them the default at its position in either band, so a
    // position that reads its neighbour's key is noticed. The own texts do the same with "Ward A",
    // "Ward B" and "Ward C".
    const char16_t* contents[] = {u"7", u"2", u"5"};
    for (int i = 0; i < 3; ++i) {
        // The key is put together from the band and the position, for example
        // ReportsPrintHeaderInfoLeft; the own text has the same key with UserDefinedText added.
        // Both are listed because they are separate settings of different kinds.
        rows.push_back({"ReportsPrint" + band + "Info" + positions[i], Kind::Number, contents[i]});
        rows.push_back({"ReportsPrint" + band + "Info" + positions[i] + "UserDefinedText", Kind::Text,
                        u"Ward " + std::u16string(1, char16_t(u'A' + i))});
    }
    return rows;
}

} // namespace

// Every key a host settings page writes is read back by the page as the same
// value of the same kind: one table of the pages' keys with their kinds and
// a value of each other than the default, loaded and saved over a store that
// notes the kind of every read and write.
TEST(HostSettingsPageRules, EveryKeyIsReadBackAsItWasWritten)
{
    using setting_kinds::Kind;
    std::vector<setting_kinds::Row> colours;
    const char* weekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Each weekday gets a colour of its own by counting one digit up: Monday is #102030 and Sunday
    // #102090. Starting at 3, the seventh value is still a digit, so the text stays a valid
    // colour.
    for (int day = 0; day < 7; ++day)
        colours.push_back({std::string(weekdays[day]) + "BackgroundColor", Kind::Colour,
                           u"#1020" + std::u16string(1, char16_t(u'3' + day)) + u"0"});
    for (const char* key :
         {"HolidayBackgroundColor", "UnderstaffedBackgroundColor", "LeaveBanBackgroundColor",
          "OverstaffedBackgroundColor", "HighlightedItemTextColor", "HighlightedItemHeaderBackgroundColor",
          "HighlightedItemBorderColor", "HighlightedItemCellBackgroundColor", "TodayCellBackgroundColor",
          "TargetPlanCellBackgroundColor"})
        colours.push_back({key, Kind::Colour, u"#A0B0C0"});
    colours.push_back({"FormatTodayCell", Kind::Flag, u"0"});

    // The unit switch is kept at "1" to match the page built with true below. With equal units 125
    // loads as 1.25 and is saved as 125; with different ones the margins would be converted and
    // could not come back unchanged.
    std::vector<setting_kinds::Row> pageSetup = {{"ReportsPrintMinimalMargins", Kind::Flag, u"1"},
                                                 {"ReportsPrintMarginMetricSystem", Kind::Flag, u"1"},
                                                 {"ReportsPrintMarginLeft", Kind::Number, u"125"},
                                                 {"ReportsPrintMarginRight", Kind::Number, u"175"},
                                                 {"ReportsPrintMarginTop", Kind::Number, u"200"},
                                                 {"ReportsPrintMarginBottom", Kind::Number, u"250"}};
    for (const auto& band : {BandRows("Header", u"12.500000"), BandRows("Footer", u"7.500000")})
        pageSetup.insert(pageSetup.end(), band.begin(), band.end());

    // Some values here are bound by the rules tested above. The group rows are on and both legends
    // do not show all items, since otherwise the dependent keys would not be written; code page
    // 1200 and the semicolon are entries of their lists, since other values are left alone by
    // Save.
    setting_kinds::ExpectCasesReadBackAsWritten<CSettings>({
        {"cells",
         {{"ShiftItemFormat", Kind::Number, u"2"},
          {"AbsenceFormat", Kind::Number, u"1"},
          {"ShowNoteIndicator", Kind::Flag, u"0"},
          {"ShowBirthdayIndicator", Kind::Flag, u"1"}},
         LoadAndSave<CellsPageValues>()},
        {"colours", colours, LoadAndSave<ColorsPageValues>()},
        {"data input",
         {{"ViewDataInputExistingItemHandling", Kind::Number, u"2"},
          {"ViewDataInputConfirmLeaveEntitlementExceeding", Kind::Flag, u"0"},
          {"ViewDataInputConfirmDeleteItem", Kind::Flag, u"1"}},
         LoadAndSave<DataInputPageValues>()},
        {"fonts",
         {{"ScreenFontName", Kind::Text, u"Liberation Sans"}, {"ScreenFontSize", Kind::Real, u"11.500000"}},
         LoadAndSave<FontsPageValues>()},
        {"groups",
         {{"ViewGroupEmployees", Kind::Flag, u"1"},
          {"ViewGroupCellEnableDataInput", Kind::Flag, u"1"},
          {"DialogEnableMultipleGroupSelection", Kind::Flag, u"1"},
          {"DialogExpandGroupTree", Kind::Flag, u"0"}},
         LoadAndSave<GroupsPageValues>()},
        {"misc",
         {{"AnonymizedAbsenceName", Kind::Text, u"Away"},
          {"AnonymizedAbsenceShortName", Kind::Text, u"A"},
          {"AnonymizedAbsenceTextColor", Kind::Colour, u"#102030"},
          {"AnonymizedAbsenceBarColor", Kind::Colour, u"#405060"},
          {"AnonymizedAbsenceBackgroundColor", Kind::Colour, u"#708090"},
          {"AnonymizedAbsenceBoldText", Kind::Flag, u"1"}},
         LoadAndSave(MiscPageValues(u"Absence"))},
        {"employees",
         {{"HideRetiredEmployees", Kind::Flag, u"1"},
          {"LeaveEntitlementDlgEnableUnitSelection", Kind::Flag, u"1"},
          {"DisplayAbsenceValuesInDays", Kind::Flag, u"0"},
          {"DisplayAbsenceValuesInHoursWithSuffix", Kind::Flag, u"0"}},
         LoadAndSave<EmployeesPageValues>()},
        {"export",
         {{"ReportsExportCsvCodepage", Kind::Number, u"1200"},
          {"ReportsExportCsvDelimiter", Kind::Text, u";"},
          {"ReportsExportReopenReportsDialog", Kind::Flag, u"1"}},
         LoadAndSave<ExportPageValues>()},
        {"reports dialog",
         {{"ReportsDlgCloneViewStaffSelection", Kind::Flag, u"1"}},
         LoadAndSave<ReportsDialogPageValues>()},
        {"html",
         {{"ReportsHtmlMetaCssLink", Kind::Text, u"styles/plan.css"},
          {"ReportsHtmlFooter", Kind::Flag, u"0"},
          {"ReportsHtmlPlanShowSelectedGroupsInCaption", Kind::Flag, u"0"},
          {"ReportsHtmlPlanShowActiveFilterInCaption", Kind::Flag, u"0"},
          {"ReportsHtmlReopenReportsDialog", Kind::Flag, u"1"}},
         LoadAndSave<HtmlPageValues>()},
        {"print font",
         {{"ReportsPrintFontName", Kind::Text, u"Liberation Serif"},
          {"ReportsPrintFontSize", Kind::Real, u"11.500000"},
          {"ReportsPrintExtraTextBorder", Kind::Flag, u"1"},
          {"ReportsPrintReopenReportsDialogAfterPrintPreview", Kind::Flag, u"1"}},
         LoadAndSave<PrintFontPageValues>()},
        {"page setup", pageSetup, LoadAndSave(PageSetupPageValues(true))},
        {"plans",
         {{"ReportsPrintPlanShowSelectedGroupsInCaption", Kind::Flag, u"0"},
          {"ReportsPrintPlanShowActiveFilterInCaption", Kind::Flag, u"0"},
          {"ReportSchedulePrinterLegendShowAllItems", Kind::Flag, u"0"},
          {"ReportSchedulePrinterLegendRowCount", Kind::Number, u"3"},
          {"ReportSchedulePrinterLegendColumnCount", Kind::Number, u"5"},
          {"ReportCalendarPrinterLegendShowAllItems", Kind::Flag, u"0"},
          {"ReportCalendarPrinterLegendRowCount", Kind::Number, u"2"},
          {"ReportCalendarPrinterLegendColumnCount", Kind::Number, u"6"}},
         LoadAndSave<PrintSchedulesPageValues>()},
    });
}

// ---- the pages in their dialogs -------------------------------------------

namespace {

// These names are what HostPageFactory is asked for, and the fixture builds its records from them.
// A new host page has to be added to one of the two lists to be covered by the factory and cancel
// tests below.
const char16_t* const kViewSets[] = {u"ViewSettingsCells",    u"ViewSettingsColors", u"ViewSettingsDataInput",
                                     u"ViewSettingsFonts",    u"ViewSettingsGroups", u"ViewSettingsMisc",
                                     u"ViewSettingsEmployees"};
const char16_t* const kReportSets[] = {
    u"ReportsSettingsExportGeneral",  u"ReportsSettingsGeneralReportsDlgDlg",
    u"ReportsSettingsHtmlGeneral",    u"ReportsSettingsPrintGeneral",
    u"ReportsSettingsPrintPageSetup", u"ReportsSettingsPrintSchedules"};

// The pages get their store through a pointer shared by the whole program, set with
// SetHostPagesSettings, while the dialogs receive the same store as a constructor argument. Both
// have to name the same object, or the pages would load and save somewhere other than where the
// test looks.
class HostSettingsPagesTest : public ::testing::Test
{
protected:
    HostSettingsPagesTest()
    {
        ProgramResources();
        SetHostPagesSettings(&settings);
        for (const char16_t* name : kViewSets)
            viewRecords.push_back(Record(name));
        for (const char16_t* name : kReportSets)
            reportRecords.push_back(Record(name));
    }
    // The destructor's body runs before the members are destroyed, so the shared pointer is
    // cleared while the store still exists and does not lead the next test to a dead object.
    ~HostSettingsPagesTest() override { SetHostPagesSettings(nullptr); }

    static qmt_app_api::SettingSetRegistration Record(const char16_t* name)
    {
        // The braces zero the whole record. The copy below takes the characters without a
        // terminator, so the zeros already in place end the name; this holds as long as the name
        // is shorter than the array.
        qmt_app_api::SettingSetRegistration record{};
        std::copy(name, name + std::char_traits<char16_t>::length(name), record.name);
        record.create = HostPageFactory(name);
        return record;
    }
    // The result points into the vector passed in. That vector must neither grow nor go away while
    // a dialog uses the pointers, which is why the records are members filled once in the
    // constructor.
    static std::vector<qmt_app_api::SettingSetRegistration*>
    Pointers(std::vector<qmt_app_api::SettingSetRegistration>& records)
    {
        std::vector<qmt_app_api::SettingSetRegistration*> pointers;
        for (auto& record : records)
            pointers.push_back(&record);
        return pointers;
    }
    // The page of the dialog's tree with the caption.
    template <class Page> static Page* FindPage(CDialog& dialog) { return dialog.findChild<Page*>(); }

    CSettings settings;
    std::vector<qmt_app_api::SettingSetRegistration> viewRecords;
    std::vector<qmt_app_api::SettingSetRegistration> reportRecords;
};

} // namespace

// A factory writes the page's folder and name into the caller's buffer and returns the page, or
// returns null when the parent or the store is missing. A name that belongs to no page gets no
// factory at all.
TEST_F(HostSettingsPagesTest, EveryFactoryMakesItsPageWithItsNamesOnlyWithAParentAndAStore)
{
    EXPECT_EQ(HostPageFactory(u"ViewSettingsNoSuchPage"), nullptr);
    QWidget parent;
    for (const auto* records : {&viewRecords, &reportRecords}) {
        for (const auto& record : *records) {
            const std::string name = Narrow(record.name);
            ASSERT_NE(record.create, nullptr) << name;
            char16_t names[512];
            // The buffer starts full of letters and has no terminator, so the factory must end its
            // texts itself. A zeroed buffer would hide it if it did not.
            std::fill(std::begin(names), std::end(names), u'x');
            auto* page = static_cast<CDialog*>(record.create(&parent, 0, 0, names));
            ASSERT_NE(page, nullptr) << name;
            EXPECT_TRUE(page->HasTemplate()) << name;
            const PageNames read = ReadPageNames(names);
            EXPECT_FALSE(read.folder.empty()) << name;
            EXPECT_FALSE(read.name.empty()) << name;
            EXPECT_EQ(read.name.find(u'#'), std::u16string::npos) << name << ": a missing text";
            // Deleting the page takes it off the parent's list of children, so the parent does not
            // delete it again and the pages do not pile up over the loop.
            delete page;
            EXPECT_EQ(record.create(nullptr, 0, 0, names), nullptr) << name << ": no parent";
        }
    }
    // From here the shared pointer is null, so this has to come after the loop that creates pages.
    // The destructor clears it once more, which changes nothing.
    SetHostPagesSettings(nullptr);
    char16_t names[512] = {};
    EXPECT_EQ(viewRecords[0].create(&parent, 0, 0, names), nullptr) << "no store, no page";
}

TEST_F(HostSettingsPagesTest, AnEmptyShortNameStopsOkOnItsPageAndNothingIsSaved)
{
    // Stored beforehand so that a wrong save is visible: the button checked on the cells page
    // below stands for another format, and the value must still be "1" at the end.
    settings.SetInt("ShiftItemFormat", 1);
    std::vector<qmt_platform::MessageBoxRequest> boxes;
    // The hook answers the message box in place of a user and keeps each request, so the test runs
    // on without waiting and can check afterwards which message was shown and how often.
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        return int(qmt_platform::IDOK);
    });
    // The script's function runs once the dialog is open inside DoModal, and its return value is
    // what DoModal returns. It returns an int, and ASSERT macros need a function returning void,
    // so it uses EXPECT and then leaves by hand when a page is missing.
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        auto& sets = static_cast<CSettingSetsDlg&>(dialog);
        auto* cells = FindPage<CViewSettingsChildCellsDlg>(dialog);
        auto* misc = FindPage<CViewSettingsChildMiscDlg>(dialog);
        EXPECT_TRUE(cells != nullptr && misc != nullptr);
        if (cells == nullptr || misc == nullptr)
            return int(qmt_platform::IDCANCEL);
        dialog.show(); // the focus goes only to a shown window
        dialog.activateWindow();
        // The cells page is chosen first so that the misc page being current after OK can only be
        // the work of the refusal.
        sets.SelectPage(cells);
        cells->Control<QAbstractButton>(1174)->setChecked(true); // a change that must not be saved
        misc->Control<QLineEdit>(1217)->clear();
        // The refusal comes from one page but must hold back all of them: the changed button on
        // the cells page is valid and still may not reach the store.
        dialog.ClickControl(qmt_platform::IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "the dialog stays open";
        EXPECT_EQ(sets.CurrentPage(), misc) << "on the page that refused";
        EXPECT_EQ(dialog.focusWidget(), misc->GetDlgItem(1217));
        return int(qmt_platform::IDCANCEL);
    }});
    CViewSettingsDlg dialog(Pointers(viewRecords), &settings);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 9946);
    EXPECT_EQ(boxes[0].icon, qmt_platform::MessageIcon::Error);
    EXPECT_EQ(Stored(settings, "ShiftItemFormat"), "1");
    EXPECT_EQ(Stored(settings, "AnonymizedAbsenceShortName"), "-");
}

// Runs the view pages from the controls to the store in a single OK. The values stored first are
// chosen so that a result can come from one source only.
TEST_F(HostSettingsPagesTest, ViewPagesTakeTheirControlsIntoTheStoreOnOk)
{
    // The smallest size is set to 7 instead of the default 6, so the "7.000000" expected at the
    // end shows that the page read this key. It is stored here as an integer and still serves as a
    // limit for a real number.
    settings.SetInt("ViewSettingsChildFontsDlgMinFontSize", 7);
    settings.SetString("ScreenFontName", u"No such face");
    // Stored as off, so the "1" expected at the end must come from the control that is checked
    // while hours are chosen.
    settings.SetBool("DisplayAbsenceValuesInHoursWithSuffix", false);
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        auto* colours = FindPage<CViewSettingsChildColorsDlg>(dialog);
        auto* fonts = FindPage<CViewSettingsChildFontsDlg>(dialog);
        auto* employees = FindPage<CViewSettingsChildEmployeesDlg>(dialog);
        auto* groups = FindPage<CViewSettingsChildGroupsDlg>(dialog);
        EXPECT_TRUE(colours && fonts && employees && groups);
        if (!(colours && fonts && employees && groups))
            return int(qmt_platform::IDCANCEL);

        // A weekday's colour survives choosing another weekday.
        auto* weekday = colours->Control<QComboBox>(1202);
        const int saturday = weekday->findText(qmt_platform::LoadResString(1025));
        weekday->setCurrentIndex(saturday);
        // The index is set from code, so the test sends the notification itself; the page acts on
        // the command, not on the changed index. The same goes for the colour button, whose member
        // is set before CPN_COLORCHANGED is sent.
        colours->RouteCommand(1202, CBN_SELCHANGE);
        auto* button = colours->Control<CColorPickerButton>(1203);
        EXPECT_EQ(button->m_color, Rgb(0x80, 0xFF, 0x00));
        button->m_color = Rgb(0x12, 0x34, 0x56);
        colours->RouteCommand(1203, CColorPickerButton::CPN_COLORCHANGED);
        weekday->setCurrentIndex(weekday->findText(qmt_platform::LoadResString(1020)));
        colours->RouteCommand(1202, CBN_SELCHANGE);
        EXPECT_EQ(button->m_color, Rgb(0xFF, 0xFF, 0xFF)) << "Monday's colour shows";

        // A size below the minimum is raised to it.
        fonts->Control<CDoubleEdit>(1182)->setText("3");

        // Days chosen: the suffix switch is off but keeps its value.
        employees->Control<QAbstractButton>(1190)->click();
        EXPECT_FALSE(employees->GetDlgItem(1193)->isEnabled());
        employees->Control<QAbstractButton>(1191)->click();
        EXPECT_TRUE(employees->GetDlgItem(1193)->isEnabled());
        // Checked while the control is enabled, then disabled by choosing days again. Save has to
        // take the state of the switch whether or not it is enabled, which gives "1" for both
        // keys.
        employees->Control<QAbstractButton>(1193)->setChecked(true);
        employees->Control<QAbstractButton>(1190)->click();
        EXPECT_FALSE(employees->GetDlgItem(1193)->isEnabled());

        EXPECT_FALSE(groups->GetDlgItem(1261)->isEnabled()) << "the group rows are off";
        groups->Control<QAbstractButton>(1169)->click();
        EXPECT_TRUE(groups->GetDlgItem(1261)->isEnabled());

        // OK without a refusal ends the dialog with code 1, which the script passes on so that
        // DoModal returns it. The "3" typed as font size is corrected on the way and does not stop
        // the dialog.
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CViewSettingsDlg dialog(Pointers(viewRecords), &settings);
    EXPECT_EQ(dialog.DoModal(), 1);
    // Sunday is listed as well to show that changing Saturday left the other weekend day alone.
    // The name of a hidden absence was not touched: OK writes it with its default, the text of
    // resource 890.
    ExpectStored(settings,
                 {{"SaturdayBackgroundColor", "#123456"},
                  {"SundayBackgroundColor", "#80FF00"},
                  {"ScreenFontSize", "7.000000"},
                  {"ScreenFontName", "No such face"}, // not the first font of the list
                  {"DisplayAbsenceValuesInDays", "1"},
                  {"DisplayAbsenceValuesInHoursWithSuffix", "1"},
                  {"ViewGroupEmployees", "1"},
                  {"AnonymizedAbsenceName", Narrow(qmt_platform::ResString(890)).c_str()}},
                 "view settings");
}

// Three dialogs take part: the settings dialog and two input dialogs that it opens while its own
// script step is still running. The steps are used in the order in which the dialogs open, so the
// order of the two combo box commands below must match that of the steps.
TEST_F(HostSettingsPagesTest, ReportPagesCorrectTheirEditsAndAskForTheirOwnTexts)
{
    settings.SetBool("DialogMetricSystem", true);
    settings.SetString("ReportsPrintFooterInfoCenterUserDefinedText", u"Ward {p}");
    // No entry of the delimiter list, so its combo box is disabled while that of the code pages
    // stays usable, and the "|" must come through OK unchanged.
    settings.SetString("ReportsExportCsvDelimiter", u"|");
    std::vector<std::u16string> presets;
    qmt_platform::CModalScript script(
        {[&](CDialog& dialog) {
             auto* setup = FindPage<CReportsSettingsChildPrintPageSetupDlg>(dialog);
             auto* plans = FindPage<CReportsSettingsChildPrintSchedulesDlg>(dialog);
             auto* exports = FindPage<CReportsSettingsChildExportGeneralDlg>(dialog);
             EXPECT_TRUE(setup && plans && exports);
             if (!(setup && plans && exports))
                 return int(qmt_platform::IDCANCEL);
             EXPECT_FALSE(exports->GetDlgItem(1290)->isEnabled());
             EXPECT_TRUE(exports->GetDlgItem(1288)->isEnabled());

             // The unit the margins are shown in.
             EXPECT_EQ(setup->Control<QLabel>(1394)->text(),
                       qmt_platform::FormatResString(50140, {qmt_platform::LoadResString(970)}));
             // The own text of the footer's centre; the header's right one
             // asked for and cancelled.
             auto* centre = setup->Control<QComboBox>(1330);
             // Entry 7 is the position's own text. Sending the command opens the input dialog and
             // returns after it has closed, so the second script step runs inside this call and
             // the third inside the next one.
             centre->setCurrentIndex(7);
             setup->RouteCommand(1330, CBN_SELCHANGE);
             setup->Control<QComboBox>(1319)->setCurrentIndex(7);
             setup->RouteCommand(1319, CBN_SELCHANGE);

             // The header off: its controls too, its keys still written.
             setup->Control<QAbstractButton>(1310)->click();
             EXPECT_FALSE(setup->GetDlgItem(1312)->isEnabled());
             EXPECT_FALSE(setup->GetDlgItem(1318)->isEnabled());
             EXPECT_TRUE(setup->GetDlgItem(1323)->isEnabled());
             // An eighth of a centimetre is 12.5 hundredths and is stored as 13, the rounding half
             // away from zero seen from the page's side. It is typed before the margins are
             // switched off and on, so it also shows that doing so keeps the text.
             setup->Control<CDoubleEdit>(1302)->setText("0.125");
             // Minimal margins: the four margins and their labels off, and on again.
             setup->Control<QAbstractButton>(1297)->click();
             for (int id : {1298, 1300, 1302, 1304, 1306, 1309})
                 EXPECT_FALSE(setup->GetDlgItem(id)->isEnabled()) << id;
             setup->Control<QAbstractButton>(1297)->click();
             EXPECT_TRUE(setup->GetDlgItem(1302)->isEnabled());

             // A legend that shows all items: its row count, label and spin
             // off, its column count on.
             for (const auto& [showAll, rowControls, columns] :
                  {std::tuple{1298, std::vector<int>{1294, 1295, 1405}, 1296},
                   std::tuple{1303, std::vector<int>{1299, 1300, 1406}, 1301}}) {
                 // Control numbers count within one page: 1298 is a legend's switch here but a
                 // margin's edit on the page setup page, so each lookup has to go through the
                 // right page. The second click restores the old state, so the row counts are
                 // written on OK.
                 plans->Control<QAbstractButton>(showAll)->click();
                 for (int id : rowControls)
                     EXPECT_FALSE(plans->GetDlgItem(id)->isEnabled()) << id;
                 EXPECT_TRUE(plans->GetDlgItem(columns)->isEnabled()) << columns;
                 plans->Control<QAbstractButton>(showAll)->click();
                 for (int id : rowControls)
                     EXPECT_TRUE(plans->GetDlgItem(id)->isEnabled()) << id;
             }

             // The same entry with two outcomes: the schedule legend is held to its limits, so 0
             // becomes 1, while the calendar legend is not and stores "0".
             plans->Control<CIntEdit>(1294)->setText("0");
             plans->Control<CIntEdit>(1299)->setText("0");
             dialog.ClickControl(qmt_platform::IDOK);
             return dialog.GetEndCode();
         },
         [&](CDialog& input) {
             // Read before the edit is changed, so it holds the text the page handed over: the
             // stored "Ward {p}" for the footer's centre and an empty text for the header's right
             // position.
             presets.push_back(static_cast<CInputDlg&>(input).m_value);
             input.Control<QLineEdit>(CInputDlg::ValueId)->setText("Station");
             input.ClickControl(qmt_platform::IDOK);
             return input.GetEndCode();
         },
         [&](CDialog& input) {
             presets.push_back(static_cast<CInputDlg&>(input).m_value);
             input.Control<QLineEdit>(CInputDlg::ValueId)->setText("Typed");
             input.ClickControl(qmt_platform::IDCANCEL);
             return input.GetEndCode();
         }});
    CReportsSettingsDlg dialog(Pointers(reportRecords), &settings);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(presets, (std::vector<std::u16string>{u"Ward {p}", u""}));
    // Cancelling the input keeps the old, empty text but not the old choice: entry 7 is still
    // stored for the header's right position. The header's size is written although the header is
    // off and its controls are disabled.
    ExpectStored(settings,
                 {{"ReportsPrintFooterInfoCenter", "7"},
                  {"ReportsPrintFooterInfoCenterUserDefinedText", "Station"},
                  {"ReportsPrintHeaderInfoRight", "7"},
                  {"ReportsPrintHeaderInfoRightUserDefinedText", ""},
                  {"ReportsPrintShowHeader", "0"},
                  {"ReportsPrintHeaderFontSize", "14.000000"},
                  {"ReportsPrintMarginTop", "13"},
                  {"ReportSchedulePrinterLegendRowCount", "1"},
                  {"ReportCalendarPrinterLegendRowCount", "0"},
                  {"ReportsExportCsvDelimiter", "|"},
                  {"ReportsExportCsvCodepage", "65001"}},
                 "report settings");
}

// Each pair of arrows steps the number beside it: a click on up raises that
// edit's value and down brings it back.
TEST_F(HostSettingsPagesTest, EveryPairOfArrowsStepsItsOwnNumber)
{
    // The page is given as a function because it exists only while its dialog is open; the table
    // is built before that and each page is looked up inside the running script.
    struct Case
    {
        const char* what;
        std::function<CDialog*(CDialog&)> page;
        int edit;
        int spin;
    };
    const std::vector<Case> viewCases = {
        {"screen font size", [](CDialog& d) -> CDialog* { return FindPage<CViewSettingsChildFontsDlg>(d); }, 1182,
         1184},
    };
    const auto setup = [](CDialog& d) -> CDialog* { return FindPage<CReportsSettingsChildPrintPageSetupDlg>(d); };
    const auto plans = [](CDialog& d) -> CDialog* { return FindPage<CReportsSettingsChildPrintSchedulesDlg>(d); };
    // The numbers of edit and arrows are written out in pairs because they follow no single rule:
    // mostly the arrows come right after the edit, but for the font size there is a gap between
    // 1182 and 1184.
    const std::vector<Case> reportCases = {
        {"print font size", [](CDialog& d) -> CDialog* { return FindPage<CReportsSettingsChildPrintGeneralDlg>(d); },
         1182, 1184},
        {"first margin", setup, 1298, 1299},
        {"second margin", setup, 1300, 1301},
        {"third margin", setup, 1302, 1303},
        {"fourth margin", setup, 1304, 1305},
        {"header font size", setup, 1312, 1313},
        {"footer font size", setup, 1323, 1324},
        {"schedule legend rows", plans, 1294, 1295},
        {"schedule legend columns", plans, 1296, 1297},
        {"calendar legend rows", plans, 1299, 1300},
        {"calendar legend columns", plans, 1301, 1302},
    };
    // Returns nothing, so the ASSERT macros can be used in it. A failed one leaves this function
    // only, and the script then still returns and closes the dialog.
    const auto step = [](CDialog& dialog, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            CDialog* page = c.page(dialog);
            ASSERT_NE(page, nullptr) << c.what;
            auto* edit = page->Control<QLineEdit>(c.edit);
            auto* spin = page->Control<CCustomSpinButtonCtrl>(c.spin);
            ASSERT_TRUE(edit != nullptr && spin != nullptr) << c.what;
            const double before = edit->text().toDouble();
            spin->UpButton()->click();
            // Only a rise is demanded, since the step differs from number to number. Arrows tied
            // to another edit would leave this one unchanged and fail here. The start values lie
            // well below their upper limits, so there is room to go up.
            EXPECT_GT(edit->text().toDouble(), before) << c.what;
            spin->DownButton()->click();
            // The values pass through the edit's text, so a small difference is allowed.
            EXPECT_NEAR(edit->text().toDouble(), before, 1e-5) << c.what;
        }
    };
    {
        // The inner block ends the first script and its dialog before the second pair is made, so
        // the two scripts do not overlap.
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            step(dialog, viewCases);
            return int(qmt_platform::IDCANCEL);
        }});
        CViewSettingsDlg dialog(Pointers(viewRecords), &settings);
        EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
    }
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        step(dialog, reportCases);
        return int(qmt_platform::IDCANCEL);
    }});
    CReportsSettingsDlg dialog(Pointers(reportRecords), &settings);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
}

// Building and cancelling the dialog may not create a single key. Counting the keys is stricter
// than comparing known ones, since it also catches a page that stores a default while it loads.
TEST_F(HostSettingsPagesTest, CancelWritesNothingAlthoughThePagesLoaded)
{
    for (auto* records : {&viewRecords, &reportRecords}) {
        // Each round has a store of its own, and the shared pointer is moved to it before the
        // dialog exists. The fixture's store would not do, as both the pages and the dialog must
        // use the one that is counted.
        CSettings fresh;
        SetHostPagesSettings(&fresh);
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            dialog.ClickControl(qmt_platform::IDCANCEL);
            return dialog.GetEndCode();
        }});
        // Writes the one key that the final count allows for. It has to happen before the dialog
        // is built, and the key depends on which of the two dialogs this round opens.
        fresh.SetBool(records == &viewRecords ? "ViewSettingsDlgRememberLastChildWindow"
                                              : "ReportsSettingsDlgRememberLastChildWindow",
                      false);
        // The base class pointer lets one DoModal call serve both dialogs. It is declared after
        // the store and the script, so the dialog is destroyed before either of them.
        std::unique_ptr<CSettingSetsDlg> dialog;
        if (records == &viewRecords)
            dialog = std::make_unique<CViewSettingsDlg>(Pointers(*records), &fresh);
        else
            dialog = std::make_unique<CReportsSettingsDlg>(Pointers(*records), &fresh);
        EXPECT_EQ(dialog->DoModal(), qmt_platform::IDCANCEL);
        EXPECT_EQ(fresh.GetCount(), 1) << "only the switch the test set";
    }
}
