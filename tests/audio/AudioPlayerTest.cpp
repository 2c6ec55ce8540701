// UI::AudioPlayer and UI::AudioManager: the volume kept as a plain store
// float, when a player stays silent, music versus effect playback, and the
// music rules around a video advert.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "services/audio/AudioManager.h"
#include "services/audio/AudioPlayer.h"
#include "services/audio/AudioRig.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

// Players are built on the fixture's engine, and their effect is read back from the recording
// device's voices and the settings store. MakePlayer puts an audio source and a player on one
// node; the loop flag decides whether a later Play replaces the track or layers a sound, and
// players given the same key share one stored volume.
struct AudioPlayerTest : audio_test::AudioFixture {
    UI::AudioPlayer* MakePlayer(bool loop, const char* key = "Vol") {
        engine::Node* n = h.engine().CreateNode("Player");
        n->AddComponent<engine::AudioSource>()->loop = loop;
        return n->AddComponent<UI::AudioPlayer>(key);
    }
};

TEST_F(AudioPlayerTest, VolumeIsAStoreFloatReadAtCreation) {
    auto* fresh = MakePlayer(false);
    EXPECT_FLOAT_EQ(fresh->Vol(), 1);  // default when absent
    // Creating a player and reading its default volume must not write the key.
    EXPECT_FALSE(store.HasKey("Vol"));
    fresh->Vol(0.25f);
    ASSERT_TRUE(store.HasKey("Vol"));
    // Looks at the stored variant itself, which pins the type as well as the value.
    EXPECT_TRUE(std::holds_alternative<float>(store.Entries().at("Vol")));
    EXPECT_FLOAT_EQ(store.GetFloat("Vol"), 0.25f);
    EXPECT_FLOAT_EQ(fresh->Source()->volume(), 0.25f);

    // Another player on the same key starts at the stored volume; one on
    // its own key is independent.
    auto* later = MakePlayer(false);
    EXPECT_FLOAT_EQ(later->Vol(), 0.25f);
    EXPECT_FLOAT_EQ(later->Source()->volume(), 0.25f);
    later->Play(std::string(AudioRig::kClick));
    // The volume counts once: 0.25 applied both by the player and by its source would give 0.0625.
    EXPECT_FLOAT_EQ(Last(AudioRig::kClick)->volume, 0.25f);
    EXPECT_FLOAT_EQ(MakePlayer(false, "VoiceVol")->Vol(), 1);
}

TEST_F(AudioPlayerTest, SilentAtVolumeZeroOrForAMissingClip) {
    // Set before the player is made, because the volume is read at creation; the second half makes
    // a new player for the same reason.
    store.SetFloat("Vol", 0);
    MakePlayer(false)->Play(std::string(AudioRig::kClick));
    EXPECT_TRUE(device.voices().empty());
    store.SetFloat("Vol", 1);
    engine::LogCapture log;
    MakePlayer(false)->Play(std::string("Audio/btndown"));
    EXPECT_TRUE(device.voices().empty());
    EXPECT_TRUE(log.Contains("Audio/btndown.wav"));
}

TEST_F(AudioPlayerTest, LoopingSourceSwapsTheTrackOtherSourcesLayerEffects) {
    auto* music = MakePlayer(true);
    music->Play(std::string(AudioRig::kMainMusic[0]));
    music->Play(std::string(AudioRig::kMainMusic[1]));
    EXPECT_EQ(PlayingPaths(), std::vector<std::string>{AudioRig::kMainMusic[1]});
    EXPECT_TRUE(Last(AudioRig::kMainMusic[1])->loop);

    // The looping track is still playing; left in the record, it would make three voices instead
    // of the two clicks.
    device.Clear();
    auto* sfx = MakePlayer(false);
    sfx->Play(std::string(AudioRig::kClick));
    sfx->Play(std::string(AudioRig::kClick));
    EXPECT_EQ(device.Playing().size(), 2u);
    EXPECT_FALSE(device.Playing()[0].loop);
}

TEST_F(AudioPlayerTest, VideoAdvertSilencesMusicOnlyWhenItWasAtFullVolume) {
    struct Case {
        float before;
        bool musicIsOn;
        float during;
        float after;
        bool restarted;
    };
    // Only the row at 1.0 changes: 1.0 drops to 0 during the advert, then returns to 1.0 with a
    // track playing. At 0.5 the volume stays 0.5 throughout and nothing is started.
    const Case cases[] = {
        {1.0f, true, 0.0f, 1.0f, true},
        {0.5f, false, 0.5f, 0.5f, false},
        {0.0f, false, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // Removes the volume the previous row left behind, and must come before the manager is
        // added, since its players read their volumes when created.
        store.DeleteAll();
        store.SetFloat(UI::AudioManager::kMusicVolKey, c.before);
        engine::Node* n = h.engine().CreateNode("AudioManager");
        auto* m = n->AddComponent<UI::AudioManager>();
        m->MusicList = {AudioRig::kMainMusic[0], AudioRig::kMainMusic[2]};
        // Empties the record so that the count below covers only voices started by the two advert
        // calls.
        device.Clear();

        m->VideoPlayStart();
        EXPECT_EQ(m->musicIsOn, c.musicIsOn);
        EXPECT_FLOAT_EQ(m->MusicPlayer->Vol(), c.during);
        EXPECT_FLOAT_EQ(store.GetFloat(UI::AudioManager::kMusicVolKey), c.during);
        m->VideoPlayCancel();
        EXPECT_FLOAT_EQ(store.GetFloat(UI::AudioManager::kMusicVolKey), c.after);
        auto playing = PlayingPaths();
        EXPECT_EQ(playing.size(), c.restarted ? 1u : 0u);
        // Either entry of the list is accepted, so the test does not depend on which track is
        // picked.
        if (c.restarted) {
            EXPECT_NE(std::find(m->MusicList.begin(), m->MusicList.end(), playing[0]),
                      m->MusicList.end());
        }
        // Effects keep their own volume key.
        EXPECT_FLOAT_EQ(m->SfxPlayer->Vol(), 1);
        h.engine().Destroy(n);
        h.Step();
    }
}

}  // namespace
