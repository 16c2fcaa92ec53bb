#include "OrganizationPage.h"

#include <ControlHelpers.h>

namespace qmt_reports {

COrganizationPage::COrganizationPage(qmt_app_api::CPluginApp& app, const ReportTableRow& row, int titleStringId)
    // The templates hold the numeric edits: their classes are known before
    // the page is built from one.
    : CReportsChildBaseDlg((qmt_controls::RegisterControlClasses(), row.pageTemplateId), app, row.settingsPrefix,
                           titleStringId),
      m_row(row)
{
}

bool COrganizationPage::OnInitDialog()
{
    const bool result = CReportsChildBaseDlg::OnInitDialog();
    m_orientation = new CReportPrinterOrientationDlg(m_row.orientation);
    EmbedPrintOptions(m_orientation);
    return result;
}

void COrganizationPage::LoadSettings()
{
    if (m_orientation)
        m_orientation->Load(Settings(), PrinterOrientationKey(m_row));
    UpdateDataAll(false);
    UpdateControls();
}

void COrganizationPage::SaveSettings()
{
    if (Settings() == nullptr)
        return;
    UpdateDataAll(true);
    if (m_orientation)
        m_orientation->Save(Settings(), PrinterOrientationKey(m_row));
}

} // namespace qmt_reports
