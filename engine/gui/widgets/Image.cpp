/*
 * Image widget owning a G_ANIMATION that shares the widget's transform. Update advances frames,
 * and Restore and Release forward resource lifetime, with Restore re-applying the widget's stored
 * alpha.
 */
#include "gui/widgets/Image.h"

#include "gui/widgets/GuiXml.h"
#include "render/HotSpot.h"

namespace VNT {

VC_GUI_IMAGE::VC_GUI_IMAGE(const pugi::xml_node& element)
    : VC_GUI_OBJECT(GuiXmlInt(element, "ID")), m_animation(new G_ANIMATION()) {
    m_type = kType;
    m_animation->AdoptTransform(m_transform);
    m_animation->LoadXml(element);
    if (pugi::xml_attribute hs = element.attribute("HOT_SPOT")) m_animation->SetHotSpot(ParseHotSpot(hs.value()), 0, 0);
}

VC_GUI_IMAGE::~VC_GUI_IMAGE() { delete m_animation; }

VS_GUI_EVENT* VC_GUI_IMAGE::Update() {
    m_animation->Tick();
    return nullptr;
}

void VC_GUI_IMAGE::Restore() {
    m_animation->Restore();
    m_animation->SetAlpha(m_alpha);
}

void VC_GUI_IMAGE::Release() { m_animation->Release(); }

}  // namespace VNT
