// The two asset sources over the build's assets: the archive serves every
// file of the folder byte for byte and lists the same folders; a damaged
// entry reads as missing; --assets is checked before anything runs.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/AssetsOption.h"
#include "engine/FolderAssets.h"
#include "engine/Resources.h"
#include "platform/assets/ZipAssets.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// The archive as a file and through SDL's file access (as on Android,
// where it is read from inside the app's package).
class ArchiveTest : public ::testing::TestWithParam<bool> {};

TEST_P(ArchiveTest, TheArchiveHoldsTheFolderByteForByte) {
    engine::FolderAssets folder(WC_BUILD_ASSETS);
    std::string error;
    auto zip = GetParam() ? platform::ZipAssets::OpenWithSdl(WC_GAME_ARCHIVE, error)
                          : platform::ZipAssets::Open(WC_GAME_ARCHIVE, error);
    ASSERT_TRUE(zip) << error;

    size_t files = 0;
    std::set<std::string> folders = {""};
    for (const auto& entry : fs::recursive_directory_iterator(WC_BUILD_ASSETS)) {
        const std::string rel = fs::relative(entry.path(), WC_BUILD_ASSETS).generic_string();
        if (entry.is_directory()) {
            folders.insert(rel);
            continue;
        }
        ++files;
        SCOPED_TRACE(rel);
        auto a = folder.Read(rel);
        auto b = zip->Read(rel);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(*a == *b);
        EXPECT_TRUE(zip->Exists(rel));
    }
    EXPECT_GT(files, 900u);  // levels, keys, sounds, configuration, fonts
    for (const std::string& f : folders)
        EXPECT_EQ(folder.List(f), zip->List(f)) << f;
    // Both answer the same for what is not there.
    for (std::string missing : {"nothing.json", "levels", "levels/World_0"}) {
        EXPECT_EQ(folder.Read(missing), std::nullopt) << missing;
        EXPECT_EQ(zip->Read(missing), std::nullopt) << missing;
        EXPECT_FALSE(zip->Exists(missing)) << missing;
    }
    // The shipped fonts come with their licences; the readable
    // configuration source stays out.
    for (const char* f : {"fonts/DejaVuSans.ttf", "fonts/LICENSE-DejaVu.txt",
                          "fonts/NotoSansCJKsc-Regular.otf", "fonts/LICENSE-NotoSansCJK.txt"})
        EXPECT_TRUE(zip->Exists(f)) << f;
    EXPECT_FALSE(zip->Exists("config/Config.source.json"));
}
INSTANTIATE_TEST_SUITE_P(FileOrSdl, ArchiveTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "ThroughSdl" : "AsAFile"; });

TEST(AssetSourceTest, ADamagedEntryReadsAsMissingAndAPrefixScopesTheArchive) {
    const testing_support::ScratchDir scratch("wc-assets-zip");
    const fs::path& dir = scratch.Path();
    const std::string file = (dir / "a.zip").string();
    const std::string text(4096, 'w');
    {
        int err = 0;
        zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_TRUE(z);
        for (const char* name : {"assets/levels/one.json", "other.txt"}) {
            zip_source_t* s = zip_source_buffer(z, text.data(), text.size(), 0);
            zip_int64_t i = zip_file_add(z, name, s, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(i, 0);
            // Stored as is, so the test can damage the bytes.
            zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    std::string error;
    auto scoped = platform::ZipAssets::Open(file, error, "assets/");
    ASSERT_TRUE(scoped) << error;
    EXPECT_EQ(scoped->Read("levels/one.json"), text);
    EXPECT_EQ(scoped->List(""), std::vector<std::string>{});
    EXPECT_EQ(scoped->List("levels"), std::vector<std::string>{"one.json"});
    EXPECT_FALSE(scoped->Exists("other.txt"));
    scoped.reset();

    // One byte changed in the stored data: the CRC no longer matches.
    std::string bytes = testing_support::ReadFile(file);
    const size_t at = bytes.find(text.substr(0, 64));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 100] = 'x';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    auto damaged = platform::ZipAssets::Open(file, error);
    ASSERT_TRUE(damaged) << error;
    EXPECT_TRUE(damaged->Exists("assets/levels/one.json"));
    EXPECT_EQ(damaged->Read("assets/levels/one.json"), std::nullopt);
}

TEST(AssetSourceTest, AssetsThatAreNotTheGamesAreRefusedWithTheReason) {
    const testing_support::ScratchDir scratch("wc-assets-option");
    const fs::path& dir = scratch.Path();
    std::ofstream(dir / "notes.txt") << "not an archive";
    fs::create_directories(dir / "empty");
    const std::string archive = testing_support::ReadFile(WC_GAME_ARCHIVE);
    std::ofstream(dir / "cut.zip", std::ios::binary) << archive.substr(0, archive.size() / 2);
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {(dir / "missing.zip").string(), "do not exist"},
        {(dir / "notes.txt").string(), "cannot open the assets archive"},
        {(dir / "cut.zip").string(), "cannot open the assets archive"},
        {"package:" + (dir / "missing.zip").string(), "cannot open the packaged assets archive"},
        {"package:" + (dir / "cut.zip").string(), "cannot open the packaged assets archive"},
        {(dir / "empty").string(), "is not the game's assets: it has no Config.json"},
        // The source folder lacks what the build adds (an older build may
        // have left a Config.json there, so the reason may be the fonts).
        {WC_ROOT_ASSETS, "is not the game's assets: it has no "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(app::AssetsOption::Open(c.path, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
    for (const std::string& good : {std::string(WC_BUILD_ASSETS), std::string(WC_GAME_ARCHIVE),
                                    "package:" + std::string(WC_GAME_ARCHIVE)}) {
        std::string error;
        EXPECT_NE(app::AssetsOption::Open(good, error), nullptr) << error;
    }
}

TEST(AssetSourceTest, PathsAreNormalisedAndEscapesRefused) {
    const struct {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"a/b.txt", "a/b.txt"}, {"a//b.txt", "a/b.txt"},     {"./a/./b.txt", "a/b.txt"},
        {"a/b/", "a/b"},        {"", std::nullopt},          {"/etc/passwd", std::nullopt},
        {"../x", std::nullopt}, {"a/../../x", std::nullopt}, {"a\\b", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::Resources::Normalise(c.in), c.out) << c.in;
}

}  // namespace
