/*
 * Runs the list of saved filters as a modal dialog in which each command acts on the filter of the
 * current row. FillList rebuilds m_list and the list widget together, and Selected maps the
 * widget's row back into m_list, so the two must hold the same lines in the same order. New, copy
 * and edit go through RunFilterDialog and deletion through DeleteSelected; after a success both
 * call FillList, which reads the store again. Some request results end this dialog too instead of
 * refreshing the list.
 */
#include "SavedFiltersDlg.h"

#include "FilterDlg.h"
#include "Filters.h"

#include <DialogHelpers.h>
#include <MessageBox.h>
#include <PlanSettings.h>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <Questions.h>
#include <ResourceLibrary.h>
#include <WaitCursor.h>
#include <qmt_rest_api.h>

namespace vm_filters {
namespace {

constexpr char kSizeKey[] = "SavedFiltersDlgLastSize";

} // namespace

CSavedFiltersDlg::CSavedFiltersDlg(CFilters& store, qmt_settings::ISettings* settings, qmt_rest_api::IRestAPI* rest,
                                   QWidget* parent)
    : CResizeDialog(TemplateId, parent), m_store(store), m_settings(settings), m_rest(rest)
{
    OnCommand(CloseId, BN_CLICKED, [this] { EndDialog(1); });
    OnCommand(NewId, BN_CLICKED, [this] { RunFilterDialog(nullptr, true); });
    OnCommand(EditId, BN_CLICKED, [this] {
        if (CFilter* filter = Selected())
            RunFilterDialog(filter, false);
    });
    OnCommand(DeleteId, BN_CLICKED, [this] { DeleteSelected(); });
    OnCommand(ApplyId, BN_CLICKED, [this] {
        if (CFilter* filter = Selected()) {
            // Set before the dialog ends, because the caller reads it afterwards. An id is kept
            // and not the pointer, since the filter belongs to m_list and is destroyed with the
            // dialog.
            m_chosenId = filter->GetID();
            EndDialog(ApplyEndCode);
        }
    });
}

bool CSavedFiltersDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, kSizeKey);
    if (auto* button = Control<QToolButton>(NewId)) {
        auto* menu = new QMenu(button);
        QAction* newAction = menu->addAction(qmt_platform::LoadResString(NewCommandStringId));
        m_copyAction = menu->addAction(qmt_platform::LoadResString(CopyCommandStringId));
        connect(newAction, &QAction::triggered, this, [this] { RunFilterDialog(nullptr, true); });
        connect(m_copyAction, &QAction::triggered, this, [this] {
            if (CFilter* filter = Selected())
                RunFilterDialog(filter, true);
        });
        button->setMenu(menu);
        // In this mode a click on the button itself is still a plain New; only its arrow opens the
        // menu with New and Copy.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (auto* list = Control<QListWidget>(ListId)) {
        connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] {
            OnDoubleClick((QApplication::keyboardModifiers() & Qt::ControlModifier) != 0);
        });
    }
    // An empty name matches no line, so index 0 decides: the first line is selected, or none when
    // the list is empty.
    FillList(u"", 0);
    return true;
}

void CSavedFiltersDlg::FillList(std::u16string_view nameToSelect, int indexToSelect)
{
    const std::u16string lineTemplate =
        qmt_plan::settings_detail::ReadString(m_settings, "SavedFiltersDlgListItemFormat", u"%1");
    // The assignment destroys the old lines with the filters they own. A pointer obtained from
    // Selected() before this point must not be used after it.
    m_list = ListSavedFilters(m_store, lineTemplate, nameToSelect, indexToSelect);
    if (auto* list = Control<QListWidget>(ListId)) {
        // Clearing and filling would emit currentRowChanged while the widget's rows and m_list do
        // not match yet. The signals stay blocked to the end of this block, and UpdateControls
        // then runs once on the finished list.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const SavedFilterLine& line : m_list.lines)
            list->addItem(QString::fromStdU16String(line.text));
        list->setCurrentRow(m_list.selected);
    }
    UpdateControls();
}

// The pointer is borrowed from m_list and lasts until the next FillList. It is null without a list
// widget, without a current row (-1), or for a row that m_list does not have.
CFilter* CSavedFiltersDlg::Selected() const
{
    auto* list = Control<QListWidget>(ListId);
    const int row = list != nullptr ? list->currentRow() : -1;
    return row >= 0 && row < static_cast<int>(m_list.lines.size()) ? m_list.lines[row].filter.get() : nullptr;
}

void CSavedFiltersDlg::UpdateControls()
{
    const bool selected = Selected() != nullptr;
    for (int id : {EditId, DeleteId, ApplyId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(selected);
    if (m_copyAction != nullptr)
        m_copyAction->setEnabled(selected);
    qmt_controls::FocusIfNoControlFocused(*this, CloseId);
}

// Ctrl copies and a plain double click edits, each only while its button is enabled. With Ctrl
// held and New disabled, the code falls through to editing.
void CSavedFiltersDlg::OnDoubleClick(bool control)
{
    CFilter* filter = Selected();
    if (filter == nullptr)
        return;
    QWidget* newButton = GetDlgItem(NewId);
    if (control && newButton != nullptr && newButton->isEnabled())
        RunFilterDialog(filter, true);
    else if (QWidget* edit = GetDlgItem(EditId); edit != nullptr && edit->isEnabled())
        RunFilterDialog(filter, false);
}

// The arguments select the mode: (null, true) makes a new filter, (filter, true) a copy, and
// (filter, false) edits. Result 1 rebuilds the list and selects the line with the dialog's name;
// 1001 to 1003 end this dialog with the same code; any other result leaves the list untouched.
void CSavedFiltersDlg::RunFilterDialog(CFilter* filter, bool createNew)
{
    CFilterDlg dialog(m_store, m_settings, m_rest, filter, createNew, true, true, this);
    const int result = dialog.DoModal();
    if (result == 1)
        FillList(dialog.GetName(), 0);
    else if (result >= 1001 && result <= 1003)
        EndDialog(result);
}

void CSavedFiltersDlg::DeleteSelected()
{
    CFilter* filter = Selected();
    auto* list = Control<QListWidget>(ListId);
    if (filter == nullptr || list == nullptr)
        return;
    if (qmt_plan::settings_detail::ReadBool(m_settings, "SavedFiltersDlgConfirmDelete", true) &&
        !qmt_platform::AskQuestion(TextConfirmDelete, this,
                                         {QString::fromStdU16String(filter->GetName())}))
        return;
    const int row = list->currentRow();
    const int oldCount = list->count();
    const int result = DeleteSavedFilter(m_store, *filter, [this](const std::u16string& changes,
                                                                   const std::u16string& description) {
        if (m_rest == nullptr)
            return -1; // no service: nothing is deleted
        // Lives until the lambda returns, so the wait cursor covers the request but not what is
        // shown for its result.
        qmt_platform::CWaitCursor wait;
        return m_rest->PostScheduleData(changes.c_str(), description.c_str(), nullptr);
    });
    if (result == -1)
        return; // the setting is gone already, or there is no service
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true) || result != 0)
        return; // only 0 deleted it: otherwise the list stays as it is
    FillList(u"", IndexAfterDelete(row, oldCount));
}

void CSavedFiltersDlg::done(int result)
{
    StoreSize(m_settings, kSizeKey);
    CResizeDialog::done(result);
}

} // namespace vm_filters
