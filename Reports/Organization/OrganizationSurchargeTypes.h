#pragma once
// The surcharge types report: name, the time of day the surcharge applies,
// the weekdays it applies on (or the one date it is bound to) and its
// holiday rule. Printed, as an HTML page and exported as a table.
// CollectSurchargeTypes gives the surcharge types in the order every report
// lists them.

#include "OrganizationOutputs.h"
#include "OrganizationPage.h"

#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintTableBase.h>

#include <string>
#include <vector>

namespace qmt_data {
class ISurchargeType;
class ISurchargeTypes;
} // namespace qmt_data

namespace qmt_reports {

// Appends the surcharge types (without the hidden ones when asked) by
// position, then name ignoring case in the locale of "LocaleName", then id;
// answers how many it appended.
std::size_t CollectSurchargeTypes(qmt_data::ISurchargeTypes* surchargeTypes,
                                  std::vector<qmt_data::ISurchargeType*>& out, bool excludeHidden);

class CReportOrganizationSurchargeTypesBase : public CReportBase
{
public:
    CReportOrganizationSurchargeTypesBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    const std::vector<qmt_data::ISurchargeType*>& GetSurchargeTypes() const { return m_surchargeTypes; }
    // Rules 0 to 2 their texts; any other rule an empty text.
    std::u16string FormatHolidayRule(qmt_data::ISurchargeType& surchargeType) const;

    // One line of print and HTML: the name, start and end in the user's time
    // format, and either the seven weekday cells from the user's first day
    // of the week (the weekday's name where the surcharge applies) or the
    // date; then the holiday rule.
    struct Line
    {
        std::u16string name;
        std::u16string start;
        std::u16string end;
        std::vector<std::u16string> weekdays; // empty when the type has a date
        std::u16string date;
        std::u16string holidayRule;
    };
    std::vector<Line> Lines() const;

private:
    std::vector<qmt_data::ISurchargeType*> m_surchargeTypes;
};

class CReportOrganizationSurchargeTypesExport final
    : public TReportExportOf<CReportOrganizationSurchargeTypesBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;
};

class CReportOrganizationSurchargeTypesHtml final
    : public TReportHtmlOf<CReportOrganizationSurchargeTypesBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;

private:
    using CReportOrganizationSurchargeTypesBase::LoadResourceString;
};

class CReportOrganizationSurchargeTypesPrint final : public CReportOrganizationSurchargeTypesBase,
                                                     public CReportPrintTableBase
{
public:
    explicit CReportOrganizationSurchargeTypesPrint(CReportsApp& app);
    CReportOrganizationSurchargeTypesPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                           const ReportResourceIds* ids, PrintSession session);

    std::u16string GetTitle() override { return CReportOrganizationSurchargeTypesBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override;

private:
    using CReportOrganizationSurchargeTypesBase::LoadResourceString;
    void LoadColumnWidths();
};

// The page: the common controls only.
class CReportOrganizationSurchargeTypesDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportOrganizationSurchargeTypesDlg(qmt_app_api::CPluginApp& app);
};

struct CReportOrganizationSurchargeTypesEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportOrganizationSurchargeTypes"));
    using Page = CReportOrganizationSurchargeTypesDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
