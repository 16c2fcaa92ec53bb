/*
 * Edits a filter's rules through combo boxes, item lists and a name field, with m_editor holding
 * the values between events. The handlers for combo boxes, the check box, buttons and OK first
 * pull the controls into the editor with UpdateData(true) and stop when that fails, so they act on
 * what the user sees. Changes made in the editor itself go back by UpdateData(false) or by the
 * labels that UpdateControls rewrites. OnOK hands the editor three callbacks for the question, the
 * post and a failed post, then turns the outcome into a message or an end code.
 */
#include "FilterDlg.h"

#include "Filters.h"

#include <DataInputItemLists.h>
#include <DataItems.h>
#include <DialogHelpers.h>
#include <MessageBox.h>
#include <PlanSettings.h>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <Questions.h>
#include <ResourceLibrary.h>
#include <SelectionDialogs.h>
#include <WaitCursor.h>
#include <qmt_data.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

namespace vm_filters {
namespace {

using qmt_plan::settings_detail::ReadBool;
using qmt_plan::settings_detail::ReadInt;
using qmt_plan::settings_detail::ReadString;

constexpr char kSizeKey[] = "FilterDlgLastSize";

// The overloads give the three item types one name, so that the ChooseItems template can ask any
// of them; workplaces answer through GetHidden, the other two through IsHidden.
bool IsHiddenItem(qmt_data::IShiftType* item)
{
    return item->IsHidden();
}
bool IsHiddenItem(qmt_data::IWorkplace* item)
{
    return item->GetHidden();
}
bool IsHiddenItem(qmt_data::ILeaveType* item)
{
    return item->IsHidden();
}

std::u16string ItemFormat(qmt_settings::ISettings* settings)
{
    return ReadString(settings, "DialogListItemDisplayNameFormat", u"%1");
}

// The list's display texts in the display-list order, joined with ", ", or
// the text for an empty list.
template <class Item>
QString ListText(qmt_settings::ISettings* settings, const std::vector<Item*>& items, int emptyStringId)
{
    if (items.empty())
        return qmt_platform::LoadResString(emptyStringId);
    // The list is built from item and text pairs, so sorting for display leaves the filter's own
    // vector in its order.
    qmt_plan::DisplayList<Item> list;
    qmt_plan::MakeDisplayList(list, items, ItemFormat(settings));
    qmt_plan::SortDisplayList(list);
    QStringList texts;
    for (const auto& [item, text] : list)
        texts << QString::fromStdU16String(text);
    return texts.join(QStringLiteral(", "));
}

// Lets the user check items of the collection; hidden items are offered
// only when the current list holds one. True with the list replaced.
template <class Item, class Collection>
bool ChooseItems(CDialog& parent, qmt_settings::ISettings* settings, Collection* collection,
                 std::vector<Item*>& chosen, int titleId, int promptId, const char* sizeKey)
{
    std::vector<Item*> all = qmt_toolkit::detail::AllItems<Item>(collection);
    // Looks at the items chosen before the dialog opens. With one hidden item among them every
    // hidden item of the collection is offered, so the chosen one stays visible and can be
    // unchecked.
    const bool offerHidden =
        std::any_of(chosen.begin(), chosen.end(), [](Item* item) { return item != nullptr && IsHiddenItem(item); });
    if (!offerHidden)
        all.erase(std::remove_if(all.begin(), all.end(), [](Item* item) { return IsHiddenItem(item); }), all.end());
    qmt_plan::DisplayList<Item> list;
    qmt_plan::MakeDisplayList(list, all, ItemFormat(settings));
    qmt_plan::SortDisplayList(list);

    CItemSelectionDlg dialog(&parent);
    dialog.m_titleStringId = titleId;
    dialog.m_prompt = qmt_platform::ResString(promptId);
    dialog.m_settings = settings;
    // The size key is a static shared by every selection dialog, so it has to be set before each
    // DoModal; otherwise the window would use the key of the list opened last.
    CItemSelectionDlg::s_sizeKey = sizeKey;
    for (const auto& [item, text] : list)
        dialog.m_entries.push_back({item, text});
    for (Item* item : chosen)
        dialog.m_selectedItems.insert(item);
    if (dialog.DoModal() != qmt_platform::IDOK)
        return false;
    // The choice is rebuilt from the offered entries, so it comes out in display order and without
    // items that were chosen before but are not in the list. A cancelled dialog returns earlier
    // and leaves the vector untouched.
    chosen.clear();
    for (const auto& [item, text] : list)
        if (dialog.m_selectedItems.count(item) != 0)
            chosen.push_back(item);
    return true;
}

// The string ids must be consecutive and in rule order, because an entry's index is used as the
// rule value: for workplaces, 1230 + 2 = 1232 becomes entry 2, which stands for rule 2.
void SetComboTexts(CDialog& dialog, int comboId, int firstStringId, int count)
{
    auto* combo = dialog.Control<QComboBox>(comboId);
    if (combo == nullptr)
        return;
    combo->clear();
    for (int i = 0; i < count; ++i)
        combo->addItem(qmt_platform::LoadResString(firstStringId + i));
}

// A rule outside the combo box's entries selects nothing; it is kept unless
// the user picks an entry.
void ExchangeRule(CDataExchange& dx, int comboId, std::int32_t& rule)
{
    // The exchange works on a copy, so an index of -1 (nothing selected) never reaches the rule. A
    // stored rule 7 in a box with entries 0 to 4 thus survives a save pass.
    int index = rule;
    DDX_CBIndex(dx, comboId, index);
    if (dx.IsSaving() && index >= 0)
        rule = index;
}

} // namespace

FilterDlgOptions CFilterDlg::ReadOptions(qmt_settings::ISettings* settings, bool createNew, bool saveRequired,
                                         bool showSaveControls)
{
    FilterDlgOptions options;
    options.createNew = createNew;
    options.saveRequired = saveRequired;
    options.showSaveControls = showSaveControls;
    // Keeps the limit at 1 or more: a setting of 0 or -5 gives 1, a missing one 100.
    options.maxNameLength = std::max(1, ReadInt(settings, "SaveFilterDlgMaxNameLength", 100));
    options.confirmNoRestrictions = ReadBool(settings, "FilterDlgConfirmNoRestrictions", true);
    return options;
}

CFilterDlg::CFilterDlg(CFilters& store, qmt_settings::ISettings* settings, qmt_rest_api::IRestAPI* rest,
                       CFilter* filter, bool createNew, bool saveRequired, bool showSaveControls, QWidget* parent)
    : CResizeDialog(TemplateId, parent), m_settings(settings), m_rest(rest),
      m_editor(store, filter, ReadOptions(settings, createNew, saveRequired, showSaveControls))
{
    for (int combo : {ShiftRuleComboId, WorkplaceRuleComboId, AbsenceRuleComboId})
        OnCommand(combo, CBN_SELCHANGE, [this] { UpdateControls(); });
    OnCommand(SaveCheckId, BN_CLICKED, [this] { UpdateControls(); });
    // The selection writes straight into the editor's list; ChooseList does the exchange before it
    // and the refresh of the label after it.
    OnCommand(ShiftTypesButtonId, BN_CLICKED, [this] {
        ChooseList([this](qmt_data::IData& data) {
            return ChooseItems(*this, m_settings, data.GetShiftTypes(), m_editor.shiftTypes, 9650, 9660,
                               "ItemSelectionDlgShiftTypesLastSize");
        });
    });
    OnCommand(WorkplacesButtonId, BN_CLICKED, [this] {
        ChooseList([this](qmt_data::IData& data) {
            return ChooseItems(*this, m_settings, data.GetWorkplaces(), m_editor.workplaces, 9651, 9661,
                               "ItemSelectionDlgWorkplacesTypesLastSize");
        });
    });
    OnCommand(LeaveTypesButtonId, BN_CLICKED, [this] {
        ChooseList([this](qmt_data::IData& data) {
            return ChooseItems(*this, m_settings, data.GetLeaveTypes(), m_editor.leaveTypes, 9652, 9662,
                               "ItemSelectionDlgLeaveTypesLastSize");
        });
    });
    OnCommand(RemoveRestrictionsId, BN_CLICKED, [this] { RemoveRestrictions(); });
}

bool CFilterDlg::OnInitDialog()
{
    // The boxes are filled before the base class initialises, since an index can only select an
    // entry that is already there. The counts must match the number of rules of each kind.
    SetComboTexts(*this, ShiftRuleComboId, TextShiftRuleFirst, 5);
    SetComboTexts(*this, WorkplaceRuleComboId, TextWorkplaceRuleFirst, 4);
    SetComboTexts(*this, AbsenceRuleComboId, TextAbsenceRuleFirst, 3);
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, kSizeKey);
    setWindowTitle(qmt_platform::LoadResString(m_editor.Target() != nullptr ? TextTitleEdit : TextTitleNew));
    const FilterDlgOptions& options = m_editor.Options();
    // With a required save the editor starts with its save flag on, and the disabled check box
    // keeps the user from clearing it. Otherwise OK may merely apply the rules, and its button
    // says so.
    if (options.saveRequired) {
        if (QWidget* save = GetDlgItem(SaveCheckId))
            save->setEnabled(false);
    } else if (auto* ok = Control<QPushButton>(qmt_platform::IDOK)) {
        ok->setText(qmt_platform::LoadResString(TextApplyButton));
    }
    if (!options.showSaveControls) {
        for (int id : {SaveGroupLabelId, SaveCheckId, NameLabelId, NameEditId})
            if (QWidget* control = GetDlgItem(id))
                control->hide();
    }
    // Comes after the texts and the initial exchange, because it reads the controls back into the
    // editor before it sets what is enabled.
    UpdateControls();
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDCANCEL);
    return true;
}

