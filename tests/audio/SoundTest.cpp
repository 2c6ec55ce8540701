// Sound: the persisted effect switch, muting through the source, the
// volume rules of the jingles and the second (unswitched) source.
#include <gtest/gtest.h>

#include "engine/AudioSource.h"
#include "services/audio/AudioRig.h"
#include "services/audio/Sound.h"
#include "services/prefs/CPrefs.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

struct SoundTest : audio_test::AudioFixture {
    Sound* sound = nullptr;
    void SetUp() override {
        AudioFixture::SetUp();
        AudioRig::Create(h.engine());
        h.Step();  // Start applies the switch
        sound = Sound::instance;
        ASSERT_NE(sound, nullptr);
    }
};

TEST_F(SoundTest, FreshInstallationPlaysEffectsAtFullVolume) {
    EXPECT_TRUE(Sound::IsEnabled());
    EXPECT_FALSE(CPrefs::HasKey("sound_enabled"));
    sound->PlayButton();
    sound->PlayButton(Sound::Button::Hint);
    auto* click = Last(AudioRig::kClick);
    auto* hint = Last(AudioRig::kHint);
    ASSERT_TRUE(click && hint);
    EXPECT_FLOAT_EQ(click->volume, 1);
    EXPECT_FLOAT_EQ(hint->volume, 1);
    EXPECT_FALSE(click->loop);
}

TEST_F(SoundTest, SwitchPersistsAndMutesRunningAndLaterEffects) {
    sound->Play(Sound::Others::Match, 1);
    Sound::SetEnabled(false);
    // Stored encrypted under its key, read back as off.
    ASSERT_TRUE(CPrefs::HasKey("sound_enabled"));
    EXPECT_NE(store.GetString("sound_enabled"), "0");
    EXPECT_FALSE(Sound::IsEnabled());
    EXPECT_TRUE(Sound::IsMuted());
    EXPECT_FLOAT_EQ(Last(AudioRig::kMatch)->volume, 0);  // the running jingle falls silent
    sound->Play(Sound::Others::Win, 1);
    EXPECT_FLOAT_EQ(Last(AudioRig::kWin)->volume, 0);

    // A new player (next launch) starts muted from the stored switch.
    engine::Node* rig = h.engine().persistentRoot()->Find("Audio");
    h.engine().Destroy(rig);
    h.Step();
    AudioRig::Create(h.engine());
    h.Step();
    Sound::instance->PlayButton();
    EXPECT_FLOAT_EQ(Last(AudioRig::kClick)->volume, 0);

    Sound::SetEnabled(true);
    Sound::instance->PlayButton();
    EXPECT_FLOAT_EQ(Last(AudioRig::kClick)->volume, 1);
}

TEST_F(SoundTest, JingleVolumeStaysOnTheSourceAndTheLoopSourceIgnoresTheSwitch) {
    sound->Play(Sound::Others::Match, 0.5f);
    EXPECT_FLOAT_EQ(Last(AudioRig::kMatch)->volume, 0.5f);
    sound->PlayButton();  // "full volume" is the source's own volume
    EXPECT_FLOAT_EQ(Last(AudioRig::kClick)->volume, 0.5f);

    Sound::SetEnabled(false);
    sound->PlayLooping(Sound::Others::Win, 0.7f);
    EXPECT_FLOAT_EQ(Last(AudioRig::kWin)->volume, 0.7f);
    sound->StopLooping();
    EXPECT_FALSE(Last(AudioRig::kWin)->playing);
    EXPECT_TRUE(Last(AudioRig::kMatch)->playing);  // the effect source is untouched
}

TEST_F(SoundTest, PlayingAnotherSourceHonoursTheSwitch) {
    engine::Node* n = h.engine().CreateNode("Jukebox");
    auto* other = n->AddComponent<engine::AudioSource>();
    other->clip = engine::AudioDevice::Current().LoadClip(AudioRig::kWin);
    Sound::SetEnabled(false);
    sound->Play(other);
    EXPECT_FALSE(other->isPlaying());
    Sound::SetEnabled(true);
    sound->Play(other);
    EXPECT_TRUE(other->isPlaying());
}

}  // namespace
