/*
 * Moves the values of the view and report settings pages between plain structs and the settings
 * store. Pages whose members map one to one onto keys drive Load and Save from a PageKey table;
 * pages with arrays, conversions or dependent values read and write by hand. A read passes the
 * member's present value as the default, so a struct should hold its defaults before Load. Without
 * a store, Load and Save do nothing and the limit queries answer their built-in numbers. Limits
 * are a separate step: neither Load nor Save applies them, the caller does so through Clamp or
 * ClampScheduleLegend.
 */
#include "HostSettingsPageRules.h"

#include <LocaleInfo.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

namespace vm_filters {
namespace {

// Typed reads with the member as default (a user-specific value allowed) and
// the writes; without a store nothing is read or written.
qmt_settings::ISetting* Find(qmt_settings::ISettings* settings, const char* key)
{
    // The readers dereference the result at once, so GetSetting has to answer an object even for a
    // key that has no stored value.
    return settings->GetSetting(key, true);
}

void Read(qmt_settings::ISettings* settings, const char* key, bool& value)
{
    value = Find(settings, key)->GetBool(value);
}
void Read(qmt_settings::ISettings* settings, const char* key, int& value)
{
    value = Find(settings, key)->GetInt(value);
}
void Read(qmt_settings::ISettings* settings, const char* key, double& value)
{
    value = Find(settings, key)->GetDouble(value);
}
void Read(qmt_settings::ISettings* settings, const char* key, std::u16string& value)
{
    // The answer may point into value's own buffer when the default comes back; assigning a string
    // from a part of itself is allowed. A null answer keeps the present text.
    if (const char16_t* text = Find(settings, key)->GetString(value.c_str()))
        value = text;
}
// Colours have their own function name because COLORREF is an unsigned long: a reference to it
// binds to none of the Read overloads, and in Write it would be ambiguous between bool, int and
// double. The mask keeps the three colour bytes and drops the top one, so 0xFF0000FF becomes
// 0x0000FF.
void ReadColor(qmt_settings::ISettings* settings, const char* key, COLORREF& value)
{
    value = Find(settings, key)->GetColor(value) & 0xFFFFFF;
}

// A raw char16_t pointer passed as the value would land in this overload, because pointer to bool
// is a standard conversion and beats the one to std::u16string. Text must be handed over as a
// std::u16string.
void Write(qmt_settings::ISettings* settings, const char* key, bool value)
{
    settings->SetBool(key, value);
}
void Write(qmt_settings::ISettings* settings, const char* key, int value)
{
    settings->SetInt(key, value);
}
void Write(qmt_settings::ISettings* settings, const char* key, double value)
{
    settings->SetDouble(key, value);
}
void Write(qmt_settings::ISettings* settings, const char* key, const std::u16string& value)
{
    settings->SetString(key, value.c_str());
}
void WriteColor(qmt_settings::ISettings* settings, const char* key, COLORREF value)
{
    settings->SetColor(key, value & 0xFFFFFF);
}

// One read outside a page's table. The type of the default picks the overload: false reads a bool,
// 100 an int, 6.0 a double. Without a store the default comes back unchanged.
template <class T> T ReadOnce(qmt_settings::ISettings* settings, const char* key, T value)
{
    if (settings != nullptr)
        Read(settings, key, value);
    return value;
}

// The three keys are independent, so a setting may replace one limit and leave the other two at
// the values passed in. The braces fill SizeLimits by position: minimum, maximum, step.
SizeLimits ReadLimits(qmt_settings::ISettings* settings, const char* minKey, const char* maxKey,
                      const char* stepKey, SizeLimits limits)
{
    return {ReadOnce(settings, minKey, limits.minimum), ReadOnce(settings, maxKey, limits.maximum),
            ReadOnce(settings, stepKey, limits.step)};
}

// Index 0 is Monday and 6 is Sunday. ColorsPageValues::weekday and WeekdayOfEntry count the same
// way, so the order must not change.
constexpr const char* kWeekdayKeys[7] = {
    "MondayBackgroundColor", "TuesdayBackgroundColor",  "WednesdayBackgroundColor", "ThursdayBackgroundColor",
    "FridayBackgroundColor", "SaturdayBackgroundColor", "SundayBackgroundColor"};

// A key of a page and the member that holds its value: one table a page
// drives both its Load and its Save, so that the keys read and the keys
// written cannot drift apart. A colour member is read and written as a
// colour.
template <class Values> struct PageKey
{
    const char* key;
    // The declared type of the member selects the alternative, and with it the typed read or
    // write. A member of a further type needs an alternative here and its own Read and Write
    // overloads.
    std::variant<bool Values::*, int Values::*, double Values::*, std::u16string Values::*,
                 COLORREF Values::*>
        member;
};

// Reads the table's rows in order; the array reference lets the compiler deduce the row count. A
// row whose key has no stored value leaves its member as it was.
template <class Values, std::size_t N>
void ReadKeys(qmt_settings::ISettings* settings, const PageKey<Values> (&keys)[N], Values& values)
{
    if (settings == nullptr)
        return;
    for (const PageKey<Values>& entry : keys)
        std::visit(
            [&](auto member) {
                auto& value = values.*member;
                // if constexpr is required, not just quicker: the branch not taken would have no
                // matching overload for the member's type and would not compile.
                if constexpr (std::is_same_v<std::remove_reference_t<decltype(value)>, COLORREF>)
                    ReadColor(settings, entry.key, value);
                else
                    Read(settings, entry.key, value);
            },
            entry.member);
}

template <class Values, std::size_t N>
void WriteKeys(qmt_settings::ISettings* settings, const PageKey<Values> (&keys)[N], const Values& values)
{
    if (settings == nullptr)
        return;
    for (const PageKey<Values>& entry : keys)
        std::visit(
            [&](auto member) {
                const auto& value = values.*member;
                // Here values is const, so value is a reference to const; both qualifiers must go
                // before the comparison, or colours would be missed.
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, COLORREF>)
                    WriteColor(settings, entry.key, value);
                else
                    Write(settings, entry.key, value);
            },
            entry.member);
}

// After the weekdays.
constexpr PageKey<ColorsPageValues> kColorKeys[] = {
    {"HolidayBackgroundColor", &ColorsPageValues::holiday},
    {"UnderstaffedBackgroundColor", &ColorsPageValues::understaffed},
    {"LeaveBanBackgroundColor", &ColorsPageValues::leaveBan},
    {"OverstaffedBackgroundColor", &ColorsPageValues::overstaffed},
    {"HighlightedItemTextColor", &ColorsPageValues::highlightedText},
    {"HighlightedItemHeaderBackgroundColor", &ColorsPageValues::highlightedHeader},
    {"HighlightedItemBorderColor", &ColorsPageValues::highlightedBorder},
    {"HighlightedItemCellBackgroundColor", &ColorsPageValues::highlightedCell},
    {"FormatTodayCell", &ColorsPageValues::formatToday},
    {"TodayCellBackgroundColor", &ColorsPageValues::today},
    {"TargetPlanCellBackgroundColor", &ColorsPageValues::targetPlan},
};

// Accepts 0 (Monday) to 6 (Sunday); any other number counts as Monday.
int FirstDay(int firstDayOfWeek)
{
    return firstDayOfWeek >= 0 && firstDayOfWeek < 7 ? firstDayOfWeek : 0;
}

} // namespace

