/*
 * Finds, reads and checks level records. Load builds the path, reads the text and hands it to
 * Parse, which reports failure through an error text and an empty result instead of an exception;
 * Load then logs that reason with the path. AnswerLetter goes through Load as well, so it sees
 * only records that passed the checks. The size lookup is separate and touches no record.
 */
#include "game/level/BriskUtils.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/level/Const.h"
#include "game/puzzle/Letters.h"
#include "json/JObject.h"
#include "json/JsonException.h"

namespace Brisk::Utils {

using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Data::Json::JObjectPtr;
using VelaPlugin::Data::Json::JsonException;

// Indices are zero-based: worlds 0 to 9 and sub-worlds 0 to 4. A bad index throws rather than
// returning a count, since callers use the result as a divisor and to detect the last level.
int GetNumLevels(int world, int subWorld) {
    if (world < 0 || world >= Const::NUM_WORLD || subWorld < 0 || subWorld >= Const::NUM_SUBWORLD)
        throw std::out_of_range("no sub-world " + std::to_string(world) + "/" +
                                std::to_string(subWorld) + " in the level table");
    return world == 0 && subWorld == 0 ? 12 : 18;
}

// Does not check its indices. World 0, sub-world 2, level 9 gives
// "levels/World_0/SubWorld_2/Level_9.json".
std::string LevelPath(int world, int subWorld, int level) {
    return "levels/World_" + std::to_string(world) + "/SubWorld_" + std::to_string(subWorld) +
           "/Level_" + std::to_string(level) + ".json";
}

std::optional<GameLevel> Parse(std::string_view text, std::string& error) {
    JObjectPtr obj;
    try {
        obj = JObject::Parse(text);
    } catch (const JsonException& e) {
        error = std::string("not JSON: ") + e.what();
        return std::nullopt;
    }
    // Covers text that parsed without an exception but produced no object.
    if (!obj) {
        error = "not a JSON object";
        return std::nullopt;
    }
    GameLevel level;
    // Pairs each member name with the field it fills, so all three go through the same checks. A
    // failure part way discards the half-filled level.
    std::pair<const char*, std::string*> fields[] = {
        {"word", &level.word}, {"answers", &level.answers}, {"validWords", &level.validWords}};
    for (auto& [name, out] : fields) {
        auto token = (*obj)[name];
        if (token->IsNone()) {
            error = std::string("missing member \"") + name + "\"";
            return std::nullopt;
        }
        auto value = token->GetString();
        if (!token->IsString() || !value) {
            error = std::string("member \"") + name + "\" is not a text";
            return std::nullopt;
        }
        *out = *value;
    }
    // Empty pieces are dropped when the list is split, so an "answers" text of only "|" also
    // counts as having no answers.
    auto answers = level.AnswerList();
    if (answers.empty()) {
        error = "no answers";
        return std::nullopt;
    }
    std::string wheel = level.WheelLetters();
    // One impossible answer rejects the whole record, because the level could not be completed.
    // The validWords list is not checked this way.
    for (const auto& a : answers) {
        if (!Letters::CanSpell(wheel, a)) {
            error = "answer \"" + a + "\" cannot be spelled from the wheel \"" + wheel + "\"";
            return std::nullopt;
        }
    }
    return level;
}

std::optional<GameLevel> Load(int world, int subWorld, int level) {
    std::string path = LevelPath(world, subWorld, level);
    auto text = engine::Resources::ReadText(path);
    if (!text) {
        engine::Log::Error("level record " + path + ": missing");
        return std::nullopt;
    }
    std::string error;
    auto parsed = Parse(*text, error);
    if (!parsed) engine::Log::Error("level record " + path + ": " + error);
    return parsed;
}

// Loads and parses the record on every call, so it suits single lookups better than loops over a
// board.
std::optional<std::string> AnswerLetter(int world, int subWorld, int level, int line, int cell) {
    auto record = Load(world, subWorld, level);
    if (!record || line < 0 || cell < 0) return std::nullopt;
    std::vector<std::string> answers = record->AnswerList();
    if (line >= static_cast<int>(answers.size())) return std::nullopt;
    // Splitting into letters makes `cell` count letters rather than bytes.
    std::vector<std::string> letters = Letters::Split(answers[line]);
    if (cell >= static_cast<int>(letters.size())) return std::nullopt;
    return Letters::Upper(letters[cell]);
}

}  // namespace Brisk::Utils
