#pragma once
// A statistic handed to the trophy evaluation: the condition's type picks the value it reads.

#include <cstdint>
#include <string>

struct VS_TROPHY_VALUE {
    std::string name;
    bool boolValue = false;
    float floatValue = 0.0f;
    int32_t intValue = 0;
    uint32_t uintValue = 0;
    int32_t type = 0;
};
