#pragma once
// The rows every statistics report exports: caption rows, a header row, one
// row per employee and period left, the totals' rows and the extra text. The
// report gives its own header cells and the value cells of one row.

#include "StatisticsBase.h"

#include <functional>

namespace qmt_reports {

class CReportExportBase;

struct StatisticsExportCells
{
    // The report's header cells, after those of the employee and period.
    std::function<void(CReportExportBase&)> header;
    // The report's cells of one employee's (or the totals') period.
    std::function<void(CReportExportBase&, const CReportStatisticsBase::CPeriodValueSets&)> values;
};

// Writes the rows into the begun export; the caller saves it.
void WriteStatisticsExportRows(CReportExportBase& out, const CReportStatisticsBase& statistics,
                               const StatisticsExportCells& cells);

} // namespace qmt_reports
