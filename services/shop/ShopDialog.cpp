#include "services/shop/ShopDialog.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "client/core/Client.h"
#include "client/events/EventCenter.h"
#include "client/iap/PaidOrders.h"
#include "engine/Action.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "json/JArray.h"
#include "services/ads/AdController.h"
#include "services/stars/CurrencyController.h"
#include "services/stars/GameStaticData.h"
#include "services/stars/StarPool.h"

using VelaPlugin::Client;

namespace {

VelaPlugin::IAPModule* IAP() {
    return Client::IsInited() && Client::Ins->IAP ? Client::Ins->IAP.get() : nullptr;
}

}  // namespace

void ShopDialog::Awake() {
    Dialog::Awake();
    if (videoButton) videoButton->AddOnClick([this] { OnShopDialogVideo(); });
}

void ShopDialog::OnDestroy() {
    if (videoButton) videoButton->ClearOnClick();
}

void ShopDialog::Start() {
    Dialog::Start();
    if (starPool) starPool->SetActive(false);
    VelaPlugin::IAPModule* iap = IAP();
    if (!iap) return;
    std::weak_ptr<void> alive = LifeToken();
    iap->Init([this, alive] {
        if (!alive.expired()) SetProducts({}, productsLoaded);
    });
    iap->UpdateProducts([this, alive] {
        VelaPlugin::IAPModule* module = IAP();
        if (!alive.expired() && module) SetProducts(module->GetProductList(), true);
    });
}

void ShopDialog::SetProducts(ProductList list, bool loaded) {
    productList = std::move(list);
    productsLoaded = loaded;
    if (onProductsChanged) onProductsChanged();
}

void ShopDialog::GetProductById(int productId) {
    // A copy: a purchase that completes at once may replace the list.
    ProductList list = productList;
    for (auto& p : list) {
        auto& product = ShopProduct(p);
        // The goods are credited by the purchase module through OnGoods (the
        // creditor of its paid-order journal), never here.
        if (product.ID == productId) product.Consumable(nullptr, false);
    }
}

void ShopDialog::OnGoods(const Goods& goods) {
    if (!goods || goods->Count() == 0) return;
    // One write of the balance, and so one store save, for all the goods,
    // with the ad removal already in it: the journal's mark of the order
    // goes into the same save.
    long long total = 0;
    for (const auto& element : *goods)
        total += element ? element->OptInt(0) : 0;
    AdController::IsRemovedAd(true);
    CurrencyController::CreditBalance(static_cast<int>(std::clamp<long long>(
        total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    for (int i = 0; i < goods->Count(); ++i)
        EventCenter::Broadcast<>(EventDefine::PurchaseSuc);
}

void ShopDialog::InstallCreditor() {
    VelaPlugin::PaidOrders::SetCreditor(&ShopDialog::OnGoods);
}

void ShopDialog::OnShopDialogVideo() {
    std::weak_ptr<void> alive = LifeToken();
    AdController::ShowRewardedVideo(kVideoPlacement, [this, alive] {
        CurrencyController::CreditBalance(GameStaticData::videoReward);
        if (!alive.expired()) StarAnim();
    });
}

StarPool* ShopDialog::Pool() const {
    return starPool ? starPool->GetComponent<StarPool>() : nullptr;
}

void ShopDialog::StarAnim() {
    StarPool* pool = Pool();
    if (!pool || !endPosTran) return;
    starPool->SetActive(true);
    auto* canvas = starPool->GetComponent<engine::Canvas>();
    if (!canvas) canvas = starPool->AddComponent<engine::Canvas>();
    canvas->sortingLayer = kUI2Layer;

    // The stars start together at the centre of the screen (the dialog
    // covers it; the UI's origin in the authored scene) and leave one after
    // another.
    engine::Vec3 origin = node()->WorldPosition();
    std::vector<engine::Node*> stars;
    for (int i = 0; i < GameStaticData::starNum; ++i) {
        if (engine::Node* star = pool->Take()) {
            star->SetWorldPosition(origin);
            stars.push_back(star);
        }
    }
    flying_ += static_cast<int>(stars.size());
    auto seq = std::make_shared<engine::SequenceAction>();
    std::weak_ptr<void> targetAlive = endPosTran->LifeToken();
    for (size_t i = 0; i < stars.size(); ++i) {
        if (i > 0) seq->Wait(StarPool::kStagger);
        engine::Node* star = stars[i];
        seq->Call([this, pool, star, targetAlive] {
            auto land = [this, pool, star] {
                pool->Return(star);
                if (--flying_ == 0 && starPool) starPool->SetActive(false);
            };
            if (targetAlive.expired()) return land();
            engine().scheduler().Run(engine::Tween::Move(star, endPosTran->WorldPosition(),
                                                         GameStaticData::animTime, true)
                                         ->OnComplete(land),
                                     this);
        });
    }
    engine().scheduler().Run(seq, this);
}
