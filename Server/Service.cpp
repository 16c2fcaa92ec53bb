#include "Service.h"

#include "ApiError.h"
#include "DataTypes.h"
#include "ScheduleData.h"
#include "ScheduleGenerator.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

namespace vm::server {

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kPersistentLifetime = 90LL * 24 * 3600;
constexpr std::int64_t kSessionLifetime = 24LL * 3600;
constexpr std::size_t kMaxInvitations = 100;
constexpr std::size_t kMinPasswordLength = 6;
constexpr std::size_t kMaxPasswordLength = 1024;

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool validApiId(const std::string& apiId)
{
    if (apiId.empty() || apiId.size() > 100)
        return false;
    return std::all_of(apiId.begin(), apiId.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

bool plausibleEmail(const std::string& email)
{
    const auto at = email.find('@');
    return at != std::string::npos && at > 0 && at + 1 < email.size() && email.size() <= 254 &&
           email.find_first_of(" \t\r\n") == std::string::npos;
}

std::string dumpJson(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- members of request bodies ------------------------------------------

std::optional<std::string> optionalText(const Json& body, const char* member)
{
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
    if (found->is_number())
        return found->get<double>() != 0;
    throw invalidData(std::string("The member ") + member + " must be a flag.");
}

std::optional<std::int64_t> optionalInteger(const Json& body, const char* member)
{
    auto found = body.find(member);
    if (found == body.end() || found->is_null())
        return std::nullopt;
    if (!found->is_number_integer())
        throw invalidData(std::string("The member ") + member + " must be an integer.");
    return found->get<std::int64_t>();
}

// ---- rows --------------------------------------------------------------

struct UserRow
{
    std::int64_t id = -1;
    std::string email, name, note, languageCode, timezone, dateFormat, timeFormat, weekNumbering,
        decimalSeparator;
    std::int64_t firstDayOfWeek = 0;
    bool allowCollaboration = true, activated = true, blocked = false;
    std::string passwordHash;
    std::int64_t revision = 0;
};

constexpr const char* kUserColumns =
    "SELECT id, email, name, note, language_code, timezone, date_format, time_format, week_numbering_system, "
    "first_day_of_week, decimal_separator, allow_collaboration, activated, blocked, password_hash, revision "
    "FROM users ";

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
    auto row = c.query(std::string(kUserColumns) + "WHERE id = ?");
    row.bind(1, id);
    return readUserRow(row);
}

std::optional<UserRow> loadUserByEmail(Connection& c, const std::string& email)
{
    auto row = c.query(std::string(kUserColumns) + "WHERE email = ? COLLATE NOCASE");
    row.bind(1, email);
    return readUserRow(row);
}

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

struct ScheduleRow
{
    std::int64_t id = -1;
    std::string apiId;
    std::int64_t ownerId = -1;
    std::string name, description, link;
    bool active = true, suspended = false, changeLog = false;
    std::int64_t epoch = 1;
    bool epochByPurge = false;
    std::int64_t dataRevision = 0, recordRevision = 0, keptDeletionsFrom = 0;
};

constexpr const char* kScheduleColumns =
    "SELECT id, api_id, owner_id, name, description, link, active, suspended, change_log, epoch, "
    "epoch_started_by_purge, data_revision, record_revision, kept_deletions_from FROM schedules ";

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
    s.epoch = row.getInt(9);
    s.epochByPurge = row.getInt(10) != 0;
    s.dataRevision = row.getInt(11);
    s.recordRevision = row.getInt(12);
    s.keptDeletionsFrom = row.getInt(13);
    return s;
}

std::optional<ScheduleRow> loadSchedule(Connection& c, const std::string& apiId)
{
    auto row = c.query(std::string(kScheduleColumns) + "WHERE api_id = ?");
    row.bind(1, apiId);
    return readScheduleRow(row);
}

struct CollaboratorRow
{
    std::int64_t id = -1;
    std::int64_t scheduleId = -1;
    std::string email;
    std::optional<std::int64_t> userId;
    std::string note;
    bool admin = false;
    std::string rights;
};

constexpr const char* kCollaboratorColumns =
    "SELECT id, schedule_id, email, user_id, note, admin, rights FROM collaborators ";

std::vector<CollaboratorRow> readCollaborators(Statement& row)
{
    std::vector<CollaboratorRow> rows;
    while (row.step()) {
        CollaboratorRow r;
        r.id = row.getInt(0);
        r.scheduleId = row.getInt(1);
        r.email = row.getText(2);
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
    auto rows = readCollaborators(row);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::optional<CollaboratorRow> loadCollaborator(Connection& c, std::int64_t scheduleId, std::int64_t id)
{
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

Json collaboratorJson(Connection& c, const CollaboratorRow& row, const ScheduleRow& schedule)
{
    const bool ownerRecord = row.userId && *row.userId == schedule.ownerId;
    const bool admin = ownerRecord || row.admin;
    const Rights rights = effectiveRights(c, schedule.id, row.id, admin, row.rights);
    Json json = {{"id", row.id},       {"schedule_id", schedule.id},
                 {"email", row.email}, {"note", row.note},
                 {"admin", admin},     {"initial_user_rights", rightsText(rights)}};
    if (row.userId) {
        if (auto user = loadUser(c, *row.userId)) {
            json["user"] = accountSummary(*user);
            json["email"] = user->email;
        }
    }
    return json;
}

void bumpRecordRevision(Connection& c, std::int64_t scheduleId)
{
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

struct Marker
{
    std::int64_t epoch = 0;
    std::int64_t revision = 0;
};

std::optional<Marker> parseMarker(const Json& query, const char* member)
{
    auto found = query.find(member);
    if (found == query.end() || !found->is_string())
        return std::nullopt;
    static const std::regex kForm("([0-9]{1,18}):([0-9]{1,18})");
    std::smatch match;
    const auto& text = found->get_ref<const std::string&>();
    if (!std::regex_match(text, match, kForm))
        return std::nullopt;
    return Marker{std::stoll(match[1].str()), std::stoll(match[2].str())};
}

} // namespace

// ---- one request -----------------------------------------------------------

struct Service::Call
{
    HttpRequest& request;
    HttpResponse& response;
    std::string method;
    PooledConnection connection;
    std::int64_t userId = -1;
    TokenClaims claims;
    std::string* authenticatedToken = nullptr; // receives the id of the checked token

    Connection& db() { return *connection; }

    Json body() const
    {
        if (request.body.empty())
            return Json();
        // Deeply nested values would exhaust the stack when written back out.
        constexpr int kMaxDepth = 64;
        bool tooDeep = false;
        Json parsed = Json::parse(
            request.body,
            [&tooDeep](int depth, Json::parse_event_t, Json&) {
                if (depth > kMaxDepth)
                    tooDeep = true;
                return !tooDeep;
            },
            false);
        if (tooDeep)
            throw invalidData("The request body is nested too deeply.");
        if (parsed.is_discarded())
            throw invalidData("The request body is not valid JSON.");
        return parsed;
    }
    Json objectBody() const
    {
        Json parsed = body();
        if (parsed.is_null())
            return Json::object();
        if (!parsed.is_object())
            throw invalidData("The request body must be a JSON object.");
        return parsed;
    }
    bool flag(const char* name) const { return request.parameter(name) == "1"; }
    const std::string& parameter(std::size_t index) const { return request.pathParameters.at(index); }
};

namespace {

void sendEnvelope(HttpResponse& response, bool success, const Json& body)
{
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
    sendEnvelope(response, false,
                 {{"error",
                   {{"status_code", error.status()},
                    {"code", error.code()},
                    {"message", error.what()},
                    {"details", ""}}}});
}

struct Access
{
    ScheduleRow schedule;
    CollaboratorRow own;
    bool isOwner = false;
};

enum class Inactive
{
    OwnerMay,
    NobodyMay
};

Access openSchedule(Connection& c, const std::string& apiId, std::int64_t userId, Inactive inactive,
                    bool scheduleIsOpen = false)
{
    if (!validApiId(apiId))
        throw scheduleNotFound();
    auto schedule = loadSchedule(c, apiId);
    if (!schedule)
        throw scheduleNotFound();
    auto own = collaboratorOfUser(c, schedule->id, userId);
    if (!own) {
        // A client that has the schedule open was a collaborator once.
        if (scheduleIsOpen)
            throw ApiError(403, "no_collaborator", "The user is not a collaborator of this schedule.");
        throw scheduleNotFound();
    }
    if (schedule->suspended)
        throw ApiError(503, "schedule_suspended", "The schedule is suspended.");
    const bool isOwner = schedule->ownerId == userId;
    if (!schedule->active && (!isOwner || inactive == Inactive::NobodyMay))
        throw ApiError(423, "schedule_not_active", "The schedule is not active.");
    return {std::move(*schedule), std::move(*own), isOwner};
}

CallerRole roleOf(Connection& c, const Access& access)
{
    CallerRole role;
    role.scheduleId = access.schedule.id;
    role.collaboratorId = access.own.id;
    role.ownerOrAdmin = access.isOwner || access.own.admin;
    role.rights = effectiveRights(c, access.schedule.id, access.own.id, role.ownerOrAdmin, access.own.rights);
    if (role.rights == Rights::Restricted)
        role.view = loadRestrictedView(c, access.schedule.id, access.own.id);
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

struct RecordOptions
{
    bool collaboratorCount = false;
    bool recordCount = false;
    bool selfHosted = false;
};

Json scheduleJson(Connection& c, const ScheduleRow& s, const CollaboratorRow* own, RecordOptions options = {},
                  const CallerRole* role = nullptr)
{
    auto owner = loadUser(c, s.ownerId);
    Json json = {
        {"id", s.id},
        {"api_id", s.apiId},
        {"name", s.name},
        {"description", s.description},
        {"link", s.link},
        {"active", s.active},
        {"suspended", s.suspended},
        {"change_log", s.changeLog},
        {"self_hosted", false},
        {"owner", owner ? accountSummary(*owner) : Json{{"id", s.ownerId}, {"email", ""}, {"name", ""}}}};
    if (own)
        json["collaborator"] = collaboratorJson(c, *own, s);
    if (options.collaboratorCount) {
        auto row = c.query("SELECT COUNT(*) FROM collaborators WHERE schedule_id = ?");
        row.bind(1, s.id);
        row.step();
        json["collaborator_count"] = row.getInt(0);
    }
    if (options.recordCount && role)
        json["record_count"] = countVisibleItems(c, *role);
    if (options.selfHosted) {
        json["schema_name"] = "";
        json["sh_server_name"] = "";
        json["sh_server_description"] = "";
        json["sh_server_address"] = "";
        json["sh_server_port"] = 3306;
        json["sh_server_username"] = "";
        json["sh_server_password"] = "";
    }
    return json;
}

ApiError selfHostedUnavailable()
{
    return ApiError(501, "self_hosted_server_error",
                    "This service does not store schedules on self-hosted database servers.");
}

void refuseSelfHosted(const Json& body)
{
    if (auto address = optionalText(body, "sh_server_address"); address && !address->empty())
        throw selfHostedUnavailable();
}

bool nameTaken(Connection& c, std::int64_t ownerId, const std::string& name, std::int64_t exceptSchedule)
{
    auto row = c.query("SELECT 1 FROM schedules WHERE owner_id = ? AND name = ? AND id <> ?");
    row.bind(1, ownerId).bind(2, name).bind(3, exceptSchedule);
    return row.step();
}

void checkPassword(const UserRow& user, const Json& body)
{
    auto password = optionalText(body, "authentication");
    if (!password || password->empty() || !verifyPassword(*password, user.passwordHash))
        throw wrongPassword();
}

std::string adbMarker(const ScheduleRow& s, const UserRow& user)
{
    return std::to_string(s.epoch) + ":" + std::to_string(s.recordRevision + user.revision);
}

} // namespace

// ---- service -----------------------------------------------------------------

Service::Service(Database& database, ServiceOptions options)
    : m_database(database), m_options(std::move(options)), m_limiter(m_options.failedLoginWindow),
      m_routes(buildRoutes())
{
    initialiseCrypto();
    auto c = m_database.acquire();
    auto row = c->query("SELECT value FROM meta WHERE key = 'token_secret'");
    if (!row.step())
        throw StoreError("the token secret is missing");
    m_secret = row.getText(0);
    m_dummyHash = hashPassword(randomHex(16), m_options.passwordCost);
    dropExpiredDeletions(*c, now() - m_options.deletionKeepTime);
}

std::int64_t Service::now() const
{
    return m_options.clock ? m_options.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

// ---- the route table -------------------------------------------------------------

namespace {

// Body limits per kind of route: a login or an account request carries a
// few fields, a schedule or collaborator request a record or a list of
// invitations; only the data routes carry documents (capped by the front's
// largest body).
constexpr std::size_t kAccountBody = 8 * 1024;
constexpr std::size_t kRecordBody = 64 * 1024;
constexpr std::size_t kInvitationsBody = 256 * 1024;
constexpr std::size_t kDocumentBody = std::numeric_limits<std::size_t>::max();

std::vector<std::string_view> pathSegments(std::string_view path)
{
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto segment = path.substr(0, slash);
        if (!segment.empty())
            segments.push_back(segment);
        if (slash == std::string_view::npos)
            break;
        path = path.substr(slash + 1);
    }
    return segments;
}

bool matches(std::string_view pattern, const std::vector<std::string_view>& segments,
             std::vector<std::string>* parameters)
{
    const auto parts = pathSegments(pattern);
    if (parts.size() != segments.size())
        return false;
    std::vector<std::string> found;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "{}")
            found.emplace_back(segments[i]);
        else if (parts[i] != segments[i])
            return false;
    }
    if (parameters)
        *parameters = std::move(found);
    return true;
}

bool isApiPath(const std::vector<std::string_view>& segments)
{
    return !segments.empty() && segments.front() == "v1";
}

// "Bearer <token>": the token ("" when empty); nullopt for another scheme.
std::optional<std::string> bearerToken(std::string_view header)
{
    while (!header.empty() && (header.front() == ' ' || header.front() == '\t'))
        header.remove_prefix(1);
    while (!header.empty() && (header.back() == ' ' || header.back() == '\t'))
        header.remove_suffix(1);
    if (header.empty())
        return std::string();
    constexpr std::string_view kScheme = "bearer";
    if (header.size() < kScheme.size() || lowerCase(std::string(header.substr(0, kScheme.size()))) != kScheme)
        return std::nullopt;
    auto rest = header.substr(kScheme.size());
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t')
        return std::nullopt;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    return std::string(rest);
}

void sendPage(HttpResponse& response, std::string body, const char* type)
{
    response.status = 200;
    response.contentType = type;
    response.body = std::move(body);
}

} // namespace

std::vector<Service::Route> Service::buildRoutes()
{
    constexpr auto None = Login::None;
    constexpr auto Required = Login::Required;
    const auto accountsPage = [](Service&, Call& call) {
        sendPage(call.response,
                 "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Velmora</title></head>"
                 "<body><p>Accounts of this schedule service are managed by its administrator "
                 "with the service's command line.</p></body></html>",
                 "text/html; charset=utf-8");
    };
    // Connection tests of self-hosted database servers: this build has no
    // self-hosted storage, so after the usual checks they are refused as such.
    const auto testConnection = [](Service& s, Call& call) {
        if (!call.request.pathParameters.empty())
            requireOwnerOrAdmin(openSchedule(call.db(), call.parameter(0), call.userId, Inactive::NobodyMay));
        (void)s;
        throw selfHostedUnavailable();
    };
    return {
        {"GET", "/version", None, kAccountBody, Kind::Page,
         [](Service& s, Call& call) {
             sendPage(call.response, s.m_options.version, "text/plain; charset=utf-8");
         }},
        {"GET", "/forgot-password", None, kAccountBody, Kind::Page, accountsPage},
        {"GET", "/signup", None, kAccountBody, Kind::Page, accountsPage},
        {"GET", "/resend-activation-email", None, kAccountBody, Kind::Page, accountsPage},
        // accounts
        {"POST", "/v1/login", None, kAccountBody, Kind::Api, [](Service& s, Call& c) { s.login(c); }},
        {"GET", "/v1/login", Required, kAccountBody, Kind::Api,
         [](Service& s, Call& c) { s.loginWithToken(c); }},
        {"GET", "/v1/user", Required, kAccountBody, Kind::Api, [](Service& s, Call& c) { s.readUser(c); }},
        {"PUT", "/v1/user", Required, kAccountBody, Kind::Api,
         [](Service& s, Call& c) {
             c.objectBody().contains("password") ? s.changePassword(c) : s.updateUser(c);
         }},
        {"DELETE", "/v1/user", Required, kAccountBody, Kind::Api,
         [](Service& s, Call& c) { s.deleteUser(c); }},
        // schedules
        {"GET", "/v1/schedules", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.listSchedules(c); }},
        {"POST", "/v1/schedules", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.createScheduleEndpoint(c); }},
        {"POST", "/v1/schedules/test-connection", Required, kRecordBody, Kind::Api, testConnection},
        {"POST", "/v1/schedules/{}/test-connection", Required, kRecordBody, Kind::Api, testConnection},
        {"GET", "/v1/schedules/{}", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.readSchedule(c, c.parameter(0)); }},
        {"PUT", "/v1/schedules/{}", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.updateSchedule(c, c.parameter(0)); }},
        {"DELETE", "/v1/schedules/{}", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.deleteSchedule(c, c.parameter(0)); }},
        {"POST", "/v1/schedules/{}/transfer", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.transferSchedule(c, c.parameter(0)); }},
        // schedule data: the full load (GET), a refresh (GET with a body) and a post
        {"GET", "/v1/schedules/{}/data", Required, kDocumentBody, Kind::Api,
         [](Service& s, Call& c) { s.scheduleData(c, c.parameter(0)); }},
        {"POST", "/v1/schedules/{}/data", Required, kDocumentBody, Kind::Api,
         [](Service& s, Call& c) { s.scheduleData(c, c.parameter(0)); }},
        // collaborators
        {"GET", "/v1/schedules/{}/collaborators", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.listCollaborators(c, c.parameter(0)); }},
        {"POST", "/v1/schedules/{}/collaborators", Required, kInvitationsBody, Kind::Api,
         [](Service& s, Call& c) { s.addCollaborators(c, c.parameter(0)); }},
        {"DELETE", "/v1/schedules/{}/collaborators", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.removeCollaborator(c, c.parameter(0)); }},
        {"PUT", "/v1/schedules/{}/collaborators/{}", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) {
             s.updateCollaborator(c, c.parameter(0), collaboratorId(c.parameter(1)));
         }},
        {"DELETE", "/v1/schedules/{}/collaborators/{}", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.leaveSchedule(c, c.parameter(0), collaboratorId(c.parameter(1))); }},
        // Purge, change log, restore and the bulk update of collaborators come
        // with self-hosted storage; until then they are unknown resources.
    };
}

