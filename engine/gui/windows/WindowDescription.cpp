// Reading a window description and the show/hide geometry that follows from it.
#include <cstring>
#include <string>

#include "core/Application.h"
#include "core/StringUtils.h"
#include "gui/animation/Bot.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/windows/Window.h"
#include "render/Sprite.h"

// Matching is exact and case-sensitive; any other text, including "SH_NONE" itself, gives SH_NONE.
int32_t ParseShowHideType(std::string_view text) {
    if (text == "SH_FADE") return SH_FADE;
    if (text == "SH_MOVE_UP") return SH_MOVE_UP;
    if (text == "SH_MOVE_DOWN") return SH_MOVE_DOWN;
    if (text == "SH_MOVE_LEFT") return SH_MOVE_LEFT;
    if (text == "SH_MOVE_RIGHT") return SH_MOVE_RIGHT;
    if (text == "SH_MOMENTAL") return SH_MOMENTAL;
    return SH_NONE;
}

// Only two names are matched; any other text falls to POS_FRACTIONS.
int32_t ParseWindowPositionMode(std::string_view text) {
    if (text == "POS_MIDDLE_SCREEN") return POS_MIDDLE_SCREEN;
    if (text == "POS_IN_PIX") return POS_IN_PIX;
    return POS_FRACTIONS;
}

namespace {

// Screen size the background is centred on.
void ScreenSize(float& width, float& height) {
    // 1024 by 768 is used when there is no application instance or it reports a size that is not
    // positive.
    width = 1024.0f;
    height = 768.0f;
    if (ApplicationInstance && ApplicationInstance->width > 0 && ApplicationInstance->height > 0) {
        width = float(ApplicationInstance->width);
        height = float(ApplicationInstance->height);
    }
}

// A zero reference gives 0 instead of dividing by zero. Example: 512 pixels over a reference of
// 1024 give 0.5.
float Fraction(float pixels, int reference) { return reference != 0 ? pixels / float(reference) : 0.0f; }

// The first child element with exactly this name.
pugi::xml_node ChildNamed(const pugi::xml_node& parent, const char* name) {
    // Only element nodes count, and names compare case-sensitively, which is why settings are
    // looked up under two spellings.
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(c.name(), name) == 0) return c;
    return pugi::xml_node();
}

// Open-start (entering) or close-end (leaving) fractions for an animation code.
void PlaceForSlide(VNT::VS_TRANSFORM3_AUTO& out, const VNT::VS_TRANSFORM3_AUTO& rest, int32_t type, bool entering) {
    // The start and end points mirror the rest fraction along the slide's axis. Example: a rest y
    // of 0.5 with SH_MOVE_DOWN enters from -0.5 and leaves to 1.5; with SH_MOVE_UP it enters from
    // 1.5 and leaves to -0.5.
    const float fx = rest.autoX, fy = rest.autoY;
    out = rest;
    switch (type) {
        case SH_MOVE_UP:
            out.SetAuto(fx, entering ? 3.0f * fy : -fy);
            break;
        case SH_MOVE_DOWN:
            out.SetAuto(fx, entering ? -fy : 3.0f * fy);
            break;
        case SH_MOVE_LEFT:
            out.SetAuto(entering ? 3.0f * fx : -fx, fy);
            break;
        case SH_MOVE_RIGHT:
            out.SetAuto(entering ? -fx : 3.0f * fx, fy);
            break;
        default:
            break;  // no movement: a copy of the rest transform
    }
}

}  // namespace

void VCWindow::LoadXml(const pugi::xml_node& window) {
    // Reading must come first, because ComputeShowHidePositions uses the types and the rest
    // position just read.
    LoadWindowXml(window);
    ComputeShowHidePositions();
}

