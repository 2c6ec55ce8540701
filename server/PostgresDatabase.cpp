/*
 * Runs the service's SQL on a bounded pool of libpq connections. A statement outside a transaction
 * leases a connection, runs and gives it back; inside one, the thread-local list tActive leads it
 * to the connection that Transaction leased. A connection prepares each statement once, binds its
 * parameters in binary and decodes the text results into the service's value type. The pool mutex
 * guards idle_ and open_, and each lease must end in a Release, or its slot stays taken. Failures
 * surface as std::runtime_error.
 */
#include "server/PostgresDatabase.h"

#include <endian.h>
#include <libpq-fe.h>

#include <charconv>
#include <cstring>
#include <map>
#include <stdexcept>

namespace wcserver {

namespace {

// Type ids of the built-in types the service reads and binds.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// Keeps error texts short and free of request data.
std::string Describe(const std::string& sql) {
    // The search starts just past the 12 characters of "INSERT INTO ", so "INSERT INTO orders (id)
    // ..." becomes "INSERT INTO orders". With no space from there on, the whole text stays.
    return sql.substr(0, sql.find(' ', 12));
}

// Prefers the server's own message and falls back to the connection's error text, whose closing
// newline is cut. The message points into `res`, so callers take this copy before PQclear.
std::string PrimaryMessage(const PGresult* res, PGconn* conn) {
    const char* m = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (m) return m;
    std::string text = PQerrorMessage(conn);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A column value in text form as the service's value type.
Database::Value Decode(const char* text, int length, Oid type) {
    switch (type) {
        case kBool: return std::int64_t{text[0] == 't' ? 1 : 0};
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid: {
            std::int64_t n = 0;
            std::from_chars(text, text + length, n);
            return n;
        }
        case kFloat4:
        case kFloat8:
        case kNumeric: {
            double d = 0;
            std::from_chars(text, text + length, d);
            return d;
        }
        case kBytea: {
            // Hex output ("\x0a1b...").
            std::string out;
            // "\x0a1b" has length 6: two bytes are reserved, and the pairs at index 2 and 4 give
            // 0x0a and 0x1b.
            if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
                out.reserve(static_cast<size_t>(length - 2) / 2);
                for (int i = 2; i + 1 < length; i += 2)
                    out += static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
            }
            return out;
        }
        default: return std::string(text, static_cast<size_t>(length));
    }
}

// The type each bound value is declared with; part of the key of a prepared
// statement, since the same text may be run with a null in another place.
Oid TypeOf(const Database::Value& v) {
    if (std::holds_alternative<std::int64_t>(v)) return kInt8;
    if (std::holds_alternative<double>(v)) return kFloat8;
    return 0;  // texts and nulls: the type the statement gives the place
}

// Transactions open on this thread: database, connection.
struct Active {
    const PostgresDatabase* db;
    PostgresDatabase::Connection* conn;
};
// Holds plain pointers: the connection belongs to the Transaction call that pushed the entry,
// which must pop it before releasing the connection. The database is kept too, as one thread may
// have transactions open on several.
thread_local std::vector<Active> tActive;

}  // namespace

// Prepared statements live in the server session, so their names are kept with the connection and
// vanish with it.
struct PostgresDatabase::Connection {
    PGconn* conn = nullptr;
    std::map<std::string, std::string> prepared;  // key -> statement name
    ~Connection() { PQfinish(conn); }
    bool Broken() const { return PQstatus(conn) != CONNECTION_OK; }