std::int64_t Service::collaboratorId(const std::string& segment)
{
    std::int64_t id = -1;
    try {
        std::size_t used = 0;
        id = std::stoll(segment, &used);
        if (used != segment.size())
            id = -1;
    } catch (const std::exception&) {
    }
    if (id < 0)
        throw resourceNotFound("There is no such collaborator.");
    return id;
}

const Service::Route* Service::findRoute(HttpRequest& request) const
{
    const auto segments = pathSegments(request.path);
    for (const auto& route : m_routes)
        if (request.method == route.method && matches(route.pattern, segments, &request.pathParameters))
            return &route;
    return nullptr;
}

std::size_t Service::bodyLimit(const HttpRequest& request) const
{
    const auto segments = pathSegments(request.path);
    for (const auto& route : m_routes)
        if (request.method == route.method && matches(route.pattern, segments, nullptr))
            return route.bodyLimit;
    return kAccountBody;
}

HttpResponse Service::handle(HttpRequest& request)
{
    HttpResponse response;
    const Route* route = findRoute(request);
    const auto segments = pathSegments(request.path);
    if (!route && !isApiPath(segments)) {
        response.status = 404;
        response.body = "Not found.\n";
        return response;
    }
    if (route && route->kind == Kind::Page) {
        Call call{request, response, request.method, m_database.acquire(), -1, {}, nullptr};
        route->handler(*this, call);
        return response;
    }
    response.setHeader("QMT-Server-Version", m_options.version);
    std::string tokenId;
    try {
        Call call{request, response, request.method, m_database.acquire(), -1, {}, &tokenId};
        // An unknown resource below the API also needs a login first.
        const bool loginRoute = segments.size() == 2 && segments[1] == "login";
        if ((route && route->login == Login::Required) || (!route && !loginRoute))
            authenticate(call);
        if (!route)
            throw resourceNotFound("There is no such resource.");
        route->handler(*this, call);
    } catch (const ApiError& error) {
        sendError(response, error);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "internal error on %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                     error.what());
        sendError(response, ApiError(500, "server_error", "The service failed to handle the request."));
    }
    // Data documents carry the notification as their own member.
    if (!tokenId.empty() && !response.stream) {
        try {
            attachNotification(response, tokenId);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "notification failed on %s %s: %s\n", request.method.c_str(),
                         request.path.c_str(), error.what());
        }
    }
    return response;
}

