/*
 * Options window that edits the current player's settings live. OnShowBegin takes the current
 * player and copies it and the screen mode for Cancel. It then puts their values into the sliders,
 * the checkboxes and the two checkbox grids for faces and backs. Each later change is applied at
 * once and posted as an option event; OK saves, and Cancel writes the copy back. Help and credits
 * hide this window, show the child, and register a hidden-stage handler that reopens the options
 * once. m_onClosed is a stack of callbacks, and each hide pops one.
 */
#include "screens/OptionsWindow.h"

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/OptionsListener.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "core/EventDispatcher.h"
#include "core/PlatformWindow.h"
#include "core/StringUtils.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Slider.h"
#include "gui/windows/WindowManager.h"

namespace {

// Player counters holding the chosen face and back indexes; the grids write them and Cancel
// restores them.
constexpr const char* kFacesCounter = "player_faces_id";
constexpr const char* kBackCounter = "player_back_id";

// At once, so the handlers read the player as it is now.
void FireOption(int32_t id) {
    // Without a dispatcher the change is still made, but no event is posted.
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) events->Post(id, false);
}

VNT::VC_GUI_SIMPLE_SLIDER* SliderOf(VCGuiRoot* gui, int32_t id) {
    // Returns null when the id names no slider; gui must not be null.
    return dynamic_cast<VNT::VC_GUI_SIMPLE_SLIDER*>(gui->FindById(id));
}

VNT::VC_GUI_CHECKBOX5* CheckboxOf(VCGuiRoot* gui, int32_t id) {
    return dynamic_cast<VNT::VC_GUI_CHECKBOX5*>(gui->FindById(id));
}

// A "gPages" element naming its file.
bool IsPagesElement(const pugi::xml_node& node) {
    // Used so the backs grid is accepted only as a "gPages" element that names a file.
    return node.type() == pugi::node_element && std::string_view(node.name()) == "gPages" && node.attribute("file");
}

}  // namespace

// ---------------------------------------------------------------- grid item

gOptionsPagesItem::gOptionsPagesItem(const pugi::xml_node& element, int32_t index)
    : VCPagesItem(element, index, nullptr) {
    const pugi::xml_attribute texture = element.attribute("checkbox");
    // An item without a "checkbox" attribute has no widget: it measures 0 by 0, draws nothing and
    // ignores input.
    if (!texture) return;
    m_checkbox = std::make_unique<VNT::VC_GUI_CHECKBOX5>(index, texture.value());
    // The checkbox takes the item index as its id and moves with the item through the parent
    // transform.
    m_checkbox->GetTransform()->parent = &m_transform;
}

gOptionsPagesItem::~gOptionsPagesItem() = default;

int32_t gOptionsPagesItem::Message(int32_t id, float x, float y, float z, void* data) {
    // The grid sizes each item by its checkbox.
    if (id == VNT::MSG_WIDTH) return m_checkbox ? int32_t(m_checkbox->GetWidth()) : 0;
    if (id == VNT::MSG_HEIGHT) return m_checkbox ? int32_t(m_checkbox->GetHeight()) : 0;
    return VCPagesItem::Message(id, x, y, z, data);
}

void gOptionsPagesItem::OnActivate() {
    if (m_checkbox) m_checkbox->RestoreTree();
}

void gOptionsPagesItem::OnDeactivate() {
    if (m_checkbox) m_checkbox->ReleaseTree();
}

void gOptionsPagesItem::Draw() {
    if (m_checkbox) m_checkbox->DrawTree();
}

void gOptionsPagesItem::Update() {
    if (m_checkbox) m_checkbox->DispatchUpdate();
}

int32_t gOptionsPagesItem::OnKeyUp() {
    if (!m_checkbox) return 0;
    const VS_GUI_EVENT* event = m_checkbox->DispatchKeyUp();
    // Only a click returns the stop result; any other release returns 0.
    return event && event->kind == GUI_EVENT_CLICK ? VNT::MSG_RESULT_STOP : 0;
}

int32_t gOptionsPagesItem::OnKeyDown() {
    if (m_checkbox) m_checkbox->DispatchKeyDown();
    return 0;
}

int32_t gOptionsPagesItem::OnPointerMove() {
    if (m_checkbox) m_checkbox->DispatchPointerMove();
    return 0;
}

// ---------------------------------------------------------------- grid

void gOptionsPages::Draw() {
    for (VCPagesItem* item : m_items) item->Draw();
}

VCPagesItem* gOptionsPages::CreateItem(const pugi::xml_node& element, int32_t index) {
    return new gOptionsPagesItem(element, index);
}

