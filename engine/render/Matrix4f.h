#pragma once
// 4x4 matrix, row-major, for row vectors: a point is transformed as v x M.
#include "core/ValueTypes.h"

struct VS_MATRIX4f {
    float m[16];

    VS_MATRIX4f() { SetIdentity(); }

    float& at(int row, int col) { return m[row * 4 + col]; }
    float at(int row, int col) const { return m[row * 4 + col]; }

    void SetIdentity();
    bool IsIdentity() const;
    // out = other x this: the argument's transform is applied first.
    void Multiply(VS_MATRIX4f& out, const VS_MATRIX4f& other) const;
    // this = other x this.
    void PreMultiply(const VS_MATRIX4f& other);
    // Pre-multiplies rotations about x, then y, then z (each skipped when exactly 0).
    void RotateXYZ(float ax, float ay, float az);
    // Pre-multiplies translation by the position, the rotation, the scale and translation by
    // minus the pivot, so a vertex is moved by -pivot, scaled, rotated z, y, x and then placed.
    void ComposeTransform(const VS_TRANSFORM3& t);
    // (x, y, z, 1) x M, divided by w when w is neither 0 nor 1.
    VS_VECTOR3f TransformPoint(float x, float y, float z) const;
    void TransformPoint4(const float in[4], float out[4]) const;

    static VS_MATRIX4f Translation(float x, float y, float z);
    static VS_MATRIX4f Scaling(float x, float y, float z);
    static VS_MATRIX4f RotationX(float a);
    static VS_MATRIX4f RotationY(float a);
    static VS_MATRIX4f RotationZ(float a);
    // Roll about z, then pitch about x, then yaw about y.
    static VS_MATRIX4f RotationYawPitchRoll(float yaw, float pitch, float roll);
    // Left-handed perspective with depth 0..1.
    static VS_MATRIX4f PerspectiveFovLH(float fovY, float aspect, float zn, float zf);
};
