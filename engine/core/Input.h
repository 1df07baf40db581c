#pragma once
// Key and mouse state per frame, the last key and the character typed with it, and the message
// pump that feeds them from SDL events and fires the key and mouse hooks.

#include <cstdint>
#include <string>

#include "core/ValueTypes.h"

class VCPlatformWindow;
class VIEventSource;
union SDL_Event;

class VCInput {
public:
    // Key states.
    static constexpr uint8_t kUp = 0;
    static constexpr uint8_t kPressed = 1;
    static constexpr uint8_t kReleased = 0xFF;
    // Typed-character buffer size in UTF-16 units, the terminator included.
    static constexpr int kTypedUnits = 6;

    // Publishes itself in AppInput and its position in MousePositionPtr.
    VCInput();
    ~VCInput();
    VCInput(const VCInput&) = delete;
    VCInput& operator=(const VCInput&) = delete;

    // Frame start: last key 0, typed character emptied, every state but the caps slot aged
    // (released -> up, held grows, wrapping 125 -> 2).
    void BeginFrame();
    // Runs every waiting event through the input and the window; returns 0.
    static int PumpMessages(VCInput* input, VCPlatformWindow* window);
    // A key went down (also on auto-repeat): state, typed character, then the key-down hook.
    void OnKeyDown(uint32_t code);
    // Text no key press carried (an input method, a key the engine does not number): each
    // character in turn becomes the typed character of a key-down with code VK_PACKET, followed
    // by its key-up; neither changes a key state.
    void OnText(const std::u16string& text);
    // One event from source (which the key-down look-ahead for its typed text may advance).
    void HandleEvent(const SDL_Event& event, VIEventSource& source, const VCPlatformWindow* window);

    bool IsKeyPressed(uint32_t code) const { return GetState(code) == kPressed; }
    bool IsKeyReleased(uint32_t code) const { return GetState(code) == kReleased; }
    // Pressed this frame or held.
    bool IsKeyDown(uint32_t code) const {
        uint8_t s = GetState(code);
        return s != kUp && s != kReleased;
    }
    uint8_t GetState(uint32_t code) const { return code < 256 ? keyStates[code] : 0; }
    // Keys that type no character.
    static bool IsSpecialKey(uint32_t code);

    const char16_t* GetTypedCharacter() const { return typedCharacter; }
    uint32_t GetLastKey() const { return lastKey; }
    const VS_POINTi& GetMousePosition() const { return mousePosition; }

    uint8_t keyStates[256] = {};
    char16_t typedCharacter[kTypedUnits] = {};
    uint32_t lastKey = 0;
    VS_POINTi mousePosition;
    VS_POINTi previousMousePosition;

private:
    static uint8_t Grow(uint8_t state);
    void SetTyped(const std::u16string& text);

    bool m_hasLookAhead = false;
    std::u16string m_lookAhead;
};

// The input object: set by the newest VCInput, cleared by its destructor; the application owns
// the one it creates.
extern VCInput* AppInput;
extern VS_POINTi* MousePositionPtr;
