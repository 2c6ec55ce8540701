// Fuzz target for the settings store file.
//
// The input is parsed as the file itself, and once more re-sealed: its end
// line replaced by the right entry count and checksum of everything before
// it, so the entry lines behind the checksum are reached too. The parser
// accepts only what the writer could have written, so a text it accepts
// must be exactly the writer's text for the entries read; a refused text
// must leave no entries and say why; and the writer's text of any entries
// read must parse back to the same map.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/SettingsStore.h"
#include "tests/fuzz/FuzzSupport.h"

using engine::SettingsStore;

namespace {

void Fail(const char* what) {
    fuzz_support::Fail("fuzz_settings_store", what);
}

// CRC-32 as the file's end line carries it (IEEE, reflected, as zlib has it).
std::uint32_t Crc32(std::string_view data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

std::string Hex8(std::uint32_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int shift = 28; shift >= 0; shift -= 4)
        out += kDigits[(v >> shift) & 0xF];
    return out;
}

// The text before its last line with a correct end line after it.
std::string Reseal(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
    const std::size_t cut = body.rfind('\n');
    body = cut == std::string_view::npos ? std::string_view() : body.substr(0, cut + 1);
    const auto lines = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
    return std::string(body) + "end " + std::to_string(lines > 0 ? lines - 1 : 0) + " " +
           Hex8(Crc32(body)) + "\n";
}

bool SameMap(const std::map<std::string, SettingsStore::Value>& a,
             const std::map<std::string, SettingsStore::Value>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        if (x.first != y.first || x.second.index() != y.second.index()) return false;
        // Floats by bits: 0 and -0 differ, a NaN keeps its sign.
        if (const float* f = std::get_if<float>(&x.second)) {
            const float g = std::get<float>(y.second);
            if (*f != *f) return g != g && std::signbit(*f) == std::signbit(g);
            return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(g);
        }
        return x.second == y.second;
    });
}

void Check(std::string_view text) {
    std::map<std::string, SettingsStore::Value> values{{"stale", 1}};
    std::string error;
    const bool ok = SettingsStore::Parse(text, values, error);
    if (!ok) {
        if (!values.empty()) Fail("a refused file left entries");
        if (error.empty()) Fail("a refused file without a reason");
        return;
    }
    const std::string written = SettingsStore::Serialize(values);
    if (written != text) Fail("an accepted file is not the writer's text of its entries");
    std::map<std::string, SettingsStore::Value> again;
    if (!SettingsStore::Parse(written, again, error) || !SameMap(values, again))
        Fail("the writer's text does not parse back to the same entries");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::AsText(data, size);
    Check(text);
    Check(Reseal(text));
    return 0;
}
