/*
 * Wraps one SDL window. The constructor starts video and caches the desktop size in ScreenWidth
 * and ScreenHeight. Create opens a hidden OpenGL window, styles it, applies the mode and only then
 * shows it; the destructor destroys the window and releases video. SetMode, SetTitle, ShowCursor
 * and ShowMessageBox check the calling thread, and when called from a thread other than the
 * constructing one they Post a lambda that RunQueuedCalls later runs on that thread. The letterbox
 * fields are recomputed after each mode change and size-change event, and ClientToDesign inverts
 * the same fit for pointer positions.
 */
#include "core/PlatformWindow.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "core/Callback.h"
#include "core/ExitStatus.h"
#include "platform/MessageSink.h"
#include "platform/RepeatFilterDevice.h"
#include "platform/Video.h"

// Filled only by the constructor, and only when the desktop query succeeds; the zero checks
// further down rely on 0 meaning unknown.
int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;

VS_POINTi GetScreenSize() { return VS_POINTi(ScreenWidth, ScreenHeight); }
// Gives the same result as GetScreenSize and writes nothing itself.
VS_POINTi StoreScreenSize() { return GetScreenSize(); }

VS_LETTERBOX ComputeLetterbox(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight) {
    VS_LETTERBOX box;
    // Equal sizes or any non-positive dimension keep the default identity fit (scale 1, no
    // offsets), which also keeps the divisions below away from zero.
    if ((width == screenWidth && height == screenHeight) || width <= 0 || height <= 0 || screenWidth <= 0 ||
        screenHeight <= 0)
        return box;
    float sx = static_cast<float>(screenWidth) / static_cast<float>(width);
    float sy = static_cast<float>(screenHeight) / static_cast<float>(height);
    // The smaller ratio makes the whole picture fit and leaves bars on the other axis. For
    // example, 1024x768 onto 1920x1080 gives sx 1.875 and sy 1.40625, so the scale is 1.40625.
    box.scale = std::min(sx, sy);
    // Half of the unused span goes on each side to centre the picture: (1920 - 1024*1.40625) / 2 =
    // 240 on x, and 0 on y because 768*1.40625 = 1080.
    box.offsetX = (static_cast<float>(screenWidth) - static_cast<float>(width) * box.scale) * 0.5f;
    box.offsetY = (static_cast<float>(screenHeight) - static_cast<float>(height) * box.scale) * 0.5f;
    return box;
}

// The constructing thread becomes the main thread that IsMainThread compares against, so calls
// from any other thread are queued for this one.
VCPlatformWindow::VCPlatformWindow() : m_mainThread(std::this_thread::get_id()) {
    m_videoReady = AcquireVideo(&m_videoError);
    // Without video the cached desktop size is left untouched, and Create later reports the
    // failure with m_videoError.
    if (!m_videoReady) return;
    int w = 0, h = 0;
    if (QueryDesktopSize(w, h)) {
        ScreenWidth = w;
        ScreenHeight = h;
    }
}

VCPlatformWindow::~VCPlatformWindow() {
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    // Video is released only if this object acquired it, so acquire and release stay paired.
    if (m_videoReady) ReleaseVideo();
}

// A window nobody can see is no window: without a usable display the start ends here.
int VCPlatformWindow::Create(const std::string& title) {
    // A second call leaves the existing window alone and still reports success.
    if (m_window) return 1;
    if (!m_videoReady || !IsDisplayUsable()) {
        std::string text = DescribeUnusableDisplay();
        // Only a failed video start has an error text to append; an unusable display alone gets
        // just the description.
        if (!m_videoReady) text += " (" + m_videoError + ")";
        ShowMessage("Error", text, nullptr);
        RecordExitFailure(EXIT_STATUS_NO_DISPLAY);
        return -1;
    }
    SetOpenGlWindowAttributes();
    // The window is created hidden so that style, size and position are applied before anything is
    // shown.
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window) {
        ShowMessage("Error", std::string("The window could not be created: ") + SDL_GetError(), nullptr);
        RecordExitFailure(EXIT_STATUS_NO_DISPLAY);
        return -1;
    }
    KeepGraphicsDriverLoaded();
    m_windowId = SDL_GetWindowID(m_window);
    ApplyWindowStyle();
    // The current fields go through the full mode path, which sizes and centres the window and
    // computes the first letterbox.
    SetMode(width, height, fullscreen, desktopResolution);
    SDL_ShowWindow(m_window);
    return 1;
}

void VCPlatformWindow::ApplyWindowStyle() {
    // Decorations don't apply in fullscreen. SetMode applies them again when it returns to
    // windowed mode.
    if (fullscreen || !m_window) return;
    SDL_SetWindowBordered(m_window, caption ? SDL_TRUE : SDL_FALSE);
    // Resizing also needs a caption, so a borderless window is never made resizable.
    SDL_SetWindowResizable(m_window, caption && resizable ? SDL_TRUE : SDL_FALSE);
}

