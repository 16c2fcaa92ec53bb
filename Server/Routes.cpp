/*
 * Maps HTTP requests to handlers and turns whatever a handler throws into an answer. A table of
 * method and path pattern drives it: `bodyLimit` and `admit` look a request up to judge it before
 * its handler runs, `handle` looks it up to run it. `handle` decides where the work happens:
 * requests that touch a schedule on a self-hosted server go to the outbound pool, the others
 * straight to `handleHere`, which logs in, calls the handler and adds the notification. An answer
 * may be made later through `response.deferred`, so the request object has to outlive the call
 * that returned the response.
 */
#include "Endpoints.h"

#include <limits>
#include <malloc.h>

namespace vm::server {

using namespace endpoints;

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

// A body of this size or more (a change document, a restore slice) leaves
// the memory that read it to the system once its request is answered.
constexpr std::size_t kLargeBodyBytes = 8 * 1024 * 1024;

// The segments are views into `path`, so they are valid only as long as its text. Empty segments
// are dropped: "/v1//login/" gives "v1" and "login", the same as "/v1/login", and "/" gives none.
std::vector<std::string_view> pathSegments(std::string_view path)
{
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto segment = path.substr(0, slash);
        if (!segment.empty())
            segments.push_back(segment);
        // Without a slash `segment` was the whole rest already; going on would compute `npos + 1`,
        // which is 0, and read the same segment forever.
        if (slash == std::string_view::npos)
            break;
        path = path.substr(slash + 1);
    }
    return segments;
}

// Compares segment by segment; "{}" takes any one segment. The pattern "/v1/schedules/{}/data"
// against "/v1/schedules/abc/data" has four segments on both sides and yields the one parameter
// "abc". Pass null for `parameters` when only the yes or no counts.
bool matches(std::string_view pattern, const std::vector<std::string_view>& segments,
             std::vector<std::string>* parameters)
{
    const auto parts = pathSegments(pattern);
    if (parts.size() != segments.size())
        return false;
    // Collected apart and handed over only on a full match, so that a pattern failing at a later
    // segment leaves the caller's parameters untouched while `findRoute` tries the next.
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

// Decides how an unknown path is answered: below "v1" with the API's error after a login,
// elsewhere with a plain 404.
bool isApiPath(const std::vector<std::string_view>& segments)
{
    return !segments.empty() && segments.front() == "v1";
}

void sendPage(HttpResponse& response, std::string body, const char* type)
{
    response.status = 200;
    response.contentType = type;
    response.body = std::move(body);
}

} // namespace

