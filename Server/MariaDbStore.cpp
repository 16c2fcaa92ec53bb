// The MariaDB (and MySQL) side of the store: sessions over the client
// library's prepared statements, the service's SQL turned into MariaDB's, and
// the parsing of `mysql://` addresses.

#include "Store.h"

#include <charconv>
#include <cstring>
#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <regex>

namespace vm::server {

namespace {

// Errors after which the session is of no further use.
bool sessionLost(unsigned code)
{
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == ER_CONNECTION_KILLED ||
           code == ER_SERVER_SHUTDOWN;
}

// Errors of a store that cannot be used now, as opposed to a statement that
// is wrong: the session lost, a lock that another holds past the wait
// (kStoreLockWait). (A server that refuses the service's account fails
// already when the session connects.)
bool storeUnavailable(unsigned code)
{
    return sessionLost(code) || code == ER_LOCK_WAIT_TIMEOUT;
}

// What the statements of a session share with it: whether the session is
// lost, and whether its failures are those of a self-hosted schedule's server.
struct SessionState
{
    bool lost = false;
    bool selfHosted = false;
};

// `unreachable`: the server went away or refuses sessions; for the
// service's own store a request may then be tried again later.
[[noreturn]] void raise(const SessionState* state, std::string message, bool unreachable = false)
{
    if (state && state->selfHosted)
        throw SelfHostedError(message);
    if (unreachable)
        throw StoreUnavailable(message);
    throw StoreError(message);
}

[[noreturn]] void failSession(MYSQL* db, std::string_view what, SessionState* state)
{
    const unsigned code = db ? mysql_errno(db) : CR_SERVER_GONE_ERROR;
    if (state && sessionLost(code))
        state->lost = true;
    raise(state, std::string(what) + ": " + (db ? mysql_error(db) : "no connection"), storeUnavailable(code));
}

[[noreturn]] void failStatement(MYSQL_STMT* stmt, std::string_view what, SessionState* state)
{
    const unsigned code = mysql_stmt_errno(stmt);
    if (sessionLost(code))
        state->lost = true;
    raise(state, std::string(what) + ": " + mysql_stmt_error(stmt), storeUnavailable(code));
}

} // namespace

// The forms of the service's SQL that MariaDB spells differently. Only the
// service's own statement texts come here, never input.
std::string toMariaDbSql(std::string_view sql)
{
    static const std::regex insertOrIgnore(R"(\bINSERT OR IGNORE\b)");
    static const std::regex doNothing(R"(\s*ON CONFLICT\s*(\([^)]*\))?\s*DO NOTHING)");
    static const std::regex doUpdate(R"(ON CONFLICT\s*\([^)]*\)\s*DO UPDATE SET)");
    static const std::regex excluded(R"(\bexcluded\.([a-z_]+))");
    static const std::regex scalarMax(R"(\bMAX\(([a-z_]+),)");
    static const std::regex indexedBy(R"(\bINDEXED BY ([a-z_]+))");
    static const std::regex nocase(R"(\s+COLLATE NOCASE\b)");
    std::string out(sql);
    if (std::regex_search(out, doNothing)) {
        out = std::regex_replace(out, doNothing, "");
        out = std::regex_replace(out, std::regex(R"(^\s*INSERT\b)"), "INSERT IGNORE");
    }
    out = std::regex_replace(out, insertOrIgnore, "INSERT IGNORE");
    out = std::regex_replace(out, doUpdate, "ON DUPLICATE KEY UPDATE");
    out = std::regex_replace(out, excluded, "VALUES($1)");
    out = std::regex_replace(out, scalarMax, "GREATEST($1,");
    out = std::regex_replace(out, indexedBy, "FORCE INDEX ($1)");
    out = std::regex_replace(out, nocase, "");
    return out;
}

namespace {

class MariaDbStatement final : public StatementBackend
{
public:
    MariaDbStatement(MYSQL* db, std::string_view sql, std::int64_t* changes, std::int64_t* insertId,
                     SessionState* state, Connection::SentCounter* sent)
        : m_changes(changes), m_insertId(insertId), m_state(state), m_sent(sent)
    {
        m_stmt = mysql_stmt_init(db);
        if (!m_stmt)
            failSession(db, "prepare", state);
        const auto text = toMariaDbSql(sql);
        m_sent->addUpkeep();
        if (mysql_stmt_prepare(m_stmt, text.data(), text.size()) != 0) {
            const std::string message = mysql_stmt_error(m_stmt);
            const unsigned code = mysql_stmt_errno(m_stmt);
            state->lost = state->lost || sessionLost(code);
            mysql_stmt_close(m_stmt);
            raise(state, "prepare: " + message, storeUnavailable(code));
        }
        const auto count = mysql_stmt_param_count(m_stmt);
        m_params.assign(count, MYSQL_BIND{});
        m_texts.resize(count);
        m_ints.resize(count);
        m_lengths.resize(count);
        for (auto& param : m_params)
            param.buffer_type = MYSQL_TYPE_NULL;
    }
    ~MariaDbStatement() override { mysql_stmt_close(m_stmt); }

