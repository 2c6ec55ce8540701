// The reference patch service's verdicts and downloads, asked directly
// over loopback HTTP.

#include "server/PatchService.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "json/Json.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using VelaPlugin::Data::Json::JObject;

// Runs a real service over a scratch folder and drives it with two tables, one of check requests
// and one of download paths. Both depend on the patch set written first, so changing a version
// there changes the expected rows.
TEST(PatchServiceTest, VerdictsAndDownloads) {
    const testing_support::ScratchDir scratch("wc-patch-service");
    const fs::path& root = scratch.Path();
    // The main package (12) is older than the patch build (13): a client at 11 is below 12 and
    // gets type 1, while one at 13 with patch 0 is behind patch 3 and gets type 2. The empty MD5
    // leaves "gone" counted in "Patches" but not downloadable.
    scratch.Write("patchset.json", R"({"Version":13,"PatchVersion":3,"Info":"news",
        "MainPak":{"Version":12,"URL":"market://wc","Info":"get the new build"},
        "Patches":{"a-b":{"Version":3,"Size":4,"MD5":"x"},"gone":{"Version":2,"MD5":""}}})");
    scratch.Write("files/a-b", "data");
    scratch.Write("secret", "not listed");

    PatchService service(root);
    testing_support::LoopbackServer server;
    service.Register(server.server());
    server.Start();
    httplib::Client http("127.0.0.1", server.port());

    struct Case {
        std::string p;  // the request's "P"
        int type;
        int patches;  // members of "Patches" in the reply (-1: none)
    } cases[] = {
        {R"({"version":11,"patchVersion":0})", 1, -1},  // below the main package
        {R"({"version":13,"patchVersion":0})", 2, 2},
        {R"({"version":13,"patchVersion":3})", 0, 2},  // up to date; set kept for repairs
        {R"({"version":14,"patchVersion":0})", 0, 0},  // another build: nothing applies
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        auto res = http.Post(PatchService::CHECK_PATH, httplib::Params{{"P", c.p}});
        ASSERT_TRUE(res);
        auto p = (*JObject::Parse(res->body))["P"]->OptObject();
        // The -1 default makes a reply without "Type" fail instead of passing as 0.
        EXPECT_EQ((*p)["Type"]->OptInt(-1), c.type);
        if (c.patches < 0) {
            EXPECT_EQ((*p)["URL"]->OptString(), "market://wc");
        } else {
            EXPECT_EQ((*p)["Patches"]->OptObject()->Count(), c.patches);
        }
    }
    // The set gives no patch URL at its top level, so the expected template carries the server's
    // own address, with {0} and {1} left for the client to fill.
    auto check = http.Post(PatchService::CHECK_PATH, httplib::Params{{"P", R"({"version":13})"}});
    auto url = (*(*JObject::Parse(check->body))["P"])["URL"]->OptString();
    EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(server.port()) + "/PatchDownload/{0}-{1}");
    auto bad = http.Post(PatchService::CHECK_PATH, httplib::Params{{"P", "not json"}});
    EXPECT_TRUE((*JObject::Parse(bad->body))["E"]->IsString());

    // The name itself holds a dash, so "a-b-3" has to be read as "a-b" and 3, split at the last
    // dash.
    const std::pair<std::string, int> downloads[] = {
        {"/PatchDownload/a-b-3", 200},
        {"/PatchDownload/a-b-2", 404},  // old version
        {"/PatchDownload/gone-2", 404},
        {"/PatchDownload/secret-1", 404},  // not served
        {"/PatchDownload/..%2Fpatchset.json-1", 404},
        {"/PatchDownload/a-b", 404},
    };
    for (const auto& [path, status] : downloads) {
        auto res = http.Get(path.c_str());
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, status) << path;
        if (status == 200) {
            EXPECT_EQ(res->body, "data");
        }
    }
    server.Stop();
}

}  // namespace
