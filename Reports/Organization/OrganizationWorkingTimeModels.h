#pragma once
// The working-time models report: each model as a short list of labelled
// values (name, basic type, the hours the type defines, the daily hours, the
// hours per weekday or the working days, whether holidays are subtracted).
// Print and HTML give one two-column table a model; the export one row a
// model with the day values Monday to Sunday, then holidays.

#include "OrganizationOutputs.h"
#include "OrganizationPage.h"

#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintBase.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IWorkingTimeModel;
class IWorkingTimeModels;
} // namespace qmt_data

namespace qmt_reports {

// The models (without the hidden ones when asked) by position, then name
// ignoring case in the locale of "LocaleName", then id.
std::vector<qmt_data::IWorkingTimeModel*> CollectWorkingTimeModels(qmt_data::IWorkingTimeModels* models,
                                                                   bool excludeHidden);

class CReportOrganizationWorkingTimeModelsBase : public CReportBase
{
public:
    CReportOrganizationWorkingTimeModelsBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    const std::vector<qmt_data::IWorkingTimeModel*>& GetModels() const { return m_models; }

    // The basic type's name; empty for a type the report does not know.
    std::u16string FormatBasicType(std::int32_t basicType) const;
    // (label, value) pairs: name, type, then the entries of the type (none
    // for type 0 or an unknown type); weekdays from the user's first day of
    // the week.
    std::vector<std::pair<std::u16string, std::u16string>> DescribeWorkingTimeModel(
        qmt_data::IWorkingTimeModel& model) const;

private:
    std::vector<qmt_data::IWorkingTimeModel*> m_models;
};

class CReportOrganizationWorkingTimeModelsExport final
    : public TReportExportOf<CReportOrganizationWorkingTimeModelsBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;
};

class CReportOrganizationWorkingTimeModelsHtml final
    : public TReportHtmlOf<CReportOrganizationWorkingTimeModelsBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;
    static const char16_t* const kDefaultStyleSheet;

private:
    using CReportOrganizationWorkingTimeModelsBase::LoadResourceString;
};

class CReportOrganizationWorkingTimeModelsPrint final : public CReportOrganizationWorkingTimeModelsBase,
                                                        public CReportPrintBase
{
public:
    explicit CReportOrganizationWorkingTimeModelsPrint(CReportsApp& app);
    CReportOrganizationWorkingTimeModelsPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                              const ReportResourceIds* ids, PrintSession session);

    // One table a model, one below the other; a table that does not fit
    // below the one before starts on a new page.
    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return CReportOrganizationWorkingTimeModelsBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;

    // Left, top, right, bottom.
    using Padding = std::array<int, 4>;
    const Padding& GetLabelPadding() const { return m_labelPadding; }
    const Padding& GetValuePadding() const { return m_valuePadding; }

private:
    using CReportOrganizationWorkingTimeModelsBase::LoadResourceString;
    void LoadLayout();

    Padding m_labelPadding{0, 0, 0, 20};
    Padding m_valuePadding{20, 0, 0, 20};
    std::int32_t m_tableSpacing = 200;
};

// The first values (at most four) of a comma-separated list in place of the
// padding's own (left, top, right, bottom); a piece that is no number keeps
// its value.
CReportOrganizationWorkingTimeModelsPrint::Padding ApplyCellPadding(CReportOrganizationWorkingTimeModelsPrint::Padding padding,
                                                                    std::u16string_view text);

// The page: the common controls only.
class CReportOrganizationWorkingTimeModelsDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportOrganizationWorkingTimeModelsDlg(qmt_app_api::CPluginApp& app);
};

struct CReportOrganizationWorkingTimeModelsEntry
{
    static constexpr ReportTableRow Row =
        kReportTable.at(ReportRowIndex(u"VM6ReportOrganizationWorkingTimeModels"));
    using Page = CReportOrganizationWorkingTimeModelsDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
