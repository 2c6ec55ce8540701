/*
 * Fills the given root node with a title, a progress line and a Play button laid out in 1080x1920
 * coordinates. Both the progress text and the button take the player's position from
 * ContinuePosition, and a click stores that position in GameState before it loads the play scene.
 */
#include "app/StartScreen.h"

#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/GameState.h"
#include "game/dialogs/WinDialog.h"
#include "game/level/BriskUtils.h"
#include "game/scene/Theme.h"
#include "services/prefs/Prefs.h"
#include "services/utils/CUtils.h"

namespace app {
namespace {

using namespace engine;

// Takes a centre measured from the lower left of the 1080x1920 layout and measures it from the
// middle instead, so {540, 1500} becomes {0, 540}.
Node* Box(Node* parent, const char* name, Vec2 center, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetSize(size);
    n->SetAnchoredPosition(center - Vec2{540, 960});
    return n;
}

Text* Label(Node* n, const std::string& s, float size, Color c, const char* font = "Sans-Bold") {
    auto* t = n->AddComponent<Text>();
    t->text = s;
    t->style.font = font;
    t->style.size = size;
    t->color = c;
    return t;
}

// The unlocked position, or the last level once every world is done.
void ContinuePosition(int& w, int& s, int& l) {
    w = Prefs::unlockedWorld();
    s = Prefs::unlockedSubWorld();
    l = Prefs::unlockedLevel();
    if (w > 9) {
        w = 9;
        s = 4;
        // Levels count from 0, so the last one is the count minus one.
        l = Brisk::Utils::GetNumLevels(9, 4) - 1;
    }
}

// Adds up the sub-worlds before this one, five to a world, and turns the level index into a number
// from 1: world 1, sub-world 0, level 2 gives the five counts of world 0 plus 3.
int LevelNumber(int w, int s, int l) {
    int n = 0;
    for (int wi = 0; wi <= w; ++wi)
        for (int si = 0; si < 5; ++si) {
            if (wi == w && si == s) return n + l + 1;
            n += Brisk::Utils::GetNumLevels(wi, si);
        }
    return n + l + 1;
}

}  // namespace

void BuildStartScreen(Engine&, Node* root) {
    Node* bg = root->AddChild("Background");
    bg->StretchToParent();
    auto* sky = bg->AddComponent<Shape>();
    sky->gradient = true;
    sky->color = Theme::kSkyBottom;
    sky->topColor = Theme::kSkyTop;

    Label(Box(root, "Title", {540, 1500}, {1000, 160}), "Word Connect", 120, Theme::kWhite);
    Label(Box(root, "Tagline", {540, 1370}, {1000, 70}), "Swipe the letters, find the words", 46,
          {1, 1, 1, 0.9f}, "Sans");

    int w = 0, s = 0, l = 0;
    ContinuePosition(w, s, l);
    // Read from Prefs again, since ContinuePosition has already brought w back to 9.
    bool finished = Prefs::unlockedWorld() > 9;
    std::string progress = finished ? "Every level solved!"
                                    : "Level " + std::to_string(LevelNumber(w, s, l)) + " of 894";
    Label(Box(root, "Progress", {540, 1000}, {1000, 80}), progress, 60, Theme::kWhite);

    Node* play = Box(root, "PlayButton", {540, 760}, {560, 170});
    auto* pill = play->AddComponent<Shape>();
    pill->radius = 85;
    pill->color = Theme::kAccent;
    pill->raycastTarget = true;
    Node* label = play->AddChild("Label");
    label->StretchToParent();
    Label(label, finished ? "Play again" : "Play", 80, Theme::kWhite);
    play->AddComponent<Button>()->AddOnClick([] {
        // Asks again at the click, so progress stored since the screen was built counts.
        int cw = 0, cs = 0, cl = 0;
        ContinuePosition(cw, cs, cl);
        GameState::currentWorld = cw;
        GameState::currentSubWorld = cs;
        GameState::currentLevel = cl;
        CUtils::LoadScene(WinDialog::kPlayScreen, false);
    });
}

}  // namespace app
