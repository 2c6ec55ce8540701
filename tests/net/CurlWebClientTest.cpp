// The curl web client against a loopback server: bodies, headers, form
// posts, error texts, redirects, progress and abort, all by polling.

#include "platform/net/CurlWebClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/net/LoopbackServer.h"
#include "tests/support/ScratchDir.h"

namespace {

using platform::net::CurlWebClient;
using testing_support::LoopbackServer;

// Runs the curl client against a real HTTP server on the loopback interface. The server's handlers
// work on threads of their own, while a transfer moves forward on the test's thread, by Poll. A
// test starts one with Get, PostForm or Download, polls until isDone, then reads error, status and
// body; failure also counts as done. The routes are registered before Start, and two of them hold
// back their reply until the shared release_ flag is set. The TLS test at the end stands outside
// the fixture and runs its own server.
class CurlWebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello world", "text/plain");
        });
        // Joins the content type and the body with "|", so one string comparison checks both.
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        s.Get("/moved",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Points the client from the web to a local file; the client must stop at the 302.
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1 << 20, 'x'), "application/octet-stream");
        });
        // Announces 2000 bytes in two writes of 1000. The call at offset 0 passes straight
        // through; the one at offset 1000 waits for release_, which holds the transfer at exactly
        // half.
        s.Get("/half", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                2000, "application/octet-stream",
                [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset >= 1000)
                        while (!release_)
                            std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    sink.write(std::string(1000, 'h').data(), 1000);
                    return true;
                });
        });
        // Chunked, so no length is announced: one byte arrives, then the reply stays open until
        // release_ is set and done() ends it.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                sink.write("a", 1);
                while (!release_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                sink.done();
                return true;
            });
        });
        server_.Start();
    }
    void TearDown() override {
        // Set before Stop: a handler still waiting for the flag would otherwise keep looping while
        // the server tries to shut down.
        release_ = true;
        server_.Stop();
    }

    // Polls until the transfer is done (the server answers within seconds).
    static void Wait(CurlWebClient& client, const engine::WebRequestPtr& r) {
        // A monotonic deadline turns a transfer that hangs into a test failure instead of an
        // endless run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!r->isDone() && std::chrono::steady_clock::now() < deadline) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Leaves only this helper, so the calling test still runs its own checks. It says that the
        // transfer ended, not that it succeeded.
        ASSERT_TRUE(r->isDone()) << r->url();
    }

    LoopbackServer server_;
    // Atomic because the test's thread writes it while the server's handler threads read it.
    std::atomic<bool> release_{false};
};

TEST_F(CurlWebClientTest, GetDeliversBodyStatusAndHeaders) {
    CurlWebClient client;
    auto r = client.Get(server_.Url("/hello"));
    EXPECT_FALSE(r->isDone());  // nothing happens before the first poll
    Wait(client, r);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hello world");
    EXPECT_EQ(r->progress(), 1.0f);
    auto headers = r->responseHeaders();
    EXPECT_EQ(headers["X-Test"], "yes");
    // A finished transfer no longer counts as running, although the request object is still held
    // here.
    EXPECT_EQ(client.Running(), 0u);
}

TEST_F(CurlWebClientTest, PostFormSendsEncodedBody) {
    CurlWebClient client;
    // The body is handed over already encoded and must arrive byte for byte: neither "%7B" nor "+"
    // may be encoded a second time.
    auto r = client.PostForm(server_.Url("/echo"), "P=%7B%22a%22%3A1%7D&x=1+2");
    Wait(client, r);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "application/x-www-form-urlencoded|P=%7B%22a%22%3A1%7D&x=1+2");
}

TEST_F(CurlWebClientTest, ErrorTexts) {
    // One address with the status and error it must end in. A code of 0 means that no HTTP reply
    // came at all.
    struct Case {
        std::string url;
        long code;
        std::string error;  // exact, or a prefix when `prefix`
        bool prefix;
    };
    // An HTTP error uses the reply's status line as its text, a transport error the text from
    // curl. The /to-file row has an empty prefix, which matches any text, so there only the status
    // and the presence of an error are fixed.
    const Case cases[] = {
        {server_.Url("/missing"), 404, "HTTP/1.1 404 Not Found", false},
        {server_.Url("/broken"), 500, "HTTP/1.1 500 Internal Server Error", false},
        // Nobody listens on port 1 of the loopback interface.
        {"http://127.0.0.1:1/", 0, "Couldn't connect to server", true},
        // A redirect may not leave the web for a local file.
        {server_.Url("/to-file"), 302, "", true},
        {"gopher://127.0.0.1/", 0, "Unsupported protocol", true},
    };
    // One client serves all rows, so a failed transfer must not disturb the next one.
    CurlWebClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = client.Get(c.url);
        Wait(client, r);
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_FALSE(r->error().empty());
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        if (c.prefix)
            EXPECT_EQ(r->error().rfind(c.error, 0), 0u) << r->error();
        else
            EXPECT_EQ(r->error(), c.error);
    }
    // The body of an error status stays readable.
    auto r = client.Get(server_.Url("/missing"));
    Wait(client, r);
    EXPECT_EQ(r->text(), "nothing here");
}

