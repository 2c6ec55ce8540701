/*
 * Exercises the typed accessors of Prefs from both sides: values set through Prefs are read back
 * from the layer below, and values planted there are read through Prefs. Some values are encrypted
 * by CPrefs, others lie plainly in the settings store, and the unlocked position is also held in
 * GameState, which must be reset before the store is consulted again. Further tests check the
 * table that describes the keys, and the salt record of the real assets folder, which runs without
 * the fixture.
 */
#include "services/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "json/JObject.h"
#include "json/JToken.h"
#include "online/crypto/SecurePrefs.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/CryptoPrefsX.h"
#include "services/prefs/GameState.h"
#include "tests/prefs/PrefsTestSupport.h"

namespace {

class PrefsTest : public prefstest::PrefsFixture {};

// Each reader is wrapped to return an int, so that flags, counters and list sizes fit one table; a
// list counts as absent when its size is 0.
TEST_F(PrefsTest, AbsentKeysReadAsTheirDefaultsWithoutCreatingEntries) {
    struct Case {
        const char* what;
        std::function<int()> read;
        int expected;
    } cases[] = {
        {"unlockedWorld", [] { return Prefs::unlockedWorld(); }, 0},
        {"unlockedSubWorld", [] { return Prefs::unlockedSubWorld(); }, 0},
        {"unlockedLevel", [] { return Prefs::unlockedLevel(); }, 0},
        {"extraProgress", [] { return Prefs::extraProgress(); }, 0},
        {"extraTarget", [] { return Prefs::extraTarget(); }, 5},
        {"totalExtraAdded", [] { return Prefs::totalExtraAdded(); }, 0},
        {"coins", [] { return CPrefs::GetInt(Prefs::KEY_COINS, 20); }, 20},
        {"sound", [] { return int{CPrefs::GetBool(Prefs::KEY_SOUND_ENABLED, true)}; }, 1},
        {"music", [] { return int{CPrefs::GetBool(Prefs::KEY_MUSIC_ENABLED, true)}; }, 1},
        {"levelProgress", [] { return int(Prefs::levelProgress().size()); }, 0},
        {"extraWords", [] { return int(Prefs::GetExtraWords(0, 2, 9).size()); }, 0},
        {"panWordIndexes", [] { return int(Prefs::GetPanWordIndexes(0, 2, 9).size()); }, 0},
        {"isNoti1Enabled", [] { return int{Prefs::isNoti1Enabled()}; }, 0},
        {"noti7Ruby", [] { return Prefs::noti7Ruby(); }, 0},
        {"numHint", [] { return Prefs::GetNumHint(0, 2, 9); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.what;
    // Reading must not write the default back, or an absent key could no longer be told from a
    // stored one.
    EXPECT_TRUE(store_.Entries().empty());
}

TEST_F(PrefsTest, UnlockedPositionIsCachedInGameState) {
    CPrefs::SetInt("unlocked_level", 4);
    // The fixture has reset GameState, so this first read goes to the store and leaves the 4 in
    // the cache.
    EXPECT_EQ(Prefs::unlockedLevel(), 4);
    EXPECT_EQ(GameState::unlockedLevel, 4);
    CPrefs::SetInt("unlocked_level", 9);  // another path: not seen until a restart
    EXPECT_EQ(Prefs::unlockedLevel(), 4);

    // The setters update the cache and the store together: the next check finds the 2 in the
    // store, and the reads after DeleteAll find the values in the cache.
    Prefs::unlockedWorld(1);
    Prefs::unlockedSubWorld(2);
    Prefs::unlockedLevel(7);
    EXPECT_EQ(CPrefs::GetInt("unlocked_sub_world"), 2);
    store_.DeleteAll();
    EXPECT_EQ(Prefs::unlockedWorld(), 1);  // from the cache, not the store
    EXPECT_EQ(Prefs::unlockedSubWorld(), 2);
    EXPECT_EQ(Prefs::unlockedLevel(), 7);

    // Without the cached 7 the read falls through to the emptied store and gives the default.
    GameState::Reset();
    EXPECT_EQ(Prefs::unlockedLevel(), 0);
}

// The position being played must equal the unlocked one. With (0, 2, 9) unlocked, (0, 2, 0) fails
// on the level, (0, 2, 9) matches and (1, 2, 9) fails on the world.
TEST_F(PrefsTest, IsLastLevelComparesAllThreeIndices) {
    EXPECT_TRUE(Prefs::IsLastLevel());  // a fresh installation at (0, 0, 0)
    Prefs::unlockedWorld(0);
    Prefs::unlockedSubWorld(2);
    Prefs::unlockedLevel(9);
    GameState::currentSubWorld = 2;
    EXPECT_FALSE(Prefs::IsLastLevel());
    GameState::currentLevel = 9;
    EXPECT_TRUE(Prefs::IsLastLevel());
    GameState::currentWorld = 1;
    EXPECT_FALSE(Prefs::IsLastLevel());
}

TEST_F(PrefsTest, WheelOrderIsAPlainIntegerList) {
    Prefs::SetPanWordIndexes(0, 2, 9, {3, 0, 2, 1});
    EXPECT_EQ(Raw("pan_word_indexes_v2_0_2_9"), "3|0|2|1");
    EXPECT_EQ(Prefs::GetPanWordIndexes(0, 2, 9), (std::vector<int>{3, 0, 2, 1}));

    // Empty pieces between bars are skipped, but one piece that is not wholly an integer discards
    // the entire list: "2||5" gives 2 and 5, while the trailing space in "1|2 " leaves nothing.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"", {}}, {"2||5", {2, 5}}, {"|7|", {7}}, {"-1|4", {-1, 4}}, {"3|x|1", {}}, {"1|2 ", {}},
    };
    for (const auto& [text, expected] : cases) {
        store_.SetString("pan_word_indexes_v2_1_0_3", text);
        EXPECT_EQ(Prefs::GetPanWordIndexes(1, 0, 3), expected) << text;
    }
    Prefs::SetPanWordIndexes(1, 0, 3, {});
    EXPECT_EQ(Raw("pan_word_indexes_v2_1_0_3"), "");
}

TEST_F(PrefsTest, PlainCountersAndSwitches) {
    // The first call starts from an absent key, which counts as 0, so two calls give 2.
    Prefs::AddToNumHint(0, 2, 9);
    Prefs::AddToNumHint(0, 2, 9);
    EXPECT_EQ(store_.GetInt("numhint_used_0_2_9"), 2);
    EXPECT_EQ(Prefs::GetNumHint(0, 2, 9), 2);

    Prefs::isNoti1Enabled(true);
    EXPECT_EQ(store_.GetInt("is_noti_1_enabled"), 1);
    store_.SetInt("is_noti_2_enabled", 2);  // on exactly when 1
    EXPECT_FALSE(Prefs::isNoti2Enabled());
    Prefs::noti5Ruby(30);
    EXPECT_EQ(store_.GetInt("noti_5_ruby"), 30);
    EXPECT_EQ(Prefs::noti5Ruby(), 30);
}

TEST_F(PrefsTest, EncryptedCountersAndLevelProgress) {
    Prefs::extraTarget(10);
    Prefs::extraProgress(3);
    Prefs::totalExtraAdded(40);
    EXPECT_EQ(CPrefs::GetInt("extra_target"), 10);
    EXPECT_EQ(Prefs::extraProgress(), 3);
    EXPECT_EQ(Prefs::totalExtraAdded(), 40);
    // The number must not be legible in the store.
    EXPECT_NE(Raw("extra_target"), "10");

    EXPECT_TRUE(Prefs::levelProgress({"CAT", "", "DOG"}));
    EXPECT_EQ(Prefs::levelProgress(), (std::vector<std::string>{"CAT", "", "DOG"}));
    // An empty array is refused by the string array layer, so the three words written before
    // remain.
    EXPECT_FALSE(Prefs::levelProgress({}));
    EXPECT_EQ(Prefs::levelProgress().size(), 3u);
}

TEST_F(PrefsTest, KeyTableDescribesEveryKeyOnce) {
    std::set<std::string_view> seen;
    // insert() reports false in its second member for a key already seen, which catches
    // duplicates.
    for (const Prefs::KeyInfo& info : Prefs::KeyTable())
        EXPECT_TRUE(seen.insert(info.key).second) << info.key;

    struct Case {
        const char* key;
        Prefs::Layer layer;
        Prefs::Kind kind;
    } cases[] = {
        {"extra_words_0_2_9", Prefs::Layer::CPrefs, Prefs::Kind::StringArray},
        {"out_game_time", Prefs::Layer::Plain, Prefs::Kind::Text},
        {"daily_bonus_time", Prefs::Layer::Plain, Prefs::Kind::Text},
        {"day_action_spin", Prefs::Layer::CPrefs, Prefs::Kind::Int},
        {"game_config", Prefs::Layer::CPrefsUnencrypted, Prefs::Kind::Text},
        {"isRemovedAd", Prefs::Layer::SecurePrefs, Prefs::Kind::BoolText},
        {"pan_word_indexes_v2_0_0_1", Prefs::Layer::Plain, Prefs::Kind::IntList},
    };
    for (const Case& c : cases) {
        const Prefs::KeyInfo* info = Prefs::Find(c.key);
        // Stops the test here, because the next lines dereference the result.
        ASSERT_NE(info, nullptr) << c.key;
        EXPECT_EQ(info->layer, c.layer) << c.key;
        EXPECT_EQ(info->kind, c.kind) << c.key;
    }
    // Families such as extra_words_ match by prefix, so "extra_words_0_2_9" is found but the bare
    // prefix is not.
    EXPECT_EQ(Prefs::Find("extra_words_"), nullptr);  // a family needs its suffix
    EXPECT_EQ(Prefs::Find("unknown"), nullptr);
    EXPECT_TRUE(Prefs::Find("TarnPass_Password")->secret);
}

TEST(ShippedSaltsTest, RecordIsWellFormed) {
    namespace Json = VelaPlugin::Data::Json;
    // The assets source is shared by the whole process and this test has no fixture to set it
    // again. It is put back before the first ASSERT, since a failing ASSERT returns at once and
    // would leave the other folder in use.
    auto previous = engine::Resources::Assets();
    engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);
    auto text = engine::Resources::ReadText(CPrefs::SALT_RECORD);
    engine::Resources::SetAssets(previous);
    ASSERT_TRUE(text.has_value());
    auto record = Json::JObject::OptParse(*text, nullptr);
    ASSERT_NE(record, nullptr);
    // The number must have been parsed as a 32-bit integer; one held as another type fails here.
    EXPECT_TRUE(std::holds_alternative<int32_t>((*record)["salt"]->GetValue()));
    auto hex = (*record)["pbkdf2Salt"]->GetString();
    ASSERT_TRUE(hex.has_value());
    // 26 hex digits are 13 bytes, the same length as the fixture's salt. The next check admits
    // lowercase digits only.
    EXPECT_EQ(hex->size(), 26u);
    EXPECT_EQ(hex->find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
