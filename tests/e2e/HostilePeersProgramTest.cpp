// The real program against hostile peers on loopback: an update service
// whose patch hosts send endless or oversized bodies, non-web addresses or
// damaged start-up files, a download folder with planted links, and a
// game-center service that refuses every report. After each the game
// reaches its home screen, exits cleanly and has written nothing outside
// its download folder.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "json/Json.h"
#include "online/crypto/DESUtil.h"
#include "online/crypto/MD5Util.h"
#include "online/res/BundleWriter.h"
#include "online/update/PatchIndex.h"
#include "services/prefs/CPrefs.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/Files.h"
#include "tests/support/KeptFolder.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Security::DESUtil;
using VelaPlugin::Security::MD5Util;

// Every path below `root`, except those below `skip`.
std::set<std::string> Listing(const fs::path& root, const fs::path& skip) {
    std::set<std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        out.insert(fs::relative(it->path(), root).string());
    }
    return out;
}

class HostilePeersProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing_support::KeptFolder(WC_TEST_TMP, "hostile");
        fs::create_directories(data() / "Update");
        std::ofstream(dir_ / "outside.txt") << "untouched";
        engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);  // the key records
        auto& http = server_.server();
        // The game center: every call answered, reports counted (or refused).
        http.Post("/api", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.get_param_value("A") == "Client.Report") {
                ++reports_;
                if (refuseReports_) {
                    res.status = 503;
                    return;
                }
            }
            res.set_content(R"({"P":{"hbTime":1}})", "application/json");
        });
        http.Post("/api/update/check", [this](const httplib::Request& req, httplib::Response& res) {
            auto p = JObject::OptParse(req.get_param_value("P"), nullptr);
            int have = p ? (*p)["patchVersion"]->OptInt(0) : 0;
            if (checkReply_.empty() || have >= 1) {
                res.set_content(R"({"P":{"Type":0}})", "application/json");
                return;
            }
            res.set_content(checkReply_, "application/json");
        });
        http.Get(R"(/PatchDownload/(.*))",
                 [this](const httplib::Request& req, httplib::Response& res) {
                     ++downloads_;
                     if (patchBody_) return patchBody_(req, res);
                     res.status = 404;
                 });
        server_.Start();
    }
    void TearDown() override {
        server_.Stop();
        fs::remove_all(dir_);
    }

    fs::path data() const { return dir_ / "data"; }

    // One patch "name" of `size` bytes and `md5` at the given template.
    void OfferPatch(const std::string& name, const std::string& urlTemplate, size_t size,
                    const std::string& md5) {
        checkReply_ = R"({"P":{"Type":2,"PatchVersion":1,"URL":")" + urlTemplate +
                      R"(","Patches":{")" + name + R"(":{"Version":1,"Size":)" +
                      std::to_string(size) + R"(,"MD5":")" + md5 + R"("}}}})";
    }
    std::string PatchTemplate() const { return server_.Url("/PatchDownload/{0}-{1}"); }

    struct Result {
        int code = -1;
        std::string err;
    };
    // A headless run of `seconds` of game time (headless frames do not wait
    // for the wall clock: a few seconds of it) against the hostile service ("" offline).
    Result Run(double seconds, bool online = true) {
        std::vector<std::string> args = {
            WC_GAME_EXE,  "--headless",    "--seconds", std::to_string(seconds),
            "--data-dir", data().string(), "--service", online ? server_.Url("") : ""};
        std::string errFile = (dir_ / "stderr.txt").string();
        Result r;
        r.code = testing_support::RunProgram(args, errFile);
        r.err = testing_support::ReadFile(errFile);
        fs::remove(errFile);
        return r;
    }
    int HomeVisits() {
        engine::SettingsStore store(data() / "settings.store");
        if (!store.Load()) return -1;
        engine::PlayerPrefs::Bind(&store);
        engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);
        int visits = CPrefs::GetInt("numof_enter_scene_Home", 0);
        engine::PlayerPrefs::Bind(nullptr);
        return visits;
    }
    // Reached home, exited cleanly, and wrote nothing outside its data.
    void ExpectSurvived(const Result& r, const std::set<std::string>& before) {
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_GE(HomeVisits(), 1) << r.err;
        EXPECT_EQ(testing_support::ReadFile(dir_ / "outside.txt"), "untouched");
        EXPECT_EQ(Listing(dir_, data()), before);
        for (const auto& entry : fs::directory_iterator(data() / "Update"))
            EXPECT_NE(entry.path().filename().string().rfind(".part-", 0), 0u)
                << entry.path() << "\n"
                << r.err;
    }

    fs::path dir_;
    testing_support::LoopbackServer server_;
    std::string checkReply_;
    std::function<void(const httplib::Request&, httplib::Response&)> patchBody_;
    std::atomic<int> reports_{0}, downloads_{0};
    std::atomic<bool> refuseReports_{false};
};