// ---- notifications ---------------------------------------------------------------

std::optional<Service::PendingNotification> Service::pendingNotification(const std::string& tokenId)
{
    auto c = m_database.acquire();
    PendingNotification pending;
    pending.tokenId = tokenId;
    {
        auto row = c->query("SELECT id, body FROM notification WHERE singleton = 1");
        if (!row.step())
            return std::nullopt;
        pending.id = row.getText(0);
        pending.body = Json::parse(row.getTextView(1));
    }
    {
        auto row = c->query("SELECT 1 FROM tokens WHERE id_hash = ? AND notified_id <> ?");
        row.bind(1, tokenIdHash(tokenId)).bind(2, pending.id);
        if (!row.step())
            return std::nullopt;
    }
    // An answer carrying it is on its way: no second answer of the token
    // carries it meanwhile.
    std::lock_guard lock(m_notificationMutex);
    if (!m_notificationsInFlight.insert(tokenId).second)
        return std::nullopt;
    return pending;
}

void Service::notificationSent(const PendingNotification& pending, bool sent)
{
    if (sent) {
        auto c = m_database.acquire();
        Transaction transaction(*c, Transaction::Kind::Write);
        c->query("UPDATE tokens SET notified_id = ? WHERE id_hash = ?")
            .bind(1, pending.id)
            .bind(2, tokenIdHash(pending.tokenId))
            .run();
        transaction.commit();
    }
    std::lock_guard lock(m_notificationMutex);
    m_notificationsInFlight.erase(pending.tokenId);
}

