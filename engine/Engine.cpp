/*
 * Runs a game from one frame to the next, keeping a scene tree, a flat list of behaviours and the
 * clocks in step. Creating nodes or toggling their activity feeds behaviours into that list. Each
 * tick delivers input, runs the behaviours and then the scheduler, and only afterwards frees what
 * was queued for destruction, so objects requested for removal stay in memory while hooks run. A
 * scene swap requested inside a frame waits for the same point. Live engines form a linked list,
 * and a scope object switches the current engine and context around every entry point that runs
 * game code for one engine.
 */
#include "engine/Engine.h"

#include <algorithm>

#include "engine/EventSystem.h"
#include "engine/FocusNavigator.h"
#include "engine/FrameGuard.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneRenderer.h"

namespace engine {

// The ownership test has to run before the body makes this context current, because afterwards the
// comparison with the current context would always match. A context counts as owned only if it is
// neither the process one nor the one already current.
Engine::Engine(Vec2 screenSize, std::shared_ptr<Context> context)
    : context_(context ? std::move(context) : Context::Current().shared_from_this()),
      ownsContext_(context_.get() != &Context::Process() && context_.get() != &Context::Current()),
      events_(std::make_unique<EventSystem>(*this)),
      focus_(std::make_unique<FocusNavigator>(*this)),
      settings_(std::make_unique<SettingsStore>()),
      screenSize_(screenSize) {
    sceneRoot_ = MakeRoot("Scene");
    persistentRoot_ = MakeRoot("Persistent");
    previous_ = newest_;
    newest_ = this;
    current_ = this;
    Context::MakeCurrent(context_.get());
    if (ownsContext_) PlayerPrefs::Bind(settings_.get());
}

void Engine::SetSettings(std::unique_ptr<SettingsStore> store) {
    settings_ = std::move(store);
    if (ownsContext_) {
        Scope scope(*this);
        PlayerPrefs::Bind(settings_.get());
    }
}

Engine::~Engine() {
    {
        // Deliver OnDisable / OnDestroy to everything still alive, in this
        // engine's own context.
        Scope scope(*this);
        // DestroyNow erases the child from its root, which is what ends the inner loop.
        for (Node* root : {persistentRoot_.get(), sceneRoot_.get()}) {
            while (!root->children_.empty())
                DestroyNow(root->children_.back().get());
        }
    }
    // Walking the address of each link lets the newest engine and one in the middle be unlinked by
    // the same assignment.
    for (Engine** link = &newest_; *link; link = &(*link)->previous_) {
        if (*link == this) {
            *link = previous_;
            break;
        }
    }
    if (current_ == this) {
        current_ = newest_;
        Context::MakeCurrent(newest_ ? newest_->context_.get() : nullptr);
    }
}

// Compares addresses without dereferencing `e`, so it may be asked about an engine that has
// already been freed. Null answers false.
bool Engine::Alive(const Engine* e) {
    for (const Engine* it = newest_; it; it = it->previous_)
        if (it == e) return true;
    return false;
}

Engine::Scope::Scope(Engine& engine)
    : engine_(&engine), before_(current_), beforeContext_(&Context::Current()) {
    current_ = engine_;
    Context::MakeCurrent(engine_->context_.get());
}

Engine::Scope::~Scope() {
    // The engine that was current may have gone meanwhile; the newest one
    // alive takes its place then.
    Engine* back = Alive(before_) ? before_ : newest_;
    current_ = back;
    // The saved context is restored with its engine because it need not have been that engine's
    // own. A substitute engine brings its own context instead.
    Context::MakeCurrent(back == before_ ? beforeContext_ : back ? back->context_.get() : nullptr);
}

// A root has no parent to take activity or size from, so both are set directly. With anchors and
// pivot at zero, sizeDelta_ alone carries the screen size.
std::unique_ptr<Node> Engine::MakeRoot(const std::string& name) {
    auto root = std::unique_ptr<Node>(new Node(this, name));
    root->activeInHierarchy_ = true;
    root->hasRect_ = true;
    root->anchorMin_ = root->anchorMax_ = root->pivot_ = {0, 0};
    root->sizeDelta_ = screenSize_;
    return root;
}

void Engine::SetScreenSize(Vec2 size) {
    screenSize_ = size;
    sceneRoot_->sizeDelta_ = size;
    persistentRoot_->sizeDelta_ = size;
}

Node* Engine::CreateNode(const std::string& name, Node* parent) {
    return (parent ? parent : sceneRoot_.get())->AddChild(name);
}

// Frame ----------------------------------------------------------------------

void Engine::Tick(double realDt) {
    Scope running(*this);
    if (realDt < 0) realDt = 0;
    inFrame_ = true;
    // Clears the flag even if an exception leaves the frame; otherwise later LoadScene calls would
    // stay pending as if a frame were still running.
    struct EndOfFrame {
        bool& inFrame;
        ~EndOfFrame() { inFrame = false; }
    } endOfFrame{inFrame_};
    time_.unscaledDeltaTime = realDt;
    // Only game time is scaled: a step of 0.02 at time scale 0.5 advances time by 0.01 and
    // unscaledTime by 0.02.
    time_.deltaTime = realDt * time_.timeScale;
    time_.unscaledTime += realDt;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    scheduler_.BeginFrame();
    input_.BeginFrame();
    events_->Process(input_);
    focus_->Process(input_);
    RunUpdates();
    scheduler_.Advance(time_.deltaTime, time_.unscaledDeltaTime);
    focus_->LateUpdate();
    FlushDestroyed();
    if (pendingScene_ >= 0) {
        // The request is cleared before the builder runs, so a LoadScene call made by the builder
        // stays pending for the next frame instead of being wiped.
        int idx = pendingScene_;
        pendingScene_ = -1;
        Guarded(nullptr, "Scene load", [&] { DoLoadScene(idx); });
        FlushDestroyed();
    }
    inFrame_ = false;
    settings_->Tick(time_.unscaledTime);
}

double Engine::IdleTime() const {
    if (input_.PointerHeld() || pendingScene_ >= 0 || !destroyNodes_.empty() ||
        !destroyComponents_.empty())
        return 0;
    // The smallest wait wins: 2 seconds from the scheduler and 0.5 from a behaviour give 0.5.
    double idle = scheduler_.IdleTime(time_.timeScale);
    for (const Behaviour* b : behaviours_) {
        if (!b || !b->isActiveAndEnabled()) continue;
        if (!b->started_) return 0;  // Start runs next frame
        idle = std::min(idle, b->IdleTime());
        if (idle <= 0) return 0;
    }
    return idle;
}

void Engine::RunUpdates() {
    // The count is fixed up front, so behaviours added by a hook wait for the next frame. Indexing
    // also survives the vector reallocating when they register. Every Start in this range comes
    // before the first Update.
    size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->started_ && b->isActiveAndEnabled() && !b->failed()) {
            // Set before the call so that Start is attempted only once, even if it fails.
            b->started_ = true;
            Guarded(b, "Start", [b] { b->Start(); });
        }
    }
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled() && !b->failed())
            Guarded(b, "Update", [b] { b->Update(); });
    }
}

