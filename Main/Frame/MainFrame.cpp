#include "MainFrame.h"

#include "ExtendedInfoDlg.h"
#include "MainView.h"
#include "SettingDlg.h"
#include "Shortcuts.h"
#include "UndoList.h"

#include <Configuration.h>
#include <GroupDisplay.h>
#include <LoginDlg.h>
#include <MainApp.h>
#include <MainWindowControls.h>
#include <MessageBox.h>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtText.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <RestoreBackupDlg.h>
#include <SchedulesDlg.h>
#include <SelectionState.h>
#include <StringFormatter.h>
#include <StringToolkit.h>
#include <Unicode.h>
#include <VersionInfo.h>
#include <WindowMessage.h>
#include <algorithm>
#include <qmt_app_api.h>
#include <qmt_app_api_host.h>
#include <qmt_data.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;
using namespace qmt_frame;
using qmt_app_api::ViewRegistration;

namespace {

CMainFrame* g_frame = nullptr;

constexpr int TitleTemplateStringId = 2000;
constexpr int TitleNoScheduleStringId = 2001;
constexpr int TitleNoUserStringId = 2002;
constexpr int NotLoggedInStringId = 760;
constexpr int NoSchedulesStringId = 6820;
constexpr int RetryTokenStringId = 750;
// Menu titles and command texts.
constexpr int MenuFileStringId = 2010;
constexpr int MenuEditStringId = 2011;
constexpr int MenuViewStringId = 2012;
constexpr int MenuUpperPaneStringId = 2013;
constexpr int MenuLowerPaneStringId = 2014;
constexpr int CommandLoginStringId = 2020;
constexpr int CommandLogoutStringId = 2021;
constexpr int CommandChooseScheduleStringId = 2022;
constexpr int CommandExitStringId = 2023;
constexpr int CommandCloseScheduleStringId = 2028;
constexpr int CommandRefreshStringId = 2029;
constexpr int CommandEnterSettingStringId = 2030;
constexpr int CommandUndoStringId = 2024;
constexpr int CommandRedoStringId = 2025;
constexpr int CommandUndoItemStringId = 800;
constexpr int CommandRedoItemStringId = 801;
constexpr int ToolNewEmployeeStringId = 820;
constexpr int ToolStaffStringId = 821;
constexpr int ToolGroupsStringId = 822;
constexpr int ToolFilterStringId = 823;
constexpr int ToolReportsStringId = 824;
constexpr int MenuUpperViewsStringId = 810; // the only pane with views
constexpr int MenuUpperViewsBothStringId = 811;
constexpr int MenuLowerViewsStringId = 812;
constexpr int MenuHelpStringId = 2015;
constexpr int CommandGroupsStringId = 2040;
constexpr int CommandPeriodStringId = 2041;
constexpr int CommandSavedFiltersStringId = 2042;
constexpr int CommandFilterStringId = 2043;
constexpr int MenuSortStringId = 2044;
constexpr int CommandSortFirstStringId = 2045; // to 2048
constexpr int CommandGoToDateStringId = 2049;
constexpr int CommandFindStringId = 2050;
constexpr int CommandFindNextStringId = 2051;
constexpr int CommandViewSettingsStringId = 2052;
constexpr int CommandDiagnosticsStringId = 2053;
constexpr int CommandCheckForUpdateStringId = 2054;
constexpr int UpToDateStringId = 3100;
constexpr int NewerVersionStringId = 3101;
constexpr int NoPublishedVersionStringId = 3105;
constexpr int PublishedVersionUrlStringId = 154;
constexpr int NoAutoImportStringId = 3110;
constexpr int NoAutoReportStringId = 3111;

constexpr unsigned kViewOfPaneMessage = 6024;
constexpr unsigned kShowPaneViewMessage = 6025;
constexpr unsigned kDialogBarRelayMessage = 6094;
constexpr unsigned kFindNextMessage = 6124;
// A command sent to a shortcut's target window (WM_COMMAND).
constexpr unsigned kCommandMessage = 0x0111;
constexpr int kFirstPluginCommand = 61000;
constexpr int kLastPluginCommand = 61500;
constexpr int kFirstUpperViewCommand = 61501;
constexpr int kFirstLowerViewCommand = 61551;
constexpr int kViewCommandsPerPane = 50;

constexpr const char16_t* kUserTitleFormat = u"${name!=\"\";\"%{name} (%{email})\";\"%{email}\"}";

std::u16string Text(qmt_settings::ISettings* settings, const char* key, const char16_t* fallback = u"")
{
    return settings ? settings->GetSetting(key, false)->GetString(fallback) : fallback;
}

bool Flag(qmt_settings::ISettings* settings, const char* key, bool fallback)
{
    return settings ? settings->GetSetting(key, false)->GetBool(fallback) : fallback;
}

void KeyMarker(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    settings->MarkKeyToSave("ViewEvaluationPeriodStart");
    settings->MarkKeyToSave("ViewEvaluationPeriodEnd");
    if (g_frame != nullptr)
        g_frame->SaveWindowPlacement(settings);
    for (const char* key : {"MainWindowIconic", "MainWindowMaximized", "MainWindowRect",
                            "MainWindowTopHeight", "SortEmployeesCriteria"})
        settings->MarkKeyToSave(key);
}

void AddSaveCallback(SaveSettingsCallback callback)
{
    auto& callbacks = GetSaveSettingsCallbacks();
    if (std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
        callbacks.push_back(callback);
}

std::u16string ScheduleApiId(qmt_rest_api::IRestAPI* rest)
{
    qmt_rest_api::IApiSchedule* open = rest ? rest->GetOpenSchedule() : nullptr;
    return open && open->GetApiId() ? open->GetApiId() : u"";
}

template <std::size_t N> std::u16string_view Field(const char16_t (&field)[N])
{
    return {field, std::size_t(std::find(field, field + N, u'\0') - field)};
}

} // namespace

CMainFrame::CMainFrame(CMainApp& app, CUndoList* undoList)
    : m_app(app), m_undoList(undoList), m_rest(app.GetRestAPI()), m_settings(app.GetSettings())
{
    g_frame = this;
    setObjectName(QStringLiteral("MainFrame"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    keyboardModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    if (Flag(m_settings, "InitShortcuts", true)) {
        AddDefaultShortcuts();
        AddConfiguredShortcuts();
    }
    SubscribeEvents();
    AddSaveCallback(&KeyMarker);
    AddSaveCallback(&MarkLoginSettingsToSave);
    AddSaveCallback(&MarkSchedulesDlgSettingsToSave);
    AddSaveCallback(&MarkSettingDlgSettingsToSave);
    AddSaveCallback(&MarkExtendedInfoDlgSettingsToSave);
}

CMainFrame::~CMainFrame()
{
    if (qmt_app_api::IAppEvents* events = m_app.GetAppEvents()) {
        for (int id : {2, 5, 10})
            events->Unsubscribe(id, &CMainFrame::OnTitleEvent);
        events->Unsubscribe(3, &CMainFrame::OnOpenedEvent);
        events->Unsubscribe(8, &CMainFrame::OnCommandEvent);
        events->Unsubscribe(22, &CMainFrame::OnCommandEvent);
        events->Unsubscribe(13, &CMainFrame::OnSettingsEvent);
        events->Unsubscribe(4, &CMainFrame::OnClosingEvent);
    }
    if (g_frame == this)
        g_frame = nullptr;
}

CMainFrame* CMainFrame::Get()
{
    return g_frame;
}

void CMainFrame::AddDefaultShortcuts()
{
    auto* shortcuts = dynamic_cast<CShortcuts*>(m_app.GetShortcuts());
    if (shortcuts == nullptr)
        return;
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

void CMainFrame::AddConfiguredShortcuts()
{
    auto* shortcuts = dynamic_cast<CShortcuts*>(m_app.GetShortcuts());
    if (shortcuts == nullptr || m_settings == nullptr)
        return;
    const auto elements = [this](const char* key) {
        const QString text = ToQString(Text(m_settings, key));
        return text.split(QChar(0xE000), Qt::SkipEmptyParts);
    };
    for (const QString& element : elements("NoDefaultShortcut")) {
        bool ok = false;
        const int command = element.trimmed().toInt(&ok);
        if (ok) {
            if (qmt_shortcuts::IShortcut* found = shortcuts->FindByCommand(command, nullptr))
                shortcuts->Remove(found);
        }
    }
    for (const QString& element : elements("Shortcut"))
        shortcuts->AddText(FromQString(element));
}

bool CMainFrame::DispatchShortcut(int virtualKey, bool alt, bool ctrl, bool shift)
{
    if (virtualKey >= 16 && virtualKey <= 18)
        return false;
    qmt_shortcuts::IShortcuts* shortcuts = m_app.GetShortcuts();
    if (shortcuts != nullptr) {
        std::vector<qmt_shortcuts::IShortcut*> found(
            std::size_t(shortcuts->FindKeyCount(virtualKey, alt, ctrl, shift)));
        found.resize(std::size_t(shortcuts->FindKey(virtualKey, alt, ctrl, shift, found.data())));
        for (qmt_shortcuts::IShortcut* shortcut : found) {
            if (shortcut->GetCallback() != nullptr) {
                shortcut->GetCallback()(shortcut->GetContext());
                return true;
            }
            const int command = shortcut->GetCommand() & 0xFFFF;
            auto* target = static_cast<QWidget*>(shortcut->GetTarget());
            if (target == nullptr) {
                RunCommand(command);
                return true;
            }
            if (target->isVisible()) {
                qmt_controls::SendWindowMessage(target, kCommandMessage, std::uintptr_t(command), 0);
                return true;
            }
        }
    }
    return m_app.GetPlugins().DispatchKey(unsigned(virtualKey), alt, ctrl, shift);
}

void CMainFrame::UpdateMenuShortcutTexts()
{
    qmt_shortcuts::IShortcuts* shortcuts = m_app.GetShortcuts();
    if (shortcuts == nullptr)
        return;
    for (auto& [command, action] : m_actions) {
        if (qmt_shortcuts::IShortcut* shortcut = shortcuts->FindByCommand(command, nullptr)) {
            const std::u16string caption = FromQString(action->text().section('\t', 0, 0));
            action->setText(ToQString(std::u16string(shortcut->GetMenuText(caption.c_str()))));
        }
    }
}

void CMainFrame::SubscribeEvents()
{
    qmt_app_api::IAppEvents* events = m_app.GetAppEvents();
    if (events == nullptr)
        return;
    for (int id : {2, 5, 10})
        events->Subscribe(id, &CMainFrame::OnTitleEvent, this, 0);
    events->Subscribe(3, &CMainFrame::OnOpenedEvent, this, 0);
    events->Subscribe(8, &CMainFrame::OnCommandEvent, this, 0);
    events->Subscribe(22, &CMainFrame::OnCommandEvent, this, 0);
    events->Subscribe(13, &CMainFrame::OnSettingsEvent, this, 0);
    events->Subscribe(4, &CMainFrame::OnClosingEvent, this, 0);
}

void CMainFrame::OnTitleEvent(void* user)
{
    auto* frame = static_cast<CMainFrame*>(user);
    frame->UpdateTitle();
    frame->UpdateCommandStates();
}

void CMainFrame::OnOpenedEvent(void* user)
{
    static_cast<CMainFrame*>(user)->OnScheduleOpened();
}

void CMainFrame::OnClosingEvent(void* user)
{
    static_cast<CMainFrame*>(user)->ClearScheduleSelections();
}

void CMainFrame::OnCommandEvent(void* user)
{
    auto* frame = static_cast<CMainFrame*>(user);
    frame->UpdateCommandStates();
    frame->UpdateDialogBar();
}

void CMainFrame::OnSettingsEvent(void* user)
{
    auto* frame = static_cast<CMainFrame*>(user);
    frame->UpdateTitle();
    frame->UpdateDialogBar();
    // The filter's mark, the order's radio mark and find next follow settings.
    frame->UpdateCommandStates();
}

bool CMainFrame::Create()
{
    const QString icon = ResourceEntryPath("icons", 128, "png");
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));

    // Client area: the dialog bar above two panes stacked vertically.
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_splitter = new QSplitter(Qt::Vertical, client);
    m_upperPane = new CMainView(true, m_splitter);
    m_lowerPane = new CMainView(false, m_splitter);
    m_splitter->addWidget(m_upperPane);
    m_splitter->addWidget(m_lowerPane);
    m_splitter->setChildrenCollapsible(true);
    setCentralWidget(client);

    CPluginList& plugins = m_app.GetPlugins();
    plugins.CallOnMainWindowInit(this, m_upperPane, m_lowerPane);
    for (bool upper : {true, false}) {
        CMainView* pane = GetPane(upper);
        // The empty view shows the workspace colour of the desktop's palette.
        const QColor workspace = palette().color(QPalette::Dark);
        auto* empty = new CEmptyView(
            qmt_draw::COLORREF(workspace.red() | (workspace.green() << 8) | (workspace.blue() << 16)), pane);
        if (!empty->Create(pane))
            return false;
        auto record = std::make_unique<ViewRegistration>();
        std::memset(record.get(), 0, sizeof(ViewRegistration));
        record->upperPane = upper;
        record->window = empty;
        (upper ? m_upperEmpty : m_lowerEmpty) = std::move(record);
        InsertViews(upper);
    }
    BuildMenus();
    plugins.CallOnMenuInit(this);
    UpdateMenuShortcutTexts();

    BuildToolBar();
    AddViewButtons(true);
    AddViewButtons(false);
    plugins.CallOnToolBarInit(m_toolBar);

    m_dialogBar = new CDialogBarEx(m_settings, client);
    m_dialogBar->setObjectName(QStringLiteral("id1470"));
    layout->addWidget(m_dialogBar);
    layout->addWidget(m_splitter, 1);
    for (int id = CDialogBarEx::kFirstComboBoxId;
         id < CDialogBarEx::kFirstComboBoxId + CDialogBarEx::kComboBoxCount; ++id) {
        if (QComboBox* box = m_dialogBar->GetComboBox(id)) {
            connect(box, qOverload<int>(&QComboBox::activated), this, [this, id] {
                if (QWidget* view = GetActiveView(true))
                    qmt_controls::SendWindowMessage(view, kDialogBarRelayMessage, id, 1);
            });
        }
    }
    plugins.CallOnDialogBarInit(m_dialogBar);
    if (Flag(m_settings, "HideToolbar", false))
        m_toolBar->hide();

    UpdateDialogBar();
    UpdateCommandStates();
    return true;
}

QAction* CMainFrame::AddCommand(QMenu* menu, int command, int stringId)
{
    // Keys reach the commands through the shortcut set, not through Qt's
    // own shortcuts; the menu shows them in the item's text.
    QAction* action = menu->addAction(LoadResString(stringId));
    action->setObjectName(QStringLiteral("id%1").arg(command));
    connect(action, &QAction::triggered, this, [this, command] {
        RunCommand(command);
        // A check mark that a click toggled shows the state, not the click.
        UpdateCommandStates();
    });
    m_actions[command] = action;
    return action;
}

void CMainFrame::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(LoadResString(MenuFileStringId));
    AddCommand(file, CommandLogin, CommandLoginStringId);
    AddCommand(file, CommandLogout, CommandLogoutStringId);
    file->addSeparator();
    AddCommand(file, CommandChooseSchedule, CommandChooseScheduleStringId);
    AddCommand(file, CommandRefreshSchedule, CommandRefreshStringId);
    AddCommand(file, CommandCloseSchedule, CommandCloseScheduleStringId);
    file->addSeparator();
    AddCommand(file, CommandExit, CommandExitStringId);

    QMenu* edit = menuBar()->addMenu(LoadResString(MenuEditStringId));
    AddCommand(edit, CommandUndo, CommandUndoStringId);
    AddCommand(edit, CommandRedo, CommandRedoStringId);
    edit->addSeparator();
    AddCommand(edit, CommandEnterSetting, CommandEnterSettingStringId);

    // What the plan views show: groups, period, filter, order, dates and
    // search. The views of each pane go to the top of this menu.
    QMenu* viewMenu = menuBar()->addMenu(LoadResString(MenuViewStringId));
    AddCommand(viewMenu, CommandGroupSelection, CommandGroupsStringId);
    AddCommand(viewMenu, CommandEvaluationPeriod, CommandPeriodStringId);
    viewMenu->addSeparator();
    AddCommand(viewMenu, CommandSavedFilters, CommandSavedFiltersStringId);
    AddCommand(viewMenu, CommandFilter, CommandFilterStringId)->setCheckable(true);
    QMenu* sort = viewMenu->addMenu(LoadResString(MenuSortStringId));
    auto* sortGroup = new QActionGroup(sort);
    for (int command = CommandSortFirst; command <= CommandSortLast; ++command) {
        QAction* action = AddCommand(sort, command, CommandSortFirstStringId + command - CommandSortFirst);
        action->setCheckable(true);
        sortGroup->addAction(action);
    }
    viewMenu->addSeparator();
    AddCommand(viewMenu, CommandGoToDate, CommandGoToDateStringId);
    AddCommand(viewMenu, CommandFind, CommandFindStringId);
    AddCommand(viewMenu, CommandFindNext, CommandFindNextStringId);
    viewMenu->addSeparator();
    AddCommand(viewMenu, CommandViewSettings, CommandViewSettingsStringId);
    BuildViewMenu(false);
    BuildViewMenu(true);

    QMenu* help = menuBar()->addMenu(LoadResString(MenuHelpStringId));
    AddCommand(help, CommandDiagnostics, CommandDiagnosticsStringId);
    AddCommand(help, CommandCheckForUpdate, CommandCheckForUpdateStringId);

    // The plug-ins' registered commands.
    const auto& commands = m_app.GetRegistries().GetCommands();
    for (std::size_t i = 0; i < commands.size() && i <= std::size_t(kLastPluginCommand - kFirstPluginCommand);
         ++i) {
        auto* action = new QAction(this);
        const int command = kFirstPluginCommand + int(i);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        m_actions[command] = action;
    }
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct
    {
        int command;
        int stringId;
    } buttons[] = {{CommandNewEmployee, ToolNewEmployeeStringId}, {CommandStaff, ToolStaffStringId},   {0, 0},
                   {CommandGroupSelection, ToolGroupsStringId},   {CommandFilter, ToolFilterStringId}, {0, 0},
                   {CommandReports, ToolReportsStringId}};
    for (const auto& button : buttons) {
        if (button.command == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        // A command of the menu keeps one action: the button shows its
        // state (the filter's check mark) under a shorter text.
        if (QAction* existing = GetCommandAction(button.command)) {
            existing->setIconText(LoadResString(button.stringId));
            m_toolBar->addAction(existing);
            continue;
        }
        QAction* action = m_toolBar->addAction(LoadResString(button.stringId));
        action->setObjectName(QStringLiteral("id%1").arg(button.command));
        connect(action, &QAction::triggered, this, [this, command = button.command] { RunCommand(command); });
        m_actions[button.command] = action;
    }
}

QAction* CMainFrame::GetCommandAction(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

CommandState CMainFrame::GetCommandState() const
{
    CommandState state;
    state.loggedIn = m_rest && m_rest->GetLogin() != nullptr;
    qmt_rest_api::IApiSchedule* open = m_rest ? m_rest->GetOpenSchedule() : nullptr;
    state.scheduleOpen = open != nullptr;
    state.owner = open && open->IsOwnedByCurrentUser();
    state.ownerOrAdmin = open && open->IsCurrentUserOwnerOrAdmin();
    state.selfHosted = open && open->IsSelfHosted();
    qmt_data::IData* data = m_app.GetData();
    state.loaded = data && data->IsLoaded();
    state.hasCurrentUser = data && data->GetCurrentCollaboratorID() >= 0;
    // The finer rights of restricted users come with the staff dialogs.
    state.mayCreateEmployees = data && data->IsCurrentUserFull();
    state.mayOpenStaff = state.mayCreateEmployees;
    state.reportsDisabled = Flag(m_settings, "DisableReports", false);
    state.canUndo = m_undoList && m_undoList->CanUndo();
    state.canRedo = m_undoList && m_undoList->CanRedo();
    state.findHistory = !Text(m_settings, "FindDlgHistory").empty();
    const QWidget* top = GetActiveView(true);
    for (const ViewRegistration* view : ViewSet(true))
        state.topViewGoesToDate = state.topViewGoesToDate || (view->window == top && view->goToDate);
    return state;
}

void CMainFrame::UpdateCommandStates()
{
    const CommandState state = GetCommandState();
    const auto& commands = m_app.GetRegistries().GetCommands();
    for (auto& [command, action] : m_actions) {
        if (command >= kFirstPluginCommand && command <= kLastPluginCommand) {
            const auto& registration = commands[std::size_t(command - kFirstPluginCommand)];
            if (registration.update != nullptr) {
                const int bits = registration.update(this);
                action->setEnabled((bits & 1) == 0);
                action->setCheckable((bits & 2) != 0);
                action->setChecked((bits & 2) != 0);
            }
            continue;
        }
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
        action->setEnabled(IsHandled(command) && IsCommandEnabled(command, state) &&
                           (command != CommandFilter || Flag(m_settings, "ViewFilterActive", false)));
    }
    for (auto& [command, button] : m_viewButtons) {
        const bool upper = command < kFirstLowerViewCommand;
        const int current = CurrentViewPosition(upper);
        if (current >= 0)
            button->setChecked(command - (upper ? kFirstUpperViewCommand : kFirstLowerViewCommand) ==
                               current);
    }
    const int criterion = m_settings ? m_settings->GetSetting("SortEmployeesCriteria", false)->GetInt(0) : 0;
    for (int command = CommandSortFirst; command <= CommandSortLast; ++command) {
        if (QAction* action = GetCommandAction(command))
            action->setChecked(command - CommandSortFirst == criterion);
    }
    if (QAction* filter = GetCommandAction(CommandFilter))
        filter->setChecked(state.scheduleOpen && Flag(m_settings, "ViewFilterActive", false));
    if (QAction* undo = GetCommandAction(CommandUndo)) {
        undo->setText(state.canUndo
                          ? FormatResString(CommandUndoItemStringId,
                                            {ToQString(m_undoList->UndoItems().back()->GetDescription())})
                                .trimmed()
                          : LoadResString(CommandUndoStringId));
        AppendShortcutText(undo, CommandUndo);
    }
    if (QAction* redo = GetCommandAction(CommandRedo)) {
        redo->setText(state.canRedo
                          ? FormatResString(CommandRedoItemStringId,
                                            {ToQString(m_undoList->RedoItems().back()->GetDescription())})
                                .trimmed()
                          : LoadResString(CommandRedoStringId));
        AppendShortcutText(redo, CommandRedo);
    }
}

bool CMainFrame::RunCommand(int command)
{
    if (command >= kFirstPluginCommand && command <= kLastPluginCommand) {
        const auto& commands = m_app.GetRegistries().GetCommands();
        const std::size_t index = std::size_t(command - kFirstPluginCommand);
        if (index >= commands.size())
            return false;
        if (commands[index].handler != nullptr)
            commands[index].handler(this);
        return true;
    }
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
            qmt_rest::CWaitCursor wait;
            result = m_rest->RefreshScheduleData();
        }
        OnRequestResult(result);
        return true;
    }
    case CommandRestoreBackup:
        OnRestoreBackup();
        return true;
    case CommandEnterSetting: {
        CSettingDlg dialog(&m_app.GetSettingsStore(), this);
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
        // Switching the filter on needs the filter editor of the views'
        // part of the program (the command stays disabled while the filter
        // is off); switching it off does not.
        if (!Flag(m_settings, "ViewFilterActive", false))
            return false;
        m_settings->SetBool("ViewFilterActive", false);
        m_settings->NotifyChanged();
        return true;
    case CommandFindNext:
        FindNext();
        return true;
    case CommandDiagnostics: {
        InfoSources sources;
        sources.programFolder = m_app.GetProgramFolder();
        sources.arguments = m_app.GetArguments();
        sources.modulePaths = m_app.GetModulePaths();
        for (const auto& entry : m_app.GetMessageLog().GetEntries())
            sources.log.push_back({entry.time, entry.text});
        sources.data = m_app.GetData();
        CExtendedInfoDlg dialog(m_settings, m_rest, std::move(sources), this);
        dialog.DoModal();
        return true;
    }
    case CommandCheckForUpdate:
        CheckForUpdate();
        return true;
    default:
        if (command >= CommandSortFirst && command <= CommandSortLast) {
            const int criterion = command - CommandSortFirst;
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

void CMainFrame::AppendShortcutText(QAction* action, int command)
{
    qmt_shortcuts::IShortcuts* shortcuts = m_app.GetShortcuts();
    qmt_shortcuts::IShortcut* shortcut = shortcuts ? shortcuts->FindByCommand(command, nullptr) : nullptr;
    if (shortcut != nullptr)
        action->setText(
            ToQString(std::u16string(shortcut->GetMenuText(FromQString(action->text()).c_str()))));
}

bool CMainFrame::IsHandled(int command)
{
    // The commands whose dialogs belong to other parts of the program stay
    // disabled until those parts bring them.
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
    case CommandExit:
    case CommandFilter:
    case CommandFindNext:
    case CommandDiagnostics:
    case CommandCheckForUpdate:
        return true;
    default:
        return command >= CommandSortFirst && command <= CommandSortLast;
    }
}

void CMainFrame::RunUndo(bool undo)
{
    int result = 0;
    if (m_undoList != nullptr)
        result = undo ? m_undoList->Undo() : m_undoList->Redo();
    OnRequestResult(result);
    UpdateCommandStates();
}

const std::vector<ViewRegistration*>& CMainFrame::ViewSet(bool upper) const
{
    return upper ? m_upperViews : m_lowerViews;
}

bool CMainFrame::ShowPaneView(bool upper, ViewRegistration* view)
{
    CMainView* pane = GetPane(upper);
    if (pane == nullptr)
        return false;
    if (view == nullptr)
        view = upper ? m_upperEmpty.get() : m_lowerEmpty.get();
    const auto& views = ViewSet(upper);
    if (view == nullptr || std::find(views.begin(), views.end(), view) == views.end())
        return false;
    // A view whose window is gone is never shown; the pane keeps its view.
    const auto window = m_viewWindows.find(view);
    if (window == m_viewWindows.end() || window->second.isNull() || window->second != view->window)
        return false;
    if (window->second == pane->GetCurrentView())
        return true;
    pane->ShowView(window->second);
    if (qmt_app_api::IAppEvents* events = m_app.GetAppEvents())
        events->Fire(upper ? qmt_app_api::AppEventTopViewChanged : qmt_app_api::AppEventBottomViewChanged,
                     false);
    UpdateCommandStates();
    return true;
}

int CMainFrame::CurrentViewPosition(bool upper) const
{
    const auto& views = ViewSet(upper);
    const QWidget* current = GetActiveView(upper);
    const auto found = std::find_if(views.begin(), views.end(),
                                    [&](ViewRegistration* view) { return view->window == current; });
    return found == views.end() ? -1 : int(found - views.begin());
}

void CMainFrame::InsertViews(bool upper)
{
    auto& views = upper ? m_upperViews : m_lowerViews;
    views.clear();
    for (ViewRegistration* view : m_app.GetRegistries().GetViews(upper)) {
        const auto equivalent = std::find_if(views.begin(), views.end(), [&](ViewRegistration* other) {
            return CompareViewNames(Field(view->name), Field(other->name)) == 0;
        });
        if (equivalent != views.end() || view->window == nullptr)
            continue; // the first view keeps the name
        views.push_back(view);
    }
    std::stable_sort(views.begin(), views.end(), [](ViewRegistration* a, ViewRegistration* b) {
        return CompareViewNames(Field(a->name), Field(b->name)) < 0;
    });
    views.push_back(upper ? m_upperEmpty.get() : m_lowerEmpty.get());
    for (ViewRegistration* view : views) {
        auto* window = static_cast<QWidget*>(view->window);
        m_viewWindows[view] = window;
        // Views are shown one at a time, by the pane.
        window->hide();
    }
}

void CMainFrame::RestoreStartView(bool upper)
{
    const auto& views = ViewSet(upper);
    std::vector<std::u16string> identifiers;
    for (ViewRegistration* view : views)
        identifiers.emplace_back(Field(view->identifier));
    const std::u16string name = Text(m_settings, upper ? "TopStartViewName" : "BottomStartViewName");
    const int index =
        m_settings
            ? m_settings->GetSetting(upper ? "TopStartViewIndex" : "BottomStartViewIndex", false)->GetInt(-1)
            : -1;
    const int position = ChooseStartView(identifiers, name, index);
    if (position >= 0)
        ShowPaneView(upper, views[std::size_t(position)]);
}

namespace {

// The sub-menu holding the command, searched depth first.
QMenu* FindMenuOf(QMenu* menu, const QString& commandName)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == commandName)
            return menu;
        if (action->menu() != nullptr) {
            if (QMenu* found = FindMenuOf(action->menu(), commandName))
                return found;
        }
    }
    return nullptr;
}

} // namespace

