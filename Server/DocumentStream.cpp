// Data documents streamed piece by piece from one read snapshot.
#include "ApiError.h"
#include "StoredItems.h"

namespace vm::server {

using namespace items;

DocumentStream::DocumentStream(PooledConnection connection, Params params, std::shared_ptr<Database> store)
    : m_store(std::move(store)), m_connection(std::move(connection)), m_params(std::move(params))
{
    m_snapshot.emplace(*m_connection, Transaction::Kind::Read);
    auto row = m_connection->query("SELECT data_revision, epoch FROM schedule_data WHERE schedule_id = ?");
    row.bind(1, m_params.caller.scheduleId);
    if (row.step()) {
        m_revision = row.getInt(0);
        m_params.epoch = row.getInt(1);
    }
    if (m_params.sinceRevision)
        findChangedTypes();
}

// Which data types hold items written or deleted after the client's revision,
// in one statement: the answer then asks only for those, not for every type.
void DocumentStream::findChangedTypes()
{
    static const std::string sql = [] {
        std::string text = "SELECT DISTINCT type, deleted FROM items INDEXED BY items_changes WHERE "
                           "schedule_id = ? AND type IN (";
        for (DataType type = kFirstDataType; type <= kLastDataType; ++type)
            text.append(type == kFirstDataType ? "" : ", ").append(std::to_string(type));
        return text + ") AND revision > ?";
    }();
    auto changed = m_connection->query(sql);
    changed.bind(1, m_params.caller.scheduleId).bind(2, *m_params.sinceRevision);
    while (changed.step()) {
        const auto type = static_cast<DataType>(changed.getInt(0));
        if (isDataType(type))
            m_changedTypes[type][changed.getInt(1) != 0 ? 1 : 0] = true;
    }
    // A membership or a group tree that changed may have shown a restricted
    // collaborator a group it did not see before, with items older than its
    // marker: it then gets every item of its groups again.
    if (m_params.caller.rights == Rights::Restricted)
        for (const DataType type : {type::Group, type::Membership})
            m_groupItemsInFull = m_groupItemsInFull || m_changedTypes[type][0] || m_changedTypes[type][1];
}

bool DocumentStream::visible(DataType type, std::int64_t ownerId, std::string_view body) const
{
    return visibleTo(m_params.caller, type, ownerId, body);
}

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
        const auto& info = dataType(m_type);
        int rows = 0;
        // A full document passes -1 as the revision: every stored item is newer.
        // A restricted collaborator gets every visible group each time: a
        // membership may have made an unchanged group visible.
        const bool everyItem =
            !incremental || (!m_deletedPass && m_params.caller.rights == Rights::Restricted &&
                             (m_type == type::Group || (m_groupItemsInFull && info.scope == Scope::Group)));
        if (everyItem || m_changedTypes[m_type][m_deletedPass ? 1 : 0]) {
            // Changed items are found through the revision index: a refresh
            // after one change reads a few rows, not the whole schedule.
            auto query = m_connection->query(
                everyItem
                    ? "SELECT id, owner_id, body FROM items WHERE schedule_id = ? AND type = ? AND "
                      "deleted = ? AND revision > ? AND id > ? ORDER BY id LIMIT ?"
                    : "SELECT id, owner_id, body FROM items INDEXED BY items_changes WHERE schedule_id = ? "
                      "AND type = ? AND deleted = ? AND revision > ? AND id > ? ORDER BY id LIMIT ?");
            query.bind(1, m_params.caller.scheduleId)
                .bind(2, m_type)
                .bind(3, m_deletedPass ? 1 : 0)
                .bind(4, everyItem ? -1 : *m_params.sinceRevision)
                .bind(5, m_lastId)
                .bind(6, kPageSize);
            while (query.step()) {
                ++rows;
                const auto id = query.getInt(0);
                m_lastId = id;
                const auto body = query.getTextView(2);
                if (!visible(m_type, query.getInt(1), body))
                    continue;
                if (!m_memberOpen) {
                    if (m_anyMember)
                        out.push_back(',');
                    out.append("\"").append(info.key).append("\":{");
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
        }
        if (rows == kPageSize)
            continue;
        if (m_listOpen) {
            out.push_back(']');
            m_listOpen = false;
        }
        m_lastId = 0;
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
            if (isLive(*m_connection, m_params.caller.scheduleId, type::Employee, employee))
                list.push_back(
                    {{"id", employee}, {"permissions", level == 2 ? "read-and-write" : "read-only"}});
        out.append(",\"restricted_access\":").append(list.dump());
    }
    if (!m_params.notificationJson.empty())
        out.append(",\"notification\":").append(m_params.notificationJson);
    out.push_back('}');
}

} // namespace vm::server
