#pragma once
// A row of dots, one per page; the current page's dot shows frame 0, the others frame 1.

#include <string>

#include "core/ValueTypes.h"

namespace VNT {
class G_SPRITE;
}

class VCPageIndicator {
public:
    VCPageIndicator();
    explicit VCPageIndicator(const std::string& file);
    ~VCPageIndicator();
    VCPageIndicator(const VCPageIndicator&) = delete;
    VCPageIndicator& operator=(const VCPageIndicator&) = delete;

    void SetFile(const std::string& name);
    void SetPosition(float x, float y) { m_transform.SetPosition2D(x, y); }
    void SetParentTransform(VS_TRANSFORM3* parent) { m_transform.parent = parent; }
    VS_TRANSFORM3& GetTransform() { return m_transform; }

    // The sprite takes its texture; one dot is half the texture wide.
    void Restore();
    void Release();

    int32_t GetCount() const { return m_count; }
    void SetCount(int32_t count) { m_count = count; }
    int32_t GetCurrent() const { return m_current; }
    // Negative pages are refused; there is no upper bound.
    void SetCurrent(int32_t page);
    void Next() { SetCurrent(m_current + 1); }
    void Prev() { SetCurrent(m_current - 1); }

    // Nothing below two pages; otherwise the dots around the anchor.
    void Draw();

    VNT::G_SPRITE* GetSprite() const { return m_sprite; }

private:
    VNT::G_SPRITE* m_sprite;
    VS_TRANSFORM3 m_transform;
    int32_t m_count = 0;
    int32_t m_current = 0;
};
