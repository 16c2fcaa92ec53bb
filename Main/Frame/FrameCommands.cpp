// The main frame's command table: the menus, the tool bar and the keyboard
// shortcuts, which commands are enabled, and what each of the frame's own
// commands does.

#include "ExtendedInfoDlg.h"
#include "FilterDlg.h"
#include "Filters.h"
#include "FrameHelpers.h"
#include "ImportDlg.h"
#include "MainFrame.h"
#include "SavedFiltersDlg.h"
#include "SettingDlg.h"
#include "SettingSetsDlg.h"
#include "Shortcuts.h"
#include "UndoList.h"

#include <AccountDialogs.h>
#include <CollaboratorsDlg.h>
#include <DayNumber.h>
#include <EmployeeRules.h>
#include <GroupDisplay.h>
#include <MessageBox.h>
#include <MessageLogger.h>
#include <OrganisationDialogs.h>
#include <PlatformServices.h>
#include <QActionGroup>
#include <QMenuBar>
#include <QToolBar>
#include <QtText.h>
#include <RequestWait.h>
#include <ResourceImages.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <RestoreReaders.h>
#include <RestrictedAccessDlgs.h>
#include <ScheduleBackupDlg.h>
#include <ScheduleChangeLogDlg.h>
#include <SelectionDialogs.h>
#include <SelectionState.h>
#include <Settings.h>
#include <SmallDialogs.h>
#include <StaffDialogs.h>
#include <StaffRights.h>
#include <StaffUtilizationListDlg.h>
#include <Unicode.h>
#include <UserRightsDlg.h>
#include <WindowMessage.h>
#include <qmt_app_api_host.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_users.h>
#include <qmt_settings.h>
#include <qmt_view_rows.h>

using namespace qmt_platform;
using namespace qmt_frame;
using qmt_app_api::ViewRegistration;

namespace {

// Menu titles and command texts.
constexpr int MenuFileStringId = 2010;
constexpr int MenuEditStringId = 2011;
constexpr int MenuViewStringId = 2012;
constexpr int CommandLoginStringId = 2020;
constexpr int CommandLogoutStringId = 2021;
constexpr int CommandChooseScheduleStringId = 2022;
constexpr int CommandExitStringId = 2023;
constexpr int CommandCloseScheduleStringId = 2028;
constexpr int CommandRefreshStringId = 2029;
constexpr int CommandEnterSettingStringId = 2030;
constexpr int CommandUndoStringId = 2024;
constexpr int CommandRedoStringId = 2025;
// Used by UpdateCommandStates in place of 2024 while there is a change to take back: the
// description of the newest change is filled into this text.
constexpr int CommandUndoItemStringId = 800;
constexpr int CommandRedoItemStringId = 801;
constexpr int ToolNewEmployeeStringId = 820;
constexpr int ToolStaffStringId = 821;
constexpr int ToolGroupsStringId = 822;
constexpr int ToolFilterStringId = 823;
constexpr int ToolReportsStringId = 824;
// The tool bar's image lists: the buttons' images and those of disabled
// buttons, 24 x 24 each.
constexpr int ToolBarBitmapId = 358;
// Both image lists must hold their images in the same order, because BuildToolBar picks the normal
// and the disabled image of a button with one index.
constexpr int ToolBarDisabledBitmapId = 359;
constexpr int ToolBarImageSize = 24;
constexpr int MenuHelpStringId = 2015;
constexpr int CommandGroupsStringId = 2040;
constexpr int CommandPeriodStringId = 2041;
constexpr int CommandSavedFiltersStringId = 2042;
constexpr int CommandFilterStringId = 2043;
constexpr int MenuSortStringId = 2044;
// The sort texts must follow the order of the sort commands without a gap, since BuildMenus
// computes the id: the third sort command gets 2045 + 2 = 2047. The next id, 2049, already belongs
// to the command that goes to a date.
constexpr int CommandSortFirstStringId = 2045; // to 2048
constexpr int CommandGoToDateStringId = 2049;
constexpr int CommandFindStringId = 2050;
constexpr int CommandFindNextStringId = 2051;
constexpr int CommandViewSettingsStringId = 2052;
constexpr int CommandReportSettingsStringId = 2056;
constexpr int CommandReportsStringId = 2057;
constexpr int CommandStaffUtilizationListStringId = 2058;
constexpr int CommandDiagnosticsStringId = 2053;
constexpr int CommandCheckForUpdateStringId = 2054;
constexpr int CommandManualStringId = 2055;
constexpr int ManualUrlStringId = 151;
constexpr int NoBrowserStringId = 3113;
constexpr int MenuOrganisationStringId = 2016;
constexpr int CommandLeaveTypesStringId = 2060;
constexpr int CommandHolidaysStringId = 2061;
constexpr int CommandWorkplacesStringId = 2062;
constexpr int CommandSurchargeTypesStringId = 2063;
constexpr int CommandShiftTypesStringId = 2064;
constexpr int CommandStaffStringId = 2068;
constexpr int CommandShiftCyclesStringId = 2065;
constexpr int MenuAccountStringId = 2070;
constexpr int CommandCreateScheduleStringId = 2071;
constexpr int CommandEditScheduleStringId = 2072;
constexpr int CommandTransferScheduleStringId = 2073;
constexpr int CommandUserProfileStringId = 2074;
constexpr int CommandChangePasswordStringId = 2075;
constexpr int CommandDeleteAccountStringId = 2076;
constexpr int CommandBackupStringId = 2077;
constexpr int CommandCollaboratorsStringId = 2078;
constexpr int CommandChangeLogStringId = 2079;
constexpr int CommandUserRightsStringId = 2080;
constexpr int CommandDeleteOwnScheduleStringId = 815;
constexpr int CommandPurgeScheduleStringId = 2082;
constexpr int CommandImportStringId = 2069;
constexpr int CommandShiftRequirementsStringId = 2066;
constexpr int CommandWorkingTimeModelsStringId = 2067;
constexpr int CommandAnnualLeaveStatementStringId = 2091;
constexpr int CommandRemainingLeaveExpiryStringId = 2092;
constexpr int UpToDateStringId = 3100;
constexpr int NewerVersionStringId = 3101;
constexpr int NoPublishedVersionStringId = 3105;
constexpr int PublishedVersionUrlStringId = 154;

constexpr int CommandAboutStringId = 2059;
constexpr int GroupSelectionPromptStringId = 2600;

constexpr unsigned kFindNextMessage = 6124;
// Selects a row (the row record) in the lower pane's view.
constexpr unsigned kSelectStaffRowMessage = 6126;
// Asks the upper pane's view for its date, and sends it to a date.
constexpr unsigned kViewDateMessage = 6174;
// Here the date travels as the first message parameter, whereas 6174 passes the address of a
// variable that the view fills.
constexpr unsigned kGoToViewDateMessage = 6175;
// A command sent to a shortcut's target window (WM_COMMAND).
constexpr unsigned kCommandMessage = 0x0111;

// The data of the open schedule may be out of date before a data dialog
// opens: -1 when it is fresh, else the result of refreshing it.
int RefreshIfStale(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings)
{
    // Without a service or an open schedule there is nothing to refresh. That also answers -1, so
    // a command that needs no schedule is not held up.
    if (rest == nullptr || !rest->IsScheduleOpen() ||
        !IsScheduleDataStale(rest->lastUpdateTime, qmt_rest::CRestAPI::SecondsSince2000(), settings))
        return -1;
    // The cursor object lives until the function returns, so it covers the whole refresh request.
    qmt_rest::CWaitCursor wait;
    return rest->RefreshScheduleData();
}

// The employee dialog's services: a restricted user's change that cannot be
// taken back empties the frame's undo list (when there is one).
qmt_staff::EmployeeDlgServices EmployeeServices(const qmt_masterdata::MasterDataServices& services,
                                                CUndoList* undo)
{
    // The callback keeps a plain copy of the undo list pointer. The list must therefore outlive
    // every dialog that holds these services; a null list turns the callback into a no-op.
    return {services, [undo] {
                if (undo != nullptr)
                    undo->ClearUndoList();
            }};
}

} // namespace

