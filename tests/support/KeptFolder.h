#pragma once
// KeptFolder: a folder of the running test's own below `root` (the build
// tree), named "<prefix>-<test name>", emptied and made anew. Unlike a
// ScratchDir it stays after the test, so what the program under test
// wrote there (its log, screenshots, data) can be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

inline std::filesystem::path KeptFolder(const std::filesystem::path& root,
                                        const std::string& prefix) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised tests
    const std::filesystem::path dir = root / (prefix + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace testing_support
