#pragma once
// Database: the storage of the reference service, a small interface with an
// SQLite and a PostgreSQL implementation chosen by Open(). Every query is a
// prepared statement with bound parameters; no SQL text is ever built from
// request data. Statements are written once for both back ends: "?"
// placeholders, ON CONFLICT clauses instead of INSERT OR ..., BIGINT for
// every integer column.
//
// All state of the service lives here (sessions, tokens, orders, settings),
// so several service processes may share one database: operations that
// must not run twice (delivering an order, taking a user name) are decided
// by the database — a conditional UPDATE or a unique key — never by a lock
// of one process.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace wcserver {

class Database {
public:
    using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
    using Row = std::vector<Value>;
    enum class Kind { SQLite, PostgreSQL };

    // "postgresql://..." or "postgres://..." (a libpq connection URI) opens
    // PostgreSQL; anything else is an SQLite file, created when missing
    // (":memory:" gives a private in-memory database). The schema is brought
    // up to date (Migrate) before it returns. Throws std::runtime_error
    // naming the database (never its password) when it cannot be opened.
    static std::unique_ptr<Database> Open(const std::string& where);
    // True when `where` names a PostgreSQL database.
    static bool IsPostgresUri(const std::string& where);

    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual Kind kind() const = 0;

    // Runs one statement with `params` bound to its "?" placeholders in
    // order; returns every result row. Strings are bound as bytes (binary
    // columns keep any byte). Throws std::runtime_error on a database error
    // (the message names the statement's first words only).
    std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {});
    // Query for statements without rows; returns the number of changed rows.
    int Exec(const std::string& sql, const std::vector<Value>& params = {});

    // Runs `work` inside one transaction (rolled back when it throws, the
    // exception passing on). Query/Exec called from `work` on the same
    // thread are part of it; a nested Transaction joins the outer one.
    virtual void Transaction(const std::function<void()>& work) = 0;

    // The schema version reached by the migrations.
    int SchemaVersion();

    // Value helpers for rows.
    static std::int64_t Int(const Value& v, std::int64_t def = 0);
    static double Real(const Value& v, double def = 0);
    static std::string Text(const Value& v, const std::string& def = "");

protected:
    Database() = default;
    virtual std::vector<Row> Run(const std::string& sql, const std::vector<Value>& params,
                                 int* changes) = 0;
    // Applies the migrations not yet recorded, in one transaction; called by
    // Open. Back ends serialise concurrent migrators (another process
    // starting on the same database waits, then finds nothing to do).
    void Migrate();
    // Taken at the start of the migration transaction.
    virtual void LockForMigration() = 0;
};

}  // namespace wcserver
