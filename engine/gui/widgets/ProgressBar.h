#pragma once
// A fill level in percent, and the bar that shows it: the empty bar is the left half of the
// texture, the fill the right half, growing from the bar's left edge.

#include <pugixml.hpp>

#include "gui/widgets/GuiObject.h"
#include "render/Sprite.h"

class VCCallback;

namespace VNT {

class VC_BASEPROGRESS : public VC_GUI_OBJECT {
public:
    explicit VC_BASEPROGRESS(int32_t id) : VC_GUI_OBJECT(id) {}

    float GetValue() const { return m_fraction * 100.0f; }
    // Clamped to 0..100; then Redraw.
    void SetValue(float percent);
    bool IsFull() const { return m_full; }
    float GetLevel() const { return m_level; }
    float GetFraction() const { return m_fraction; }

    // Shows the current fraction.
    virtual void Redraw() = 0;

protected:
    bool m_full = false;
    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    float m_level = 0.0f;
    float m_fraction = 0.0f;
};

class VC_GUI_PROGRESS_BAR : public VC_BASEPROGRESS {
public:
    static constexpr int32_t kType = 5;

    VC_GUI_PROGRESS_BAR();
    ~VC_GUI_PROGRESS_BAR() override;

    // False without "ID"; otherwise the id and both sprites from the element.
    bool LoadXml(const pugi::xml_node& element);

    float GetWidth() const override { return m_size.x; }
    float GetHeight() const override { return m_size.y; }
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;
    void Redraw() override;

    // Fired with the bar each time it becomes full after having been below full. Owned.
    void SetFullCallback(VCCallback* callback);
    VCCallback* GetFullCallback() const { return m_fullCallback; }

    VS_POINTf GetSize() const { return m_size; }
    G_SPRITE& GetBackground() { return m_background; }
    G_SPRITE& GetFill() { return m_fill; }

protected:
    void DrawWidget() override;

private:
    VCCallback* m_fullCallback = nullptr;
    bool m_armed = false;
    VS_POINTf m_size{-1.0f, -1.0f};
    G_SPRITE m_background;
    G_SPRITE m_fill;
};

}  // namespace VNT
