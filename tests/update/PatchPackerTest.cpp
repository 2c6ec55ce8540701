// The patch packer: resource paths to patch names, old/new tree diffs with
// deletions, bundles holding the resource under its file name, and sets
// carried forward from one run to the next.

#include "tools/patchpack/PatchPacker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "json/Json.h"
#include "online/crypto/MD5Util.h"
#include "online/res/ResourceBundle.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using tools::patchpack::PatchPacker;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Update::ResourceBundle;

using testing_support::ReadFile;
using testing_support::WriteFile;

// The extension is dropped and each slash becomes "_!_", so UI/Shop.json gives UI_!_Shop. An empty
// expected name stands for a refused path.
TEST(PatchPackerTest, PatchNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"UI/Shop.json", "UI_!_Shop"},
        {"Config.json", "Config"},
        {"a/b/c", "a_!_b_!_c"},
        {"../x.json", ""},
        {"/abs/x", ""},
        {"a/../b", ""},
        {".hidden", ""},
        {"", ""},
    };
    // value_or folds "no name" into the empty string, so refused paths fit in the same table as
    // accepted ones.
    for (const auto& [path, name] : cases)
        EXPECT_EQ(PatchPacker::PatchNameFor(path).value_or(""), name) << path;
}

TEST(PatchPackerTest, DiffMakesBundlesAndDeletionsAndCarriesTheSetForward) {
    const testing_support::ScratchDir scratch("wc-patchpack");
    const fs::path& base = scratch.Path();
    // Shop.json and Shop.png differ only in extension, so they share the patch name UI_!_Shop and
    // end up in one bundle. Only the JSON changes between the trees.
    WriteFile(base / "old/UI/Shop.json", "shop 1");
    WriteFile(base / "old/UI/Shop.png", "png 1");
    WriteFile(base / "old/UI/Same.txt", "same");
    // Present only in the old tree, which is what makes it a deletion; Added.txt below is the
    // reverse case.
    WriteFile(base / "old/UI/Gone.txt", "gone");
    WriteFile(base / "new/UI/Shop.json", "shop 2");
    WriteFile(base / "new/UI/Shop.png", "png 1");
    WriteFile(base / "new/UI/Same.txt", "same");
    WriteFile(base / "new/UI/Added.txt", "added");

    // The set folder does not exist yet, so this run starts from nothing and its Write produces
    // patch version 1.
    PatchPacker first(base / "set");
    first.SetBuild(13);
    ASSERT_TRUE(first.AddDiff(base / "old", base / "new")) << first.error();
    ASSERT_TRUE(first.Write()) << first.error();
    // The names come out sorted, and UI_!_Same is absent because its bytes are equal in both
    // trees.
    EXPECT_EQ(first.Touched(), (std::vector<std::string>{"UI_!_Added", "UI_!_Gone", "UI_!_Shop"}));

    auto set = JObject::Parse(ReadFile(base / "set/patchset.json"));
    EXPECT_EQ((*set)["Version"]->OptInt(0), 13);
    EXPECT_EQ((*set)["PatchVersion"]->OptInt(0), 1);
    auto patches = (*set)["Patches"]->OptObject();
    EXPECT_EQ((*(*patches)["UI_!_Gone"])["MD5"]->OptString(), "");  // deletion marker
    // The recorded MD5 covers the whole bundle file as written, not the resource inside it, so it
    // is compared with a hash of the raw file.
    std::string shop = ReadFile(base / "set/files/UI_!_Shop");
    EXPECT_EQ((*(*patches)["UI_!_Shop"])["MD5"]->OptString(),
              VelaPlugin::Security::MD5Util::GetMD5(shop));
    auto bundle = ResourceBundle::Open(std::vector<uint8_t>(shop.begin(), shop.end()));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Load("Shop", ".json")->text(), "shop 2");
    EXPECT_EQ(bundle->Load("Shop", ".png")->text(), "png 1");  // the unchanged sibling rides along
    EXPECT_FALSE(fs::exists(base / "set/files/UI_!_Same"));

    // A second run changes one more file: new set version, older patches keep theirs.
    WriteFile(base / "changed/UI/Same.txt", "same 2");
    // A new packer on the same folder picks up the written set: SetBuild is not called again, yet
    // the build below is still 13.
    PatchPacker second(base / "set");
    // Only a tree of changed files is given, with no old tree to compare against, so the absent
    // Shop files do not count as deleted.
    ASSERT_TRUE(second.AddChangedTree(base / "changed"));
    ASSERT_TRUE(second.Write());
    set = JObject::Parse(ReadFile(base / "set/patchset.json"));
    patches = (*set)["Patches"]->OptObject();
    EXPECT_EQ((*set)["PatchVersion"]->OptInt(0), 2);
    EXPECT_EQ((*set)["Version"]->OptInt(0), 13);
    // The repacked patch takes the new set version 2, while UI_!_Shop, untouched in this run,
    // stays at 1.
    EXPECT_EQ((*(*patches)["UI_!_Same"])["Version"]->OptInt(0), 2);
    EXPECT_EQ((*(*patches)["UI_!_Shop"])["Version"]->OptInt(0), 1);
}

}  // namespace