// A minimum above the maximum wins: with 8 and 6, the value 7 becomes 6 and then 8. std::clamp
// would be undefined for such limits, which can come from the settings. The argument order also
// turns a NaN into the minimum.
double SizeLimits::Clamp(double value) const
{
    return std::max(minimum, std::min(value, maximum));
}

// ---- view settings --------------------------------------------------------

constexpr PageKey<CellsPageValues> kCellsKeys[] = {
    {"ShiftItemFormat", &CellsPageValues::shiftItemFormat},
    {"AbsenceFormat", &CellsPageValues::absenceFormat},
    {"ShowNoteIndicator", &CellsPageValues::showNoteIndicator},
    {"ShowBirthdayIndicator", &CellsPageValues::showBirthdayIndicator},
};

void CellsPageValues::Load(qmt_settings::ISettings* settings)
{
    ReadKeys(settings, kCellsKeys, *this);
}

void CellsPageValues::Save(qmt_settings::ISettings* settings) const
{
    WriteKeys(settings, kCellsKeys, *this);
}

void ColorsPageValues::Load(qmt_settings::ISettings* settings)
{
    // ReadKeys checks for a missing store itself, but the weekday loop before it does not, so the
    // check is needed here.
    if (settings == nullptr)
        return;
    // The weekday colours are elements of an array, which a pointer to member cannot name, so they
    // are read by index outside the table.
    for (int day = 0; day < 7; ++day)
        ReadColor(settings, kWeekdayKeys[day], weekday[day]);
    ReadKeys(settings, kColorKeys, *this);
}

