#pragma once
// Shared set-up of the audio tests: a headless engine, the recording null
// device installed, a fresh settings store bound and the project's assets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AudioRecorder.h"
#include "engine/PlayerPrefs.h"
#include "engine/SettingsStore.h"
#include "tests/support/Harness.h"

namespace audio_test {

struct AudioFixture : ::testing::Test {
    engine::SettingsStore store;
    engine::AudioRecorder device;
    testing_support::Harness h;

    void SetUp() override {
        testing_support::UseProjectAssets();
        engine::PlayerPrefs::Bind(&store);
        engine::AudioDevice::Install(&device);
    }
    void TearDown() override {
        engine::AudioDevice::Install(nullptr);
        engine::PlayerPrefs::Bind(nullptr);
    }

    // The playing voices' clip paths, in start order.
    std::vector<std::string> PlayingPaths() const {
        std::vector<std::string> out;
        for (const auto& v : device.Playing())
            out.push_back(v.path);
        return out;
    }
    // The last voice started for `path`, or null.
    const engine::AudioRecorder::Voice* Last(const std::string& path) const {
        const engine::AudioRecorder::Voice* found = nullptr;
        for (const auto& v : device.voices())
            if (v.path == path) found = &v;
        return found;
    }
};

}  // namespace audio_test