// Patch hosts that send more than they should, or point off the web.
TEST_F(HostilePeersProgramTest, HostilePatchHostsCannotStopTheGame) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    auto endless = [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [](size_t, httplib::DataSink& sink) {
                                             std::string chunk(256 << 10, 'z');
                                             return sink.write(chunk.data(), chunk.size());
                                         });
    };
    auto huge = [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1ull << 42, "application/octet-stream",
                                 [](size_t, size_t length, httplib::DataSink& sink) {
                                     std::string chunk(std::min<size_t>(length, 256 << 10), 'z');
                                     return sink.write(chunk.data(), chunk.size());
                                 });
    };
    const Case cases[] = {
        {"endless body",
         [&] {
             OfferPatch("UI_!_Shop", PatchTemplate(), 0, "00");
             patchBody_ = endless;
         }},
        {"body beyond its size",
         [&] {
             OfferPatch("UI_!_Shop", PatchTemplate(), 1000, "00");
             patchBody_ = huge;
         }},
        {"file address", [&] { OfferPatch("UI_!_Shop", "file:///dev/zero?{0}{1}", 0, "00"); }},
        {"local file",
         [&] {
             OfferPatch("UI_!_Shop", "file://" + (dir_ / "outside.txt").string() + "?{0}", 9, "00");
         }},
        {"planted link",
         [&] {
             OfferPatch("UI_!_Shop", PatchTemplate(), 5, MD5Util::GetMD5(std::string("evil!")));
             patchBody_ = [](const httplib::Request&, httplib::Response& res) {
                 res.set_content("evil!", "application/octet-stream");
             };
             fs::create_symlink(dir_ / "outside.txt", data() / "Update/.part-UI_!_Shop");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data());
        fs::create_directories(data() / "Update");
        patchBody_ = nullptr;
        c.arrange();
        auto before = Listing(dir_, data());
        ExpectSurvived(Run(300), before);
        EXPECT_FALSE(fs::exists(data() / "Update/UI_!_Shop") &&
                     fs::file_size(data() / "Update/UI_!_Shop") > (1u << 20));
    }
}

// A patched "Config.json" that the next start cannot use: dropped (and
// taken out of the patch index), the packaged file is used, home follows.
TEST_F(HostilePeersProgramTest, ABadPatchedConfigNeverBlocksTheStart) {
    auto bundle = [](const std::string& content) {
        VelaPlugin::Update::BundleWriter w;
        w.Add("Config.json", content);
        auto bytes = w.Build();
        return std::string(bytes.begin(), bytes.end());
    };
    struct Case {
        const char* name;
        std::string served;  // the patch file
        bool md5Matches;
    };
    const Case cases[] = {
        {"fails its MD5", bundle("damaged"), false},
        {"does not decrypt", bundle("%%% not base64 %%%"), true},
        {"does not parse", bundle(DESUtil::DefaultEncrypt("[not an object")), true},
        {"no bundle", "not a zip", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data());
        fs::create_directories(data() / "Update");
        std::string body = c.served;
        std::string md5 = MD5Util::GetMD5(c.md5Matches ? body : std::string("other"));
        patchBody_ = [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/octet-stream");
        };
        OfferPatch("Config.json", PatchTemplate(), body.size(), md5);
        if (!c.md5Matches) {
            // The hostile host's damaged file is already in place.
            std::ofstream(data() / "Update/Config.json", std::ios::binary) << body;
            VelaPlugin::Update::PatchIndex index;
            index.Version = 1;
            VelaPlugin::Update::Patch p;
            p.Version = 1;
            p.Size = static_cast<float>(body.size());
            p.MD5 = md5;
            index.UpdatePatch("Config.json", p);
            ASSERT_TRUE(index.WriteToFile(data() / "Update/.patchIndex"));
        }
        auto before = Listing(dir_, data());
        // The first run downloads it (when the host serves it) and restarts
        // with it; the next start reads what is left.
        Result first = Run(300);
        ExpectSurvived(first, before);
        Result again = Run(30, false);
        ExpectSurvived(again, before);
        EXPECT_NE((first.err + again.err).find("dropped the downloaded \"Config.json\""),
                  std::string::npos)
            << first.err << again.err;
        EXPECT_FALSE(fs::exists(data() / "Update/Config.json"));
        auto index = VelaPlugin::Update::PatchIndex::ReadStored(
            testing_support::ReadFile(data() / "Update/.patchIndex"), 0);
        ASSERT_TRUE(index);
        EXPECT_EQ(index->Find("Config.json"), nullptr);
    }
}

// A service that refuses every report: the game backs off instead of
// sending the batch again every frame.
TEST_F(HostilePeersProgramTest, RefusedReportsAreNotRetriedEveryFrame) {
    refuseReports_ = true;
    auto before = Listing(dir_, data());
    ExpectSurvived(Run(600), before);
    EXPECT_GE(reports_.load(), 1);
    EXPECT_LE(reports_.load(), 2);
}

}  // namespace
