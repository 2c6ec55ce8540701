/*
 * Keeps one SQLite connection and sends every statement through Run, which prepares, binds, steps
 * and finalizes it under mutex_. Query hands back the rows of Run and Exec its change count, so
 * both share one path for binding and errors. The constructor opens the file, sets the lock wait
 * and then runs the schema before it returns. Transaction brackets a callback with BEGIN and
 * COMMIT on the same connection and holds mutex_ throughout, so statements from other threads wait
 * until it ends.
 */
#include "server/Database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace wcserver {

namespace {

// The schema of the service. Records of the game-center log keep their JSON
// text next to the columns the service queries.
constexpr const char* kSchema[] = {
    "PRAGMA journal_mode=WAL",
    "PRAGMA foreign_keys=ON",
    "CREATE TABLE IF NOT EXISTS gc_logs ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, app_id TEXT NOT NULL, udid TEXT NOT NULL,"
    " sid TEXT NOT NULL, type TEXT NOT NULL, time INTEGER NOT NULL, record TEXT NOT NULL,"
    " received INTEGER NOT NULL, UNIQUE (sid, type, time, record))",
    "CREATE TABLE IF NOT EXISTS gc_devices ("
    " udid TEXT PRIMARY KEY, app_id TEXT NOT NULL, pkg_type TEXT NOT NULL,"
    " pkg_version TEXT NOT NULL, info TEXT NOT NULL, seen INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS gc_alive (sid TEXT PRIMARY KEY, time INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS gc_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS gc_feedback ("
    " app_id TEXT NOT NULL, udid TEXT NOT NULL, uid TEXT NOT NULL, unread INTEGER NOT NULL,"
    " PRIMARY KEY (app_id, udid, uid))",
    "CREATE TABLE IF NOT EXISTS products ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL, payload TEXT NOT NULL, info TEXT NOT NULL,"
    " us_price REAL NOT NULL, cn_price REAL NOT NULL, display_order INTEGER NOT NULL,"
    " app_store_id TEXT NOT NULL, google_play_id TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS orders ("
    " order_id TEXT PRIMARY KEY, app_id TEXT NOT NULL, udid TEXT NOT NULL, uid TEXT NOT NULL,"
    " product_id INTEGER NOT NULL REFERENCES products(id), count INTEGER NOT NULL,"
    " pay_type TEXT NOT NULL, us_price REAL NOT NULL, cn_price REAL NOT NULL,"
    " status TEXT NOT NULL, created INTEGER NOT NULL, paid INTEGER)",
    "CREATE TABLE IF NOT EXISTS accounts ("
    " open_id TEXT PRIMARY KEY, app_id TEXT NOT NULL, username TEXT NOT NULL,"
    " salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL,"
    " visitor INTEGER NOT NULL, created INTEGER NOT NULL, UNIQUE (app_id, username))",
    "CREATE TABLE IF NOT EXISTS tokens ("
    " token TEXT PRIMARY KEY, open_id TEXT NOT NULL REFERENCES accounts(open_id),"
    " created INTEGER NOT NULL)",
};

// Keeps error texts short and free of request data.
std::string Describe(const std::string& sql) {
    // Cuts at the first space from index 12 on, so "INSERT INTO gc_logs (app_id" becomes "INSERT
    // INTO gc_logs". A text with no space there, such as "COMMIT", makes find return npos and is
    // kept whole.
    return sql.substr(0, sql.find(' ', 12));
}

}  // namespace

Database::Database(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.string().c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle: the message must be read from it before the
        // close. db_ is null only when SQLite could not allocate one.
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open database " + file.string() + ": " + msg);
    }
    // A statement that meets another connection's lock retries for up to 5000 ms before it fails
    // as busy. Set before the schema runs, so that start-up waits too.
    sqlite3_busy_timeout(db_, 5000);
    CreateSchema();
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::CreateSchema() {
    for (const char* sql : kSchema)
        Run(sql, {}, nullptr);
}

std::vector<Database::Row> Database::Query(const std::string& sql,
                                           const std::vector<Value>& params) {
    return Run(sql, params, nullptr);
}

int Database::Exec(const std::string& sql, const std::vector<Value>& params) {
    int changes = 0;
    Run(sql, params, &changes);
    return changes;
}

std::vector<Database::Row> Database::Run(const std::string& sql, const std::vector<Value>& params,
                                         int* changes) {
    // Transaction already holds mutex_ on this thread when it calls Run, so the mutex has to be
    // recursive.
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error("prepare " + Describe(sql) + ": " + sqlite3_errmsg(db_));
    // Bind by position; texts are copied by SQLite.
    for (size_t i = 0; i < params.size(); ++i) {
        int at = static_cast<int>(i) + 1;
        const Value& v = params[i];
        if (std::holds_alternative<std::nullptr_t>(v)) {
            sqlite3_bind_null(stmt, at);
        } else if (auto* n = std::get_if<std::int64_t>(&v)) {
            sqlite3_bind_int64(stmt, at, *n);
        } else if (auto* d = std::get_if<double>(&v)) {
            sqlite3_bind_double(stmt, at, *d);
        } else {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_text(stmt, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_NULL:
                    row.emplace_back(nullptr);
                    break;
                default: {
                    // Texts and blobs both come back as bytes with a length, so embedded zero
                    // bytes survive. A zero-length blob gives a null pointer, which std::string
                    // must not receive.
                    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                    row.emplace_back(std::string(p ? p : "", sqlite3_column_bytes(stmt, c)));
                }
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        // Copied before sqlite3_finalize, since later calls on the connection may overwrite the
        // text.
        std::string msg = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        throw std::runtime_error("step " + Describe(sql) + ": " + msg);
    }
    sqlite3_finalize(stmt);
    // Counts the rows of the latest INSERT, UPDATE or DELETE, so it has meaning only after one of
    // those; a row skipped by DO NOTHING gives 0.
    if (changes) *changes = sqlite3_changes(db_);
    return rows;
}

void Database::Transaction(const std::function<void()>& work) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock at once, so no other writer can come between a check and a
    // write in `work`.
    Run("BEGIN IMMEDIATE", {}, nullptr);
    try {
        work();
    } catch (...) {
        Run("ROLLBACK", {}, nullptr);
        throw;
    }
    Run("COMMIT", {}, nullptr);
}

// A real is cut toward zero, so 2.9 becomes 2; null and text give `def`, even text made of digits.
std::int64_t Database::Int(const Value& v, std::int64_t def) {
    if (auto* n = std::get_if<std::int64_t>(&v)) return *n;
    if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return def;
}

double Database::Real(const Value& v, double def) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
    return def;
}

std::string Database::Text(const Value& v, const std::string& def) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return def;
}

}  // namespace wcserver
