#include "ImportListDlgs.h"

#include "ImportPageModel.h"

#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <QtText.h>
#include <ResourceLibrary.h>

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace qmt_import {
namespace {

constexpr int ErrorColumnStringIds[] = {42250, 42251, 42252, 42253};
constexpr int IconSize = 32;

} // namespace

CImportListDlg::CImportListDlg(int templateId, qmt_settings::ISettings* settings, const char* sizeKey,
                               QWidget* parent)
    : CResizeDialog((qmt_controls::RegisterControlClasses(), templateId), parent), m_settings(settings),
      m_sizeKey(sizeKey)
{
}

int CImportListDlg::Run()
{
    const int result = DoModal();
    StoreSize(m_settings, m_sizeKey);
    return result;
}

bool CImportListDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, m_sizeKey);
    auto* list = Control<CCustomListCtrl>(ListControl);
    if (list == nullptr)
        return true;
    list->setUpdatesEnabled(false);
    list->DeleteAllColumns();
    for (std::size_t column = 0; column < m_captions.size(); ++column)
        list->InsertColumn(list->GetColumnCount(), qmt_platform::ToQString(m_captions[column]),
                           column == 0 ? Qt::AlignRight : Qt::AlignLeft, 100);
    for (const std::vector<std::u16string>& texts : m_rows) {
        const int row = list->InsertItem(list->GetItemCount());
        const std::size_t columns = std::min(texts.size(), m_captions.size());
        for (std::size_t column = 0; column < columns; ++column)
            list->SetItemText(row, static_cast<int>(column) + 1, qmt_platform::ToQString(texts[column]));
    }
    list->AutoSizeColumns();
    list->setUpdatesEnabled(true);
    list->update();
    return true;
}

CImportPreviewDlg::CImportPreviewDlg(qmt_settings::ISettings* settings, QWidget* parent)
    : CImportListDlg(TemplateId, settings, SizeKey, parent)
{
}

CImportErrorDlg::CImportErrorDlg(qmt_settings::ISettings* settings, const std::vector<ImportError>& errors,
                                 QWidget* parent)
    : CImportListDlg(TemplateId, settings, SizeKey, parent)
{
    for (int stringId : ErrorColumnStringIds)
        m_captions.push_back(qmt_platform::FromQString(qmt_platform::LoadResString(stringId)));
    m_rows = ErrorListRows(errors, [](int stringId) {
        return qmt_platform::FromQString(qmt_platform::LoadResString(stringId));
    });
}

bool CImportErrorDlg::OnInitDialog()
{
    CImportListDlg::OnInitDialog();
    if (auto* icon = Control<QLabel>(IconControl))
        icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(IconSize, IconSize));
    return true;
}

void ShowImportErrors(qmt_settings::ISettings* settings, const std::vector<ImportError>& errors)
{
    CImportErrorDlg dialog(settings, errors);
    dialog.Run();
}

} // namespace qmt_import
