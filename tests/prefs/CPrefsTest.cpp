// Known answers made with the openssl tool from the fixture salts:
//
//   PW=$(printf '%s%s' "$KEY" -1559102048 | openssl dgst -md5 -r | cut -d' ' -f1)
//   openssl kdf -keylen 48 -kdfopt digest:SHA1 -kdfopt pass:$PW
//       -kdfopt hexsalt:6677ee764ab34d2dc12bfe0990 -kdfopt iter:1000 PBKDF2
//   (first 32 bytes the AES key K, next 16 the IV)
//   printf '%s' "$VALUE" | iconv -f UTF-8 -t UTF-16LE
//       | openssl enc -aes-256-cbc -K $K -iv $IV -base64 -A

#include "services/prefs/CPrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace {

using engine::PlayerPrefs;

class CPrefsTest : public prefstest::PrefsFixture {};

TEST_F(CPrefsTest, StoredTextsMatchIndependentlyMadeOnes) {
    EXPECT_EQ(CPrefs::salt(), -1559102048);
    EXPECT_EQ(CPrefs::getEncryptionPassword("coins"), "d7592521e228912f2fdb51fd2decf907");

    CPrefs::SetInt("coins", 20);
    EXPECT_EQ(Raw("coins"), "/01bOMpA5EO7XYzElruGoQ==");
    EXPECT_EQ(CPrefs::GetInt("coins"), 20);

    // UTF-16: a Latin-1 letter and a surrogate pair.
    CPrefs::SetString("player", "Zo\xC3\xAB \xF0\x9F\x98\x80");
    EXPECT_EQ(Raw("player"), "gPVmfyaPwjc8q0i92BD+Lw==");
    EXPECT_EQ(CPrefs::GetString("player"), "Zo\xC3\xAB \xF0\x9F\x98\x80");

    CPrefs::SetString("coins", "");
    EXPECT_EQ(Raw("coins"), "J64Hc+5DbE26cr3atMJRGw==");  // one block of padding
    EXPECT_EQ(CPrefs::GetString("coins", "default"), "");

    CPrefs::SetInt("extra_target", 5);
    EXPECT_EQ(Raw("extra_target"), "MoymOTRO3K+mwwfWKe/Uxg==");
}

// Ciphers are derived once per password for the salts of the assets folder
// in use; another folder's salt record gives other ciphers, and coming back
// gives the first ones again. (Other salts: 271828 and 00112233445566778899
// aabbcc, the expected text made with openssl as above.)
TEST_F(CPrefsTest, AnotherAssetsFolderGetsItsOwnSaltsAndCiphers) {
    CPrefs::SetInt("coins", 20);
    EXPECT_EQ(Raw("coins"), "/01bOMpA5EO7XYzElruGoQ==");

    engine::Resources::SetAssetsRoot(PREFS_OTHER_ASSETS);
    EXPECT_EQ(CPrefs::salt(), 271828);
    EXPECT_EQ(CPrefs::getEncryptionPassword("coins"), "02aec248509d426d8d1e1c9d85b1b3da");
    CPrefs::SetInt("coins", 20);
    EXPECT_EQ(Raw("coins"), "lu7ZUP7wDg8d/CQ4fzvkdg==");
    EXPECT_EQ(CPrefs::GetInt("coins", -1), 20);

    engine::Resources::SetAssetsRoot(PREFS_FIXTURE_ASSETS);
    EXPECT_EQ(CPrefs::salt(), -1559102048);
    CPrefs::SetInt("coins", 20);
    EXPECT_EQ(Raw("coins"), "/01bOMpA5EO7XYzElruGoQ==");
    EXPECT_EQ(CPrefs::GetInt("coins", -1), 20);
}

TEST_F(CPrefsTest, ValuesRoundTripAndEncryptPerKey) {
    for (int32_t value : {INT32_MIN, -1, 0, 1, 7, INT32_MAX}) {
        CPrefs::SetInt("n", value);
        EXPECT_EQ(CPrefs::GetInt("n", 99), value);
    }
    CPrefs::SetBool("b", true);
    EXPECT_TRUE(CPrefs::GetBool("b", false));
    EXPECT_EQ(CPrefs::GetInt("b"), 1);

    CPrefs::SetInt("a", 5);
    CPrefs::SetInt("c", 5);
    std::string first = Raw("a");
    EXPECT_NE(first, Raw("c"));
    CPrefs::SetInt("a", 5);
    EXPECT_EQ(Raw("a"), first);
}

TEST_F(CPrefsTest, AbsentKeysGiveTheDefaultWithoutCreatingAnEntry) {
    EXPECT_EQ(CPrefs::GetInt("coins", 20), 20);
    EXPECT_EQ(CPrefs::GetString("name", "none"), "none");
    EXPECT_TRUE(CPrefs::GetBool("sound_enabled", true));
    EXPECT_FALSE(CPrefs::GetBool("rate_game", false));
    EXPECT_TRUE(store_.Entries().empty());
}

