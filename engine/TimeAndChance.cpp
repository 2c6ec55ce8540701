/*
 * Supplies random draws, derived seeds and clock readings through the installed instance, or
 * through a default built on first use. Reseed settles the seed before it seeds the two
 * generators, because the id generator's seed is derived from it. Clock readings come from a
 * replacement function when one is set, else from the device.
 */
#include "engine/TimeAndChance.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {

// Mixes a 64-bit value (splitmix64's finaliser): nearby seeds and purposes
// give unrelated numbers.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t Hash(std::string_view text) {
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

}  // namespace

TimeAndChance::TimeAndChance(std::optional<uint64_t> seed) {
    Reseed(seed);
}

TimeAndChance& TimeAndChance::Current() {
    if (installed_) return *installed_;
    static TimeAndChance builtIn;
    return builtIn;
}

// The instance is held by pointer and not owned, so it must outlive the scope. Nested scopes must
// end in reverse order, or the wrong instance is put back.
TimeAndChance::Scope::Scope(TimeAndChance& installed) : previous_(installed_) {
    installed_ = &installed;
}

TimeAndChance::Scope::~Scope() {
    installed_ = previous_;
}

void TimeAndChance::Reseed(std::optional<uint64_t> seed) {
    seeded_ = seed.has_value();
    seed_ = seed ? *seed : DeviceSeed();
    // Seeds that fit 32 bits seed the generator as they are; wider ones are
    // folded in through a seed sequence.
    if (seed_ <= 0xFFFFFFFFull) {
        random_.seed(static_cast<Generator::result_type>(seed_));
    } else {
        std::seed_seq s{static_cast<uint32_t>(seed_), static_cast<uint32_t>(seed_ >> 32)};
        random_.seed(s);
    }
    ids_.seed(SeedFor("ids"));
}

int TimeAndChance::Between(int lo, int hi) {
    // No draw is made here, so a one-value range leaves the generator's sequence where it was.
    if (hi <= lo) return lo;
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    // Only the full int range gets here, with a span of 2^32: one raw output already covers it
    // evenly.
    if (span > 0xFFFFFFFFull) return int(int64_t(lo) + int64_t(random_()));
    // Largest multiple of span that fits 2^32: values at or above it would
    // bias the remainder.
    const uint64_t limit = (uint64_t{1} << 32) / span * span;
    // For 1..6 the span is 6 and the limit 4294967292, so the four highest outputs are drawn
    // again.
    uint64_t x;
    do {
        x = random_();
    } while (x >= limit);
    return int(int64_t(lo) + int64_t(x % span));
}

uint64_t TimeAndChance::SeedFor(std::string_view purpose) const {
    if (!seeded_) return DeviceSeed();
    // Depends on the seed and purpose alone, so earlier draws cannot change it.
    return Mix(seed_ ^ Mix(Hash(purpose)));
}

double TimeAndChance::UtcSeconds() const {
    return wall_ ? wall_() : DeviceUtcSeconds();
}

double TimeAndChance::LocalSeconds() const {
    return wall_ ? wall_() : DeviceLocalSeconds();
}

double TimeAndChance::RealSeconds() const {
    return real_ ? real_() : DeviceRealSeconds();
}

void TimeAndChance::SetWallClock(std::function<double()> localSeconds) {
    wall_ = std::move(localSeconds);
}

void TimeAndChance::SetRealClock(std::function<double()> seconds) {
    real_ = std::move(seconds);
}

double TimeAndChance::DeviceUtcSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double TimeAndChance::DeviceLocalSeconds() {
    using namespace std::chrono;
    auto now = system_clock::now();
    double utc = duration<double>(now.time_since_epoch()).count();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is in seconds east of UTC, daylight saving included: UTC+2 adds 7200.
    return utc + static_cast<double>(local.tm_gmtoff);
}

double TimeAndChance::DeviceRealSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

uint64_t TimeAndChance::DeviceSeed() {
    std::random_device rd;
    return (uint64_t{rd()} << 32) ^ rd();
}

}  // namespace engine
