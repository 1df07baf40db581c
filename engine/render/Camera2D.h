#pragma once
// Look-at camera that makes one world unit one pixel of a w x h screen at z = 0.
#include "render/Matrix4f.h"

class VCCamera2D {
public:
    VCCamera2D(float w = 0.0f, float h = 0.0f);

    // Eye over the screen centre at the distance where a pi/4 field of view shows h units.
    void Setup(float w, float h);
    void UpdateView();

    const VS_MATRIX4f& GetView() const { return view; }

    VS_MATRIX4f view;
    VS_VECTOR3f eye, forward, up, right;
};
