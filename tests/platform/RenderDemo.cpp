// Draws a sample word-connect play screen and saves it as PNG: arguments
// are the output path (default render_demo.png) and the framebuffer width
// (default 1080; the height follows the 9:16 reference). Shapes are placed in
// reference space (y up) and mapped to pixels the way the scene renderer
// does, text and images through the same y-down flip the engine applies.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SoftwareRenderer.h"

namespace {

using engine::Affine;
using engine::Color;
using engine::HAlign;
using engine::Paint;
using engine::RectF;
using engine::TextStyle;
using engine::VAlign;
using engine::Vec2;

constexpr float kW = 1080, kH = 1920;
// Reference space to pixels; main() scales it for smaller framebuffers.
Affine kToPixels{1, 0, 0, -1, 0, kH};
const Color kAccent = Color::Hex(0xF0803C);
const Color kInk = Color::Hex(0x2A2D43);

void Text(platform::SoftwareRenderer& r, RectF box, const std::string& text, float size,
          Color color, bool bold = true, HAlign h = HAlign::Center) {
    TextStyle s;
    s.font = bold ? "Sans-Bold" : "Sans";
    s.size = size;
    s.color = color;
    s.hAlign = h;
    r.DrawText(kToPixels * Affine::Scale({1, -1}), {box.x, -(box.y + box.h), box.w, box.h}, text,
               s);
}

void Card(platform::SoftwareRenderer& r, RectF rect, float radius, Color fill, float shadow) {
    r.FillRect(kToPixels, {rect.x, rect.y - shadow, rect.w, rect.h}, radius,
               Paint::Solid({0.05f, 0.1f, 0.25f, 0.18f}));
    r.FillRect(kToPixels, rect, radius, Paint::Solid(fill));
}

void Board(platform::SoftwareRenderer& r) {
    struct Row {
        const char* word;
        bool shown;
    };
    const Row rows[] = {
        {"ROD", true}, {"SOD", false}, {"WORD", true}, {"ROWS", false}, {"SWORD", false}};
    const float cell = 112, gap = 14;
    float y = 1610;
    for (const Row& row : rows) {
        int n = static_cast<int>(std::string(row.word).size());
        float width = static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap;
        float x = (kW - width) / 2;
        for (int i = 0; i < n; ++i) {
            RectF c{x + static_cast<float>(i) * (cell + gap), y, cell, cell};
            if (row.shown) {
                Card(r, c, 24, kAccent, 6);
                Text(r, c, std::string(1, row.word[i]), 72, {1, 1, 1, 1});
            } else {
                Card(r, c, 24, {1, 1, 1, 0.82f}, 6);
            }
        }
        y -= cell + 22;
    }
}

void Wheel(platform::SoftwareRenderer& r) {
    const Vec2 c{540, 600};
    const float radius = 330, letterRadius = 215;
    r.FillEllipse(kToPixels, {c.x - radius, c.y - radius - 10, 2 * radius, 2 * radius},
                  Paint::Solid({0.05f, 0.1f, 0.3f, 0.12f}));
    r.FillEllipse(kToPixels, {c.x - radius, c.y - radius, 2 * radius, 2 * radius},
                  Paint::Solid({1, 1, 1, 0.42f}));
    r.FillEllipse(kToPixels, {c.x - radius, c.y - radius, 2 * radius, 2 * radius},
                  Paint::Solid({1, 1, 1, 0.65f}), 5);

    const char letters[] = "WORDS";
    std::vector<Vec2> at;
    for (int i = 0; i < 5; ++i) {
        float a = std::numbers::pi_v<float> / 2 - 2 * std::numbers::pi_v<float> * i / 5.0f;
        at.push_back(c + Vec2{std::cos(a), std::sin(a)} * letterRadius);
    }
    // The chain W -> O -> R with the selected letters on accent discs.
    const int chain[] = {0, 1, 2};
    for (int i : chain)
        r.FillEllipse(kToPixels, {at[i].x - 78, at[i].y - 78, 156, 156}, Paint::Solid(kAccent));
    r.StrokePolyline(kToPixels, {at[0], at[1], at[2]}, 28, Paint::Solid(kAccent));
    for (int i = 0; i < 5; ++i) {
        bool selected = i <= 2;
        Text(r, {at[i].x - 90, at[i].y - 90, 180, 180}, std::string(1, letters[i]), 130,
             selected ? Color{1, 1, 1, 1} : kInk);
    }

    // The word being built, in a pill above the wheel.
    RectF pill{540 - 130, 965, 260, 96};
    Card(r, pill, 48, kAccent, 5);
    Text(r, pill, "WOR", 64, {1, 1, 1, 1});
}

void Chrome(platform::SoftwareRenderer& r) {
    Text(r, {0, 1760, kW, 120}, "LEVEL 12", 64, {1, 1, 1, 1});
    // Coins, top right: pill with a gold disc.
    RectF coins{800, 1790, 240, 84};
    r.FillRect(kToPixels, coins, 42, Paint::Solid({0.1f, 0.15f, 0.35f, 0.35f}));
    r.FillEllipse(kToPixels, {coins.x + 12, coins.y + 12, 60, 60},
                  Paint::Linear(Color::Hex(0xFFE27A), {0, coins.y + 72}, Color::Hex(0xF2A930),
                                {0, coins.y + 12}));
    Text(r, {coins.x + 80, coins.y, 150, coins.h}, "250", 44, {1, 1, 1, 1});
    // Round settings button, top left, with a gear-like ring.
    r.FillEllipse(kToPixels, {40, 1790, 84, 84}, Paint::Solid({0.1f, 0.15f, 0.35f, 0.35f}));
    r.FillEllipse(kToPixels, {62, 1812, 40, 40}, Paint::Solid({1, 1, 1, 1}), 9);

    // Shuffle (circular arrows) and hint pill below the wheel.
    RectF hint{620, 140, 340, 110};
    Card(r, hint, 55, {1, 1, 1, 1}, 6);
    Text(r, hint, "HINT", 52, kAccent);
    r.FillEllipse(kToPixels, {120, 140, 110, 110}, Paint::Solid({1, 1, 1, 0.9f}));
    // A circular arrow: an open arc ending in a chevron along its tangent.
    const Vec2 centre{175, 195};
    const float a0 = 0.6f, a1 = 5.3f, rad = 30;
    std::vector<Vec2> arc;
    for (int i = 0; i <= 32; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / 32;
        arc.push_back(centre + Vec2{std::cos(a), std::sin(a)} * rad);
    }
    r.StrokePolyline(kToPixels, arc, 9, Paint::Solid(kInk));
    Vec2 tangent{-std::sin(a1), std::cos(a1)};
    Vec2 tip = arc.back() + tangent * 6;
    auto wing = [&](float turn) {
        Vec2 back = tangent * -1.0f;
        float cs = std::cos(turn), sn = std::sin(turn);
        return tip + Vec2{back.x * cs - back.y * sn, back.x * sn + back.y * cs} * 20;
    };
    r.StrokePolyline(kToPixels, {wing(0.75f), tip, wing(-0.75f)}, 9, Paint::Solid(kInk));

    Text(r, {0, 30, kW, 80}, "正在加载", 40, {1, 1, 1, 0.9f}, false);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "render_demo.png";
    int width = argc > 2 ? std::max(9, std::atoi(argv[2])) : 1080;
    int height = width * 16 / 9;
    float s = static_cast<float>(width) / kW;
    kToPixels = {s, 0, 0, -s, 0, static_cast<float>(height)};
    platform::SoftwareRenderer r(width, height);
    r.BeginFrame(width, height, {0, 0, 0, 1});
    // Calm world background: a soft vertical gradient over the whole screen.
    r.FillRect(kToPixels, {0, 0, kW, kH}, 0,
               Paint::Linear(Color::Hex(0x4F6FB5), {0, 0}, Color::Hex(0xA9D7E8), {0, kH}));
    // Two faint light spots give the backdrop some depth.
    r.FillEllipse(kToPixels, {-260, 1180, 900, 900}, Paint::Solid({1, 1, 1, 0.06f}));
    r.FillEllipse(kToPixels, {640, 180, 700, 700}, Paint::Solid({1, 1, 1, 0.05f}));
    Chrome(r);
    Board(r);
    Wheel(r);
    r.EndFrame();
    if (!platform::PngWriter::Write(out, r)) return 1;
    std::printf("wrote %s\n", out.c_str());
    return 0;
}
