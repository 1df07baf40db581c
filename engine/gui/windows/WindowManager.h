#pragma once
// Owns the windows loaded from descriptions, keeps the stack of visible ones ordered by layer,
// shows windows by name (at once or through a queue), updates and draws them, routes keys and
// the pointer from the top down, keeps the focus flags and reports "open.", "close." and
// "click." events to one listener.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "gui/windows/Window.h"

class VCLocalizationTable;
class VCWindow_Confirm;

// Creates and loads a window for a description whose "_type" the registry does not know; null
// when the type is unknown to it too.
using VCWindowFactory = VCWindow* (*)(const pugi::xml_document& document);

class VCWindowManager {
public:
    using EventFunction = void (*)(void* user, const std::string& text);
    using AnswerFunction = void (*)(void* user, int32_t answer);

    VCWindowManager(VCWindowFactory fallbackFactory, const VCLocalizationTable* localization);
    ~VCWindowManager();
    VCWindowManager(const VCWindowManager&) = delete;
    VCWindowManager& operator=(const VCWindowManager&) = delete;

    void SetSoundCallback(void* user, VCWindow::SoundFunction function) {
        m_soundUser = user;
        m_soundFunction = function;
    }
    void SetEventListener(void* user, EventFunction function) {
        m_listenerUser = user;
        m_listener = function;
    }

    // ---- loading ----
    // Loads the description from the resource repository; null (reported through the message
    // sink) when it names no window or a type nobody knows.
    VCWindow* LoadWindow(std::string_view resourceName);
    // Loads the "file" of every child of the list's root, in order; false without a factory.
    bool LoadWindowList(std::string_view resourceName);
    // The window for the document, loaded, with this manager, its sound callback and translated
    // labels, appended to the loaded windows; null for a description without "_name" or with an
    // unknown "_type". sourceName only names the description in the report.
    VCWindow* CreateWindowFromXml(const pugi::xml_document& document, std::string_view sourceName = {});
    void DeleteAllWindows();
    void Clear();

    // ---- finding ----
    VCWindow* FindLoaded(std::string_view name) const;
    VCWindow* FindVisible(std::string_view name) const;
    const std::vector<VCWindow*>& LoadedWindowList() const { return m_loaded; }
    // Index 0 is the top.
    const std::vector<VCWindow*>& VisibleStack() const { return m_visible; }
    const std::deque<VCWindow*>& ShowQueue() const { return m_showQueue; }

    // ---- showing and hiding ----
    VCWindow* Show(std::string_view name, bool immediate);
    VCWindow* ShowQueued(std::string_view name, bool immediate);
    // Show, then the answer callback (1 yes, 0 no or closed); the other callback is cleared.
    VCWindow_Confirm* ShowConfirm(std::string_view name, void* user, AnswerFunction answer, bool immediate);
    // Show, then the result callback (1 yes, -1 no, 0 closed); the other callback is cleared.
    VCWindow_Confirm* ShowConfirmWithResult(std::string_view name, void* user, AnswerFunction result, bool immediate);
    VCWindow* Hide(std::string_view name, bool immediate);
    void HideAll(bool immediate);

    // ---- texture life and refresh ----
    VCWindow* Activate(std::string_view name);
    VCWindow* Deactivate(std::string_view name);
    void DeactivateAll(bool force);
    VCWindow* Refresh(std::string_view name);
    void RefreshAll();
    // Starts decoding the pictures of the shown windows (and of those about to show) that are not
    // decoded yet, several at once on threads of their own, so their first frame need not; by
    // whoever holds the windows. A draw that comes first waits for its picture.
    void RealizeShownTexturesAhead();
    // The same for the named windows, shown or not (the ones about to show).
    void RealizeTexturesAheadOf(std::initializer_list<std::string_view> names);

    // ---- per frame ----
    void Update();
    void Draw();
    bool OnKeyDown(uint32_t key) { return OnKeyDown(key, nullptr); }
    // byControl: set to whether a control of a window took the press (not a window that refused it
    // while animating, nor a modal window stopping it).
    bool OnKeyDown(uint32_t key, bool* byControl);
    bool OnKeyUp(uint32_t key);
    bool IsPointerOverGui();

    bool IsIterating() const { return m_iterating > 0; }
    const std::vector<VCWindow*>& PendingPushes() const { return m_pendingPushes; }

private:
    void PushVisible(VCWindow* window);
    void FlushPendingPushes();
    void UpdateFocus();
    void PopShowQueue();
    void EndWalk();
    void Notify(const std::string& text) const;
    void LocalizeGuiLabels(VCWindow* window) const;
    static void Report(std::string_view sourceName, const std::string& reason);

    const VCLocalizationTable* m_localization;
    std::vector<VCWindow*> m_visible;
    std::vector<VCWindow*> m_loaded;
    std::deque<VCWindow*> m_showQueue;
    VCWindowFactory m_fallbackFactory;
    void* m_listenerUser = nullptr;
    EventFunction m_listener = nullptr;
    // Depth of the walks over the stack running now; pushes wait while it is above 0.
    int32_t m_iterating = 0;
    std::vector<VCWindow*> m_pendingPushes;
    void* m_soundUser = nullptr;
    VCWindow::SoundFunction m_soundFunction = nullptr;
};
