/*
 * Loads a PNG from a path or from memory into a PngFile's width, height and pixels through the
 * engine's decoder, and reads whole files as bytes.
 */
#include "png_file.h"

#include <fstream>
#include <iterator>

#include "platform/Image.h"

// The engine's decoder (linked through the level checker) reads the PNGs.
namespace {
// Fields change only on a successful decode; on failure the PngFile keeps its old contents.
bool Take(PngFile& f, VNT::VCImage& image, bool ok) {
    if (!ok) return false;
    f.w = image.width;
    f.h = image.height;
    f.px = std::move(image.pixels);
    return true;
}
}  // namespace

bool PngFile::Load(const std::string& path) {
    VNT::VCImage image;
    return Take(*this, image, VNT::VCImage::DecodeFile(path, image));
}

bool PngFile::LoadMemory(const std::vector<uint8_t>& bytes) {
    VNT::VCImage image;
    return Take(*this, image, VNT::VCImage::DecodeMemory(bytes.data(), bytes.size(), image));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unopenable file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
