#pragma once
// Where the message pump takes its events from: SDL's queue, or a queue a test fills.

#include <deque>

#include <SDL2/SDL_events.h>

class VIEventSource {
public:
    virtual ~VIEventSource() = default;
    // Takes the next event; false when none is waiting.
    virtual bool Poll(SDL_Event& event) = 0;
    // Looks at the next event without taking it; false when none is waiting.
    virtual bool Peek(SDL_Event& event) = 0;
};

// SDL's own event queue (pumps the windowing system on Poll).
class VCSdlEventSource final : public VIEventSource {
public:
    bool Poll(SDL_Event& event) override;
    bool Peek(SDL_Event& event) override;
};

// A plain queue of events.
class VCQueuedEventSource final : public VIEventSource {
public:
    bool Poll(SDL_Event& event) override;
    bool Peek(SDL_Event& event) override;
    void Push(const SDL_Event& event) { m_events.push_back(event); }
    bool Empty() const { return m_events.empty(); }

    // Event builders for tests and tools.
    static SDL_Event KeyDown(SDL_Keycode key, uint16_t mod = 0, bool repeat = false,
                             SDL_Scancode position = SDL_SCANCODE_UNKNOWN);
    static SDL_Event KeyUp(SDL_Keycode key, uint16_t mod = 0, SDL_Scancode position = SDL_SCANCODE_UNKNOWN);
    static SDL_Event Text(const char* utf8);
    // An input method's text still being composed.
    static SDL_Event Editing(const char* utf8);
    static SDL_Event ButtonDown(uint8_t button, int x = 0, int y = 0);
    static SDL_Event ButtonUp(uint8_t button, int x = 0, int y = 0);
    static SDL_Event Motion(int x, int y);
    static SDL_Event Window(uint8_t windowEvent);
    static SDL_Event Quit();

private:
    std::deque<SDL_Event> m_events;
};

// The source the pump uses: SDL's queue unless replaced.
VIEventSource& CurrentEventSource();
// Replaces the source (null restores SDL's); returns the previous replacement or null.
VIEventSource* SetEventSource(VIEventSource* source);