void CMainFrame::BuildViewMenu(bool upper)
{
    const auto named = [this](bool pane) {
        const auto& views = ViewSet(pane);
        return std::count_if(views.begin(), views.end(),
                             [](ViewRegistration* view) { return view->name[0] != 0; });
    };
    if (named(upper) < 2)
        return;
    // The menu of the evaluation period; else the last but one of the bar.
    const QString periodName = QStringLiteral("id%1").arg(int(CommandEvaluationPeriod));
    QMenu* viewMenu = nullptr;
    const QList<QAction*> topLevel = menuBar()->actions();
    for (QAction* action : topLevel) {
        if (viewMenu == nullptr && action->menu() != nullptr)
            viewMenu = FindMenuOf(action->menu(), periodName);
    }
    if (viewMenu == nullptr && !topLevel.isEmpty())
        viewMenu = topLevel[topLevel.size() < 2 ? 0 : topLevel.size() - 2]->menu();
    if (viewMenu == nullptr)
        return;
    const int caption = !upper ? MenuLowerViewsStringId
                               : (named(false) >= 2 ? MenuUpperViewsBothStringId : MenuUpperViewsStringId);
    auto* popup = new QMenu(LoadResString(caption), viewMenu);
    popup->setObjectName(upper ? QStringLiteral("UpperViews") : QStringLiteral("LowerViews"));
    QAction* first = viewMenu->actions().isEmpty() ? nullptr : viewMenu->actions().front();
    viewMenu->insertMenu(first, popup);
    auto* shortcuts = dynamic_cast<CShortcuts*>(m_app.GetShortcuts());
    auto* group = new QActionGroup(popup);
    const auto& views = ViewSet(upper);
    for (std::size_t position = 0; position < views.size() && position < std::size_t(kViewCommandsPerPane);
         ++position) {
        ViewRegistration* view = views[position];
        if (view->name[0] == 0)
            continue; // the empty view has no entry
        const int command = (upper ? kFirstUpperViewCommand : kFirstLowerViewCommand) + int(position);
        QAction* action = popup->addAction(ToQString(ViewMenuText(Field(view->name))));
        action->setObjectName(QStringLiteral("id%1").arg(command));
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        m_actions[command] = action;
        if (position < 9 && shortcuts != nullptr) {
            qmt_shortcuts::IShortcut* shortcut = shortcuts->CreateShortcut();
            shortcut->SetCommand(command);
            shortcut->SetKey('1' + int(position));
            shortcut->SetCtrl(true);
            shortcut->SetShift(!upper);
            shortcuts->Add(shortcut);
        }
    }
}

