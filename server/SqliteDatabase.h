#pragma once
// SqliteDatabase: the service's storage in one SQLite file, the embedded
// default. One connection shared by the HTTP worker threads and the
// WebSocket endpoint, serialised by a recursive mutex that a transaction
// holds from BEGIN to COMMIT. Several processes may open the same file
// (write-ahead log, a busy timeout, BEGIN IMMEDIATE transactions).

#include <mutex>
#include <string>

#include "server/Database.h"

struct sqlite3;

namespace wcserver {

class SqliteDatabase : public Database {
public:
    // Opens (creating when missing) the file; ":memory:" gives a private
    // in-memory database. Throws std::runtime_error naming the file when it
    // cannot be opened. Database::Open also applies the migrations.
    explicit SqliteDatabase(const std::string& file);
    ~SqliteDatabase() override;

    Kind kind() const override { return Kind::SQLite; }
    void Transaction(const std::function<void()>& work) override;

protected:
    std::vector<Row> Run(const std::string& sql, const std::vector<Value>& params,
                         int* changes) override;
    void LockForMigration() override {}  // BEGIN IMMEDIATE already excludes other writers

private:
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
    int depth_ = 0;  // open Transaction calls, under mutex_
};

}  // namespace wcserver
