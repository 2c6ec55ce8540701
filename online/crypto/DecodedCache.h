#pragma once
// Decoded preference values kept beside the settings store, so that reading
// a value again costs a lookup instead of a decryption.
//
// Each entry remembers the stored text it was decoded from, and a lookup
// hands out the value only while the store still holds exactly that text.
// Decoding is a pure function of the stored text (for a given key and key
// material), so an entry can never give a stale value: a write, a delete, a
// reload of the store from disk or a different store bound in its place all
// change or remove the stored text, and the next read decodes afresh. The
// layers also update entries when they write and drop them when they delete,
// which keeps the cache from holding values nobody can read any more.
//
// Main thread only, like the store.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

#include "engine/PlayerPrefs.h"

class DecodedCache {
public:
    // The store's text under `key`: null when the key is absent, an empty
    // text when its value is a number.
    static const std::string* StoredText(const std::string& key) {
        static const std::string kNotText;
        const auto& entries = engine::PlayerPrefs::Store().Entries();
        auto it = entries.find(key);
        if (it == entries.end()) return nullptr;
        const auto* text = std::get_if<std::string>(&it->second);
        return text != nullptr ? text : &kNotText;
    }

    // The value decoded from `stored` under `key`, or null when none is
    // kept for exactly that text. Valid until the cache next changes.
    const std::string* Find(const std::string& key, std::string_view stored) const {
        auto it = entries_.find(key);
        if (it == entries_.end() || it->second.stored != stored) return nullptr;
        return &it->second.value;
    }

    // Remembers that `stored` under `key` decodes to `value`.
    const std::string& Put(const std::string& key, std::string stored, std::string value) {
        Entry& e = entries_[key];
        e.stored = std::move(stored);
        e.value = std::move(value);
        return e.value;
    }

    void Erase(const std::string& key) { entries_.erase(key); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::string stored;
        std::string value;
    };
    std::unordered_map<std::string, Entry> entries_;
};