void Service::deliverWith(HttpResponse& response, PendingNotification pending)
{
    // Delivered once the answer went out completely; an answer that breaks
    // off leaves it for the token's next answer.
    auto guard = std::shared_ptr<PendingNotification>(new PendingNotification(std::move(pending)),
                                                      [this](PendingNotification* p) {
                                                          try {
                                                              notificationSent(*p, false);
                                                          } catch (const std::exception&) {
                                                          }
                                                          delete p;
                                                      });
    response.onSent = [this, guard] { notificationSent(*guard, true); };
}

void Service::attachNotification(HttpResponse& response, const std::string& tokenId)
{
    if (response.status != 200 || response.header("QMT-Status").empty())
        return;
    auto pending = pendingNotification(tokenId);
    if (!pending)
        return;
    Json envelope = Json::parse(response.body);
    envelope["notification"] = pending->body;
    response.body = dumpJson(envelope);
    deliverWith(response, std::move(*pending));
}

std::string Service::setNotification(const Json& messages, const std::string& type,
                                     bool successfulRequestOnly, bool skipErrorMessage)
{
    if (!messages.is_object() || messages.empty())
        throw invalidData("The notification needs texts per language, e.g. {\"en\": \"...\"}.");
    bool anyText = false;
    for (const auto& [language, text] : messages.items()) {
        if (language.empty() || !text.is_string())
            throw invalidData("Every notification text must be a string under a language code.");
        anyText = anyText || !text.get_ref<const std::string&>().empty();
    }
    if (!anyText)
        throw invalidData("The notification has no text.");
    if (type != "information" && type != "warning" && type != "error")
        throw invalidData("The notification type must be information, warning or error.");
    initialiseCrypto();
    const std::string id = randomToken(16);
    const Json body = {{"id", id},
                       {"type", type},
                       {"successful_request_only", successfulRequestOnly},
                       {"skip_error_message", skipErrorMessage},
                       {"message", messages}};
    auto c = m_database.acquire();
    c->query("INSERT INTO notification (singleton, id, body) VALUES (1, ?, ?) "
             "ON CONFLICT (singleton) DO UPDATE SET id = excluded.id, body = excluded.body")
        .bind(1, id)
        .bind(2, dumpJson(body))
        .run();
    return id;
}

std::optional<Json> Service::notification()
{
    auto c = m_database.acquire();
    auto row = c->query("SELECT body FROM notification WHERE singleton = 1");
    if (!row.step())
        return std::nullopt;
    return Json::parse(row.getTextView(0));
}

void Service::clearNotification()
{
    m_database.acquire()->query("DELETE FROM notification").run();
}

// ---- accounts ------------------------------------------------------------------

namespace {

std::string issueToken(Connection& c, std::int64_t userId, bool persistent, std::int64_t now,
                       const std::string& secret)
{
    TokenClaims claims;
    claims.userId = userId;
    claims.persistent = persistent;
    claims.tokenId = randomHex(32);
    claims.expiresAt = now + (persistent ? kPersistentLifetime : kSessionLifetime);
    c.query("DELETE FROM tokens WHERE user_id = ? AND expires_at <= ?").bind(1, userId).bind(2, now).run();
    c.query("INSERT INTO tokens (id_hash, user_id, expires_at) VALUES (?, ?, ?)")
        .bind(1, tokenIdHash(claims.tokenId))
        .bind(2, userId)
        .bind(3, claims.expiresAt)
        .run();
    return signToken(claims, secret);
}

} // namespace

void Service::authenticate(Call& call)
{
    const auto token = bearerToken(call.request.header("Authorization"));
    if (!token)
        throw ApiError(401, "invalid_token", "The authorization header is not a bearer token.");
    if (token->empty())
        throw ApiError(401, "missing_token", "The request carries no login token.");
    switch (verifyToken(*token, m_secret, now(), call.claims)) {
    case TokenCheck::Invalid:
        throw ApiError(401, "invalid_token", "The login token is not valid.");
    case TokenCheck::Expired:
        throw ApiError(401, "outdated_token", "The login token has expired.");
    case TokenCheck::Valid:
        break;
    }
    auto row = call.db().query("SELECT user_id FROM tokens WHERE id_hash = ? AND expires_at > ?");
    row.bind(1, tokenIdHash(call.claims.tokenId)).bind(2, now());
    const bool known = row.step() && row.getInt(0) == call.claims.userId;
    row.run();
    if (!known || !loadUser(call.db(), call.claims.userId))
        throw ApiError(401, "invalid_token", "The login token was revoked.");
    call.userId = call.claims.userId;
    if (call.authenticatedToken)
        *call.authenticatedToken = call.claims.tokenId;
}

void Service::loginWithToken(Call& call)
{
    // The token being tried is checked as for any other request.
    authenticate(call);
    auto user = loadUser(call.db(), call.userId);
    if (user->blocked)
        throw ApiError(403, "email_address_blocked", "The account is blocked.");
    const auto token = issueToken(call.db(), user->id, call.claims.persistent, now(), m_secret);
    sendData(call.response, {{"token", token}, {"user", userJson(*user)}});
}