// Called at the start of commands that work on schedule data. True means that the refresh ended in
// a way OnRequestResult has dealt with and the caller must stop; false means go on, either because
// the data was fresh or because the refresh went through.
bool CMainFrame::StaleRefreshEndsCommand()
{
    const int refreshed = RefreshIfStale(m_rest, m_settings);
    // The -1 of fresh data must not reach OnRequestResult, as it is no request result. The
    // comparison stops it and the method answers false.
    return refreshed >= 0 && OnRequestResult(refreshed);
}

void CMainFrame::AddDefaultShortcuts()
{
    auto* shortcuts = m_services.shortcuts;
    if (shortcuts == nullptr)
        return;
    // Each text holds the command id, then the modifier words, then the key in quotes. The same
    // text form is accepted from the "Shortcut" setting, as both go through AddText.
    static const char16_t* const defaults[] = {
        u"32794 CTRL \"L\"",       u"32951 CTRL \"O\"",       u"32960 CTRL \"S\"",  u"32961 CTRL SHIFT \"Z\"",
        u"32979 CTRL \"B\"",       u"32976 CTRL SHIFT \"B\"", u"32925 CTRL \"M\"",  u"32882 \"F3\"",
        u"32923 CTRL SHIFT \"R\"", u"32889 CTRL \"F\"",       u"32891 CTRL \"F3\"", u"32865 \"insert\"",
        u"32850 \"F6\"",           u"32849 \"F2\"",           u"32848 \"F7\"",      u"32846 \"F8\"",
        u"32839 \"F11\"",          u"32840 \"F9\"",           u"32883 \"F5\"",      u"32877 CTRL \"A\"",
        u"32874 CTRL \"F4\"",      u"32924 \"F4\"",           u"32876 \"F10\"",     u"32817 \"F12\"",
        u"32885 CTRL \"G\"",       u"32928 CTRL SHIFT \"E\"", u"32775 CTRL \"F9\"",
    };
    for (const char16_t* text : defaults)
        shortcuts->AddText(text);
}

// Applies the user's changes to the shortcut set, first the removals and then the additions. In
// this order a command listed in both settings loses its default key and keeps the configured one.
// The defaults have to be in the set beforehand, or the removals find nothing.
void CMainFrame::AddConfiguredShortcuts()
{
    auto* shortcuts = m_services.shortcuts;
    if (shortcuts == nullptr || m_settings == nullptr)
        return;
    const auto elements = [this](const char* key) {
        // Both settings hold several entries in one text, separated by the character U+E000. Empty
        // parts are dropped, so an empty setting gives no entries and its loop does nothing.
        const QString text = ToQString(Text(m_settings, key));
        return text.split(QChar(0xE000), Qt::SkipEmptyParts);
    };
    for (const QString& element : elements("NoDefaultShortcut")) {
        bool ok = false;
        // An entry must be a decimal command id, with blanks around it allowed. Anything else is
        // passed over without a message and the remaining entries still count.
        const int command = element.trimmed().toInt(&ok);
        if (ok) {
            // Each entry looks up and removes one shortcut. A command with two keys, such as one
            // default and one added elsewhere, needs its id listed twice to lose both.
            if (qmt_shortcuts::IShortcut* found = shortcuts->FindByCommand(command, nullptr))
                shortcuts->Remove(found);
        }
    }
    for (const QString& element : elements("Shortcut"))
        shortcuts->AddText(FromQString(element));
}

// Offers a key press to the frame's shortcuts first and to the plug-ins last. The result says
// whether the key was used up, not whether a command really ran.
bool CMainFrame::DispatchShortcut(int virtualKey, bool alt, bool ctrl, bool shift)
{
    // 16 to 18 are the Windows virtual key codes of Shift, Ctrl and Alt. Pressed alone they are no
    // shortcut; their state arrives in the three flags together with the next key.
    if (virtualKey >= 16 && virtualKey <= 18)
        return false;
    qmt_shortcuts::IShortcuts* shortcuts = m_services.shortcuts;
    if (shortcuts != nullptr) {
        // The set is asked twice: first for the number of matches to size the vector, then to fill
        // it. The second resize cuts the vector to the number really written, so that the loop
        // meets no leftover null entries.
        std::vector<qmt_shortcuts::IShortcut*> found(
            std::size_t(shortcuts->FindKeyCount(virtualKey, alt, ctrl, shift)));
        found.resize(std::size_t(shortcuts->FindKey(virtualKey, alt, ctrl, shift, found.data())));
        // Several shortcuts may share a key. The first one that can act wins; one whose target
        // window is hidden is passed over, which lets the same key mean different things in
        // different windows.
        for (qmt_shortcuts::IShortcut* shortcut : found) {
            if (shortcut->GetCallback() != nullptr) {
                // A callback takes precedence over the shortcut's command and target, neither of
                // which is looked at then.
                shortcut->GetCallback()(shortcut->GetContext());
                return true;
            }
            // Just the low 16 bits are the command id, as in the first parameter of WM_COMMAND. A
            // value of 0x1800A, for instance, gives 0x800A, which is 32778.
            const int command = shortcut->GetCommand() & 0xFFFF;
            auto* target = static_cast<QWidget*>(shortcut->GetTarget());
            if (target == nullptr) {
                // RunCommand's answer is dropped on purpose of the result: a key bound to a
                // disabled command still counts as used, so neither a later match nor a plug-in
                // receives it.
                RunCommand(command);
                return true;
            }
            if (target->isVisible()) {
                qmt_controls::SendWindowMessage(target, kCommandMessage, std::uintptr_t(command), 0);
                return true;
            }
        }
    }
    // Reached when no shortcut matched or each match belonged to a hidden window.
    return m_services.plugins->DispatchKey(unsigned(virtualKey), alt, ctrl, shift);
}

void CMainFrame::UpdateMenuShortcutTexts()
{
    qmt_shortcuts::IShortcuts* shortcuts = m_services.shortcuts;
    if (shortcuts == nullptr)
        return;
    for (auto& [command, action] : m_actions) {
        if (qmt_shortcuts::IShortcut* shortcut = shortcuts->FindByCommand(command, nullptr)) {
            // The caption is the part before the tab; the key text stands behind it. Cutting the
            // old key text off first lets this method run again after the shortcuts change:
            // "Undo", a tab and a key becomes "Undo" before the new key is added.
            const std::u16string caption = FromQString(action->text().section('\t', 0, 0));
            action->setText(ToQString(std::u16string(shortcut->GetMenuText(caption.c_str()))));
        }
    }
}

