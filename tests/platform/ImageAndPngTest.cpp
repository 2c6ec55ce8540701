// PNG output and image drawing: a written frame reads back identical,
// write failures name the path, images land 1:1, tinted, flipped the right
// way up and filtered when shrunk; decoded images stay within a budget.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/sdl/ImageCache.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "tests/platform/FrameProbe.h"
#include "tests/support/ScratchDir.h"

namespace platform {
namespace {

using engine::Affine;
using engine::Paint;
using test::At;

class ImageAndPngTest : public ::testing::Test {
protected:
    SoftwareRenderer r{64, 48};
    testing_support::ScratchDir scratch{"wc-png"};
    const std::filesystem::path& dir = scratch.Path();

    void SetUp() override {
        // Images are game assets: the folder is the asset source here.
        saved = engine::Resources::Assets();
        engine::Resources::SetAssetsRoot(dir);
    }
    void TearDown() override { engine::Resources::SetAssets(saved); }
    std::shared_ptr<const engine::AssetSource> saved;

    static std::vector<uint32_t> ReadPng(const std::string& path, int& w, int& h) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (!raw) return {};
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        w = s->w;
        h = s->h;
        std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                        static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                        static_cast<size_t>(w) * 4);
        SDL_FreeSurface(s);
        return out;
    }

    // A w x h PNG whose pixel (x, y) is colour(x, y); its asset path.
    std::string MakePng(const std::string& name, int w, int h, uint32_t (*colour)(int, int)) {
        std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    colour(x, y);
        EXPECT_TRUE(PngWriter::Write((dir / name).string(), px.data(), w, h));
        return name;
    }
};

TEST_F(ImageAndPngTest, WrittenPngReadsBackAsTheFramebuffer) {
    r.BeginFrame(64, 48, {0.2f, 0.4f, 0.6f, 0.5f});  // translucent: alpha must survive
    r.FillEllipse({}, {5, 5, 40, 30}, Paint::Solid({1, 0.5f, 0, 0.7f}));
    r.StrokePolyline({}, {{0, 40}, {60, 10}}, 5, Paint::Solid({0, 1, 0, 1}));
    std::string path = (dir / "frame.png").string();
    ASSERT_TRUE(PngWriter::Write(path, r));
    int w = 0, h = 0;
    auto back = ReadPng(path, w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(back, r.Pixels());
}

TEST_F(ImageAndPngTest, WriteFailureNamesThePath) {
    engine::Log::SetStderr(false);
    engine::LogCapture log;
    const std::string path = "/nonexistent-dir/sub/shot.png";
    EXPECT_FALSE(PngWriter::Write(path, r));
    EXPECT_TRUE(log.Contains(path));
    EXPECT_FALSE(PngWriter::Write((dir / "empty.png").string(), nullptr, 0, 0));
    engine::Log::SetStderr(true);
}

TEST_F(ImageAndPngTest, ImageDrawsOneToOneTintedAndUpright) {
    // Top row red, the rest a blue ramp; opaque.
    std::string path = MakePng("ramp.png", 8, 6, [](int x, int y) -> uint32_t {
        return y == 0 ? 0xFF0000FFu
                      : 0xFF000000u | (static_cast<uint32_t>(40 * y) << 16) |
                            static_cast<uint32_t>(x * 30);
    });
    engine::ImageId id = r.LoadImage(path);
    ASSERT_NE(id, 0);
    EXPECT_EQ(r.LoadImage(path), id);
    EXPECT_EQ(r.ImageSize(id), engine::Vec2(8, 6));

    r.BeginFrame(64, 48, {0, 0, 0, 1});
    r.DrawImage({}, {10, 20, 8, 6}, id, {1, 1, 1, 1});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            auto p = At(r, 10 + x, 20 + y);
            if (y == 0) {
                EXPECT_EQ(p.r, 255);
                EXPECT_EQ(p.b, 0);
            } else {
                EXPECT_EQ(p.r, x * 30);
                EXPECT_EQ(p.b, 40 * y);
            }
        }
    EXPECT_EQ(At(r, 9, 22).b, 0);
    EXPECT_EQ(At(r, 18, 22).b, 0);

    // Tint multiplies: a green tint removes red and blue.
    r.BeginFrame(64, 48, {0, 0, 0, 1});
    r.DrawImage({}, {10, 20, 8, 6}, id, {0, 1, 1, 0.5f});
    EXPECT_EQ(At(r, 12, 20).r, 0);
    EXPECT_NEAR(At(r, 12, 23).b, 60, 1);  // 120 at half alpha over black

    // Stretched to twice the size it covers exactly twice the pixels, with
    // crisp edges.
    r.BeginFrame(64, 48, {0, 0, 0, 1});
    r.DrawImage(Affine::Scale({2, 2}), {5, 5, 8, 6}, id, {1, 1, 1, 1});
    for (int y = 5; y < 30; ++y)
        for (int x = 5; x < 35; ++x) {
            auto p = At(r, x, y);
            bool inside = x >= 10 && x < 26 && y >= 10 && y < 22;
            ASSERT_EQ(p.r + p.b > 0, inside) << x << "," << y;
        }
    EXPECT_EQ(At(r, 10, 10).r, 255);
}

