#pragma once
// The base of every screen, popup and HUD panel: a widget tree moved as a whole by one live
// transform, an animated show and hide (slide, fade or none), texture life on activation, control
// sounds, stage handlers and the key, pointer and click routing of one window.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/Callback.h"
#include "core/PropertyMap.h"
#include "core/ValueTypes.h"
#include "gui/animation/BotList.h"
#include "gui/widgets/GuiObject.h"
#include "render/TransformAuto.h"

class VCGuiRoot;
class VCWindowManager;
namespace VNT {
class G_SPRITE;
}

// What a window's key handler did with a key: let it pass, refused it (the window animates, the
// key is taken all the same) or produced a widget's event record.
struct VS_KEY_RESULT {
    enum class Kind : uint8_t { None, Refused, Event };

    Kind kind = Kind::None;
    VS_GUI_EVENT* event = nullptr;  // points into a widget; set only for Kind::Event
    int32_t id = 0;                 // the record's control id when the result was made
    int32_t eventKind = 0;          // the record's kind when the result was made

    static VS_KEY_RESULT None() { return {}; }
    static VS_KEY_RESULT Refused() { return {Kind::Refused, nullptr, 0, 0}; }
    // A null record means the key passed.
    static VS_KEY_RESULT Of(VS_GUI_EVENT* record) {
        return record ? VS_KEY_RESULT{Kind::Event, record, record->id, record->kind} : VS_KEY_RESULT{};
    }

    bool Taken() const { return kind != Kind::None; }
    bool HasEvent() const { return kind == Kind::Event; }
};

// Show and hide animation codes.
enum : int32_t {
    SH_NONE = 0,
    SH_FADE = 1,
    SH_MOVE_UP = 2,
    SH_MOVE_DOWN = 3,
    SH_MOVE_LEFT = 4,
    SH_MOVE_RIGHT = 5,
    SH_MOMENTAL = 6,
};

// How "_position" places the window.
enum : int32_t {
    POS_MIDDLE_SCREEN = 0,
    POS_IN_PIX = 1,
    POS_FRACTIONS = 2,
};

// Answers of VCWindow::Update, read by the manager's walk.
enum : int32_t {
    WINDOW_UPDATE_CLOSED = 0,
    WINDOW_UPDATE_STOP = 1,
    WINDOW_UPDATE_GO_ON = 2,
};

// Name tables of the window description; unknown names give SH_NONE and POS_FRACTIONS.
int32_t ParseShowHideType(std::string_view text);
int32_t ParseWindowPositionMode(std::string_view text);

class VCWindow {
public:
    using ClickFunction = void (*)(void* user, int32_t controlId);
    using StageFunction = void (*)(void* user);
    using SoundFunction = void (*)(void* user, const std::string& soundName);

    enum Stage : int32_t {
        STAGE_SHOW_BEGIN = 0,
        STAGE_SHOW_STARTED = 1,
        STAGE_SHOWN = 2,
        STAGE_HIDE_BEGIN = 3,
        STAGE_HIDE_STARTED = 4,
        STAGE_HIDDEN = 5,
        STAGE_FOCUS_LOST = 6,
        STAGE_FOCUS_GAINED = 7,
        STAGE_COUNT = 8,
    };

    static constexpr const char* kDefaultName = "gWidnow";
    static constexpr float kOffscreen = -1000.0f;

    VCWindow();
    virtual ~VCWindow();
    VCWindow(const VCWindow&) = delete;
    VCWindow& operator=(const VCWindow&) = delete;