void Engine::RegisterBehaviour(Behaviour* b) {
    b->creationIndex_ = nextCreation_++;
    b->slot_ = behaviours_.size();
    behaviours_.push_back(b);
}

// Activity -------------------------------------------------------------------

void Engine::EnableBehaviour(Behaviour* b) {
    // The flag pairs OnEnable with OnDisable, and changing it before the hook makes a nested call
    // for the same behaviour return at once.
    if (b->enabledCalled_) return;
    b->enabledCalled_ = true;
    Guarded(b, "OnEnable", [b] { b->OnEnable(); });
}

void Engine::DisableBehaviour(Behaviour* b) {
    if (!b->enabledCalled_) return;
    b->enabledCalled_ = false;
    Guarded(b, "OnDisable", [b] { b->OnDisable(); });
}

void Engine::Activate(Node* n) {
    std::vector<Behaviour*> list;
    n->CollectBehaviours(list);
    for (Behaviour* b : list) {
        if (b->destroyed_ || !b->node()->activeInHierarchy()) continue;
        // Awake runs once, even for a behaviour whose own enabled_ is off; only OnEnable depends
        // on that flag. Activity is tested again below because Awake may have deactivated the
        // node.
        if (!b->awoken_) {
            b->awoken_ = true;
            Guarded(b, "Awake", [b] { b->Awake(); });
        }
        if (b->enabled_ && b->node()->activeInHierarchy()) EnableBehaviour(b);
    }
}

