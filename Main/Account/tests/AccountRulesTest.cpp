// The rules of the schedule settings, the self-hosted server, the password
// and the profile dialogs, without widgets.

#include <CollaboratorRules.h>
#include <ScheduleBackupDlg.h>
#include <ScheduleSettingsRules.h>
#include <UserAccountRules.h>
#include <gtest/gtest.h>

using namespace qmt_account;

namespace {

// Gives settings that differ from a default-constructed ScheduleSettings in the name alone, so a
// test sets just the members it is about and the rest of an expected body shows the defaults.
ScheduleSettings Named(std::u16string name)
{
    ScheduleSettings settings;
    settings.name = std::move(name);
    return settings;
}

// The second argument picks the kind of body: -1 builds the one for a new schedule, an id such as
// 7 the one for an existing schedule. The strings are compared whole, so the key order, the blank
// after each colon and the missing blank after each comma are checked too.
TEST(ScheduleBody, CreateAndUpdateBodiesAreExact)
{
    ScheduleSettings settings = Named(u"Ward");
    // CR LF pairs have to leave as single line feeds: one\r\ntwo\r\n is sent as one\ntwo\n, and
    // the last line end is kept.
    settings.description = u"one\r\ntwo\r\n";
    settings.changeLog = true;
    settings.sampleData = true;
    EXPECT_EQ(BuildScheduleBody(settings, -1, u"en"),
              u"{\"active\": true,\"change_log\": true,\"description\": \"one\\ntwo\\n\",\"language_code\": "
              u"\"en\",\"link\": \"\",\"name\": \"Ward\",\"sample_data\": true}");
    // The body carries the opposite of this member as "active". sampleData is still true here, so
    // its absence from the update comes from the id and not from the setting.
    settings.notActive = true;
    EXPECT_EQ(BuildScheduleBody(settings, 7, u"en"),
              u"{\"active\": false,\"change_log\": true,\"description\": \"one\\ntwo\\n\",\"name\": \"Ward\"}")
        << "an update keeps the stored link and sends no sample data";
}

TEST(ScheduleBody, SelfHostedMembersOnlyWithAnAddressAndThePasswordOnlyWhenTyped)
{
    // The server members need both selfHosted and an address. The steps below take away one
    // condition at a time to show that either of them is enough to drop the whole group.
    ScheduleSettings settings = Named(u"Remote");
    settings.selfHosted = true;
    settings.server.name = u"Main";
    settings.server.description = u"rack 1\r\nrack 2";
    settings.server.userName = u"planner";
    settings.server.port = 3307;
    // Searching for the common prefix covers all six keys at once: address, description, name,
    // password, port and username.
    EXPECT_EQ(BuildScheduleBody(settings, 3, u"en").find(u"sh_server"), std::u16string::npos)
        << "no address, no server members";
    settings.server.address = u"db.example.test";
    EXPECT_EQ(BuildScheduleBody(settings, 3, u"en"),
              u"{\"active\": true,\"change_log\": false,\"description\": \"\",\"name\": \"Remote\","
              u"\"sh_server_address\": \"db.example.test\",\"sh_server_description\": \"rack 1\\r\\nrack 2\","
              u"\"sh_server_name\": \"Main\",\"sh_server_port\": 3307,\"sh_server_username\": \"planner\"}")
        << "the server description keeps its CR LF pairs; an empty password keeps the stored one";
    settings.server.password = u" two blanks ";
    // The quotation marks are part of the search text, so a password trimmed at either end would
    // not match.
    EXPECT_NE(BuildScheduleBody(settings, 3, u"en").find(u"\"sh_server_password\": \" two blanks \""),
              std::u16string::npos)
        << "passwords go as typed";
    // Address and password are still filled in, so only the cleared flag can remove the members.
    settings.selfHosted = false;
    EXPECT_EQ(BuildScheduleBody(settings, 3, u"en").find(u"sh_server"), std::u16string::npos);
}

TEST(ScheduleInput, ChecksInOrderWithTheControlToMend)
{
    // The baseline passes the check although no password is stored. Each case changes a copy of
    // it, so the expected ids follow from that change alone.
    ScheduleSettings complete = Named(u"Ward");
    complete.selfHosted = true;
    complete.server.address = u"db";
    complete.server.userName = u"planner";
    complete.server.password = u"pw";
    // Zero for both ids means that nothing is wrong. Cases that clear two members show the order
    // of the checks, because only the first problem is reported: name and address missing gives
    // 11420, address and user missing 11450, user and password missing 11451. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    struct Case
    {
        const char* what;
        void (*change)(ScheduleSettings&);
        bool passwordStored;
        int stringId;
        // The control that gets the user to the mistake: 1041 for the name, and 1438 for address,
        // user and password alike, since these are entered in the dialog that 1438 opens.
        int controlId;
    } cases[] = {
        {"complete", [](ScheduleSettings&) {}, false, 0, 0},
        {"no name before anything else",
         [](ScheduleSettings& s) {
             s.name.clear();
             s.server.address.clear();
         },
         false, 11420, 1041},
        {"no address", [](ScheduleSettings& s) { s.server.address.clear(); }, false, 11450, 1438},
        {"no address before no user",
         [](ScheduleSettings& s) {
             s.server.address.clear();
             s.server.userName.clear();
         },
         false, 11450, 1438},
        {"no user before no password",
         [](ScheduleSettings& s) {
             s.server.userName.clear();
             s.server.password.clear();
         },
         false, 11451, 1438},
        {"no password", [](ScheduleSettings& s) { s.server.password.clear(); }, false, 11452, 1438},
        {"no password, the service keeps one", [](ScheduleSettings& s) { s.server.password.clear(); }, true, 0, 0},
        {"blanks are a password", [](ScheduleSettings& s) { s.server.password = u"  "; }, false, 0, 0},
        {"not self-hosted needs no server",
         [](ScheduleSettings& s) {
             s.selfHosted = false;
             s.server = {};
         },
         false, 0, 0},
    };
    for (const Case& c : cases) {
        ScheduleSettings settings = complete;
        c.change(settings);
        const InputProblem problem = CheckScheduleInput(settings, c.passwordStored);
        EXPECT_EQ(problem.stringId, c.stringId) << c.what;
        EXPECT_EQ(problem.controlId, c.controlId) << c.what;
    }

    // The server dialog's own check reports other ids and points to the single fields. The members
    // are cleared from the last check to the first and never restored, so each step also proves
    // that the earlier check wins: with user and address both empty it is the address that is
    // named.
    SelfHostedServer server = complete.server;
    // An InputProblem is false in a condition when the input is accepted.
    EXPECT_FALSE(CheckServerInput(server, false));
    server.password.clear();
    EXPECT_EQ(CheckServerInput(server, false).stringId, 11502);
    EXPECT_EQ(CheckServerInput(server, false).controlId, 1017);
    // The same empty password passes once the second argument says that one is already stored.
    EXPECT_FALSE(CheckServerInput(server, true));
    server.userName.clear();
    EXPECT_EQ(CheckServerInput(server, true).controlId, 1448);
    server.address.clear();
    EXPECT_EQ(CheckServerInput(server, true).stringId, 11500);
    EXPECT_EQ(CheckServerInput(server, true).controlId, 1445);
}

TEST(ScheduleInput, EditLinesAndPorts)
{
    // The two conversions are not exact inverses. Toward the control a lone \n becomes CR LF and a
    // lone CR at the end is dropped; on the way back only CR LF pairs collapse, so the CR between
    // c and d stays.
    EXPECT_EQ(ToEditLines(u"a\nb\r\nc\r"), u"a\r\nb\r\nc");
    EXPECT_EQ(FromEditLines(u"a\r\nb\r\n\r\nc\rd"), u"a\nb\n\nc\rd");
    const std::u16string longText(1500, u'x');
    EXPECT_EQ(ToEditLines(longText), longText) << "a stored text is never cut";

    // The result lies between 1 and 65535. Empty, blank or non-numeric text gives 3306, and 12ab
    // counts as no number rather than as 12. Numbers out of range move to the nearer end: 0 and -5
    // to 1, 70000 to 65535. 99999999999 does not fit into 32 bits and must still end at 65535
    // instead of wrapping around.
    const struct
    {
        const char16_t* text;
        std::int32_t port;
    } ports[] = {{u"", 3306},   {u"  ", 3306},        {u"0", 1},        {u"70000", 65535}, {u"-5", 1},
                 {u" 80 ", 80}, {u"99999999999", 65535}, {u"12ab", 3306}, {u"65535", 65535}, {u"1", 1}};
    for (const auto& p : ports)
        EXPECT_EQ(PortFromText(p.text), p.port) << std::string(p.text, p.text + std::char_traits<char16_t>::length(p.text));
}

TEST(PasswordUpdate, MinimumLengthAndAccountText)
{
    // A password is too short when it has fewer characters than the minimum, blanks counted: "  ab
    // " has six and passes 6, "ab    " has six and fails 8. A minimum of zero or below accepts the
    // empty password.
    const struct
    {
        const char16_t* password;
        int minimum;
        bool tooShort;
    } cases[] = {{u"abcdef", 6, false}, {u"abcde", 6, true},  {u"", 0, false},   {u"", 1, true},
                 {u"", -3, false},      {u"  ab  ", 6, false}, {u"ab    ", 8, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPasswordTooShort(c.password, c.minimum), c.tooShort) << c.minimum;

    // Without a name the address stands alone, with no empty brackets around or beside it.
    EXPECT_EQ(PasswordAccountText(kPasswordAccountTextFormat, 4, u"ann@x.test", u""), u"ann@x.test");
    EXPECT_EQ(PasswordAccountText(kPasswordAccountTextFormat, 4, u"ann@x.test", u"Ann"), u"Ann (ann@x.test)");
    EXPECT_EQ(PasswordAccountText(u"${name", 4, u"ann@x.test", u"Ann"), u"Ann (ann@x.test)")
        << "a template that cannot be parsed gives the default's text";
    // A template may leave the name out; the id given as the second argument shows up only when
    // the template asks for it.
    EXPECT_EQ(PasswordAccountText(u"%{id}: %{email}", 4, u"ann@x.test", u"Ann"), u"4: ann@x.test");
}

TEST(ProfileChoices, KnownListsWithTheUsersUnknownValuesAppendedAndSelected)
{
    // All five values are in the known lists, so nothing is appended and the counts and positions
    // below are those of the plain lists.
    ProfileValues known{u"d.m.Y", u"H:i", 2, u"american", u','};
    ProfileChoices choices = BuildProfileChoices(known);
    EXPECT_EQ(choices.dateFormats.values.size(), 9u);
    EXPECT_EQ(choices.dateFormats.Selected(), u"d.m.Y");
    EXPECT_EQ(choices.timeFormats.values, (std::vector<std::u16string>{u"h:i a", u"h:i A", u"H:i"}));
    EXPECT_EQ(choices.timeFormats.selected, 2);
    // The week starts with the user's own day and wraps from 6 to 0, which puts a known day at
    // index 0: 2 gives 2 to 6, then 0 and 1; 6 gives 6, then 0 to 5.
    EXPECT_EQ(choices.firstDays.values, (std::vector<std::int32_t>{2, 3, 4, 5, 6, 0, 1}));
    EXPECT_EQ(choices.firstDays.selected, 0);
    EXPECT_EQ(choices.weekNumberings.selected, 1);
    EXPECT_EQ(choices.decimalSeparators.selected, 1);

    ProfileValues sunday = known;
    sunday.firstDayOfWeek = 6;
    EXPECT_EQ(BuildProfileChoices(sunday).firstDays.values, (std::vector<std::int32_t>{6, 0, 1, 2, 3, 4, 5}));

    // None of these values is known. Each is added to its list and selected, so that saving the
    // profile unchanged sends it back: nine date formats become ten, three time formats four. Day
    // 9 cannot start a week, so the days run from 0 to 6 and 9 follows.
    ProfileValues unknown{u"j.n.Y", u"G.i", 9, u"lunar", u'\''};
    choices = BuildProfileChoices(unknown);
    EXPECT_EQ(choices.dateFormats.values.size(), 10u);
    EXPECT_EQ(choices.dateFormats.Selected(), u"j.n.Y");
    EXPECT_EQ(choices.timeFormats.Selected(), u"G.i");
    EXPECT_EQ(choices.timeFormats.values.size(), 4u);
    EXPECT_EQ(choices.firstDays.values, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 9}));
    EXPECT_EQ(choices.firstDays.Selected(), 9);
    EXPECT_EQ(choices.weekNumberings.Selected(), u"lunar");
    EXPECT_EQ(choices.weekNumberings.values.size(), 5u);
    EXPECT_EQ(choices.decimalSeparators.Selected(), u'\'');

