#pragma once
// BackendTest: a test run once per storage back end ("sqlite", "postgresql").
// NewDatabase() gives a fresh, empty database of the back end: an SQLite
// file in the test's temporary folder, or a new database on the process's
// PostgreSQL server. PostgreSQL cases are skipped where the Debian package
// is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/server/PostgresServer.h"
#include "tests/support/ScratchDir.h"

namespace server_test {

class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (Postgres()) {
            std::string why = PostgresServer::Unavailable();
            if (!why.empty()) GTEST_SKIP() << why;
        }
    }

    bool Postgres() const { return GetParam() == "postgresql"; }
    std::string NewDatabase() {
        if (Postgres()) return PostgresServer::Shared().NewDatabase();
        return (dir / ("db" + std::to_string(++files_) + ".sqlite")).string();
    }

    testing_support::ScratchDir scratch{"wc-backend"};
    const std::filesystem::path& dir = scratch.Path();

private:
    int files_ = 0;
};

inline std::string BackendName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

}  // namespace server_test