void ColorsPageValues::Save(qmt_settings::ISettings* settings) const
{
    if (settings == nullptr)
        return;
    for (int day = 0; day < 7; ++day)
        WriteColor(settings, kWeekdayKeys[day], weekday[day]);
    WriteKeys(settings, kColorKeys, *this);
}

// Turns a row of a list that starts with the user's first weekday into the Monday-based index.
// With Sunday first (6), entry 0 gives 6 and entry 1 gives (1 + 6) % 7 = 0, Monday. The inner
// modulo brings a negative entry into range: -1 is treated as 6.
int ColorsPageValues::WeekdayOfEntry(int entry, int firstDayOfWeek)
{
    return ((entry % 7 + 7) % 7 + FirstDay(firstDayOfWeek)) % 7;
}

// The inverse of WeekdayOfEntry for Sunday: the row where the list shows it. Monday first (0)
// gives 6, Tuesday first (1) gives 5, Sunday first (6) gives 0.
int ColorsPageValues::SundayEntry(int firstDayOfWeek)
{
    return (6 - FirstDay(firstDayOfWeek) + 7) % 7;
}

constexpr PageKey<DataInputPageValues> kDataInputKeys[] = {
    {"ViewDataInputExistingItemHandling", &DataInputPageValues::existingItemHandling},
    {"ViewDataInputConfirmLeaveEntitlementExceeding", &DataInputPageValues::confirmLeaveEntitlementExceeding},
    {"ViewDataInputConfirmDeleteItem", &DataInputPageValues::confirmDeleteItem},
};

void DataInputPageValues::Load(qmt_settings::ISettings* settings)
{
    ReadKeys(settings, kDataInputKeys, *this);
}

void DataInputPageValues::Save(qmt_settings::ISettings* settings) const
{
    WriteKeys(settings, kDataInputKeys, *this);
}

constexpr PageKey<FontsPageValues> kFontsKeys[] = {
    {"ScreenFontName", &FontsPageValues::fontName},
    {"ScreenFontSize", &FontsPageValues::fontSize},
};

void FontsPageValues::Load(qmt_settings::ISettings* settings)
{
    ReadKeys(settings, kFontsKeys, *this);
}

void FontsPageValues::Save(qmt_settings::ISettings* settings) const
{
    WriteKeys(settings, kFontsKeys, *this);
}

bool FontsPageValues::TrueTypeFontsOnly(qmt_settings::ISettings* settings)
{
    return ReadOnce(settings, "ViewSettingsChildFontsDlgTrueTypeFontsOnly", false);
}

// Unless the settings say otherwise, screen fonts run from 6 to 10000 in steps of 0.5.
SizeLimits FontsPageValues::FontSizeLimits(qmt_settings::ISettings* settings)
{
    return ReadLimits(settings, "ViewSettingsChildFontsDlgMinFontSize",
                      "ViewSettingsChildFontsDlgMaxFontSize", "ViewSettingsChildFontsDlgFontSizeSpinStep",
                      {6.0, 10000.0, 0.5});
}

