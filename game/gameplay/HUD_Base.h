#pragma once
// The base of every in-level panel: GUI elements tied to named counters by small rules ("link",
// "enable", "disable", "show", "hide", "action"), applied at every counter change; free settings
// for the subclasses; clicks sent to the game as command texts.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/PropertyMap.h"
#include "gui/windows/Window.h"

namespace VNT {
class gPlist;
class VC_GUI_WLABEL;
class VC_GUI_IMAGE;
class VC_GUI_PROGRESS_BAR;
class G_ANIMATION;
}  // namespace VNT

// Where the panels reach the game: commands of clicked elements and store values of "link"s.
// Defaults go to the game object; tests put recorders in their place.
struct gcHudServices {
    using CommandFunction = void (*)(void* user, const std::string& command);
    // The text of a store path ("store.<item>.<key>"), false when it names no store value.
    using StoreLinkFunction = bool (*)(void* user, const std::string& link, std::string& text);

    void* user = nullptr;
    CommandFunction command = nullptr;
    StoreLinkFunction storeLink = nullptr;

    static gcHudServices& Current();
    static void Reset();
};

class gcHUD_Base : public VCWindow, public VNT::gListener {
public:
    struct Element {
        int32_t id = 0;
        VCPropertyMap rules;
    };

    gcHUD_Base();
    ~gcHUD_Base() override;

    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnControlClick(int32_t controlId) override;
    // After the rules of a change ran; nothing in the base.
    virtual void OnCounterChanged(const char* /*name*/, const VNT::gPlist* /*counters*/) {}

    void ApplyCounterChange(const char* name, const VNT::gPlist* counters);

    const std::vector<Element>& GetElements() const { return m_elements; }
    const VCPropertyMap& GetProperties() const { return m_properties; }

protected:
    // Reads "elements" and "properties" alone.
    void LoadRules(const pugi::xml_node& settings);

    // Controls bound by id and class; a missing one is null, one of another class is reported
    // once through the message sink (window and id) and null.
    VNT::VC_GUI_WLABEL* BindLabel(int32_t id, bool required = true);
    VNT::G_ANIMATION* BindAnimation(int32_t id, bool required = true);
    VNT::VC_GUI_IMAGE* BindImage(int32_t id, bool required = true);
    VNT::VC_GUI_PROGRESS_BAR* BindProgressBar(int32_t id, bool required = true);
    void ReportControl(int32_t id, const char* wanted) const;
    // One message through the sink, naming this window.
    void Report(const std::string& text) const;

    std::vector<Element> m_elements;
    VCPropertyMap m_properties;
};

// Integer of a counter: player counters for "player_" names (0 without a current player), level
// values of the manager's gameplay otherwise.
int32_t HudCounterValue(const std::string& name, const VCWindowManager* manager);
// The control's label text in decimal.
void SetLabelNumber(VNT::VC_GUI_WLABEL* label, int64_t value);
