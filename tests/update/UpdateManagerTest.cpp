// UpdateManager over a scripted web client: the local index at start-up,
// the check request, every kind of reply, downloads and refused names.

#include "online/update/UpdateManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "json/Json.h"
#include "online/crypto/DESUtil.h"
#include "online/crypto/MD5Util.h"
#include "online/http/WWWForm.h"
#include "online/res/ResManager.h"
#include "tests/support/FakeWebClient.h"
#include "tests/support/Harness.h"
#include "tests/support/ScratchDir.h"
#include "tests/update/RecordingListener.h"

namespace {

namespace fs = std::filesystem;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Update::PatchIndex;
using VelaPlugin::Update::ResManager;
using VelaPlugin::Update::UpdateManager;
using VelaPlugin::Update::UpdateType;

// Runs the manager without a network: each request lands in client_.started, the test ends it with
// a body or an error, and one engine step delivers the result to the listener. The manager is
// reached through Ins(), not owned here, so tests call Manager() to point it at this fixture and
// Init() to load the index from the scratch folder.
class UpdateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::UseProjectAssets();
        fs::create_directories(base_ / "data/Update");
        engine::Resources::SetDataDir(base_ / "data");
    }
    void TearDown() override { engine::Resources::SetDataDir({}); }
    fs::path Dir() const { return base_ / "data/Update"; }
    // Answers the most recent transfer and runs the frame that delivers it.
    void Answer(const std::string& body) {
        // Needs at least one started transfer. Delivering a reply can start the next transfer, so
        // a second call may answer a different request.
        client_.started.back()->Succeed(body);
        h_.Step();
    }
    UpdateManager* Manager() {
        UpdateManager* m = UpdateManager::Ins();
        m->CheckUpdateUrl = "http://127.0.0.1/update/check";
        m->Listener = &listener_;
        return m;
    }

    testing_support::ScratchDir scratch_{"wc-update"};
    // Refers into scratch_, which must therefore be declared first.
    const fs::path& base_ = scratch_.Path();
    testing_support::Harness h_;
    testing_support::FakeWebClient client_;
    testing_support::RecordingListener listener_;
};

TEST_F(UpdateManagerTest, FirstRunStartsEmptyAndReportsPatchVersionZero) {
    UpdateManager* m = Manager();
    // -1 means no index is loaded yet; 0, after Init, means an index with no patches installed.
    EXPECT_EQ(m->PatchVersionCode(), -1);  // before Init
    m->Init(13);
    EXPECT_EQ(m->PatchVersionCode(), 0);
    // "version" clashes with the build number 13 on purpose. The expected body has 99 in the first
    // place, so a replaced member keeps its position, and the comparison of whole bodies depends
    // on that order.
    m->CustomData = JObject::Parse(R"({"appId":"wc","udid":"u1","version":99})");
    m->CheckUpdate();
    ASSERT_EQ(client_.started.size(), 1u);
    EXPECT_EQ(client_.started[0]->method(), "POST");
    VelaPlugin::Http::WWWForm form;
    // Custom members follow, under their own names (a clash replaces).
    form.AddField("P", R"({"version":99,"patchVersion":0,"appId":"wc","udid":"u1"})");
    EXPECT_EQ(client_.started[0]->body(), form.EncodeUrl());
}