void gOptionsPages::Check(gOptionsPagesItem* item) {
    // Radio behaviour: every box is unchecked and then the chosen one is checked; the static_cast
    // relies on CreateItem having made every item.
    for (VCPagesItem* each : m_items)
        if (auto* box = static_cast<gOptionsPagesItem*>(each)->GetCheckbox()) box->SetChecked(false);
    if (VNT::VC_GUI_CHECKBOX5* box = item->GetCheckbox()) box->SetChecked(true);
    // An item without a checkbox can still be the selection, with no box checked.
    m_selected = item;
}

void gOptionsPages::OnItemClicked(VCPagesItem* item) {
    if (auto* choice = dynamic_cast<gOptionsPagesItem*>(item)) Check(choice);
}

int32_t gOptionsPages::SelectedIndex() const { return m_selected ? m_selected->GetIndex() : kNoSelection; }

void gOptionsPages::SelectByIndex(int32_t index) {
    // An index outside the item count leaves the selection unchanged; for example, a stored face
    // id of 7 with 5 items.
    if (index < 0 || size_t(index) >= m_items.size()) return;
    for (VCPagesItem* item : m_items) {
        // Matched by the item's own index, not by its position in the list.
        if (item->GetIndex() != index) continue;
        Check(static_cast<gOptionsPagesItem*>(item));
        return;
    }
}

// ---------------------------------------------------------------- window

SG_WINDOW_OPTIONS::SG_WINDOW_OPTIONS() = default;

SG_WINDOW_OPTIONS::~SG_WINDOW_OPTIONS() = default;

std::unique_ptr<gOptionsPages> SG_WINDOW_OPTIONS::LoadPages(const pugi::xml_node& element) {
    auto pages = std::make_unique<gOptionsPages>();
    pages->LoadFile(element.attribute("file").value());
    pages->SetParentTransform(m_liveTransform);
    const pugi::xml_attribute x = element.attribute("pos_x"), y = element.attribute("pos_y");
    // Both pos_x and pos_y are needed to move the grid; otherwise no position is set here.
    if (x && y) pages->SetPagesPosition(float(StringToInt(x.value())), float(StringToInt(y.value())));
    // Item 0 stays chosen until a player's setting replaces it.
    pages->SelectByIndex(0);
    return pages;
}

void SG_WINDOW_OPTIONS::OnLoadXml(const pugi::xml_node& window) {
    pugi::xml_node faces = window.child("gPages");
    while (faces && !faces.attribute("file")) faces = faces.next_sibling("gPages");
    if (!faces) return;
    m_faces = LoadPages(faces);
    pugi::xml_node next = faces.next_sibling();
    while (next && next.type() != pugi::node_element) next = next.next_sibling();
    // The backs grid exists only if the next element after it is such an element; text or comment
    // nodes in between are skipped.
    if (IsPagesElement(next)) m_backs = LoadPages(next);
}

void SG_WINDOW_OPTIONS::OnGuiLoaded(const pugi::xml_node&) {
    // Defaults shown until OnShowBegin puts in a player's values.
    for (int32_t id : {ID_SOUNDS, ID_MUSIC})
        if (VNT::VC_GUI_SIMPLE_SLIDER* slider = SliderOf(m_gui, id)) slider->SetValue(0.5f);
    if (VNT::VC_GUI_CHECKBOX5* box = CheckboxOf(m_gui, ID_FULLSCREEN)) box->SetChecked(false);
    if (VNT::VC_GUI_CHECKBOX5* box = CheckboxOf(m_gui, ID_GAME_CURSOR)) box->SetChecked(true);
}

void SG_WINDOW_OPTIONS::OnShowBegin() {
    // The window shows the current player's options, and Cancel puts back what it shows now.
    const gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    m_player = players ? players->GetCurrentPlayer() : nullptr;
    if (!m_player) return;
    // RestorePlayerSettings reads the cursor, volumes and counters back from this copy.
    m_savedPlayer = std::make_unique<gPlayer_Solitaire>(*m_player);
    m_savedFullscreen = gcGameGlobals::IsFullscreen();
    if (VNT::VC_GUI_SIMPLE_SLIDER* slider = SliderOf(m_gui, ID_MUSIC)) slider->SetValue(m_player->GetMusicVolume());
    if (VNT::VC_GUI_SIMPLE_SLIDER* slider = SliderOf(m_gui, ID_SOUNDS)) slider->SetValue(m_player->GetSoundVolume());
    // The grids check the player's stored indexes; an out-of-range index keeps the previous
    // choice.
    if (m_faces) m_faces->SelectByIndex(m_player->GetFacesId());
    if (m_backs) m_backs->SelectByIndex(m_player->GetBackId());
    // Where advertising runs (touch platforms) there is no cursor or screen mode to show.
    if (gcGameGlobals::AdsAvailable()) return;
    if (VNT::VC_GUI_CHECKBOX5* box = CheckboxOf(m_gui, ID_GAME_CURSOR)) box->SetChecked(m_player->UsesGameCursor());
    ApplyScreenModeRule();
}

