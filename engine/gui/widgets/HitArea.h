#pragma once
// The shape a widget tests the pointer against: a circle around a transform's world position or
// a rectangle in the transform's frame.

#include <cstdint>

#include "core/ValueTypes.h"

class VCHitArea {
public:
    enum Kind : int32_t { KIND_NONE = 0, KIND_CIRCLE = 1, KIND_RECTANGLE = 2 };

    // For a circle the width is the radius and the height is ignored. The transform is not owned.
    VCHitArea(int32_t kind, VS_TRANSFORM3* transform, float width, float height = 0.0f)
        : m_kind(kind), m_width(width), m_height(height), m_transform(transform) {}

    void SetWidth(float value) { m_width = value; }
    void SetHeight(float value) { m_height = value; }
    void SetTransform(VS_TRANSFORM3* transform) { m_transform = transform; }

    // The point in window pixels lies strictly inside the shape.
    bool Contains(float x, float y) const;

    int32_t GetKind() const { return m_kind; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    VS_TRANSFORM3* GetTransform() const { return m_transform; }

private:
    int32_t m_kind;
    float m_width;
    float m_height;
    VS_TRANSFORM3* m_transform;
};
