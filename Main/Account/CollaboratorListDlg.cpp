/*
 * Shared behaviour of the collaborator lists: it connects the widget's signals to the virtual
 * hooks and keeps columns, sort order and selection in step. A derived dialog calls SetupColumns
 * before header clicks can be handled, since they are resolved through m_columns, and supplies the
 * rows in FillList. Each list item carries its collaborator record as untyped data, which is how a
 * selection becomes an id and an id becomes a selection.
 */
#include "CollaboratorListDlg.h"

#include <CustomListCtrl.h>
#include <QHeaderView>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

namespace {

constexpr const char16_t* kNameFormat = u"%{name}";
// The list and the buttons that the templates of both dialogs (1520 and 1405)
// hold under the same ids.
constexpr int kListId = 1019;
constexpr int kEditId = 1022;
constexpr int kFindId = 1023;

} // namespace

using namespace qmt_account;

CCollaboratorListDlg::CCollaboratorListDlg(int templateId, qmt_settings::ISettings* settings,
                                           const ListTraits& traits, QWidget* parent)
    : CResizeDialog(templateId, parent), m_settings(settings), m_traits(traits)
{
    LoadUserNameFormat(settings, traits.nameFormatKey, kNameFormat, m_nameFormat);
    m_list = Control<CCustomListCtrl>(kListId);
    if (m_list != nullptr) {
        m_list->SetGridLines(true);
        // Selection changes made while the list is being filled are ignored, so a derived class
        // that sets m_filling must call UpdateButtons itself afterwards.
        connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (!m_filling)
                UpdateButtons();
        });
        connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
            if (QWidget* edit = GetDlgItem(kEditId); edit != nullptr && edit->isEnabled())
                OnEdit();
        });
        connect(m_list->header(), &QHeaderView::sectionClicked, this,
                [this](int section) { OnColumnClick(section); });
    }
    OnCommand(kFindId, BN_CLICKED, [this] { OnFind(); });
}

void CCollaboratorListDlg::SetupColumns()
{
    m_columns = m_settings ? m_traits.visibleColumns(*m_settings) : m_traits.defaultColumns;
    ShowListColumns(m_list, m_columns, m_traits.headerStringId, m_traits.idColumn);
    if (m_settings != nullptr)
        RestoreListSort(*m_settings, m_traits.sort, m_columns, m_list);
}

qmt_rest_api::IApiScheduleCollaborator* CCollaboratorListDlg::SelectedRecord() const
{
    // The cast holds only if FillList stores exactly this pointer type as item data.
    return static_cast<qmt_rest_api::IApiScheduleCollaborator*>(SelectedListData(m_list));
}

std::int32_t CCollaboratorListDlg::SelectedId() const
{
    qmt_rest_api::IApiScheduleCollaborator* record = SelectedRecord();
    return record ? record->GetID() : -1;
}

// An id that is not among the rows leaves the selection alone, but the buttons are still
// refreshed.
void CCollaboratorListDlg::SelectId(std::int32_t id)
{
    for (const CollaboratorRow& row : m_rows)
        if (row.id == id && m_list != nullptr)
            m_list->SelectItemByData(row.data);
    UpdateButtons();
}

void CCollaboratorListDlg::OnColumnClick(int position)
{
    // The selected id is read before the list is rebuilt, so the same collaborator can be selected
    // again in the new order.
    if (ClickListColumn(m_settings, m_traits.sort, m_columns, position, m_list))
        FillList(SelectedId());
}

void CCollaboratorListDlg::Find(const std::u16string& text)
{
    // Kept even when nothing matches, so that OnFind offers it again.
    m_lastSearch = text;
    if (SelectNextListMatch(m_list, text))
        UpdateButtons();
}

void CCollaboratorListDlg::OnFind()
{
    std::u16string text = m_lastSearch;
    if (AskListSearchText(this, text))
        Find(text);
}
