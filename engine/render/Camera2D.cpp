/*
 * Builds the view matrix of a look-at camera from an eye point and three axis vectors. Setup
 * places the eye so that one world unit is one pixel at z = 0. UpdateView re-orthonormalises the
 * axes and then writes them into the matrix, so any change to eye or forward only reaches GetView
 * after UpdateView runs.
 */
#include "render/Camera2D.h"

#include <cmath>
#include <numbers>

namespace {

void NormalizeIfLong(VS_VECTOR3f& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero-length vector is left as it is, which avoids a division by zero.
    if (len != 0.0f) {
        v.x /= len;
        v.y /= len;
        v.z /= len;
    }
}

VS_VECTOR3f Cross(const VS_VECTOR3f& a, const VS_VECTOR3f& b) {
    return VS_VECTOR3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const VS_VECTOR3f& a, const VS_VECTOR3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

VCCamera2D::VCCamera2D(float w, float h) { Setup(w, h); }

void VCCamera2D::Setup(float w, float h) {
    // pi/8 is half of a pi/4 field of view, so h/2 / tan(pi/8) is the distance at which exactly h
    // units fill the height. For example, h = 768 gives 384 / 0.4142, about 927.
    eye = VS_VECTOR3f(w / 2.0f, h / 2.0f, (h / 2.0f) / std::tan(std::numbers::pi_v<float> / 8.0f));
    forward = VS_VECTOR3f(0, 0, 1);
    up = VS_VECTOR3f(0, 1, 0);
    right = VS_VECTOR3f(1, 0, 0);
    UpdateView();
}

void VCCamera2D::UpdateView() {
    NormalizeIfLong(forward);
    // right is rebuilt from up and forward, and then up from forward and right, so the three stay
    // perpendicular even when only forward was changed.
    right = Cross(up, forward);
    NormalizeIfLong(right);
    up = Cross(forward, right);
    NormalizeIfLong(up);
    view.SetIdentity();
    view.at(0, 0) = right.x;
    view.at(1, 0) = right.y;
    view.at(2, 0) = right.z;
    view.at(0, 1) = up.x;
    view.at(1, 1) = up.y;
    view.at(2, 1) = up.z;
    view.at(0, 2) = forward.x;
    view.at(1, 2) = forward.y;
    view.at(2, 2) = forward.z;
    // The translation row is minus the eye projected on each axis, which moves the eye to the
    // origin.
    view.at(3, 0) = -Dot(right, eye);
    view.at(3, 1) = -Dot(up, eye);
    view.at(3, 2) = -Dot(forward, eye);
}
