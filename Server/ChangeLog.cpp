// The change log of a schedule, newest first, page by page.
#include "Endpoints.h"

#include <charconv>

namespace vm::server {

using namespace endpoints;

namespace {

constexpr std::int64_t kDefaultPageSize = 100;

// A decimal paging parameter; absent means `fallback`.
std::int64_t pagingParameter(const HttpRequest& request, const char* name, std::int64_t fallback)
{
    // A parameter that is present but empty counts as absent.
    const auto text = request.parameter(name);
    if (text.empty())
        return fallback;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end is compared too: "12x"
    // would otherwise pass as 12. A number too large for 64 bits comes back as an error, and "-5"
    // parses but is refused as negative.
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        throw invalidData(std::string("The ") + name + " must be a non-negative decimal number.");
    return value;
}

} // namespace

// Reads both paging parameters before it opens the session, so a malformed one is refused without
// a transaction. The page and the total use the same revision bound, so the total counts exactly
// the rows that the pages are cut from.
void Service::readChangeLog(Call& call, const std::string& apiId)
{
    const auto offset = pagingParameter(call.request, "offset", 0);
    const auto limit = pagingParameter(call.request, "limit", kDefaultPageSize);
    DataSession session(*this, call, apiId, Transaction::Kind::Read, Inactive::NobodyMay, true,
                        DataSession::Require::OwnerOrAdmin);
    const auto& access = session.access;
    auto& data = *session.data;
    if (!access.schedule.changeLog)
        throw ApiError(409, "schedule_change_log_not_enabled", "The schedule keeps no change log.");
    // The rows of the changes published: a large change writes its rows with
    // its revision while it is written, and they appear with it.
    const auto published = access.schedule.dataRevision;
    Json records = Json::array();
    {
        // The id decides between rows of the same time; without it their order could differ
        // between requests, and a row could show up on two pages or none. Offset 200 with limit
        // 100 gives the 201st to the 300th newest row.
        auto row = data.query("SELECT id, table_name, record_id, collaborator_id, operation, details, "
                              "created_at FROM change_log WHERE schedule_id = ? AND revision <= ? "
                              "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
        row.bind(1, access.schedule.id).bind(2, published).bind(3, limit).bind(4, offset);
        while (row.step())
            records.push_back({{"change_log_id", row.getInt(0)},
                               {"table_name", row.getText(1)},
                               {"record_id", row.getInt(2)},
                               {"collaborator_id", row.getInt(3)},
                               {"operation", row.getText(4)},
                               {"details", row.getText(5)},
                               {"created_at", row.getText(6)}});
    }
    std::int64_t total = 0;
    {
        // COUNT without grouping yields one row even for an empty log, so the result of step()
        // needs no test.
        auto row = data.query("SELECT COUNT(*) FROM change_log WHERE schedule_id = ? AND revision <= ?");
        row.bind(1, access.schedule.id).bind(2, published);
        row.step();
        total = row.getInt(0);
    }
    session.commit();
    sendData(call.response, {{"records", std::move(records)}, {"total_record_count", total}});
}

} // namespace vm::server
