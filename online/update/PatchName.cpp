/*
 * Checks a candidate name byte by byte; bytes from 0x80 up pass, so UTF-8 names are accepted and
 * measured in bytes.
 */
#include "online/update/PatchName.h"

namespace VelaPlugin::Update {

bool PatchName::IsPlain(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

}  // namespace VelaPlugin::Update
