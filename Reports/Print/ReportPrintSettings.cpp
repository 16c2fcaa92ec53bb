/*
 * Fills the print settings from the settings store. Load wraps the store in a small reader whose
 * overloads choose the getter by the type of the field, so a field's declared type decides how its
 * key is read. Each read starts from the value held, which is how the defaults of the struct
 * survive when nothing is stored. Header and footer share one routine that is driven by two tables
 * of key names. The metric flag and the four page margins have to be read before the margins are
 * converted.
 */
#include "ReportPrintSettings.h"

#include <NumberText.h>
#include <StringToolkit.h>
#include <qmt_settings.h>

#include <array>
#include <vector>

namespace qmt_reports {

// The parameter defaults is a copy and doubles as the result: pieces overwrite its members in
// place, and a member without a piece keeps what the caller passed. Over 5,10,5,10 the text "7,x"
// gives 7,0,5,10: x is no integer and becomes 0, while right and bottom stay.
FourInts ParseFourInts(std::u16string_view text, FourInts defaults)
{
    // Whatever the splitter makes of an empty text, no empty piece can reach the loop from here
    // and turn left into 0.
    if (text.empty())
        return defaults;
    std::vector<std::u16string> pieces;
    stk::SplitString(pieces, text, u',');
    // The order of this array is the order of the numbers in the text. It points into the local
    // copy, so the caller's object is not touched.
    int* targets[] = {&defaults.left, &defaults.top, &defaults.right, &defaults.bottom};
    // The bound of 4 keeps the index inside targets when the text has more pieces.
    for (std::size_t i = 0; i < pieces.size() && i < 4; ++i)
        *targets[i] = stk::IsInteger(pieces[i]) ? stk::ParseLeadingInteger(pieces[i]) : 0;
    return defaults;
}

namespace {

// Reads a key with the user override; keeps the value held when the store is
// missing.
class CPrintKeys
{
public:
    // Keeps the plain pointer without owning the store, so the store has to outlive the reader.
    // Null is accepted and makes every read leave its value alone.
    explicit CPrintKeys(qmt_settings::ISettings* settings) : m_settings(settings) {}

    // The argument value is fallback and target in one: it goes into the getter as the default and
    // is replaced by the answer.
    void Read(const char* name, int& value) const
    {
        if (auto* s = Get(name))
            value = s->GetInt(value);
    }
    void Read(const char* name, bool& value) const
    {
        if (auto* s = Get(name))
            value = s->GetBool(value);
    }
    void Read(const char* name, double& value) const
    {
        if (auto* s = Get(name))
            value = s->GetDouble(value);
    }
    void Read(const char* name, std::u16string& value) const
    {
        if (auto* s = Get(name)) {
            const char16_t* text = s->GetString(value.c_str());
            // The new string is built completely before it is assigned. That matters if the store
            // hands back the very pointer it was given as default, which lies in the buffer being
            // replaced.
            value = text ? std::u16string(text) : value;
        }
    }
    // A name of its own, not another overload, makes the call say that the key goes through the
    // colour getter and not through the integer one.
    void ReadColour(const char* name, COLORREF& value) const
    {
        if (auto* s = Get(name))
            value = s->GetColor(value);
    }
    // A stored text is laid over the value held, so "0,40" changes left and top and leaves right
    // and bottom. Null is turned into an empty view, for which ParseFourInts gives the value back
    // unchanged.
    void Read(const char* name, FourInts& value) const
    {
        if (auto* s = Get(name); s && s->Exists()) {
            const char16_t* text = s->GetString(u"");
            value = ParseFourInts(text ? std::u16string_view(text) : std::u16string_view(), value);
        }
    }

private:
    // The one place that deals with a missing store; the callers only test the result for null.
    qmt_settings::ISetting* Get(const char* name) const
    {
        if (m_settings == nullptr)
            return nullptr;
        return m_settings->GetSetting(name, true);
    }

