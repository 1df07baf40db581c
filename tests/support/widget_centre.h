// Where the pointer clicks a widget: the centre of the screen points that the pointer's own hit
// test maps inside the widget's box.
#pragma once

#include <algorithm>

#include "gui/widgets/GuiObject.h"

namespace testsupport {

// The screen points, every third pixel, that fall inside the widget's box: their sum, their
// bounds and how many there are.
struct WidgetHits {
    long sumX = 0, sumY = 0, count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
};

// Scans for the points the transform maps inside the local box (left, top)-(right, bottom).
inline WidgetHits ScanBox(const VS_TRANSFORM3* transform, float left, float top, float right, float bottom,
                          int screenWidth, int screenHeight) {
    WidgetHits hits;
    if (!transform || right <= left || bottom <= top) return hits;
    for (int py = 1; py < screenHeight; py += 3) {
        for (int px = 1; px < screenWidth; px += 3) {
            float lx = float(px), ly = float(py);
            transform->WorldToLocal(lx, ly);
            if (lx > left && lx < right && ly > top && ly < bottom) {
                if (hits.count == 0) {
                    hits.left = hits.right = px;
                    hits.top = hits.bottom = py;
                }
                hits.left = std::min(hits.left, px);
                hits.right = std::max(hits.right, px);
                hits.top = std::min(hits.top, py);
                hits.bottom = std::max(hits.bottom, py);
                hits.sumX += px;
                hits.sumY += py;
                ++hits.count;
            }
        }
    }
    return hits;
}

inline WidgetHits ScanWidget(const VNT::VC_GUI_OBJECT* widget, int screenWidth, int screenHeight) {
    if (!widget) return {};
    return ScanBox(widget->GetTransform(), 0.0f, 0.0f, widget->GetWidth(), widget->GetHeight(), screenWidth,
                   screenHeight);
}

// Scans a screen of the given size every third pixel; false when the widget has no box or no
// point of the screen falls inside it.
inline bool WidgetCentre(const VNT::VC_GUI_OBJECT* widget, int screenWidth, int screenHeight, int& x, int& y) {
    const WidgetHits hits = ScanWidget(widget, screenWidth, screenHeight);
    if (hits.count == 0) return false;
    x = int(hits.sumX / hits.count);
    y = int(hits.sumY / hits.count);
    return true;
}

}  // namespace testsupport
