#pragma once
// DesktopOverlays: what the desktop plug-in draws in place of the device's
// ad and store screens. Everything is made of engine nodes under one layer
// object that survives scene loads ("DesktopPlugin", on the persistent
// root) and draws on sorting layer 100, above every canvas of the game
// (they all use layer 0): the modal screens at order 10, the banner and the
// native/float placeholders at order 0.
//
// Modal screens (one at a time; later requests wait in a queue and are
// shown in order): a rounded card over the dimmed screen, in the look of
// the game's dialogs. The dimmed backdrop catches every press, and the
// screen takes the back key (engine::Input::CaptureBack), so nothing
// underneath reacts while one is up. Back presses the screen's way out:
// Close on an ad (an interstitial once it can be closed; a video closed
// before its end pays nothing), Cancel on a payment or restore (not while
// the store is being asked).
//   Interstitial  "Advertisement", the placement, a Close button usable
//                 after InterCloseDelay seconds. Start answer "{}" when
//                 shown, finish answer "{}" when closed.
//   Rewarded video  a countdown of VideoSeconds with a progress bar and a
//                 Close button usable at any time. Closed before the end:
//                 finish {"Status":false}; after it (the card then says the
//                 reward is earned): {"Status":true}. Start answer "{}".
//   Payment       "Confirm purchase", product name, price, description;
//                 Cancel and Confirm. Confirm reports the order to the
//                 store service (DesktopStore) and answers
//                 {"orderId":ID,"status":"paid"} when it was accepted,
//                 "" otherwise; Cancel answers "".
//   Restore       "Restore purchase" with the product name; Confirm answers
//                 {"restored":true}, Cancel "".
// Every answer goes through the AnswerFn, which delivers it in a later
// frame; each request is answered exactly once.
//
// Everything is laid out in the game's 1080x1920 reference units, fitted to
// the screen as the game's screens are: scaled by the width on a screen
// relatively taller than the reference, else by the height, about the
// screen's centre. The dimmed backdrop covers the whole screen.
//
// Button positions, for `tap X Y` in headless scripts (1080x1920 reference
// space, y up from the bottom edge; the card is 860 x 800 centred on the
// screen, so on any screen the positions are where the game's own
// reference layout puts them). Every button is 360 x 120:
//   Close    (540, 670)   interstitial, rewarded video
//   Cancel   (340, 670)   payment, restore
//   Confirm  (740, 670)   payment, restore
// Anything else:
//   banner           a strip over the full width, 150 high (reference
//                    units), at the bottom edge; it does not catch presses;
//   native / float   a placeholder over the rectangle "l|t|w|h" (fractions
//                    of the screen from the top-left corner, "." or "," as
//                    decimal point; each value 0..1, width and height above
//                    0, the rectangle inside the screen); any other text
//                    draws nothing and is logged. Showing again replaces
//                    the slot's placeholder; hiding removes it.
//
// Auto answers (settings "Auto"), so a headless run needs no taps: the
// named button is pressed by itself AutoDelaySeconds (default 0) after the
// screen is up, in a later frame, once it is usable:
//   "interstitial": "close"       "video": "watch" (close after the reward)
//                                 or "close" (close at once)
//   "payment": "confirm"|"cancel" "restore": "confirm"|"cancel"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "json/JObject.h"

namespace engine {
class AlphaGroup;
class Engine;
class Node;
class Text;
}  // namespace engine

namespace VelaPlugin::Desktop {

class DesktopOverlays : public std::enable_shared_from_this<DesktopOverlays> {
public:
    enum class Kind { None, Interstitial, Video, Payment, Restore };
    enum class Auto { Manual, Close, Watch, Confirm, Cancel };
    enum class Slot { Native, Float };

    struct Settings {
        double interCloseDelay = 1;  // "InterCloseDelay"
        double videoSeconds = 5;     // "VideoSeconds"
        double autoDelay = 0;        // "AutoDelaySeconds"
        double storeTimeout = 30;    // "StoreTimeoutSeconds"
        Auto interstitial = Auto::Manual, video = Auto::Manual;
        Auto payment = Auto::Manual, restore = Auto::Manual;
        // Reads the keys above and "Auto" from the plug-in settings; values
        // of the wrong type or out of range are logged and keep the default.
        static Settings From(const Data::Json::JObjectPtr& settings);
    };
    // Delivers one answer in a later frame (ids < 0 are dropped).
    using AnswerFn = std::function<void(int32_t id, std::string content)>;

    static constexpr int kSortingLayer = 100;
    static constexpr int kModalOrder = 10;
    static constexpr engine::Vec2 kCardSize{860, 800};
    static constexpr engine::Vec2 kButtonSize{360, 120};
    static constexpr engine::Vec2 kClosePos{540, 670};
    static constexpr engine::Vec2 kCancelPos{340, 670};
    static constexpr engine::Vec2 kConfirmPos{740, 670};
    static constexpr float kBannerHeight = 150;
    static constexpr double kFadeSeconds = 0.15;

