// Offscreen frames at 1080x1920: the full-screen background, a screenful
// of shapes, 200 text labels, and a frame shaped like the play screen.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/SoftwareRenderer.h"

namespace {

using engine::Affine;
using engine::Color;
using engine::Paint;
using engine::RectF;
using engine::TextStyle;
using engine::Vec2;

constexpr int kW = 1080, kH = 1920;
const Affine kToPixels{1, 0, 0, -1, 0, kH};
const Affine kTextXf = kToPixels * Affine::Scale({1, -1});

void Background(platform::SoftwareRenderer& r) {
    r.FillRect(kToPixels, {0, 0, kW, kH}, 0,
               Paint::Linear(Color::Hex(0x4F6FB5), {0, 0}, Color::Hex(0xA9D7E8), {0, kH}));
}

// 30 shapes: board cells, a translucent wheel with its ring, letter discs
// and a chain.
void Shapes(platform::SoftwareRenderer& r) {
    for (int i = 0; i < 20; ++i) {
        RectF c{100 + static_cast<float>(i % 5) * 180, 1100 + static_cast<float>(i / 5) * 150, 140,
                130};
        r.FillRect(kToPixels, c, 24, Paint::Solid({1, 1, 1, 0.8f}));
    }
    r.FillEllipse(kToPixels, {210, 270, 660, 660}, Paint::Solid({1, 1, 1, 0.4f}));
    r.FillEllipse(kToPixels, {210, 270, 660, 660}, Paint::Solid({1, 1, 1, 0.7f}), 5);
    std::vector<Vec2> chain;
    for (int i = 0; i < 5; ++i) {
        float a = 1.57f - 1.2566f * static_cast<float>(i);
        Vec2 p{540 + 215 * std::cos(a), 600 + 215 * std::sin(a)};
        chain.push_back(p);
        r.FillEllipse(kToPixels, {p.x - 78, p.y - 78, 156, 156},
                      Paint::Solid({0.94f, 0.5f, 0.24f, 1}));
    }
    r.StrokePolyline(kToPixels, chain, 28, Paint::Solid({0.94f, 0.5f, 0.24f, 1}));
    r.FillRect(kToPixels, {620, 140, 340, 110}, 55, Paint::Solid({1, 1, 1, 1}));
    r.FillRect(kToPixels, {40, 1790, 240, 84}, 42, Paint::Solid({0.1f, 0.15f, 0.35f, 0.35f}));
}

void Texts(platform::SoftwareRenderer& r, int count, int frame, int changing) {
    TextStyle s;
    for (int i = 0; i < count; ++i) {
        s.font = i % 3 ? "Sans" : "Sans-Bold";
        s.size = 28 + static_cast<float>(i % 5) * 10;
        s.color = {0.1f, 0.1f, 0.2f, 1};
        // A few labels change every frame (a score, a timer): cache misses.
        std::string text = i < changing ? "Score " + std::to_string(frame * 7 + i)
                                        : "Label " + std::to_string(i) + (i % 7 ? "" : " 正在加载");
        // A grid of 4 x 50 boxes from the top of the screen down.
        float x = static_cast<float>(i % 4) * 270, y = static_cast<float>(i / 4) * 38;
        r.DrawText(kTextXf, {x, -(kH - y), 270, 38}, text, s);
    }
}

void BM_Background(benchmark::State& state) {
    platform::SoftwareRenderer r(kW, kH);
    for (auto _ : state) {
        r.BeginFrame(kW, kH, {0, 0, 0, 1});
        Background(r);
        benchmark::DoNotOptimize(r.Pixels().data());
    }
}
BENCHMARK(BM_Background)->Unit(benchmark::kMillisecond);

void BM_Shapes30(benchmark::State& state) {
    platform::SoftwareRenderer r(kW, kH);
    for (auto _ : state) {
        r.BeginFrame(kW, kH, {0, 0, 0, 1});
        Shapes(r);
        benchmark::DoNotOptimize(r.Pixels().data());
    }
}
BENCHMARK(BM_Shapes30)->Unit(benchmark::kMillisecond);

// The figure: a full frame with 200 texts (background and shapes
// included); arg = labels whose text changes every frame.
void BM_Frame200Texts(benchmark::State& state) {
    platform::SoftwareRenderer r(kW, kH);
    int frame = 0;
    for (auto _ : state) {
        r.BeginFrame(kW, kH, {0, 0, 0, 1});
        Background(r);
        Shapes(r);
        Texts(r, 200, frame++, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(r.Pixels().data());
    }
}
BENCHMARK(BM_Frame200Texts)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// The play-screen budget: background, ~30 shapes, ~40 labels.
void BM_GameFrame(benchmark::State& state) {
    platform::SoftwareRenderer r(kW, kH);
    int frame = 0;
    for (auto _ : state) {
        r.BeginFrame(kW, kH, {0, 0, 0, 1});
        Background(r);
        Shapes(r);
        Texts(r, 40, frame++, 1);
        benchmark::DoNotOptimize(r.Pixels().data());
    }
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond);

// Letters popping in with a scale tween: the font size changes every frame
// for a few labels, so fonts open and lines render at new sizes.
void BM_ScaleTweenText(benchmark::State& state) {
    platform::SoftwareRenderer r(kW, kH);
    TextStyle s;
    s.font = "Sans-Bold";
    s.size = 130;
    int frame = 0;
    for (auto _ : state) {
        r.BeginFrame(kW, kH, {0, 0, 0, 1});
        float scale = 0.5f + 0.7f * static_cast<float>(frame++ % 120) / 120.0f;
        for (int i = 0; i < 5; ++i) {
            Vec2 at{200 + 170 * static_cast<float>(i), 600};
            Affine xf = kTextXf * Affine::Translate({at.x, -at.y}) * Affine::Scale({scale, scale});
            r.DrawText(xf, {-90, -90, 180, 180}, std::string(1, "WORDS"[i]), s);
        }
        benchmark::DoNotOptimize(r.Pixels().data());
    }
}
BENCHMARK(BM_ScaleTweenText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