    // Zero means that there is no text for the value. The profile dialog then shows the value
    // itself, as AccountServiceTest checks with "lunar".
    EXPECT_EQ(WeekNumberingStringId(u"mixed"), 1053);
    EXPECT_EQ(WeekNumberingStringId(u"lunar"), 0);
    EXPECT_EQ(DecimalSeparatorStringId(u'.'), 1060);
    EXPECT_EQ(DecimalSeparatorStringId(u'\''), 0);
    EXPECT_EQ(FirstDayStringId(6), 1026);
    EXPECT_EQ(FirstDayStringId(9), 0);
}

TEST(ProfileUpdate, BodyAndCheck)
{
    ProfileUpdate update;
    update.name = u" Ann ";
    update.values = {u"j.n.Y", u"H:i", 6, u"iso8601", u','};
    // Sent as the number 1 or 0, not as true or false.
    update.allowCollaboration = true;
    EXPECT_EQ(BuildProfileBody(update),
              u"{\"allow_collaboration\": 1,\"date_format\": \"j.n.Y\",\"decimal_separator\": \",\","
              u"\"first_day_of_week\": 6,\"name\": \" Ann \",\"time_format\": \"H:i\","
              u"\"week_numbering_system\": \"iso8601\"}")
        << "seven keys without a new address; the name as typed";
    EXPECT_EQ(CheckProfileInput(update).stringId, 0) << "without a new address the password is not examined";
    update.allowCollaboration = false;
    EXPECT_NE(BuildProfileBody(update).find(u"\"allow_collaboration\": 0,"), std::u16string::npos);
    update.allowCollaboration = true;

    // A new address is what makes the password necessary; the same update passed without one a few
    // lines above.
    update.newEmail = u"new@x.test";
    EXPECT_EQ(CheckProfileInput(update).stringId, 6512);
    EXPECT_EQ(CheckProfileInput(update).controlId, 1017);
    update.password = u" pw ";
    EXPECT_EQ(CheckProfileInput(update).stringId, 0);
    const std::u16string body = BuildProfileBody(update);
    EXPECT_NE(body.find(u"\"authentication\": \" pw \""), std::u16string::npos);
    EXPECT_NE(body.find(u"\"email\": \"new@x.test\""), std::u16string::npos);
    // The password is still filled in, so only the malformed address can cause the problem.
    update.newEmail = u"not an address";
    EXPECT_EQ(CheckProfileInput(update).stringId, 6511);
    EXPECT_EQ(CheckProfileInput(update).controlId, 1456);
}

