/*
 * Gives the game's saved values typed accessors and describes the known preference keys in one
 * table. Progress values and word lists go through CPrefs and CryptoPrefsX, while notification
 * settings, hint counts and pan word indexes go straight to the plain store. The unlocked position
 * is also held in GameState, filled on first read and updated on each write here. The accessors do
 * not consult the table, so a key's layer, kind and default have to agree in both places.
 */
#include "services/prefs/Prefs.h"

#include <array>
#include <charconv>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/CryptoPrefsX.h"
#include "services/prefs/GameState.h"

namespace {

using engine::PlayerPrefs;

// -1 marks a field not yet loaded. With 3 in the store the first call sets the field to 3, and
// later calls return it without a read, so a store change made around these accessors stays unseen
// until the field is -1 again.
int CachedUnlock(int& field, const char* key) {
    if (field == -1) field = CPrefs::GetInt(key, 0);
    return field;
}

// The store is written first: should that throw, the cached field still holds the old value.
void StoreUnlock(int& field, const char* key, int value) {
    CPrefs::SetInt(key, value);
    field = value;
}

using K = Prefs::Kind;
using L = Prefs::Layer;
using M = Prefs::Match;

// These four builders fill the same record. The flag after the match kind is true only from
// PerLevel, and the last flag only from Credential.
constexpr Prefs::KeyInfo Exact(std::string_view key, L layer, K kind, std::string_view def) {
    return {key, M::Exact, false, layer, kind, def, false};
}
constexpr Prefs::KeyInfo PerLevel(std::string_view prefix, L layer, K kind, std::string_view def) {
    return {prefix, M::Prefix, true, layer, kind, def, false};
}
constexpr Prefs::KeyInfo Family(M match, std::string_view fixed, L layer, K kind,
                                std::string_view def) {
    return {fixed, match, false, layer, kind, def, false};
}
// Layer, kind and empty default are fixed here, so an entry names just its key.
constexpr Prefs::KeyInfo Credential(std::string_view key) {
    return {key, M::Exact, false, L::SecurePrefs, K::Text, "", true};
}

// The array takes its size from the list, so a new key needs only a new line. Defaults are text
// whatever the kind; the 5 for the extra target, for instance, repeats the one in extraTarget().
// The five spelled-out ruby keys have to equal what NotiRubyKey builds for 3 to 7. Order matters
// among entries of the same match kind, because Find takes the first that fits.
constexpr std::array kKeyTable{
    // The accessors of this class.
    Exact(Prefs::KEY_UNLOCKED_WORLD, L::CPrefs, K::Int, "0"),
    Exact(Prefs::KEY_UNLOCKED_SUB_WORLD, L::CPrefs, K::Int, "0"),
    Exact(Prefs::KEY_UNLOCKED_LEVEL, L::CPrefs, K::Int, "0"),
    PerLevel(Prefs::KEY_PAN_WORD_INDEXES, L::Plain, K::IntList, ""),
    PerLevel(Prefs::KEY_EXTRA_WORDS, L::CPrefs, K::StringArray, ""),
    Exact(Prefs::KEY_EXTRA_PROGRESS, L::CPrefs, K::Int, "0"),
    Exact(Prefs::KEY_EXTRA_TARGET, L::CPrefs, K::Int, "5"),
    Exact(Prefs::KEY_TOTAL_EXTRA_ADDED, L::CPrefs, K::Int, "0"),
    Exact(Prefs::KEY_LEVEL_PROGRESS, L::CPrefs, K::StringArray, ""),
    Exact(Prefs::KEY_IS_NOTI_1_ENABLED, L::Plain, K::Bool, "false"),
    Exact(Prefs::KEY_IS_NOTI_2_ENABLED, L::Plain, K::Bool, "false"),
    Exact("noti_3_ruby", L::Plain, K::Int, "0"),
    Exact("noti_4_ruby", L::Plain, K::Int, "0"),
    Exact("noti_5_ruby", L::Plain, K::Int, "0"),
    Exact("noti_6_ruby", L::Plain, K::Int, "0"),
    Exact("noti_7_ruby", L::Plain, K::Int, "0"),
    PerLevel(Prefs::KEY_NUM_HINT_USED, L::Plain, K::Int, "0"),
    // Keys owned by other code of the game and the framework.
    Exact(Prefs::KEY_COINS, L::CPrefs, K::Int, "20"),
    Exact(Prefs::KEY_IS_REMOVED_AD, L::SecurePrefs, K::BoolText, "false"),
    Exact(Prefs::KEY_OUT_GAME_TIME, L::Plain, K::Text, ""),
    Exact(Prefs::KEY_SOUND_ENABLED, L::CPrefs, K::Bool, "true"),
    Exact(Prefs::KEY_MUSIC_ENABLED, L::CPrefs, K::Bool, "true"),
    Exact(Prefs::KEY_RATE_GAME, L::CPrefs, K::Bool, "false"),
    Exact(Prefs::KEY_CURRENT_LEVEL, L::CPrefs, K::Int, "1"),
    Family(M::Prefix, Prefs::KEY_LIKE_PAGE, L::CPrefs, K::Int, ""),
    Exact(Prefs::KEY_IS_FIRST_IN_GAME, L::SecurePrefs, K::BoolText, "true"),
    Family(M::Prefix, Prefs::KEY_NUMOF_ENTER_SCENE, L::CPrefs, K::Int, "0"),
    Family(M::Prefix, Prefs::KEY_DAY_ACTION, L::CPrefs, K::Int, "-1"),
    Family(M::Suffix, Prefs::KEY_ACTION_TIME_SUFFIX, L::Plain, K::Text, ""),
    Exact(Prefs::KEY_GAME_CONFIG, L::CPrefsUnencrypted, K::Text, ""),
    Exact(Prefs::KEY_IS_SHOWED_LEVEL, L::SecurePrefs, K::BoolText, "false"),
    Exact(Prefs::KEY_UDID, L::SecurePrefs, K::Text, ""),
    Exact(Prefs::KEY_TARNPASS_USERNAME, L::SecurePrefs, K::Text, ""),
    Credential(Prefs::KEY_TARNPASS_PASSWORD),
    Exact(Prefs::KEY_VELA_ALIVE, L::Plain, K::Text, ""),
    Exact(Prefs::KEY_VELA_SESSION_NOW, L::Plain, K::Text, ""),
    Exact(Prefs::KEY_VELA_SESSION_LOG, L::Plain, K::Text, ""),
    Exact(Prefs::KEY_VELA_HB_INTERVAL, L::Plain, K::Int, ""),
    Exact(Prefs::KEY_VELA_CONFIG, L::Plain, K::Text, ""),
    Exact(Prefs::KEY_VELA_BASE_URL, L::Plain, K::Text, ""),
    Exact(Prefs::KEY_ISSUE_011_FIXED, L::Plain, K::Int, "0"),
    Exact(Prefs::KEY_VOL, L::Plain, K::Float, ""),
    Exact(Prefs::KEY_MUSIC_VOL, L::Plain, K::Float, ""),
    Exact(Prefs::KEY_VOICE_VOL, L::Plain, K::Float, ""),
    // The daily puzzle and the statistics page of the game.
    Exact(Prefs::KEY_DAILY_STREAK, L::CPrefs, K::Int, "0"),
    Exact(Prefs::KEY_DAILY_BEST_STREAK, L::CPrefs, K::Int, "0"),
    Exact(Prefs::KEY_DAILY_LAST_PAID_DAY, L::CPrefs, K::Int, "-1"),
    Family(M::Prefix, Prefs::KEY_DAILY_SOLVED, L::CPrefs, K::Int, "0"),
    Exact(Prefs::KEY_DAILY_PROGRESS, L::CPrefs, K::StringArray, ""),
    Exact(Prefs::KEY_DAILY_EXTRA_WORDS, L::CPrefs, K::StringArray, ""),
    Exact(Prefs::KEY_STATS_LEVELS_WON, L::CPrefs, K::Int, "0"),
    Exact(Prefs::KEY_STATS_WORDS_FOUND, L::CPrefs, K::Int, "0"),
    Exact(Prefs::KEY_STATS_BONUS_WORDS, L::CPrefs, K::Int, "0"),
    Exact(Prefs::KEY_STATS_HINTS_USED, L::CPrefs, K::Int, "0"),
};

// For world 0, sub-world 2, level 5 the key is the prefix followed by "0_2_5".
std::string LevelKey(const char* prefix, int w, int s, int l) {
    return prefix + Prefs::LevelSuffix(w, s, l);
}

// Only a stored 1 is on; an absent key or another number is off. It reads the plain store, so the
// CPrefs encryption switch has no effect on it.
bool Switch(const std::string& key) {
    return PlayerPrefs::GetInt(key, 0) == 1;
}

void SetSwitch(const std::string& key, bool value) {
    PlayerPrefs::SetInt(key, value ? 1 : 0);
}

}  // namespace

