// The resource manager over a temporary data directory and assets root:
// downloaded bundles win over built-in files, caching until after a scene
// load, shared asynchronous loads, streaming-asset addresses and scenes.

#include "online/res/ResManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "online/res/BundleWriter.h"
#include "online/res/UResources.h"
#include "tests/support/Harness.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using VelaPlugin::Update::AssetPtr;
using VelaPlugin::Update::BundleWriter;
using VelaPlugin::Update::ResManager;
using VelaPlugin::Update::UResources;

using testing_support::WriteFile;

// Points the process-wide asset source and data directory at a scratch tree for one test. Each
// test builds its Harness as a local, after writing its patch files, so the engine is gone before
// TearDown puts the old settings back.
class ResManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both settings outlive the test, so they are kept here; without the restore, later tests
        // in the same process would read from this scratch tree.
        savedAssets_ = engine::Resources::Assets();
        savedData_ = engine::Resources::DataDir();
        engine::Resources::SetAssetsRoot(base_ / "assets");
        engine::Resources::SetDataDir(base_ / "data");
        WriteFile(base_ / "assets/UI/Shop.json", "built-in shop");
        WriteFile(base_ / "assets/UI/Other.txt", "built-in other");
        WriteFile(base_ / "assets/Config.json", "packaged config");
        // Sits one level above the assets root, so "../secret.txt" names a file that really
        // exists. A failed lookup therefore shows that the path was refused, not that the file was
        // absent.
        WriteFile(base_ / "secret.txt", "outside");
        fs::create_directories(base_ / "data/Update");
    }
    void TearDown() override {
        engine::Resources::SetAssets(savedAssets_);
        engine::Resources::SetDataDir(savedData_);
    }
    // A downloaded patch file in the download directory.
    void Patch(const std::string& fileName, const std::string& entry, const std::string& text) {
        BundleWriter w;
        w.Add(entry, text);
        ASSERT_TRUE(w.WriteTo(base_ / "data/Update" / fileName));
    }
    static std::string Text(const AssetPtr& a) { return a ? a->text() : "<none>"; }

    testing_support::ScratchDir scratch_{"wc-res"};
    // Initialised from scratch_, so it must stay declared after it.
    const fs::path& base_ = scratch_.Path();
    fs::path savedData_;
    std::shared_ptr<const engine::AssetSource> savedAssets_;
};

TEST_F(ResManagerTest, DownloadedBundleWinsAndIsCachedUntilAfterASceneLoad) {
    Patch("UI_!_Shop", "Shop.json", "patched shop");
    testing_support::Harness h;
    h.engine().RegisterScene("Home", [](engine::Engine&, engine::Node*) {});
    ResManager* m = ResManager::Ins();
    EXPECT_EQ(m->node()->name(), "ResManager(AUTO)");
    // Takes the flattened file name, unlike Load, which takes the path with slashes.
    ASSERT_TRUE(UResources::ReqFile("UI_!_Shop"));

    EXPECT_EQ(Text(UResources::Load("UI/Shop")), "patched shop");
    EXPECT_EQ(Text(UResources::Load("UI/Shop")), "patched shop");
    EXPECT_EQ(m->BundleOpens(), 1u);  // second call out of the cache

    h.engine().LoadScene("Home");  // between frames: loads at once
    h.Step();                      // the manager notices and closes scene bundles
    EXPECT_EQ(m->CachedCount(), 1u);
    h.Step();  // one frame later the caches go
    EXPECT_EQ(m->CachedCount(), 0u);
    EXPECT_EQ(Text(UResources::Load("UI/Shop")), "patched shop");
    // The count goes from 1 to 2 because the emptied cache forces the bundle to be opened again.
    EXPECT_EQ(m->BundleOpens(), 2u);
}

TEST_F(ResManagerTest, LookupCases) {
    Patch("UI_!_Shop", "Shop.json", "patched shop");
    // The bundle itself is valid, but asking for "UI/Bad" looks for an entry with the stem "Bad"
    // and finds only "Other.json".
    Patch("UI_!_Bad", "Other.json", "wrong name inside");
    WriteFile(base_ / "data/Update/UI_!_Junk", "not a zip archive");
    testing_support::Harness h;
    struct Case {
        std::string path, type, expected;
    } cases[] = {
        {"UI/Shop", ".txt", "<none>"},  // the patch decides; no fallback
        {"UI/Shop", ".json", "patched shop"},
        {"UI/Shop", ".txt", "patched shop"},  // the cache is keyed by path alone
        {"UI/Other", "", "built-in other"},
        {"UI/Other.txt", "", "built-in other"},
        {"UI/Other", ".json", "<none>"},
        {"Config", "", "packaged config"},
        {"UI/Missing", "", "<none>"},
        {"UI/Bad", "", "<none>"},   // bundle lacks the resource
        {"UI/Junk", "", "<none>"},  // not a bundle
        {"../secret.txt", "", "<none>"},
        {"/etc/hostname", "", "<none>"},
    };
    // The rows share one manager and no frame runs between them, so their order matters. Row 1
    // fails for ".txt" and leaves nothing behind, row 2 loads the ".json" entry and caches it, and
    // row 3 gets that cached asset although it asks for ".txt".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.type);
        EXPECT_EQ(Text(UResources::Load(c.path, c.type)), c.expected);
    }
}

