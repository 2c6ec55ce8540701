// levelcheck: verifies the game's level records.
//
//   levelcheck [--blocklist FILE] [--partial] DIR
//
// Checks every record of the 894 levels under DIR (with --partial only the
// ones present) and reports each problem as "<file>: <reason>". Files under
// DIR that are no level record are reported too. Exit status 0 when all is
// well, 1 on any problem, 2 on a usage error.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "tools/levelcheck/LevelChecker.h"
#include "tools/levelcheck/RecordReader.h"
#include "tools/levelgen/LevelTable.h"
#include "tools/levelgen/WordFilter.h"

namespace fs = std::filesystem;

namespace {

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--blocklist FILE] [--partial] DIR\n"
                 "  --blocklist FILE  words that must not appear (default %s)\n"
                 "  --partial         check only the records present\n",
                 program, LEVELCHECK_BLOCKLIST);
    return 2;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    fs::path dir;
    fs::path blocklistFile = LEVELCHECK_BLOCKLIST;
    bool partial = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--blocklist" && i + 1 < argc) {
            blocklistFile = argv[++i];
        } else if (a == "--partial") {
            partial = true;
        } else if (dir.empty() && !a.starts_with("-")) {
            dir = a;
        } else {
            return Usage(argv[0]);
        }
    }
    if (dir.empty()) return Usage(argv[0]);
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "levelcheck: %s is not a directory\n", dir.c_str());
        return 2;
    }

    levelgen::WordFilter blocklist;
    try {
        blocklist = levelgen::WordFilter::Load(blocklistFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelcheck: %s\n", e.what());
        return 2;
    }

    levelcheck::LevelChecker checker(blocklist);
    int checked = 0, failures = 0;
    auto report = [&](const std::string& path, const std::string& reason) {
        std::printf("%s: %s\n", path.c_str(), reason.c_str());
        ++failures;
    };

    std::set<fs::path> expected;
    for (const auto& at : levelgen::AllLevels()) {
        std::string rel = levelgen::RecordPath(at);
        fs::path path = dir / rel;
        expected.insert(path.lexically_normal());
        auto text = ReadFile(path);
        if (!text) {
            if (!partial) report(path.string(), "record missing");
            continue;
        }
        ++checked;
        levelcheck::RawRecord record;
        std::string error;
        if (!levelcheck::ReadRecord(*text, record, error)) {
            report(path.string(), error);
            continue;
        }
        for (const auto& problem : checker.Check(at, record)) {
            report(path.string(), problem);
        }
    }

    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && !expected.contains(entry.path().lexically_normal())) {
            report(entry.path().string(), "not a level record of the game");
        }
    }

    std::printf("levelcheck: %d records checked, %d problems\n", checked, failures);
    return failures == 0 ? 0 : 1;
}