void Service::login(Call& call)
{
    const Json body = call.objectBody();
    const auto email = optionalText(body, "email");
    const auto password = optionalText(body, "password");
    if (!email || email->empty() || !password || password->empty())
        throw ApiError(400, "missing_credentials", "E-mail address or password missing.");
    const bool persistent = optionalFlag(body, "remember_me").value_or(false);
    const std::string emailKey = "email:" + lowerCase(*email);
    const std::string addressKey = "address:" + call.request.remoteAddress;
    const int emailLimit = m_options.maxFailedLogins;
    const int addressLimit = m_options.maxFailedLoginsPerAddress;
    const bool emailBlocked = m_limiter.blocked(emailKey, emailLimit, now());
    if (emailBlocked || m_limiter.blocked(addressKey, addressLimit, now())) {
        std::fprintf(stderr, "login refused: too many failed logins for the %s\n",
                     emailBlocked ? "e-mail address"
                                  : ("client address " + call.request.remoteAddress).c_str());
        throw ApiError(429, "too_may_requests", "Too many failed logins; try again later.");
    }
    auto user = loadUserByEmail(call.db(), *email);
    const bool valid = verifyPassword(*password, user ? user->passwordHash : m_dummyHash) && user;
    if (!valid) {
        m_limiter.recordFailure(emailKey, emailLimit, now());
        m_limiter.recordFailure(addressKey, addressLimit, now());
        throw ApiError(401, "invalid_credentials", "Wrong e-mail address or password.");
    }
    m_limiter.clear(emailKey);
    if (user->blocked)
        throw ApiError(403, "email_address_blocked", "The account is blocked.");
    if (!user->activated)
        throw ApiError(403, "activation_pending", "The account is not activated yet.");
    const auto token = issueToken(call.db(), user->id, persistent, now(), m_secret);
    sendData(call.response, {{"token", token}, {"user", userJson(*user)}});
}

void Service::readUser(Call& call)
{
    sendData(call.response, userJson(*loadUser(call.db(), call.userId)));
}

void Service::updateUser(Call& call)
{
    const Json body = call.objectBody();
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto user = *loadUser(call.db(), call.userId);
    if (auto email = optionalText(body, "email")) {
        checkPassword(user, body);
        if (lowerCase(*email) != lowerCase(user.email)) {
            if (!plausibleEmail(*email))
                throw invalidData("The e-mail address is not valid.");
            if (loadUserByEmail(call.db(), *email))
                throw ApiError(409, "forbidden_duplicate", "Another account uses this e-mail address.");
            user.email = *email;
        }
    }
    auto text = [&](const char* member, std::string& field) {
        if (auto value = optionalText(body, member))
            field = *value;
    };
    text("name", user.name);
    text("note", user.note);
    text("language_code", user.languageCode);
    text("timezone", user.timezone);
    text("date_format", user.dateFormat);
    text("time_format", user.timeFormat);
    text("week_numbering_system", user.weekNumbering);
    if (auto separator = optionalText(body, "decimal_separator")) {
        if (separator->size() != 1)
            throw invalidData("The decimal separator must be one character.");
        user.decimalSeparator = *separator;
    }
    if (auto day = optionalInteger(body, "first_day_of_week")) {
        if (*day < 0 || *day > 6)
            throw invalidData("The first day of the week must be 0 to 6.");
        user.firstDayOfWeek = *day;
    }
    if (auto allow = optionalFlag(body, "allow_collaboration"))
        user.allowCollaboration = *allow;
    call.db()
        .query("UPDATE users SET email = ?, name = ?, note = ?, language_code = ?, timezone = ?, date_format "
               "= ?, "
               "time_format = ?, week_numbering_system = ?, first_day_of_week = ?, decimal_separator = ?, "
               "allow_collaboration = ?, revision = revision + 1 WHERE id = ?")
        .bind(1, user.email)
        .bind(2, user.name)
        .bind(3, user.note)
        .bind(4, user.languageCode)
        .bind(5, user.timezone)
        .bind(6, user.dateFormat)
        .bind(7, user.timeFormat)
        .bind(8, user.weekNumbering)
        .bind(9, user.firstDayOfWeek)
        .bind(10, user.decimalSeparator)
        .bind(11, user.allowCollaboration ? 1 : 0)
        .bind(12, user.id)
        .run();
    transaction.commit();
    sendData(call.response, userJson(*loadUser(call.db(), call.userId)));
}

void Service::changePassword(Call& call)
{
    const Json body = call.objectBody();
    auto user = *loadUser(call.db(), call.userId);
    checkPassword(user, body);
    const auto password = optionalText(body, "password");
    if (!password || password->size() < kMinPasswordLength || password->size() > kMaxPasswordLength)
        throw invalidData("The new password must have 6 to 1024 characters.");
    const auto hash = hashPassword(*password, m_options.passwordCost);
    Transaction transaction(call.db(), Transaction::Kind::Write);
    call.db().query("UPDATE users SET password_hash = ? WHERE id = ?").bind(1, hash).bind(2, user.id).run();
    call.db().query("DELETE FROM tokens WHERE user_id = ?").bind(1, user.id).run();
    const auto token = issueToken(call.db(), user.id, call.claims.persistent, now(), m_secret);
    transaction.commit();
    sendData(call.response, {{"token", token}, {"user", userJson(user)}});
}

void Service::deleteUser(Call& call)
{
    const Json body = call.objectBody();
    auto user = *loadUser(call.db(), call.userId);
    checkPassword(user, body);
    Transaction transaction(call.db(), Transaction::Kind::Write);
    {
        auto row = call.db().query("SELECT 1 FROM schedules WHERE owner_id = ?");
        row.bind(1, user.id);
        if (row.step())
            throw forbiddenRequest("The account owns schedules: transfer or delete them first.");
    }
    call.db()
        .query("UPDATE schedules SET record_revision = record_revision + 1 WHERE id IN "
               "(SELECT schedule_id FROM collaborators WHERE user_id = ?)")
        .bind(1, user.id)
        .run();
    call.db().query("DELETE FROM collaborators WHERE user_id = ?").bind(1, user.id).run();
    call.db().query("DELETE FROM tokens WHERE user_id = ?").bind(1, user.id).run();
    call.db().query("DELETE FROM users WHERE id = ?").bind(1, user.id).run();
    transaction.commit();
    sendData(call.response, Json::object());
}

std::int64_t Service::addUser(const std::string& email, const std::string& name, const std::string& password)
{
    if (!plausibleEmail(email))
        throw invalidData("The e-mail address is not valid.");
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
        throw invalidData("The password must have 6 to 1024 characters.");
    const auto hash = hashPassword(password, m_options.passwordCost);
    auto c = m_database.acquire();
    Transaction transaction(*c, Transaction::Kind::Write);
    if (loadUserByEmail(*c, email))
        throw ApiError(409, "forbidden_duplicate", "An account with this e-mail address exists.");
    c->query("INSERT INTO users (email, name, password_hash) VALUES (?, ?, ?)")
        .bind(1, email)
        .bind(2, name)
        .bind(3, hash)
        .run();
    const auto id = c->lastInsertId();
    // Invitations sent to this address before the account existed now name it.
    c->query("UPDATE schedules SET record_revision = record_revision + 1 WHERE id IN "
             "(SELECT schedule_id FROM collaborators WHERE email = ? AND user_id IS NULL)")
        .bind(1, email)
        .run();
    c->query("UPDATE collaborators SET user_id = ? WHERE email = ? AND user_id IS NULL")
        .bind(1, id)
        .bind(2, email)
        .run();
    transaction.commit();
    return id;
}

std::vector<Service::Account> Service::listUsers()
{
    auto c = m_database.acquire();
    auto row = c->query("SELECT id, email, name FROM users ORDER BY id");
    std::vector<Account> accounts;
    while (row.step())
        accounts.push_back({row.getInt(0), row.getText(1), row.getText(2)});
    return accounts;
}

bool Service::userExists(const std::string& email)
{
    auto c = m_database.acquire();
    return loadUserByEmail(*c, email).has_value();
}

