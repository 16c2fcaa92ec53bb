#pragma once
// The report-side drawers of the schedule reports: the top grid over the
// report's staff selection and the utilisation grid over its utilisation
// rows. Both build their per-day data for the report's whole range at once
// and run with the report's filter.

#include <ListRowHeaderBases.h>
#include <ScheduleTopGridBase.h>
#include <ScheduleTopRowHeaderBase.h>
#include <TimeBarBase.h>
#include <UtilizationGridBase.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

class CReportScheduleBase;

class CReportScheduleTopGrid : public qmt_plan::CScheduleTopGridBase
{
public:
    // Loads the grid settings and the employee row kinds.
    explicit CReportScheduleTopGrid(CReportScheduleBase& report);

    qmt_filters::IFilter* GetActiveFilter() override;
    std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber date, int line, bool groupRow) override;

private:
    CReportScheduleBase& m_report;
};

class CReportScheduleUtilizationGrid : public qmt_plan::CScheduleBottomUtilizationGridBase
{
public:
    // Over the report's utilisation rows; loads the grid's base settings.
    explicit CReportScheduleUtilizationGrid(CReportScheduleBase& report);

    std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber date, int item) override;

private:
    CReportScheduleBase& m_report;
};

// The five drawers a printed or HTML plan is drawn with: time bar, row
// header and grid of the employee rows, row header and grid of the
// utilisation rows, all in one font and reading their base settings.
struct ScheduleDrawerSet
{
    ScheduleDrawerSet(CReportScheduleBase& report, qmt_settings::ISettings* settings, const std::u16string& fontName,
                      double fontSize);
    ~ScheduleDrawerSet();

    // The fonts for the context; each part's row height becomes the larger
    // of its header's and its grid's, and both take it.
    void UpdateFonts(qmt_draw::IDeviceContext& dc);
    // The time bar and both grids take this day column width.
    void SetDayWidth(double width);
    // The sub-rows of each employee row and of each utilisation item (none
    // while the report shows no utilisation).
    std::vector<int> EmployeeRowSpans() const;
    std::vector<int> UtilizationRowSpans() const;

    CReportScheduleBase& report;
    std::unique_ptr<qmt_plan::CTimeBarBase> timeBar;
    std::unique_ptr<CReportScheduleTopGrid> grid;
    std::unique_ptr<qmt_plan::CScheduleTopRowHeaderBase> rowHeader;
    std::unique_ptr<CReportScheduleUtilizationGrid> utilizationGrid;
    std::unique_ptr<qmt_plan::CScheduleBottomUtilizationRowHeaderBase> utilizationRowHeader;
    int employeeRowHeight = 0;
    int utilizationRowHeight = 0;
};

// The caption of a printed or HTML plan: the selected groups and the active
// filter, each when the report shows it.
std::vector<std::pair<std::u16string, std::u16string>> ScheduleCaptionEntries(CReportScheduleBase& report,
                                                                               qmt_settings::ISettings* settings);

double ReadScheduleSettingReal(qmt_settings::ISettings* settings, const std::string& key, double fallback);
COLORREF ReadScheduleSettingColour(qmt_settings::ISettings* settings, const std::string& key, COLORREF fallback);
// A time-bar row layout (row codes joined by commas); the fallback when the
// key is missing or holds none.
std::vector<int> ReadScheduleTimeBarLayout(qmt_settings::ISettings* settings, const char* key,
                                           std::vector<int> fallback);

} // namespace qmt_reports
