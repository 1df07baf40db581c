#pragma once
// SDL video start-up shared by the window and tools: counted init and quit, the desktop size,
// and whether there is a window system a person can see.

#include <string>

// Starts SDL's video (and events); false with a reason when it cannot. Each success is paired
// with one ReleaseVideo.
bool AcquireVideo(std::string* error = nullptr);
void ReleaseVideo();

// The desktop size of the first display; false when it is unknown.
bool QueryDesktopSize(int& width, int& height);

// After AcquireVideo: false when SDL runs on a driver that draws nowhere (offscreen, dummy)
// without SDL_VIDEODRIVER asking for it, which is how SDL answers a display it cannot open.
bool IsDisplayUsable();
// "No usable display: " and the display the environment names (DISPLAY, WAYLAND_DISPLAY).
std::string DescribeUnusableDisplay();

// True when nobody can see a window: the offscreen or dummy video driver, or no display.
// SOLITAIRE_HEADLESS decides instead when set: "0" says someone sees the windows (and answers
// boxes) whatever the driver, any other non-empty value that nobody does.
bool IsHeadless();

// Asks for an OpenGL 3.3 core context, double-buffered, RGBA8, no depth; call before creating
// a window with SDL_WINDOW_OPENGL.
void SetOpenGlWindowAttributes();

// Keeps every library loaded so far, the OpenGL driver among them once a window with
// SDL_WINDOW_OPENGL exists, until the process ends. The driver holds a few allocations for the
// whole run that only its own data points at: unloaded at exit, they would read as leaks whose
// stacks nobody can symbolize.
void KeepGraphicsDriverLoaded();
