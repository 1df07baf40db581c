#pragma once

#include <cstdint>
#include <string>

namespace VNT {

// Message ids understood by timed objects.
enum : int32_t {
    MSG_TICK = 1,
    MSG_DRAW = 2,
    MSG_SET_POSITION = 12,
    MSG_WIDTH = 23,
    MSG_HEIGHT = 24,
    MSG_ITEM_PLACED = 25,
    MSG_SET_PARENT_TRANSFORM = 32,
    MSG_SET_FINISH_CALLBACK = 38,
    MSG_FINISH = 45,
    MSG_PRESS = 47,
    MSG_RELEASE = 48,
    MSG_POINTER_MOVE = 49,
    MSG_ACTIVATE = 50,
    MSG_DEACTIVATE = 51,
    MSG_REFRESH = 56,
};

// Answers of Message.
enum : int32_t {
    MSG_RESULT_GO_ON = 0,
    MSG_RESULT_STOP = -109,
    MSG_RESULT_FINISHED = -113,
};

// Base of everything that lives over time and is driven by numbered messages.
class VC_BASE {
public:
    VC_BASE() = default;
    virtual ~VC_BASE() = default;
    VC_BASE(const VC_BASE&) = delete;
    VC_BASE& operator=(const VC_BASE&) = delete;

    virtual int32_t Message(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr) = 0;

    static constexpr int32_t kDefaultIdKey = 0x64696F6E;  // "noid", little-endian
    static constexpr float kTopPriority = 3.4e38f;

    std::string name = "nonamed";
    std::string lastName = "nolastname";
    int32_t idKey = kDefaultIdKey;
    float priority = 0.0f;
    void* owner = nullptr;
    uint8_t tickGroup = 1;
    uint8_t drawGroup = 1;
};

}  // namespace VNT