void SG_WINDOW_OPTIONS::ApplyScreenModeRule() {
    VNT::VC_GUI_CHECKBOX5* box = CheckboxOf(m_gui, ID_FULLSCREEN);
    const VS_POINTi desktop = GetScreenSize();
    // A desktop under 1024 by 768 in either dimension, such as 1280 by 720, hides and disables the
    // fullscreen box and its caption.
    if (desktop.x < 1024 || desktop.y < 768) {
        if (VNT::VC_GUI_OBJECT* caption = m_gui->FindById(ID_FULLSCREEN_CAPTION)) caption->SetVisible(false);
        if (box) {
            box->SetEnabled(false);
            box->SetVisible(false);
        }
        return;
    }
    // Otherwise the box shows the current screen mode.
    if (box) box->SetChecked(gcGameGlobals::IsFullscreen());
}

void SG_WINDOW_OPTIONS::OnHidden() {
    if (m_onClosed.empty()) return;
    // Each hide pops one entry, newest first, and calls it with its user pointer when it has a
    // function.
    const auto [user, function] = m_onClosed.back();
    m_onClosed.pop_back();
    if (function) function(user);
}

void SG_WINDOW_OPTIONS::OnActivated() {
    // The grids' textures follow the window's activation.
    for (gOptionsPages* pages : {m_faces.get(), m_backs.get()})
        if (pages) pages->OnActivate();
}

void SG_WINDOW_OPTIONS::OnDeactivated() {
    for (gOptionsPages* pages : {m_faces.get(), m_backs.get()})
        if (pages) pages->OnDeactivate();
}

void SG_WINDOW_OPTIONS::Draw() {
    VCWindow::Draw();
    // The grids are drawn over the window's own GUI.
    if (m_faces) m_faces->Draw();
    if (m_backs) m_backs->Draw();
}

// ---------------------------------------------------------------- input

VS_KEY_RESULT SG_WINDOW_OPTIONS::OnKeyDown(uint32_t key) {
    const VS_KEY_RESULT own = VCWindow::OnKeyDown(key);
    // While animating or locked, the base class's answer stands and the grids see nothing.
    if (m_animating || m_inputLocked) return own;
    if (!m_faces) return VS_KEY_RESULT::None();
    // A nonzero answer from a grid makes the press refused; the faces grid is asked before the
    // backs grid.
    if (m_faces->OnKeyDown(key) != 0) return VS_KEY_RESULT::Refused();
    if (m_backs && m_backs->OnKeyDown(key) != 0) return VS_KEY_RESULT::Refused();
    return VS_KEY_RESULT::None();
}

VS_KEY_RESULT SG_WINDOW_OPTIONS::OnKeyUp(uint32_t key) {
    // The base result is not used.
    VCWindow::OnKeyUp(key);
    if (m_animating || m_inputLocked) return VS_KEY_RESULT::None();
    // Only one grid handles a release: when the faces grid takes it, the backs grid is not asked.
    if (m_faces && m_faces->OnKeyUp(key) != 0) {
        if (m_player) {
            m_player->SetCounter(kFacesCounter, m_faces->SelectedIndex());
            // Only faces reload a texture; backs only store the index and post the event.
            m_player->LoadFacesTexture();
            FireOption(gOptionsListener::kEventCardFaces);
        }
    } else if (m_backs && m_backs->OnKeyUp(key) != 0) {
        if (m_player) {
            m_player->SetCounter(kBackCounter, m_backs->SelectedIndex());
            FireOption(gOptionsListener::kEventCardBack);
        }
    }
    return VS_KEY_RESULT::None();
}

VS_GUI_EVENT* SG_WINDOW_OPTIONS::OnPointerMove() {
    const VS_GUI_EVENT* event = VCWindow::OnPointerMove();
    // Dragging a slider changes the volume on every move, before any click.
    if (event && event->kind != GUI_EVENT_NONE && m_player) {
        if (event->id == ID_SOUNDS) {
            if (VNT::VC_GUI_SIMPLE_SLIDER* slider = SliderOf(m_gui, ID_SOUNDS)) {
                m_player->SetSoundVolume(slider->value);
                FireOption(gOptionsListener::kEventSounds);
            }
        } else if (event->id == ID_MUSIC) {
            if (VNT::VC_GUI_SIMPLE_SLIDER* slider = SliderOf(m_gui, ID_MUSIC)) {
                m_player->SetMusicVolume(slider->value);
                FireOption(gOptionsListener::kEventMusic);
            }
        }
    }
    // The grids see every move, whatever the window's own event was.
    for (gOptionsPages* pages : {m_faces.get(), m_backs.get()})
        if (pages) pages->OnPointerMove();
    return nullptr;
}

