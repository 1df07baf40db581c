#pragma once
// A textured background at its texture's size that reports hover, press and click and, when
// movable, follows the pointer while it is held.

#include <memory>
#include <string>

#include "gui/widgets/GuiObject.h"
#include "gui/widgets/WidgetTexture.h"

class VCHitArea;
class VCTexturedQuad;

namespace VNT {

// What the plain and the nine-slice panel share: hover enter/leave and drag steps over the hit
// area, press on the panel, and the release that ends a drag wherever the pointer is (the click
// is reported only over the panel).
class VC_GUI_PANEL_BASE : public VC_GUI_OBJECT {
public:
    ~VC_GUI_PANEL_BASE() override;

    VS_GUI_EVENT* OnKeyUp() override;
    VS_GUI_EVENT* OnKeyDown() override;
    VS_GUI_EVENT* OnPointerMove() override;

    void SetMovable(bool flag) { m_movable = flag; }
    bool IsMovable() const { return m_movable; }
    // Owned; fired on every drag step with the panel as argument.
    void SetDragCallback(VCCallback* callback);
    VCCallback* GetDragCallback() const { return m_drag; }

    bool IsHovered() const { return m_hovered; }
    bool IsDragging() const { return m_dragging; }
    VCHitArea* GetHitArea() const { return m_hitArea.get(); }

protected:
    VC_GUI_PANEL_BASE(int32_t id, bool movable);

    std::unique_ptr<VCHitArea> m_hitArea;

private:
    bool m_movable;
    bool m_hovered = false;
    bool m_dragging = false;
    int32_t m_grabX = 0;
    int32_t m_grabY = 0;
    VCCallback* m_drag = nullptr;
};

class VC_GUI_PANEL : public VC_GUI_PANEL_BASE {
public:
    static constexpr int32_t kType = 7;

    VC_GUI_PANEL(int32_t id, std::string textureName);
    ~VC_GUI_PANEL() override;

    float GetWidth() const override { return m_width; }
    float GetHeight() const override { return m_height; }
    void SetSize(int32_t width, int32_t height) override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    VCTexturedQuad* GetQuad() const { return m_quad.get(); }
    void CollectTextures(std::vector<VS_TEXTUREINFO*>& out) override;
    const std::string& GetTextureName() const { return m_texture.GetName(); }

protected:
    void DrawWidget() override;

private:
    void CreateQuad(VS_TEXTUREINFO* texture);

    VCWidgetTexture m_texture;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::unique_ptr<VCTexturedQuad> m_quad;
};

}  // namespace VNT
