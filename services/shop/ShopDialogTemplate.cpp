/*
 * Builds the shop dialog's node tree in code and connects it to a ShopDialog component. Make lays
 * out the fixed parts, fills in the component's fields and draws the first product list; after
 * that the dialog calls onProductsChanged whenever its list is replaced, and Rebuild makes the
 * rows again and resizes the card. Parts above the rows hang from the card's top edge and the
 * close button from its bottom edge, so both keep their place as the height changes. Install
 * registers Make as the factory for DialogType::Shop.
 */
#include "services/shop/ShopDialogTemplate.h"

#include <algorithm>
#include <cstdio>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "json/JArray.h"
#include "services/dialogs/DialogController.h"
#include "services/shop/ShopDialog.h"
#include "services/stars/CurrencyBallance.h"
#include "services/stars/GameStaticData.h"
#include "services/stars/StarGlyph.h"
#include "services/stars/StarPool.h"
#include "ui/look/DialogLook.h"
#include "ui/lang/Texts.h"

using engine::Color;
using engine::Node;
using engine::Text;
using engine::Vec2;
using namespace DialogLook;

namespace ShopDialogTemplate {
namespace {

constexpr Color kRowFace = Color::Hex(0xF3F6FB);
constexpr Color kOfferFace = Color::Hex(0xE8F0FE);
// Distances from the card's top edge.
constexpr float kBalanceTop = 195;
constexpr float kOfferTop = 265;
constexpr float kOfferHeight = 160;
// This and kBalanceTop are distances to a centre, while kOfferTop and kRowsTop are distances to an
// upper edge. The offer covers 265 to 425, the 50 high section title 450 to 500, and the rows
// begin at 520.
constexpr float kSectionTop = 475;
constexpr float kRowsTop = 520;
// Below the rows: the close button and the margins around it.
constexpr float kBottomArea = 210;

// A node of `size` whose centre is `fromTop` below the parent's top edge
// and `x` from its centre.
Node* TopAnchored(Node* parent, const std::string& name, float x, float fromTop, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetSize(size);
    n->SetAnchors({0.5f, 1}, {0.5f, 1});
    // The y axis points up, so a distance downwards is negative.
    n->SetAnchoredPosition({x, -fromTop});
    return n;
}

Node* Rounded(Node* n, Color color, float radius) {
    auto* s = n->AddComponent<engine::Shape>();
    s->color = color;
    s->radius = radius;
    return n;
}

Text* TextIn(Node* parent, const std::string& name, Vec2 center, Vec2 size, const std::string& text,
             float fontSize, Color color, bool bold,
             engine::HAlign align = engine::HAlign::Center) {
    Node* n = parent->AddChild(name);
    n->SetSize(size);
    n->SetAnchoredPosition(center);
    auto* t = n->AddComponent<Text>();
    t->text = text;
    t->style.font = bold ? "Sans-Bold" : "Sans";
    t->style.size = fontSize;
    t->style.hAlign = align;
    t->color = color;
    return t;
}

// The balance pill: a star and the live count; stars fly to its star.
Node* Balance(Node* card) {
    Node* pill = TopAnchored(card, "Balance", 0, kBalanceTop, {280, 88});
    // The radius is half the height of 88, which makes the ends full half circles.
    Rounded(pill, kRowFace, 44);
    Node* star = StarGlyph::Make(pill, 70);
    star->SetAnchoredPosition({-82, 2});
    auto* count = TextIn(pill, "Count", {34, 0}, {170, 88}, "", 54, kInk, true);
    pill->AddComponent<CurrencyBallance>()->text = count;
    return star;
}

// The free-stars offer: +10 with a star, two lines of text, the button.
engine::Button* Offer(Node* card) {
    Node* row =
        TopAnchored(card, "FreeStars", 0, kOfferTop + kOfferHeight / 2, {820, kOfferHeight});
    Rounded(row, kOfferFace, 40);
    Node* star = StarGlyph::Make(row, 96);
    star->SetAnchoredPosition({-330, 14});
    TextIn(row, "Amount", {-330, -46}, {140, 50}, "+" + std::to_string(GameStaticData::videoReward),
           40, kSecondary, true);
    TextIn(row, "Title", {-70, 26}, {340, 64}, Texts::Get("shop.free_stars"), 50, kInk, true,
           engine::HAlign::Left);
    TextIn(row, "Hint", {-70, -30}, {340, 50}, Texts::Get("shop.watch_video"), 38, kMuted, false,
           engine::HAlign::Left);
    Node* button = PillButton(row, "\u25B6 Watch", {260, 0}, kSecondary, [] {}, {260, 104});
    auto* b = button->GetComponent<engine::Button>();
    b->ClearOnClick();  // the dialog connects OnShopDialogVideo itself
    return b;
}

// Adds up the star amounts for display; absent goods and null elements count as 0.
int Sum(const ShopDialog::Goods& goods) {
    int n = 0;
    if (goods)
        for (const auto& e : *goods)
            n += e ? e->OptInt(0) : 0;
    return n;
}

// One product: its stars, its name and the price button.
template <class Product>
void Row(ShopDialog* d, Node* rows, const Product& p, float centerFromTop, float height) {
    Node* row =
        TopAnchored(rows, "Product_" + std::to_string(p.ID), 0, centerFromTop, {820, height});
    // Squeezed rows can be lower than 72, and the radius then follows half their height: a row 50
    // high gets 25.
    Rounded(row, kRowFace, std::min(36.f, height / 2));
    // Shrinks the star, the texts and their offsets together once rows are squeezed; at half of
    // kRowHeight the star is 42 wide instead of 84. The scale never exceeds 1.
    float scale = std::min(1.f, height / kRowHeight);
    Node* star = StarGlyph::Make(row, 84 * scale);
    star->SetAnchoredPosition({-350, 2});
    bool named = !p.Name.empty();
    // Without a name line below it, the star count moves to the row's vertical centre.
    TextIn(row, "Stars", {-100, named ? 20 * scale : 0}, {400, 70 * scale},
           std::to_string(Sum(p.Goods)) + " stars", 52 * scale, kInk, true, engine::HAlign::Left);
    if (named)
        TextIn(row, "Name", {-100, -32 * scale}, {400, 50 * scale}, p.Name, 36 * scale, kMuted,
               false, engine::HAlign::Left);
    // The click handler keeps the ID and not the product, because the product list may have been
    // replaced by the time of the click.
    int id = p.ID;
    PillButton(row, PriceText(p.USPrice, p.CNPrice), {270, 0}, kPrimary,
               [d, id] {
                   Dialog::PlayButton();
                   d->GetProductById(id);
               },
               {240, std::min(100.f, height - 24)});
}

// Rebuilds the product rows under a fresh container and sizes the card.
void Rebuild(ShopDialog* d, Node* card) {
    if (Node* old = card->Find("Products")) {
        // Renamed and hidden first, so that the old container can neither be found as "Products"
        // nor be seen, even if it outlasts the Destroy call.
        old->SetName("ProductsOld");
        old->SetActive(false);
        d->engine().Destroy(old);
    }
    Node* rows = card->AddChild("Products");
    rows->StretchToParent();
    const int n = static_cast<int>(d->productList.size());
    // An empty list still takes one slot, which holds the loading or no-offers message.
    const int slots = std::max(n, 1);
    // Up to six rows keep their height; more share the same room.
    const float pitch = slots <= kMaxRoomyRows
                            ? kRowHeight + kRowGap
                            : (kMaxRoomyRows * (kRowHeight + kRowGap)) / static_cast<float>(slots);
    // The gap shrinks by the same factor as the pitch. With twice kMaxRoomyRows products the pitch
    // is halved, and so are the row height and the gap; with roomy rows this is exactly
    // kRowHeight.
    const float height = pitch - kRowGap * std::min(1.f, pitch / (kRowHeight + kRowGap));
    if (n == 0) {
        Node* empty = TopAnchored(rows, "Empty", 0, kRowsTop + kRowHeight / 2, {820, kRowHeight});
        TextIn(empty, "Text", {0, 0}, {820, kRowHeight},
               Texts::Get(d->productsLoaded ? "shop.no_offers" : "shop.loading"), 42, kMuted,
               false);
    }
    for (int i = 0; i < n; ++i)
        Row(d, rows, ShopProduct(d->productList[static_cast<size_t>(i)]),
            kRowsTop + pitch * static_cast<float>(i) + height / 2, height);
    // No gap follows the last row, so one gap (pitch - height) is taken off.
    float listHeight = pitch * static_cast<float>(slots) - (pitch - height);
    card->SetSize({kCardWidth, kRowsTop + listHeight + kBottomArea});
}

}  // namespace

// The US price wins when both are set: (1.99, 12) gives "$1.99" and (0, 12) gives the yen sign
// with 12.00. If neither is above zero, the button shows the general buy text instead of a price.
std::string PriceText(float usPrice, float cnPrice) {
    char buf[32];
    if (usPrice > 0)
        std::snprintf(buf, sizeof buf, "$%.2f", static_cast<double>(usPrice));
    else if (cnPrice > 0)
        std::snprintf(buf, sizeof buf, "\u00A5%.2f", static_cast<double>(cnPrice));
    else
        return Texts::Get("shop.buy");
    return buf;
}

// Uses the first listed product with this ID. A result of 0 can mean an unknown ID as well as a
// product without stars.
int GoodsStars(const ShopDialog& dialog, int productId) {
    for (const auto& p : dialog.productList) {
        const auto& product = ShopProduct(p);
        if (product.ID == productId) return Sum(product.Goods);
    }
    return 0;
}

ShopDialog* Make(Node* parent) {
    Node* root = parent->AddChild("ShopDialog");
    root->SetActive(false);
    // The height of 900 is provisional; the Rebuild call below replaces it with one that fits the
    // list.
    Node* card = Card(root, {kCardWidth, 900});
    std::string hide = Animate(root, card);

    // Everything the dialog's creation step needs is set before the
    // component is added (it connects the video button when it wakes).
    Node* target = Balance(card);
    engine::Button* video = Offer(card);
    TextIn(TopAnchored(card, "Section", 0, kSectionTop, {820, 50}), "Text", {0, 0}, {820, 50},
           Texts::Get("shop.star_packs"), 40, kMuted, true, engine::HAlign::Left);
    Node* close =
        PillButton(card, "Close", Texts::Get("dialog.close"), {0, 0}, kNeutral, [] {}, {360, 120});
    close->SetAnchors({0.5f, 0}, {0.5f, 0});
    // The centre sits 100 above the bottom edge, so the 120 high button covers 40 to 160 of the
    // 210 kept free by kBottomArea.
    close->SetAnchoredPosition({0, 100});

    Node* layer = root->AddChild("StarPool");
    layer->StretchToParent();
    layer->AddComponent<engine::Canvas>()->sortingLayer = ShopDialog::kUI2Layer;
    auto* pool = layer->AddComponent<StarPool>();

    auto* d = root->AddComponent<ShopDialog>();
    d->hidingAnimation = hide;
    d->title = Title(card, Texts::Get("shop.title"));
    // Awake connects the video click only if this field is set, so the assignment has to happen
    // before Awake runs.
    d->videoButton = video;
    d->starPool = layer;
    d->starObj = [](Node* p) { return StarGlyph::Make(p, 80); };
    // StarAnim takes its stars from the pool and does not call starObj itself, so the pool needs
    // the maker too.
    pool->makeIcon = d->starObj;
    d->endPosTran = target;
    // Removes the placeholder handler passed to PillButton, leaving the one added next to play the
    // sound and close the dialog.
    close->GetComponent<engine::Button>()->ClearOnClick();
    close->GetComponent<engine::Button>()->AddOnClick([d] {
        Dialog::PlayButton();
        d->Close();
    });
    d->onProductsChanged = [d, card] { Rebuild(d, card); };
    // Shows the loading message at first, since productsLoaded is still false and the list is
    // empty until Start has asked the purchase module.
    Rebuild(d, card);
    return d;
}

// Only stores the factory; the node tree is built when the controller calls it with a parent.
void Install(DialogController& controller) {
    controller.baseDialogs[static_cast<size_t>(DialogType::Shop)] = [](Node* p) -> Dialog* {
        return Make(p);
    };
}

}  // namespace ShopDialogTemplate
