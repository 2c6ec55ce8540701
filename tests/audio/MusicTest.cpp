// Music: the track change with its stepped fade-out, the persisted switch,
// and when Play does nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/AudioSource.h"
#include "services/audio/AudioRig.h"
#include "services/audio/Music.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

using Type = Music::Type;

struct MusicTest : audio_test::AudioFixture {
    Music* music = nullptr;
    // The base set-up must come first: it installs the recording device and binds the settings
    // store that the rig then works with. Music::instance is read only after one frame has run.
    void SetUp() override {
        AudioFixture::SetUp();
        AudioRig::Create(h.engine());
        h.Step();
        music = Music::instance;
        ASSERT_NE(music, nullptr);
    }
    // Runs frames until the change is over; returns the seconds it took.
    double Finish() {
        double t = 0;
        // The limit of 5 seconds ends the loop if a change never finishes, so the test fails on
        // its later checks instead of hanging.
        while (music->changing() && t < 5) {
            h.Step();
            t += testing_support::Harness::kFrame;
        }
        return t;
    }
    size_t VoicesOf(const char* path) const {
        // Counts stopped voices as well as playing ones, so 0 means that the clip was never
        // started and 1 that it was never restarted.
        size_t n = 0;
        for (const auto& v : device.voices())
            n += v.path == path;
        return n;
    }
};

TEST_F(MusicTest, TrackChangeFadesTheOldTrackInFiveStepsThenStartsTheNew) {
    EXPECT_TRUE(Music::IsEnabled());  // fresh installation
    music->Play(Type::Menu);
    Finish();
    ASSERT_EQ(PlayingPaths(), std::vector<std::string>{AudioRig::kMenuMusic});
    EXPECT_TRUE(Last(AudioRig::kMenuMusic)->loop);

    music->Play(Type::Main_1);
    // The old track's volume, sampled every frame, steps down by 0.2.
    std::vector<float> levels;
    double t = 0;
    while (music->changing() && t < 5) {
        float v = Last(AudioRig::kMenuMusic)->volume;
        // A level is recorded only when it differs from the last one, so the many frames between
        // two steps give one entry. The first sample is taken before any frame runs and is already
        // 0.8, because Play makes the first step itself. The full list is 0.8, 0.6, 0.4, 0.2, 0.
        if (levels.empty() || std::abs(levels.back() - v) > 1e-4f) levels.push_back(v);
        h.Step();
        t += testing_support::Harness::kFrame;
    }
    ASSERT_EQ(levels.size(), 5u);
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR(levels[i], 0.8f - 0.2f * i, 1e-4f);
    // Five steps of 0.1 seconds make 0.5. The small tolerance absorbs the rounding from adding up
    // frame lengths.
    EXPECT_GE(t, 0.5 - 1e-9);
    EXPECT_LT(t, 0.6);
    EXPECT_EQ(music->currentType, Type::Main_1);
    EXPECT_EQ(PlayingPaths(), std::vector<std::string>{AudioRig::kMainMusic[1]});
    EXPECT_FLOAT_EQ(Last(AudioRig::kMainMusic[1])->volume, 1);
}

TEST_F(MusicTest, PlayDoesNothingForNoneOrTheTrackAlreadyPlaying) {
    music->Play(Type::None);
    EXPECT_FALSE(music->changing());
    music->Play(Type::Main_1);
    Finish();
    music->Play(Type::Main_1);
    EXPECT_FALSE(music->changing());
    EXPECT_EQ(VoicesOf(AudioRig::kMainMusic[1]), 1u);
}

TEST_F(MusicTest, SwitchOffStopsAtOnceAndOnRunsTheWholeChangeFromTheStart) {
    music->Play(Type::Main_0);
    Finish();
    Music::SetEnabled(false, true);
    // No frame runs between the switch and this check, so the voice has to stop inside SetEnabled,
    // without a fade.
    EXPECT_TRUE(device.Playing().empty());
    EXPECT_FALSE(Music::IsEnabled());

    // While off, a change still swaps the clip but starts nothing.
    music->Play(Type::Main_2);
    Finish();
    EXPECT_EQ(music->currentType, Type::Main_2);
    EXPECT_TRUE(device.Playing().empty());

    // Storing without updating leaves the player alone.
    Music::SetEnabled(true, false);
    EXPECT_FALSE(music->changing());
    EXPECT_TRUE(device.Playing().empty());

    Music::SetEnabled(true, true);
    EXPECT_TRUE(music->changing());
    EXPECT_NEAR(Finish(), 0.5, 0.1);  // five fade steps over silence
    EXPECT_EQ(PlayingPaths(), std::vector<std::string>{AudioRig::kMainMusic[2]});
    EXPECT_EQ(VoicesOf(AudioRig::kMainMusic[2]), 1u);
}

TEST_F(MusicTest, ANewChangeReplacesOneStillFading) {
    music->Play(Type::Menu);
    Finish();
    music->Play(Type::Main_0);
    // This is half of the 0.5 second fade, so Main_0 is still waiting for its turn. A clip is
    // started only after the last step, which is why Main_0 never gets a voice.
    h.Run(0.25);
    music->Play(Type::Main_2);
    Finish();
    EXPECT_EQ(VoicesOf(AudioRig::kMainMusic[0]), 0u);
    EXPECT_EQ(PlayingPaths(), std::vector<std::string>{AudioRig::kMainMusic[2]});
}

}  // namespace
