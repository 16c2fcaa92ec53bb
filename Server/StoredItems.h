#pragma once
// The rows of schedule data as the schedule-data files share them:
// loading and storing an item with its references, whom an item belongs to,
// visibility for a restricted caller, and small readers of item members.
// Internal to the service.

#include "ScheduleData.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm::server::items {

inline constexpr std::size_t kPieceSize = 64 * 1024;

// The condition that keeps out the items of a large change still being
// written (of a revision above the schedule's data revision; see
// Service::writeInSlices) for statements that read the items of the schedule
// as they stand: its one parameter is the schedule's id.
inline constexpr const char* kWrittenItemsOnly =
    " AND revision <= (SELECT data_revision FROM schedule_data WHERE schedule_id = ?)";
inline constexpr int kPageSize = 1000;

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

bool isLive(Connection& c, std::int64_t schedule, DataType type, std::int64_t id);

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
