#pragma once
// IAPModule: the purchase module. It turns the order service's catalogue
// into IAPProduct objects for the shop (Products, keyed by product id) and
// collects pay results; purchases themselves run on the products
// (IAPProduct::Consumable, Restore). Paid orders are credited through the
// journal of PaidOrders (the only thing stored on the device), never by the
// callers, so each is paid exactly once.
//
// Module steps: Init completes at once (the shop calls it too); Ready
// credits what an earlier run left pending, then collects the pay results
// the service still holds (a purchase paid while the game was not
// listening: killed, quit, or told too late).
//
// UpdateProducts clears Products when the catalogue arrives (an empty list
// when the request failed) and adds one product per entry in list order.
// A catalogue with a second entry of an id already added stops the update
// there with a logged error: the products before it remain and the
// completion does not run. A catalogue reply that the order layer cannot
// read (a malformed entry) is logged there, leaves Products as they were and
// does not run the completion either. A reply that arrives after the module
// is gone is dropped. The two-callback form runs `failed` in all three
// cases, so it always ends in one of its callbacks. Main thread only.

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
    // at a duplicate id or the catalogue cannot be read (used by purchases).
    void UpdateProducts(Callback cb, Callback failed);
    // Every loaded product, by OrderIndex ascending.
    std::vector<ProductPtr> GetProductList() const;
    // Collects the order service's pay results (PaidOrders::Collect): they
    // are credited, and `callback` gets the goods credited, or null.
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
