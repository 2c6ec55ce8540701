// The SDL_mixer device on SDL's dummy output (no sound card needed): the
// committed sounds are well-formed small WAV files that decode and play,
// voices follow volume and stop, and an undecodable file is reported once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlContext.h"
#include "services/audio/AudioRig.h"
#include "tests/support/Harness.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Reads an unsigned little-endian number of up to 4 bytes, starting from its highest byte. The
// bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100. The cast to uint8_t matters where char is
// signed: AC would otherwise widen to a negative number and set all the higher bits. The caller
// must make sure that the bytes exist.
uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

struct SdlAudioTest : ::testing::Test {
    // SDL looks at this variable when its audio starts, so it is set before the first test. The
    // last argument replaces a value already in the environment.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override { testing_support::UseProjectAssets(); }
};

TEST_F(SdlAudioTest, CommittedSoundsAreSmallMono16BitPcm) {
    struct Expect {
        const char* path;
        uint32_t rate;
    };
    const Expect files[] = {
        {AudioRig::kClick, 44100},        {AudioRig::kHint, 44100},
        {AudioRig::kMatch, 44100},        {AudioRig::kWin, 44100},
        {AudioRig::kMenuMusic, 11025},    {AudioRig::kMainMusic[0], 11025},
        {AudioRig::kMainMusic[1], 11025}, {AudioRig::kMainMusic[2], 11025},
    };
    size_t total = 0;
    for (const Expect& e : files) {
        SCOPED_TRACE(e.path);
        auto bytes = engine::Resources::ReadText(e.path);
        ASSERT_TRUE(bytes);
        // Must stop the test on failure: the reads below reach byte 43, and the unsigned size
        // minus 44 would wrap around for a shorter file.
        ASSERT_GT(bytes->size(), 44u);
        EXPECT_EQ(bytes->substr(0, 4), "RIFF");
        // Two adjacent tags are checked at once. With the format chunk first, the fixed offsets
        // used below are the right ones.
        EXPECT_EQ(bytes->substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(Le(*bytes, 20, 2), 1u);  // PCM
        EXPECT_EQ(Le(*bytes, 22, 2), 1u);  // mono
        EXPECT_EQ(Le(*bytes, 24, 4), e.rate);
        EXPECT_EQ(Le(*bytes, 34, 2), 16u);  // bits
        // The sample data has to fill the rest of the file exactly, so no further chunk may follow
        // it.
        EXPECT_EQ(Le(*bytes, 40, 4), bytes->size() - 44);
        total += bytes->size();
    }
    EXPECT_LT(total, 700u * 1024);
}

TEST_F(SdlAudioTest, PlaysStopsAndReportsBadFilesOnce) {
    // Declared before the device so that it is destroyed after it.
    platform::SdlContext sdl(platform::SdlContext::Mode::Headless, true);
    ASSERT_TRUE(sdl.Ok());
    platform::SdlAudio audio;
    ASSERT_TRUE(audio.Open());

    // Every committed sound decodes.
    for (const char* p :
         {AudioRig::kClick, AudioRig::kHint, AudioRig::kMatch, AudioRig::kWin, AudioRig::kMenuMusic,
          AudioRig::kMainMusic[0], AudioRig::kMainMusic[1], AudioRig::kMainMusic[2]})
        EXPECT_NE(audio.LoadClip(p), nullptr) << p;

    auto music = audio.LoadClip(AudioRig::kMenuMusic);
    engine::VoiceId loop = audio.Play(*music, 0.5f, true);
    engine::VoiceId once = audio.Play(*audio.LoadClip(AudioRig::kClick), 1, false);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_NE(loop, once);
    EXPECT_TRUE(audio.IsPlaying(loop));
    audio.SetVolume(loop, 0.2f);
    audio.Stop(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    audio.StopAll();
    EXPECT_FALSE(audio.IsPlaying(once));

    // A file that is not a WAV: reported with its path once, then silence.
    const testing_support::ScratchDir scratch("wc-bad-sounds");
    const fs::path& dir = scratch.Path();
    scratch.Write("broken.wav", "not a sound");
    engine::Resources::SetAssetsRoot(dir);
    engine::LogCapture log;
    EXPECT_EQ(audio.LoadClip("broken.wav"), nullptr);
    EXPECT_EQ(audio.LoadClip("broken.wav"), nullptr);
    const std::string shown = "broken.wav (folder " + dir.string() + ")";
    EXPECT_TRUE(log.Contains(shown));
    // The first and the last occurrence being the same means there is exactly one. This needs the
    // check above, since both searches would also agree if the text were missing.
    EXPECT_EQ(log.Text().find(shown), log.Text().rfind(shown));
}

}  // namespace
