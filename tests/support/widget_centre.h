// Where the pointer clicks a widget: the centre of the screen points that the pointer's own hit
// test maps inside the widget's box.
#pragma once

#include "gui/widgets/GuiObject.h"

namespace testsupport {

// Scans a screen of the given size every third pixel; false when the widget has no box or no
// point of the screen falls inside it.
inline bool WidgetCentre(const VNT::VC_GUI_OBJECT* widget, int screenWidth, int screenHeight, int& x, int& y) {
    if (!widget || !widget->GetTransform()) return false;
    const float w = widget->GetWidth(), h = widget->GetHeight();
    if (w <= 0.0f || h <= 0.0f) return false;
    long sumX = 0, sumY = 0, hits = 0;
    for (int py = 1; py < screenHeight; py += 3) {
        for (int px = 1; px < screenWidth; px += 3) {
            float lx = float(px), ly = float(py);
            widget->GetTransform()->WorldToLocal(lx, ly);
            if (lx > 0.0f && lx < w && ly > 0.0f && ly < h) {
                sumX += px;
                sumY += py;
                ++hits;
            }
        }
    }
    if (hits == 0) return false;
    x = int(sumX / hits);
    y = int(sumY / hits);
    return true;
}

}  // namespace testsupport
