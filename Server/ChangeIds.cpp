/*
 * Lets a change that is sent twice be recognised by its id. changeIdOf takes the id from the
 * request, changeStoredBefore looks it up for the schedule and rememberChange records it. The
 * lookup has to come first, or a change would find its own id.
 */
#include "ChangeIds.h"

#include "ApiError.h"
#include "Http.h"

#include <algorithm>

namespace vm::server {

std::optional<std::string> changeIdOf(const HttpRequest& request)
{
    std::string id = request.header("QMT-Change-Id");
    if (id.empty())
        return std::nullopt;
    const bool valid = id.size() >= 16 && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    if (!valid)
        throw invalidData("The change id must be 16 to 128 letters, digits, \"-\" or \"_\".");
    return id;
}

bool changeStoredBefore(Connection& connection, std::int64_t scheduleId, const std::string& id, std::int64_t now)
{
    auto row = connection.query("SELECT 1 FROM change_ids WHERE schedule_id = ? AND change_id = ? AND stored_at > ?");
    row.bind(1, scheduleId).bind(2, id).bind(3, now - kChangeIdKeepSeconds);
    const bool found = row.step();
    row.run();
    return found;
}

void rememberChange(Connection& connection, std::int64_t scheduleId, const std::string& id, std::int64_t now)
{
    // The exact complement of the lookup's condition: an id stored exactly 86400 seconds ago no
    // longer counts and is deleted.
    connection.query("DELETE FROM change_ids WHERE schedule_id = ? AND stored_at <= ?")
        .bind(1, scheduleId)
        .bind(2, now - kChangeIdKeepSeconds)
        .run();
    // An id that is still kept gets the new time instead of failing on the key, so its keep time
    // starts again.
    connection
        .query("INSERT INTO change_ids (schedule_id, change_id, stored_at) VALUES (?, ?, ?) "
               "ON CONFLICT (schedule_id, change_id) DO UPDATE SET stored_at = excluded.stored_at")
        .bind(1, scheduleId)
        .bind(2, id)
        .bind(3, now)
        .run();
}

} // namespace vm::server
