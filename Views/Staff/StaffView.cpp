/*
 * Keeps the title bar, the staff list and the selection they share in step with settings and data.
 * Message 6044 switches the view on or off; while it is off, data and settings changes are
 * ignored, and activation reads everything afresh. A full reload goes through settings, group
 * selection, children, current row and layout, and emits RowsRebuilt last, so that receivers find
 * finished rows. The host reads and moves the current row through OnMessage, while letter keys
 * arrive at a free function that finds the list through a global weak pointer.
 */
#include "StaffView.h"

#include "DrawBase.h"
#include "PlanServices.h"
#include "ScheduleItemHelpers.h"
#include "ScheduleTopGridBase.h"
#include "SelectionState.h"
#include "StaffListWnd.h"
#include "StaffTitleWnd.h"
#include "TimerButton.h"
#include "ViewWindows.h"

#include <QPointer>
#include <QResizeEvent>
#include <WaitCursor.h>
#include <exception>
#include <qmt_app_api.h>
#include <qmt_data.h>
#include <qmt_settings.h>

namespace {

// The staff list of the newest staff view, for the letter search; it goes
// with its window.
QPointer<CStaffListWnd> g_letterSearchList;

// Wraps a member function as a plain function taking the view as void*, the form the event
// interface calls. Each handler yields its own function, whose address the destructor uses again
// to unsubscribe. Exceptions are logged here instead of reaching the code that fires the event.
template <void (CStaffView::*Handler)()> void Guarded(void* view)
{
    try {
        (static_cast<CStaffView*>(view)->*Handler)();
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"The staff view's reaction to an application event", e);
    }
}

} // namespace

CStaffView::CStaffView(const ViewServices& services)
    : m_services(services),
      m_selection(std::make_unique<qmt_toolkit::CSelectionState>(services.plan.data, services.plan.settings))
{
    m_selection->m_employeeTemplateKey = "StaffListWndEmployeeDisplayNameFormat";
    // Subscribing before Create has made the children works because the change handlers return
    // while m_active is false, and OnDataLoaded only sets a flag.
    if (qmt_app_api::IAppEvents* events = m_services.host.events) {
        using namespace qmt_app_api;
        events->Subscribe(AppEventDataCleared, &Guarded<&CStaffView::OnDataChanged>, this,
                          AppEventPriorityViewData);
        events->Subscribe(AppEventDataLoaded, &Guarded<&CStaffView::OnDataLoaded>, this,
                          AppEventPriorityDefault);
        events->Subscribe(AppEventDataUpdated, &Guarded<&CStaffView::OnDataChanged>, this,
                          AppEventPriorityViewData);
        events->Subscribe(AppEventSettingsChanged, &Guarded<&CStaffView::OnSettingsChanged>, this,
                          AppEventPriorityViewData);
    }
}

// The subscriptions hold this pointer, so they end before anything is torn down. The children are
// deleted by hand because members are destroyed before the QWidget base, which would otherwise
// delete the children after m_selection had gone.
CStaffView::~CStaffView()
{
    if (qmt_app_api::IAppEvents* events = m_services.host.events) {
        using namespace qmt_app_api;
        events->Unsubscribe(AppEventDataCleared, &Guarded<&CStaffView::OnDataChanged>);
        events->Unsubscribe(AppEventDataLoaded, &Guarded<&CStaffView::OnDataLoaded>);
        events->Unsubscribe(AppEventDataUpdated, &Guarded<&CStaffView::OnDataChanged>);
        events->Unsubscribe(AppEventSettingsChanged, &Guarded<&CStaffView::OnSettingsChanged>);
    }
    // The children go before the selection state they read.
    delete m_list;
    delete m_title;
}

bool CStaffView::Create(QWidget* pane)
{
    if (pane == nullptr)
        return false;
    MakeHiddenChild(*this, pane, "VM6ViewsStaffWnd");
    m_title = new CStaffTitleWnd(m_services, *m_selection);
    // On failure m_title stays set, and the destructor deletes it.
    if (!m_title->Create(this))
        return false;
    m_list = new CStaffListWnd(m_services, *m_selection);
    m_list->setParent(this);
    m_list->show();
    m_list->RegisterShortcuts();
    g_letterSearchList = m_list;
    return true;
}

