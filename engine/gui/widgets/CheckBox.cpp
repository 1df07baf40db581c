/*
 * Implements two check-box widgets that share helpers for borrowing textures from the repository
 * and handing them back. The five-frame box keeps its checked flag in the state number and draws a
 * checked box as the frame for the pointer state with the check mark on top. It moves through
 * idle, hover, pressed and checked from pointer moves and key presses. The switch keeps a separate
 * checked flag and slides its knob between two positions computed from the panel and knob widths.
 * It ignores toggles until the slide's finish callback marks it ready. Both build their quads and
 * hit area on the first Restore and only refill textures after that.
 */
#include "gui/widgets/CheckBox.h"

#include "core/Application.h"
#include "core/Callback.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "gui/animation/BotMove.h"
#include "gui/widgets/HitArea.h"
#include "render/HotSpot.h"
#include "render/Sprite.h"
#include "render/TexturedQuad.h"

namespace VNT {

namespace {
constexpr int kFrames = 5;

bool IsDefault(const VS_TEXTUREINFO* t) { return !t || t == DefaultTexture(); }

VS_TEXTUREINFO* TakeTexture(const std::string& name) {
    VS_TEXTUREINFO* t = AppRepository ? AppRepository->GetTexture(name) : nullptr;
    // Falls back to the default texture, so null comes back only when there is no default either.
    return t ? t : DefaultTexture();
}

void GiveBack(VCTexturedQuad* quad) {
    if (!quad || IsDefault(quad->texture)) return;
    if (AppRepository) AppRepository->ReleaseTexture(quad->texture);
    // Leaving the default texture marks the quad as empty for the next Restore.
    quad->VC_MESH::SetTexture(DefaultTexture());
}

// A quad of the texture's full size on the transform, centred on it.
VCTexturedQuad* NewQuad(VS_TEXTUREINFO* texture, VS_TRANSFORM3* transform, float width, float height) {
    auto* quad = new VCTexturedQuad();
    quad->SetTexture(texture, transform);
    quad->SetSizeWH(width, height);
    quad->SetHotSpot(HS_MID, 0.0f, 0.0f);
    return quad;
}
}  // namespace

// ---- check box ----

VC_GUI_CHECKBOX5::VC_GUI_CHECKBOX5(int32_t id, std::string textureName)
    : VC_GUI_CHECKBOX_INTERFACE(id), m_textureName(std::move(textureName)) {
    m_type = kType;
}

VC_GUI_CHECKBOX5::~VC_GUI_CHECKBOX5() {
    Release();
    delete m_quad;
    delete m_hitArea;
}

float VC_GUI_CHECKBOX5::GetWidth() const { return m_quad ? m_quad->GetWidth() : 0.0f; }
float VC_GUI_CHECKBOX5::GetHeight() const { return m_quad ? m_quad->GetHeight() : 0.0f; }

void VC_GUI_CHECKBOX5::CreateQuad(VS_TEXTUREINFO* texture) {
    // One frame is a fifth of the texture width, and the hit area gets the same size as the quad.
    const float w = float(texture->width) * 0.2f, h = float(texture->height);
    m_quad = NewQuad(texture, m_transform, w, h);
    ShowFrame(m_state);
    m_hitArea = new VCHitArea(VCHitArea::KIND_RECTANGLE, m_transform, w, h);
    m_spritesBuilt = true;
}

void VC_GUI_CHECKBOX5::Restore() {
    VS_TEXTUREINFO* texture = TakeTexture(m_textureName);
    if (!texture) return;
    if (m_spritesBuilt) {
        // A quad emptied by Release takes the newly fetched texture.
        if (IsDefault(m_quad->texture))
            m_quad->VC_MESH::SetTexture(texture);
        else if (!IsDefault(texture) && AppRepository)
            AppRepository->ReleaseTexture(texture);  // already holds one: do not count it twice
        return;
    }
    CreateQuad(texture);
    // A size set before the quad existed is applied now, to both the quad and the hit area.
    if (m_sizeStored) SetSize(m_storedWidth, m_storedHeight);
}

void VC_GUI_CHECKBOX5::Release() { GiveBack(m_quad); }

void VC_GUI_CHECKBOX5::SetAlpha(float alpha) {
    if (m_quad) m_quad->SetAlpha(alpha);
}

void VC_GUI_CHECKBOX5::SetSize(int32_t width, int32_t height) {
    if (!m_quad) {
        m_sizeStored = true;
        m_storedWidth = width;
        m_storedHeight = height;
        return;
    }
    m_quad->SetSizeWH(float(width), float(height));
    m_quad->SetHotSpot(HS_MID, 0.0f, 0.0f);
    m_hitArea->SetWidth(float(width));
    m_hitArea->SetHeight(float(height));
}

void VC_GUI_CHECKBOX5::ShowFrame(int32_t frame) {
    if (m_quad) m_quad->SetGridFrame(kFrames, 1, frame, false);
}

void VC_GUI_CHECKBOX5::SetChecked(bool checked, bool) {
    // The second argument is ignored: the box always changes at once.
    m_state = checked ? STATE_CHECKED : STATE_IDLE;
    ShowFrame(m_state);
}

void VC_GUI_CHECKBOX5::DrawWidget() {
    if (!m_quad) return;
    if (IsChecked()) {
        // Under the mark: the pressed frame when pressed while hovered, hover when only hovered,
        // otherwise idle.
        ShowFrame(m_hoverChecked ? (m_pressed ? STATE_PRESSED : STATE_HOVER) : STATE_IDLE);
        m_quad->DrawWorld();
        // The second draw then shows the check mark over the frame just drawn.
        ShowFrame(STATE_CHECKED);
    }
    m_quad->DrawWorld();
}

VS_GUI_EVENT* VC_GUI_CHECKBOX5::OnPointerMove() {
    m_event.kind = GUI_EVENT_NONE;
    if (!m_hitArea) return nullptr;
    // Uses the pointer position cached by Dispatch on the last pointer move, not a fresh read.
    const bool inside = m_hitArea->Contains(m_pointerX, m_pointerY);
    if (inside) {
        // A checked box tracks hover only in its own flags; its state stays 3, and each move
        // inside reports ENTER again.
        if (IsChecked()) {
            m_hoverChecked = true;
            m_captured = true;
            Fire(m_enter, this);
            m_event.kind = GUI_EVENT_ENTER;
        } else if (m_state == STATE_IDLE) {
            m_state = STATE_HOVER;
            Fire(m_enter, this);
            m_event.kind = GUI_EVENT_ENTER;
            m_captured = true;
        }
    } else if (IsChecked()) {
        m_hoverChecked = false;
        m_pressed = false;
    } else if (m_state == STATE_HOVER) {
        m_state = STATE_IDLE;
        m_pressed = false;
        Fire(m_leave, this);
        m_event.kind = GUI_EVENT_LEAVE;
        m_captured = false;
    }
    ShowFrame(m_state);
    return m_event.kind != GUI_EVENT_NONE ? &m_event : nullptr;
}

VS_GUI_EVENT* VC_GUI_CHECKBOX5::OnKeyDown() {
    m_event.kind = GUI_EVENT_NONE;
    // Any key counts. An unchecked box goes to pressed only from captured hover, and a checked one
    // needs its hover flag.
    if (m_state == STATE_HOVER && m_captured) {
        m_state = STATE_PRESSED;
        ShowFrame(m_state);
    } else if (!(IsChecked() && m_hoverChecked)) {
        return nullptr;
    }
    m_pressed = true;
    Fire(m_press, this);
    m_event.kind = GUI_EVENT_PRESS;
    return &m_event;
}

VS_GUI_EVENT* VC_GUI_CHECKBOX5::OnKeyUp() {
    m_event.kind = GUI_EVENT_NONE;
    if (!m_pressed) return nullptr;
    // Release on a checked box unchecks it into hover, and on a pressed unchecked box it checks
    // it. For example: idle, pointer in (1), key down (2), key up (3, checked).
    if (IsChecked()) {
        m_pressed = false;
        m_state = STATE_HOVER;
    } else if (m_state == STATE_PRESSED) {
        m_pressed = false;
        m_state = STATE_CHECKED;
    } else {
        return nullptr;
    }
    ShowFrame(m_state);
    Fire(m_click, this);
    m_event.kind = GUI_EVENT_CLICK;
    return &m_event;
}

// ---- switch ----

VC_GUI_CHECKBOX_IOS::VC_GUI_CHECKBOX_IOS(int32_t id, std::string panelTexture, std::string knobTexture)
    : VC_GUI_CHECKBOX_INTERFACE(id), m_panelTexture(std::move(panelTexture)), m_knobTexture(std::move(knobTexture)) {
    m_type = kType;
    // The knob moves relative to the widget, so moving the widget carries the knob along.
    m_knobTransform.parent = m_transform;
}

VC_GUI_CHECKBOX_IOS::~VC_GUI_CHECKBOX_IOS() {
    // Pending moves are dropped before the textures and quads they animate are let go.
    m_bots.Clear();
    Release();
    delete m_panelQuad;
    delete m_knobQuad;
    delete m_hitArea;
}

float VC_GUI_CHECKBOX_IOS::GetWidth() const { return m_panelQuad ? m_panelQuad->GetWidth() : 0.0f; }
float VC_GUI_CHECKBOX_IOS::GetHeight() const { return m_panelQuad ? m_panelQuad->GetHeight() : 0.0f; }

void VC_GUI_CHECKBOX_IOS::BuildSprites(VS_TEXTUREINFO* panel, VS_TEXTUREINFO* knob) {
    const float pw = float(panel->width), ph = float(panel->height);
    m_panelQuad = NewQuad(panel, m_transform, pw, ph);
    m_knobQuad = NewQuad(knob, &m_knobTransform, float(knob->width), float(knob->height));
    m_hitArea = new VCHitArea(VCHitArea::KIND_RECTANGLE, m_transform, pw, ph);
    // This is the knob centre's offset from the panel centre. A panel of 100 and a knob of 40 give
    // d = 30, so checked is x = -30 and unchecked is x = +30.
    const float d = (pw - float(knob->width)) * 0.5f;
    m_checkedPosition = VS_VECTOR3f(-d, 0.0f, 0.0f);
    m_uncheckedPosition = VS_VECTOR3f(d, 0.0f, 0.0f);
    // Uses the value stored by SetChecked before the sprites existed.
    m_knobTransform.position = m_checked ? m_checkedPosition : m_uncheckedPosition;
    m_spritesBuilt = true;
}

void VC_GUI_CHECKBOX_IOS::Restore() {
    if (m_spritesBuilt) {
        // Only a texture emptied by Release is fetched again, so held textures are not counted
        // twice.
        if (IsDefault(m_panelQuad->texture)) m_panelQuad->VC_MESH::SetTexture(TakeTexture(m_panelTexture));
        if (IsDefault(m_knobQuad->texture)) m_knobQuad->VC_MESH::SetTexture(TakeTexture(m_knobTexture));
        return;
    }
    VS_TEXTUREINFO* panel = TakeTexture(m_panelTexture);
    VS_TEXTUREINFO* knob = TakeTexture(m_knobTexture);
    if (!panel || !knob) return;
    BuildSprites(panel, knob);
}

void VC_GUI_CHECKBOX_IOS::Release() {
    GiveBack(m_panelQuad);
    GiveBack(m_knobQuad);
}

void VC_GUI_CHECKBOX_IOS::SetAlpha(float alpha) {
    if (!m_spritesBuilt) return;
    m_panelQuad->SetAlpha(alpha);
    m_knobQuad->SetAlpha(alpha);
}

int32_t VC_GUI_CHECKBOX_IOS::OnKnobMoved(void* self) {
    // Called when the knob's move finishes, so the next toggle may start.
    static_cast<VC_GUI_CHECKBOX_IOS*>(self)->m_ready = true;
    return 0;
}

void VC_GUI_CHECKBOX_IOS::SetChecked(bool checked, bool immediate) {
    if (!m_knobQuad) {
        m_checked = checked;
        return;
    }
    // Same value, or a slide still running: nothing changes.
    if (checked == m_checked || !m_ready) return;
    m_checked = checked;
    const VS_VECTOR3f target = checked ? m_checkedPosition : m_uncheckedPosition;
    if (immediate) {
        m_knobTransform.position = target;
        return;
    }
    VC_BOT_MOVE* move = NewBotMove(&m_knobTransform, kMoveSeconds, 0.0f, target.x, target.y, target.z, 0.0f);
    // If no move can be made, the knob jumps straight to its target.
    if (!move) {
        m_knobTransform.position = target;
        return;
    }
    // Toggles stay blocked until OnKnobMoved runs at the end of the move.
    m_ready = false;
    VCCallback done;
    done.userData = this;
    done.function = &OnKnobMoved;
    move->Message(MSG_SET_FINISH_CALLBACK, 0.0f, 0.0f, 0.0f, &done);
    m_bots.Add(move);
}

VS_GUI_EVENT* VC_GUI_CHECKBOX_IOS::Update() {
    // Advances the knob moves; the switch itself never reports anything from Update.
    m_bots.Tick();
    return nullptr;
}

VS_GUI_EVENT* VC_GUI_CHECKBOX_IOS::OnKeyDown() {
    m_event.kind = GUI_EVENT_NONE;
    if (!m_hitArea || !AppInput) return nullptr;
    const VS_POINTi& mouse = AppInput->GetMousePosition();
    // Reads the mouse directly and reacts to any key; a press outside the hit area does nothing.
    if (!m_hitArea->Contains(float(mouse.x), float(mouse.y))) return nullptr;
    SetChecked(!m_checked, false);
    m_event.kind = GUI_EVENT_CLICK;
    return &m_event;
}

void VC_GUI_CHECKBOX_IOS::DrawWidget() {
    if (!m_spritesBuilt) return;
    m_panelQuad->DrawWorld();
    m_knobQuad->DrawWorld();
}

}  // namespace VNT
