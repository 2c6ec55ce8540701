// HttpManager frame by frame over a scripted web client: what each tick
// reports, time-outs, callback order and the hidden instance's lifetime.

#include "online/http/HttpManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/support/FakeWebClient.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::FakeWebClient;
using testing_support::Harness;
using VelaPlugin::Http::HttpManager;
using VelaPlugin::Http::WWWForm;

// Records the callbacks of one request as "done:<error or null>" and
// "progress:<p>" lines.
struct Recorder {
    std::vector<std::string>* log;
    std::string tag;
    HttpManager::OnHttpResponse Done() {
        return [this](const std::optional<std::string>& e, engine::WebRequestPtr) {
            log->push_back(tag + "done:" + (e ? *e : "null"));
        };
    }
    HttpManager::OnProgress Progress() {
        return
            [this](float p) { log->push_back(tag + "progress:" + std::to_string(p).substr(0, 3)); };
    }
};

class HttpManagerTest : public ::testing::Test {
protected:
    Harness h_;
    FakeWebClient client_;
    std::vector<std::string> log_;
};

TEST_F(HttpManagerTest, ReportsProgressEveryFrameAndOnceMoreAfterCompletion) {
    Recorder rec{&log_, ""};
    HttpManager::SimpleGet("http://127.0.0.1/a", rec.Done(), rec.Progress());
    ASSERT_EQ(client_.started.size(), 1u);
    EXPECT_EQ(client_.started[0]->method(), "GET");
    EXPECT_TRUE(log_.empty());  // nothing before the first tick

    h_.Step();
    client_.started[0]->SetProgress(0.5f);
    h_.Step();
    client_.started[0]->Succeed("ok");
    h_.Step();
    h_.Step(3);
    EXPECT_EQ(log_, (std::vector<std::string>{"progress:0.0", "progress:0.5", "done:null",
                                              "progress:1.0"}));
    EXPECT_EQ(HttpManager::Ins()->OutstandingCount(), 0u);
}

TEST_F(HttpManagerTest, ErrorTextReachesOnDoneNeverNull) {
    Recorder rec{&log_, ""};
    WWWForm form;
    form.AddField("P", "{\"a\":1}");
    HttpManager::SimplePost("http://127.0.0.1/p", form, rec.Done());
    EXPECT_EQ(client_.started[0]->method(), "POST");
    EXPECT_EQ(client_.started[0]->body(), form.EncodeUrl());
    client_.started[0]->Fail("HTTP/1.1 500 Internal Server Error", 500);
    h_.Step();
    EXPECT_EQ(log_, (std::vector<std::string>{"done:HTTP/1.1 500 Internal Server Error"}));
}

TEST_F(HttpManagerTest, TimeOuts) {
    // Time-out in seconds, frame length, the frame in which the transfer
    // finishes (0 = never) and the expected done line with its frame.
    struct Case {
        float timeOut;
        int finishFrame;
        std::string expected;
    };
    const Case cases[] = {
        {20, 0, "20:done:TimeOut"},  // deadline reached on the 20th one-second frame
        {20, 20, "20:done:null"},    // finishing in the deadline frame wins
        {20, 19, "19:done:null"},
        {2.5f, 0, "3:done:TimeOut"},  // first frame at or past the deadline
        {0, 0, ""},                   // no time-out: waits forever
        {-1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeOut);
        Harness h;
        FakeWebClient client;
        std::vector<std::string> log;
        int frame = 0;
        int progressCalls = 0;
        HttpManager::Get(
            "http://127.0.0.1/slow",
            [&](const std::optional<std::string>& e, engine::WebRequestPtr) {
                log.push_back(std::to_string(frame) + ":done:" + (e ? *e : "null"));
            },
            [&](float) { ++progressCalls; }, c.timeOut);
        for (frame = 1; frame <= 100; ++frame) {
            if (frame == c.finishFrame) client.started[0]->Succeed("late");
            h.Step(1, 1.0);
        }
        EXPECT_EQ(log.empty() ? "" : log[0], c.expected);
        EXPECT_LE(log.size(), 1u);
        EXPECT_FALSE(client.started[0]->aborted());  // a time-out never cancels
        if (c.expected.empty()) {
            EXPECT_EQ(progressCalls, 100);
            EXPECT_EQ(HttpManager::Ins()->OutstandingCount(), 1u);
        }
    }
}

TEST_F(HttpManagerTest, CallbacksRunInStartOrderAndLaterStartsWaitAFrame) {
    Recorder a{&log_, "a."}, b{&log_, "b."}, c{&log_, "c."};
    HttpManager::SimpleGet("http://127.0.0.1/a", a.Done());
    HttpManager::SimpleGet("http://127.0.0.1/b", [&](const auto& e, auto www) {
        b.Done()(e, www);
        // Started from a callback: first examined in the next frame.
        HttpManager::SimpleGet("http://127.0.0.1/c", c.Done(), c.Progress());
    });
    HttpManager::SimpleGet("http://127.0.0.1/silent", nullptr, nullptr);
    client_.started[1]->Succeed("b");
    client_.started[0]->Succeed("a");
    client_.started[2]->Succeed("");
    h_.Step();
    EXPECT_EQ(log_, (std::vector<std::string>{"a.done:null", "b.done:null"}));
    EXPECT_EQ(HttpManager::Ins()->OutstandingCount(), 1u);  // only c; the silent one is dropped
    h_.Step();
    EXPECT_EQ(log_.back(), "c.progress:0.0");
}

TEST_F(HttpManagerTest, HiddenPersistentInstance) {
    HttpManager::SimpleGet("http://127.0.0.1/a", nullptr);
    HttpManager* first = HttpManager::Existing();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->node()->name(), "HttpManager(Auto)");
    EXPECT_EQ(first->node()->parent(), h_.engine().persistentRoot());

    // Survives a scene load.
    h_.engine().RegisterScene("Other", [](engine::Engine&, engine::Node*) {});
    h_.engine().LoadScene("Other");
    h_.Step();
    EXPECT_EQ(HttpManager::Existing(), first);

    // Destroyed: its requests are forgotten and the next call makes a new one.
    std::vector<std::string> log;
    Recorder rec{&log, ""};
    HttpManager::SimpleGet("http://127.0.0.1/b", rec.Done(), rec.Progress());
    h_.engine().Destroy(first->node());
    h_.Step();
    EXPECT_EQ(HttpManager::Existing(), nullptr);
    client_.started[1]->Succeed("x");
    h_.Step();
    HttpManager::SimpleGet("http://127.0.0.1/c", nullptr);
    ASSERT_NE(HttpManager::Existing(), nullptr);
    EXPECT_EQ(HttpManager::Existing()->OutstandingCount(), 1u);
    h_.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"progress:0.0"}));  // the one frame before the end
}

TEST(HttpManagerNoClient, FailsThroughOnDone) {
    Harness h;
    engine::WebClient::SetCurrent(nullptr);
    std::string got;
    HttpManager::SimpleGet("http://127.0.0.1/a",
                           [&](const auto& e, auto) { got = e.value_or("null"); });
    h.Step();
    EXPECT_EQ(got, HttpManager::NO_CLIENT_ERROR);
}

}  // namespace