// Loads the data input switch even while grouping is off, so the page has its stored state ready
// when grouping is turned on.
void GroupsPageValues::Load(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    Read(settings, "ViewGroupEmployees", viewGroupEmployees);
    Read(settings, "ViewGroupCellEnableDataInput", groupCellDataInput);
    Read(settings, "DialogEnableMultipleGroupSelection", multipleGroupSelection);
    Read(settings, "DialogExpandGroupTree", expandGroupTree);
}

void GroupsPageValues::Save(qmt_settings::ISettings* settings) const
{
    if (settings == nullptr)
        return;
    Write(settings, "ViewGroupEmployees", viewGroupEmployees);
    // While employees are not grouped, the stored data input choice is left alone instead of being
    // overwritten. This condition is why the page does not use a key table, which would write each
    // row.
    if (viewGroupEmployees)
        Write(settings, "ViewGroupCellEnableDataInput", groupCellDataInput);
    Write(settings, "DialogEnableMultipleGroupSelection", multipleGroupSelection);
    Write(settings, "DialogExpandGroupTree", expandGroupTree);
}

constexpr PageKey<MiscPageValues> kMiscKeys[] = {
    {"AnonymizedAbsenceName", &MiscPageValues::name},
    {"AnonymizedAbsenceShortName", &MiscPageValues::shortName},
    {"AnonymizedAbsenceTextColor", &MiscPageValues::textColor},
    {"AnonymizedAbsenceBarColor", &MiscPageValues::barColor},
    {"AnonymizedAbsenceBackgroundColor", &MiscPageValues::backgroundColor},
    {"AnonymizedAbsenceBoldText", &MiscPageValues::boldText},
};

void MiscPageValues::Load(qmt_settings::ISettings* settings)
{
    ReadKeys(settings, kMiscKeys, *this);
}

void MiscPageValues::Save(qmt_settings::ISettings* settings) const
{
    WriteKeys(settings, kMiscKeys, *this);
}

// Answers the message id of the first empty text, the long name before the short one, or 0 when
// both are filled. Only an empty text counts as missing, not one of blanks. Save does not call
// this, so the caller must check first.
int MiscPageValues::Check() const
{
    if (name.empty())
        return EmptyNameMessage;
    if (shortName.empty())
        return EmptyShortNameMessage;
    return 0;
}

// Load does not cut a stored name that is longer than this.
int MiscPageValues::NameMaxLength(qmt_settings::ISettings* settings)
{
    return ReadOnce(settings, "ViewSettingsChildMiscDlgAnoNameMaxLength", 100);
}

int MiscPageValues::ShortNameMaxLength(qmt_settings::ISettings* settings)
{
    return ReadOnce(settings, "ViewSettingsChildMiscDlgAnoShortNameMaxLength", 100);
}

constexpr PageKey<EmployeesPageValues> kEmployeesKeys[] = {
    {"HideRetiredEmployees", &EmployeesPageValues::hideRetiredEmployees},
    {"LeaveEntitlementDlgEnableUnitSelection", &EmployeesPageValues::leaveEntitlementUnitSelection},
    {"DisplayAbsenceValuesInDays", &EmployeesPageValues::absenceValuesInDays},
    {"DisplayAbsenceValuesInHoursWithSuffix", &EmployeesPageValues::hoursWithSuffix},
};

void EmployeesPageValues::Load(qmt_settings::ISettings* settings)
{
    ReadKeys(settings, kEmployeesKeys, *this);
}

void EmployeesPageValues::Save(qmt_settings::ISettings* settings) const
{
    WriteKeys(settings, kEmployeesKeys, *this);
}

// ---- report settings ------------------------------------------------------

