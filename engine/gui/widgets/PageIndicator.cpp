/*
 * Draws one dot per page with a single sprite, choosing one of two frames per dot.
 */
#include "gui/widgets/PageIndicator.h"

#include <cmath>

#include "render/HotSpot.h"
#include "render/Sprite.h"

VCPageIndicator::VCPageIndicator() : m_sprite(new VNT::G_SPRITE()) {}

VCPageIndicator::VCPageIndicator(const std::string& file) : m_sprite(new VNT::G_SPRITE(file)) {}

VCPageIndicator::~VCPageIndicator() { delete m_sprite; }

void VCPageIndicator::SetFile(const std::string& name) { m_sprite->SetFile(name); }

void VCPageIndicator::Restore() {
    m_sprite->Restore();
    if (m_sprite->texture) m_sprite->SetWidth(float(m_sprite->texture->width / 2));
    m_sprite->SetHotSpot(HS_ML, 0.0f, 0.0f);
}

void VCPageIndicator::Release() { m_sprite->Release(); }

void VCPageIndicator::SetCurrent(int32_t page) {
    if (page >= 0) m_current = page;
}

void VCPageIndicator::Draw() {
    if (m_count < 2) return;
    VS_TRANSFORM3 world;
    m_transform.ComposeWorld(world);
    const float w = m_sprite->GetWidth();
    // Dots start count/2 widths left of the anchor: five 16-wide dots sit at -32, -16, 0, 16 and
    // 32.
    const float x0 = world.position.x - w * float(m_count / 2);
    for (int32_t i = 0; i < m_count; ++i) {
        m_sprite->SetGridFrame(2, 1, i == m_current ? 0 : 1);
        m_sprite->DrawAt(x0 + w * float(i), world.position.y, 0.0f, 1.0f, 1.0f);
    }
}