void SG_WINDOW_OPTIONS::OnControlClick(int32_t controlId) {
    switch (controlId) {
        case ID_OK:
            // Changes are already applied to the player, so OK only saves and hides.
            if (gcGame* game = gcGameGlobals::GetGame()) game->Save();
            if (m_manager) m_manager->Hide(m_name, false);
            break;
        case ID_CANCEL:
            RestorePlayerSettings();
            if (m_manager) m_manager->Hide(m_name, false);
            break;
        case ID_HELP:
            OpenChild("help");
            break;
        case ID_CREDITS:
            OpenChild("credits");
            break;
        case ID_FULLSCREEN:
            // Without a player the click posts nothing.
            if (!m_player) break;
            if (VNT::VC_GUI_CHECKBOX5* box = CheckboxOf(m_gui, ID_FULLSCREEN))
                gcGameGlobals::SetFullscreen(box->IsChecked());
            FireOption(gOptionsListener::kEventFullscreen);
            break;
        case ID_GAME_CURSOR:
            if (!m_player) break;
            if (VNT::VC_GUI_CHECKBOX5* box = CheckboxOf(m_gui, ID_GAME_CURSOR))
                m_player->SetGameCursor(box->IsChecked());
            FireOption(gOptionsListener::kEventGameCursor);
            break;
        case ID_SOUNDS:
            if (!m_player) break;
            // A click on a slider applies its value too, just as a drag does.
            if (VNT::VC_GUI_SIMPLE_SLIDER* slider = SliderOf(m_gui, ID_SOUNDS)) m_player->SetSoundVolume(slider->value);
            FireOption(gOptionsListener::kEventSounds);
            break;
        case ID_MUSIC:
            if (!m_player) break;
            if (VNT::VC_GUI_SIMPLE_SLIDER* slider = SliderOf(m_gui, ID_MUSIC)) m_player->SetMusicVolume(slider->value);
            FireOption(gOptionsListener::kEventMusic);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- rollback and children

void SG_WINDOW_OPTIONS::RestorePlayerSettings() {
    // Needs the player and the copy made by OnShowBegin; without them nothing is restored.
    if (!m_player || !m_savedPlayer) return;
    m_player->SetGameCursor(m_savedPlayer->UsesGameCursor());
    gcGameGlobals::SetFullscreen(m_savedFullscreen);
    m_player->SetMusicVolume(m_savedPlayer->GetMusicVolume());
    m_player->SetSoundVolume(m_savedPlayer->GetSoundVolume());
    // The indexes come from the copy's counters.
    m_player->SetCounter(kFacesCounter, m_savedPlayer->GetCounters().GetInt(kFacesCounter));
    m_player->SetCounter(kBackCounter, m_savedPlayer->GetCounters().GetInt(kBackCounter));
    // Last, the game sets the restored player as current again.
    if (gcGame* game = gcGameGlobals::GetGame()) game->SetCurrentPlayer(m_player);
}

void SG_WINDOW_OPTIONS::OpenChild(const char* name) {
    // Taken by this window's own hide: the caller's entry waits for OK or Cancel.
    PushOnClosed(nullptr, nullptr);
    if (!m_manager) return;
    // This window hides first, and that hide consumes the empty entry just pushed.
    m_manager->Hide(m_name, false);
    VCWindow* child = m_manager->Show(name, false);
    if (!child) return;
    // Any handler left on an earlier child is cleared before the new one is registered.
    ForgetChild();
    m_childName = name;
    child->SetStageHandler(STAGE_HIDDEN, this, &ReopenAfterChild);
}

void SG_WINDOW_OPTIONS::ForgetChild() {
    if (m_childName.empty() || !m_manager) return;
    // Only a child that is still loaded has its handler cleared.
    if (VCWindow* child = m_manager->FindLoaded(m_childName)) child->SetStageHandler(STAGE_HIDDEN, nullptr, nullptr);
    m_childName.clear();
}

void SG_WINDOW_OPTIONS::ReopenAfterChild(void* self) {
    auto* options = static_cast<SG_WINDOW_OPTIONS*>(self);
    // Once: the child opened later from elsewhere must not bring the options back.
    options->ForgetChild();
    if (options->m_manager) options->m_manager->Show(options->m_name, false);
}