int Prefs::unlockedWorld() {
    return CachedUnlock(GameState::unlockedWorld, KEY_UNLOCKED_WORLD);
}
// The value is stored as given, with no check that it moves forward. World, sub-world and level
// are three separate writes, so a caller that advances the position must set each part that
// changes.
void Prefs::unlockedWorld(int value) {
    StoreUnlock(GameState::unlockedWorld, KEY_UNLOCKED_WORLD, value);
}
int Prefs::unlockedSubWorld() {
    return CachedUnlock(GameState::unlockedSubWord, KEY_UNLOCKED_SUB_WORLD);
}
void Prefs::unlockedSubWorld(int value) {
    StoreUnlock(GameState::unlockedSubWord, KEY_UNLOCKED_SUB_WORLD, value);
}
int Prefs::unlockedLevel() {
    return CachedUnlock(GameState::unlockedLevel, KEY_UNLOCKED_LEVEL);
}
void Prefs::unlockedLevel(int value) {
    StoreUnlock(GameState::unlockedLevel, KEY_UNLOCKED_LEVEL, value);
}

// All three parts must match: playing (1, 0, 3) with (1, 0, 4) unlocked is false. The comparison
// may load unlocked parts from the store, and a later part is not looked at once an earlier one
// differs.
bool Prefs::IsLastLevel() {
    return GameState::currentWorld == unlockedWorld() &&
           GameState::currentSubWorld == unlockedSubWorld() &&
           GameState::currentLevel == unlockedLevel();
}

