/*
 * Runs a modal dialog that gives one shift cycle to several employees and posts the result as one
 * set of changes. OnInitDialog fills the controls from the members; a new group then refills the
 * employee list, and a new cycle resets the range of the offset. OnOK reads the controls back
 * through DoDataExchange, collects the ticked employees and has AddAssignments build the
 * assignments before PostChanges sends them. m_cycles runs parallel to the entries of the cycle
 * combo box, so a combo index is also an index into it.
 */
#include "ShiftCycleAssignmentsDlg.h"

#include <ControlWrappers.h>
#include <CheckControls.h>
#include <DateTimeEdits.h>
#include <DialogHelpers.h>
#include <EmployeeLists.h>
#include <ItemEditor.h>
#include <NumericEdits.h>
#include <QComboBox>
#include <QTreeWidget>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SortOrder.h>
#include <WaitCursor.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_settings.h>

namespace qmt_organisation {

namespace {

// OnInitDialog reads the size under this key and done writes it, so both have to use the same one.
constexpr const char* kSizeKey = "ShiftCycleAssignmentsDlgLastSize";

} // namespace

// The cycle passed in is just remembered here; OnInitDialog looks it up among the offered cycles
// once the combo box is filled.
CShiftCycleAssignmentsDlg::CShiftCycleAssignmentsDlg(const qmt_masterdata::MasterDataServices& services,
                                                     qmt_data::IShiftCycle* cycle, QWidget* parent)
    : CResizeDialog(TemplateId, parent), m_start(GetToday()), m_end(GetToday()), m_services(services),
      m_preselected(cycle)
{
    OnCommand(CycleId, CBN_SELCHANGE, [this] { UpdateOffsetRange(); });
    OnCommand(StartCalendarId, BN_CLICKED, [this] { OnCalendar(StartId); });
    OnCommand(EndCalendarId, BN_CLICKED, [this] { OnCalendar(EndId); });
}

bool CShiftCycleAssignmentsDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_services.settings, kSizeKey);
    setWindowTitle(qmt_platform::LoadResString(TitleStringId));
    auto* start = Control<CDateEdit>(StartId);
    auto* end = Control<CDateEdit>(EndId);
    if (start != nullptr && end != nullptr)
        qmt_controls::LinkDateEdits(*start, *end);
    // Each spin button is tied to the edit whose value it steps; a control missing from the
    // template is passed over.
    for (auto [spin, edit] : {std::pair{StartSpinId, StartId}, std::pair{EndSpinId, EndId},
                              std::pair{OffsetSpinId, OffsetId}}) {
        if (auto* control = Control<CCustomSpinButtonCtrl>(spin))
            control->SetBuddy(GetDlgItem(edit));
    }
    if (auto* combo = Control<QComboBox>(CycleId)) {
        std::vector<std::u16string> texts;
        const std::u16string locale = qmt_masterdata::ListLocale(m_services.settings);
        // Fills texts in the same order as m_cycles, which keeps combo entries and cycles in step.
        // An empty locale name is passed as null.
        m_cycles = AssignableCycles(m_services.data, m_preselected, qmt_masterdata::ListDisplayTemplate(m_services.settings),
                                    locale.empty() ? nullptr : locale.c_str(), &texts);
        for (const std::u16string& text : texts)
            combo->addItem(qmt_platform::ToQString(text));
        // The wanted cycle can be absent, for instance when a restricted user may not use it; the
        // first entry is then chosen. With no cycles at all the index is -1, and SelectedCycle
        // returns null.
        const auto found = std::find(m_cycles.begin(), m_cycles.end(), m_preselected);
        combo->setCurrentIndex(m_cycles.empty() ? -1 : found != m_cycles.end() ? int(found - m_cycles.begin()) : 0);
    }
    if (auto* tree = Control<QTreeWidget>(GroupsId)) {
        const bool expand = m_services.settings == nullptr ||
                            m_services.settings->GetSetting("DialogExpandGroupTree", true)->GetBool(true);
        qmt_controls::FillGroupTree(*tree, m_services.data, expand, nullptr);
        // Connected after the tree is filled, so filling it does not load employees through this
        // handler; the call further down does the first load.
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { FillEmployees(); });
    }
    // The offset has to be in its edit before UpdateOffsetRange runs, since that function clamps
    // the value it finds there.
    UpdateData(false);
    FillEmployees();
    UpdateOffsetRange();
    return true;
}

void CShiftCycleAssignmentsDlg::done(int code)
{
    StoreSize(m_services.settings, kSizeKey);
    CResizeDialog::done(code);
}

// Moves the values both ways, depending on IsSaving. A date that does not validate fails the
// exchange under its control's id and leaves the member as it was.
void CShiftCycleAssignmentsDlg::DoDataExchange(CDataExchange& dx)
{
    for (auto [id, date] : {std::pair{StartId, &m_start}, std::pair{EndId, &m_end}}) {
        auto* edit = Control<CDateEdit>(id);
        if (edit == nullptr)
            continue;
        if (!dx.IsSaving())
            edit->SetDate(*date);
        else if (!edit->Validate())
            dx.Fail(id);
        else
            *date = edit->GetDate();
    }
    // The offset is not checked against the cycle's length here; OnOK clamps it after the
    // exchange.
    if (auto* offset = Control<CIntEdit>(OffsetId)) {
        if (!dx.IsSaving())
            offset->SetValue(m_offset);
        else
            m_offset = offset->text().isEmpty() ? 1 : offset->GetValue(); // an empty edit is 1
    }
}

