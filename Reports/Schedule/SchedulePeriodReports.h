#pragma once
// The schedule reports by period: each chooses its date range its own way
// and shares everything else (data, export, page) with the family.
//
// - month: a calendar month of a year;
// - quarter: a calendar quarter of a year;
// - half year: 1 January to 30 June or 1 July to 31 December of a year;
// - year: a calendar year;
// - special: two relative date expressions resolved against today;
// - misc: a free range of two dates.
//
// Stored values are checked: an index outside its table counts as the first
// (month, quarter, half), years are kept within 1601 ... 9999, and a range
// whose end lies before its start covers the start day alone. Without stored
// values each report covers the period that contains today.
//
// They are printed, written as HTML with the plan as images, and exported as
// tab-separated text, CSV or xlsx.

#include "ScheduleExport.h"
#include "ScheduleHtml.h"
#include "SchedulePages.h"
#include "SchedulePrint.h"
#include "ScheduleReportBase.h"

#include <ReportEntry.h>
#include <ReportTable.h>
#include <ReportsDynamicDateRangeBaseDialog.h>

namespace qmt_reports {

// The first and last day of the period `index` (counted from 0) of a year cut
// into periods of `months` months (1 month, 3 quarter, 6 half year, 12 year).
void SchedulePeriodRange(std::int32_t months, std::int32_t index, std::int32_t year, DayNumber& start,
                         DayNumber& end);

// A report whose period is an index into the periods of a year and a year
// (month, quarter, half year, year).
class CReportScheduleIndexedPeriodBase : public CReportScheduleBase
{
public:
    // months: the period's length; indexName: the key's name after the
    // prefix, null for the year report (no index).
    CReportScheduleIndexedPeriodBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host, const char* prefix,
                                     int titleStringId, std::int32_t months, const char* indexName);

    std::int32_t GetIndex() const { return m_index; }
    std::int32_t GetYear() const { return m_year; }

private:
    std::int32_t m_index = 0;
    std::int32_t m_year = 0;
};

class CReportScheduleMonthBase : public CReportScheduleIndexedPeriodBase
{
public:
    CReportScheduleMonthBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
};

class CReportScheduleQuarterBase : public CReportScheduleIndexedPeriodBase
{
public:
    CReportScheduleQuarterBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
};

class CReportScheduleHalfYearBase : public CReportScheduleIndexedPeriodBase
{
public:
    CReportScheduleHalfYearBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
};

class CReportScheduleYearBase : public CReportScheduleIndexedPeriodBase
{
public:
    CReportScheduleYearBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
};

// The two relative date expressions "ReportScheduleSpecialDynamicStartDate"
// and "...EndDate": an empty one keeps its day of the current month, one that
// cannot be resolved gives today.
class CReportScheduleSpecialBase : public CReportScheduleBase
{
public:
    CReportScheduleSpecialBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
};

// The dates "ReportScheduleMiscStartDate" and "...EndDate" (default: the
// current month).
class CReportScheduleMiscBase : public CReportScheduleBase
{
public:
    CReportScheduleMiscBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
};

// The export of a member: its data built for the export, then the export
// over it.
template <class Data> class TReportScheduleExport final : public Data, public CReportScheduleExportBase
{
public:
    explicit TReportScheduleExport(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)),
          CReportScheduleExportBase(static_cast<Data&>(*this), app)
    {
    }
    TReportScheduleExport(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                          const ReportResourceIds* ids)
        : Data(qmt_app_api::ReportOutputExport, host),
          CReportScheduleExportBase(static_cast<Data&>(*this), host.settings, resources, ids)
    {
    }
};

