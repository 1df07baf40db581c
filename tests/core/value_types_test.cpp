/*
 * Checks the value types from core/ValueTypes.h by their observable results: text parsing and
 * printing of points, vectors, colours and transforms, point arithmetic, and the parent chain of
 * VS_TRANSFORM3. Most tests are tables of cases run in a loop, with the input text streamed into
 * each failure message. The transform tests share one fixture in which child hangs from a turned,
 * scaled and moved parent, and the expected numbers are traced from those settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/ValueTypes.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(PointTextForm, ParsesBlankSeparatedPieces) {
    struct Case {
        const char* text;
        bool parsed;
        float x, y;
    };
    // Parse splits on single blanks and needs at least two pieces; each piece reads as a number or
    // as 0, so "3 4 5" keeps 3 and 4 and drops 5. A failed parse leaves the starting (100, 200).
    const Case cases[] = {
        {"1.5 -2", true, 1.5f, -2.0f}, {"3 4 5", true, 3.0f, 4.0f},  // surplus pieces ignored
        {"7  8", true, 7.0f, 0.0f},                                  // two blanks: empty middle piece reads as 0
        {"abc 2", true, 0.0f, 2.0f},                                 // not a number reads as 0
        {"9", false, 100.0f, 200.0f},                                // too few pieces: unchanged
        {"", false, 100.0f, 200.0f},
    };
    for (const Case& c : cases) {
        VS_POINTf p(100.0f, 200.0f);
        EXPECT_EQ(p.Parse(c.text), c.parsed) << c.text;
        EXPECT_FLOAT_EQ(p.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.text;
    }
    // FromString differs from Parse here: "9" fails, yet the point ends at (0, 0) rather than (5,
    // 5).
    VS_POINTf z(5.0f, 5.0f);
    z.FromString("9");
    EXPECT_EQ(z, VS_POINTf(0.0f, 0.0f)) << "FromString zeroes before parsing";

    // The integer point reads the leading digits of "12x" and ignores the rest.
    VS_POINTi pi(1, 1);
    EXPECT_TRUE(pi.Parse("-3 12x"));
    EXPECT_EQ(pi, VS_POINTi(-3, 12));
}

// Both results are held at once and compared afterwards, so each call must yield its own text,
// printed with three decimals.
TEST(PointTextForm, ToStringOwnsItsText) {
    const std::string a = VS_POINTf(1.5f, 2.0f).ToString();
    const std::string b = VS_POINTf(-0.25f, 1000.0f).ToString();
    EXPECT_EQ(a, "1.500 2.000");
    EXPECT_EQ(b, "-0.250 1000.000");
}

TEST(PointMath, NormalizeRotateAndDistance) {
    VS_POINTf p(3.0f, 4.0f);
    // Normalize returns the old length, 5 for (3, 4), and divides by it: 3 / 5 = 0.6 and 4 / 5 =
    // 0.8.
    EXPECT_FLOAT_EQ(p.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(p.x, 0.6f);
    EXPECT_FLOAT_EQ(p.y, 0.8f);

    // A zero vector reports length 0 and stays zero instead of being divided by 0.
    VS_POINTf zero;
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, VS_POINTf());

    // Rotation runs counterclockwise: (1, 0) turned by pi/2 lands on (0, 1).
    VS_POINTf r(1.0f, 0.0f);
    r.Rotate(kPi / 2);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);

    // (4, 6) - (1, 2) = (3, 4), whose length is 5; Abs makes each component non-negative.
    EXPECT_FLOAT_EQ(PointDistance(VS_POINTf(4, 6), VS_POINTf(1, 2)), 5.0f);
    EXPECT_EQ(VS_POINTf(-1, 2).Abs(), VS_POINTf(1, 2));
}

TEST(PointMath, AngleBetweenVectors) {
    struct Case {
        VS_POINTf a, b;
        float expected;
    };
    // The angle runs counterclockwise from a to b within (0, 2pi]: equal directions give 2pi
    // rather than 0, (0, 1) to (1, 0) is 3pi/2, and a zero vector also gives 2pi.
    const Case cases[] = {
        {{1, 0}, {1, 0}, 2 * kPi}, {{1, 0}, {0, 1}, kPi / 2}, {{0, 1}, {1, 0}, 3 * kPi / 2},
        {{1, 0}, {-1, 0}, kPi},    {{0, 0}, {1, 0}, 2 * kPi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AngleBetweenVectors(c.a, c.b), c.expected, 1e-5f) << c.a.ToString() << " / " << c.b.ToString();
}

TEST(PointMath, AngleOfParallelVectorsIsNeverNaN) {
    // Rounding makes the cosine of these parallel vectors come out a little above 1.
    const float k = 1.7f + 6 * 0.013f;
    const VS_POINTf a(6 * 0.37f, 6 * 0.11f);
    const VS_POINTf b(a.x * k, a.y * k);
    const float angle = AngleBetweenVectors(a, b);
    ASSERT_FALSE(std::isnan(angle));
    // Either end of the range is accepted, since both name the same direction; only NaN fails.
    EXPECT_TRUE(angle < 1e-3f || std::fabs(angle - 2 * kPi) < 1e-3f) << angle;
}

TEST(Helpers, RectLerpAndClamp) {
    // Points on the edges count as outside: x = 0 and y = 10 both miss the 0..10 square.
    EXPECT_TRUE(PointInRect(VS_POINTf(5, 5), 0, 0, 10, 10));
    EXPECT_FALSE(PointInRect(VS_POINTf(0, 5), 0, 0, 10, 10));
    EXPECT_FALSE(PointInRect(VS_POINTf(5, 10), 0, 0, 10, 10));

    EXPECT_EQ(LerpFloat(2, 4, 0), 2.0f);
    EXPECT_EQ(LerpFloat(2, 4, 1), 4.0f);
    // LerpFloat gives a + (b - a) * t: 2 + 2 * 0.25 = 2.5, and t = 2 gives 6.
    EXPECT_FLOAT_EQ(LerpFloat(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(LerpFloat(2, 4, 2.0f), 6.0f) << "not clamped";

    VS_VECTOR3f out;
    // Unlike LerpFloat, LerpVector3 clamps t to [0, 1], so 1.5 yields the end point and -1 the
    // start.
    LerpVector3(out, {0, 0, 0}, {10, 20, 30}, 1.5f);
    EXPECT_EQ(out, VS_VECTOR3f(10, 20, 30));
    LerpVector3(out, {0, 0, 0}, {10, 20, 30}, -1.0f);
    EXPECT_EQ(out, VS_VECTOR3f(0, 0, 0));
    LerpVector3(out, {0, 0, 0}, {10, 20, 30}, 0.5f);
    EXPECT_EQ(out, VS_VECTOR3f(5, 10, 15));

    EXPECT_EQ(ClampFloat(-1, 0, 1), 0.0f);
    EXPECT_EQ(ClampFloat(2, 0, 1), 1.0f);
    EXPECT_EQ(ClampFloat(0.5f, 0, 1), 0.5f);
}

TEST(Vector3, ParsesThreePieces) {
    VS_VECTOR3f v(1, 1, 1);
    // All three pieces are needed; "1 2" fails and keeps (1, 1, 1). ParseString accepts the same
    // form.
    EXPECT_FALSE(v.Parse("1 2"));
    EXPECT_EQ(v, VS_VECTOR3f(1, 1, 1));
    EXPECT_TRUE(v.ParseString("1 2.5 -3"));
    EXPECT_EQ(v, VS_VECTOR3f(1, 2.5f, -3));
    v.Negate();
    EXPECT_EQ(v, VS_VECTOR3f(-1, -2.5f, 3));
    // sqrt(4 + 9 + 36) = 7.
    EXPECT_FLOAT_EQ(VS_VECTOR3f(2, 3, 6).Length(), 7.0f);
}

TEST(Colour, PackedLayoutAndDefaults) {
    VS_COLOR c;
    // A default colour is opaque white, every byte 0xFF.
    EXPECT_EQ(c.ToARGB(), 0xFFFFFFFFu);
    // ARGB packs alpha in the top byte down to blue in the lowest, so 0x80402010 splits into a
    // 0x80, r 0x40, g 0x20, b 0x10.
    c.FromARGB(0x80402010u);
    EXPECT_EQ(c.a, 0x80);
    EXPECT_EQ(c.r, 0x40);
    EXPECT_EQ(c.g, 0x20);
    EXPECT_EQ(c.b, 0x10);
    // The struct's own field order is checked by reading its bytes: blue at offset 0, alpha at
    // offset 3.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&c);
    EXPECT_EQ(bytes[0], 0x10) << "blue first in memory";
    EXPECT_EQ(bytes[3], 0x80) << "alpha last in memory";
}

TEST(Colour, ParsesDecimalAndHexForms) {
    struct Case {
        const char* text;
        bool hex;
        uint32_t expected;
    };
    // Decimal text is read as a, r, g, b: 255 10 20 30 packs to 0xFF0A141E. Each number keeps its
    // low byte, so 256 gives 0x00, 257 gives 0x01 and -1 gives 0xFF. Hex text may start with 0x or
    // 0X.
    const Case cases[] = {
        {"255 10 20 30", false, 0xFF0A141Eu},
        {"128 0 0 0 99", false, 0x80000000u},  // surplus ignored
        {"1 2 3", false, 0x11223344u},         // too few: unchanged
        {"256 257 -1 0", false, 0x0001FF00u},  // truncated to a byte
        {"FF00FF00", true, 0xFF00FF00u},
        {"0x80112233", true, 0x80112233u},
        {"0X1", true, 0x00000001u},
        {"12zz", true, 0x00000012u},  // stops at the first non-hex character
        {"", true, 0x00000000u},
    };
    for (const Case& c : cases) {
        // Starts from a non-default value so that an unchanged colour shows up.
        VS_COLOR col(0x11223344u);
        if (c.hex)
            col.FromHexString(c.text);
        else
            col.Parse(c.text);
        EXPECT_EQ(col.ToARGB(), c.expected) << c.text;
    }
}

TEST(Colour, FloatConversions) {
    VNT::VS_COLORf f;
    // Each byte is divided by 255, so the blue 0x80 becomes 128/255.
    f.FromARGB(0xFF00FF80u);
    EXPECT_FLOAT_EQ(f.a, 1.0f);
    EXPECT_FLOAT_EQ(f.r, 0.0f);
    EXPECT_FLOAT_EQ(f.g, 1.0f);
    EXPECT_FLOAT_EQ(f.b, 128.0f / 255.0f);

    // Float to packed rounds: 0.5 * 255 = 127.5 becomes 0x80. The constructor takes r, g, b, a, so
    // below r 2 becomes 0xFF, g -1 becomes 0 and alpha 1.5 becomes 0xFF.
    EXPECT_EQ(VNT::VS_COLORf(0.5f, 0.5f, 0.5f, 1.0f).ToARGB(), 0xFF808080u);
    EXPECT_EQ(VNT::VS_COLORf(2.0f, -1.0f, 0.0f, 1.5f).ToARGB(), 0xFFFF0000u) << "clamped";
    EXPECT_FALSE(f.NotEqual(f));
    EXPECT_TRUE(f.Scale(0.5f).NotEqual(f));
}

TEST(Transform, ParsesTwelveNumbersInOrder) {
    VS_TRANSFORM3 t;
    // Eleven numbers are one too few: the parse fails and the transform keeps its defaults,
    // position zero and scale one.
    EXPECT_FALSE(t.Parse("1 2 3 4 5 6 7 8 9 10 11"));
    EXPECT_EQ(t.position, VS_VECTOR3f());
    EXPECT_EQ(t.scale, VS_VECTOR3f(1, 1, 1));

    // Twelve numbers fill position, pivot, rotation and scale in that order.
    EXPECT_TRUE(t.ParseString("1 2 3 4 5 6 7 8 9 10 11 12"));
    EXPECT_EQ(t.position, VS_VECTOR3f(1, 2, 3));
    EXPECT_EQ(t.pivot, VS_VECTOR3f(4, 5, 6));
    EXPECT_EQ(t.rotation, VS_VECTOR3f(7, 8, 9));
    EXPECT_EQ(t.scale, VS_VECTOR3f(10, 11, 12));
}

class TransformChain : public ::testing::Test {
protected:
    // Parent sits at (100, 100, 5), turned pi/2 and scaled 2; child sits at (10, 0, 7), turned
    // 0.25, and reaches parent through a raw pointer.
    void SetUp() override {
        parent.SetPosition(100, 100, 5);
        parent.SetAngle(kPi / 2);
        parent.SetScale(2, 2, 2);
        child.SetPosition(10, 0, 7);
        child.SetAngle(0.25f);
        child.parent = &parent;
    }
    VS_TRANSFORM3 parent;
    VS_TRANSFORM3 child;
};

TEST_F(TransformChain, ComposeWorldScalesMovesAndTurnsAboutParent) {
    VS_TRANSFORM3 w;
    // Child (10, 0) is scaled by 2 to (20, 0), turned pi/2 to (0, 20) and moved by (100, 100) to
    // (100, 120); the rotations add up.
    child.ComposeWorld(w);
    EXPECT_NEAR(w.position.x, 100.0f, 1e-4f);
    EXPECT_NEAR(w.position.y, 120.0f, 1e-4f);
    EXPECT_EQ(w.position.z, 7.0f) << "z is neither scaled nor added";
    EXPECT_FLOAT_EQ(w.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(w.rotation.z, 0.25f + kPi / 2);
    EXPECT_EQ(w.parent, &parent);
}

TEST_F(TransformChain, ComposeWorldFlags) {
    struct Case {
        bool ignorePosition, ignoreRotation, ignoreScale;
        float x, y, angle, scale;
    };
    // Dropping a step changes the trace: with no rotation, (20, 0) + (100, 100) = (120, 100); with
    // neither position nor rotation, (20, 0) stays; with neither scale nor rotation, (110, 100);
    // with rotation only, (10, 0) seen from (100, 100) is (-90, -100), which turns to (100, -90)
    // and lands at (200, 10).
    const Case cases[] = {
        {false, true, false, 120, 100, 0.25f, 2},
        {true, true, false, 20, 0, 0.25f, 2},
        {false, true, true, 110, 100, 0.25f, 1},
        {true, false, true, 200, 10, 0.25f + kPi / 2, 1},  // still turns about the parent's position
    };
    for (const Case& c : cases) {
        VS_TRANSFORM3 w;
        child.ComposeWorld(w, c.ignorePosition, c.ignoreRotation, c.ignoreScale);
        EXPECT_NEAR(w.position.x, c.x, 1e-4f) << c.ignorePosition << c.ignoreRotation << c.ignoreScale;
        EXPECT_NEAR(w.position.y, c.y, 1e-4f) << c.ignorePosition << c.ignoreRotation << c.ignoreScale;
        EXPECT_FLOAT_EQ(w.rotation.z, c.angle);
        EXPECT_FLOAT_EQ(w.scale.x, c.scale);
    }
}

TEST_F(TransformChain, GrandparentComposesRecursively) {
    VS_TRANSFORM3 root;
    // The root's (1000, 0) is added on top of the parent chain, so (100, 120) becomes (1100, 120).
    root.SetPosition(1000, 0, 0);
    parent.parent = &root;
    VS_TRANSFORM3 w;
    child.ComposeWorld(w);
    EXPECT_NEAR(w.position.x, 1100.0f, 1e-3f);
    EXPECT_NEAR(w.position.y, 120.0f, 1e-3f);
}

TEST_F(TransformChain, WorldToLocalUndoesPositionAndRotation) {
    child.pivot = VS_VECTOR3f(3, 4, 0);
    float x = 100.0f, y = 120.0f;  // the child's world position
    // WorldToLocal sends the child's world position to its pivot, (3, 4), and a step of 1 along
    // the child's world heading to one unit further along local x, (4, 4).
    child.WorldToLocal(x, y);
    EXPECT_NEAR(x, 3.0f, 1e-4f);
    EXPECT_NEAR(y, 4.0f, 1e-4f);

    // One unit along the child's world x axis is one unit along its local x axis.
    const float angle = 0.25f + kPi / 2;
    float ax = 100.0f + std::cos(angle), ay = 120.0f + std::sin(angle);
    child.WorldToLocal(ax, ay);
    EXPECT_NEAR(ax, 4.0f, 1e-4f);
    EXPECT_NEAR(ay, 4.0f, 1e-4f);
}

TEST(Transform, PointToTransformSpace) {
    VS_TRANSFORM3 t;
    t.SetPosition(10, 20, 0);
    t.SetPivot(1, 2, 0);
    t.SetScale(2, 3, 1);
    float x = 4, y = 5;
    PointToTransformSpace(x, y, t);
    // The point is subtracted from the position, the pivot added, and the result scaled: (10 - 4 +
    // 1) * 2 = 14 and (20 - 5 + 2) * 3 = 51.
    EXPECT_FLOAT_EQ(x, (10 - 4 + 1) * 2.0f);
    EXPECT_FLOAT_EQ(y, (20 - 5 + 2) * 3.0f);

    VS_TRANSFORM3 r;
    r.SetAngle(kPi / 2);
    float rx = 0, ry = 1;  // turned back by -90 degrees about the origin: (1, 0)
    PointToTransformSpace(rx, ry, r);
    // Position minus point is (0, -1); turning that by -pi/2 gives (-1, 0), the value checked
    // here.
    EXPECT_NEAR(rx, -1.0f, 1e-6f);
    EXPECT_NEAR(ry, 0.0f, 1e-6f);
}

}  // namespace