void Service::setPassword(const std::string& email, const std::string& password)
{
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
        throw invalidData("The password must have 6 to 1024 characters.");
    const auto hash = hashPassword(password, m_options.passwordCost);
    auto c = m_database.acquire();
    Transaction transaction(*c, Transaction::Kind::Write);
    auto user = loadUserByEmail(*c, email);
    if (!user)
        throw ApiError(404, "resource_not_found", "No account has this e-mail address.");
    c->query("UPDATE users SET password_hash = ? WHERE id = ?").bind(1, hash).bind(2, user->id).run();
    c->query("DELETE FROM tokens WHERE user_id = ?").bind(1, user->id).run();
    transaction.commit();
}

// ---- schedules -----------------------------------------------------------------

void Service::listSchedules(Call& call)
{
    const bool ownedOnly = call.flag("roso");
    RecordOptions options;
    options.collaboratorCount = call.flag("rscc");
    std::vector<std::string> apiIds;
    {
        auto row = call.db().query(
            "SELECT s.api_id FROM schedules s WHERE s.owner_id = ?1 OR (?2 = 0 AND EXISTS "
            "(SELECT 1 FROM collaborators c WHERE c.schedule_id = s.id AND c.user_id = ?1)) ORDER BY s.id");
        row.bind(1, call.userId).bind(2, ownedOnly ? 1 : 0);
        while (row.step())
            apiIds.push_back(row.getText(0));
    }
    Json list = Json::array();
    for (const auto& apiId : apiIds) {
        auto schedule = loadSchedule(call.db(), apiId);
        auto own = collaboratorOfUser(call.db(), schedule->id, call.userId);
        list.push_back(scheduleJson(call.db(), *schedule, own ? &*own : nullptr, options));
    }
    sendData(call.response, list);
}

void Service::readSchedule(Call& call, const std::string& apiId)
{
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::OwnerMay);
    RecordOptions options{call.flag("rscc"), call.flag("rsrc"), call.flag("rshd")};
    const auto role = roleOf(call.db(), access);
    sendData(call.response, scheduleJson(call.db(), access.schedule, &access.own, options, &role));
}

std::string Service::insertSchedule(Connection& c, std::int64_t ownerId, const NewSchedule& schedule)
{
    auto owner = loadUser(c, ownerId);
    if (!owner)
        throw invalidData("The owner does not exist.");
    if (schedule.name.empty())
        throw missingData("The schedule needs a name.");
    if (nameTaken(c, ownerId, schedule.name, -1))
        throw ApiError(409, "forbidden_duplicate", "The owner already has a schedule with this name.");
    const std::string apiId = randomToken(16);
    c.query("INSERT INTO schedules (api_id, owner_id, name, description, active, change_log, language_code) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(1, apiId)
        .bind(2, ownerId)
        .bind(3, schedule.name)
        .bind(4, schedule.description)
        .bind(5, schedule.active ? 1 : 0)
        .bind(6, schedule.changeLog ? 1 : 0)
        .bind(7, schedule.languageCode)
        .run();
    const auto scheduleId = c.lastInsertId();
    c.query(
         "INSERT INTO collaborators (schedule_id, email, user_id, admin, rights) VALUES (?, ?, ?, 1, 'full')")
        .bind(1, scheduleId)
        .bind(2, owner->email)
        .bind(3, ownerId)
        .run();
    if (schedule.sample)
        importSampleData(c, scheduleId, *schedule.sample);
    return apiId;
}

void Service::importSampleData(Connection& c, std::int64_t scheduleId, const SampleData& sample)
{
    std::int64_t revision = 0;
    {
        auto row = c.query("SELECT data_revision FROM schedules WHERE id = ?");
        row.bind(1, scheduleId);
        if (!row.step())
            throw scheduleNotFound();
        revision = row.getInt(0) + 1;
    }
    vm::bench::GeneratorOptions options;
    options.employees = sample.employees;
    options.days = sample.days;
    options.firstYear = sample.firstYear;
    vm::bench::generateSchedule(options, [&](std::string_view key, const Json& item) {
        importItem(c, scheduleId, *dataTypeByKey(key), item, revision);
    });
    c.query("UPDATE schedules SET data_revision = ? WHERE id = ?")
        .bind(1, revision)
        .bind(2, scheduleId)
        .run();
}

std::string Service::createSchedule(std::int64_t ownerId, const std::string& name,
                                    const std::string& description, std::optional<SampleData> sample)
{
    auto c = m_database.acquire();
    Transaction transaction(*c, Transaction::Kind::Write);
    NewSchedule schedule;
    schedule.name = name;
    schedule.description = description;
    schedule.sample = sample;
    const auto apiId = insertSchedule(*c, ownerId, schedule);
    transaction.commit();
    return apiId;
}

void Service::fillWithSampleData(const std::string& apiId, int employees, int days, int firstYear)
{
    auto c = m_database.acquire();
    Transaction transaction(*c, Transaction::Kind::Write);
    auto schedule = loadSchedule(*c, apiId);
    if (!schedule)
        throw scheduleNotFound();
    importSampleData(*c, schedule->id, SampleData{employees, days, firstYear});
    transaction.commit();
}

void Service::createScheduleEndpoint(Call& call)
{
    const Json body = call.objectBody();
    refuseSelfHosted(body);
    NewSchedule schedule;
    schedule.name = optionalText(body, "name").value_or("");
    schedule.description = optionalText(body, "description").value_or("");
    schedule.active = optionalFlag(body, "active").value_or(true);
    schedule.changeLog = optionalFlag(body, "change_log").value_or(false);
    schedule.languageCode = optionalText(body, "language_code").value_or("");
    if (optionalFlag(body, "sample_data").value_or(false)) {
        std::time_t t = static_cast<std::time_t>(now());
        std::tm parts{};
        gmtime_r(&t, &parts);
        schedule.sample = SampleData{20, 365, parts.tm_year + 1900};
    }
    // The record, its flags and its sample data are one transaction: a
    // failure leaves nothing behind, and a retry works.
    Transaction transaction(call.db(), Transaction::Kind::Write);
    const auto apiId = insertSchedule(call.db(), call.userId, schedule);
    transaction.commit();
    auto created = loadSchedule(call.db(), apiId);
    auto own = collaboratorOfUser(call.db(), created->id, call.userId);
    sendData(call.response, scheduleJson(call.db(), *created, &*own));
}

void Service::updateSchedule(Call& call, const std::string& apiId)
{
    const Json body = call.objectBody();
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::OwnerMay);
    requireOwner(access);
    refuseSelfHosted(body);
    auto& s = access.schedule;
    if (auto name = optionalText(body, "name")) {
        if (name->empty())
            throw missingData("The schedule needs a name.");
        if (nameTaken(call.db(), s.ownerId, *name, s.id))
            throw ApiError(409, "forbidden_duplicate", "The owner already has a schedule with this name.");
        s.name = *name;
    }
    if (auto description = optionalText(body, "description"))
        s.description = *description;
    if (auto active = optionalFlag(body, "active"))
        s.active = *active;
    if (auto changeLog = optionalFlag(body, "change_log"))
        s.changeLog = *changeLog;
    call.db()
        .query("UPDATE schedules SET name = ?, description = ?, active = ?, change_log = ?, "
               "record_revision = record_revision + 1 WHERE id = ?")
        .bind(1, s.name)
        .bind(2, s.description)
        .bind(3, s.active ? 1 : 0)
        .bind(4, s.changeLog ? 1 : 0)
        .bind(5, s.id)
        .run();
    transaction.commit();
    auto schedule = loadSchedule(call.db(), apiId);
    sendData(call.response, scheduleJson(call.db(), *schedule, &access.own));
}

