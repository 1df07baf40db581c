/*
 * Decodes images into RGBA8 with stb_image and provides a block allocator with entry points shaped
 * like malloc, realloc and free. Blocks under 1 MiB come from malloc and larger ones from
 * anonymous mmap; a 16-byte header in front of each records which, so ImageBlockFree and
 * ImageBlockRealloc can undo the right one. Files are read whole, up to 256 MiB, then decoded or
 * inspected from memory, and the VCImage overloads copy pixels out of the decoder's block.
 */
#include <stb_image.h>

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Image.h"
#include "platform/RegularFile.h"

namespace VNT {
namespace {

// Every block starts with a header before the caller's bytes: the mapped length (0: from
// malloc) and the caller's size. Sixteen bytes keep the caller's bytes as aligned as malloc's.
constexpr size_t kHeader = 16;
// A 2 MiB request maps 2 MiB plus 16 bytes; a 512 KiB request goes to malloc with header[0] set to
// 0.
constexpr size_t kMappedFrom = size_t(1) << 20;
// Larger blocks fill page by page as they are written: an image header can claim a size that its
// data never fills.
constexpr size_t kFilledUpTo = size_t(16) << 20;

size_t* HeaderOf(void* block) { return reinterpret_cast<size_t*>(static_cast<uint8_t*>(block) - kHeader); }

// The largest image file read straight from the disk.
constexpr size_t kMaxFileBytes = size_t(256) << 20;

bool ReadWhole(const std::string& path, std::vector<uint8_t>& out) { return ReadRegularFile(path, kMaxFileBytes, out); }

}  // namespace

void* ImageBlockAlloc(size_t size) {
    // Refusing sizes above half the address space keeps size + kHeader from overflowing.
    if (size > SIZE_MAX / 2) return nullptr;
    size_t* header = nullptr;
    if (size >= kMappedFrom) {
        const size_t length = size + kHeader;
        // Up to 16 MiB the pages are faulted in at once; beyond that they arrive only when
        // touched.
        const int fill = size <= kFilledUpTo ? MAP_POPULATE : 0;
        void* mapped = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | fill, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
        header = static_cast<size_t*>(mapped);
        header[0] = length;
    } else {
        header = static_cast<size_t*>(std::malloc(size + kHeader));
        if (!header) return nullptr;
        header[0] = 0;
    }
    header[1] = size;
    return reinterpret_cast<uint8_t*>(header) + kHeader;
}

void ImageBlockFree(void* block) {
    if (!block) return;
    size_t* header = HeaderOf(block);
    if (header[0] != 0)
        ::munmap(header, header[0]);
    else
        std::free(header);
}

void* ImageBlockRealloc(void* block, size_t size) {
    if (!block) return ImageBlockAlloc(size);
    size_t* header = HeaderOf(block);
    // A malloc block that stays under 1 MiB is resized in place; on failure the old block remains
    // valid.
    if (header[0] == 0 && size < kMappedFrom) {
        auto* grown = static_cast<size_t*>(std::realloc(header, size + kHeader));
        if (!grown) return nullptr;
        grown[1] = size;
        return reinterpret_cast<uint8_t*>(grown) + kHeader;
    }
    void* moved = ImageBlockAlloc(size);
    if (!moved) return nullptr;
    // header[1] is the old size: growing an 800 KiB block to 2 MiB copies 800 KiB, while shrinking
    // copies only the new size.
    std::memcpy(moved, block, std::min(size, header[1]));
    ImageBlockFree(block);
    return moved;
}

void VCImageBlockDeleter::operator()(uint8_t* pixels) const { stbi_image_free(pixels); }

VCImageBlock VCImage::DecodeMemory(const void* bytes, size_t count, int& width, int& height) {
    width = height = 0;
    // stb_image takes an int length, so larger buffers are refused rather than truncated.
    if (!bytes || count == 0 || count > size_t(INT_MAX)) return nullptr;
    int w = 0, h = 0, n = 0;
    // Four channels are requested, so the result is RGBA8 whatever the file holds.
    VCImageBlock data(stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), int(count), &w, &h, &n, 4));
    if (!data || w <= 0 || h <= 0) return nullptr;
    width = w;
    height = h;
    return data;
}

bool VCImage::DecodeMemory(const void* bytes, size_t count, VCImage& out) {
    // Reset first, so that any failure leaves an empty image.
    out = VCImage();
    int w = 0, h = 0;
    const VCImageBlock data = DecodeMemory(bytes, count, w, h);
    if (!data) return false;
    out.width = w;
    out.height = h;
    // The size is computed in size_t, and the decoder's block is freed when data leaves scope.
    out.pixels.assign(data.get(), data.get() + size_t(w) * h * 4);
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
