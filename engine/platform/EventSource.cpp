/*
 * Feeds the message pump either from SDL's queue or from a plain deque of SDL_Event values, chosen
 * through a global pointer that stays null while SDL's queue is in use. The SDL source turns a
 * pending quit request into an SDL_QUIT event on each poll. The builders make zero-filled events
 * with only the fields a handler reads set, so tests can push them into the queued source.
 */
#include "platform/EventSource.h"

#include <cstring>

#include "platform/QuitSignal.h"

bool VCSdlEventSource::Poll(SDL_Event& event) {
    // The quit is appended to SDL's queue, so events already waiting are polled before it.
    if (TakeQuitRequest()) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    return SDL_PollEvent(&event) == 1;
}

bool VCSdlEventSource::Peek(SDL_Event& event) {
    // Peeking covers every event type and leaves the event queued; unlike SDL_PollEvent it does
    // not pump the windowing system first.
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

bool VCQueuedEventSource::Poll(SDL_Event& event) {
    if (m_events.empty()) return false;
    event = m_events.front();
    m_events.pop_front();
    return true;
}

bool VCQueuedEventSource::Peek(SDL_Event& event) {
    if (m_events.empty()) return false;
    event = m_events.front();
    return true;
}

namespace {
SDL_Event Blank(uint32_t type) {
    SDL_Event e;
    // Zeroing the whole union leaves unset fields such as the timestamp and window id at 0, and
    // keeps copied text terminated.
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

SDL_Event Key(uint32_t type, SDL_Keycode key, uint16_t mod, bool repeat, SDL_Scancode position) {
    SDL_Event e = Blank(type);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = position;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Button(uint32_t type, uint8_t button, int x, int y) {
    SDL_Event e = Blank(type);
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Each built press or release counts as a single click.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}
}  // namespace

SDL_Event VCQueuedEventSource::KeyDown(SDL_Keycode key, uint16_t mod, bool repeat, SDL_Scancode position) {
    return Key(SDL_KEYDOWN, key, mod, repeat, position);
}

SDL_Event VCQueuedEventSource::KeyUp(SDL_Keycode key, uint16_t mod, SDL_Scancode position) {
    return Key(SDL_KEYUP, key, mod, false, position);
}

SDL_Event VCQueuedEventSource::Text(const char* utf8) {
    SDL_Event e = Blank(SDL_TEXTINPUT);
    // Copies at most size-1 bytes into the zeroed buffer, so longer text is cut and stays
    // terminated.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event VCQueuedEventSource::Editing(const char* utf8) {
    SDL_Event e = Blank(SDL_TEXTEDITING);
    std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
    e.edit.start = static_cast<Sint32>(std::strlen(e.edit.text));  // the cursor at the end
    e.edit.length = 0;
    return e;
}

SDL_Event VCQueuedEventSource::ButtonDown(uint8_t button, int x, int y) {
    return Button(SDL_MOUSEBUTTONDOWN, button, x, y);
}

SDL_Event VCQueuedEventSource::ButtonUp(uint8_t button, int x, int y) {
    return Button(SDL_MOUSEBUTTONUP, button, x, y);
}

SDL_Event VCQueuedEventSource::Motion(int x, int y) {
    SDL_Event e = Blank(SDL_MOUSEMOTION);
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event VCQueuedEventSource::Window(uint8_t windowEvent) {
    SDL_Event e = Blank(SDL_WINDOWEVENT);
    e.window.event = windowEvent;
    return e;
}

SDL_Event VCQueuedEventSource::Quit() { return Blank(SDL_QUIT); }

namespace {
VCSdlEventSource gSdlSource;
VIEventSource* gSource = nullptr;
}  // namespace

VIEventSource& CurrentEventSource() { return gSource ? *gSource : gSdlSource; }

VIEventSource* SetEventSource(VIEventSource* source) {
    VIEventSource* previous = gSource;
    gSource = source;
    return previous;
}
