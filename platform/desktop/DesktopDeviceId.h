#pragma once
// DesktopDeviceId: the desktop's stable device id, a random UUID (version
// 4) made on first use and kept in the file "desktop_device_id" of the data
// directory, so every start with the same data directory gives the same id.
// Without a data directory (or when the file cannot be written) the id
// lasts only for the process, and a warning says so.

#include <filesystem>
#include <string>

namespace VelaPlugin::Desktop {

class DesktopDeviceId {
public:
    DesktopDeviceId() = delete;

    static constexpr const char* FILE_NAME = "desktop_device_id";

    // The id kept in `dataDir` (made there when missing or malformed).
    static std::string Get(const std::filesystem::path& dataDir);
    static std::string NewUuid();
    static bool IsUuid(const std::string& text);
};

}  // namespace VelaPlugin::Desktop
