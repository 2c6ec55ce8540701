#pragma once
// Database: the reference service's SQLite file. Every query is a prepared
// statement with bound parameters; no SQL text is ever built from request
// data. One connection shared by the HTTP worker threads and the WebSocket
// endpoint, serialised by a mutex (SQLite in its serialized mode would do the
// same; the lock also keeps multi-statement operations atomic through
// Transaction()).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace wcserver {

class Database {
public:
    using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
    using Row = std::vector<Value>;

    // Opens (creating when missing) the file and creates the schema.
    // ":memory:" gives a private in-memory database. Throws
    // std::runtime_error naming the file when it cannot be opened.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement with `params` bound to its "?" placeholders in
    // order; returns every result row. Throws std::runtime_error on an
    // SQLite error (the message names the statement's first words only).
    std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {});
    // Query for statements without rows; returns the number of changed rows.
    int Exec(const std::string& sql, const std::vector<Value>& params = {});

    // Runs `work` inside BEGIN IMMEDIATE ... COMMIT under the lock (rolled
    // back when it throws, the exception passing on). Query/Exec called from
    // `work` are part of the transaction.
    void Transaction(const std::function<void()>& work);

    // Value helpers for rows.
    static std::int64_t Int(const Value& v, std::int64_t def = 0);
    static double Real(const Value& v, double def = 0);
    static std::string Text(const Value& v, const std::string& def = "");

private:
    std::vector<Row> Run(const std::string& sql, const std::vector<Value>& params, int* changes);
    void CreateSchema();

    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};

}  // namespace wcserver
