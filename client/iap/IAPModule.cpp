/*
 * Loads the order service's catalogue into Products and passes requests for pay results on to
 * PaidOrders. UpdateProducts sends the request, and the reply comes back through OnOrderList,
 * which refills the map and chooses the callback to run. A pending reply reaches the module only
 * through the shared token.
 */
#include "client/iap/IAPModule.h"

#include <algorithm>
#include <string>
#include <utility>

#include "client/iap/PaidOrders.h"
#include "engine/Log.h"
#include "online/orders/VelaGamePayOrder.h"

namespace VelaPlugin {

IAPModule::IAPModule() : token_(std::make_shared<Token>(Token{this})) {}

IAPModule::~IAPModule() {
    // Pending replies share ownership of the token, so they can still read this null after the
    // module is destroyed.
    token_->module = nullptr;
}

void IAPModule::Init(Callback cb) {
    if (cb) cb();
}

void IAPModule::Ready() {
    PaidOrders::CreditPending();
    PaidOrders::Collect(nullptr);
}

void IAPModule::UpdateProducts(Callback cb) {
    UpdateProducts(std::move(cb), nullptr);
}

void IAPModule::UpdateProducts(Callback cb, Callback failed) {
    VelaGamePayOrder::GetOrderList(
        [token = token_, cb = std::move(cb), failed](std::vector<VelaGamePayOrder> list) {
            if (!token->module) {  // the module is gone
                if (failed) failed();
                return;
            }
            token->module->OnOrderList(std::move(list), cb, failed);
        },
        failed);
}

void IAPModule::OnOrderList(std::vector<VelaGamePayOrder> list, const Callback& cb,
                            const Callback& failed) {
    Products.clear();
    for (auto& entry : list) {
        auto product = std::make_shared<IAPProduct>(std::move(entry));
        // Copied out because the log line below needs the id after product may have been moved
        // from.
        int id = product->ID;
        // emplace refuses an id that is already present: with the ids 1, 2, 2, 3 the map ends up
        // holding 1 and 2.
        if (!Products.emplace(id, std::move(product)).second) {
            engine::Log::Error("[IAPModule] the catalogue holds the product id " +
                               std::to_string(id) + " twice; update stopped there");
            if (failed) failed();
            return;
        }
    }
    if (cb) cb();
}

std::vector<IAPModule::ProductPtr> IAPModule::GetProductList() const {
    std::vector<ProductPtr> list;
    list.reserve(Products.size());
    for (const auto& [id, product] : Products)
        list.push_back(product);
    // The map is walked by ascending id and the sort is stable, so products with equal OrderIndex
    // stay in id order.
    std::stable_sort(list.begin(), list.end(), [](const ProductPtr& a, const ProductPtr& b) {
        return a->OrderIndex < b->OrderIndex;
    });
    return list;
}

void IAPModule::QueryResults(std::function<void(JArrayPtr)> callback) {
    PaidOrders::Collect(std::move(callback));
}

void IAPModule::UpdateResults(const JArrayPtr& /*result*/) {}

}  // namespace VelaPlugin
