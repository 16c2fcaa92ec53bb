/*
 * Serves the endpoint handlers: it reads and checks the members of request bodies, turns database
 * rows into structs, decides who may open a schedule, and builds the JSON of answers. A request
 * for a schedule goes through openSchedule, which finds the schedule and the caller's collaborator
 * row, then roleOf, which works out the caller's rights from the schedule's data. Two connections
 * run through the code: `c` for users, schedules and collaborators, `data` for the data state and
 * rights of one schedule, which the JSON builders accept as null. Refusals are ApiError objects,
 * which sendError writes in the same envelope that sendData uses for results.
 */
#include "Endpoints.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace vm::server::endpoints {

std::string lowerCase(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool validApiId(const std::string& apiId)
{
    // The empty id needs its own test, since all_of is true for an empty range. openSchedule runs
    // this check before it queries anything.
    if (apiId.empty() || apiId.size() > 100)
        return false;
    return std::all_of(apiId.begin(), apiId.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

bool plausibleEmail(const std::string& email)
{
    // A rough test of form only, on the first '@': "a@b" passes, "@b" fails on at > 0, and "a@"
    // fails because at + 1 equals the size. The limit of 254 counts bytes.
    const auto at = email.find('@');
    return at != std::string::npos && at > 0 && at + 1 < email.size() && email.size() <= 254 &&
           email.find_first_of(" \t\r\n") == std::string::npos;
}

std::string dumpJson(const Json& value)
{
    // With the default error handler dump() throws on text that is not valid UTF-8; `replace`
    // writes U+FFFD for the bad bytes, so that such a text cannot keep an answer from being sent.
    // The indent of -1 keeps the output on one line.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> optionalText(const Json& body, const char* member)
{
    // An absent member and a null one both give nullopt, while "" is returned as a value, so
    // callers can tell "not sent" from "emptied". A body that is no object has no members either:
    // find() returns end() for it.
    auto found = body.find(member);
    if (found == body.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw invalidData(std::string("The member ") + member + " must be a string.");
    return found->get<std::string>();
}

std::optional<bool> optionalFlag(const Json& body, const char* member)
{
    auto found = body.find(member);
    if (found == body.end() || found->is_null())
        return std::nullopt;
    if (found->is_boolean())
        return found->get<bool>();
    // Clients may also send a flag as a number: 0 is false and anything else, 0.5 or -1 included,
    // is true. A text such as "true" is refused.
    if (found->is_number())
        return found->get<double>() != 0;
    throw invalidData(std::string("The member ") + member + " must be a flag.");
}

std::optional<std::int64_t> optionalInteger(const Json& body, const char* member)
{
    auto found = body.find(member);
    if (found == body.end() || found->is_null())
        return std::nullopt;
    // Stricter than readInteger of the data types: 12 passes, but 12.0 (parsed as a floating-point
    // number), "12" and true are refused.
    if (!found->is_number_integer())
        throw invalidData(std::string("The member ") + member + " must be an integer.");
    return found->get<std::int64_t>();
}

// Takes a statement whose parameters are already bound and steps it once. Columns are read by
// position, so the order here must match kUserColumns; a column inserted there shifts each number
// after it.
std::optional<UserRow> readUserRow(Statement& row)
{
    if (!row.step())
        return std::nullopt;
    UserRow user;
    user.id = row.getInt(0);
    user.email = row.getText(1);
    user.name = row.getText(2);
    user.note = row.getText(3);
    user.languageCode = row.getText(4);
    user.timezone = row.getText(5);
    user.dateFormat = row.getText(6);
    user.timeFormat = row.getText(7);
    user.weekNumbering = row.getText(8);
    user.firstDayOfWeek = row.getInt(9);
    user.decimalSeparator = row.getText(10);
    user.allowCollaboration = row.getInt(11) != 0;
    user.activated = row.getInt(12) != 0;
    user.blocked = row.getInt(13) != 0;
    user.passwordHash = row.getText(14);
    user.revision = row.getInt(15);
    return user;
}

std::optional<UserRow> loadUser(Connection& c, std::int64_t id)
{
    // The condition is appended directly, so the column text must hold the SELECT and FROM parts
    // and end in white space.
    auto row = c.query(std::string(kUserColumns) + "WHERE id = ?");
    row.bind(1, id);
    return readUserRow(row);
}

std::optional<UserRow> loadUserByEmail(Connection& c, const std::string& email)
{
    // NOCASE makes upper and lower case equal for ASCII letters only; other letters must match
    // exactly.
    auto row = c.query(std::string(kUserColumns) + "WHERE email = ? COLLATE NOCASE");
    row.bind(1, email);
    return readUserRow(row);
}

// Leaves out the password hash, the activated and blocked flags and the revision. A new field of
// UserRow reaches clients only once it is listed here.
Json userJson(const UserRow& user)
{
    return {{"id", user.id},
            {"email", user.email},
            {"name", user.name},
            {"note", user.note},
            {"language_code", user.languageCode},
            {"timezone", user.timezone},
            {"date_format", user.dateFormat},
            {"time_format", user.timeFormat},
            {"week_numbering_system", user.weekNumbering},
            {"first_day_of_week", user.firstDayOfWeek},
            {"decimal_separator", user.decimalSeparator},
            {"allow_collaboration", user.allowCollaboration}};
}

// Positional like readUserRow, here with the order of kScheduleColumns. The epoch and the data
// revisions are not among these columns: loadDataState fills them from the data connection.
std::optional<ScheduleRow> readScheduleRow(Statement& row)
{
    if (!row.step())
        return std::nullopt;
    ScheduleRow s;
    s.id = row.getInt(0);
    s.apiId = row.getText(1);
    s.ownerId = row.getInt(2);
    s.name = row.getText(3);
    s.description = row.getText(4);
    s.link = row.getText(5);
    s.active = row.getInt(6) != 0;
    s.suspended = row.getInt(7) != 0;
    s.changeLog = row.getInt(8) != 0;
    s.recordRevision = row.getInt(9);
    s.server.schema = row.getText(10);
    s.server.name = row.getText(11);
    s.server.description = row.getText(12);
    s.server.address = row.getText(13);
    s.server.port = row.getInt(14);
    s.server.username = row.getText(15);
    s.server.sealedPassword = row.getText(16);
    return s;
}

std::optional<ScheduleRow> loadSchedule(Connection& c, const std::string& apiId)
{
    auto row = c.query(std::string(kScheduleColumns) + "WHERE api_id = ?");
    row.bind(1, apiId);
    return readScheduleRow(row);
}

void loadDataState(Connection& data, ScheduleRow& schedule)
{
    auto row = data.query("SELECT epoch, epoch_started_by_purge, data_revision, kept_deletions_from, "
                          "staged_revision FROM schedule_data WHERE schedule_id = ?");
    row.bind(1, schedule.id);
    // A missing state row is an error, not an empty schedule. The exception type tells whose
    // database is at fault: the schedule's own server or the service's store.
    if (!row.step()) {
        if (schedule.selfHosted())
            throw SelfHostedError("the schema " + schedule.server.schema + " holds no data of this schedule");
        throw StoreError("the schedule " + schedule.apiId + " has no data state");
    }
    schedule.epoch = row.getInt(0);
    schedule.epochByPurge = row.getInt(1) != 0;
    schedule.dataRevision = row.getInt(2);
    schedule.keptDeletionsFrom = row.getInt(3);
    schedule.stagedRevision = row.getInt(4);
    row.run();
}

std::vector<CollaboratorRow> readCollaborators(Statement& row)
{
    std::vector<CollaboratorRow> rows;
    while (row.step()) {
        CollaboratorRow r;
        r.id = row.getInt(0);
        r.scheduleId = row.getInt(1);
        r.email = row.getText(2);
        // A NULL account stays unset instead of becoming 0, because collaboratorJson tests it
        // before it compares the row with the owner or looks up an account.
        if (!row.isNull(3))
            r.userId = row.getInt(3);
        r.note = row.getText(4);
        r.admin = row.getInt(5) != 0;
        r.rights = row.getText(6);
        rows.push_back(std::move(r));
    }
    return rows;
}

std::optional<CollaboratorRow> collaboratorOfUser(Connection& c, std::int64_t scheduleId, std::int64_t userId)
{
    auto row = c.query(std::string(kCollaboratorColumns) + "WHERE schedule_id = ? AND user_id = ?");
    row.bind(1, scheduleId).bind(2, userId);
    // The first row is taken without an ORDER BY, so the result is only definite while a user has
    // at most one row per schedule.
    auto rows = readCollaborators(row);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::optional<CollaboratorRow> loadCollaborator(Connection& c, std::int64_t scheduleId, std::int64_t id)
{
    // The schedule is part of the condition, so the id of a collaborator of another schedule finds
    // nothing.
    auto row = c.query(std::string(kCollaboratorColumns) + "WHERE schedule_id = ? AND id = ?");
    row.bind(1, scheduleId).bind(2, id);
    auto rows = readCollaborators(row);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

Json accountSummary(const UserRow& user)
{
    return {{"id", user.id}, {"email", user.email}, {"name", user.name}};
}

Json collaboratorJson(Connection& c, Connection* data, const CollaboratorRow& row,
                      const ScheduleRow& schedule, const UserRow* known)
{
    // The owner is recognised by the account id and counts as admin even when the row's own admin
    // flag is 0.
    const bool ownerRecord = row.userId && *row.userId == schedule.ownerId;
    const bool admin = ownerRecord || row.admin;
    // Without a data connection the rights come from the row alone: Full for an admin, otherwise
    // the stored text, and ReadOnly when that text names no rights.
    const Rights rights = data    ? effectiveRights(*data, schedule.id, row.id, admin, row.rights)
                          : admin ? Rights::Full
                                  : rightsFromText(row.rights).value_or(Rights::ReadOnly);
    Json json = {{"id", row.id},       {"schedule_id", schedule.id},
                 {"email", row.email}, {"note", row.note},
                 {"admin", admin},     {"initial_user_rights", rightsText(rights)}};
    if (row.userId) {
        // `known` saves a query when it is this very account. If the account is not found, the
        // answer has no "user" member and keeps the email of the collaborator row; otherwise the
        // account's email replaces it.
        if (auto user =
                known && known->id == *row.userId ? std::optional(*known) : loadUser(c, *row.userId)) {
            json["user"] = accountSummary(*user);
            json["email"] = user->email;
        }
    }
    return json;
}

void bumpRecordRevision(Connection& c, std::int64_t scheduleId)
{
    // The database does the addition, so two requests cannot both read the old number and write
    // the same new one. The change shows in the marker that adbMarker builds.
    c.query("UPDATE schedules SET record_revision = record_revision + 1 WHERE id = ?")
        .bind(1, scheduleId)
        .run();
}

ApiError scheduleNotFound()
{
    return ApiError(404, "schedule_not_found", "The schedule does not exist.");
}

ApiError forbiddenRequest(const std::string& message)
{
    return ApiError(403, "forbidden_request", message);
}

ApiError resourceNotFound(const std::string& message)
{
    return ApiError(404, "resource_not_found", message);
}

ApiError wrongPassword()
{
    return ApiError(401, "invalid_password_confirmation", "The password confirmation is missing or wrong.");
}

std::optional<Marker> parseMarker(const Json& query, const char* member)
{
    auto found = query.find(member);
    if (found == query.end() || !found->is_string())
        return std::nullopt;
    // At most 18 digits per number keep std::stoll within 64 bits, whose largest value has 19. The
    // whole text must match: "3:42" gives 3 and 42, while "-1:4" or "3:42 " gives nullopt, the
    // same as a missing member.
    static const std::regex kForm("([0-9]{1,18}):([0-9]{1,18})");
    std::smatch match;
    const auto& text = found->get_ref<const std::string&>();
    if (!std::regex_match(text, match, kForm))
        return std::nullopt;
    return Marker{std::stoll(match[1].str()), std::stoll(match[2].str())};
}

void sendEnvelope(HttpResponse& response, bool success, const Json& body)
{
    // Errors are sent with HTTP status 200 too. Clients must read the QMT-Status header or the
    // body, where sendError puts the real code as "status_code".
    response.status = 200;
    response.setHeader("QMT-Status", success ? "success" : "error");
    response.contentType = "application/json; charset=utf-8";
    response.body = dumpJson(body);
}

void sendData(HttpResponse& response, const Json& data)
{
    sendEnvelope(response, true, {{"data", data}});
}

void sendError(HttpResponse& response, const ApiError& error)
{
    response.logCode = error.code();
    // Messages quote what they name in part (excerpt); one that comes from
    // elsewhere (a data module's reason, a database server's) is cut too.
    constexpr std::size_t kMessageCharacters = 500;
    std::string message = error.what();
    if (message.size() > kMessageCharacters)
        message = excerpt(message, kMessageCharacters);
    sendEnvelope(response, false,
                 {{"error",
                   {{"status_code", error.status()},
                    {"code", error.code()},
                    {"message", message},
                    {"details", ""}}}});
}

Access openSchedule(Connection& c, const std::string& apiId, std::int64_t userId, Inactive inactive,
                    bool scheduleIsOpen)
{
    if (!validApiId(apiId))
        throw scheduleNotFound();
    auto schedule = loadSchedule(c, apiId);
    if (!schedule)
        throw scheduleNotFound();
    // Membership is checked before the suspended and inactive states, so that a user who is no
    // collaborator does not learn of either.
    auto own = collaboratorOfUser(c, schedule->id, userId);
    if (!own) {
        // A client that has the schedule open was a collaborator once.
        if (scheduleIsOpen)
            throw ApiError(403, "no_collaborator", "The user is not a collaborator of this schedule.");
        // The same answer as for an unknown or malformed id, which keeps an outsider from finding
        // out that the schedule exists.
        throw scheduleNotFound();
    }
    if (schedule->suspended)
        throw ApiError(503, "schedule_suspended", "The schedule is suspended.");
    const bool isOwner = schedule->ownerId == userId;
    // An inactive schedule is closed to everyone but its owner, admins included; with NobodyMay it
    // is closed to the owner as well. Suspension above makes no exception.
    if (!schedule->active && (!isOwner || inactive == Inactive::NobodyMay))
        throw ApiError(423, "schedule_not_active", "The schedule is not active.");
    return {std::move(*schedule), std::move(*own), isOwner};
}

CallerRole roleOf(Connection& data, const Access& access)
{
    CallerRole role;
    role.scheduleId = access.schedule.id;
    role.collaboratorId = access.own.id;
    role.ownerOrAdmin = access.isOwner || access.own.admin;
    role.rights =
        effectiveRights(data, access.schedule.id, access.own.id, role.ownerOrAdmin, access.own.rights);
    // The view is loaded for restricted callers only. For the others it stays empty, so code that
    // uses it must check the rights or the view first.
    if (role.rights == Rights::Restricted)
        role.view = loadRestrictedView(data, access.schedule.id, access.own.id);
    return role;
}

void requireOwnerOrAdmin(const Access& access)
{
    if (!access.isOwner && !access.own.admin)
        throw missingRights("Only the owner or an admin may do this.");
}

void requireOwner(const Access& access)
{
    if (!access.isOwner)
        throw missingRights("Only the owner may do this.");
}

Json scheduleJson(Connection& c, Connection* data, const ScheduleRow& s, const CollaboratorRow* own,
                  RecordOptions options, const CallerRole* role)
{
    // The caller's own row is reused when the caller is the owner, which saves a query.
    auto owner = options.caller && options.caller->id == s.ownerId ? std::optional(*options.caller)
                                                                   : loadUser(c, s.ownerId);
    Json json = {
        {"id", s.id},
        {"api_id", s.apiId},
        {"name", s.name},
        {"description", s.description},
        {"link", s.link},
        {"active", s.active},
        {"suspended", s.suspended},
        {"change_log", s.changeLog},
        {"self_hosted", s.selfHosted()},
        {"owner", owner ? accountSummary(*owner) : Json{{"id", s.ownerId}, {"email", ""}, {"name", ""}}}};
    if (own)
        json["collaborator"] = collaboratorJson(c, data, *own, s, options.caller);
    if (options.collaboratorCount) {
        auto row = c.query("SELECT COUNT(*) FROM collaborators WHERE schedule_id = ?");
        row.bind(1, s.id);
        row.step();
        json["collaborator_count"] = row.getInt(0);
    }
    // The count depends on what the caller may see, so it needs both the role and the data
    // connection. If either is missing the member is left out, not sent as 0.
    if (options.recordCount && role && data)
        json["record_count"] = countVisibleItems(*data, *role);
    if (options.selfHosted) {
        json["schema_name"] = s.server.schema;
        json["sh_server_name"] = s.server.name;
        json["sh_server_description"] = s.server.description;
        json["sh_server_address"] = s.server.address;
        json["sh_server_port"] = s.server.port;
        json["sh_server_username"] = s.server.username;
        json["sh_server_password"] = ""; // write-only: the stored one never leaves the service
    }
    return json;
}

ApiError selfHostedFailure(const std::string& why)
{
    return ApiError(502, "self_hosted_server_error", "The schedule's database server failed: " + why);
}

bool nameTaken(Connection& c, std::int64_t ownerId, const std::string& name, std::int64_t exceptSchedule)
{
    // `exceptSchedule` lets a schedule keep its own name when it is saved again; an id that no
    // schedule has compares with all schedules of the owner.
    auto row = c.query("SELECT 1 FROM schedules WHERE owner_id = ? AND name = ? AND id <> ?");
    row.bind(1, ownerId).bind(2, name).bind(3, exceptSchedule);
    return row.step();
}

void checkPassword(const UserRow& user, const Json& body)
{
    // A missing, empty or wrong password gives the same error, and the hash is checked only for a
    // non-empty one. A value that is no text fails earlier, in optionalText, as invalid data.
    auto password = optionalText(body, "authentication");
    if (!password || password->empty() || !verifyPassword(*password, user.passwordHash))
        throw wrongPassword();
}

std::string adbMarker(const ScheduleRow& s, const UserRow& user)
{
    // The second number is a sum, so a rise of either revision changes the marker: epoch 2, record
    // revision 7 and user revision 4 give "2:11", and after bumpRecordRevision "2:12". The epoch
    // is only set once loadDataState has run on `s`.
    return std::to_string(s.epoch) + ":" + std::to_string(s.recordRevision + user.revision);
}

// "Bearer <token>": the token ("" when empty); nullopt for another scheme.
std::optional<std::string> bearerToken(std::string_view header)
{
    while (!header.empty() && (header.front() == ' ' || header.front() == '\t'))
        header.remove_prefix(1);
    while (!header.empty() && (header.back() == ' ' || header.back() == '\t'))
        header.remove_suffix(1);
    // An empty or blank header counts as an empty token, like "Bearer" alone, and not as another
    // scheme.
    if (header.empty())
        return std::string();
    constexpr std::string_view kScheme = "bearer";
    // The scheme is compared without regard to case, as HTTP defines it. The size is tested first,
    // so that a shorter header is refused at once.
    if (header.size() < kScheme.size() || lowerCase(std::string(header.substr(0, kScheme.size()))) != kScheme)
        return std::nullopt;
    auto rest = header.substr(kScheme.size());
    // A blank must end the scheme: "Bearerabc" is another scheme, while " Bearer  abc " is trimmed
    // to "Bearer  abc" above and gives "abc" below.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t')
        return std::nullopt;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    return std::string(rest);
}

} // namespace vm::server::endpoints
