#pragma once
// CMainFrame: the single top-level window. It builds the shell (menu bar,
// tool bar, dialog bar, two panes that each show one view), gives the
// plug-ins their frame hooks in order, routes its own and the plug-ins'
// commands, answers the private window messages of the views, keeps its
// title and placement, and decides which schedule is open: the start-up
// login, opening, reopening and choosing schedules, and the reactions to
// request results. Closing it writes the configuration, closes the schedule,
// resets both panes and tells the plug-ins.
//
// It is handed what it needs of the application (FrameServices) and keeps
// no link to the application object. Its code stands in four files: the
// window (MainFrame.cpp: panes, hooks, messages, title, placement, close),
// the command table (FrameCommands.cpp: menus, tool bar, shortcuts, command
// states and handlers), the pane views (FramePanes.cpp) and the session flow
// (FrameSession.cpp: login, opening, relogin, request results).

#include "FrameRules.h"
#include "FrameServices.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CMainView;
class CUndoList;
class CDialogBarEx;
class QAction;
class QKeyEvent;
class QToolBar;
class QSplitter;
namespace qmt_app_api {
struct ViewRegistration;
}
namespace vm_filters {
class CReportCreation;
class CTemporaryReportSettings;
} // namespace vm_filters
namespace qmt_settings {
class ISettings;
}

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(FrameServices services);
    ~CMainFrame() override;

    // The running frame, or null.
    static CMainFrame* Get();

    // Builds the window: client area with both panes and the plug-in hooks,
    // tool bar, dialog bar; false when a part could not be made.
    bool Create();
    // Right after Create: placement, start views and title, then (once the
    // event loop runs) the start-up login and schedule.
    void ShowOnStartup();

    // ---- schedules and login
    void StartupLogin();
    void OpenScheduleOnStartup();
    int OpenSchedule(const std::u16string& apiId);
    // Runs the restore dialog; reopens the schedule after a restore.
    void OnRestoreBackup();
    // Asks first (No is the default); once the service purged the schedule
    // says so and opens it again, as the other clients must.
    void OnPurgeSchedule();
    int ReopenSchedule();
    void SelectSchedule(const std::u16string& preselect);
    void Relogin();
    void OnLogin();
    void OnLogout();
    bool OnRequestResult(int result);
    bool OnDataDialogResult(int endCode);
    // The views' request to open a shift type's or a leave type's dialog.
    std::intptr_t OpenViewItemDialog(unsigned message, std::uintptr_t item);
    // The views' request to open a group's dialog (0: it does not open).
    std::intptr_t OpenViewGroupDialog(std::uintptr_t group);
    void OpenStaffAdministration();
    // The staff-utilisation list: what the views' and reports' utilisation rows show.
    void OpenStaffUtilizationList();
    // The views' request to open an employee's dialog (a double click on
    // the employee's row header).
    std::intptr_t OpenViewEmployeeDialog(std::uintptr_t employee);

    // ---- window state
    void UpdateTitle();
    void UpdateDialogBar();
    void UpdateCommandStates();
    void RestoreWindowPlacement();
    void SaveWindowPlacement(qmt_settings::ISettings* settings);
    // Shows the registration's view in its pane (the pane's empty view for
    // null); false when the registration is not in the pane's set.
    bool ShowPaneView(bool upper, qmt_app_api::ViewRegistration* view);
    // Shows the pane's start view: the one the configuration names, else
    // the first of its set.
    void RestoreStartView(bool upper);
    // The pane's views in their order (the empty view last); a view command
    // addresses a view by its position here.
    const std::vector<qmt_app_api::ViewRegistration*>& ViewSet(bool upper) const;
    QWidget* GetActiveView(bool upper) const;
    CMainView* GetPane(bool upper) const { return upper ? m_upperPane : m_lowerPane; }
    CDialogBarEx* GetDialogBar() const { return m_dialogBar; }
    QToolBar* GetToolBar() const { return m_toolBar; }
    QAction* GetCommandAction(int command) const;

    // Offers a key to the shortcut set, then to the plug-ins; true when one
    // of them took it.
    bool DispatchShortcut(int virtualKey, bool alt, bool ctrl, bool shift);

    // Runs a command of the frame or a plug-in by id; false when none has it.
    bool RunCommand(int command);
    qmt_frame::CommandState GetCommandState() const;

    // ---- plan selection
    // Sends the latest search text to the lower pane's view, then to the
    // upper one; true when a view found it.
    bool FindNext();
    // The find dialog; its search text, when it ends with OK, is found next.
    void Find();
    // The groups the plan views show: stored, announced and event 11 fired
    // when the dialog ends with OK.
    void ChooseGroups();
    // The evaluation period of the views (the current year by default).
    void ChooseEvaluationPeriod();
    // Asks the upper pane's view for its date, lets the user choose one and
    // sends the view there; nothing when the view has no date.
    void GoToDate();
    // The employee dialog for a new record; the staff view selects the new
    // employee afterwards.
    void OpenNewEmployee();
    // The about box; its diagnostics button opens the diagnostics next.
    void ShowAbout();
    // Removes the selections that belong to the schedule about to close.
    void ClearScheduleSelections();
    // After a schedule opened: title and dialog bar; on the first opening of
    // the run also the report's employee selection and the automatic runs.
    void OnScheduleOpened();
    // The data import named by "ImportAutoName", unattended.
    void RunAutoImport();
    // The two automatic runs of the command line ("-i", "-r").
    enum class AutomaticRun
    {
        Import,
        Report,
    };
    // A refusal of an automatic run: the run did not do its work, and the
    // text goes to standard error and into a box that does not wait. A
    // string id with its arguments, or 0 and the text.
    void TellAutomaticRunProblem(AutomaticRun run, int stringId, const QStringList& arguments);
    // A line about how an automatic run ended: into the log and onto
    // standard error, for the job that started the program; whether it did
    // its work goes into the exit code.
    void NoteAutomaticRun(AutomaticRun run, const std::u16string& line, bool done);
    // The report that the configuration names, unattended; Ctrl+Shift+F8
    // runs it again. Failures are logged with their reason.
    void RunAutoReport();
    // After start-up opened no schedule: the automatic runs that cannot run
    // are logged, and the program ends when their quit settings say so.
    void EndAutomaticRunsWithoutSchedule();
    // Whether the command line's automatic runs have nobody at the screen:
    // an import, or a report that does not go to the print preview. Their
    // start-up then asks nothing either (no login dialog, no schedule list,
    // no question waits), nor does a login lost during them.
    bool AutomaticRunsUnattended();
    // The exit code that the automatic runs so far give the program: 2
    // (ExitCodeAutomaticRunFailed) when the last automatic import or the
    // last automatic report did not do its work, else 3
    // (ExitCodeAutomaticRunOutcomeUnknown) when the automatic import sent its
    // change and no answer came, else 4 (ExitCodeAutomaticReportNotWhole)
    // when the last automatic report was written with its range cut, else 0.
    int AutomaticRunsExitCode() const;
    // ---- reports (FrameReports.cpp)
    // The reports dialog; after Create or Print the report it chose.
    void OpenReportsDialog();
    // Creates the report the settings name ("ReportName", "ReportsOutput");
    // false when it was not made or failed (a print handed to the printing
    // counts as made).
    bool CreateReport(bool calledFromReportsDialog);
    // Fetches the published version and says whether a newer one exists.
    void CheckForUpdate();

    // The keyboard state the start-up steps read (tests replace it).
    std::function<Qt::KeyboardModifiers()> keyboardModifiers;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // Keys of every widget of this window reach the shortcut set before the
    // widget (a combo box's type-ahead would take Ctrl+letter otherwise).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddSaveCallback(FrameSaveSettingsCallback callback);
    // The login that start-up was given on the command line (the keyboard
    // left out), and the requests that log in with it.
    qmt_frame::StartupLoginInput CommandLineLogin() const;
    qmt_frame::StartupLoginServices LoginRequests();
    // Refreshes the open schedule's data when it is too old for a data
    // dialog; true when the refresh's result ends the command there.
    bool StaleRefreshEndsCommand();
    // A dialog the views ask for: 0 when it does not open (no such item, or
    // the rights refuse it), else 1 once the data are fresh enough and the
    // dialog ran, its end code judged.
    std::intptr_t OpenViewDialog(bool opens, const std::function<int()>& runDialog);
    void AddDefaultShortcuts();
    void AddConfiguredShortcuts();
    void UpdateMenuShortcutTexts();
    void AppendShortcutText(QAction* action, int command);
    void BuildMenus();
    void BuildToolBar();
    QAction* AddCommand(QMenu* menu, int command, int stringId);
    // A menu's commands and their texts in their order; a zero command is a
    // separator.
    void AddCommands(QMenu* menu, std::initializer_list<std::pair<int, int>> items);
    void BuildViewMenu(bool upper);
    void AddViewButtons(bool upper);
    void InsertViews(bool upper);
    // The position of the pane's current view in its set; -1 when the pane
    // shows a window without a record.
    int CurrentViewPosition(bool upper) const;
    void SubscribeEvents();
    std::intptr_t OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void RunUndo(bool undo);
    static bool IsHandled(int command);
    bool React(const qmt_frame::RequestResultAnswer& answer);
    // The shortcut set and the plug-ins, then the platform's undo and redo
    // keys; true when the key was taken.
    bool DispatchKeyEvent(QWidget* receiver, const QKeyEvent& key);

    static void OnTitleEvent(void* user);
    static void OnOpenedEvent(void* user);
    static void OnCommandEvent(void* user);
    static void OnSettingsEvent(void* user);
    static void OnClosingEvent(void* user);
    static void OnAutoReportShortcut(void* user);
    bool MayCreateReports() const;
    vm_filters::CReportCreation ReportCreation();
    // Prints or previews the report; how it ended, as the report creation's
    // print service answers (ReportResultOutputMissing: no view to print in).
    int PrintReportOutput(qmt_app_api::ReportRegistration& report, bool preview);

    FrameServices m_services;
    CUndoList* m_undoList;
    qmt_rest::CRestAPI* m_rest;
    qmt_settings::ISettings* m_settings;
    std::unique_ptr<qmt_app_api::ViewRegistration> m_upperEmpty;
    std::unique_ptr<qmt_app_api::ViewRegistration> m_lowerEmpty;
    std::vector<qmt_app_api::ViewRegistration*> m_upperViews;
    std::vector<qmt_app_api::ViewRegistration*> m_lowerViews;
    bool m_startedHidden = false;
    // The key taken at its shortcut override: its key press that follows is
    // swallowed, not dispatched a second time.
    struct TakenKey
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        unsigned long long timestamp = 0;
    };
    std::optional<TakenKey> m_takenKey;
    bool m_closed = false;
    QToolBar* m_toolBar = nullptr;
    CDialogBarEx* m_dialogBar = nullptr;
    QSplitter* m_splitter = nullptr;
    CMainView* m_upperPane = nullptr;
    CMainView* m_lowerPane = nullptr;
    std::map<int, QAction*> m_actions;
    std::vector<std::pair<int, QAction*>> m_viewButtons; // command, tool bar button
    // The view windows as they were registered: a view whose window has been
    // destroyed is never shown again.
    std::map<const qmt_app_api::ViewRegistration*, QPointer<QWidget>> m_viewWindows;
    bool m_firstScheduleOpening = true;
    // The schedule that the start-up was asked for by the command line or
    // the configuration; an automatic import goes only into it.
    std::u16string m_startupScheduleId;
    bool m_startupScheduleFailed = false;
    // The temporary settings of a report run, applied and restored by the
    // report output events.
    std::unique_ptr<vm_filters::CTemporaryReportSettings> m_temporaryReportSettings;
    bool m_autoReportShortcutAdded = false;
    // Whether the last automatic import and the last automatic report of
    // the run failed to do their work, by AutomaticRun (a report run again
    // with Ctrl+Shift+F8 that succeeds clears its failure).
    bool m_automaticRunFailed[2] = {false, false};
    // The automatic import sent its change, and no answer came.
    bool m_automaticImportOutcomeUnknown = false;
    // The last automatic report was written, its range cut to the report's
    // bound.
    bool m_automaticReportNotWhole = false;
};

// Makes the frame with the application's services and builds it (the
// plug-ins' frame hooks run); null when a service is missing or a part could
// not be made. The caller installs what the host answers for the frame, then
// calls ShowOnStartup.
CMainFrame* MakeMainFrame(FrameServices services);
