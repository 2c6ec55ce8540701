// The audio device contract shared by every back end: clips by assets path,
// missing files reported once and silent, and audio sources that apply
// volume and mute to everything they play and stop it when destroyed.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "services/audio/AudioRig.h"
#include "services/audio/Music.h"
#include "services/audio/Sound.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace {

using audio_test::AudioFixture;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(AudioFixture, ClipsAreCachedPerPathAndAnExtensionIsOptional) {
    auto clip = device.LoadClip("sounds/click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, device.LoadClip("sounds/click"));
    EXPECT_NE(device.LoadClip("sounds/click.wav"), nullptr);
}

TEST_F(AudioFixture, MissingSoundsAreReportedOnceWithTheirPathsAndPlaySilence) {
    const testing_support::ScratchDir scratch("wc-no-sounds");
    const std::filesystem::path& empty = scratch.Path();
    // The preference keys stay; only the sounds are gone.
    scratch.Write("keys/PrefsSalt.json", *engine::Resources::ReadText("keys/PrefsSalt.json"));
    engine::Resources::SetAssetsRoot(empty);
    engine::LogCapture log;

    // The whole rig comes up without a single sound file.
    AudioRig::Create(h.engine());
    h.Step();
    // Named by their path in the assets and the source they are missing from.
    const std::string in = " (folder " + empty.string() + ")";
    const std::string missing = "sounds/match.wav" + in;
    EXPECT_EQ(Count(log.Text(), missing), 1u);
    EXPECT_EQ(Count(log.Text(), "sounds/music_main_2.wav" + in), 1u);

    // Playing them is silent and never reports them again.
    Sound::instance->Play(Sound::Others::Match, 1);
    Sound::instance->PlayButton();
    Music::instance->Play(Music::Type::Menu);
    h.Run(1);
    EXPECT_TRUE(device.voices().empty());
    EXPECT_FALSE(Music::instance->changing());
    EXPECT_EQ(device.LoadClip(AudioRig::kMatch), nullptr);
    EXPECT_EQ(Count(log.Text(), missing), 1u);
    EXPECT_NE(log.Text().find("missing sound file"), std::string::npos);
}

TEST_F(AudioFixture, SourceVolumeAndMuteReachEveryVoiceAndDestructionStopsThem) {
    engine::Node* n = h.engine().CreateNode("Source");
    auto* s = n->AddComponent<engine::AudioSource>();
    s->loop = true;
    s->clip = device.LoadClip(AudioRig::kMenuMusic);
    s->SetVolume(0.5f);
    s->Play();
    s->PlayOneShot(device.LoadClip(AudioRig::kClick), 0.5f);
    EXPECT_FLOAT_EQ(Last(AudioRig::kMenuMusic)->volume, 0.5f);
    EXPECT_FLOAT_EQ(Last(AudioRig::kClick)->volume, 0.25f);
    s->SetMute(true);
    EXPECT_FLOAT_EQ(Last(AudioRig::kMenuMusic)->volume, 0);
    EXPECT_FLOAT_EQ(Last(AudioRig::kClick)->volume, 0);
    s->SetMute(false);
    s->SetVolume(2);  // clamped
    EXPECT_FLOAT_EQ(Last(AudioRig::kClick)->volume, 0.5f);
    EXPECT_TRUE(s->isPlaying());
    h.engine().Destroy(n);
    h.Step();
    EXPECT_TRUE(device.Playing().empty());
}

TEST_F(AudioFixture, ALongRunKeepsTheRecordSmallAndTheMusic) {
    engine::Node* n = h.engine().CreateNode("Source");
    auto* s = n->AddComponent<engine::AudioSource>();
    s->loop = true;
    s->clip = device.LoadClip(AudioRig::kMenuMusic);
    s->Play();
    auto click = device.LoadClip(AudioRig::kClick);
    for (int i = 0; i < 3000; ++i)
        s->PlayOneShot(click);
    EXPECT_LE(device.voices().size(), engine::AudioRecorder::kKeptVoices);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(device.voices().front().path, AudioRig::kMenuMusic);
}

}  // namespace
