// Data documents streamed piece by piece from one read snapshot.
#include "ApiError.h"
#include "StoredItems.h"

#include <algorithm>

namespace vm::server {

using namespace items;

DocumentStream::DocumentStream(PooledConnection connection, Params params, const InSnapshot& inSnapshot,
                               std::shared_ptr<Database> store)
    : m_store(std::move(store)), m_connection(std::move(connection)), m_params(std::move(params))
{
    m_snapshot.emplace(*m_connection, Transaction::Kind::Read);
    if (inSnapshot)
        inSnapshot(*m_connection, m_params);
    auto row = m_connection->query("SELECT data_revision, epoch FROM schedule_data WHERE schedule_id = ?");
    row.bind(1, m_params.caller.scheduleId);
    if (row.step()) {
        m_revision = row.getInt(0);
        m_params.epoch = row.getInt(1);
    }
    row.run();
    // A large write not yet published replaces rows of this snapshot: their
    // published versions are read in their place.
    auto replaced =
        m_connection->query("SELECT 1 FROM replaced_items WHERE schedule_id = ? AND replaced_at > ? LIMIT 1");
    replaced.bind(1, m_params.caller.scheduleId).bind(2, m_revision);
    m_replaced = replaced.step();
    replaced.run();
    if (m_params.sinceRevision)
        findChangedItems();
}

// Items of a revision above the schedule's data revision belong to a large
// write that is still being written (see Service::writeInSlices): no
// document shows them until the write is published, and shows the published
// version of each row it replaced (kept in `replaced_items`) instead.
//
// Which items were written or deleted after the client's revision, in one
// statement through the revision index: per data type the ids of its changed
// and of its deleted items, each list sorted as the document lists it (by
// id). The answer then asks only for those types, and for those items by
// their ids, a page at a time: each item is read once, however many pages
// the answer takes (paging by "id > last" over the revision index sorted
// every changed item of the type again for each page, so that the answer to
// an import of 200,000 rows took half a minute).
void DocumentStream::findChangedItems()
{
    static const std::string sql = [] {
        std::string text = "SELECT type, deleted, id FROM items INDEXED BY items_changes WHERE "
                           "schedule_id = ? AND type IN (";
        for (DataType type = kFirstDataType; type <= kLastDataType; ++type)
            text.append(type == kFirstDataType ? "" : ", ").append(std::to_string(type));
        return text + ") AND revision > ? AND revision <= ?";
    }();
    auto changed = m_connection->query(sql);
    changed.bind(1, m_params.caller.scheduleId).bind(2, *m_params.sinceRevision).bind(3, m_revision);
    while (changed.step()) {
        const auto type = static_cast<DataType>(changed.getInt(0));
        if (isDataType(type))
            m_changed[type][changed.getInt(1) != 0 ? 1 : 0].push_back(changed.getInt(2));
    }
    if (m_replaced) {
        auto replaced = m_connection->query("SELECT type, deleted, id FROM replaced_items WHERE schedule_id = ? "
                                            "AND replaced_at > ? AND revision > ? AND revision <= ?");
        replaced.bind(1, m_params.caller.scheduleId)
            .bind(2, m_revision)
            .bind(3, *m_params.sinceRevision)
            .bind(4, m_revision);
        while (replaced.step()) {
            const auto type = static_cast<DataType>(replaced.getInt(0));
            if (isDataType(type))
                m_changed[type][replaced.getInt(1) != 0 ? 1 : 0].push_back(replaced.getInt(2));
        }
    }
    for (auto& lists : m_changed)
        for (auto& ids : lists)
            std::sort(ids.begin(), ids.end());
    // A membership or a group tree that changed may have shown a restricted
    // collaborator a group it did not see before, with items older than its
    // marker: it then gets every item of its groups again.
    if (m_params.caller.rights == Rights::Restricted)
        for (const DataType type : {type::Group, type::Membership})
            m_groupItemsInFull =
                m_groupItemsInFull || !m_changed[type][0].empty() || !m_changed[type][1].empty();
}

bool DocumentStream::visible(DataType type, std::int64_t ownerId, std::string_view body) const
{
    return visibleTo(m_params.caller, type, ownerId, body);
}

namespace {

// The statements that read items of one type by their ids, in the order of
// their ids, with lists of 1, 10, 100 and a page of ids: a page of fewer ids
// takes the shortest list that holds them, its last id repeated to fill it,
// so that a few texts serve every page and a small answer binds few ids.
//
// While a large write replaces rows of the snapshot, each list is read from
// both tables: the rows of `items` up to the snapshot's revision, and the
// published versions of the rows the write replaced ("replaced": the
// parameters of the ids come twice, each list followed by the revision).
struct ItemsByIds
{
    std::size_t ids;
    std::string sql;
};

const ItemsByIds& itemsByIds(std::size_t count, bool replaced)
{
    static const auto statements = [] {
        std::vector<ItemsByIds> made[2];
        for (const std::size_t ids :
             {std::size_t{1}, std::size_t{10}, std::size_t{100}, std::size_t{kPageSize}}) {
            std::string list = "?";
            for (std::size_t i = 1; i < ids; ++i)
                list.append(", ?");
            const auto from = [&](const char* table) {
                return std::string("SELECT id, owner_id, body FROM ") + table +
                       " WHERE schedule_id = ? AND type = ? AND id IN (" + list + ")";
            };
            made[0].push_back({ids, from("items") + " ORDER BY id"});
            made[1].push_back({ids, from("items") + " AND +revision <= ? UNION ALL " + from("replaced_items") +
                                        " AND replaced_at > ? ORDER BY id"});
        }
        return std::array<std::vector<ItemsByIds>, 2>{made[0], made[1]};
    }();
    const auto& list = statements[replaced ? 1 : 0];
    return *std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.ids >= count; });
}

} // namespace

