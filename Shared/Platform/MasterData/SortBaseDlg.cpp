/*
 * Runs the dialog in which a list of items gets a new order. OnInitDialog looks up the list, lets
 * the derived class fill it through FillList and then sets the buttons. The list itself holds the
 * working order: each row carries the caller's pointer as item data, the move and sort handlers
 * rearrange rows, and EntryData reads the pointers back from top to bottom. A derived class hands
 * its store result to EndAfterStore, which decides whether the dialog closes.
 */
#include "SortBaseDlg.h"

#include <Collation.h>
#include <ControlHelpers.h>
#include <CustomDragListBox.h>
#include <DialogHelpers.h>
#include <QtText.h>
#include <SortOrder.h>
#include <algorithm>
#include <qmt_settings.h>
#include <QAbstractButton>
#include <ResourceImages.h>

namespace qmt_masterdata {

CSortBaseDlg::CSortBaseDlg(qmt_settings::ISettings* settings, QWidget* parent)
    : CResizeDialog(qmt_controls::TemplateWithControls(TemplateId), parent), m_settings(settings)
{
    OnCommand(SortByNameId, BN_CLICKED, [this] { OnSortByName(); });
    OnCommand(MoveUpId, BN_CLICKED, [this] { OnMoveUp(); });
    OnCommand(MoveDownId, BN_CLICKED, [this] { OnMoveDown(); });
    // A drag or an Alt-key move in the list.
    OnCommand(ListId, qmt_controls::DLN_ORDERCHANGED, [this] { UpdateButtons(); });
}

bool CSortBaseDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    // The size key and the label text must be set by now: this line reads the key, and the next
    // one puts the text into the label.
    RestoreSize(m_settings, m_sizeKey.c_str());
    UpdateData(false);
    m_list = Control<CCustomDragListBox>(ListId);
    if (m_list != nullptr)
        connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    const std::pair<int, int> icons[] = {{SortByNameId, SortByNameIconId}, {MoveUpId, MoveUpIconId},
                                         {MoveDownId, MoveDownIconId}};
    for (const auto& [control, icon] : icons)
        qmt_platform::SetButtonIcon(Control<QAbstractButton>(control), icon);
    // The list pointer has to be looked up before this call, because AddEntry and SelectIndex do
    // nothing while it is null. The buttons come last, since their state depends on the row count
    // and the selection.
    FillList();
    UpdateButtons();
    return true;
}

void CSortBaseDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, LabelId, m_labelText);
}

void CSortBaseDlg::done(int code)
{
    // The size is stored for each result code, so a cancelled dialog keeps its new size too.
    StoreSize(m_settings, m_sizeKey.c_str());
    CResizeDialog::done(code);
}

void CSortBaseDlg::EndAfterStore(int result)
{
    // A negative result means there was nothing to store, which counts as success here and does
    // not go through ReactToSortResult.
    if (result < 0) {
        EndDialog(qmt_platform::IDOK);
        return;
    }
    const SortReaction reaction = ReactToSortResult(result);
    if (reaction.end)
        EndDialog(reaction.endCode);
}

void CSortBaseDlg::AddEntry(const std::u16string& text, void* data)
{
    if (m_list == nullptr)
        return;
    m_list->AddString(qmt_platform::ToQString(text), reinterpret_cast<quintptr>(data));
}

std::vector<void*> CSortBaseDlg::EntryData() const
{
    std::vector<void*> data;
    if (m_list == nullptr)
        return data;
    for (int row = 0; row < m_list->GetCount(); ++row)
        data.push_back(reinterpret_cast<void*>(static_cast<quintptr>(m_list->GetItemData(row))));
    return data;
}

int CSortBaseDlg::SelectedIndex() const
{
    return m_list != nullptr ? m_list->GetCurSel() : -1;
}

void CSortBaseDlg::SelectIndex(int index)
{
    if (m_list != nullptr && index >= 0 && index < m_list->GetCount())
        m_list->SetCurSel(index);
}

void CSortBaseDlg::UpdateButtons()
{
    // The focus is noted before buttons are disabled, because Qt moves it away from a widget that
    // becomes disabled.
    QWidget* focused = focusWidget();
    const int count = m_list != nullptr ? m_list->GetCount() : 0;
    const int selected = SelectedIndex();
    // With three rows and row 0 selected, sorting and moving down are enabled and moving up is
    // not. Without a selection the index is -1, which would pass the test against count - 1, so
    // moving down also asks for selected >= 0.
    const std::pair<int, bool> states[] = {
        {SortByNameId, count > 1},
        {MoveUpId, selected > 0},
        {MoveDownId, selected >= 0 && selected < count - 1},
    };
    for (const auto& [id, enabled] : states) {
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(enabled);
    }
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDCANCEL, focused);
}

void CSortBaseDlg::OnMoveUp()
{
    const int selected = SelectedIndex();
    // An index above 0 also proves that the list exists, since SelectedIndex gives -1 without one.
    if (selected > 0) {
        m_list->MoveItem(selected, selected - 1);
        m_list->SetCurSel(selected - 1);
    }
    UpdateButtons();
}

void CSortBaseDlg::OnMoveDown()
{
    const int selected = SelectedIndex();
    if (selected >= 0)
        m_list->MoveItemDown(selected);
    UpdateButtons();
}

void CSortBaseDlg::OnSortByName()
{
    if (m_list == nullptr)
        return;
    std::u16string locale;
    if (m_settings != nullptr) {
        const char16_t* value = m_settings->GetSetting("LocaleName", true)->GetString(u"");
        locale = value != nullptr ? value : u"";
    }
    struct Entry
    {
        std::u16string text;
        qulonglong data;
    };
    // Text and data are copied out as pairs before the list is cleared, so each pointer stays with
    // its own text.
    std::vector<Entry> entries;
    for (int row = 0; row < m_list->GetCount(); ++row)
        entries.push_back({qmt_platform::FromQString(m_list->GetText(row)), m_list->GetItemData(row)});
    // The stable sort leaves entries that compare equal, such as two differing only in case, in
    // the order the user gave them. An empty locale name is passed on as null.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        return qmt_collation::CompareIgnoreCase(locale.empty() ? nullptr : locale.c_str(), a.text, b.text) < 0;
    });
    m_list->clear();
    for (const Entry& entry : entries)
        m_list->AddString(qmt_platform::ToQString(entry.text), entry.data);
    m_list->SetCurSel(0);
    UpdateButtons();
}

} // namespace qmt_masterdata
