/*
 * Reference-counts SDL's video and event subsystems under a mutex. The first AcquireVideo
 * initializes them with the engine's quit-signal handlers in place of SDL's, and the last
 * ReleaseVideo shuts them down. The other functions read SDL and the environment to decide whether
 * a visible display exists and to say why not. They also set OpenGL window attributes and keep
 * loaded libraries mapped.
 */
#include "platform/Video.h"

#include <strings.h>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include "platform/QuitSignal.h"

namespace {
std::mutex gVideoMutex;
// Guarded by gVideoMutex; it counts successful AcquireVideo calls not yet released.
int gVideoUsers = 0;

bool EnvIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    // Counts as set when non-empty and not "0".
    return v && *v && std::strcmp(v, "0") != 0;
}

// SDL_VIDEODRIVER names the driver, or several separated by commas.
bool DriverRequested(const char* driver) {
    const char* list = std::getenv("SDL_VIDEODRIVER");
    if (!list || !driver) return false;
    const size_t length = std::strlen(driver);
    // Compares each comma-separated entry case-insensitively with the whole driver name. For
    // "x11,wayland" and "wayland", the first entry fails on length and the second matches. Spaces
    // around entries are not trimmed.
    for (const char* p = list; *p;) {
        const char* end = std::strchr(p, ',');
        const size_t n = end ? size_t(end - p) : std::strlen(p);
        if (n == length && strncasecmp(p, driver, n) == 0) return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }
}  // namespace

bool AcquireVideo(std::string* error) {
    std::lock_guard<std::mutex> lock(gVideoMutex);
    if (gVideoUsers == 0) {
        // Closing the last window is a close request, not a quit; SDL_QUIT then comes only from
        // the quit signals, which are ours to handle.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // SDL installs no signal handlers of its own, so the ones from InstallQuitSignals stay in
        // effect.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        InstallQuitSignals();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            // On failure the handlers are undone and the count stays at zero, so the next call
            // tries again.
            RestoreQuitSignals();
            if (error) *error = SDL_GetError();
            return false;
        }
    }
    ++gVideoUsers;
    return true;
}

void ReleaseVideo() {
    std::lock_guard<std::mutex> lock(gVideoMutex);
    // An unpaired release is ignored instead of making the count negative.
    if (gVideoUsers == 0) return;
    if (--gVideoUsers > 0) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    RestoreQuitSignals();
}

bool QueryDesktopSize(int& width, int& height) {
    SDL_DisplayMode mode;
    // Display index 0 is the first display.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

bool IsDisplayUsable() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const bool drawsNowhere = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    // An offscreen or dummy driver counts as usable only when SDL_VIDEODRIVER names it.
    return !drawsNowhere || DriverRequested(driver);
}

std::string DescribeUnusableDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX = x && *x, hasWayland = wayland && *wayland;
    std::string text = "No usable display: ";
    if (hasX && hasWayland)
        text += "neither the display " + Quoted(x) + " (DISPLAY) nor " + Quoted(wayland) +
                " (WAYLAND_DISPLAY) can be opened.";
    else if (hasX)
        text += "the display " + Quoted(x) + " (DISPLAY) cannot be opened.";
    else if (hasWayland)
        text += "the display " + Quoted(wayland) + " (WAYLAND_DISPLAY) cannot be opened.";
    else
        text += "neither DISPLAY nor WAYLAND_DISPLAY names a display.";
    return text;
}

bool IsHeadless() {
    // A non-empty SOLITAIRE_HEADLESS overrides every other check.
    if (const char* forced = std::getenv("SOLITAIRE_HEADLESS"); forced && *forced) return std::strcmp(forced, "0") != 0;
    if (EnvIs("SDL_VIDEODRIVER", "offscreen") || EnvIs("SDL_VIDEODRIVER", "dummy")) return true;
    // Once video is up, the driver SDL actually chose decides, whatever DISPLAY says.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
        return false;
    }
    // Before video starts, headless means neither DISPLAY nor WAYLAND_DISPLAY is set.
    return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

void SetOpenGlWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

void KeepGraphicsDriverLoaded() {
    // The walk runs once per process, so libraries loaded after the first call are not pinned.
    static std::once_flag once;
    std::call_once(once, [] {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                // The main program's entry has an empty name and is skipped. RTLD_NOLOAD only adds
                // a reference to a library already loaded, and RTLD_NODELETE keeps it mapped. The
                // handle is never closed.
                if (info->dlpi_name && *info->dlpi_name)
                    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                // Returning 0 moves on to the next loaded object.
                return 0;
            },
            nullptr);
    });
}