TEST_F(ImageAndPngTest, ShrunkImageIsFilteredNotAliased) {
    std::string path = MakePng("checker.png", 64, 64, [](int x, int y) -> uint32_t {
        return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    });
    engine::ImageId id = r.LoadImage(path);
    r.BeginFrame(64, 48, {1, 0, 0, 1});
    r.DrawImage({}, {3.3f, 2.7f, 8, 8}, id, {1, 1, 1, 1});
    for (int y = 4; y < 10; ++y)
        for (int x = 5; x < 11; ++x)
            EXPECT_NEAR(At(r, x, y).g, 128, 12) << x << "," << y;
}

TEST_F(ImageAndPngTest, MissingImageIsLoggedOnceAndIsId0) {
    engine::Log::SetStderr(false);
    engine::LogCapture log;
    const std::string path = "nope.png";
    EXPECT_EQ(r.LoadImage(path), 0);
    EXPECT_TRUE(log.Contains(path));
    log.Clear();
    EXPECT_EQ(r.LoadImage(path), 0);
    EXPECT_FALSE(log.Contains(path));
    EXPECT_EQ(r.ImageSize(0), engine::Vec2(0, 0));
    r.DrawImage({}, {0, 0, 10, 10}, 0, {1, 1, 1, 1});
    r.DrawImage({}, {0, 0, 10, 10}, 99, {1, 1, 1, 1});
    engine::Log::SetStderr(true);
}

TEST_F(ImageAndPngTest, DecodedImagesStayWithinTheBudgetAndComeBackAlike) {
    // Each 64x64 image with its half-size levels is about 21.8 KiB: the
    // budget holds one of them, not two.
    ImageCache cache(30 * 1024);
    std::string a = MakePng("a.png", 64, 64, [](int x, int y) -> uint32_t {
        return 0xFF000000u | static_cast<uint32_t>(x * 4) | (static_cast<uint32_t>(y * 4) << 8);
    });
    std::string b = MakePng("b.png", 64, 64, [](int x, int) -> uint32_t {
        return 0xFF000000u | (static_cast<uint32_t>(x * 4) << 16);
    });
    engine::ImageId ia = cache.Load(a), ib = cache.Load(b);
    ASSERT_NE(ia, 0);
    ASSERT_NE(ib, 0);
    EXPECT_EQ(cache.CachedImages(), 1u);
    EXPECT_LE(cache.CachedBytes(), 30u * 1024);
    // Dropped pixels keep the id and size, and decode again alike.
    EXPECT_EQ(cache.Size(ia), engine::Vec2(64, 64));
    EXPECT_EQ(cache.Decodes(), 2);
    const ImageCache::Level* level = cache.Pick(ia, 1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(cache.Decodes(), 3);
    EXPECT_EQ(level->width, 64);
    EXPECT_EQ(level->pixels[static_cast<size_t>(10 * 64 + 5)], 0xFF000000u | 20u | (40u << 8));
    const ImageCache::Level* small = cache.Pick(ia, 0.25f);  // held: no decode
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 16);
    EXPECT_EQ(cache.Decodes(), 3);
    EXPECT_NE(cache.Pick(ib, 1), nullptr);
    EXPECT_EQ(cache.Decodes(), 4);
    EXPECT_EQ(cache.CachedImages(), 1u);
    // A file gone since: nothing to draw, no crash.
    std::filesystem::remove(dir / a);
    engine::Log::SetStderr(false);
    EXPECT_EQ(cache.Pick(ia, 1), nullptr);
    engine::Log::SetStderr(true);
}

}  // namespace
}  // namespace platform
