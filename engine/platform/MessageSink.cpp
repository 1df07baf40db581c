#include "platform/MessageSink.h"

#include <cstdio>
#include <mutex>

#include <SDL2/SDL.h>

#include "platform/QuitSignal.h"
#include "platform/Video.h"

namespace {
std::mutex gCaptureMutex;
MessageCapture gCapture;
}  // namespace

void SetMessageCapture(MessageCapture capture) {
    std::lock_guard<std::mutex> lock(gCaptureMutex);
    gCapture = std::move(capture);
}

void LogMessage(const std::string& caption, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(gCaptureMutex);
        if (gCapture) {
            gCapture(caption, text);
            return;
        }
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

int ShowMessage(const std::string& caption, const std::string& text, SDL_Window* parent) {
    {
        std::lock_guard<std::mutex> lock(gCaptureMutex);
        if (gCapture) {
            gCapture(caption, text);
            return 1;
        }
    }
    // The log keeps every message, also those a box shows.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (!IsHeadless()) {
        uint32_t flags = caption == "Error"     ? SDL_MESSAGEBOX_ERROR
                         : caption == "Warning" ? SDL_MESSAGEBOX_WARNING
                                                : SDL_MESSAGEBOX_INFORMATION;
        // A quit request while the box shows ends the box; the game then quits as at any time.
        VCBoxProcessScope boxProcess;
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), parent);
    }
    return 1;
}