// Runs in both directions, so every value the editor takes from a control must be listed here. The
// length check follows the exchange of the name it belongs to.
void CFilterDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeRule(dx, ShiftRuleComboId, m_editor.shiftRule);
    ExchangeRule(dx, WorkplaceRuleComboId, m_editor.workplaceRule);
    ExchangeRule(dx, AbsenceRuleComboId, m_editor.absenceRule);
    DDX_Check(dx, SaveCheckId, m_editor.save);
    DDX_Text(dx, NameEditId, m_editor.name);
    DDV_MaxChars(dx, NameEditId, m_editor.Options().maxNameLength);
}

void CFilterDlg::UpdateControls()
{
    if (!UpdateData(true))
        return;
    struct ListRow
    {
        bool enabled;
        int labelId, buttonId;
        QString text;
    };
    // The rows are built after the exchange above, so each enabled flag reflects the rule just
    // picked in its combo box.
    const ListRow rows[] = {
        {m_editor.ShiftTypesEnabled(), ShiftTypesLabelId, ShiftTypesButtonId,
         ListText(m_settings, m_editor.shiftTypes, TextNoShiftTypeListed)},
        {m_editor.WorkplacesEnabled(), WorkplacesLabelId, WorkplacesButtonId,
         ListText(m_settings, m_editor.workplaces, TextNoWorkplaceListed)},
        {m_editor.LeaveTypesEnabled(), LeaveTypesLabelId, LeaveTypesButtonId,
         ListText(m_settings, m_editor.leaveTypes, TextNoLeaveTypeListed)},
    };
    for (const ListRow& row : rows) {
        if (auto* label = Control<QLabel>(row.labelId)) {
            label->setText(row.text);
            label->setVisible(row.enabled);
        }
        if (QWidget* button = GetDlgItem(row.buttonId))
            button->setEnabled(row.enabled);
    }
    for (int id : {NameLabelId, NameEditId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(m_editor.NameEnabled());
    // Disabling a button that has the focus can leave the dialog without a focused control; Cancel
    // then takes it.
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDCANCEL);
}

void CFilterDlg::ChooseList(const std::function<bool(qmt_data::IData& data)>& choose)
{
    qmt_data::IData* data = m_editor.Store().Data();
    // The order matters: the pending input is stored first, the selection opens only when there is
    // a data object, and the controls are refreshed only when the choice was confirmed.
    if (UpdateData(true) && data != nullptr && choose(*data))
        UpdateControls();
}

void CFilterDlg::RemoveRestrictions()
{
    // Needed before the reset: the editor clears the name only when its save flag is on, and the
    // UpdateData(false) below would otherwise overwrite fresh input with older values.
    if (!UpdateData(true))
        return;
    m_editor.RemoveRestrictions();
    UpdateData(false);
    UpdateControls();
}

void CFilterDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    FilterDlgActions actions;
    actions.confirmNoRestrictions = [this] {
        return qmt_platform::AskQuestion(TextConfirmNoRestrictions, this);
    };
    actions.post = [this](const std::u16string& changes, const std::u16string& description) {
        // Any result other than 0 counts as a failed post for the editor, so -1 takes the same
        // path as a refused request.
        if (m_rest == nullptr)
            return -1; // no service: nothing is saved
        qmt_platform::CWaitCursor wait;
        return m_rest->PostScheduleData(changes.c_str(), description.c_str(), nullptr);
    };
    // The helper may already end the dialog for this result. The end code returned is whatever the
    // dialog then has, and 0 lets the user try again.
    actions.endCodeOnFailure = [this](int result) {
        qmt_controls::EndDialogOnRequestResult(*this, result, true);
        return GetEndCode();
    };
    const FilterDlgOutcome outcome = m_editor.Accept(actions);
    // An error text keeps the dialog open and moves the focus to the name or to OK, as the editor
    // asks.
    if (outcome.errorText != 0) {
        MessageBox(outcome.errorText, qmt_platform::MessageIcon::Error);
        const int focus = outcome.focus == FilterDlgOutcome::FocusName ? NameEditId : qmt_platform::IDOK;
        if (QWidget* control = GetDlgItem(focus))
            control->setFocus();
        return;
    }
    // An end code of 0, as after a declined question, leaves the dialog open. The second test
    // avoids ending a dialog that the failure callback has already ended.
    if (outcome.endCode != 0 && GetEndCode() == 0)
        EndDialog(outcome.endCode);
}

void CFilterDlg::done(int result)
{
    // Stores the size before the base class closes the window, whatever the result, so a cancelled
    // dialog is remembered too.
    StoreSize(m_settings, kSizeKey);
    CResizeDialog::done(result);
}

} // namespace vm_filters
