/*
 * Builds the node tree of the play screen and wires its behaviours together. Build first stores
 * the layout chosen for the root's size, since the helpers read their positions through S(), then
 * creates the controller, the board, preview, wheel and buttons, and after them the star pool,
 * dialogs and toast. Build joins the parts by plain pointers: preview, board and wheel share one
 * TextPreview, and MainController receives the video button, the star pool and the objects to
 * hide. The level itself is loaded later, when MainController starts.
 */
#include "game/play/PlayScreen.h"

#include <algorithm>

#include "engine/AlphaGroup.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Ease.h"
#include "engine/Engine.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/board/Compliment.h"
#include "game/board/WordRegion.h"
#include "game/daily/DailyPuzzle.h"
#include "game/dialogs/ExtraWordDialog.h"
#include "game/dialogs/GameDialogTemplates.h"
#include "game/dialogs/PuzzleDialogTemplates.h"
#include "game/level/BriskUtils.h"
#include "game/level/ConfigController.h"
#include "game/level/Const.h"
#include "game/level/FixIssues.h"
#include "game/level/LevelName.h"
#include "game/play/ExtraWord.h"
#include "game/play/MainController.h"
#include "game/play/PlayMessage.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/Theme.h"
#include "game/wheel/KeySpeller.h"
#include "game/wheel/LineDrawer.h"
#include "game/wheel/Pan.h"
#include "game/wheel/TextPreview.h"
#include "game/wheel/TutorialHand.h"
#include "services/audio/SettingsDialogTemplate.h"
#include "services/dialogs/ButtonOpenDialog.h"
#include "services/dialogs/ButtonPause.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/DialogOverlay.h"
#include "services/dialogs/DialogTemplates.h"
#include "services/prefs/GameState.h"
#include "services/shop/ShopDialogTemplate.h"
#include "services/stars/CurrencyBallance.h"
#include "services/stars/GameStaticData.h"
#include "services/stars/StarPool.h"
#include "services/utils/Toast.h"
#include "ui/lang/Texts.h"

using engine::Color;
using engine::Node;
using engine::Shape;
using engine::Text;
using engine::Vec2;

