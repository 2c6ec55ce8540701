#pragma once
// PostgresDatabase: the service's storage in a PostgreSQL database reached
// through libpq, for several service processes behind a load balancer.
// Each process keeps a small pool of connections: a statement outside a
// transaction borrows one for its own run (and commits by itself), a
// Transaction holds one from BEGIN to COMMIT, and the statements its work
// runs on the same thread go to that connection. Statements are prepared
// once per connection; "?" placeholders become $1, $2, ...; texts travel as
// bytes (a BYTEA column keeps any byte), integers as int8, numbers as
// float8. A connection that broke is dropped and replaced on next use.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Database.h"

namespace wcserver {

class PostgresDatabase : public Database {
public:
    // `uri` is a libpq connection URI ("postgresql://user@host:port/db").
    // Connects once to check it; throws std::runtime_error naming the
    // database (without its password) when that fails.
    explicit PostgresDatabase(std::string uri, int poolSize = 16);
    ~PostgresDatabase() override;

    Kind kind() const override { return Kind::PostgreSQL; }
    void Transaction(const std::function<void()>& work) override;

    // `uri` with any password replaced by "***" (for messages).
    static std::string Redacted(const std::string& uri);
    // "?" placeholders outside quoted text numbered as $1, $2, ...
    static std::string NumberPlaceholders(const std::string& sql);

    struct Connection;

protected:
    std::vector<Row> Run(const std::string& sql, const std::vector<Value>& params,
                         int* changes) override;
    void LockForMigration() override;

private:
    std::unique_ptr<Connection> Connect();
    std::unique_ptr<Connection> Lease();
    void Release(std::unique_ptr<Connection> c);
    // The connection of this thread's open transaction on this database.
    Connection* Current() const;

    std::string uri_;
    int poolSize_;
    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_ = 0;  // connections made and not dropped, idle or leased
};

}  // namespace wcserver