    qmt_settings::ISettings* m_settings;
};

// The keys of the header or the footer, spelt out so that a search for a key
// finds where it is read.
struct BandKeys
{
    const char* show;
    const char* fontSize;
    const char* bold;
    const char* italic;
    const char* textColour;
    const char* topLineWidth;
    const char* bottomLineWidth;
    const char* lineColour;
    const char* margin;
    // Index 0, 1 and 2 match the fields array of PrintBandSettings, so the position of a name
    // decides which field its key fills.
    std::array<const char*, 3> fieldTypes;     // left, centre, right
    std::array<const char*, 3> fieldUserTexts; // left, centre, right
};

// The strings are matched to the members of BandKeys by position alone. The members up to the
// arrays share one type, so two swapped names would still compile and load each other's value.
constexpr BandKeys kHeaderKeys{
    "ReportsPrintShowHeader",
    "ReportsPrintHeaderFontSize",
    "ReportsPrintBoldHeader",
    "ReportsPrintItalicHeader",
    "ReportsPrintHeaderTextColor",
    "ReportsPrintHeaderTopLineWidth",
    "ReportsPrintHeaderBottomLineWidth",
    "ReportsPrintHeaderLineColor",
    "ReportsPrintHeaderMarginBottom",
    {"ReportsPrintHeaderInfoLeft", "ReportsPrintHeaderInfoCenter", "ReportsPrintHeaderInfoRight"},
    {"ReportsPrintHeaderInfoLeftUserDefinedText", "ReportsPrintHeaderInfoCenterUserDefinedText",
     "ReportsPrintHeaderInfoRightUserDefinedText"}};

// Same order as the header's table. The margin key names the top here, because a footer's margin
// is the space above it.
constexpr BandKeys kFooterKeys{
    "ReportsPrintShowFooter",
    "ReportsPrintFooterFontSize",
    "ReportsPrintBoldFooter",
    "ReportsPrintItalicFooter",
    "ReportsPrintFooterTextColor",
    "ReportsPrintFooterTopLineWidth",
    "ReportsPrintFooterBottomLineWidth",
    "ReportsPrintFooterLineColor",
    "ReportsPrintFooterMarginTop",
    {"ReportsPrintFooterInfoLeft", "ReportsPrintFooterInfoCenter", "ReportsPrintFooterInfoRight"},
    {"ReportsPrintFooterInfoLeftUserDefinedText", "ReportsPrintFooterInfoCenterUserDefinedText",
     "ReportsPrintFooterInfoRightUserDefinedText"}};

// The names say which keys are read, while s supplies the fallbacks and takes the results. Without
// a stored font size the header so keeps its 14.0 and the footer its 8.0.
void ReadBand(const CPrintKeys& keys, const BandKeys& names, PrintBandSettings& s)
{
    keys.Read(names.show, s.show);
    keys.Read(names.fontSize, s.fontSize);
    keys.Read(names.bold, s.bold);
    keys.Read(names.italic, s.italic);
    keys.ReadColour(names.textColour, s.textColour);
    keys.Read(names.topLineWidth, s.topLineWidth);
    keys.Read(names.bottomLineWidth, s.bottomLineWidth);
    keys.ReadColour(names.lineColour, s.lineColour);
    keys.Read(names.margin, s.margin);
    for (std::size_t i = 0; i < 3; ++i) {
        keys.Read(names.fieldTypes[i], s.fields[i].type);
        // The text is read whatever the type is, so it is there even when the type does not call
        // for it.
        keys.Read(names.fieldUserTexts[i], s.fields[i].userText);
    }
}

} // namespace

// Changes the object in place and is meant to run once on it: the page margins are converted where
// they stand, so a second run would start from converted values as its fallbacks.
void ReportPrintSettings::Load(qmt_settings::ISettings* settings)
{
    const CPrintKeys keys(settings);
    keys.Read("ReportsPrintFontName", fontName);
    keys.Read("ReportsPrintFontSize", fontSize);
    keys.Read("ReportsPrintDefaultLineWidth", defaultLineWidth);
    keys.Read("ReportsPrintDefaultThickLineWidth", defaultThickLineWidth);
    keys.ReadColour("ReportsPrintDefaultLineColor", defaultLineColour);
    keys.Read("ReportsPrintUserDisplayNameFormat", userDisplayNameFormat);
    keys.Read("ReportsPrintMinimalMargins", minimalMargins);
    // Has to be read before the test below, which decides on the unit of the four page margins.
    keys.Read("ReportsPrintMarginMetricSystem", marginMetricSystem);
    keys.Read("ReportsPrintMarginLeft", margins.left);
    keys.Read("ReportsPrintMarginRight", margins.right);
    keys.Read("ReportsPrintMarginTop", margins.top);
    keys.Read("ReportsPrintMarginBottom", margins.bottom);
    // After this step the page margins are tenths of a millimetre in either case. A margin of 100,
    // one inch, becomes 254, and 39 becomes 9906 / 100, cut to 99. The loop goes over pointers
    // because it changes the members themselves.
    if (!marginMetricSystem)
        for (int* margin : {&margins.left, &margins.top, &margins.right, &margins.bottom})
            *margin = InchHundredthsToTenthMillimetres(*margin);

    // The metric flag governs the page margins alone; the margins of the bands and the lengths
    // read further down are taken as they are stored.
    ReadBand(keys, kHeaderKeys, header);
    ReadBand(keys, kFooterKeys, footer);

    keys.Read("ReportsPrintExtraTextFontSizeRatio", extraTextFontSizeRatio);
    keys.Read("ReportsPrintExtraTextBoldFont", extraTextBold);
    keys.Read("ReportsPrintExtraTextItalicFont", extraTextItalic);
    keys.ReadColour("ReportsPrintExtraTextColor", extraTextColour);
    keys.ReadColour("ReportsPrintExtraTextBackgroundColor", extraTextBackgroundColour);
    keys.Read("ReportsPrintExtraTextWrap", extraTextWrap);
    keys.Read("ReportsPrintExtraTextEllipsis", extraTextEllipsis);
    // Unlike the page margins with a key for each side, this margin is one text of four numbers. A
    // stored "0,30" over the default 0,50,0,5 gives 0,30,0,5.
    keys.Read("ReportsPrintExtraTextAppendixMargin", extraTextAppendixMargin);
    keys.Read("ReportsPrintExtraTextOnEachPageMargin", extraTextOnEachPageMargin);
    keys.Read("ReportsPrintExtraTextBorder", extraTextBorder);
    keys.Read("ReportsPrintExtraTextBorderWidth", extraTextBorderWidth);
    keys.ReadColour("ReportsPrintExtraTextBorderColor", extraTextBorderColour);
    keys.Read("ReportsPrintExtraTextPadding", extraTextPadding);
    keys.Read("ReportsPrintExtraTextBorderPadding", extraTextBorderPadding);

    keys.Read("ReportsPrintCaptionFontSizeRatio", captionFontSizeRatio);
    keys.ReadColour("ReportsPrintCaptionKeyCellTextColor", captionKeyTextColour);
    keys.ReadColour("ReportsPrintCaptionValueCellTextColor", captionValueTextColour);
    keys.Read("ReportsPrintCaptionMargin", captionMargin);
    keys.Read("ReportsPrintCaptionKeyCellBoldText", captionKeyBold);
    keys.Read("ReportsPrintCaptionValueCellBoldText", captionValueBold);
    keys.Read("ReportsPrintCaptionKeyCellPadding", captionKeyPadding);
    keys.Read("ReportsPrintCaptionValueCellPadding", captionValuePadding);
    keys.Read("ReportsPrintMessageTextFontSizeRatio", messageFontSizeRatio);
    keys.ReadColour("ReportsPrintMessageTextColor", messageTextColour);
    keys.Read("ReportsPrintBoldMessageText", messageBold);
    keys.Read("ReportsPrintItalicMessageText", messageItalic);
    keys.Read("ReportsPrintMessageTextMargin", messageMargin);

    // Without a stored value the colour stays kColourNotSet, which is a mark and not a colour:
    // PenColour turns it into black and FillsBackground answers false for it.
    keys.ReadColour("ReportsPrintDataTableBorderColor", dataTableBorderColour);
    keys.Read("ReportsPrintDataTableCellBorderWidth", dataTableCellBorderWidth);
    keys.Read("ReportsPrintDataTableCellThickBorderWidth", dataTableCellThickBorderWidth);
    keys.Read("ReportsPrintDataTableHeaderFontSizeRatio", dataTableHeaderFontSizeRatio);
    keys.Read("ReportsPrintDataTableWrapText", dataTableWrapText);
    keys.Read("ReportsPrintDataTableCellPadding", dataTableCellPadding);
    keys.ReadColour("ReportsPrintDataTableHeaderTextColor", dataTableHeaderTextColour);
    keys.ReadColour("ReportsPrintDataTableHeaderBackgroundColor", dataTableHeaderBackgroundColour);
    keys.Read("ReportsPrintBoldDataTableHeader", dataTableHeaderBold);
    keys.Read("ReportsPrintDataTableHeaderBottomBorderWidth", dataTableHeaderBottomBorderWidth);
    keys.Read("ReportsPrintDataTableBodyFontSizeRatio", dataTableBodyFontSizeRatio);
    keys.ReadColour("ReportsPrintDataTableBodyTextColor", dataTableBodyTextColour);
    keys.ReadColour("ReportsPrintDataTableBodyBackgroundColor", dataTableBodyBackgroundColour);
    keys.Read("ReportsPrintBoldDataTableBody", dataTableBodyBold);

    keys.ReadColour("ReportsPrintListTableBorderColor", listTableBorderColour);
    keys.Read("ReportsPrintListTableCellBorderWidth", listTableCellBorderWidth);
    keys.Read("ReportsPrintListTableHeaderFontSizeRatio", listTableHeaderFontSizeRatio);
    keys.Read("ReportsPrintListTableCellPadding", listTableCellPadding);
    keys.ReadColour("ReportsPrintListTableHeaderTextColor", listTableHeaderTextColour);
    keys.ReadColour("ReportsPrintListTableHeaderBackgroundColor", listTableHeaderBackgroundColour);
    keys.Read("ReportsPrintBoldListTableHeader", listTableHeaderBold);
    keys.Read("ReportsPrintListTableHeaderBottomBorderWidth", listTableHeaderBottomBorderWidth);
    keys.Read("ReportsPrintListTableBodyFontSizeRatio", listTableBodyFontSizeRatio);
    keys.ReadColour("ReportsPrintListTableBodyTextColor", listTableBodyTextColour);
    keys.ReadColour("ReportsPrintListTableBodyBackgroundColor", listTableBodyBackgroundColour);
    keys.Read("ReportsPrintListTableSubheadingFontSizeRatio", listTableSubheadingFontSizeRatio);
    keys.Read("ReportsPrintListTableSubheadingBoldText", listTableSubheadingBold);
    keys.ReadColour("ReportsPrintListTableSubheadingTextColor", listTableSubheadingTextColour);
    keys.ReadColour("ReportsPrintListTableSubheadingBackgroundColor", listTableSubheadingBackgroundColour);
    keys.Read("ReportsPrintListTableSubheadingPaddingTopRatio", listTableSubheadingPaddingTopRatio);
    keys.Read("ReportsPrintListTableAmountFontSizeRatio", listTableAmountFontSizeRatio);
    keys.Read("ReportsPrintListTableAmountBoldText", listTableAmountBold);
    keys.ReadColour("ReportsPrintListTableAmountTextColor", listTableAmountTextColour);
    keys.ReadColour("ReportsPrintListTableAmountBackgroundColor", listTableAmountBackgroundColour);
    keys.Read("ReportsPrintListTableAmountPaddingTopRatio", listTableAmountPaddingTopRatio);
    // A percentage above 100 is ordinary here, as the default is 300.
    keys.Read("ReportsPrintListTableCellIndentationRatio", listTableCellIndentationRatio);
    keys.Read("ReportsPrintListReportsShowActiveFilterInCaption", listReportsShowActiveFilterInCaption);

    keys.ReadColour("ReportsPrintStatisticsTablePeriodTextColor", statisticsPeriodTextColour);
    // Starts from a light grey of its own instead of kColourNotSet, so FillsBackground is true for
    // it unless the store says otherwise.
    keys.ReadColour("ReportsPrintStatisticsTablePeriodBackgroundColor", statisticsPeriodBackgroundColour);
    keys.Read("ReportsPrintStatisticsTableBoldPeriodText", statisticsBoldPeriodText);
    keys.Read("ReportsPrintStatisticsTableBoldTotalPeriodCellText", statisticsBoldTotalPeriodText);
    keys.ReadColour("ReportsPrintStatisticsTableAmountTextColor", statisticsAmountTextColour);
    keys.ReadColour("ReportsPrintStatisticsTableAmountBackgroundColor", statisticsAmountBackgroundColour);
    keys.Read("ReportsPrintStatisticsTableBoldAmountText", statisticsBoldAmountText);
}

} // namespace qmt_reports
