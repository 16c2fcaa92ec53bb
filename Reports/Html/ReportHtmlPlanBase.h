#pragma once
// CReportHtmlPlanBase: the HTML base of the reports that show plans as
// images (calendar and schedule reports). It adds a cell drawer and the
// legend: one small image per legend entry, all painted into one strip that
// is saved beside the page, and a table whose image cells show slices of
// that strip.
//
// The legend comes in as the legend data of the plan report, or as its
// items in the legend's order.

#include "ReportHtmlBase.h"

#include <CellContent.h>
#include <CellDrawer.h>
#include <ReportPlanLegend.h>
#include <SelectionState.h>

#include <memory>
#include <string>
#include <vector>

class QImage;

namespace qmt_reports {

using PlanLegendItems = std::vector<const CReportPlanLegendItem*>;

// Encodes the image in the format of the file extension ("png") at the
// encoder's quality (-1 its default) and writes it beside the target and
// renamed, so a failure keeps an older image. False when it could not be
// encoded or written. Safe on any thread.
bool WriteImageFile(const QImage& image, const std::u16string& extension, const std::u16string& path,
                    int quality = -1);

class CReportHtmlPlanBase : public CReportHtmlBase
{
public:
    CReportHtmlPlanBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                        const ReportResourceIds* ids);
    explicit CReportHtmlPlanBase(CReportsApp& app);
    ~CReportHtmlPlanBase() override;

    // The legend's heading and table, or an empty text for no entries.
    // Cell height and width in pixels; htmlPath the page the strip belongs
    // to; sign: passed to the cell drawer. Throws CReportsException 6 when
    // htmlPath is empty, before anything is drawn. A strip that cannot be
    // saved is noted (the run reports "output file not written" after the
    // pages are written) and the page is built all the same.
    std::u16string FormatLegend(CReportPlanLegend& legend, const std::u16string& fontName, int cellHeight,
                                int cellWidth, const std::u16string& htmlPath, bool sign);
    std::u16string FormatLegend(const PlanLegendItems& entries, const std::u16string& fontName, int cellHeight,
                                int cellWidth, const std::u16string& htmlPath, bool sign);
    // Appends a cell showing the index-th slice of the strip.
    htk::CHtmlTableCell* AddImageCell(htk::CHtmlTableRow& row, const std::u16string& imageSource, int index,
                                      int cellWidth, int cellHeight) const;

    const std::u16string& GetLegendImageSuffix() const { return m_legendImageSuffix; }
    int GetLegendEntriesPerRow() const { return m_legendEntriesPerRow; }

protected:
    // Encodes the picture in the image format of the pages and writes it;
    // false when it could not be saved (an older file stays).
    bool SaveImage(const QImage& picture, const std::u16string& path) const;

    std::unique_ptr<qmt_plan::CCellDrawer> m_cellDrawer;
    std::u16string m_legendImageSuffix = u"-legend";

private:
    void LoadPlanSettings();
    // Paints and saves the strip; false when it could not be saved.
    bool SaveLegendStrip(const PlanLegendItems& entries, int count, int cellHeight, int cellWidth,
                         const std::u16string& path, bool sign) const;

    int m_legendEntriesPerRow = 4;
};

} // namespace qmt_reports
