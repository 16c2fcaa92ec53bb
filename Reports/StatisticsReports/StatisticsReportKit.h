#pragma once
// What the five statistics reports share beyond the engine: their rows of
// the table of reports, the item columns they offer (leave, shift and
// surcharge types, hidden ones left out, in display order), the number and
// count values, the surcharge hours of an employee, and the print, HTML and
// export outputs every statistics report runs the same way.
//
// A report class for StatisticsReportOutputs<Report> has a constructor
// (ReportOutputKind, const ReportHost&), and
//   std::vector<int> DefaultPrintWidths() const;   the three relative widths
//   std::string PrintWidthsKey() const;            the layout's width key
//   void WriteExportRows(CReportExportBase&) const;

#include "StatisticsBase.h"
#include "StatisticsExport.h"

#include <HtmlEmployeeStatisticsTableBase.h>
#include <MasterDataHelpers.h>
#include <PrintEmployeeStatisticsTableBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportPrintTableBase.h>
#include <ReportTable.h>
#include <ReportsApp.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_data {
class IData;
class ILeaveType;
class IShiftType;
class ISurchargeType;
}

namespace qmt_reports {

// The row of the table of reports with the identifier (a compile error when
// there is none).
consteval ReportTableRow ReportRowOf(std::u16string_view identifier)
{
    for (const ReportTableRow& row : kReportTable)
        if (std::u16string_view(row.identifier) == identifier)
            return row;
    throw "no report of that identifier";
}

// The integers of a comma-separated list; a piece that starts with no digit
// reads as 0 (base-10 conversion stops at the first non-digit). Empty for an
// empty text.
std::vector<std::int32_t> ParseIntegerList(std::u16string_view text);

// The shift and surcharge types, hidden ones left out, by position, then
// name in the locale of "LocaleName", then id. (The leave types:
// VisibleLeaveTypes.)
std::vector<qmt_data::IShiftType*> CollectShiftTypes(qmt_data::IData* data);
std::vector<qmt_data::ISurchargeType*> CollectSurchargeTypes(qmt_data::IData* data);
// What the data module keeps of an employee's period for the statistics,
// until the schedule changes (the ordered-map nodes of its caches, as the
// bound of a range counts them): a range's answer, a range whose answers are
// counts per type, and a type's count in it.
inline constexpr std::size_t kCachedAnswerBytes = 80;
inline constexpr std::size_t kCachedRangeBytes = 112;
inline constexpr std::size_t kCachedTypeBytes = 64;
// How many leave, shift and surcharge types the schedule holds, hidden ones
// too (0 without data).
std::size_t LeaveTypeCount(qmt_data::IData* data);
std::size_t ShiftTypeCount(qmt_data::IData* data);
std::size_t SurchargeTypeCount(qmt_data::IData* data);

// Keeps only the items whose id the selection holds (all for an empty
// selection); the order stays.
template <typename Item> void KeepSelected(std::vector<Item*>& items, const std::vector<std::int32_t>& selection)
{
    if (selection.empty())
        return;
    std::erase_if(items, [&](Item* item) {
        return std::find(selection.begin(), selection.end(), item->GetID()) == selection.end();
    });
}

// The hours the employee works in [from, to] inside the surcharge type's
// windows: the data module's surcharge minutes (shifts of surcharge-free
// shift types never count) divided by 60, unrounded. The surcharge time
// statistics and the surcharge times list both take their figures from here.
double GetSurchargeHours(qmt_data::IEmployee* employee, qmt_data::ISurchargeType* surchargeType, DayNumber from,
                         DayNumber to, std::int32_t planType, bool ignoreHolidayTimeOfDay);

// A number value: |value| below 1e-6 counts as zero; shown through the
// report's number format, followed by the suffix. A run makes a value per
// employee, period and column (millions by day): formatter and suffix are
// the report's, which outlive the value (no suffix: null).
class CStatisticsNumberValue : public CReportStatisticsBase::CValueSetBase
{
public:
    CStatisticsNumberValue(std::int64_t column, double value, const qmt_toolkit::CNumberFormatter& formatter,
                           const std::u16string* suffix = nullptr);
    double GetValue() const { return m_value; }
    bool IsZero() const override;
    std::size_t AppendText(std::vector<std::u16string>& texts) const override;

private:
    double m_value;
    const qmt_toolkit::CNumberFormatter* m_formatter;
    const std::u16string* m_suffix;
};

// A count, shown as its decimal text.
class CStatisticsCountValue : public CReportStatisticsBase::CValueSetBase
{
public:
    CStatisticsCountValue(std::int64_t column, std::uint32_t count);
    std::uint32_t GetCount() const { return m_count; }
    bool IsZero() const override { return m_count == 0; }
    std::size_t AppendText(std::vector<std::u16string>& texts) const override;

private:
    std::uint32_t m_count;
};

// Fills the totals of a period with one value per column, each the sum of
// the employees' values of that column at the same period index, and the
// sum of those as the row total when the employees have one; answers it.
// Value is CStatisticsNumberValue or CStatisticsCountValue.
double SumNumberTotals(CReportStatisticsBase::CPeriodValueSets& totals,
                       const std::vector<const CReportStatisticsBase::CPeriodValueSets*>& employees,
                       std::size_t columns, bool rowTotal, const qmt_toolkit::CNumberFormatter& formatter,
                       const std::u16string* suffix);
double SumCountTotals(CReportStatisticsBase::CPeriodValueSets& totals,
                      const std::vector<const CReportStatisticsBase::CPeriodValueSets*>& employees,
                      std::size_t columns, bool rowTotal);

// The statistics reports over a date range (all but the leave entitlements):
// the keys they share and their print widths.
class CReportStatisticsRangeBase : public CReportStatisticsBase
{
public:
    using CReportStatisticsBase::CReportStatisticsBase;

