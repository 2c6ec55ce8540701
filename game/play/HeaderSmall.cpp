/*
 * Builds a header with the star balance and a rewarded-video button, and pays out when a video was
 * watched. Build creates the nodes and fills in the component's fields after adding it, so the
 * click handler is attached later, in Start. A click leads through OnVideoButtonShow to the credit
 * and then to StarAnim, which flies stars from the button to the balance.
 */
#include "game/play/HeaderSmall.h"

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/Theme.h"
#include "services/ads/AdController.h"
#include "services/stars/CurrencyController.h"
#include "services/stars/GameStaticData.h"
#include "services/stars/StarPool.h"

using engine::Node;

HeaderSmall* HeaderSmall::Build(Node* root) {
    using namespace ScreenKit;
    Node* bar = root->AddChild("HeaderSmall");
    bar->StretchToParent();
    // At the right end of the top strip, of the portrait column or of a
    // landscape layout.
    const engine::Vec2 size = root->Size();
    // A 1920 x 1080 root gives 1920 and puts the balance at 1740 and the button at 1540; a
    // portrait root gives 900 and 700.
    const float right = size.x > size.y ? size.x : 1080;
    Node* balance = StarBalance(bar, "HeaderBalance", right - 180);

    Node* n = TopBox(bar, "HeaderVideoButton", right - 380, 90, {110, 110});
    Shadow(n, 0, engine::Shape::Kind::Ellipse);
    Node* face = n->AddChild("Face");
    face->StretchToParent();
    Fill(face, Theme::kButtonFace, 0, engine::Shape::Kind::Ellipse)->raycastTarget = true;
    Node* glyph = n->AddChild("Icon");
    glyph->StretchToParent();
    glyph->SetAnchoredPosition({4, 0});
    Label(glyph, "\u25B6", 54, Theme::kAccentDark);
    Node* badge = n->AddChild("Badge");
    badge->SetSize({90, 48});
    badge->SetAnchoredPosition({0, -58});
    Fill(badge, Theme::kAccent, 24);
    Node* amount = badge->AddChild("Text");
    amount->StretchToParent();
    Label(amount, "+" + std::to_string(GameStaticData::videoReward), 32, Theme::kWhite);

    auto* header = bar->AddComponent<HeaderSmall>();
    header->videoButton = n->AddComponent<engine::Button>();
    header->endPosTran = balance;
    Node* pool = bar->AddChild("HeaderStarPool");
    auto* stars = pool->AddComponent<StarPool>();
    stars->makeIcon = [](Node* parent) { return SceneTemplates::StarIcon(parent, 70); };
    header->starPool = stars;
    return header;
}

void HeaderSmall::Start() {
    // connected_ keeps a second Start from adding a second handler, which would ask for two videos
    // per click.
    if (!videoButton || connected_) return;
    connected_ = true;
    videoButton->AddOnClick([this] {
        if (isActiveAndEnabled()) OnVideoButtonShow();
    });
}

void HeaderSmall::OnVideoButtonShow() {
    // Taken before the video, because this header may be destroyed while it plays; the credit
    // touches no member and is paid either way.
    std::weak_ptr<void> alive = LifeToken();
    AdController::ShowRewardedVideo(kVideoPlacement, [this, alive] {
        CurrencyController::CreditBalance(GameStaticData::videoReward);
        if (alive.expired()) return;  // the screen has gone: nothing to fly
        StarAnim();
    });
}

void HeaderSmall::StarAnim() {
    if (!starPool || !videoButton) return;
    starPool->Fly(GameStaticData::starNum, GameStaticData::animTime,
                  videoButton->node()->WorldPosition(), endPosTran);
}
