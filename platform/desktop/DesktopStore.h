#pragma once
// DesktopStore: the desktop's store payment. A confirmed payment is reported
// to the reference service (server/README.md) the way a device store would:
//   POST <VELA_BASE_URL>/store/confirm   form field orderId
// where VELA_BASE_URL is the plain settings key read through
// engine::PlayerPrefs (trailing "/" ignored). The transfer goes through
// engine::WebClient::Current(), which the app moves forward every frame;
// the request is polled once per frame by a scheduler action. The time-out
// is measured on the wall clock (SetClock), not on frame time: a headless
// run steps frames far faster than the network answers.
//
// Paid: no transport error, status 200 and a JSON object reply whose "code"
// is 0. Everything else fails: an empty base URL, no web client, an empty
// order id, a transport error or an error status (the reference service
// answers 404 for an unknown order), another code, or no reply within the
// time-out (the transfer is then aborted). Neither the order id nor the
// URL is logged.

#include <functional>
#include <string>
#include <string_view>

namespace VelaPlugin::Desktop {

class DesktopStore {
public:
    DesktopStore() = delete;

    static constexpr const char* BASE_URL_KEY = "VELA_BASE_URL";
    static constexpr const char* CONFIRM_PATH = "/store/confirm";

    // application/x-www-form-urlencoded text of one value: unreserved bytes
    // kept, space as "+", everything else as %XX.
    static std::string FormEncode(std::string_view value);

    // Reports `orderId` as paid. `done(paid)` runs exactly once: in a later
    // frame when a transfer was started, at once when none could be (no
    // base URL, no web client, no order id) — callers answer the bridge
    // through the scheduler anyway. Throws NativeError without an engine.
    static void Confirm(const std::string& orderId, double timeoutSeconds,
                        std::function<void(bool paid)> done);

    // The clock of the time-out: monotonic seconds. Empty (the default):
    // the real clock of engine::TimeAndChance.
    static void SetClock(std::function<double()> seconds);
    static double Now();
};

}  // namespace VelaPlugin::Desktop
