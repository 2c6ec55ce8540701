#include "client/iap/IAPProduct.h"

#include <exception>
#include <memory>
#include <utility>

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/iap/IAPModule.h"
#include "client/native/NativeModule.h"
#include "engine/Log.h"

namespace VelaPlugin {

using Data::Json::JArray;
using Data::Json::JObject;

namespace {

// The outcome of one purchase or restore: the caller hears it at most once.
struct Outcome {
    IAPProduct::GoodsCallback callback;
    bool paid = false;  // the paid handler ran
    bool done = false;  // the caller was told

    void Finish(IAPProduct::JArrayPtr goods) {
        if (done) return;
        done = true;
        // Moved out first: the caller may start another purchase.
        auto cb = std::move(callback);
        if (cb) cb(std::move(goods));
    }
};
using OutcomePtr = std::shared_ptr<Outcome>;

NativeModule* Bridge() {
    return Client::Ins && Client::Ins->Native ? Client::Ins->Native.get() : nullptr;
}

// The pay results are in: reload the catalogue, then tell the caller.
void Deliver(const OutcomePtr& outcome, IAPProduct::JArrayPtr goods) {
    IAPModule* iap = Client::Ins ? Client::Ins->IAP.get() : nullptr;
    if (!iap) {
        // No module to reload (the client went away meanwhile): the goods
        // were paid all the same.
        outcome->Finish(std::move(goods));
        return;
    }
    iap->UpdateProducts(
        [outcome, goods] { outcome->Finish(goods); },
        [outcome] {
            engine::Log::Error("[IAPProduct] the catalogue reload after a purchase failed");
            outcome->Finish(nullptr);
        });
}

// The plug-in's answer to the payment (null: failed or cancelled).
void OnPaid(const OutcomePtr& outcome, bool isOnline, const IAPProduct::JObjectPtr& answer) {
    if (outcome->paid) {
        engine::Log::Warning("[IAPProduct] a second payment answer for one purchase is ignored");
        return;
    }
    outcome->paid = true;
    if (!answer) return outcome->Finish(nullptr);
    if (isOnline) return outcome->Finish(std::make_shared<JArray>());
    VelaGamePayOrder::GetPayResult([outcome](IAPProduct::JArrayPtr goods) {
        if (!goods) return outcome->Finish(nullptr);
        Deliver(outcome, std::move(goods));
    });
}

}  // namespace

IAPProduct::IAPProduct(std::optional<VelaGamePayOrder> entry) : PayOrder(std::move(entry)) {
    if (!PayOrder) return;
    const VelaGamePayOrder& e = *PayOrder;
    JObjectPtr info = e.Info ? e.Info : std::make_shared<JObject>();
    ID = e.ID;
    Name = (*info)["name"]->OptString();
    Desc = (*info)["desc"]->OptString();
    ImgName = (*info)["img"]->OptString();
    Type = static_cast<IAPProductType>((*info)["type"]->OptInt(0));
    Goods = e.Payload;
    CNPrice = e.CnPrice;
    USPrice = e.UsPrice;
    OrderIndex = e.OrderIndex;

    OtherInfo = std::make_shared<JObject>();
    OtherInfo->Add("productType", static_cast<int>(Type));
    OtherInfo->Add("desc", Desc);
    OtherInfo->Add("payType", Client::Ins && Client::Ins->Config ? Client::Ins->Config->TypeName
                                                                 : std::string());
}

void IAPProduct::Consumable(GoodsCallback callback, bool isOnline) const {
    auto outcome = std::make_shared<Outcome>();
    outcome->callback = std::move(callback);
    if (!PayOrder) return outcome->Finish(nullptr);

    // The bridge's "order"; a call that cannot be made counts as a failed
    // payment (the guard drops a late answer of the plug-in).
    VelaGamePayOrder::NativePayFunc pay = [](JObjectPtr request,
                                             std::function<void(JObjectPtr)> answer) {
        NativeModule* native = Bridge();
        if (!native) {
            engine::Log::Error("[IAPProduct] no native bridge for the payment");
            return answer(nullptr);
        }
        try {
            native->Order(std::move(request), answer);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[IAPProduct] payment call failed: ") + e.what());
            answer(nullptr);
        }
    };
    PayOrder->StartPay(1, OtherInfo, pay, [outcome, isOnline](JObjectPtr answer) {
        OnPaid(outcome, isOnline, answer);
    });
}

void IAPProduct::Restore(GoodsCallback callback) const {
    auto outcome = std::make_shared<Outcome>();
    outcome->callback = std::move(callback);
    if (!PayOrder) return outcome->Finish(nullptr);
    if (Type != IAPProductType::NonConsumable) {
        outcome->Finish(nullptr);
        engine::Log::Info(NOT_RESTORABLE);
        return;
    }
    NativeModule* native = Bridge();
    if (!native) {
        engine::Log::Error("[IAPProduct] no native bridge for the restore");
        return outcome->Finish(nullptr);
    }
    try {
        native->Restore(PayOrder->ToJson(), [outcome, goods = Goods](JObjectPtr answer) {
            outcome->Finish(answer ? goods : nullptr);
        });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[IAPProduct] restore call failed: ") + e.what());
        outcome->Finish(nullptr);
    }
}

}  // namespace VelaPlugin
