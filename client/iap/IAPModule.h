#pragma once
// IAPModule: the purchase module. It turns the order service's catalogue
// into IAPProduct objects for the shop (Products, keyed by product id) and
// passes pay results through; purchases themselves run on the products
// (IAPProduct::Consumable, Restore). Nothing is stored on the device.
//
// Module steps: Init completes at once (the shop calls it too); Ready asks
// the order service for pay results and ignores the answer.
//
// UpdateProducts clears Products when the catalogue arrives (an empty list
// when the request failed) and adds one product per entry in list order.
// A catalogue with a second entry of an id already added stops the update
// there with a logged error: the products before it remain and the
// completion does not run. A catalogue reply that the order layer cannot
// read (a malformed entry) is logged there, leaves Products as they were and
// does not run the completion either. A reply that arrives after the module
// is gone is dropped. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "client/core/BaseModule.h"
#include "client/iap/IAPProduct.h"
#include "json/JArray.h"

namespace VelaPlugin {

class IAPModule : public BaseModule {
public:
    using JArrayPtr = Data::Json::JArrayPtr;
    using ProductPtr = std::shared_ptr<IAPProduct>;

    IAPModule();
    ~IAPModule() override;
    IAPModule(const IAPModule&) = delete;
    IAPModule& operator=(const IAPModule&) = delete;

    void Init(Callback cb) override;
    void Ready() override;
    void Destroy() override {}

    // Reloads the catalogue; `cb` (may be empty) runs when done.
    void UpdateProducts(Callback cb);
    // As UpdateProducts; `failed` runs instead of `cb` when the update stops
    // at a duplicate id (used by purchases, which then report null).
    void UpdateProducts(Callback cb, Callback failed);
    // Every loaded product, by OrderIndex ascending.
    std::vector<ProductPtr> GetProductList() const;
    // The order service's pay results: goods, or null.
    void QueryResults(std::function<void(JArrayPtr)> callback);
    // Accepts a result array and does nothing with it.
    void UpdateResults(const JArrayPtr& result);

    std::map<int, ProductPtr> Products;

private:
    // Outlives the module in pending replies; cleared when it goes.
    struct Token {
        IAPModule* module;
    };
    void OnOrderList(std::vector<VelaGamePayOrder> list, const Callback& cb,
                     const Callback& failed);

    std::shared_ptr<Token> token_;
};

}  // namespace VelaPlugin