TEST_F(UpdateManagerTest, IndexOfAnotherBuildOrUnreadableClearsTheDownloads) {
    PatchIndex old;
    old.Version = 12;
    old.PatchVersion = 3;
    struct Case {
        std::string name;
        // Run inside the loop rather than up front, because Init empties the folder in each case
        // and would remove an index prepared earlier.
        std::function<void()> prepare;
        std::string logged;
    } cases[] = {
        {"other build", [&] { old.WriteToFile(Dir() / ".patchIndex"); }, "belongs to build 12"},
        {"not base64",
         [&] { testing_support::WriteFile(Dir() / ".patchIndex", "%%% not base64 %%%"); },
         "cannot be read"},
        {"wrong key",
         [&] { testing_support::WriteFile(Dir() / ".patchIndex", "AAAAAAAAAAAAAAAAAAAAAA=="); },
         "cannot be read"},
        {"not an object",
         [&] {
             // Decrypts correctly but holds an array, so this case gets past the cipher and fails
             // on the JSON shape.
             testing_support::WriteFile(Dir() / ".patchIndex",
                                        VelaPlugin::Security::DESUtil::DefaultEncrypt("[1,2]"));
         },
         "cannot be read"},
        {"empty", [&] { testing_support::WriteFile(Dir() / ".patchIndex", ""); }, "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        testing_support::WriteFile(Dir() / "UI_!_Shop", "old patch");
        testing_support::WriteFile(base_ / "data/keep.txt", "outside the download directory");
        // Must exist before Init, which is where the message is logged.
        engine::LogCapture log;
        UpdateManager* m = Manager();
        m->Init(13);
        EXPECT_EQ(m->PatchVersionCode(), 0);
        EXPECT_EQ(m->LocalIndex()->Version, -1);
        // An empty folder shows that the rejected index file went too, along with the leftover
        // patch.
        EXPECT_TRUE(fs::is_empty(Dir()));
        EXPECT_TRUE(fs::exists(base_ / "data/keep.txt"));
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_FALSE(ResManager::Ins()->ReqFile("UI_!_Shop"));
    }
    // The same build is kept.
    old.Version = 13;
    // Only the build number differs from the first case, so keeping patch version 3 shows that the
    // build decides.
    old.WriteToFile(Dir() / ".patchIndex");
    UpdateManager::Ins()->Init(13);
    EXPECT_EQ(UpdateManager::Ins()->PatchVersionCode(), 3);
}

// Feeds one reply per case and compares the full list of calls. In the patch case the size is 2 +
// 3 = 5: "c" has no MD5, which marks a deletion, so its 9 is not counted. Type 7 is stored as the
// last type but causes no call.
TEST_F(UpdateManagerTest, RepliesReachTheListener) {
    struct Case {
        std::string reply;  // "!" prefix: transport error text
        std::vector<std::string> calls;
        UpdateType type;
    } cases[] = {
        {"!HTTP/1.1 500 Internal Server Error",
         {"error:HTTP/1.1 500 Internal Server Error"},
         UpdateType::NoUpdate},
        {R"({"E":"bad app"})", {"error:bad app"}, UpdateType::NoUpdate},
        {"<html>", {"error:Invalid update reply"}, UpdateType::NoUpdate},
        {R"({"P":{"Type":1,"Version":20,"URL":"market://wc","Info":"new build"}})",
         {"main:new build"},
         UpdateType::MainPak},
        {R"({"P":{"Type":2,"PatchVersion":5,"Info":"fixes","Patches":{"a":{"Size":2,"MD5":"x"},
            "b":{"Size":3,"MD5":"y"},"c":{"Size":9}}}})",
         {"find:fixes:5"},
         UpdateType::Patch},
        {R"({"P":{"Type":0}})", {"verify", "verify-ok", "pass"}, UpdateType::NoUpdate},
        {R"({})", {"verify", "verify-ok", "pass"}, UpdateType::NoUpdate},
        {R"({"P":{"Type":7}})", {}, static_cast<UpdateType>(7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The listener is shared by the cases, so earlier lines would otherwise count against this
        // one.
        listener_.calls.clear();
        UpdateManager* m = Manager();
        m->Init(13);
        m->CheckUpdate();
        if (c.reply[0] == '!')
            client_.started.back()->Fail(c.reply.substr(1), 500);
        else
            client_.started.back()->Succeed(c.reply);
        h_.Step();
        EXPECT_EQ(listener_.calls, c.calls);
        EXPECT_EQ(m->LastUpdateType(), c.type);
    }
    // With no opener installed by this test yet, the call just has to return. The second call
    // shows that the address from the type 1 reply outlives the later replies and Init calls.
    UpdateManager::Ins()->GoToMainUpdate();
    std::string opened;
    UpdateManager::UrlOpener = [&](const std::string& url) { opened = url; };
    UpdateManager::Ins()->GoToMainUpdate();
    // The opener captures a local by reference, so it must be removed before the test returns.
    UpdateManager::UrlOpener = nullptr;
    EXPECT_EQ(opened, "market://wc");
}

