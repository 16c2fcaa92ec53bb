// The tests' own report joins the table of reports of the test module: its
// registration follows those of the production reports.

#include "ReportsApp.h"
#include "TestLinesReport.h"

namespace {

const bool g_registered = [] {
    GetPluginRegistrars().push_back(&qmt_reports::RegisterReport<test_reports::CReportTestLinesEntry>);
    return true;
}();

} // namespace
