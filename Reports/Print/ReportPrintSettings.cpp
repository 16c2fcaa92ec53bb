#include "ReportPrintSettings.h"

#include <NumberText.h>
#include <StringToolkit.h>
#include <qmt_settings.h>

#include <vector>

namespace qmt_reports {

FourInts ParseFourInts(std::u16string_view text, FourInts defaults)
{
    if (text.empty())
        return defaults;
    std::vector<std::u16string> pieces;
    stk::SplitString(pieces, text, u',');
    int* targets[] = {&defaults.left, &defaults.top, &defaults.right, &defaults.bottom};
    for (std::size_t i = 0; i < pieces.size() && i < 4; ++i)
        *targets[i] = stk::IsInteger(pieces[i]) ? stk::ParseLeadingInteger(pieces[i]) : 0;
    return defaults;
}

namespace {

// Reads "ReportsPrint" + name with the user override; keeps the value held
// when the store is missing.
class CPrintKeys
{
public:
    explicit CPrintKeys(qmt_settings::ISettings* settings) : m_settings(settings) {}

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
            value = text ? std::u16string(text) : value;
        }
    }
    void ReadColour(const char* name, COLORREF& value) const
    {
        if (auto* s = Get(name))
            value = s->GetColor(value);
    }
    void Read(const char* name, FourInts& value) const
    {
        if (auto* s = Get(name); s && s->Exists()) {
            const char16_t* text = s->GetString(u"");
            value = ParseFourInts(text ? std::u16string_view(text) : std::u16string_view(), value);
        }
    }

private:
    qmt_settings::ISetting* Get(const char* name) const
    {
        if (m_settings == nullptr)
            return nullptr;
        return m_settings->GetSetting((std::string("ReportsPrint") + name).c_str(), true);
    }

    qmt_settings::ISettings* m_settings;
};

void ReadBand(const CPrintKeys& keys, const std::string& band, PrintBandSettings& s)
{
    keys.Read(("Show" + band).c_str(), s.show);
    keys.Read((band + "FontSize").c_str(), s.fontSize);
    keys.Read(("Bold" + band).c_str(), s.bold);
    keys.Read(("Italic" + band).c_str(), s.italic);
    keys.ReadColour((band + "TextColor").c_str(), s.textColour);
    keys.Read((band + "TopLineWidth").c_str(), s.topLineWidth);
    keys.Read((band + "BottomLineWidth").c_str(), s.bottomLineWidth);
    keys.ReadColour((band + "LineColor").c_str(), s.lineColour);
    keys.Read((band + (band == "Header" ? "MarginBottom" : "MarginTop")).c_str(), s.margin);
    const char* sides[] = {"Left", "Center", "Right"};
    for (int i = 0; i < 3; ++i) {
        keys.Read((band + "Info" + sides[i]).c_str(), s.fields[i].type);
        keys.Read((band + "Info" + sides[i] + "UserDefinedText").c_str(), s.fields[i].userText);
    }
}

} // namespace

