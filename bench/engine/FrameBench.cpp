// Cost of one engine frame with a populated scene.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

class Spinner : public Behaviour {
public:
    void Update() override { node()->SetLocalRotation(node()->LocalRotation() + 0.01f); }
};

// 1,000 nodes in a shallow tree (100 groups of 9 children plus the groups),
// a behaviour on every tenth node, and 200 tweens that keep running.
void BuildScene(Engine& e) {
    for (int g = 0; g < 100; ++g) {
        Node* group = e.CreateNode("group");
        group->SetSize({100, 100});
        for (int c = 0; c < 9; ++c) {
            Node* n = group->AddChild("child");
            n->SetSize({40, 40});
            n->AddComponent<Shape>()->radius = 8;
            if (c == 0) n->AddComponent<Spinner>();
        }
    }
    size_t k = 0;
    for (auto& group : e.root()->children()) {
        for (size_t c = 0; c < 2; ++c, ++k) {
            Node* target = group->Child(c);
            auto move = [target] {
                return Sequence(
                    {Tween::Move(target, {50, 50}, 1.0), Tween::Move(target, {0, 0}, 1.0)});
            };
            e.scheduler().Run(std::make_shared<RepeatAction>(move, 0));
        }
    }
}

void BM_FrameTick(benchmark::State& state) {
    Engine e;
    BuildScene(e);
    e.Tick(1.0 / 60);
    for (auto _ : state)
        e.Tick(1.0 / 60);
    state.counters["tweens"] = double(e.scheduler().Count());
}
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
