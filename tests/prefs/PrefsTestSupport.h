#pragma once
// The fixture of the preference tests: a fresh in-memory settings store
// bound to the facade, the test key records and salts of fixtures/assets
// (salt -1559102048, PBKDF2 salt 6677ee764ab34d2dc12bfe0990), encryption on,
// the caches of a fresh process.

#include <gtest/gtest.h>

#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "online/crypto/SecurePrefs.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/GameState.h"

namespace prefstest {

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetAssetsRoot(PREFS_FIXTURE_ASSETS);
        engine::PlayerPrefs::Bind(&store_);
        CPrefs::useRijndael(true);
        CPrefs::ForgetCaches();
        SecurePrefs::ForgetCaches();
        GameState::Reset();
    }
    void TearDown() override {
        engine::PlayerPrefs::Bind(nullptr);
        CPrefs::useRijndael(true);
    }

    // The raw settings-store text under `key` ("" when absent or not text).
    std::string Raw(const std::string& key) const { return store_.GetString(key, ""); }

    engine::SettingsStore store_;
};

}  // namespace prefstest