    // 40, 20, 30 side by side, 30, 10, 20 stacked.
    std::vector<int> DefaultPrintWidths() const;
    // The layout's width key.
    std::string PrintWidthsKey() const;

protected:
    // The statistics keys, then the prefixed dates, plan type, hidden zero
    // rows, individual pages, amounts (per employee only with the key), totals,
    // subdivision and layout; the export is always side by side.
    void LoadRangeSettings(bool amountPerEmployeeKey);
};

// The plug-in's application object behind the host's one.
CReportsApp& StatisticsReportsApp(qmt_app_api::CPluginApp& app);

// The reports' settings keys that the save-settings callbacks mark: the
// prefix followed by each name.
void MarkPrefixedKeys(qmt_settings::ISettings& settings, const char* prefix,
                      std::initializer_list<const char*> names);

template <typename Report> class CStatisticsReportExport final : public Report, public CReportExportBase
{
public:
    explicit CStatisticsReportExport(CReportsApp& app)
        : Report(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)), CReportExportBase(app)
    {
    }
    int Run() override
    {
        return RunExport([this] { Report::WriteExportRows(*this); });
    }
};

// The print, HTML and export entries of a statistics report.
template <typename Report> struct StatisticsReportOutputs
{
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc)
    {
        if (document == nullptr)
            throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
        CReportsApp& reports = StatisticsReportsApp(app);
        Report data(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(reports));
        CReportPrintEmployeeStatisticsTableBase output(reports, data);
        output.m_relativeColumnWidths = ApplyWidthOverrides(
            data.DefaultPrintWidths(), ReadSettingText(app.GetSettings(), data.PrintWidthsKey(), u""));
        return output.Print(document, dc, attributeDc);
    }
    static int CreateHtml(qmt_app_api::CPluginApp& app)
    {
        CReportsApp& reports = StatisticsReportsApp(app);
        Report data(qmt_app_api::ReportOutputHtml, ReportHost::FromApp(reports));
        CReportHtmlEmployeeStatisticsTableBase output(reports, data);
        const std::u16string css = ReadSettingText(app.GetSettings(), data.GetPrefix() + "HtmlCSS", u"");
        if (!css.empty())
            output.SetReportStyleSheet(css);
        return output.Run();
    }
    static int Export(qmt_app_api::CPluginApp& app)
    {
        CStatisticsReportExport<Report> output(StatisticsReportsApp(app));
        return output.Run();
    }
};

} // namespace qmt_reports