// Fills only the fields of the selection; the rows follow when LoadGroupSelection calls Update.
// The period uses the same keys and the same current-year default as the title bar, so that both
// show the same period.
void CStaffView::LoadSettings()
{
    qmt_settings::ISettings* s = m_services.plan.settings;
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    bool groupsUnion = true;
    bool activeOnly = false;
    std::u16string groupFormat = u"%1";
    DayNumber start = DateToDayNumber(1, 1, year);
    DayNumber end = DateToDayNumber(12, 31, year);
    if (s != nullptr) {
        groupsUnion = s->GetSetting("ViewSelectedGroupsUnion", true)->GetBool(groupsUnion);
        activeOnly = s->GetSetting("ViewListActiveGroupMembersOnly", true)->GetBool(activeOnly);
        if (const char16_t* text =
                s->GetSetting("StaffListWndGroupDisplayNameFormat", true)->GetString(u"%1"))
            groupFormat = text;
        start = DayNumber(s->GetSetting("ViewEvaluationPeriodStart", true)->GetDate(int(start)));
        end = DayNumber(s->GetSetting("ViewEvaluationPeriodEnd", true)->GetDate(int(end)));
    }
    m_selection->m_union = groupsUnion;
    m_selection->m_groupTemplate = groupFormat;
    m_selection->m_hideRetired = activeOnly;
    m_selection->m_usePeriod = true;
    m_selection->m_periodStart = start;
    m_selection->m_periodEnd = end;
}

void CStaffView::LoadGroupSelection()
{
    // The groups are read again each time: the old pointers may be gone.
    std::set<qmt_data::IGroup*> groups;
    // The set yields each group once, even if it is named by both keys.
    qmt_plan::LoadSelectedGroups(groups, "ViewSelectedGroupsByName", "ViewSelectedGroupsByID");
    m_selection->m_data = m_services.plan.data;
    m_selection->m_selectedGroups.assign(groups.begin(), groups.end());
    m_selection->Update();
}

// Needs a finished Create and a selection already updated, because the title shows its employee
// count. Within each child the settings come before the fonts, which are computed from them.
void CStaffView::ReloadChildren()
{
    m_title->LoadSettings();
    m_title->CreateFonts();
    m_title->UpdateTitle();
    m_list->LoadSettings();
    m_list->BuildColumns();
    m_list->CreateFonts();
    m_list->UpdateScrollBars();
}

void CStaffView::Activate()
{
    // Set before the rest, because Layout returns at once while the view is inactive.
    m_active = true;
    LoadSettings();
    LoadGroupSelection();
    ReloadChildren();
    // The view's own rule: activation starts at the first row. (The list's
    // description would select the remembered row again; the view's rule
    // is kept, so that a view shown again starts at the top like a new one.)
    m_list->SelectRow(0);
    Layout();
    emit RowsRebuilt();
}

void CStaffView::Deactivate()
{
    m_active = false;
    if (m_services.host.events != nullptr)
        m_services.host.events->Fire(qmt_app_api::AppEventStaffSelectionChanged, false);
}

// Only remembers the event. The row is chosen at the next settings change handled while the view
// is active, when rows and columns have been built again.
void CStaffView::OnDataLoaded()
{
    m_selectOnOpenPending = true;
}

// Serves both the cleared and the updated event and rebuilds only what the changed tables touch. A
// changed employee renews the rows but not the columns; a changed shift_type renews the columns
// but leaves the rows and the selection alone.
void CStaffView::OnDataChanged()
{
    if (!m_active)
        return;
    qmt_data::IData* data = m_services.plan.data;
    const bool rows =
        AnyDataTypeChanged(data, {u"user_specification", u"user_setting", u"employee_access", u"group_access",
                                  u"group", u"employee", u"membership", u"restricted_access"});
    // Comes before the title update, which counts the employees of the selection.
    if (rows)
        LoadGroupSelection();
    m_title->UpdateTitle();
    if (AnyDataTypeChanged(data,
                           {u"user_specification", u"user_setting", u"employee_access", u"group_access",
                            u"group", u"membership", u"shift_type", u"leave_type", u"restricted_access"}))
        m_list->BuildColumns();
    m_list->UpdateScrollBars();
    if (rows) {
        // The rows were replaced above, so the current row has to be found again before
        // RowsRebuilt tells others to ask for it.
        m_list->RestoreCurrentRow();
        emit RowsRebuilt();
    }
    update();
}

void CStaffView::SelectOnOpen()
{
    qmt_settings::ISettings* s = m_services.plan.settings;
    // Cleared before the settings are checked, so one loaded database leads to at most one such
    // selection.
    m_selectOnOpenPending = false;
    if (s == nullptr)
        return;
    const int groupId = s->GetSetting("StaffViewSelectGroupIdOnDatabaseOpened", true)->GetInt(0);
    const int employeeId = s->GetSetting("StaffViewSelectEmployeeIdOnDatabaseOpened", true)->GetInt(0);
    // A group takes precedence: with group 5 and employee 7 both set, group 5 is selected. Values
    // of 0 or less select nothing. The last -1 stands for no row group, as in OnMessage.
    if (groupId > 0)
        m_list->SelectRowByKey({true, groupId, -1});
    else if (employeeId > 0)
        m_list->SelectRowByKey({false, employeeId, -1});
}

