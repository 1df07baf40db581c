/*
 * Tests a point in window pixels against a circle or a rectangle placed by the world transform
 * composed from the hit area's transform.
 */
#include "gui/widgets/HitArea.h"

#include <algorithm>
#include <cmath>

bool VCHitArea::Contains(float x, float y) const {
    // A KIND_NONE area never contains any point.
    if (m_kind != KIND_CIRCLE && m_kind != KIND_RECTANGLE) return false;
    VS_TRANSFORM3 world;
    if (m_transform) m_transform->ComposeWorld(world);
    const VS_VECTOR3f& p = world.position;

    if (m_kind == KIND_CIRCLE) {
        const float r = m_width;
        if (x > p.x + r || x < p.x - r || y > p.y + r || y < p.y - r) return false;
        const float dx = x - p.x, dy = y - p.y;
        // Strict: a point exactly on the circle's edge is outside.
        return r > std::sqrt(dx * dx + dy * dy);
    }

    // Cheap square test first; then the point in the rectangle's own frame.
    const float w = m_width * world.scale.x, h = m_height * world.scale.y;
    const float c = 0.5f * std::max(h, w);
    if (!(x > p.x - c && x < p.x + c && y > p.y - c && y < p.y + c)) return false;
    PointToTransformSpace(x, y, world);
    return x > 0.0f && x < w && y > 0.0f && y < h;
}
