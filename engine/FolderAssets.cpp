/*
 * Serves assets straight from disk, joining each path to the root and reporting failures as empty
 * results.
 */
#include "engine/FolderAssets.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

// name_ reads the member root_, which is declared first and so already set; the parameter has been
// moved from.
FolderAssets::FolderAssets(fs::path root)
    : root_(std::move(root)), name_("folder " + root_.string()) {}

std::optional<std::string> FolderAssets::Read(const std::string& path) const {
    const fs::path file = root_ / path;
    std::error_code ec;
    // The error_code form reports a missing path as false instead of throwing. An empty file still
    // yields an empty string.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool FolderAssets::Exists(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(root_ / path, ec);
}

std::vector<std::string> FolderAssets::List(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root_ / folder, ec))
        if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    // Directory iteration has no set order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
