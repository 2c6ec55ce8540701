#pragma once
// A loaded resource: the bytes of one named file, from the built-in assets
// or from a downloaded resource bundle. Immutable once made; shared by the
// resource caches and the callers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VelaPlugin::Update {

class Asset {
public:
    Asset(std::string name, std::vector<uint8_t> bytes)
        : name_(std::move(name)), bytes_(std::move(bytes)) {}
    virtual ~Asset() = default;

    // The file name it was loaded from, extension included ("Shop.json").
    const std::string& name() const { return name_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::string name_;
    std::vector<uint8_t> bytes_;
};

using AssetPtr = std::shared_ptr<const Asset>;

}  // namespace VelaPlugin::Update