void Engine::Deactivate(Node* n) {
    std::vector<Behaviour*> list;
    n->CollectBehaviours(list);
    for (Behaviour* b : list) {
        if (b->node()->activeInHierarchy()) continue;
        DisableBehaviour(b);
        scheduler_.CancelAll(b);
    }
}

// Destruction ----------------------------------------------------------------

void Engine::Destroy(Node* node) {
    if (!node || node == sceneRoot_.get() || node == persistentRoot_.get()) return;
    if (node->destroyRequested_) return;
    node->destroyRequested_ = true;
    destroyNodes_.emplace_back(node, node->LifeToken());
}

void Engine::Destroy(Component* component) {
    if (!component) return;
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        if (b->destroyed_) return;
        b->destroyed_ = true;  // stops updates from now on
    }
    destroyComponents_.emplace_back(component, component->LifeToken());
}

void Engine::FlushDestroyed() {
    // Destroying may run OnDestroy hooks that request more destruction.
    while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
        // Moving the queue out lets hooks add new requests without disturbing this loop; the outer
        // loop picks them up.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& [c, token] : comps)
            if (!token.expired()) DestroyComponentNow(c);

        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        // If a parent and its child are both queued, freeing the parent first expires the child's
        // token and the child is skipped.
        for (auto& [n, token] : nodes)
            if (!token.expired()) DestroyNow(n);
    }
    // Compacting shifts later entries, so slots are renumbered: in [A, null, C], C moves from slot
    // 2 to 1. The destroy functions find entries through slot_.
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i)
        behaviours_[i]->slot_ = i;
}

void Engine::DestroyNow(Node* node) {
    std::vector<Behaviour*> list;
    node->CollectBehaviours(list);
    for (Behaviour* b : list)
        DisableBehaviour(b);
    // A second pass, so every collected behaviour has had OnDisable before the first OnDestroy.
    // OnDestroy is skipped for those that never awoke. List entries are nulled rather than erased
    // to keep the other slots valid.
    for (Behaviour* b : list) {
        b->destroyed_ = true;
        if (b->awoken_) Guarded(b, "OnDestroy", [b] { b->OnDestroy(); });
        scheduler_.CancelAll(b);
        if (b->slot_ < behaviours_.size() && behaviours_[b->slot_] == b)
            behaviours_[b->slot_] = nullptr;
    }
    Node* parent = node->parent_;
    if (!parent) return;
    auto& sib = parent->children_;
    // Looked up after the hooks, since they may have changed the siblings. The erase frees the
    // node, so nothing may touch it afterwards.
    auto it = std::find_if(sib.begin(), sib.end(), [node](auto& c) { return c.get() == node; });
    if (it != sib.end()) sib.erase(it);
}

void Engine::DestroyComponentNow(Component* c) {
    Node* n = c->node();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        DisableBehaviour(b);
        if (b->awoken_) Guarded(b, "OnDestroy", [b] { b->OnDestroy(); });
        scheduler_.CancelAll(b);
        if (b->slot_ < behaviours_.size() && behaviours_[b->slot_] == b)
            behaviours_[b->slot_] = nullptr;
    }
    // The node owns its components, so this erase frees `c` and has to come last.
    auto& comps = n->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
}