// Creates the menu item of a command and enters it in m_actions, through which
// UpdateCommandStates, the tool bar and the shortcut texts reach it later.
QAction* CMainFrame::AddCommand(QMenu* menu, int command, int stringId)
{
    // Keys reach the commands through the shortcut set, not through Qt's
    // own shortcuts; the menu shows them in the item's text.
    QAction* action = menu->addAction(LoadResString(stringId));
    menu->setToolTipsVisible(true); // a greyed command's tip says why
    action->setObjectName(QStringLiteral("id%1").arg(command));
    connect(action, &QAction::triggered, this, [this, command] {
        RunCommand(command);
        // A check mark that a click toggled shows the state, not the click.
        UpdateCommandStates();
    });
    // The map holds one action per command. Adding a command to a second menu would replace the
    // first entry, and the first item would then no longer be enabled, checked or renamed with the
    // others.
    m_actions[command] = action;
    return action;
}

// Adds a run of menu items in the given order. A pair whose command is 0 stands for a separator,
// so 0 cannot be used as a command id here.
void CMainFrame::AddCommands(QMenu* menu, std::initializer_list<std::pair<int, int>> items)
{
    for (const auto& [command, stringId] : items) {
        if (command == 0)
            menu->addSeparator();
        else
            AddCommand(menu, command, stringId);
    }
}

void CMainFrame::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(LoadResString(MenuFileStringId));
    AddCommands(file, {{CommandLogin, CommandLoginStringId},
                       {CommandLogout, CommandLogoutStringId},
                       {0, 0},
                       {CommandChooseSchedule, CommandChooseScheduleStringId},
                       {CommandRefreshSchedule, CommandRefreshStringId},
                       {CommandCloseSchedule, CommandCloseScheduleStringId},
                       {0, 0},
                       {CommandReports, CommandReportsStringId},
                       {CommandImport, CommandImportStringId},
                       {0, 0},
                       {CommandExit, CommandExitStringId}});

    QMenu* edit = menuBar()->addMenu(LoadResString(MenuEditStringId));
    AddCommands(edit, {{CommandUndo, CommandUndoStringId},
                       {CommandRedo, CommandRedoStringId},
                       {0, 0},
                       {CommandEnterSetting, CommandEnterSettingStringId}});

    // What the plan views show: groups, period, filter, order, dates and
    // search. The views of each pane go to the top of this menu.
    QMenu* viewMenu = menuBar()->addMenu(LoadResString(MenuViewStringId));
    AddCommands(viewMenu, {{CommandGroupSelection, CommandGroupsStringId},
                           {CommandEvaluationPeriod, CommandPeriodStringId},
                           {0, 0},
                           {CommandSavedFilters, CommandSavedFiltersStringId}});
    // Checkable, so Qt flips the mark on a click by itself. The UpdateCommandStates call that
    // follows in AddCommand's handler sets it back to the real filter state, for example after the
    // filter dialog was cancelled.
    AddCommand(viewMenu, CommandFilter, CommandFilterStringId)->setCheckable(true);
    QMenu* sort = viewMenu->addMenu(LoadResString(MenuSortStringId));
    // An action group is exclusive by default, which makes the sort orders behave like radio
    // buttons. The sort menu is its parent and deletes it.
    auto* sortGroup = new QActionGroup(sort);
    for (int command = CommandSortFirst; command <= CommandSortLast; ++command) {
        // Text and command advance together: the offset from CommandSortFirst is added to the
        // first text id, so the second order takes 2045 + 1 = 2046.
        QAction* action = AddCommand(sort, command, CommandSortFirstStringId + command - CommandSortFirst);
        action->setCheckable(true);
        sortGroup->addAction(action);
    }
    AddCommands(viewMenu, {{0, 0},
                           {CommandGoToDate, CommandGoToDateStringId},
                           {CommandFind, CommandFindStringId},
                           {CommandFindNext, CommandFindNextStringId},
                           {0, 0},
                           {CommandViewSettings, CommandViewSettingsStringId},
                           {CommandReportSettings, CommandReportSettingsStringId},
                           {CommandStaffUtilizationList, CommandStaffUtilizationListStringId}});
    BuildViewMenu(false);
    BuildViewMenu(true);

    QMenu* organisation = menuBar()->addMenu(LoadResString(MenuOrganisationStringId));
    // These calls only register functions for saving dialog settings; the ones for the account
    // dialogs follow below with their menu. A new dialog with settings of its own needs its
    // callback registered in the same way.
    AddSaveCallback(qmt_organisation::MarkOrganisationSettingsToSave);
    AddSaveCallback(qmt_staff::MarkStaffSettingsToSave);
    AddCommands(organisation, {{CommandStaff, CommandStaffStringId},
                               {0, 0},
                               {CommandShiftTypes, CommandShiftTypesStringId},
                               {CommandShiftCycles, CommandShiftCyclesStringId},
                               {CommandShiftRequirements, CommandShiftRequirementsStringId},
                               {CommandLeaveTypes, CommandLeaveTypesStringId},
                               {CommandHolidays, CommandHolidaysStringId},
                               {CommandWorkplaces, CommandWorkplacesStringId},
                               {CommandSurchargeTypes, CommandSurchargeTypesStringId},
                               {CommandWorkingTimeModels, CommandWorkingTimeModelsStringId},
                               {0, 0},
                               {CommandAnnualLeaveStatement, CommandAnnualLeaveStatementStringId},
                               {CommandRemainingLeaveExpiry, CommandRemainingLeaveExpiryStringId}});

    // The schedule's settings and the user's account.
    QMenu* account = menuBar()->addMenu(LoadResString(MenuAccountStringId));
    AddSaveCallback(MarkBackupSettingsToSave);
    AddSaveCallback(MarkCollaboratorsSettingsToSave);
    AddSaveCallback(MarkChangeLogSettingsToSave);
    AddSaveCallback(MarkUserRightsSettingsToSave);
    AddSaveCallback(MarkRestrictedRightsEmployeesSettingsToSave);
    AddSaveCallback(MarkEmployeeAccessAddSettingsToSave);
    AddSaveCallback(MarkGroupAccessAddSettingsToSave);
    // The text given here for CommandDeleteSchedule is a starting value. UpdateCommandStates
    // replaces it with one chosen from the state of the service.
    AddCommands(account, {{CommandCreateSchedule, CommandCreateScheduleStringId},
                          {CommandEditSchedule, CommandEditScheduleStringId},
                          {CommandTransferSchedule, CommandTransferScheduleStringId},
                          {CommandDeleteSchedule, CommandDeleteOwnScheduleStringId},
                          {CommandPurgeSchedule, CommandPurgeScheduleStringId},
                          {CommandCollaborators, CommandCollaboratorsStringId},
                          {CommandChangeLog, CommandChangeLogStringId},
                          {CommandUserRights, CommandUserRightsStringId},
                          {CommandBackup, CommandBackupStringId},
                          {0, 0},
                          {CommandUserProfile, CommandUserProfileStringId},
                          {CommandChangePassword, CommandChangePasswordStringId},
                          {CommandDeleteAccount, CommandDeleteAccountStringId}});

    QMenu* help = menuBar()->addMenu(LoadResString(MenuHelpStringId));
    AddCommands(help, {{CommandManual, CommandManualStringId},
                       {CommandDiagnostics, CommandDiagnosticsStringId},
                       {CommandCheckForUpdate, CommandCheckForUpdateStringId},
                       {0, 0},
                       {CommandAbout, CommandAboutStringId}});

    // The plug-ins' registered commands.
    const auto& commands = m_services.plugins->GetCommands();
    // A plug-in command's id is its position in GetCommands added to kFirstPluginCommand, and the
    // second condition keeps the ids inside the reserved range, last id included. RunCommand and
    // UpdateCommandStates compute the position back from the id, so the list must not be reordered
    // or shortened after this loop.
    for (std::size_t i = 0; i < commands.size() && i <= std::size_t(kLastPluginCommand - kFirstPluginCommand);
         ++i) {
        auto* action = new QAction(this);
        const int command = kFirstPluginCommand + int(i);
        // Unlike the handler in AddCommand, this one does not update the command states after the
        // command has run.
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        m_actions[command] = action;
    }
}

