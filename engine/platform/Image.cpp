#include <stb_image.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/Image.h"

namespace VNT {
namespace {

bool ReadWhole(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

bool VCImage::DecodeMemory(const void* bytes, size_t count, VCImage& out) {
    out = VCImage();
    if (!bytes || count == 0 || count > size_t(INT_MAX)) return false;
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), int(count), &w, &h, &n, 4);
    if (!data) return false;
    if (w <= 0 || h <= 0) {
        stbi_image_free(data);
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + size_t(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool VCImage::DecodeFile(const std::string& path, VCImage& out) {
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, bytes)) {
        out = VCImage();
        return false;
    }
    return DecodeMemory(bytes.data(), bytes.size(), out);
}

bool VCImage::InfoFromMemory(const void* bytes, size_t count, VS_IMAGE_INFO& out) {
    out = VS_IMAGE_INFO();
    if (!bytes || count == 0 || count > size_t(INT_MAX)) return false;
    return stbi_info_from_memory(static_cast<const stbi_uc*>(bytes), int(count), &out.width, &out.height,
                                 &out.channels) != 0;
}

bool VCImage::InfoFromFile(const std::string& path, VS_IMAGE_INFO& out) {
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, bytes)) {
        out = VS_IMAGE_INFO();
        return false;
    }
    return InfoFromMemory(bytes.data(), bytes.size(), out);
}

}  // namespace VNT