    std::vector<Row> Run(const std::string& sql, const std::vector<Value>& params, int* changes) {
        std::vector<Oid> types(params.size());
        std::string key = sql;
        // The key is the SQL, a zero byte and the types: an integer, a text and a double add
        // "20,0,701,". A null in place of the integer gives "0,0,701," and so a second statement.
        key += '\0';
        for (size_t i = 0; i < params.size(); ++i) {
            types[i] = TypeOf(params[i]);
            key += std::to_string(types[i]) + ",";
        }
        auto it = prepared.find(key);
        if (it == prepared.end()) {
            // Entries are never removed, so the names s1, s2, ... don't repeat on a connection. A
            // failed prepare adds no entry.
            std::string name = "s" + std::to_string(prepared.size() + 1);
            PGresult* res = PQprepare(conn, name.c_str(), NumberPlaceholders(sql).c_str(),
                                      static_cast<int>(params.size()), types.data());
            bool ok = res && PQresultStatus(res) == PGRES_COMMAND_OK;
            std::string msg = ok ? "" : PrimaryMessage(res, conn);
            PQclear(res);
            if (!ok) throw std::runtime_error("prepare " + Describe(sql) + ": " + msg);
            it = prepared.emplace(key, name).first;
        }

        // Binary parameters: texts as their bytes, int8 and float8 in
        // network byte order.
        std::vector<std::string> storage(params.size());
        // These pointers lead into `storage`, which is sized up front and not resized, so they
        // stay valid until the statement has run.
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size(), 1);
        for (size_t i = 0; i < params.size(); ++i) {
            const Value& v = params[i];
            if (std::holds_alternative<std::nullptr_t>(v)) {
                // A null pointer is how libpq is told of an SQL NULL. An empty text still has a
                // non-null data(), so it arrives as an empty text.
                values[i] = nullptr;
                continue;
            }
            if (auto* n = std::get_if<std::int64_t>(&v)) {
                std::uint64_t be = htobe64(static_cast<std::uint64_t>(*n));
                storage[i].assign(reinterpret_cast<const char*>(&be), sizeof be);
            } else if (auto* d = std::get_if<double>(&v)) {
                std::uint64_t bits;
                // Copies the bit pattern so that it can be byte-swapped like an integer: 1.0 is
                // 0x3FF0000000000000 and is sent with 3F first.
                std::memcpy(&bits, d, sizeof bits);
                std::uint64_t be = htobe64(bits);
                storage[i].assign(reinterpret_cast<const char*>(&be), sizeof be);
            } else {
                storage[i] = std::get<std::string>(v);
            }
            values[i] = storage[i].data();
            lengths[i] = static_cast<int>(storage[i].size());
        }
        // Parameters go out in binary (format 1), but the final 0 asks for results as text, the
        // form Decode reads.
        PGresult* res = PQexecPrepared(conn, it->second.c_str(), static_cast<int>(params.size()),
                                       values.data(), lengths.data(), formats.data(), 0);
        ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
            std::string msg = PrimaryMessage(res, conn);
            PQclear(res);
            throw std::runtime_error("step " + Describe(sql) + ": " + msg);
        }
        std::vector<Row> rows;
        int n = PQntuples(res), cols = PQnfields(res);
        rows.reserve(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) {
            Row row;
            row.reserve(static_cast<size_t>(cols));
            for (int c = 0; c < cols; ++c) {
                // libpq gives an empty string as the value of a NULL field, so only this test
                // tells the two apart.
                if (PQgetisnull(res, r, c))
                    row.emplace_back(nullptr);
                else
                    row.push_back(
                        Decode(PQgetvalue(res, r, c), PQgetlength(res, r, c), PQftype(res, c)));
            }
            rows.push_back(std::move(row));
        }
        if (changes) {
            // The count is text owned by the result, so it is read before PQclear. It is empty for
            // commands that report no count, which gives 0.
            const char* t = PQcmdTuples(res);
            *changes = t && *t ? std::atoi(t) : 0;
        }
        PQclear(res);
        return rows;
    }

    // For commands without parameters or rows: a statement that returns rows has another status
    // and would throw.
    void Simple(const char* sql) {
        PGresult* res = PQexec(conn, sql);
        bool ok = res && PQresultStatus(res) == PGRES_COMMAND_OK;
        std::string msg = ok ? "" : PrimaryMessage(res, conn);
        PQclear(res);
        if (!ok) throw std::runtime_error(std::string(sql) + ": " + msg);
    }
};

// The first connection is made here, so a bad URI fails at construction, and it counts as open.
// The pool size is raised to at least 1, since with 0 a Lease that finds nothing idle could wait
// forever.
PostgresDatabase::PostgresDatabase(std::string uri, int poolSize)
    : uri_(std::move(uri)), poolSize_(poolSize < 1 ? 1 : poolSize) {
    idle_.push_back(Connect());
    open_ = 1;
}

// Defined here because destroying idle_ needs the complete Connection type, which the header only
// declares.
PostgresDatabase::~PostgresDatabase() = default;

std::string PostgresDatabase::Redacted(const std::string& uri) {
    size_t scheme = uri.find("://");
    if (scheme == std::string::npos) return uri;
    size_t start = scheme + 3;
    size_t at = uri.find('@', start);
    size_t slash = uri.find('/', start);
    // An "@" after the first slash belongs to the path, so there is no user part to hide.
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return uri;
    size_t colon = uri.find(':', start);
    if (colon == std::string::npos || colon > at) return uri;
    return uri.substr(0, colon + 1) + "***" + uri.substr(at);
}