// Builds the table that `findRoute` and `bodyLimit` search from the top, where the first match
// wins. No two entries match the same request at present; a literal segment added beside a "{}" of
// the same method and length would have to stand first. In patterns starting with
// "/v1/schedules/{}" the first "{}" must be the schedule's API id, because `selfHostedServerOf`
// and the guard check in `admit` take the first parameter as that, and `selfHostedServerOf`
// compares the pattern's text itself.
std::vector<Service::Route> Service::buildRoutes()
{
    constexpr auto None = Login::None;
    constexpr auto Required = Login::Required;
    // Shared by the three account pages. It reads nothing from the store, yet `handleHere`
    // acquires a connection before calling it, so these pages fail as well while the store is out
    // of reach.
    const auto accountsPage = [](Service&, Call& call) {
        sendPage(call.response,
                 "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Velmora</title></head>"
                 "<body><p>Accounts of this schedule service are managed by its administrator "
                 "with the service's command line.</p></body></html>",
                 "text/html; charset=utf-8");
    };
    // Serves two routes that run in different places: with a schedule id in the path, `handle`
    // finds the schedule's server and moves the request to the outbound pool; without one,
    // `selfHostedServerOf` matches neither of its cases and the request starts in `handleHere`.
    const auto testConnection = [](Service& s, Call& call) { s.testConnection(call); };
    return {
        {"GET", "/version", None, kAccountBody, Kind::Page,
         [](Service& s, Call& call) {
             // One read of the store, so that the version stands for a
             // service that can answer: a store gone or unreadable fails here.
             call.db().query("SELECT version FROM schema_version").run();
             // Reached only if the query did not throw; a failure leaves through the page branch
             // of `handleHere`, which puts the error's status in the status line.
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
             // One route, two operations: the mere presence of "password" selects the password
             // change, whatever other members the body has.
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
         [](Service& s, Call& c) { s.scheduleData(c, c.parameter(0)); }, Guard::Collaborator},
        {"POST", "/v1/schedules/{}/data", Required, kDocumentBody, Kind::Api,
         [](Service& s, Call& c) { s.scheduleData(c, c.parameter(0)); }, Guard::Collaborator},
        // collaborators
        {"GET", "/v1/schedules/{}/collaborators", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.listCollaborators(c, c.parameter(0)); }},
        {"POST", "/v1/schedules/{}/collaborators", Required, kInvitationsBody, Kind::Api,
         [](Service& s, Call& c) { s.addCollaborators(c, c.parameter(0)); }},
        {"DELETE", "/v1/schedules/{}/collaborators", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.removeCollaborator(c, c.parameter(0)); }},
        {"PUT", "/v1/schedules/{}/collaborators/{}", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) {
             // The id is parsed as an argument, so a malformed one is answered as not found before
             // `updateCollaborator` begins.
             s.updateCollaborator(c, c.parameter(0), collaboratorId(c.parameter(1)));
         }},
        {"DELETE", "/v1/schedules/{}/collaborators/{}", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.leaveSchedule(c, c.parameter(0), collaboratorId(c.parameter(1))); }},
        {"PUT", "/v1/schedules/{}/collaborators", Required, kInvitationsBody, Kind::Api,
         [](Service& s, Call& c) { s.updateCollaborators(c, c.parameter(0)); }},
        {"PUT", "/v1/schedules/{}/purge", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.purgeSchedule(c, c.parameter(0)); }},
        {"GET", "/v1/schedules/{}/change-log", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.readChangeLog(c, c.parameter(0)); }},
        // restores: start, slices staged under the restore's id, finish
        {"POST", "/v1/schedules/{}/restore/start", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.startRestore(c, c.parameter(0)); }},
        {"POST", "/v1/schedules/{}/restore/{}/data", Required, kDocumentBody, Kind::Api,
         [](Service& s, Call& c) { s.uploadRestoreSlice(c, c.parameter(0), c.parameter(1)); },
         Guard::OwnerOrAdmin},
        {"POST", "/v1/schedules/{}/restore/{}/finish", Required, kRecordBody, Kind::Api,
         [](Service& s, Call& c) { s.finishRestore(c, c.parameter(0), c.parameter(1)); }},
    };
}

// Parses a path segment as a collaborator's id, with one answer for every bad form. "12x" converts
// 2 of 3 characters and is refused, "-5" is negative, and text without digits or a number too
// large makes `stoll` throw before `id` is assigned, so it keeps its -1.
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

// Returns null when nothing matches. On a match it also fills `request.pathParameters`, which the
// handlers, the guard check and `selfHostedServerOf` read, so it has to run before them. The
// pointer leads into `m_routes` and holds as long as that table is not changed.
const Service::Route* Service::findRoute(HttpRequest& request) const
{
    const auto segments = pathSegments(request.path);
    for (const auto& route : m_routes)
        if (request.method == route.method && matches(route.pattern, segments, &request.pathParameters))
            return &route;
    return nullptr;
}

// Leaves the request as it is, hence the null parameters. A request that matches no route gets the
// smallest limit, 8 KiB, since its body is of no use to anyone.
std::size_t Service::bodyLimit(const HttpRequest& request) const
{
    const auto segments = pathSegments(request.path);
    for (const auto& route : m_routes)
        if (request.method == route.method && matches(route.pattern, segments, nullptr))
            return route.bodyLimit;
    return kAccountBody;
}

