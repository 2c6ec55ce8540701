// The settings dialog: its toggles show and flip the persisted switches
// (tapped where the player taps them), the click plays before the flip,
// and the how-to-play button's handler is wired at the dialog's start.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Node.h"
#include "services/audio/AudioRig.h"
#include "services/audio/ButtonMusicToggle.h"
#include "services/audio/ButtonSoundToggle.h"
#include "services/audio/Music.h"
#include "services/audio/SettingToggle.h"
#include "services/audio/SettingsDialog.h"
#include "services/audio/SettingsDialogTemplate.h"
#include "services/audio/Sound.h"
#include "services/dialogs/DialogController.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

// Screen positions of the toggles: card-centred rows on the 1080x1920 screen.
constexpr engine::Vec2 kSoundToggle{540 + 200, 960 + 190};
constexpr engine::Vec2 kMusicToggle{540 + 200, 960 + 40};
constexpr engine::Vec2 kHowToPlay{540, 960 - 140};

struct SettingsDialogTest : audio_test::AudioFixture {
    DialogController* c = nullptr;

    void SetUp() override {
        AudioFixture::SetUp();
        AudioRig::Create(h.engine());
        engine::Node* n = h.engine().CreateNode("Dialogs");
        n->StretchToParent();
        c = n->AddComponent<DialogController>();
        SettingsDialogTemplate::Install(*c);
        h.Step();
        Music::instance->Play(Music::Type::Menu);
        h.Run(1);
    }
    Dialog* Open() {
        c->ShowDialog(DialogType::Settings);
        h.Run(0.5);
        return c->current;
    }
    engine::Node* Face(const char* toggle, const char* face) {
        return c->current->node()->Find(std::string("Card/") + toggle + "/" + face);
    }
};

TEST_F(SettingsDialogTest, TogglesFlipTheSwitchesAndShowThem) {
    Dialog* d = Open();
    ASSERT_NE(dynamic_cast<SettingsDialog*>(d), nullptr);
    EXPECT_TRUE(Face("SoundToggle", "On")->activeSelf());
    EXPECT_FALSE(Face("SoundToggle", "Off")->activeSelf());

    h.Tap(kSoundToggle);
    EXPECT_FALSE(Sound::IsEnabled());
    EXPECT_FALSE(Face("SoundToggle", "On")->activeSelf());
    EXPECT_TRUE(Face("SoundToggle", "Off")->activeSelf());
    // The click was played before the switch went off, so it was heard.
    ASSERT_NE(Last(AudioRig::kClick), nullptr);
    EXPECT_FLOAT_EQ(Last(AudioRig::kClick)->volume, 0);  // muted while still ringing
    EXPECT_EQ(device.voices().size(), 2u);               // the music and one click

    h.Tap(kMusicToggle);
    EXPECT_FALSE(Music::IsEnabled());
    EXPECT_FALSE(Last(AudioRig::kMenuMusic)->playing);

    // Reopened, the dialog shows the stored switches.
    c->CloseCurrentDialog();
    h.Run(0.5);
    Open();
    EXPECT_TRUE(Face("SoundToggle", "Off")->activeSelf());
    EXPECT_TRUE(Face("MusicToggle", "Off")->activeSelf());

    h.Tap(kSoundToggle);
    h.Tap(kMusicToggle);
    EXPECT_TRUE(Sound::IsEnabled());
    EXPECT_TRUE(Music::IsEnabled());
    h.Run(1);  // the music resumes after its change
    EXPECT_TRUE(Last(AudioRig::kMenuMusic)->playing);
}

TEST_F(SettingsDialogTest, HowToPlayIsWiredAtStartAndBackCloses) {
    Open();
    engine::LogCapture log;
    h.Tap(kHowToPlay);
    EXPECT_TRUE(log.Contains("how to Play"));
    h.Back();
    EXPECT_FALSE(c->IsDialogShowing());
}

TEST_F(SettingsDialogTest, SettingToggleFollowsItsToggle) {
    Open();
    auto* toggle = Face("SoundToggle", "On")->parent()->GetComponent<ButtonSoundToggle>();
    engine::Node* n = h.engine().CreateNode("Labels");
    auto* follower = n->AddComponent<UI::SettingToggle>();
    follower->onNode = n->AddChild("OnLabel");
    follower->offNode = n->AddChild("OffLabel");
    follower->toggle = toggle;
    h.Step();
    EXPECT_TRUE(follower->onNode->activeSelf());
    EXPECT_FALSE(follower->offNode->activeSelf());
    toggle->OnClick();
    EXPECT_FALSE(follower->onNode->activeSelf());
    EXPECT_TRUE(follower->offNode->activeSelf());
}

}  // namespace
