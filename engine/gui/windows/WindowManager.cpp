/*
 * Owns every loaded window and keeps the visible ones in m_visible, a stack ordered front first by
 * descending layer. Update and the key and pointer routing walk that stack from the front, and
 * Draw paints it from the back. Windows are built from XML descriptions through CreateWindowByType
 * or the fallback factory. Each then gets the manager, the sound callback and localized labels
 * before joining m_loaded. While a walk runs, m_iterating is above zero, and newly shown windows
 * wait in m_pendingPushes until EndWalk pushes them. m_showQueue shows queued windows one at a
 * time, each after the one before it closes.
 */
#include "gui/windows/WindowManager.h"

#include <algorithm>

#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowRegistry.h"
#include "platform/MessageSink.h"
#include "render/RenderDevice.h"

namespace {

bool Contains(const std::vector<VCWindow*>& list, const VCWindow* window) {
    return std::find(list.begin(), list.end(), window) != list.end();
}

}  // namespace

VCWindowManager::VCWindowManager(VCWindowFactory fallbackFactory, const VCLocalizationTable* localization)
    : m_localization(localization), m_fallbackFactory(fallbackFactory) {}

// The manager owns every window in m_loaded and deletes them all here.
VCWindowManager::~VCWindowManager() { DeleteAllWindows(); }

// ---- loading ----

void VCWindowManager::Report(std::string_view sourceName, const std::string& reason) {
    std::string text = "Window description";
    // The source name is quoted into the message only when one is given.
    if (!sourceName.empty()) text += " \"" + std::string(sourceName) + "\"";
    ShowMessage("Error", text + ": " + reason);
}

VCWindow* VCWindowManager::LoadWindow(std::string_view resourceName) {
    VCResourceRepository* repository = AppRepository;
    if (!repository) {
        Report(resourceName, "no resource repository.");
        return nullptr;
    }
    // GetXml may return null. CheckXmlLoaded still sees the result, and the resource is released
    // whether or not a window was made.
    pugi::xml_document* document = repository->GetXml(resourceName);
    CheckXmlLoaded(document, resourceName);
    VCWindow* window = document ? CreateWindowFromXml(*document, resourceName) : nullptr;
    repository->Release(resourceName);
    return window;
}

bool VCWindowManager::LoadWindowList(std::string_view resourceName) {
    // Without a fallback factory the list is not read at all, and false is returned.
    if (!m_fallbackFactory) return false;
    VCResourceRepository* repository = AppRepository;
    if (!repository) return false;
    pugi::xml_document* document = repository->GetXml(resourceName);
    CheckXmlLoaded(document, resourceName);
    if (!document) return false;
    // Copy the names first: loading may touch the repository's entry of the list.
    std::vector<std::string> files;
    // Only element children with a file attribute count. A file that fails to load is reported by
    // LoadWindow and does not stop the rest, and the list still returns true.
    for (pugi::xml_node c = document->document_element().first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (pugi::xml_attribute file = c.attribute("file")) files.emplace_back(file.value());
    }
    repository->Release(resourceName);
    for (const std::string& file : files) LoadWindow(file);
    return true;
}

VCWindow* VCWindowManager::CreateWindowFromXml(const pugi::xml_document& document, std::string_view sourceName) {
    const pugi::xml_node root = document.document_element();
    // A description without _name is rejected before any window is created.
    if (!root.attribute("_name")) {
        Report(sourceName, "the window has no \"_name\"; it is skipped.");
        return nullptr;
    }
    const std::string type = root.attribute("_type").value();
    // Registered types load through LoadXml. For any other type the whole document goes to the
    // fallback factory, and LoadXml is not called on what the factory returns.
    VCWindow* window = CreateWindowByType(type);
    if (window) {
        window->LoadXml(root);
    } else if (m_fallbackFactory) {
        window = m_fallbackFactory(document);
    }
    if (!window) {
        Report(sourceName, "unknown window type \"" + type + "\"; it is skipped.");
        return nullptr;
    }
    // Every accepted window gets the manager and the manager's current sound callback before
    // joining m_loaded.
    window->SetManager(this);
    window->SetSoundCallback(m_soundUser, m_soundFunction);
    LocalizeGuiLabels(window);
    m_loaded.push_back(window);
    return window;
}

