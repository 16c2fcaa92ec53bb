#pragma once
// CReportPrinterOrientationDlg: the small options dialog that a report's
// page embeds for print, with the paper orientation as two radio buttons
// (portrait, landscape). It stands for the report's orientation setting,
// which the registration record hands to the host before printing.

#include <Dialog.h>

#include <string>

namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

enum ReportPrinterOrientationControl : int
{
    IDD_REPORT_PRINTER_ORIENTATION = 30869,
    IDC_ORIENTATION_PORTRAIT = 1011, // the landscape button follows as 1012
};

class CReportPrinterOrientationDlg : public CDialog
{
    Q_OBJECT
public:
    // orientation: the report's default, 1 portrait or 2 landscape.
    explicit CReportPrinterOrientationDlg(int defaultOrientation);

    // Index = the stored orientation (default: the current index + 1) - 1,
    // then into the buttons. An orientation other than 1 or 2 keeps the
    // current index.
    void Load(qmt_settings::ISettings* settings, const std::string& key);
    // From the buttons, then index + 1 under the key.
    void Save(qmt_settings::ISettings* settings, const std::string& key);

    // 0 portrait, 1 landscape.
    int m_index;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

} // namespace qmt_reports
