#pragma once
// Small uncompressed TGA files written on the fly, for tests and benchmarks that need textures.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace testsupport {

// Uncompressed 32-bit TGA bytes, top row first; the colour of each pixel from argb(x, y).
inline std::vector<uint8_t> TgaBytes(int w, int h, const std::function<uint32_t(int, int)>& argb) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;
    out[12] = uint8_t(w);
    out[13] = uint8_t(w >> 8);
    out[14] = uint8_t(h);
    out[15] = uint8_t(h >> 8);
    out[16] = 32;
    out[17] = 0x28;  // top-left origin, 8 alpha bits
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = argb(x, y);
            out.push_back(uint8_t(c));
            out.push_back(uint8_t(c >> 8));
            out.push_back(uint8_t(c >> 16));
            out.push_back(uint8_t(c >> 24));
        }
    return out;
}

inline void WriteTga(const std::filesystem::path& path, int w, int h, const std::function<uint32_t(int, int)>& argb) {
    const std::vector<uint8_t> out = TgaBytes(w, h, argb);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

// The same, every pixel one colour.
inline void WriteTga(const std::filesystem::path& path, int w, int h, uint32_t argb) {
    WriteTga(path, w, h, [argb](int, int) { return argb; });
}

}  // namespace testsupport
