#pragma once
// The game's typed preference accessors and the table of every persisted
// key. Keys are composed here; per-level keys end in the level suffix
// "<world>_<subWorld>_<level>" (extra_words_0_2_9).
//
// The unlocked position is cached in GameState: a get reads the store only
// while the cache field is -1, a set writes the store and then the cache, so
// values written by any other path are not seen until the next process.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Prefs {
public:
    Prefs() = delete;

    // Keys of the accessors below.
    static constexpr const char* KEY_UNLOCKED_WORLD = "unlocked_world";
    static constexpr const char* KEY_UNLOCKED_SUB_WORLD = "unlocked_sub_world";
    static constexpr const char* KEY_UNLOCKED_LEVEL = "unlocked_level";
    static constexpr const char* KEY_PAN_WORD_INDEXES = "pan_word_indexes_v2_";
    static constexpr const char* KEY_EXTRA_WORDS = "extra_words_";
    static constexpr const char* KEY_EXTRA_PROGRESS = "extra_progress";
    static constexpr const char* KEY_EXTRA_TARGET = "extra_target";
    static constexpr const char* KEY_TOTAL_EXTRA_ADDED = "total_extra_added";
    static constexpr const char* KEY_LEVEL_PROGRESS = "level_progress";
    static constexpr const char* KEY_IS_NOTI_1_ENABLED = "is_noti_1_enabled";
    static constexpr const char* KEY_IS_NOTI_2_ENABLED = "is_noti_2_enabled";
    static constexpr const char* KEY_NOTI_RUBY_PREFIX = "noti_";  // noti_3_ruby ... noti_7_ruby
    static constexpr const char* KEY_NUM_HINT_USED = "numhint_used_";

    // Keys spelled where they are used, listed so that the whole store is
    // described in one place (layer and default in KeyTable()).
    static constexpr const char* KEY_COINS = "coins";
    static constexpr const char* KEY_IS_REMOVED_AD = "isRemovedAd";
    static constexpr const char* KEY_OUT_GAME_TIME = "out_game_time";
    static constexpr const char* KEY_SOUND_ENABLED = "sound_enabled";
    static constexpr const char* KEY_MUSIC_ENABLED = "music_enabled";
    static constexpr const char* KEY_RATE_GAME = "rate_game";
    static constexpr const char* KEY_CURRENT_LEVEL = "current_level";
    static constexpr const char* KEY_LIKE_PAGE = "like_page_";
    static constexpr const char* KEY_IS_FIRST_IN_GAME = "isFirstInGame";
    static constexpr const char* KEY_NUMOF_ENTER_SCENE = "numof_enter_scene_";
    static constexpr const char* KEY_DAY_ACTION = "day_action_";
    static constexpr const char* KEY_ACTION_TIME_SUFFIX = "_time";
    static constexpr const char* KEY_GAME_CONFIG = "game_config";
    static constexpr const char* KEY_IS_SHOWED_LEVEL = "isShowed_level";
    static constexpr const char* KEY_UDID = "UDID";
    static constexpr const char* KEY_TARNPASS_USERNAME = "TarnPass_Username";
    static constexpr const char* KEY_TARNPASS_PASSWORD = "TarnPass_Password";
    static constexpr const char* KEY_VELA_ALIVE = "VELA_ALIVE";
    static constexpr const char* KEY_VELA_SESSION_NOW = "VELA_SESSION_NOW";
    static constexpr const char* KEY_VELA_SESSION_LOG = "VELA_SESSION_LOG";
    static constexpr const char* KEY_VELA_HB_INTERVAL = "VELA_HB_INTERVAL";
    static constexpr const char* KEY_VELA_CONFIG = "VELA_CONFIG";
    static constexpr const char* KEY_VELA_BASE_URL = "VELA_BASE_URL";
    static constexpr const char* KEY_ISSUE_011_FIXED = "issue_011_fixed";
    static constexpr const char* KEY_VOL = "Vol";
    static constexpr const char* KEY_MUSIC_VOL = "MusicVol";
    static constexpr const char* KEY_VOICE_VOL = "VoiceVol";
    // The daily puzzle (DailyPuzzle) and the statistics (GameStats).
    static constexpr const char* KEY_DAILY_STREAK = "daily_streak";
    static constexpr const char* KEY_DAILY_BEST_STREAK = "daily_best_streak";
    static constexpr const char* KEY_DAILY_LAST_PAID_DAY = "daily_last_paid_day";
    static constexpr const char* KEY_DAILY_SOLVED = "daily_solved_";  // + "YYYY_MM"
    static constexpr const char* KEY_DAILY_PROGRESS = "daily_progress";
    static constexpr const char* KEY_DAILY_EXTRA_WORDS = "daily_extra_words";
    static constexpr const char* KEY_STATS_LEVELS_WON = "stats_levels_won";
    static constexpr const char* KEY_STATS_WORDS_FOUND = "stats_words_found";
    static constexpr const char* KEY_STATS_BONUS_WORDS = "stats_bonus_words";
    static constexpr const char* KEY_STATS_HINTS_USED = "stats_hints_used";

    // Unlocked (furthest) position, cached in GameState; default 0.
    static int unlockedWorld();
    static void unlockedWorld(int value);
    static int unlockedSubWorld();
    static void unlockedSubWorld(int value);
    static int unlockedLevel();
    static void unlockedLevel(int value);
    // Whether the current position of GameState is the unlocked position.
    static bool IsLastLevel();

    // Letter order of the wheel: plain store text "3|0|2|1"; empty pieces
    // are skipped. A piece that is not an integer makes the whole list read
    // as empty (and is logged), so the wheel falls back to a fresh order.
    static std::vector<int> GetPanWordIndexes(int w, int s, int l);
    static void SetPanWordIndexes(int w, int s, int l, const std::vector<int>& indexes);

    // Bonus words found in a level (a CryptoPrefsX string array).
    static std::vector<std::string> GetExtraWords(int w, int s, int l);
    static bool SetExtraWords(int w, int s, int l, const std::vector<std::string>& words);

    static int extraProgress();
    static void extraProgress(int value);
    static int extraTarget();  // default 5
    static void extraTarget(int value);
    static int totalExtraAdded();
    static void totalExtraAdded(int value);

    // The saved board of the level in play (a CryptoPrefsX string array).
    static std::vector<std::string> levelProgress();
    static bool levelProgress(const std::vector<std::string>& lines);

    // Plain store integers; a switch is on exactly when it holds 1.
    static bool isNoti1Enabled();
    static void isNoti1Enabled(bool value);
    static bool isNoti2Enabled();
    static void isNoti2Enabled(bool value);
    static int noti3Ruby();
    static void noti3Ruby(int value);
    static int noti4Ruby();
    static void noti4Ruby(int value);
    static int noti5Ruby();
    static void noti5Ruby(int value);
    static int noti6Ruby();
    static void noti6Ruby(int value);
    static int noti7Ruby();
    static void noti7Ruby(int value);

    // Hints used in a level (plain store integer).
    static int GetNumHint(int w, int s, int l);
    static void AddToNumHint(int w, int s, int l);

    // "<w>_<s>_<l>".
    static std::string LevelSuffix(int w, int s, int l);
    static std::string NotiRubyKey(int n);

    // The table of every persisted key, for tools and checks.
    enum class Layer { CPrefs, CPrefsUnencrypted, SecurePrefs, Plain };
    enum class Kind { Int, Bool, BoolText, Float, Text, IntList, StringArray };
    enum class Match { Exact, Prefix, Suffix };
    struct KeyInfo {
        std::string_view key;  // the key, or the fixed text of a family
        Match match;
        bool perLevel;  // a prefix family completed by LevelSuffix
        Layer layer;
        Kind kind;
        std::string_view defaultValue;  // as text; empty when absent or ""
        bool secret;                    // never shown in the clear
    };
    static std::span<const KeyInfo> KeyTable();
    // The entry describing `key` (exact names first, then prefix, then suffix
    // families), or null.
    static const KeyInfo* Find(std::string_view key);
};
