#include "OrganizationPage.h"

#include <ControlHelpers.h>
#include <ReportBase.h>
#include <qmt_settings.h>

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

// The colours check stands in the templates of the leave types and the shift
// types pages alike.
[[maybe_unused]] constexpr int kLeaveTypesTemplateId = 30892;
[[maybe_unused]] constexpr int kShiftTypesTemplateId = 30893;

void COrganizationColorsPage::DoDataExchange(CDataExchange& dx)
{
    COrganizationPage::DoDataExchange(dx);
    DDX_Check(dx, 1340, m_colors);
}

void COrganizationColorsPage::LoadSettings()
{
    m_colors = ReadSettingFlag(Settings(), Key("Colors"), m_colors);
    COrganizationPage::LoadSettings();
}

void COrganizationColorsPage::SaveSettings()
{
    if (Settings() == nullptr)
        return;
    COrganizationPage::SaveSettings();
    Settings()->SetBool(Key("Colors").c_str(), m_colors);
}

} // namespace qmt_reports
