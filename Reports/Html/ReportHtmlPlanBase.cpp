/*
 * Builds the legend of a plan report's HTML page as one image file plus a table that shows pieces
 * of it. Constructors prepare a cell drawer from the settings; FormatLegend sets that drawer's
 * fonts, has the samples drawn side by side into a strip, saves it beside the page, and returns
 * heading and table as text. Each image cell uses the strip as its background, shifted to its own
 * sample, so strip and table must use the same cell size and entry order. Entries beyond the
 * configured image size get a replacement text instead of a picture.
 */
#include "ReportHtmlPlanBase.h"

#include "ReportEntry.h"

#include <FileToolkit.h>
#include <NumberText.h>
#include <PainterDC.h>
#include <Unicode.h>
#include <qmt_settings.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <limits>

namespace qmt_reports {

CReportHtmlPlanBase::CReportHtmlPlanBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                                         const ReportResourceIds* ids)
    : CReportHtmlBase(settings, resources, ids)
{
    LoadPlanSettings();
}

CReportHtmlPlanBase::CReportHtmlPlanBase(CReportsApp& app) : CReportHtmlBase(app)
{
    LoadPlanSettings();
}

CReportHtmlPlanBase::~CReportHtmlPlanBase() = default;

void CReportHtmlPlanBase::LoadPlanSettings()
{
    // Made first, since the lines below hand it the settings; LoadSettings runs last, and also
    // when there are no settings.
    m_cellDrawer = std::make_unique<qmt_plan::CCellDrawer>(false);
    if (qmt_settings::ISettings* settings = GetOutputSettings()) {
        // The present value is the fallback, so a stored suffix that names a folder is ignored.
        m_legendImageSuffix =
            ReadFileNamePart(settings, "ReportPlanHtmlLegendImageFilenameSuffix", m_legendImageSuffix);
        m_legendEntriesPerRow =
            settings->GetSetting("ReportPlanHtmlLegendTableItemCountPerRow", true)->GetInt(m_legendEntriesPerRow);
    }
    if (GetOutputSettings() != nullptr)
        m_cellDrawer->settings = GetOutputSettings();
    m_cellDrawer->LoadSettings();
}

// Draws the first count entries, which the caller must keep within the list, with the fonts the
// drawer holds at that moment. An entry without a sample still takes its slot, so later offsets
// stay right.
bool CReportHtmlPlanBase::SaveLegendStrip(const PlanLegendItems& entries, int count, int cellHeight,
                                          int cellWidth, const std::u16string& path, bool sign) const
{
    qmt_draw::CImageDC image(count * cellWidth, cellHeight);
    for (int i = 0; i < count; ++i)
        if (entries[static_cast<std::size_t>(i)]->sample)
            m_cellDrawer->Draw(image.DC(), *entries[static_cast<std::size_t>(i)]->sample,
                               qmt_draw::RECT{i * cellWidth, 0, (i + 1) * cellWidth, cellHeight}, false, false, sign);
    return SaveImage(image.Finish(), path);
}

bool CReportHtmlPlanBase::SaveImage(const QImage& picture, const std::u16string& path) const
{
    return WriteImageFile(picture, GetImageFileExtension(), path);
}

