/*
 * Keeps the entries in a vector and shows them row by row in the list widget, so that a row number
 * is also an index into the vector. Opening the dialog looks up the list and fills it, and each
 * refill or change of the current row sets the buttons anew. A deletion runs on a copy of the
 * entries, which replaces them only after the remove function succeeds.
 */
#include "ExampleListDlg.h"

#include <QListWidget>
#include <QtText.h>

namespace example_staff {

CExampleListDlg::CExampleListDlg(std::vector<std::u16string> entries, bool readOnly, RemoveFunction remove,
                                 QWidget* parent)
    : CDialog(TemplateId, parent), m_entries(std::move(entries)), m_readOnly(readOnly), m_remove(std::move(remove))
{
    OnCommand(DeleteId, BN_CLICKED, [this] { OnDelete(); });
}

bool CExampleListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list = Control<QListWidget>(ListId);
    if (m_list != nullptr)
        connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    FillList(0);
    return true;
}

void CExampleListDlg::FillList(int selectIndex)
{
    if (m_list == nullptr)
        return;
    m_list->clear();
    for (const std::u16string& entry : m_entries)
        m_list->addItem(qmt_platform::ToQString(entry));
    if (!m_entries.empty())
        m_list->setCurrentRow(selectIndex);
    // An empty list sets no current row, so the buttons cannot rely on the row signal alone.
    UpdateButtons();
}

int CExampleListDlg::SelectedIndex() const
{
    return m_list ? m_list->currentRow() : -1;
}

void CExampleListDlg::UpdateButtons()
{
    const ListButtons buttons = ListButtonStates(m_readOnly, static_cast<int>(m_entries.size()), SelectedIndex());
    for (const auto& [id, enabled] : {std::pair{NewId, buttons.create}, std::pair{EditId, buttons.edit},
                                      std::pair{DeleteId, buttons.remove}, std::pair{SortId, buttons.sort}}) {
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(enabled);
    }
}

void CExampleListDlg::OnDelete()
{
    const int selected = SelectedIndex();
    if (selected < 0 || !m_remove)
        return;
    const int countBefore = static_cast<int>(m_entries.size());
    // The remove function may change its vector and still fail; the copy keeps the entries in step
    // with the rows shown.
    std::vector<std::u16string> entries = m_entries;
    if (!m_remove(selected, entries))
        return;
    m_entries = std::move(entries);
    FillList(SelectionAfterDeletion(selected, countBefore));
}

} // namespace example_staff
