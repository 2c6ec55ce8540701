/*
 * Builds the home screen's node tree in the layout frame it is given and wires it to one
 * HomeController. The controller is made first because the button callbacks capture it; later
 * steps hand it the finger, the star pool and the balance that ends the star flight. Positions
 * come from SpotsFor and depend on the frame's size, so the frame must have its shape before Build
 * runs. The sky and the progress card both use HomeController::ContinuePosition and therefore show
 * the same world.
 */
#include "game/screens/HomeScreen.h"

#include <algorithm>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Focusable.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/dialogs/GameDialogTemplates.h"
#include "game/level/ConfigController.h"
#include "game/level/Const.h"
#include "game/level/LevelName.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/Theme.h"
#include "game/screens/HomeController.h"
#include "game/screens/ScreenDialogs.h"
#include "services/ads/RewardedButton.h"
#include "services/ads/ShowBanner.h"
#include "services/dialogs/ButtonOpenDialog.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/Prefs.h"
#include "services/stars/CurrencyBallance.h"
#include "services/stars/GameStaticData.h"
#include "services/stars/StarPool.h"
#include "ui/lang/Texts.h"

using engine::Node;
using engine::Shape;
using engine::Vec2;
using namespace ScreenKit;

namespace {

// Above the dialogs (50) and the overlay (40).
constexpr int kStarLayerOrder = 60;

// "WORD" on four tilted letter tiles, "CONNECT" below.
void BuildLogo(Node* root, Vec2 at) {
    Node* logo = Box(root, "Logo", at, {900, 420});
    const char* letters[] = {"W", "O", "R", "D"};
    const float tilts[] = {-0.08f, 0.05f, -0.04f, 0.07f};
    for (int i = 0; i < 4; ++i) {
        // Centres fall at -270, -90, 90 and 270, so the 160-wide tiles stand 20 apart, centred on
        // the logo.
        Node* tile =
            CenterBox(logo, "Tile", {-270.f + 180.f * static_cast<float>(i), 70}, {160, 160});
        tile->SetLocalRotation(tilts[i]);
        // The shadow is added before the face so that it lies under it.
        Shadow(tile, 34, Shape::Kind::Rect, 10);
        Node* face = tile->AddChild("Face");
        face->StretchToParent();
        Fill(face, Theme::kWhite, 34);
        Node* glyph = tile->AddChild("Letter");
        glyph->StretchToParent();
        Label(glyph, letters[i], 110, Theme::kAccentDark);
    }
    Node* word = CenterBox(logo, "Connect", {0, -110}, {900, 130});
    Label(word, "CONNECT", 112, Theme::kWhite);
}

// The progress card: world name, level number and a bar over all levels.
void BuildProgress(Node* root, Vec2 at) {
    int w = 0, s = 0, l = 0;
    HomeController::ContinuePosition(w, s, l);
    // Reads the stored world again, because ContinuePosition has already pulled w back below
    // NUM_WORLD and w can no longer tell that the game is finished.
    const bool finished = Prefs::unlockedWorld() >= Const::NUM_WORLD;
    const int number = HomeController::LevelNumber(w, s, l);
    const int total = HomeController::TotalLevels();

    Node* card = Box(root, "ProgressCard", at, {820, 270});
    Shadow(card, 48);
    Node* face = card->AddChild("Face");
    face->StretchToParent();
    Fill(face, Theme::kCard, 48);
    // The clamp limits the text key to the worlds in the theme table, 0 to 9, as Theme::World does
    // for the colours.
    Label(CenterBox(card, "World", {0, 80}, {760, 60}),
          Texts::Get("world.name." + std::to_string(std::clamp(w, 0, Theme::kWorldCount - 1))), 42,
          Theme::kMuted, Theme::kFont);
    std::string progress = finished ? Texts::Get("home.all_solved") : LevelName::Title(w, s, l);
    Label(CenterBox(card, "Progress", {0, 10}, {760, 80}), progress, 62, Theme::kInk);
    Node* track = CenterBox(card, "Track", {0, -80}, {680, 30});
    // Fades only this shape's own colour; the theme constant stays opaque.
    Fill(track, Theme::kSkyTop, 15)->color.a = 0.45f;
    // The current level is not solved yet, so it does not count: level 51 of 200 gives 50 / 200 =
    // 0.25. A finished game needs its own case, since the last level alone would stop just short
    // of 1.
    float done = finished ? 1.f : static_cast<float>(number - 1) / static_cast<float>(total);
    // The minimum equals the bar's height, so with radius 15 the bar starts as a full circle
    // instead of vanishing at level 1.
    float width = std::max(30.f, 680.f * done);
    // Boxes are placed by their centre, so half the width is added to hold the left edge at -340,
    // the track's own left edge. A done share of 0.25 gives width 170 and centre -255.
    Node* bar = CenterBox(card, "Bar", {-340 + width / 2, -80}, {width, 30});
    Fill(bar, Theme::kAccent, 15);
}

// A round button of the top bar: shadow, face and a glyph; T is the button.
template <class T>
T* RoundTopButton(Node* root, const char* name, float x, const std::string& icon, float iconSize) {
    Node* n = TopBox(root, name, x, 90, {120, 120});
    Shadow(n, 0, Shape::Kind::Ellipse);
    Node* face = n->AddChild("Face");
    face->StretchToParent();
    // The face is the raycast target, while the button component sits on its parent node.
    Fill(face, Theme::kButtonFace, 0, Shape::Kind::Ellipse)->raycastTarget = true;
    Node* glyph = n->AddChild("Icon");
    glyph->StretchToParent();
    Label(glyph, icon, iconSize, Theme::kAccentDark);
    return n->AddComponent<T>();
}

// The top bar: the free-stars video button and the settings on the left,
// the star balance (target of the reward flight) with the shop's "+" on the
// right. Returns the balance.
Node* BuildTopBar(Node* root, float balanceX) {
    auto* video = RoundTopButton<RewardedButton>(root, "FreeStarsButton", 90, "\u25B6", 56);
    // Hangs on the button's node, so it moves with the button; its number comes from videoReward
    // and follows any change there.
    Node* badge = video->node()->AddChild("Badge");
    badge->SetSize({96, 50});
    badge->SetAnchoredPosition({40, -52});
    Fill(badge, Theme::kAccent, 25);
    Label(badge->AddChild("Text"), "+" + std::to_string(GameStaticData::videoReward), 32,
          Theme::kWhite)
        ->node()
        ->StretchToParent();

    // The settings (sound, music, version, feedback) next to it.
    auto* settings = RoundTopButton<ButtonOpenDialog>(root, "SettingsButton", 240, "\u2699", 64);
    settings->dialogType = DialogType::Settings;
    settings->dialogShow = DialogShow::REPLACE_CURRENT;

    Node* balance = StarBalance(root, "StarBalance", balanceX);

    // "+" at the pill's left end opens the shop.
    Node* plus = balance->AddChild("ShopButton");
    plus->SetSize({76, 76});
    // Spans -200 to -124 around the pill's centre. The 250-wide pill begins at -125, so the button
    // just meets its edge and stays clear of the star centred at -78.
    plus->SetAnchoredPosition({-162, 0});
    Fill(plus, Theme::kAccent, 0, Shape::Kind::Ellipse)->raycastTarget = true;
    Label(plus->AddChild("Icon"), "+", 60, Theme::kWhite)->node()->StretchToParent();
    auto* shop = plus->AddComponent<ButtonOpenDialog>();
    shop->dialogType = DialogType::Shop;
    shop->dialogShow = DialogShow::REPLACE_CURRENT;
    return balance;
}

}  // namespace

