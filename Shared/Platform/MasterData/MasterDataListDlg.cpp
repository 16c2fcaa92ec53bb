/*
 * Runs the list dialog of one kind of item: buttons, menu entries and double clicks lead to
 * handlers that open a dialog or post a deletion, and then refill the list. FillList rebuilds
 * m_entries and the visible rows together, because a row number serves as the index into
 * m_entries. The entries hold plain item pointers that go stale once a service answer is applied,
 * so handlers take the name or index they need beforehand. The derived class supplies the entries,
 * the item and sort dialogs and the in-use check.
 */
#include "MasterDataListDlg.h"

#include <DialogHelpers.h>
#include <ItemEditor.h>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QtText.h>
#include <Questions.h>
#include <RequestResults.h>
#include <ResourceImages.h>
#include <ResourceLibrary.h>
#include <WaitCursor.h>
#include <algorithm>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

namespace qmt_masterdata {

namespace {

std::u16string SettingText(qmt_settings::ISettings* settings, const char* key, const char16_t* defaultValue)
{
    if (settings == nullptr)
        return defaultValue;
    // GetString may hand back null, from which no string can be built, so null becomes an empty
    // text.
    const char16_t* value = settings->GetSetting(key, true)->GetString(defaultValue);
    return value != nullptr ? value : u"";
}

bool SettingFlag(qmt_settings::ISettings* settings, const char* key, bool defaultValue)
{
    return settings != nullptr ? settings->GetSetting(key, true)->GetBool(defaultValue) : defaultValue;
}

} // namespace

std::u16string ListLocale(qmt_settings::ISettings* settings)
{
    return SettingText(settings, "LocaleName", u"");
}

std::u16string ListDisplayTemplate(qmt_settings::ISettings* settings)
{
    return SettingText(settings, "DialogListItemDisplayNameFormat", u"%1");
}

// The plain New button and the New menu entry have separate ids but the same handler. The menu
// entries made in OnInitDialog come back through RouteCommand to the handlers registered here.
CMasterDataListDlg::CMasterDataListDlg(const ListDialogSetup& setup, const MasterDataServices& services,
                                       bool readOnly, QWidget* parent)
    : CResizeDialog(setup.templateId, parent), m_setup(setup), m_services(services), m_readOnly(readOnly)
{
    OnCommand(CloseId, BN_CLICKED, [this] { EndDialog(qmt_platform::IDOK); });
    OnCommand(NewId, BN_CLICKED, [this] { OnNew(false); });
    OnCommand(NewCommandId, BN_CLICKED, [this] { OnNew(false); });
    OnCommand(NewAsCopyCommandId, BN_CLICKED, [this] { OnNew(true); });
    OnCommand(EditId, BN_CLICKED, [this] { OnEdit(); });
    OnCommand(DeleteId, BN_CLICKED, [this] { OnDelete(); });
    OnCommand(SortId, BN_CLICKED, [this] { OnSort(); });
    OnCommand(OptionsId, BN_CLICKED, [this] { OnOptions(); });
}

bool CMasterDataListDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_services.settings, m_setup.sizeKey);
    if (m_setup.titleId != 0)
        setWindowTitle(qmt_platform::LoadResString(m_setup.titleId));
    // In read-only mode the Edit button is only renamed: it still opens the item dialog, which
    // receives the read-only flag as well.
    if (m_readOnly) {
        if (auto* edit = Control<QAbstractButton>(EditId))
            edit->setText(qmt_platform::LoadResString(ViewStringId));
    }
    qmt_platform::SetButtonIcon(Control<QAbstractButton>(OptionsId), OptionsIconId);
    if (auto* button = Control<QToolButton>(NewId)) {
        // The button is the menu's parent and deletes it, so m_newMenu and m_newAsCopy are not to
        // be deleted here.
        m_newMenu = new QMenu(button);
        QAction* create = m_newMenu->addAction(qmt_platform::LoadResString(NewStringId));
        m_newAsCopy = m_newMenu->addAction(qmt_platform::LoadResString(NewAsCopyStringId));
        // The object name carries the command id, "id32860" for this entry, so that the action can
        // be found by it.
        create->setObjectName(QStringLiteral("id%1").arg(NewCommandId));
        m_newAsCopy->setObjectName(QStringLiteral("id%1").arg(NewAsCopyCommandId));
        connect(create, &QAction::triggered, this, [this] { RouteCommand(NewCommandId, BN_CLICKED); });
        connect(m_newAsCopy, &QAction::triggered, this, [this] { RouteCommand(NewAsCopyCommandId, BN_CLICKED); });
        button->setMenu(m_newMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    m_list = Control<QListWidget>(ListId);
    if (m_list != nullptr) {
        connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
        // The signal does not carry the modifier keys, so Ctrl is read from the application while
        // the double click is handled.
        connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
            OnListDoubleClick(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
        });
    }
    FillList({}, 0);
    return true;
}

