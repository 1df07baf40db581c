/*
 * Drives a push button whose texture holds five equal frames side by side, with the frame shown
 * being the current state number. Restore fetches the texture from the repository, building the
 * quad the first time. Release hands the texture back and leaves the default texture in place, so
 * the next Restore knows to fetch again. Pointer moves and the timed Update re-check hover. A
 * key-1 press while hovered and captured goes to pressed, and its release reports a click.
 */
#include "gui/widgets/Button.h"

#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "render/HotSpot.h"
#include "render/Sprite.h"
#include "render/TexturedQuad.h"

namespace VNT {

namespace {
constexpr int kFrames = 5;

// Null and the default texture both count as not holding a repository texture.
bool IsDefault(const VS_TEXTUREINFO* t) { return !t || t == DefaultTexture(); }
}  // namespace

VC_GUI_BUTTON5::VC_GUI_BUTTON5(int32_t id, std::string textureName)
    : VC_GUI_OBJECT(id), m_textureName(std::move(textureName)) {
    m_type = kType;
}

VC_GUI_BUTTON5::~VC_GUI_BUTTON5() {
    // The texture goes back to the repository before the quad that refers to it is deleted.
    Release();
    delete m_quad;
}

void VC_GUI_BUTTON5::CollectTextures(std::vector<VS_TEXTUREINFO*>& out) {
    if (m_quad && m_quad->texture) out.push_back(m_quad->texture);
}

float VC_GUI_BUTTON5::GetWidth() const { return m_quad ? m_quad->GetWidth() : 0.0f; }
float VC_GUI_BUTTON5::GetHeight() const { return m_quad ? m_quad->GetHeight() : 0.0f; }

void VC_GUI_BUTTON5::CreateQuad(VS_TEXTUREINFO* texture) {
    m_quad = new VCTexturedQuad();
    m_quad->SetTexture(texture, m_transform);
    // Each frame is a fifth of the strip: a 500-pixel-wide texture gives a 100-pixel-wide button.
    m_quad->SetSizeWH(float(texture->width) * 0.2f, float(texture->height));
    m_quad->SetHotSpot(HS_MID, 0.0f, 0.0f);
    ShowFrame();
}

void VC_GUI_BUTTON5::Restore() {
    VS_TEXTUREINFO* texture = nullptr;
    if (!m_quad) {
        texture = AppRepository ? AppRepository->GetTexture(m_textureName) : nullptr;
        if (!texture) texture = DefaultTexture();
        if (!texture) return;
        CreateQuad(texture);
    } else if (IsDefault(m_quad->texture) && AppRepository) {
        m_quad->VC_MESH::SetTexture(AppRepository->GetTexture(m_textureName));
    }
    m_quad->SetAlpha(m_alpha);
}

void VC_GUI_BUTTON5::Release() {
    // Nothing to hand back when the quad does not exist or already shows the default texture.
    if (!m_quad || IsDefault(m_quad->texture)) return;
    if (AppRepository) AppRepository->ReleaseTexture(m_quad->texture);
    m_quad->VC_MESH::SetTexture(DefaultTexture());
}

void VC_GUI_BUTTON5::SetAlpha(float alpha) {
    if (m_quad) m_quad->SetAlpha(alpha);
}

void VC_GUI_BUTTON5::DrawWidget() {
    if (m_quad) m_quad->DrawWorld();
}

void VC_GUI_BUTTON5::ShowFrame() {
    if (m_quad) m_quad->SetGridFrame(kFrames, 1, m_state, false);
}

void VC_GUI_BUTTON5::SetState(int32_t state) {
    m_state = state;
    ShowFrame();
}

void VC_GUI_BUTTON5::SetEnabled(bool flag) {
    m_state = flag ? STATE_NORMAL : STATE_DISABLED;
    VC_GUI_OBJECT::SetEnabled(flag);
    ShowFrame();
}

bool VC_GUI_BUTTON5::IsPointerInside() const {
    if (!m_quad || !AppInput) return false;
    const VS_POINTi& mouse = AppInput->GetMousePosition();
    float x = float(mouse.x), y = float(mouse.y);
    m_transform->WorldToLocal(x, y);
    // Strict bounds in the transform's local coordinates: a pointer lying exactly on an edge
    // counts as outside.
    return x > 0.0f && x < m_quad->GetWidth() && y > 0.0f && y < m_quad->GetHeight();
}

bool VC_GUI_BUTTON5::UpdateHover() {
    if (IsPointerInside()) {
        // Inside but already hovered, pressed or disabled: nothing changes and nothing is
        // reported.
        if (m_state != STATE_NORMAL) return false;
        SetState(STATE_HOVER);
        Fire(m_enter, this);
        m_event.kind = GUI_EVENT_ENTER;
        m_captured = true;
        return true;
    }
    // Outside, only hover and pressed fall back to normal; a disabled button stays disabled.
    if (m_state != STATE_HOVER && m_state != STATE_PRESSED) return false;
    SetState(STATE_NORMAL);
    Fire(m_leave, this);
    m_event.kind = GUI_EVENT_LEAVE;
    m_captured = false;
    return true;
}

VS_GUI_EVENT* VC_GUI_BUTTON5::OnPointerMove() {
    if (!m_quad) return nullptr;
    m_event.kind = GUI_EVENT_NONE;
    return UpdateHover() ? &m_event : nullptr;
}

VS_GUI_EVENT* VC_GUI_BUTTON5::Update() {
    if (!m_quad) return nullptr;
    m_hoverTimer += FrameDeltaSeconds;
    if (m_hoverTimer >= kHoverInterval) {
        m_hoverTimer = 0.0f;
        // A change found here shows only in the frame and the closures.
        UpdateHover();
    }
    return nullptr;
}

VS_GUI_EVENT* VC_GUI_BUTTON5::OnKeyDown() {
    if (!m_quad) return nullptr;
    m_event.kind = GUI_EVENT_NONE;
    // Only key 1 counts here; any other key leaves the button as it is.
    if (!AppInput || !AppInput->IsKeyPressed(1)) return nullptr;
    // Reset or built under a pointer that has not moved since: it hovers first.
    if (m_state == STATE_NORMAL) UpdateHover();
    if (!m_captured || m_state != STATE_HOVER) return nullptr;
    SetState(STATE_PRESSED);
    Fire(m_press, this);
    m_event.kind = GUI_EVENT_PRESS;
    return &m_event;
}

VS_GUI_EVENT* VC_GUI_BUTTON5::OnKeyUp() {
    if (!m_quad) return nullptr;
    m_event.kind = GUI_EVENT_NONE;
    if (!m_captured || m_state != STATE_PRESSED || !AppInput || !AppInput->IsKeyReleased(1)) return nullptr;
    // The frame after release depends on where the pointer is now; the click is reported either
    // way.
    SetState(IsPointerInside() ? STATE_HOVER : STATE_NORMAL);
    Fire(m_click, this);
    m_event.kind = GUI_EVENT_CLICK;
    return &m_event;
}

}  // namespace VNT