namespace {

using ScreenKit::Box;
using ScreenKit::Fill;
using ScreenKit::Label;
using ScreenKit::Shadow;
using ScreenKit::TopBox;

// Canvas orders stack the screen: the tutorial hand at 39, the dimming overlay at 40 and the
// dialogs at 50, so an open dialog covers the hand.
constexpr int kOverlayOrder = 40;
// The layout being built (portrait or landscape), per game context.
struct Layout {
    const PlayScreen::Spots* spots = &PlayScreen::kPortrait;
};
// Build must set the spots before the first helper runs, or a landscape screen would get the
// portrait positions.
const PlayScreen::Spots& S() {
    return *engine::Context::Current().Get<Layout>().spots;
}
constexpr int kDialogOrder = 50;

// A round button with a face, a shadow and a glyph icon; the behaviour T
// (a Button) is added last.
template <class T>
T* RoundButton(Node* parent, const char* name, Vec2 center, const std::string& icon,
               float iconSize) {
    // The visible parts hang under Body, which BulbIcon looks up by name, while T sits on the
    // outer node. They stretch with that node, so a caller may resize it afterwards, as
    // BuildTopBar does.
    Node* n = Box(parent, name, center, {150, 150});
    Node* body = n->AddChild("Body");
    body->StretchToParent();
    Shadow(body, 0, Shape::Kind::Ellipse);
    Node* face = body->AddChild("Face");
    face->StretchToParent();
    Fill(face, Theme::kButtonFace, 0, Shape::Kind::Ellipse)->raycastTarget = true;
    Node* glyph = body->AddChild("Icon");
    glyph->StretchToParent();
    Label(glyph, icon, iconSize, Theme::kAccentDark);
    return n->AddComponent<T>();
}

void BulbIcon(Node* button) {
    Node* icon = button->Find("Body")->AddChild("Bulb");
    const struct {
        Vec2 c, size;
        float radius;
        Color color;
        Shape::Kind kind;
        float outline;
    } parts[] = {
        {{0, 24}, {70, 70}, 0, Theme::kGold, Shape::Kind::Ellipse, 0},
        {{0, 24}, {70, 70}, 0, Theme::kAccentDark, Shape::Kind::Ellipse, 6},
        {{0, -16}, {34, 16}, 5, Theme::kAccentDark, Shape::Kind::Rect, 0},
        {{0, -30}, {24, 10}, 5, Theme::kAccentDark, Shape::Kind::Rect, 0},
        {{-10, 32}, {14, 22}, 7, {1, 1, 1, 0.8f}, Shape::Kind::Ellipse, 0},
    };
    for (const auto& p : parts) {
        Node* n = Box(icon, "Part", p.c, p.size);
        // Overrides the placement from Box so that c is an offset from the icon's middle: {0, -30}
        // puts the lowest bar 30 below it.
        n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        n->SetAnchoredPosition(p.c);
        Fill(n, p.color, p.radius, p.kind)->outline = p.outline;
    }
}

// A small pill badge at the lower right of a round button.
void Badge(Node* button, const std::string& text) {
    Node* b = button->AddChild("Badge");
    b->SetSize({96, 54});
    // On a 150 wide button the pill spans 0 to 96 across and -35 to -89 down from the middle, so
    // it hangs 21 over the right edge and 14 over the bottom.
    b->SetAnchoredPosition({48, -62});
    Fill(b, Theme::kAccent, 27);
    Node* t = b->AddChild("Text");
    t->StretchToParent();
    Label(t, text, 34, Theme::kWhite);
}

void BuildTopBar(Node* root) {
    auto* pause = RoundButton<ButtonPause>(root, "PauseButton", {0, 0}, "II", 54);
    Node* p = pause->node();
    p->SetAnchors({0, 1}, {0, 1});
    p->SetSize({110, 110});
    p->SetAnchoredPosition({90, -90});

    Node* title = TopBox(root, "LevelTitle", S().titleX, 90, {560, 100});
    Label(title,
          DailyPuzzle::IsPlaying()
              ? DailyPuzzle::Title(DailyPuzzle::PlayingDay())
              : LevelName::Title(GameState::currentWorld, GameState::currentSubWorld,
                                 GameState::currentLevel),
          DailyPuzzle::IsPlaying() ? 54 : 64, Theme::kWhite);

    // The star balance: the target of every star flight.
    ScreenKit::StarBalance(root, ExtraWordDialog::kBalanceName, S().starX);
}

WordRegion* BuildBoard(Node* root) {
    using P = PlayScreen;
    // Landscape gives the board a fixed box; portrait stretches it over the root between margins,
    // so it grows with a taller screen.
    if (S().landscape)
        return Box(root, "Board", S().boardCenter, S().boardSize)->AddComponent<WordRegion>();
    Node* n = root->AddChild("Board");
    n->SetAnchors({0, 0}, {1, 1});
    // A stretched node's size is the parent's plus this delta. With a bottom margin of 800 and a
    // top margin of 200, say, the height shrinks by 1000, and the shift of (800 - 200) / 2 = 300
    // upward leaves exactly those margins.
    n->SetSizeDelta({-2 * P::kBoardSide, -(P::kBoardBottom + P::kBoardTop)});
    n->SetAnchoredPosition({0, (P::kBoardBottom - P::kBoardTop) / 2});
    return n->AddComponent<WordRegion>();
}

// The praise banner: a ribbon that pops in, holds and fades away.
Compliment* BuildCompliment(Node* root) {
    Node* n = Box(root, "Compliment", S().preview, {640, 150});
    auto* group = n->AddComponent<engine::AlphaGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    Node* ribbon = n->AddChild("Ribbon");
    ribbon->StretchToParent();
    Shadow(ribbon, 75, Shape::Kind::Rect);
    Node* face = ribbon->AddChild("Face");
    face->StretchToParent();
    auto* f = Fill(face, Theme::kAccentDark, 75);
    f->gradient = true;
    f->topColor = Theme::kAccent;
    Node* label = ribbon->AddChild("Text");
    label->StretchToParent();
    auto* c = n->AddComponent<Compliment>();
    c->sRenderer = Label(label, "", 84, Theme::kWhite);
    // Six praise texts replace whatever the list held, under the keys 0 to 5; a longer list needs
    // new texts and a higher loop bound.
    c->sprites.clear();
    for (int i = 0; i < 6; ++i)
        c->sprites.push_back(Texts::Get("play.compliment." + std::to_string(i)));
    c->anim = n->AddComponent<engine::Animator>();
    c->anim->AddState({"Show", 1.3f, false, "Idle", [group, ribbon](Node&, float t) {
                           // t runs from 0 to 1. The ribbon grows from 0.6 to 1 with a slight
                           // overshoot in the first quarter, holds until 0.75, then fades: at t =
                           // 0.9 alpha is 1 - 0.15 / 0.25 = 0.4. The group takes the fade, the
                           // ribbon the scale.
                           float in = std::min(1.f, t / 0.25f);
                           float s = 0.6f + 0.4f * engine::Evaluate(engine::Ease::OutBack, in);
                           ribbon->SetLocalScale({s, s, 1});
                           group->alpha = t < 0.75f ? in : std::max(0.f, 1 - (t - 0.75f) / 0.25f);
                       }});
    c->anim->AddTrigger("show", "Show", "Idle");
    return c;
}

// The outer node stays active; Content, which holds the plate and the text, is the part switched
// off here at the start. The text node also serves as the starting point of a bonus word's flight.
TextPreview* BuildPreview(Node* root) {
    Node* n = Box(root, "Preview", S().preview, {900, 120});
    Node* content = n->AddChild("Content");
    content->StretchToParent();
    auto* group = content->AddComponent<engine::AlphaGroup>();
    group->blocksRaycasts = false;
    Node* plate = content->AddChild("Plate");
    plate->SetSize({200, 110});
    Fill(plate, Theme::kPreviewDefault, 55);
    Node* textNode = content->AddChild("Text");
    textNode->SetSize({900, 110});
    auto* p = n->AddComponent<TextPreview>();
    p->content = content;
    p->backgroundRT = plate;
    p->textRT = textNode;
    p->text = Label(textNode, "", 76, Theme::kWhite);
    p->answerColor = Theme::kPreviewAnswer;
    p->wrongColor = Theme::kPreviewWrong;
    p->existColor = Theme::kPreviewExist;
    p->defaultColor = Theme::kPreviewDefault;
    content->SetActive(false);
    return p;
}

// The wheel: a translucent disc, the chain above it, the letters on top.
Pan* BuildWheel(Node* root, TextPreview* preview) {
    Node* wheel = Box(root, "Wheel", S().wheel, {2 * S().discRadius, 2 * S().discRadius});
    Shadow(wheel, 0, Shape::Kind::Ellipse, 12);
    Node* disc = wheel->AddChild("Disc");
    disc->StretchToParent();
    // A hit target, so the letters on it count as reachable by focus.
    Fill(disc, Theme::kWheelDisc, 0, Shape::Kind::Ellipse)->raycastTarget = true;
    Node* rim = wheel->AddChild("Rim");
    rim->StretchToParent();
    Fill(rim, Theme::kWheelRim, 0, Shape::Kind::Ellipse)->outline = 6;

    Node* chain = wheel->AddChild("MyLineRenderer");
    auto* line = Fill(chain, Theme::kChain, 0, Shape::Kind::Polyline);
    line->lineWidth = Theme::kChainWidth;
    auto* drawer = chain->AddComponent<LineDrawer>();
    drawer->lineRenderer = line;
    drawer->textPreview = preview;

    Node* center = wheel->AddChild("CenterPoint");
    // Scales just the centre point given to Pan; disc, rim and chain are its siblings and do not
    // take on this scale.
    center->SetLocalScale({S().wheelScale, S().wheelScale, 1});
    auto* pan = wheel->AddComponent<Pan>();
    pan->centerPoint = center;
    pan->textPreview = preview;
    return pan;
}

// A dark pill on the message band that does not block the pointer.
Node* MessagePill(Node* root, const char* name, const std::string& text) {
    using P = PlayScreen;
    Node* message = Box(root, name, S().message, {460, P::kMessageHeight});
    auto* group = message->AddComponent<engine::AlphaGroup>();
    group->blocksRaycasts = false;
    Fill(message, {0.08f, 0.12f, 0.22f, 0.78f}, P::kMessageHeight / 2);
    Node* t = message->AddChild("Text");
    t->StretchToParent();
    Label(t, text, 44, Theme::kWhite);
    return message;
}

// PlayMessage::Show fades the AlphaGroup that MessagePill has put on the node, and the label is
// looked up by the child's name "Text", so MessagePill must keep providing both. The pill is
// hidden by PlayMessage::Start, not here.
PlayMessage* BuildPlayMessage(Node* root) {
    Node* n = MessagePill(root, "PlayMessage", "");
    auto* m = n->AddComponent<PlayMessage>();
    m->label = n->Find("Text")->GetComponent<Text>();
    return m;
}

// The first level's hand, drawn above the wheel and the buttons.
void BuildTutorialHand(Node* root) {
    Node* holder = root->AddChild("TutorialHand");
    holder->SetSize({0, 0});
    holder->AddComponent<engine::Canvas>()->sortingOrder = kOverlayOrder - 1;
    auto* group = holder->AddComponent<engine::AlphaGroup>();
    group->blocksRaycasts = false;
    // Moves the finger back by its tip, so that the tip lies on the holder's origin: for a tip at
    // (20, 60) the finger goes to (-20, -60). Placing the holder on a spot then points exactly at
    // it.
    Node* finger = ScreenKit::Finger(holder, {-TutorialHand::kTip.x, -TutorialHand::kTip.y});
    // Shown with its holder; it glides instead of tapping in place.
    finger->SetActive(true);
    if (auto* tap = finger->GetComponent<engine::Animator>()) tap->SetEnabled(false);
    // The lesson sits on root, outside the holder it is given, so hiding the hand does not switch
    // the lesson off with it.
    auto* lesson = root->AddComponent<TutorialHand>();
    lesson->hand = holder;
}

// Joins the two ends of the bonus word's flight: it starts at the preview's text and lands on the
// bonus button, so both must exist before this runs. The message shares its band with PlayMessage
// and is hidden in ExtraWord::Start.
ExtraWord* BuildExtraWord(Node* root, TextPreview* preview, Node* bonusButton) {
    Node* n = root->AddChild("ExtraWord");
    Node* message = MessagePill(root, "ExistMessage", Texts::Get("play.already_found"));
    auto* group = message->GetComponent<engine::AlphaGroup>();
    auto* e = n->AddComponent<ExtraWord>();
    e->existMessage = message;
    e->existMessageCG = group;
    e->beginPoint = preview->text->node();
    e->endPoint = bonusButton;
    return e;
}

Node* BuildLoadError(Node* root) {
    Node* n = Box(root, "LoadError", S().loadError, {900, 420});
    Shadow(n, 48, Shape::Kind::Rect);
    Node* card = n->AddChild("Card");
    card->StretchToParent();
    Fill(card, Theme::kWhite, 48);
    Node* title = n->AddChild("Title");
    title->SetSize({820, 110});
    title->SetAnchoredPosition({0, 90});
    Label(title, Texts::Get("play.unavailable_title"), 66, Theme::kInk);
    Node* msg = n->AddChild("Message");
    msg->SetSize({800, 160});
    msg->SetAnchoredPosition({0, -60});
    auto* m =
        Label(msg, Texts::Get("play.unavailable_text"), 44, Color::Hex(0x5B6B82), Theme::kFont);
    m->style.wrap = true;
    n->SetActive(false);
    return n;
}

}  // namespace

