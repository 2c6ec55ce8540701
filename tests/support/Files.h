#pragma once
// Whole files as bytes, for tests that set up or inspect what the code
// under test reads and writes.

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// The bytes of `path`; "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Replaces `path` with `bytes`, making its folders first.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace testing_support
