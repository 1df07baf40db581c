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

// Hover and drag state shared by the plain and the nine-slice panel.
struct VS_PANEL_DRAG {
    bool movable = false;
    bool hovered = false;
    bool dragging = false;
    int32_t grabX = 0;
    int32_t grabY = 0;
};

// The panels' handlers: hover enter/leave and drag steps, press on the panel, and the release
// that ends a drag wherever the pointer is (the click is reported only over the panel).
VS_GUI_EVENT* PanelPointerMove(VC_GUI_OBJECT& panel, const VCHitArea* area, VS_PANEL_DRAG& state, VCCallback* drag);
VS_GUI_EVENT* PanelKeyDown(VC_GUI_OBJECT& panel, VS_PANEL_DRAG& state);
VS_GUI_EVENT* PanelKeyUp(VC_GUI_OBJECT& panel, VS_PANEL_DRAG& state);

class VC_GUI_PANEL : public VC_GUI_OBJECT {
public:
    static constexpr int32_t kType = 7;

    VC_GUI_PANEL(int32_t id, std::string textureName);
    ~VC_GUI_PANEL() override;

    VS_GUI_EVENT* OnKeyUp() override;
    VS_GUI_EVENT* OnKeyDown() override;
    VS_GUI_EVENT* OnPointerMove() override;
    float GetWidth() const override { return m_width; }
    float GetHeight() const override { return m_height; }
    void SetSize(int32_t width, int32_t height) override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    void SetMovable(bool flag) { m_state.movable = flag; }
    bool IsMovable() const { return m_state.movable; }
    // Owned; fired on every drag step with the panel as argument.
    void SetDragCallback(VCCallback* callback);
    VCCallback* GetDragCallback() const { return m_drag; }

    bool IsHovered() const { return m_state.hovered; }
    bool IsDragging() const { return m_state.dragging; }
    VCTexturedQuad* GetQuad() const { return m_quad.get(); }
    VCHitArea* GetHitArea() const { return m_hitArea.get(); }
    const std::string& GetTextureName() const { return m_texture.GetName(); }

protected:
    void DrawWidget() override;

private:
    void CreateQuad(VS_TEXTUREINFO* texture);

    VS_PANEL_DRAG m_state{true};
    VCCallback* m_drag = nullptr;
    VCWidgetTexture m_texture;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::unique_ptr<VCTexturedQuad> m_quad;
    std::unique_ptr<VCHitArea> m_hitArea;
};

}  // namespace VNT
