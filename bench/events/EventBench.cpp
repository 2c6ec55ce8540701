// The event bus and the screen stack on their hot paths: one EventCenter
// broadcast to ten listeners, and a cover / back cycle of the screen stack
// whose objects come from the pool after the first round (one engine frame
// per cycle, which removes the groups' containers).

#include <benchmark/benchmark.h>

#include "client/events/EventCenter.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/stack/UIBehaviour.h"
#include "ui/stack/UIMod.h"
#include "ui/stack/UIResources.h"

namespace {

struct Counter {
    long hits = 0;
    void OnLevel(int world, int level) { hits += world + level; }
};

void BM_EventCenterBroadcast10(benchmark::State& state) {
    EventCenter::Clear();
    Counter counters[10];
    for (auto& c : counters)
        EventCenter::AddListener(EventDefine::InGameWithArg,
                                 CallBack<int, int>(&c, &Counter::OnLevel));
    for (auto _ : state)
        EventCenter::Broadcast(EventDefine::InGameWithArg, 1, 2);
    benchmark::DoNotOptimize(counters[9].hits);
    EventCenter::Clear();
}
BENCHMARK(BM_EventCenterBroadcast10);

// A screen with a few parts and a stack behaviour, like a small panel.
engine::Node* BuildPanel(engine::Node* parent) {
    engine::Node* n = parent->AddChild("Panel");
    for (int i = 0; i < 4; ++i)
        n->AddChild("Part");
    n->AddComponent<UIBehaviour>();
    return n;
}

void BM_StackCoverBackPooled(benchmark::State& state) {
    UIResources::Register("Bench/Screen", &BuildPanel);
    UIResources::Register("Bench/Dialog", &BuildPanel);
    engine::Engine eng;
    engine::Node* layer = eng.root()->AddChild("Layer");
    layer->AddComponent<engine::Canvas>()->sortingOrder = 100;
    auto* mod = layer->AddChild("Mod")->AddComponent<UIMod>();
    mod->Cover({"Bench/Screen"});
    for (auto _ : state) {
        // Cover a page, overlay a dialog on it, go back twice.
        mod->Cover({"Bench/Screen"});
        mod->Overlay({"Bench/Dialog"});
        mod->Back(false);
        mod->Back(false);
        // The frame end carries out the destruction of the two containers.
        eng.Tick(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StackCoverBackPooled);

}  // namespace

BENCHMARK_MAIN();
