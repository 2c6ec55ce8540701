/*
 * Keeps one language's texts in a single process-wide State and answers lookups from it. Raw hands
 * that state out as it is, while S first rereads the table if the asset source has changed, so the
 * lookups go through S. Use reads a table from the assets and hands it to UseTable, which swaps it
 * in only once it has parsed. Start and Pick decide which language Use loads.
 */
#include "ui/lang/Texts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/PreferredLanguages.h"
#include "engine/Resources.h"
#include "json/JObject.h"
#include "json/JToken.h"

namespace {

using VelaPlugin::Data::Json::JObject;

struct State {
    std::string language = Texts::ENGLISH;
    // The transparent comparator lets a string_view key be looked up without building a string.
    std::map<std::string, std::string, std::less<>> table;
    std::set<std::string, std::less<>> logged;
    std::vector<std::string> missing;
    // A table read from the assets follows them: when another asset source
    // is set, the language's table is read again on the next lookup. A
    // table given as text (UseTable) stays.
    bool fromAssets = true;
    bool loaded = false;
    uint64_t generation = 0;
};

State& Raw() {
    static State s;
    return s;
}

// The state with the current language's table read (English until a
// language is chosen).
State& S() {
    State& s = Raw();
    if (s.fromAssets && (!s.loaded || s.generation != engine::Resources::AssetsGeneration())) {
        s.loaded = true;  // one attempt per asset source
        s.generation = engine::Resources::AssetsGeneration();
        // If the current language cannot be read from the new source, English becomes current and
        // Language() changes with it; if that fails too, the old table stays.
        if (!Texts::Use(s.language) && s.language != Texts::ENGLISH) Texts::Use(Texts::ENGLISH);
    }
    return s;
}

bool IsSupported(const std::string& lang) {
    const auto& all = Texts::Supported();
    return std::find(all.begin(), all.end(), lang) != all.end();
}

// The flat key -> text object of a table; non-text members are skipped
// (and logged), so one bad entry costs only itself.
bool ParseTable(const std::string& lang, std::string_view json,
                std::map<std::string, std::string, std::less<>>& out) {
    auto object = JObject::OptParse(json, nullptr);
    if (!object) {
        engine::Log::Error("[Texts] the table of \"" + lang + "\" is not a JSON object");
        return false;
    }
    for (const auto& key : object->Keys()) {
        auto text = (*object)[key]->GetString();
        if (!text) {
            engine::Log::Error("[Texts] \"" + lang + "\": the entry \"" + key + "\" is not a text");
            continue;
        }
        out.emplace(key, std::move(*text));
    }
    return true;
}

}  // namespace

const std::vector<std::string>& Texts::Supported() {
    static const std::vector<std::string> all{ENGLISH, CHINESE};
    return all;
}

std::string Texts::Normalise(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '-' || c == '_' || c == '.' || c == '@') break;
        // The unsigned char cast is required: tolower is undefined for negative values, which
        // non-ASCII bytes can be.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return IsSupported(code) ? code : std::string();
}

// Only the device entries are normalised. The forced and stored values must be exact codes, so a
// forced "zh-CN" is passed over.
std::string Texts::Choose(const std::vector<std::string>& device, const std::string& stored,
                          const std::string& forced) {
    if (IsSupported(forced)) return forced;
    if (IsSupported(stored)) return stored;
    for (const auto& locale : device) {
        std::string code = Normalise(locale);
        if (!code.empty()) return code;
    }
    return ENGLISH;
}

void Texts::Start(const std::string& forced) {
    std::string stored = engine::PlayerPrefs::GetString(PREF_LANGUAGE);
    std::string lang = Choose(engine::PreferredLanguages::Current(), stored, forced);
    // Covers a supported language whose table cannot be read; the stored choice is left as it is.
    if (!Use(lang) && lang != ENGLISH) Use(ENGLISH);
}

bool Texts::Use(const std::string& lang) {
    if (!IsSupported(lang)) return false;
    auto json = engine::Resources::ReadText("lang/" + lang + ".json");
    if (!json) {
        engine::Log::Error("[Texts] no table for \"" + lang + "\" (lang/" + lang + ".json)");
        return false;
    }
    if (!UseTable(lang, *json)) return false;
    State& s = Raw();
    // UseTable has just marked the table as given text, so these lines must follow it to make the
    // table track the assets again.
    s.fromAssets = true;
    s.loaded = true;
    s.generation = engine::Resources::AssetsGeneration();
    return true;
}

bool Texts::UseTable(const std::string& lang, std::string_view json) {
    // Parsing into a local table keeps the current one intact when the JSON is rejected.
    std::map<std::string, std::string, std::less<>> table;
    if (!ParseTable(lang, json, table)) return false;
    State& s = Raw();
    s.language = lang;
    s.table = std::move(table);
    // A new table may lack different keys, so logging starts afresh. The missing list is kept and
    // can then hold a key twice.
    s.logged.clear();
    s.fromAssets = false;
    return true;
}

bool Texts::Pick(const std::string& lang) {
    // Loading comes first, so a language that fails to load is never stored.
    if (!Use(lang)) return false;
    engine::PlayerPrefs::SetString(PREF_LANGUAGE, lang);
    engine::PlayerPrefs::Save();
    return true;
}

const std::string& Texts::Language() {
    return Raw().language;
}

std::string Texts::PathPrefix() {
    return Raw().language == ENGLISH ? std::string() : Raw().language + "/";
}

std::string Texts::Get(std::string_view key) {
    State& s = S();
    auto it = s.table.find(key);
    if (it != s.table.end()) return it->second;
    // The insertion tells whether the key is new, so repeated lookups neither log nor record it
    // again.
    if (s.logged.emplace(key).second) {
        engine::Log::Error("[Texts] \"" + s.language + "\" has no text \"" + std::string(key) +
                           "\"");
        s.missing.emplace_back(key);
    }
    return std::string(key);
}

bool Texts::Has(std::string_view key) {
    return S().table.count(key) > 0;
}

// Text "{0}/{1}" with 3 and 10 gives "3/10". The search resumes after the inserted text, so an
// argument containing its own mark does not loop forever.
std::string Texts::Format(std::string_view key, std::initializer_list<std::string> args) {
    std::string text = Get(key);
    size_t i = 0;
    for (const auto& arg : args) {
        const std::string mark = "{" + std::to_string(i++) + "}";
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + arg.size()))
            text.replace(at, mark.size(), arg);
    }
    return text;
}

std::vector<std::string> Texts::Keys() {
    std::vector<std::string> out;
    for (const auto& [k, v] : S().table)
        out.push_back(k);
    return out;
}

const std::vector<std::string>& Texts::Missing() {
    return S().missing;
}

void Texts::ClearMissing() {
    Raw().missing.clear();
    // Cleared as well, otherwise a key already logged would not be recorded again.
    Raw().logged.clear();
}
