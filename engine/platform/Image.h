#pragma once
// Image decoding (PNG, JPEG, BMP, TGA, ...) to RGBA8.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VNT {

struct VS_IMAGE_INFO {
    int width = 0;
    int height = 0;
    int channels = 0;  // in the file
};

// The decoder's memory. Blocks of a megabyte and more are mapped on their own and filled in one
// go (the decoder writes all of them at once): a fresh image costs one call rather than a fault
// for every page; their pages go back to the system when they are freed.
void* ImageBlockAlloc(size_t size);
void* ImageBlockRealloc(void* block, size_t size);
void ImageBlockFree(void* block);

// Pixels as the decoder returned them, handed on without a copy.
struct VCImageBlockDeleter {
    void operator()(uint8_t* pixels) const;
};
using VCImageBlock = std::unique_ptr<uint8_t[], VCImageBlockDeleter>;

struct VCImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height RGBA, rows top first

    bool Empty() const { return pixels.empty(); }
    int Pitch() const { return width * 4; }

    static bool DecodeFile(const std::string& path, VCImage& out);
    static bool DecodeMemory(const void* bytes, size_t count, VCImage& out);
    // The same without the copy (width * height RGBA); null when it does not decode.
    static VCImageBlock DecodeMemory(const void* bytes, size_t count, int& width, int& height);
    static bool InfoFromFile(const std::string& path, VS_IMAGE_INFO& out);
    static bool InfoFromMemory(const void* bytes, size_t count, VS_IMAGE_INFO& out);
};

}  // namespace VNT
