#pragma once
// Shared pieces of the window tests: a widget whose answers are scripted, a window that logs its
// stages, frame stepping with an injected frame delta and windows loaded from XML text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/FrameTimer.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/windows/Window.h"

namespace windowtest {

// Frame delta that adds up exactly in binary floating point.
constexpr float kFrame = 0.125f;

// Answers the dispatches with its own record of the scripted kind; -1 answers nothing.
class ScriptedWidget : public VNT::VC_GUI_OBJECT {
public:
    explicit ScriptedWidget(int32_t id) : VC_GUI_OBJECT(id) {}

    VS_GUI_EVENT* OnKeyDown() override { return Answer(keyDownKind); }
    VS_GUI_EVENT* OnKeyUp() override { return Answer(keyUpKind); }
    VS_GUI_EVENT* OnPointerMove() override { return Answer(pointerKind); }

    int32_t keyDownKind = -1;
    int32_t keyUpKind = -1;
    int32_t pointerKind = -1;

private:
    VS_GUI_EVENT* Answer(int32_t kind) {
        if (kind < 0) return nullptr;
        m_event.kind = kind;
        return &m_event;
    }
};

// Logs every stage, click and focus change into one shared log.
class LogWindow : public VCWindow {
public:
    explicit LogWindow(std::vector<std::string>* sharedLog = nullptr) : log(sharedLog ? sharedLog : &ownLog) {}

    void OnShowBegin() override { Add("OnShowBegin"); }
    void OnShowStarted() override { Add("OnShowStarted"); }
    void OnShown() override { Add("OnShown"); }
    void OnHideBegin() override { Add("OnHideBegin"); }
    void OnHideStarted() override { Add("OnHideStarted"); }
    void OnHidden() override {
        Add("OnHidden");
        if (onHidden) onHidden(this);
    }
    void OnFocusLost() override { Add("OnFocusLost"); }
    void OnFocusGained() override { Add("OnFocusGained"); }
    void OnActivated() override { Add("OnActivated"); }
    void OnDeactivated() override { Add("OnDeactivated"); }
    void OnSecondTick() override { ++secondTicks; }
    void Refresh() override { Add("Refresh"); }
    void OnControlClick(int32_t id) override { Add("OnControlClick " + std::to_string(id)); }
    void OnLoadSettings(const pugi::xml_node& settings) override { settingsElement = settings.name(); }
    void CollectOwnTextures(std::vector<VS_TEXTUREINFO*>& out) const override {
        out.insert(out.end(), ownTextures.begin(), ownTextures.end());
    }

    void Add(const std::string& entry) { log->push_back(GetName() + ":" + entry); }
    // Only the entries of this window, without the name prefix.
    std::vector<std::string> Own() const {
        std::vector<std::string> out;
        const std::string prefix = GetName() + ":";
        for (const std::string& e : *log)
            if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
        return out;
    }

    std::vector<std::string> ownLog;
    std::vector<std::string>* log;
    int secondTicks = 0;
    std::string settingsElement;
    std::vector<VS_TEXTUREINFO*> ownTextures;  // drawn by the window itself
    void (*onHidden)(LogWindow*) = nullptr;
    void* onHiddenUser = nullptr;
};

inline VCWindow* NewLogWindow() { return new LogWindow(); }

// Parses the text and loads the window from its root element.
template <class W>
void LoadFromText(W& window, const char* xml) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml)) << xml;
    window.LoadXml(doc.document_element());
}

// Runs n update passes of the window at the given frame delta.
inline void Step(VCWindow& window, int n = 1, float dt = kFrame) {
    FrameDeltaSeconds = dt;
    for (int i = 0; i < n; ++i) window.Update();
}

inline float LiveX(const VCWindow& w) { return w.GetLiveTransform()->position.x; }
inline float LiveY(const VCWindow& w) { return w.GetLiveTransform()->position.y; }
inline float GuiAlpha(const VCWindow& w) { return w.GetGui()->GetRoot()->GetAlpha(); }

// Appends the stage handler entries "stage N" to a log.
struct StageLog {
    std::vector<std::string>* log;
    int index;
};
inline void LogStage(void* user) {
    auto* s = static_cast<StageLog*>(user);
    s->log->push_back("stage " + std::to_string(s->index));
}

}  // namespace windowtest
