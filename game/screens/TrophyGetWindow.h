#pragma once
// "trophy_get": announces an earned trophy (picture, name, description, bonus) and pauses the
// level while it is up. Trophies queued before it shows are announced newest first, one per show.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/Window.h"

namespace VNT {
class G_TROPHY;
class VC_GUI_IMAGE;
class VC_GUI_WLABEL;
}  // namespace VNT

class gcWindow_TrophyGet : public VCWindow {
public:
    static constexpr const char* kTypeName = "SG_WINDOW_TROPHY_GET";
    static constexpr const char* kWindowName = "trophy_get";

    // Null is ignored.
    void QueueTrophy(VNT::G_TROPHY* trophy);
    const std::vector<VNT::G_TROPHY*>& GetQueue() const { return m_queue; }

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnShowBegin() override;
    void OnHidden() override;
    void OnControlClick(int32_t controlId) override;

private:
    std::u16string m_valueTemplate;
    VNT::VC_GUI_IMAGE* m_icon = nullptr;
    VNT::VC_GUI_WLABEL* m_nameLabel = nullptr;
    VNT::VC_GUI_WLABEL* m_descLabel = nullptr;
    VNT::VC_GUI_WLABEL* m_valueLabel = nullptr;
    std::vector<VNT::G_TROPHY*> m_queue;
};
