/*
 * Implements the base of the HUD panels. Settings load each element's id and its rule map.
 * Counter-change events drive the rules that relabel, enable, disable, show or hide controls, and
 * a click runs every matching element's "action" through the replaceable services. The services
 * default to the game's command handler and store links, kept in one function-local static that
 * Reset restores. Controls are bound by id with a class check that reports a mismatch through the
 * message sink.
 */
#include "gameplay/HUD_Base.h"

#include <deque>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PlayerSolitaire.h"
#include "core/PropertyMap.h"
#include "core/StringUtils.h"
#include "data/Plist.h"
#include "gameplay/Gameplay.h"
#include "gameplay/HudWindows.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ProgressBar.h"
#include "model/GameEvents.h"
#include "platform/MessageSink.h"

// ---- services ----

namespace {

// A command is dropped when there is no game.
void SendToGame(void*, const std::string& command) {
    if (gcGame* game = gcGameGlobals::GetGame()) game->HandleCommand(command);
}

bool StoreLinkOfGame(void*, const std::string& link, std::string& text) {
    gcGame* game = gcGameGlobals::GetGame();
    // No game and no value for the link both give false, and text is left untouched.
    const VCPropertyValue* value = game ? game->GetStoreLinkValue(link) : nullptr;
    if (!value) return false;
    text = value->GetText();
    return true;
}

gcHudServices DefaultServices() {
    gcHudServices services;
    services.command = &SendToGame;
    services.storeLink = &StoreLinkOfGame;
    return services;
}

// This is an exact match against the '|'-separated pieces: "a|b" lists "b" but not "ab".
bool ListNames(const std::string& list, const char* name) {
    for (const std::string& piece : SplitString(list, '|'))
        if (piece == name) return true;
    return false;
}

}  // namespace

gcHudServices& gcHudServices::Current() {
    // The services are built once, on first use. Callers may replace fields through the returned
    // reference, and Reset puts the defaults back.
    static gcHudServices services = DefaultServices();
    return services;
}

void gcHudServices::Reset() { Current() = DefaultServices(); }

int32_t HudCounterValue(const std::string& name, const VCWindowManager* manager) {
    // The "player_" prefix sends the name to the current player's counters. Any other name is read
    // from the level values of the gameplay found for the manager.
    if (name.rfind("player_", 0) == 0) {
        const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
        return player ? player->GetCounters().GetInt(name.c_str()) : 0;
    }
    const gcGameplay* gameplay = HudGameplay(manager);
    return gameplay ? gameplay->GetLevelValues().GetInt(name.c_str()) : 0;
}

void SetLabelNumber(VNT::VC_GUI_WLABEL* label, int64_t value) {
    if (label) label->SetText(std::to_string(value));
}

// ---- construction ----

gcHUD_Base::gcHUD_Base() {
    // This subscribes ApplyCounterChange to EV_COUNTER_CHANGED. Without a global dispatcher the
    // panel receives no events.
    Listen<&gcHUD_Base::ApplyCounterChange>(EV_COUNTER_CHANGED, this);
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) events->AddListener(this);
}

gcHUD_Base::~gcHUD_Base() = default;

// ---- loading ----

void gcHUD_Base::LoadRules(const pugi::xml_node& settings) {
    // Clearing first makes a reload replace the element list instead of appending to it.
    m_elements.clear();
    for (pugi::xml_node child : settings.child("elements").children()) {
        if (child.type() != pugi::node_element) continue;
        Element element;
        // The element's attributes become its rule map, and the id selects its GUI control.
        element.id = child.attribute("id").as_int();
        element.rules.LoadXml(child);
        m_elements.push_back(std::move(element));
    }
    m_properties.LoadXml(settings.child("properties"));
}

void gcHUD_Base::OnLoadSettings(const pugi::xml_node& settings) {
    LoadRules(settings);
    const gcHudServices& services = gcHudServices::Current();
    for (const Element& element : m_elements) {
        const VCPropertyValue* link = element.rules.Find("link");
        // Store text is set only if the element has a link, a store service exists, its control is
        // on this panel, and the link names a store value.
        if (!link || !services.storeLink || !m_gui->FindById(element.id)) continue;
        std::string text;
        if (!services.storeLink(services.user, link->GetText(), text)) continue;
        if (VNT::VC_GUI_WLABEL* label = BindLabel(element.id)) label->SetText(text);
    }
}

