#pragma once
// The main frame's decisions, apart from its widgets: the window title, the
// credentials of the start-up login, the reaction to request results and
// dialog end codes, and which commands are enabled.

#include <RequestResults.h>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_data {
class IData;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_frame {

// ---- Title
struct TitleParts
{
    std::u16string titleTemplate;    // "ViewCustomMainWindowTitle", else string 2000
    std::u16string appName;          // %1
    std::u16string scheduleTemplate; // "ViewMainWindowTitleScheduleNameFormat"
    std::u16string noScheduleText;   // string 2001
    std::u16string noUserText;       // string 2002
    bool scheduleOpen = false;
    std::u16string scheduleName;
    std::int32_t scheduleId = 0;
    std::u16string scheduleApiId;
    // The user's display text when logged in.
    std::optional<std::u16string> userText;
};
// Both templates are expanded by our own substitution of %1 to %3; every
// other percent sequence is copied as it stands.
std::u16string BuildMainWindowTitle(const TitleParts& parts);

// ---- Start-up login
struct StartupLoginInput
{
    bool shiftAndCtrlDown = false;
    bool noLoginSwitch = false;
    std::u16string userSwitch;     // "u"
    std::u16string passwordSwitch; // "p"
    std::u16string tokenSwitch;    // "ts"
    int rememberSwitch = -1;       // "reme"
};

// What the start-up login does, with the service and the questions behind
// functions so that it can be driven without a desktop.
struct StartupLoginServices
{
    std::function<int(const std::u16string& token)> loginWithToken;
    std::function<int(const std::u16string& email, const std::u16string& password, bool remember)> login;
    // Opens a protected token text; empty on failure.
    std::function<std::u16string(const std::u16string& protectedText)> decrypt;
    // Question 750: try the token again? true for Yes.
    std::function<bool()> askRetryToken;
    // The login dialog with the e-mail and remember value.
    std::function<void(const std::u16string& email, int remember)> showDialog;
};

// The start-up login; answers the e-mail handed to the dialog, or nothing
// when a login succeeded without it.
std::optional<std::u16string> RunStartupLogin(const StartupLoginInput& input,
                                              qmt_settings::ISettings& settings,
                                              const StartupLoginServices& services);

// ---- The schedule opened after the start-up login
struct StartupScheduleInput
{
    bool loggedIn = false;         // a user is logged in
    std::int32_t userId = -1;      // the logged-in user's id
    bool noScheduleSwitch = false; // "nos"
    bool shiftDown = false;
    std::u16string scheduleSwitch; // "sid"
};
struct StartupScheduleChoice
{
    bool proceeds = false; // false: nothing opens and no list is shown
    // The id start-up was told to open ("sid", else "OpenScheduleApiID").
    std::u16string namedId;
    // The schedule to open: the named one, else the last one the same user
    // had open (when "AutoOpenLastScheduleOnStartup" allows); empty: none,
    // the list follows.
    std::u16string apiId;
};
// Settings read: "OpenScheduleOnStartup", "OpenScheduleApiID",
// "AutoOpenLastScheduleOnStartup", "LastUserID", "LastOpenScheduleApiID"
// (none: their defaults).
StartupScheduleChoice ChooseStartupSchedule(const StartupScheduleInput& input, qmt_settings::ISettings* settings);

// ---- Opening a schedule: the step after its record was read
enum class ScheduleRecordStep
{
    Load,    // 0: the full load, with the record's name and record count
    Relogin, // 1: the login dialog; the opening answers 1
    Reopen,  // 3: the open schedule is read again; the opening answers 3
    Stop,    // any other code: the opening answers it, nothing else happens
};
ScheduleRecordStep StepAfterScheduleRecord(int result);

// ---- Request results (judged by the one table of qmt_results)
using ResultReaction = qmt_results::WindowReaction;
struct RequestResultAnswer
{
    ResultReaction reaction = ResultReaction::None;
    bool handled = false; // the caller must stop
};
RequestResultAnswer ReactToRequest(int result);
RequestResultAnswer ReactToDialogEnd(int endCode);

// ---- Commands
enum FrameCommand : int
{
    CommandLogin = 32794,
    CommandLogout = 32963,
    CommandChooseSchedule = 32951,
    CommandEditSchedule = 32975,
    CommandCreateSchedule = 32977,
    CommandCloseSchedule = 32959,
    CommandRefreshSchedule = 32817,
    CommandBackup = 32960,
    CommandRestoreBackup = 32961,
    CommandChangeLog = 32962,
    CommandUserRights = 32976,
    CommandCollaborators = 32979,
    CommandDeleteSchedule = 32974,
    CommandPurgeSchedule = 32984,
    CommandTransferSchedule = 32978,
    CommandUserProfile = 32826,
    CommandChangePassword = 32937,
    CommandDeleteAccount = 32990,
    CommandNewEmployee = 32865,
    CommandStaff = 32850,
    CommandHolidays = 32789,
    CommandSurchargeTypes = 32835,
    CommandWorkplaces = 32839,
    CommandLeaveTypes = 32849,
    CommandShiftTypes = 32848,
    CommandShiftCycles = 32846,
    CommandShiftRequirements = 32840,
    CommandWorkingTimeModels = 32842,
    CommandGroupSelection = 32883,
    CommandSavedFilters = 32874,
    CommandFilter = 32924,
    CommandFind = 32889,
    CommandReports = 32882,
    CommandSortFirst = 32853, // sort employees by criterion 0 to 3: 32853 to 32856
    CommandSortLast = 32856,
    CommandEvaluationPeriod = 32877,
    CommandViewSettings = 32876,
    CommandReportSettings = 32923,
    CommandStaffUtilizationList = 32870,
    CommandAnnualLeaveStatement = 32919,
    CommandRemainingLeaveExpiry = 32920,
    CommandGoToDate = 32885,
    CommandFindNext = 32891,
    CommandDiagnostics = 32928,
    CommandCheckForUpdate = 32991,
    CommandManual = 32930,
    CommandUndo = 32822,
    CommandRedo = 32823,
    CommandEnterSetting = 32775,
    CommandImport = 32925,
    CommandAbout = 57664,
    CommandExit = 57665,
};

struct CommandState
{
    bool loggedIn = false;
    bool scheduleOpen = false;
    bool owner = false;        // the open schedule is the user's own
    bool ownerOrAdmin = false; // ... or the user administers it
    bool selfHosted = false;
    bool loaded = false;             // the data module holds the schedule
    bool hasCurrentUser = false;     // the data module knows the user
    bool mayCreateEmployees = false; // full rights, or restricted with that right
    bool mayOpenStaff = false;
    bool mayRunLeaveStatements = false; // the group-wide leave runs (StaffRights.h)
    bool mayCreateReports = false;
    bool reportsDisabled = false; // "DisableReports"
    bool canUndo = false;
    bool canRedo = false;
    bool findHistory = false;       // "FindDlgHistory" holds a search text
    bool topViewGoesToDate = false; // the top pane's view has the go-to-date flag
    bool readOnlyRights = false;    // the user may only read the open schedule
};
// The current user's part of the command state, read from the data object
// (null: no user, nothing allowed).
struct UserCommandRights
{
    bool hasCurrentUser = false;
    bool mayCreateEmployees = false; // full rights, or restricted with that right
    bool mayOpenStaff = false;       // full rights
    bool readOnlyRights = false;
    bool organisationReadOnly = true; // the organisation's dialogs open read-only: anything but full rights
};
UserCommandRights ReadUserCommandRights(qmt_data::IData* data);

// Whether the open schedule's data are to be read again before a data
// dialog opens. `lastUpdate` and `now` are seconds since 2000; data never
// updated (below 0) are stale, and so are data older than the limit:
// "ScheduleDataStaleTimeForDataDialog" when 0 or more, else
// "ScheduleDataStaleTime" (300); a limit below 1 makes every data stale.
bool IsScheduleDataStale(std::int64_t lastUpdate, std::int64_t now, qmt_settings::ISettings* settings);

// Whether a command of the main frame is enabled; a command id the table
// does not know is disabled.
bool IsCommandEnabled(int command, const CommandState& state);
// Why a command is greyed, as a string id for its tool tip and status tip:
// log in first, open a schedule first, only the owner (or an administrator)
// may, only the owner may, the user's rights do not allow it, nothing to undo or redo, reports
// are switched off; 0 while the command is enabled.
int DisabledReasonStringId(int command, const CommandState& state);

// ---- Pane views
// The order of a pane's views by name: a bracketed prefix ("[2]Roster") is
// read together with the rest of the name, letters compared without regard
// to case in the user's locale; a view without a name comes after all
// others. Negative, zero or positive like a comparison.
int CompareViewNames(std::u16string_view a, std::u16string_view b);
// The text of a view's name in menus: the name without its bracketed prefix.
std::u16string ViewMenuText(std::u16string_view name);
// The position of the start view among a pane's views (given by their
// identifiers, in order): the view named by the name setting, else the one at
// the index setting, else the first; -1 for no views.
int ChooseStartView(const std::vector<std::u16string>& identifiers, std::u16string_view nameSetting,
                    int indexSetting);

// ---- Schedule selections
// The settings that belong to one schedule's selections and are removed
// before it closes, in the order they are removed.
std::vector<std::string> ScheduleSelectionKeys();

// ---- Custom colours of the colour dialog
// Sixteen colours, red in the low byte, then green, then blue.
using CustomColors = std::array<std::uint32_t, 16>;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
// "CustomColors": its space-separated parts read as colours ("#RRGGBB" or
// "r,g,b") from the first custom colour on; white where no part is left,
// parts beyond the sixteenth ignored.
CustomColors ParseCustomColors(std::u16string_view text);
// The text stored as "CustomColors": "#RRGGBB" from the first colour to the
// last one that is not white, joined by single spaces; empty (nothing to
// store) when all are white.
std::u16string FormatCustomColors(const CustomColors& colors);

// ---- Version check
struct VersionComparison
{
    bool newer = false;   // the published version is newer than ours
    std::u16string local; // both written over the same number of groups
    std::u16string remote;
};
// Compares the number groups of both versions over the longer one, a missing
// group counting as 0; nothing when either version is empty.
std::optional<VersionComparison> CompareVersions(std::u16string_view local, std::u16string_view remote);

} // namespace qmt_frame
