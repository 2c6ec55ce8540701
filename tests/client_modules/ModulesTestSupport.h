#pragma once
// Shared pieces of the client-module tests: a fake plug-in that records
// every bridge call (optionally into a trace shared with the analytics
// sink), answers the init request at once and gives scripted results; a
// recording analytics sink; and a fixture with a fresh engine, settings,
// data folder and class-wide state, that boots a real client over them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "client/notification/NotificationTime.h"
#include "engine/AnalyticsSink.h"
#include "engine/Log.h"
#include "engine/NativeCallbackProxy.h"
#include "engine/NativeError.h"
#include "engine/NativePlatform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/Harness.h"

namespace modules_test {

using Trace = std::vector<std::string>;


class FakePlugin : public client_test::RecordingPlugin {
public:
    // Results of String and Bool methods.
    std::map<std::string, std::string> strings{{"getDeviceID", "device-42"},
                                               {"getTDAppID", "td-key"},
                                               {"getChannelName", "channel-a"},
                                               {"getPkgType", "pkg-a"},
                                               {"getDeviceInfo", R"({"model":"fake"})"}};
    std::map<std::string, bool> bools;
    // The init request is answered inside the call with this content, or
    // left waiting when empty.
    std::optional<std::string> initAnswer = std::string(R"({"Config":{"TypeName":"fakepay"}})");
    // Methods that fail as a missing plug-in method would.
    std::set<std::string> failing;
    // Shared ordered trace ("plugin:<method>"), when set.
    Trace* trace = nullptr;

    VelaPlugin::NativeResult Call(const std::string& method, const VelaPlugin::NativeArgs& args,
                                  VelaPlugin::NativeType result) override {
        Note(method, args);
        if (trace) trace->push_back("plugin:" + method);
        if (failing.count(method))
            throw VelaPlugin::NativeError("fake plug-in: " + method + " failed");
        if (method == "init" && initAnswer)
            proxy->onCallback(std::get<int32_t>(args.at(0)), *initAnswer);
        if (result == VelaPlugin::NativeType::String) return strings[method];
        if (result == VelaPlugin::NativeType::Bool) return bools[method];
        return {};
    }

    // The methods called, in order, without the ones named in `skip`.
    std::vector<std::string> Methods(const std::set<std::string>& skip = {}) const {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (!skip.count(c.method)) out.push_back(c.method);
        return out;
    }
    void Answer(int32_t id, const std::string& content) { proxy->onCallback(id, content); }
};

class FakePlatform : public VelaPlugin::NativePlatform {
public:
    std::shared_ptr<FakePlugin> plugin = std::make_shared<FakePlugin>();
    std::shared_ptr<VelaPlugin::NativeObject> CallStatic(const std::string&,
                                                         const std::string&) override {
        return plugin;
    }
    std::string DeviceUniqueIdentifier() override { return "engine-device"; }
};

class RecordingSink : public engine::AnalyticsSink {
public:
    struct Record {
        std::string kind;  // "start", "end", "account", "event"
        std::string a, b;  // key/channel, id/name, event id
        std::optional<Params> params;
    };
    std::vector<Record> calls;
    Trace* trace = nullptr;

    void StartSession(const std::string& appKey, const std::string& channel) override {
        Add({"start", appKey, channel, std::nullopt});
    }
    void EndSession() override { Add({"end", "", "", std::nullopt}); }
    void SetAccount(const std::string& id, const std::string& name) override {
        Add({"account", id, name, std::nullopt});
    }
    void Event(const std::string& id, const std::optional<Params>& params) override {
        Add({"event", id, "", params});
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& c : calls)
            n += c.kind == kind;
        return n;
    }

private:
    void Add(Record r) {
        if (trace) trace->push_back("sdk:" + r.kind);
        calls.push_back(std::move(r));
    }
};

// The client fixture's fresh engine, settings, game data (the packaged
// Config.json) and empty data folder, with the fake plug-in and the
// recording sink installed; nothing class-wide left from another test.
class ModulesFixture : public client_test::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        VelaPlugin::NativePlatform::Install(platform);
        engine::AnalyticsSink::SetCurrent(sink);
        VelaPlugin::NotificationTime::Now = nullptr;
    }
    void TearDown() override {
        VelaPlugin::NotificationTime::Now = nullptr;
        engine::AnalyticsSink::SetCurrent(nullptr);
        ClientFixture::TearDown();
    }

    // A client booted over the fake plug-in (Inited at once unless the
    // init answer is withheld).
    VelaPlugin::Client* Boot(std::function<void()> cb = nullptr) {
        VelaPlugin::Client* c = VelaPlugin::Client::Create();
        c->Init(std::move(cb));
        return c;
    }
    FakePlugin& plugin() { return *platform->plugin; }

    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

}  // namespace modules_test
