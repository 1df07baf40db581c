#include "gui/widgets/ProgressBar.h"

#include "core/Callback.h"
#include "gui/widgets/GuiXml.h"
#include "render/HotSpot.h"

namespace VNT {

void VC_BASEPROGRESS::SetValue(float percent) {
    m_fraction = ClampFloat(percent / 100.0f, 0.0f, 1.0f);
    m_full = m_fraction >= 1.0f;
    m_level = m_minimum + (m_maximum - m_minimum) * m_fraction;
    Redraw();
}

VC_GUI_PROGRESS_BAR::VC_GUI_PROGRESS_BAR() : VC_BASEPROGRESS(-1) {
    m_type = kType;
    m_background.AdoptTransform(m_transform);
    m_fill.AdoptTransform(m_transform);
}

VC_GUI_PROGRESS_BAR::~VC_GUI_PROGRESS_BAR() { delete m_fullCallback; }

bool VC_GUI_PROGRESS_BAR::LoadXml(const pugi::xml_node& element) {
    if (!GuiXmlHas(element, "ID")) return false;
    m_event.id = GuiXmlInt(element, "ID");
    m_background.LoadXml(element);
    m_fill.LoadXml(element);
    return true;
}

void VC_GUI_PROGRESS_BAR::SetFullCallback(VCCallback* callback) { VCCallback::Assign(m_fullCallback, callback); }

void VC_GUI_PROGRESS_BAR::Restore() {
    m_background.Restore();
    m_fill.Restore();
    if (m_size.x == -1.0f && m_size.y == -1.0f) {
        // The texture holds the empty bar and the fill side by side.
        const VS_POINTf s = m_background.GetSize();
        m_size = VS_POINTf(float(int(s.x) / 2), s.y);
    }
    m_background.SetSize(m_size);
    m_background.SetGridFrame(2, 1, 0);
    Redraw();
}

void VC_GUI_PROGRESS_BAR::Release() {
    m_background.Release();
    m_fill.Release();
}

void VC_GUI_PROGRESS_BAR::SetAlpha(float alpha) {
    m_background.SetAlpha(alpha);
    m_fill.SetAlpha(alpha);
}

void VC_GUI_PROGRESS_BAR::Redraw() {
    // Before the first Restore the size is unknown: only the value is kept (Restore redraws).
    if (m_size.x >= 0.0f && m_size.y >= 0.0f) {
        const float w = m_size.x, h = m_size.y, f = m_fraction;
        m_fill.SetSizeWH(w * f, h);
        m_fill.SetTexel(0.5f, 0.0f, 0.5f + 0.5f * f, 1.0f);
        // The pivot is the centre of the whole bar, so the fill starts at its left edge.
        m_fill.SetHotSpot(HS_ML, w * 0.5f, 0.0f);
    }
    if (!m_full) {
        m_armed = true;
    } else if (m_armed) {
        m_armed = false;
        VCCallback::Invoke(m_fullCallback, this);
    }
}

void VC_GUI_PROGRESS_BAR::DrawWidget() {
    m_background.Draw();
    m_fill.Draw();
}

}  // namespace VNT
