#pragma once
// The rows of schedule data as the schedule-data files share them:
// loading and storing an item with its references, whom an item belongs to,
// visibility for a restricted caller, and small readers of item members.
// Internal to the service.

#include "ScheduleData.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm::server::items {

inline constexpr std::size_t kPieceSize = 64 * 1024;

inline constexpr int kPageSize = 1000;

// The items of a schedule as its readers see them: those of its data
// revision. A large write (see Service::writeInSlices) writes its rows with
// its own revision, above the data revision, and keeps the published
// version of every row it replaces or removes in `replaced_items` under that
// revision until it is published; a reader takes the rows of `items` up to
// the data revision and, for those the write replaced, their published
// version.
//
// One statement that lists `columns` (of both tables: type, id, owner_id,
// revision, deleted, body, ...) of the schedule's items as published where
// `where` holds, the data revision read in the statement itself. Its
// parameters are bound by bindPublished; an ORDER BY or LIMIT after it takes
// the whole list.
std::string publishedItems(std::string_view columns, std::string_view where);
// The same as a count of the items where `where` holds.
std::string publishedCount(std::string_view where);
// Binds a statement of publishedItems or publishedCount: the schedule and the
// parameters of `where` (integers), for each of its two parts.
void bindPublished(Statement& statement, std::int64_t scheduleId, std::initializer_list<std::int64_t> where);

struct StoredItem
{
    std::int64_t ownerId = 0;
    bool deleted = false;
    std::int64_t batch = 0;
    bool root = false;
    std::int64_t revision = 0; // of its last write
    nlohmann::json body;
};

std::optional<StoredItem> loadItem(Connection& c, std::int64_t schedule, DataType type, std::int64_t id);

// Lists of ids bound as parameters, so that a few statement texts serve
// every count: 1, 10, 100 or kPageSize of them, the last id repeated to fill
// the list. idListSize is the smallest that holds `count` (at most
// kPageSize), idList its text ("?, ?, ..."); bindIds binds `count` ids from
// parameter `at` on.
std::size_t idListSize(std::size_t count);
std::string idList(std::size_t size);
void bindIds(Statement& statement, int at, const std::int64_t* ids, std::size_t count, std::size_t size);
// Runs the statement `head` + a list of ids + `tail` for `ids`, a list at a
// time: `bind(statement)` binds the parameters before the list and returns
// the first parameter of the list; `each(statement)` runs it or takes its
// rows.
template <class Bind, class Each>
void forIdLists(Connection& c, std::string_view head, std::string_view tail, const std::vector<std::int64_t>& ids,
                Bind bind, Each each)
{
    for (std::size_t first = 0; first < ids.size(); first += kPageSize) {
        const auto count = std::min<std::size_t>(kPageSize, ids.size() - first);
        const auto size = idListSize(count);
        auto statement = c.query(std::string(head) + idList(size) + std::string(tail));
        bindIds(statement, bind(statement), ids.data() + first, count, size);
        each(statement);
    }
}

// The stored items of `type` with these ids, read a list at a time.
std::map<std::int64_t, StoredItem> loadItems(Connection& c, std::int64_t schedule, DataType type,
                                             const std::vector<std::int64_t>& ids);

bool isLive(Connection& c, std::int64_t schedule, DataType type, std::int64_t id);
// Whether the item is live as published, the data revision read in the
// statement.
bool isPublishedLive(Connection& c, std::int64_t schedule, DataType type, std::int64_t id);

std::int64_t memberInteger(const nlohmann::json& item, std::string_view member, std::int64_t fallback);

bool readFlag(const nlohmann::json& item, std::string_view member, bool fallback);

int accessLevel(const nlohmann::json& item);

// Whom an item belongs to as far as its own members tell: the owner's id,
// or, for an item that belongs to the owner of its parent (shift-cycle
// exceptions), the parent's type beside the parent's id.
struct OwnerByMembers
{
    std::int64_t id = 0;
    std::optional<DataType> ownerOfParent;
};
OwnerByMembers ownerByMembers(DataType type, std::int64_t id, const nlohmann::json& item);

// The items that an item references with a cascade, its parent first.
std::vector<ItemKey> cascadingTargets(DataType type, const nlohmann::json& item);

// The employee, group or collaborator an item belongs to (0 for schedule-wide items).
std::int64_t ownerOf(Connection& c, std::int64_t schedule, DataType type, std::int64_t id,
                     const nlohmann::json& item);

void writeReferences(Connection& c, std::int64_t schedule, DataType type, std::int64_t id,
                     const nlohmann::json& item);

void storeItem(Connection& c, std::int64_t schedule, DataType type, std::int64_t id,
               const nlohmann::json& item, std::int64_t revision);

std::string describe(DataType type, std::int64_t id);

void appendMarkedItem(std::string& out, std::string_view body, bool marked);

bool visibleTo(const CallerRole& caller, DataType type, std::int64_t ownerId, std::string_view body);

} // namespace vm::server::items
