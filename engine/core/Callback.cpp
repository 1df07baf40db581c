/*
 * Defines the global hook slots, each starting null, and the helpers that fill, fire and empty
 * them. A slot owns the heap callback it holds: Replace and Destroy delete the old one, and Assign
 * deletes it unless the same object is stored again.
 */
#include "core/Callback.h"

#include <new>

VCCallback* HookMain = nullptr;
VCCallback* HookCloseRequested = nullptr;
VCCallback* HookInit = nullptr;
VCCallback* HookUpdate = nullptr;
VCCallback* HookDraw = nullptr;
VCCallback* HookBeforeLoop = nullptr;
VCCallback* HookAfterLoop = nullptr;
VCCallback* HookKeyDown = nullptr;
VCCallback* HookKeyUp = nullptr;
VCCallback* HookMouseMove = nullptr;
VCCallback* HookFocusGained = nullptr;
VCCallback* HookFocusLost = nullptr;
VCCallback* HookError = nullptr;
VCCallback* HookDeviceReset = nullptr;
VCCallback* HookFrameStep = nullptr;
VCCallback* HookReleaseResource = nullptr;

VCCallback* VCCallback::Create(Function function, const char* name, void* userData) {
    VCCallback* callback = new (std::nothrow) VCCallback;
    if (!callback) return nullptr;
    callback->function = function;
    callback->userData = userData;
    if (name) callback->name = name;
    return callback;
}

int32_t VCCallback::Invoke(VCCallback* callback, void* argument) {
    if (!callback) return -108;
    if (!callback->function) return 0;
    return callback->function(argument ? argument : callback->userData);
}

void VCCallback::Destroy(VCCallback*& slot) {
    delete slot;
    slot = nullptr;
}

void VCCallback::Replace(VCCallback*& slot, Function function, void* userData) {
    Destroy(slot);
    // Create returns null when allocation fails, which leaves the slot empty; Invoke then reports
    // that slot as -108.
    slot = Create(function, nullptr, userData);
}

void VCCallback::Assign(VCCallback*& slot, VCCallback* callback) {
    if (slot == callback) return;
    delete slot;
    slot = callback;
}

void FireHook(VCCallback* slot, uintptr_t code) {
    // A code of 0 cannot reach the function as a value, because it selects the user data instead.
    if (slot && slot->function) slot->function(code ? reinterpret_cast<void*>(code) : slot->userData);
}