// Encodes in memory before touching the file, so a format that cannot be encoded leaves the target
// alone. Both encoding and write failures come back as false, not as an exception.
bool WriteImageFile(const QImage& image, const std::u16string& extension, const std::u16string& path, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray format = QString::fromStdU16String(extension).toUpper().toLatin1();
    if (!image.save(&buffer, format.constData(), quality))
        return false;
    try {
        ftk::WriteFileBytes(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const ftk::CFileTkException&) {
        return false;
    }
    return true;
}

std::u16string CReportHtmlPlanBase::FormatLegend(CReportPlanLegend& legend, const std::u16string& fontName,
                                                 int cellHeight, int cellWidth, const std::u16string& htmlPath,
                                                 bool sign)
{
    PlanLegendItems items;
    legend.GetItems(items);
    return FormatLegend(items, fontName, cellHeight, cellWidth, htmlPath, sign);
}

std::u16string CReportHtmlPlanBase::FormatLegend(const PlanLegendItems& entries, const std::u16string& fontName,
                                                 int cellHeight, int cellWidth, const std::u16string& htmlPath,
                                                 bool sign)
{
    const int n = static_cast<int>(entries.size());
    // Tested before the path, so an empty legend needs no output path.
    if (n == 0)
        return {};
    if (htmlPath.empty())
        throw CReportsException(qmt_app_api::ReportResultNoOutputPath);
    m_cellDrawer->fontName = fontName;
    m_cellDrawer->UpdateFonts(cellHeight);
    // Computed in 64 bits against overflow and kept at 1 or more for the division below. With
    // cells of 20 by 200 and a limit of 4000000 pixels, 4000000 / 4000 lets 1000 samples into the
    // strip.
    const long long cell = std::max<long long>(1, static_cast<long long>(cellHeight) * cellWidth);
    const int count = static_cast<int>(std::min<long long>(GetLegendImageMaxSize() / cell, n));
    std::u16string source;
    if (static_cast<long long>(count) * cellWidth >= 1 && cellHeight >= 1) {
        const std::u16string path = MakeImageFileName(htmlPath, m_legendImageSuffix);
        if (!SaveLegendStrip(entries, count, cellHeight, cellWidth, path, sign))
            NoteImageNotWritten();
        // The page names the image without its folder, so both can be moved together.
        const std::size_t slash = path.find_last_of(u"/\\");
        source = htk::EncodeUrlPath(slash == std::u16string::npos ? path : path.substr(slash + 1));
    }

    htk::CHtmlHeading heading(2);
    heading.text = htk::EscapeMultilineText(LoadResourceString(51280)) + u":";
    std::u16string out = heading.ToString(IsPretty()) + u"\n";
    htk::CHtmlTable table;
    table.AddClass(u"legend");
    // A setting of zero or less would otherwise divide by zero below.
    const int perRow = std::max(1, m_legendEntriesPerRow);
    const int rows = (n - 1) / perRow + 1;
    for (int i = 0; i < rows; ++i) {
        htk::CHtmlTableRow* row = table.body.AddRow();
        for (int j = 0; j < perRow; ++j) {
            // Entries run down the columns: 5 entries at 2 per row give 3 rows, holding 0 and 3, 1
            // and 4, then 2 and an empty pair.
            const int k = i + j * rows;
            if (k >= n) {
                // Two cells, as an entry takes an image and a caption cell; this keeps the rows
                // equally long.
                row->AddCell();
                row->AddCell();
                continue;
            }
            if (k < count) {
                AddImageCell(*row, source, k, cellWidth, cellHeight);
            } else {
                row->AddCell(htk::EscapeMultilineText(GetLegendItemImageNotAvailableText()))
                    ->SetStyle(u"text-align", u"center");
            }
            row->AddCell(htk::EscapeMultilineText(entries[static_cast<std::size_t>(k)]->caption));
        }
    }
    out += table.ToString(IsPretty()) + u"\n";
    return out;
}

htk::CHtmlTableCell* CReportHtmlPlanBase::AddImageCell(htk::CHtmlTableRow& row, const std::u16string& imageSource,
                                                       int index, int cellWidth, int cellHeight) const
{
    htk::CHtmlDiv div;
    div.AddClass(u"image");
    div.SetStyle(u"background", htk::CssUrl(imageSource));
    // Moves the strip left by the samples before this one: index 3 at width 40 gives "-120px 0px".
    div.SetStyle(u"background-position", stk::FormatInteger(-static_cast<long long>(index) * cellWidth) + u"px 0px");
    div.SetStyle(u"width", stk::FormatInteger(cellWidth) + u"px");
    div.SetStyle(u"height", stk::FormatInteger(cellHeight) + u"px");
    return row.AddCell(div.ToString(IsPretty()));
}

} // namespace qmt_reports