void HomeScreen::Build(engine::Engine& /*engine*/, Node* root) {
    Node* control = root->AddChild("HomeController");
    control->AddComponent<ConfigController>();
    auto* home = control->AddComponent<HomeController>();
    // Must be set before the controller starts, because BaseController::Start reads the track name
    // then.
    home->music = "Menu";
    control->AddComponent<ShowBanner>();

    const Spots& at = SpotsFor(root->Size());
    int w = 0, s = 0, l = 0;
    // For a finished game this gives the last world, so the sky index stays in range.
    HomeController::ContinuePosition(w, s, l);
    Sky(root, w);
    BuildLogo(root, at.logo);
    BuildProgress(root, at.progress);

    // Play leads to the world map; the world map plays its own music.
    auto* play = Pill<engine::Button>(root, "PlayButton", at.play, {600, 180},
                                      Texts::Get("home.play"), Theme::kAccent, Theme::kWhite, 84);
    // The callback holds a plain pointer to the controller, which lives under the same root as the
    // button.
    play->AddOnClick([home] { home->OnClick(HomeController::PLAY); });
    play->node()->AddComponent<engine::Focusable>()->preferred = true;

    Node* social = Box(root, "SocialButton", at.social, {130, 130});
    Shadow(social, 0, Shape::Kind::Ellipse);
    Node* face = social->AddChild("Face");
    face->StretchToParent();
    Fill(face, engine::Color::Hex(0x3B5998), 0, Shape::Kind::Ellipse)->raycastTarget = true;
    Label(social->AddChild("Icon"), "f", 86, Theme::kWhite)->node()->StretchToParent();
    social->AddComponent<engine::Button>()->AddOnClick(
        [home] { home->OnClick(HomeController::FACEBOOK); });

    auto* share =
        Pill<engine::Button>(root, "ShareButton", at.share, {240, 110}, Texts::Get("home.share"),
                             Theme::kButtonFace, Theme::kInk, 48);
    share->AddOnClick([home] { home->OnShareBtnClick(); });

    // The finger points at Play from its lower right (offsets from the centre).
    const Vec2 middle = root->Size() * 0.5f;
    // Spots are measured from the lower-left corner but Finger takes an offset from the centre,
    // hence the subtraction. In a 1080x1920 frame, a Play button at (540, 800) would give (190,
    // -260).
    home->finger = Finger(root, {at.play.x + 190 - middle.x, at.play.y - 100 - middle.y});
    // The returned balance node is the target that StarAnimHome passes to the pool.
    home->starEndPos = BuildTopBar(root, at.balanceX);

    // The reward flight's stars, above everything of the screen.
    Node* pool = root->AddChild("StarPool");
    pool->StretchToParent();
    // A canvas of its own gives the pool a separate sorting order, so flying stars are not bound
    // to the order of the screen's nodes.
    pool->AddComponent<engine::Canvas>()->sortingOrder = kStarLayerOrder;
    home->starObj = [](Node* parent) { return SceneTemplates::StarIcon(parent, 80); };
    home->starPool = pool->AddComponent<StarPool>();
    // Reads starObj, so the icon maker has to be assigned before this line.
    home->starPool->makeIcon = home->starObj;

    // The daily puzzle and the statistics open as pages over the screen.
    auto* daily =
        Pill<ButtonOpenDialog>(root, "DailyButton", at.daily, {520, 130}, Texts::Get("home.daily"),
                               Theme::kWhite, Theme::kAccentDark, 56);
    daily->dialogType = DialogType::Daily;
    daily->dialogShow = DialogShow::REPLACE_CURRENT;
    // Third in the row at the left: centres 90, 240 and 390 leave 30 units between the 120-wide
    // buttons.
    auto* stats = RoundTopButton<ButtonOpenDialog>(root, "StatsButton", 390, "\u2261", 70);
    stats->dialogType = DialogType::Stats;
    stats->dialogShow = DialogShow::REPLACE_CURRENT;

    // The buttons above refer to their dialogs by type and hold no pointers to them.
    // HomeController::Update likewise looks up the quit dialog only when Back is pressed.
    GameDialogTemplates::Install(*ScreenDialogs::Install(root));
}
