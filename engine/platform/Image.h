#pragma once
// Image decoding (PNG, JPEG, BMP, TGA, ...) to RGBA8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VNT {

struct VS_IMAGE_INFO {
    int width = 0;
    int height = 0;
    int channels = 0;  // in the file
};

struct VCImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height RGBA, rows top first

    bool Empty() const { return pixels.empty(); }
    int Pitch() const { return width * 4; }

    static bool DecodeFile(const std::string& path, VCImage& out);
    static bool DecodeMemory(const void* bytes, size_t count, VCImage& out);
    static bool InfoFromFile(const std::string& path, VS_IMAGE_INFO& out);
    static bool InfoFromMemory(const void* bytes, size_t count, VS_IMAGE_INFO& out);
};

}  // namespace VNT
