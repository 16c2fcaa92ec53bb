#pragma once
// CReportPrintTableBase: the contents of the simple table reports: a caption,
// one data table over as many pages as it needs (its header repeated on
// each), and the continuation caption on every page after the first.

#include "ReportPrintBase.h"

#include <vector>

namespace qmt_reports {

class CReportPrintTableBase : public CReportPrintBase
{
public:
    using CReportPrintBase::CReportPrintBase;

    int PrintContents(qmt_print_lib::IReport& document) override;

    // Fills the data table (as a rule with FillPrintTable) and returns true,
    // or returns false and sets messageId to the positive string id of the
    // message printed instead.
    virtual bool FillTable(qmt_print_lib::ITable& table, int& messageId) = 0;

    // Applies the report's setting (key ending in
    // "PrintDataTableRelativeColumnWidth") over the defaults held by the one
    // rule of width settings (ApplyWidthOverrides): numbers above 0 replace
    // them in order, the count stays.
    void LoadRelativeColumnWidths(const char* key);

    // The relative column widths: the report's defaults, then its setting.
    std::vector<int> m_relativeColumnWidths;
};

} // namespace qmt_reports
