// The patch updater end to end: a patch set made by the packer, served by
// the reference patch service on loopback, checked and downloaded through
// HttpManager and the curl client while an engine ticks, verified by MD5
// and then served by UResources ahead of the built-in file. Also the
// resumed run after an interruption, the repair of a damaged file and
// refused names.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/Resources.h"
#include "json/Json.h"
#include "online/crypto/MD5Util.h"
#include "online/res/ResManager.h"
#include "online/res/UResources.h"
#include "online/update/UpdateManager.h"
#include "platform/net/CurlWebClient.h"
#include "server/PatchService.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/Harness.h"
#include "tests/support/ScratchDir.h"
#include "tests/update/RecordingListener.h"
#include "tools/patchpack/PatchPacker.h"

namespace {

namespace fs = std::filesystem;
using VelaPlugin::Update::ResManager;
using VelaPlugin::Update::UpdateManager;
using VelaPlugin::Update::UResources;

constexpr int32_t kBuild = 13;

using testing_support::ReadFile;
using testing_support::WriteFile;

// The first download failure the listener heard, or "".
std::string FailCall(const testing_support::RecordingListener& listener) {
    for (const auto& c : listener.calls)
        if (c.rfind("fail:", 0) == 0) return c;
    return "";
}

class UpdateEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Built-in assets: the key records plus two resources.
        fs::create_directories(base_ / "assets/keys");
        fs::copy_file(fs::path(WC_ASSETS_DIR) / "keys/DESKey.json",
                      base_ / "assets/keys/DESKey.json");
        WriteFile(base_ / "assets/UI/Shop.json", "built-in shop");
        WriteFile(base_ / "assets/UI/Help.txt", "built-in help");
        engine::Resources::SetAssetsRoot(base_ / "assets");
        engine::Resources::SetDataDir(base_ / "data");

        // The next release changes both resources.
        WriteFile(base_ / "new/UI/Shop.json", "patched shop");
        WriteFile(base_ / "new/UI/Help.txt", "patched help");
        WriteFile(base_ / "new/keys/DESKey.json", ReadFile(base_ / "assets/keys/DESKey.json"));
        tools::patchpack::PatchPacker packer(base_ / "patches");
        packer.SetBuild(kBuild);
        packer.SetInfo("spring fixes");
        ASSERT_TRUE(packer.AddDiff(base_ / "assets", base_ / "new")) << packer.error();
        ASSERT_TRUE(packer.Write()) << packer.error();

        service_ = std::make_unique<PatchService>(base_ / "patches");
        auto& http = server_.server();
        http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (req.path.rfind(PatchService::DOWNLOAD_PREFIX, 0) != 0)
                return httplib::Server::HandlerResponse::Unhandled;
            ++downloads_[req.path];
            if (endless_) {
                // A hostile host: a body that never ends.
                res.set_chunked_content_provider("application/octet-stream",
                                                 [](size_t, httplib::DataSink& sink) {
                                                     std::string chunk(64 << 10, 'z');
                                                     return sink.write(chunk.data(), chunk.size());
                                                 });
                return httplib::Server::HandlerResponse::Handled;
            }
            if (failNextDownloads_ > 0 && ++downloadCount_ == failAt_) {
                --failNextDownloads_;
                res.status = 503;
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        service_->Register(http);
        server_.Start();
        engine::WebClient::SetCurrent(client_.get());
    }
    void TearDown() override {
        engine::WebClient::SetCurrent(nullptr);
        client_.reset();  // closes kept-alive connections first
        server_.Stop();
        engine::Resources::SetDataDir({});
    }

    // One start of the game: a fresh engine, Init and a check, ticked until
    // the listener hears a pass, a failure or an error.
    testing_support::RecordingListener RunCheck(std::unique_ptr<testing_support::Harness>& h) {
        h = std::make_unique<testing_support::Harness>();
        testing_support::RecordingListener listener;
        listener.downloadOnFind = true;
        UpdateManager* m = UpdateManager::Ins();
        m->Init(kBuild);
        m->CheckUpdate(server_.Url(PatchService::CHECK_PATH),
                       VelaPlugin::Data::Json::JObject::Parse(R"({"appId":"wc"})"), &listener);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto ended = [&] {
            for (const auto& c : listener.calls)
                if (c == "pass" || c.rfind("fail:", 0) == 0 || c.rfind("error:", 0) == 0)
                    return true;
            return false;
        };
        while (!ended() && std::chrono::steady_clock::now() < deadline) {
            client_->Poll();
            h->Step();
        }
        m->Listener = nullptr;  // the recorder is returned by value
        return listener;
    }
    int Downloads(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const auto& [path, count] : downloads_)
            if (path.rfind(std::string(PatchService::DOWNLOAD_PREFIX) + name + "-", 0) == 0)
                n += count;
        return n;
    }

    testing_support::ScratchDir scratch_{"wc-update-e2e"};
    const fs::path& base_ = scratch_.Path();
    testing_support::LoopbackServer server_;
    std::unique_ptr<PatchService> service_;
    std::unique_ptr<platform::net::CurlWebClient> client_ =
        std::make_unique<platform::net::CurlWebClient>();
    std::mutex mutex_;
    std::map<std::string, int> downloads_;
    int downloadCount_ = 0;
    int failAt_ = 0;
    int failNextDownloads_ = 0;
    std::atomic<bool> endless_{false};
};