void Engine::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    // Only whole top-level objects can survive; a child takes its top-level
    // ancestor along.
    Node* top = node;
    while (top->parent_ && top->parent_ != sceneRoot_.get() &&
           top->parent_ != persistentRoot_.get())
        top = top->parent_;
    top->persistent_ = true;
    if (top->parent_ == sceneRoot_.get()) top->SetParent(persistentRoot_.get());
}

// Scenes ---------------------------------------------------------------------

int Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_.push_back({name, std::move(builder)});
    return static_cast<int>(scenes_.size()) - 1;
}

int Engine::SceneIndex(const std::string& name) const {
    // With duplicate names the scene registered first is found.
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Engine::activeSceneName() const {
    return activeScene_ >= 0 ? scenes_[static_cast<size_t>(activeScene_)].name : std::string();
}

void Engine::LoadScene(int index) {
    if (index < 0 || index >= static_cast<int>(scenes_.size())) {
        Log::Error("scene index " + std::to_string(index) + " is not registered");
        return;
    }
    // Inside a frame the load only stays pending, so the calling behaviour is not freed under its
    // own feet, and the last request wins. Between frames it happens before this call returns.
    pendingScene_ = index;
    if (!inFrame_) {
        pendingScene_ = -1;
        DoLoadScene(index);
        FlushDestroyed();
    }
}

void Engine::LoadScene(const std::string& name) {
    int idx = SceneIndex(name);
    if (idx < 0) {
        Log::Error("scene \"" + name + "\" is not registered");
        return;
    }
    LoadScene(idx);
}

void Engine::DoLoadScene(int index) {
    Node* root = sceneRoot_.get();
    while (!root->children_.empty())
        DestroyNow(root->children_.back().get());
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i)
        behaviours_[i]->slot_ = i;
    // Set before building, so the builder already sees the new scene as active. Children of the
    // persistent root are left alone.
    activeScene_ = index;
    scenes_[static_cast<size_t>(index)].build(*this, root);
}

// App lifecycle --------------------------------------------------------------

void Engine::Pause(bool paused) {
    if (paused_ == paused) return;
    Scope running(*this);
    paused_ = paused;
    // Iterates over a copy because a hook may register behaviours and reallocate the original
    // vector.
    std::vector<Behaviour*> list(behaviours_.begin(), behaviours_.end());
    for (Behaviour* b : list)
        if (b && b->isActiveAndEnabled())
            Guarded(b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    if (paused) settings_->Save();
}

void Engine::Quit() {
    // Hooks and the final save happen once, however often Quit is called.
    if (quitDelivered_) return;
    Scope running(*this);
    quitDelivered_ = true;
    std::vector<Behaviour*> list(behaviours_.begin(), behaviours_.end());
    for (Behaviour* b : list)
        if (b && b->isActiveAndEnabled())
            Guarded(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    settings_->Save();
}

// Rendering ------------------------------------------------------------------

void Engine::Render(Renderer& renderer, Color clear) {
    Scope running(*this);
    SceneRenderer::Draw(*this, renderer, clear);
}

void Engine::ForEachNode(const std::function<void(Node&)>& fn, bool includeInactive) const {
    std::function<void(Node&)> walk = [&](Node& n) {
        // An inactive node hides its whole subtree from the walk unless inactive ones are
        // included. The index loop below rereads the child count, so `fn` may append children.
        if (!includeInactive && !n.activeInHierarchy()) return;
        fn(n);
        for (size_t i = 0; i < n.children_.size(); ++i)
            walk(*n.children_[i]);
    };
    walk(*sceneRoot_);
    walk(*persistentRoot_);
}

}  // namespace engine