bool DocumentStream::next(std::string& out)
{
    if (m_done)
        return false;
    if (!m_started) {
        out.push_back('{');
        m_started = true;
    }
    const bool incremental = m_params.sinceRevision.has_value();
    while (out.size() < kPieceSize) {
        if (m_type > kLastDataType) {
            writeTail(out);
            m_done = true;
            m_snapshot.reset();
            return true;
        }
        // A full document lists every stored item. A restricted collaborator
        // gets every visible group each time: a membership may have made an
        // unchanged group visible.
        const bool everyItem =
            !incremental ||
            (!m_deletedPass && m_params.caller.rights == Rights::Restricted &&
             (m_type == type::Group || (m_groupItemsInFull && dataType(m_type).scope == Scope::Group)));
        bool more = false;
        if (everyItem) {
            // Every item in the order of the keys, a page after the last id
            // (the revision is compared here, so that the store reads by the
            // keys as before); while a large write replaces rows, the rows
            // up to the revision (still read by the keys: "+revision" keeps
            // the store from the revision index) and the published versions
            // of those it replaced, each id once.
            static const std::string page = "SELECT id, owner_id, body, revision FROM items WHERE schedule_id = ? "
                                            "AND type = ? AND deleted = ? AND id > ?";
            static const std::string bothPages =
                page + " AND +revision <= ? UNION ALL SELECT id, owner_id, body, revision FROM replaced_items "
                       "WHERE schedule_id = ? AND type = ? AND deleted = ? AND id > ? AND replaced_at > ?";
            auto query = m_connection->query((m_replaced ? bothPages : page) + " ORDER BY id LIMIT ?");
            int at = 1;
            for (int part = 0; part < (m_replaced ? 2 : 1); ++part) {
                query.bind(at, m_params.caller.scheduleId)
                    .bind(at + 1, m_type)
                    .bind(at + 2, m_deletedPass ? 1 : 0)
                    .bind(at + 3, m_lastId);
                at += 4;
                if (m_replaced)
                    query.bind(at++, m_revision);
            }
            query.bind(at, kPageSize);
            int rows = 0;
            for (; query.step(); ++rows) {
                m_lastId = query.getInt(0);
                if (query.getInt(3) <= m_revision)
                    writeItem(out, m_lastId, query.getInt(1), query.getTextView(2));
            }
            more = rows == kPageSize;
        } else if (const auto& ids = m_changed[m_type][m_deletedPass ? 1 : 0]; m_nextChanged < ids.size()) {
            // The changed items by their ids, a page at a time.
            const auto count = std::min<std::size_t>(ids.size() - m_nextChanged, kPageSize);
            const auto& statement = itemsByIds(count, m_replaced);
            auto query = m_connection->query(statement.sql);
            int at = 1;
            for (int part = 0; part < (m_replaced ? 2 : 1); ++part) {
                query.bind(at, m_params.caller.scheduleId).bind(at + 1, m_type);
                at += 2;
                for (std::size_t i = 0; i < statement.ids; ++i)
                    query.bind(at++, ids[m_nextChanged + std::min(i, count - 1)]);
                if (m_replaced)
                    query.bind(at++, m_revision);
            }
            while (query.step())
                writeItem(out, query.getInt(0), query.getInt(1), query.getTextView(2));
            m_nextChanged += count;
            more = m_nextChanged < ids.size();
        }
        if (more)
            continue;
        if (m_listOpen) {
            out.push_back(']');
            m_listOpen = false;
        }
        m_lastId = 0;
        m_nextChanged = 0;
        if (incremental && !m_deletedPass) {
            m_deletedPass = true;
            continue;
        }
        if (m_memberOpen) {
            out.push_back('}');
            m_memberOpen = false;
        }
        m_deletedPass = false;
        ++m_type;
    }
    return true;
}

