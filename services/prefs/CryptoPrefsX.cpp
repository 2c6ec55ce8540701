/*
 * Packs a list of strings into one record text and unpacks it again, with CPrefs doing the
 * storage. Encode and Decode work on text alone and hand back a reason on failure; the store
 * methods around them log that reason. A record is built completely before CPrefs is called, so a
 * refused array does not reach the store.
 */
#include "services/prefs/CryptoPrefsX.h"

#include <algorithm>
#include <cstdint>

#include "engine/Log.h"
#include "online/crypto/Base64.h"
#include "online/crypto/Utf16.h"
#include "services/prefs/CPrefs.h"

namespace {

using VelaPlugin::Security::Base64;
using VelaPlugin::Security::Bytes;
using VelaPlugin::Security::Utf16;

// A valid header of at least one entry is never shorter than this.
constexpr std::size_t kMinHeaderText = 4;

}  // namespace

// The entries "AB" and "" give header bytes 3, 2, 0 and so the record "AwIA|AB". Each length must
// fit one header byte, hence the 255 limit.
std::optional<std::string> CryptoPrefsX::Encode(const std::string& key,
                                                std::span<const std::optional<std::string>> entries,
                                                std::string& error) {
    if (entries.empty()) {
        error = "The string array cannot have 0 entries when setting " + key;
        return std::nullopt;
    }
    Bytes header{STRING_ARRAY_TYPE};
    std::string content;
    for (const auto& entry : entries) {
        if (!entry) {
            error = "Can't save null entries in the string array when setting " + key;
            return std::nullopt;
        }
        // Counted in UTF-16 units, not bytes: "é" is 1 though it takes two UTF-8 bytes, and an
        // emoji outside the basic plane is 2. Decode cuts by the same measure.
        std::size_t length = Utf16::Length(*entry);
        if (length > MAX_ENTRY_LENGTH) {
            error = "Strings cannot be longer than 255 characters when setting " + key;
            return std::nullopt;
        }
        header.push_back(static_cast<std::uint8_t>(length));
        content += *entry;
    }
    return Base64::Encode(header) + "|" + content;
}

std::optional<std::vector<std::string>> CryptoPrefsX::Decode(const std::string& key,
                                                             const std::string& record,
                                                             std::string& error) {
    const std::string corrupt = "Corrupt preference file for " + key;
    std::size_t bar = record.find('|');
    // Only the first bar separates, so entries may contain bars themselves.
    if (bar == std::string::npos || bar < kMinHeaderText) {
        error = corrupt;
        return std::nullopt;
    }
    auto header = Base64::TryDecode(std::string_view(record).substr(0, bar));
    // An empty header is refused here because the type byte is read next.
    if (!header || header->empty()) {
        error = corrupt;
        return std::nullopt;
    }
    if ((*header)[0] != STRING_ARRAY_TYPE) {
        error = key + " is not a string array";
        return std::nullopt;
    }

    // Entry lengths count UTF-16 code units, so the content is walked in them.
    std::u16string content = Utf16::FromUtf8(std::string_view(record).substr(bar + 1));
    std::vector<std::string> entries;
    entries.reserve(header->size() - 1);
    std::size_t at = 0;
    for (std::size_t i = 1; i < header->size(); ++i) {
        std::size_t length = (*header)[i];
        // `at` never passes the content size, so the subtraction cannot wrap. With content "DOG"
        // and lengths 3 and 2, the second entry finds 0 units left and the record is corrupt.
        if (length > content.size() - at) {
            error = corrupt;
            return std::nullopt;
        }
        entries.push_back(Utf16::ToUtf8Lenient(std::u16string_view(content).substr(at, length)));
        at += length;
    }
    return entries;
}

bool CryptoPrefsX::SetStringArray(const std::string& key,
                                  std::span<const std::optional<std::string>> entries) {
    std::string error;
    auto record = Encode(key, entries, error);
    if (!record) {
        engine::Log::Error(error);
        return false;
    }
    CPrefs::SetString(key, *record);
    return true;
}

bool CryptoPrefsX::SetStringArray(const std::string& key, const std::vector<std::string>& entries) {
    // Wrapping gives the element type the span overload takes, so the call below goes there and
    // not back to this method. No entry is missing here, so only an empty list or an over-long
    // entry is refused.
    std::vector<std::optional<std::string>> all(entries.begin(), entries.end());
    return SetStringArray(key, all);
}

std::vector<std::string> CryptoPrefsX::GetStringArray(const std::string& key) {
    // Absence is settled first, because the empty text CPrefs would return has no bar and would be
    // logged as a corrupt record.
    if (!CPrefs::HasKey(key)) return {};
    std::string error;
    auto entries = Decode(key, CPrefs::GetString(key), error);
    if (!entries) {
        engine::Log::Error(error);
        return {};
    }
    return std::move(*entries);
}

std::vector<std::string> CryptoPrefsX::GetStringArray(const std::string& key,
                                                      const std::string& defaultValue,
                                                      int defaultSize) {
    // A negative size counts as 0; cast directly it would become a huge count. An existing but
    // unreadable record gives an empty list, not the default copies.
    if (!CPrefs::HasKey(key))
        return std::vector<std::string>(static_cast<std::size_t>(std::max(defaultSize, 0)),
                                        defaultValue);
    return GetStringArray(key);
}