void ExportPageValues::Load(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    // The code page chosen now serves as the default of the read. The index is clamped first
    // because it is used to address the table and may be out of range, for instance -1 for no
    // selection.
    int codePage = CodePages[std::size_t(std::clamp(codePageIndex, 0, int(CodePages.size()) - 1))];
    Read(settings, "ReportsExportCsvCodepage", codePage);
    const auto foundCodePage = std::find(CodePages.begin(), CodePages.end(), codePage);
    // A stored code page that the list lacks leaves the index as it was and only clears the flag.
    // Save then skips the key, so a value set elsewhere survives opening and confirming the page.
    codePageOffered = foundCodePage != CodePages.end();
    if (codePageOffered)
        codePageIndex = int(foundCodePage - CodePages.begin());

    // The setting is a text, so the current delimiter is wrapped into a one-character string to
    // serve as the default.
    std::u16string delimiter(
        1, Delimiters[std::size_t(std::clamp(delimiterIndex, 0, int(Delimiters.size()) - 1))]);
    Read(settings, "ReportsExportCsvDelimiter", delimiter);
    // An empty value changes nothing; any other first character must be one
    // the list offers.
    if (!delimiter.empty()) {
        // Only the first character counts: a stored ";x" is looked up as ";", and if the list
        // offers it, Save writes the single character back.
        const auto found = std::find(Delimiters.begin(), Delimiters.end(), delimiter.front());
        delimiterOffered = found != Delimiters.end();
        if (delimiterOffered)
            delimiterIndex = int(found - Delimiters.begin());
    }
    Read(settings, "ReportsExportReopenReportsDialog", reopenReportsDialog);
}

void ExportPageValues::Save(qmt_settings::ISettings* settings) const
{
    if (settings == nullptr)
        return;
    // Two conditions guard the key: the flag protects a stored value the list could not show, and
    // the range test keeps an index without a selection from addressing the table.
    if (codePageOffered && codePageIndex >= 0 && codePageIndex < int(CodePages.size()))
        Write(settings, "ReportsExportCsvCodepage", CodePages[std::size_t(codePageIndex)]);
    // The delimiter follows the same rule as the code page, with its own flag, so one of them can
    // be written while the other is left alone.
    if (delimiterOffered && delimiterIndex >= 0 && delimiterIndex < int(Delimiters.size()))
        Write(settings, "ReportsExportCsvDelimiter",
              std::u16string(1, Delimiters[std::size_t(delimiterIndex)]));
    Write(settings, "ReportsExportReopenReportsDialog", reopenReportsDialog);
}

constexpr PageKey<ReportsDialogPageValues> kReportsDialogKeys[] = {
    {"ReportsDlgCloneViewStaffSelection", &ReportsDialogPageValues::cloneViewStaffSelection},
};

void ReportsDialogPageValues::Load(qmt_settings::ISettings* settings)
{
    ReadKeys(settings, kReportsDialogKeys, *this);
}

void ReportsDialogPageValues::Save(qmt_settings::ISettings* settings) const
{
    WriteKeys(settings, kReportsDialogKeys, *this);
}

constexpr PageKey<HtmlPageValues> kHtmlKeys[] = {
    {"ReportsHtmlMetaCssLink", &HtmlPageValues::styleSheetLink},
    {"ReportsHtmlFooter", &HtmlPageValues::footer},
    {"ReportsHtmlPlanShowSelectedGroupsInCaption", &HtmlPageValues::groupsInCaption},
    {"ReportsHtmlPlanShowActiveFilterInCaption", &HtmlPageValues::filterInCaption},
    {"ReportsHtmlReopenReportsDialog", &HtmlPageValues::reopenReportsDialog},
};

void HtmlPageValues::Load(qmt_settings::ISettings* settings)
{
    ReadKeys(settings, kHtmlKeys, *this);
}

void HtmlPageValues::Save(qmt_settings::ISettings* settings) const
{
    WriteKeys(settings, kHtmlKeys, *this);
}

constexpr PageKey<PrintFontPageValues> kPrintFontKeys[] = {
    {"ReportsPrintFontName", &PrintFontPageValues::fontName},
    {"ReportsPrintFontSize", &PrintFontPageValues::fontSize},
    {"ReportsPrintExtraTextBorder", &PrintFontPageValues::extraTextBorder},
    {"ReportsPrintReopenReportsDialogAfterPrintPreview", &PrintFontPageValues::reopenAfterPreview},
};