// ---- rules ----

void gcHUD_Base::ApplyCounterChange(const char* name, const VNT::gPlist* counters) {
    if (!name || !counters) return;
    // The value of the changed counter drives disable, show and hide. Enable instead reads every
    // counter it lists.
    const int32_t changed = counters->GetInt(name);
    for (const Element& element : m_elements) {
        VNT::VC_GUI_OBJECT* control = m_gui->FindById(element.id);
        if (!control) continue;
        if (const VCPropertyValue* link = element.rules.Find("link")) {
            auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(control);
            // A link rewrites its label only when it names the changed counter, using that
            // counter's text form.
            if (label && link->GetText() == name) label->SetText(counters->Find(name).ToText());
        }
        if (const VCPropertyValue* enable = element.rules.Find("enable")) {
            const std::deque<std::string> names = SplitString(enable->GetText(), '|');
            bool listed = false;
            // An enable rule reacts only when the changed counter is one of its names. It then
            // enables the control only if every listed counter is above zero: "a|b" with a=2 and
            // b=0 disables it.
            for (const std::string& n : names) listed = listed || n == name;
            if (listed) {
                bool all = true;
                for (const std::string& n : names) all = all && HudCounterValue(n, m_manager) > 0;
                control->SetEnabled(all);
            }
        }
        if (const VCPropertyValue* disable = element.rules.Find("disable"))
            if (ListNames(disable->GetText(), name)) control->SetEnabled(changed == 0);
        if (const VCPropertyValue* show = element.rules.Find("show"))
            if (ListNames(show->GetText(), name)) control->SetVisible(changed != 0);
        if (const VCPropertyValue* hide = element.rules.Find("hide"))
            if (ListNames(hide->GetText(), name)) control->SetVisible(changed == 0);
    }
    // The subclass hook runs after all the rules, so it sees the controls already updated.
    OnCounterChanged(name, counters);
}

void gcHUD_Base::OnControlClick(int32_t controlId) {
    // Copies: a command may reload or delete panels.
    std::vector<std::string> actions;
    for (const Element& element : m_elements)
        if (element.id == controlId)
            if (const VCPropertyValue* action = element.rules.Find("action")) actions.push_back(action->GetText());
    // The services are copied as well, so a command that replaces them leaves this loop unchanged.
    const gcHudServices services = gcHudServices::Current();
    // Every element with the clicked id adds its action, and the actions run in element order.
    for (const std::string& action : actions)
        if (services.command) services.command(services.user, action);
}

// ---- binding ----

void gcHUD_Base::Report(const std::string& text) const {
    // The message names the window, so panels with the same control ids can be told apart.
    ShowMessage("Error", "HUD window \"" + m_name + "\": " + text);
}

void gcHUD_Base::ReportControl(int32_t id, const char* wanted) const {
    Report("control " + std::to_string(id) + " is not " + wanted + "; it is skipped.");
}

VNT::VC_GUI_WLABEL* gcHUD_Base::BindLabel(int32_t id, bool required) {
    VNT::VC_GUI_OBJECT* control = m_gui->FindById(id);
    auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(control);
    // With required false a caller can probe a control of uncertain class without a report.
    if (control && !label && required) ReportControl(id, "a label");
    return label;
}

VNT::VC_GUI_IMAGE* gcHUD_Base::BindImage(int32_t id, bool required) {
    VNT::VC_GUI_OBJECT* control = m_gui->FindById(id);
    auto* image = dynamic_cast<VNT::VC_GUI_IMAGE*>(control);
    if (control && !image && required) ReportControl(id, "an image");
    return image;
}

VNT::G_ANIMATION* gcHUD_Base::BindAnimation(int32_t id, bool required) {
    VNT::VC_GUI_IMAGE* image = BindImage(id, required);
    // The animation is taken from an image control, so a control of another class is reported as
    // "not an image".
    return image ? image->GetAnimation() : nullptr;
}

VNT::VC_GUI_PROGRESS_BAR* gcHUD_Base::BindProgressBar(int32_t id, bool required) {
    VNT::VC_GUI_OBJECT* control = m_gui->FindById(id);
    auto* bar = dynamic_cast<VNT::VC_GUI_PROGRESS_BAR*>(control);
    if (control && !bar && required) ReportControl(id, "a progress bar");
    return bar;
}
