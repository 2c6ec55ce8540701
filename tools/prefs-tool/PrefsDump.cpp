/*
 * Turns the raw entries of a settings store into display rows and lays them out as an aligned
 * table. Decode picks a row builder for each entry: a key matching a known digest comes first,
 * then the key table decides, then trial decryption, and what is left is shown as plain. The
 * builders settle type, masking and error markers, and pass readable text through the shared
 * display helpers. Decode sorts the finished rows, and Format only measures and pads them, so
 * masking has to be complete before a row leaves its builder. Nothing is kept between calls.
 */
#include "tools/prefs-tool/PrefsDump.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "json/JArray.h"
#include "json/JObject.h"
#include "json/JToken.h"
#include "online/crypto/SecurePrefs.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/CryptoPrefsX.h"
#include "services/prefs/Prefs.h"

namespace prefstool {
namespace {

namespace Json = VelaPlugin::Data::Json;
using Info = Prefs::KeyInfo;
using Value = engine::SettingsStore::Value;

// Level positions tried for the per-level families: every world, sub-world
// and level the game can address.
constexpr int kWorlds = 10;
constexpr int kSubWorlds = 5;
constexpr int kLevels = 18;

// Looks for the words anywhere in the name, ignoring case: "AuthToken" matches through "token",
// and so does a harmless "TokenCount". The lambda takes unsigned char because tolower is undefined
// for negative char values.
bool SpeaksOfSecret(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"password", "passwd", "pwd", "token", "secret"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

// Escapes control characters so that a value cannot break its table line: a newline becomes \n and
// byte 0x1B becomes \x1b. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string List(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i > 0 ? ", " : "") + items[i];
    return out + "]";
}

// Replaces string members with secret-sounding names, at any depth.
bool MaskJson(const Json::JTokenPtr& token) {
    bool masked = false;
    if (auto object = token->GetObject()) {
        for (const std::string& key : object->Keys()) {
            Json::JTokenPtr member = (*object)[key];
            if (SpeaksOfSecret(key) && member->IsValue()) {
                object->Set(key, Json::JToken::From(PrefsDump::MASK));
                masked = true;
            } else {
                // |= still calls MaskJson when masked is already true; a short-circuiting || would
                // leave the members after the first hit unvisited.
                masked |= MaskJson(member);
            }
        }
    } else if (auto array = token->GetArray()) {
        for (int i = 0; i < array->Count(); ++i)
            masked |= MaskJson((*array)[i]);
    }
    return masked;
}

// A text value for display: quoted, with secrets inside JSON texts masked.
std::string ShowText(const std::string& text) {
    // MaskJson changes the parsed tree in place, so the tree is printed only if something was
    // masked. Otherwise the stored text is quoted as it stands, with its own spacing. A bare JSON
    // scalar such as 12 is also just quoted.
    auto parsed = Json::JToken::OptParse(text, nullptr);
    if (parsed && (parsed->IsObject() || parsed->IsArray()) && MaskJson(parsed))
        return parsed->ToString();
    return Quote(text);
}

// Stricter than a stream read: from_chars takes no leading space or plus sign, and the end check
// refuses trailing characters. "2147483648" is out of range and gives nullopt.
std::optional<int32_t> ParseInt(std::string_view text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string ShowStoreValue(const Value& value) {
    if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) {
        // to_chars without a precision writes the shortest text that reads back as the same float,
        // so 0.1f shows as 0.1. 32 characters are enough for any float in this form.
        char text[32];
        auto [end, ec] = std::to_chars(text, text + sizeof text, *f);
        return std::string(text, end);
    }
    return ShowText(std::get<std::string>(value));
}

std::string StoreType(const Value& value) {
    return std::holds_alternative<int32_t>(value) ? "int"
           : std::holds_alternative<float>(value) ? "float"
                                                  : "text";
}

const char* KindName(Prefs::Kind kind) {
    switch (kind) {
        case Prefs::Kind::Int: return "int";
        case Prefs::Kind::Bool: return "bool";
        case Prefs::Kind::BoolText: return "bool text";
        case Prefs::Kind::Float: return "float";
        case Prefs::Kind::Text: return "text";
        case Prefs::Kind::IntList: return "int list";
        case Prefs::Kind::StringArray: return "string[]";
    }
    return "text";
}

// The plain text of a CPrefs value shown as its kind.
std::string ShowPlain(const std::string& key, const std::string& text, Prefs::Kind kind) {
    // A valid Int is shown as stored, not reprinted, so "007" stays 007. Text that does not fit
    // its kind is shown inside a <...> marker instead of being dropped.
    switch (kind) {
        case Prefs::Kind::Int:
            return ParseInt(text) ? text : "<not an integer: " + Quote(text) + ">";
        case Prefs::Kind::Bool:
            return text == "1"   ? "true"
                   : text == "0" ? "false"
                                 : "<not 1 or 0: " + Quote(text) + ">";
        case Prefs::Kind::StringArray: {
            std::string error;
            auto entries = CryptoPrefsX::Decode(key, text, error);
            if (!entries) return "<" + error + ">";
            std::vector<std::string> quoted;
            for (const auto& e : *entries)
                quoted.push_back(Quote(e));
            return List(quoted);
        }
        // An IntList also lands here and is shown as one text; only PlainRow splits it into items.
        default: return ShowText(text);
    }
}

std::string ShowIntList(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        // min turns npos into the end of the text, so the last piece needs no special case. Empty
        // pieces are dropped: "3||5|" gives [3, 5]. The pieces are not checked to be integers.
        std::size_t bar = std::min(text.find('|', start), text.size());
        if (bar > start) pieces.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return List(pieces);
}

// Tests the shape only, 32 lower-case hex digits, so Decode also requires the value to decode
// before it treats such a key as a digest.
bool IsDigest(std::string_view key) {
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Names for SecurePrefs store keys: the digest of every name of the table.
std::unordered_map<std::string, std::string> DigestNames() {
    std::unordered_map<std::string, std::string> names;
    auto add = [&](std::string name) {
        // std::move is only a cast here; the string is moved from inside emplace, after StoreKey
        // has read it. If two names gave the same key, the first would stay.
        names.emplace(SecurePrefs::StoreKey(name), std::move(name));
    };
    for (const Info& info : Prefs::KeyTable()) {
        if (info.match == Prefs::Match::Exact) add(std::string(info.key));
        if (!info.perLevel) continue;
        // The bounds are exclusive, so each per-level entry adds 10 * 5 * 18 = 900 digests,
        // computed anew on each Decode call. A level outside these bounds gets no name from this
        // map.
        for (int w = 0; w < kWorlds; ++w)
            for (int s = 0; s < kSubWorlds; ++s)
                for (int l = 0; l < kLevels; ++l)
                    add(std::string(info.key) + Prefs::LevelSuffix(w, s, l));
    }
    return names;
}

PrefsDump::Row CPrefsRow(const std::string& key, const Value& value, const Info* info) {
    PrefsDump::Row row{"CPrefs", key, "", info ? KindName(info->kind) : "text", ""};
    const auto* stored = std::get_if<std::string>(&value);
    if (!stored) {
        row.value = "<stored unencrypted: " + ShowStoreValue(value) + ">";
        return row;
    }
    // Worked out before decryption because the failure branch needs it too: the stored text is
    // quoted there only for keys that are not secret.
    const bool secret = (info && info->secret) || SpeaksOfSecret(key);
    auto text = CPrefs::Decrypt(key, *stored);
    if (!text) {
        row.value = "<unreadable: not Base64 or does not decrypt";
        row.value += secret ? ">" : "; stored " + Quote(*stored) + ">";
        return row;
    }
    row.value =
        secret ? PrefsDump::MASK : ShowPlain(key, *text, info ? info->kind : Prefs::Kind::Text);
    return row;
}

PrefsDump::Row SecureRow(const std::string& storeKey, const std::string& name, const Value& value,
                         const Info* info) {
    PrefsDump::Row row{"SecurePrefs", name, storeKey, info ? KindName(info->kind) : "text", ""};
    const auto* stored = std::get_if<std::string>(&value);
    std::optional<std::string> plain = stored ? SecurePrefs::Decode(*stored) : std::nullopt;
    // An int or float entry leaves plain empty as well, so a wrong store type and a failed decode
    // show the same marker.
    if (!plain) {
        row.value = "<unreadable>";
    } else if (!info || info->secret || SpeaksOfSecret(name)) {
        // Without a table entry nothing tells whether the value is a credential, so it is masked
        // and the note gives the reason.
        row.value = std::string(PrefsDump::MASK) + (info ? "" : " (unknown key)");
    } else {
        row.value = ShowText(*plain);
    }
    return row;
}

// Serves plain keys and the unencrypted CPrefs layer, which differ only in the label. The type
// starts as the stored one and changes to the table's kind only when the stored value fits it.
PrefsDump::Row PlainRow(const std::string& key, const Value& value, const Info* info,
                        const char* layer = "plain") {
    PrefsDump::Row row{layer, key, "", StoreType(value), ""};
    const auto* text = std::get_if<std::string>(&value);
    if ((info && info->secret) || SpeaksOfSecret(key)) {
        row.value = PrefsDump::MASK;
    } else if (text && info && info->kind == Prefs::Kind::IntList) {
        row.type = KindName(info->kind);
        row.value = ShowIntList(*text);
    } else if (info && info->kind == Prefs::Kind::Bool && std::holds_alternative<int32_t>(value)) {
        row.type = "bool";
        // Only 1 counts as true; a stored 2 shows as false, with no marker like the one ShowPlain
        // gives.
        row.value = std::get<int32_t>(value) == 1 ? "true" : "false";
    } else {
        row.value = ShowStoreValue(value);
    }
    return row;
}

int LayerOrder(const std::string& layer) {
    // The final 1 places "CPrefs (unencrypted)" right after CPrefs. A new layer label would sort
    // there too unless it gets its own case.
    return layer == "CPrefs" ? 0 : layer == "SecurePrefs" ? 2 : layer == "plain" ? 3 : 1;
}

}  // namespace

std::vector<PrefsDump::Row> PrefsDump::Decode(const std::map<std::string, Value>& entries) {
    const auto digestNames = DigestNames();
    std::vector<Row> rows;
    for (const auto& [key, value] : entries) {
        const Info* info = Prefs::Find(key);
        // Tested before the table lookup result, since a digest says nothing itself; the table
        // entry has to be found through the name it stands for.
        if (auto it = digestNames.find(key); it != digestNames.end()) {
            const Info* named = Prefs::Find(it->second);
            rows.push_back(SecureRow(key, it->second, value, named));
        } else if (info && info->layer == Prefs::Layer::CPrefs) {
            rows.push_back(CPrefsRow(key, value, info));
        } else if (info && info->layer == Prefs::Layer::CPrefsUnencrypted) {
            rows.push_back(PlainRow(key, value, info, "CPrefs (unencrypted)"));
        } else if (info) {
            rows.push_back(PlainRow(key, value, info));
        } else if (const auto* text = std::get_if<std::string>(&value);
                   text && CPrefs::Decrypt(key, *text)) {
            // Reached only for keys outside the table. This trial comes before the digest one, so
            // a digest-shaped key whose text decrypts here is listed under CPrefs.
            rows.push_back(CPrefsRow(key, value, nullptr));
        } else if (text && IsDigest(key) && SecurePrefs::Decode(*text)) {
            rows.push_back(SecureRow(key, "?", value, nullptr));
        } else {
            rows.push_back(PlainRow(key, value, nullptr));
        }
    }
    // Rows arrive in the map's key order and a stable sort keeps it for equal names, so several
    // "?" rows stay ordered by digest.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        int la = LayerOrder(a.layer);
        int lb = LayerOrder(b.layer);
        return la != lb ? la < lb : a.name < b.name;
    });
    return rows;
}

