#include "png_file.h"

#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {
bool Take(PngFile& f, unsigned char* data, int w, int h) {
    if (!data) return false;
    f.w = w;
    f.h = h;
    f.px.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}
}  // namespace

bool PngFile::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    return Take(*this, data, w, h);
}

bool PngFile::LoadMemory(const std::vector<uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    return Take(*this, data, w, h);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
