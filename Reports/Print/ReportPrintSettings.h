#pragma once
// The settings of the print output of every report ("ReportsPrint..."),
// read once per run: page margins, header and footer, extra text, caption,
// message line and the data, list and statistics table styles. Lengths are
// in tenths of a millimetre, font sizes in points, "Ratio" values are
// percentages; colours are COLORREF values, -1 none, -2 not set (inherit).

#include <qmt_drawing.h>

#include <array>
#include <string>
#include <string_view>

namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

using qmt_draw::COLORREF;
constexpr COLORREF kColourNone = static_cast<COLORREF>(-1);
constexpr COLORREF kColourNotSet = static_cast<COLORREF>(-2);

// The colour a pen of the print bases is made in: a colour that is not set
// keeps the print library's default, black.
constexpr COLORREF PenColour(COLORREF colour)
{
    return colour == kColourNotSet ? COLORREF(0) : colour;
}

// Whether a background colour fills anything: neither none nor not set (the
// print library's default is no background).
constexpr bool FillsBackground(COLORREF colour)
{
    return colour != kColourNone && colour != kColourNotSet;
}

// left, top, right, bottom
struct FourInts
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Four comma-separated decimal integers over the defaults: a piece that is
// not a number counts as 0, the first four pieces replace the defaults in
// order, missing pieces keep theirs, further pieces are ignored.
FourInts ParseFourInts(std::u16string_view text, FourInts defaults);

// A header or footer field: its type (0 none, 1 the title, 2 to 6 the
// predefined texts, other values the user-defined text) and that text.
struct PrintField
{
    int type = 0;
    std::u16string userText;
};

struct PrintBandSettings
{
    bool show = true;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    COLORREF textColour = 0;
    int topLineWidth = 0;
    int bottomLineWidth = 0;
    COLORREF lineColour = 0;
    int margin = 0; // header: space below it; footer: space above it
    std::array<PrintField, 3> fields; // left, centre, right
};

struct ReportPrintSettings
{
    // General and page.
    std::u16string fontName = u"Arial";
    double fontSize = 10.0;
    int defaultLineWidth = 2;
    int defaultThickLineWidth = 5;
    COLORREF defaultLineColour = 0;
    std::u16string userDisplayNameFormat = u"%{name}";
    bool minimalMargins = false;
    bool marginMetricSystem = true;
    FourInts margins{150, 150, 150, 150}; // converted to tenths of a millimetre

    PrintBandSettings header{true, 14.0, true, false, 0, 6, 6, 0, 50, {PrintField{1, {}}, {}, {}}};
    PrintBandSettings footer{true, 8.0, false, false, 0, 3, 0, 0, 20, {PrintField{6, {}}, {}, PrintField{3, {}}}};

    // Extra text.
    int extraTextFontSizeRatio = 100;
    bool extraTextBold = false;
    bool extraTextItalic = false;
    COLORREF extraTextColour = 0;
    COLORREF extraTextBackgroundColour = kColourNone;
    bool extraTextWrap = true;
    bool extraTextEllipsis = true;
    FourInts extraTextAppendixMargin{0, 50, 0, 5};
    FourInts extraTextOnEachPageMargin{0, 20, 0, 5};
    bool extraTextBorder = false;
    int extraTextBorderWidth = 2;
    COLORREF extraTextBorderColour = 0;
    FourInts extraTextPadding{0, 0, 0, 0};
    FourInts extraTextBorderPadding{5, 10, 5, 10};

    // Caption and message line.
    int captionFontSizeRatio = 90;
    COLORREF captionKeyTextColour = 0;
    COLORREF captionValueTextColour = 0;
    FourInts captionMargin{0, 0, 0, 20};
    bool captionKeyBold = false;
    bool captionValueBold = false;
    FourInts captionKeyPadding{0, 0, 0, 10};
    FourInts captionValuePadding{50, 0, 0, 10};
    int messageFontSizeRatio = 100;
    COLORREF messageTextColour = 0;
    bool messageBold = false;
    bool messageItalic = false;
    FourInts messageMargin{0, 0, 0, 20};

    // Data table.
    COLORREF dataTableBorderColour = kColourNotSet;
    int dataTableCellBorderWidth = 2;
    int dataTableCellThickBorderWidth = 5;
    int dataTableHeaderFontSizeRatio = 100;
    bool dataTableWrapText = false;
    FourInts dataTableCellPadding{10, 10, 10, 10};
    COLORREF dataTableHeaderTextColour = kColourNotSet;
    COLORREF dataTableHeaderBackgroundColour = kColourNotSet;
    bool dataTableHeaderBold = true;
    int dataTableHeaderBottomBorderWidth = 5;
    int dataTableBodyFontSizeRatio = 100;
    COLORREF dataTableBodyTextColour = kColourNotSet;
    COLORREF dataTableBodyBackgroundColour = kColourNotSet;
    bool dataTableBodyBold = false;

    // List table.
    COLORREF listTableBorderColour = kColourNotSet;
    int listTableCellBorderWidth = 2;
    int listTableHeaderFontSizeRatio = 100;
    FourInts listTableCellPadding{10, 10, 10, 10};
    COLORREF listTableHeaderTextColour = kColourNotSet;
    COLORREF listTableHeaderBackgroundColour = kColourNotSet;
    bool listTableHeaderBold = true;
    int listTableHeaderBottomBorderWidth = 5;
    int listTableBodyFontSizeRatio = 100;
    COLORREF listTableBodyTextColour = kColourNotSet;
    COLORREF listTableBodyBackgroundColour = kColourNotSet;
    int listTableSubheadingFontSizeRatio = 100;
    bool listTableSubheadingBold = true;
    COLORREF listTableSubheadingTextColour = kColourNotSet;
    COLORREF listTableSubheadingBackgroundColour = kColourNotSet;
    int listTableSubheadingPaddingTopRatio = 100;
    int listTableAmountFontSizeRatio = 100;
    bool listTableAmountBold = true;
    COLORREF listTableAmountTextColour = kColourNotSet;
    COLORREF listTableAmountBackgroundColour = kColourNotSet;
    int listTableAmountPaddingTopRatio = 50;
    int listTableCellIndentationRatio = 300;
    bool listReportsShowActiveFilterInCaption = true;

    // Statistics table.
    COLORREF statisticsPeriodTextColour = kColourNotSet;
    COLORREF statisticsPeriodBackgroundColour = 0xEEEEEE;
    bool statisticsBoldPeriodText = false;
    bool statisticsBoldTotalPeriodText = true;
    COLORREF statisticsAmountTextColour = kColourNotSet;
    COLORREF statisticsAmountBackgroundColour = kColourNotSet;
    bool statisticsBoldAmountText = true;

    // Reads every key with the user override over the values held; a key
    // that is not stored keeps its value. Null reads nothing. Margins given
    // in hundredths of an inch are converted right after they are read.
    void Load(qmt_settings::ISettings* settings);
};

// Hundredths of an inch to tenths of a millimetre, truncating toward zero.
constexpr int InchHundredthsToTenthMillimetres(int value)
{
    return static_cast<int>(static_cast<long long>(value) * 254 / 100);
}

} // namespace qmt_reports
