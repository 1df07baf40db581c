/*
 * Checks VCHitArea::Contains on probe points for the circle, rectangle and none kinds. Each shape
 * is placed by a VS_TRANSFORM3 through its position, pivot, angle and parent chain. The probes
 * show that edges are excluded and that scaling the transform leaves the shape's size unchanged.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "gui/widgets/HitArea.h"

namespace {

// One test point and whether Contains must report it inside.
struct Probe {
    float x, y;
    bool inside;
};

void ExpectProbes(const VCHitArea& area, std::initializer_list<Probe> probes) {
    // The point is streamed into the failure message so a mismatch names the coordinate that
    // failed.
    for (const Probe& p : probes) EXPECT_EQ(area.Contains(p.x, p.y), p.inside) << "(" << p.x << ", " << p.y << ")";
}

TEST(HitAreaTest, CircleIsStrictAndIgnoresScale) {
    VS_TRANSFORM3 t;
    t.SetPosition(100, 100, 0);
    VCHitArea circle(VCHitArea::KIND_CIRCLE, &t, 10.0f);
    // With radius 10 at (100, 100), (109.9, 100) is 9.9 away and inside, while (110, 100) lies
    // exactly on the edge and is refused. (107, 107) is about 9.9 away and inside; (108, 108) is
    // about 11.3 away and outside.
    const auto probes = {Probe{109.9f, 100, true}, Probe{107, 107, true},  Probe{100, 100, true},
                         Probe{110, 100, false},   Probe{108, 108, false}, Probe{100, 89, false}};
    ExpectProbes(circle, probes);
    // A scale of 3 must not grow the circle, so the same probes give the same answers.
    t.SetScale(3, 3, 1);
    ExpectProbes(circle, probes);
}

TEST(HitAreaTest, RectangleAroundPivotKeepsItsSizeUnderScale) {
    VS_TRANSFORM3 t;
    t.SetPosition(200, 100, 0);
    t.SetPivot(20, 10, 0);
    VCHitArea rect(VCHitArea::KIND_RECTANGLE, &t, 40.0f, 20.0f);
    // A pivot of (20, 10) on a 40 x 20 rectangle centres it on the position, so x spans 180..220
    // and y spans 90..110 with both edges excluded.
    const auto probes = {Probe{181, 91, true},   Probe{219, 109, true},  Probe{200, 100, true}, Probe{180, 100, false},
                         Probe{220, 100, false}, Probe{200, 110, false}, Probe{200, 90, false}};
    ExpectProbes(rect, probes);
    t.SetScale(2, 2, 1);
    ExpectProbes(rect, probes);
}

TEST(HitAreaTest, RotatedRectangle) {
    VS_TRANSFORM3 t;
    t.SetPosition(200, 100, 0);
    t.SetPivot(20, 10, 0);
    VCHitArea rect(VCHitArea::KIND_RECTANGLE, &t, 40.0f, 20.0f);
    t.SetAngle(std::numbers::pi_v<float> / 2);
    // Standing up: 20 wide, 40 high.
    ExpectProbes(rect, {{208, 118, true}, {192, 82, true}, {215, 100, false}, {185, 100, false}});
    t.SetAngle(std::numbers::pi_v<float> / 4);
    // Corners of the turned shape stick out of the square of half-size 20 and are refused there.
    ExpectProbes(rect, {{207, 120.5f, false}, {220.5f, 107, false}, {193, 79.5f, false}, {200, 100, true}});
}

TEST(HitAreaTest, FollowsTheParentChain) {
    VS_TRANSFORM3 parent, child;
    parent.SetPosition(100, 50, 0);
    child.parent = &parent;
    child.SetPosition(10, 10, 0);
    child.SetPivot(5, 5, 0);
    VCHitArea rect(VCHitArea::KIND_RECTANGLE, &child, 10.0f, 10.0f);
    // The child's (10, 10) is added to the parent's (100, 50), which puts the centre at (110, 60)
    // and the span at x 105..115. The child's local point (10, 10) on its own misses.
    ExpectProbes(rect, {{110, 60, true}, {10, 10, false}, {114, 64, true}, {116, 60, false}});
}

TEST(HitAreaTest, KindNoneNeverHits) {
    VS_TRANSFORM3 t;
    // KIND_NONE refuses every point whatever size it is given.
    VCHitArea none(VCHitArea::KIND_NONE, &t, 1000.0f, 1000.0f);
    ExpectProbes(none, {{0, 0, false}, {1, 1, false}});
}

}  // namespace
