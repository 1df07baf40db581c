/*
 * Lets a release of key 1 or 2 through to the paged list only after a press of either reached it;
 * every other key passes straight through.
 */
#include "screens/TilePages.h"

namespace {
bool IsPointerKey(uint32_t key) { return key == 1 || key == 2; }
}  // namespace

int32_t gcTilePages::OnKeyDown(uint32_t key) {
    if (IsPointerKey(key)) m_pressed = true;
    return VCPages::OnKeyDown(key);
}

int32_t gcTilePages::OnKeyUp(uint32_t key) {
    if (!IsPointerKey(key)) return VCPages::OnKeyUp(key);
    const bool pressed = m_pressed;
    m_pressed = false;
    return pressed ? VCPages::OnKeyUp(key) : 0;
}

void gcTilePages::OnDeactivate() {
    m_pressed = false;
    VCPages::OnDeactivate();
}