// Faulty entries read as the caller's default, are logged once per key and
// stay in the store untouched.
TEST_F(CPrefsTest, UnreadableEntriesGiveTheDefault) {
    struct Case {
        const char* key;
        const char* stored;
    } cases[] = {
        {"not_base64", "not Base64!"},          {"not_blocks", "QUJD"},  // 3 bytes
        {"player", "/01bOMpA5EO7XYzElruGoQ=="},  // "coins" cipher: bad padding here
        {"coins", "gMcMsC92Y97pqUDc/dfujQ=="},   // 3 plain bytes: not UTF-16
        {"coins", "yyFsIynh9yAwcuXyk80ABw=="},   // "abc": not an integer
    };
    for (const Case& c : cases) {
        CPrefs::ForgetCaches();
        store_.SetString(c.key, c.stored);
        engine::LogCapture log;
        EXPECT_EQ(CPrefs::GetInt(c.key, 42), 42) << c.key;
        EXPECT_TRUE(CPrefs::GetBool(c.key, true)) << c.key;
        EXPECT_EQ(Raw(c.key), c.stored);
        std::string line = "\"" + std::string(c.key) + "\" cannot be read";
        std::size_t at = log.Text().find(line);
        EXPECT_NE(at, std::string::npos) << c.key;
        EXPECT_EQ(log.Text().find(line, at + 1), std::string::npos) << "logged twice: " << c.key;
    }
    // Text reads fail the same way, except that any text is a string.
    store_.SetString("s", "QUJD");
    EXPECT_EQ(CPrefs::GetString("s", "fallback"), "fallback");
    store_.SetInt("i", 3);  // a store integer where encrypted text belongs
    EXPECT_EQ(CPrefs::GetInt("i", 8), 8);
    EXPECT_EQ(store_.GetInt("i"), 3);
}

TEST_F(CPrefsTest, TheSwitchStoresPlainValues) {
    CPrefs::useRijndael(false);
    CPrefs::SetString("game_config", "{\"adPeriod\":3}");
    CPrefs::SetInt("plain_int", 12);
    EXPECT_EQ(Raw("game_config"), "{\"adPeriod\":3}");
    EXPECT_EQ(store_.GetInt("plain_int"), 12);
    EXPECT_EQ(CPrefs::GetString("game_config"), "{\"adPeriod\":3}");
    EXPECT_EQ(CPrefs::GetInt("plain_int"), 12);
    EXPECT_FALSE(CPrefs::GetBool("plain_int", true));

    CPrefs::useRijndael(true);
    EXPECT_TRUE(CPrefs::useRijndael());
    EXPECT_EQ(CPrefs::GetInt("plain_int", -1), -1);  // not readable as encrypted text
    EXPECT_FALSE(CPrefs::Decrypt("game_config", Raw("game_config")).has_value());
}

TEST_F(CPrefsTest, DeleteKeyAndHasKey) {
    CPrefs::SetInt("coins", 3);
    EXPECT_TRUE(CPrefs::HasKey("coins"));
    CPrefs::DeleteKey("coins");
    EXPECT_FALSE(CPrefs::HasKey("coins"));
    EXPECT_EQ(CPrefs::GetInt("coins", 20), 20);
}

// Decrypted texts are cached per key; whatever changes the stored text, in
// this layer or past it, the next read must see the change.
TEST_F(CPrefsTest, CachedReadsFollowEveryChangeOfTheStore) {
    testing_support::ScratchDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const auto file = dir.Path() / "settings.store";
    engine::SettingsStore disk(file);
    engine::SettingsStore other;
    PlayerPrefs::Bind(&disk);
    // Another copy of the game (or a support tool) saving the same file.
    auto saveElsewhere = [&](const std::string& key, std::optional<int> value) {
        engine::SettingsStore elsewhere(file);
        ASSERT_TRUE(elsewhere.Load());
        if (value) {
            elsewhere.SetString(key, CPrefs::Encrypt(key, std::to_string(*value)));
        } else {
            elsewhere.DeleteKey(key);
        }
        ASSERT_TRUE(elsewhere.Save());
    };

    struct Step {
        const char* what;
        std::function<void()> change;
        std::optional<int> coins;  // nullopt: absent
    } steps[] = {
        {"first write", [] { CPrefs::SetInt("coins", 20); }, 20},
        {"write", [] { CPrefs::SetInt("coins", 21); }, 21},
        {"bool write", [] { CPrefs::SetBool("coins", true); }, 1},
        {"text write", [] { CPrefs::SetString("coins", "35"); }, 35},
        {"write past the layer", [&] { disk.SetString("coins", CPrefs::Encrypt("coins", "22")); },
         22},
        {"delete", [] { CPrefs::DeleteKey("coins"); }, std::nullopt},
        {"write after delete", [] { CPrefs::SetInt("coins", 23); }, 23},
        {"delete past the layer", [&] { disk.DeleteKey("coins"); }, std::nullopt},
        {"write and save",
         [&] {
             CPrefs::SetInt("coins", 24);
             ASSERT_TRUE(disk.Save());
         },
         24},
        {"saved elsewhere, not reloaded", [&] { saveElsewhere("coins", 25); }, 24},
        {"reload", [&] { ASSERT_TRUE(disk.Load()); }, 25},
        {"deleted elsewhere and reloaded",
         [&] {
             saveElsewhere("coins", std::nullopt);
             ASSERT_TRUE(disk.Load());
         },
         std::nullopt},
        {"write", [] { CPrefs::SetInt("coins", 26); }, 26},
        {"delete all", [&] { disk.DeleteAll(); }, std::nullopt},
        {"another store bound",
         [&] {
             other.SetString("coins", CPrefs::Encrypt("coins", "27"));
             PlayerPrefs::Bind(&other);
         },
         27},
        {"first store bound again, value written there",
         [&] {
             disk.SetString("coins", CPrefs::Encrypt("coins", "28"));
             PlayerPrefs::Bind(&disk);
         },
         28},
    };
    for (const Step& step : steps) {
        step.change();
        // Twice: the first read may decrypt, the second comes from the cache.
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(CPrefs::GetInt("coins", -1), step.coins.value_or(-1)) << step.what;
            EXPECT_EQ(CPrefs::GetString("coins", "none"),
                      step.coins ? std::to_string(*step.coins) : "none")
                << step.what;
            EXPECT_EQ(CPrefs::HasKey("coins"), step.coins.has_value()) << step.what;
        }
    }
    PlayerPrefs::Bind(&store_);
}

}  // namespace
