/*
 * Assembles the level select as a node tree: sky, templates, top bar, an empty scroll area and the
 * dialog layer. The grid is not made here: SelectLevelController receives the scroll nodes and a
 * finger factory, and its Start fills the content with buttons. GameState's current world and
 * sub-world choose the sky, title and progress text, so they must be set before Build runs.
 */
#include "game/screens/LevelSelectScreen.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "game/level/ConfigController.h"
#include "game/level/LevelName.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/Scenes.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/Theme.h"
#include "game/screens/ButtonGotoScene.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/SelectLevelController.h"
#include "game/screens/WorldItem.h"
#include "services/prefs/GameState.h"
#include "ui/lang/Texts.h"

using engine::Node;
using namespace ScreenKit;

namespace {

constexpr const char* kDefaultSubWorldName = "Subworld name";

// A name stored in GameState wins, unless it is empty or still the placeholder; then the name is
// looked up from the world and sub-world indices.
std::string Title() {
    const std::string& chosen = GameState::currentSubWorldName;
    if (!chosen.empty() && chosen != kDefaultSubWorldName) return chosen;
    return LevelName::SubWorld(GameState::currentWorld, GameState::currentSubWorld);
}

}  // namespace

void LevelSelectScreen::Build(engine::Engine& /*engine*/, Node* root) {
    Node* control = root->AddChild("SelectLevelController");
    control->AddComponent<ConfigController>();
    auto* controller = control->AddComponent<SelectLevelController>();
    controller->music = "Menu";

    Sky(root, GameState::currentWorld);
    // SelectLevelController::Start takes its button factory from SceneTemplates::instance and lays
    // out no grid without it.
    SceneTemplates::Create(root);

    const engine::Vec2 size = root->Size();
    const bool landscape = size.x > size.y;
    auto* back = Pill<ButtonGotoScene>(root, "BackButton", {110, size.y - 90}, {150, 110}, "\u2039",
                                       Theme::kButtonFace, Theme::kAccentDark, 120);
    back->sceneIndex = Scenes::kWorldMap;
    back->useBackKey = true;
    Label(landscape ? TopBox(root, "Title", size.x / 2, 70, {700, 80})
                    : TopBox(root, "Title", 540, 90, {700, 100}),
          Title(), 62, Theme::kWhite);
    Label(landscape ? TopBox(root, "Progress", size.x / 2, 135, {700, 50})
                    : TopBox(root, "Progress", 540, 170, {700, 60}),
          Texts::Format("select.solved", {WorldItem::ProgressText(GameState::currentWorld,
                                                                  GameState::currentSubWorld)}),
          42, {1, 1, 1, 0.88f}, Theme::kFont);

    Node* mainUI = root->AddChild("MainUI");
    mainUI->StretchToParent();
    Node* view = landscape
                     ? Box(mainUI, "ScrollRect", {size.x / 2, kLandscapeViewCenterY},
                           {kLandscapeViewWidth, kLandscapeViewHeight})
                     : Box(mainUI, "ScrollRect", {540, kViewCenterY}, {kViewWidth, kViewHeight});
    Node* content = view->AddChild("ScrollContent");
    // Anchor and pivot both sit at the top centre, so the content hangs from the viewport's top
    // edge and grows downwards with each row. ScrollOffsetFor counts on this: offset 0 shows the
    // first row, a positive one moves the content up.
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    // Has to be set before Start computes the grid. Seven cells of 248 take 1736 of the 1800 wide
    // view; the default four take 992 of 1000.
    if (landscape) controller->columns = kLandscapeColumns;
    controller->mainUI = mainUI;
    controller->scrollRect = view;
    controller->scrollContent = content;
    // The finger points at the first level from its lower right.
    controller->finger = [](Node* parent) { return Finger(parent, {70, -80}); };

    ScreenDialogs::Install(root);
}