TEST_F(UpdateEndToEndTest, PatchSetIsDownloadedVerifiedAndServed) {
    std::unique_ptr<testing_support::Harness> h;
    auto first = RunCheck(h);
    float total = 0;
    auto set = VelaPlugin::Data::Json::JObject::Parse(ReadFile(base_ / "patches/patchset.json"));
    for (const auto& p : *(*set)["Patches"]->OptObject())
        total += (*p)["Size"]->OptFloat(0);
    std::ostringstream find;
    find << "find:spring fixes:" << total;
    EXPECT_EQ(first.calls.front(), find.str());
    EXPECT_TRUE(first.Has("finish")) << first.Joined();
    EXPECT_TRUE(first.Has("verify-ok")) << first.Joined();
    EXPECT_EQ(first.calls.back(), "pass");
    EXPECT_EQ(UpdateManager::Ins()->PatchVersionCode(), 1);

    // Every downloaded file matches the set's MD5.
    for (const auto& name : {"UI_!_Shop", "UI_!_Help"}) {
        fs::path file = ResManager::FullDownloadDir() / name;
        ASSERT_TRUE(fs::exists(file)) << name;
        EXPECT_EQ(VelaPlugin::Security::MD5Util::GetMD5ForFile(file),
                  (*(*set)["Patches"])[name]->OptObject()->operator[]("MD5")->OptString());
        EXPECT_EQ(Downloads(name), 1);
    }
    // Served ahead of the built-in files; the key record was not changed.
    EXPECT_EQ(UResources::Load("UI/Shop")->text(), "patched shop");
    EXPECT_EQ(UResources::Load("UI/Help", ".txt")->text(), "patched help");
    EXPECT_EQ(Downloads("keys_!_DESKey"), 0);

    // The next start keeps the installation and downloads nothing.
    auto second = RunCheck(h);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"verify", "verify-ok", "pass"}));
    EXPECT_EQ(UResources::Load("UI/Shop")->text(), "patched shop");
}

TEST_F(UpdateEndToEndTest, InterruptedRunResumesWithoutFetchingRecordedPatchesAgain) {
    failAt_ = 2;  // the second download of the run fails
    failNextDownloads_ = 1;
    std::unique_ptr<testing_support::Harness> h;
    auto first = RunCheck(h);
    ASSERT_TRUE(first.Has("fail:HTTP/1.1 503 Service Unavailable")) << first.Joined();
    EXPECT_FALSE(first.Has("finish"));
    EXPECT_EQ(UpdateManager::Ins()->PatchVersionCode(), 0);  // not installed yet
    EXPECT_EQ(Downloads("UI_!_Help") + Downloads("UI_!_Shop"), 2);
    // Nothing half-written is left behind.
    for (const auto& entry : fs::directory_iterator(ResManager::FullDownloadDir()))
        EXPECT_EQ(entry.path().filename().string().rfind(".part-", 0), std::string::npos);

    // The game is killed and started again.
    h.reset();
    auto second = RunCheck(h);
    EXPECT_EQ(second.calls.back(), "pass") << second.Joined();
    EXPECT_EQ(Downloads("UI_!_Help") + Downloads("UI_!_Shop"), 3);  // only the failed one again
    EXPECT_EQ(UpdateManager::Ins()->PatchVersionCode(), 1);
    EXPECT_EQ(UResources::Load("UI/Shop")->text(), "patched shop");
}

TEST_F(UpdateEndToEndTest, DamagedFileIsFoundByItsMD5AndDownloadedAgain) {
    std::unique_ptr<testing_support::Harness> h;
    ASSERT_EQ(RunCheck(h).calls.back(), "pass");
    WriteFile(ResManager::FullDownloadDir() / "UI_!_Shop", "damaged");
    auto repair = RunCheck(h);
    // Verify fails, the broken file is fetched again, the re-check passes.
    EXPECT_EQ(repair.calls.front(), "verify");
    EXPECT_TRUE(repair.Has("verify-fail")) << repair.Joined();
    EXPECT_EQ(repair.calls.back(), "pass");
    EXPECT_EQ(Downloads("UI_!_Shop"), 2);
    EXPECT_EQ(Downloads("UI_!_Help"), 1);
    EXPECT_EQ(UResources::Load("UI/Shop")->text(), "patched shop");
}

