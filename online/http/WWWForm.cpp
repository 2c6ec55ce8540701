/*
 * Collects text fields and joins them into one escaped string for a form POST.
 */
#include "online/http/WWWForm.h"

namespace VelaPlugin::Http {
namespace {

void Escape(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : text) {
        // Bytes from 0x80 up may be negative as char; unsigned keeps the kHex index within 0 to
        // 15. For example, byte 0xC3 becomes "%C3".
        auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '*' || b == '-' || b == '.' || b == '_') {
            out += c;
        } else if (b == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
}

}  // namespace

void WWWForm::AddField(std::string_view name, std::string_view value) {
    fields_.emplace_back(name, value);
}

std::string WWWForm::EncodeUrl() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        // Empty only before the first field, since even a blank name and value add "=".
        if (!out.empty()) out += '&';
        Escape(out, name);
        out += '=';
        Escape(out, value);
    }
    return out;
}

}  // namespace VelaPlugin::Http