void CMasterDataListDlg::done(int code)
{
    StoreSize(m_services.settings, m_setup.sizeKey);
    CResizeDialog::done(code);
}

bool CMasterDataListDlg::ShowHidden() const
{
    return SettingFlag(m_services.settings, m_setup.showHiddenKey, false);
}

// `name` and `index` are the wishes for the new selection, and SelectionAfterFill turns them into
// a row. Item pointers taken from the old entries should not be used after this call.
void CMasterDataListDlg::FillList(std::u16string_view name, int index)
{
    m_entries = BuildEntries(!ShowHidden(), ListDisplayTemplate(m_services.settings));
    if (m_list != nullptr) {
        // clear() and setCurrentRow() would otherwise emit currentRowChanged and run UpdateButtons
        // while rows and entries do not match yet. With the signals blocked, the call at the end
        // is what brings the buttons up to date.
        const QSignalBlocker blocker(m_list);
        m_list->setUpdatesEnabled(false);
        m_list->clear();
        for (const ListEntry& entry : m_entries)
            m_list->addItem(qmt_platform::ToQString(entry.text));
        m_list->setCurrentRow(SelectionAfterFill(m_entries, name, index));
        m_list->setUpdatesEnabled(true);
    }
    UpdateButtons();
}

int CMasterDataListDlg::SelectedIndex() const
{
    if (m_list == nullptr)
        return -1;
    const int row = m_list->currentRow();
    // With three entries only rows 0 to 2 count; the -1 of a list without a current row, or a row
    // beyond the entries, gives -1.
    return row >= 0 && row < static_cast<int>(m_entries.size()) ? row : -1;
}

qmt_data::IItem* CMasterDataListDlg::SelectedItem() const
{
    const int index = SelectedIndex();
    return index >= 0 ? m_entries[std::size_t(index)].item : nullptr;
}

std::u16string CMasterDataListDlg::SelectedName() const
{
    const int index = SelectedIndex();
    return index >= 0 ? m_entries[std::size_t(index)].name : std::u16string();
}

void CMasterDataListDlg::UpdateButtons()
{
    // Taken before the buttons change, because Qt moves the focus away from a widget that gets
    // disabled. The call at the end needs the earlier holder to decide whether Close should get
    // the focus.
    QWidget* focused = focusWidget();
    const ListButtons buttons = ListButtonStates(m_readOnly, static_cast<int>(m_entries.size()), SelectedIndex());
    for (const auto& [id, enabled] : {std::pair{NewId, buttons.create}, std::pair{EditId, buttons.edit},
                                      std::pair{DeleteId, buttons.remove}, std::pair{SortId, buttons.sort}}) {
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(enabled);
    }
    if (m_newAsCopy != nullptr)
        m_newAsCopy->setEnabled(buttons.copy);
    UpdateExtraButtons();
    qmt_controls::FocusIfNoControlFocused(*this, CloseId, focused);
}

void CMasterDataListDlg::OnListDoubleClick(bool ctrlDown)
{
    // The states are worked out afresh from the current selection, so a double click follows the
    // same rules as the buttons.
    const ListButtons buttons = ListButtonStates(m_readOnly, static_cast<int>(m_entries.size()), SelectedIndex());
    switch (ActionForDoubleClick(buttons, ctrlDown, SelectedItem() != nullptr)) {
    case DoubleClickAction::NewAsCopy:
        OnNew(true);
        break;
    case DoubleClickAction::Edit:
        OnEdit();
        break;
    case DoubleClickAction::Nothing:
        break;
    }
}

void CMasterDataListDlg::OnNew(bool copy)
{
    if (m_readOnly)
        return;
    if (!copy) {
        // A null item with the copy flag set stands for a plain new item; an item with the flag
        // set is a copy, and an item without it is an edit.
        OpenItemDialog(nullptr, true);
        return;
    }
    if (qmt_data::IItem* item = SelectedItem())
        OpenItemDialog(item, true);
}

void CMasterDataListDlg::OnEdit()
{
    if (qmt_data::IItem* item = SelectedItem())
        OpenItemDialog(item, false);
}

void CMasterDataListDlg::OpenItemDialog(qmt_data::IItem* item, bool copy)
{
    // Filled in by the item dialog and handed on, so that the refilled list can select the item
    // just saved, even under a new name.
    std::u16string savedName;
    const int endCode = RunItemDialog(item, copy, savedName);
    FollowUpAfter(endCode, savedName);
}