TEST_F(CurlWebClientTest, RedirectIsFollowed) {
    CurlWebClient client;
    auto r = client.Get(server_.Url("/moved"));
    Wait(client, r);
    EXPECT_EQ(r->error(), "");
    // The status belongs to the last reply, not to the 302 that led there.
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hello world");
    EXPECT_EQ(r->responseHeaders().count("Location"), 0u);  // headers of the final reply
}

TEST_F(CurlWebClientTest, ManyTransfersRunTogether) {
    CurlWebClient client;
    std::vector<engine::WebRequestPtr> all;
    // Odd indexes fetch the large body and even ones the short text, so all[1] below is a /big
    // transfer.
    for (int i = 0; i < 8; ++i)
        all.push_back(client.Get(server_.Url(i % 2 ? "/big" : "/hello")));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A single Poll serves all eight transfers; none of them is waited for on its own.
    while (std::chrono::steady_clock::now() < deadline &&
           !std::all_of(all.begin(), all.end(), [](auto& r) { return r->isDone(); }))
        client.Poll();
    for (auto& r : all) {
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), "");
    }
    EXPECT_EQ(all[1]->bytes().size(), size_t{1} << 20);
}

TEST_F(CurlWebClientTest, ProgressFollowsTheBody) {
    CurlWebClient client;
    auto r = client.Get(server_.Url("/half"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Stops at the first sign of progress. The server cannot go past 1000 of 2000 bytes yet, hence
    // the 0.5 below.
    while (r->progress() == 0 && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(r->isDone());
    EXPECT_FLOAT_EQ(r->progress(), 0.5f);  // half of the announced length
    // Must come before Wait, or the second half would never be sent and Wait would run into its
    // deadline.
    release_ = true;
    Wait(client, r);
    EXPECT_EQ(r->progress(), 1.0f);
    EXPECT_EQ(r->bytes().size(), 2000u);
}

TEST_F(CurlWebClientTest, AbortEndsTheTransferWithAnError) {
    CurlWebClient client;
    auto r = client.Get(server_.Url("/stall"));
    // At least 40 ms of polling lets the transfer get under way, so the abort hits a running one.
    for (int i = 0; i < 20; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(r->isDone());
    // Takes effect at once: the request is done and off the running count without another Poll.
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_EQ(client.Running(), 0u);
    client.Poll();  // nothing left to finish
    EXPECT_EQ(r->error(), "Request aborted");
}

TEST_F(CurlWebClientTest, TransfersOutlivingTheClientEndAborted) {
    // Declared outside the block so that the request lives on after its client.
    engine::WebRequestPtr r;
    {
        CurlWebClient client;
        r = client.Get(server_.Url("/stall"));
        client.Poll();
    }
    // Nobody can poll any more, so the client's destructor must have ended the transfer.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Request aborted");
    r->Abort();  // harmless now
}

TEST_F(CurlWebClientTest, OnlyWebAddressesAreFetched) {
    CurlWebClient client;
    const testing_support::ScratchDir scratch("wc-curl-file-test");
    const auto& dir = scratch.Path();
    // The file exists and can be read, so an error for its address comes from refusing the scheme
    // and not from a missing file.
    auto path = dir / "packaged.txt";
    { std::ofstream(path) << "packaged"; }

    // Every address from outside is http(s) only, whatever the form.
    for (std::string url : {"file://" + path.string(), std::string("file:///dev/zero"),
                            std::string("ftp://127.0.0.1/x"), std::string("gopher://127.0.0.1/")}) {
        SCOPED_TRACE(url);
        // Each address goes through all three ways of starting a transfer, so none of them can
        // skip the check.
        for (auto& req : {client.Get(url), client.PostForm(url, "a=1"),
                          client.Download(url, (dir / "out").string(), 1 << 20)}) {
            Wait(client, req);
            EXPECT_NE(req->error(), "");
            EXPECT_TRUE(req->bytes().empty());
        }
        // A refused download still leaves its file behind, empty. file_size throws if the file is
        // missing, so this line also relies on its existence.
        EXPECT_EQ(std::filesystem::file_size(dir / "out"), 0u);
        // Removed for the next round, because a download does not accept a file that is already
        // there.
        std::filesystem::remove(dir / "out");
    }
}

// Hostile bodies: a length far beyond memory, and a stream that never
// ends. Both end the transfer with an error once the limit is passed,
// in memory and on disk.
TEST_F(CurlWebClientTest, BodiesBeyondTheLimitFailTheTransfer) {
    // A server of its own, since the fixture's server has been running since SetUp.
    LoopbackServer hostile;
    hostile.server().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        // Announces 2^40 bytes, one tebibyte. The ull suffix is needed because shifting a plain
        // int that far is undefined.
        res.set_content_provider(1ull << 40, "application/octet-stream",
                                 [](size_t, size_t length, httplib::DataSink& sink) {
                                     std::string chunk(std::min<size_t>(length, 64 << 10), 'z');
                                     // Passing on the result of write ends the handler once the
                                     // client has dropped the connection.
                                     return sink.write(chunk.data(), chunk.size());
                                 });
    });
    hostile.server().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [](size_t, httplib::DataSink& sink) {
                                             // Never calls done(), so a failing write is what
                                             // stops this stream.
                                             std::string chunk(64 << 10, 'z');
                                             return sink.write(chunk.data(), chunk.size());
                                         });
    });
    hostile.Start();
    const testing_support::ScratchDir scratch("wc-curl-limit-test");
    const auto& dir = scratch.Path();
    CurlWebClient client;
    for (const char* path : {"/huge", "/endless"}) {
        SCOPED_TRACE(path);
        auto r = client.Get(hostile.Url(path));
        Wait(client, r);
        EXPECT_NE(r->error().find("Reply body larger than"), std::string::npos) << r->error();
        // What was received before the failure may remain, but never more than the limit.
        EXPECT_LE(r->bytes().size(), engine::WebClient::MAX_BODY_BYTES);

        auto file = dir / "download";
        // The limit falls inside the second chunk: 65536 bytes fit, 131072 do not. The file must
        // not keep the excess.
        auto d = client.Download(hostile.Url(path), file.string(), 100000);
        Wait(client, d);
        EXPECT_NE(d->error().find("Reply body larger than 100000"), std::string::npos)
            << d->error();
        EXPECT_LE(std::filesystem::file_size(file), 100000u);
        std::filesystem::remove(file);
    }
    // Within the limit a download lands in its file, not in memory.
    auto file = dir / "download";
    // The body is exactly as long as the limit, 1048576 bytes, so reaching the limit is allowed
    // and only passing it fails.
    auto d = client.Download(server_.Url("/big"), file.string(), 1 << 20);
    Wait(client, d);
    EXPECT_EQ(d->error(), "");
    EXPECT_TRUE(d->bytes().empty());
    EXPECT_EQ(std::filesystem::file_size(file), 1u << 20);
}

