#pragma once
// Shared pieces of the client tests: a scripted native
// platform whose plug-in records calls and is answered by the test, and a
// fixture that gives every test a fresh engine, settings and class-wide
// bridge state.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/native/NativeModule.h"
#include "engine/Log.h"
#include "engine/NativeCallbackProxy.h"
#include "engine/NativePlatform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "tests/support/Harness.h"
#include "tests/support/ScratchDir.h"

namespace client_test {

// A plug-in that records every bridge call and keeps the callback proxy
// it is given; subclasses give the answers.
class RecordingPlugin : public VelaPlugin::NativeObject {
public:
    struct Record {
        std::string method;
        VelaPlugin::NativeArgs args;
        std::string Str(size_t i) const { return std::get<std::string>(args.at(i)); }
        int32_t Int(size_t i) const { return std::get<int32_t>(args.at(i)); }
        int64_t Long(size_t i) const { return std::get<int64_t>(args.at(i)); }
        bool Bool(size_t i) const { return std::get<bool>(args.at(i)); }
    };
    std::vector<Record> calls;
    std::shared_ptr<VelaPlugin::NativeCallbackProxy> proxy;

    int Count(const std::string& method) const {
        int n = 0;
        for (auto& c : calls)
            n += c.method == method;
        return n;
    }
    const Record* Last(const std::string& method) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->method == method) return &*it;
        return nullptr;
    }

protected:
    void Note(const std::string& method, const VelaPlugin::NativeArgs& args) {
        calls.push_back({method, args});
        if (method == "setCallback")
            proxy = std::get<std::shared_ptr<VelaPlugin::NativeCallbackProxy>>(args.at(0));
    }
};

// A plug-in whose answers the test gives; string results come from
// `strings`.
class ScriptedPlugin : public RecordingPlugin {
public:
    std::map<std::string, std::string> strings;

    VelaPlugin::NativeResult Call(const std::string& method, const VelaPlugin::NativeArgs& args,
                                  VelaPlugin::NativeType result) override {
        Note(method, args);
        if (result == VelaPlugin::NativeType::String) return strings[method];
        if (result == VelaPlugin::NativeType::Bool) return false;
        return {};
    }
    int32_t InitId() const { return std::get<int32_t>(Last("init")->args.at(0)); }
};

class ScriptedPlatform : public VelaPlugin::NativePlatform {
public:
    std::shared_ptr<ScriptedPlugin> plugin = std::make_shared<ScriptedPlugin>();
    std::string deviceUniqueIdentifier = "engine-device-id";

    std::shared_ptr<VelaPlugin::NativeObject> CallStatic(const std::string& className,
                                                         const std::string& method) override {
        EXPECT_EQ(className, "com.lumora.NativePluginBase");
        EXPECT_EQ(method, "ins");
        return plugin;
    }
    std::string DeviceUniqueIdentifier() override { return deviceUniqueIdentifier; }
};

// Fresh engine, game data of the repository, empty settings, no bridge
// state left from another test.
class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        testing_support::UseProjectAssets();
        engine::Resources::SetDataDir(data.Path());
        engine::PlayerPrefs::DeleteAll();
        VelaPlugin::VelaGameCenter::ResetForTests();
        VelaPlugin::NativeModule::ResetForTests();
    }
    void TearDown() override {
        VelaPlugin::VelaGameCenter::ResetForTests();
        VelaPlugin::NativeModule::ResetForTests();
        VelaPlugin::NativePlatform::Install(nullptr);
        engine::Resources::SetDataDir({});
        engine::Log::SetStderr(true);
    }

    std::shared_ptr<ScriptedPlatform> InstallScripted() {
        auto p = std::make_shared<ScriptedPlatform>();
        VelaPlugin::NativePlatform::Install(p);
        return p;
    }

    testing_support::ScratchDir data;
    testing_support::Harness harness;
};

}  // namespace client_test