TEST(BackupFile, FolderExtensionAndItemsPerFile)
{
    // The folder keeps its final slash, so a file name can be appended directly. A bare file name
    // has no folder and gives an empty text.
    EXPECT_EQ(FolderOfPath(u"/home/ann/backups/plan.bak"), u"/home/ann/backups/");
    EXPECT_EQ(FolderOfPath(u"plan.bak"), u"");
    // The extension is added only if the last part of the path has none: plan.zip stays as chosen,
    // and the dot in the folder b.d does not count as one.
    const struct
    {
        const char16_t* chosen;
        const char16_t* path;
    } names[] = {{u"/b/plan", u"/b/plan.bak"},
                 {u"/b/plan.bak", u"/b/plan.bak"},
                 {u"/b/plan.zip", u"/b/plan.zip"},
                 {u"/b.d/plan", u"/b.d/plan.bak"}};
    for (const auto& n : names)
        EXPECT_EQ(WithBackupExtension(n.chosen), n.path);
    // Values below 1 are raised to 1, so a data file has room for at least one item.
    EXPECT_EQ(BackupItemsPerDataFile(0), 1);
    EXPECT_EQ(BackupItemsPerDataFile(-4), 1);
    EXPECT_EQ(BackupItemsPerDataFile(25000), 25000);
}

