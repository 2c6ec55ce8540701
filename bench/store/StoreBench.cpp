// Settings store persistence with 1,000 keys of mixed types: a full durable
// Save() (write, fsync, rename, directory fsync), a Load() of that file, and
// the in-memory encoding alone to separate CPU time from disk flushes.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "wc-store-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) dir = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Keys shaped like the game's ("numhint_used_1_2_3"), a third each of ints,
// floats and short texts.
void Fill(engine::SettingsStore& store) {
    for (int i = 0; i < 1000; ++i) {
        std::string key = "numhint_used_" + std::to_string(i / 100) + "_" +
                          std::to_string(i / 10 % 10) + "_" + std::to_string(i % 10);
        switch (i % 3) {
            case 0: store.SetInt(key, i * 7919); break;
            case 1: store.SetFloat(key, static_cast<float>(i) / 7.0f); break;
            default: store.SetString(key, "2|0|1|" + std::to_string(i) + " words found"); break;
        }
    }
}

void BM_Save1000(benchmark::State& state) {
    Scratch scratch;
    engine::SettingsStore store(scratch.dir / "settings.txt");
    Fill(store);
    for (auto _ : state) {
        if (!store.Save()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(store.File())));
}
BENCHMARK(BM_Save1000)->Unit(benchmark::kMicrosecond);

void BM_Load1000(benchmark::State& state) {
    Scratch scratch;
    engine::SettingsStore writer(scratch.dir / "settings.txt");
    Fill(writer);
    writer.Save();
    engine::SettingsStore store(writer.File());
    for (auto _ : state) {
        if (!store.Load()) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(store.File())));
}
BENCHMARK(BM_Load1000)->Unit(benchmark::kMicrosecond);

void BM_Serialize1000(benchmark::State& state) {
    engine::SettingsStore store;
    Fill(store);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::SettingsStore::Serialize(store.Entries()));
    }
}
BENCHMARK(BM_Serialize1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
