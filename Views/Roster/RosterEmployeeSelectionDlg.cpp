/*
 * Runs the dialog that picks employees of one group for a roster row and day. On opening it
 * restores the size, the all-day choice, the group and the ticked employees from the settings,
 * then fills the list from the tree's current group. A new group refills the list without ticks,
 * and the all-day box changes the OK caption. OK collects the ticked employees, refuses an empty
 * choice and stores the choice for next time. The settings may be null, in which case defaults
 * apply and the choice is not stored.
 */
#include "RosterEmployeeSelectionDlg.h"

#include "CheckControls.h"
#include "ControlHelpers.h"
#include "DialogHelpers.h"
#include "DrawBase.h"
#include "EmployeeLists.h"
#include "PlanItemHelpers.h"
#include "PlanServices.h"
#include "QtText.h"
#include "ResourceLibrary.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <exception>
#include <qmt_app_api.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_settings.h>

namespace {

constexpr const char* kSizeKey = "RosterEmployeeSelectionDlgLastSize";
constexpr const char* kAllDayKey = "RosterEmployeeSelectionDlgLastAllDayOption";
constexpr const char* kGroupKey = "RosterEmployeeSelectionDlgLastSelectedGroupID";
constexpr const char* kEmployeesKey = "RosterEmployeeSelectionDlgLastSelectedEmployeeID";
constexpr int kAlternativeOkCaption = 29300;
constexpr int kNoEmployeeMessage = 29310;
constexpr int kFirstWeekdayName = 1000;

// The remembered ids belong to the schedule whose data went.
void ForgetRememberedChoice(void* user)
{
    // The event bus calls this with the settings as user pointer. Exceptions are logged here and
    // do not reach the bus. The stored size is kept, as it does not depend on the schedule.
    try {
        auto* settings = static_cast<qmt_settings::ISettings*>(user);
        for (const char* key : {kAllDayKey, kGroupKey, kEmployeesKey})
            settings->Remove(key);
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"Forgetting the roster's remembered employee choice", e);
    }
}

} // namespace

const int CRosterEmployeeSelectionDlg::kTemplateId = 1496;

// The comma expression registers the control classes before the base class gets the template id.
// The subscription passes the settings and not the dialog, so a later event never touches a dialog
// that is gone; the settings must therefore live as long as the subscription.
CRosterEmployeeSelectionDlg::CRosterEmployeeSelectionDlg(const qmt_plan::CRosterListItem& row, DayNumber day,
                                                         qmt_data::IData* data,
                                                         qmt_settings::ISettings* settings,
                                                         qmt_app_api::IAppEvents* events, QWidget* parent)
    : CResizeDialog((qmt_controls::RegisterControlClasses(), kTemplateId), parent), m_row(row), m_day(day),
      m_data(data), m_settings(settings)
{
    // The bus keeps one subscription per callback and user, however many
    // dialogs are made.
    if (events != nullptr && settings != nullptr)
        events->Subscribe(qmt_app_api::AppEventDataCleared, &ForgetRememberedChoice, settings, 0);
}

CRosterEmployeeSelectionDlg::~CRosterEmployeeSelectionDlg() = default;

// Digits and the minus sign are ASCII, so they can be widened one by one. The values 12 and 7 with
// a comma give "12,7"; an empty vector gives an empty text.
std::u16string CRosterEmployeeSelectionDlg::JoinIntegers(const std::vector<int>& values,
                                                         std::u16string_view separator)
{
    std::u16string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += separator;
        const std::string number = std::to_string(values[i]);
        text.append(number.begin(), number.end());
    }
    return text;
}

bool CRosterEmployeeSelectionDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, kSizeKey);
    // Gives null without settings, so each use below tests the result before reading a value.
    const auto read = [this](const char* key) {
        return m_settings != nullptr ? m_settings->GetSetting(key, true) : nullptr;
    };

    if (auto* caption = Control<QLabel>(kRowCaptionId))
        caption->setText(qmt_platform::ToQString(m_row.text));
    if (auto* dayText = Control<QLabel>(kDayTextId)) {
        // Comes to the day number modulo 7: for day 12 it is (13 % 7 + 6) % 7 = 5, which loads
        // string 1005.
        const int weekday = int(((m_day + 1) % 7 + 6) % 7);
        dayText->setText(qmt_platform::LoadResString(kFirstWeekdayName + weekday) + QStringLiteral(" ") +
                         qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(m_day, {})));
    }
    if (auto* allDay = Control<QCheckBox>(kAllDayId)) {
        allDay->setVisible(AllDayShown());
        // Only a leave-type row reads the remembered option; for other rows m_allDay keeps its
        // initial true.
        if (AllDayShown())
            m_allDay = read(kAllDayKey) != nullptr ? read(kAllDayKey)->GetBool(true) : true;
        // The caption depends on m_allDay, so the box is read into it first. Qt emits clicked only
        // for user actions, not when UpdateData(false) sets the box.
        connect(allDay, &QCheckBox::clicked, this, [this] {
            UpdateData(true);
            UpdateOkCaption();
        });
    }
    if (auto* tree = Control<QTreeWidget>(kGroupTreeId)) {
        const bool expand =
            read("DialogExpandGroupTree") == nullptr || read("DialogExpandGroupTree")->GetBool(true);
        // 0 stands for no remembered group, the value OnOK stores when the tree has no current
        // item.
        const int groupId = read(kGroupKey) != nullptr ? read(kGroupKey)->GetInt(0) : 0;
        qmt_data::IGroup* group = m_data != nullptr && m_data->GetGroups() != nullptr && groupId != 0
                                      ? m_data->GetGroups()->GetByID(groupId)
                                      : nullptr;
        qmt_controls::FillGroupTree(*tree, m_data, expand, group);
        // A remembered group that no longer exists leaves the tree without a
        // selected group.
        if (group == nullptr)
            tree->setCurrentItem(nullptr);
        // Connected only after the tree is filled, so setting the initial group does not fill the
        // list too early. A later change of group passes an empty list and so drops the ticks.
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { FillEmployees({}); });
    }
    std::vector<int> checked;
    if (const auto setting = read(kEmployeesKey); setting != nullptr) {
        const char16_t* text = setting->GetString(u"");
        checked = qmt_plan::ParseNumberList(text != nullptr ? text : u"");
    }
    FillEmployees(checked);
    // The template's caption is kept before UpdateOkCaption can replace it, so that it can be put
    // back when the all-day box changes.
    if (auto* ok = Control<QPushButton>(1))
        m_okCaption = ok->text();
    m_alternativeOkCaption = qmt_platform::LoadResString(kAlternativeOkCaption);
    UpdateData(false);
    UpdateOkCaption();
    return true;
}

void CRosterEmployeeSelectionDlg::DoDataExchange(CDataExchange& dx)
{
    // Without the control m_allDay keeps its value in both directions.
    if (auto* allDay = Control<QCheckBox>(kAllDayId)) {
        if (dx.IsSaving())
            m_allDay = allDay->isChecked();
        else
            allDay->setChecked(m_allDay);
    }
}

