#pragma once
// The values of the host's own settings pages, without widgets: the seven
// pages of the view settings dialog and the six general and print-layout
// pages of the report settings dialog. Each page holds one member per key,
// initialised to the key's default; Load reads every key with the member as
// its default (a user-specific value allowed), Save writes every key the
// page owns with the setter of its type. The page windows
// (HostSettingsPages.h) move these members to and from their controls and
// ask the few decisions below (which controls are enabled, what a refusal
// says, how margins convert).

#include <array>
#include <cstdint>
#include <qmt_settings.h>
#include <string>

namespace vm_filters {

// A colour from its red, green and blue parts.
constexpr COLORREF Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}

// ---- view settings --------------------------------------------------------

// How the plan cells show shifts and absences; the drawing code gives the
// two format indexes their meaning.
struct CellsPageValues
{
    int shiftItemFormat = 0;
    int absenceFormat = 2;
    bool showNoteIndicator = true;
    bool showBirthdayIndicator = false;

    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;
};

struct ColorsPageValues
{
    // Monday to Sunday.
    std::array<COLORREF, 7> weekday = {Rgb(0xFF, 0xFF, 0xFF), Rgb(0xFF, 0xFF, 0xFF), Rgb(0xFF, 0xFF, 0xFF),
                                       Rgb(0xFF, 0xFF, 0xFF), Rgb(0xFF, 0xFF, 0xFF), Rgb(0x80, 0xFF, 0x00),
                                       Rgb(0x80, 0xFF, 0x00)};
    COLORREF holiday = Rgb(0xFF, 0xFF, 0x80);
    COLORREF understaffed = Rgb(0xFF, 0x00, 0xFF);
    COLORREF leaveBan = Rgb(0xFF, 0x00, 0x00);
    COLORREF overstaffed = Rgb(0x00, 0x00, 0xFF);
    COLORREF highlightedText = Rgb(0x00, 0x00, 0x00);
    COLORREF highlightedHeader = Rgb(0xFF, 0xFF, 0x00);
    COLORREF highlightedBorder = Rgb(0x80, 0x80, 0x00);
    COLORREF highlightedCell = Rgb(0xFF, 0xFF, 0x80);
    bool formatToday = true;
    COLORREF today = Rgb(0xFF, 0xCC, 0x80);
    COLORREF targetPlan = Rgb(0xFF, 0xE8, 0xFF);

    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;

    // The weekday combo box lists the week from the user's first day of the
    // week (0 Monday ... 6 Sunday; other values count as Monday).
    static int WeekdayOfEntry(int entry, int firstDayOfWeek);
    // The entry of Sunday, the one selected when the page opens.
    static int SundayEntry(int firstDayOfWeek);
};

struct DataInputPageValues
{
    // 0 asks what to do with items already in the cells; 1 and 2 choose
    // one of the answers without asking.
    int existingItemHandling = 0;
    bool confirmLeaveEntitlementExceeding = true;
    bool confirmDeleteItem = false;

    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;
};

// Limits of a size edit and its spin step, read once when a page opens and
// never written.
struct SizeLimits
{
    double minimum;
    double maximum;
    double step;

    // The value pulled into [minimum, maximum] (a minimum above the maximum
    // wins, as the edit does it).
    double Clamp(double value) const;
};

struct FontsPageValues
{
    std::u16string fontName = u"Arial";
    double fontSize = 9.0;

    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;

    static bool TrueTypeFontsOnly(qmt_settings::ISettings* settings);
    static SizeLimits FontSizeLimits(qmt_settings::ISettings* settings);
};

struct GroupsPageValues
{
    bool viewGroupEmployees = false;
    bool groupCellDataInput = false; // only meaningful while the group rows are shown
    bool multipleGroupSelection = false;
    bool expandGroupTree = true;

    void Load(qmt_settings::ISettings* settings);
    // The group cells' data input is written only while the group rows are
    // on; otherwise its stored value stays.
    void Save(qmt_settings::ISettings* settings) const;
    bool GroupCellDataInputEnabled() const { return viewGroupEmployees; }
};

// How the views show an absence whose leave type the user may not see.
struct MiscPageValues
{
    std::u16string name; // default: the resource text the page passes
    std::u16string shortName = u"X";
    COLORREF textColor = Rgb(0x00, 0x00, 0x00);
    COLORREF barColor = Rgb(0x00, 0x00, 0xFF);
    COLORREF backgroundColor = Rgb(0xFF, 0xFF, 0xFF);
    bool boldText = false;

    // The refusals of the page's check, as their message ids.
    static constexpr int EmptyNameMessage = 9945;
    static constexpr int EmptyShortNameMessage = 9946;

