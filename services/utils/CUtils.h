#pragma once
// Small shared operations of the game: wall-clock time stamps on the
// device's local clock and the bookkeeping of timed actions, geometry for
// curved flights, the vertical-bar list format, screen visit counters and
// screen changes.

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Math.h"

class CUtils {
public:
    // Seconds since 1970-01-01 00:00 of the local clock (local date and time
    // minus that date: UTC seconds plus the zone's offset), read from the
    // installed engine::TimeAndChance.
    static double GetCurrentTime();
    static double GetCurrentTimeInDays() { return GetCurrentTime() / 86400.0; }
    static double GetCurrentTimeInMills() { return GetCurrentTime() * 1000.0; }
    // Replaces the wall clock of the installed engine::TimeAndChance (tests;
    // the program's --today and scripts); an empty function restores the
    // device's.
    static void SetClockForTesting(std::function<double()> clock);

    // Action time stamps, kept as text under action + "_time" in the plain store.
    static void SetActionTime(const std::string& action);
    static void SetActionTime(const std::string& action, double time);
    static double GetActionTime(const std::string& action);  // 0 when absent
    static double GetActionDeltaTime(const std::string& action);
    static bool IsActionAvailable(const std::string& action, int time,
                                  bool availableFirstTime = true);
    // Shortest text that reads back as exactly `value`, "." as the decimal point.
    static std::string TimeText(double value);

    template <class T>
    static const T& GetRandom(const std::vector<T>& values) {
        return values[static_cast<size_t>(RandomRange(0, static_cast<int>(values.size()) - 1))];
    }
    // Uniform in lo..hi, both included, from Random(): the same draw with
    // every standard library.
    static int RandomRange(int lo, int hi);
    // The generator of the installed engine::TimeAndChance: every random
    // choice of the game draws from it, so a seed repeats a run.
    static std::mt19937& Random();

    // Midpoint of begin and end pushed `delta` along the perpendicular
    // (-dy, dx) of the unit direction: the control point of a curved flight.
    static engine::Vec3 GetMiddlePoint(engine::Vec3 begin, engine::Vec3 end, float delta);

    // Adds one to the visit counter of a screen and returns the new count.
    static int IncreaseNumofEnterScene(const std::string& screen);

    // "3|0|2|1" and back; empty pieces are skipped when reading.
    static std::string BuildStringFromCollection(const std::vector<int>& values, char split = '|');
    static std::string BuildStringFromCollection(const std::vector<std::string>& values,
                                                 char split = '|');
    static std::vector<int> BuildListFromString(const std::string& values, char split = '|');
    static std::vector<std::string> BuildStringListFromString(const std::string& values,
                                                              char split = '|');

    // Screen changes. With the fader, the fader plays its fade and loads the
    // screen; the screens register it (SetSceneLoader).
    static void LoadScene(int index, bool useScreenFader = true);
    static void ReloadScene(bool useScreenFader = true);
    using SceneLoader = std::function<void(int index)>;
    static void SetSceneLoader(SceneLoader loader);
};
