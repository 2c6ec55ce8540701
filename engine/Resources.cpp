#include "engine/Resources.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct Paths {
    fs::path assets = "assets";
    fs::path data;
};

Paths& State() {
    static Paths paths;
    return paths;
}

bool Acceptable(const fs::path& p) {
    if (p.empty() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& component : p) {
        if (component == "..") return false;
    }
    return true;
}

}  // namespace

void Resources::SetAssetsRoot(fs::path root) {
    State().assets = std::move(root);
}

const fs::path& Resources::AssetsRoot() {
    return State().assets;
}

std::optional<std::string> Resources::ReadText(std::string_view relativePath) {
    fs::path rel(relativePath);
    if (!Acceptable(rel)) {
        Log::Warning("Resources: refused the path \"" + std::string(relativePath) + "\"");
        return std::nullopt;
    }
    fs::path file = State().assets / rel;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

void Resources::SetDataDir(fs::path dir) {
    State().data = std::move(dir);
}

const fs::path& Resources::DataDir() {
    return State().data;
}

}  // namespace engine
