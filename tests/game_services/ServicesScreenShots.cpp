// Renders the game-services screens to PNG files: the home screen with its
// free-stars button and balance, the shop while its catalogue loads, the
// shop with four star packs, the shop's star flight after a watched video,
// and the play screen with its video button.
// Usage: services_screenshots [OUTPUT_DIR] (default: the current directory).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "client/iap/IAPProduct.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/SettingsStore.h"
#include "game/play/PlayScreen.h"
#include "game/screens/HomeScreen.h"
#include "json/JArray.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/shop/ShopDialog.h"
#include "tests/support/Harness.h"
#include "tests/support/Screenshot.h"

namespace {

using testing_support::Screenshot;

// `goods` is JSON array text with one element per credited amount, so "[2500,500]" makes a pack of
// two amounts. Fields without a parameter here keep their defaults.
std::shared_ptr<VelaPlugin::IAPProduct> Product(int id, const char* name, const char* goods,
                                                float usPrice, int order) {
    auto p = std::make_shared<VelaPlugin::IAPProduct>();
    p->ID = id;
    p->Name = name;
    p->Goods = VelaPlugin::Data::Json::JArray::Parse(goods);
    p->USPrice = usPrice;
    p->OrderIndex = order;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(dir);
    engine::SettingsStore store;
    // Bound by address, and before the progress below is written, so `store` has to outlive every
    // use of the preferences.
    engine::PlayerPrefs::Bind(&store);
    testing_support::UseProjectAssets();
    GameState::Reset();
    Prefs::unlockedWorld(0);
    Prefs::unlockedSubWorld(2);
    Prefs::unlockedLevel(7);
    // Declared outside both blocks because each harness's engine is handed a pointer to it for
    // measuring text.
    platform::SoftwareRenderer renderer(1080, 1920);
    bool ok = true;
    {
        testing_support::Harness h;
        h.engine().SetTextMeasurer(&renderer);
        HomeScreen::Build(h.engine(), h.root());
        h.Run(0.5);
        // The call stands left of `&& ok`, so a failed picture doesn't stop the later ones from
        // being rendered.
        ok = Screenshot(h.engine(), renderer, dir, "services_home") && ok;

        DialogController::instance->ShowDialog(DialogType::Shop, DialogShow::REPLACE_CURRENT);
        // The cast gives null when no shop is current, which fails the run and skips the catalogue
        // pictures.
        auto* shop = dynamic_cast<ShopDialog*>(DialogController::instance->current);
        h.Run(0.5);
        ok = shop && Screenshot(h.engine(), renderer, dir, "shop_loading") && ok;
        if (shop) {
            // The list is filled by hand, so no order service has to answer. The rows change only
            // once onProductsChanged() runs.
            shop->productList = {Product(1, "Handful of stars", "[100]", 0.99f, 1),
                                 Product(2, "Bag of stars", "[550]", 4.99f, 2),
                                 Product(3, "Chest of stars", "[1200]", 9.99f, 3),
                                 Product(4, "Mountain of stars", "[2500,500]", 19.99f, 4)};
            shop->productsLoaded = true;
            shop->onProductsChanged();
            h.Step();
            ok = Screenshot(h.engine(), renderer, dir, "shop") && ok;
            shop->StarAnim();
            // Stars leave 0.2 s apart and fly for 0.3 s. At 0.35 s the first has landed, the
            // second is halfway and two still wait at the start.
            h.Run(0.35);
            ok = Screenshot(h.engine(), renderer, dir, "shop_stars") && ok;
        }
    }
    {
        // Chosen before the screen is built. Level 3 lies below the unlocked level 7 of the same
        // world and sub-world.
        GameState::currentWorld = 0;
        GameState::currentSubWorld = 2;
        GameState::currentLevel = 3;
        testing_support::Harness h;
        h.engine().SetTextMeasurer(&renderer);
        PlayScreen::Build(h.engine(), h.root());
        h.Run(0.5);
        ok = Screenshot(h.engine(), renderer, dir, "services_play") && ok;
    }
    // Both harnesses are gone by now, and the binding must not outlast the local store.
    engine::PlayerPrefs::Bind(nullptr);
    return ok ? 0 : 1;
}
