/*
 * Draws the desktop's test ads and store screens and reports the player's answers through answer_.
 * A modal request goes through Enqueue, PresentNext and Build; OverlayDriver then runs Refit and
 * Tick each frame until a button, the back key or an automatic answer leads to Finish, which
 * answers and presents the next request. The banner and ad rectangles skip this queue. Progress is
 * kept in current_ rather than in the nodes, so EnsureLayer can rebuild a screen whose layer was
 * lost. Nodes can die with their engine, so they are held together with life tokens and checked
 * before use.
 */
#include "platform/desktop/DesktopOverlays.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/AlphaGroup.h"
#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Focusable.h"
#include "engine/Log.h"
#include "engine/NativeError.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "json/NumberText.h"
#include "platform/desktop/DesktopStore.h"

namespace VelaPlugin::Desktop {

using Data::Json::JObject;
using Data::Json::JObjectPtr;
using engine::Color;
using engine::Node;
using engine::Vec2;

namespace {

// The palette of the game's dialogs (ui/look/DialogLook.h), kept
// here so the platform layer does not reach into the game services.
constexpr Color kCard{1, 1, 1, 1};
constexpr Color kInk = Color::Hex(0x24324A);
constexpr Color kMuted = Color::Hex(0x5B6B82);
constexpr Color kPrimary = Color::Hex(0xF2994A);
constexpr Color kSecondary = Color::Hex(0x5B8DEF);
constexpr Color kNeutral = Color::Hex(0xB8C2D1);
constexpr Color kDim{0.02f, 0.04f, 0.1f, 0.6f};  // the dialogs' "UI/AlphaBg"
constexpr Color kPanelTop = Color::Hex(0x6FA0F5);
constexpr Color kPanelBottom = Color::Hex(0x4A6FD8);
constexpr Color kBannerColor = Color::Hex(0x2B3445);
constexpr Color kTrack = Color::Hex(0xE3E8F0);

constexpr int kAdOrder = 0;
// The public positions are in the reference layout; the subtractions here and below move them to
// the card's own origin, because Pill places its buttons relative to the card.
constexpr float kButtonY = DesktopOverlays::kClosePos.y - 960;  // card-local
constexpr float kCancelX = DesktopOverlays::kCancelPos.x - 540;
constexpr float kConfirmX = DesktopOverlays::kConfirmPos.x - 540;
constexpr size_t kMaxShownBytes = 80;

// Runs the overlays' per-frame work: the fit to the screen, the back key
// and the screens' clocks.
class OverlayDriver : public engine::Behaviour {
public:
    // Weak, because the owner destroys the layer this driver sits on: the driver must not keep its
    // owner alive, and once the owner is gone Update does nothing.
    std::weak_ptr<DesktopOverlays> owner;
    void Update() override {
        auto o = owner.lock();
        if (!o) return;
        o->Refit();
        engine::Input& input = engine().input();
        if (input.CapturedBackPressed()) {
            // Taken before acting, because PressBack can finish this screen and bring up the next
            // one at once; one press should answer one screen.
            input.TakeBack();
            o->PressBack();
        }
        // Unscaled time keeps the countdowns running when the game slows or stops its own clock.
        o->Tick(engine().time().unscaledDeltaTime);
    }
};

// At most `max` bytes, cut at a character boundary, "…" added when cut.
std::string Shorten(const std::string& s, size_t max = kMaxShownBytes) {
    if (s.size() <= max) return s;
    size_t n = max;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to where that
    // character starts. With max 4 and a three-byte character at bytes 3 to 5, n goes from 4 to 3
    // and the character is left out whole.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n) + "\u2026";
}

std::string Money(double v) {
    if (!std::isfinite(v)) v = 0;
    char buf[64];
    // to_chars ignores the locale, so the decimal sign is a point everywhere: 4.9 gives "4.90". A
    // number too long for the buffer gives "?", and one that is not finite was set to 0 above.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

engine::Text* AddText(Node* parent, const std::string& name, const std::string& text, float size,
                      Color color, bool bold, Vec2 center, Vec2 box, bool wrap = false) {
    Node* n = parent->AddChild(name);
    n->SetSize(box);
    n->SetAnchoredPosition(center);
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->style.font = bold ? "Sans-Bold" : "Sans";
    t->style.size = size;
    t->style.wrap = wrap;
    t->color = color;
    return t;
}

Node* Pill(Node* card, const std::string& name, const std::string& label, Vec2 center, Color color,
           std::function<void()> onClick) {
    Node* n = card->AddChild(name);
    n->SetSize(DesktopOverlays::kButtonSize);
    n->SetAnchoredPosition(center);
    auto* s = n->AddComponent<engine::Shape>();
    // Half the height as the radius makes the ends full half circles.
    s->radius = DesktopOverlays::kButtonSize.y / 2;
    s->color = color;
    s->raycastTarget = true;
    // LabelOf looks this child up by its name, so the two must change together; otherwise the
    // close countdown would silently stop showing.
    Node* l = n->AddChild("Label");
    l->StretchToParent();
    auto* t = l->AddComponent<engine::Text>();
    t->text = label;
    t->style.font = "Sans-Bold";
    t->style.size = 50;
    t->color = {1, 1, 1, 1};
    n->AddComponent<engine::Button>()->AddOnClick(std::move(onClick));
    // The colour also decides the focus: a button made in kPrimary becomes the preferred one.
    // Recolouring it later through SetUsable does not change that.
    if (color == kPrimary) n->AddComponent<engine::Focusable>()->preferred = true;
    return n;
}

void SetUsable(Node* button, bool usable, Color color) {
    // Screens lack some of the buttons, so a null button is accepted and ignored.
    if (!button) return;
    if (auto* b = button->GetComponent<engine::Button>()) b->interactable = usable;
    if (auto* s = button->GetComponent<engine::Shape>()) s->color = color;
}

engine::Text* LabelOf(Node* button) {
    Node* l = button ? button->Find("Label") : nullptr;
    return l ? l->GetComponent<engine::Text>() : nullptr;
}

// The rounded card of the dialogs: a soft shadow under a white face.
Node* Card(Node* root, Vec2 size) {
    Node* card = root->AddChild("Card");
    card->SetSize(size);
    Node* shadow = card->AddChild("Shadow");
    shadow->StretchToParent();
    // On a stretched node this is added to the parent's size: the shadow is 16 units larger than
    // the card each way, and the next line moves it 10 down.
    shadow->SetSizeDelta({16, 16});
    shadow->SetAnchoredPosition({0, -10});
    auto* s = shadow->AddComponent<engine::Shape>();
    s->radius = 52;
    s->color = {0, 0, 0, 0.18f};
    Node* faceNode = card->AddChild("Face");
    faceNode->StretchToParent();
    auto* face = faceNode->AddComponent<engine::Shape>();
    face->radius = 48;
    face->color = kCard;
    face->raycastTarget = true;
    return card;
}

std::string PlacementLine(const std::string& placement) {
    return "Placement: " + (placement.empty() ? std::string("(default)") : Shorten(placement, 48));
}

int SecondsLeft(double left) {
    // Rounds up, so the display reads 1 until the time is really over: 2.1 shows 3. The tiny
    // subtraction absorbs floating-point residue, so 3.0000000001 shows 3 and not 4.
    return static_cast<int>(std::ceil(std::max(0.0, left) - 1e-9));
}

// An absent or null entry quietly means answering by hand; other text outside the allowed list
// does the same but warns. The list differs per screen, so "watch" is refused for an interstitial.
DesktopOverlays::Auto ReadAuto(
    const JObjectPtr& autoObj, const char* key,
    std::initializer_list<std::pair<const char*, DesktopOverlays::Auto>> allowed) {
    auto token = (*autoObj)[key];
    if (token->IsNone() || token->IsNull()) return DesktopOverlays::Auto::Manual;
    std::string v = token->OptString();
    for (auto& [name, value] : allowed)
        if (v == name) return value;
    engine::Log::Warning(std::string("[DesktopPlugin] settings: Auto.") + key +
                         " is not one of the known answers; answering by hand");
    return DesktopOverlays::Auto::Manual;
}

// An absent key gives the default silently. Text, null, negative numbers and values above max give
// it with a warning, while 0 and max themselves are accepted.
double ReadSeconds(const JObjectPtr& settings, const char* key, double def, double max) {
    auto token = (*settings)[key];
    if (token->IsNone()) return def;
    auto v = token->GetDouble();
    if (!token->IsNumber() || !v || !std::isfinite(*v) || *v < 0 || *v > max) {
        engine::Log::Warning(std::string("[DesktopPlugin] settings: ") + key +
                             " is not a number of seconds; using the default");
        return def;
    }
    return *v;
}

bool ParseFraction(std::string_view part, float& out) {
    std::string s(part);
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    // Accepts a decimal comma, as some locales write it: " 0,25 " is read as 0.25.
    for (char& c : s)
        if (c == ',') c = '.';
    if (s.empty()) return false;
    double v = 0;
    // Beyond the float range a value cannot be a fraction (nor be converted).
    using VelaPlugin::Data::Json::NumberText;
    // The comparison is negated so that NaN, which fails every comparison, is refused along with
    // values too large for a float.
    if (NumberText::ParseDouble(s, v) != NumberText::FloatResult::Ok ||
        !(std::fabs(v) <= std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

// Settings -------------------------------------------------------------------

DesktopOverlays::Settings DesktopOverlays::Settings::From(const JObjectPtr& settings) {
    Settings s;
    // Without settings the defaults stand, and each reader below also falls back separately, so
    // one bad entry does not spoil the others.
    if (!settings) return s;
    s.interCloseDelay = ReadSeconds(settings, "InterCloseDelay", s.interCloseDelay, 3600);
    s.videoSeconds = ReadSeconds(settings, "VideoSeconds", s.videoSeconds, 3600);
    s.autoDelay = ReadSeconds(settings, "AutoDelaySeconds", s.autoDelay, 3600);
    s.storeTimeout = ReadSeconds(settings, "StoreTimeoutSeconds", s.storeTimeout, 3600);
    auto autoToken = (*settings)["Auto"];
    if (autoToken->IsNone()) return s;
    auto autoObj = autoToken->GetObject();
    if (!autoObj) {
        engine::Log::Warning("[DesktopPlugin] settings: Auto is not an object; answering by hand");
        return s;
    }
    s.interstitial = ReadAuto(autoObj, "interstitial", {{"close", Auto::Close}});
    s.video = ReadAuto(autoObj, "video", {{"watch", Auto::Watch}, {"close", Auto::Close}});
    s.payment =
        ReadAuto(autoObj, "payment", {{"confirm", Auto::Confirm}, {"cancel", Auto::Cancel}});
    s.restore =
        ReadAuto(autoObj, "restore", {{"confirm", Auto::Confirm}, {"cancel", Auto::Cancel}});
    return s;
}

// Life -----------------------------------------------------------------------

DesktopOverlays::DesktopOverlays(Settings settings, AnswerFn answer)
    : settings_(settings), answer_(std::move(answer)) {}

DesktopOverlays::~DesktopOverlays() {
    // Whatever is still drawn goes with its owner, and the back key goes
    // back to the game.
    if (Node* layer = layer_.Get()) {
        // The back key is captured only while a request is current, so there is nothing to release
        // otherwise.
        if (current_) layer->engine().input().CaptureBack(false);
        layer->engine().Destroy(layer);
    }
}

Node* DesktopOverlays::Layer() const {
    return layer_.Get();
}

// Returns the layer for the current engine, building it when there is none or when it belongs to
// another engine. With `required` a missing engine throws, since a modal request has a caller
// waiting for its answer; the other ads just log and stay undrawn.
Node* DesktopOverlays::EnsureLayer(bool required) {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng) {
        if (required) throw NativeError("[DesktopPlugin] no engine to show the screen on");
        engine::Log::Warning("[DesktopPlugin] no engine: the ad is not drawn");
        return nullptr;
    }
    if (Node* layer = layer_.Get(); layer && layerEngine_ == eng) return layer;
    // A layer left in another engine has to be destroyed by that engine, not by the current one.
    if (Node* old = layer_.Get()) old->engine().Destroy(old);

    Node* layer = eng->CreateNode("DesktopPlugin");
    // Keeps the layer, and a request waiting on it, across scene changes.
    eng->DontDestroyOnLoad(layer);
    layer->StretchToParent();
    auto* canvas = layer->AddComponent<engine::Canvas>();
    canvas->sortingLayer = kSortingLayer;
    canvas->sortingOrder = kAdOrder;
    // This needs the object to be owned by a shared_ptr; without one the weak pointer is empty and
    // no screen would advance.
    layer->AddComponent<OverlayDriver>()->owner = weak_from_this();
    // Everything is laid out in the game's reference units, in a frame
    // that covers the whole screen at the fit's scale.
    Node* fitted = layer->AddChild("Fitted");
    fitted->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // These handles must be set before Build runs below: Build calls EnsureLayer again, which has
    // to find this layer finished instead of starting another, and it draws into fitted_ through
    // Space.
    layer_ = {layer, layer->LifeToken()};
    fitted_ = {fitted, fitted->LifeToken()};
    layerEngine_ = eng;
    // Forgets the size fitted last, or Refit would skip the new node when the screen size has not
    // changed.
    fittedFor_ = {};
    Refit();
    // The banner and rectangles went with the old layer. Unlike a modal screen they are not
    // redrawn here and have to be shown again.
    banner_ = native_ = float_ = {};
    // A screen that was up on a layer that went away is shown again.
    if (current_) {
        Build(*current_);
        CaptureBack();
    }
    return layer;
}

// Requests -------------------------------------------------------------------

void DesktopOverlays::ShowInterstitial(const std::string& placement, int32_t startId,
                                       int32_t finishId) {
    Request r;
    r.kind = Kind::Interstitial;
    r.placement = placement;
    r.startId = startId;
    r.finishId = finishId;
    Enqueue(std::move(r));
}

void DesktopOverlays::ShowVideo(const std::string& placement, int32_t startId, int32_t finishId) {
    Request r;
    r.kind = Kind::Video;
    r.placement = placement;
    r.startId = startId;
    r.finishId = finishId;
    Enqueue(std::move(r));
}

void DesktopOverlays::ShowPayment(JObjectPtr request, int32_t id) {
    Request r;
    r.kind = Kind::Payment;
    // BuildPayment reads info without a null test, so a missing request becomes an empty object
    // and its members take their defaults.
    r.info = request ? request : std::make_shared<JObject>();
    r.finishId = id;
    Enqueue(std::move(r));
}

void DesktopOverlays::ShowRestore(JObjectPtr request, int32_t id) {
    Request r;
    r.kind = Kind::Restore;
    r.info = request ? request : std::make_shared<JObject>();
    r.finishId = id;
    Enqueue(std::move(r));
}

float DesktopOverlays::FitScale(Vec2 screen) {
    // As the game's screen fit scales its reference layout: by the width on
    // a screen relatively taller than the reference, else by the height.
    const Vec2 ref = engine::Engine::kReferenceSize;
    // Written as a negated test so that zero, negative and NaN sizes all give 1; Refit divides by
    // the result.
    if (!(screen.x > 0) || !(screen.y > 0)) return 1;
    return ref.y / ref.x < screen.y / screen.x ? screen.x / ref.x : screen.y / ref.y;
}

void DesktopOverlays::Refit() {
    Node* fitted = fitted_.Get();
    if (!fitted) return;
    const Vec2 screen = fitted->engine().screenSize();
    // Refit runs every frame, and this makes the usual one, with an unchanged size, cost a
    // comparison.
    if (screen == fittedFor_) return;
    fittedFor_ = screen;
    const float k = FitScale(screen);
    // The size is in reference units, which the scale below turns back into screen units: at k 0.5
    // a screen 540 wide gives a frame of 1080, and 1080 times 0.5 covers it exactly.
    fitted->SetSize({screen.x / k, screen.y / k});
    fitted->SetAnchoredPosition({0, 0});
    fitted->SetLocalScale({k, k, 1});
}

Node* DesktopOverlays::Space() const {
    return fitted_.Get();
}

// Calls the handlers directly and not through Press, so it is the checks inside OnClose and
// OnCancel that refuse a back press that comes too early.
void DesktopOverlays::PressBack() {
    Screen* s = Live();
    if (!s) return;
    // Back does what the screen's way out does: Close on an ad (once it
    // can be closed; a video closed early pays nothing), Cancel on the
    // store's screens (not while the store is asked).
    switch (s->req.kind) {
        case Kind::Interstitial:
        case Kind::Video: OnClose(); break;
        case Kind::Payment:
        case Kind::Restore: OnCancel(); break;
        case Kind::None: break;
    }
}

void DesktopOverlays::CaptureBack() {
    engine::Engine* eng = layerEngine_ && layer_.Get() ? layerEngine_ : engine::Engine::Current();
    // Derived from current_, so this has to be called after each change of current_; a missed call
    // would leave the game without its back key or let presses through to it.
    if (eng) eng->input().CaptureBack(current_.has_value());
}

void DesktopOverlays::Enqueue(Request r) {
    // Comes first because it may throw: the queue and the serial are then untouched.
    EnsureLayer(true);
    // Lets a late store answer tell whether its own request is still the one on screen.
    r.serial = ++serial_;
    queue_.push_back(std::move(r));
    if (!current_) PresentNext();
}

void DesktopOverlays::PresentNext() {
    // Safe to call at any time for this reason: a screen already up is never replaced, and the
    // others wait in order of arrival.
    if (current_ || queue_.empty()) return;
    current_.emplace(Screen{});
    current_->req = std::move(queue_.front());
    queue_.pop_front();
    // The screen is built and the back key captured before the game hears that the ad has started,
    // so a reaction inside answer_ finds it in place. Store requests carry no start id and are
    // answered once, at the end.
    Build(*current_);
    CaptureBack();
    Kind k = current_->req.kind;
    if (k == Kind::Interstitial || k == Kind::Video) answer_(current_->req.startId, "{}");
}

// Building -------------------------------------------------------------------

void DesktopOverlays::Build(Screen& s) {
    EnsureLayer(true);
    static constexpr const char* names[] = {"", "Interstitial", "RewardedVideo", "Payment",
                                            "Restore"};
    // The table is indexed by the value of Kind, so its order must follow the enum's. These names
    // also become the node names.
    Node* root = Space()->AddChild(names[static_cast<int>(s.req.kind)]);
    root->StretchToParent();
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingLayer = kSortingLayer;
    canvas->sortingOrder = kModalOrder;
    s.group = root->AddComponent<engine::AlphaGroup>();
    // Computed from the time already elapsed, so a screen rebuilt on a new layer does not fade in
    // again.
    s.group->alpha =
        kFadeSeconds > 0 ? static_cast<float>(std::min(1.0, s.elapsed / kFadeSeconds)) : 1;
    Node* dim = root->AddChild("Dim");
    dim->StretchToParent();
    auto* dimShape = dim->AddComponent<engine::Shape>();
    dimShape->color = kDim;
    dimShape->raycastTarget = true;  // nothing underneath reacts while the screen is up
    s.root = root;
    s.alive = root->LifeToken();
    // Pointers from an earlier build would dangle. Null also marks parts that this kind of screen
    // lacks, which Tick, Press and SetUsable test for.
    s.close = s.cancel = s.confirm = s.fill = nullptr;
    s.closeLabel = s.status = nullptr;

    Node* card = Card(root, kCardSize);
    switch (s.req.kind) {
        case Kind::Interstitial: BuildAd(s, card); break;
        case Kind::Video: BuildVideo(s, card); break;
        case Kind::Payment: BuildPayment(s, card); break;
        case Kind::Restore: BuildRestore(s, card); break;
        case Kind::None: break;
    }
    // The state may be carried over from an earlier build.
    Tick(0);
}

void DesktopOverlays::BuildAd(Screen& s, Node* card) {
    AddText(card, "Title", "Advertisement", 68, kInk, true, {0, 300}, {760, 100});
    AddText(card, "Placement", PlacementLine(s.req.placement), 40, kMuted, false, {0, 215},
            {760, 60});
    Node* panel = card->AddChild("Panel");
    panel->SetSize({740, 330});
    panel->SetAnchoredPosition({0, 20});
    auto* p = panel->AddComponent<engine::Shape>();
    p->radius = 32;
    p->gradient = true;
    p->color = kPanelBottom;
    p->topColor = kPanelTop;
    AddText(panel, "Headline", "Your ad here", 72, {1, 1, 1, 1}, true, {0, 40}, {680, 100});
    AddText(panel, "Note", "Desktop test ad \u00b7 no ad network", 38, {1, 1, 1, 0.85f}, false,
            {0, -50}, {680, 60});
    s.close = Pill(card, "CloseButton", "Close", {0, kButtonY}, kNeutral, [this] { OnClose(); });
    s.closeLabel = LabelOf(s.close);
    // A new screen starts with a grey button that cannot be pressed; a rebuilt one that was ready
    // gets its usable button back, because Tick changes it only at the moment the delay ends.
    SetUsable(s.close, s.ready, s.ready ? kSecondary : kNeutral);
}

void DesktopOverlays::BuildVideo(Screen& s, Node* card) {
    AddText(card, "Title", "Rewarded video", 68, kInk, true, {0, 300}, {760, 100});
    AddText(card, "Placement", PlacementLine(s.req.placement), 40, kMuted, false, {0, 215},
            {760, 60});
    Node* panel = card->AddChild("Panel");
    panel->SetSize({740, 260});
    panel->SetAnchoredPosition({0, 55});
    auto* p = panel->AddComponent<engine::Shape>();
    p->radius = 32;
    p->gradient = true;
    p->color = kPanelBottom;
    p->topColor = kPanelTop;
    // A play mark: a white disc with a triangle.
    Node* disc = panel->AddChild("Play");
    disc->SetSize({130, 130});
    auto* d = disc->AddComponent<engine::Shape>();
    d->kind = engine::Shape::Kind::Ellipse;
    d->color = {1, 1, 1, 0.95f};
    Node* tri = disc->AddChild("Triangle");
    auto* t = tri->AddComponent<engine::Shape>();
    t->kind = engine::Shape::Kind::Polyline;
    // The first point is repeated to close the outline. The corners average to x = (-14 - 14 + 26)
    // / 3, about -0.7, so the mark looks centred in the disc although its tip reaches further out.
    t->points = {{-14, -24}, {-14, 24}, {26, 0}, {-14, -24}};
    t->lineWidth = 16;
    t->color = kPanelBottom;

    Node* track = card->AddChild("Progress");
    track->SetSize({740, 26});
    track->SetAnchoredPosition({0, -105});
    auto* tr = track->AddComponent<engine::Shape>();
    tr->radius = 13;
    tr->color = kTrack;
    s.fill = track->AddChild("Fill");
    s.fill->StretchToParent();
    // Left, bottom and top are pinned to the track and the width starts at zero; Tick moves the
    // right anchor to the fraction played.
    s.fill->SetAnchors({0, 0}, {0, 1});
    auto* f = s.fill->AddComponent<engine::Shape>();
    f->radius = 13;
    f->color = kPrimary;
    s.status = AddText(card, "Status", "", 44, kMuted, false, {0, -165}, {760, 60});
    // Can be pressed from the start, unlike the interstitial's button: leaving early is allowed
    // and OnClose then reports no reward.
    s.close = Pill(card, "CloseButton", "Close", {0, kButtonY}, kSecondary, [this] { OnClose(); });
    s.closeLabel = LabelOf(s.close);
}

void DesktopOverlays::BuildPayment(Screen& s, Node* card) {
    const JObjectPtr& info = s.req.info;
    std::string name = (*info)["name"]->OptString();
    // A nameless product is shown by its number, for example "Product 12".
    if (name.empty()) name = "Product " + std::to_string((*info)["id"]->OptInt(0));
    int count = (*info)["count"]->OptInt(1);
    // The count appears only above 1: three pieces show as "3 × Name", a single one as "Name".
    std::string product =
        (count > 1 ? std::to_string(count) + " \u00d7 " : std::string()) + Shorten(name, 60);
    std::string price = "US$ " + Money((*info)["usPrice"]->OptDouble(0));
    double cn = (*info)["cnPrice"]->OptDouble(0);
    // The second price is optional and appears only when positive, as in "US$ 4.99  (¥30.00)".
    if (cn > 0) price += "  (\u00a5" + Money(cn) + ")";

    AddText(card, "Title", "Confirm purchase", 68, kInk, true, {0, 300}, {760, 100});
    AddText(card, "Product", product, 54, kInk, true, {0, 190}, {760, 80});
    AddText(card, "Price", price, 62, kPrimary, true, {0, 105}, {760, 84});
    AddText(card, "Description", Shorten((*info)["desc"]->OptString(), 120), 42, kMuted, false,
            {0, -5}, {740, 120}, true);
    AddText(card, "Note", "Desktop test store \u00b7 no money is charged", 34, kMuted, false,
            {0, -110}, {760, 50});
    // Empty until OnConfirm writes into it, while the store is being asked.
    s.status = AddText(card, "Status", "", 42, kSecondary, false, {0, -170}, {760, 56});
    s.cancel = Pill(card, "CancelButton", "Cancel", {kCancelX, kButtonY}, kNeutral,
                    [this] { OnCancel(); });
    s.confirm = Pill(card, "ConfirmButton", "Confirm", {kConfirmX, kButtonY}, kPrimary,
                     [this] { OnConfirm(); });
}

void DesktopOverlays::BuildRestore(Screen& s, Node* card) {
    const JObjectPtr& info = s.req.info;
    std::string name = (*info)["name"]->OptString();
    if (name.empty()) name = "Product " + std::to_string((*info)["id"]->OptInt(0));
    AddText(card, "Title", "Restore purchase", 68, kInk, true, {0, 300}, {760, 100});
    AddText(card, "Product", Shorten(name, 60), 54, kInk, true, {0, 170}, {760, 80});
    AddText(card, "Message", "Restore this purchase on this computer?", 44, kMuted, false, {0, 40},
            {740, 140}, true);
    AddText(card, "Note", "Desktop test store \u00b7 nothing is charged", 34, kMuted, false,
            {0, -110}, {760, 50});
    // This screen has no status text, because OnConfirm finishes a restore at once without asking
    // the store.
    s.cancel = Pill(card, "CancelButton", "Cancel", {kCancelX, kButtonY}, kNeutral,
                    [this] { OnCancel(); });
    s.confirm = Pill(card, "ConfirmButton", "Confirm", {kConfirmX, kButtonY}, kPrimary,
                     [this] { OnConfirm(); });
}

// Frames ---------------------------------------------------------------------

void DesktopOverlays::Tick(double dt) {
    // Advances the visible screen by dt, refreshes what it shows and then considers an automatic
    // answer. Build calls it with 0 to fill in the texts, so a delay of 0 makes a screen ready
    // before its first frame.
    Screen* s = Live();
    if (!s) return;
    s->elapsed += dt;
    if (s->group) s->group->alpha = static_cast<float>(std::min(1.0, s->elapsed / kFadeSeconds));

    Auto mode = Auto::Manual;
    switch (s->req.kind) {
        case Kind::Interstitial: {
            mode = settings_.interstitial;
            double left = settings_.interCloseDelay - s->elapsed;
            // The change happens once, but the label below is written on every call, so it is also
            // right after a rebuild. With a delay of 3, at 0.5 s it reads "Close (3)", and from 3
            // s on "Close".
            if (!s->ready && left <= 0) {
                s->ready = true;
                SetUsable(s->close, true, kSecondary);
            }
            if (s->closeLabel)
                s->closeLabel->text =
                    s->ready ? "Close" : "Close (" + std::to_string(SecondsLeft(left)) + ")";
            break;
        }
        case Kind::Video: {
            mode = settings_.video;
            double total = settings_.videoSeconds;
            double left = total - s->elapsed;
            if (!s->earned && left <= 0) {
                s->earned = true;
                // Only the colour changes the meaning here, since the button was usable already:
                // orange now stands for collecting the reward.
                SetUsable(s->close, true, kPrimary);
            }
            // A length of 0 counts as fully played, which also avoids dividing by zero.
            double frac = total > 0 ? std::clamp(s->elapsed / total, 0.0, 1.0) : 1.0;
            if (s->earned) frac = 1;
            if (s->fill) s->fill->SetAnchors({0, 0}, {static_cast<float>(frac), 1});
            if (s->status) {
                s->status->text = s->earned
                                      ? "Reward earned! Close to collect it."
                                      : "Reward in " + std::to_string(SecondsLeft(left)) + " s";
                s->status->color = s->earned ? kPrimary : kMuted;
            }
            break;
        }
        case Kind::Payment: mode = settings_.payment; break;
        case Kind::Restore: mode = settings_.restore; break;
        case Kind::None: break;
    }

    // Auto answers act in a frame, never while the screen is being built.
    if (dt <= 0 || s->autoDone || mode == Auto::Manual || s->elapsed < settings_.autoDelay) return;
    switch (mode) {
        case Auto::Close:
            // Returns without setting autoDone, so the next frame tries again until the button can
            // be pressed. A video has no such wait: "close" leaves it early, normally without the
            // reward.
            if (s->req.kind == Kind::Interstitial && !s->ready) return;
            // Set before the press, here and in the cases below: the press can end in Finish,
            // which destroys this Screen and may put the next one in its place, so s must not be
            // touched afterwards.
            s->autoDone = true;
            PressClose();
            break;
        case Auto::Watch:
            // Waits for the reward even when autoDelay is shorter than the video.
            if (!s->earned) return;
            s->autoDone = true;
            PressClose();
            break;
        case Auto::Confirm:
            s->autoDone = true;
            PressConfirm();
            break;
        case Auto::Cancel:
            s->autoDone = true;
            PressCancel();
            break;
        case Auto::Manual: break;
    }
}

// Buttons --------------------------------------------------------------------

void DesktopOverlays::OnClose() {
    Screen* s = Live();
    if (!s) return;
    if (s->req.kind == Kind::Interstitial) {
        if (!s->ready) return;
        Finish("{}");
    } else if (s->req.kind == Kind::Video) {
        // The ad's answer carries the outcome: true only once the full length has run, false for a
        // video left early.
        Finish(s->earned ? R"({"Status":true})" : R"({"Status":false})");
    }
}

void DesktopOverlays::OnCancel() {
    Screen* s = Live();
    if (!s || s->confirming) return;
    // Empty content means that nothing was bought or restored. OnConfirm sends the same when the
    // store does not report the order as paid.
    if (s->req.kind == Kind::Payment || s->req.kind == Kind::Restore) Finish("");
}

void DesktopOverlays::OnConfirm() {
    Screen* s = Live();
    // A second press while the store is being asked must not start another confirmation for the
    // same order.
    if (!s || s->confirming) return;
    if (s->req.kind == Kind::Restore) {
        Finish(R"({"restored":true})");
        return;
    }
    if (s->req.kind != Kind::Payment) return;
    // Set before the store is called, so that OnCancel and a repeated OnConfirm are refused from
    // here on, whatever route the press takes.
    s->confirming = true;
    SetUsable(s->confirm, false, kNeutral);
    SetUsable(s->cancel, false, kNeutral);
    if (s->status) s->status->text = "Confirming with the store\u2026";
    // Copied, because the callback may run when the screen, or this whole object, is gone; the
    // weak pointer below covers the second case.
    Request req = s->req;
    std::string orderId = (*req.info)["orderId"]->OptString();
    std::weak_ptr<DesktopOverlays> weak = weak_from_this();
    DesktopStore::Confirm(orderId, settings_.storeTimeout, [weak, req, orderId](bool paid) {
        auto self = weak.lock();
        if (!self) return;
        std::string content;
        if (paid) {
            auto answer = std::make_shared<JObject>();
            answer->Add("orderId", orderId);
            answer->Add("status", "paid");
            content = answer->ToString();
        }
        // If the request is still on screen, its screen closes with the answer. If another one is
        // showing, the answer goes out alone and that screen stays as it is.
        if (self->current_ && self->current_->req.serial == req.serial)
            self->Finish(std::move(content));
        else
            self->AnswerOnce(req, std::move(content));
    });
}

void DesktopOverlays::AnswerOnce(const Request& r, std::string content) {
    // The flag is reached through a pointer, so copies of one request share it, including the one
    // held by OnConfirm's callback. It is set before answer_ runs, so a call made from inside the
    // answer cannot send a second one.
    if (*r.answered) return;
    *r.answered = true;
    answer_(r.finishId, std::move(content));
}

void DesktopOverlays::Finish(std::string content) {
    if (!current_) return;
    // Copied out because the reset below destroys the original, and the answer still needs its id
    // and flag.
    Request req = current_->req;
    // An expired token means the node has already gone, for instance with its engine, and must not
    // be touched.
    if (Node* root = current_->alive.expired() ? nullptr : current_->root) {
        root->SetActive(false);
        root->engine().Destroy(root);
    }
    // Cleared before answering, so a callback that requests another screen finds none up. Its
    // request joins the back of the queue and the front one is presented; the PresentNext at the
    // end then finds a screen up and does nothing.
    current_.reset();
    CaptureBack();
    AnswerOnce(req, std::move(content));
    PresentNext();
}

bool DesktopOverlays::Press(Node* button) {
    if (!button) return false;
    auto* b = button->GetComponent<engine::Button>();
    // Automatic answers thus follow the same rule as the player: a button that is greyed out
    // cannot be pressed.
    if (!b || !b->interactable) return false;
    b->Click();
    return true;
}

bool DesktopOverlays::PressClose() {
    Screen* s = Live();
    // False as well when this kind of screen has no such button. The click may end the screen, so
    // s is not used after it.
    return s && Press(s->close);
}
bool DesktopOverlays::PressConfirm() {
    Screen* s = Live();
    return s && Press(s->confirm);
}
bool DesktopOverlays::PressCancel() {
    Screen* s = Live();
    return s && Press(s->cancel);
}

// State ----------------------------------------------------------------------

DesktopOverlays::Screen* DesktopOverlays::Live() {
    if (!current_) return nullptr;
    // A request can outlive its nodes: current_ stays set when the layer dies, and counts as not
    // showing until EnsureLayer builds it again.
    if (current_->alive.expired()) return nullptr;
    return &*current_;
}

const DesktopOverlays::Screen* DesktopOverlays::Live() const {
    if (!current_ || current_->alive.expired()) return nullptr;
    return &*current_;
}

DesktopOverlays::Kind DesktopOverlays::Showing() const {
    const Screen* s = Live();
    return s ? s->req.kind : Kind::None;
}

bool DesktopOverlays::CloseReady() const {
    const Screen* s = Live();
    return s && s->req.kind == Kind::Interstitial && s->ready;
}

bool DesktopOverlays::RewardEarned() const {
    const Screen* s = Live();
    return s && s->req.kind == Kind::Video && s->earned;
}

bool DesktopOverlays::Confirming() const {
    const Screen* s = Live();
    return s && s->confirming;
}

Node* DesktopOverlays::Modal() const {
    const Screen* s = Live();
    return s ? s->root : nullptr;
}

std::string DesktopOverlays::ModalTexts() const {
    Node* root = Modal();
    if (!root) return "";
    std::vector<engine::Text*> texts;
    // Joined below with one line per text component, so a caller can check what the screen says
    // without looking up nodes by name.
    root->GetComponentsInChildren(texts, true);
    std::string out;
    for (auto* t : texts) {
        if (!out.empty()) out += '\n';
        out += t->text;
    }
    return out;
}

// Ads in the layout ----------------------------------------------------------

void DesktopOverlays::RemoveHeld(Held& h) {
    if (Node* n = h.Get()) {
        // Hidden first, so it is out of view even if the destruction takes effect later.
        n->SetActive(false);
        n->engine().Destroy(n);
    }
    h = {};
}

void DesktopOverlays::ShowBanner(const std::string& placement) {
    // Must come before Space, which gives null without a layer, and before the old banner is
    // removed, since a new layer resets banner_.
    if (!EnsureLayer(false)) return;
    RemoveHeld(banner_);
    Node* n = Space()->AddChild("Banner");
    // Anchored to both ends of the bottom edge with its pivot there: a width delta of 0 makes it
    // as wide as the frame, and it grows kBannerHeight upwards.
    n->SetAnchors({0, 0}, {1, 0});
    n->SetPivot({0.5f, 0});
    n->SetSizeDelta({0, kBannerHeight});
    n->SetAnchoredPosition({0, 0});
    n->AddComponent<engine::Shape>()->color = kBannerColor;
    // An "AD" badge and the label.
    Node* badge = n->AddChild("Badge");
    badge->SetAnchors({0, 0.5f}, {0, 0.5f});
    badge->SetSize({96, 56});
    badge->SetAnchoredPosition({88, 0});
    auto* b = badge->AddComponent<engine::Shape>();
    b->radius = 12;
    b->color = kPrimary;
    AddText(badge, "Text", "AD", 34, {1, 1, 1, 1}, true, {0, 0}, {96, 56});
    std::string label = "Banner advertisement";
    if (!placement.empty()) label += " \u00b7 " + Shorten(placement, 40);
    AddText(n, "Label", label, 40, {1, 1, 1, 0.9f}, false, {0, 0}, {700, 60});
    banner_ = {n, n->LifeToken()};
}

void DesktopOverlays::HideBanner() {
    RemoveHeld(banner_);
}

std::optional<DesktopOverlays::Fractions> DesktopOverlays::ParseRect(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        // Empty parts are kept, so "0||1|1" has four parts and fails later on the empty number,
        // while "0|0|1" fails on the count.
        parts.push_back(text.substr(
            start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    if (parts.size() != 4) return std::nullopt;
    Fractions f;
    if (!ParseFraction(parts[0], f.left) || !ParseFraction(parts[1], f.top) ||
        !ParseFraction(parts[2], f.width) || !ParseFraction(parts[3], f.height))
        return std::nullopt;
    constexpr float kSlack = 1e-4f;  // seven significant digits of rounding
    // The slack lets rounded input through: 0.33335 + 0.66667 is slightly above 1 and still fits.
    // There is none below 0, so a negative value is refused.
    auto unit = [](float v) { return v >= 0 && v <= 1 + kSlack; };
    if (!unit(f.left) || !unit(f.top) || !unit(f.width) || !unit(f.height)) return std::nullopt;
    // Left and top may be 0, but a rectangle without area is not drawn.
    if (f.width <= 0 || f.height <= 0) return std::nullopt;
    if (f.left + f.width > 1 + kSlack || f.top + f.height > 1 + kSlack) return std::nullopt;
    return f;
}

bool DesktopOverlays::ShowAdRect(Slot slot, const std::string& placement, const std::string& rect) {
    Held& held = slot == Slot::Native ? native_ : float_;
    const char* what = slot == Slot::Native ? "showNativeAds" : "showFloatAds";
    // Removed before the text is parsed, so a rectangle that is refused also takes the earlier ad
    // off the screen.
    RemoveHeld(held);
    auto f = ParseRect(rect);
    if (!f) {
        engine::Log::Warning(
            std::string("[DesktopPlugin] ") + what +
            ": the ad rectangle is not \"left|top|width|height\" screen fractions; "
            "nothing is drawn");
        return false;
    }
    if (!EnsureLayer(false)) return false;
    Node* n = Space()->AddChild(slot == Slot::Native ? "NativeAd" : "FloatAd");
    // Fractions from the top-left corner; anchors count from the bottom-left.
    float bottom = std::max(0.f, 1 - f->top - f->height);
    // With left 0.1, top 0.2, width 0.5 and height 0.3 the anchors run from (0.1, 0.5) to (0.6,
    // 0.8). The clamps cut off what ParseRect's slack let through.
    float top = std::min(1.f, 1 - f->top);
    n->SetAnchors({f->left, bottom}, {std::min(1.f, f->left + f->width), top});
    // With no size of its own the node follows its anchors, so it keeps its share of the screen
    // when Refit changes the frame.
    n->SetSizeDelta({0, 0});
    n->SetAnchoredPosition({0, 0});
    auto* fill = n->AddComponent<engine::Shape>();
    fill->radius = 20;
    fill->color = {0.94f, 0.96f, 1, 1};
    Node* ring = n->AddChild("Outline");
    ring->StretchToParent();
    auto* r = ring->AddComponent<engine::Shape>();
    r->radius = 20;
    r->outline = 5;
    r->color = kSecondary;
    Node* label = n->AddChild("Label");
    label->StretchToParent();
    label->SetSizeDelta({-24, -24});
    auto* t = label->AddComponent<engine::Text>();
    t->text = std::string(slot == Slot::Native ? "Native ad" : "Float ad") +
              (placement.empty() ? std::string() : "\n" + Shorten(placement, 40));
    t->style.font = "Sans-Bold";
    t->style.size = 40;
    t->style.wrap = true;
    t->color = kInk;
    held = {n, n->LifeToken()};
    return true;
}

void DesktopOverlays::HideAdRect(Slot slot) {
    RemoveHeld(slot == Slot::Native ? native_ : float_);
}

bool DesktopOverlays::BannerShowing() const {
    // Asks the node itself and not a flag, so a banner lost with its layer counts as gone.
    return banner_.Get() != nullptr;
}

bool DesktopOverlays::AdRectShowing(Slot slot) const {
    return (slot == Slot::Native ? native_ : float_).Get() != nullptr;
}

}  // namespace VelaPlugin::Desktop
