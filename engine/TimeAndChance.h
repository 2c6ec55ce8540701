#pragma once
// The one source of chance and of wall-clock readings for the whole game:
// a seeded generator and the clocks that are not the frame clock (the
// local date and time, UTC seconds, a monotonic real-time clock). The
// program installs one instance for its run (Scope); whatever draws a
// random number or reads the time goes through Current(). With the same
// seed, the same frame times and the same replaced wall clock, a run makes
// the same choices.
//
// Without an installed instance, Current() is a built-in one seeded from
// the device with the real clocks, so code used outside a run (tools,
// tests) behaves as a fresh run.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string_view>

namespace engine {

class TimeAndChance {
public:
    using Generator = std::mt19937;

    // `seed` empty: a fresh seed from the device (unseeded() is then true).
    explicit TimeAndChance(std::optional<uint64_t> seed = std::nullopt);
    TimeAndChance(const TimeAndChance&) = delete;
    TimeAndChance& operator=(const TimeAndChance&) = delete;

    // The installed instance, else the built-in one.
    static TimeAndChance& Current();

    // Installs an instance for its lifetime, then puts back the one before.
    class Scope {
    public:
        explicit Scope(TimeAndChance& installed);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TimeAndChance* previous_;
    };

    // Chance ------------------------------------------------------------------
    // Starts the generator over from `seed` (empty: a fresh one from the
    // device).
    void Reseed(std::optional<uint64_t> seed);
    // Whether the seed was given rather than drawn from the device.
    bool seeded() const { return seeded_; }
    uint64_t seed() const { return seed_; }
    Generator& random() { return random_; }
    // Uniform in lo..hi (both included; lo when hi < lo), by rejection from
    // the generator's 32-bit output: the same draw with every standard
    // library, unlike std::uniform_int_distribution.
    int Between(int lo, int hi);
    // The generator for identifiers (device ids, request ids): a stream of
    // its own, so that ids made at moments the network decides do not shift
    // the game's draws. Seeded from the seed when there is one.
    std::mt19937_64& ids() { return ids_; }
    // A number for a purpose of its own (a device id, say), so that what it
    // draws does not shift the game's sequence: derived from the seed and
    // `purpose` when seeded, else fresh from the device.
    uint64_t SeedFor(std::string_view purpose) const;

    // Clocks ------------------------------------------------------------------
    // Seconds since 1970-01-01 00:00 UTC.
    double UtcSeconds() const;
    // Seconds since 1970-01-01 00:00 of the local clock (the local date and
    // time read as if it were UTC: UTC seconds plus the zone's offset).
    double LocalSeconds() const;
    // Seconds on a clock that only moves forward (an arbitrary origin).
    double RealSeconds() const;
    // Replace the wall clock with one giving local seconds; the UTC reading
    // follows it (the zone taken as UTC). Empty: the device's clock again.
    void SetWallClock(std::function<double()> localSeconds);
    bool wallClockReplaced() const { return static_cast<bool>(wall_); }
    // Replace the real-time clock. Empty: the device's monotonic clock.
    void SetRealClock(std::function<double()> seconds);

    // The device's readings, whatever is installed.
    static double DeviceUtcSeconds();
    static double DeviceLocalSeconds();
    static double DeviceRealSeconds();
    static uint64_t DeviceSeed();

private:
    Generator random_;
    std::mt19937_64 ids_;
    uint64_t seed_ = 0;
    bool seeded_ = false;
    std::function<double()> wall_;
    std::function<double()> real_;

    static inline TimeAndChance* installed_ = nullptr;
};

}  // namespace engine
