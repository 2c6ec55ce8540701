// Lifecycle hooks, activation, destruction at frame end, scenes and
// objects that survive scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Checks when the engine calls a behaviour's hooks and when nodes are freed, by having probes
// append "name.Hook" strings to one shared journal that tests compare, in order, with an expected
// list. The fixture empties the journal before a test starts, and tests often clear it again after
// their own setup so that the comparison covers just what follows. Frames advance when the harness
// is stepped, so work that the engine defers to a frame's end shows up after that call, while
// activation hooks show up at once.
std::vector<std::string> journal;

class Probe : public Behaviour {
public:
    explicit Probe(std::string n) : name(std::move(n)) {}
    std::string name;
    int updates = 0;
    void Awake() override { journal.push_back(name + ".Awake"); }
    void OnEnable() override { journal.push_back(name + ".OnEnable"); }
    void Start() override { journal.push_back(name + ".Start"); }
    // Counts as well as journals, so a test about how many frames reached the probe can read a
    // number instead of matching the whole list.
    void Update() override {
        ++updates;
        journal.push_back(name + ".Update");
    }
    void OnDisable() override { journal.push_back(name + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(name + ".OnDestroy"); }
    void OnApplicationPause(bool p) override {
        journal.push_back(name + (p ? ".Pause" : ".Resume"));
    }
    void OnApplicationQuit() override { journal.push_back(name + ".Quit"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // Runs after the harness member is built and before the test body, so entries left by an
    // earlier test in the same process cannot leak into this one.
    void SetUp() override { journal.clear(); }
    Harness h;
};

using J = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInOrderAndUpdatesFollowCreationOrder) {
    Node* a = h.engine().CreateNode("a");
    Node* b = h.engine().CreateNode("b");
    // b's behaviour is created first, so it updates first although b is later in the tree.
    b->AddComponent<Probe>("B");
    a->AddComponent<Probe>("A");
    EXPECT_EQ(journal, (J{"B.Awake", "B.OnEnable", "A.Awake", "A.OnEnable"}));
    journal.clear();
    h.Step();
    // Both Starts come before either Update: Start is a pass over the new behaviours, not
    // something paired with each one's own first Update.
    EXPECT_EQ(journal, (J{"B.Start", "A.Start", "B.Update", "A.Update"}));
    journal.clear();
    h.Step();
    EXPECT_EQ(journal, (J{"B.Update", "A.Update"}));
}

TEST_F(LifecycleTest, InactiveNodesDeferAwakeAndStopUpdating) {
    Node* parent = h.engine().CreateNode("p");
    Node* child = parent->AddChild("c");
    parent->SetActive(false);
    // The child's own flag stays true here; it is the inactive parent that holds back Awake, which
    // is why both flags are checked below.
    auto* probe = child->AddComponent<Probe>("C");
    EXPECT_TRUE(journal.empty());  // nothing until the node is active in the hierarchy
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    h.Step();
    EXPECT_EQ(probe->updates, 0);

    parent->SetActive(true);
    // Activation runs Awake and OnEnable inside SetActive, before any step. Start is not in the
    // list because it waits for the next frame.
    EXPECT_EQ(journal, (J{"C.Awake", "C.OnEnable"}));
    h.Step(2);
    EXPECT_EQ(probe->updates, 2);
    journal.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(journal, (J{"C.OnDisable", "C.OnEnable"}));  // Awake only once

    // Disabling the component alone stops its updates while its node stays active, so the count
    // remains at 2.
    probe->SetEnabled(false);
    h.Step();
    EXPECT_EQ(probe->updates, 2);
    EXPECT_FALSE(probe->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DestructionHappensAtTheEndOfTheFrame) {
    class Killer : public Behaviour {
    public:
        Node* victim = nullptr;
        bool sawVictimAlive = false;
        void Update() override {
            // The request is repeated on every Update, and victim dangles once the frame has
            // ended, so the test steps exactly one frame with this behaviour.
            engine().Destroy(victim);
            sawVictimAlive = engine().root()->Find("victim") != nullptr;
        }
    };
    Node* victim = h.engine().CreateNode("victim");
    victim->AddChild("grandchild")->AddComponent<Probe>("G");
    // Taken while the node is alive, so the test can later ask whether it was freed without
    // touching the victim pointer.
    auto token = victim->LifeToken();
    auto* killer = h.engine().CreateNode("killer")->AddComponent<Killer>();
    killer->victim = victim;
    journal.clear();
    h.Step();
    EXPECT_TRUE(killer->sawVictimAlive);
    EXPECT_TRUE(token.expired());
    EXPECT_EQ(h.root()->Find("victim"), nullptr);
    // Destroying the victim takes its descendants along: the grandchild's probe still gets this
    // frame's Start and Update, then is disabled before it is destroyed.
    EXPECT_EQ(journal, (J{"G.Start", "G.Update", "G.OnDisable", "G.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheNode) {
    Node* n = h.engine().CreateNode("n");
    auto* p = n->AddComponent<Probe>("P");
    h.Step();
    // Called between frames, this merely queues the component. Had its hooks run here, the clear
    // on the next line would have erased them and the comparison would fail.
    h.engine().Destroy(p);
    journal.clear();
    h.Step();
    EXPECT_EQ(journal,
              (J{"P.OnDisable", "P.OnDestroy"}));  // no Update once destruction is requested
    EXPECT_EQ(n->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(h.root()->Find("n"), n);
}

TEST_F(LifecycleTest, SceneLoadReplacesTheSceneButKeepsPersistentObjects) {
    int builds = 0;
    h.engine().RegisterScene("Home", [&](Engine& e, Node*) {
        ++builds;
        e.CreateNode("home")->AddComponent<Probe>("Home");
    });
    h.engine().RegisterScene("Play", [](Engine& e, Node*) { e.CreateNode("play"); });
    h.engine().LoadScene("Home");  // between frames: loads at once
    EXPECT_EQ(h.engine().activeSceneName(), "Home");
    Node* keeper = h.engine().CreateNode("keeper");
    keeper->AddComponent<Probe>("Keeper");
    // From here on the keeper is found under the persistent root instead of the scene root, which
    // is what lets it outlast the load below.
    h.engine().DontDestroyOnLoad(keeper);

    // The loader lives in the scene it replaces, so it reports through a
    // flag owned by the test.
    class Loader : public Behaviour {
    public:
        explicit Loader(bool* saw) : sawHome(saw) {}
        bool* sawHome;
        void Update() override {
            // Scene indices follow registration order from zero: Home is 0, Play is 1.
            engine().LoadScene(1);
            *sawHome = engine().root()->Find("home") != nullptr;
        }
    };
    bool sawHome = false;
    h.engine().CreateNode("loader")->AddComponent<Loader>(&sawHome);
    h.Step();
    EXPECT_TRUE(sawHome);  // the load waited for the frame to end
    EXPECT_EQ(h.engine().activeSceneIndex(), 1);
    EXPECT_EQ(h.root()->Find("home"), nullptr);
    EXPECT_NE(h.root()->Find("play"), nullptr);
    EXPECT_EQ(h.engine().persistentRoot()->Find("keeper"), keeper);
    // Home was built by its own load; switching to Play did not run its builder again.
    EXPECT_EQ(builds, 1);

    // The capture must exist before the failing load to collect its message. Stderr is a
    // process-wide switch, so it is silenced for this one call and turned back on. An unknown
    // scene name is logged and leaves Play active.
    LogCapture captured;
    Log::SetStderr(false);
    h.engine().LoadScene("Nowhere");
    Log::SetStderr(true);
    EXPECT_TRUE(captured.Contains("\"Nowhere\""));
    EXPECT_EQ(h.engine().activeSceneIndex(), 1);
}

TEST_F(LifecycleTest, AQueuedDestroyOfANodeASceneLoadFreedIsSkipped) {
    h.engine().RegisterScene("A", [](Engine& e, Node*) { e.CreateNode("a"); });
    h.engine().RegisterScene("B",
                             [](Engine& e, Node*) { e.CreateNode("b")->AddComponent<Probe>("B"); });
    h.engine().LoadScene("A");
    h.engine().Destroy(h.root()->Find("a"));  // queued for the next frame end...
    h.engine().LoadScene("B");                // ...but freed by this load at once
    journal.clear();
    h.Step();
    ASSERT_NE(h.root()->Find("b"), nullptr);  // the new scene is untouched
    // Awake and OnEnable are absent because loading B ran them before the journal was cleared.
    EXPECT_EQ(journal, (J{"B.Start", "B.Update"}));
}

TEST_F(LifecycleTest, PauseResumeAndQuitReachActiveBehaviours) {
    h.engine().CreateNode("a")->AddComponent<Probe>("A");
    Node* off = h.engine().CreateNode("off");
    off->AddComponent<Probe>("Off");
    // Deactivated before the clear, so its earlier hooks are dropped; its absence from the final
    // list shows that inactive behaviours are not notified.
    off->SetActive(false);
    journal.clear();
    h.engine().Pause(true);
    h.engine().Pause(true);  // repeated notifications are ignored
    h.engine().Pause(false);
    h.engine().Quit();
    h.engine().Quit();
    EXPECT_EQ(journal, (J{"A.Pause", "A.Resume", "A.Quit"}));
}

TEST_F(LifecycleTest, TimeScaleSlowsGameTimeButNotRealTime) {
    h.engine().SetTimeScale(0.5f);
    h.Step(10, 0.1);
    // Ten frames of 0.1 s make 1.0 s of real time, and half of that, 0.5 s, of game time. The
    // frame count ignores the scale.
    EXPECT_NEAR(h.engine().time().time, 0.5, 1e-9);
    EXPECT_NEAR(h.engine().time().unscaledTime, 1.0, 1e-9);
    EXPECT_EQ(h.engine().time().frameCount, 10u);
}

}  // namespace
