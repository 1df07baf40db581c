/*
 * Panel widgets that turn the pointer over a hit area into hover, press, click and drag events,
 * and that draw a quad sized to their texture. The base reuses one event object and resets its
 * kind on every call. Pointer moves become enter, leave or drag events, and key 1 press and
 * release become press and click events. The plain panel creates its quad and hit area on the
 * first Restore that gets a texture, and gives the texture back on Release.
 */
#include "gui/widgets/Panel.h"

#include "core/Callback.h"
#include "core/Input.h"
#include "gui/widgets/HitArea.h"
#include "render/HotSpot.h"
#include "render/TexturedQuad.h"

namespace VNT {

VC_GUI_PANEL_BASE::VC_GUI_PANEL_BASE(int32_t id, bool movable) : VC_GUI_OBJECT(id), m_movable(movable) {}

// The panel owns the drag callback.
VC_GUI_PANEL_BASE::~VC_GUI_PANEL_BASE() { delete m_drag; }

void VC_GUI_PANEL_BASE::SetDragCallback(VCCallback* callback) { VCCallback::Assign(m_drag, callback); }

// Without a hit area the pointer never counts as inside. A drag step overrides an enter or leave
// in the same call, so that call reports a drag; null means nothing happened.
VS_GUI_EVENT* VC_GUI_PANEL_BASE::OnPointerMove() {
    m_event.kind = GUI_EVENT_NONE;
    const VS_POINTf p = GetPointer();
    const bool inside = m_hitArea && m_hitArea->Contains(p.x, p.y);
    if (inside && !m_hovered) {
        m_hovered = true;
        VCCallback::Invoke(GetEnterCallback(), this);
        m_event.kind = GUI_EVENT_ENTER;
    } else if (!inside && m_hovered) {
        m_hovered = false;
        VCCallback::Invoke(GetLeaveCallback(), this);
        m_event.kind = GUI_EVENT_LEAVE;
    }
    if (m_dragging && m_movable) {
        // The grab offset keeps the pressed point under the pointer: pressed 10 right of the
        // position, the panel moves to 190 when the pointer reaches 200.
        SetPosition(p.x - float(m_grabX), p.y - float(m_grabY), 0.0f);
        VCCallback::Invoke(m_drag, this);
        m_event.kind = GUI_EVENT_DRAG;
    }
    return m_event.kind != GUI_EVENT_NONE ? &m_event : nullptr;
}

VS_GUI_EVENT* VC_GUI_PANEL_BASE::OnKeyDown() {
    m_event.kind = GUI_EVENT_NONE;
    if (!AppInput || !AppInput->IsKeyPressed(1)) return nullptr;
    // A press off the panel drops capture; a press on it records the grab offset, starts the drag
    // and captures.
    if (!m_hovered) {
        SetCaptured(false);
        return nullptr;
    }
    const VS_POINTf p = GetPointer();
    const VS_VECTOR3f& at = GetTransform()->position;
    m_grabX = int32_t(p.x - at.x);
    m_grabY = int32_t(p.y - at.y);
    m_dragging = true;
    SetCaptured(true);
    VCCallback::Invoke(GetPressCallback(), this);
    m_event.kind = GUI_EVENT_PRESS;
    return &m_event;
}

VS_GUI_EVENT* VC_GUI_PANEL_BASE::OnKeyUp() {
    m_event.kind = GUI_EVENT_NONE;
    if (!AppInput || !AppInput->IsKeyReleased(1)) return nullptr;
    // Any release ends the drag, so a fast move off the panel never leaves it stuck.
    m_dragging = false;
    // A click needs the pointer still over the panel and capture still held from the press.
    if (!m_hovered || !IsCaptured()) return nullptr;
    VCCallback::Invoke(GetClickCallback(), this);
    m_event.kind = GUI_EVENT_CLICK;
    return &m_event;
}

VC_GUI_PANEL::VC_GUI_PANEL(int32_t id, std::string textureName)
    : VC_GUI_PANEL_BASE(id, true), m_texture(std::move(textureName)) {
    m_type = kType;
}

// Destruction gives the texture back through Release.
VC_GUI_PANEL::~VC_GUI_PANEL() { Release(); }

void VC_GUI_PANEL::CollectTextures(std::vector<VS_TEXTUREINFO*>& out) {
    if (m_quad && m_quad->texture) out.push_back(m_quad->texture);
}

void VC_GUI_PANEL::CreateQuad(VS_TEXTUREINFO* texture) {
    // The size comes from the texture, or 0 without one. The hit area is a same-size rectangle on
    // the panel's transform.
    m_width = texture ? float(texture->width) : 0.0f;
    m_height = texture ? float(texture->height) : 0.0f;
    m_quad = std::make_unique<VCTexturedQuad>();
    m_quad->SetTexture(texture, m_transform);
    m_quad->SetSizeWH(m_width, m_height);
    m_quad->SetHotSpot(HS_MID, 0.0f, 0.0f);
    m_hitArea = std::make_unique<VCHitArea>(VCHitArea::KIND_RECTANGLE, m_transform, m_width, m_height);
}

void VC_GUI_PANEL::Restore() {
    // An existing quad gets the newly taken texture; a new quad is built only when a texture
    // arrives. Alpha is reapplied on every restore.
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
    // The hotspot is set again so the resized quad stays centred on the position.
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

}  // namespace VNT
