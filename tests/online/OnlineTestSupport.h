#pragma once
// Fixtures shared by the online tests: a scripted web client double, a
// fixed game description, and a loop that runs engine frames while a real
// web client moves its transfers.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/WebRequest.h"
#include "json/Json.h"
#include "online/gamecenter/VelaGameConfig.h"
#include "tests/support/Harness.h"

namespace online_test {

// A transfer that the test finishes by hand.
class FakeRequest : public engine::WebRequest {
public:
    FakeRequest(std::string url, std::string body) : url_(std::move(url)), body_(std::move(body)) {}
    const std::string& url() const override { return url_; }
    bool isDone() const override { return done_; }
    const std::string& error() const override { return error_; }
    long responseCode() const override { return code_; }
    float progress() const override { return done_ ? 1.f : 0.f; }
    const std::vector<uint8_t>& bytes() const override { return reply_; }
    std::map<std::string, std::string> responseHeaders() const override { return {}; }
    void Abort() override { Fail("Request aborted"); }

    const std::string& body() const { return body_; }
    void Reply(const std::string& text) {
        reply_.assign(text.begin(), text.end());
        code_ = 200;
        done_ = true;
    }
    void Fail(const std::string& error) {
        error_ = error;
        done_ = true;
    }

private:
    std::string url_, body_, error_;
    std::vector<uint8_t> reply_;
    long code_ = 0;
    bool done_ = false;
};

// Records every transfer; the test answers them in any order.
class FakeWebClient : public engine::WebClient {
public:
    engine::WebRequestPtr Get(const std::string& url) override { return Add(url, ""); }
    engine::WebRequestPtr PostForm(const std::string& url, const std::string& body) override {
        return Add(url, body);
    }
    engine::WebRequestPtr Download(const std::string& url, const std::string&, uint64_t) override {
        return Add(url, "");
    }
    void Poll() override {}

    std::deque<std::shared_ptr<FakeRequest>> sent;
    std::shared_ptr<FakeRequest> Next() {
        auto r = sent.front();
        sent.pop_front();
        return r;
    }

private:
    engine::WebRequestPtr Add(const std::string& url, const std::string& body) {
        sent.push_back(std::make_shared<FakeRequest>(url, body));
        return sent.back();
    }
};

class TestGameConfig : public VelaPlugin::VelaGameConfig {
public:
    std::string appId = "wordconnect";
    std::string AppID() const override { return appId; }
    std::string UDID() const override { return "device-1"; }
    std::string PkgType() const override { return "desktop"; }
    std::string PkgVersion() const override { return "1.0.0"; }
    VelaPlugin::Data::Json::JObjectPtr DeviceInfo() const override {
        auto o = std::make_shared<VelaPlugin::Data::Json::JObject>();
        o->Add("os", "linux");
        return o;
    }
};

// Runs frames (client Poll, then one engine frame, then a short real pause
// for the sockets) until `done` holds or `seconds` of real time pass.
// Frames are `dt` long in engine time, whatever the real pace.
inline bool RunUntil(testing_support::Harness& h, engine::WebClient* client,
                     const std::function<bool()>& done, double seconds = 10,
                     double dt = testing_support::Harness::kFrame) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (client) client->Poll();
        h.Step(1, dt);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Holds a loopback TCP port bound but not listening: connections to it are
// refused, and no other socket (a client's own ephemeral port included,
// which could otherwise connect to itself) can take it while the service
// is "down". Release() frees it for the service to come back on.
class PortHolder {
public:
    explicit PortHolder(int port = 0);
    ~PortHolder() { Release(); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;
    int port() const { return port_; }
    void Release();

private:
    int fd_ = -1;
    int port_ = 0;
};

// The decoded value of form field `name` in an encoded body ("" if absent).
std::string FormField(const std::string& body, const std::string& name);

}  // namespace online_test
