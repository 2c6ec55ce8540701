#pragma once
// Helpers of the crypto tests: a scratch directory, whole-file reads and
// writes, and an assets root of the scratch directory's own with the test
// key records.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/Resources.h"

namespace cryptotest {

// Test keys (never shipped). The expected ciphertexts of the tests were made
// with these by the openssl command-line tool.
inline constexpr std::string_view kDesKey = "DooSMA5e";
inline constexpr std::string_view kDesIv = "TUVH8rHx";
inline constexpr std::string_view kAesKey = "A1zge9jwkFB27i69r0KKEbqe3ffJPB47";
inline constexpr std::string_view kAesIv = "0eBU0n1ifqQJUqx6";

// A fresh directory under the system temporary directory, removed with its
// contents on destruction.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "wc-crypto-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Record(std::string_view key, std::string_view iv) {
    return "{\"key\": \"" + std::string(key) + "\", \"iv\": \"" + std::string(iv) + "\"}";
}

// Points the assets root at a scratch folder holding DESKey and AESKey
// records of the test keys while alive; restores the previous root after.
class ScratchAssets {
public:
    ScratchAssets() : previous_(engine::Resources::Assets()) {
        WriteRecord("DESKey", Record(kDesKey, kDesIv));
        WriteRecord("AESKey", Record(kAesKey, kAesIv));
        engine::Resources::SetAssetsRoot(dir_.Path());
    }
    ~ScratchAssets() { engine::Resources::SetAssets(previous_); }
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    void WriteRecord(std::string_view name, std::string_view text) {
        WriteFile(dir_.Path() / "keys" / (std::string(name) + ".json"), text);
    }
    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    ScratchDir dir_;
    std::shared_ptr<const engine::AssetSource> previous_;
};

}  // namespace cryptotest
