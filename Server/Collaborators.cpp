/*
 * Answers the requests that list, invite, change, remove and leave the collaborators of a
 * schedule. Each one opens the schedule as the calling user and works with the access it gets
 * back; except for leaving, the caller must be owner or admin. Writes run in one transaction that
 * ends with a new record revision and a commit, and the answer is sent only after that. Refusals
 * are thrown, so one that comes before the commit leaves nothing of the request behind.
 */
#include "Endpoints.h"

#include <set>

namespace vm::server {

using namespace endpoints;

// ---- collaborators ---------------------------------------------------------------

namespace {

// An admin who is not the owner changes and removes plain collaborators
// only: not the owner's record, not another admin's, not the own.
void requireChangeableBy(const Access& access, const CollaboratorRow& target)
{
    if (access.isOwner)
        return;
    // An invitation without an account has no userId and so is never taken for the owner's record.
    const bool ownerRecord = target.userId && *target.userId == access.schedule.ownerId;
    // The callers have let only the owner or an admin through, so a caller who gets here is an
    // admin, and the own record is refused by its admin flag.
    if (ownerRecord || target.admin)
        throw missingRights("Only the owner may change the owner's or an admin's collaborator record.");
}

// Changes the admin flag and the note of one collaborator as `access`
// allows; only the owner sets the flag, and the owner's record stays admin.
CollaboratorRow applyCollaboratorUpdate(Connection& c, const Access& access, std::int64_t collaboratorId,
                                        const Json& body)
{
    // The lookup takes the schedule's id as well as the record's; the UPDATE below goes by the
    // record's id alone.
    auto target = loadCollaborator(c, access.schedule.id, collaboratorId);
    if (!target)
        throw resourceNotFound("There is no such collaborator.");
    requireChangeableBy(access, *target);
    // A member that is not sent keeps its value. An admin who sends the flag is refused even when
    // it would change nothing.
    if (auto admin = optionalFlag(body, "admin")) {
        if (!access.isOwner)
            throw missingRights("Only the owner may change the admin flag.");
        // Only the owner gets this far; sending true for the owner's record passes, false does
        // not.
        const bool ownerRecord = target->userId && *target->userId == access.schedule.ownerId;
        if (ownerRecord && !*admin)
            throw forbiddenRequest("The owner's record stays admin.");
        target->admin = *admin;
    }
    if (auto note = optionalText(body, "note"))
        target->note = *note;
    // Writes both columns, the one not sent with the value read above, so the read and the write
    // belong in the caller's one transaction.
    c.query("UPDATE collaborators SET admin = ?, note = ? WHERE id = ?")
        .bind(1, target->admin ? 1 : 0)
        .bind(2, target->note)
        .bind(3, target->id)
        .run();
    return *target;
}

} // namespace

void Service::listCollaborators(Call& call, const std::string& apiId)
{
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwnerOrAdmin(access);
    const bool registered = call.flag("reg");
    const bool unregistered = call.flag("ureg");
    Connection* data = dataIfReachable(call, access.schedule);
    auto row = call.db().query(std::string(kCollaboratorColumns) + "WHERE schedule_id = ? ORDER BY id");
    row.bind(1, access.schedule.id);
    Json list = Json::array();
    for (const auto& collaborator : readCollaborators(row)) {
        // Each flag drops the other kind: "reg" alone leaves records with an account, "ureg" alone
        // those without, neither leaves all, and both together leave none.
        if ((registered && !collaborator.userId) || (unregistered && collaborator.userId))
            continue;
        list.push_back(collaboratorJson(call.db(), data, collaborator, access.schedule));
    }
    // With "rcu" the list is wrapped in an object beside the calling user; otherwise the answer is
    // the bare array.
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
    // Checked before the transaction opens, so an oversized list costs no database work.
    if (body.size() > kMaxInvitations)
        throw invalidData("At most 100 addresses can be invited at once.");
    // Opened before the access is read, so the rights, the duplicate checks and the inserts belong
    // to one transaction, and one bad invitation undoes those before it.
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
        // Missing rights are checked as an empty text. What is stored below is the text as sent,
        // not the parsed value.
        const auto rights = optionalText(invitation, "initial_user_rights").value_or("");
        if (!rightsFromText(rights))
            throw invalidData("The rights of an invitation must be full, read-only or restricted.");
        const bool admin = optionalFlag(invitation, "admin").value_or(false);
        if (admin && !access.isOwner)
            throw missingRights("Only the owner may make a collaborator an admin.");
        if (!seen.insert(lowerCase(*email)).second)
            throw ApiError(409, "forbidden_duplicate", "An address appears twice in the invitations.");
        {
            // A record may hold another address than the account it is linked to, so both are
            // searched, ignoring case. The block ends the query before the insert.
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
        // With an account its own spelling of the address is stored along with its id; otherwise
        // the address as sent, with user_id null.
        insert.bind(1, access.schedule.id).bind(2, account ? account->email : *email);
        if (account)
            insert.bind(3, account->id);
        else
            insert.bindNull(3);
        insert.bind(4, optionalText(invitation, "note").value_or(""))
            .bind(5, admin ? 1 : 0)
            .bind(6, rights)
            .run();
        // The ids are kept because the answer is built after the commit, from the stored records
        // in the order of the invitations.
        added.push_back(call.db().lastInsertId());
    }
    // Raised once for the whole array, also when it is empty.
    bumpRecordRevision(call.db(), access.schedule.id);
    transaction.commit();
    Json list = Json::array();
    Connection* data = dataIfReachable(call, access.schedule);
    for (auto id : added)
        list.push_back(collaboratorJson(call.db(), data, *loadCollaborator(call.db(), access.schedule.id, id),
                                        access.schedule));
    sendData(call.response, list);
}

void Service::updateCollaborator(Call& call, const std::string& apiId, std::int64_t collaboratorId)
{
    const Json body = call.objectBody();
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwnerOrAdmin(access);
    // Returns the record as written, so the answer needs no second read.
    auto target = applyCollaboratorUpdate(call.db(), access, collaboratorId, body);
    bumpRecordRevision(call.db(), access.schedule.id);
    transaction.commit();
    sendData(call.response,
             collaboratorJson(call.db(), dataIfReachable(call, access.schedule), target, access.schedule));
}

void Service::updateCollaborators(Call& call, const std::string& apiId)
{
    const Json body = call.body();
    if (!body.is_array())
        throw invalidData("The body must be an array of collaborator updates.");
    // The shape of each element is checked before the transaction opens. A member other than id,
    // admin and note is refused here, while the update of a single collaborator passes over it.
    for (const auto& element : body) {
        if (!element.is_object() || !element.contains("id") || !element["id"].is_number_integer())
            throw invalidData("Every collaborator update needs an integer id.");
        for (const auto& [member, value] : element.items())
            if ((member == "admin" && !value.is_boolean()) || (member == "note" && !value.is_string()) ||
                (member != "id" && member != "admin" && member != "note"))
                throw invalidData("Unknown or malformed member " + excerpt(member) + " in a collaborator update.");
    }
    // All or nothing: any refusal rolls back the updates before it.
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwnerOrAdmin(access);
    // The record is loaded anew for each element, so when an id comes twice the later element
    // works on the result of the earlier one.
    for (const auto& element : body)
        applyCollaboratorUpdate(call.db(), access, element["id"].get<std::int64_t>(), element);
    bumpRecordRevision(call.db(), access.schedule.id);
    transaction.commit();
    sendData(call.response, Json::object());
}

// Open to plain collaborators too: there is no check for owner or admin, but the id must be that
// of the caller's own record.
void Service::leaveSchedule(Call& call, const std::string& apiId, std::int64_t collaboratorId)
{
    const Json body = call.objectBody();
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    // Comes first, so an unknown id is answered as not found and only an existing record of
    // somebody else as forbidden.
    if (!loadCollaborator(call.db(), access.schedule.id, collaboratorId))
        throw resourceNotFound("There is no such collaborator.");
    if (collaboratorId != access.own.id)
        throw forbiddenRequest("Only the own collaborator record can be left.");
    if (access.isOwner)
        throw forbiddenRequest("The owner cannot leave the own schedule.");
    // The password in the body is checked before the transaction opens, so a wrong one deletes
    // nothing.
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
    // An empty array is refused as well, so a request that would remove nothing does not raise the
    // revision.
    if (ids == body.end() || !ids->is_array() || ids->empty() ||
        !std::all_of(ids->begin(), ids->end(), [](const Json& id) { return id.is_number_integer(); }))
        throw invalidData("The body must be {\"id\": [collaborator id]}.");
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwnerOrAdmin(access);
    for (const auto& id : *ids) {
        // An id given twice is not found the second time, since its record is already deleted, and
        // the whole request is then undone.
        auto target = loadCollaborator(call.db(), access.schedule.id, id.get<std::int64_t>());
        if (!target)
            throw resourceNotFound("There is no such collaborator.");
        // Needed besides requireChangeableBy(), which lets the owner pass for every record: not
        // even the owner can remove this one.
        if (target->userId && *target->userId == access.schedule.ownerId)
            throw forbiddenRequest("The owner's record cannot be removed.");
        requireChangeableBy(access, *target);
        call.db().query("DELETE FROM collaborators WHERE id = ?").bind(1, target->id).run();
    }
    bumpRecordRevision(call.db(), access.schedule.id);
    transaction.commit();
    sendData(call.response, Json::object());
}

} // namespace vm::server
