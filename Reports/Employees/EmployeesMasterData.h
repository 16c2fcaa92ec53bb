#pragma once
// The employee master data report: an information sheet per employee (names,
// personnel number, salutation, birthday, address, phones, e-mail, function,
// the custom fields in use and, when asked, the note). Print puts every
// employee on a page of its own, HTML writes a two-column table per
// employee, the export a row per employee with every custom field, the
// colours and the bold flag.

#include "EmployeeMasterDataKit.h"

#include <OrganizationOutputs.h>
#include <OrganizationPage.h>
#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintBase.h>

#include <array>
#include <string>
#include <vector>

namespace qmt_reports {

// One line of an employee's sheet; the label without a colon.
struct InformationRow
{
    std::u16string label;
    std::u16string value;
    bool bold = false;
};

class CReportEmployeesMasterDataBase : public CReportBase
{
public:
    CReportEmployeesMasterDataBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    // Appends the employee's lines: the twelve fixed ones (empty values
    // kept), a custom field when its name or value is not empty, the note
    // when shown. Answers the vector's size.
    std::size_t GetInformationRows(std::vector<InformationRow>& out, qmt_data::IEmployee* employee) const;

    bool GetShowNote() const { return m_showNote; }
    const std::vector<qmt_data::IEmployee*>& GetVisibleEmployees() const { return m_visibleEmployees; }

private:
    bool m_showNote = true;
    std::vector<qmt_data::IEmployee*> m_visibleEmployees;
};

class CReportEmployeesMasterDataExport final : public TReportExportOf<CReportEmployeesMasterDataBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;
};

class CReportEmployeesMasterDataHtml final : public TReportHtmlOf<CReportEmployeesMasterDataBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;
};

class CReportEmployeesMasterDataPrint final : public CReportEmployeesMasterDataBase, public CReportPrintBase
{
public:
    explicit CReportEmployeesMasterDataPrint(CReportsApp& app);
    CReportEmployeesMasterDataPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                    const ReportResourceIds* ids, PrintSession session);

    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return CReportEmployeesMasterDataBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;

    // Left, top, right, bottom in tenths of a millimetre.
    using Padding = std::array<int, 4>;
    const Padding& GetLabelPadding() const { return m_labelPadding; }
    const Padding& GetValuePadding() const { return m_valuePadding; }

private:
    // The padding settings over the defaults.
    void LoadPaddings();

    Padding m_labelPadding{0, 0, 0, 20};
    Padding m_valuePadding{20, 0, 0, 20};
};

class CReportEmployeesMasterDataDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportEmployeesMasterDataDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    bool m_showNote = true;
};

// The padding with the first values (at most four) of the comma-separated
// text put in place of its own; a piece that is no number reads as 0.
CReportEmployeesMasterDataPrint::Padding ApplyPaddingOverride(CReportEmployeesMasterDataPrint::Padding padding,
                                                              std::u16string_view text);

struct CReportEmployeesMasterDataEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportEmployeesMasterData"));
    using Page = CReportEmployeesMasterDataDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
