#pragma once
// CReportsExtraTextDlg: the resizable editor of a report's extra text, with
// the choice of printing it on each page (shown only when the report is
// printed). It comes back at the size it had when it was last closed, in
// any report ("ReportsExtraTextDlgLastSize").

#include <ResizeDialog.h>

#include <string>

namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

// Control ids of the editor's template.
enum ReportsExtraTextControl : int
{
    IDD_REPORTS_EXTRA_TEXT = 1512,
    IDC_EXTRA_TEXT_EDIT = 1022,
    IDC_EXTRA_TEXT_ON_EACH_PAGE_LABEL = 1333,
    IDC_EXTRA_TEXT_ON_EACH_PAGE = 1334,
};

class CReportsExtraTextDlg : public CResizeDialog
{
    Q_OBJECT
public:
    // text: with carriage-return and line-feed line breaks; hideOnEachPage:
    // the report is not printed, so the choice is not offered (and stays as
    // it was).
    CReportsExtraTextDlg(qmt_settings::ISettings* settings, std::u16string text, bool onEachPage,
                         bool hideOnEachPage, QWidget* parent = nullptr);

    // Runs the editor and stores its size; IDOK or IDCANCEL.
    int Run();

    std::u16string m_text;
    bool m_onEachPage;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    qmt_settings::ISettings* m_settings;
    bool m_hideOnEachPage;
};

// The key under which the editor keeps its size.
inline constexpr const char* kExtraTextDlgSizeKey = "ReportsExtraTextDlgLastSize";

} // namespace qmt_reports