void VCWindowManager::LocalizeGuiLabels(VCWindow* window) const {
    // The qualified call reaches the free function of the same name, not this member.
    if (m_localization && window->GetGui()) ::LocalizeGuiLabels(window->GetGui()->GetRoot(), m_localization);
}

void VCWindowManager::DeleteAllWindows() {
    std::vector<VCWindow*> loaded;
    // The list is swapped out first, so m_loaded is already empty while the window destructors
    // run. The other lists are emptied so none of them keeps a deleted window.
    loaded.swap(m_loaded);
    m_visible.clear();
    m_showQueue.clear();
    m_pendingPushes.clear();
    for (VCWindow* window : loaded) delete window;
}

void VCWindowManager::Clear() {
    DeleteAllWindows();
    // Swapping with empty containers also gives back their storage, which clear alone keeps.
    std::vector<VCWindow*>().swap(m_loaded);
    std::vector<VCWindow*>().swap(m_visible);
    std::vector<VCWindow*>().swap(m_pendingPushes);
    std::deque<VCWindow*>().swap(m_showQueue);
}

// ---- finding ----

VCWindow* VCWindowManager::FindLoaded(std::string_view name) const {
    // The first window with the name wins; names are not checked for uniqueness at load.
    for (VCWindow* w : m_loaded)
        if (w->GetName() == name) return w;
    return nullptr;
}

VCWindow* VCWindowManager::FindVisible(std::string_view name) const {
    for (VCWindow* w : m_visible)
        if (w->GetName() == name) return w;
    return nullptr;
}

// ---- showing and hiding ----

void VCWindowManager::Notify(const std::string& text) const {
    if (m_listener) m_listener(m_listenerUser, text);
}

VCWindow* VCWindowManager::Show(std::string_view name, bool immediate) {
    VCWindow* window = FindLoaded(name);
    if (!window) return nullptr;
    // An already shown window, including one still hiding, is returned untouched.
    if (window->IsShown()) return window;
    // Activation comes before Show, so the GUI and the background are restored before the first
    // animated frame.
    if (!window->IsActive()) window->Activate();
    window->Show(immediate);
    // Inside a walk the push is deferred, at most once per window, until EndWalk. Outside a walk
    // the window goes on the stack at once.
    if (m_iterating > 0) {
        if (!Contains(m_pendingPushes, window)) m_pendingPushes.push_back(window);
    } else {
        PushVisible(window);
    }
    return window;
}

void VCWindowManager::PushVisible(VCWindow* window) {
    // A window stands on the stack once.
    if (Contains(m_visible, window)) return;
    // New windows go in front, and the stable sort by descending layer keeps them ahead of the
    // other windows of their own layer. Example: new layer 2 before layers 5 and 2 sorts to 5, new
    // 2, old 2.
    m_visible.insert(m_visible.begin(), window);
    // A modal window takes focus and every other visible window loses it, before the sort reorders
    // the stack.
    if (window->IsModal()) {
        window->GainFocus();
        for (VCWindow* other : m_visible)
            if (other != window) other->LoseFocus();
    }
    std::stable_sort(m_visible.begin(), m_visible.end(),
                     [](const VCWindow* a, const VCWindow* b) { return a->GetLayer() > b->GetLayer(); });
    Notify("open." + window->GetName());
}

void VCWindowManager::FlushPendingPushes() {
    // m_iterating is checked on each pass, so a walk begun from a push's notice halts the flush.
    while (!m_pendingPushes.empty() && m_iterating == 0) {
        VCWindow* window = m_pendingPushes.front();
        m_pendingPushes.erase(m_pendingPushes.begin());
        PushVisible(window);
    }
}

void VCWindowManager::EndWalk() {
    // The guard keeps the counter from dropping below zero on an unmatched call.
    if (m_iterating > 0) --m_iterating;
    if (m_iterating == 0) FlushPendingPushes();
}

void VCWindowManager::UpdateFocus() {
    // Windows from the front down to the first modal one, inclusive, gain focus; all windows
    // behind it lose focus. With no modal window, all of them gain focus.
    bool below = false;
    for (VCWindow* window : m_visible) {
        if (below) {
            window->LoseFocus();
            continue;
        }
        window->GainFocus();
        if (window->IsModal()) below = true;
    }
}

