// The main frame's decisions without a window: title, request reactions,
// command enabling, and the start-up login's retry of a failed token.

#include <Data.h>
#include <FrameRules.h>
#include <QtText.h>
#include <Settings.h>
#include <gtest/gtest.h>
#include <optional>
#include <qmt_data_item.h>
#include <qmt_data_transaction_log.h>

using namespace qmt_frame;

namespace {

// Baseline for both title checks. It sets neither `scheduleOpen` nor `userText`, so a title built
// from it unchanged falls back to the two "no ..." texts: "Velmora 6 - No schedule open - Not
// logged in".
TitleParts DefaultTitle()
{
    TitleParts parts;
    parts.titleTemplate = u"%1 - %2 - %3";
    parts.appName = u"Velmora 6";
    parts.scheduleTemplate = u"%1";
    parts.noScheduleText = u"No schedule open";
    parts.noUserText = u"Not logged in";
    return parts;
}

TEST(FrameRules, TitleCases)
{
    struct Case
    {
        const char* name;
        std::u16string titleTemplate;
        std::u16string scheduleTemplate;
        bool open;
        // There is no such flag in `TitleParts`: the loop turns it into a filled or an untouched
        // `userText`, and an untouched one makes the title show `noUserText`.
        bool loggedIn;
        std::u16string expected;
    };
    // Two templates with separate numbering are at work. In the title, %1 is the application, %2
    // the schedule and %3 the user; in the schedule template, %1 is the name, %2 the id and %3 the
    // API id. So "%2" with "%1 [%2/%3]" first yields "Ward 3 [42/AbC_9]", which then goes in whole
    // as the title's second insert. "%12" is left as it stands instead of being read as %1
    // followed by a 2.
    const Case cases[] = {
        {"nothing open, nobody logged in", u"%1 - %2 - %3", u"%1", false, false,
         u"Velmora 6 - No schedule open - Not logged in"},
        {"schedule and user", u"%1 - %2 - %3", u"%1", true, true, u"Velmora 6 - Ward 3 - Ann (ann@x.test)"},
        {"schedule template with id and api id", u"%2", u"%1 [%2/%3]", true, true, u"Ward 3 [42/AbC_9]"},
        {"inserts beyond %3 and printf sequences stay literal", u"%1 %4 %s %% %08x %0", u"%1", false, false,
         u"Velmora 6 %4 %s %% %08x %0"},
        {"a number after the insert is not part of it", u"%12", u"%1", false, false, u"%12"},
        {"an insert's own %1 is not expanded again", u"%2", u"%1", true, false, u"Ward 3"},
        {"a trailing percent", u"%3 %", u"%1", false, true, u"Ann (ann@x.test) %"},
    };
    for (const Case& c : cases) {
        // Fresh parts in each round keep the user text of a logged-in case from reaching the next
        // one, which may expect "Not logged in".
        TitleParts parts = DefaultTitle();
        parts.titleTemplate = c.titleTemplate;
        parts.scheduleTemplate = c.scheduleTemplate;
        parts.scheduleOpen = c.open;
        // Name, id and API id are filled in even for the closed cases, so these also prove that
        // `scheduleOpen` alone decides whether the schedule is shown.
        parts.scheduleName = u"Ward 3";
        parts.scheduleId = 42;
        parts.scheduleApiId = u"AbC_9";
        if (c.loggedIn)
            parts.userText = u"Ann (ann@x.test)";
        EXPECT_EQ(BuildMainWindowTitle(parts), c.expected) << c.name;
    }
    // A schedule named with an insert keeps it: the name is not a template.
    TitleParts parts = DefaultTitle();
    parts.scheduleOpen = true;
    // The name passes through the schedule template and then the title template. Replacing inserts
    // one after another over the whole text would turn this %3 into "Not logged in"; the inserted
    // text must not be scanned again.
    parts.scheduleName = u"Plan %3";
    EXPECT_EQ(BuildMainWindowTitle(parts), u"Velmora 6 - Plan %3 - Not logged in");
}

TEST(FrameRules, RequestResultsAndDialogEndCodes)
{
    struct Case
    {
        int code;
        ResultReaction reaction;
        bool handled;
    };
    // `handled` and `reaction` are separate answers. Codes 0 and 4 are left to the caller, while 5
    // to 8 and -1 count as dealt with although no reaction follows, so a caller that looks at
    // `reaction` alone cannot tell the two groups apart.
    const Case requests[] = {{0, ResultReaction::None, false},          {1, ResultReaction::Relogin, true},
                             {2, ResultReaction::SelectSchedule, true}, {3, ResultReaction::Reopen, true},
                             {4, ResultReaction::None, false},          {5, ResultReaction::None, true},
                             {6, ResultReaction::None, true},           {7, ResultReaction::None, true},
                             {8, ResultReaction::None, true},           {-1, ResultReaction::None, true}};
    for (const Case& c : requests) {
        EXPECT_EQ(ReactToRequest(c.code).reaction, c.reaction) << c.code;
        EXPECT_EQ(ReactToRequest(c.code).handled, c.handled) << c.code;
    }
    // Dialog end codes carry the same three reactions shifted by 1000: 1001 matches request code
    // 1, 1002 matches 2 and 1003 matches 3. A plain 1 or 2 means nothing here, though as a request
    // result it would trigger a reaction, so the two functions cannot stand in for each other.
    const Case ends[] = {{1, ResultReaction::None, false},      {2, ResultReaction::None, false},
                         {1001, ResultReaction::Relogin, true}, {1002, ResultReaction::SelectSchedule, true},
                         {1003, ResultReaction::Reopen, true},  {1004, ResultReaction::None, false}};
    for (const Case& c : ends) {
        EXPECT_EQ(ReactToDialogEnd(c.code).reaction, c.reaction) << c.code;
        EXPECT_EQ(ReactToDialogEnd(c.code).handled, c.handled) << c.code;
    }
}

TEST(FrameRules, CommandEnablingTable)
{
    // The states are built by copying, and each copy takes only the flags set up to that line.
    // Moving an assignment above or below a copy changes the later states and with them the
    // meaning of the table's columns.
    CommandState nobody;
    CommandState loggedIn;
    loggedIn.loggedIn = true;
    CommandState collaborator = loggedIn; // a schedule of someone else is open
    collaborator.scheduleOpen = true;
    collaborator.loaded = true;
    collaborator.hasCurrentUser = true;
    CommandState admin = collaborator;
    admin.ownerOrAdmin = true;
    // Copied from `admin`, so an owner has `ownerOrAdmin` set as well as `owner`. Commands open to
    // both test the first flag, commands for the owner alone the second.
    CommandState owner = admin;
    owner.owner = true;
    CommandState selfHosted = owner;
    selfHosted.selfHosted = true;
    CommandState adminSelfHosted = admin;
    adminSelfHosted.selfHosted = true;
    // Starts from the collaborator, not from the administrator, to show that the single rights
    // enable their commands without `ownerOrAdmin`.
    CommandState full = collaborator;
    full.mayCreateEmployees = true;
    full.mayOpenStaff = true;
    full.mayCreateReports = true;
    CommandState reportsOff = full;
    reportsOff.reportsDisabled = true;
    // Derived from `nobody`, so the later checks show that undo and redo depend on their own flags
    // and need neither a login nor an open schedule.
    CommandState undo = nobody;
    undo.canUndo = true;
    CommandState redo = nobody;
    redo.canRedo = true;

    // Columns: nobody, logged in, collaborator, admin, owner, self-hosted
    // owner, self-hosted admin.
    const CommandState* states[] = {&nobody, &loggedIn,   &collaborator,   &admin,
                                    &owner,  &selfHosted, &adminSelfHosted};
    struct Row
    {
        int command;
        // The letter at position i belongs to `states[i]`. Adding a state means adding a letter to
        // each row, at the same position.
        const char* enabled; // one letter per state: y or n
    };
    // Reading a row: "nnnnyyn" is enabled for the two owner states and refused to both
    // administrators, so being an administrator does not replace ownership. The purge row
    // "nnnnnyn" asks for ownership and self-hosting together. Rows with n throughout need a flag
    // that none of the seven states sets; these commands are checked one by one below. The number
    // 12345 belongs to no command and must come out disabled.
    const Row rows[] = {
        {CommandLogin, "yyyyyyy"},
        {CommandChooseSchedule, "yyyyyyy"},
        {CommandExit, "yyyyyyy"},
        {CommandLogout, "nyyyyyy"},
        {CommandCreateSchedule, "nyyyyyy"},
        {CommandUserProfile, "nyyyyyy"},
        {CommandChangePassword, "nyyyyyy"},
        {CommandDeleteAccount, "nyyyyyy"},
        {CommandEditSchedule, "nnnnyyn"},
        {CommandTransferSchedule, "nnnnyyn"},
        {CommandCloseSchedule, "nnyyyyy"},
        {CommandRefreshSchedule, "nnyyyyy"},
        {CommandDeleteSchedule, "nnyyyyy"},
        {CommandGroupSelection, "nnyyyyy"},
        {CommandStaffUtilizationList, "nnyyyyy"},
        {CommandSavedFilters, "nnyyyyy"},
        {CommandFilter, "nnyyyyy"},
        {CommandFind, "nnyyyyy"},
        {CommandImport, "nnyyyyy"},
        {CommandBackup, "nnnyyyy"},
        {CommandRestoreBackup, "nnnyyyy"},
        {CommandChangeLog, "nnnyyyy"},
        {CommandUserRights, "nnnyyyy"},
        {CommandCollaborators, "nnnyyyy"},
        {CommandPurgeSchedule, "nnnnnyn"},
        {CommandNewEmployee, "nnnnnnn"},
        {CommandAnnualLeaveStatement, "nnnnnnn"},
        {CommandRemainingLeaveExpiry, "nnnnnnn"},
        {CommandUndo, "nnnnnnn"},
        {CommandRedo, "nnnnnnn"},
        {CommandEvaluationPeriod, "yyyyyyy"},
        {CommandViewSettings, "yyyyyyy"},
        {CommandReportSettings, "yyyyyyy"},
        {CommandSortFirst, "yyyyyyy"},
        {CommandSortLast, "yyyyyyy"},
        {CommandEnterSetting, "yyyyyyy"},
        {CommandDiagnostics, "yyyyyyy"},
        {CommandCheckForUpdate, "yyyyyyy"},
        {CommandManual, "yyyyyyy"},
        {CommandAbout, "yyyyyyy"},
        {CommandFindNext, "nnnnnnn"},
        {CommandGoToDate, "nnnnnnn"},
        {12345, "nnnnnnn"},
    };
    for (const Row& row : rows) {
        // The bound comes from `states`, not from the length of the letters, so a row that is too
        // short would be read beyond its last letter.
        for (std::size_t i = 0; i < std::size(states); ++i)
            EXPECT_EQ(IsCommandEnabled(row.command, *states[i]), row.enabled[i] == 'y')
                << "command " << row.command << ", state " << i;
    }

    // Rights and settings of the data commands, and the undo stacks.
    EXPECT_TRUE(IsCommandEnabled(CommandNewEmployee, full));
    EXPECT_TRUE(IsCommandEnabled(CommandStaff, full));
    EXPECT_TRUE(IsCommandEnabled(CommandReports, full));
    // The setting wins over the right: `reportsOff` still has `mayCreateReports`, and only
    // `reportsDisabled` differs from `full`.
    EXPECT_FALSE(IsCommandEnabled(CommandReports, reportsOff));
    // The table enables the import for the plain collaborator, so this one flag is what turns it
    // off.
    CommandState readOnly = collaborator;
    readOnly.readOnlyRights = true;
    EXPECT_FALSE(IsCommandEnabled(CommandImport, readOnly)) << "an import changes data";
    // `scheduleOpen` stays true here. Open and loaded are separate conditions, and even the owner
    // cannot import before the data are loaded.
    CommandState notLoaded = owner;
    notLoaded.loaded = false;
    EXPECT_FALSE(IsCommandEnabled(CommandImport, notLoaded));
    // `mayCreateEmployees` is still set in this copy; without a current user the right on its own
    // is not enough.
    CommandState noUser = full;
    noUser.hasCurrentUser = false;
    EXPECT_FALSE(IsCommandEnabled(CommandNewEmployee, noUser));
    // The leave runs: the staff rule (StaffRights.h) on a loaded schedule
    // with a current user.
    CommandState leaveRuns = collaborator;
    // This right is a flag of its own. The loop below takes away one further condition at a time,
    // loading and then the current user, and either loss disables both commands.
    leaveRuns.mayRunLeaveStatements = true;
    CommandState leaveRunsNotLoaded = leaveRuns;
    leaveRunsNotLoaded.loaded = false;
    CommandState leaveRunsNoUser = leaveRuns;
    leaveRunsNoUser.hasCurrentUser = false;
    for (int command : {CommandAnnualLeaveStatement, CommandRemainingLeaveExpiry}) {
        EXPECT_TRUE(IsCommandEnabled(command, leaveRuns)) << command;
        EXPECT_FALSE(IsCommandEnabled(command, leaveRunsNotLoaded)) << command;
        EXPECT_FALSE(IsCommandEnabled(command, leaveRunsNoUser)) << command;
        EXPECT_FALSE(IsCommandEnabled(command, full)) << command << ": the full rights alone do not do";
    }
    EXPECT_TRUE(IsCommandEnabled(CommandUndo, undo));
    EXPECT_FALSE(IsCommandEnabled(CommandRedo, undo));
    EXPECT_TRUE(IsCommandEnabled(CommandRedo, redo));

    // Find next needs an open schedule and a search text; go to date a top
    // view that takes dates.
    CommandState searched = collaborator;
    searched.findHistory = true;
    EXPECT_TRUE(IsCommandEnabled(CommandFindNext, searched));
    // The same state is reused with the search text still present, so the change of result comes
    // from closing the schedule and nothing else.
    searched.scheduleOpen = false;
    EXPECT_FALSE(IsCommandEnabled(CommandFindNext, searched));
    // Starts from `nobody`: going to a date asks for neither a login nor an open schedule.
    CommandState dated = nobody;
    dated.topViewGoesToDate = true;
    EXPECT_TRUE(IsCommandEnabled(CommandGoToDate, dated));
}

// A greyed command says why: the first condition the user lacks.
TEST(FrameRules, StaleDataBeforeADataDialog)
{
    struct Case
    {
        const char* name;
        // An empty value leaves the key out of the settings altogether, which is different from
        // storing 0 or -1: it makes the built-in default apply.
        std::optional<int> forDataDialog; // "ScheduleDataStaleTimeForDataDialog"
        std::optional<int> limit;         // "ScheduleDataStaleTime"
        std::int64_t lastUpdate;
        std::int64_t now;
        bool stale;
    };
    // Data are stale when their age is greater than the limit: 1300 - 1000 = 300 is still fresh,
    // 301 is not. Two cases fall outside this comparison. A limit of 0 or less is stale even at
    // age 0, and a last update of -1 is stale whatever the limit, though 5 - (-1) = 6 lies far
    // below 100000. The dialogs' own limit is looked at first; 0 there counts as a real limit,
    // while -1 passes on to the general one.
    const Case cases[] = {
        {"300 seconds by default: at the limit", {}, {}, 1000, 1300, false},
        {"300 seconds by default: past it", {}, {}, 1000, 1301, true},
        {"never updated", {}, {}, -1, 0, true},
        {"never updated, with a long limit", {}, 100000, -1, 5, true},
        {"a limit of 0: always", {}, 0, 1000, 1000, true},
        {"a negative limit: always", {}, -5, 1000, 1000, true},
        {"the dialogs' own limit", 60, 1000, 1000, 1061, true},
        {"the dialogs' own limit, not reached", 60, 1000, 1000, 1060, false},
        {"the dialogs' own limit of 0 overrides", 0, 1000, 1000, 1000, true},
        {"-1 for the dialogs: the general limit", -1, 10, 1000, 1011, true},
        {"-1 for the dialogs: the general limit, not reached", -1, 10, 1000, 1010, false},
    };
    for (const Case& c : cases) {
        // New settings for each case, because a key stored by an earlier one would hide the
        // default that a later one relies on.
        CSettings settings;
        if (c.forDataDialog)
            settings.SetInt("ScheduleDataStaleTimeForDataDialog", *c.forDataDialog);
        if (c.limit)
            settings.SetInt("ScheduleDataStaleTime", *c.limit);
        EXPECT_EQ(IsScheduleDataStale(c.lastUpdate, c.now, &settings), c.stale) << c.name;
    }
    // Without settings the limit is 300 seconds. A last update at time 0 is an ordinary time here,
    // not the mark for "never updated", or the second check would fail.
    EXPECT_TRUE(IsScheduleDataStale(0, 301, nullptr));
    EXPECT_FALSE(IsScheduleDataStale(0, 300, nullptr));
}

TEST(FrameRules, CommandRightsOfTheCurrentUser)
{
    struct Case
    {
        const char* name;
        std::int32_t rights;    // -1: no current user
        // Null is written as "false" into the data below. The full user is still expected to
        // create employees, which shows that full rights do not depend on this entry.
        const char16_t* permit; // the user's own permit entry, when restricted
        bool hasCurrentUser, mayCreateEmployees, mayOpenStaff, readOnlyRights, organisationReadOnly;
    };
    const Case cases[] = {
        {"full", qmt_data::RightsFull, nullptr, true, true, true, false, false},
        {"read-only", qmt_data::RightsReadOnly, nullptr, true, false, false, true, true},
        {"restricted, may create employees", qmt_data::RightsRestricted, u"true", true, true, false, false,
         true},
        {"restricted, may not create employees", qmt_data::RightsRestricted, u"false", true, false, false,
         false, true},
        {"no current user", -1, nullptr, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        qmt_data::CData data;
        // For -1 no data are applied and no handler is set, so the object stays without a current
        // user.
        if (c.rights >= 0) {
            // The user's permit comes with the data; the rights are set
            // once they are loaded.
            static std::int32_t rights;
            // The handler is a lambda without captures that receives just one context pointer,
            // already used for the data object. The rights therefore reach it through this static,
            // which has to be assigned before `Apply`.
            rights = c.rights;
            data.SetLoadedHandler(
                [](void* context) {
                    // The 7 must equal "collaborator_id" in the applied data. The entry's own "id"
                    // is 90, so a lookup of the permit by that number would not find this user.
                    static_cast<qmt_data::CData*>(context)->SetCurrentUser(7, false, rights);
                },
                &data);
            // The raw literal ends with the opening quote of the rights value, and the escaped
            // quote in the last part closes it. For the second restricted case the text ends in
            // "rights": "restricted", "create_employees": false.
            const std::u16string users =
                std::u16string(
                    uR"({"user_specification": {"cu": [{"id": 90, "collaborator_id": 7, "rights": ")") +
                (c.rights == qmt_data::RightsFull       ? u"full"
                 : c.rights == qmt_data::RightsReadOnly ? u"read-only"
                                                        : u"restricted") +
                u"\", \"create_employees\": " + (c.permit ? c.permit : u"false") + u"}]}}";
            qmt_data::ITransactionLog* log = data.Apply(users.c_str(), false, nullptr, nullptr);
            // A fatal check, since the next line uses the pointer. The log returned by `Apply` has
            // to be given back with `Release`.
            ASSERT_NE(log, nullptr) << c.name;
            log->Release();
        }
        // The two read-only answers differ for restricted users: `readOnlyRights` is false,
        // because they may change some data, while `organisationReadOnly` is true. Of these cases
        // only full rights clear the latter.
        const UserCommandRights rights = ReadUserCommandRights(&data);
        EXPECT_EQ(rights.hasCurrentUser, c.hasCurrentUser) << c.name;
        EXPECT_EQ(rights.mayCreateEmployees, c.mayCreateEmployees) << c.name;
        EXPECT_EQ(rights.mayOpenStaff, c.mayOpenStaff) << c.name;
        EXPECT_EQ(rights.readOnlyRights, c.readOnlyRights) << c.name;
        EXPECT_EQ(rights.organisationReadOnly, c.organisationReadOnly) << c.name;
    }
    // No data object gives the same answer as no current user: no permission is granted and the
    // organisation is read-only.
    const UserCommandRights none = ReadUserCommandRights(nullptr);
    EXPECT_FALSE(none.hasCurrentUser || none.mayCreateEmployees || none.mayOpenStaff);
    EXPECT_TRUE(none.organisationReadOnly);
}

TEST(FrameRules, GreyedCommandsSayWhy)
{
    CommandState nobody;
    CommandState loggedIn;
    loggedIn.loggedIn = true;
    CommandState collaborator = loggedIn;
    collaborator.scheduleOpen = collaborator.loaded = collaborator.hasCurrentUser = true;
    CommandState owner = collaborator;
    owner.owner = owner.ownerOrAdmin = true;
    // `mayCreateReports` has to be set here. Without it the missing right would be reported, 2096,
    // and the reason for switched-off reports would not be reached.
    CommandState reportsOff = collaborator;
    reportsOff.mayCreateReports = true;
    reportsOff.reportsDisabled = true;
    struct Case
    {
        int command;
        const CommandState* state;
        int reason; // 2093 log in, 2094 open a schedule, 2095 owner or administrator, 2081 owner alone, 2096 rights, 2097/2098 undo/redo, 2099 reports off
    };
    // Where several conditions fail, the earlier one is reported. Nobody logged in gets 2093 for
    // the collaborators although there is no open schedule either, and a logged-in user without a
    // schedule gets 2094 for the staff before any rights are considered. Undo and redo skip that
    // order: redo gives 2098 even to `nobody`. The owner still gets 2096 for a new employee, as
    // ownership does not replace the right. An enabled command gives 0.
    const Case cases[] = {
        {CommandCollaborators, &nobody, 2093},     {CommandShiftTypes, &loggedIn, 2094},
        {CommandShiftTypes, &collaborator, 0},     {CommandCollaborators, &collaborator, 2095},
        {CommandEditSchedule, &collaborator, 2081}, {CommandEditSchedule, &owner, 0},
        {CommandStaff, &collaborator, 2096},       {CommandNewEmployee, &owner, 2096},
        {CommandUndo, &owner, 2097},               {CommandRedo, &nobody, 2098},
        {CommandReports, &reportsOff, 2099},       {CommandStaff, &loggedIn, 2094},
        {CommandLogin, &nobody, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisabledReasonStringId(c.command, *c.state), c.reason) << c.command;
}

TEST(FrameRules, ViewOrderAndMenuTexts)
{
    struct Case
    {
        std::u16string a;
        std::u16string b;
        int sign;
    };
    // Brackets around the prefix do not count in the comparison, so "[1]Roster" and "1Roster" both
    // read as "1Roster". Comparing bare character codes would put "roster" after "Schedule",
    // because lower-case letters have the higher codes. Two empty names must be equal: if each
    // came after the other, the order would be unusable for sorting.
    const Case cases[] = {
        {u"[1]Zebra", u"[2]Apple", -1}, // the prefix decides, whatever the titles
        {u"[3]Apple", u"[2]Zebra", 1},  //
        {u"roster", u"Schedule", -1},   // letters without regard to case
        {u"Roster", u"roster", 0},      // equivalent: one key
        {u"[1]Roster", u"1Roster", 0},  // prefix and rest read together
        {u"", u"Anything", 1},          // no name: last
        {u"Anything", u"", -1},         //
        {u"", u"", 0},                  //
    };
    for (const Case& c : cases) {
        const int result = CompareViewNames(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since its sign matters and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << qmt_platform::ToQString(c.a).toStdString() << " / "
                                                       << qmt_platform::ToQString(c.b).toStdString();
    }
    EXPECT_EQ(ViewMenuText(u"[2]Roster"), u"Roster");
    EXPECT_EQ(ViewMenuText(u"Roster"), u"Roster");
    // Without the closing bracket there is no prefix, and the text stays whole instead of losing
    // its beginning.
    EXPECT_EQ(ViewMenuText(u"[2 Roster"), u"[2 Roster");
}

TEST(FrameRules, StartViewChoice)
{
    const std::vector<std::u16string> four = {u"schedule", u"roster", u"calendar", u"staff"};
    struct Case
    {
        const char* name;
        std::vector<std::u16string> views;
        std::u16string nameSetting;
        int index;
        // A position in `views`, or -1 when there is none to choose. Callers have to check for -1
        // before they use it as an index.
        int expected;
    };
    // The choice goes down in steps: a single view is taken without a look at the settings, then
    // the identifier, then the index, then the first view. "Roster" does not match "roster", and
    // with index -1 the result is 0 rather than 1. Index 7 lies beyond the four views and also
    // ends at 0.
    const Case cases[] = {
        {"no views", {}, u"roster", 2, -1},
        {"one view, whatever the settings say", {u"only"}, u"other", 5, 0},
        {"by identifier", four, u"calendar", 0, 2},
        {"the identifier wins over the index", four, u"staff", 1, 3},
        {"identifiers are exact", four, u"Roster", -1, 0},
        {"an unknown identifier falls back to the index", four, u"missing", 1, 1},
        {"an index past the end gives the first", four, u"", 7, 0},
        {"no settings give the first", four, u"", -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStartView(c.views, c.nameSetting, c.index), c.expected) << c.name;
}

TEST(FrameRules, VersionComparisonOverTheLongerVersion)
{
    struct Case
    {
        std::u16string local;
        std::u16string remote;
        bool comparable;
        // True when the remote version is the higher one; equal versions and a higher local one
        // both give false.
        bool newer;
        std::u16string localText;
        std::u16string remoteText;
    };
    const Case cases[] = {
        // The published version has a group more: it is newer, not equal.
        {u"6.2", u"6.2.1", true, true, u"6.2", u"6.2.1"},
        {u"6.1.9", u"6.2", true, true, u"6.1.9", u"6.2"},
        {u"6.2.1", u"6.2", true, false, u"6.2.1", u"6.2"},
        {u"6.2", u"6.2.0", true, false, u"6.2", u"6.2.0"},
        {u"6.2.0.0", u"6.2", true, false, u"6.2.0.0", u"6.2"},
        {u"6.10", u"6.9", true, false, u"6.10", u"6.9"},
        {u"6.0.0", u"7", true, true, u"6.0.0", u"7"},
        {u"6.2.0", u"Velmora 6.2.0.1\n", true, true, u"6.2.0", u"6.2.0.1"},
        {u"6.2", u"", false, false, u"", u""},
        {u"6.2", u"<html>not found</html>", false, false, u"", u""},
        {u"", u"6.2", false, false, u"", u""},
    };
    for (const Case& c : cases) {
        const auto result = CompareVersions(c.local, c.remote);
        const std::string label = qmt_platform::ToQString(c.local + u" / " + c.remote).toStdString();
        // Fatal on a mismatch, so the lines below never read an empty result that was expected to
        // hold a value.
        ASSERT_EQ(result.has_value(), c.comparable) << label;
        if (!result)
            continue;
        EXPECT_EQ(result->newer, c.newer) << label;
        EXPECT_EQ(result->local, c.localText) << label;
        EXPECT_EQ(result->remote, c.remoteText) << label;
    }
}

TEST(FrameRules, ScheduleSelectionKeys)
{
    // A key missing here or misspelt keeps a selection of the closed
    // schedule for the next one: every key is named, in the order removed.
    const std::vector<std::string> expected = {"ViewSelectedGroupsByName",
                                               "ViewSelectedGroupsByID",
                                               "ReportsSelectedGroupsByName",
                                               "ReportsSelectedGroupsByID",
                                               "ReportsNotSelectedEmployeesByID",
                                               "ReportCalendarFilterSelection",
                                               "ReportScheduleItemsScheduleItemsFilterSelection",
                                               "ReportRosterMiscFilterSelection",
                                               "ReportRosterSpecialFilterSelection",
                                               "ReportScheduleYearFilterSelection",
                                               "ReportScheduleHalfYearFilterSelection",
                                               "ReportScheduleQuarterFilterSelection",
                                               "ReportScheduleMonthFilterSelection",
                                               "ReportScheduleSpecialFilterSelection",
                                               "ReportScheduleMiscFilterSelection",
                                               "ReportStatisticsShiftsShiftTypeSelection",
                                               "ReportStatisticsAbsencesLeaveTypeSelection",
                                               "ReportStatisticsLeaveEntitlementsLeaveTypeSelection",
                                               "ReportStatisticsSurchargeTimesSurchargeTypeSelection",
                                               "ReportScheduleItemsSurchargeTimesSurchargeTypeSelection",
                                               "ReportEmployeesLeaveRequestLeaveTypeID",
                                               "ReportOrganizationShiftCycleSelection",
                                               "CustomShiftDlgLastWorkplaceID",
                                               "ViewAbsencesDlgLastSelectedLeaveTypeID"};
    // Comparing whole vectors also checks number and order, so a key added to the function fails
    // here until it is listed above at the same place.
    EXPECT_EQ(ScheduleSelectionKeys(), expected);
}

// The schedule start-up opens after the login: the switch, then the
// configured schedule, then the last one of the same user; Shift, "nos",
// nobody logged in or the setting switched off open nothing and show no list.
TEST(FrameRules, ScheduleOpenedAfterTheStartupLogin)
{
    // Each case names just the members that differ from these defaults. Designated initialisers
    // have to follow the order of declaration, so reordering the members breaks the cases below.
    struct Case
    {
        const char* what;
        bool loggedIn = true;
        bool noScheduleSwitch = false;
        bool shiftDown = false;
        const char16_t* scheduleSwitch = u"";
        // Null means that the key is not stored at all.
        const char16_t* configured = nullptr;         // "OpenScheduleApiID"
        std::optional<bool> openOnStartup = std::nullopt;      // "OpenScheduleOnStartup"
        std::optional<bool> openLast = std::nullopt;           // "AutoOpenLastScheduleOnStartup"
        std::optional<std::int32_t> lastUserId = std::nullopt; // "LastUserID"
        bool proceeds = true;
        // Filled when the switch or the configuration names the schedule. For the last schedule it
        // stays empty while `apiId` is "last", so the caller can tell a schedule asked for by name
        // from one that is merely remembered.
        const char16_t* namedId = u"";
        const char16_t* apiId = u"";
    };
    // The logged-in user is 7; "LastOpenScheduleApiID" is always "last".
    const Case cases[] = {
        {.what = "the switch, even with the last schedule switched off",
         .scheduleSwitch = u"sw",
         .configured = u"conf",
         .openLast = false,
         .lastUserId = 7,
         .namedId = u"sw",
         .apiId = u"sw"},
        {.what = "the configured schedule", .configured = u"conf", .lastUserId = 7, .namedId = u"conf",
         .apiId = u"conf"},
        {.what = "the last schedule of the same user", .lastUserId = 7, .apiId = u"last"},
        {.what = "another user's last schedule: none, the list follows", .lastUserId = 8},
        {.what = "no user stored: none", .lastUserId = std::nullopt},
        {.what = "the last schedule switched off", .openLast = false, .lastUserId = 7},
        {.what = "Shift held", .shiftDown = true, .scheduleSwitch = u"sw", .proceeds = false},
        {.what = "the switch \"nos\"", .noScheduleSwitch = true, .scheduleSwitch = u"sw", .proceeds = false},
        {.what = "nobody logged in", .loggedIn = false, .scheduleSwitch = u"sw", .proceeds = false},
        {.what = "opening on start-up switched off", .scheduleSwitch = u"sw", .openOnStartup = false,
         .proceeds = false},
    };
    for (const Case& c : cases) {
        CSettings settings;
        // Stored in each case, so where the last schedule is not chosen, the reason is a rule and
        // not a missing value.
        settings.SetString("LastOpenScheduleApiID", u"last");
        if (c.configured)
            settings.SetString("OpenScheduleApiID", c.configured);
        if (c.openOnStartup)
            settings.SetBool("OpenScheduleOnStartup", *c.openOnStartup);
        if (c.openLast)
            settings.SetBool("AutoOpenLastScheduleOnStartup", *c.openLast);
        if (c.lastUserId)
            settings.SetInt("LastUserID", *c.lastUserId);
        StartupScheduleInput input;
        input.loggedIn = c.loggedIn;
        // -1 stands for nobody, in step with `loggedIn`.
        input.userId = c.loggedIn ? 7 : -1;
        input.noScheduleSwitch = c.noScheduleSwitch;
        input.shiftDown = c.shiftDown;
        input.scheduleSwitch = c.scheduleSwitch;
        const StartupScheduleChoice choice = ChooseStartupSchedule(input, &settings);
        EXPECT_EQ(choice.proceeds, c.proceeds) << c.what;
        EXPECT_EQ(choice.namedId, c.namedId) << c.what;
        EXPECT_EQ(choice.apiId, c.apiId) << c.what;
    }
    // Without a configuration the defaults hold: the switch opens.
    StartupScheduleInput input;
    input.loggedIn = true;
    input.scheduleSwitch = u"sw";
    EXPECT_EQ(ChooseStartupSchedule(input, nullptr).apiId, u"sw");
}

// Opening a schedule after its record was read: 0 loads it, a lost login
// offers the login, a schedule to reload is reopened; every other code ends
// the opening with that code.
TEST(FrameRules, StepAfterTheScheduleRecord)
{
    struct Case
    {
        int result;
        ScheduleRecordStep step;
    };
    // Code 2 stops the opening here, although `ReactToRequest` answers the same code with the
    // choice of a schedule. The two mappings agree on 1 and 3 but must not be merged.
    const Case cases[] = {
        {0, ScheduleRecordStep::Load},   {1, ScheduleRecordStep::Relogin}, {2, ScheduleRecordStep::Stop},
        {3, ScheduleRecordStep::Reopen}, {4, ScheduleRecordStep::Stop},    {5, ScheduleRecordStep::Stop},
        {6, ScheduleRecordStep::Stop},   {7, ScheduleRecordStep::Stop},    {8, ScheduleRecordStep::Stop},
        {-1, ScheduleRecordStep::Stop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepAfterScheduleRecord(c.result), c.step) << c.result;
}

TEST(FrameRules, TokenLoginIsRetriedWhileTheUserSaysYes)
{
    CSettings settings;
    settings.SetString("LToken", u"token");
    StartupLoginInput input;
    // 7 is a failure after which the user is asked about another try, 0 is success. Two failures
    // and a success make three calls and two questions; the question does not follow the last
    // call.
    std::vector<int> answers{7, 7, 0};
    int tokenCalls = 0;
    int questions = 0;
    StartupLoginServices services;
    // Each call takes the next answer. The list has no spare entry, so a fourth call would read
    // beyond its end.
    services.loginWithToken = [&](const std::u16string&) { return answers[std::size_t(tokenCalls++)]; };
    services.login = [](const std::u16string&, const std::u16string&, bool) { return 5; };
    // The comma operator counts the question first and then answers yes.
    services.askRetryToken = [&] { return ++questions, true; };
    int dialogs = 0;
    services.showDialog = [&](const std::u16string&, int) { ++dialogs; };
    // An empty optional means that the login is done. It is not the same as the empty string
    // expected further down, which is returned after the dialog was shown.
    EXPECT_FALSE(RunStartupLogin(input, settings, services).has_value());
    EXPECT_EQ(tokenCalls, 3);
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(dialogs, 0);

    // No: a token from the protected store is to be written again; the
    // dialog follows.
    settings.Remove("LToken");
    // The plain token had to be removed first, because it is preferred and the protected one would
    // not be reached.
    settings.SetString("EncLToken", u"sealed");
    services.decrypt = [](const std::u16string& text) {
        return text == u"sealed" ? std::u16string(u"t") : u"";
    };
    services.loginWithToken = [](const std::u16string&) { return 7; };
    services.askRetryToken = [] { return false; };
    // Comparing with a string holds only when the optional has a value, so this also rules out the
    // "logged in" result.
    EXPECT_EQ(RunStartupLogin(input, settings, services), std::u16string());
    // The default passed in both places is false, so true can only come from a value that
    // `RunStartupLogin` stored.
    EXPECT_TRUE(settings.GetSetting("ReSaveEncryptedAutoLogin", false)->GetBool(false));
    EXPECT_EQ(dialogs, 1);

    // A plain token comes before the protected one, which is then neither
    // opened nor tried; declining to retry the plain token leaves the
    // protected one as it is stored.
    CSettings both;
    both.SetString("LToken", u"plain");
    both.SetString("EncLToken", u"sealed");
    std::vector<std::u16string> tried;
    // Records the token before it fails with 7. `decrypt` and the declining answer from above are
    // still in place, so the protected token could be opened here if it were asked for.
    services.loginWithToken = [&](const std::u16string& token) { return tried.push_back(token), 7; };
    EXPECT_EQ(RunStartupLogin(input, both, services), std::u16string());
    // Exactly one entry: the plain token was tried once, and the unsealed "t" does not appear.
    EXPECT_EQ(tried, std::vector<std::u16string>{u"plain"});
    EXPECT_FALSE(both.GetSetting("ReSaveEncryptedAutoLogin", false)->GetBool(false));
}

} // namespace

// The custom colours as "CustomColors" holds them: read from the first
// colour on, white where no part is left, at most sixteen; written up to the
// last colour that is not white.
TEST(FrameRules, CustomColorsReadAndWritten)
{
    struct Case
    {
        const char16_t* stored;
        // Values hold red in the lowest byte and blue in the highest, the reverse of the written
        // form: "#102030" becomes 0x302010.
        std::vector<std::uint32_t> first; // the leading colours; the rest white
        const char16_t* written;
    };
    // One part more than the sixteen places. The first differs from the rest, so a shift by one
    // place would show at the start.
    const std::u16string seventeen = [] {
        std::u16string text;
        for (int i = 0; i < 17; ++i)
            text += i == 0 ? u"#000001" : u" #000002";
        return text;
    }();
    // Writing brings the text into one form: "1,2,3" comes back as "#010203", and the double space
    // between two colours as a single one, without an empty part being read as a colour. The
    // expected `written` is therefore not always equal to `stored`.
    const Case cases[] = {
        {u"", {}, u""},
        {u"#102030", {0x302010}, u"#102030"},
        {u"#102030 1,2,3", {0x302010, 0x030201}, u"#102030 #010203"},
        // A white colour between others is kept; trailing white ones are not written.
        {u"#FFFFFF #0000FF #FFFFFF", {kWhite, 0xFF0000}, u"#FFFFFF #0000FF"},
        {u"#010101  #020202", {0x010101, 0x020202}, u"#010101 #020202"},
    };
    for (const Case& c : cases) {
        // Narrows each character to one byte for the trace, which is enough because the stored
        // texts here are plain ASCII.
        SCOPED_TRACE(std::string(c.stored, c.stored + std::char_traits<char16_t>::length(c.stored)));
        const CustomColors colors = ParseCustomColors(c.stored);
        // Runs over all places and not just those in `first`, so the white filling behind the last
        // part is checked too.
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const std::uint32_t expected = i < c.first.size() ? c.first[i] : kWhite;
            EXPECT_EQ(colors[i], expected) << i;
        }
        EXPECT_TRUE(FormatCustomColors(colors) == c.written);
    }
    const CustomColors seventeenRead = ParseCustomColors(seventeen);
    // "#000001" has blue 1, which lands in the highest byte: 0x010000.
    EXPECT_EQ(seventeenRead[0], 0x010000u);
    EXPECT_EQ(seventeenRead[15], 0x020000u) << "the seventeenth part is ignored";
}