void CMainFrame::AddViewButtons(bool upper)
{
    const auto& views = ViewSet(upper);
    if (std::count_if(views.begin(), views.end(),
                      [](ViewRegistration* view) { return view->description[0] != 0; }) < 2)
        return;
    m_toolBar->addSeparator();
    auto* group = new QActionGroup(m_toolBar);
    for (std::size_t position = 0; position < views.size() && position < std::size_t(kViewCommandsPerPane);
         ++position) {
        ViewRegistration* view = views[position];
        if (view->description[0] == 0)
            continue;
        const int command = (upper ? kFirstUpperViewCommand : kFirstLowerViewCommand) + int(position);
        QAction* button = m_toolBar->addAction(ToQString(std::u16string(Field(view->description))));
        button->setObjectName(QStringLiteral("button%1").arg(command));
        button->setCheckable(true);
        group->addAction(button);
        connect(button, &QAction::triggered, this, [this, command] { RunCommand(command); });
        m_viewButtons.emplace_back(command, button);
    }
}

QWidget* CMainFrame::GetActiveView(bool upper) const
{
    CMainView* pane = GetPane(upper);
    return pane ? pane->GetCurrentView() : nullptr;
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == qmt_controls::CWindowMessageEvent::EventType()) {
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        try {
            message->result = OnWindowMessage(message->message, message->wParam, message->lParam);
        } catch (...) {
            message->result = 0;
        }
        message->accept();
        return true;
    }
    return QMainWindow::event(event);
}