using CReportScheduleMonthExport = TReportScheduleExport<CReportScheduleMonthBase>;
using CReportScheduleQuarterExport = TReportScheduleExport<CReportScheduleQuarterBase>;
using CReportScheduleHalfYearExport = TReportScheduleExport<CReportScheduleHalfYearBase>;
using CReportScheduleYearExport = TReportScheduleExport<CReportScheduleYearBase>;
using CReportScheduleSpecialExport = TReportScheduleExport<CReportScheduleSpecialBase>;
using CReportScheduleMiscExport = TReportScheduleExport<CReportScheduleMiscBase>;

// What an indexed period page shows: the combo box's first string id and its
// entry count (0: no combo box), the index key's name and today's index.
struct SchedulePeriodPageKind
{
    int firstEntryString = 0;
    int entryCount = 0;
    const char* indexName = nullptr;
    std::int32_t months = 12;
};

// The settings page of the month, quarter, half-year and year reports: the
// shared schedule options, the period (combo box 1407) and the year (edit
// 1033 with its spin button 1034, 1601 to 9999).
class CReportSchedulePeriodDlg : public CReportScheduleBaseDlg
{
    Q_OBJECT
public:
    CReportSchedulePeriodDlg(qmt_app_api::CPluginApp& app, const ReportTableRow& row, int titleStringId,
                             const SchedulePeriodPageKind& kind);

    void LoadSettings() override;
    void SaveSettings() override;

    int m_index = 0;
    std::int32_t m_year = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    SchedulePeriodPageKind m_kind;
};

// Marks the keys every schedule report saves to the configuration file (the
// prefixed schedule options and the print and HTML image options); the
// period keys are not among them.
void AddScheduleReportSettingKeys(qmt_settings::ISettings& settings, const std::string& prefix);

// The plug-in's application object behind an output call (code 3 when the
// host hands in another).
CReportsApp& ScheduleReportsApp(qmt_app_api::CPluginApp& app);

template <class Export> int RunScheduleExport(qmt_app_api::CPluginApp& app)
{
    Export output(ScheduleReportsApp(app));
    return output.Run();
}

// The pages of the members.
class CReportScheduleMonthDlg final : public CReportSchedulePeriodDlg
{
public:
    explicit CReportScheduleMonthDlg(qmt_app_api::CPluginApp& app);
};
class CReportScheduleQuarterDlg final : public CReportSchedulePeriodDlg
{
public:
    explicit CReportScheduleQuarterDlg(qmt_app_api::CPluginApp& app);
};
class CReportScheduleHalfYearDlg final : public CReportSchedulePeriodDlg
{
public:
    explicit CReportScheduleHalfYearDlg(qmt_app_api::CPluginApp& app);
};
class CReportScheduleYearDlg final : public CReportSchedulePeriodDlg
{
public:
    explicit CReportScheduleYearDlg(qmt_app_api::CPluginApp& app);
};

// The special report's page: the shared options and the named relative
// ranges (combo box 1398); without a stored pair the current month
// ("m", "m+m-d"), or the first range when that is not offered.
class CReportScheduleSpecialDlg final : public CReportScheduleBaseDlg, public CReportsDynamicDateRangeBaseDialog
{
    Q_OBJECT
public:
    explicit CReportScheduleSpecialDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;

    int m_rangeIndex = -1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// The misc report's page: the shared options and the start and end dates
// (date edits 1062 and 1065), the current month until others are stored.
class CReportScheduleMiscDlg final : public CReportScheduleBaseDlg
{
    Q_OBJECT
public:
    explicit CReportScheduleMiscDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;

