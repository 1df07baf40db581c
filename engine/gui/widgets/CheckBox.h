#pragma once
// Check boxes: the five-frame box and the two-state switch whose knob slides across a panel.

#include <string>

#include "gui/animation/BotList.h"
#include "gui/widgets/GuiObject.h"

class VCHitArea;
class VCTexturedQuad;

namespace VNT {

class VC_GUI_CHECKBOX_INTERFACE : public VC_GUI_OBJECT {
public:
    using VC_GUI_OBJECT::VC_GUI_OBJECT;
    virtual bool IsChecked() const = 0;
    virtual void SetChecked(bool checked, bool immediate) = 0;
};

// Frames: 0 idle, 1 hover, 2 pressed (all unchecked), 3 the check mark drawn over 0, 1 or 2.
// Reacts to any key or button, not only the left button.
class VC_GUI_CHECKBOX5 : public VC_GUI_CHECKBOX_INTERFACE {
public:
    static constexpr int32_t kType = 2;
    enum State : int32_t { STATE_IDLE = 0, STATE_HOVER = 1, STATE_PRESSED = 2, STATE_CHECKED = 3 };

    VC_GUI_CHECKBOX5(int32_t id, std::string textureName);
    ~VC_GUI_CHECKBOX5() override;

    VS_GUI_EVENT* OnKeyUp() override;
    VS_GUI_EVENT* OnKeyDown() override;
    VS_GUI_EVENT* OnPointerMove() override;
    float GetWidth() const override;
    float GetHeight() const override;
    // Quad and hit-area size; kept until the first Restore when nothing is built yet.
    void SetSize(int32_t width, int32_t height) override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    bool IsChecked() const override { return m_state == STATE_CHECKED; }
    void SetChecked(bool checked, bool immediate = true) override;

    int32_t GetState() const { return m_state; }
    bool IsPressed() const { return m_pressed; }
    bool IsHoverWhileChecked() const { return m_hoverChecked; }
    VCHitArea* GetHitArea() const { return m_hitArea; }
    VCTexturedQuad* GetQuad() const { return m_quad; }

protected:
    void DrawWidget() override;

private:
    void CreateQuad(VS_TEXTUREINFO* texture);
    void ShowFrame(int32_t frame);

    bool m_hoverChecked = false;
    bool m_pressed = false;
    VCHitArea* m_hitArea = nullptr;
    std::string m_textureName;
    int32_t m_state = STATE_IDLE;
    VCTexturedQuad* m_quad = nullptr;
    bool m_spritesBuilt = false;
    bool m_sizeStored = false;
    int32_t m_storedWidth = 0;
    int32_t m_storedHeight = 0;
};

// A switch, checked when new. A press anywhere on the panel toggles it; the knob slides over
// 0.3 seconds, during which further toggles are ignored (the click is still reported).
class VC_GUI_CHECKBOX_IOS : public VC_GUI_CHECKBOX_INTERFACE {
public:
    static constexpr int32_t kType = 16;
    static constexpr float kMoveSeconds = 0.3f;

    VC_GUI_CHECKBOX_IOS(int32_t id, std::string panelTexture, std::string knobTexture);
    ~VC_GUI_CHECKBOX_IOS() override;

    VS_GUI_EVENT* Update() override;
    VS_GUI_EVENT* OnKeyDown() override;
    float GetWidth() const override;
    float GetHeight() const override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    bool IsChecked() const override { return m_checked; }
    // Before the first Restore the value is kept and the knob is placed there when it is built.
    void SetChecked(bool checked, bool immediate) override;

    bool IsReady() const { return m_ready; }
    VCHitArea* GetHitArea() const { return m_hitArea; }
    VS_TRANSFORM3* GetKnobTransform() { return &m_knobTransform; }
    VS_VECTOR3f GetCheckedPosition() const { return m_checkedPosition; }
    VS_VECTOR3f GetUncheckedPosition() const { return m_uncheckedPosition; }

protected:
    void DrawWidget() override;

private:
    void BuildSprites(VS_TEXTUREINFO* panel, VS_TEXTUREINFO* knob);
    static int32_t OnKnobMoved(void* self);

    VCHitArea* m_hitArea = nullptr;
    bool m_ready = true;
    bool m_checked = true;
    VS_VECTOR3f m_checkedPosition;
    VS_VECTOR3f m_uncheckedPosition;
    VCTexturedQuad* m_panelQuad = nullptr;
    VCTexturedQuad* m_knobQuad = nullptr;
    VS_TRANSFORM3 m_knobTransform;
    std::string m_panelTexture;
    std::string m_knobTexture;
    VCBotList m_bots;  // after the knob transform: its moves die first
    bool m_spritesBuilt = false;
};

}  // namespace VNT