void CRosterEmployeeSelectionDlg::FillEmployees(const std::vector<int>& checked)
{
    auto* box = Control<CCheckListBoxCtrl>(kEmployeesId);
    auto* tree = Control<QTreeWidget>(kGroupTreeId);
    if (box == nullptr)
        return;
    // Cleared before the group is looked up, so the list is empty when no group is selected.
    box->List().clear();
    QTreeWidgetItem* selected = tree != nullptr ? tree->currentItem() : nullptr;
    auto* group =
        selected != nullptr ? static_cast<qmt_data::IGroup*>(CCheckTreeCtrl::GetItemData(selected)) : nullptr;
    if (group == nullptr)
        return;
    // The first call with null gives the number of members, the second fills the array. The resize
    // can only shrink the list, should the second call report fewer.
    qmt_toolkit::EmployeeList members(group->GetAllMembers(nullptr));
    members.resize(std::min<std::size_t>(members.size(), group->GetAllMembers(members.data())));
    qmt_toolkit::RemoveRetiredEmployees(members, true, 0);
    const char16_t* format = m_settings != nullptr ? m_settings->GetSetting("DialogEmployeeFormat", true)
                                                         ->GetString(qmt_toolkit::kDefaultEmployeeTemplate)
                                                   : qmt_toolkit::kDefaultEmployeeTemplate;
    qmt_toolkit::EmployeeNameList names;
    qmt_toolkit::FormatEmployeeNames(names, members,
                                     format != nullptr ? format : qmt_toolkit::kDefaultEmployeeTemplate,
                                     qmt_toolkit::kDefaultEmployeeTemplate);
    // Sorting before the rows are added fixes the list order, which is also the order of
    // GetResult.
    qmt_toolkit::SortEmployees(names, true, -1, true);
    for (const auto& [employee, text] : names) {
        if (employee->GetAccessLevel() != qmt_data::AccessReadWrite || !employee->IsEmployedOn(m_day))
            continue;
        const int row = box->List().AddItem(qmt_platform::ToQString(text), employee);
        // Ticks go only to employees who passed the test above. A remembered id whose employee is
        // no longer listed is dropped.
        if (std::find(checked.begin(), checked.end(), employee->GetID()) != checked.end())
            box->List().item(row)->setCheckState(Qt::Checked);
    }
}

// Must run after each change of m_allDay, as it reads the member and not the check box.
void CRosterEmployeeSelectionDlg::UpdateOkCaption()
{
    auto* ok = Control<QPushButton>(1);
    if (ok == nullptr)
        return;
    // Another dialog follows for a custom shift or a leave with times.
    const bool followUp =
        m_row.kind == qmt_plan::RosterCustomShifts || (m_row.kind == qmt_plan::RosterLeaveType && !m_allDay);
    ok->setText(followUp ? m_alternativeOkCaption : m_okCaption);
}

void CRosterEmployeeSelectionDlg::OnOK()
{
    // When the exchange fails, the dialog stays open and m_result is untouched.
    if (!UpdateData(true))
        return;
    m_result.clear();
    std::vector<void*> ticked;
    if (auto* box = Control<CCheckListBoxCtrl>(kEmployeesId))
        box->GetCheckedItemData(ticked);
    for (void* employee : ticked)
        m_result.push_back(static_cast<qmt_data::IEmployee*>(employee));
    // Returning before the base class's OnOK keeps the dialog open, with the focus in the list so
    // the user can tick someone.
    if (m_result.empty()) {
        MessageBox(kNoEmployeeMessage, qmt_platform::MessageIcon::Error);
        if (QWidget* list = GetDlgItem(kEmployeesId))
            list->setFocus();
        return;
    }
    const bool remember =
        m_settings == nullptr ||
        m_settings->GetSetting("RosterEmployeeSelectionDlgRememberLastSelection", true)->GetBool(true);
    if (remember && m_settings != nullptr) {
        // Stored only for leave-type rows. On other rows the box is hidden, and its value would
        // overwrite the user's last real choice.
        if (AllDayShown())
            m_settings->SetBool(kAllDayKey, m_allDay);
        auto* tree = Control<QTreeWidget>(kGroupTreeId);
        QTreeWidgetItem* selected = tree != nullptr ? tree->currentItem() : nullptr;
        auto* group = selected != nullptr
                          ? static_cast<qmt_data::IGroup*>(CCheckTreeCtrl::GetItemData(selected))
                          : nullptr;
        m_settings->SetInt(kGroupKey, group != nullptr ? group->GetID() : 0);
        std::vector<int> ids;
        for (qmt_data::IEmployee* employee : m_result)
            ids.push_back(employee->GetID());
        // The ids 4 and 19 are stored as "4,19", the form ParseNumberList reads when the dialog
        // opens again.
        m_settings->SetString(kEmployeesKey, JoinIntegers(ids, u",").c_str());
    }
    CResizeDialog::OnOK();
}

// OK and Cancel both end here, so the size is stored either way, while the choice of employees is
// stored only by OK.
void CRosterEmployeeSelectionDlg::done(int code)
{
    StoreSize(m_settings, kSizeKey);
    CResizeDialog::done(code);
}