    void bind(int index, std::int64_t value) override
    {
        auto& param = slot(index);
        m_ints[index - 1] = value;
        param = MYSQL_BIND{};
        param.buffer_type = MYSQL_TYPE_LONGLONG;
        param.buffer = &m_ints[index - 1];
    }
    void bind(int index, std::string_view text) override
    {
        auto& param = slot(index);
        auto& stored = m_texts[index - 1];
        stored.assign(text);
        m_lengths[index - 1] = stored.size();
        param = MYSQL_BIND{};
        param.buffer_type = MYSQL_TYPE_STRING;
        param.buffer = stored.data();
        param.buffer_length = stored.size();
        param.length = &m_lengths[index - 1];
    }
    void bindNull(int index) override
    {
        auto& param = slot(index);
        param = MYSQL_BIND{};
        param.buffer_type = MYSQL_TYPE_NULL;
    }
    void bindBlob(int index, std::string_view bytes) override
    {
        bind(index, bytes);
        slot(index).buffer_type = MYSQL_TYPE_BLOB;
    }

    bool step() override
    {
        if (!m_executed) {
            execute();
            m_executed = true;
        }
        if (m_done)
            return false;
        if (m_rebind) {
            bindResults();
            m_rebind = false;
        }
        const int rc = mysql_stmt_fetch(m_stmt);
        if (rc == MYSQL_NO_DATA) {
            m_done = true;
            return false;
        }
        if (rc == 1)
            failStatement(m_stmt, "step", m_state);
        if (rc == MYSQL_DATA_TRUNCATED)
            fetchLongColumns();
        return true;
    }

    std::int64_t getInt(int column) const override
    {
        const auto text = getTextView(column);
        std::int64_t value = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
            // A decimal (an aggregate of integers) reads as its integer part.
            double real = 0;
            std::from_chars(text.data(), text.data() + text.size(), real);
            value = static_cast<std::int64_t>(real);
        }
        return value;
    }
    std::string_view getTextView(int column) const override
    {
        const auto& result = m_columns.at(column);
        if (result.null)
            return {};
        return {result.buffer.data(), result.length};
    }
    bool isNull(int column) const override { return m_columns.at(column).null; }
    void reset() override
    {
        if (m_executed && m_resultColumns > 0)
            mysql_stmt_free_result(m_stmt);
        m_executed = false;
        m_done = false;
        for (auto& param : m_params) {
            param = MYSQL_BIND{};
            param.buffer_type = MYSQL_TYPE_NULL;
        }
    }
    bool busy() const override { return m_executed && !m_done; }

private:
    struct Column
    {
        std::vector<char> buffer = std::vector<char>(64);
        unsigned long length = 0;
        my_bool null = 0;
        my_bool error = 0;
    };

    MYSQL_BIND& slot(int index)
    {
        if (index < 1 || static_cast<std::size_t>(index) > m_params.size())
            raise(m_state, "bind: no parameter " + std::to_string(index));
        return m_params[index - 1];
    }