    // ---- virtual slots, in slot order ----
    virtual void Draw();
    virtual VS_KEY_RESULT OnKeyDown(uint32_t key);
    virtual VS_KEY_RESULT OnKeyUp(uint32_t key);
    virtual VS_GUI_EVENT* OnPointerMove();
    virtual void OnLoadXml(const pugi::xml_node& /*window*/) {}
    virtual void OnGuiLoaded(const pugi::xml_node& /*gui*/) {}
    virtual void OnLoadSettings(const pugi::xml_node& /*settings*/) {}
    virtual void OnShowBegin() {}
    virtual void OnShowStarted() {}
    virtual void OnShown() {}
    virtual void OnHideBegin() {}
    virtual void OnHideStarted() {}
    virtual void OnHidden() {}
    virtual void OnFocusLost() {}
    virtual void OnFocusGained() {}
    virtual void Refresh() {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnAfterDraw() {}
    virtual void OnUpdate() {}
    virtual void OnSecondTick() {}
    virtual int32_t OnMessage(const std::string& /*name*/, void* /*argument*/) { return 0; }
    virtual void OnControlClick(int32_t controlId) = 0;
    virtual int32_t Update();
    // Beyond the slots: the textures the window draws itself, beside its widgets' (decoded ahead
    // of its first frame).
    virtual void CollectOwnTextures(std::vector<VS_TEXTUREINFO*>& /*out*/) const {}

    // ---- loading (description reading and geometry live in WindowDescription.cpp) ----
    void LoadXml(const pugi::xml_node& window);
    void LoadWindowXml(const pugi::xml_node& window);
    void ComputeShowHidePositions();
    void LoadBackgroundXml(const pugi::xml_node& background);
    void LoadBotsXml(const pugi::xml_node& bots);
    void LoadSoundsXml(const pugi::xml_node& sounds);
    void StartXmlBots();

    void SetManager(VCWindowManager* manager) { m_manager = manager; }
    VCWindowManager* GetManager() const { return m_manager; }
    void SetSoundCallback(void* user, SoundFunction function) {
        m_soundUser = user;
        m_soundFunction = function;
    }

    // ---- showing and hiding ----
    void Show(bool immediate);
    // 0 when nothing was started (not shown, or already hiding), 1 when a hide began.
    int32_t Hide(bool immediate);
    bool IsShown() const { return m_shown; }
    bool IsModal() const { return m_modal; }
    bool IsActive() const { return m_active; }
    bool IsClosed() const { return m_closed; }
    bool IsAnimating() const { return m_animating; }
    bool IsHiding() const { return m_hiding; }
    bool IsFocused() const { return m_focused; }
    bool IsInputLocked() const { return m_inputLocked; }
    bool IsDeactivationPending() const { return m_deactivationPending; }

    void Activate();
    void Deactivate(bool force);
    void GainFocus();
    void LoseFocus();

    // ---- hooks for owners and subclasses ----
    // Stores the listener only for kind 8 (GUI_EVENT_CLICK).
    void SetClickListener(int32_t kind, void* user, ClickFunction function);
    // false (nothing stored) for an index outside 0 to 7.
    bool SetStageHandler(int32_t index, void* user, StageFunction function);
    void SetInputLocked(bool flag) { m_inputLocked = flag; }
    void AddChild(VNT::VC_BASE* object);
    bool RemoveChild(VNT::VC_BASE* object);
    // The plain entry the manager uses to reach the Refresh slot.
    void CallRefresh() { Refresh(); }

    VCGuiRoot* GetGui() const { return m_gui; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // The sound stored for the control, or an empty name.
    std::string GetControlSound(int32_t controlId) const;
    const std::map<int32_t, std::string>& GetControlSounds() const { return m_controlSounds; }
    VS_GUI_EVENT* GetLastEvent() const { return m_lastEvent; }

    VNT::G_SPRITE* GetBackground() const { return m_background; }
    VS_COLOR GetBackgroundStartColor() const { return m_backgroundStartColor; }
    VS_COLOR GetBackgroundEndColor() const { return m_backgroundEndColor; }

    int32_t GetShowType() const { return m_showType; }
    int32_t GetHideType() const { return m_hideType; }
    int32_t GetPositionMode() const { return m_positionMode; }
    uint32_t GetLayer() const { return m_layer; }
    float GetTimeShow() const { return m_timeShow; }
    float GetTimeHide() const { return m_timeHide; }
    float GetDelayShow() const { return m_delayShow; }
    float GetDelayHide() const { return m_delayHide; }

    VNT::VS_TRANSFORM3_AUTO* GetLiveTransform() const { return m_liveTransform; }
    const VNT::VS_TRANSFORM3_AUTO& GetOpenStart() const { return m_openStart; }
    const VNT::VS_TRANSFORM3_AUTO& GetRest() const { return m_rest; }
    const VNT::VS_TRANSFORM3_AUTO& GetCloseEnd() const { return m_closeEnd; }

    const std::vector<VCPropertyMap>& GetBotDescriptions() const { return m_botDescriptions; }
    VCBotList& GetXmlBots() { return m_xmlBots; }
    VCBotList& GetChildren() { return m_children; }
    VCBotList& GetShowHideBots() { return m_showHideBots; }

protected:
    void FireStage(int32_t index);
    // Deletes the running colour animators of the background (before the sprite goes).
    void DropBackgroundBots();
    void PlayControlSound(int32_t controlId);

    VCWindowManager* m_manager = nullptr;
    VCGuiRoot* m_gui;
    VS_GUI_EVENT* m_lastEvent = nullptr;
    VNT::G_SPRITE* m_background = nullptr;
    std::string m_name = kDefaultName;
    VNT::VS_TRANSFORM3_AUTO* m_liveTransform;
    VNT::VS_TRANSFORM3_AUTO m_openStart;
    VNT::VS_TRANSFORM3_AUTO m_rest;
    VNT::VS_TRANSFORM3_AUTO m_closeEnd;
    VCBotList m_xmlBots;
    VCBotList m_children;
    int32_t m_showType = SH_MOVE_DOWN;
    int32_t m_hideType = SH_MOVE_DOWN;
    int32_t m_positionMode = POS_MIDDLE_SCREEN;
    bool m_closed = false;
    bool m_modal = false;
    bool m_shown = false;
    bool m_active = false;
    bool m_focused = false;
    bool m_animating = false;
    bool m_deactivationPending = false;
    bool m_inputLocked = false;
    bool m_hiding = false;  // a hide runs; a second one is ignored
    uint32_t m_layer = 0;
    float m_timeShow = 0.5f;
    float m_timeHide = 0.5f;
    float m_delayShow = 0.0f;
    float m_delayHide = 0.0f;
    VS_COLOR m_backgroundStartColor;
    VS_COLOR m_backgroundEndColor;
    std::vector<VCPropertyMap> m_botDescriptions;
    VCBotList m_showHideBots;
    VCCallback m_hideFinished;
    VCCallback m_showFinished;
    std::map<int32_t, std::string> m_controlSounds;
    float m_secondAccumulator = 0.0f;
    void* m_clickUser = nullptr;
    ClickFunction m_clickFunction = nullptr;
    struct StageHandler {
        void* user = nullptr;
        StageFunction function = nullptr;
    };
    StageHandler m_stageHandlers[STAGE_COUNT];
    void* m_soundUser = nullptr;
    SoundFunction m_soundFunction = nullptr;

private:
    static int32_t HideFinishedThunk(void* window);
    static int32_t ShowFinishedThunk(void* window);
    static void OnFadeStep(void* window, float* alpha);
    // The bots of a show or a hide: the fade or the move to the goal (SH_NONE: a jump to it after
    // the delay), the background's colour change and the sleep that fires finished at the end.
    void AddTransitionBots(int32_t type, float time, float delay, const VNT::VS_TRANSFORM3_AUTO& goal, float alphaFrom,
                           VS_COLOR colorFrom, VS_COLOR colorTo, const VCCallback& finished);
    void OnShowFinished();
    void OnHideFinished();
    // The deactivation itself, once no show or hide runs: inactive, the GUI and background
    // released, the children told, then unused resources collected.
    void CarryOutDeactivation();

    uint32_t m_hidesFinished = 0;  // counts finished hides; Update compares it around its ticks
};