void Service::deleteSchedule(Call& call, const std::string& apiId)
{
    const Json body = call.objectBody();
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwner(access);
    checkPassword(*loadUser(call.db(), call.userId), body);
    Transaction transaction(call.db(), Transaction::Kind::Write);
    call.db().query("DELETE FROM schedules WHERE id = ?").bind(1, access.schedule.id).run();
    transaction.commit();
    sendData(call.response, Json::object());
}

void Service::transferSchedule(Call& call, const std::string& apiId)
{
    const Json body = call.objectBody();
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwner(access);
    const auto caller = *loadUser(call.db(), call.userId);
    checkPassword(caller, body);
    const auto email = optionalText(body, "email");
    if (!email || email->empty())
        throw missingData("The new owner's e-mail address is missing.");
    const bool keepFormerOwner = optionalFlag(body, "keep_current_owner_as_collaborator").value_or(false);
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto target = loadUserByEmail(call.db(), *email);
    if (!target)
        throw ApiError(404, "referenced_resource_not_found", "No account has this e-mail address.");
    if (target->id == caller.id) {
        sendData(call.response, Json::object());
        return;
    }
    if (target->blocked)
        throw ApiError(403, "email_address_blocked", "The new owner's account is blocked.");
    if (!target->allowCollaboration)
        throw ApiError(403, "collaboration_refused", "The new owner does not accept collaboration.");
    if (nameTaken(call.db(), target->id, access.schedule.name, access.schedule.id))
        throw invalidData("The new owner already has a schedule with this name.");
    const auto scheduleId = access.schedule.id;
    if (auto existing = collaboratorOfUser(call.db(), scheduleId, target->id)) {
        call.db()
            .query("UPDATE collaborators SET admin = 1, rights = 'full' WHERE id = ?")
            .bind(1, existing->id)
            .run();
    } else {
        call.db()
            .query("DELETE FROM collaborators WHERE schedule_id = ? AND email = ? AND user_id IS NULL")
            .bind(1, scheduleId)
            .bind(2, target->email)
            .run();
        call.db()
            .query("INSERT INTO collaborators (schedule_id, email, user_id, admin, rights) VALUES (?, ?, ?, "
                   "1, 'full')")
            .bind(1, scheduleId)
            .bind(2, target->email)
            .bind(3, target->id)
            .run();
    }
    if (!keepFormerOwner)
        call.db().query("DELETE FROM collaborators WHERE id = ?").bind(1, access.own.id).run();
    call.db()
        .query("UPDATE schedules SET owner_id = ? WHERE id = ?")
        .bind(1, target->id)
        .bind(2, scheduleId)
        .run();
    bumpRecordRevision(call.db(), scheduleId);
    transaction.commit();
    sendData(call.response, Json::object());
}

// ---- collaborators ---------------------------------------------------------------

void Service::listCollaborators(Call& call, const std::string& apiId)
{
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwnerOrAdmin(access);
    const bool registered = call.flag("reg");
    const bool unregistered = call.flag("ureg");
    auto row = call.db().query(std::string(kCollaboratorColumns) + "WHERE schedule_id = ? ORDER BY id");
    row.bind(1, access.schedule.id);
    Json list = Json::array();
    for (const auto& collaborator : readCollaborators(row)) {
        if ((registered && !collaborator.userId) || (unregistered && collaborator.userId))
            continue;
        list.push_back(collaboratorJson(call.db(), collaborator, access.schedule));
    }
    if (call.flag("rcu"))
        sendData(call.response,
                 {{"collaborators", list}, {"user", userJson(*loadUser(call.db(), call.userId))}});
    else
        sendData(call.response, list);
}

void Service::addCollaborators(Call& call, const std::string& apiId)
{
    const Json body = call.body();
    if (!body.is_array())
        throw invalidData("The invitations must be a JSON array.");
    if (body.size() > kMaxInvitations)
        throw invalidData("At most 100 addresses can be invited at once.");
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwnerOrAdmin(access);
    std::set<std::string> seen;
    std::vector<std::int64_t> added;
    for (const auto& invitation : body) {
        if (!invitation.is_object())
            throw invalidData("Every invitation must be a JSON object.");
        const auto email = optionalText(invitation, "email");
        if (!email || !plausibleEmail(*email))
            throw invalidData("An invitation has no valid e-mail address.");
        const auto rights = optionalText(invitation, "initial_user_rights").value_or("");
        if (!rightsFromText(rights))
            throw invalidData("The rights of an invitation must be full, read-only or restricted.");
        const bool admin = optionalFlag(invitation, "admin").value_or(false);
        if (admin && !access.isOwner)
            throw missingRights("Only the owner may make a collaborator an admin.");
        if (!seen.insert(lowerCase(*email)).second)
            throw ApiError(409, "forbidden_duplicate", "An address appears twice in the invitations.");
        {
            auto row = call.db().query(
                "SELECT 1 FROM collaborators WHERE schedule_id = ? AND email = ? COLLATE NOCASE "
                "UNION SELECT 1 FROM collaborators c JOIN users u ON u.id = c.user_id "
                "WHERE c.schedule_id = ? AND u.email = ? COLLATE NOCASE");
            row.bind(1, access.schedule.id).bind(2, *email).bind(3, access.schedule.id).bind(4, *email);
            if (row.step())
                throw ApiError(409, "forbidden_duplicate",
                               "The address already is a collaborator of the schedule.");
        }
        auto account = loadUserByEmail(call.db(), *email);
        if (account && !account->allowCollaboration)
            throw ApiError(403, "collaboration_refused", "The account does not accept collaboration.");
        auto insert = call.db().query("INSERT INTO collaborators (schedule_id, email, user_id, note, admin, "
                                      "rights) VALUES (?, ?, ?, ?, ?, ?)");
        insert.bind(1, access.schedule.id).bind(2, account ? account->email : *email);
        if (account)
            insert.bind(3, account->id);
        else
            insert.bindNull(3);
        insert.bind(4, optionalText(invitation, "note").value_or(""))
            .bind(5, admin ? 1 : 0)
            .bind(6, rights)
            .run();
        added.push_back(call.db().lastInsertId());
    }
    bumpRecordRevision(call.db(), access.schedule.id);
    transaction.commit();
    Json list = Json::array();
    for (auto id : added)
        list.push_back(collaboratorJson(call.db(), *loadCollaborator(call.db(), access.schedule.id, id),
                                        access.schedule));
    sendData(call.response, list);
}

