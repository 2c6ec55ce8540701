/*
 * Keeps a journal of paid orders in PlayerPrefs and hands their goods to the game's creditor.
 * CollectOrders asks the service for orders, Record adds the unknown ones to pending, and
 * CreditPending moves them one at a time to credited around a call of the creditor. Service ids
 * also enter unconfirmed, which the next request names to the service and its answer clears. Each
 * step loads the journal, changes it and writes it back, while the creditor and the crediting flag
 * live in the engine context.
 */
#include "client/iap/PaidOrders.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "json/Json.h"

namespace VelaPlugin {

using namespace Data::Json;
using engine::Log;
using engine::PlayerPrefs;

namespace {

struct Entry {
    std::string id;
    JArrayPtr goods;
};

// The journal as it is stored.
struct Journal {
    std::vector<Entry> pending;
    std::vector<std::string> credited;
    std::vector<std::string> unconfirmed;
    // Number for the next order that arrives without an id: 1 gives "#1", and the counter moves to
    // 2.
    int next = 1;

    // Unconfirmed ids count too: they outlive the trimming of "credited".
    bool Knows(const std::string& id) const {
        return std::find(credited.begin(), credited.end(), id) != credited.end() ||
               std::find(unconfirmed.begin(), unconfirmed.end(), id) != unconfirmed.end() ||
               std::any_of(pending.begin(), pending.end(),
                           [&](const Entry& e) { return e.id == id; });
    }
};

Journal Load() {
    Journal j;
    const std::string text = PlayerPrefs::GetString(PaidOrders::PREF_KEY, "");
    if (text.empty()) return j;
    JObjectPtr root = JObject::OptParse(text, nullptr);
    if (!root) {
        // Never dropped: kept aside for support, and a new journal starts.
        Log::Error(std::string("[PaidOrders] the journal cannot be read; kept as ") +
                   PaidOrders::PREF_KEY + "_unreadable");
        PlayerPrefs::SetString(std::string(PaidOrders::PREF_KEY) + "_unreadable", text);
        return j;
    }
    if (JArrayPtr pending = (*root)["pending"]->GetArray())
        for (const JTokenPtr& item : *pending) {
            JObjectPtr e = item->GetObject();
            JArrayPtr goods = e ? (*e)["goods"]->GetArray() : nullptr;
            auto id = e ? (*e)["id"]->GetString() : std::nullopt;
            if (goods && id) j.pending.push_back({*id, goods});
        }
    if (JArrayPtr credited = (*root)["credited"]->GetArray())
        for (const JTokenPtr& item : *credited)
            if (auto id = item->GetString()) j.credited.push_back(*id);
    if (JArrayPtr unconfirmed = (*root)["unconfirmed"]->GetArray())
        for (const JTokenPtr& item : *unconfirmed)
            if (auto id = item->GetString()) j.unconfirmed.push_back(*id);
    // Clamped, so a stored 0 or -3 also restarts the numbering at 1.
    j.next = std::max(1, (*root)["next"]->OptInt(1));
    return j;
}

// Writes the journal to the store (in memory; the caller saves).
void Put(const Journal& j) {
    auto pending = std::make_shared<JArray>();
    for (const Entry& e : j.pending) {
        auto o = std::make_shared<JObject>();
        o->Add("id", e.id);
        o->Add("goods", e.goods);
        pending->Add(o);
    }
    auto credited = std::make_shared<JArray>();
    for (const std::string& id : j.credited)
        credited->Add(id);
    auto unconfirmed = std::make_shared<JArray>();
    for (const std::string& id : j.unconfirmed)
        unconfirmed->Add(id);
    auto root = std::make_shared<JObject>();
    root->Add("pending", pending);
    root->Add("credited", credited);
    root->Add("unconfirmed", unconfirmed);
    root->Add("next", j.next);
    PlayerPrefs::SetString(PaidOrders::PREF_KEY, root->ToString());
}

void Save() {
    if (!PlayerPrefs::Save()) Log::Error("[PaidOrders] the settings store could not be saved");
}

// Returns a reference, so SetCreditor can assign through it. The local struct gives the slot a
// type of its own in the context, as Flag does for the crediting mark.
PaidOrders::Creditor& CreditorSlot() {
    struct Slot {
        PaidOrders::Creditor creditor;
    };
    return engine::Context::Current().Get<Slot>().creditor;
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Ids of the service (local ones start with "#") are named to it.
bool ServiceId(const std::string& id) {
    return !id.empty() && id[0] != '#';
}

bool& Crediting() {
    struct Flag {
        bool crediting = false;
    };
    return engine::Context::Current().Get<Flag>().crediting;
}

}  // namespace

void PaidOrders::SetCreditor(Creditor creditor) {
    CreditorSlot() = std::move(creditor);
    // Orders recorded while no creditor was set are still pending, because CreditPending leaves
    // them alone without one; they are paid here.
    CreditPending();
}

bool PaidOrders::HasCreditor() {
    return static_cast<bool>(CreditorSlot());
}

void PaidOrders::Record(const std::vector<VelaGamePayOrder::PaidOrder>& orders) {
    if (orders.empty()) return;
    Journal j = Load();
    bool changed = false;
    for (const auto& order : orders) {
        std::string id = order.orderId;
        if (id.empty()) {
            // Each order without an id takes a fresh number, so two of them in one report are not
            // mistaken for repeats: with next at 4 they become "#4" and "#5".
            id = "#" + std::to_string(j.next++);
            changed = true;
        }
        if (j.Knows(id)) {
            Log::Warning("[PaidOrders] an order reported again is not paid twice");
            // Credited, but the service has not taken the news: name it again.
            if (Contains(j.credited, id) && !Contains(j.unconfirmed, id) && ServiceId(id)) {
                j.unconfirmed.push_back(id);
                changed = true;
            }
            continue;
        }
        // An empty array replaces null goods, because Load keeps only entries with a goods array
        // and CreditPending iterates over it.
        j.pending.push_back({id, order.goods ? order.goods : std::make_shared<JArray>()});
        changed = true;
    }
    if (!changed) return;
    Put(j);
    Save();
}

// Works through pending from the front and reloads the journal each round, so an order recorded
// during a successful credit is picked up by the same loop. The result merges the goods credited
// by this call; it is empty, not null, when nothing is pending, no creditor is set or the call is
// nested.
PaidOrders::JArrayPtr PaidOrders::CreditPending() {
    auto credited = std::make_shared<JArray>();
    // A copy, so a creditor that calls SetCreditor does not destroy the function being run; this
    // loop finishes with the old one.
    Creditor creditor = CreditorSlot();
    // A credit that leads to another one (a listener of the creditor)
    // leaves it to the loop already running.
    if (!creditor || Crediting()) return credited;
    Crediting() = true;
    for (;;) {
        Journal before = Load();
        if (before.pending.empty()) break;
        Journal after = before;
        Entry entry = after.pending.front();
        after.pending.erase(after.pending.begin());
        after.credited.push_back(entry.id);
        if (ServiceId(entry.id)) after.unconfirmed.push_back(entry.id);
        // Drops the oldest ids from the front: with a limit of 3, the list a, b, c, d becomes b,
        // c, d.
        if (after.credited.size() > MAX_CREDITED)
            after.credited.erase(after.credited.begin(),
                                 after.credited.end() - static_cast<long>(MAX_CREDITED));
        // The mark goes in first: whatever the creditor saves holds it.
        Put(after);
        try {
            creditor(entry.goods);
        } catch (const std::exception& e) {
            Log::Error(std::string("[PaidOrders] crediting an order failed: ") + e.what());
            // Puts the order back at the front of pending without its mark. The loop must stop
            // here, since the next round would meet the same order again; a later CreditPending
            // retries it.
            Put(before);
            Save();
            break;
        }
        Save();
        for (const JTokenPtr& g : *entry.goods)
            credited->Add(g);
    }
    Crediting() = false;
    return credited;
}

// The order of these steps matters: an order whose credit fails, or that finds no creditor, stays
// in the journal only because it was recorded first.
PaidOrders::JArrayPtr PaidOrders::Receive(const std::vector<VelaGamePayOrder::PaidOrder>& orders) {
    Record(orders);
    return CreditPending();
}

void PaidOrders::Collect(std::function<void(JArrayPtr)> done) {
    CollectOrders([done = std::move(done)](const Orders&, JArrayPtr credited) {
        if (done) done(std::move(credited));
    });
}

// An answer that credits goods may send a further request before done runs. That chain ends with
// the first answer that credits no goods or leaves no id unconfirmed. An order with empty goods
// does not raise the count, so by itself it triggers no further request and its id waits for the
// next collection.
void PaidOrders::CollectOrders(
    std::function<void(const Orders& reported, JArrayPtr credited)> done) {
    // The ids exactly as sent. If "a" is named and "b" is credited while the request is out, the
    // answer clears "a" and leaves "b" for the next request.
    std::vector<std::string> named = Load().unconfirmed;
    VelaGamePayOrder::GetPaidOrders(named, [named, done = std::move(done)](Orders orders) {
        // Stays null when the service gave no answer, which callers can tell from the empty array
        // of an answer with nothing to credit.
        JArrayPtr credited;
        if (orders) {
            // Answered: the service has taken the orders named.
            if (!named.empty()) {
                // Loaded afresh, because the journal may have changed since the request was sent.
                Journal j = Load();
                std::erase_if(j.unconfirmed,
                              [&](const std::string& id) { return Contains(named, id); });
                Put(j);
            }
            // Must follow the clearing above: if the service still reports an order that was just
            // named, Record finds it credited but no longer unconfirmed and lists it again.
            credited = Receive(*orders);
            // Record and CreditPending save only when they have something to write, so the
            // clearing needs a save of its own.
            if (!named.empty()) Save();
            // Name the orders just credited at once.
            if (credited->Count() > 0 && !Load().unconfirmed.empty()) CollectOrders(nullptr);
        }
        if (done) done(orders, std::move(credited));
    });
}

bool PaidOrders::Knows(const std::string& orderId) {
    // True for a pending order as well, so it means recorded, not yet necessarily credited.
    return !orderId.empty() && Load().Knows(orderId);
}

std::vector<std::string> PaidOrders::PendingIds() {
    std::vector<std::string> ids;
    for (const Entry& e : Load().pending)
        ids.push_back(e.id);
    return ids;
}

std::vector<std::string> PaidOrders::UnconfirmedIds() {
    return Load().unconfirmed;
}

void PaidOrders::ResetForTests() {
    // Resets only the state held in the context; the stored journal stays as it is.
    CreditorSlot() = nullptr;
    Crediting() = false;
}

}  // namespace VelaPlugin
