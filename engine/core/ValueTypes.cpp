/*
 * Implements parsing, arithmetic and composition for the engine's small value types. Every text
 * reader splits its input on single blanks through Pieces and converts the pieces with the
 * locale-independent number helpers. When too few pieces arrive, a reader fails without changing
 * anything, and the FromString variants zero the value first, so such a failure leaves zero.
 * Colours pack and unpack as 0xAARRGGBB words. Transforms compose up their parent chain in
 * ComposeWorld, which WorldToLocal then inverts for a point.
 */
#include "core/ValueTypes.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "core/StringUtils.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// Splits text on single blanks; true when it has at least count pieces.
bool Pieces(std::string_view text, size_t count, std::deque<std::string>& out) {
    // Consecutive blanks yield empty pieces that read as 0: "1  2" splits into "1", "", "2", so a
    // point gets x 1 and y 0.
    SplitStringInto(std::string(text), ' ', out, true);
    return out.size() >= count;
}

// Rotates (x, y) about (cx, cy) by angle.
void RotateAbout(float& x, float& y, float cx, float cy, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float dx = x - cx;
    const float dy = y - cy;
    x = cx + dx * c - dy * s;
    // Example: (1, 0) about the origin by pi/2 lands on about (0, 1).
    y = cy + dy * c + dx * s;
}

}  // namespace

bool VS_POINTi::Parse(std::string_view text) {
    std::deque<std::string> p;
    if (!Pieces(text, 2, p)) return false;
    x = StringToInt(p[0]);
    y = StringToInt(p[1]);
    return true;
}

void VS_POINTf::FromString(std::string_view text) {
    Clear();
    Parse(text);
}

bool VS_POINTf::Parse(std::string_view text) {
    std::deque<std::string> p;
    if (!Pieces(text, 2, p)) return false;
    x = StringToFloat(p[0]);
    y = StringToFloat(p[1]);
    return true;
}

std::string VS_POINTf::ToString() const { return FixedToString(x, 3) + ' ' + FixedToString(y, 3); }

float VS_POINTf::Length() const { return std::sqrt(x * x + y * y); }

float VS_POINTf::Normalize() {
    const float len = Length();
    // Exact compare: only a true zero vector is left alone; tiny lengths still divide.
    if (len == 0.0f) return 0.0f;
    x /= len;
    y /= len;
    return len;
}

void VS_POINTf::Rotate(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float nx = x * c - y * s;
    const float ny = x * s + y * c;
    x = nx;
    y = ny;
}

VS_POINTf VS_POINTf::Abs() const { return VS_POINTf(std::fabs(x), std::fabs(y)); }

float AngleBetweenVectors(const VS_POINTf& a, const VS_POINTf& b) {
    const float m = a.Length() * b.Length();
    if (m == 0.0f) return kTwoPi;
    // Rounding can push the cosine just past +-1, where acos has no value.
    const float cosine = std::clamp((a.x * b.x + a.y * b.y) / m, -1.0f, 1.0f);
    const float theta = std::acos(cosine);
    // Example: a (1, 0), b (0, 1) gives cosine 0, theta pi/2, cross 1, result pi/2; b (0, -1)
    // gives cross -1 and 2*pi - pi/2 = 3*pi/2.
    if (a.x * b.y - a.y * b.x > 0.0f) return theta;
    return std::numbers::pi_v<float> - theta + std::numbers::pi_v<float>;
}

float PointDistance(const VS_POINTf& a, const VS_POINTf& b) { return a.Subtract(b).Length(); }

bool PointInRect(const VS_POINTf& p, float x1, float y1, float x2, float y2) {
    return x1 < p.x && p.x < x2 && y1 < p.y && p.y < y2;
}

float LerpFloat(float a, float b, float t) {
    // Exact ends return a and b unrounded; any other t, even outside 0..1, extrapolates.
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    return a + (b - a) * t;
}

float ClampFloat(float v, float lo, float hi) {
    // A NaN v fails both tests and comes back unchanged.
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return v;
}

float VS_VECTOR3f::Length() const { return std::sqrt(x * x + y * y + z * z); }

void VS_VECTOR3f::FromString(std::string_view text) {
    *this = VS_VECTOR3f();
    Parse(text);
}

bool VS_VECTOR3f::Parse(std::string_view text) {
    std::deque<std::string> p;
    if (!Pieces(text, 3, p)) return false;
    x = StringToFloat(p[0]);
    y = StringToFloat(p[1]);
    z = StringToFloat(p[2]);
    return true;
}

void LerpVector3(VS_VECTOR3f& out, const VS_VECTOR3f& from, const VS_VECTOR3f& to, float t) {
    if (t <= 0.0f) {
        out = from;
    } else if (t >= 1.0f) {
        out = to;
    } else {
        out.x = from.x + (to.x - from.x) * t;
        out.y = from.y + (to.y - from.y) * t;
        out.z = from.z + (to.z - from.z) * t;
    }
}