void ReportPrintSettings::Load(qmt_settings::ISettings* settings)
{
    const CPrintKeys keys(settings);
    keys.Read("FontName", fontName);
    keys.Read("FontSize", fontSize);
    keys.Read("DefaultLineWidth", defaultLineWidth);
    keys.Read("DefaultThickLineWidth", defaultThickLineWidth);
    keys.ReadColour("DefaultLineColor", defaultLineColour);
    keys.Read("UserDisplayNameFormat", userDisplayNameFormat);
    keys.Read("MinimalMargins", minimalMargins);
    keys.Read("MarginMetricSystem", marginMetricSystem);
    keys.Read("MarginLeft", margins.left);
    keys.Read("MarginRight", margins.right);
    keys.Read("MarginTop", margins.top);
    keys.Read("MarginBottom", margins.bottom);
    if (!marginMetricSystem)
        for (int* margin : {&margins.left, &margins.top, &margins.right, &margins.bottom})
            *margin = InchHundredthsToTenthMillimetres(*margin);

    ReadBand(keys, "Header", header);
    ReadBand(keys, "Footer", footer);

    keys.Read("ExtraTextFontSizeRatio", extraTextFontSizeRatio);
    keys.Read("ExtraTextBoldFont", extraTextBold);
    keys.Read("ExtraTextItalicFont", extraTextItalic);
    keys.ReadColour("ExtraTextColor", extraTextColour);
    keys.ReadColour("ExtraTextBackgroundColor", extraTextBackgroundColour);
    keys.Read("ExtraTextWrap", extraTextWrap);
    keys.Read("ExtraTextEllipsis", extraTextEllipsis);
    keys.Read("ExtraTextAppendixMargin", extraTextAppendixMargin);
    keys.Read("ExtraTextOnEachPageMargin", extraTextOnEachPageMargin);
    keys.Read("ExtraTextBorder", extraTextBorder);
    keys.Read("ExtraTextBorderWidth", extraTextBorderWidth);
    keys.ReadColour("ExtraTextBorderColor", extraTextBorderColour);
    keys.Read("ExtraTextPadding", extraTextPadding);
    keys.Read("ExtraTextBorderPadding", extraTextBorderPadding);

    keys.Read("CaptionFontSizeRatio", captionFontSizeRatio);
    keys.ReadColour("CaptionKeyCellTextColor", captionKeyTextColour);
    keys.ReadColour("CaptionValueCellTextColor", captionValueTextColour);
    keys.Read("CaptionMargin", captionMargin);
    keys.Read("CaptionKeyCellBoldText", captionKeyBold);
    keys.Read("CaptionValueCellBoldText", captionValueBold);
    keys.Read("CaptionKeyCellPadding", captionKeyPadding);
    keys.Read("CaptionValueCellPadding", captionValuePadding);
    keys.Read("MessageTextFontSizeRatio", messageFontSizeRatio);
    keys.ReadColour("MessageTextColor", messageTextColour);
    keys.Read("BoldMessageText", messageBold);
    keys.Read("ItalicMessageText", messageItalic);
    keys.Read("MessageTextMargin", messageMargin);

    keys.ReadColour("DataTableBorderColor", dataTableBorderColour);
    keys.Read("DataTableCellBorderWidth", dataTableCellBorderWidth);
    keys.Read("DataTableCellThickBorderWidth", dataTableCellThickBorderWidth);
    keys.Read("DataTableHeaderFontSizeRatio", dataTableHeaderFontSizeRatio);
    keys.Read("DataTableWrapText", dataTableWrapText);
    keys.Read("DataTableCellPadding", dataTableCellPadding);
    keys.ReadColour("DataTableHeaderTextColor", dataTableHeaderTextColour);
    keys.ReadColour("DataTableHeaderBackgroundColor", dataTableHeaderBackgroundColour);
    keys.Read("BoldDataTableHeader", dataTableHeaderBold);
    keys.Read("DataTableHeaderBottomBorderWidth", dataTableHeaderBottomBorderWidth);
    keys.Read("DataTableBodyFontSizeRatio", dataTableBodyFontSizeRatio);
    keys.ReadColour("DataTableBodyTextColor", dataTableBodyTextColour);
    keys.ReadColour("DataTableBodyBackgroundColor", dataTableBodyBackgroundColour);
    keys.Read("BoldDataTableBody", dataTableBodyBold);

    keys.ReadColour("ListTableBorderColor", listTableBorderColour);
    keys.Read("ListTableCellBorderWidth", listTableCellBorderWidth);
    keys.Read("ListTableHeaderFontSizeRatio", listTableHeaderFontSizeRatio);
    keys.Read("ListTableCellPadding", listTableCellPadding);
    keys.ReadColour("ListTableHeaderTextColor", listTableHeaderTextColour);
    keys.ReadColour("ListTableHeaderBackgroundColor", listTableHeaderBackgroundColour);
    keys.Read("BoldListTableHeader", listTableHeaderBold);
    keys.Read("ListTableHeaderBottomBorderWidth", listTableHeaderBottomBorderWidth);
    keys.Read("ListTableBodyFontSizeRatio", listTableBodyFontSizeRatio);
    keys.ReadColour("ListTableBodyTextColor", listTableBodyTextColour);
    keys.ReadColour("ListTableBodyBackgroundColor", listTableBodyBackgroundColour);
    keys.Read("ListTableSubheadingFontSizeRatio", listTableSubheadingFontSizeRatio);
    keys.Read("ListTableSubheadingBoldText", listTableSubheadingBold);
    keys.ReadColour("ListTableSubheadingTextColor", listTableSubheadingTextColour);
    keys.ReadColour("ListTableSubheadingBackgroundColor", listTableSubheadingBackgroundColour);
    keys.Read("ListTableSubheadingPaddingTopRatio", listTableSubheadingPaddingTopRatio);
    keys.Read("ListTableAmountFontSizeRatio", listTableAmountFontSizeRatio);
    keys.Read("ListTableAmountBoldText", listTableAmountBold);
    keys.ReadColour("ListTableAmountTextColor", listTableAmountTextColour);
    keys.ReadColour("ListTableAmountBackgroundColor", listTableAmountBackgroundColour);
    keys.Read("ListTableAmountPaddingTopRatio", listTableAmountPaddingTopRatio);
    keys.Read("ListTableCellIndentationRatio", listTableCellIndentationRatio);
    keys.Read("ListReportsShowActiveFilterInCaption", listReportsShowActiveFilterInCaption);

    keys.ReadColour("StatisticsTablePeriodTextColor", statisticsPeriodTextColour);
    keys.ReadColour("StatisticsTablePeriodBackgroundColor", statisticsPeriodBackgroundColour);
    keys.Read("StatisticsTableBoldPeriodText", statisticsBoldPeriodText);
    keys.Read("StatisticsTableBoldTotalPeriodCellText", statisticsBoldTotalPeriodText);
    keys.ReadColour("StatisticsTableAmountTextColor", statisticsAmountTextColour);
    keys.ReadColour("StatisticsTableAmountBackgroundColor", statisticsAmountBackgroundColour);
    keys.Read("StatisticsTableBoldAmountText", statisticsBoldAmountText);
}

} // namespace qmt_reports