// Must run after BuildMenus. It reuses the actions found in m_actions; built first, it would
// create actions of its own, which the menus would then replace in the map, leaving the buttons
// without state updates.
void CMainFrame::BuildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    // The list style: each button's text beside its image; the view buttons
    // added later have text only.
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(ToolBarImageSize, ToolBarImageSize));
    const std::vector<QPixmap> images = LoadResImageList(ToolBarBitmapId, ToolBarImageSize);
    const std::vector<QPixmap> disabled = LoadResImageList(ToolBarDisabledBitmapId, ToolBarImageSize);
    // Command, text and image index of each button, from left to right. Command 0 makes a
    // separator, and its -1 is never used as an index because the loop continues before any image
    // is looked up.
    const struct
    {
        int command;
        int stringId;
        int image;
    } buttons[] = {
        {CommandNewEmployee, ToolNewEmployeeStringId, 0}, {CommandStaff, ToolStaffStringId, 1},   {0, 0, -1},
        {CommandGroupSelection, ToolGroupsStringId, 2},   {CommandFilter, ToolFilterStringId, 4}, {0, 0, -1},
        {CommandReports, ToolReportsStringId, 3}};
    for (const auto& button : buttons) {
        if (button.command == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QIcon icon = ImageListIcon(images, button.image);
        // The list of disabled images may be shorter than the normal one. A button without an
        // entry there gets no pixmap for the disabled state, and Qt derives a greyed one from the
        // normal image.
        if (!icon.isNull() && std::size_t(button.image) < disabled.size())
            icon.addPixmap(disabled[std::size_t(button.image)], QIcon::Disabled);
        // A command of the menu keeps one action: the button shows its
        // state (the filter's check mark) under a shorter text; the image
        // stays on the tool bar.
        QAction* action = GetCommandAction(button.command);
        if (action != nullptr) {
            // The icon text is what a tool button shows, while the menu shows the action's text.
            // Once set, it also stays as it is when UpdateCommandStates or the shortcut code
            // changes the action's text.
            action->setIconText(LoadResString(button.stringId));
            m_toolBar->addAction(action);
        } else {
            // Taken by CommandNewEmployee, which BuildMenus puts in no menu. Its action is entered
            // in m_actions as well, so that it is enabled and greyed like the menu commands.
            action = m_toolBar->addAction(LoadResString(button.stringId));
            action->setObjectName(QStringLiteral("id%1").arg(button.command));
            // The id is copied into the handler. A reference to the table entry would dangle,
            // since the table is a local of this method and the click comes long after it has
            // returned.
            connect(action, &QAction::triggered, this,
                    [this, command = button.command] { RunCommand(command); });
            m_actions[button.command] = action;
        }
        action->setIcon(icon);
        action->setIconVisibleInMenu(false);
    }
}