    explicit MiscPageValues(std::u16string defaultName = {}) : name(std::move(defaultName)) {}
    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;
    // 0 when both texts are there, else the message of the first empty one.
    int Check() const;

    static int NameMaxLength(qmt_settings::ISettings* settings);
    static int ShortNameMaxLength(qmt_settings::ISettings* settings);
};

struct EmployeesPageValues
{
    bool hideRetiredEmployees = false;
    bool leaveEntitlementUnitSelection = false;
    bool absenceValuesInDays = true;
    bool hoursWithSuffix = true; // kept and written even while days are chosen

    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;
    bool HoursSuffixEnabled() const { return !absenceValuesInDays; }
};

// ---- report settings ------------------------------------------------------

// CSV export: the code page and the delimiter are offered from fixed lists.
// A stored value that the lists do not offer disables its combo box, and
// saving leaves that key as it was.
struct ExportPageValues
{
    static constexpr std::array<int, 3> CodePages = {0, 65001, 1200}; // ANSI, UTF-8, UTF-16 LE
    static constexpr std::array<char16_t, 3> Delimiters = {u',', u';', u'\t'};

    int codePageIndex = 1;
    int delimiterIndex = 0;
    bool reopenReportsDialog = false;
    bool codePageOffered = true;
    bool delimiterOffered = true;

    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;
};

struct ReportsDialogPageValues
{
    bool cloneViewStaffSelection = false;

    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;
};

struct HtmlPageValues
{
    std::u16string styleSheetLink;
    bool footer = true;
    bool groupsInCaption = true;
    bool filterInCaption = true;
    bool reopenReportsDialog = false;

    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;
};

struct PrintFontPageValues
{
    std::u16string fontName = u"Arial";
    double fontSize = 10.0;
    bool extraTextBorder = false;
    bool reopenAfterPreview = false;

    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;

    static bool TrueTypeFontsOnly(qmt_settings::ISettings* settings);
    static SizeLimits FontSizeLimits(qmt_settings::ISettings* settings);
};

// Margins, header and footer of printed reports. Margins are shown in the
// user's unit ("DialogMetricSystem": centimetres or inches) and stored as
// hundredths of the unit they were saved in.
struct PageSetupPageValues
{
    // A content combo's last entry: the position's own text.
    static constexpr int UserDefinedContent = 7;
    static constexpr int ContentCount = 8;

    explicit PageSetupPageValues(bool metricDisplay = true) : metricDisplay(metricDisplay) {}

    bool metricDisplay;
    bool minimalMargins = false;
    std::array<double, 4> margins = {1.5, 1.5, 1.5, 1.5}; // left, right, top, bottom, display unit

    struct Band
    {
        bool show;
        double fontSize;
        bool bold;
        std::array<int, 3> content; // left, centre, right: 0..7
        std::array<std::u16string, 3> userText;
    };
    Band header = {true, 14.0, true, {1, 0, 0}, {}};
    Band footer = {true, 8.0, false, {6, 0, 3}, {}};

    void Load(qmt_settings::ISettings* settings);
    void Save(qmt_settings::ISettings* settings) const;

    bool MarginsEnabled() const { return !minimalMargins; }

    // The display unit: "DialogMetricSystem", by default metric exactly when
    // the user's locale measures in metric.
    static bool MetricDisplay(qmt_settings::ISettings* settings);
    static SizeLimits MarginLimits(qmt_settings::ISettings* settings);
    static SizeLimits FontSizeLimits(qmt_settings::ISettings* settings);
    // Hundredths, halves away from zero (0.125 -> 13).
    static int Hundredths(double value);
};

// Captions of printed plans and the size of their legends.
struct PrintSchedulesPageValues
{
    struct Legend
    {
        bool showAllItems = false;
        int rowCount = 4;
        int columnCount = 4;
    };
    bool groupsInCaption = true;
    bool filterInCaption = true;
    Legend schedule;
    Legend calendar;

    void Load(qmt_settings::ISettings* settings);
    // A legend that shows all items keeps its stored row count.
    void Save(qmt_settings::ISettings* settings) const;

    // Limits of the schedule legend's counts; the calendar legend has none.
    struct CountLimits
    {
        int minRows = 1;
        int maxRows = 10000;
        int minColumns = 1;
        int maxColumns = 10000;
    };
    static CountLimits ScheduleLegendLimits(qmt_settings::ISettings* settings);
    // The schedule legend's counts pulled into the limits.
    void ClampScheduleLegend(const CountLimits& limits);
};

} // namespace vm_filters
