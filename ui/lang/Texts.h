#pragma once
// Texts: the player-visible texts of the current language, looked up by key
// in one table per language (assets "lang/<code>.json", a flat object of
// key -> text). A key the table lacks is logged once and shows as the key
// itself, so a gap is visible on screen and never crashes; every such key
// is remembered for the checks that walk the screens.
//
// The language is chosen once at start-up and again when the player picks
// one in the settings: a language forced on the command line wins, then the
// player's stored choice ("language" in the settings store), then the first
// of the device's preferred languages that the game has, then English. Only
// the player's own pick is ever stored.
//
// Resources that differ per language live under the language's folder:
// PathPrefix() is "" for English and "zh/" for Chinese. Main thread only.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class Texts {
public:
    // The settings-store key of the player's choice.
    static constexpr const char* PREF_LANGUAGE = "language";
    static constexpr const char* ENGLISH = "en";
    static constexpr const char* CHINESE = "zh";

    // The languages the game has, in the settings switch's order.
    static const std::vector<std::string>& Supported();
    // The game's code for a locale ("zh-Hans-CN", "zh_TW", "en-GB" -> "zh",
    // "zh", "en"); "" for a language the game does not have.
    static std::string Normalise(std::string_view locale);
    // The language to use: `forced` (if supported), else `stored`, else the
    // first supported entry of `device`, else English.
    static std::string Choose(const std::vector<std::string>& device, const std::string& stored,
                              const std::string& forced);
    // Choose() over the installed device languages, the stored choice and
    // `forced`, then Use() of the result.
    static void Start(const std::string& forced = "");

    // Loads the table of `lang` from the assets and makes it current; an
    // unsupported code or an unreadable table leaves everything unchanged
    // and returns false.
    static bool Use(const std::string& lang);
    // Makes `lang` current with the table given as JSON text (tests).
    static bool UseTable(const std::string& lang, std::string_view json);
    // The player's pick in the settings: stored, then used.
    static bool Pick(const std::string& lang);

    static const std::string& Language();
    static std::string PathPrefix();

    // The text of `key`, or the key itself (logged once) when it is missing.
    static std::string Get(std::string_view key);
    static bool Has(std::string_view key);
    // Get(key) with "{0}", "{1}", ... replaced by `args` in order.
    static std::string Format(std::string_view key, std::initializer_list<std::string> args);
    // Keys of the current table.
    static std::vector<std::string> Keys();
    // Keys looked up since the last ClearMissing() that the table lacked.
    static const std::vector<std::string>& Missing();
    static void ClearMissing();
};
