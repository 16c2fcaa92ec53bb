#pragma once
// Change documents sent with an id (header "QMT-Change-Id"): a client that
// sends the same change again, because its first post got no answer or a
// job ran again, gets it stored once. The id of a stored change is kept in
// `change_ids` of the store that holds the schedule's data, written in the
// change's own transaction, so that it is there exactly when the change is,
// also after a crash. Ids are kept for a day.

#include "Store.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vm::server {

struct HttpRequest;

// How long the id of a stored change is kept, in seconds.
inline constexpr std::int64_t kChangeIdKeepSeconds = 24 * 60 * 60;

// The change id a request carries; none without the header. Refused
// (invalid_data) unless it is 16 to 128 of [A-Za-z0-9_-].
std::optional<std::string> changeIdOf(const HttpRequest& request);

// Whether a change with `id` was stored into the schedule within the keep
// time. Call it in the change's write transaction, before applying it.
bool changeStoredBefore(Connection& connection, std::int64_t scheduleId, const std::string& id, std::int64_t now);

// Keeps `id` as stored now, in the change's write transaction; ids of the
// schedule past their keep time go.
void rememberChange(Connection& connection, std::int64_t scheduleId, const std::string& id, std::int64_t now);

} // namespace vm::server