void PrintFontPageValues::Load(qmt_settings::ISettings* settings)
{
    ReadKeys(settings, kPrintFontKeys, *this);
}

void PrintFontPageValues::Save(qmt_settings::ISettings* settings) const
{
    WriteKeys(settings, kPrintFontKeys, *this);
}

// The default here is true, whereas the screen fonts page starts with false.
bool PrintFontPageValues::TrueTypeFontsOnly(qmt_settings::ISettings* settings)
{
    return ReadOnce(settings, "ReportsSettingsChildPrintGeneralDlgTrueTypeFontsOnly", true);
}

// Printed text may go down to 4 by default, below the 6 of the screen fonts.
SizeLimits PrintFontPageValues::FontSizeLimits(qmt_settings::ISettings* settings)
{
    return ReadLimits(settings, "ReportsSettingsChildPrintGeneralDlgMinFontSize",
                      "ReportsSettingsChildPrintGeneralDlgMaxFontSize",
                      "ReportsSettingsChildPrintGeneralDlgFontSizeSpinStep", {4.0, 10000.0, 0.5});
}

namespace {

// The position is the index into PageSetupPageValues::margins: left, right, top, bottom.
constexpr const char* kMarginKeys[4] = {"ReportsPrintMarginLeft", "ReportsPrintMarginRight",
                                        "ReportsPrintMarginTop", "ReportsPrintMarginBottom"};

// The setting names of one page band, so that header and footer share ReadBand and WriteBand. In
// both arrays, index 0 is left, 1 is centre and 2 is right, matching the arrays of Band.
struct BandKeys
{
    const char* show;
    const char* fontSize;
    const char* bold;
    const char* content[3];
    const char* userText[3];
};
constexpr BandKeys kHeaderKeys = {
    "ReportsPrintShowHeader",
    "ReportsPrintHeaderFontSize",
    "ReportsPrintBoldHeader",
    {"ReportsPrintHeaderInfoLeft", "ReportsPrintHeaderInfoCenter", "ReportsPrintHeaderInfoRight"},
    {"ReportsPrintHeaderInfoLeftUserDefinedText", "ReportsPrintHeaderInfoCenterUserDefinedText",
     "ReportsPrintHeaderInfoRightUserDefinedText"}};
constexpr BandKeys kFooterKeys = {
    "ReportsPrintShowFooter",
    "ReportsPrintFooterFontSize",
    "ReportsPrintBoldFooter",
    {"ReportsPrintFooterInfoLeft", "ReportsPrintFooterInfoCenter", "ReportsPrintFooterInfoRight"},
    {"ReportsPrintFooterInfoLeftUserDefinedText", "ReportsPrintFooterInfoCenterUserDefinedText",
     "ReportsPrintFooterInfoRightUserDefinedText"}};

// Expects a store: the check is made once in PageSetupPageValues::Load. WriteBand relies on the
// check in Save in the same way.
void ReadBand(qmt_settings::ISettings* settings, const BandKeys& keys, PageSetupPageValues::Band& band)
{
    Read(settings, keys.show, band.show);
    Read(settings, keys.fontSize, band.fontSize);
    Read(settings, keys.bold, band.bold);
    for (int i = 0; i < 3; ++i)
        Read(settings, keys.content[i], band.content[std::size_t(i)]);
    for (int i = 0; i < 3; ++i)
        Read(settings, keys.userText[i], band.userText[std::size_t(i)]);
}

// A band that is switched off still has its font size, contents and texts written, so they return
// when it is shown again.
void WriteBand(qmt_settings::ISettings* settings, const BandKeys& keys, const PageSetupPageValues::Band& band)
{
    Write(settings, keys.show, band.show);
    Write(settings, keys.fontSize, band.fontSize);
    Write(settings, keys.bold, band.bold);
    for (int i = 0; i < 3; ++i)
        Write(settings, keys.content[i], band.content[std::size_t(i)]);
    for (int i = 0; i < 3; ++i)
        Write(settings, keys.userText[i], band.userText[std::size_t(i)]);
}

constexpr double kCentimetresPerInch = 2.54;

} // namespace

