/*
 * Shows setting pages in a tree and carries them from creation to saving. OnInitDialog creates the
 * pages from the records and passes on the name of the page shown last; m_pages then ties each
 * page window to its record. CurrentRecord uses that tie to find the record of the visible page,
 * which done stores by name. The two derived dialogs supply only a template and their own setting
 * keys.
 */
#include "SettingSetsDlg.h"

#include <PlanSettings.h>
#include <QTreeWidget>
#include <qmt_settings.h>

namespace vm_filters {

// The records are held as plain pointers and never deleted here, so they must outlive the dialog.
CSettingSetsDlg::CSettingSetsDlg(int templateId, std::vector<qmt_app_api::SettingSetRegistration*> records,
                                 qmt_settings::ISettings* settings, Keys keys, QWidget* parent)
    : CTreeParentDialog(templateId, parent), m_records(std::move(records)), m_settings(settings), m_keys(keys)
{
}

bool CSettingSetsDlg::OnInitDialog()
{
    CTreeParentDialog::OnInitDialog();
    const std::u16string last = qmt_plan::settings_detail::ReadString(m_settings, m_keys.lastPage, u"");
    QWidget* selected = nullptr;
    m_pages = CreateSettingPages(*this, m_records, last, selected);
    FillTree(selected);
    if (QWidget* tree = GetDlgItem(TreeId))
        tree->setFocus();
    return true;
}

qmt_app_api::SettingSetRegistration* CSettingSetsDlg::CurrentRecord() const
{
    QWidget* current = CurrentPage();
    for (const auto& page : m_pages)
        if (current != nullptr && page.window == current)
            return page.record;
    return nullptr;
}

void CSettingSetsDlg::OnOK()
{
    // Asking and saving are separate passes. If the second of three pages refuses, the third is
    // not asked and the first has not saved anything yet.
    for (const auto& page : m_pages)
        if (!CHostPage(page.window).MayRun())
            return; // the page told the user why
    for (const auto& page : m_pages)
        CHostPage(page.window).Save();
    EndDialog(1);
}

// The result is not looked at, so a cancelled dialog remembers its page just as one closed with OK
// does.
void CSettingSetsDlg::done(int result)
{
    // A folder item carries no page: the remembered page stays as it was.
    if (m_settings != nullptr && qmt_plan::settings_detail::ReadBool(m_settings, m_keys.rememberLastPage, true)) {
        if (qmt_app_api::SettingSetRegistration* record = CurrentRecord())
            m_settings->SetString(m_keys.lastPage, FixedText(record->name, std::size(record->name)).c_str());
    }
    CTreeParentDialog::done(result);
}

// Keys stores bare pointers; string literals suit it because they live as long as the program.
CViewSettingsDlg::CViewSettingsDlg(std::vector<qmt_app_api::SettingSetRegistration*> records,
                                   qmt_settings::ISettings* settings, QWidget* parent)
    : CSettingSetsDlg(TemplateId, std::move(records), settings,
                      {"ViewSettingsDlgLastChildWindow", "ViewSettingsDlgRememberLastChildWindow"}, parent)
{
}

CReportsSettingsDlg::CReportsSettingsDlg(std::vector<qmt_app_api::SettingSetRegistration*> records,
                                         qmt_settings::ISettings* settings, QWidget* parent)
    : CSettingSetsDlg(TemplateId, std::move(records), settings,
                      {"ReportsSettingsDlgLastChildWindow", "ReportsSettingsDlgRememberLastChildWindow"}, parent)
{
}

} // namespace vm_filters