// Names the self-hosted server a request will wait for as "address:port", or returns "" when there
// is none. `handle` builds the pool's key from it, so requests for the same server have to yield
// the same text.
std::string Service::selfHostedServerOf(HttpRequest& request, const Route& route)
{
    const std::string_view pattern = route.pattern;
    try {
        // Tests the route's pattern and not the request's path, so the literal
        // "/v1/schedules/test-connection" is not taken for a schedule with that id.
        if (pattern.rfind("/v1/schedules/{}", 0) == 0 && !request.pathParameters.empty()) {
            const auto& apiId = request.pathParameters.front();
            if (!validApiId(apiId))
                return {};
            // The connection goes back when this function returns, before `handleHere` acquires
            // one of its own for the same request.
            auto c = m_database.acquire();
            auto schedule = loadSchedule(*c, apiId);
            if (!schedule || !schedule->selfHosted())
                return {};
            return schedule->server.address + ":" + std::to_string(schedule->server.port);
        }
        // A schedule being created has no record yet, so its server can only come from the body.
        // Parsing without exceptions turns malformed JSON into a value that is no object, which
        // ends as "no server" and leaves the refusal to the handler.
        if (pattern == "/v1/schedules" && route.method == std::string_view("POST")) {
            const auto body = Json::parse(request.body, nullptr, false);
            if (!body.is_object())
                return {};
            const auto address = optionalText(body, "sh_server_address").value_or("");
            if (address.empty())
                return {};
            // 3306 is the usual port of MariaDB and MySQL. A body that omits the port and one that
            // gives 3306 thus share one key.
            const auto port = optionalInteger(body, "sh_server_port").value_or(3306);
            return address + ":" + std::to_string(port);
        }
    } catch (const std::exception&) {
        // The request itself meets the failure again and answers it.
    }
    return {};
}

// Returns nothing when the request may go on, otherwise the finished refusal. `handleHere` repeats
// the login, so a request admitted here is still authenticated when it runs.
std::optional<HttpResponse> Service::admit(HttpRequest& request)
{
    const Route* route = findRoute(request);
    const auto segments = pathSegments(request.path);
    if (!route && !isApiPath(segments)) {
        HttpResponse response;
        response.status = 404;
        response.body = "Not found.\n";
        return response;
    }
    const bool loginRoute = segments.size() == 2 && segments[1] == "login";
    // A known route goes by its own login flag. Among unknown API paths only "/v1/login" with
    // another method passes without a login; `handleHere` then answers that there is no such
    // resource.
    if (route ? route->login != Login::Required : loginRoute)
        return std::nullopt;
    HttpResponse response;
    response.setHeader("QMT-Server-Version", m_options.version);
    try {
        Call call{request, response, request.method, m_database.acquire(), -1, {}, nullptr, {}, {}};
        authenticate(call);
        // Thrown after `authenticate`, so that a caller without a login gets the login's failure
        // and does not learn which API paths exist.
        if (!route)
            throw resourceNotFound("There is no such resource.");
        // `pathParameters.front()` below needs at least one "{}" in the pattern; a guard may be
        // set only on such routes.
        if (route->guard != Guard::None) {
            // Read as the handler reads it: a client that sends a body has the schedule open.
            const auto access = openSchedule(call.db(), request.pathParameters.front(), call.userId,
                                             Inactive::NobodyMay, true);
            if (route->guard == Guard::OwnerOrAdmin)
                requireOwnerOrAdmin(access);
        }
        return std::nullopt;
    } catch (...) {
        // The returned status is left unused, as for the API routes in `handleHere`: the error
        // travels in the body that `sendError` writes.
        answerFailure(request, response);
    }
    return response;
}

// Answers 503 and asks the client to wait 10 seconds; the request itself is not looked at.
HttpResponse Service::overloaded(const HttpRequest&)
{
    auto response = errorAnswer(
        ApiError(503, "server_maintenance", "The service is receiving too many uploads at once; try again shortly."));
    response.setHeader("Retry-After", "10");
    return response;
}

HttpResponse Service::errorAnswer(const ApiError& error) const
{
    HttpResponse response;
    response.setHeader("QMT-Server-Version", m_options.version);
    sendError(response, error);
    return response;
}

