/*
 * Row-major 4x4 matrix operations for row vectors: products, builders for rotation, scale,
 * translation and perspective, a closed-form composition of a whole transform, and point
 * transforms. Each product is written to a temporary first, so the output may be the same matrix
 * as either operand; PreMultiply relies on this.
 */
#include "render/Matrix4f.h"

#include <cmath>
#include <cstring>

void VS_MATRIX4f::SetIdentity() {
    std::memset(m, 0, sizeof m);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void VS_MATRIX4f::Multiply(VS_MATRIX4f& out, const VS_MATRIX4f& other) const {
    float t[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            t[i * 4 + j] = other.m[i * 4 + 0] * m[0 * 4 + j] + other.m[i * 4 + 1] * m[1 * 4 + j] +
                           other.m[i * 4 + 2] * m[2 * 4 + j] + other.m[i * 4 + 3] * m[3 * 4 + j];
    std::memcpy(out.m, t, sizeof t);
}

void VS_MATRIX4f::PreMultiply(const VS_MATRIX4f& other) { Multiply(*this, other); }

void VS_MATRIX4f::RotateXYZ(float ax, float ay, float az) {
    // Each call puts its rotation in front of the existing matrix, so the result is Rz x Ry x Rx x
    // M. A row vector is therefore turned about z first.
    if (ax != 0.0f) PreMultiply(RotationX(ax));
    if (ay != 0.0f) PreMultiply(RotationY(ay));
    if (az != 0.0f) PreMultiply(RotationZ(az));
}

void VS_MATRIX4f::ComposeTransform(const VS_TRANSFORM3& t) {
    // Closed form of T(-pivot) x S x Rz x Ry x Rx x T(position), pre-multiplied once.
    float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    auto apply = [&r](const VS_MATRIX4f& rot) {  // r = r x rot (3 x 3 part)
        float o[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                o[i][j] = r[i][0] * rot.at(0, j) + r[i][1] * rot.at(1, j) + r[i][2] * rot.at(2, j);
        std::memcpy(r, o, sizeof o);
    };
    // The z rotation is written straight into the identity, the same as RotationZ's 3x3 part; y
    // and then x are multiplied on its right, giving Rz x Ry x Rx.
    if (t.rotation.z != 0.0f) {
        const float c = std::cos(t.rotation.z), s = std::sin(t.rotation.z);
        r[0][0] = c;
        r[0][1] = s;
        r[1][0] = -s;
        r[1][1] = c;
    }
    if (t.rotation.y != 0.0f) apply(RotationY(t.rotation.y));
    if (t.rotation.x != 0.0f) apply(RotationX(t.rotation.x));
    VS_MATRIX4f local;
    const float sc[3] = {t.scale.x, t.scale.y, t.scale.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) local.at(i, j) = sc[i] * r[i][j];
    const float px = -t.pivot.x, py = -t.pivot.y;
    // The translation row is -pivot times the first two rows of S x R; the z of the pivot is not
    // used. For example, pivot (10, 0) with scale 2 and no rotation gives x = -20 + position.x, so
    // a vertex at x = 10 lands on the position.
    for (int j = 0; j < 3; ++j) local.at(3, j) = px * local.at(0, j) + py * local.at(1, j);
    local.at(3, 0) += t.position.x;
    local.at(3, 1) += t.position.y;
    local.at(3, 2) += t.position.z;
    // When the matrix is the identity, a copy gives the same result as the product without doing
    // the multiplication.
    if (IsIdentity())
        *this = local;
    else
        PreMultiply(local);
}

bool VS_MATRIX4f::IsIdentity() const {
    // A default-constructed matrix is the identity. The comparison is bitwise, so a -0.0 entry or
    // a rounding error counts as not the identity.
    static const VS_MATRIX4f identity;
    return std::memcmp(m, identity.m, sizeof m) == 0;
}

void VS_MATRIX4f::TransformPoint4(const float in[4], float out[4]) const {
    // out[j] is the input dotted with column j, which is the product v x M.
    for (int j = 0; j < 4; ++j) out[j] = in[0] * m[j] + in[1] * m[4 + j] + in[2] * m[8 + j] + in[3] * m[12 + j];
}

VS_VECTOR3f VS_MATRIX4f::TransformPoint(float x, float y, float z) const {
    const float in[4] = {x, y, z, 1.0f};
    float o[4];
    TransformPoint4(in, o);
    // w = 1 needs no division, and w = 0 returns the coordinates undivided.
    if (o[3] != 0.0f && o[3] != 1.0f) return VS_VECTOR3f(o[0] / o[3], o[1] / o[3], o[2] / o[3]);
    return VS_VECTOR3f(o[0], o[1], o[2]);
}

VS_MATRIX4f VS_MATRIX4f::Translation(float x, float y, float z) {
    VS_MATRIX4f r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

VS_MATRIX4f VS_MATRIX4f::Scaling(float x, float y, float z) {
    VS_MATRIX4f r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

VS_MATRIX4f VS_MATRIX4f::RotationX(float a) {
    VS_MATRIX4f r;
    const float c = std::cos(a), s = std::sin(a);
    r.at(1, 1) = c;
    r.at(1, 2) = s;
    r.at(2, 1) = -s;
    r.at(2, 2) = c;
    return r;
}

VS_MATRIX4f VS_MATRIX4f::RotationY(float a) {
    VS_MATRIX4f r;
    const float c = std::cos(a), s = std::sin(a);
    r.at(0, 0) = c;
    r.at(0, 2) = -s;
    r.at(2, 0) = s;
    r.at(2, 2) = c;
    return r;
}

VS_MATRIX4f VS_MATRIX4f::RotationZ(float a) {
    VS_MATRIX4f r;
    const float c = std::cos(a), s = std::sin(a);
    r.at(0, 0) = c;
    r.at(0, 1) = s;
    r.at(1, 0) = -s;
    r.at(1, 1) = c;
    return r;
}

VS_MATRIX4f VS_MATRIX4f::RotationYawPitchRoll(float yaw, float pitch, float roll) {
    // v x Rz(roll) x Rx(pitch) x Ry(yaw)
    VS_MATRIX4f zx, out;
    // Multiply puts its argument first, so zx = Rz x Rx, and out = zx x Ry.
    RotationX(pitch).Multiply(zx, RotationZ(roll));
    RotationY(yaw).Multiply(out, zx);
    return out;
}

VS_MATRIX4f VS_MATRIX4f::PerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    VS_MATRIX4f r;
    std::memset(r.m, 0, sizeof r.m);
    // ys is cot(fovY / 2); the x scale is divided by the aspect ratio so that x and y units match
    // on screen.
    const float ys = 1.0f / std::tan(fovY * 0.5f);
    r.at(0, 0) = ys / aspect;
    r.at(1, 1) = ys;
    // After the division by w = z, z = zn maps to depth 0 and z = zf maps to depth 1.
    r.at(2, 2) = zf / (zf - zn);
    r.at(2, 3) = 1.0f;
    r.at(3, 2) = -zn * zf / (zf - zn);
    return r;
}