// Answers null for a command without an action, so callers test the result before using it.
QAction* CMainFrame::GetCommandAction(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

// Gathers in one record what decides whether a command is enabled. It is read afresh on each call
// from the service, the data, the settings and the undo list, so UpdateCommandStates and
// RunCommand judge by the state of that moment and nothing has to be kept in step.
CommandState CMainFrame::GetCommandState() const
{
    CommandState state;
    state.loggedIn = m_rest && m_rest->GetLogin() != nullptr;
    qmt_rest_api::IApiSchedule* open = m_rest ? m_rest->GetOpenSchedule() : nullptr;
    state.scheduleOpen = open != nullptr;
    // The tests on the open schedule come first in this and the next two lines. With no schedule
    // open all three flags are false and the null pointer is not followed.
    state.owner = open && open->IsOwnedByCurrentUser();
    state.ownerOrAdmin = open && open->IsCurrentUserOwnerOrAdmin();
    state.selfHosted = open && open->IsSelfHosted();
    qmt_data::IData* data = m_services.data;
    state.loaded = data && data->IsLoaded();
    const UserCommandRights rights = ReadUserCommandRights(data);
    state.hasCurrentUser = rights.hasCurrentUser;
    state.mayCreateEmployees = rights.mayCreateEmployees;
    state.mayOpenStaff = rights.mayOpenStaff;
    state.mayRunLeaveStatements = qmt_staff::MayRunLeaveStatements(data);
    state.reportsDisabled = Flag(m_settings, "DisableReports", false);
    state.mayCreateReports = MayCreateReports();
    state.canUndo = m_undoList && m_undoList->CanUndo();
    state.canRedo = m_undoList && m_undoList->CanRedo();
    // FindNext repeats the first entry of this same setting, so an empty history means there is
    // nothing to search for again.
    state.findHistory = !Text(m_settings, "FindDlgHistory").empty();
    state.readOnlyRights = rights.readOnlyRights;
    const QWidget* top = GetActiveView(true);
    // The flag becomes true when the view now active in the upper pane is registered as able to go
    // to a date. A view with that ability that is not the active one does not count, hence the
    // comparison of the windows.
    for (const ViewRegistration* view : ViewSet(true))
        state.topViewGoesToDate = state.topViewGoesToDate || (view->window == top && view->goToDate);
    return state;
}

// Brings the menus, tool bar and view buttons in line with the current state. It reads and
// displays but changes no setting, so it can be called after any command, including one that was
// cancelled.
void CMainFrame::UpdateCommandStates()
{
    const CommandState state = GetCommandState();
    const auto& commands = m_services.plugins->GetCommands();
    for (auto& [command, action] : m_actions) {
        if (command >= kFirstPluginCommand && command <= kLastPluginCommand) {
            // Read without a bounds check: an action with such an id exists only because
            // BuildMenus found a registration at this position.
            const auto& registration = commands[std::size_t(command - kFirstPluginCommand)];
            if (registration.update != nullptr) {
                // The answer is a set of bits: 1 disables the command, 2 gives it a check mark. So
                // 0 is enabled and plain, 2 enabled and checked, 3 disabled and checked. Without
                // bit 2 the item also stops being checkable. A registration with no update
                // function leaves its action as it is.
                const int bits = registration.update(this);
                action->setEnabled((bits & 1) == 0);
                action->setCheckable((bits & 2) != 0);
                action->setChecked((bits & 2) != 0);
            }
            continue;
        }
        // The plug-in range has been dealt with above, so each remaining id from here upwards is a
        // view command. Ids of the upper pane lie below those of the lower pane, and comparing
        // with the first lower id tells the pane.
        if (command >= kFirstUpperViewCommand) {
            // The radio mark on the position of the pane's current view;
            // nothing changes while the pane shows a window without a record.
            const bool upper = command < kFirstLowerViewCommand;
            const int current = CurrentViewPosition(upper);
            if (current >= 0)
                action->setChecked(command - (upper ? kFirstUpperViewCommand : kFirstLowerViewCommand) ==
                                   current);
            continue;
        }
        // A command is enabled when the frame carries it out and the state permits it. The filter
        // command has one more condition: switching an active filter off needs just the setting,
        // but switching one on opens a dialog that needs the filters object. Without that object
        // the command is therefore available only while the filter is on.
        const bool enabled = IsHandled(command) && IsCommandEnabled(command, state) &&
                             (command != CommandFilter || Flag(m_settings, "ViewFilterActive", false) ||
                              m_services.filters != nullptr);
        action->setEnabled(enabled);
        // A greyed command says why, in its tool tip and the status bar.
        const int reason = enabled ? 0 : DisabledReasonStringId(command, state);
        const QString why = reason != 0 ? LoadResString(reason) : QString();
        // Both texts are set on each pass, also to an empty one. Otherwise a command that has
        // become enabled would keep the reason from when it was greyed.
        action->setStatusTip(why);
        action->setToolTip(why); // empty: Qt's own, the command's name
    }
    // The view buttons are kept apart from m_actions, so the rule for the current view is applied
    // to them a second time here.
    for (auto& [command, button] : m_viewButtons) {
        const bool upper = command < kFirstLowerViewCommand;
        const int current = CurrentViewPosition(upper);
        if (current >= 0)
            button->setChecked(command - (upper ? kFirstUpperViewCommand : kFirstLowerViewCommand) ==
                               current);
    }
    // The setting stores the offset of the sort command, not its id: 0 is CommandSortFirst and 2
    // is the third order. RunCommand writes the same offset. A setting without a value counts as
    // 0.
    const int criterion = m_settings ? m_settings->GetSetting("SortEmployeesCriteria", false)->GetInt(0) : 0;
    for (int command = CommandSortFirst; command <= CommandSortLast; ++command) {
        if (QAction* action = GetCommandAction(command))
            action->setChecked(command - CommandSortFirst == criterion);
    }
    // The mark needs an open schedule as well. The setting outlives the schedule, so without this
    // test the filter would look active while there is nothing to filter.
    if (QAction* filter = GetCommandAction(CommandFilter))
        filter->setChecked(state.scheduleOpen && Flag(m_settings, "ViewFilterActive", false));
    if (QAction* remove = GetCommandAction(CommandDeleteSchedule); remove != nullptr && m_rest != nullptr) {
        // Setting the text drops the key shown behind it, which is why the key is appended again
        // right after. The same pair of steps follows for Undo and Redo below.
        remove->setText(LoadResString(qmt_account::DeleteScheduleMenuStringId(*m_rest)));
        AppendShortcutText(remove, CommandDeleteSchedule);
    }
    // Undo and Redo name the change they would take back or make again
    // (none: the plain command).
    const auto nameChange = [this](int command, int itemStringId, int stringId,
                                   const std::vector<std::unique_ptr<CUndoItemBase>>* changes) {
        if (QAction* action = GetCommandAction(command)) {
            // The last entry of a list is the change that is next in line. Calling back() needs a
            // list that is not empty, which the callers below ensure by passing null unless the
            // change can be made. The trim removes outer blanks, such as one left by an empty
            // description.
            action->setText(
                changes != nullptr
                    ? FormatResString(itemStringId, {ToQString(changes->back()->GetDescription())}).trimmed()
                    : LoadResString(stringId));
            AppendShortcutText(action, command);
        }
    };
    nameChange(CommandUndo, CommandUndoItemStringId, CommandUndoStringId,
               state.canUndo ? &m_undoList->UndoItems() : nullptr);
    nameChange(CommandRedo, CommandRedoItemStringId, CommandRedoStringId,
               state.canRedo ? &m_undoList->RedoItems() : nullptr);
}

// The single entry point for menu items, buttons, shortcuts without a target and other methods of
// the frame. It sorts ids into plug-in commands, view commands and the frame's own. False means
// the command was unknown or not available; true means it was taken, even if the user cancelled
// its dialog or a request failed.
bool CMainFrame::RunCommand(int command)
{
    if (command >= kFirstPluginCommand && command <= kLastPluginCommand) {
        const auto& commands = m_services.plugins->GetCommands();
        const std::size_t index = std::size_t(command - kFirstPluginCommand);
        // Needed here although UpdateCommandStates does without it: a configured shortcut can name
        // any id, also one of the plug-in range with no plug-in command behind it.
        if (index >= commands.size())
            return false;
        if (commands[index].handler != nullptr)
            commands[index].handler(this);
        return true;
    }
    // The upper range runs to the first lower id, the lower one for kViewCommandsPerPane ids. A
    // pane usually has fewer views than ids, so the position is checked against the pane's set
    // before it is used.
    if (command >= kFirstUpperViewCommand && command < kFirstLowerViewCommand + kViewCommandsPerPane) {
        const bool upper = command < kFirstLowerViewCommand;
        const std::size_t position =
            std::size_t(command - (upper ? kFirstUpperViewCommand : kFirstLowerViewCommand));
        const auto& views = ViewSet(upper);
        if (position >= views.size())
            return false;
        ShowPaneView(upper, views[position]);
        return true;
    }
    // Greying a menu item does not stop a shortcut or a direct call, so the state is tested again
    // with fresh values. Cases such as closing the schedule use m_rest with no test of their own
    // and depend on this one. Plug-in and view commands have left the method before this point.
    if (!IsCommandEnabled(command, GetCommandState()))
        return false;
    switch (command) {
    case CommandLogin:
        OnLogin();
        return true;
    case CommandLogout:
        OnLogout();
        return true;
    case CommandChooseSchedule:
        SelectSchedule({});
        return true;
    case CommandCloseSchedule:
        m_rest->CloseSchedule();
        return true;
    case CommandRefreshSchedule: {
        int result;
        {
            // The inner block ends the wait cursor once the request is over, before
            // OnRequestResult deals with the outcome.
            qmt_rest::CWaitCursor wait;
            result = m_rest->RefreshScheduleData();
        }
        OnRequestResult(result);
        return true;
    }
    case CommandRestoreBackup:
        OnRestoreBackup();
        return true;
    case CommandPurgeSchedule:
        OnPurgeSchedule();
        return true;
    case CommandEnterSetting: {
        CSettingDlg dialog(m_services.settings, this);
        if (dialog.DoModal() == IDOK)
            m_settings->NotifyChanged();
        return true;
    }
    case CommandUndo:
        RunUndo(true);
        return true;
    case CommandRedo:
        RunUndo(false);
        return true;
    case CommandExit:
        close();
        return true;
    case CommandFilter:
        // Off switches the filter off; on edits the active filter first and
        // switches it on only when the dialog ends with OK.
        if (Flag(m_settings, "ViewFilterActive", false)) {
            m_settings->SetBool("ViewFilterActive", false);
        } else {
            if (m_services.filters == nullptr)
                return false;
            vm_filters::CFilterDlg dialog(*m_services.filters, m_settings, m_services.rest,
                                          &m_services.filters->GetActive(), false, false, true, this);
            const int result = dialog.DoModal();
            // 1 is the value of IDOK. With any other end code the setting stays off, the code goes
            // to OnDataDialogResult, and the states are updated here because this path leaves
            // before the common end of the case.
            if (result != 1) {
                OnDataDialogResult(result);
                UpdateCommandStates();
                return true;
            }
            m_settings->SetBool("ViewFilterActive", true);
        }
        // Shared by switching off and switching on. The setting is written first, so whoever
        // reacts to the notification reads the new value.
        m_settings->NotifyChanged();
        UpdateCommandStates();
        return true;
    case CommandViewSettings: {
        vm_filters::CViewSettingsDlg dialog(m_services.plugins->GetViewSettingSets(), m_settings, this);
        if (dialog.DoModal() == 1)
            m_settings->NotifyChanged();
        return true;
    }
    case CommandReportSettings: {
        vm_filters::CReportsSettingsDlg dialog(m_services.plugins->GetReportsSettingSets(), m_settings, this);
        if (dialog.DoModal() == 1)
            m_settings->NotifyChanged();
        return true;
    }
    case CommandSavedFilters: {
        // Using a saved filter makes it the active filter and switches it on.
        if (m_services.filters == nullptr)
            return false;
        vm_filters::CSavedFiltersDlg dialog(*m_services.filters, m_settings, m_services.rest, this);
        const int result = dialog.DoModal();
        if (result == vm_filters::CSavedFiltersDlg::ApplyEndCode) {
            // The notification is sent only if the chosen filter could really be put to use. Any
            // end of the dialog other than applying a filter is passed to OnDataDialogResult
            // below.
            if (vm_filters::UseSavedFilter(*m_services.filters, m_settings, dialog.GetChosenID()))
                m_settings->NotifyChanged();
        } else {
            OnDataDialogResult(result);
        }
        UpdateCommandStates();
        return true;
    }
    case CommandFindNext:
        FindNext();
        return true;
    case CommandFind:
        Find();
        return true;
    case CommandGroupSelection:
        ChooseGroups();
        return true;
    case CommandEvaluationPeriod:
        ChooseEvaluationPeriod();
        return true;
    case CommandGoToDate:
        GoToDate();
        return true;
    case CommandNewEmployee:
        OpenNewEmployee();
        return true;
    case CommandAbout:
        ShowAbout();
        return true;
    case CommandDiagnostics: {
        InfoSources sources;
        sources.programFolder = m_services.programFolder;
        sources.arguments = m_services.arguments;
        // modulePaths is a function, called when the dialog opens, so the list shows the modules
        // of that moment and not those of program start.
        sources.modulePaths = m_services.modulePaths();
        // The entries are copied in the order the log returns them. InfoSources expects the newest
        // first, and nothing here sorts them.
        for (const auto& entry : m_services.messageLog->GetEntries())
            sources.log.push_back({entry.time, entry.text});
        sources.data = m_services.data;
        CExtendedInfoDlg dialog(m_settings, m_rest, std::move(sources), this);
        dialog.DoModal();
        return true;
    }
    case CommandCheckForUpdate:
        CheckForUpdate();
        return true;
    case CommandManual: {
        // The address may come from a configuration file: only an http or
        // https address is handed to the desktop, never a file or a program.
        std::u16string address = Text(m_settings, "CustomUrlManual");
        if (address.empty())
            address = FromQString(LoadResString(ManualUrlStringId));
        // A refused address is noted in the log without a message box, while a browser that fails
        // to start gives both. In either case the command counts as carried out.
        if (!qmt_platform::IsOpenableLink(ToQString(address), false)) {
            m_services.messageLog->Log(u"Manual not opened: only an http or https address opens: " + address);
        } else if (!qmt_platform::OpenLink(ToQString(address), false)) {
            // No browser took it: say so, with the address to open by hand.
            m_services.messageLog->Log(u"Manual not opened: no web browser could be started for " + address);
            MessageBoxById(NoBrowserStringId, MessageIcon::Warning, MessageButtons::Ok, this,
                           {ToQString(address)});
        }
        return true;
    }
    case CommandReports: {
        if (StaleRefreshEndsCommand())
            return true;
        OpenReportsDialog();
        return true;
    }
    case CommandHolidays:
    case CommandSurchargeTypes:
    case CommandWorkplaces:
    case CommandLeaveTypes:
    case CommandShiftTypes:
    case CommandShiftCycles:
    case CommandShiftRequirements:
    case CommandWorkingTimeModels: {
        // The working-time models open on the data as they are.
        if (command != CommandWorkingTimeModels && StaleRefreshEndsCommand())
            return true;
        qmt_data::IData* data = m_services.data;
        // The rights are read after the refresh above, so a change of the user's rights that
        // arrived with it already decides whether the dialog is read-only.
        OnDataDialogResult(qmt_organisation::RunOrganisationDialog(
            command, {m_rest, m_settings, data}, ReadUserCommandRights(data).organisationReadOnly, this));
        return true;
    }
    case CommandStaff:
        OpenStaffAdministration();
        return true;
    case CommandStaffUtilizationList:
        OpenStaffUtilizationList();
        return true;
    case CommandAnnualLeaveStatement:
        // The leave runs read the data as it is, without a refresh first.
        OnDataDialogResult(qmt_staff::RunAnnualLeaveStatement({m_rest, m_settings, m_services.data}, this));
        return true;
    case CommandRemainingLeaveExpiry:
        OnDataDialogResult(
            qmt_staff::RunRemainingLeaveExpiration({m_rest, m_settings, m_services.data}, this));
        return true;
    case CommandImport: {
        if (StaleRefreshEndsCommand())
            return true;
        vm_filters::CImportDlg dialog(m_services.plugins->GetDataImports(), m_settings, this);
        OnDataDialogResult(dialog.DoModal());
        UpdateCommandStates();
        return true;
    }
    default:
        // The account commands share this path in place of a case each, which is why IsHandled
        // also asks IsAccountCommand about them.
        if (qmt_account::IsAccountCommand(command)) {
            if (command == CommandUserRights) {
                // The rights list shows the user permits of the data.
                if (StaleRefreshEndsCommand())
                    return true;
            }
            const qmt_account::AccountCommandOutcome outcome = qmt_account::RunAccountCommand(
                command,
                {m_rest, m_settings, m_services.data, m_services.productVersion,
                 qmt_backup_io::GetRestoreReaderContext().dataModuleVersion},
                this);
            // The end code has one of two meanings, and isRequestResult says which handler
            // understands it. If that handler answers true, the matter is closed: no schedule is
            // opened and the title stays as it is.
            if (outcome.isRequestResult ? OnRequestResult(outcome.endCode)
                                        : OnDataDialogResult(outcome.endCode))
                return true;
            if (!outcome.openApiId.empty())
                OpenSchedule(outcome.openApiId);
            UpdateTitle();
            UpdateCommandStates();
            return true;
        }
        if (command >= CommandSortFirst && command <= CommandSortLast) {
            const int criterion = command - CommandSortFirst;
            // Choosing the order already in use writes and announces nothing, which spares the
            // views a needless update. The command states are brought up to date in both cases.
            if (m_settings->GetSetting("SortEmployeesCriteria", false)->GetInt(0) != criterion) {
                m_settings->SetInt("SortEmployeesCriteria", criterion);
                m_settings->NotifyChanged();
            }
            UpdateCommandStates();
            return true;
        }
        return false;
    }
}

// Adds the key to an action's text. The text must not contain a key yet, so callers set it anew
// just before; unlike UpdateMenuShortcutTexts, this method cuts nothing off.
void CMainFrame::AppendShortcutText(QAction* action, int command)
{
    qmt_shortcuts::IShortcuts* shortcuts = m_services.shortcuts;
    qmt_shortcuts::IShortcut* shortcut = shortcuts ? shortcuts->FindByCommand(command, nullptr) : nullptr;
    if (shortcut != nullptr)
        action->setText(
            ToQString(std::u16string(shortcut->GetMenuText(FromQString(action->text()).c_str()))));
}

// The common course of the dialogs a plan view asks for: refresh stale data, run the dialog,
// handle its end code. It answers 0 when no dialog may open and 1 when the request was dealt with,
// including the case where the refresh ended it. The dialog is passed as a function so that it is
// built after the refresh.
std::intptr_t CMainFrame::OpenViewDialog(bool opens, const std::function<int()>& runDialog)
{
    if (!opens)
        return 0;
    if (StaleRefreshEndsCommand())
        return 1;
    OnDataDialogResult(runDialog());
    return 1;
}

std::intptr_t CMainFrame::OpenViewItemDialog(unsigned message, std::uintptr_t item)
{
    // The item is taken by its id, so that a refresh of stale data (which
    // replaces the items) cannot leave the dialog with a freed one.
    qmt_data::IData* data = m_services.data;
    // Has to happen before OpenViewDialog, while the pointer sent by the view still refers to the
    // present data. An id of 0 means that the message names no item a dialog could open for.
    const std::int32_t id = qmt_organisation::ItemIdOfViewMessage(message, item, data);
    // Capturing by reference is sound because OpenViewDialog runs the function before it returns.
    // The rights are read inside it, and so after the refresh.
    return OpenViewDialog(id != 0, [&] {
        return qmt_organisation::RunViewItemDialog(message, id, {m_rest, m_settings, data},
                                                   ReadUserCommandRights(data).organisationReadOnly, this);
    });
}

std::intptr_t CMainFrame::OpenViewGroupDialog(std::uintptr_t group)
{
    // As for the other items: taken by its id, after a check of the rights
    // that decides whether a dialog opens at all.
    qmt_data::IData* data = m_services.data;
    const std::int32_t id = qmt_staff::GroupIdOfViewMessage(group, data);
    // The id is tested first, so the group is looked up only for a valid one. The pointer found
    // here serves this check alone; the dialog receives the id.
    const bool opens = id != 0 && qmt_staff::GroupDialogFromView(data, data->GetGroups()->GetByID(id)).open;
    return OpenViewDialog(opens, [&] {
        return qmt_staff::RunViewGroupDialog(id, {m_rest, m_settings, data}, this);
    });
}

std::intptr_t CMainFrame::OpenViewEmployeeDialog(std::uintptr_t employee)
{
    // As for the group: the rights decide first whether a dialog opens at
    // all (a refused one answers 0 and shows nothing); the employee is then
    // taken by its id after the refresh, and the dialog's access checks see
    // the data as it is then.
    qmt_data::IData* data = m_services.data;
    const std::int32_t id = qmt_staff::EmployeeIdOfViewMessage(employee, data);
    // Refused requests are sorted out before OpenViewDialog, so a double click without the right
    // to open the employee does not cause a refresh either.
    const bool opens =
        id != 0 && qmt_staff::AccessToEmployeeDialog(data, data->GetEmployees()->GetByID(id)).open;
    return OpenViewDialog(opens, [&] {
        return qmt_staff::RunViewEmployeeDialog(id, EmployeeServices({m_rest, m_settings, data}, m_undoList),
                                                this);
    });
}

// Runs the staff administration after a refresh and lends it two functions: one opens the employee
// dialog on top of it, the other empties the undo list. Both use the same services.
void CMainFrame::OpenStaffAdministration()
{
    if (StaleRefreshEndsCommand())
        return;
    const qmt_staff::EmployeeDlgServices employeeServices =
        EmployeeServices({m_rest, m_settings, m_services.data}, m_undoList);
    qmt_staff::StaffAdministrationHooks hooks;
    // The services are captured by value, so the function does not depend on this local variable.
    // The new employee's id goes back through newId, beside the end code that is returned.
    hooks.openEmployee = [this, employeeServices](qmt_data::IEmployee* employee, bool createNew,
                                                  bool readOnly, std::int32_t& newId) {
        qmt_staff::CEmployeeDlg dialog(employeeServices, employee, createNew, readOnly, this);
        // A dialog that cannot be used is reported as cancelled. It is never shown, and newId
        // keeps the value the caller gave it.
        if (!dialog.IsUsable())
            return int(qmt_platform::IDCANCEL);
        const int endCode = dialog.DoModal();
        newId = dialog.GetNewEmployeeID();
        return endCode;
    };
    hooks.clearUndoList = employeeServices.clearUndoList;
    OnDataDialogResult(qmt_staff::RunStaffAdministration({m_rest, m_settings, m_services.data}, hooks, this));
    UpdateCommandStates();
}

void CMainFrame::OpenStaffUtilizationList()
{
    if (StaleRefreshEndsCommand())
        return;
    OnDataDialogResult(qmt_staff::RunStaffUtilizationListDialog({m_rest, m_settings, m_services.data}, this));
}

// Must be kept in step with the switch in RunCommand. A command added there but not here stays
// greyed in the menus, yet a shortcut can still start it, because RunCommand does not ask this
// method.
bool CMainFrame::IsHandled(int command)
{
    // The commands the frame carries out (the account commands and the sort
    // orders below): any other id stays disabled.
    switch (command) {
    case CommandLogin:
    case CommandLogout:
    case CommandChooseSchedule:
    case CommandCloseSchedule:
    case CommandRefreshSchedule:
    case CommandUndo:
    case CommandRedo:
    case CommandEnterSetting:
    case CommandRestoreBackup:
    case CommandPurgeSchedule:
    case CommandExit:
    case CommandFilter:
    case CommandFindNext:
    case CommandFind:
    case CommandGroupSelection:
    case CommandEvaluationPeriod:
    case CommandGoToDate:
    case CommandNewEmployee:
    case CommandAbout:
    case CommandDiagnostics:
    case CommandCheckForUpdate:
    case CommandSavedFilters:
    case CommandViewSettings:
    case CommandReportSettings:
    case CommandReports:
    case CommandManual:
    case CommandHolidays:
    case CommandSurchargeTypes:
    case CommandWorkplaces:
    case CommandLeaveTypes:
    case CommandShiftTypes:
    case CommandShiftCycles:
    case CommandImport:
    case CommandShiftRequirements:
    case CommandWorkingTimeModels:
    case CommandStaff:
    case CommandStaffUtilizationList:
    case CommandAnnualLeaveStatement:
    case CommandRemainingLeaveExpiry:
        return true;
    default:
        return qmt_account::IsAccountCommand(command) ||
               (command >= CommandSortFirst && command <= CommandSortLast);
    }
}

// Undo and redo give a result that is handled like that of a request. Without an undo list it
// stays 0. The states are updated whatever the result, since the lists and the change named in the
// menu may have moved on.
void CMainFrame::RunUndo(bool undo)
{
    int result = 0;
    if (m_undoList != nullptr)
        result = undo ? m_undoList->Undo() : m_undoList->Redo();
    OnRequestResult(result);
    UpdateCommandStates();
}

// ---- plan selection

bool CMainFrame::FindNext()
{
    // The history is one text with its searches separated by U+E000. The first one is repeated,
    // and an empty history answers false without asking a view.
    const QStringList history =
        ToQString(Text(m_settings, "FindDlgHistory")).split(QChar(0xE000), Qt::SkipEmptyParts);
    if (history.isEmpty())
        return false;
    // The views receive a pointer into this text, so it must stay alive until both have been
    // asked.
    const std::u16string text = FromQString(history.front());
    const std::intptr_t beginning = Flag(m_settings, "FindDlgCompareBeginning", false) ? 1 : 0;
    // The lower pane is asked first. The upper one gets the search only if the lower has no active
    // view or answers 0, and the first answer other than 0 ends the search with success.
    for (bool upper : {false, true}) {
        QWidget* view = GetActiveView(upper);
        if (view != nullptr &&
            qmt_controls::SendWindowMessage(view, kFindNextMessage,
                                            reinterpret_cast<std::uintptr_t>(text.c_str()), beginning) != 0)
            return true;
    }
    return false;
}

void CMainFrame::Find()
{
    CFindDlg dialog(this);
    dialog.m_settings = m_settings;
    // FindNext takes its text from the history setting and not from the dialog's member. The
    // search therefore relies on the dialog having stored the new text in the settings before it
    // ends with OK.
    if (dialog.DoModal() == IDOK && !dialog.m_searchText.empty())
        FindNext();
    UpdateCommandStates();
}

void CMainFrame::ChooseGroups()
{
    CGroupSelectionDlg dialog(GroupSelectionPromptStringId, false, "ViewEnableMultipleGroupSelection",
                              "ViewSelectedGroupsUnion", this);
    dialog.m_settings = m_settings;
    dialog.m_data = m_services.data;
    // Fills the dialog with the present selection. Reading and saving must name the same two
    // settings in the same order, one for names and one for ids, or the dialog would open with
    // another selection than the one last saved.
    qmt_toolkit::ParseGroupSelection(m_services.data, m_settings, dialog.m_groups, "ViewSelectedGroupsByName",
                                     "ViewSelectedGroupsByID");
    if (dialog.DoModal() != IDOK)
        return;
    qmt_toolkit::SaveGroupSelection(m_settings, dialog.m_groups, "ViewSelectedGroupsByName",
                                    "ViewSelectedGroupsByID");
    // The selection is saved before anyone is told. Receivers of the notification and of the event
    // that follows can then read the new groups from the settings.
    m_settings->NotifyChanged();
    m_services.events->Fire(qmt_app_api::AppEventGroupSelectionChanged, false);
}

void CMainFrame::ChooseEvaluationPeriod()
{
    std::uint32_t month = 0, day = 0, year = 0;
    // Only the year is used afterwards. It gives the default period for settings without a value:
    // on any day of 2024 that is 1 January 2024 to 31 December 2024. The date functions take
    // month, day and year in this order.
    DayNumberToDate(GetToday(), month, day, year);
    CEvaluationPeriodDlg dialog(this);
    dialog.m_start = DayNumber(
        m_settings->GetSetting("ViewEvaluationPeriodStart", true)->GetDate(int(DateToDayNumber(1, 1, year))));
    dialog.m_end = DayNumber(
        m_settings->GetSetting("ViewEvaluationPeriodEnd", true)->GetDate(int(DateToDayNumber(12, 31, year))));
    if (dialog.DoModal() != IDOK)
        return;
    // Both ends are written before the single notification, so no view recalculates with a new
    // start and an old end.
    m_settings->SetDate("ViewEvaluationPeriodStart", int(dialog.m_start));
    m_settings->SetDate("ViewEvaluationPeriodEnd", int(dialog.m_end));
    m_settings->NotifyChanged();
}

void CMainFrame::GoToDate()
{
    QWidget* view = GetActiveView(true);
    if (view == nullptr)
        return;
    // The view writes its date over the 1; a 1 left in place: no date.
    std::uint32_t date = 1;
    // The view writes straight into the local variable, which works because the message is
    // answered before the call returns.
    qmt_controls::SendWindowMessage(view, kViewDateMessage, 0, reinterpret_cast<std::intptr_t>(&date));
    if (date == 1)
        return;
    CSelectDateDlg dialog(this);
    dialog.m_date = DayNumber(date);
    if (dialog.DoModal() == IDOK)
        qmt_controls::SendWindowMessage(view, kGoToViewDateMessage, std::uintptr_t(dialog.m_date), 0);
}

void CMainFrame::OpenNewEmployee()
{
    if (StaleRefreshEndsCommand())
        return;
    const qmt_staff::EmployeeDlgServices services =
        EmployeeServices({m_rest, m_settings, m_services.data}, m_undoList);
    // The id and end code are declared outside the block so that they outlive the dialog, which is
    // destroyed before the new employee is looked up and selected.
    std::int32_t newId = -1;
    int endCode = IDCANCEL;
    {
        qmt_staff::CEmployeeDlg dialog(services, nullptr, true, false, this);
        if (!dialog.IsUsable())
            return;
        endCode = dialog.DoModal();
        newId = dialog.GetNewEmployeeID();
    }
    UpdateCommandStates();
    // The order matters: OnDataDialogResult sees each end code, also that of OK and of a cancelled
    // dialog. The second test then stops whatever it did not claim but was not ended with OK, as
    // there is no new employee to select.
    if (OnDataDialogResult(endCode) || endCode != IDOK)
        return;
    // The staff view selects the new employee, looked up after the send
    // applied the service's answer.
    qmt_data::IEmployees* employees = m_services.data->GetEmployees();
    qmt_data::IEmployee* employee = employees != nullptr ? employees->GetByID(newId) : nullptr;
    if (employee == nullptr)
        return;
    // Only the employee part of the row record is filled. The record is a local variable, which is
    // enough because the view handles the message before SendWindowMessage returns.
    qmt_app_api::ViewRowRecord row{nullptr, employee, nullptr};
    qmt_controls::SendWindowMessage(GetActiveView(false), kSelectStaffRowMessage, 0,
                                    reinterpret_cast<std::intptr_t>(&row));
}

void CMainFrame::ShowAbout()
{
    CAboutDlg dialog(this);
    dialog.m_settings = m_settings;
    // The about dialog can end with a request for the diagnostics. It goes through RunCommand and
    // so passes the same check as the menu item.
    if (dialog.DoModal() == CAboutDlg::DiagnosticsEndCode)
        RunCommand(CommandDiagnostics);
}

// Compares the program's own version with the one published at an address from the resources.
// Whatever goes wrong on the way leaves the remote text empty, and all such cases end in the same
// message, so the user gets exactly one answer.
void CMainFrame::CheckForUpdate()
{
    const std::u16string local = m_services.productVersion;
    std::u16string remote;
    try {
        // Ends with the try block, so the wait cursor is gone before any of the message boxes
        // appears.
        qmt_rest::CWaitCursor wait;
        const qmt_http::CUrl url =
            qmt_http::CHTTPClient::ParseUrl(FromQString(LoadResString(PublishedVersionUrlStringId)));
        // An address with another scheme or without a host is not requested at all. The remote
        // version then stays empty, which counts as no published version.
        if (url.scheme == u"https" && !url.host.empty())
            remote =
                qmt_unicode_lib::Utf8ToWide(m_rest->HttpClient().Get(url.host, url.path, url.query, u""));
    } catch (const std::exception&) {
        remote.clear(); // said below, like every other failure to read it
    }
    // No comparison results if either text is empty or CompareVersions cannot compare the two.
    // That has to be kept apart from being up to date, so it is tested first below.
    const std::optional<VersionComparison> comparison =
        local.empty() || remote.empty() ? std::nullopt : CompareVersions(local, remote);
    if (!comparison)
        MessageBoxById(NoPublishedVersionStringId, MessageIcon::Error, MessageButtons::Ok, this);
    else if (comparison->newer)
        MessageBoxById(NewerVersionStringId, MessageIcon::Information, MessageButtons::Ok, this,
                       {ToQString(comparison->local), ToQString(comparison->remote)});
    else
        MessageBoxById(UpToDateStringId, MessageIcon::Information, MessageButtons::Ok, this);
}
