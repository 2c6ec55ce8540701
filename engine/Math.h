/*
 * Operators work by value and return new objects, apart from the compound assignments on Vec2.
 * Vectors are the input and output of Affine, whose products chain one coordinate space into the
 * next and whose Inverse leads back. Equality compares floats exactly, so two results that differ
 * by rounding are unequal.
 */
#pragma once
// Small value types shared by the engine: vectors, colours, rectangles and
// 2D affine transforms. Everything is in reference-space units (1080x1920
// portrait, y pointing up, origin at the lower-left corner of the screen).

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    Vec2 Normalized() const {
        float l = Length();
        // A zero vector has no direction and comes back as zero, which avoids dividing by zero.
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az = 0) : x(ax), y(ay), z(az) {}
    // Implicit on purpose of use: a Vec2 can be passed where a Vec3 is expected, with z set to 0.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}
inline float Distance(Vec3 a, Vec3 b) {
    return (a - b).Length();
}
constexpr float Lerp(float a, float b, float t) {
    // `t` is not clamped, so values outside 0..1 extrapolate: Lerp(10, 20, 1.5) gives 25.
    return a + (b - a) * t;
}
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

// Straight (not premultiplied) RGBA, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float ar, float ag, float ab, float aa = 1) : r(ar), g(ag), b(ab), a(aa) {}
    // 0xRRGGBB or 0xRRGGBBAA when `withAlpha`.
    static constexpr Color Hex(uint32_t v, bool withAlpha = false) {
        // Shifting the short form up and filling in an opaque alpha lets both forms share one
        // unpacking: 0xFF8000 becomes 0xFF8000FF, which gives r 1, g 128/255, b 0 and a 1.
        if (!withAlpha) v = (v << 8) | 0xFFu;
        return {float((v >> 24) & 0xFF) / 255.f, float((v >> 16) & 0xFF) / 255.f,
                float((v >> 8) & 0xFF) / 255.f, float(v & 0xFF) / 255.f};
    }
    constexpr Color WithAlpha(float na) const { return {r, g, b, na}; }
    constexpr bool operator==(const Color&) const = default;
};
constexpr Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Axis-aligned rectangle: lower-left corner and size.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr float xMax() const { return x + w; }
    constexpr float yMax() const { return y + h; }
    constexpr Vec2 Center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool Contains(Vec2 p) const {
        // All four edges count as inside, so a point on the border shared by two rectangles is in
        // both.
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    constexpr bool operator==(const RectF&) const = default;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty)
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine Rotate(float radians) {
        float cs = std::cos(radians), sn = std::sin(radians);
        // Positive angles turn counter-clockwise with y up: a quarter turn takes (1, 0) to (0, 1).
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Translate * Rotate * Scale, the usual local-to-parent transform.
    static Affine TRS(Vec2 t, float radians, Vec2 s) {
        float cs = std::cos(radians), sn = std::sin(radians);
        // The product written out. With t (10, 0), a quarter turn and s (2, 1), the point (1, 0)
        // is scaled to (2, 0), turned to (0, 2) and moved to (10, 2).
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    Affine operator*(const Affine& o) const {  // this after o
        // The order matters: parent * child applies the child's transform first. The translation
        // of `o` also goes through this matrix before tx and ty are added.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, for directions and offsets rather than positions.
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    Affine Inverse() const {
        float det = Determinant();
        // A transform with a zero scale on an axis can't be undone; the identity is returned
        // instead, so callers get finite numbers but no true inverse.
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation is the inverse matrix applied to the negated offset, because the move
        // has to be undone before the rotation and scale.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Mean scale factor of the transform (for line widths and font sizes).
    float UniformScale() const { return std::sqrt(std::fabs(Determinant())); }
    bool operator==(const Affine&) const = default;
};

}  // namespace engine