void VCPlatformWindow::SetMode(int32_t w, int32_t h, bool fs, bool desktop) {
    // Off the main thread the arguments are captured by value and the call repeats on the main
    // thread, so the fields below are written only there.
    if (!IsMainThread()) {
        Post([this, w, h, fs, desktop] { SetMode(w, h, fs, desktop); });
        return;
    }
    width = w;
    height = h;
    fullscreen = fs;
    desktopResolution = desktop;
    if (m_window) {
        if (fullscreen) {
            // Desktop fullscreen keeps width and height as the design size; the letterbox then
            // fits that size into the desktop.
            SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(m_window, 0);
            ApplyWindowStyle();
            SDL_SetWindowSize(m_window, width, height);
            int top = 0, left = 0, bottom = 0, right = 0;
            // When the border sizes can't be read, the window is centred as if it had none.
            if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
            int outerWidth = width + left + right;
            int outerHeight = height + top + bottom;
            // The outer frame is centred on the cached desktop. For example, 1024x768 with a
            // 30-pixel top border on 1920x1080 gives x = 960 - 512 = 448 and y = 540 - 399 = 141,
            // and the position passed is then (448, 171).
            int x = ScreenWidth / 2 - outerWidth / 2;
            int y = ScreenHeight / 2 - outerHeight / 2;
            SDL_SetWindowPosition(m_window, x + left, y + top);
            SDL_SetWindowGrab(m_window, SDL_FALSE);
        }
    }
    // This runs without a window and in both branches, so the letterbox always follows the newly
    // stored size.
    UpdateLetterbox();
}

// The render device fits the design picture into whatever it draws into, in every mode; the
// pointer goes back through the same fit.
VS_LETTERBOX VCPlatformWindow::CurrentLetterbox() const {
    // The letterbox is computed fresh from the live drawable size, so it can differ from the
    // stored fields between a resize and its event.
    const VS_POINTi drawable = GetDrawableSize();
    return ComputeLetterbox(width, height, drawable.x, drawable.y);
}

void VCPlatformWindow::UpdateLetterbox() {
    const VS_LETTERBOX box = CurrentLetterbox();
    letterboxScale = box.scale;
    letterboxOffsetX = box.offsetX;
    letterboxOffsetY = box.offsetY;
}

void VCPlatformWindow::SetTitle(const std::string& utf8) {
    if (!IsMainThread()) {
        Post([this, utf8] { SetTitle(utf8); });
        return;
    }
    if (m_window) SDL_SetWindowTitle(m_window, utf8.c_str());
}

int VCPlatformWindow::ShowMessageBox(const std::string& captionText, const std::string& text) {
    if (!IsMainThread()) {
        Post([this, captionText, text] { ShowMessageBox(captionText, text); });
        return 1;
    }
    return ShowMessage(captionText, text, m_window);
}

void VCPlatformWindow::ShowCursor(bool visible) {
    if (!IsMainThread()) {
        Post([this, visible] { ShowCursor(visible); });
        return;
    }
    cursorVisible = visible;
    // The field records the request even when video never started; in that case SDL is not called.
    if (m_videoReady) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

VS_POINTi VCPlatformWindow::GetDrawableSize() const {
    if (m_window) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        // A zero size falls through to the fallbacks below.
        if (w > 0 && h > 0) return VS_POINTi(w, h);
    }
    // Without a usable window size, fullscreen assumes the cached desktop size and windowed mode
    // assumes the design size.
    if (fullscreen && ScreenWidth > 0 && ScreenHeight > 0) return VS_POINTi(ScreenWidth, ScreenHeight);
    return VS_POINTi(width, height);
}

VS_POINTi VCPlatformWindow::ClientToDesign(int32_t x, int32_t y) const {
    // Window points to drawable pixels (they differ on a high-density screen), then the fit.
    float px = static_cast<float>(x), py = static_cast<float>(y);
    const VS_POINTi drawable = GetDrawableSize();
    int pointsWide = 0, pointsHigh = 0;
    if (m_window) SDL_GetWindowSize(m_window, &pointsWide, &pointsHigh);
    if (pointsWide > 0 && pointsHigh > 0) {
        // For example, in a window 1024 points wide with a 2048-pixel drawable, point x 100
        // becomes pixel 200.
        px = px * static_cast<float>(drawable.x) / static_cast<float>(pointsWide);
        py = py * static_cast<float>(drawable.y) / static_cast<float>(pointsHigh);
    }
    const VS_LETTERBOX box = CurrentLetterbox();
    // A non-positive scale cannot be inverted, so the raw position is returned.
    if (box.scale <= 0.0f) return VS_POINTi(x, y);
    // This inverts the fit. With scale 1.40625 and offset 240, pixel 1680 maps to (1680 - 240) /
    // 1.40625 = 1024; truncation toward zero maps pixel 239 to 0 rather than -1.
    return VS_POINTi(static_cast<int32_t>((px - box.offsetX) / box.scale),
                     static_cast<int32_t>((py - box.offsetY) / box.scale));
}

void VCPlatformWindow::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        FireHook(HookCloseRequested);
        return;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    // Events for another window are ignored. An id of 0 on either side matches, so events are
    // still handled before the id is known.
    if (event.window.windowID != 0 && m_windowId != 0 && event.window.windowID != m_windowId) return;
    // This is read once, before the switch, so the focus cases can tell a minimized window apart.
    bool minimized = m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // The system may have lost what was last shown: the next frame draws it again.
            VNT::RequestRedraw();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            FireHook(HookCloseRequested);
            break;
        // Size changes, including those made by the window manager, refit the letterbox to the new
        // drawable.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateLetterbox();
            VNT::RequestRedraw();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Activation, then the keyboard focus: the game hears both.
            if (!minimized) FireHook(HookFocusGained);
            FireHook(HookFocusGained);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Loss mirrors gain: a minimized window fires HookFocusLost once, any other window
            // twice.
            if (!minimized) FireHook(HookFocusLost);
            FireHook(HookFocusLost);
            break;
        default:
            break;
    }
}

// Any thread may post; the mutex guards only the vector.
void VCPlatformWindow::Post(std::function<void()> call) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(std::move(call));
}

void VCPlatformWindow::RunQueuedCalls() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // The queue is swapped under the lock and run outside it, so a queued call can post again
        // without deadlock; such calls run on the next pump.
        calls.swap(m_queue);
    }
    for (auto& call : calls) call();
}
