// The storage interface on both back ends: values keep every bit, statements
// written once run on both, transactions commit, roll back and nest, the
// schema migrations run once even when several processes start together,
// and messages never carry a password.

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <thread>

#include "server/Database.h"
#ifdef WC_POSTGRES
#include "server/PostgresDatabase.h"
#endif
#include "server/SqliteDatabase.h"
#include "tests/server/BackendTest.h"

namespace server_test {
namespace {

using wcserver::Database;
using Value = Database::Value;

class DatabaseTest : public BackendTest {};

TEST_P(DatabaseTest, ValuesKeepEveryBit) {
    auto db = Database::Open(NewDatabase());
    const char* blob = db->kind() == Database::Kind::PostgreSQL ? "BYTEA" : "BLOB";
    db->Exec(std::string("CREATE TABLE t (k BIGINT, i BIGINT, r DOUBLE PRECISION, s TEXT, b ") +
             blob + ")");
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    const std::vector<Database::Row> rows = {
        {std::int64_t{1}, std::numeric_limits<std::int64_t>::min(), 0.1, std::string(""), bytes},
        {std::int64_t{2}, std::numeric_limits<std::int64_t>::max(), -1e300,
         std::string("it's a \"?\" 日本語"), std::string("\0\x01\xff", 3)},
        {std::int64_t{3}, std::int64_t{0}, 5e-324, nullptr, nullptr},
    };
    for (const auto& row : rows)
        EXPECT_EQ(db->Exec("INSERT INTO t (k, i, r, s, b) VALUES (?, ?, ?, ?, ?)", row), 1);
    EXPECT_EQ(db->Query("SELECT k, i, r, s, b FROM t ORDER BY k"), rows);
    // A "?" inside quotes is text, not a placeholder.
    EXPECT_EQ(db->Query("SELECT '?', ?, s FROM t WHERE k = ?", {std::string("x"), std::int64_t{2}}),
              (std::vector<Database::Row>{
                  {std::string("?"), std::string("x"), std::string("it's a \"?\" 日本語")}}));
    EXPECT_EQ(db->Exec("UPDATE t SET r = -r WHERE k >= ?", {std::int64_t{2}}), 2);
    EXPECT_THROW(db->Query("SELECT nope FROM t"), std::runtime_error);
}

TEST_P(DatabaseTest, TransactionsCommitRollBackAndNest) {
    auto db = Database::Open(NewDatabase());
    db->Exec("CREATE TABLE t (k BIGINT PRIMARY KEY)");
    auto count = [&] { return Database::Int(db->Query("SELECT COUNT(*) FROM t")[0][0]); };
    db->Transaction([&] { db->Exec("INSERT INTO t (k) VALUES (1)"); });
    EXPECT_EQ(count(), 1);
    // A failed statement or a thrown error undoes the whole transaction,
    // inner transactions included, and the database stays usable.
    EXPECT_THROW(db->Transaction([&] {
        db->Exec("INSERT INTO t (k) VALUES (2)");
        db->Transaction([&] { db->Exec("INSERT INTO t (k) VALUES (3)"); });
        db->Exec("INSERT INTO t (k) VALUES (1)");  // duplicate key
    }),
                 std::runtime_error);
    EXPECT_THROW(db->Transaction([&] {
        db->Exec("INSERT INTO t (k) VALUES (4)");
        throw std::logic_error("work failed");
    }),
                 std::logic_error);
    EXPECT_EQ(count(), 1);
    db->Transaction([&] {
        db->Exec("INSERT INTO t (k) VALUES (5)");
        db->Transaction([&] { db->Exec("INSERT INTO t (k) VALUES (6)"); });
        // Uncommitted rows are seen inside the transaction only.
        EXPECT_EQ(count(), 3);
    });
    EXPECT_EQ(count(), 3);
}

TEST_P(DatabaseTest, MigrationsRunOnceWhenProcessesStartTogether) {
    std::string where = NewDatabase();
    std::vector<std::thread> starters;
    std::vector<std::string> errors(6);
    for (size_t i = 0; i < errors.size(); ++i)
        starters.emplace_back([&, i] {
            try {
                Database::Open(where);
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });
    for (auto& t : starters)
        t.join();
    for (const auto& e : errors)
        EXPECT_EQ(e, "");
    auto db = Database::Open(where);
    EXPECT_EQ(db->SchemaVersion(), 2);
    EXPECT_EQ(Database::Int(db->Query("SELECT COUNT(*) FROM schema_migrations")[0][0]), 2);

    // A database of a newer service is left alone.
    db->Exec("INSERT INTO schema_migrations (version, applied) VALUES (99, 0)");
    try {
        Database::Open(where);
        ADD_FAILURE() << "opened a database of a newer schema";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTest, ::testing::Values("sqlite", "postgresql"),
                         BackendName);

TEST(SqliteDatabase, FileFromBeforeMigrationsKeepsItsData) {
    const testing_support::ScratchDir scratch("wc-legacy");
    const auto file = scratch / "legacy.sqlite";
    {
        wcserver::SqliteDatabase old(file.string());
        old.Exec("CREATE TABLE gc_alive (sid TEXT PRIMARY KEY, time INTEGER NOT NULL)");
        old.Exec("INSERT INTO gc_alive (sid, time) VALUES ('s', 7)");
    }
    auto db = Database::Open(file.string());
    EXPECT_EQ(db->SchemaVersion(), 2);
    EXPECT_EQ(db->Query("SELECT sid, time FROM gc_alive"),
              (std::vector<Database::Row>{{std::string("s"), std::int64_t{7}}}));
}

#ifdef WC_POSTGRES
TEST(PostgresDatabase, PlaceholdersAndPasswordsInMessages) {
    using P = wcserver::PostgresDatabase;
    EXPECT_EQ(P::NumberPlaceholders("a = ? AND b = '?' AND c = 'it''s ?' AND \"?\" = ?"),
              "a = $1 AND b = '?' AND c = 'it''s ?' AND \"?\" = $2");
    EXPECT_EQ(P::Redacted("postgresql://wc:hunter2@db.example:5432/wc"),
              "postgresql://wc:***@db.example:5432/wc");
    EXPECT_EQ(P::Redacted("postgresql://wc@127.0.0.1/wc"), "postgresql://wc@127.0.0.1/wc");
    EXPECT_EQ(P::Redacted("postgresql://127.0.0.1/wc?user=a@b"),
              "postgresql://127.0.0.1/wc?user=a@b");
    try {
        Database::Open("postgresql://wc:hunter2@127.0.0.1:1/wc?connect_timeout=2");
        ADD_FAILURE() << "connected to a closed port";
    } catch (const std::runtime_error& e) {
        std::string msg = e.what();
        EXPECT_EQ(msg.find("hunter2"), std::string::npos) << msg;
        EXPECT_NE(msg.find("postgresql://wc:***@127.0.0.1:1/wc"), std::string::npos) << msg;
    }
}
#else
TEST(PostgresDatabase, ABuildWithoutTheBackEndRefusesItsAddresses) {
    EXPECT_THROW(Database::Open("postgresql://wc@127.0.0.1:1/wc"), std::runtime_error);
}
#endif

}  // namespace
}  // namespace server_test