std::string PrefsDump::Format(const std::vector<Row>& rows) {
    std::vector<std::string> names;
    // The starting widths are the lengths of the headings LAYER, KEY and TYPE, so the header fits
    // even with no rows.
    std::size_t layerWidth = 5;
    std::size_t nameWidth = 3;
    std::size_t typeWidth = 4;
    for (const Row& row : rows) {
        names.push_back(row.storeKey.empty() ? row.name : row.name + " (" + row.storeKey + ")");
        layerWidth = std::max(layerWidth, row.layer.size());
        nameWidth = std::max(nameWidth, names.back().size());
        typeWidth = std::max(typeWidth, row.type.size());
    }
    auto pad = [](std::string text, std::size_t width) {
        // max keeps resize from cutting text longer than the width. With "SecurePrefs" as the
        // widest layer, "plain" gets 6 spaces to reach 11.
        text.resize(std::max(text.size(), width), ' ');
        return text;
    };
    std::string out = pad("LAYER", layerWidth) + "  " + pad("KEY", nameWidth) + "  " +
                      pad("TYPE", typeWidth) + "  VALUE\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += pad(rows[i].layer, layerWidth) + "  " + pad(names[i], nameWidth) + "  " +
               pad(rows[i].type, typeWidth) + "  " + rows[i].value + "\n";
    }
    return out;
}

}  // namespace prefstool
