/*
 * Keeps the print orientation as a button index of 0 or 1 in the dialog and as 1 or 2 in settings,
 * with Load and Save shifting by one.
 */
#include "ReportPrinterOrientationDlg.h"

#include <qmt_settings.h>

namespace qmt_reports {

CReportPrinterOrientationDlg::CReportPrinterOrientationDlg(int defaultOrientation)
    : CDialog(IDD_REPORT_PRINTER_ORIENTATION), m_index(defaultOrientation == 2 ? 1 : 0)
{
}

void CReportPrinterOrientationDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Radio(dx, IDC_ORIENTATION_PORTRAIT, m_index);
    // An index other than landscape becomes portrait, so Save writes just 1 or 2.
    if (dx.IsSaving() && m_index != 1)
        m_index = 0;
}

void CReportPrinterOrientationDlg::Load(qmt_settings::ISettings* settings, const std::string& key)
{
    if (settings != nullptr) {
        const int stored = settings->GetSetting(key.c_str(), true)->GetInt(m_index + 1);
        if (stored == 1 || stored == 2)
            m_index = stored - 1;
    }
    UpdateData(false);
}

void CReportPrinterOrientationDlg::Save(qmt_settings::ISettings* settings, const std::string& key)
{
    // Must precede the write, which takes m_index and not the buttons.
    UpdateData(true);
    if (settings != nullptr)
        settings->SetInt(key.c_str(), m_index + 1);
}

} // namespace qmt_reports
