/*
 * Sends requests to the schedule service through the fixture's call() and compares the status, the
 * error code and the returned JSON with what each role may expect. The parameterised suite starts
 * every test with one schedule, four invited collaborators and a stranger, and picks the sender of
 * a request by role through a shared map of login tokens. Many tests walk a table of requests from
 * top to bottom against that single schedule, so rows that remove something have to follow the
 * rows that still need it. A separate test at the end breaks an insert in the database to show
 * that a half-created schedule does not survive.
 */
#include "TestService.h"

#include <regex>

namespace vm::server::test {
namespace {

// Owner, admin, full, read-only and restricted collaborators and a stranger.
class ScheduleTest : public BothStoresFixture
{
protected:
    // The order matters: accounts exist before they are invited, and the schedule exists before
    // anybody is invited to it. An invitation sent to an address without an account would give a
    // record with no user attached.
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // A fatal assertion or a skip in the base SetUp only returns from that function, so it has
        // to be asked for here. Without the check the lines below would go on against a service
        // that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* name : {"owner", "admin", "full", "reader", "restricted", "stranger"})
            addUser(std::string(name) + "@example.org");
        owner = login("owner@example.org");
        apiId = createSchedule(owner);
        // The admin is invited as read-only on purpose: whatever the admin may do in these tests
        // comes from the admin flag and not from the rights named in the invitation.
        adminId = invite(owner, apiId, "admin@example.org", "read-only", true);
        fullId = invite(owner, apiId, "full@example.org", "full");
        readerId = invite(owner, apiId, "reader@example.org", "read-only");
        restrictedId = invite(owner, apiId, "restricted@example.org", "restricted");
        for (const char* name : {"admin", "full", "reader", "restricted", "stranger"})
            tokens[name] = login(std::string(name) + "@example.org");
        // The owner's token from above is reused, so that tables can look up all six roles in the
        // same way. A lookup with [] adds an empty token for a misspelt role, and the request then
        // goes out without a login.
        tokens["owner"] = owner;
    }

