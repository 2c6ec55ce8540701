/*
 * Confirms a payment by posting the order id to the configured store service and polling the
 * request from the engine's scheduler until it finishes or times out. Confirm reports through
 * done: failures found before sending arrive inside the call, the outcome of a sent request in a
 * scheduler run. Both the start time and the time-out check read Now, so a replaced clock controls
 * the waiting.
 */
#include "platform/desktop/DesktopStore.h"

#include <memory>

#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NativeError.h"
#include "engine/PlayerPrefs.h"
#include "engine/TimeAndChance.h"
#include "engine/WebRequest.h"
#include "json/JObject.h"

namespace VelaPlugin::Desktop {

using Data::Json::JObject;

std::string DesktopStore::FormEncode(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : value) {
        // A plain char may be signed, and a byte from 0x80 up would then give a negative index
        // into hex.
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High four bits first, then the low four: '/' is 0x2F and becomes "%2F", so "a b/1"
            // encodes to "a+b%2F1".
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

namespace {

std::function<double()>& ClockSlot() {
    static std::function<double()> clock;
    return clock;
}

}  // namespace

void DesktopStore::SetClock(std::function<double()> seconds) {
    ClockSlot() = std::move(seconds);
}

double DesktopStore::Now() {
    // An empty function means no replacement, so SetClock({}) goes back to the engine's real time.
    if (ClockSlot()) return ClockSlot()();
    return engine::TimeAndChance::Current().RealSeconds();
}

void DesktopStore::Confirm(const std::string& orderId, double timeoutSeconds,
                           std::function<void(bool)> done) {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng) throw NativeError("[DesktopPlugin] no engine to run the payment on");

    std::string base = engine::PlayerPrefs::GetString(BASE_URL_KEY);
    // Slashes and spaces are stripped from the end in any mix: "  shop/ / " ends up as "shop". The
    // empty check has to follow, so that a setting of only spaces or slashes also counts as unset.
    while (!base.empty() && (base.back() == '/' || base.back() == ' '))
        base.pop_back();
    while (!base.empty() && base.front() == ' ')
        base.erase(base.begin());
    if (base.empty()) {
        engine::Log::Warning(std::string("[DesktopPlugin] payment failed: the setting ") +
                             BASE_URL_KEY + " is empty (no store service)");
        done(false);
        return;
    }
    engine::WebClient* web = engine::WebClient::Current();
    if (!web) {
        engine::Log::Warning("[DesktopPlugin] payment failed: no web client");
        done(false);
        return;
    }
    if (orderId.empty()) {
        engine::Log::Warning("[DesktopPlugin] payment failed: the payment request has no orderId");
        done(false);
        return;
    }

    engine::WebRequestPtr request =
        web->PostForm(base + CONFIRM_PATH, "orderId=" + FormEncode(orderId));
    const double started = Now();
    eng->scheduler().Run(
        std::make_shared<engine::UntilAction>([request, started, timeoutSeconds,
                                               done = std::move(done)](double) {
            // A finished request is judged even if the limit has passed. With a limit of 30, an
            // unfinished one keeps waiting at 29.9 seconds and is aborted at 30.
            if (!request->isDone()) {
                if (Now() - started < timeoutSeconds) return false;
                request->Abort();
                engine::Log::Warning(
                    "[DesktopPlugin] payment failed: the store did not answer in time");
                done(false);
                return true;
            }
            bool paid = false;
            if (!request->error().empty()) {
                // A code of 0 means that no HTTP status arrived, which is logged as a transport
                // error.
                long code = request->responseCode();
                engine::Log::Warning(
                    code ? "[DesktopPlugin] payment failed: the store answered status " +
                               std::to_string(code)
                         : std::string("[DesktopPlugin] payment failed: transport error"));
            } else {
                auto reply = JObject::OptParse(request->text(), nullptr);
                // Paid needs status 200 and a JSON object whose "code" is the number 0. A missing
                // code or the string "0" fails IsNumber, and a null reply stops the test before it
                // is dereferenced.
                paid = request->responseCode() == 200 && reply && (*reply)["code"]->IsNumber() &&
                       (*reply)["code"]->OptInt(-1) == 0;
                if (!paid)
                    engine::Log::Warning("[DesktopPlugin] payment failed: the store refused it");
            }
            if (paid) engine::Log::Info("[DesktopPlugin] payment confirmed by the store");
            done(paid);
            return true;
        }),
        {nullptr, true});
}

}  // namespace VelaPlugin::Desktop
