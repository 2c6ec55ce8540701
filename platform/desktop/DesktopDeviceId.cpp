/*
 * Finds or makes the id that identifies this data directory. Get returns the stored text if IsUuid
 * accepts it, and otherwise makes one with NewUuid and tries to store it; a failed store costs a
 * warning, not the id.
 */
#include "platform/desktop/DesktopDeviceId.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Log.h"
#include "engine/TimeAndChance.h"

namespace VelaPlugin::Desktop {

namespace fs = std::filesystem;

std::string DesktopDeviceId::NewUuid() {
    // Fresh from the device unless the run is seeded, and then the seed's.
    auto& rd = engine::TimeAndChance::Current().ids();
    unsigned char b[16];
    for (int i = 0; i < 16; i += 8) {
        uint64_t v = rd();
        for (int k = 0; k < 8; ++k, v >>= 8)
            b[i + k] = static_cast<unsigned char>(v & 0xFF);
    }
    // Only the marked bits change: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, the ones
        // IsUuid checks.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += hex[b[i] >> 4];
        s += hex[b[i] & 0x0F];
    }
    return s;
}

bool DesktopDeviceId::IsUuid(const std::string& t) {
    if (t.size() != 36) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? t[i] != '-' : !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
    }
    return true;
}

std::string DesktopDeviceId::Get(const fs::path& dataDir) {
    if (dataDir.empty()) {
        engine::Log::Warning("[DesktopPlugin] no data directory: the device id lasts one run");
        return NewUuid();
    }
    fs::path file = dataDir / FILE_NAME;
    {
        std::ifstream in(file);
        std::string id;
        // A missing, empty or malformed file falls through to a new id.
        if (in && std::getline(in, id) && IsUuid(id)) return id;
    }
    // Made once, written through a temporary file renamed into place.
    std::string id = NewUuid();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << id << '\n';
        out.flush();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    // Renamed only after a clean flush, so a failed write leaves the existing file alone.
    if (!ec) fs::rename(tmp, file, ec);
    if (ec)
        engine::Log::Warning("[DesktopPlugin] cannot keep the device id in " + file.string() +
                             ": it lasts one run");
    return id;
}

}  // namespace VelaPlugin::Desktop
