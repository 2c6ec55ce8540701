#pragma once
// The shop (DialogType::Shop): star packs bought with real money through
// the purchase module (Client::Ins->IAP) and free stars for a rewarded
// video. When it starts it initialises the module (the list becomes empty)
// and asks it to reload its catalogue; `productList` then holds the
// module's products in display order, and the template's rows follow it
// (`onProductsChanged`). A product button buys through GetProductById. What
// a paid order delivers is a JSON array of star amounts, credited by
// OnGoods, which the game installs once as the creditor of the purchase
// module's paid-order journal (InstallCreditor, PaidOrders): so it is paid
// exactly once, also when the shop has closed, the game restarted or the
// order was paid while the game was not running.
//
// The video button pays GameStaticData::videoReward stars when the video
// was watched and flies GameStaticData::starNum stars, 0.2 s apart and
// animTime seconds each, from the centre of the screen to `endPosTran` on
// the sorting layer "UI2" above the dialogs. The back key closes the shop.

#include <functional>
#include <utility>
#include <vector>

#include "client/iap/IAPModule.h"
#include "client/iap/IAPProduct.h"
#include "engine/Button.h"
#include "services/dialogs/Dialog.h"

class StarPool;

class ShopDialog : public Dialog {
public:
    using ProductList = std::vector<VelaPlugin::IAPModule::ProductPtr>;
    using Goods = VelaPlugin::Data::Json::JArrayPtr;

    static constexpr const char* kVideoPlacement = "shopDialog_star";
    // The drawing layer of the star flight: above every dialog.
    static constexpr int kUI2Layer = 2;

    ShopDialog() { enableEscape = true; }

    ProductList productList;
    // True once the module has answered a catalogue reload.
    bool productsLoaded = false;
    engine::Button* videoButton = nullptr;
    // The flight layer (with its own canvas and a StarPool whose icons are
    // made by `starObj`), and where the stars fly to.
    engine::Node* starPool = nullptr;
    std::function<engine::Node*(engine::Node* parent)> starObj;
    engine::Node* endPosTran = nullptr;
    // Called whenever `productList` is replaced (the template rebuilds its rows).
    std::function<void()> onProductsChanged;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Buys every listed product whose ID is `productId` (none: nothing).
    void GetProductById(int productId);
    void OnShopDialogVideo();
    void StarAnim();
    // Credits the goods of one paid order: their sum in one balance write
    // (ads removed in the same save), then one PurchaseSuc broadcast per
    // element; absent or empty goods credit nothing.
    static void OnGoods(const Goods& goods);
    // Makes OnGoods the creditor of the purchase module's paid orders (what
    // is pending from an earlier run is credited at once).
    static void InstallCreditor();

    // Stars left in the air (the flight layer hides when it reaches 0).
    int StarsFlying() const { return flying_; }

private:
    void SetProducts(ProductList list, bool loaded);
    StarPool* Pool() const;
    int flying_ = 0;
};

// The product of a list element (a product or a pointer to one).
template <class P>
auto& ShopProduct(P& p) {
    if constexpr (requires { *p; })
        return *p;
    else
        return p;
}