    std::string owner, apiId;
    // Ids of the collaborator records, not of the users. They are what the collaborators paths and
    // the id lists in request bodies expect.
    std::int64_t adminId = 0, fullId = 0, readerId = 0, restrictedId = 0;
    std::map<std::string, std::string> tokens;
};

// Reads the new schedule as its owner, once with the three query flags and once without, because
// some members are present only on request. The values that depend on the store are told apart by
// the test parameter.
TEST_P(ScheduleTest, CreatedScheduleRecord)
{
    auto answer = call("GET", "schedules/" + apiId + "?rscc=1&rsrc=1&rshd=1", owner);
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    const auto& record = answer.data();
    EXPECT_TRUE(std::regex_match(record["api_id"].get<std::string>(), std::regex("[A-Za-z0-9_-]{1,100}")));
    EXPECT_EQ(record["name"], "Plan");
    EXPECT_EQ(record["active"], true);
    const bool selfHosted = GetParam() == StoreKind::SelfHosted;
    EXPECT_EQ(record["self_hosted"], selfHosted);
    EXPECT_EQ(record["owner"]["email"], "owner@example.org");
    EXPECT_EQ(record["collaborator"]["admin"], true);
    EXPECT_EQ(record["collaborator"]["initial_user_rights"], "full");
    // The collaborator member describes the one who asks. The owner has a collaborator record too,
    // which is why the count below is 5: the owner and the four invited in SetUp.
    EXPECT_EQ(record["collaborator"]["user"]["id"], record["owner"]["id"]);
    EXPECT_EQ(record["collaborator_count"], 5);
    EXPECT_EQ(record["record_count"], 0);
    EXPECT_EQ(record["sh_server_password"], "");
    if (selfHosted) {
        const auto settings = selfHostedSettings();
        // regex_match has to cover the whole string, so the name is the prefix and exactly 24
        // lower-case hex digits, with nothing before or after.
        EXPECT_TRUE(
            std::regex_match(record["schema_name"].get<std::string>(), std::regex("velmora_[0-9a-f]{24}")))
            << record;
        for (const char* member : {"sh_server_address", "sh_server_port", "sh_server_username",
                                   "sh_server_name", "sh_server_description"})
            EXPECT_EQ(record[member], settings[member]) << member;
    } else {
        EXPECT_EQ(record["schema_name"], "");
        EXPECT_EQ(record["sh_server_address"], "");
        EXPECT_EQ(record["sh_server_port"], 3306);
    }

    // Without the flags the optional members are left out altogether, not sent with an empty
    // value.
    auto plain = call("GET", "schedules/" + apiId, owner);
    EXPECT_FALSE(plain.data().contains("collaborator_count"));
    EXPECT_FALSE(plain.data().contains("sh_server_address"));
}

TEST_P(ScheduleTest, ScheduleListsByRole)
{
    // Gives this user one schedule of their own beside the shared one, so the full list has 2
    // entries and the list of owned schedules has 1.
    const auto second = createSchedule(tokens["full"], "Own plan");
    auto all = call("GET", "schedules?rscc=1", tokens["full"]);
    ASSERT_EQ(all.qmtStatus, "success");
    ASSERT_EQ(all.data().size(), 2u);
    for (const auto& record : all.data())
        EXPECT_TRUE(record.contains("collaborator") && record.contains("collaborator_count"));
    auto owned = call("GET", "schedules?roso=1", tokens["full"]);
    ASSERT_EQ(owned.data().size(), 1u);
    EXPECT_EQ(owned.data()[0]["api_id"], second);
    // Belonging to no schedule is no error: the stranger gets an empty list.
    EXPECT_EQ(call("GET", "schedules", tokens["stranger"]).data().size(), 0u);
}

// The first row clashes with the name "Plan" that the owner's schedule from SetUp already has.
// Among the remote rows, the first lacks the user name, the second has a space in the address and
// the last has a port above 65535. The second also leaves out the port and still expects
// invalid_data, so a missing port does not count as missing data.
TEST_P(ScheduleTest, CreateRefusals)
{
    const struct
    {
        Json body;
        std::string code;
    } cases[] = {
        {{{"name", "Plan"}}, "forbidden_duplicate"},
        {{{"name", ""}}, "missing_data"},
        {{{"description", "x"}}, "missing_data"},
        // The settings of a self-hosted server are checked before anything connects.
        {{{"name", "Remote"}, {"sh_server_address", "db.example.org"}, {"sh_server_port", 3306}},
         "missing_data"},
        {{{"name", "Remote"}, {"sh_server_address", "db example"}, {"sh_server_username", "planner"}},
         "invalid_data"},
        {{{"name", "Remote"},
          {"sh_server_address", "db.example.org"},
          {"sh_server_username", "planner"},
          {"sh_server_port", 70000}},
         "invalid_data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("POST", "schedules", owner, c.body).errorCode(), c.code) << c.body.dump();
    // Another owner may use the same name.
    EXPECT_EQ(call("POST", "schedules", tokens["stranger"], Json{{"name", "Plan"}}).qmtStatus, "success");
}

// Every request the client offers only to the owner, or to the owner and
// admins, is refused by the service to everybody else. Where an allowed role
// would change something, its request fails later on purpose (a wrong
// password, an unknown id), so that the table changes nothing.
TEST_P(ScheduleTest, EndpointRightsByRole)
{
    const std::string schedule = "schedules/" + apiId;
    const std::string missing = "missing_user_rights";
    // A stranger learns nothing of the schedule; requests made while a
    // schedule is open tell a stranger it is no collaborator.
    const std::string notCollaborator = "no_collaborator";
    // Gives the expected code for all six roles. ownerOnly("") means success for the owner,
    // missing_user_rights for the four other roles on the schedule and schedule_not_found for the
    // stranger, unless the row passes another code for the stranger.
    const auto ownerOnly = [&](const std::string& ownerCode,
                               const std::string& stranger = "schedule_not_found") {
        return std::map<std::string, std::string>{{"owner", ownerCode},    {"admin", missing},
                                                  {"full", missing},       {"reader", missing},
                                                  {"restricted", missing}, {"stranger", stranger}};
    };
    // Differs from ownerOnly in the admin's entry alone, which gets the owner's code. A row
    // expecting resource_not_found thus shows that both passed the rights check and failed later,
    // at the unknown id.
    const auto ownerOrAdmin = [&](const std::string& code,
                                  const std::string& stranger = "schedule_not_found") {
        return std::map<std::string, std::string>{{"owner", code},         {"admin", code},
                                                  {"full", missing},       {"reader", missing},
                                                  {"restricted", missing}, {"stranger", stranger}};
    };
    const Json wrongPassword = {{"authentication", "wrong"}};
    // A row tests just the roles it lists. The transfer and delete rows that carry the right
    // password leave out the owner, whose request would succeed and take the schedule away from
    // the rows that follow. The owner is covered by the later rows with a wrong password.
    const struct
    {
        std::string method, path;
        Json body;
        std::map<std::string, std::string> codes; // role -> expected code ("" = success)
    } cases[] = {
        {"GET",
         schedule,
         Json(),
         {{"owner", ""},
          {"admin", ""},
          {"full", ""},
          {"reader", ""},
          {"restricted", ""},
          {"stranger", "schedule_not_found"}}},
        {"PUT",
         schedule,
         Json{{"description", "new"}},
         {{"owner", ""},
          {"admin", "missing_user_rights"},
          {"full", "missing_user_rights"},
          {"stranger", "schedule_not_found"}}},
        {"GET",
         schedule + "/collaborators",
         Json(),
         {{"owner", ""},
          {"admin", ""},
          {"full", "missing_user_rights"},
          {"reader", "missing_user_rights"},
          {"restricted", "missing_user_rights"},
          {"stranger", "schedule_not_found"}}},
        {"POST",
         schedule + "/transfer",
         Json{{"authentication", "secret-1"}, {"email", "full@example.org"}},
         {{"admin", "missing_user_rights"}, {"reader", "missing_user_rights"}}},
        {"DELETE",
         schedule,
         Json{{"authentication", "secret-1"}},
         {{"admin", "missing_user_rights"},
          {"full", "missing_user_rights"},
          {"stranger", "schedule_not_found"}}},
        {"GET", "schedules/no-such-id", Json(), {{"owner", "schedule_not_found"}}},
        {"GET", "schedules/bad%20id", Json(), {{"owner", "schedule_not_found"}}},
        {"PUT", schedule, Json{{"description", "new"}}, ownerOnly("")},
        {"DELETE", schedule, wrongPassword, ownerOnly("invalid_password_confirmation")},
        {"POST", schedule + "/transfer", Json{{"authentication", "wrong"}, {"email", "full@example.org"}},
         ownerOnly("invalid_password_confirmation")},
        // Only a self-hosted schedule can be purged.
        {"PUT", schedule + "/purge", Json(),
         ownerOnly(GetParam() == StoreKind::SelfHosted ? "" : "forbidden_request", notCollaborator)},
        {"POST", schedule + "/collaborators",
         Json::array({{{"email", "new@example.org"}, {"initial_user_rights", "everything"}}}),
         ownerOrAdmin("invalid_data")},
        {"DELETE", schedule + "/collaborators", Json{{"id", Json::array({9999})}},
         ownerOrAdmin("resource_not_found")},
        {"PUT", schedule + "/collaborators/9999", Json{{"note", "x"}}, ownerOrAdmin("resource_not_found")},
        {"PUT", schedule + "/collaborators", Json::array({{{"id", 9999}, {"note", "x"}}}),
         ownerOrAdmin("resource_not_found")},
        {"GET", schedule + "/change-log", Json(),
         ownerOrAdmin("schedule_change_log_not_enabled", notCollaborator)},
        {"POST", schedule + "/restore/9999/data", Json{{"schedule_data", Json::object()}},
         ownerOrAdmin("resource_not_found", notCollaborator)},
        {"POST", schedule + "/restore/9999/finish", Json(),
         ownerOrAdmin("resource_not_found", notCollaborator)},
        // Without a user name the settings fail their check before any
        // connection is tried.
        {"POST", schedule + "/test-connection", Json{{"sh_server_address", "db.example.org"}},
         ownerOrAdmin("missing_data")},
        {"POST", schedule + "/restore/start", Json::object(), ownerOrAdmin("", notCollaborator)},
    };
    for (const auto& c : cases)
        for (const auto& [role, code] : c.codes) {
            // A null body is sent as an empty string, since dump() would turn it into the text
            // "null".
            auto answer =
                call(c.method, c.path, tokens[role], c.body.is_null() ? std::string() : c.body.dump());
            // errorCode() is compared with an empty string for success, so one comparison serves
            // both allowed and refused requests.
            EXPECT_EQ(answer.errorCode(), code)
                << c.method << " " << c.path << " as " << role << ": " << answer.body;
            EXPECT_FALSE(answer.qmtStatus.empty());
        }
    // Nothing the table sent changed the collaborators.
    EXPECT_EQ(call("GET", schedule + "/collaborators", owner).data().size(), 5u);
}

// An admin changes and removes plain collaborators only; the owner changes
// everyone's record and removes everyone but itself.
TEST_P(ScheduleTest, AdminsChangeOnlyPlainCollaborators)
{
    const std::string collaborators = "schedules/" + apiId + "/collaborators";
    // The owner's collaborator id is not kept by SetUp, so it is read from the record the owner
    // sees.
    const auto ownerRecord =
        call("GET", "schedules/" + apiId, owner).data()["collaborator"]["id"].get<std::int64_t>();
    const auto otherAdmin = invite(owner, apiId, "second-admin@example.org", "full", true);
    const std::string missing = "missing_user_rights";
    // Each row tries a single update, a bulk update and a removal, in that order, so an allowed
    // removal is the last thing done to its target. fullId is gone after the admin's last row, and
    // otherAdmin is gone after the owner's first, which is why the admin's try on otherAdmin has
    // to come earlier.
    const struct
    {
        std::string role;
        std::int64_t target;
        std::string update, bulk, removal; // expected codes
    } cases[] = {
        {"admin", ownerRecord, missing, missing, "forbidden_request"},
        {"admin", otherAdmin, missing, missing, missing},
        {"admin", adminId, missing, missing, missing}, // the own record is an admin's too
        {"admin", fullId, "", "", ""},
        {"owner", otherAdmin, "", "", ""},
        {"owner", ownerRecord, "", "", "forbidden_request"},
    };
    for (const auto& c : cases) {
        const auto label = c.role + " on collaborator " + std::to_string(c.target);
        EXPECT_EQ(call("PUT", collaborators + "/" + std::to_string(c.target), tokens[c.role],
                       Json{{"note", "single"}})
                      .errorCode(),
                  c.update)
            << label;
        // The list pairs a collaborator the admin may change with the row's target. One forbidden
        // entry is enough to have the whole request refused, although the reader's entry alone
        // would be allowed.
        EXPECT_EQ(
            call("PUT", collaborators, tokens[c.role],
                 Json::array({{{"id", readerId}, {"note", "first"}}, {{"id", c.target}, {"note", "bulk"}}}))
                .errorCode(),
            c.bulk)
            << label;
        // Removing the owner's record gives forbidden_request to the admin and to the owner alike,
        // because nobody may remove it. An admin removing another admin lacks the rights instead.
        EXPECT_EQ(
            call("DELETE", collaborators, tokens[c.role], Json{{"id", Json::array({c.target})}}).errorCode(),
            c.removal)
            << label;
    }
    // What an admin was refused stayed as it was.
    const auto records = call("GET", collaborators, owner);
    for (const auto& record : records.data()) {
        if (record["id"] == adminId) {
            EXPECT_EQ(record["note"], "");
        }
    }
}

// While the schedule is inactive, the owner can still read its record and change it, which is the
// way to activate it again. Its data and its collaborators are closed even to the owner.
TEST_P(ScheduleTest, InactiveScheduleAnswersOnlyItsOwner)
{
    const std::string schedule = "schedules/" + apiId;
    ASSERT_EQ(call("PUT", schedule, owner, Json{{"active", false}}).qmtStatus, "success");
    EXPECT_EQ(call("GET", schedule, tokens["full"]).errorCode(), "schedule_not_active");
    EXPECT_EQ(call("GET", schedule + "/data", tokens["full"]).errorCode(), "schedule_not_active");
    EXPECT_EQ(call("GET", schedule, owner).data()["active"], false);
    EXPECT_EQ(call("GET", schedule + "/data", owner).errorCode(), "schedule_not_active");
    EXPECT_EQ(call("GET", schedule + "/collaborators", owner).errorCode(), "schedule_not_active");
    // The list still shows it.
    EXPECT_EQ(call("GET", "schedules", tokens["full"]).data()[0]["active"], false);
    ASSERT_EQ(call("PUT", schedule, owner, Json{{"active", true}}).qmtStatus, "success");
    EXPECT_EQ(call("GET", schedule, tokens["full"]).qmtStatus, "success");
}

// Each row is refused for one reason, and the final count shows that no entry of a refused list
// was stored, not even the valid first entry of the pair with the repeated address.
TEST_P(ScheduleTest, InvitationRefusals)
{
    addUser("closed@example.org");
    const auto closed = login("closed@example.org");
    // The account turns off collaboration itself, so the later invitation to it is refused
    // although the owner who sends it has all rights.
    ASSERT_EQ(call("PUT", "user", closed, Json{{"allow_collaboration", false}}).qmtStatus, "success");
    auto invitation = [](const std::string& email, const std::string& rights) {
        return Json{{"email", email}, {"initial_user_rights", rights}, {"note", ""}, {"send_email", true}};
    };
    // The 101 entries are well formed and their addresses differ, so only the length of the list
    // can cause the refusal.
    Json many = Json::array();
    for (int i = 0; i < 101; ++i)
        many.push_back(invitation("person" + std::to_string(i) + "@example.org", "full"));
    // An admin may invite others, but not as admins. The flag is added here because the invitation
    // helper does not set it.
    Json asAdmin = Json::array({invitation("x@example.org", "full")});
    asAdmin[0]["admin"] = true;
    const struct
    {
        std::string role;
        Json body;
        std::string code;
    } cases[] = {
        {"owner", Json::array({invitation("FULL@example.org", "full")}), "forbidden_duplicate"},
        {"owner", Json::array({invitation("a@example.org", "full"), invitation("A@example.org", "full")}),
         "forbidden_duplicate"},
        {"owner", many, "invalid_data"},
        {"owner", Json::array({invitation("b@example.org", "everything")}), "invalid_data"},
        {"owner", Json{{"email", "b@example.org"}}, "invalid_data"},
        {"owner", Json::array({invitation("closed@example.org", "full")}), "collaboration_refused"},
        {"admin", asAdmin, "missing_user_rights"},
        {"full", Json::array({invitation("c@example.org", "full")}), "missing_user_rights"},
    };
    // The message is cut to 200 characters because the body with 101 invitations would flood the
    // output.
    for (const auto& c : cases)
        EXPECT_EQ(call("POST", "schedules/" + apiId + "/collaborators", tokens[c.role], c.body).errorCode(),
                  c.code)
            << c.body.dump().substr(0, 200);
    // Nothing of a refused request was stored.
    EXPECT_EQ(call("GET", "schedules/" + apiId + "/collaborators", owner).data().size(), 5u);
}

TEST_P(ScheduleTest, InvitationWithoutAccountIsAttachedWhenTheAccountIsCreated)
{
    auto answer = call("POST", "schedules/" + apiId + "/collaborators", tokens["admin"],
                       Json::array({{{"email", "later@example.org"},
                                     {"initial_user_rights", "read-only"},
                                     {"note", "n"},
                                     {"send_email", true}}}));
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    // The invitation succeeds, but its record has no user member until an account with that
    // address exists. Until then it is the only record that the ureg filter returns.
    EXPECT_FALSE(answer.data()[0].contains("user"));
    EXPECT_EQ(call("GET", "schedules/" + apiId + "/collaborators?ureg=1", owner).data().size(), 1u);
    addUser("later@example.org");
    const auto later = login("later@example.org");
    // The new account sees the schedule at once, with the rights from the invitation, and nothing
    // had to be accepted first.
    auto list = call("GET", "schedules", later);
    ASSERT_EQ(list.data().size(), 1u);
    EXPECT_EQ(list.data()[0]["collaborator"]["initial_user_rights"], "read-only");
    // With rcu the answer is an object that holds the list and the requesting user instead of a
    // bare list. The 6 are the owner, the four from SetUp and the new account, which now passes
    // the reg filter.
    auto wrapped = call("GET", "schedules/" + apiId + "/collaborators?rcu=1&reg=1", owner);
    EXPECT_EQ(wrapped.data()["collaborators"].size(), 6u);
    EXPECT_EQ(wrapped.data()["user"]["email"], "owner@example.org");
}

TEST_P(ScheduleTest, CollaboratorUpdateRules)
{
    const std::string collaborators = "schedules/" + apiId + "/collaborators/";
    auto ownerRecord =
        call("GET", "schedules/" + apiId, owner).data()["collaborator"]["id"].get<std::int64_t>();
    // The owner may change the own record, as the notes in the test above show, but not its admin
    // flag.
    EXPECT_EQ(
        call("PUT", collaborators + std::to_string(ownerRecord), owner, Json{{"admin", false}}).errorCode(),
        "forbidden_request");
    EXPECT_EQ(call("PUT", collaborators + "9999", owner, Json{{"note", "x"}}).errorCode(),
              "resource_not_found");
    // The admin could change the reader's note, but making somebody an admin is left to the owner.
    EXPECT_EQ(call("PUT", collaborators + std::to_string(readerId), tokens["admin"], Json{{"admin", true}})
                  .errorCode(),
              "missing_user_rights");
    auto answer =
        call("PUT", collaborators + std::to_string(readerId), owner, Json{{"admin", true}, {"note", "boss"}});
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    EXPECT_EQ(answer.data()["admin"], true);
    EXPECT_EQ(answer.data()["initial_user_rights"], "full"); // admins have full rights
    EXPECT_EQ(answer.data()["note"], "boss");
    EXPECT_EQ(answer.data()["user"]["email"], "reader@example.org");
}

// Covers two ways out: deleting a single record by path, which is how collaborators leave and
// needs their password, and deleting a list of ids, which is how owner and admins remove others.
TEST_P(ScheduleTest, LeavingAndRemovingCollaborators)
{
    const std::string collaborators = "schedules/" + apiId + "/collaborators";
    auto ownerRecord =
        call("GET", "schedules/" + apiId, owner).data()["collaborator"]["id"].get<std::int64_t>();
    const Json password = {{"authentication", "secret-1"}};
    EXPECT_EQ(call("DELETE", collaborators + "/" + std::to_string(ownerRecord), owner, password).errorCode(),
              "forbidden_request");
    // The password is right, so the refusal comes from the target: this path takes only the
    // sender's own record. The owner is refused above even for the own record.
    EXPECT_EQ(
        call("DELETE", collaborators + "/" + std::to_string(fullId), tokens["reader"], password).errorCode(),
        "forbidden_request");
    EXPECT_EQ(call("DELETE", collaborators + "/" + std::to_string(readerId), tokens["reader"],
                   Json{{"authentication", "wrong"}})
                  .errorCode(),
              "invalid_password_confirmation");
    ASSERT_EQ(
        call("DELETE", collaborators + "/" + std::to_string(readerId), tokens["reader"], password).qmtStatus,
        "success");
    // After leaving, the former collaborator gets the same answer as a stranger.
    EXPECT_EQ(call("GET", "schedules/" + apiId, tokens["reader"]).errorCode(), "schedule_not_found");

    // The row that succeeds stands last, because the two before it also name restrictedId and need
    // the record to exist. The row with invalid_data passes the id as a plain number where a list
    // is required.
    const struct
    {
        std::string role;
        Json body;
        std::string code;
    } removals[] = {
        {"owner", Json{{"id", Json::array({ownerRecord})}}, "forbidden_request"},
        {"admin", Json{{"id", Json::array({9999})}}, "resource_not_found"},
        {"full", Json{{"id", Json::array({restrictedId})}}, "missing_user_rights"},
        {"owner", Json{{"id", restrictedId}}, "invalid_data"},
        {"admin", Json{{"id", Json::array({restrictedId})}}, ""},
    };
    for (const auto& removal : removals)
        EXPECT_EQ(call("DELETE", collaborators, tokens[removal.role], removal.body).errorCode(), removal.code)
            << removal.body.dump();
    EXPECT_EQ(call("GET", "schedules/" + apiId, tokens["restricted"]).errorCode(), "schedule_not_found");
}

TEST_P(ScheduleTest, TransferOwnership)
{
    const std::string transfer = "schedules/" + apiId + "/transfer";
    createSchedule(tokens["full"], "Plan"); // name clash at the new owner
    // The refusals run first, as the owner can try a transfer only while the schedule is still
    // theirs. The last row meets the name clash made above: the receiver already owns a schedule
    // called "Plan".
    const struct
    {
        Json body;
        std::string code;
    } refusals[] = {
        {{{"authentication", "wrong"}, {"email", "admin@example.org"}}, "invalid_password_confirmation"},
        {{{"authentication", "secret-1"}, {"email", "nobody@example.org"}}, "referenced_resource_not_found"},
        {{{"authentication", "secret-1"}, {"email", "full@example.org"}}, "invalid_data"},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(call("POST", transfer, owner, refusal.body).errorCode(), refusal.code)
            << refusal.body.dump();

    // The capital letter in the address shows that the new owner is found without regard to case.
    // The old owner is not kept as collaborator, so the last request of this test finds no
    // schedule.
    auto answer = call("POST", transfer, owner,
                       Json{{"authentication", "secret-1"},
                            {"email", "Admin@example.org"},
                            {"keep_current_owner_as_collaborator", false}});
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    auto record = call("GET", "schedules/" + apiId, tokens["admin"]).data();
    EXPECT_EQ(record["owner"]["email"], "admin@example.org");
    // This user was invited as read-only, so the value shows that the new owner holds full rights.
    EXPECT_EQ(record["collaborator"]["initial_user_rights"], "full");
    EXPECT_EQ(call("GET", "schedules/" + apiId, owner).errorCode(), "schedule_not_found");
}

TEST_P(ScheduleTest, DeleteScheduleNeedsThePassword)
{
    EXPECT_EQ(call("DELETE", "schedules/" + apiId, owner, Json{{"authentication", ""}}).errorCode(),
              "invalid_password_confirmation");
    ASSERT_EQ(call("DELETE", "schedules/" + apiId, owner, Json{{"authentication", "secret-1"}}).qmtStatus,
              "success");
    // The schedule is gone for its owner and for a collaborator alike, and both get the code a
    // stranger would get.
    EXPECT_EQ(call("GET", "schedules/" + apiId, owner).errorCode(), "schedule_not_found");
    EXPECT_EQ(call("GET", "schedules/" + apiId, tokens["full"]).errorCode(), "schedule_not_found");
}

// The first three paths come close to real ones: purge is answered to PUT but not to GET, and
// restore needs a further part such as start, or an id followed by data or finish. They fail as
// unknown paths and not for lack of rights, since the owner sends them.
TEST_P(ScheduleTest, UnknownPathsAnswerResourceNotFound)
{
    const std::string schedule = "schedules/" + apiId;
    const struct
    {
        std::string method, path;
    } cases[] = {
        {"GET", schedule + "/purge"},
        {"POST", schedule + "/restore"},
        {"POST", schedule + "/restore/1/other"},
        {"GET", "nothing-here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(c.method, c.path, owner, std::string("{}")).errorCode(), "resource_not_found")
            << c.method << " " << c.path;
}

// The connection tests: after the login and, for an existing schedule, the
// owner-or-admin check, a server that cannot be reached is a successful
// request that says why.
TEST_P(ScheduleTest, ConnectionTestsCheckRightsAndSettings)
{
    // The settings are valid in form, so the request gets as far as connecting. Port 1 on the
    // local machine is expected to have no server behind it, which makes the attempt fail without
    // any outside host.
    const Json settings = {{"sh_server_address", "127.0.0.1"},
                           {"sh_server_password", "x"},
                           {"sh_server_port", 1},
                           {"sh_server_username", "planner"}};
    const std::string existing = "schedules/" + apiId + "/test-connection";
    // The table holds tokens instead of roles, because one row needs no token at all. Without a
    // schedule in the path, any logged-in user may run the test, even the stranger.
    const struct
    {
        std::string path, token, code;
    } cases[] = {
        {"schedules/test-connection", tokens["stranger"], ""},
        {"schedules/test-connection", "", "missing_token"},
        {existing, owner, ""},
        {existing, tokens["admin"], ""},
        {existing, tokens["full"], "missing_user_rights"},
        {existing, tokens["stranger"], "schedule_not_found"},
        {"schedules/unknown/test-connection", owner, "schedule_not_found"},
    };
    for (const auto& c : cases) {
        const auto answer = call("POST", c.path, c.token, settings);
        EXPECT_EQ(answer.errorCode(), c.code) << c.path << answer.body;
        if (c.code.empty()) {
            // The failure is reported in the data of a successful answer. at() throws if the
            // member is missing, so an answer without it fails the test as well.
            EXPECT_NE(answer.data().at("connection_error").get<std::string>().find("Can't connect"),
                      std::string::npos)
                << answer.body;
        }
    }
    // Each change is laid over the valid settings, so a single member is wrong per request. Ports
    // 0 and 65536 lie just outside the range 1 to 65535, and "3306" is a usable number but has the
    // wrong JSON type.
    const struct
    {
        Json change;
        std::string code;
    } refused[] = {
        {{{"sh_server_address", ""}}, "missing_data"},
        {{{"sh_server_username", ""}}, "missing_data"},
        {{{"sh_server_address", "db host"}}, "invalid_data"},
        {{{"sh_server_address", "db/x"}}, "invalid_data"},
        {{{"sh_server_port", 0}}, "invalid_data"},
        {{{"sh_server_port", 65536}}, "invalid_data"},
        {{{"sh_server_port", "3306"}}, "invalid_data"},
    };
    for (const auto& c : refused) {
        Json body = settings;
        body.update(c.change);
        EXPECT_EQ(call("POST", "schedules/test-connection", owner, body).errorCode(), c.code) << c.change;
    }
}

VM_ON_EVERY_STORE(ScheduleTest);

} // namespace
} // namespace vm::server::test

namespace vm::server::test {
namespace {

using ScheduleCreationTest = ServiceFixture;

// Creation with sample data must be all or nothing. The trigger makes the insert into items fail
// inside the database, and the request has to answer server_error and leave the schedule list
// empty.
TEST_F(ScheduleCreationTest, FailureAtTheSampleDataStepLeavesNoSchedule)
{
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    const Json request = {{"name", "Sample"}, {"active", true}, {"sample_data", true}};
    {
        // The block ends the life of the connection handle before the request runs, so the test
        // does not hold it while the service works on the same database.
        auto c = m_database->acquire();
        c->exec(
            "CREATE TRIGGER refuse_items BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    EXPECT_EQ(call("POST", "schedules", token, request).errorCode(), "server_error");
    EXPECT_EQ(call("GET", "schedules", token).data().size(), 0u);
    // The trigger has to go before the retry, which inserts into items again. The retry sends the
    // same name, so a schedule left over from the first attempt would show up as a duplicate or as
    // a second entry in the list.
    m_database->acquire()->exec("DROP TRIGGER refuse_items");
    auto retry = call("POST", "schedules", token, request);
    ASSERT_EQ(retry.qmtStatus, "success") << retry.body;
    EXPECT_EQ(retry.data()["name"], "Sample");
    EXPECT_EQ(call("GET", "schedules", token).data().size(), 1u);
}

} // namespace
} // namespace vm::server::test