void Service::updateCollaborator(Call& call, const std::string& apiId, std::int64_t collaboratorId)
{
    const Json body = call.objectBody();
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwnerOrAdmin(access);
    auto target = loadCollaborator(call.db(), access.schedule.id, collaboratorId);
    if (!target)
        throw resourceNotFound("There is no such collaborator.");
    if (auto admin = optionalFlag(body, "admin")) {
        if (!access.isOwner)
            throw missingRights("Only the owner may change the admin flag.");
        const bool ownerRecord = target->userId && *target->userId == access.schedule.ownerId;
        if (ownerRecord && !*admin)
            throw forbiddenRequest("The owner's record stays admin.");
        target->admin = *admin;
    }
    if (auto note = optionalText(body, "note"))
        target->note = *note;
    call.db()
        .query("UPDATE collaborators SET admin = ?, note = ? WHERE id = ?")
        .bind(1, target->admin ? 1 : 0)
        .bind(2, target->note)
        .bind(3, target->id)
        .run();
    bumpRecordRevision(call.db(), access.schedule.id);
    transaction.commit();
    sendData(call.response, collaboratorJson(call.db(), *target, access.schedule));
}

void Service::leaveSchedule(Call& call, const std::string& apiId, std::int64_t collaboratorId)
{
    const Json body = call.objectBody();
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    if (!loadCollaborator(call.db(), access.schedule.id, collaboratorId))
        throw resourceNotFound("There is no such collaborator.");
    if (collaboratorId != access.own.id)
        throw forbiddenRequest("Only the own collaborator record can be left.");
    if (access.isOwner)
        throw forbiddenRequest("The owner cannot leave the own schedule.");
    checkPassword(*loadUser(call.db(), call.userId), body);
    Transaction transaction(call.db(), Transaction::Kind::Write);
    call.db().query("DELETE FROM collaborators WHERE id = ?").bind(1, collaboratorId).run();
    bumpRecordRevision(call.db(), access.schedule.id);
    transaction.commit();
    sendData(call.response, Json::object());
}

void Service::removeCollaborator(Call& call, const std::string& apiId)
{
    const Json body = call.objectBody();
    auto ids = body.find("id");
    if (ids == body.end() || !ids->is_array() || ids->empty() ||
        !std::all_of(ids->begin(), ids->end(), [](const Json& id) { return id.is_number_integer(); }))
        throw invalidData("The body must be {\"id\": [collaborator id]}.");
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwnerOrAdmin(access);
    for (const auto& id : *ids) {
        auto target = loadCollaborator(call.db(), access.schedule.id, id.get<std::int64_t>());
        if (!target)
            throw resourceNotFound("There is no such collaborator.");
        if (target->userId && *target->userId == access.schedule.ownerId)
            throw forbiddenRequest("The owner's record cannot be removed.");
        call.db().query("DELETE FROM collaborators WHERE id = ?").bind(1, target->id).run();
    }
    bumpRecordRevision(call.db(), access.schedule.id);
    transaction.commit();
    sendData(call.response, Json::object());
}

// ---- schedule data -----------------------------------------------------------------

namespace {

// The client's view of its role must match the role the service enforces.
void checkRole(const Json& query, const CallerRole& role)
{
    const auto changed = [] {
        return ApiError(409, "user_role_changed", "The user's role in the schedule changed.");
    };
    if (auto admin = query.find("admin"); admin != query.end()) {
        const auto value = readInteger(*admin);
        if (value && (*value != 0) != role.ownerOrAdmin)
            throw changed();
    }
    if (auto rights = query.find("rights"); rights != query.end() && rights->is_string() &&
                                            !rights->get_ref<const std::string&>().empty() &&
                                            rights->get_ref<const std::string&>() != rightsText(role.rights))
        throw changed();
    if (role.rights != Rights::Restricted || !role.view)
        return;
    std::map<int, std::set<std::int64_t>> claimed;
    if (auto lists = query.find("restricted_access"); lists != query.end() && lists->is_object()) {
        for (const auto& [level, ids] : lists->items()) {
            const int number = level == "read-and-write" ? 2 : level == "read-only" ? 1 : 0;
            if (number == 0 || !ids.is_array())
                continue;
            for (const auto& id : ids)
                if (auto value = readInteger(id))
                    claimed[number].insert(*value);
        }
    }
    std::map<int, std::set<std::int64_t>> actual;
    for (const auto& [employee, level] : role.view->employeeLevels)
        actual[level].insert(employee);
    if (claimed[1] != actual[1] || claimed[2] != actual[2])
        throw changed();
}

std::int64_t checkMarkers(const Json& query, const ScheduleRow& s, const UserRow& user)
{
    const auto restored = [] {
        return ApiError(409, "schedule_restored", "The schedule was restored; open it again.");
    };
    const auto adb = parseMarker(query, "tsadb");
    const auto sdb = parseMarker(query, "tssdb");
    if (!adb || !sdb)
        throw restored();
    for (const auto& marker : {*adb, *sdb}) {
        if (marker.epoch > s.epoch)
            throw restored();
        if (marker.epoch < s.epoch) {
            if (s.epochByPurge)
                throw ApiError(409, "schedule_purged", "The schedule was purged; open it again.");
            throw restored();
        }
    }
    if (adb->revision > s.recordRevision + user.revision || sdb->revision > s.dataRevision ||
        sdb->revision < s.keptDeletionsFrom)
        throw restored();
    return sdb->revision;
}

} // namespace

void Service::scheduleData(Call& call, const std::string& apiId)
{
    const bool post = call.method == "POST";
    const Json body = call.objectBody();
    const bool incremental = post || !body.empty();
    std::optional<std::int64_t> since;
    ChangeOutcome outcome;
    {
        Transaction transaction(call.db(), post ? Transaction::Kind::Write : Transaction::Kind::Read);
        auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay, incremental);
        if (incremental) {
            auto query = body.find("update_query");
            if (query == body.end() || !query->is_object())
                throw missingData("The update query is missing.");
            since = checkMarkers(*query, access.schedule, *loadUser(call.db(), call.userId));
            const auto role = roleOf(call.db(), access);
            checkRole(*query, role);
            if (role.rights == Rights::Restricted && restrictionsChangedSince(call.db(), role, *since))
                throw ApiError(409, "user_role_changed", "The user's accesses in the schedule changed.");
            if (auto data = body.find("schedule_data"); post && data != body.end() && !data->is_null())
                outcome = applyChanges(call.db(), role, *data, now());
        }
        transaction.commit();
    }
    // The answer is built after the change, from one consistent snapshot.
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay, incremental);
    DocumentStream::Params params;
    params.caller = roleOf(call.db(), access);
    params.sinceRevision = since;
    params.requested = std::move(outcome.requested);
    const auto user = *loadUser(call.db(), call.userId);
    params.userJson = dumpJson(userJson(user));
    params.scheduleJson = dumpJson(scheduleJson(call.db(), access.schedule, &access.own));
    params.epoch = access.schedule.epoch;
    params.adbMarker = adbMarker(access.schedule, user);
    auto pending = pendingNotification(call.claims.tokenId);
    if (pending)
        params.notificationJson = dumpJson(pending->body);
    auto stream = std::make_shared<DocumentStream>(m_database, std::move(params));
    call.response.status = 200;
    call.response.setHeader("QMT-Status", "success");
    call.response.setHeader("QMT-JSON-Sorted", "1");
    call.response.contentType = "application/json; charset=utf-8";
    call.response.stream = [stream](std::string& piece) { return stream->next(piece); };
    if (pending)
        deliverWith(call.response, std::move(*pending));
}

} // namespace vm::server