// metricDisplay must be set before this call, because the margins are converted into the unit it
// names. Afterwards they are in the display unit, which Save relies on.
void PageSetupPageValues::Load(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    Read(settings, "ReportsPrintMinimalMargins", minimalMargins);
    for (int i = 0; i < 4; ++i) {
        double& margin = margins[std::size_t(i)];
        // Margins are stored as whole hundredths, so 250 is read as 2.5. The default takes the
        // same route: without a stored value a margin of 0.999 becomes 99 and then 0.99.
        int stored = int(margin * 100); // toward zero
        Read(settings, kMarginKeys[i], stored);
        margin = stored / 100.0;
    }
    // Without a stored unit the margins count as centimetres.
    bool storedMetric = true;
    Read(settings, "ReportsPrintMarginMetricSystem", storedMetric);
    // One flag gives the unit of the four margins, so conversion waits until they are all read. A
    // stored 254 in centimetres is 2.54 and becomes 1.0 on an inch display; a stored 100 in inches
    // becomes 2.54 on a metric one.
    if (storedMetric != metricDisplay)
        for (double& margin : margins)
            margin = storedMetric ? margin / kCentimetresPerInch : margin * kCentimetresPerInch;
    ReadBand(settings, kHeaderKeys, header);
    ReadBand(settings, kFooterKeys, footer);
}

void PageSetupPageValues::Save(qmt_settings::ISettings* settings) const
{
    if (settings == nullptr)
        return;
    Write(settings, "ReportsPrintMinimalMargins", minimalMargins);
    // The margins are written in the display unit without conversion, so this flag must be saved
    // along with them. An inch margin of 1.0 is stored as false and 100, and the next Load
    // converts it if the display is metric by then.
    Write(settings, "ReportsPrintMarginMetricSystem", metricDisplay);
    for (int i = 0; i < 4; ++i)
        Write(settings, kMarginKeys[i], Hundredths(margins[std::size_t(i)]));
    WriteBand(settings, kHeaderKeys, header);
    WriteBand(settings, kFooterKeys, footer);
}

// Windows answers "0" for LOCALE_IMEASURE when the locale is metric and "1" for the US system. The
// locale is only the default; a "DialogMetricSystem" setting overrides it.
bool PageSetupPageValues::MetricDisplay(qmt_settings::ISettings* settings)
{
    const bool localeMetric = GetDefaultLocaleInfo(LOCALE_IMEASURE) == u"0";
    return ReadOnce(settings, "DialogMetricSystem", localeMetric);
}

// The limits are plain numbers without a unit: the same 0 to 10000 holds for centimetres and for
// inches, and nothing is converted here.
SizeLimits PageSetupPageValues::MarginLimits(qmt_settings::ISettings* settings)
{
    return ReadLimits(settings, "ReportsSettingsChildPrintPageSetupDlgMinMargin",
                      "ReportsSettingsChildPrintPageSetupDlgMaxMargin",
                      "ReportsSettingsChildPrintPageSetupDlgMarginSpinValue", {0.0, 10000.0, 0.5});
}

SizeLimits PageSetupPageValues::FontSizeLimits(qmt_settings::ISettings* settings)
{
    return ReadLimits(settings, "ReportsSettingsChildPrintPageSetupDlgMinFontSize",
                      "ReportsSettingsChildPrintPageSetupDlgMaxFontSize",
                      "ReportsSettingsChildPrintPageSetupDlgFontSizeSpinStep", {4.0, 10000.0, 0.5});
}

// Rounds to the nearest hundredth, halves away from zero: 0.125 gives 12.5 and is stored as 13,
// -0.125 as -13. Load divides by 100 again.
int PageSetupPageValues::Hundredths(double value)
{
    // A margin that does not fit an int is no margin a printer can use; it
    // is stored at the end of the range rather than overflowing.
    const double scaled = std::round(value * 100.0);
    // The comparison is written in the negative so that a NaN, for which each comparison is false,
    // also ends here. Converting a NaN or an out-of-range double to int would be undefined.
    if (!(scaled > -2147483648.0))
        return std::numeric_limits<int>::min();
    if (!(scaled < 2147483647.0))
        return std::numeric_limits<int>::max();
    return int(scaled);
}