TEST(Invitations, AddressesAreTrimmedSortedAndCountedAfterDuplicates)
{
    InvitationAddresses parsed = ParseInvitationAddresses(u"  b@x.test \r\n\r\n a@x.test\nB@x.test\nb@x.test\n", 100);
    EXPECT_EQ(parsed.stringId, 0);
    EXPECT_EQ(parsed.addresses, (std::vector<std::u16string>{u"B@x.test", u"a@x.test", u"b@x.test"}))
        << "character-code order; another letter case is another address";
    EXPECT_EQ(ParseInvitationAddresses(u" \r\n \n", 100).stringId, 6750);
    parsed = ParseInvitationAddresses(u"a@x.test\nnot-an-address\nalso bad", 100);
    EXPECT_EQ(parsed.stringId, 6751);
    EXPECT_EQ(parsed.invalid, u"not-an-address") << "the first invalid one in input order";

    std::u16string hundred;
    // Builds 100 different addresses from two letters, i / 26 and i % 26: 0 gives paa, 27 gives
    // pbb, 99 gives pdv. With paa repeated there are 101 lines but 100 addresses, which the limit
    // of 100 allows; a new one makes 101 and is refused.
    for (int i = 0; i < 100; ++i)
        hundred += u"p" + std::u16string(1, char16_t(u'a' + i / 26)) + std::u16string(1, char16_t(u'a' + i % 26)) +
                   u"@x.test\n";
    EXPECT_EQ(ParseInvitationAddresses(hundred + u"paa@x.test", 100).stringId, 0) << "duplicates do not count";
    EXPECT_EQ(ParseInvitationAddresses(hundred, 100).addresses.size(), 100u);
    EXPECT_EQ(ParseInvitationAddresses(hundred + u"extra@x.test", 100).stringId, 6753);
}

