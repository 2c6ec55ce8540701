#pragma once
// BackendTest: a test run once per storage back end ("sqlite", "postgresql").
// NewDatabase() gives a fresh, empty database of the back end: an SQLite
// file in the test's temporary folder, or a new database on the process's
// PostgreSQL server. PostgreSQL cases are skipped where the Debian package
// is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/server/PostgresServer.h"

namespace server_test {

class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (Postgres()) {
            std::string why = PostgresServer::Unavailable();
            if (!why.empty()) GTEST_SKIP() << why;
        }
        std::string name = "wc-backend-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    bool Postgres() const { return GetParam() == "postgresql"; }
    std::string NewDatabase() {
        if (Postgres()) return PostgresServer::Shared().NewDatabase();
        return (dir / ("db" + std::to_string(++files_) + ".sqlite")).string();
    }

    std::filesystem::path dir;

private:
    int files_ = 0;
};

inline std::string BackendName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

}  // namespace server_test