// "3|0|2" reads as 3, 0, 2. Empty pieces are skipped, so "3||2" gives 3, 2 and an absent key gives
// an empty list.
std::vector<int> Prefs::GetPanWordIndexes(int w, int s, int l) {
    std::string key = LevelKey(KEY_PAN_WORD_INDEXES, w, s, l);
    std::string text = PlayerPrefs::GetString(key);
    std::vector<int> indexes;
    std::size_t start = 0;
    // For "3|0" the pieces start at 0 and 2, then `start` becomes 4, past the size of 3, and the
    // loop ends. Equality is allowed so that a start just behind a trailing bar is still in range
    // and yields an empty piece.
    while (start <= text.size()) {
        // A missing bar is reported as npos; clamping it to the size makes the last piece run to
        // the end of the text.
        std::size_t bar = std::min(text.find('|', start), text.size());
        std::string_view piece(text.data() + start, bar - start);
        if (!piece.empty()) {
            int value = 0;
            auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
            // One bad piece such as "3x", or a number outside int, discards the whole list,
            // including the indexes already parsed.
            if (ec != std::errc() || end != piece.data() + piece.size()) {
                engine::Log::Warning("Prefs: " + key + " is not a list of integers; ignored");
                return {};
            }
            indexes.push_back(value);
        }
        start = bar + 1;
    }
    return indexes;
}

// The bar goes between numbers only, so 3, 0, 2 becomes "3|0|2". An empty list is stored as empty
// text and reads back as empty.
void Prefs::SetPanWordIndexes(int w, int s, int l, const std::vector<int>& indexes) {
    std::string text;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (i > 0) text += '|';
        text += std::to_string(indexes[i]);
    }
    PlayerPrefs::SetString(LevelKey(KEY_PAN_WORD_INDEXES, w, s, l), text);
}

std::vector<std::string> Prefs::GetExtraWords(int w, int s, int l) {
    return CryptoPrefsX::GetStringArray(LevelKey(KEY_EXTRA_WORDS, w, s, l));
}

// False means nothing was written and the earlier words remain. That includes an empty list, so
// this call cannot clear a level's words.
bool Prefs::SetExtraWords(int w, int s, int l, const std::vector<std::string>& words) {
    return CryptoPrefsX::SetStringArray(LevelKey(KEY_EXTRA_WORDS, w, s, l), words);
}

// Unlike the unlocked position, the extra-word counters have no copy in GameState; each read goes
// to CPrefs.
int Prefs::extraProgress() {
    return CPrefs::GetInt(KEY_EXTRA_PROGRESS, 0);
}
void Prefs::extraProgress(int value) {
    CPrefs::SetInt(KEY_EXTRA_PROGRESS, value);
}
// Until a target has been saved it is 5. Reading does not write that default back.
int Prefs::extraTarget() {
    return CPrefs::GetInt(KEY_EXTRA_TARGET, 5);
}
void Prefs::extraTarget(int value) {
    CPrefs::SetInt(KEY_EXTRA_TARGET, value);
}
int Prefs::totalExtraAdded() {
    return CPrefs::GetInt(KEY_TOTAL_EXTRA_ADDED, 0);
}
void Prefs::totalExtraAdded(int value) {
    CPrefs::SetInt(KEY_TOTAL_EXTRA_ADDED, value);
}

