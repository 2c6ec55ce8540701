/*
 * Runs SQL on one SQLite connection and turns the results into rows of Value. Every statement
 * passes through Run, which takes the recursive mutex, so Transaction can hold that mutex while
 * its work calls Run on the same thread. The constructor also uses Run, to set the journal mode
 * and foreign keys before anyone else has the object. A statement that cannot be prepared or
 * stepped throws std::runtime_error.
 */
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace wcserver {

namespace {

// Keeps error texts short and free of request data.
std::string Describe(const std::string& sql) {
    // The search starts at index 12, just past "INSERT INTO ", so "INSERT INTO t (a)" becomes
    // "INSERT INTO t". A shorter text such as "COMMIT" has no match and is kept whole.
    return sql.substr(0, sql.find(' ', 12));
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; its message must be copied
        // before the close frees it.
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open database " + file + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 5000);
    try {
        // The write-ahead log is a lasting property of the file, set by its
        // first opener; processes opening a new file together take turns.
        for (int tries = 0;; ++tries) {
            try {
                auto mode = Run("PRAGMA journal_mode", {}, nullptr);
                std::string now = mode.empty() ? "" : Text(mode[0][0]);
                if (now != "wal" && now != "memory") Run("PRAGMA journal_mode=WAL", {}, nullptr);
                break;
            } catch (const std::runtime_error&) {
                int code = sqlite3_errcode(db_);
                // Only lock conflicts are retried: up to 100 pauses of 50 ms, 5 s of sleeping on
                // top of SQLite's own busy timeout.
                if (tries >= 100 || (code != SQLITE_BUSY && code != SQLITE_LOCKED)) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        Run("PRAGMA foreign_keys=ON", {}, nullptr);
    } catch (const std::exception& e) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open database " + file + ": " + e.what());
    }
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(db_);
}

std::vector<Database::Row> SqliteDatabase::Run(const std::string& sql,
                                               const std::vector<Value>& params, int* changes) {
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
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, c)); break;
                case SQLITE_NULL: row.emplace_back(nullptr); break;
                default: {
                    // Texts and blobs both land here. SQLite gives a null pointer for a
                    // zero-length blob, and the explicit length keeps embedded zero bytes.
                    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                    row.emplace_back(std::string(p ? p : "", sqlite3_column_bytes(stmt, c)));
                }
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        std::string msg = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        throw std::runtime_error("step " + Describe(sql) + ": " + msg);
    }
    sqlite3_finalize(stmt);
    // Read while the lock is still held, so another thread's write cannot replace the count.
    if (changes) *changes = sqlite3_changes(db_);
    return rows;
}

void SqliteDatabase::Transaction(const std::function<void()>& work) {
    std::lock_guard lock(mutex_);
    if (depth_ > 0) {  // joins the transaction this thread already holds
        ++depth_;
        try {
            // No savepoint is set: a nested failure undoes nothing by itself, and the rollback
            // comes only when the exception reaches the outermost call.
            work();
        } catch (...) {
            --depth_;
            throw;
        }
        --depth_;
        return;
    }
    // Takes the write lock up front, so waiting for another process happens here and not midway
    // through work. If this throws, depth_ is still 0.
    Run("BEGIN IMMEDIATE", {}, nullptr);
    depth_ = 1;
    try {
        work();
        Run("COMMIT", {}, nullptr);
    } catch (...) {
        depth_ = 0;
        // Some errors end the transaction themselves; a failed COMMIT
        // (the file busy past the timeout) leaves it open.
        if (!sqlite3_get_autocommit(db_)) Run("ROLLBACK", {}, nullptr);
        throw;
    }
    depth_ = 0;
}

}  // namespace wcserver
