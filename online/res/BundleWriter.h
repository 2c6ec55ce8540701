#pragma once
// Writes a resource bundle: a zip archive of named entries (file names
// without folders), for the patch packer and tests. The archive is built in
// memory and returned as bytes, or written to a file through a temporary
// name that is renamed into place.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace VelaPlugin::Update {

class BundleWriter {
public:
    void Add(std::string entryName, std::vector<uint8_t> bytes);
    void Add(std::string entryName, const std::string& text) {
        Add(std::move(entryName), std::vector<uint8_t>(text.begin(), text.end()));
    }
    // The archive bytes; empty on failure.
    std::vector<uint8_t> Build() const;
    bool WriteTo(const std::filesystem::path& file) const;

private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries_;
};

}  // namespace VelaPlugin::Update
