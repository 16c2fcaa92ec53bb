/*
 * Lets the user edit a text and a flag in a modal dialog. The constructor takes both by value,
 * DoDataExchange moves them between the members and the controls, and the caller reads the members
 * after Run. The size is restored in OnInitDialog and stored once the modal loop has ended.
 */
#include "ReportsExtraTextDlg.h"

#include "ReportPageRules.h"

#include <QWidget>
#include <utility>

namespace qmt_reports {

CReportsExtraTextDlg::CReportsExtraTextDlg(qmt_settings::ISettings* settings, std::u16string text,
                                           bool onEachPage, bool hideOnEachPage, QWidget* parent)
    : CResizeDialog(IDD_REPORTS_EXTRA_TEXT, parent), m_text(std::move(text)), m_onEachPage(onEachPage),
      m_settings(settings), m_hideOnEachPage(hideOnEachPage)
{
}

bool CReportsExtraTextDlg::OnInitDialog()
{
    const bool result = CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, kExtraTextDlgSizeKey);
    for (int id : {IDC_EXTRA_TEXT_ON_EACH_PAGE_LABEL, IDC_EXTRA_TEXT_ON_EACH_PAGE})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(!m_hideOnEachPage);
    return result;
}

void CReportsExtraTextDlg::DoDataExchange(CDataExchange& dx)
{
    // The member keeps carriage returns and line feeds; the edit shows line
    // feeds alone.
    std::u16string shown;
    // The text "a\r\nb" is shown as "a\nb"; on saving, ToEditorLineBreaks converts the edited text
    // before it reaches m_text.
    if (!dx.IsSaving())
        for (char16_t c : m_text)
            if (c != u'\r')
                shown.push_back(c);
    DDX_Text(dx, IDC_EXTRA_TEXT_EDIT, shown);
    if (dx.IsSaving())
        m_text = ToEditorLineBreaks(shown);
    if (!m_hideOnEachPage)
        DDX_Check(dx, IDC_EXTRA_TEXT_ON_EACH_PAGE, m_onEachPage);
}

int CReportsExtraTextDlg::Run()
{
    const int result = DoModal();
    // The result is not tested first, so a cancelled dialog stores its size too.
    StoreSize(m_settings, kExtraTextDlgSizeKey);
    return result;
}

} // namespace qmt_reports