void CMasterDataListDlg::FollowUpAfter(int endCode, const std::u16string& name)
{
    switch (FollowUpForItemDialog(endCode)) {
    case FollowUp::Refill:
        FillList(name, 0);
        break;
    case FollowUp::RefreshThenRefill: {
        // Starts as a failure, so that a missing service is handled like a refresh that did not
        // succeed.
        int result = qmt_results::kOtherFailure;
        if (m_services.rest != nullptr) {
            qmt_platform::CWaitCursor wait;
            result = m_services.rest->RefreshScheduleData();
        }
        // The refill is only for a list that stays open; when the result has ended the dialog
        // there is nothing left to show.
        if (!qmt_controls::EndDialogOnRequestResult(*this, result, true))
            FillList({}, 0);
        break;
    }
    case FollowUp::EndList:
        // The item dialog's end code is passed on unchanged, so the caller of the list sees the
        // same reason.
        EndDialog(endCode);
        break;
    case FollowUp::Nothing:
        break;
    }
}

void CMasterDataListDlg::OnDelete()
{
    qmt_data::IItem* item = SelectedItem();
    if (item == nullptr || m_readOnly)
        return;
    // Index, count and name are read now because the deletion makes the entries stale, and the
    // refill afterwards still needs them.
    const int selected = SelectedIndex();
    const int countBefore = static_cast<int>(m_entries.size());
    const std::u16string name = SelectedName();
    // The question is asked unless the setting turns it off; in that case the in-use check is
    // skipped as well.
    if (SettingFlag(m_services.settings, m_setup.confirmDeleteKey, true)) {
        bool inUse = false;
        if (m_setup.deleteQuestionHasInUseVariant) {
            // The block ends the wait cursor before the question appears.
            qmt_platform::CWaitCursor wait;
            inUse = IsInUse(item);
        }
        const int question = DeleteQuestionId(m_setup.deleteQuestionId, m_setup.deleteQuestionHasInUseVariant, inUse);
        // The question of an item in use carries the warning icon.
        if (!qmt_platform::AskQuestion(question, this, {qmt_platform::ToQString(name)}))
            return;
    }
    int result;
    {
        qmt_platform::CWaitCursor wait;
        result = PostDeletion(m_services.rest, item, qmt_platform::ResString(m_setup.deleteDescriptionId));
    }
    // The answer has been applied: the entries' items are stale from here.
    if (result == qmt_results::kSuccess) {
        FillList({}, SelectionAfterDeletion(selected, countBefore));
        return;
    }
    // This may end the dialog, depending on the result. An end code still at 0 means that it stays
    // open, and only then is the list refilled.
    qmt_controls::EndDialogOnRequestResult(*this, result, true);
    if (GetEndCode() == 0)
        FillList(name, selected); // refused or failed: the item stays selected
}

void CMasterDataListDlg::OnSort()
{
    if (m_readOnly)
        return;
    // Read before the sort dialog runs, so that the same item can be selected again at its new
    // place.
    const std::u16string name = SelectedName();
    const int endCode = RunSortDialog();
    if (endCode == qmt_platform::IDOK)
        FillList(name, 0);
    else if (FollowUpForItemDialog(endCode) == FollowUp::EndList)
        EndDialog(endCode);
}

void CMasterDataListDlg::ToggleShowHidden()
{
    const std::u16string name = SelectedName();
    // The setting has to change before the refill, since FillList reads it again through
    // ShowHidden. Without settings ShowHidden stays false, and the command only refills the list.
    if (m_services.settings != nullptr)
        m_services.settings->SetBool(m_setup.showHiddenKey, !ShowHidden());
    FillList(name, 0);
}

void CMasterDataListDlg::OnOptions()
{
    const QString showHidden = qmt_platform::LoadResString(ShowHiddenStringId);
    // The menu has a single entry, so index 0 both ticks it and reports it as chosen; -1 leaves it
    // unticked, or says that the menu was dismissed.
    if (ChooseFromButtonMenu(*this, OptionsId, {showHidden}, ShowHidden() ? 0 : -1) == 0)
        ToggleShowHidden();
}

int ChooseFromButtonMenu(CDialog& dialog, int buttonId, const std::vector<QString>& entries, int checked)
{
    QWidget* button = dialog.GetDlgItem(buttonId);
    if (button == nullptr)
        return -1;
    // The menu owns its actions and goes away with this function, which is why the caller gets an
    // index and not an action.
    QMenu menu(&dialog);
    std::vector<QAction*> actions;
    for (const QString& entry : entries) {
        QAction* action = menu.addAction(entry);
        action->setCheckable(true);
        // The action is not in the vector yet, so the vector's size is this entry's index: 0 for
        // the first, 1 for the second. A `checked` of -1 matches none.
        action->setChecked(int(actions.size()) == checked);
        actions.push_back(action);
    }
    // exec() waits for the choice and returns null when the menu is dismissed. Choosing an entry
    // that is already ticked still returns its index.
    QAction* chosen = menu.exec(button->mapToGlobal(QPoint(button->width(), 0)));
    const auto found = std::find(actions.begin(), actions.end(), chosen);
    return chosen != nullptr && found != actions.end() ? int(found - actions.begin()) : -1;
}

} // namespace qmt_masterdata
