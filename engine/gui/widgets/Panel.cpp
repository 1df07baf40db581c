#include "gui/widgets/Panel.h"

#include "core/Callback.h"
#include "core/Input.h"
#include "gui/widgets/HitArea.h"
#include "render/HotSpot.h"
#include "render/TexturedQuad.h"

namespace VNT {

VS_GUI_EVENT* PanelPointerMove(VC_GUI_OBJECT& panel, const VCHitArea* area, VS_PANEL_DRAG& state, VCCallback* drag) {
    VS_GUI_EVENT& event = panel.GetEvent();
    event.kind = GUI_EVENT_NONE;
    const VS_POINTf p = panel.GetPointer();
    const bool inside = area && area->Contains(p.x, p.y);
    if (inside && !state.hovered) {
        state.hovered = true;
        VCCallback::Invoke(panel.GetEnterCallback(), &panel);
        event.kind = GUI_EVENT_ENTER;
    } else if (!inside && state.hovered) {
        state.hovered = false;
        VCCallback::Invoke(panel.GetLeaveCallback(), &panel);
        event.kind = GUI_EVENT_LEAVE;
    }
    if (state.dragging && state.movable) {
        panel.SetPosition(p.x - float(state.grabX), p.y - float(state.grabY), 0.0f);
        VCCallback::Invoke(drag, &panel);
        event.kind = GUI_EVENT_DRAG;
    }
    return event.kind != GUI_EVENT_NONE ? &event : nullptr;
}

VS_GUI_EVENT* PanelKeyDown(VC_GUI_OBJECT& panel, VS_PANEL_DRAG& state) {
    VS_GUI_EVENT& event = panel.GetEvent();
    event.kind = GUI_EVENT_NONE;
    if (!InputInstance || !InputInstance->IsKeyPressed(1)) return nullptr;
    if (!state.hovered) {
        panel.SetCaptured(false);
        return nullptr;
    }
    const VS_POINTf p = panel.GetPointer();
    const VS_VECTOR3f& at = panel.GetTransform()->position;
    state.grabX = int32_t(p.x - at.x);
    state.grabY = int32_t(p.y - at.y);
    state.dragging = true;
    panel.SetCaptured(true);
    VCCallback::Invoke(panel.GetPressCallback(), &panel);
    event.kind = GUI_EVENT_PRESS;
    return &event;
}

VS_GUI_EVENT* PanelKeyUp(VC_GUI_OBJECT& panel, VS_PANEL_DRAG& state) {
    VS_GUI_EVENT& event = panel.GetEvent();
    event.kind = GUI_EVENT_NONE;
    if (!InputInstance || !InputInstance->IsKeyReleased(1)) return nullptr;
    // Any release ends the drag, so a fast move off the panel never leaves it stuck.
    state.dragging = false;
    if (!state.hovered || !panel.IsCaptured()) return nullptr;
    VCCallback::Invoke(panel.GetClickCallback(), &panel);
    event.kind = GUI_EVENT_CLICK;
    return &event;
}

VC_GUI_PANEL::VC_GUI_PANEL(int32_t id, std::string textureName) : VC_GUI_OBJECT(id), m_texture(std::move(textureName)) {
    m_type = kType;
}

VC_GUI_PANEL::~VC_GUI_PANEL() {
    Release();
    delete m_drag;
}

void VC_GUI_PANEL::SetDragCallback(VCCallback* callback) { VCCallback::Assign(m_drag, callback); }

void VC_GUI_PANEL::CreateQuad(VS_TEXTUREINFO* texture) {
    m_width = texture ? float(texture->width) : 0.0f;
    m_height = texture ? float(texture->height) : 0.0f;
    m_quad = std::make_unique<VCTexturedQuad>();
    m_quad->SetTexture(texture, m_transform);
    m_quad->SetSizeWH(m_width, m_height);
    m_quad->SetHotSpot(HS_MID, 0.0f, 0.0f);
    m_hitArea = std::make_unique<VCHitArea>(VCHitArea::KIND_RECTANGLE, m_transform, m_width, m_height);
}

void VC_GUI_PANEL::Restore() {
    VS_TEXTUREINFO* texture = m_texture.Take();
    if (m_quad) {
        if (texture) m_quad->VC_MESH::SetTexture(texture);
    } else if (texture) {
        CreateQuad(texture);
    }
    SetAlpha(m_alpha);
}

void VC_GUI_PANEL::Release() {
    m_texture.GiveBack();
    if (m_quad) m_quad->VC_MESH::SetTexture(m_texture.Get());
}

void VC_GUI_PANEL::SetSize(int32_t width, int32_t height) {
    m_width = float(width);
    m_height = float(height);
    if (m_quad) {
        m_quad->SetSizeWH(m_width, m_height);
        m_quad->SetHotSpot(HS_MID, 0.0f, 0.0f);
    }
    if (m_hitArea) {
        m_hitArea->SetWidth(m_width);
        m_hitArea->SetHeight(m_height);
    }
}

void VC_GUI_PANEL::SetAlpha(float alpha) {
    if (m_quad) m_quad->SetAlpha(alpha);
}

void VC_GUI_PANEL::DrawWidget() {
    if (m_quad) m_quad->DrawWorld();
}

VS_GUI_EVENT* VC_GUI_PANEL::OnPointerMove() { return PanelPointerMove(*this, m_hitArea.get(), m_state, m_drag); }
VS_GUI_EVENT* VC_GUI_PANEL::OnKeyDown() { return PanelKeyDown(*this, m_state); }
VS_GUI_EVENT* VC_GUI_PANEL::OnKeyUp() { return PanelKeyUp(*this, m_state); }

}  // namespace VNT
