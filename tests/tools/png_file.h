#pragma once
// Decoded PNG for the image tests (RGBA, 8 bits per channel).

#include <cstdint>
#include <string>
#include <vector>

struct PngFile {
    int w = 0, h = 0;
    std::vector<uint8_t> px;

    bool Load(const std::string& path);
    bool LoadMemory(const std::vector<uint8_t>& bytes);
    const uint8_t* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    uint8_t Alpha(int x, int y) const { return At(x, y)[3]; }
};

std::vector<uint8_t> ReadBytes(const std::string& path);
