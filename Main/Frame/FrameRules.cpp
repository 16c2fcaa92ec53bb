/*
 * Makes the main frame's decisions apart from its windows: title text, startup login and schedule,
 * reactions to results, enabled commands, view order, custom colours and version comparison. The
 * functions keep no state between calls; they work from their parameters, the settings and the
 * callbacks handed to them. Command states go through a chain: IsCommandEnabled answers for the
 * commands that need no schedule rule and passes the rest to IsScheduleCommandEnabled, and
 * DisabledReasonStringId runs that chain again on altered copies of the state to find out what is
 * missing. CompareViewNames both orders views and tells duplicates, so a change to it affects
 * both.
 */
#include "FrameRules.h"

#include "FrameHelpers.h"

#include <Collation.h>
#include <StringToolkit.h>
#include <VersionInfo.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_users.h>
#include <qmt_settings.h>

namespace qmt_frame {

namespace {

// Only %1 to %3 are replaced; %% and every other sequence stay literally.
std::u16string ExpandThree(std::u16string_view text, const std::u16string inserts[3])
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A digit after the placeholder makes it a longer number, which is left alone: "%1x"
        // becomes the first insert and an x, while "%12" stays as it is.
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'3' &&
            (i + 2 >= text.size() || text[i + 2] < u'0' || text[i + 2] > u'9')) {
            // Inserts go straight to the output and are not scanned again, so a schedule named
            // "%2" shows up under just that name.
            out += inserts[text[i + 1] - u'1'];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::u16string Decimal(std::int32_t value)
{
    std::u16string text;
    // std::to_string yields only ASCII digits and a minus sign, so each char can be widened by
    // itself.
    for (char c : std::to_string(value))
        text += static_cast<char16_t>(c);
    return text;
}

} // namespace

// Expands in two steps: the schedule template first, then its result as %2 of the title template.
// Without an open schedule the fixed text takes that place unexpanded.
std::u16string BuildMainWindowTitle(const TitleParts& parts)
{
    std::u16string schedule = parts.noScheduleText;
    if (parts.scheduleOpen) {
        const std::u16string inserts[3] = {parts.scheduleName, Decimal(parts.scheduleId),
                                           parts.scheduleApiId};
        schedule = ExpandThree(parts.scheduleTemplate, inserts);
    }
    const std::u16string inserts[3] = {parts.appName, schedule,
                                       parts.userText ? *parts.userText : parts.noUserText};
    return ExpandThree(parts.titleTemplate, inserts);
}

// Returns nothing once a login has succeeded. Otherwise it shows the dialog, if there is one, and
// returns the e-mail address that was tried, which is empty when none was found or automatic login
// was skipped.
std::optional<std::u16string> RunStartupLogin(const StartupLoginInput& input,
                                              qmt_settings::ISettings& settings,
                                              const StartupLoginServices& services)
{
    const auto text = [&settings](const char* key) {
        return std::u16string(settings.GetSetting(key, false)->GetString(u""));
    };
    std::u16string email;
    if (!input.shiftAndCtrlDown && !input.noLoginSwitch &&
        settings.GetSetting("AutoLogin", false)->GetBool(true)) {
        email = input.userSwitch;
        std::u16string password = input.passwordSwitch;
        std::u16string token;
        bool protectedToken = false;
        // Each source is asked only if the ones before it gave nothing: user and password
        // switches, token switch, stored e-mail and password, stored token, encrypted token. A
        // user switch without a password therefore stops the search; no login is tried, and the
        // dialog opens with that address.
        if (email.empty() && password.empty()) {
            token = input.tokenSwitch;
            if (token.empty()) {
                email = text("AutoLoginEmail");
                password = text("AutoLoginPassword");
                if (email.empty() && password.empty()) {
                    token = text("LToken");
                    const std::u16string sealed = text("EncLToken");
                    // The encrypted token counts only when there is no plain one. If decrypting
                    // yields nothing, the token stays empty and the loop below is skipped.
                    if (token.empty() && !sealed.empty() && services.decrypt) {
                        token = services.decrypt(sealed);
                        protectedToken = !token.empty();
                    }
                }
            }
        }
        int remember = input.rememberSwitch;
        // -1 means that the switch was not given. If the setting does not exist either, the value
        // stays -1 and the login below treats it as no.
        if (remember == -1 && settings.Exists("AutoLoginRememberMe", false))
            remember = settings.GetSetting("AutoLoginRememberMe", false)->GetBool(false) ? 1 : 0;

        if (!token.empty()) {
            // Result 0 ends the login and 1 gives the token up without a question. Any other
            // result asks, and the same token is tried again for as long as the answer is yes.
            for (;;) {
                const int result = services.loginWithToken(token);
                if (result == 0)
                    return std::nullopt;
                if (result == 1)
                    break;
                if (services.askRetryToken && services.askRetryToken())
                    continue;
                // Reached only when a retry was declined or could not be asked for, and noted only
                // for a token that came from the encrypted setting.
                if (protectedToken)
                    settings.SetBool("ReSaveEncryptedAutoLogin", true);
                break;
            }
        }
        // A token is looked for only while both of these are empty, so a token that failed leads
        // past this login to the dialog.
        if (!email.empty() && !password.empty()) {
            if (services.login(email, password, remember > 0) == 0)
                return std::nullopt;
        }
    }
    if (services.showDialog)
        services.showDialog(email, input.rememberSwitch);
    return email;
}

bool IsScheduleCommandEnabled(int command, const CommandState& s);

// Leaves the choice at its defaults when nothing is to be opened at startup. Otherwise namedId
// holds only a schedule named by the switch or the setting, while apiId may also be the last one
// opened, so a caller can tell the two apart.
StartupScheduleChoice ChooseStartupSchedule(const StartupScheduleInput& input, qmt_settings::ISettings* settings)
{
    StartupScheduleChoice choice;
    if (!input.loggedIn || input.noScheduleSwitch || input.shiftDown || !Flag(settings, "OpenScheduleOnStartup", true))
        return choice;
    choice.proceeds = true;
    choice.namedId = input.scheduleSwitch.empty() ? Text(settings, "OpenScheduleApiID") : input.scheduleSwitch;
    choice.apiId = choice.namedId;
    // The last schedule is taken only for the user who was logged in then: with LastUserID 4 and
    // user 7 the id stays empty, though proceeds is true. The explicit null test is needed because
    // Flag answers true without settings.
    if (choice.apiId.empty() && Flag(settings, "AutoOpenLastScheduleOnStartup", true) && settings != nullptr &&
        settings->GetSetting("LastUserID", false)->GetInt(-1) == input.userId)
        choice.apiId = Text(settings, "LastOpenScheduleApiID");
    return choice;
}

// Only the three named results lead on; any other code, an unknown one included, stops.
ScheduleRecordStep StepAfterScheduleRecord(int result)
{
    switch (result) {
    case qmt_results::kSuccess:
        return ScheduleRecordStep::Load;
    case qmt_results::kLoginLost:
        return ScheduleRecordStep::Relogin;
    case qmt_results::kReopenSchedule:
        return ScheduleRecordStep::Reopen;
    default:
        return ScheduleRecordStep::Stop;
    }
}

// The rule comes from the shared table in qmt_results; this and ReactToDialogEnd only carry its
// window and stop parts over.
RequestResultAnswer ReactToRequest(int result)
{
    const qmt_results::ResultRule rule = qmt_results::RuleForResult(result);
    return {rule.window, rule.windowStops};
}

RequestResultAnswer ReactToDialogEnd(int endCode)
{
    const qmt_results::EndCodeRule rule = qmt_results::RuleForDialogEnd(endCode);
    return {rule.window, rule.windowStops};
}

// Without data the rights keep their defaults. A full user may do both, a restricted one may at
// most create employees and only if the permit says so; opening the staff list takes a full user.
UserCommandRights ReadUserCommandRights(qmt_data::IData* data)
{
    UserCommandRights rights;
    if (data == nullptr)
        return rights;
    rights.hasCurrentUser = data->GetCurrentCollaboratorID() >= 0;
    qmt_data::IUserPermit* user = data->GetCurrentUser();
    rights.mayCreateEmployees = data->IsCurrentUserFull() || (data->IsCurrentUserRestricted() &&
                                                              user != nullptr && user->GetCreateEmployees());
    rights.mayOpenStaff = data->IsCurrentUserFull();
    rights.readOnlyRights = data->IsCurrentUserReadOnlyRights();
    rights.organisationReadOnly = !data->IsCurrentUserFull();
    return rights;
}

// Data of unknown age, given as a negative time, is stale, and so is everything under a limit
// below 1. With a limit of 300 an age of 300 is still fresh and 301 is not.
bool IsScheduleDataStale(std::int64_t lastUpdate, std::int64_t now, qmt_settings::ISettings* settings)
{
    const auto limitOf = [settings](const char* key, int fallback) {
        return settings != nullptr ? settings->GetSetting(key, true)->GetInt(fallback) : fallback;
    };
    int limit = limitOf("ScheduleDataStaleTimeForDataDialog", -1);
    // Only a negative value falls back to the general limit; a 0 set for the dialog is kept and
    // makes the data stale each time.
    if (limit < 0)
        limit = limitOf("ScheduleDataStaleTime", 300);
    return lastUpdate < 0 || limit < 1 || now - lastUpdate > limit;
}

bool IsCommandEnabled(int command, const CommandState& s)
{
    if (command >= CommandSortFirst && command <= CommandSortLast)
        return true;
    switch (command) {
    case CommandEnterSetting:
    case CommandEvaluationPeriod:
    case CommandViewSettings:
    case CommandReportSettings:
    case CommandDiagnostics:
    case CommandCheckForUpdate:
    case CommandManual:
    case CommandAbout:
        return true;
    case CommandFindNext:
        return s.scheduleOpen && s.findHistory;
    case CommandGoToDate:
        return s.topViewGoesToDate;
    default:
        return IsScheduleCommandEnabled(command, s);
    }
}

// A command that is not listed stays disabled, so a new one needs a case here or in
// IsCommandEnabled.
bool IsScheduleCommandEnabled(int command, const CommandState& s)
{
    // The flag counts only together with an open schedule, so the cases that use it need no test
    // of their own.
    const bool ownerOrAdmin = s.scheduleOpen && s.ownerOrAdmin;
    switch (command) {
    case CommandLogin:
    case CommandChooseSchedule:
    case CommandExit:
        return true;
    case CommandLogout:
    case CommandCreateSchedule:
    case CommandUserProfile:
    case CommandChangePassword:
    case CommandDeleteAccount:
        return s.loggedIn;
    case CommandEditSchedule:
    case CommandTransferSchedule:
        return s.scheduleOpen && s.owner;
    case CommandCloseSchedule:
    case CommandRefreshSchedule:
    case CommandDeleteSchedule:
    case CommandGroupSelection:
    case CommandStaffUtilizationList:
    case CommandSavedFilters:
    case CommandFilter:
    case CommandFind:
    case CommandHolidays:
    case CommandSurchargeTypes:
    case CommandWorkplaces:
    case CommandLeaveTypes:
    case CommandShiftTypes:
    case CommandShiftCycles:
    case CommandShiftRequirements:
    case CommandWorkingTimeModels:
        return s.scheduleOpen;
    case CommandBackup:
    case CommandRestoreBackup:
    case CommandChangeLog:
    case CommandUserRights:
    case CommandCollaborators:
        return ownerOrAdmin;
    case CommandPurgeSchedule:
        return s.scheduleOpen && s.selfHosted && s.owner;
    case CommandNewEmployee:
        // These commands ask for loaded rather than scheduleOpen, so they stay disabled while a
        // schedule is open but its data is not loaded.
        return s.loaded && s.hasCurrentUser && s.mayCreateEmployees;
    case CommandStaff:
        return s.loaded && s.hasCurrentUser && s.mayOpenStaff;
    case CommandAnnualLeaveStatement:
    case CommandRemainingLeaveExpiry:
        return s.loaded && s.hasCurrentUser && s.mayRunLeaveStatements;
    case CommandReports:
        return s.loaded && s.mayCreateReports && !s.reportsDisabled;
    case CommandImport:
        return s.loaded && !s.readOnlyRights;
    case CommandUndo:
        return s.canUndo;
    case CommandRedo:
        return s.canRedo;
    default:
        return false;
    }
}

// Returns 0 for an enabled command. It asks IsCommandEnabled instead of repeating its conditions,
// so the explanation follows the enabling rules when those change.
int DisabledReasonStringId(int command, const CommandState& s)
{
    constexpr int LogInFirstStringId = 2093;
    constexpr int OpenScheduleFirstStringId = 2094;
    constexpr int OwnerOnlyStringId = 2095;
    constexpr int RightsForbidStringId = 2096;
    constexpr int NothingToUndoStringId = 2097;
    constexpr int NothingToRedoStringId = 2098;
    constexpr int ReportsSwitchedOffStringId = 2099;
    constexpr int OwnerAloneStringId = 2081;
    if (IsCommandEnabled(command, s))
        return 0;
    // The first missing condition in the order a user meets them.
    if (command == CommandUndo)
        return NothingToUndoStringId;
    if (command == CommandRedo)
        return NothingToRedoStringId;
    if (!s.loggedIn)
        return LogInFirstStringId;
    // A schedule that is open but not loaded gets the same text as none at all.
    if (!s.scheduleOpen || !s.loaded)
        return OpenScheduleFirstStringId;
    if (command == CommandReports && s.reportsDisabled)
        return ReportsSwitchedOffStringId;
    // With every right granted but the ownership as it is: still greyed
    // means that only the owner (or an administrator) may.
    CommandState rights = s;
    // The change is made to a copy, and all these rights are granted at once. CommandStaff becomes
    // enabled by that, so what it lacks is a right, and the last return gives 2096.
    rights.hasCurrentUser = rights.mayCreateEmployees = rights.mayOpenStaff = true;
    rights.mayRunLeaveStatements = rights.mayCreateReports = true;
    rights.readOnlyRights = false;
    if (!IsCommandEnabled(command, rights)) {
        // The second trial separates the two ownership texts. CommandBackup becomes enabled here
        // and gives 2095; CommandEditSchedule tests owner, which the copy leaves unchanged, and
        // gives 2081.
        rights.ownerOrAdmin = true;
        return IsCommandEnabled(command, rights) ? OwnerOnlyStringId : OwnerAloneStringId;
    }
    return RightsForbidStringId;
}

int CompareViewNames(std::u16string_view a, std::u16string_view b)
{
    // An empty name sorts after any other, and two empty names are equal.
    if (a.empty() || b.empty())
        return int(a.empty()) - int(b.empty());
    std::u16string left;
    std::u16string right;
    stk::SplitBracketPrefix(left, a, false);
    stk::SplitBracketPrefix(right, b, false);
    return qmt_collation::CompareIgnoreCase(nullptr, left, right);
}

std::u16string ViewMenuText(std::u16string_view name)
{
    std::u16string text;
    // What is returned is the call's own result; the string it fills is not used here.
    return stk::SplitBracketPrefix(text, name, true);
}

// Gives -1 only for an empty list. The name has to match an identifier exactly and wins over the
// index: among three views an unknown name with index 2 gives 2, with index 3 it gives 0.
int ChooseStartView(const std::vector<std::u16string>& identifiers, std::u16string_view nameSetting,
                    int indexSetting)
{
    if (identifiers.empty())
        return -1;
    if (identifiers.size() == 1)
        return 0;
    if (!nameSetting.empty()) {
        const auto found = std::find(identifiers.begin(), identifiers.end(), nameSetting);
        if (found != identifiers.end())
            return int(found - identifiers.begin());
    }
    if (indexSetting >= 0 && std::size_t(indexSetting) < identifiers.size())
        return indexSetting;
    return 0;
}

std::vector<std::string> ScheduleSelectionKeys()
{
    std::vector<std::string> keys = {"ViewSelectedGroupsByName",
                                     "ViewSelectedGroupsByID",
                                     "ReportsSelectedGroupsByName",
                                     "ReportsSelectedGroupsByID",
                                     "ReportsNotSelectedEmployeesByID",
                                     "ReportCalendarFilterSelection",
                                     "ReportScheduleItemsScheduleItemsFilterSelection"};
    // Each prefix becomes one key, "ReportRosterMisc" for example
    // "ReportRosterMiscFilterSelection".
    for (const char* prefix :
         {"ReportRosterMisc", "ReportRosterSpecial", "ReportScheduleYear", "ReportScheduleHalfYear",
          "ReportScheduleQuarter", "ReportScheduleMonth", "ReportScheduleSpecial", "ReportScheduleMisc"})
        keys.push_back(std::string(prefix) + "FilterSelection");
    for (const char* key :
         {"ReportStatisticsShiftsShiftTypeSelection", "ReportStatisticsAbsencesLeaveTypeSelection",
          "ReportStatisticsLeaveEntitlementsLeaveTypeSelection",
          "ReportStatisticsSurchargeTimesSurchargeTypeSelection",
          "ReportScheduleItemsSurchargeTimesSurchargeTypeSelection", "ReportEmployeesLeaveRequestLeaveTypeID",
          "ReportOrganizationShiftCycleSelection", "CustomShiftDlgLastWorkplaceID",
          "ViewAbsencesDlgLastSelectedLeaveTypeID"})
        keys.emplace_back(key);
    return keys;
}

// Places the text does not fill stay white, and parts beyond the size of the array are ignored.
CustomColors ParseCustomColors(std::u16string_view text)
{
    CustomColors colors;
    colors.fill(kWhite);
    std::size_t count = 0;
    std::size_t position = 0;
    while (count < colors.size() && position < text.size()) {
        // Without a further space, find returns npos, which the minimum turns into the end of the
        // text. The position then moves one past that end, and the loop's condition stops before
        // it is used.
        const std::size_t end = std::min(text.find(u' ', position), text.size());
        // Runs of spaces part nothing: an empty part is no colour.
        if (end > position)
            colors[count++] = stk::StringToColor(text.substr(position, end - position));
        position = end + 1;
    }
    return colors;
}

// Trailing white is left out, since ParseCustomColors fills missing places with white; white
// before another colour is written so that the positions hold. An all-white set gives an empty
// text.
std::u16string FormatCustomColors(const CustomColors& colors)
{
    const auto last = std::find_if(colors.rbegin(), colors.rend(), [](std::uint32_t c) { return c != kWhite; });
    // The distance from the reverse end is the index plus one: if the last other colour is at
    // index 2, three colours are written.
    const auto used = std::size_t(colors.rend() - last);
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text;
    for (std::size_t i = 0; i < used; ++i) {
        if (i > 0)
            text += u' ';
        text += u'#';
        // Red, green and blue, each as two hexadecimal digits.
        for (int shift : {0, 8, 16}) {
            // Red sits in the lowest byte, so 0x0080FF is written as #FF8000.
            const std::uint32_t component = (colors[i] >> shift) & 0xFF;
            text += digits[component >> 4];
            text += digits[component & 0xF];
        }
    }
    return text;
}

std::optional<VersionComparison> CompareVersions(std::u16string_view local, std::u16string_view remote)
{
    std::vector<std::int32_t> ours;
    std::vector<std::int32_t> published;
    // A text without any number is no version (an error page, say).
    if (ParseVersionNumbers(local, ours) == 0 || ParseVersionNumbers(remote, published) == 0)
        return std::nullopt;
    // The shorter list is padded with zeros, so 1.2 and 1.2.0 compare equal instead of the longer
    // one being newer. Both texts are formatted to the same count.
    const std::size_t count = std::max(ours.size(), published.size());
    ours.resize(count, 0);
    published.resize(count, 0);
    VersionComparison result;
    // Vectors compare number by number from the front, so 1.9 is older than 1.10, which a
    // comparison of the texts would get wrong.
    result.newer = ours < published;
    result.local = FormatVersion(local, int(count));
    result.remote = FormatVersion(remote, int(count));
    return result;
}

} // namespace qmt_frame
