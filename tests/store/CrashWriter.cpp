// Child of the settings store crash test. Continues from whatever generation
// the store file holds and then saves one generation after another until it
// is killed, reporting each completed save as "<gen>\n" on stdout.
//
// Usage: store_crash_writer FILE

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "tests/store/StoreTestSupport.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    // Removing the previous run's temporary file is routine here; only
    // errors are worth showing in the test's output.
    engine::Log::SetStderr(false);
    engine::Log::AddSink([](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) std::fprintf(stderr, "writer: %s\n", line.c_str());
    });
    engine::SettingsStore store(argv[1]);
    if (!store.Load()) return 3;
    int32_t gen = store.GetInt("gen", 0);
    // The parent kills us long before this; the bound only stops a runaway.
    for (int n = 0; n < 100000; ++n) {
        engine::storetest::WriteGeneration(store, ++gen);
        if (!store.Save()) return 4;
        std::string line = std::to_string(gen) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return 5;
    }
    return 0;
}
