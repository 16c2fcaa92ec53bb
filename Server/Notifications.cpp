/*
 * Keeps at most one notification for the whole store and hands it to each token once, inside a
 * successful answer. attachNotification asks pendingNotification to claim it for the token, writes
 * it into the answer's JSON and leaves the outcome to deliverWith. The tokens row holds the state
 * that instances share: notified_id is the last notification delivered, notification_claim the
 * time until which one answer holds the pending one. notificationSent settles a claim, either as
 * delivered or as free again.
 */
#include "Endpoints.h"

namespace vm::server {

using namespace endpoints;

// ---- notifications ---------------------------------------------------------------

namespace {

// Seconds for which an answer's claim of a notification holds: longer than
// any answer takes to be written.
constexpr std::int64_t kNotificationClaim = 600;

} // namespace

std::optional<Service::PendingNotification> Service::pendingNotification(const std::string& tokenId)
{
    auto c = m_database.acquire();
    PendingNotification pending;
    pending.tokenId = tokenId;
    {
        auto row = c->query("SELECT id, body FROM notification WHERE singleton = 1");
        if (!row.step())
            return std::nullopt;
        pending.id = row.getText(0);
        pending.body = Json::parse(row.getTextView(1));
    }
    {
        // Tokens that already have this notification, and unknown ones, leave here without opening
        // a write transaction.
        auto row = c->query("SELECT 1 FROM tokens WHERE id_hash = ? AND notified_id <> ?");
        row.bind(1, tokenIdHash(tokenId)).bind(2, pending.id);
        if (!row.step())
            return std::nullopt;
    }
    // The answer that claims it carries it; no second answer of the token,
    // on this instance or another one on the store, carries it meanwhile. A
    // claim of an instance that went away lapses after kNotificationClaim.
    Transaction transaction(*c, Transaction::Kind::Write);
    // Repeats the check on notified_id, as another answer may have delivered the notification
    // since the read above. With now() at 1000 the claim becomes 1600: an answer at 1200 changes
    // no row, one at 1600 may claim again. A released claim is 0 and so passes.
    c->query("UPDATE tokens SET notification_claim = ? WHERE id_hash = ? AND notified_id <> ? AND "
             "notification_claim <= ?")
        .bind(1, now() + kNotificationClaim)
        .bind(2, tokenIdHash(tokenId))
        .bind(3, pending.id)
        .bind(4, now())
        .run();
    const bool claimed = c->changes() == 1;
    transaction.commit();
    if (!claimed)
        return std::nullopt;
    return pending;
}

// Records the id that was carried, not the current one: a notification set meanwhile has another
// id and stays due for this token. If not sent, only the claim is dropped, so the next answer need
// not wait for it to lapse.
void Service::notificationSent(const PendingNotification& pending, bool sent)
{
    auto c = m_database.acquire();
    Transaction transaction(*c, Transaction::Kind::Write);
    if (sent)
        c->query("UPDATE tokens SET notified_id = ?, notification_claim = 0 WHERE id_hash = ?")
            .bind(1, pending.id)
            .bind(2, tokenIdHash(pending.tokenId))
            .run();
    else
        c->query("UPDATE tokens SET notification_claim = 0 WHERE id_hash = ?")
            .bind(1, tokenIdHash(pending.tokenId))
            .run();
    transaction.commit();
}

void Service::deliverWith(HttpResponse& response, PendingNotification pending)
{
    // Delivered once the answer went out completely; an answer that breaks
    // off leaves it for the token's next answer.
    auto guard = std::shared_ptr<PendingNotification>(new PendingNotification(std::move(pending)),
                                                      [this](PendingNotification* p) {
                                                          // Runs when the last copy of the guard goes, which
                                                          // after this method is the one held by onSent. An
                                                          // exception leaving a deleter would end the program;
                                                          // if the release fails, the claim lapses by time.
                                                          // The service must outlive the response, as both
                                                          // lambdas hold this.
                                                          try {
                                                              notificationSent(*p, false);
                                                          } catch (const std::exception&) {
                                                          }
                                                          delete p;
                                                      });
    response.onSent = [this, guard] { notificationSent(*guard, true); };
}

void Service::attachNotification(HttpResponse& response, const std::string& tokenId)
{
    // Checked before claiming, since a claim for an answer that cannot carry the notification
    // would keep it from the token's other answers.
    if (response.status != 200 || response.header("QMT-Status").empty())
        return;
    auto pending = pendingNotification(tokenId);
    if (!pending)
        return;
    Json envelope = Json::parse(response.body);
    envelope["notification"] = pending->body;
    response.body = dumpJson(envelope);
    deliverWith(response, std::move(*pending));
}

std::string Service::setNotification(const Json& messages, const std::string& type,
                                     bool successfulRequestOnly, bool skipErrorMessage)
{
    if (!messages.is_object() || messages.empty())
        throw invalidData("The notification needs texts per language, e.g. {\"en\": \"...\"}.");
    // One non-empty text is enough: {"en": "", "de": "Hallo"} passes, {"en": ""} is refused.
    bool anyText = false;
    for (const auto& [language, text] : messages.items()) {
        if (language.empty() || !text.is_string())
            throw invalidData("Every notification text must be a string under a language code.");
        anyText = anyText || !text.get_ref<const std::string&>().empty();
    }
    if (!anyText)
        throw invalidData("The notification has no text.");
    if (type != "information" && type != "warning" && type != "error")
        throw invalidData("The notification type must be information, warning or error.");
    initialiseCrypto();
    // A fresh id for each call makes the notification due again for every token, even with
    // unchanged texts.
    const std::string id = randomToken(16);
    const Json body = {{"id", id},
                       {"type", type},
                       {"successful_request_only", successfulRequestOnly},
                       {"skip_error_message", skipErrorMessage},
                       {"message", messages}};
    auto c = m_database.acquire();
    // The fixed key 1 keeps the table at one row, so a new notification replaces the former.
    c->query("INSERT INTO notification (singleton, id, body) VALUES (1, ?, ?) "
             "ON CONFLICT (singleton) DO UPDATE SET id = excluded.id, body = excluded.body")
        .bind(1, id)
        .bind(2, dumpJson(body))
        .run();
    return id;
}

std::optional<Json> Service::notification()
{
    auto c = m_database.acquire();
    auto row = c->query("SELECT body FROM notification WHERE singleton = 1");
    if (!row.step())
        return std::nullopt;
    return Json::parse(row.getTextView(0));
}

// Leaves the tokens' rows alone. An answer that has already claimed the notification still
// delivers it from its own copy.
void Service::clearNotification()
{
    m_database.acquire()->query("DELETE FROM notification").run();
}

} // namespace vm::server
