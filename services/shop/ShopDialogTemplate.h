#pragma once
// The authored shop dialog, in the shared dialog look: the title, the star
// balance (where reward stars fly to), a free-stars offer with its video
// button, one row per product of the purchase module's catalogue (stars
// delivered, name, price button calling GetProductById with the product's
// id) and a close button. The rows are rebuilt whenever the dialog's
// productList changes, and the card grows with them; before the catalogue
// has arrived a "Loading offers…" line stands in for them.

#include <string>

#include "engine/Math.h"

class DialogController;
class ShopDialog;

namespace engine {
class Node;
}

namespace ShopDialogTemplate {

// Sets the controller's template for DialogType::Shop.
void Install(DialogController& controller);
// A new shop dialog (inactive) under `parent`.
ShopDialog* Make(engine::Node* parent);

// The texts of a row: stars delivered (the sum of the goods' integers)
// and the price ("$0.99", else "¥6.00", else "Buy").
int GoodsStars(const ShopDialog& dialog, int productId);
std::string PriceText(float usPrice, float cnPrice);

// Layout, in card units.
constexpr float kCardWidth = 900;
constexpr float kRowHeight = 140;
constexpr float kRowGap = 20;
constexpr int kMaxRoomyRows = 6;

}  // namespace ShopDialogTemplate