TEST_F(ResManagerTest, ConcurrentAsyncLoadsShareOneLoadAndAnswerInCallOrder) {
    Patch("UI_!_Shop", "Shop.json", "patched shop");
    testing_support::Harness h;
    ResManager* m = ResManager::Ins();
    std::vector<std::string> log;
    UResources::LoadAsync("UI/Shop", [&](AssetPtr a) { log.push_back("1:" + Text(a)); });
    UResources::LoadAsync("UI/Shop", [&](AssetPtr a) { log.push_back("2:" + Text(a)); });
    UResources::LoadAsync("UI/Other", [&](AssetPtr a) { log.push_back("3:" + Text(a)); });
    UResources::LoadAsync("UI/Gone", [&](AssetPtr a) { log.push_back("4:" + Text(a)); });
    EXPECT_TRUE(log.empty());
    h.Step();  // built-in loads finish; the bundle is opened
    // Requests 3 and 4 overtake 1 and 2 because they have no bundle to open; a missing resource
    // still gets its callback, with a null asset.
    EXPECT_EQ(log, (std::vector<std::string>{"3:built-in other", "4:<none>"}));
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"3:built-in other", "4:<none>", "1:patched shop",
                                             "2:patched shop"}));
    // One open for two requests shows that the second joined the load already under way.
    EXPECT_EQ(m->BundleOpens(), 1u);
    // Cached now: answered at once.
    UResources::LoadAsync("UI/Shop", [&](AssetPtr a) { log.push_back("5:" + Text(a)); });
    // No frame is stepped before this check, so the callback must have run inside LoadAsync.
    EXPECT_EQ(log.back(), "5:patched shop");
}

TEST_F(ResManagerTest, StreamingAssetsPreferADownloadedFileNamedByTheStem) {
    // A plain file rather than a bundle: the streaming lookup drops ".json" from "Config.json" and
    // returns this file's raw contents ahead of the packaged one.
    WriteFile(base_ / "data/Update/Config", "downloaded config");
    testing_support::Harness h;
    ResManager::Ins();
    auto www = UResources::LoadStreamingAsset("Config.json");
    ASSERT_TRUE(www);
    EXPECT_TRUE(www->isDone());
    EXPECT_EQ(www->error(), "");
    EXPECT_EQ(www->text(), "downloaded config");
    // Nothing named "Shop" was downloaded, so the packaged file answers.
    EXPECT_EQ(UResources::LoadStreamingAsset("UI/Shop.json")->text(), "built-in shop");
    auto missing = UResources::LoadStreamingAsset("Nothing.json");
    EXPECT_FALSE(missing->error().empty());  // returned, with its error
    // Nothing outside the asset tree is read.
    EXPECT_FALSE(UResources::LoadStreamingAsset("../secret.txt")->error().empty());

    std::string got;
    UResources::LoadStreamingAssetAsync("UI/Other.txt",
                                        [&](engine::WebRequestPtr w) { got = w->text(); });
    EXPECT_EQ(got, "");  // answered in a later frame
    h.Step();
    EXPECT_EQ(got, "built-in other");
}

TEST_F(ResManagerTest, SceneBundlesArePreparedAndDroppedAfterTheLoad) {
    BundleWriter w;
    // Both the bundle file and the stem of its entry carry the scene's name, which is how the
    // request for "Level" finds them.
    w.Add("Level.scene", std::string("scene data"));
    ASSERT_TRUE(w.WriteTo(base_ / "data/Update/Level"));
    testing_support::Harness h;
    h.engine().RegisterScene("Level", [](engine::Engine&, engine::Node*) {});
    ResManager* m = ResManager::Ins();

    std::vector<std::string> log;
    UResources::ReqSceneAsync("Level", [&](bool ok) { log.push_back(ok ? "a:yes" : "a:no"); });
    UResources::ReqSceneAsync("Level", [&](bool ok) { log.push_back(ok ? "b:yes" : "b:no"); });
    UResources::ReqSceneAsync("Unknown", [&](bool ok) { log.push_back(ok ? "c:yes" : "c:no"); });
    // "Unknown" was requested last but is logged first, since its callback runs inside the call
    // while the two "Level" requests wait for frames.
    EXPECT_EQ(log, (std::vector<std::string>{"c:no"}));  // nothing to prepare: at once
    h.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"c:no", "a:yes", "b:yes"}));
    // The prepared bundle stays open until the scene is loaded; the next line dereferences it,
    // hence the assertion.
    ASSERT_NE(m->SceneBundle("Level"), nullptr);
    EXPECT_EQ(m->SceneBundle("Level")->Load("Level", ".scene")->text(), "scene data");

    UResources::ReqScene("Level");
    h.Step(3);
    EXPECT_EQ(h.engine().activeSceneName(), "Level");
    // Once the scene has become active its bundle is released, so the pointer obtained before the
    // load must not be kept.
    EXPECT_EQ(m->SceneBundle("Level"), nullptr);
}

}  // namespace
