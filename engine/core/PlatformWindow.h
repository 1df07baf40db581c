#pragma once
// The program's one window on SDL2: creation with an OpenGL 3.3 surface, windowed or desktop
// fullscreen, the letterbox that maps the design picture onto the desktop, caption, cursor,
// message boxes, and the window procedure that turns close and focus events into hooks.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ValueTypes.h"

struct SDL_Window;
union SDL_Event;

// Desktop size cached by the first window constructed (0 when unknown); not refreshed later.
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
// ScreenWidth and ScreenHeight as a point.
VS_POINTi GetScreenSize();
VS_POINTi StoreScreenSize();

struct VS_LETTERBOX {
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// The scale and offsets that fit a design picture of width x height, centred, onto a screen.
VS_LETTERBOX ComputeLetterbox(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight);

class VCPlatformWindow {
public:
    // Starts SDL video and caches the desktop size.
    VCPlatformWindow();
    // Destroys the SDL window.
    ~VCPlatformWindow();
    VCPlatformWindow(const VCPlatformWindow&) = delete;
    VCPlatformWindow& operator=(const VCPlatformWindow&) = delete;

    // Creates the window (hidden, then styled, sized and shown): 1, or -1 when there is none.
    int Create(const std::string& title);
    void SetMode(int32_t width, int32_t height, bool fullscreen, bool desktopResolution);
    // Windowed only: applies the decoration flags.
    void ApplyWindowStyle();
    // Scale and offsets that fit the design size into the drawable, as the render device draws it
    // (any mode: a window the window manager resized is letterboxed too). Refreshed on resizes.
    void UpdateLetterbox();
    void SetTitle(const std::string& utf8);
    // Caption and text in UTF-8; returns 1 (OK). From another thread the box is queued and the
    // call returns at once.
    int ShowMessageBox(const std::string& caption, const std::string& text);
    void ShowCursor(bool visible);

    SDL_Window* GetHandle() const { return m_window; }
    uint32_t GetWindowId() const { return m_windowId; }
    // Pixels the render device draws into: the client size, or the desktop in fullscreen.
    VS_POINTi GetDrawableSize() const;
    float GetLetterboxScale() const { return letterboxScale; }
    float GetLetterboxOffsetX() const { return letterboxOffsetX; }
    float GetLetterboxOffsetY() const { return letterboxOffsetY; }
    // Maps a client position to design pixels through the fit of the drawable's current size.
    VS_POINTi ClientToDesign(int32_t x, int32_t y) const;

    // The window procedure: close request and focus changes fire their hooks.
    void HandleEvent(const SDL_Event& event);

    // Calls made off the main thread (caption, cursor, mode, message box) are queued and run
    // here, on the main thread, by the message pump.
    void RunQueuedCalls();
    bool IsMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    // Queues a call for the main thread's next pump.
    void Post(std::function<void()> call);

    int32_t width = 1024;
    int32_t height = 768;
    bool fullscreen = false;
    bool caption = true;
    bool resizable = false;
    bool minimizeBox = true;
    bool maximizeBox = false;
    bool cursorVisible = false;
    float letterboxScale = 1.0f;
    float letterboxOffsetX = 0.0f;
    float letterboxOffsetY = 0.0f;
    bool desktopResolution = false;

private:
    VS_LETTERBOX CurrentLetterbox() const;

    SDL_Window* m_window = nullptr;
    uint32_t m_windowId = 0;
    bool m_videoReady = false;
    std::string m_videoError;  // why video could not start
    std::thread::id m_mainThread;
    std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queue;
};