// Returns null without a combo box, without a selection, or when the index lies outside m_cycles;
// callers have to check for it.
qmt_data::IShiftCycle* CShiftCycleAssignmentsDlg::SelectedCycle() const
{
    auto* combo = Control<QComboBox>(CycleId);
    const int index = combo != nullptr ? combo->currentIndex() : -1;
    return index >= 0 && index < int(m_cycles.size()) ? m_cycles[std::size_t(index)] : nullptr;
}

// Keeps the offset within the chosen cycle: with 5 in the edit, a change to a cycle of length 3
// leaves 3. A length below 1 counts as 1. An empty edit stays empty and is read as 1 on saving.
void CShiftCycleAssignmentsDlg::UpdateOffsetRange()
{
    qmt_data::IShiftCycle* cycle = SelectedCycle();
    auto* offset = Control<CIntEdit>(OffsetId);
    if (cycle == nullptr || offset == nullptr)
        return;
    offset->SetRange(1, std::max(cycle->GetLength(), 1));
    if (!offset->text().isEmpty())
        offset->SetValue(ClampStartOffset(offset->GetValue(), cycle->GetLength()));
}

// Rebuilds the list for the current group alone. Clearing it first also drops the ticks, so
// employees of two groups cannot be assigned in one go.
void CShiftCycleAssignmentsDlg::FillEmployees()
{
    auto* box = Control<CCheckListBoxCtrl>(EmployeesId);
    auto* tree = Control<QTreeWidget>(GroupsId);
    if (box == nullptr)
        return;
    box->List().clear();
    QTreeWidgetItem* selected = tree != nullptr ? tree->currentItem() : nullptr;
    auto* group = selected != nullptr ? static_cast<qmt_data::IGroup*>(CCheckTreeCtrl::GetItemData(selected)) : nullptr;
    if (group == nullptr)
        return;
    // The first call, without a buffer, asks for the count, and the second fills the list. The
    // resize keeps the smaller count: with 10 slots and 8 reported by the second call, 8 entries
    // remain and no unfilled slots.
    qmt_toolkit::EmployeeList members(group->GetAllMembers(nullptr));
    members.resize(std::min<std::size_t>(members.size(), group->GetAllMembers(members.data())));
    qmt_toolkit::RemoveRetiredEmployees(members, true, 0);
    const char16_t* format = m_services.settings != nullptr
                                 ? m_services.settings->GetSetting("DialogEmployeeFormat", true)
                                       ->GetString(qmt_toolkit::kDefaultEmployeeTemplate)
                                 : qmt_toolkit::kDefaultEmployeeTemplate;
    qmt_toolkit::EmployeeNameList names;
    qmt_toolkit::FormatEmployeeNames(names, members, format != nullptr ? format : qmt_toolkit::kDefaultEmployeeTemplate,
                                     qmt_toolkit::kDefaultEmployeeTemplate);
    qmt_toolkit::SortEmployees(names, true, -1, true);
    for (const auto& [employee, text] : names) {
        // The employee pointer becomes the item data, which OnOK casts back from void* to
        // IEmployee; both sides have to agree on that type.
        if (employee->GetAccessLevel() == qmt_data::AccessReadWrite)
            box->List().AddItem(qmt_platform::ToQString(text), employee);
    }
}

void CShiftCycleAssignmentsDlg::OnCalendar(int editId)
{
    if (auto* edit = Control<CDateEdit>(editId))
        ::OpenCalendarPopup(*edit, this);
}

// Each early return leaves the dialog open with its input, so that the user can correct it.
void CShiftCycleAssignmentsDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    qmt_data::IShiftCycle* cycle = SelectedCycle();
    if (cycle == nullptr)
        return;
    // Clamped again because the exchange takes the edit's number as it is; AddAssignments expects
    // an offset counted from 1.
    m_offset = ClampStartOffset(m_offset, cycle->GetLength());
    std::vector<void*> ticked;
    if (auto* box = Control<CCheckListBoxCtrl>(EmployeesId))
        box->GetCheckedItemData(ticked);
    if (ticked.empty()) {
        MessageBox(NoEmployeeStringId, qmt_platform::MessageIcon::Error);
        if (QWidget* list = GetDlgItem(EmployeesId); list != nullptr && list->isEnabled())
            list->setFocus();
        return;
    }
    std::vector<qmt_data::IEmployee*> employees;
    for (void* data : ticked)
        employees.push_back(static_cast<qmt_data::IEmployee*>(data));
    qmt_rest::CScheduleDataChanges changes(true);
    AddAssignments(changes, employees, cycle, m_start, m_end, m_offset);
    int result;
    {
        // The inner block ends the wait cursor before the result is dealt with.
        qmt_platform::CWaitCursor wait;
        result = qmt_masterdata::PostChanges(m_services.rest, changes, qmt_platform::ResString(DescriptionStringId));
    }
    // Only success ends it as saved; 1 to 3 end it for the main window;
    // any other failure keeps the ticks so that the user can retry.
    const qmt_masterdata::SortReaction reaction = qmt_masterdata::ReactToSortResult(result);
    if (reaction.end)
        EndDialog(reaction.endCode);
}

} // namespace qmt_organisation
