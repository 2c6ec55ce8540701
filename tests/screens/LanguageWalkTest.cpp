// Every screen, dialog and sign-in panel in every language: no text looks up a key its
// table lacks, every character of every text (shown or waiting in a hidden
// node) is drawn by a face the game ships, and the Chinese screens show
// Chinese.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <set>

#include "client/login/TarnPassUI.h"
#include "engine/Node.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "game/scene/Scenes.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/TextLayout.h"
#include "services/dialogs/DialogController.h"
#include "tests/screens/ScreenFlow.h"
#include "ui/lang/Texts.h"

namespace {

using platform::TextLayout;
using VelaPlugin::TarnPassUI;

// Runs once per language code given in the instantiation at the end. `store` is declared before
// `flow` because the flow is built on it and must be destroyed first.
struct LanguageWalkTest : ::testing::TestWithParam<std::string> {
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};
    platform::FontCache fonts;
    // Gaps are collected here instead of failing on the spot, so one walk reports them all. Being
    // a set, it lists a character repeated within one text at one place once.
    std::set<std::string> lacking;  // "text: U+XXXX"
    int cjkCharacters = 0;

    void SetUp() override {
        if (!TTF_WasInit()) {
            ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        }
        // The language is set before the test body boots the flow, so every screen it opens is
        // built in it. Keys noted as missing by earlier tests are then dropped, so the final check
        // counts this walk alone.
        ASSERT_TRUE(Texts::Use(GetParam()));
        Texts::ClearMissing();
    }
    // The language is static state shared by the whole test program; without this, later tests
    // would start in the last one walked.
    void TearDown() override { Texts::Use(Texts::ENGLISH); }

    // Every text of the scene and of the layers that outlive scenes (the
    // start screen's stack, its overlays and tips), active or not.
    std::vector<engine::Text*> AllTexts() {
        std::vector<engine::Text*> texts, kept;
        flow.engine().root()->GetComponentsInChildren(texts, true);
        flow.engine().persistentRoot()->GetComponentsInChildren(kept, true);
        texts.insert(texts.end(), kept.begin(), kept.end());
        return texts;
    }

    // Whether some text reads `text`.
    bool Shows(const std::string& text) {
        // Compares the whole string, and a match in a hidden node counts too.
        const std::vector<engine::Text*> texts = AllTexts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const engine::Text* t) { return t->text == text; });
    }

    // Every text, active or not.
    void CheckTexts(const std::string& where) {
        const std::vector<engine::Text*> texts = AllTexts();
        // Guards against a walk that passes because it found nothing to check. A failed ASSERT
        // leaves only this helper, so the test goes on to the next screen.
        ASSERT_FALSE(texts.empty()) << where;
        for (const engine::Text* t : texts) {
            const std::string& s = t->text;
            // The loop has no step of its own: NextCodePoint moves `i` past the character it
            // decodes. "开始" is six bytes of UTF-8 but takes two rounds.
            for (size_t i = 0; i < s.size();) {
                const uint32_t cp = TextLayout::NextCodePoint(s, i);
                if (cp == '\n' || cp == ' ' || cp == '\t') continue;
                // Counts occurrences, not distinct characters, and counts a text again at each
                // place where it is checked.
                if (TextLayout::IsCjk(cp)) ++cjkCharacters;
                // The cast drops the fraction, so a size of 0.6 would become 0; the lower bound
                // keeps it at 1.
                const int size = std::max(1, static_cast<int>(t->style.size));
                TTF_Font* face = fonts.FaceFor(t->style.font, size, cp);
                // Having a face is not enough: the face is asked for the glyph itself, and no face
                // at all is recorded as a gap in the same way.
                if (!face || !TTF_GlyphIsProvided32(face, cp)) {
                    char code[16];
                    std::snprintf(code, sizeof code, "U+%04X", cp);
                    lacking.insert(where + " \"" + s + "\": " + code);
                }
            }
        }
    }
};

