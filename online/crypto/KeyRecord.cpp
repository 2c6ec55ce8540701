/*
 * Turns a record name into a checked key and IV. The name is validated, the asset read, the JSON
 * parsed and both lengths compared, in that order, and the first problem ends the load through
 * Fail.
 */
#include "online/crypto/KeyRecord.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "json/JObject.h"
#include "json/JToken.h"
#include "online/crypto/CryptoException.h"

namespace VelaPlugin::Security {
namespace {

using Data::Json::JObject;

// Logs before throwing, so the problem is recorded even when a caller absorbs the exception. Since
// it never returns, code after a check may rely on that check.
[[noreturn]] void Fail(std::string_view name, const std::string& problem) {
    std::string message = "key record \"" + std::string(name) + "\" " + problem;
    engine::Log::Error(message);
    throw CryptoException(message);
}

// The name becomes part of a path, so separators and dots are refused to keep the lookup inside
// keys/.
bool ValidName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// For messages: {16, 24, 32} gives "16, 24 or 32" and {8} gives "8".
std::string Lengths(std::initializer_list<std::size_t> lengths) {
    std::string text;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (i > 0) text += i + 1 == lengths.size() ? " or " : ", ";
        text += std::to_string(lengths.begin()[i]);
    }
    return text;
}

}  // namespace

KeyRecord KeyRecord::Load(std::string_view name, std::initializer_list<std::size_t> keyLengths,
                          std::size_t ivLength) {
    if (!ValidName(name)) Fail(name, "has an invalid name");
    const std::string path = "keys/" + std::string(name) + ".json";
    auto text = engine::Resources::ReadText(path);
    if (!text) {
        Fail(name,
             "is missing (" + path + " in the assets, " + engine::Resources::AssetsName() + ")");
    }
    auto record = JObject::OptParse(*text, nullptr);
    // A null record leaves both values nullopt and so ends in the same failure as a member without
    // text.
    auto key = record ? (*record)["key"]->GetString() : std::nullopt;
    auto iv = record ? (*record)["iv"]->GetString() : std::nullopt;
    if (!key || !iv)
        Fail(name, "(" + path + ") is not a JSON object with texts \"key\" and \"iv\"");
    // size() counts bytes: eight characters of which one takes two bytes measure 9.
    if (std::find(keyLengths.begin(), keyLengths.end(), key->size()) == keyLengths.end()) {
        Fail(name, "has a key of " + std::to_string(key->size()) + " bytes; it must be " +
                       Lengths(keyLengths) + " bytes long");
    }
    if (iv->size() != ivLength) {
        Fail(name, "has an IV of " + std::to_string(iv->size()) + " bytes; it must be " +
                       std::to_string(ivLength) + " bytes long");
    }
    return KeyRecord(std::move(*key), std::move(*iv));
}

}  // namespace VelaPlugin::Security
