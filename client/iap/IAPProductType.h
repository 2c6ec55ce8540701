#pragma once
// IAPProductType: how a product is bought. The catalogue's integer is kept
// as it is, so values other than these two pass through unchanged.

namespace VelaPlugin {

enum class IAPProductType : int { Consumable = 0, NonConsumable = 1 };

}  // namespace VelaPlugin