// A download never writes through anything found at its file's name.
TEST_F(CurlWebClientTest, DownloadCreatesItsFileNew) {
    const testing_support::ScratchDir scratch("wc-curl-new-file-test");
    const auto& dir = scratch.Path();
    { std::ofstream(dir / "outside") << "keep"; }
    std::filesystem::create_symlink(dir / "outside", dir / "link");
    { std::ofstream(dir / "existing") << "old"; }
    CurlWebClient client;
    for (const char* name : {"link", "existing"}) {
        SCOPED_TRACE(name);
        // The limit of 1000 is far above the 11 bytes of the body, so the size cannot be the
        // reason for the failure.
        auto d = client.Download(server_.Url("/hello"), (dir / name).string(), 1000);
        Wait(client, d);
        EXPECT_NE(d->error().find("Cannot create"), std::string::npos) << d->error();
    }
    // Reading the link's target shows whether anything was written through it. One word is enough,
    // and a truncated file would leave the string empty.
    std::ifstream outside(dir / "outside"), existing(dir / "existing");
    std::string a, b;
    outside >> a;
    existing >> b;
    EXPECT_EQ(a, "keep");
    EXPECT_EQ(b, "old");
}

}  // namespace

namespace {

// A TLS server with a self-signed certificate (made with the openssl tool
// for this run) is refused against the system's bundle: certificates are
// always verified. Given as the CA bundle, in memory or as a file, the same
// certificate is trusted.
TEST(CurlWebClientTls, CertificatesAreCheckedAgainstTheConfiguredBundle) {
    const testing_support::ScratchDir scratch("wc-curl-tls-test");
    const auto& dir = scratch.Path();
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    // The certificate names the IP address as subjectAltName because the client connects by
    // address and the name is checked too. -nodes leaves the key without a passphrase, so the
    // server can load it unattended.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    // Any failure of the command skips the test, before a server or thread has been started.
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl tool not available";

    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    // The system picks a free port. Binding before the thread starts means the number is known to
    // the requests below.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();

    const std::string pem = testing_support::ReadFile(cert);
    // The first string of Trust is the bundle's text, the second a path to it; with both empty the
    // system's bundle applies.
    const struct {
        const char* name;
        CurlWebClient::Trust trust;
        bool trusted;
    } cases[] = {
        {"system bundle", {}, false},
        {"bundle in memory", {pem, ""}, true},
        {"bundle file", {"", cert}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Trust is given at construction, so every case needs a client of its own.
        CurlWebClient client(c.trust);
        auto r = client.Get("https://127.0.0.1:" + std::to_string(port) + "/hello");
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!r->isDone() && std::chrono::steady_clock::now() < deadline) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(r->isDone());
        if (c.trusted) {
            EXPECT_EQ(r->error(), "");
            EXPECT_EQ(r->text(), "secret");
        } else {
            EXPECT_EQ(r->error().rfind("SSL peer certificate", 0), 0u) << r->error();
            // The refusal comes before any of the body is handed over.
            EXPECT_TRUE(r->bytes().empty());
        }
    }
    // stop makes listen_after_bind return; joining first would wait forever.
    server.stop();
    thread.join();
}

}  // namespace
