#pragma once
// Callback objects and the engine's hook slots: the only way the engine reaches the game.

#include <cstdint>
#include <string>

class VCCallback {
public:
    using Function = int32_t (*)(void* argument);

    void* userData = nullptr;
    std::string name;
    Function function = nullptr;

    // A new callback (owned by whoever stores it); null name gives an empty name. Null when the
    // allocation fails.
    static VCCallback* Create(Function function, const char* name = nullptr, void* userData = nullptr);
    // -108 for a null callback, 0 without a function, else function(argument, or the user data
    // when argument is null).
    static int32_t Invoke(VCCallback* callback, void* argument = nullptr);
    // Deletes the callback in the slot and empties the slot.
    static void Destroy(VCCallback*& slot);
    // Replaces what the slot holds (deleting the old callback) with a new one.
    static void Replace(VCCallback*& slot, Function function, void* userData = nullptr);
    // Stores an owned callback in the slot, deleting the old one unless it is the same object.
    static void Assign(VCCallback*& slot, VCCallback* callback);
};

// The direct firing form used by the window and the input pump: calls the function when the slot
// and its function exist; a code of 0 passes the user data. The result is ignored.
void FireHook(VCCallback* slot, uintptr_t code = 0);

// Engine hook slots; all null at start, filled and emptied on the main thread.
extern VCCallback* HookMain;
extern VCCallback* HookCloseRequested;
extern VCCallback* HookInit;
extern VCCallback* HookUpdate;
extern VCCallback* HookDraw;
extern VCCallback* HookBeforeLoop;
extern VCCallback* HookAfterLoop;
extern VCCallback* HookKeyDown;
extern VCCallback* HookKeyUp;
extern VCCallback* HookMouseMove;
extern VCCallback* HookFocusGained;
extern VCCallback* HookFocusLost;
extern VCCallback* HookError;
extern VCCallback* HookDeviceReset;
extern VCCallback* HookFrameStep;
extern VCCallback* HookReleaseResource;
