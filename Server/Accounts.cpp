/*
 * Keeps the accounts and the login tokens that prove who is calling. A token counts only while its
 * signature and expiry hold and the tokens table has a row for the hash of its id, so deleting
 * rows revokes logins at once. A password login passes the failure limits, has its hash checked on
 * a thread pool and gets its token there, on a connection of its own. The calls that act for a
 * user rely on call.userId, which authenticate sets. Changes are made in a write transaction and
 * answered after its commit.
 */
#include "Endpoints.h"

namespace vm::server {

using namespace endpoints;

// ---- accounts ------------------------------------------------------------------

namespace {

// Inside the caller's write transaction, so that the token's writes queue
// for the store's writer lock as every writer does; on SQLite a write outside
// one would wait in SQLite's busy handler instead, which gives up after its
// time-out while a writer keeps the file (the login then fails as if the
// store could not be reached).
std::string issueToken(Connection& c, std::int64_t userId, bool persistent, std::int64_t now,
                       const std::string& secret)
{
    TokenClaims claims;
    claims.userId = userId;
    claims.persistent = persistent;
    // A fresh id for each login, so one account can hold several tokens side by side and each has
    // its own row.
    claims.tokenId = randomHex(32);
    // The same moment goes into the signed claims and into the row, so both checks in authenticate
    // agree on when the token ends.
    claims.expiresAt = now + (persistent ? kPersistentLifetime : kSessionLifetime);
    // Clears out this user's expired rows only. A token expiring exactly now is deleted here and
    // refused by the "> ?" in authenticate, so the two agree on the limit.
    c.query("DELETE FROM tokens WHERE user_id = ? AND expires_at <= ?").bind(1, userId).bind(2, now).run();
    // The table gets the hash of the id, not the id itself; authenticate hashes the id from the
    // claims again to find the row.
    c.query("INSERT INTO tokens (id_hash, user_id, expires_at) VALUES (?, ?, ?)")
        .bind(1, tokenIdHash(claims.tokenId))
        .bind(2, userId)
        .bind(3, claims.expiresAt)
        .run();
    // The token is of use only once the caller has committed, because authenticate looks for the
    // row written above.
    return signToken(claims, secret);
}

} // namespace

// Goes from the cheap checks to the dear ones: the header, then signature and expiry, and the
// database last. Each refusal is a 401 whose code tells the client whether the token is missing,
// expired or invalid.
void Service::authenticate(Call& call)
{
    const auto token = bearerToken(call.request.header("Authorization"));
    if (!token)
        throw ApiError(401, "invalid_token", "The authorization header is not a bearer token.");
    // No value means the header is not of the bearer kind; an empty value means there is no token
    // in it. The two get different codes.
    if (token->empty())
        throw ApiError(401, "missing_token", "The request carries no login token.");
    // Fills call.claims as well, which the lookup below and the handlers that issue a new token
    // read.
    switch (verifyToken(*token, m_secret, now(), call.claims)) {
    case TokenCheck::Invalid:
        throw ApiError(401, "invalid_token", "The login token is not valid.");
    case TokenCheck::Expired:
        throw ApiError(401, "outdated_token", "The login token has expired.");
    case TokenCheck::Valid:
        break;
    }
    // The signature stays valid after a logout or a change of password; only the missing row shows
    // that the token was revoked.
    auto row = call.db().query("SELECT user_id FROM tokens WHERE id_hash = ? AND expires_at > ?");
    row.bind(1, tokenIdHash(call.claims.tokenId)).bind(2, now());
    // The row must also belong to the user named in the claims, not merely exist.
    const bool known = row.step() && row.getInt(0) == call.claims.userId;
    row.run();
    if (!known || !loadUser(call.db(), call.claims.userId))
        throw ApiError(401, "invalid_token", "The login token was revoked.");
    // Set only after the last check, so a refused token leaves no user id behind.
    call.userId = call.claims.userId;
    if (call.authenticatedToken)
        *call.authenticatedToken = call.claims.tokenId;
}

void Service::loginWithToken(Call& call)
{
    // The token being tried is checked as for any other request.
    authenticate(call);
    auto user = loadUser(call.db(), call.userId);
    if (user->blocked)
        throw ApiError(403, "email_address_blocked", "The account is blocked.");
    // Opened after the checks, so a refused call does not queue for the writer lock. The new token
    // keeps the kind of the old one and starts a full lifetime; the old one lasts until its own
    // expiry.
    Transaction transaction(call.db(), Transaction::Kind::Write);
    const auto token = issueToken(call.db(), user->id, call.claims.persistent, now(), m_secret);
    transaction.commit();
    sendData(call.response, {{"token", token}, {"user", userJson(*user)}});
}

// The shared limiter, if there is one, fully replaces the local one. This method, loginFailed and
// loginSucceeded must choose alike, or failures would be recorded in one limiter and looked up in
// the other.
bool Service::loginBlocked(const std::string& key, int limit)
{
    return m_sharedLimiter ? m_sharedLimiter->blocked(key, limit, now()) : m_limiter.blocked(key, limit, now());
}

void Service::loginFailed(const std::string& key, int limit)
{
    if (m_sharedLimiter)
        m_sharedLimiter->recordFailure(key, limit, now());
    else
        m_limiter.recordFailure(key, limit, now());
}

// Returns quietly if neither key is blocked. The e-mail address is tested first, and the log names
// the client address only when that alone is blocked.
void Service::refuseBlockedLogin(const std::string& emailKey, const std::string& addressKey)
{
    const bool emailBlocked = loginBlocked(emailKey, m_options.maxFailedLogins);
    if (!emailBlocked && !loginBlocked(addressKey, m_options.maxFailedLoginsPerAddress))
        return;
    // Cutting at the first colon removes the "address:" prefix and leaves an IPv6 address, with
    // colons of its own, whole. The temporary string lives until fprintf returns, so its c_str()
    // is valid there.
    std::fprintf(stderr, "login refused: too many failed logins for the %s\n",
                 emailBlocked ? "e-mail address"
                              : ("client address " + addressKey.substr(addressKey.find(':') + 1)).c_str());
    throw ApiError(429, "too_may_requests", "Too many failed logins; try again later.");
}

// login clears the e-mail key only: a right password for one account does not wipe out the
// failures its client address has gathered with others.
void Service::loginSucceeded(const std::string& key)
{
    if (m_sharedLimiter)
        m_sharedLimiter->clear(key);
    else
        m_limiter.clear(key);
}

void Service::login(Call& call)
{
    const Json body = call.objectBody();
    const auto email = optionalText(body, "email");
    const auto password = optionalText(body, "password");
    if (!email || email->empty() || !password || password->empty())
        throw ApiError(400, "missing_credentials", "E-mail address or password missing.");
    const bool persistent = optionalFlag(body, "remember_me").value_or(false);
    // In lower case, so that "Ann" and "ann" share one count. The prefixes keep e-mail and client
    // addresses apart within the same limiter.
    const std::string emailKey = "email:" + lowerCase(*email);
    const std::string addressKey = "address:" + call.request.remoteAddress;
    // A login counts as failed once its password is found wrong, so that
    // right logins of one account at once never lock each other out. The
    // limits are checked when a login arrives (a blocked one costs neither a
    // place in the queue nor a hash) and again just before its hash: only
    // the hashes running at that moment can pass a limit, by at most the
    // pool's threads less one.
    refuseBlockedLogin(emailKey, addressKey);
    // May be empty. That is not reported here but carried along, so an unknown address takes the
    // same way and gets the same answer as a wrong password.
    const auto user = loadUserByEmail(call.db(), *email);
    // The hash is checked on threads of its own; the worker is free
    // meanwhile. Each client address has its share of the queue.
    answerLater(
        call, *m_hashPool, addressKey, std::max<std::size_t>(1, m_options.passwordHashQueuePerAddress),
        [this, user, password = *password, persistent, emailKey, addressKey](HttpResponse& response) {
            refuseBlockedLogin(emailKey, addressKey);
            // Without a user the dummy hash is checked, which costs the same work, so the time
            // taken does not tell whether the account exists. The "&& user" keeps the login
            // invalid even if that hash matched.
            const bool valid = verifyPassword(password, user ? user->passwordHash : m_dummyHash) && user;
            if (!valid) {
                loginFailed(emailKey, m_options.maxFailedLogins);
                loginFailed(addressKey, m_options.maxFailedLoginsPerAddress);
                throw ApiError(401, "invalid_credentials", "Wrong e-mail address or password.");
            }
            // The password was right, so the count is cleared even if the account turns out
            // blocked or not activated below. Those two states are told only to someone who knows
            // the password.
            loginSucceeded(emailKey);
            if (user->blocked)
                throw ApiError(403, "email_address_blocked", "The account is blocked.");
            if (!user->activated)
                throw ApiError(403, "activation_pending", "The account is not activated yet.");
            // Runs on a pool thread after the worker has moved on, so it captures copies instead
            // of the call and takes a connection of its own.
            auto c = m_database.acquire();
            Transaction transaction(*c, Transaction::Kind::Write);
            const auto token = issueToken(*c, user->id, persistent, now(), m_secret);
            transaction.commit();
            sendData(response, {{"token", token}, {"user", userJson(*user)}});
        },
        // The code the client knows for a refused login; the status tells it
        // from too many failed logins: the service is busy, not the caller
        // to blame, and the same login goes in shortly.
        ApiError(503, "too_may_requests", "The service is busy checking other logins; try again shortly."));
}

void Service::readUser(Call& call)
{
    sendData(call.response, userJson(*loadUser(call.db(), call.userId)));
}

void Service::updateUser(Call& call)
{
    const Json body = call.objectBody();
    // Opened before the user is read: the statement below writes all these columns back, and
    // without the lock it could undo a change another call made in between. The test for a
    // duplicate address also holds until the commit.
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto user = *loadUser(call.db(), call.userId);
    if (auto email = optionalText(body, "email")) {
        // Sending the member is enough to need the password, even if the address is the same.
        checkPassword(user, body);
        // A change of letter case alone is no change; the stored spelling stays.
        if (lowerCase(*email) != lowerCase(user.email)) {
            if (!plausibleEmail(*email))
                throw invalidData("The e-mail address is not valid.");
            if (loadUserByEmail(call.db(), *email))
                throw ApiError(409, "forbidden_duplicate", "Another account uses this e-mail address.");
            user.email = *email;
        }
    }
    // A member the body lacks leaves the field as it was read, so a client can send just what it
    // changes.
    auto text = [&](const char* member, std::string& field) {
        if (auto value = optionalText(body, member))
            field = *value;
    };
    text("name", user.name);
    text("note", user.note);
    text("language_code", user.languageCode);
    text("timezone", user.timezone);
    text("date_format", user.dateFormat);
    text("time_format", user.timeFormat);
    text("week_numbering_system", user.weekNumbering);
    if (auto separator = optionalText(body, "decimal_separator")) {
        // size() counts bytes, so an empty text is refused and so is a character that takes
        // several bytes in UTF-8.
        if (separator->size() != 1)
            throw invalidData("The decimal separator must be one character.");
        user.decimalSeparator = *separator;
    }
    if (auto day = optionalInteger(body, "first_day_of_week")) {
        if (*day < 0 || *day > 6)
            throw invalidData("The first day of the week must be 0 to 6.");
        user.firstDayOfWeek = *day;
    }
    if (auto allow = optionalFlag(body, "allow_collaboration"))
        user.allowCollaboration = *allow;
    call.db()
        .query("UPDATE users SET email = ?, name = ?, note = ?, language_code = ?, timezone = ?, date_format "
               "= ?, "
               "time_format = ?, week_numbering_system = ?, first_day_of_week = ?, decimal_separator = ?, "
               "allow_collaboration = ?, revision = revision + 1 WHERE id = ?")
        .bind(1, user.email)
        .bind(2, user.name)
        .bind(3, user.note)
        .bind(4, user.languageCode)
        .bind(5, user.timezone)
        .bind(6, user.dateFormat)
        .bind(7, user.timeFormat)
        .bind(8, user.weekNumbering)
        .bind(9, user.firstDayOfWeek)
        .bind(10, user.decimalSeparator)
        .bind(11, user.allowCollaboration ? 1 : 0)
        .bind(12, user.id)
        .run();
    transaction.commit();
    // Read again because the statement itself counted the revision up, which the copy in hand does
    // not show.
    sendData(call.response, userJson(*loadUser(call.db(), call.userId)));
}

void Service::changePassword(Call& call)
{
    const Json body = call.objectBody();
    auto user = *loadUser(call.db(), call.userId);
    checkPassword(user, body);
    const auto password = optionalText(body, "password");
    if (!password || password->size() < kMinPasswordLength || password->size() > kMaxPasswordLength)
        throw invalidData("The new password must have 6 to 1024 characters.");
    // Hashing is slow on purpose, so it is done before the transaction and does not hold up other
    // writers.
    const auto hash = hashPassword(*password, m_options.passwordCost);
    Transaction transaction(call.db(), Transaction::Kind::Write);
    call.db().query("UPDATE users SET password_hash = ? WHERE id = ?").bind(1, hash).bind(2, user.id).run();
    // Ends every login of the account, the one making this call included. The new token must come
    // after this, or its row would be deleted too.
    call.db().query("DELETE FROM tokens WHERE user_id = ?").bind(1, user.id).run();
    const auto token = issueToken(call.db(), user.id, call.claims.persistent, now(), m_secret);
    transaction.commit();
    sendData(call.response, {{"token", token}, {"user", userJson(user)}});
}

void Service::deleteUser(Call& call)
{
    const Json body = call.objectBody();
    auto user = *loadUser(call.db(), call.userId);
    checkPassword(user, body);
    Transaction transaction(call.db(), Transaction::Kind::Write);
    {
        // The block ends the statement's life before the writes start. One row is enough to
        // refuse, and the uncommitted transaction has changed nothing yet.
        auto row = call.db().query("SELECT 1 FROM schedules WHERE owner_id = ?");
        row.bind(1, user.id);
        if (row.step())
            throw forbiddenRequest("The account owns schedules: transfer or delete them first.");
    }
    // Has to run before the collaborators are deleted: it finds the schedules through those rows,
    // and afterwards none would be counted up.
    call.db()
        .query("UPDATE schedules SET record_revision = record_revision + 1 WHERE id IN "
               "(SELECT schedule_id FROM collaborators WHERE user_id = ?)")
        .bind(1, user.id)
        .run();
    call.db().query("DELETE FROM collaborators WHERE user_id = ?").bind(1, user.id).run();
    call.db().query("DELETE FROM tokens WHERE user_id = ?").bind(1, user.id).run();
    call.db().query("DELETE FROM users WHERE id = ?").bind(1, user.id).run();
    transaction.commit();
    sendData(call.response, Json::object());
}

std::int64_t Service::addUser(const std::string& email, const std::string& name, const std::string& password)
{
    if (!plausibleEmail(email))
        throw invalidData("The e-mail address is not valid.");
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
        throw invalidData("The password must have 6 to 1024 characters.");
    // Before taking a connection and the writer lock, as in changePassword.
    const auto hash = hashPassword(password, m_options.passwordCost);
    auto c = m_database.acquire();
    Transaction transaction(*c, Transaction::Kind::Write);
    // Tested inside the write transaction, so two calls adding the same address at once cannot
    // both find it free.
    if (loadUserByEmail(*c, email))
        throw ApiError(409, "forbidden_duplicate", "an account with the e-mail address " + email + " exists already");
    c->query("INSERT INTO users (email, name, password_hash) VALUES (?, ?, ?)")
        .bind(1, email)
        .bind(2, name)
        .bind(3, hash)
        .run();
    // Read straight after the insert, before another statement runs on this connection.
    const auto id = c->lastInsertId();
    // Invitations sent to this address before the account existed now name it.
    c->query("UPDATE schedules SET record_revision = record_revision + 1 WHERE id IN "
             "(SELECT schedule_id FROM collaborators WHERE email = ? AND user_id IS NULL)")
        .bind(1, email)
        .run();
    // Comes second, since the statement before it picks the schedules by the NULL that this one
    // fills in.
    c->query("UPDATE collaborators SET user_id = ? WHERE email = ? AND user_id IS NULL")
        .bind(1, id)
        .bind(2, email)
        .run();
    transaction.commit();
    return id;
}

std::vector<Service::Account> Service::listUsers()
{
    auto c = m_database.acquire();
    auto row = c->query("SELECT id, email, name FROM users ORDER BY id");
    std::vector<Account> accounts;
    while (row.step())
        accounts.push_back({row.getInt(0), row.getText(1), row.getText(2)});
    return accounts;
}

bool Service::userExists(const std::string& email)
{
    auto c = m_database.acquire();
    return loadUserByEmail(*c, email).has_value();
}

// Asks for no old password and issues no token, unlike changePassword.
void Service::setPassword(const std::string& email, const std::string& password)
{
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
        throw invalidData("The password must have 6 to 1024 characters.");
    const auto hash = hashPassword(password, m_options.passwordCost);
    auto c = m_database.acquire();
    Transaction transaction(*c, Transaction::Kind::Write);
    auto user = loadUserByEmail(*c, email);
    if (!user)
        throw ApiError(404, "resource_not_found", "No account has this e-mail address.");
    c->query("UPDATE users SET password_hash = ? WHERE id = ?").bind(1, hash).bind(2, user->id).run();
    // Logins made with the old password end together with it, in the same transaction.
    c->query("DELETE FROM tokens WHERE user_id = ?").bind(1, user->id).run();
    transaction.commit();
}

} // namespace vm::server
