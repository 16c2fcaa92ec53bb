// Restores: items of a backup are staged under the restore's id slice by
// slice and replace the schedule's data in one transaction at the finish.
#include "Endpoints.h"

#include <cctype>
#include <charconv>

namespace vm::server {

using namespace endpoints;

namespace {

constexpr std::int64_t kRestoreLifetime = 24LL * 3600;

std::int64_t restoreId(const std::string& segment)
{
    std::int64_t id = -1;
    const auto [end, error] = std::from_chars(segment.data(), segment.data() + segment.size(), id);
    if (error != std::errc() || end != segment.data() + segment.size() || id < 0)
        throw resourceNotFound("There is no such restore.");
    return id;
}

struct StagedRestore
{
    std::int64_t id = 0;
    std::string minDate; // "" without a minimum date
};

// The live restore `id` of the schedule; unfinished restores older than a
// day are gone.
StagedRestore findRestore(Connection& c, std::int64_t scheduleId, std::int64_t id, std::int64_t now)
{
    auto row = c.query("SELECT id, COALESCE(min_date, '') FROM restores WHERE id = ? AND schedule_id = ? "
                       "AND started_at > ?");
    row.bind(1, id).bind(2, scheduleId).bind(3, now - kRestoreLifetime);
    if (!row.step())
        throw resourceNotFound("There is no such restore.");
    return {row.getInt(0), row.getText(1)};
}

bool isBlank(std::string_view text)
{
    for (const char ch : text)
        if (!std::isspace(static_cast<unsigned char>(ch)))
            return false;
    return true;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The slice inside an upload body `{"schedule_data": <slice>}`. The client
// writes the slice verbatim, and an empty slice leaves nothing after the
// colon, so the envelope is taken apart by hand. Null for an empty slice.
Json sliceOfBody(std::string_view body)
{
    const auto refuse = [] {
        return invalidData("The body must be an object with the single member schedule_data.");
    };
    body = trimmed(body);
    constexpr std::string_view kMember = "\"schedule_data\"";
    if (body.size() < 2 || body.front() != '{' || body.back() != '}')
        throw refuse();
    body = trimmed(body.substr(1, body.size() - 2));
    if (body.substr(0, kMember.size()) != kMember)
        throw refuse();
    body = trimmed(body.substr(kMember.size()));
    if (body.empty() || body.front() != ':')
        throw refuse();
    body.remove_prefix(1);
    if (isBlank(body))
        return Json();
    // Nested no deeper than a slice needs: data type, list, item, member values.
    constexpr int kMaxDepth = 64;
    bool tooDeep = false;
    Json slice = Json::parse(
        body,
        [&tooDeep](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDepth)
                tooDeep = true;
            return !tooDeep;
        },
        false);
    if (tooDeep || slice.is_discarded())
        throw refuse();
    return slice;
}

// The end of a dated item, which decides whether it is before the minimum
// date: "end" of a period (open when null), else its "date". Null for an
// item without an end.
const Json* endOf(DataType type, const Json& item)
{
    const auto& dates = dataType(type).dates;
    for (const char* member : {"end", "date"}) {
        if (std::find(dates.begin(), dates.end(), std::string_view(member)) == dates.end())
            continue;
        auto found = item.find(member);
        return found == item.end() ? nullptr : &*found;
    }
    return nullptr;
}

} // namespace

void endpoints::dropExpiredRestores(Connection& c, std::int64_t now)
{
    c.query("DELETE FROM restores WHERE started_at <= ?").bind(1, now - kRestoreLifetime).run();
}

void Service::startRestore(Call& call, const std::string& apiId)
{
    const Json body = call.objectBody();
    std::optional<std::int64_t> backedUp;
    if (auto found = body.find("backed_up_schedule_id"); found != body.end() && !found->is_null()) {
        const auto value = readInteger(*found);
        if (!value)
            throw invalidData("backed_up_schedule_id must be a number or null.");
        backedUp = *value;
    }
    const auto creator = optionalText(body, "creator").value_or("");
    const auto minDate = optionalText(body, "min_date");
    if (minDate && !isCalendarDate(*minDate))
        throw invalidData("min_date must be a date (YYYY-MM-DD).");
    DataSession session(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true,
                        DataSession::Require::OwnerOrAdmin);
    auto& data = *session.data;
    const auto& access = session.access;
    dropExpiredRestores(data, now());
    auto insert = data.query("INSERT INTO restores (schedule_id, backed_up_schedule_id, creator, min_date, "
                             "started_at) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, access.schedule.id);
    if (backedUp)
        insert.bind(2, *backedUp);
    else
        insert.bindNull(2);
    insert.bind(3, creator);
    if (minDate)
        insert.bind(4, *minDate);
    else
        insert.bindNull(4);
    insert.bind(5, now());
    insert.run();
    const auto id = data.lastInsertId();
    session.commit();
    sendData(call.response, {{"id", id}});
}

void Service::uploadRestoreData(Call& call, const std::string& apiId, const std::string& restore)
{
    const auto id = restoreId(restore);
    const Json slice = sliceOfBody(call.request.body);
    if (!slice.is_null() && !slice.is_object())
        throw invalidData("A restore slice must be an object of data types.");
    DataSession session(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true,
                        DataSession::Require::OwnerOrAdmin);
    auto& data = *session.data;
    const auto staged = findRestore(data, session.access.schedule.id, id, now());
    if (slice.is_null()) {
        session.commit();
        sendData(call.response, Json::object());
        return;
    }
    for (const auto& [key, lists] : slice.items()) {
        const auto type = dataTypeByKey(key);
        if (!type)
            throw invalidData("Unknown data type key in a restore slice: " + key);
        if (!lists.is_object() || lists.size() != 1 || !lists.contains("c") || !lists["c"].is_array())
            throw invalidData("The restore slice of " + key + " must hold only c with an array.");
        for (const auto& item : lists["c"]) {
            if (!item.is_object())
                throw invalidData("The items of " + key + " in a restore slice must be objects.");
            const auto itemId = item.contains("id") ? readId(item["id"]) : std::nullopt;
            if (!itemId || *itemId <= 0)
                throw invalidData("An item of " + key + " in a restore slice has no valid id.");
            data.query("INSERT INTO restore_items (restore_id, type, id, body) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (restore_id, type, id) DO UPDATE SET body = excluded.body")
                .bind(1, staged.id)
                .bind(2, *type)
                .bind(3, *itemId)
                .bind(4, dumpJson(item))
                .run();
        }
    }
    session.commit();
    sendData(call.response, Json::object());
}

void Service::finishRestore(Call& call, const std::string& apiId, const std::string& restore)
{
    const auto id = restoreId(restore);
    DataSession session(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true,
                        DataSession::Require::OwnerOrAdmin);
    auto& data = *session.data;
    const auto& access = session.access;
    const auto staged = findRestore(data, access.schedule.id, id, now());
    const auto scheduleId = access.schedule.id;
    // Everything the schedule held goes, kept deletions included; the id
    // counters stay, so that no id is handed out twice.
    data.query("DELETE FROM item_references WHERE schedule_id = ?").bind(1, scheduleId).run();
    data.query("DELETE FROM items WHERE schedule_id = ?").bind(1, scheduleId).run();
    const auto revision = access.schedule.dataRevision + 1;
    {
        auto row = data.query("SELECT type, body FROM restore_items WHERE restore_id = ? ORDER BY type, id");
        row.bind(1, staged.id);
        while (row.step()) {
            const auto type = static_cast<DataType>(row.getInt(0));
            Json item = Json::parse(row.getTextView(1));
            if (!staged.minDate.empty()) {
                const Json* end = endOf(type, item);
                if (end && end->is_string() && end->get_ref<const std::string&>() < staged.minDate)
                    continue;
            }
            importItem(data, scheduleId, type, std::move(item), revision);
        }
    }
    // A backup that points at items it does not hold would leave dangling
    // references behind; it is refused and the schedule stays as it was.
    {
        auto row =
            data.query("SELECT r.source_type, r.source_id, r.target_type, r.target_id FROM item_references r "
                       "LEFT JOIN items i ON i.schedule_id = r.schedule_id AND i.type = r.target_type "
                       "AND i.id = r.target_id WHERE r.schedule_id = ? AND i.id IS NULL LIMIT 1");
        row.bind(1, scheduleId);
        if (row.step())
            throw invalidData("The restored " +
                              std::string(dataType(static_cast<DataType>(row.getInt(0))).key) + " " +
                              std::to_string(row.getInt(1)) + " points at the missing " +
                              std::string(dataType(static_cast<DataType>(row.getInt(2))).key) + " " +
                              std::to_string(row.getInt(3)) + ".");
    }
    // A new epoch: every other session's markers are outdated.
    data.query("UPDATE schedule_data SET epoch = epoch + 1, epoch_started_by_purge = 0, data_revision = ?, "
               "kept_deletions_from = ? WHERE schedule_id = ?")
        .bind(1, revision)
        .bind(2, revision)
        .bind(3, scheduleId)
        .run();
    data.query("DELETE FROM restores WHERE id = ?").bind(1, staged.id).run();
    session.commit();
    sendData(call.response, Json::object());
}

} // namespace vm::server