TEST_P(LanguageWalkTest, EveryScreenAndDialogHasItsTextsAndTheirGlyphs) {
    flow.Boot();
    flow.harness().Step(3);
    CheckTexts("start screen");
    ASSERT_TRUE(flow.WaitForHome());
    CheckTexts("home");

    // The account sign-in panels, over the start screen's stack.
    ASSERT_NE(TarnPassUI::Show("walk", [](auto) {}), nullptr);
    TarnPassUI* signIn = TarnPassUI::Ins;
    ASSERT_NE(signIn, nullptr);
    // Pointers to member functions, so that each panel goes through the same steps: open, 0.6
    // seconds of frames, check.
    for (auto show :
         {&TarnPassUI::ShowLogin, &TarnPassUI::ShowRegister, &TarnPassUI::ShowFindPassword}) {
        (signIn->*show)();
        flow.harness().Run(0.6);
        CheckTexts("sign-in panel " + std::to_string(static_cast<int>(signIn->CurrentPanel())));
    }
    // ShowFindPassword comes last in the loop, so its title must be among the texts now, in the
    // language being walked.
    EXPECT_TRUE(Shows(Texts::Get("login.find_title")));
    signIn->Close();
    flow.harness().Run(0.6);

    const int screens[] = {Scenes::kHome, Scenes::kWorldMap, Scenes::kLevelSelect, Scenes::kPlay};
    for (int screen : screens) {
        flow.Open(screen);
        flow.harness().Run(1.0);
        const std::string name = "screen " + std::to_string(screen);
        CheckTexts(name);
        // Dialog types are walked by number, from 0 up to the count, so a type added below
        // kDialogTypeCount is covered without a change here.
        for (int type = 0; type < kDialogTypeCount; ++type) {
            DialogController* dialogs = DialogController::instance;
            ASSERT_NE(dialogs, nullptr) << name;
            dialogs->ShowDialog(static_cast<DialogType>(type), DialogShow::REPLACE_CURRENT);
            flow.harness().Run(0.6);
            CheckTexts(name + " dialog " + std::to_string(type));
            // Looked up afresh, with a null check, instead of reusing the pointer taken before
            // those frames ran.
            if (DialogController::instance) DialogController::instance->CloseCurrentDialog();
            flow.harness().Run(0.6);
        }
    }

    // Covers every key looked up since SetUp. Comparing with an empty list, not just testing for
    // emptiness, makes a failure print the missing keys.
    EXPECT_EQ(Texts::Missing(), std::vector<std::string>{});
    for (const auto& l : lacking)
        ADD_FAILURE() << "no glyph in the shipped fonts: " << l;
    // Shows that the language really took effect: a Chinese run left in English would have
    // complete glyphs and still fail here, and so would one Chinese character in the English run.
    if (GetParam() == Texts::CHINESE)
        EXPECT_GT(cjkCharacters, 200);
    else
        EXPECT_EQ(cjkCharacters, 0);
}

// The settings switch: the next language at once, on a rebuilt screen,
// stored for the next start.
TEST(LanguageSwitchTest, TheSettingsSwitchRebuildsTheScreenAndKeepsThePick) {
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};
    ASSERT_TRUE(Texts::Use(Texts::ENGLISH));
    flow.Open(Scenes::kHome);
    // Finds the label anew on each call, since the switch rebuilds the screen and a Text pointer
    // kept from before would belong to the old one. A button without a text gives an empty string,
    // which fails the comparison.
    auto playLabel = [&] {
        std::vector<engine::Text*> texts;
        flow.Find("PlayButton")->GetComponentsInChildren(texts);
        return texts.empty() ? std::string() : texts.front()->text;
    };
    EXPECT_EQ(playLabel(), "PLAY");
    // Two presses go from English to Chinese and back, which also leaves the shared language at
    // English for the tests that follow.
    for (const char* want : {"zh", "en"}) {
        DialogController::instance->ShowDialog(DialogType::Settings);
        flow.harness().Run(0.5);
        flow.Tap(DialogController::instance->current->node()->Find("Card/LanguageButton"));
        flow.harness().Run(1.0);
        EXPECT_EQ(Texts::Language(), want);
        EXPECT_EQ(store.GetString(Texts::PREF_LANGUAGE), want);
        EXPECT_EQ(flow.screen(), Scenes::kHome);
        EXPECT_EQ(playLabel(), want == std::string("zh") ? "开始" : "PLAY");
        EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageWalkTest, ::testing::Values("en", "zh"));

}  // namespace