// Row counts are loaded even when a legend shows all its items, so the page has a number at hand
// once that choice is turned off.
void PrintSchedulesPageValues::Load(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    Read(settings, "ReportsPrintPlanShowSelectedGroupsInCaption", groupsInCaption);
    Read(settings, "ReportsPrintPlanShowActiveFilterInCaption", filterInCaption);
    Read(settings, "ReportSchedulePrinterLegendShowAllItems", schedule.showAllItems);
    Read(settings, "ReportSchedulePrinterLegendRowCount", schedule.rowCount);
    Read(settings, "ReportSchedulePrinterLegendColumnCount", schedule.columnCount);
    Read(settings, "ReportCalendarPrinterLegendShowAllItems", calendar.showAllItems);
    Read(settings, "ReportCalendarPrinterLegendRowCount", calendar.rowCount);
    Read(settings, "ReportCalendarPrinterLegendColumnCount", calendar.columnCount);
}

void PrintSchedulesPageValues::Save(qmt_settings::ISettings* settings) const
{
    if (settings == nullptr)
        return;
    Write(settings, "ReportsPrintPlanShowSelectedGroupsInCaption", groupsInCaption);
    Write(settings, "ReportsPrintPlanShowActiveFilterInCaption", filterInCaption);
    Write(settings, "ReportSchedulePrinterLegendShowAllItems", schedule.showAllItems);
    // The row count applies only while the legend is limited. With all items shown, the stored
    // count stays as it was, while the column count is written either way.
    if (!schedule.showAllItems)
        Write(settings, "ReportSchedulePrinterLegendRowCount", schedule.rowCount);
    Write(settings, "ReportSchedulePrinterLegendColumnCount", schedule.columnCount);
    Write(settings, "ReportCalendarPrinterLegendShowAllItems", calendar.showAllItems);
    // The calendar legend follows the same rule by its own flag, independently of the schedule
    // legend.
    if (!calendar.showAllItems)
        Write(settings, "ReportCalendarPrinterLegendRowCount", calendar.rowCount);
    Write(settings, "ReportCalendarPrinterLegendColumnCount", calendar.columnCount);
}

PrintSchedulesPageValues::CountLimits
PrintSchedulesPageValues::ScheduleLegendLimits(qmt_settings::ISettings* settings)
{
    // The defaults come from the CountLimits members themselves; each of the four keys may replace
    // its own.
    CountLimits limits;
    limits.minRows = ReadOnce(settings, "ReportsSettingsChildPrintSchedulesDlgMinRowCount", limits.minRows);
    limits.maxRows = ReadOnce(settings, "ReportsSettingsChildPrintSchedulesDlgMaxRowCount", limits.maxRows);
    limits.minColumns =
        ReadOnce(settings, "ReportsSettingsChildPrintSchedulesDlgMinColumnCount", limits.minColumns);
    limits.maxColumns =
        ReadOnce(settings, "ReportsSettingsChildPrintSchedulesDlgMaxColumnCount", limits.maxColumns);
    return limits;
}

// Brings only the schedule legend into range; the calendar legend is left untouched. Call it
// before Save if typed counts may lie outside, since Save writes them as they are.
void PrintSchedulesPageValues::ClampScheduleLegend(const CountLimits& limits)
{
    // As the edits do it: a minimum above the maximum wins.
    schedule.rowCount = std::max(limits.minRows, std::min(schedule.rowCount, limits.maxRows));
    // For example, limits of 5 and 3 turn a count of 4 into 3 and then into 5.
    schedule.columnCount = std::max(limits.minColumns, std::min(schedule.columnCount, limits.maxColumns));
}

} // namespace vm_filters
