/*
 * Builds the parts of a printed plan report that surround the grid: the legend with its cell
 * images, the date-range header and the notes table. The constructors load the plan settings and
 * prepare the cell drawer. CreateLegendFont then has to run for the document before
 * AddLegendTable, since it derives the font index, image size, paddings and row height that the
 * table and its images use; CreateDateRangeHeaderFont likewise comes before AddDateRangeHeader.
 * Legend images are not drawn while the table is built: each image cell carries a callback and a
 * context that leads back to DrawLegendImage, so this object and the cell samples must still exist
 * when the pages are drawn.
 */
#include "ReportPrintPlanBase.h"

#include "ReportEntry.h"

#include <MasterDataHelpers.h>
#include <qmt_settings.h>

#include <algorithm>

namespace qmt_reports {

using namespace qmt_print_lib;

namespace {

// The context of a legend image cell; freed with the document.
struct LegendImageContext
{
    // Borrowed, like the sample below: deleting the context frees neither of them.
    const CReportPrintPlanBase* owner;
    const qmt_plan::CCellContent* sample;
    bool drawerFlag;
};

// Bridges the table's plain function callback to the member DrawLegendImage. The context must be
// exactly a LegendImageContext, because the cast from void* checks nothing.
bool DrawLegendImageCell(qmt_draw::IDeviceContext* dc, int x, int y, void* context)
{
    const auto* image = static_cast<const LegendImageContext*>(context);
    if (dc == nullptr || image == nullptr || image->sample == nullptr)
        return false;
    try {
        image->owner->DrawLegendImage(*dc, x, y, *image->sample, image->drawerFlag);
    } catch (...) {
        return false; // a page callback draws nothing rather than end the print
    }
    return true;
}

void FreeLegendImageContext(void* context)
{
    // The cast back to the real type is required, since deleting through a void* is undefined.
    // Deleting null does nothing.
    delete static_cast<LegendImageContext*>(context);
}

// Takes a percentage of a value, cutting the fraction off towards zero: 130 percent of 45 is 58,
// not 58.5. The product is formed in 64 bits, so a large ratio from the settings cannot overflow
// before the division.
int Ratio(int value, int ratio)
{
    return static_cast<int>(static_cast<long long>(value) * ratio / 100);
}

} // namespace

// Each value already in the struct is passed along as the default of its own setting, so the
// member initialisers in the header serve as the defaults. Without a settings store they all stay
// as they are.
void ReportPrintPlanSettings::Load(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    auto get = [&](const char* key) { return settings->GetSetting(key, true); };
    auto number = [&](const char* key, int& value) { value = get(key)->GetInt(value); };
    auto flag = [&](const char* key, bool& value) { value = get(key)->GetBool(value); };
    auto colour = [&](const char* key, COLORREF& value) { value = get(key)->GetColor(value); };
    auto four = [&](const char* key, FourInts& value) {
        // A null text is turned into an empty one before parsing, as a string cannot be built from
        // a null pointer. The current four values go along as the fallback.
        const char16_t* text = get(key)->GetString(u"");
        value = ParseFourInts(text ? text : u"", value);
    };
    number("ReportsPrintPlanLegendLegendMarginTopRatio", legendMarginTopRatio);
    number("ReportsPrintPlanLegendFontSizeRatio", legendFontSizeRatio);
    flag("ReportsPrintPlanLegendBoldText", legendBoldText);
    flag("ReportsPrintPlanLegendOrderByRow", legendOrderByRow);
    number("ReportsPrintPlanLegendImageWidthRatio", legendImageWidthRatio);
    number("ReportsPrintPlanLegendImageHeightRatio", legendImageHeightRatio);
    number("ReportsPrintPlanLegendImageBorderWidth", legendImageBorderWidth);
    colour("ReportsPrintPlanLegendImageBorderColor", legendImageBorderColour);
    four("ReportsPrintPlanLegendItemImageCellPaddingRatio", legendImagePaddingRatio);
    four("ReportsPrintPlanLegendItemDescriptionCellPaddingRatio", legendDescriptionPaddingRatio);
    number("ReportsPrintPlanLegendItemFontHeightRatio", legendItemFontHeightRatio);
    number("ReportsPrintPlanLegendItemCellFontOverBarHeightRatio", legendItemCellFontOverBarHeightRatio);
    number("ReportRosterPrintPlanTableNotesMarginTop", notesMarginTop);
    const char16_t* widths = get("ReportRosterPrintPlanTableNotesRelativeColumnWidth")->GetString(u"");
    // The configured text is applied on top of the present widths, so the list built here starts
    // from the defaults instead of from nothing.
    notesColumnWidths = ApplyWidthOverrides(notesColumnWidths, widths ? widths : u"");
    number("ReportRosterPrintPlanPlanSpacing", planSpacing);
    colour("ReportRosterPrintPlanTimeBarDateRangeHeaderBackgroundColor", dateRangeHeaderBackgroundColour);
    colour("ReportRosterPrintPlanTimeBarDateRangeHeaderTextColor", dateRangeHeaderTextColour);
    flag("ReportRosterPrintPlanTimeBarDateRangeHeaderBoldText", dateRangeHeaderBold);
    number("ReportRosterPrintPlanVerticalDividerWidth", verticalDividerWidth);
    colour("ReportRosterPrintPlanVerticalDividerColor", verticalDividerColour);
    number("ReportRosterPrintPlanHorizontalDividerWidth", horizontalDividerWidth);
    colour("ReportRosterPrintPlanHorizontalDividerColor", horizontalDividerColour);
    number("ReportRosterPrintPlanFrameWidth", planFrameWidth);
    colour("ReportRosterPrintPlanFrameColor", planFrameColour);
}

// Entries run down the first legend column, then down the next, whichever way orderByRow is set;
// the flag changes only how many rows there are. Entries beyond columns × maxRows are dropped
// unless showAll is set. A result with 0 rows means there is no legend.
LegendLayout ComputeLegendLayout(int entryCount, int columns, int maxRows, bool showAll, bool orderByRow)
{
    LegendLayout layout;
    if (entryCount <= 0 || columns <= 0 || (!showAll && maxRows <= 0))
        return layout;
    // Widened before multiplying, because columns and maxRows together can exceed an int. With
    // showAll the product is not used.
    const long long cap = static_cast<long long>(columns) * maxRows;
    const int count = showAll ? entryCount : static_cast<int>(std::min<long long>(entryCount, cap));
    // Ten entries, 4 columns and at most 4 rows: with orderByRow the rows are filled to the limit,
    // giving 4 rows and 9 / 4 + 1 = 3 used columns. Without it the columns are used up first,
    // giving 9 / 4 + 1 = 3 rows and 9 / 3 + 1 = 4 used columns. Either way the used columns never
    // exceed the columns asked for.
    layout.rows = orderByRow && !showAll ? std::min(maxRows, count) : (count - 1) / columns + 1;
    layout.usedColumns = (count - 1) / layout.rows + 1;
    layout.entries.assign(static_cast<std::size_t>(layout.rows), std::vector<int>(static_cast<std::size_t>(layout.usedColumns), -1));
    for (int i = 0; i < layout.rows; ++i)
        for (int j = 0; j < layout.usedColumns; ++j) {
            // With 10 entries in 4 rows, row 1 holds entries 1, 5 and 9, while row 2 holds 2, 6
            // and -1, because index 10 is past the end.
            const int k = j * layout.rows + i;
            layout.entries[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = k < count ? k : -1;
        }
    return layout;
}

CReportPrintPlanBase::CReportPrintPlanBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                                           const ReportResourceIds* ids, PrintSession session)
    : CReportPrintBase(settings, resources, ids, std::move(session))
{
    LoadPlanSettings();
}

CReportPrintPlanBase::CReportPrintPlanBase(CReportsApp& app) : CReportPrintBase(app)
{
    LoadPlanSettings();
}

CReportPrintPlanBase::~CReportPrintPlanBase() = default;

// The plan settings are read first because the drawer takes two of its ratios from them.
void CReportPrintPlanBase::LoadPlanSettings()
{
    m_plan.Load(GetOutputSettings());
    m_cellDrawer = std::make_unique<qmt_plan::CCellDrawer>(false);
    if (GetOutputSettings() != nullptr)
        m_cellDrawer->settings = GetOutputSettings();
    m_cellDrawer->LoadSettings();
    // Set after LoadSettings so that the print's own ratios stand, whatever that call has loaded.
    m_cellDrawer->fontHeightRatio = m_plan.legendItemFontHeightRatio;
    m_cellDrawer->barFontHeightRatio = m_plan.legendItemCellFontOverBarHeightRatio;
}

// All legend measures are percentages of the height of the font created here, so they follow the
// font size. Run it again for a new document, since the font index belongs to the document it was
// added to.
void CReportPrintPlanBase::CreateLegendFont(IReport& document)
{
    const ReportPrintSettings& s = PrintSettings();
    m_legendFont = document.AddPointFont(s.fontName.c_str(),
                                         static_cast<int>(s.fontSize * m_plan.legendFontSizeRatio * 10 / 100),
                                         m_plan.legendBoldText ? qmt_draw::FW_BOLD : 400, false, false, false);
    // Only a flag: no pen is added to the document here, and DrawLegendImage selects its own. A
    // border width of 0 or less means no frame.
    m_hasImageFramePen = m_plan.legendImageBorderWidth > 0;
    const int h = document.GetFontHeight(m_legendFont);
    m_legendTopMargin = Ratio(h, m_plan.legendMarginTopRatio);
    m_imageWidth = Ratio(h, m_plan.legendImageWidthRatio);
    m_imageHeight = Ratio(h, m_plan.legendImageHeightRatio);
    const FourInts& ip = m_plan.legendImagePaddingRatio;
    m_imagePadding = {Ratio(h, ip.left), Ratio(h, ip.top), Ratio(h, ip.right), Ratio(h, ip.bottom)};
    const FourInts& dp = m_plan.legendDescriptionPaddingRatio;
    m_descriptionPadding = {Ratio(h, dp.left), Ratio(h, dp.top), Ratio(h, dp.right), Ratio(h, dp.bottom)};
    // The taller of text and image decides, each with its own padding. For a font height of 40 and
    // the default ratios, the text needs 6 + 6 + 40 = 52 and the image 6 + 6 + 52 = 64, so the row
    // is 64 high.
    m_legendRowHeight = std::max(m_descriptionPadding.top + m_descriptionPadding.bottom + h,
                                 m_imagePadding.top + m_imagePadding.bottom + m_imageHeight);
    // The drawer's fonts depend on the image height, so this has to follow its calculation.
    m_cellDrawer->UpdateFonts(m_imageHeight);
}

ITable* CReportPrintPlanBase::AddLegendTable(IReport& document, CReportPlanLegend& legend, bool drawerFlag)
{
    PrintLegendItems items;
    // The list is local, but the items it points to must outlive the document, whose callbacks
    // read their samples later.
    legend.GetItems(items);
    return AddLegendTable(document, items, drawerFlag);
}

ITable* CReportPrintPlanBase::AddLegendTable(IReport& document, const PrintLegendItems& entries, bool drawerFlag)
{
    const int c = std::min(m_legendColumns, kLegendMaximumColumns);
    const LegendLayout layout = ComputeLegendLayout(static_cast<int>(entries.size()), c, m_legendMaxRows,
                                                    m_legendShowsAll, m_plan.legendOrderByRow);
    // Also covers a column count of 0 or less, so the divisions by c further down are never
    // reached with zero.
    if (layout.rows == 0)
        return nullptr;
    ITable* table = document.CreateTable(0, 0, GetPrintableHeight(), 0);
    // Two table columns per legend column, image then caption. All c pairs are created even when
    // the layout uses fewer, so the column widths do not depend on the number of entries.
    table->SetColumnCount(2 * c);
    for (const auto& row : layout.entries) {
        ITableRow* tableRow = table->GetBody()->AddRow(-1);
        for (int j = 0; j < layout.usedColumns; ++j) {
            const int k = row[static_cast<std::size_t>(j)];
            if (k < 0) {
                // An empty position still gets both of its cells, which keeps the cells of a row
                // lined up with the image and caption columns.
                tableRow->AddCell(u"", -1);
                ITableCell* empty = tableRow->AddCell(u"", -1);
                if (j == layout.usedColumns - 1)
                    empty->SetColumnSpan(c - layout.usedColumns + 1);
                continue;
            }
            const CReportPlanLegendItem& entry = *entries[static_cast<std::size_t>(k)];
            ITableCell* image = tableRow->AddCell(u"", -1);
            auto* context = new LegendImageContext{this, entry.sample.get(), drawerFlag};
            // Hands the context to the document, which frees it through this callback; nothing
            // here may delete it.
            document.AddCallback(&FreeLegendImageContext, context);
            image->SetCallbackContent(&DrawLegendImageCell, context, m_imageWidth, m_imageHeight);
            image->GetStyle()->SetInnerMargins(m_imagePadding.left, m_imagePadding.top, m_imagePadding.right,
                                               m_imagePadding.bottom);
            image->GetStyle()->SetVerticalAlignment(static_cast<int>(qmt_draw::DT_VCENTER));
            ITableCell* caption = tableRow->AddCell(entry.caption.c_str(), -1);
            caption->GetStyle()->SetInnerMargins(m_descriptionPadding.left, m_descriptionPadding.top,
                                                 m_descriptionPadding.right, m_descriptionPadding.bottom);
            caption->GetStyle()->SetVerticalAlignment(static_cast<int>(qmt_draw::DT_VCENTER));
            if (j == layout.usedColumns - 1)
                caption->SetColumnSpan(c - layout.usedColumns + 1);
        }
    }
    table->GetStyle()->SetFont(m_legendFont);
    const int w = GetPrintableWidth();
    const int imageColumn = m_imageWidth + m_imagePadding.left + m_imagePadding.right;
    std::vector<int> widths;
    for (int j = 0; j < c; ++j) {
        widths.push_back(std::max(0, imageColumn));
        // The caption takes what the image column leaves of an equal share, and the first caption
        // also gets the division's remainder. For a width of 1902, 4 columns and an image column
        // of 96, the captions are 381, 379, 379 and 379, and everything adds up to 1902. An image
        // column wider than the share leaves its caption 0.
        widths.push_back(std::max(0, w / c - imageColumn + (j == 0 ? w % c : 0)));
    }
    // Passed without a length: the list must hold one width per table column, here 2 × c.
    table->SetColumnWidths(widths.data());
    return table;
}

void CReportPrintPlanBase::DrawLegendImage(qmt_draw::IDeviceContext& dc, int x, int y,
                                           const qmt_plan::CCellContent& sample, bool drawerFlag) const
{
    // Logical units of the print mapping: y grows upward, so the image runs
    // from y down to y - height.
    const qmt_draw::RECT rect{x, y, x + m_imageWidth, y - m_imageHeight};
    m_cellDrawer->Draw(dc, sample, rect, false, false, drawerFlag);
    if (m_hasImageFramePen) {
        dc.SaveDC();
        const COLORREF colour = PenColour(m_plan.legendImageBorderColour);
        dc.SelectPen(qmt_draw::LOGPEN{qmt_draw::PS_SOLID, m_plan.legendImageBorderWidth, colour});
        // The null brush leaves the rectangle hollow; a filled one would paint over the sample
        // just drawn.
        dc.SelectBrush(qmt_draw::LOGBRUSH{qmt_draw::BS_NULL, 0, 0});
        dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
        // Brings back the state saved above, so the frame's pen and brush do not leak into what is
        // drawn next on the page.
        dc.RestoreDC(-1);
    }
}

void CReportPrintPlanBase::CreatePlanFramePen(IReport& document)
{
    // Each call adds another pen to the document and remembers only the newest index.
    m_planFramePen = document.AddPen(qmt_draw::PS_SOLID, m_plan.planFrameWidth, PenColour(m_plan.planFrameColour));
}

void CReportPrintPlanBase::CreateDateRangeHeaderFont(IReport& document)
{
    // Cleared first, so that a run without a date-range header cannot use a font index left from
    // an earlier one; AddDateRangeHeader takes a negative index as no text.
    m_dateRangeHeaderFont = -1;
    if (m_timeBar == nullptr || !m_timeBar->GetDateRangeHeader(m_dateRangeHeader))
        return;
    const int size = static_cast<int>(m_dateRangeHeader.fontSizePercent * m_timeBar->m_fontSize * 10 / 100);
    m_dateRangeHeaderFont = document.AddPointFont(m_timeBar->m_fontName.c_str(), size,
                                                  m_plan.dateRangeHeaderBold ? qmt_draw::FW_BOLD : 400, false,
                                                  false, false);
    CreatePlanFramePen(document);
}

void CReportPrintPlanBase::AddDateRangeHeader(IReport& document, DayNumber first, DayNumber last, int left, int top,
                                              int right, int bottom)
{
    IPage* page = document.GetLastPage();
    if (page == nullptr)
        return;
    const int width = right - left;
    const int height = bottom - top;
    // White, like a colour that is not set, leaves the box unfilled.
    if (m_plan.dateRangeHeaderBackgroundColour != 0xFFFFFF && FillsBackground(m_plan.dateRangeHeaderBackgroundColour))
        page->Add(document.CreateSolidRect(left, top, width, height, m_plan.dateRangeHeaderBackgroundColour));
    if (m_timeBar == nullptr || m_dateRangeHeaderFont < 0)
        return;
    std::u16string text = m_timeBar->FormatDateRange(first, last, m_dateRangeHeader, true);
    if (text.empty())
        return;
    // Every line is measured, not only the first: the long text's last day
    // may be its widest line ("1 May 2026/" above "30 September 2026").
    bool fits = true;
    // Lines end at a line feed or at the end of the text. For "1 May 2026/", a line feed and "30
    // September 2026", start goes 0, 12, 30 and the loop stops, as 30 is past the length of 29.
    // The first line that is too wide ends it early.
    for (std::size_t start = 0; start <= text.size() && fits;) {
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        const std::u16string line = text.substr(start, end - start);
        fits = document.GetTextWidth(m_dateRangeHeaderFont, line.c_str()) <= width;
        start = end + 1;
    }
    if (!fits)
        text = m_timeBar->FormatDateRange(first, last, m_dateRangeHeader, false);
    // The short text is not measured; with word wrap and ellipsis off it is neither broken nor
    // shortened here.
    ITextBox* box = document.CreateTextBox(text.c_str(), left, top, width, height, m_dateRangeHeaderFont,
                                           m_plan.dateRangeHeaderTextColour);
    box->SetHorizontalAlignment(static_cast<int>(qmt_draw::DT_CENTER));
    box->SetVerticalAlignment(static_cast<int>(qmt_draw::DT_VCENTER));
    box->SetWordWrap(false);
    box->SetEllipsis(false);
    page->Add(box);
}

std::vector<int> CReportPrintPlanBase::GetNotesColumnWeights(std::size_t count, bool keepColumnOrder) const
{
    std::vector<int> widths = m_plan.notesColumnWidths;
    // Moves the third width to the front and the first two one place back: 40, 20, 25, 80 becomes
    // 25, 40, 20, 80. With fewer than three widths the order stays.
    if (!keepColumnOrder && widths.size() >= 3)
        std::rotate(widths.begin(), widths.begin() + 2, widths.begin() + 3);
    // Done after the reordering, so a table of three columns gets 25, 40, 20. Columns beyond the
    // configured widths get weight 0.
    widths.resize(count, 0);
    return widths;
}

int CReportPrintPlanBase::AddTableWithColumnWidths(IReport& document, const std::vector<std::u16string>& titles,
                                                   const std::vector<std::vector<std::u16string>>& rows,
                                                   const std::vector<int>& alignments, int top, int bottom,
                                                   int firstPageTop, bool keepColumnOrder)
{
    ITable* table = document.CreateTable(0, top, bottom, firstPageTop);
    SetColumnWidthsByWeights(*table, GetNotesColumnWeights(titles.size(), keepColumnOrder), GetPrintableWidth());
    FillPrintTable(*table, titles, rows, alignments);
    // Styled once the rows exist, and before the table goes on the page.
    ApplyTableStyle(*table);
    if (!titles.empty())
        table->SetColumnWordWrap(static_cast<int>(titles.size()) - 1, 1);
    // The document must already have a page, as the last page is used without a check. The end
    // position is asked for after the table has been placed.
    document.GetLastPage()->AddTable(table);
    return table->GetEndY();
}

} // namespace qmt_reports