    DayNumber m_startDate = 0;
    DayNumber m_endDate = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

using CReportScheduleMonthHtml = TReportScheduleHtml<CReportScheduleMonthBase>;
using CReportScheduleQuarterHtml = TReportScheduleHtml<CReportScheduleQuarterBase>;
using CReportScheduleHalfYearHtml = TReportScheduleHtml<CReportScheduleHalfYearBase>;
using CReportScheduleYearHtml = TReportScheduleHtml<CReportScheduleYearBase>;
using CReportScheduleSpecialHtml = TReportScheduleHtml<CReportScheduleSpecialBase>;
using CReportScheduleMiscHtml = TReportScheduleHtml<CReportScheduleMiscBase>;

using CReportScheduleMonthPrint = TReportSchedulePrint<CReportScheduleMonthBase>;
using CReportScheduleQuarterPrint = TReportSchedulePrint<CReportScheduleQuarterBase>;
using CReportScheduleHalfYearPrint = TReportSchedulePrint<CReportScheduleHalfYearBase>;
using CReportScheduleYearPrint = TReportSchedulePrint<CReportScheduleYearBase>;
using CReportScheduleSpecialPrint = TReportSchedulePrint<CReportScheduleSpecialBase>;
using CReportScheduleMiscPrint = TReportSchedulePrint<CReportScheduleMiscBase>;

// The entries of the members: the row of the table, the print, the HTML, the
// export, the keys marked for saving and the page.
template <class PrintOutput, class HtmlOutput, class ExportOutput, class PageType, const char16_t* Identifier>
struct TReportSchedulePeriodEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(Identifier));
    using Page = PageType;

    static void MarkSettingKeys(qmt_settings::ISettings& settings)
    {
        AddScheduleReportSettingKeys(settings, Row.settingsPrefix);
    }
    static int Export(qmt_app_api::CPluginApp& app) { return RunScheduleExport<ExportOutput>(app); }
    static int CreateHtml(qmt_app_api::CPluginApp& app)
    {
        HtmlOutput output(ScheduleReportsApp(app));
        return output.Run();
    }
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc)
    {
        if (document == nullptr)
            return qmt_app_api::ReportResultUnexpectedFailure;
        return RunSchedulePrint(*document, dc, attributeDc, std::make_unique<PrintOutput>(ScheduleReportsApp(app)));
    }
};

inline constexpr char16_t kScheduleMonthId[] = u"VM6ReportScheduleMonth";
inline constexpr char16_t kScheduleQuarterId[] = u"VM6ReportScheduleQuarter";
inline constexpr char16_t kScheduleHalfYearId[] = u"VM6ReportScheduleHalfYear";
inline constexpr char16_t kScheduleYearId[] = u"VM6ReportScheduleYear";
inline constexpr char16_t kScheduleSpecialId[] = u"VM6ReportScheduleSpecial";
inline constexpr char16_t kScheduleMiscId[] = u"VM6ReportScheduleMisc";

using CReportScheduleMonthEntry =
    TReportSchedulePeriodEntry<CReportScheduleMonthPrint, CReportScheduleMonthHtml, CReportScheduleMonthExport, CReportScheduleMonthDlg, kScheduleMonthId>;
using CReportScheduleQuarterEntry =
    TReportSchedulePeriodEntry<CReportScheduleQuarterPrint, CReportScheduleQuarterHtml, CReportScheduleQuarterExport, CReportScheduleQuarterDlg, kScheduleQuarterId>;
using CReportScheduleHalfYearEntry =
    TReportSchedulePeriodEntry<CReportScheduleHalfYearPrint, CReportScheduleHalfYearHtml, CReportScheduleHalfYearExport, CReportScheduleHalfYearDlg, kScheduleHalfYearId>;
using CReportScheduleYearEntry =
    TReportSchedulePeriodEntry<CReportScheduleYearPrint, CReportScheduleYearHtml, CReportScheduleYearExport, CReportScheduleYearDlg, kScheduleYearId>;
using CReportScheduleSpecialEntry =
    TReportSchedulePeriodEntry<CReportScheduleSpecialPrint, CReportScheduleSpecialHtml, CReportScheduleSpecialExport, CReportScheduleSpecialDlg, kScheduleSpecialId>;
using CReportScheduleMiscEntry =
    TReportSchedulePeriodEntry<CReportScheduleMiscPrint, CReportScheduleMiscHtml, CReportScheduleMiscExport, CReportScheduleMiscDlg, kScheduleMiscId>;

} // namespace qmt_reports
