#pragma once
// Static facade over the per-installation settings store, the one way the
// preference layers reach it. The binding belongs to the current game
// context (Context): the app binds the engine's store at start-up, tests
// bind their own, and an engine with a context of its own binds its store
// there. While nothing is bound, an in-memory store of that context stands
// in, so code that runs early or in a tool never needs a null check. Main
// thread only, like the store itself.

#include <cstdint>
#include <string>

#include "engine/SettingsStore.h"

namespace engine {

class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    // Routes every call made in the current context to `store` (not owned;
    // it must outlive the binding). Null returns to the context's in-memory
    // store.
    static void Bind(SettingsStore* store);
    static SettingsStore& Store();

    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static int32_t GetInt(const std::string& key, int32_t def = 0) {
        return Store().GetInt(key, def);
    }
    static void SetInt(const std::string& key, int32_t value) { Store().SetInt(key, value); }
    static float GetFloat(const std::string& key, float def = 0) {
        return Store().GetFloat(key, def);
    }
    static void SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
    static std::string GetString(const std::string& key, const std::string& def = "") {
        return Store().GetString(key, def);
    }
    static void SetString(const std::string& key, const std::string& value) {
        Store().SetString(key, value);
    }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
};

}  // namespace engine
