/*
 * Shared helpers over the engine's clock, random source and preference stores. The timed actions
 * rest on one text stamp per action name: SetActionTime writes it, GetActionTime reads it, and the
 * other two compare it with the current time. A stamp of 0 means that the action was not stamped
 * yet. The list functions join and split text, and the scene functions pass through a replaceable
 * loader.
 */
#include "services/utils/CUtils.h"

#include <charconv>
#include <cmath>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/TimeAndChance.h"
#include "json/NumberText.h"
#include "services/prefs/CPrefs.h"

namespace {

// The loader lives in the current engine context under a type local to this function, not in a
// static variable.
CUtils::SceneLoader& Loader() {
    struct Slot {
        CUtils::SceneLoader loader;
    };
    return engine::Context::Current().Get<Slot>().loader;
}

}  // namespace

double CUtils::GetCurrentTime() {
    return engine::TimeAndChance::Current().LocalSeconds();
}

void CUtils::SetClockForTesting(std::function<double()> clock) {
    engine::TimeAndChance::Current().SetWallClock(std::move(clock));
}

std::string CUtils::TimeText(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // The fallback "0" reads back as no stamp.
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void CUtils::SetActionTime(const std::string& action) {
    SetActionTime(action, GetCurrentTime());
}

void CUtils::SetActionTime(const std::string& action, double time) {
    engine::PlayerPrefs::SetString(action + "_time", TimeText(time));
}

double CUtils::GetActionTime(const std::string& action) {
    std::string text = engine::PlayerPrefs::GetString(action + "_time", "");
    double v = 0;
    using VelaPlugin::Data::Json::NumberText;
    // Text that does not parse as a number counts as no stamp.
    if (NumberText::ParseDouble(text, v) != NumberText::FloatResult::Ok) return 0;
    return v;
}

double CUtils::GetActionDeltaTime(const std::string& action) {
    double stored = GetActionTime(action);
    // Without this check a missing stamp would give the whole time since 1970.
    return stored == 0 ? 0 : GetCurrentTime() - stored;
}

// Only asks whether the action is due; after acting, the caller stamps it with SetActionTime. The
// exception is a first query with availableFirstTime false, which stamps the current time so that
// the wait starts there.
bool CUtils::IsActionAvailable(const std::string& action, int time, bool availableFirstTime) {
    double stored = GetActionTime(action);
    if (stored == 0) {
        if (!availableFirstTime) SetActionTime(action);
        return availableFirstTime;
    }
    // Whole seconds count: with a time of 60, a stamp 59.9 s old gives 59 and is refused.
    return std::floor(GetCurrentTime() - stored) >= time;
}

std::mt19937& CUtils::Random() {
    return engine::TimeAndChance::Current().random();
}

int CUtils::RandomRange(int lo, int hi) {
    return engine::TimeAndChance::Current().Between(lo, hi);
}

engine::Vec3 CUtils::GetMiddlePoint(engine::Vec3 begin, engine::Vec3 end, float delta) {
    engine::Vec2 dir = (end - begin).xy().Normalized();
    // From (0, 0) to (10, 0) the direction is (1, 0) and the perpendicular (0, 1), so a delta of 3
    // gives (5, 3). A negative delta bends the curve to the other side.
    engine::Vec2 perp{-dir.y, dir.x};
    engine::Vec3 mid = (begin + end) * 0.5f;
    return {mid.x + perp.x * delta, mid.y + perp.y * delta, mid.z};
}

int CUtils::IncreaseNumofEnterScene(const std::string& screen) {
    std::string key = "numof_enter_scene_" + screen;
    int n = CPrefs::GetInt(key, 0) + 1;
    CPrefs::SetInt(key, n);
    return n;
}

std::string CUtils::BuildStringFromCollection(const std::vector<int>& values, char split) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += split;
        out += std::to_string(values[i]);
    }
    return out;
}

std::string CUtils::BuildStringFromCollection(const std::vector<std::string>& values, char split) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += split;
        out += values[i];
    }
    return out;
}

std::vector<std::string> CUtils::BuildStringListFromString(const std::string& values, char split) {
    std::vector<std::string> out;
    size_t start = 0;
    // For "3||2" the pieces are "3", an empty one that is skipped, and "2"; start then becomes 5,
    // past the size of 4, and the loop ends.
    while (start <= values.size()) {
        size_t end = values.find(split, start);
        if (end == std::string::npos) end = values.size();
        if (end > start) out.push_back(values.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::vector<int> CUtils::BuildListFromString(const std::string& values, char split) {
    std::vector<int> out;
    for (const std::string& piece : BuildStringListFromString(values, split)) {
        int v = 0;
        // from_chars reads "12x" as 12 and stops at the x, so the end pointer must be checked as
        // well as the error code.
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // A piece that is not a whole integer is skipped rather than guessed at.
        if (ec == std::errc() && end == piece.data() + piece.size()) out.push_back(v);
    }
    return out;
}

void CUtils::SetSceneLoader(SceneLoader loader) {
    Loader() = std::move(loader);
}

void CUtils::LoadScene(int index, bool useScreenFader) {
    // Without a registered loader the call falls through to the engine's own scene change.
    if (useScreenFader && Loader()) return Loader()(index);
    if (auto* e = engine::Engine::Current()) e->LoadScene(index);
}

void CUtils::ReloadScene(bool useScreenFader) {
    if (auto* e = engine::Engine::Current()) LoadScene(e->activeSceneIndex(), useScreenFader);
}
