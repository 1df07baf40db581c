#pragma once
// Small plain value types passed around the whole engine: points, vectors, colours and the
// 2D-in-3D transform with its parent chain, plus their blank-separated text forms.

#include <cstdint>
#include <string>
#include <string_view>

struct VS_VECTOR3f;

// Integer 2D point.
struct VS_POINTi {
    int32_t x = 0;
    int32_t y = 0;

    VS_POINTi() = default;
    VS_POINTi(int32_t px, int32_t py) : x(px), y(py) {}

    static VS_POINTi FromXY(int32_t px, int32_t py) { return VS_POINTi(px, py); }
    void Assign(const VS_POINTi& other) { *this = other; }
    // this - other
    VS_POINTi Subtract(const VS_POINTi& other) const { return VS_POINTi(x - other.x, y - other.y); }
    // "x y" as decimal integers; fewer than two pieces leaves the point unchanged (returns false).
    bool Parse(std::string_view text);

    bool operator==(const VS_POINTi&) const = default;
};

// Float 2D point / vector.
struct VS_POINTf {
    float x = 0.0f;
    float y = 0.0f;

    VS_POINTf() = default;
    VS_POINTf(float px, float py) : x(px), y(py) {}

    static VS_POINTf FromScalar(float v) { return VS_POINTf(v, v); }
    static VS_POINTf FromXY(float px, float py) { return VS_POINTf(px, py); }
    void Set(float px, float py) {
        x = px;
        y = py;
    }
    void Clear() {
        x = 0.0f;
        y = 0.0f;
    }
    void Assign(const VS_POINTf& other) { *this = other; }
    // Zeroes the point, then parses "x y".
    void FromString(std::string_view text);
    // "x y" as decimal floats; fewer than two pieces leaves the point unchanged (returns false).
    bool Parse(std::string_view text);
    // "x y" with three decimals each, e.g. "1.500 2.000".
    std::string ToString() const;

    VS_POINTf Add(const VS_POINTf& o) const { return VS_POINTf(x + o.x, y + o.y); }
    VS_POINTf Subtract(const VS_POINTf& o) const { return VS_POINTf(x - o.x, y - o.y); }
    VS_POINTf Multiply(float s) const { return VS_POINTf(x * s, y * s); }
    VS_POINTf Divide(float s) const { return VS_POINTf(x / s, y / s); }
    void AddInPlace(const VS_POINTf& o) {
        x += o.x;
        y += o.y;
    }
    void AddScalarInPlace(float s) {
        x += s;
        y += s;
    }
    void SubtractInPlace(const VS_POINTf& o) {
        x -= o.x;
        y -= o.y;
    }
    void MultiplyInPlace(float s) {
        x *= s;
        y *= s;
    }
    bool NotEqual(const VS_POINTf& o) const { return x != o.x || y != o.y; }

    float Length() const;
    // Divides by the length and returns the old length; a zero point stays and 0 is returned.
    float Normalize();
    // Rotates in place by an angle in radians.
    void Rotate(float angle);
    VS_POINTf Abs() const;

    VS_POINTf operator+(const VS_POINTf& o) const { return Add(o); }
    VS_POINTf operator-(const VS_POINTf& o) const { return Subtract(o); }
    VS_POINTf operator*(float s) const { return Multiply(s); }
    bool operator==(const VS_POINTf& o) const { return !NotEqual(o); }
};

// Angle from a to b in (0, 2*pi]; equal directions give 2*pi, a zero vector gives 2*pi.
float AngleBetweenVectors(const VS_POINTf& a, const VS_POINTf& b);
float PointDistance(const VS_POINTf& a, const VS_POINTf& b);
// Strictly inside: edges are outside.
bool PointInRect(const VS_POINTf& p, float x1, float y1, float x2, float y2);
float LerpFloat(float a, float b, float t);
float ClampFloat(float v, float lo, float hi);

struct VS_VECTOR3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    VS_VECTOR3f() = default;
    VS_VECTOR3f(float px, float py, float pz) : x(px), y(py), z(pz) {}

    static VS_VECTOR3f FromXYZ(float px, float py, float pz) { return VS_VECTOR3f(px, py, pz); }
    void Assign(const VS_VECTOR3f& other) { *this = other; }
    // Negates every component in place.
    void Negate() {
        x = -x;
        y = -y;
        z = -z;
    }
    VS_VECTOR3f Subtract(const VS_VECTOR3f& o) const { return VS_VECTOR3f(x - o.x, y - o.y, z - o.z); }
    float Length() const;
    // Zeroes the vector, then parses "x y z".
    void FromString(std::string_view text);
    // "x y z" as decimal floats; fewer than three pieces leaves it unchanged (returns false).
    bool Parse(std::string_view text);
    bool ParseString(std::string_view text) { return Parse(text); }

    bool operator==(const VS_VECTOR3f&) const = default;
};