    // Runs the statement and takes all its rows to the client, so that other
    // statements of the session can run while these rows are read.
    void execute()
    {
        if (!m_params.empty() && mysql_stmt_bind_param(m_stmt, m_params.data()) != 0)
            failStatement(m_stmt, "bind", m_state);
        m_sent->add();
        if (mysql_stmt_execute(m_stmt) != 0)
            failStatement(m_stmt, "step", m_state);
        m_resultColumns = mysql_stmt_field_count(m_stmt);
        if (m_resultColumns == 0) {
            *m_changes = static_cast<std::int64_t>(mysql_stmt_affected_rows(m_stmt));
            *m_insertId = static_cast<std::int64_t>(mysql_stmt_insert_id(m_stmt));
            m_done = true;
            return;
        }
        if (mysql_stmt_store_result(m_stmt) != 0)
            failStatement(m_stmt, "step", m_state);
        if (m_columns.size() != m_resultColumns) {
            m_columns.assign(m_resultColumns, Column{});
            m_results.assign(m_resultColumns, MYSQL_BIND{});
        }
        bindResults();
    }

    void bindResults()
    {
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            auto& bind = m_results[i];
            auto& column = m_columns[i];
            bind = MYSQL_BIND{};
            bind.buffer_type = MYSQL_TYPE_STRING;
            bind.buffer = column.buffer.data();
            bind.buffer_length = column.buffer.size();
            bind.length = &column.length;
            bind.is_null = &column.null;
            bind.error = &column.error;
        }
        if (mysql_stmt_bind_result(m_stmt, m_results.data()) != 0)
            failStatement(m_stmt, "step", m_state);
    }

    // A text longer than its column's buffer: the buffer grows and the
    // column is read again; it keeps its size for the next rows. The grown
    // buffers are bound before the next fetch, not now: some versions of
    // the client library clear the bound lengths when results are bound,
    // which would empty the texts of the row just read.
    void fetchLongColumns()
    {
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            auto& column = m_columns[i];
            if (column.null || column.length < column.buffer.size())
                continue;
            column.buffer.resize(std::max<std::size_t>(column.length + 1, column.buffer.size() * 2));
            auto& bind = m_results[i];
            bind.buffer = column.buffer.data();
            bind.buffer_length = column.buffer.size();
            if (mysql_stmt_fetch_column(m_stmt, &bind, static_cast<unsigned>(i), 0) != 0)
                failStatement(m_stmt, "step", m_state);
            m_rebind = true;
        }
    }

    MYSQL_STMT* m_stmt = nullptr;
    std::int64_t* m_changes;
    std::int64_t* m_insertId;
    SessionState* m_state;
    Connection::SentCounter* m_sent;
    std::vector<MYSQL_BIND> m_params;
    std::vector<std::string> m_texts;
    std::vector<long long> m_ints;
    std::vector<unsigned long> m_lengths;
    std::vector<MYSQL_BIND> m_results;
    std::vector<Column> m_columns;
    unsigned m_resultColumns = 0;
    bool m_executed = false;
    bool m_done = false;
    bool m_rebind = false;
};