void CStaffView::OnSettingsChanged()
{
    if (!m_active)
        return;
    // Rebuilding the rows and columns of a large schedule takes a moment.
    const qmt_platform::CWaitCursor wait;
    LoadSettings();
    LoadGroupSelection();
    ReloadChildren();
    m_list->RestoreCurrentRow();
    // Runs after the current row was restored, so the row configured for opening replaces it.
    if (m_selectOnOpenPending)
        SelectOnOpen();
    // The title's wanted height may have changed with its font and ratio, so the children are
    // placed again.
    Layout();
    emit RowsRebuilt();
}

// Stacks the title over the list. With a line height of 20 and the default ratios the title is 34
// high, so a view 600 high leaves 566 for the list. The buttons are then 20 wide, at x 10 and 30,
// and (34 - 20) / 2 = 7 from the top. The guard matters because a resize can arrive before the
// children exist or while the view is inactive.
void CStaffView::Layout()
{
    if (!m_active || m_title == nullptr || m_list == nullptr)
        return;
    const int titleHeight = m_title->GetWantedHeight();
    m_title->setGeometry(0, 0, width(), titleHeight);
    m_list->setGeometry(0, titleHeight, width(), std::max(0, height() - titleHeight));
    for (bool next : {false, true}) {
        CTimerButton* button = m_title->GetButton(next);
        if (button == nullptr)
            continue;
        if (m_title->ShowsButtons()) {
            const int size = m_title->GetButtonSize();
            button->setGeometry(m_title->GetIndent() + (next ? size : 0), (titleHeight - size) / 2, size,
                                size);
            button->show();
        } else {
            button->hide();
        }
    }
    m_list->UpdateScrollBars();
    update();
}

std::intptr_t CStaffView::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case 6044:
        if (wParam != 0)
            Activate();
        else
            Deactivate();
        return 1;
    case kStaffFindMessage:
        // wParam carries a pointer to zero-terminated UTF-16 text, and bit 0 of lParam is passed
        // on as a flag of the search.
        if (const auto* text = reinterpret_cast<const char16_t*>(wParam);
            text != nullptr && m_list != nullptr)
            return m_list->FindRow(QString::fromUtf16(text), (lParam & 1) != 0, true) ? 1 : 0;
        return 0;
    case kStaffCurrentRowMessage:
        // The caller's key is cleared first, so it stays empty when there is no current row or its
        // index lies beyond the present rows.
        if (auto* key = reinterpret_cast<qmt_plan::ScheduleRowKey*>(lParam)) {
            *key = {};
            const int row = m_list != nullptr ? m_list->GetCurrentRow() : -1;
            if (row >= 0 && std::size_t(row) < m_selection->m_rows.size()) {
                const qmt_toolkit::SelectionRow& current = *m_selection->m_rows[std::size_t(row)];
                *key = {current.group, current.employee, current.rowGroup};
            }
        }
        return 1;
    case kStaffSelectRowMessage:
        // The pointers are translated into ids, with -1 for a missing one, and a group wins over
        // an employee. Group 5 gives {true, 5, -1}; employee 7 in row group 3 gives {false, 7, 3}.
        if (const auto* key = reinterpret_cast<const qmt_plan::ScheduleRowKey*>(lParam);
            key != nullptr && m_list)
            m_list->SelectRowByKey(key->group != nullptr
                                       ? StaffRowKey{true, key->group->GetID(), -1}
                                       : StaffRowKey{false,
                                                     key->employee != nullptr ? key->employee->GetID() : -1,
                                                     key->rowGroup != nullptr ? key->rowGroup->GetID() : -1});
        return 1;
    default:
        return 0;
    }
}

// Window messages are tried first, and only other events go on to QWidget, whose dispatch also
// reaches resizeEvent.
bool CStaffView::event(QEvent* event)
{
    const bool message = DispatchWindowMessage(
        event, u"A message to the staff view",
        [this](unsigned id, std::uintptr_t wParam, std::intptr_t lParam) -> std::optional<std::intptr_t> {
            return OnMessage(id, wParam, lParam);
        });
    if (message)
        return true;
    try {
        return QWidget::event(event);
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"The staff view", e);
        return true;
    }
}

void CStaffView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

// Virtual key codes of letters equal their capital letters, so the code itself becomes the search
// text. The key counts as taken even when no row matches or the search fails.
bool StaffViewLetterSearch(unsigned virtualKey, bool alt, bool ctrl, bool shift, void*)
{
    CStaffListWnd* list = g_letterSearchList.data();
    if (list == nullptr || !list->isVisible() || alt || ctrl || shift || virtualKey < 'A' || virtualKey > 'Z')
        return false;
    try {
        list->FindRow(QString(QChar(char16_t(virtualKey))), true, false);
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"The staff list's letter search", e);
    }
    return true;
}