void VCWindow::LoadWindowXml(const pugi::xml_node& window) {
    if (pugi::xml_attribute a = window.attribute("_name")) m_name = a.value();
    if (pugi::xml_attribute a = window.attribute("_typeOpen")) m_showType = ParseShowHideType(a.value());
    if (pugi::xml_attribute a = window.attribute("_typeClose")) m_hideType = ParseShowHideType(a.value());
    if (pugi::xml_attribute a = window.attribute("_typePos")) m_positionMode = ParseWindowPositionMode(a.value());
    // _timeShow sets both times, so a _timeHide that follows overrides only the hide. Each time is
    // ignored when its type is SH_NONE. Example: _timeShow 0.3 alone gives 0.3 for both.
    if (GuiXmlHas(window, "_timeShow") && m_showType != SH_NONE) {
        m_timeShow = GuiXmlFloat(window, "_timeShow");
        m_timeHide = m_timeShow;
    }
    if (GuiXmlHas(window, "_timeHide") && m_hideType != SH_NONE) m_timeHide = GuiXmlFloat(window, "_timeHide");
    if (GuiXmlHas(window, "_delayHide")) m_delayHide = GuiXmlFloat(window, "_delayHide");
    if (GuiXmlHas(window, "_delayShow")) m_delayShow = GuiXmlFloat(window, "_delayShow");
    if (GuiXmlHas(window, "_modal")) m_modal = GuiXmlBool(window, "_modal");
    if (GuiXmlHas(window, "layer")) m_layer = GuiXmlUnsigned(window, "layer");
    // _layer is read after layer, so it wins when both are present.
    if (GuiXmlHas(window, "_layer")) m_layer = GuiXmlUnsigned(window, "_layer");
    // In POS_MIDDLE_SCREEN mode the position is parsed but not stored, since
    // ComputeShowHidePositions centres the window anyway.
    if (GuiXmlHas(window, "_position")) {
        VS_POINTf point;
        point.Parse(window.attribute("_position").value());
        if (m_positionMode == POS_IN_PIX) {
            // Example: point 256, 192 with references 1024 by 768 gives fractions 0.25, 0.25.
            m_rest.SetPosition(point.x, point.y, 0.0f);
            // The slides work on fractions: keep the ones this pixel position stands for.
            m_rest.autoX = Fraction(point.x, VNT::VS_TRANSFORM3_AUTO::ReferenceWidth());
            m_rest.autoY = Fraction(point.y, VNT::VS_TRANSFORM3_AUTO::ReferenceHeight());
        } else if (m_positionMode == POS_FRACTIONS) {
            m_rest.SetAuto(point.x, point.y);
        }
    }

    // The subclass hook sees the parsed attributes but runs before the GUI, background, bots and
    // sounds are loaded.
    OnLoadXml(window);

    if (pugi::xml_node gui = ChildNamed(window, "GUI")) {
        // The running description bots aim at the widgets about to be replaced.
        m_xmlBots.Clear();
        m_gui->LoadXml(gui);
        OnGuiLoaded(gui);
    }
    // Each section is optional. Bot descriptions keep accumulating across repeated loads, and
    // sound ids overwrite earlier ones, since neither list is cleared here.
    if (pugi::xml_node background = ChildNamed(window, "background")) LoadBackgroundXml(background);
    if (pugi::xml_node bots = ChildNamed(window, "bots")) LoadBotsXml(bots);
    if (pugi::xml_node sounds = ChildNamed(window, "sounds")) LoadSoundsXml(sounds);
    pugi::xml_node settings = ChildNamed(window, "settings");
    // The uppercase spelling is tried only when the lowercase one is missing.
    if (!settings) settings = ChildNamed(window, "SETTINGS");
    if (settings) OnLoadSettings(settings);
}