// Call it only inside a `catch` block: it rethrows the exception being handled to sort it by type,
// and without one `throw;` ends the process. The general `std::exception` has to stay last, or it
// would take the specific cases. It writes the error into `response` and returns the status, which
// the caller may put in the status line.
int Service::answerFailure(const HttpRequest& request, HttpResponse& response)
{
    const auto answer = [&response](const ApiError& error) {
        sendError(response, error);
        return error.status();
    };
    try {
        throw;
    } catch (const ApiError& error) {
        return answer(error);
    } catch (const SelfHostedError& error) {
        // The customer's server failed, not this service: the caller learns why.
        std::fprintf(stderr, "self-hosted server failed on %s %s: %s\n", request.method.c_str(),
                     request.path.c_str(), error.what());
        return answer(selfHostedFailure(error.what()));
    } catch (const StoreUnavailable& error) {
        // Nothing was done; the client may try again shortly.
        std::fprintf(stderr, "store unavailable on %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                     error.what());
        response.setHeader("Retry-After", "10");
        return answer(ApiError(503, "server_maintenance",
                               "The service cannot reach its database at the moment; try again shortly."));
    } catch (const std::exception& error) {
        // The exception's text goes to the log only; the client gets a general message without
        // internals.
        std::fprintf(stderr, "internal error on %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                     error.what());
        return answer(ApiError(500, "server_error", "The service failed to handle the request."));
    }
}

// Makes the answer on a thread of `pool`. Nothing is queued yet when this returns: the job is
// submitted once `deferred` is called. By then `call`, a local of `handleHere`, is gone, so only
// the address of its request is captured; `work` must not refer to `call` either, and the request
// and the pool must live until the answer is given.
void Service::answerLater(Call& call, JobPool& pool, const std::string& key, std::size_t perKey,
                          std::function<void(HttpResponse&)> work, ApiError refusal,
                          std::function<void()> onRefused)
{
    HttpResponse base;
    base.setHeader("QMT-Server-Version", m_options.version);
    call.response.deferred = [this, &pool, key, perKey, work = std::move(work), refusal = std::move(refusal),
                              onRefused = std::move(onRefused), base,
                              request = &call.request](std::function<void(HttpResponse)> done) {
        // Shared, because both the job and the refusal need the same callback and only one of them
        // will be the one to answer.
        auto answer = std::make_shared<std::function<void(HttpResponse)>>(std::move(done));
        // Used in two places: handed to the pool along with the job, and called below when the
        // pool does not take the job at all. `onRefused` runs first, so that whatever the caller
        // set aside for the work is released before the client hears of the refusal.
        auto refuse = [base, refusal, answer, onRefused] {
            if (onRefused)
                onRefused();
            HttpResponse response = base;
            sendError(response, refusal);
            (*answer)(std::move(response));
        };
        const bool queued = pool.submit(
            key, perKey,
            [this, base, work, answer, request] {
                HttpResponse response = base;
                try {
                    work(response);
                } catch (...) {
                    // Starts over from the bare headers, so that nothing `work` wrote before it
                    // threw is mixed into the error.
                    response = base;
                    answerFailure(*request, response);
                }
                (*answer)(std::move(response));
            },
            refuse);
        if (!queued)
            refuse();
    };
}

// Entry point for a request. It either returns the finished response or one that holds only
// `deferred`, and in that case `request`, captured by reference, must stay alive until `done` has
// been called.
HttpResponse Service::handle(HttpRequest& request)
{
    const Route* route = findRoute(request);
    // Pages and unknown paths belong to no schedule and skip the lookup.
    const std::string server =
        route && route->kind == Kind::Api ? selfHostedServerOf(request, *route) : std::string();
    if (server.empty())
        return handleHere(request);
    // Everything of this request may wait on the schedule's server: it runs
    // on the threads of outbound waits, at most a few at once per server.
    HttpResponse response;
    // The key groups requests by server: "host:3306" becomes "server:host:3306". The limit per key
    // keeps one slow server from filling the pool's queue with its requests.
    response.deferred = [this, &request, key = "server:" + server](std::function<void(HttpResponse)> done) {
        auto answer = std::make_shared<std::function<void(HttpResponse)>>(std::move(done));
        auto refuse = [this, answer](const char* why) { (*answer)(errorAnswer(selfHostedFailure(why))); };
        const bool queued = m_outboundPool->submit(
            key, m_options.selfHostedWaitingPerServer,
            [this, &request, key, answer] {
                // Runs the whole request, login included, on the outbound thread.
                auto response = handleHere(request);
                if (response.deferred) {
                    // A wait of its own (a connection test): answered from there.
                    auto later = std::move(response.deferred);
                    try {
                        later([answer](HttpResponse made) { (*answer)(std::move(made)); });
                    } catch (const std::exception&) {
                        (*answer)(errorAnswer(
                            ApiError(500, "server_error", "The service failed to handle the request.")));
                    }
                    // `later` has taken over the answer; going on would call `answer` a second
                    // time.
                    return;
                }
                // A streamed body is produced after this job has ended, so its jobs are sent back
                // to the same pool under the same key, where waiting on the server belongs.
                if (response.stream)
                    response.streamExecutor = [this, key](std::function<void()> job) {
                        m_outboundPool->submitAdmitted(key, std::move(job));
                        return true;
                    };
                (*answer)(std::move(response));
            },
            [refuse] { refuse("the schedule's server is slow to answer the requests before this one"); });
        if (!queued)
            refuse("too many requests wait for the schedule's server");
    };
    return response;
}

// Runs the request on the calling thread, either the caller of `handle` or one of the outbound
// pool. Failures of the login and the handler become answers here, so neither caller has to tell
// them apart.
HttpResponse Service::handleHere(HttpRequest& request)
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
        // A page needs the store as the API does: while it cannot be
        // reached, a monitor that asks for /version is told so, as every
        // /v1 request is, and in the status line too (503), which is what
        // a monitor reads (`curl --fail`). Pages are read by browsers and
        // monitors, not by the client's envelope reader, which needs 200.
        try {
            Call call{request, response, request.method, m_database.acquire(), -1, {}, nullptr, {}, {}};
            route->handler(*this, call);
        } catch (...) {
            // Drops what the handler had set, its content type and body among it, before the error
            // is written.
            response = HttpResponse();
            response.setHeader("QMT-Server-Version", m_options.version);
            response.status = answerFailure(request, response);
        }
        return response;
    }
    response.setHeader("QMT-Server-Version", m_options.version);
    // Declared outside the `try` because `call`, which fills it through a pointer, ends with that
    // block together with its store connection. If it is still empty afterwards, no notification
    // is attached.
    std::string tokenId;
    try {
        Call call{request, response, request.method, m_database.acquire(), -1, {}, &tokenId, {}, {}};
        // An unknown resource below the API also needs a login first.
        const bool loginRoute = segments.size() == 2 && segments[1] == "login";
        // A known route follows its flag; an unknown API path is treated as needing a login,
        // except "/v1/login" itself, just as in `admit`.
        if ((route && route->login == Login::Required) || (!route && !loginRoute))
            authenticate(call);
        if (!route)
            throw resourceNotFound("There is no such resource.");
        route->handler(*this, call);
    } catch (...) {
        answerFailure(request, response);
    }
    // What read and checked a large body is free again, scattered over the
    // allocator's arenas, which keep it: given back to the system.
    if (request.body.size() >= kLargeBodyBytes)
        malloc_trim(0);
    if (response.deferred) {
        // The notification goes with the answer once it is made.
        if (!tokenId.empty()) {
            // Wraps the handler's `deferred` so that the notification is added at the moment the
            // answer is made. Work that the inner function does after calling `done`, such as
            // dropping a restore's staged rows, still follows the answer.
            response.deferred = [this, inner = std::move(response.deferred),
                                 tokenId](std::function<void(HttpResponse)> done) {
                inner([this, done = std::move(done), tokenId](HttpResponse answer) {
                    try {
                        attachNotification(answer, tokenId);
                    } catch (const std::exception& error) {
                        // A failed notification is only logged: the operation is already carried
                        // out, and its answer must reach the client all the same.
                        std::fprintf(stderr, "notification failed: %s\n", error.what());
                    }
                    done(std::move(answer));
                });
            };
        }
        return response;
    }
    // Data documents carry the notification as their own member.
    if (!tokenId.empty() && !response.stream) {
        // The same rule as for a deferred answer: an exception here must not replace the result of
        // a request that has been handled.
        try {
            attachNotification(response, tokenId);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "notification failed on %s %s: %s\n", request.method.c_str(),
                         request.path.c_str(), error.what());
        }
    }
    return response;
}

} // namespace vm::server
