#pragma once
// A sprite-sheet animation on the widget's transform.

#include <string>

#include <pugixml.hpp>

#include "gui/widgets/GuiObject.h"
#include "render/Animation.h"

namespace VNT {

class VC_GUI_IMAGE : public VC_GUI_OBJECT {
public:
    static constexpr int32_t kType = 9;

    // Id from "ID", the animation from the sprite and animation keys of the same element, and
    // the hot spot from the "HOT_SPOT" attribute ("HS_UL" ... "HS_DR") when present.
    explicit VC_GUI_IMAGE(const pugi::xml_node& element);
    ~VC_GUI_IMAGE() override;

    // One frame step of the animation; reports nothing.
    VS_GUI_EVENT* Update() override;
    // Report the record whenever its owner left a kind in it.
    VS_GUI_EVENT* OnKeyDown() override { return GetArmedEvent(); }
    VS_GUI_EVENT* OnKeyUp() override { return GetArmedEvent(); }
    float GetWidth() const override { return m_animation->GetWidth(); }
    float GetHeight() const override { return m_animation->GetHeight(); }
    VS_TEXTUREINFO* GetTexture() override { return m_animation->texture; }
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override { m_animation->SetAlpha(alpha); }

    VS_GUI_EVENT* GetArmedEvent() { return m_event.kind != GUI_EVENT_NONE ? &m_event : nullptr; }
    const std::string& GetFileName() const { return m_animation->GetFileName(); }
    void SetFile(const std::string& name) { m_animation->SetFile(name); }
    G_ANIMATION* GetAnimation() const { return m_animation; }

protected:
    void DrawWidget() override { m_animation->Draw(); }

private:
    G_ANIMATION* m_animation;
};

}  // namespace VNT
