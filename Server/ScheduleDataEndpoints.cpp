#include "ChangeIds.h"
#include "Endpoints.h"
#include "RequestBody.h"

#include <map>
#include <set>

namespace vm::server {

using namespace endpoints;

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
    // A post's data are read apart from the rest of its body, item by item.
    const ChangePost posted = post ? readChangePost(call.request.body) : ChangePost{call.objectBody(), {}};
    const Json& body = posted.body;
    const bool incremental = post || !body.empty();
    const bool writes = post && posted.changes;
    std::optional<std::int64_t> since;
    // The caller's role in the schedule whose data `data` reads, once its
    // update query matches the schedule's markers and the role.
    const auto checkedRole = [&](Connection& data, const Access& access) -> CallerRole {
        auto query = body.find("update_query");
        if (query == body.end() || !query->is_object())
            throw missingData("The update query is missing.");
        since = checkMarkers(*query, access.schedule, *loadUser(call.db(), call.userId));
        auto role = roleOf(data, access);
        checkRole(*query, role);
        if (role.rights == Rights::Restricted && restrictionsChangedSince(data, role, *since))
            throw ApiError(409, "user_role_changed", "The user's accesses in the schedule changed.");
        return role;
    };
    const auto roleInSession = [&](DataSession& session) { return checkedRole(*session.data, session.access); };
    // A change document is read and checked before its write takes the
    // store's lock: its write then holds the lock for the store's own
    // statements, with the checks that read the store run again there (see
    // applyChanges), so the check needs no snapshot of its own.
    //
    // A change sent again with the id it was stored under is not stored
    // twice; the answer is that of a refresh. It is not checked again either
    // (the state it was checked against is gone); whether it was stored is
    // asked once more under the lock, where the answer is exact.
    const auto changeId = post ? changeIdOf(call.request) : std::nullopt;
    std::optional<ChangeCheck> checked;
    if (writes) {
        const auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay, true);
        auto& data = dataOf(call, access.schedule);
        if (!changeId || !changeStoredBefore(data, access.schedule.id, *changeId, now()))
            checked = checkChanges(data, roleOf(data, access), *posted.changes, m_options.whileCheckingChanges);
    }
    ChangeOutcome outcome;
    bool storedBefore = false;
    const auto work = [&] {
        DataSession session(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true);
        const auto role = roleInSession(session);
        auto& data = *session.data;
        const auto scheduleId = session.access.schedule.id;
        storedBefore = changeId && changeStoredBefore(data, scheduleId, *changeId, now());
        if (!storedBefore) {
            // Its id was found before the lock but has expired since:
            // checked here, as rarely as that happens.
            if (!checked)
                checked = checkChanges(data, role, *posted.changes);
            outcome = applyChanges(data, role, session.access.schedule.changeLog,
                                   session.access.schedule.dataRevision, *posted.changes, now(), *checked);
            if (changeId)
                rememberChange(data, scheduleId, *changeId, now());
        }
        session.commit();
    };
    // A large change (of many items) is written a slice at a time, so that
    // other schedules' writers get in between; shown at once when complete.
    const bool large = checked && writtenInSlices(*posted.changes);
    if (large)
        storedBefore =
            !writeInSlices(call, apiId, *posted.changes, *checked, roleInSession, changeId, outcome);
    else if (writes)
        changeData(call, apiId, work);
    // The answer comes from one snapshot of the schedule's data: the state
    // and the markers' check of a read, the caller's role (what a restricted
    // collaborator sees), the schedule's record and the items are all read
    // in it, so that a change published meanwhile is in all of them or in
    // none. A post without data (a refresh) reads, as a GET does.
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay, incremental);
    dataOf(call, access.schedule);
    const auto user = *loadUser(call.db(), call.userId);
    DocumentStream::Params params;
    params.requested = std::move(outcome.requested);
    params.userJson = dumpJson(userJson(user));
    const auto inSnapshot = [&](Connection& data, DocumentStream::Params& params) {
        loadDataState(data, access.schedule);
        params.adbMarker = adbMarker(access.schedule, user);
        params.caller = incremental && !writes ? checkedRole(data, access) : roleOf(data, access);
        params.sinceRevision = since;
        params.epoch = access.schedule.epoch;
        RecordOptions known;
        known.caller = &user;
        params.scheduleJson = dumpJson(scheduleJson(call.db(), &data, access.schedule, &access.own, known));
        if (m_options.whileAnswering)
            m_options.whileAnswering();
    };
    // A self-hosted schedule's document is read through the session this
    // request already holds.
    auto stream = call.selfHostedConnection
                      ? std::make_shared<DocumentStream>(std::move(*call.selfHostedConnection),
                                                         std::move(params), inSnapshot, call.selfHostedStore)
                      : std::make_shared<DocumentStream>(m_database.acquire(), std::move(params), inSnapshot);
    // Taken once the document is sure to be sent (its checks are behind it).
    auto pending = pendingNotification(call.claims.tokenId);
    if (pending)
        stream->setNotification(dumpJson(pending->body));
    call.response.status = 200;
    call.response.setHeader("QMT-Status", "success");
    call.response.setHeader("QMT-JSON-Sorted", "1");
    if (storedBefore)
        call.response.setHeader("QMT-Change-Repeated", "1");
    call.response.contentType = "application/json; charset=utf-8";
    call.response.stream = [stream](std::string& piece) { return stream->next(piece); };
    if (pending)
        deliverWith(call.response, std::move(*pending));
    if (large && !storedBefore)
        dropReplacedLater(call, access.schedule.id);
}

} // namespace vm::server
