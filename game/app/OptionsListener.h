/*
 * Turns six option event ids into calls of overridable hooks. The constructor registers one
 * private forwarder per id, and each forwarder calls the matching virtual On method, so a subclass
 * overrides only the hooks it cares about.
 */
#pragma once
// The listener of the six option events (sounds, music, screen mode, game cursor, card back,
// card faces). Each event calls one virtual operation, empty here.

#include <cstdint>

#include "core/EventDispatcher.h"

class gOptionsListener : public VNT::gListener {
public:
    // The event numbers passed to Listen; raising one of these ids reaches the matching hook.
    static constexpr int32_t kEventSounds = 0;
    static constexpr int32_t kEventMusic = 1;
    static constexpr int32_t kEventFullscreen = 2;
    static constexpr int32_t kEventGameCursor = 3;
    static constexpr int32_t kEventCardBack = 4;
    static constexpr int32_t kEventCardFaces = 5;

    // Registration happens during construction and passes this as the receiver of every event.
    gOptionsListener() {
        Listen<&gOptionsListener::SoundsChanged>(kEventSounds, this);
        Listen<&gOptionsListener::MusicChanged>(kEventMusic, this);
        Listen<&gOptionsListener::ScreenModeChanged>(kEventFullscreen, this);
        Listen<&gOptionsListener::GameCursorChanged>(kEventGameCursor, this);
        Listen<&gOptionsListener::CardFacesChanged>(kEventCardFaces, this);
        Listen<&gOptionsListener::CardBackChanged>(kEventCardBack, this);
    }
    virtual ~gOptionsListener() = default;

    virtual void OnSoundsVolumeChanged() {}
    virtual void OnMusicVolumeChanged() {}
    virtual void OnScreenModeChanged() {}
    virtual void OnGameCursorChanged() {}
    virtual void OnCardFacesChanged() {}
    virtual void OnCardBackChanged() {}

private:
    // The registered members are these non-virtual forwarders; the virtual call inside each one is
    // what reaches a subclass's override.
    void SoundsChanged() { OnSoundsVolumeChanged(); }
    void MusicChanged() { OnMusicVolumeChanged(); }
    void ScreenModeChanged() { OnScreenModeChanged(); }
    void GameCursorChanged() { OnGameCursorChanged(); }
    void CardFacesChanged() { OnCardFacesChanged(); }
    void CardBackChanged() { OnCardBackChanged(); }
};
