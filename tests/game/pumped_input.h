#pragma once
// Input as the running game gets it: queued SDL events through the message pump, which fires the
// key and mouse hooks.

#include <initializer_list>
#include <vector>

#include <SDL2/SDL.h>

#include "core/Input.h"
#include "platform/EventSource.h"

namespace gametest {

// One frame's events.
inline void PumpEvents(VCInput& input, const std::vector<SDL_Event>& events) {
    input.BeginFrame();
    VCQueuedEventSource source;
    for (const SDL_Event& e : events) source.Push(e);
    VIEventSource* previous = SetEventSource(&source);
    VCInput::PumpMessages(&input, nullptr);
    SetEventSource(previous);
}

inline void PumpEvents(VCInput& input, std::initializer_list<SDL_Event> events) {
    PumpEvents(input, std::vector<SDL_Event>(events));
}

}  // namespace gametest
