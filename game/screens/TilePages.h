#pragma once
// A paged list of tiles that clicks a tile only with a release following a press that reached the
// list: a press taken by a window above it (the black screen of a fade) or refused while its
// window was still showing, released once the list takes input again, clicks nothing.

#include <cstdint>

#include "gui/widgets/Pages.h"

class gcTilePages : public VCPages {
public:
    int32_t OnKeyDown(uint32_t key) override;
    int32_t OnKeyUp(uint32_t key) override;
    void OnDeactivate() override;

    // Forgets a press, so the next release clicks nothing; for a window that shows the list again.
    void Disarm() { m_pressed = false; }
    bool IsPressed() const { return m_pressed; }

private:
    bool m_pressed = false;
};
