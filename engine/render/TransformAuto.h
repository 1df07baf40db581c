#pragma once
#include "core/ValueTypes.h"

namespace VNT {

// A transform whose position may be given as fractions of a reference screen size.
struct VS_TRANSFORM3_AUTO : VS_TRANSFORM3 {
    float autoX = 0, autoY = 0;

    VS_TRANSFORM3_AUTO() = default;
    VS_TRANSFORM3_AUTO& operator=(const VS_TRANSFORM3_AUTO&) = default;
    VS_TRANSFORM3_AUTO(const VS_TRANSFORM3_AUTO&) = default;

    // Stores the fractions and places the position at them (z unchanged).
    void SetAuto(float fx, float fy);
    static void SetReferenceSize(int w, int h);
    static int ReferenceWidth();
    static int ReferenceHeight();
};

}  // namespace VNT