TEST_F(UpdateEndToEndTest, ServiceListingABadNameTouchesNothing) {
    // A tampered patch set naming a file outside the download directory.
    auto set = VelaPlugin::Data::Json::JObject::Parse(ReadFile(base_ / "patches/patchset.json"));
    auto evil = VelaPlugin::Data::Json::JObject::Parse(R"({"Version":1,"Size":1,"MD5":"00"})");
    (*set)["Patches"]->Set("../escaped", VelaPlugin::Data::Json::JToken::From(evil));
    WriteFile(base_ / "patches/patchset.json", set->ToString());

    std::unique_ptr<testing_support::Harness> h;
    auto run = RunCheck(h);
    EXPECT_EQ(run.calls.back(), "fail:Refused patch name: ../escaped") << run.Joined();
    EXPECT_FALSE(fs::exists(base_ / "data/escaped"));
    EXPECT_EQ(Downloads("UI_!_Shop"), 0);
    // The service will not hand it out either.
    httplib::Client http("127.0.0.1", server_.port());
    auto res = http.Get("/PatchDownload/..%2Fescaped-1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}

// Links planted in the download folder (at the temporaries' names and at
// a patch's own name) are replaced, never written through.
TEST_F(UpdateEndToEndTest, PlantedLinksAreNeverFollowed) {
    fs::path dir = base_ / "data/Update";
    fs::create_directories(dir);
    std::map<std::string, fs::path> planted = {
        {std::string(UpdateManager::PART_PREFIX) + "UI_!_Shop", base_ / "outside-part"},
        {".patchIndex.tmp", base_ / "outside-index"},
        {"UI_!_Help", base_ / "outside-help"},
    };
    for (const auto& [name, target] : planted) {
        WriteFile(target, "untouched");
        fs::create_symlink(target, dir / name);
    }
    std::unique_ptr<testing_support::Harness> h;
    auto run = RunCheck(h);
    EXPECT_EQ(run.calls.back(), "pass") << run.Joined();
    for (const auto& [name, target] : planted)
        EXPECT_EQ(ReadFile(target), "untouched") << name;
    EXPECT_FALSE(fs::is_symlink(dir / "UI_!_Help"));
    EXPECT_EQ(UResources::Load("UI/Help")->text(), "patched help");
    EXPECT_EQ(UResources::Load("UI/Shop")->text(), "patched shop");
}

// A patch host whose body never ends (or is longer than the reply's size):
// the download fails cleanly at the limit, the partial file is gone, and
// the next run against an honest host installs the set.
TEST_F(UpdateEndToEndTest, EndlessPatchBodyFailsTheDownloadCleanly) {
    endless_ = true;
    std::unique_ptr<testing_support::Harness> h;
    auto run = RunCheck(h);
    EXPECT_EQ(FailCall(run).rfind("fail:Reply body larger than", 0), 0u) << run.Joined();
    for (const auto& entry : fs::directory_iterator(base_ / "data/Update"))
        EXPECT_EQ(entry.path().filename().string().rfind(UpdateManager::PART_PREFIX, 0),
                  std::string::npos)
            << entry.path();
    endless_ = false;
    EXPECT_EQ(RunCheck(h).calls.back(), "pass");
    EXPECT_EQ(UResources::Load("UI/Shop")->text(), "patched shop");
}

// A patch set whose download template is not a web address: nothing is
// read from the device into the download folder.
TEST_F(UpdateEndToEndTest, NonWebPatchAddressesAreRefused) {
    WriteFile(base_ / "secret.txt", "local secret");
    for (std::string url : {"file://" + (base_ / "secret.txt").string() + "?{0}-{1}",
                            std::string("file:///dev/zero?{0}-{1}")}) {
        SCOPED_TRACE(url);
        server_.Stop();
        testing_support::LoopbackServer hostile;
        std::string reply = R"({"P":{"Type":2,"PatchVersion":9,"URL":")" + url +
                            R"(","Patches":{"UI_!_Shop":{"Version":9,"Size":12,"MD5":"00"}}}})";
        hostile.server().Post(PatchService::CHECK_PATH,
                              [reply](const httplib::Request&, httplib::Response& res) {
                                  res.set_content(reply, "application/json");
                              });
        hostile.Start();
        std::unique_ptr<testing_support::Harness> h = std::make_unique<testing_support::Harness>();
        testing_support::RecordingListener listener;
        listener.downloadOnFind = true;
        UpdateManager* m = UpdateManager::Ins();
        m->Init(kBuild);
        m->CheckUpdate(hostile.Url(PatchService::CHECK_PATH), nullptr, &listener);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && FailCall(listener).empty()) {
            client_->Poll();
            h->Step();
        }
        m->Listener = nullptr;
        EXPECT_NE(FailCall(listener).find("Unsupported protocol"), std::string::npos)
            << listener.Joined();
        EXPECT_FALSE(fs::exists(base_ / "data/Update/UI_!_Shop"));
        hostile.Stop();
    }
}

}  // namespace