void VS_COLOR::FromARGB(uint32_t argb) {
    a = uint8_t(argb >> 24);
    r = uint8_t(argb >> 16);
    g = uint8_t(argb >> 8);
    b = uint8_t(argb);
}

uint32_t VS_COLOR::ToARGB() const {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

bool VS_COLOR::Parse(std::string_view text) {
    std::deque<std::string> p;
    if (!Pieces(text, 4, p)) return false;
    // The uint8_t cast keeps the low byte: "300" gives 44 and "-1" gives 255.
    a = uint8_t(StringToInt(p[0]));
    r = uint8_t(StringToInt(p[1]));
    g = uint8_t(StringToInt(p[2]));
    b = uint8_t(StringToInt(p[3]));
    return true;
}

void VS_COLOR::FromHexString(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // Example: "0xFF0000" reads 0x00FF0000, so alpha becomes 0 and red 255; text with no hex
    // digits gives 0 in every channel.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // More than eight digits saturate, as an unsigned stream read would.
        v = std::min<uint64_t>(v * 16 + uint64_t(d), 0xFFFFFFFFull);
    }
    FromARGB(uint32_t(v));
}

namespace VNT {

void VS_COLORf::FromARGB(uint32_t argb) {
    r = float((argb >> 16) & 0xFF) / 255.0f;
    g = float((argb >> 8) & 0xFF) / 255.0f;
    b = float(argb & 0xFF) / 255.0f;
    a = float((argb >> 24) & 0xFF) / 255.0f;
}

namespace {
uint32_t ChannelToByte(float c) {
    if (c >= 1.0f) return 255;
    if (c <= 0.0f) return 0;
    // Rounds half up: 0.5 gives 127.5 + 0.5 = 128.
    return uint32_t(c * 255.0f + 0.5f);
}
}  // namespace

uint32_t VS_COLORf::ToARGB() const {
    return (ChannelToByte(a) << 24) | (ChannelToByte(r) << 16) | (ChannelToByte(g) << 8) | ChannelToByte(b);
}

}  // namespace VNT

bool VS_TRANSFORM3::Parse(std::string_view text) {
    std::deque<std::string> p;
    if (!Pieces(text, 12, p)) return false;
    float v[12];
    for (int i = 0; i < 12; ++i) v[i] = StringToFloat(p[size_t(i)]);
    position = VS_VECTOR3f(v[0], v[1], v[2]);
    pivot = VS_VECTOR3f(v[3], v[4], v[5]);
    rotation = VS_VECTOR3f(v[6], v[7], v[8]);
    scale = VS_VECTOR3f(v[9], v[10], v[11]);
    return true;
}

void VS_TRANSFORM3::ComposeWorld(VS_TRANSFORM3& out, bool ignorePosition, bool ignoreRotation, bool ignoreScale) const {
    out = *this;
    if (!parent) return;
    VS_TRANSFORM3 p;
    // The parent's world transform is built first, by recursion with nothing ignored, so every
    // ancestor contributes.
    parent->ComposeWorld(p, false, false, false);
    if (!ignoreScale) {
        out.scale.x *= p.scale.x;
        out.scale.y *= p.scale.y;
        out.scale.z *= p.scale.z;
        // Only the x and y of the position follow the parent's scale and offset; z and the pivot
        // are copied unchanged.
        out.position.x *= p.scale.x;
        out.position.y *= p.scale.y;
    }
    if (!ignorePosition) {
        out.position.x += p.position.x;
        out.position.y += p.position.y;
    }
    if (ignoreRotation) return;
    // Example: parent at (10, 0) with scale 2 and angle pi/2, child at (1, 0): scaled to (2, 0),
    // moved to (12, 0), turned about (10, 0) to (10, 2).
    if (p.rotation.z != 0.0f) RotateAbout(out.position.x, out.position.y, p.position.x, p.position.y, p.rotation.z);
    out.rotation.x += p.rotation.x;
    out.rotation.y += p.rotation.y;
    out.rotation.z += p.rotation.z;
}

void VS_TRANSFORM3::WorldToLocal(float& x, float& y) const {
    VS_TRANSFORM3 w;
    ComposeWorld(w);
    // Undoes the world angle about the world position, then shifts so the world position lands on
    // the pivot: with world position (10, 2), angle 0 and pivot (1, 1), the point (10, 2) maps to
    // (1, 1).
    if (w.rotation.z != 0.0f) RotateAbout(x, y, w.position.x, w.position.y, -w.rotation.z);
    x = x - w.position.x + w.pivot.x;
    y = y - w.position.y + w.pivot.y;
}

void PointToTransformSpace(float& x, float& y, const VS_TRANSFORM3& t) {
    const float a = -t.rotation.z;
    if (a != 0.0f) RotateAbout(x, y, t.position.x, t.position.y, a);
    // The point is subtracted from the position, so with position (5, 5), pivot 0, scale 1 and
    // angle 0 the point (7, 5) gives x -2.
    x = (t.position.x - x + t.pivot.x) * t.scale.x;
    y = (t.position.y - y + t.pivot.y) * t.scale.y;
}
