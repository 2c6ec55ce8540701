#pragma once
// ScratchDir: a fresh folder of the test's own under the system temporary
// folder (TMPDIR honoured), removed with everything in it when the object
// goes. mkdtemp makes the name unique, so tests that run at the same time
// (ctest -j, other checkouts on the machine) never share a folder, and a
// folder left by a crashed run is never reused.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "tests/support/Files.h"

namespace testing_support {

class ScratchDir {
public:
    // The folder's name starts with `prefix` and a dash.
    explicit ScratchDir(std::string_view prefix = "wc-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of `name` inside the folder.
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }
    // Writes `bytes` to `name` inside the folder (making its folders) and
    // returns the file's path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const {
        WriteFile(path_ / name, bytes);
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