// One key holds the lines, without a level suffix, so saving another board replaces this one. An
// absent or unreadable record gives an empty list.
std::vector<std::string> Prefs::levelProgress() {
    return CryptoPrefsX::GetStringArray(KEY_LEVEL_PROGRESS);
}
// An empty board is refused with false and the previously saved lines stay.
bool Prefs::levelProgress(const std::vector<std::string>& lines) {
    return CryptoPrefsX::SetStringArray(KEY_LEVEL_PROGRESS, lines);
}

bool Prefs::isNoti1Enabled() {
    return Switch(KEY_IS_NOTI_1_ENABLED);
}
void Prefs::isNoti1Enabled(bool value) {
    SetSwitch(KEY_IS_NOTI_1_ENABLED, value);
}
bool Prefs::isNoti2Enabled() {
    return Switch(KEY_IS_NOTI_2_ENABLED);
}
void Prefs::isNoti2Enabled(bool value) {
    SetSwitch(KEY_IS_NOTI_2_ENABLED, value);
}
// The ruby accessors for 3 to 7 differ only in the number passed to NotiRubyKey. An amount never
// saved reads as 0.
int Prefs::noti3Ruby() {
    return PlayerPrefs::GetInt(NotiRubyKey(3), 0);
}
void Prefs::noti3Ruby(int value) {
    PlayerPrefs::SetInt(NotiRubyKey(3), value);
}
int Prefs::noti4Ruby() {
    return PlayerPrefs::GetInt(NotiRubyKey(4), 0);
}
void Prefs::noti4Ruby(int value) {
    PlayerPrefs::SetInt(NotiRubyKey(4), value);
}
int Prefs::noti5Ruby() {
    return PlayerPrefs::GetInt(NotiRubyKey(5), 0);
}
void Prefs::noti5Ruby(int value) {
    PlayerPrefs::SetInt(NotiRubyKey(5), value);
}
int Prefs::noti6Ruby() {
    return PlayerPrefs::GetInt(NotiRubyKey(6), 0);
}
void Prefs::noti6Ruby(int value) {
    PlayerPrefs::SetInt(NotiRubyKey(6), value);
}
int Prefs::noti7Ruby() {
    return PlayerPrefs::GetInt(NotiRubyKey(7), 0);
}
void Prefs::noti7Ruby(int value) {
    PlayerPrefs::SetInt(NotiRubyKey(7), value);
}

int Prefs::GetNumHint(int w, int s, int l) {
    return PlayerPrefs::GetInt(LevelKey(KEY_NUM_HINT_USED, w, s, l), 0);
}

// An absent count reads as 0, so the first hint stores 1. There is no method here that lowers the
// count.
void Prefs::AddToNumHint(int w, int s, int l) {
    PlayerPrefs::SetInt(LevelKey(KEY_NUM_HINT_USED, w, s, l), GetNumHint(w, s, l) + 1);
}

// The underscores keep positions apart: (1, 11, 1) gives "1_11_1" and (11, 1, 1) gives "11_1_1",
// where bare digits would give "1111" for both. Saved keys contain this text, so changing the
// format would orphan them.
std::string Prefs::LevelSuffix(int w, int s, int l) {
    return std::to_string(w) + "_" + std::to_string(s) + "_" + std::to_string(l);
}

// For 3 the result is the prefix followed by "3_ruby". The number is not checked against the 3 to
// 7 range.
std::string Prefs::NotiRubyKey(int n) {
    return KEY_NOTI_RUBY_PREFIX + std::to_string(n) + "_ruby";
}

// The span views a constant with static lifetime, so callers may keep it.
std::span<const Prefs::KeyInfo> Prefs::KeyTable() {
    return kKeyTable;
}

// Tries the whole table once per match kind, so an exact key beats a prefix and a prefix beats a
// suffix, wherever they stand. Within one kind the earlier entry wins, so a prefix that extends
// another must be listed before it. The result points into the static table, or is null for an
// unknown key.
const Prefs::KeyInfo* Prefs::Find(std::string_view key) {
    for (M match : {M::Exact, M::Prefix, M::Suffix}) {
        for (const KeyInfo& info : kKeyTable) {
            if (info.match != match) continue;
            // Prefix and suffix entries need at least one more character than their fixed part, so
            // the bare prefix is no hit.
            bool hit = match == M::Exact ? key == info.key
                       : match == M::Prefix
                           ? key.size() > info.key.size() && key.starts_with(info.key)
                           : key.size() > info.key.size() && key.ends_with(info.key);
            if (hit) return &info;
        }
    }
    return nullptr;
}