// Follows one full run: check, deletion, download, index update and second check. The deletion
// counts as a step, hence 1/2 and 2/2 in the expected lines.
TEST_F(UpdateManagerTest, DownloadRunRecordsEachPatchAndRechecks) {
    const std::string bytes = "patch bytes";
    const std::string md5 = VelaPlugin::Security::MD5Util::GetMD5(bytes);
    testing_support::WriteFile(Dir() / "old", "to delete");
    UpdateManager* m = Manager();
    m->Init(13);
    listener_.downloadOnFind = true;
    m->CheckUpdate();
    // "old" has no MD5 and is deleted. The other patch declares a size of 1 although its body is
    // 11 bytes; the find line reports the declared 1, and the download is still accepted.
    Answer(R"({"P":{"Type":2,"PatchVersion":4,"URL":"http://127.0.0.1/PatchDownload/{0}-{1}",
        "Patches":{"old":{"Version":4},"UI_!_Shop v2":{"Version":4,"Size":1,"MD5":")" +
           md5 + R"("}}}})");
    // The check and one download; the deletion needs no transfer.
    ASSERT_EQ(client_.started.size(), 2u);
    // The template gets the name and version, with the space in the name escaped as %20.
    EXPECT_EQ(client_.started[1]->url(), "http://127.0.0.1/PatchDownload/UI_!_Shop%20v2-4");
    EXPECT_FALSE(fs::exists(Dir() / "old"));  // deletions happen at once
    Answer(bytes);
    EXPECT_EQ(m->LocalIndex()->PatchVersion, 4);
    EXPECT_TRUE(ResManager::Ins()->ReqFile("UI_!_Shop v2"));
    // The same step that delivered the last patch also sent this request.
    ASSERT_EQ(client_.started.size(), 3u);  // the re-check
    // The form-encoded text of "patchVersion":4, so the second check already reports the new
    // version.
    EXPECT_NE(client_.started[2]->body().find("%22patchVersion%22%3A4"), std::string::npos);
    Answer(R"({"P":{"Type":0,"PatchVersion":4}})");
    EXPECT_EQ(listener_.calls,
              (std::vector<std::string>{"find::1", "progress:old:1/2",
                                        // the manager reports progress after completion
                                        "finish", "progress:UI_!_Shop v2:2/2", "verify",
                                        "verify-ok", "pass"}));
}

TEST_F(UpdateManagerTest, BadPatchNamesAreRefusedBeforeAnythingIsTouched) {
    testing_support::WriteFile(base_ / "data/victim", "must survive");
    testing_support::WriteFile(Dir() / "a", "present");
    // These cover climbing out, an absolute path, a subfolder, the manager's own index file, a
    // backslash and an empty name.
    const std::string names[] = {"../victim", "/etc/hostname", "sub/x", ".patchIndex",
                                 "..",        "a\\b",          ""};
    for (const auto& bad : names) {
        SCOPED_TRACE(bad);
        listener_.calls.clear();
        UpdateManager* m = Manager();
        m->Init(13);
        listener_.downloadOnFind = true;
        m->CheckUpdate();
        // Taken after the check has started, so any growth past it would be a download.
        size_t before = client_.started.size();
        // Built as objects rather than pasted text, so that ToString escapes names such as the one
        // with a backslash.
        auto reply = std::make_shared<JObject>();
        auto p = JObject::Parse(R"({"Type":2,"PatchVersion":9,"URL":"http://127.0.0.1/{0}-{1}"})");
        // An updater that handled entries one by one would delete "a" before reaching the bad
        // name, so all names have to be checked first.
        auto patches = JObject::Parse(R"({"a":{"Version":9}})");  // a deletion listed first
        patches->Add(bad, VelaPlugin::Data::Json::JToken::From(
                              JObject::Parse(R"({"Version":9,"MD5":"ab"})")));
        p->Add("Patches", VelaPlugin::Data::Json::JToken::From(patches));
        reply->Add("P", VelaPlugin::Data::Json::JToken::From(p));
        Answer(reply->ToString());
        EXPECT_EQ(client_.started.size(), before);  // nothing downloaded
        // Exactly the find line and the failure; a progress line would mean that work had begun.
        ASSERT_EQ(listener_.calls.size(), 2u);
        EXPECT_EQ(listener_.calls[1], "fail:Refused patch name: " + bad);
        EXPECT_TRUE(fs::exists(Dir() / "a"));  // not even the listed deletion ran
        EXPECT_TRUE(fs::exists(base_ / "data/victim"));
        // No index may be written for a refused set, or the next Init could take it as installed.
        EXPECT_FALSE(fs::exists(Dir() / ".patchIndex"));
    }
}

}  // namespace