std::intptr_t CMainFrame::OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case kViewOfPaneMessage: {
        auto** out = reinterpret_cast<ViewRegistration**>(lParam);
        if (out != nullptr) {
            *out = nullptr;
            QWidget* current = GetActiveView(wParam != 0);
            for (ViewRegistration* view : ViewSet(wParam != 0)) {
                if (view->window == current)
                    *out = view;
            }
        }
        return 1;
    }
    case kShowPaneViewMessage: {
        const auto* wanted = reinterpret_cast<const ViewRegistration*>(lParam);
        if (wanted == nullptr)
            return 0;
        const std::u16string identifier(wanted->identifier,
                                        std::find(wanted->identifier, wanted->identifier + 256, u'\0'));
        if (identifier.empty() && wanted->window == nullptr)
            return 0;
        for (ViewRegistration* view : ViewSet(wParam != 0)) {
            const bool match =
                identifier.empty() ? view->window == wanted->window : identifier == view->identifier;
            if (match)
                return ShowPaneView(wParam != 0, view) ? 1 : 0;
        }
        return 0;
    }
    case 6125:
    case 6126:
        qmt_controls::SendWindowMessage(GetActiveView(false), message, wParam, lParam);
        return 1;
    case 6134:
    case 6135:
        qmt_controls::SendWindowMessage(GetActiveView(true), message, wParam, lParam);
        return 1;
    default:
        return 0;
    }
}