// from when t <= 0, to when t >= 1, else per-component interpolation.
void LerpVector3(VS_VECTOR3f& out, const VS_VECTOR3f& from, const VS_VECTOR3f& to, float t);

// Packed colour: bytes blue, green, red, alpha in memory, so the little-endian word is 0xAARRGGBB.
struct VS_COLOR {
    uint8_t b = 255;
    uint8_t g = 255;
    uint8_t r = 255;
    uint8_t a = 255;

    VS_COLOR() = default;
    explicit VS_COLOR(uint32_t argb) { FromARGB(argb); }
    VS_COLOR(uint8_t pa, uint8_t pr, uint8_t pg, uint8_t pb) : b(pb), g(pg), r(pr), a(pa) {}

    void FromARGB(uint32_t argb);
    uint32_t ToARGB() const;
    void FromComponents(uint8_t pa, uint8_t pr, uint8_t pg, uint8_t pb) {
        a = pa;
        r = pr;
        g = pg;
        b = pb;
    }
    // "alpha red green blue" as decimal integers, each truncated to a byte; fewer than four
    // pieces leaves the colour unchanged (returns false).
    bool Parse(std::string_view text);
    // Hexadecimal 0xAARRGGBB, with or without a "0x" prefix; reading stops at the first non-hex
    // character.
    void FromHexString(std::string_view text);

    bool operator==(const VS_COLOR&) const = default;
};
static_assert(sizeof(VS_COLOR) == 4);

namespace VNT {

// Float colour, channels nominally 0..1 (arithmetic is unclamped).
struct VS_COLORf {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    VS_COLORf() = default;
    VS_COLORf(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}

    void FromARGB(uint32_t argb);
    // Each channel clamped to 0..255 and rounded; packed 0xAARRGGBB.
    uint32_t ToARGB() const;
    VS_COLORf Add(const VS_COLORf& o) const { return VS_COLORf(r + o.r, g + o.g, b + o.b, a + o.a); }
    VS_COLORf Subtract(const VS_COLORf& o) const { return VS_COLORf(r - o.r, g - o.g, b - o.b, a - o.a); }
    VS_COLORf Scale(float f) const { return VS_COLORf(r * f, g * f, b * f, a * f); }
    void AddInPlace(const VS_COLORf& o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
    }
    bool NotEqual(const VS_COLORf& o) const { return r != o.r || g != o.g || b != o.b || a != o.a; }
};

}  // namespace VNT

// Pivot, rotation (z is the 2D angle in radians), scale and position, with an optional parent
// that is not owned.
struct VS_TRANSFORM3 {
    VS_VECTOR3f pivot;
    VS_VECTOR3f rotation;
    VS_VECTOR3f scale{1.0f, 1.0f, 1.0f};
    VS_VECTOR3f position;
    VS_TRANSFORM3* parent = nullptr;

    void Assign(const VS_TRANSFORM3& other) { *this = other; }
    void SetPosition(float x, float y, float z) { position = VS_VECTOR3f(x, y, z); }
    void SetPositionVector(const VS_VECTOR3f& v) { position = v; }
    void SetPosition2D(float x, float y) {
        position.x = x;
        position.y = y;
    }
    void Move(float dx, float dy) {
        position.x += dx;
        position.y += dy;
    }
    void SetPivot(float x, float y, float z) { pivot = VS_VECTOR3f(x, y, z); }
    void SetScale(float x, float y, float z) { scale = VS_VECTOR3f(x, y, z); }
    void SetAngle(float z) { rotation.z = z; }
    void SetRotation(float x, float y, float z) { rotation = VS_VECTOR3f(x, y, z); }
    void SetRotationVector(const VS_VECTOR3f& v) { rotation = v; }
    VS_POINTf GetPosition2D() const { return VS_POINTf(position.x, position.y); }
    VS_VECTOR3f GetPosition() const { return position; }
    VS_VECTOR3f GetRotation() const { return rotation; }

    // Twelve numbers: position xyz, pivot xyz, rotation xyz, scale xyz. Fewer leave the transform
    // unchanged (returns false).
    bool Parse(std::string_view text);
    bool ParseString(std::string_view text) { return Parse(text); }

    // World transform through the parent chain.
    void ComposeWorld(VS_TRANSFORM3& out, bool ignorePosition = false, bool ignoreRotation = false,
                      bool ignoreScale = false) const;
    // Maps a world point into this transform's local frame (scale is not undone).
    void WorldToLocal(float& x, float& y) const;
};

// Maps a point through one transform alone (no parent); used by hit tests.
void PointToTransformSpace(float& x, float& y, const VS_TRANSFORM3& t);
