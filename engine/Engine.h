#pragma once
// The engine: owns the scene tree, the frame loop, the scheduler, input and
// the settings store. One frame, Tick(dt):
//   1. deliver queued input, dispatch pointer events to UI handlers and keys
//      to the focus navigator;
//   2. Start (first time) and Update of every active behaviour, in creation
//      order;
//   3. advance the scheduler on game time and real time, then place the
//      focus mark;
//   4. carry out destruction requests, then a requested scene load;
//   5. autosave the settings store when it is due.
// Drawing is separate (Render) so a headless run can skip it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"

namespace engine {

class Renderer;
class EventSystem;
class FocusNavigator;

class Engine {
public:
    static constexpr Vec2 kReferenceSize{1080, 1920};
    using SceneBuilder = std::function<void(Engine&, Node* root)>;

    // Runs in `context`, or when null in the context current at creation
    // (the process context, unless another engine's own one is current).
    explicit Engine(Vec2 screenSize = kReferenceSize, std::shared_ptr<Context> context = nullptr);
    ~Engine();
    // The running engine: the one inside Tick, Pause, Quit or a Scope, else
    // the most recently created one still alive. Static game utilities
    // (scene changes, delayed calls without a host) act on it.
    static Engine* Current() { return current_; }
    Context& context() { return *context_; }
    // Makes an engine and its context current until the scope ends, so that
    // calls between frames reach that game.
    class Scope {
    public:
        explicit Scope(Engine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine* engine_;
        Engine* before_;
        Context* beforeContext_;
    };
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Frame loop --------------------------------------------------------------
    void Tick(double realDt);
    const Time& time() const { return time_; }
    void SetTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    // Real seconds the game can go without a frame, as far as the engine
    // can tell: 0 while the pointer is held or a scene load or destruction
    // is pending or a behaviour has yet to start, else until the
    // scheduler's next action is due or a behaviour's Update will change
    // something (Behaviour::IdleTime; infinity when nothing is due).
    // Whether the picture changed is the frame painter's to tell.
    double IdleTime() const;
    Input& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }
    EventSystem& events() { return *events_; }
    FocusNavigator& focus() { return *focus_; }

    // Tree -------------------------------------------------------------------
    // The root of the current scene: a rectangle covering the whole screen.
    Node* root() const { return sceneRoot_.get(); }
    // Objects that survive scene loads live under this root (drawn after the
    // scene).
    Node* persistentRoot() const { return persistentRoot_.get(); }
    Node* CreateNode(const std::string& name, Node* parent = nullptr);
    // Destroys at the end of the current frame (or of the next one when
    // called between frames); hooks run then.
    void Destroy(Node* node);
    void Destroy(Component* component);
    void DontDestroyOnLoad(Node* node);
    // Screen size in reference units (the root rectangles follow it).
    Vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size);

    // Scenes -----------------------------------------------------------------
    int RegisterScene(const std::string& name, SceneBuilder builder);
    // Requests a load at the end of this frame. Unknown scenes are logged.
    void LoadScene(int index);
    void LoadScene(const std::string& name);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;
    int SceneIndex(const std::string& name) const;

    // App lifecycle ----------------------------------------------------------
    void Pause(bool paused);
    bool paused() const { return paused_; }
    // Delivers OnApplicationQuit and saves the settings store.
    void Quit();
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Settings store (an unbacked in-memory store until one is attached).
    SettingsStore& settings() { return *settings_; }
    // With a context of its own the engine binds its store there as the
    // PlayerPrefs store (the process context's binding is the app's).
    void SetSettings(std::unique_ptr<SettingsStore> store);

    // Rendering --------------------------------------------------------------
    void Render(Renderer& renderer, Color clear = {0, 0, 0, 1});
    // Used by texts to measure themselves; set by whoever owns the renderer.
    Renderer* textMeasurer() const { return measurer_; }
    void SetTextMeasurer(Renderer* r) { measurer_ = r; }

    // Walks every node under both roots, depth first in drawing order.
    void ForEachNode(const std::function<void(Node&)>& fn, bool includeInactive = false) const;

private:
    friend class Node;
    friend class Behaviour;

    std::unique_ptr<Node> MakeRoot(const std::string& name);
    void RegisterBehaviour(Behaviour* b);
    void RunUpdates();
    void FlushDestroyed();
    void DestroyNow(Node* node);
    void DestroyComponentNow(Component* c);
    void DoLoadScene(int index);
    void Activate(Node* n);    // awake + enable behaviours that became active
    void Deactivate(Node* n);  // disable behaviours that stopped being active
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);

    static bool Alive(const Engine* e);

    static inline Engine* current_ = nullptr;
    static inline Engine* newest_ = nullptr;  // the alive engines, newest first
    Engine* previous_ = nullptr;              // the next older alive engine
    std::shared_ptr<Context> context_;
    bool ownsContext_;  // given a context no other running game uses

    Time time_;
    Input input_;
    Scheduler scheduler_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<FocusNavigator> focus_;
    std::unique_ptr<SettingsStore> settings_;
    Renderer* measurer_ = nullptr;
    Vec2 screenSize_;

    std::unique_ptr<Node> sceneRoot_;
    std::unique_ptr<Node> persistentRoot_;
    std::vector<Behaviour*> behaviours_;  // creation order; null when gone
    uint64_t nextCreation_ = 1;
    // Queued with their life tokens, so an object freed some other way in
    // the meantime (a scene load) is skipped rather than touched.
    std::vector<std::pair<Node*, std::weak_ptr<void>>> destroyNodes_;
    std::vector<std::pair<Component*, std::weak_ptr<void>>> destroyComponents_;
    bool inFrame_ = false;

    struct Scene {
        std::string name;
        SceneBuilder build;
    };
    std::vector<Scene> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool quitDelivered_ = false;
};

}  // namespace engine