// "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2", so params[0] is $1. A
// doubled quote, as in 'it''s', closes the text and reopens it at once, which leaves the state
// right.
std::string PostgresDatabase::NumberPlaceholders(const std::string& sql) {
    std::string out;
    out.reserve(sql.size() + 8);
    int next = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + std::to_string(++next);
        } else {
            out += c;
        }
    }
    return out;
}

std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::Connect() {
    // Owned from the start, so every throw below also closes the connection.
    auto c = std::make_unique<Connection>();
    c->conn = PQconnectdb(uri_.c_str());
    if (!c->conn || PQstatus(c->conn) != CONNECTION_OK) {
        std::string msg = c->conn ? PrimaryMessage(nullptr, c->conn) : "out of memory";
        throw std::runtime_error("cannot open database " + Redacted(uri_) + ": " + msg);
    }
    // Notices (e.g. "relation already exists, skipping") are not errors.
    PQsetNoticeProcessor(
        c->conn, [](void*, const char*) {}, nullptr);
    c->Simple("SET client_encoding = 'UTF8'");
    return c;
}

std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::Lease() {
    {
        std::unique_lock lock(poolMutex_);
        // With a pool of 16, a seventeenth caller sleeps here until Release returns a connection
        // or frees a slot.
        poolFree_.wait(lock, [&] { return !idle_.empty() || open_ < poolSize_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        // The slot is claimed under the lock, but connecting happens outside it, so a slow connect
        // doesn't hold up other threads. If it fails, the slot is given back and one waiter is
        // woken.
        ++open_;
    }
    try {
        return Connect();
    } catch (...) {
        std::lock_guard lock(poolMutex_);
        --open_;
        poolFree_.notify_one();
        throw;
    }
}

void PostgresDatabase::Release(std::unique_ptr<Connection> c) {
    std::lock_guard lock(poolMutex_);
    // A broken connection is destroyed and its slot freed, so a later Lease opens a new one.
    // Either way one waiter can go on.
    if (c->Broken()) {
        c.reset();
        --open_;
    } else {
        idle_.push_back(std::move(c));
    }
    poolFree_.notify_one();
}

// Sees only this thread's transactions: statements that the work hands to another thread run
// outside them.
PostgresDatabase::Connection* PostgresDatabase::Current() const {
    for (auto it = tActive.rbegin(); it != tActive.rend(); ++it)
        if (it->db == this) return it->conn;
    return nullptr;
}

std::vector<Database::Row> PostgresDatabase::Run(const std::string& sql,
                                                 const std::vector<Value>& params, int* changes) {
    // Leasing a second connection here would put the statement outside the transaction, and with a
    // pool of 1 the thread would wait for itself.
    if (Connection* c = Current()) return c->Run(sql, params, changes);
    auto c = Lease();
    try {
        auto rows = c->Run(sql, params, changes);
        Release(std::move(c));
        return rows;
    } catch (...) {
        Release(std::move(c));
        throw;
    }
}

// Only the outermost call sends BEGIN and COMMIT. A nested call sets no savepoint, so an exception
// that leaves the outermost work undoes everything, including the nested parts.
void PostgresDatabase::Transaction(const std::function<void()>& work) {
    if (Current()) {  // joins the transaction this thread already holds
        work();
        return;
    }
    auto c = Lease();
    tActive.push_back({this, c.get()});
    try {
        c->Simple("BEGIN");
        work();
        c->Simple("COMMIT");
    } catch (...) {
        // Popped before Release, as another thread may lease the connection right after; a
        // leftover entry would let this thread use it too.
        tActive.pop_back();
        if (!c->Broken()) {
            // Sent without Simple, whose exception on failure would replace the one being passed
            // on.
            PGresult* res = PQexec(c->conn, "ROLLBACK");
            PQclear(res);
        }
        Release(std::move(c));
        throw;
    }
    tActive.pop_back();
    Release(std::move(c));
}

// Must be called inside a Transaction. On its own the statement would commit at once and drop the
// lock again.
void PostgresDatabase::LockForMigration() {
    // One migrator at a time across every process on this database; the
    // lock ends with the transaction.
    Run("SELECT pg_advisory_xact_lock(?)", {std::int64_t{0x7763736368656d61}}, nullptr);
}

}  // namespace wcserver