void VCWindow::LoadBackgroundXml(const pugi::xml_node& background) {
    if (!background) return;
    DropBackgroundBots();
    delete m_background;
    m_background = new VNT::G_SPRITE(std::string(background.text().get()));
    // Both colours are reset first, so a missing attribute cannot keep a colour from an earlier
    // description.
    m_backgroundStartColor = VS_COLOR();
    m_backgroundEndColor = VS_COLOR();
    if (pugi::xml_attribute a = background.attribute("START_COLOR")) m_backgroundStartColor.Parse(a.value());
    if (pugi::xml_attribute a = background.attribute("END_COLOR")) m_backgroundEndColor.Parse(a.value());
    if (pugi::xml_attribute a = background.attribute("SIZE")) {
        VS_POINTf size;
        if (size.Parse(a.value())) m_background->SetSize(size);
    }
    // The sprite starts at the start colour; AddTransitionBots sets the from-colour again on each
    // transition.
    m_background->SetColor(m_backgroundStartColor.ToARGB());
    float width = 0.0f, height = 0.0f;
    ScreenSize(width, height);
    // The sprite is centred on the screen. Example: 1280 by 720 places it at 640, 360.
    m_background->SetPosition(width * 0.5f, height * 0.5f, 0.0f);
    m_background->SetHotSpot(4);
}

void VCWindow::LoadBotsXml(const pugi::xml_node& bots) {
    // Each element child becomes one property map. The maps are only stored here; StartXmlBots
    // turns them into bots on every show.
    for (pugi::xml_node c = bots.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        VCPropertyMap description;
        description.LoadXml(c);
        m_botDescriptions.push_back(std::move(description));
    }
}

void VCWindow::LoadSoundsXml(const pugi::xml_node& sounds) {
    pugi::xml_node item = ChildNamed(sounds, "item");
    for (; item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element) continue;
        // An item without an id is stored under 0, and a repeated id keeps the last sound read.
        m_controlSounds[item.attribute("id").as_int(0)] = item.attribute("sound").value();
    }
}

void VCWindow::ComputeShowHidePositions() {
    // Middle-screen mode always rests at 0.5, 0.5, whatever position was read.
    if (m_positionMode == POS_MIDDLE_SCREEN) m_rest.SetAuto(0.5f, 0.5f);
    PlaceForSlide(m_openStart, m_rest, m_showType, true);
    PlaceForSlide(m_closeEnd, m_rest, m_hideType, false);
    // The live transform starts at the open-start point, so the first show slides in from there.
    m_liveTransform->SetAuto(m_openStart.autoX, m_openStart.autoY);
}

void VCWindow::StartXmlBots() {
    // Clearing first drops the bots of an earlier show, so showing again restarts them instead of
    // doubling them.
    m_xmlBots.Clear();
    for (const VCPropertyMap& d : m_botDescriptions) {
        const std::string& type = d.Get("type").GetText();
        const std::string& gui = d.Get("gui").GetText();
        if (gui.empty()) continue;  // every bot names its widget
        // move, move_loop and animation aim at one widget whose id is the gui text read as an
        // integer. show and hide take a '|'-separated list, so "3|7" makes one bot for each of
        // widgets 3 and 7 that exists.
        if (type == "move" || type == "move_loop" || type == "animation") {
            // A bot naming a widget the window lacks is skipped.
            VNT::VC_GUI_OBJECT* widget = m_gui->FindById(StringToInt(gui));
            if (!widget) continue;
            if (type == "move") {
                m_xmlBots.Add(CreateBotMove(d, widget->GetTransform()));
            } else if (type == "move_loop") {
                m_xmlBots.Add(CreateBotMoveLoop(d, widget->GetTransform()));
            } else if (auto* image = dynamic_cast<VNT::VC_GUI_IMAGE*>(widget)) {
                if (image->GetAnimation()) m_xmlBots.Add(CreateBotAnimation(d, image->GetAnimation()));
            }
        } else if (type == "show" || type == "hide") {
            for (const std::string& id : SplitString(gui, '|')) {
                VNT::VC_GUI_OBJECT* widget = m_gui->FindById(StringToInt(id));
                if (!widget) continue;
                m_xmlBots.Add(type == "show" ? CreateBotGuiShow(d, widget) : CreateBotGuiHide(d, widget));
            }
        }
    }
}