// One item of the current list, when the caller may see it; opens the data
// type's member and the list first.
void DocumentStream::writeItem(std::string& out, std::int64_t id, std::int64_t ownerId, std::string_view body)
{
    if (!visible(m_type, ownerId, body))
        return;
    if (!m_memberOpen) {
        if (m_anyMember)
            out.push_back(',');
        out.append("\"").append(dataType(m_type).key).append("\":{");
        m_memberOpen = true;
        m_anyMember = true;
        m_memberHasList = false;
    }
    if (!m_listOpen) {
        if (m_memberHasList)
            out.push_back(',');
        out.append(m_deletedPass ? "\"d\":[" : "\"cu\":[");
        m_listOpen = true;
        m_memberHasList = true;
        m_firstInList = true;
    }
    if (!m_firstInList)
        out.push_back(',');
    m_firstInList = false;
    const bool marked = m_params.requested.count({m_type, id}) != 0;
    if (m_deletedPass) {
        out.append("{\"id\":").append(std::to_string(id));
        out.append(marked ? ",\"user_request\":1}" : "}");
    } else {
        appendMarkedItem(out, body, marked);
    }
}

void DocumentStream::writeTail(std::string& out)
{
    if (m_anyMember)
        out.push_back(',');
    const std::string sdb = std::to_string(m_params.epoch) + ":" + std::to_string(m_revision);
    out.append("\"timestamps\":")
        .append(nlohmann::json{{"adb", m_params.adbMarker}, {"sdb", sdb}}.dump())
        .append(",\"user\":")
        .append(m_params.userJson)
        .append(",\"schedule\":")
        .append(m_params.scheduleJson);
    if (m_params.caller.rights == Rights::Restricted && m_params.caller.view) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [employee, level] : m_params.caller.view->employeeLevels)
            if (isPublishedLive(*m_connection, m_params.caller.scheduleId, type::Employee, employee))
                list.push_back(
                    {{"id", employee}, {"permissions", level == 2 ? "read-and-write" : "read-only"}});
        out.append(",\"restricted_access\":").append(list.dump());
    }
    if (!m_params.notificationJson.empty())
        out.append(",\"notification\":").append(m_params.notificationJson);
    out.push_back('}');
}

} // namespace vm::server
