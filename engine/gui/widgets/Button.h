#pragma once
// A push button drawn from a five-frame strip: normal, hover, pressed, (unused), disabled.

#include <string>

#include "gui/widgets/GuiObject.h"

class VCTexturedQuad;

namespace VNT {

class VC_GUI_BUTTON5 : public VC_GUI_OBJECT {
public:
    static constexpr int32_t kType = 1;
    enum State : int32_t { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_PRESSED = 2, STATE_DISABLED = 4 };
    // Seconds between the hover re-checks that Update makes.
    static constexpr float kHoverInterval = 0.1f;

    VC_GUI_BUTTON5(int32_t id, std::string textureName);
    ~VC_GUI_BUTTON5() override;

    VS_GUI_EVENT* Update() override;
    VS_GUI_EVENT* OnKeyUp() override;
    VS_GUI_EVENT* OnKeyDown() override;
    VS_GUI_EVENT* OnPointerMove() override;
    float GetWidth() const override;
    float GetHeight() const override;
    // State 0 when enabled, 4 when not; then the base passes the flag down.
    void SetEnabled(bool flag) override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    // Only the shown state (4 or 0): the enabled flag is left as it is.
    void Disable() { SetState(STATE_DISABLED); }
    void Enable() { SetState(STATE_NORMAL); }
    void SetState(int32_t state);
    int32_t GetState() const { return m_state; }
    // The mouse lies strictly inside the shown frame; false before the first Restore.
    bool IsPointerInside() const;

    const std::string& GetTextureName() const { return m_textureName; }
    VCTexturedQuad* GetQuad() const { return m_quad; }
    void CollectTextures(std::vector<VS_TEXTUREINFO*>& out) override;

protected:
    void DrawWidget() override;

private:
    void CreateQuad(VS_TEXTUREINFO* texture);
    void ShowFrame();
    // Hover in or out; true when it set a kind.
    bool UpdateHover();

    int32_t m_state = STATE_NORMAL;
    VCTexturedQuad* m_quad = nullptr;
    std::string m_textureName;
    float m_hoverTimer = 0.0f;
};

}  // namespace VNT
