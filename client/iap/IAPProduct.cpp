#include "client/iap/IAPProduct.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/iap/IAPModule.h"
#include "client/iap/PaidOrders.h"
#include "client/native/NativeModule.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace VelaPlugin {

using Data::Json::JArray;
using Data::Json::JObject;

namespace {

// The outcome of one purchase or restore: the caller hears it exactly once.
struct Outcome {
    IAPProduct::GoodsCallback callback;
    bool paid = false;            // the paid handler ran
    bool done = false;            // the caller was told
    std::string orderId;          // of the payment request, once made
    IAPProduct::JArrayPtr goods;  // credited by this purchase's collections
    int collections = 0;

    void Finish(IAPProduct::JArrayPtr result) {
        if (done) return;
        done = true;
        // Moved out first: the caller may start another purchase.
        auto cb = std::move(callback);
        if (cb) cb(std::move(result));
    }
};
using OutcomePtr = std::shared_ptr<Outcome>;

NativeModule* Bridge() {
    return Client::Ins && Client::Ins->Native ? Client::Ins->Native.get() : nullptr;
}

// The goods are credited: reload the catalogue, then tell the caller, also
// when the reload fails (it decides nothing about the goods).
void Deliver(const OutcomePtr& outcome) {
    IAPProduct::JArrayPtr goods = outcome->goods;
    IAPModule* iap = Client::Ins ? Client::Ins->IAP.get() : nullptr;
    if (!iap) return outcome->Finish(std::move(goods));
    iap->UpdateProducts(
        [outcome, goods] { outcome->Finish(goods); },
        [outcome, goods] {
            engine::Log::Warning("[IAPProduct] the catalogue reload after a purchase failed");
            outcome->Finish(goods);
        });
}

// Collects the pay results after a paid answer. The order just paid may not
// be reported yet (the store's confirmation reaches the service late, or
// the service could not be asked): the collection is repeated on real time
// while it is missing, then the caller is told what was credited (null when
// the service never answered). An order still missing then is paid by a
// later collection (the next start at the latest).
void Collect(const OutcomePtr& outcome) {
    ++outcome->collections;
    PaidOrders::CollectOrders([outcome](const PaidOrders::Orders& orders,
                                        const IAPProduct::JArrayPtr& credited) {
        if (credited) {
            if (!outcome->goods) outcome->goods = std::make_shared<JArray>();
            for (const auto& g : *credited)
                outcome->goods->Add(g);
        }
        // A service that reports orders without their ids cannot say
        // whether this one is among them: any result then counts.
        const bool untagged =
            orders && std::any_of(orders->begin(), orders->end(),
                                  [](const auto& o) { return o.orderId.empty(); });
        const bool seen =
            orders && (outcome->orderId.empty() || untagged || PaidOrders::Knows(outcome->orderId));
        const auto& delays = IAPProduct::COLLECT_RETRY_SECONDS;
        engine::Engine* eng = engine::Engine::Current();
        if (seen || outcome->collections > static_cast<int>(delays.size()) || !eng) {
            if (!seen)
                engine::Log::Warning(
                    "[IAPProduct] the paid order is not reported yet; it is credited when it is");
            if (!outcome->goods) return outcome->Finish(nullptr);
            return Deliver(outcome);
        }
        auto retry = std::make_shared<engine::SequenceAction>();
        retry->Wait(delays[static_cast<std::size_t>(outcome->collections - 1)]).Call([outcome] {
            Collect(outcome);
        });
        eng->scheduler().Run(retry, {nullptr, true});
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
    Collect(outcome);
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
    VelaGamePayOrder::NativePayFunc pay = [outcome](JObjectPtr request,
                                                    std::function<void(JObjectPtr)> answer) {
        outcome->orderId = (*request)["orderId"]->OptString();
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