VCWindow* VCWindowManager::ShowQueued(std::string_view name, bool immediate) {
    VCWindow* window = FindLoaded(name);
    if (!window) return nullptr;
    // The window is shown at once only when the queue is empty. It is queued either way, so the
    // front of the queue is the window on screen, and queuing the same window twice adds it twice.
    if (m_showQueue.empty()) Show(name, immediate);
    m_showQueue.push_back(window);
    return window;
}

void VCWindowManager::PopShowQueue() {
    if (m_showQueue.empty()) return;
    // Called when the front window closes. The next queued window is then shown with animation.
    m_showQueue.pop_front();
    if (!m_showQueue.empty()) Show(m_showQueue.front()->GetName(), false);
}

VCWindow_Confirm* VCWindowManager::ShowConfirm(std::string_view name, void* user, AnswerFunction answer,
                                               bool immediate) {
    // A non-confirm window is still shown, but null is returned for it.
    auto* confirm = dynamic_cast<VCWindow_Confirm*>(Show(name, immediate));
    if (!confirm) return nullptr;
    confirm->SetAnswerCallback(user, answer);
    // A fresh show clears any result callback left from an earlier use.
    confirm->SetResultCallback(nullptr, nullptr);
    return confirm;
}

VCWindow_Confirm* VCWindowManager::ShowConfirmWithResult(std::string_view name, void* user, AnswerFunction result,
                                                         bool immediate) {
    // The plain form clears both callbacks but the answer's; the result's is set instead.
    VCWindow_Confirm* confirm = ShowConfirm(name, nullptr, nullptr, immediate);
    if (confirm) confirm->SetResultCallback(user, result);
    return confirm;
}

VCWindow* VCWindowManager::Hide(std::string_view name, bool immediate) {
    // Only windows on the visible stack are found, so a shown window still waiting in
    // m_pendingPushes is not hidden.
    VCWindow* window = FindVisible(name);
    if (!window) return nullptr;
    window->Hide(immediate);
    return window;
}

void VCWindowManager::HideAll(bool immediate) {
    ++m_iterating;
    // Hide handlers do not change the stack; walk a copy all the same.
    const std::vector<VCWindow*> stack = m_visible;
    for (VCWindow* window : stack) window->Hide(immediate);
    // Windows shown by the handlers wait for the end of the next walk.
    --m_iterating;
}

// ---- texture life and refresh ----

VCWindow* VCWindowManager::Activate(std::string_view name) {
    VCWindow* window = FindLoaded(name);
    if (window) window->Activate();
    return window;
}

VCWindow* VCWindowManager::Deactivate(std::string_view name) {
    VCWindow* window = FindLoaded(name);
    // A window that is showing or hiding only marks the deactivation as pending.
    if (window) window->Deactivate(false);
    return window;
}

void VCWindowManager::DeactivateAll(bool force) {
    for (VCWindow* window : m_loaded)
        if (window->IsActive()) window->Deactivate(force);
    if (AppRepository) AppRepository->CollectGarbage();
}

VCWindow* VCWindowManager::Refresh(std::string_view name) {
    VCWindow* window = FindLoaded(name);
    if (window) window->CallRefresh();
    return window;
}

void VCWindowManager::RefreshAll() {
    for (VCWindow* window : m_loaded) window->CallRefresh();
}

// ---- per frame ----

void VCWindowManager::Update() {
    ++m_iterating;
    // Walks front to back. A STOP answer keeps the windows behind from updating this frame, and
    // the walk also ends after a close, so at most one window closes per frame.
    for (size_t i = 0; i < m_visible.size(); ++i) {
        VCWindow* window = m_visible[i];
        const int32_t result = window->Update();
        if (result == WINDOW_UPDATE_CLOSED) {
            // The window leaves the stack but stays loaded, so a later Show can bring it back.
            m_visible.erase(std::remove(m_visible.begin(), m_visible.end(), window), m_visible.end());
            Notify("close." + window->GetName());
            // Losing a modal window recomputes focus for the windows that were behind it.
            if (window->IsModal()) UpdateFocus();
            // A closed window at the front of the queue advances the queue. The next window's push
            // is deferred because the walk is still running.
            if (!m_showQueue.empty() && m_showQueue.front() == window) PopShowQueue();
            // Shown again by its own hidden handler without the manager: back on the stack.
            if (window->IsShown() && !Contains(m_pendingPushes, window) && !Contains(m_visible, window))
                m_pendingPushes.push_back(window);
            break;
        }
        if (result == WINDOW_UPDATE_STOP) break;
    }
    // EndWalk pushes the windows shown during the walk, including one shown again by its own
    // handler.
    EndWalk();
}

