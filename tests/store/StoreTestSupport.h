#pragma once
// Helpers shared by the settings store tests and the crash test's writer:
// "generations", whole store states that are all derived from one number
// so that any mix of two of them is detectable.

#include <bit>
#include <cstdint>
#include <string>

#include "engine/SettingsStore.h"

namespace engine::storetest {

inline constexpr int kGenerationKeys = 50;

inline std::string GenKey(int i) {
    return "k" + std::to_string(i);
}

inline float GenFloat(int32_t gen, int i) {
    return static_cast<float>(gen) + static_cast<float>(i) * 0.25f;
}

inline std::string GenText(int32_t gen, int i) {
    return "gen " + std::to_string(gen) + " key " + std::to_string(i) + " |\n" +
           std::string(static_cast<size_t>(40 + i), static_cast<char>('a' + gen % 26));
}

// Rewrites the store entry by entry into generation `gen`: "gen", kGenerationKeys
// keys of cycling types, and "odd" only in odd generations.
inline void WriteGeneration(SettingsStore& store, int32_t gen) {
    for (int i = 0; i < kGenerationKeys; ++i) {
        switch (i % 3) {
            case 0: store.SetInt(GenKey(i), gen * 1000 + i); break;
            case 1: store.SetFloat(GenKey(i), GenFloat(gen, i)); break;
            default: store.SetString(GenKey(i), GenText(gen, i)); break;
        }
    }
    if (gen % 2 != 0) {
        store.SetInt("odd", gen);
    } else {
        store.DeleteKey("odd");
    }
    store.SetInt("gen", gen);
}

// Empty when `store` holds exactly one whole generation (stored in `gen`),
// otherwise a description of the first mismatch.
inline std::string CheckGeneration(const SettingsStore& store, int32_t& gen) {
    gen = store.GetInt("gen", -1);
    if (gen <= 0) return "no generation number";
    size_t expected = kGenerationKeys + 1 + (gen % 2 != 0 ? 1 : 0);
    if (store.Entries().size() != expected) {
        return "generation " + std::to_string(gen) + " has " +
               std::to_string(store.Entries().size()) + " entries";
    }
    for (int i = 0; i < kGenerationKeys; ++i) {
        const std::string key = GenKey(i);
        bool ok = false;
        switch (i % 3) {
            case 0: ok = store.GetInt(key, -1) == gen * 1000 + i; break;
            case 1:
                ok = std::bit_cast<uint32_t>(store.GetFloat(key, -1)) ==
                     std::bit_cast<uint32_t>(GenFloat(gen, i));
                break;
            default: ok = store.GetString(key) == GenText(gen, i); break;
        }
        if (!ok) return "generation " + std::to_string(gen) + ": " + key + " is from another one";
    }
    if (gen % 2 != 0 && store.GetInt("odd", -1) != gen) return "odd marker is wrong";
    return "";
}

}  // namespace engine::storetest
