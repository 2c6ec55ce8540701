// Cost of the encrypted preference layers over an in-memory store: the first
// read of a key in a process (PBKDF2 derivation of its cipher) against later
// reads (a lookup of the decrypted text), and the preference reads a screen
// start makes (first screen of a process, then a later one). The goals are a
// first screen under 5 ms and a repeated read under 1 us.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "online/crypto/SecurePrefs.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"

namespace {

// A store as a player in the middle of world 1 has it.
struct Setup {
    Setup() {
        engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);
        engine::PlayerPrefs::Bind(&store);
        Prefs::unlockedWorld(1);
        Prefs::unlockedSubWorld(2);
        Prefs::unlockedLevel(7);
        CPrefs::SetInt(Prefs::KEY_COINS, 135);
        CPrefs::SetBool(Prefs::KEY_SOUND_ENABLED, true);
        CPrefs::SetBool(Prefs::KEY_MUSIC_ENABLED, false);
        Prefs::levelProgress({"CAT", "", "ACT", "", "TACT", ""});
        Prefs::SetExtraWords(1, 2, 7, {"TAC", "CATS"});
        Prefs::SetPanWordIndexes(1, 2, 7, {3, 0, 2, 1});
        Prefs::extraProgress(3);
        Prefs::extraTarget(10);
        SecurePrefs::SetBool(Prefs::KEY_IS_REMOVED_AD, false);
        SecurePrefs::SetBool(Prefs::KEY_IS_FIRST_IN_GAME, false);
    }
    engine::SettingsStore store;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

// The reads of a play-screen start for the current position.
int ScreenStartReads() {
    int sum = Prefs::unlockedWorld() + Prefs::unlockedSubWorld() + Prefs::unlockedLevel();
    sum += CPrefs::GetInt(Prefs::KEY_COINS, 20);
    sum += CPrefs::GetBool(Prefs::KEY_SOUND_ENABLED, true);
    sum += CPrefs::GetBool(Prefs::KEY_MUSIC_ENABLED, true);
    sum += static_cast<int>(Prefs::levelProgress().size());
    sum += static_cast<int>(Prefs::GetExtraWords(1, 2, 7).size());
    sum += static_cast<int>(Prefs::GetPanWordIndexes(1, 2, 7).size());
    sum += Prefs::extraProgress() + Prefs::extraTarget();
    sum += Prefs::GetNumHint(1, 2, 7);
    sum += SecurePrefs::GetBool(Prefs::KEY_IS_REMOVED_AD, false);
    sum += SecurePrefs::GetBool(Prefs::KEY_IS_FIRST_IN_GAME, true);
    return sum;
}

void BM_GetIntFirstRead(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        state.PauseTiming();
        CPrefs::ForgetCaches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(CPrefs::GetInt(Prefs::KEY_COINS, 20));
    }
}
BENCHMARK(BM_GetIntFirstRead)->Unit(benchmark::kMicrosecond);

void BM_GetIntCached(benchmark::State& state) {
    Shared();
    CPrefs::GetInt(Prefs::KEY_COINS, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(CPrefs::GetInt(Prefs::KEY_COINS, 20));
}
BENCHMARK(BM_GetIntCached)->Unit(benchmark::kMicrosecond);

void BM_SetIntCached(benchmark::State& state) {
    Shared();
    int coins = 0;
    for (auto _ : state)
        CPrefs::SetInt(Prefs::KEY_COINS, ++coins % 1000);
}
BENCHMARK(BM_SetIntCached)->Unit(benchmark::kMicrosecond);

void BM_LevelProgressCached(benchmark::State& state) {
    Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(Prefs::levelProgress());
}
BENCHMARK(BM_LevelProgressCached)->Unit(benchmark::kMicrosecond);

// A repeated read of the AES layer.
void BM_SecurePrefsGetBool(benchmark::State& state) {
    Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(SecurePrefs::GetBool(Prefs::KEY_IS_REMOVED_AD, false));
}
BENCHMARK(BM_SecurePrefsGetBool)->Unit(benchmark::kMicrosecond);

// The first screen of a process: no derived cipher, no decrypted value, no
// cached position.
void BM_ScreenStartFirst(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        state.PauseTiming();
        CPrefs::ForgetCaches();
        SecurePrefs::ForgetCaches();
        GameState::Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ScreenStartReads());
    }
}
BENCHMARK(BM_ScreenStartFirst)->Unit(benchmark::kMillisecond);

// A later screen: ciphers, decrypted values and the unlocked position are
// cached.
void BM_ScreenStartLater(benchmark::State& state) {
    Shared();
    ScreenStartReads();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenStartReads());
}
BENCHMARK(BM_ScreenStartLater)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