namespace {

// The textures a window draws: its own and those of its visible widgets.
void CollectWindowTextures(const VCWindow& window, std::vector<VS_TEXTUREINFO*>& textures) {
    struct Walker {
        std::vector<VS_TEXTUREINFO*>& textures;
        void Collect(VNT::VC_GUI_OBJECT* widget) {
            // An invisible widget is skipped together with its whole subtree.
            if (!widget || !widget->IsVisible()) return;
            widget->CollectTextures(textures);
            for (VNT::VC_GUI_OBJECT* child : widget->GetChildren()) Collect(child);
        }
    } walker{textures};
    window.CollectOwnTextures(textures);
    if (window.GetGui()) walker.Collect(window.GetGui()->GetRoot());
}

}  // namespace

void VCWindowManager::RealizeShownTexturesAhead() {
    if (!AppRenderDevice) return;
    std::vector<VS_TEXTUREINFO*> textures;
    // Pending windows are included, so their textures are decoded before their first frame on the
    // stack.
    for (const std::vector<VCWindow*>* list : {&m_visible, &m_pendingPushes})
        for (VCWindow* window : *list) CollectWindowTextures(*window, textures);
    AppRenderDevice->RealizeTexturesAhead(textures);
}

void VCWindowManager::RealizeTexturesAheadOf(std::initializer_list<std::string_view> names) {
    if (!AppRenderDevice) return;
    std::vector<VS_TEXTUREINFO*> textures;
    // Unknown names are skipped, and all the collected textures go to the device in one call.
    for (std::string_view name : names)
        if (VCWindow* window = FindLoaded(name)) CollectWindowTextures(*window, textures);
    AppRenderDevice->RealizeTexturesAhead(textures);
}

void VCWindowManager::Draw() {
    // Painted back to front, so the front window of the stack is drawn last, on top.
    for (size_t i = m_visible.size(); i > 0; --i) m_visible[i - 1]->Draw();
}

bool VCWindowManager::OnKeyDown(uint32_t key, bool* byControl) {
    ++m_iterating;
    bool taken = false;
    if (byControl) *byControl = false;
    for (size_t i = 0; i < m_visible.size(); ++i) {
        VCWindow* window = m_visible[i];
        const VS_KEY_RESULT result = window->OnKeyDown(key);
        // The walk stops at the first window that takes the key or is modal, so a modal window
        // keeps every key from the windows behind it. byControl reports whether a widget event
        // took the key.
        if (result.Taken() || window->IsModal()) {
            if (byControl) *byControl = result.HasEvent();
            taken = true;
            break;
        }
    }
    EndWalk();
    return taken;
}

bool VCWindowManager::OnKeyUp(uint32_t key) {
    ++m_iterating;
    bool taken = false;
    for (size_t i = 0; i < m_visible.size(); ++i) {
        VCWindow* window = m_visible[i];
        const VS_KEY_RESULT result = window->OnKeyUp(key);
        // Only a widget event sends a click notice, such as click.menu.3 for control 3 of a window
        // named menu. A modal window still ends the walk, without a notice.
        if (result.HasEvent()) {
            Notify("click." + window->GetName() + "." + std::to_string(result.id));
            taken = true;
            break;
        }
        if (window->IsModal()) {
            taken = true;
            break;
        }
    }
    EndWalk();
    return taken;
}

bool VCWindowManager::IsPointerOverGui() {
    // Also delivers pointer moves to each window it reaches, front to back, stopping at the first
    // one over a widget or modal. Unlike the key walks, it leaves m_iterating unchanged.
    for (size_t i = 0; i < m_visible.size(); ++i) {
        VCWindow* window = m_visible[i];
        if (window->OnPointerMove() || window->IsModal()) return true;
    }
    return false;
}