void PlayScreen::Build(engine::Engine& /*engine*/, Node* root) {
    engine::Context::Current().Get<Layout>().spots = &SpotsFor(root->Size());
    // The controller first: the configuration is in place before anything
    // reads it.
    Node* control = root->AddChild("PlayController");
    control->AddComponent<ConfigController>();
    control->AddComponent<FixIssues>();
    auto* main = control->AddComponent<MainController>();
    // Must match the layout being built: MainController::Update compares it with the screen's
    // shape and reloads the scene when they differ.
    main->landscapeLayout = SpotsFor(root->Size()).landscape;

    // The calm sky of the level's world, as on the menu screens.
    ScreenKit::Sky(root, std::clamp<int>(GameState::currentWorld, 0, Const::NUM_WORLD - 1));
    BuildTopBar(root);
    WordRegion* board = BuildBoard(root);
    TextPreview* preview = BuildPreview(root);
    board->textPreview = preview;
    board->compliment = BuildCompliment(root);
    Pan* pan = BuildWheel(root, preview);

    auto* shuffle = RoundButton<engine::Button>(root, "ShuffleButton", S().shuffle, "\u21BB", 84);
    shuffle->AddOnClick([pan] { pan->Shuffle(); });
    auto* hint = RoundButton<engine::Button>(root, "HintButton", S().hint, "", 88);
    BulbIcon(hint->node());
    hint->AddOnClick([board] { board->HintClick(); });
    Badge(hint->node(), "\u2605" + std::to_string(Const::HINT_COST));
    // Free stars for a rewarded video, across from the shuffle button.
    auto* video = RoundButton<engine::Button>(root, "VideoButton", S().video, "\u25B6", 64);
    Badge(video->node(), "+" + std::to_string(GameStaticData::videoReward));
    // No handler is added here: MainController attaches its own in Start, since this field is
    // still null when the component is added.
    main->videoButton = video;
    auto* speller = control->AddComponent<KeySpeller>();
    speller->shuffleButton = shuffle;
    // Found by the name given in BuildTopBar, which must therefore have run; a rename has to be
    // made in both places.
    speller->pauseButton = root->Find("PauseButton")->GetComponent<engine::Button>();
    auto* bonus = RoundButton<ButtonOpenDialog>(root, "BonusButton", S().bonus, "ABC", 46);
    bonus->dialogType = DialogType::ExtraWord;
    BuildExtraWord(root, preview, bonus->node());
    BuildPlayMessage(root);
    BuildTutorialHand(root);

    Node* error = BuildLoadError(root);
    main->loadErrorMessage = error;
    // Hidden when the level cannot be loaded. The board is left out, as its Load is skipped then,
    // and the pause button and title stay in view.
    main->playObjects = {pan->node(),  preview->node(), shuffle->node(),
                         hint->node(), bonus->node(),   video->node()};

    // ExtraWord::Fly takes its text from these templates; without them a bonus word is still saved
    // but does not fly.
    SceneTemplates::Create(root);
    Node* pool = root->AddChild("StarPool");
    auto* stars = pool->AddComponent<StarPool>();
    stars->makeIcon = [](Node* parent) { return SceneTemplates::StarIcon(parent, 80); };
    main->starPool = stars;
    // The balance built by BuildTopBar, found by the name both share; MainController::StarAnim
    // sends its stars there.
    main->endPosTran = root->Find(ExtraWordDialog::kBalanceName);

    Node* overlay = root->AddChild("DialogOverlay");
    overlay->StretchToParent();
    overlay->AddComponent<engine::Canvas>()->sortingOrder = kOverlayOrder;
    Fill(overlay, {0.03f, 0.06f, 0.14f, 0.55f});
    Node* dialogs = root->AddChild("Dialogs");
    dialogs->StretchToParent();
    dialogs->AddComponent<engine::Canvas>()->sortingOrder = kDialogOrder;
    auto* controller = dialogs->AddComponent<DialogController>();
    // The templates are installed while the screen is built, so that they are in place when
    // MainController first asks for a dialog, be it pause or how-to-play.
    DialogTemplates::InstallGeneral(*controller);
    SettingsDialogTemplate::Install(*controller);
    PuzzleDialogTemplates::Install(*controller);
    ShopDialogTemplate::Install(*controller);
    GameDialogTemplates::Install(*controller);
    overlay->AddComponent<DialogOverlay>();
    // Toasts sit in the top bar on this screen: lower down they would
    // cover the board or the wheel.
    Node* toast = Toast::Create(root)->node();
    // Pins the toast to the middle of the top edge; the negative y below moves it down from there.
    toast->SetAnchors({0.5f, 1}, {0.5f, 1});
    toast->SetAnchoredPosition({0, -PlayScreen::kToastFromTop});
}