class MariaDbConnection final : public Connection
{
public:
    MariaDbConnection(const MariaDbAddress& address, bool withSchema, WriterLock* writers, bool selfHosted,
                      unsigned waitSeconds = 0)
        : Connection(writers)
    {
        m_state.selfHosted = selfHosted;
        m_db = mysql_init(nullptr);
        if (!m_db)
            raise(&m_state, "the MariaDB client cannot start a session");
        const unsigned timeout = waitSeconds ? waitSeconds : 10;
        mysql_options(m_db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        if (selfHosted || waitSeconds) {
            // A customer's server that stops answering ends the request
            // instead of holding a thread for good.
            const unsigned waitForAnswer = waitSeconds ? waitSeconds : 120;
            mysql_options(m_db, MYSQL_OPT_READ_TIMEOUT, &waitForAnswer);
            mysql_options(m_db, MYSQL_OPT_WRITE_TIMEOUT, &waitForAnswer);
        }
        mysql_options(m_db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const char* socket = address.socket.empty() ? nullptr : address.socket.c_str();
        const char* host = address.host.empty() ? nullptr : address.host.c_str();
        // CLIENT_FOUND_ROWS: an UPDATE counts the rows it matched, as in SQLite.
        if (!mysql_real_connect(m_db, host, address.user.c_str(), address.password.c_str(),
                                withSchema ? address.schema.c_str() : nullptr, address.port, socket,
                                CLIENT_FOUND_ROWS)) {
            const auto code = mysql_errno(m_db);
            const std::string message = mysql_error(m_db);
            mysql_close(m_db);
            m_db = nullptr;
            if (code == ER_BAD_DB_ERROR)
                throw MissingSchema(message);
            // The service's own account refused without a password: say
            // where its password comes from.
            const bool noPassword = code == ER_ACCESS_DENIED_ERROR && address.password.empty() && !selfHosted;
            raise(&m_state,
                  "cannot connect to " + address.user + "@" +
                      (socket ? address.socket : address.host + ":" + std::to_string(address.port)) + ": " +
                      message +
                      (noPassword ? "; no password was given: give it with --db-password-file or "
                                    "VELMORA_DB_PASSWORD"
                                  : ""),
                  true);
        }
        // The destructor does not run for a constructor that throws: a
        // session that fails its first statements is closed here.
        try {
            m_setup = true;
            exec("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ENGINE_SUBSTITUTION', "
                 "time_zone = '+00:00'");
            // Readers' level, whatever the server's default: a writer asks for
            // its own for the one transaction it starts.
            exec("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");
            if (!selfHosted) {
                // A lock that another holds (a client's open transaction,
                // another instance's long write) costs a request seconds, not
                // the server's 50.
                exec(("SET SESSION innodb_lock_wait_timeout = " + std::to_string(kStoreLockWait.count())).c_str());
            }
            m_setup = false;
        } catch (...) {
            mysql_close(m_db);
            m_db = nullptr;
            throw;
        }
    }
    ~MariaDbConnection() override
    {
        clearCache();
        if (m_db)
            mysql_close(m_db);
    }

    void exec(const char* sql) override
    {
        // Our own scripts: statements end at a semicolon (none is in a text).
        std::string_view rest(sql);
        while (!rest.empty()) {
            const auto end = rest.find(';');
            const auto one = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (one.find_first_not_of(" \t\r\n") == std::string_view::npos)
                continue;
            if (m_setup)
                sentCounter().addUpkeep();
            else
                sentCounter().add();
            if (mysql_real_query(m_db, one.data(), one.size()) != 0)
                failSession(m_db, "exec", &m_state);
            if (MYSQL_RES* result = mysql_store_result(m_db))
                mysql_free_result(result);
            else if (mysql_field_count(m_db) != 0)
                failSession(m_db, "exec", &m_state);
            m_changes = static_cast<std::int64_t>(mysql_affected_rows(m_db));
        }
    }
    std::int64_t lastInsertId() const override { return m_insertId; }
    std::int64_t changes() const override { return m_changes; }
    Kind kind() const override { return Kind::MariaDb; }
    std::uint64_t readsSoFar() override
    {
        auto status = query("SHOW SESSION STATUS LIKE 'Handler_read%'");
        std::uint64_t rows = 0;
        while (status.step())
            rows += static_cast<std::uint64_t>(status.getInt(1));
        return rows;
    }

    // A writer locks the "writer" row first: writers of every instance on the
    // store queue there, and a writer reads what the one before committed.
    // Readers read one consistent snapshot (the session's REPEATABLE READ)
    // and lock nothing.
    void begin(bool write, bool queued) override
    {
        if (write) {
            exec("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
            exec("START TRANSACTION");
            if (queued)
                query("SELECT value FROM meta WHERE `key` = 'writer' FOR UPDATE").run();
        } else {
            exec("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
        }
    }
    void commit() override { exec("COMMIT"); }
    void rollback() override { exec("ROLLBACK"); }

    // A session that rested a while is asked whether it is still there: the
    // server ends idle sessions (wait_timeout) and forgets them on a restart.
    bool usable(std::chrono::steady_clock::duration idle) override
    {
        if (!m_state.lost && idle > kPingAfter) {
            sentCounter().addUpkeep();
            if (mysql_ping(m_db) != 0)
                m_state.lost = true;
        }
        return !m_state.lost;
    }

protected:
    std::unique_ptr<StatementBackend> prepare(std::string_view sql) override
    {
        return std::make_unique<MariaDbStatement>(m_db, sql, &m_changes, &m_insertId, &m_state,
                                                  &sentCounter());
    }

private:
    static constexpr auto kPingAfter = std::chrono::seconds(2);
    MYSQL* m_db = nullptr;
    bool m_setup = false; // the session's own settings while it connects
    SessionState m_state;
    std::int64_t m_changes = 0;
    std::int64_t m_insertId = 0;
};

} // namespace

std::unique_ptr<Connection> openMariaDb(const MariaDbAddress& address, WriterLock* writers, bool selfHosted)
{
    return std::make_unique<MariaDbConnection>(address, true, writers, selfHosted);
}

std::unique_ptr<Connection> openMariaDbServer(const MariaDbAddress& address, bool selfHosted,
                                              unsigned waitSeconds)
{
    return std::make_unique<MariaDbConnection>(address, false, nullptr, selfHosted, waitSeconds);
}

bool isPlainIdentifier(std::string_view name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

bool isMariaDbAddress(std::string_view location)
{
    return location.starts_with("mysql://") || location.starts_with("mariadb://");
}

MariaDbAddress parseMariaDbAddress(std::string_view location)
{
    const auto bad = [&](const std::string& why) {
        return StoreError("the database address '" + std::string(location) + "' " + why +
                          " (mysql://user@host:port/schema)");
    };
    if (!isMariaDbAddress(location))
        throw bad("is not a mysql:// address");
    auto rest = location.substr(location.find("://") + 3);
    MariaDbAddress address;
    const auto query = rest.find('?');
    if (query != std::string_view::npos) {
        const auto option = rest.substr(query + 1);
        if (!option.starts_with("socket=") || option.size() == 7)
            throw bad("has an option other than socket=PATH");
        address.socket = std::string(option.substr(7));
        rest = rest.substr(0, query);
    }
    const auto at = rest.find('@');
    if (at == std::string_view::npos || at == 0)
        throw bad("names no user");
    address.user = std::string(rest.substr(0, at));
    if (address.user.find(':') != std::string::npos)
        // Not repeated: the text after the colon is a password.
        throw StoreError("the database address holds a password; give it with --db-password-file or "
                         "VELMORA_DB_PASSWORD");
    rest = rest.substr(at + 1);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos)
        throw bad("names no schema");
    address.schema = std::string(rest.substr(slash + 1));
    if (!isPlainIdentifier(address.schema))
        throw bad("names a schema that is not 1 to 64 letters, digits or _");
    auto hostPort = rest.substr(0, slash);
    if (hostPort.starts_with('[')) {
        const auto close = hostPort.find(']');
        if (close == std::string_view::npos)
            throw bad("has an unclosed [");
        address.host = std::string(hostPort.substr(1, close - 1));
        hostPort = hostPort.substr(close + 1);
        if (!hostPort.empty() && !hostPort.starts_with(':'))
            throw bad("has text after ]");
        hostPort = hostPort.empty() ? hostPort : hostPort.substr(1);
    } else {
        const auto colon = hostPort.rfind(':');
        address.host = std::string(hostPort.substr(0, colon));
        hostPort = colon == std::string_view::npos ? std::string_view() : hostPort.substr(colon + 1);
    }
    if (!hostPort.empty()) {
        unsigned port = 0;
        const auto [end, error] = std::from_chars(hostPort.data(), hostPort.data() + hostPort.size(), port);
        if (error != std::errc() || end != hostPort.data() + hostPort.size() || port == 0 || port > 65535)
            throw bad("has an invalid port");
        address.port = port;
    }
    if (address.host.empty() && address.socket.empty())
        throw bad("names neither a host nor a socket");
    return address;
}

} // namespace vm::server