    DesktopOverlays(Settings settings, AnswerFn answer);
    ~DesktopOverlays();
    DesktopOverlays(const DesktopOverlays&) = delete;
    DesktopOverlays& operator=(const DesktopOverlays&) = delete;

    // Modal requests; they throw NativeError without an engine.
    void ShowInterstitial(const std::string& placement, int32_t startId, int32_t finishId);
    void ShowVideo(const std::string& placement, int32_t startId, int32_t finishId);
    void ShowPayment(Data::Json::JObjectPtr request, int32_t id);
    void ShowRestore(Data::Json::JObjectPtr request, int32_t id);

    // Ads drawn in the game's layout; without an engine they draw nothing.
    void ShowBanner(const std::string& placement);
    void HideBanner();
    // False (nothing drawn, logged) when `rect` is not a valid rectangle.
    bool ShowAdRect(Slot slot, const std::string& placement, const std::string& rect);
    void HideAdRect(Slot slot);

    // State, for tests and scripts.
    Kind Showing() const;
    bool IsShowing() const { return Showing() != Kind::None; }
    size_t Queued() const { return queue_.size(); }
    bool CloseReady() const;    // interstitial: the delay has passed
    bool RewardEarned() const;  // video: the countdown has ended
    bool Confirming() const;    // payment: waiting for the store
    bool BannerShowing() const;
    bool AdRectShowing(Slot slot) const;
    engine::Node* Layer() const;
    engine::Node* Modal() const;  // root of the modal screen, null when none
    // The texts of the modal screen, one per line (empty when none).
    std::string ModalTexts() const;

    // Press a button of the modal screen as a click would; false when the
    // screen has no such button or it is not usable now.
    bool PressClose();
    bool PressConfirm();
    bool PressCancel();
    // What the back key does on the modal screen (nothing without one).
    void PressBack();

    // The fit's scale, screen pixels per reference unit.
    static float FitScale(engine::Vec2 screen);
    // The frame everything is laid out in (null before the layer exists).
    engine::Node* Space() const;
    // Follows the screen's size (run every frame by the layer).
    void Refit();

    struct Fractions {
        float left = 0, top = 0, width = 0, height = 0;
    };
    static std::optional<Fractions> ParseRect(std::string_view text);

    // Driven once per frame by the layer's behaviour.
    void Tick(double dt);

private:
    struct Request {
        Kind kind = Kind::None;
        std::string placement;
        int32_t startId = -1, finishId = -1;
        Data::Json::JObjectPtr info;
        std::shared_ptr<bool> answered = std::make_shared<bool>(false);
        uint64_t serial = 0;
    };
    struct Screen {
        Request req;
        engine::Node* root = nullptr;
        std::weak_ptr<void> alive;
        engine::AlphaGroup* group = nullptr;
        engine::Node* close = nullptr;
        engine::Node* cancel = nullptr;
        engine::Node* confirm = nullptr;
        engine::Text* closeLabel = nullptr;
        engine::Text* status = nullptr;
        engine::Node* fill = nullptr;
        double elapsed = 0;
        bool ready = false, earned = false, confirming = false, autoDone = false;
    };
    struct Held {
        engine::Node* node = nullptr;
        std::weak_ptr<void> alive;
        engine::Node* Get() const { return alive.expired() ? nullptr : node; }
    };

    engine::Node* EnsureLayer(bool required);
    void Enqueue(Request r);
    void PresentNext();
    void Build(Screen& s);
    void BuildAd(Screen& s, engine::Node* card);
    void BuildVideo(Screen& s, engine::Node* card);
    void BuildPayment(Screen& s, engine::Node* card);
    void BuildRestore(Screen& s, engine::Node* card);
    void OnClose();
    void OnConfirm();
    void OnCancel();
    // Answers `content` on the screen's finish id, closes it, shows the next.
    void Finish(std::string content);
    void AnswerOnce(const Request& r, std::string content);
    void RemoveHeld(Held& h);
    // The back key is the modal screen's while one is up.
    void CaptureBack();
    Screen* Live();
    const Screen* Live() const;
    bool Press(engine::Node* button);

    Settings settings_;
    AnswerFn answer_;
    Held layer_;
    Held fitted_;
    engine::Vec2 fittedFor_;
    engine::Engine* layerEngine_ = nullptr;
    Held banner_, native_, float_;
    std::optional<Screen> current_;
    std::deque<Request> queue_;
    uint64_t serial_ = 0;
};

}  // namespace VelaPlugin::Desktop
