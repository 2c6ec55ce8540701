#pragma once
// Helpers of the crypto tests: the test keys, and an assets root of a
// scratch folder's own with their records.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Resources.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace cryptotest {

// Test keys (never shipped). The expected ciphertexts of the tests were made
// with these by the openssl command-line tool.
inline constexpr std::string_view kDesKey = "DooSMA5e";
inline constexpr std::string_view kDesIv = "TUVH8rHx";
inline constexpr std::string_view kAesKey = "A1zge9jwkFB27i69r0KKEbqe3ffJPB47";
inline constexpr std::string_view kAesIv = "0eBU0n1ifqQJUqx6";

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
        testing_support::WriteFile(dir_.Path() / "keys" / (std::string(name) + ".json"), text);
    }
    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    testing_support::ScratchDir dir_;
    std::shared_ptr<const engine::AssetSource> previous_;
};

}  // namespace cryptotest
