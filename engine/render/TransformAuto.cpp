/*
 * Places transforms at fractions of one reference size shared by all of them, 1024 by 768 until
 * SetReferenceSize; changing the size moves no position already set.
 */
#include "render/TransformAuto.h"

namespace VNT {
namespace {
int gReferenceWidth = 1024;
int gReferenceHeight = 768;
}  // namespace

void VS_TRANSFORM3_AUTO::SetAuto(float fx, float fy) {
    autoX = fx;
    autoY = fy;
    // Example: fractions 0.5 and 0.25 at 1024 by 768 give 512 and 192.
    position.x = float(gReferenceWidth) * fx;
    position.y = float(gReferenceHeight) * fy;
}

void VS_TRANSFORM3_AUTO::SetReferenceSize(int w, int h) {
    gReferenceWidth = w;
    gReferenceHeight = h;
}

int VS_TRANSFORM3_AUTO::ReferenceWidth() { return gReferenceWidth; }
int VS_TRANSFORM3_AUTO::ReferenceHeight() { return gReferenceHeight; }

}  // namespace VNT