TEST(Invitations, BodiesCarryAdminOnlyWhenOffered)
{
    // Rights index 1 is sent as read-only; index 7 below matches no rights and is sent as an empty
    // text. The last argument has three states: nullopt leaves "admin" out of the body, while
    // false sends it as false, so "not offered" and "cleared" stay distinct.
    EXPECT_EQ(BuildInvitationBody({u"a@x.test", u"b@x.test"}, 1, u"night shift", true, std::nullopt),
              u"[{\"email\": \"a@x.test\",\"initial_user_rights\": \"read-only\",\"note\": \"night shift\","
              u"\"send_email\": true},{\"email\": \"b@x.test\",\"initial_user_rights\": \"read-only\",\"note\": "
              u"\"night shift\",\"send_email\": true}]");
    EXPECT_EQ(BuildInvitationBody({u"a@x.test"}, 7, u"", false, false),
              u"[{\"admin\": false,\"email\": \"a@x.test\",\"initial_user_rights\": \"\",\"note\": \"\","
              u"\"send_email\": false}]");
    EXPECT_EQ(BuildCollaboratorChangeBody(std::nullopt, u"n"), u"{\"note\": \"n\"}");
    EXPECT_EQ(BuildCollaboratorChangeBody(true, u""), u"{\"admin\": true,\"note\": \"\"}");
}

TEST(Collaborators, ButtonsByTheUsersAndTheSelectedRole)
{
    using enum CollaboratorRole;
    // The rules behind the table: without a selection both buttons are off; the owner edits each
    // role and removes all but the owner; another user gets both buttons for plain collaborators
    // only.
    const struct
    {
        bool selected;
        bool userIsOwner;
        CollaboratorRole role;
        bool edit;
        bool remove;
    } cases[] = {
        {false, true, Plain, false, false}, {true, true, Owner, true, false}, {true, true, Admin, true, true},
        {true, true, Plain, true, true},    {true, false, Owner, false, false}, {true, false, Admin, false, false},
        {true, false, Plain, true, true},
    };
    for (const auto& c : cases) {
        const CollaboratorButtons buttons = CollaboratorButtonState(c.selected, c.userIsOwner, c.role);
        EXPECT_EQ(buttons.edit, c.edit) << c.userIsOwner << int(c.role);
        EXPECT_EQ(buttons.remove, c.remove) << c.userIsOwner << int(c.role);
    }
}

TEST(Collaborators, RowsSortByTextThenAddressThenId)
{
    // Fills the two text columns that the sorts below use; the other texts stay empty.
    const auto row = [](std::int32_t id, std::u16string email, std::u16string role) {
        CollaboratorRow r;
        r.id = id;
        r.texts[CollaboratorColumnEmail] = std::move(email);
        r.texts[CollaboratorColumnRole] = std::move(role);
        return r;
    };
    // Rows 2 and 4 share address and role, so only their ids can separate them.
    std::vector<CollaboratorRow> rows{row(3, u"c@x", u"Admin"), row(1, u"B@x", u"Owner"), row(2, u"a@x", u"Admin"),
                                      row(4, u"a@x", u"Admin")};
    const auto order = [&](int kind, bool up) {
        std::vector<CollaboratorRow> sorted = rows;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const CollaboratorRow& a, const CollaboratorRow& b) {
            return CollaboratorRowBefore(a, b, kind, up, u"en");
        });
        std::vector<std::int32_t> ids;
        for (const CollaboratorRow& r : sorted)
            ids.push_back(r.id);
        return ids;
    };
    // By role, Admin comes before Owner; among the admins a@x precedes c@x, and ids 2 and 4 settle
    // the tie. Sorting down is expected to be the exact mirror, so the tie-breakers turn round
    // with the direction.
    EXPECT_EQ(order(CollaboratorColumnRole, true), (std::vector<std::int32_t>{2, 4, 3, 1}));
    EXPECT_EQ(order(CollaboratorColumnRole, false), (std::vector<std::int32_t>{1, 3, 4, 2}));
    EXPECT_EQ(order(CollaboratorColumnEmail, true), (std::vector<std::int32_t>{2, 4, 1, 3})) << "case ignored";
    EXPECT_EQ(order(CollaboratorColumnID, false), (std::vector<std::int32_t>{4, 3, 2, 1}));
    // The id column starts out descending, unlike a plain ascending list.
    EXPECT_FALSE(CollaboratorDefaultSortUp(CollaboratorColumnID));
}

} // namespace