void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    // Keys that the focused window did not take: the shortcut set first,
    // then the plug-ins.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int virtualKey = VirtualKeyFromQtKey(event->key());
    if (virtualKey >= 0 && DispatchShortcut(virtualKey, modifiers & Qt::AltModifier,
                                            modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- title, dialog bar, placement

void CMainFrame::UpdateTitle()
{
    TitleParts parts;
    parts.titleTemplate = Text(m_settings, "ViewCustomMainWindowTitle");
    if (parts.titleTemplate.empty())
        parts.titleTemplate = FromQString(LoadResString(TitleTemplateStringId));
    parts.appName = m_app.GetAppName();
    parts.scheduleTemplate = Text(m_settings, "ViewMainWindowTitleScheduleNameFormat", u"%1");
    parts.noScheduleText = FromQString(LoadResString(TitleNoScheduleStringId));
    parts.noUserText = FromQString(LoadResString(TitleNoUserStringId));
    if (qmt_rest_api::IApiSchedule* open = m_rest ? m_rest->GetOpenSchedule() : nullptr) {
        parts.scheduleOpen = true;
        parts.scheduleName = open->GetName() ? open->GetName() : u"";
        parts.scheduleId = open->GetID();
        parts.scheduleApiId = open->GetApiId() ? open->GetApiId() : u"";
    }
    if (m_rest != nullptr && m_rest->GetLogin() != nullptr) {
        qmt_rest_api::IApiUser* user = m_rest->GetUser();
        stk::CStringFormatter formatter;
        try {
            formatter.SetFormat(
                Text(m_settings, "ViewMainWindowTitleUserDisplayNameFormat", kUserTitleFormat),
                kUserTitleFormat);
        } catch (...) {
            formatter.SetFormat(kUserTitleFormat, kUserTitleFormat);
        }
        parts.userText = user ? qmt_toolkit::FormatUserName(formatter, user->GetID(),
                                                            user->GetEmail() ? user->GetEmail() : u"",
                                                            user->GetName() ? user->GetName() : u"")
                              : std::u16string();
    }
    setWindowTitle(ToQString(BuildMainWindowTitle(parts)));
}

void CMainFrame::UpdateDialogBar()
{
    if (m_dialogBar == nullptr)
        return;
    qmt_data::IData* data = m_app.GetData();
    const bool hide = Flag(m_settings, "HideDialogBar", false) ||
                      (data && data->IsLoaded() && data->IsCurrentUserReadOnly()) ||
                      Flag(m_settings, "ShowContextMenuAlwaysAfterSelection", false);
    m_dialogBar->setVisible(!hide);
    m_dialogBar->update();
}

void CMainFrame::RestoreWindowPlacement()
{
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1280, 800);
    const QRect fallback(QPoint(int(screen.width() * 0.1), int(screen.height() * 0.1)),
                         QPoint(int(screen.width() * 0.9), int(screen.height() * 0.9)));
    QRect normal;
    const QStringList parts = ToQString(Text(m_settings, "MainWindowRect")).split(' ', Qt::SkipEmptyParts);
    if (parts.size() == 4) {
        bool ok[4] = {};
        const int left = parts[0].toInt(&ok[0]), top = parts[1].toInt(&ok[1]);
        const int right = parts[2].toInt(&ok[2]), bottom = parts[3].toInt(&ok[3]);
        if (ok[0] && ok[1] && ok[2] && ok[3] && right > left && bottom > top)
            normal = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    if (normal.isEmpty())
        normal = fallback;
    setGeometry(normal);
    const int topHeight =
        m_settings ? m_settings->GetSetting("MainWindowTopHeight", false)
                         ->GetInt(int(0.675 * (int(screen.height() * 0.9) - int(screen.height() * 0.1))))
                   : 400;
    m_splitter->setSizes({std::max(0, topHeight), std::max(0, normal.height() - topHeight)});

    const bool iconic = Flag(m_settings, "MainWindowIconic", false);
    const bool maximized =
        m_app.GetCommandLine().m_maximized || Flag(m_settings, "MainWindowMaximized", true);
    if (m_app.GetCommandLine().m_hidden) {
        m_startedHidden = true;
        hide();
    } else if (iconic) {
        setWindowState(maximized ? (Qt::WindowMinimized | Qt::WindowMaximized) : Qt::WindowMinimized);
        show();
    } else if (maximized) {
        showMaximized();
    } else {
        showNormal();
    }
}

void CMainFrame::SaveWindowPlacement(qmt_settings::ISettings* settings)
{
    if (m_startedHidden || settings == nullptr)
        return;
    const Qt::WindowStates state = windowState();
    const bool iconic = state & Qt::WindowMinimized;
    const bool maximized = state & Qt::WindowMaximized;
    settings->SetBool("MainWindowIconic", iconic);
    settings->SetBool("MainWindowMaximized", maximized);
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    const QString rect = QStringLiteral("%1 %2 %3 %4")
                             .arg(normal.left())
                             .arg(normal.top())
                             .arg(normal.right() + 1)
                             .arg(normal.bottom() + 1);
    settings->SetString("MainWindowRect", FromQString(rect).c_str());
    if (m_splitter != nullptr && !m_splitter->sizes().isEmpty())
        settings->SetInt("MainWindowTopHeight", m_splitter->sizes().front());
}

// ---- close

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    m_closed = true;
    try {
        if (Flag(m_settings, "ConfigSaveSettingsOnExit", true)) {
            const std::u16string path = Text(m_settings, "ConfigFileOutput");
            SaveHooks hooks;
            hooks.runSaveCallbacks = [](qmt_settings::ISettings* settings) {
                for (SaveSettingsCallback callback : GetSaveSettingsCallbacks())
                    callback(settings);
            };
            hooks.runPluginHooks = [this](qmt_settings::ISettings* settings) {
                m_app.GetPlugins().CallOnSaveSettings(settings);
            };
            SaveConfiguration(path, m_app.GetSettingsStore(), m_app.GetMessageLog(), hooks);
        }
        if (m_rest != nullptr)
            m_rest->CloseSchedule();
        ShowPaneView(true, m_upperEmpty.get());
        ShowPaneView(false, m_lowerEmpty.get());
        if (qmt_app_api::IAppEvents* events = m_app.GetAppEvents())
            events->Fire(qmt_app_api::AppEventMainFrameClosing, false);
    } catch (const std::exception& e) {
        m_app.GetMessageLog().Log(u"Closing the main window failed: " +
                                  FromQString(QString::fromUtf8(e.what())));
    }
    event->accept();
}

// ---- login and schedules

void CMainFrame::StartupLogin()
{
    if (m_rest == nullptr || m_settings == nullptr)
        return;
    auto* rest = dynamic_cast<qmt_rest::CRestAPI*>(m_rest);
    const CCommandLineInfoEx& line = m_app.GetCommandLine();
    StartupLoginInput input;
    const Qt::KeyboardModifiers modifiers = keyboardModifiers();
    input.shiftAndCtrlDown = (modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier);
    input.noLoginSwitch = line.m_noLogin;
    input.userSwitch = line.m_user;
    input.passwordSwitch = line.m_password;
    input.tokenSwitch = line.m_token;
    input.rememberSwitch = line.m_rememberMe;
    StartupLoginServices services;
    services.loginWithToken = [this](const std::u16string& token) {
        qmt_rest::CWaitCursor wait;
        return m_rest->LoginWithToken(token.c_str());
    };
    services.login = [this](const std::u16string& email, const std::u16string& password, bool remember) {
        qmt_rest::CWaitCursor wait;
        return m_rest->Login(email.c_str(), password.c_str(), remember);
    };
    services.decrypt = [rest](const std::u16string& sealed) {
        std::u16string token;
        if (rest == nullptr || !rest->DecryptProtectedString(sealed, token))
            return std::u16string();
        return token;
    };
    services.askRetryToken = [this] {
        return MessageBoxById(RetryTokenStringId, MessageIcon::Question, MessageButtons::YesNo, this) ==
               IDYES;
    };
    services.showDialog = [this](const std::u16string& email, int remember) {
        CLoginDlg dialog(m_rest, m_settings, email, remember, this);
        dialog.DoModal();
    };
    RunStartupLogin(input, *m_settings, services);
    UpdateTitle();
    UpdateCommandStates();
}

void CMainFrame::OpenScheduleOnStartup()
{
    if (m_rest == nullptr || m_rest->GetUser() == nullptr || m_app.GetCommandLine().m_noSchedule ||
        (keyboardModifiers() & Qt::ShiftModifier))
        return;
    if (!Flag(m_settings, "OpenScheduleOnStartup", true))
        return;
    std::u16string apiId = m_app.GetCommandLine().m_scheduleId;
    if (apiId.empty())
        apiId = Text(m_settings, "OpenScheduleApiID");
    m_startupScheduleId = apiId;
    if (apiId.empty() && Flag(m_settings, "AutoOpenLastScheduleOnStartup", true) && m_settings &&
        m_settings->GetSetting("LastUserID", false)->GetInt(-1) == m_rest->GetUser()->GetID())
        apiId = Text(m_settings, "LastOpenScheduleApiID");
    if (!apiId.empty() && OpenSchedule(apiId) != 0 && apiId == m_startupScheduleId)
        m_startupScheduleFailed = true;
    if (!m_rest->IsScheduleOpen())
        SelectSchedule({});
}

int CMainFrame::OpenSchedule(const std::u16string& apiId)
{
    if (apiId.empty())
        return 5;
    if (m_rest == nullptr || m_rest->GetLogin() == nullptr)
        return 1;
    auto* rest = dynamic_cast<qmt_rest::CRestAPI*>(m_rest);
    if (rest == nullptr)
        return m_rest->OpenSchedule(apiId.c_str(), u"", -1);
    if (Flag(m_settings, "OpenSchedulePreloadInformation", true)) {
        qmt_rest_api::IApiSchedule* record = nullptr;
        int result;
        {
            qmt_rest::CWaitCursor wait;
            result = m_rest->GetSchedule(apiId.c_str(), false, true, false, &record);
        }
        switch (result) {
        case 0:
            break;
        case 1:
            Relogin();
            return 1;
        case 3:
            ReopenSchedule();
            return 3;
        default:
            if (record != nullptr)
                record->Release();
            return result;
        }
        std::u16string name = record && record->GetName() ? record->GetName() : u"";
        const std::int32_t count = record ? record->GetRecordCount() : -1;
        if (record != nullptr)
            record->Release();
        return rest->OpenScheduleData(apiId, name, count);
    }
    return rest->OpenScheduleData(apiId, u"", -1);
}

void CMainFrame::OnRestoreBackup()
{
    auto* rest = dynamic_cast<qmt_rest::CRestAPI*>(m_rest);
    if (rest == nullptr)
        return;
    CRestoreBackupDlg dialog(m_settings, rest, this);
    const int endCode = dialog.DoModal();
    // The views show the restored data only once the schedule is read again.
    if (!OnDataDialogResult(endCode) && endCode == IDOK)
        ReopenSchedule();
}

int CMainFrame::ReopenSchedule()
{
    if (m_rest == nullptr || !m_rest->IsScheduleOpen())
        return 5;
    const std::u16string apiId = ScheduleApiId(m_rest);
    m_rest->CloseSchedule();
    return OpenSchedule(apiId);
}

void CMainFrame::SelectSchedule(const std::u16string& preselect)
{
    if (m_rest == nullptr || !m_rest->IsLoggedIn()) {
        MessageBoxById(NotLoggedInStringId, MessageIcon::Error, MessageButtons::Ok, this);
        OnLogin();
        return;
    }
    std::u16string selected = preselect;
    for (;;) {
        qmt_rest::ApiObjectList list;
        int result = 5;
        if (auto* rest = dynamic_cast<qmt_rest::CRestAPI*>(m_rest)) {
            qmt_rest::CWaitCursor wait;
            result = rest->GetSchedules(list, false, false);
        }
        if (OnRequestResult(result))
            return;
        if (list.items.empty()) {
            MessageBoxById(NoSchedulesStringId, MessageIcon::Information, MessageButtons::Ok, this);
            return;
        }
        CSchedulesDlg dialog(m_rest, m_settings, list.items, this);
        dialog.m_selectedApiId = selected.empty() ? ScheduleApiId(m_rest) : selected;
        const int endCode = dialog.DoModal();
        if (OnDataDialogResult(endCode) || endCode != IDOK)
            return;
        selected = dialog.m_selectedApiId;
        if (OpenSchedule(selected) == 0)
            return;
        // A schedule that cannot be opened brings the list back with it
        // preselected.
    }
}

void CMainFrame::Relogin()
{
    const std::u16string apiId = ScheduleApiId(m_rest);
    qmt_rest_api::IApiUser* user = m_rest ? m_rest->GetUser() : nullptr;
    const std::u16string email = user && user->GetEmail() ? user->GetEmail() : u"";
    CLoginDlg dialog(m_rest, m_settings, email, -1, this);
    if (dialog.DoModal() == IDOK && !apiId.empty())
        OpenSchedule(apiId);
}

void CMainFrame::OnLogin()
{
    CLoginDlg dialog(m_rest, m_settings, {}, -1, this);
    if (dialog.DoModal() == IDOK)
        SelectSchedule({});
}

void CMainFrame::OnLogout()
{
    if (m_rest != nullptr)
        m_rest->Logout();
    UpdateTitle();
    UpdateCommandStates();
}

bool CMainFrame::OnRequestResult(int result)
{
    return React(ReactToRequest(result));
}

bool CMainFrame::OnDataDialogResult(int endCode)
{
    return React(ReactToDialogEnd(endCode));
}

bool CMainFrame::React(const RequestResultAnswer& answer)
{
    switch (answer.reaction) {
    case ResultReaction::Relogin:
        Relogin();
        break;
    case ResultReaction::SelectSchedule:
        SelectSchedule({});
        break;
    case ResultReaction::Reopen:
        ReopenSchedule();
        break;
    case ResultReaction::None:
        break;
    }
    return answer.handled;
}

// ---- plan selection

bool CMainFrame::FindNext()
{
    const QStringList history =
        ToQString(Text(m_settings, "FindDlgHistory")).split(QChar(0xE000), Qt::SkipEmptyParts);
    if (history.isEmpty())
        return false;
    const std::u16string text = FromQString(history.front());
    const std::intptr_t beginning = Flag(m_settings, "FindDlgCompareBeginning", false) ? 1 : 0;
    for (bool upper : {false, true}) {
        QWidget* view = GetActiveView(upper);
        if (view != nullptr &&
            qmt_controls::SendWindowMessage(view, kFindNextMessage,
                                            reinterpret_cast<std::uintptr_t>(text.c_str()), beginning) != 0)
            return true;
    }
    return false;
}

void CMainFrame::ClearScheduleSelections()
{
    if (m_settings == nullptr)
        return;
    // No change is announced: the closing events make the views reload.
    m_settings->SetBool("ViewFilterActive", false);
    for (const std::string& key : ScheduleSelectionKeys())
        m_settings->Remove(key.c_str());
}

void CMainFrame::OnScheduleOpened()
{
    UpdateTitle();
    UpdateDialogBar();
    UpdateCommandStates();
    if (!m_firstScheduleOpening)
        return;
    m_firstScheduleOpening = false;
    qmt_data::IData* data = m_app.GetData();
    qmt_toolkit::EmployeeSet selected;
    if (qmt_toolkit::ParseEmployeeSelection(data, m_settings, selected,
                                            "ReportsSelectedEmployeesByPersonnelNumber",
                                            "ReportsSelectedEmployeesByID") > 0)
        qmt_toolkit::SaveNotSelectedEmployees(data, m_settings, {selected.begin(), selected.end()});
    const CCommandLineInfoEx& line = m_app.GetCommandLine();
    if (!line.m_importConfig.empty()) {
        // An unattended import changes data without anybody looking: it goes
        // only into the schedule that start-up was told to open, never into
        // one picked from the list after that schedule failed to open.
        if (!m_startupScheduleFailed && !m_startupScheduleId.empty() &&
            ScheduleApiId(m_rest) == m_startupScheduleId) {
            RunAutoImport();
        } else {
            m_app.GetMessageLog().Log(m_startupScheduleId.empty()
                                          ? u"Automatic import not run: no schedule was named to import into."
                                          : u"Automatic import not run: the schedule \"" +
                                                m_startupScheduleId + u"\" could not be opened.");
            MessageBoxById(NoAutoImportStringId, MessageIcon::Error, MessageButtons::Ok, this,
                           {ToQString(m_startupScheduleId)});
        }
    }
    if (!line.m_reportConfig.empty())
        RunAutoReport();
}

void CMainFrame::RunAutoImport()
{
    const std::u16string name = Text(m_settings, "ImportAutoName");
    qmt_app_api::DataImportRegistration* found = nullptr;
    for (qmt_app_api::DataImportRegistration* registration : m_app.GetRegistries().GetDataImports()) {
        if (found == nullptr && registration != nullptr && Field(registration->name) == name)
            found = registration;
    }
    if (found != nullptr && found->run != nullptr) {
        int requestResult = 0;
        const int code = found->run(&requestResult, true);
        if (code == 0 || code == 6)
            OnRequestResult(requestResult);
    } else {
        const std::u16string text = u"Unknown auto import name \"" + name + u"\".";
        m_app.GetMessageLog().Log(text);
        MessageBoxText(ToQString(text), MessageIcon::Error, MessageButtons::Ok, this);
    }
    if (Flag(m_settings, "ImportAutomaticQuit", false))
        QTimer::singleShot(0, this, [this] { close(); });
}

void CMainFrame::RunAutoReport()
{
    // The reports part of the program makes reports; until it is there an
    // automatic report cannot run, and says so.
    m_app.GetMessageLog().Log(u"Automatic report not run: reports are not available.");
    MessageBoxById(NoAutoReportStringId, MessageIcon::Error, MessageButtons::Ok, this);
}

void CMainFrame::CheckForUpdate()
{
    const std::u16string local = m_app.GetProductVersion();
    std::u16string remote;
    if (auto* rest = dynamic_cast<qmt_rest::CRestAPI*>(m_rest)) {
        try {
            qmt_rest::CWaitCursor wait;
            const qmt_http::CUrl url =
                qmt_http::CHTTPClient::ParseUrl(FromQString(LoadResString(PublishedVersionUrlStringId)));
            if (url.scheme == u"https" && !url.host.empty())
                remote =
                    qmt_unicode_lib::Utf8ToWide(rest->HttpClient().Get(url.host, url.path, url.query, u""));
        } catch (const std::exception&) {
            remote.clear(); // said below, like every other failure to read it
        }
    }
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

QWidget* CreateMainFrame(CMainApp& app)
{
    auto* frame = new CMainFrame(app, &app.GetUndoList());
    if (!frame->Create()) {
        delete frame;
        return nullptr;
    }
    FrameHooks hooks;
    hooks.requestResult = [frame](int result) { return frame->OnRequestResult(result); };
    hooks.dataDialogResult = [frame](int endCode) { return frame->OnDataDialogResult(endCode); };
    hooks.activeView = [frame](bool upper) -> void* { return frame->GetActiveView(upper); };
    app.SetFrameHooks(std::move(hooks));
    frame->RestoreWindowPlacement();
    frame->RestoreStartView(true);
    frame->RestoreStartView(false);
    frame->UpdateTitle();
    // The start-up login and schedule run once the event loop runs, after
    // start-up has sent the settings' change notification.
    QTimer::singleShot(0, frame, [frame] {
        frame->StartupLogin();
        frame->OpenScheduleOnStartup();
    });
    return frame;
}
